// The lines the catalogue lists and the FILES.BBS listings share: the box
// with the BBS and sysop names, the area header, and the list date. Lines
// are CP437 bytes without their line end; FILES.BBS puts ";" in front of the
// same lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/drives.h"
#include "store/config_file.h"

struct AreaTotals;

// Appends a line and its carriage return and line feed.
void AppendLine(std::string& out, std::string_view line);

// The current date as mm-dd-yy.
std::string ListDateText(const DosSystem& dos);

// The three lines of the name box: BBS name (cut to 30) on the left, sysop
// name right-aligned in 30 columns (cut to 30) on the right.
void AppendNameBox(const Config& cfg, std::string& out, std::string_view prefix);

// The six framed lines of an area header: description, totals and list date.
void AppendAreaFrame(const DosSystem& dos, std::string& out, std::string_view prefix,
                     const std::string& description, const AreaTotals& totals);

// The eight characters that stand for an availability in a file entry.
std::string AvailabilityText(char availability);

// A template's text field of the given width, appended directly: the text
// cut to the width or padded with blanks (as FormatWithTemplate fills it).
void AppendTextField(std::string& out, std::string_view text, std::size_t width);
// A template's number field of the given digit positions: right-aligned, or
// "%" and every digit when it does not fit.
void AppendNumberField(std::string& out, std::int64_t value, std::size_t width);

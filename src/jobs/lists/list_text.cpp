/*
 * Builds the text shared by the lists by appending to a string the caller owns, so the order of
 * calls is the order of lines and nothing is kept between calls. Framed lines go from template to
 * prefix to AppendLine, which alone adds the line end. The field helpers add no line end, so a
 * caller can join several into one line.
 */
#include "jobs/lists/list_text.h"

#include <cstdio>
#include <iterator>

#include "jobs/lists/lists_database.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/template.h"
#include "platform/text.h"
#include "store/records.h"

namespace {

std::string Prefixed(std::string_view prefix, std::string_view line) {
  return std::string(prefix) + std::string(line);
}

// The sysop name without trailing blanks, cut to 30 and right-aligned in 30.
std::string RightAlignedSysop(const std::string& item) {
  // Trailing blanks go before the cut, so they don't use up the 30 columns. The cut also keeps the
  // subtraction below from wrapping around to a huge pad count.
  std::string name = TrimRight(item).substr(0, 30);
  return std::string(30 - name.size(), ' ') + name;
}

}  // namespace

void AppendLine(std::string& out, std::string_view line) {
  out += line;
  out += "\r\n";
}

std::string ListDateText(const DosSystem& dos) {
  DateTime now = Now(dos.fixedClock);
  char text[16];
  // The remainders hold each part to two digits, so 2025 gives 25 and the text fills the eight
  // columns of the date field in the area frame.
  std::snprintf(text, sizeof text, "%02d-%02d-%02d", now.month % 100, now.day % 100,
                now.year % 100);
  return text;
}

void AppendNameBox(const Config& cfg, std::string& out, std::string_view prefix) {
  AppendLine(
      out,
      Prefixed(prefix,
               "      ┌─────────────────────────────────────────────────────────────────┐"_cp));
  AppendLine(
      out,
      Prefixed(
          prefix,
          FormatWithTemplate(
              "      ░ \\                            \\ - \\                            \\ ░"_cp,
              {cfg.item[2], RightAlignedSysop(cfg.item[1])})));
  AppendLine(
      out,
      Prefixed(prefix,
               "      └──▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄──┘"_cp));
}

void AppendAreaFrame(const DosSystem& dos, std::string& out, std::string_view prefix,
                     const std::string& description, const AreaTotals& totals) {
  AppendLine(
      out,
      Prefixed(
          prefix,
          "╒════════════════════════════════════════════════════════════════════════════╕"_cp));
  AppendLine(
      out,
      Prefixed(
          prefix,
          FormatWithTemplate(
              "│   Area: \\                                                              \\   │"_cp,
              {description})));
  AppendLine(
      out,
      Prefixed(
          prefix,
          "╞═════════════════════════════════════════════════╤══════════════════════════╡"_cp));
  AppendLine(
      out,
      Prefixed(
          prefix,
          FormatWithTemplate(
              "│ Files On  Line In Area: #### Kbytes: ########## │                          │"_cp,
              {std::int64_t{totals.onLineFiles}, totals.onLineKbytes})));
  AppendLine(
      out,
      Prefixed(
          prefix,
          FormatWithTemplate(
              "│ Files Off Line In Area: #### Kbytes: ########## │ List Created On \\      \\ │"_cp,
              {std::int64_t{totals.offLineFiles}, totals.offLineKbytes, ListDateText(dos)})));
  AppendLine(
      out,
      Prefixed(
          prefix,
          "╘═════════════════════════════════════════════════╧══════════════════════════╛"_cp));
}

std::string AvailabilityText(char availability) {
  switch (availability) {
    case '+':
      return " On-Line";
    case '-':
      return "Off-Line";
    case '@':
      return "  CD-ROM";
    default:
      // Any other code is shown as itself, right-aligned like the others.
      return std::string(7, ' ') + availability;
  }
}

// The early return also guards the padding: width minus size is unsigned and would wrap for a
// longer text.
void AppendTextField(std::string& out, std::string_view text, std::size_t width) {
  if (text.size() >= width) {
    out.append(text.substr(0, width));
    return;
  }
  out.append(text);
  out.append(width - text.size(), ' ');
}

void AppendNumberField(std::string& out, std::int64_t value, std::size_t width) {
  // The digits from the right, then the sign: as "%lld" writes them.
  char digits[24];
  char* start = std::end(digits);
  // Negating after the conversion to unsigned is defined even for the lowest 64-bit value, whose
  // magnitude has no signed counterpart.
  std::uint64_t rest = value < 0 ? 0 - static_cast<std::uint64_t>(value) : value;
  // The body runs before the test so that zero still gives one digit.
  do {
    *--start = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest > 0);
  if (value < 0) *--start = '-';
  const std::size_t n = static_cast<std::size_t>(std::end(digits) - start);
  // The sign counts towards the width: at width 4, -12 becomes " -12", while 12345 becomes
  // "%12345" and pushes the rest of the line right by two columns. Testing first also keeps the
  // pad count from wrapping.
  if (n > width)
    out += '%';
  else
    out.append(width - n, ' ');
  out.append(start, n);
}

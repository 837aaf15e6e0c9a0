// Filling the program's fixed output templates: text fields "\  \", the
// one-character field "!", number fields "###" (optionally with a period).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

using TemplateValue = std::variant<std::int64_t, std::string>;

// The filled piece, without a line end. Output stops before the first field
// that has no value. A number too wide for its field is written as "%" and
// the whole number.
std::string FormatWithTemplate(std::string_view templ, const std::vector<TemplateValue>& values);

// Shorthand for a template with one number field.
std::string FormatNumber(std::string_view templ, std::int64_t value);

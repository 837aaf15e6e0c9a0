/*
 * Turns a template and a list of values into one output string. The loop in FormatWithTemplate
 * walks the template from left to right: ReadField either recognises a field and moves the
 * position past it, or leaves the position alone so that one character is copied as it stands.
 * Fill then picks the formatting by the field's kind and by the type the value holds, and each
 * field filled uses up one value.
 */
#include "platform/template.h"

#include <string>

namespace {

enum class FieldKind { text, oneChar, number };

struct Field {
  FieldKind kind;
  std::size_t width;  // digit positions for a number
  bool period = false;
};

// Reads the field starting at position i, or returns false for a literal.
bool ReadField(std::string_view t, std::size_t& i, Field& field) {
  if (t[i] == '\\') {
    std::size_t j = i + 1;
    while (j < t.size() && t[j] == ' ') ++j;
    if (j < t.size() && t[j] == '\\') {
      // Both backslashes count: with two blanks between them the field is 4 wide.
      field = {FieldKind::text, j - i + 1};
      i = j + 1;
      return true;
    }
    return false;
  }
  if (t[i] == '!') {
    field = {FieldKind::oneChar, 1};
    ++i;
    return true;
  }
  if (t[i] == '#') {
    std::size_t j = i;
    while (j < t.size() && t[j] == '#') ++j;
    field = {FieldKind::number, j - i};
    if (j < t.size() && t[j] == '.') {
      field.period = true;
      ++j;
    }
    i = j;
    return true;
  }
  return false;
}

std::string FillNumber(const Field& field, std::int64_t value) {
  std::string digits = std::to_string(value);
  std::string out;
  // A minus sign takes a position too: with width 3, 42 gives " 42", -42 gives "-42" and 1234
  // gives "%1234".
  if (digits.size() > field.width) {
    out = "%" + digits;
  } else {
    out = std::string(field.width - digits.size(), ' ') + digits;
  }
  if (field.period) out += '.';
  return out;
}

std::string FillText(const Field& field, const std::string& value) {
  if (field.kind == FieldKind::oneChar)
    return value.empty() ? std::string(" ") : value.substr(0, 1);
  if (value.size() >= field.width) return value.substr(0, field.width);
  return value + std::string(field.width - value.size(), ' ');
}

std::string Fill(const Field& field, const TemplateValue& value) {
  if (field.kind == FieldKind::number) {
    if (const auto* n = std::get_if<std::int64_t>(&value)) return FillNumber(field, *n);
    // Text given to a number field prints as 0.
    return FillNumber(field, 0);
  }
  if (const auto* text = std::get_if<std::string>(&value)) return FillText(field, *text);
  return FillText(field, std::to_string(std::get<std::int64_t>(value)));
}

}  // namespace

std::string FormatWithTemplate(std::string_view templ, const std::vector<TemplateValue>& values) {
  std::string out;
  std::size_t next = 0;
  std::size_t i = 0;
  while (i < templ.size()) {
    std::size_t start = i;
    Field field{};
    if (!ReadField(templ, i, field)) {
      out += templ[i++];
      continue;
    }
    // Literals before this field are already in the result and stay there.
    if (next >= values.size()) {
      i = start;
      break;
    }
    out += Fill(field, values[next++]);
  }
  return out;
}

std::string FormatNumber(std::string_view templ, std::int64_t value) {
  return FormatWithTemplate(templ, {value});
}

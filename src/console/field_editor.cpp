/*
 * Edits one line of text in place on the console and returns it without trailing blanks. KeyIn
 * redraws the field, reads a key, converts its case and passes it to Act, which moves the cursor,
 * changes the text or refuses a character that CharAllowed rejects. The length of the caller's
 * string is the field width and the editing functions keep it, so the string has to arrive padded.
 * It is modified directly, even when the edit is cancelled.
 */
#include "console/field_editor.h"

#include <cctype>

#include "console/key_reader.h"
#include "console/state.h"
#include "platform/device.h"
#include "platform/keys.h"

namespace {

constexpr std::string_view kLetters =
    "\x04"
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kDigits =
    "\x04"
    "0123456789";
constexpr std::string_view kAllPunctuation = "!@#$%^&*()-_+=\\[]{};':,./<>? ";

bool In(std::string_view set, unsigned char c) {
  return set.find(static_cast<char>(c)) != std::string_view::npos;
}

// The editing state of one call.
struct Field {
  std::string& text;
  int width;
  int h = 1;  // 1-based cursor position
  bool insert = false;
};

int LastNonBlank(const std::string& t) {
  for (int i = static_cast<int>(t.size()); i >= 1; --i)
    if (t[i - 1] != ' ') return i;
  return 1;
}

void CtrlRight(Field& f) {
  if (f.h >= f.width) return;
  // In "ab  cd" the cursor goes from column 1 past the blank at index 2 to the word at index 4,
  // column 5. When nothing but blanks follows, it stays.
  std::size_t blank = f.text.find(' ', f.h - 1);
  if (blank == std::string::npos) {
    f.h = LastNonBlank(f.text);
    return;
  }
  std::size_t word = f.text.find_first_not_of(' ', blank);
  if (word != std::string::npos) f.h = static_cast<int>(word) + 1;
}

void CtrlLeft(Field& f) {
  if (f.h <= 1) return;
  std::string before = f.text.substr(0, f.h - 1);
  // Dropping the blanks before the cursor lets it leave the start of a word for the previous one:
  // in "ab  cd", column 6 goes to 5 and column 5 to 1.
  before.erase(before.find_last_not_of(' ') + 1);
  std::size_t blank = before.rfind(' ');
  f.h = blank == std::string::npos ? 1 : static_cast<int>(blank) + 2;
}

void RemoveAt(Field& f, int pos) {
  f.text.erase(pos - 1, 1);
  f.text += ' ';
}

void TypeChar(Field& f, unsigned char c) {
  if (f.insert) {
    f.text.insert(f.text.begin() + (f.h - 1), static_cast<char>(c));
    // The character pushed past the end is lost, which keeps the length at the field width.
    f.text.pop_back();
  } else {
    f.text[f.h - 1] = static_cast<char>(c);
  }
  if (f.h < f.width) ++f.h;
}

// Acts on one key; returns false when the key was refused.
bool Act(Field& f, KeyCode k, std::string_view charClass) {
  switch (k) {
    case key::kRight:
      if (f.h < f.width) ++f.h;
      return true;
    case key::kLeft:
      if (f.h > 1) --f.h;
      return true;
    case key::kHome:
      f.h = 1;
      return true;
    case key::kEnd:
      f.h = LastNonBlank(f.text);
      return true;
    case key::kCtrlRight:
      CtrlRight(f);
      return true;
    case key::kCtrlLeft:
      CtrlLeft(f);
      return true;
    case key::kCtrlHome:
      // Blanks up to and including the cursor's column; the text behind it does not move left.
      for (int i = 0; i < f.h; ++i) f.text[i] = ' ';
      f.h = 1;
      return true;
    case key::kCtrlEnd:
      for (int i = f.h - 1; i < f.width; ++i) f.text[i] = ' ';
      return true;
    case key::kBackspace:
      if (f.h > 1) {
        RemoveAt(f, f.h - 1);
        --f.h;
      }
      return true;
    case key::kDel:
      RemoveAt(f, f.h);
      return true;
    case key::kIns:
      f.insert = !f.insert;
      return true;
    default:
      break;
  }
  if (k > 0 && k < 256 && CharAllowed(charClass, static_cast<unsigned char>(k))) {
    TypeChar(f, static_cast<unsigned char>(k));
    return true;
  }
  return false;
}

KeyCode ConvertCase(std::string_view charClass, KeyCode k) {
  // Conversion is limited to 1 to 127, so other key codes reach Act unchanged.
  if (k <= 0 || k > 127) return k;
  if (charClass.substr(0, 3) == "A-Z") return static_cast<KeyCode>(std::toupper(k));
  if (charClass.substr(0, 3) == "a-z") return static_cast<KeyCode>(std::tolower(k));
  return k;
}

}  // namespace

bool CharAllowed(std::string_view charClass, unsigned char c) {
  // The first three characters name the class and the rest are extra characters: "#'s." allows
  // digits and the period. An unknown name makes the whole string the set, so "YN" allows Y and N.
  const std::string_view name = charClass.substr(0, 3);
  const std::string_view rest = charClass.size() > 3 ? charClass.substr(3) : std::string_view{};
  if (name == "ALL") return In(kLetters, c) || In(kDigits, c) || In(kAllPunctuation, c);
  if (name == "A-Z" || name == "a-z" || name == "a-Z") return In(kLetters, c) || In(rest, c);
  if (name == "A-#") return In(kLetters, c) || In(kDigits, c) || In(rest, c);
  if (name == "#'s") return In(kDigits, c) || In(rest, c);
  return In(charClass, c);
}

std::string KeyIn(State& s, std::string_view charClass, std::string& fieldText,
                  const KeyWait& field) {
  Console& con = s.con;
  Field f{fieldText, static_cast<int>(fieldText.size())};
  const int row = con.CursorRow();
  const int c0 = con.CursorCol();
  con.SetColors(field.colors.fg, field.colors.bg);
  for (;;) {
    con.ShowCursor(false);
    con.Locate(row, c0);
    con.Print(f.text);
    con.ShowCursor(true);
    con.CursorShape(f.insert ? 4 : 7, 7);
    con.Locate(row, c0 + f.h - 1);
    KeyCode k = ConvertCase(charClass, device::ReadKey(con));
    if (k == key::kEnter) break;
    if (k == key::kEsc) {
      // A blanked text trims to an empty result, which the caller cannot tell from a field cleared
      // by hand.
      f.text.assign(f.width, ' ');
      break;
    }
    if (k == key::kAltD) {
      if (field.shellAllowed) {
        ShellToDos(s, field);
        // Print uses the current colours, set once before the loop, so they are set again after
        // the shell.
        con.SetColors(field.colors.fg, field.colors.bg);
      }
      continue;
    }
    if (!Act(f, k, charClass)) con.Beep();
    if (k == key::kCtrlEnter) break;
  }
  std::string result = f.text;
  result.erase(result.find_last_not_of(' ') + 1);
  return result;
}

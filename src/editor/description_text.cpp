#include "editor/description_text.h"

#include "store/records.h"

namespace {

constexpr int kWidth = kDescriptionLineWidth;
constexpr int kLines = kDescriptionLines;
constexpr KeyCode kCtrlA = 1;
constexpr KeyCode kCtrlE = 5;

std::size_t LineStart(int line) {
  return static_cast<std::size_t>(line - 1) * kWidth;
}

std::string LineOf(const DescriptionEdit& e, int line) {
  return e.text.substr(LineStart(line), kWidth);
}

void SetLineOf(DescriptionEdit& e, int line, const std::string& text) {
  e.text.replace(LineStart(line), kWidth, PadRight(text, kWidth));
}

// Position of the line's last non-blank character, 0 for a blank line.
int LastNonBlank(const std::string& line) {
  std::size_t p = line.find_last_not_of(' ');
  return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

// End: just after the last non-blank character, on it when it is the 45th.
int EndPosition(const std::string& line) {
  int last = LastNonBlank(line);
  return last == 0 ? 1 : (last == kWidth ? kWidth : last + 1);
}

void CtrlEnd(DescriptionEdit& e) {
  for (int line = kLines; line >= 1; --line) {
    if (LastNonBlank(LineOf(e, line)) > 0) {
      e.line = line;
      e.pos = EndPosition(LineOf(e, line));
      return;
    }
  }
  e.line = 1;
  e.pos = 1;
}

void CtrlRight(DescriptionEdit& e) {
  std::string line = LineOf(e, e.line);
  std::size_t blank = line.find(' ', e.pos - 1);
  if (blank == std::string::npos) return;
  if (line.find_first_not_of(' ', blank) == std::string::npos) return;
  e.pos = static_cast<int>(blank) + 2;
}

void CtrlLeft(DescriptionEdit& e) {
  std::string before = TrimRight(LineOf(e, e.line).substr(0, e.pos - 1));
  std::size_t blank = before.rfind(' ');
  e.pos = blank == std::string::npos ? 1 : static_cast<int>(blank) + 2;
}

void NextLine(DescriptionEdit& e) {
  e.line = e.line == kLines ? 1 : e.line + 1;
}

void Tab(DescriptionEdit& e) {
  e.pos += 10;
  if (e.pos > kWidth) {
    e.pos = 1;
    NextLine(e);
  }
}

// Splits the line at the cursor; the part from the cursor on becomes a new
// line below it and the last line falls off.
void Split(DescriptionEdit& e) {
  if (e.line == kLines) return;
  std::string line = LineOf(e, e.line);
  std::string tail = line.substr(e.pos - 1);
  e.text.erase(LineStart(kLines), kWidth);
  e.text.insert(LineStart(e.line + 1), PadRight(tail, kWidth));
  SetLineOf(e, e.line, line.substr(0, e.pos - 1));
  ++e.line;
  e.pos = 1;
}

void RemoveCharAt(DescriptionEdit& e, int pos) {
  std::string line = LineOf(e, e.line);
  line.erase(pos - 1, 1);
  SetLineOf(e, e.line, line);
}

// Del: removes the character at the cursor, or, after the line's end, the
// blanks up to the end of the line from the whole text, so the text after
// them moves up (a blank line disappears; the next line joins this one).
void Delete(DescriptionEdit& e) {
  if (e.pos <= LastNonBlank(LineOf(e, e.line))) {
    RemoveCharAt(e, e.pos);
    return;
  }
  std::size_t count = static_cast<std::size_t>(kWidth - e.pos + 1);
  e.text.erase(LineStart(e.line) + e.pos - 1, count);
  e.text.append(count, ' ');
}

void Backspace(DescriptionEdit& e) {
  if (e.pos == 1) {
    Delete(e);
    return;
  }
  RemoveCharAt(e, e.pos - 1);
  --e.pos;
}

void Type(DescriptionEdit& e, char c) {
  std::string line = LineOf(e, e.line);
  if (e.insert) {
    line.insert(line.begin() + (e.pos - 1), c);
  } else {
    line[e.pos - 1] = c;
  }
  SetLineOf(e, e.line, line);
  if (++e.pos > kWidth) {
    e.pos = 1;
    NextLine(e);
  }
}

}  // namespace

DescriptionKeyResult ApplyDescriptionKey(DescriptionEdit& e, KeyCode k) {
  e.text = PadRight(e.text, kDescriptionTextLength);
  switch (k) {
    case key::kRight:
      e.pos = e.pos == kWidth ? 1 : e.pos + 1;
      break;
    case key::kLeft:
      e.pos = e.pos == 1 ? kWidth : e.pos - 1;
      break;
    case key::kUp:
      e.line = e.line == 1 ? kLines : e.line - 1;
      break;
    case key::kDown:
      NextLine(e);
      break;
    case key::kHome:
      e.pos = 1;
      break;
    case key::kCtrlHome:
      e.line = 1;
      e.pos = 1;
      break;
    case key::kEnd:
      e.pos = EndPosition(LineOf(e, e.line));
      break;
    case key::kCtrlEnd:
      CtrlEnd(e);
      break;
    case key::kCtrlRight:
      CtrlRight(e);
      break;
    case key::kCtrlLeft:
      CtrlLeft(e);
      break;
    case key::kTab:
      Tab(e);
      break;
    case key::kEnter:
      Split(e);
      break;
    case key::kBackspace:
      Backspace(e);
      break;
    case key::kDel:
      Delete(e);
      break;
    case key::kIns:
      e.insert = !e.insert;
      break;
    case kCtrlE:
      SetLineOf(e, e.line, "");
      e.pos = 1;
      break;
    case key::kCtrlV:
      return DescriptionKeyResult::viewDocs;
    case key::kCtrlS:
    case kCtrlA:
    case key::kEsc:
      return DescriptionKeyResult::finished;
    default:
      if (k >= 32 && k <= 255) {
        Type(e, static_cast<char>(k));
        break;
      }
      return DescriptionKeyResult::ignored;
  }
  return DescriptionKeyResult::edited;
}

#include "editor/search.h"

#include <vector>

#include "console/buffers.h"
#include "console/getkey.h"
#include "console/keyin.h"
#include "console/state.h"
#include "console/windows.h"
#include "editor/formdraw.h"
#include "platform/cp437.h"
#include "console/main_screen.h"
#include "store/areas.h"

namespace {

constexpr int kPathOffset = 1;
constexpr int kNameOffset = 65;

void SetColors(State& s, const ColorPair& c) {
  s.con.SetColors(c.fg, c.bg);
}

// Blanks the key row in HelpWindowColors.normal and puts the cursor, hidden,
// at column 10.
void ClearKeyRow(State& s) {
  SetColors(s, s.cfg.HelpWindowColors.normal);
  s.con.Locate(20, 3);
  s.con.Print(std::string(74, ' '));
  s.con.ShowCursor(false);
  s.con.Locate(20, 10);
}

// The kind chosen on the options line: 'A', 'P', 'N', 'V', 'C' or 'Q'. The
// key pages are those of the key window (page 2), so the Alt+D exit comes
// back to it.
char ChooseKind(State& s) {
  SetColors(s, s.cfg.HelpWindowColors.normal);
  PrintAt(s.con, 19, 3, "╡ Search Options ╞"_cp);
  ShowKeyLine(s, s.cfg.HelpWindowColors.highlight, 10, false,
              {" (", "A", ")rea, (", "P", ")ath, (", "N", ")ame, a(", "V", ")ail, (", "C",
               ")ontinue last, or (", "Q", ")uit.  "});
  const ColorPair& normal = s.cfg.HelpWindowColors.normal;
  for (;;) {
    KeyCode k = GetKey(s, normal.fg, normal.bg, 2, 2, 1);
    if (k >= 'a' && k <= 'z') k = static_cast<KeyCode>(k - 'a' + 'A');
    if (k == 'A' || k == 'P' || k == 'N' || k == 'V' || k == 'C' || k == 'Q') {
      return static_cast<char>(k);
    }
    s.con.Beep();
  }
}

// Asks for the search text of the kind; false when the sysop gave none.
bool PromptForText(State& s, char kind) {
  ClearKeyRow(s);
  if (kind == 'V') {
    PrintPieces(
        s.con, s.cfg.HelpWindowColors, false,
        {"Search for (", "+", ") On-Line, (", "-", ") Off-line, or (", "@", ") CD-ROM files?"});
    const ColorPair& high = s.cfg.HelpWindowColors.highlight;
    for (;;) {
      KeyCode k = GetKey(s, high.fg, high.bg, 2, 2, 1);
      if (k == '+' || k == '-' || k == '@') {
        s.editor.searchText = std::string(1, static_cast<char>(k));
        return true;
      }
      s.con.Beep();
    }
  }
  s.con.Print("Enter items to search for:");
  s.con.ShowCursor(false);
  s.con.Locate(20, 36);
  const ColorPair& w2 = s.cfg.Window2Colors.normal;
  std::string field(36, ' ');
  std::string result = KeyIn(s, "ALL", field, w2.bg, w2.fg, 2, 2, 1);
  s.con.ShowCursor(false);
  if (result.empty()) return false;
  s.editor.searchText = UpperCase(result);
  return true;
}

// The upper-cased description of every area, for kind A; index 0 is "NONE".
std::vector<std::string> AreaTexts(State& s) {
  std::vector<std::string> texts(static_cast<std::size_t>(s.db.areaCount) + 1);
  texts[0] = "NONE";
  for (int a = 1; a <= s.db.areaCount; ++a) {
    ReadArea(s, a);
    texts[a] = UpperCase(s.area.Text(AreaField::description));
  }
  return texts;
}

// What the search examines, read once: the index and the master file.
struct SearchData {
  std::string index, master;
  std::int64_t masterRecords = 0;
  std::vector<std::string> areaTexts;
};

bool Matches(const SearchData& d, char kind, const std::string& text, std::int32_t p) {
  IndexRecord entry;
  DecodeIndex(reinterpret_cast<const std::uint8_t*>(d.index.data()) + (p - 1) * kIndexLength,
              entry);
  if (kind == 'A') {
    // An area number the table does not hold has an empty description.
    if (entry.area < 0 || entry.area >= static_cast<int>(d.areaTexts.size())) return false;
    return d.areaTexts[entry.area].find(text) != std::string::npos;
  }
  std::int32_t m = RecordNumberOf(entry);
  static const std::string kEmptyRecord(kMasterLength, '\0');
  std::string_view record = m <= d.masterRecords ? std::string_view(d.master).substr(
                                                       (m - 1) * kMasterLength, kMasterLength)
                                                 : std::string_view(kEmptyRecord);
  switch (kind) {
    case 'P':
      return UpperCase(record.substr(kPathOffset, 64)).find(text) != std::string::npos;
    case 'N':
      return UpperCase(record.substr(kNameOffset, 12)).find(text) != std::string::npos;
    case 'V':
      return text.size() == 1 && record[0] == text[0];
    default:
      return false;  // no search made yet
  }
}

// Examines the positions after k, wrapping round, and the shown record last.
void RunSearch(State& s) {
  ClearKeyRow(s);
  s.con.Print(" Searching... ");
  const char kind = s.editor.searchKind;
  const std::string text = s.editor.searchText;
  SearchData data;
  data.index = ReadLeadingRecords(s, s.db.indexFile, s.db.indexCount);
  if (kind != 'A') {
    data.masterRecords = s.db.masterFile.RoundedCount();
    data.master = ReadLeadingRecords(s, s.db.masterFile, data.masterRecords);
  } else {
    data.areaTexts = AreaTexts(s);
  }
  const std::int32_t k = s.editor.position;
  std::int32_t p = k;
  bool found = false;
  do {
    s.con.Locate(20, 24);
    AdvanceSpinner(s);
    if (++p > s.db.indexCount) p = 1;
    found = Matches(data, kind, text, p);
  } while (!found && p != k);
  // The buffers hold the last record examined, as a record-by-record search leaves them.
  ReadIndex(s, p);
  ReadMaster(s, RecordNumberOf(s.index));
  ReadDescription(s, RecordNumberOf(s.index));
  if (found) {
    s.editor.position = p;
  } else {
    s.con.Beep();
  }
}

}  // namespace

void SearchRecords(State& s) {
  if (s.db.indexCount <= 0) {
    s.con.Beep();
    return;
  }
  char choice = ChooseKind(s);
  if (choice == 'Q') return;
  if (choice != 'C') {
    s.editor.searchKind = choice;
    if (!PromptForText(s, choice)) {
      s.con.SetPages(2, 2);
      return;
    }
  }
  RunSearch(s);
  s.con.SetPages(2, 2);
}

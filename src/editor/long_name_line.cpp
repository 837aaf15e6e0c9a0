/*
 * Draws the bottom frame line of the form and, when a long name is found, sets it into that line
 * between two frame ends. LongNameOf looks it up in two steps, from the master record's block to
 * the stored name.
 */
#include "editor/long_name_line.h"

#include <optional>
#include <string>

#include "console/state.h"
#include "console/windows.h"
#include "platform/cp437.h"
#include "platform/text.h"
#include "store/long_names.h"
#include "store/records.h"

namespace {

constexpr int kFrameRow = 18;    // the form window's bottom frame line
constexpr int kFirstColumn = 3;  // inside the corners, as the titles above
constexpr std::size_t kFrameWidth = 74;
constexpr std::string_view kLabel = "╡ Long name: "_cp;
constexpr std::string_view kEnd = " ╞"_cp;

std::optional<std::string> LongNameOf(const State& s, const MasterRecord& master) {
  const std::optional<RecordExtension> block = ReadExtension(master);
  if (!block || !block->longName) return std::nullopt;
  return ReadLongName(s.dos, *block->longName);
}

}  // namespace

void ShowLongNameLine(State& s, const MasterRecord& master, bool empty) {
  const ColorSet& w = s.cfg.Window1Colors;
  // The whole line is redrawn first, which wipes the name of the record shown before.
  PrintAt(s.con, kFrameRow, kFirstColumn, w.normal, std::string(kFrameWidth, '\xCD'));
  const std::optional<std::string> longName = empty ? std::nullopt : LongNameOf(s, master);
  if (!longName) return;
  // One CP437 byte fills one cell, so sizes count columns: 74 - 13 - 2 leaves 59 for the name.
  const std::size_t room = kFrameWidth - kLabel.size() - kEnd.size();
  // The name as the screen can show it: CP437, no control character.
  std::string shown = ShortenInside(cp437::FromUtf8(*longName), room);
  // The cast matters where char is signed: bytes from 0x80 up would be negative there and turn
  // into '?'.
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  PrintAt(s.con, kFrameRow, kFirstColumn, w.normal, kLabel);
  const int nameColumn = kFirstColumn + static_cast<int>(kLabel.size());
  PrintAt(s.con, kFrameRow, nameColumn, w.highlight, shown);
  PrintAt(s.con, kFrameRow, nameColumn + static_cast<int>(shown.size()), w.normal, kEnd);
}

/*
 * Reads the F'Req file into a list, which keeps the file's order, and a lookup, which answers
 * IsFileRequestable. Loading must come first, since an empty lookup makes no path requestable.
 */
#include "lists/freq_directories.h"

#include <fstream>
#include <sstream>

#include "console/state.h"
#include "fsys/fsys.h"
#include "store/records.h"

namespace {

// The lines of a text file as read: ended by CR LF or LF, the last one
// possibly without a line end.
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // With "A", CR, LF, "B" the first pass finds LF at 2, drops the CR and stores "A"; the second
  // finds none and stores "B" up to the end. A final LF adds no empty line.
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    std::size_t next = end == std::string::npos ? bytes.size() : end + 1;
    if (end == std::string::npos) end = bytes.size();
    std::size_t length = end - start;
    // The length test keeps end - 1 from wrapping below 0 when the text begins with LF.
    if (length > 0 && bytes[end - 1] == '\r') --length;
    lines.push_back(bytes.substr(start, length));
    start = next;
  }
  return lines;
}

}  // namespace

void LoadFreqDirectories(State& s) {
  ListsState& lists = s.lists;
  if (!lists.freqDirectories.empty()) return;
  std::string name = Trim(s.cfg.item[8]);
  if (name.empty()) return;
  std::string host = HostPathOf(s.dos, name);
  if (host.empty()) return;
  std::ifstream in(host, std::ios::binary);
  if (!in) return;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  for (std::string& line : SplitLines(bytes.str())) {
    line += '\\';
    // The lookup takes its copy first, because the move below gives the line's contents away.
    lists.freqLookup.insert(line);
    lists.freqDirectories.push_back(std::move(line));
  }
}

bool IsFileRequestable(const State& s, const std::string& filesPath) {
  return s.lists.freqLookup.count(TrimRight(filesPath)) > 0;
}

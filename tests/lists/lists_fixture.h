// A small BBS for the lists tests: configuration, areas and a master
// database written as bytes, and helpers to spell expected lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "store/records.h"
#include "support/test_bbs.h"

namespace lists_test {

struct TestFile {
  std::int16_t area;
  char availability;
  std::string name;
  std::int32_t size;
  std::vector<std::string> lines;  // description lines 1.., the rest blank
};

// Writes CORVDATA.BBS and DESCFILE.BBS with file k as record k, and an index
// whose entry k points to master record order[k - 1] (1..n when empty).
inline void WriteDatabase(TestBbs& bbs, const std::vector<TestFile>& files,
                          std::vector<std::int32_t> order = {}) {
  if (order.empty())
    for (std::size_t i = 0; i < files.size(); ++i)
      order.push_back(static_cast<std::int32_t>(i + 1));
  std::string master, description, index;
  for (const TestFile& f : files) {
    MasterRecord m;
    m.availability = f.availability;
    m.path = PadRight("C:\\FILES\\", 64);
    m.name = PadRight(f.name, 12);
    m.size = f.size;
    std::uint8_t bytes[kDescriptionLength];
    EncodeMaster(m, bytes);
    master.append(reinterpret_cast<char*>(bytes), kMasterLength);
    DescriptionRecord d;
    d.text = std::string(kDescriptionTextLength, ' ');
    for (std::size_t k = 0; k < f.lines.size(); ++k) d.SetLine(static_cast<int>(k + 1), f.lines[k]);
    EncodeDescription(d, bytes);
    description.append(reinterpret_cast<char*>(bytes), kDescriptionLength);
  }
  for (std::int32_t n : order) {
    IndexRecord r;
    r.area = files[n - 1].area;
    r.name = PadRight(files[n - 1].name, 12);
    r.masterRecord = n;
    std::uint8_t bytes[kIndexLength];
    EncodeIndex(r, bytes);
    index.append(reinterpret_cast<char*>(bytes), kIndexLength);
  }
  bbs.WriteFile("CORV/CORVDATA.BBS", master);
  bbs.WriteFile("CORV/DESCFILE.BBS", description);
  bbs.WriteFile("CORV/CORVDATA.IDX", index);
}

// The configuration every lists test starts from.
inline std::vector<std::string> StandardConfig() {
  return {"Joe Sysop",
          "The Test BBS",
          "ProBoard",
          "ALLFILES.TXT",
          "ONLINE.TXT",
          "OFFLINE.TXT",
          "C:\\BBS\\",
          "C:\\BBS\\FREQ.TXT",
          "Files in this area can be file-requested",
          "No F'Req for this area"};
}

// Helpers to spell expected text in UTF-8 exactly as the layouts describe it.
inline std::string Rep(std::string_view glyph, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += glyph;
  return out;
}
inline std::string Sp(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}
inline std::string Left(const std::string& text, std::size_t width) {
  return text.size() >= width ? text.substr(0, width)
                              : text + Sp(static_cast<int>(width - text.size()));
}
inline std::string Right(const std::string& text, std::size_t width) {
  return Sp(static_cast<int>(width - text.size())) + text;
}
// UTF-8 lines as the CP437 bytes of a file, each ended by CR LF.
inline std::string FileOf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += cp437::FromUtf8(line) + "\r\n";
  return out;
}

}  // namespace lists_test

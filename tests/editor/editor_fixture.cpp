/*
 * Writes a small database to disk, runs the editor on it with scripted keys and reads the files
 * back. Start builds the contents of the master, description and index files side by side and must
 * write them before it begins the cycle in which the editor runs. Run and RunText add to one
 * shared key queue, so keys pushed earlier are used first. The OnDisk readers decode file bytes,
 * so they show what was really written and not what the program holds in memory.
 */
#include "editor_fixture.h"

#include "console/state.h"
#include "platform/cp437.h"

namespace {

// Returns the master record and appends the other two to the strings passed in. The number n
// counts from 1.
std::string Encoded(const FixtureRecord& r, std::string* description, std::string* index, int n) {
  MasterRecord m;
  m.availability = r.availability;
  m.path = PadRight(r.path, 64);
  m.name = r.deleted ? DeletedName() : PadRight(r.name, 12);
  m.size = r.size;
  // The filler differs from record to record, so a comparison of whole files notices reserved
  // bytes that were lost or mixed up.
  for (int i = 0; i < 53; ++i) m.reserved[i] = static_cast<std::uint8_t>(n * 3 + i);
  // One buffer serves all three encoders in turn, so it must have room for the longest record, the
  // description.
  std::uint8_t bytes[kDescriptionLength];
  EncodeMaster(m, bytes);
  std::string master(reinterpret_cast<char*>(bytes), kMasterLength);

  DescriptionRecord d;
  d.text = std::string(kDescriptionTextLength, ' ');
  for (std::size_t i = 0; i < r.lines.size(); ++i) d.SetLine(static_cast<int>(i) + 1, r.lines[i]);
  for (int i = 0; i < 17; ++i) d.reserved[i] = static_cast<std::uint8_t>(0xA0 + i);
  EncodeDescription(d, bytes);
  *description += std::string(reinterpret_cast<char*>(bytes), kDescriptionLength);

  IndexRecord x;
  x.area = r.area;
  x.name = m.name;
  // A negative number stands for the record's own position. Zero is written as it is, which lets a
  // test build a damaged index entry.
  x.masterRecord = r.masterRecord >= 0 ? r.masterRecord : n;
  EncodeIndex(x, bytes);
  *index += std::string(reinterpret_cast<char*>(bytes), kIndexLength);
  return master;
}

}  // namespace

// The padding is done in code page 437, where each character is one byte, so the width means
// screen columns.
std::string Pad(const std::string& utf8, std::size_t width) {
  return cp437::ToUtf8(PadRight(cp437::FromUtf8(utf8), width));
}

std::vector<KeyCode> Keys(const std::string& text) {
  std::vector<KeyCode> k;
  // Reading the text as unsigned keeps characters above 127 from becoming negative key codes.
  for (unsigned char c : text) k.push_back(static_cast<KeyCode>(c));
  return k;
}

void Push(const std::vector<KeyCode>& keys) {
  for (KeyCode k : keys) scripted::Current().keys.push_back(k);
}

void EditorTest::Start(const std::vector<TestBbs::Area>& areas,
                       const std::vector<FixtureRecord>& records) {
  bbs.WriteConfig();
  bbs.WriteAreas(areas);
  std::string master, description, index;
  int n = 1;
  for (const FixtureRecord& r : records) master += Encoded(r, &description, &index, n++);
  bbs.WriteFile("CORV/CORVDATA.BBS", master);
  bbs.WriteFile("CORV/DESCFILE.BBS", description);
  bbs.WriteFile("CORV/CORVDATA.IDX", index);
  bbs.StartCycle();
  Config& c = bbs.s().cfg;
  // Each pair is foreground and background, normal first and then highlight. All ten give
  // different attributes, so a check can tell the windows apart.
  c.Window1Colors = {{0, 7}, {1, 7}};
  c.Window2Colors = {{7, 4}, {14, 4}};
  c.HelpWindowColors = {{0, 3}, {14, 3}};
  c.BarColors = {{7, 0}, {10, 0}};
  c.ErrorWindowColors = {{15, 5}, {2, 6}};
}

// True means the keys ran out while the editor was still waiting, false that it returned by
// itself.
bool EditorTest::Run(std::initializer_list<KeyCode> keys) {
  scripted::PushKeys(keys);
  return RunUntilKeysRunOut([&] { RunMasterEditor(bbs.s()); });
}

bool EditorTest::RunText(std::initializer_list<KeyCode> before, const std::string& text,
                         std::initializer_list<KeyCode> after) {
  scripted::PushKeys(before);
  scripted::PushText(text);
  return Run(after);
}

MasterRecord EditorTest::MasterOnDisk(int n) const {
  std::string bytes = MasterBytes().substr((n - 1) * kMasterLength, kMasterLength);
  MasterRecord m;
  DecodeMaster(reinterpret_cast<const std::uint8_t*>(bytes.data()), m);
  return m;
}

IndexRecord EditorTest::IndexOnDisk(int k) const {
  std::string bytes = IndexBytes().substr((k - 1) * kIndexLength, kIndexLength);
  IndexRecord x;
  DecodeIndex(reinterpret_cast<const std::uint8_t*>(bytes.data()), x);
  return x;
}

std::string EditorTest::DescriptionOnDisk(int n) const {
  // Leaves out the 17 reserved bytes behind the text.
  return DescriptionBytes().substr((n - 1) * kDescriptionLength, kDescriptionTextLength);
}

std::string EditorTest::AreaText(int area, int offset) const {
  std::string field = AreaBytes().substr((area - 1) * 266 + offset, 80);
  // Cuts the field at its first zero byte, or keeps all 80 bytes if there is none.
  return field.substr(0, field.find('\0'));
}

void EditorTest::WriteLargeDatabase(const std::vector<TestBbs::Area>& areas, int count) {
  bbs.WriteConfig();
  bbs.WriteAreas(areas);
  std::string master, index;
  std::string description(static_cast<std::size_t>(count) * kDescriptionLength, ' ');
  master.reserve(static_cast<std::size_t>(count) * kMasterLength);
  std::uint8_t bytes[kDescriptionLength];
  for (int n = 1; n <= count; ++n) {
    MasterRecord m;
    m.availability = '+';
    m.path = PadRight("C:\\FILES\\GAMES\\", 64);
    m.name = PadRight("F" + std::to_string(n) + ".ZIP", 12);
    m.size = n;
    EncodeMaster(m, bytes);
    master.append(reinterpret_cast<char*>(bytes), kMasterLength);
    // The area numbers run 1, 2, 3, 0 and repeat, so every fourth record has no area.
    IndexRecord x{static_cast<std::int16_t>(n % 4), m.name, n};
    EncodeIndex(x, bytes);
    index.append(reinterpret_cast<char*>(bytes), kIndexLength);
  }
  bbs.WriteFile("CORV/CORVDATA.BBS", master);
  bbs.WriteFile("CORV/DESCFILE.BBS", description);
  bbs.WriteFile("CORV/CORVDATA.IDX", index);
  bbs.StartCycle();
}

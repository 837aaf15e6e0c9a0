/*
 * Sorts and re-indexes data files held in memory, reading and writing whole records by number
 * through Read and Write. SortMasterFile first compacts and rebuilds the index if asked, then
 * orders the entries by area and, inside each area, by name. The passes share nothing but the
 * Files they are given, whose counts, not the string lengths, bound every loop.
 */
#include "literal_procedure.h"

#include <cstring>

namespace literal {
namespace {

// Record lengths in bytes. A master record has its path at 1, name at 65 and size at 77; an index
// entry has its area at 0, name at 2 and master record number at 14.
constexpr int kMaster = 134, kDescription = 512, kIndex = 18, kArea = 266;

// A record read: bytes past the end of the file are zero.
std::string Read(const std::string& file, std::int32_t n, int length) {
  std::string r(length, '\0');
  // Records count from 1, so index entry 3 starts at byte 36.
  std::size_t offset = static_cast<std::size_t>(n - 1) * length;
  if (offset < file.size()) {
    std::size_t have = std::min<std::size_t>(length, file.size() - offset);
    std::memcpy(r.data(), file.data() + offset, have);
  }
  return r;
}

// A record write: a write past the end grows the file, the gap zero-filled.
void Write(std::string& file, std::int32_t n, const std::string& record) {
  std::size_t offset = static_cast<std::size_t>(n - 1) * record.size();
  if (file.size() < offset + record.size()) file.resize(offset + record.size(), '\0');
  std::memcpy(file.data() + offset, record.data(), record.size());
}

bool Deleted(const std::string& masterRecord) {
  // The cast matters: where char is signed, byte 254 would compare as -2.
  return static_cast<unsigned char>(masterRecord[65]) == 254;
}

std::string StripBlanks(std::string t) {
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// CurrentArea's filesPath: the bytes before the NUL, cut or padded to 64.
std::string FilesPathOf(const std::string& areaRecord) {
  std::string field = areaRecord.substr(160, 80);
  std::size_t nul = field.find('\0');
  if (nul != std::string::npos) field.resize(nul);
  field.resize(64, ' ');
  return field;
}

int Area(const std::string& indexRecord) {
  // Low byte first and signed: FF FF is -1 and sorts before area 0.
  return static_cast<std::int16_t>(static_cast<std::uint8_t>(indexRecord[0]) |
                                   (static_cast<std::uint8_t>(indexRecord[1]) << 8));
}

bool NameGreater(const std::string& a, const std::string& b) {
  for (int i = 2; i < 14; ++i) {
    auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y) return x > y;
  }
  // Equal names are not greater; otherwise duplicates would be exchanged forever in SortByName.
  return false;
}

// Halves go to the even neighbour: 7 gives 4, 5 gives 2, and 1 gives 0, which ends the gap loop.
std::int32_t HalfRounded(std::int32_t v) {
  std::int32_t q = v / 2;
  if (v % 2 == 1 && q % 2 == 1) ++q;
  return q;
}

// Fills each deleted slot with the last live record, so order is not kept: A, x, B, x, C becomes
// A, C, B, x, x and the count drops to 3. Record numbers change, so the index must be rebuilt
// afterwards.
void Compact(Files& f) {
  const std::int32_t bound = f.masterCount - 1;
  for (std::int32_t a = 1; a <= bound; ++a) {
    std::string master = Read(f.master, a, kMaster);
    std::string description = Read(f.description, a, kDescription);
    if (!Deleted(master)) continue;
    std::string savedFields = master.substr(0, 81);
    std::string savedText = description.substr(0, 495);
    for (std::int32_t m = f.masterCount; m >= a; --m) {
      master = Read(f.master, m, kMaster);
      description = Read(f.description, m, kDescription);
      if (Deleted(master)) continue;
      Write(f.master, a, master);
      Write(f.description, a, description);
      // Only the fields and the text are exchanged; the reserved bytes of record m end up in both
      // slots.
      master.replace(0, 81, savedFields);
      description.replace(0, 495, savedText);
      Write(f.master, m, master);
      Write(f.description, m, description);
      break;
    }
  }
  std::int32_t n = f.masterCount;
  while (n >= 1 && Deleted(Read(f.master, n, kMaster))) --n;
  f.masterCount = n;
}

void SortByArea(Files& f) {
  for (std::int32_t gap = HalfRounded(f.indexCount); gap > 0; gap = HalfRounded(gap)) {
    std::int32_t limit = f.indexCount - gap;
    std::int32_t last;
    do {
      last = 0;
      for (std::int32_t i = 1; i <= limit; ++i) {
        std::string saved = Read(f.index, i, kIndex);
        std::string other = Read(f.index, i + gap, kIndex);
        if (Area(saved) > Area(other)) {
          Write(f.index, i, other);
          Write(f.index, i + gap, saved);
          last = i;
        }
      }
      // Pairs beyond the last exchange were in order, so the next pass can stop there.
      limit = last;
    } while (last != 0);
  }
}

// Needs the entries grouped by area. runEnd is never reset: it sums the run lengths, which gives
// the end of run v if no area is negative. For areas 0, 0, 2, 2, 2 the runs are 1-2 and 3-5; the
// absent area 1 just passes over 1-2 again.
void SortByName(Files& f) {
  std::int32_t runStart = 0, runEnd = 0;
  for (std::int32_t v = 0; v <= f.areaCount; ++v) {
    for (std::int32_t k = 1; k <= f.indexCount; ++k) {
      if (Area(Read(f.index, k, kIndex)) == v) {
        runStart = k;
        break;
      }
    }
    if (runStart != 0) {
      for (std::int32_t k = runStart; k <= f.indexCount && Area(Read(f.index, k, kIndex)) == v; ++k)
        ++runEnd;
    }
    if (runStart == 0 || runEnd == 0) continue;
    bool exchanged;
    do {
      exchanged = false;
      for (std::int32_t i = runStart; i <= runEnd - 1; ++i) {
        std::string saved = Read(f.index, i, kIndex);
        std::string other = Read(f.index, i + 1, kIndex);
        if (NameGreater(saved, other)) {
          Write(f.index, i, other);
          Write(f.index, i + 1, saved);
          exchanged = true;
        }
      }
    } while (exchanged);
  }
}

}  // namespace

std::int64_t RebuildIndex(Files& f) {
  std::int64_t turns = 0;
  // Cleared first, so a longer old index leaves no tail.
  f.index.clear();
  for (std::int32_t k = 1; k <= f.masterCount; ++k) {
    std::string master = Read(f.master, k, kMaster);
    ++turns;
    std::string path = StripBlanks(master.substr(1, 64));
    std::int32_t found = 0;
    for (std::int32_t a = 1; a <= f.areaCount; ++a) {
      ++turns;
      if (StripBlanks(FilesPathOf(Read(f.areas, a, kArea))) == path) {
        found = a;
        // The lowest matching area wins, and the areas after it cost no turns: a match at area 2
        // makes 3 turns for the record.
        break;
      }
    }
    std::string entry(kIndex, '\0');
    entry[0] = static_cast<char>(found & 0xFF);
    entry[1] = static_cast<char>((found >> 8) & 0xFF);
    entry.replace(2, 12, master.substr(65, 12));
    // Low byte first: record 1000 is stored as E8 03 00 00.
    for (int i = 0; i < 4; ++i) entry[14 + i] = static_cast<char>((k >> (8 * i)) & 0xFF);
    Write(f.index, k, entry);
  }
  f.indexCount = f.masterCount;
  return turns;
}

void SortMasterFile(Files& f, bool sortPending) {
  if (sortPending) {
    Compact(f);
    RebuildIndex(f);
  }
  SortByArea(f);
  SortByName(f);
}

}  // namespace literal

// The honest floors of the benchmark's jobs: for each job the least any
// program could do for the same work. A floor reads exactly the files and
// byte ranges the job reads (as strace shows them), lists the directories
// it lists, and writes as many bytes as the job writes (or, for a job that
// writes many files, the same files at the same sizes); the sorts add one
// plain in-memory sort of the same keys, and copying has an in-process
// floor of its own.
//
// Memory temperature: both sides touch no freshly zeroed memory for their
// data. The floors read through one 1 MiB buffer used again for every read
// (warm after its first use); the jobs map the data files read-only and
// stream what they write through reused buffers.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A part of a file below the drive root: length bytes from offset (the rest
// of the file when length is negative; from the end when offset is negative).
struct FileRange {
  std::string path;
  std::int64_t offset = 0;
  std::int64_t length = -1;
};

// What a job touches.
struct Footprint {
  std::vector<FileRange> reads;
  std::vector<std::string> scans;  // directories whose entries (and their sizes) it looks at
  // The file the job replaces (a temporary file renamed over it), "" for
  // none: the floor writes its bytes the same way.
  std::string replaces = "";
  // For a floor that writes each file (IoFloor's files): the names of files
  // whose old contents the job keeps under a second name in the same
  // directory (FILES.BBS as FILES.BAK). The floor renames such a file to
  // that name and writes the new one afresh, as the least that keeps both.
  std::map<std::string, std::string> keepsOldAs = {};
  // Ranges the job writes over in place (read before, where it reads them):
  // the floor writes the same ranges through the same descriptors its reads
  // used, then syncs each such file's data, as the job does.
  std::vector<FileRange> writesInPlace = {};
  // The bytes of the new version of the replaced file (negative: as many as
  // the job writes in all).
  long long replacementBytes = -1;
  // False for a job that leaves what it writes to the kernel: the floor
  // then neither syncs nor starts write-back.
  bool syncs = true;
};

// A file a job leaves written (below the root) and its size.
struct WrittenFile {
  std::string path;
  long long bytes = 0;
};

// Lists the directories (a stat of every entry), reads the ranges (each
// file opened once), writes the ranges written in place and writes
// writeBytes into one new file (renamed over the file the job replaces, if
// it replaces one): seconds taken. With files, it writes each of them
// instead, in one write each: a new file directly, a file that exists
// through a temporary file renamed over it (as the job replaces it), its
// old version first linked to its backup name (keepsOldAs) as the job keeps
// it. Every file written is synced as the jobs sync theirs: its write-back
// started when it is written, the files of a batch of 64 synced one after
// another, then renamed, then their directories synced.
double IoFloor(const std::string& root, const Footprint& footprint, long long writeBytes,
               const std::vector<WrittenFile>& files = {});

// The bytes the floors of this process have read so far.
long long FloorBytesRead();

// The regular files below the root modified at or after the marker file's
// modification time (the marker itself left out), with their sizes: the
// files a job wrote since the marker was made.
std::vector<WrittenFile> FilesWrittenSince(const std::string& root, const std::string& marker);

// The index keys of CORVDATA.IDX (area, then name, then the entry's place)
// put in order by one std::sort of 16-byte integer keys: seconds taken,
// without reading the file (it is read before the clock starts).
double InMemorySortOfIndexKeys(const std::string& indexPath);

// One file to copy: from a file below the root into a directory below it.
struct CopyItem {
  std::string from;     // below the root
  std::string intoDir;  // below the root
};

// Copies the files in this process: opens each, reads and writes it in
// 64 KiB blocks into a temporary file in the target directory, sets the
// modification time and renames the temporary file to the file's name; each
// target directory listed once. Seconds taken.
double InProcessCopy(const std::string& root, const std::vector<CopyItem>& items);

// The same copies by cp --preserve=timestamps, one cp per target directory.
double CpCopy(const std::string& root, const std::vector<CopyItem>& items);

// sha256sum of the files (below the root), all in one run of it, its
// output thrown away: the least a hash of each file's content can cost.
// Seconds taken; 0 when it failed.
double Sha256sumOf(const std::string& root, const std::vector<std::string>& files);

// libarchive alone opening each archive (below the root) and reading its
// FILE_ID.DIZ: the least an import of the same descriptions can cost.
// Seconds taken; 0 when no description was read.
double LibarchiveAlone(const std::string& root, const std::vector<std::string>& archives);

// The peak anonymous memory of this process while a function runs, by a
// thread that samples /proc/self/statm every half millisecond (resident
// minus file-backed and shared pages): mapped file pages are the page
// cache's and do not count.
class AnonymousPeak {
 public:
  AnonymousPeak();
  ~AnonymousPeak();
  AnonymousPeak(const AnonymousPeak&) = delete;
  AnonymousPeak& operator=(const AnonymousPeak&) = delete;
  // The largest anonymous resident size seen so far, in KiB.
  long PeakKiB() const;

 private:
  struct State;
  State* state_;
};

// The anonymous resident size of this process now, in KiB.
long AnonymousKiBNow();

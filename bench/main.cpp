// Batch jobs at BBS scale, each called directly on the run's Database and
// timed against its honest floor (see floors.h). Every job runs in a child
// process of its own, from a fresh copy of the synthetic BBS, so that its
// time and its peak memory are its own.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "cli/command_line.h"
#include "console/state.h"
#include "floors.h"
#include "jobs/adding/adding.h"
#include "jobs/adding/archive_description.h"
#include "jobs/adding/long_name_pass.h"
#include "jobs/catalogue/export_html.h"
#include "jobs/catalogue/find_files.h"
#include "jobs/editor/record_search.h"
#include "jobs/lists/catalogue_entries.h"
#include "jobs/lists/lists.h"
#include "jobs/maintenance/reindex.h"
#include "jobs/maintenance/sort.h"
#include "jobs/transfer/copy_move.h"
#include "opened_files.h"
#include "platform/scripted_device.h"
#include "platform/text.h"
#include "shell/startup.h"
#include "store/records.h"
#include "support/synthetic_bbs.h"
#include "synthetic_cache.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// How a job's floor is made.
enum class FloorKind {
  io,          // its footprint read, listed and written (floors.h)
  ioAndSort,   // the same plus one in-memory sort of the index keys
  libarchive,  // libarchive alone reading the same archives
  copy,        // the in-process copy of the same files, and cp
  copyJob,     // the copy job itself over the same files (for the move)
  sha256sum,   // sha256sum of the same files
};

struct Job {
  std::string name;
  std::function<void(State&)> run;
  FloorKind floor = FloorKind::io;
  // What the job reads and lists in the run's copy of the BBS (worked out
  // before the clock starts).
  std::function<Footprint(const std::string& root)> footprint = nullptr;
  bool startsAtTheMenu = true;  // run a start-up cycle before the clock starts
  double limit = 2.5;           // the target: at most this many times the floor
  bool inWorstRatio = true;     // counts for the final line (jobs 1-6 and 10)
  // A command: the job it runs, whose time it may pass by at most 50 ms
  // (the command's own start-up); "" for none.
  std::string sameWorkAs = "";
  // The floor writes each file the job leaves written, with its size,
  // instead of as many bytes into one file.
  bool floorWritesEachFile = false;
  // Made in the run's copy of the BBS before the clock starts, for the job
  // and its floor alike.
  std::function<void(State&)> prepareState = nullptr;
  // The floor of FloorKind::copyJob.
  std::function<void(State&)> floorJob = nullptr;
  // Files the job needs beyond the synthetic BBS, made in the run's copy
  // before the program starts (not timed); nullptr for none.
  std::function<void(const std::string& root, int files)> prepare = nullptr;
  // A job whose time this one may reach at most timesOf.second times
  // ("" for none): the same work, harder input.
  std::pair<std::string, double> timesOf = {"", 0};
  // False for a job judged by its growth or by another job, not by its floor.
  bool floorTarget = true;
  // At a million files or more: at most this much anonymous memory (0: no target).
  long anonLimitMiB = 0;
  // True for a job whose waiting (its time off the CPU: for write-back,
  // mostly) may be at most 1.5 times its floor's, plus 20 ms: the lists,
  // which start each file's write-back while it is written.
  bool waitsAsItsFloor = false;
  // Files the job only reads, beyond the synthetic BBS: made once, before
  // its runs, and lent to each run (moved into its copy and back); nullptr
  // for none.
  std::function<void(const std::string& root, int files)> prepareLent = nullptr;
};

// What a job's preparation made once, for every run to borrow: the
// directory it was made in and the entries made there.
struct Prepared {
  std::string dir;
  std::vector<std::string> names;
  // Moves the entries from one root to the other.
  void Move(const std::string& from, const std::string& to) const {
    std::error_code ec;
    for (const std::string& name : names) fs::rename(from + "/" + name, to + "/" + name, ec);
  }
};

// The state of a file that tells whether it was written: its inode, size
// and modification time.
struct FileState {
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t mtimeNs = 0;
  bool operator==(const FileState&) const = default;
};

// Every regular file below a root (paths relative to it) and its state.
using TreeState = std::map<std::string, FileState>;

TreeState StateOfTree(const std::string& root) {
  TreeState tree;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    struct stat st {};
    if (lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    tree[it->path().lexically_relative(root).string()] = {
        st.st_ino, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
  }
  return tree;
}

// The synthetic BBS of one size and what the jobs need to know of it.
struct Bench {
  int files = 0;  // the size it was made for
  SyntheticBbs bbs;
  std::vector<std::string> archives;  // the real ZIP archives among the uploads, below the root
  std::vector<CopyItem> copies;       // the known files and their areas' directories
  int manyUploads = 0;                // uploads of job 8n, all into one area
  std::vector<std::string> hashed;    // the uploads job 6h hashes, below the root
  TreeState made;                     // the template as made, which no run may write
};

// A count of /proc/self/io ("rchar:", "wchar:").
long long IoCountSoFar(const std::string& which) {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value)
    if (key == which) return value;
  return 0;
}

long long WrittenBytesSoFar() {
  return IoCountSoFar("wchar:");
}

double CpuSecondsSoFar() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The files of before that are written in after, and (with gone) those
// that are gone from it.
std::vector<std::string> ChangedFiles(const TreeState& before, const TreeState& after,
                                      bool gone = true) {
  std::vector<std::string> changed;
  for (const auto& [path, state] : before) {
    auto now = after.find(path);
    if (now == after.end() ? gone : !(now->second == state)) changed.push_back(path);
  }
  return changed;
}

// Copies a file: a reflink where the file system has them, else its bytes
// (in the kernel). Not synced one by one: the run writes its whole tree back
// (WriteBack) before the clock starts.
bool CopyFile(const std::string& from, const std::string& to) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  bool ok = out >= 0;
  if (ok && ioctl(out, FICLONE, in) != 0) {
    for (ssize_t n; (n = copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0)) != 0;)
      if (n < 0) {
        ok = false;
        break;
      }
  }
  if (out >= 0) close(out);
  close(in);
  return ok;
}

// The files a job may write, copied for the run that finds out which it
// does write: the data files, the BBS's configuration and every FILES.BBS.
bool MayBeWritten(const std::string& path) {
  return path.rfind("CORV/", 0) == 0 || path.rfind("BBS/", 0) == 0 ||
         fs::path(path).filename() == "FILES.BBS";
}

// The template BBS as drive C:, with a State started in it. The files the
// job writes (copied: those of *copied, or every file it may write when
// copied is null) are copies of their own; every other file is a hard link
// to the template's, which the job only reads (the bench checks that after
// every run). The tree the last run left is made again in place: what the
// template lacks and every file that is not the template's own (a copy, a
// file replaced) is removed, and only what is missing then is made, instead
// of linking every file of the template anew for each run.
struct Run {
  std::string root;
  State s;
  TreeState made;  // the tree as made, before the job's preparation
  Run(const std::string& templ, const std::string& work, const Job& job, int files,
      const std::vector<std::string>* copied, const Prepared* prepared)
      : root(work) {
    const std::unordered_set<std::string> copies =
        copied ? std::unordered_set<std::string>(copied->begin(), copied->end())
               : std::unordered_set<std::string>{};
    const auto isCopy = [&](const std::string& rel) {
      return copied ? copies.count(rel) > 0 : MayBeWritten(rel);
    };
    Prune(templ, isCopy);
    MakeTree(templ, isCopy);
    made = StateOfTree(root);
    if (prepared) prepared->Move(prepared->dir, root);
    if (job.prepare) job.prepare(root, files);
    MapDrive(s.dos, 'C', root);
    SetCurrentFromHost(s.dos, root + "/CORV");
    s.scratchDir = root + "/.scratch";
    fs::create_directories(s.scratchDir);
    scripted::Reset();
    scripted::Current().recordWaits = false;
    StartProgram(s);
    s.dos.fixedClock = DateTime{2026, 12, 22, 12, 0, 0};
  }

 private:
  // Removes from the tree every entry the template lacks, every file that
  // is to be a copy and every file that is not the template's own file.
  void Prune(const std::string& templ, const std::function<bool(const std::string&)>& isCopy) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
      const std::string rel = it->path().lexically_relative(root).string();
      struct stat mine {
      }, theirs{};
      if (lstat(it->path().c_str(), &mine) != 0) continue;
      const bool inTemplate = lstat((templ + "/" + rel).c_str(), &theirs) == 0;
      if (S_ISDIR(mine.st_mode)) {
        if (inTemplate && S_ISDIR(theirs.st_mode)) continue;
        it.disable_recursion_pending();
        fs::remove_all(it->path(), ec);
        continue;
      }
      const bool templatesOwn = inTemplate && mine.st_ino == theirs.st_ino &&
                                mine.st_dev == theirs.st_dev && !isCopy(rel);
      if (!templatesOwn) unlink(it->path().c_str());
    }
  }

  // Makes what the tree lacks of the template: its directories, the copies
  // and the links.
  void MakeTree(const std::string& templ, const std::function<bool(const std::string&)>& isCopy) {
    fs::create_directories(root);
    for (const auto& e : fs::recursive_directory_iterator(templ)) {
      const std::string rel = e.path().lexically_relative(templ).string();
      const std::string to = root + "/" + rel;
      if (e.is_directory()) {
        fs::create_directory(to);
        continue;
      }
      struct stat there {};
      if (lstat(to.c_str(), &there) == 0) continue;  // kept by Prune
      const bool copy = isCopy(rel);
      // A work directory on another file system gets copies only.
      const bool made = copy ? CopyFile(e.path().string(), to)
                             : link(e.path().c_str(), to.c_str()) == 0 ||
                                   (errno == EXDEV && CopyFile(e.path().string(), to));
      if (!made) {
        std::fprintf(stderr, "corvantile_bench: can't make %s\n", to.c_str());
        _exit(1);
      }
    }
  }
};

// Under perf record --control fifo:CTL -D -1, with CORVANTILE_BENCH_PERF_CTL
// naming the fifo CTL, perf records the jobs only, not their set-up.
void PerfControl(const char* command) {
  const char* fifo = std::getenv("CORVANTILE_BENCH_PERF_CTL");
  if (!fifo) return;
  int fd = open(fifo, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return;
  const std::string line = std::string(command) + "\n";
  if (write(fd, line.data(), line.size()) < 0) {
  }
  close(fd);
}

struct Measurement {
  double seconds = 0;
  double cpuSeconds = 0;
  double floorSeconds = 0;  // the whole floor (for the sorts: I/O and sort)
  double floorCpuSeconds = 0;
  double sortSeconds = 0;  // the sorts: the in-memory sort alone
  double cpSeconds = 0;    // copying: cp of the same files
  long anonPeakKiB = 0;
  long long written = 0;  // bytes the job wrote
  long long read = 0;     // bytes the job or its floor read by read calls
  bool watched = false;   // the files it opened were watched
};

// The files below the run's root a job or its floor opened (and, for a
// job, those it holds mapped at its end, opened before its clock started).
struct Touched {
  std::vector<std::string> opened, mapped;
};

// What the memory run found the job to write.
struct Written {
  long long bytes = 0;
  std::vector<WrittenFile> files;  // for a floor that writes each file
  // The template's files the job (or its preparation) writes: the job and
  // floor runs copy these and link the rest.
  std::vector<std::string> changed;
};

// The floor of a job in a fresh copy of the BBS, writing what the job wrote.
void MeasureFloor(const Job& job, const Bench& bench, const std::string& root,
                  const Footprint& footprint, const Written& written, Measurement& m) {
  switch (job.floor) {
    case FloorKind::io:
      m.floorSeconds = IoFloor(root, footprint, written.bytes, written.files);
      break;
    case FloorKind::ioAndSort:
      m.sortSeconds = InMemorySortOfIndexKeys(root + "/CORV/CORVDATA.IDX");
      m.floorSeconds = IoFloor(root, footprint, written.bytes) + m.sortSeconds;
      break;
    case FloorKind::libarchive:
      m.floorSeconds = LibarchiveAlone(root, bench.archives);
      break;
    case FloorKind::copyJob:
      break;  // timed as a job (MeasureOnce)
    case FloorKind::sha256sum:
      m.floorSeconds = Sha256sumOf(root, bench.hashed);
      break;
    case FloorKind::copy:
      m.floorSeconds = InProcessCopy(root, bench.copies);
      // cp copies into the directories as they were before, too.
      for (const CopyItem& c : bench.copies)
        fs::remove(root + "/" + c.intoDir + "/" + fs::path(c.from).filename().string());
      m.cpSeconds = CpCopy(root, bench.copies);
      break;
  }
}

// Writes the file system's dirty pages (the fresh copy of the BBS) back and
// waits for it, so that neither the job nor its floor is slowed by the
// kernel throttling writers for the copy's sake.
void WriteBack(const std::string& root) {
  int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  syncfs(fd);
  close(fd);
}

// Writes and deletes a scratch file of the given size: the kernel then
// hands the writes that follow pages just freed instead of pages it has to
// prepare first, for the job and its floor alike.
void WarmFreePages(const std::string& root, long long bytes) {
  if (bytes <= 0) return;
  const std::string path = root + "/warm.tmp";
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  std::vector<char> block(1 << 20, 'w');
  for (long long left = bytes; left > 0;) {
    ssize_t n =
        write(fd, block.data(), static_cast<std::size_t>(std::min<long long>(left, block.size())));
    if (n <= 0) break;
    left -= n;
  }
  close(fd);
  unlink(path.c_str());
}

// What one child process measures.
enum class Part {
  job,     // the job's time and the bytes it writes
  floor,   // the job's floor
  memory,  // the job's peak anonymous memory (sampling slows the job: not timed)
};

// The file made just before a memory run's job starts: the files modified
// since are the job's.
const std::string kWrittenMarker = "written.mark";

// Sends the files found written down the pipe, after the measurement.
void SendFiles(int fd, const std::vector<WrittenFile>& files) {
  std::string text;
  for (const WrittenFile& f : files) text += std::to_string(f.bytes) + " " + f.path + "\n";
  const std::uint64_t size = text.size();
  if (write(fd, &size, sizeof size) != sizeof size) _exit(1);
  for (std::size_t done = 0; done < text.size();) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) _exit(1);
    done += static_cast<std::size_t>(n);
  }
}

std::vector<WrittenFile> ReceiveFiles(int fd) {
  std::uint64_t size = 0;
  if (read(fd, &size, sizeof size) != sizeof size) return {};
  std::string text(size, '\0');
  for (std::size_t done = 0; done < text.size();) {
    ssize_t n = read(fd, text.data() + done, text.size() - done);
    if (n <= 0) return {};
    done += static_cast<std::size_t>(n);
  }
  std::vector<WrittenFile> files;
  std::istringstream lines(text);
  WrittenFile f;
  while (lines >> f.bytes && lines.get() == ' ' && std::getline(lines, f.path)) files.push_back(f);
  return files;
}

// Ends the bench when a run wrote a file of the template (shared with the
// runs by hard links): the cached BBS is made anew by the next bench.
void CheckTemplateUnchanged(const Bench& bench, const Job& job) {
  const std::vector<std::string> changed = ChangedFiles(bench.made, StateOfTree(bench.bbs.root));
  if (changed.empty()) return;
  std::printf("FAILED: job %s wrote %s of the shared template\n", job.name.c_str(),
              changed.front().c_str());
  fs::remove(bench.bbs.root + ".manifest");
  std::exit(1);
}

// Runs a part in a child process of its own, in a fresh copy of the BBS
// just made and written back, after as many bytes as the job writes were
// written to a scratch file and deleted: the job and its floor start from
// the same state of the page cache and of the kernel's free memory (the
// same memory temperature), and the job's peak memory is its own. The
// memory run also finds what the job writes (into *written), which the
// job and floor runs then use.
Measurement MeasureOnce(const Job& job, const Bench& bench, const std::string& work, Part part,
                        Written* written, const Prepared* prepared, Touched* touched = nullptr) {
  int pipefd[2];
  if (pipe(pipefd) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    close(pipefd[0]);
    Measurement m;
    Run r(bench.bbs.root, work, job, bench.files,
          part == Part::memory ? nullptr : &written->changed, prepared);
    if (job.startsAtTheMenu) PrepareStartupCycle(r.s);
    if (job.prepareState) job.prepareState(r.s);
    WriteBack(r.root);
    WarmFreePages(r.root, written->bytes);
    std::optional<OpenedFiles> watch;
    if (part != Part::memory) watch.emplace(r.root);
    const long long floorReadBefore = FloorBytesRead();
    if (part == Part::floor && job.floor == FloorKind::copyJob) {
      const auto start = Clock::now();
      job.floorJob(r.s);
      m.floorSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    } else if (part == Part::floor) {
      const double cpuBefore = CpuSecondsSoFar();
      // The floor does not use the program's open data files: closed, they
      // leave the floor's rename over a data file to free the old file then
      // and there, as the job's replacing of it does.
      CloseDatabase(r.s.db);
      const Footprint footprint = job.footprint ? job.footprint(r.root) : Footprint{};
      MeasureFloor(job, bench, r.root, footprint, *written, m);
      m.floorCpuSeconds = CpuSecondsSoFar() - cpuBefore;
      m.read = FloorBytesRead() - floorReadBefore;
    } else {
      if (part == Part::memory && job.floorWritesEachFile)
        std::ofstream(r.root + "/" + kWrittenMarker).put('m');
      std::optional<AnonymousPeak> peak;
      if (part == Part::memory) peak.emplace();
      const long long before = WrittenBytesSoFar(), readBefore = IoCountSoFar("rchar:");
      const double cpuBefore = CpuSecondsSoFar();
      if (part == Part::job) PerfControl("enable");
      auto start = Clock::now();
      try {
        job.run(r.s);
      } catch (const scripted::ScriptExhausted&) {
      } catch (const scripted::ProgramEnded&) {
      }
      m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
      if (part == Part::job) PerfControl("disable");
      m.cpuSeconds = CpuSecondsSoFar() - cpuBefore;
      m.read = IoCountSoFar("rchar:") - readBefore;
      m.written = WrittenBytesSoFar() - before;
      if (peak) m.anonPeakKiB = peak->PeakKiB();
    }
    std::vector<WrittenFile> opened, mapped;
    if (watch) {
      for (const std::string& path : watch->Collect()) opened.push_back({path, 0});
      m.watched = watch->watched();
    }
    if (part == Part::job)
      for (const std::string& path : MappedFiles(r.root)) mapped.push_back({path, 0});
    if (write(pipefd[1], &m, sizeof m) != sizeof m) _exit(1);
    const bool findFiles = part == Part::memory && job.floorWritesEachFile;
    SendFiles(pipefd[1],
              findFiles ? FilesWrittenSince(r.root, kWrittenMarker) : std::vector<WrittenFile>{});
    std::vector<WrittenFile> changed;
    // A file only moved away or deleted needs no copy of its own: its
    // template file is not written (CheckTemplateUnchanged sees it if it is).
    if (part == Part::memory)
      for (const std::string& path : ChangedFiles(r.made, StateOfTree(r.root), false))
        changed.push_back({path, 0});
    SendFiles(pipefd[1], changed);
    SendFiles(pipefd[1], opened);
    SendFiles(pipefd[1], mapped);
    _exit(0);
  }
  close(pipefd[1]);
  Measurement m;
  if (read(pipefd[0], &m, sizeof m) != sizeof m) m = {};
  std::vector<WrittenFile> files = ReceiveFiles(pipefd[0]);
  std::vector<WrittenFile> changed = ReceiveFiles(pipefd[0]);
  const std::vector<WrittenFile> opened = ReceiveFiles(pipefd[0]);
  const std::vector<WrittenFile> mapped = ReceiveFiles(pipefd[0]);
  if (touched) {
    for (const WrittenFile& f : opened) touched->opened.push_back(f.path);
    for (const WrittenFile& f : mapped) touched->mapped.push_back(f.path);
  }
  if (part == Part::memory) {
    *written = {m.written, std::move(files), {}};
    for (const WrittenFile& f : changed) written->changed.push_back(f.path);
  }
  close(pipefd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::printf("FAILED: a run of job %s ended abnormally\n", job.name.c_str());
    std::exit(1);
  }
  if (prepared) prepared->Move(work, prepared->dir);
  CheckTemplateUnchanged(bench, job);
  return m;
}

// The worst figures over every job run.
struct Worst {
  double ratio = 0;  // jobs 1-6
  long anonPeakKiB = 0;
  int missed = 0;              // targets missed
  int floorsFailed = 0;        // floors that do not touch what their jobs touch
  bool commandsWithin = true;  // every command within 50 ms of its job
  // Of every figure that has a target: the largest share of its target
  // (above 1 for a target missed), and what it was.
  double ofTarget = 0;
  std::string ofTargetWhat;
  void Against(double figure, double target, const std::string& what) {
    if (target <= 0 || figure / target <= ofTarget) return;
    ofTarget = figure / target;
    ofTargetWhat = what;
  }
};

// The paths of a that b lacks (both sorted).
std::vector<std::string> Missing(const std::vector<std::string>& a,
                                 const std::vector<std::string>& b) {
  std::vector<std::string> out;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

// Whether the floor touches what its job touches: every file the job opens
// the floor reads too, the floor opens no file the job neither opens nor
// holds mapped, and (for an I/O floor) it reads at least as many bytes by
// read calls as the job (64 KiB allowed for the job's reads of the system's
// own files); files in directories made while they run are not seen. The
// lines that tell where it does not ("" when it does).
std::string WhereTheFloorDiffers(const Job& job, const Measurement& m, const Touched& jobFiles,
                                 const Measurement& f, const Touched& floorFiles) {
  // The copying jobs are held against a plain copy of the same files, which
  // does less than they do (no index); a command against its job's floor.
  const bool io = job.floor == FloorKind::io || job.floor == FloorKind::ioAndSort;
  if (!(io || job.floor == FloorKind::libarchive) || !job.sameWorkAs.empty()) return "";
  if (!m.watched || !f.watched) return "";
  std::vector<std::string> held = jobFiles.opened;
  held.insert(held.end(), jobFiles.mapped.begin(), jobFiles.mapped.end());
  std::sort(held.begin(), held.end());
  const std::vector<std::string> leftOut = Missing(jobFiles.opened, floorFiles.opened);
  const std::vector<std::string> extra = Missing(floorFiles.opened, held);
  const bool fewer = io && f.read + (64 << 10) < m.read;
  char line[512];
  std::string lines;
  if (!leftOut.empty()) {
    std::snprintf(line, sizeof line,
                  "%-44s FAILED: the floor leaves out %s (and %zu more), which the job opens\n", "",
                  leftOut.front().c_str(), leftOut.size() - 1);
    lines += line;
  }
  if (!extra.empty()) {
    std::snprintf(line, sizeof line,
                  "%-44s FAILED: the floor reads %s (and %zu more), which the job does not\n", "",
                  extra.front().c_str(), extra.size() - 1);
    lines += line;
  }
  if (fewer) {
    std::snprintf(line, sizeof line, "%-44s FAILED: the floor reads %lld bytes, the job %lld\n", "",
                  f.read, m.read);
    lines += line;
  }
  return lines;
}

// Each job runs the asked number of times, but a job whose runs have taken
// kJobBudget by then stops after kFewestRuns (the median of three).
constexpr int kFewestRuns = 3;
constexpr auto kJobBudget = std::chrono::seconds(30);

// Returns the median time.
double RunJob(const Job& job, const Bench& bench, const std::string& work, int runs, Worst& worst) {
  const auto began = Clock::now();
  // The memory run first: it tells how many bytes the job writes.
  std::optional<Prepared> once;
  if (job.prepareLent) {
    once.emplace();
    once->dir = work + ".prepared";
    fs::remove_all(once->dir);
    fs::create_directories(once->dir);
    job.prepareLent(once->dir, bench.files);
    WriteBack(once->dir);
    for (const auto& e : fs::directory_iterator(once->dir))
      once->names.push_back(e.path().filename().string());
  }
  const Prepared* prepared = once ? &*once : nullptr;
  Written written;
  const Measurement first = MeasureOnce(job, bench, work, Part::memory, &written, prepared);
  const long peak = first.anonPeakKiB;
  std::vector<double> times, floors, cpus, sorts, cps, floorCpus;
  std::string differs;
  int done = 0;
  for (int i = 0; i < runs; ++i) {
    // A job whose runs take long (the lists of a million files write and
    // sync 1.2 GB each time) stops at the fewest runs that give a median.
    if (i >= kFewestRuns && Clock::now() - began > kJobBudget) break;
    ++done;
    Touched jobFiles, floorFiles;
    const Measurement m = MeasureOnce(job, bench, work, Part::job, &written, prepared, &jobFiles);
    times.push_back(m.seconds);
    cpus.push_back(m.cpuSeconds);
    const Measurement f =
        MeasureOnce(job, bench, work, Part::floor, &written, prepared, &floorFiles);
    if (i == 0) differs = WhereTheFloorDiffers(job, m, jobFiles, f, floorFiles);
    floors.push_back(f.floorSeconds);
    floorCpus.push_back(f.floorCpuSeconds);
    sorts.push_back(f.sortSeconds);
    cps.push_back(f.cpSeconds);
  }
  const double t = Median(times), f = Median(floors);
  const double ratio = f > 0 ? t / f : 0;
  bool met = ratio <= job.limit || !job.floorTarget;
  if (job.floorTarget) worst.Against(ratio, job.limit, job.name + ", time / floor");
  if (job.inWorstRatio) worst.ratio = std::max(worst.ratio, ratio);
  worst.anonPeakKiB = std::max(worst.anonPeakKiB, peak);
  // The last figure: the wall time of all the job's runs and their set-up.
  std::printf(
      "%-44s %8.4f s  cpu %8.4f s  floor %8.4f s  ratio %5.2f  anon %4ld MiB  bench %.0f s"
      "%s\n",
      job.name.c_str(), t, Median(cpus), f, ratio, (peak + 1023) / 1024,
      std::chrono::duration<double>(Clock::now() - began).count(),
      done < runs ? (", " + std::to_string(done) + " runs").c_str() : "");
  if (!differs.empty()) {
    std::fputs(differs.c_str(), stdout);
    ++worst.floorsFailed;
  }
  if (job.floor == FloorKind::ioAndSort)
    std::printf("%-44s floor: I/O %.4f s + in-memory sort of the keys %.4f s\n", "",
                f - Median(sorts), Median(sorts));
  if (job.floorWritesEachFile) {
    long long bytes = 0;
    for (const WrittenFile& f : written.files) bytes += f.bytes;
    std::printf("%-44s floor: writes the %zu files the job writes, %lld of its %lld bytes\n", "",
                written.files.size(), bytes, written.bytes);
  }
  if (job.floor == FloorKind::libarchive && !bench.archives.empty())
    std::printf("%-44s %.4f ms per archive, libarchive alone %.4f ms\n", "",
                1000 * t / bench.archives.size(), 1000 * f / bench.archives.size());
  if (job.floor == FloorKind::copy) {
    const double cp = Median(cps);
    std::printf("%-44s cp --preserve=timestamps %.4f s, time / cp %.2f\n", "", cp,
                cp > 0 ? t / cp : 0);
    met = met && t < cp;
    worst.Against(t, cp, job.name + ", time / cp");
  }
  const bool ratioMet = met;  // the targets below print their own lines
  if (job.waitsAsItsFloor) {
    const double waits = std::max(0.0, t - Median(cpus));
    const double floorWaits = std::max(0.0, f - Median(floorCpus));
    const double most = 1.5 * floorWaits + 0.020;
    std::printf("%-44s waits %.4f s off the CPU, its floor %.4f s (at most %.4f)%s\n", "", waits,
                floorWaits, most, waits > most ? " MISSED" : "");
    worst.Against(waits, most, job.name + ", waiting / floor's waiting");
    met = met && waits <= most;
  }
  if (job.anonLimitMiB > 0 && bench.files >= 1000000) {
    const double mib = peak / 1024.0;
    worst.Against(mib, job.anonLimitMiB, job.name + ", anonymous memory");
    if (mib > job.anonLimitMiB) {
      met = false;
      std::printf("%-44s MISSED: at most %ld MiB of anonymous memory\n", "", job.anonLimitMiB);
    }
  }
  if (!met) ++worst.missed;
  if (!ratioMet)
    std::printf("%-44s MISSED: at most %.1f times its floor%s\n", "", job.limit,
                job.floor == FloorKind::copy ? " and faster than cp" : "");
  std::fflush(stdout);
  if (once) fs::remove_all(once->dir);
  return t;
}

// Runs a command line in the run's start-up directory as cron starts it:
// the drive map from the environment, the log and errors thrown away.
void RunCommandIn(State& s, std::vector<std::string> words) {
  setenv("CORVANTILE_DRIVE_C", s.dos.roots[2].c_str(), 1);
  unsetenv("TERM");
  words.insert(words.begin(), {"-C", CurrentHostDirectory(s.dos), "--quiet"});
  std::FILE* none = std::fopen("/dev/null", "w");
  const fs::path before = fs::current_path();
  RunCommandLine(words, none, none);  // -C changes the working directory
  fs::current_path(before);
  std::fclose(none);
}
const std::string kIndex = "CORV/CORVDATA.IDX", kMaster = "CORV/CORVDATA.BBS",
                  kDescriptions = "CORV/DESCFILE.BBS", kAreas = "BBS/FILECFG.PRO";

// Whole files.
Footprint Reads(std::initializer_list<std::string> paths) {
  Footprint f;
  for (const std::string& p : paths) f.reads.push_back({p});
  return f;
}

// A footprint whose writes replace a file through a temporary one.
Footprint Replacing(const std::string& path, Footprint f) {
  f.replaces = path;
  return f;
}

// What compacting reads beyond the master file: the description of every
// hole (a deleted record below the last record that stays in use) and the
// descriptions of the records that move into them, which lie together at
// the end; then the area file and the new index.
Footprint CompactionFootprint(const std::string& root) {
  Footprint f = Reads({kMaster});
  std::ifstream in(root + "/" + kMaster, std::ios::binary);
  std::string master((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::int64_t count = static_cast<std::int64_t>(master.size() / kMasterLength);
  auto deleted = [&](std::int64_t n) {
    return static_cast<unsigned char>(master[(n - 1) * kMasterLength + kMasterNameOffset]) ==
           kDeletedMark;
  };
  std::int64_t inUse = 0;
  for (std::int64_t n = 1; n <= count; ++n) inUse += deleted(n) ? 0 : 1;
  std::int64_t firstSource = 0;
  for (std::int64_t n = count; n > inUse; --n)
    if (!deleted(n)) firstSource = n;
  // Each hole gets the record and description that move into it; the
  // records past the last one in use are then marked free, with their
  // descriptions, in one write each.
  for (std::int64_t n = 1; n <= inUse; ++n) {
    if (!deleted(n)) continue;
    f.reads.push_back({kDescriptions, (n - 1) * kDescriptionLength, kDescriptionLength});
    f.writesInPlace.push_back({kMaster, (n - 1) * kMasterLength, kMasterLength});
    f.writesInPlace.push_back({kDescriptions, (n - 1) * kDescriptionLength, kDescriptionLength});
  }
  if (firstSource > 0) f.reads.push_back({kDescriptions, (firstSource - 1) * kDescriptionLength});
  if (count > inUse) {
    f.writesInPlace.push_back({kMaster, inUse * kMasterLength, (count - inUse) * kMasterLength});
    f.writesInPlace.push_back(
        {kDescriptions, inUse * kDescriptionLength, (count - inUse) * kDescriptionLength});
  }
  f.reads.push_back({kAreas});
  f.reads.push_back({kIndex});
  f.replaces = kIndex;
  f.replacementBytes = inUse * kIndexLength;  // one entry for each record in use
  return f;
}

// Every area's files directory, as the lists look for FILES.BBS there.
std::vector<std::string> AreaDirectories(const std::string& root) {
  std::vector<std::string> dirs;
  for (const auto& e : fs::directory_iterator(root + "/FILES"))
    dirs.push_back("FILES/" + e.path().filename().string());
  std::sort(dirs.begin(), dirs.end());
  return dirs;
}

std::string WithCommas(int n) {
  std::string digits = std::to_string(n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Copies or moves the files of a directory into their areas, as the
// command does with --overwrite.
void Transfer(State& s, const std::string& sourceDir, TransferMode mode) {
  CopyMoveRequest request;
  request.sourceDir = sourceDir;
  request.files = ListSourceFiles(s.dos, request.sourceDir);
  CopyMovePolicy policy;
  policy.mode = mode;
  policy.stampNow = false;
  policy.createDirectories = Decision::yes;
  policy.overwrite = Decision::yes;
  policy.skipFailed = Decision::yes;
  RunCopyMove(s.db, s.dos, request, policy, NoCopyMoveFace());
}

const std::string kManyUploads = "C:\\MANY\\";

// Uploads of 64 bytes each in C:\MANY\ and a record for each in one area
// (C:\FILES\ONE\, made empty).
void PlantUploads(State& s, int count) {
  const std::string root = s.dos.roots[2];
  fs::create_directories(root + "/MANY");
  fs::create_directories(root + "/FILES/ONE");
  const std::string bytes(64, 'u');
  RecordPlace place{1, PadRight("C:\\FILES\\ONE\\", 64)};
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "U%07d.TXT", i);
    std::ofstream(root + "/MANY/" + name, std::ios::binary) << bytes;
    NewFileEntry file;
    file.name = PadRight(name, 12);
    file.size = static_cast<std::int32_t>(bytes.size());
    MasterRecord master;
    IndexRecord index;
    DescriptionRecord description;
    if (AppendNewRecord(s.db, file, place, master, index, description)) return;
  }
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The records of job 6d: one area of `files` records, every name of one
// prefix (OnePrefixName).
void PrepareFullArea(const std::string& root, int files) {
  std::string master, index;
  master.reserve(static_cast<std::size_t>(files) * kMasterLength);
  index.reserve(static_cast<std::size_t>(files) * kIndexLength);
  MasterRecord m;
  m.availability = '+';
  m.path = PadRight("C:\\FILES\\A001\\", 64);
  m.size = 1000;
  IndexRecord e;
  e.area = 1;
  std::uint8_t bytes[kMasterLength];
  for (int i = 1; i <= files; ++i) {
    m.name = e.name = PadRight(OnePrefixName(i), 12);
    e.masterRecord = i;
    EncodeMaster(m, bytes);
    master.append(reinterpret_cast<const char*>(bytes), kMasterLength);
    EncodeIndex(e, bytes);
    index.append(reinterpret_cast<const char*>(bytes), kIndexLength);
  }
  WriteBytes(root + "/" + kMaster, master);
  WriteBytes(root + "/" + kIndex, index);
  WriteBytes(root + "/" + kDescriptions,
             std::string(static_cast<std::size_t>(files) * kDescriptionLength, ' '));
}

// The uploads of job 6d: files / 10 new files, every name of the prefix of
// the full area's names.
void PrepareOnePrefixUploads(const std::string& root, int files) {
  fs::create_directories(root + "/NEWD");
  for (int i = 1; i <= files / 10; ++i)
    WriteBytes(root + "/NEWD/" + OnePrefixName(files + i), "upload");
}

// The most files job 6l's listing names: as many as a BBS of 100,000 files
// has records. A listing of every file of a million would alone take
// minutes of the bench's ten (a million files made, hashed and held).
constexpr int kListedAtMost = 100000;

int ListedFiles(int files) {
  return std::min(files, kListedAtMost);
}

// Job 6l's listing: as many files as the BBS has records (at most
// kListedAtMost), each next to it.
void PrepareListing(const std::string& root, int files) {
  fs::create_directories(root + "/LISTED");
  std::string listing;
  char name[16];
  for (int i = 1; i <= ListedFiles(files); ++i) {
    std::snprintf(name, sizeof name, "L%07d.ZIP", i);
    listing += std::string(name) + "  a file of the listing\r\n";
    WriteBytes(root + "/LISTED/" + name, "listed");
  }
  WriteBytes(root + "/LISTED/FILES.BBS", listing);
}

// Every file of a directory but its FILES.BBS, whole: an import hashes each
// file it adds.
void ReadsEveryUpload(Footprint& f, const std::string& root, const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(root + "/" + dir))
    if (e.is_regular_file() && e.path().filename() != "FILES.BBS")
      names.push_back(dir + "/" + e.path().filename().string());
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) f.reads.push_back({name});
}

// The batch import's two harder inputs: a long listing, and a full area
// whose names share their prefix with every upload.
void AddImportJobs(std::vector<Job>& jobs, int files) {
  ImportPolicy policy;
  policy.importDescriptions = false;  // as job 6: no archive is read
  Job listing;
  listing.name = "6l import of a listing of " + WithCommas(ListedFiles(files)) + " files";
  listing.prepareLent = PrepareListing;  // made once
  listing.footprint = [](const std::string& root) {
    // The listing three times, as the import reads it: its lines counted
    // for the progress, the names looked for, the descriptions of those
    // taken; the master records for the content hashes.
    const std::string listed = "LISTED/FILES.BBS";
    Footprint f = Reads({kIndex, kMaster, listed, listed, listed});
    f.scans = {"LISTED"};
    ReadsEveryUpload(f, root, "LISTED");
    return f;
  };
  listing.run = [policy](State& s) {
    IndexTable table;
    ImportListing(s.db, s.dos, table, {"C:\\LISTED\\FILES.BBS", "C:\\LISTED\\"}, '+',
                  {1, "C:\\LISTED\\"}, policy, NoProgress());
  };
  listing.inWorstRatio = false;
  listing.floorTarget = false;  // linear: its time at both sizes tells
  jobs.push_back(listing);
  Job full;
  full.name = "6d uploads into a full area of one prefix";
  full.prepare = PrepareFullArea;
  full.prepareLent = PrepareOnePrefixUploads;
  full.footprint = [](const std::string& root) {
    // The master records of the names already there, for the duplicate check.
    Footprint f = Reads({kIndex, kMaster});
    f.scans = {"NEWD"};
    ReadsEveryUpload(f, root, "NEWD");
    // For each upload the duplicate check reads the index entries of the
    // first five records of its prefix (the full area's first five).
    const std::size_t uploads = f.reads.size() - 2;
    for (std::size_t i = 0; i < uploads; ++i) f.reads.push_back({kIndex, 0, 5 * kIndexLength});
    return f;
  };
  full.run = [policy](State& s) {
    IndexTable table;
    ImportDirectory(s.db, s.dos, table, "C:\\NEWD\\", '+', {1, "C:\\FILES\\A001\\"}, policy,
                    NoProgress());
  };
  full.inWorstRatio = false;
  full.floorTarget = false;
  full.timesOf = {"6 ", 3};
  jobs.push_back(full);
}

// The content hash each upload gets as it is added (its CRC-32 and
// SHA-256 from one read), of the known files waiting in C:\INCOMING,
// against sha256sum of the same files. A file that is not hashed ends the
// run: a job that hashed nothing would pass for fast.
void AddHashingJob(std::vector<Job>& jobs, const std::vector<std::string>& files) {
  Job hashing;
  hashing.name = "6h hashing of " + WithCommas(static_cast<int>(files.size())) + " uploads";
  hashing.run = [files](State& s) {
    for (const std::string& path : files) {
      NewFileEntry entry;
      entry.name = PadRight(fs::path(path).filename().string(), kNameLength);
      KnowNewFile(s.dos, "C:\\INCOMING\\", entry);
      if (entry.extension.sha256 == std::array<std::uint8_t, 32>{}) {
        std::fprintf(stderr, "corvantile_bench: %s was not hashed\n", path.c_str());
        _exit(1);
      }
    }
  };
  hashing.floor = FloorKind::sha256sum;
  hashing.limit = 1.3;
  hashing.inWorstRatio = false;
  jobs.push_back(hashing);
}

// The integrity check, the web export and the catalogue search: the jobs
// that read the whole database for a report.
void AddReportJobs(std::vector<Job>& jobs) {
  Job check;
  check.name = "10 corvantile check";
  // The configuration, the areas, and every area's directory listed once
  // (the description file's length is a stat, made by the listing too);
  // the master file four times and the index three times, one pass each for
  // the records, the blocks, the missing files and the sizes, and for the
  // entries, the names in several areas and the names of the listings: the
  // check keeps a few bytes per record instead of the files whole.
  check.footprint = [](const std::string& root) {
    Footprint f = Reads(
        {"CORV/CORVANTI.CNF", kMaster, kMaster, kMaster, kMaster, kIndex, kIndex, kIndex, kAreas});
    f.scans = AreaDirectories(root);
    return f;
  };
  check.run = [](State& s) { RunCommandIn(s, {"check"}); };
  check.startsAtTheMenu = false;
  check.anonLimitMiB = 64;
  jobs.push_back(check);
  Job site;
  site.name = "11 web export of the whole database";
  site.footprint = [](const std::string&) {
    Footprint f = Reads({kIndex, kMaster, kDescriptions, kAreas});
    f.syncs = false;  // the site is left to the kernel to write back
    return f;
  };
  site.run = [](State& s) {
    HtmlExportPolicy policy;
    policy.bbsName = "Bench BBS";
    policy.now = DateTime{2026, 12, 22, 12, 0, 0};
    ExportHtml(s.db, s.dos, s.dos.roots[2] + "/WWW", policy, NoProgress());
  };
  site.floorWritesEachFile = true;
  site.inWorstRatio = false;
  site.floorTarget = false;  // judged against the lists, which write as much
  site.timesOf = {"4 ", 3};
  jobs.push_back(site);
  Job find;
  find.name = "12 find of two words, no match";
  find.footprint = [](const std::string&) { return Reads({kIndex, kMaster, kDescriptions}); };
  find.run = [](State& s) {
    FindFiles(
        s.db, s.dos, {{"ZZZZZZZZ", "QQQQ"}, 0}, [](const CatalogueEntry&) {}, NoProgress());
  };
  find.limit = 3;
  find.inWorstRatio = false;
  jobs.push_back(find);
}

// Job 13: the alias pass of a directory of long-named uploads (planned
// and renamed on disk), a third of them shortening to one alias.
constexpr int kLongNamedUploads = 10000;

void PrepareLongNamedUploads(const std::string& root, int) {
  fs::create_directories(root + "/LONG");
  const char* forms[] = {"Holiday Photo %05d.jpeg", "Linux Distribution v%d.tar.gz",
                         "Café Menü %d.pdf"};
  char name[64];
  for (int i = 0; i < kLongNamedUploads; ++i) {
    std::snprintf(name, sizeof name, forms[i % 3], i);
    WriteBytes(root + "/LONG/" + name, "long");
  }
}

void AddAliasJob(std::vector<Job>& jobs) {
  Job aliases;
  aliases.name = "13 DOS aliases of " + WithCommas(kLongNamedUploads) + " long names";
  aliases.prepare = PrepareLongNamedUploads;
  aliases.footprint = [](const std::string&) {
    Footprint f;
    f.scans = {"LONG"};
    return f;
  };
  aliases.run = [](State& s) {
    GiveDosNames(s.dos, "C:\\LONG\\", {}, LongNameAction::rename, false);
  };
  aliases.inWorstRatio = false;
  aliases.floorTarget = false;  // judged by its time: a listing is no floor for renames
  jobs.push_back(aliases);
}

std::vector<Job> Jobs(const Bench& bench) {
  std::vector<Job> jobs;
  auto add = [&](std::string name, std::function<Footprint(const std::string&)> footprint,
                 std::function<void(State&)> run) {
    jobs.push_back({std::move(name), std::move(run), FloorKind::io, std::move(footprint)});
    return &jobs.back();
  };
  // Start-up reads the configuration and the master file's last record, and
  // opens the other data files.
  add(
      "1 start-up to the main menu",
      [](const std::string&) {
        return Footprint{{{"CORV/CORVANTI.CNF"},
                          {kAreas, 0, 0},
                          {kMaster, -kMasterLength, kMasterLength},
                          {kDescriptions, 0, 0},
                          {kIndex, 0, 0}},
                         {}};
      },
      [](State& s) { PrepareStartupCycle(s); })
      ->startsAtTheMenu = false;
  add(
      "2 re-creating the index",
      [](const std::string&) {
        return Replacing(kIndex, Reads({kMaster, kAreas}));
      },
      [](State& s) { RebuildIndex(s.db, NoProgress()); });
  add("3a sorting with compaction", CompactionFootprint, [](State& s) {
    SortDatabase(s.db, SortPolicy{true}, NoProgress());
  })->floor = FloorKind::ioAndSort;
  jobs.back().limit = 2;
  add(
      "3b sorting without compaction",
      [](const std::string&) { return Replacing(kIndex, Reads({kIndex})); },
      [](State& s) { SortDatabase(s.db, SortPolicy{false}, NoProgress()); })
      ->floor = FloorKind::ioAndSort;
  jobs.back().limit = 2;
  add(
      "4 totals and all four lists",
      [](const std::string& root) {
        Footprint f = Reads({kIndex, kMaster, kDescriptions, kAreas, "BBS/FREQ.TXT"});
        f.scans = AreaDirectories(root);
        f.keepsOldAs = {{"FILES.BBS", "FILES.BAK"}};
        return f;
      },
      [](State& s) {
        ListsSource source;
        LoadListsDatabase(s.db, source.db);
        ComputeAreaTotals(source, s.db.areaCount, NoProgress());
        const ListsInput in{s.db, s.dos, s.cfg, s.HomePath()};
        ListsPolicy policy;
        policy.includeCdRomFiles = true;
        policy.createListDirectories = Decision::yes;
        WriteLists(in, source,
                   {ListOutput::allList, ListOutput::filesBbs, ListOutput::onLineList,
                    ListOutput::offLineList},
                   policy, NoListsFace());
      })
      ->floorWritesEachFile = true;
  jobs.back().waitsAsItsFloor = true;
  add(
      "5 search of the whole database, no match",
      [](const std::string&) {
        return Reads({kIndex, kMaster});
      },
      [](State& s) {
        FindNextRecord(s.db, {SearchKind::name, "ZZZZZZZZ"}, 1, NoProgress());
      });
  // Every upload is tested against the index and offered for review (and
  // passed over, as Esc does), so all the known-file tests are in it.
  add(
      "6 known-file test of every upload",
      [](const std::string&) {
        Footprint f = Reads({kIndex});
        f.scans = {"NEW"};
        return f;
      },
      [](State& s) {
        // As the directory pass does it: the table of the names it will ask.
        DirectoryScan scan(s.dos, "C:\\NEW\\");
        if (scan.Start() != 0) return;
        IndexTable table;
        LoadIndexTableFor(s.db, table, scan.Names());
        const std::unordered_set<std::string> accepted;
        while (scan.Next(table, accepted, NoProgress())) {
        }
      });
  AddImportJobs(jobs, bench.files);
  AddHashingJob(jobs, bench.hashed);
  const std::vector<std::string> archives = bench.archives;
  Job* zips = add("7 description import of every ZIP archive", nullptr, [archives](State& s) {
    for (const std::string& path : archives)
      if (auto source = DescriptionSourceOf(s.dos, "C:\\NEW\\", fs::path(path).filename().string()))
        ReadArchiveDescription(s.dos, *source, s.scratchDir);
  });
  zips->floor = FloorKind::libarchive;
  zips->limit = 1.5;
  zips->inWorstRatio = false;
  Job* copy = add("8 copying the known files into their areas", nullptr,
                  [](State& s) { Transfer(s, "C:\\INCOMING\\", TransferMode::copy); });
  copy->floor = FloorKind::copy;
  copy->limit = 1.3;
  copy->inWorstRatio = false;
  // The same known files moved instead: against the in-process copy of
  // them, and at most twice the copy job's time.
  Job* moveKnown = add("8m moving the known files into their areas", nullptr,
                       [](State& s) { Transfer(s, "C:\\INCOMING\\", TransferMode::move); });
  moveKnown->floor = FloorKind::copy;
  moveKnown->limit = 1.3;
  moveKnown->inWorstRatio = false;
  moveKnown->timesOf = {"8 ", 2};
  // The move of many uploads into one area, against the copy job over them.
  const int many = bench.manyUploads;
  Job* move = add("8n moving " + WithCommas(many) + " uploads into one area", nullptr,
                  [](State& s) { Transfer(s, kManyUploads, TransferMode::move); });
  move->prepareState = [many](State& s) { PlantUploads(s, many); };
  move->floor = FloorKind::copyJob;
  move->floorJob = [](State& s) { Transfer(s, kManyUploads, TransferMode::copy); };
  move->limit = 2;
  move->inWorstRatio = false;
  AddReportJobs(jobs);
  AddAliasJob(jobs);
  // The commands, each timed from its start (session, lock, configuration,
  // database) to its end, against the job it runs, with that job's floor.
  struct Command {
    const char* name;
    std::vector<std::string> words;
    const char* job;
  };
  const Command commands[] = {
      {"9a corvantile reindex", {"reindex"}, "2 "},
      {"9b corvantile sort", {"sort"}, "3b "},
      {"9c corvantile lists --cdrom", {"lists", "--cdrom"}, "4 "},
      {"9d corvantile copy C:\\INCOMING --overwrite",
       {"copy", "C:\\INCOMING", "--overwrite", "--min-age", "0"},
       "8 "},
  };
  for (const Command& c : commands) {
    Job command;
    for (const Job& j : jobs)
      if (j.name.rfind(c.job, 0) == 0) command = j;
    command.name = c.name;
    command.run = [words = c.words](State& s) { RunCommandIn(s, words); };
    command.startsAtTheMenu = false;
    command.inWorstRatio = false;
    command.sameWorkAs = c.job;
    jobs.push_back(std::move(command));
  }
  return jobs;
}

// The real ZIP archives of the upload directory, below the root; the other
// files named .ZIP there are no archives and count for nothing.
std::vector<std::string> ZipArchives(const std::string& root) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(root + "/NEW")) {
    if (e.path().extension() != ".ZIP") continue;
    std::ifstream in(e.path(), std::ios::binary);
    char signature[4] = {};
    if (in.read(signature, 4) && std::memcmp(signature, "PK\3\4", 4) == 0)
      names.push_back("NEW/" + e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The benchmark BBS of a size, made in a child process (so that this
// process, which every job's process starts from, stays small) or found in
// the cache.
Bench MakeBench(int files) {
  const SyntheticOptions options = BenchOptions(files);
  pid_t pid = fork();
  if (pid == 0) {
    CachedSyntheticBbs(CORVANTILE_BENCH_CACHE_DIR, options);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  Bench bench;
  bench.files = files;
  bench.bbs = CachedSyntheticBbs(CORVANTILE_BENCH_CACHE_DIR, options);
  bench.archives = ZipArchives(bench.bbs.root);
  bench.made = StateOfTree(bench.bbs.root);
  bench.manyUploads = std::min(files / 10, 10000);
  for (const SyntheticBbs::Incoming& f : bench.bbs.incoming) {
    char dir[32];
    std::snprintf(dir, sizeof dir, "FILES/A%03d", f.area);
    bench.copies.push_back({"INCOMING/" + f.name, dir});
    bench.hashed.push_back("INCOMING/" + f.name);
  }
  return bench;
}

}  // namespace

// corvantile_bench [--files N]... [runs [job-prefix]...]: every job (or the
// jobs whose names start with a prefix given) at each size given (100,000
// files when none is), runs times each.
int main(int argc, char** argv) {
  std::vector<int> sizes;
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--files") == 0 && i + 1 < argc)
      sizes.push_back(std::atoi(argv[++i]));
    else
      rest.push_back(argv[i]);
  }
  if (sizes.empty()) sizes.push_back(100000);
  const int runs = rest.size() > 0 ? std::max(1, std::atoi(rest[0].c_str())) : 5;
  // The jobs whose names start with one of the prefixes given (every job when none is).
  const std::vector<std::string> only(rest.size() > 1 ? rest.begin() + 1 : rest.end(), rest.end());
  auto chosen = [&](const std::string& name) {
    if (only.empty()) return true;
    for (const std::string& prefix : only)
      if (name.rfind(prefix, 0) == 0) return true;
    return false;
  };
  // A work directory of this run's own, so two benchmarks at once do not
  // delete each other's copies.
  std::string pattern = fs::temp_directory_path().string() + "/corvantile-bench-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("corvantile_bench: can't make a work directory");
    return 1;
  }
  const std::string work = pattern;
  Worst worst;
  std::string sizesRun;
  for (int files : sizes) {
    const Bench bench = MakeBench(files);
    std::printf(
        "%s files in %d areas, %zu uploads of which %zu ZIP archives, %zu known files "
        "to copy; %d runs each, medians:\n",
        WithCommas(files).c_str(), BenchOptions(files).areas,
        static_cast<std::size_t>(
            std::distance(fs::directory_iterator(bench.bbs.root + "/NEW"), {})),
        bench.archives.size(), bench.copies.size(), runs);
    std::map<std::string, double> medians;
    for (const Job& job : Jobs(bench)) {
      if (!chosen(job.name)) continue;
      const double t = RunJob(job, bench, work + "/run", runs, worst);
      medians[job.name] = t;
      for (const auto& [name, jobTime] : medians) {
        if (job.timesOf.first.empty() || name.rfind(job.timesOf.first, 0) != 0) continue;
        const double times = jobTime > 0 ? t / jobTime : 0;
        if (times > job.timesOf.second) ++worst.missed;
        worst.Against(times, job.timesOf.second, job.name + ", time / job " + job.timesOf.first);
        std::printf("%-44s %.2f times job %s(at most %.0f)%s\n", "", times,
                    job.timesOf.first.c_str(), job.timesOf.second,
                    times > job.timesOf.second ? " MISSED" : "");
        std::fflush(stdout);
      }
      if (job.sameWorkAs.empty()) continue;
      for (const auto& [name, jobTime] : medians) {
        if (name.rfind(job.sameWorkAs, 0) != 0) continue;
        const double extra = 1000 * (t - jobTime);
        worst.commandsWithin = worst.commandsWithin && extra <= 50;
        worst.Against(std::max(0.0, extra), 50, job.name + ", ms over its job");
        std::printf("%-44s %+.1f ms against job %s(at most +50 ms)\n", "", extra,
                    job.sameWorkAs.c_str());
      }
    }
    sizesRun += (sizesRun.empty() ? "" : " and ") + WithCommas(files);
  }
  fs::remove_all(work);
  std::printf("largest anonymous memory of a job %ld MiB (at most 64 at 1,000,000 files)\n",
              (worst.anonPeakKiB + 1023) / 1024);
  std::printf("commands within 50 ms of their jobs: %s\n", worst.commandsWithin ? "yes" : "no");
  std::printf("targets missed: %d\n", worst.missed);
  std::printf("floors that do not touch what their jobs touch: %d\n", worst.floorsFailed);
  std::printf("largest ratio to its floor (jobs 1-6 and 10, %s files) %.2f\n", sizesRun.c_str(),
              worst.ratio);
  std::printf("largest ratio of a job to its target (%s files) %.2f: %s\n", sizesRun.c_str(),
              worst.ofTarget, worst.ofTargetWhat.c_str());
  return worst.floorsFailed == 0 ? 0 : 1;
}

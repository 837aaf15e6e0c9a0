// Batch jobs at BBS scale, each against the I/O floor of the same work. Every
// job but the start-up is timed by calling the job library directly on the
// run's Database (no typed keys), each in a child process of its own.
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "console/state.h"
#include "jobs/adding.h"
#include "jobs/copy_move.h"
#include "jobs/description_import.h"
#include "jobs/lists.h"
#include "jobs/reindex.h"
#include "jobs/search.h"
#include "jobs/sort.h"
#include "platform/scripted_device.h"
#include "shell/startup.h"
#include "store/records.h"
#include "support/synthetic_bbs.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

struct Job {
  std::string name;
  std::vector<std::string> reads;  // files below the drive root the job reads once
  std::vector<std::string> scans;  // directories whose entries the job looks at
  std::function<void(State&)> run;
  bool startsAtTheMenu = true;  // run a start-up cycle before the clock starts
  // The floor of the job in a fresh copy of the BBS, when it is not plain I/O.
  std::function<double(const std::string& root)> floor = nullptr;
  // A target of its own instead of the ratio to the I/O floor ("" for none).
  std::string target = "";
  int perItem = 0;  // with a target: items the time is shared over
  // A command: the job it runs, whose time it may pass by at most 50 ms
  // (the command's own start-up); "" for none.
  std::string sameWorkAs = "";
};

long long WrittenBytesSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value)
    if (key == "wchar:") return value;
  return 0;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A fresh copy of the template BBS as drive C:, with a State started in it.
struct Run {
  std::string root;
  State s;
  Run(const std::string& templ, const std::string& work) : root(work) {
    fs::remove_all(root);
    fs::copy(templ, root, fs::copy_options::recursive);
    MapDrive(s.dos, 'C', root);
    SetCurrentFromHost(s.dos, root + "/CORV");
    s.scratchDir = root + "/.scratch";
    fs::create_directories(s.scratchDir);
    scripted::Reset();
    StartProgram(s);
    s.dos.fixedClock = DateTime{2026, 12, 22, 12, 0, 0};
  }
};

// Reads each file once and writes the given number of bytes once: the least
// any program could do for the same work.
double IoFloor(const std::string& root, const std::vector<std::string>& reads,
               const std::vector<std::string>& scans, long long writeBytes) {
  auto start = Clock::now();
  for (const std::string& d : scans) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(root + "/" + d, ec)) (void)e.file_size(ec);
  }
  std::vector<char> buffer(1 << 20);
  for (const std::string& r : reads) {
    int fd = open((root + "/" + r).c_str(), O_RDONLY);
    if (fd < 0) continue;
    while (read(fd, buffer.data(), buffer.size()) > 0) {
    }
    close(fd);
  }
  std::string out = root + "/floor.tmp";
  int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  for (long long left = writeBytes; left > 0;) {
    ssize_t n = write(fd, buffer.data(),
                      static_cast<std::size_t>(std::min<long long>(left, buffer.size())));
    if (n <= 0) break;
    left -= n;
  }
  close(fd);
  unlink(out.c_str());
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Measurement {
  double seconds = 0;
  double cpuSeconds = 0;
  double floorSeconds = 0;
  long peakKiB = 0;
};

double CpuSecondsSoFar() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Runs one job in a child process of its own, so that its peak memory is its
// own, and reports its time and the floor of its I/O.
Measurement MeasureOnce(const Job& job, const std::string& templ, const std::string& work) {
  int pipefd[2];
  if (pipe(pipefd) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    close(pipefd[0]);
    Measurement m;
    {
      Run r(templ, work);
      if (job.startsAtTheMenu) PrepareStartupCycle(r.s);
      long long before = WrittenBytesSoFar();
      double cpuBefore = CpuSecondsSoFar();
      auto start = Clock::now();
      try {
        job.run(r.s);
      } catch (const scripted::ScriptExhausted&) {
      } catch (const scripted::ProgramEnded&) {
      }
      m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
      m.cpuSeconds = CpuSecondsSoFar() - cpuBefore;
      long long written = WrittenBytesSoFar() - before;
      m.floorSeconds = job.floor ? 0 : IoFloor(r.root, job.reads, job.scans, written);
    }
    if (job.floor) {
      Run fresh(templ, work);
      m.floorSeconds = job.floor(fresh.root);
    }
    if (write(pipefd[1], &m, sizeof m) != sizeof m) _exit(1);
    _exit(0);
  }
  close(pipefd[1]);
  Measurement m;
  if (read(pipefd[0], &m, sizeof m) != sizeof m) m = {};
  close(pipefd[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  m.peakKiB = usage.ru_maxrss;
  return m;
}

// Returns the median time.
double RunJob(const Job& job, const std::string& templ, const std::string& work, int runs,
              double& worstRatio, long& worstPeak) {
  std::vector<double> times, floors, cpus;
  long peak = 0;
  for (int i = 0; i < runs; ++i) {
    Measurement m = MeasureOnce(job, templ, work);
    times.push_back(m.seconds);
    cpus.push_back(m.cpuSeconds);
    floors.push_back(m.floorSeconds);
    peak = std::max(peak, m.peakKiB);
  }
  double t = Median(times), f = Median(floors);
  double ratio = f > 0 ? t / f : 0;
  if (job.target.empty() && job.sameWorkAs.empty()) worstRatio = std::max(worstRatio, ratio);
  worstPeak = std::max(worstPeak, peak);
  std::printf("%-46s %9.4f s  cpu %8.4f s  floor %8.4f s  ratio %6.2f  peak %4ld MiB\n",
              job.name.c_str(), t, Median(cpus), f, ratio, peak / 1024);
  if (job.perItem > 0)
    std::printf("%-46s %9.4f ms per archive, floor %.4f ms per archive, ratio %.2f (%s)\n", "",
                1000 * t / job.perItem, 1000 * f / job.perItem, ratio, job.target.c_str());
  else if (!job.target.empty())
    std::printf("%-46s %9.2f (%s)\n", "", ratio, job.target.c_str());
  std::fflush(stdout);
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

const std::vector<std::string> kDataFiles = {"CORV/CORVDATA.BBS", "CORV/DESCFILE.BBS",
                                             "CORV/CORVDATA.IDX", "BBS/FILECFG.PRO"};

// Copies the incoming files into their areas with cp, one cp per area: what
// copying the same files with the system's own tool costs.
double CpFloor(const std::string& root, const SyntheticBbs& bbs) {
  std::map<int, std::string> perArea;
  for (const auto& f : bbs.incoming) perArea[f.area] += " '" + root + "/INCOMING/" + f.name + "'";
  auto start = Clock::now();
  for (const auto& [area, files] : perArea) {
    char dir[32];
    std::snprintf(dir, sizeof dir, "/FILES/A%03d/", area);
    std::string cmd = "cp --preserve=timestamps" + files + " '" + root + dir + "'";
    if (std::system(cmd.c_str()) != 0) return 0;
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// libarchive alone opening each archive and reading its FILE_ID.DIZ: the
// least an import of the same descriptions can cost.
double LibarchiveAlone(const std::string& root, const std::vector<std::string>& names) {
  auto start = Clock::now();
  std::size_t total = 0;
  char block[16384];
  for (const std::string& name : names) {
    archive* a = archive_read_new();
    archive_read_support_format_zip(a);
    archive_entry* e = nullptr;
    if (archive_read_open_filename(a, (root + "/NEW/" + name).c_str(), 10240) == ARCHIVE_OK)
      while (archive_read_next_header(a, &e) == ARCHIVE_OK)
        if (std::strcmp(archive_entry_pathname(e), "FILE_ID.DIZ") == 0) {
          for (la_ssize_t n; (n = archive_read_data(a, block, sizeof block)) > 0;)
            total += static_cast<std::size_t>(n);
          break;
        }
    archive_read_free(a);
  }
  if (total == 0) return 0;  // no description read: no floor to compare with
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The real ZIP archives of the upload directory; the other files named .ZIP
// there are no archives and count for nothing.
std::vector<std::string> ZipNames(const std::string& root) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(root + "/NEW")) {
    if (e.path().extension() != ".ZIP") continue;
    std::ifstream in(e.path(), std::ios::binary);
    char signature[4] = {};
    if (in.read(signature, 4) && std::memcmp(signature, "PK\3\4", 4) == 0)
      names.push_back(e.path().filename().string());
  }
  return names;
}

std::vector<Job> Jobs(const SyntheticBbs& bbs) {
  std::vector<Job> jobs;
  auto add = [&](std::string name, std::vector<std::string> reads,
                 std::function<void(State&)> run) {
    jobs.push_back({std::move(name), std::move(reads), {}, std::move(run)});
    return &jobs.back();
  };
  add("1 start-up to the main menu", {"CORV/CORVANTI.CNF", "BBS/FILECFG.PRO"}, [](State& s) {
    PrepareStartupCycle(s);
  })->startsAtTheMenu = false;
  add("2 re-creating the index", kDataFiles, [](State& s) { RebuildIndex(s.db, NoProgress()); });
  add("3a sorting with compaction", kDataFiles,
      [](State& s) { SortDatabase(s.db, SortPolicy{true}, NoProgress()); });
  add("3b sorting without compaction", kDataFiles,
      [](State& s) { SortDatabase(s.db, SortPolicy{false}, NoProgress()); });
  add("4 totals and all four lists (lists menu 5)", kDataFiles, [](State& s) {
    ListsSource source;
    LoadListsDatabase(s.db, source.db);
    ComputeAreaTotals(source, s.db.areaCount, NoProgress());
    const ListsInput in{s.db, s.dos, s.cfg, s.HomePath()};
    ListsPolicy policy;
    policy.includeCdRomFiles = true;
    policy.createListDirectories = Decision::yes;
    WriteCatalogueList(in, source, ListKind::all, policy, NoListsFace());
    WriteAllFilesBbs(in, source, policy, NoListsFace());
    WriteCatalogueList(in, source, ListKind::onLine, policy, NoListsFace());
    WriteCatalogueList(in, source, ListKind::offLine, policy, NoListsFace());
  });
  add("5 search of the whole database, no match", kDataFiles, [](State& s) {
    FindNextRecord(s.db, {SearchKind::name, "ZZZZZZZZ"}, 1, NoProgress());
  });
  add("6 known-file test of 10,000 new files", {"CORV/CORVDATA.IDX"}, [](State& s) {
    IndexTable table;
    LoadIndexTable(s.db, table);
    DirectoryScan scan(s.dos, "C:\\NEW\\");
    if (scan.Start() != 0) return;
    const std::unordered_set<std::string> accepted;
    while (scan.Next(table, accepted, NoProgress())) {
    }
  })->scans = {"NEW"};
  const std::vector<std::string> names = ZipNames(bbs.root);
  Job* zips = add("7 description import of 1,000 ZIP archives", {}, [names](State& s) {
    for (const std::string& name : names)
      if (auto source = DescriptionSourceOf(s.dos, "C:\\NEW\\", name))
        ReadDescription(s.dos, *source, s.scratchDir);
  });
  zips->floor = [names](const std::string& root) { return LibarchiveAlone(root, names); };
  zips->target = "time / libarchive alone, at most 2";
  zips->perItem = static_cast<int>(names.size());
  Job* copy = add("8 copying 1,000 known files into their areas", {}, [](State& s) {
    CopyMoveRequest request;
    request.sourceDir = "C:\\INCOMING\\";
    request.files = ListSourceFiles(s.dos, request.sourceDir);
    CopyMovePolicy policy;
    policy.mode = TransferMode::copy;
    policy.stampNow = false;
    policy.createDirectories = Decision::yes;
    policy.overwrite = Decision::yes;
    policy.skipFailed = Decision::yes;
    RunCopyMove(s.db, s.dos, request, policy, NoCopyMoveFace());
  });
  copy->floor = [&bbs](const std::string& root) { return CpFloor(root, bbs); };
  copy->target = "time / cp --preserve=timestamps, at most 2";
  const auto cpFloor = copy->floor;  // copy points into jobs, which grows below
  // The commands, each timed from its start (session, lock, configuration,
  // database) to its end, against the job it runs.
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
       {"copy", "C:\\INCOMING", "--overwrite"},
       "8 "},
  };
  for (const Command& c : commands) {
    Job* job = add(c.name, kDataFiles, [words = c.words](State& s) { RunCommandIn(s, words); });
    job->startsAtTheMenu = false;
    job->sameWorkAs = c.job;
    // The copy is measured against cp as its job is.
    if (job->name.starts_with("9d")) job->floor = cpFloor;
  }
  return jobs;
}

}  // namespace

// corvantile_bench [runs [job-prefix]]
int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  std::string base = fs::temp_directory_path().string() + "/corvantile-bench";
  fs::remove_all(base);
  fs::create_directories(base + "/template");
  std::printf("Making a synthetic BBS: 100,000 files in 200 areas...\n");
  const SyntheticBbs bbs = MakeSyntheticBbs(base + "/template", SyntheticOptions{});
  double worst = 0;
  long peak = 0;
  const std::string only = argc > 2 ? argv[2] : "";  // run only the jobs whose names start so
  std::map<std::string, double> medians;
  bool commandsWithin = true;
  for (const Job& job : Jobs(bbs)) {
    if (job.name.rfind(only, 0) != 0) continue;
    const double t = RunJob(job, base + "/template", base + "/run", runs, worst, peak);
    medians[job.name] = t;
    if (job.sameWorkAs.empty()) continue;
    for (const auto& [name, jobTime] : medians) {
      if (name.rfind(job.sameWorkAs, 0) != 0) continue;
      const double extra = 1000 * (t - jobTime);
      commandsWithin = commandsWithin && extra <= 50;
      std::printf("%-46s %+9.1f ms against job %s(at most +50 ms)\n", "", extra,
                  job.sameWorkAs.c_str());
    }
  }
  std::printf("largest peak memory %ld MiB\n", peak / 1024);
  std::printf("largest ratio to the I/O floor (jobs 1-6) %.2f\n", worst);
  std::printf("commands within 50 ms of their jobs: %s\n", commandsWithin ? "yes" : "no");
  fs::remove_all(base);
  return 0;
}

// Batch jobs at BBS scale, timed through the program's own screens on the
// scripted device, each against the I/O floor of the same work.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/scripted_device.h"
#include "shell/startup.h"
#include "shell/state.h"
#include "support/synthetic_bbs.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

struct Job {
  std::string name;
  std::vector<std::string> reads;  // files below the drive root the job reads once
  std::function<void(State&)> run;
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
  }
};

// Reads each file once and writes the given number of bytes once: the least
// any program could do for the same work.
double IoFloor(const std::string& root, const std::vector<std::string>& reads, long long writeBytes) {
  auto start = Clock::now();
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
    ssize_t n = write(fd, buffer.data(), static_cast<std::size_t>(std::min<long long>(left, buffer.size())));
    if (n <= 0) break;
    left -= n;
  }
  close(fd);
  unlink(out.c_str());
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void RunJob(const Job& job, const std::string& templ, const std::string& work, int runs, double& worst) {
  std::vector<double> times, floors;
  for (int i = 0; i < runs; ++i) {
    Run r(templ, work);
    long long before = WrittenBytesSoFar();
    auto start = Clock::now();
    try {
      job.run(r.s);
    } catch (const scripted::ScriptExhausted&) {
    } catch (const scripted::ProgramEnded&) {
    }
    times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    long long written = WrittenBytesSoFar() - before;
    floors.push_back(IoFloor(r.root, job.reads, written));
  }
  double t = Median(times), f = Median(floors);
  double ratio = f > 0 ? t / f : 0;
  worst = std::max(worst, ratio);
  std::printf("%-44s %10.4f s  floor %8.4f s  ratio %7.2f\n", job.name.c_str(), t, f, ratio);
  std::fflush(stdout);
}

const std::vector<std::string> kDataFiles = {"CORV/CORVDATA.BBS", "CORV/DESCFILE.BBS",
                                             "CORV/CORVDATA.IDX", "BBS/FILECFG.PRO"};

std::vector<Job> Jobs() {
  return {
      {"1 start-up to the main menu", {"CORV/CORVANTI.CNF", "BBS/FILECFG.PRO"},
       [](State& s) {
         PrepareStartupCycle(s);
       }},
  };
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  std::string base = fs::temp_directory_path().string() + "/corvantile-bench";
  fs::remove_all(base);
  fs::create_directories(base + "/template");
  std::printf("Making a synthetic BBS: 100,000 files in 200 areas...\n");
  MakeSyntheticBbs(base + "/template", SyntheticOptions{});
  double worst = 0;
  for (const Job& job : Jobs()) RunJob(job, base + "/template", base + "/run", runs, worst);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak memory %ld MiB\n", usage.ru_maxrss / 1024);
  std::printf("largest ratio %.2f\n", worst);
  fs::remove_all(base);
  return 0;
}

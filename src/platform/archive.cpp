#include "platform/archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/text.h"

namespace {

constexpr std::size_t kMemberLimit = 1024 * 1024;

// What one archiver command asks for, whatever its program's syntax.
struct ArchiverJob {
  enum Kind { list, extract, unknown } kind = unknown;
  std::string program;                // ARJ, PKUNZIP or LHA
  std::string archiveHost;            // host path of the archive
  std::vector<std::string> operands;  // patterns (list) or member names (extract)
  std::string listingHost;            // where a listing goes
};

std::string BaseName(const std::string& stored) {
  std::size_t cut = stored.find_last_of("/\\");
  return cut == std::string::npos ? stored : stored.substr(cut + 1);
}

bool MatchesAny(const std::vector<std::string>& patterns, const std::string& stored) {
  std::string base = UpperCase(BaseName(stored));
  if (base.empty()) return false;
  for (const std::string& p : patterns)
    if (MatchesDosPattern(UpperCase(p), base)) return true;
  return false;
}

// Reads the words of a command line into a job; options start with "-" or "/".
ArchiverJob ParseJob(DosSystem& dos, const std::vector<std::string>& words,
                     const std::string& listingHost) {
  ArchiverJob job;
  job.program = UpperCase(words.empty() ? "" : words[0]);
  job.listingHost = listingHost;
  std::vector<std::string> rest;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (job.program == "PKUNZIP" && w.rfind("-@", 0) == 0) {
      auto r = ResolveDosPath(dos, w.substr(2));
      if (r) job.listingHost = r->host;
      job.kind = ArchiverJob::list;
    } else if (job.program == "LHA" && UpperCase(w) == "/L0") {
      job.kind = ArchiverJob::list;
    } else if (w[0] == '-' || w[0] == '/') {
      continue;
    } else {
      rest.push_back(w);
    }
  }
  if ((job.program == "ARJ" || job.program == "LHA") && !rest.empty() &&
      job.kind == ArchiverJob::unknown) {
    std::string verb = UpperCase(rest[0]);
    rest.erase(rest.begin());
    if (verb == "V" || verb == "L") job.kind = ArchiverJob::list;
    if (verb == "E") job.kind = ArchiverJob::extract;
  }
  if (job.program == "PKUNZIP" && job.kind == ArchiverJob::unknown) job.kind = ArchiverJob::extract;
  if (rest.empty()) {
    job.kind = ArchiverJob::unknown;
    return job;
  }
  auto archive = ResolveDosPath(dos, rest[0]);
  if (archive) job.archiveHost = archive->host;
  job.operands.assign(rest.begin() + 1, rest.end());
  return job;
}

// Names are listed in upper case, as a DOS archiver shows them; extraction
// ignores case, so a listed name always extracts.
bool WriteListing(const std::string& host, const std::vector<std::string>& names) {
  if (host.empty()) return true;
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  for (const std::string& n : names) out << UpperCase(n) << "\r\n";
  return static_cast<bool>(out);
}

// Writes a member's bytes under its plain name in the work directory (a
// private directory), never through a link and never over another file.
bool StoreMember(const std::string& workHost, const std::string& member, const std::string& bytes) {
  std::string target = workHost + "/" + member;
  int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ok = close(fd) == 0 && ok;
  if (!ok) unlink(target.c_str());
  return ok;
}

struct ArchiveReader {
  archive* a = archive_read_new();
  ArchiveReader() {
    archive_read_support_format_zip(a);
    archive_read_support_format_lha(a);
    archive_read_support_filter_all(a);
  }
  ~ArchiveReader() { archive_read_free(a); }
  bool Open(const std::string& host) {
    return archive_read_open_filename(a, host.c_str(), 16384) == ARCHIVE_OK;
  }
};

int ListWithLibarchive(const ArchiverJob& job) {
  ArchiveReader reader;
  std::vector<std::string> names;
  bool complete = reader.Open(job.archiveHost);
  archive_entry* entry = nullptr;
  int r = ARCHIVE_FATAL;
  while (complete && (r = archive_read_next_header(reader.a, &entry)) == ARCHIVE_OK) {
    const char* name = archive_entry_pathname(entry);
    if (name && archive_entry_filetype(entry) == AE_IFREG && MatchesAny(job.operands, name))
      names.push_back(name);
  }
  complete = complete && r == ARCHIVE_EOF;
  if (!complete) names.clear();  // a damaged archive lists nothing
  WriteListing(job.listingHost, names);
  return complete ? 0 : 1;
}

int ExtractWithLibarchive(const ArchiverJob& job, const std::string& workHost) {
  if (job.operands.empty()) return 1;
  const std::string member = job.operands[0];
  ArchiveReader reader;
  if (!reader.Open(job.archiveHost)) return 1;
  archive_entry* entry = nullptr;
  while (archive_read_next_header(reader.a, &entry) == ARCHIVE_OK) {
    const char* name = archive_entry_pathname(entry);
    if (!name || UpperCase(name) != UpperCase(member) || archive_entry_filetype(entry) != AE_IFREG)
      continue;
    std::string bytes;
    char block[16384];
    for (;;) {
      la_ssize_t n = archive_read_data(reader.a, block, sizeof block);
      if (n < 0) return 1;  // encrypted or damaged: nothing is left behind
      if (n == 0) break;
      bytes.append(block, static_cast<std::size_t>(n));
      if (bytes.size() >= kMemberLimit) {
        bytes.resize(kMemberLimit);
        break;
      }
    }
    return StoreMember(workHost, member, bytes) ? 0 : 1;
  }
  return 1;
}

// Runs the host arj with an argument vector, its output captured, its file
// size limited so an extraction cannot grow past the member limit.
int RunArj(const std::vector<std::string>& args, const std::string& dir, std::string& output) {
  int pipefd[2];
  if (pipe(pipefd) != 0) return -1;
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    close(pipefd[0]);
    int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, 0);
    dup2(pipefd[1], 1);
    dup2(pipefd[1], 2);
    if (chdir(dir.c_str()) != 0) _exit(127);
    rlimit limit{kMemberLimit + 1, kMemberLimit + 1};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp("arj", argv.data());
    _exit(127);
  }
  close(pipefd[1]);
  char buf[4096];
  ssize_t n;
  while ((n = read(pipefd[0], buf, sizeof buf)) > 0)
    output.append(buf, static_cast<std::size_t>(n));
  close(pipefd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int ListWithArj(const ArchiverJob& job, const std::string& workHost) {
  std::string output;
  int status = RunArj({"arj", "v", "-y", job.archiveHost}, workHost, output);
  std::vector<std::string> names;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    // Member lines read "001) PATH/NAME".
    std::size_t paren = line.find(") ");
    if (paren != 3 || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
    std::string name = line.substr(paren + 2);
    while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.pop_back();
    if (MatchesAny(job.operands, name)) names.push_back(name);
  }
  if (status != 0) names.clear();
  WriteListing(job.listingHost, names);
  return status == 0 ? 0 : 1;
}

int ExtractWithArj(const ArchiverJob& job, const std::string& workHost) {
  if (job.operands.empty()) return 1;
  const std::string member = job.operands[0];
  // A private directory of its own, so arj can write nothing but there.
  std::string temp = workHost + "/arj.XXXXXX";
  if (!mkdtemp(temp.data())) return 1;
  std::string output;
  int status = RunArj({"arj", "e", "-y", job.archiveHost, member}, temp, output);
  int result = 1;
  std::string extracted = temp + "/" + member;
  struct stat st;
  if (status == 0 && lstat(extracted.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    std::ifstream in(extracted, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() > kMemberLimit) bytes.resize(kMemberLimit);
    result = StoreMember(workHost, member, bytes) ? 0 : 1;
  }
  std::error_code ec;
  std::filesystem::remove_all(temp, ec);
  return result;
}

}  // namespace

int RunArchiver(DosSystem& dos, const std::vector<std::string>& words,
                const std::string& listingHost, const std::string& workHost) {
  ArchiverJob job = ParseJob(dos, words, listingHost);
  if (job.kind == ArchiverJob::unknown || job.archiveHost.empty()) return 1;
  if (job.kind == ArchiverJob::list) {
    if (job.program == "ARJ") return ListWithArj(job, workHost);
    return ListWithLibarchive(job);
  }
  if (job.program == "ARJ") return ExtractWithArj(job, workHost);
  return ExtractWithLibarchive(job, workHost);
}

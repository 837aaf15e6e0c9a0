// corvantile export and corvantile find: the catalogue for other programs.
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/job_progress.h"
#include "jobs/export_html.h"
#include "jobs/export_json.h"
#include "jobs/find_files.h"
#include "platform/cp437.h"
#include "store/datafile.h"

namespace {

int EndWith(const FileError& error, EventLog& log) {
  if (!error) return exit_status::kDone;
  log.Error(FileErrorText(error));
  return exit_status::kErrors;
}

// Where an export's text goes: standard output, or a file replaced whole
// when the export is complete (so a reader never meets half an export).
class ExportTarget {
 public:
  explicit ExportTarget(const std::string& target) : toStandardOutput_(target == "-") {
    if (!toStandardOutput_) openError_ = file_.Open(target);
  }
  int openError() const { return openError_; }
  void Write(std::string_view text) {
    if (toStandardOutput_) {
      if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) writeFailed_ = true;
      return;
    }
    file_.buffer().append(text);
    file_.FlushIfFull();
  }
  // errno value or 0.
  int Finish() {
    if (toStandardOutput_) return std::fflush(stdout) != 0 || writeFailed_ ? EIO : 0;
    return file_.Commit();
  }

 private:
  bool toStandardOutput_;
  bool writeFailed_ = false;
  int openError_ = 0;
  ReplacementFile file_;
};

// "  3  DOOM19S.ZIP      2400000  Doom shareware v1.9", in UTF-8.
std::string FoundLine(const CatalogueEntry& entry) {
  char head[48];
  std::snprintf(head, sizeof head, "%5d  ", entry.area);
  std::string line = head;
  std::string name = cp437::ToUtf8(entry.name);
  line += name + std::string(name.size() < 13 ? 13 - entry.name.size() : 1, ' ');
  std::snprintf(head, sizeof head, "%10d  ", entry.size);
  line += head;
  line += cp437::ToUtf8(EntryLine(entry, 1));
  return line;
}

int RunJsonExport(const ExportRequest& request, CommandSession& session, EventLog& log) {
  ExportTarget target(request.target);
  if (int e = target.openError()) {
    log.Error("can't write " + request.target + ": " + std::strerror(e));
    return exit_status::kErrors;
  }
  JsonExportPolicy policy;
  policy.oneRecordPerLine = request.jsonLines;
  policy.bbsName = session.cfg.item[2];
  BarProgress progress(log.bar());
  JsonExportOutcome outcome = ExportJson(
      session.db, session.dos, policy, [&](std::string_view text) { target.Write(text); },
      progress);
  if (outcome.error) return EndWith(outcome.error, log);
  if (int e = target.Finish()) {
    log.Error("can't write " + request.target + ": " + std::strerror(e));
    return exit_status::kErrors;
  }
  log.Summary("export: " + std::to_string(outcome.records) + " records written");
  return exit_status::kDone;
}

int RunHtmlExport(const ExportRequest& request, CommandSession& session, EventLog& log) {
  HtmlExportPolicy policy;
  policy.bbsName = session.cfg.item[2];
  policy.now = Now(session.dos.fixedClock);
  policy.newDays = request.newDays;
  policy.linkPrefix = request.linkPrefix;
  policy.areaLinkPrefix = request.areaLinkPrefix;
  BarProgress progress(log.bar());
  HtmlExportOutcome outcome = ExportHtml(session.db, session.dos, request.target, policy, progress);
  if (outcome.error) return EndWith(outcome.error, log);
  if (outcome.systemError) {
    log.Error("can't write " + outcome.failedPath + ": " + std::strerror(outcome.systemError) +
              "; the site is as it was");
    return exit_status::kErrors;
  }
  log.Summary("export: " + std::to_string(outcome.files) + " files, " +
              std::to_string(outcome.newFiles) + " new, " +
              std::to_string(outcome.areaPagesWritten) + " area pages written, " +
              std::to_string(outcome.areaPagesKept) + " unchanged, in " + request.target);
  return exit_status::kDone;
}

}  // namespace

int RunExportCommand(const ExportRequest& request, CommandSession& session, EventLog& log) {
  if (request.target == "-") log.SendEventsToErrorStream();
  if (FileError e = OpenDatabase(session)) return EndWith(e, log);
  if (request.format == ExportFormat::json) return RunJsonExport(request, session, log);
  return RunHtmlExport(request, session, log);
}

int RunFindCommand(const FindRequest& request, CommandSession& session, EventLog& log) {
  log.SendEventsToErrorStream();
  if (FileError e = OpenDatabase(session)) return EndWith(e, log);
  if (request.area > session.db.areaCount) {
    log.UsageError("find", "there is no area " + std::to_string(request.area));
    return exit_status::kUsage;
  }
  FindQuery query;
  for (const std::string& word : request.words) query.words.push_back(cp437::FromUtf8(word));
  query.area = request.area;
  BarProgress progress(log.bar());
  FindOutcome outcome = FindFiles(
      session.db, session.dos, query,
      [&](const CatalogueEntry& entry) {
        std::string line = request.json ? CatalogueEntryJson(entry) : FoundLine(entry);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
      },
      progress);
  if (outcome.error) return EndWith(outcome.error, log);
  std::fflush(stdout);
  return outcome.matches > 0 ? exit_status::kDone : exit_status::kErrors;
}

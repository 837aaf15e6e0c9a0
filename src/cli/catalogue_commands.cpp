// corvantile export and corvantile find: the catalogue for other programs.
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/bar_progress.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "jobs/catalogue/export_html.h"
#include "jobs/catalogue/export_json.h"
#include "jobs/catalogue/find_files.h"
#include "platform/cp437.h"
#include "store/data_file.h"

namespace {

// Turns a file error into a logged message and an exit status; an empty error counts as success
// and logs nothing.
int EndWith(const FileError& error, EventLog& log) {
  if (!error) return exit_status::kDone;
  log.Error(FileErrorText(error));
  return exit_status::kErrors;
}

// Where an export's text goes: standard output, or a file replaced whole
// when the export is complete (so a reader never meets half an export).
class ExportTarget {
 public:
  // The file is opened here, but a constructor can't return the errno value, so callers must check
  // openError before they write.
  explicit ExportTarget(const std::string& target) : toStandardOutput_(target == "-") {
    if (!toStandardOutput_) openError_ = file_.Open(target);
  }
  int openError() const { return openError_; }
  void Write(std::string_view text) {
    if (toStandardOutput_) {
      // A short write is remembered rather than reported at once, because Write returns nothing;
      // Finish turns it into an error.
      if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) writeFailed_ = true;
      return;
    }
    file_.buffer().append(text);
    file_.FlushIfFull();
  }
  // errno value or 0.
  int Finish() {
    // Buffered output can still fail at the flush, so both the flush and the earlier writes count.
    // The original errno value isn't kept, and EIO stands for either failure.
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
  // Holds one number column at a time and is used twice. The widest int takes 11 characters, so
  // either format fits with room to spare.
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
  // Checked before the export starts, so an unwritable path costs no pass over the catalogue.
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
  // Must come before Finish: committing after a failed export would replace the old file with a
  // partial one.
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
  // Two kinds of failure arrive separately: a FileError, which EndWith words, and an errno value
  // that comes with the path it concerns.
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
  // The export itself goes to standard output here, so events must move away before OpenDatabase
  // or anything later can log; a message in between would spoil the JSON.
  if (request.target == "-") log.SendEventsToErrorStream();
  if (FileError e = OpenDatabase(session)) return EndWith(e, log);
  if (request.format == ExportFormat::json) return RunJsonExport(request, session, log);
  return RunHtmlExport(request, session, log);
}

int RunFindCommand(const FindRequest& request, CommandSession& session, EventLog& log) {
  // Matches go to standard output in both formats, so the log is moved aside whatever the options
  // are.
  log.SendEventsToErrorStream();
  if (FileError e = OpenDatabase(session)) return EndWith(e, log);
  // The parser can check just the general range of area numbers; how many areas exist is known
  // once the database is open. Area 0, the default, passes and means every area.
  if (request.area > session.db.areaCount) {
    log.UsageError("find", "there is no area " + std::to_string(request.area));
    return exit_status::kUsage;
  }
  FindQuery query;
  // The words were typed in UTF-8 and are converted to code page 437, the encoding that FoundLine
  // converts names and descriptions from.
  for (const std::string& word : request.words) query.words.push_back(cp437::FromUtf8(word));
  query.area = request.area;
  BarProgress progress(log.bar());
  FindOutcome outcome = FindFiles(
      session.db, session.dos, query,
      [&](const CatalogueEntry& entry) {
        std::string line = request.json ? CatalogueEntryJson(entry) : FoundLine(entry);
        line += '\n';
        // Written as soon as it is found, so an error later in the search leaves the earlier
        // matches already printed.
        std::fwrite(line.data(), 1, line.size(), stdout);
      },
      progress);
  if (outcome.error) return EndWith(outcome.error, log);
  std::fflush(stdout);
  // Finding nothing is not logged as an error but shares its exit status, which lets a script test
  // for a match. The usage text of find promises this.
  return outcome.matches > 0 ? exit_status::kDone : exit_status::kErrors;
}

namespace {

// --link-prefix URL, or N=URL for one area.
std::string ParseLinkPrefix(ExportRequest& request, const std::string& value) {
  std::size_t equals = value.find('=');
  if (equals != std::string::npos && equals > 0) {
    int area = 0;
    if (option::AreaNumber("--link-prefix", value.substr(0, equals), area).empty()) {
      // Giving the same area again replaces its earlier prefix.
      request.areaLinkPrefix[area] = value.substr(equals + 1);
      return "";
    }
  }
  if (value.empty()) return "'--link-prefix' needs a URL";
  request.linkPrefix = value;
  return "";
}

constexpr OptionRule kExportOptions[] = {
    {"--jsonl", false,
     [](Invocation& v, const std::string&) {
       return option::SetFlag(v.exportCatalogue.jsonLines);
     }},
    {"--new-days", true,
     [](Invocation& v, const std::string& value) {
       std::optional<int> n = option::WholeNumber(value, 0, 36500);
       // The bounds in this message are written out by hand and must follow the ones passed to
       // WholeNumber.
       if (!n) return "'--new-days' needs a number of days (0 to 36500), not '" + value + "'";
       v.exportCatalogue.newDays = *n;
       return std::string();
     }},
    {"--link-prefix", true,
     [](Invocation& v, const std::string& value) {
       return ParseLinkPrefix(v.exportCatalogue, value);
     }},
};

// export json [FILE|-] or export html DIR.
std::string ExportTarget(ExportRequest& request, const std::vector<std::string>& words) {
  if (words.empty()) return "export needs a format: json or html";
  if (words[0] == "json") {
    request.format = ExportFormat::json;
  } else if (words[0] == "html") {
    request.format = ExportFormat::html;
  } else {
    return "export writes json or html, not '" + words[0] + "'";
  }
  if (words.size() > 2) return "export takes one target, and '" + words[2] + "' is one too many";
  if (words.size() == 2) {
    // May be "-", which for json means standard output, the same as giving no target.
    request.target = words[1];
  } else if (request.format == ExportFormat::html) {
    return "export html needs a directory";
  }
  return "";
}

std::string TakeExportOperands(Invocation& v, const std::vector<std::string>& words) {
  ExportRequest& request = v.exportCatalogue;
  // Options were applied during the walk, before the format was known, so their fit with the
  // format can be judged only here, once ExportTarget has set it.
  if (std::string error = ExportTarget(request, words); !error.empty()) return error;
  if (request.jsonLines && request.format != ExportFormat::json)
    return "'--jsonl' is for export json";
  // Either form of the option counts: a prefix for all areas or one for a single area.
  const bool htmlOptions = !request.linkPrefix.empty() || !request.areaLinkPrefix.empty();
  if (htmlOptions && request.format != ExportFormat::html)
    return "'--link-prefix' is for export html";
  return "";
}

constexpr OptionRule kFindOptions[] = {
    {"--area", true,
     [](Invocation& v, const std::string& value) {
       // AreaNumber starts at 1, so '--area 0' is refused; leaving the option out is the way to
       // search every area.
       return option::AreaNumber("--area", value, v.find.area);
     }},
    {"--json", false,
     [](Invocation& v, const std::string&) { return option::SetFlag(v.find.json); }},
};

std::string TakeFindWords(Invocation& v, const std::vector<std::string>& words) {
  // A quoted phrase arrives as one word with its spaces, so 'find "doom shareware"' looks for the
  // phrase and 'find doom shareware' for two words.
  v.find.words = words;
  return words.empty() ? "find needs a text to look for" : "";
}

}  // namespace

// A const object at namespace scope is local to its file by default; extern makes it visible to
// others. The usage text repeats the default of 14 days from ExportRequest, so the two must change
// together.
extern const CommandEntry kExportCommand = {
    .name = "export",
    .kind = CommandKind::exportCatalogue,
    .summary = "write the catalogue for other programs: export json|html",
    .usage =
        "Usage: corvantile export json [FILE|-] [--jsonl]\n"
        "       corvantile export html DIR [--new-days N] [--link-prefix [N=]URL]\n"
        "\n"
        "Writes every file of every area, in index order, as JSON in UTF-8: one document\n"
        "{\"schema\": 1, \"bbs\": ..., \"files\": [...]}, or with --jsonl one record a line.\n"
        "FILE is replaced whole when the export is complete; without FILE or with \"-\"\n"
        "the export goes to standard output. doc/export-json.md describes the fields.\n"
        "\n"
        "export html writes a static web catalogue into DIR: index.html with the totals\n"
        "and a chart, one page per area (area-N-P.html, 500 files a page), new.html and\n"
        "feed.atom with the files of the last days, search.html over search.json, and\n"
        "style.css. The new site replaces the old one whole; an area page that did not\n"
        "change keeps its old file.\n"
        "\n"
        "  --jsonl                one JSON record a line (JSON Lines)\n"
        "  --new-days N           the files of the last N days are new (default 14)\n"
        "  --link-prefix URL      link each on-line file as URL followed by its name\n"
        "  --link-prefix N=URL    the same for area N only (given again for more areas)\n",
    .options = kExportOptions,
    .operands = TakeExportOperands,
    .run = [](const Invocation& v, CommandSession& session,
              EventLog& log) { return RunExportCommand(v.exportCatalogue, session, log); },
};

// The run function passes on just the find request; the options common to all commands stay in the
// Invocation and don't reach RunFindCommand.
extern const CommandEntry kFindCommand = {
    .name = "find",
    .kind = CommandKind::find,
    .summary = "print the files whose name or description holds every word given",
    .usage =
        "Usage: corvantile find WORD... [--area N] [--json]\n"
        "\n"
        "Prints the files whose name or description holds every WORD (letters compared\n"
        "without regard to case), one line each: area, name, size and the first line of\n"
        "the description. Exit status 0 when a file was found, 1 when none was.\n"
        "\n"
        "  --area N  look in area N only\n"
        "  --json    one JSON record a line, as 'export json --jsonl' writes them\n",
    .options = kFindOptions,
    .operands = TakeFindWords,
    .run = [](const Invocation& v, CommandSession& session,
              EventLog& log) { return RunFindCommand(v.find, session, log); },
};

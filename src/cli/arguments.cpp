#include "cli/arguments.h"

#include <array>
#include <span>
#include <string_view>

namespace {

constexpr int kMaxWaitSeconds = 86400;
constexpr int kMaxAreaNumber = 32767;

struct CommandEntry {
  CommandKind kind;
  const char* name;
};

// The commands that are typed as words (--version is only an option).
constexpr std::array<CommandEntry, 12> kCommands = {{
    {CommandKind::help, "help"},
    {CommandKind::lists, "lists"},
    {CommandKind::import, "import"},
    {CommandKind::add, "add"},
    {CommandKind::copy, "copy"},
    {CommandKind::move, "move"},
    {CommandKind::sort, "sort"},
    {CommandKind::reindex, "reindex"},
    {CommandKind::check, "check"},
    {CommandKind::exportCatalogue, "export"},
    {CommandKind::find, "find"},
    {CommandKind::nightly, "nightly"},
}};

// A whole decimal number from first to last; nullopt for anything else.
std::optional<int> WholeNumber(std::string_view text, int first, int last) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < first || value > last) return std::nullopt;
  return value;
}

// Applies an option's value to the invocation; "" when it is accepted,
// otherwise the reason why not.
using Apply = std::string (*)(Invocation&, const std::string& value);

struct OptionRule {
  const char* name;
  bool takesValue;
  Apply apply;
};

std::string SetFlag(bool& flag) {
  flag = true;
  return "";
}

std::string ParseDuplicates(DuplicateAction& action, const std::string& value) {
  if (value == "add") {
    action = DuplicateAction::add;
  } else if (value == "skip") {
    action = DuplicateAction::skip;
  } else {
    return "'--duplicates' is add or skip, not '" + value + "'";
  }
  return "";
}

// One source only; the two "only" options exclude each other.
std::string SetSources(ImportRequest& import, ImportSources only) {
  if (import.sources != ImportSources::both && import.sources != only)
    return "'--listings-only' and '--directories-only' exclude each other";
  import.sources = only;
  return "";
}

std::string AddArea(Invocation& v, const std::string& value) {
  // A list of numbers separated by commas counts as one --area per number.
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = value.find(',', start);
    std::string one = value.substr(start, comma == std::string::npos ? comma : comma - start);
    std::optional<int> n = WholeNumber(one, 1, kMaxAreaNumber);
    if (!n) return "'--area' needs an area number (1 to 32767), not '" + one + "'";
    v.import.areas.push_back(*n);
    if (comma == std::string::npos) return "";
    start = comma + 1;
  }
}

// --min-age counts for whichever of add, import, copy and move is parsed.
std::string SetMinAge(Invocation& v, const std::string& value) {
  std::optional<int> seconds = WholeNumber(value, 0, kMaxWaitSeconds);
  if (!seconds)
    return "'--min-age' needs a whole number of seconds (0 to 86400), not '" + value + "'";
  v.import.minAgeSeconds = v.add.minAgeSeconds = v.transfer.minAgeSeconds = *seconds;
  return "";
}

// --dry-run counts for whichever of nightly, import, add, copy, move and
// lists is parsed (nightly runs its steps with the others' requests).
std::string SetDryRun(Invocation& v, const std::string&) {
  v.import.dryRun = v.add.dryRun = v.transfer.dryRun = v.lists.dryRun = true;
  return "";
}

std::string ParseOffline(TransferRequest& t, const std::string& value) {
  if (value == "keep") {
    t.offline = OfflineAction::keep;
  } else if (value == "delete") {
    t.offline = OfflineAction::remove;
  } else if (value.starts_with("move=") && value.size() > 5) {
    t.offline = OfflineAction::move;
    t.offlineDirectory = value.substr(5);
  } else {
    return "'--offline' is keep, delete or move=DIR, not '" + value + "'";
  }
  return "";
}

constexpr OptionRule kCommonOptions[] = {
    {"-C", true,
     [](Invocation& v, const std::string& value) {
       v.startDirectory = value;
       return value.empty() ? std::string("'-C' needs a directory") : std::string();
     }},
    {"--log", true,
     [](Invocation& v, const std::string& value) {
       v.logFile = value;
       return value.empty() ? std::string("'--log' needs a file") : std::string();
     }},
    {"--quiet", false, [](Invocation& v, const std::string&) { return SetFlag(v.quiet); }},
    {"-q", false, [](Invocation& v, const std::string&) { return SetFlag(v.quiet); }},
    {"--wait", true,
     [](Invocation& v, const std::string& value) {
       v.waitSeconds = WholeNumber(value, 0, kMaxWaitSeconds);
       return v.waitSeconds
                  ? std::string()
                  : "'--wait' needs a whole number of seconds (0 to 86400), not '" + value + "'";
     }},
};

constexpr OptionRule kListsOptions[] = {
    {"--all", false, [](Invocation& v, const std::string&) { return SetFlag(v.lists.all); }},
    {"--online", false, [](Invocation& v, const std::string&) { return SetFlag(v.lists.onLine); }},
    {"--offline", false,
     [](Invocation& v, const std::string&) { return SetFlag(v.lists.offLine); }},
    {"--files-bbs", false,
     [](Invocation& v, const std::string&) { return SetFlag(v.lists.filesBbs); }},
    {"--cdrom", false, [](Invocation& v, const std::string&) { return SetFlag(v.lists.cdRom); }},
    {"--no-create", false,
     [](Invocation& v, const std::string&) {
       v.lists.createDirectories = false;
       return std::string();
     }},
    {"--dry-run", false, SetDryRun},
    {"--new-since", true,
     [](Invocation& v, const std::string& value) {
       v.lists.newSince = ParseNewSince(value);
       return v.lists.newSince ? std::string()
                               : "'--new-since' needs a date (YYYY-MM-DD), a number of days or "
                                 "last-run, not '" +
                                     value + "'";
     }},
};

constexpr OptionRule kImportOptions[] = {
    {"--area", true, AddArea},
    {"--listings-only", false,
     [](Invocation& v, const std::string&) {
       return SetSources(v.import, ImportSources::listingsOnly);
     }},
    {"--directories-only", false,
     [](Invocation& v, const std::string&) {
       return SetSources(v.import, ImportSources::directoriesOnly);
     }},
    {"--duplicates", true,
     [](Invocation& v, const std::string& value) {
       return ParseDuplicates(v.import.duplicates, value);
     }},
    {"--min-age", true, SetMinAge},
    {"--dry-run", false, SetDryRun},
};

constexpr OptionRule kAddOptions[] = {
    {"--area", true,
     [](Invocation& v, const std::string& value) {
       std::optional<int> n = WholeNumber(value, 1, kMaxAreaNumber);
       if (!n) return "'--area' needs an area number (1 to 32767), not '" + value + "'";
       v.add.area = *n;
       return std::string();
     }},
    {"--duplicates", true,
     [](Invocation& v, const std::string& value) {
       return ParseDuplicates(v.add.duplicates, value);
     }},
    {"--min-age", true, SetMinAge},
    {"--dry-run", false, SetDryRun},
};

constexpr OptionRule kTransferOptions[] = {
    {"--stamp", false, [](Invocation& v, const std::string&) { return SetFlag(v.transfer.stamp); }},
    {"--overwrite", false,
     [](Invocation& v, const std::string&) { return SetFlag(v.transfer.overwrite); }},
    {"--offline", true,
     [](Invocation& v, const std::string& value) { return ParseOffline(v.transfer, value); }},
    {"--min-age", true, SetMinAge},
    {"--dry-run", false, SetDryRun},
};

// --link-prefix URL, or N=URL for one area.
std::string ParseLinkPrefix(ExportRequest& request, const std::string& value) {
  std::size_t equals = value.find('=');
  if (equals != std::string::npos && equals > 0) {
    if (std::optional<int> n = WholeNumber(value.substr(0, equals), 1, kMaxAreaNumber)) {
      request.areaLinkPrefix[*n] = value.substr(equals + 1);
      return "";
    }
  }
  if (value.empty()) return "'--link-prefix' needs a URL";
  request.linkPrefix = value;
  return "";
}

constexpr OptionRule kExportOptions[] = {
    {"--jsonl", false,
     [](Invocation& v, const std::string&) { return SetFlag(v.exportCatalogue.jsonLines); }},
    {"--new-days", true,
     [](Invocation& v, const std::string& value) {
       std::optional<int> n = WholeNumber(value, 0, 36500);
       if (!n) return "'--new-days' needs a number of days (0 to 36500), not '" + value + "'";
       v.exportCatalogue.newDays = *n;
       return std::string();
     }},
    {"--link-prefix", true,
     [](Invocation& v, const std::string& value) {
       return ParseLinkPrefix(v.exportCatalogue, value);
     }},
};

constexpr OptionRule kFindOptions[] = {
    {"--area", true,
     [](Invocation& v, const std::string& value) {
       std::optional<int> n = WholeNumber(value, 1, kMaxAreaNumber);
       if (!n) return "'--area' needs an area number (1 to 32767), not '" + value + "'";
       v.find.area = *n;
       return std::string();
     }},
    {"--json", false, [](Invocation& v, const std::string&) { return SetFlag(v.find.json); }},
};

constexpr OptionRule kCheckOptions[] = {
    {"--repair", false, [](Invocation& v, const std::string&) { return SetFlag(v.check.repair); }},
};

constexpr OptionRule kSortOptions[] = {
    {"--compact", false, [](Invocation& v, const std::string&) { return SetFlag(v.sort.compact); }},
};

constexpr OptionRule kNightlyOptions[] = {
    {"--uploads", true,
     [](Invocation& v, const std::string& value) {
       v.nightly.uploads.push_back(value);
       return value.empty() ? std::string("'--uploads' needs a directory") : std::string();
     }},
    {"--copy", false, [](Invocation& v, const std::string&) { return SetFlag(v.nightly.copy); }},
    {"--min-age", true, SetMinAge},
    {"--dry-run", false, SetDryRun},
};

std::span<const OptionRule> OptionsOf(CommandKind command) {
  switch (command) {
    case CommandKind::lists:
      return kListsOptions;
    case CommandKind::import:
      return kImportOptions;
    case CommandKind::add:
      return kAddOptions;
    case CommandKind::copy:
    case CommandKind::move:
      return kTransferOptions;
    case CommandKind::check:
      return kCheckOptions;
    case CommandKind::exportCatalogue:
      return kExportOptions;
    case CommandKind::find:
      return kFindOptions;
    case CommandKind::sort:
      return kSortOptions;
    case CommandKind::nightly:
      return kNightlyOptions;
    default:
      return {};
  }
}

const OptionRule* FindRule(std::span<const OptionRule> rules, std::string_view name) {
  for (const OptionRule& rule : rules)
    if (name == rule.name) return &rule;
  return nullptr;
}

// Walks the words once; the first word that is not an option names the command.
class Parser {
 public:
  explicit Parser(const std::vector<std::string>& words) : words_(words) {}

  ParsedArguments Run() {
    for (next_ = 0; next_ < words_.size() && error_.empty();) Take(words_[next_++]);
    if (error_.empty()) Finish();
    if (!error_.empty() && command_ && command_ != CommandKind::help)
      invocation_.helpTopic = CommandName(*command_);
    return {invocation_, error_};
  }

 private:
  void Take(const std::string& word) {
    if (endOfOptions_ || word == "-" || !word.starts_with("-")) return TakeWord(word);
    if (word == "--") {
      endOfOptions_ = true;
    } else if (word == "--help" || word == "-h") {
      wantsHelp_ = true;
    } else if (word == "--version" || word == "-V") {
      wantsVersion_ = true;
    } else {
      TakeOption(word);
    }
  }

  void TakeWord(const std::string& word) {
    if (!command_) {
      command_ = CommandOfName(word);
      if (!command_) error_ = "unknown command '" + word + "'";
      return;
    }
    positionals_.push_back(word);
  }

  void TakeOption(const std::string& word) {
    std::size_t equals = word.find('=');
    std::string name = word.substr(0, equals);
    const OptionRule* rule = FindRule(kCommonOptions, name);
    if (!rule && command_) rule = FindRule(OptionsOf(*command_), name);
    if (!rule) {
      error_ = "unknown option '" + name + "'";
      if (command_) error_ += std::string(" for ") + CommandName(*command_);
      return;
    }
    std::string value;
    if (equals != std::string::npos) {
      if (!rule->takesValue) {
        error_ = "option '" + name + "' takes no value";
        return;
      }
      value = word.substr(equals + 1);
    } else if (rule->takesValue) {
      if (next_ >= words_.size()) {
        error_ = "option '" + name + "' needs a value";
        return;
      }
      value = words_[next_++];
    }
    error_ = rule->apply(invocation_, value);
  }

  // The command's own positional words and what every command requires.
  void Finish() {
    if (wantsVersion_) {
      invocation_.command = CommandKind::version;
      return;
    }
    if (wantsHelp_ || command_ == CommandKind::help) return FinishHelp();
    if (!command_) {
      error_ = "no command given";
      return;
    }
    invocation_.command = *command_;
    switch (*command_) {
      case CommandKind::add:
        if (TakeDirectory(invocation_.add.directory) && invocation_.add.area == 0)
          error_ = "add needs '--area N'";
        return;
      case CommandKind::copy:
      case CommandKind::move:
        TakeDirectory(invocation_.transfer.directory);
        return;
      case CommandKind::exportCatalogue:
        return TakeExport(invocation_.exportCatalogue);
      case CommandKind::find:
        invocation_.find.words = positionals_;
        if (positionals_.empty()) error_ = "find needs a text to look for";
        return;
      default:
        NoPositionals();
    }
  }

  // export json [FILE|-] or export html DIR.
  void TakeExport(ExportRequest& request) {
    if (positionals_.empty()) {
      error_ = "export needs a format: json or html";
      return;
    }
    if (positionals_[0] == "json") {
      request.format = ExportFormat::json;
    } else if (positionals_[0] == "html") {
      request.format = ExportFormat::html;
    } else {
      error_ = "export writes json or html, not '" + positionals_[0] + "'";
      return;
    }
    if (positionals_.size() > 2) {
      error_ = "export takes one target, and '" + positionals_[2] + "' is one too many";
    } else if (positionals_.size() == 2) {
      request.target = positionals_[1];
    } else if (request.format == ExportFormat::html) {
      error_ = "export html needs a directory";
    }
    if (error_.empty() && request.jsonLines && request.format != ExportFormat::json)
      error_ = "'--jsonl' is for export json";
    const bool htmlOptions = !request.linkPrefix.empty() || !request.areaLinkPrefix.empty();
    if (error_.empty() && htmlOptions && request.format != ExportFormat::html)
      error_ = "'--link-prefix' is for export html";
  }

  void FinishHelp() {
    invocation_.command = CommandKind::help;
    std::vector<std::string> topics = positionals_;
    if (command_ && command_ != CommandKind::help)
      topics.insert(topics.begin(), CommandName(*command_));
    if (topics.size() > 1) {
      error_ = "help takes one command, not '" + topics[1] + "' as well";
    } else if (!topics.empty() && !CommandOfName(topics[0])) {
      error_ = "no command '" + topics[0] + "' to help with";
    } else if (!topics.empty()) {
      invocation_.helpTopic = topics[0];
    }
  }

  bool TakeDirectory(std::string& directory) {
    const char* name = CommandName(*command_);
    if (positionals_.empty()) {
      error_ = std::string(name) + " needs a directory";
    } else if (positionals_.size() > 1) {
      error_ =
          std::string(name) + " takes one directory, and '" + positionals_[1] + "' is one too many";
    } else {
      directory = positionals_[0];
    }
    return error_.empty();
  }

  void NoPositionals() {
    if (!positionals_.empty())
      error_ = std::string(CommandName(*command_)) + " takes no argument '" + positionals_[0] + "'";
  }

  const std::vector<std::string>& words_;
  std::size_t next_ = 0;
  Invocation invocation_;
  std::string error_;
  std::optional<CommandKind> command_;
  std::vector<std::string> positionals_;
  bool endOfOptions_ = false;
  bool wantsHelp_ = false;
  bool wantsVersion_ = false;
};

}  // namespace

ParsedArguments ParseArguments(const std::vector<std::string>& words) {
  return Parser(words).Run();
}

bool IsDryRun(const Invocation& invocation) {
  return invocation.lists.dryRun;  // SetDryRun sets every request's flag
}

const char* CommandName(CommandKind command) {
  for (const CommandEntry& entry : kCommands)
    if (entry.kind == command) return entry.name;
  return "";
}

std::optional<CommandKind> CommandOfName(const std::string& name) {
  for (const CommandEntry& entry : kCommands)
    if (name == entry.name) return entry.kind;
  return std::nullopt;
}

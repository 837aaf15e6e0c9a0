/*
 * Turns the words of a command line into an Invocation or a one-line error. ParseArguments hands
 * them to a Parser, whose walk sorts them into a command, its positional words and options; an
 * option's rule writes straight into the Invocation. Whatever depends on the whole line waits
 * until the walk is over. Rules and option helpers report by returning text, where an empty string
 * means success, and the first text that isn't empty ends the parse.
 */
#include "cli/arguments.h"

#include <span>
#include <string_view>

#include "cli/command_entry.h"

namespace {

// Also the ceiling for --min-age. The messages in kCommonOptions and SetMinAge spell out 86400
// themselves, so a new limit has to be written there too.
constexpr int kMaxWaitSeconds = 86400;
constexpr int kMaxAreaNumber = 32767;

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
    {"--quiet", false, [](Invocation& v, const std::string&) { return option::SetFlag(v.quiet); }},
    {"-q", false, [](Invocation& v, const std::string&) { return option::SetFlag(v.quiet); }},
    {"--wait", true,
     [](Invocation& v, const std::string& value) {
       v.waitSeconds = option::WholeNumber(value, 0, kMaxWaitSeconds);
       // Tests whether a number is present, not whether it is zero: '--wait 0' stores 0 and
       // passes, while '--wait 5s' stores nullopt and gives the message.
       return v.waitSeconds
                  ? std::string()
                  : "'--wait' needs a whole number of seconds (0 to 86400), not '" + value + "'";
     }},
};

// Null means no rule has that name. The pointer leads into the table passed in, which must outlive
// its use.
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
    // next_ moves on before Take runs, so TakeOption finds it at the word after the option and can
    // consume that word as a value.
    for (next_ = 0; next_ < words_.size() && error_.empty();) Take(words_[next_++]);
    if (error_.empty()) Finish();
    if (!error_.empty() && command_ && command_ != CommandKind::help)
      invocation_.helpTopic = CommandName(*command_);
    return {invocation_, error_};
  }

 private:
  void Take(const std::string& word) {
    // A lone "-" counts as a word, which lets 'export json -' name standard output. After "--"
    // even '-x' is a word, and the first such word can still name the command.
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
    // A command's own options are known once its name has been read, so 'export --jsonl json'
    // works while '--jsonl export json' is an unknown option. A common option wins over a
    // command's option of the same name.
    if (!rule && command_) rule = FindRule(EntryOf(*command_)->options, name);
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
      // The split is at the first '=', so '--link-prefix=5=URL' gives the name '--link-prefix' and
      // the value '5=URL'.
      value = word.substr(equals + 1);
    } else if (rule->takesValue) {
      if (next_ >= words_.size()) {
        error_ = "option '" + name + "' needs a value";
        return;
      }
      // The next word is the value whatever it looks like: '--log -q' logs to a file named '-q'
      // and leaves quiet unset.
      value = words_[next_++];
    }
    error_ = rule->apply(invocation_, value);
  }

  // The command's own positional words and what every command requires.
  void Finish() {
    // Version outranks help and help outranks the command, so 'find --help' is not refused for its
    // missing text.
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
    const CommandEntry& entry = *EntryOf(*command_);
    // A command without an operands function accepts no positional words; one with it judges their
    // number and meaning itself.
    if (entry.operands) {
      error_ = entry.operands(invocation_, positionals_);
    } else if (!positionals_.empty()) {
      error_ = std::string(entry.name) + " takes no argument '" + positionals_[0] + "'";
    }
  }

  void FinishHelp() {
    invocation_.command = CommandKind::help;
    // 'lists --help' and 'help lists' both end with the single topic 'lists'. A bare '--help' has
    // no topic and leaves helpTopic empty.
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
  const CommandEntry* entry = EntryOf(command);
  return entry ? entry->name : "";
}

std::optional<CommandKind> CommandOfName(const std::string& name) {
  const CommandEntry* entry = EntryNamed(name);
  if (!entry) return std::nullopt;
  return entry->kind;
}

namespace option {

std::optional<int> WholeNumber(const std::string& text, int first, int last) {
  // Nine digits reach at most 999999999, which fits a 32-bit int, so the sum below can't overflow.
  // Leading zeros count toward the nine.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // "120" builds up as 1, 12, 120.
    value = value * 10 + (c - '0');
  }
  if (value < first || value > last) return std::nullopt;
  return value;
}

std::string AreaNumber(const char* option, const std::string& value, int& area) {
  std::optional<int> n = WholeNumber(value, 1, kMaxAreaNumber);
  if (!n)
    return "'" + std::string(option) + "' needs an area number (1 to 32767), not '" + value + "'";
  // Reached after the range check, so a refused value leaves the caller's area as it was.
  area = *n;
  return "";
}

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

std::string SetMinAge(Invocation& v, const std::string& value) {
  std::optional<int> seconds = WholeNumber(value, 0, kMaxWaitSeconds);
  if (!seconds)
    return "'--min-age' needs a whole number of seconds (0 to 86400), not '" + value + "'";
  // One command can draw on several requests (nightly uses import and transfer), so the age goes
  // to all three that hold one.
  v.import.minAgeSeconds = v.add.minAgeSeconds = v.transfer.minAgeSeconds = *seconds;
  return "";
}

std::string SetLongNames(Invocation& v, const std::string& value) {
  LongNameAction action = LongNameAction::skip;
  if (value == "rename") {
    action = LongNameAction::rename;
  } else if (value != "skip") {
    return "'--long-names' is rename or skip, not '" + value + "'";
  }
  // Written for an explicit skip too: import's longNames is optional, and holding a value is what
  // tells a given '--long-names skip' from no option at all.
  v.import.longNames = v.add.longNames = action;
  return "";
}

std::string SetDryRun(Invocation& v, const std::string&) {
  v.import.dryRun = v.add.dryRun = v.transfer.dryRun = v.lists.dryRun = true;
  return "";
}

std::string TakeDirectory(const char* command, const std::vector<std::string>& words,
                          std::string& directory) {
  if (words.empty()) return std::string(command) + " needs a directory";
  if (words.size() > 1)
    return std::string(command) + " takes one directory, and '" + words[1] + "' is one too many";
  directory = words[0];
  return "";
}

}  // namespace option

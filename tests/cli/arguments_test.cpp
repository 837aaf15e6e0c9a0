// The command-line parser: good usage gives the invocation it names, wrong
// usage gives a one-line reason.
#include "cli/arguments.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Splits at whitespace with operator>>, so runs of blanks collapse and no quoting or escaping is
// applied: backslashes in "C:\IN" pass through unchanged. A table line therefore cannot express an
// argument with a blank inside or an empty argument of its own; an empty value is written as "-C="
// instead. The words begin with the first argument, without a program name.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The expectation is a predicate rather than a whole Invocation, so each row tests just the fields
// its line is about. A failing row reports that the predicate was false, not which field differed,
// which is a reason to keep the predicates short.
struct GoodCase {
  const char* line;
  std::function<bool(const Invocation&)> holds;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of GoodCase. Without it a failing row would be shown as the raw bytes of the struct instead of
// its command line.
void PrintTo(const GoodCase& c, std::ostream* out) {
  *out << c.line;
}

class GoodUsage : public ::testing::TestWithParam<GoodCase> {};

// The assertion on ok() ends the test before the predicate runs, so an unexpected refusal is
// reported with the parser's own reason and not as a puzzling field mismatch.
TEST_P(GoodUsage, GivesTheInvocation) {
  ParsedArguments parsed = ParseArguments(Words(GetParam().line));
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  EXPECT_TRUE(GetParam().holds(parsed.invocation));
}

// Compares all six flags for equality, so a flag that is set without having been asked for fails
// as surely as one that is missing. The arguments are positional booleans: all, on-line, off-line,
// FILES.BBS, CD-ROM, create directories. The dry-run and new-since fields are not looked at here;
// rows of their own cover them.
bool IsLists(const Invocation& v, bool all, bool on, bool off, bool bbs, bool cd, bool create) {
  const ListsRequest& l = v.lists;
  return v.command == CommandKind::lists && l.all == all && l.onLine == on && l.offLine == off &&
         l.filesBbs == bbs && l.cdRom == cd && l.createDirectories == create;
}

// Each row becomes a separate test named by its index, as in Table/GoodUsage.GivesTheInvocation/0,
// so a row inserted in the middle renumbers those after it. Rows that give an option are mostly
// paired with one that leaves it out, which pins the default as well.
INSTANTIATE_TEST_SUITE_P(
    Table, GoodUsage,
    ::
        testing::
            Values(
                GoodCase{"lists",
                         [](const Invocation& v) {
                           // Creating directories is the one flag that is on by default, hence the
                           // final true while the other five are false.
                           return IsLists(v, false, false, false, false, false, true) && !v.quiet &&
                                  !v.waitSeconds && v.startDirectory.empty();
                         }},
                GoodCase{"lists --all --online --offline --files-bbs --cdrom --no-create",
                         [](const Invocation& v) {
                           // Every switch at once: five turn their flag on, while --no-create is
                           // negative and turns the sixth off.
                           return IsLists(v, true, true, true, true, true, false);
                         }},
                GoodCase{"lists --files-bbs",
                         [](const Invocation& v) {
                           // One switch alone must leave the other four selections off and the
                           // creation of directories on.
                           return IsLists(v, false, false, false, true, false, true);
                         }},
                // Common options before or after the command, values after "=" too.
                GoodCase{"-C /srv/bbs/CORV --quiet --wait 30 sort",
                         [](const Invocation& v) {
                           // The options stand before the command, so the parser has to know that
                           // -C and --wait consume the next word. Otherwise "/srv/bbs/CORV" or
                           // "30" would be taken for the command instead of "sort".
                           return v.command == CommandKind::sort &&
                                  v.startDirectory == "/srv/bbs/CORV" && v.quiet &&
                                  v.waitSeconds == 30;
                         }},
                GoodCase{"reindex -q --wait=0 -C=/x",
                         [](const Invocation& v) {
                           // The "=" form works for the short option too, and the sign is not part
                           // of the value: "-C=/x" gives "/x". Zero is the lowest wait accepted.
                           return v.command == CommandKind::reindex && v.quiet &&
                                  v.waitSeconds == 0 && v.startDirectory == "/x";
                         }},
                GoodCase{"import",
                         [](const Invocation& v) {
                           // An import without options names no areas, reads both sources and adds
                           // duplicates.
                           return v.command == CommandKind::import && v.import.areas.empty() &&
                                  v.import.sources == ImportSources::both &&
                                  v.import.duplicates == DuplicateAction::add;
                         }},
                GoodCase{"import --area 3 --area=5,7 --listings-only --duplicates skip",
                         [](const Invocation& v) {
                           // A repeated --area adds to the list instead of replacing it, and a
                           // value may itself be a comma list: "3" and then "5,7" give {3, 5, 7},
                           // in the order typed.
                           return v.import.areas == std::vector<int>{3, 5, 7} &&
                                  v.import.sources == ImportSources::listingsOnly &&
                                  v.import.duplicates == DuplicateAction::skip;
                         }},
                GoodCase{"import --directories-only",
                         [](const Invocation& v) {
                           return v.import.sources == ImportSources::directoriesOnly;
                         }},
                GoodCase{"add C:\\UPLOAD --area 3",
                         [](const Invocation& v) {
                           // For add the area is a single number, unlike the list that import
                           // collects.
                           return v.command == CommandKind::add &&
                                  v.add.directory == "C:\\UPLOAD" && v.add.area == 3 &&
                                  v.add.duplicates == DuplicateAction::add;
                         }},
                GoodCase{"add --area 12 --duplicates skip /srv/upload",
                         [](const Invocation& v) {
                           // The directory may follow the options. "12" and "skip" are consumed as
                           // option values, which leaves "/srv/upload" as the only free word.
                           return v.add.directory == "/srv/upload" && v.add.area == 12 &&
                                  v.add.duplicates == DuplicateAction::skip;
                         }},
                GoodCase{"copy C:\\IN",
                         [](const Invocation& v) {
                           const TransferRequest& t = v.transfer;
                           // The defaults of a transfer: no stamping, no overwriting, and off-line
                           // files left alone.
                           return v.command == CommandKind::copy && t.directory == "C:\\IN" &&
                                  !t.stamp && !t.overwrite && t.offLine == OffLineAction::leave;
                         }},
                GoodCase{"move C:\\IN --stamp --overwrite --offline move=D:\\OLD",
                         [](const Invocation& v) {
                           // The value of --offline has an "=" of its own. The word "move=D:\OLD"
                           // is split there, into the action moveAway and the directory "D:\OLD".
                           const TransferRequest& t = v.transfer;
                           return v.command == CommandKind::move && t.stamp && t.overwrite &&
                                  t.offLine == OffLineAction::moveAway &&
                                  t.offLineDirectory == "D:\\OLD";
                         }},
                GoodCase{"move C:\\IN --offline=delete",
                         [](const Invocation& v) {
                           // The word on the command line is "delete", the enumerator is remove.
                           return v.transfer.offLine == OffLineAction::remove;
                         }},
                // "--" ends the options: a directory may start with a dash.
                GoodCase{"copy -- -odd-",
                         [](const Invocation& v) { return v.transfer.directory == "-odd-"; }},
                GoodCase{"check",
                         [](const Invocation& v) {
                           return v.command == CommandKind::check && !v.check.repair;
                         }},
                GoodCase{"check --repair", [](const Invocation& v) { return v.check.repair; }},
                GoodCase{"sort --compact", [](const Invocation& v) { return v.sort.compact; }},
                GoodCase{"sort", [](const Invocation& v) { return !v.sort.compact; }},
                GoodCase{"copy C:\\IN",
                         [](const Invocation& v) {
                           // Without --min-age a file's minimum age is 120 seconds. IsDryRun takes
                           // the whole invocation, so it is checked here next to the transfer's
                           // own field.
                           return v.transfer.minAgeSeconds == 120 && !v.transfer.dryRun &&
                                  !IsDryRun(v);
                         }},
                GoodCase{
                    "add C:\\UP --area 1 --min-age 0 --dry-run",
                    [](const Invocation& v) { return v.add.minAgeSeconds == 0 && v.add.dryRun; }},
                GoodCase{"import --min-age=600",
                         [](const Invocation& v) { return v.import.minAgeSeconds == 600; }},
                GoodCase{"import",
                         [](const Invocation& v) {
                           // With no --long-names, import's field tests false, which differs from
                           // an explicit skip, while add's field already equals skip. The add
                           // request can be read although the command is import, because an
                           // Invocation carries the requests of the other commands with their
                           // defaults.
                           return !v.import.longNames && v.add.longNames == LongNameAction::skip;
                         }},
                GoodCase{"import --long-names rename",
                         [](const Invocation& v) {
                           return v.import.longNames == LongNameAction::rename;
                         }},
                GoodCase{
                    "add C:\\UP --area 1 --long-names=rename",
                    [](const Invocation& v) { return v.add.longNames == LongNameAction::rename; }},
                GoodCase{
                    "nightly --long-names skip",
                    [](const Invocation& v) { return v.import.longNames == LongNameAction::skip; }},
                GoodCase{"lists --dry-run", [](const Invocation& v) { return v.lists.dryRun; }},
                GoodCase{"lists --new-since 2026-12-20",
                         [](const Invocation& v) {
                           // A date counts from its midnight, hence hour 0. The test of n comes
                           // first because the value is optional and must not be dereferenced when
                           // absent.
                           const std::optional<NewSince>& n = v.lists.newSince;
                           return n && n->kind == NewSince::Kind::date && n->date.year == 2026 &&
                                  n->date.month == 12 && n->date.day == 20 && n->date.hour == 0;
                         }},
                GoodCase{"lists --all --new-since=7",
                         [](const Invocation& v) {
                           // A bare number is taken as a count of days, so "7" sets the kind to
                           // days and not to date.
                           return v.lists.all && v.lists.newSince &&
                                  v.lists.newSince->kind == NewSince::Kind::days &&
                                  v.lists.newSince->days == 7;
                         }},
                GoodCase{"lists --new-since last-run",
                         [](const Invocation& v) {
                           return v.lists.newSince &&
                                  v.lists.newSince->kind == NewSince::Kind::lastRun;
                         }},
                GoodCase{"lists", [](const Invocation& v) { return !v.lists.newSince; }},
                GoodCase{
                    "nightly",
                    [](const Invocation& v) {
                      // The nightly run has a request of its own for uploads and copy, but the
                      // minimum age is read from the import request, which keeps its default of
                      // 120.
                      return v.command == CommandKind::nightly && v.nightly.uploads.empty() &&
                             !v.nightly.copy && v.import.minAgeSeconds == 120;
                    }},
                GoodCase{"nightly --uploads C:\\UP --uploads=/srv/up2 --copy --min-age 5 --dry-run",
                         [](const Invocation& v) {
                           // Repeated --uploads build a list in the order given, with the two ways
                           // of writing the value mixed. One --min-age and one --dry-run must
                           // reach both the transfer and the import request; if either were
                           // missed, that step would run with its default.
                           return v.nightly.uploads ==
                                      std::vector<std::string>{"C:\\UP", "/srv/up2"} &&
                                  v.nightly.copy && v.transfer.minAgeSeconds == 5 &&
                                  v.import.minAgeSeconds == 5 && IsDryRun(v) && v.transfer.dryRun &&
                                  v.import.dryRun;
                         }},
                GoodCase{
                    "--help",
                    [](const Invocation&
                           v) { return v.command == CommandKind::help && v.helpTopic.empty(); }},
                GoodCase{
                    "help",
                    [](const Invocation&
                           v) { return v.command == CommandKind::help && v.helpTopic.empty(); }},
                GoodCase{
                    "help move",
                    [](const Invocation&
                           v) { return v.command == CommandKind::help && v.helpTopic == "move"; }},
                // Help wins over what the command would need.
                GoodCase{
                    "add --help",
                    [](const Invocation&
                           v) { return v.command == CommandKind::help && v.helpTopic == "add"; }},
                GoodCase{
                    "-h lists",
                    [](const Invocation&
                           v) { return v.command == CommandKind::help && v.helpTopic == "lists"; }},
                GoodCase{"--version",
                         [](const Invocation& v) { return v.command == CommandKind::version; }},
                GoodCase{"sort --version",
                         [](const Invocation& v) { return v.command == CommandKind::version; }}));

// The reason is the complete expected message, compared character for character, so rewording a
// message in the parser means changing its rows here too.
struct WrongCase {
  const char* line;
  const char* reason;
};

void PrintTo(const WrongCase& c, std::ostream* out) {
  *out << c.line;
}

class WrongUsage : public ::testing::TestWithParam<WrongCase> {};

// The checks after the first need no successful parse, so they are expectations and all of them
// report. The search for a newline is not covered by the comparison above it: a row whose reason
// held a line break would match a parser message with the same break.
TEST_P(WrongUsage, GivesOneLineReason) {
  ParsedArguments parsed = ParseArguments(Words(GetParam().line));
  EXPECT_FALSE(parsed.ok());
  EXPECT_EQ(parsed.error, GetParam().reason);
  EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
}

// Before the command only the common options are known, so "--all lists" is refused without "for
// lists", while "lists --bogus" names the command. A missing value and an empty one give different
// reasons: compare "sort -C" with "sort -C=". After --wait even "-1" is taken as the value and
// then fails the range, whose upper end is tested with 86401, one above the limit. In a comma list
// just the bad piece is quoted: "2,x" complains of 'x'. "2026-02-30" has the form of a date but is
// no calendar day.
INSTANTIATE_TEST_SUITE_P(
    Table, WrongUsage,
    ::testing::Values(
        WrongCase{"lsts", "unknown command 'lsts'"},
        WrongCase{"version", "unknown command 'version'"}, WrongCase{"--quiet", "no command given"},
        WrongCase{"--all lists", "unknown option '--all'"},
        WrongCase{"lists --bogus", "unknown option '--bogus' for lists"},
        WrongCase{"sort --repair", "unknown option '--repair' for sort"},
        WrongCase{"lists --all=yes", "option '--all' takes no value"},
        WrongCase{"lists extra", "lists takes no argument 'extra'"},
        WrongCase{"reindex now", "reindex takes no argument 'now'"},
        WrongCase{"sort -C", "option '-C' needs a value"},
        WrongCase{"sort -C=", "'-C' needs a directory"},
        WrongCase{"sort --wait", "option '--wait' needs a value"},
        WrongCase{"sort --wait soon",
                  "'--wait' needs a whole number of seconds (0 to 86400), not 'soon'"},
        WrongCase{"sort --wait -1",
                  "'--wait' needs a whole number of seconds (0 to 86400), not '-1'"},
        WrongCase{"sort --wait 86401",
                  "'--wait' needs a whole number of seconds (0 to 86400), not '86401'"},
        WrongCase{"add", "add needs a directory"}, WrongCase{"add C:\\UP", "add needs '--area N'"},
        WrongCase{"add C:\\UP --area", "option '--area' needs a value"},
        WrongCase{"add C:\\UP --area 0", "'--area' needs an area number (1 to 32767), not '0'"},
        WrongCase{"add C:\\UP --area three",
                  "'--area' needs an area number (1 to 32767), not 'three'"},
        WrongCase{"add C:\\UP C:\\OTHER --area 1",
                  "add takes one directory, and 'C:\\OTHER' is one too many"},
        WrongCase{"add C:\\UP --area 1 --duplicates ask",
                  "'--duplicates' is add or skip, not 'ask'"},
        WrongCase{"add C:\\UP --area 1 --long-names all",
                  "'--long-names' is rename or skip, not 'all'"},
        WrongCase{"nightly --long-names", "option '--long-names' needs a value"},
        WrongCase{"import --area 2,x", "'--area' needs an area number (1 to 32767), not 'x'"},
        WrongCase{"import --area 40000", "'--area' needs an area number (1 to 32767), not '40000'"},
        WrongCase{"import --listings-only --directories-only",
                  "'--listings-only' and '--directories-only' exclude each other"},
        WrongCase{"import --duplicates", "option '--duplicates' needs a value"},
        WrongCase{"copy", "copy needs a directory"},
        WrongCase{"move C:\\IN --offline", "option '--offline' needs a value"},
        WrongCase{"move C:\\IN --offline move=",
                  "'--offline' is keep, delete or move=DIR, not 'move='"},
        WrongCase{"copy C:\\IN --offline erase",
                  "'--offline' is keep, delete or move=DIR, not 'erase'"},
        WrongCase{"copy C:\\IN --cdrom", "unknown option '--cdrom' for copy"},
        WrongCase{"copy C:\\IN --min-age soon",
                  "'--min-age' needs a whole number of seconds (0 to 86400), not 'soon'"},
        WrongCase{"sort --dry-run", "unknown option '--dry-run' for sort"},
        WrongCase{"lists --new-since 2026-02-30",
                  "'--new-since' needs a date (YYYY-MM-DD), a number of days or last-run, not "
                  "'2026-02-30'"},
        WrongCase{"lists --new-since yesterday",
                  "'--new-since' needs a date (YYYY-MM-DD), a number of days or last-run, not "
                  "'yesterday'"},
        WrongCase{"lists --new-since", "option '--new-since' needs a value"},
        WrongCase{"check --min-age 5", "unknown option '--min-age' for check"},
        WrongCase{"nightly --uploads", "option '--uploads' needs a value"},
        WrongCase{"nightly --uploads=", "'--uploads' needs a directory"},
        WrongCase{"nightly C:\\UP", "nightly takes no argument 'C:\\UP'"},
        WrongCase{"help bogus", "no command 'bogus' to help with"},
        WrongCase{"help add move", "help takes one command, not 'move' as well"}));

// A refused command line still returns an invocation, and its helpTopic holds the command if one
// was recognised: "lists" for a bad option of lists, empty for the unknown "lsts". This is a plain
// suite named WrongUsage, while the rows above run as Table/WrongUsage, so a test filter for one
// does not select the other.
TEST(WrongUsage, NamesTheCommandForItsHelp) {
  EXPECT_EQ(ParseArguments(Words("lists --bogus")).invocation.helpTopic, "lists");
  EXPECT_EQ(ParseArguments(Words("lsts")).invocation.helpTopic, "");
}

// Fails if a kind has no name, if its name is not understood, or if two kinds share one. The list
// is written by hand, so a new command has to be added to it. CommandKind::version is left out
// because it is reached by the option --version; the word "version" is refused as an unknown
// command.
TEST(CommandNames, RoundTrip) {
  for (CommandKind c : {CommandKind::help, CommandKind::lists, CommandKind::import,
                        CommandKind::add, CommandKind::copy, CommandKind::move, CommandKind::sort,
                        CommandKind::reindex, CommandKind::check, CommandKind::nightly})
    EXPECT_EQ(CommandOfName(CommandName(c)), c) << CommandName(c);
}

}  // namespace

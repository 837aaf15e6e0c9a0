// The table of command entries: every command typed as a word is in it
// once, and each entry's help names the command and every option it takes.
#include "cli/command_entry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(CommandEntries, EveryWordCommandOnceWithItsOwnHelp) {
  std::set<CommandKind> kinds;
  std::set<std::string> names;
  for (const CommandEntry* entry : CommandEntries()) {
    const std::string name = entry->name;
    EXPECT_TRUE(kinds.insert(entry->kind).second) << name;
    EXPECT_TRUE(names.insert(name).second) << name;
    EXPECT_EQ(EntryOf(entry->kind), entry) << name;
    EXPECT_EQ(EntryNamed(name), entry) << name;
    const std::string usage = entry->usage;
    EXPECT_TRUE(usage.starts_with("Usage: corvantile " + name)) << usage;
    EXPECT_TRUE(usage.ends_with("\n")) << name;
    for (const OptionRule& rule : entry->options)
      EXPECT_NE(usage.find(std::string(rule.name) + (rule.takesValue ? " " : "")),
                std::string::npos)
          << name << " " << rule.name;
    // help is answered before a session is opened; every other command runs a job.
    EXPECT_EQ(entry->run == nullptr, entry->kind == CommandKind::help) << name;
  }
  EXPECT_EQ(kinds.size(), 13u);
  EXPECT_EQ(EntryOf(CommandKind::version), nullptr);
  EXPECT_EQ(EntryNamed("version"), nullptr);
}

}  // namespace

// The plain file name rule for member names from archive listings.
#include "fsys/plain_name.h"

#include <gtest/gtest.h>

namespace {

TEST(PlainFileNameTest, AcceptsOnlyPlainDosNames) {
  struct Case {
    const char* name;
    bool plain;
  } cases[] = {
      {"README.TXT", true},
      {"FILE_ID.DIZ", true},
      {"readme", true},
      {"A.B", true},
      {"12345678.123", true},
      {"$~!#@_-.DOC", true},
      {"$~!#@_-XY.DOC", false},
      {"X-1.TXT", true},
      {"CONFIG.DOC", true},
      {"COM10.TXT", true},
      {"LPT0.DOC", true},
      // Not plain: empty parts, too long, two dots.
      {"", false},
      {".TXT", false},
      {"README.", false},
      {"VERYLONGNAME.TXT", false},
      {"README.TEXT", false},
      {"READ.ME.TXT", false},
      {"..", false},
      {".", false},
      // Drives, paths, blanks, wildcards, redirections, quotes, options.
      {"C:README", false},
      {"..\\X.TXT", false},
      {"DOCS/A.TXT", false},
      {"A B.TXT", false},
      {"*.TXT", false},
      {"READ?.ME", false},
      {"A>B.TXT", false},
      {"A<B.TXT", false},
      {"A|B.TXT", false},
      {"A\"B.TXT", false},
      {"-Y.TXT", false},
      // The rest of the DOS punctuation is plain: names go to archivers as
      // arguments, never through a shell.
      {"A&B.TXT", true},
      {"%PATH%.TXT", true},
      {"A'B.TXT", true},
      {"A`B.TXT", true},
      {"A^B.TXT", true},
      {"(A).{}~", true},
      {"A\tB.TXT", false},
      {"A\nB", false},
      {"\x81"
       "BER.TXT",
       false},
      // Device names, whatever the extension or case.
      {"NUL", false},
      {"nul.txt", false},
      {"CON.DOC", false},
      {"PRN.TXT", false},
      {"AUX.DIZ", false},
      {"COM1.TXT", false},
      {"LPT9", false},
      {"CLOCK$.DOC", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPlainFileName(c.name), c.plain) << c.name;
}

}  // namespace

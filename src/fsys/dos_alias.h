// DOS names for files that arrive with long ones ("My Game v1.2.zip"): the
// alias a long name maps to, and the aliases of a whole directory's long
// names at once. Only text here; renaming on disk is in fsys/alias_rename.h.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Whether an upper-case DOS name is taken where the alias is to go.
using TakenName = std::function<bool(const std::string& upperName)>;

// The long name's DOS name before any "~N" tail: its characters
// transliterated to ASCII (é E, ü U, ß SS), letters and digits kept in upper
// case, everything else dropped, the part before the extension cut to 8 and
// the extension to 3, a long extension given its usual short form (.jpeg
// JPG, .html HTM, .tar.gz and .tgz TGZ, .tar.bz2 TBZ, .tar.xz TXZ,
// .markdown and .md MD). Bytes that are no UTF-8 are read as Latin-1.
// nullopt when nothing is left of the name before the extension.
std::optional<std::string> PlainDosAlias(std::string_view longName);

// The long name's alias where the names for which taken is true are in use:
// the plain alias when it is free, otherwise the first free one with a tail
// ("MYGAME~1.ZIP", "MYGAME~2.ZIP", ...). A DOS device name (CON, NUL, ...)
// counts as taken. nullopt when nothing is left of the name.
std::optional<std::string> DosAliasOf(std::string_view longName, const TakenName& taken);

// One long name and the alias it gets; no alias when nothing is left of it.
struct AliasPlan {
  std::string longName;
  std::optional<std::string> alias;
};

// The aliases of the long names of one directory, each different from
// every other and from every taken name. The long names are taken in byte
// order, so that the same names next to the same taken ones always get the
// same aliases, whatever order the directory lists them in; the plans come
// in that order.
std::vector<AliasPlan> PlanAliases(std::vector<std::string> longNames, const TakenName& taken);

// The long name as UTF-8, as the names file keeps it: bytes that are no
// UTF-8 read as Latin-1, as PlainDosAlias reads them.
std::string LongNameAsUtf8(std::string_view longName);

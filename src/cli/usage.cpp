#include "cli/usage.h"

#include "platform/version.h"

namespace {

constexpr const char* kOverview =
    "Usage: corvantile [--help | --version]\n"
    "       corvantile [-C DIR] [--quiet] [--wait SECONDS] [--log FILE]\n"
    "                  COMMAND [OPTIONS]\n"
    "\n"
    "Corvantile is the full-screen file database manager for the sysop of a\n"
    "ProBoard BBS: the master file database and its editor, adding new uploads,\n"
    "the FILES.BBS and catalogue lists, copying and moving files into the areas,\n"
    "sorting, re-indexing and the configuration.\n"
    "\n"
    "Start it without arguments in its start-up directory, the directory that\n"
    "holds (or is to hold) CORVANTI.CNF and the data files, on a terminal of at\n"
    "least 80 x 25. With a command it runs one batch job unattended instead: no\n"
    "terminal is needed, each event is one line on standard output, then a\n"
    "summary line.\n"
    "\n"
    "Commands:\n"
    "  lists     write the catalogue lists and every area's FILES.BBS\n"
    "  import    add the new files of every area: listings first, then directories\n"
    "  add       add the new files of an upload directory to one area\n"
    "  copy      copy the known files of a directory into their areas' directories\n"
    "  move      move the known files of a directory into their areas' directories\n"
    "  sort      sort the master file by area and name\n"
    "  reindex   re-create the index from the master file\n"
    "  check     check the database; --repair mends the index, double records, sizes\n"
    "  export    write the catalogue for other programs: export json|html\n"
    "  find      print the files whose name or description holds every word given\n"
    "  nightly   the nightly event: check, import, the uploads, sort, lists\n"
    "  help      show a command's options: corvantile help COMMAND\n"
    "\n"
    "Options:\n"
    "  -C DIR          start in DIR instead of the working directory\n"
    "  -q, --quiet     print only warnings and errors\n"
    "  --wait SECONDS  wait up to SECONDS while another copy holds the directory\n"
    "  --log FILE      append the log to FILE too, each line time-stamped\n"
    "  -h, --help      show this text (with a command, its options) and exit\n"
    "  -V, --version   show the version and exit\n"
    "\n"
    "Exit status: 0 done, 1 done with errors (each one logged), 2 wrong usage,\n"
    "75 another copy holds the start-up directory.\n"
    "\n"
    "Environment (the drive map: the program sees DOS drives):\n"
    "  CORVANTILE_DRIVE_C      the host directory that is drive C: (default: /)\n"
    "  CORVANTILE_DRIVE_A ... CORVANTILE_DRIVE_Z\n"
    "                          further drives; a letter exists only when its\n"
    "                          variable names a directory\n"
    "\n"
    "The manual: man corvantile (after make install), and README.md in the\n"
    "source distribution.\n";

struct CommandText {
  CommandKind command;
  const char* text;
};

constexpr CommandText kCommandTexts[] = {
    {CommandKind::help,
     "Usage: corvantile help [COMMAND]\n"
     "\n"
     "Shows the overview, or the options of one command.\n"},
    {CommandKind::lists,
     "Usage: corvantile lists [--all] [--online] [--offline] [--files-bbs] [--cdrom]\n"
     "                        [--no-create] [--dry-run]\n"
     "                        [--new-since DATE|DAYS|last-run]\n"
     "\n"
     "Writes the catalogue lists and the FILES.BBS of every area, as the lists menu\n"
     "does. Without a list named, all four are written (menu item 5).\n"
     "\n"
     "  --all        the list of all files\n"
     "  --online     the list of on-line files\n"
     "  --offline    the list of off-line files\n"
     "  --files-bbs  the FILES.BBS of every area (the old one kept as FILES.BAK)\n"
     "  --cdrom      include the files of CD-ROM areas\n"
     "  --no-create  an area whose listing directory does not exist is an error (the\n"
     "               first level missing: skipped with a log line), instead of\n"
     "               creating the whole chain of the directory\n"
     "  --dry-run    tell every event as it would happen and write nothing\n"
     "  --new-since DATE|DAYS|last-run\n"
     "               write NEWFILES.TXT in the start-up directory: the files dated on\n"
     "               or after DATE (YYYY-MM-DD, from midnight), DAYS days back from\n"
     "               now, or the last time it was written (kept in CORVNEWS.DAT;\n"
     "               none kept: every file); only it, unless lists are named too\n"},
    {CommandKind::import,
     "Usage: corvantile import [--area N ...] [--listings-only | --directories-only]\n"
     "                         [--duplicates add|skip] [--min-age SECONDS] [--dry-run]\n"
     "\n"
     "Adds the new files of every area (or of the areas named), each accepted without\n"
     "review: first the files its FILES.BBS lists, then the files in its directory,\n"
     "with their descriptions from FILE_ID.DIZ or DESC.SDI.\n"
     "\n"
     "  --area N            only area N (repeat it, or N,M,...)\n"
     "  --listings-only     read only the FILES.BBS listings\n"
     "  --directories-only  read only the areas' directories\n"
     "  --duplicates add    add a file that looks like a known one, and log it (default)\n"
     "  --duplicates skip   log it and leave it out\n"
     "  --min-age SECONDS   pass over files modified less than SECONDS ago (default\n"
     "                      120; 0 takes every file), each with a log line\n"
     "  --dry-run           tell every event as it would happen and write nothing\n"
     "\n"
     "Names that are not DOS 8.3 names are logged and skipped.\n"},
    {CommandKind::add,
     "Usage: corvantile add DIR --area N [--duplicates add|skip] [--min-age SECONDS]\n"
     "                      [--dry-run]\n"
     "\n"
     "Adds the new files of the upload directory DIR as records of area N, with the\n"
     "area's files directory as their path and their descriptions from the archives,\n"
     "ready for 'corvantile move DIR'. DIR is a DOS path (C:\\UPLOAD) or a host path.\n"
     "\n"
     "  --area N            the area of the new records (required)\n"
     "  --duplicates add    add a file that looks like a known one, and log it (default)\n"
     "  --duplicates skip   log it and leave it out\n"
     "  --min-age SECONDS   pass over files modified less than SECONDS ago (default\n"
     "                      120; 0 takes every file), each with a log line\n"
     "  --dry-run           tell every event as it would happen and write nothing\n"},
    {CommandKind::copy,
     "Usage: corvantile copy DIR [--stamp] [--overwrite] [--offline keep|delete|move=DIR]\n"
     "                       [--min-age SECONDS] [--dry-run]\n"
     "\n"
     "Copies the known on-line files of DIR into their areas' directories, creating\n"
     "missing ones. A target that exists is kept and logged.\n"
     "\n"
     "  --stamp              give every copy the present date and time\n"
     "  --overwrite          replace a target that exists\n"
     "  --offline keep       leave the off-line files of DIR alone (default)\n"
     "  --offline delete     delete them\n"
     "  --offline move=DIR   move them to DIR\n"
     "  --min-age SECONDS    leave files modified less than SECONDS ago (default 120;\n"
     "                       0 takes every file), each with a log line\n"
     "  --dry-run            tell every event as it would happen and write nothing\n"},
    {CommandKind::move,
     "Usage: corvantile move DIR [--stamp] [--overwrite] [--offline keep|delete|move=DIR]\n"
     "                       [--min-age SECONDS] [--dry-run]\n"
     "\n"
     "Moves the known on-line files of DIR into their areas' directories, creating\n"
     "missing ones. A target that exists is kept and logged.\n"
     "\n"
     "  --stamp              give every file the present date and time\n"
     "  --overwrite          replace a target that exists\n"
     "  --offline keep       leave the off-line files of DIR alone (default)\n"
     "  --offline delete     delete them\n"
     "  --offline move=DIR   move them to DIR\n"
     "  --min-age SECONDS    leave files modified less than SECONDS ago (default 120;\n"
     "                       0 takes every file), each with a log line\n"
     "  --dry-run            tell every event as it would happen and write nothing\n"},
    {CommandKind::sort,
     "Usage: corvantile sort [--compact]\n"
     "\n"
     "Sorts the index by area and, within each area, by file name (main menu item 7).\n"
     "\n"
     "  --compact  first compact the deleted records away, as leaving the master file\n"
     "             editor after a deletion does\n"},
    {CommandKind::reindex,
     "Usage: corvantile reindex\n"
     "\n"
     "Re-creates the index from the master file (main menu item 6): one entry per\n"
     "record, in record order, with the area whose files directory is the record's\n"
     "path.\n"},
    {CommandKind::check,
     "Usage: corvantile check [--repair]\n"
     "\n"
     "Reads the database and reports, one line each: data files whose length is not a\n"
     "whole number of records, index entries past the end or at a deleted record,\n"
     "index names that differ from their record, records that no index entry points\n"
     "at, records present twice, on-line records whose file is missing or has another\n"
     "size than the record holds, and per area\n"
     "the files in its directory that the database does not hold. Nothing is written.\n"
     "Exit status 0 when the database is sound, 1 when problems were found.\n"
     "\n"
     "  --repair  remove the second copy of records present twice, store the file's\n"
     "            size in a record whose size differs, and re-create the index (then\n"
     "            run 'corvantile sort'); nothing else is written\n"},
    {CommandKind::exportCatalogue,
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
     "  --link-prefix N=URL    the same for area N only (given again for more areas)\n"},
    {CommandKind::find,
     "Usage: corvantile find WORD... [--area N] [--json]\n"
     "\n"
     "Prints the files whose name or description holds every WORD (letters compared\n"
     "without regard to case), one line each: area, name, size and the first line of\n"
     "the description. Exit status 0 when a file was found, 1 when none was.\n"
     "\n"
     "  --area N  look in area N only\n"
     "  --json    one JSON record a line, as 'export json --jsonl' writes them\n"},
    {CommandKind::nightly,
     "Usage: corvantile nightly [--uploads DIR ...] [--copy] [--min-age SECONDS]\n"
     "                          [--dry-run]\n"
     "\n"
     "The nightly event as one command under one lock, each step logged with its\n"
     "time: check --repair, import, move (or copy) each upload directory's known\n"
     "files into their areas, sort --compact, lists. A step that fails goes on to\n"
     "the next; a check that cannot read the database stops the rest.\n"
     "\n"
     "  --uploads DIR      an upload directory to move from (repeat it for more)\n"
     "  --copy             copy the uploads instead of moving them\n"
     "  --min-age SECONDS  pass over files modified less than SECONDS ago (default\n"
     "                     120; 0 takes every file)\n"
     "  --dry-run          tell every event as it would happen and write nothing (the\n"
     "                     check repairs nothing and the sort is left out)\n"},
};

}  // namespace

std::string OverviewHelp() {
  return kOverview;
}

std::string CommandHelp(CommandKind command) {
  for (const CommandText& entry : kCommandTexts)
    if (entry.command == command) return entry.text;
  return OverviewHelp();
}

std::string VersionText() {
  return std::string("corvantile ") + kProgramVersion + "\n";
}

// The three data files as a crash or another tool may leave them. The input
// is CORVDATA.BBS, DESCFILE.BBS and CORVDATA.IDX, in that order, separated by
// the part separator, and optionally a fourth part: a key script for the
// master file editor (support/fuzz_support.h) in place of its fixed keys.
// The jobs that read them run in turn: the integrity check, the start-up
// counts, the known-file table, the totals with all four lists, the master
// file editor stepping, searching and deleting (then sorting with
// compaction), copying the files of C:\IN into their records' directories,
// re-creating the index and sorting; last the check's repair of what they
// left.
#include "copy_move/copy_move_screen.h"
#include "editor/master_editor.h"
#include "jobs/adding/known_files.h"
#include "jobs/maintenance/integrity_check.h"
#include "jobs/maintenance/reindex.h"
#include "lists/lists_menu.h"
#include "maintenance/reindex_window.h"
#include "maintenance/sort_window.h"
#include "support/fuzz_entry.h"
#include "support/fuzz_support.h"

namespace {

void LookUpKnownFiles(State& s) {
  IndexTable table;
  if (LoadIndexTable(s.db, table)) return;
  for (const char* name : {"FILE1.ZIP", "FILES.BBS", "", "A"}) {
    IsKnownListedName(table, name);
    IsKnownDirectoryFile(table, PadRight(name, 12));
    RecordsWithPrefix(table, PadRight(name, 12));
  }
}

// The editor's keys: step, search each kind, continue, edit and leave.
std::vector<KeyCode> EditorKeys() {
  std::vector<KeyCode> keys = {key::kDown, key::kDown, key::kUp, key::kUp};
  for (std::string_view search : {"snZIP\r", "spFILES\r", "saGAME\r", "sv-", "sc", "sv@"})
    for (char c : search) keys.push_back(static_cast<KeyCode>(c));
  for (KeyCode k : {KeyCode{'e'}, key::kEsc, key::kEsc, KeyCode{'d'}, KeyCode{'y'}, KeyCode{'q'}})
    keys.push_back(k);
  return keys;
}

// Copy from C:\IN, no new stamps, off-line files left; then any questions.
std::vector<KeyCode> CopyKeys() {
  std::vector<KeyCode> keys = {key::kCtrlEnd};
  for (char c : std::string_view("C:\\IN\rcn")) keys.push_back(static_cast<KeyCode>(c));
  for (KeyCode k :
       {key::kEsc, KeyCode{'c'}, KeyCode{'c'}, KeyCode{'c'}, KeyCode{' '}, KeyCode{' '}})
    keys.push_back(k);
  return keys;
}

// Files of the names the seeds' records have, waiting to be copied.
void WriteIncomingFiles(TempBbs& bbs) {
  bbs.MakeDir("IN");
  for (const char* name : {"ONE.ZIP", "TWO.ZIP", "THREE.ARJ", "FAR.ZIP", "README"})
    bbs.WriteFile(std::string("IN/") + name, name);
}

// What corvantile check finds, read-only, as the command reads it.
std::vector<Finding> Check(State& s) {
  DatabaseImage image;
  if (ReadDatabaseImage(s.dos, AreaFilePath(s.cfg), image)) return {};
  std::vector<Finding> findings = ExamineRecords(image);
  std::vector<Finding> files = ExamineFiles(s.dos, image);
  findings.insert(findings.end(), files.begin(), files.end());
  return findings;
}

// corvantile check --repair on the database of the cycle.
void Repair(State& s) {
  const std::vector<Finding> findings = Check(s);
  if (RemoveSecondCopies(s.db, findings).error) return;
  RebuildIndex(s.db, NoProgress());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> files = fuzz::SplitParts(data, size, 4);
  TempBbs bbs;
  fuzz::WriteStandardBbs(bbs);
  bbs.WriteFile("CORV/CORVDATA.BBS", files[0]);
  bbs.WriteFile("CORV/DESCFILE.BBS", files[1]);
  bbs.WriteFile("CORV/CORVDATA.IDX", files[2]);
  WriteIncomingFiles(bbs);
  State& s = bbs.s();
  if (!fuzz::RunInCycle(s, {}, [&] {
        Check(s);
        LookUpKnownFiles(s);
      }))
    return 0;
  fuzz::RunInCycle(s, {'5', 'y', 'y', 'y', 'y', key::kEsc}, [&] { RunListsMenu(s); });
  const std::vector<KeyCode> keys = fuzz::KeyScript(files[3]);
  fuzz::RunInCycle(s, keys.empty() ? EditorKeys() : keys, [&] { RunMasterEditor(s); });
  fuzz::RunInCycle(s, CopyKeys(), [&] {
    s.con.CopyPage(1, 2);  // the main menu composes page 2 over the main screen first
    CopyMoveFiles(s);
  });
  fuzz::RunInCycle(s, {key::kEnter, key::kEnter}, [&] { RebuildIndex(s); });
  fuzz::RunInCycle(s, {key::kEnter, key::kEnter}, [&] { SortMasterFile(s); });
  fuzz::RunInCycle(s, {}, [&] { Repair(s); });
  return 0;
}

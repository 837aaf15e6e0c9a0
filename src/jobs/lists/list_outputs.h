// The outputs a lists pass writes: a catalogue list, and the FILES.BBS
// listings of the areas. A pass reads each area once and hands it, and each
// of its files, to every output still being written; an output writes its
// own lines and keeps its errors in its outcome (and tells its face).
// Internal to the lists jobs (jobs/lists/lists.cpp).
#pragma once

#include <string>

#include "jobs/lists/lists.h"
#include "store/areas.h"
#include "store/data_file.h"

// One area as the outputs see it.
struct PassArea {
  int number = 0;
  const AreaRecord& record;
  const CurrentArea& current;
};

// A list file being written: opened beside the old one, handed to the
// pass's batch when complete (which syncs it with the others and renames it
// over the old one), then opened again for the next one (its buffer used
// again). The errors it meets go to the outcome and the face.
class ListFile {
 public:
  // A dry run's file is made in memory only, a buffer at a time, and
  // thrown away; Commit counts it as written.
  ListFile(const ListsInput& in, ListsOutcome& outcome, ListsFace& face, ReplacementBatch& batch,
           bool dryRun = false);

  // backup: the DOS path the old file is kept as when the new one is put in
  // place ("" for none).
  bool Open(std::string dosPath, const std::string& backup = "");
  std::string& out() { return file_.buffer(); }
  void FlushIfFull() {
    if (!dryRun_) return file_.FlushIfFull();
    if (file_.buffer().size() >= kDryRunBuffer) file_.buffer().clear();
  }
  void Commit();
  // Leaves the old file as it was.
  void Abandon() { file_.Abort(); }

 private:
  bool Report(const std::string& dosPath, int err);

  static constexpr std::size_t kDryRunBuffer = 1 << 20;
  const ListsInput& in_;
  ListsOutcome& outcome_;
  ListsFace& face_;
  ReplacementBatch& batch_;
  std::string dosPath_, backup_;
  ReplacementFile file_;
  bool dryRun_ = false;
};

// The catalogue list of one kind: its header, each area's header, the
// entries of the files it lists, and the totals box at the end.
class CatalogueOutput {
 public:
  CatalogueOutput(const ListsInput& in, const ListsSource& source, ListKind kind,
                  const ListsPolicy& policy, ListsFace& face, ListsOutcome& outcome,
                  ReplacementBatch& batch);

  // Names and opens the list; false when it is not written (the error told).
  bool Start();
  // Writes the area's header; true when the list shows the area's files.
  bool BeginArea(const PassArea& area);
  // True when the list shows a file of this availability in the area begun.
  bool Lists(char availability) const;
  // The list's text so far (an entry goes at its end).
  std::string& out() { return file_.out(); }
  void FlushIfFull() { file_.FlushIfFull(); }
  void EndArea();
  // Writes the totals box and puts the list in place of the old one.
  void Finish();
  // Leaves the old list as it was.
  void Abandon() { file_.Abandon(); }

 private:
  const ListsInput& in_;
  const ListsSource& source_;
  ListKind kind_;
  const ListsPolicy& policy_;
  ListsFace& face_;
  ListsOutcome& outcome_;
  ListFile file_;
  bool listsArea_ = false;
};

// The entry of a file in a catalogue list (CP437, CR LF).
void AppendFileEntry(std::string& out, const ListedFile& file);

// The FILES.BBS listings: each area's at its listPath, the previous one kept
// as FILES.BAK in the same directory. A CD-ROM area whose listing lies in
// its own files directory (on the CD) is skipped.
class FilesBbsOutput {
 public:
  FilesBbsOutput(const ListsInput& in, const ListsSource& source, const ListsPolicy& policy,
                 ListsFace& face, ListsOutcome& outcome, ReplacementBatch& batch);

  // Prepares the area's listing and writes its header; true when its files
  // are to be listed. A directory that cannot be made ends the listings
  // (ended() is then true).
  bool BeginArea(const PassArea& area);
  void File(const ListedFile& file);
  // Puts the area's listing in place of the old one.
  void EndArea();
  bool ended() const { return outcome_.endedOnDirectory; }

 private:
  enum class Directory { ready, skipArea, endRun };
  Directory EnsureListDirectory(const std::string& listPath);
  // The levels below the first of a listing path whose first level exists.
  Directory EnsureDeeperLevels(const std::string& listPath);
  bool StaysOnItsDrive(int areaNumber, const std::string& listPath);
  bool IsKeptAsItIs(const std::string& listPath);

  const ListsInput& in_;
  const ListsSource& source_;
  const ListsPolicy& policy_;
  ListsFace& face_;
  ListsOutcome& outcome_;
  ListFile file_;
};

// The directory of a path: up to and including its last backslash ("" when
// it has none).
std::string DirectoryOf(const std::string& path);

// The list's name from its configuration item; "" when the name is unset
// or names anything but a file in the home directory (error is then the
// message).
std::string CatalogueListName(const ListsInput& in, ListKind kind, ListError& error);

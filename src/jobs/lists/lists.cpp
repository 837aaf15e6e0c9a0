#include "jobs/lists/lists.h"

#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

#include "fsys/fsys.h"
#include "jobs/lists/list_outputs.h"
#include "platform/text.h"
#include "store/areas.h"
#include "store/records.h"

namespace {

// How often the totals report their figures during one area.
constexpr int kProgressEvery = 4096;

void AddFile(AreaTotals& totals, const ListedFile& file) {
  if (file.availability == '+') {
    ++totals.onLineFiles;
    totals.onLineKbytes = AddKbytes(totals.onLineKbytes, file.size);
  } else {
    ++totals.offLineFiles;
    totals.offLineKbytes = AddKbytes(totals.offLineKbytes, file.size);
  }
}

void AddTo(AreaTotals& sum, const AreaTotals& area) {
  sum.onLineFiles += area.onLineFiles;
  sum.onLineKbytes += area.onLineKbytes;
  sum.offLineFiles += area.offLineFiles;
  sum.offLineKbytes += area.offLineKbytes;
}

// The lines of a text file as read: ended by CR LF or LF, the last one
// possibly without a line end.
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    std::size_t next = end == std::string::npos ? bytes.size() : end + 1;
    if (end == std::string::npos) end = bytes.size();
    std::size_t length = end - start;
    if (length > 0 && bytes[end - 1] == '\r') --length;
    lines.push_back(bytes.substr(start, length));
    start = next;
  }
  return lines;
}

// The events one output of a shared pass meets, kept until the pass is
// over and then told to the caller's face, so that the face hears the
// outputs one after another as when each has a pass of its own. A shared
// pass asks nothing (its policy decides the listing directories).
class DeferredFace : public ListsFace {
 public:
  void ErrorMet(const ListError& error) override {
    Keep([error](ListsFace& face) { face.ErrorMet(error); });
  }
  void AreaStarted(int area, const std::string& description) override {
    Keep([area, description](ListsFace& face) { face.AreaStarted(area, description); });
  }
  void ListDirectoryMissing(const std::string& listPath, bool create) override {
    Keep([listPath, create](ListsFace& face) { face.ListDirectoryMissing(listPath, create); });
  }
  void DirectoryFailed(const std::string& listPath) override {
    Keep([listPath](ListsFace& face) { face.DirectoryFailed(listPath); });
  }
  void ListingKept(const std::string& listPath) override {
    Keep([listPath](ListsFace& face) { face.ListingKept(listPath); });
  }
  void TellTo(ListsFace& face) const {
    for (const auto& event : events_) event(face);
  }

 private:
  void Keep(std::function<void(ListsFace&)> event) { events_.push_back(std::move(event)); }
  std::vector<std::function<void(ListsFace&)>> events_;
};

bool IsCatalogue(ListOutput output) {
  return output != ListOutput::filesBbs;
}

ListKind KindOf(ListOutput output) {
  switch (output) {
    case ListOutput::onLineList:
      return ListKind::onLine;
    case ListOutput::offLineList:
      return ListKind::offLine;
    default:
      return ListKind::all;
  }
}

ListOutput OutputOf(ListKind kind) {
  static constexpr ListOutput kOutputs[] = {ListOutput::allList, ListOutput::onLineList,
                                            ListOutput::offLineList};
  return kOutputs[static_cast<int>(kind)];
}

// One output of a pass: its writer, where its events go and how it ends.
struct PassSlot {
  ListOutput output = ListOutput::allList;
  std::optional<DeferredFace> deferred;  // where its events go, when not to the caller's face
  ListsOutcome outcome;
  std::optional<CatalogueOutput> catalogue;
  std::optional<FilesBbsOutput> filesBbs;
  bool running = false;  // still being written
  bool dropped = false;  // after an output that ended the run: neither written nor told
};

// One pass over the areas and their files in index order, writing every
// output given (in one pass each file's catalogue entry is made once and
// goes into every catalogue list that shows it). The F'Req directories are
// loaded before (LoadFreqDirectories).
class ListsPass {
 public:
  ListsPass(const ListsInput& in, const ListsSource& source, const std::vector<ListOutput>& outputs,
            const ListsPolicy& policy, ListsFace& face, bool deferEvents)
      : in_(in), source_(source), face_(face), slots_(outputs.size()) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      PassSlot& slot = slots_[i];
      slot.output = outputs[i];
      ListsFace& events = deferEvents ? slot.deferred.emplace() : face;
      if (IsCatalogue(slot.output))
        slot.catalogue.emplace(in, source, KindOf(slot.output), policy, events, slot.outcome,
                               batch_);
      else
        slot.filesBbs.emplace(in, source, policy, events, slot.outcome, batch_);
    }
  }

  std::vector<ListsOutcome> Go() {
    for (PassSlot& slot : slots_) slot.running = slot.filesBbs || slot.catalogue->Start();
    for (int a = 1; a <= in_.db.areaCount && AnyRunning(); ++a) {
      if (face_.StopRequested()) {
        StopAll();
        break;
      }
      AreaRecord record;
      if (FileError error = ReadArea(in_.db, a, record)) {
        EndOnDataError(error);
        break;
      }
      const CurrentArea current = DecodeCurrentArea(record);
      VisitArea(PassArea{a, record, current});
    }
    for (PassSlot& slot : slots_)
      if (slot.running && slot.catalogue) slot.catalogue->Finish();
    batch_.Install();
    return Tell();
  }

 private:
  bool AnyRunning() const {
    for (const PassSlot& slot : slots_)
      if (slot.running) return true;
    return false;
  }

  // The outputs after slot k are not written: their files are left as they
  // were and their events untold.
  void DropAfter(std::size_t k) {
    for (std::size_t i = k + 1; i < slots_.size(); ++i) {
      if (slots_[i].catalogue) slots_[i].catalogue->Abandon();
      slots_[i].running = false;
      slots_[i].dropped = true;
    }
  }

  // A stop: every output still being written ends where it is, a
  // catalogue list without replacing the old one.
  void StopAll() {
    for (PassSlot& slot : slots_) {
      if (!slot.running) continue;
      if (slot.catalogue) slot.catalogue->Abandon();
      slot.running = false;
      slot.outcome.stopped = true;
    }
  }

  // A data file that cannot be read ends the output being written first,
  // and the run with it.
  void EndOnDataError(FileError error) {
    for (std::size_t k = 0; k < slots_.size(); ++k) {
      if (!slots_[k].running) continue;
      slots_[k].outcome.error = error;
      if (slots_[k].catalogue) slots_[k].catalogue->Abandon();
      slots_[k].running = false;
      DropAfter(k);
      return;
    }
  }

  void VisitArea(const PassArea& area) {
    FilesBbsOutput* listing = nullptr;
    bool catalogues = false, descriptions = false;
    for (std::size_t k = 0; k < slots_.size(); ++k) {
      PassSlot& slot = slots_[k];
      if (!slot.running) continue;
      if (slot.catalogue) {
        if (!slot.catalogue->BeginArea(area)) continue;
        catalogues = true;
        // The off-line list shows few files: their descriptions are not fetched ahead.
        descriptions = descriptions || slot.output != ListOutput::offLineList;
      } else if (slot.filesBbs->BeginArea(area)) {
        listing = &*slot.filesBbs;
        descriptions = true;
      } else if (slot.filesBbs->ended()) {
        slot.running = false;
        DropAfter(k);
      }
    }
    if (catalogues || listing)
      ForEachFileOfArea(source_.db, area.number, descriptions, [&](std::int32_t n) {
        const ListedFile file = FileAt(source_.db, n);
        if (catalogues) AppendToCatalogues(file);
        if (listing) listing->File(file);
      });
    for (PassSlot& slot : slots_)
      if (slot.running && slot.catalogue) slot.catalogue->EndArea();
    if (listing) listing->EndArea();
  }

  // The file's entry, made once, at the end of every catalogue list that
  // shows it.
  void AppendToCatalogues(const ListedFile& file) {
    const std::string* made = nullptr;
    std::size_t from = 0;
    for (PassSlot& slot : slots_) {
      if (!slot.running || !slot.catalogue || !slot.catalogue->Lists(file.availability)) continue;
      std::string& out = slot.catalogue->out();
      if (made) {
        out.append(*made, from);
      } else {
        from = out.size();
        AppendFileEntry(out, file);
        made = &out;
      }
    }
    for (PassSlot& slot : slots_)
      if (slot.running && slot.catalogue) slot.catalogue->FlushIfFull();
  }

  // Tells the face each output's events (when they were kept) and its end,
  // in order, up to the output that ended the run.
  std::vector<ListsOutcome> Tell() {
    std::vector<ListsOutcome> outcomes;
    for (PassSlot& slot : slots_) {
      if (slot.dropped) break;
      if (slot.deferred) slot.deferred->TellTo(face_);
      face_.OutputFinished(slot.output, slot.outcome);
      outcomes.push_back(std::move(slot.outcome));
    }
    return outcomes;
  }

  const ListsInput& in_;
  const ListsSource& source_;
  ListsFace& face_;
  std::vector<PassSlot> slots_;
  // The lists written, synced and put in place together (after the slots,
  // so that it goes first).
  ReplacementBatch batch_;
};

// A pass of the outputs; the F'Req directories are loaded first when a
// catalogue list is among them.
std::vector<ListsOutcome> RunPass(const ListsInput& in, ListsSource& source,
                                  const std::vector<ListOutput>& outputs, const ListsPolicy& policy,
                                  ListsFace& face, bool deferEvents) {
  for (ListOutput output : outputs)
    if (IsCatalogue(output)) LoadFreqDirectories(source, in.dos, in.cfg);
  return ListsPass(in, source, outputs, policy, face, deferEvents).Go();
}

// A file as DOS compares names: its host directory and its name, in
// capitals.
using FileKey = std::pair<std::string, std::string>;

FileKey KeyOf(const ListsInput& in, const std::string& dosPath) {
  const std::string host = UpperCase(HostPathOf(in.dos, dosPath));
  const std::size_t slash = host.find_last_of('/');
  if (slash == std::string::npos) return {"", host};
  return {host.substr(0, slash), host.substr(slash + 1)};
}

// True when the listing at listPath (and its backup beside it) is none of
// the files; false too for a listing path without a file name in a
// directory, which is left to passes of their own.
bool IsApart(const ListsInput& in, const std::string& listPath, const std::set<FileKey>& files) {
  const std::size_t cut = listPath.find_last_of('\\');
  if (cut == std::string::npos || cut + 1 == listPath.size()) return false;
  const FileKey listing = KeyOf(in, listPath);
  return !files.count(listing) && !files.count({listing.first, "FILES.BAK"});
}

// True when the outputs can share one pass and still leave every file as
// passes of their own do, one after another: nothing is asked on the way,
// every area can be read, no two catalogue lists are one file, and no
// listing (nor its backup) is a catalogue list or the F'Req file.
bool CanShareOnePass(const ListsInput& in, const std::vector<ListOutput>& outputs,
                     const ListsPolicy& policy) {
  if (outputs.size() < 2) return false;
  bool listings = false;
  std::set<FileKey> others;
  if (!Trim(in.cfg.item[8]).empty()) others.insert(KeyOf(in, Trim(in.cfg.item[8])));
  for (ListOutput output : outputs) {
    listings = listings || !IsCatalogue(output);
    ListError unused;
    const std::string name =
        IsCatalogue(output) ? CatalogueListName(in, KindOf(output), unused) : "";
    if (!name.empty() && !others.insert(KeyOf(in, in.homePath + name)).second) return false;
  }
  if (listings && policy.createListDirectories == Decision::ask) return false;
  for (int a = 1; a <= in.db.areaCount; ++a) {
    AreaRecord record;
    if (ReadArea(in.db, a, record)) return false;
    if (listings && !IsApart(in, TrimRight(record.Text(AreaField::listPath)), others)) return false;
  }
  return true;
}
}  // namespace

ListsFace& NoListsFace() {
  static ListsFace face;
  return face;
}

std::int64_t AddKbytes(std::int64_t kbytes, std::int32_t size) {
  std::int64_t bytes = kbytes * 1000 + size;
  if (bytes < 0) return -RoundHalfEven(-bytes, 1000);
  return RoundHalfEven(bytes, 1000);
}

void ComputeAreaTotals(ListsSource& source, int areaCount, Progress& progress) {
  source.areaTotals.assign(static_cast<std::size_t>(areaCount) + 1, AreaTotals{});
  source.grandTotals = AreaTotals{};
  progress.Begin(JobStage::countingTotals, areaCount);
  for (int a = 1; a <= areaCount; ++a) {
    progress.Advance(1, a);
    AreaTotals& totals = source.areaTotals[a];
    int sinceProgress = 0;
    std::int64_t files = 0;
    ForEachFileOfArea(source.db, a, false, [&](std::int32_t n) {
      AddFile(totals, MasterFileAt(source.db, n));
      ++files;
      if (++sinceProgress == kProgressEvery) {
        progress.Advance(0, files);
        sinceProgress = 0;
      }
    });
    AddTo(source.grandTotals, totals);
  }
  progress.End(JobStage::countingTotals);
}

void LoadFreqDirectories(ListsSource& source, DosSystem& dos, const Config& cfg) {
  if (!source.freqDirectories.empty()) return;
  std::string name = Trim(cfg.item[8]);
  if (name.empty()) return;
  std::string host = HostPathOf(dos, name);
  if (host.empty()) return;
  std::string bytes;
  if (ReadWholeHostFile(host, bytes) != 0) return;
  for (std::string& line : SplitLines(bytes)) {
    line += '\\';
    source.freqLookup.insert(line);
    source.freqDirectories.push_back(std::move(line));
  }
}

FileError HasCdRomArea(const Database& db, bool& any) {
  any = false;
  for (int a = 1; a <= db.areaCount && !any; ++a) {
    AreaRecord record;
    if (FileError error = ReadArea(db, a, record)) return error;
    any = IsCdRomArea(record.cdRom());
  }
  return {};
}

ListsOutcome WriteCatalogueList(const ListsInput& in, ListsSource& source, ListKind kind,
                                const ListsPolicy& policy, ListsFace& face) {
  return RunPass(in, source, {OutputOf(kind)}, policy, face, false).front();
}

ListsOutcome WriteAllFilesBbs(const ListsInput& in, const ListsSource& source,
                              const ListsPolicy& policy, ListsFace& face) {
  return ListsPass(in, source, {ListOutput::filesBbs}, policy, face, false).Go().front();
}

std::vector<ListsOutcome> WriteLists(const ListsInput& in, ListsSource& source,
                                     const std::vector<ListOutput>& outputs,
                                     const ListsPolicy& policy, ListsFace& face) {
  if (CanShareOnePass(in, outputs, policy)) return RunPass(in, source, outputs, policy, face, true);
  std::vector<ListsOutcome> outcomes;
  for (ListOutput output : outputs) {
    outcomes.push_back(RunPass(in, source, {output}, policy, face, false).front());
    const ListsOutcome& last = outcomes.back();
    if (last.error || last.endedOnDirectory || last.stopped) break;
  }
  return outcomes;
}

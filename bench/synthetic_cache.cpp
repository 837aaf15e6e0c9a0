/*
 * Keeps a generated BBS tree between runs, beside a manifest whose first line is the recipe that
 * made it. A request reuses the tree only if the directory exists and that line equals the recipe
 * of the requested options; otherwise both are removed and made again. The new tree is built under
 * a temporary name and renamed into place, and the manifest is written last, so a run stopped
 * before then leaves no manifest to match.
 */
#include "synthetic_cache.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// What the cached bytes were made from: the generator's source and the options.
std::string Recipe(const SyntheticOptions& o) {
  std::ostringstream r;
  r << "generator " << CORVANTILE_SYNTHETIC_BBS_MD5 << " files " << o.files << " areas " << o.areas
    << " deleted " << o.deletedPercent << " new " << o.newFiles << " zips " << o.newZips
    << " known " << o.knownIncoming << " seed " << o.seed;
  return r.str();
}

// The manifest: the recipe on its first line, then one line per known file
// waiting in C:\INCOMING: its area and its name.
void WriteManifest(const std::string& path, const std::string& recipe, const SyntheticBbs& bbs) {
  std::ofstream out(path, std::ios::trunc);
  out << recipe << "\n";
  for (const SyntheticBbs::Incoming& f : bbs.incoming) out << f.area << " " << f.name << "\n";
}

bool ReadManifest(const std::string& path, const std::string& recipe, SyntheticBbs& bbs) {
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line) || line != recipe) return false;
  SyntheticBbs::Incoming f;
  while (in >> f.area >> f.name) bbs.incoming.push_back(f);
  return true;
}

}  // namespace

SyntheticOptions BenchOptions(int files) {
  SyntheticOptions o;
  o.files = files;
  // 1200 files give 2 areas; below 500 the division yields 0, so one area is used.
  o.areas = files / 500 > 0 ? files / 500 : 1;
  return o;
}

SyntheticBbs CachedSyntheticBbs(const std::string& cacheDir, const SyntheticOptions& options) {
  const std::string base = cacheDir + "/synthetic-" + std::to_string(options.files);
  const std::string manifest = base + ".manifest";
  const std::string recipe = Recipe(options);
  SyntheticBbs cached;
  cached.root = base;
  if (fs::is_directory(base) && ReadManifest(manifest, recipe, cached)) return cached;
  std::printf("Making a synthetic BBS: %d files in %d areas (kept in %s)...\n", options.files,
              options.areas, base.c_str());
  std::fflush(stdout);
  fs::remove(manifest);
  fs::remove_all(base);
  const std::string making = base + ".making";
  fs::remove_all(making);
  fs::create_directories(making);
  SyntheticBbs bbs = MakeSyntheticBbs(making, options);
  fs::rename(making, base);
  // The tree was made under the .making name; root must give its place after the rename.
  bbs.root = base;
  WriteManifest(manifest, recipe, bbs);
  return bbs;
}

/*
 * Writes the file catalogue as a static web site: paged area tables, an index with a chart, a page
 * and an Atom feed of new files, and a search page with its JSON data. HtmlExport::Run walks the
 * areas once; WriteArea builds their pages and meanwhile collects the search data, new files,
 * totals and manifest lines that are written afterwards. SiteDirectory gathers all output in a
 * temporary directory, remembers the first failure and swaps the finished site in with Commit.
 * Catalogue text is escaped before it reaches the page builders, which join ready HTML.
 */
#include "jobs/catalogue/export_html.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "jobs/lists/catalogue_entries.h"
#include "platform/cp437.h"
#include "store/records.h"

namespace {

// Where the last export recorded its area pages: "area PAGES HASH" lines.
constexpr const char* kManifestName = ".corvantile-site";

// ---- text ----------------------------------------------------------------

void AppendEscaped(std::string& out, std::string_view utf8) {
  // Works byte by byte on UTF-8, since the bytes of a multi-byte character never equal one of
  // these five ASCII characters. Both kinds of quotes are replaced, so the result also fits inside
  // an attribute value.
  for (char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
}

// CP437 bytes as escaped HTML text (every byte is its glyph, NUL a blank).
std::string Html(std::string_view cp437) {
  std::string out;
  AppendEscaped(out, cp437::ToUtf8(cp437));
  return out;
}

// A JSON string of CP437 bytes.
std::string JsonString(std::string_view cp437) {
  std::string out = "\"";
  // Relies on ToUtf8 leaving no control characters, which a JSON string may not hold unescaped;
  // quote, backslash and "<" are the ones handled here.
  for (char c : cp437::ToUtf8(cp437)) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '<') {
      out += "\\u003c";  // never "</script>" in a page that holds the text
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A long name (UTF-8) with its control characters shown as '?': a name
// from an upload may hold any byte but '/'.
std::string PrintableLongName(std::string_view utf8) {
  std::string out(utf8);
  // The cast matters where char is signed: without it every byte of a multi-byte UTF-8 character
  // would be negative, hence below 0x20, and turn into "?".
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return out;
}

// The long name of an entry as HTML text, "" for none.
std::string LongNameHtml(const std::optional<std::string>& longName) {
  std::string out;
  if (longName) AppendEscaped(out, PrintableLongName(*longName));
  return out;
}

// The long name of an entry as a JSON string, null for none.
std::string LongNameJson(const std::optional<std::string>& longName) {
  if (!longName) return "null";
  std::string out = "\"";
  // Control characters are already "?" at this point, so no other JSON escapes are needed.
  for (char c : PrintableLongName(*longName)) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '<') {
      out += "\\u003c";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

// Puts a comma wherever the number of digits still to come is a multiple of three: 1234567 gets
// one before the "2" (six left) and one before the "5" (three left), giving 1,234,567. The sign is
// set aside first so that it does not count as a digit.
std::string WithSeparators(std::int64_t n) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

// Sorts as text in date order for four-digit years. Files without a date never get here; the
// callers write an empty string for them.
std::string DayText(const DateTime& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
  return text;
}

// Reads the fields as local time of the host. struct tm counts years from 1900 and months from 0,
// so July 1995 becomes 95 and 6; the -1 leaves it to mktime to find out whether daylight saving
// time applied on that day.
std::time_t LocalSeconds(const DateTime& t) {
  std::tm tm{};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

// RFC 3339 in UTC, as Atom wants it.
std::string AtomTime(const DateTime& t) {
  // The "Z" in the format is literal text, so the time must really be converted to UTC first:
  // 12:00 on a host two hours ahead of UTC comes out as 10:00:00Z.
  std::time_t seconds = LocalSeconds(t);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// Any character other than "+" and "@" counts as off-line, not just "-".
std::string AvailabilityText(char availability) {
  switch (availability) {
    case '+':
      return "on-line";
    case '@':
      return "CD-ROM";
    default:
      return "off-line";
  }
}

// The search script puts the same name together itself from the area and page in search.json, so a
// change here must be made there too.
std::string AreaPageName(int area, int page) {
  return "area-" + std::to_string(area) + "-" + std::to_string(page) + ".html";
}

// The second parameter lets a hash be continued: hashing A and passing the result along with B
// gives the same value as hashing A and B joined. WriteArea uses this to hash an area page by
// page.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash = 14695981039346656037ull) {
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// ---- the site's directory -------------------------------------------------

// The new site, written into a private directory beside the old one and
// swapped in whole by Commit. The first failure is kept; later writes do
// nothing.
class SiteDirectory {
 public:
  explicit SiteDirectory(const std::string& site) : site_(site) {
    std::filesystem::path path(site);
    const std::string prefix = "." + path.filename().string() + ".cvnew-";
    RemoveLeftovers(path.parent_path(), prefix);
    // Beside the site rather than in the system's temporary directory: the hard links of KeepOld
    // and the renames of Commit work only within one file system.
    std::string templ = (path.parent_path() / (prefix + "XXXXXX")).string();
    if (::mkdtemp(templ.data()) == nullptr) {
      Fail(errno, templ);
      return;
    }
    temp_ = templ;
  }
  // What temp_ names depends on how far the export came: an unfinished new site after a failure,
  // the old site after an exchange. Either is removed. It is empty when a first export was renamed
  // into place, and then nothing is removed.
  ~SiteDirectory() {
    for (auto& [name, fd] : open_)
      if (fd >= 0) ::close(fd);
    if (!temp_.empty()) RemoveTree(temp_);
  }

  int error() const { return error_; }
  const std::string& failedPath() const { return failedPath_; }

  // A whole file of the new site.
  void Write(const std::string& name, std::string_view bytes) {
    // A name can be written once per export: Close forgets it, and a second Append would try to
    // create the existing file and fail.
    Append(name, bytes);
    Close(name);
  }

  // A piece of a file written in pieces: the first piece creates it.
  void Append(const std::string& name, std::string_view bytes) {
    if (error_) return;
    const std::string path = temp_ + "/" + name;
    // The entry starts as -1 and keeps that value when the open fails, which is why Close and the
    // destructor test for a descriptor of 0 or more.
    auto [it, isNew] = open_.try_emplace(name, -1);
    if (isNew) {
      // O_EXCL makes an existing file of that name an error instead of overwriting it.
      it->second = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (it->second < 0) return Fail(errno, path);
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t put = ::write(it->second, bytes.data() + done, bytes.size() - done);
      // A signal interrupted the call before anything was written; the same piece is tried again.
      if (put < 0 && errno == EINTR) continue;
      // A write that takes no bytes without an error is reported as a full disk, because repeating
      // it could go on for ever.
      if (put <= 0) return Fail(put < 0 ? errno : ENOSPC, path);
      // write may take less than it was offered; the loop goes on with the rest.
      done += static_cast<std::size_t>(put);
    }
  }

  void Close(const std::string& name) {
    auto it = open_.find(name);
    // Nothing to close when an earlier failure kept Append from creating the file.
    if (it == open_.end()) return;
    // The result of close counts, since some file systems report a failed write only here. The
    // entry goes in either case, so the destructor does not close the descriptor a second time.
    if (it->second >= 0 && ::close(it->second) != 0) Fail(errno, temp_ + "/" + name);
    open_.erase(it);
  }

  // True when the old site holds a regular file of that name.
  bool HasOld(const std::string& name) const {
    struct stat st;
    // lstat does not follow links, so a symbolic link of that name does not count as an old page.
    return ::lstat((site_ + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }

  // The old site's file of that name in place of the new one (same inode,
  // same time: not written again); the new one stays when that fails.
  bool KeepOld(const std::string& name) {
    if (error_) return false;
    // link refuses a name that exists and the new page already has its own, so the old file is
    // linked under a spare name and then renamed over the new page.
    const std::string kept = temp_ + "/" + name + ".old";
    if (::link((site_ + "/" + name).c_str(), kept.c_str()) != 0) return false;
    return ::rename(kept.c_str(), (temp_ + "/" + name).c_str()) == 0;
  }

  // Puts the new site in place of the old in one step (an exchange of the
  // two directories), then removes the old one.
  void Commit() {
    if (error_) return;
    // The mask can be read only by setting it, so the second call puts it back at once. mkdtemp
    // makes a directory that its owner alone can enter; the chmod gives it the usual rights, 0755
    // with a mask of 022, so that a web server can read the site.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(temp_.c_str(), 0777 & ~mask);
    struct stat st;
    // No site yet: a plain rename is enough, and clearing temp_ keeps the destructor from looking
    // for the old name.
    if (::lstat(site_.c_str(), &st) != 0) {
      if (::rename(temp_.c_str(), site_.c_str()) != 0) return Fail(errno, site_);
      temp_.clear();
      return;
    }
    // A file or a symbolic link in the site's place is refused, not replaced.
    if (!S_ISDIR(st.st_mode)) return Fail(ENOTDIR, site_);
    // Visitors see either the whole old site or the whole new one. The old directory goes as a
    // whole, together with any file in it that this export did not write.
    if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, site_.c_str(), RENAME_EXCHANGE) != 0)
      return Fail(errno, site_);
    // temp_ now names the old site.
  }

 private:
  // Later failures are often consequences of the first, so the first one is what gets reported.
  // Callers pass errno directly, before another call can change it.
  void Fail(int error, const std::string& path) {
    if (error_) return;
    error_ = error;
    failedPath_ = path;
  }
  // What an export that was killed left beside the site.
  static void RemoveLeftovers(const std::filesystem::path& parent, const std::string& prefix) {
    // With the error code a parent that cannot be read yields an empty loop instead of an
    // exception.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(parent, ec))
      if (entry.path().filename().string().starts_with(prefix)) RemoveTree(entry.path().string());
  }
  // Errors are ignored: what stays behind carries the prefix, and the next export of the site
  // tries again to remove it.
  static void RemoveTree(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }

  // temp_ is the directory being filled; after the exchange in Commit the same path names the old
  // site.
  std::string site_, temp_;
  // Files being written in pieces, by name, with their descriptors.
  std::map<std::string, int> open_;
  int error_ = 0;
  std::string failedPath_;
};

// ---- pages ----------------------------------------------------------------

std::string PageHead(const std::string& bbs, const std::string& title) {
  // Both arguments go in as they are and must be escaped already. The links are relative because
  // all pages lie in one directory. kPageFoot closes the elements left open here.
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<title>" +
         title + " - " + bbs +
         "</title>\n<link rel=\"stylesheet\" href=\"style.css\">\n"
         "<link rel=\"alternate\" type=\"application/atom+xml\" title=\"New files\" "
         "href=\"feed.atom\">\n</head>\n<body>\n<header>\n<p class=\"bbs\">" +
         bbs +
         "</p>\n<nav aria-label=\"Site\"><a href=\"index.html\">Areas</a> | "
         "<a href=\"new.html\">New files</a> | <a href=\"search.html\">Search</a></nav>\n"
         "</header>\n<main>\n<h1>" +
         title + "</h1>\n";
}

constexpr const char* kPageFoot = "</main>\n</body>\n</html>\n";

// The class names are the ones the page builders below write; renaming one means changing both
// places.
constexpr const char* kStyle =
    "body{font-family:system-ui,sans-serif;margin:1em auto;max-width:72em;padding:0 1em;"
    "color:#111;background:#fff}\n"
    "header{border-bottom:1px solid #999;margin-bottom:1em}\n"
    ".bbs{font-weight:bold;font-size:1.2em;margin:0}\n"
    "table{border-collapse:collapse;width:100%}\n"
    "th,td{text-align:left;vertical-align:top;padding:.2em .5em;border-bottom:1px solid #ddd}\n"
    "td.n,th.n{text-align:right;white-space:nowrap}\n"
    "pre{margin:0;font-family:\"DejaVu Sans Mono\",monospace;white-space:pre-wrap}\n"
    ".long{font-weight:normal;font-size:.9em;color:#444}\n"
    "svg text{font-size:12px}\n"
    "nav.pages{margin:1em 0}\n";

// The search page's script: search.json read once, every word typed looked
// for in the names and first description lines, at most 200 results shown.
// A query in the address (search.html?q=words) is searched at once.
constexpr const char* kSearchScript = R"js((function () {
  "use strict";
  var box = document.getElementById("q");
  var list = document.getElementById("results");
  var status = document.getElementById("status");
  var files = [];
  function show() {
    var words = box.value.toLowerCase().split(/\s+/).filter(function (w) { return w; });
    list.textContent = "";
    if (!words.length) { status.textContent = files.length + " files."; return; }
    var found = 0;
    for (var i = 0; i < files.length; i++) {
      var f = files[i];
      var text = (f[0] + " " + (f[1] || "") + " " + f[7]).toLowerCase();
      if (!words.every(function (w) { return text.indexOf(w) >= 0; })) continue;
      if (++found > 200) continue;
      var item = document.createElement("li");
      var link = document.createElement("a");
      link.href = "area-" + f[2] + "-" + f[3] + ".html#f" + f[4];
      link.textContent = f[0] + (f[1] ? " (" + f[1] + ")" : "");
      item.appendChild(link);
      item.appendChild(document.createTextNode(" " + f[5] + " bytes " + f[6] + " " + f[7]));
      list.appendChild(item);
    }
    status.textContent = found + (found === 1 ? " file found." : " files found.") +
        (found > 200 ? " The first 200 are shown." : "");
  }
  box.addEventListener("input", show);
  status.textContent = "Loading the catalogue...";
  fetch("search.json").then(function (r) { return r.json(); }).then(function (data) {
    files = data.files;
    var q = new URLSearchParams(location.search).get("q");
    if (q) box.value = q;
    show();
  }).catch(function () {
    status.textContent = "The catalogue could not be loaded (search.json).";
  });
})();
)js";

// One table row as ready HTML. RowOf fills it, and the same row serves the area page and, for a
// recent file, new.html.
struct FileRow {
  std::string name;                                   // escaped
  std::string longName;                               // escaped, "" for none
  std::string link;                                   // escaped href, "" when not linked
  std::string size, date, availability, description;  // escaped
};

// The lines in use, each its glyphs escaped, joined by line ends.
std::string DescriptionText(const CatalogueEntry& entry) {
  std::string text;
  // Description lines count from 1. With none in use the text is empty and the table cell gets no
  // "pre" element.
  const int lines = EntryLinesInUse(entry);
  for (int k = 1; k <= lines; ++k) {
    if (k > 1) text += '\n';
    text += Html(EntryLine(entry, k));
  }
  return text;
}

// The five columns must stay in the order in which FileTableRow writes its cells.
std::string FileTableHead(const std::string& caption) {
  return "<table>\n<caption>" + caption +
         "</caption>\n<thead><tr><th scope=\"col\">Name</th><th scope=\"col\" class=\"n\">Size"
         "</th><th scope=\"col\">Date</th><th scope=\"col\">Availability</th>"
         "<th scope=\"col\">Description</th></tr></thead>\n<tbody>\n";
}

// Joins the fields without escaping. The id is the anchor that links from other pages jump to, ""
// for none; extra is HTML placed after the name in the same cell.
std::string FileTableRow(const FileRow& row, const std::string& id, const std::string& extra) {
  std::string name =
      row.link.empty() ? row.name : "<a href=\"" + row.link + "\">" + row.name + "</a>";
  if (!row.longName.empty()) name += "<br><span class=\"long\">" + row.longName + "</span>";
  return "<tr" + (id.empty() ? std::string() : " id=\"" + id + "\"") + "><th scope=\"row\">" +
         name + extra + "</th><td class=\"n\">" + row.size + "</td><td>" + row.date + "</td><td>" +
         row.availability + "</td><td>" +
         (row.description.empty() ? "" : "<pre>" + row.description + "</pre>") + "</td></tr>\n";
}

constexpr const char* kTableFoot = "</tbody>\n</table>\n";

// What the export keeps of a new file for new.html and the feed.
struct NewFile {
  // The date in seconds: the key for sorting and a part of the feed entry's id.
  std::time_t when = 0;
  DateTime date;
  int area = 0;
  // Page and position together make the link back to the file's row in its area page.
  int page = 0;
  int position = 0;  // within its page
  FileRow row;
  std::string summary;  // escaped first description line
};

// Totals of one area, gathered while its pages are written and used later for the index page and
// its chart.
struct AreaSummary {
  std::string name;  // escaped
  std::int64_t files = 0, bytes = 0;
  int pages = 0;
};

// The last export's area pages: their count and the hash of their text.
struct OldArea {
  int pages = 0;
  std::uint64_t hash = 0;
};

// A missing manifest gives an empty map, and reading stops at the first line that does not parse.
// Areas not found in the map are simply treated as changed.
std::map<int, OldArea> ReadManifest(const std::string& site) {
  std::map<int, OldArea> areas;
  std::ifstream in(site + "/" + kManifestName);
  int area = 0;
  OldArea old;
  while (in >> area >> old.pages >> old.hash) areas[area] = old;
  return areas;
}

// One export, used for a single Run: its lists and totals only grow and are never reset.
class HtmlExport {
 public:
  // The old manifest is read here, while the old site is still in its place. Files count as new
  // from newDays times 86400 seconds before the policy's moment; 7 days are 604800 seconds.
  HtmlExport(DosSystem& dos, const std::string& site, const HtmlExportPolicy& policy)
      : catalogue_(dos),
        site_(site),
        policy_(policy),
        dir_(site),
        bbs_(Html(TrimRightBytes(policy.bbsName))),
        newSince_(LocalSeconds(policy.now) - static_cast<std::time_t>(policy.newDays) * 86400),
        old_(ReadManifest(site)) {}

  HtmlExportOutcome Run(const Database& db, Progress& progress) {
    HtmlExportOutcome outcome;
    // Without a temporary directory nothing can be written, so the catalogue is not even loaded.
    if (dir_.error()) return Failed(outcome);
    if ((outcome.error = catalogue_.Load(db))) return outcome;
    std::int64_t total = 0;
    for (int area = 1; area <= catalogue_.areaCount(); ++area) total += catalogue_.FileCount(area);
    progress.Begin(JobStage::exporting, total);
    searchJson_ = "{\"schema\":1,\"files\":[\n";
    // Indexed by area number; element 0 stays unused.
    areas_.resize(static_cast<std::size_t>(catalogue_.areaCount()) + 1);
    // Must come before the index and new-files pages, which are made from what this loop collects.
    for (int area = 1; area <= catalogue_.areaCount(); ++area) {
      WriteArea(area, outcome);
      progress.Advance(static_cast<std::int64_t>(catalogue_.FileCount(area)), area);
    }
    progress.End(JobStage::exporting);
    // Closes the list opened above, after the last piece that AddToSearch left in the buffer.
    searchJson_ += "\n]}\n";
    dir_.Append("search.json", searchJson_);
    dir_.Close("search.json");
    dir_.Write("search.js", kSearchScript);
    WriteIndexPage();
    WriteNewFiles(outcome);
    dir_.Write("search.html", SearchPage());
    dir_.Write("style.css", kStyle);
    dir_.Write(kManifestName, manifest_);
    dir_.Commit();
    // One check is enough for all the writes above, because SiteDirectory keeps its first failure
    // and Commit does nothing after one.
    if (dir_.error()) return Failed(outcome);
    return outcome;
  }

 private:
  static std::string TrimRightBytes(std::string_view text) {
    // An all-blank name gives npos, which must not reach the end + 1 below.
    std::size_t end = text.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? "" : text.substr(0, end + 1));
  }

  HtmlExportOutcome& Failed(HtmlExportOutcome& outcome) {
    outcome.systemError = dir_.error();
    outcome.failedPath = dir_.failedPath();
    return outcome;
  }

  std::string LinkOf(const CatalogueEntry& entry) const {
    // Only on-line files get a link.
    if (entry.availability != '+') return "";
    // An area's own prefix wins over the general one even when it is empty, so an empty entry
    // turns the links of that area off.
    auto own = policy_.areaLinkPrefix.find(entry.area);
    const std::string& prefix =
        own != policy_.areaLinkPrefix.end() ? own->second : policy_.linkPrefix;
    if (prefix.empty()) return "";
    std::string link;
    AppendEscaped(link, prefix);
    for (char c : entry.name) {
      // Characters of a DOS name that mean something in a URL.
      if (c == '#' || c == '%' || c == '&' || c == '\'' || c == '`' || c == '{' || c == '}' ||
          c == '^' || static_cast<unsigned char>(c) >= 0x80) {
        // Room for "%", two hex digits and the closing NUL: "#" is byte 0x23 and becomes %23. An
        // "&" becomes %26 and so needs no HTML escape either.
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
        link += hex;
      } else {
        link += c;
      }
    }
    return link;
  }

  FileRow RowOf(const CatalogueEntry& entry) const {
    FileRow row;
    row.name = Html(entry.name);
    row.longName = LongNameHtml(entry.longName);
    row.link = LinkOf(entry);
    row.size = WithSeparators(entry.size);
    row.date = entry.fileDate ? DayText(*entry.fileDate) : "";
    row.availability = AvailabilityText(entry.availability);
    row.description = DescriptionText(entry);
    return row;
  }

  void WriteArea(int area, HtmlExportOutcome& outcome) {
    AreaSummary& summary = areas_[area];
    summary.name = Html(catalogue_.AreaName(area));
    // The count is needed before the first file is read, since each page's heading names the total
    // number of pages. It is rounded up: with 100 files to a page, 250 files would give (250 + 99)
    // / 100 = 3. An empty area still gets one page, so that the index has something to link to.
    const std::int64_t count = static_cast<std::int64_t>(catalogue_.FileCount(area));
    summary.pages =
        std::max<int>(1, static_cast<int>((count + kFilesPerAreaPage - 1) / kFilesPerAreaPage));
    std::uint64_t hash = Fnv1a("");
    std::string page;
    int position = 0, pageNumber = 1;
    // Completes the current page, adds it to the area's hash and writes it. The hash covers the
    // finished text, so a change in the layout also counts as a change.
    auto finishPage = [&]() {
      page += kTableFoot + Pager(area, pageNumber, summary.pages) + kPageFoot;
      hash = Fnv1a(page, hash);
      dir_.Write(AreaPageName(area, pageNumber), page);
      page.clear();
    };
    page = AreaPageHead(area, 1, summary);
    catalogue_.ForEachEntryOfArea(area, true, [&](const CatalogueEntry& entry) {
      // A full page is finished only when another file arrives, so an area that exactly fills its
      // last page gets no empty page after it.
      if (position == kFilesPerAreaPage) {
        finishPage();
        ++pageNumber;
        position = 0;
        page = AreaPageHead(area, pageNumber, summary);
      }
      ++position;
      ++outcome.files;
      ++summary.files;
      summary.bytes += entry.size;
      const FileRow row = RowOf(entry);
      // Positions start again at 1 on each page. The anchor "f3" is the third row, and search.json
      // and the new-files links use the same number.
      page += FileTableRow(row, "f" + std::to_string(position), "");
      AddToSearch(entry, pageNumber, position);
      // Files without a date are never listed as new.
      if (entry.fileDate && LocalSeconds(*entry.fileDate) >= newSince_)
        newFiles_.push_back({LocalSeconds(*entry.fileDate), *entry.fileDate, area, pageNumber,
                             position, row, Html(EntryLine(entry, 1))});
    });
    finishPage();
    // Possible only now: the hash is known once the last page is done, so the new pages are
    // written first and replaced by the old files if they match.
    KeepUnchangedPages(area, summary.pages, hash, outcome);
    // Written for kept areas as well, so that the next export can compare again.
    manifest_ += std::to_string(area) + " " + std::to_string(summary.pages) + " " +
                 std::to_string(hash) + "\n";
  }

  // An area whose pages came out as the last export wrote them keeps the
  // old files, so a server or a mirror sees them unchanged.
  void KeepUnchangedPages(int area, int pages, std::uint64_t hash, HtmlExportOutcome& outcome) {
    // Page count and hash must agree with the manifest, and every old page must still be there;
    // one missing page makes the whole area count as written.
    auto old = old_.find(area);
    bool same = old != old_.end() && old->second.pages == pages && old->second.hash == hash;
    for (int p = 1; same && p <= pages; ++p) same = dir_.HasOld(AreaPageName(area, p));
    for (int p = 1; p <= pages; ++p) {
      // When a single link fails, that page stays as newly written and is counted so; its text is
      // the same.
      if (same && dir_.KeepOld(AreaPageName(area, p))) {
        ++outcome.areaPagesKept;
      } else {
        ++outcome.areaPagesWritten;
      }
    }
  }

  std::string AreaPageHead(int area, int page, const AreaSummary& summary) const {
    std::string title = "Area " + std::to_string(area) + ": " + summary.name;
    if (summary.pages > 1)
      title += " (page " + std::to_string(page) + " of " + std::to_string(summary.pages) + ")";
    return PageHead(bbs_, title) + FileTableHead("The files of area " + std::to_string(area));
  }

  static std::string Pager(int area, int page, int pages) {
    // An area with one page needs no navigation, and the first and last pages leave out the link
    // that would lead nowhere.
    if (pages <= 1) return "";
    std::string nav = "<nav class=\"pages\" aria-label=\"Pages\">";
    if (page > 1) nav += "<a href=\"" + AreaPageName(area, page - 1) + "\">Previous</a> ";
    nav += "Page " + std::to_string(page) + " of " + std::to_string(pages);
    if (page < pages) nav += " <a href=\"" + AreaPageName(area, page + 1) + "\">Next</a>";
    return nav + "</nav>\n";
  }

  void AddToSearch(const CatalogueEntry& entry, int page, int position) {
    // The comma goes before every file but the first, since JSON allows none after the last.
    if (searchFiles_++ > 0) searchJson_ += ",\n";
    // The search script reads these values by index: 0 name, 1 long name or null, 2 area, 3 page,
    // 4 position, 5 size, 6 date, 7 first description line. A new value belongs at the end.
    searchJson_ += "[" + JsonString(entry.name) + "," + LongNameJson(entry.longName) + "," +
                   std::to_string(entry.area) + "," + std::to_string(page) + "," +
                   std::to_string(position) + "," + std::to_string(entry.size) + ",\"" +
                   (entry.fileDate ? DayText(*entry.fileDate) : "") + "\"," +
                   JsonString(EntryLine(entry, 1)) + "]";
    // search.json of a million files is large: it goes out in pieces.
    if (searchJson_.size() > (1u << 20)) {
      dir_.Append("search.json", searchJson_);
      searchJson_.clear();
    }
  }

  std::string Chart() const {
    // Starting at 1 avoids a division by zero when all areas are empty.
    std::int64_t maxFiles = 1, maxBytes = 1;
    for (std::size_t a = 1; a < areas_.size(); ++a) {
      maxFiles = std::max(maxFiles, areas_[a].files);
      maxBytes = std::max(maxBytes, areas_[a].bytes);
    }
    const int rows = static_cast<int>(areas_.size()) - 1;
    // 30 units for the legend and 34 for each area's two bars: three areas give 132.
    const int height = 30 + rows * 34;
    std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" "
        "aria-label=\"Files and megabytes per area\" width=\"640\" height=\"" +
        std::to_string(height) + "\" viewBox=\"0 0 640 " + std::to_string(height) +
        "\">\n<title>Files and megabytes per area</title>\n"
        "<rect x=\"200\" y=\"4\" width=\"12\" height=\"10\" fill=\"#2a6ebb\"/>"
        "<text x=\"216\" y=\"13\">files</text>"
        "<rect x=\"270\" y=\"4\" width=\"12\" height=\"10\" fill=\"#d9822b\"/>"
        "<text x=\"286\" y=\"13\">megabytes</text>\n";
    for (int a = 1; a <= rows; ++a) {
      const AreaSummary& s = areas_[a];
      const int y = 24 + (a - 1) * 34;
      // The largest area gets the full 400 units and the others their share: 50 files against a
      // maximum of 200 give 100. Files and bytes are scaled separately, so the two bars of an area
      // cannot be compared with each other.
      const int filesWidth = static_cast<int>(s.files * 400 / maxFiles);
      const int bytesWidth = static_cast<int>(s.bytes * 400 / maxBytes);
      char megabytes[32];
      // A megabyte is 1048576 bytes here: 1572864 bytes show as 1.5.
      std::snprintf(megabytes, sizeof megabytes, "%.1f", static_cast<double>(s.bytes) / (1 << 20));
      svg += "<text x=\"0\" y=\"" + std::to_string(y + 18) + "\">" + std::to_string(a) + " " +
             s.name.substr(0, 40) + "</text>\n";
      svg += "<rect x=\"200\" y=\"" + std::to_string(y + 4) + "\" width=\"" +
             std::to_string(filesWidth) + "\" height=\"12\" fill=\"#2a6ebb\"/>";
      svg += "<text x=\"" + std::to_string(204 + filesWidth) + "\" y=\"" + std::to_string(y + 14) +
             "\">" + WithSeparators(s.files) + "</text>\n";
      svg += "<rect x=\"200\" y=\"" + std::to_string(y + 18) + "\" width=\"" +
             std::to_string(bytesWidth) + "\" height=\"12\" fill=\"#d9822b\"/>";
      svg += "<text x=\"" + std::to_string(204 + bytesWidth) + "\" y=\"" + std::to_string(y + 28) +
             "\">" + megabytes + " MB</text>\n";
    }
    return svg + "</svg>\n";
  }

  void WriteIndexPage() {
    std::int64_t files = 0, bytes = 0;
    std::string rows;
    // The rows are built before the page text because the sentence at its top already needs the
    // totals.
    for (std::size_t a = 1; a < areas_.size(); ++a) {
      const AreaSummary& s = areas_[a];
      files += s.files;
      bytes += s.bytes;
      rows += "<tr><td class=\"n\">" + std::to_string(a) + "</td><th scope=\"row\"><a href=\"" +
              AreaPageName(static_cast<int>(a), 1) + "\">" + s.name + "</a></th><td class=\"n\">" +
              WithSeparators(s.files) + "</td><td class=\"n\">" + WithSeparators(s.bytes) +
              "</td></tr>\n";
    }
    std::string page = PageHead(bbs_, "File areas");
    page += "<p>" + WithSeparators(files) + " files, " + WithSeparators(bytes) + " bytes in " +
            std::to_string(areas_.size() - 1) + " areas.</p>\n";
    page += "<h2>Files and megabytes per area</h2>\n" + Chart();
    page +=
        "<h2>Areas</h2>\n<table>\n<caption>Every file area</caption>\n<thead><tr>"
        "<th scope=\"col\" class=\"n\">Area</th><th scope=\"col\">Name</th>"
        "<th scope=\"col\" class=\"n\">Files</th><th scope=\"col\" class=\"n\">Bytes</th>"
        "</tr></thead>\n<tbody>\n" +
        rows + "</tbody>\n<tfoot><tr><td></td><th scope=\"row\">Total</th><td class=\"n\">" +
        WithSeparators(files) + "</td><td class=\"n\">" + WithSeparators(bytes) +
        "</td></tr></tfoot>\n</table>\n";
    dir_.Write("index.html", page + kPageFoot);
  }

  void WriteNewFiles(HtmlExportOutcome& outcome) {
    // Files with the same time stay in the order the areas were walked, so an unchanged catalogue
    // gives the same order again.
    std::stable_sort(newFiles_.begin(), newFiles_.end(),
                     [](const NewFile& a, const NewFile& b) { return a.when > b.when; });
    outcome.newFiles = static_cast<std::int64_t>(newFiles_.size());
    std::string page = PageHead(bbs_, "New files");
    page += "<p>" + WithSeparators(outcome.newFiles) + " files of the last " +
            std::to_string(policy_.newDays) + " days, newest first.</p>\n";
    page += FileTableHead("The files of the last " + std::to_string(policy_.newDays) + " days");
    std::string feed =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<feed xmlns=\"http://www.w3.org/2005/Atom\">\n<title>" +
        bbs_ + ": new files</title>\n<id>urn:corvantile:" + FeedId() + ":new</id>\n<updated>" +
        AtomTime(policy_.now) +
        "</updated>\n<link rel=\"alternate\" href=\"new.html\"/>\n"
        "<author><name>" +
        bbs_ + "</name></author>\n";
    for (const NewFile& f : newFiles_) {
      // Leads to the file's row in its area page, both from new.html and from the feed.
      const std::string where = AreaPageName(f.area, f.page) + "#f" + std::to_string(f.position);
      // No row id here: the positions belong to the area pages and would repeat on this one.
      page += FileTableRow(f.row, "",
                           " <span class=\"long\">(<a href=\"" + where + "\">area " +
                               std::to_string(f.area) + "</a>)</span>");
      // The id is made of BBS name, area, file name and time, so a feed reader recognises the
      // entry after another export as long as none of them changes.
      feed += "<entry>\n<title>" + f.row.name + "</title>\n<id>urn:corvantile:" + FeedId() + ":" +
              std::to_string(f.area) + ":" + f.row.name + ":" + std::to_string(f.when) +
              "</id>\n<updated>" + AtomTime(f.date) +
              "</updated>\n<link rel=\"alternate\" href=\"" + where + "\"/>\n<summary>" +
              (f.summary.empty() ? f.row.name : f.summary) + "</summary>\n</entry>\n";
    }
    page += kTableFoot;
    dir_.Write("new.html", page + kPageFoot);
    dir_.Write("feed.atom", feed + "</feed>\n");
  }

  // The BBS name as the part of a URN: letters and digits, the rest dashes.
  std::string FeedId() const {
    std::string id;
    // Each byte outside letters and digits gives one dash, so "My BBS #1" becomes "my-bbs--1". A
    // blank name falls back to "bbs".
    for (char c : TrimRightBytes(policy_.bbsName))
      id += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '-';
    return id.empty() ? "bbs" : id;
  }

  std::string SearchPage() const {
    // The ids q, status and results are the ones search.js looks up, and the script comes last so
    // that these elements exist when it runs. The form's own submit is turned off, as the script
    // searches while the user types.
    return PageHead(bbs_, "Search") +
           "<form role=\"search\" onsubmit=\"return false\">\n<label for=\"q\">Words of a name "
           "or description</label>\n<input id=\"q\" name=\"q\" type=\"search\" "
           "autocomplete=\"off\">\n</form>\n"
           "<noscript><p>The search needs JavaScript; the <a href=\"index.html\">area pages</a> "
           "list every file.</p></noscript>\n"
           "<p id=\"status\" aria-live=\"polite\"></p>\n<ul id=\"results\"></ul>\n"
           "<script src=\"search.js\"></script>\n" +
           kPageFoot;
  }

  Catalogue catalogue_;
  std::string site_;
  // A reference: the caller's policy must live as long as the export.
  const HtmlExportPolicy& policy_;
  SiteDirectory dir_;
  // Escaped once here for all page headings and the feed; FeedId starts from the raw name instead.
  std::string bbs_;
  std::time_t newSince_;
  std::map<int, OldArea> old_;
  std::vector<AreaSummary> areas_;
  std::vector<NewFile> newFiles_;
  // searchJson_ holds just the part not yet handed to the file; manifest_ grows by one line per
  // area.
  std::string searchJson_, manifest_;
  std::int64_t searchFiles_ = 0;
};

}  // namespace

HtmlExportOutcome ExportHtml(const Database& db, DosSystem& dos, const std::string& site,
                             const HtmlExportPolicy& policy, Progress& progress) {
  // The export object lives for this one statement; its end removes the old site after a swap, or
  // the unfinished new one after a failure.
  return HtmlExport(dos, site, policy).Run(db, progress);
}

// The static web catalogue on small databases: what each page holds, the
// escaping, the paging, the new files at the day boundary, the links, the
// unchanged areas kept and the whole-site swap.
#include "jobs/catalogue/export_html.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "jobs/maintenance/reindex.h"
#include "jobs/small_database.h"

namespace {

using namespace jobs_test;

// Exports to the directory "site" under root_. Site() gives its full path for the export and file
// checks, while Page() reads a page relative to root_.
class HtmlExportTest : public SmallDatabase {
 protected:
  std::string Site() const { return root_ + "/site"; }
  std::string Page(const std::string& name) { return Read("site/" + name); }

  // Exports with a fixed clock and expects success. A policy still at the year 1980 gets noon of
  // 30 December 2026, so results do not depend on the day of the run. The board name holds <, >
  // and & to exercise the escaping. A test that expects a failure calls ExportHtml itself.
  HtmlExportOutcome Export(HtmlExportPolicy policy = {}) {
    if (policy.now.year == 1980) policy.now = DateTime{2026, 12, 30, 12, 0, 0};
    policy.bbsName = "Demo <Board> & Co";
    HtmlExportOutcome outcome = ExportHtml(db_, dos_, Site(), policy, NoProgress());
    EXPECT_FALSE(outcome.failed()) << outcome.failedPath << ": " << outcome.systemError;
    return outcome;
  }

  // The file's time set to a local date and time.
  void Stamp(const std::string& relative, const DateTime& t) {
    // The call takes the time before the date, and the month before the day and year.
    ASSERT_EQ(SetHostFileStamp(root_ + "/" + relative, t.hour, t.minute, t.second, t.month, t.day,
                               t.year),
              0);
  }

  void Describe(std::int32_t n, const std::vector<std::string>& lines) {
    DescriptionRecord d;
    d.text = std::string(kDescriptionTextLength, ' ');
    for (std::size_t k = 0; k < lines.size(); ++k) d.SetLine(static_cast<int>(k + 1), lines[k]);
    ASSERT_FALSE(WriteDescription(db_, n, d));
  }

  // Tells a page that was kept from one written again with the same content: a kept page has the
  // same inode after the next export.
  static ino_t Inode(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_ino;
  }
};

// Moves on by one character after a match, so overlapping matches count too: "aa" is found twice
// in "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(HtmlExportTest, PagesHoldEveryFileEscapedAndLinkOnlyOnLineFiles) {
  fs::create_directories(root_ + "/A");
  Write("A/A&B.ZIP", "12345");
  // The three records cover the kinds of availability: on-line by default, '-' for off-line and
  // '@' for CD-ROM.
  Make({{"A&B.ZIP", "C:\\A\\"}, {"OFF.ZIP", "C:\\A\\", '-'}, {"CD.ZIP", "C:\\B\\", '@'}},
       {{"Tools <new>", "", "C:\\A\\"}, {"CD \xB5 ROM", "", "C:\\B\\"}});
  ASSERT_FALSE(RebuildIndex(db_, NoProgress()).error);
  Describe(1, {"<script>alert(1)</script> & \"quotes\"", "box \xC9\xCD\xBB", "esc \x1B[2J"});
  HtmlExportPolicy policy;
  policy.linkPrefix = "https://bbs.example/files/";
  // Area 2 gets a link prefix of its own although its one file is on CD-ROM, so the check that
  // "cd.example" is missing proves that the availability decides, not a missing prefix.
  policy.areaLinkPrefix[2] = "https://cd.example/";
  HtmlExportOutcome outcome = Export(policy);
  EXPECT_EQ(outcome.files, 3);

  const std::string area1 = Page("area-1-1.html");
  EXPECT_NE(area1.find("<html lang=\"en\">"), std::string::npos);
  EXPECT_NE(area1.find("<title>Area 1: Tools &lt;new&gt; - Demo &lt;Board&gt; &amp; Co</title>"),
            std::string::npos);
  EXPECT_NE(area1.find("<th scope=\"col\">Name</th>"), std::string::npos);
  // CP437 bytes become their glyphs, so the escape byte 1B turns into an arrow and no control
  // character reaches the page. The closing tag follows the third line directly: the blank lines
  // after it are left out.
  EXPECT_NE(area1.find("<pre>&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;quotes&quot;\n"
                       "box ╔═╗\nesc ←[2J</pre>"),
            std::string::npos)
      << area1;
  EXPECT_EQ(area1.find("<script>"), std::string::npos);
  EXPECT_EQ(area1.find('\x1B'), std::string::npos);
  // The on-line file is linked (the & of its name encoded), the off-line one is not.
  EXPECT_NE(area1.find("<a href=\"https://bbs.example/files/A%26B.ZIP\">A&amp;B.ZIP</a>"),
            std::string::npos);
  EXPECT_NE(area1.find("<th scope=\"row\">OFF.ZIP</th>"), std::string::npos);
  EXPECT_NE(area1.find("<td>off-line</td>"), std::string::npos);
  const std::string area2 = Page("area-2-1.html");
  EXPECT_NE(area2.find("Area 2: CD ╡ ROM"), std::string::npos);
  EXPECT_NE(area2.find("<th scope=\"row\">CD.ZIP</th>"), std::string::npos);  // CD-ROM: no link
  EXPECT_EQ(area2.find("cd.example"), std::string::npos);

  const std::string index = Page("index.html");
  // The total comes from the sizes in the records. On disk there is just A&B.ZIP, with 5 bytes.
  EXPECT_NE(index.find("3 files, 6,000 bytes in 2 areas."), std::string::npos) << index;
  EXPECT_NE(index.find("<svg"), std::string::npos);
  EXPECT_EQ(Count(index, "<rect"), 2u + 2 * 2);  // the legend and two bars per area
  for (const char* file :
       {"new.html", "search.html", "search.js", "search.json", "feed.atom", "style.css"})
    EXPECT_TRUE(fs::exists(Site() + "/" + file)) << file;
}

TEST_F(HtmlExportTest, AreaPagesHoldFiveHundredFilesEach) {
  std::vector<Entry> entries;
  // 1001 files are two full pages of 500 and one file more, so a wrong page limit or a lost last
  // file shows at once.
  for (int n = 1; n <= 1001; ++n) entries.push_back({"F" + std::to_string(n) + ".ZIP", "C:\\A\\"});
  Make(entries, {{"Many", "", "C:\\A\\"}});
  ASSERT_FALSE(RebuildIndex(db_, NoProgress()).error);
  Export();
  EXPECT_EQ(Count(Page("area-1-1.html"), "<tr id="), 500u);
  EXPECT_EQ(Count(Page("area-1-2.html"), "<tr id="), 500u);
  const std::string last = Page("area-1-3.html");
  EXPECT_EQ(Count(last, "<tr id="), 1u);
  EXPECT_NE(last.find("F1001.ZIP"), std::string::npos);
  EXPECT_NE(last.find("<a href=\"area-1-2.html\">Previous</a> Page 3 of 3"), std::string::npos);
  // The last page is the third; no empty page may follow it.
  EXPECT_FALSE(fs::exists(Site() + "/area-1-4.html"));
  EXPECT_NE(Page("search.json").find("[\"F1001.ZIP\",null,1,3,1,"), std::string::npos);
}

TEST_F(HtmlExportTest, NewFilesAreThoseOfTheLastDaysNewestFirst) {
  fs::create_directories(root_ + "/A");
  // The clock stands at noon on 30 December, so 14 days back is noon on 16 December, and that
  // minute still counts as new. The records are not in order of date, so a page in record order
  // would fail the checks below.
  const std::vector<std::pair<std::string, DateTime>> files = {
      {"OLD.ZIP", {2026, 12, 16, 11, 59, 0}},  // 14 days and a minute before
      {"EDGE.ZIP", {2026, 12, 16, 12, 0, 0}},  // exactly 14 days before
      {"NEWEST.ZIP", {2026, 12, 30, 11, 0, 0}},
      {"MIDDLE.ZIP", {2026, 12, 20, 8, 0, 0}}};
  std::vector<Entry> entries;
  for (const auto& [name, when] : files) {
    Write("A/" + name, "x");
    // Has to follow Write, which gives the file the current time. The records have no date of
    // their own, so the time of the file decides whether it is new.
    Stamp("A/" + name, when);
    entries.push_back({name, "C:\\A\\"});
  }
  Make(entries, {{"Area", "", "C:\\A\\"}});
  ASSERT_FALSE(RebuildIndex(db_, NoProgress()).error);
  HtmlExportOutcome outcome = Export();
  EXPECT_EQ(outcome.newFiles, 3);
  const std::string page = Page("new.html");
  const std::size_t newest = page.find("NEWEST.ZIP"), middle = page.find("MIDDLE.ZIP"),
                    edge = page.find("EDGE.ZIP");
  // Only EDGE.ZIP needs this check. A name not found gives npos, the largest value, so a missing
  // NEWEST.ZIP or MIDDLE.ZIP fails a comparison below, but a missing EDGE.ZIP would pass the last
  // one.
  ASSERT_NE(edge, std::string::npos);
  EXPECT_LT(newest, middle);
  EXPECT_LT(middle, edge);
  EXPECT_EQ(page.find("OLD.ZIP"), std::string::npos);
  const std::string feed = Page("feed.atom");
  EXPECT_EQ(Count(feed, "<entry>"), 3u);
  EXPECT_NE(feed.find("<title>Demo &lt;Board&gt; &amp; Co: new files</title>"), std::string::npos);
}

TEST_F(HtmlExportTest, UnchangedAreasKeepTheirPagesAndTheSiteIsSwappedWhole) {
  Make({{"A.ZIP", "C:\\A\\"}, {"B.ZIP", "C:\\B\\"}});
  ASSERT_FALSE(RebuildIndex(db_, NoProgress()).error);
  Export();
  // Taken between the two exports, because the second one replaces the site.
  const ino_t area1 = Inode(Site() + "/area-1-1.html"), area2 = Inode(Site() + "/area-2-1.html");
  // Record 2 is B.ZIP, the one file of area 2, so area 1 has no reason to be written again.
  Describe(2, {"a new description"});
  HtmlExportOutcome second = Export();
  EXPECT_EQ(second.areaPagesKept, 1);
  EXPECT_EQ(second.areaPagesWritten, 1);
  EXPECT_EQ(Inode(Site() + "/area-1-1.html"), area1);
  EXPECT_NE(Inode(Site() + "/area-2-1.html"), area2);
  EXPECT_NE(Page("area-2-1.html").find("a new description"), std::string::npos);
  // Nothing of the work is left beside the site.
  for (const auto& entry : fs::directory_iterator(root_))
    EXPECT_EQ(entry.path().filename().string().find(".site.cvnew-"), std::string::npos);
}

// A site that cannot be put in place stays as it was (here a file is where
// the site should be), and the work is removed.
TEST_F(HtmlExportTest, AFailedExportLeavesTheOldSiteAndNoWork) {
  Make({{"A.ZIP", "C:\\A\\"}});
  ASSERT_FALSE(RebuildIndex(db_, NoProgress()).error);
  // A plain file takes the name that the site directory needs, so the swap cannot succeed.
  Write("site", "not a directory");
  HtmlExportPolicy policy;
  // Set here because this test goes around Export(), which would set the clock but also expect
  // success.
  policy.now = DateTime{2026, 12, 30, 12, 0, 0};
  HtmlExportOutcome outcome = ExportHtml(db_, dos_, Site(), policy, NoProgress());
  EXPECT_TRUE(outcome.failed());
  EXPECT_EQ(outcome.systemError, ENOTDIR);
  EXPECT_EQ(outcome.failedPath, Site());
  // The file in the way must be neither removed nor overwritten.
  EXPECT_EQ(Read("site"), "not a directory");
  for (const auto& entry : fs::directory_iterator(root_))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".site.cvnew-"));
}

// A kill in the middle of an export leaves the old site, and the next
// export removes what the killed one left.
TEST_F(HtmlExportTest, AKilledExportLeavesTheOldSite) {
  std::vector<Entry> entries;
  // 20000 files make 40 area pages, which keeps the export busy long enough to be killed after its
  // first page.
  for (int n = 1; n <= 20000; ++n) entries.push_back({"F" + std::to_string(n) + ".ZIP", "C:\\A\\"});
  Make(entries, {{"Many", "", "C:\\A\\"}});
  ASSERT_FALSE(RebuildIndex(db_, NoProgress()).error);
  fs::create_directories(Site());
  // One known page stands for the old site, so a single comparison tells whether it was touched.
  Write("site/index.html", "the old site");
  pid_t child = ::fork();
  if (child == 0) {
    // The child runs the export alone and leaves by _exit, without returning into the test
    // framework, whose clean-up would otherwise run in both processes.
    HtmlExportPolicy policy;
    ExportHtml(db_, dos_, Site(), policy, NoProgress());
    ::_exit(0);
  }
  // Kill it once its work directory holds a page.
  bool started = false;
  // Looks up to 4000 times with a pause of 500 microseconds, so it waits at least 2 seconds in all
  // before giving up. A page inside the work directory shows that the export is under way and not
  // yet swapped in.
  for (int i = 0; i < 4000 && !started; ++i) {
    for (const auto& entry : fs::directory_iterator(root_)) {
      if (entry.path().filename().string().starts_with(".site.cvnew-") &&
          fs::exists(entry.path() / "area-1-1.html"))
        started = true;
    }
    if (!started) ::usleep(500);
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child that ended by itself before the signal was not interrupted, so there is nothing to
  // check. Waiting for it first also makes sure that it no longer writes while the site is read.
  if (!WIFSIGNALED(status)) GTEST_SKIP() << "the export finished before the kill";
  EXPECT_EQ(Page("index.html"), "the old site");
  // Runs in the parent with the killed export's work directory still there. It must put the new
  // site in place and remove that directory too, as the loop below checks.
  Export();
  EXPECT_NE(Page("index.html"), "the old site");
  for (const auto& entry : fs::directory_iterator(root_))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".site.cvnew-"));
}

}  // namespace

// The catalogue for other programs: the JSON export and the word search,
// each on a small database, the search against a plain scan of the records.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "jobs/catalogue/export_json.h"
#include "jobs/catalogue/find_files.h"
#include "jobs/maintenance/reindex.h"
#include "jobs/small_database.h"
#include "platform/cp437.h"

namespace {

using namespace jobs_test;
using Json = nlohmann::json;

class CatalogueExport : public SmallDatabase {
 protected:
  // Records 1-4: A.ZIP (area 1, on-line, file present), a deleted record,
  // B.ZIP (area 2, off-line), C.ZIP (path of no area).
  void MakeCatalogue() {
    fs::create_directories(root_ + "/A");
    Write("A/A.ZIP", "zip");
    Make({{"A.ZIP", "C:\\A\\"}, {"", "C:\\A\\"}, {"B.ZIP", "C:\\B\\", '-'}, {"C.ZIP", "C:\\X\\"}},
         {{"Utilities", "", "C:\\A\\"}, {"Games \x84", "", "C:\\B\\"}});
    ASSERT_FALSE(RebuildIndex(db_, NoProgress()).error);
    DescriptionRecord d;
    d.text = std::string(kDescriptionTextLength, ' ');
    d.SetLine(1, "Tools <&> \xC9\xCD\xBB");  // CP437 box corners
    d.SetLine(3, std::string("bell\x07") + "end");
    ASSERT_FALSE(WriteDescription(db_, 1, d));
  }

  std::string Export(bool lines) {
    JsonExportPolicy policy;
    policy.oneRecordPerLine = lines;
    policy.bbsName = "Demo \x81";
    std::string text;
    JsonExportOutcome outcome = ExportJson(
        db_, dos_, policy, [&](std::string_view piece) { text += piece; }, NoProgress());
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(outcome.records, 2);
    return text;
  }
};

TEST_F(CatalogueExport, DocumentHoldsEveryFileOfTheAreasInUtf8) {
  MakeCatalogue();
  Json doc = Json::parse(Export(false));
  EXPECT_EQ(doc["schema"], kJsonSchema);
  EXPECT_EQ(doc["bbs"], "Demo ü");
  ASSERT_EQ(doc["files"].size(), 2u);  // the deleted record and the one of no area left out
  const Json& a = doc["files"][0];
  EXPECT_EQ(a["area"], 1);
  EXPECT_EQ(a["areaName"], "Utilities");
  EXPECT_EQ(a["name"], "A.ZIP");
  EXPECT_EQ(a["availability"], "online");
  EXPECT_EQ(a["size"], 1000);
  ASSERT_EQ(a["description"].size(), 11u);
  EXPECT_EQ(a["description"][0], "Tools <&> ╔═╗");
  EXPECT_EQ(a["description"][1], "");
  EXPECT_EQ(a["description"][2], "bell•end");  // CP437 7 is a glyph, never a control
  EXPECT_TRUE(a["fileDate"].is_string());
  EXPECT_EQ(a["fileDate"].get<std::string>().size(), 19u);
  EXPECT_EQ(a["dateAdded"], a["fileDate"]);  // no date of its own: its file's date stands in
  EXPECT_TRUE(a["sha256"].is_null());
  const Json& b = doc["files"][1];
  EXPECT_EQ(b["area"], 2);
  EXPECT_EQ(b["areaName"], "Games ä");
  EXPECT_EQ(b["availability"], "offline");
  EXPECT_TRUE(b["fileDate"].is_null());  // its file is not there
}

TEST_F(CatalogueExport, JsonLinesAreOneRecordEachWithItsSchema) {
  MakeCatalogue();
  std::istringstream in(Export(true));
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) {
    Json record = Json::parse(line);
    EXPECT_EQ(record["schema"], kJsonSchema);
    names.push_back(record["name"]);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"A.ZIP", "B.ZIP"}));
}

TEST_F(CatalogueExport, EmptyDatabaseIsAnEmptyDocument) {
  Make({});
  std::string text;
  JsonExportOutcome outcome = ExportJson(
      db_, dos_, {}, [&](std::string_view piece) { text += piece; }, NoProgress());
  ASSERT_FALSE(outcome.error);
  EXPECT_EQ(Json::parse(text)["files"].size(), 0u);
}

// The names a plain scan of the index finds, area by area: each record read
// on its own, its name and description lines joined and upper-cased, every
// word in it.
std::vector<std::string> PlainScan(const Database& db, const std::vector<std::string>& words,
                                   int area) {
  std::vector<std::string> names;
  for (int a = 1; a <= db.areaCount; ++a)
    for (std::int32_t k = 1; k <= db.indexCount; ++k) {
      IndexRecord x;
      MasterRecord m;
      DescriptionRecord d;
      EXPECT_FALSE(ReadIndex(db, k, x));
      EXPECT_FALSE(ReadMaster(db, x.masterRecord, m));
      EXPECT_FALSE(ReadDescription(db, x.masterRecord, d));
      if (x.area != a || IsDeletedName(m.name)) continue;
      if (area != 0 && x.area != area) continue;
      std::string text = UpperCase(TrimRight(m.name));
      for (int line = 1; line <= kDescriptionLines; ++line) text += " " + UpperCase(d.Line(line));
      bool all = std::all_of(words.begin(), words.end(), [&](const std::string& w) {
        return text.find(UpperCase(w)) != std::string::npos;
      });
      if (all) names.push_back(TrimRight(m.name));
    }
  return names;
}

TEST_F(SmallDatabase, FindAgreesWithAPlainScan) {
  const std::vector<std::string> vocabulary = {"doom", "Maze", "EDITOR", "zip", "tool", "game"};
  std::mt19937 random(7);
  std::vector<Entry> entries;
  for (int n = 1; n <= 300; ++n)
    entries.push_back(
        {n % 17 == 0 ? "" : "F" + std::to_string(n) + ".ZIP", n % 3 ? "C:\\A\\" : "C:\\B\\"});
  Make(entries);
  ASSERT_FALSE(RebuildIndex(db_, NoProgress()).error);
  for (int n = 1; n <= 300; ++n) {
    DescriptionRecord d;
    d.text = std::string(kDescriptionTextLength, ' ');
    for (int line = 1; line <= 1 + n % 4; ++line)
      d.SetLine(line, vocabulary[random() % vocabulary.size()] + " and " +
                          vocabulary[random() % vocabulary.size()]);
    ASSERT_FALSE(WriteDescription(db_, n, d));
  }
  struct Case {
    std::vector<std::string> words;
    int area;
  };
  const Case cases[] = {{{"DOOM"}, 0},     {{"maze", "editor"}, 0}, {{"tool"}, 2},
                        {{"F1"}, 0},       {{"zip", "GAME"}, 1},    {{"nothing"}, 0},
                        {{"AND TOOL"}, 0}, {{"F29.ZIP", "doom"}, 0}};
  for (const Case& c : cases) {
    FindQuery query{c.words, c.area};
    std::vector<std::string> found;
    FindOutcome outcome = FindFiles(
        db_, dos_, query, [&](const CatalogueEntry& e) { found.emplace_back(e.name); },
        NoProgress());
    ASSERT_FALSE(outcome.error);
    std::vector<std::string> expected = PlainScan(db_, c.words, c.area);
    EXPECT_EQ(found, expected) << c.words[0] << " in area " << c.area;
    EXPECT_EQ(outcome.matches, static_cast<std::int64_t>(expected.size()));
  }
}

// A word never matches across the end of one description line and the
// start of the next.
TEST_F(SmallDatabase, FindDoesNotJoinLines) {
  Make({{"A.ZIP", "C:\\A\\"}});
  ASSERT_FALSE(RebuildIndex(db_, NoProgress()).error);
  DescriptionRecord d;
  d.text = std::string(kDescriptionTextLength, ' ');
  d.SetLine(1, std::string(kDescriptionLineWidth - 3, 'x') + "DOO");
  d.SetLine(2, "M and more");
  ASSERT_FALSE(WriteDescription(db_, 1, d));
  int found = 0;
  FindFiles(
      db_, dos_, {{"DOOM"}, 0}, [&](const CatalogueEntry&) { ++found; }, NoProgress());
  EXPECT_EQ(found, 0);
  FindFiles(
      db_, dos_, {{"doo m"}, 0}, [&](const CatalogueEntry&) { ++found; }, NoProgress());
  EXPECT_EQ(found, 1);
}

}  // namespace

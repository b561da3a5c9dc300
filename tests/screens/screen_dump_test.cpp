// An output screen as data: the screen's state and its shown cells in paint order, with what each
// is for, its fonts as asked for and as drawn, its colours and whether its text was cut.

#include "screens/screen_dump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "race_data_fixture.h"

namespace lumatafel::testing {
namespace {

class ScreenDump : public RaceDataTest {
 protected:
  /// The dump on one line: every line break and the indentation after it removed.
  static std::string Compact(const std::string& json) {
    std::string compact;
    for (size_t i = 0; i < json.size(); ++i) {
      if (json[i] != '\n') {
        compact += json[i];
        continue;
      }
      while (i + 1 < json.size() && json[i + 1] == ' ') ++i;
    }
    return compact;
  }
  /// The members of cell `id` in the compact dump (empty when the dump does not list it).
  static std::string CellLines(const std::string& json, CellId id) {
    const std::string start = "\"id\": " + std::to_string(id) + ",";
    const size_t at = json.find(start);
    if (at == std::string::npos) return {};
    const size_t end = json.find("\"id\": ", at + start.size());
    return json.substr(at, end == std::string::npos ? std::string::npos : end - at);
  }
  static bool Has(const std::string& lines, const std::string& text) { return lines.find(text) != std::string::npos; }
};

TEST_F(ScreenDump, TellsWhatEachShownCellIsAndHowItsTextIsDrawn) {
  for (int c = 1; c <= 20; ++c) {
    Rank(c, c);
    Name(c, "Fahrer" + std::to_string(c));
  }
  Name(12, "Schwarzenberger-Oberhollenzer", "Maximilian");  // wider than the name column
  Screen().FahrerAnzeigen(1, 20);
  Screen().KeyPressed(WindowKey::PageDown);
  const int row = Screen().RowOfPosition(12);
  CellScene& scene = window->Scene();
  const CellId cut = Screen().ColumnCell(row + 1, column::kAbstand);
  scene.SetText(cut, "+12 Runden und mehr");  // written past the screen's fitting: drawn cut
  scene.SetBackColor(cut, std::nullopt);
  const CellId arrow = Screen().ColumnCell(row, column::kPfeile);
  scene.SetText(arrow, "\x97");

  const std::string json = Compact(ScreenCellsJson(Screen()));
  EXPECT_TRUE(Has(json, "\"kind\": 1,")) << json.substr(0, 400);
  EXPECT_TRUE(Has(json, "\"kindName\": \"Daten Rennen\""));
  EXPECT_TRUE(Has(json, "\"page\": 2,\"firstPlace\": 11,"));

  // Position 12 on the second page: its name did not fit and is drawn smaller, whole.
  const std::string name = CellLines(json, Screen().ColumnCell(row, column::kName));
  EXPECT_TRUE(Has(name, "\"role\": \"column\",\"row\": " + std::to_string(row) + ",\"column\": \"Name\",")) << name;
  const double asked = Screen().TextFont().points;
  const double drawn = Scene().At(Screen().ColumnCell(row, column::kName)).font.points;
  ASSERT_LT(drawn, asked);
  char points[64];
  std::snprintf(points, sizeof points, "\"fontAsked\": {\"name\": \"Arial\",\"points\": %.9g,", asked);
  EXPECT_TRUE(Has(name, points)) << name;
  std::snprintf(points, sizeof points, "\"fontDrawn\": {\"name\": \"Arial\",\"points\": %.9g,", drawn);
  EXPECT_TRUE(Has(name, points)) << name;
  EXPECT_TRUE(Has(name, "\"text\": \"Schwarzenberger-Oberhollenzer,"));
  EXPECT_TRUE(Has(name, "\"cut\": false"));

  const std::string cutLines = CellLines(json, cut);
  EXPECT_TRUE(Has(cutLines, "\"cut\": true"));
  EXPECT_TRUE(Has(cutLines, "\"backColor\": null"));
  EXPECT_TRUE(Has(cutLines, "\"align\": \"right\""));
  EXPECT_TRUE(Has(cutLines, "\"foreColor\": \"#123000\""));  // the column's colour 0x003012 (BGR) as #RRGGBB

  // A symbol font's codes come with the characters they are drawn as.
  const std::string arrowLines = CellLines(json, arrow);
  EXPECT_TRUE(Has(arrowLines, "\"text\": \"\xE2\x80\x94\""));  // 0x97 as Windows-1252 text: an em dash
  EXPECT_TRUE(Has(arrowLines, "\"drawnText\": \""));
  EXPECT_FALSE(Has(arrowLines, "\"drawnText\": \"\xE2\x80\x94\""));

  // Hidden cells are not listed; the bottom row's cells say what they are.
  EXPECT_TRUE(CellLines(json, Screen().MessageStrip()).empty());
  EXPECT_TRUE(Has(CellLines(json, Screen().ClockCell()), "\"role\": \"clock\""));
  // Paint order: back to front, rows in the order they were made, the clock in front of them.
  EXPECT_LT(json.find(CellLines(json, Screen().ColumnCell(row - 1, column::kName))), json.find(name));
  EXPECT_LT(json.find(name), json.find(CellLines(json, Screen().ClockCell())));
}

}  // namespace
}  // namespace lumatafel::testing

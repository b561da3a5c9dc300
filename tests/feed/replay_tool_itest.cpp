// The headless replay tool as a user runs it: a receive log in, the decoded lines out.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/run_command.h"
#include "support/temp_dir.h"

namespace lumatafel {
namespace {

using ToolRun = testing::CommandResult;

namespace fs = std::filesystem;

/// Runs the tool with what it prints on standard error after its standard output. A run that takes
/// longer than a minute is killed (exit code 137): a hang that comes back fails instead of stalling.
ToolRun RunTool(const std::string& args) {
  return testing::RunCommand("timeout -s KILL 60 " + std::string(LUMATAFEL_REPLAY_TOOL) + " " + args + " 2>&1");
}

std::string Quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

const std::string kRaceLog = std::string(LUMATAFEL_SOURCE_DIR) + "/tests/data/feeds/race.log";

/// A receive log with the same result list sent `times` times, titled `title` (Windows-1252).
std::string ResultListsLog(const std::string& title, int times) {
  std::string log;
  for (int i = 0; i < times; ++i)
    log += "%E 0 4 1 0 0 " + title + ";14:02:30\r\n" +
           "%E 1 9 3009 Vogt\\J\xF6rg\\GER\\RSG Saar\\Sodi\\Rotax DD2\\Mojo D5\\1\\ 0 1 51764 51764 1 0 0 51764\r\n"
           "%E X 14:07:05\r\n";
  return log;
}

/// Width and height of a PNG file, from its header.
std::pair<int, int> PngSize(const fs::path& path) {
  const std::string bytes = testing::ReadBytes(path);
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  auto at = [&](size_t i) {
    return int(uint8_t(bytes[i])) << 24 | int(uint8_t(bytes[i + 1])) << 16 | int(uint8_t(bytes[i + 2])) << 8 |
           int(uint8_t(bytes[i + 3]));
  };
  return {at(16), at(20)};
}

TEST(ReplayTool, PrintsEveryDecodedLineAsWindows1252) {
  const std::string data = std::string(LUMATAFEL_SOURCE_DIR) + "/tests/data/";
  const ToolRun run = RunTool("--lines " + data + "framing.log");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, testing::ReadBytes(data + "framing.lines"));
}

TEST(ReplayTool, TellsWhatIsWrong) {
  const ToolRun missing = RunTool("/nonexistent/TempLog.log");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.out.find("No such file or directory"), std::string::npos) << missing.out;
  const ToolRun unknown = RunTool("--bogus x.log");
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_NE(unknown.out.find("unknown option --bogus"), std::string::npos);
  const ToolRun help = RunTool("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--lines"), std::string::npos);
  for (const char* at : {"--at 5", "--cells-json x.json --at 5,x", "--cells-json x.json --at -1"}) {
    const ToolRun wrong = RunTool(std::string(at) + " x.log");
    EXPECT_EQ(wrong.exitCode, 2) << at;
    EXPECT_NE(wrong.out.find("--at wants"), std::string::npos) << wrong.out;
  }
}

TEST(ReplayTool, ResultListsWithLongTitlesAreAllWrittenAndTheToolEnds) {
  struct Case {
    const char* what;
    std::string title;
    int times;
  };
  const Case cases[] = {
      {"490 characters, sent twice", std::string(490, 'A'), 2},
      {"300 x \"\xFC\", sent twice", std::string(300, '\xFC'), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    testing::WriteBytes(dir / "long.log", ResultListsLog(c.title, c.times));
    const ToolRun run =
        RunTool(Quoted(dir / "long.log") + " --quiet --now '2026-05-16 14:00:00' --data " + Quoted(dir / "data"));
    EXPECT_EQ(run.exitCode, 0) << run.out;
    const fs::path folder = dir / "data" / "2026.05.16";
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
      ++files;
      EXPECT_TRUE(entry.path().filename().string().starts_with("erg_")) << entry.path();
    }
    EXPECT_EQ(files, c.times);
  }
}

TEST(ReplayTool, FilesThatCannotBeWrittenAreAnErrorOnStandardError) {
  // The data directory lies below a regular file: nothing can be made there (also for root).
  testing::TempDir dir;
  testing::WriteBytes(dir / "file", "a file, not a folder");
  const ToolRun run =
      RunTool(kRaceLog + " --quiet --now '2026-05-16 14:00:00' --data " + Quoted(dir / "file" / "data"));
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_NE(run.out.find("lumatafel-replay: result file " + (dir / "file" / "data").string() +
                         "/2026.05.16/erg_Grosser_Preis_Finale_Rotax_Senior_DD2.txt not written: "),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("lumatafel-replay: key log "), std::string::npos) << run.out;

  // The same replay into a folder that takes the files ends well.
  const ToolRun good = RunTool(kRaceLog + " --quiet --now '2026-05-16 14:00:00' --data " + Quoted(dir / "data"));
  EXPECT_EQ(good.exitCode, 0) << good.out;
  EXPECT_EQ(good.out, "273 lines decoded from 11501 bytes\n");
}

TEST(ReplayTool, TheKeyLogsDailyFolderIsTheReplaysDay) {
  testing::TempDir dir;
  const ToolRun run = RunTool(kRaceLog + " --quiet --now '2024-01-02 14:00:00' --data " + Quoted(dir / "data"));
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_TRUE(fs::exists(dir / "data" / "2024-01-02" / "Tasten240102.txt"));
  EXPECT_TRUE(fs::exists(dir / "data" / "2024.01.02" / "erg_Grosser_Preis_Finale_Rotax_Senior_DD2.txt"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "data"), fs::directory_iterator{}), 2);
}

TEST(ReplayTool, PictureTakesItsSizeFromTheSettingsAndTheOptions) {
  struct Case {
    const char* what;
    const char* screenSettings;  // the keys of "[Bildschirm 1]"
    const char* options;
    int exitCode;
    std::pair<int, int> size;
  };
  const Case cases[] = {
      {"whole monitor", "Relativ=1", "", 0, {1920, 1080}},
      {"right half of the monitor", "Relativ=3", "", 0, {960, 1080}},
      {"whole monitor of a given size", "Relativ=1", "--width 1280 --height 720", 0, {1280, 720}},
      {"absolute placement", "Breite=800\r\nH\xF6he=600", "", 0, {800, 600}},
      {"absolute placement, the settings' default size", "Relativ=0", "", 0, {640, 480}},
      {"a stored width of 0 reads as the settings' default size", "Breite=0", "", 0, {640, 480}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    fs::create_directories(dir / "config");
    testing::WriteBytes(dir / "config" / "Lumatafel.ini",
                        std::string("[Bildschirm 1]\r\n") + c.screenSettings + "\r\nMeisterschaft anzeigen=T\r\n");
    const ToolRun run = RunTool(kRaceLog + " --quiet --settle 1 --png " + Quoted(dir / "race.png") + " --config " +
                                Quoted(dir / "config") + " " + c.options);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
    EXPECT_EQ(PngSize(dir / "race.png"), c.size);
    if (c.exitCode != 0) {
      EXPECT_NE(run.out.find("give --width and --height"), std::string::npos) << run.out;
    }
  }
}

// Settings folders a careless or unlucky user may give to --config. Each run ends within its time
// limit (`timeout` ends one that hangs, with 124) and says what is wrong; a huge folder of sections
// is read in one pass, where it once took longer than any limit.
TEST(ReplayTool, SettingsFoldersThatOnceHungOrCrashedEndWithinTheirTimeLimit) {
  testing::TempDir dir;
  const std::string log = std::string(LUMATAFEL_SOURCE_DIR) + "/tests/data/framing.log";
  fs::copy_file(std::string(LUMATAFEL_SOURCE_DIR) + "/data/default-cs.ini", dir / "Layout.ini");
  ASSERT_EQ(::mkfifo((dir / "fifo.ini").c_str(), 0644), 0);
  std::string many;
  for (int i = 0; i < 100000; ++i)
    many += "[Sektion " + std::to_string(i) + "]\r\nSchluessel=" + std::to_string(i) + "\r\n";

  struct Case {
    const char* what;
    std::string settings;  // empty: Lumatafel.ini is a link to /dev/zero
    int exitCode;
    const char* says;
  } cases[] = {
      {"a layout that is a FIFO", "[Bildschirm 1]\r\nEinstellung=" + (dir / "fifo.ini").string() + "\r\n", 1,
       "fifo.ini: not a regular file"},
      {"settings linked to /dev/zero", "", 1, "Lumatafel.ini: not a regular file"},
      {"a layout named in another case", "[Bildschirm 1]\r\nEinstellung=" + (dir / "LAYOUT.INI").string() + "\r\n", 0,
       ""},
      {"100000 sections", many + "[Bildschirm 1]\r\nEinstellung=" + (dir / "layout.ini").string() + "\r\n", 0, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path config = dir / ("config" + std::to_string(++n));
    fs::create_directories(config);
    if (c.settings.empty()) {
      fs::create_symlink("/dev/zero", config / "Lumatafel.ini");
    } else {
      testing::WriteBytes(config / "Lumatafel.ini", c.settings);
    }
    const fs::path png = dir / ("bild" + std::to_string(n) + ".png");
    const ToolRun run = testing::RunCommand("timeout 120 " + std::string(LUMATAFEL_REPLAY_TOOL) + " --png " +
                                            png.string() + " --config " + config.string() +
                                            " --now '2024-05-01 10:00:00' --settle 0 " + log + " 2>&1");
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    EXPECT_EQ(fs::exists(png), c.exitCode == 0);
  }
  EXPECT_TRUE(fs::is_fifo(dir / "fifo.ini"));
}

/// Every cell of a screen dump has the members a reader relies on, of the right type.
void ExpectCellStructure(const QJsonArray& cells) {
  const std::set<QString> kinds{"text", "picture", "frame"};
  const std::set<QString> roles{"column", "row", "line", "footer", "clock", "messageStrip", "ticker", "filler"};
  auto isColour = [](const QJsonValue& v) {
    return v.isString() && v.toString().size() == 7 && v.toString()[0] == '#';
  };
  auto isRect = [](const QJsonValue& v) { return v.isArray() && v.toArray().size() == 4; };
  std::set<int> listed;
  for (const QJsonValue& value : cells) {
    const QJsonObject cell = value.toObject();
    const int id = cell["id"].toInt(-1);
    SCOPED_TRACE(id);
    ASSERT_GE(id, 0);
    // Paint order: a frame comes before the cells it carries.
    EXPECT_TRUE(cell["parent"].isNull() || listed.count(cell["parent"].toInt()));
    listed.insert(id);
    EXPECT_TRUE(kinds.count(cell["kind"].toString()));
    EXPECT_TRUE(roles.count(cell["role"].toString())) << cell["role"].toString().toStdString();
    EXPECT_TRUE(isRect(cell["twips"]) && isRect(cell["pixels"]));
    EXPECT_TRUE(cell["backColor"].isNull() || isColour(cell["backColor"]));
    if (cell["kind"].toString() == "frame") continue;
    EXPECT_TRUE(cell["text"].isString());
    EXPECT_TRUE(isColour(cell["foreColor"]));
    EXPECT_TRUE(cell["cut"].isBool());
    EXPECT_TRUE(cell["align"].isString());
    for (const char* font : {"fontAsked", "fontDrawn"}) {
      const QJsonObject f = cell[font].toObject();
      EXPECT_TRUE(f["name"].isString() && f["points"].isDouble() && f["bold"].isBool()) << font;
    }
    EXPECT_GE(cell["fontDrawn"].toObject()["pixelSize"].toInt(), 1);
  }
}

TEST(ReplayTool, CellsJsonTellsTheScreenAndItsCellsAtEachMoment) {
  testing::TempDir dir;
  const fs::path file = dir / "cells.json";
  const ToolRun run =
      RunTool(kRaceLog + " --quiet --now '2026-05-16 14:00:00' --cells-json " + Quoted(file) + " --at 30,10");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  QJsonParseError error{};
  const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(testing::ReadBytes(file)), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  const QJsonArray moments = json.object()["moments"].toArray();
  ASSERT_EQ(moments.size(), 2);

  // The result list is on the screen; after 10 seconds of it the second page comes.
  struct Screen {
    double at;
    int page, firstPlace;
  };
  const Screen screens[] = {{10, 1, 1}, {30, 2, 11}};
  for (int i = 0; i < 2; ++i) {
    const QJsonObject moment = moments[i].toObject();
    const QJsonObject screen = moment["screen"].toObject();
    EXPECT_EQ(moment["at"].toDouble(), screens[i].at);
    EXPECT_EQ(screen["number"].toInt(), 1);
    EXPECT_EQ(screen["kind"].toInt(), 4);
    EXPECT_EQ(screen["kindName"].toString(), "Ergebnis Rennen");
    EXPECT_TRUE(screen["shown"].toBool());
    EXPECT_EQ(screen["page"].toInt(), screens[i].page);
    EXPECT_EQ(screen["firstPlace"].toInt(), screens[i].firstPlace);
    EXPECT_EQ(screen["pixels"].toArray(), (QJsonArray{0, 0, 1920, 1080}));
    ASSERT_FALSE(moment["cells"].toArray().isEmpty());
    ExpectCellStructure(moment["cells"].toArray());
  }

  // What spectators read, in the default layout's colours (texts UTF-8, blanks as no-break spaces).
  struct Expected {
    int moment;
    const char* role;
    int row;  // -1: none
    const char* column;
    const char* text;
    const char* fore;
    const char* back;
  };
  const Expected expected[] = {
      {0, "line", 0, "", "Gro\u00DFer\u00A0Preis\u00A0\u2013\u00A0Finale\u00A0Rotax\u00A0Senior/DD2", "#FFFFC0",
       "#0F0F0F"},
      {0, "column", 1, "Platz", "Pos", "#FFFFC0", "#2F2F2F"},
      {0, "column", 1, "StNr", "StNr", "#80FF80", "#2F2F2F"},
      {0, "column", 2, "Platz", "1", "#FFFFC0", "#0F0F0F"},
      {0, "column", 2, "StNr", "9", "#80FF80", "#0F0F0F"},
      {0, "column", 2, "Name", "Vogt,\u00A0J\u00F6rg", "#FFFFC0", "#0F0F0F"},
      {0, "column", 2, "Gesamtzeit", "3:30.367", "#FFFFC0", "#0F0F0F"},
      {0, "column", 3, "Name", "Fu\u00DF,\u00A0Tobias", "#FFFFC0", "#2F2F2F"},
      {0, "line", 12, "", "www.lumatafel.example", "#FFFFC0", "#0F0F0F"},
      {0, "clock", -1, "", "14:00:11", "#FFFFC0", "#0F0F0F"},
      {1, "column", 2, "Platz", "11", "#FFFFC0", "#0F0F0F"},
      {1, "column", 2, "Name", "Schr\u00F6der,\u00A0Luca", "#FFFFC0", "#0F0F0F"},
      {1, "clock", -1, "", "14:00:30", "#FFFFC0", "#0F0F0F"},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(std::string(e.role) + " " + std::to_string(e.row) + " " + e.column + " at " +
                 std::to_string(screens[e.moment].at));
    QJsonObject found;
    for (const QJsonValue& value : moments[e.moment].toObject()["cells"].toArray()) {
      const QJsonObject cell = value.toObject();
      if (cell["role"].toString() == e.role && cell["row"].toInt(-1) == e.row &&
          cell["column"].toString() == e.column && cell["kind"].toString() == "text")
        found = cell;
    }
    ASSERT_FALSE(found.isEmpty());
    EXPECT_EQ(found["text"].toString(), QString(e.text));
    EXPECT_EQ(found["foreColor"].toString(), e.fore);
    EXPECT_EQ(found["backColor"].toString(), e.back);
    EXPECT_FALSE(found["cut"].toBool());
  }
}

/// The moments of a --cells-json file; empty when it is not JSON.
QJsonArray CellMoments(const fs::path& file) {
  QJsonParseError error{};
  const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(testing::ReadBytes(file)), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  return json.object()["moments"].toArray();
}

/// The text of the (last) text cell of `moment` with this role, row and column; "-" when there is none.
std::string CellText(const QJsonValue& moment, const QString& role, int row, const QString& column) {
  std::string text = "-";
  for (const QJsonValue& value : moment.toObject()["cells"].toArray()) {
    const QJsonObject cell = value.toObject();
    if (cell["role"].toString() == role && cell["row"].toInt(-1) == row && cell["column"].toString() == column &&
        cell["kind"].toString() == "text")
      text = cell["text"].toString().toStdString();
  }
  return text;
}

/// A replay drawn into a picture and a dump of the screen at the moments the options give.
struct DrawnScreen {
  ToolRun run;
  QJsonArray moments;
  fs::path png;
};

/// Replays `log` with `options` into `dir`, with a settings folder holding `settings` (Windows-1252) as
/// its Lumatafel.ini, or none when `settings` is empty. `tag` names the files of this run.
DrawnScreen DrawScreen(const testing::TempDir& dir, const std::string& tag, const std::string& log,
                       const std::string& settings, const std::string& options) {
  std::string config;
  if (!settings.empty()) {
    const fs::path folder = dir / ("config" + tag);
    fs::create_directories(folder);
    testing::WriteBytes(folder / "Lumatafel.ini", settings);
    config = " --config " + Quoted(folder);
  }
  DrawnScreen drawn;
  const fs::path cells = dir / ("cells" + tag + ".json");
  drawn.png = dir / ("screen" + tag + ".png");
  drawn.run = RunTool(Quoted(log) + " --quiet --now '2026-05-16 14:00:00' --png " + Quoted(drawn.png) +
                      " --cells-json " + Quoted(cells) + " " + options + config);
  if (drawn.run.exitCode == 0) drawn.moments = CellMoments(cells);
  return drawn;
}

// The general settings of a settings folder reach the screen the replay draws, as they reach the
// program's: both run the one engine.
TEST(ReplayTool, TheSettingsFolderGivesItsGeneralSettingsToTheScreen) {
  struct Case {
    const char* what;
    std::string settings;  // empty: no --config
    const char* name;      // UTF-8, blanks as no-break spaces
    const char* totalTime;
    const char* bestLap;
  };
  const Case cases[] = {
      {"no settings folder", "", "Vogt,\u00A0J\u00F6rg", "3:30.367", "51.764"},
      {"tenths and surnames in capitals", "[Allgemein]\r\nFormat Rundenzeiten=2\r\nNachname gro\xDF schreiben=T\r\n",
       "VOGT,\u00A0J\u00F6rg", "3:30.4", "51.8"},
      {"keys and section in another case", "[ALLGEMEIN]\r\nformat rundenzeiten=1\r\n", "Vogt,\u00A0J\u00F6rg",
       "3:30.37", "51.76"},
  };
  testing::TempDir dir;
  std::vector<std::string> pictures;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DrawnScreen drawn =
        DrawScreen(dir, std::to_string(++n), kRaceLog, c.settings, "--width 1280 --height 720 --at 0");
    ASSERT_EQ(drawn.run.exitCode, 0) << drawn.run.out;
    ASSERT_EQ(drawn.moments.size(), 1);
    EXPECT_EQ(CellText(drawn.moments[0], "column", 2, "Name"), c.name);
    EXPECT_EQ(CellText(drawn.moments[0], "column", 2, "Gesamtzeit"), c.totalTime);
    EXPECT_EQ(CellText(drawn.moments[0], "column", 2, "FastLap"), c.bestLap);
    pictures.push_back(testing::ReadBytes(drawn.png));
  }
  // The picture shows what the data says.
  EXPECT_NE(pictures[0], pictures[1]);
  EXPECT_NE(pictures[0], pictures[2]);
}

// The run clock counts on the replay's own clock: the footer's run time is the last one the timing
// program sent plus the seconds the screen has run since, not that last value for ever.
TEST(ReplayTool, TheRunClockRunsOnTheReplaysClock) {
  // The race up to the clock record that says 19 seconds have passed, the clock counting up.
  const std::string race = testing::ReadBytes(kRaceLog);
  const size_t clock = race.find("%Z 19 ");
  ASSERT_NE(clock, std::string::npos);
  testing::TempDir dir;
  testing::WriteBytes(dir / "running.log", race.substr(0, race.find('\n', clock) + 1));
  const DrawnScreen drawn = DrawScreen(dir, "", (dir / "running.log").string(), "", "--at 0,11,71.4");
  ASSERT_EQ(drawn.run.exitCode, 0) << drawn.run.out;
  const QJsonArray& moments = drawn.moments;
  ASSERT_EQ(moments.size(), 3);
  const char* shown[] = {"Zeit:\u00A00:19", "Zeit:\u00A00:30", "Zeit:\u00A01:30"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(moments[i].toObject()["at"].toDouble());
    EXPECT_EQ(CellText(moments[i], "footer", -1, "").substr(0, std::string(shown[i]).size()), shown[i]);
  }
}

// A covered output screen shows nothing of itself: the picture is black and the data says so. The
// screen is covered while it changes its kind until rows are written, and at start unless
// "Renndaten bei Programmstart einblenden" brings it to the front.
TEST(ReplayTool, ACoveredScreenIsDrawnCovered) {
  testing::TempDir dir;
  testing::WriteBytes(dir / "nothing.log", "%>VERSION 5.7\r\n");
  const std::string framing = std::string(LUMATAFEL_SOURCE_DIR) + "/tests/data/framing.log";
  struct Case {
    const char* what;
    std::string log;
    std::string settings;  // empty: no --config
    bool shown;
  };
  const Case cases[] = {
      {"at start", (dir / "nothing.log").string(), "", false},
      {"at start, brought to the front by the settings", (dir / "nothing.log").string(),
       "[Allgemein]\r\nRenndaten bei Programmstart einblenden=T\r\n", true},
      {"a new kind without rows", framing, "[Allgemein]\r\nRenndaten bei Programmstart einblenden=T\r\n", false},
      {"a race with rows", kRaceLog, "", true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DrawnScreen drawn =
        DrawScreen(dir, std::to_string(++n), c.log, c.settings, "--width 640 --height 480 --settle 0");
    ASSERT_EQ(drawn.run.exitCode, 0) << drawn.run.out;
    ASSERT_EQ(drawn.moments.size(), 1);
    EXPECT_EQ(drawn.moments[0].toObject()["screen"].toObject()["shown"].toBool(), c.shown);
    const QImage picture(QString::fromStdString(drawn.png.string()));
    ASSERT_EQ(picture.size(), QSize(640, 480));
    bool black = true;
    for (int y = 0; y < picture.height() && black; ++y)
      for (int x = 0; x < picture.width() && black; ++x) black = (picture.pixel(x, y) & 0xFFFFFF) == 0;
    EXPECT_EQ(black, !c.shown);
  }
}

}  // namespace
}  // namespace lumatafel

/*
 * Checks how screen layouts are read from and written to a layout settings file that holds one
 * section per screen kind. The LayoutTest fixture owns a temporary file, a settings store, a
 * column catalogue and fake fonts, and Context bundles them for ReadLayout and WriteLayout while
 * recording each (screen, kind) pair that a read marks. A read writes its section back in the
 * current form, so several tests compare the file afterwards with golden files in the source tree.
 * Other groups check the key table's ranges and round trips, files that are foreign in encoding,
 * name or type, the font fallback and dialog, and the shipped default file.
 */
#include "screens/screen_layout.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "feed/key_log.h"
#include "feed/race_state.h"
#include "platform/files.h"
#include "platform/hi_perf_timer.h"
#include "platform/memory_settings_store.h"
#include "platform/product.h"
#include "support/fake_fonts.h"
#include "support/temp_dir.h"
#include "support/time_limit.h"
#include "support/virtual_event_loop.h"

namespace lumatafel {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// LUMATAFEL_SOURCE_DIR comes from the build, so golden and shipped files are found without
// depending on the working directory.
const fs::path kSourceFolder = LUMATAFEL_SOURCE_DIR;
const fs::path kGoldenFolder = kSourceFolder / "tests" / "data" / "layouts";

using testing::FakeFonts;

struct LayoutTest : ::testing::Test {
  // Each test's settings name layout.ini in the fixture's own temporary folder, so tests never see
  // each other's files.
  LayoutTest() { settings.Einstellung = PathToAnsi(dir / "layout.ini"); }

  LayoutContext Context() {
    // The lambda captures this, so a context must not outlive the fixture; each mark is appended
    // to marked in call order, which later tests count and inspect.
    return LayoutContext{store, catalogue, fonts, nullptr, [this](int screen, ScreenKind kind) {
                           marked.push_back({screen, kind});
                         }};
  }
  // Reads `kind` from a file holding `sectionText` as that kind's section.
  ScreenLayout ReadFrom(ScreenKind kind, const std::string& sectionText) {
    // The whole file is replaced, so the kind's section is the only one, with CRLF line ends like
    // the files the reader meets.
    WriteBytes(dir / "layout.ini", "[" + std::string(ScreenKindName(kind)) + "]\r\n" + sectionText);
    ScreenLayout layout;
    LayoutContext context = Context();
    // EXPECT rather than ASSERT lets a failed read still return the layout, so the case's own
    // checks also run and report.
    EXPECT_TRUE(ReadLayout(layout, kind, 0, settings, context));
    return layout;
  }
  // Raw bytes, so encoding, byte order mark and line ends are compared exactly.
  std::string FileText() const { return ReadBytes(dir / "layout.ini"); }

  TempDir dir;
  MemorySettingsStore store;
  // Built without diagnostic mode, so the transponder columns are not offered unless a test
  // replaces the catalogue.
  ColumnCatalogue catalogue{false};
  FakeFonts fonts;
  ScreenSettings settings;
  // Every (screen, kind) pair passed to the context's mark callback, in order.
  std::vector<std::pair<int, ScreenKind>> marked;
};

// --- What a read makes of single values ----------------------------------------------------------

struct ReadCase {
  // Label shown through SCOPED_TRACE when a check fails.
  const char* what;
  ScreenKind kind;
  std::string section;
  // Runs the expectations against the layout that ReadFrom returns.
  std::function<void(const ScreenLayout&)> check;
  // When true the case reads with a diagnostic catalogue, which offers the transponder columns.
  bool diagnostic = false;
};

TEST_F(LayoutTest, ReadsEachValueWithItsRangeAndFallback) {
  using namespace column;
  using namespace colour_role;
  // Twenty hex entries, each ending in ';', with no prefix; the advertising and footer roles lie
  // beyond them and so get no entry.
  const std::string twenty =
      "Farben=F0F0F;2F2F2F;F0F0F;1FF00;800000;C0FFFF;FFFF00;F0F0F;C0FFFF;400000;C0FFFF;400000;C0FFFF;400000;"
      "F0F0F;FF00FF;C0FFFF;C0FFFF;C0FFFF;C0FFFF;\r\n";
  // Each case writes one section, reads it with a fresh layout and checks only the fields it
  // names.
  const ReadCase cases[] = {
      {"result paging below 5 s becomes 5", ScreenKind::ErgebnisRennen, "Ergebnis weiterschalten=3\r\n",
       [](const ScreenLayout& l) { EXPECT_EQ(l.ErgebnisWeiterschalten, 5); }},
      {"result paging 0 is off", ScreenKind::ErgebnisRennen, "Ergebnis weiterschalten=0\r\n",
       [](const ScreenLayout& l) { EXPECT_EQ(l.ErgebnisWeiterschalten, 0); }},
      {"result paging above 60 is the default", ScreenKind::ErgebnisRennen, "Ergebnis weiterschalten=61\r\n",
       [](const ScreenLayout& l) { EXPECT_EQ(l.ErgebnisWeiterschalten, 10); }},
      {"hiding after 10 s becomes 30", ScreenKind::ErgebnisTraining, "Ergebnis ausblenden=10\r\n",
       [](const ScreenLayout& l) { EXPECT_EQ(l.ErgebnisAusblenden, 30); }},
      {"hiding 0 is off", ScreenKind::ErgebnisTraining, "Ergebnis ausblenden=0\r\n",
       [](const ScreenLayout& l) { EXPECT_EQ(l.ErgebnisAusblenden, 0); }},
      {"page size above the rows is the default clamped to the rows", ScreenKind::DatenRennen,
       "Zeilenzahl=12\r\nAnzeigen Pl\xE4tze=15\r\n",
       [](const ScreenLayout& l) {
         // 15 exceeds the 12 rows, so the default 10 is taken; 10 fits within 12 and stays, and
         // the live copy gets the same value.
         EXPECT_EQ(l.AnzeigenPlaetze, 10);
         EXPECT_EQ(l.LiveAnzeigenPlaetze, 10);
       }},
      {"page size without a row count", ScreenKind::DatenRennen, "Anzeigen Pl\xE4tze=15\r\n",
       [](const ScreenLayout& l) {
         // With no row key the rows take their default 10, and 15 exceeds that, so the page size
         // falls back to 10 as well.
         EXPECT_EQ(l.Zeilenzahl, 10);
         EXPECT_EQ(l.AnzeigenPlaetze, 10);
       }},
      {"page size default shrinks with fewer rows", ScreenKind::DatenRennen, "Zeilenzahl=6\r\nAnzeigen Pl\xE4tze=0\r\n",
       [](const ScreenLayout& l) { EXPECT_EQ(l.AnzeigenPlaetze, 6); }},
      {"first place into stored and live value", ScreenKind::DatenTraining, "Anzeigen ab Platz=11\r\n",
       [](const ScreenLayout& l) {
         // One key fills both the stored first place and the live one used while showing.
         EXPECT_EQ(l.AnzeigenAbPlatz, 11);
         EXPECT_EQ(l.LiveAnzeigenAbPlatz, 11);
       }},
      {"first row count wins", ScreenKind::DatenTraining, "Zeilenzahl=17\r\nZeilenzahl=12\r\n",
       [](const ScreenLayout& l) { EXPECT_EQ(l.Zeilenzahl, 17); }},
      {"present but empty reads as 0, out of range gives the default", ScreenKind::DatenTraining,
       "Zeilenzahl=\r\nRand oben=\r\n",
       [](const ScreenLayout& l) {
         // An empty value reads as 0; 0 rows is out of range so the default 10 follows, while 0 is
         // a valid top margin and is kept.
         EXPECT_EQ(l.Zeilenzahl, 10);
         EXPECT_EQ(l.RandOben, 0);
       }},
      {"numbers are rounded, halves to even, text reads as 0", ScreenKind::DatenTraining,
       "Rand oben=12.5\r\nRand unten=13.5\r\nRand links=abc\r\nSpaltenabstand=  7 Twips\r\nPfeil Rot=0\r\n"
       "Pfeil Gr\xFCn=256\r\nTendenzBerechnung=&H20\r\n",
       [](const ScreenLayout& l) {
         // 12.5 rounds down to 12 and 13.5 up to 14, both to the even neighbour; "abc" has no
         // number and gives 0.
         EXPECT_EQ(l.RandOben, 12);
         EXPECT_EQ(l.RandUnten, 14);
         EXPECT_EQ(l.RandLinks, 0);
         // Leading spaces are skipped and the text after the number is ignored.
         EXPECT_EQ(l.Spaltenabstand, 7);
         EXPECT_EQ(l.PfeilRot, 226);
         EXPECT_EQ(l.PfeilGruen, 225);
         // "&H20" is read as hexadecimal, 0x20 = 32.
         EXPECT_EQ(l.TendenzBerechnung, 32);
       }},
      {"alignment outside 0..2 reads as right", ScreenKind::DatenTraining,
       "Name=5,7,1200,12648447,Name\r\nPlatz=3,-1,250,0,Pos\r\n",
       [](const ScreenLayout& l) {
         // Both 7 and -1 lie outside 0..2.
         EXPECT_EQ(l.Ausrichtung[kName], kAlignRight);
         EXPECT_EQ(l.Ausrichtung[kPlatz], kAlignRight);
       }},
      {"column line fields; heading is the rest of the line", ScreenKind::DatenTraining,
       "Name=5,0,1200,12648447,Fahrer, Team  \r\n",
       [](const ScreenLayout& l) {
         // The heading is everything after the fourth comma, so its own comma survives and the
         // trailing spaces are trimmed.
         EXPECT_EQ(l.Position[kName], 5);
         EXPECT_EQ(l.Ausrichtung[kName], kAlignLeft);
         EXPECT_EQ(l.Breite[kName], 1200);
         EXPECT_EQ(l.Farbe[kName], 12648447);
         EXPECT_EQ(l.Ueberschrift[kName], "Fahrer, Team");
       }},
      {"non-numeric column fields read as 0, short lines too", ScreenKind::DatenTraining,
       "Name=x,abc,1200,y,Fahrer\r\nPlatz=3\r\n",
       [](const ScreenLayout& l) {
         // "x" and "y" give 0; "Platz=3" holds only the position, so its width is 0 and its
         // heading empty.
         EXPECT_EQ(l.Position[kName], 0);
         EXPECT_EQ(l.Farbe[kName], 0);
         EXPECT_EQ(l.Position[kPlatz], 3);
         EXPECT_EQ(l.Breite[kPlatz], 0);
         EXPECT_EQ(l.Ueberschrift[kPlatz], "");
       }},
      {"old five-key column form", ScreenKind::DatenTraining,
       "Schriftfarbe=255\r\nName Breite=900\r\nName Position=2\r\nName \xDC"
       "berschrift=Fahrer\r\nName Farbe=65280\r\nName Ausrichtung=2\r\n",
       [](const ScreenLayout& l) {
         // The old form has one key per field, named by column and field; alignment 2 reads as
         // centre.
         EXPECT_EQ(l.Breite[kName], 900);
         EXPECT_EQ(l.Position[kName], 2);
         EXPECT_EQ(l.Ueberschrift[kName], "Fahrer");
         EXPECT_EQ(l.Farbe[kName], 65280);
         EXPECT_EQ(l.Ausrichtung[kName], kAlignCentre);
         // Columns without any key: width 400, the general font colour, hidden, the catalogue name.
         EXPECT_EQ(l.Breite[kRunden], 400);
         // This 255 comes from the general Schriftfarbe key of this section.
         EXPECT_EQ(l.Farbe[kRunden], 255);
         EXPECT_EQ(l.Position[kRunden], 0);
         EXPECT_EQ(l.Ueberschrift[kRunden], "Runden");
       }},
      {"the column line wins over the old keys", ScreenKind::DatenTraining, "Name Breite=900\r\nName=5,0,1200,1,N\r\n",
       [](const ScreenLayout& l) { EXPECT_EQ(l.Breite[kName], 1200); }},
      {"the arrow column has no heading", ScreenKind::DatenTraining, "Pfeile=1,2,200,255,Tendenz\r\n",
       [](const ScreenLayout& l) {
         // The arrow column keeps its position, but the heading "Tendenz" is dropped.
         EXPECT_EQ(l.Position[kPfeile], 1);
         EXPECT_EQ(l.Ueberschrift[kPfeile], "");
       }},
      {"a starting grid never holds laps", ScreenKind::Startaufstellung,
       "Runden=5,1,250,0,Rn\r\nName=3,0,900,0,Name\r\n",
       [](const ScreenLayout& l) {
         // The laps column is not offered for the starting grid: position -1, width 0, empty
         // heading, while Name in the same section is read.
         EXPECT_EQ(l.Position[kRunden], -1);
         EXPECT_EQ(l.Breite[kRunden], 0);
         EXPECT_EQ(l.Ueberschrift[kRunden], "");
         EXPECT_EQ(l.Position[kName], 3);
       }},
      {"speed and pit stop lines are ignored (data)", ScreenKind::DatenRennen,
       "Speed \xD8=5,1,400,0,km/h\r\nPitStop=6,1,400,0,Pit\r\n",
       [](const ScreenLayout& l) {
         // -1 marks a column that is not shown, whatever the file says.
         EXPECT_EQ(l.Position[kSpeed], -1);
         EXPECT_EQ(l.Position[kPitStop], -1);
       }},
      {"speed and pit stop lines are ignored (result)", ScreenKind::ErgebnisRennen,
       "Speed \xD8=5,1,400,0,km/h\r\nPitStop=6,1,400,0,Pit\r\n",
       [](const ScreenLayout& l) {
         EXPECT_EQ(l.Position[kSpeed], -1);
         EXPECT_EQ(l.Position[kPitStop], -1);
       }},
      {"transponder columns only in diagnostic mode (off)", ScreenKind::DatenTraining,
       "Hits=6,1,300,0,Hits\r\nLowBatt=7,1,300,0,LB\r\n",
       [](const ScreenLayout& l) {
         // Same lines as the next case; only the catalogue differs.
         EXPECT_EQ(l.Position[kHits], -1);
         EXPECT_EQ(l.Position[kLowBatt], -1);
       }},
      {"transponder columns only in diagnostic mode (on)", ScreenKind::DatenTraining,
       "Hits=6,1,300,0,Hits\r\nLowBatt=7,1,300,0,LB\r\n",
       [](const ScreenLayout& l) {
         // With the diagnostic catalogue the same lines take effect.
         EXPECT_EQ(l.Position[kHits], 6);
         EXPECT_EQ(l.Position[kLowBatt], 7);
       },
       true},
      {"20 colours leave advertising and footer black (data)", ScreenKind::DatenRennen, twenty,
       [](const ScreenLayout& l) {
         // A short entry such as F0F0F reads as 0x0F0F0F; roles past the twentieth entry read 0.
         EXPECT_EQ(l.Farben[kHgNormal], 0x0F0F0F);
         EXPECT_EQ(l.Farben[kSfSchnellsteEigeneRunde], 0x01FF00);
         EXPECT_EQ(l.Farben[kSfMovenda], 0);
         EXPECT_EQ(l.Farben[kSfFusszeile], 0);
       }},
      {"result pages take the footer colour for advertising", ScreenKind::ErgebnisRennen,
       "Farben=0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;FF;FF00;\r\n",
       [](const ScreenLayout& l) {
         // Of the 22 entries only the last, FF00, lands in both roles; the FF before it is not
         // used for advertising.
         EXPECT_EQ(l.Farben[kSfMovenda], 0xFF00);
         EXPECT_EQ(l.Farben[kSfFusszeile], 0xFF00);
       }},
      {"colour list entries are unsigned hex", ScreenKind::DatenRennen,
       "Farben=FF00;ffffffff;  c0ffff ;12G;100000000;\r\n",
       [](const ScreenLayout& l) {
         // Entries are trimmed, ffffffff wraps to -1 in 32 bits, "12G" keeps its leading hex
         // digits, a value over 32 bits gives 0 and a missing entry reads 0.
         EXPECT_EQ(l.Farben[0], 0xFF00);
         EXPECT_EQ(l.Farben[1], -1);
         EXPECT_EQ(l.Farben[2], 0xC0FFFF);
         EXPECT_EQ(l.Farben[3], 0x12);
         EXPECT_EQ(l.Farben[4], 0);
         EXPECT_EQ(l.Farben[5], 0);
       }},
      {"Farben wins over the single keys", ScreenKind::DatenTraining, "HG normal=255\r\nFarben=FF00;\r\n",
       [](const ScreenLayout& l) {
         // Once Farben is present the single keys are ignored and every role it does not list
         // reads 0.
         EXPECT_EQ(l.Farben[kHgNormal], 0xFF00);
         EXPECT_EQ(l.Farben[kHgHell], 0);
       }},
      {"short key over old long key over built-in", ScreenKind::DatenTraining,
       "Hintergrundfarbe normal=1\r\nHG normal=2\r\nHintergrundfarbe hell=3\r\n",
       [](const ScreenLayout& l) {
         // HG normal (2) beats the older long key (1); hell has only the long key, so 3; the
         // others keep built-in colours.
         EXPECT_EQ(l.Farben[kHgNormal], 2);
         EXPECT_EQ(l.Farben[kHgHell], 3);
         EXPECT_EQ(l.Farben[kHgSchnellsteEigeneRunde], 0x400000);
         EXPECT_EQ(l.Farben[kSfMovenda], 0xC0FFFF);
         // A record read for the first time has no column colours yet.
         EXPECT_EQ(l.Farben[kSfSchnellsteEigeneRunde], 0);
       }},
      {"ranges of the other numbers", ScreenKind::DatenTraining,
       "Platzdiff anzeigen=6\r\ngez\xE4hlter Fahrer Anzeigezeit=0\r\nSchrift verkleinern=59\r\n"
       "Kreis verkleinern=60\r\nBeste Runde zeigen Offset=9\r\nFusszeile Ausrichtung=3\r\nUmschaltzeit=1\r\n"
       "Ergebnis einblenden=601\r\nDarstellung Name=-4\r\n",
       [](const ScreenLayout& l) {
         // Out of range: 6 gives 2, 0 gives 5, 59 gives 100, 1 gives 3, 601 gives 0 and alignment
         // 3 gives 1; 60, 9 and -4 are accepted and kept.
         EXPECT_EQ(l.PlatzdiffAnzeigen, 2);
         EXPECT_EQ(l.GezaehlterFahrerAnzeigezeit, 5);
         EXPECT_EQ(l.SchriftVerkleinern, 100);
         EXPECT_EQ(l.KreisVerkleinern, 60);
         EXPECT_EQ(l.BesteRundeZeigenOffset, 9);
         EXPECT_EQ(l.FusszeileAusrichtung, 1);
         EXPECT_EQ(l.Umschaltzeit, 3);
         EXPECT_EQ(l.ErgebnisEinblenden, 0);
         EXPECT_EQ(l.DarstellungName, -4);
       }},
      {"flags and texts", ScreenKind::DatenGleichmaessigkeit,
       "GlSort=wahr\r\nUmschalten=T\r\nDoppelzeilen=1\r\nUhrzeit anzeigen=True\r\nLaufname anzeigen=falsch\r\n"
       "Fusszeile 1=  Willkommen   \r\nMovenda Werbung T3=\"  Bratwurst  \"\r\n",
       [](const ScreenLayout& l) {
         // "wahr", "T" and "True" read as true; "1" and "falsch" read as false.
         EXPECT_TRUE(l.GlSort);
         EXPECT_TRUE(l.Umschalten);
         EXPECT_FALSE(l.Doppelzeilen);
         EXPECT_TRUE(l.UhrzeitAnzeigen);
         EXPECT_FALSE(l.LaufnameAnzeigen);
         // Unquoted text is trimmed on both sides; in quoted text the quotes go, the leading
         // spaces stay and the trailing ones are cut.
         EXPECT_EQ(l.Fusszeile[0], "Willkommen");
         EXPECT_EQ(l.WerbungText[2], "  Bratwurst");
       }},
      {"footer lines only on data pages", ScreenKind::ErgebnisTraining, "Fusszeile 1=Willkommen\r\n",
       [](const ScreenLayout& l) { EXPECT_EQ(l.Fusszeile[0], ""); }},
      {"values are cut to 499 characters", ScreenKind::DatenTraining,
       "Text Kopfzeile=" + std::string(498, 'x') + " yz\r\n",
       [](const ScreenLayout& l) { EXPECT_EQ(l.TextKopfzeile, std::string(498, 'x')); }},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Rebuilt for every case so a diagnostic case does not leak into the cases after it.
    catalogue = ColumnCatalogue(c.diagnostic);
    c.check(ReadFrom(c.kind, c.section));
  }
}

TEST_F(LayoutTest, ValuesMissingFromTheFileKeepOrTakeTheirDefaults) {
  // Fields set before the read show which values a read keeps and which it derives from the record
  // as it was.
  ScreenLayout layout;
  layout.TextKopfzeile =
      "Gro\xDF"
      "er Preis";
  layout.Farbe[column::kLastLap] = 0x123456;
  layout.Farbe[column::kName] = 0x654321;
  layout.Ausrichtung[column::kName] = kAlignCentre;
  settings.Schriftart = "Verdana";
  // The section holds only the LastLap column line; every other key is missing.
  WriteBytes(dir / "layout.ini", "[Daten Rennen]\r\nLastLap=1,1,400,255,Last\r\n");
  LayoutContext context = Context();
  ASSERT_TRUE(ReadLayout(layout, ScreenKind::DatenRennen, 0, settings, context));

  EXPECT_EQ(layout.TextKopfzeile,
            "Gro\xDF"
            "er Preis");                        // the heading text stays what it was
  EXPECT_EQ(layout.SchriftartText, "Verdana");  // the screen's font
  // Built-in colours taken from the columns as they were before the read.
  EXPECT_EQ(layout.Farben[colour_role::kSfSchnellsteEigeneRunde], 0x123456);
  // Both fastest-lap roles take LastLap's colour from before the read (0x123456), not the 255 that
  // the file then gives the column.
  EXPECT_EQ(layout.Farben[colour_role::kSfSchnellsteRundeSp], 0x123456);
  // The marked driver's role comes from Name's colour before the read.
  EXPECT_EQ(layout.Farben[colour_role::kSfMarkierterFahrer], 0x654321);
  EXPECT_EQ(layout.Farbe[column::kLastLap], 255);
  EXPECT_EQ(layout.Ausrichtung[column::kName], kAlignCentre);  // old form: the alignment before the read
  // Without a Name key the heading falls back to the catalogue's name.
  EXPECT_EQ(layout.Ueberschrift[column::kName], "Name");
}

TEST_F(LayoutTest, TheNamelessKindsShareOneSection) {
  // "[]" is a section with an empty name, shared by both nameless kinds.
  WriteBytes(dir / "layout.ini", "[]\r\nZeilenzahl=20\r\nPlatz=1,0,300,255,P\r\nGlSort=T\r\n");
  LayoutContext context = Context();
  ScreenLayout regularity;
  ASSERT_TRUE(ReadLayout(regularity, ScreenKind::DatenGleichmaessigkeit, 0, settings, context));
  EXPECT_EQ(regularity.Zeilenzahl, 20);
  EXPECT_TRUE(regularity.GlSort);
  EXPECT_EQ(regularity.Position[column::kPlatz], 1);

  ScreenLayout history;
  // The ticker kind reads the row count from the same section, with the same context.
  ASSERT_TRUE(ReadLayout(history, ScreenKind::TickerUndMeldungen, 0, settings, context));
  EXPECT_EQ(history.Zeilenzahl, 20);
  EXPECT_EQ(history.Position[column::kPlatz], -1);  // kind 9 offers no column
  // Kind 9 wrote the section last: its form, without columns and without GlSort.
  const ProfileFile file = [&] {
    ProfileFile f;
    f.Load(dir / "layout.ini");
    return f;
  }();
  EXPECT_EQ(file.Find("", "GlSort"), std::nullopt);
  EXPECT_EQ(file.Find("", "Platz"), std::nullopt);
  EXPECT_EQ(file.Read("", "Zeilenzahl", "-"), "20");
  // The rewrite leaves just the one nameless section.
  EXPECT_EQ(file.Sections(), std::vector<std::string>{""});
}

// --- Writing -------------------------------------------------------------------------------------------

// A layout file from an older installation with old and unknown keys, missing keys, values out of
// range, duplicates, a section in other case and a section of another program: after every kind
// has been read once (and so written back), the file is exactly the golden one.
TEST_F(LayoutTest, AnOldFileIsBroughtToTheCurrentFormByReadingIt) {
  // The graphic column is left out so the rewritten file can match the golden one.
  catalogue.SetGraphicOffered(false);
  fs::copy_file(kGoldenFolder / "legacy.ini", dir / "layout.ini");
  VirtualClock clock;
  // A fixed virtual time makes the key log's time stamp and daily file name predictable.
  clock.SetNow({2024, 5, 1, 14, 30, 0, 0});
  clsGSHiPerfTimer stopwatch{clock};
  stopwatch.pStart();
  RaceState state;
  KeyLog keyLog{clock, stopwatch, state};
  // The key log writes its daily file into the test's temporary folder.
  keyLog.SetDailyFolder(PathToAnsi(dir.path()) + "/");
  keyLog.Enable();
  LayoutContext context = Context();
  // With a key log attached, a read that fills defaults records them.
  context.keyLog = &keyLog;

  for (ScreenKind kind : kScreenKinds) {
    ScreenLayout layout;
    std::string error;
    // Screen 1 on each read, so marks and log lines carry 1.
    EXPECT_TRUE(ReadLayout(layout, kind, 1, settings, context, &error)) << ScreenKindNumber(kind) << ": " << error;
  }
  EXPECT_EQ(FileText(), ReadBytes(kGoldenFolder / "legacy.after.ini"));

  // A successful read stores the layout file's path as the last settings in the store.
  EXPECT_EQ(store.Read(settings::kAppName, "Allgemein", "letzte Einstellung", "-"), settings.Einstellung);
  // One mark per read; the tenth is the last kind, the ticker, on screen 1.
  ASSERT_EQ(marked.size(), 10u);
  EXPECT_EQ(marked[9], (std::pair<int, ScreenKind>{1, ScreenKind::TickerUndMeldungen}));
  const std::string log = ReadBytes(dir / "Tasten240501.txt");
  // rfind at position 0 tests that the log starts with the first kind's defaults entry, screen 1
  // and the fixed time stamp.
  EXPECT_EQ(log.rfind("Defaultwerte \tDaten Training\t1\t01.05.24 14:30:00\t", 0), 0u) << log;
  // The nameless section's defaults entry shows up later at the start of a line, with an empty
  // section name.
  EXPECT_NE(log.find("\r\nDefaultwerte \t\t1\t"), std::string::npos) << log;

  // The current form reads back to itself.
  for (ScreenKind kind : kScreenKinds) {
    ScreenLayout layout;
    // The result is ignored: only the file after this second pass is compared.
    ReadLayout(layout, kind, 1, settings, context);
  }
  // A second pass over the current form leaves every byte as it was.
  EXPECT_EQ(FileText(), ReadBytes(kGoldenFolder / "legacy.after.ini"));
}

// Every value a kind stores comes back from the file as it was written.
TEST_F(LayoutTest, WrittenLayoutsReadBackUnchanged) {
  // Diagnostic catalogue, so every column, transponder ones too, is offered and written.
  catalogue = ColumnCatalogue(true);
  for (ScreenKind kind : kScreenKinds) {
    SCOPED_TRACE(ScreenKindNumber(kind));
    ScreenLayout written;
    // Values are chosen apart from the defaults so that a field read from nowhere would not match.
    written.RandOben = 11, written.RandUnten = 12, written.RandLinks = 13, written.Spaltenabstand = 14;
    written.PfeilRot = 152, written.PfeilGruen = 151, written.AnzeigenAbPlatz = 3, written.AnzeigenPlaetze = 7;
    written.Zeilenzahl = 14, written.Doppelzeilen = true;
    // The top byte is set so all 32 bits must survive, and roles differ; role 2 is 0xFF020202.
    for (int role = 0; role < kColourRoleCount; ++role) written.Farben[size_t(role)] = 0x10101 * role + 0xFF000000;
    // Result pages copy the footer colour into advertising, so keeping both equal lets Farben be
    // compared as a whole.
    written.Farben[colour_role::kSfMovenda] = written.Farben[colour_role::kSfFusszeile];
    written.SchriftartText = "Verdana", written.SchriftartTextBold = true;
    written.SchriftartPfeile = "Wingdings 3", written.SchriftartPfeileBold = true;
    written.SchriftVerkleinern = 90, written.KreisVerkleinern = 80, written.TendenzBerechnung = 500;
    written.PlatzdiffAnzeigen = 4, written.GezaehlterFahrerAnzeigezeit = 9, written.BesteRundeZeigenOffset = 3;
    written.PunktBeiPlatzierung = true, written.GlSort = true, written.Umschaltzeit = 40, written.Umschalten = true;
    written.WerbungText = {
        "T1 Gr\xFC\xDF"
        "e",
        "", "T3", "T4"};
    written.DarstellungName = 5, written.UhrzeitAnzeigen = true, written.LaufnameAnzeigen = true;
    written.UeberschriftAnzeigen = true, written.ErgebnisWeiterschalten = 20, written.ErgebnisWeiterschaltenZeile = 6;
    written.ErgebnisAusblenden = 300, written.ErgebnisEinblenden = 15, written.TextKopfzeile = "Kopf";
    // "sr&" must come back as it stands.
    written.Fusszeile = {"F1", "F2 sr&", "", "F4"};
    written.FusszeileAusrichtung = 2;
    for (int c = 0; c < kColumnCount; ++c) {
      // Positions 1 upward; alignments cycle through 0, 1, 2.
      written.Position[size_t(c)] = int16_t(c + 1), written.Ausrichtung[size_t(c)] = int16_t(c % 3);
      written.Breite[size_t(c)] = int16_t(100 + c), written.Farbe[size_t(c)] = 1000 + c;
      // Headings hold ", " to check that the heading is the rest of the line; the arrow column has
      // none.
      written.Ueberschrift[size_t(c)] = c == column::kPfeile ? "" : "H, " + std::to_string(c);
    }
    LayoutContext context = Context();
    // WriteLayout also records in written which column positions it stored, checked below.
    ASSERT_TRUE(WriteLayout(written, kind, settings.Einstellung, context));

    ScreenLayout read;
    ASSERT_TRUE(ReadLayout(read, kind, 0, settings, context));
    for (int c = 0; c < kColumnCount; ++c) {
      const size_t i = size_t(c);
      const bool offered = catalogue.Offered(c, kind);
      // An offered column stores its position (c + 1), any other stores -1.
      EXPECT_EQ(written.GespeichertePosition[i], offered ? c + 1 : -1) << c;
      EXPECT_EQ(read.Position[i], written.Position[i]) << c;
      if (offered) {
        EXPECT_EQ(read.Ausrichtung[i], written.Ausrichtung[i]) << c;
        EXPECT_EQ(read.Breite[i], written.Breite[i]) << c;
        EXPECT_EQ(read.Farbe[i], written.Farbe[i]) << c;
        EXPECT_EQ(read.Ueberschrift[i], written.Ueberschrift[i]) << c;
      }
    }
    // Every numeric key, reached by its index, must round-trip.
    for (int index = 0; index < kNumericKeyCount; ++index) {
      EXPECT_EQ(NumericKeyValue(read, index), NumericKeyValue(written, index)) << index;
    }
    EXPECT_EQ(read.Farben, written.Farben);
    EXPECT_EQ(read.Zeilenzahl, 14);
    EXPECT_TRUE(read.Doppelzeilen);
    EXPECT_EQ(read.SchriftartText, "Verdana");
    EXPECT_TRUE(read.SchriftartTextBold);
    EXPECT_EQ(read.SchriftVerkleinern, 90);
    EXPECT_EQ(read.WerbungText, written.WerbungText);
    EXPECT_EQ(read.Umschaltzeit, 40);
    EXPECT_TRUE(read.Umschalten);
    EXPECT_EQ(read.DarstellungName, 5);
    EXPECT_TRUE(read.UhrzeitAnzeigen && read.LaufnameAnzeigen && read.UeberschriftAnzeigen);
    EXPECT_EQ(read.TextKopfzeile, "Kopf");
    // Keys only some kinds keep; the others read their defaults.
    const int n = ScreenKindNumber(kind);
    // Kinds by number: data pages up to 2, result-like 3, 4, 5 and 7, drawn ones up to 8.
    const bool data = n <= 2, resultLike = n == 3 || n == 4 || n == 5 || n == 7, drawn = n <= 8;
    // Kinds that do not keep a key read its built-in default instead.
    EXPECT_EQ(read.SchriftartPfeile, data ? "Wingdings 3" : "Wingdings");
    EXPECT_EQ(read.SchriftartPfeileBold, data);
    EXPECT_EQ(read.Fusszeile, (data ? written.Fusszeile : std::array<std::string, 4>{}));
    EXPECT_EQ(read.FusszeileAusrichtung, data ? 2 : 1);
    EXPECT_EQ(read.ErgebnisEinblenden, data ? 15 : 0);
    EXPECT_EQ(read.GezaehlterFahrerAnzeigezeit, data ? 9 : 5);
    EXPECT_EQ(read.BesteRundeZeigenOffset, data ? 3 : 0);
    EXPECT_EQ(read.PlatzdiffAnzeigen, data ? 4 : 2);
    EXPECT_EQ(read.ErgebnisWeiterschalten, resultLike ? 20 : 10);
    EXPECT_EQ(read.ErgebnisWeiterschaltenZeile, resultLike ? 6 : 4);
    EXPECT_EQ(read.ErgebnisAusblenden, resultLike ? 300 : 30);
    // Only kind 2 keeps GlSort.
    EXPECT_EQ(read.GlSort, n == 2);
    EXPECT_EQ(read.KreisVerkleinern, drawn ? 80 : 100);
    EXPECT_EQ(read.TendenzBerechnung, drawn ? 500 : 10);
    EXPECT_EQ(read.PunktBeiPlatzierung, drawn);
  }
}

// --- The table of keys -----------------------------------------------------------------------------

// A table field's value as text, whatever its type; empty for entries that fill no single field.
std::string FieldText(const ScreenLayout& layout, const LayoutKey& key) {
  // Converts any table entry to text so that one comparison serves every type.
  switch (key.type) {
    case LayoutKeyType::Flag:
      // The field is reached through the entry's pointer to member.
      return layout.*key.flag ? "T" : "F";
    case LayoutKeyType::Number:
      // Number entries hold exactly one of the 16- and 32-bit pointers; the one that is set is
      // used.
      return std::to_string(key.int16 ? int32_t(layout.*key.int16) : layout.*key.int32);
    case LayoutKeyType::Text:
      return key.text ? layout.*key.text : std::string();
    case LayoutKeyType::TextFamily: {
      std::string text;
      // Each entry is followed by '|', so empty entries still change the text.
      for (const std::string& value : layout.*key.texts) text += value + "|";
      return text;
    }
    case LayoutKeyType::ColourList:
      return FormatColourList(layout.Farben);
    default:
      // Entries that fill no single field give "", and the callers skip them.
      return {};
  }
}

// Which field an entry fills, as the offset of the member in the record; empty when none.
std::string FieldName(const LayoutKey& key) {
  // A static default record gives a fixed base; a member's byte offset from it identifies the
  // field whatever its type.
  static const ScreenLayout layout;
  const auto at = [](const auto& member) {
    return std::to_string(reinterpret_cast<const char*>(&member) - reinterpret_cast<const char*>(&layout));
  };
  if (key.flag) return at(layout.*key.flag);
  if (key.int16) return at(layout.*key.int16);
  if (key.int32) return at(layout.*key.int32);
  if (key.text) return at(layout.*key.text);
  if (key.texts) return at(layout.*key.texts);
  return {};
}

// Gives every field of the table a value other than its default, within its range.
void SetOtherThanDefaults(ScreenLayout& layout) {
  layout.Zeilenzahl = 30;  // first: it bounds "Anzeigen Plätze"
  for (const LayoutKey& key : LayoutKeys()) {
    switch (key.type) {
      case LayoutKeyType::Flag:
        // Flags take the opposite of their default.
        layout.*key.flag = key.def == 0;
        break;
      case LayoutKeyType::Number: {
        // The maximum, or the minimum when the default is the maximum; with min 5, default 10, max
        // 60 this gives 60.
        const int32_t value = key.def == key.max ? key.min : key.max;
        if (key.int16) layout.*key.int16 = int16_t(value);
        if (key.int32) layout.*key.int32 = value;
        break;
      }
      case LayoutKeyType::Text:
        if (key.text) layout.*key.text = "Wert " + std::string(key.key);
        break;
      case LayoutKeyType::TextFamily:
        // Each of the four entries differs, so a shifted entry would not match.
        for (size_t n = 0; n < 4; ++n) (layout.*key.texts)[n] = std::string(key.key) + std::to_string(n) + " x";
        break;
      case LayoutKeyType::ColourList:
        // Distinct per role; advertising is set equal to footer, as result pages copy it.
        for (int role = 0; role < kColourRoleCount; ++role) layout.Farben[size_t(role)] = 0x20202 * role + 7;
        layout.Farben[colour_role::kSfMovenda] = layout.Farben[colour_role::kSfFusszeile];
        break;
      default:
        break;
    }
  }
}

TEST_F(LayoutTest, EveryKeyOfTheTableIsReadAsItIsWrittenAndWithinItsRange) {
  std::set<std::string> keys, fields;
  for (const LayoutKey& key : LayoutKeys()) {
    SCOPED_TRACE(std::string(key.key));
    // Each entry's default must lie within its own range.
    EXPECT_LE(key.min, key.def);
    EXPECT_LE(key.def, key.max);
    if (key.type == LayoutKeyType::Flag) {
      EXPECT_TRUE(key.def == 0 || key.def == 1);
    }
    if (key.maxIsRowCount) {
      // A default bounded by the row count must fit the default row count.
      EXPECT_LE(key.def, ScreenLayout().Zeilenzahl);
    }
    if (key.type == LayoutKeyType::Number) {
      // Exactly one of the two number pointers is set.
      EXPECT_TRUE((key.int16 != nullptr) != (key.int32 != nullptr)) << "one field";
    }
    if (!key.key.empty()) {
      // Entries with an empty key are not checked for duplicates.
      EXPECT_TRUE(keys.insert(std::string(key.key)).second) << "declared twice";
    }
    // No two keys fill the same field (writing and reading one wrong field would still agree).
    const std::string field = FieldName(key);
    if (!field.empty()) {
      EXPECT_TRUE(fields.insert(field).second) << "field filled twice";
    }
  }

  // Whatever a kind writes reads back as it was.
  for (ScreenKind kind : kScreenKinds) {
    SCOPED_TRACE(ScreenKindNumber(kind));
    ScreenLayout written;
    SetOtherThanDefaults(written);
    LayoutContext context = Context();
    ASSERT_TRUE(WriteLayout(written, kind, settings.Einstellung, context));
    ScreenLayout read;
    ASSERT_TRUE(ReadLayout(read, kind, 0, settings, context));
    for (const LayoutKey& key : LayoutKeys()) {
      // Only keys that this kind both writes and reads can round-trip.
      if (!LayoutKindsInclude(key.writtenFor, kind) || !LayoutKindsInclude(key.readFor, kind)) continue;
      if (FieldText(written, key).empty()) continue;  // no single field: "Version", the columns
      EXPECT_EQ(FieldText(read, key), FieldText(written, key)) << key.key;
      // Guards against a key that both writes and reads nothing: the value set differs from the
      // default, so equality alone would not prove it passed through the file.
      EXPECT_NE(FieldText(read, key), FieldText(ScreenLayout(), key)) << key.key << " was not changed";
    }
  }

  // A stored value outside its range reads as the default.
  const std::pair<const char*, const char*> outside[] = {
      {"Zeilenzahl", "31"},           {"Umschaltzeit", "1"},        {"Schrift verkleinern", "59"},
      {"Platzdiff anzeigen", "6"},    {"Rand oben", "501"},         {"Ergebnis weiterschalten Zeile", "-1"},
      {"Ergebnis ausblenden", "601"}, {"Anzeigen Pl\xE4tze", "11"},
  };
  for (const auto& [name, value] : outside) {
    SCOPED_TRACE(name);
    const LayoutKey* key = FindLayoutKey(name);
    ASSERT_NE(key, nullptr);
    // Each value lies just outside the key's range.
    const ScreenLayout read = ReadFrom(ScreenKind::DatenTraining, std::string(name) + "=" + value + "\r\n");
    // Compared as text with the table's own default text.
    EXPECT_EQ(FieldText(read, *key), key->DefaultText());
  }
}

TEST_F(LayoutTest, WritingReplacesOnlyItsSectionAndRemembersTheFile) {
  // A comment line, an old key in the kind's section and a foreign section.
  WriteBytes(dir / "layout.ini", "; Kommentar\r\n[Daten Rennen]\r\nalt=1\r\n[Fremd]\r\nx=1\r\n");
  ScreenLayout layout;
  LayoutContext context = Context();
  ASSERT_TRUE(WriteLayout(layout, ScreenKind::DatenRennen, settings.Einstellung, context));
  std::string expected = "; Kommentar\r\n[Daten Rennen]\r\n";
  for (const std::string& line : LayoutSectionLines(layout, ScreenKind::DatenRennen, catalogue)) {
    expected += line + "\r\n";
  }
  expected += "[Fremd]\r\nx=1\r\n";
  // The comment and the foreign section survive unchanged; the section's old key "alt" is gone and
  // its lines are exactly the current ones.
  EXPECT_EQ(FileText(), expected);
  EXPECT_EQ(store.Read(settings::kAppName, "Allgemein", "letzte Einstellung", "-"), settings.Einstellung);
  // The section always starts with its version line.
  EXPECT_EQ(LayoutSectionLines(layout, ScreenKind::DatenRennen, catalogue).front(), "Version=1.3");
}

TEST_F(LayoutTest, AFileThatCannotBeReadIsNotReplacedByDefaults) {
  fs::create_directory(dir / "layout.ini");  // exists, but holds no layout that can be read
  ScreenLayout layout;
  LayoutContext context = Context();
  std::string error;
  // The path exists but is a folder, so the read fails.
  EXPECT_FALSE(ReadLayout(layout, ScreenKind::DatenRennen, 0, settings, context, &error));
  // The error names the file.
  EXPECT_NE(error.find("layout.ini"), std::string::npos) << error;
  EXPECT_EQ(layout.Zeilenzahl, 10);  // defaults to show meanwhile
  // The folder is not replaced by a file of defaults.
  EXPECT_TRUE(fs::is_directory(dir / "layout.ini"));
  // The mark is made even when the read fails.
  EXPECT_EQ(marked.size(), 1u);
}

// Layouts as they come from other systems: saved by a Linux editor in UTF-8, named in the settings
// in another case than on disk, or a link to a layout shared between screens.
TEST_F(LayoutTest, LayoutsFromOtherSystemsAreReadAndWrittenWhereAndAsTheyAre) {
  // Same content in two encodings.
  const std::string utf8 =
      "[Daten Rennen]\r\nZeilenzahl=12\r\nAnzeigen Pl\xC3\xA4tze=7\r\nText Kopfzeile=Gro\xC3\x9F"
      "er Preis\r\n";
  const std::string ansi =
      "[Daten Rennen]\r\nZeilenzahl=12\r\nAnzeigen Pl\xE4tze=7\r\nText Kopfzeile=Gro\xDF"
      "er Preis\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    // Each case changes only the name in the settings.
    const char* named;  // the file the settings name; "layout.ini" is the file on disk
    bool utf8;
  } cases[] = {
      {"UTF-8 without a byte order mark", utf8, "layout.ini", true},
      {"UTF-8 with one", "\xEF\xBB\xBF" + utf8, "layout.ini", true},
      {"named in another case", ansi, "LAYOUT.INI", false},
      {"named through a link", ansi, "bildschirm1.ini", false},
  };
  // The link's relative target is resolved against the folder it lies in.
  fs::create_symlink("layout.ini", dir / "bildschirm1.ini");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(dir / "layout.ini", c.bytes);
    settings.Einstellung = PathToAnsi(dir / c.named);
    ScreenLayout layout;
    LayoutContext context = Context();
    std::string error;
    ASSERT_TRUE(ReadLayout(layout, ScreenKind::DatenRennen, 0, settings, context, &error)) << error;
    EXPECT_EQ(layout.AnzeigenPlaetze, 7);
    // Both encodings read into the same text.
    EXPECT_EQ(layout.TextKopfzeile,
              "Gro\xDF"
              "er Preis");
    const std::string written = FileText();
    // The rewrite adds the version line.
    EXPECT_NE(written.find("Version=1.3\r\n"), std::string::npos);
    // The file is written back in the encoding it came in.
    EXPECT_NE(written.find(c.utf8 ? "Anzeigen Pl\xC3\xA4tze=7\r\n" : "Anzeigen Pl\xE4tze=7\r\n"), std::string::npos);
    // A byte order mark is kept exactly when there was one.
    EXPECT_EQ(written.starts_with("\xEF\xBB\xBF"), c.bytes.starts_with("\xEF\xBB\xBF"));
    // Writing goes through the link, which stays a link.
    EXPECT_TRUE(fs::is_symlink(dir / "bildschirm1.ini"));
    // Only layout.ini and the link: a name in another case or a link never makes a second file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 2) << "no second file made";
  }
}

// A layout named in the settings that is no regular file is reported and left alone, and the
// screen shows the defaults meanwhile. Each case first runs in a child process with a time limit.
TEST_F(LayoutTest, ALayoutThatIsNoRegularFileIsReportedAndLeftAlone) {
  // A FIFO whose open would wait for a writer.
  ASSERT_EQ(::mkfifo((dir / "fifo.ini").c_str(), 0644), 0);
  // A link to /dev/zero, which never ends.
  fs::create_symlink("/dev/zero", dir / "null.ini");
  WriteBytes(dir / "gross.ini", "[Daten Rennen]\r\n");
  // One byte past the size limit.
  fs::resize_file(dir / "gross.ini", kMaxProfileFileBytes + 1);
  // The real layout, whose name precedes the NUL in the last case.
  WriteBytes(dir / "layout.ini", "[Daten Rennen]\r\nZeilenzahl=17\r\n");
  struct Case {
    const char* what;
    std::string einstellung;
    const char* reason;
  } cases[] = {
      {"a FIFO", PathToAnsi(dir / "fifo.ini"), "not a regular file"},
      {"/dev/zero", PathToAnsi(dir / "null.ini"), "not a regular file"},
      {"a file over the limit", PathToAnsi(dir / "gross.ini"), "(more than 8 MB)"},
      {"a NUL within the name", PathToAnsi(dir / "layout.ini") + '\0' + "x", "Invalid argument"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings.Einstellung = c.einstellung;
    // A read that blocks or runs on would hang the suite; in a child with five seconds it fails
    // the test instead.
    ASSERT_EQ(testing::ExitCodeWithin(std::chrono::seconds(5),
                                        [&] {
                                          ScreenLayout layout;
                                          LayoutContext context = Context();
                                          ReadLayout(layout, ScreenKind::DatenRennen, 0, settings, context);
                                          return 0;
                                        }),
              0)
        << "did not end within its time limit";
    // Only once the child has ended is the same read repeated in this process to inspect the
    // error.
    ScreenLayout layout;
    LayoutContext context = Context();
    std::string error;
    EXPECT_FALSE(ReadLayout(layout, ScreenKind::DatenRennen, 0, settings, context, &error));
    // The error begins with the path as named and ": ".
    EXPECT_TRUE(error.starts_with(c.einstellung + ": ")) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(layout.Zeilenzahl, 10);
  }
  // None of the special files is changed or replaced.
  EXPECT_TRUE(fs::is_fifo(dir / "fifo.ini"));
  EXPECT_EQ(fs::read_symlink(dir / "null.ini"), "/dev/zero");
  EXPECT_EQ(fs::file_size(dir / "gross.ini"), kMaxProfileFileBytes + 1);
  EXPECT_EQ(FileText(), "[Daten Rennen]\r\nZeilenzahl=17\r\n") << "the name before the NUL is not the file";
  // fifo, null, gross and layout.ini: nothing new is made.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 4);
}

// --- Fonts -----------------------------------------------------------------------------------------------

TEST(LayoutFonts, FallbackDecisions) {
  struct Case {
    const char* what;
    std::set<std::string> installed;
    std::string name, fallback;
    std::vector<std::string> answers;  // the font dialog's answers, "" = cancelled
    std::string font;
    bool chosen;
    // How many times the font dialog was shown.
    size_t dialogs;
  };
  // An answer that names the missing font again, in any case, is refused and the dialog asks
  // again, so three answers give three dialogs; a cancelled dialog keeps the name without marking
  // it chosen, and an empty name falls back without any dialog.
  const Case cases[] = {
      {"installed", {"Arial", "Verdana"}, "Verdana", "Arial", {}, "Verdana", false, 0},
      {"missing: the fallback", {"Arial"}, "Verdana", "Arial", {}, "Arial", false, 0},
      {"symbol fonts are mapped", {}, "Wingdings 3", "Wingdings", {}, "Wingdings 3", false, 0},
      {"missing arrows: Wingdings", {}, "Marlett", "Wingdings", {}, "Wingdings", false, 0},
      {"neither: the dialog", {}, "Verdana", "Arial", {"DejaVu Sans"}, "DejaVu Sans", true, 1},
      {"the same name again asks again",
       {},
       "Verdana",
       "Arial",
       {"verdana", "Verdana", "Liberation Sans"},
       "Liberation Sans",
       true,
       3},
      {"cancelled: the name stays", {}, "Verdana", "Arial", {""}, "Verdana", false, 1},
      {"an empty name is not a font", {"Arial"}, "", "Arial", {}, "Arial", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh fake per case, so the queued answers and the dialog count start anew.
    FakeFonts fonts;
    fonts.installed = c.installed;
    fonts.answers = c.answers;
    const FontCheck check = CheckLayoutFont(c.name, c.fallback, fonts);
    EXPECT_EQ(check.font, c.font);
    EXPECT_EQ(check.chosenInDialog, c.chosen);
    EXPECT_EQ(fonts.askedWith.size(), c.dialogs);
  }
}

TEST_F(LayoutTest, AMissingFontIsDrawnInTheFallbackButKeptInTheFile) {
  WriteBytes(dir / "layout.ini", "[Daten Rennen]\r\nSchriftart Text=Tahoma\r\nSchriftart Pfeile=Marlett\r\n");
  ScreenLayout layout;
  LayoutContext context = Context();
  ASSERT_TRUE(ReadLayout(layout, ScreenKind::DatenRennen, 0, settings, context));
  // Neither file font is installed, so each is drawn in its fallback.
  EXPECT_EQ(layout.DrawnTextFont, "Arial");
  EXPECT_EQ(layout.DrawnArrowFont, "Wingdings");
  // The file keeps the names as written, not the fallbacks.
  EXPECT_NE(FileText().find("\r\nSchriftart Text=Tahoma\r\n"), std::string::npos);
  EXPECT_NE(FileText().find("\r\nSchriftart Pfeile=Marlett\r\n"), std::string::npos);

  // A font picked in the dialog is the operator's new choice and is stored.
  fonts.installed.clear();
  fonts.answers = {"DejaVu Sans"};
  // The context made above sees the change to the fixture's fonts.
  ASSERT_TRUE(ReadLayout(layout, ScreenKind::DatenRennen, 0, settings, context));
  EXPECT_EQ(layout.SchriftartText, "DejaVu Sans");
  EXPECT_EQ(layout.DrawnTextFont, "DejaVu Sans");
  // The font chosen in the dialog replaces the name in the file.
  EXPECT_NE(FileText().find("\r\nSchriftart Text=DejaVu Sans\r\n"), std::string::npos);
}

// --- The default file ------------------------------------------------------------------------------------

TEST(DefaultLayoutFile, IsTheShippedFileByteForByte) {
  TempDir dir;
  // Written into a fresh temporary folder.
  ASSERT_TRUE(WriteDefaultLayoutFile(dir / "default.ini"));
  const std::string written = ReadBytes(dir / "default.ini");
  // The file, the built-in text, the golden copy and the shipped data file must all agree byte for
  // byte.
  EXPECT_EQ(written, DefaultLayoutFileText());
  EXPECT_EQ(written, ReadBytes(kGoldenFolder / "default-cs.golden.ini"));
  EXPECT_EQ(written, ReadBytes(kSourceFolder / "data" / "default-cs.ini"));
  // The fourth advertising text holds the service address constant.
  EXPECT_NE(written.find("\r\nMovenda Werbung T4=" + std::string(kMakerServiceAddress) + "\r\n"), std::string::npos);

  // Replaces whatever was there.
  WriteBytes(dir / "default.ini", "[alt]\r\n");
  // An existing file is overwritten, not merged.
  ASSERT_TRUE(WriteDefaultLayoutFile(dir / "default.ini"));
  EXPECT_EQ(ReadBytes(dir / "default.ini"), written);
}

TEST(DefaultLayoutFile, ReadsAsDesigned) {
  TempDir dir;
  ASSERT_TRUE(WriteDefaultLayoutFile(dir / "default.ini"));
  ProfileFile file;
  ASSERT_TRUE(file.Load(dir / "default.ini"));
  // The regularity run's data come from the nameless section its kind shares.
  EXPECT_EQ(file.Sections(), (std::vector<std::string>{"Daten Rennen", "Daten Training", "", "Startaufstellung",
                                                       "Ergebnis Rennen", "Ergebnis Training", "Meisterschaft"}));
  // The colour list of every section is the default-file column of the colour roles, all 22 of them:
  // the advertising, footer and ticker texts read on the dark bottom row.
  for (const std::string& section : file.Sections()) {
    SCOPED_TRACE(section);
    const std::string list = ReadLayoutValue(file, section, "Farben", "");
    // Each entry ends in ';', so the count of ';' equals the count of roles.
    EXPECT_EQ(std::count(list.begin(), list.end(), ';'), kColourRoleCount);
    const auto colours = ParseColourList(list);
    for (int role = 0; role < kColourRoleCount; ++role)
      EXPECT_EQ(colours[size_t(role)], ColourRoleAt(role).defaultFile);
    EXPECT_EQ(colours[colour_role::kSfMovenda], 0xC0FFFF);
    EXPECT_EQ(colours[colour_role::kSfFusszeile], 0xC0FFFF);
  }

  MemorySettingsStore store;
  ColumnCatalogue catalogue(false);
  FakeFonts fonts;
  // No mark callback: this test does not inspect marks.
  LayoutContext context{store, catalogue, fonts, nullptr, {}};
  ScreenSettings settings;
  settings.Einstellung = PathToAnsi(dir / "default.ini");
  ScreenLayout championship;
  ASSERT_TRUE(ReadLayout(championship, ScreenKind::Meisterschaft, 0, settings, context));
  // The championship kind reads its own section.
  EXPECT_EQ(championship.Zeilenzahl, 17);
  EXPECT_EQ(championship.AnzeigenPlaetze, 15);
  EXPECT_EQ(championship.Position[column::kPunkte], 5);
  EXPECT_EQ(championship.Umschaltzeit, 5);
  EXPECT_EQ(championship.WerbungText[1], kMakerWebAddress);
  ScreenLayout race;
  ASSERT_TRUE(ReadLayout(race, ScreenKind::DatenRennen, 0, settings, context));
  // Placeholders such as "sr&" and "ld&" are read as they stand.
  EXPECT_EQ(race.Fusszeile[1], "sr& Zeit: ld&    " + std::string(kMakerWebAddress));
  EXPECT_EQ(race.SchriftartPfeile, "Wingdings 3");
  EXPECT_EQ(race.PfeilRot, 152);
  EXPECT_TRUE(race.UhrzeitAnzeigen);
  EXPECT_EQ(race.Position[column::kLaptime], 10);
  EXPECT_EQ(race.Farbe[column::kLaptime], 8454143);

  // A regularity run shows the race's columns.
  ScreenLayout regularity;
  ASSERT_TRUE(ReadLayout(regularity, ScreenKind::DatenGleichmaessigkeit, 0, settings, context));
  // The regularity kind reads GlSort as false from the default file.
  EXPECT_FALSE(regularity.GlSort);
  EXPECT_EQ(regularity.Fusszeile[1], race.Fusszeile[1]);
  for (int k = 0; k < kColumnCount; ++k) {
    if (!catalogue.Offered(k, ScreenKind::DatenGleichmaessigkeit)) continue;  // the forecast is for races
    SCOPED_TRACE(ColumnName(k));
    // Every column offered to regularity has the race's position and width.
    EXPECT_EQ(regularity.Position[size_t(k)], race.Position[size_t(k)]);
    EXPECT_EQ(regularity.Breite[size_t(k)], race.Breite[size_t(k)]);
  }
  EXPECT_EQ(regularity.Position[column::kName], 5);
}

}  // namespace
}  // namespace lumatafel

/*
 * Tests reading and writing output-screen and start-screen settings against an in-memory settings
 * store, two fixed monitors and a temporary folder that serves as the program folder. Each case
 * stores keys through the fixture, calls ReadScreenSettings or ReadStartScreenSettings with the
 * shared context, and checks the fields of the ScreenSettings record they fill. The round trips
 * write a record first, check the keys and the order they land in, and then read the record back.
 * Other cases cover defaults, logo lookup, normalising of stored values, range limits, relative
 * placement and section names.
 */
#include "screens/screen_settings.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/memory_settings_store.h"
#include "support/temp_dir.h"

namespace lumatafel {
namespace {

using testing::TempDir;
using testing::WriteBytes;

// Members are initialised in declaration order, so context must stay after dir, store and
// monitors, which it takes by reference or value at construction.
struct ScreenSettingsTest : ::testing::Test {
  std::string Stored(std::string_view section, std::string_view key) {
    return store.Read(settings::kAppName, section, key, "<none>");
  }
  void Store(std::string_view section, std::string_view key, std::string_view value) {
    store.Write(settings::kAppName, section, key, value);
  }

  TempDir dir;
  MemorySettingsStore store;
  // The first monitor, 1920 x 1080 at the origin, is the one relative placement uses; the second
  // sits to its right.
  FixedMonitors monitors{{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}}};
  ScreenSettingsContext context{store, monitors, dir.path()};
};

TEST_F(ScreenSettingsTest, DefaultsOfAScreenNeverStored) {
  ScreenSettings s;
  // Seeding 99 shows that reading overwrites the field with the default 10 instead of leaving what
  // the record held.
  s.Weiterschaltzeit = 99;  // a stored key: its default replaces what the record held
  ReadScreenSettings(s, 0, context);
  const ScreenSettings fresh;
  EXPECT_EQ(s.Breite, 640);
  EXPECT_EQ(s.Hoehe, 480);
  EXPECT_EQ(s.Schriftfarbe, 0xFFFFFF);
  EXPECT_EQ(s.Hintergrundfarbe, 0xFF9B67);
  EXPECT_EQ(s.Schriftart, "Arial");
  EXPECT_EQ(s.Weiterschaltzeit, 10);
  EXPECT_EQ(s.Weiterschaltzeit2, 1);
  EXPECT_EQ(s.Rechnernummer, 1);
  // With no "letzte Einstellung" under "Allgemein", the layout defaults to default-cs.ini in the
  // program folder.
  EXPECT_EQ(s.Einstellung, PathToAnsi(dir / "default-cs.ini"));  // no layout used yet
  EXPECT_EQ(s.StartLogo, "");                                    // the default logo is not there
  EXPECT_FALSE(s.Weiterschalten || s.MausAnzeigen || s.Scrollen || s.SeitenverhaeltnisBeibehalten);

  // With a layout in use and the logo in the program folder.
  Store("Allgemein", "letzte Einstellung", "/meine/layouts/rennen.ini");
  // Once startbild.gif exists in the program folder it becomes the logo; only its existence is
  // checked here, since the bytes are a bare GIF header.
  WriteBytes(dir / "startbild.gif", "GIF89a");
  ReadScreenSettings(s, 0, context);
  EXPECT_EQ(s.Einstellung, "/meine/layouts/rennen.ini");
  EXPECT_EQ(s.StartLogo, PathToAnsi(dir / "startbild.gif"));

  // A logo named in another case than on disk is found, under the name it has there; a folder or
  // a name with a NUL is no logo.
  std::filesystem::create_directories(dir / "Logos");
  // The file on disk is "Logos/Bahn.GIF", while the first stored name below is all lower case.
  WriteBytes(dir / "Logos" / "Bahn.GIF", "GIF89a");
  // A directory with a logo-like name must not count as a logo.
  std::filesystem::create_directory(dir / "Logos" / "ordner.gif");
  const struct {
    std::string stored, read;
  } logos[] = {
      {PathToAnsi(dir / "logos" / "bahn.gif"), PathToAnsi(dir / "Logos" / "Bahn.GIF")},
      {PathToAnsi(dir / "Logos" / "ordner.gif"), ""},
      {PathToAnsi(dir / "startbild.gif") + '\0' + ".png", ""},
  };
  // Each pass overwrites the same key and rereads into the same record, so a stale StartLogo would
  // show as a mismatch.
  for (const auto& logo : logos) {
    Store("Bildschirm 1", "StartLogo", logo.stored);
    ReadScreenSettings(s, 0, context);
    EXPECT_EQ(s.StartLogo, logo.read) << logo.stored;
  }
}

TEST_F(ScreenSettingsTest, OutputScreenRoundTrip) {
  WriteBytes(dir / "logo.gif", "GIF89a");
  ScreenSettings s;
  // The non-ASCII byte checks that the path is stored and read back byte for byte.
  s.Einstellung = "/layouts/gro\xDF.ini";
  s.Weiterschalten = true, s.Weiterschaltzeit = 12, s.Weiterschaltzeit2 = 3;
  s.PositionOben = -20, s.PositionLinks = 1920, s.Breite = 1280, s.Hoehe = 1024, s.SeitenverhaeltnisBeibehalten = true;
  s.MeisterschaftAnzeigen = true, s.StartaufstellungAnzeigen = true, s.NurErgebnisAnzeigen = true;
  s.Scrollen = true, s.Rechnernummer = 7;
  // Index 2 writes section "Bildschirm 3": sections are numbered from one.
  ASSERT_TRUE(WriteScreenSettings(s, 2, store));
  EXPECT_EQ(Stored("Bildschirm 3", "Einstellung"), "/layouts/gro\xDF.ini");
  EXPECT_EQ(Stored("Bildschirm 3", "Seitenverh\xE4ltnis beibehalten"), "T");
  EXPECT_EQ(Stored("Bildschirm 3", "H\xF6he"), "1024");
  // Booleans are written as "T" or "F"; this flag was never set, so it is stored as "F".
  EXPECT_EQ(Stored("Bildschirm 3", "kein Ergebnis anzeigen"), "F");
  EXPECT_EQ(Stored("Bildschirm 3", "Schriftart"), "<none>");  // start screen keys are not written here
  // Exactly these keys, in this order: "Relativ" is written although the test leaves it at its
  // default, and no start-screen key appears.
  EXPECT_EQ(store.Keys(settings::kAppName, "Bildschirm 3"),
            (std::vector<std::string>{"Einstellung", "weiterschalten", "Weiterschaltzeit", "Weiterschaltzeit2",
                                      "Position oben", "Position links", "Breite", "H\xF6he", "Relativ",
                                      "Seitenverh\xE4ltnis beibehalten", "Meisterschaft anzeigen",
                                      "Startaufstellung anzeigen", "Nur Ergebnis anzeigen", "kein Ergebnis anzeigen",
                                      "Scrollen", "Rechnernummer"}));

  ScreenSettings read;
  // Seeding these as true shows that reading resets them to false instead of keeping them.
  read.Sektordarstellung = read.NationsCup = read.Meldungshistory = true;
  ReadScreenSettings(read, 2, context);
  EXPECT_EQ(read.Einstellung, s.Einstellung);
  EXPECT_TRUE(read.Weiterschalten);
  EXPECT_EQ(read.Weiterschaltzeit, 12);
  EXPECT_EQ(read.Weiterschaltzeit2, 3);
  EXPECT_EQ(read.PositionOben, -20);
  EXPECT_EQ(read.PositionLinks, 1920);
  EXPECT_EQ(read.Breite, 1280);
  EXPECT_EQ(read.Hoehe, 1024);
  EXPECT_TRUE(read.SeitenverhaeltnisBeibehalten);
  EXPECT_TRUE(read.MeisterschaftAnzeigen && read.StartaufstellungAnzeigen && read.NurErgebnisAnzeigen);
  EXPECT_FALSE(read.KeinErgebnisAnzeigen);
  EXPECT_TRUE(read.Scrollen);
  EXPECT_EQ(read.Rechnernummer, 7);
  // The screen's special modes are chosen anew each run.
  EXPECT_FALSE(read.Sektordarstellung || read.NationsCup || read.Meldungshistory);
}

TEST_F(ScreenSettingsTest, StartScreenRoundTrip) {
  WriteBytes(dir / "logo.gif", "GIF89a");
  ScreenSettings s;
  s.MausAnzeigen = true, s.Fusszeile = "Willkommen", s.Schriftart = "Verdana", s.SchriftFett = true;
  s.Schriftfarbe = 0x00FF00, s.Hintergrundfarbe = 0x123456, s.StartLogo = PathToAnsi(dir / "logo.gif");
  s.PositionOben = 10, s.PositionLinks = 20, s.Breite = 800, s.Hoehe = 600;
  s.UhrzeitZeigen = true, s.UhrzeitTransparent = true;
  // A layout on a start screen is neither written nor read; it comes back empty.
  s.Einstellung = "nicht gespeichert";
  // Index 0 writes section "StartBildschirm 1".
  ASSERT_TRUE(WriteStartScreenSettings(s, 0, store));
  EXPECT_EQ(store.Keys(settings::kAppName, "StartBildschirm 1"),
            (std::vector<std::string>{"MausAnzeigen", "Fusszeile", "Schriftart", "SchriftFett", "Schriftfarbe",
                                      "Hintergrundfarbe", "StartLogo", "Position oben", "Position links", "Breite",
                                      "H\xF6he", "Relativ", "Seitenverh\xE4ltnis beibehalten", "Uhrzeit zeigen",
                                      "Uhrzeit Transparent"}));

  ScreenSettings read;
  ReadStartScreenSettings(read, 0, context);
  EXPECT_TRUE(read.MausAnzeigen);
  EXPECT_EQ(read.Fusszeile, "Willkommen");
  EXPECT_EQ(read.Schriftart, "Verdana");
  EXPECT_TRUE(read.SchriftFett);
  EXPECT_EQ(read.Schriftfarbe, 0x00FF00);
  EXPECT_EQ(read.Hintergrundfarbe, 0x123456);
  EXPECT_EQ(read.StartLogo, s.StartLogo);
  EXPECT_EQ(read.PositionOben, 10);
  EXPECT_EQ(read.Breite, 800);
  EXPECT_TRUE(read.UhrzeitZeigen && read.UhrzeitTransparent);
  EXPECT_EQ(read.Einstellung, "");  // start screens have no layout
}

TEST_F(ScreenSettingsTest, StoredValuesAreNormalised) {
  const std::string section = "Bildschirm 1";
  // "T" and "wahr" both read as true here, so both flags end up cleared together.
  Store(section, "Nur Ergebnis anzeigen", "T");
  Store(section, "kein Ergebnis anzeigen", "wahr");
  // Rechnernummer must lie in 1..255: 256 and, below, 0 both read as 1, while 255 is kept.
  Store(section, "Rechnernummer", "256");
  // -1 reads as 0xFFFFFF and -16777216 as 0; both match the low 24 bits of the 32-bit value
  // (0xFFFFFFFF and 0xFF000000).
  Store(section, "Schriftfarbe", "-1");
  Store(section, "Hintergrundfarbe", "-16777216");
  Store(section, "StartLogo", "/gibt/es/nicht.gif");
  // "1" reads as false for Scrollen, while "true" reads as true for MausAnzeigen.
  Store(section, "Scrollen", "1");
  Store(section, "MausAnzeigen", "true");
  Store(section, "Breite", "abc");
  ScreenSettings s;
  ReadScreenSettings(s, 0, context);
  EXPECT_FALSE(s.NurErgebnisAnzeigen);  // both set contradict each other: both are cleared
  EXPECT_FALSE(s.KeinErgebnisAnzeigen);
  EXPECT_EQ(s.Rechnernummer, 1);
  EXPECT_EQ(s.Schriftfarbe, 0xFFFFFF);
  EXPECT_EQ(s.Hintergrundfarbe, 0);
  EXPECT_EQ(s.StartLogo, "");
  EXPECT_FALSE(s.Scrollen);
  EXPECT_TRUE(s.MausAnzeigen);
  EXPECT_EQ(s.Breite, 640);  // no number reads as 0, and no screen is 0 pixels wide

  // With "kein Ergebnis anzeigen" false, "Nur Ergebnis anzeigen" no longer conflicts and stays
  // set.
  Store(section, "Rechnernummer", "0");
  Store(section, "kein Ergebnis anzeigen", "F");
  ReadScreenSettings(s, 0, context);
  EXPECT_EQ(s.Rechnernummer, 1);
  EXPECT_TRUE(s.NurErgebnisAnzeigen);
  Store(section, "Rechnernummer", "255");
  ReadScreenSettings(s, 0, context);
  EXPECT_EQ(s.Rechnernummer, 255);
}

// A window beyond every monitor wall, or placed beyond the window system's coordinates, is a typing
// error: it reads as the default, for output and start screens alike.
TEST_F(ScreenSettingsTest, SizesAndPlacesOutsideTheirRangesReadAsTheDefaults) {
  struct Case {
    const char* key;
    const char* stored;
    int32_t expected;
  };
  // Width and height are accepted from 16 to 16384, otherwise 640 and 480; positions from -32768
  // to 32767, otherwise 0.
  const Case cases[] = {
      {"Breite", "2147483647", 640},
      {"Breite", "16385", 640},
      {"Breite", "16384", 16384},
      {"Breite", "16", 16},
      {"Breite", "15", 640},
      {"Breite", "-1920", 640},
      {"H\xF6he", "99999999999", 480},
      {"H\xF6he", "16384", 16384},
      {"H\xF6he", "0", 480},
      {"Position links", "-32768", -32768},
      {"Position links", "-32769", 0},
      {"Position links", "2147483647", 0},
      {"Position oben", "32767", 32767},
      {"Position oben", "32768", 0},
      {"Position oben", "-2147483648", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
    // Each stored value is checked under both section kinds, since both readers share these
    // limits.
    for (const bool output : {true, false}) {
      const std::string section = output ? "Bildschirm 1" : "StartBildschirm 1";
      Store(section, c.key, c.stored);
      ScreenSettings s;
      if (output)
        ReadScreenSettings(s, 0, context);
      else
        ReadStartScreenSettings(s, 0, context);
      const std::string key = c.key;
      // Picks the field that matches the key; any other key, here only "H\xF6he", maps to Hoehe.
      const int32_t read = key == "Breite"           ? s.Breite
                           : key == "Position links" ? s.PositionLinks
                           : key == "Position oben"  ? s.PositionOben
                                                     : s.Hoehe;
      EXPECT_EQ(read, c.expected) << section;
      // Blanking the value again keeps each case to a single altered key.
      store.Write(settings::kAppName, section, c.key, "");
    }
  }
}

// "Relativ" places the window on a part of the first monitor, whatever position is stored.
TEST_F(ScreenSettingsTest, RelativePlacementOnTheFirstMonitor) {
  struct Case {
    int relativ;
    MonitorRect monitor;
    MonitorRect window;  // left, top, width, height
  };
  // The first monitor spans x -1025..-1, so quarter 7 starts at -1025 + 512 = -513 and at y 100 +
  // 384 = 484.
  const MonitorRect odd{-1025, 100, 1025, 769};
  const Case cases[] = {
      {1, {0, 0, 1920, 1080}, {0, 0, 1920, 1080}},
      {2, {0, 0, 1920, 1080}, {0, 0, 960, 1080}},
      {3, {0, 0, 1920, 1080}, {960, 0, 960, 1080}},
      {4, {0, 0, 1920, 1080}, {0, 0, 960, 540}},
      {5, {0, 0, 1920, 1080}, {960, 0, 960, 540}},
      {6, {0, 0, 1920, 1080}, {0, 540, 960, 540}},
      {7, {0, 0, 1920, 1080}, {960, 540, 960, 540}},
      // Halves of odd sizes round to the even neighbour: 512.5 -> 512, 384.5 -> 384.
      {7, odd, {-513, 484, 512, 384}},
      {3, {0, 0, 1919, 1080}, {960, 0, 960, 1080}},
      // 8 and more leave the window where the record had it.
      {8, {0, 0, 1920, 1080}, {11, 22, 333, 444}},
      {12, {0, 0, 1920, 1080}, {11, 22, 333, 444}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relativ);
    // The second monitor lies far to the right, so any use of it instead of the first would show
    // in the result.
    FixedMonitors one({c.monitor, {5000, 0, 800, 600}});
    ScreenSettingsContext ctx{store, one, dir.path()};
    // The stored left of 1 and the aspect flag are replaced by the relative rectangle; for 8 and
    // 12 the record even keeps 11, 22, 333, 444 over the stored 1, and the aspect flag is cleared
    // in every case.
    Store("Bildschirm 1", "Relativ", std::to_string(c.relativ));
    Store("Bildschirm 1", "Position links", "1");
    Store("Bildschirm 1", "Seitenverh\xE4ltnis beibehalten", "T");
    ScreenSettings s;
    s.PositionLinks = 11, s.PositionOben = 22, s.Breite = 333, s.Hoehe = 444;
    s.SeitenverhaeltnisBeibehalten = true;
    ReadScreenSettings(s, 0, ctx);
    EXPECT_EQ((MonitorRect{s.PositionLinks, s.PositionOben, s.Breite, s.Hoehe}), c.window);
    EXPECT_FALSE(s.SeitenverhaeltnisBeibehalten);
    EXPECT_EQ(s.Relativ, c.relativ);
  }

  // Start screens are placed the same way; 0 and below read the stored rectangle.
  Store("StartBildschirm 2", "Relativ", "5");
  ScreenSettings start;
  ReadStartScreenSettings(start, 1, context);
  EXPECT_EQ((MonitorRect{start.PositionLinks, start.PositionOben, start.Breite, start.Hoehe}),
            (MonitorRect{960, 0, 960, 540}));
  // With Relativ -1 the stored left 1920 is used and the unset keys fall back to 0, 640 and 480.
  Store("StartBildschirm 2", "Relativ", "-1");
  Store("StartBildschirm 2", "Position links", "1920");
  ReadStartScreenSettings(start, 1, context);
  EXPECT_EQ((MonitorRect{start.PositionLinks, start.PositionOben, start.Breite, start.Hoehe}),
            (MonitorRect{1920, 0, 640, 480}));
}

TEST_F(ScreenSettingsTest, WithoutAnyMonitorTheStoredRectangleIsUsed) {
  // With no monitor, Relativ 3 cannot be applied, so the stored width 800 and the default height
  // 480 stand.
  FixedMonitors none({});
  ScreenSettingsContext ctx{store, none, dir.path()};
  Store("Bildschirm 1", "Relativ", "3");
  Store("Bildschirm 1", "Breite", "800");
  ScreenSettings s;
  ReadScreenSettings(s, 0, ctx);
  EXPECT_EQ(s.Breite, 800);
  EXPECT_EQ(s.Hoehe, 480);
}

// Both helpers map index n to the section numbered n + 1.
TEST(ScreenSections, AreNumberedFromOne) {
  EXPECT_EQ(ScreenSection(0), "Bildschirm 1");
  EXPECT_EQ(ScreenSection(7), "Bildschirm 8");
  EXPECT_EQ(StartScreenSection(3), "StartBildschirm 4");
}

}  // namespace
}  // namespace lumatafel

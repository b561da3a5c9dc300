#include "screens/screen_settings.h"

#include <cmath>
#include <optional>

#include "platform/files.h"

namespace lumatafel {

namespace {

using namespace settings;

// Halves of a monitor are rounded to the nearest pixel, halves of a pixel to the even neighbour.
int32_t Half(int value) {
  return int32_t(std::nearbyint(value / 2.0));
}

// The logo file the path names, found whatever the case of its name as where the settings come
// from, under the name it has on disk so that whoever opens it finds it; empty when there is none.
std::string ExistingFile(const std::string& ansiPath) {
  const std::optional<std::filesystem::path> found = FindFileIgnoringCase(AnsiToPath(ansiPath));
  if (!found) return {};
  std::string onDisk = PathToAnsi(*found);
  // A name with characters Windows-1252 cannot spell keeps the text it was given.
  return AnsiToPath(onDisk) == *found ? onDisk : ansiPath;
}

// Placement and the keys output screens and start screens share.
void ReadCommon(ScreenSettings& s, std::string_view section, bool outputScreen, const ScreenSettingsContext& context) {
  SettingsStore& store = context.store;
  s.Relativ = int16_t(ReadInt(store, InSection(kRelativ, section)));
  const std::vector<MonitorRect> monitors = context.monitors.Rects();
  // Without any monitor there is nothing to place on; the stored rectangle is used instead.
  if (s.Relativ <= 0 || monitors.empty()) {
    s.PositionOben = ReadInt(store, InSection(kPositionOben, section));
    s.PositionLinks = ReadInt(store, InSection(kPositionLinks, section));
    s.Breite = ReadInt(store, InSection(kBreite, section));
    s.Hoehe = ReadInt(store, InSection(kHoehe, section));
    s.SeitenverhaeltnisBeibehalten = ReadFlag(store, InSection(kSeitenverhaeltnisBeibehalten, section));
  } else {
    s.SeitenverhaeltnisBeibehalten = false;
    PlaceRelative(s.Relativ, monitors.front(), s);
  }

  s.Fusszeile = ReadText(store, InSection(kFusszeile, section));
  s.UhrzeitZeigen = ReadFlag(store, InSection(kUhrzeitZeigen, section));
  s.UhrzeitTransparent = ReadFlag(store, InSection(kUhrzeitTransparent, section));
  if (outputScreen) {
    s.Weiterschalten = ReadFlag(store, InSection(kWeiterschalten, section));
    s.Weiterschaltzeit = int16_t(ReadInt(store, InSection(kWeiterschaltzeit, section)));
    s.Weiterschaltzeit2 = int16_t(ReadInt(store, InSection(kWeiterschaltzeit2, section)));
  }
  s.MausAnzeigen = ReadFlag(store, InSection(kMausAnzeigen, section));
  s.Schriftart = ReadText(store, InSection(kSchriftart, section));
  s.SchriftFett = ReadFlag(store, InSection(kSchriftFett, section));
  // A colour stored as a negative number is taken as the RGB value 2^24 above it.
  s.Schriftfarbe = ReadInt(store, InSection(kSchriftfarbe, section));
  if (s.Schriftfarbe < 0) s.Schriftfarbe += 16777216;
  s.Hintergrundfarbe = ReadInt(store, InSection(kHintergrundfarbe, section));
  if (s.Hintergrundfarbe < 0) s.Hintergrundfarbe += 16777216;
  s.StartLogo = ReadText(store, InSection(kStartLogo, section), PathToAnsi(context.programFolder / kStartLogoFileName));
  s.StartLogo = ExistingFile(s.StartLogo);
}

// The keys both writers store, in the order of the start screen's list.
bool WritePlacement(const ScreenSettings& s, std::string_view section, SettingsStore& store, std::string* error) {
  bool ok = true;
  ok &= WriteInt(store, InSection(kPositionOben, section), s.PositionOben, error);
  ok &= WriteInt(store, InSection(kPositionLinks, section), s.PositionLinks, error);
  ok &= WriteInt(store, InSection(kBreite, section), s.Breite, error);
  ok &= WriteInt(store, InSection(kHoehe, section), s.Hoehe, error);
  ok &= WriteInt(store, InSection(kRelativ, section), s.Relativ, error);
  ok &= WriteFlag(store, InSection(kSeitenverhaeltnisBeibehalten, section), s.SeitenverhaeltnisBeibehalten, error);
  return ok;
}

}  // namespace

std::string StartScreenSection(int n) {
  return "StartBildschirm " + std::to_string(n + 1);
}

bool PlaceRelative(int relativ, const MonitorRect& m, ScreenSettings& s) {
  const int32_t halfWidth = Half(m.width);
  const int32_t halfHeight = Half(m.height);
  switch (relativ) {
    case 1:
      s.PositionLinks = m.left, s.PositionOben = m.top, s.Breite = m.width, s.Hoehe = m.height;
      return true;
    case 2:
      s.PositionLinks = m.left, s.PositionOben = m.top, s.Breite = halfWidth, s.Hoehe = m.height;
      return true;
    case 3:
      s.PositionLinks = m.left + halfWidth, s.PositionOben = m.top, s.Breite = halfWidth, s.Hoehe = m.height;
      return true;
    case 4:
      s.PositionLinks = m.left, s.PositionOben = m.top, s.Breite = halfWidth, s.Hoehe = halfHeight;
      return true;
    case 5:
      s.PositionLinks = m.left + halfWidth, s.PositionOben = m.top, s.Breite = halfWidth, s.Hoehe = halfHeight;
      return true;
    case 6:
      s.PositionLinks = m.left, s.PositionOben = m.top + halfHeight, s.Breite = halfWidth, s.Hoehe = halfHeight;
      return true;
    case 7:
      s.PositionLinks = m.left + halfWidth, s.PositionOben = m.top + halfHeight, s.Breite = halfWidth,
      s.Hoehe = halfHeight;
      return true;
    default:
      return false;
  }
}

void ReadScreenSettings(ScreenSettings& s, int screen, const ScreenSettingsContext& context) {
  const std::string section = ScreenSection(screen);
  SettingsStore& store = context.store;
  ReadCommon(s, section, true, context);

  const std::string lastLayout =
      ReadText(store, kLetzteEinstellung, PathToAnsi(context.programFolder / kDefaultLayoutFileName));
  s.Einstellung = ReadText(store, InSection(kEinstellung, section), lastLayout);
  s.StartaufstellungAnzeigen = ReadFlag(store, InSection(kStartaufstellungAnzeigen, section));
  s.MeisterschaftAnzeigen = ReadFlag(store, InSection(kMeisterschaftAnzeigen, section));
  s.NurErgebnisAnzeigen = ReadFlag(store, InSection(kNurErgebnisAnzeigen, section));
  s.KeinErgebnisAnzeigen = ReadFlag(store, InSection(kKeinErgebnisAnzeigen, section));
  s.Scrollen = ReadFlag(store, InSection(kScrollen, section));
  // "only results" and "never results" contradict each other: the screen shows both kinds of page.
  if (s.NurErgebnisAnzeigen && s.KeinErgebnisAnzeigen) s.NurErgebnisAnzeigen = s.KeinErgebnisAnzeigen = false;
  s.Sektordarstellung = false;
  s.NationsCup = false;
  s.Meldungshistory = false;
  s.Rechnernummer = int16_t(ReadInt(store, InSection(kRechnernummer, section)));
}

bool WriteScreenSettings(const ScreenSettings& s, int screen, SettingsStore& store, std::string* error) {
  const std::string section = ScreenSection(screen);
  bool ok = true;
  ok &= WriteText(store, InSection(kEinstellung, section), s.Einstellung, error);
  ok &= WriteFlag(store, InSection(kWeiterschalten, section), s.Weiterschalten, error);
  ok &= WriteInt(store, InSection(kWeiterschaltzeit, section), s.Weiterschaltzeit, error);
  ok &= WriteInt(store, InSection(kWeiterschaltzeit2, section), s.Weiterschaltzeit2, error);
  ok &= WritePlacement(s, section, store, error);
  ok &= WriteFlag(store, InSection(kMeisterschaftAnzeigen, section), s.MeisterschaftAnzeigen, error);
  ok &= WriteFlag(store, InSection(kStartaufstellungAnzeigen, section), s.StartaufstellungAnzeigen, error);
  ok &= WriteFlag(store, InSection(kNurErgebnisAnzeigen, section), s.NurErgebnisAnzeigen, error);
  ok &= WriteFlag(store, InSection(kKeinErgebnisAnzeigen, section), s.KeinErgebnisAnzeigen, error);
  ok &= WriteFlag(store, InSection(kScrollen, section), s.Scrollen, error);
  ok &= WriteInt(store, InSection(kRechnernummer, section), s.Rechnernummer, error);
  return ok;
}

void ReadStartScreenSettings(ScreenSettings& s, int n, const ScreenSettingsContext& context) {
  ReadCommon(s, StartScreenSection(n), false, context);
}

bool WriteStartScreenSettings(const ScreenSettings& s, int n, SettingsStore& store, std::string* error) {
  const std::string section = StartScreenSection(n);
  bool ok = true;
  ok &= WriteFlag(store, InSection(kMausAnzeigen, section), s.MausAnzeigen, error);
  ok &= WriteText(store, InSection(kFusszeile, section), s.Fusszeile, error);
  ok &= WriteText(store, InSection(kSchriftart, section), s.Schriftart, error);
  ok &= WriteFlag(store, InSection(kSchriftFett, section), s.SchriftFett, error);
  ok &= WriteInt(store, InSection(kSchriftfarbe, section), s.Schriftfarbe, error);
  ok &= WriteInt(store, InSection(kHintergrundfarbe, section), s.Hintergrundfarbe, error);
  ok &= WriteText(store, InSection(kStartLogo, section), s.StartLogo, error);
  ok &= WritePlacement(s, section, store, error);
  ok &= WriteFlag(store, InSection(kUhrzeitZeigen, section), s.UhrzeitZeigen, error);
  ok &= WriteFlag(store, InSection(kUhrzeitTransparent, section), s.UhrzeitTransparent, error);
  return ok;
}

}  // namespace lumatafel

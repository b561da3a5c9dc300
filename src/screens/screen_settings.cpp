#include "screens/screen_settings.h"

#include <cmath>
#include <optional>
#include <span>
#include <type_traits>
#include <variant>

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

// A stored key of ScreenSettings and the field that holds it.
struct ScreenField {
  SettingEntry entry;
  std::variant<bool ScreenSettings::*, int16_t ScreenSettings::*, int32_t ScreenSettings::*,
               std::string ScreenSettings::*>
      field;
};

// What each kind of screen stores, in the order the keys come into a new section (files written by
// earlier versions look the same): its own keys before and after the placement both store.
const ScreenField kPlacementFields[] = {
    {kPositionOben, &ScreenSettings::PositionOben},
    {kPositionLinks, &ScreenSettings::PositionLinks},
    {kBreite, &ScreenSettings::Breite},
    {kHoehe, &ScreenSettings::Hoehe},
    {kRelativ, &ScreenSettings::Relativ},
    {kSeitenverhaeltnisBeibehalten, &ScreenSettings::SeitenverhaeltnisBeibehalten},
};
const ScreenField kOutputScreenFields[] = {
    {kEinstellung, &ScreenSettings::Einstellung},
    {kWeiterschalten, &ScreenSettings::Weiterschalten},
    {kWeiterschaltzeit, &ScreenSettings::Weiterschaltzeit},
    {kWeiterschaltzeit2, &ScreenSettings::Weiterschaltzeit2},
};
const ScreenField kOutputScreenFieldsAfterPlacement[] = {
    {kMeisterschaftAnzeigen, &ScreenSettings::MeisterschaftAnzeigen},
    {kStartaufstellungAnzeigen, &ScreenSettings::StartaufstellungAnzeigen},
    {kNurErgebnisAnzeigen, &ScreenSettings::NurErgebnisAnzeigen},
    {kKeinErgebnisAnzeigen, &ScreenSettings::KeinErgebnisAnzeigen},
    {kScrollen, &ScreenSettings::Scrollen},
    {kRechnernummer, &ScreenSettings::Rechnernummer},
};
const ScreenField kStartScreenFields[] = {
    {kMausAnzeigen, &ScreenSettings::MausAnzeigen}, {kFusszeile, &ScreenSettings::Fusszeile},
    {kSchriftart, &ScreenSettings::Schriftart},     {kSchriftFett, &ScreenSettings::SchriftFett},
    {kSchriftfarbe, &ScreenSettings::Schriftfarbe}, {kHintergrundfarbe, &ScreenSettings::Hintergrundfarbe},
    {kStartLogo, &ScreenSettings::StartLogo},
};
const ScreenField kStartScreenFieldsAfterPlacement[] = {
    {kUhrzeitZeigen, &ScreenSettings::UhrzeitZeigen},
    {kUhrzeitTransparent, &ScreenSettings::UhrzeitTransparent},
};

// Every field is written, whatever fails before it; false when any could not be stored.
bool WriteFields(const ScreenSettings& s, std::span<const ScreenField> fields, std::string_view section,
                 SettingsStore& store, std::string* error) {
  bool ok = true;
  for (const ScreenField& f : fields) {
    std::visit(
        [&](auto member) {
          const auto& value = s.*member;
          using Value = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<Value, bool>) {
            ok &= WriteFlag(store, InSection(*f.entry.Flag(), section), value, error);
          } else if constexpr (std::is_same_v<Value, std::string>) {
            ok &= WriteText(store, InSection(*f.entry.Text(), section), value, error);
          } else {
            ok &= WriteInt(store, InSection(*f.entry.Int(), section), value, error);
          }
        },
        f.field);
  }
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
  bool ok = WriteFields(s, kOutputScreenFields, section, store, error);
  ok &= WriteFields(s, kPlacementFields, section, store, error);
  return WriteFields(s, kOutputScreenFieldsAfterPlacement, section, store, error) && ok;
}

void ReadStartScreenSettings(ScreenSettings& s, int n, const ScreenSettingsContext& context) {
  ReadCommon(s, StartScreenSection(n), false, context);
}

bool WriteStartScreenSettings(const ScreenSettings& s, int n, SettingsStore& store, std::string* error) {
  const std::string section = StartScreenSection(n);
  bool ok = WriteFields(s, kStartScreenFields, section, store, error);
  ok &= WriteFields(s, kPlacementFields, section, store, error);
  return WriteFields(s, kStartScreenFieldsAfterPlacement, section, store, error) && ok;
}

}  // namespace lumatafel

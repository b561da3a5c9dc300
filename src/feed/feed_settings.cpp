/*
 * Names each output screen's settings section and reads that screen's stored computer number from
 * it.
 */
#include "feed/feed_settings.h"

namespace lumatafel {

std::string ScreenSection(int screen) {
  // Screens count from 0 but sections from 1, so screen 0 reads "Bildschirm 1".
  return "Bildschirm " + std::to_string(screen + 1);
}

int ComputerNumber(SettingsStore& store, int screen) {
  return settings::ReadInt(store, settings::InSection(settings::kRechnernummer, ScreenSection(screen)));
}

}  // namespace lumatafel

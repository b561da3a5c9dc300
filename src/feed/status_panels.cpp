#include "feed/status_panels.h"

namespace lumatafel {

std::string_view InitialPanelText(StatusPanel panel) {
  switch (panel) {
    case StatusPanel::Status:
      return "Status:";
    case StatusPanel::Settings:
      return "Einstellungen:";
    case StatusPanel::IP:
      return "";
    case StatusPanel::ConnectTime:
      return "";
  }
  return "";
}

std::string_view PanelTooltip(StatusPanel panel) {
  switch (panel) {
    case StatusPanel::Status:
      return "Zustand der Schnittstelle";
    case StatusPanel::Settings:
      return "Einstellungen des Kommunikationsanschlusses";
    case StatusPanel::IP:
      return "Zustand der Netzwerkverbindung";
    case StatusPanel::ConnectTime:
      return "Laufdauer des aktuellen Rennens";
  }
  return "";
}

void SetStatus(StatusPanels& panels, StatusPanel panel, std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    panels.SetPanelText(panel, "");
  } else {
    const auto last = text.find_last_not_of(' ');
    panels.SetPanelText(panel, "  " + std::string(text.substr(first, last - first + 1)));
  }
  panels.SetPanelVisible(panel, true);
}

}  // namespace lumatafel

/*
 * Supplies each status panel's fixed first text and its tooltip, and writes a new panel text
 * through the StatusPanels interface.
 */
#include "feed/status_panels.h"

#include "platform/text_values.h"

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
  // Reached only by a value outside the four enumerators, such as an integer cast to StatusPanel.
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
  const std::string_view trimmed = Trim(text);
  // A text of " ok " trims to "ok" and is shown as "  ok". An all-blank text trims to empty and
  // clears the panel.
  panels.SetPanelText(panel, trimmed.empty() ? std::string() : "  " + std::string(trimmed));
  // The panel is made visible even when its text was just cleared.
  panels.SetPanelVisible(panel, true);
}

}  // namespace lumatafel

#pragma once
// The status panels of the main window, as the feed writes them.

#include <string>
#include <string_view>

namespace lumatafel {

enum class StatusPanel { Status, Settings, IP, ConnectTime };

/// Implemented by the main window (and by a recording fake in tests).
class StatusPanels {
 public:
  virtual ~StatusPanels() = default;
  virtual void SetPanelText(StatusPanel panel, const std::string& text) = 0;
  virtual void SetPanelVisible(StatusPanel panel, bool visible) = 0;
};

/// The panels' initial texts and tooltips.
std::string_view InitialPanelText(StatusPanel panel);
std::string_view PanelTooltip(StatusPanel panel);

/// Shows the panel with two blanks and the trimmed text, or clears it when `text` is empty.
void SetStatus(StatusPanels& panels, StatusPanel panel, std::string_view text);

}  // namespace lumatafel

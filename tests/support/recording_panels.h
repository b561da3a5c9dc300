/*
 * Status panels that remember what the code under test last set. Each setter stores into arrays
 * indexed by the panel's enum value cast to size_t, and the getters read the same slots back.
 */
#pragma once
// Status panels that remember their texts and visibility.

#include <array>
#include <string>

#include "feed/status_panels.h"

namespace lumatafel::testing {

class RecordingPanels : public StatusPanels {
 public:
  void SetPanelText(StatusPanel panel, const std::string& text) override { texts[size_t(panel)] = text; }
  void SetPanelVisible(StatusPanel panel, bool visible) override { visible_[size_t(panel)] = visible; }
  const std::string& text(StatusPanel panel) const { return texts[size_t(panel)]; }
  bool visible(StatusPanel panel) const { return visible_[size_t(panel)]; }

  // Only four slots: the panel values used must cast to 0 through 3.
  std::array<std::string, 4> texts{"Status:", "Einstellungen:", "", ""};
  std::array<bool, 4> visible_{true, true, true, true};
};

}  // namespace lumatafel::testing

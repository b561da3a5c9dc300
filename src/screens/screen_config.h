#pragma once
// The stored configuration of the output screens as the program holds it: each screen's settings
// and the layout it currently shows. A race data window reads its layout through this when it
// changes its screen kind.

#include <array>
#include <string>

#include "screens/race_data_screen.h"
#include "screens/screen_layout.h"
#include "screens/screen_settings.h"

namespace lumatafel {

class ScreenConfig : public ScreenConfigSource {
 public:
  /// Both contexts must outlive this object.
  ScreenConfig(LayoutContext& layouts, const ScreenSettingsContext& settings)
      : m_layoutContext(layouts), m_settingsContext(settings) {}

  /// Reads output screen `screen`'s settings and its layout of `kind` (the start: kind 1). False with
  /// `error` when the layout file exists but cannot be read (the screen then shows the built-in layout).
  bool Load(int screen, ScreenKind kind, std::string* error = nullptr);

  const ScreenSettings& Settings(int screen) const override { return m_settings.at(size_t(screen)); }
  ScreenSettings& MutableSettings(int screen) { return m_settings.at(size_t(screen)); }
  const ScreenLayout& Layout(int screen) const override { return m_layouts.at(size_t(screen)); }
  void ReadLayout(int screen, ScreenKind kind) override;
  /// ReadLayout for the operator's own choice of file: false with `error` when the file exists but
  /// cannot be read (the screen then shows what could be made of it).
  bool ReadLayout(int screen, ScreenKind kind, std::string* error);

 private:
  LayoutContext& m_layoutContext;
  const ScreenSettingsContext& m_settingsContext;
  std::array<ScreenSettings, kMaxOutputScreens> m_settings;
  std::array<ScreenLayout, kMaxOutputScreens> m_layouts;
};

}  // namespace lumatafel

#include "screens/screen_config.h"

namespace lumatafel {

bool ScreenConfig::Load(int screen, ScreenKind kind, std::string* error) {
  ReadScreenSettings(m_settings.at(size_t(screen)), screen, m_settingsContext);
  return lumatafel::ReadLayout(m_layouts.at(size_t(screen)), kind, screen, m_settings.at(size_t(screen)),
                               m_layoutContext, error);
}

bool ScreenConfig::ReadLayout(int screen, ScreenKind kind, std::string* error) {
  return lumatafel::ReadLayout(m_layouts.at(size_t(screen)), kind, screen, m_settings.at(size_t(screen)),
                               m_layoutContext, error);
}

void ScreenConfig::ReadLayout(int screen, ScreenKind kind) {
  // Mid-race a layout file that cannot be read is not worth a box in front of the operator: the
  // screen goes on with what ReadLayout could make of it, and the file itself is left alone.
  lumatafel::ReadLayout(m_layouts.at(size_t(screen)), kind, screen, m_settings.at(size_t(screen)), m_layoutContext);
}

}  // namespace lumatafel

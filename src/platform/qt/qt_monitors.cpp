#include "platform/qt/qt_monitors.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

namespace lumatafel {

std::vector<MonitorRect> QtMonitors::Rects() const {
  std::vector<MonitorRect> rects;
  QScreen* primary = QGuiApplication::primaryScreen();
  const auto add = [&rects](const QScreen* screen) {
    // In the coordinates Qt places top-level windows in, so a stored place lands on this monitor.
    const QRect g = screen->geometry();
    rects.push_back({g.left(), g.top(), g.width(), g.height()});
  };
  if (primary) add(primary);
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen != primary) add(screen);
  }
  return rects;
}

}  // namespace lumatafel

#include "platform/qt/qt_monitors.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

namespace lumatafel {

namespace {

// In the coordinates Qt places top-level windows in, so a stored place lands on this monitor.
MonitorRect FromQt(const QRect& r) {
  return {r.left(), r.top(), r.width(), r.height()};
}

}  // namespace

const QtMonitorPlatform QtMonitors::m_qt;

int QtMonitorPlatform::MonitorCount() const {
  return int(QGuiApplication::screens().size());
}

// The union of all screens: Qt's virtual geometry covers only the siblings of one screen, and not
// every platform makes all screens siblings.
MonitorRect QtMonitorPlatform::VirtualDesktop() const {
  QRect all;
  for (const QScreen* screen : QGuiApplication::screens()) all = all.united(screen->geometry());
  return FromQt(all);
}

MonitorRect QtMonitorPlatform::PrimaryScreen() const {
  const QScreen* primary = QGuiApplication::primaryScreen();
  return primary ? FromQt(primary->geometry()) : MonitorRect{};
}

uint64_t QtMonitorPlatform::MonitorAt(int x, int y) const {
  return uint64_t(reinterpret_cast<uintptr_t>(QGuiApplication::screenAt(QPoint(x, y))));
}

bool QtMonitorPlatform::MonitorInfo(uint64_t handle, MonitorRect& rect, MonitorRect& workArea) const {
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (uint64_t(reinterpret_cast<uintptr_t>(screen)) != handle) continue;
    rect = FromQt(screen->geometry());
    workArea = FromQt(screen->availableGeometry());
    return true;
  }
  return false;
}

}  // namespace lumatafel

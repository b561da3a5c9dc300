#include "platform/monitors.h"

#include <algorithm>

namespace lumatafel {

MonitorRect clsMonitors::Desktop() const {
  if (m_platform.MonitorCount() == 0) {
    const MonitorRect primary = m_platform.PrimaryScreen();
    return {0, 0, primary.width, primary.height};
  }
  return m_platform.VirtualDesktop();
}

void clsMonitors::AddPrimaryOnly() {
  const MonitorRect primary = m_platform.PrimaryScreen();
  clsMonitor m;
  m.Right = m.WorkRight = primary.width;
  m.Bottom = m.WorkBottom = primary.height;
  m_items.emplace_back("0", m);
}

const clsMonitor* clsMonitors::Find(std::string_view key) const {
  for (const auto& [k, monitor] : m_items) {
    if (k == key) return &monitor;
  }
  return nullptr;
}

void clsMonitors::Refresh() {
  m_items.clear();
  if (m_platform.MonitorCount() == 0) {
    AddPrimaryOnly();
    return;
  }
  Scan();
  // Monitors the grid misses altogether would leave nothing to place a screen on.
  if (m_items.empty()) AddPrimaryOnly();
}

void clsMonitors::Scan() {
  const MonitorRect desktop = m_platform.VirtualDesktop();
  // The grid runs up to the width and height of the desktop counted from 0, which covers a desktop
  // reaching left of or above the primary monitor; a desktop that starts right of or below 0 (possible
  // here, unlike where the list comes from) is covered up to its far edge.
  const int lastX = std::max(desktop.width, desktop.right());
  const int lastY = std::max(desktop.height, desktop.bottom());
  for (int y = desktop.top; y <= lastY; y += kScanStepY) {
    for (int x = desktop.left; x <= lastX; x += kScanStepX) {
      // The middle of the cell; a cell in a gap between monitors of different sizes finds none.
      const uint64_t handle = m_platform.MonitorAt(x + kScanStepX / 2, y + kScanStepY / 2);
      if (handle == 0) continue;
      std::string key = std::to_string(handle);
      if (Find(key)) continue;
      MonitorRect rect;
      MonitorRect work;
      // A monitor the system no longer describes (unplugged meanwhile) ends the search with what was found.
      if (!m_platform.MonitorInfo(handle, rect, work)) return;
      m_items.emplace_back(std::move(key), clsMonitor{handle, rect.left, rect.top, rect.right(), rect.bottom(),
                                                      work.left, work.top, work.right(), work.bottom()});
    }
  }
}

std::vector<MonitorRect> clsMonitors::Rects() const {
  std::vector<MonitorRect> rects;
  rects.reserve(m_items.size());
  for (const auto& [key, monitor] : m_items) rects.push_back(monitor.Rect());
  return rects;
}

}  // namespace lumatafel

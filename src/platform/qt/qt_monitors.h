#pragma once
// The monitors as Qt sees them.

#include "platform/monitors.h"

namespace lumatafel {

/// The screens of the running QGuiApplication as monitors; a handle is the QScreen's address, which
/// is only compared with the screens Qt still lists, never followed.
class QtMonitorPlatform : public MonitorPlatform {
 public:
  int MonitorCount() const override;
  MonitorRect VirtualDesktop() const override;
  MonitorRect PrimaryScreen() const override;
  uint64_t MonitorAt(int x, int y) const override;
  bool MonitorInfo(uint64_t handle, MonitorRect& rect, MonitorRect& workArea) const override;
};

/// The monitor list of the running QGuiApplication, found when it is made.
class QtMonitors : public clsMonitors {
 public:
  QtMonitors() : clsMonitors(m_qt) { Refresh(); }

 private:
  static const QtMonitorPlatform m_qt;
};

}  // namespace lumatafel

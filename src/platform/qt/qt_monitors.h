#pragma once
// The monitors as Qt sees them.

#include "platform/monitors.h"

namespace lumatafel {

/// Screens of the running QGuiApplication, the primary screen first, then the others in Qt's order.
class QtMonitors : public Monitors {
 public:
  std::vector<MonitorRect> Rects() const override;
};

}  // namespace lumatafel

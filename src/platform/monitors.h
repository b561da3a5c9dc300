#pragma once
// The monitors of the virtual desktop, as far as window placement needs them.

#include <utility>
#include <vector>

namespace lumatafel {

/// A monitor rectangle in virtual-desktop pixels.
struct MonitorRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const MonitorRect&) const = default;
};

class Monitors {
 public:
  virtual ~Monitors() = default;
  /// The monitor rectangles, the primary monitor first. Never empty while a display is attached.
  virtual std::vector<MonitorRect> Rects() const = 0;
};

/// A monitor list given once (headless runs, tests).
class FixedMonitors : public Monitors {
 public:
  explicit FixedMonitors(std::vector<MonitorRect> rects) : m_rects(std::move(rects)) {}
  std::vector<MonitorRect> Rects() const override { return m_rects; }

 private:
  std::vector<MonitorRect> m_rects;
};

}  // namespace lumatafel

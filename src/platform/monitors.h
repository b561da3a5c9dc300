#pragma once
// The monitors of the virtual desktop: the list the program numbers them by (monitor 1, 2, ...), found
// by asking the window system which monitor lies under each cell of a grid over the desktop.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumatafel {

/// A monitor rectangle in virtual-desktop pixels.
struct MonitorRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int right() const { return left + width; }
  int bottom() const { return top + height; }
  bool operator==(const MonitorRect&) const = default;
};

class Monitors {
 public:
  virtual ~Monitors() = default;
  /// The monitor rectangles by monitor number: monitor 1 first. Never empty while a display is attached.
  virtual std::vector<MonitorRect> Rects() const = 0;
};

/// A monitor list given once (headless runs, tests), numbered in the order given.
class FixedMonitors : public Monitors {
 public:
  explicit FixedMonitors(std::vector<MonitorRect> rects) : m_rects(std::move(rects)) {}
  std::vector<MonitorRect> Rects() const override { return m_rects; }

 private:
  std::vector<MonitorRect> m_rects;
};

/// What the window system tells about its monitors. A handle is the system's own name of a monitor,
/// never 0.
class MonitorPlatform {
 public:
  virtual ~MonitorPlatform() = default;
  /// How many monitors there are; 0 when the system cannot tell.
  virtual int MonitorCount() const = 0;
  /// The virtual desktop spanning every monitor.
  virtual MonitorRect VirtualDesktop() const = 0;
  /// The primary screen (its size is what counts).
  virtual MonitorRect PrimaryScreen() const = 0;
  /// The monitor that holds the pixel (x, y); 0 when none does.
  virtual uint64_t MonitorAt(int x, int y) const = 0;
  /// Rectangle and work area (without task bars) of a monitor; false when the system does not know it.
  virtual bool MonitorInfo(uint64_t handle, MonitorRect& rect, MonitorRect& workArea) const = 0;
};

/// One monitor, in virtual-desktop pixels.
struct clsMonitor {
  uint64_t Handle = 0;
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Workleft = 0;
  int WorkTop = 0;
  int WorkRight = 0;
  int WorkBottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  MonitorRect Rect() const { return {Left, Top, Width(), Height()}; }
};

/// The monitor list, keyed by the decimal text of the handle, in the order the monitors were found.
class clsMonitors : public Monitors {
 public:
  /// The grid the desktop is searched in: a monitor smaller than a cell may be missed.
  static constexpr int kScanStepX = 640;
  static constexpr int kScanStepY = 480;

  /// `platform` outlives the list. The list is empty until Refresh.
  explicit clsMonitors(const MonitorPlatform& platform) : m_platform(platform) {}

  /// Finds the monitors anew. Without any monitor the system tells of, the list holds one monitor
  /// (key "0", handle 0) the size of the primary screen at 0, 0.
  void Refresh();
  /// The `Monitors` collection: (key, monitor) in discovery order.
  const std::vector<std::pair<std::string, clsMonitor>>& Items() const { return m_items; }
  int Count() const { return int(m_items.size()); }
  /// The monitor stored under `key`; null when there is none.
  const clsMonitor* Find(std::string_view key) const;

  /// The virtual desktop; without a monitor count from the system, the primary screen at 0, 0.
  int DesktopLeft() const { return Desktop().left; }
  int DesktopTop() const { return Desktop().top; }
  int DesktopWidth() const { return Desktop().width; }
  int DesktopHeight() const { return Desktop().height; }

  std::vector<MonitorRect> Rects() const override;

 private:
  MonitorRect Desktop() const;
  void AddPrimaryOnly();
  void Scan();

  const MonitorPlatform& m_platform;
  std::vector<std::pair<std::string, clsMonitor>> m_items;
};

}  // namespace lumatafel

#pragma once
// The retained scene of an output window: rectangles of text ("cells"), picture cells, and frames
// that carry a group of cells (a table row that slides as one). The screens decide every text,
// colour and rectangle here; a window of the platform paints the scene and repaints only what a
// change touched. Positions are in twips (1/1440 inch) like the layouts that produce them.
//
// Any number of watchers follow a scene (the window that paints it, a second window, a dump, a
// browser view): each subscribes and is told, once per burst of edits, which cells changed.
//
// Texts are Windows-1252 like every text of the program.

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumatafel {

/// A colour as the layouts store it: 0x00BBGGRR.
using Rgb = uint32_t;

/// The pure colours the screens use for warnings and flags.
namespace colours {
inline constexpr Rgb kBlack = 0x000000;
inline constexpr Rgb kRed = 0x0000FF;
inline constexpr Rgb kGreen = 0x00FF00;
inline constexpr Rgb kYellow = 0x00FFFF;
}  // namespace colours

/// Twips per screen pixel (a 96 dpi display, as the layouts were designed on).
inline constexpr int32_t kTwipsPerPixel = 15;

struct TwipsRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t Right() const { return left + width; }
  int32_t Bottom() const { return top + height; }
  bool Empty() const { return width <= 0 || height <= 0; }
  bool operator==(const TwipsRect&) const = default;
};

/// The smallest rectangle holding both (an empty one counts as nothing).
TwipsRect Bounding(const TwipsRect& a, const TwipsRect& b);

struct PixelRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect&) const = default;
};

/// Twips -> the nearest whole screen pixel. (Inline: the painter converts every cell it passes.)
inline int TwipsToPixel(int64_t twips) {
  return int(std::floor(double(twips) / kTwipsPerPixel + 0.5));
}

/// A rectangle in twips -> screen pixels. Each edge is rounded on its own, so cells that meet in
/// twips meet in pixels: no gap, no overlap.
inline PixelRect ToPixelRect(const TwipsRect& rect) {
  const int left = TwipsToPixel(rect.left);
  const int top = TwipsToPixel(rect.top);
  const int right = TwipsToPixel(int64_t(rect.left) + rect.width);
  const int bottom = TwipsToPixel(int64_t(rect.top) + rect.height);
  return PixelRect{left, top, right - left, bottom - top};
}

/// The whole pixels a font of `points` takes at 96 dpi (at least 1).
int FontPixelSize(double points);

/// Horizontal placement of a text in its cell; the numbers are those the layouts store.
enum class CellAlign : uint8_t { Left = 0, Right = 1, Center = 2 };

struct CellFont {
  std::string name;    ///< family as the layout names it ("Arial", "Wingdings 3" ...)
  double points = 10;  ///< size in points
  bool bold = false;
  bool operator==(const CellFont&) const = default;
};

enum class CellKind : uint8_t {
  Text,     ///< a text on a background (or transparent)
  Picture,  ///< a background with an optional image and an optional text drawn at a given left edge
  Frame,    ///< a background that carries other cells; its children move with it
};

using CellId = int32_t;
inline constexpr CellId kNoCell = -1;

/// What a cell is for on its screen, for those who read a scene as data (a dump, a browser view).
/// Painting ignores it.
enum class CellRole : uint8_t {
  None,
  Column,        ///< the cell of a column kind in a row (`row`, `index` the column kind)
  RowFrame,      ///< the frame that carries a row (`row`)
  Line,          ///< a full-width line of a row: run name, title, advertising and footer lines (`row`)
  Footer,        ///< the footer strip of the bottom row
  Clock,         ///< the clock
  MessageStrip,  ///< the frame of the message ticker
  Ticker,        ///< one of the ticker's two panels (`index` 0 or 1)
  Filler,        ///< a filler strip between columns (`index` counts the strips)
};

struct CellTag {
  CellRole role = CellRole::None;
  int16_t row = -1;
  int16_t index = -1;
  bool operator==(const CellTag&) const = default;
};

struct Cell {
  CellKind kind = CellKind::Text;
  CellId parent = kNoCell;  ///< the frame it sits in, or kNoCell for the window itself
  TwipsRect rect;           ///< relative to the parent
  bool visible = true;
  Rgb foreColor = 0;
  std::optional<Rgb> backColor;  ///< nullopt: transparent
  CellFont font;                 ///< the font the text is drawn in
  CellFont askedFont;            ///< the font the screen asked for; `font` is smaller where the text did not fit
  CellAlign align = CellAlign::Left;
  std::string text;  ///< Text cells: the text, drawn on one line and clipped to the cell
  // Picture cells.
  std::string imagePath;        ///< file (UTF-8 path); empty: no image
  TwipsRect imageRect;          ///< where the image is drawn, relative to the cell
  std::string pictureText;      ///< text drawn into the picture (in `font`, `foreColor`)
  int32_t pictureTextLeft = 0;  ///< left edge of that text, relative to the cell
  CellTag tag;
};

/// What changed in a scene during one burst of edits.
struct CellChanges {
  /// Everything is to be read and drawn again (the window background changed).
  bool everything = false;
  /// The cells that changed, each once, in the order they first changed. A cell removed in the
  /// burst is listed and no longer exists (its id may even belong to a new cell by now). A frame
  /// stands for the cells it carries when it moves, shows or hides.
  std::vector<CellId> cells;
  /// Window areas that shown cells left: where they were before they moved, hid or went away.
  std::vector<TwipsRect> vacated;
  bool Empty() const { return !everything && cells.empty() && vacated.empty(); }
};

class CellScene;

/// A watcher's place in a scene's list; it leaves the list when destroyed (the scene may go first).
class CellSubscription {
 public:
  CellSubscription() = default;
  CellSubscription(CellSubscription&& other) noexcept = default;
  CellSubscription& operator=(CellSubscription&& other) noexcept;
  ~CellSubscription();
  /// Leaves the list now: nothing more is delivered, not even a change set being delivered.
  void Reset();

 private:
  friend class CellScene;
  struct Listeners;
  CellSubscription(std::weak_ptr<Listeners> listeners, uint64_t id) : m_listeners(std::move(listeners)), m_id(id) {}
  std::weak_ptr<Listeners> m_listeners;
  uint64_t m_id = 0;
};

/// The cells of one window. Every setter does nothing when the value is unchanged; a real change is
/// collected for the watchers (the window that paints the scene repaints where it touched).
class CellScene {
 public:
  CellScene();
  ~CellScene();
  CellScene(const CellScene&) = delete;
  CellScene& operator=(const CellScene&) = delete;

  /// A new cell, visible, empty, in front of its siblings.
  CellId Add(CellKind kind, CellId parent = kNoCell, CellTag tag = {});
  /// Removes a cell (and the cells of a frame).
  void Remove(CellId id);
  bool Exists(CellId id) const;
  const Cell& At(CellId id) const;
  size_t CellCount() const;

  void SetRect(CellId id, const TwipsRect& rect);
  void SetVisible(CellId id, bool visible);
  void SetText(CellId id, std::string_view text);
  /// The font the text is drawn in, as asked for.
  void SetFont(CellId id, const CellFont& font);
  /// A text drawn in `drawn` where the screen asked for `asked` (smaller: the text did not fit).
  void SetFittedFont(CellId id, const CellFont& asked, const CellFont& drawn);
  void SetForeColor(CellId id, Rgb color);
  void SetBackColor(CellId id, std::optional<Rgb> color);
  void SetAlign(CellId id, CellAlign align);
  void BringToFront(CellId id);
  void SendToBack(CellId id);
  /// Moves a cell into another frame (or onto the window), keeping its rectangle relative to the new parent.
  void SetParent(CellId id, CellId parent);
  /// What the cell is for; it changes nothing that is drawn, so watchers are not told.
  void SetTag(CellId id, CellTag tag);

  /// Picture cells: the image drawn at `rect` (relative to the cell); an empty path removes it.
  void SetImage(CellId id, std::string_view path, const TwipsRect& rect);
  /// Picture cells: the text drawn with its left edge at `left`.
  void SetPictureText(CellId id, std::string_view text, int32_t left);
  /// Picture cells: neither image nor text.
  void ClearPicture(CellId id);

  /// The window's own background, behind every cell.
  void SetBackground(Rgb color);
  Rgb Background() const { return m_background; }

  /// The cells directly on `parent`, back to front.
  const std::vector<CellId>& Children(CellId parent = kNoCell) const;
  /// A cell's rectangle in window coordinates (its frames' offsets added).
  TwipsRect WindowRect(CellId id) const;
  /// A cell and all its frames are visible.
  bool IsShown(CellId id) const;

  // --- Watchers ---------------------------------------------------------------------------------
  using ChangeListener = std::function<void(const CellChanges&)>;
  /// `listener` is told of every later burst of changes until the subscription ends. The changes are
  /// collected while there are listeners and delivered by Flush.
  [[nodiscard]] CellSubscription Subscribe(ChangeListener listener);
  /// Called when the first change of a burst is collected: the owner of the scene arranges a Flush
  /// (the window posts one to its event loop, so a burst of edits is one repaint). Without it,
  /// changes wait for the next Flush.
  void SetFlushRequest(std::function<void()> request) { m_flushRequest = std::move(request); }
  /// Delivers the changes collected since the last flush to every listener, as one change set.
  void Flush();
  /// Changes collected and not yet delivered.
  bool FlushPending() const { return !m_pending.Empty(); }
  /// The window areas a change set touches: where changed cells are now (when shown) and where they were.
  template <typename F>
  void ForEachChangedArea(const CellChanges& changes, F&& area) const {
    if (changes.everything) {
      area(TwipsRect{0, 0, INT32_MAX / 2, INT32_MAX / 2});
      return;
    }
    for (const TwipsRect& rect : changes.vacated) area(rect);
    for (CellId id : changes.cells) {
      if (!Exists(id) || !IsShown(id)) continue;
      const TwipsRect rect = WindowRect(id);
      if (!rect.Empty()) area(rect);
    }
  }
  /// The same areas as a list.
  std::vector<TwipsRect> ChangedAreas(const CellChanges& changes) const;

 private:
  struct Slot {
    Cell cell;
    bool used = false;
    std::vector<CellId> children;  // frames only
  };
  Slot& Used(CellId id);
  const Slot& Used(CellId id) const;
  std::vector<CellId>& SiblingsOf(CellId parent);
  bool Watched() const;
  /// Collects a change of the cell. With `vacates` it comes before a change that may move, hide or
  /// remove the cell: where the cell is shown now is to be painted again.
  void Touch(CellId id, bool vacates = false);
  void Collected();

  std::vector<Slot> m_slots;
  std::vector<CellId> m_free;
  std::vector<CellId> m_top;  // cells on the window, back to front
  Rgb m_background = 0;

  std::shared_ptr<CellSubscription::Listeners> m_listeners;
  std::function<void()> m_flushRequest;
  CellChanges m_pending;
  CellChanges m_delivering;    // the change set being told; its storage is kept for the next
  std::vector<bool> m_listed;  // by id: in m_pending.cells
};

}  // namespace lumatafel

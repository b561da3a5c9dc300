#pragma once
// The retained scene of an output window: rectangles of text ("cells"), picture cells, and frames
// that carry a group of cells (a table row that slides as one). The screens decide every text,
// colour and rectangle here; a window of the platform paints the scene and repaints only what a
// change touched. Positions are in twips (1/1440 inch) like the layouts that produce them.
//
// Texts are Windows-1252 like every text of the program.

#include <cstdint>
#include <functional>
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

struct Cell {
  CellKind kind = CellKind::Text;
  CellId parent = kNoCell;  ///< the frame it sits in, or kNoCell for the window itself
  TwipsRect rect;           ///< relative to the parent
  bool visible = true;
  Rgb foreColor = 0;
  std::optional<Rgb> backColor;  ///< nullopt: transparent
  CellFont font;
  CellAlign align = CellAlign::Left;
  std::string text;  ///< Text cells: the text, drawn on one line and clipped to the cell
  // Picture cells.
  std::string imagePath;        ///< file (UTF-8 path); empty: no image
  TwipsRect imageRect;          ///< where the image is drawn, relative to the cell
  std::string pictureText;      ///< text drawn into the picture (in `font`, `foreColor`)
  int32_t pictureTextLeft = 0;  ///< left edge of that text, relative to the cell
};

/// The cells of one window. Every setter does nothing when the value is unchanged, and reports the
/// area a real change touched to the change listener (the painter schedules a repaint of it).
class CellScene {
 public:
  /// A new cell, visible, empty, in front of its siblings.
  CellId Add(CellKind kind, CellId parent = kNoCell);
  /// Removes a cell (and the cells of a frame).
  void Remove(CellId id);
  bool Exists(CellId id) const;
  const Cell& At(CellId id) const;
  size_t CellCount() const;

  void SetRect(CellId id, const TwipsRect& rect);
  void SetVisible(CellId id, bool visible);
  void SetText(CellId id, std::string_view text);
  void SetFont(CellId id, const CellFont& font);
  void SetForeColor(CellId id, Rgb color);
  void SetBackColor(CellId id, std::optional<Rgb> color);
  void SetAlign(CellId id, CellAlign align);
  void BringToFront(CellId id);
  void SendToBack(CellId id);
  /// Moves a cell into another frame (or onto the window), keeping its rectangle relative to the new parent.
  void SetParent(CellId id, CellId parent);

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

  /// Called with the window area (twips) that a change touched; the whole window for the background.
  void SetChangeListener(std::function<void(const TwipsRect&)> listener) { m_listener = std::move(listener); }

 private:
  struct Slot {
    Cell cell;
    bool used = false;
    std::vector<CellId> children;  // frames only
  };
  Slot& Used(CellId id);
  const Slot& Used(CellId id) const;
  std::vector<CellId>& SiblingsOf(CellId parent);
  void Touch(CellId id);
  void TouchRect(const TwipsRect& windowRect);

  std::vector<Slot> m_slots;
  std::vector<CellId> m_free;
  std::vector<CellId> m_top;  // cells on the window, back to front
  Rgb m_background = 0;
  std::function<void(const TwipsRect&)> m_listener;
};

}  // namespace lumatafel

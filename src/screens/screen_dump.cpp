/*
 * Turns one output screen into JSON by walking its cell scene in the order the window paints it.
 * WriteScreenCells writes a "screen" object from the window geometry, the layout's paging values
 * and the scene background, then hands the scene's root to WriteCells. WriteCells writes each
 * visible cell and recurses into frames. Along the way it carries the horizontal pixel span that
 * the enclosing frames and the window leave visible. WriteCell measures each text with the
 * window's fonts against that span to decide "cut". The name helpers map enum values to the fixed
 * strings the JSON uses.
 */
#include "screens/screen_dump.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/codepage.h"
#include "platform/json_writer.h"
#include "platform/symbol_fonts.h"
#include "screens/column_catalogue.h"
#include "screens/race_data_screen.h"

namespace lumatafel {
namespace {

// The low byte is written first, so 0x123456 becomes "#563412". Eight bytes hold "#", six digits
// and the terminator.
std::string ColourText(Rgb colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", unsigned(colour & 0xFF), unsigned((colour >> 8) & 0xFF),
                unsigned((colour >> 16) & 0xFF));
  return text;
}

const char* KindName(CellKind kind) {
  switch (kind) {
    case CellKind::Text:
      return "text";
    case CellKind::Picture:
      return "picture";
    case CellKind::Frame:
      return "frame";
  }
  // Reached only for a value outside the listed cases; the JSON then gets an empty name.
  return "";
}

const char* RoleName(CellRole role) {
  switch (role) {
    case CellRole::None:
      return "none";
    case CellRole::Column:
      return "column";
    case CellRole::RowFrame:
      return "row";
    case CellRole::Line:
      return "line";
    case CellRole::Footer:
      return "footer";
    case CellRole::Clock:
      return "clock";
    case CellRole::MessageStrip:
      return "messageStrip";
    case CellRole::Ticker:
      return "ticker";
    case CellRole::Filler:
      return "filler";
  }
  return "";
}

const char* AlignName(CellAlign align) {
  switch (align) {
    case CellAlign::Left:
      return "left";
    case CellAlign::Right:
      return "right";
    case CellAlign::Center:
      return "center";
  }
  return "";
}

// [left, top, width, height] of a TwipsRect or a PixelRect.
template <typename Rect>
void WriteRect(JsonWriter& w, const char* key, const Rect& rect) {
  // Widened to long long so that twips and pixel rects share one array type and one writer call.
  const std::array<long long, 4> values{rect.left, rect.top, rect.width, rect.height};
  w.InlineArray(key, values, 0, values.size());
}

// What a cell is painted from: the scene, and the window that measures its fonts.
struct Painting {
  const CellScene& scene;
  const CellWindow& window;
};

// Where the painter puts a one-line text of `widthPx` pixels in a cell at `cellPx` (pixels).
int TextLeftPx(const PixelRect& cellPx, CellAlign align, int widthPx) {
  // Example: a cell at left 20 that is 100 pixels wide, with a text 40 wide. Right alignment gives
  // 80, centre gives 20 + 30 = 50, and left gives 20. A text wider than the cell starts before the
  // cell's left edge when aligned right or centre.
  if (align == CellAlign::Right) return cellPx.left + cellPx.width - widthPx;
  if (align == CellAlign::Center) return cellPx.left + (cellPx.width - widthPx) / 2;
  return cellPx.left;
}

void WriteFont(JsonWriter& w, const char* key, const CellFont& font, const CellWindow* window) {
  w.BeginObject(key);
  w.Value("name", font.name);
  w.Value("points", font.points);
  w.Value("bold", font.bold);
  // Only the drawn font gets a pixel size. It comes from the points the window actually realised,
  // which may differ from the points asked for.
  if (window) w.Value("pixelSize", FontPixelSize(window->RealisedPoints(font)));
  w.EndObject();
}

// The characters a symbol font's codes are drawn as, UTF-8.
std::string DrawnSymbols(const CellFont& font, const std::string& text) {
  std::string drawn;
  // Each byte of the text is one code of the symbol font, mapped to its character and appended as
  // UTF-8. The JSON therefore shows what the screen draws rather than the raw codes.
  for (char c : text) AppendUtf8(drawn, SymbolFontChar(font.name, uint8_t(c)));
  return drawn;
}

void WriteCell(JsonWriter& w, const Painting& p, CellId id, int visibleLeftPx, int visibleRightPx) {
  const Cell& cell = p.scene.At(id);
  const TwipsRect rect = p.scene.WindowRect(id);
  const PixelRect px = ToPixelRect(rect);
  w.BeginObject();
  w.Value("id", int(id));
  if (cell.parent == kNoCell)
    w.Null("parent");
  else
    w.Value("parent", int(cell.parent));
  w.Value("kind", KindName(cell.kind));
  w.Value("role", RoleName(cell.tag.role));
  if (cell.tag.row >= 0) w.Value("row", int(cell.tag.row));
  // A column cell is named by its catalogue column; a cell of any other role gives its index only
  // when that index is not negative.
  if (cell.tag.role == CellRole::Column)
    w.Value("column", std::string(ColumnName(cell.tag.index)));
  else if (cell.tag.index >= 0)
    w.Value("index", int(cell.tag.index));
  WriteRect(w, "twips", rect);
  WriteRect(w, "pixels", px);

  const bool picture = cell.kind == CellKind::Picture;
  // A picture cell carries its text in pictureText, with its own left offset, rather than in text.
  const std::string& text = picture ? cell.pictureText : cell.text;
  if (cell.kind != CellKind::Frame) {
    w.Value("text", text);
    if (IsSymbolFont(cell.font.name)) w.Utf8Value("drawnText", DrawnSymbols(cell.font, text));
    if (picture) w.Value("textLeft", int(cell.pictureTextLeft));
    WriteFont(w, "fontAsked", cell.askedFont, nullptr);
    WriteFont(w, "fontDrawn", cell.font, &p.window);
    w.Value("foreColor", ColourText(cell.foreColor));
  }
  if (cell.backColor)
    w.Value("backColor", ColourText(*cell.backColor));
  else
    w.Null("backColor");
  if (cell.kind != CellKind::Frame) {
    w.Value("align", AlignName(cell.align));
    // Cut: some of the text lies outside what the cell, its frames and the window show.
    bool cut = false;
    // An empty text is never cut. Only the horizontal extent is checked, its left and right edges
    // against the span that is shown.
    if (!text.empty()) {
      const int widthPx = TwipsToPixel(p.window.TextWidth(cell.font, text));
      const int left =
          picture ? TwipsToPixel(int64_t(rect.left) + cell.pictureTextLeft) : TextLeftPx(px, cell.align, widthPx);
      const int shownLeft = std::max(visibleLeftPx, px.left);
      // The shown span is the cell's own pixel span intersected with the span its frames and the
      // window leave visible. Example: visible 0..800 and a cell at 700..900 give a shown span of
      // 700..800, so a text ending at 820 is cut.
      const int shownRight = std::min(visibleRightPx, px.left + px.width);
      cut = left < shownLeft || left + widthPx > shownRight;
    }
    w.Value("cut", cut);
  }
  if (picture) {
    if (cell.imagePath.empty()) {
      w.Null("image");
    } else {
      w.Utf8Value("image", cell.imagePath);
      // The image rect is stored relative to the cell; adding the cell's window position gives
      // window twips.
      const TwipsRect image{rect.left + cell.imageRect.left, rect.top + cell.imageRect.top, cell.imageRect.width,
                            cell.imageRect.height};
      WriteRect(w, "imageTwips", image);
    }
  }
  w.EndObject();
}

// The shown cells on `parent`, back to front, each frame followed by what it carries: the order the
// window paints them in.
void WriteCells(JsonWriter& w, const Painting& p, CellId parent, int visibleLeftPx, int visibleRightPx) {
  for (CellId id : p.scene.Children(parent)) {
    const Cell& cell = p.scene.At(id);
    if (!cell.visible) continue;
    WriteCell(w, p, id, visibleLeftPx, visibleRightPx);
    if (cell.kind == CellKind::Frame) {
      const PixelRect px = ToPixelRect(p.scene.WindowRect(id));
      // A frame narrows the visible span for what it carries: its children are checked against the
      // intersection of the frame and the span outside it.
      WriteCells(w, p, id, std::max(visibleLeftPx, px.left), std::min(visibleRightPx, px.left + px.width));
    }
  }
}

}  // namespace

void WriteScreenCells(JsonWriter& w, const frmRenndaten& screen) {
  const CellWindow& window = screen.Window();
  const TwipsRect geometry = window.Geometry();
  const PixelRect geometryPx = ToPixelRect(geometry);
  const ScreenLayout& layout = screen.Layout();
  const int firstPlace = screen.FirstPlaceShown();

  w.BeginObject("screen");
  w.Value("number", screen.ScreenIndex() + 1);
  w.Value("kind", ScreenKindNumber(screen.rdSx()));
  w.Value("kindName", std::string(ScreenKindCaption(screen.rdSx())));
  w.Value("shown", window.IsVisible());
  // Pages count from 1 by the first place shown. First place 11 with 10 places per page gives 10 /
  // 10 + 1 = 2. Zero places per page is taken as 1, so the division never divides by zero. A first
  // place of 0 or less gives page 0.
  w.Value("page", firstPlace > 0 ? (firstPlace - 1) / std::max(1, int(layout.LiveAnzeigenPlaetze)) + 1 : 0);
  w.Value("firstPlace", firstPlace);
  w.Value("placesPerPage", int(layout.LiveAnzeigenPlaetze));
  WriteRect(w, "twips", geometry);
  WriteRect(w, "pixels", geometryPx);
  w.Value("background", ColourText(screen.Scene().Background()));
  w.EndObject();

  w.BeginArray("cells");
  // The walk starts at the scene's root, with the whole window width, from 0 up to its pixel
  // width, as the visible span.
  WriteCells(w, Painting{screen.Scene(), window}, kNoCell, 0, geometryPx.width);
  w.EndArray();
}

std::string ScreenCellsJson(const frmRenndaten& screen) {
  JsonWriter w;
  w.BeginObject();
  WriteScreenCells(w, screen);
  w.EndObject();
  // The object's text plus one line feed, so each dump ends a line.
  w.out += '\n';
  return w.out;
}

}  // namespace lumatafel

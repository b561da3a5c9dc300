#pragma once
// The remembered place of a window: section "FensterPosition", key = form name without "frm",
// value "state top left height width" in twips, separated by single blanks.

#include <optional>
#include <string>
#include <string_view>

#include "platform/settings_store.h"

namespace lumatafel {

/// Window states as stored.
inline constexpr int kWindowNormal = 0;
inline constexpr int kWindowMinimised = 1;
inline constexpr int kWindowMaximised = 2;

struct WindowPositionRecord {
  int state = kWindowNormal;
  int topTwips = 0;
  int leftTwips = 0;
  int heightTwips = 0;
  int widthTwips = 0;
  bool hasSize = false;  ///< height and width were stored; otherwise the window keeps its size
};

/// The state to give the window after placing it: a minimised record is never restored
/// minimised, and a value the program does not know means normal.
enum class RestoredState { Normal, Maximised };
RestoredState StateToRestore(const WindowPositionRecord& record);

/// The record key of a form: its name without the first three characters ("frmProperties" -> "Properties").
std::string FormKey(std::string_view formName);

/// Reads a record; missing fields take the window's current top and left, and leave its size alone.
WindowPositionRecord ParseWindowPosition(std::string_view text, int currentTopTwips, int currentLeftTwips);

/// "state top left height width" (three numbers when the record has no size).
std::string FormatWindowPosition(const WindowPositionRecord& record);

/// A left beyond the screen width or below 0 becomes 0, and so does such a top.
WindowPositionRecord ClampPosition(WindowPositionRecord record, int screenWidthTwips, int screenHeightTwips);

/// ClampPosition, then a height above the screen height becomes the screen height at top 0, and a
/// width above the screen width the screen width at left 0.
WindowPositionRecord ClampPositionAndSize(WindowPositionRecord record, int screenWidthTwips, int screenHeightTwips);

/// The stored record of a form, or "0 <current top> <current left>" when there is none.
WindowPositionRecord ReadWindowPosition(SettingsStore& store, std::string_view formName, int currentTopTwips,
                                        int currentLeftTwips);

/// Stores the record of a form. A minimised window is not stored (returns false, nothing written);
/// a store failure also returns false with `error` filled.
bool SaveWindowPosition(SettingsStore& store, std::string_view formName, const WindowPositionRecord& record,
                        std::string* error = nullptr);

/// The place of a dialog, kept under its form name: it opens where it was last left (else at the place
/// it is given), kept on the primary screen. `withSize`: its size is kept and restored too.
class DialogPlace {
 public:
  DialogPlace(SettingsStore& store, std::string_view formName, bool withSize = false)
      : m_store(store), m_form(formName), m_withSize(withSize) {}
  /// Where the dialog opens: the stored place (and size, when kept and stored), else `fallback`, kept
  /// on a primary screen of the given size in twips.
  WindowPositionRecord Opening(const WindowPositionRecord& fallback, int screenWidthTwips, int screenHeightTwips);
  /// The dialog was moved on opening (beside its owner, say): it opened at `record` after all.
  void OpenedAt(WindowPositionRecord record) {
    record.hasSize = record.hasSize && m_withSize;
    m_opened = record;
  }
  /// Keeps `record` (its size only when the size is kept). False with `error` when the store refused it.
  bool Save(WindowPositionRecord record, std::string* error = nullptr);
  /// Save, unless the dialog stands where it opened or where the store already has it: a dialog
  /// confirmed where it opened leaves the settings file as it was.
  bool SaveIfMoved(const WindowPositionRecord& record, std::string* error = nullptr);

 private:
  SettingsStore& m_store;
  std::string m_form;
  bool m_withSize = false;
  std::optional<WindowPositionRecord> m_opened;
};

/// A window's frame in twips.
struct TwipsFrame {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const TwipsFrame&, const TwipsFrame&) = default;
};

/// Where the yes/no box opens so that it leaves the main window's top and left edges free: `box` as
/// it is, unless it lies on `owner`'s top or left edge; then above the owner (below it when above
/// would leave `screen`) and to its left (to its right when left would leave `screen`).
TwipsFrame KeptOffOwnerEdges(TwipsFrame box, const TwipsFrame& owner, const TwipsFrame& screen);

/// 1440 twips per inch.
int PixelsToTwips(int pixels, int dpi = 96);
int TwipsToPixels(int twips, int dpi = 96);

}  // namespace lumatafel

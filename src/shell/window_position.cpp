/*
 * Turns a window's remembered place to and from its stored text "state top left [height width]" in
 * twips, keyed by the form name, and keeps it on the screen. ReadWindowPosition and
 * SaveWindowPosition go through the settings helpers, and DialogPlace::Opening applies the clamp
 * functions before the record is used. DialogPlace remembers the record the dialog opened at, so
 * SaveIfMoved writes only when the place differs from both that record and what the store holds.
 * PixelsToTwips and TwipsToPixels convert at a given dpi, and KeptOffOwnerEdges moves a box off an
 * owner window's top and left edges.
 */
#include "shell/window_position.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/text_values.h"
#include "shell/setting_descriptors.h"

namespace lumatafel {

namespace {

constexpr double kTwipsPerInch = 1440.0;

/// Fields of a record, each running up to the next blank.
std::vector<std::string_view> Fields(std::string_view text) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (true) {
    // Consecutive blanks give empty fields, and a text without blanks gives one field, so
    // fields[0] below always exists: "2 10  5" yields "2", "10", "", "5".
    const size_t blank = text.find(' ', start);
    if (blank == std::string_view::npos) {
      fields.push_back(text.substr(start));
      return fields;
    }
    fields.push_back(text.substr(start, blank - start));
    start = blank + 1;
  }
}

int FieldValue(std::string_view field) {
  return RoundToInt32(LenientNumber(field));
}

}  // namespace

RestoredState StateToRestore(const WindowPositionRecord& record) {
  return record.state == kWindowMaximised ? RestoredState::Maximised : RestoredState::Normal;
}

std::string FormKey(std::string_view formName) {
  return std::string(formName.substr(std::min<size_t>(3, formName.size())));
}

WindowPositionRecord ParseWindowPosition(std::string_view text, int currentTopTwips, int currentLeftTwips) {
  const std::vector<std::string_view> fields = Fields(text);
  WindowPositionRecord record;
  record.state = FieldValue(fields[0]);
  record.topTwips = fields.size() > 1 ? FieldValue(fields[1]) : currentTopTwips;
  record.leftTwips = fields.size() > 2 ? FieldValue(fields[2]) : currentLeftTwips;
  // Height and width count only when all five fields are there, so "0 10 20 300" keeps the
  // window's size.
  record.hasSize = fields.size() > 4;
  if (record.hasSize) {
    record.heightTwips = FieldValue(fields[3]);
    record.widthTwips = FieldValue(fields[4]);
  }
  return record;
}

std::string FormatWindowPosition(const WindowPositionRecord& record) {
  std::string text =
      std::to_string(record.state) + " " + std::to_string(record.topTwips) + " " + std::to_string(record.leftTwips);
  if (record.hasSize) text += " " + std::to_string(record.heightTwips) + " " + std::to_string(record.widthTwips);
  return text;
}

WindowPositionRecord ClampPosition(WindowPositionRecord record, int screenWidthTwips, int screenHeightTwips) {
  // Bounds are inclusive and only the top-left corner is checked: on a screen 19200 twips wide, a
  // left of 19200 stays, while 19201 becomes 0.
  if (record.leftTwips > screenWidthTwips || record.leftTwips < 0) record.leftTwips = 0;
  if (record.topTwips > screenHeightTwips || record.topTwips < 0) record.topTwips = 0;
  return record;
}

WindowPositionRecord ClampPositionAndSize(WindowPositionRecord record, int screenWidthTwips, int screenHeightTwips) {
  record = ClampPosition(record, screenWidthTwips, screenHeightTwips);
  if (!record.hasSize) return record;
  if (record.heightTwips > screenHeightTwips) {
    record.heightTwips = screenHeightTwips;
    // A window taller than the screen is moved to the screen's top so that its whole height fits.
    record.topTwips = 0;
  }
  if (record.widthTwips > screenWidthTwips) {
    record.widthTwips = screenWidthTwips;
    record.leftTwips = 0;
  }
  return record;
}

WindowPositionRecord ReadWindowPosition(SettingsStore& store, std::string_view formName, int currentTopTwips,
                                        int currentLeftTwips) {
  const std::string absent = "0 " + std::to_string(currentTopTwips) + " " + std::to_string(currentLeftTwips);
  const std::string text = settings::ReadText(store, settings::kFensterPosition, FormKey(formName), absent);
  return ParseWindowPosition(text, currentTopTwips, currentLeftTwips);
}

bool SaveWindowPosition(SettingsStore& store, std::string_view formName, const WindowPositionRecord& record,
                        std::string* error) {
  // A minimised window has no place worth keeping; the last normal one stays.
  if (record.state == kWindowMinimised) {
    // An emptied error lets a caller tell this skip apart from a store failure.
    if (error) error->clear();
    return false;
  }
  return settings::WriteText(store, settings::kFensterPosition, FormKey(formName), FormatWindowPosition(record), error);
}

TwipsFrame KeptOffOwnerEdges(TwipsFrame box, const TwipsFrame& owner, const TwipsFrame& screen) {
  const int boxRight = box.left + box.width;
  const int boxBottom = box.top + box.height;
  const int ownerRight = owner.left + owner.width;
  const int ownerBottom = owner.top + owner.height;
  const bool acrossTopEdge =
      box.top <= owner.top && boxBottom >= owner.top && box.left <= ownerRight && boxRight >= owner.left;
  const bool acrossLeftEdge =
      box.left <= owner.left && boxRight >= owner.left && box.top <= ownerBottom && boxBottom >= owner.top;
  // Touching either edge, bounds inclusive, moves the box both up and left. For example, an owner
  // at left 1000, top 1000, size 5000x4000, and a box at left 2000, top 500, size 2000x1000 cross
  // at the top edge: the box goes to top 0, and since left -1000 would leave a screen starting at
  // 0, left becomes 6000.
  if (!acrossTopEdge && !acrossLeftEdge) return box;
  box.top = owner.top - box.height;
  if (box.top < screen.top) box.top = ownerBottom;
  box.left = owner.left - box.width;
  if (box.left < screen.left) box.left = ownerRight;
  return box;
}

int PixelsToTwips(int pixels, int dpi) {
  if (dpi <= 0) dpi = 96;
  // A dpi of 0 or below falls back to 96. At 96 dpi a pixel is 15 twips, so 100 pixels give 1500.
  return int(std::lround(pixels * kTwipsPerInch / dpi));
}

int TwipsToPixels(int twips, int dpi) {
  if (dpi <= 0) dpi = 96;
  return int(std::lround(twips * double(dpi) / kTwipsPerInch));
}

WindowPositionRecord DialogPlace::Opening(const WindowPositionRecord& fallback, int screenWidthTwips,
                                          int screenHeightTwips) {
  WindowPositionRecord stored = ReadWindowPosition(m_store, m_form, fallback.topTwips, fallback.leftTwips);
  // The size is restored only when this place keeps sizes and the stored record had one; otherwise
  // hasSize is cleared so only the position is clamped.
  if (m_withSize && stored.hasSize) {
    m_opened = ClampPositionAndSize(stored, screenWidthTwips, screenHeightTwips);
    return *m_opened;
  }
  stored.hasSize = false;
  m_opened = ClampPosition(stored, screenWidthTwips, screenHeightTwips);
  return *m_opened;
}

bool DialogPlace::Save(WindowPositionRecord record, std::string* error) {
  record.hasSize = m_withSize && record.hasSize;
  // m_opened changes only after a successful write, so a refused or minimised save keeps the
  // earlier comparison base.
  if (!SaveWindowPosition(m_store, m_form, record, error)) return false;
  m_opened = record;
  return true;
}

bool DialogPlace::SaveIfMoved(const WindowPositionRecord& record, std::string* error) {
  WindowPositionRecord place = record;
  place.hasSize = m_withSize && record.hasSize;
  const std::string text = FormatWindowPosition(place);
  // Comparing formatted text ignores height and width when no size is kept.
  if (m_opened && FormatWindowPosition(*m_opened) == text) return true;
  if (FormatWindowPosition(ReadWindowPosition(m_store, m_form, -1, -1)) == text) return true;
  return Save(place, error);
}

}  // namespace lumatafel

#pragma once
// The rolling bottom lines of a scoreboard: the scroll zone (the texts on its lines, shifted up by
// one for each new text) and the queue that feeds it one entry per display time, so that a burst of
// crossings stays readable. Each family keeps its entries in its own form, with its own rule for a
// competitor who crosses again while his older entry still waits.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bigdisplay/board_slots.h"
#include "platform/timer.h"

namespace lumatafel {

/// A queue entry of the AMCA family: the text's length as one character, the competitor number as
/// four characters padded on the left with 0x01, then the line text.
std::string AmcaScrollEntry(int competitor, std::string_view text);

/// The lines of the scroll zone, top to bottom, and how a new text shifts them.
class ScrollZone {
 public:
  using Writes = std::vector<std::pair<int, std::string>>;
  /// Shifts `text` in at the bottom of a zone of `scrollLines` lines at the foot of a display of
  /// `lines` lines: every zone line above the bottom one takes the text of the line below it and is
  /// written again, top first; then the bottom line (`lines`) gets `text`. Returns the line writes in
  /// order. A zone of one line only writes the bottom line.
  Writes Shift(std::string text, int lines, int scrollLines);
  /// The display was cleared: the zone holds nothing.
  void Forget() { m_texts.clear(); }

 private:
  std::vector<std::string> m_texts;  // top to bottom
};

/// The entries waiting for the scroll zone, taken one per display time by the 100 ms queue timer.
class ScrollQueue {
 public:
  /// Shows an entry taken from the queue (never called with an empty one).
  using Show = std::function<void(const std::string& entry)>;
  static constexpr int kTickMs = 100;
  /// The most Kloft entries that wait: nothing else drops one, so a board shown fewer crossings than
  /// come would otherwise fall ever further behind; beyond this the oldest go.
  static constexpr size_t kMaxKloftEntries = 256;

  ScrollQueue(EventLoop& loop, Show show);
  ScrollQueue(const ScrollQueue&) = delete;
  ScrollQueue& operator=(const ScrollQueue&) = delete;

  /// The entry form and the display time (tenths of a second) of the slot in use. The entries already
  /// waiting are kept; they are in the form of the slot that pushed them, so a change of family
  /// empties the queue.
  void SetFormat(BoardFamily family, int displayTenths);
  /// Adds an entry in the family's form (a Movenda line of 9 characters, an AmcaScrollEntry, a Kloft
  /// line text) after dropping what the family drops for it; starts the timer with one step at once.
  void QueuePush(std::string entry);
  /// One timer tick: once the display time of the last entry shown has passed, takes the oldest entry
  /// and shows it; the timer stops when nothing is left.
  void QueueStep();
  /// Empties the queue and stops the timer.
  void QueueClear();

  /// The waiting entries as one text in the family's form.
  const std::string& Text() const { return m_text; }
  bool Running() const { return m_timer->IsActive(); }

 private:
  std::string TakeOldest();

  EventLoop& m_loop;
  Show m_show;
  std::unique_ptr<Timer> m_timer;  // TimerFiFoDz
  BoardFamily m_family = BoardFamily::None;
  int64_t m_displayNs = 0;
  int64_t m_nextNs = 0;  // on the loop's monotonic clock: the next entry may be taken from then on
  std::string m_text;
};

}  // namespace lumatafel

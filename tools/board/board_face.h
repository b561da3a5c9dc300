#pragma once
// What an emulated scoreboard shows and how it takes bytes off its line. Each family's board cuts
// the byte stream into frames at its own terminator, applies every frame to its face and tells what
// it did with it; the terminal view, the picture writer and tests read the face.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumatafel::board {

/// The LED colours a cell can light in. Boards without colours light everything amber.
enum class LedColour { Amber, Red, Green };

/// A cell with every LED lit (the AMCA test pattern's 0x7F): no character, the whole cell.
inline constexpr char kAllLit = '\x7F';

struct LedCell {
  char ch = ' ';  ///< Windows-1252, as received; control characters are stored as a middle dot; kAllLit
  LedColour colour = LedColour::Amber;
  int pixels = 0;  ///< on a board with a proportional font: the LED columns it takes, spacing included
};

/// The board's face: its lines top to bottom, each a row of character cells.
struct BoardFace {
  std::vector<std::vector<LedCell>> lines;
  /// A board with a proportional font: the LED columns of a line; the cells carry their own widths and
  /// a character that runs over the edge is cut there. 0: one character per cell.
  int pixelWidth = 0;
  /// The brightness the board was last sent (AMCA, "Helligkeit"); -1: none, the LEDs at full.
  int brightness = -1;
  /// The widest line, in cells.
  size_t Width() const;
  /// The characters of one line, without colours.
  std::string Text(size_t line) const;
};

/// What the board did with one piece of the line between two terminators.
struct FrameEvent {
  std::string frame;     ///< the frame without its terminator and without the bytes before its start
  std::string garbage;   ///< bytes before the frame's start, dropped
  bool applied = false;  ///< false: the board ignored the frame (unknown command, no such line ...)
  std::string note;      ///< why it was ignored, or what was cut; empty when shown as it came
};

/// Cuts a byte stream into frames: a frame ends with `endByte`, preceded by `tail`; what comes
/// before its `start` marker is garbage. A piece that grows beyond `maxBytes` without an end is
/// dropped up to the next end byte, so nothing on the line can make the board grow without bound.
class FrameSplitter {
 public:
  FrameSplitter(char endByte, std::string tail, std::string start, size_t maxBytes);
  /// The events of the pieces these bytes complete; every piece without its board applied yet
  /// (`applied` false, `note` empty) unless the splitter already rejected it.
  std::vector<FrameEvent> Feed(std::string_view bytes);
  /// The bytes of a piece the line never ended (it hung up in the middle of a frame), as an ignored
  /// event; nullopt when there are none. The splitter starts afresh.
  std::optional<FrameEvent> TakeUnfinished();

 private:
  FrameEvent Cut(std::string piece) const;

  char m_endByte;
  std::string m_tail, m_start;
  size_t m_maxBytes;
  std::string m_buffer;
  bool m_overlong = false;  // dropping bytes up to the next end byte
};

/// One family's board: the frames it understands and the face they make. Times are seconds on any
/// steady clock; the board's own clock runs on them.
class BoardModel {
 public:
  virtual ~BoardModel() = default;
  /// Bytes as they come off the line, in any pieces. Returns one event per piece they complete.
  std::vector<FrameEvent> Receive(std::string_view bytes, double now);
  /// The line has ended: what was left of an unfinished frame, dropped.
  std::optional<FrameEvent> Finish() { return m_splitter.TakeUnfinished(); }
  /// The face at `now` (a running clock moves on with it).
  virtual BoardFace Face(double now) const = 0;
  /// Whether the face changes by itself (the board runs its own clock).
  virtual bool Ticking() const { return false; }

 protected:
  explicit BoardModel(FrameSplitter splitter) : m_splitter(std::move(splitter)) {}
  /// Applies one whole frame (it starts with the family's start marker); sets `applied` and `note`.
  virtual void Apply(FrameEvent& event, double now) = 0;

 private:
  FrameSplitter m_splitter;
};

/// Settings a board takes from the command line.
struct BoardOptions {
  int lines = 1;   ///< Kloft: the lines of the board ("Zeilen")
  int width = 24;  ///< Kloft: characters a line can show
};

/// The board of `family` ("movenda", "kloft", "amca", "dmc"); null for a family this emulator does not know.
std::unique_ptr<BoardModel> MakeBoard(std::string_view family, const BoardOptions& options);

/// Bytes as a readable line: bytes below 0x20, 0x7F and above 0x7E as \xNN (uppercase hex), a
/// backslash as \\.
std::string EscapeBytes(std::string_view bytes);

/// The face as framed text lines in UTF-8, each ending with LF; with `ansiColours` every cell is lit
/// in its colour by ANSI escapes. A board with a brightness shows it below the face.
std::string FaceText(const BoardFace& face, bool ansiColours);

/// The cell a received character lights: control characters show as a middle dot.
LedCell LitCell(char ch, LedColour colour);

}  // namespace lumatafel::board

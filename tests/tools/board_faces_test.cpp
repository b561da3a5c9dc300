// The emulated boards: how they cut the line into frames, what each frame does to the face, and what
// they do with bytes their families do not define.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bigdisplay/kloft.h"
#include "bigdisplay/movenda.h"
#include "board/board_face.h"
#include "board/kloft_board.h"
#include "board/movenda_board.h"

namespace lumatafel::board {
namespace {

// Wraps a bare frame in the Movenda line ending, "$" then CR LF, so each case can be written as
// just the frame text. A case that needs a broken ending writes its bytes out by hand.
std::string Movenda(std::string_view frame) {
  return std::string(frame) + "$\r\n";
}

// Kloft frames end with a lone CR. An LF after it is not part of the frame; the CR LF case below
// shows it reported as garbage before the next frame.
std::string Kloft(std::string_view frame) {
  return std::string(frame) + "\r";
}

// Reads the face back as one string per line, in the face's line order, so that a whole board can
// be compared with a single vector.
std::vector<std::string> Lines(const BoardFace& face) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < face.lines.size(); ++i) lines.push_back(face.Text(i));
  return lines;
}

// Sixty-one blanks cover every address from 001 to 061. Sent at 001, they blank the big field and
// all six lines in one frame, which is the "clear after a line" case.
const std::string kBlankMovenda61(61, ' ');

struct MovendaCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> face;  // big field, lines 1..6
  std::string note;               // of the last frame; empty: shown as it came
  // Rejected frames set this to false. Their face must then still be blank, because each case
  // starts from a new board.
  bool applied = true;
};

TEST(MovendaBoard, FramesWriteFromTheirAddress) {
  const std::vector<std::string> blank = {"       ",   "         ", "         ", "         ",
                                          "         ", "         ", "         "};
  const std::vector<MovendaCase> cases = {
      {"line 1",
       Movenda("!008 1 125123"),
       {"       ", " 1 125123", "         ", "         ", "         ", "         ", "         "},
       ""},
      {"line 6",
       Movenda("!053 6  7 987"),
       {"       ", "         ", "         ", "         ", "         ", "         ", " 6  7 987"},
       ""},
      {"big field",
       Movenda("!001 980500"),
       {" 980500", "         ", "         ", "         ", "         ", "         ", "         "},
       ""},
      {"across two lines",
       Movenda("!012abcdefgh"),
       {"       ", "    abcde", "fgh      ", "         ", "         ", "         ", "         "},
       ""},
      {"test pattern",
       Movenda("!001" + std::string(61, '8')),
       {"8888888", "888888888", "888888888", "888888888", "888888888", "888888888", "888888888"},
       ""},
      {"clear after a line", Movenda("!008 1 125123") + Movenda("!001" + kBlankMovenda61), blank, ""},
      {"cut after position 61",
       Movenda("!053123456789ABC"),
       {"       ", "         ", "         ", "         ", "         ", "         ", "123456789"},
       "cut after position 61: 3 characters"},
      {"garbage before the frame",
       std::string("\x00zz", 3) + Movenda("!008abc"),
       {"       ", "abc      ", "         ", "         ", "         ", "         ", "         "},
       ""},
      {"control character",
       Movenda("!008a\x01"
               "b"),
       {"       ",
        "a\xB7"
        "b      ",
        "         ", "         ", "         ", "         ", "         "},
       ""},
      {"no \"$\" before CR LF", "!008abc\r\n", blank, "no frame end", false},
      {"address 0", Movenda("!000abc"), blank, "unknown address 000", false},
      {"address beyond 61", Movenda("!062abc"), blank, "unknown address 062", false},
      {"no address", Movenda("!0a8abc"), blank, "no three-digit address", false},
      {"short frame", Movenda("!08"), blank, "no three-digit address", false},
      {"nothing but garbage", "hello\r\n", blank, "no frame end", false},
      {"clock stop with text", Movenda("!951x"), blank, "clock stop with text", false},
  };
  for (const MovendaCase& c : cases) {
    SCOPED_TRACE(c.name);
    MovendaBoard board;
    const std::vector<FrameEvent> events = board.Receive(c.bytes, 0);
    // Every case, even pure garbage or a broken frame, must yield at least one event; otherwise
    // back() would be undefined.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().applied, c.applied);
    EXPECT_EQ(events.back().note, c.note);
    // A rejected frame leaves the face untouched, which is why the failing cases expect the blank
    // face.
    EXPECT_EQ(Lines(board.Face(0)), c.face);
  }
}

TEST(MovendaBoard, GarbageIsKeptApartFromTheFrame) {
  MovendaBoard board;
  // The three leading bytes, including a NUL, come before the "!" and end up in the event's
  // garbage. The frame holds only the text between "!" and "$" inclusive of the "!".
  const std::vector<FrameEvent> events = board.Receive(std::string("\x00zz", 3) + Movenda("!008abc"), 0);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].garbage, std::string("\x00zz", 3));
  EXPECT_EQ(events[0].frame, "!008abc");
}

TEST(MovendaBoard, OwnClockRunsFromItsStartAndStops) {
  MovendaBoard board;
  board.Receive(Movenda("!001 1 2 3 "), 0);
  // The clock starts at 21:30:05 with now = 100. Its seconds advance by the whole seconds elapsed
  // since then.
  ASSERT_TRUE(board.Receive(Movenda("!950001213005H:MS"), 100).at(0).applied);
  EXPECT_TRUE(board.Ticking());
  EXPECT_EQ(board.Face(100).Text(0), "2183005");
  // 61.5 s after the start the clock shows 21:31:06. The half second is dropped.
  EXPECT_EQ(board.Face(161.5).Text(0), "2183106");
  // Three hours on, the clock has wrapped to 00:30:05, and the leading hour digit shows as a
  // blank.
  EXPECT_EQ(board.Face(100 + 3 * 3600).Text(0), " 083005") << "past midnight, the leading zero blank";
  // Writing the big field while the clock runs changes what shows once it stops.
  board.Receive(Movenda("!001 980500"), 200);
  // While the clock ticks, the face keeps showing the clock: 100 s after the start it reads
  // 21:31:45, not the field just written.
  EXPECT_EQ(board.Face(200).Text(0), "2183145");
  ASSERT_TRUE(board.Receive(Movenda("!951"), 300).at(0).applied);
  EXPECT_FALSE(board.Ticking());
  // Stopping the clock reveals the last text written to the big field during the run.
  EXPECT_EQ(board.Face(300).Text(0), " 980500");
}

TEST(MovendaBoard, MalformedClockStartsAreIgnored) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"!950001213005", "clock start not \"!950001HHNNSSH:MS\""},
      {"!950002213005H:MS", "clock start not \"!950001HHNNSSH:MS\""},
      {"!9500012130x5H:MS", "clock start not \"!950001HHNNSSH:MS\""},
      {"!950001213005H:MSx", "clock start not \"!950001HHNNSSH:MS\""},
      {"!950", "clock start not \"!950001HHNNSSH:MS\""},
      {"!950001246000H:MS", "clock start time out of range"},
      {"!950001216000H:MS", "clock start time out of range"},
  };
  for (const auto& [frame, note] : cases) {
    SCOPED_TRACE(frame);
    MovendaBoard board;
    const std::vector<FrameEvent> events = board.Receive(Movenda(frame), 0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FALSE(events[0].applied);
    EXPECT_EQ(events[0].note, note);
    // A rejected start must not leave the clock ticking.
    EXPECT_FALSE(board.Ticking());
  }
}

struct KloftCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> face;
  std::string colours;  // of line 1: R, G, A (amber) per cell
  std::string note;
  bool applied = true;
};

TEST(KloftBoard, LinesWithTheirColours) {
  const std::string blank(10, ' ');
  // In "neutral before any mark", a and b carry no mark and c follows #M, so all three stay A;
  // only d, after #R, is R. "reset" is the frame $KT0reset, which blanks both lines. With more
  // text after it, the frame is instead read as a bad line number.
  const std::vector<KloftCase> cases = {
      {"clock line", Kloft("$KT01#R_#G12:00"), {"_12:00    ", blank}, "RGGGGGAAAA", ""},
      {"neutral before any mark", Kloft("$KT01ab#Mc#Rd"), {"abcd      ", blank}, "AAARAAAAAA", ""},
      {"unknown mark shown as sent", Kloft("$KT01#X#"), {"#X#       ", blank}, "AAAAAAAAAA", ""},
      {"line 2", Kloft("$KT02#G007"), {blank, "007       "}, "AAAAAAAAAA", ""},
      {"shorter text blanks the rest",
       Kloft("$KT01abcdefghij") + Kloft("$KT01#Gxy"),
       {"xy        ", blank},
       "GGAAAAAAAA",
       ""},
      {"reset", Kloft("$KT01abc") + Kloft("$KT02def") + Kloft("$KT0reset"), {blank, blank}, "AAAAAAAAAA", ""},
      {"cut at the width",
       Kloft("$KT01#R0123456789#GAB"),
       {"0123456789", blank},
       "RRRRRRRRRR",
       "cut after 10 characters: 2 more"},
      {"CR LF: the LF is garbage before the next frame",
       "$KT01a\r\n$KT02b\r",
       {"a         ", "b         "},
       "AAAAAAAAAA",
       ""},
      {"line beyond the board",
       Kloft("$KT03abc"),
       {blank, blank},
       "AAAAAAAAAA",
       "no line 03 on a board of 2 lines",
       false},
      {"line 00", Kloft("$KT00abc"), {blank, blank}, "AAAAAAAAAA", "no line 00 on a board of 2 lines", false},
      {"reset with more text", Kloft("$KT0resetx"), {blank, blank}, "AAAAAAAAAA", "no two-digit line number", false},
      {"no line number", Kloft("$KT"), {blank, blank}, "AAAAAAAAAA", "no two-digit line number", false},
      {"no frame start", Kloft("KT01abc"), {blank, blank}, "AAAAAAAAAA", "no frame start", false},
  };
  for (const KloftCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Two lines of 10 cells, so that "cut at the width" overflows: ten digits fit and the two
    // characters after #G are reported as cut.
    KloftBoard board(2, 10);
    const std::vector<FrameEvent> events = board.Receive(c.bytes, 0);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().applied, c.applied);
    EXPECT_EQ(events.back().note, c.note);
    const BoardFace face = board.Face(0);
    EXPECT_EQ(Lines(face), c.face);
    std::string colours;
    for (const LedCell& cell : face.lines[0])
      colours += cell.colour == LedColour::Red ? 'R' : cell.colour == LedColour::Green ? 'G' : 'A';
    EXPECT_EQ(colours, c.colours);
  }
}

TEST(KloftBoard, ProgramTestPatternFitsTheDefaultWidth) {
  KloftBoard board(2, 24);
  // The program's test pattern holds 19 visible characters once the colour marks are taken out.
  // They fit in 24 cells, and the last 5 cells stay blank.
  const std::vector<FrameEvent> events = board.Receive(Kloft("$KT02#R123#M_#M_#G4:56,78#R1:23,45"), 0);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].note, "");
  EXPECT_EQ(board.Face(0).Text(1), "123__4:56,781:23,45     ");
}

// The frames the program builds, on the bytes its senders write, read back by the boards.
TEST(BoardModel, ProgramFramesShowAsBuilt) {
  MovendaBoard movenda;
  MovendaDisplay display;
  // Each program frame must come back as exactly one applied event whose frame equals what was
  // built. This shows that MovendaWireBytes and the board agree on framing.
  auto send = [&](const MovendaDisplay::Frames& frames, double now) {
    for (const std::string& frame : frames) {
      const std::vector<FrameEvent> events = movenda.Receive(MovendaWireBytes(frame), now);
      ASSERT_EQ(events.size(), 1u);
      EXPECT_TRUE(events[0].applied) << frame << ": " << events[0].note;
      EXPECT_EQ(events[0].frame, frame);
    }
  };
  send(MovendaDisplay::TestPattern(), 0);
  EXPECT_EQ(movenda.Face(0).Text(6), "888888888");
  send(display.Reset(), 0);
  EXPECT_EQ(movenda.Face(0).Text(6), "         ");
  // The clock starts at 23:59:58 at time 10. Three seconds later it shows 00:00:01, with the
  // leading zero blanked.
  send(display.Clock(true, "235958"), 10);
  EXPECT_EQ(movenda.Face(13).Text(0), " 080001");
  // Writing the big field through SetLine stops the running clock, so the written time shows at
  // once.
  send(display.SetLine(0, MovendaClockField("09:05:00")), 20);
  EXPECT_FALSE(movenda.Ticking());
  EXPECT_EQ(movenda.Face(20).Text(0), " 980500");
  send(display.LapsToGo(0), 20);
  send(display.SetLine(3, " 3 12 5LP"), 20);
  EXPECT_EQ(Lines(movenda.Face(20)), (std::vector<std::string>{"-- --LP", "         ", "         ", " 3 12 5LP",
                                                               "         ", "         ", "         "}));

  KloftBoard kloft(2, 24);
  std::vector<std::string> frames = KloftTestFrames(2);
  frames.push_back(KloftFrame(1, KloftClockText("12:00:00")));
  for (const std::string& frame : frames) {
    const std::vector<FrameEvent> events = kloft.Receive(KloftWireBytes(frame), 0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].applied) << frame << ": " << events[0].note;
    EXPECT_EQ(events[0].frame, frame);
  }
  EXPECT_EQ(Lines(kloft.Face(0)), (std::vector<std::string>{"_12:00:00               ", "123__4:56,781:23,45     "}));
}

// The same bytes give the same frames and face however the line cuts them up.
TEST(BoardModel, FramesArrivingInPiecesDecodeAsWhole) {
  // Each stream mixes leading garbage, a rejected frame (the Movenda frame without "$", or
  // "junk\r" for Kloft) and good frames. This checks that the splitting also keeps failures and
  // garbage in the same places.
  const std::vector<std::pair<std::string, std::string>> streams = {
      {"movenda", "zz" + Movenda("!950001101010H:MS") + Movenda("!008 1 125123") + Movenda("!951") +
                      Movenda("!001 980500") + "!017x\r\n" + Movenda("!053abc")},
      {"kloft", "\n" + Kloft("$KT0reset") + Kloft("$KT01#R_#G12:00") + "junk\r" + Kloft("$KT02#G001#M#G1:23,45")},
  };
  for (const auto& [family, bytes] : streams) {
    // A piece size of 1 splits every delimiter across calls. A size of 64 cuts frames at arbitrary
    // points.
    for (const size_t piece : {size_t{1}, size_t{2}, size_t{5}, size_t{64}}) {
      SCOPED_TRACE(family + " in pieces of " + std::to_string(piece));
      BoardOptions options;
      options.lines = 2;
      auto whole = MakeBoard(family, options);
      auto split = MakeBoard(family, options);
      ASSERT_TRUE(whole && split);
      const std::vector<FrameEvent> expected = whole->Receive(bytes, 0);
      std::vector<FrameEvent> got;
      for (size_t at = 0; at < bytes.size(); at += piece) {
        for (FrameEvent& event : split->Receive(std::string_view(bytes).substr(at, piece), 0)) got.push_back(event);
      }
      ASSERT_EQ(got.size(), expected.size());
      for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].frame, expected[i].frame);
        EXPECT_EQ(got[i].garbage, expected[i].garbage);
        EXPECT_EQ(got[i].applied, expected[i].applied);
        EXPECT_EQ(got[i].note, expected[i].note);
      }
      EXPECT_EQ(Lines(split->Face(0)), Lines(whole->Face(0)));
      // Both streams end on a complete frame, so nothing is left for Finish to report.
      EXPECT_FALSE(split->Finish());
    }
  }
}

TEST(BoardModel, EndlessBytesAreDroppedUpToTheNextEnd) {
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"movenda", "!008" + std::string(100000, 'x') + "$\r\n" + Movenda("!008ok"),
       "longer than 256 bytes without an end: dropped up to the next end"},
      {"kloft", "$KT01" + std::string(100000, 'x') + "\r" + Kloft("$KT01ok"),
       "longer than 1024 bytes without an end: dropped up to the next end"},
  };
  for (const auto& [family, bytes, note] : cases) {
    SCOPED_TRACE(family);
    auto board = MakeBoard(family, BoardOptions{});
    const std::vector<FrameEvent> events = board->Receive(bytes, 0);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_FALSE(events[0].applied);
    EXPECT_EQ(events[0].note, note);
    // The dropped run is not kept whole: the garbage reported stays within 1025 bytes, even though
    // 100000 bytes were sent.
    EXPECT_LE(events[0].garbage.size(), 1025u);
    EXPECT_TRUE(events[1].applied);
    EXPECT_EQ(board->Face(0).Text(1).substr(0, 2), family == "movenda" ? "ok" : "");
  }
}

TEST(BoardModel, UnfinishedFrameAtTheEndIsReportedOnce) {
  auto board = MakeBoard("kloft", BoardOptions{});
  // The second frame has no CR, so only the first is applied. The rest stays buffered until
  // Finish.
  EXPECT_TRUE(board->Receive(Kloft("$KT01ab") + "$KT01cd", 0).at(0).applied);
  const std::optional<FrameEvent> rest = board->Finish();
  ASSERT_TRUE(rest);
  EXPECT_EQ(rest->garbage, "$KT01cd");
  EXPECT_EQ(rest->note, "unfinished when the line ended");
  // A second Finish finds nothing, because the leftover was handed out once.
  EXPECT_FALSE(board->Finish());
  EXPECT_EQ(board->Face(0).Text(0).substr(0, 2), "ab");
}

TEST(BoardModel, OnlyTheFamiliesOfThisEmulator) {
  EXPECT_TRUE(MakeBoard("movenda", BoardOptions{}));
  EXPECT_TRUE(MakeBoard("kloft", BoardOptions{}));
  EXPECT_TRUE(MakeBoard("amca", BoardOptions{}));
  EXPECT_TRUE(MakeBoard("dmc", BoardOptions{}));
}

// Printable ASCII passes through unchanged. Other bytes become \x with two uppercase hex digits,
// and a backslash is doubled so that the output can be read back unambiguously.
TEST(BoardText, EscapedBytes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"!008 1 125123", "!008 1 125123"},
      {std::string("a\x00\r\n\x7F\xFC\\", 7), "a\\x00\\x0D\\x0A\\x7F\\xFC\\\\"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(EscapeBytes(bytes), text);
}

TEST(BoardText, FaceFramedWithColoursOnRequest) {
  KloftBoard board(1, 4);
  board.Receive(Kloft("$KT01#R1#G2\xFC"), 0);
  // The face is drawn in a +----+ frame one cell wide on each side. The byte 0xFC comes out as the
  // UTF-8 pair C3 BC.
  EXPECT_EQ(FaceText(board.Face(0), false), "+----+\n|12\xC3\xBC |\n+----+\n");
  // A colour escape is written only where the colour changes: "2" and the next cell share one
  // green code. The trailing blank gets code 33, and a reset comes before the closing bar.
  EXPECT_EQ(FaceText(board.Face(0), true), "+----+\n|\x1b[1;31m1\x1b[1;32m2\xC3\xBC\x1b[1;33m \x1b[0m|\n+----+\n");
}

}  // namespace
}  // namespace lumatafel::board

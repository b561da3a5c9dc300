// The emulated AMCA board: the program's frames read back to the face, brightness, and what the board
// does with bytes the family does not define.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bigdisplay/amca.h"
#include "board/amca_board.h"
#include "board/board_face.h"

namespace lumatafel::board {
namespace {

// Collects the text of each of the face's lines in order, so whole faces compare in one
// expectation.
std::vector<std::string> Lines(const BoardFace& face) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < face.lines.size(); ++i) lines.push_back(face.Text(i));
  return lines;
}

// Pads a shorter text to the board's 20 places, e.g. "A" becomes A and 19 spaces, and cuts a
// longer one at 20.
std::string Padded(std::string text) {
  text.resize(20, ' ');
  return text;
}

TEST(AmcaBoard, ShowsTheProgramsFramesInTheirCharacters) {
  AmcaBoard board;
  // A new board shows 12 blank lines of 20 places, and its brightness reads -1 before any frame
  // has set it.
  EXPECT_EQ(Lines(board.Face(0)), std::vector<std::string>(12, std::string(20, ' ')));
  EXPECT_EQ(board.Face(0).brightness, -1);

  AmcaDisplay display;
  AmcaOptions options;
  options.fixedTexts[0] =
      "Gro\xDF"
      "er Preis";  // "ß": 0xE1 in CP850
  options.fixedTexts[11] = "\xC4rger";
  options.brightness = 4;
  // Receive returns one event per complete frame. The reset frame carrying fixed texts and
  // brightness gives exactly one event, applied, with no note.
  auto events = board.Receive(AmcaWireBytes(display.Reset(options)), 0);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].applied);
  EXPECT_EQ(events[0].note, "");
  BoardFace face = board.Face(0);
  // Fixed texts come back centred: "Großer Preis" has 12 characters, so 4 spaces stand on each
  // side.
  EXPECT_EQ(face.Text(0),
            "    Gro\xDF"
            "er Preis    ");
  // "Ärger" leaves 15 spare places, split 8 before and 7 after.
  EXPECT_EQ(face.Text(11), "        \xC4rger       ");
  EXPECT_EQ(face.Text(5), std::string(20, ' '));
  EXPECT_EQ(face.brightness, 4);

  // Line by line: the whole display in every frame, cut in any pieces on the line.
  std::string bytes = AmcaWireBytes(*display.SetLine(9, "1  7 M\xFCller  5", true, 4));
  bytes += AmcaWireBytes(*display.SetLine(2, std::string(20, '\x7F'), false, 4));
  // The first 100 bytes complete no frame, so no event comes yet. The rest completes both frames
  // at once, giving two events.
  events = board.Receive(bytes.substr(0, 100), 1);
  EXPECT_TRUE(events.empty());
  events = board.Receive(bytes.substr(100), 1);
  ASSERT_EQ(events.size(), 2u);
  face = board.Face(1);
  EXPECT_EQ(face.Text(8), Padded("1  7 M\xFCller  5"));
  EXPECT_EQ(face.Text(1), std::string(20, kAllLit));
  EXPECT_EQ(face.Text(0),
            "    Gro\xDF"
            "er Preis    ");
  const std::string text = FaceText(face, false);
  // FaceText shows fully lit places as block characters and the umlaut as UTF-8. Each line follows
  // a "|", and the brightness comes after the bottom edge.
  EXPECT_NE(text.find("|\u2588\u2588\u2588"), std::string::npos) << text;
  EXPECT_NE(text.find("|1  7 M\u00FCller  5"), std::string::npos) << text;
  EXPECT_NE(text.find("+\nbrightness 4\n"), std::string::npos) << text;
}

TEST(AmcaBoard, BytesTheFamilyDoesNotDefine) {
  const std::string block1 = "\x01 \x1C";
  const struct {
    const char* name;
    std::string bytes;
    bool applied;
    std::string note;
    std::string line1;  // line 1 afterwards
    std::string line9;
  } cases[] = {
      {"garbage before the start is dropped", "xy" + block1 + "0A\x1C\x16\r\n", true, "", Padded("A"), Padded("")},
      {"an unknown block address ignores its lines",
       "\x01?\x1C"
       "0A\x1C\x16\x01!\x1C"
       "0B\x1C\x16\r\n",
       true, "unknown block address \"?\": its lines ignored", Padded(""), Padded("B")},
      {"a digit beyond the block",
       "\x01!\x1C"
       "4A\x1C\x16\r\n",
       false, "no line \"4\" in the block of line 9: ignored", Padded(""), Padded("")},
      {"text beyond 20 characters is cut", block1 + "0" + std::string(24, 'x') + "\x1C\x16\r\n", true,
       "line 1 cut after 20 characters: 4 more", std::string(20, 'x'), Padded("")},
      {"text outside a block",
       "\x01 \x1C\x16"
       "0A\x1C\r\n",
       false, "outside a block: \"0A\" ignored", Padded(""), Padded("")},
      {"no FS at the end",
       block1 + "0A\x1C"
                "1B\x16\r\n",
       true, "no FS after \"1B\\x16\": the rest ignored", Padded("A"), Padded("")},
      {"a control character shows as a dot",
       block1 + "0A\x02"
                "B\x1C\x16\r\n",
       true, "",
       Padded("A\xB7"
              "B"),
       Padded("")},
      {"an unknown ESC command", block1 + "0A\x1C\x1BX1\x1C\x16\r\n", true, "unknown command ESC \"X1\"", Padded("A"),
       Padded("")},
      {"LF without CR: no frame end", block1 + "0A\x1C\x16\n", false, "no frame end", Padded(""), Padded("")},
  };
  // Each case runs on a fresh board and must give exactly one event. The note says what was
  // dropped, cut or ignored, or is empty when nothing was.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AmcaBoard board;
    const auto events = board.Receive(c.bytes, 0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].applied, c.applied);
    EXPECT_EQ(events[0].note, c.note);
    EXPECT_EQ(board.Face(0).Text(0), c.line1);
    EXPECT_EQ(board.Face(0).Text(8), c.line9);
  }
  // Endless bytes without CR LF: dropped up to the next end, then the board reads again.
  AmcaBoard board;
  // 3000 bytes with no CR LF give one unapplied event instead of waiting for ever. After the next
  // CR LF the board reads the following frame normally.
  auto events = board.Receive(block1 + std::string(3000, 'x'), 0);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_FALSE(events[0].applied);
  events = board.Receive("\r\n" + block1 + "0A\x1C\x16\r\n", 0);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(board.Face(0).Text(0), Padded("A"));
  // MakeBoard builds the same 12-line board from the family name alone.
  EXPECT_EQ(MakeBoard("amca", {})->Face(0).lines.size(), 12u);
}

}  // namespace
}  // namespace lumatafel::board

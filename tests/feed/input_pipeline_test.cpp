#include "feed/input_pipeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "feed/race_state.h"
#include "support/virtual_event_loop.h"

namespace lumatafel {
namespace {

struct RecordingDecoder : LineDecoder {
  void DecodeLine(const std::string& line) override {
    lines.push_back(line);
    if (onDecode) onDecode(line);
  }
  std::vector<std::string> lines;
  std::function<void(const std::string&)> onDecode;
};

struct PipelineFixture : ::testing::Test {
  testing::VirtualEventLoop loop;
  RaceState state;
  RecordingDecoder decoder;
  InputPipeline pipeline{loop, state, decoder};
};

// Each case feeds chunks to SplitLines one call at a time; after each call the lines decoded by that
// call must be exactly the expected ones.
struct FramingCase {
  const char* name;
  std::vector<std::string> chunks;
  std::vector<std::vector<std::string>> linesPerCall;
};

const FramingCase kFramingCases[] = {
    {"line split over two chunks", {"%12;Hub", "er\r"}, {{}, {"12;Huber"}}},
    {"text before the marker is dropped", {"noise%A;1\r"}, {{"A;1"}}},
    {"line without marker drops itself and holds back the rest", {"garbage\r%L1\r%L2\r", ""}, {{}, {"L1", "L2"}}},
    {"a '|' line is dropped, the next waits for the next call", {"|ignored\r%kept\r", ""}, {{}, {"kept"}}},
    {"everything from the section sign on goes, with the blanks before it", {"%K;3   \xA7 comment\r"}, {{"K;3"}}},
    {"trailing blanks go", {"%K;3   \r"}, {{"K;3"}}},
    {"CR LF, LF and CR end lines alike", {"%a\r\n%b\n%c\r"}, {{"a", "b", "c"}}},
    {"empty lines between lines are skipped", {"\r\r\n\n%a\r\r%b\r"}, {{"a", "b"}}},
    {"an empty marked line is still a line", {"%\r"}, {{""}}},
    {"only the first marker opens the line", {"%a%b!c\r"}, {{"a%b!c"}}},
    {"incomplete text waits, however often it grows", {"%ab", "c", "d\r%e"}, {{}, {}, {"abcd"}}},
};

TEST_F(PipelineFixture, FramesLinesAsTheFeedMarksThem) {
  for (const auto& c : kFramingCases) {
    SCOPED_TRACE(c.name);
    RecordingDecoder local;
    RaceState localState;
    InputPipeline p(loop, localState, local);
    for (size_t i = 0; i < c.chunks.size(); ++i) {
      local.lines.clear();
      p.SplitLines(c.chunks[i], false);
      EXPECT_EQ(local.lines, c.linesPerCall[i]) << "after call " << i + 1;
    }
  }
}

TEST_F(PipelineFixture, MarkerSetsTheTimeFormatBeforeTheLineIsDecoded) {
  state.tenthsDisplay = true;
  std::vector<int> unitsSeen;
  decoder.onDecode = [&](const std::string&) { unitsSeen.push_back(state.timeUnitsPerSecond); };
  pipeline.SplitLines("!hundredths\r", false);
  EXPECT_TRUE(state.hundredthsMode);
  EXPECT_TRUE(state.tenthsDisplay);  // only "%" clears it
  pipeline.SplitLines("%thousandths\r", false);
  EXPECT_FALSE(state.hundredthsMode);
  EXPECT_FALSE(state.tenthsDisplay);
  EXPECT_EQ(unitsSeen, (std::vector<int>{100, 1000}));
}

TEST_F(PipelineFixture, ForwardsEveryLineWithPercentMarkerAndCrLfInOemCodePage) {
  std::string forwarded;
  pipeline.SetForwardSink([&](std::string_view bytes) { forwarded.append(bytes); });
  pipeline.SplitLines("!A;7;M\xFCller \xA7x\r", false);  // "Müller" in Windows-1252
  EXPECT_EQ(forwarded, "") << "forwarding is off";
  pipeline.SetForwarding(true);
  pipeline.SplitLines("!A;7;M\xFCller \xA7x\r", false);
  pipeline.SplitLines("%B;\xDF\r", true);      // the no-forward flag holds it back
  EXPECT_EQ(forwarded, "%A;7;M\x81ller\r\n");  // ü is 0x81 in CP850
  EXPECT_EQ(decoder.lines.size(), 3u);
}

TEST_F(PipelineFixture, TextArrivingWhileALineIsDecodedWaitsForTheDecoderToReturn) {
  int maxDepth = 0;
  decoder.onDecode = [&](const std::string& line) {
    maxDepth = std::max(maxDepth, pipeline.decoderDepth());
    // A receive event while the decoder waits: it must only be buffered.
    if (line == "first") {
      pipeline.SplitLines("%second\r", false);
      EXPECT_EQ(decoder.lines, std::vector<std::string>{"first"});
    }
  };
  pipeline.SplitLines("%first\r", false);
  EXPECT_EQ(decoder.lines, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(maxDepth, 1);
  EXPECT_EQ(pipeline.decoderDepth(), 0);
  EXPECT_EQ(pipeline.lineBuffer(), "");
}

TEST_F(PipelineFixture, TimerCountsFromTheFirstChunkThatWaits) {
  pipeline.AppendInput("%a");
  loop.advance(30);
  pipeline.AppendInput("\r");
  loop.advance(19);
  EXPECT_TRUE(decoder.lines.empty());
  loop.advance(1);  // 50 ms after the first chunk, however many followed it
  EXPECT_EQ(decoder.lines, std::vector<std::string>{"a"});
  EXPECT_FALSE(pipeline.inputTimer().IsActive());
}

TEST_F(PipelineFixture, EndOfStreamFramesWhatWaitsAndDropsTheUnfinishedLine) {
  // Garbage stops the framing of a batch; the lines behind it would wait for the next chunk, and the
  // cut line would swallow the first line of the next connection.
  pipeline.AppendInput("%a\rgarbage\r%b\r%c\r%cut he");
  loop.advance(50);
  EXPECT_EQ(decoder.lines, std::vector<std::string>{"a"});
  pipeline.AppendInput("re\r%d\r%f un");  // not yet framed when the connection ends
  pipeline.EndOfStream();
  EXPECT_EQ(decoder.lines, (std::vector<std::string>{"a", "b", "c", "cut here", "d"}));
  EXPECT_TRUE(pipeline.lineBuffer().empty());
  pipeline.AppendInput("%e\r");
  loop.advance(50);
  EXPECT_EQ(decoder.lines.back(), "e");
}

TEST_F(PipelineFixture, TickWithEmptyBufferKeepsTheTimerRunning) {
  pipeline.AppendInput("");
  loop.advance(120);
  EXPECT_TRUE(pipeline.inputTimer().IsActive());
  pipeline.AppendInput("%late\r");
  loop.advance(50);
  EXPECT_EQ(decoder.lines, std::vector<std::string>{"late"});
}

TEST_F(PipelineFixture, TerminalSeesEachBatchWhileShown) {
  std::vector<std::string> shown;
  pipeline.SetTerminal([&](std::string_view text) { shown.emplace_back(text); });
  pipeline.AppendInput("%hidden\r");
  loop.advance(50);
  pipeline.SetTerminalShown(true);
  pipeline.AppendInput("%one\r");
  pipeline.AppendInput("%two\r\n");
  loop.advance(50);
  EXPECT_EQ(shown, std::vector<std::string>{"%one\r%two\r\n"});
}

}  // namespace
}  // namespace lumatafel

#include "feed/terminal_echo.h"

namespace lumatafel {
namespace {

TEST(TerminalEcho, PutsLfAfterEveryCrAndKeepsTheNewerHalf) {
  TerminalEcho echo;
  EXPECT_FALSE(echo.ShowData("%a\r\n%b\n%c\r"));
  EXPECT_EQ(echo.Text(), "%a\r\n%b%c\r\n");
  echo.Clear();
  echo.ShowData(std::string(8193, 'x'));
  EXPECT_TRUE(echo.ShowData("END"));
  // From the 4096th character on: 8193 - 4095 x's remain, then the new text.
  EXPECT_EQ(echo.Text(), std::string(8193 - 4095, 'x') + "END");
  EXPECT_FALSE(echo.ShowData("more")) << "4101 characters are not more than 8192";
}

}  // namespace
}  // namespace lumatafel

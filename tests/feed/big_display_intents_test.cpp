// What the feed tells the big displays over a whole recorded race: the events in order, at the level
// of the race (a new order, the clock, laps to go, the result list), whatever board is in use.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "feed/decoder.h"
#include "feed/input_pipeline.h"
#include "feed/log_replay.h"
#include "support/fake_outputs.h"

namespace lumatafel::testing {
namespace {

const std::filesystem::path kRaceLog =
    std::filesystem::path(LUMATAFEL_SOURCE_DIR) / "tests" / "data" / "feeds" / "race.log";

TEST(BigDisplayIntents, ARecordedRaceTellsItsEventsInOrder) {
  FeedTestbed bed;
  bed.loop.clock().SetNow({2026, 5, 16, 14, 0, 0, 0});
  FeedDecoder decoder(bed.feed);
  InputPipeline pipeline(bed.loop, bed.state, decoder);
  LogReplay replay;
  std::string error;
  ASSERT_TRUE(replay.Open(kRaceLog, &error)) << error;
  replay.RunToEnd(pipeline);

  // ">CLEARBOARD", ">NEWSCREEN" while run data are active, the start "SN", the run clock of every
  // "Z", each lap's "SL n" and the leader's crossing with the laps to go, the order from each
  // crossing competitor's position on, and at the end the race's result list.
  const std::string expected =
      "BoardCleared OrderChanged(0) RunStarted(true) RunClockReceived(0) RunClockReceived(19) "
      "RunClockReceived(37) "
      "LapsToGo(3) OrderChanged(1) LapsToGo(3) OrderChanged(2) RunClockReceived(54) OrderChanged(3) "
      "OrderChanged(4) OrderChanged(5) OrderChanged(6) OrderChanged(7) OrderChanged(8) "
      "OrderChanged(9) OrderChanged(10) OrderChanged(11) OrderChanged(12) RunClockReceived(57) "
      "OrderChanged(13) OrderChanged(14) RunClockReceived(73) OrderChanged(7) RunClockReceived(90) "
      "RunClockReceived(94) "
      "LapsToGo(2) OrderChanged(1) LapsToGo(2) OrderChanged(2) OrderChanged(3) OrderChanged(4) "
      "OrderChanged(5) OrderChanged(6) OrderChanged(7) OrderChanged(8) RunClockReceived(108) "
      "OrderChanged(9) OrderChanged(10) OrderChanged(11) OrderChanged(12) RunClockReceived(111) "
      "RunClockReceived(125) OrderChanged(13) RunClockReceived(129) RunClockReceived(144) "
      "LapsToGo(1) OrderChanged(1) LapsToGo(1) OrderChanged(2) OrderChanged(3) OrderChanged(4) "
      "RunClockReceived(160) OrderChanged(5) OrderChanged(6) OrderChanged(7) OrderChanged(8) "
      "OrderChanged(9) OrderChanged(10) OrderChanged(11) RunClockReceived(176) OrderChanged(12) "
      "RunClockReceived(183) RunClockReceived(200) "
      "LapsToGo(0) OrderChanged(1) LapsToGo(0) OrderChanged(2) OrderChanged(3) OrderChanged(4) "
      "OrderChanged(5) OrderChanged(6) OrderChanged(7) OrderChanged(8) RunClockReceived(214) "
      "OrderChanged(9) OrderChanged(10) OrderChanged(11) OrderChanged(12) RunClockReceived(240) "
      "ResultListReady(4) ";
  std::vector<std::string> words;
  for (size_t at = 0; at < expected.size();) {
    const size_t blank = expected.find(' ', at);
    words.push_back(expected.substr(at, blank - at));
    at = blank + 1;
  }
  EXPECT_EQ(bed.bigDisplays.intents, words);
}

}  // namespace
}  // namespace lumatafel::testing

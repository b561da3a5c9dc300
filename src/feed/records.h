#pragma once
// The record handlers of the feed decoder, one family per file. DecodeLine (decoder.h) picks the
// family by the line's first character.

#include <cstdint>
#include <string>
#include <vector>

#include "feed/feed_context.h"

namespace lumatafel {

/// What the decoder keeps between lines, beyond the race state.
struct DecoderState {
  bool versionWarningShown = false;
  bool resultHeaderSeen = false;
  /// One counter per class, used while a result list or championship table arrives.
  std::vector<int16_t> classCounter;
};

// command_records.cpp: lines beginning with ">".
void DecodeCommand(FeedContext& feed, DecoderState& decoder, const std::string& line);

// run_records.cpp: "K", "I", "L", "Z", "S", "U", "u", "^", "D", "P", and "N", "X".
void DecodeRunRecord(FeedContext& feed, DecoderState& decoder, const std::string& line);
/// Reads a name block into `record` (and classOf[c] when c > 0); `text` is left behind the block.
void ParseNameFields(FeedContext& feed, int c, CompetitorText& record, std::string& text);
/// The status text for laps to go in the ConnectTime panel.
void ShowLaps(FeedContext& feed, int lapsToGo);

// competitor_records.cpp: "A", "a", "T", "Q", "W", "V".
void DecodeCompetitorRecord(FeedContext& feed, DecoderState& decoder, const std::string& line);
/// Recomputes statusText[c] from c's state: "", "PIT" (inPit), "OUT!" (outOfRace), "S1" (onTrack)
/// or "S" + currentSector above 1, "Finished" (finished), each later one overriding the earlier.
/// The table is written only when the text differs. Nothing for c outside the tables.
void RecomputeStatusText(RaceState& state, int c);

// result_lists.cpp: "F", "E".
void DecodeResultRecord(FeedContext& feed, DecoderState& decoder, const std::string& line);

}  // namespace lumatafel

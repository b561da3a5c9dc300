#pragma once
// The feed decoder: takes one framed line of the timing feed, picks the record family by the line's
// first character and lets it update the race state and tell the screens and big displays.

#include <string>

#include "feed/feed_context.h"
#include "feed/input_pipeline.h"
#include "feed/records.h"

namespace lumatafel {

class FeedDecoder : public LineDecoder {
 public:
  explicit FeedDecoder(FeedContext& feed) : m_feed(feed) {}

  /// Decodes one line (without its "%"/"!" marker). Text from the first CR on is ignored, and so is
  /// everything from the first "§" on together with the blanks in front of it. An empty line and an
  /// unknown first character change nothing.
  void DecodeLine(const std::string& line) override;

  /// Lines being decoded right now (1 while inside DecodeLine).
  int decoderDepth() const { return m_decoderDepth; }
  DecoderState& state() { return m_state; }
  const DecoderState& state() const { return m_state; }

 private:
  FeedContext& m_feed;
  DecoderState m_state;
  int m_decoderDepth = 0;
};

}  // namespace lumatafel

#include "feed/decoder.h"

namespace lumatafel {
namespace {

constexpr char kSectionSign = '\xA7';  // "§" in Windows-1252: the timing program's comment mark

// Lines as the framing hands them over are already clean; lines from elsewhere (a replay, a test)
// get the same treatment here. Only a comment takes the blanks in front of it along: a command such
// as "CLEARBOARD" that must end the line still sees a blank that really follows it.
std::string CleanLine(const std::string& line) {
  std::string text = line.substr(0, line.find('\r'));
  if (const size_t comment = text.find(kSectionSign); comment != std::string::npos) {
    text.resize(comment);
    while (!text.empty() && text.back() == ' ') text.pop_back();
  }
  return text;
}

}  // namespace

void FeedDecoder::DecodeLine(const std::string& rawLine) {
  ++m_decoderDepth;
  const std::string line = CleanLine(rawLine);
  if (!line.empty()) {
    switch (line[0]) {
      case '>':
        DecodeCommand(m_feed, m_state, line);
        break;
      case 'N':
      case 'X':
      case 'K':
      case 'I':
      case 'L':
      case 'Z':
      case 'S':
      case 'U':
      case 'u':
      case '^':
      case 'D':
      case 'P':
        DecodeRunRecord(m_feed, m_state, line);
        break;
      case 'A':
      case 'a':
      case 'T':
      case 'Q':
      case 'W':
      case 'V':
        DecodeCompetitorRecord(m_feed, m_state, line);
        break;
      case 'F':
      case 'E':
        DecodeResultRecord(m_feed, m_state, line);
        break;
      default:  // "B", "k" and anything unknown: nothing to do
        break;
    }
  }
  --m_decoderDepth;
}

}  // namespace lumatafel

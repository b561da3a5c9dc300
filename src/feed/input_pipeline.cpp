#include "feed/input_pipeline.h"

#include "feed/race_state.h"
#include "feed/receive_log.h"
#include "platform/codepage.h"

namespace lumatafel {
namespace {
constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr char kSectionSign = '\xA7';  // "§": the timing program's comment mark, Windows-1252
}  // namespace

InputPipeline::InputPipeline(EventLoop& loop, RaceState& state, LineDecoder& decoder)
    : m_state(state), m_decoder(&decoder) {
  m_inputTimer = loop.CreateTimer([this] { OnInputTimer(); });
  m_inputTimer->SetInterval(kInputTimerMs);
}

InputPipeline::~InputPipeline() = default;

void InputPipeline::AppendInput(std::string_view text) {
  m_inputBuffer.append(text);
  m_inputTimer->Start();
}

void InputPipeline::OnInputTimer() {
  // An empty buffer leaves the timer running: the next chunk is then framed within 50 ms.
  if (m_inputBuffer.empty()) return;
  m_inputTimer->Stop();
  if (m_terminalShown && m_showData) m_showData(m_inputBuffer);
  std::string text;
  text.swap(m_inputBuffer);
  SplitLines(text, false);
  // The log is a copy of what was received, as it was received; framing does not change it.
  if (m_receiveLog) m_receiveLog->Append(text);
}

void InputPipeline::EndOfStream() {
  if (m_decoderDepth != 0) return;  // the decoder never re-enters; the next chunk frames the rest
  OnInputTimer();
  // Each call stops after a dropped stretch of garbage; go on while it still frames something.
  for (size_t before = m_lineBuffer.size() + 1; m_lineBuffer.size() < before;) {
    before = m_lineBuffer.size();
    SplitLines({}, false);
  }
  m_lineBuffer.clear();
}

// A line starts at "%" (times in 1/1000 s) or "!" (times in 1/100 s) and ends at CR; a line opened by
// "|" and text outside markers are dropped. Incomplete text waits in the line buffer for the next call.
// While a line is being decoded, new text is only buffered, so the decoder is never entered twice.
void InputPipeline::SplitLines(std::string_view text, bool noForward) {
  const size_t appendedAt = m_lineBuffer.size();
  m_lineBuffer.append(text);
  // LF counts as CR, so CR LF, LF and CR frame the same lines.
  for (size_t i = appendedAt; i < m_lineBuffer.size(); ++i)
    if (m_lineBuffer[i] == kLF) m_lineBuffer[i] = kCR;

  if (m_decoderDepth == 0) {
    // `pos` is where the unframed text starts; the consumed front is erased once at the end, so a
    // large chunk costs linear time. A nested call during decoding only appends behind it.
    size_t pos = 0;
    for (;;) {
      const size_t cr = m_lineBuffer.find(kCR, pos);
      if (cr == std::string::npos) break;
      if (cr == pos) {
        ++pos;
        continue;
      }
      const size_t marker = m_lineBuffer.find_first_of("|%!", pos);
      if (marker == std::string::npos || marker > cr) {
        // Garbage up to the CR is dropped; the lines behind it wait for the next call.
        pos = cr + 1;
        break;
      }
      const char kind = m_lineBuffer[marker];
      if (kind == '|') {
        pos = cr + 1;
        break;
      }
      if (kind == '%') {
        m_state.hundredthsMode = false;
        m_state.timeUnitsPerSecond = 1000;
        m_state.tenthsDisplay = false;
      } else {
        m_state.hundredthsMode = true;
        m_state.timeUnitsPerSecond = 100;
      }
      std::string line = m_lineBuffer.substr(marker + 1, cr - marker - 1);
      pos = cr + 1;
      if (const size_t comment = line.find(kSectionSign); comment != std::string::npos) line.resize(comment);
      while (!line.empty() && line.back() == ' ') line.pop_back();

      if (m_forwardData && !noForward) Forward(line);
      ++m_decoderDepth;
      m_decoder->DecodeLine(line);
      --m_decoderDepth;
    }
    m_lineBuffer.erase(0, pos);
  }
}

void InputPipeline::Forward(std::string_view line) {
  if (!m_forwardSink) return;
  std::string out;
  out.reserve(line.size() + 3);
  out += '%';
  out += line;
  out += "\r\n";
  m_forwardSink(AnsiToOem(out));
}

}  // namespace lumatafel

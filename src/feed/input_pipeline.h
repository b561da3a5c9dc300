#pragma once
// The road of the feed from the receive events to the decoder: the input buffer, the 50 ms input
// timer that batches receive events, the line framing, forwarding, the terminal echo and the
// receive log.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/timer.h"

namespace lumatafel {

struct RaceState;
class ReceiveLog;

/// Where framed lines go: the feed decoder.
class LineDecoder {
 public:
  virtual ~LineDecoder() = default;
  /// One complete line without its marker, its CR and anything from "§" on.
  virtual void DecodeLine(const std::string& line) = 0;
};

class InputPipeline {
 public:
  static constexpr int kInputTimerMs = 50;

  InputPipeline(EventLoop& loop, RaceState& state, LineDecoder& decoder);
  ~InputPipeline();

  /// Appends received text (serial or network) and enables the input timer, which keeps counting from
  /// the first unprocessed chunk: a steady stream is framed every 50 ms, never held back for a pause.
  void AppendInput(std::string_view text);

  /// The connection that carried the network text ended (or a new one begins): everything buffered
  /// is framed now, complete lines waiting behind dropped garbage included, and a line left
  /// unfinished is dropped -- else it would swallow the first line of the next connection.
  void EndOfStream();

  /// Hands the framed lines to another decoder from now on.
  void SetDecoder(LineDecoder& decoder) { m_decoder = &decoder; }

  /// Frames text into lines and hands each to the decoder; see the .cpp for the exact rules. A replayed
  /// log comes in here directly: it is not a reception, so it does not go into the receive log.
  void SplitLines(std::string_view text, bool noForward);

  /// Forwarding of framed lines ("Daten wieder ausgeben"). The sink receives "%" + line + CR LF in
  /// the OEM code page and writes it to the right port.
  void SetForwarding(bool on) { m_forwardData = on; }
  void SetForwardSink(std::function<void(std::string_view oemBytes)> sink) { m_forwardSink = std::move(sink); }
  /// Terminal echo of every received batch while the terminal window is shown.
  void SetTerminal(std::function<void(std::string_view text)> showData) { m_showData = std::move(showData); }
  void SetTerminalShown(bool shown) { m_terminalShown = shown; }
  bool TerminalShown() const { return m_terminalShown; }
  /// The receive log that gets a copy of every received batch, or none.
  void SetReceiveLog(ReceiveLog* log) { m_receiveLog = log; }

  int decoderDepth() const { return m_decoderDepth; }
  const std::string& inputBuffer() const { return m_inputBuffer; }
  const std::string& lineBuffer() const { return m_lineBuffer; }
  Timer& inputTimer() { return *m_inputTimer; }

 private:
  void OnInputTimer();
  void Forward(std::string_view line);

  RaceState& m_state;
  LineDecoder* m_decoder;
  std::unique_ptr<Timer> m_inputTimer;
  std::string m_inputBuffer;
  std::string m_lineBuffer;
  int m_decoderDepth = 0;
  bool m_forwardData = false;
  bool m_terminalShown = false;
  std::function<void(std::string_view)> m_forwardSink;
  std::function<void(std::string_view)> m_showData;
  ReceiveLog* m_receiveLog = nullptr;
};

}  // namespace lumatafel

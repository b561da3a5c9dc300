#pragma once
// Opening and closing the input ("Anschluß öffnen"): the serial input port or the network link, the
// forwarding port, the receive log, the status panels and the big display ports follow one open state.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/translator.h"
#include "platform/timer.h"

namespace lumatafel {

class BigDisplays;
class ComPort;
class Dialogs;
class InputPipeline;
class ReceiveLog;
class StatusPanels;
struct RaceState;

/// The general settings that decide where the feed comes from and goes to.
struct InputSettings {
  bool inputViaNetwork = true;
  int inputPort = 0;
  std::string inputPortSettings = "9600,n,8,1";
  bool forwardData = false;
  int forwardPort = 0;
  std::string forwardPortSettings = "9600,n,8,1";
  bool forwardOnInputPort = false;
  std::filesystem::path dataFolder;
};

class InputConnection {
 public:
  static constexpr int kStatusResetMs = 2000;
  static constexpr int kReopenMs = 5000;

  /// Every text the operator sees passes `translator`.
  InputConnection(EventLoop& loop, Dialogs& dialogs, StatusPanels& panels, InputPipeline& pipeline,
                  ReceiveLog& receiveLog, RaceState& state, ComPort& inputPort, ComPort& forwardPort,
                  const Translator& translator = GermanTexts());
  ~InputConnection();

  /// Applies port numbers and line settings. A settings text the port rejects is reported in a
  /// warning box titled "Dateneingang" or "Datenausgabe"; start-up goes on without that port.
  void Configure(const InputSettings& settings);
  const InputSettings& Settings() const { return m_settings; }
  /// Takes new settings while the program runs: ports the new settings no longer use are closed, an
  /// open input goes on over its new way (the network link started, or the serial port opened with
  /// the sockets closed), and the status panels show the new state. A closed input stays closed.
  void Reconfigure(const InputSettings& settings);

  /// The input's open state: the check mark of "Anschluß öffnen".
  bool IsOpen() const { return m_open; }
  /// "Anschluß öffnen": opens a closed input; asks before closing an open one.
  void ToggleInput();

  /// The network link's start and stop (the network input).
  void SetNetworkLink(std::function<void()> start, std::function<void()> closeSockets);
  void SetBigDisplays(BigDisplays* displays) { m_bigDisplays = displays; }
  /// Called with the new open state (menu check mark, window icon).
  void OnOpenChanged(std::function<void(bool open)> handler) { m_onOpenChanged = std::move(handler); }
  /// Closes everything without asking (program end). False with the receive log's text when what it
  /// still held could not be written.
  bool Shutdown(std::string* receiveLogError = nullptr);

 private:
  void OnSerialReceive(std::string_view bytes);
  void OnSerialFailure(const std::string& error);
  void TryReopen();
  void ForwardBytes(std::string_view oemBytes);
  void UpdateStatusPanels();
  void ResetStatus();
  void SetOpen(bool open);
  void Warn(const std::string& text, std::string_view title);
  std::string InvalidSettings(const std::string& settings) const;
  std::string Text(const std::string& german) const { return m_translator.Text(german); }

  EventLoop& m_loop;
  Dialogs& m_dialogs;
  StatusPanels& m_panels;
  InputPipeline& m_pipeline;
  ReceiveLog& m_receiveLog;
  RaceState& m_state;
  ComPort& m_inputPort;
  ComPort& m_forwardPort;
  const Translator& m_translator;
  InputSettings m_settings;
  bool m_forwardFailing = false;  ///< the last forwarded line could not be written
  bool m_open = false;
  bool m_inputPortUsable = true;
  std::unique_ptr<Timer> m_statusTimer;
  std::unique_ptr<Timer> m_reopenTimer;
  std::function<void()> m_startNetwork;
  std::function<void()> m_closeSockets;
  BigDisplays* m_bigDisplays = nullptr;
  std::function<void(bool)> m_onOpenChanged;
};

}  // namespace lumatafel

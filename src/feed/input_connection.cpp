#include "feed/input_connection.h"

#include "feed/big_displays.h"
#include "feed/input_pipeline.h"
#include "feed/race_state.h"
#include "feed/receive_log.h"
#include "feed/status_panels.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "platform/serial.h"

namespace lumatafel {
namespace {
constexpr std::string_view kInputTitle = "Dateneingang";
constexpr std::string_view kOutputTitle = "Datenausgabe";
}  // namespace

InputConnection::InputConnection(EventLoop& loop, Dialogs& dialogs, StatusPanels& panels, InputPipeline& pipeline,
                                 ReceiveLog& receiveLog, RaceState& state, ComPort& inputPort, ComPort& forwardPort,
                                 const Translator& translator)
    : m_loop(loop),
      m_dialogs(dialogs),
      m_panels(panels),
      m_pipeline(pipeline),
      m_receiveLog(receiveLog),
      m_state(state),
      m_inputPort(inputPort),
      m_forwardPort(forwardPort),
      m_translator(translator) {
  m_statusTimer = loop.CreateTimer([this] { ResetStatus(); });
  m_statusTimer->SetInterval(kStatusResetMs);
  m_reopenTimer = loop.CreateTimer([this] { TryReopen(); });
  m_reopenTimer->SetInterval(kReopenMs);
  m_inputPort.OnReceive([this](std::string_view bytes) { OnSerialReceive(bytes); });
  m_inputPort.OnFailure([this](const std::string& error) { OnSerialFailure(error); });
  m_pipeline.SetForwardSink([this](std::string_view bytes) { ForwardBytes(bytes); });
}

InputConnection::~InputConnection() = default;

void InputConnection::Configure(const InputSettings& settings) {
  m_settings = settings;
  m_pipeline.SetForwarding(settings.forwardData);
  m_inputPortUsable = true;
  if (!settings.inputViaNetwork) {
    if (!m_inputPort.SetSettings(settings.inputPortSettings)) {
      Warn(InvalidSettings(settings.inputPortSettings), kInputTitle);
      m_inputPortUsable = false;
    }
    if (settings.inputPort > 0) m_inputPort.SetCommPort(settings.inputPort);
  }
  if (settings.forwardData && !settings.forwardOnInputPort) {
    if (!m_forwardPort.SetSettings(settings.forwardPortSettings))
      Warn(InvalidSettings(settings.forwardPortSettings), kOutputTitle);
    if (settings.forwardPort > 0) m_forwardPort.SetCommPort(settings.forwardPort);
  }
}

void InputConnection::Reconfigure(const InputSettings& settings) {
  const InputSettings before = m_settings;
  const bool separateForward = before.forwardData && !before.forwardOnInputPort;
  // A port whose number or line settings change is closed here and opened anew below: an open port
  // keeps the line settings it was opened with.
  if (!before.inputViaNetwork && (settings.inputViaNetwork || settings.inputPort != before.inputPort ||
                                  settings.inputPortSettings != before.inputPortSettings)) {
    m_reopenTimer->Stop();
    m_inputPort.SetPortOpen(false);
  }
  if (separateForward &&
      !(settings.forwardData && !settings.forwardOnInputPort && settings.forwardPort == before.forwardPort &&
        settings.forwardPortSettings == before.forwardPortSettings))
    m_forwardPort.SetPortOpen(false);
  if (before.inputViaNetwork && !settings.inputViaNetwork && m_open && m_closeSockets) m_closeSockets();
  Configure(settings);
  if (!m_open) return;

  std::string error;
  if (settings.inputViaNetwork) {
    if (!before.inputViaNetwork && m_startNetwork) m_startNetwork();
  } else if (!m_inputPort.PortOpen()) {
    if (!m_inputPortUsable) {
      Warn(InvalidSettings(settings.inputPortSettings), kInputTitle);
    } else if (!m_inputPort.SetPortOpen(true, &error)) {
      Warn(error, kInputTitle);
    }
    if (!m_inputPort.PortOpen()) {
      SetOpen(false);
      SetStatus(m_panels, StatusPanel::Settings, "");
      return;
    }
  }
  if (settings.forwardData && !settings.forwardOnInputPort && !m_forwardPort.PortOpen() &&
      !m_forwardPort.SetPortOpen(true, &error))
    Warn(error, kOutputTitle);
  UpdateStatusPanels();
}

void InputConnection::SetNetworkLink(std::function<void()> start, std::function<void()> closeSockets) {
  m_startNetwork = std::move(start);
  m_closeSockets = std::move(closeSockets);
}

void InputConnection::ToggleInput() {
  if (m_open) {
    if (m_dialogs.Ask(Text("Schnittstelle wirklich schlie\xDF"
                           "en"),
                      Text("Schnittstelle schlie\xDF"
                           "en"),
                      Buttons::YesNo, MessageIcon::Question) != Answer::Yes)
      return;
    if (m_bigDisplays) m_bigDisplays->InputClosing();
  }
  m_reopenTimer->Stop();

  bool open;
  if (m_settings.inputViaNetwork) {
    open = !m_open;
  } else {
    std::string error;
    const bool want = !m_inputPort.PortOpen();
    if (!m_inputPortUsable && want) {
      Warn(InvalidSettings(m_settings.inputPortSettings), kInputTitle);
    } else if (!m_inputPort.SetPortOpen(want, &error)) {
      Warn(error, kInputTitle);
    }
    open = m_inputPort.PortOpen();
  }
  SetOpen(open);

  if (m_settings.forwardData && !m_settings.forwardOnInputPort) {
    std::string error;
    if (!m_forwardPort.SetPortOpen(open, &error)) Warn(error, kOutputTitle);
  }

  if (open) {
    UpdateStatusPanels();
    if (!m_receiveLog.IsOpen()) {
      const LocalDateTime today = FromSerialDate(ToSerialDate(m_loop.GetClock().Now()) + m_state.clockOffset);
      std::string error;
      if (!m_receiveLog.Open(m_settings.dataFolder / ReceiveLogName(today), &error)) Warn(error, kInputTitle);
    }
  } else {
    SetStatus(m_panels, StatusPanel::Settings, "");
  }

  if (m_settings.inputViaNetwork) {
    if (open && m_startNetwork) m_startNetwork();
    if (!open && m_closeSockets) m_closeSockets();
  }

  if (m_bigDisplays) m_bigDisplays->InputSwitched(open);
}

void InputConnection::SetOpen(bool open) {
  m_open = open;
  if (m_onOpenChanged) m_onOpenChanged(open);
}

void InputConnection::UpdateStatusPanels() {
  const bool serial = !m_settings.inputViaNetwork;
  m_panels.SetPanelVisible(StatusPanel::Settings, serial);
  m_panels.SetPanelVisible(StatusPanel::IP, !serial);
  if (serial) {
    SetStatus(m_panels, StatusPanel::Settings,
              "COM" + std::to_string(m_inputPort.CommPort()) + " " + m_inputPort.Settings());
  }
}

// A receive log that cannot write stays in view: the panel's reset after each serial event would
// otherwise wipe its report within two seconds.
void InputConnection::ResetStatus() {
  m_statusTimer->Stop();
  SetStatus(m_panels, StatusPanel::Status, m_receiveLog.Failing() ? m_receiveLog.FailureText() : Text("Status:"));
}

void InputConnection::OnSerialReceive(std::string_view bytes) {
  m_pipeline.AppendInput(OemToAnsi(bytes));
  m_statusTimer->Start();
}

// A USB adapter pulled out or a peer that hung up: report it, show the input as closed and try to open
// the port again every few seconds, so the feed comes back on its own when the cable does. The report
// does not wait for the operator (the reopening goes on meanwhile), and a cable pulled again while its
// box is still open shows in that box rather than in a new one.
void InputConnection::OnSerialFailure(const std::string& error) {
  const std::string port = "COM" + std::to_string(m_inputPort.CommPort());
  const std::string device = m_inputPort.DevicePath();
  SetOpen(false);
  SetStatus(m_panels, StatusPanel::Status, port + " " + Text("getrennt"));
  m_reopenTimer->Start();
  // The port's text already names it: "COM<n> (<device>): " + what happened.
  m_dialogs.Report(device, error, Text(std::string(kInputTitle)), MessageIcon::Warning);
}

void InputConnection::TryReopen() {
  if (m_open || m_settings.inputViaNetwork) {
    m_reopenTimer->Stop();
    return;
  }
  if (!m_inputPort.SetPortOpen(true, nullptr)) return;
  m_reopenTimer->Stop();
  SetOpen(true);
  UpdateStatusPanels();
  SetStatus(m_panels, StatusPanel::Status,
            "COM" + std::to_string(m_inputPort.CommPort()) + " " + Text("wieder verbunden"));
  m_statusTimer->Start();
}

// Forwarding runs inside the framing, so a port that cannot write is reported by a box that does not
// wait, once per run of failures (not once per line); the feed goes on either way.
void InputConnection::ForwardBytes(std::string_view oemBytes) {
  ComPort* port = m_settings.forwardOnInputPort && m_inputPort.PortOpen() ? &m_inputPort
                  : m_forwardPort.PortOpen()                              ? &m_forwardPort
                                                                          : nullptr;
  if (!port) return;
  std::string error;
  const bool written = port->Output(oemBytes, &error);
  if (!written && !m_forwardFailing) {
    m_dialogs.Report(port->DevicePath(),
                     "COM" + std::to_string(port->CommPort()) + " (" + port->DevicePath() + "): " + error,
                     Text(std::string(kOutputTitle)), MessageIcon::Warning);
  }
  m_forwardFailing = !written;
}

void InputConnection::Warn(const std::string& text, std::string_view title) {
  m_dialogs.Message(text, Text(std::string(title)), MessageIcon::Warning);
}

std::string InputConnection::InvalidSettings(const std::string& settings) const {
  return Text("Ung\xFCltige Schnittstelleneinstellungen:") + " " + settings;
}

bool InputConnection::Shutdown(std::string* receiveLogError) {
  m_statusTimer->Stop();
  m_reopenTimer->Stop();
  if (m_settings.inputViaNetwork && m_closeSockets) m_closeSockets();
  m_forwardPort.SetPortOpen(false);
  m_inputPort.SetPortOpen(false);
  const bool logWritten = m_receiveLog.Close(receiveLogError);
  SetOpen(false);
  return logWritten;
}

}  // namespace lumatafel

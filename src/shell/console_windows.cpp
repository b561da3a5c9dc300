/*
 * Puts the operator's windows and boxes on a text stream, and every line goes through PrintLine.
 * HeadlessDialogs prints boxes when verbose and answers them at once with their default. Its
 * "Later" variants post the same work to the event loop, so their callbacks run from there, as
 * after a closed box. ConsoleWindows prints panels, caption and input state only when they change.
 * It keeps the clock panel's text for RunSummary, and a one-second timer, started by Follow,
 * prints the summary whenever it differs from the last one printed.
 */
#include "shell/console_windows.h"

#include <climits>

#include "feed/race_state.h"
#include "platform/codepage.h"
#include "platform/timer.h"

namespace lumatafel {

// Only the ansi part is converted from Windows-1252; the prefix is written as given.
void PrintLine(std::FILE* out, std::string_view prefix, std::string_view ansi) {
  const std::string text = std::string(prefix) + AnsiToUtf8(ansi) + "\n";
  std::fwrite(text.data(), 1, text.size(), out);
  std::fflush(out);
}

void HeadlessDialogs::Message(std::string_view text, std::string_view title, MessageIcon) {
  if (!verbose) return;
  PrintLine(m_out, "message: ", std::string(title) + ": " + std::string(text));
}

Answer HeadlessDialogs::Ask(std::string_view text, std::string_view title, Buttons buttons, MessageIcon) {
  if (verbose) PrintLine(m_out, "question (default answer): ", std::string(title) + ": " + std::string(text));
  // Ok answers Ok, YesNo answers No, and any other set of buttons answers Cancel.
  switch (buttons) {
    case Buttons::Ok:
      return Answer::Ok;
    case Buttons::YesNo:
      return Answer::No;
    default:
      return Answer::Cancel;
  }
}

void HeadlessDialogs::MessageLater(std::string text, std::string title, MessageIcon icon,
                                   std::function<void()> closed) {
  // The texts and callback are moved into the task so they live until the loop runs it; closed
  // runs after the message is handled, and only when one was given.
  m_loop.Post([this, text = std::move(text), title = std::move(title), icon, closed = std::move(closed)] {
    Message(text, title, icon);
    if (closed) closed();
  });
}

void HeadlessDialogs::AskLater(std::string text, std::string title, Buttons buttons, MessageIcon icon,
                               std::function<void(Answer)> answered) {
  m_loop.Post([this, text = std::move(text), title = std::move(title), buttons, icon, answered = std::move(answered)] {
    const Answer answer = Ask(text, title, buttons, icon);
    if (answered) answered(answer);
  });
}

void HeadlessDialogs::InputBoxLater(std::string prompt, std::string caption, std::string defaultText,
                                    std::function<void(std::string)> entered) {
  m_loop.Post([this, prompt = std::move(prompt), caption = std::move(caption), defaultText = std::move(defaultText),
               entered = std::move(entered)] {
    // InputBox always returns an empty string here, so entered receives "" as if the operator
    // cancelled.
    std::string text = InputBox(prompt, caption, defaultText);
    if (entered) entered(std::move(text));
  });
}

namespace {

const char* PanelName(StatusPanel panel) {
  static const char* const kNames[] = {"Status", "Settings", "IP", "ConnectTime"};
  // The names follow the StatusPanel values by position, so the enum value indexes the table
  // directly.
  return kNames[size_t(panel)];
}

std::string KindName(RunKind kind) {
  switch (kind) {
    case RunKind::Training:
      return "training";
    case RunKind::Race:
      return "race";
    case RunKind::Regularity:
      return "regularity";
    default:
      // A kind with no name prints its number, for example "kind 4".
      return "kind " + std::to_string(int(kind));
  }
}

}  // namespace

void HeadlessPanels::SetPanelText(StatusPanel panel, const std::string& text) {
  if (!verbose || text.empty()) return;
  PrintLine(m_out, std::string(PanelName(panel)) + ":", text);
}

std::string RunSummary(const RaceState& state, const std::string& clockText) {
  // With no kind and no title nothing is announced yet; the empty result makes PrintSummary print
  // nothing.
  if (state.runKind == RunKind::None && state.runTitle.empty()) return {};
  std::string line = state.runTitle + " | " + KindName(state.runKind) + " | leader: ";
  // The leader is the competitor at position 1; if there is none, or it has no text entry, the
  // line shows "-", e.g. "Cup | race | leader: - | laps to go: 3".
  const int leader = TableValue(state.competitorAtPosition, 1);
  if (leader > 0 && InTable(state.competitorText, leader)) {
    const CompetitorText& text = state.competitorText[size_t(leader)];
    line += text.startNumber + " " + text.surname;
    if (!text.firstName.empty()) line += " " + text.firstName;
  } else {
    line += "-";
  }
  // A negative count leaves the laps part out.
  if (state.lapsToGo >= 0) line += " | laps to go: " + std::to_string(state.lapsToGo);
  // The panel's own text ("Laufdauer: 00:12:34", "Final Lap", "Lauf ist beendet"), trimmed as shown.
  const size_t first = clockText.find_first_not_of(' ');
  // An empty or all-blank clock text adds nothing.
  if (first != std::string::npos) line += " | " + clockText.substr(first);
  return line;
}

ConsoleWindows::ConsoleWindows(EventLoop& loop, std::FILE* out)
    : m_out(out), m_summaryTimer(loop.CreateTimer([this] { PrintSummary(); })) {
  // The interval is set here, but the timer runs only once Follow starts it.
  m_summaryTimer->SetInterval(kSummaryIntervalMs);
}

ConsoleWindows::~ConsoleWindows() = default;

void ConsoleWindows::Follow(const RaceState& state) {
  m_state = &state;
  m_summaryTimer->Start();
}

void ConsoleWindows::PrintSummary() {
  if (!m_state) return;
  const std::string summary = RunSummary(*m_state, m_clockText);
  // The clock text is part of the line, so a running clock prints about once a tick and a stopped
  // one prints nothing more.
  if (summary.empty() || summary == m_lastSummary) return;
  m_lastSummary = summary;
  PrintLine(m_out, "run: ", summary);
}

void ConsoleWindows::SetPanelText(StatusPanel panel, const std::string& text) {
  if (panel == StatusPanel::ConnectTime) {
    // Changes every second while a run goes on: it waits for the summary line.
    m_clockText = text;
    return;
  }
  // A panel seen for the first time starts as empty, so an empty first text prints nothing;
  // all-blank text is stored but not printed.
  std::string& shown = m_panels[panel];
  if (shown == text) return;
  shown = text;
  const size_t first = text.find_first_not_of(' ');
  if (first != std::string::npos) PrintLine(m_out, std::string(PanelName(panel)) + ": ", text.substr(first));
}

void ConsoleWindows::SetCaption(const std::string& caption) {
  if (caption == m_caption) return;
  m_caption = caption;
  PrintLine(m_out, "caption: ", caption);
}

void ConsoleWindows::SetInputOpen(bool open) {
  // m_inputOpen starts at -1, so the first call always prints.
  if (m_inputOpen == int(open)) return;
  m_inputOpen = int(open);
  PrintLine(m_out, "input: ", open ? "open" : "closed");
}

WindowPositionRecord ConsoleWindows::GetPlacement(std::string_view form) {
  const auto found = m_placements.find(form);
  // A form never placed gets a default record.
  return found == m_placements.end() ? WindowPositionRecord{} : found->second;
}

void ConsoleWindows::SetPlacement(std::string_view form, const WindowPositionRecord& record) {
  m_placements[std::string(form)] = record;
}

std::pair<int, int> ConsoleWindows::PrimaryScreenTwips() {
  return {INT_MAX, INT_MAX};
}

void ConsoleWindows::ShowProgress(int percent) {
  // Only the changes between replaying (percent 0 or more) and not replaying (negative) print;
  // repeated percents are silent.
  if (percent >= 0 && !m_replaying) {
    m_replaying = true;
    PrintLine(m_out, "", "replay started");
  } else if (percent < 0 && m_replaying) {
    m_replaying = false;
    PrintLine(m_out, "", "replay finished");
  }
}

}  // namespace lumatafel

#include "headless/headless_feed.h"

#include <cerrno>
#include <cstdio>

#include "feed/decoder.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace lumatafel {
namespace {

void PrintUtf8(const char* prefix, std::string_view ansi) {
  const std::string text = AnsiToUtf8(ansi);
  std::fprintf(stderr, "%s%s\n", prefix, text.c_str());
}

}  // namespace

void HeadlessDialogs::Message(std::string_view text, std::string_view title, MessageIcon) {
  if (!verbose) return;
  PrintUtf8("message: ", std::string(title) + ": " + std::string(text));
}

Answer HeadlessDialogs::Ask(std::string_view text, std::string_view title, Buttons buttons, MessageIcon) {
  if (verbose) PrintUtf8("question (default answer): ", std::string(title) + ": " + std::string(text));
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
    std::string text = InputBox(prompt, caption, defaultText);
    if (entered) entered(std::move(text));
  });
}

void HeadlessPanels::SetPanelText(StatusPanel panel, const std::string& text) {
  if (!verbose || text.empty()) return;
  static const char* const kNames[] = {"Status", "Settings", "IP", "ConnectTime"};
  PrintUtf8((std::string(kNames[size_t(panel)]) + ":").c_str(), text);
}

bool RefusingClockSetter::SetDate(int, int, int, ClockSetError* error) {
  if (error) *error = {"the replay does not set the computer's clock", EPERM};
  return false;
}

bool RefusingClockSetter::SetTime(int, int, int, ClockSetError* error) {
  if (error) *error = {"the replay does not set the computer's clock", EPERM};
  return false;
}

HeadlessFeed::HeadlessFeed(const std::string& dataFolder, std::optional<LocalDateTime> start) {
  if (start) m_loop.clock().SetNow(*start);
  m_settings.dataFolder = dataFolder;
  m_context =
      std::make_unique<FeedContext>(m_state, m_settings, m_screens, m_bigDisplays, m_shell, m_panels, m_dialogs,
                                    m_store, m_keyLog, m_loop.GetClock(), m_stopwatch, m_clockSetter, m_translator);
  m_stopwatch.pStart();
  ResetRaceState(m_state, 1, false, &m_keyLog);
  if (!dataFolder.empty()) {
    const LocalDateTime today = m_loop.GetClock().Now();
    char day[16];
    std::snprintf(day, sizeof day, "%04d-%02d-%02d/", today.year, today.month, today.day);
    m_keyLog.SetDailyFolder(dataFolder + day);
    // A folder that cannot be made is one of the WriteFailures the tool reports at its end.
    MakeFolder(AnsiToPath(dataFolder + day), &m_dailyFolderError);
    m_keyLog.Enable();
  }
  m_decoder = std::make_unique<FeedDecoder>(*m_context);
  m_pipeline = std::make_unique<InputPipeline>(m_loop, m_state, *m_decoder);
}

HeadlessFeed::~HeadlessFeed() = default;

std::vector<std::string> HeadlessFeed::WriteFailures() const {
  std::vector<std::string> failures;
  if (!m_dailyFolderError.empty()) failures.push_back("daily folder: " + AnsiToUtf8(m_dailyFolderError));
  if (m_keyLog.DroppedLines() > 0)
    failures.push_back("key log " + AnsiToUtf8(m_keyLog.FilePath()) + ": " + std::to_string(m_keyLog.DroppedLines()) +
                       " line(s) not written: " + AnsiToUtf8(m_keyLog.LastError()));
  for (const RaceState::UnwrittenResultFile& file : m_state.unwrittenResultFiles)
    failures.push_back("result file " + AnsiToUtf8(file.folder + file.name) +
                       " not written: " + AnsiToUtf8(file.error));
  return failures;
}

LineDecoder& HeadlessFeed::decoder() {
  return *m_decoder;
}

}  // namespace lumatafel

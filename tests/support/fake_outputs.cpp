/*
 * Recording fakes for what the feed drives: each method appends a readable call string to its
 * `calls` or `intents` vector, and a few also mirror a field that the matching getter returns.
 * RecordingBigDisplays records each event and then forwards it to a real BigDisplayModule, whose
 * board operations land in RecordingBoards. FeedTestbed builds all of these around one
 * FeedContext. Its members are constructed in header declaration order, so the state, fakes, store
 * and stopwatch exist before `feed` and `runClock` take references to them.
 */
#include "support/fake_outputs.h"

#include <cstdio>

namespace lumatafel::testing {

namespace {

// Formatting helpers, for example Call("FahrerAnzeigen", 2, 5) gives "FahrerAnzeigen(2,5)" and
// Call("SetMarker", true) gives "SetMarker(true)". Text arguments must be passed as std::string: a
// bare const char* would pick the bool overload, because that standard conversion ranks above the
// user-defined one to std::string.
std::string Call(const char* name) {
  return std::string(name);
}
std::string Call(const char* name, int a) {
  return std::string(name) + "(" + std::to_string(a) + ")";
}
std::string Call(const char* name, int a, int b) {
  return std::string(name) + "(" + std::to_string(a) + "," + std::to_string(b) + ")";
}
std::string Call(const char* name, const std::string& text) {
  return std::string(name) + "(" + text + ")";
}
std::string Call(const char* name, bool on) {
  return std::string(name) + (on ? "(true)" : "(false)");
}

}  // namespace

// --- RecordingScreen ---------------------------------------------------------------------------------

void RecordingScreen::FussZeilenDarstellen(int mode) {
  calls.push_back(Call("FussZeilenDarstellen", mode));
}
void RecordingScreen::ZeigeFahrer(int competitor) {
  calls.push_back(Call("ZeigeFahrer", competitor));
}
void RecordingScreen::FahrerAnzeigen(int fromPosition, int toPosition) {
  calls.push_back(Call("FahrerAnzeigen", fromPosition, toPosition));
}
void RecordingScreen::DifferenzAnzeigen(int fromPosition) {
  calls.push_back(Call("DifferenzAnzeigen", fromPosition));
}
void RecordingScreen::AlleAnzeigen() {
  calls.push_back(Call("AlleAnzeigen"));
}
void RecordingScreen::PitStopZeigen(int competitor) {
  calls.push_back(Call("PitStopZeigen", competitor));
}
void RecordingScreen::Renndaten_Init(int mode) {
  calls.push_back(Call("Renndaten_Init", mode));
}
void RecordingScreen::LaptimeAus() {
  calls.push_back(Call("LaptimeAus"));
}
void RecordingScreen::WSset() {
  calls.push_back(Call("WSset"));
}
void RecordingScreen::SetStartReiheS(const std::string& row) {
  calls.push_back(Call("SetStartReiheS", row));
}
void RecordingScreen::StartaufstellungDarstellen(const std::string& row) {
  calls.push_back(Call("StartaufstellungDarstellen", row));
}
void RecordingScreen::MeisterschaftDarstellen() {
  calls.push_back(Call("MeisterschaftDarstellen"));
}
void RecordingScreen::ErgebnisZeigen(bool atOnce) {
  calls.push_back(Call("ErgebnisZeigen", atOnce));
}
void RecordingScreen::RennenZeigen(ScreenKind newKind) {
  // The enum is recorded as its number; `kind` is then what rdSx() returns.
  calls.push_back(Call("RennenZeigen", ScreenKindNumber(newKind)));
  kind = newKind;
}
void RecordingScreen::SetMarker(bool on) {
  calls.push_back(Call("SetMarker", on));
  marker = on;
}
void RecordingScreen::Hide() {
  calls.push_back(Call("Hide"));
  visible = false;
}
void RecordingScreen::Show() {
  calls.push_back(Call("Show"));
  visible = true;
}
void RecordingScreen::StopTimerWeiter() {
  calls.push_back(Call("StopTimerWeiter"));
  timerWeiterRunning = false;
}
void RecordingScreen::StartTimerErgEinblenden(const std::string& tag) {
  calls.push_back(Call("StartTimerErgEinblenden", tag));
}
void RecordingScreen::StopResultTimers() {
  calls.push_back(Call("StopResultTimers"));
}

// --- RecordingBoards ------------------------------------------------------------------------------------

void RecordingBoards::GaReset() {
  calls.push_back(Call("GaReset"));
}
void RecordingBoards::SetPortsOpen(bool open) {
  calls.push_back(Call("SetPortsOpen", open));
}
void RecordingBoards::GaShowOrder(int fromPosition) {
  calls.push_back(Call("GaShowOrder", fromPosition));
}
void RecordingBoards::GaStopResultPages() {
  // A plain string, the same as Call with only a name.
  calls.push_back("GaStopResultPages");
}

void RecordingBoards::GaBuildResults(int kind, bool championship) {
  // Formatted here, for example kind 0 with a championship gives "GaBuildResults(0,true)".
  calls.push_back("GaBuildResults(" + std::to_string(kind) + (championship ? ",true)" : ",false)"));
}
void RecordingBoards::GaShowClock(const std::string& timeOfDay) {
  calls.push_back(Call("GaShowClock", timeOfDay));
}
void RecordingBoards::GaShowRemaining(int seconds) {
  calls.push_back(Call("GaShowRemaining", seconds));
}
void RecordingBoards::GaLapsToGo(int laps) {
  calls.push_back(Call("GaLapsToGo", laps));
}
void RecordingBoards::GaMovendaClock(bool on) {
  calls.push_back(Call("GaMovendaClock", on));
  movendaClockOn = on;
}

// --- RecordingBigDisplays ------------------------------------------------------------------------------

RecordingBigDisplays::RecordingBigDisplays(const RaceState& state, const Clock& clock)
    : m_state(state), m_clock(clock) {}

void RecordingBigDisplays::InputClosing() {
  // The intent is recorded before forwarding, so in time it comes before any board calls the
  // module makes in response.
  intents.push_back(Call("InputClosing"));
  m_module.InputClosing();
}
void RecordingBigDisplays::InputSwitched(bool open) {
  intents.push_back(Call("InputSwitched", open));
  m_module.InputSwitched(open);
}
void RecordingBigDisplays::BoardCleared() {
  intents.push_back(Call("BoardCleared"));
  m_module.BoardCleared();
}
void RecordingBigDisplays::RunStarted(bool firstStart) {
  intents.push_back(Call("RunStarted", firstStart));
  m_module.RunStarted(firstStart);
}
void RecordingBigDisplays::OrderChanged(int fromPosition) {
  intents.push_back(Call("OrderChanged", fromPosition));
  m_module.OrderChanged(fromPosition);
}
void RecordingBigDisplays::ResultListReady(RunKind kind) {
  // RunKind is recorded by its underlying integer value.
  intents.push_back(Call("ResultListReady", int(kind)));
  m_module.ResultListReady(kind);
}
void RecordingBigDisplays::ChampionshipShown() {
  intents.push_back(Call("ChampionshipShown"));
  m_module.ChampionshipShown();
}
void RecordingBigDisplays::ScreensLeftResults() {
  intents.push_back(Call("ScreensLeftResults"));
  m_module.ScreensLeftResults();
}
void RecordingBigDisplays::RunClockTick(int seconds) {
  intents.push_back(Call("RunClockTick", seconds));
  m_module.RunClockTick(seconds);
}
void RecordingBigDisplays::RunClockReceived(int seconds) {
  intents.push_back(Call("RunClockReceived", seconds));
  m_module.RunClockReceived(seconds);
}
void RecordingBigDisplays::LapsToGo(int laps) {
  intents.push_back(Call("LapsToGo", laps));
  m_module.LapsToGo(laps);
}

// --- RecordingShell ------------------------------------------------------------------------------------

void RecordingShell::SetCurrentLayoutKind(ScreenKind kind) {
  calls.push_back(Call("SetCurrentLayoutKind", ScreenKindNumber(kind)));
  layoutKind = kind;
}
void RecordingShell::ShowStartScreen(int index) {
  calls.push_back(Call("ShowStartScreen", index));
}
void RecordingShell::StartScreensBack() {
  calls.push_back(Call("StartScreensBack"));
}
void RecordingShell::InitSpedSek() {
  calls.push_back(Call("InitSpedSek"));
}
void RecordingShell::ShowCountdownWindow() {
  calls.push_back(Call("ShowCountdownWindow"));
}
void RecordingShell::CloseCountdownWindow() {
  calls.push_back(Call("CloseCountdownWindow"));
}
void RecordingShell::ShowMessage(const std::string& targets, const std::string& text, int seconds) {
  calls.push_back("ShowMessage(" + targets + "|" + text + "|" + std::to_string(seconds) + ")");
}
void RecordingShell::StartDisplayTimer() {
  calls.push_back(Call("StartDisplayTimer"));
}

// --- FakeSystemClockSetter -----------------------------------------------------------------------------

bool FakeSystemClockSetter::SetDate(int year, int month, int day, ClockSetError* errorText) {
  char text[40];
  // A 40-byte buffer is enough for "SetDate(2024-05-01)"; the call is recorded whether or not it
  // succeeds.
  std::snprintf(text, sizeof text, "SetDate(%04d-%02d-%02d)", year, month, day);
  calls.push_back(text);
  // The error is written only on failure and only when a pointer is given, always with error
  // number 1.
  if (!succeed && errorText) *errorText = {error, 1};
  return succeed;
}

bool FakeSystemClockSetter::SetTime(int hour, int minute, int second, ClockSetError* errorText) {
  char text[40];
  std::snprintf(text, sizeof text, "SetTime(%02d:%02d:%02d)", hour, minute, second);
  calls.push_back(text);
  if (!succeed && errorText) *errorText = {error, 1};
  return succeed;
}

// --- FeedTestbed ---------------------------------------------------------------------------------------

FeedTestbed::FeedTestbed(const Translator* texts)
    : bigDisplays(state, loop.GetClock()),
      store(dir.path() / "settings"),
      stopwatch(loop.GetClock()),
      keyLog(loop.GetClock(), stopwatch, state),
      feed{state,
           settings,
           screens,
           bigDisplays,
           shell,
           panels,
           dialogs,
           store,
           keyLog,
           loop.GetClock(),
           stopwatch,
           systemClock,
           texts ? *texts : translator},
      runClock(loop, feed) {
  // The folder path ends with "/", so files can be named by appending to it.
  settings.dataFolder = dir.path().string() + "/";
  // The key log's daily folder is the same temp folder as the settings' data folder.
  keyLog.SetDailyFolder(settings.dataFolder);
  // The stopwatch starts at construction, so timings in tests count from here.
  stopwatch.pStart();
  // Every testbed begins with one screen, so screen(0) exists and outputScreenCount is 1.
  AddScreen();
}

// Members are destroyed in reverse declaration order, so `runClock` and `feed` go before the
// objects they refer to.
FeedTestbed::~FeedTestbed() = default;

RecordingScreen& FeedTestbed::AddScreen(ScreenNotifyFlags flags) {
  // `screenObjects` owns the screens, and `screens` holds raw pointers to the same objects for the
  // feed. outputScreenCount follows its size, so a second AddScreen sets it to 2.
  screenObjects.push_back(std::make_unique<RecordingScreen>(flags));
  screens.push_back(screenObjects.back().get());
  state.outputScreenCount = int(screens.size());
  return *screenObjects.back();
}

void FeedTestbed::ClearCalls() {
  // Only the screens, big displays (intents and board calls), shell and system clock are cleared;
  // the dialogs' and panels' records are kept.
  for (auto& s : screenObjects) s->Clear();
  bigDisplays.Clear();
  shell.Clear();
  systemClock.calls.clear();
}

}  // namespace lumatafel::testing

#include "bigdisplay/scoreboards.h"

#include <algorithm>

#include "feed/formatters.h"
#include "feed/race_state.h"
#include "platform/clock.h"

namespace lumatafel {
namespace {

constexpr int kTestMs = 10000;
constexpr int kKloftRollMs = 2000;
constexpr int kDmcTitleMs = 2200;
constexpr int64_t kNsPerSecond = 1'000'000'000;

}  // namespace

Scoreboards::Scoreboards(EventLoop& loop, BoardSenders& senders, const RaceState& state, const Clock& clock)
    : m_loop(loop),
      m_senders(senders),
      m_state(state),
      m_clock(clock),
      m_queue(loop, [this](const std::string& entry) { ShiftScrollZone(entry); }),
      m_rollPattern(KloftRollStart()),
      m_pageTimer(loop.CreateTimer([this] { GaNextPage(); })),
      m_kloftTestTimer(loop.CreateTimer([this] { KloftRollTick(); })),
      m_testTimer(loop.CreateTimer([this] {
        // The test is over. A result page written meanwhile has cleared the hold and owns the boards
        // now: its cycle goes on.
        m_kloftTestTimer->Stop();
        if (m_hold) GaStopCycles();
      })),
      m_titleTimer(loop.CreateTimer([this] { DmcNextTitle(); })) {
  m_kloftTestTimer->SetInterval(kKloftRollMs);
  m_titleTimer->SetInterval(kDmcTitleMs);
  m_testTimer->SetInterval(kTestMs);
  m_testTimer->SetSingleShot(true);
  ApplySettings(m_settings);
}

Scoreboards::~Scoreboards() = default;

void Scoreboards::ApplySettings(const BoardSettings& settings) {
  m_settings = settings;
  m_movendaOptions = MovendaOptionsOf(settings);
  m_kloftOptions = KloftOptionsOf(settings);
  m_amcaOptions = AmcaOptionsOf(settings);
  // One slot is in use at a time; should several be marked, the first one is.
  const auto& slots = m_settings.slotSettings;
  const int slot = m_settings.SlotInUse();
  if (slot != m_slot) {
    // Pages and zone lines were built for the other board's lines: they would not fit this one.
    m_pageTimer->Stop();
    m_titleTimer->Stop();
    m_pages.clear();
    m_pageCursor = 0;
    m_zone.Forget();
  }
  m_slot = slot;
  if (m_slot == board_slot::kNone) {
    m_queue.SetFormat(BoardFamily::None, 0);
  } else {
    m_queue.SetFormat(kBoardSlots[size_t(m_slot)].family, slots[size_t(m_slot)].DZ);
  }
}

// ---------------------------------------------------------------------------------------------
// What the settings make of the families' options

MovendaOptions Scoreboards::MovendaOptionsOf(const BoardSettings& settings) {
  const BoardSlotSettings& s = settings.slotSettings[board_slot::kMovenda];
  MovendaOptions options;
  options.lines = kBoardSlots[board_slot::kMovenda].lines;
  options.scrollLines = std::clamp(s.scrollLines, 0, options.lines);
  options.DZ = s.DZ;
  options.KD = s.KD;
  options.KGZ = s.KGZ;
  options.KLL = s.KLL;
  options.KGA = s.KGA;
  return options;
}

KloftOptions Scoreboards::KloftOptionsOf(const BoardSettings& settings) {
  const BoardSlotSettings& s = settings.slotSettings[board_slot::kKloft];
  KloftOptions options;
  options.lines = std::max(1, s.lines);
  options.scrollLines = std::clamp(s.scrollLines, 0, options.lines);
  options.DZ = s.DZ;
  options.POS = s.POS;
  options.LRP = s.LRP;
  return options;
}

bool Scoreboards::InUse(int slot) const {
  return m_slot == slot;
}

int Scoreboards::SlotInUse() const {
  return m_slot;
}

int Scoreboards::AmcaClockOption() const {
  return m_settings.slotSettings[board_slot::kAmca].clockOption;
}

bool Scoreboards::MovendaClockOn() const {
  return m_movenda.ClockOn();
}

bool Scoreboards::ResultPagesRunning() const {
  return m_pageTimer->IsActive();
}

Scoreboards::Commands Scoreboards::VisibleCommands() const {
  const auto& slots = m_settings.slotSettings;
  Commands commands;
  commands.clearButton = std::any_of(slots.begin(), slots.end(), [](const BoardSlotSettings& s) { return s.inUse; });
  commands.testMenu =
      slots[board_slot::kMovenda].inUse || slots[board_slot::kAmca].inUse || slots[board_slot::kKloft].inUse;
  commands.clockMenu = slots[board_slot::kMovenda].inUse;
  return commands;
}

std::string Scoreboards::ClockDigits() const {
  const std::string now = TimingNow(m_state, m_clock);  // "dd.mm.yy hh:nn:ss"
  const std::string time = now.size() >= 8 ? now.substr(now.size() - 8) : std::string(8, '0');
  return time.substr(0, 2) + time.substr(3, 2) + time.substr(6, 2);
}

int64_t Scoreboards::ElapsedNs() const {
  return m_loop.GetClock().MonotonicNanoseconds();
}

// ---------------------------------------------------------------------------------------------
// Lines

void Scoreboards::Send(int slot, const std::vector<std::string>& frames) {
  for (const std::string& frame : frames) m_senders.Send(slot, frame);
}

void Scoreboards::MovendaSetLine(int n, const std::string& text) {
  if (n == 0 && text.empty()) m_zone.Forget();
  Send(board_slot::kMovenda, m_movenda.SetLine(n, text));
}

void Scoreboards::KloftSetLine(int n, const std::string& text) {
  m_senders.Send(board_slot::kKloft, KloftFrame(n, text));
}

void Scoreboards::SetLine(int n, const std::string& text) {
  switch (m_slot) {
    case board_slot::kMovenda:
      MovendaSetLine(n, text);
      break;
    case board_slot::kKloft:
      KloftSetLine(n, text);
      break;
    case board_slot::kAmca:
      AmcaSetLine(n, text, true);
      break;
    default:
      break;  // the DMC board writes its lines its own way
  }
}

void Scoreboards::ShiftScrollZone(std::string text) {
  int lines = 0, scrollLines = 0;
  if (m_slot == board_slot::kMovenda) {
    lines = Movenda().lines;
    scrollLines = Movenda().scrollLines;
  } else if (m_slot == board_slot::kKloft) {
    lines = Kloft().lines;
    scrollLines = Kloft().scrollLines;
  } else if (m_slot == board_slot::kAmca) {
    lines = kAmcaLines;
    scrollLines = Amca().scrollLines;
  } else {
    return;
  }
  for (const auto& [n, line] : m_zone.Shift(std::move(text), lines, scrollLines)) SetLine(n, line);
}

void Scoreboards::Apply(LineBuild build) {
  for (const auto& [n, text] : build.lines) SetLine(n, text);
  if (build.shiftIn) ShiftScrollZone(std::move(*build.shiftIn));
  if (build.queueEntry) m_queue.QueuePush(std::move(*build.queueEntry));
}

void Scoreboards::MovendaLine(int p, bool scroll) {
  Apply(m_movenda.Line(m_state, Movenda(), p, scroll));
}

void Scoreboards::KloftLine(int p, bool scroll) {
  Apply(lumatafel::KloftLine(m_state, Kloft(), p, scroll));
}

void Scoreboards::GaShowOrder(int fromPosition) {
  const int from = std::max(fromPosition, 1);
  if (m_slot == board_slot::kMovenda) {
    const MovendaOptions& options = Movenda();
    const int fixed = options.lines - options.scrollLines;
    const BoardSlotSettings& s = m_settings.slotSettings[board_slot::kMovenda];
    if (fromPosition <= 0) {
      for (int i = 1; i <= options.lines; ++i) MovendaLine(i, false);
    } else if (m_state.runKind == RunKind::Regularity && options.KGA) {
      MovendaLine(from, false);  // the rotating deviation line
    } else if (from > fixed) {
      MovendaLine(from, true);
    } else {
      for (int i = from; i <= fixed; ++i) MovendaLine(i, false);
      // A crossing within the fixed lines also rolls through the zone when it tells something the
      // fixed lines do not: always when so set, the field beyond the board in training, total times.
      const bool training = m_state.runKind == RunKind::Training;
      const bool alsoScroll =
          s.scrollAlways || (training && m_state.rankedCount > options.lines) || (!training && options.KGZ);
      if (options.scrollLines > 0 && alsoScroll) MovendaLine(from, true);
    }
  } else if (m_slot == board_slot::kKloft) {
    const KloftOptions& options = Kloft();
    const int fixed = options.lines - options.scrollLines;
    if (fromPosition <= 0) {
      for (int i = 1; i <= options.lines; ++i) KloftLine(i, false);
    } else if (from <= fixed) {
      for (int i = from; i <= fixed; ++i) KloftLine(i, false);
    } else {
      KloftLine(from, true);
    }
  } else if (m_slot == board_slot::kAmca) {
    AmcaShowOrder(fromPosition);
  }
  if (m_slot == board_slot::kDmc) DmcShowOrder(fromPosition);
}

// ---------------------------------------------------------------------------------------------
// Idle picture and result pages

void Scoreboards::GaReset() {
  // Pages and the test pattern are written in one go, so the hold never needs waiting for here.
  m_pageTimer->Stop();
  m_titleTimer->Stop();
  m_pages.clear();
  m_zone.Forget();
  if (InUse(board_slot::kMovenda)) Send(board_slot::kMovenda, m_movenda.Reset());
  if (InUse(board_slot::kAmca)) AmcaSendNow(m_amca.Reset(Amca()));
  if (InUse(board_slot::kDmc)) {
    m_dmcHeadlineCount = -1;
    Send(board_slot::kDmc, m_dmc.Initialise(m_settings.slotSettings[board_slot::kDmc].brightness));
  }
  m_queue.QueueClear();
  if (InUse(board_slot::kKloft)) KloftSetLine(0, {});
  m_pageCursor = 0;
}

void Scoreboards::SetPortsOpen(bool open) {
  m_senders.SetPortsOpen(open);
}

void Scoreboards::GaBuildResults(int kind, bool championship) {
  GaReset();
  if (InUse(board_slot::kMovenda)) GaMovendaClock(true);
  m_pageTimer->SetInterval(std::max(1, m_settings.resultPageSeconds) * 1000);
  m_hideAtNs = ElapsedNs() + int64_t(m_settings.resultHideSeconds) * kNsPerSecond;
  const RunKind runKind = RunKind(kind);
  if (m_slot == board_slot::kMovenda) {
    m_pages = MovendaResultLines(m_state, Movenda(), runKind, championship);
  } else if (m_slot == board_slot::kKloft && !Kloft().LRP) {
    m_pages = KloftResultLines(m_state, Kloft(), runKind, championship);
  } else if (m_slot == board_slot::kAmca) {
    m_pages = AmcaResultLines(m_state, Amca(), runKind, championship);
  } else if (m_slot == board_slot::kDmc) {
    DmcBuildResults(kind, championship);
  } else {
    // A Kloft board showing start numbers only has no pages.
    return;
  }
  m_pageTimer->Start();
  GaNextPage();
}

void Scoreboards::GaNextPage() {
  if (m_settings.resultHideSeconds > 0 && ElapsedNs() >= m_hideAtNs) {
    GaReset();
    if (InUse(board_slot::kMovenda)) GaMovendaClock(true);
    return;
  }
  m_hold = true;
  size_t written = 0;
  if (InUse(board_slot::kMovenda)) {
    const MovendaDisplay::Frames frames = m_movenda.Page(m_pages, m_pageCursor, ClockDigits());
    Send(board_slot::kMovenda, frames);
    written = size_t(Movenda().lines);
  } else if (InUse(board_slot::kKloft)) {
    Send(board_slot::kKloft, KloftPageFrames(m_pages, m_pageCursor, KloftLines()));
    written = size_t(KloftLines());
  } else if (InUse(board_slot::kAmca)) {
    written = AmcaNextPage();
  } else if (InUse(board_slot::kDmc)) {
    Send(board_slot::kDmc, m_dmc.Page(m_pages, m_pageCursor));
    written = size_t(kDmcPageLines);
  }
  if (!m_pages.empty()) m_pageCursor = (m_pageCursor + written) % m_pages.size();
  // A page written while the test runs ends the test's hold too: the pages own the boards from now on.
  m_hold = false;
}

void Scoreboards::GaStopResultPages() {
  m_pageTimer->Stop();
  m_titleTimer->Stop();
}

// ---------------------------------------------------------------------------------------------
// Clock, remaining time, laps to go

void Scoreboards::GaShowClock(const std::string& timeOfDay) {
  if (InUse(board_slot::kMovenda) && !m_hold) MovendaSetLine(0, MovendaClockField(timeOfDay));
  if (InUse(board_slot::kKloft) && !m_state.runInProgress && !m_hold && !Kloft().LRP && !m_pageTimer->IsActive())
    KloftSetLine(1, KloftClockText(timeOfDay));
  if (InUse(board_slot::kAmca)) AmcaShowClock(timeOfDay);
  if (InUse(board_slot::kDmc)) DmcShowClock(timeOfDay);
}

void Scoreboards::GaShowRemaining(int seconds) {
  if (InUse(board_slot::kMovenda))
    MovendaSetLine(0, MovendaRemainingField(seconds, m_state.runEndMode, m_state.runFinishing));
  if (InUse(board_slot::kAmca)) AmcaShowRemaining(seconds);
  if (InUse(board_slot::kDmc)) {
    // A board set to show the clock keeps showing it while no run is under way.
    if (m_settings.slotSettings[board_slot::kDmc].clockOption > 0 && !m_state.runDataActive) {
      const std::string now = TimingNow(m_state, m_clock);
      DmcShowClock(now.size() >= 8 ? now.substr(now.size() - 8) : now);
    } else {
      DmcSetLine(kDmcClockLine, DmcRemainingText(seconds));
    }
  }
  // The Kloft board has no field for it.
}

void Scoreboards::GaStartScreenClock(const std::string& clockText, const std::optional<std::string>& countdown) {
  if (m_hold || m_state.runInProgress) return;
  if (InUse(board_slot::kMovenda)) {
    if (!MovendaClockOn()) GaMovendaClock(true);
    return;
  }
  if (InUse(board_slot::kKloft)) {
    if (Kloft().LRP) return;
    if (countdown) {
      m_pageTimer->Stop();
      KloftSetLine(1, KloftCountdownText(*countdown));
      return;
    }
  }
  if (InUse(board_slot::kDmc)) {
    GaShowClock(DmcStartScreenClockText(clockText, m_settings.slotSettings[board_slot::kDmc].stopwatch, countdown));
    return;
  }
  GaShowClock(clockText);
}

void Scoreboards::GaLapsToGo(int laps) {
  if (InUse(board_slot::kMovenda)) Send(board_slot::kMovenda, m_movenda.LapsToGo(laps));
}

void Scoreboards::GaMovendaClock(bool on) {
  if (InUse(board_slot::kMovenda)) Send(board_slot::kMovenda, m_movenda.Clock(on, ClockDigits()));
}

// ---------------------------------------------------------------------------------------------
// Test pattern

void Scoreboards::GaTest() {
  m_pageTimer->Stop();
  m_titleTimer->Stop();
  m_hold = true;
  if (InUse(board_slot::kDmc)) {
    for (int n = 1; n <= kDmcDataLines; ++n) DmcSetLine(n, std::string(12, '#'));
  }
  if (InUse(board_slot::kKloft)) {
    Send(board_slot::kKloft, KloftTestFrames(KloftLines()));
    if (KloftLines() <= 1) m_kloftTestTimer->Restart();
  }
  if (InUse(board_slot::kAmca)) AmcaTest();
  if (InUse(board_slot::kMovenda)) Send(board_slot::kMovenda, MovendaDisplay::TestPattern());
  m_testTimer->Restart();
}

void Scoreboards::KloftRollTick() {
  if (!m_hold || !InUse(board_slot::kKloft)) return;
  m_rollPattern = KloftRollPattern(m_rollPattern);
  for (int i = 1; i <= KloftLines(); ++i) KloftSetLine(i, m_rollPattern);
}

// ---------------------------------------------------------------------------------------------
// The AMCA board

AmcaOptions Scoreboards::AmcaOptionsOf(const BoardSettings& settings) {
  const BoardSlotSettings& s = settings.slotSettings[board_slot::kAmca];
  AmcaOptions options;
  options.scrollLines = std::clamp(s.scrollLines, 0, kAmcaLines);
  options.DZ = s.DZ;
  options.KD = s.KD;
  options.KGZ = s.KGZ;
  options.KLL = s.KLL;
  options.headline = s.headline;
  options.clockOption = s.clockOption;
  options.brightness = s.brightness;
  options.fixedTexts = s.fixedTexts;
  return options;
}

void Scoreboards::AmcaSetLine(int n, const std::string& text, bool oem) {
  const int brightness = Amca().brightness;
  const bool fresh = m_amca.BrightnessDue(brightness);
  const bool repeat = m_amcaBrightnessWaits && m_senders.AmcaScheduled();
  const std::optional<std::string> frame = m_amca.SetLine(n, text, oem, brightness, repeat);
  if (!frame) return;
  m_amcaBrightnessWaits = fresh || repeat;
  m_senders.ScheduleAmca(*frame);
}

void Scoreboards::AmcaSendNow(const std::string& frame) {
  m_senders.Send(board_slot::kAmca, frame);
  // A frame still waiting for its delay was built before this one and would cover it (a result page
  // under the lines of the run before it): it is replaced by what the board shows now.
  if (m_senders.AmcaScheduled()) m_senders.ScheduleAmca(m_amca.WholeFrame());
}

void Scoreboards::AmcaLine(int p, bool scroll) {
  Apply(m_amca.Line(m_state, Amca(), p, scroll));
}

void Scoreboards::AmcaShowOrder(int fromPosition) {
  const int from = std::max(fromPosition, 1);
  const int fixed = kAmcaLines - Amca().scrollLines;
  if (fromPosition <= 0) {
    for (int i = 1; i <= kAmcaLines; ++i) AmcaLine(i, false);
  } else if (from > fixed) {
    AmcaLine(from, true);
  } else {
    for (int i = from; i <= fixed; ++i) AmcaLine(i, false);
    // A regularity crossing also rolls through the zone: the fixed lines show no times.
    if (m_state.runKind == RunKind::Regularity) AmcaLine(from, true);
  }
}

size_t Scoreboards::AmcaNextPage() {
  const AmcaOptions& options = Amca();
  const size_t lines = size_t(AmcaPageLines(options));
  if (m_pages.empty()) return 0;
  std::vector<std::string> page;
  for (size_t i = 0; i < lines; ++i) page.push_back(m_pages[(m_pageCursor + i) % m_pages.size()]);
  AmcaSendNow(m_amca.DirectFrame(page, options.brightness));
  return lines;
}

void Scoreboards::AmcaShowClock(const std::string& timeOfDay) {
  if (Amca().clockOption != 1) return;
  // The last text is already in the board's code page, the clock digits need none.
  if (const std::optional<std::string> line = m_amca.ClockLine(timeOfDay)) AmcaSetLine(kAmcaLines, *line, false);
}

void Scoreboards::AmcaShowRemaining(int seconds) {
  std::string base = "Time remaining      ";
  if (Amca().clockOption > 0) {
    const std::string now = TimingNow(m_state, m_clock);  // "dd.mm.yy hh:nn:ss"
    base = now.size() >= 8 ? now.substr(now.size() - 8) : std::string();
  }
  if (const std::optional<std::string> line = m_amca.RemainingLine(base, FormatRunTime(seconds)))
    AmcaSetLine(kAmcaLines, *line, true);
}

void Scoreboards::AmcaTest() {
  // Every LED of every character: the board's own full cell, not a text to convert.
  for (int i = 1; i <= kAmcaLines; ++i) AmcaSetLine(i, std::string(kAmcaWidth, ''), false);
}

void Scoreboards::GaStopCycles() {
  m_kloftTestTimer->Stop();
  m_pageTimer->Stop();
  m_titleTimer->Stop();
  m_hold = false;
}

// ---------------------------------------------------------------------------------------------
// DMC board

void Scoreboards::DmcSetLine(int n, const std::string& text) {
  Send(board_slot::kDmc, m_dmc.SetLine(n, text));
}

void Scoreboards::DmcHeadlineRule() {
  if (!m_settings.slotSettings[board_slot::kDmc].headline) {
    m_dmcOffset = 0;
    return;
  }
  const int competitors = m_state.competitorCount;
  if (competitors == m_dmcHeadlineCount) return;
  m_dmcHeadlineCount = competitors;
  // Eleven competitors fit below a headline on line 1; a larger field needs all twelve lines.
  if (competitors > kDmcPageLines) {
    DmcSetLine(kDmcTitleLine, std::string(kDmcHeadline));
    m_dmcOffset = 0;
  } else {
    DmcSetLine(kDmcTitleLine, std::string(kDmcBlankLine));
    DmcSetLine(1, std::string(kDmcHeadline));
    m_dmcOffset = 1;
  }
}

void Scoreboards::DmcShowOrder(int fromPosition) {
  DmcHeadlineRule();
  const int last = kDmcDataLines - m_dmcOffset;
  for (int p = std::max(fromPosition, 1); p <= last; ++p) {
    if (const auto line = DmcOrderLine(m_state, p, m_dmcOffset)) DmcSetLine(line->first, line->second);
  }
}

void Scoreboards::DmcBuildResults(int kind, bool championship) {
  m_pages = DmcResultLines(m_state, RunKind(kind), championship);
  m_dmcTitles = DmcTitleLines(championship ? m_state.championshipTitle : m_state.resultTitle, !championship);
  m_dmcTitleCursor = 0;
  m_titleTimer->Start();
  DmcSetLine(kDmcTitleLine, m_dmcTitles.front());
}

void Scoreboards::DmcNextTitle() {
  if (!InUse(board_slot::kDmc) || m_dmcTitles.empty()) return;
  m_dmcTitleCursor = (m_dmcTitleCursor + 1) % m_dmcTitles.size();
  DmcSetLine(kDmcTitleLine, m_dmcTitles[m_dmcTitleCursor]);
}

void Scoreboards::DmcShowClock(const std::string& timeOfDay) {
  DmcSetLine(kDmcClockLine, DmcClockText(timeOfDay));
}

}  // namespace lumatafel

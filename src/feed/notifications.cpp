#include "feed/notifications.h"

#include <vector>

#include "feed/big_displays.h"
#include "feed/output_screen.h"

namespace lumatafel {

namespace {

// What happens to the start screens after a notification.
enum class StartScreens {
  Back,       // told screens come in front of their start screens; the start screens go back once
  FlagsOnly,  // told screens come in front, the start screens stay where they are
  Untouched,  // neither
};

// Calls `tell` on every output screen that `admits`; returns whether screen 0 was among them.
template <typename Admits, typename Tell>
bool ForScreens(FeedContext& feed, StartScreens startScreens, Admits admits, Tell tell) {
  bool anyTold = false;
  bool firstTold = false;
  for (int i = 0; i < feed.ScreenCount(); ++i) {
    OutputScreen* screen = feed.screens[size_t(i)];
    if (!screen || !admits(screen->NotifyFlags())) continue;
    tell(*screen, i);
    if (startScreens != StartScreens::Untouched) screen->startScreenInFront = false;
    anyTold = true;
    if (i == 0) firstTold = true;
  }
  if (anyTold && startScreens == StartScreens::Back) StartScreensBack(feed);
  return firstTold;
}

// The filter most row notifications share.
bool ShowsRows(const ScreenNotifyFlags& f) {
  return !f.NurErgebnisAnzeigen && !f.Scrollen && !f.NationsCup;
}

// Start screens marked for showing: shown, and their output screens flagged as covered.
void ShowMarkedStartScreens(FeedContext& feed, const std::vector<int>& marked) {
  for (int i : marked) {
    feed.shell.ShowStartScreen(i);
    if (OutputScreen* screen = feed.screens[size_t(i)]) screen->startScreenInFront = true;
  }
}

bool MayShowStartScreen(FeedContext& feed, int i) {
  return !feed.shell.DialogOpen() && !feed.shell.LayoutEditorOpen() && feed.shell.HasStartScreen(i);
}

}  // namespace

void NotifyFooters(FeedContext& feed) {
  ForScreens(
      feed, StartScreens::Back, [](const ScreenNotifyFlags& f) { return !f.NurErgebnisAnzeigen; },
      [](OutputScreen& s, int) { s.FussZeilenDarstellen(0); });
}

void NotifyRow(FeedContext& feed, int c, bool forced) {
  ForScreens(
      feed, StartScreens::Back,
      [forced](const ScreenNotifyFlags& f) {
        return (!f.Scrollen || forced) && !f.NurErgebnisAnzeigen && !f.NationsCup;
      },
      [c](OutputScreen& s, int) { s.ZeigeFahrer(c); });
}

void NotifyRows(FeedContext& feed, int fromPosition, int toPosition) {
  ForScreens(feed, StartScreens::Back, ShowsRows,
             [&](OutputScreen& s, int) { s.FahrerAnzeigen(fromPosition, toPosition); });
}

void NotifyGaps(FeedContext& feed, int fromPosition) {
  ForScreens(feed, StartScreens::Back, ShowsRows, [&](OutputScreen& s, int) { s.DifferenzAnzeigen(fromPosition); });
}

void NotifyAll(FeedContext& feed) {
  ForScreens(feed, StartScreens::Back, ShowsRows, [](OutputScreen& s, int) { s.AlleAnzeigen(); });
}

void NotifyPit(FeedContext& feed, int c) {
  ForScreens(
      feed, StartScreens::FlagsOnly, [](const ScreenNotifyFlags& f) { return !f.NurErgebnisAnzeigen; },
      [c](OutputScreen& s, int) { s.PitStopZeigen(c); });
}

void InitScreens(FeedContext& feed) {
  ForScreens(
      feed, StartScreens::Back, [](const ScreenNotifyFlags& f) { return !f.NurErgebnisAnzeigen && !f.NationsCup; },
      [](OutputScreen& s, int) { s.Renndaten_Init(1); });
}

void LapTimesOff(FeedContext& feed) {
  ForScreens(
      feed, StartScreens::Back, [](const ScreenNotifyFlags& f) { return !f.Scrollen && !f.NationsCup; },
      [](OutputScreen& s, int) { s.LaptimeAus(); });
}

void ArmAdvance(FeedContext& feed) {
  ForScreens(
      feed, StartScreens::Untouched, [](const ScreenNotifyFlags& f) { return f.Weiterschalten; },
      [](OutputScreen& s, int) { s.WSset(); });
}

void NotifyGrid(FeedContext& feed, const std::string& row) {
  ForScreens(
      feed, StartScreens::Back,
      [](const ScreenNotifyFlags& f) { return f.StartaufstellungAnzeigen && !f.NurErgebnisAnzeigen; },
      [&row](OutputScreen& s, int) {
        s.SetStartReiheS(row);
        s.StartaufstellungDarstellen(row);
      });
}

void NotifyChampionship(FeedContext& feed) {
  const bool firstTold = ForScreens(
      feed, StartScreens::Back, [](const ScreenNotifyFlags& f) { return f.MeisterschaftAnzeigen; },
      [](OutputScreen& s, int) { s.MeisterschaftDarstellen(); });
  // The big displays follow the first output screen: they page through the championship only
  // when that screen shows it.
  if (firstTold) feed.bigDisplays.ChampionshipShown();
}

void NotifyResults(FeedContext& feed, bool atOnce) {
  ForScreens(
      feed, StartScreens::Back, [](const ScreenNotifyFlags& f) { return !f.KeinErgebnisAnzeigen; },
      [&feed, atOnce](OutputScreen& s, int) {
        // Hidden while the result pages are built, so the viewer never sees them half drawn.
        s.Hide();
        s.ErgebnisZeigen(atOnce);
        if (!feed.shell.DialogOpen()) s.Show();
      });
}

ScreenKind DataKindOf(RunKind runKind) {
  return runKind == RunKind::Training     ? ScreenKind::DatenTraining
         : runKind == RunKind::Regularity ? ScreenKind::DatenGleichmaessigkeit
                                          : ScreenKind::DatenRennen;
}

void ShowKind(FeedContext& feed, ScreenKind kind) {
  ForScreens(
      feed, StartScreens::Back, [](const ScreenNotifyFlags& f) { return !f.NurErgebnisAnzeigen && !f.NationsCup; },
      [kind](OutputScreen& s, int) {
        // A screen keeping the message history stays on the message kind whatever the run is.
        const ScreenKind wanted = s.NotifyFlags().Meldungshistory ? ScreenKind::TickerUndMeldungen : kind;
        if (s.rdSx() != wanted) s.RennenZeigen(wanted);
      });
  feed.shell.SetCurrentLayoutKind(kind);
}

void MarkPassing(FeedContext& feed, int c) {
  auto& highlight = feed.state.highlight;
  ForScreens(
      feed, StartScreens::Back, [](const ScreenNotifyFlags& f) { return !f.NationsCup && !f.Scrollen; },
      [&highlight, c](OutputScreen& s, int i) {
        if (size_t(i) < highlight.size() && c >= 0 && size_t(c) < highlight[size_t(i)].size()) {
          highlight[size_t(i)][size_t(c)] = 255;
        }
        s.SetMarker(true);
      });
  feed.shell.StartDisplayTimer();
}

void StopResultTimers(FeedContext& feed) {
  ForScreens(
      feed, StartScreens::Untouched, [](const ScreenNotifyFlags& f) { return !f.NurErgebnisAnzeigen && !f.NationsCup; },
      [](OutputScreen& s, int) { s.StopResultTimers(); });
}

void ScreensToIdle(FeedContext& feed) {
  std::vector<int> marked;
  for (int i = 0; i < feed.ScreenCount(); ++i) {
    OutputScreen* screen = feed.screens[size_t(i)];
    if (!screen) continue;
    const ScreenNotifyFlags& f = screen->NotifyFlags();
    if (f.NurErgebnisAnzeigen || !screen->TimerWeiterRunning()) continue;
    screen->StopTimerWeiter();
    // A screen that shows the whole field on one page has nothing to page back to.
    if (f.Zeilenzahl >= feed.state.rankedCount) continue;
    if (!f.KeinErgebnisAnzeigen) {
      screen->StartTimerErgEinblenden("0");
    } else if (MayShowStartScreen(feed, i)) {
      marked.push_back(i);
    }
  }
  ShowMarkedStartScreens(feed, marked);
}

void NewScreens(FeedContext& feed) {
  const ScreenKind kind = DataKindOf(feed.state.runKind);
  std::vector<int> marked;
  for (int i = 0; i < feed.ScreenCount(); ++i) {
    OutputScreen* screen = feed.screens[size_t(i)];
    if (!screen) continue;
    const ScreenNotifyFlags& f = screen->NotifyFlags();
    if (f.NurErgebnisAnzeigen) continue;
    if (f.Meldungshistory) {
      screen->Show();
      continue;
    }
    screen->Hide();
    screen->RennenZeigen(kind);
    screen->Renndaten_Init(1);
    if (!feed.shell.DialogOpen()) screen->Show();
    if (!feed.state.runDataActive || feed.state.competitorCount < 1) {
      // No run to show: the start screen covers this output screen.
      if (MayShowStartScreen(feed, i)) {
        marked.push_back(i);
        screen->Hide();
      }
      ScreensToIdle(feed);
      screen->StopTimerWeiter();
    }
  }
  ShowMarkedStartScreens(feed, marked);
}

void StartScreensBack(FeedContext& feed) {
  feed.shell.StartScreensBack();
}

}  // namespace lumatafel

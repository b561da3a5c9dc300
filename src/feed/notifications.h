#pragma once
// How the feed tells the output screens what to show. Each notification walks over the output
// screens, skips those whose screen settings exclude it, and calls the race data window's own
// method on the rest. A screen that was told no longer hides behind its start screen; once any
// screen was told, the start screens go behind all windows (see each function for the exceptions).

#include <string>

#include "feed/feed_context.h"
#include "feed/output_screen.h"

namespace lumatafel {

/// Footer lines (FussZeilenDarstellen(0)) on every screen that shows more than results.
void NotifyFooters(FeedContext& feed);
/// Redraws competitor c's row (ZeigeFahrer). Scrolling screens take it only when `forced`.
void NotifyRow(FeedContext& feed, int c, bool forced = false);
/// Redraws the rows between two positions, given in either order (FahrerAnzeigen).
void NotifyRows(FeedContext& feed, int fromPosition, int toPosition);
/// Redraws the gap cells from a position on (DifferenzAnzeigen).
void NotifyGaps(FeedContext& feed, int fromPosition);
/// Redraws every row (AlleAnzeigen).
void NotifyAll(FeedContext& feed);
/// Shows competitor c's pit state (PitStopZeigen). Leaves the start screens where they are.
void NotifyPit(FeedContext& feed, int c);
/// Initialises the race data of the screens (Renndaten_Init(1)).
void InitScreens(FeedContext& feed);
/// Switches the lap time display off (LaptimeAus).
void LapTimesOff(FeedContext& feed);
/// Arms the page advance of screens that advance pages (WSset). Leaves the start screens alone.
void ArmAdvance(FeedContext& feed);
/// Shows the starting grid from a row on (StartReiheS, StartaufstellungDarstellen).
void NotifyGrid(FeedContext& feed, const std::string& row);
/// Shows the championship table; the big displays' championship pages follow when screen 0 shows it.
void NotifyChampionship(FeedContext& feed);
/// Shows the result pages (ErgebnisZeigen) with the window hidden meanwhile.
void NotifyResults(FeedContext& feed, bool atOnce);
/// The running data kind of a run kind: training, regularity, or the race for every other kind.
ScreenKind DataKindOf(RunKind runKind);
/// Switches the screens to layout kind k (9 on screens with the message history) and makes k the
/// current layout kind.
void ShowKind(FeedContext& feed, ScreenKind kind);
/// Highlights competitor c's row after a line passing and starts the display timer.
void MarkPassing(FeedContext& feed, int c);
/// Stops the result page timers of the screens. Leaves the start screens alone.
void StopResultTimers(FeedContext& feed);
/// Ends page advancing: screens fade in their results, or their start screens come in front.
void ScreensToIdle(FeedContext& feed);
/// Rebuilds the screens for the current run kind (command "NEWSCREEN").
void NewScreens(FeedContext& feed);
/// Puts every start screen behind all other windows.
void StartScreensBack(FeedContext& feed);

}  // namespace lumatafel

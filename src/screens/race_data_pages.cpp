// The race data window's pages beside the running data: result pages, starting grid, championship,
// the paging of running data, the footer lines and the advertising lines, with their timers.
//
// What is here so far is what the running data needs: the advertising lines' places, the page start
// and countdown of paging, the delayed result page's countdowns. The result, grid and championship
// pages, the page advance, blinking, the footer codes and the alternation of the advertising texts
// come with the pages themselves; their entry points below only keep their guards until then.

#include <algorithm>
#include <cmath>

#include "platform/text_values.h"
#include "screens/race_data_screen.h"

namespace lumatafel {

namespace {

// A one-second countdown keeps its remaining count as text. Each tick counts down; the timer acts
// on the tick at which the count was 0 or less before counting, so a count of n acts after n + 1 ticks.
bool CountdownDue(std::string& tag) {
  const int count = RoundToInt32(LenientNumber(tag));
  tag = std::to_string(count - 1);
  return count <= 0;
}

}  // namespace

// --- Advertising lines ------------------------------------------------------------------------------

void frmRenndaten::SetAdvertisingLines() {
  CellScene& scene = SceneRef();
  // Advertising texts 1 and 2 take the two table rows just above the footer rows.
  for (int k = 1; k <= 2; ++k) {
    const int row = m_layout.Zeilenzahl - FooterLineCount() - 2 + k;
    const CellId line = LineCell(row);
    if (line == kNoCell) continue;
    const std::string& text = m_layout.WerbungText[size_t(k - 1)];
    scene.SetText(line, NoBreakSpaces(text));
    scene.SetAlign(line, CellAlign::Center);
    scene.SetForeColor(line, Colour(colour_role::kSfMovenda));
    scene.SetVisible(line, !text.empty());
    if (!text.empty()) scene.BringToFront(line);
  }
}

// --- Paging of running data -------------------------------------------------------------------------

void frmRenndaten::GoToPageStart() {
  const int places = m_layout.LiveAnzeigenPlaetze;
  const int fromPage = m_settings.WeiterschaltenAbSeite;
  m_nextPageStart = 1;
  if (fromPage > 1 && m_ctx.state.rankedCount >= places * (fromPage - 1) + 1)
    m_nextPageStart = places * (fromPage - 1) + 1;
  m_layout.LiveAnzeigenAbPlatz = int16_t(m_nextPageStart);
}

void frmRenndaten::SetTimerWeiter(int X) {
  const double quarters = (m_settings.Weiterschaltzeit + X * m_settings.Weiterschaltzeit2 / 2.0) * 4.0;
  m_pageCountdown = std::min<int32_t>(65000, RoundToInt32(quarters));
  m_pageCountdownMax = m_pageCountdown;
  // The main window's progress bar of this screen follows the countdown with the paging itself.
}

void frmRenndaten::OnTimerWeiter() {
  // The page advance of running data comes with the paging itself.
}

// --- Result pages -----------------------------------------------------------------------------------

void frmRenndaten::ErgebnisZeigen(bool Sofort) {
  if (m_settings.KeinErgebnisAnzeigen) return;
  if (m_layout.ErgebnisEinblenden > 0 && !m_settings.NurErgebnisAnzeigen && !Sofort) {
    StartTimerErgEinblenden(std::to_string(m_layout.ErgebnisEinblenden));
    return;
  }
  // The result page itself is drawn with the result pages.
}

void frmRenndaten::OnTimerErgEinblenden() {
  if (!CountdownDue(m_tagErgEinblenden)) return;
  m_timerWeiter->Stop();
  m_timerErgEinblenden->Stop();
  ErgebnisZeigen(true);
}

void frmRenndaten::OnTimerErgAusblenden() {
  if (!CountdownDue(m_tagErgAusblenden)) return;
  m_timerErgAusblenden->Stop();
  Cover();
}

void frmRenndaten::OnTimerErg() {
  // The next result page comes with the result pages.
}

// --- Starting grid and championship -----------------------------------------------------------------

void frmRenndaten::StartaufstellungDarstellen(const std::string&) {
  if (m_ctx.state.competitorCount == 0) return;
  // The starting grid page comes with the pages.
}

void frmRenndaten::MeisterschaftDarstellen() {
  if (m_ctx.state.championshipCount == 0) return;
  // The championship page comes with the pages.
}

void frmRenndaten::OnTimerRang() {
  // The next championship page comes with the championship page.
}

void frmRenndaten::OnTimerRangAusblenden() {
  if (!CountdownDue(m_tagRangAusblenden)) return;
  m_timerRangAusblenden->Stop();
  Cover();
}

// --- Footer lines, blinking, advertising alternation ------------------------------------------------

void frmRenndaten::FussZeilenDarstellen(int) {
  // The footer codes are filled in with the footer lines.
}

void frmRenndaten::OnTimerBlink() {
  m_blinkPhase = !m_blinkPhase;
  // The best-lap cells marked "BZ" blink with the pages' blinking.
}

void frmRenndaten::OnTimerKart() {
  // The advertising texts alternate with the advertising lines' alternation.
}

}  // namespace lumatafel

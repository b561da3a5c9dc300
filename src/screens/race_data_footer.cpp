// The race data window's footer lines: their codes filled from the race state; the bottom row draws them.

#include "feed/formatters.h"
#include "screens/footer_codes.h"
#include "screens/race_data_screen.h"

namespace lumatafel {

void frmRenndaten::FussZeilenDarstellen(int Flag) {
  if (m_settings.Sektordarstellung || m_settings.Meldungshistory || m_settings.NurErgebnisAnzeigen) return;
  if (m_rows.empty()) return;  // not laid out yet: nowhere to draw
  const ScreenLayout& L = m_layout;

  const FooterData data{m_ctx.state,
                        m_ctx.feedSettings,
                        L.DarstellungName,
                        L.Fusszeile[2],
                        L.Fusszeile[3],
                        m_StartReiheS,
                        CurrentRunTime(m_ctx.state, m_ctx.stopwatch),
                        m_ctx.translator};

  std::vector<std::string> lines;
  for (int i = 0; i < 2; ++i)
    if (!L.Fusszeile[size_t(i)].empty()) lines.push_back(ReplaceFooterCodes(L.Fusszeile[size_t(i)], data));
  if (lines.empty()) return;

  m_bottom->DrawFooterLines(lines, Flag != 0);
}

}  // namespace lumatafel

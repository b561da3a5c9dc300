/*
 * Supplies the information window's texts: the product name with ampersands doubled, the version,
 * the build date and the maker texts passed through the translator. It also keeps the status and
 * waiting lines, which call the change callback only when the new text differs from the old one.
 * ClockText cuts the time out of the timing program's date-and-time string, and
 * ExecutableBuildDate takes the build date from the running executable's file time.
 */
#include "shell/information_window.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "feed/formatters.h"
#include "feed/race_state.h"
#include "platform/product.h"
#include "shell/general_settings.h"

namespace lumatafel {
namespace {
constexpr const char* kMakerText =
    "Lumatafel zeigt den Rennverlauf live auf Bildschirmen und Gro\xDF"
    "anzeigen. Handbuch, Aktualisierungen und Hilfe bei Fragen gibt es beim Lumatafel-Team.";
}  // namespace

InformationWindow::InformationWindow(InformationInput input) : m_input(std::move(input)) {}

// Each character is copied, and every '&' gets a second one right after it, so "A&B" becomes
// "A&&B"; an empty name gives an empty string.
std::string WithAmpersandsShown(std::string_view name) {
  std::string shown;
  for (const char c : name) {
    shown += c;
    if (c == '&') shown += '&';
  }
  return shown;
}

std::string InformationWindow::ProductName() const {
  return WithAmpersandsShown(kProductName);
}

std::string InformationWindow::VersionText() const {
  return m_input.translator.Text("Version") + " " + std::string(kProductVersion);
}

std::string InformationWindow::BuildDateText() const {
  // No date comes out when none is known or the diagnostic mode is on, even before the year is
  // looked at.
  if (!m_input.buildDate || m_input.diagnostic) return "";
  const LocalDateTime& date = *m_input.buildDate;
  // A year below kEarliestBuildYear counts as not a real date, so the line stays empty.
  if (date.year < kEarliestBuildYear) return "";
  char buffer[32];
  // Day and month get a leading zero and the year has four digits, so a day of 5 is written "05".
  std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d", date.day, date.month, date.year);
  return buffer;
}

std::string InformationWindow::MakerText() const {
  return m_input.translator.Text(kMakerText);
}

std::string InformationWindow::WebAddressLabel() const {
  return m_input.translator.Text(kWebAddressLabel);
}

std::string InformationWindow::WebAddress() const {
  return std::string(kMakerWebAddress);
}

void InformationWindow::SMS(const std::string& text) {
  // Setting the same text again returns here, so the callback runs only on a real change.
  if (text == m_status) return;
  m_status = text;
  Changed();
}

void InformationWindow::SetWaiting(const std::string& text) {
  if (text == m_waiting) return;
  m_waiting = text;
  Changed();
}

std::string InformationWindow::ClockText() const {
  // "dd.mm.yy hh:nn:ss": the time is what follows the date.
  const std::string now = TimingNow(m_input.raceState, m_input.clock);
  // The string starts with the date, so its last eight characters are the "hh:nn:ss" part.
  return now.substr(now.size() - 8);
}

bool InformationWindow::ClockRuns() const {
  return m_input.general.startScreenShowsTime;
}

void InformationWindow::Changed() {
  // An empty callback is skipped, so the lines can be set before OnChanged is called.
  if (m_changed) m_changed();
}

std::optional<LocalDateTime> ExecutableBuildDate() {
  // The executable's file time is when it was linked: the closest this system keeps to a build stamp.
  struct stat info {};
  // /proc/self/exe names the running program, and stat follows that link to the executable file;
  // when stat fails, no date is known.
  if (::stat("/proc/self/exe", &info) != 0) return std::nullopt;
  std::tm local{};
  const std::time_t written = info.st_mtime;
  // localtime_r turns the modification time into local time; tm_year counts from 1900 and tm_mon
  // from 0, hence the additions below.
  if (!localtime_r(&written, &local)) return std::nullopt;
  LocalDateTime date;
  date.year = local.tm_year + 1900;
  date.month = local.tm_mon + 1;
  date.day = local.tm_mday;
  date.hour = local.tm_hour;
  date.minute = local.tm_min;
  date.second = local.tm_sec;
  return date;
}

}  // namespace lumatafel

#pragma once
// The information window (frmSplash) without its window: what it shows about the program and its
// maker, the status line written during the start, the waiting line of the start and the end, and
// the clock. "über diese &Software" shows it, and it stands in front while the program loads and ends.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/translator.h"

namespace lumatafel {

struct RaceState;
struct GeneralSettings;

/// The waiting line while the program loads (`Form_Init`) and while it ends (`Prog_Ende`).
inline constexpr const char* kLoadingText = "Bitte Geduld, Programm wird geladen";
inline constexpr const char* kEndingText = "Programm wird beendet";
/// The status line while the main window builds its menus.
inline constexpr const char* kMenusStatusText =
    "Initialisiere Men\xFC"
    "s";
/// The label before the maker's web address.
inline constexpr const char* kWebAddressLabel = "Info's auf";
/// The clock runs with this refresh while "Uhrzeit zeigen" is on.
inline constexpr int kInformationClockMs = 100;
/// A build date before this day is not a real one (a file time lost on copying, a clock never set).
inline constexpr int kEarliestBuildYear = 2024;

/// What the information window needs from the program; the references outlive the window.
struct InformationInput {
  const Translator& translator;
  const Clock& clock;
  /// Its clock offset moves the clock to the timing program's time.
  const RaceState& raceState;
  /// Its `startScreenShowsTime` ("Uhrzeit zeigen") keeps the clock running.
  const GeneralSettings& general;
  /// When the program was built; none when unknown.
  std::optional<LocalDateTime> buildDate;
  /// The build date is not shown in the diagnostic mode.
  bool diagnostic = false;
};

class InformationWindow {
 public:
  explicit InformationWindow(InformationInput input);

  /// The product name as a caption shows it: an "&" doubled, so it is not taken for a mnemonic.
  std::string ProductName() const;
  /// "Version " + major.minor.revision.
  std::string VersionText() const;
  /// The build date "dd.mm.yyyy"; "" when unknown, before 1 January 2024, or in the diagnostic mode.
  std::string BuildDateText() const;
  std::string MakerText() const;
  /// "Info's auf", shown before WebAddress.
  std::string WebAddressLabel() const;
  std::string WebAddress() const;

  /// `SMS`: the status line.
  void SMS(const std::string& text);
  const std::string& Status() const { return m_status; }
  /// The waiting line ("" when the operator opened the window).
  void SetWaiting(const std::string& text);
  const std::string& Waiting() const { return m_waiting; }

  /// The clock "hh:nn:ss": the PC's time plus the timing program's clock offset.
  std::string ClockText() const;
  /// True while "Uhrzeit zeigen" is on: the clock is refreshed every 100 ms; otherwise it keeps the
  /// time it showed when the window opened.
  bool ClockRuns() const;

  /// Runs when the status or waiting line changed (the open window shows them anew). Empty: nothing.
  void OnChanged(std::function<void()> changed) { m_changed = std::move(changed); }

 private:
  void Changed();

  InformationInput m_input;
  std::string m_status;
  std::string m_waiting;
  std::function<void()> m_changed;
};

/// `name` as a label shows it: every "&" doubled, so none is taken for a mnemonic.
std::string WithAmpersandsShown(std::string_view name);

/// When the running program's executable was written (its link time), as local date and time; none
/// when it cannot be found.
std::optional<LocalDateTime> ExecutableBuildDate();

}  // namespace lumatafel

#pragma once
// The shell's small dialogs without their windows: the choice of the local network address with its
// 15-second countdown (frmIps, " IP-Adresse auswählen"), the yes/no question with its key log entry,
// and the folder chooser's new folder (frmNewDir).

#include <memory>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/net.h"
#include "platform/settings_store.h"
#include "platform/timer.h"
#include "platform/translator.h"

namespace lumatafel {

inline constexpr const char* kAddressDialogCaption = " IP-Adresse ausw\xE4hlen";
/// The prompt of the main window's address choice (the start and "Netzwerk zurücksetzen").
inline constexpr const char* kAddressPrompt =
    "Bitte die IP-Adresse ausw\xE4hlen die in diesem Programm zur Kommunikation mit der Zeitnahme genutzt werden soll";
/// Seconds the address dialog waits before it takes the selected address by itself.
inline constexpr int kAddressCountdownSeconds = 15;
/// The dialog offers at most this many addresses.
inline constexpr int kMaxAddressOptions = 21;

/// One option of the address dialog: its address and, from the adapter listing, the label above it.
struct AddressOption {
  std::string label;  ///< "" without the adapter listing
  std::string address;
};

/// What `GetIPs` finds: the dialog's text and options, the option selected, and the result.
struct AddressChoice {
  std::string text;
  std::vector<AddressOption> options;
  int selected = 0;
  /// The stored "IP" when it is among the addresses, else all addresses joined by ";" ("" for none).
  std::string result;
  /// The operator must choose: the result holds more than one address.
  bool NeedsDialog() const { return result.find(';') != std::string::npos; }
};

/// `GetIPs`: this computer's IPv4 network addresses (loopback left out, in the platform's order) as the
/// address dialog offers them, with `storedIp` ("IP") selected when it is among them. `prompt` empty:
/// the product's own prompt. When the stored address is not among two or more, each option is labelled
/// with its adapter and the text says how many addresses and adapters were found.
AddressChoice GetIPs(const std::string& prompt, const std::vector<LocalAddress>& addresses, const std::string& storedIp,
                     const Translator& translator);

/// The address dialog: the choice, the countdown that takes the selected address after 15 seconds,
/// and "IP übernehmen" with "künftig als Standard übernehmen". The close box does not close it.
class AddressDialog {
 public:
  /// The countdown starts at once when there are two or more options; ticks come from `loop`.
  AddressDialog(EventLoop& loop, SettingsStore& store, AddressChoice choice, const Translator& translator);

  const AddressChoice& Choice() const { return m_choice; }
  std::string Caption() const;
  /// The address selected now.
  const std::string& Chosen() const;
  int Selected() const { return m_choice.selected; }
  /// The countdown label: the seconds left, "" once stopped.
  std::string CountdownText() const;
  bool CountdownRunning() const { return m_timer->IsActive(); }
  /// "IP übernehmen", after a selection followed by a line break and the address.
  std::string ButtonText() const;
  /// The operator selects option `index`: it becomes the choice and the countdown stops.
  void Select(int index);
  /// "IP übernehmen": stores the choice as "IP" with "künftig als Standard übernehmen" ticked, else an
  /// empty "IP", and closes.
  void Take(bool asDefault);
  bool Closed() const { return m_closed; }
  /// Runs when the dialog closes itself or through its button.
  void OnClosed(std::function<void()> closed) { m_onClosed = std::move(closed); }

 private:
  void Tick();
  void Close();

  SettingsStore& m_store;
  AddressChoice m_choice;
  const Translator& m_translator;
  int m_secondsLeft = kAddressCountdownSeconds;
  bool m_selectedByOperator = false;
  bool m_closed = false;
  std::unique_ptr<Timer> m_timer;
  std::function<void()> m_onClosed;
};

// --- Folder chooser -------------------------------------------------------------------------------------

/// "'&Neuen Ordner anlegen" is offered while the current folder is shorter than this.
inline constexpr size_t kNewFolderPathLimit = 84;
inline constexpr const char* kNewFolderDefault = "Neuer_Ordner";

/// `folder` with "/" at its end (the folder chooser's result form).
std::string WithTrailingSlash(std::string folder);
/// `folder` shortened in the middle to at most `maxChars`: its first part, "/.../" and as many of its
/// last parts as fit (the last one always). Unchanged when it fits.
std::string ShortenedFolder(const std::string& folder, size_t maxChars);

/// "'&Neuen Ordner anlegen" under `current` (ending with "/"): asks for the name with the input box
/// ("Verzeichnis einfügen", default "Neuer_Ordner"), makes it a safe folder name (umlauts spelled
/// out, other characters as one "_" per run, no dots), and creates it. Returns the new folder (ending
/// with "/"), or "" when cancelled, already there (reported with "besteht schon!") or not created
/// (reported with the system's reason).
std::string CreateNewFolder(Dialogs& dialogs, const Translator& translator, const std::string& current);

}  // namespace lumatafel

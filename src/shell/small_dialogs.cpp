/*
 * Turns the platform's address list into the address dialog's choice, runs that dialog's countdown
 * and selection, and creates the folder chooser's new folder. GetIPs builds the AddressChoice that
 * AddressDialog takes over; the dialog's timer calls Tick each second until Select stops it, and
 * both Take and the countdown end in Close, which runs the OnClosed callback once.
 */
#include "shell/small_dialogs.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "feed/feed_settings.h"
#include "feed/fields.h"
#include "platform/files.h"
#include "platform/product.h"
#include "platform/setting_descriptor.h"

namespace lumatafel {

AddressChoice GetIPs(const std::string& prompt, const std::vector<LocalAddress>& addresses,
                     const std::string& storedIp, const Translator& translator) {
  AddressChoice choice;
  const std::string ask = !prompt.empty() ? prompt
                                          : translator.Text("Bitte die IP-Adresse ausw\xE4hlen die das Programm") + " " +
                                                std::string(kProductName) + " " +
                                                translator.Text("zur Kommunikation genutzen soll");
  choice.text = ask;
  bool storedFound = false;
  for (const LocalAddress& a : addresses) {
    // Loopback addresses are skipped whether the platform flags them or they merely start with
    // "127.". The cap is checked before the comparison, so a stored address past the 21st offered
    // one counts as not found.
    if (a.loopback || a.address.rfind("127.", 0) == 0) continue;
    if (int(choice.options.size()) == kMaxAddressOptions) break;
    if (!storedIp.empty() && a.address == storedIp) {
      choice.selected = int(choice.options.size());
      storedFound = true;
    }
    choice.options.push_back({a.adapter, a.address});
  }
  // A stored address that is offered makes the result one address, so NeedsDialog is false; the
  // adapter labels stay and the text is only the prompt. Otherwise selected keeps its default 0.
  if (storedFound) {
    choice.result = storedIp;
    return choice;
  }
  std::set<std::string> adapters;
  for (const AddressOption& option : choice.options) {
    choice.result += (choice.result.empty() ? "" : ";") + option.address;
    adapters.insert(option.label);
  }
  if (choice.options.size() >= 2) {
    // Several addresses and none stored: the operator sees which adapter each belongs to.
    std::string text = translator.Text("Es wurden") + " " + std::to_string(choice.options.size()) + " " +
                       translator.Text("IP-Adressen");
    if (adapters.size() >= 2)
      text += "\n" + translator.Text("bzw.") + " " + std::to_string(adapters.size()) + " " +
              translator.Text("Netzwerkadapter");
    choice.text = text + " " + translator.Text("gefunden") + "\n" + ask;
  } else {
    // With one option or none the adapter labels are dropped.
    for (AddressOption& option : choice.options) option.label.clear();
  }
  return choice;
}

AddressDialog::AddressDialog(EventLoop& loop, SettingsStore& store, AddressChoice choice, const Translator& translator)
    : m_store(store), m_choice(std::move(choice)), m_translator(translator) {
  // Each tick takes one second off the 15; with fewer than two options the timer never starts, so
  // only Take closes the dialog.
  m_timer = loop.CreateTimer([this] { Tick(); });
  m_timer->SetInterval(1000);
  if (m_choice.options.size() >= 2) m_timer->Start();
}

std::string AddressDialog::Caption() const {
  return m_translator.WindowText(kAddressDialogCaption);
}

const std::string& AddressDialog::Chosen() const {
  static const std::string kNone;
  // An out-of-range selection, as with no options and the default 0, returns a static empty
  // string, so the reference stays valid.
  if (m_choice.selected < 0 || size_t(m_choice.selected) >= m_choice.options.size()) return kNone;
  return m_choice.options[size_t(m_choice.selected)].address;
}

std::string AddressDialog::CountdownText() const {
  return CountdownRunning() ? std::to_string(m_secondsLeft) : std::string();
}

std::string AddressDialog::ButtonText() const {
  const std::string take = m_translator.WindowText("IP \xFC"
                                                   "bernehmen");
  return m_selectedByOperator ? take + "\n" + Chosen() : take;
}

void AddressDialog::Select(int index) {
  if (m_closed || index < 0 || size_t(index) >= m_choice.options.size()) return;
  m_choice.selected = index;
  // With the timer stopped, the countdown never takes the operator's choice, and ButtonText now
  // shows the address.
  m_selectedByOperator = true;
  m_timer->Stop();
}

void AddressDialog::Take(bool asDefault) {
  if (m_closed) return;
  settings::WriteText(m_store, settings::kIp, asDefault ? Chosen() : std::string());
  Close();
}

// The countdown ends with the address selected then, and stores nothing.
void AddressDialog::Tick() {
  // Fifteen ticks bring m_secondsLeft from 15 to 0 and close the dialog.
  if (--m_secondsLeft > 0) return;
  Close();
}

void AddressDialog::Close() {
  // The timer is stopped before the guard, so a repeated Close still leaves it inactive; m_closed
  // lets the callback run at most once.
  m_timer->Stop();
  if (m_closed) return;
  m_closed = true;
  if (m_onClosed) m_onClosed();
}

std::string WithTrailingSlash(std::string folder) {
  // An empty folder becomes "/".
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string ShortenedFolder(const std::string& folder, size_t maxChars) {
  if (folder.size() <= maxChars) return folder;
  constexpr std::string_view kGap = "/.../";
  const bool slashAtEnd = !folder.empty() && folder.back() == '/';
  const std::string body = slashAtEnd ? folder.substr(0, folder.size() - 1) : folder;
  // The head runs up to the second "/", e.g. "/home" of "/home/user/projects/alpha/beta/"; without
  // that slash, or with only one part after the head, the folder comes back unchanged.
  const size_t headEnd = body.find('/', 1);
  const std::string head = headEnd == std::string::npos ? std::string() : body.substr(0, headEnd);
  // The last part always stays; earlier ones while they fit.
  size_t tailStart = body.rfind('/');
  if (tailStart == std::string::npos || tailStart <= headEnd) return folder;
  for (;;) {
    const size_t previous = tailStart == 0 ? std::string::npos : body.rfind('/', tailStart - 1);
    if (previous == std::string::npos || previous <= headEnd) break;
    // Each step keeps one more earlier part only if head, gap, kept parts and trailing slash still
    // fit: with maxChars 20 the example gives "/home/.../beta/" (adding "alpha" makes 21), with 21
    // "/home/.../alpha/beta/".
    if (head.size() + kGap.size() + (body.size() - previous - 1) + (slashAtEnd ? 1 : 0) > maxChars) break;
    tailStart = previous;
  }
  return head + std::string(kGap) + body.substr(tailStart + 1) + (slashAtEnd ? "/" : "");
}

std::string CreateNewFolder(Dialogs& dialogs, const Translator& translator, const std::string& current) {
  const std::string folder = WithTrailingSlash(current);
  std::string prompt =
      translator.Text("Bitte den Namen f\xFCr das neue Verzeichnis eingeben, das unter * angelegt werden soll");
  if (const size_t star = prompt.find('*'); star != std::string::npos)
    prompt.replace(star, 1, "\n" + ShortenedFolder(folder, kNewFolderPathLimit) + "\n");
  const std::string typed =
      dialogs.InputBox(prompt, translator.Text("Verzeichnis einf\xFCgen"), translator.Text(kNewFolderDefault));
  // An empty answer counts as cancelled, and so does a name that SafeFileName reduces to nothing.
  if (typed.empty()) return {};
  const std::string name = SafeFileName(typed, false);
  if (name.empty()) return {};
  const std::string created = folder + name + "/";
  std::error_code ec;
  if (std::filesystem::exists(AnsiToPath(created), ec)) {
    dialogs.Message(translator.Text("besteht schon!") + "\n" + UpperAnsi(created) + "\n" + translator.Text("das Verzeichnis"),
                    kProductName, MessageIcon::Information);
    return {};
  }
  if (!std::filesystem::create_directory(AnsiToPath(created), ec)) {
    dialogs.Message(created + "\n" + ec.message(), kProductName, MessageIcon::Warning);
    return {};
  }
  return created;
}

}  // namespace lumatafel

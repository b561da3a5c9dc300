/*
 * Holds the main window's menu and button commands: one declaration per command, state for each
 * copy, the tree of where each copy is placed, and the handlers the rest of the program attaches.
 * The constructor fills the declarations from kRows and the screen kinds and gives each copy a
 * Slot at m_firstSlot[id] + index. For each entry built by BuildEntries it records the entry in
 * its parent's children and in its item's placements. Every change of state, handler or caption
 * goes through Notify, so subscribed listeners can redraw. Whether a command runs depends on its
 * handler and on an unbroken chain of visible, enabled parents up to a root.
 */
#include "shell/commands.h"

#include <algorithm>
#include <cassert>

#include "platform/translator.h"
#include "screens/column_catalogue.h"

namespace lumatafel {

// Fixed per CommandId and shared by all copies of that command; everything that differs per copy
// lives in Slot.
struct Commands::Declaration {
  CommandKind kind = CommandKind::Action;
  std::string text;        // Windows-1252, "&" before the access key
  std::string buttonText;  // empty: the menu text
  std::string shortcut;
  bool checkable = false;
  bool visible = true;            // at start
  int copies = 1;                 // kMaxScreenCopies for per-screen commands
  bool numbered = false;          // copy k reads text + " " + (k + 1)
  bool numberedWhenMany = false;  // numbered only while more than one copy is visible
  Handler handler;
};

// One per copy of a command, found through SlotOf.
struct Commands::Slot {
  CommandState state;
  std::string suffix;              // after the looked-up text: a file name, which no lookup may change
  std::vector<size_t> placements;  // entries that place this command
  std::vector<size_t> children;    // entries inside this menu, group or root
};

// Held by a shared pointer in Commands and locked through each Subscription, so a Subscription
// that outlives its Commands finds nothing to remove. Ids start at 1; 0 marks a Subscription that
// holds none.
struct Commands::Subscription::Listeners {
  int nextId = 1;
  std::vector<std::pair<int, Listener>> listeners;
};

namespace {

// The tooltip of a command whose part of the program is not there yet.
constexpr const char* kPendingTip =
    "Noch nicht verf\xFC"
    "gbar";

// The layout commands must follow one another in CommandId, one per screen kind, because
// LayoutCommand adds the kind's number to the first of them.
static_assert(int(CommandId::LayoutTickerUndMeldungen) - int(CommandId::LayoutDatenTraining) + 1 == kScreenKindCount);

// The declared commands. Texts are the program's own, Windows-1252. No command has a shortcut of its
// own; the access keys ("&") are the keyboard's way in.
//
// Hidden at start, whatever is wired: the items the console never offers ("Anschluß öffnen", the
// receive log items, "Punktetabelle lesen", "Rangliste einlesen", "Prozentdatei einlesen", "Drucken",
// "Protokolldrucker", "PID-Log", "Präsentation" and its button, "Netzwerkeinstellungen", "Netzwerk
// zurücksetzen", the second "Standardeinstellungen erstellen"), the diagnostic items ("Logdatei
// einlesen", "&Monitor": the program shows them by its command line), "&Bestzeiten löschen" (until
// speed or sector data arrive), "Sprachauswahl" (until a language file is found), the manual (until
// its file is found), the button "Pid Info" (nothing offers it; the general settings hide it again),
// the start screen items of absent start screens and the per-screen menus "Bildschirm 1" ... (with
// one output screen its items sit in "&Einstellungen" directly).
//
// A visible command that nothing runs yet shows disabled with a tooltip saying so, and enables
// itself when its part of the program sets a handler. "Sprachauswahl" holds one item per language:
// "Deutsch" and each language file found, captioned by the program.
struct Row {
  // Mirrors the Declaration fields that differ per command; the numbering flags and the layout
  // commands are set in the constructor instead.
  CommandId id;
  CommandKind kind;
  const char* text;
  const char* buttonText;
  bool checkable;
  bool visible;
  int copies;
};

// Short aliases, used only to keep the rows of kRows on few lines.
constexpr CommandKind kRoot = CommandKind::Root;
constexpr CommandKind kMenu = CommandKind::Menu;
constexpr CommandKind kGroup = CommandKind::Group;
constexpr CommandKind kAction = CommandKind::Action;
constexpr int kPerScreen = kMaxScreenCopies;

// Row order does not matter, as the constructor indexes by row.id. The strings are split after
// each \x escape because a hex escape swallows the hex digits that follow: "\xF6" directly before
// "ffnen" would read as one longer escape. Rows with empty menu text appear only as buttons. The
// texts of LanguageItem come from its suffix.
constexpr Row kRows[] = {
    {CommandId::MenuBar, kRoot, "", "", false, true, 1},
    {CommandId::ButtonRow, kRoot, "", "", false, true, 1},
    {CommandId::MenuProgram, kMenu, "&Programm", "", false, true, 1},
    {CommandId::MenuView, kMenu, "&Ansicht", "", false, true, 1},
    {CommandId::MenuSettings, kMenu, "&Einstellungen", "", false, true, 1},
    {CommandId::ScreenSettingsGroup, kGroup, "", "", false, true, 1},
    {CommandId::MenuScreen, kMenu, "Bildschirm", "", false, false, kPerScreen},
    {CommandId::MenuLanguage, kMenu, "Sprachauswahl", "", false, false, 1},
    {CommandId::MenuInfo, kMenu, "&Info", "", false, true, 1},

    {CommandId::OpenInput, kAction,
     "Anschlu\xDF \xF6"
     "ffnen",
     "", true, false, 1},
    {CommandId::OpenReceiveLog, kAction,
     "Protokolldatei \xF6"
     "&ffnen...",
     "", false, false, 1},
    {CommandId::CloseReceiveLog, kAction,
     "Protokolldatei s&chlie\xDF"
     "en",
     "", false, false, 1},
    {CommandId::ReplayLog, kAction, "Logdatei einlesen", "", false, false, 1},
    {CommandId::ReadPointsTable, kAction, "Punktetabelle lesen", "", false, false, 1},
    {CommandId::ReadRanking, kAction, "Rangliste einlesen", "", false, false, 1},
    {CommandId::ReadPercentFile, kAction, "Prozentdatei einlesen", "", false, false, 1},
    {CommandId::Print, kAction, "Drucken", "", false, false, 1},
    {CommandId::LogPrinter, kAction, "Protokolldrucker", "", false, false, 1},
    {CommandId::PidLog, kAction, "PID-Log", "", false, false, 1},
    {CommandId::Quit, kAction, "&Beenden", "Programm Beenden", false, true, 1},

    {CommandId::RaceData, kAction, "&Renndaten", "Renndaten", true, true, 1},
    {CommandId::BlackScreen, kAction, "Bildschirm schwarz", "", false, true, 1},
    {CommandId::Presentation, kAction, "Pr\xE4sentation", "", false, false, 1},
    {CommandId::Terminal, kAction, "&Terminal-Fenster", "", true, true, 1},
    {CommandId::OnTop, kAction, "On Top", "", true, true, 1},
    {CommandId::TestMessage, kAction, "Meldung testen", "", false, true, 1},
    {CommandId::BigDisplayClock, kAction,
     "&Uhr auf Gro\xDF"
     "anzeige an",
     "", false, true, 1},
    {CommandId::BigDisplayTest, kAction,
     "Test Gro\xDF"
     "anzeige",
     "", false, true, 1},

    {CommandId::GeneralSettings, kAction, "Generell", "", false, true, 1},
    {CommandId::NetworkSettings, kAction, "Netzwerkeinstellungen", "", false, false, 1},
    {CommandId::ResetNetwork, kAction,
     "Netzwerk zur\xFC"
     "cksetzen",
     "", false, false, 1},
    {CommandId::ScreenArrangement, kAction, "Bildschirmanordnung", "", false, true, 1},
    {CommandId::StartScreenSettings, kAction, "Startbildschirm", "", false, true, kPerScreen},
    {CommandId::BigDisplaySettings, kAction,
     "Gro\xDF"
     "anzeigen",
     "", false, true, 1},
    {CommandId::CreateDefaultSettings, kAction, "Standardeinstellungen erstellen", "", false, true, 1},
    {CommandId::CreateDefaultSettingsHidden, kAction, "Standardeinstellungen erstellen", "", false, false, 1},

    {CommandId::OpenLayoutFile, kAction,
     "Einstellungen \xF6"
     "ffnen",
     "", false, true, kPerScreen},
    {CommandId::NewLayoutFile, kAction, "neue Einstellungen erzeugen", "", false, true, kPerScreen},
    {CommandId::ScreenOptions, kAction, "Allgemein", "", false, true, kPerScreen},
    // The ten layout commands take their captions and visibility from the screen kinds.

    {CommandId::ClearBestTimes, kAction, "&Bestzeiten l\xF6schen", "", false, false, 1},

    {CommandId::About, kAction,
     "\xFC"
     "ber diese &Software",
     "", false, true, 1},
    {CommandId::Manual, kAction,
     "Kurzanleitung mit PDF-Reader \xF6"
     "ffnen",
     "", false, false, 1},
    {CommandId::CheckUpdate, kAction,
     "auf Update pr\xFC"
     "fen",
     "", false, true, 1},
    {CommandId::Monitors, kAction, "&Monitor", "", false, false, 1},

    {CommandId::ShowStartScreen, kAction, "", "Startbildschirm", false, true, 1},
    {CommandId::TestRaceData, kAction, "", "Renndaten Testen", false, true, 1},
    {CommandId::ClearBigDisplay, kAction, "",
     "Gro\xDF"
     "anzeige l\xF6schen",
     false, true, 1},
    {CommandId::StartPresentation, kAction, "", "Pr\xE4sentation starten", false, false, 1},
    {CommandId::PidInfo, kAction, "", "Pid Info", false, false, 1},
    {CommandId::LanguageItem, kAction, "", "", true, false, kMaxLanguageItems},
};

// Where everything sits, in order. The settings items of an output screen are its settings menu:
// items 0, 1, separator, 3, separator, the data kinds 5..7, separator, the result kinds 9..11,
// separator, 13..16.
std::vector<MenuEntry> BuildEntries() {
  // in() picks the parent and add() or separator() append under it, so the order of the calls is
  // the order on screen. A separator entry has an empty item.
  std::vector<MenuEntry> entries;
  CommandRef parent;
  auto in = [&](CommandId menu, int index = 0) { parent = {menu, index}; };
  auto add = [&](CommandId id, int index = 0) { entries.push_back({parent, {id, index}, false}); };
  auto separator = [&] { entries.push_back({parent, {}, true}); };
  // Yields, per copy: both layout file items, a separator, "Allgemein", and then the screen kinds,
  // with a separator before each of the three groups.
  auto screenItems = [&](int screen) {
    add(CommandId::OpenLayoutFile, screen);
    add(CommandId::NewLayoutFile, screen);
    separator();
    add(CommandId::ScreenOptions, screen);
    for (ScreenKind kind : kScreenKinds) {
      using enum ScreenKind;
      const bool groupStart = kind == DatenTraining || kind == ErgebnisTraining || kind == Startaufstellung;
      if (groupStart) separator();  // data, results, the rest
      add(LayoutCommand(kind), screen);
    }
  };

  // "&Bestzeiten löschen" sits directly in the menu bar as an action, not inside a menu.
  in(CommandId::MenuBar);
  add(CommandId::MenuProgram);
  add(CommandId::MenuView);
  add(CommandId::MenuSettings);
  add(CommandId::MenuLanguage);
  add(CommandId::ClearBestTimes);
  add(CommandId::MenuInfo);

  in(CommandId::MenuProgram);
  separator();
  add(CommandId::OpenInput);
  separator();
  add(CommandId::OpenReceiveLog);
  add(CommandId::CloseReceiveLog);
  add(CommandId::ReplayLog);
  add(CommandId::ReadPointsTable);
  add(CommandId::ReadRanking);
  add(CommandId::ReadPercentFile);
  separator();
  add(CommandId::Print);
  add(CommandId::LogPrinter);
  add(CommandId::PidLog);
  separator();
  add(CommandId::Quit);

  in(CommandId::MenuView);
  add(CommandId::RaceData);
  add(CommandId::BlackScreen);
  add(CommandId::Presentation);
  separator();
  add(CommandId::Terminal);
  add(CommandId::OnTop);
  separator();
  add(CommandId::TestMessage);
  add(CommandId::BigDisplayClock);
  add(CommandId::BigDisplayTest);

  in(CommandId::MenuSettings);
  add(CommandId::GeneralSettings);
  add(CommandId::NetworkSettings);
  add(CommandId::ResetNetwork);
  add(CommandId::ScreenArrangement);
  // One item per output screen; ShowStartScreenItems decides how many of them are visible.
  for (int screen = 0; screen < kMaxScreenCopies; ++screen) add(CommandId::StartScreenSettings, screen);
  add(CommandId::BigDisplaySettings);
  add(CommandId::CreateDefaultSettings);
  separator();
  add(CommandId::ScreenSettingsGroup);
  for (int screen = 0; screen < kMaxScreenCopies; ++screen) add(CommandId::MenuScreen, screen);
  add(CommandId::CreateDefaultSettingsHidden);

  // Copy 0 of each screen item is placed twice: in the group, used with one screen, and in
  // "Bildschirm" copy 0. Reachable accepts either place.
  in(CommandId::ScreenSettingsGroup);
  screenItems(0);
  for (int screen = 0; screen < kMaxScreenCopies; ++screen) {
    in(CommandId::MenuScreen, screen);
    screenItems(screen);
  }

  in(CommandId::MenuLanguage);
  for (int language = 0; language < kMaxLanguageItems; ++language) add(CommandId::LanguageItem, language);

  in(CommandId::MenuInfo);
  add(CommandId::About);
  add(CommandId::Manual);
  add(CommandId::CheckUpdate);
  add(CommandId::Monitors);

  // RaceData and Quit are placed in a menu and in the button row, so their slots hold two
  // placements.
  in(CommandId::ButtonRow);
  add(CommandId::RaceData);
  add(CommandId::ShowStartScreen);
  add(CommandId::TestRaceData);
  add(CommandId::ClearBigDisplay);
  add(CommandId::StartPresentation);
  add(CommandId::PidInfo);
  add(CommandId::Quit);
  return entries;
}

}  // namespace

// One file shows its name. Any other count shows the number: three files give "Anzeige [3
// Bildschirme]" before translation, and none gives "0".
std::string MainWindowCaption(const Translator& translator, const std::vector<std::string>& layoutFiles) {
  const std::string inside =
      layoutFiles.size() == 1 ? layoutFiles.front()
                              : std::to_string(layoutFiles.size()) + " " + translator.WindowText("Bildschirme");
  return translator.WindowText("Anzeige") + " [" + inside + "]";
}

// Example: the kind whose number is 2 maps to LayoutDatenTraining + 2. The static_assert above
// keeps this inside the layout block.
CommandId LayoutCommand(ScreenKind kind) {
  assert(IsScreenKind(kind));
  return CommandId(int(CommandId::LayoutDatenTraining) + ScreenKindNumber(kind));
}

// --- Subscription -----------------------------------------------------------------------------------

Commands::Subscription::Subscription(Subscription&& other) noexcept
    : m_listeners(std::move(other.m_listeners)), m_id(other.m_id) {
  // The moved-from object keeps an empty pointer and id 0, so its destructor removes nothing.
  other.m_id = 0;
}

Commands::Subscription& Commands::Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    // The listener this object held is removed first, before it takes over the other's.
    Reset();
    m_listeners = std::move(other.m_listeners);
    m_id = other.m_id;
    other.m_id = 0;
  }
  return *this;
}

Commands::Subscription::~Subscription() {
  Reset();
}

void Commands::Subscription::Reset() {
  // Fails when the Commands is already gone, and then there is nothing to erase. Matching on the
  // id leaves other subscribers in place.
  if (auto listeners = m_listeners.lock()) {
    auto& list = listeners->listeners;
    list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& l) { return l.first == m_id; }), list.end());
  }
  m_listeners.reset();
  m_id = 0;
}

// --- Commands ---------------------------------------------------------------------------------------

Commands::Commands(const Translator& translator)
    : m_translator(translator), m_listeners(std::make_shared<Subscription::Listeners>()) {
  // Indexed by CommandId. declared records which ids received a row or a screen kind, for the
  // assert below.
  m_declarations.resize(size_t(CommandId::Count));
  std::vector<bool> declared(size_t(CommandId::Count), false);
  for (const Row& row : kRows) {
    Declaration& d = m_declarations[size_t(row.id)];
    d.kind = row.kind;
    d.text = row.text;
    d.buttonText = row.buttonText;
    d.checkable = row.checkable;
    d.visible = row.visible;
    d.copies = row.copies;
    declared[size_t(row.id)] = true;
  }
  // "Bildschirm" copy k always reads "Bildschirm k+1". "Startbildschirm" is numbered only while
  // more than one copy is visible (see Text).
  m_declarations[size_t(CommandId::MenuScreen)].numbered = true;
  m_declarations[size_t(CommandId::StartScreenSettings)].numberedWhenMany = true;
  // The layout commands take their caption and start visibility from the screen kind; they are
  // checkable and exist once per screen.
  for (ScreenKind kind : kScreenKinds) {
    Declaration& d = m_declarations[size_t(LayoutCommand(kind))];
    d.text = std::string(ScreenKindCaption(kind));
    d.checkable = true;
    d.visible = ScreenKindInMenu(kind);
    d.copies = kPerScreen;
    declared[size_t(LayoutCommand(kind))] = true;
  }
  assert(std::all_of(declared.begin(), declared.end(), [](bool b) { return b; }));

  // The copies are laid end to end. A command with one copy at slot 0 puts the next command at
  // slot 1, and a per-screen command takes kMaxScreenCopies consecutive slots.
  m_firstSlot.resize(m_declarations.size());
  size_t slots = 0;
  for (size_t id = 0; id < m_declarations.size(); ++id) {
    m_firstSlot[id] = slots;
    slots += size_t(m_declarations[id].copies);
  }
  m_slots.resize(slots);
  for (size_t id = 0; id < m_declarations.size(); ++id)
    for (int index = 0; index < m_declarations[id].copies; ++index)
      m_slots[m_firstSlot[id] + size_t(index)].state.visible = m_declarations[id].visible;
  // This needs m_slots sized, since it goes through SetVisible. No listener exists yet, so its
  // notifications reach no one.
  ShowStartScreenItems(1);  // until the program says otherwise

  // The slots must exist first, because each entry is filed under its parent's slot and, unless it
  // is a separator, its item's slot.
  m_entries = BuildEntries();
  for (size_t e = 0; e < m_entries.size(); ++e) {
    const MenuEntry& entry = m_entries[e];
    m_slots[SlotOf(entry.parent.id, entry.parent.index)].children.push_back(e);
    if (!entry.separator) m_slots[SlotOf(entry.item.id, entry.item.index)].placements.push_back(e);
  }
}

Commands::~Commands() = default;

// The bounds are only asserted, so with NDEBUG a wrong index reads past the command's copies.
size_t Commands::SlotOf(CommandId id, int index) const {
  const size_t i = size_t(id);
  assert(i < m_declarations.size() && index >= 0 && index < m_declarations[i].copies);
  return m_firstSlot[i] + size_t(index);
}

// Every copy is notified, even when the handler is set to the same one again. Clearing the handler
// makes the actions show disabled and carry the pending tooltip again.
void Commands::SetHandler(CommandId id, Handler handler) {
  m_declarations[size_t(id)].handler = std::move(handler);
  // Being wired changes what the operator sees.
  for (int index = 0; index < m_declarations[size_t(id)].copies; ++index) Notify({id, index});
}

void Commands::Notify(CommandRef ref) {
  // Listeners may subscribe or leave while they are told.
  const auto listeners = m_listeners->listeners;
  for (const auto& [_, listener] : listeners) listener(ref);
}

// An index out of range returns false here instead of reaching SlotOf's assert. Only actions with
// a handler that can be reached run.
bool Commands::CanExecute(CommandId id, int index) const {
  const Declaration& d = m_declarations[size_t(id)];
  if (index < 0 || index >= d.copies) return false;
  return d.kind == CommandKind::Action && d.handler && Reachable({id, index});
}

// The check recurses up through the parents and ends at a root. A copy must be visible and enabled
// and have at least one placement whose parent is reachable, so a copy placed nowhere is never
// reachable. With one screen, OpenLayoutFile copy 0 is reachable through the visible group even
// though "Bildschirm" copy 0 is hidden.
bool Commands::Reachable(CommandRef ref) const {
  if (Kind(ref.id) == CommandKind::Root) return true;
  const Slot& s = m_slots[SlotOf(ref.id, ref.index)];
  if (!s.state.visible || !s.state.enabled) return false;
  return std::any_of(s.placements.begin(), s.placements.end(),
                     [this](size_t e) { return Reachable(m_entries[e].parent); });
}

// Returns false without calling anything when CanExecute refuses.
bool Commands::Execute(CommandId id, int index) {
  if (!CanExecute(id, index)) return false;
  // A copy, so a handler that replaces handlers cannot pull the running one from under itself.
  const Handler handler = m_declarations[size_t(id)].handler;
  handler(index);
  return true;
}

// The pointer to member picks the flag. An unchanged value notifies no one.
void Commands::Change(CommandId id, int index, bool CommandState::*field, bool value) {
  CommandState& state = m_slots[SlotOf(id, index)].state;
  if (state.*field == value) return;
  state.*field = value;
  Notify({id, index});
}

void Commands::SetEnabled(CommandId id, bool enabled, int index) {
  Change(id, index, &CommandState::enabled, enabled);
}

void Commands::SetChecked(CommandId id, bool checked, int index) {
  Change(id, index, &CommandState::checked, checked);
}

void Commands::SetVisible(CommandId id, bool visible, int index) {
  Change(id, index, &CommandState::visible, visible);
}

const CommandState& Commands::State(CommandId id, int index) const {
  return m_slots[SlotOf(id, index)].state;
}

// A menu or group counts as shown only if it is visible and at least one of its non-separator
// entries is shown, checked recursively, so a menu whose items are all hidden disappears.
bool Commands::Shown(CommandRef ref) const {
  const Declaration& d = m_declarations[size_t(ref.id)];
  const Slot& s = m_slots[SlotOf(ref.id, ref.index)];
  switch (d.kind) {
    case CommandKind::Root:
      return true;
    case CommandKind::Action:
      return s.state.visible;
    case CommandKind::Menu:
    case CommandKind::Group:
      return s.state.visible && std::any_of(s.children.begin(), s.children.end(), [this](size_t e) {
               return !m_entries[e].separator && EntryShown(m_entries[e]);
             });
  }
  // Reached only for a kind outside the cases above.
  return false;
}

// Separators report true here; Shown skips them itself. The group test is needed because an
// action's own visibility ignores its parent. With several screens the group is hidden, so
// OpenLayoutFile copy 0 shows under "Bildschirm 1" but not in the group.
bool Commands::EntryShown(const MenuEntry& entry) const {
  if (entry.separator) return true;
  if (Kind(entry.parent.id) == CommandKind::Group && !State(entry.parent.id, entry.parent.index).visible) return false;
  return Shown(entry.item);
}

// Actions also need a handler; menus, groups and roots depend on their flag alone.
bool Commands::Enabled(CommandRef ref) const {
  const CommandState& state = State(ref.id, ref.index);
  return state.enabled && (Kind(ref.id) != CommandKind::Action || Wired(ref.id));
}

bool Commands::Wired(CommandId id) const {
  return m_declarations[size_t(id)].handler != nullptr;
}

// Empty for menus and for wired actions; otherwise the translated tooltip.
std::string Commands::PendingTip(CommandId id) const {
  if (Kind(id) != CommandKind::Action || Wired(id)) return {};
  return m_translator.Translate(kToolTipTexts, kPendingTip);
}

// With two start screens visible, copy 0 reads "Startbildschirm 1"; with one it reads
// "Startbildschirm". The suffix is added after the lookup, so file names and language names are
// never translated.
std::string Commands::Text(CommandRef ref) const {
  const Declaration& d = m_declarations[size_t(ref.id)];
  std::string german = d.text;
  bool numbered = d.numbered;
  if (d.numberedWhenMany) {
    int visible = 0;
    for (int index = 0; index < d.copies; ++index) visible += State(ref.id, index).visible ? 1 : 0;
    numbered = visible > 1;
  }
  if (numbered) german += " " + std::to_string(ref.index + 1);
  return m_translator.Translate(kWindowTexts, german) + m_slots[SlotOf(ref.id, ref.index)].suffix;
}

// The count is clamped to 1..kMaxScreenCopies, so no layout files behave like one: the group shows
// and nothing gets a suffix. With three files the group hides, "Bildschirm" 1..3 show, and
// "Allgemein" copy k gets " - " and the k-th file name. Only a changed suffix notifies.
void Commands::ShowScreenMenus(const std::vector<std::string>& layoutFiles) {
  const int count = std::clamp(int(layoutFiles.size()), 1, kMaxScreenCopies);
  SetVisible(CommandId::ScreenSettingsGroup, count == 1);
  for (int screen = 0; screen < kMaxScreenCopies; ++screen) {
    SetVisible(CommandId::MenuScreen, count > 1 && screen < count, screen);
    std::string suffix;
    if (count > 1 && screen < int(layoutFiles.size())) suffix = " - " + layoutFiles[size_t(screen)];
    std::string& current = m_slots[SlotOf(CommandId::ScreenOptions, screen)].suffix;
    if (current == suffix) continue;
    current = std::move(suffix);
    Notify({CommandId::ScreenOptions, screen});
  }
}

// Only the copy chosen by SetEnabled's default index is changed, and only for the kinds listed
// here. ownView disables all eight of them.
void Commands::EnableScreenKindItems(bool onlyResults, bool noResults, bool ownView) {
  using enum ScreenKind;
  for (ScreenKind kind : {DatenTraining, DatenRennen, DatenGleichmaessigkeit, Startaufstellung, Meisterschaft})
    SetEnabled(LayoutCommand(kind), !onlyResults && !ownView);
  for (ScreenKind kind : {ErgebnisTraining, ErgebnisRennen, ErgebnisGleichmaessigkeit})
    SetEnabled(LayoutCommand(kind), !noResults && !ownView);
}

// Exactly one kind ends up checked for this screen; a kind not in kScreenKinds leaves all of them
// unchecked.
void Commands::CheckScreenKind(ScreenKind kind, int screen) {
  for (ScreenKind each : kScreenKinds) SetChecked(LayoutCommand(each), each == kind, screen);
}

// Copy 0 is notified even when no visibility changed, because its numbering depends on how many
// copies are visible.
void Commands::ShowStartScreenItems(int count) {
  count = std::clamp(count, 1, kMaxScreenCopies);
  for (int screen = 0; screen < kMaxScreenCopies; ++screen)
    SetVisible(CommandId::StartScreenSettings, screen < count, screen);
  // The numbering of the first item changes with the count.
  Notify({CommandId::StartScreenSettings, 0});
}

// The name is kept in the suffix, which Text appends after the lookup. Copies past the list are
// emptied and hidden. A list of a single language leaves the menu hidden.
void Commands::ShowLanguageItems(const std::vector<std::string>& languages) {
  for (int language = 0; language < kMaxLanguageItems; ++language) {
    const bool offered = language < int(languages.size());
    // A language's name is its own: it passes no lookup.
    std::string& caption = m_slots[SlotOf(CommandId::LanguageItem, language)].suffix;
    std::string name = offered ? languages[size_t(language)] : std::string();
    if (caption != name) {
      caption = std::move(name);
      Notify({CommandId::LanguageItem, language});
    }
    SetVisible(CommandId::LanguageItem, offered, language);
  }
  SetVisible(CommandId::MenuLanguage, languages.size() > 1);
}

// A button text of its own is translated without number or suffix; otherwise the button reads as
// the menu item.
std::string Commands::ButtonText(CommandRef ref) const {
  const Declaration& d = m_declarations[size_t(ref.id)];
  if (d.buttonText.empty()) return Text(ref);
  return m_translator.Translate(kWindowTexts, d.buttonText);
}

const std::string& Commands::Shortcut(CommandId id) const {
  return m_declarations[size_t(id)].shortcut;
}

CommandKind Commands::Kind(CommandId id) const {
  return m_declarations[size_t(id)].kind;
}

bool Commands::Checkable(CommandId id) const {
  return m_declarations[size_t(id)].checkable;
}

int Commands::Copies(CommandId id) const {
  return m_declarations[size_t(id)].copies;
}

// Returns copies of the entries in display order, separators included.
std::vector<MenuEntry> Commands::Entries(CommandRef parent) const {
  std::vector<MenuEntry> entries;
  for (size_t e : m_slots[SlotOf(parent.id, parent.index)].children) entries.push_back(m_entries[e]);
  return entries;
}

// Ids only grow, so a removed id is never reused. The returned Subscription removes its listener
// when destroyed, so the caller must keep it alive for as long as it wants calls.
Commands::Subscription Commands::Subscribe(Listener listener) {
  const int id = m_listeners->nextId++;
  m_listeners->listeners.emplace_back(id, std::move(listener));
  return Subscription(m_listeners, id);
}

}  // namespace lumatafel

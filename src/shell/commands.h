#pragma once
// The commands of the main window as data: every menu item and button the operator can reach, with
// its text, access key, shortcut and state (enabled, checked, visible), where it sits in the menus,
// one way to run it and one notification when its state changes. The main window builds its menus
// and buttons from this list; the program wires the commands it can run and sets their state; tests
// run commands by id.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "feed/screen_kind.h"

namespace lumatafel {

class Translator;

/// Up to this many output screens (and start screens) each have their own copy of their commands.
inline constexpr int kMaxScreenCopies = 8;
/// The menu "Sprachauswahl" holds at most this many languages: "Deutsch" and the language files.
inline constexpr int kMaxLanguageItems = 32;

enum class CommandId : uint8_t {
  // Where commands sit: the menu bar and the button row are always there; a menu is shown while it is
  // visible and holds a shown item; a group shows its items in the menu it sits in.
  MenuBar,
  ButtonRow,
  MenuProgram,          ///< "&Programm"
  MenuView,             ///< "&Ansicht"
  MenuSettings,         ///< "&Einstellungen"
  ScreenSettingsGroup,  ///< output screen 1's settings items, directly in "&Einstellungen" with one screen
  MenuScreen,           ///< "Bildschirm 1" ... "Bildschirm 8": one copy of the settings items per screen
  MenuLanguage,         ///< "Sprachauswahl": the language files add their items
  MenuInfo,             ///< "&Info"

  // "&Programm"
  OpenInput,        ///< "Anschluß öffnen": check mark = input open; hidden, start-up opens the input
  OpenReceiveLog,   ///< "Protokolldatei öffnen...": enabled while no receive log is open; hidden
  CloseReceiveLog,  ///< "Protokolldatei schließen": enabled while a receive log is open; hidden
  ReplayLog,        ///< "Logdatei einlesen": diagnostic mode only
  ReadPointsTable,  ///< "Punktetabelle lesen": hidden
  ReadRanking,      ///< "Rangliste einlesen": hidden
  ReadPercentFile,  ///< "Prozentdatei einlesen": hidden
  Print,            ///< "Drucken": hidden
  LogPrinter,       ///< "Protokolldrucker": hidden
  PidLog,           ///< "PID-Log": hidden
  Quit,             ///< "&Beenden", button "Programm Beenden"

  // "&Ansicht"
  RaceData,         ///< "&Renndaten", button "Renndaten": check mark = race data in front
  BlackScreen,      ///< "Bildschirm schwarz"
  Presentation,     ///< "Präsentation": hidden
  Terminal,         ///< "&Terminal-Fenster": check mark = terminal shown
  OnTop,            ///< "On Top": check mark = main window above the others
  TestMessage,      ///< "Meldung testen"
  BigDisplayClock,  ///< "&Uhr auf Großanzeige an"
  BigDisplayTest,   ///< "Test Großanzeige"

  // "&Einstellungen"
  GeneralSettings,              ///< "Generell"
  NetworkSettings,              ///< "Netzwerkeinstellungen": hidden
  ResetNetwork,                 ///< "Netzwerk zurücksetzen": hidden
  ScreenArrangement,            ///< "Bildschirmanordnung"
  StartScreenSettings,          ///< "Startbildschirm": one copy per start screen
  BigDisplaySettings,           ///< "Großanzeigen"
  CreateDefaultSettings,        ///< "Standardeinstellungen erstellen"
  CreateDefaultSettingsHidden,  ///< the second "Standardeinstellungen erstellen": hidden

  // The settings items of one output screen (one copy per screen); items 0, 1, 3 and 5..16.
  OpenLayoutFile,  ///< "Einstellungen öffnen"
  NewLayoutFile,   ///< "neue Einstellungen erzeugen"
  ScreenOptions,   ///< "Allgemein"
  // The layout editor of one screen kind each, in kind order 0..9; check mark = the screen's kind.
  LayoutDatenTraining,
  LayoutDatenRennen,
  LayoutDatenGleichmaessigkeit,
  LayoutErgebnisTraining,
  LayoutErgebnisRennen,
  LayoutErgebnisGleichmaessigkeit,
  LayoutStartaufstellung,
  LayoutMeisterschaft,
  LayoutSektordarstellung,
  LayoutTickerUndMeldungen,

  // On the menu bar itself.
  ClearBestTimes,  ///< "&Bestzeiten löschen": hidden until speed or sector data arrive

  // "&Info"
  About,        ///< "über diese &Software"
  Manual,       ///< "Kurzanleitung mit PDF-Reader öffnen"
  CheckUpdate,  ///< "auf Update prüfen"
  Monitors,     ///< "&Monitor": diagnostic mode or "/MM"

  // Buttons only.
  ShowStartScreen,    ///< button "Startbildschirm"
  TestRaceData,       ///< button "Renndaten Testen"
  ClearBigDisplay,    ///< button "Großanzeige löschen"
  StartPresentation,  ///< button "Präsentation starten": hidden
  PidInfo,            ///< button "Pid Info"

  // "Sprachauswahl": one copy per language, captioned with its name; check mark = the current language.
  LanguageItem,

  Count
};

/// The layout editor command of a screen kind (not None).
CommandId LayoutCommand(ScreenKind kind);

/// The main window's caption: "Anzeige [" and the layout file of the only output screen and "]", or
/// "Anzeige [", the count and " Bildschirme]" with more screens. "Anzeige" passes the lookup.
std::string MainWindowCaption(const Translator& translator, const std::vector<std::string>& layoutFiles);

/// One command, or one copy of a command that exists per screen.
struct CommandRef {
  CommandId id = CommandId::MenuBar;
  int index = 0;  ///< the screen of a per-screen command, else 0
  friend bool operator==(const CommandRef&, const CommandRef&) = default;
  friend auto operator<=>(const CommandRef&, const CommandRef&) = default;
};

enum class CommandKind : uint8_t {
  Root,    ///< the menu bar and the button row
  Menu,    ///< a menu of its own
  Group,   ///< items shown in the menu the group sits in
  Action,  ///< something to run
};

struct CommandState {
  bool enabled = true;
  bool checked = false;
  bool visible = true;  ///< as the program wants it; see Commands::Shown for what the operator sees
};

/// One place of a command: in a menu (or the button row), or a separator there.
struct MenuEntry {
  CommandRef parent;
  CommandRef item;  ///< unused for a separator
  bool separator = false;
};

class Commands {
 public:
  using Handler = std::function<void(int index)>;
  using Listener = std::function<void(CommandRef)>;

  /// Ends a listener's subscription when it goes; safe whichever of the two goes first.
  class Subscription {
   public:
    Subscription() = default;
    Subscription(Subscription&&) noexcept;
    Subscription& operator=(Subscription&&) noexcept;
    ~Subscription();

   private:
    friend class Commands;
    struct Listeners;
    Subscription(std::weak_ptr<Listeners> listeners, int id) : m_listeners(std::move(listeners)), m_id(id) {}
    void Reset();
    std::weak_ptr<Listeners> m_listeners;
    int m_id = 0;
  };

  /// Every command with its declared state; texts pass `translator` when they are read.
  explicit Commands(const Translator& translator);
  ~Commands();
  Commands(const Commands&) = delete;
  Commands& operator=(const Commands&) = delete;

  /// Makes a command runnable; one handler serves every copy and is told which. A command without a
  /// handler still shows where it is visible, but disabled and with PendingTip(): its part of the
  /// program is not there yet. Setting the handler enables it.
  void SetHandler(CommandId id, Handler handler);
  /// Runs the command when the operator could: it has a handler, is shown, enabled, and sits in a
  /// reachable place (menus up to the menu bar visible and enabled, or the button row). True when it ran.
  bool Execute(CommandId id, int index = 0);
  bool CanExecute(CommandId id, int index = 0) const;

  void SetEnabled(CommandId id, bool enabled, int index = 0);
  void SetChecked(CommandId id, bool checked, int index = 0);
  void SetVisible(CommandId id, bool visible, int index = 0);
  const CommandState& State(CommandId id, int index = 0) const;
  /// What the operator sees: visible, and for a menu at least one shown entry.
  bool Shown(CommandRef ref) const;
  /// Whether the operator can choose it where it shows: enabled and, for an action, wired.
  bool Enabled(CommandRef ref) const;
  /// Whether the command has a handler yet.
  bool Wired(CommandId id) const;
  /// The tooltip of a shown command that has no handler yet (through the lookup); empty once wired.
  std::string PendingTip(CommandId id) const;
  /// Whether an entry shows: its command is shown and, inside a group, the group is visible.
  bool EntryShown(const MenuEntry& entry) const;

  /// The screen menus for `layoutFiles.size()` output screens (1 .. kMaxScreenCopies), each with its
  /// layout file: with one, its settings items sit in "&Einstellungen" directly; with more, each screen
  /// has its menu "Bildschirm k" whose "Allgemein" names the screen's layout file.
  void ShowScreenMenus(const std::vector<std::string>& layoutFiles);
  /// One "Startbildschirm" item per start screen (1 .. kMaxScreenCopies), numbered when there are more.
  void ShowStartScreenItems(int count);
  /// One item under "Sprachauswahl" per language (at most kMaxLanguageItems), captioned with its name as
  /// it stands; the menu shows while there is a language besides the first ("Deutsch").
  void ShowLanguageItems(const std::vector<std::string>& languages);

  /// Enables the layout items of output screen 1 its settings allow: the data kinds, "Startaufstellung"
  /// and "Meisterschaft" unless it shows only results; the result kinds unless it shows no results;
  /// none of these while it shows the sector view or the message history.
  void EnableScreenKindItems(bool onlyResults, bool noResults, bool ownView);

  /// Puts the check mark on the layout item of `kind` in output screen `screen`'s settings, and takes it
  /// from the others (None: from all).
  void CheckScreenKind(ScreenKind kind, int screen);

  /// Menu text with "&" before the access key, through the text lookup (window texts).
  std::string Text(CommandRef ref) const;
  /// Button text (the menu text when the button has none of its own), through the text lookup.
  std::string ButtonText(CommandRef ref) const;
  /// The lookup the commands' texts pass; windows built from them translate their own texts with it.
  const Translator& translator() const { return m_translator; }
  /// Key sequence such as "Ctrl+Q"; empty when the command has none.
  const std::string& Shortcut(CommandId id) const;
  CommandKind Kind(CommandId id) const;
  bool Checkable(CommandId id) const;
  /// How many copies the command has (kMaxScreenCopies for per-screen commands, else 1).
  int Copies(CommandId id) const;

  /// The entries of a menu, a group or the button row, in order.
  std::vector<MenuEntry> Entries(CommandRef parent) const;

  /// Calls `listener` whenever a command's state changes, for as long as the subscription lives.
  [[nodiscard]] Subscription Subscribe(Listener listener);

 private:
  struct Declaration;
  struct Slot;
  size_t SlotOf(CommandId id, int index) const;
  void Change(CommandId id, int index, bool CommandState::*field, bool value);
  void Notify(CommandRef ref);
  bool Reachable(CommandRef ref) const;

  const Translator& m_translator;
  std::vector<Declaration> m_declarations;  // by CommandId
  std::vector<size_t> m_firstSlot;          // by CommandId
  std::vector<Slot> m_slots;
  std::vector<MenuEntry> m_entries;
  std::shared_ptr<Subscription::Listeners> m_listeners;
};

}  // namespace lumatafel

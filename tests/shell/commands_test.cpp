/*
 * Tests Commands, which holds every menu item and button as data. Each command has numbered
 * copies, a visible, enabled and checked state, texts looked up through a Translator, and an
 * optional handler that Execute calls with the copy's index. Execute runs a copy only if it has a
 * handler and can be reached through shown, enabled entries from the menu bar or button row. Each
 * state change is told, as a CommandRef, to every live subscription. The tests also cover the
 * start-up layout, screen-count changes, the layout-kind items and the window caption.
 */
#include "shell/commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "platform/translator.h"
#include "screens/column_catalogue.h"

namespace lumatafel {
namespace {

// Marks every text with the section it was looked up in, so a text that skips the lookup shows.
class SectionMarker : public Translator {
 public:
  // Every lookup comes back prefixed with its section. A text that bypasses the Translator shows
  // up without the prefix, and one looked up in the wrong section shows the wrong prefix.
  std::string Translate(std::string_view section, const std::string& german) const override {
    return "[" + std::string(section) + "]" + german;
  }
};

// The plain Translator is given German texts and is expected to return them as they are, as the
// expected strings in these tests show.
struct CommandsFixture : ::testing::Test {
  Translator german;
  Commands commands{german};
  std::vector<int> runs;  // the index each run was given

  // The handler records the copy index it is called with, so tests can check which copy ran.
  // Setting a handler also enables the command.
  void Wire(CommandId id) {
    commands.SetHandler(id, [this](int index) { runs.push_back(index); });
  }
};

TEST_F(CommandsFixture, ExecutedByIdItRunsAndEveryListenerHearsTheNewState) {
  // The handler flips the checked state itself. Execute's success plus the new state show that the
  // handler ran.
  commands.SetHandler(CommandId::OnTop, [this](int) {
    commands.SetChecked(CommandId::OnTop, !commands.State(CommandId::OnTop).checked);
  });
  std::vector<CommandRef> first, second;
  auto a = commands.Subscribe([&](CommandRef ref) { first.push_back(ref); });
  auto b = commands.Subscribe([&](CommandRef ref) { second.push_back(ref); });

  ASSERT_TRUE(commands.Execute(CommandId::OnTop));
  EXPECT_TRUE(commands.State(CommandId::OnTop).checked);
  // Each listener gets exactly one ref per change: the command and copy 0.
  const std::vector<CommandRef> told{{CommandId::OnTop, 0}};
  EXPECT_EQ(first, told);
  EXPECT_EQ(second, told);

  // Setting a state it already has tells nobody; a listener that left hears nothing more.
  commands.SetChecked(CommandId::OnTop, true);
  EXPECT_EQ(first.size(), 1u);
  // Assigning an empty subscription ends listening. `first` stays at one entry while `second`
  // grows.
  a = {};
  ASSERT_TRUE(commands.Execute(CommandId::OnTop));
  EXPECT_FALSE(commands.State(CommandId::OnTop).checked);
  EXPECT_EQ(first.size(), 1u);
  EXPECT_EQ(second.size(), 2u);

  // A subscription may outlive the list it listens to.
  auto list = std::make_unique<Commands>(german);
  auto late = list->Subscribe([](CommandRef) {});
  list.reset();
}

TEST_F(CommandsFixture, WhatTheOperatorCannotReachDoesNotRun) {
  // Declared but not wired: shown, yet disabled, saying it comes later, and not run.
  EXPECT_TRUE(commands.Shown({CommandId::GeneralSettings, 0}));
  EXPECT_FALSE(commands.Enabled({CommandId::GeneralSettings, 0}));
  EXPECT_EQ(commands.PendingTip(CommandId::GeneralSettings),
            "Noch nicht verf\xFC"
            "gbar");
  EXPECT_FALSE(commands.Execute(CommandId::GeneralSettings));

  Wire(CommandId::Terminal);
  EXPECT_TRUE(commands.Shown({CommandId::Terminal, 0}));
  commands.SetVisible(CommandId::Terminal, false);
  EXPECT_FALSE(commands.Shown({CommandId::Terminal, 0}));
  // Execute is refused when the command is hidden, when it is disabled, or when its parent menu is
  // disabled. It succeeds only once all three are cleared.
  EXPECT_FALSE(commands.Execute(CommandId::Terminal)) << "hidden";
  commands.SetVisible(CommandId::Terminal, true);
  commands.SetEnabled(CommandId::Terminal, false);
  EXPECT_FALSE(commands.Execute(CommandId::Terminal)) << "disabled";
  commands.SetEnabled(CommandId::Terminal, true);
  commands.SetEnabled(CommandId::MenuView, false);
  EXPECT_FALSE(commands.Execute(CommandId::Terminal)) << "its menu is disabled";
  commands.SetEnabled(CommandId::MenuView, true);
  EXPECT_TRUE(commands.Execute(CommandId::Terminal));

  // Hidden by its nature, yet wired: start-up opens the input without the menu.
  Wire(CommandId::OpenInput);
  // OpenInput is hidden at start, as the start table shows. So Execute refuses it even with a
  // handler, and start-up must open the input another way.
  EXPECT_FALSE(commands.Execute(CommandId::OpenInput));

  // A menu is opened, not run.
  EXPECT_FALSE(commands.Execute(CommandId::MenuView));

  // Output screen 3's copy sits only in "Bildschirm 3", hidden while there is one screen; screen 1's
  // copy is also in "&Einstellungen" directly.
  Wire(CommandId::OpenLayoutFile);
  // Copy 2 lives only under MenuScreen copy 2, which is hidden at start. Showing that menu makes
  // the copy reachable, and its handler gets index 2.
  EXPECT_FALSE(commands.Execute(CommandId::OpenLayoutFile, 2));
  commands.SetVisible(CommandId::MenuScreen, true, 2);
  EXPECT_TRUE(commands.Execute(CommandId::OpenLayoutFile, 2));
  EXPECT_TRUE(commands.Execute(CommandId::OpenLayoutFile, 0));

  // A command that is only a button is reached from the button row.
  Wire(CommandId::ShowStartScreen);
  EXPECT_TRUE(commands.Execute(CommandId::ShowStartScreen));

  // OpenInput never ran. The four runs are Terminal, OpenLayoutFile copies 2 and 0, and
  // ShowStartScreen.
  EXPECT_EQ(runs, (std::vector<int>{0, 2, 0, 0})) << "each run is told its copy";
}

// A command nothing runs yet is never a dead click: it shows disabled with a tooltip from the lookup,
// and setting its handler enables it and tells the listeners.
TEST_F(CommandsFixture, ACommandWithoutHandlerIsDisabledUntilOneArrives) {
  SectionMarker marker;
  Commands marked(marker);
  // The pending tip is looked up in the "ToolTip" section. Menus have no tip at all.
  EXPECT_EQ(marked.PendingTip(CommandId::TestMessage),
            "[ToolTip]Noch nicht verf\xFC"
            "gbar");
  EXPECT_EQ(marked.PendingTip(CommandId::MenuView), "") << "a menu is opened, not run";

  std::vector<CommandRef> told;
  auto subscription = commands.Subscribe([&](CommandRef ref) { told.push_back(ref); });
  for (CommandId id : {CommandId::TestMessage, CommandId::ShowStartScreen, CommandId::OpenLayoutFile}) {
    EXPECT_TRUE(commands.Shown({id, 0})) << int(id);
    EXPECT_FALSE(commands.Enabled({id, 0})) << int(id);
    EXPECT_FALSE(commands.Execute(id)) << int(id);
    told.clear();
    Wire(id);
    EXPECT_TRUE(commands.Enabled({id, 0})) << int(id);
    EXPECT_EQ(commands.PendingTip(id), "") << int(id);
    // Setting the handler enables every copy, and each copy is told separately, so the count
    // equals Copies(id).
    EXPECT_EQ(told.size(), size_t(commands.Copies(id))) << "every copy is told";
    EXPECT_TRUE(commands.Execute(id)) << int(id);
  }
  // Wired, a command still follows its own enabled state.
  commands.SetEnabled(CommandId::TestMessage, false);
  EXPECT_FALSE(commands.Enabled({CommandId::TestMessage, 0}));
  // One run per command in the loop, each for copy 0. Disabling TestMessage afterwards does not
  // undo its earlier run.
  EXPECT_EQ(runs, (std::vector<int>{0, 0, 0}));
}

// Every command as the operator finds it at start: its text, the menu it sits in, whether it shows,
// and its button's text.
TEST(Commands, TheMenusAndButtonsAtStart) {
  Translator german;
  Commands commands(german);
  // Depth-first walk from the menu bar. It only descends into non-action entries that are visible,
  // so hidden screen menus are skipped. It names the parent that holds the item, reports
  // ScreenSettingsGroup as the Settings menu, and returns "" when the item is not found.
  auto menuOf = [&](CommandRef item) -> std::string {
    std::vector<CommandRef> open{{CommandId::MenuBar, 0}};
    while (!open.empty()) {
      const CommandRef parent = open.back();
      open.pop_back();
      for (const MenuEntry& entry : commands.Entries(parent)) {
        if (entry.separator) continue;
        if (entry.item == item) {
          if (parent.id == CommandId::MenuBar) return "bar";
          return parent.id == CommandId::ScreenSettingsGroup ? commands.Text({CommandId::MenuSettings, 0})
                                                             : commands.Text(parent);
        }
        // The copy in a hidden "Bildschirm 1" is not where the operator finds it.
        if (commands.Kind(entry.item.id) != CommandKind::Action &&
            commands.State(entry.item.id, entry.item.index).visible)
          open.push_back(entry.item);
      }
    }
    return "";
  };
  // Returns the button text of the command's entry in the button row, or "" when it has no button.
  auto buttonOf = [&](CommandId id) -> std::string {
    for (const MenuEntry& entry : commands.Entries({CommandId::ButtonRow, 0}))
      if (entry.item.id == id) return commands.ButtonText(entry.item);
    return "";
  };
  struct Expected {
    CommandId id;
    const char* text;
    const char* menu;
    bool shown;
    const char* button;
  };
  using enum CommandId;
  // Rows with an empty text and an empty menu are commands reached only as buttons, or, for
  // LanguageItem, with nothing at start.
  const Expected expected[] = {
      {MenuProgram, "&Programm", "bar", true, ""},
      {MenuView, "&Ansicht", "bar", true, ""},
      {MenuSettings, "&Einstellungen", "bar", true, ""},
      {MenuLanguage, "Sprachauswahl", "bar", false, ""},
      {ClearBestTimes, "&Bestzeiten l\xF6schen", "bar", false, ""},
      {MenuInfo, "&Info", "bar", true, ""},
      {OpenInput,
       "Anschlu\xDF \xF6"
       "ffnen",
       "&Programm", false, ""},
      {OpenReceiveLog, "Protokolldatei \xF6&ffnen...", "&Programm", false, ""},
      {CloseReceiveLog,
       "Protokolldatei s&chlie\xDF"
       "en",
       "&Programm", false, ""},
      {ReplayLog, "Logdatei einlesen", "&Programm", false, ""},
      {ReadPointsTable, "Punktetabelle lesen", "&Programm", false, ""},
      {ReadRanking, "Rangliste einlesen", "&Programm", false, ""},
      {ReadPercentFile, "Prozentdatei einlesen", "&Programm", false, ""},
      {Print, "Drucken", "&Programm", false, ""},
      {LogPrinter, "Protokolldrucker", "&Programm", false, ""},
      {PidLog, "PID-Log", "&Programm", false, ""},
      {Quit, "&Beenden", "&Programm", true, "Programm Beenden"},
      {RaceData, "&Renndaten", "&Ansicht", true, "Renndaten"},
      {BlackScreen, "Bildschirm schwarz", "&Ansicht", true, ""},
      {Presentation, "Pr\xE4sentation", "&Ansicht", false, ""},
      {Terminal, "&Terminal-Fenster", "&Ansicht", true, ""},
      {OnTop, "On Top", "&Ansicht", true, ""},
      {TestMessage, "Meldung testen", "&Ansicht", true, ""},
      {BigDisplayClock,
       "&Uhr auf Gro\xDF"
       "anzeige an",
       "&Ansicht", true, ""},
      {BigDisplayTest,
       "Test Gro\xDF"
       "anzeige",
       "&Ansicht", true, ""},
      {GeneralSettings, "Generell", "&Einstellungen", true, ""},
      {NetworkSettings, "Netzwerkeinstellungen", "&Einstellungen", false, ""},
      {ResetNetwork,
       "Netzwerk zur\xFC"
       "cksetzen",
       "&Einstellungen", false, ""},
      {ScreenArrangement, "Bildschirmanordnung", "&Einstellungen", true, ""},
      {StartScreenSettings, "Startbildschirm", "&Einstellungen", true, ""},
      {BigDisplaySettings,
       "Gro\xDF"
       "anzeigen",
       "&Einstellungen", true, ""},
      {CreateDefaultSettings, "Standardeinstellungen erstellen", "&Einstellungen", true, ""},
      {CreateDefaultSettingsHidden, "Standardeinstellungen erstellen", "&Einstellungen", false, ""},
      {OpenLayoutFile,
       "Einstellungen \xF6"
       "ffnen",
       "&Einstellungen", true, ""},
      {NewLayoutFile, "neue Einstellungen erzeugen", "&Einstellungen", true, ""},
      {ScreenOptions, "Allgemein", "&Einstellungen", true, ""},
      {LayoutDatenTraining, "Daten Training", "&Einstellungen", true, ""},
      {LayoutDatenRennen, "Daten Rennen", "&Einstellungen", true, ""},
      {LayoutDatenGleichmaessigkeit,
       "Daten Gleichm\xE4\xDF"
       "igkeit",
       "&Einstellungen", false, ""},
      {LayoutErgebnisTraining, "Ergebnis Training", "&Einstellungen", true, ""},
      {LayoutErgebnisRennen, "Ergebnis Rennen", "&Einstellungen", true, ""},
      {LayoutErgebnisGleichmaessigkeit,
       "Ergebnis Gleichm\xE4\xDF"
       "igkeit",
       "&Einstellungen", false, ""},
      {LayoutStartaufstellung, "Startaufstellung", "&Einstellungen", true, ""},
      {LayoutMeisterschaft, "Meisterschaft", "&Einstellungen", true, ""},
      {LayoutSektordarstellung, "Sektordarstellung", "&Einstellungen", false, ""},
      {LayoutTickerUndMeldungen, "Ticker und Meldungen", "&Einstellungen", false, ""},
      {About,
       "\xFC"
       "ber diese &Software",
       "&Info", true, ""},
      {Manual,
       "Kurzanleitung mit PDF-Reader \xF6"
       "ffnen",
       "&Info", false, ""},
      {CheckUpdate,
       "auf Update pr\xFC"
       "fen",
       "&Info", true, ""},
      {Monitors, "&Monitor", "&Info", false, ""},
      {LanguageItem, "", "", false, ""},
      {ShowStartScreen, "", "", true, "Startbildschirm"},
      {TestRaceData, "", "", true, "Renndaten Testen"},
      {ClearBigDisplay, "", "", true,
       "Gro\xDF"
       "anzeige l\xF6schen"},
      {StartPresentation, "", "", false, "Pr\xE4sentation starten"},
      {PidInfo, "", "", false, "Pid Info"},
  };
  std::set<CommandId> listed;
  for (const Expected& e : expected) {
    const CommandRef ref{e.id, 0};
    listed.insert(e.id);
    EXPECT_EQ(commands.Text(ref), e.text) << int(e.id);
    EXPECT_EQ(menuOf(ref), e.menu) << e.text;
    EXPECT_EQ(commands.State(e.id).visible, e.shown) << e.text << e.button;
    EXPECT_EQ(buttonOf(e.id), e.button) << e.text;
    // The checkable commands are named one by one, plus the range from LayoutDatenTraining to
    // LayoutTickerUndMeldungen. That range check relies on those ids being contiguous in the enum.
    EXPECT_EQ(commands.Checkable(e.id), e.id == OpenInput || e.id == RaceData || e.id == Terminal || e.id == OnTop ||
                                            e.id == LanguageItem ||
                                            (e.id >= LayoutDatenTraining && e.id <= LayoutTickerUndMeldungen))
        << e.text << e.button;
    EXPECT_EQ(commands.Shortcut(e.id), "") << "the access keys are the keyboard's way in";
  }
  // Every Action or Menu id must appear in the table. The exception is MenuScreen, whose copies
  // all start hidden and are checked below.
  for (int id = 0; id < int(Count); ++id) {
    const CommandKind kind = commands.Kind(CommandId(id));
    if (kind == CommandKind::Action || kind == CommandKind::Menu) {
      EXPECT_TRUE(listed.count(CommandId(id)) || CommandId(id) == MenuScreen)
          << "command " << id << " not in the table";
    }
  }

  // The per-screen menus stay hidden with one output screen; one start screen has one unnumbered item.
  for (int screen = 0; screen < kMaxScreenCopies; ++screen) {
    // With one output screen no screen menu shows, and only the first start-screen item does.
    EXPECT_FALSE(commands.State(MenuScreen, screen).visible) << screen;
    EXPECT_EQ(commands.State(StartScreenSettings, screen).visible, screen == 0) << screen;
  }
}

// After a change of layout file or screen count: the screen menus, the start screen items and the
// caption follow.
TEST_F(CommandsFixture, ScreenMenusStartScreenItemsAndCaptionFollowTheScreensAndTheirSettings) {
  // The entry for screen 1's options placed directly under the settings group, as opposed to its
  // copy inside "Bildschirm 1".
  const MenuEntry direct{{CommandId::ScreenSettingsGroup, 0}, {CommandId::ScreenOptions, 0}};
  std::vector<CommandRef> told;
  auto subscription = commands.Subscribe([&](CommandRef ref) { told.push_back(ref); });

  // Three files show three screen menus and hide the direct group. Copy 1's text gets "Allgemein -
  // " plus its file. Copy 3 has no file and keeps the plain text.
  commands.ShowScreenMenus({"C:\\Lauf\\a.ini", "C:\\Lauf\\B.INI", "c.ini"});
  EXPECT_FALSE(commands.EntryShown(direct));
  for (int screen = 0; screen < kMaxScreenCopies; ++screen)
    EXPECT_EQ(commands.State(CommandId::MenuScreen, screen).visible, screen < 3) << screen;
  EXPECT_EQ(commands.Text({CommandId::ScreenOptions, 1}), "Allgemein - C:\\Lauf\\B.INI");
  EXPECT_EQ(commands.Text({CommandId::ScreenOptions, 3}), "Allgemein");
  EXPECT_NE(std::find(told.begin(), told.end(), CommandRef{CommandId::ScreenOptions, 2}), told.end())
      << "a changed text is told";

  // Back to one file: the direct entry returns, every screen menu hides, and the text loses its
  // file name.
  commands.ShowScreenMenus({"C:\\Lauf\\a.ini"});
  EXPECT_TRUE(commands.EntryShown(direct));
  for (int screen = 0; screen < kMaxScreenCopies; ++screen)
    EXPECT_FALSE(commands.State(CommandId::MenuScreen, screen).visible) << screen;
  EXPECT_EQ(commands.Text({CommandId::ScreenOptions, 0}), "Allgemein");

  // The file name after "Allgemein - " is no text to translate.
  SectionMarker marker;
  Commands marked(marker);
  marked.ShowScreenMenus({"a.ini", "b.ini"});
  // Only "Allgemein - " goes through the lookup, and the file name is appended afterwards. So the
  // section prefix appears once, in front.
  EXPECT_EQ(marked.Text({CommandId::ScreenOptions, 1}), "[Main]Allgemein - b.ini");

  // With more than one start screen the items are numbered from 1. With one, the single item is
  // unnumbered and the rest are hidden.
  commands.ShowStartScreenItems(2);
  EXPECT_EQ(commands.Text({CommandId::StartScreenSettings, 0}), "Startbildschirm 1");
  EXPECT_EQ(commands.Text({CommandId::StartScreenSettings, 1}), "Startbildschirm 2");
  EXPECT_FALSE(commands.State(CommandId::StartScreenSettings, 2).visible);
  commands.ShowStartScreenItems(1);
  EXPECT_EQ(commands.Text({CommandId::StartScreenSettings, 0}), "Startbildschirm");
  EXPECT_FALSE(commands.State(CommandId::StartScreenSettings, 1).visible);

  // The layout items of screen 1 its settings allow (sector view and message history keep theirs).
  struct Allowed {
    bool onlyResults, noResults, ownView;
    bool data, results;
  };
  for (const Allowed& a : {Allowed{false, false, false, true, true}, Allowed{true, false, false, false, true},
                           Allowed{false, true, false, true, false}, Allowed{false, false, true, false, false}}) {
    commands.EnableScreenKindItems(a.onlyResults, a.noResults, a.ownView);
    for (ScreenKind kind : kScreenKinds) {
      const int n = ScreenKindNumber(kind);
      // Kind numbers 8 and above stay enabled in every row. Numbers 3 to 5 follow `results`, the
      // others follow `data`. For example, onlyResults gives data false and results true, so kind
      // 3 is enabled and kind 1 is not.
      const bool expected = n >= 8 || (n >= 3 && n <= 5 ? a.results : a.data);
      EXPECT_EQ(commands.State(LayoutCommand(kind)).enabled, expected)
          << "kind " << n << " onlyResults " << a.onlyResults << " noResults " << a.noResults;
    }
  }

  // The kind an output screen shows carries the check mark in its own menu only.
  commands.CheckScreenKind(ScreenKind::ErgebnisRennen, 1);
  commands.CheckScreenKind(ScreenKind::DatenRennen, 1);
  for (ScreenKind kind : kScreenKinds) {
    EXPECT_EQ(commands.State(LayoutCommand(kind), 1).checked, kind == ScreenKind::DatenRennen);
    EXPECT_FALSE(commands.State(LayoutCommand(kind), 0).checked);
  }
  commands.CheckScreenKind(ScreenKind::None, 1);
  EXPECT_FALSE(commands.State(LayoutCommand(ScreenKind::DatenRennen), 1).checked);

  struct Case {
    std::vector<std::string> files;
    const char* caption;
  };
  // One file puts its full path in the caption. Two or more give the screen count instead.
  const Case cases[] = {
      {{"C:\\Programme\\Lumatafel\\default-cs.ini"}, "Anzeige [C:\\Programme\\Lumatafel\\default-cs.ini]"},
      {{"a.ini", "b.ini"}, "Anzeige [2 Bildschirme]"},
      {{"a", "b", "c", "d", "e", "f", "g", "h"}, "Anzeige [8 Bildschirme]"},
  };
  for (const Case& c : cases) EXPECT_EQ(MainWindowCaption(german, c.files), c.caption);
  // The caption text is looked up in "Main", and the file name is added after the lookup.
  EXPECT_EQ(MainWindowCaption(marker, {"x.ini"}), "[Main]Anzeige [x.ini]");
}

TEST(Commands, EveryTextPassesTheLookupAsAWindowText) {
  SectionMarker marker;
  Commands commands(marker);
  EXPECT_EQ(commands.Text({CommandId::OpenInput, 0}),
            "[Main]Anschlu\xDF \xF6"
            "ffnen");
  EXPECT_EQ(commands.Text({CommandId::CloseReceiveLog, 0}),
            "[Main]Protokolldatei s&chlie\xDF"
            "en");
  EXPECT_EQ(commands.Text({CommandId::Quit, 0}), "[Main]&Beenden");
  // Quit has its own button text. Terminal has none, so its menu text is used.
  EXPECT_EQ(commands.ButtonText({CommandId::Quit, 0}), "[Main]Programm Beenden");
  EXPECT_EQ(commands.ButtonText({CommandId::Terminal, 0}), "[Main]&Terminal-Fenster") << "no button text: the menu's";
  // Copy index 2 is shown as screen 3: the number is the index plus one.
  EXPECT_EQ(commands.Text({CommandId::MenuScreen, 2}), "[Main]Bildschirm 3");
  EXPECT_EQ(commands.Text({LayoutCommand(ScreenKind::DatenGleichmaessigkeit), 5}), "[Main]Daten Gleichm\xE4\xDFigkeit");
  // Runtime texts take the same lookup in their own section.
  EXPECT_EQ(marker.Text("L"), "[Allgemein]L");
}

TEST_F(CommandsFixture, MenusAreDataAndShowWhatIsVisible) {
  // The settings menu of an output screen: items 0 .. 16, with separators at 2, 4, 8 and 12 and the
  // screen kinds at 5 .. 16 in kind order.
  const auto items = commands.Entries({CommandId::MenuScreen, 3});
  ASSERT_EQ(items.size(), 17u);
  for (size_t i : {2, 4, 8, 12}) EXPECT_TRUE(items[i].separator) << i;
  EXPECT_EQ(items[0].item, (CommandRef{CommandId::OpenLayoutFile, 3}));
  EXPECT_EQ(items[1].item, (CommandRef{CommandId::NewLayoutFile, 3}));
  EXPECT_EQ(items[3].item, (CommandRef{CommandId::ScreenOptions, 3}));
  size_t next = 0;
  // Positions 5 to 16 are 12 slots. Without the separators at 8 and 12, that leaves 10 kinds. The
  // check on `next` requires this to equal kScreenKinds.size(), so every kind appears once.
  for (size_t i = 5; i < 17; ++i) {
    if (items[i].separator) continue;
    const ScreenKind kind = kScreenKinds.at(next++);
    EXPECT_EQ(items[i].item, (CommandRef{LayoutCommand(kind), 3}));
    EXPECT_EQ(commands.State(LayoutCommand(kind), 3).visible, ScreenKindInMenu(kind))
        << "kind " << ScreenKindNumber(kind);
  }
  EXPECT_EQ(next, kScreenKinds.size());

  // Every copy of every command has a place to be reached from.
  std::set<CommandRef> placed;
  // This walk ignores visibility, unlike menuOf. Insert failing skips a ref already placed, so an
  // item under two parents is walked once. Root kinds are not expected to be placed.
  std::vector<CommandRef> open{{CommandId::MenuBar, 0}, {CommandId::ButtonRow, 0}};
  while (!open.empty()) {
    const CommandRef parent = open.back();
    open.pop_back();
    for (const MenuEntry& entry : commands.Entries(parent)) {
      if (entry.separator || !placed.insert(entry.item).second) continue;
      if (commands.Kind(entry.item.id) != CommandKind::Action) open.push_back(entry.item);
    }
  }
  for (int id = 0; id < int(CommandId::Count); ++id) {
    if (commands.Kind(CommandId(id)) == CommandKind::Root) continue;
    for (int index = 0; index < commands.Copies(CommandId(id)); ++index)
      EXPECT_TRUE(placed.count({CommandId(id), index})) << "command " << id << " copy " << index;
  }

  // A menu shows only while it holds something shown, wired or not.
  const MenuEntry info{{CommandId::MenuBar, 0}, {CommandId::MenuInfo, 0}};
  EXPECT_TRUE(commands.EntryShown(info));
  commands.SetVisible(CommandId::About, false);
  commands.SetVisible(CommandId::CheckUpdate, false);
  // Manual and Monitors are hidden from the start, so hiding About and CheckUpdate leaves the Info
  // menu empty and hidden. Showing the unwired Monitors item brings the menu back.
  EXPECT_FALSE(commands.EntryShown(info)) << "the manual and the monitor list are hidden too";
  commands.SetVisible(CommandId::Monitors, true);
  EXPECT_TRUE(commands.EntryShown(info));

  // Screen 1's items sit in "&Einstellungen" and in "Bildschirm 1"; the group hides the first only.
  Wire(CommandId::ScreenOptions);
  const MenuEntry direct{{CommandId::ScreenSettingsGroup, 0}, {CommandId::ScreenOptions, 0}};
  const MenuEntry inSubmenu{{CommandId::MenuScreen, 0}, {CommandId::ScreenOptions, 0}};
  EXPECT_TRUE(commands.EntryShown(direct));
  // Hiding the group hides only the direct entry. Once MenuScreen copy 0 shows, Execute finds the
  // command through the submenu.
  commands.SetVisible(CommandId::ScreenSettingsGroup, false);
  commands.SetVisible(CommandId::MenuScreen, true, 0);
  EXPECT_FALSE(commands.EntryShown(direct));
  EXPECT_TRUE(commands.EntryShown(inSubmenu));
  EXPECT_TRUE(commands.Execute(CommandId::ScreenOptions));
}

}  // namespace
}  // namespace lumatafel

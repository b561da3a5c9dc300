#include "shell/commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "platform/translator.h"
#include "screens/column_catalogue.h"

namespace lumatafel {
namespace {

// Marks every text with the section it was looked up in, so a text that skips the lookup shows.
class SectionMarker : public Translator {
 public:
  std::string Translate(std::string_view section, const std::string& german) const override {
    return "[" + std::string(section) + "]" + german;
  }
};

struct CommandsFixture : ::testing::Test {
  Translator german;
  Commands commands{german};
  std::vector<int> runs;  // the index each run was given

  void Wire(CommandId id) {
    commands.SetHandler(id, [this](int index) { runs.push_back(index); });
  }
};

TEST_F(CommandsFixture, ExecutedByIdItRunsAndEveryListenerHearsTheNewState) {
  commands.SetHandler(CommandId::OnTop, [this](int) {
    commands.SetChecked(CommandId::OnTop, !commands.State(CommandId::OnTop).checked);
  });
  std::vector<CommandRef> first, second;
  auto a = commands.Subscribe([&](CommandRef ref) { first.push_back(ref); });
  auto b = commands.Subscribe([&](CommandRef ref) { second.push_back(ref); });

  ASSERT_TRUE(commands.Execute(CommandId::OnTop));
  EXPECT_TRUE(commands.State(CommandId::OnTop).checked);
  const std::vector<CommandRef> told{{CommandId::OnTop, 0}};
  EXPECT_EQ(first, told);
  EXPECT_EQ(second, told);

  // Setting a state it already has tells nobody; a listener that left hears nothing more.
  commands.SetChecked(CommandId::OnTop, true);
  EXPECT_EQ(first.size(), 1u);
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
  // Declared but not wired: neither shown nor run.
  EXPECT_FALSE(commands.Shown({CommandId::GeneralSettings, 0}));
  EXPECT_FALSE(commands.Execute(CommandId::GeneralSettings));

  Wire(CommandId::Terminal);
  EXPECT_TRUE(commands.Shown({CommandId::Terminal, 0}));
  commands.SetVisible(CommandId::Terminal, false);
  EXPECT_FALSE(commands.Shown({CommandId::Terminal, 0}));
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
  EXPECT_FALSE(commands.Execute(CommandId::OpenInput));

  // A menu is opened, not run.
  EXPECT_FALSE(commands.Execute(CommandId::MenuView));

  // Output screen 3's copy sits only in "Bildschirm 3", hidden while there is one screen; screen 1's
  // copy is also in "&Einstellungen" directly.
  Wire(CommandId::OpenLayoutFile);
  EXPECT_FALSE(commands.Execute(CommandId::OpenLayoutFile, 2));
  commands.SetVisible(CommandId::MenuScreen, true, 2);
  EXPECT_TRUE(commands.Execute(CommandId::OpenLayoutFile, 2));
  EXPECT_TRUE(commands.Execute(CommandId::OpenLayoutFile, 0));

  // A command that is only a button is reached from the button row.
  Wire(CommandId::ShowStartScreen);
  EXPECT_TRUE(commands.Execute(CommandId::ShowStartScreen));

  EXPECT_EQ(runs, (std::vector<int>{0, 2, 0, 0})) << "each run is told its copy";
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
  EXPECT_EQ(commands.ButtonText({CommandId::Quit, 0}), "[Main]Programm Beenden");
  EXPECT_EQ(commands.ButtonText({CommandId::Terminal, 0}), "[Main]&Terminal-Fenster") << "no button text: the menu's";
  EXPECT_EQ(commands.Text({CommandId::MenuScreen, 2}), "[Main]Bildschirm 3");
  EXPECT_EQ(commands.Text({LayoutCommand(ScreenKind::DatenGleichmaessigkeit), 5}), "[Main]Daten Gleichm\xE4\xDFigkeit");
  // Runtime texts take the same lookup in their own section.
  EXPECT_EQ(marker.Text("L"), "[Allgemein]L");
}

TEST_F(CommandsFixture, MenusAreDataAndShowOnlyWhatCanRun) {
  // The settings menu of an output screen: items 0 .. 16, with separators at 2, 4, 8 and 12 and the
  // screen kinds at 5 .. 16 in kind order.
  const auto items = commands.Entries({CommandId::MenuScreen, 3});
  ASSERT_EQ(items.size(), 17u);
  for (size_t i : {2, 4, 8, 12}) EXPECT_TRUE(items[i].separator) << i;
  EXPECT_EQ(items[0].item, (CommandRef{CommandId::OpenLayoutFile, 3}));
  EXPECT_EQ(items[1].item, (CommandRef{CommandId::NewLayoutFile, 3}));
  EXPECT_EQ(items[3].item, (CommandRef{CommandId::ScreenOptions, 3}));
  size_t next = 0;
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

  // A menu shows only while it holds something that can run.
  const MenuEntry view{{CommandId::MenuBar, 0}, {CommandId::MenuView, 0}};
  EXPECT_FALSE(commands.EntryShown(view));
  Wire(CommandId::Terminal);
  EXPECT_TRUE(commands.EntryShown(view));

  // Screen 1's items sit in "&Einstellungen" and in "Bildschirm 1"; the group hides the first only.
  Wire(CommandId::ScreenOptions);
  const MenuEntry direct{{CommandId::ScreenSettingsGroup, 0}, {CommandId::ScreenOptions, 0}};
  const MenuEntry inSubmenu{{CommandId::MenuScreen, 0}, {CommandId::ScreenOptions, 0}};
  EXPECT_TRUE(commands.EntryShown(direct));
  commands.SetVisible(CommandId::ScreenSettingsGroup, false);
  commands.SetVisible(CommandId::MenuScreen, true, 0);
  EXPECT_FALSE(commands.EntryShown(direct));
  EXPECT_TRUE(commands.EntryShown(inSubmenu));
  EXPECT_TRUE(commands.Execute(CommandId::ScreenOptions));
}

}  // namespace
}  // namespace lumatafel

// The program's boxes: every box that waits is shown with the dialog-open flag set and leaves the flag
// as it found it; the yes/no answers reach the key log.
#include "shell/modal_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_dialogs.h"

namespace lumatafel {
namespace {

TEST(ModalDialogs, EveryWaitingBoxShowsWithTheDialogFlagAndRestoresIt) {
  testing::ScriptedDialogs boxes;
  ModalDialogs dialogs(boxes);
  bool dialogOpen = false;
  dialogs.SetDialogOpenFlag(&dialogOpen);
  std::vector<bool> flagWhileShown;
  boxes.whileOpen = [&](const testing::ScriptedDialogs::Call&) { flagWhileShown.push_back(dialogOpen); };
  boxes.inputs = {"255.255.0.0"};

  dialogs.Message("Text", "Titel", MessageIcon::Information);
  dialogs.Ask("Frage", "Titel", Buttons::YesNo, MessageIcon::Question);
  dialogs.OpenFile("Datei", "Alle (*.*)|*.*", "/tmp");
  EXPECT_EQ(dialogs.InputBox("Maske", "", "255.255.0.0"), "255.255.0.0");
  EXPECT_EQ(flagWhileShown, std::vector<bool>(4, true));
  EXPECT_FALSE(dialogOpen);

  // Asked from inside a settings dialog: the dialog's flag stands on after the box.
  dialogOpen = true;
  dialogs.InputBox("Name", "Verzeichnis einf\xFCgen", "Neuer_Ordner");
  EXPECT_TRUE(dialogOpen);

  // The posted forms open later from the event loop: passed on untouched.
  dialogOpen = false;
  dialogs.MessageLater("Sp\xE4ter", "Titel", MessageIcon::Information, {});
  EXPECT_EQ(boxes.OpenPosted(), 1u);
  EXPECT_FALSE(dialogOpen);
}

TEST(ModalDialogs, YesNoAsksWithTheFlagAndLogsTheKey) {
  testing::ScriptedDialogs boxes;
  ModalDialogs dialogs(boxes);
  bool dialogOpen = false;
  bool openWhileAsked = false;
  dialogs.SetDialogOpenFlag(&dialogOpen);
  boxes.whileOpen = [&](const testing::ScriptedDialogs::Call&) { openWhileAsked = dialogOpen; };
  std::vector<std::string> logged;
  dialogs.SetKeyLogger([&](std::string_view event, std::string_view detail) {
    logged.push_back(std::string(event) + "|" + std::string(detail));
  });
  boxes.answers = {Answer::Yes};
  EXPECT_EQ(dialogs.YesNo("Ergebnis l\xF6schen", "Ergebnis"), Answer::Yes);
  EXPECT_EQ(dialogs.YesNo("Nochmal", "Frage"), Answer::No);  // closed: no
  EXPECT_TRUE(openWhileAsked);
  EXPECT_FALSE(dialogOpen);
  ASSERT_EQ(boxes.calls.size(), 2u);
  EXPECT_EQ(boxes.calls[0].text, " Ergebnis l\xF6schen ?");
  EXPECT_EQ(boxes.calls[0].title, "Ergebnis");
  EXPECT_EQ(logged, (std::vector<std::string>{"YesNo-MSG-Box|Ergebnis Taste Ja", "YesNo-MSG-Box|Frage Taste Nein"}));
  EXPECT_EQ(YesNoKeyDetail("T", Answer::Cancel), "T Taste L\xF6schen");
}

}  // namespace
}  // namespace lumatafel

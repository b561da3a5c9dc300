// The folder chooser's window, offscreen, driven by clicks and keys: the tree, the files, the line, the
// places, a new folder, OK and Escape, and its place and size kept.
#include "shell/ui/folder_chooser_view.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "platform/memory_settings_store.h"
#include "platform/qt/qt_text.h"
#include "platform/setting_descriptor.h"
#include "support/fake_dialogs.h"
#include "support/qt/pictures.h"
#include "support/qt/qt_input.h"
#include "support/temp_dir.h"

namespace lumatafel {
namespace {

using testing::Click;
using testing::Key;
using testing::SavePicture;

// Presses and releases the left button at the middle of the item's rectangle, sent to the viewport
// because that is where a tree widget takes its mouse events. The ASSERT_NE returns from this void
// helper on a null item, so an item that is not there fails the test rather than being
// dereferenced.
void ClickItem(QTreeWidget* tree, QTreeWidgetItem* item) {
  ASSERT_NE(item, nullptr);
  const QPointF at = tree->visualItemRect(item).center();
  testing::SendMouse(tree->viewport(), QEvent::MouseButtonPress, at, Qt::NoModifier);
  testing::SendMouse(tree->viewport(), QEvent::MouseButtonRelease, at, Qt::NoModifier);
}

// Collects the texts in list order, so a comparison with a QStringList checks the order as well as
// the names.
QStringList Texts(const QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

// Each test gets a fresh temporary folder, a settings store and scripted dialogs. The folder
// layout gives the tree something to show, and the stick place is never created on disk.
struct FolderChooserWindow : ::testing::Test {
  testing::TempDir dir;
  MemorySettingsStore store;
  testing::ScriptedDialogs dialogs;

  FolderChooserWindow() {
    // create_directories also makes every missing parent, so "daten/2024/lauf1" creates daten and
    // daten/2024 as well.
    for (const char* folder : {"home", "daten/2024/lauf1", "daten/2025", "daten/Archiv"})
      std::filesystem::create_directories(dir.path() / folder);
    // Only daten holds files. The first test expects ergebnis.txt before Zeiten.log, the reverse
    // of a plain byte order, where upper case comes first.
    std::ofstream(dir.path() / "daten" / "ergebnis.txt") << "x";
    std::ofstream(dir.path() / "daten" / "Zeiten.log") << "x";
  }
  // Ends in a slash so that folder names can simply be appended; the chooser reports folders with
  // a trailing slash too.
  std::string Root() const { return dir.path().string() + "/"; }
  // Each place pairs the name shown in the place list with its folder, so "~/" stands for the
  // test's home folder. The stick's folder does not exist, and the start folder is passed without
  // a trailing slash.
  FolderChooser Model(std::string start) {
    return FolderChooser({store,
                          dialogs,
                          GermanTexts(),
                          "Arbeitspfad ausw\xE4hlen",
                          std::move(start),
                          {{"/", "/"}, {"~/", Root() + "home/"}, {Root() + "stick/", Root() + "stick/"}},
                          Root() + "home"});
  }
};

TEST_F(FolderChooserWindow, ShowsTheStartFolderAndFollowsTheTree) {
  FolderChooser model = Model(Root() + "daten");
  FolderChooserView view(model);
  view.show();
  QApplication::processEvents();
  // The expected title ends in a space after the title text the model was given.
  EXPECT_EQ(view.windowTitle(), "Arbeitspfad ausw\u00E4hlen ");
  EXPECT_EQ(view.okButton()->text(), "&OK");
  EXPECT_EQ(view.cancelButton()->text(), "&Abbrechen");
  EXPECT_EQ(view.newFolderButton()->text(), "&Neuen Ordner anlegen");
  // The minimum sizes are kept in twips and converted to pixels for the comparison.
  EXPECT_GE(view.width(), TwipsToPixels(kFolderChooserMinWidthTwips));
  EXPECT_GE(view.height(), TwipsToPixels(kFolderChooserMinHeightTwips));
  // The start folder lies under neither the home folder nor the stick, so the first place, the
  // root, is selected.
  EXPECT_EQ(view.placeList()->currentIndex(), 0);
  // The start folder was given without a slash, but it is looked up with one.
  EXPECT_EQ(view.folderTree()->currentItem(), view.itemOf(Root() + "daten/"));
  EXPECT_EQ(Texts(view.fileList()), (QStringList{"ergebnis.txt", "Zeiten.log"}));
  // The tool tip always holds the full path, even when the line's text is shortened.
  EXPECT_EQ(view.currentLine()->toolTip(), ToQString(Root() + "daten/"));
  QTreeWidgetItem* daten = view.itemOf(Root() + "daten/");
  // Only the three sub folders appear in the tree, not the two files, with Archiv last.
  ASSERT_EQ(daten->childCount(), 3);
  EXPECT_EQ(daten->child(2)->text(0), "Archiv");
  SavePicture(view, "folder-chooser.png");

  // A click on a folder opens it; its sub folders show when it is expanded.
  ClickItem(view.folderTree(), view.itemOf(Root() + "daten/2024/"));
  // A click alone makes the folder the model's current one; no OK is needed.
  EXPECT_EQ(model.Current(), Root() + "daten/2024/");
  // 2024 holds only the folder lauf1 and no files.
  EXPECT_EQ(view.fileList()->count(), 0);
  // Its children are looked up only after expanding it, because that is when they become
  // available.
  view.itemOf(Root() + "daten/2024/")->setExpanded(true);
  EXPECT_NE(view.itemOf(Root() + "daten/2024/lauf1/"), nullptr);

  // Narrow, the line is shortened in the middle and keeps the last folder.
  ClickItem(view.folderTree(), view.itemOf(Root() + "daten/2024/lauf1/"));
  // At the minimum width, the full temporary path cannot fit in the line.
  view.resize(view.minimumSize());
  QApplication::processEvents();
  const QString line = view.currentLine()->text();
  EXPECT_TRUE(line.contains("/.../")) << line.toStdString();
  EXPECT_TRUE(line.endsWith("/lauf1/")) << line.toStdString();
  // The shortened text must fit inside the line's content width in the line's own font.
  EXPECT_LE(view.currentLine()->fontMetrics().horizontalAdvance(line), view.currentLine()->contentsRect().width());
  SavePicture(view, "folder-chooser-narrow.png");

  // OK hides the window and returns the current folder as the result.
  Click(view.okButton());
  EXPECT_FALSE(view.isVisible());
  EXPECT_EQ(model.Result(), Root() + "daten/2024/lauf1/");
}

TEST_F(FolderChooserWindow, APlaceThatIsNotThereFallsBackAndEscapeCancels) {
  FolderChooser model = Model(Root() + "home");
  FolderChooserView view(model);
  view.show();
  QApplication::processEvents();
  // A start under the home folder selects place 1, and the tree's root item shows the place's
  // name, not the full path.
  EXPECT_EQ(view.placeList()->currentIndex(), 1);
  EXPECT_EQ(view.folderTree()->topLevelItem(0)->text(0), "~/");
  // The stick is not there: back to the home folder's place.
  view.placeList()->setCurrentIndex(2);
  emit view.placeList()->activated(2);
  // The stick's folder is missing, so the selection goes back to the home place and the current
  // folder stays where it was.
  EXPECT_EQ(view.placeList()->currentIndex(), 1);
  EXPECT_EQ(model.Current(), Root() + "home/");
  // The root is.
  emit view.placeList()->activated(0);
  EXPECT_EQ(model.Current(), "/");
  EXPECT_EQ(view.folderTree()->topLevelItem(0)->text(0), "/");
  // Escape cancels, which leaves the result empty.
  Key(&view, Qt::Key_Escape);
  EXPECT_FALSE(view.isVisible());
  EXPECT_EQ(model.Result(), "");
}

TEST_F(FolderChooserWindow, NewFolderIsMadeAndShownAsTheCurrentOne) {
  FolderChooser model = Model(Root() + "daten");
  FolderChooserView view(model);
  view.show();
  QApplication::processEvents();
  // The scripted dialogs give this text as the answer to the next input prompt.
  dialogs.inputs = {"K\xF6ln 2026"};
  Click(view.newFolderButton());
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].title, "Verzeichnis einf\xFCgen");
  // The new folder is made inside the current folder. Its name has the space turned into an
  // underscore and also differs from the typed text in its letters.
  EXPECT_EQ(model.Current(), Root() + "daten/Koeln_2026/");
  EXPECT_EQ(view.folderTree()->currentItem(), view.itemOf(Root() + "daten/Koeln_2026/"));
  // A folder removed behind the chooser's back: clicking it leaves the current one, and the tree is
  // read anew.
  std::filesystem::remove(dir.path() / "daten" / "2025");
  ClickItem(view.folderTree(), view.itemOf(Root() + "daten/2025/"));
  EXPECT_EQ(model.Current(), Root() + "daten/Koeln_2026/");
  // The tree is read anew only once events are processed, so the lookup below waits until then.
  QApplication::processEvents();
  EXPECT_EQ(view.itemOf(Root() + "daten/2025/"), nullptr);
  EXPECT_EQ(view.folderTree()->currentItem(), view.itemOf(Root() + "daten/Koeln_2026/"));
  // Return in the tree confirms, just as OK does.
  Key(view.folderTree(), Qt::Key_Return);
  EXPECT_EQ(model.Result(), Root() + "daten/Koeln_2026/");
}

TEST_F(FolderChooserWindow, OpensWhereAndAsLargeAsItWasLeft) {
  {
    FolderChooser model = Model(Root() + "daten");
    FolderChooserView view(model);
    view.show();
    QApplication::processEvents();
    view.move(120, 90);
    view.resize(400, 520);
    QApplication::processEvents();
    Click(view.cancelButton());
  }
  const std::string stored = store.Read(settings::kAppName, "FensterPosition", "NewDir", "");
  // The fields run in this order: window state, top (y = 90), left (x = 120), height (520), width
  // (400), each converted to twips, then a final flag.
  EXPECT_EQ(stored, FormatWindowPosition({kWindowNormal, PixelsToTwips(90), PixelsToTwips(120), PixelsToTwips(520),
                                          PixelsToTwips(400), true}));
  FolderChooser model = Model(Root() + "daten");
  FolderChooserView view(model);
  view.show();
  QApplication::processEvents();
  EXPECT_EQ(view.pos(), QPoint(120, 90));
  EXPECT_EQ(view.size(), QSize(400, 520));
  // Closed where it opened: the settings stay as they are.
  int writes = 0;
  // The subscription counts only writes made after the reopened window appears.
  SettingsSubscription counter = store.Subscribe([&writes](const SettingChange&) { ++writes; });
  Click(view.okButton());
  // The window closes where it was opened, so nothing at all is written.
  EXPECT_EQ(writes, 0);
}

}  // namespace
}  // namespace lumatafel

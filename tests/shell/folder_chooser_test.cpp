// The folder chooser without its window: the places it offers, where it opens, what it lists, the new
// folder, its result, and its place and size kept under "NewDir".
#include "shell/folder_chooser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/memory_settings_store.h"
#include "platform/setting_descriptor.h"
#include "shell/small_dialogs.h"
#include "support/fake_dialogs.h"
#include "support/temp_dir.h"

namespace lumatafel {
namespace {

using Folders = std::vector<std::string>;

// The places are the root, then the home folder labelled "~/", then mounts under /media,
// /run/media and /mnt, each ending in a slash. The /proc and tmpfs lines, the bare /media mount,
// the /home mount, the malformed line and the repeated /dev/sdb1 line add nothing. The escaped
// \040 in the mount table comes back as a blank.
TEST(FolderPlaces, RootHomeAndMountedMediaEachOnce) {
  const std::string table =
      "/dev/sda1 / ext4 rw 0 0\n"
      "proc /proc proc rw 0 0\n"
      "/dev/sda2 /home ext4 rw 0 0\n"
      "/dev/sdb1 /media/zeit/STICK vfat rw 0 0\n"
      "/dev/sdc1 /media/zeit/Meine\\040Daten exfat rw 0 0\n"
      "/dev/sdd1 /run/media/zeit/K\xC3\xA4rnten vfat rw 0 0\n"
      "server:/export /mnt/archiv nfs rw 0 0\n"
      "tmpfs /media tmpfs rw 0 0\n"
      "/dev/sdb1 /media/zeit/STICK vfat rw 0 0\n"
      "kaputt\n";
  const std::vector<FolderPlace> places = FolderPlaces(table, "/home/zeit");
  Folders folders, labels;
  for (const FolderPlace& place : places) folders.push_back(place.folder), labels.push_back(place.label);
  EXPECT_EQ(folders, (Folders{"/", "/home/zeit/", "/media/zeit/STICK/", "/media/zeit/Meine Daten/",
                              "/run/media/zeit/K\xE4rnten/", "/mnt/archiv/"}));
  EXPECT_EQ(labels[1], "~/");
  // Places other than home are labelled with their own folder.
  EXPECT_EQ(labels[2], "/media/zeit/STICK/");
  // Without a home folder (or a relative one) only the root and the media.
  EXPECT_EQ(FolderPlaces("", "").size(), 1u);
  // A relative home is ignored just like an empty one.
  EXPECT_EQ(FolderPlaces("", "zeit").size(), 1u);
  // This computer: its root first, then its home folder.
  const std::vector<FolderPlace> here = ThisComputersPlaces();
  ASSERT_FALSE(here.empty());
  EXPECT_EQ(here[0].folder, "/");
  // The check runs only when HOME is set and longer than one character, since a home of "/" would
  // be the root itself.
  if (const char* home = std::getenv("HOME"); home && std::string(home).size() > 1) {
    EXPECT_EQ(here.at(1).folder, WithTrailingSlash(home));
  }
}

struct Chooser : ::testing::Test {
  testing::TempDir dir;
  MemorySettingsStore store;
  testing::ScriptedDialogs dialogs;

  // Ends in a slash, the form the chooser uses for every folder it reports.
  std::string Root() const { return dir.path().string() + "/"; }
  // Three places are given: the root, "~/" on the temporary home, and a stick folder that exists
  // only once a test makes it. The fallback start is the home folder without its slash.
  FolderChooser Open(std::string start, std::string title = "Arbeitspfad ausw\xE4hlen") {
    return FolderChooser({store,
                          dialogs,
                          GermanTexts(),
                          std::move(title),
                          std::move(start),
                          {{"/", "/"}, {"~/", Root() + "home/"}, {Root() + "stick/", Root() + "stick/"}},
                          Root() + "home"});
  }
  void Make(const std::string& relative) { std::filesystem::create_directories(dir.path() / relative); }
  void File(const std::string& relative) { std::ofstream(dir.path() / relative) << "x"; }
};

TEST_F(Chooser, OpensOnTheStartFolderOrTheNearestOneAboveIt) {
  Make("home");
  Make("daten/2024");
  struct Case {
    const char* what;
    std::string start;
    std::string current;
  };
  const Case cases[] = {
      {"there, without its slash", Root() + "daten/2024", Root() + "daten/2024/"},
      {"there, with its slash", Root() + "daten/", Root() + "daten/"},
      {"gone, two levels", Root() + "daten/weg/auch weg", Root() + "daten/"},
      {"nothing stored", "", Root() + "home/"},
      {"relative", "daten", Root() + "home/"},
  };
  // A start that exists opens with a slash added. A missing one opens on its nearest existing
  // folder above. An empty or relative start opens on the fallback home.
  for (const Case& c : cases) EXPECT_EQ(Open(c.start).Current(), c.current) << c.what;
  // A title gets a blank appended. An empty title gives a caption of the chooser's own, preceded
  // by a blank.
  EXPECT_EQ(Open("").Caption(), "Arbeitspfad ausw\xE4hlen ");
  EXPECT_EQ(Open("", "").Caption(), " Verzeichnis w\xE4hlen");
}

TEST_F(Chooser, ListsFoldersAndFilesByNameWithHiddenOnesOnlyOnTheWay) {
  for (const char* folder : {"daten/b", "daten/A", "daten/.versteckt/innen", "daten/.alt", "daten/c"}) Make(folder);
  for (const char* file : {"daten/z.txt", "daten/Anmeldung.log", "daten/.hidden"}) File(file);
  FolderChooser chooser = Open(Root() + "daten");
  // Folders and files whose names begin with a dot are left out of the lists.
  EXPECT_EQ(chooser.SubFolders(chooser.Current()), (Folders{"A", "b", "c"}));
  EXPECT_EQ(chooser.Files(), (Folders{"Anmeldung.log", "z.txt"}));
  // Inside a hidden folder the tree still shows the way there, and only that one.
  ASSERT_TRUE(chooser.Open(Root() + "daten/.versteckt/innen"));
  // Only the hidden folder on the way to the current one shows up, and .alt stays out.
  EXPECT_EQ(chooser.SubFolders(Root() + "daten"), (Folders{".versteckt", "A", "b", "c"}));
  EXPECT_TRUE(chooser.Files().empty());
  // A folder that does not exist lists nothing rather than failing.
  EXPECT_TRUE(chooser.SubFolders(Root() + "weg").empty());
}

TEST_F(Chooser, APlaceOrFolderThatCannotBeOpenedLeavesTheCurrentOne) {
  Make("home/rennen");
  FolderChooser chooser = Open(Root() + "home/rennen");
  // Both the root and the home place hold the folder, and the longer one wins.
  EXPECT_EQ(chooser.CurrentPlace(), 1);  // the longest place holding it
  // The stick is not there: the list goes back to the place of the current folder.
  EXPECT_FALSE(chooser.SelectPlace(2));
  EXPECT_EQ(chooser.Current(), Root() + "home/rennen/");
  EXPECT_EQ(chooser.CurrentPlace(), 1);
  EXPECT_FALSE(chooser.Open(Root() + "weg"));
  EXPECT_FALSE(chooser.Open("relativ"));
  // A place index past the three given places is refused.
  EXPECT_FALSE(chooser.SelectPlace(7));
  EXPECT_TRUE(chooser.SelectPlace(0));
  EXPECT_EQ(chooser.Current(), "/");
  EXPECT_EQ(chooser.CurrentPlace(), 0);
  Make("stick");
  EXPECT_TRUE(chooser.SelectPlace(2));
  EXPECT_EQ(chooser.Current(), Root() + "stick/");
}

TEST_F(Chooser, NewFolderIsMadeBelowTheCurrentOneAndOpened) {
  Make("daten");
  FolderChooser chooser = Open(Root() + "daten");
  ASSERT_TRUE(chooser.NewFolderOffered());
  dialogs.inputs = {"R\xE4nnen /1", "", "R\xE4nnen /1"};
  // The first input becomes the folder name as shown below, with the blank and the slash turned
  // into one underscore. The empty second input counts as cancelled, and the third names a folder
  // that now exists.
  ASSERT_TRUE(chooser.NewFolder());
  EXPECT_EQ(chooser.Current(), Root() + "daten/Raennen_1/");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "daten" / "Raennen_1"));
  // The prompt shows the current folder on a line of its own.
  EXPECT_NE(dialogs.calls.back().text.find("\n" + Root() + "daten/\n"), std::string::npos);
  // Cancelled: where it was.
  EXPECT_FALSE(chooser.NewFolder());
  EXPECT_EQ(chooser.Current(), Root() + "daten/Raennen_1/");
  // Existing: reported, where it was.
  ASSERT_TRUE(chooser.Open(Root() + "daten"));
  EXPECT_FALSE(chooser.NewFolder());
  EXPECT_EQ(dialogs.calls.back().kind, testing::ScriptedDialogs::Kind::Message);
  EXPECT_EQ(chooser.Current(), Root() + "daten/");
  // Not offered once the current folder is 84 characters long.
  const std::string longest = Root() + std::string(82 - Root().size(), 'x') + "/";
  Make(longest.substr(Root().size()) + "y");
  ASSERT_TRUE(chooser.Open(longest));
  EXPECT_EQ(chooser.Current().size(), 83u);
  EXPECT_TRUE(chooser.NewFolderOffered());
  ASSERT_TRUE(chooser.Open(longest + "y"));
  EXPECT_FALSE(chooser.NewFolderOffered());
  // Once the chooser no longer offers a new folder, NewFolder returns false without asking
  // anything.
  const size_t asked = dialogs.calls.size();
  EXPECT_FALSE(chooser.NewFolder());
  EXPECT_EQ(dialogs.calls.size(), asked);
}

TEST_F(Chooser, OkGivesTheCurrentFolderCancelNothing) {
  Make("daten");
  FolderChooser chooser = Open(Root() + "daten");
  EXPECT_EQ(chooser.Result(), "");
  chooser.Accept();
  EXPECT_EQ(chooser.Result(), Root() + "daten/");
  chooser.Cancel();
  EXPECT_EQ(chooser.Result(), "");
  // A width too small for the folder shortens the middle to "/.../" and keeps the last folder.
  EXPECT_EQ(chooser.ShownCurrent(200), Root() + "daten/");
  EXPECT_NE(chooser.ShownCurrent(10).find("/.../daten/"), std::string::npos);
}

TEST_F(Chooser, KeepsItsPlaceAndSizeUnderNewDir) {
  FolderChooser chooser = Open("");
  // Nothing stored: where it is given, with its own size.
  WindowPositionRecord fallback;
  fallback.topTwips = 1500;
  fallback.leftTwips = 3000;
  // With nothing stored under "NewDir", the fallback position is used and no size is set.
  WindowPositionRecord opened = chooser.place().Opening(fallback, 28800, 16200);
  EXPECT_FALSE(opened.hasSize);
  EXPECT_EQ(opened.topTwips, 1500);
  // Moved and resized: stored with its size, and restored so; a size beyond the screen is cut to it.
  WindowPositionRecord moved{kWindowNormal, 600, 900, 7000, 4000, true};
  ASSERT_TRUE(chooser.place().SaveIfMoved(moved));
  EXPECT_EQ(store.Read(settings::kAppName, "FensterPosition", "NewDir", ""), "0 600 900 7000 4000");
  opened = chooser.place().Opening(fallback, 28800, 16200);
  EXPECT_EQ(FormatWindowPosition(opened), "0 600 900 7000 4000");
  store.Write(settings::kAppName, "FensterPosition", "NewDir", "2 -300 90000 20000 4000");
  // The stored numbers that do not fit come back changed: the top of -300 becomes 0, the left of
  // 90000 becomes 0, and 20000 is cut to 16200, the last argument. The leading 2 and the 4000 are
  // kept.
  EXPECT_EQ(FormatWindowPosition(chooser.place().Opening(fallback, 28800, 16200)), "2 0 0 16200 4000");
  // Closed where it opened: nothing written.
  int writes = 0;
  SettingsSubscription counter = store.Subscribe([&writes](const SettingChange&) { ++writes; });
  // Saving exactly the position it opened with returns true and writes nothing, which the
  // subscription counts.
  EXPECT_TRUE(chooser.place().SaveIfMoved(chooser.place().Opening(fallback, 28800, 16200)));
  EXPECT_EQ(writes, 0);
}

}  // namespace
}  // namespace lumatafel

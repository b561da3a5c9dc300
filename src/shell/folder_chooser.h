#pragma once
// The folder chooser (frmNewDir, " Verzeichnis wählen") without its window: the places to start from
// (the root, the home folder and mounted media, as a drive list would offer them), the folders below
// each, the files of the current folder, the current folder shortened to fit its line,
// "'&Neuen Ordner anlegen", and the result: the current folder with "/" at its end, or "" when
// cancelled. Its place and size are kept under "NewDir".

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs.h"
#include "platform/settings_store.h"
#include "platform/translator.h"
#include "shell/window_position.h"

namespace lumatafel {

inline constexpr std::string_view kFolderChooserForm = "frmNewDir";
/// The caption before a title is given.
inline constexpr const char* kFolderChooserCaption = " Verzeichnis w\xE4hlen";
/// The window never gets smaller than this.
inline constexpr int kFolderChooserMinWidthTwips = 3300;
inline constexpr int kFolderChooserMinHeightTwips = 5800;

/// A place the chooser offers to start from.
struct FolderPlace {
  std::string label;   ///< as listed: the folder itself, the home folder as "~/"
  std::string folder;  ///< ending with "/"
};

/// The places of a computer: "/" first, then `home` (when given), then every mount point below
/// /media, /run/media and /mnt in the order of `mountTable` (the text of /proc/self/mounts; its
/// octal escapes such as "\040" for a blank are decoded). Each folder once.
std::vector<FolderPlace> FolderPlaces(std::string_view mountTable, const std::string& home);
/// The places of this computer, from its mount table and $HOME.
std::vector<FolderPlace> ThisComputersPlaces();

/// What is in a folder, each list sorted by name without regard to case.
struct FolderContents {
  std::vector<std::string> folders;  ///< names of the folders below it
  std::vector<std::string> files;    ///< names of everything else
  bool readable = false;             ///< false: the folder could not be read (both lists empty)
};
/// The contents of `folder`. Hidden names (beginning with ".") are left out unless `keepHidden`
/// names the one to keep (the way to the current folder); folders whose names the program's text
/// cannot spell are left out, as they could not be stored.
FolderContents ReadFolder(const std::string& folder, std::string_view keepHidden = {});

struct FolderChooserInput {
  SettingsStore& store;  ///< where its place and size are kept
  Dialogs& dialogs;      ///< the new folder's input box and messages
  const Translator& translator;
  std::string title;                ///< German; the caption is its translation and a blank
  std::string start;                ///< the folder it opens on; "/" is appended when missing
  std::vector<FolderPlace> places;  ///< empty: ThisComputersPlaces()
  /// The folder it opens on when `start` and the folders above it are gone (empty: $HOME, else "/").
  std::string home;
};

class FolderChooser {
 public:
  explicit FolderChooser(FolderChooserInput input);

  /// The window's caption: the translated title and a blank; " Verzeichnis wählen" without a title.
  std::string Caption() const;
  const Translator& translator() const { return m_input.translator; }

  // --- Places ----------------------------------------------------------------------------------------
  const std::vector<FolderPlace>& Places() const { return m_input.places; }
  /// The place the current folder lies on (the longest that holds it).
  int CurrentPlace() const;
  /// The operator picks place `index`: it becomes the current folder. A place that cannot be read
  /// leaves everything as it was (the list goes back to CurrentPlace()); false then.
  bool SelectPlace(int index);

  // --- Folders ---------------------------------------------------------------------------------------
  /// The current folder, ending with "/".
  const std::string& Current() const { return m_current; }
  /// The folders below `folder` (a folder ending with "/"), as the tree shows them.
  std::vector<std::string> SubFolders(const std::string& folder) const;
  /// The files of the current folder.
  std::vector<std::string> Files() const;
  /// The operator opens `folder`: it becomes the current folder. A folder that cannot be read leaves
  /// everything as it was; false then.
  bool Open(const std::string& folder);
  /// The current folder for its line, shortened in the middle to at most `maxChars`.
  std::string ShownCurrent(size_t maxChars) const;

  // --- New folder ------------------------------------------------------------------------------------
  /// "'&Neuen Ordner anlegen" is offered while the current folder is shorter than 84 characters.
  bool NewFolderOffered() const;
  /// Asks for the name, creates the folder below the current one and opens it; false when cancelled
  /// or refused (the reason has been shown).
  bool NewFolder();

  // --- Closing ---------------------------------------------------------------------------------------
  /// "'&OK": the result is the current folder.
  void Accept() { m_result = m_current; }
  /// "'&Abbrechen" or Escape: the result stays empty.
  void Cancel() { m_result.clear(); }
  /// The chosen folder ending with "/", or "" when cancelled.
  const std::string& Result() const { return m_result; }
  /// Where the window opens with its size; stored on every close.
  DialogPlace& place() { return m_place; }

 private:
  FolderChooserInput m_input;
  std::string m_current;
  std::string m_result;
  DialogPlace m_place{m_input.store, kFolderChooserForm, true};
};

/// Asks for a folder with the chooser titled `title` (German), opened on `start`: the chosen folder
/// ending with "/", or "" when cancelled. The program hands one to the dialogs that ask for a folder.
using ChooseFolderFunction = std::function<std::string(std::string_view title, std::string_view start)>;

}  // namespace lumatafel

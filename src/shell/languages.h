#pragma once
// Language files: the program is written in German, and a file "<Language>.lng" in the program folder
// replaces its texts by those of another language. The key of an entry is the German text as the
// program writes it, the value its translation ("*": show nothing). A text the file lacks is added to
// it and collected in the companion file "<file>-neu", so running the program in a language lists what
// is still to translate; an older translation found in "<file>-alt" moves into the file.
//
// Every text on its way out asks the lookup, the display timer many times a second: the files are
// read once when a language becomes current and kept in memory, and each addition is written through
// to disk at once.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/profile_file.h"
#include "platform/settings_store.h"
#include "platform/translator.h"
#include "shell/window_position.h"

namespace lumatafel {

/// The built-in language, index 0: no lookup at all.
inline constexpr const char* kGermanLanguage = "Deutsch";
/// Sections of the language file searched when the one asked for lacks a text, in this order.
inline constexpr std::string_view kFallbackSections[] = {kRuntimeTexts, kWindowTexts, kToolTipTexts};
/// The section of older translations in the "-alt" file.
inline constexpr std::string_view kOldTexts = "Alt";
/// A translation with this value shows nothing.
inline constexpr std::string_view kEmptyTranslation = "*";
/// Translations are cut to this many characters.
inline constexpr size_t kMaxTranslationLength = 999;
/// The menu "Sprachauswahl" offers German and at most this many language files.
inline constexpr int kMaxLanguageFiles = 31;

/// One language file found in the program folder.
struct LanguageFile {
  std::string name;  ///< Windows-1252, with the letter case of the file name: the part before the first "."
  std::filesystem::path path;
};

/// The language files in `folder`: files whose whole name, compared without regard to case, is their
/// part before the first "." followed by ".lng" ("English.lng", "English.LNG", not "English.old.lng"),
/// in the order the folder lists them; at most kMaxLanguageFiles.
std::vector<LanguageFile> FindLanguageFiles(const std::filesystem::path& folder);

/// The lookup every text passes: German unchanged while German is current, else the current language
/// file's translation. One object for the whole run, so every part that holds it follows a change of
/// language at once.
class Languages : public Translator {
 public:
  Languages();
  ~Languages() override;

  /// Offers "Deutsch" and the language files of `programFolder`; German becomes current.
  void Discover(const std::filesystem::path& programFolder);
  /// Offers "Deutsch" and `files`; German becomes current.
  void Offer(std::vector<LanguageFile> files);
  /// "Deutsch" first, then the language files' names.
  const std::vector<std::string>& Names() const { return m_names; }
  /// The index of `name` among Names(), compared without regard to case; -1 when none.
  int IndexOf(std::string_view name) const;
  /// 0 = German.
  int Current() const { return m_current; }
  /// Makes language `index` current (an index out of range: German) and reads its files.
  void SetCurrent(int index);

  /// The translation of `german` from `section` of the current language file.
  std::string Translate(std::string_view section, const std::string& german) const override;

  /// Why the current language file could not be read, or "" (it then behaves as an empty file that
  /// is never written over).
  const std::string& LoadError() const { return m_loadError; }

 private:
  struct File;
  /// The lookup of one line of text (no line break), `german` trimmed and not empty.
  std::string Lookup(std::string_view section, const std::string& german) const;

  std::vector<std::string> m_names{kGermanLanguage};
  std::vector<std::filesystem::path> m_paths{{}};
  int m_current = 0;
  std::unique_ptr<File> m_file;  // the language file, its "-alt" and its "-neu" file
  std::string m_loadError;
};

/// The language to start with among `languages` (the dialog's list): with language files present, the
/// default chosen in the dialog ("Allgemein"/"Sprachauswahl"), else, when none is stored, what `ask`
/// returns (the language dialog); when that names no language, the one last chosen through the menu
/// ("Allgemein"/"Sprache"); else German (0).
int StartLanguage(const std::vector<std::string>& languages, SettingsStore& store,
                  const std::function<std::string()>& ask);

/// The language dialog's form name.
inline constexpr std::string_view kLanguageDialogForm = "frmLNG";

/// The language dialog (frmLNG) without its window: the list of languages, "Sprache übernehmen" that
/// reads the chosen name once one is clicked, and "künftig als Standard übernehmen". The close box
/// does not close it.
class LanguageDialog {
 public:
  LanguageDialog(SettingsStore& store, std::vector<std::string> languages, const Translator& translator);

  std::string Caption() const;
  /// The prompt, in two lines.
  std::string Prompt() const;
  std::string DefaultText() const;
  const std::vector<std::string>& Languages() const { return m_languages; }
  /// The clicked entry, -1 before any.
  int Selected() const { return m_selected; }
  void Select(int index);
  bool CanTake() const { return m_selected >= 0; }
  /// "Sprache übernehmen", after a click the chosen name, a line break and "als Standardsprache übernehmen".
  std::string ButtonText() const;
  /// The button: stores the chosen name as "Sprachauswahl" with `asDefault`, else an empty text there,
  /// and closes. False (nothing stored, still open) before a language is chosen.
  bool Take(bool asDefault);
  bool Closed() const { return m_closed; }
  /// The chosen language's name, "" until taken.
  std::string Choice() const;
  DialogPlace& place() { return m_place; }

 private:
  SettingsStore& m_store;
  std::vector<std::string> m_languages;
  const Translator& m_translator;
  int m_selected = -1;
  bool m_closed = false;
  DialogPlace m_place{m_store, kLanguageDialogForm};
};

/// The menu's change of language to `index` of `languages`: asks, in the new language, whether to
/// change ("Sprache ändern in #"); yes stores the name as "Allgemein"/"Sprache" and keeps the new
/// language current, no brings the previous one back. True when changed.
bool AskLanguageChange(Languages& languages, int index, Dialogs& dialogs, SettingsStore& store);

}  // namespace lumatafel

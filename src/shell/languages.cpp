/*
 * Finds language files in a folder, keeps the list of languages with German always at index 0, and
 * translates German texts through the chosen file. A lookup tries the file's own section, then the
 * old texts of the "-alt" companion, then the fallback sections. When all of these fail, it writes
 * the German text into the language file and into the "-neu" companion, so it can be translated
 * later. StartLanguage picks the language at start from the stored choice or by asking the
 * operator, LanguageDialog backs that question, and AskLanguageChange stores a new language once
 * the operator confirms it.
 */
#include "shell/languages.h"

#include <algorithm>

#include "platform/codepage.h"
#include "platform/files.h"
#include "shell/setting_descriptors.h"

namespace lumatafel {

namespace {

constexpr std::string_view kLanguageExtension = ".lng";
constexpr std::string_view kBlanks = " \t";

constexpr const char* kDialogCaption = "Sprache ausw\xE4hlen";
constexpr const char* kDialogPrompt =
    "Es wurden mehrere Sprachdateien gefunden#Bitte die entsprechenden Sprache ausw\xE4hlen";
constexpr const char* kDialogButton =
    "Sprache \xFC"
    "bernehmen";
constexpr const char* kDialogButtonDefault =
    "als Standardsprache \xFC"
    "bernehmen";
constexpr const char* kDialogAsDefault =
    "k\xFCnftig als Standard \xFC"
    "bernehmen";
constexpr const char* kChangeQuestion = "Sprache \xE4ndern in #";
constexpr const char* kChangeNote = "\xC4nderung wird nach Neustart wirksam";
constexpr const char* kChangeCaption = "Sprachauswahl";

std::filesystem::path Companion(const std::filesystem::path& file, std::string_view suffix) {
  std::filesystem::path companion = file;
  companion += std::string(suffix);
  return companion;
}

// A translation as it is used: cut to its buffer, at a NUL, right-trimmed.
std::string Cleaned(std::string value) {
  // Cut to kMaxTranslationLength first, then at the first NUL, then trailing blanks and tabs are
  // dropped, so "Start  " gives "Start" and a value of only blanks becomes empty.
  if (value.size() > kMaxTranslationLength) value.resize(kMaxTranslationLength);
  if (const size_t nul = value.find('\0'); nul != std::string::npos) value.resize(nul);
  const size_t end = value.find_last_not_of(kBlanks);
  value.resize(end == std::string::npos ? 0 : end + 1);
  return value;
}

// A text a language file can hold as a key: one that reads back as itself. A "=" would end the key
// early, and a line beginning "[" or ";" is a section or a comment.
bool FitsAsKey(std::string_view key) {
  return !key.empty() && key.find('=') == std::string_view::npos && key.front() != '[' && key.front() != ';';
}

}  // namespace

// --- Language files in a folder --------------------------------------------------------------------

std::vector<LanguageFile> FindLanguageFiles(const std::filesystem::path& folder) {
  std::vector<LanguageFile> files;
  std::error_code error;
  // The error_code overload reports an unreadable folder instead of throwing, and that gives an
  // empty list.
  std::filesystem::directory_iterator it(folder, error);
  if (error) return files;
  for (const std::filesystem::directory_entry& entry : it) {
    // At most kMaxLanguageFiles are collected; once that many are found, any further files are
    // ignored in the order the directory iterator gives them.
    if (int(files.size()) >= kMaxLanguageFiles) break;
    std::error_code typeError;
    if (!entry.is_regular_file(typeError)) continue;
    const std::string whole = PathToAnsi(entry.path().filename());
    // The name is everything before the first dot, and the whole file name must equal that name
    // plus ".lng" ignoring case: "English.LNG" gives "English", while "de.old.lng" and ".lng" are
    // skipped.
    const std::string name = whole.substr(0, whole.find('.'));
    if (name.empty() || !EqualIgnoringCase(whole, name + std::string(kLanguageExtension))) continue;
    files.push_back({name, entry.path()});
  }
  return files;
}

// --- The lookup ------------------------------------------------------------------------------------

struct Languages::File {
  struct Profile {
    std::filesystem::path path;
    ProfileFile profile;
    bool readable = true;  // an existing file that could not be read is never written over

    void Load(std::string* error) {
      readable = profile.Load(path, error);
      // When Load reports failure, an empty profile takes its place so lookups find nothing in it,
      // and Save writes nothing.
      if (!readable) profile = ProfileFile();
    }
    void Save() const {
      if (readable) profile.Save(path);
    }
  };
  Profile language;
  Profile old;
  Profile collected;
};

Languages::Languages() = default;
Languages::~Languages() = default;

void Languages::Discover(const std::filesystem::path& programFolder) {
  Offer(FindLanguageFiles(programFolder));
}

void Languages::Offer(std::vector<LanguageFile> files) {
  // Index 0 is German with an empty path and the files found follow it in order; SetCurrent(0)
  // then leaves no file loaded.
  m_names.assign(1, kGermanLanguage);
  m_paths.assign(1, {});
  for (LanguageFile& file : files) {
    m_names.push_back(std::move(file.name));
    m_paths.push_back(std::move(file.path));
  }
  SetCurrent(0);
}

int Languages::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < m_names.size(); ++i)
    if (EqualIgnoringCase(m_names[i], name)) return int(i);
  return -1;
}

void Languages::SetCurrent(int index) {
  // An index out of range falls back to German.
  if (index < 0 || index >= int(m_names.size())) index = 0;
  m_current = index;
  // The previous file is dropped first; for German nothing is loaded, so Translate returns each
  // text unchanged.
  m_file.reset();
  m_loadError.clear();
  if (index == 0) return;
  m_file = std::make_unique<File>();
  m_file->language.path = m_paths[size_t(index)];
  // The companions sit next to the language file, named as its full file name plus "-alt" or
  // "-neu", for example "English.lng-alt".
  m_file->old.path = Companion(m_file->language.path, "-alt");
  m_file->collected.path = Companion(m_file->language.path, "-neu");
  // Only the language file's load error is kept; the companions may fail to load without any
  // message.
  m_file->language.Load(&m_loadError);
  m_file->old.Load(nullptr);
  m_file->collected.Load(nullptr);
}

std::string Languages::Translate(std::string_view section, const std::string& german) const {
  if (!m_file) return german;
  // A key holds one line: a text of several lines is translated line by line, so each can be found.
  std::string result;
  size_t start = 0;
  // With <= an empty text, or one ending in a line break, still runs one last empty line, which
  // appends nothing before the break below.
  while (start <= german.size()) {
    // Each line ends at a CR or an LF; in "a\r\nb" both separators are copied, with an empty line
    // between them.
    const size_t end = std::min(german.find_first_of("\r\n", start), german.size());
    const std::string_view line = std::string_view(german).substr(start, end - start);
    // Blanks around a text cannot be kept in a key or value: the translation gets the text's own.
    const size_t first = line.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
      result += line;
    } else {
      const size_t last = line.find_last_not_of(kBlanks);
      const std::string key(line.substr(first, last - first + 1));
      // A line that cannot be read back as a key keeps its trimmed German text; any other line
      // goes to Lookup, which may write to the files.
      const std::string translated = FitsAsKey(key) ? Lookup(section, key) : key;
      // The line's own leading and trailing blanks surround the translation, so "  Start  "
      // becomes "  " + translation + "  "; an empty translation drops the whole line but keeps its
      // line break.
      if (!translated.empty()) result.append(line.substr(0, first)).append(translated).append(line.substr(last + 1));
    }
    if (end == german.size()) break;
    result += german[end];
    start = end + 1;
  }
  return result;
}

std::string Languages::Lookup(std::string_view section, const std::string& german) const {
  // Lookup is reached only while a file is loaded, because Translate returns early without one.
  File& file = *m_file;
  ProfileFile& language = file.language.profile;
  // An empty value read from a file counts as missing, so an empty translation is stored as
  // kEmptyTranslation and is returned here as "".
  const auto shown = [](std::string value) { return value == kEmptyTranslation ? std::string() : value; };
  const auto find = [](const ProfileFile& profile, std::string_view in, const std::string& key) {
    return Cleaned(profile.Read(in, key, ""));
  };

  if (std::string value = find(language, section, german); !value.empty()) return shown(std::move(value));

  // A text from the old companion's kOldTexts section is moved: written under this section of the
  // language file, then deleted from the old file, so the next lookup ends at the first step.
  if (std::string value = find(file.old.profile, kOldTexts, german); !value.empty()) {
    language.Write(section, german, value);
    file.language.Save();
    file.old.profile.DeleteKey(kOldTexts, german);
    file.old.Save();
    return shown(std::move(value));
  }

  // A text found under a fallback section is copied into this section, so later lookups stop at
  // the first step.
  for (std::string_view fallback : kFallbackSections) {
    if (std::string value = find(language, fallback, german); !value.empty()) {
      language.Write(section, german, value);
      file.language.Save();
      return shown(std::move(value));
    }
  }

  // Nothing found: the German text is stored as its own translation in the language file and in
  // the collected companion, and returned unchanged.
  language.Write(section, german, german);
  file.language.Save();
  file.collected.profile.Write(section, german, german);
  file.collected.Save();
  return german;
}

// --- The language at start -------------------------------------------------------------------------

int StartLanguage(const std::vector<std::string>& languages, SettingsStore& store,
                  const std::function<std::string()>& ask) {
  const auto indexOf = [&languages](std::string_view name) {
    for (size_t i = 0; i < languages.size(); ++i)
      if (EqualIgnoringCase(languages[i], name)) return int(i);
    return -1;
  };
  // With German as the only language, the stored choice and the question are both skipped.
  if (languages.size() > 1) {
    std::string choice = settings::ReadText(store, settings::kSprachauswahl);
    // The operator is asked only when no choice is stored and an ask function was given.
    if (choice.empty() && ask) choice = ask();
    // An empty answer or a name not in the list falls through to kSprache; a name not found there
    // either gives index 0, German, through std::max.
    if (const int index = indexOf(choice); index >= 0 && !choice.empty()) return index;
  }
  return std::max(0, indexOf(settings::ReadText(store, settings::kSprache)));
}

// --- The language dialog ---------------------------------------------------------------------------

LanguageDialog::LanguageDialog(SettingsStore& store, std::vector<std::string> languages, const Translator& translator)
    : m_store(store), m_languages(std::move(languages)), m_translator(translator) {}

std::string LanguageDialog::Caption() const {
  return " " + m_translator.WindowText(kDialogCaption) + " ";
}

std::string LanguageDialog::Prompt() const {
  std::string prompt = m_translator.WindowText(kDialogPrompt);
  // A '#' in the translated prompt marks a line break.
  std::replace(prompt.begin(), prompt.end(), '#', '\n');
  return prompt;
}

std::string LanguageDialog::DefaultText() const {
  return m_translator.WindowText(kDialogAsDefault);
}

void LanguageDialog::Select(int index) {
  // An index out of range leaves the selection as it was; until a valid one is chosen, m_selected
  // stays negative and Take refuses.
  if (index >= 0 && index < int(m_languages.size())) m_selected = index;
}

std::string LanguageDialog::ButtonText() const {
  // Without a selection the button shows its plain caption; with one, it shows the language name
  // on its own line above the default text.
  if (m_selected < 0) return m_translator.Text(kDialogButton);
  return m_languages[size_t(m_selected)] + "\n" + m_translator.Text(kDialogButtonDefault);
}

bool LanguageDialog::Take(bool asDefault) {
  if (m_selected < 0) return false;
  // As default, the name is stored under kSprachauswahl, so StartLanguage takes it without asking;
  // otherwise an empty value is stored, so the question comes again at the next start.
  settings::WriteText(m_store, settings::kSprachauswahl, asDefault ? m_languages[size_t(m_selected)] : std::string());
  m_closed = true;
  return true;
}

std::string LanguageDialog::Choice() const {
  // Empty until Take has succeeded.
  return m_closed ? m_languages[size_t(m_selected)] : std::string();
}

// --- Changing the language -------------------------------------------------------------------------

bool AskLanguageChange(Languages& languages, int index, Dialogs& dialogs, SettingsStore& store) {
  if (index < 0 || index >= int(languages.Names().size())) return false;
  // The new language is made current before asking, so the question and the note appear in it; on
  // any answer but Yes the previous language is restored.
  const int previous = languages.Current();
  const std::string name = languages.Names()[size_t(index)];
  languages.SetCurrent(index);
  std::string question = languages.Text(kChangeQuestion);
  // Only the first '#' in the translated question is replaced by the language name.
  if (const size_t hash = question.find('#'); hash != std::string::npos) question.replace(hash, 1, name);
  question += "\n\n" + languages.Text(kChangeNote);
  const Answer answer = dialogs.Ask(question, languages.Text(kChangeCaption), Buttons::YesNo, MessageIcon::Question);
  if (answer != Answer::Yes) {
    languages.SetCurrent(previous);
    return false;
  }
  // Only a Yes stores the name under kSprache; the note tells the operator that the change takes
  // effect after a restart.
  settings::WriteText(store, settings::kSprache, name);
  return true;
}

}  // namespace lumatafel

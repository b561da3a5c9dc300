// The whole program in English: every window it has, opened offscreen with the shipped English.lng as
// the program's language file. One run shows whether any text the operator sees is still German (a
// text the lookup had to collect in "-neu", or one that never passed the lookup), the other whether
// any label, button or menu text outgrows its control in German or in English.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include "platform/cell_scene.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_text.h"
#include "platform/setting_descriptor.h"
#include "shell/folder_chooser.h"
#include "shell/folders.h"
#include "shell/setting_descriptors.h"
#include "shell/small_dialogs.h"
#include "shell/ui/board_settings_dialog_view.h"
#include "shell/ui/folder_chooser_view.h"
#include "shell/ui/general_settings_dialog_view.h"
#include "shell/ui/information_window_view.h"
#include "shell/ui/language_dialog_view.h"
#include "shell/ui/main_window.h"
#include "shell/ui/screen_arrangement_dialog.h"
#include "shell/ui/small_dialogs_view.h"
#include "shell/ui/start_screen_dialog_view.h"
#include "shell/ui/terminal_window.h"
#include "support/fake_program_platform.h"
#include "support/temp_dir.h"

namespace lumatafel {
namespace {

namespace fs = std::filesystem;

fs::path DemoRace() {
  return fs::path(LUMATAFEL_SOURCE_DIR) / "data" / "demo-race.log";
}

fs::path ShippedLayout() {
  return fs::path(LUMATAFEL_SOURCE_DIR) / "data" / "default-cs.ini";
}

/// The shipped language file; LUMATAFEL_ENGLISH_LNG names another one to check (a draft).
fs::path ShippedEnglish() {
  if (const char* other = std::getenv("LUMATAFEL_ENGLISH_LNG")) return other;
  return fs::path(LUMATAFEL_SOURCE_DIR) / "data" / "English.lng";
}

/// Calls `line` with each line of `file` (without its line end) and whether it ended in CR LF.
void ForEachLine(const std::string& file, const std::function<void(std::string, bool)>& line) {
  for (size_t start = 0; start < file.size();) {
    size_t end = file.find('\n', start);
    if (end == std::string::npos) end = file.size();
    std::string text = file.substr(start, end - start);
    const bool crlf = !text.empty() && text.back() == '\r';
    if (crlf) text.pop_back();
    line(std::move(text), crlf);
    start = end + 1;
  }
}

// Translations are marked so that a text on a window shows whether it came through the lookup: each
// value of the file comes back between « and » (Windows-1252 0xAB, 0xBB). A value "*" (show nothing)
// stays as it is.
std::string MarkTranslations(const std::string& file) {
  std::string marked;
  ForEachLine(file, [&](std::string line, bool crlf) {
    const size_t equals = line.find('=');
    if (equals != std::string::npos && line[0] != '[' && line[0] != ';') {
      const std::string value = line.substr(equals + 1);
      if (!value.empty() && value != "*") line = line.substr(0, equals + 1) + "\xAB" + value + "\xBB";
    }
    marked += line + (crlf ? "\r\n" : "\n");
  });
  return marked;
}

/// The keys collected in a "-neu" file: "[Section] key".
std::vector<std::string> CollectedKeys(const fs::path& path) {
  std::vector<std::string> keys;
  std::string section;
  ForEachLine(testing::ReadBytes(path), [&](const std::string& line, bool) {
    if (!line.empty() && line[0] == '[')
      section = line;
    else if (const size_t equals = line.find('='); equals != std::string::npos)
      keys.push_back(section + " " + line.substr(0, equals));
  });
  return keys;
}

/// One text a window shows, where it shows it, and the control that must hold it.
struct Seen {
  QString window;
  QString kind;
  QString text;
  QWidget* control = nullptr;  ///< null for texts that have no control of their own (titles, tips)
};

/// Walks a window and collects the texts of its visible controls.
class TextCollector {
 public:
  std::vector<Seen> seen;

  void Window(QWidget& top, const QString& name) {
    Add(name, "title", top.windowTitle(), nullptr);
    if (!top.toolTip().isEmpty()) Add(name, "tooltip", top.toolTip(), nullptr);
    for (QWidget* widget : top.findChildren<QWidget*>()) {
      if (!widget->isVisibleTo(&top)) continue;
      if (!widget->toolTip().isEmpty()) Add(name, "tooltip", widget->toolTip(), nullptr);
      if (auto* label = qobject_cast<QLabel*>(widget)) {
        Add(name, "label", label->text(), label);
      } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        Add(name, "check box", box->text(), box);
      } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
        Add(name, "radio button", radio->text(), radio);
      } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        Add(name, "button", button->text(), button);
      } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        Add(name, "group box", group->title(), nullptr);
      } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
        for (int i = 0; i < tabs->count(); ++i) {
          Add(name, "tab", tabs->tabText(i), nullptr);
          Add(name, "tooltip", tabs->tabToolTip(i), nullptr);
        }
      } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        for (int i = 0; i < combo->count(); ++i) Add(name, "list item", combo->itemText(i), nullptr);
      }
    }
    for (QMenuBar* bar : top.findChildren<QMenuBar*>())
      for (QAction* action : bar->actions()) Menu(name, action);
  }

  /// Every tab of every tab widget of `top` in turn; `each` is told of each tab shown.
  void WindowWithTabs(QWidget& top, const QString& name, const std::function<void(const QString&)>& each = {}) {
    Window(top, name);
    for (QTabWidget* tabs : top.findChildren<QTabWidget*>())
      for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        const QString tab = name + " - " + tabs->tabText(i);
        Window(top, tab);
        if (each) each(tab);
      }
  }

  /// The texts an output screen shows: every shown cell's text.
  void Screen(CellWindow& window, const QString& name) {
    const CellScene& scene = window.Scene();
    std::function<void(CellId)> walk = [&](CellId parent) {
      for (CellId id : scene.Children(parent)) {
        if (!scene.IsShown(id)) continue;
        const Cell& cell = scene.At(id);
        Add(name, "cell", ToQString(cell.text), nullptr);
        Add(name, "cell", ToQString(cell.pictureText), nullptr);
        walk(id);
      }
    };
    walk(kNoCell);
  }

 private:
  void Add(const QString& window, const char* kind, const QString& text, QWidget* control) {
    if (text.trimmed().isEmpty()) return;
    seen.push_back({window, QString::fromUtf8(kind), text, control});
  }
  void Menu(const QString& window, QAction* action) {
    if (!action->isVisible() || action->isSeparator()) return;
    Add(window, "menu", action->text(), nullptr);
    if (action->toolTip() != QString(action->text()).remove(QChar(u'&')))
      Add(window, "tooltip", action->toolTip(), nullptr);
    if (QMenu* menu = action->menu())
      for (QAction* item : menu->actions()) Menu(window, item);
  }
};

void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// The main window, whose dialogs are not run but shown, collected and cancelled: the program builds
// each of them as it does for the operator.
class VisitingWindow : public MainWindow {
 public:
  std::function<void(QWidget&, const QString&)> visit;
  const Translator* texts = &GermanTexts();

  bool ArrangeScreens(ScreenArrangement& arrangement) override {
    ScreenArrangementDialog dialog(arrangement, *texts, this);
    Visit(dialog, "Bildschirmanordnung");
    return false;
  }
  bool EditGeneralSettings(GeneralSettingsDialog& model) override {
    GeneralSettingsDialogView view(model, *texts, this);
    Visit(view, "Einstellungen");
    return false;
  }
  bool EditBoardSettings(BoardSettingsDialog& model) override {
    BoardSettingsDialogView view(model, *texts, this);
    // Each scoreboard family shows its own frames and rows once its slot is in use.
    Visit(view, "Großanzeigen");
    for (int slot = 0; slot < board_slot::kCount; ++slot) {
      if (!view.slotBox(slot)) continue;
      view.slotBox(slot)->setChecked(true);
      Visit(view, "Großanzeigen " + QString::number(slot + 1));
    }
    return false;
  }
  bool EditStartScreen(StartScreenDialog& model) override {
    StartScreenDialogView view(model, *texts, this);
    Visit(view, "Startbildschirm");
    return false;
  }
  void ChooseAddress(AddressDialog& model) override {
    AddressDialogView view(model, *texts, this);
    Visit(view, "IP-Adresse");
  }
  void ChooseFolder(FolderChooser& chooser) override {
    FolderChooserView view(chooser, this);
    Visit(view, "Verzeichnis");
  }
  void ShowInformation(InformationWindow& model, bool /*modal*/) override {
    InformationWindowView view(model, this);
    Visit(view, "Info");
  }
  void Visit(QWidget& window, const QString& name) {
    window.show();
    Settle();
    if (visit) visit(window, name);
    window.hide();
  }
};

// A started program on fakes whose program folder holds `languageFile` as "English.lng", with `language`
// chosen as the default so that no dialog asks at the start.
struct ProgramInLanguage {
  testing::FakeProgramPlatform platform;
  VisitingWindow window;
  std::unique_ptr<Program> program;
  QtDialogs boxes;

  ProgramInLanguage(const std::string& languageFile, const std::string& language) {
    testing::WriteBytes(platform.dir / "installed" / "English.lng", languageFile);
    // The layout the program ships, so the screens show its headings.
    testing::WriteBytes(platform.dir / "installed" / "default-cs.ini", testing::ReadBytes(ShippedLayout()));
    settings::WriteText(platform.store, settings::kSprachauswahl, language);
    // Every item and scoreboard family shown: the diagnostic items and all five scoreboard slots.
    CommandLine commandLine = platform.Command();
    commandLine.diagnostic = true;
    commandLine.offerBigDisplaySlot.fill(true);
    program = std::make_unique<Program>(platform.Platform(), window, commandLine);
    window.Attach(program.get());
    window.texts = &program->engine().translator();
    boxes.SetTranslator(program->engine().translator());
  }
  const Translator& texts() const { return program->engine().translator(); }

  /// Opens every window the program has and hands each to `visit`.
  void VisitEveryWindow(const std::function<void(QWidget&, const QString&)>& seen,
                        const std::function<void(CellWindow&, const QString&)>& screens = {}) {
    QSet<QString> visited;
    const auto visit = [&](QWidget& top, const QString& name) {
      visited.insert(name.section(' ', 0, 0));
      seen(top, name);
    };
    window.visit = visit;
    window.show();
    Settle();
    visit(window, "Hauptfenster");
    program->ToggleTerminal();
    Settle();
    visit(*window.terminal(), "Terminal");
    program->ToggleTerminal();

    Commands& commands = program->commands();
    for (CommandId id :
         {CommandId::GeneralSettings, CommandId::ScreenArrangement, CommandId::BigDisplaySettings, CommandId::About})
      EXPECT_TRUE(commands.Execute(id)) << "command " << int(id) << " did not run";
    commands.Execute(CommandId::StartScreenSettings, 0);

    LanguageDialog languageModel(platform.store, program->engine().languages().Names(), texts());
    {
      LanguageDialogView view(languageModel, &window);
      window.Visit(view, "Sprache");
      languageModel.Select(1);  // the button then names the language
      LanguageDialogView chosen(languageModel, &window);
      window.Visit(chosen, "Sprache gewählt");
    }

    AddressDialog address{
        platform.loop, platform.store,
        GetIPs(texts().Text(kAddressPrompt),
               {{"192.168.1.20", "255.255.255.0", false, "eth0"}, {"10.0.0.7", "255.255.0.0", false, "wlan0"}}, "",
               texts()),
        texts()};
    window.ChooseAddress(address);

    fs::create_directories(platform.dir / "ordner" / "unter");
    FolderChooser chooser({platform.store,
                           platform.dialogs,
                           texts(),
                           std::string(kChooseDataDirectoryTitle),
                           (platform.dir / "ordner").string(),
                           {{"/", "/"}},
                           (platform.dir / "ordner").string()});
    window.ChooseFolder(chooser);

    // A race replayed from the demo log: the output screens and the main window's status texts.
    EXPECT_TRUE(program->StartReplay(DemoRace()));
    for (int second = 0; second < 120; ++second) platform.loop.advance(1000);
    Settle();
    visit(window, "Hauptfenster im Rennen");
    if (screens)
      for (size_t i = 0; i < platform.screenWindows.created.size(); ++i)
        screens(*platform.screenWindows.created[i], "Ausgabe " + QString::number(i + 1));

    // The boxes the program asks through the window system's dialogs, opened the way the program
    // opens them: the change of language asks yes or no (answered no), a new folder asks for its name.
    const auto modal = [&](const QString& name, const std::function<void()>& open) {
      QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
          Settle();
          visit(*box, name);
          box->reject();
        }
      });
      open();
    };
    modal("Ja/Nein", [&] {
      Languages& languages = program->engine().languages();
      AskLanguageChange(languages, languages.Current(), boxes, platform.store);
    });
    modal("Eingabe", [&] { CreateNewFolder(boxes, texts(), (platform.dir / "ordner").string()); });
    Settle();
    window.visit = nullptr;
    for (const char* name : {"Hauptfenster", "Terminal", "Einstellungen", "Bildschirmanordnung", "Großanzeigen",
                             "Startbildschirm", "Info", "Sprache", "IP-Adresse", "Verzeichnis", "Ja/Nein", "Eingabe"})
      EXPECT_TRUE(visited.contains(QString::fromUtf8(name))) << name << " was not opened";
  }
};

/// What of `text` is left to blame on a missing lookup: the marked translations, the texts the lookup
/// collected as missing, paths, numbers, units and the feed's words taken out, and the texts that stand
/// as they are in every language (names of languages, the product, fonts, scoreboard slots and makes, the example
/// interfaces, the system's serial devices).
QStringList Words(const QString& text) {
  static const QRegularExpression separators(QStringLiteral("[\\s\\x{00A0}\\\\;:,()\\[\\]%]+"));
  return text.split(separators, Qt::SkipEmptyParts);
}

QString Unexplained(QString text, const std::vector<QRegularExpression>& missing, const QSet<QString>& dataWords) {
  static const QRegularExpression marked(QStringLiteral("«[^»]*»"));
  text.replace(marked, QStringLiteral(" "));
  text.remove(QChar(u'&'));
  for (const QRegularExpression& german : missing) text.replace(german, QStringLiteral(" "));
  static const QRegularExpression data(
      QStringLiteral("\\S*/"
                     "\\S*|\\b(Deutsch|English|Lumatafel|Arial|COM\\d+|tty\\w*\\d+|eth0|wlan0|sec|msec|GA\\d|MOVENDA|AMCA|Kloft-"
                     "LED|DMC-LED)\\b|[-\\w]+(\\.[-\\w]+){2,}"));
  text.replace(data, QStringLiteral(" "));
  static const QRegularExpression letters(QStringLiteral("[A-Za-zÄÖÜäöüß]"));
  QStringList left;
  for (const QString& word : Words(text))
    if (word.contains(letters) && !dataWords.contains(word)) left << word;
  return left.join(' ');
}

TEST(LanguageCoverage, EveryWindowShowsEnglishOnly) {
  const std::string english = testing::ReadBytes(ShippedEnglish());
  ASSERT_FALSE(english.empty()) << "no language file at " << ShippedEnglish();
  ProgramInLanguage run(MarkTranslations(english), "English");
  ASSERT_TRUE(run.program->Main());
  ASSERT_EQ(run.program->engine().languages().Current(), 1);

  TextCollector collector;
  run.VisitEveryWindow(
      [&](QWidget& window, const QString& name) {
        if (name.startsWith("Einstellungen"))
          collector.WindowWithTabs(window, name);
        else
          collector.Window(window, name);
      },
      [&](CellWindow& screen, const QString& name) { collector.Screen(screen, name); });

  // Texts the file lacks: the lookup collected them in "-neu".
  const fs::path neu = run.program->programFolder() / "English.lng-neu";
  const std::vector<std::string> missing = CollectedKeys(neu);
  std::string missingList;
  for (const std::string& key : missing) missingList += "\n  " + ToQString(key).toStdString();
  EXPECT_TRUE(missing.empty()) << missing.size() << " texts have no English translation:" << missingList;

  // Texts that never passed the lookup at all. Texts the lookup collected are taken out longest first,
  // as whole words, the way the windows show them ("&" gone, "#" a line break).
  std::vector<QString> missingTexts;
  for (const std::string& key : missing) {
    QString text = ToQString(key.substr(key.find(' ') + 1)).remove(QChar(u'&'));
    missingTexts.push_back(text);
    if (text.contains('#')) missingTexts.push_back(QString(text).replace('#', '\n'));
  }
  std::sort(missingTexts.begin(), missingTexts.end(),
            [](const QString& a, const QString& b) { return a.size() > b.size(); });
  std::vector<QRegularExpression> missingPatterns;
  for (const QString& text : missingTexts)
    missingPatterns.emplace_back("(?<!\\w)" + QRegularExpression::escape(text) + "(?!\\w)");
  // What the feed sent stands as sent, and so do the shipped layout's own texts on the output screens:
  // their words are data.
  QSet<QString> feedWords;
  for (const QString& word : Words(ToQString(testing::ReadBytes(DemoRace())))) feedWords.insert(word);
  QSet<QString> screenWords = feedWords;
  for (const QString& word : Words(ToQString(testing::ReadBytes(ShippedLayout())).replace('=', ' ')))
    screenWords.insert(word);
  std::map<QString, QString> unlooked;  // what is left -> where it was seen
  for (const Seen& seen : collector.seen) {
    const bool screen = seen.window.startsWith("Ausgabe");
    if (const QString rest = Unexplained(seen.text, missingPatterns, screen ? screenWords : feedWords); !rest.isEmpty())
      unlooked.emplace(rest, seen.window + " (" + seen.kind + "): " + seen.text.simplified() + "   <" + rest + ">");
  }
  std::string unlookedList;
  for (const auto& [text, where] : unlooked) unlookedList += "\n  " + where.toStdString();
  EXPECT_TRUE(unlooked.empty()) << unlooked.size() << " texts never passed the lookup:" << unlookedList;
}

/// The controls whose text does not fit: the size hint wider or higher than the control.
std::vector<std::string> Overflows(const std::vector<Seen>& seen) {
  std::vector<std::string> rows;
  QSet<QWidget*> done;
  for (const Seen& s : seen) {
    QWidget* control = s.control;
    if (!control || done.contains(control)) continue;
    done.insert(control);
    QSize need = control->sizeHint();
    if (auto* label = qobject_cast<QLabel*>(control); label && label->wordWrap())
      need = QSize(0, label->heightForWidth(label->width()));
    const QSize have = control->size();
    if (need.width() <= have.width() && need.height() <= have.height()) continue;
    rows.push_back((s.window + " | " + s.kind + " | " + s.text.simplified()).toStdString() + " | needs " +
                   std::to_string(need.width()) + "x" + std::to_string(need.height()) + ", has " +
                   std::to_string(have.width()) + "x" + std::to_string(have.height()));
  }
  return rows;
}

class LanguageFit : public ::testing::TestWithParam<const char*> {};

TEST_P(LanguageFit, EveryTextFitsItsControl) {
  const std::string language = GetParam();
  const std::string english = testing::ReadBytes(ShippedEnglish());
  if (language == "English") {
    ASSERT_FALSE(english.empty()) << "no language file at " << ShippedEnglish();
  }
  ProgramInLanguage run(english, language);
  ASSERT_TRUE(run.program->Main());
  ASSERT_EQ(run.program->engine().languages().Current(), language == "English" ? 1 : 0);

  // LUMATAFEL_LANGUAGE_PICTURES names a folder for a picture of each window and tab as checked.
  const char* picturesFolder = std::getenv("LUMATAFEL_LANGUAGE_PICTURES");
  const fs::path pictures = fs::path(picturesFolder ? picturesFolder : "") / language;
  if (picturesFolder) fs::create_directories(pictures);
  std::vector<std::string> rows;
  run.VisitEveryWindow([&](QWidget& window, const QString& name) {
    const auto picture = [&](const QString& shown) {
      if (picturesFolder)
        window.grab().save(QString::fromStdString(pictures.string()) + "/" + QString(shown).replace('/', '-') + ".png");
    };
    TextCollector collector;
    if (name.startsWith("Einstellungen"))
      collector.WindowWithTabs(window, name, picture);
    else
      collector.Window(window, name);
    picture(name);
    for (std::string& row : Overflows(collector.seen)) rows.push_back(std::move(row));
    // The menu bar must fit its window.
    for (QMenuBar* bar : window.findChildren<QMenuBar*>())
      if (bar->sizeHint().width() > window.width())
        rows.push_back(name.toStdString() + " | menu bar | needs " + std::to_string(bar->sizeHint().width()) +
                       ", has " + std::to_string(window.width()));
  });
  std::string table;
  for (const std::string& row : rows) table += "\n  " + row;
  EXPECT_TRUE(rows.empty()) << rows.size() << " texts overflow their control in " << language << ":" << table;
}

INSTANTIATE_TEST_SUITE_P(GermanAndEnglish, LanguageFit, ::testing::Values("Deutsch", "English"));

}  // namespace
}  // namespace lumatafel

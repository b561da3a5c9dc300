#include "replay/replay_screen.h"

#include <QApplication>
#include <QImage>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "headless/headless_feed.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/monitors.h"
#include "platform/profile_file.h"
#include "platform/qt/qt_cell_window.h"
#include "platform/qt/qt_fonts.h"
#include "platform/setting_descriptor.h"
#include "screens/column_catalogue.h"
#include "screens/race_data_screen.h"
#include "screens/screen_config.h"
#include "screens/screen_dump.h"
#include "screens/screen_layout.h"
#include "screens/screen_settings.h"
#include "shell/display_timer.h"
#include "shell/messages.h"
#include "shell/setting_descriptors.h"

namespace lumatafel {
namespace {

// Nobody sits at a replay: a layout naming fonts this computer lacks is drawn in the fallbacks
// rather than asking with the font dialog.
class FontsWithoutDialog : public FontCatalog {
 public:
  bool IsInstalled(std::string_view name) const override { return m_fonts.IsInstalled(name); }
  std::string ChooseFont(std::string_view) override { return {}; }

 private:
  QtFonts m_fonts;
};

// The screen a replay draws when neither the options nor the settings give a size, and the monitor
// that settings placing the screen on a part of it ("Relativ") find.
constexpr int kDefaultWidth = 1920;
constexpr int kDefaultHeight = 1080;

class QtReplayScreen : public ReplayScreen {
 public:
  QtReplayScreen(int& argc, char** argv, HeadlessFeed& feed, const ReplayScreenOptions& options)
      : m_options(options),
        m_app(argc, argv),
        m_monitors({{0, 0, options.width > 0 ? options.width : kDefaultWidth,
                     options.height > 0 ? options.height : kDefaultHeight}}),
        m_layoutContext{feed.store(), m_catalogue, m_fonts, nullptr, nullptr},
        m_settingsContext{feed.store(), m_monitors, std::filesystem::path()},
        m_config(m_layoutContext, m_settingsContext),
        m_context{feed.state(),       feed.settings(), m_display,        feed.translator(), feed.shell(),
                  feed.bigDisplays(), feed.loop(),     feed.stopwatch(), m_config,          {}},
        m_loop(&feed.loop()),
        m_displayTimer(feed.loop(), m_screens),
        m_messages(feed.loop(), feed.stopwatch(), m_display, m_screens, m_displayTimer) {
    m_displayTimer.SetMessages(&m_messages);
  }

  ~QtReplayScreen() override {
    m_screen.reset();
    std::error_code ignored;
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
  }

  bool Prepare(HeadlessFeed& feed, const std::string& defaultLayout, std::string* error) {
    SettingsStore& store = feed.store();
    const std::string section = ScreenSection(0);
    if (!m_options.settingsFolder.empty() && !CopySettings(store, error)) return false;
    // The screen's own layout when the settings name one, as the program would read it.
    std::filesystem::path layout = m_options.layoutFile;
    if (layout.empty()) {
      const std::string named = settings::ReadText(store, settings::InSection(settings::kEinstellung, section), "");
      layout = AnsiToPath(named);
      if (!named.empty() && layout.empty()) {
        *error = "Einstellung: " + std::string(std::strerror(EINVAL));  // a NUL within the name
        return false;
      }
    }
    if (layout.empty()) layout = defaultLayout;
    layout = FindFileIgnoringCase(layout).value_or(layout);
    m_display.extraFieldAsGraphic = settings::ReadInt(store, settings::kZFeldFlagge);
    m_display.flagFolder = settings::ReadText(store, settings::kFlagge);
    m_catalogue.SetGraphicOffered(m_display.extraFieldAsGraphic >= 0);

    // ReadLayout writes the section it read back in the current format: it works on a copy.
    char folderTemplate[] = "/tmp/lumatafel-replay-XXXXXX";
    if (!::mkdtemp(folderTemplate)) {
      *error = "no temporary folder for the layout";
      return false;
    }
    m_folder = folderTemplate;
    const std::filesystem::path copy = m_folder / "layout.ini";
    std::string bytes;
    std::string copyError;
    const ReadFileResult read = ReadRegularFile(layout, kMaxProfileFileBytes, bytes, &copyError);
    if (read == ReadFileResult::kMissing) copyError = std::strerror(ENOENT);
    if (read != ReadFileResult::kRead || !WriteFileAtomically(copy, bytes, &copyError)) {
      *error = layout.string() + ": " + copyError;
      return false;
    }
    if (m_options.width > 0 || m_options.settingsFolder.empty()) {
      // Given sizes, or a full-HD screen, place the screen at 0,0.
      using namespace settings;
      WriteInt(store, InSection(kRelativ, section), 0);
      WriteInt(store, InSection(kPositionOben, section), 0);
      WriteInt(store, InSection(kPositionLinks, section), 0);
      WriteInt(store, InSection(kBreite, section), m_options.width > 0 ? m_options.width : kDefaultWidth);
      WriteInt(store, InSection(kHoehe, section), m_options.height > 0 ? m_options.height : kDefaultHeight);
    }
    settings::WriteText(store, settings::InSection(settings::kEinstellung, section), PathToAnsi(copy));
    std::string layoutError;
    if (!m_config.Load(0, 1, &layoutError)) {
      *error = AnsiToUtf8(layoutError);
      return false;
    }
    const ScreenSettings& placed = m_config.Settings(0);
    if (placed.Breite < kScreenSizeMin || placed.Hoehe < kScreenSizeMin || placed.Breite > kScreenSizeMax ||
        placed.Hoehe > kScreenSizeMax) {
      *error = "the settings give output screen 1 a size of " + std::to_string(placed.Breite) + " x " +
               std::to_string(placed.Hoehe) + " pixels; give --width and --height (" + std::to_string(kScreenSizeMin) +
               " to " + std::to_string(kScreenSizeMax) + ")";
      return false;
    }
    m_size = QSize(placed.Breite, placed.Hoehe);
    m_screen = std::make_unique<frmRenndaten>(m_context, m_windows.CreateWindow("Renndaten 1"), 0);
    m_screen->FormInit(0, 0);
    feed.AddScreen(*m_screen);
    m_screens.push_back(m_screen.get());
    feed.shell().startDisplayTimer = [this] { m_displayTimer.Start(); };
    feed.shell().showMessage = [this](const std::string& targets, const std::string& text, int seconds) {
      m_messages.MeldungAusgeben(targets, text, seconds);
    };
    // The whole log passes in an instant of the stopwatch; a stopwatch still at 0 would stamp the
    // line passings 0, which the screen takes for "no passing" and keeps the highlights for ever.
    m_loop->advance(1000);
    m_startMs = m_loop->nowMs();
    return true;
  }

  void RunUntil(int64_t ms) override {
    const int64_t due = m_startMs + ms;
    if (due > m_loop->nowMs()) m_loop->advance(due - m_loop->nowMs());
  }

  void WriteCells(JsonWriter& w) const override { WriteScreenCells(w, *m_screen); }

  bool SavePng(std::string* error) override {
    const QImage image = RenderScene(m_screen->Scene(), m_size);
    if (image.save(QString::fromStdString(m_options.pngPath), "PNG")) return true;
    *error = m_options.pngPath + ": cannot be written";
    return false;
  }

 private:
  // The settings of the given folder, read as they are; the replay keeps them in memory only.
  bool CopySettings(SettingsStore& store, std::string* error) {
    ProfileFile file;
    const std::filesystem::path path = std::filesystem::path(m_options.settingsFolder) / "Lumatafel.ini";
    if (!std::filesystem::exists(path)) {
      *error = path.string() + ": no such settings file";
      return false;
    }
    std::string loadError;
    if (!file.Load(path, &loadError)) {
      *error = path.string() + ": " + loadError;
      return false;
    }
    for (const std::string& section : file.Sections())
      for (const std::string& key : file.Keys(section))
        store.Write(settings::kAppName, section, key, file.Read(section, key, ""));
    return true;
  }

  ReplayScreenOptions m_options;
  QSize m_size;
  QApplication m_app;
  FontsWithoutDialog m_fonts;
  FixedMonitors m_monitors;
  ColumnCatalogue m_catalogue;
  DisplaySettings m_display;
  LayoutContext m_layoutContext;
  ScreenSettingsContext m_settingsContext;
  ScreenConfig m_config;
  RaceDataContext m_context;
  QtCellWindowFactory m_windows;
  std::filesystem::path m_folder;
  std::unique_ptr<frmRenndaten> m_screen;
  std::vector<frmRenndaten*> m_screens;
  VirtualEventLoop* m_loop = nullptr;
  int64_t m_startMs = 0;  // the loop's time when the first line is replayed
  DisplayTimer m_displayTimer;
  MessageDelivery m_messages;
};

}  // namespace

std::unique_ptr<ReplayScreen> CreateReplayScreen(int& argc, char** argv, HeadlessFeed& feed,
                                                 const ReplayScreenOptions& options, const std::string& defaultLayout,
                                                 std::string* error) {
  // No display needed: the window is never shown.
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  auto screen = std::make_unique<QtReplayScreen>(argc, argv, feed, options);
  if (!screen->Prepare(feed, defaultLayout, error)) return nullptr;
  return screen;
}

}  // namespace lumatafel

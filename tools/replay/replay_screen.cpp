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
#include "screens/race_data_screen.h"
#include "screens/screen_dump.h"
#include "screens/screen_layout.h"
#include "screens/screen_settings.h"
#include "shell/engine.h"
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
  QtReplayScreen(int& argc, char** argv, const ReplayScreenOptions& options)
      : m_options(options),
        m_app(argc, argv),
        m_monitors({{0, 0, options.width > 0 ? options.width : kDefaultWidth,
                     options.height > 0 ? options.height : kDefaultHeight}}),
        m_platform{m_windows, m_fonts, m_monitors} {}

  ~QtReplayScreen() override {
    std::error_code ignored;
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
  }

  const ScreenPlatform& Platform() const override { return m_platform; }

  bool PrepareSettings(SettingsStore& store, const std::string& defaultLayout, std::string* error) override {
    const std::string section = ScreenSection(0);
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
    if (m_options.width > 0 || !m_options.fromSettings) {
      // Given sizes, or a full-HD screen, place the screen at 0,0.
      using namespace settings;
      WriteInt(store, InSection(kRelativ, section), 0);
      WriteInt(store, InSection(kPositionOben, section), 0);
      WriteInt(store, InSection(kPositionLinks, section), 0);
      WriteInt(store, InSection(kBreite, section), m_options.width > 0 ? m_options.width : kDefaultWidth);
      WriteInt(store, InSection(kHoehe, section), m_options.height > 0 ? m_options.height : kDefaultHeight);
    }
    settings::WriteText(store, settings::InSection(settings::kEinstellung, section), PathToAnsi(copy));
    return true;
  }

  bool Attach(HeadlessFeed& feed, std::string* error) override {
    Engine& engine = feed.engine();
    const ScreenSettings& placed = engine.screenConfig().Settings(0);
    if (placed.Breite < kScreenSizeMin || placed.Hoehe < kScreenSizeMin || placed.Breite > kScreenSizeMax ||
        placed.Hoehe > kScreenSizeMax) {
      *error = "the settings give output screen 1 a size of " + std::to_string(placed.Breite) + " x " +
               std::to_string(placed.Hoehe) + " pixels; give --width and --height (" + std::to_string(kScreenSizeMin) +
               " to " + std::to_string(kScreenSizeMax) + ")";
      return false;
    }
    m_size = QSize(placed.Breite, placed.Hoehe);
    m_screen = engine.outputScreens().front();
    m_loop = &feed.loop();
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
    // A covered screen shows nothing of itself: spectators see no race data then.
    QImage image;
    if (m_screen->Window().IsVisible()) {
      image = RenderScene(m_screen->Scene(), m_size);
    } else {
      image = QImage(m_size, QImage::Format_RGB32);
      image.fill(Qt::black);
    }
    if (image.save(QString::fromStdString(m_options.pngPath), "PNG")) return true;
    *error = m_options.pngPath + ": cannot be written";
    return false;
  }

 private:
  ReplayScreenOptions m_options;
  QSize m_size;
  QApplication m_app;
  FontsWithoutDialog m_fonts;
  FixedMonitors m_monitors;
  QtCellWindowFactory m_windows;
  ScreenPlatform m_platform;
  std::filesystem::path m_folder;
  frmRenndaten* m_screen = nullptr;
  VirtualEventLoop* m_loop = nullptr;
  int64_t m_startMs = 0;  // the loop's time when the first line is replayed
};

}  // namespace

std::unique_ptr<ReplayScreen> CreateReplayScreen(int& argc, char** argv, const ReplayScreenOptions& options) {
  // No display needed: the window is never shown.
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  return std::make_unique<QtReplayScreen>(argc, argv, options);
}

}  // namespace lumatafel

#pragma once
// Output screen 1 of a replay, drawn offscreen: the replay tool's --png and --cells-json. The screen
// is the engine's own race data window on a Qt cell window that is never put on a display; the
// replay paints its cells into a PNG or writes them out as data.

#include <cstdint>
#include <memory>
#include <string>

namespace lumatafel {

class HeadlessFeed;
class JsonWriter;
class SettingsStore;
struct ScreenPlatform;

/// Settings that place the screen on a part of the monitor ("Relativ") find a monitor of 1920 x 1080
/// (a given `height` or `width` replaces its own).
struct ReplayScreenOptions {
  std::string pngPath;  ///< where the picture goes (UTF-8 path)
  int width = 0;        ///< screen size in pixels; 0: from the settings, else 1920 x 1080
  int height = 0;
  bool fromSettings = false;  ///< the settings come from a settings folder (--config)
  std::string layoutFile;     ///< layout file (UTF-8 path); it is copied, the original is never written. Empty:
                              ///< the settings' layout of output screen 1, else the shipped default
};

class ReplayScreen {
 public:
  virtual ~ReplayScreen() = default;
  /// Where the screen is drawn; the engine is built on it.
  virtual const ScreenPlatform& Platform() const = 0;
  /// Before the engine starts: output screen 1's layout (the options', else the one the settings in
  /// `store` name, else `defaultLayout`) is put in the store as a copy, since reading a layout writes
  /// it back, and with a given size, or without settings, the screen fills a monitor of that size.
  /// False with `error` when the layout cannot be read.
  virtual bool PrepareSettings(SettingsStore& store, const std::string& defaultLayout, std::string* error) = 0;
  /// After the engine started: takes its output screen 1. False with `error` when the settings give
  /// it a size that cannot be drawn.
  virtual bool Attach(HeadlessFeed& feed, std::string* error) = 0;
  /// Lets the screen run until `ms` after the replay started (the whole log passes in an instant
  /// then); a moment already past changes nothing.
  virtual void RunUntil(int64_t ms) = 0;
  /// Paints the screen as it stands into the PNG (a covered screen: nothing of it, black). False with
  /// `error` when it cannot be written.
  virtual bool SavePng(std::string* error) = 0;
  /// Writes the screen as it stands, as data, into the object `w` is in.
  virtual void WriteCells(JsonWriter& w) const = 0;
};

/// Starts Qt offscreen (argc/argv as main got them) for output screen 1 as `options` want it.
std::unique_ptr<ReplayScreen> CreateReplayScreen(int& argc, char** argv, const ReplayScreenOptions& options);

}  // namespace lumatafel

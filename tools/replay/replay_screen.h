#pragma once
// Output screen 1 of a replay, drawn offscreen: the replay tool's --png and --cells-json. The screen
// is the program's own race data window with a Qt cell window that is never shown; after the replay
// its cells are painted into a PNG or written out as data.

#include <cstdint>
#include <memory>
#include <string>

namespace lumatafel {

class HeadlessFeed;
class JsonWriter;

/// Settings that place the screen on a part of the monitor ("Relativ") find a monitor of 1920 x 1080
/// (a given `height` or `width` replaces its own).
struct ReplayScreenOptions {
  std::string pngPath;  ///< where the picture goes (UTF-8 path)
  int width = 0;        ///< screen size in pixels; 0: from the settings, else 1920 x 1080
  int height = 0;
  std::string settingsFolder;  ///< a settings folder whose Lumatafel.ini is read (never written); empty: none
  std::string layoutFile;      ///< layout file (UTF-8 path); it is copied, the original is never written. Empty:
                               ///< the settings' layout of output screen 1, else the shipped default
};

class ReplayScreen {
 public:
  virtual ~ReplayScreen() = default;
  /// Lets the screen run until `ms` after the replay started (the whole log passes in an instant
  /// then); a moment already past changes nothing.
  virtual void RunUntil(int64_t ms) = 0;
  /// Paints the screen as it stands into the PNG. False with `error` when it cannot be written.
  virtual bool SavePng(std::string* error) = 0;
  /// Writes the screen as it stands, as data, into the object `w` is in.
  virtual void WriteCells(JsonWriter& w) const = 0;
};

/// Starts Qt offscreen (argc/argv as main got them) and puts output screen 1 on `feed`, laid out from
/// `options` (`defaultLayout` when neither they nor the settings name a layout). Null with `error`
/// when the settings or the layout file cannot be read.
std::unique_ptr<ReplayScreen> CreateReplayScreen(int& argc, char** argv, HeadlessFeed& feed,
                                                 const ReplayScreenOptions& options, const std::string& defaultLayout,
                                                 std::string* error);

}  // namespace lumatafel

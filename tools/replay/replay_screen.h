#pragma once
// Output screen 1 of a replay, drawn offscreen: the replay tool's --png. The screen is the program's
// own race data window with a Qt cell window that is never shown; after the replay its cells are
// painted into a PNG.

#include <memory>
#include <string>

namespace lumatafel {

class HeadlessFeed;

struct ReplayScreenOptions {
  std::string pngPath;  ///< where the picture goes (UTF-8 path)
  int width = 1920;     ///< screen size in pixels
  int height = 1080;
  std::string layoutFile;  ///< layout file (UTF-8 path); it is copied, the original is never written
};

class ReplayScreen {
 public:
  virtual ~ReplayScreen() = default;
  /// Paints the screen as it stands into the PNG. False with `error` when it cannot be written.
  virtual bool SavePng(std::string* error) = 0;
};

/// Starts Qt offscreen (argc/argv as main got them) and puts output screen 1 on `feed`, laid out from
/// `options`. Null with `error` when the layout file cannot be read.
std::unique_ptr<ReplayScreen> CreateReplayScreen(int& argc, char** argv, HeadlessFeed& feed,
                                                 const ReplayScreenOptions& options, std::string* error);

}  // namespace lumatafel

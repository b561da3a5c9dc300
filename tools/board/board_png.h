#pragma once
// The board's face as a picture: LEDs lit amber, red or green on black, one cell per character.

#include <string>

#include "board/board_face.h"

namespace lumatafel::board {

/// Picture geometry in pixels: the size of one character cell, the gap between lines, the margin.
inline constexpr int kPngCellWidth = 28;
inline constexpr int kPngCellHeight = 40;
inline constexpr int kPngLineGap = 8;
inline constexpr int kPngMargin = 16;
/// A proportional face: the width of one LED column.
inline constexpr int kPngLedPixel = 4;

/// Writes `face` as a PNG to `path` (replaced whole: a viewer never sees half a picture). False with
/// `error` set when it cannot be written. Needs a QGuiApplication for the font.
bool WriteFacePng(const BoardFace& face, const std::string& path, std::string& error);

}  // namespace lumatafel::board

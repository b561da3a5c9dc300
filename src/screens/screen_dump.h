#pragma once
// An output screen as data: what the screen shows (kind, shown or covered, page, first place) and
// every shown cell in the order it is painted, with its role, place, text, fonts, colours and
// whether its text was cut. The replay tool writes it with --cells-json, the program on SIGUSR1;
// tests and users read a screen from it without looking at pixels.

#include <string>

namespace lumatafel {

class JsonWriter;
class frmRenndaten;

/// Writes the screen as the members "screen" and "cells" of the object `w` is in.
void WriteScreenCells(JsonWriter& w, const frmRenndaten& screen);

/// The screen as one JSON object (UTF-8), ending with a line feed.
std::string ScreenCellsJson(const frmRenndaten& screen);

}  // namespace lumatafel

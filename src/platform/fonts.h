#pragma once
// The fonts of this computer as the screens need them: whether a font named by a layout can be
// drawn, and the font dialog. Font names are Windows-1252 text like all program text.

#include <string>
#include <string_view>

namespace lumatafel {

class FontCatalog {
 public:
  virtual ~FontCatalog() = default;
  /// True when text set in `name` is drawn in that family or in its metric twin (see IsMetricTwin):
  /// layouts brought from Windows name "Arial", which Linux draws as "Liberation Sans".
  virtual bool IsInstalled(std::string_view name) const = 0;
  /// The font dialog, opened on `currentName`; the chosen family, or "" when cancelled.
  virtual std::string ChooseFont(std::string_view currentName) = 0;
};

/// Whether `candidate` is a freely available family with the same metrics as the common Windows or
/// PostScript font `family` ("Liberation Sans" or "Nimbus Sans" for "Arial", "Liberation Serif" for
/// "Times New Roman" ...); names compared without case.
bool IsMetricTwin(std::string_view family, std::string_view candidate);

}  // namespace lumatafel

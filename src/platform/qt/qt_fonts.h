#pragma once
// The fonts of this computer as Qt (fontconfig) resolves them, and Qt's font dialog.

#include <QPointer>
#include <QWidget>

#include "platform/fonts.h"

namespace lumatafel {

class QtFonts : public FontCatalog {
 public:
  /// The font dialog is modal to `parent` (the main window) when one is set.
  void SetParent(QWidget* parent) { m_parent = parent; }
  bool IsInstalled(std::string_view name) const override;
  std::string ChooseFont(std::string_view currentName) override;

 private:
  QPointer<QWidget> m_parent;
};

}  // namespace lumatafel

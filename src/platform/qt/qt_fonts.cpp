#include "platform/qt/qt_fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>

#include "platform/qt/qt_text.h"

namespace lumatafel {

bool QtFonts::IsInstalled(std::string_view name) const {
  const QString family = ToQString(name).trimmed();
  if (family.isEmpty()) return false;
  if (QFontDatabase::hasFamily(family)) return true;
  // Asking for a family that is not there gives whatever fontconfig substitutes; only a metric twin
  // draws the layout as it was designed.
  const QString resolved = QFontInfo(QFont(family)).family();
  return resolved.compare(family, Qt::CaseInsensitive) == 0 || IsMetricTwin(name, FromQString(resolved));
}

std::string QtFonts::ChooseFont(std::string_view currentName) {
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, QFont(ToQString(currentName)), m_parent.data());
  if (!ok) return {};
  return FromQString(chosen.family());
}

}  // namespace lumatafel

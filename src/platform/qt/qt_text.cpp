/*
 * Converts program text between Windows-1252 bytes and QString, with UTF-8 in between and the
 * codepage helpers doing the conversion.
 */
#include "platform/qt/qt_text.h"

#include <QByteArray>

#include "platform/codepage.h"

namespace lumatafel {

QString ToQString(std::string_view ansi) {
  return QString::fromStdString(AnsiToUtf8(ansi));
}

std::string FromQString(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return Utf8ToAnsi(std::string_view(utf8.constData(), size_t(utf8.size())));
}

}  // namespace lumatafel

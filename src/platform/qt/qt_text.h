#pragma once
// Program text (Windows-1252 bytes) to and from Qt's Unicode strings.

#include <QString>
#include <string>
#include <string_view>

namespace lumatafel {

/// Windows-1252 bytes -> QString.
QString ToQString(std::string_view ansi);
/// QString -> Windows-1252 bytes; characters 1252 cannot hold become '?'.
std::string FromQString(const QString& text);

}  // namespace lumatafel

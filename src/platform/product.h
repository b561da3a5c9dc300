#pragma once
#include <string_view>

namespace lumatafel {
/// The product name: window titles, the settings' application name, message box titles.
inline constexpr std::string_view kProductName = "Lumatafel";
inline constexpr std::string_view kProductVersion = "0.1.0";
}  // namespace lumatafel

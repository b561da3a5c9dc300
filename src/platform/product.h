#pragma once
#include <string_view>

namespace lumatafel {
/// The product name: window titles, the settings' application name, message box titles.
inline constexpr std::string_view kProductName = "Lumatafel";
inline constexpr std::string_view kProductVersion = "0.1.0";
/// The maker's web addresses shown by the default layout (footer and advertising lines). ".example"
/// names are reserved and never lead to a real site.
inline constexpr std::string_view kMakerWebAddress = "www.lumatafel.example";
inline constexpr std::string_view kMakerServiceAddress = "service.lumatafel.example";
}  // namespace lumatafel

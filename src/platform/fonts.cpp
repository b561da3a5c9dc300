#include "platform/fonts.h"

#include <algorithm>
#include <array>
#include <utility>

namespace lumatafel {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

// Families that free fonts copy metric for metric: a layout measured in one draws the same widths
// in the other. Liberation comes with fonts-liberation, Nimbus with fonts-urw-base35, Carlito and
// Caladea with fonts-crosextra-*.
constexpr std::array<std::pair<std::string_view, std::string_view>, 17> kTwins = {{
    {"Arial", "Liberation Sans"},
    {"Arial", "Nimbus Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Helvetica", "Nimbus Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Arial Narrow", "Nimbus Sans Narrow"},
    {"Helvetica Narrow", "Nimbus Sans Narrow"},
    {"Times New Roman", "Liberation Serif"},
    {"Times New Roman", "Nimbus Roman"},
    {"Times", "Liberation Serif"},
    {"Times", "Nimbus Roman"},
    {"Courier New", "Liberation Mono"},
    {"Courier New", "Nimbus Mono PS"},
    {"Courier", "Liberation Mono"},
    {"Courier", "Nimbus Mono PS"},
    {"Calibri", "Carlito"},
    {"Cambria", "Caladea"},
}};

}  // namespace

bool IsMetricTwin(std::string_view family, std::string_view candidate) {
  return std::any_of(kTwins.begin(), kTwins.end(), [&](const auto& twin) {
    return SameName(family, twin.first) && SameName(candidate, twin.second);
  });
}

}  // namespace lumatafel

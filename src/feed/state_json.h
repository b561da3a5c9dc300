#pragma once
// The race state as JSON, for the replay tool and golden tests. Keys are the names the program uses
// for its tables; texts are converted from Windows-1252 to UTF-8.

#include <string>

namespace lumatafel {

struct RaceState;

/// Run-level values, a record per competitor slot in use (1..competitorCount), the running order,
/// the result list and the championship table. Stable key order, two-space indentation.
std::string RaceStateToJson(const RaceState& state);

}  // namespace lumatafel

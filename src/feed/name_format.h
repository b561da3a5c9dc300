#pragma once
// Competitors' names as the screens, big displays and files show them.

#include <string>

#include "feed/feed_context.h"
#include "feed/race_state.h"

namespace lumatafel {

// The surname is upper-cased with "Nachname groß schreiben"; a first name that is empty or begins with
// "-" is absent and each format gives the surname alone. The initial is the first letter of the first
// name, or its first two when the second is an "h" ("Ch", "Th"). The competitor forms read
// competitorText[c] and give "" for a number outside that table.

std::string NameSurnameFirst(const FeedSettings& settings, const CompetitorText& record);    ///< "MUSTER, Hans"
std::string NameFirstSurname(const FeedSettings& settings, const CompetitorText& record);    ///< "Hans MUSTER"
std::string NameInitialSurname(const FeedSettings& settings, const CompetitorText& record);  ///< "H. MUSTER"
std::string NameSurnameInitial(const FeedSettings& settings, const CompetitorText& record);  ///< "MUSTER H."

std::string NameSurnameFirst(const RaceState& state, const FeedSettings& settings, int c);
std::string NameFirstSurname(const RaceState& state, const FeedSettings& settings, int c);
std::string NameInitialSurname(const RaceState& state, const FeedSettings& settings, int c);
std::string NameSurnameInitial(const RaceState& state, const FeedSettings& settings, int c);

/// A competitor's name in an output screen's name format `DarstellungName` (1..7, anything else the
/// surname).
std::string FormatCompetitorName(const FeedSettings& settings, const CompetitorText& record, int darstellungName);

}  // namespace lumatafel

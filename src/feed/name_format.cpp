/*
 * Builds competitors' display names from a record's surname and first name. NamePartsOf applies
 * the upper-case setting and drops a first name that is empty or starts with "-". Each format
 * joins the parts, and the overloads taking a number look up competitorText and return "" for
 * numbers outside it. FormatCompetitorName maps a screen's name format number onto these formats
 * or onto its own joins.
 */
#include "feed/name_format.h"

#include "feed/fields.h"

namespace lumatafel {
namespace {

struct NameParts {
  std::string surname;
  std::string firstName;  ///< empty when absent
};

NameParts NamePartsOf(const FeedSettings& settings, const CompetitorText& record) {
  NameParts parts;
  parts.surname = settings.surnameUpperCase ? UpperAnsi(record.surname) : record.surname;
  // The timing program sends "-" for "no first name".
  if (!record.firstName.empty() && record.firstName.front() != '-') parts.firstName = record.firstName;
  return parts;
}

// "Ch" and "Th" stay together as the initial of Christian and Thomas.
std::string Initial(const std::string& firstName) {
  // Any first letter followed by "h" or "H" keeps both: "Thomas" gives "Th", "Shane" gives "Sh"
  // and "Hans" gives "H"; a one-letter name gives that letter.
  std::string initial = firstName.substr(0, 1);
  if (firstName.size() >= 2 && (firstName[1] == 'h' || firstName[1] == 'H')) initial += firstName[1];
  return initial;
}

const CompetitorText* CompetitorTextOf(const RaceState& state, int c) {
  // Index 0 is never used: c must be at least 1 and below the table's size.
  return c >= 1 && size_t(c) < state.competitorText.size() ? &state.competitorText[size_t(c)] : nullptr;
}

}  // namespace

std::string NameSurnameFirst(const FeedSettings& settings, const CompetitorText& record) {
  const NameParts name = NamePartsOf(settings, record);
  return name.firstName.empty() ? name.surname : name.surname + ", " + name.firstName;
}

std::string NameFirstSurname(const FeedSettings& settings, const CompetitorText& record) {
  const NameParts name = NamePartsOf(settings, record);
  return name.firstName.empty() ? name.surname : name.firstName + " " + name.surname;
}

std::string NameInitialSurname(const FeedSettings& settings, const CompetitorText& record) {
  const NameParts name = NamePartsOf(settings, record);
  return name.firstName.empty() ? name.surname : Initial(name.firstName) + ". " + name.surname;
}

std::string NameSurnameInitial(const FeedSettings& settings, const CompetitorText& record) {
  const NameParts name = NamePartsOf(settings, record);
  return name.firstName.empty() ? name.surname : name.surname + " " + Initial(name.firstName) + ".";
}

std::string NameSurnameFirst(const RaceState& state, const FeedSettings& settings, int c) {
  const CompetitorText* record = CompetitorTextOf(state, c);
  return record ? NameSurnameFirst(settings, *record) : std::string();
}

std::string NameFirstSurname(const RaceState& state, const FeedSettings& settings, int c) {
  const CompetitorText* record = CompetitorTextOf(state, c);
  return record ? NameFirstSurname(settings, *record) : std::string();
}

std::string NameInitialSurname(const RaceState& state, const FeedSettings& settings, int c) {
  const CompetitorText* record = CompetitorTextOf(state, c);
  return record ? NameInitialSurname(settings, *record) : std::string();
}

std::string NameSurnameInitial(const RaceState& state, const FeedSettings& settings, int c) {
  const CompetitorText* record = CompetitorTextOf(state, c);
  return record ? NameSurnameInitial(settings, *record) : std::string();
}

// The name formats of the output screens ("Darstellung Name").
std::string FormatCompetitorName(const FeedSettings& settings, const CompetitorText& record, int darstellungName) {
  const NameParts name = NamePartsOf(settings, record);
  switch (darstellungName) {
    case 1:
      return NameSurnameFirst(settings, record);
    case 2:
      return NameSurnameInitial(settings, record);
    // Formats 3 and 4 take the first name as it comes, whatever it holds.
    case 3:
      // A "-" first name is shown here: surname "Muster" with first name "-" gives "Muster -", and
      // an empty first name leaves a trailing space.
      return name.surname + " " + record.firstName;
    case 4:
      // There is no separator: "Muster" and "Hans" give "MusterHans".
      return name.surname + record.firstName;
    case 5:
      // Like format 1, but with a space instead of ", ": "Muster Hans".
      return name.firstName.empty() ? name.surname : name.surname + " " + name.firstName;
    case 6:
      return NameInitialSurname(settings, record);
    case 7: {
      // A short name for narrow screens: the fifth extra field, else the surname's first three letters.
      const std::string& shortName = record.extraField[4];
      // The short name follows the same upper-case setting as the surname.
      if (!shortName.empty()) return settings.surnameUpperCase ? UpperAnsi(shortName) : shortName;
      // The three letters are counted in bytes of the already upper-cased surname: "MUSTER" gives
      // "MUS", and a two-letter surname stays whole.
      return name.surname.substr(0, 3);
    }
    default:
      // Any other number, 0 included, gives the surname alone.
      return name.surname;
  }
}

}  // namespace lumatafel

// The name formats of the output screens ("Darstellung Name").

#include "feed/fields.h"
#include "feed/formatters.h"
#include "screens/race_data_screen.h"

namespace lumatafel {

std::string FormatCompetitorName(const FeedSettings& settings, const CompetitorText& record, int darstellungName) {
  const std::string surname = settings.surnameUpperCase ? UpperAnsi(record.surname) : record.surname;
  switch (darstellungName) {
    case 1:
      return NameSurnameFirst(settings, record);
    case 2:
      return NameSurnameInitial(settings, record);
    // Formats 3 and 4 take the first name as it comes, whatever it holds.
    case 3:
      return surname + " " + record.firstName;
    case 4:
      return surname + record.firstName;
    case 5: {
      // A first name that is empty or begins with "-" is no first name.
      const bool present = !record.firstName.empty() && record.firstName.front() != '-';
      return present ? surname + " " + record.firstName : surname;
    }
    case 6:
      return NameInitialSurname(settings, record);
    case 7: {
      // A short name for narrow screens: the fifth extra field, else the surname's first three letters.
      const std::string& shortName = record.extraField[4];
      if (!shortName.empty()) return settings.surnameUpperCase ? UpperAnsi(shortName) : shortName;
      return surname.substr(0, 3);
    }
    default:
      return surname;
  }
}

}  // namespace lumatafel

/*
 * Checks which table columns ColumnCatalogue offers to each screen kind, in normal and diagnostic
 * mode, against sets written out by hand. It also checks the switch for the graphic column and
 * that indices out of range offer nothing. Further checks cover the names used as layout file keys
 * and the kind groups. OfferedBy asks Offered about every column index and collects the answers
 * into a set, so each kind compares as one set.
 */
#include "screens/column_catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace lumatafel {
namespace {

using Columns = std::set<int>;

// The offered columns of each kind as the operators know them from the layout editor, written out
// column by column rather than the way the catalogue builds them.
Columns Expected(int kind, bool diagnostic) {
  const Columns data = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 22, 23};
  // The result set is the data set without columns 1, 13 and 14.
  const Columns result = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 17, 18, 22, 23};
  Columns c;
  // Cases are the numbers from ScreenKindNumber; kind 1 adds column 27 to the data set, and any
  // number without a case, e.g. 9, expects no columns.
  switch (kind) {
    case 0:
    case 2:
      c = data;
      break;
    case 1:
      c = data, c.insert(27);
      break;
    case 3:
    case 4:
    case 5:
      c = result;
      break;
    case 6:
      c = {2, 3, 4, 5, 6, 7, 8, 9, 10};
      break;
    case 7:
      c = {2, 3, 4, 5, 6, 7, 8, 9, 10, 21};
      break;
    case 8:
      c = {3, 4, 10};
      break;
    default:
      break;
  }
  // The diagnostic columns 24, 25 and 26 are added only for kinds 0 to 2.
  if (diagnostic && kind <= 2) c.insert({24, 25, 26});
  return c;
}

Columns OfferedBy(const ColumnCatalogue& catalogue, ScreenKind kind) {
  Columns c;
  for (int column = 0; column < kColumnCount; ++column) {
    if (catalogue.Offered(column, kind)) c.insert(column);
  }
  return c;
}

TEST(ColumnCatalogue, OffersTheColumnsOfEachKind) {
  for (bool diagnostic : {false, true}) {
    const ColumnCatalogue catalogue(diagnostic);
    EXPECT_EQ(catalogue.DiagnosticMode(), diagnostic);
    for (ScreenKind kind : kScreenKinds) {
      EXPECT_EQ(OfferedBy(catalogue, kind), Expected(ScreenKindNumber(kind), diagnostic))
          << "kind " << ScreenKindNumber(kind) << " diagnostic " << diagnostic;
    }
    // Speed and pit stop columns exist in the catalogue but no kind offers them.
    for (ScreenKind kind : kScreenKinds) {
      EXPECT_FALSE(catalogue.Offered(column::kSpeed, kind));
      EXPECT_FALSE(catalogue.Offered(column::kPitStop, kind));
    }
  }
}

TEST(ColumnCatalogue, TheGraphicColumnFollowsTheExtraFieldSetting) {
  ColumnCatalogue catalogue(false);
  // Erasing kGrafik from a set that never held it changes nothing, so kinds without the graphic
  // column must stay unchanged.
  catalogue.SetGraphicOffered(false);
  for (ScreenKind kind : kScreenKinds) {
    Columns expected = Expected(ScreenKindNumber(kind), false);
    expected.erase(column::kGrafik);
    EXPECT_EQ(OfferedBy(catalogue, kind), expected) << ScreenKindNumber(kind);
  }
  catalogue.SetGraphicOffered(true);
  for (ScreenKind kind : kScreenKinds) {
    EXPECT_EQ(OfferedBy(catalogue, kind), Expected(ScreenKindNumber(kind), false));
  }
  // Even with the graphic column switched on, the ticker and message kind does not offer it.
  EXPECT_FALSE(catalogue.Offered(column::kGrafik, ScreenKind::TickerUndMeldungen));
}

TEST(ColumnCatalogue, IndicesOutOfRangeOfferNothing) {
  const ColumnCatalogue catalogue(true);
  // -1 and kColumnCount test both ends of the column range; None and one past the last kind test
  // both ends of the kind range.
  EXPECT_FALSE(catalogue.Offered(-1, ScreenKind::DatenTraining));
  EXPECT_FALSE(catalogue.Offered(kColumnCount, ScreenKind::DatenTraining));
  EXPECT_FALSE(catalogue.Offered(column::kPlatz, ScreenKind::None));
  EXPECT_FALSE(catalogue.Offered(column::kPlatz, ScreenKind(kScreenKindCount)));
  EXPECT_EQ(ColumnName(kColumnCount), "");
  EXPECT_EQ(ScreenKindName(ScreenKind(kScreenKindCount)), "");
}

TEST(ColumnCatalogue, NamesAreTheKeysOfTheLayoutFiles) {
  // The array is indexed by ScreenKindIndex; an empty entry is a kind with no layout key, which
  // the loop requires to be kept out of the menu.
  const std::string kinds[] = {"Daten Training",
                               "Daten Rennen",
                               "",
                               "Ergebnis Training",
                               "Ergebnis Rennen",
                               "",
                               "Startaufstellung",
                               "Meisterschaft",
                               "",
                               ""};
  for (ScreenKind kind : kScreenKinds) {
    EXPECT_EQ(ScreenKindName(kind), kinds[ScreenKindIndex(kind)]);
    EXPECT_EQ(ScreenKindInMenu(kind), !kinds[ScreenKindIndex(kind)].empty());
  }
  // A kind without a key still has a caption, spelled with single-byte escaped characters, so the
  // comparison is byte for byte.
  EXPECT_EQ(ScreenKindCaption(ScreenKind::DatenGleichmaessigkeit), "Daten Gleichm\xE4\xDFigkeit");
  EXPECT_EQ(ScreenKindCaption(ScreenKind::TickerUndMeldungen), "Ticker und Meldungen");

  // Split columns are numbered from 1 in their names, so kZf1 + 2 is "ZF 3".
  EXPECT_EQ(ColumnName(column::kZf1 + 2), "ZF 3");
  EXPECT_EQ(ColumnName(column::kSpeed), "Speed \xD8");
  EXPECT_EQ(ColumnName(column::kPlatzInKlasse), "Platz in Klasse");
  EXPECT_EQ(ColumnName(column::kPrognose), "Prognose");

  EXPECT_EQ(ColourRoleAt(colour_role::kHgGezaehlterFahrer).shortKey, "HG gez\xE4hlter Fahrer");
  EXPECT_EQ(ColourRoleAt(colour_role::kSfUhrzeit).longKey, "Uhrzeit Farbe");
  // This role has a short key but an empty long key.
  EXPECT_EQ(ColourRoleAt(colour_role::kHgSchnellsteRundeSp).longKey, "");
  EXPECT_EQ(NumericKeyAt(numeric_key::kPfeilGruen).key, "Pfeil Gr\xFCn");
  EXPECT_EQ(NumericKeyAt(numeric_key::kAnzeigenPlaetze).key, "Anzeigen Pl\xE4tze");
  // The upper limit of this numeric key is the row count.
  EXPECT_TRUE(NumericKeyAt(numeric_key::kAnzeigenPlaetze).maxIsRowCount);
}

TEST(ColumnCatalogue, KindGroups) {
  for (ScreenKind kind : kScreenKinds) {
    // For example, number 7 is result-like but no result kind and lies beyond the run, while
    // number 9 lists no drivers.
    const int n = ScreenKindNumber(kind);
    EXPECT_EQ(IsDataKind(kind), n <= 2) << n;
    EXPECT_EQ(IsResultLikeKind(kind), n == 3 || n == 4 || n == 5 || n == 7) << n;
    EXPECT_EQ(IsResultKind(kind), n >= 3 && n <= 5) << n;
    EXPECT_EQ(IsBeyondRunKind(kind), n >= 6) << n;
    EXPECT_EQ(ListsDrivers(kind), n <= 8) << n;
    EXPECT_EQ(ShowsRunningData(kind), n <= 2) << n;
    EXPECT_TRUE(IsScreenKind(kind)) << n;
  }
  // A screen before its first layout shows the running data layout and belongs to no other group.
  constexpr ScreenKind none = ScreenKind::None;
  // None shows the running data layout yet belongs to no group.
  EXPECT_TRUE(ShowsRunningData(none));
  EXPECT_FALSE(IsScreenKind(none) || IsDataKind(none) || IsResultLikeKind(none) || IsBeyondRunKind(none) ||
               ListsDrivers(none));
  EXPECT_FALSE(IsScreenKind(ScreenKind(kScreenKindCount)));
}

}  // namespace
}  // namespace lumatafel

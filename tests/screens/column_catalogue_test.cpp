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
  const Columns result = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 17, 18, 22, 23};
  Columns c;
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
  if (diagnostic && kind <= 2) c.insert({24, 25, 26});
  return c;
}

Columns OfferedBy(const ColumnCatalogue& catalogue, int kind) {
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
    for (int kind = 0; kind < kScreenKindCount; ++kind) {
      EXPECT_EQ(OfferedBy(catalogue, kind), Expected(kind, diagnostic))
          << "kind " << kind << " diagnostic " << diagnostic;
    }
    // Speed and pit stop columns exist in the catalogue but no kind offers them.
    for (int kind = 0; kind < kScreenKindCount; ++kind) {
      EXPECT_FALSE(catalogue.Offered(column::kSpeed, kind));
      EXPECT_FALSE(catalogue.Offered(column::kPitStop, kind));
    }
  }
}

TEST(ColumnCatalogue, TheGraphicColumnFollowsTheExtraFieldSetting) {
  ColumnCatalogue catalogue(false);
  catalogue.SetGraphicOffered(false);
  for (int kind = 0; kind < kScreenKindCount; ++kind) {
    Columns expected = Expected(kind, false);
    expected.erase(column::kGrafik);
    EXPECT_EQ(OfferedBy(catalogue, kind), expected) << kind;
  }
  catalogue.SetGraphicOffered(true);
  for (int kind = 0; kind < kScreenKindCount; ++kind) EXPECT_EQ(OfferedBy(catalogue, kind), Expected(kind, false));
  EXPECT_FALSE(catalogue.Offered(column::kGrafik, screen_kind::kTickerUndMeldungen));
}

TEST(ColumnCatalogue, IndicesOutOfRangeOfferNothing) {
  const ColumnCatalogue catalogue(true);
  EXPECT_FALSE(catalogue.Offered(-1, 0));
  EXPECT_FALSE(catalogue.Offered(kColumnCount, 0));
  EXPECT_FALSE(catalogue.Offered(column::kPlatz, -1));
  EXPECT_FALSE(catalogue.Offered(column::kPlatz, kScreenKindCount));
  EXPECT_EQ(ColumnName(kColumnCount), "");
  EXPECT_EQ(ScreenKindName(kScreenKindCount), "");
}

TEST(ColumnCatalogue, NamesAreTheKeysOfTheLayoutFiles) {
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
  for (int kind = 0; kind < kScreenKindCount; ++kind) {
    EXPECT_EQ(ScreenKindName(kind), kinds[kind]);
    EXPECT_EQ(ScreenKindInMenu(kind), !kinds[kind].empty());
  }
  EXPECT_EQ(ScreenKindCaption(2), "Daten Gleichm\xE4\xDFigkeit");
  EXPECT_EQ(ScreenKindCaption(9), "Ticker und Meldungen");

  EXPECT_EQ(ColumnName(column::kZf1 + 2), "ZF 3");
  EXPECT_EQ(ColumnName(column::kSpeed), "Speed \xD8");
  EXPECT_EQ(ColumnName(column::kPlatzInKlasse), "Platz in Klasse");
  EXPECT_EQ(ColumnName(column::kPrognose), "Prognose");

  EXPECT_EQ(ColourRoleAt(colour_role::kHgGezaehlterFahrer).shortKey, "HG gez\xE4hlter Fahrer");
  EXPECT_EQ(ColourRoleAt(colour_role::kSfUhrzeit).longKey, "Uhrzeit Farbe");
  EXPECT_EQ(ColourRoleAt(colour_role::kHgSchnellsteRundeSp).longKey, "");
  EXPECT_EQ(NumericKeyAt(numeric_key::kPfeilGruen).key, "Pfeil Gr\xFCn");
  EXPECT_EQ(NumericKeyAt(numeric_key::kAnzeigenPlaetze).key, "Anzeigen Pl\xE4tze");
  EXPECT_TRUE(NumericKeyAt(numeric_key::kAnzeigenPlaetze).maxIsRowCount);
}

TEST(ColumnCatalogue, KindGroups) {
  for (int kind = 0; kind < kScreenKindCount; ++kind) {
    EXPECT_EQ(IsDataKind(kind), kind <= 2) << kind;
    EXPECT_EQ(IsResultLikeKind(kind), kind == 3 || kind == 4 || kind == 5 || kind == 7) << kind;
  }
}

}  // namespace
}  // namespace lumatafel

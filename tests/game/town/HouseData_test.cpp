// The building table: look-ups of models chosen to hit every building type and edge, the rent's
// appeal rule, the picture rectangles and the localisation pass.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/fen/FenInfoLoad.h"
#include "game/town/House.h"
#include "game/town/HouseData.h"

namespace {

// Checks the table of 49 building models against literal figures, through the HD_ look-ups and
// through the raw number columns of a row. The tests move from plain look-ups to models out of
// range, the columns by upgrade level, the rent formula, picture sizes and types. The table is
// shared and writable, which matters in the last test: the localisation pass rewrites names in
// place, so the rows are saved before it and put back after it.
struct ModelCase {
  int model;
  const char* nameKey;
  const char* name;
  const char* plural;
  int type;
  int value;
  int rent;
  int power;
  int construct[3];
  int repair[3];
};

TEST(HouseData, RowsOfEachBuildingTypeAndEdge) {
  const ModelCase cases[] = {
      {0, "FIS_HOUSE_NAME_LOT", "Empty Lot", "Empty Lots", 0, 25000, 0, 0, {0, 0, 0}, {0, 0, 0}},
      {1, "FIS_HOUSE_NAME_1BR", "Bungalow", "Bungalows", 1, 50000, 750, 1000, {1, 12, 75}, {1, 10, 25}},
      {6, "FIS_HOUSE_NAME_6BR", "Palace", "Palaces", 1, 1200000, 25000, 16000, {9, 15, 2500}, {8, 12, 750}},
      {7, "FIS_HOUSE_NAME_BANK", "Bank", "Banks", 2, 1500000, 0, 0, {5, 20, 1500}, {0, 0, 0}},
      // Rows 9 and 16 are stored under other variable names; their keys follow the key word.
      {9, "FIS_HOUSE_NAME_SAWMILL", "Sawmill", "Sawmills", 2, 1250000, 0, 6000, {5, 16, 900}, {0, 0, 0}},
      {16, "FIS_HOUSE_NAME_CINEMA", "Cinema", "Cinemas", 3, 2500000, 0, 12000, {9, 10, 2500}, {0, 0, 0}},
      {18, "FIS_HOUSE_NAME_WAREHOUSE", "Zori-Ruzu", "Zori-Ruzus", 0, 2500000, 0, 0, {5, 20, 1000}, {0, 0, 0}},
      {23, "FIS_HOUSE_NAME_KIDPARK", "Play Park", "Play Parks", 0, 125000, 0, 0, {4, 10, 350}, {1, 7, 0}},
      {32, "FIS_HOUSE_NAME_HOSPITAL", "Hospital", "Hospital", 0, 1500000, 0, 0, {9, 20, 2000}, {0, 0, 0}},
      {36, "FIS_HOUSE_NAME_SCULPTUREGARDEN", "Sculpture Garden", "Sculpture Gardens", 4, 1250000, 0, 0,
       {5, 13, 1800}, {1, 7, 100}},
      {40, "FIS_HOUSE_NAME_NUCLEAR", "Nuclear Reactor", "Nuclear Reactors", 5, 1500000, 0, 64000, {9, 10, 5000},
       {1, 7, 1000}},
      {44, "FIS_HOUSE_NAME_AMPHITHEATER", "Amphitheater", "Amphitheaters", 4, 500000, 0, 8000, {7, 10, 1500},
       {1, 7, 0}},
      {48, "FIS_HOUSE_NAME_GROCERY", "Grocery Store", "Grocery Stores", 3, 1250000, 0, 8000, {7, 9, 2000},
       {1, 7, 0}},
  };
  for (const ModelCase& c : cases) {
    SCOPED_TRACE(c.model);
    const HouseData_struct* row = HD_GetDataStructFromModel(c.model);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->szNameKey, c.nameKey);
    // Offset 15 skips "FIS_HOUSE_NAME_", so FIS_HOUSE_NAME_BANK must pair with
    // FIS_HOUSE_NAME_PLURAL_BANK.
    EXPECT_EQ(std::string(row->szPluralKey), "FIS_HOUSE_NAME_PLURAL_" + std::string(c.nameKey + 15));
    EXPECT_STREQ(HD_GetNameForModel(c.model), c.name);
    EXPECT_STREQ(HD_GetPluralNameForModel(c.model), c.plural);
    EXPECT_EQ(CHouse::GetTypeFromModel(c.model), c.type);
    // With no house passed, value and rent come from the model's level 0 columns; the 0 in the
    // rent call is the appeal.
    EXPECT_EQ(HD_GetValueForModel(nullptr, c.model), c.value);
    EXPECT_EQ(HD_GetRentForModel(nullptr, c.model, 0), c.rent);
    EXPECT_EQ(HD_GetPowerForModel(c.model), c.power);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(row->i[kHDConstruct + k], c.construct[k]);
      EXPECT_EQ(row->i[kHDRepair + k], c.repair[k]);
    }
    for (int k = 57; k < 64; ++k) EXPECT_EQ(row->i[k], 0);
  }
}

TEST(HouseData, ModelsOutsideTheTableAnswerNothing) {
  // -1 and 49 lie just outside the valid 0 to 48. The smallest int is written as a subtraction
  // because 2147483648 does not fit an int before the minus sign is applied.
  for (int model : {-1, 49, 1000, -2147483647 - 1}) {
    SCOPED_TRACE(model);
    EXPECT_EQ(HD_GetDataStructFromModel(model), nullptr);
    EXPECT_EQ(HD_GetNameForModel(model), nullptr);
    EXPECT_EQ(HD_GetPluralNameForModel(model), nullptr);
    EXPECT_EQ(HD_GetValueForModel(nullptr, model), 0);
    EXPECT_EQ(HD_GetRentForModel(nullptr, model, 10), 0);
    EXPECT_EQ(HD_GetPowerForModel(model), 0);
    EXPECT_EQ(CHouse::GetTypeFromModel(model), 0);
    int w = 0, h = 0, off = 0;
    // Unlike the look-ups above, this one succeeds for an unknown model and fills in a default
    // picture of 132 by 112 with offset 15, so its result cannot be used to detect a bad model.
    EXPECT_TRUE(HD_GetModelRectInfo(model, &w, &h, &off));
    EXPECT_EQ(w, 132);
    EXPECT_EQ(h, 112);
    EXPECT_EQ(off, 15);
  }
}

TEST(HouseData, HouseColumnsByUpgradeLevel) {
  struct {
    int model;
    int values[5];
    int rents[5];
    int permit;
    int upgrade3[3];
    int saver2[3];
    int paint[3];
    int restore[3];
  } const cases[] = {
      {1, {50000, 55000, 60000, 65000, 70000}, {750, 900, 1200, 1650, 2250}, 2000, {2, 12, 60}, {1, 7, 20},
       {1, 8, 10}, {1, 10, 50}},
      // The Townhome's top value is 211000, not 210000.
      {3, {150000, 165000, 180000, 195000, 211000}, {3000, 3600, 4800, 6600, 9000}, 7500, {3, 15, 240},
       {2, 7, 90}, {2, 12, 50}, {3, 10, 200}},
      {6, {1200000, 1320000, 1440000, 1560000, 1680000}, {25000, 30000, 40000, 50000, 60000}, 60000, {5, 18, 2000},
       {4, 7, 750}, {5, 12, 220}, {9, 14, 1500}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    const HouseData_struct* row = HD_GetDataStructFromModel(c.model);
    for (int k = 0; k < 5; ++k) {
      // Value and rent have five columns each, for levels 0 to 4: the Bungalow's value runs from
      // 50000 to 70000 and its rent from 750 to 2250.
      EXPECT_EQ(row->i[kHDValue + k], c.values[k]);
      EXPECT_EQ(row->i[kHDRent + k], c.rents[k]);
    }
    EXPECT_EQ(row->i[kHDPermit], c.permit);
    for (int k = 0; k < 3; ++k) {
      // Upgrade and saver figures are stored in groups of three, one group per slot, so +9 is the
      // fourth upgrade group and +6 the third saver group.
      EXPECT_EQ(row->i[kHDUpgrade + 9 + k], c.upgrade3[k]);
      EXPECT_EQ(row->i[kHDSaver + 6 + k], c.saver2[k]);
      EXPECT_EQ(row->i[kHDSaver + 9 + k], 0);  // the fourth saver slot is empty
      EXPECT_EQ(row->i[kHDPaint + k], c.paint[k]);
      EXPECT_EQ(row->i[kHDRestore + k], c.restore[k]);
    }
  }
}

// The rent is the base times (100 + appeal) percent, cut to a whole number and then down to a
// multiple of 25. The appeal is limited to the range -95 to 95 first, so even the worst house
// keeps a small rent: 5% of 750 gives 37, then 25.
TEST(HouseData, RentTakesTheAppealInStepsOf25) {
  struct {
    int model, adjust, rent;
  } const cases[] = {
      {1, 0, 750},
      {1, 3, 750},     // 772.5 -> 772 -> 750
      {1, 10, 825},
      {1, -200, 25},   // clamped to -95: 37.5 -> 37 -> 25
      {1, 200, 1450},  // clamped to 95: 1462.5 -> 1462 -> 1450
      {6, -10, 22500},
      {7, 50, 0},      // a building has no rent to move
  };
  for (const auto& c : cases) EXPECT_EQ(HD_GetRentForModel(nullptr, c.model, c.adjust), c.rent) << c.model << " " << c.adjust;
}

TEST(HouseData, PictureRectangles) {
  struct {
    int model, w, h, off;
  } const cases[] = {
      {0, 108, 78, 34}, {1, 64, 90, 27}, {6, 126, 148, 0}, {10, 91, 74, 32},  {11, 132, 112, 15},
      {18, 132, 112, 15}, {28, 132, 112, 15}, {37, 132, 112, 15}, {39, 142, 134, 8}, {48, 142, 122, 2},
  };
  for (const auto& c : cases) {
    // Zeroed for each model, so an output the call leaves alone cannot pass with the previous
    // model's figure.
    int w = 0, h = 0, off = 0;
    EXPECT_TRUE(HD_GetModelRectInfo(c.model, &w, &h, &off));
    EXPECT_EQ(w, c.w) << c.model;
    EXPECT_EQ(h, c.h) << c.model;
    EXPECT_EQ(off, c.off) << c.model;
  }
  // A caller that wants no figures may pass null for all three outputs.
  EXPECT_TRUE(HD_GetModelRectInfo(1, nullptr, nullptr, nullptr));
}

TEST(HouseData, TypesOfEveryModel) {
  std::vector<int> types;
  // Collected in model order and compared as one list, so a row that has slipped by one shows up
  // as a shift in the printed lists.
  for (int m = 0; m < kNumHouseModels; ++m) types.push_back(CHouse::GetTypeFromModel(m));
  const std::vector<int> expected = {0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 0, 0, 0, 0, 0, 0, 3, 0, 0, 2, 2, 0, 2, 0, 0,
                                     0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 4, 4, 5, 5, 5, 5, 4, 4, 4, 4, 2, 3, 3, 3};
  EXPECT_EQ(types, expected);
  // Models run from 0 to 48 and types from 0 to 5; the first number past each range is refused.
  EXPECT_TRUE(CHouse::IsValidModel(0) && CHouse::IsValidModel(48) && !CHouse::IsValidModel(49));
  EXPECT_TRUE(CHouse::IsValidType(5) && !CHouse::IsValidType(6) && !CHouse::IsValidType(-1));
}

// The pass replaces only names that have texts, and only in its 24 rows.
TEST(HouseData, SetupLocalisesOnlyItsRowsAndOnlyKeysWithTexts) {
  // HD_Setup writes into the shared table, so all 49 rows are copied first. Without the copies the
  // French names would leak into later tests.
  std::vector<HouseData_struct> saved;
  for (int m = 0; m < kNumHouseModels; ++m) saved.push_back(*HD_GetDataStructFromModel(m));
  const std::string strings =
      "[string]\nID=FIS_HOUSE_NAME_1BR\nval=Chalet\n"
      "[string]\nID=FIS_HOUSE_NAME_PLURAL_1BR\nval=Chalets\n"
      "[string]\nID=FIS_HOUSE_NAME_RECYCLING\nval=Recyclerie\n"
      "[string]\nID=FIS_HOUSE_NAME_GARDEN\nval=Jardinerie\n"
      "[string]\nID=FIS_TYPE_NAME_PARK_PLURAL\nval=Parcs\n";
  // Texts left in the store would be picked up by the pass as well, so it must hold just these
  // five.
  g_FenInfo.Clear();
  ASSERT_TRUE(g_FenInfo.LoadFromBuf(strings.data(), int32_t(strings.size())));
  EXPECT_TRUE(HD_Setup());
  EXPECT_STREQ(HD_GetNameForModel(1), "Chalet");
  EXPECT_STREQ(HD_GetPluralNameForModel(1), "Chalets");
  EXPECT_STREQ(HD_GetNameForModel(20), "Jardinerie");
  EXPECT_STREQ(HD_GetPluralNameForModel(20), "Garden Centers");  // no text for the plural key
  EXPECT_STREQ(HD_GetNameForModel(19), "Recycling Center");     // not a localised row
  // Type 4 has a text for its plural key alone. The singular finds none and answers an empty
  // string, as does type 6, which is out of range.
  EXPECT_STREQ(HD_GetHouseTypeName(4, true), "Parcs");
  EXPECT_STREQ(HD_GetHouseTypeName(4, false), "");
  EXPECT_STREQ(HD_GetHouseTypeName(6, false), "");
  // Both pieces of global state are put back: the texts are dropped, then the saved rows overwrite
  // the changed ones.
  g_FenInfo.Clear();
  for (int m = 0; m < kNumHouseModels; ++m) *HD_GetDataStructFromModel(m) = saved[m];
}

}  // namespace

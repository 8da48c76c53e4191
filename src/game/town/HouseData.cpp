// The building table's rows and look-ups. Rows are constant-initialised data; only HD_Setup writes
// to them, replacing English display names by localised ones.
#include "game/town/HouseData.h"

#include <algorithm>
#include <cstring>

#include "base/fen/FenInfoLoad.h"
#include "base/fen/FenStrnCopy.h"
#include "base/fen/Utils.h"

namespace {

// Keeps the table of building models, one row per model number, and answers questions about a
// model from it. Constexpr helpers spread compact literals over a row's flat integer columns, and
// kRows ties a model number to its row purely by position. The value, rent, power and name
// look-ups go through HD_GetDataStructFromModel, which rejects numbers outside the table, while
// picture rectangles and building types come from separate lists keyed by the same number. Display
// names start in English and are overwritten in place by HD_Setup, so it has to run before
// localised names are read.
struct Triple {
  int a = 0, b = 0, c = 0;
};

// Joins a and b, cutting the result at 63 characters so that a terminator fits. The longest key in
// the table, the plural one for SCULPTUREGARDEN, needs 37.
constexpr void CopyText(char* out, const char* a, const char* b) {
  int n = 0;
  for (; *a && n < kHouseDataTextSize - 1; ++a) out[n++] = *a;
  for (; *b && n < kHouseDataTextSize - 1; ++b) out[n++] = *b;
  // n is at most 63 here, so this loop writes at least one zero, which ends the text.
  for (; n < kHouseDataTextSize; ++n) out[n] = 0;
}

constexpr HouseData_struct Row(const char* key, const char* name, const char* plural) {
  // The empty braces zero all the columns, so whatever a builder doesn't set reads as 0. That is
  // why a Bank has rent 0 without saying so.
  HouseData_struct row{};
  CopyText(row.szNameKey, "FIS_HOUSE_NAME_", key);
  CopyText(row.szPluralKey, "FIS_HOUSE_NAME_PLURAL_", key);
  CopyText(row.szName, name, "");
  CopyText(row.szPlural, plural, "");
  return row;
}

// Spreads a triple over three neighbouring columns, so column must be the first of its group and
// no higher than 61. With kHDDemolish (39), {5, 20, 250} becomes i39 = 5, i40 = 20 and i41 = 250.
constexpr void Put(HouseData_struct& row, int column, Triple t) {
  row.i[column] = t.a;
  row.i[column + 1] = t.b;
  row.i[column + 2] = t.c;
}

// A row other than a house: value, power and the four triples the table gives such rows.
constexpr HouseData_struct Other(const char* key, const char* name, const char* plural, int value, int power,
                                 Triple special, Triple repair, Triple demolish, Triple construct) {
  HouseData_struct row = Row(key, name, plural);
  row.i[kHDValue] = value;
  row.i[kHDPower] = power;
  // Fills just the first of the four upgrade triples, i12..i14; the other three stay zero.
  Put(row, kHDUpgrade, special);
  Put(row, kHDRepair, repair);
  Put(row, kHDDemolish, demolish);
  Put(row, kHDConstruct, construct);
  return row;
}

// The literal columns of one house row. The rows fill this by position, so reordering the fields
// would silently move numbers to other columns. Value and rent have five entries, for levels 0..4,
// but there are four upgrade triples, one for each step between levels.
struct HouseColumns {
  int value[5], rent[5], permit, power;
  Triple upgrade[4], saver[4], repair, demolish, construct, inspect, paint, landscape, restore;
};

constexpr HouseData_struct House(const char* key, const char* name, const char* plural, const HouseColumns& c) {
  HouseData_struct row = Row(key, name, plural);
  for (int k = 0; k < 5; ++k) {
    row.i[kHDValue + k] = c.value[k];
    row.i[kHDRent + k] = c.rent[k];
  }
  row.i[kHDPermit] = c.permit;
  row.i[kHDPower] = c.power;
  for (int k = 0; k < 4; ++k) {
    // Triples lie three columns apart: upgrades start at 12, 15, 18 and 21 and savers at 24, 27,
    // 30 and 33. The last saver ends at 35, right before kHDRepair, so a fifth triple would
    // overwrite the repair columns.
    Put(row, kHDUpgrade + 3 * k, c.upgrade[k]);
    Put(row, kHDSaver + 3 * k, c.saver[k]);
  }
  Put(row, kHDRepair, c.repair);
  Put(row, kHDDemolish, c.demolish);
  Put(row, kHDConstruct, c.construct);
  Put(row, kHDInspect, c.inspect);
  Put(row, kHDPaint, c.paint);
  Put(row, kHDLandscape, c.landscape);
  Put(row, kHDRestore, c.restore);
  return row;
}

// Stands for a job the row doesn't have; it lands in the table as three zeros.
constexpr Triple k0{};

// clang-format off
HouseData_struct g_HouseData_LOT = Other("LOT", "Empty Lot", "Empty Lots", 25000, 0, k0, k0, k0, k0);
// The braces follow HouseColumns: values, rents, permit, power, four upgrades, four savers, then
// repair, demolish, construct, inspect, paint, landscape and restore. At level 2 the value 60000
// is i2 and the rent 1200 is i7; the second upgrade {1, 7, 30} is i15..i17.
HouseData_struct g_HouseData_1BR = House("1BR", "Bungalow", "Bungalows", {
    {50000, 55000, 60000, 65000, 70000}, {750, 900, 1200, 1650, 2250}, 2000, 1000,
    {{1, 5, 15}, {1, 7, 30}, {1, 10, 45}, {2, 12, 60}}, {{1, 5, 10}, {1, 6, 15}, {1, 7, 20}, k0},
    {1, 10, 25}, {2, 10, 25}, {1, 12, 75}, {1, 10, 0}, {1, 8, 10}, {1, 9, 15}, {1, 10, 50}});
HouseData_struct g_HouseData_2BR = House("2BR", "Farmhouse", "Farmhouses", {
    {75000, 82500, 90000, 97500, 105000}, {1500, 1800, 2400, 3300, 4500}, 4000, 2000,
    {{1, 5, 30}, {1, 7, 60}, {2, 10, 90}, {3, 12, 120}}, {{1, 5, 15}, {1, 6, 30}, {1, 7, 44}, k0},
    {2, 10, 45}, {2, 10, 50}, {2, 15, 150}, {1, 12, 0}, {1, 9, 20}, {2, 10, 25}, {2, 10, 100}});
// The Townhome's value at upgrade level 4 is 211000 on purpose.
HouseData_struct g_HouseData_3BR = House("3BR", "Townhome", "Townhomes", {
    {150000, 165000, 180000, 195000, 211000}, {3000, 3600, 4800, 6600, 9000}, 7500, 4000,
    {{2, 5, 60}, {2, 10, 120}, {2, 12, 180}, {3, 15, 240}}, {{1, 5, 30}, {1, 6, 60}, {2, 7, 90}, k0},
    {3, 10, 90}, {3, 10, 100}, {3, 15, 300}, {2, 12, 0}, {2, 12, 50}, {2, 14, 60}, {3, 10, 200}});
HouseData_struct g_HouseData_4BR = House("4BR", "Modern", "Moderns", {
    {300000, 330000, 360000, 390000, 420000}, {6000, 7200, 9600, 13200, 18000}, 15000, 8000,
    {{2, 7, 120}, {2, 12, 240}, {3, 15, 360}, {4, 18, 480}}, {{2, 5, 60}, {2, 6, 120}, {2, 7, 180}, k0},
    {5, 12, 180}, {5, 10, 200}, {5, 15, 600}, {3, 12, 0}, {3, 12, 75}, {4, 12, 95}, {5, 11, 400}});
HouseData_struct g_HouseData_5BR = House("5BR", "Villa", "Villas", {
    {600000, 660000, 720000, 780000, 840000}, {12000, 14400, 19200, 26400, 36000}, 30000, 12000,
    {{2, 7, 240}, {3, 12, 480}, {3, 15, 720}, {4, 18, 960}}, {{2, 5, 120}, {3, 6, 240}, {3, 7, 360}, k0},
    {6, 12, 360}, {7, 10, 400}, {7, 15, 1200}, {4, 12, 0}, {4, 10, 120}, {4, 12, 125}, {7, 12, 800}});
HouseData_struct g_HouseData_6BR = House("6BR", "Palace", "Palaces", {
    {1200000, 1320000, 1440000, 1560000, 1680000}, {25000, 30000, 40000, 50000, 60000}, 60000, 16000,
    {{3, 7, 500}, {3, 12, 1000}, {4, 15, 1500}, {5, 18, 2000}}, {{3, 5, 250}, {3, 6, 500}, {4, 7, 750}, k0},
    {8, 12, 750}, {9, 10, 500}, {9, 15, 2500}, {6, 12, 0}, {5, 12, 220}, {5, 15, 225}, {9, 14, 1500}});
// The four triples of such a row are special, repair, demolish and construct, in that order.
// Demolishing comes before constructing: the Bank gives back 250 materials and costs 1500 to
// build.
HouseData_struct g_HouseData_BANK = Other("BANK", "Bank", "Banks", 1500000, 0, k0, k0, {5, 20, 250}, {5, 20, 1500});
HouseData_struct g_HouseData_WORKSHOP = Other("WORKSHOP", "Workshop", "Workshops", 1000000, 6000, k0, k0, {3, 16, 150}, {3, 16, 900});
// The variable says FACTORY, but the key word SAWMILL is what forms the language keys, so those
// must match the strings.
HouseData_struct g_HouseData_FACTORY = Other("SAWMILL", "Sawmill", "Sawmills", 1250000, 6000, k0, k0, {5, 16, 200}, {5, 16, 900});
HouseData_struct g_HouseData_POSTOFFICE = Other("POSTOFFICE", "Post Office", "Post Offices", 1125000, 0, k0, k0, {4, 20, 250}, {4, 20, 350});
HouseData_struct g_HouseData_LIBRARY = Other("LIBRARY", "Library", "Libraries", 1250000, 0, k0, k0, {5, 20, 250}, {5, 20, 1500});
HouseData_struct g_HouseData_FIRESTATION = Other("FIRESTATION", "Fire Station", "Fire Stations", 1500000, 0, k0, k0, {4, 10, 150}, {4, 10, 1000});
HouseData_struct g_HouseData_MUSEUM = Other("MUSEUM", "Museum", "Museums", 1500000, 0, k0, k0, {9, 20, 250}, {9, 20, 2000});
HouseData_struct g_HouseData_ICERINK = Other("ICERINK", "Ice Rink", "Ice Rinks", 1750000, 0, k0, k0, {9, 20, 250}, {9, 20, 2000});
HouseData_struct g_HouseData_SURFSHOP = Other("SURFSHOP", "Surf Shop", "Surf Shops", 2000000, 0, k0, k0, {9, 20, 250}, {9, 20, 2000});
// A special triple marks a fancy-shop job. The rows that have one are this, the Bakery, the
// Boutique and the Grocery Store, the same four models that HD_GetTypeFromModel calls shops.
HouseData_struct g_HouseData_MOVIETHEATER = Other("CINEMA", "Cinema", "Cinemas", 2500000, 12000, {5, 6, 2000}, k0, {7, 10, 250}, {9, 10, 2500});
HouseData_struct g_HouseData_MARINA = Other("MARINA", "Marina", "Marinas", 3000000, 0, k0, k0, {9, 20, 250}, {9, 20, 2500});
HouseData_struct g_HouseData_WAREHOUSE = Other("WAREHOUSE", "Zori-Ruzu", "Zori-Ruzus", 2500000, 0, k0, k0, {5, 20, 150}, {5, 20, 1000});
HouseData_struct g_HouseData_RECYCLING = Other("RECYCLING", "Recycling Center", "Recycling Centers", 800000, 6000, k0, k0, {5, 16, 150}, {5, 16, 600});
HouseData_struct g_HouseData_GARDEN = Other("GARDEN", "Garden Center", "Garden Centers", 1100000, 6000, k0, k0, {5, 16, 250}, {5, 16, 1200});
HouseData_struct g_HouseData_REFINERY = Other("REFINERY", "Refinery", "Refineries", 3000000, 0, k0, k0, {5, 20, 500}, {5, 20, 2400});
HouseData_struct g_HouseData_BUSINESS = Other("BUSINESS", "Business Center", "Business Centers", 2400000, 10000, k0, k0, {5, 10, 350}, {5, 10, 1500});
HouseData_struct g_HouseData_KIDPARK = Other("KIDPARK", "Play Park", "Play Parks", 125000, 0, k0, {1, 7, 0}, {4, 10, 250}, {4, 10, 350});
HouseData_struct g_HouseData_PICNICPARK = Other("PICNICPARK", "Picnic Park", "Picnic Parks", 250000, 0, k0, {2, 8, 0}, {5, 11, 150}, {5, 11, 700});
HouseData_struct g_HouseData_ZENPARK = Other("ZENPARK", "Zen Park", "Zen Parks", 500000, 0, k0, {3, 9, 0}, {5, 12, 150}, {5, 12, 1400});
HouseData_struct g_HouseData_FORMALPARK = Other("FORMALPARK", "Formal Park", "Formal Parks", 750000, 0, k0, {4, 10, 0}, {5, 13, 150}, {5, 13, 2100});
HouseData_struct g_HouseData_COFFEE = Other("COFFEE", "Coffee Shop", "Coffee Shops", 1000000, 0, k0, k0, {4, 10, 150}, {4, 10, 750});
HouseData_struct g_HouseData_FLORIST = Other("FLORIST", "Florist", "Florists", 1500000, 0, k0, k0, {5, 11, 200}, {5, 11, 1000});
HouseData_struct g_HouseData_BOOKSTORE = Other("BOOKSTORE", "Bookstore", "Bookstores", 2000000, 0, k0, k0, {5, 14, 250}, {5, 14, 1250});
HouseData_struct g_HouseData_CAFE = Other("CAFE", "Cafe", "Cafes", 2500000, 0, k0, k0, {5, 15, 300}, {5, 15, 1500});
HouseData_struct g_HouseData_POLICESTATION = Other("POLICESTATION", "Police Station", "Police Stations", 1500000, 0, k0, k0, {6, 12, 250}, {6, 12, 1500});
// The Hospital's plural is "Hospital" on purpose.
HouseData_struct g_HouseData_HOSPITAL = Other("HOSPITAL", "Hospital", "Hospital", 1500000, 0, k0, k0, {9, 20, 250}, {9, 20, 2000});
// For parks the repair triple is the cleaning job: here one worker for 7 seconds and no materials.
HouseData_struct g_HouseData_HISTORICSQUARE = Other("HISTORICSQUARE", "Historic Square", "Historic Squares", 500000, 0, k0, {1, 7, 0}, {5, 10, 200}, {5, 10, 1000});
HouseData_struct g_HouseData_HEDGEMAZE = Other("HEDGEMAZE", "Hedge Maze", "Hedge Mazes", 750000, 0, k0, {1, 7, 0}, {5, 10, 250}, {5, 10, 1250});
HouseData_struct g_HouseData_CLOCKTOWER = Other("CLOCKTOWER", "Clock Tower", "Clock Towers", 1000000, 0, k0, {1, 7, 0}, {5, 12, 300}, {5, 12, 1500});
HouseData_struct g_HouseData_SCULPTUREGARDEN = Other("SCULPTUREGARDEN", "Sculpture Garden", "Sculpture Gardens", 1250000, 0, k0, {1, 7, 100}, {5, 13, 350}, {5, 13, 1800});
// In the four power plant rows the power column is output, not use. It doubles from row to row:
// 8000, 16000, 32000, 64000.
HouseData_struct g_HouseData_WIND = Other("WIND", "Wind Farm", "Wind Farms", 500000, 8000, k0, {1, 7, 100}, {3, 10, 200}, {3, 7, 750});
HouseData_struct g_HouseData_SOLAR = Other("SOLAR", "Solar Tower", "Solar Towers", 750000, 16000, k0, {2, 7, 200}, {5, 10, 300}, {5, 8, 1500});
HouseData_struct g_HouseData_HYDRO = Other("HYDRO", "Hydro Turbine", "Hydro Turbines", 1000000, 32000, k0, {2, 7, 400}, {7, 10, 500}, {7, 9, 2500});
HouseData_struct g_HouseData_NUCLEAR = Other("NUCLEAR", "Nuclear Reactor", "Nuclear Reactors", 1500000, 64000, k0, {1, 7, 1000}, {12, 10, 1000}, {9, 10, 5000});
HouseData_struct g_HouseData_TENNIS = Other("TENNIS", "Tennis Court", "Tennis Courts", 125000, 1000, k0, {1, 7, 0}, {3, 10, 100}, {4, 7, 500});
HouseData_struct g_HouseData_POOL = Other("POOL", "Public Pool", "Public Pools", 200000, 2000, k0, {1, 7, 0}, {4, 10, 150}, {5, 8, 750});
HouseData_struct g_HouseData_MINIGOLF = Other("MINIGOLF", "Mini Golf", "Mini Golfs", 300000, 4000, k0, {1, 7, 0}, {4, 10, 200}, {6, 9, 1000});
HouseData_struct g_HouseData_AMPHITHEATER = Other("AMPHITHEATER", "Amphitheater", "Amphitheaters", 500000, 8000, k0, {1, 7, 0}, {5, 10, 300}, {7, 10, 1500});
HouseData_struct g_HouseData_TECHCENTER = Other("TECHCENTER", "Tech Center", "Tech Centers", 1250000, 10000, k0, {1, 7, 0}, {5, 10, 350}, {6, 10, 1200});
HouseData_struct g_HouseData_BAKERY = Other("BAKERY", "Bakery", "Bakeries", 1250000, 2000, {3, 5, 1000}, {1, 7, 0}, {4, 10, 300}, {5, 7, 1500});
HouseData_struct g_HouseData_BOUTIQUE = Other("BOUTIQUE", "Boutique", "Boutiques", 1250000, 4000, {2, 5, 500}, {1, 7, 0}, {4, 10, 350}, {5, 8, 1800});
HouseData_struct g_HouseData_GROCERY = Other("GROCERY", "Grocery Store", "Grocery Stores", 1250000, 8000, {4, 6, 1500}, {1, 7, 0}, {5, 10, 350}, {7, 9, 2000});
// clang-format on

HouseData_struct* const kRows[kNumHouseModels] = {
    &g_HouseData_LOT,         &g_HouseData_1BR,           &g_HouseData_2BR,
    &g_HouseData_3BR,         &g_HouseData_4BR,           &g_HouseData_5BR,
    &g_HouseData_6BR,         &g_HouseData_BANK,          &g_HouseData_WORKSHOP,
    &g_HouseData_FACTORY,     &g_HouseData_POSTOFFICE,    &g_HouseData_LIBRARY,
    &g_HouseData_FIRESTATION, &g_HouseData_MUSEUM,        &g_HouseData_ICERINK,
    &g_HouseData_SURFSHOP,    &g_HouseData_MOVIETHEATER,  &g_HouseData_MARINA,
    &g_HouseData_WAREHOUSE,   &g_HouseData_RECYCLING,     &g_HouseData_GARDEN,
    &g_HouseData_REFINERY,    &g_HouseData_BUSINESS,      &g_HouseData_KIDPARK,
    &g_HouseData_PICNICPARK,  &g_HouseData_ZENPARK,       &g_HouseData_FORMALPARK,
    &g_HouseData_COFFEE,      &g_HouseData_FLORIST,       &g_HouseData_BOOKSTORE,
    &g_HouseData_CAFE,        &g_HouseData_POLICESTATION, &g_HouseData_HOSPITAL,
    &g_HouseData_HISTORICSQUARE, &g_HouseData_HEDGEMAZE,  &g_HouseData_CLOCKTOWER,
    &g_HouseData_SCULPTUREGARDEN, &g_HouseData_WIND,      &g_HouseData_SOLAR,
    &g_HouseData_HYDRO,       &g_HouseData_NUCLEAR,       &g_HouseData_TENNIS,
    &g_HouseData_POOL,        &g_HouseData_MINIGOLF,      &g_HouseData_AMPHITHEATER,
    &g_HouseData_TECHCENTER,  &g_HouseData_BAKERY,        &g_HouseData_BOUTIQUE,
    &g_HouseData_GROCERY,
};

// Carries its own model number, so the list can leave models out and its order doesn't matter.
struct Rect {
  int model, width, height, offset;
};

// Picture rectangles; models not listed use kDefaultRect.
constexpr Rect kRects[] = {
    {0, 108, 78, 34},   {1, 64, 90, 27},    {2, 116, 110, 22},  {3, 118, 116, 12},  {4, 100, 130, 6},
    {5, 142, 136, 0},   {6, 126, 148, 0},   {7, 142, 116, 12},  {8, 140, 100, 20},  {9, 140, 120, 16},
    {10, 91, 74, 32},   {16, 140, 140, 4},  {19, 144, 106, 17}, {20, 140, 100, 15}, {21, 140, 116, 15},
    {22, 144, 131, 5},  {23, 122, 118, 3},  {24, 126, 132, 10}, {25, 136, 104, 10}, {26, 144, 110, 15},
    {27, 130, 110, 16}, {29, 133, 111, 18}, {30, 144, 132, 15}, {31, 120, 94, 20},  {32, 130, 128, 10},
    {33, 142, 120, 10}, {34, 142, 96, 14},  {35, 142, 132, 4},  {36, 142, 90, 21},  {38, 142, 136, 11},
    {39, 142, 134, 8},  {40, 140, 138, 7},  {41, 140, 104, 13}, {42, 140, 100, 12}, {43, 142, 92, 19},
    {44, 142, 124, 3},  {45, 142, 118, 12}, {46, 142, 124, 9},  {47, 138, 116, 10}, {48, 142, 122, 2},
};
// Used for models 11..15, 17, 18, 28 and 37, which have no entry above, and for numbers outside
// the table.
constexpr Rect kDefaultRect{-1, 132, 112, 15};

// The rows whose names have language texts; the others keep their English names in every language.
constexpr int kLocalisedModels[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 16, 20, 22, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48};

// Keeps 100 + adjust within 5..195, so the rent percentage can't reach zero or go negative.
int ClampAppeal(int adjust) { return std::clamp(adjust, -95, 95); }

}  // namespace

// The look-up keys are left alone, so this can run again. A name whose key has no text then keeps
// what the previous run put there, which need not be English.
bool HD_Setup() {
  for (int model : kLocalisedModels) HD_SetupStruct(kRows[model]);
  return true;
}

// Ignores a null row. Singular and plural are looked up separately, so one may be localised while
// the other stays as it was.
void HD_SetupStruct(HouseData_struct* row) {
  if (!row) return;
  char text[kHouseDataTextSize];
  // The text goes through a local buffer so that the shown name changes only when the look-up
  // returns more than 0.
  if (FenInfoLoadString(row->szNameKey, text, sizeof text, "") > 0) fen_strncpy(row->szName, text, sizeof row->szName);
  if (FenInfoLoadString(row->szPluralKey, text, sizeof text, "") > 0)
    fen_strncpy(row->szPlural, text, sizeof row->szPlural);
}

// The range check the row look-ups rely on. The row returned is the shared, writable one, so a
// change made through it is seen by every later look-up.
HouseData_struct* HD_GetDataStructFromModel(int model) {
  return model >= 0 && model < kNumHouseModels ? kRows[model] : nullptr;
}

// Gives the level 0 value whatever has been built; the plot plays no part.
int HD_GetValueForModel(CMapPlot* /*plot*/, int model) {
  const HouseData_struct* row = HD_GetDataStructFromModel(model);
  return row ? row->i[kHDValue] : 0;
}

// Gives the level 0 rent, so models other than houses yield 0. For model 2 with an adjustment of
// 200, the clamp gives 95 and the helper gets 1500, 195 and 25.
int HD_GetRentForModel(CMapPlot* /*plot*/, int model, int appealAdjust) {
  const HouseData_struct* row = HD_GetDataStructFromModel(model);
  if (!row) return 0;
  const int adjust = ClampAppeal(appealAdjust);
  const int rent = row->i[kHDRent];
  // With no adjustment the table's rent is returned untouched, without passing through the
  // stepping helper.
  return adjust ? Utils_GetPercentageInMultiple(rent, 100 + adjust, 25) : rent;
}

// Points into the row itself, so the text behind a kept pointer changes when HD_Setup runs.
const char* HD_GetNameForModel(int model) {
  const HouseData_struct* row = HD_GetDataStructFromModel(model);
  return row ? row->szName : nullptr;
}

const char* HD_GetPluralNameForModel(int model) {
  const HouseData_struct* row = HD_GetDataStructFromModel(model);
  return row ? row->szPlural : nullptr;
}

// The number alone doesn't tell use from output: model 16 gives 12000 used, model 40 gives 64000
// produced. The caller has to go by the building type.
int HD_GetPowerForModel(int model) {
  const HouseData_struct* row = HD_GetDataStructFromModel(model);
  return row ? row->i[kHDPower] : 0;
}

bool HD_GetModelRectInfo(int model, int* width, int* height, int* offset) {
  // Starting from the default means a model without an entry needs no separate case.
  Rect rect = kDefaultRect;
  for (const Rect& r : kRects)
    if (r.model == model) rect = r;
  if (width) *width = rect.width;
  if (height) *height = rect.height;
  if (offset) *offset = rect.offset;
  return true;
}

const char* HD_GetHouseTypeName(int type, bool plural) {
  static char s_text[60];
  static const char* const kKeys[] = {"FIS_TYPE_NAME_LOT",  "FIS_TYPE_NAME_HOUSE", "FIS_TYPE_NAME_BUILDING",
                                      "FIS_TYPE_NAME_SHOP", "FIS_TYPE_NAME_PARK",  "FIS_TYPE_NAME_POWER"};
  // Cleared before the range check, so a bad type returns an empty text instead of the previous
  // call's name.
  s_text[0] = 0;
  if (type < 0 || type > 5) return s_text;
  // The longest key, FIS_TYPE_NAME_BUILDING_PLURAL, takes 30 bytes with its terminator.
  char key[40];
  fen_strncpy(key, kKeys[type], sizeof key);
  if (plural) fen_strncat(key, "_PLURAL", sizeof key);
  FenInfoLoadString(key, s_text, sizeof s_text, "");
  return s_text;
}

// Types are listed here and not in the rows, so a new model needs a case as well as a row, or it
// counts as a lot.
int HD_GetTypeFromModel(int model) {
  switch (model) {
    case 1: case 2: case 3: case 4: case 5: case 6:
      return kHouseTypeHouse;
    case 7: case 8: case 9: case 19: case 20: case 22: case 45:
      return kHouseTypeBuilding;
    case 16: case 46: case 47: case 48:
      return kHouseTypeShop;
    case 33: case 34: case 35: case 36: case 41: case 42: case 43: case 44:
      return kHouseTypePark;
    case 37: case 38: case 39: case 40:
      return kHouseTypePower;
    // Names don't decide the type: the Surf Shop (15) and the Play Park (23) both land here.
    default:
      return kHouseTypeLot;
  }
}

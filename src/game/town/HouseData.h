// The building table: one fixed row per building model 0..48 with its names, values, rents, power
// and job resources. Plain data over the base library only, so the content builder can link it.
#pragma once

class CMapPlot;

inline constexpr int kNumHouseModels = 49;         // models 0..48, 0 the empty lot
inline constexpr int kHouseDataTextSize = 64;      // each of the four texts of a row
inline constexpr int kHouseDataNumColumns = 64;    // the integer columns i0..i63

// Building types (CHouse::GetTypeFromModel).
enum {
  kHouseTypeLot = 0,  // the empty lot and every untyped model
  kHouseTypeHouse = 1,
  kHouseTypeBuilding = 2,
  kHouseTypeShop = 3,
  kHouseTypePark = 4,
  kHouseTypePower = 5,
};

// Models the rules name by number.
enum {
  kModelLot = 0,
  kModelBank = 7,
  kModelWorkshop = 8,
  kModelSawmill = 9,
  kModelCinema = 16,
  kModelWarehouse = 18,
  kModelRecycling = 19,
  kModelGarden = 20,
  kModelRefinery = 21,
  kModelBusiness = 22,
  kModelHistoricSquare = 33,
  kModelWind = 37,
  kModelSolar = 38,
  kModelHydro = 39,
  kModelNuclear = 40,
  kModelTechCenter = 45,
};

// First column of each group. A triple is (workers or technicians, seconds, materials).
enum {
  kHDValue = 0,       // i0..i4: value at upgrade level 0..4
  kHDRent = 5,        // i5..i9: rent at upgrade level 0..4
  kHDPermit = 10,     // permit price
  kHDPower = 11,      // power used, or produced by a power plant
  kHDUpgrade = 12,    // four upgrade triples; a shop's first one is the fancy-shop job
  kHDSaver = 24,      // four energy-saver triples (not read)
  kHDRepair = 36,     // repair; a park's cleaning; a power plant's fixing
  kHDDemolish = 39,   // workers, seconds, materials returned
  kHDConstruct = 42,
  kHDInspect = 45,    // workers, seconds, unused
  kHDPaint = 48,
  kHDLandscape = 51,
  kHDRestore = 54,
};

struct HouseData_struct {
  char szNameKey[kHouseDataTextSize];    // "FIS_HOUSE_NAME_" + key word
  char szPluralKey[kHouseDataTextSize];  // "FIS_HOUSE_NAME_PLURAL_" + key word
  char szName[kHouseDataTextSize];       // shown singular; English until HD_Setup localises it
  char szPlural[kHouseDataTextSize];     // shown plural, likewise
  int i[kHouseDataNumColumns];
};

// Localises the display names of the 24 rows that have texts in the language strings; a key
// without a text keeps the English name. Always true.
bool HD_Setup();
// Localises one row's two display names.
void HD_SetupStruct(HouseData_struct* row);

// The row of a model 0..48, null for any other number.
HouseData_struct* HD_GetDataStructFromModel(int model);
// i0 of the model (a prime lot's factor is 100%, no change); 0 for an invalid model.
int HD_GetValueForModel(CMapPlot* plot, int model);
// i5 of the model with the appeal adjustment (clamped to -95..95) applied in steps of 25; 0 for
// an invalid model.
int HD_GetRentForModel(CMapPlot* plot, int model, int appealAdjust);
// Display names; null for an invalid model.
const char* HD_GetNameForModel(int model);
const char* HD_GetPluralNameForModel(int model);
// i11 of the model; 0 for an invalid model.
int HD_GetPowerForModel(int model);
// Width, height and vertical offset of the model's picture (132, 112, 15 for models without a
// rectangle of their own and any other number). Null outputs are skipped; always true.
bool HD_GetModelRectInfo(int model, int* width, int* height, int* offset);
// Localised name of building type 0..5 ("_PLURAL" keys with the flag) in one static buffer
// overwritten by each call; the empty text for another type.
const char* HD_GetHouseTypeName(int type, bool plural);
// Building type 0..5 of a model; 0 for an untyped or invalid model.
int HD_GetTypeFromModel(int model);

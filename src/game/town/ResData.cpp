// The product table's values and look-ups.
#include "game/town/ResData.h"

namespace {

// Builds the whole product table in one constant function, and the RD_ functions below hand out
// pointers into it after checking the index.
constexpr ResData MakeResData() {
  // Zero-fills the table, so blueprint entry 0 stays all zero.
  ResData d{};
  d.workers[0] = {50000, 1, 5};
  d.workers[1] = {90000, 2, 7};
  d.workers[2] = {120000, 3, 10};
  d.techs[0] = {50000, 1, 5};
  d.techs[1] = {90000, 2, 7};
  d.techs[2] = {120000, 3, 10};
  d.materials[0] = {10000, 100, 4};
  d.materials[1] = {22500, 250, 5};
  d.materials[2] = {40000, 500, 6};
  d.materials[3] = {75000, 1000, 7};
  d.materials[4] = {150000, 2500, 8};
  d.materials[5] = {250000, 5000, 9};
  d.blueprints[1] = {15000, 1, 2};
  d.blueprints[2] = {30000, 1, 3};
  d.blueprints[3] = {60000, 1, 4};
  d.blueprints[4] = {120000, 1, 5};
  d.blueprints[5] = {240000, 1, 6};
  d.blueprints[6] = {500000, 1, 7};
  // No blueprint is ever sold (all are owned), so the other models share one offer.
  for (int model = 7; model <= kLastBlueprintModel; ++model) d.blueprints[model] = {100000, 1, 7};
  return d;
}

}  // namespace

// The initialiser is a constant expression, so the table is ready before other globals'
// constructors run.
const ResData g_ResData = MakeResData();

// The pointer leads into the global table: it stays valid for the whole run and must not be
// deleted.
const ResProduct* RD_GetWorkerProduct(int index) {
  return index >= 0 && index < kNumWorkerProducts ? &g_ResData.workers[index] : nullptr;
}

const ResProduct* RD_GetTechProduct(int index) {
  return index >= 0 && index < kNumTechProducts ? &g_ResData.techs[index] : nullptr;
}

const ResProduct* RD_GetMaterialProduct(int index) {
  return index >= 0 && index < kNumMaterialProducts ? &g_ResData.materials[index] : nullptr;
}

const ResProduct* RD_GetBlueprintProduct(int model) {
  // Blueprints are indexed by model number, so the range starts at 1 and includes the last model.
  return model >= 1 && model <= kLastBlueprintModel ? &g_ResData.blueprints[model] : nullptr;
}

bool RD_IsBlueprintOwnedAtLevelStart(int, int, int) { return true; }

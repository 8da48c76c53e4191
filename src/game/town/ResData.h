// The product table g_ResData: the price, amount and delivery seconds of the workers, technicians,
// materials and blueprints the player can buy, read through the RD_ functions.
#pragma once

struct ResProduct {
  int nPrice;
  int nAmount;
  int nSeconds;
};

inline constexpr int kNumWorkerProducts = 3;
inline constexpr int kNumTechProducts = 3;
inline constexpr int kNumMaterialProducts = 6;
inline constexpr int kLastBlueprintModel = 36;

struct ResData {
  ResProduct workers[kNumWorkerProducts];
  ResProduct techs[kNumTechProducts];
  ResProduct materials[kNumMaterialProducts];
  ResProduct blueprints[kLastBlueprintModel + 1];  // index 0 empty
};

extern const ResData g_ResData;

// Null outside 0..2, 0..2, 0..5 and 1..36.
const ResProduct* RD_GetWorkerProduct(int index);
const ResProduct* RD_GetTechProduct(int index);
const ResProduct* RD_GetMaterialProduct(int index);
const ResProduct* RD_GetBlueprintProduct(int model);
// Every blueprint is owned from the start of every level.
bool RD_IsBlueprintOwnedAtLevelStart(int model, int level, int mode);

// The blackout picture: buildings go dark and light up again one after another, in the order of
// the map's no-repeat draw, each with its switch sound.
#include "game/play/HousePictureLogics.h"

#include <cstdio>

#include "base/fen/FenRand.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "game/town/MapStandIns.h"
#include "vex/Dynamic.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/VexObj.h"

namespace {

constexpr DWORD kStateLit = 5;
constexpr DWORD kStateDark = 15;
constexpr int kDarkFrame = 4;
constexpr int kPowerPlantType = 5;

// Stand-in until the sound cues carry the blackout switches: the cues are recorded by name.
void HouseSounds_BlackoutStart() { MapStandIn_Cue("HouseSounds_BlackoutStart"); }
void HouseSounds_BlackoutEnd() { MapStandIn_Cue("HouseSounds_BlackoutEnd"); }

bool IsLotOrPowerPlant(const CMapPlot* plot) {
  return plot->GetHouseType() == 0 || plot->GetHouseType() == kPowerPlantType;
}

// Lots and power plants switch about a second after the change; the other buildings follow
// 250 ms apart in the order of the draw.
void Switch(CLogic* logic, const CMapPlot* plot, DWORD state) {
  logic->SetState(state);
  logic->m_nParam3 = 1;
  const int k = IsLotOrPowerPlant(plot) ? 1 : g_hrBlackoutHouseOrder.GetUniqueValue(1, false);
  logic->SetTimeDelay(DWORD(800 + 250 * k + Fen_GetRandom(-75, 75)));
}

}  // namespace

bool IsStartedDemolition(const CMapPlot* plot) {
  return plot && plot->GetJobType() == kJobDemolish && plot->IsJobStarted();
}

int HouseBlackoutLogic(CDynamic* dynamic) {
  CSprite* sprite = static_cast<CSprite*>(dynamic);
  CLogic* logic = sprite->GetLogic();
  const CMapPlot* plot = static_cast<const CMapPlot*>(logic->m_pData1);
  if (!plot) return 0;
  switch (logic->GetState()) {
    case 0:
      sprite->SetDrawFlag(DRAWF_HIDDEN);
      sprite->SetClipRect(0, 41, 1023, 636);
      logic->m_nParam3 = 0;
      logic->m_nParam4 = 0;
      logic->SetState(kStateLit);
      break;
    case kStateLit:
      logic->m_nParam4 = 0;
      if (logic->m_nParam3) {
        if (!IsLotOrPowerPlant(plot)) HouseSounds_BlackoutEnd();
        logic->m_nParam3 = 0;
      }
      if (!g_MapMgr.IsBlackout())
        sprite->SetDrawFlag(DRAWF_HIDDEN);
      else
        Switch(logic, plot, kStateDark);
      break;
    case kStateDark:
      logic->m_nParam4 = 1;
      if (!g_MapMgr.IsBlackout()) {
        Switch(logic, plot, kStateLit);
        break;
      }
      if (logic->m_nParam3) {
        if (!IsLotOrPowerPlant(plot)) HouseSounds_BlackoutStart();
        logic->m_nParam3 = 0;
      }
      {
        char name[160];
        std::snprintf(name, sizeof name, "%s_HOUSE%i", g_MapMgr.GetMapDisplay()->GetHouseImageSet(),
                      plot->GetHouseModel());
        sprite->SetImage(name, kDarkFrame);
      }
      sprite->ClearDrawFlag(DRAWF_HIDDEN);
      break;
    default:
      break;
  }
  if (IsStartedDemolition(plot)) {
    logic->m_nParam4 = 0;
    sprite->SetDrawFlag(DRAWF_HIDDEN);
  }
  return 1;
}

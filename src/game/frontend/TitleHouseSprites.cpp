// A title plot's overlay sprites: created on the game's engine with the plot in each behaviour's
// first pointer slot, known afterwards only by their brands.
#include "game/frontend/TitleHouseSprites.h"

#include "game/frontend/TitleMapMgr.h"
#include "game/screenkit/SpriteUtils.h"
#include "vex/DynamicMgr.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

// Puts a plot's overlays on the engine and takes them off again. Init records the plot index and
// adds a sprite for each row of the table; the object keeps just that index and the brands, not
// sprite pointers. Removal turns a brand back into a sprite through the dynamic manager, so adding
// and removing both need a running engine.
extern CVex g_Vex;

namespace {

// Indexed directly by Row, so the entries must keep the enum's order: kPower is 8 and picks id
// 5523.
constexpr CTitleHouseSprites::SRowInfo kRows[CTitleHouseSprites::kNumRows] = {
    {5507, 40, "TitleHouseConstructLogic"}, {5508, 35, "TitleHouseDemolishLogic"},
    {5503, 110, "TitleHouseStateLogic"},    {5510, 112, "TitleHousePriceLogic"},
    {5515, 105, "TitleHouseAppealLogic"},   {5517, 10, "TitleHousePaintLogic"},
    {5518, 12, "TitleHouseLandscapeLogic"}, {5521, 10, "TitleHouseAniLogic"},
    {5523, 10, "TitleHousePowerLogic"},
};

}  // namespace

const CTitleHouseSprites::SRowInfo& CTitleHouseSprites::GetRowInfo(Row row) { return kRows[row]; }

void CTitleHouseSprites::Clear() {
  m_nPlotIndex = -1;
  for (DWORD& brand : m_dwBrand) brand = 0;
}

void CTitleHouseSprites::Term() {
  // RemoveSprite needs the brands, so Clear has to come after the loop.
  for (int row = 0; row < kNumRows; ++row) RemoveSprite(Row(row));
  Clear();
}

bool CTitleHouseSprites::Init(int plotIndex) {
  if (plotIndex < 0) return false;
  // Term resets the index to -1, so the new one is stored after it, yet before AddSprite, which
  // finds its plot through the index.
  Term();
  m_nPlotIndex = plotIndex;
  for (int row = 0; row < kNumRows; ++row) AddSprite(Row(row));
  return true;
}

CTitleMapPlot* CTitleHouseSprites::GetPlot() const {
  CTitleMapPlot* plot = g_TitleMapMgr.GetPlotAtIndex(m_nPlotIndex);
  return plot && plot->GetPlotIndex() == m_nPlotIndex ? plot : nullptr;
}

bool CTitleHouseSprites::AddSprite(Row row) {
  if (row < 0 || row >= kNumRows) return false;
  RemoveSprite(row);
  CTitleMapPlot* plot = GetPlot();
  CDynamicMgr* dynamics = g_Vex.IsValid() ? g_Vex.GetDynamicMgr() : nullptr;
  if (!plot || !dynamics) return false;
  const SRowInfo& info = kRows[row];
  CSprite* sprite = dynamics->AddSprite(info.id, plot->GetMapX(), plot->GetMapY(), info.z, info.behaviour, 0);
  if (!sprite || !sprite->GetLogic()) return false;
  sprite->GetLogic()->m_pData1 = plot;
  if (row == kPower) sprite->GetLogic()->m_nParam1 = 0;
  m_dwBrand[row] = sprite->GetBrand();
  return true;
}

bool CTitleHouseSprites::RemoveSprite(Row row) {
  if (row < 0 || row >= kNumRows || !m_dwBrand[row]) return false;
  if (!g_Vex.IsValid()) return true;
  CDynamicMgr* dynamics = g_Vex.GetDynamicMgr();
  // A null lookup leaves nothing to remove; the brand is zeroed either way, so a second call
  // returns false.
  if (CDynamic* sprite = dynamics ? dynamics->GetSpriteFromBrand(m_dwBrand[row]) : nullptr) sprite->Remove();
  m_dwBrand[row] = 0;
  return true;
}

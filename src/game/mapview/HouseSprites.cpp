// A plot's overlay sprites: created on the game's engine with the plot in each behaviour's
// m_pData1, known afterwards only by their brands.
#include "game/mapview/HouseSprites.h"

#include "base/fen/FenBlock.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "vex/Dynamic.h"
#include "vex/DynamicMgr.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

namespace {

// Gives a plot one engine sprite per table row and remembers each by its brand alone. AddRow takes
// the id, depth and behaviour name from this table by row number, so the entries must stay in the
// order of the Row enum. Init and Load store the plot index and then call AddSprites, and GetPlot
// turns that index back into a plot for each row added. RemoveRow finds a sprite again through its
// brand and needs the running engine for it.
constexpr CHouseSprites::SRow kRows[CHouseSprites::kNumRows] = {
    {5502, 100, "HouseJobLogic"},        {5503, 110, "HouseStateLogic"},     {5501, 100, "HouseUpgradeLogic"},
    {5504, 105, "HouseWorkersLogic"},    {5507, 40, "HouseConstructLogic"},  {5508, 35, "HouseDemolishLogic"},
    {5510, 112, "HousePriceLogic"},      {5511, 105, "HousePrimeLogic"},     {5512, 105, "HouseInspectedLogic"},
    {5513, 105, "HousePermitLogic"},     {5514, 105, "HouseDonateLogic"},    {5515, 105, "HouseAppealLogic"},
    {5516, 104, "HouseAppealRingLogic"}, {5517, 10, "HousePaintLogic"},      {5518, 12, "HouseLandscapeLogic"},
    {5519, 120, "HouseTouchLogic"},      {5520, 105, "HouseLightningLogic"}, {5521, 10, "HouseAniLogic"},
    {5522, 40, "HouseRestoreLogic"},     {5523, 10, "HousePowerLogic"},      {5524, 11, "HouseBlackoutLogic"},
    {5525, 98, "HouseSaverLogic"},
};

}  // namespace

// Makes no range check: row must be 0 to kNumRows - 1.
const CHouseSprites::SRow& CHouseSprites::RowInfo(int row) { return kRows[row]; }

void CHouseSprites::Clear() {
  m_nPlotIndex = -1;
  for (DWORD& brand : m_adwBrand) brand = 0;
}

// Calls Term first, so a set already in use drops its former sprites before a new index is stored.
// True means the index was accepted, not that every sprite could be made.
bool CHouseSprites::Init(int plotIndex) {
  if (plotIndex < 0) return false;
  Term();
  m_nPlotIndex = plotIndex;
  AddSprites();
  return true;
}

// The order matters: RemoveSprites needs the brands that Clear sets to 0.
void CHouseSprites::Term() {
  RemoveSprites();
  Clear();
}

CMapPlot* CHouseSprites::GetPlot() const {
  // The plot being set up calls with its own index before the map counts it. Only the map's own
  // plot has overlays: a copy with the same index (a block read aside to be checked before it is
  // taken) must not make sprites for the map's plot that nothing would ever remove.
  CMapPlot* plot = g_MapMgr.GetPlotSlot(m_nPlotIndex);
  return plot && plot->IsValid() && plot->GetPlotIndex() == m_nPlotIndex && plot->GetSprites() == this ? plot
                                                                                                       : nullptr;
}

bool CHouseSprites::AddRow(int row) {
  if (row < 0 || row >= kNumRows) return false;
  // A row holds one brand, so a second add replaces the sprite. Without this the old brand would
  // be overwritten and its sprite could no longer be found.
  RemoveRow(row);
  CMapPlot* plot = GetPlot();
  CDynamicMgr* dynamics = Utils_RunningEngine() ? Utils_RunningEngine()->GetDynamicMgr() : nullptr;
  if (!plot || !dynamics) return false;
  CSprite* sprite =
      dynamics->AddSprite(kRows[row].id, plot->GetMapX(), plot->GetMapY(), kRows[row].z, kRows[row].logic, 0);
  if (!sprite) return false;
  CLogic* logic = sprite->GetLogic();
  if (!logic) return false;
  // The behaviour gets a bare pointer to the plot, so the plot must outlive the sprite.
  logic->m_pData1 = plot;
  if (row == kPower) logic->m_nParam1 = 0;
  m_adwBrand[row] = sprite->GetBrand();
  return true;
}

void CHouseSprites::RemoveRow(int row) {
  // Brand 0 means the row has no sprite. With no engine running the brand is kept as it is.
  if (row < 0 || row >= kNumRows || !m_adwBrand[row] || !Utils_RunningEngine()) return;
  Utils_RemoveSpriteBrand(m_adwBrand[row], false);
  m_adwBrand[row] = 0;
}

void CHouseSprites::AddSprites() {
  // The result of each AddRow is ignored, so one row that fails does not stop those after it.
  for (int row = 0; row < kNumRows; ++row)
    if (row != kPermit) AddRow(row);
}

void CHouseSprites::RemoveSprites() {
  for (int row = 0; row < kNumRows; ++row)
    if (row != kPermit) RemoveRow(row);
}

// Looks the blackout sprite up by brand on each call, and answers false when the sprite or its
// behaviour cannot be found.
bool CHouseSprites::IsDark() const {
  CVex* engine = Utils_RunningEngine();
  if (!m_adwBrand[kBlackout] || !engine || !engine->GetDynamicMgr()) return false;
  CDynamic* sprite = engine->GetDynamicMgr()->GetDynamicFromBrand(m_adwBrand[kBlackout]);
  return sprite && sprite->GetLogic() && sprite->GetLogic()->m_nParam4 != 0;
}

BYTE* CHouseSprites::Save(BYTE* out, const BYTE* end) const {
  if (!out) return nullptr;
  CFenBlockWriter w(out, end);
  w.Int(m_nPlotIndex);
  return w.Pos();
}

const BYTE* CHouseSprites::ReadRecord(const BYTE* in, const BYTE* end, int* plotIndex) {
  if (!in) return nullptr;
  CFenBlockReader r(in, end);
  int index = 0;
  // An index of -1 is accepted because a cleared set saves that value. The caller's plotIndex is
  // written only after the check passes.
  if (!r.IntIn(index, -1, kMapMaxPlots - 1)) return nullptr;
  if (plotIndex) *plotIndex = index;
  return r.Pos();
}

const BYTE* CHouseSprites::Load(const BYTE* in, const BYTE* end) {
  int index = -1;
  const BYTE* p = ReadRecord(in, end, &index);
  if (!p) return nullptr;
  // The index must be set before AddSprites, since GetPlot reads it. Brands are not in the record:
  // the sprites are made anew and get new ones.
  m_nPlotIndex = index;
  AddSprites();
  return p;
}

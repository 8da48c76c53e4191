// The hint manager: counters, the per-frame order of the rule sets, its block of the in-level
// snapshot and the pointer arrows every rule set shares.
#include "game/talk/TipMgr.h"

#include <cstdio>
#include <cstring>

#include "base/fen/FenBlock.h"
#include "base/fen/GameGlobals.h"
#include "framework/FenGuiCtrl.h"
#include "framework/FenGuiMgr.h"
#include "game/app/User.h"
#include "game/bar/Bar.h"
#include "game/bar/BarTab.h"
#include "game/play/PlayState.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/talk/SignMgr.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "game/town/Player.h"
#include "vex/Sprite.h"

bool g_bDoOfferLessSorryTip = false;
bool g_bDoLowBallSorryTip = false;

CTipMgr g_TipMgr;

// The user counters are not touched: they live in g_User and outlast this manager's games and
// levels.
void CTipMgr::Clear() {
  m_nLevel = 0;
  m_bTutorialActive = false;
  std::memset(m_nGameTips, 0, sizeof m_nGameTips);
  std::memset(m_nLevelTips, 0, sizeof m_nLevelTips);
}

// The level number stays 0 after this; ReInitForLevel or Load sets it.
bool CTipMgr::Init() {
  Term();
  m_bTutorialActive = g_LevelMgr.IsTutorialLevel();
  g_bDoOfferLessSorryTip = g_bDoLowBallSorryTip = false;
  return true;
}

// Arrow sprites exist only with an engine, so their removal is skipped without one while the
// counters are cleared in either case.
void CTipMgr::Term() {
  if (Utils_RunningEngine()) Utils_RemoveSpriteID(kArrowSpriteId, true);
  Clear();
}

// Clears the level counters but keeps the game counters. A hint counted per level can thus come
// again in the next one, while one counted per game stays given.
bool CTipMgr::ReInitForLevel(int level) {
  m_bTutorialActive = false;
  std::memset(m_nLevelTips, 0, sizeof m_nLevelTips);
  m_nLevel = level;
  m_bTutorialActive = g_LevelMgr.IsTutorialLevel();
  return true;
}

// At most one rule acts per call. The sets run from common to specific, and a later set gets its
// turn only when the earlier ones did nothing.
bool CTipMgr::Update() {
  bool acted = false;
  if (g_nPlaySubState == 2) {
    acted = UpdateCommon();
    if (!acted) {
      if (g_nPlayMode == 1) {
        acted = UpdateEndless();
      } else {
        acted = UpdateGeneral();
        // The career's level hints speak of what its levels open (power plants, the appeal meter,
        // technicians); the tutorial's levels of the same numbers hold none of it, so they are not
        // heard there.
        if (!acted && g_nTrack == 1) acted = UpdateTrack1();
        if (!acted && g_nTrack == 2) acted = UpdateTrack2();
      }
    }
  }
  // Runs in the other sub-states too. A refusal that no rule spoke about in this update is
  // forgotten, so its explanation cannot come late.
  g_bDoOfferLessSorryTip = g_bDoLowBallSorryTip = false;
  return acted;
}

// Does nothing and returns false outside a tutorial level; otherwise the level's own step machine
// decides.
bool CTipMgr::SkipTutorialInstructions() {
  if (!g_LevelMgr.IsTutorialLevel()) return false;
  return SkipTutorialInstructions_Level(m_nLevel);
}

// Writes 202 values of four bytes, the 808 of kBlockSize: level, flag, then the two counter
// arrays. Load reads them in the same order, so a change here needs the same change there. User
// counters are not part of the block.
BYTE* CTipMgr::Save(BYTE* out, const BYTE* end) const {
  if (!out) return nullptr;
  CFenBlockWriter w(out, end);
  w.Int(m_nLevel);
  w.Bool(m_bTutorialActive);
  for (int v : m_nGameTips) w.Int(v);
  for (int v : m_nLevelTips) w.Int(v);
  return w.Pos();
}

const BYTE* CTipMgr::Load(const BYTE* in, const BYTE* end) {
  if (!in) return nullptr;
  CFenBlockReader r(in, end);
  int level = 0;
  DWORD tutorial = 0;
  // Everything is read into locals first, so a block that is too short or holds a bad level leaves
  // the manager as it was.
  int game[kNumGameTips], levelTips[kNumLevelTips];
  r.Int(level);
  r.Dword(tutorial);
  for (int& v : game) r.Int(v);
  for (int& v : levelTips) r.Int(v);
  if (!r.Ok()) return nullptr;
  // A level no track holds is damage: no step machine may index by it.
  if (level < 0 || level > 99) return nullptr;
  m_nLevel = level;
  m_bTutorialActive = tutorial != 0;
  std::memcpy(m_nGameTips, game, sizeof game);
  std::memcpy(m_nLevelTips, levelTips, sizeof levelTips);
  return r.Pos();
}

void CTipMgr::IncUserTip(int i) {
  if (i >= 0 && i < kNumUserTips) g_User.IncUserTip(i);
}

// An index out of range reads as 0, the same as a hint never given.
int CTipMgr::GetUserTip(int i) const { return i >= 0 && i < kNumUserTips ? g_User.GetUserTip(i) : 0; }

bool CTipMgr::IsSelectedPlotPlayerOwnedAndEmpty() const {
  const CMapPlot* plot = g_MapMgr.GetSelectedPlot();
  return plot && plot->GetOwner() == 1 && plot->GetHouseModel() == 0;
}

bool CTipMgr::IsSelectedPlotPlayerOwnedAndModel(int model) const {
  const CMapPlot* plot = g_MapMgr.GetSelectedPlot();
  return plot && plot->GetOwner() == 1 && plot->GetHouseModel() == model;
}

int CTipMgr::GetNumPlayerModels(int model) const { return g_MapMgr.GetNumHouseModelOwnedByPlayer(&g_Player, model); }

// Also 0 when no plot is selected, so the result alone does not tell that from a state that has
// just begun.
int CTipMgr::GetSelectedPlotStateTime() const {
  const CMapPlot* plot = g_MapMgr.GetSelectedPlot();
  return plot ? int(plot->GetStateTime()) : 0;
}

int CTipMgr::GetLevelTimePercentRemaining() const {
  const DWORD full = g_LevelMgr.GetLevelTimer();
  // Multiplying before dividing keeps the fraction until the end: 90000 left of 240000 gives
  // 9000000 / 240000, cut to 37. A level without a timer gives 0 instead of dividing by zero.
  return full ? int(DWORD(g_dwLevelTimer * 100u) / full) : 0;
}

CSprite* CTipMgr::AddTipArrowSprite(int x, int y, int direction, bool dismissOnClick, DWORD delayMs) {
  return AddTipArrowSpriteAtZ(x, y, direction, dismissOnClick, delayMs, kArrowZ);
}

bool CTipMgr::AddTipArrowToButton(int controlId, int direction, bool dismissOnClick, DWORD delayMs) {
  if (!g_pPlayState) return false;
  CFenGuiMgr* controls = CPlayState::GetFenGui();
  CFenGuiCtrl* control = controls ? controls->GetControlFromID(controlId) : nullptr;
  if (!control) return false;
  const tagRECT rect = control->GetRect();
  int x = control->GetCenterX(), y = control->GetCenterY();
  // Chooses the point of the button that the arrow touches: the middle of the top edge for 2, the
  // top left corner for 3, the top right for 1, and the centre otherwise. A button from 100 to 160
  // across with its top at 40 gets direction 2 at (130, 40).
  switch (direction) {
    case 2: y = rect.top; break;
    case 3: x = rect.left; y = rect.top; break;
    case 1: x = rect.right; y = rect.top; break;
    default: break;
  }
  CSprite* arrow = AddTipArrowSprite(x, y, direction, dismissOnClick, delayMs);
  if (!arrow) return false;
  // The arrow carries the id of its button; arrows made for tabs and plots are not given one here.
  arrow->GetLogic()->m_nParam3 = controlId;
  return true;
}

bool CTipMgr::AddTipArrowToTab(int tab, int direction, bool dismissOnClick, DWORD delayMs) {
  CBarTab* header = g_Bar.GetTab(tab);
  if (!header) return false;
  // The arrow stands 30 above the header's position so that it does not cover it.
  return AddTipArrowSprite(header->GetHeaderX(), header->GetHeaderY() - 30, direction, dismissOnClick, delayMs) !=
         nullptr;
}

bool CTipMgr::AddTipArrowAtPlot(CMapPlot* plot, bool dismissOnClick, DWORD delayMs) {
  if (!plot) return false;
  // Direction 2 with the arrow 24 above the plot's map position.
  return AddTipArrowSprite(plot->GetMapX(), plot->GetMapY() - 24, 2, dismissOnClick, delayMs) != nullptr;
}

namespace {

// Puts an arrow at every plot the test picks, in the map's order; with unlock the plot becomes
// selectable first. The count of arrows made.
template <class Pick>
int ArrowsAtPlots(CTipMgr& tips, bool unlock, bool dismissOnClick, DWORD delayMs, Pick pick) {
  int count = 0;
  // The map manager keeps the position of this walk, as GetNextPlot takes no argument. The test
  // must therefore not start a walk of its own.
  for (CMapPlot* plot = g_MapMgr.GetFirstPlot(); plot; plot = g_MapMgr.GetNextPlot()) {
    if (!pick(*plot)) continue;
    // The plot is unlocked before the arrow is tried and stays so if no arrow can be made, so the
    // returned count may be lower than the number of plots unlocked.
    if (unlock) plot->ClearNoSelect();
    if (tips.AddTipArrowAtPlot(plot, dismissOnClick, delayMs)) ++count;
  }
  return count;
}

}  // namespace

int CTipMgr::AddTipArrowsToPlots_ModelOwner(int model, int owner, bool unlock, bool dismissOnClick, DWORD delayMs) {
  return ArrowsAtPlots(*this, unlock, dismissOnClick, delayMs, [&](const CMapPlot& p) {
    return p.GetHouseModel() == model && p.GetOwner() == owner;
  });
}

int CTipMgr::AddTipArrowsToPlots_StateOwner(int state, int owner, bool unlock, bool dismissOnClick, DWORD delayMs) {
  return ArrowsAtPlots(*this, unlock, dismissOnClick, delayMs,
                       [&](const CMapPlot& p) { return p.GetState() == state && p.GetOwner() == owner; });
}

int CTipMgr::AddTipArrowsToPlots_ModelStateOwner(int model, int state, int owner, bool unlock, bool dismissOnClick,
                                                 DWORD delayMs) {
  return ArrowsAtPlots(*this, unlock, dismissOnClick, delayMs, [&](const CMapPlot& p) {
    return p.GetHouseModel() == model && p.GetState() == state && p.GetOwner() == owner;
  });
}

int CTipMgr::AddTipArrowsToPrimePlots(DWORD delayMs) {
  // These arrows go away on a click, and the plots are not made selectable by this call.
  return ArrowsAtPlots(*this, false, true, delayMs, [](const CMapPlot& p) { return p.IsPrime(); });
}

// Unlike Term, this does not remove the sprites itself but sends them into another state. It
// returns 0 without an engine.
int CTipMgr::RemoveTipArrowSprites() {
  if (!Utils_RunningEngine()) return 0;
  return Utils_SetStateForSpriteIDIfNotState(kArrowSpriteId, 12049, 12050);
}

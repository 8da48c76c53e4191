// Stand-in until the map view, overlays, cues, goals and play screen land: their storage.
#include "game/town/MapStandIns.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "base/fen/FenStrnCopy.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "framework/FenGameWnd.h"
#include "vex/Dynamic.h"
#include "vex/DynamicMgr.h"
#include "vex/Vex.h"

int g_nAppeal = 0;
int g_nPowerUsed = 0;
int g_nPowerGenerated = 0;
int g_nPowerAdjust = 0;
bool g_bPowerMeterMoving = false;
bool g_bPowerUsedMeterMoving = false;
bool g_bPowerGenMeterMoving = false;
bool g_bLoadLayoutFromFile = false;
bool g_bHaveWorkerLightning = false;
bool g_bHaveTechLightning = false;
bool g_bDoOfferLessSorryTip = false;
bool g_bDoLowBallSorryTip = false;
SMapStandInLog g_MapStandIn;

int SMapStandInLog::Count(const std::string& name) const { return int(std::count(cues.begin(), cues.end(), name)); }

void MapStandIn_Cue(const char* name) { g_MapStandIn.cues.emplace_back(name ? name : ""); }

void MapStandIn_PostCommand(int command, int value) {
  g_MapStandIn.postedCommands.push_back(command);
  ::PostMessage(g_hWnd, WM_COMMAND, WPARAM(command), LPARAM(value));
}

CVex* g_pTownEngine = nullptr;

CDynamicMgr* MapStandIn_Dynamics() {
  return g_pTownEngine && g_pTownEngine->IsValid() ? g_pTownEngine->GetDynamicMgr() : nullptr;
}

int Utils_RemoveSpriteIDStandIn(DWORD id) {
  CDynamicMgr* dynamics = MapStandIn_Dynamics();
  if (!dynamics) return 0;
  int n = 0;
  for (CDynamic* d = dynamics->GetFirstDynamic(); d; d = dynamics->GetNextDynamic()) {
    if (d->GetID() != id || d->IsFlagSet(OBJF_REMOVE)) continue;
    d->Remove();
    ++n;
  }
  return n;
}

bool TopBar_IsDoingBlackoutAlarm() { return g_MapStandIn.bBlackoutAlarm; }

BYTE* CHouseSprites::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Int(m_nPlotIndex);
  return w.Pos();
}

const BYTE* CHouseSprites::Load(const BYTE* in, const BYTE* end) {
  CFenBlockReader r(in, end);
  int index = 0;
  if (!r.IntIn(index, -1, 23)) return nullptr;
  m_nPlotIndex = index;
  return r.Pos();
}

void CMapSprite::Clear() { *this = CMapSprite(); }

bool CMapSprite::Init(int x, int y, int z, const char* image, const char* ani) {
  if (!image || !*image) return false;
  m_nX = x;
  m_nY = y;
  m_nZ = z;
  fen_strncpy(m_szImage, image, sizeof m_szImage);
  fen_strncpy(m_szAni, ani ? ani : "", sizeof m_szAni);
  return true;
}

BYTE* CMapSprite::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Int(m_nX);
  w.Int(m_nY);
  w.Int(m_nZ);
  w.Text(m_szImage, sizeof m_szImage);
  w.Text(m_szAni, sizeof m_szAni);
  return w.Pos();
}

const BYTE* CMapSprite::Load(const BYTE* in, const BYTE* end) {
  CFenBlockReader r(in, end);
  CMapSprite s;
  r.Int(s.m_nX);
  r.Int(s.m_nY);
  r.Int(s.m_nZ);
  r.Text(s.m_szImage, sizeof s.m_szImage);
  r.Text(s.m_szAni, sizeof s.m_szAni);
  if (!r.Ok()) return nullptr;
  *this = s;
  return r.Pos();
}

void CMapDisplay::Clear() { *this = CMapDisplay(); }

bool CMapDisplay::Init(const char* background, const char* theme) {
  if (!background || !*background || !theme || !*theme) return false;
  fen_strncpy(m_szMapName, background, sizeof m_szMapName);
  fen_strncpy(m_szTheme, theme, sizeof m_szTheme);
  std::snprintf(m_szHouseImageSet, sizeof m_szHouseImageSet, "MAPS_HOUSES_%s", theme);
  for (char* p = m_szHouseImageSet; *p; ++p) *p = char(std::toupper(static_cast<unsigned char>(*p)));
  fen_strncpy(m_szCommonHouseImageSet, "GAME_HOUSES_MODELS_COMMON", sizeof m_szCommonHouseImageSet);
  return true;
}

BYTE* CMapDisplay::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Text(m_szMapName, sizeof m_szMapName);
  w.Text(m_szTheme, sizeof m_szTheme);
  w.Text(m_szHouseImageSet, sizeof m_szHouseImageSet);
  w.Text(m_szCommonHouseImageSet, sizeof m_szCommonHouseImageSet);
  return w.Pos();
}

const BYTE* CMapDisplay::Load(const BYTE* in, const BYTE* end) {
  CFenBlockReader r(in, end);
  CMapDisplay d;
  r.Text(d.m_szMapName, sizeof d.m_szMapName);
  r.Text(d.m_szTheme, sizeof d.m_szTheme);
  r.Text(d.m_szHouseImageSet, sizeof d.m_szHouseImageSet);
  r.Text(d.m_szCommonHouseImageSet, sizeof d.m_szCommonHouseImageSet);
  if (!r.Ok()) return nullptr;
  *this = d;
  return r.Pos();
}

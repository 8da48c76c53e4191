// The travel map's spots and routes, their built-in placement, and the behaviours that fade a
// country in, raise and lower its flag and draw a route from one country to the next.
#include "game/frontend/TravelMgr.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "game/frontend/TitlePost.h"
#include "game/screenkit/LogicTime.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/sound/Sounds.h"
#include "vex/DynamicMgr.h"
#include "vex/FixedMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

// Keeps the travel map's table of spots and routes and animates them as sprites. CTravelMgr::Init
// fills the spots first, then the routes, which copy their end points from the spots. The Do...
// methods create a sprite, put times, coordinates and flags in its behaviour's slots and return at
// once. The behaviours at the end of the file then advance those sprites by state number against
// the game clock. Spots and routes report progress by posting commands, so a caller waits for a
// command rather than for a return value.
CTravelMgr g_TravelMgr;

namespace {

// Commands the pieces post to drive the travel screen's script.
constexpr DWORD kSpotAnnounced = 45258;
constexpr DWORD kRouteStarted = 45259;
// Posted in the same pass that moves the route to idle, so a route sprite reports its arrival
// once.
constexpr DWORD kRouteArrived = 45260;

// The behaviours read these numbers each in their own way: idle hides a flag, but leaves a
// finished route or an announced spot as it is.
constexpr DWORD kStateIdle = 5;
constexpr DWORD kStateAnnounce = 11;
constexpr DWORD kStateFadeStart = 12041;
constexpr DWORD kStateFading = 12042;
// Set from outside by StopFlag; no behaviour here enters it by itself.
constexpr DWORD kStateLowerStart = 12049;
constexpr DWORD kStateLowering = 12050;
constexpr DWORD kStateShown = 12051;
constexpr DWORD kStateStays = 12052;
constexpr DWORD kStateCloudMove = 15;

// Where the pieces keep their values in the behaviour's slots.
int& OwnerId(CLogic* l) { return l->m_nParam1; }
int& Started(CLogic* l) { return l->m_nParam2; }
// Must be written before the behaviour's first pass, because state 0 picks its branch from it.
int& FadeIn(CLogic* l) { return l->m_nParam3; }
int& Unlocked(CLogic* l) { return l->m_nParam4; }

DWORD Now() { return g_dwGameTime; }

CDynamicMgr* Dynamics() { return g_Vex.IsValid() ? g_Vex.GetDynamicMgr() : nullptr; }

// Null when the engine, the set or the frame is absent, so callers test the result before use.
CImage* Frame(const char* set, int n) {
  CImageMgr* images = g_Vex.IsValid() ? g_Vex.GetImageMgr() : nullptr;
  CImageSet* s = images ? images->GetImageSet(set) : nullptr;
  return s ? s->GetImage(n) : nullptr;
}

// Sprites already marked for removal don't count, so a piece can be created again while its old
// sprite is still listed.
bool ExistOnMain(DWORD id) {
  CDynamicMgr* dynamics = Dynamics();
  if (!dynamics) return false;
  for (CDynamic* d = dynamics->GetFirstSprite(); d; d = dynamics->GetNextSprite())
    if (d->GetID() == id && !d->IsFlagSet(OBJF_REMOVE)) return true;
  return false;
}

// Returns null when the engine isn't up or no sprite was made. The owner is the number of the spot
// or route and goes in the first slot.
CSprite* AddPiece(DWORD id, int x, int y, int z, const char* behaviour, int owner) {
  CDynamicMgr* dynamics = Dynamics();
  CSprite* s = dynamics ? dynamics->AddSprite(id, x, y, z, behaviour, 0) : nullptr;
  if (s) OwnerId(s->GetLogic()) = owner;
  return s;
}

// Alpha counts transparency here: 255 to 0 brings a sprite in, 0 to 255 takes it out. Both times
// must be set beforehand. Clearing the hidden flag here lets a sprite stay invisible until its
// first faded frame.
void Fade(CSprite* s, const CLogic* l, int from, int to) {
  s->SetAlphaValue(Time_Alpha(l->m_dwTime1, l->m_dwTime2, from, to, Now()));
  s->SetDrawFlag(DRAWF_ALPHA);
  s->ClearDrawFlag(DRAWF_HIDDEN);
}

struct SpotRow {
  int id, x, y, pathX, pathY, nameX, nameY;
};
// x and y are the centre of the spot's picture, and the path point is where routes meet and from
// which the flag is placed. The id is used directly as the array index, so it must stay below
// kNumSpots. Row 0 lies left of the map at x -32, which makes route 1 enter from the edge.
constexpr SpotRow kSpotTable[CTravelMgr::kNumSpots] = {
    {0, -32, 242, -32, 315, -100, -100}, {1, 382, 242, 412, 315, 416, 297}, {2, 646, 557, 630, 527, 616, 509},
    {3, 581, 436, 553, 432, 611, 429},   {4, 98, 540, 110, 550, 112, 534},  {5, 262, 543, 251, 610, 219, 559},
    {6, 287, 258, 301, 253, 301, 236},   {7, 602, 347, 599, 365, 600, 349}, {8, 423, 429, 422, 435, 425, 417},
    {9, 911, 609, 869, 616, 872, 600},
};

struct PathRow {
  int level, x, y, from, to;
};
// The level is both the route's slot and its frame in TRAVEL_PATHS. Two levels may join the same
// spots, as 4 and 12 do for 1 to 2, and each still needs its own row. Levels without a row leave
// their slot cleared.
constexpr PathRow kPathTable[] = {
    {1, 210, 315, 0, 1},  {4, 521, 421, 1, 2},  {7, 591, 480, 2, 3},  {9, 332, 491, 3, 4},  {11, 261, 433, 4, 1},
    {12, 521, 421, 1, 2}, {14, 465, 390, 2, 6}, {16, 427, 343, 6, 3}, {19, 332, 491, 3, 4}, {21, 181, 580, 4, 5},
    {23, 332, 463, 5, 1}, {24, 357, 284, 1, 6}, {27, 450, 309, 6, 7}, {30, 506, 340, 7, 1}, {31, 483, 374, 1, 3},
    {32, 488, 434, 3, 8}, {34, 362, 344, 8, 6}, {36, 276, 432, 6, 5}, {37, 440, 569, 5, 2}, {38, 526, 481, 2, 8},
    {39, 511, 400, 8, 7}, {40, 355, 458, 7, 4}, {41, 490, 583, 4, 9},
};

}  // namespace

// ---- CTravelSpot ----

void CTravelSpot::Clear() {
  m_nID = 0;
  m_nX = m_nY = m_nPathX = m_nPathY = m_nFlagX = m_nFlagY = m_nNameX = m_nNameY = 0;
}

bool CTravelSpot::Init(int id, int x, int y, int pathX, int pathY, int nameX, int nameY) {
  if (id < 0) return false;
  Term();
  m_nID = id;
  m_nX = x;
  m_nY = y;
  m_nPathX = pathX;
  m_nPathY = pathY;
  m_nNameX = nameX;
  m_nNameY = nameY;
  // The flag hangs off the path point, not the picture's centre: spot 1 has its path point at 412,
  // 315 and so its flag at 431, 278.
  m_nFlagX = pathX + 19;
  m_nFlagY = pathY - 37;
  return true;
}

const char* CTravelSpot::GetSpotInternalNameFromID(int id) {
  // The countries of the map by spot number; spot 0 is off the map.
  static const char* const kNames[] = {nullptr,   "England", "Italy",   "Switzerland", "Portugal",
                                       "Spain",   "Ireland", "Germany", "France",      "Greece"};
  // One buffer serves all calls, so the next call overwrites the text; copy it if it must last.
  static char s_szName[32];
  if (id < 1 || id > 9) return nullptr;
  std::snprintf(s_szName, sizeof s_szName, "%s", kNames[id]);
  return s_szName;
}

CImage* CTravelSpot::GetImage() const { return IsValid() ? Frame("TRAVEL_SPOTS", m_nID) : nullptr; }

bool CTravelSpot::IsCoordInImageRect(int x, int y) const {
  CImage* image = GetImage();
  if (!image) return false;
  const int w = int(image->GetWidth()), h = int(image->GetHeight());
  // Right and bottom are built from left and top plus the full size, so odd sizes lose no pixel: a
  // width of 101 spans from x - 50 to x + 51.
  RECT rect{m_nX - w / 2, m_nY - h / 2, m_nX - w / 2 + w, m_nY - h / 2 + h};
  return Utils_IsPointInRect(x, y, &rect);
}

bool CTravelSpot::ExistSpotSprite() const { return ExistOnMain(GetSpotSpriteID()); }
bool CTravelSpot::ExistFlagSprite() const { return ExistOnMain(GetFlagSpriteID()); }
bool CTravelSpot::ExistNameSprite() const { return ExistOnMain(GetNameSpriteID()); }

// Stamps the spot as a fixed tile, with its name shown at once. A spot that already has a live
// sprite is left alone, so it isn't drawn twice.
bool CTravelSpot::Draw() {
  if (!IsValid() || ExistSpotSprite()) return false;
  CImage* image = GetImage();
  if (!image) return false;
  CFixedMgr* stamps = g_Vex.GetFixedMgr();
  if (!stamps) return false;
  stamps->AddTile(m_nX, m_nY, image, 0);
  DoName(false);
  return true;
}

bool CTravelSpot::DoName(bool fadeIn) {
  if (!IsValid() || ExistNameSprite()) return false;
  CSprite* s = AddPiece(GetNameSpriteID(), m_nNameX, m_nNameY, 99, "TravelSpotNameLogic", m_nID);
  if (!s) return false;
  s->SetImage("TRAVEL_NAMES", DWORD(m_nID));
  FadeIn(s->GetLogic()) = fadeIn;
  // Hidden from creation, or the name would show at full strength before its fade begins.
  if (fadeIn) s->SetDrawFlag(DRAWF_HIDDEN);
  return true;
}

bool CTravelSpot::DoFadeIn(DWORD delay, DWORD length) {
  if (!IsValid()) return false;
  if (ExistSpotSprite()) {
    // The command is posted even though nothing is created, so a script waiting for the
    // announcement still moves on.
    Title_PostCommand(kSpotAnnounced, 0);
    return false;
  }
  CSprite* s = AddPiece(GetSpotSpriteID(), m_nX, m_nY, 95, "TravelSpotLogic", m_nID);
  if (!s) return false;
  CLogic* l = s->GetLogic();
  l->m_dwTime1 = Now() + delay;
  l->m_dwTime2 = Now() + delay + length;
  s->SetImage("TRAVEL_SPOTS", DWORD(m_nID));
  s->SetDrawFlag(DRAWF_HIDDEN);
  Unlocked(l) = IsUnlocked();
  // The name runs on its own fixed timing and ignores the delay and length given here.
  DoName(true);
  return true;
}

bool CTravelSpot::DoFlag(bool fadeIn) {
  if (!IsValid() || ExistFlagSprite()) return false;
  CSprite* s = AddPiece(GetFlagSpriteID(), m_nX, m_nY, 98, "TravelSpotFlagLogic", m_nID);
  if (!s) return false;
  const char* name = GetSpotInternalName();
  if (!name) return false;
  char set[64];
  std::snprintf(set, sizeof set, "TRAVEL_FLAGS_%s", name);
  // Set names are upper case, so spot 1 gives TRAVEL_FLAGS_ENGLAND. The cast is needed because
  // toupper is undefined for negative char values.
  for (char* c = set; *c; ++c) *c = char(std::toupper(static_cast<unsigned char>(*c)));
  s->SetImage(set);
  s->SetX(m_nFlagX);
  s->SetY(m_nFlagY);
  FadeIn(s->GetLogic()) = fadeIn;
  if (fadeIn) s->SetDrawFlag(DRAWF_HIDDEN);
  return true;
}

// Only starts the lowering; the flag's behaviour does the rest over 2.5 seconds. The sprite ends
// hidden but is not removed here, so DoFlag keeps returning false while it exists.
bool CTravelSpot::StopFlag() {
  Utils_SetStateForSpriteID(GetFlagSpriteID(), kStateLowerStart);
  return true;
}

// ---- CTravelPath ----

void CTravelPath::Clear() { m_nID = m_nX = m_nY = m_nStartX = m_nStartY = m_nEndX = m_nEndY = 0; }

bool CTravelPath::Init(int id, int x, int y, int startX, int startY, int endX, int endY) {
  if (id < 1) return false;
  Term();
  m_nID = id;
  m_nX = x;
  m_nY = y;
  m_nStartX = startX;
  m_nStartY = startY;
  m_nEndX = endX;
  m_nEndY = endY;
  return true;
}

bool CTravelPath::ExistPathSprite() const { return ExistOnMain(GetPathSpriteID()); }

CImage* CTravelPath::GetImage() const { return IsValid() ? Frame("TRAVEL_PATHS", m_nID) : nullptr; }

// The picture holds the whole route; the behaviour uncovers it from the start to the end point
// between the two times. A second call while the sprite exists is refused.
bool CTravelPath::DoPathAnimation(DWORD delay, DWORD length) {
  if (!IsValid() || ExistPathSprite()) return false;
  CSprite* s = AddPiece(GetPathSpriteID(), m_nX, m_nY, 97, "TravelPathLogic", m_nID);
  if (!s) return false;
  CLogic* l = s->GetLogic();
  l->m_dwTime1 = Now() + delay;
  l->m_dwTime2 = Now() + delay + length;
  s->SetImage("TRAVEL_PATHS", DWORD(m_nID));
  l->m_nX1 = m_nStartX;
  l->m_nY1 = m_nStartY;
  l->m_nX2 = m_nEndX;
  l->m_nY2 = m_nEndY;
  s->SetDrawFlag(DRAWF_HIDDEN);
  return true;
}

// Takes the corners in either order, since routes run in all directions, and adds 8 pixels on each
// side. Route 11 runs from 110, 550 up to 412, 315 and ends with the clip 102, 307 to 420, 558.
// Only the left edge is held at 0, which matters for route 1 starting at x -32.
void SetPathSpriteClipRect(CSprite* sprite, int x1, int y1, int x2, int y2) {
  if (!sprite) return;
  sprite->SetClipRect(std::max(std::min(x1, x2) - 8, 0), std::min(y1, y2) - 8, std::max(x1, x2) + 8,
                      std::max(y1, y2) + 8);
}

// ---- CTravelMgr ----

void CTravelMgr::Clear() {
  for (CTravelSpot& spot : m_Spots) spot.Clear();
  for (CTravelPath& path : m_Paths) path.Clear();
}

bool CTravelMgr::Init() {
  // Spots must come first: each route copies the path points of its two spots, so later changes to
  // a spot don't move its routes.
  InitTravelSpots();
  InitTravelPaths();
  return true;
}

void CTravelMgr::Term() {
  for (CTravelSpot& spot : m_Spots) spot.Term();
  for (CTravelPath& path : m_Paths) path.Term();
  Clear();
}

bool CTravelMgr::InitTravelSpots() {
  for (const SpotRow& r : kSpotTable) m_Spots[r.id].Init(r.id, r.x, r.y, r.pathX, r.pathY, r.nameX, r.nameY);
  return true;
}

bool CTravelMgr::InitTravelPaths() {
  // The result is ignored, so a row with a bad level or spot number is dropped silently.
  for (const PathRow& r : kPathTable) InitTravelPathForSpots(r.level, r.x, r.y, r.from, r.to);
  return true;
}

bool CTravelMgr::InitTravelPathForSpots(int level, int x, int y, int fromSpot, int toSpot) {
  if (!IsValidTravelSpotID(fromSpot) || !IsValidTravelSpotID(toSpot)) return false;
  CTravelPath* path = GetPathAtIndex(level);
  if (!path) return false;
  const CTravelSpot& from = m_Spots[fromSpot];
  const CTravelSpot& to = m_Spots[toSpot];
  return path->Init(level, x, y, from.GetPathX(), from.GetPathY(), to.GetPathX(), to.GetPathY());
}

CTravelSpot* CTravelMgr::GetSpotAtIndex(int i) { return IsValidTravelSpotID(i) ? &m_Spots[i] : nullptr; }

CTravelPath* CTravelMgr::GetPathAtIndex(int level) {
  // Slot 0 is never handed out, matching CTravelPath::Init, which refuses ids below 1.
  return level >= 1 && level <= kNumPathSlots - 1 ? &m_Paths[level] : nullptr;
}

// Counts only the spots stamped by this call; locked ones and those with a live sprite are left
// out.
int CTravelMgr::DrawUnlockedSpots() {
  int drawn = 0;
  for (int i = 0; i < kNumSpots; ++i)
    if (m_Spots[i].IsUnlocked() && m_Spots[i].Draw()) ++drawn;
  return drawn;
}

// ---- Behaviours ----

int TravelPathLogic(CDynamic* dynamic) {
  CSprite* s = static_cast<CSprite*>(dynamic);
  CLogic* l = s->GetLogic();
  switch (l->GetState()) {
    case 0:
      Started(l) = 0;
      // Both corners are the start point, so the clip begins as a 16 pixel box around it, less
      // what the left edge cuts off.
      SetPathSpriteClipRect(s, l->m_nX1, l->m_nY1, l->m_nX1, l->m_nY1);
      l->SetState(kStateFading);
      [[fallthrough]];
    case kStateFading: {
      // Runs on the first pass, even while the delay is still counting, so command and sound can
      // come before the route is visible. If that pass comes a second or more after the start
      // time, both are skipped.
      if (!Started(l) && !Time_Reached(Now(), l->m_dwTime1 + 1000)) {
        Title_PostCommand(kRouteStarted, 0);
        Started(l) = 1;
        Sounds_TravelPathBegin();
      }
      if (!Time_Reached(Now(), l->m_dwTime1)) break;
      const int x = Time_Scale(l->m_dwTime1, l->m_dwTime2, l->m_nX1, l->m_nX2, Now());
      const int y = Time_Scale(l->m_dwTime1, l->m_dwTime2, l->m_nY1, l->m_nY2, Now());
      // Only the far corner moves, so the uncovered box grows from the fixed start point towards
      // the end.
      SetPathSpriteClipRect(s, l->m_nX1, l->m_nY1, x, y);
      s->ClearDrawFlag(DRAWF_HIDDEN);
      if (Time_Reached(Now(), l->m_dwTime2)) {
        s->ClearDrawFlag(DRAWF_ALPHA);
        l->SetState(kStateIdle);
        Title_PostCommand(kRouteArrived, 0);
      }
      break;
    }
    default:
      break;
  }
  return 1;
}

int TravelSpotLogic(CDynamic* dynamic) {
  CSprite* s = static_cast<CSprite*>(dynamic);
  CLogic* l = s->GetLogic();
  switch (l->GetState()) {
    case 0:
      Started(l) = 0;
      // Every spot is unlocked: the announcement comes a second after the spot is asked in.
      l->SetTimeDelay(1000);
      l->SetState(kStateAnnounce);
      break;
    case kStateAnnounce:
      Title_PostCommand(kSpotAnnounced, 0);
      l->SetState(kStateIdle);
      break;
    default:
      break;
  }
  return 1;
}

// A fading flag goes through fade start, fading and shown, then stays; without a fade, state 0
// falls straight into shown. The fade's times are taken when the behaviour runs, not when DoFlag
// was called. The animation is updated on every pass, hidden or not.
int TravelSpotFlagLogic(CDynamic* dynamic) {
  CSprite* s = static_cast<CSprite*>(dynamic);
  CLogic* l = s->GetLogic();
  switch (l->GetState()) {
    case 0:
      s->SetAni("GAME_CYCLE100", 1);
      if (FadeIn(l)) {
        l->SetState(kStateFadeStart);
        break;
      }
      l->SetState(kStateShown);
      [[fallthrough]];
    case kStateShown:
      s->ClearDrawFlag(DRAWF_HIDDEN);
      s->ClearDrawFlag(DRAWF_ALPHA);
      l->SetState(kStateStays);
      break;
    case kStateFadeStart:
      l->m_dwTime1 = Now();
      l->m_dwTime2 = Now() + 1000;
      Sounds_TravelFlagAppear();
      l->SetState(kStateFading);
      break;
    case kStateFading:
      Fade(s, l, 255, 0);
      if (Time_Reached(Now(), l->m_dwTime2)) l->SetState(kStateShown);
      break;
    case kStateLowerStart:
      l->m_dwTime1 = Now();
      l->m_dwTime2 = Now() + 2500;
      l->SetState(kStateLowering);
      break;
    case kStateLowering:
      Fade(s, l, 0, 255);
      if (Time_Reached(Now(), l->m_dwTime2)) l->SetState(kStateIdle);
      break;
    case kStateIdle:
      s->ClearDrawFlag(DRAWF_ALPHA);
      // Hides the flag for good once it is fully transparent, with the alpha flag dropped first as
      // it is no longer needed.
      s->SetDrawFlag(DRAWF_HIDDEN);
      break;
    default:
      break;
  }
  s->UpdateAni();
  return 1;
}

int TravelSpotNameLogic(CDynamic* dynamic) {
  CSprite* s = static_cast<CSprite*>(dynamic);
  CLogic* l = s->GetLogic();
  switch (l->GetState()) {
    case 0:
      if (!FadeIn(l)) {
        s->ClearDrawFlag(DRAWF_HIDDEN);
        s->ClearDrawFlag(DRAWF_ALPHA);
        l->SetState(kStateStays);
        break;
      }
      l->SetState(kStateFadeStart);
      break;
    case kStateFadeStart:
      // The name waits two seconds and then fades in over one: started at 10000, it stays hidden
      // until 12000 and is solid at 13000.
      l->m_dwTime1 = Now() + 2000;
      l->m_dwTime2 = Now() + 3000;
      l->SetState(kStateFading);
      break;
    case kStateFading:
      if (!Time_Reached(Now(), l->m_dwTime1)) break;
      Fade(s, l, 255, 0);
      if (Time_Reached(Now(), l->m_dwTime2)) l->SetState(kStateShown);
      break;
    case kStateShown:
      s->ClearDrawFlag(DRAWF_HIDDEN);
      s->ClearDrawFlag(DRAWF_ALPHA);
      l->SetState(kStateStays);
      break;
    default:
      break;
  }
  return 1;
}

int GlobeCloudLogic(CDynamic* dynamic) {
  CSprite* s = static_cast<CSprite*>(dynamic);
  CLogic* l = s->GetLogic();
  // State 0 goes on to the move in the same pass; any other state leaves the cloud standing still.
  if (l->GetState() == 0) l->SetState(kStateCloudMove);
  if (l->GetState() != kStateCloudMove) return 1;
  s->SetX(s->GetX() + 1);
  // Wraps from beyond the right edge to left of the map, so a cloud at 1524 steps to 1525 and is
  // put at -500.
  if (s->GetX() > 1524) s->SetX(-500);
  // The farther clouds drift slower: frame n moves a pixel every 25 * n ms.
  l->SetTimeDelay(DWORD(25 * std::max(s->GetImageIndex(), 0)));
  return 1;
}

int TravelCloudLogic(CDynamic* dynamic) { return GlobeCloudLogic(dynamic); }

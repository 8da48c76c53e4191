// The loading picture and its bar, drawn from the engine's report of each loaded item while the
// game manager starts; the maker's logo intro on the frame clock; the partner logo on the tick
// clock; and the three behaviours of the logo intro.
#include "game/frontend/LogoStates.h"

#include <string>

#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "base/platform/Clock.h"
#include "devices/display/DirectSurf.h"
#include "framework/FenGameClock.h"
#include "framework/FenGameWnd.h"
#include "game/app/Cursor.h"
#include "game/app/GameMgr.h"
#include "game/frontend/TitleState.h"
#include "game/screenkit/Fades.h"
#include "game/sound/Sounds.h"
#include "vex/DynamicMgr.h"
#include "vex/Image.h"
#include "vex/ImageSet.h"
#include "vex/Logic.h"
#include "vex/Page.h"
#include "vex/PageMgr.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

namespace {

constexpr DWORD kTitleState = 3;
constexpr DWORD kSetStateCommand = 42023;
constexpr DWORD kLogo2Ms = 2200;

// The bar: (330, 708) to (694, 721), 364 pixels at 100 %.
constexpr int kBarLeft = 330, kBarTop = 708, kBarRight = 694, kBarBottom = 721;
constexpr int kBarWidth = kBarRight - kBarLeft;

int s_nItemCount = 0;
int s_nLastRunItems = 0;     // items the last loading screen saw before it ended
int s_nPercent = 0;
int s_nLastPercent = 0;      // the percentage at the first report of a run
DWORD s_dwLastBarDraw = 0;   // clock time of the last bar drawing
bool s_bBarDrawn = false;    // none yet since the screen started

DWORD s_dwWait = 0;          // logo: time left before the intro's next step
DWORD s_dwEndTime = 0;       // second logo: when it ends, on the tick clock
bool s_bExternalLogo2 = false;

// Sprite ids and places of the logo intro.
constexpr DWORD kBallId = 101, kStarId = 102, kUrlId = 103;
constexpr DWORD kLogicActive = 15;

CPageMgr* Pages() { return g_Vex.IsValid() ? g_Vex.GetPageMgr() : nullptr; }

void PresentBackPage(bool present) {
  CPageMgr* pages = Pages();
  if (!pages) return;
  pages->CopyBackPageToWorkPage();
  if (present && pages->GetViewPage()) pages->GetViewPage()->Update();
}

void PostCommand(DWORD command, LONG value) { ::PostMessage(g_hWnd, WM_COMMAND, WPARAM(command), value); }

void AddIntroSprite(DWORD id, const char* behaviour) {
  if (CDynamicMgr* dynamics = g_Vex.IsValid() ? g_Vex.GetDynamicMgr() : nullptr)
    dynamics->AddSprite(id, 0, 0, 0, behaviour, 0);
}

void RemoveIntroSprite(DWORD id) {
  CDynamicMgr* dynamics = g_Vex.IsValid() ? g_Vex.GetDynamicMgr() : nullptr;
  if (CSprite* sprite = dynamics ? dynamics->GetSpriteFromID(id) : nullptr) sprite->SetFlag(OBJF_REMOVE);
}

// The frame number of the sprite's picture within its set; -1 without one.
int FrameOf(const CSprite* s) { return s->GetImage() ? s->GetImageIndex() : -1; }

}  // namespace

// ---- Loading screen ----

int CLoadingState::GetItemCount() { return s_nItemCount; }
int CLoadingState::GetLastRunItems() { return s_nLastRunItems; }
int CLoadingState::GetPercent() { return s_nPercent; }

void CLoadingState::Clear() {
  s_nItemCount = 0;
  s_nPercent = 0;
  CBaseState::Clear();
}

bool CLoadingState::Init(DWORD id, int param, void* data, DWORD flags) {
  if (!CBaseState::Init(id, param, data, flags)) return false;
  s_bBarDrawn = false;
  if (g_Vex.IsValid() && g_Vex.IsWindowed()) ShowBusyCursor(true);
  DoLoadScreen(this);
  PresentBackPage(true);
  if (g_Vex.IsValid()) {
    g_Vex.SetFlag(VEXF_IMAGEPROGRESS);
    g_Vex.SetLoadProgressFunc(&CLoadingState::LoadProgress);
    if (!g_Vex.IsWindowed()) Fen_ForceHideCursor();
  }
  return true;
}

void CLoadingState::Term() {
  if (m_dwID == kFenNoState) return;
  UpdateProgressBar(100);
  FenGameClock().Sleep(150);
  if (CPageMgr* pages = Pages()) pages->DisplayClearPages(0);
  FenGameClock().Sleep(150);
  // A press queued while loading must not skip the logo that follows.
  if (CFenGameWnd* window = CFenGameWnd::GetGameWnd()) {
    window->RemoveMessage(513);
    window->RemoveMessage(WM_KEYDOWN);
  }
  if (g_Vex.IsValid() && g_Vex.IsWindowed()) ShowBusyCursor(false);
  // Kept before the base's Term, which clears the count.
  s_nLastRunItems = s_nItemCount;
  CBaseState::Term();
  if (g_Vex.IsValid()) g_Vex.SetLoadProgressFunc(nullptr);
  Clear();
}

bool CLoadingState::DoLoadScreen(CBaseState* state) {
  CPageMgr* pages = Pages();
  std::string path;
  if (pages && g_sExternalLoadingScreen[0] && Title_ResolveExternalPicture(g_sExternalLoadingScreen, path) &&
      pages->AddPage(path.c_str(), 2))
    return true;
  return state && state->LoadScreen("Loading", 2, false);
}

void CLoadingState::LoadProgress(CVex* /*vex*/) {
  ++s_nItemCount;
  if (s_nItemCount == 1) s_nLastPercent = s_nPercent;
  s_nPercent = int(float(s_nItemCount) / float(kLoadingTotalItems) * 100.0f);
  // The frame timer does not run while the game manager loads: the bar is drawn from here.
  if (s_nPercent > s_nLastPercent && g_StateMgr.GetCurStateID() == kLoadingStateID)
    if (CFenGameState* state = g_StateMgr.GetCurState()) state->OnUpdate();
}

bool CLoadingState::OnUpdate() {
  const DWORD now = FenGameClock().Now();
  if (!s_bBarDrawn || TickDiff(now, s_dwLastBarDraw) > 49) {
    s_bBarDrawn = true;
    s_dwLastBarDraw = now;
    UpdateProgressBar(s_nPercent);
  }
  return true;
}

int CLoadingState::BarRight(int percent) {
  if (percent < 1) percent = 0;
  if (percent >= 100) return kBarRight;
  return kBarLeft + int(percent / 100.0 * kBarWidth) + 1;
}

bool CLoadingState::UpdateProgressBar(int percent) {
  CPageMgr* pages = Pages();
  CVirtPage* work = pages ? pages->GetWorkPage() : nullptr;
  if (!work || !work->GetSurface()) return false;
  RECT bar{kBarLeft, kBarTop, BarRight(percent), kBarBottom};
  DWORD colour = 100;
  const int depth = pages->GetViewPage() ? pages->GetViewPage()->GetDepth() : work->GetDepth();
  if (depth == 24 || depth == 32)
    colour = 0x0FDC00;
  else if (depth == 16)
    colour = CDirectSurf::RgbToWord(0, 220, 15);
  work->GetSurface()->FillRect(&bar, colour);
  return g_Vex.FullSwap() >= 0;
}

bool CLoadingState::OnPaint() {
  PresentBackPage(true);
  UpdateProgressBar(s_nPercent);
  return true;
}

bool CLoadingState::OnRePaint(bool full) {
  DoLoadScreen(this);
  PresentBackPage(!full);
  UpdateProgressBar(s_nPercent);
  return true;
}

// ---- Logo screen ----

bool CLogoState::Init(DWORD id, int param, void* data, DWORD flags) {
  if (!CBaseState::Init(id, param, data, flags)) return false;
  LoadScreen("Logo", 2, false);
  PresentBackPage(false);
  m_nIntroStep = 1;
  s_dwWait = 0;
  if (g_Vex.IsValid() && !g_Vex.IsWindowed()) Fen_ForceHideCursor();
  m_nNextState = g_bDoLogo2 ? int(kLogo2StateID) : int(kTitleState);
  return true;
}

void CLogoState::Term() {
  if (m_dwID == kFenNoState) return;
  CBaseState::Term();
  if (g_Vex.IsValid()) g_Vex.GetDynamicMgr()->RemoveAll();
  Clear();
}

bool CLogoState::OnUpdate() {
  UpdateLogoIntro();
  UpdateVex32();
  return true;
}

void CLogoState::UpdateLogoIntro() {
  if (s_dwWait != 0) {
    // The frame time: the game manager's, capped at 100 ms.
    if (g_dwDeltaTime < s_dwWait) {
      s_dwWait -= g_dwDeltaTime;
      return;
    }
    s_dwWait = 0;
  }
  switch (m_nIntroStep) {
    case 1:
      m_nIntroStep = 2;
      s_dwWait = 1500;
      break;
    case 2:
      Sounds_PlaySound("LOGO_DRUMS");
      AddIntroSprite(kBallId, "LogoBallLogic");
      m_nIntroStep = 3;
      s_dwWait = 1300;
      break;
    case 3:
      RemoveIntroSprite(kBallId);
      m_nIntroStep = 4;
      s_dwWait = 50;
      break;
    case 4:
      AddIntroSprite(kStarId, "LogoStarLogic");
      Sounds_PlaySound("LOGO_SYMBAL");
      m_nIntroStep = 5;
      s_dwWait = 700;
      break;
    case 5:
      if (g_bDoVelmoorLogoUrl) AddIntroSprite(kUrlId, "LogoUrlLogic");
      m_nIntroStep = 6;
      s_dwWait = 1500;
      break;
    case 6:
      RemoveIntroSprite(kStarId);
      m_nIntroStep = 9;
      s_dwWait = 4000;
      break;
    case 9:
      PostCommand(kSetStateCommand, m_nNextState);
      break;
    default:
      break;
  }
}

bool CLogoState::OnKeyDown(int /*ch*/, LONG key) {
  // Only space and escape skip; every key is taken.
  if (key == 32 || key == 27) g_StateMgr.SetState(DWORD(m_nNextState));
  return true;
}

bool CLogoState::OnLButtonDown(WORD, int, int) {
  g_StateMgr.SetState(DWORD(m_nNextState));
  return true;
}

bool CLogoState::OnRePaint(bool full) {
  LoadScreen("Logo", 2, false);
  PresentBackPage(!full);
  return true;
}

// ---- Second logo screen ----

bool CLogo2State::UsedExternalPicture() { return s_bExternalLogo2; }

bool CLogo2State::Init(DWORD id, int param, void* data, DWORD flags) {
  if (!CBaseState::Init(id, param, data, flags)) return false;
  CPageMgr* pages = Pages();
  std::string path;
  s_bExternalLogo2 = pages && g_sExternalLogo2Screen[0] &&
                     Title_ResolveExternalPicture(g_sExternalLogo2Screen, path) && pages->AddPage(path.c_str(), 2) &&
                     pages->AddPage(path.c_str(), 1);
  if (!s_bExternalLogo2) {
    LoadScreen("Logo2", 2, false);
    PresentBackPage(false);
    UpdateVex32();
  }
  if (pages) Fades_DoAllOutTransition(500);
  s_dwEndTime = FenGameClock().Now() + kLogo2Ms;
  return true;
}

void CLogo2State::Term() {
  if (m_dwID == kFenNoState) return;
  CBaseState::Term();
  Clear();
}

bool CLogo2State::OnUpdate() {
  // The tick clock, not the game clock: a paused game still leaves the second logo on time.
  if (TickReached(FenGameClock().Now(), s_dwEndTime)) PostCommand(kSetStateCommand, LONG(kTitleState));
  return true;
}

bool CLogo2State::OnKeyDown(int /*ch*/, LONG key) {
  if (key == 32 || key == 27) g_StateMgr.SetState(kTitleState);
  return true;
}

bool CLogo2State::OnLButtonDown(WORD, int, int) {
  g_StateMgr.SetState(kTitleState);
  return true;
}

bool CLogo2State::OnRePaint(bool full) {
  LoadScreen("Logo2", 2, false);
  PresentBackPage(!full);
  return true;
}

// ---- Logo behaviours ----

int LogoBallLogic(CDynamic* dynamic) {
  auto* s = static_cast<CSprite*>(dynamic);
  CLogic* logic = s->GetLogic();
  if (logic->GetState() == 0) {
    s->SetX(609);
    s->SetY(398);
    s->SetImage("LOGO_BALL", 5);
    logic->SetState(kLogicActive);
  } else if (logic->GetState() == kLogicActive && s->GetImage()) {
    const int shown = FrameOf(s);
    int frame = Fen_GetRandom(1, 4);
    // Two redraws at most: the same picture may still come up twice in a row.
    for (int redraw = 0; redraw < 2 && frame == shown; ++redraw) frame = Fen_GetRandom(1, 4);
    s->SetImage(DWORD(frame));
  }
  logic->SetTimeDelay(20);
  return 1;
}

int LogoStarLogic(CDynamic* dynamic) {
  auto* s = static_cast<CSprite*>(dynamic);
  CLogic* logic = s->GetLogic();
  // The star's frame and its growing delay live on the behaviour: m_nX1 and m_nY1.
  if (logic->GetState() == 0) {
    logic->m_nX1 = 0;
    logic->m_nY1 = 0;
    s->SetX(392);
    s->SetY(285);
    s->SetImage("LOGO_STAR", 0);
    logic->SetState(kLogicActive);
  } else if (logic->GetState() == kLogicActive) {
    ++logic->m_nY1;
    static constexpr int kNext[] = {2, 3, 1, 0};  // 0 -> 2 -> 1 -> 3 -> 0
    if (logic->m_nX1 >= 0 && logic->m_nX1 <= 3) logic->m_nX1 = kNext[logic->m_nX1];
    s->SetImage(DWORD(logic->m_nX1));
  }
  logic->SetTimeDelay(DWORD(logic->m_nY1));
  return 1;
}

int LogoUrlLogic(CDynamic* dynamic) {
  auto* s = static_cast<CSprite*>(dynamic);
  CLogic* logic = s->GetLogic();
  if (logic->GetState() == 0) {
    s->SetX(512);
    s->SetY(516);
    s->SetImage("LOGO_URL", 1);
    logic->SetState(kLogicActive);
  } else if (logic->GetState() == kLogicActive && s->GetImageSet()) {
    const int frame = FrameOf(s);
    if (frame >= 0 && frame < s->GetImageSet()->GetLastImageIndex()) s->SetImage(DWORD(frame + 1));
  }
  logic->SetTimeDelay(80);
  return 1;
}

// The firework launcher and its balls: a ball follows its mirrored flight and bursts into the
// pieces of its picture at its burst time or height, whichever comes first.
#include "game/screenkit/Fireworks.h"

#include <cstdio>

#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "game/screenkit/FenFuncSimpProjectileYFlip.h"
#include "game/screenkit/LogicTime.h"
#include "game/screenkit/Particles.h"
#include "game/screenkit/SpriteUtils.h"
#include "vex/DynamicMgr.h"
#include "vex/Image.h"
#include "vex/Logic.h"
#include "vex/Page.h"
#include "vex/PageMgr.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"
#include "vex/VexObj.h"

// Launches balls at random intervals and drives each one until it bursts. Init, Start and then
// Update once a frame is the order the launcher needs; MakeFirework adds a ball sprite and hangs a
// heap-allocated path on its logic. From then on FireworksBallLogic moves the ball, calls Burst
// when its time or height is reached, and frees the path when told of the removal. The launcher
// and the balls share s_nNumFireworks, which the ball logic raises and lowers and Update reads to
// limit launches.
int s_nNumFireworks = 0;

namespace {

constexpr DWORD kActive = 15, kRemoving = 29;
constexpr int kBallZ = 1990;
constexpr double s_nAverageBallTravelTime = 1.7;
constexpr double s_nAverageBallsPerSecond = 0.03;
constexpr int kMostBallsBeforeLaunch = 4;
// The pieces in the air at once that the launcher takes room for when it starts: a burst throws
// 16, and the launcher keeps a few balls in flight (with room for bursts thrown beside it).
constexpr int kPiecesReserved = 256;

// Types are drawn from 1 to 4 and index these tables directly. Entry 0 stays unused, because a
// type of 0 marks a ball that has not had its first call.
const char s_aryExpBalls[5][128] = {"", "GAME_FIREWORKS_F", "GAME_FIREWORKS_L", "GAME_FIREWORKS_I", "GAME_FIREWORKS_P"};
// Where each of the 16 burst pieces lies inside its ball's picture, by ball type.
const int s_aryExpBallsX[5][16] = {{},
                                   {0, 7, 16, 17, 0, 9, 12, 18, 0, 5, 14, 21, 0, 2, 14, 21},
                                   {0, 5, 10, 20, 0, 6, 14, 22, 0, 9, 16, 21, 0, 7, 14, 20},
                                   {0, 4, 13, 21, 0, 0, 12, 19, 0, 6, 13, 17, 0, 5, 13, 19},
                                   {0, 4, 14, 19, 0, 8, 11, 22, 0, 10, 15, 19, 0, 6, 13, 20}};
const int s_aryExpBallsY[5][16] = {{},
                                   {0, 0, 1, 0, 6, 9, 0, 6, 11, 11, 10, 14, 23, 18, 23, 18},
                                   {0, 4, 0, 0, 6, 3, 2, 8, 12, 17, 10, 14, 21, 19, 17, 23},
                                   {0, 0, 0, 0, 5, 6, 8, 7, 14, 14, 12, 14, 21, 22, 19, 17},
                                   {0, 0, 0, 1, 6, 9, 2, 6, 10, 15, 11, 13, 21, 19, 18, 24}};

CSprite* AsSprite(CDynamic* d) { return static_cast<CSprite*>(d); }
DWORD Now() { return g_dwGameTime; }
bool AnyLeft() { return Utils_ExistSpriteID(kFireworkBallId) || Utils_ExistSpriteID(kFireworkPieceId); }

// Clearing the pointer lets this run twice for one ball, first in Burst and again at the removal
// notice, where deleting null does nothing.
void FreePath(CLogic* l) {
  delete static_cast<CFenFuncSimpProjectileYFlip*>(l->m_pData1);
  l->m_pData1 = nullptr;
}

void Burst(CSprite* ball, CLogic* l) {
  const int type = l->m_nData1;
  char pieces[sizeof(s_aryExpBalls[0]) + 16];
  std::snprintf(pieces, sizeof pieces, "%s_BREAKUP01", s_aryExpBalls[type]);
  CImage* image = ball->GetImage();
  ExplodeImagePieces({pieces, s_aryExpBallsX[type], s_aryExpBallsY[type], 16}, ball->GetX(), ball->GetY(),
                     ball->GetZ(), image ? image->GetWidth() : 0, image ? image->GetHeight() : 0, 50, 100, 75, 150, 25,
                     100, 750, 0, 600, kFireworkPieceId, 0, 0);
  // The count is not lowered here: the removal notice that follows does it, so a burst ball is
  // subtracted once.
  FreePath(l);
  ball->Remove();
}

}  // namespace

bool CFireworks::Init(double seconds) {
  if (seconds < 0) return false;
  m_bFinished = m_bRunning = m_bStopping = m_bFirstFrameDone = false;
  // The count is shared by all launchers, so initialising one resets it for any other.
  s_nNumFireworks = 0;
  m_dDuration = seconds;
  m_bInit = true;
  return true;
}

void CFireworks::Start() {
  if (!m_bInit || m_bRunning) return;
  m_dwStartTime = m_dwLaunchTime = Now();
  m_bFirstFrameDone = false;
  Particles_ReservePieces(kPiecesReserved);
  m_bRunning = true;
}

void CFireworks::Update() {
  if (!m_bRunning || m_bStopping) return;
  // The first update after Start does nothing, so neither the duration check nor a launch happens
  // on that frame.
  if (!m_bFirstFrameDone) {
    m_bFirstFrameDone = true;
    return;
  }
  if (m_dDuration > 0 && (Now() - m_dwStartTime) / 1000.0 >= m_dDuration) {
    Stop();
    return;
  }
  // The longer since the last launch, the likelier the next: after 10 seconds 0.3 is added, so a
  // random part above 0.7 launches. Just after a launch the added part is too small for the sum to
  // pass 1.
  const double chance = Fen_GetRandom(0, 999) / 1000.0 + s_nAverageBallsPerSecond * ((Now() - m_dwLaunchTime) / 1000.0);
  if (chance > 1 && s_nNumFireworks <= kMostBallsBeforeLaunch) MakeFirework();
}

void CFireworks::Stop() {
  if (!m_bRunning || m_bStopping) return;
  Utils_RemoveSpriteID(kFireworkBallId, true);
  Utils_RemoveSpriteID(kFireworkPieceId, true);
  m_bStopping = true;
}

void CFireworks::StopNoRemove() { m_bStopping = true; }

bool CFireworks::IsFinished() {
  // Once set, the finished state stays until Init or Term clears it.
  if (m_bStopping && !AnyLeft()) m_bFinished = true;
  return m_bFinished;
}

void CFireworks::Term() {
  m_bInit = m_bRunning = m_bStopping = m_bFinished = false;
  m_dDuration = 0;
}

void CFireworks::MakeFirework() {
  CVex* vex = Utils_RunningEngine();
  if (!vex) return;
  CSprite* ball = vex->GetDynamicMgr()->AddSprite(kFireworkBallId, 0, 0, kBallZ, "FireworksBallLogic", 0);
  if (!ball) return;
  const int xStart = Fen_GetRandom(0, 1000), yStart = Fen_GetRandom(700, 900);
  const int xEnd = Fen_GetRandom(200, 600), yEnd = Fen_GetRandom(30, 275);
  const int travel = int(s_nAverageBallTravelTime * 1000);
  auto* path = new CFenFuncSimpProjectileYFlip;
  // The end height is passed as the apex too, so the ball is still climbing towards its highest
  // point when its fuse runs out.
  path->Init_g(vex->GetPageMgr()->GetBackPage()->GetHeight(), int(Now()), xStart, yStart, xEnd, yEnd, travel, yEnd,
               true, false);
  // Told of its removal from the start, so a ball stopped before its first call frees its path.
  ball->SetFlag(OBJF_REMOVENOTICE);
  CLogic* l = ball->GetLogic();
  l->m_dwFlags |= 1;
  l->m_pData1 = path;
  l->m_nY2 = yEnd;
  // The fuse is five sevenths of the travel time: 1700 - 3400 / 7 = 1700 - 485 = 1215 ms in
  // integer arithmetic.
  l->m_dwTime2 = Now() + DWORD(travel - 2 * travel / 7);
  // Reached only when a ball was made, so a failed attempt leaves the launch chance growing.
  m_dwLaunchTime = Now();
}

int FireworksBallLogic(CDynamic* dynamic) {
  CSprite* ball = AsSprite(dynamic);
  CLogic* l = ball->GetLogic();
  if (l->GetState() == kRemoving) {
    // A ball removed before its first call still has type 0 and was never added to the count.
    if (l->m_nData1) --s_nNumFireworks;  // counted at its first call
    FreePath(l);
    return 1;
  }
  auto* path = static_cast<CFenFuncSimpProjectileYFlip*>(l->m_pData1);
  if (!path) return 0;
  if (l->GetState() == 0) {
    l->m_nData1 = Fen_GetRandom(1, 4);
    ball->SetImage(s_aryExpBalls[l->m_nData1]);
    ball->SetAni("GAME_CYCLE50", 0);
    ball->SetZ(kBallZ);
    ball->SetFlag(OBJF_REMOVENOTICE | OBJF_NOHITDETECT);
    ++s_nNumFireworks;
    l->SetState(kActive);
  }
  ball->UpdateAni();
  int x = 0, y = 0;
  if (path->GetPos(int(Now()), x, y)) {
    ball->SetX(x);
    ball->SetY(y);
  }
  // Screen y grows downward, so a smaller y means the ball has risen above its target height.
  if (Time_Reached(Now(), l->m_dwTime2) || ball->GetY() < l->m_nY2) Burst(ball, l);
  return 1;
}

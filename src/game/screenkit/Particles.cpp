// The exploding picture pieces and the inside-out particles: every piece owns its mirrored flight
// and its fade curve and frees them when it goes, whoever removes it.
#include "game/screenkit/Particles.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "framework/FenFuncPointList.h"
#include "game/screenkit/FenFuncSimpProjectileYFlip.h"
#include "game/screenkit/LogicTime.h"
#include "game/screenkit/SpriteUtils.h"
#include "vex/DynamicMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/Logic.h"
#include "vex/Page.h"
#include "vex/PageMgr.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"
#include "vex/VexObj.h"

namespace {

constexpr DWORD kActive = 15, kRemoving = 29;
constexpr DWORD kParticleId = 201;

CSprite* AsSprite(CDynamic* d) { return static_cast<CSprite*>(d); }
DWORD Now() { return g_dwGameTime; }

// The fade curves of pieces that have landed, kept with the room for their points for the pieces
// of the next bursts: bursts go on for as long as the fireworks, 16 pieces each. The game's
// objects live on the main thread.
constexpr size_t kSpareFades = 256;
std::vector<CFenFuncPointList*>& SpareFades() {
  static auto* spare = [] {
    auto* fades = new std::vector<CFenFuncPointList*>;
    fades->reserve(kSpareFades);
    return fades;
  }();
  return *spare;
}

CFenFuncPointList* TakeFade() {
  std::vector<CFenFuncPointList*>& spare = SpareFades();
  if (spare.empty()) return new CFenFuncPointList;
  CFenFuncPointList* fade = spare.back();
  spare.pop_back();
  return fade;
}

void GiveFade(CFenFuncPointList* fade) {
  if (!fade) return;
  std::vector<CFenFuncPointList*>& spare = SpareFades();
  if (spare.size() < kSpareFades)
    spare.push_back(fade);
  else
    delete fade;
}

// A fade curve of a piece: three points.
constexpr int kFadePoints = 3;

void FreeCurves(CLogic* l) {
  delete static_cast<CFenFuncSimpProjectileYFlip*>(l->m_pData1);
  GiveFade(static_cast<CFenFuncPointList*>(l->m_pData2));
  l->m_pData1 = l->m_pData2 = nullptr;
}

// One end of a particle's flight along one axis: near the inner centre it aims at the middle of
// the outer span, off it at the band between the inner and the outer edge on its side.
int OutwardTarget(int start, int innerLo, int innerHi, int outerLo, int outerHi) {
  const int centre = (innerLo + innerHi) / 2;
  const int quarter = (outerHi - outerLo) / 4;
  if (std::abs(start - centre) <= (innerHi - innerLo) / 4) return Fen_GetRandom(outerLo + quarter, outerHi - quarter);
  return start < centre ? Fen_GetRandom(outerLo, innerLo) : Fen_GetRandom(innerHi, outerHi);
}

}  // namespace

bool ExplodeImagePieces(const SExplodePieces& pieces, int cx, int cy, int z, int width, int height, int riseMin,
                        int riseMax, int fallMin, int fallMax, int spreadMin, int spreadMax, int durationMs,
                        int delayMs, int fadeStartMs, DWORD spriteId, int xBias, int yBias) {
  if (!pieces.imageSet || !*pieces.imageSet || !pieces.xOffsets || !pieces.yOffsets || pieces.count < 1) return false;
  if (riseMin > riseMax || fallMin > fallMax || spreadMin > spreadMax) return false;
  CVex* vex = Utils_RunningEngine();
  if (!vex) return false;
  const int screenHeight = vex->GetPageMgr()->GetBackPage()->GetHeight();
  const DWORD start = Now() + DWORD(delayMs);
  const int left = cx - width / 2, top = cy - height / 2;
  for (int i = 0; i < pieces.count; ++i) {
    CImage* image = vex->GetImageMgr()->GetImage(pieces.imageSet, i + 1);
    if (!image) continue;
    const int sx = left + pieces.xOffsets[i] + image->GetWidth() / 2;
    const int sy = top + pieces.yOffsets[i] + image->GetHeight() / 2;
    const int side = Fen_GetRandom(1) ? 1 : -1;
    int ex = sx + side * Fen_GetRandom(spreadMin, spreadMax) + xBias;
    if (ex == sx) ex = sx + side;
    int ey = sy + Fen_GetRandom(fallMin, fallMax) + yBias;
    if (ey < sy + 5) ey = sy + 5;
    int apex = sy + yBias - Fen_GetRandom(riseMin, riseMax);
    if (apex > sy - 5) apex = sy - 5;

    auto* path = new CFenFuncSimpProjectileYFlip;
    path->Init_g(screenHeight, int(start), sx, sy, ex, ey, durationMs, apex, true, false);
    CFenFuncPointList* fade = TakeFade();
    fade->Init(double(int(start)), 0, false, kFadePoints);
    fade->AddPoint(0, 0, 0);
    fade->AddPoint(fadeStartMs, 0, 0);
    fade->AddPoint(durationMs, 255, 0);

    CSprite* s = vex->GetDynamicMgr()->AddSprite(spriteId, sx, sy, z, "ExplodeImagePiecesLogic", 0);
    if (!s) {
      delete path;
      GiveFade(fade);
      continue;
    }
    // Told of its removal from the start, so a piece removed before its first call frees its curves.
    s->SetFlag(OBJF_REMOVENOTICE);
    s->SetImage(pieces.imageSet, DWORD(i + 1));
    s->SetAlphaValue(0);
    s->SetDrawFlag(DRAWF_ALPHA);
    CLogic* l = s->GetLogic();
    l->m_dwFlags |= 1;
    l->m_pData1 = path;
    l->m_pData2 = fade;
    l->m_dwTime1 = start;
    l->m_dwTime2 = start + DWORD(durationMs);
  }
  return true;
}

void Particles_ReservePieces(int count) {
  CVex* vex = Utils_RunningEngine();
  if (!vex || count <= 0) return;
  vex->GetDynamicMgr()->ReserveSprites(count);
  CFenFuncSimpProjectileYFlip::ReserveBlocks(size_t(count));
  std::vector<CFenFuncPointList*>& spare = SpareFades();
  while (spare.size() < std::min(size_t(count), kSpareFades)) {
    auto* fade = new CFenFuncPointList;
    fade->Init(0, 0, false, kFadePoints);  // with the room for its points
    spare.push_back(fade);
  }
}

int ExplodeImagePiecesLogic(CDynamic* dynamic) {
  CSprite* s = AsSprite(dynamic);
  CLogic* l = s->GetLogic();
  if (l->GetState() == kRemoving) {
    FreeCurves(l);
    return 1;
  }
  if (l->GetState() == 0) {
    l->SetState(kActive);
    s->SetFlag(OBJF_REMOVENOTICE | OBJF_NOHITDETECT);
  }
  if (Time_Reached(Now(), l->m_dwTime2)) {
    FreeCurves(l);
    s->Remove();
    return 1;
  }
  int x = 0, y = 0;
  if (auto* path = static_cast<CFenFuncBaseTXY*>(l->m_pData1); path && path->GetPos(int(Now()), x, y)) {
    s->SetX(x);
    s->SetY(y);
  }
  double alpha = 0, unused = 0;
  if (auto* fade = static_cast<CFenFuncBaseTXY*>(l->m_pData2); fade && fade->GetPos(double(int(Now())), alpha, unused))
    s->SetAlphaValue(BYTE(alpha < 0 ? 0 : alpha > 255 ? 255 : int(alpha)));
  return 1;
}

int Particles_AddRandomInToOut(int count, int speed, int z, const RECT& inner, const RECT& outer, int /*unused*/,
                               int maxDelayMs, const char* imageSet, int frame, bool stepFrames, bool fadeOut) {
  CVex* vex = Utils_RunningEngine();
  if (!vex || speed <= 0) return 0;
  int added = 0;
  for (int i = 0; i < count; ++i) {
    const int sx = Fen_GetRandom(int(inner.left), int(inner.right));
    const int sy = Fen_GetRandom(int(inner.top), int(inner.bottom));
    const int ex = OutwardTarget(sx, inner.left, inner.right, outer.left, outer.right);
    const int ey = OutwardTarget(sy, inner.top, inner.bottom, outer.top, outer.bottom);
    const DWORD start = maxDelayMs > 0 ? Now() + DWORD(Fen_GetRandom(0, maxDelayMs)) : Now();
    const DWORD flight = DWORD((int64_t(std::abs(ex - sx)) + std::abs(ey - sy)) * 1000 / speed);
    CSprite* s = vex->GetDynamicMgr()->AddSprite(kParticleId, sx, sy, z, "DirectFlyingObjectLogic", 0);
    if (!s) continue;
    s->SetImage(imageSet, DWORD(frame));
    CLogic* l = s->GetLogic();
    l->m_nX1 = sx, l->m_nY1 = sy, l->m_nX2 = ex, l->m_nY2 = ey;
    l->m_dwTime1 = start;
    l->m_dwTime2 = start + flight;
    l->m_nParam1 = l->m_nParam2 = 0;
    l->m_nData1 = stepFrames;
    l->m_nData2 = fadeOut;
    ++added;
  }
  return added;
}

// The mirrored projectile arc: the upward flight computed by the base, flipped about the height.
#include "game/screenkit/FenFuncSimpProjectileYFlip.h"

#include <cstdlib>

#include "base/fen/FenRecycler.h"

namespace {
// Lets callers work in screen coordinates while the base classes compute in coordinates where y
// grows upward. Init_g and Init store the mirror height and hand the base height minus each y;
// GetPos asks the base for a position and mirrors its y back with the same stored height. An
// initialiser must therefore run before GetPos gives meaningful positions. Projectile objects take
// their memory from one shared recycler, which ReserveBlocks can fill ahead of use.
constinit CFenRecycler s_flightBlocks{sizeof(CFenFuncSimpProjectileYFlip), 256};
}  // namespace

void* CFenFuncSimpProjectileYFlip::operator new(std::size_t size) { return s_flightBlocks.Take(size); }
void CFenFuncSimpProjectileYFlip::operator delete(void* block, std::size_t size) noexcept {
  s_flightBlocks.Give(block, size);
}
void CFenFuncSimpProjectileYFlip::ReserveBlocks(std::size_t count) { s_flightBlocks.Reserve(count); }

CFenFuncSimpProjectileYFlip::~CFenFuncSimpProjectileYFlip() = default;

bool CFenFuncSimpProjectileYFlip::Init_g(int height, int t0Ms, int xStart, int yStart, int xEnd, int yEnd,
                                         int durationMs, int apexY, int xAtT0, bool holdBefore, bool holdAfter) {
  m_nHeight = height;
  // The apex goes to the base as a rise above the start, a length that mirroring leaves unchanged:
  // yStart 800 and apexY 100 give 700.
  return CFenFuncSimpProjectile::Init_g(t0Ms, xStart, height - yStart, xEnd, height - yEnd, durationMs,
                                        std::abs(yStart - apexY), xAtT0, holdBefore, holdAfter);
}

bool CFenFuncSimpProjectileYFlip::Init_g(int height, int t0Ms, int xStart, int yStart, int xEnd, int yEnd,
                                         int durationMs, int apexY, bool holdBefore, bool holdAfter) {
  return Init_g(height, t0Ms, xStart, yStart, xEnd, yEnd, durationMs, apexY, xStart, holdBefore, holdAfter);
}

bool CFenFuncSimpProjectileYFlip::GetPos(int t, int& x, int& y) {
  const bool ok = CFenFuncSimpProjectile::GetPos(t, x, y);
  // A curve that is not initialised leaves x and y alone.
  if (ok) y = m_nHeight - y;
  return ok;
}

CFenFuncSimpVerticalBounceYFlip::~CFenFuncSimpVerticalBounceYFlip() = default;

bool CFenFuncSimpVerticalBounceYFlip::Init(int height, int t0Ms, int x, int y, int vx, int vy, int ax, int ay,
                                           int floorY, int restitution, int energyKept, int maxBounces) {
  m_nHeight = height;
  // Positions are mirrored, but vertical speed and acceleration only change sign: with height 600,
  // y 100 becomes 500 while vy 3 becomes -3.
  return CFenFuncSimpVerticalBounce::Init(t0Ms, x, height - y, vx, -vy, ax, -ay, height - floorY, restitution,
                                          energyKept, maxBounces);
}

bool CFenFuncSimpVerticalBounceYFlip::GetPos(int t, int& x, int& y) {
  const bool ok = CFenFuncSimpVerticalBounce::GetPos(t, x, y);
  if (ok) y = m_nHeight - y;
  return ok;
}

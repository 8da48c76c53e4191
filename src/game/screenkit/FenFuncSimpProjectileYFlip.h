// The projectile arc in screen coordinates: the ballistic flight (y growing upward) mirrored
// about a height, so callers give and receive screen pixels with y growing downward.
#pragma once

#include <cstddef>

#include "framework/FenFuncSimpProjectile.h"
#include "framework/FenFuncSimpVerticalBounce.h"

class CFenFuncSimpProjectileYFlip : public CFenFuncSimpProjectile {
 public:
  CFenFuncSimpProjectileYFlip() = default;
  ~CFenFuncSimpProjectileYFlip() override;
  // The flights of firework balls and of the pieces they burst into come and go every frame:
  // their memory is recycled.
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size) noexcept;
  static void ReserveBlocks(std::size_t count);

  using CFenFuncSimpProjectile::GetPos;

  // A flight from the start to the end point over durationMs whose highest point is at screen
  // y apexY (or the end, when that lies higher); xAtT0 as in the upward arc. height is the
  // mirror line, the height of the screen the flight is drawn on.
  bool Init_g(int height, int t0Ms, int xStart, int yStart, int xEnd, int yEnd, int durationMs, int apexY,
              int xAtT0, bool holdBefore, bool holdAfter);
  // The same passing the start x at t0Ms.
  bool Init_g(int height, int t0Ms, int xStart, int yStart, int xEnd, int yEnd, int durationMs, int apexY,
              bool holdBefore, bool holdAfter);

  bool GetPos(int t, int& x, int& y) override;

  int GetHeight() const { return m_nHeight; }

 private:
  int m_nHeight = 0;
};

// The bouncing fall in screen coordinates: the upward bounce of the base mirrored about a height,
// so a board dropped from above the screen falls down onto its floor line and bounces up from it.
class CFenFuncSimpVerticalBounceYFlip : public CFenFuncSimpVerticalBounce {
 public:
  CFenFuncSimpVerticalBounceYFlip() = default;
  ~CFenFuncSimpVerticalBounceYFlip() override;

  using CFenFuncSimpVerticalBounce::GetPos;

  // As the base, with y, the speed, the acceleration and the floor in screen terms (y downward)
  // and height the mirror line.
  bool Init(int height, int t0Ms, int x, int y, int vx, int vy, int ax, int ay, int floorY, int restitution,
            int energyKept, int maxBounces);
  bool GetPos(int t, int& x, int& y) override;

  int GetHeight() const { return m_nHeight; }

 private:
  int m_nHeight = 0;
};

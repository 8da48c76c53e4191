// Movement and collision on a world's tile attributes: map queries, side-view walking, falling,
// jumping, climbing and elevators, and top-down movement with bumps between objects.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "vex/Dynamic.h"
#include "vex/DynamicMgr.h"
#include "vex/Plane.h"
#include "vex/Trop.h"
#include "vex/Vex.h"
#include "vex/WorldMgr.h"

namespace {

// Moves objects against the solid, ground, ladder and mark attributes of the main plane's tiles,
// with y growing downward. MoveObject cuts long moves into steps, and MoveObjectEx passes each
// step to a handler chosen by the move state, or to the top-down code when the world has that
// flag. A handler corrects the wanted x and y through the check methods and calls Place last,
// because those checks read the old position from the object. The checks also change the move
// state, and MoveObjectEx compares the state afterwards to set its result bits, so their order
// matters.
constexpr DWORD kHitTypeElevator = 128;
// Set when the row under a descending object reads TROP_MARK; the MoveObjectEx methods report it
// as MOVER_MARK.
constexpr DWORD OBJF_METMARK = 0x400000;

// The object's move rectangle relative to its position; an object without one moves as a point.
RECT MoveRect(CDynamic* object) {
  const RECT& r = object->GetMoveRect();
  return r.left == VEX_NOPOS ? RECT{0, 0, 0, 0} : r;
}

bool HasRect(const RECT& r) { return r.left != VEX_NOPOS; }

// In side view, ground differs from solid in that it carries from above only: the wall and head
// checks look for TROP_SOLID alone.
bool IsFloor(int a) { return a == TROP_SOLID || a == TROP_GROUND; }

// Coordinates are added in 64 bits and brought back through here, so a sum beyond the int range
// sticks at its limit instead of wrapping.
int Clamp(int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

void Place(CDynamic* object, int x, int y) {
  object->SetX(x);
  object->SetY(y);
}

}  // namespace

template <class Fn>
bool CWorldMgr::Sample(int a, int b, int resolution, Fn fn) {
  // From 0 to 10 at resolution 4 the samples are 0, 4, 8 and 10. A resolution of 0 or less counts
  // as 1, so the loop ends, and equal ends give a single sample.
  const int64_t step = resolution > 0 ? resolution : 1;
  for (int64_t v = a; v < b; v += step)
    if (fn(int(v))) return true;
  return fn(b);
}

// ---- map queries ----

int CWorldMgr::Attr(int64_t x, int64_t y) {
  CPlane* plane = m_pMainPlane;
  if (!plane || plane->GetWidth() < 1 || plane->GetHeight() < 1) return TROP_CLEAR;
  // A point outside the plane reads as the nearest edge pixel, so the attributes at the border
  // continue outward without end.
  const int px = int(std::clamp<int64_t>(x, 0, plane->GetWidth() - 1));
  const int py = int(std::clamp<int64_t>(y, 0, plane->GetHeight() - 1));
  const int col = plane->XToCol(px), row = plane->YToRow(py);
  const DWORD value = plane->GetValue(col, row);
  // The two special values are compared before the mask below, since they are whole values and not
  // record numbers.
  if (value == CPlane::kEmpty || value == CPlane::kFill) return TROP_CLEAR;
  const size_t index = value & 0xFFFF;
  if (index >= m_trops.size()) return TROP_CLEAR;
  // The record is asked with a position inside the tile, measured from the tile's left and top
  // edges.
  return m_trops[index]->GetAttrib(px - plane->ColToX(col), py - plane->RowToY(row));
}

int CWorldMgr::GetTropAttribFromCoord(int x, int y) { return Attr(x, y); }

// Gives the first and last column of the attribute record under the point: a tile starting at x
// 128 whose record is 64 wide gives 128 and 191. On a 0 result the outputs are left unwritten,
// which LadderCentre relies on only by testing the result.
BOOL CWorldMgr::GetTropLeftRightBorderFromCoord(int x, int y, int* left, int* right) {
  CPlane* plane = m_pMainPlane;
  if (!plane || !left || !right || plane->GetWidth() < 1 || plane->GetHeight() < 1) return 0;
  const int px = std::clamp(x, 0, plane->GetWidth() - 1), py = std::clamp(y, 0, plane->GetHeight() - 1);
  const int col = plane->XToCol(px);
  const DWORD value = plane->GetValue(col, plane->YToRow(py));
  if (value == CPlane::kEmpty || value == CPlane::kFill || (value & 0xFFFF) >= m_trops.size()) return 0;
  *left = plane->ColToX(col);
  *right = Clamp(int64_t(*left) + m_trops[value & 0xFFFF]->GetWidth() - 1);
  return 1;
}

int CWorldMgr::GetTropAtBottom(CDynamic* o, int dx) {
  return Attr(int64_t(o->GetX()) + dx, int64_t(o->GetY()) + MoveRect(o).bottom);
}

int CWorldMgr::GetTropAtTop(CDynamic* o, int dx) {
  return Attr(int64_t(o->GetX()) + dx, int64_t(o->GetY()) + MoveRect(o).top);
}

// At row 0 the row above is clamped back to row 0, so a ladder that reaches the plane's upper edge
// has no top there.
BOOL CWorldMgr::IsLadderTop(int x, int y) {
  return Attr(x, y) == TROP_LADDER && Attr(x, int64_t(y) - 1) != TROP_LADDER;
}

BOOL CWorldMgr::IsObjectOnFloor(CDynamic* o, int dx) {
  // The move rectangle's bottom is the last row the object covers, so what carries it is one row
  // lower. GetTropAtBottom reads the covered row itself.
  return IsFloor(Attr(int64_t(o->GetX()) + dx, int64_t(o->GetY()) + MoveRect(o).bottom + 1));
}

BOOL CWorldMgr::IsObjectOnFloorOrLadder(CDynamic* o, int dx) {
  const int a = Attr(int64_t(o->GetX()) + dx, int64_t(o->GetY()) + MoveRect(o).bottom + 1);
  return IsFloor(a) || a == TROP_LADDER;
}

BOOL CWorldMgr::IsObjectUnderSolid(CDynamic* o, int dy) {
  return Attr(o->GetX(), int64_t(o->GetY()) + MoveRect(o).top + dy) == TROP_SOLID;
}

BOOL CWorldMgr::IsPointInHorizontalLineOfSight(int x1, int y, int x2, DWORD step) {
  const int64_t s = step > 0 ? int64_t(std::min<DWORD>(step, INT_MAX)) : 1;
  if (x1 <= x2) {
    for (int64_t x = x1; x <= x2; x += s)
      if (Attr(x, y) == TROP_SOLID) return 0;
  } else {
    for (int64_t x = x1; x >= x2; x -= s)
      if (Attr(x, y) == TROP_SOLID) return 0;
  }
  // The steps may pass over x2: from 0 to 10 in steps of 4 the loop reads 0, 4 and 8, so the end
  // point is read here.
  return Attr(x2, y) != TROP_SOLID;
}

// Lowers the object to the first row under it that carries, and returns 0 without moving it when
// there is none. The search starts on the bottom row itself, so an object whose bottom row is in
// the floor goes up by one.
BOOL CWorldMgr::MoveObjectToGround(CDynamic* o, DWORD) {
  if (!o || !HasRect(o->GetMoveRect()) || !m_pMainPlane) return 0;
  const int64_t bottom = int64_t(o->GetY()) + o->GetMoveRect().bottom;
  auto stands = [&](int64_t row) {
    const int a = Attr(o->GetX(), row);
    return IsFloor(a) || a == TROP_LADDER;
  };
  // Rows above the plane all read as its top row.
  int64_t row = bottom;
  if (row < 0 && !stands(0)) row = 0;
  for (; row < m_pMainPlane->GetHeight(); ++row) {
    if (stands(row)) {
      // The bottom row goes just above the row found: with bottom at 100 and floor at 120 the
      // object moves down 19, to 119.
      o->AddY(Clamp(row - 1 - bottom));
      return 1;
    }
  }
  return 0;
}

// ---- side view ----

DWORD CWorldMgr::MoveObjectRight(CDynamic* o, int x, int y, int* outX) {
  const RECT m = MoveRect(o);
  // Only the leading edge is sampled, at the wanted y and over the full height. A blocked object
  // keeps its old x and is not moved up to the wall.
  const bool blocked = Sample(Clamp(int64_t(y) + m.top), Clamp(int64_t(y) + m.bottom), o->GetMoveResY(),
                              [&](int row) { return Attr(int64_t(x) + m.right, row) == TROP_SOLID; });
  *outX = blocked ? o->GetX() : x;
  return blocked ? MOVER_BLOCKED | MOVER_EAST : 0;
}

DWORD CWorldMgr::MoveObjectLeft(CDynamic* o, int x, int y, int* outX) {
  const RECT m = MoveRect(o);
  const bool blocked = Sample(Clamp(int64_t(y) + m.top), Clamp(int64_t(y) + m.bottom), o->GetMoveResY(),
                              [&](int row) { return Attr(int64_t(x) + m.left, row) == TROP_SOLID; });
  *outX = blocked ? o->GetX() : x;
  return blocked ? MOVER_BLOCKED | MOVER_WEST : 0;
}

// Without a sideways part no wall is tested. The object still holds its old x here, which is what
// gives the direction.
DWORD CWorldMgr::HorizontalStep(CDynamic* o, int x, int y, int* outX) {
  if (x > o->GetX()) return MoveObjectRight(o, x, y, outX);
  if (x < o->GetX()) return MoveObjectLeft(o, x, y, outX);
  *outX = x;
  return 0;
}

int CWorldMgr::CheckObjectHead(CDynamic* o, int x, int y) {
  const RECT m = MoveRect(o);
  const bool bump = Sample(Clamp(int64_t(x) + m.left), Clamp(int64_t(x) + m.right), o->GetMoveResX(),
                           [&](int col) { return Attr(col, int64_t(y) + m.top) == TROP_SOLID; });
  return bump ? o->GetY() : y;
}

// Searches downward from a solid row for the first free one and returns the y that puts the head
// there. With top -50, an object going from y 200 to 190 starts at row 139; if 144 is the first
// free row, the result is 194. The search ends with 0 once it passes the row just above the
// present head.
BOOL CWorldMgr::GetHeadBumpBottom(CDynamic* o, int col, int row, int* out) {
  const RECT m = MoveRect(o);
  const int64_t limit = int64_t(o->GetY()) + m.top - 1;
  for (int64_t r = row;; ++r) {
    if (r > limit) return 0;
    if (Attr(col, r) != TROP_SOLID) {
      *out = Clamp(r - m.top);
      return 1;
    }
  }
}

int CWorldMgr::CheckUpwardsObjectHead(CDynamic* o, int x, int y) {
  const RECT m = MoveRect(o);
  const int row = Clamp(int64_t(y) + m.top - 1);
  int top = y;
  const bool bump = Sample(Clamp(int64_t(x) + m.left), Clamp(int64_t(x) + m.right), o->GetMoveResX(), [&](int col) {
    return Attr(col, row) == TROP_SOLID && GetHeadBumpBottom(o, col, row, &top);
  });
  if (!bump) return y;
  // MoveObjectEx recognises a head bump by this change of state and adds MOVER_ABOVE.
  o->SetMoveState(MOVE_FALL);
  return top;
}

// Never changes y; its effect is on the state, which becomes MOVE_FALL when no sample along the
// bottom edge finds support.
int CWorldMgr::CheckObjectGround(CDynamic* o, int x, int y) {
  const RECT m = MoveRect(o);
  const int row = Clamp(int64_t(y) + m.bottom);
  const bool stands = Sample(Clamp(int64_t(x) + m.left), Clamp(int64_t(x) + m.right), o->GetMoveResX(), [&](int col) {
    const int below = Attr(col, int64_t(row) + 1);
    // The row at the feet must be free as well, so floor the feet are already sunk in does not
    // count as support.
    if (IsFloor(below) && !IsFloor(Attr(col, row))) return true;
    // A ladder's top row carries like floor, except for a climbing object, which has to be able to
    // pass it.
    return below == TROP_LADDER && IsLadderTop(col, Clamp(int64_t(row) + 1)) && o->GetMoveState() != MOVE_CLIMB;
  });
  if (!stands) o->SetMoveState(MOVE_FALL);
  return y;
}

// Climbs from a floor row to the first row above it that is not floor and returns the y that puts
// the feet there. With bottom 50, a fall from y 100 to 120 starts at row 171; a surface at row 160
// gives 159 - 50 = 109. If floor reaches up to the old feet row, 150, the result is 0: floor the
// object was already inside does not catch it.
BOOL CWorldMgr::GetSupportGroundTop(CDynamic* o, int col, int row, int* out) {
  const int64_t limit = int64_t(o->GetY()) + MoveRect(o).bottom;
  for (int64_t r = row; r >= limit; --r) {
    if (!IsFloor(Attr(col, r))) {
      *out = Clamp(r - MoveRect(o).bottom);
      return 1;
    }
  }
  return 0;
}

// Returns the topmost ladder row above "row", provided the row over it lies no higher than the
// limit.
BOOL CWorldMgr::FindLadderTop(int col, int row, int limit, int* out) {
  if (limit >= row) return 0;
  for (int64_t r = int64_t(row) - 1; r >= limit; --r) {
    if (Attr(col, r) != TROP_LADDER) {
      *out = Clamp(r + 1);
      return 1;
    }
  }
  return 0;
}

int CWorldMgr::CheckDownwardsObjectGround(CDynamic* o, int x, int y) {
  const RECT m = MoveRect(o);
  const int row = Clamp(int64_t(y) + m.bottom + 1);
  // Read at x alone, apart from the landing test below, so a mark is noted whether or not the
  // object lands.
  if (Attr(x, row) == TROP_MARK) o->SetFlag(OBJF_METMARK);
  int landed = y;
  // The first sample that gives a landing decides the height; the samples after it are not read.
  const bool lands = Sample(Clamp(int64_t(x) + m.left), Clamp(int64_t(x) + m.right), o->GetMoveResX(), [&](int col) {
    const int a = Attr(col, row);
    int top = 0;
    if (IsFloor(a) && GetSupportGroundTop(o, col, row, &top)) return landed = top, true;
    // Only a ladder top passed during this move catches the object. The limit works out as the row
    // just under the old feet: with bottom 50 and a fall from 100 to 120 it is 171 + 100 - 120 =
    // 151.
    if (a == TROP_LADDER && o->GetMoveState() != MOVE_CLIMB &&
        FindLadderTop(col, row, Clamp(int64_t(row) + o->GetY() - y), &top))
      return landed = Clamp(int64_t(top) - m.bottom - 1), true;
    return false;
  });
  if (!lands) return y;
  // Callers take MOVE_WALK as the sign of a landing.
  o->SetMoveState(MOVE_WALK);
  return landed;
}

BOOL CWorldMgr::CheckObjectClimb(CDynamic* o, int x, int y) {
  const RECT m = MoveRect(o);
  return Attr(x, int64_t(y) + m.top - 1) == TROP_LADDER || Attr(x, int64_t(y) + m.bottom + 1) == TROP_LADDER;
}

namespace {

// The centre of the attribute span of the tile at (x, row), or x.
int LadderCentre(CWorldMgr& world, int x, int row) {
  int left = 0, right = 0;
  return world.GetTropLeftRightBorderFromCoord(x, row, &left, &right) ? int((int64_t(left) + right) / 2) : x;
}

}  // namespace

// The output is written only when snapping is asked for, so callers fill it with their x
// beforehand.
BOOL CWorldMgr::CanObjectClimbUp(CDynamic* o, int x, int y, int* out, DWORD flags) {
  const int row = Clamp(int64_t(y) + MoveRect(o).top - 1);
  if (Attr(x, row) != TROP_LADDER) return 0;
  if ((flags & MOVEF_SNAPLADDER) && out) *out = LadderCentre(*this, x, row);
  return 1;
}

BOOL CWorldMgr::CanObjectClimbDown(CDynamic* o, int x, int y, int* out, DWORD flags) {
  // Looks one row deeper than the row that carries the object, so the ladder must go on below its
  // top row.
  const int row = Clamp(int64_t(y) + MoveRect(o).bottom + 2);
  if (Attr(x, row) != TROP_LADDER) return 0;
  if ((flags & MOVEF_SNAPLADDER) && out) *out = LadderCentre(*this, x, row);
  return 1;
}

BOOL CWorldMgr::IsObjectOnElevator(CDynamic* o, CDynamic* e, int x, int y, DWORD flags) {
  if (!(flags & MOVEF_ELEVATORS) || !e || e->GetHitType() != kHitTypeElevator) return 0;
  const RECT& h = e->GetHitRect();
  const RECT& m = o->GetMoveRect();
  if (!HasRect(h) || !HasRect(m)) return 0;
  const int64_t ex = e->GetX(), ey = e->GetY();
  // Edges that share one column count as overlap. The height must match exactly: feet at row 150
  // need the elevator's top at 151.
  return int64_t(x) + m.right >= ex + h.left && ex + h.right >= int64_t(x) + m.left &&
         ey + h.top == int64_t(y) + m.bottom + 1;
}

BOOL CWorldMgr::IsFallingObjectOnElevator(CDynamic* o, CDynamic* e, int x, int y, int* out) {
  if (!e) return 0;
  const RECT& h = e->GetHitRect();
  const RECT& m = o->GetMoveRect();
  if (!HasRect(h) || !HasRect(m) || y < o->GetY()) return 0;
  const int64_t top = int64_t(e->GetY()) + h.top;
  // A negative delta is taken back off the top below, so an elevator coming up is compared at its
  // height before that rise; a downward delta is ignored.
  const int64_t rise = e->GetDeltaY() < 1 ? e->GetDeltaY() : 0;
  const int64_t ex = e->GetX();
  // The elevator must not have been above the old feet. With old feet at 150, a top at 160 and a
  // delta of -5, 165 is compared with 150 and passes.
  if (top - rise < int64_t(o->GetY()) + m.bottom) return 0;
  if (!(int64_t(x) + m.right >= ex + h.left && ex + h.right >= int64_t(x) + m.left)) return 0;
  // An object that does not change height has to rest exactly on the elevator; a falling one has
  // to reach at least the row above its top.
  if (y == o->GetY() ? top != int64_t(y) + m.bottom + 1 : int64_t(y) + m.bottom < top - 1) return 0;
  *out = Clamp(top - m.bottom - 1);
  return 1;
}

BOOL CWorldMgr::IsFallingObjectOnElevator(CDynamic* o, int x, int y, int* out, DWORD flags) {
  CDynamicMgr* objects = m_pVex ? m_pVex->GetDynamicMgr() : nullptr;
  if (!(flags & MOVEF_ELEVATORS) || !objects) return 0;
  CObList& list = objects->GetDynamics();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    CDynamic* e = static_cast<CDynamic*>(list.GetNext(pos));
    // The first elevator in the list that fits wins. The object then walks and carries the riding
    // flag, so its next walking step tests the elevator instead of the ground.
    if (e == o || e->GetHitType() != kHitTypeElevator || !IsFallingObjectOnElevator(o, e, x, y, out)) continue;
    o->SetElevator(e);
    o->SetMoveState(MOVE_WALK);
    o->SetFlag(OBJF_RIDESELEVATORS);
    return 1;
  }
  return 0;
}

DWORD CWorldMgr::MoveWalkingObject(CDynamic* o, int x, int y, DWORD flags) {
  // The corrected x replaces the wanted one while the object still holds its old position; the
  // checks below need both.
  const DWORD result = HorizontalStep(o, x, y, &x);
  if (y < o->GetY()) y = CheckUpwardsObjectHead(o, x, y);
  int centre = x;
  // With the catch flag set, climbing down is not tried, even if no ladder is found overhead.
  if ((flags & MOVEF_CATCHLADDERUP) && CanObjectClimbUp(o, x, y, &centre, flags)) {
    o->SetMoveState(MOVE_CLIMB);
    x = centre;
  } else if (!(flags & MOVEF_CATCHLADDERUP) && (flags & MOVEF_CLIMBDOWN) && CanObjectClimbDown(o, x, y, &centre, flags)) {
    o->SetMoveState(MOVE_CLIMB);
    x = centre;
  } else if (o->IsFlagSet(OBJF_RIDESELEVATORS)) {
    // IsObjectOnElevator returns 0 without MOVEF_ELEVATORS, so a rider moved without that flag
    // starts to fall.
    if (!IsObjectOnElevator(o, o->GetElevator(), x, y, flags)) o->SetMoveState(MOVE_FALL);
  } else {
    y = CheckObjectGround(o, x, y);
  }
  Place(o, x, y);
  return result;
}

DWORD CWorldMgr::MoveFallingObject(CDynamic* o, int x, int y, DWORD flags) {
  const int requestedX = x;
  DWORD result = HorizontalStep(o, x, y, &x);
  int landing = y;
  if ((flags & MOVEF_ELEVATORS) && IsFallingObjectOnElevator(o, x, y, &landing, flags)) y = landing;
  // An elevator landing has already set MOVE_WALK and the height; the ground check would look for
  // floor at that height instead.
  if (o->GetMoveState() != MOVE_WALK) y = CheckDownwardsObjectGround(o, x, y);
  int centre = x;
  if ((flags & MOVEF_CATCHLADDERUP) && CanObjectClimbUp(o, x, y, &centre, flags)) {
    o->SetMoveState(MOVE_CLIMB);
    x = centre;
  }
  // A wall beside a ledge can block at the wanted height yet be clear at the landing height, which
  // is higher up. The old block bits are dropped so that the second try alone decides them.
  if (o->GetMoveState() == MOVE_WALK && (result & MOVER_BLOCKED) && x != requestedX) {
    // Landed after a wall stopped the sideways part: try the sideways part again from the ground.
    result &= ~(MOVER_BLOCKED | MOVER_EAST | MOVER_WEST);
    result |= HorizontalStep(o, requestedX, y, &x);
  }
  Place(o, x, y);
  return result;
}

DWORD CWorldMgr::MoveJumpingObject(CDynamic* o, int x, int y, DWORD flags) {
  const DWORD result = HorizontalStep(o, x, y, &x);
  y = CheckUpwardsObjectHead(o, x, y);
  int centre = x;
  // Follows the head check on purpose: catching a ladder replaces the MOVE_FALL of a bump, and
  // MoveObjectEx then reports no MOVER_ABOVE.
  if ((flags & MOVEF_CATCHLADDERUP) && CanObjectClimbUp(o, x, y, &centre, flags)) {
    o->SetMoveState(MOVE_CLIMB);
    x = centre;
  }
  Place(o, x, y);
  return result;
}

int CWorldMgr::MoveClimbingObjectDown(CDynamic* o, int x, int y) {
  y = CheckDownwardsObjectGround(o, x, y);
  // The object drops off when it has not landed and no ladder touches its head or feet any more.
  if (o->GetMoveState() != MOVE_WALK && !CheckObjectClimb(o, x, y)) o->SetMoveState(MOVE_FALL);
  return y;
}

int CWorldMgr::MoveClimbingObjectUp(CDynamic* o, int x, int y) {
  y = CheckUpwardsObjectHead(o, x, y);
  if (CheckObjectClimb(o, x, y)) return y;
  const RECT m = MoveRect(o);
  int top = 0;
  // The climber has left the ladder, so the rows its feet passed are searched for the top to stand
  // on. With bottom 50 and a climb from y 100 to 95, rows 150 up to 146 are read; a ladder top at
  // 148 gives y 97.
  if (FindLadderTop(x, Clamp(int64_t(o->GetY()) + m.bottom + 1), Clamp(int64_t(y) + m.bottom + 1), &top) && y < top) {
    o->SetMoveState(MOVE_WALK);
    return Clamp(int64_t(top) - m.bottom - 1);
  }
  return y;
}

DWORD CWorldMgr::MoveClimbingObject(CDynamic* o, int x, int y, DWORD) {
  // Here the height is settled before the sideways step, so walls are tested at the corrected y.
  // An unchanged y takes the upward path.
  y = y > o->GetY() ? MoveClimbingObjectDown(o, x, y) : MoveClimbingObjectUp(o, x, y);
  const DWORD result = HorizontalStep(o, x, y, &x);
  Place(o, x, y);
  return result;
}

DWORD CWorldMgr::MoveObjectEx(CDynamic* o, int x, int y, DWORD flags) {
  if (!o) return 0;
  if (IsFlagSet(WORLDF_TOPDOWN)) return TopDown_MoveObjectEx(o, x, y, flags);
  const int oldX = o->GetX(), oldY = o->GetY();
  DWORD result = 0;
  switch (o->GetMoveState()) {
    case MOVE_JUMP:
      result = MoveJumpingObject(o, x, y, flags);
      if (o->GetMoveState() == MOVE_FALL) result |= MOVER_ABOVE;
      break;
    case MOVE_CLIMB: result = MoveClimbingObject(o, x, y, flags); break;
    case MOVE_FREE: Place(o, x, y); break;
    case MOVE_JUMPORFALL:
      if (y < o->GetY()) {
        result = MoveJumpingObject(o, x, y, flags);
        if (o->GetMoveState() == MOVE_FALL) {
          // A bump sets MOVE_FALL, but this state covers both directions, so it is put back and
          // only the result bit tells of the bump.
          o->SetMoveState(MOVE_JUMPORFALL);
          result |= MOVER_ABOVE;
        }
        break;
      }
      [[fallthrough]];
    case MOVE_FALL:
      result = MoveFallingObject(o, x, y, flags);
      if (o->GetMoveState() == MOVE_WALK) result |= MOVER_BELOW;
      break;
    // States 2 and 5 move like MOVE_WALK. A state without a case leaves the object in place, which
    // shows as MOVER_UNMOVED.
    case 1:
    case 2:
    case 5: result = MoveWalkingObject(o, x, y, flags); break;
    default: break;
  }
  if (result & (MOVER_BLOCKED | MOVER_ABOVE | MOVER_BELOW)) result |= MOVER_STOP;
  if (o->IsFlagSet(OBJF_METMARK)) result |= MOVER_MARK;
  if (o->IsFlagSet(OBJF_RIDESELEVATORS)) result |= MOVER_ELEVATOR;
  if (o->GetX() == oldX && o->GetY() == oldY) result |= MOVER_UNMOVED;
  return result;
}

DWORD CWorldMgr::MoveObject(CDynamic* o, int x, int y, DWORD flags) {
  if (!o) return 0;
  const int64_t dx = int64_t(x) - o->GetX(), dy = int64_t(y) - o->GetY();
  // Short moves, riders and free objects go in one step.
  if ((std::llabs(dx) <= m_nMaxStepX && std::llabs(dy) <= m_nMaxStepY) || o->IsFlagSet(OBJF_RIDESELEVATORS) ||
      o->GetMoveState() == MOVE_FREE)
    return MoveObjectEx(o, x, y, flags);
  const int state = o->GetMoveState();
  DWORD result = 0;
  // Long moves go in steps no larger than the maximum step, so thin walls are not jumped over.
  while (o->GetX() != x || o->GetY() != y) {
    // Each axis is limited separately: with a maximum step of 64, a move from 0 to 150 goes to 64,
    // 128 and 150.
    const int stepX = Clamp(o->GetX() + std::clamp<int64_t>(int64_t(x) - o->GetX(), -m_nMaxStepX, m_nMaxStepX));
    const int stepY = Clamp(o->GetY() + std::clamp<int64_t>(int64_t(y) - o->GetY(), -m_nMaxStepY, m_nMaxStepY));
    result = MoveObjectEx(o, stepX, stepY, flags);
    // The rest of the move is dropped once the state changes, since another handler would take
    // over. MOVER_UNMOVED also ends the loop, which could otherwise repeat a step that makes no
    // progress. The caller gets the bits of the last step only.
    if (o->GetMoveState() != state || (result & (MOVER_STOP | MOVER_UNMOVED))) break;
  }
  return result;
}

// ---- top-down ----

namespace {

// East, west, south, north.
const CWorldMgr::TopDownDir kDirs[4] = {
    {true, true, 0x60000, 0x22000000},
    {true, false, 0xA0000, 0x82000000},
    {false, true, 0x1020000, 0x42000000},
    {false, false, 0x820000, 0x12000000},
};

}  // namespace

// Walks back from the blocked edge pixel towards the present edge for a clear one. With right 20
// and an object at 100 heading for 110, the edge is 130; if 125 is the first clear pixel, the
// result is 105. Finding none gives the old position. The other three searches do this for their
// own edge.
int CWorldMgr::TopDown_FindClearWestX(CDynamic* o, int x, int y) {
  const int64_t r = MoveRect(o).right;
  for (int64_t p = int64_t(x) - 1; p > int64_t(o->GetX()) + r; --p)
    if (Attr(p, y) == TROP_CLEAR) return Clamp(p - r);
  return o->GetX();
}

int CWorldMgr::TopDown_FindClearEastX(CDynamic* o, int x, int y) {
  const int64_t l = MoveRect(o).left;
  for (int64_t p = int64_t(x) + 1; p < int64_t(o->GetX()) + l; ++p)
    if (Attr(p, y) == TROP_CLEAR) return Clamp(p - l);
  return o->GetX();
}

int CWorldMgr::TopDown_FindClearNorthY(CDynamic* o, int x, int y) {
  const int64_t b = MoveRect(o).bottom;
  for (int64_t p = int64_t(y) - 1; p > int64_t(o->GetY()) + b; --p)
    if (Attr(x, p) == TROP_CLEAR) return Clamp(p - b);
  return o->GetY();
}

int CWorldMgr::TopDown_FindClearSouthY(CDynamic* o, int x, int y) {
  const int64_t t = MoveRect(o).top;
  for (int64_t p = int64_t(y) + 1; p < int64_t(o->GetY()) + t; ++p)
    if (Attr(x, p) == TROP_CLEAR) return Clamp(p - t);
  return o->GetY();
}

// One routine for four directions: "edge" is the leading side at the wanted position, and "from"
// to "to" is the span sampled across it.
DWORD CWorldMgr::TopDownMove(CDynamic* o, int x, int y, int* out, const TopDownDir& d) {
  const RECT m = MoveRect(o);
  const int current = d.horizontal ? o->GetX() : o->GetY();
  const int edge = Clamp(d.horizontal ? int64_t(x) + (d.towardHigh ? m.right : m.left)
                                      : int64_t(y) + (d.towardHigh ? m.bottom : m.top));
  const int from = Clamp(d.horizontal ? int64_t(y) + m.top : int64_t(x) + m.left);
  const int to = Clamp(d.horizontal ? int64_t(y) + m.bottom : int64_t(x) + m.right);
  int reached = d.horizontal ? x : y;
  DWORD result = 0;
  const bool stays = Sample(from, to, d.horizontal ? o->GetMoveResY() : o->GetMoveResX(), [&](int across) {
    int a = d.horizontal ? Attr(edge, across) : Attr(across, edge);
    // Ground blocks like solid in top-down movement, unless the object may pass it.
    if (a == TROP_GROUND && o->IsFlagSet(OBJF_PASSGROUND)) a = TROP_CLEAR;
    if (a != TROP_SOLID && a != TROP_GROUND) return false;
    // The direction's bits include MOVER_BLOCKED: east's 0x60000 adds MOVER_EAST to it, south's
    // 0x1020000 adds MOVER_BELOW.
    result |= d.blockBits;
    if (d.horizontal)
      reached = d.towardHigh ? TopDown_FindClearWestX(o, edge, across) : TopDown_FindClearEastX(o, edge, across);
    else
      reached = d.towardHigh ? TopDown_FindClearNorthY(o, across, edge) : TopDown_FindClearSouthY(o, across, edge);
    // A sample that leaves no progress ends the sampling, and the return below then skips the bump
    // test.
    return reached == current;
  });
  if (stays) {
    *out = current;
    return result;
  }
  // Bumps are tested at the corrected position, and a bump cancels this axis. Its bits hold
  // MOVER_BUMP but not MOVER_BLOCKED, so a bump alone does not add MOVER_STOP.
  if (d.horizontal ? TopDown_IsBumping(o, reached, y) : TopDown_IsBumping(o, x, reached)) {
    *out = current;
    return result | d.bumpBits;
  }
  *out = reached;
  return result;
}

DWORD CWorldMgr::TopDown_MoveObjectEast(CDynamic* o, int x, int y, int* outX) { return TopDownMove(o, x, y, outX, kDirs[0]); }
DWORD CWorldMgr::TopDown_MoveObjectWest(CDynamic* o, int x, int y, int* outX) { return TopDownMove(o, x, y, outX, kDirs[1]); }
DWORD CWorldMgr::TopDown_MoveObjectSouth(CDynamic* o, int x, int y, int* outY) { return TopDownMove(o, x, y, outY, kDirs[2]); }
DWORD CWorldMgr::TopDown_MoveObjectNorth(CDynamic* o, int x, int y, int* outY) { return TopDownMove(o, x, y, outY, kDirs[3]); }

DWORD CWorldMgr::TopDown_MoveWalkingObject(CDynamic* o, int x, int y, DWORD) {
  DWORD result = 0;
  if (x > o->GetX()) result |= TopDown_MoveObjectEast(o, x, y, &x);
  else if (x < o->GetX()) result |= TopDown_MoveObjectWest(o, x, y, &x);
  // Uses the x settled above, so a diagonal move stopped by a wall to the east can still slide
  // south along it.
  if (y > o->GetY()) result |= TopDown_MoveObjectSouth(o, x, y, &y);
  else if (y < o->GetY()) result |= TopDown_MoveObjectNorth(o, x, y, &y);
  Place(o, x, y);
  return result;
}

DWORD CWorldMgr::TopDown_MoveObjectEx(CDynamic* o, int x, int y, DWORD flags) {
  if (!o) return 0;
  const int oldX = o->GetX(), oldY = o->GetY();
  DWORD result = 0;
  const int state = o->GetMoveState();
  if (state == 1 || state == 2)
    result = TopDown_MoveWalkingObject(o, x, y, flags);
  else if (state == MOVE_FREE)
    Place(o, x, y);
  if (result & MOVER_BLOCKED) result |= MOVER_STOP;
  if (o->IsFlagSet(OBJF_METMARK)) result |= MOVER_MARK;
  if (o->IsFlagSet(OBJF_RIDESELEVATORS)) result |= MOVER_ELEVATOR;
  if (o->GetX() == oldX && o->GetY() == oldY) result |= MOVER_UNMOVED;
  return result;
}

BOOL TopDown_IsBumpIntersecting(CDynamic* a, CDynamic* b, int x, int y) {
  if (!a || !b || !HasRect(a->GetMoveRect()) || !HasRect(b->GetMoveRect())) return 0;
  auto placed = [](const RECT& r, int64_t px, int64_t py, int64_t out[4]) {
    out[0] = px + r.left;
    out[1] = py + r.top;
    out[2] = px + r.right;
    out[3] = py + r.bottom;
  };
  auto overlap = [](const int64_t p[4], const int64_t q[4]) {
    return p[0] <= q[2] && q[0] <= p[2] && p[1] <= q[3] && q[1] <= p[3];
  };
  int64_t now[4], other[4], moved[4];
  placed(a->GetMoveRect(), a->GetX(), a->GetY(), now);
  placed(b->GetMoveRect(), b->GetX(), b->GetY(), other);
  // Objects that already overlap do not bump, which lets them move apart. Touching edges count as
  // overlap.
  if (overlap(now, other)) return 0;
  placed(a->GetMoveRect(), x, y, moved);
  return overlap(moved, other);
}

BOOL CWorldMgr::TopDown_IsBumping(CDynamic* o, int x, int y) {
  CDynamicMgr* objects = m_pVex ? m_pVex->GetDynamicMgr() : nullptr;
  if (!o->IsFlagSet(OBJF_BUMPTEST) || !objects) return 0;
  CObList& list = objects->GetDynamics();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    CDynamic* other = static_cast<CDynamic*>(list.GetNext(pos));
    if (other == o || !other->IsFlagSet(OBJF_BUMPTEST) || !(other->GetHitType() & o->GetBumpTypeFlags())) continue;
    // The moving object's DoBump decides: if it returns 0, the search goes on to the next object.
    // The other object's answer is not used.
    if (TopDown_IsBumpIntersecting(o, other, x, y) && o->DoBump(other)) {
      other->DoBump(o);
      return 1;
    }
  }
  return 0;
}

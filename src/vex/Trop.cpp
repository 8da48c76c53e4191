// Tile attribute records of type 2 and their border queries.
#include "vex/Trop.h"

#include "base/fen/FenBlock.h"

// Answers which of two attributes applies at a point of a tile, and where the attribute next
// changes when moving left, right, up or down. The values come from the constructor or from Init,
// and the queries then only read them. The four border queries share one scheme, and the target
// queries filter their answer by attribute through Target.
CDoubleTrop::CDoubleTrop(int width, int height, int outer, int inner, RECT rect)
    : m_nOuter(outer), m_nInner(inner), m_rcInner(rect) {
  m_nWidth = width;
  m_nHeight = height;
}

BOOL CDoubleTrop::Init(const BYTE* in, const BYTE* end) {
  CFenBlockReader r(in, end);
  // Everything is read into locals first, so a refused record leaves the previous values in place.
  int type = 0, width = 0, height = 0, outer = 0, inner = 0, rect[4] = {};
  r.Int(type);
  r.Skip(4);
  r.Int(width);
  r.Int(height);
  r.Int(outer);
  r.Int(inner);
  for (int& edge : rect) r.Int(edge);
  // The reader is asked once, after the last field, so a short record is caught here together with
  // a wrong type.
  if (!r.Ok() || type != kType) return 0;
  m_nWidth = width;
  m_nHeight = height;
  m_nOuter = outer;
  m_nInner = inner;
  m_rcInner = {rect[0], rect[1], rect[2], rect[3]};
  return 1;
}

int CDoubleTrop::GetAttrib(int x, int y) {
  const RECT& r = m_rcInner;
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom ? m_nInner : m_nOuter;
}

// The four borders differ only in the axis and direction; each is written out to keep the
// table of answers readable against the rectangle's edges.
BOOL CDoubleTrop::GetLeftBorder(int x, int y, int* pos, int* attrib) {
  const RECT& r = m_rcInner;
  // Outside the rectangle's rows, or already left of it, nothing changes further left.
  if (y < r.top || y > r.bottom || x < r.left) return 0;
  // With left 8 and right 23, x = 30 meets the inner attribute at 23, while x = 10 leaves it at 7.
  if (x > r.right) return *pos = r.right, *attrib = m_nInner, 1;
  if (r.left <= 0) return 0;
  return *pos = r.left - 1, *attrib = m_nOuter, 1;
}

BOOL CDoubleTrop::GetRightBorder(int x, int y, int* pos, int* attrib) {
  const RECT& r = m_rcInner;
  if (y < r.top || y > r.bottom || x > r.right) return 0;
  if (x < r.left) return *pos = r.left, *attrib = m_nInner, 1;
  // A rectangle that reaches the last column has no outer pixel beyond it: in width 64, right = 63
  // gives 0.
  if (r.right >= m_nWidth - 1) return 0;
  return *pos = r.right + 1, *attrib = m_nOuter, 1;
}

BOOL CDoubleTrop::GetTopBorder(int x, int y, int* pos, int* attrib) {
  const RECT& r = m_rcInner;
  if (x < r.left || x > r.right || y < r.top) return 0;
  if (y > r.bottom) return *pos = r.bottom, *attrib = m_nInner, 1;
  if (r.top <= 0) return 0;
  return *pos = r.top - 1, *attrib = m_nOuter, 1;
}

BOOL CDoubleTrop::GetBottomBorder(int x, int y, int* pos, int* attrib) {
  const RECT& r = m_rcInner;
  if (x < r.left || x > r.right || y > r.bottom) return 0;
  if (y < r.top) return *pos = r.top, *attrib = m_nInner, 1;
  if (r.bottom >= m_nHeight - 1) return 0;
  return *pos = r.bottom + 1, *attrib = m_nOuter, 1;
}

namespace {

template <class Query>
BOOL Target(Query query, int target, int* pos) {
  int at = 0, attrib = 0;
  // Only the nearest border counts, and pos stays untouched unless its attribute matches.
  if (!query(&at, &attrib) || attrib != target) return 0;
  *pos = at;
  return 1;
}

}  // namespace

BOOL CDoubleTrop::GetLeftTargetBorder(int x, int y, int target, int* pos) {
  return Target([&](int* p, int* a) { return GetLeftBorder(x, y, p, a); }, target, pos);
}
BOOL CDoubleTrop::GetRightTargetBorder(int x, int y, int target, int* pos) {
  return Target([&](int* p, int* a) { return GetRightBorder(x, y, p, a); }, target, pos);
}
BOOL CDoubleTrop::GetTopTargetBorder(int x, int y, int target, int* pos) {
  return Target([&](int* p, int* a) { return GetTopBorder(x, y, p, a); }, target, pos);
}
BOOL CDoubleTrop::GetBottomTargetBorder(int x, int y, int target, int* pos) {
  return Target([&](int* p, int* a) { return GetBottomBorder(x, y, p, a); }, target, pos);
}

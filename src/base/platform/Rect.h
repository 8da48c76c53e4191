// CPoint, CSize and CRect: the value classes over POINT, SIZE and RECT that the engine, the
// surface blits and the screens pass rectangles around with, plus SetRect.
#pragma once

#include "base/platform/WinTypes.h"

#include <cstdint>

namespace ardv_rect_detail {
// Edge arithmetic wraps like the 32-bit machine arithmetic the values were made for,
// instead of overflowing signed ints.
constexpr LONG Wrap(int64_t v) { return static_cast<LONG>(static_cast<uint32_t>(v)); }
constexpr LONG Add(LONG a, LONG b) { return Wrap(static_cast<int64_t>(a) + b); }
constexpr LONG Sub(LONG a, LONG b) { return Wrap(static_cast<int64_t>(a) - b); }
constexpr LONG Min(LONG a, LONG b) { return a < b ? a : b; }
constexpr LONG Max(LONG a, LONG b) { return a > b ? a : b; }
}  // namespace ardv_rect_detail

class CRect;

class CSize : public SIZE {
 public:
  constexpr CSize() : SIZE{0, 0} {}
  constexpr CSize(LONG initCX, LONG initCY) : SIZE{initCX, initCY} {}
};

class CPoint : public POINT {
 public:
  constexpr CPoint() : POINT{0, 0} {}
  constexpr CPoint(LONG initX, LONG initY) : POINT{initX, initY} {}

  // The rectangle moved by this point.
  CRect operator+(LPCRECT lpRect) const;
  // Each edge of the rectangle minus this point's coordinate.
  CRect operator-(LPCRECT lpRect) const;
};

class CRect : public RECT {
 public:
  constexpr CRect() : RECT{0, 0, 0, 0} {}
  constexpr CRect(LONG l, LONG t, LONG r, LONG b) : RECT{l, t, r, b} {}
  constexpr CRect(const CRect& other) = default;
  constexpr CRect(const RECT& rect) : RECT(rect) {}
  constexpr CRect(LPCRECT lpRect) : RECT(*lpRect) {}
  CRect& operator=(const CRect& other) = default;

  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }

  // Negative for an inverted rectangle.
  constexpr LONG Width() const { return ardv_rect_detail::Sub(right, left); }
  constexpr LONG Height() const { return ardv_rect_detail::Sub(bottom, top); }

  // Stores the overlap of a and b even when it is empty or inverted. Rectangles that only
  // touch count as overlapping (an overlap of width or height 0).
  BOOL IntersectRect(LPCRECT a, LPCRECT b) {
    left = ardv_rect_detail::Max(a->left, b->left);
    top = ardv_rect_detail::Max(a->top, b->top);
    right = ardv_rect_detail::Min(a->right, b->right);
    bottom = ardv_rect_detail::Min(a->bottom, b->bottom);
    return right >= left && bottom >= top;
  }
  BOOL IntersectRect(const RECT& a, const RECT& b) { return IntersectRect(&a, &b); }

  // The smallest rectangle holding a and b; empty rectangles take part like any other.
  CRect& UnionRect(LPCRECT a, LPCRECT b) {
    left = ardv_rect_detail::Min(a->left, b->left);
    top = ardv_rect_detail::Min(a->top, b->top);
    right = ardv_rect_detail::Max(a->right, b->right);
    bottom = ardv_rect_detail::Max(a->bottom, b->bottom);
    return *this;
  }
  CRect& UnionRect(const RECT& a, const RECT& b) { return UnionRect(&a, &b); }
};

inline CRect CPoint::operator+(LPCRECT lpRect) const {
  using namespace ardv_rect_detail;
  return CRect(Add(lpRect->left, x), Add(lpRect->top, y), Add(lpRect->right, x), Add(lpRect->bottom, y));
}

inline CRect CPoint::operator-(LPCRECT lpRect) const {
  using namespace ardv_rect_detail;
  return CRect(Sub(lpRect->left, x), Sub(lpRect->top, y), Sub(lpRect->right, x), Sub(lpRect->bottom, y));
}

inline BOOL SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom) {
  if (!lprc) return FALSE;
  lprc->left = xLeft;
  lprc->top = yTop;
  lprc->right = xRight;
  lprc->bottom = yBottom;
  return TRUE;
}

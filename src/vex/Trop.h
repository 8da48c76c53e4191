// Tile attribute records: what a tile of the main plane is to the movement code (clear, solid,
// ground, ladder or marking), with a second attribute inside a rectangle of the tile, and the
// nearest border of that rectangle in each direction.
#pragma once

#include "base/platform/Plex.h"
#include "base/platform/WinTypes.h"

enum : int {
  TROP_CLEAR = 0,
  TROP_SOLID = 1,
  TROP_GROUND = 2,
  TROP_LADDER = 3,
  TROP_MARK = 4,
};

class CBaseTrop : public CObject {
 public:
  CBaseTrop() = default;
  virtual ~CBaseTrop() { Term(); }
  CBaseTrop(const CBaseTrop&) = delete;
  CBaseTrop& operator=(const CBaseTrop&) = delete;

  // Reads the record at in (no further than end); 0 when it does not fit or is refused.
  virtual BOOL Init(const BYTE* in, const BYTE* end) = 0;
  virtual void Term() {}
  virtual int GetType() = 0;
  virtual int GetAttrib(int x, int y) = 0;
  virtual int GetSizeOf() = 0;
  virtual BOOL GetLeftBorder(int x, int y, int* pos, int* attrib) = 0;
  virtual BOOL GetLeftTargetBorder(int x, int y, int target, int* pos) = 0;
  virtual BOOL GetTopBorder(int x, int y, int* pos, int* attrib) = 0;
  virtual BOOL GetTopTargetBorder(int x, int y, int target, int* pos) = 0;
  virtual BOOL GetRightBorder(int x, int y, int* pos, int* attrib) = 0;
  virtual BOOL GetRightTargetBorder(int x, int y, int target, int* pos) = 0;
  virtual BOOL GetBottomBorder(int x, int y, int* pos, int* attrib) = 0;
  virtual BOOL GetBottomTargetBorder(int x, int y, int target, int* pos) = 0;
  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }

 protected:
  int m_nWidth = 0;
  int m_nHeight = 0;
};

// Record type 2: an outer attribute and an inner one inside an inclusive rectangle.
class CDoubleTrop : public CBaseTrop {
 public:
  static constexpr int kType = 2;
  static constexpr int kSize = 40;

  CDoubleTrop() = default;
  // Values directly: tile size, outer and inner attribute, inner rectangle.
  CDoubleTrop(int width, int height, int outer, int inner, RECT rect);

  BOOL Init(const BYTE* in, const BYTE* end) override;
  int GetType() override { return kType; }
  int GetAttrib(int x, int y) override;
  int GetSizeOf() override { return kSize; }
  BOOL GetLeftBorder(int x, int y, int* pos, int* attrib) override;
  BOOL GetLeftTargetBorder(int x, int y, int target, int* pos) override;
  BOOL GetTopBorder(int x, int y, int* pos, int* attrib) override;
  BOOL GetTopTargetBorder(int x, int y, int target, int* pos) override;
  BOOL GetRightBorder(int x, int y, int* pos, int* attrib) override;
  BOOL GetRightTargetBorder(int x, int y, int target, int* pos) override;
  BOOL GetBottomBorder(int x, int y, int* pos, int* attrib) override;
  BOOL GetBottomTargetBorder(int x, int y, int target, int* pos) override;

 private:
  int m_nOuter = 0;
  int m_nInner = 0;
  RECT m_rcInner = {};
};

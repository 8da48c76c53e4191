// Recolour descriptors: what a recolouring blit does to the source's pixels before it is
// drawn. The recolour manager makes, owns and chains them; the blits only read them.
#pragma once

#include <cstdint>

#include "base/platform/WinTypes.h"

// Descriptor types the blits act on; any other type leaves the pixels alone.
constexpr int32_t DSRC_TYPE_RANGEMAP = 1;
constexpr int32_t DSRC_TYPE_RGBSELECT = 3;

class CDirectSurfReColor {
 public:
  explicit CDirectSurfReColor(int32_t type = 0) : m_nType(type) {}
  virtual ~CDirectSurfReColor() = default;

  int32_t m_nReserved = 0;                 // set by the constructor, never read
  int32_t m_nType;
  CDirectSurfReColor* m_pNext = nullptr;   // the next descriptor of the chain, null at the end
};

// Channel bounds (inclusive) and the new value of each channel for each old value.
struct CDirectSurfReColorComplexRangeMapColor {
  BYTE m_byRedLow = 0, m_byRedHigh = 255;
  BYTE m_byGreenLow = 0, m_byGreenHigh = 255;
  BYTE m_byBlueLow = 0, m_byBlueHigh = 255;
  BYTE m_byRedMap[256] = {};
  BYTE m_byGreenMap[256] = {};
  BYTE m_byBlueMap[256] = {};
};

// Pixels whose three channels all lie inside their bounds go through the three maps.
class CDirectSurfReColorRangeMap : public CDirectSurfReColor {
 public:
  CDirectSurfReColorRangeMap() : CDirectSurfReColor(DSRC_TYPE_RANGEMAP) {}
  CDirectSurfReColorComplexRangeMapColor m_Color;
};

// A grey level g taken from the selected channels, shifted per channel by the adds and
// scaled into the colour: channel = colour × clamp(add + g, 0, 255) / 255.
class CDirectSurfReColorRGBSelect : public CDirectSurfReColor {
 public:
  CDirectSurfReColorRGBSelect() : CDirectSurfReColor(DSRC_TYPE_RGBSELECT) {}
  BYTE m_bySelectRed = 0, m_bySelectGreen = 0, m_bySelectBlue = 0;  // weights, 0..63
  BYTE m_byRed = 0, m_byGreen = 0, m_byBlue = 0;
  int16_t m_nAddRed = 0, m_nAddGreen = 0, m_nAddBlue = 0;           // -255..255
  uint16_t m_wDivisor = 1;  // the sum of the weights when none is given; 0 counts as 1
};

// CFenMath: clamping and linear mapping of a value from one range onto another, for
// integers, floating-point values and colours (recolour tables, fades, meters).
#pragma once

#include "base/platform/WinTypes.h"

typedef DWORD COLORREF;  // 0x00BBGGRR

// Every mapping takes (input low, input high, output low, output high, value): a value at
// or below the input low gives the output low, at or above the input high the output high;
// between them it moves from output low toward output high in proportion, integer forms
// truncating toward the output low. The output range may run either way; an input range
// that does not rise maps every value onto one of the two ends.
class CFenMath {
 public:
  static int Clamp(int value, int low, int high);
  static int ScaleToRange(int inLo, int inHi, int outLo, int outHi, int value);
  static int32_t ScaleToRangeInt(int32_t inLo, int32_t inHi, int32_t outLo, int32_t outHi, int32_t value);
  static DWORD ScaleToRangeDWORD(DWORD inLo, DWORD inHi, DWORD outLo, DWORD outHi, DWORD value);
  static int64_t ScaleToRangeInt64(int64_t inLo, int64_t inHi, int64_t outLo, int64_t outHi, int64_t value);
  static double ScaleToRangeDouble(double inLo, double inHi, double outLo, double outHi, double value);
  static float ScaleToRangeFloat(float inLo, float inHi, float outLo, float outHi, float value);
  // Each of the three channels (bits 0-7, 8-15, 16-23) mapped on its own with the
  // unsigned rule; bits 24-31 are 0 between the ends and kept at the ends.
  static COLORREF ScaleToRangeCOLORREF(DWORD inLo, DWORD inHi, COLORREF outLo, COLORREF outHi, DWORD value);
};

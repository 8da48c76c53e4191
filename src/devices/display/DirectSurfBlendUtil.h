// Checks shared by the blending blits: rectangles that fit their surfaces, the 16-bit
// pixel format in force, and whether a device surface draws on the device.
#pragma once

#include "devices/display/DDraw.h"
#include "devices/display/DirectSurf.h"

namespace blend_util {

inline bool HasDrawingTarget(DIRECTDRAWSURFACE3* s) { return s && s->Target(); }

inline bool Inside(const RECT& r, int width, int height) {
  return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height && r.left <= r.right &&
         r.top <= r.bottom;
}

// Equal sizes, each rectangle inside its surface.
inline bool RectsFit(const RECT& d, int dw, int dh, const RECT& s, int sw, int sh) {
  return d.right - d.left == s.right - s.left && d.bottom - d.top == s.bottom - s.top && Inside(d, dw, dh) &&
         Inside(s, sw, sh);
}

enum class Format16 { None, FiveFiveFive, FiveSixFive };

inline Format16 CurrentFormat16() {
  if (CDirectSurf::s_dwRedRightShift != 3 || CDirectSurf::s_dwBlueRightShift != 3 ||
      CDirectSurf::s_dwGreenLeftShift != 5)
    return Format16::None;
  if (CDirectSurf::s_dwGreenRightShift == 3 && CDirectSurf::s_dwRedLeftShift == 10) return Format16::FiveFiveFive;
  if (CDirectSurf::s_dwGreenRightShift == 2 && CDirectSurf::s_dwRedLeftShift == 11) return Format16::FiveSixFive;
  return Format16::None;
}

}  // namespace blend_util

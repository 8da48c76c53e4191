// The memory back-end of the display device: drawing targets are pictures in memory,
// drawn with the same blending arithmetic as OpenGL on 8-bit colour buffers, so tests of
// everything above the device run without a window and match what the screen shows.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "devices/display/DDrawBackend.h"

namespace {

// Channel 0 is the lowest byte and channel 3, the alpha, the highest; a byte of 128 becomes about
// 0.502.
inline float Unit(uint32_t v, int channel) { return float((v >> (8 * channel)) & 0xFF) / 255.0f; }
// The clamp makes additive sums saturate at 255 instead of spilling into the next channel when
// Pack shifts them. Rounding to nearest lets a byte pass through Unit and back unchanged.
inline uint32_t ToByte(float f) {
  f = std::clamp(f, 0.0f, 1.0f);
  return uint32_t(std::lround(f * 255.0f));
}
inline uint32_t Pack(const float c[4]) {
  return ToByte(c[0]) | ToByte(c[1]) << 8 | ToByte(c[2]) << 16 | ToByte(c[3]) << 24;
}
// Built byte by byte, so the source needs no alignment and p[0] is channel 0 on any byte order.
inline uint32_t LoadPixel(const BYTE* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Right and bottom are exclusive. A rectangle wholly outside comes back with its edges crossed:
// 700..800 on a 640-wide target gives l = 700, rt = 640, so the callers' loops run zero times.
void ClipRect(const GLSurfaceTarget& t, const RECT& r, LONG& l, LONG& tp, LONG& rt, LONG& b) {
  l = std::max<LONG>(r.left, 0);
  tp = std::max<LONG>(r.top, 0);
  rt = std::min<LONG>(r.right, t.width);
  b = std::min<LONG>(r.bottom, t.height);
}

// Holds no state of its own: pictures live in the targets and surfaces, and the simulated desktop,
// window and failure switches in the record from DDrawMemory_Display().
class MemoryBackend : public DDrawBackend {
 public:
  void GetDesktopSize(LONG& width, LONG& height) override {
    width = DDrawMemory_Display().width;
    height = DDrawMemory_Display().height;
  }
  bool GetRefreshRate(LONG& hz) override {
    hz = DDrawMemory_Display().refreshRate;
    return hz != 0;
  }
  void EnumModes(std::vector<DDSURFACEDESC>& modes) override { modes = DDrawMemory_Display().modes; }
  bool EnterFullScreen(int width, int height) override {
    DDrawMemoryDisplay& d = DDrawMemory_Display();
    if (d.failFullScreen) return false;
    d.fullScreen = true;
    d.modeWidth = width;
    d.modeHeight = height;
    return true;
  }
  bool LeaveFullScreen() override {
    DDrawMemory_Display().fullScreen = false;
    return true;
  }
  bool GetWindowSize(int& width, int& height) override {
    const DDrawMemoryDisplay& d = DDrawMemory_Display();
    if (!d.hasWindow) return false;
    width = d.fullScreen ? d.modeWidth : d.windowWidth;
    height = d.fullScreen ? d.modeHeight : d.windowHeight;
    return true;
  }

  bool MakePrimary(GLSurfaceTarget& target) override {
    if (!DDrawMemory_Display().hasWindow) return false;
    return MakeRenderTarget(target);
  }
  // The failure switch spares the primary, since MakePrimary comes through here too; isPrimary and
  // the size must therefore be set before the call.
  bool MakeRenderTarget(GLSurfaceTarget& target) override {
    if (DDrawMemory_Display().failRenderTargets && !target.isPrimary) return false;
    target.image.assign(size_t(target.width) * size_t(target.height), 0xFF000000u);  // opaque black
    return true;
  }
  void FreeTarget(GLSurfaceTarget& target) override { target.image.clear(); }
  // An empty image is also the sign by which Draw knows to load the pixels again.
  void FreeTexture(DIRECTDRAWSURFACE3& surface) override { surface.m_textureImage.clear(); }

  // The source colour is added without being multiplied by its alpha, so it must be premultiplied.
  // Colour 100 with alpha 128 over 200 gives 100 + 200 * 0.498, about 200. Rows are read without
  // padding, four bytes for each target pixel.
  void Composite(GLSurfaceTarget& target, const BYTE* pixels) override {
    for (size_t i = 0; i < target.image.size(); ++i) {
      const uint32_t s = LoadPixel(pixels + i * 4);
      const uint32_t d = target.image[i];
      const float sa = Unit(s, 3);
      float out[4];
      for (int c = 0; c < 4; ++c) out[c] = Unit(s, c) + Unit(d, c) * (1.0f - sa);
      target.image[i] = Pack(out);
    }
  }

  // Blending weights the fill by its alpha unless the target's unlockBlendFunc is set, when it
  // goes in at full strength: red 1.0 at alpha 0.5 over red 0 gives 128, or 255 with the flag.
  // Unblended fills store the alpha as given.
  void Fill(GLSurfaceTarget& target, const RECT& rect, const float rgba[4], bool blend) override {
    LONG l, t, r, b;
    ClipRect(target, rect, l, t, r, b);
    for (LONG y = t; y < b; ++y) {
      for (LONG x = l; x < r; ++x) {
        uint32_t& d = target.image[size_t(y) * target.width + x];
        if (!blend) {
          d = Pack(rgba);
          continue;
        }
        const float sf = target.unlockBlendFunc ? 1.0f : rgba[3];
        float out[4];
        for (int c = 0; c < 4; ++c) out[c] = rgba[c] * sf + Unit(d, c) * (1.0f - rgba[3]);
        d = Pack(out);
      }
    }
  }

  // Takes a copy, so later writes to the surface's pixels do not show in Draw until this runs
  // again or the texture is freed.
  void RefreshTexture(DIRECTDRAWSURFACE3& surface) override {
    const size_t count = size_t(surface.Width()) * size_t(surface.Height());
    surface.m_textureImage.resize(count);
    const BYTE* p = surface.Pixels();
    for (size_t i = 0; i < count; ++i) surface.m_textureImage[i] = LoadPixel(p + i * 4);
    ++DDraw_Stats().textureUploads;
  }

  void Draw(GLSurfaceTarget& dst, DIRECTDRAWSURFACE3& src, const RECT& sr, const RECT& dr, float alpha, bool blend,
            DDrawBlend func) override {
    const std::vector<uint32_t>* texels = nullptr;
    if (src.Target()) {
      texels = &src.Target()->image;
    } else {
      if (src.m_textureImage.empty()) RefreshTexture(src);
      texels = &src.m_textureImage;
    }
    const int sw = src.Width(), sh = src.Height();
    // Spans in 64 bits: rectangles reach here with any 32-bit edges.
    const int64_t dw = int64_t(dr.right) - dr.left, dh = int64_t(dr.bottom) - dr.top;
    // Keeps the divisions below from a zero span and the clamps from an upper bound of -1. A
    // reversed destination draws nothing, while a reversed source gives a negative scale and a
    // mirrored picture.
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || texels->empty()) return;
    // Scales come from the untrimmed rectangles, so clipping at the target's edge does not shift
    // or stretch the picture.
    const double scaleX = double(int64_t(sr.right) - sr.left) / double(dw);
    const double scaleY = double(int64_t(sr.bottom) - sr.top) / double(dh);
    LONG l, t, r, b;
    ClipRect(dst, dr, l, t, r, b);
    if (!blend && alpha == 1.0f && scaleX == 1.0 && scaleY == 1.0) {
      // An unscaled opaque copy (every page swap) gives each texel back unchanged, so it is copied
      // as it stands: the arithmetic below would only reach the same bytes slowly.
      for (LONG y = t; y < b; ++y) {
        const int64_t ty = std::clamp<int64_t>(int64_t(sr.top) + (y - dr.top), 0, sh - 1);
        const uint32_t* srow = texels->data() + size_t(ty) * sw;
        uint32_t* drow = dst.image.data() + size_t(y) * dst.width;
        const int64_t first = int64_t(sr.left) + (l - dr.left), last = first + (r - l) - 1;
        // The whole run lies inside the source row, so no column needs clamping; otherwise the
        // loop below repeats the edge texels.
        if (first >= 0 && last < sw) {
          // A run clipped away has r <= l, and a negative length would turn into a huge size_t.
          if (r > l) std::memcpy(drow + l, srow + first, size_t(r - l) * sizeof(uint32_t));
          continue;
        }
        for (LONG x = l; x < r; ++x) drow[x] = srow[std::clamp<int64_t>(int64_t(sr.left) + (x - dr.left), 0, sw - 1)];
      }
      return;
    }
    for (LONG y = t; y < b; ++y) {
      // Samples at pixel centres: 2 texels over 4 rows give 0.25, 0.75, 1.25, 1.75, hence rows 0,
      // 0, 1, 1.
      const int ty = int(std::clamp(std::floor(sr.top + (y + 0.5 - dr.top) * scaleY), 0.0, double(sh - 1)));
      for (LONG x = l; x < r; ++x) {
        const int tx = int(std::clamp(std::floor(sr.left + (x + 0.5 - dr.left) * scaleX), 0.0, double(sw - 1)));
        const uint32_t s = (*texels)[size_t(ty) * sw + tx];
        uint32_t& d = dst.image[size_t(y) * dst.width + x];
        // The constant alpha scales only the alpha channel; colour weakens through the blend
        // below, so with blending off it stays at full strength.
        float frag[4] = {Unit(s, 0), Unit(s, 1), Unit(s, 2), Unit(s, 3) * alpha};
        if (!blend) {
          d = Pack(frag);
          continue;
        }
        const float fa = frag[3];
        float out[4] = {};
        for (int c = 0; c < 4; ++c) {
          const float dv = Unit(d, c);
          // Source 200 at fa 0.5 over 100 gives 150 with Over, 200 with Additive and 100 with
          // Replace. The alpha channel goes through the same formula.
          switch (func) {
            case DDrawBlend::Over: out[c] = frag[c] * fa + dv * (1.0f - fa); break;
            case DDrawBlend::Additive: out[c] = frag[c] * fa + dv; break;
            case DDrawBlend::Replace: out[c] = frag[c] * fa; break;
          }
        }
        d = Pack(out);
      }
    }
  }

  // Nothing is clipped here: the caller must keep the rectangle inside the target. The pitch is in
  // bytes, and the byte order mirrors LoadPixel.
  void Read(GLSurfaceTarget& target, int x, int y, int width, int height, BYTE* dst, int pitch) override {
    for (int row = 0; row < height; ++row) {
      const uint32_t* s = target.image.data() + size_t(y + row) * target.width + x;
      BYTE* d = dst + size_t(row) * pitch;
      for (int col = 0; col < width; ++col, d += 4) {
        const uint32_t v = s[col];
        d[0] = BYTE(v);
        d[1] = BYTE(v >> 8);
        d[2] = BYTE(v >> 16);
        d[3] = BYTE(v >> 24);
      }
    }
  }

  // The screen is a copy, so drawing on the primary afterwards stays unseen until the next
  // Present.
  void Present(GLSurfaceTarget& primary) override {
    DDrawMemoryDisplay& d = DDrawMemory_Display();
    d.screen = primary.image;
    d.screenWidth = primary.width;
    d.screenHeight = primary.height;
  }

  bool BeginOutsideDrawing(GLSurfaceTarget&, unsigned& saved) override {
    saved = 0;
    return true;
  }
  void EndOutsideDrawing(unsigned) override {}

  // The position is only recorded; MouseDeltas still reports no movement after a warp.
  void WarpMouse(int x, int y) override {
    DDrawMemory_Display().mouseX = x;
    DDrawMemory_Display().mouseY = y;
  }
  void MouseDeltas(int& dx, int& dy) override { dx = dy = 0; }
  bool WindowToPicture(int&, int&) override { return true; }
};

}  // namespace

// One record serves the whole process, so switches and modes set by one test stay set for the next
// unless it resets them.
DDrawMemoryDisplay& DDrawMemory_Display() {
  static DDrawMemoryDisplay* display = new DDrawMemoryDisplay;  // outlives every surface
  return *display;
}

std::unique_ptr<DDrawBackend> DDrawMemory_CreateBackend() { return std::make_unique<MemoryBackend>(); }

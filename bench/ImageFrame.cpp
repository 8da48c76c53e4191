// Cost of one engine frame of 300 keyed sprites drawn through their frames onto the work page
// and presented (with the back-page restore), beside two floors measured in the same run: the
// floor of a screen-sized framebuffer copied into the window and swapped, and the
// equal-work floor (bare OpenGL drawing the same frame: the page's background, the same sprites
// at the same places, one swap). The run ends with each frame's cost as a ratio to both.
#include <SDL.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "FloorRatio.h"
#include "PresentFloor.h"
#include "devices/display/DDrawGL.h"
#include "devices/display/ImageWriters.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/PageMgr.h"
#include "vex/Vex.h"
#include "vex/VexDevices.h"
#include "vex/Visual.h"

namespace {

using presentfloor::kHeight;
using presentfloor::kWidth;
constexpr int kSprites = 300;

// A 64 x 64 frame with a magenta (keyed) ring around an opaque disc.
ImageRgba SpriteImage() {
  ImageRgba image(64, 64);
  for (DWORD y = 0; y < 64; ++y)
    for (DWORD x = 0; x < 64; ++x) {
      BYTE* p = image.At(x, y);
      const int dx = int(x) - 32, dy = int(y) - 32;
      const bool inside = dx * dx + dy * dy < 30 * 30;
      p[0] = inside ? BYTE(x * 4) : 255;
      p[1] = inside ? BYTE(y * 4) : 0;
      p[2] = inside ? 0x80 : 255;
      p[3] = 255;
    }
  return image;
}

std::vector<BYTE> SpritePng() {
  std::vector<BYTE> out;
  ImageWrite_Png(SpriteImage(), PngKind::Rgb, false, out);
  return out;
}

// The sprites' places: the same series for the engine and the bare frame.
struct Places {
  std::vector<int> x, y;
  explicit Places(size_t count) {
    unsigned seed = 12345;
    for (size_t i = 0; i < count; ++i) {
      seed = seed * 1103515245u + 12345u;
      x.push_back(int(seed >> 8) % kWidth);
      seed = seed * 1103515245u + 12345u;
      y.push_back(int(seed >> 8) % kHeight);
    }
  }
};

void BM_EngineFrame300Sprites(benchmark::State& state) {
  presentfloor::WithDeviceWindow(state, [&] {
    CVex vex;
    if (!vex.Init(reinterpret_cast<HWND>(DDrawGL_GetWindow()), kWidth, kHeight, 32, VEXF_WINDOWED | VEXF_NOSOUND)) {
      state.SkipWithError("engine did not start");
    } else {
      vex.GetImageMgr()->SetSourceColorKeyForBitDepth(255, 0, 255);
      const std::vector<BYTE> png = SpritePng();
      CImage* frame = vex.GetImageMgr()->AddImageWithDataSize(png.data(), IMAGETYPE_PNG, int(png.size()), "BENCH",
                                                               1, 1);
      std::vector<CVisual> visuals(size_t(state.range(0)));
      const Places places(visuals.size());
      for (size_t i = 0; i < visuals.size(); ++i) visuals[i].Init(&vex, 1, places.x[i], places.y[i], 0, 0);
      CPageMgr* pages = vex.GetPageMgr();
      for (auto _ : state) {
        for (size_t i = 0; i < visuals.size(); ++i) {
          visuals[i].SetX((visuals[i].GetX() + 1) % kWidth);
          frame->Draw(&visuals[i], pages->GetWorkPage());
        }
        pages->FullSwap();
        glFinish();
      }
    }
    vex.Term();
  });
}
// With no sprites the frame is the engine's present alone.
BENCHMARK(BM_EngineFrame300Sprites)->Arg(kSprites)->Arg(0)->Unit(benchmark::kMillisecond);

// The floor: a screen-sized framebuffer copied into the window, one swap.
void BM_CopyAndSwapFloor(benchmark::State& state) { presentfloor::RunCopyAndSwap(state); }
BENCHMARK(BM_CopyAndSwapFloor)->Unit(benchmark::kMillisecond);

// The equal-work floor: the same frame drawn by bare OpenGL at its best, straight into the
// window. The page's background is copied in from a framebuffer object that holds it (the engine
// restores its page from the back page each frame), stored in the window's byte and row order
// where the driver allows, so that the copy needs no conversion; the sprites are one array of
// quads from one texture whose keyed pixels have alpha 0, the texel written as it is (by the
// display device's own fragment shader) where the alpha test passes, with no blending; then one swap.
void BM_BareFrame300Sprites(benchmark::State& state) {
  SDL_Window* window = presentfloor::OpenWindow();
  if (!window) {
    state.SkipWithError("no window");
    return;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  SDL_GL_MakeCurrent(window, context);
  auto genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(SDL_GL_GetProcAddress("glGenFramebuffers"));
  auto bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
  auto framebufferTexture =
      reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DPROC>(SDL_GL_GetProcAddress("glFramebufferTexture2D"));
  auto blitFramebuffer = reinterpret_cast<PFNGLBLITFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBlitFramebuffer"));
  auto deleteFramebuffers =
      reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(SDL_GL_GetProcAddress("glDeleteFramebuffers"));
  auto framebufferParameter =
      reinterpret_cast<PFNGLFRAMEBUFFERPARAMETERIPROC>(SDL_GL_GetProcAddress("glFramebufferParameteri"));
  const bool topDown = framebufferParameter && SDL_GL_ExtensionSupported("GL_MESA_framebuffer_flip_y");
  if (!genFramebuffers || !bindFramebuffer || !framebufferTexture || !blitFramebuffer || !deleteFramebuffers) {
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    state.SkipWithError("no framebuffer objects");
    return;
  }
  ImageRgba sprite = SpriteImage();
  float inkLeft = 64, inkTop = 64, inkRight = 0, inkBottom = 0;  // the part with opaque pixels
  for (DWORD y = 0; y < 64; ++y)
    for (DWORD x = 0; x < 64; ++x) {
      BYTE* p = sprite.At(x, y);
      if (p[0] == 255 && p[1] == 0 && p[2] == 255) {
        p[3] = 0;
        continue;
      }
      inkLeft = std::min(inkLeft, float(x));
      inkTop = std::min(inkTop, float(y));
      inkRight = std::max(inkRight, float(x + 1));
      inkBottom = std::max(inkBottom, float(y + 1));
    }
  const std::vector<BYTE> background(size_t(kWidth) * kHeight * 4, 0x80);
  GLuint textures[2];
  glGenTextures(2, textures);
  glEnable(GL_TEXTURE_RECTANGLE);
  for (GLuint texture : textures) {
    glBindTexture(GL_TEXTURE_RECTANGLE, texture);
    glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  glBindTexture(GL_TEXTURE_RECTANGLE, textures[0]);
  // An unsized format with blue-first pixels: the software renderer then stores them blue first.
  glTexImage2D(GL_TEXTURE_RECTANGLE, 0, topDown ? GL_RGBA : GL_RGBA8, kWidth, kHeight, 0, topDown ? GL_BGRA : GL_RGBA,
               GL_UNSIGNED_BYTE, background.data());
  glBindTexture(GL_TEXTURE_RECTANGLE, textures[1]);
  glTexImage2D(GL_TEXTURE_RECTANGLE, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, sprite.At(0, 0));
  GLuint backgroundFrame = 0;
  genFramebuffers(1, &backgroundFrame);
  bindFramebuffer(GL_READ_FRAMEBUFFER, backgroundFrame);
  framebufferTexture(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_RECTANGLE, textures[0], 0);
  if (topDown) framebufferParameter(GL_READ_FRAMEBUFFER, GL_FRAMEBUFFER_FLIP_Y_MESA, GL_TRUE);
  glBindTexture(GL_TEXTURE_RECTANGLE, textures[1]);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  const GLuint program = presentfloor::MakeTexelProgram();
  presentfloor::UseProgram(program);
  glViewport(0, 0, kWidth, kHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, kWidth, kHeight, 0, -1, 1);
  glDisable(GL_BLEND);
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GREATER, 0.0f);
  Places places(size_t(state.range(0)));
  std::vector<float> vertices(places.x.size() * 8), texels(places.x.size() * 8);
  // Only the inked part of each sprite is drawn, as the engine does.
  for (size_t i = 0; i < places.x.size(); ++i) {
    const float corners[8] = {inkLeft, inkTop, inkRight, inkTop, inkRight, inkBottom, inkLeft, inkBottom};
    std::copy(corners, corners + 8, texels.begin() + ptrdiff_t(i) * 8);
  }
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(2, GL_FLOAT, 0, vertices.data());
  glTexCoordPointer(2, GL_FLOAT, 0, texels.data());
  for (auto _ : state) {
    blitFramebuffer(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    for (size_t i = 0; i < places.x.size(); ++i) {
      places.x[i] = (places.x[i] + 1) % kWidth;
      const float l = float(places.x[i]), t = float(places.y[i]);
      const float quad[8] = {l + inkLeft, t + inkTop, l + inkRight, t + inkTop, l + inkRight, t + inkBottom,
                             l + inkLeft, t + inkBottom};
      std::copy(quad, quad + 8, vertices.begin() + ptrdiff_t(i) * 8);
    }
    glDrawArrays(GL_QUADS, 0, GLsizei(places.x.size() * 4));
    SDL_GL_SwapWindow(window);
    glFinish();
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  presentfloor::UseProgram(0);
  bindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  deleteFramebuffers(1, &backgroundFrame);
  glDeleteTextures(2, textures);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
}
BENCHMARK(BM_BareFrame300Sprites)->Arg(kSprites)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return floorratio::Main(argc, argv, {{"BM_EngineFrame300Sprites", "BM_BareFrame300Sprites"}});
}

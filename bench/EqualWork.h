// Equal-work floors of the frame benchmarks: a frame of the engine recorded once (the display
// device's draws in order, the pixels of every surface they drew from, and the frames the device
// put on the screen by redrawing only the places that changed), then drawn again by bare OpenGL as
// a careful hand would, so that a frame's time can be set beside what the renderer needs for the
// same pixels. Two ways:
// - RunEqualWork: every recorded draw straight into the window over a copied background, each run
//   of draws from one texture in one way as one vertex array, then one swap;
// - RunEqualWorkChanged: only the changed places' work of one patched frame: the places restored
//   from a screen-sized picture, the page's draws cut to the places they reach and batched, the
//   places copied into the window, and the window system told of the rectangle around them (or
//   one swap where it cannot copy part of the back buffer); frames in a row, each in turn.
#pragma once

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <vector>

#include "PresentFloor.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "devices/display/DDrawGL.h"

namespace equalwork {

// What one frame drew, kept to be drawn again by bare OpenGL: the device's draws in order, the
// pixels of every surface they drew from, and the frames redrawn only where they changed.
struct RecordedFrame {
  struct Picture {
    int width = 0, height = 0;
    std::vector<BYTE> pixels;
  };
  std::vector<DDrawGLDrawn> draws;
  std::vector<DDrawGLPatch> patches;
  std::map<const DIRECTDRAWSURFACE3*, Picture> pictures;
  int frames = 1;
  bool ok = false;
};

// Keeps the pixels of every surface the draws from `first` on drew from that `recorded` does not
// hold yet.
inline void KeepPictures(RecordedFrame& recorded, size_t first = 0) {
  for (size_t i = first; i < recorded.draws.size(); ++i) {
    const DDrawGLDrawn& d = recorded.draws[i];
    if (d.sourceTarget || recorded.pictures.count(d.source)) continue;
    RecordedFrame::Picture& picture = recorded.pictures[d.source];
    picture.width = d.source->Width();
    picture.height = d.source->Height();
    const BYTE* pixels = d.source->Pixels();
    if (pixels) picture.pixels.assign(pixels, pixels + size_t(picture.width) * size_t(picture.height) * 4);
  }
}

inline RecordedFrame Record(const std::function<void()>& frame) {
  RecordedFrame recorded;
  DDrawGL_RecordDraws(&recorded.draws);
  DDrawGL_RecordPatches(&recorded.patches);
  frame();
  DDrawGL_RecordPatches(nullptr);
  DDrawGL_RecordDraws(nullptr);
  KeepPictures(recorded);
  recorded.ok = !recorded.draws.empty();
  return recorded;
}

// `count` frames, of which those the device put on the screen by redrawing only the places that
// changed are kept, one after the other: their draws, their patches (each patch's draws are those
// recorded after the patch before it) and the pictures they drew from. The frames the device
// showed whole are left out (their draws would fall to the next patch), and `frames` counts the
// frames recorded. Not ok when no patched frame with a place came. `between`, when given, is run
// before each recorded frame (frames run unrecorded), so that the frames kept can be spread over a
// stretch whose frames differ (an effect's course) as the timed frames do.
inline RecordedFrame RecordPatched(const std::function<void()>& frame, int count = 16,
                                   const std::function<void()>& between = nullptr) {
  RecordedFrame all;
  all.frames = 0;
  std::vector<DDrawGLDrawn> draws;
  std::vector<DDrawGLPatch> patches;
  for (int i = 0; i < count; ++i) {
    if (between) between();
    draws.clear();
    patches.clear();
    DDrawGL_RecordDraws(&draws);
    DDrawGL_RecordPatches(&patches);
    frame();
    DDrawGL_RecordPatches(nullptr);
    DDrawGL_RecordDraws(nullptr);
    ++all.frames;
    if (patches.empty()) continue;
    const size_t offset = all.draws.size();
    all.draws.insert(all.draws.end(), draws.begin(), draws.begin() + ptrdiff_t(patches.back().drawsBefore));
    for (DDrawGLPatch& patch : patches) {
      patch.drawsBefore += offset;
      all.patches.push_back(std::move(patch));
    }
    KeepPictures(all, offset);
  }
  for (const DDrawGLPatch& patch : all.patches) all.ok |= !patch.places.empty();
  return all;
}

// The OpenGL functions the floors need beside OpenGL 1.1; `ok` when the context has them all.
struct Functions {
  Functions() {
    auto get = [](const char* name) { return SDL_GL_GetProcAddress(name); };
    genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(get("glGenFramebuffers"));
    bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(get("glBindFramebuffer"));
    framebufferTexture = reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DPROC>(get("glFramebufferTexture2D"));
    blitFramebuffer = reinterpret_cast<PFNGLBLITFRAMEBUFFERPROC>(get("glBlitFramebuffer"));
    deleteFramebuffers = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(get("glDeleteFramebuffers"));
    framebufferParameter = reinterpret_cast<PFNGLFRAMEBUFFERPARAMETERIPROC>(get("glFramebufferParameteri"));
    genBuffers = reinterpret_cast<PFNGLGENBUFFERSPROC>(get("glGenBuffers"));
    bindBuffer = reinterpret_cast<PFNGLBINDBUFFERPROC>(get("glBindBuffer"));
    bufferData = reinterpret_cast<PFNGLBUFFERDATAPROC>(get("glBufferData"));
    deleteBuffers = reinterpret_cast<PFNGLDELETEBUFFERSPROC>(get("glDeleteBuffers"));
    ok = genFramebuffers && bindFramebuffer && framebufferTexture && blitFramebuffer && deleteFramebuffers;
    buffers = genBuffers && bindBuffer && bufferData && deleteBuffers;
    // Targets are stored as the display device stores them: top row first where the driver can.
    topDown = framebufferParameter && SDL_GL_ExtensionSupported("GL_MESA_framebuffer_flip_y");
  }
  PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
  PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
  PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture;
  PFNGLBLITFRAMEBUFFERPROC blitFramebuffer;
  PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers;
  PFNGLFRAMEBUFFERPARAMETERIPROC framebufferParameter;
  PFNGLGENBUFFERSPROC genBuffers;
  PFNGLBINDBUFFERPROC bindBuffer;
  PFNGLBUFFERDATAPROC bufferData;
  PFNGLDELETEBUFFERSPROC deleteBuffers;
  bool ok = false, buffers = false, topDown = false;
};

// A rectangle texture drawn from as the device draws from its own (nearest texel, clamped).
inline GLuint NewTexture() {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_RECTANGLE, texture);
  glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

// A screen-sized picture held in a framebuffer, stored as the device stores its pages (its pixels
// do not change what drawing from it or into it costs).
struct ScreenTarget {
  ScreenTarget(const Functions& gl, BYTE fill) : gl_(gl) {
    const std::vector<BYTE> pixels(size_t(presentfloor::kWidth) * presentfloor::kHeight * 4, fill);
    texture = NewTexture();
    glTexImage2D(GL_TEXTURE_RECTANGLE, 0, gl.topDown ? GL_RGBA : GL_RGBA8, presentfloor::kWidth, presentfloor::kHeight,
                 0, gl.topDown ? GL_BGRA : GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    gl.genFramebuffers(1, &framebuffer);
    gl.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.framebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_RECTANGLE, texture, 0);
    if (gl.topDown) gl.framebufferParameter(GL_FRAMEBUFFER, GL_FRAMEBUFFER_FLIP_Y_MESA, GL_TRUE);
    gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  ~ScreenTarget() {
    gl_.deleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
  }
  ScreenTarget(const ScreenTarget&) = delete;
  ScreenTarget& operator=(const ScreenTarget&) = delete;
  // Where row `y` (top-down) of the picture lies in its texture.
  GLfloat Row(const Functions& gl, int y) const { return GLfloat(gl.topDown ? y : presentfloor::kHeight - y); }
  GLuint texture = 0;
  GLuint framebuffer = 0;

 private:
  const Functions& gl_;
};

// A hidden window with a context of its own, current while it lives; `ok` false (and the
// benchmark skipped) when either does not come up or lacks what the floors need.
struct FloorWindow {
  explicit FloorWindow(benchmark::State& state) {
    window = presentfloor::OpenWindow();
    if (!window) {
      state.SkipWithError("no window");
      return;
    }
    context = SDL_GL_CreateContext(window);
    SDL_GL_MakeCurrent(window, context);
    gl = Functions();
    if (!context || !gl.ok) {
      state.SkipWithError("no framebuffer objects");
      return;
    }
    ok = true;
  }
  ~FloorWindow() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
  }
  FloorWindow(const FloorWindow&) = delete;
  FloorWindow& operator=(const FloorWindow&) = delete;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  Functions gl;
  bool ok = false;
};

// The recorded pictures as textures, as the device keeps them.
inline std::map<const DIRECTDRAWSURFACE3*, GLuint> UploadPictures(const RecordedFrame& recorded) {
  std::map<const DIRECTDRAWSURFACE3*, GLuint> textures;
  for (const auto& [source, picture] : recorded.pictures) {
    textures[source] = NewTexture();
    glTexImage2D(GL_TEXTURE_RECTANGLE, 0, GL_RGBA8, std::max(picture.width, 1), std::max(picture.height, 1), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, picture.pixels.empty() ? nullptr : picture.pixels.data());
  }
  return textures;
}

// Runs of quads drawn from one texture in one way, their corners (texture s, t, then x, y, then
// the colour: white at the draw's strength) in one array that goes into a buffer once: the
// recorded frame does not change from one iteration to the next. Pictures drawn at different
// strengths below full share a run, as the display device batches them.
class Runs {
 public:
  struct Run {
    GLuint texture;
    float alpha;
    bool blend;
    int func;
    bool cutOut;
    bool texelOnly;
    GLint start;
    GLsizei count;
  };
  void Add(GLuint texture, const DDrawGLDrawn& d, GLfloat sl, GLfloat st, GLfloat sr, GLfloat sb, const RECT& dst) {
    const Run* last = runs_.empty() ? nullptr : &runs_.back();
    const bool full = d.alpha >= 1.0f;
    if (!last || broken_ || last->texture != texture || (full && last->alpha != d.alpha) ||
        (last->alpha >= 1.0f) != full || last->blend != d.blend || last->func != d.func || last->cutOut != d.cutOut ||
        last->texelOnly != d.texelOnly)
      runs_.push_back(Run{texture, d.alpha, d.blend, d.func, d.cutOut, d.texelOnly, GLint(vertices_.size() / 8), 0});
    const GLfloat dl = GLfloat(dst.left), dt = GLfloat(dst.top), dr = GLfloat(dst.right), db = GLfloat(dst.bottom);
    const GLfloat a = d.alpha;
    const GLfloat corners[32] = {sl, st, dl, dt, 1, 1, 1, a, sr, st, dr, dt, 1, 1, 1, a,
                                 sr, sb, dr, db, 1, 1, 1, a, sl, sb, dl, db, 1, 1, 1, a};
    vertices_.insert(vertices_.end(), corners, corners + 32);
    runs_.back().count += 4;
    broken_ = false;
  }
  // The next quad starts a run of its own.
  void Break() { broken_ = true; }
  const std::vector<Run>& Get() const { return runs_; }
  size_t Quads() const { return vertices_.size() / 32; }

  // Puts the corners where the draws find them (a buffer where the context has them).
  void Send(const Functions& gl) {
    // In a buffer the pointers are offsets into it.
    const GLvoid* coords = vertices_.data();
    const GLvoid* positions = vertices_.data() + 2;
    const GLvoid* colours = vertices_.data() + 4;
    if (gl.buffers) {
      gl.genBuffers(1, &buffer_);
      gl.bindBuffer(GL_ARRAY_BUFFER, buffer_);
      gl.bufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(GLfloat)), vertices_.data(), GL_STATIC_DRAW);
      coords = nullptr;
      positions = reinterpret_cast<const GLvoid*>(2 * sizeof(GLfloat));
      colours = reinterpret_cast<const GLvoid*>(4 * sizeof(GLfloat));
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 8 * sizeof(GLfloat), coords);
    glVertexPointer(2, GL_FLOAT, 8 * sizeof(GLfloat), positions);
    glColorPointer(4, GL_FLOAT, 8 * sizeof(GLfloat), colours);
  }
  void Release(const Functions& gl) {
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (buffer_) {
      gl.bindBuffer(GL_ARRAY_BUFFER, 0);
      gl.deleteBuffers(1, &buffer_);
      buffer_ = 0;
    }
  }

  // One run as the device would draw it: the texture, the colour (white at full strength, else
  // each corner's own), the fragment stage, the alpha test and the blending, then one call.
  static void Draw(const Run& run, GLuint texelProgram) {
    glBindTexture(GL_TEXTURE_RECTANGLE, run.texture);
    if (run.alpha >= 1.0f) {
      glDisableClientState(GL_COLOR_ARRAY);
      glColor4f(1, 1, 1, 1);
    } else {
      glEnableClientState(GL_COLOR_ARRAY);
    }
    presentfloor::UseProgram(run.texelOnly ? texelProgram : 0);
    if (run.cutOut) {
      glEnable(GL_ALPHA_TEST);
    } else {
      glDisable(GL_ALPHA_TEST);
    }
    if (run.blend && !run.cutOut) {
      glEnable(GL_BLEND);
    } else {
      glDisable(GL_BLEND);
    }
    glBlendFunc(GL_SRC_ALPHA, run.func == int(DDrawBlend::Over)       ? GL_ONE_MINUS_SRC_ALPHA
                              : run.func == int(DDrawBlend::Additive) ? GL_ONE
                                                                      : GL_ZERO);
    glDrawArrays(GL_QUADS, run.start, run.count);
  }

 private:
  std::vector<Run> runs_;
  std::vector<GLfloat> vertices_;
  GLuint buffer_ = 0;
  bool broken_ = false;
};

// Screen-sized drawing with the device's projection (top-down) and the state its draws assume.
inline void SetUpDrawing() {
  using presentfloor::kHeight;
  using presentfloor::kWidth;
  glEnable(GL_TEXTURE_RECTANGLE);
  glViewport(0, 0, kWidth, kHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, kWidth, kHeight, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glShadeModel(GL_FLAT);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glAlphaFunc(GL_GREATER, 0.0f);
}

// The equal-work floor of a whole frame: the recorded draws by bare OpenGL into the window over a
// copied background, then one swap.
inline void RunEqualWork(benchmark::State& state, const RecordedFrame& recorded) {
  if (!recorded.ok) {
    state.SkipWithError("no frame recorded");
    return;
  }
  FloorWindow floor(state);
  if (!floor.ok) return;
  const Functions& gl = floor.gl;
  using presentfloor::kHeight;
  using presentfloor::kWidth;
  SetUpDrawing();
  const ScreenTarget background(gl, 0x80);
  const auto textures = UploadPictures(recorded);
  Runs runs;
  for (const DDrawGLDrawn& d : recorded.draws)
    runs.Add(d.sourceTarget ? background.texture : textures.at(d.source), d, GLfloat(d.srcRect.left),
             GLfloat(d.srcRect.top), GLfloat(d.srcRect.right), GLfloat(d.srcRect.bottom), d.dstRect);
  const GLuint program = presentfloor::MakeTexelProgram();
  runs.Send(gl);
  gl.bindFramebuffer(GL_READ_FRAMEBUFFER, background.framebuffer);
  gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  for (auto _ : state) {
    gl.blitFramebuffer(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    for (const Runs::Run& run : runs.Get()) Runs::Draw(run, program);
    SDL_GL_SwapWindow(floor.window);
    glFinish();
  }
  double pixels = 0, fromTargets = 0;
  for (const DDrawGLDrawn& d : recorded.draws) {
    pixels += double(d.dstRect.right - d.dstRect.left) * double(d.dstRect.bottom - d.dstRect.top);
    fromTargets += d.sourceTarget ? 1 : 0;
  }
  state.counters["pixels"] = pixels;
  state.counters["from pages"] = fromTargets;
  state.counters["draw calls"] = double(runs.Get().size());
  state.counters["quads"] = double(recorded.draws.size());
  runs.Release(gl);
  presentfloor::UseProgram(0);
  gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
  for (const auto& [source, texture] : textures) glDeleteTextures(1, &texture);
}

// The equal-work floor of frames redrawn only where they changed, the recorded patches in turn,
// one an iteration: the patch's places restored from a screen-sized picture in a screen-sized
// framebuffer; the draws made onto the patch's page since the patch before, cut to the places
// they reach (an unscaled draw to each place's part of it, a scaled one whole, once), each run of
// the same texture and state one draw call; the places copied into the window; the window system
// handed the rectangle around them (one swap where it cannot copy part of the back buffer);
// glFinish. The restore and the copy are each one draw call of quads or a blit per place,
// whichever pair costs least in this run. The counters give, per patch, the places, the pixels
// restored and drawn, the page's draws, the draw calls and blits; the patches and the frames
// they came from; and the ways chosen.
inline void RunEqualWorkChanged(benchmark::State& state, const RecordedFrame& recorded) {
  if (!recorded.ok) {
    // Frames that change nothing have no places' work to set a frame beside: said, not timed.
    state.SkipWithError(recorded.patches.empty()
                            ? "no frame was redrawn only where it changed (every frame was shown whole)"
                            : "its recorded frames change nothing on the screen: no changed places to time");
    return;
  }
  FloorWindow floor(state);
  if (!floor.ok) return;
  const Functions& gl = floor.gl;
  using presentfloor::kHeight;
  SetUpDrawing();
  const ScreenTarget background(gl, 0x80);
  const ScreenTarget screen(gl, 0x40);
  const auto textures = UploadPictures(recorded);
  DDrawGLWindowCopy windowCopy;
  DDrawGL_FindWindowCopy(windowCopy);

  // Every patch's three steps in one array: the restore, the draws, the copy into the window,
  // each starting a run of its own.
  struct Patch {
    const DDrawGLPatch* recorded;
    size_t restore, draws, copy, end;  // the runs of each step
    RECT around;                       // the rectangle around the places
  };
  std::vector<Patch> patches;
  Runs all;
  const DDrawGLDrawn unblended{nullptr, nullptr, nullptr, RECT{}, RECT{}, 1.0f, false, int(DDrawBlend::Replace),
                               false, true};
  double restored = 0, drawn = 0, pageDraws = 0;
  size_t from = 0;  // the first draw since the patch before
  for (const DDrawGLPatch& recordedPatch : recorded.patches) {
    const size_t first = from;
    from = std::min(recordedPatch.drawsBefore, recorded.draws.size());
    if (recordedPatch.places.empty()) continue;
    Patch patch{&recordedPatch, 0, 0, 0, 0, RECT{presentfloor::kWidth, kHeight, 0, 0}};
    // The restore: each place from the same place of the background.
    all.Break();
    patch.restore = all.Get().size();
    for (const RECT& r : recordedPatch.places) {
      all.Add(background.texture, unblended, GLfloat(r.left), background.Row(gl, r.top), GLfloat(r.right),
              background.Row(gl, r.bottom), r);
      restored += double(r.right - r.left) * double(r.bottom - r.top);
      patch.around = RECT{std::min(patch.around.left, r.left), std::min(patch.around.top, r.top),
                          std::max(patch.around.right, r.right), std::max(patch.around.bottom, r.bottom)};
    }
    // The page's draws, cut to the places.
    all.Break();
    patch.draws = all.Get().size();
    for (size_t i = first; i < from; ++i) {
      const DDrawGLDrawn& d = recorded.draws[i];
      if (d.target != recordedPatch.page) continue;
      ++pageDraws;
      const GLuint texture = d.sourceTarget ? background.texture : textures.at(d.source);
      auto row = [&](LONG y) { return d.sourceTarget ? background.Row(gl, int(y)) : GLfloat(y); };
      const bool scaled = d.srcRect.right - d.srcRect.left != d.dstRect.right - d.dstRect.left ||
                          d.srcRect.bottom - d.srcRect.top != d.dstRect.bottom - d.dstRect.top;
      for (const RECT& place : recordedPatch.places) {
        const RECT piece{std::max(d.dstRect.left, place.left), std::max(d.dstRect.top, place.top),
                         std::min(d.dstRect.right, place.right), std::min(d.dstRect.bottom, place.bottom)};
        if (piece.left >= piece.right || piece.top >= piece.bottom) continue;
        if (scaled) {
          // Lies wholly inside the places (the device grows them to take it in): drawn once, uncut.
          all.Add(texture, d, GLfloat(d.srcRect.left), row(d.srcRect.top), GLfloat(d.srcRect.right),
                  row(d.srcRect.bottom), d.dstRect);
          drawn += double(d.dstRect.right - d.dstRect.left) * double(d.dstRect.bottom - d.dstRect.top);
          break;
        }
        const LONG sl = d.srcRect.left + (piece.left - d.dstRect.left);
        const LONG st = d.srcRect.top + (piece.top - d.dstRect.top);
        all.Add(texture, d, GLfloat(sl), row(st), GLfloat(sl + (piece.right - piece.left)),
                row(st + (piece.bottom - piece.top)), piece);
        drawn += double(piece.right - piece.left) * double(piece.bottom - piece.top);
      }
    }
    // The copy into the window: each place from the screen's picture.
    all.Break();
    patch.copy = all.Get().size();
    for (const RECT& r : recordedPatch.places)
      all.Add(screen.texture, unblended, GLfloat(r.left), screen.Row(gl, r.top), GLfloat(r.right),
              screen.Row(gl, r.bottom), r);
    patch.end = all.Get().size();
    patches.push_back(patch);
  }

  const GLuint program = presentfloor::MakeTexelProgram();
  all.Send(gl);
  const std::vector<Runs::Run>& runs = all.Get();
  // Framebuffer rows run bottom-up for blits, in the window as in the targets.
  auto blitPlaces = [&](const Patch& patch) {
    for (const RECT& r : patch.recorded->places)
      gl.blitFramebuffer(r.left, kHeight - r.bottom, r.right, kHeight - r.top, r.left, kHeight - r.bottom, r.right,
                         kHeight - r.top, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  };
  // One frame's work; the restore and the copy into the window each either one draw call of
  // quads or a blit per place.
  size_t next = 0;
  auto once = [&](bool blitRestore, bool blitCopy) {
    const Patch& patch = patches[next];
    next = (next + 1) % patches.size();
    if (blitRestore) {
      gl.bindFramebuffer(GL_READ_FRAMEBUFFER, background.framebuffer);
      gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, screen.framebuffer);
      blitPlaces(patch);
    }
    gl.bindFramebuffer(GL_FRAMEBUFFER, screen.framebuffer);
    for (size_t i = blitRestore ? patch.draws : patch.restore; i < patch.copy; ++i) Runs::Draw(runs[i], program);
    if (blitCopy) {
      gl.bindFramebuffer(GL_READ_FRAMEBUFFER, screen.framebuffer);
      gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      blitPlaces(patch);
    } else {
      gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
      for (size_t i = patch.copy; i < patch.end; ++i) Runs::Draw(runs[i], program);
    }
    const RECT& a = patch.around;
    if (windowCopy.copySubBuffer)
      windowCopy.copySubBuffer(windowCopy.display, windowCopy.drawable, int(a.left), kHeight - int(a.bottom),
                               int(a.right - a.left), int(a.bottom - a.top));
    else
      SDL_GL_SwapWindow(floor.window);
    glFinish();
  };
  // A careful hand takes whichever way costs this renderer least (a blit copies a few places
  // cheaper per pixel, one draw call serves many small places cheaper): the four are tried in
  // turn, rounds of every patch each, and the one with the least median round kept.
  const int perRound = int(std::max<size_t>(patches.size(), 20 / patches.size() * patches.size()));
  for (int way = 0; way < 4; ++way)
    for (size_t i = 0; i < patches.size(); ++i) once(way & 1, way & 2);
  std::vector<double> rounds[4];
  for (int round = 0; round < 7; ++round)
    for (int way = 0; way < 4; ++way) {
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < perRound; ++i) once(way & 1, way & 2);
      rounds[way].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
  int chosen = 0;
  for (int way = 0; way < 4; ++way) {
    std::sort(rounds[way].begin(), rounds[way].end());
    if (rounds[way][3] < rounds[chosen][3]) chosen = way;
  }
  const bool blitRestore = chosen & 1, blitCopy = chosen & 2;
  next = 0;
  for (auto _ : state) once(blitRestore, blitCopy);
  const double n = double(patches.size());
  double places = 0, drawCalls = 0;
  for (const Patch& patch : patches) {
    places += double(patch.recorded->places.size());
    drawCalls += double(patch.copy - patch.draws) + (blitRestore ? 0 : 1) + (blitCopy ? 0 : 1);
  }
  state.counters["patches"] = n;
  state.counters["of frames"] = double(recorded.frames);
  state.counters["places"] = places / n;
  state.counters["pixels restored"] = restored / n;
  state.counters["pixels drawn"] = drawn / n;
  state.counters["draws"] = pageDraws / n;
  state.counters["draw calls"] = drawCalls / n;
  state.counters["blits"] = places / n * ((blitRestore ? 1 : 0) + (blitCopy ? 1 : 0));
  state.counters["restore by blits"] = blitRestore ? 1 : 0;
  state.counters["copy by blits"] = blitCopy ? 1 : 0;
  state.counters["window copy"] = windowCopy.copySubBuffer ? 1 : 0;
  all.Release(gl);
  presentfloor::UseProgram(0);
  for (const auto& [source, texture] : textures) glDeleteTextures(1, &texture);
}

}  // namespace equalwork

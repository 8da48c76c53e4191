// The OpenGL back-end's link to the game window: the window is made elsewhere (with
// SDL_WINDOW_OPENGL) and handed here; the device makes and keeps one context on it.
#pragma once

#include <vector>

#include "devices/display/DDraw.h"

struct SDL_Window;

// Sets the window the device draws into; null ends the context. A new window ends the
// old context and every OpenGL object made in it (surfaces remake theirs when next used).
void DDrawGL_SetWindow(SDL_Window* window);
SDL_Window* DDrawGL_GetWindow();
// True once a context exists on the window.
bool DDrawGL_HasContext();

// The fragment shader the device draws unscaled, full-strength pictures with (the texel as it
// is, from a rectangle texture): benchmarks draw their bare OpenGL floors with the same one.
const char* DDrawGL_TexelShaderSource();

// One picture drawn by the device, as it went to OpenGL: from a surface's texture, or from
// another drawing target's picture (`sourceTarget` set); the rectangles after trimming, the
// source's top-down; `func` a DDrawBlend.
struct DDrawGLDrawn {
  const DIRECTDRAWSURFACE3* source;
  const GLSurfaceTarget* sourceTarget;
  const GLSurfaceTarget* target;
  RECT srcRect;
  RECT dstRect;
  float alpha;
  bool blend;
  int func;
  bool cutOut;     // drawn with the alpha test (fragments of alpha 0 dropped), blending off
  bool texelOnly;  // drawn with the texel shader
};
// While `into` is set, every picture the device draws (beside copies between targets, which
// the device makes framebuffer copies) is added to it; null stops. For benchmarks that set the
// device beside bare OpenGL doing the same drawing.
void DDrawGL_RecordDraws(std::vector<DDrawGLDrawn>* into);

// One frame put on the screen by redrawing only what changed: the page it came from, the places
// restored and drawn again (rectangles that do not overlap, top-down), and how many draws had
// been recorded (DDrawGL_RecordDraws) when it was made.
struct DDrawGLPatch {
  const GLSurfaceTarget* page;
  std::vector<RECT> places;
  size_t drawsBefore;
};
// While `into` is set, every such frame is added to it; null stops. For benchmarks that set the
// device beside bare OpenGL doing the same places' work.
void DDrawGL_RecordPatches(std::vector<DDrawGLPatch>* into);

// On (the default), a frame copied onto the screen from the page that was restored from the same
// picture as the last frame's redraws only the places where its drawing differs; off, it is copied
// whole. The pictures must be the same either way: tests compare the two. Returns the setting it
// replaces.
bool DDrawGL_RedrawOnlyChanges(bool on);

// The window system's copy of part of the current context's back buffer into its window, which
// leaves the back buffer as it is: found only for an X11 window whose window system has the
// extension and whose renderer draws in software (a graphics card's swap costs next to nothing and
// keeps its pacing). The functions are looked up by name, so that nothing is linked to a window
// system of its own. Also for benchmarks that show frames the way the device does.
struct DDrawGLWindowCopy {
  void* display = nullptr;
  unsigned long drawable = 0;
  void (*copySubBuffer)(void* display, unsigned long drawable, int x, int y, int width, int height) = nullptr;
  void (*queryDrawable)(void* display, unsigned long drawable, int attribute, unsigned* value) = nullptr;
};
bool DDrawGL_FindWindowCopy(DDrawGLWindowCopy& found);

// On (the default), where the window system can copy part of the back buffer into the window and
// the renderer draws in software, a frame is shown by copying into the window only the places
// changed since the last frame shown; off, or elsewhere, the whole picture is copied and swapped.
// Returns the setting it replaces.
bool DDrawGL_CopyChangesToWindow(bool on);

// The drawing back-end behind the display device: display modes, full screen and every
// operation on drawing targets. One OpenGL back-end draws for real; a memory back-end
// draws the same pictures in software so that tests run without a window.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "devices/display/DDraw.h"

// Blend functions of a drawn copy.
enum class DDrawBlend {
  Over,      // (source alpha, one minus source alpha)
  Additive,  // (source alpha, one)
  Replace,   // (source alpha, zero)
};

class DDrawBackend {
 public:
  virtual ~DDrawBackend() = default;

  // Main display and window.
  virtual void GetDesktopSize(LONG& width, LONG& height) = 0;
  virtual bool GetRefreshRate(LONG& hz) = 0;
  virtual void EnumModes(std::vector<DDSURFACEDESC>& modes) = 0;
  virtual bool EnterFullScreen(int width, int height) = 0;
  virtual bool LeaveFullScreen() = 0;
  // Size of the game window's picture; false when there is no window.
  virtual bool GetWindowSize(int& width, int& height) = 0;

  // Drawing targets. MakePrimary fails when drawing cannot start on the window at all;
  // a render target that cannot be made leaves the surface a memory surface.
  virtual bool MakePrimary(GLSurfaceTarget& target) = 0;
  virtual bool MakeRenderTarget(GLSurfaceTarget& target) = 0;
  virtual void FreeTarget(GLSurfaceTarget& target) = 0;
  virtual void FreeTexture(DIRECTDRAWSURFACE3& surface) = 0;

  // Composites premultiplied pixels over the target's picture: (one, one minus source alpha).
  virtual void Composite(GLSurfaceTarget& target, const BYTE* pixels) = 0;
  // Fills a rectangle with a colour; blended with the target's current function when asked.
  virtual void Fill(GLSurfaceTarget& target, const RECT& rect, const float rgba[4], bool blend) = 0;
  // Makes the surface texture show the surface's pixels.
  virtual void RefreshTexture(DIRECTDRAWSURFACE3& surface) = 0;
  // Draws the source (its drawing target's picture, or its surface texture) as one quad.
  virtual void Draw(GLSurfaceTarget& dst, DIRECTDRAWSURFACE3& src, const RECT& srcRect, const RECT& dstRect,
                    float alpha, bool blend, DDrawBlend func) = 0;
  // Reads a rectangle (top-down picture coordinates, inside the target) into memory rows.
  virtual void Read(GLSurfaceTarget& target, int x, int y, int width, int height, BYTE* dst, int pitch) = 0;
  // Shows the primary's picture on the screen.
  virtual void Present(GLSurfaceTarget& primary) = 0;
  // Lets outside code draw with OpenGL into the target; the back-end's own state is kept.
  virtual bool BeginOutsideDrawing(GLSurfaceTarget& target, unsigned& saved) = 0;
  virtual void EndOutsideDrawing(unsigned saved) = 0;

  // Mouse pointer, in picture coordinates.
  virtual void WarpMouse(int x, int y) = 0;
  virtual void MouseDeltas(int& dx, int& dy) = 0;
  virtual bool WindowToPicture(int& x, int& y) = 0;
};

// The memory back-end's display, for tests of display modes and of code above the device.
struct DDrawMemoryDisplay {
  LONG width = 1024;
  LONG height = 768;
  LONG refreshRate = 60;  // 0: the mode has no refresh entry
  std::vector<DDSURFACEDESC> modes;  // as enumerated; fields width, height, refresh used
  bool hasWindow = true;
  int windowWidth = 1024;
  int windowHeight = 768;
  bool failFullScreen = false;
  bool failRenderTargets = false;   // render targets fall back to memory surfaces
  // State the device leaves behind.
  bool fullScreen = false;
  int modeWidth = 0;
  int modeHeight = 0;
  std::vector<uint32_t> screen;   // the last presented picture, top row first
  int screenWidth = 0;
  int screenHeight = 0;
  int mouseX = 0;
  int mouseY = 0;
};
DDrawMemoryDisplay& DDrawMemory_Display();
std::unique_ptr<DDrawBackend> DDrawMemory_CreateBackend();
std::unique_ptr<DDrawBackend> DDrawGL_CreateBackend();

// The display device: a DirectDraw-shaped display object, surfaces and palettes whose
// pixels live in memory and whose drawing targets are drawn by a back-end (OpenGL over
// SDL2 in the game, plain memory in unit tests of everything above the device).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/platform/WinTypes.h"
#include "devices/display/DDrawTypes.h"

class DIRECTDRAWSURFACE3;
class DIRECTDRAWPALETTE;
class DDrawBackend;

// A surface's drawing target: a framebuffer object with a colour texture (OpenGL), or an
// image of its own (memory device). Its picture is separate from the surface's pixel memory.
struct GLSurfaceTarget {
  bool isPrimary = false;
  int width = 0;
  int height = 0;
  unsigned framebuffer = 0;
  unsigned texture = 0;
  unsigned generation = 0;          // OpenGL context the objects belong to
  bool unlockBlendFunc = false;     // (one, one minus source alpha) left in force by Unlock
  std::vector<uint32_t> image;      // memory device: the drawn picture, top row first
};

// What GetDC hands out in place of a drawing port: the surface's pixels with each pixel's
// bytes in the order alpha, red, green, blue until ReleaseDC puts them back.
struct DDrawPort {
  BYTE* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
};

typedef HRESULT (*LPDDENUMMODESCALLBACK)(LPDDSURFACEDESC, LPVOID);
typedef HRESULT (*LPDDENUMSURFACESCALLBACK)(DIRECTDRAWSURFACE3*, LPDDSURFACEDESC, LPVOID);

class DIRECTDRAW2 {
 public:
  DIRECTDRAW2();
  ~DIRECTDRAW2();
  DIRECTDRAW2(const DIRECTDRAW2&) = delete;
  DIRECTDRAW2& operator=(const DIRECTDRAW2&) = delete;

  HRESULT SetCooperativeLevel(HWND window, DWORD flags);
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitDepth, DWORD refreshRate, DWORD flags);
  HRESULT RestoreDisplayMode();
  HRESULT GetDisplayMode(LPDDSURFACEDESC desc);
  HRESULT GetMonitorFrequency(LPDWORD refreshRate);
  HRESULT EnumDisplayModes(DWORD flags, LPDDSURFACEDESC desc, LPVOID context, LPDDENUMMODESCALLBACK callback);
  HRESULT GetCaps(LPDDCAPS driverCaps, LPDDCAPS emulationCaps);
  HRESULT CreateSurface(LPDDSURFACEDESC desc, DIRECTDRAWSURFACE3** out, void* reserved);
  HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event);
  HRESULT FlipToGDISurface();
  HRESULT GetAvailableVidMem(LPDDSCAPS caps, LPDWORD total, LPDWORD free);
  HRESULT GetGDISurface(DIRECTDRAWSURFACE3** out);
  HRESULT CreatePalette(DWORD flags, LPPALETTEENTRY entries, DIRECTDRAWPALETTE** out, void* reserved);

  bool IsFullScreen() const { return m_bFullScreen; }
  const RECT& GetScreenBounds() const { return m_rcScreen; }

 private:
  void MakeFrame(DIRECTDRAWSURFACE3& surface);

  bool m_bFullScreen = false;
  RECT m_rcScreen{};          // (0, 0, width, height) of the main display or of the requested mode
  bool m_bInFullScreen = false;  // between a successful SetDisplayMode and RestoreDisplayMode
};

class DIRECTDRAWSURFACE3 {
 public:
  DIRECTDRAWSURFACE3() = default;
  ~DIRECTDRAWSURFACE3();
  DIRECTDRAWSURFACE3(const DIRECTDRAWSURFACE3&) = delete;
  DIRECTDRAWSURFACE3& operator=(const DIRECTDRAWSURFACE3&) = delete;

  HRESULT GetSurfaceDesc(LPDDSURFACEDESC desc);
  HRESULT Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event);
  HRESULT Unlock(LPVOID ptr);
  HRESULT Blt(LPRECT dstRect, DIRECTDRAWSURFACE3* src, LPRECT srcRect, DWORD flags, LPDDBLTFX fx);
  HRESULT NewBlt(LPRECT dstRect, DIRECTDRAWSURFACE3* src, LPRECT srcRect, DWORD flags, LPDDBLTFX fx);
  HRESULT BltFast(DWORD x, DWORD y, DIRECTDRAWSURFACE3* src, LPRECT srcRect, DWORD flags);
  HRESULT Flip(DIRECTDRAWSURFACE3* target, DWORD flags);
  HRESULT SetColorKey(DWORD flags, LPDDCOLORKEY key);
  HRESULT GetCaps(LPDDSCAPS caps);
  HRESULT GetAttachedSurface(LPDDSCAPS caps, DIRECTDRAWSURFACE3** out);
  HRESULT AddAttachedSurface(DIRECTDRAWSURFACE3* surface);
  HRESULT DeleteAttachedSurface(DWORD flags, DIRECTDRAWSURFACE3* surface);
  HRESULT EnumAttachedSurfaces(LPVOID context, LPDDENUMSURFACESCALLBACK callback);
  HRESULT GetDC(DDrawPort** port);
  HRESULT ReleaseDC(DDrawPort* port);
  // Ends the surface: frees its drawing target at once and the record itself at the next
  // presented frame (callers release one surface more than once); repeating it is harmless.
  void Release();
  bool SetPBuffer();
  void DonePBuffer();
  HRESULT IsLost() { return DD_OK; }
  HRESULT Restore() { return DD_OK; }
  HRESULT GetBltStatus(DWORD) { return DD_OK; }
  HRESULT GetFlipStatus(DWORD) { return DD_OK; }
  HRESULT UpdateOverlay(LPRECT, DIRECTDRAWSURFACE3*, LPRECT, DWORD, void*) { return DD_OK; }
  HRESULT SetPalette(DIRECTDRAWPALETTE*) { return DD_OK; }

  // Device-side state, read by the back-ends and by tests.
  int Width() const { return static_cast<int>(m_desc.dwWidth); }
  int Height() const { return static_cast<int>(m_desc.dwHeight); }
  BYTE* Pixels() { return m_pixels.get(); }
  const BYTE* Pixels() const { return m_pixels.get(); }
  DWORD Caps() const { return m_caps; }
  bool IsDirty() const { return m_bDirty; }
  GLSurfaceTarget* Target() { return m_pTarget.get(); }
  bool HasColorKey() const { return m_bHasColorKey; }
  DWORD ColorKey() const { return m_dwColorKey; }

  // Surface texture: OpenGL name, or the memory device's copy of the pixels it last took.
  unsigned m_texture = 0;
  unsigned m_textureGeneration = 0;
  // OpenGL: a number given anew each time the texture's pixels are taken, so that two draws of
  // one texture name show the same picture only when their numbers agree.
  unsigned m_textureSerial = 0;
  std::vector<uint32_t> m_textureImage;
  // OpenGL: the smallest rectangle of the texture holding every pixel whose alpha is not 0
  // (empty when there is none), taken when the texture is refreshed.
  RECT m_textureInk{};
  // OpenGL: every pixel of the texture is either opaque or fully transparent (alpha 255 or 0).
  bool m_textureAllOrNothing = false;
  // What DDraw_DrawsWholePixels answers for the pixels the texture last took, when known (small
  // pictures are looked at as their texture is refreshed; their pixels do not change between).
  bool m_wholePixels = false;
  bool m_wholePixelsKnown = false;

 private:
  friend class DIRECTDRAW2;
  friend void DDraw_PurgeReleased();
  void FreeTarget();
  void FillMemory(const RECT& rect, DWORD colour);
  void CopyMemory(const RECT& dst, DIRECTDRAWSURFACE3& src, const RECT& srcRect, DWORD flags);
  void DrawnCopy(GLSurfaceTarget* dstTarget, const RECT& dst, DIRECTDRAWSURFACE3& src, const RECT& srcRect,
                 DWORD flags, const DDBLTFX* fx);

  std::unique_ptr<GLSurfaceTarget> m_pTarget;
  RECT m_rcLock{};
  bool m_bWholeLock = false;
  std::unique_ptr<BYTE[]> m_pixels;
  RECT m_rcFrame{};
  DDSURFACEDESC m_desc{};
  bool m_bDirty = false;
  bool m_bHasColorKey = false;
  DWORD m_dwColorKey = 0;
  DIRECTDRAWSURFACE3* m_pAttached = nullptr;
  bool m_bOwnsAttached = false;   // the back buffer made with this surface
  bool m_bIsAttachment = false;   // this is such a back buffer: its front surface frees it
  bool m_bReleased = false;
  DWORD m_caps = 0;
  DDrawPort m_port;
  [[maybe_unused]] bool m_bPortOut = false;
  unsigned m_savedFramebuffer = 0;
};

class DIRECTDRAWPALETTE {
 public:
  HRESULT SetEntries(DWORD, DWORD, DWORD, LPPALETTEENTRY) { return DDERR_GENERIC; }
  HRESULT GetEntries(DWORD, DWORD, DWORD, LPPALETTEENTRY) { return DDERR_GENERIC; }
};

// The display object constructed last.
extern DIRECTDRAW2* g_DDraw;

// Copies a rectangle of a drawn source's picture into the destination's pixels: as many
// rows and columns as the destination rectangle holds, clipped to both surfaces.
void ReadPixels(DIRECTDRAWSURFACE3* dst, DIRECTDRAWSURFACE3* src, const RECT& srcRect, const RECT& dstRect);
// Moves the mouse pointer to (x, y) in picture coordinates of the game window.
void SetCursorPos(int x, int y);
// The mouse movement since the last query.
void GetCursorDeltas(int* dx, int* dy);

// Which back-end new display objects and surfaces draw through. Choose before the first
// display object is made; the memory device needs no window and no OpenGL.
enum class DDrawDeviceKind { OpenGL, Memory };
void DDraw_SetDeviceKind(DDrawDeviceKind kind);
DDrawDeviceKind DDraw_GetDeviceKind();
DDrawBackend& DDraw_Backend();

// Frees the records of released surfaces; done at every presented frame and when a
// display object ends.
void DDraw_PurgeReleased();

// Pictures up to a sprite's size are looked at when their texture is refreshed (what their alpha
// holds, where their ink lies); larger ones (pages, backgrounds, refreshed every frame) are taken
// as they are, so that their refresh stays a plain upload.
constexpr size_t kMostPixelsLookedAt = 256 * 256;

// Whether the surface's picture, drawn by its alpha and colour key over an opaque picture, either
// replaces a pixel whole or leaves it: not taken as opaque, every alpha 0 or 255, and no pixel of
// the key's colour but clear ones. Such a picture comes out the same drawn by a back-end as
// blended in memory, byte for byte (a back-end draws by alpha alone; memory keeps the
// destination's alpha under a keyed picture, hence the opaque picture under it).
bool DDraw_DrawsWholePixels(DIRECTDRAWSURFACE3& surface);
// Whether every pixel of the surface's memory is opaque (alpha 255).
bool DDraw_AllOpaque(const DIRECTDRAWSURFACE3& surface);

// Counts kept by the back-ends, for tests and benchmarks.
struct DDrawStats {
  unsigned textureUploads = 0;  // surface textures refreshed from memory
  unsigned presents = 0;        // frames shown
  unsigned patchedFrames = 0;   // frames put on the screen by redrawing only what changed
  uint64_t patchedPixels = 0;   // pixels those frames restored and drew again
  unsigned partlyShownFrames = 0;  // frames shown by copying into the window only what changed
  unsigned stateChanges = 0;  // blending and vertex-array settings changed on the OpenGL device
};
DDrawStats& DDraw_Stats();

// Maps a point of the game window (window coordinates) to the 1024 x 768 picture, through
// the scaling and letterboxing of full screen; false when the point is on a bar.
bool DDraw_WindowToPicture(int& x, int& y);

// Break hook called where the device meets an unsupported request; counts calls.
void Debugger();
unsigned DDraw_DebuggerCalls();

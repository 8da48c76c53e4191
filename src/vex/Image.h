// One frame of the engine: a picture on a display surface or a run-length image, with its size,
// centring offset and hot-spot adjustment, made from archive items, files, data or blank, and
// drawn onto a page for a visual with mirroring, flipping, blending and clipping.
#pragma once

#include <cstddef>

#include "base/platform/WinTypes.h"
#include "devices/display/DDrawTypes.h"
#include "vex/VexObj.h"

class CDirectSurf;
class CxImage;
class CVisual;
class CVirtPage;
class CRezItm;
class CRLESprite;
class CColorLookup;

// Image type codes shared with the display device's readers.
enum : int {
  IMAGETYPE_BMP = 1,
  IMAGETYPE_PCX = 2,
  IMAGETYPE_RID = 3,
  IMAGETYPE_PID = 4,
  IMAGETYPE_JPG = 5,
  IMAGETYPE_PNG = 6,
  IMAGETYPE_JP2 = 7,
  IMAGETYPE_TGA = 8,
  IMAGETYPE_CUSTOM = 9,
};

// Header flags of PID data read here.
constexpr DWORD PIDF_RLE = 0x20;
constexpr DWORD PIDF_RLEBLIT2 = 0x40;
// Every PID and RID image starts with a header of this many bytes.
constexpr int IMAGE_PID_HEADER_SIZE = 32;

class CImage : public CVexObj {
 public:
  CImage(CVex* vex, DWORD id, DWORD flags);
  ~CImage() override;

  BOOL IsValid() override { return m_nWidth > 0; }
  using CVexObj::Init;
  void Term() override;
  int GetType() override { return VEXTYPE_IMAGE; }
  // Each Init returns 1, or 0 with the frame left empty. key non-zero: the image manager's
  // source colour key, else none.
  virtual BOOL Init(const char* path, int key);
  virtual BOOL Init(CRezItm* item, int key);
  // A PNG item's frame whose size is read from its header now and whose pixels are decoded the
  // first time its surface is wanted (the item must outlive the frame, as the archive outlives
  // the engine's images). 0, with nothing changed, for an item that is no PNG or has no readable
  // header: the caller then loads it at once.
  BOOL InitDeferred(CRezItm* item, int key);
  bool IsDecodePending() const { return m_pPendingItem != nullptr; }
  CRezItm* GetPendingItem() const { return m_pPendingItem; }
  virtual BOOL Init(const unsigned char* data, int type, int size, int key, int sysMem);
  // A blank frame at the display depth.
  virtual BOOL Init(int width, int height, int key, int sysMem);
  // Forgets everything without releasing it.
  virtual void Clear();
  // After a display loss: 1 at once when nothing was lost; else the surface restores and
  // reloads its pixels, or the frame is released and made again.
  virtual BOOL Restore(CRezItm* item, int key);
  virtual BOOL ReCreate(CRezItm* item, int key);
  virtual BOOL Restore(const char* path, int key);
  virtual BOOL ReCreate(const char* path, int key);
  virtual BOOL Restore(const unsigned char* data, int type, int size, int key);
  virtual BOOL ReCreate(const unsigned char* data, int type, int size, int key);
  // Draws the frame for the visual onto the page and records where it landed.
  virtual void Draw(CVisual* visual, CVirtPage* page);
  virtual void Invert(int unused);
  virtual void Mirror(int unused);
  virtual void Mirvert(int unused);

  BOOL InitRle(const unsigned char* data, int size);
  // Forgets the surface without releasing it, for a display manager that destroyed it already.
  void SpecialClearSurface() { m_pSurface = nullptr; }
  // Fills this frame's surface with 0, then copies the other frame of the same size whole.
  BOOL Copy(CImage* other);

  // Draws at a point through a visual of the call's own (not re-entrant).
  void Draw(CVirtPage* page, int x, int y, DWORD drawFlags);
  // The same with a clip rectangle; a null one keeps the clip of an earlier call.
  void Draw(CVirtPage* page, int x, int y, RECT* clip, DWORD drawFlags);

  // Asks the processor to fetch what drawing reads of the picture; changes nothing.
  void PrefetchDrawn() const {
    __builtin_prefetch(&m_nWidth);
    __builtin_prefetch(&m_pPendingItem);
  }
  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  int GetHalfWidth() const { return m_nHalfWidth; }
  int GetHalfHeight() const { return m_nHalfHeight; }
  int GetAdjX() const { return m_nAdjX; }
  int GetAdjY() const { return m_nAdjY; }
  void SetAdjX(int x) { m_nAdjX = x; }
  void SetAdjY(int y) { m_nAdjY = y; }
  // Adjustment from the header of PID and RID data (size bytes), 0 for other types; 1.
  BOOL SetAdjustments(const unsigned char* data, int type, int size);
  CDirectSurf* GetSurface() const {
    DecodeIfPending();
    return m_pSurface;
  }
  CRLESprite* GetRle() const { return m_pRle; }
  DWORD GetBltFastTrans() const {
    DecodeIfPending();
    return m_dwBltFastFlags;
  }
  BOOL IsRle() const { return m_pRle != nullptr; }
  // (0, 0, width - 1, height - 1).
  void GetRect(RECT* rect) const;

  // Run-length settings; a surface frame refuses the setters and reads blit type 1, value 0.
  BOOL SetRleBlitType(DWORD type);
  DWORD GetRleBlitType() const;
  BOOL SetRleSfxValue(int value);
  int GetRleSfxValue() const;
  BOOL SetRleClut(CColorLookup* table);

  // Bytes the frame holds; the frame object itself too unless noObject is set.
  size_t GetImageMemory(int noObject) const;

  // The image type code of an archive item type; 0 for a type that is not a frame.
  static int TypeCodeOfRezType(DWORD rezType);
  // The memory caps asked for the surface of a PNG item: system memory for an item with the
  // system-memory marker or while the image manager wants it.
  static DWORD SurfaceCapsOf(CRezItm* item);

 protected:
  void DecodeIfPending() const {
    if (m_pPendingItem) const_cast<CImage*>(this)->DecodePending();
  }
  // Decodes the deferred picture; one that no longer decodes gets an empty surface of its size,
  // so the frame stays whole, and the failure is logged.
  void DecodePending();
  // The surface from data, after the run-length case was ruled out.
  BOOL InitSurface(const unsigned char* data, int type, int size, int key, int sysMem);
  void TakeSurfaceSize();
  // The mirrored, flipped or both copy of the source rectangle (unmirrored coordinates).
  void DrawMirroredSurface(CDirectSurf* dst, RECT dstRect, const RECT& src, bool mirror, bool flip, DDBLTFX& fx);

  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nHalfWidth = 0;
  int m_nHalfHeight = 0;
  int m_nAdjX = 0;
  int m_nAdjY = 0;
  DWORD m_dwBltFastFlags = 16;
  CDirectSurf* m_pSurface = nullptr;
  CRLESprite* m_pRle = nullptr;
  CRezItm* m_pPendingItem = nullptr;  // the deferred picture's item until it is decoded
  int m_nPendingKey = 0;
};

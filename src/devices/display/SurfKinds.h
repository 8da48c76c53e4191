// The four kinds of CDirectSurf: screen, off-screen image or page, overlay and depth
// buffer; they differ only in how their description is built.
#pragma once

#include "devices/display/DirectSurf.h"

class COffscreenSurf : public CDirectSurf {
 public:
  using CDirectSurf::Init;
  int GetType() override { return 2; }
  // A blank surface; a key of 0xFFFFFFFF leaves it without a source colour key.
  virtual BOOL Init(CDirectDrawMgr* mgr, int width, int height, int depth, unsigned long caps, unsigned long key);
  // An image file, its reader chosen by the extension (case ignored); the key is applied after
  // the reader unless it is 0xFFFFFFFF or the file is a PID, whose reader applies it itself.
  virtual BOOL Init(CDirectDrawMgr* mgr, const char* path, unsigned long caps, unsigned long key);
  // Encoded image data by type code (see CDirectSurf::Load), with the same key rule.
  virtual BOOL Init(CDirectDrawMgr* mgr, const BYTE* data, int type, unsigned long length, unsigned long caps,
                    unsigned long key);
};

class CPrimarySurf : public CDirectSurf {
 public:
  using CDirectSurf::Init;
  int GetType() override { return 1; }
  BOOL Init(CDirectDrawMgr* mgr, _DDSURFACEDESC* desc) override;
  virtual BOOL Init(CDirectDrawMgr* mgr, unsigned long caps, unsigned long descFlags, unsigned long backBuffers);
  // Derives the channel shifts from the screen's own pixel format; always true.
  virtual BOOL SetRgbFormat();
};

class COverlaySurf : public CDirectSurf {
 public:
  using CDirectSurf::Init;
  int GetType() override { return 3; }
  virtual BOOL Init(CDirectDrawMgr* mgr, int width, int height, unsigned long caps);
};

class CZBufferSurf : public CDirectSurf {
 public:
  using CDirectSurf::Init;
  int GetType() override { return 4; }
  BOOL Init(CDirectDrawMgr* mgr, _DDSURFACEDESC* desc) override;
  virtual BOOL Init(CDirectDrawMgr* mgr, int width, int height, int extraCaps, unsigned long caps,
                    unsigned long descFlags, unsigned long zBufferDepth);
};

// Channel shifts of a colour mask: 8 minus its bit count, and its lowest set bit (-1 for none).
void DDrawMgr_MaskShifts(DWORD mask, DWORD& rightShift, DWORD& leftShift);

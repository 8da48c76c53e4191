// The bitmap class every image, page and scratch buffer of the game is made of: one device
// surface with its description. This file holds its creation and lifetime; drawing
// operations build on it.
#pragma once

#include <vector>

#include "devices/display/DDraw.h"

class CDirectDrawMgr;
typedef void* POSITION;

class CDirectSurf {
 public:
  CDirectSurf();
  virtual ~CDirectSurf();
  CDirectSurf(const CDirectSurf&) = delete;
  CDirectSurf& operator=(const CDirectSurf&) = delete;

  virtual BOOL Init(CDirectDrawMgr* mgr, int width, int height, int depth, unsigned long caps);
  virtual BOOL Init(CDirectDrawMgr* mgr, _DDSURFACEDESC* desc);
  virtual BOOL Init(DIRECTDRAWSURFACE3* surface);
  virtual void Term();
  virtual BOOL IsValid();
  virtual int GetType() { return 0; }
  virtual BOOL OnRestore();
  virtual BOOL Create(CDirectDrawMgr* mgr);

  void CreateSysMemCopy();
  BOOL IsVideoMemory();
  BOOL IsSystemMemory();

  POSITION GetID() const { return m_posID; }
  void SetID(POSITION pos) { m_posID = pos; }
  void SetFlag(DWORD bits) { m_dwFlags |= bits; }
  DIRECTDRAWSURFACE3* GetSurface() const { return m_pSurface; }
  DIRECTDRAWSURFACE3* SysMemCopy_GetSurface() const { return m_pSysMemSurface; }
  _DDSURFACEDESC* GetDescription() { return &m_ddsd; }
  int GetWidth() const { return int(m_ddsd.dwWidth); }
  int GetHeight() const { return int(m_ddsd.dwHeight); }
  int GetPitch() const { return int(m_ddsd.lPitch); }
  int GetDepth() const { return m_nDepth; }
  RECT GetRect() const { return m_rcSurface; }
  int GetMemWidth() const { return m_nMemWidth; }
  DWORD GetMemPixelWidth() const { return m_nMemPixelWidth; }
  BYTE* GetAlphaMask() const { return m_pAlphaMask; }
  BOOL IsTransparent() const { return m_bTransparent; }
  DWORD GetSrcColorKey() const { return m_dwSrcColorKey; }

  // Rebuilds the 16-bit blend tables from the channel shifts.
  static void CalculateAlphaLookups();

  static CDirectDrawMgr* s_pDDrawMgr;
  static DWORD s_dwRedRightShift, s_dwGreenRightShift, s_dwBlueRightShift;
  static DWORD s_dwRedLeftShift, s_dwGreenLeftShift, s_dwBlueLeftShift;
  static WORD s_wAlphaRedLookup[33][1024];
  static WORD s_wAlphaGreenLookup[33][1024];
  static WORD s_wAlphaBlueLookup[33][1024];

 protected:
  void AfterCreate();  // bookkeeping shared by Create and Init from a device surface

  POSITION m_posID = nullptr;
  DIRECTDRAWSURFACE3* m_pSurface = nullptr;
  DIRECTDRAWSURFACE3* m_pOwnSurface = nullptr;
  DIRECTDRAWSURFACE3* m_pSysMemSurface = nullptr;
  DIRECTDRAWSURFACE3* m_pOwnSysMemSurface = nullptr;
  BOOL m_bForceSysMemCopyOff = FALSE;
  BOOL m_bSavedForceSysMemCopyOff = FALSE;
  _DDSURFACEDESC m_ddsd{};
  _DDSURFACEDESC m_ddsdSysMem{};
  DWORD m_dwFlags = 0;
  RECT m_rcSurface{};
  std::vector<CDirectSurf*> m_collAttachs;
  int m_nDepth = 0;
  int m_nMemWidth = 0;
  DWORD m_nMemPixelWidth = 0;
  BOOL (*m_pfnRestore)(CDirectSurf*) = nullptr;
  BOOL m_bTransparent = FALSE;
  int m_nSrcPitch = 0;
  DWORD m_dwSrcColorKey = 0;
  BYTE* m_pAlphaMask = nullptr;
  CDirectSurf* m_pAlternateSurf = nullptr;
};

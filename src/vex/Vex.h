// The root of one engine: it makes, starts, holds and releases the engine's managers and
// devices, keeps the engine flags and the first init error, and runs the per-frame calls.
// A secondary engine shares its primary's managers and owns only its objects and stamps.
#pragma once

#include "vex/FullDraw.h"
#include "vex/VexObj.h"

class CPageMgr;
class CDynamicMgr;
class CFixedMgr;
class CImageMgr;
class CLogicMgr;
class CPalMgr;
class CPal;
class CDirectDrawMgr;
class CDirectSoundMgr;
class CDirectSoundMgrStreamRez;
class CWorldMgr;
class CSoundMgr;
class CAniMgr;
class CArchiver;
class CRezItm;

// The 288-byte header of an engine save file.
struct VexArchiveHdr_struct {
  DWORD dwVersion = 0;
  DWORD dwMonth = 0;
  DWORD dwDay = 0;
  DWORD dwYear = 0;
  char szDescription[256] = {};
  DWORD dwNumObjects = 0;
  DWORD dwBrand = 0;
};
constexpr DWORD VEX_ARCHIVE_HEADER_SIZE = 288;

class CVex : public CObject {
 public:
  typedef int (*APPARCHIVEFUNC)(CVex*, CArchiver*, int phase, DWORD value, intptr_t context);
  typedef void (*LOADPROGRESSFUNC)(CVex*);
  // Makes the sound device manager an engine starts; null restores the ordinary one.
  typedef CDirectSoundMgrStreamRez* (*SOUNDDEVICEFACTORY)();

  CVex();
  virtual ~CVex();
  CVex(const CVex&) = delete;
  CVex& operator=(const CVex&) = delete;

  virtual BOOL IsValid();
  virtual BOOL Init(HWND window, int width, int height, int bitsPerPixel, DWORD flags);
  virtual void Term();
  virtual BOOL InitAsSecondary(CVex* primary);
  virtual void TermSecondary();

  BOOL IsValidFast() const { return m_bValid; }
  BOOL IsSecondary() const { return (m_dwFlags & VEXF_SECONDARY) != 0; }
  BOOL IsWindowed() const { return (m_dwFlags & VEXF_WINDOWED) != 0; }
  BOOL IsFullScreen() const { return !IsWindowed(); }

  CPageMgr* GetPageMgr() const { return m_pPageMgr; }
  CDynamicMgr* GetDynamicMgr() const { return m_pDynamicMgr; }
  CFixedMgr* GetFixedMgr() const { return m_pFixedMgr; }
  CImageMgr* GetImageMgr() const { return m_pImageMgr; }
  CLogicMgr* GetLogicMgr() const { return m_pLogicMgr; }
  CPalMgr* GetPalMgr() const { return m_pPalMgr; }
  CDirectDrawMgr* GetDirectDrawMgr() const { return m_pDirectDrawMgr; }
  CDirectSoundMgr* GetDirectSoundMgr() const;
  CDirectSoundMgrStreamRez* GetDirectSoundMgrStreamRez() const { return m_pDirectSoundMgr; }
  CWorldMgr* GetWorldMgr() const { return m_pWorldMgr; }
  CSoundMgr* GetSoundMgr() const { return m_pSoundMgr; }
  CAniMgr* GetAniMgr() const { return m_pAniMgr; }
  HWND GetWindow() const { return m_hWnd; }
  CPal* GetActivePalette() const;
  const CFullDraw& GetFullDraw() const { return m_FullDraw; }

  DWORD GetFlags() const { return m_dwFlags; }
  DWORD IsFlagSet(DWORD bits) const { return m_dwFlags & bits; }
  CVex* SetFlag(DWORD bits) {
    m_dwFlags |= bits;
    return this;
  }
  CVex* ClearFlag(DWORD bits) {
    m_dwFlags &= ~bits;
    return this;
  }
  static DWORD GetDeltaTime() { return CVexObj::s_timeDelta; }
  int GetColorDepth() const { return m_nColorDepth; }

  // Records the code only when none is recorded yet; returns the recorded one.
  DWORD SetInitError(DWORD code) {
    if (m_dwInitError == 0) m_dwInitError = code;
    return m_dwInitError;
  }
  DWORD GetInitError() const { return m_dwInitError; }

  // Per frame.
  BOOL IsDrawOK() const { return !m_bNoDraw; }
  void UpdateObjects(int sample);
  void DrawFixedObjects();
  void DrawDynamicObjects();
  void EraseObjects();
  HRESULT FullSwap();
  HRESULT Swap() { return FullSwap(); }
  void SetNoDraw() { m_bNoDraw = 1; }
  int SetNoDraw(int value) { return m_bNoDraw = value; }
  void ClearNoDraw() { m_bNoDraw = 0; }
  int IsNoDraw() const { return m_bNoDraw; }

  // Screen mode; a secondary engine refuses all of these.
  BOOL SetWindowed();
  BOOL SetFullScreen();
  BOOL ToggleScreen() { return IsWindowed() ? SetFullScreen() : SetWindowed(); }
  BOOL SetResolution(int width, int height, int bitsPerPixel);

  // Devices.
  void SetRestorationHandler(int (*handler)());
  int ShutdownDirectSound();
  int RestartDirectSound();

  // Loading progress.
  void SetLoadProgressFunc(LOADPROGRESSFUNC func) { m_pfnLoadProgress = func; }
  int UpdateLoadProgressFunc(CRezItm* item);
  CRezItm* GetLoadProgressItem() const { return m_pLoadProgressItem; }

  // Engine save files: 1 on success, 0 at the first failing step.
  int Save(APPARCHIVEFUNC func, const char* path, const char* description, DWORD archiveFlags);
  int Load(APPARCHIVEFUNC func, const char* path, DWORD archiveFlags);
  int LoadHeader(const char* path, VexArchiveHdr_struct* header, void* extra, DWORD extraSize, DWORD unused);

  int DeactivateObjects();
  int CallAppArchive(CArchiver* archiver, int phase, DWORD value, intptr_t context);
  void SetAppArchiveFunc(APPARCHIVEFUNC func) { m_pfnAppArchive = func; }

  static void SetSoundDeviceFactory(SOUNDDEVICEFACTORY factory) { s_pfnSoundDeviceFactory = factory; }
  // The clock the engine samples (null: timeGetTime again).
  static void SetClock(DWORD (*clock)());

 private:
  void ForgetShared();

  CPageMgr* m_pPageMgr = nullptr;
  CDynamicMgr* m_pDynamicMgr = nullptr;
  CFixedMgr* m_pFixedMgr = nullptr;
  CImageMgr* m_pImageMgr = nullptr;
  CLogicMgr* m_pLogicMgr = nullptr;
  CPalMgr* m_pPalMgr = nullptr;
  CDirectDrawMgr* m_pDirectDrawMgr = nullptr;
  CDirectSoundMgrStreamRez* m_pDirectSoundMgr = nullptr;
  CWorldMgr* m_pWorldMgr = nullptr;
  CSoundMgr* m_pSoundMgr = nullptr;
  CAniMgr* m_pAniMgr = nullptr;
  CFullDraw m_FullDraw;
  HWND m_hWnd = nullptr;
  DWORD m_dwFlags = 0;
  DWORD m_dwInitError = 0;
  int m_nColorDepth = 0;
  int m_bNoDraw = 0;
  int m_bValid = 0;
  APPARCHIVEFUNC m_pfnAppArchive = nullptr;
  LOADPROGRESSFUNC m_pfnLoadProgress = nullptr;
  CRezItm* m_pLoadProgressItem = nullptr;

  static SOUNDDEVICEFACTORY s_pfnSoundDeviceFactory;
};

// The game's one primary engine, defined with the game manager.
extern CVex g_Vex;

// Start-up, shut-down and per-frame calls of an engine, primary or secondary.
#include "vex/Vex.h"

#include "vex/VexDevices.h"
#include "base/platform/Clock.h"
#include "vex/AniMgr.h"
#include "devices/sound/DSMStrm.h"
#include "vex/DynamicMgr.h"
#include "vex/FixedMgr.h"
#include "vex/ImageMgr.h"
#include "vex/LogicMgr.h"
#include "vex/PageMgr.h"
#include "vex/PalMgr.h"
#include "vex/VexSoundMgr.h"
#include "vex/WorldMgr.h"

// Builds, starts, switches and tears down the set of managers and devices that make up an engine.
// Init creates and owns the whole set, while InitAsSecondary borrows most of it from a running
// primary and creates only its own dynamic, fixed and world managers. The secondary flag decides
// which teardown Term takes, so borrowed managers are not deleted twice. The per-frame calls
// forward to the managers and do nothing when these are absent.
CVex::SOUNDDEVICEFACTORY CVex::s_pfnSoundDeviceFactory = nullptr;

// The clock readings are static, so constructing another engine resets them for those already
// running too.
CVex::CVex() {
  CVexObj::s_timeCur = 0;
  CVexObj::s_timeDelta = 0;
}

CVex::~CVex() { CVex::Term(); }

void CVex::SetClock(DWORD (*clock)()) { CVexObj::s_pfnClock = clock ? clock : timeGetTime; }

// InitAsSecondary demands this of its primary. It tests the managers themselves, unlike
// IsValidFast, which reads the flag set at the end of a successful start.
BOOL CVex::IsValid() {
  return m_pPageMgr && m_pDynamicMgr && m_pFixedMgr && m_pImageMgr && m_pLogicMgr && m_pPageMgr->IsValid() &&
         m_pWorldMgr;
}

CDirectSoundMgr* CVex::GetDirectSoundMgr() const { return m_pDirectSoundMgr; }

CPal* CVex::GetActivePalette() const { return m_pPalMgr ? m_pPalMgr->GetActivePalette() : nullptr; }

BOOL CVex::Init(HWND window, int width, int height, int bitsPerPixel, DWORD flags) {
  if (!window) return 0;
  // Releases what an earlier Init made, so the engine can be started again without leaking it. A
  // failure further down leaves its managers in place until the next Term or the destructor.
  Term();
  m_nColorDepth = bitsPerPixel;
  m_hWnd = window;
  m_dwFlags = flags;
  // A windowed start passes depth 0 to the page manager, while m_nColorDepth keeps the requested
  // value.
  const int pageDepth = (flags & VEXF_WINDOWED) ? 0 : bitsPerPixel;
  // Drawing stays blocked until every step has succeeded; a failed start leaves it blocked.
  m_bNoDraw = 1;
  m_FullDraw.Init(window, width, height);

  // All managers are constructed before the first one is initialised, so the engine's getters
  // already return them during the Init calls below.
  m_pPageMgr = new CPageMgr(this, 0, 0);
  m_pDynamicMgr = new CDynamicMgr(this, 0, 0);
  m_pFixedMgr = new CFixedMgr(this, 0, 0);
  m_pImageMgr = new CImageMgr(this, 0, 0);
  m_pLogicMgr = new CLogicMgr(this, 0, 0);
  m_pPalMgr = new CPalMgr(this, 0, 0);
  m_pWorldMgr = new CWorldMgr(this, 0, 0);
  m_pSoundMgr = new CSoundMgr(this, 0, 0);
  m_pAniMgr = new CAniMgr(this, 0, 0);
  m_pDirectDrawMgr = new CDirectDrawMgr();
  m_pDirectSoundMgr = s_pfnSoundDeviceFactory ? s_pfnSoundDeviceFactory() : new CDirectSoundMgrStreamRez();
  m_pDirectDrawMgr->SetKeepVidMemCopyInSysMem((flags & VEXF_KEEPSYSMEMCOPY) != 0);

  // The comma records the code and then returns 0. SetInitError keeps the first code it is given,
  // so a later failure does not replace it.
  if (!m_pDynamicMgr->Init()) return SetInitError(1001), 0;
  if (!m_pFixedMgr->Init()) return SetInitError(1002), 0;
  if (!m_pImageMgr->Init()) return SetInitError(1003), 0;
  if (!m_pLogicMgr->Init()) return SetInitError(1004), 0;
  if (!m_pPalMgr->Init()) return SetInitError(1005), 0;
  if (!m_pAniMgr->Init()) return SetInitError(1006), 0;
  if (!m_pWorldMgr->Init(width, height)) return SetInitError(1007), 0;
  if (flags & VEXF_TOPDOWNWORLD) m_pWorldMgr->SetFlag(0x4);

  if (!m_pPageMgr->Init(width, height, pageDepth, flags)) return SetInitError(1008), 0;

  // A sound device that fails to start is dropped and the engine runs on without one, unless the
  // flags require sound.
  if (!m_pDirectSoundMgr || !m_pDirectSoundMgr->Init(window, (flags & VEXF_SOUNDCOOPLEVEL2) ? 2 : 1, 0)) {
    delete m_pDirectSoundMgr;
    m_pDirectSoundMgr = nullptr;
    if (flags & VEXF_SOUNDREQUIRED) return SetInitError(1009), 0;
  }
  // Sound can also be declined by flag; the device is then removed even though it started. The
  // sound manager below is initialised in either case.
  if ((flags & VEXF_NOSOUND) && m_pDirectSoundMgr) {
    delete m_pDirectSoundMgr;
    m_pDirectSoundMgr = nullptr;
  }
  if (!m_pSoundMgr->Init(1)) return SetInitError(1010), 0;

  m_bNoDraw = 0;
  m_bValid = 1;
  return 1;
}

BOOL CVex::InitAsSecondary(CVex* primary) {
  // The primary must outlive this engine, because the pointers copied below are borrowed and not
  // counted.
  if (!primary || !primary->IsValid()) return 0;
  m_pPageMgr = primary->m_pPageMgr;
  m_pImageMgr = primary->m_pImageMgr;
  m_pLogicMgr = primary->m_pLogicMgr;
  m_pPalMgr = primary->m_pPalMgr;
  m_pDirectDrawMgr = primary->m_pDirectDrawMgr;
  m_pDirectSoundMgr = primary->m_pDirectSoundMgr;
  m_pSoundMgr = primary->m_pSoundMgr;
  m_pAniMgr = primary->m_pAniMgr;
  m_FullDraw.Copy(primary->m_FullDraw);
  m_hWnd = primary->m_hWnd;
  m_dwFlags = primary->m_dwFlags;
  m_nColorDepth = primary->m_nColorDepth;
  // Marked secondary at once, so that a failure below still ends as a secondary.
  m_dwFlags |= VEXF_SECONDARY;

  m_pDynamicMgr = new CDynamicMgr(this, 0, 0);
  if (!m_pDynamicMgr->Init()) return SetInitError(1001), 0;
  m_pFixedMgr = new CFixedMgr(this, 0, 0);
  if (!m_pFixedMgr->Init()) return SetInitError(1002), 0;
  m_pWorldMgr = new CWorldMgr(this, 0, 0);
  // The world takes the size of the shared view page, since a secondary is given no size of its
  // own.
  CViewPage* view = m_pPageMgr->GetViewPage();
  if (!m_pWorldMgr->Init(view->GetWidth(), view->GetHeight())) return SetInitError(1007), 0;
  if (m_dwFlags & VEXF_TOPDOWNWORLD) m_pWorldMgr->SetFlag(0x4);
  m_bValid = 1;
  return 1;
}

void CVex::ForgetShared() {
  m_pPageMgr = nullptr;
  m_pImageMgr = nullptr;
  m_pLogicMgr = nullptr;
  m_pPalMgr = nullptr;
  m_pDirectDrawMgr = nullptr;
  m_pDirectSoundMgr = nullptr;
  m_pSoundMgr = nullptr;
  m_pAniMgr = nullptr;
}

void CVex::TermSecondary() {
  m_bValid = 0;
  // The engine's own managers go first, while the borrowed pointers are still set; ForgetShared
  // then clears those without deleting anything.
  delete m_pWorldMgr;
  m_pWorldMgr = nullptr;
  delete m_pDynamicMgr;
  m_pDynamicMgr = nullptr;
  delete m_pFixedMgr;
  m_pFixedMgr = nullptr;
  ForgetShared();
  // This also clears the secondary flag. A later Term takes the ordinary path and finds only null
  // managers, so ending twice does no harm.
  m_dwFlags = 0;
  m_dwInitError = 0;
  m_pfnAppArchive = nullptr;
  m_pfnLoadProgress = nullptr;
  m_pLoadProgressItem = nullptr;
  m_FullDraw.Clear();
}

// Takes the pointer by reference so that the member itself becomes null; a repeated Term then
// deletes nothing.
template <class T>
static void Destroy(T*& p) {
  delete p;
  p = nullptr;
}

void CVex::Term() {
  // This test must come before any deletion, or a secondary would destroy managers its primary
  // still uses.
  if (IsSecondary()) {
    TermSecondary();
    return;
  }
  m_bValid = 0;
  // The handler is registered statically, not per engine object, so it has to be removed
  // explicitly before the managers go.
  if (m_pDirectDrawMgr) CDirectDrawMgr::RegisterRestoreSurfacesHandler(nullptr);
  Destroy(m_pWorldMgr);
  Destroy(m_pSoundMgr);
  Destroy(m_pDirectSoundMgr);
  Destroy(m_pPageMgr);
  Destroy(m_pDynamicMgr);
  Destroy(m_pFixedMgr);
  Destroy(m_pImageMgr);
  Destroy(m_pLogicMgr);
  Destroy(m_pPalMgr);
  Destroy(m_pAniMgr);
  // The display device goes last, after the page and image managers that were created alongside
  // it.
  if (m_pDirectDrawMgr) {
    m_pDirectDrawMgr->Term(TRUE);
    Destroy(m_pDirectDrawMgr);
  }
  m_FullDraw.Term();
  m_pfnAppArchive = nullptr;
  m_pfnLoadProgress = nullptr;
  m_pLoadProgressItem = nullptr;
}

void CVex::UpdateObjects(int sample) {
  if (m_pDynamicMgr) m_pDynamicMgr->Update(sample);
}

void CVex::DrawFixedObjects() {
  if (!m_pFixedMgr || !m_pPageMgr) return;
  m_pFixedMgr->Draw(m_pPageMgr->GetWorkPage(), m_pPageMgr->GetBackPage());
}

void CVex::DrawDynamicObjects() {
  if (m_pDynamicMgr && m_pPageMgr) m_pDynamicMgr->Draw(m_pPageMgr->GetWorkPage());
}

void CVex::EraseObjects() {
  if (m_pDynamicMgr && m_pPageMgr) m_pDynamicMgr->Erase(m_pPageMgr->GetWorkPage(), m_pPageMgr->GetBackPage());
}

// Without a page manager the caller gets a DirectDraw error code, not a silent success.
HRESULT CVex::FullSwap() { return m_pPageMgr ? m_pPageMgr->FullSwap() : DDERR_GENERIC; }

BOOL CVex::SetWindowed() {
  if (IsSecondary() || !m_pPageMgr) return 0;
  if (IsWindowed()) return 1;
  // The earlier value is saved and put back, so drawing that the caller had already blocked stays
  // blocked after the switch.
  const int noDraw = m_bNoDraw;
  m_bNoDraw = 1;
  m_dwFlags |= VEXF_WINDOWED;
  BOOL result = 0;
  if (m_pPageMgr->SetWindowed()) {
    m_FullDraw.SetWindowed();
    m_pPageMgr->DisplayClearPage(0);
    result = 1;
  }
  m_bNoDraw = noDraw;
  return result;
}

BOOL CVex::SetFullScreen() {
  if (IsSecondary() || !m_pPageMgr || !m_pDirectDrawMgr) return 0;
  if (IsFullScreen()) return 1;
  const int noDraw = m_bNoDraw;
  m_bNoDraw = 1;
  // Called before the windowed flag is cleared and the page manager changes mode.
  m_FullDraw.UpdateWindowPosition();
  m_dwFlags &= ~VEXF_WINDOWED;
  BOOL result = 0;
  if (m_pPageMgr->SetFullScreen()) {
    m_FullDraw.SetFullScreen();
    result = 1;
  }
  m_bNoDraw = noDraw;
  return result;
}

BOOL CVex::SetResolution(int width, int height, int bitsPerPixel) {
  if (IsSecondary() || !m_pPageMgr) return 0;
  CViewPage* view = m_pPageMgr->GetViewPage();
  if (view && view->GetWidth() == width && view->GetHeight() == height) return 1;
  if (!m_pPageMgr->SetResolution(width, height, bitsPerPixel)) return 0;
  // The world is resized only after the pages have accepted the new size.
  return m_pWorldMgr ? m_pWorldMgr->SetResolution(width, height) : 1;
}

void CVex::SetRestorationHandler(int (*handler)()) { CDirectDrawMgr::RegisterRestoreSurfacesHandler(handler); }

int CVex::ShutdownDirectSound() {
  if (IsSecondary()) return 1;
  // Sounds are stopped and removed before their device is shut down. The device object itself is
  // kept, so RestartDirectSound can initialise it again.
  if (m_pSoundMgr) {
    m_pSoundMgr->StopAll();
    m_pSoundMgr->RemoveAllSounds();
  }
  if (!m_pDirectSoundMgr) return 0;
  m_pDirectSoundMgr->Term();
  return 1;
}

int CVex::RestartDirectSound() {
  if (IsSecondary()) return 0;
  // Having no device counts as success, as does one that is already running.
  if (!m_pDirectSoundMgr || m_pDirectSoundMgr->IsInitialized()) return 1;
  return m_pDirectSoundMgr->Init(m_hWnd, 1, 0);
}

int CVex::UpdateLoadProgressFunc(CRezItm* item) {
  if (!m_pfnLoadProgress) return 0;
  // Stored before the call because the callback receives only the engine and gets the item through
  // GetLoadProgressItem.
  m_pLoadProgressItem = item;
  m_pfnLoadProgress(this);
  return 1;
}

int CVex::DeactivateObjects() { return m_pWorldMgr ? m_pWorldMgr->DeactivateObjects() : 0; }

int CVex::CallAppArchive(CArchiver* archiver, int phase, DWORD value, intptr_t context) {
  // Save and Load treat 0 as a failed step, so neither can succeed without a callback.
  if (!archiver || !m_pfnAppArchive) return 0;
  return m_pfnAppArchive(this, archiver, phase, value, context);
}

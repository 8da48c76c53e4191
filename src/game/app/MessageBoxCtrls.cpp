// The message box's controls: looks drawn through the box drawer over a saved copy of what was
// under them, and the release of that copy through the engine's display manager.
#include "game/app/MessageBoxCtrls.h"

#include <algorithm>

#include "devices/display/DirectDrawMgr.h"
#include "devices/display/DirectSurf.h"
#include "devices/display/SurfKinds.h"
#include "framework/FenTextBox.h"
#include "game/app/MessageBoxState.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/PageMgr.h"
#include "vex/Vex.h"

namespace {

CDirectSurf* BackPageSurf(CVex* vex) {
  CPageMgr* pages = vex ? vex->GetPageMgr() : nullptr;
  CVirtPage* back = pages ? pages->GetBackPage() : nullptr;
  return back ? back->GetSurface() : nullptr;
}

// Gives the copy back to the display manager that made it. Once the engine has ended, its
// manager has already freed every surface it made, so the pointer is only dropped.
void Release(CVex* vex, CDirectSurf*& saved) {
  if (!saved) return;
  if (CDirectDrawMgr* dd = vex ? vex->GetDirectDrawMgr() : nullptr) dd->RemoveSurface(saved);
  saved = nullptr;
}

// A saved copy no longer fits once the box was redrawn, the display changed depth or the
// surface was lost.
bool SavedIsStale(CVex* vex, CDirectSurf* saved) {
  if (CMessageBoxState::s_bResetControlBackgrounds) return true;
  if (!saved) return false;
  CDirectSurf* back = BackPageSurf(vex);
  return !back || saved->GetDepth() != back->GetDepth() || saved->IsLost();
}

// Copies the w x h area centred on (cx, y) of the surface the box is composed on. Parts of the
// area outside that surface stay as the new surface was made.
CDirectSurf* SaveUnder(CVex* vex, int cx, int cy, int w, int h) {
  CDirectSurf* source = nullptr;
  if (CMessageBoxState::m_bDoFades) source = CMessageBoxDrawFenFontVex32::GetScratchSurf();
  if (!source) source = BackPageSurf(vex);
  CDirectDrawMgr* dd = vex->GetDirectDrawMgr();
  if (!source || !dd || w <= 0 || h <= 0) return nullptr;
  CDirectSurf* saved = dd->AddSystemMemorySurface(w, h, 0, 0, 0xFFFFFFFF);
  if (!saved) return nullptr;
  // The engine's key 0 is no key, as for the box's scratch surfaces.
  if (const DWORD key = CImageMgr::GetSourceColorKey()) saved->SetSrcColorKey(key);
  const int left = cx - w / 2, top = cy - h / 2;
  RECT area{std::max(left, 0), std::max(top, 0), std::min(left + w, source->GetWidth()),
            std::min(top + h, source->GetHeight())};
  if (area.left < area.right && area.top < area.bottom)
    saved->BltFast(area.left - left, area.top - top, source, &area, DDBLTFAST_WAIT);
  return saved;
}

// The drawing shared by the box's buttons and check boxes.
template <class Ctrl>
bool DrawOnBox(Ctrl& ctrl, CVex* vex, CImageSet* set, CDirectSurf*& saved, int frame) {
  if (SavedIsStale(vex, saved)) ctrl.ResetBackgroudSave();
  if (!vex || !set) return true;
  CMessageBoxDrawFenFontVex32* draw = CMessageBoxState::s_pMBDraw;
  const int cx = ctrl.GetCenterX(), cy = ctrl.GetCenterY();
  if (saved) {
    if (draw) draw->DrawByCenter(cx, cy, saved);
  } else {
    CImage* look = set->GetImage(frame);
    if (!look) look = set->GetFirstImage();
    if (look) saved = SaveUnder(vex, cx, cy, look->GetWidth(), look->GetHeight());
  }
  if (draw) draw->DrawByCenter(cx, cy, set, frame);
  return true;
}

}  // namespace

// ---- button ----

void CMessageBoxButtonCtrl::ResetBackgroudSave() { Release(m_pVex, m_pSavedBackground); }

void CMessageBoxButtonCtrl::Term() {
  ResetBackgroudSave();
  CFenGuiVex32ButtonCtrl::Term();
}

void CMessageBoxButtonCtrl::Clear() {
  ResetBackgroudSave();
  CFenGuiVex32ButtonCtrl::Clear();
}

bool CMessageBoxButtonCtrl::Init(int id, int centerX, int centerY, int command, CVex* vex, CImageSet* set, int sound,
                                 int flags) {
  ResetBackgroudSave();
  if (!CFenGuiVex32ButtonCtrl::Init(id, centerX, centerY, command, vex, set, sound, flags)) return false;
  SetCenter(centerX, centerY, false);
  return true;
}

bool CMessageBoxButtonCtrl::Draw() { return DrawOnBox(*this, m_pVex, m_pImageSet, m_pSavedBackground, ChooseFrame()); }

// ---- check box ----

void CMessageBoxRadioCtrl::ResetBackgroudSave() { Release(m_pVex, m_pSavedBackground); }

void CMessageBoxRadioCtrl::Term() {
  ResetBackgroudSave();
  CFenGuiVex32RadioCtrl::Term();
}

void CMessageBoxRadioCtrl::Clear() {
  ResetBackgroudSave();
  CFenGuiVex32RadioCtrl::Clear();
}

bool CMessageBoxRadioCtrl::Init(int id, int centerX, int centerY, int offCommand, int onCommand, CVex* vex,
                                CImageSet* set, int sound, int flags) {
  ResetBackgroudSave();
  if (!CFenGuiVex32RadioCtrl::Init(id, centerX, centerY, offCommand, onCommand, vex, set, sound, flags)) return false;
  SetCenter(centerX, centerY, false);
  return true;
}

int CMessageBoxRadioCtrl::ChooseBoxFrame() {
  int frame = kFenVexFrameNormal;
  if (GetState() == 1) {
    ClearFlashing();
    frame = kFenVexFramePressed;
  } else if (IsFlashingHilite()) {
    frame = kFenVexFrameHilited;
  }
  if (IsDisabled()) frame = kFenVexFrameDisabled;
  return frame;
}

bool CMessageBoxRadioCtrl::Draw() { return DrawOnBox(*this, m_pVex, m_pImageSet, m_pSavedBackground, ChooseBoxFrame()); }

// ---- slider ----

void CMessageBoxSliderCtrl::ResetBackgroudSave() { Release(m_pVex, m_pSavedBackground); }

void CMessageBoxSliderCtrl::Term() {
  ResetBackgroudSave();
  CFenGuiVex32SliderCtrl::Term();
}

void CMessageBoxSliderCtrl::Clear() {
  ResetBackgroudSave();
  CFenGuiVex32SliderCtrl::Clear();
}

bool CMessageBoxSliderCtrl::Init(int id, int downCommand, int moveCommand, int upCommand, CVex* vex, CImageSet* set,
                                 int startX, int startY, int endX, int endY, int minimum, int maximum, int value,
                                 int trackImageX, int trackImageY, bool stampMode, HWND window, int sound,
                                 int flags) {
  ResetBackgroudSave();
  return CFenGuiVex32SliderCtrl::Init(id, downCommand, moveCommand, upCommand, vex, set, startX, startY, endX, endY,
                                      minimum, maximum, value, trackImageX, trackImageY, stampMode, window, sound,
                                      flags);
}

bool CMessageBoxSliderCtrl::Draw() {
  if (SavedIsStale(m_pVex, m_pSavedBackground)) ResetBackgroudSave();
  if (!m_pVex || !m_pImageSet) return true;
  CMessageBoxDrawFenFontVex32* draw = CMessageBoxState::s_pMBDraw;
  if (!draw) return true;
  // The knob's travel: the control's rectangle.
  const int w = m_Rect.right - m_Rect.left, h = m_Rect.bottom - m_Rect.top;
  const int cx = m_Rect.left + w / 2, cy = m_Rect.top + h / 2;
  if (m_pSavedBackground)
    draw->DrawByCenter(cx, cy, m_pSavedBackground);
  else
    m_pSavedBackground = SaveUnder(m_pVex, cx, cy, w, h);
  if (m_bStampMode) draw->DrawByCenter(m_nTrackImageX, m_nTrackImageY, m_pImageSet, kFenVexFramePressed);
  draw->DrawByCenter(m_nThumbX, m_nThumbY, m_pImageSet, kFenVexFrameNormal);
  return true;
}

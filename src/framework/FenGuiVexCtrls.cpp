// The engine-drawn controls: looks chosen from the control state and painted as stamps or
// shown by a sprite, the sprite button's fade behaviour, and the interface click sounds.
#include "framework/FenGuiVexCtrls.h"

#include <cstdlib>

#include "vex/Dynamic.h"
#include "vex/DynamicMgr.h"
#include "vex/FixedMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/Logic.h"
#include "vex/LogicMgr.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"
#include "vex/VexSoundMgr.h"

namespace {

// Behaviour states of a sprite button's sprite.
constexpr DWORD kStateFirst = 0;
// The end of a fade-out. The behaviour has no case for it, so the sprite stays hidden and no new
// fade can start.
constexpr DWORD kStateDone = 5;
constexpr DWORD kStateFadingIn = 10;
constexpr DWORD kStateFadingOut = 11;
// The resting state, and the only one in which the fade flags are looked at and the sprite follows
// its control.
constexpr DWORD kStateActive = 15;

// The rectangle of a w x h control centred on (x, y).
tagRECT CenteredRect(int x, int y, int w, int h) {
  tagRECT r;
  // The right and bottom edges are inclusive, hence the -1 below. At x = 100 a width of 31 spans
  // 85 to 115, and a width of 30 spans 85 to 114.
  r.left = x - w / 2;
  r.top = y - h / 2;
  r.right = r.left + w - 1;
  r.bottom = r.top + h - 1;
  return r;
}

// The size of the set's first frame; false without engine, set or frame.
bool FirstFrameSize(CVex* vex, CImageSet* set, int& w, int& h) {
  if (!vex || !set) return false;
  CImage* first = set->GetFirstImage();
  if (!first) return false;
  w = first->GetWidth();
  h = first->GetHeight();
  return true;
}

CImageSet* FindSet(CVex* vex, const char* name) {
  if (!vex || !name || !vex->GetImageMgr()) return nullptr;
  return vex->GetImageMgr()->GetImageSet(name);
}

void Stamp(CVex* vex, CImageSet* set, int x, int y, int frame) {
  // Without an engine, set or fixed manager the stamp is silently skipped, and the Draw methods
  // still answer true.
  if (vex && set && vex->GetFixedMgr()) vex->GetFixedMgr()->AddTile(x, y, set, frame, 0);
}

BOOL PlayNamed(CVex* vex, const char* name) {
  CSoundMgr* sounds = vex ? vex->GetSoundMgr() : nullptr;
  return sounds ? sounds->PlaySound(name) : 0;
}

// The look shared by the push buttons.
int ButtonFrame(CFenGuiButtonCtrl& c) {
  int frame = kFenVexFrameNormal;
  if (c.IsPressed()) {
    // A press ends the flashing for good, so the button does not resume it after the release.
    c.ClearFlashing();
    frame = kFenVexFramePressed;
  } else if (c.IsHilited() || c.IsFlashingHilite()) {
    frame = kFenVexFrameHilited;
  }
  // Tested last so that disabled wins over pressed and hilited.
  if (c.IsDisabled()) frame = kFenVexFrameDisabled;
  return frame;
}

// The click and hover sounds of the push buttons.
bool ButtonSound(const CFenGuiCtrl& c, CVex* vex, int kind) {
  if (!vex) return false;
  if (kind == kFenGuiSoundHover) {
    // The hover sound is kept for controls that stay hovered. Every kind other than hover plays
    // the click.
    if (c.IsFlagSet(kFenGuiStayHovered)) PlayNamed(vex, kFenVexGrowSound);
  } else {
    PlayNamed(vex, kFenVexClickSound);
  }
  return true;
}

CSprite* SpriteByBrand(CVex* vex, unsigned long brand) {
  // A stored sprite pointer may outlive its sprite, so callers keep the brand and look the sprite
  // up at each use. Brand 0 means none was made.
  if (!vex || !vex->IsValid() || brand == 0 || !vex->GetDynamicMgr()) return nullptr;
  return vex->GetDynamicMgr()->GetSpriteFromBrand(static_cast<DWORD>(brand));
}

// Transparency of the sprite during a fade, shown with alpha blending.
void ShowFaded(CDynamic* object, int alpha) {
  object->SetDrawFlag(DRAWF_ALPHA);
  // A fade-in starts with the sprite hidden, so it has to be shown again here.
  object->ClearDrawFlag(DRAWF_HIDDEN);
  object->SetAlphaValue(static_cast<BYTE>(alpha));
}

}  // namespace

int FenGui_ScaleToRange(int startTime, int endTime, int startValue, int endValue, int time) {
  // The two clamps leave only times strictly between start and end, so the span below is positive.
  if (time <= startTime) return startValue;
  if (time >= endTime) return endValue;
  const int span = std::abs(endTime - startTime);
  if (span == 0) return endValue;
  const int d = time - (startTime < endTime ? startTime : endTime);
  if (endValue > startValue) return startValue + d * (endValue - startValue) / span;
  // A falling range subtracts a positive share, so both directions round toward the start value.
  // From 255 to 0 over times 1000 to 1500, time 1100 gives 255 - 100 * 255 / 500 = 204.
  return startValue - d * (startValue - endValue) / span;
}

int FenGui_SpriteButtonLogic(CDynamic* object) {
  if (!object || object->IsFlagSet(OBJF_REMOVE)) return 1;
  CLogic* logic = object->GetLogic();
  if (!logic) return 1;
  // The owning control, stored by Create and nulled by Term. The null test below keeps a sprite
  // that outlives its control from touching it.
  auto* control = static_cast<CFenGuiCtrl*>(logic->m_pData1);
  if (!control) return 1;
  const DWORD now = CVexObj::GetTime();
  // A new sprite goes straight on into the active case in this same call.
  if (logic->GetState() == kStateFirst) logic->SetState(kStateActive);
  switch (logic->GetState()) {
    case kStateActive:
      // Copied on each active call, so moving the control's centre moves the sprite; during a fade
      // the position stays put.
      object->SetX(control->GetCenterX());
      object->SetY(control->GetCenterY());
      // Each flag is cleared as its fade starts, so one request gives one fade. With both set, the
      // fade-in runs first and the fade-out waits until the state is active again.
      if (control->IsFlagSet(kFenGuiFadeIn)) {
        control->ClearFlag(kFenGuiFadeIn);
        object->SetDrawFlag(DRAWF_HIDDEN);
        logic->m_dwTime1 = now;
        logic->m_dwTime2 = now + kFenSpriteFadeInMs;
        logic->SetState(kStateFadingIn);
      } else if (control->IsFlagSet(kFenGuiFadeOut)) {
        control->ClearFlag(kFenGuiFadeOut);
        // The start lies in the future; until then FenGui_ScaleToRange answers 0, the value a
        // finished fade-in also ends on.
        logic->m_dwTime1 = now + kFenSpriteFadeOutDelayMs;
        logic->m_dwTime2 = now + kFenSpriteFadeOutDelayMs + kFenSpriteFadeOutMs;
        logic->SetState(kStateFadingOut);
        logic->SetTimeDelay(kFenSpriteFadeOutDelayMs);
      }
      break;
    case kStateFadingIn:
      // The signed difference stays right when the tick counter wraps: with the end at 0xFFFFFFF0
      // and now at 5 it is 21, so the fade is over.
      if (LONG(now - logic->m_dwTime2) >= 0) {
        // Hidden is cleared as well, because a late call can find the fade over before ShowFaded
        // ever ran.
        object->ClearDrawFlag(DRAWF_HIDDEN | DRAWF_ALPHA);
        logic->SetState(kStateActive);
      } else {
        ShowFaded(object, FenGui_ScaleToRange(int(logic->m_dwTime1), int(logic->m_dwTime2), 255, 0, int(now)));
      }
      break;
    case kStateFadingOut:
      if (LONG(now - logic->m_dwTime2) >= 0) {
        // The control is only flagged here; the manager takes it off its list at the end of an
        // Update, outside this behaviour.
        control->SetFlag(kFenGuiRemove);
        object->SetDrawFlag(DRAWF_HIDDEN);
        logic->SetState(kStateDone);
      } else {
        ShowFaded(object, FenGui_ScaleToRange(int(logic->m_dwTime1), int(logic->m_dwTime2), 0, 255, int(now)));
      }
      break;
    default:
      break;
  }
  return 1;
}

// --- push button drawn as stamps -------------------------------------------------------

void CFenGuiVex32ButtonCtrl::Clear() {
  CFenGuiButtonCtrl::Clear();
  m_pVex = nullptr;
  m_pImageSet = nullptr;
}

bool CFenGuiVex32ButtonCtrl::Init(int id, int centerX, int centerY, int command, CVex* vex, CImageSet* set,
                                  int sound, int flags) {
  int w = 0, h = 0;
  // The first frame alone sets the clickable size; frames of another size do not change the
  // rectangle.
  if (!FirstFrameSize(vex, set, w, h)) return false;
  if (!CFenGuiButtonCtrl::Init(id, CenteredRect(centerX, centerY, w, h), command, sound, flags)) return false;
  m_pVex = vex;
  m_pImageSet = set;
  return true;
}

bool CFenGuiVex32ButtonCtrl::Init(int id, int centerX, int centerY, int command, CVex* vex, const char* setName,
                                  int sound, int flags) {
  CImageSet* set = FindSet(vex, setName);
  // An unknown set name fails here, before any member of the control is touched.
  return set && Init(id, centerX, centerY, command, vex, set, sound, flags);
}

int CFenGuiVex32ButtonCtrl::ChooseFrame() { return ButtonFrame(*this); }

bool CFenGuiVex32ButtonCtrl::Draw() {
  const int frame = ChooseFrame();
  // Stamped at the control's centre, not at the corner of its rectangle.
  Stamp(m_pVex, m_pImageSet, m_nCenterX, m_nCenterY, frame);
  return true;
}

bool CFenGuiVex32ButtonCtrl::PlayGuiSound(int kind) { return ButtonSound(*this, m_pVex, kind); }

// --- toggle drawn as stamps ------------------------------------------------------------

void CFenGuiVex32RadioCtrl::Clear() {
  CFenGuiRadioCtrl::Clear();
  m_pVex = nullptr;
  m_pImageSet = nullptr;
}

bool CFenGuiVex32RadioCtrl::Init(int id, int centerX, int centerY, int offCommand, int onCommand, CVex* vex,
                                 CImageSet* set, int sound, int flags) {
  int w = 0, h = 0;
  if (!FirstFrameSize(vex, set, w, h)) return false;
  if (!CFenGuiRadioCtrl::Init(id, CenteredRect(centerX, centerY, w, h), offCommand, onCommand, sound, flags))
    return false;
  m_pVex = vex;
  m_pImageSet = set;
  return true;
}

bool CFenGuiVex32RadioCtrl::Init(int id, int centerX, int centerY, int offCommand, int onCommand, CVex* vex,
                                 const char* setName, int sound, int flags) {
  CImageSet* set = FindSet(vex, setName);
  return set && Init(id, centerX, centerY, offCommand, onCommand, vex, set, sound, flags);
}

int CFenGuiVex32RadioCtrl::ChooseFrame() {
  int frame = kFenVexFrameNormal;
  // Goes by the state rather than by a press. OnLButtonDown already sets the state to 1, so a held
  // toggle looks pressed too.
  if (m_nState != 0) {
    ClearFlashing();
    frame = kFenVexFramePressed;
  } else if (IsHilited() || IsFlashingHilite()) {
    frame = kFenVexFrameHilited;
  }
  if (IsDisabled()) frame = kFenVexFrameDisabled;
  return frame;
}

bool CFenGuiVex32RadioCtrl::Draw() {
  const int frame = ChooseFrame();
  Stamp(m_pVex, m_pImageSet, m_nCenterX, m_nCenterY, frame);
  return true;
}

bool CFenGuiVex32RadioCtrl::PlayGuiSound(int kind) {
  // Toggles are silent on hover yet still answer true; only a click needs the engine.
  if (kind != kFenGuiSoundClick) return true;
  if (!m_pVex) return false;
  PlayNamed(m_pVex, kFenVexClickSound);
  return true;
}

bool CFenGuiVex32RadioCtrlNoUp::OnLButtonDown(WORD flags, int x, int y) {
  // The press is swallowed before the base records anything, so the state before the press stays
  // 0. The release then takes the switch-on branch: the toggle remains on and its on command is
  // posted again.
  if (m_nState != 0) return true;
  return CFenGuiVex32RadioCtrl::OnLButtonDown(flags, x, y);
}

// --- slider ------------------------------------------------------------------------------

void CFenGuiVex32SliderCtrl::Clear() {
  CFenGuiSliderCtrl::Clear();
  m_pVex = nullptr;
  m_pImageSet = nullptr;
  m_pThumbSprite = nullptr;
  m_dwThumbBrand = 0;
  m_nTrackImageX = 0;
  m_nTrackImageY = 0;
  m_bStampMode = false;
}

void CFenGuiVex32SliderCtrl::Term() {
  // Has to come before Clear, which forgets the engine and brand needed to find the sprite.
  if (CSprite* thumb = GetThumbSprite()) thumb->Remove();
  Clear();
}

CSprite* CFenGuiVex32SliderCtrl::GetThumbSprite() const {
  // The pointer only tells that a thumb was made; the sprite itself always comes from the brand.
  return m_pThumbSprite ? SpriteByBrand(m_pVex, m_dwThumbBrand) : nullptr;
}

bool CFenGuiVex32SliderCtrl::Init(int id, int downCommand, int moveCommand, int upCommand, CVex* vex,
                                  CImageSet* set, int startX, int startY, int endX, int endY, int minimum,
                                  int maximum, int value, int trackImageX, int trackImageY, bool stampMode,
                                  HWND window, int sound, int flags) {
  int w = 0, h = 0;
  if (!FirstFrameSize(vex, set, w, h)) return false;
  // The track widened by half a thumb on each side, so the thumb can be grabbed at both ends. A 15
  // x 9 thumb on a track from (100, 50) to (200, 50) gives 93, 46 to 207, 54.
  const tagRECT rect{startX - w / 2, startY - h / 2, endX + w / 2, endY + h / 2};
  if (!CFenGuiSliderCtrl::Init(id, rect, downCommand, moveCommand, upCommand, startX, startY, endX, endY, minimum,
                               maximum, value, w, h, window, sound, flags))
    return false;
  m_pVex = vex;
  m_pImageSet = set;
  m_nTrackImageX = trackImageX;
  m_nTrackImageY = trackImageY;
  m_bStampMode = stampMode;
  // No sprite is made here; the first Draw outside stamp mode creates it.
  m_pThumbSprite = nullptr;
  m_dwThumbBrand = 0;
  return true;
}

bool CFenGuiVex32SliderCtrl::Init(int id, int downCommand, int moveCommand, int upCommand, CVex* vex,
                                  const char* setName, int startX, int startY, int endX, int endY, int minimum,
                                  int maximum, int value, int trackImageX, int trackImageY, bool stampMode,
                                  HWND window, int sound, int flags) {
  CImageSet* set = FindSet(vex, setName);
  return set && Init(id, downCommand, moveCommand, upCommand, vex, set, startX, startY, endX, endY, minimum,
                     maximum, value, trackImageX, trackImageY, stampMode, window, sound, flags);
}

bool CFenGuiVex32SliderCtrl::Draw() {
  if (!m_pVex || !m_pImageSet) return true;
  if (m_bStampMode) {
    // One image set serves both parts: its pressed frame is the track and its normal frame the
    // thumb.
    Stamp(m_pVex, m_pImageSet, m_nTrackImageX, m_nTrackImageY, kFenVexFramePressed);
    Stamp(m_pVex, m_pImageSet, m_nThumbX, m_nThumbY, kFenVexFrameNormal);
    return true;
  }
  // Stays set even when the sprite is gone, so a removed thumb is not made again.
  if (m_pThumbSprite) {
    // Found again by brand: the screen may have removed it.
    if (CSprite* thumb = GetThumbSprite()) {
      thumb->SetX(m_nThumbX);
      thumb->SetY(m_nThumbY);
    }
    return true;
  }
  CDynamicMgr* objects = m_pVex->GetDynamicMgr();
  CSprite* thumb = objects ? objects->AddSprite(0, m_nThumbX, m_nThumbY, 0, "DoNothing", 0) : nullptr;
  // Nothing is recorded on failure, so the next Draw tries again.
  if (!thumb) return true;
  thumb->SetImage(m_pImageSet, kFenVexFrameNormal);
  m_pThumbSprite = thumb;
  m_dwThumbBrand = thumb->GetBrand();
  return true;
}

// --- sprite button -----------------------------------------------------------------------

void CFenGuiVex32SpriteButtonCtrl::Clear() {
  CFenGuiButtonCtrl::Clear();
  m_pVex = nullptr;
  m_pImageSet = nullptr;
  m_dwBrand = 0;
}

void CFenGuiVex32SpriteButtonCtrl::Term() {
  if (CSprite* sprite = GetSprite()) {
    sprite->Remove();
    // Cuts the behaviour's way back to this control. The sprite is still used after Remove, so
    // that call must not free it at once.
    if (CLogic* logic = sprite->GetLogic()) logic->m_pData1 = nullptr;
  }
  Clear();
}

CSprite* CFenGuiVex32SpriteButtonCtrl::GetSprite() const { return SpriteByBrand(m_pVex, m_dwBrand); }

bool CFenGuiVex32SpriteButtonCtrl::Create(int id, int centerX, int centerY, int z, int command, CVex* vex,
                                          CImageSet* set, const char* logicName, bool registerOwn, int flags) {
  // A second Init lets go of the first sprite, whose behaviour would otherwise keep this
  // control's address after the control is gone.
  if (CSprite* old = GetSprite()) {
    old->Remove();
    if (CLogic* logic = old->GetLogic()) logic->m_pData1 = nullptr;
    m_dwBrand = 0;
  }
  int w = 0, h = 0;
  if (!FirstFrameSize(vex, set, w, h)) return false;
  if (!CFenGuiButtonCtrl::Init(id, CenteredRect(centerX, centerY, w, h), command, 0, flags)) return false;
  CDynamicMgr* objects = vex->GetDynamicMgr();
  CLogicMgr* logics = vex->GetLogicMgr();
  if (!objects || !logics || !logicName) return false;
  // Registered with each engine that first needs it: a behaviour looked up by name in a
  // registry that never had it would leave every later engine without sprite buttons.
  if (registerOwn && !logics->GetLogic(kFenSpriteButtonLogicName))
    logics->AddLogic(FenGui_SpriteButtonLogic, kFenSpriteButtonLogicName, 0);
  CSprite* sprite = objects->AddSprite(static_cast<DWORD>(id), centerX, centerY, z, logicName, 0);
  if (!sprite) return false;
  sprite->SetImage(set);
  m_pVex = vex;
  m_pImageSet = set;
  // From here on the sprite is reached by brand through GetSprite, which also needs the engine
  // pointer stored above.
  m_dwBrand = sprite->GetBrand();
  // Gives the behaviour its control; without this it returns at once on each call and never moves
  // or fades the sprite.
  if (CLogic* logic = sprite->GetLogic()) logic->m_pData1 = this;
  return true;
}

bool CFenGuiVex32SpriteButtonCtrl::Init(int id, int centerX, int centerY, int z, int command, CVex* vex,
                                        CImageSet* set, int flags) {
  if (!Create(id, centerX, centerY, z, command, vex, set, kFenSpriteButtonLogicName, true, flags)) return false;
  if (IsFlagSet(kFenGuiFadeIn)) {
    // The behaviour hides the sprite only on its first run, so hiding it now keeps it from showing
    // at full strength before the fade.
    if (CSprite* sprite = GetSprite()) sprite->SetDrawFlag(DRAWF_HIDDEN);
  }
  return true;
}

bool CFenGuiVex32SpriteButtonCtrl::Init(int id, int centerX, int centerY, int z, int command, CVex* vex,
                                        const char* setName, int flags) {
  CImageSet* set = FindSet(vex, setName);
  return set && Init(id, centerX, centerY, z, command, vex, set, flags);
}

bool CFenGuiVex32SpriteButtonCtrl::Init(int id, int centerX, int centerY, int z, int command, CVex* vex,
                                        const char* setName, char* logicName, int flags) {
  CImageSet* set = FindSet(vex, setName);
  // With a behaviour of the caller's own, the sprite is not hidden in advance, and acting on the
  // fade flags is left to that behaviour.
  return set && Create(id, centerX, centerY, z, command, vex, set, logicName, false, flags);
}

int CFenGuiVex32SpriteButtonCtrl::ChooseFrame() { return ButtonFrame(*this); }

bool CFenGuiVex32SpriteButtonCtrl::Draw() {
  const int frame = ChooseFrame();
  if (m_pImageSet) {
    // Only the frame changes here; placing and fading the sprite is the behaviour's work. A sprite
    // that is already gone is passed over.
    if (CSprite* sprite = GetSprite()) sprite->SetImage(m_pImageSet, static_cast<DWORD>(frame));
  }
  return true;
}

bool CFenGuiVex32SpriteButtonCtrl::PlayGuiSound(int kind) { return ButtonSound(*this, m_pVex, kind); }

// The award ceremony screen: its sprites and button follow the ceremony's timeline.
#include "game/awards/AwardGiveState.h"

#include <algorithm>
#include <cstdio>

#include "base/fen/FenInfoLoad.h"
#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "base/rez/RezMgr.h"
#include "game/awards/AwardMgr.h"
#include "game/bar/TopBar.h"
#include "game/sound/Sounds.h"
#include "devices/display/DirectSurf.h"
#include "framework/FenText.h"
#include "game/app/GameText.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/Visual.h"

namespace {
constexpr DWORD kDialogSpriteID = 6801, kTrophySpriteID = 6802, kSparkleSpriteID = 1701;
constexpr int kDialogZ = 2000, kTrophyZ = 2001;
constexpr int kNumSparkles = 20;
constexpr DWORD kSparkleLifeMs = 400;
// The dialog's logic state for each sub-state of the ceremony (none, fade in, pop, read, fade out).
constexpr DWORD kDialogLogicStates[] = {0, 48001, 48002, 48003, 48004};
// None of these is 0, because RunTrophy takes logic state 0 as the mark of a sprite not yet set
// up.
constexpr DWORD kTrophyFollowing = 5, kTrophyFlying = 12058, kTrophyFading = 12050;

// The id is padded to two digits: 7 gives AWARDGIVE_AWARD07.
void AwardSet(char* out, size_t room, int id) { std::snprintf(out, room, "AWARDGIVE_AWARD%02i", id); }

// One text of the dialog, centred in its band: white at full opacity with a half-opaque black
// shadow one pixel down and right, cut to the band.
void DrawDialogText(CDirectSurf* surf, const char* text, int left, int top, int right, int bottom, const char* font,
                    int size) {
  g_FenText.Draw(surf, text, left, top, right, bottom, font, 0, size, 0xFFFFFF, 255, 1, 1, 0, 128, 0, 0x800, 0);
}
}  // namespace

// Frame 0 of the dialog image stays blank and frame 1 is the one shown. The texts are drawn into
// frame 1's surface, so this has to run again whenever the award changes or the surface must be
// rebuilt.
bool AwardGive_DrawDialogImage(int awardID) {
  CImageMgr* images = g_Vex.GetImageMgr();
  CImage* clean = images ? images->GetImage("AWARDGIVE_DIALOG", 0) : nullptr;
  CImage* shown = images ? images->GetImage("AWARDGIVE_DIALOG", 1) : nullptr;
  if (!clean || !shown || !clean->GetSurface() || !shown->GetSurface()) return false;
  CDirectSurf* surf = shown->GetSurface();
  // Copying the blank picture first wipes the texts of the award drawn before.
  surf->BltFast(0, 0, clean->GetSurface(), nullptr, 0);
  char key[32], title[60], desc[252];
  std::snprintf(key, sizeof key, "FIS_AWARD_%02i_NAME", awardID);
  FenInfoLoadString(key, title, sizeof title, "AWARD TITLE!");
  std::snprintf(key, sizeof key, "FIS_AWARD_%02i_DESC", awardID);
  FenInfoLoadString(key, desc, sizeof desc, "Award Description!");
  const int width = shown->GetWidth();
  DrawDialogText(surf, title, 0, 55, width, 92, "TITLE", 2200);
  // The description starts at its usual band but ends above the Continue button; a text wrapped over
  // more lines grows upwards, as far as the trophy's foot, and only beyond that is set smaller.
  constexpr int kTop = 230, kTrophyHalf = 48, kButtonHalfHeight = 20, kGap = 3;
  const int left = 28, right = width - 32;
  const int centre = shown->GetHeight() / 2;
  // In a picture 360 high the centre is 180, so the text may start no higher than 225 (180 - 6 +
  // 48 + 3) and must end by 287 (180 + 130 - 20 - 3).
  const int highest = centre + (CAwardCeremony::kTrophyDY + kTrophyHalf) + kGap;
  const int bottom = centre + CAwardCeremony::kButtonDY - kButtonHalfHeight - kGap;
  int size = 1000, top = kTop;
  for (; size >= 600; size -= 50) {
    // The very low bottom leaves the measurement unlimited in height; the call returns the needed
    // rectangle in these variables and draws on no surface.
    int l = left, t = 0, r = right, b = 100000;
    if (!g_FenText.Draw(nullptr, nullptr, nullptr, desc, l, t, r, b, "PRIMARY", 0, size, 0, 255, 1, 1, 0, 128, 0,
                        FENTEXT_TOP | FENTEXT_RETURN_RECT, 0))
      break;  // nothing to measure with: drawn as it comes
    // With the limits 225 and 287, a text 40 high stays at 230 and one 60 high moves up to 227.
    // One 70 high would start at 217, so the next smaller size is tried.
    top = std::min(kTop, bottom - (b - t));
    if (top >= highest) break;
  }
  // If even size 600 was too tall, the loop leaves size at 550 and top above the limit. Both are
  // clamped here and the text is cut to the band.
  DrawDialogText(surf, desc, left, std::max(top, highest), right, bottom, "PRIMARY", std::max(size, 600));
  return true;
}

// Static because Do chooses the award before the state runs, and PushState is given no data to
// carry it.
int CAwardGiveState::s_nAwardID = 0;
CAwardGiveState* CAwardGiveState::s_pRunning = nullptr;

bool CAwardGiveState::Do(int awardID) {
  if (g_StateMgr.ExistSaveState() || !g_AwardMgr.ExistAwardID(awardID)) return false;
  s_nAwardID = awardID;
  return g_StateMgr.PushState(kAwardGiveStateID, 0, nullptr, 0);
}

bool CAwardGiveState::Init(DWORD id, int param, void* data, DWORD flags) {
  if (!CAwardOverlayState::Init(id, param, data, flags)) return false;
  // Set before the dialog sprite is added, since the sprite's logic function finds this state
  // through Running() and removes its sprite when there is none. A failed Init takes it back.
  s_pRunning = this;
  LoadAwardImages();
  AwardGive_DrawDialogImage(s_nAwardID);
  if (!AddSprite(kDialogSpriteID, CAwardCeremony::kDialogX, CAwardCeremony::kDialogY, kDialogZ, "AwardGiveDialogLogic")) {
    s_pRunning = nullptr;
    return false;
  }
  return true;
}

void CAwardGiveState::Term() {
  // Leaves the pointer alone if another instance has taken it over.
  if (s_pRunning == this) s_pRunning = nullptr;
  m_Sparkles.clear();
  CAwardOverlayState::Term();
}

void CAwardGiveState::LoadAwardImages() {
  CImageMgr* images = g_Vex.GetImageMgr();
  if (!images) return;
  char set[32], folder[48];
  AwardSet(set, sizeof set, s_nAwardID);
  std::snprintf(folder, sizeof folder, "AWARDGIVE_IMAGES_AWARD%02i", s_nAwardID);
  // Covers the whole range the ceremony asks for: 2 and 1 at rest, then 4 to 12 in flight.
  for (int frame = 1; frame <= 12; ++frame) images->LoadImage(set, frame, &g_RezMgr, folder);
}

void CAwardGiveState::AddSparkles(int count, int left, int top, int right, int bottom, int z) {
  DWORD delay = 0;
  for (int i = 0; i < count; ++i) {
    const int x = Fen_GetRandom(left, right);
    const int y = Fen_GetRandom(top, bottom);
    if (CSprite* sparkle = AddSprite(kSparkleSpriteID, x, y, z)) {
      sparkle->SetImage("GAME_PARTICLES_SPARKLE", 1);
      sparkle->SetDrawFlag(DRAWF_HIDDEN);
      // Kept by brand and not by pointer, so Step can look the sprite up and notice that it is
      // gone.
      m_Sparkles.push_back({sparkle->GetBrand(), g_dwGameTime + delay});
    }
    // The delays add up, so the sparkles appear one after another: the twentieth waits for 19
    // steps of 30 to 60 ms, roughly 0.6 to 1.1 seconds after the pop.
    delay += DWORD(Fen_GetRandom(30, 60));
  }
}

int CAwardGiveState::RunDialog(CDynamic* dynamic) {
  auto* dialog = static_cast<CSprite*>(dynamic);
  CLogic* logic = dialog->GetLogic();
  const DWORD now = g_dwGameTime;
  // State 0 means the first run. Start leaves the ceremony in its fade-in, so the state set below
  // is no longer 0 and this set-up happens once.
  if (logic->GetState() == 0) {
    dialog->SetImage("AWARDGIVE_DIALOG", 1);
    dialog->SetDrawFlag(DRAWF_HIDDEN);
    if (CSprite* trophy = AddSprite(kTrophySpriteID, dialog->GetX(), dialog->GetY() + CAwardCeremony::kTrophyDY, kTrophyZ,
                                    "AwardGiveTrophyLogic")) {
      // Dialog and trophy hold each other's brand in m_nData1; RunTrophy uses it to see whether
      // the dialog still exists.
      trophy->GetLogic()->m_nData1 = int(dialog->GetBrand());
      logic->m_nData1 = int(trophy->GetBrand());
    }
    // Calls OnAppear before it returns, so the Continue button is added here.
    m_Ceremony.Start(now, this);
  }
  m_Ceremony.Update(now);
  logic->SetState(kDialogLogicStates[m_Ceremony.GetSubState()]);
  SetOpacity(dialog, m_Ceremony.GetDialogAlpha(now));
  return 1;
}

int CAwardGiveState::RunTrophy(CDynamic* dynamic) {
  auto* trophy = static_cast<CSprite*>(dynamic);
  CLogic* logic = trophy->GetLogic();
  const bool dialogThere = FindSprite(DWORD(logic->m_nData1)) != nullptr;
  // The trophy may outlive the dialog sprite only in flight; otherwise it goes with the dialog, or
  // when its own fade is over.
  if ((!dialogThere && !m_Ceremony.IsTrophyFlying()) || !m_Ceremony.IsTrophyShown()) {
    trophy->Remove();
    return 1;
  }
  if (logic->GetState() == 0) {
    char set[32];
    AwardSet(set, sizeof set, s_nAwardID);
    trophy->SetImage(set, 2);
    trophy->SetDrawFlag(DRAWF_HIDDEN);
  }
  logic->SetState(m_Ceremony.IsTrophyFlying() ? kTrophyFlying : m_Ceremony.IsTrophyLanded() ? kTrophyFading : kTrophyFollowing);
  trophy->SetImage(static_cast<DWORD>(m_Ceremony.GetTrophyFrame()));
  trophy->SetX(m_Ceremony.GetTrophyX());
  trophy->SetY(m_Ceremony.GetTrophyY());
  SetOpacity(trophy, m_Ceremony.GetTrophyAlpha(g_dwGameTime));
  return 1;
}

int AwardGiveDialogLogic(CDynamic* dynamic) {
  if (!dynamic) return 0;
  if (CAwardGiveState* ceremony = CAwardGiveState::Running()) return ceremony->RunDialog(dynamic);
  // Without a running state nothing would drive the sprite any more, so it removes itself.
  dynamic->Remove();
  return 1;
}

int AwardGiveTrophyLogic(CDynamic* dynamic) {
  if (!dynamic) return 0;
  if (CAwardGiveState* ceremony = CAwardGiveState::Running()) return ceremony->RunTrophy(dynamic);
  dynamic->Remove();
  return 1;
}

void CAwardGiveState::Step() {
  // Each sparkle shows after its delay and runs its short life.
  const DWORD now = g_dwGameTime;
  for (Sparkle& s : m_Sparkles) {
    CSprite* sparkle = FindSprite(s.brand);
    // Signed difference, as in the ceremony's timeline, so a wrapping clock does no harm.
    if (!sparkle || int32_t(now - s.showAt) < 0) continue;
    const DWORD age = now - s.showAt;
    if (age >= kSparkleLifeMs) {
      sparkle->Remove();
      // The entry stays in the list, without its brand, until Term empties it.
      s.brand = 0;
      continue;
    }
    sparkle->ClearDrawFlag(DRAWF_HIDDEN);
    // Spreads frames 1 to 4 evenly over the 400 ms: age 0 gives 1, age 250 gives 3 and age 399
    // gives 4.
    sparkle->SetImage(static_cast<DWORD>(1 + age * 4 / kSparkleLifeMs));
  }
}

bool CAwardGiveState::OnCommand(WORD notifyCode, DWORD commandId, LONG value) {
  if (commandId == DWORD(kAwardContinueCommand)) {
    // The button fades only when the ceremony accepts. A repeated press changes nothing but still
    // counts as handled.
    if (m_Ceremony.Continue(g_dwGameTime)) FadeOutButton(kAwardContinueCommand);
    return true;
  }
  return CAwardOverlayState::OnCommand(notifyCode, commandId, value);
}

bool CAwardGiveState::OnKeyDown(int key, LONG) {
  // Escape, Enter and Space send the button's own command, so keyboard and mouse share the checks
  // in Continue. Other keys are swallowed.
  if (key == 27 || key == 13 || key == 32) PostCommand(kAwardContinueCommand);
  return true;
}

// The base class goes first, and the texts are redrawn only if it succeeds.
bool CAwardGiveState::OnScreenChange() { return CBaseState::OnScreenChange() && AwardGive_DrawDialogImage(s_nAwardID); }

bool CAwardGiveState::OnRestore() { return CBaseState::OnRestore() && AwardGive_DrawDialogImage(s_nAwardID); }

void CAwardGiveState::OnAppear() {
  AddButton(kAwardContinueCommand, CAwardCeremony::kDialogX, CAwardCeremony::kDialogY + CAwardCeremony::kButtonDY, "GAME_BUTTONS_CONTINUE");
  Sounds_AwardGiveAppear();
}

void CAwardGiveState::OnPop() {
  const int x = CAwardCeremony::kDialogX, y = CAwardCeremony::kDialogY;
  // The area is centred on the resting trophy: y runs from 259 to 389, whose middle is 324, the
  // dialog's 330 less 6. The z of 2004 puts the sparkles above the trophy's 2001.
  AddSparkles(kNumSparkles, x - 40, y - 71, x + 40, y + 59, kDialogZ + 4);
  Sounds_AwardGivePop();
}

void CAwardGiveState::OnExit() { Sounds_AwardGiveExit(); }

void CAwardGiveState::OnLand() {
  // The award is recorded at the landing, so a ceremony ended before it gives nothing. It comes
  // before the counter update, which is meant to show the new total.
  g_AwardMgr.SetAwarded(s_nAwardID);
  g_TopBar.UpdateAwardCounter();
  g_TopBar.DoSplashAni(CAwardCeremony::kCounterX, CAwardCeremony::kCounterY, kTrophyZ + 1, "_YELLOW");
  Sounds_AwardGiveLand();
}

void CAwardGiveState::OnDone() {
  m_GuiMgr.RemoveControl(kAwardContinueCommand);
  // Ends the screen through a command, because this runs inside RunDialog, which still uses the
  // dialog sprite after Update returns.
  PostCommand(kAwardOverlayDoneCommand);
}

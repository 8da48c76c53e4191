/*
 * Shows tips in three forms: a box in a state of its own, a hint sprite, and a sign that slides in
 * with two buttons and can have an arrow. For the box, Do leaves the text keys, tip point and
 * direction in file-level variables, and Init reads them back after the push. The sign and arrow
 * are sprites run by PopupTipSignLogic and PopupTipArrowLogic, and other functions steer them by
 * setting their state numbers. A sign's buttons live on the play screen's controls, so the sign's
 * logic must remove them when it goes.
 */
#include "game/talk/PopupTipState.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/fen/FenInfoLoad.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "base/platform/Clock.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "devices/display/DirectSurf.h"
#include "framework/FenGameWnd.h"
#include "framework/FenGuiMgr.h"
#include "framework/FenGuiVexCtrls.h"
#include "framework/FenText.h"
#include "base/rez/RezMgr.h"
#include "game/app/DevMode.h"
#include "game/app/GameText.h"
#include "game/app/MessageBoxCtrls.h"
#include "game/app/User.h"
#include "game/play/PlayState.h"
#include "game/screenkit/ImageUtils.h"
#include "game/screenkit/LogicTime.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/screenkit/TextUtils.h"
#include "game/sound/Sounds.h"
#include "game/talk/SignMgr.h"
#include "vex/DynamicMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/Logic.h"
#include "vex/PageMgr.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

namespace {

constexpr int kKeyField = 128;
constexpr DWORD kClickGateMs = 1499;
constexpr int kHintZ = 2120, kSignZ = 2200, kArrowZ = 2210, kSignButtonZ = 2220;
constexpr int kSignButtonFlags = 640;
constexpr int kPopupSignX = 200, kPopupSignStartY = 87, kPopupSignDockY = 287;

// Sign and arrow behaviour states.
constexpr DWORD kSignSlideBegin = 18001, kSignSliding = 18002, kSignIdle = 5, kSignLeave = 18013;
constexpr DWORD kSignFadeOutBegin = 19025, kSignFadingOut = 19026, kSignRemove = 19024;
constexpr DWORD kSignButtonsIn = 18022, kSignButtonsFading = 18023;
// 5 and 18013 also appear among the sign's states. They do not clash, because a state number is
// read by the logic of the sprite it was set on.
constexpr DWORD kArrowFadeInBegin = 18026, kArrowFadingIn = 18027, kArrowIdle = 5, kArrowFadeOutBegin = 18013,
                kArrowFadingOut = 18024;

// Carries the box's texts from Do to Init.
char s_szTitleKey[kKeyField];
char s_szBodyKey[kKeyField];
int s_nTipX = 0, s_nTipY = 0, s_nDirection = 5;

DWORD Now() { return g_dwGameTime; }

// A null key becomes an empty one; longer keys are cut to 127 characters.
void CopyKey(char* out, const char* key) { std::snprintf(out, kKeyField, "%s", key ? key : ""); }

// Refuses while another state is pushed. The sub-state must be 2, but that is tested only when
// there is a play state.
bool CanShowOverPlay() { return !g_StateMgr.ExistSaveState() && (!g_pPlayState || g_nPlaySubState == 2); }

CDynamicMgr* Sprites() {
  CVex* engine = Utils_RunningEngine();
  return engine ? engine->GetDynamicMgr() : nullptr;
}

CSprite* SpriteById(DWORD id) {
  CDynamicMgr* dynamics = Sprites();
  return dynamics ? static_cast<CSprite*>(dynamics->GetSpriteFromID(id)) : nullptr;
}

CImage* Frame(const char* set, int frame) {
  CVex* engine = Utils_RunningEngine();
  CImageMgr* images = engine ? engine->GetImageMgr() : nullptr;
  return images ? images->GetImage(set, DWORD(frame)) : nullptr;
}

// Both ends are offsets from now: at clock 5000, 250 and 1000 give a span from 5250 to 6000.
void Window(CLogic* logic, DWORD from, DWORD to) {
  logic->m_dwTime1 = Now() + from;
  logic->m_dwTime2 = Now() + to;
}

// The sign's two buttons live on the play screen's controls.
CFenGuiMgr* PlayGui() { return g_pPlayState ? CPlayState::GetFenGui() : nullptr; }

// Puts the live buttons at x 130 and 270, y 335. These are the spots where DrawTipTextToSign
// paints their pictures once the sign is docked, so moving one means moving the other.
void AddButtons() {
  CFenGuiMgr* gui = PlayGui();
  CVex* engine = Utils_RunningEngine();
  if (!gui || !engine) return;
  const struct {
    int id, x, command;
    const char* set;
  } kButtons[] = {{kPopupSignOkControl, 130, kPopupSignCmdOk, "GAME_POPUPS_BUTTONS_OK"},
                  {kPopupSignDisableControl, 270, kPopupSignCmdDisable, "GAME_POPUPS_BUTTONS_DISABLE"}};
  for (const auto& b : kButtons) {
    auto* button = new CFenGuiVex32SpriteButtonCtrl();
    if (!button->Init(b.id, b.x, 335, kSignButtonZ, b.command, engine, b.set, kSignButtonFlags) ||
        !gui->AddControl(button, true))
      delete button;
  }
}

void RemoveButtons() {
  if (CFenGuiMgr* gui = PlayGui()) {
    gui->RemoveControl(kPopupSignOkControl);
    gui->RemoveControl(kPopupSignDisableControl);
  }
}

// Finds the buttons' sprites by their control ids; a button that is not there is skipped.
void FadeButtons(int alpha) {
  for (DWORD id : {DWORD(kPopupSignOkControl), DWORD(kPopupSignDisableControl)})
    if (CSprite* button = SpriteById(id)) {
      button->SetAlphaValue(BYTE(alpha));
      button->SetDrawFlag(DRAWF_ALPHA);
    }
}

// Ends a fade-in: alpha 0 is solid, so the alpha flag can go as well.
void FadeInButtonsFinish() {
  for (DWORD id : {DWORD(kPopupSignOkControl), DWORD(kPopupSignDisableControl)})
    if (CSprite* button = SpriteById(id)) {
      button->SetAlphaValue(0);
      button->ClearDrawFlag(DRAWF_ALPHA);
    }
}

// Sends the arrow into its fade-out; its own logic removes the sprite at the end.
void RemoveArrows() { Utils_SendStateToSpriteID(kPopupSignArrowSpriteId, kArrowFadeOutBegin); }

}  // namespace

// Names the side of the centre the point lies on, laid out like a numeric keypad: 4 left, 6 right,
// 2 below, 8 above, odd numbers for the corners. A point 150 right and 20 below counts as level
// and gives 6; 150 right and 150 below gives 3; 50 right and 150 above gives 8. Directly on the
// centre it gives 4.
int PopupTip_AutoDirection(int x, int y) {
  const bool right = x > kPopupTipCentreX;
  if (std::abs(y - kPopupTipCentreY) <= 99) return right ? 6 : 4;
  const bool wide = std::abs(x - kPopupTipCentreX) > 99;
  if (y > kPopupTipCentreY) return wide ? (right ? 3 : 1) : 2;
  return wide ? (right ? 9 : 7) : 8;
}

// Moves the point from the edge of a thing of size w by h back towards the screen's centre, so the
// box points at its rim. Corners move 0.65 of the size, cut to whole numbers: with 100 by 50 and
// direction 3, x falls by 65 and y by 32. Direction 5, or a size of 0, leaves the point where it
// is.
void PopupTip_MoveTipPoint(int direction, int w, int h, int& x, int& y) {
  const int e = int(0.65 * w), f = int(0.65 * h);
  switch (direction) {
    case 1: x += e; y -= f; break;
    case 2: y -= h; break;
    case 3: x -= e; y -= f; break;
    case 4: x += w; break;
    case 6: x -= w; break;
    case 7: x += e; y += f; break;
    case 8: y += h; break;
    case 9: x -= e; y += f; break;
    default: break;
  }
}

// Gives the shift from the screen's centre that brings the box's matching edge or corner to the
// tip point. For direction 6, a half width of 150 and a tip 200 right of the centre, dx is 200 -
// 150 = 50, which puts the right edge on the tip.
void PopupTip_BoxAdjust(int direction, int hw, int hh, int tipX, int tipY, int& dx, int& dy) {
  static constexpr int kOffsets[10][2] = {{0, 0}, {1, -1}, {0, -1}, {-1, -1}, {1, 0},
                                          {0, 0}, {-1, 0}, {1, 1},  {0, 1},   {-1, 1}};
  // Out-of-range directions use entry 0, which centres the box on the tip as direction 5 does.
  const int d = direction >= 1 && direction <= 9 ? direction : 0;
  dx = kOffsets[d][0] * hw + tipX - kPopupTipCentreX;
  dy = kOffsets[d][1] * hh + tipY - kPopupTipCentreY;
}

// The box times its click delay on this clock, not on g_dwGameTime, and the pointer allows another
// clock to be put in.
DWORD (*CPopupTipState::s_pfnGetTickCount)() = GetTickCount;

int CPopupTipState::GetTipX() { return s_nTipX; }
int CPopupTipState::GetTipY() { return s_nTipY; }
int CPopupTipState::GetDirection() { return s_nDirection; }

// Knows tip 1 and refuses the rest. Both key buffers must hold kKeyField characters. The zero size
// means that the tip point is not moved.
bool CPopupTipState::GetTipItemInfo(int tip, char* titleKey, char* bodyKey, int* width, int* height) {
  if (tip != 1 || !titleKey || !bodyKey) return false;
  std::snprintf(titleKey, kKeyField, "FIS_PT_TITLE_%s", "HOW_TO_PLAY");
  std::snprintf(bodyKey, kKeyField, "FIS_PT_BODY_%s", "HOW_TO_PLAY");
  if (width) *width = 0;
  if (height) *height = 0;
  return true;
}

bool CPopupTipState::Do(int tip, int x, int y) {
  if (tip == 0 || macIsKeyDown(CFenGuiMgr::GetVkLeftButton()) || !CanShowOverPlay()) return false;
  char title[kKeyField], body[kKeyField];
  int w = 0, h = 0;
  if (!GetTipItemInfo(tip, title, body, &w, &h)) return false;
  // Tip 1 uses direction 5, which centres the box on the given point.
  Do(title, body, x, y, tip == 1 ? 5 : kPopupTipAutoDirection, w, h, false);
  g_User.SetTipDisplayed(tip);
  return true;
}

bool CPopupTipState::Do(const char* titleKey, const char* bodyKey, int x, int y, int direction, int width,
                        int height, bool darken) {
  if (g_StateMgr.ExistSaveState()) return false;
  m_bDoDarken = darken;
  // The direction is worked out from the point as given, before the next line moves it.
  if (direction == kPopupTipAutoDirection) direction = PopupTip_AutoDirection(x, y);
  PopupTip_MoveTipPoint(direction, width, height, x, y);
  CopyKey(s_szTitleKey, titleKey);
  CopyKey(s_szBodyKey, bodyKey);
  // Init takes the point and direction from here, so they must be set before PushState.
  s_nTipX = x;
  s_nTipY = y;
  s_nDirection = direction;
  if (darken) m_bFadeDarkenLevel = 128;
  m_nBodyFontSize = 14;
  m_nTitleFontSize = 24;
  return g_StateMgr.PushState(kPopupTipStateID, 0, nullptr, 0);
}

CPopupTipState::~CPopupTipState() = default;

bool CPopupTipState::Init(DWORD id, int param, void* data, DWORD flags) {
  // Start of the delay during which OnLButtonUp ignores a click beside the buttons.
  m_dwStartTick = s_pfnGetTickCount();
  g_dwLastTipTime = g_dwGameTime;
  std::snprintf(m_szBoxSet, sizeof m_szBoxSet, "%s", "GAME_POPUPTIPS_DIALOGS");
  // The direction doubles as the picture number, so direction 6 loads frame 6 of the box set.
  m_nBoxFrame = s_nDirection;
  CImageMgr* images = g_Vex.IsValid() ? g_Vex.GetImageMgr() : nullptr;
  if (!images) return false;
  images->LoadImage(m_szBoxSet, m_nBoxFrame, &g_RezMgr, "GAME_IMAGES_POPUPTIPS_DIALOGS");
  CImage* frame = images->GetImage(m_szBoxSet, DWORD(m_nBoxFrame));
  if (!frame) return false;
  // Needs the half size of the loaded frame, so it cannot run before the picture is there.
  PopupTip_BoxAdjust(s_nDirection, frame->GetWidth() / 2, frame->GetHeight() / 2, s_nTipX, s_nTipY, m_nBoxXAdjust,
                     m_nBoxYAdjust);
  // A title is at most 250 characters, which the box's title always holds.
  char title[251];
  FenInfoLoadString(s_szTitleKey, title, sizeof title, "");
  std::snprintf(m_sTitleText, sizeof m_sTitleText, "%s", title);
  char text[1024];
  FenInfoLoadString(s_szBodyKey, text, 1001, "");
  std::snprintf(m_sBodyText, sizeof m_sBodyText, "%s", text);
  m_bTitleTextIsImageName = false;
  if (!Setup(id, param, data, flags)) return false;
  // Return and Escape both resume the game and leave tips switched on.
  m_nEnterCommand = m_nEscapeCommand = kPopupTipCmdResume;
  Sounds_PopupTip();
  return true;
}

bool CPopupTipState::BuildBox(bool fromWorkPage) {
  if (!BuildBoxSetup(fromWorkPage)) return false;
  // With fades on, the box is composed on the scratch surface. Without them, or if there is no
  // scratch surface, it is drawn on the back page, and the build fails if that is missing too.
  CDirectSurf* dest = m_bDoFades ? CMessageBoxDrawFenFontVex32::GetScratchSurf() : nullptr;
  CVirtPage* back = g_Vex.GetPageMgr() ? g_Vex.GetPageMgr()->GetBackPage() : nullptr;
  if (!dest) dest = back ? back->GetSurface() : nullptr;
  if (!dest) return false;
  const int left = m_nBoxLeft, top = m_nBoxTop, right = m_nBoxLeft + m_nBoxWidth, bottom = m_nBoxTop + m_nBoxHeight;
  // The title takes a band from 35 to 70 below the box's top, 50 in from either side.
  m_Draw.DrawColorText(dest, m_sTitleText, left + 50, top + 35, right - 50, top + 70, m_nTitleFontSize, 2, 2,
                       "Cartoon", &g_FenText, 255, 128, 255, 255, 255);
  m_Draw.DrawText(dest, m_sBodyText, left + 44, top + 24, right - 44, bottom - 24, m_nBodyFontSize, 1, 1, "Comic",
                  &g_FenText, 255, 100);
  const bool ok = BuildBoxFinish(fromWorkPage);
  m_bFadeDarkenLevel = 128;
  return ok;
}

void CPopupTipState::AddGuiControls() {
  // A box without a first button gets no controls at all.
  if (m_nButton1 <= 0) return;
  // Restarting the control manager keeps a repeated call from doubling the buttons.
  m_Gui.Term();
  m_Gui.Init(g_hWnd, nullptr);
  const int y = m_nBoxTop + m_nBoxHeight - 54;
  const struct {
    // The two x values lie evenly about the box's middle: for a box 400 wide at left 300 they are
    // 420 and 580, around 500.
    int command, x;
    const char* set;
  } kButtons[] = {{kPopupTipCmdResume, m_nBoxLeft + m_nBoxWidth / 4 + 20, "GAME_POPUPTIPS_BUTTONS_RESUMEGAME"},
                  {kPopupTipCmdDisable, m_nBoxLeft + 3 * m_nBoxWidth / 4 - 20, "GAME_POPUPTIPS_BUTTONS_DISABLETIPS"}};
  for (const auto& b : kButtons) {
    CMessageBoxButtonCtrl* button = MessageBox_CreateButton(b.set, b.x, y, b.command, 0);
    if (button && !m_Gui.AddControl(button, true)) delete button;
  }
}

bool CPopupTipState::OnCommand(WORD, DWORD commandId, LONG) {
  if (commandId != DWORD(kPopupTipCmdResume) && commandId != DWORD(kPopupTipCmdDisable)) return false;
  m_nButtonPressed = int(commandId);
  if (commandId == DWORD(kPopupTipCmdDisable)) g_User.SetDisableTips(true);
  OnUpdate();
  // The state underneath is repainted before the pop; the cast gives null, and the repaint is
  // skipped, when there is none.
  if (auto* under = dynamic_cast<CBaseState*>(g_StateMgr.GetSaveState())) under->OnRePaint(true);
  g_StateMgr.PopState();
  return true;
}

bool CPopupTipState::OnLButtonUp(WORD flags, int x, int y) {
  // The buttons see the click first, so a press on the disable button does not also post the
  // resume command.
  const bool taken = m_Gui.OnLButtonUp(flags, x, y);
  // A click elsewhere closes the box from 1500 ms on, so a stray early click does not dismiss it
  // unread. The unsigned difference stays right when the tick count wraps to 0.
  if (s_pfnGetTickCount() - m_dwStartTick > kClickGateMs && !taken) PostCommand(kPopupTipCmdResume);
  return true;
}

// The hint sprite.

bool CPopupTipState::DoSprite(int frame, int x, int y, int anchor) {
  if (frame == 0 || !CanShowOverPlay()) return false;
  CImage* image = Frame("GAME_POPUPS", frame);
  CDynamicMgr* dynamics = Sprites();
  if (!image || !dynamics) return false;
  const int hw = image->GetWidth() / 2, hh = image->GetHeight() / 2;
  // Here the keypad number says on which side of the point the picture lies. Sprites are placed by
  // their middle, hence the half sizes: a picture 100 wide with anchor 6 moves 50 right, so its
  // left edge meets the point. Other values keep it centred; 100 also selects the cursor hint's
  // logic below.
  switch (anchor) {
    case 1: x -= hw; y += hh; break;
    case 2: y += hh; break;
    case 3: x += hw; y += hh; break;
    case 4: x -= hw; break;
    case 6: x += hw; break;
    case 7: x -= hw; y -= hh; break;
    case 8: y -= hh; break;
    case 9: x += hw; y -= hh; break;
    default: break;
  }
  CSprite* sprite = dynamics->AddSprite(kPopupHintSpriteId, x, y, kHintZ,
                                        anchor == 100 ? "PopupCursorHintLogic" : "PopupHintLogic", 0);
  if (!sprite) return false;
  sprite->SetImage("GAME_POPUPS", DWORD(frame));
  sprite->SetDrawFlag(DRAWF_HIDDEN);
  Sounds_PopupTip();
  // The picture number serves as the tip number in the player's record.
  g_User.SetTipDisplayed(frame);
  return true;
}

// The hint sign.

bool CPopupTipState::DrawTipTextToSign(int tip) {
  // Picture 0 is the clean master and picture 1 the one the sign displays.
  CImage* clean = Frame("GAME_POPUPS_SIGN", 0);
  CImage* drawn = Frame("GAME_POPUPS_SIGN", 1);
  CImage* ok = Frame("GAME_POPUPS_BUTTONS_OK", 1);
  CImage* disable = Frame("GAME_POPUPS_BUTTONS_DISABLE", 1);
  if (!clean || !drawn || !ok || !disable) return false;
  // The copy removes the text of the previous tip.
  Utils_CopyImage(drawn, clean, true, true);
  const int hw = drawn->GetWidth() / 2, hh = drawn->GetHeight() / 2;
  // Painted button pictures ride along while the sign slides. Measured from its middle they are 70
  // to either side and 48 down, so at the dock (200, 287) they fall on (130, 335) and (270, 335),
  // right under the live buttons.
  Utils_ImageToImageBlitTrans(drawn, ok, hw - 70, hh + 48);
  Utils_ImageToImageBlitTrans(drawn, disable, hw + 70, hh + 48);
  char key[32], text[1024];
  std::snprintf(key, sizeof key, "FIS_POPUP_TIP_%i", tip);
  FenInfoLoadString(key, text, int(sizeof text), "");
  // A tip without text is refused here, which keeps DoSign from putting up an empty sign.
  if (!text[0]) return false;
  const RECT rect = {26, 36, 358, 115};
  return Utils_DrawFenTextToImage(drawn, text, &rect, "Primary", 0, 1200, 16777215, 255, 1, 1, 0, 128, 0, 0, 0);
}

bool CPopupTipState::DoSign(int tip) {
  // A second sign is refused because both would share the one drawn picture. The text is drawn
  // last of these tests, so a refused call does not overwrite a sign in view.
  if (tip == 0 || !CanShowOverPlay() || SpriteById(kPopupSignSpriteId) || !DrawTipTextToSign(tip)) return false;
  CDynamicMgr* dynamics = Sprites();
  // Kept off the screen until the logic's first run gives the sign its place and picture.
  CSprite* sign = dynamics ? dynamics->AddSprite(kPopupSignSpriteId, -999, -999, kSignZ, "PopupTipSignLogic", 0)
                           : nullptr;
  if (!sign) return false;
  // Kept on the sprite so that RestoreSign knows which tip to draw again.
  sign->GetLogic()->m_nParam1 = tip;
  g_User.SetTipDisplayed(tip);
  return true;
}

void CPopupTipState::RemoveSignFade() {
  CSprite* sign = SpriteById(kPopupSignSpriteId);
  if (!sign || !sign->GetLogic()) return;
  const DWORD state = sign->GetLogic()->GetState();
  // A fade already under way is left alone, since setting the state again would restart it.
  if (state != kSignFadeOutBegin && state != kSignFadingOut) sign->GetLogic()->SetState(kSignFadeOutBegin);
}

void CPopupTipState::RemoveSignInstant() {
  CSprite* sign = SpriteById(kPopupSignSpriteId);
  // Takes effect when the sign's logic next runs; the remove state also clears the buttons and the
  // arrow.
  if (sign && sign->GetLogic()) sign->GetLogic()->SetState(kSignRemove);
}

void CPopupTipState::RestoreSign() {
  CSprite* sign = SpriteById(kPopupSignSpriteId);
  if (sign && sign->GetLogic()) DrawTipTextToSign(sign->GetLogic()->m_nParam1);
}

bool CPopupTipState::AddTipArrow(int x, int y, int direction) {
  char name[48];
  std::snprintf(name, sizeof name, "GAME_POPUPS_ARROWS_DIR%i", direction);
  CImage* image = Frame(name, 1);
  CDynamicMgr* dynamics = Sprites();
  if (!image || !dynamics) return false;
  const int w = image->GetWidth() / 2, h = image->GetHeight() / 2;
  // Shifts by half the picture so that its edge or corner, not its middle, meets the point. With
  // direction 2 and a picture 40 high, y falls by 20 and the lower edge rests on the point.
  switch (direction) {
    case 1: x += w; y -= h; break;
    case 2: y -= h; break;
    case 3: x -= w; y -= h; break;
    case 4:
    case 6: x -= w; break;
    case 7: x += w; y += h; break;
    case 8: y += h; break;
    case 9: x -= w; y += h; break;
    default: break;
  }
  CSprite* arrow = dynamics->AddSprite(kPopupSignArrowSpriteId, x, y, kArrowZ, "PopupTipArrowLogic", 0);
  if (!arrow) return false;
  // The idle movement reads the direction from here.
  arrow->GetLogic()->m_nParam1 = direction;
  arrow->SetImage(name, 1);
  return true;
}

// Takes the sign through sliding in, waiting, fading and removal, one step a call. Returns 1 while
// the sprite lives and 0 after it has removed itself.
int PopupTipSignLogic(CDynamic* dynamic) {
  CSprite* s = static_cast<CSprite*>(dynamic);
  CLogic* l = s->GetLogic();
  switch (l->GetState()) {
    case 0:
      s->SetX(kPopupSignX);
      s->SetY(kPopupSignStartY);
      // The part above y 178 is not drawn, so the sign, which starts at 87, seems to slide out
      // from behind that line.
      s->SetClipRect(0, 178, 1023, 767);
      s->SetImage("GAME_POPUPS_SIGN", 1);
      l->m_dwTime3 = Now();
      l->SetState(kSignSlideBegin);
      break;
    case kSignSlideBegin:
      // The slide starts from wherever the sign stands now; m_nParam3 is the flag that keeps the
      // sound below to a single play.
      l->m_nParam2 = s->GetY();
      l->m_nParam3 = 0;
      // Waits 250 ms, then slides for 750 ms.
      Window(l, 250, 1000);
      l->SetState(kSignSliding);
      break;
    case kSignSliding:
      if (!l->m_nParam3 && Time_Reached(Now(), l->m_dwTime1)) {
        l->m_nParam3 = 1;
        Sounds_PopupTipSignSlideIn();
      }
      s->SetY(Time_Scale(l->m_dwTime1, l->m_dwTime2, l->m_nParam2, kPopupSignDockY, Now()));
      if (Time_Reached(Now(), l->m_dwTime2)) {
        Sounds_PopupTipSignSlideStop();
        // Set outright so the sign rests exactly where the button positions expect it.
        s->SetY(kPopupSignDockY);
        l->m_dwTime3 = Now();
        // The live buttons have fixed places, so they come in once the sign has docked.
        AddButtons();
        l->SetState(kSignIdle);
      }
      break;
    case kSignIdle:
      // Input is ignored for 650 ms after docking, so a click made during the slide does not
      // dismiss the sign at once.
      if (!Time_Reached(Now(), l->m_dwTime3 + 650)) break;
      // A click, the space bar, a button press or play leaving sub-state 2 sends the sign away.
      if (g_bLeftClick || macIsKeyDown(32) || g_bGuiButtonClick || g_nPlaySubState != 2) l->SetState(kSignLeave);
      break;
    case kSignLeave:
    case kSignFadeOutBegin:
      RemoveArrows();
      Window(l, 0, 500);
      Sounds_PopupTipSignFadeOut();
      // The controls go at the start of the fade so that they cannot be pressed during it; their
      // painted pictures fade with the sign.
      RemoveButtons();
      l->SetState(kSignFadingOut);
      break;
    case kSignFadingOut: {
      const BYTE alpha = Time_Alpha(l->m_dwTime1, l->m_dwTime2, 0, 255, Now());
      s->SetAlphaValue(alpha);
      s->SetDrawFlag(DRAWF_ALPHA);
      FadeButtons(alpha);
      if (!Time_Reached(Now(), l->m_dwTime2)) break;
      l->SetState(kSignRemove);
      [[fallthrough]];
    }
    case kSignRemove:
      // Reached after a fade and also straight from RemoveSignInstant, so buttons and arrow must
      // be removed here too.
      g_dwLastTipTime = g_dwGameTime;
      RemoveButtons();
      Utils_RemoveSpriteID(kPopupSignArrowSpriteId, false);
      s->Remove();
      return 0;
    case kSignButtonsIn:
      AddButtons();
      // The new buttons start invisible at 255, before their 300 ms fade-in begins.
      FadeButtons(255);
      Window(l, 0, 300);
      l->SetState(kSignButtonsFading);
      break;
    case kSignButtonsFading:
      FadeButtons(Time_Alpha(l->m_dwTime1, l->m_dwTime2, 255, 0, Now()));
      if (Time_Reached(Now(), l->m_dwTime2)) {
        FadeInButtonsFinish();
        // Restarts the 650 ms during which the idle state ignores input.
        l->m_dwTime3 = Now();
        l->SetState(kSignIdle);
      }
      break;
    default:
      break;
  }
  return 1;
}

// Fades the arrow in after a delay, rocks it along its direction while idle, and fades it out on
// request. Returns 0 once the sprite is removed.
int PopupTipArrowLogic(CDynamic* dynamic) {
  CSprite* s = static_cast<CSprite*>(dynamic);
  CLogic* l = s->GetLogic();
  // A fade-out request is taken even while the opening delay is still running.
  if (l->GetState() != kArrowFadeOutBegin && SignLogic_IsWaiting(l)) return 1;
  switch (l->GetState()) {
    case 0:
      s->SetFlag(OBJF_NOHITDETECT);
      s->SetAni("GAME_CYCLE100", 1);
      s->SetAlphaValue(255);
      s->SetDrawFlag(DRAWF_ALPHA);
      SignLogic_Delay(l, 450);
      // The idle state uses these as countdown, way of travel and steps taken, so they must start
      // at 0.
      l->m_nData1 = l->m_nData2 = l->m_nData3 = 0;
      l->SetState(kArrowFadeInBegin);
      break;
    case kArrowFadeInBegin:
      Window(l, 0, 350);
      l->SetState(kArrowFadingIn);
      break;
    case kArrowFadingIn:
      s->SetAlphaValue(Time_Alpha(l->m_dwTime1, l->m_dwTime2, 255, 0, Now()));
      if (Time_Reached(Now(), l->m_dwTime2)) {
        s->SetAlphaValue(0);
        s->ClearDrawFlag(DRAWF_ALPHA);
        l->SetState(kArrowIdle);
      }
      break;
    case kArrowIdle: {
      s->UpdateAni();
      // The countdown works on a DWORD by reference, so the value is copied out here and written
      // back after the step.
      DWORD timer = DWORD(l->m_nData1);
      if (Utils_UpdateCountdownTimer(timer, 50)) {
        static constexpr int kSteps[10][2] = {{0, 0},  {-1, 1}, {0, 1},   {1, 1},  {-1, 0},
                                              {0, 0},  {1, 0},  {-1, -1}, {0, -1}, {1, -1}};
        const int d = l->m_nParam1 >= 1 && l->m_nParam1 <= 9 ? l->m_nParam1 : 0;
        // Six steps one way, then six back. For direction 2 the table has (0, 1) and the first
        // sign is -1, so the arrow rises 6 pixels, the flag flips, and it sinks 6 again.
        const int sign = l->m_nData2 == 0 ? -1 : 1;
        s->SetX(s->GetX() + sign * kSteps[d][0]);
        s->SetY(s->GetY() + sign * kSteps[d][1]);
        if (++l->m_nData3 >= 6) {
          l->m_nData3 = 0;
          l->m_nData2 ^= 1;
        }
      }
      l->m_nData1 = int(timer);
      break;
    }
    case kArrowFadeOutBegin:
    case kArrowFadingOut:
      // The request and the running fade share this block, so the first alpha value is set in the
      // same call that starts the time span.
      if (l->GetState() == kArrowFadeOutBegin) {
        Window(l, 0, 275);
        s->SetDrawFlag(DRAWF_ALPHA);
        l->SetState(kArrowFadingOut);
      }
      s->SetAlphaValue(Time_Alpha(l->m_dwTime1, l->m_dwTime2, 0, 255, Now()));
      if (Time_Reached(Now(), l->m_dwTime2)) {
        s->Remove();
        return 0;
      }
      break;
    default:
      break;
  }
  return 1;
}

// The level chooser: its pages of five levels, the buttons by level status, the composed page
// picture, the fade in and out of the dialog sprite and what a choice leads to.
#include "game/frontend/LevelState.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/fen/FenInfo.h"
#include "base/fen/Utils.h"
#include "base/rez/RezMgr.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "base/platform/WinConst.h"
#include "framework/FenGuiMgr.h"
#include "framework/FenGuiVexCtrls.h"
#include "game/app/Cursor.h"
#include "game/app/User.h"
#include "game/bar/Bar.h"
#include "game/frontend/FrontDialog.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/screenkit/ImageUtils.h"
#include "game/sound/Sounds.h"
#include "game/talk/SignMgr.h"
#include "vex/DynamicMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"

namespace {

// Runs the chooser as a pushed state whose sprites live in a secondary CVex drawn over g_Vex. Init
// sizes the pages and creates the dialog, parts and buttons; from then on LevelDialogLogic drives
// the fades, while OnCommand handles paging, choice and closing. The two sides meet in file
// statics: OnCommand leaves a phase in s_nNewSubState, and the dialog's next logic step takes it
// up. Closing runs from kClose through the fade-out to a posted kFaded, and only that command pops
// the state and acts on the chosen level.
constexpr DWORD kDialogSpriteId = 6601, kGlowSpriteId = 1701;
constexpr int kDialogZ = 2000, kGlowZ = 2001, kButtonZ = 2010;
constexpr int kRowBase = 53200, kClose = 53401, kNext = 42034, kPrevious = 42038;
constexpr int kFaded = 45228, kUnlock = 45239;
constexpr DWORD kButtonFlags = kFenGuiFadeIn | kFenGuiHiliteOnHover;
constexpr DWORD kFadingIn = 48001, kActive = 48002, kFadingOut = 48003, kFadedOut = 48004;
constexpr DWORD kFadeMs = 650;
constexpr int kRows = 5;
constexpr int kMaxGlowLevel = 45;

int s_nCurPage = 1, s_nLastLevel = 1, s_nLastPage = 8, s_nFirstPage = 1;
int s_yStart = 300, s_xStart = 512;
// Phases are 2 fading in, 3 standing still, 4 fading out and 0 none. s_nNewSubState is a request,
// cleared when LevelDialogLogic takes it, so 0 there means nothing is pending.
int s_nCurSubState = 0, s_nNewSubState = 0;
bool s_bClosing = false;
int s_nUnlockCounter = 0;
bool s_bChangeLevel = false;
int s_aCityIDs[99] = {};
CVex s_SecVex;
CFenGuiMgr s_GuiMgr;
// While the chooser stands still, the dialog shows the clean picture and its parts (the track's
// heading, each row's status) stand over it as sprites of their own, so that turning a page
// changes five small pictures instead of composing and uploading the whole page picture again.
// The fades show the composed picture (frame 1), which alpha blends as one piece.
constexpr DWORD kPartSpriteId = 6602;
CSprite* s_aPartSprites[1 + kRows] = {};  // [0] the heading, [r] row r's status
bool s_bPartsShown = false;
int s_nComposedPage = 0;  // the page frame 1 holds; 0 none or out of date

DWORD Now() { return g_dwGameTime; }

// Null once the secondary CVex is down or when no sprite has the id, so callers must test the
// result.
CSprite* SecSprite(DWORD id) {
  CDynamicMgr* dynamics = s_SecVex.IsValid() ? s_SecVex.GetDynamicMgr() : nullptr;
  return dynamics ? static_cast<CSprite*>(dynamics->GetSpriteFromID(id)) : nullptr;
}

CFenGuiVex32SpriteButtonCtrl* Button(int id) {
  return dynamic_cast<CFenGuiVex32SpriteButtonCtrl*>(s_GuiMgr.GetControlFromID(id));
}

CImageMgr* Images() { return g_Vex.IsValid() ? g_Vex.GetImageMgr() : nullptr; }

// Level 7 gives LEVEL_BUTTONS_LEVEL07. The same name serves as the first image set of a row button
// and as the set swapped in when the page turns.
void LevelButtonName(char (&name)[64], int level) { std::snprintf(name, sizeof name, "LEVEL_BUTTONS_LEVEL%02i", level); }

// The id is passed twice, and the same numbers come back as commands in OnCommand. A button that
// fails Init or is refused by the manager is deleted here; otherwise the manager keeps it.
void AddGuiButton(int id, int x, int y, const char* set) {
  auto* button = new CFenGuiVex32SpriteButtonCtrl();
  if (!button->Init(id, x, y, kButtonZ, id, &s_SecVex, set, kButtonFlags) || !s_GuiMgr.AddControl(button, true))
    delete button;
}

void AddGuiButtons(CSprite* dialog) {
  const int x = dialog->GetX(), y = dialog->GetY();
  for (int r = 1; r <= kRows; ++r) {
    // Rows start with the art of levels 1 to 5 whatever the page; the LevelDialog_ChangePage call
    // in Init then puts in the right sets. The step of 72 between rows is also used for the status
    // pictures in PlaceParts and LevelDialog_DrawImage, so the three must change together.
    char name[64];
    LevelButtonName(name, r);
    AddGuiButton(kRowBase + r, x - 217, y - 140 + 72 * (r - 1), name);
  }
  AddGuiButton(kClose, x, y + 215, "LEVEL_BUTTONS_CLOSE");
  if (s_nLastPage >= 2) {
    AddGuiButton(kPrevious, x - 200, y + 215, "LEVEL_BUTTONS_PREVIOUS");
    AddGuiButton(kNext, x + 200, y + 215, "LEVEL_BUTTONS_NEXT");
  }
}

void FadeOutGuiButton(int id) {
  // The paging buttons do not exist when there is a single page, hence the test.
  if (CFenGuiCtrl* c = s_GuiMgr.GetControlFromID(id)) c->SetFlag(kFenGuiFadeOut);
}

bool ArrangeParts(int page);
void ShowParts(bool on);

// Enters a phase: sets the logic state and, for the fades, the start and end times that
// LevelDialogLogic scales between. It changes the sprite's logic state at once, so it is called
// from that logic and not from command handlers, which use s_nNewSubState.
void SetSubState(CSprite* dialog, int phase) {
  s_nCurSubState = phase;
  CLogic* logic = dialog->GetLogic();
  switch (phase) {
    case 2:
      logic->m_dwTime1 = Now();
      logic->m_dwTime2 = Now() + kFadeMs;
      logic->SetState(kFadingIn);
      break;
    case 3:
      logic->SetState(kActive);
      // If the parts cannot be arranged, the dialog simply keeps the composed picture it faded in
      // with.
      if (ArrangeParts(s_nCurPage)) ShowParts(true);
      break;
    case 4:
      // Must come before the alpha flag is set: the parts are separate sprites that do not take
      // the dialog's alpha, so they have to give way to the composed picture before the fade
      // begins.
      if (s_bPartsShown) ShowParts(false);
      logic->m_dwTime1 = Now();
      logic->m_dwTime2 = Now() + kFadeMs;
      dialog->SetDrawFlag(DRAWF_ALPHA);
      HouseSounds_MailFadeOut();
      logic->SetState(kFadingOut);
      break;
    default:
      break;
  }
}

// The signed difference keeps the comparison right when the clock wraps: now 0xFFFFFFF0 and end 5
// differ by -21, so the time is still before the end. It holds while the two are less than 2^31
// apart.
bool Before(DWORD now, DWORD end) { return LONG(now - end) < 0; }

// Puts the part sprite where the composition would place `part` centred at (px, py) of the page
// picture `page` shown by the dialog sprite; hidden without a picture the composition could use.
// False when the part would reach past the picture (the composition cuts it there).
bool PlacePart(CSprite* sprite, const CImage* page, const CSprite* dialog, const char* set, int frame, int px, int py) {
  CImageMgr* images = Images();
  CImage* part = images ? images->GetImage(set, frame) : nullptr;
  if (!part || !part->GetSurface()) {
    sprite->SetDrawFlag(DRAWF_HIDDEN);
    return true;
  }
  // The composition works from the part's centre, so the bounds are tested on the rectangle around
  // it. Touching the edge is allowed; one pixel beyond fails.
  const int left = px - part->GetHalfWidth(), top = py - part->GetHalfHeight();
  if (left < 0 || top < 0 || left + part->GetWidth() > page->GetWidth() || top + part->GetHeight() > page->GetHeight())
    return false;
  sprite->SetImage(set, frame);
  // Dialog position plus page adjustment minus half size is the page's top left corner on screen;
  // adding (px, py) gives the part's centre, and the part's own adjustment is taken off because
  // drawing would add it again. With dialog X 512, half width 200, px 350 and no adjustments, X
  // becomes 662.
  sprite->SetX(dialog->GetX() + page->GetAdjX() - page->GetHalfWidth() + px - part->GetAdjX());
  sprite->SetY(dialog->GetY() + page->GetAdjY() - page->GetHalfHeight() + py - part->GetAdjY());
  sprite->ClearDrawFlag(DRAWF_HIDDEN);
  return true;
}

bool PlaceParts(int page);

// Readies the parts for the page; false, with every part hidden, when they cannot show it as the
// composed picture would (no clean picture of the composed one's size and place, no part sprites,
// a part too big).
bool ArrangeParts(int page) {
  if (PlaceParts(page)) return true;
  // PlaceParts may fail after some parts have already been made visible, so all of them are hidden
  // again here.
  for (CSprite* part : s_aPartSprites)
    if (part) part->SetDrawFlag(DRAWF_HIDDEN);
  return false;
}

bool PlaceParts(int page) {
  CImageMgr* images = Images();
  CImage* clean = images ? images->GetImage("LEVEL_DIALOG", 0) : nullptr;
  CImage* drawn = images ? images->GetImage("LEVEL_DIALOG", 1) : nullptr;
  CSprite* dialog = SecSprite(kDialogSpriteId);
  // Frames 0 and 1 are swapped under the player's eyes when the parts appear or go, so any
  // difference in size or adjustment would make the dialog jump.
  if (!clean || !drawn || !dialog || !clean->GetSurface() || clean->GetWidth() != drawn->GetWidth() ||
      clean->GetHeight() != drawn->GetHeight() || clean->GetAdjX() != drawn->GetAdjX() ||
      clean->GetAdjY() != drawn->GetAdjY())
    return false;
  for (CSprite* part : s_aPartSprites)
    if (!part) return false;
  const int h = clean->GetWidth() / 2;
  if (!PlacePart(s_aPartSprites[0], clean, dialog, "LEVEL_HEADERS", g_nTrack, h, 29)) return false;
  for (int r = 1; r <= kRows; ++r) {
    CSprite* sprite = s_aPartSprites[r];
    // The last page may have fewer than five levels. With 12 levels, page 3 holds 11 and 12, and
    // rows 3 to 5 show no status.
    if (LevelDialog_GetLevelFromPageRow(page, r) > s_nLastLevel) {
      sprite->SetDrawFlag(DRAWF_HIDDEN);
      continue;
    }
    // Row 1 is centred at y 105 and row 3 at 249. The same figures stand in LevelDialog_DrawImage;
    // if they drift apart, the status pictures shift when a fade starts or ends.
    if (!PlacePart(sprite, clean, dialog, "LEVEL_STATUS", LevelDialog_GetLevelStatusFromPageRow(page, r), h + 150,
                   109 + 72 * (r - 1) - 4))
      return false;
  }
  return true;
}

// Shows the clean picture under the arranged parts, or the composed page picture without them
// (composed first when it is out of date).
void ShowParts(bool on) {
  CSprite* dialog = SecSprite(kDialogSpriteId);
  if (!on) {
    for (CSprite* part : s_aPartSprites)
      if (part) part->SetDrawFlag(DRAWF_HIDDEN);
    // Pages turned while the parts stand leave frame 1 behind: it may hold page 2 while the player
    // is on page 4, so it is composed before it is shown.
    if (s_nComposedPage != s_nCurPage) LevelDialog_DrawImage(s_nCurPage);
  }
  if (dialog) dialog->SetImage("LEVEL_DIALOG", on ? 0 : 1);
  s_bPartsShown = on;
}

}  // namespace

int LevelDialog_GetLevelFromPageRow(int page, int row) {
  if (page < 1 || row < 1) return -1;
  // Levels count from 1 across pages: page 2, row 3 gives 2 * 5 + 3 - 5 = 8. There is no upper
  // check, so callers compare the result with s_nLastLevel.
  return page * kRows + row - kRows;
}

int LevelDialog_GetLevelStatusFromPageRow(int page, int row) {
  const int level = LevelDialog_GetLevelFromPageRow(page, row);
  // An invalid page or row counts as status 0, which LevelDialog_AdjustGuiButtons treats as not
  // playable.
  return level == -1 ? 0 : g_User.GetLevelStatus(g_nTrack, level);
}

// The inverse of LevelDialog_GetLevelFromPageRow: page 2 covers 6 to 10, so level 8 gives row 8 -
// 10 + 5 = 3. The row is written only on success.
bool LevelDialog_IsLevelOnPage(int level, int page, int& row) {
  if (level < 1 || level > kMaxGlowLevel) return false;
  if (level < page * kRows - 4 || level > page * kRows) return false;
  row = level - page * kRows + kRows;
  return true;
}

bool LevelDialog_DrawImage(int page) {
  CImageMgr* images = Images();
  CImage* clean = images ? images->GetImage("LEVEL_DIALOG", 0) : nullptr;
  CImage* drawn = images ? images->GetImage("LEVEL_DIALOG", 1) : nullptr;
  if (!drawn) return false;
  // Frame 1 still carries the heading and statuses of the page composed before, so the clean
  // picture has to be copied over it first.
  if (clean) Utils_CopyImage(drawn, clean, true, true);
  const int h = drawn->GetWidth() / 2;
  for (int r = 1; r <= kRows; ++r) {
    const int level = LevelDialog_GetLevelFromPageRow(page, r);
    if (level > s_nLastLevel) continue;
    if (CImage* status = images->GetImage("LEVEL_STATUS", LevelDialog_GetLevelStatusFromPageRow(page, r)))
      Utils_ImageToImageBlit(drawn, status, h + 150, 109 + 72 * (r - 1) - 4);
  }
  if (CImage* header = images->GetImage("LEVEL_HEADERS", g_nTrack)) Utils_ImageToImageBlit(drawn, header, h, 29);
  s_nComposedPage = page;
  return true;
}

void LevelDialog_AdjustGuiButtons(int page) {
  CImageMgr* images = Images();
  for (int r = 1; r <= kRows; ++r) {
    CFenGuiVex32SpriteButtonCtrl* button = Button(kRowBase + r);
    if (!button) continue;
    const int level = LevelDialog_GetLevelFromPageRow(page, r);
    char name[64];
    LevelButtonName(name, level);
    if (CImageSet* set = images ? images->GetImageSet(name) : nullptr) button->SetImageSet(set);
    // Status 0 disables the row. This runs before the test for levels past the end, which must
    // have the last word.
    if (LevelDialog_GetLevelStatusFromPageRow(page, r) != 0)
      s_GuiMgr.EnableControl(kRowBase + r);
    else
      s_GuiMgr.DisableControl(kRowBase + r);
    CSprite* sprite = button->GetSprite();
    if (level > s_nLastLevel) {
      // With the fade-in flag left on, the button's own fade could bring back a sprite that is
      // meant to stay hidden.
      button->ClearFlag(kFenGuiFadeIn);
      if (sprite) sprite->SetDrawFlag(DRAWF_HIDDEN);
      s_GuiMgr.DisableControl(kRowBase + r);
    } else if (sprite && !button->IsFlagSet(kFenGuiFadeIn)) {
      sprite->ClearDrawFlag(DRAWF_HIDDEN);
    }
    button->SetDirty();
  }
  if (page <= s_nFirstPage)
    s_GuiMgr.DisableControl(kPrevious);
  else
    s_GuiMgr.EnableControl(kPrevious);
  if (page >= s_nLastPage)
    s_GuiMgr.DisableControl(kNext);
  else
    s_GuiMgr.EnableControl(kNext);
}

void LevelDialog_ChangePage() {
  LevelDialog_AdjustGuiButtons(s_nCurPage);
  // In the normal standing phase a page turn ends here, without touching frame 1. When the parts
  // fail, the dialog goes back to the composed picture, which is then drawn for the new page.
  if (s_bPartsShown && ArrangeParts(s_nCurPage)) return;  // composed when a fade needs it
  if (s_bPartsShown) ShowParts(false);
  LevelDialog_DrawImage(s_nCurPage);
}

int LevelDialogLogic(CDynamic* dynamic) {
  auto* s = static_cast<CSprite*>(dynamic);
  CLogic* logic = s->GetLogic();
  // The request is taken and cleared before the state is looked at, so a new phase already acts in
  // this same step.
  if (s_nNewSubState) {
    const int phase = s_nNewSubState;
    s_nNewSubState = 0;
    SetSubState(s, phase);
  }
  const DWORD now = Now();
  switch (logic->GetState()) {
    case 0:
      s->SetX(s_xStart);
      s->SetY(s_yStart);
      s->SetImage("LEVEL_DIALOG", 1);
      // Stays hidden until the first fading step has set an alpha value; otherwise the dialog
      // could flash up at full strength for a frame.
      s->SetDrawFlag(DRAWF_HIDDEN);
      SetSubState(s, 2);
      break;
    case kFadingIn:
      if (Before(now, logic->m_dwTime2)) {
        // Alpha runs from 255 down to 0 here and back up in the fade-out, so a higher value means
        // more transparent. Halfway through the 650 ms it is about 127.
        s->SetAlphaValue(BYTE(Utils_ScaleToRange(int(logic->m_dwTime1), int(logic->m_dwTime2), 255, 0, int(now))));
        s->SetDrawFlag(DRAWF_ALPHA);
        s->ClearDrawFlag(DRAWF_HIDDEN);
      } else {
        s->ClearDrawFlag(DRAWF_HIDDEN | DRAWF_ALPHA);
        // Standing still is requested rather than entered, so the parts replace the composed
        // picture on a later step, after the fully opaque dialog has been set.
        s_nNewSubState = 3;
        logic->SetTimeDelay(250);
      }
      break;
    case kFadingOut:
      if (Before(now, logic->m_dwTime2)) {
        s->SetAlphaValue(BYTE(Utils_ScaleToRange(int(logic->m_dwTime1), int(logic->m_dwTime2), 0, 255, int(now))));
        s->SetDrawFlag(DRAWF_ALPHA);
      } else {
        s->SetDrawFlag(DRAWF_HIDDEN);
        s_nCurSubState = 0;
        s_GuiMgr.RemoveControl(kClose);
        logic->SetState(kFadedOut);
        logic->SetTimeDelay(100);
      }
      break;
    case kFadedOut:
      // State 11 has no case of its own, so kFaded is posted once and the logic then idles until
      // the state is popped.
      logic->SetState(11);
      FrontDialog_Post(kFaded, 0);
      break;
    default:
      break;
  }
  return 1;
}

int LevelGlowLogic(CDynamic* dynamic) {
  auto* s = static_cast<CSprite*>(dynamic);
  CLogic* logic = s->GetLogic();
  auto* dialog = static_cast<CSprite*>(logic->m_pData1);
  // The glow takes its alpha from the dialog sprite, so without that pointer it removes itself.
  if (!dialog) {
    s->SetFlag(OBJF_REMOVE);
    return 1;
  }
  switch (logic->GetState()) {
    case 0:
      s->SetImage("LEVEL_GLOW", 1);
      s->SetAni("GAME_CYCLE100", 1);
      s->SetDrawFlag(DRAWF_HIDDEN);
      logic->SetState(15);
      break;
    case 15: {
      // Each step starts hidden and the glow is revealed only if g_nLevel is on the current page
      // and its button exists; both early exits therefore leave it hidden. This makes it follow
      // page turns without being told of them.
      s->SetDrawFlag(DRAWF_HIDDEN);
      s->ClearDrawFlag(DRAWF_ALPHA);
      int row = 0;
      if (!LevelDialog_IsLevelOnPage(g_nLevel, s_nCurPage, row)) break;
      CFenGuiCtrl* control = s_GuiMgr.GetControlFromID(kRowBase + row);
      if (!control) break;
      s->SetX(control->GetCenterX());
      s->SetY(control->GetCenterY());
      s->ClearDrawFlag(DRAWF_HIDDEN);
      // Copying the dialog's alpha makes the glow fade together with it.
      if (dialog->IsDrawFlagSet(DRAWF_ALPHA)) {
        s->SetDrawFlag(DRAWF_ALPHA);
        s->SetAlphaValue(dialog->GetAlphaValue());
      }
      s->UpdateAni();
      break;
    }
    default:
      break;
  }
  return 1;
}

bool CLevelState::Do(int x, int y) {
  if (g_StateMgr.ExistSaveState()) return false;
  // Set before the push, because Init and the dialog's first logic step read them. Nothing is
  // pushed while another state is already saved.
  s_xStart = x;
  s_yStart = y;
  return g_StateMgr.PushState(kLevelStateID, 0, nullptr, 0);
}

bool CLevelState::Init(DWORD id, int param, void* data, DWORD flags) {
  {
    CBusyCursor busy;
    if (!CBaseState::Init(id, param, data, flags)) return false;
  }
  if (!s_SecVex.InitAsSecondary(&g_Vex)) return false;
  s_nCurSubState = s_nNewSubState = 0;
  s_bChangeLevel = s_bClosing = false;
  s_nUnlockCounter = 0;
  const int n = g_User.GetNumLevelsForTrack(g_nTrack);
  s_nFirstPage = 1;
  // Rounds up: 12 levels give (12 + 4) / 5 = 3 pages. The minimum of 1 also keeps the clamp below
  // valid when the track has no levels.
  s_nLastPage = std::max(1, (n + 4) / kRows);
  s_nLastLevel = n;
  // Opens on the page of the current level: level 8 gives (8 - 1) / 5 + 1 = 2.
  s_nCurPage = std::clamp((g_nLevel - 1) / kRows + 1, 1, s_nLastPage);
  s_GuiMgr.Init(g_hWnd, nullptr);
  CDynamicMgr* dynamics = s_SecVex.GetDynamicMgr();
  auto* dialog =
      dynamics ? static_cast<CSprite*>(dynamics->AddSprite(kDialogSpriteId, s_xStart, s_yStart, kDialogZ, "LevelDialogLogic", 0))
               : nullptr;
  if (!dialog) return false;
  // The parts over the dialog, above it at its own depth; without them the composed picture shows.
  s_bPartsShown = false;
  s_nComposedPage = 0;
  for (CSprite*& part : s_aPartSprites) {
    part = dynamics->AddSprite(kPartSpriteId, s_xStart, s_yStart, kDialogZ, "DoNothing", 0);
    if (part) part->SetDrawFlag(DRAWF_HIDDEN);
  }
  // The glow marks the level being played, so it is added only when there is a play state.
  if (g_pPlayState)
    if (auto* glow = static_cast<CSprite*>(dynamics->AddSprite(kGlowSpriteId, -100, -100, kGlowZ, "LevelGlowLogic", 0)))
      glow->GetLogic()->m_pData1 = dialog;
  // Undone in the kFaded command, which every normal close reaches.
  g_Bar.SetIgnoreMouseEvents();
  AddGuiButtons(dialog);
  // Needs the buttons to exist. No parts are shown yet, so this also composes frame 1 for the
  // fade-in.
  LevelDialog_ChangePage();
  return true;
}

void CLevelState::Term() {
  // The buttons were made with s_SecVex, so they go before it does. The part pointers refer to its
  // sprites and are dropped before it is shut down.
  s_GuiMgr.Term();
  for (CSprite*& part : s_aPartSprites) part = nullptr;
  s_bPartsShown = false;
  s_SecVex.Term();
  CBaseState::Term();
  Clear();
}

void CLevelState::Clear() {
  s_nCurSubState = s_nNewSubState = 0;
  s_GuiMgr.Clear();
  CBaseState::Clear();
}

bool CLevelState::UpdateVex32() {
  if (!g_Vex.IsValid() || !g_Vex.IsDrawOK()) return false;
  // The secondary objects are drawn last, over the finished scene, and both layers reach the
  // screen in the one swap.
  g_Vex.UpdateObjects(1);
  g_Vex.DrawFixedObjects();
  g_Vex.DrawDynamicObjects();
  if (s_SecVex.IsValid()) {
    s_SecVex.UpdateObjects(0);
    s_SecVex.DrawDynamicObjects();
  }
  return g_Vex.FullSwap() >= 0;
}

bool CLevelState::OnUpdate() {
  s_GuiMgr.Update();
  s_GuiMgr.Draw(false);
  if (g_pPlayState) {
    g_Person.Update();
    g_Worker.Update();
  }
  UpdateVex32();
  return true;
}

bool CLevelState::OnPaint() {
  if (!g_Vex.IsValid() || !g_Vex.IsDrawOK()) return true;
  g_Vex.DrawDynamicObjects();
  if (s_SecVex.IsValid()) s_SecVex.DrawDynamicObjects();
  g_Vex.FullSwap();
  return true;
}

bool CLevelState::OnRePaint(bool underDialog) {
  // The saved state paints first, so the chooser ends up on top of it. The cast gives null when
  // there is no saved state.
  if (auto* under = dynamic_cast<CBaseState*>(g_StateMgr.GetSaveState())) under->OnRePaint(underDialog);
  CBaseState::OnRePaint(underDialog);
  if (s_SecVex.IsValid()) s_SecVex.DrawDynamicObjects();
  return true;
}

bool CLevelState::OnMouseMove(WORD flags, int x, int y) {
  // Once closing has begun, input is dropped, so a second choice cannot change g_nLevel during the
  // fade.
  if (!s_bClosing) s_GuiMgr.OnMouseMove(flags, x, y);
  return true;
}

bool CLevelState::OnLButtonDown(WORD flags, int x, int y) {
  if (!s_bClosing) s_GuiMgr.OnLButtonDown(flags, x, y);
  return true;
}

bool CLevelState::OnLButtonUp(WORD flags, int x, int y) {
  if (!s_bClosing) s_GuiMgr.OnLButtonUp(flags, x, y);
  return true;
}

bool CLevelState::OnKeyDown(int key, LONG) {
  // Escape and Enter post the same command as the close button, leaving the level unchanged.
  if (!s_bClosing && (key == 27 || key == 13)) FrontDialog_Post(kClose, 0);
  return true;
}

bool CLevelState::OnCommand(WORD, DWORD commandId, LONG) {
  const int command = int(commandId);
  if (command >= kRowBase && command <= kRowBase + 99) {
    // The row comes from the command number: on page 2, command 53203 is row 3 and gives level 8.
    // s_bClosing is set here already, because the posted kClose arrives later and clicks must not
    // get through in between.
    g_nLevel = s_nCurPage * kRows + (command - kRowBase) - kRows;
    s_bChangeLevel = true;
    FrontDialog_Post(kClose, 0);
    s_bClosing = true;
    return true;
  }
  switch (command) {
    case kNext:
      if (s_nCurPage < s_nLastPage) {
        ++s_nCurPage;
        LevelDialog_ChangePage();
      }
      return true;
    case kPrevious:
      if (s_nFirstPage < s_nCurPage) {
        --s_nCurPage;
        LevelDialog_ChangePage();
      }
      return true;
    case kFaded: {
      OnUpdate();
      g_Bar.ClearIgnoreMouseEvents();
      // Copied before PopState, so the decision below does not depend on what the pop does to the
      // chooser's statics.
      const bool change = s_bChangeLevel;
      g_StateMgr.PopState();
      if (!change) return true;
      // Without a play state the level becomes the start level. During play an active sign is
      // ended with the level command as its final one; otherwise the command is posted directly.
      if (!g_pPlayState) {
        g_nStartLevel = g_nLevel;
        FrontDialog_Post(40005, 0);
      } else if (g_SignMgr.IsSignActive()) {
        g_SignMgr.SetFinalCommand(43034, 12);
        g_SignMgr.EndSign();
      } else {
        FrontDialog_Post(43034, 12);
      }
      return true;
    }
    case kUnlock:
      // Only the seventh command acts; later ones count on without effect until Init resets the
      // counter. The page is then refreshed so that the buttons follow the new statuses.
      if (++s_nUnlockCounter == 7) {
        g_User.UnlockLevels(g_nTrack);
        Sounds_Cheat();
        LevelDialog_ChangePage();
      }
      return true;
    case kClose:
      s_bClosing = true;
      for (int id : {kRowBase + 1, kRowBase + 2, kRowBase + 3, kRowBase + 4, kRowBase + 5, kClose, kNext, kPrevious})
        FadeOutGuiButton(id);
      // The fade is only requested here; LevelDialogLogic starts it on its next step, and the
      // state stays pushed until kFaded comes back.
      s_nNewSubState = 4;
      if (CSprite* dialog = SecSprite(kDialogSpriteId)) dialog->GetLogic()->SetTimeDelay(250);
      return true;
    default:
      return false;
  }
}

// Track 1, level 7 reads MAPS_TRACKS_TRACK1_LEVELS_LEVEL07. The result is 0 when the resource is
// absent, empty or cannot be loaded.
int CLevelState::LoadCityID(int track, int level) {
  char path[96];
  std::snprintf(path, sizeof path, "MAPS_TRACKS_TRACK%i_LEVELS_LEVEL%02i", track, level);
  CRezItm* item = g_RezMgr.GetRezFromPath(path, CRezMgr::StrToType("FIF"));
  if (!item || item->GetSize() == 0) return 0;
  std::vector<char> data(item->GetSize());
  CFenInfo info;
  if (!item->Get(data.data()) || !info.LoadFromBuf(data.data(), int32_t(data.size()))) return 0;
  return info.GetValInt("Goals", nullptr, nullptr, "CityID", 0);
}

void CLevelState::LoadCityIDs() {
  // The table has 99 entries and is indexed by level from 1, so 98 is the last level that fits and
  // entry 0 is not used.
  const int n = std::min(g_User.GetNumLevelsForTrack(g_nTrack), 98);
  for (int level = 1; level <= n; ++level) s_aCityIDs[level] = LoadCityID(g_nTrack, level);
}

int CLevelState::GetCityID(int level) { return level >= 1 && level <= 98 ? s_aCityIDs[level] : 0; }
int CLevelState::GetCurPage() { return s_nCurPage; }
int CLevelState::GetLastPage() { return s_nLastPage; }
int CLevelState::GetSubState() { return s_nCurSubState; }
bool CLevelState::IsClosing() { return s_bClosing; }

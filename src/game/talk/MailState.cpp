/*
 * Runs the mail reader from the push over the play screen to the pop. Do and DoRoyaltyCheck note
 * the starting point and kind, then push the state; Init sets up a second engine with the dialog
 * sprite and fills s_Letter. From there MailDialogLogic drives the phases: a new phase is
 * requested in s_nNewSubState and entered by SetSubState once a running delay is over. OK requests
 * the fade-out, whose end posts kMailCmdFadedOut, and that command posts the payment and pops the
 * state. The data is shared at file level, so two readers cannot run at once.
 */
#include "game/talk/MailState.h"

#include <cstdio>
#include <cstring>

#include "base/fen/FenInfoFormat.h"
#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "framework/FenGameWnd.h"
#include "framework/FenGuiMgr.h"
#include "framework/FenGuiVexCtrls.h"
#include "game/app/DevMode.h"
#include "game/bar/Bar.h"
#include "game/play/PlayState.h"
#include "game/screenkit/ImageUtils.h"
#include "game/screenkit/LogicTime.h"
#include "game/screenkit/TextUtils.h"
#include "game/sound/Sounds.h"
#include "game/talk/MailMgr.h"
#include "game/talk/SignMgr.h"
#include "game/town/GameStats.h"
#include "vex/DynamicMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

namespace {

constexpr int kDialogX = 512, kDialogY = 300;
constexpr int kDialogZ = 2000, kCoverZ = 2005, kButtonZ = 2010;
constexpr DWORD kZooming = 48001, kFadingIn = 48002, kReading = 48003, kFadingOut = 48004;
constexpr int kZoomFrames = 30;
constexpr DWORD kZoomMs = 350, kCoverFadeMs = 500, kFadeOutMs = 500, kPhaseGapMs = 250, kOkDelayMs = 400;
// Faded in by itself and hilited on hover.
constexpr int kButtonFlags = 4096 | 128;
constexpr DWORD kButtonFadeOut = 8192;
constexpr DWORD kNoMoneyColour = 13108490;

// One reader at a time: its engine, controls and letter live with the file.
CVex s_SecVex;
CFenGuiMgr s_GuiMgr;
// A copy without trigger, so the reader does not touch the pool's letter while it is shown.
CMailItem s_Letter;
int s_nStartX = 0, s_nStartY = 0;
bool s_bRoyaltyCheck = false;
// The phase now running and the one asked for; 0 in the second means that no change is pending.
int s_nSubState = 0, s_nNewSubState = 0;
bool s_bNextMailStarted = false;

DWORD Now() { return g_dwGameTime; }

const char* Kind() { return s_bRoyaltyCheck ? "ROYALTYCHECK" : "MAIL"; }

// Gives names such as GAME_HOUSES_ICONS_MAIL_ZOOM; the longest used here, the royalty check's
// cover, has 36 characters and fits.
void SetName(char (&out)[64], const char* part) { std::snprintf(out, sizeof out, "GAME_HOUSES_ICONS_%s_%s", Kind(), part); }

// Looked up by id at the time of use, so a sprite that is gone gives null instead of a stale
// pointer.
CSprite* SecSprite(DWORD id) {
  CDynamicMgr* dynamics = s_SecVex.GetDynamicMgr();
  return dynamics ? static_cast<CSprite*>(dynamics->GetSpriteFromID(id)) : nullptr;
}

// The hook takes precedence over the game window; with neither set, the command is dropped.
void Post(int command, LONG value) {
  if (CPlayState::s_pfnPostCommand)
    CPlayState::s_pfnPostCommand(DWORD(command), value);
  else if (CFenGameWnd* window = CFenGameWnd::GetGameWnd())
    window->PostCommand(DWORD(command), value);
}

// Sets the time span that the fades and the zoom are scaled over: at clock 1000 with 350 ms it
// runs from 1000 to 1350.
void Window(CLogic* logic, DWORD ms) {
  logic->m_dwTime1 = Now();
  logic->m_dwTime2 = Now() + ms;
}

void EndSubState(CSprite* dialog) {
  if (s_nSubState == 1 && dialog) dialog->ClearDrawFlag(DRAWF_ALPHA);
  s_nSubState = 0;
}

bool AddOkButton(CSprite* dialog) {
  auto* button = new CFenGuiVex32SpriteButtonCtrl();
  // The button sits 82 below the dialog's position, so at y 382 once the dialog rests at 300.
  const int x = dialog ? dialog->GetX() : kDialogX, y = (dialog ? dialog->GetY() : kDialogY) + 82;
  if (!button->Init(kMailCmdOk, x, y, kButtonZ, kMailCmdOk, &s_SecVex, "GAME_BUTTONS_OK", kButtonFlags) ||
      !s_GuiMgr.AddControl(button, true)) {
    // The manager has not taken the button on this path, so it must be freed here.
    delete button;
    return false;
  }
  return true;
}

// Does the entry work of a phase once: sprites, sound, time span and the logic state that
// MailDialogLogic then acts on. Phase 3 sets no time span because reading lasts until the player
// presses OK.
void SetSubState(CSprite* dialog, CLogic* logic, int phase) {
  EndSubState(dialog);
  s_nSubState = phase;
  switch (phase) {
    case 1:
      // The text is written into the picture during the zoom, so the cover has it ready when phase
      // 2 shows it.
      Dialog_CleanCoverImage();
      Window(logic, kZoomMs);
      logic->SetState(kZooming);
      HouseSounds_MailZoomIn();
      break;
    case 2: {
      char set[64];
      SetName(set, "COVER");
      CDynamicMgr* dynamics = s_SecVex.GetDynamicMgr();
      CSprite* cover = dynamics ? static_cast<CSprite*>(dynamics->AddSprite(kMailCoverSpriteId, dialog->GetX(),
                                                                            dialog->GetY(), kCoverZ, "DoNothing", 0))
                                : nullptr;
      if (cover) {
        // Picture 1 is the copy with the text on it; picture 0 stays clean as the master for
        // redrawing.
        cover->SetImage(set, 1);
        cover->SetClipRect(229, 179, 782, 417);
        // Hidden until the first fade step has set its alpha, or the cover would flash up at full
        // strength.
        cover->SetDrawFlag(DRAWF_HIDDEN);
      }
      Window(logic, kCoverFadeMs);
      logic->SetState(kFadingIn);
      HouseSounds_MailCoverAppear();
      break;
    }
    case 3:
      AddOkButton(dialog);
      HouseSounds_MailButtonAppear();
      logic->SetState(kReading);
      break;
    case 4:
      Window(logic, kFadeOutMs);
      dialog->SetDrawFlag(DRAWF_ALPHA);
      dialog->SetAlphaValue(255);
      logic->SetState(kFadingOut);
      HouseSounds_MailFadeOut();
      break;
    default:
      break;
  }
}

bool DrawText(CImage* image) {
  const bool check = s_bRoyaltyCheck;
  const int adj = s_Letter.GetFontAdj();
  // A royalty check has its text 8 lower, from 41 to 198 instead of 33 to 190, and starts from
  // twice the font size.
  RECT rect = {31, 33, 532, 190};
  if (check) {
    rect.top += 8;
    rect.bottom += 8;
  }
  const DWORD colour = s_Letter.GetMoney() > 0 ? 0 : kNoMoneyColour;
  return Utils_DrawFenTextToImage(image, s_Letter.GetString(), &rect, "MAIL", 0, (check ? 1800 : 900) + adj, colour,
                                  255, 0, 0, 0, 128, 0, check ? 2048 : 2052, 0);
}

}  // namespace

bool Dialog_CleanCoverImage() {
  char set[64];
  SetName(set, "COVER");
  // Uses the reader's engine while it is running and the main engine otherwise.
  CImageMgr* images = s_SecVex.IsValid() ? s_SecVex.GetImageMgr() : g_Vex.GetImageMgr();
  CImage* clean = images ? images->GetImage(set, 0) : nullptr;
  CImage* drawn = images ? images->GetImage(set, 1) : nullptr;
  if (!clean || !drawn) return false;
  // The copy wipes the text of the previous letter before the new one is drawn.
  Utils_CopyImage(drawn, clean, true, true);
  DrawText(drawn);
  return true;
}

int MailDialogLogic(CDynamic* dynamic) {
  CSprite* s = static_cast<CSprite*>(dynamic);
  CLogic* l = s->GetLogic();
  // Pauses run on the game clock, like every window of the reader.
  if (SignLogic_IsWaiting(l)) return 1;
  // The request is cleared before it is carried out, so a phase is entered once. The switch below
  // then sees the new state in the same call.
  if (s_nNewSubState) {
    const int phase = s_nNewSubState;
    s_nNewSubState = 0;
    SetSubState(s, l, phase);
  }
  switch (l->GetState()) {
    case 0: {
      // Init adds the sprite at the middle of the screen; the first run moves it to the point the
      // zoom starts from.
      s->SetX(s_nStartX);
      s->SetY(s_nStartY);
      char set[64];
      SetName(set, "ZOOM");
      s->SetImage(set, 1);
      SetSubState(s, l, 1);
      break;
    }
    case kZooming:
      if (!Time_Reached(Now(), l->m_dwTime2)) {
        // Position and picture share one time span, so the dialog arrives as picture 30 is
        // reached.
        s->SetX(Time_Scale(l->m_dwTime1, l->m_dwTime2, s_nStartX, kDialogX, Now()));
        s->SetY(Time_Scale(l->m_dwTime1, l->m_dwTime2, s_nStartY, kDialogY, Now()));
        s->SetImage(DWORD(Time_Scale(l->m_dwTime1, l->m_dwTime2, 1, kZoomFrames, Now())));
      } else {
        // The end values are set outright, since the last update may fall well short of the end
        // time.
        s->SetX(kDialogX);
        s->SetY(kDialogY);
        s->SetImage(DWORD(kZoomFrames));
        // The wait test at the top holds this request back for 250 ms, leaving a pause between the
        // phases.
        s_nNewSubState = 2;
        SignLogic_Delay(l, kPhaseGapMs);
      }
      break;
    case kFadingIn: {
      CSprite* cover = SecSprite(kMailCoverSpriteId);
      if (!cover) {
        // Without a cover there is nothing to fade in, but the OK button must still appear so that
        // the player can leave.
        SetSubState(s, l, 3);
      } else if (!Time_Reached(Now(), l->m_dwTime2)) {
        cover->SetDrawFlag(DRAWF_ALPHA);
        // Alpha counts transparency: 255 is invisible and 0 solid, so fading in runs from 255 down
        // to 0 and fading out the other way.
        cover->SetAlphaValue(Time_Alpha(l->m_dwTime1, l->m_dwTime2, 255, 0, Now()));
        cover->ClearDrawFlag(DRAWF_HIDDEN);
      } else {
        // The solid cover now stands in for the dialog picture, which is no longer needed beneath
        // it.
        s->SetDrawFlag(DRAWF_HIDDEN);
        cover->SetClipRect(VEX_NOPOS, 0, 0, 0);
        cover->ClearDrawFlag(DRAWF_ALPHA | DRAWF_HIDDEN);
        s_nNewSubState = 3;
        SignLogic_Delay(l, kPhaseGapMs);
      }
      break;
    }
    case kFadingOut: {
      CSprite* cover = SecSprite(kMailCoverSpriteId);
      if (!Time_Reached(Now(), l->m_dwTime2)) {
        const BYTE alpha = Time_Alpha(l->m_dwTime1, l->m_dwTime2, 0, 255, Now());
        for (CSprite* sprite : {s, cover}) {
          if (!sprite) continue;
          sprite->SetDrawFlag(DRAWF_ALPHA);
          sprite->SetAlphaValue(alpha);
        }
      } else {
        s->SetDrawFlag(DRAWF_HIDDEN);
        EndSubState(s);
        s_GuiMgr.RemoveControl(kMailCmdOk);
        // 48103 matches no case above, so later updates cannot post the fade-out's end a second
        // time.
        l->SetState(kReading + 100);  // done: waits for the pop
        Post(kMailCmdFadedOut, 0);
        if (cover) cover->Remove();
      }
      break;
    }
    default:
      break;
  }
  return 1;
}

bool CMailState::Do(int x, int y) {
  // Refused before the fields are set, so a reader already open keeps its kind and starting point.
  if (g_StateMgr.ExistSaveState()) return false;
  s_nStartX = x;
  s_nStartY = y;
  s_bRoyaltyCheck = false;
  return g_StateMgr.PushState(kMailStateID, 0, nullptr, 0);
}

bool CMailState::DoRoyaltyCheck(int x, int y) {
  if (g_StateMgr.ExistSaveState()) return false;
  s_nStartX = x;
  s_nStartY = y;
  s_bRoyaltyCheck = true;
  GameStats_Add(kStatRoyaltyChecks);
  return g_StateMgr.PushState(kMailStateID, 0, nullptr, 0);
}

CMailState::~CMailState() {
  // Only the reader that was initialised owns the file's engine.
}

bool CMailState::Init(DWORD id, int param, void* data, DWORD flags) {
  if (!CBaseState::Init(id, param, data, flags)) return false;
  // Without its zooming picture there is nothing to show: the reader stays shut and the letter
  // stays in the pool.
  char zoom[64];
  SetName(zoom, "ZOOM");
  if (!g_Vex.IsValid() || !g_Vex.GetImageMgr() || !g_Vex.GetImageMgr()->GetImage(zoom, 1)) return false;
  if (!s_SecVex.InitAsSecondary(&g_Vex)) return false;
  s_nSubState = s_nNewSubState = 0;
  s_bNextMailStarted = false;
  s_GuiMgr.Init(g_hWnd, nullptr);
  CDynamicMgr* dynamics = s_SecVex.GetDynamicMgr();
  if (!dynamics || !dynamics->AddSprite(kMailDialogSpriteId, kDialogX, kDialogY, kDialogZ, "MailDialogLogic", 0))
    return false;
  // Done after the last test that can fail, so a reader that does not open leaves the bar usable.
  // kMailCmdFadedOut undoes it.
  g_Bar.SetIgnoreMouseEvents();
  if (s_bRoyaltyCheck) {
    // A multiple of 500 from 40 * 500 = 20000 to 150 * 500 = 75000.
    const int amount = Fen_GetRandom(40, 150) * 500;
    char money[64] = "";
    Utils_FormatMoneyString(money, sizeof money, amount);
    char text[CMailItem::kTextField];
    fifsprintf(text, "FIS_ROYALTY_CHECK_TEXT", "Royalty check: %s", money);
    s_Letter.Init(text, amount, 23, 99, 0);
  } else if (CMailItem* item = g_MailMgr.GetRandomUnusedItemForLevel(g_nLevel)) {
    s_Letter.Copy(*item);
    // Counts the pool's letter, not the copy, so that it is not picked again.
    item->IncUseCount();
  } else {
    // With no letter left for this level, a stock one paying 100 is shown.
    s_Letter.Init("You are doing a great job!", 100, 0, 9999, 0);
  }
  return true;
}

void CMailState::Term() {
  // The controls go before the engine they were created on.
  s_GuiMgr.Term();
  s_SecVex.Term();
  s_Letter.Term();
  CBaseState::Term();
  Clear();
}

void CMailState::Clear() {
  s_nSubState = s_nNewSubState = 0;
  // Drops a trigger without deleting it, which loses nothing here: s_Letter is filled by Init and
  // Copy, and neither gives it one.
  s_Letter.Clear();
  s_GuiMgr.Clear();
  CBaseState::Clear();
}

bool CMailState::OnUpdate() {
  s_GuiMgr.Update();
  s_GuiMgr.Draw(false);
  if (!g_Vex.IsValid() || !g_Vex.IsDrawOK()) return true;
  g_Vex.UpdateObjects(1);
  g_Vex.DrawFixedObjects();
  g_Vex.DrawDynamicObjects();
  // The reader's engine is drawn after the main one so that the letter lies over the town; one
  // swap then shows both.
  if (s_SecVex.IsValid()) {
    s_SecVex.UpdateObjects(0);
    s_SecVex.DrawDynamicObjects();
  }
  g_Vex.FullSwap();
  return true;
}

bool CMailState::OnCommand(WORD, DWORD commandId, LONG) {
  switch (commandId) {
    case kMailCmdOk: {
      if (CFenGuiCtrl* ok = s_GuiMgr.GetControlFromID(kMailCmdOk)) ok->SetFlag(kButtonFadeOut);
      s_nNewSubState = 4;
      CSprite* dialog = SecSprite(kMailDialogSpriteId);
      // The 400 ms delay gives the button time to fade before phase 4 begins.
      if (dialog && dialog->GetLogic()) SignLogic_Delay(dialog->GetLogic(), kOkDelayMs);
      return true;
    }
    case kMailCmdFadedOut: {
      // Draws once more with the dialog hidden, so the last picture before the pop is free of it.
      OnUpdate();
      g_Bar.ClearIgnoreMouseEvents();
      // Read before the pop, because Term clears the letter.
      const int money = s_Letter.GetMoney();
      if (money > 0) Post(kMailCmdPay, money);
      g_StateMgr.PopState();
      return true;
    }
    case kMailCmdNextLetter: {
      CMailItem* item = s_bNextMailStarted ? g_MailMgr.GetNextItem() : g_MailMgr.GetFirstItem();
      s_bNextMailStarted = true;
      if (item) {
        s_Letter.Copy(*item);
        Sounds_Cheat();
      } else {
        Sounds_BadClick();
      }
      // The text is part of the cover picture, so another letter shows up once that picture is
      // redrawn.
      Dialog_CleanCoverImage();
      return true;
    }
    default:
      return false;
  }
}

bool CMailState::OnKeyDown(int key, LONG) {
  if (key == 27 || key == 13) Post(kMailCmdOk, 0);
  if (g_bDevMode && key == 32) Post(kMailCmdNextLetter, 0);
  return true;
}

bool CMailState::OnMouseMove(WORD flags, int x, int y) { return s_GuiMgr.OnMouseMove(flags, x, y); }
bool CMailState::OnLButtonDown(WORD flags, int x, int y) { return s_GuiMgr.OnLButtonDown(flags, x, y); }
bool CMailState::OnLButtonUp(WORD flags, int x, int y) { return s_GuiMgr.OnLButtonUp(flags, x, y); }

bool CMailState::OnRePaint(bool underDialog) { return g_pPlayState ? g_pPlayState->OnRePaint(underDialog) : true; }

bool CMailState::OnRestore() {
  if (!CBaseState::OnRestore()) return false;
  // The written text exists nowhere but in the picture, so it is drawn again after a restore, as
  // after a screen change below.
  Dialog_CleanCoverImage();
  return true;
}

bool CMailState::OnScreenChange() {
  if (!CBaseState::OnScreenChange()) return false;
  Dialog_CleanCoverImage();
  return true;
}

const CMailItem& CMailState::GetLetter() { return s_Letter; }
int CMailState::GetPhase() { return s_nSubState; }
bool CMailState::IsRoyaltyCheck() { return s_bRoyaltyCheck; }

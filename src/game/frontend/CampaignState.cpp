// The campaign track picker: its columns and buttons by track, the dialog's fades, the glow over
// the column under the pointer, and the command a choice leads to.
#include "game/frontend/CampaignState.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "base/platform/WinConst.h"
#include "framework/FenGuiMgr.h"
#include "framework/FenGuiVexCtrls.h"
#include "game/app/GameMgr.h"
#include "game/app/User.h"
#include "game/frontend/FrontDialog.h"
#include "game/play/PlayState.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/sound/Sounds.h"
#include "vex/DynamicMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"

namespace {

// Columns, covers and marks repeat the same id once per track, so an id finds only the dialog or
// the glow for certain; a single column is told apart by its brand.
constexpr DWORD kDialogId = 6901, kColumnId = 6902, kCoverId = 6903, kGlowId = 6904, kCompleteId = 6905;
// A button's command is one of these bases plus its track: 46407 is Play on track 7, 46603 is
// Continue on track 3. The bases must stay more than 31 apart, the span OnCommand accepts for
// each.
constexpr int kPlay = 46400, kPlanner = 46500, kContinue = 46600;
constexpr int kCancel = 42032, kFaded = 45228, kUnlock = 45239;
constexpr DWORD kButtonFlags = kFenGuiFadeIn | kFenGuiHiliteOnHover;
constexpr int kButtonZ = 2100;
constexpr int s_xStart = 512, s_yStart = 300;
constexpr DWORD kIdle = 5, kFadeInStart = 12041, kFadingIn = 12042, kFadeOutStart = 12049, kFadingOut = 12050,
                kShown = 12051, kShownIdle = 12052;
constexpr int kTrackList[] = {1, 2, 7, 3, 4};

CVex s_SecVex;
CFenGuiMgr s_GuiMgr;
// Do sets this before it pushes the state, because Init already reads it; Init's resets leave it
// alone.
bool s_bBonusTrack = false;
// True while the dialog fades in or out. The other sprites then copy the dialog's draw flags and
// alpha, and the glow stays hidden.
bool s_bDoAsParentDialog = false;
int s_nExitPost = 0;
int s_nUnlockCounter = 0;
// The column sprites' brands, so the one under the pointer is found without walking the
// engine's list while its behaviours run.
DWORD s_aColumnBrands[5] = {};
int s_nColumns = 0;

DWORD Now() { return g_dwGameTime; }
// The signed difference keeps the test right when the clock wraps: with now 5 and end 0xFFFFFFF0
// it is 21, so the end has passed. The two times must lie less than 2^31 ms apart.
bool Before(DWORD now, DWORD end) { return LONG(now - end) < 0; }

CSprite* SecSprite(DWORD id) {
  CDynamicMgr* dynamics = s_SecVex.IsValid() ? s_SecVex.GetDynamicMgr() : nullptr;
  return dynamics ? static_cast<CSprite*>(dynamics->GetSpriteFromID(id)) : nullptr;
}

void StartFade(CLogic* logic, DWORD ms) {
  logic->m_dwTime1 = Now();
  logic->m_dwTime2 = Now() + ms;
}

// The elapsed time is capped at the fade's length, so a late frame lands on the end value instead
// of past it. Alpha 255 is invisible here and 0 is solid: fading in runs 255 to 0, and 250 ms into
// a 500 ms fade gives about half.
BYTE FadeAlpha(const CLogic* logic, int from, int to) {
  return BYTE(Utils_ScaleToRange(0, int(logic->m_dwTime2 - logic->m_dwTime1), from, to,
                                 int(std::min(Now() - logic->m_dwTime1, logic->m_dwTime2 - logic->m_dwTime1))));
}

// The command serves as the control's id too, which lets FadeOutGuiButton find the button by its
// command. A button that fails to initialise or register is deleted here and is simply absent;
// Init carries on without it.
void AddGuiButton(int command, int x, int y, const char* set) {
  auto* button = new CFenGuiVex32SpriteButtonCtrl();
  if (!button->Init(command, x, y, kButtonZ, command, &s_SecVex, set, kButtonFlags) || !s_GuiMgr.AddControl(button, true))
    delete button;
}

// A command with no button is skipped, so callers may try every track without knowing which
// buttons it got.
void FadeOutGuiButton(int command) {
  if (CFenGuiCtrl* c = s_GuiMgr.GetControlFromID(command)) c->SetFlag(kFenGuiFadeOut);
}

// A column sprite copies the dialog's look while the dialog fades.
bool DoAsParentSprite(CSprite* s, DWORD id) {
  // The copied flags include the hidden one, so this is also what first reveals a column. With the
  // dialog gone the sprite keeps its look.
  CSprite* parent = SecSprite(id);
  if (!parent) return false;
  s->SetDrawFlags(parent->GetDrawFlags());
  s->SetAlphaValue(parent->GetAlphaValue());
  return true;
}

void ColumnSet(char (&name)[64], int track) { std::snprintf(name, sizeof name, "CAMPAIGNS_COLUMNS_TRACK%i", track); }

}  // namespace

bool CS_IsTrackLocked(int track) { return g_User.IsTrackLocked(track); }

// Returns the first column in the order Init added them, or null. Columns already marked for
// removal don't count, and a brand whose sprite is gone is passed over.
CSprite* CS_GetMouseColumnSprite() {
  CDynamicMgr* dynamics = s_SecVex.IsValid() ? s_SecVex.GetDynamicMgr() : nullptr;
  if (!dynamics) return nullptr;
  for (int i = 0; i < s_nColumns; ++i) {
    CSprite* s = dynamics->GetSpriteFromBrand(s_aColumnBrands[i]);
    if (s && !s->IsFlagSet(OBJF_REMOVE) && Utils_IsPointInSprite(s, g_xCursor, g_yCursor, 0, 0)) return s;
  }
  return nullptr;
}

// Runs as a chain of states: 0 sets the picture, the fade-in takes 500 ms, then the dialog idles
// until OnCommand puts it into the fade-out state. The end of that fade posts kFaded, which closes
// the screen.
int CampaignDialogLogic(CDynamic* dynamic) {
  auto* s = static_cast<CSprite*>(dynamic);
  CLogic* logic = s->GetLogic();
  switch (logic->GetState()) {
    case 0:
      s->SetX(s_xStart);
      s->SetY(s_yStart);
      s->SetImage("CAMPAIGNS_DIALOGS", s_bBonusTrack ? 2 : 1);
      s->SetDrawFlag(DRAWF_HIDDEN);
      s_bDoAsParentDialog = true;
      logic->SetState(kFadeInStart);
      break;
    case kFadeInStart:
      StartFade(logic, 500);
      logic->SetState(kFadingIn);
      // Falling through sets the first alpha in the same call that unhides the sprite, so it never
      // shows solid for a frame before the fade.
      [[fallthrough]];
    case kFadingIn:
      s->ClearDrawFlag(DRAWF_HIDDEN);
      s->SetDrawFlag(DRAWF_ALPHA);
      s->SetAlphaValue(FadeAlpha(logic, 255, 0));
      if (!Before(Now(), logic->m_dwTime2)) {
        s->ClearDrawFlag(DRAWF_ALPHA);
        logic->SetState(kShown);
      }
      break;
    // Following stops one update after the fade ends. The columns thus get a pass in which they
    // copy the final flags, with alpha drawing off, whether they run before or after the dialog;
    // otherwise they could stay slightly transparent.
    case kShown:
      s_bDoAsParentDialog = false;
      logic->SetState(kShownIdle);
      break;
    case kFadeOutStart:
      s_bDoAsParentDialog = true;
      StartFade(logic, 500);
      logic->SetState(kFadingOut);
      [[fallthrough]];
    case kFadingOut:
      s->SetDrawFlag(DRAWF_ALPHA);
      s->SetAlphaValue(FadeAlpha(logic, 0, 255));
      if (!Before(Now(), logic->m_dwTime2)) {
        // Closing waits for this message, so the state isn't popped from inside a sprite's own
        // behaviour.
        FrontDialog_Post(kFaded, 0);
        s->SetFlag(OBJF_REMOVE);
      }
      break;
    default:
      break;
  }
  return 1;
}

// Picks frame 2 for a locked track and 1 for an open one, once only. The column starts hidden and
// depends on copying the dialog's flags to appear.
int CampaignColumnLogic(CDynamic* dynamic) {
  auto* s = static_cast<CSprite*>(dynamic);
  CLogic* logic = s->GetLogic();
  if (logic->GetState() == 0) {
    char name[64];
    ColumnSet(name, logic->m_nData1);
    s->SetImage(name, CS_IsTrackLocked(logic->m_nData1) ? 2 : 1);
    s->SetDrawFlag(DRAWF_HIDDEN);
    logic->SetState(kIdle);
  }
  if (s_bDoAsParentDialog) DoAsParentSprite(s, kDialogId);
  return 1;
}

int CampaignColumnCoverLogic(CDynamic* dynamic) {
  auto* s = static_cast<CSprite*>(dynamic);
  if (!s) return 1;
  CLogic* logic = s->GetLogic();
  if (logic->GetState() == 0) {
    // The lock is read on the first run only, so a track unlocked later keeps its cover until the
    // screen is opened again.
    if (!CS_IsTrackLocked(logic->m_nData1)) {
      s->SetFlag(OBJF_REMOVE);
      return 1;
    }
    s->SetImage("CAMPAIGNS_COLUMNS_COMMON", 1);
    logic->SetState(kIdle);
  }
  if (s_bDoAsParentDialog) DoAsParentSprite(s, kDialogId);
  return 1;
}

int CampaignCompleteLogic(CDynamic* dynamic) {
  auto* s = static_cast<CSprite*>(dynamic);
  CLogic* logic = s->GetLogic();
  if (logic->GetState() == 0) {
    const int track = logic->m_nData1;
    // The shift is safe to apply once because state 0 isn't seen again: Init places the mark at y
    // 312, and it ends at 243.
    s->SetY(s->GetY() - 69);
    int mark = 0;
    if (g_User.AreAllTrackLevelsPlayed(track)) mark = 3;
    // Perfect play overrides the mark for a fully played track, except on track 1, which gets at
    // most frame 3. With neither, or on a locked track, the sprite removes itself.
    if (track != 1 && g_User.AreAllTrackLevelsPerfect(track)) mark = 4;
    if (mark == 0 || CS_IsTrackLocked(track)) {
      s->SetFlag(OBJF_REMOVE);
      return 1;
    }
    char name[64];
    ColumnSet(name, track);
    s->SetImage(name, mark);
    logic->SetState(kIdle);
  }
  if (s_bDoAsParentDialog) DoAsParentSprite(s, kDialogId);
  return 1;
}

// Lights the open column under the pointer and keeps that column's brand in m_nData2. Later states
// compare against the brand, so moving straight to a neighbouring column counts as leaving.
int CampaignGlowLogic(CDynamic* dynamic) {
  auto* s = static_cast<CSprite*>(dynamic);
  CLogic* logic = s->GetLogic();
  CSprite* column = CS_GetMouseColumnSprite();
  const bool onOpenColumn = column && !CS_IsTrackLocked(column->GetLogic()->m_nData1);
  const bool onRemembered = column && column->GetBrand() == DWORD(logic->m_nData2);
  switch (logic->GetState()) {
    case 0:
      s->SetImage("CAMPAIGNS_COLUMNS_COMMON_GLOW", 1);
      s->SetAni("GAME_BACKFORTH100", 1);
      s->SetDrawFlag(DRAWF_HIDDEN);
      logic->SetState(kIdle);
      break;
    case kIdle:
      s->SetDrawFlag(DRAWF_HIDDEN);
      s->ClearDrawFlag(DRAWF_ALPHA);
      if (onOpenColumn) {
        s->SetX(column->GetX());
        s->SetY(column->GetY());
        logic->m_nData2 = int(column->GetBrand());
        StartFade(logic, 200);
        logic->SetState(kFadingIn);
      }
      break;
    case kFadingIn:
      // Leaving during the fade-in hides the glow at once; only a fully lit glow fades out.
      if (!onRemembered) {
        s->SetDrawFlag(DRAWF_HIDDEN);
        logic->SetState(kIdle);
        break;
      }
      s->ClearDrawFlag(DRAWF_HIDDEN);
      s->SetDrawFlag(DRAWF_ALPHA);
      s->SetAlphaValue(FadeAlpha(logic, 255, 0));
      if (!Before(Now(), logic->m_dwTime2)) {
        s->ClearDrawFlag(DRAWF_ALPHA);
        logic->SetState(kShownIdle);
      }
      break;
    case kShownIdle:
      if (!onRemembered) {
        StartFade(logic, 100);
        logic->SetState(kFadingOut);
      }
      break;
    // The pointer isn't consulted here, so another column can light up only after these 100 ms
    // have run out and the idle state has been reached.
    case kFadingOut:
      s->SetDrawFlag(DRAWF_ALPHA);
      s->SetAlphaValue(FadeAlpha(logic, 0, 255));
      if (!Before(Now(), logic->m_dwTime2)) logic->SetState(kIdle);
      break;
    default:
      break;
  }
  s->UpdateAni();
  // Must come after the switch, since the fading-in state clears the hidden flag in the same call.
  if (s_bDoAsParentDialog) s->SetDrawFlag(DRAWF_HIDDEN);
  return 1;
}

bool CCampaignState::Do(bool bonus) {
  if (g_StateMgr.ExistSaveState()) return false;
  s_bBonusTrack = bonus;
  return g_StateMgr.PushState(kCampaignStateID, 0, nullptr, 0);
}

int CCampaignState::GetExitPost() { return s_nExitPost; }

// Builds the dialog's sprites in a secondary CVex of their own and the buttons in s_GuiMgr. The
// counters and flags are file statics that outlive one showing, so they are reset here. A missing
// picture or sprite fails the whole call.
bool CCampaignState::Init(DWORD id, int param, void* data, DWORD flags) {
  if (!CBaseState::Init(id, param, data, flags)) return false;
  if (!s_SecVex.InitAsSecondary(&g_Vex)) return false;
  if (!s_GuiMgr.Init(g_hWnd, nullptr)) return false;
  s_bDoAsParentDialog = false;
  s_nExitPost = 0;
  s_nUnlockCounter = 0;
  s_nColumns = 0;
  CDynamicMgr* dynamics = s_SecVex.GetDynamicMgr();
  CSprite* dialog =
      dynamics ? static_cast<CSprite*>(dynamics->AddSprite(kDialogId, s_xStart, s_yStart, 2000, "CampaignDialogLogic", 0))
               : nullptr;
  CImage* picture = g_Vex.GetImageMgr()->GetImage("CAMPAIGNS_DIALOGS", s_bBonusTrack ? 2 : 1);
  if (!dialog || !picture) return false;
  // Assumes the picture is centred on s_xStart. With one 640 wide, the first column stands at 512
  // - 320 + 101 = 293, the next at 449, then 605.
  int x = s_xStart - picture->GetWidth() / 2 + 101;
  const int y = s_yStart + 12;
  for (int track : kTrackList) {
    // Skipped before x advances, so track 7 leaves no gap. With it there are five columns, as many
    // as s_aColumnBrands holds.
    if (track == 7 && !s_bBonusTrack) continue;
    // Higher z lies in front: column 2010, mark 2015, cover 2020, then the glow at 2030 and the
    // buttons at 2100.
    for (auto [spriteId, z, logicName] : {std::tuple{kColumnId, 2010, "CampaignColumnLogic"},
                                          std::tuple{kCoverId, 2020, "CampaignColumnCoverLogic"},
                                          std::tuple{kCompleteId, 2015, "CampaignCompleteLogic"}}) {
      CDynamic* sprite = dynamics->AddSprite(spriteId, x, y, z, logicName, 0);
      if (!sprite) return false;
      // The behaviours read their track from m_nData1 on their first run. The sprites are added
      // without OBJF_RUNONADD, so the track is in place by then.
      static_cast<CSprite*>(sprite)->GetLogic()->m_nData1 = track;
      if (spriteId == kColumnId && s_nColumns < 5) s_aColumnBrands[s_nColumns++] = sprite->GetBrand();
    }
    if (!CS_IsTrackLocked(track)) {
      char set[80];
      // Continue and Planner sit 20 pixels above and below the spot where Play would be: y 437 and
      // 477 around 457.
      if (!g_GameMgr.ExistValidSaveFile(track)) {
        std::snprintf(set, sizeof set, "CAMPAIGNS_COLUMNS_TRACK%i_BUTTONS_PLAY", track);
        AddGuiButton(kPlay + track, x + 2, y + 145, set);
      } else {
        std::snprintf(set, sizeof set, "CAMPAIGNS_COLUMNS_TRACK%i_BUTTONS_CONTINUE", track);
        AddGuiButton(kContinue + track, x + 2, y + 125, set);
        std::snprintf(set, sizeof set, "CAMPAIGNS_COLUMNS_TRACK%i_BUTTONS_PLANNER", track);
        AddGuiButton(kPlanner + track, x + 2, y + 165, set);
      }
    }
    x += 156;
  }
  if (!dynamics->AddSprite(kGlowId, x, y, 2030, "CampaignGlowLogic", 0)) return false;
  AddGuiButton(kCancel, dialog->GetX(), dialog->GetY() + 232, "GAME_BUTTONS_CANCEL");
  Sounds_BigDialogAppear();
  return true;
}

void CCampaignState::Term() {
  // The buttons were set up on s_SecVex, so their manager is shut down before it.
  s_GuiMgr.Term();
  s_SecVex.Term();
  CBaseState::Term();
  Clear();
}

void CCampaignState::Clear() {
  s_GuiMgr.Clear();
  CBaseState::Clear();
}

// The game's own picture is drawn first and the dialog over it, with a single swap after both so
// that neither is seen alone.
bool CCampaignState::UpdateVex32() {
  if (!g_Vex.IsValid() || !g_Vex.IsDrawOK()) return false;
  g_Vex.UpdateObjects(1);
  g_Vex.DrawFixedObjects();
  g_Vex.DrawDynamicObjects();
  if (s_SecVex.IsValid()) {
    s_SecVex.UpdateObjects(0);
    s_SecVex.DrawDynamicObjects();
  }
  return g_Vex.FullSwap() >= 0;
}

bool CCampaignState::OnUpdate() {
  s_GuiMgr.Update();
  s_GuiMgr.Draw(false);
  UpdateVex32();
  return true;
}

bool CCampaignState::OnPaint() {
  if (!g_Vex.IsValid() || !g_Vex.IsDrawOK()) return true;
  g_Vex.DrawDynamicObjects();
  if (s_SecVex.IsValid()) s_SecVex.DrawDynamicObjects();
  g_Vex.FullSwap();
  return true;
}

// Passes the request on to the state saved beneath this one; the dialog itself is redrawn by the
// next update.
bool CCampaignState::OnRePaint(bool underDialog) {
  if (auto* under = dynamic_cast<CBaseState*>(g_StateMgr.GetSaveState())) under->OnRePaint(underDialog);
  return true;
}

bool CCampaignState::OnMouseMove(WORD flags, int x, int y) {
  s_GuiMgr.OnMouseMove(flags, x, y);
  return true;
}

bool CCampaignState::OnLButtonDown(WORD flags, int x, int y) {
  s_GuiMgr.OnLButtonDown(flags, x, y);
  return true;
}

bool CCampaignState::OnLButtonUp(WORD flags, int x, int y) {
  s_GuiMgr.OnLButtonUp(flags, x, y);
  return true;
}

bool CCampaignState::OnKeyDown(int key, LONG) {
  // Enter, Escape and Space all cancel. None of them picks a track.
  if (key == 13 || key == 27 || key == 32) FrontDialog_Post(kCancel, 0);
  return true;
}

bool CCampaignState::OnCommand(WORD, DWORD commandId, LONG) {
  const int command = int(commandId);
  // A choice leaves by the same fade as Cancel; only s_nExitPost, 0 for a plain cancel, tells them
  // apart. An invalid track changes nothing, though the command still counts as handled.
  auto choose = [&](int track, int exitPost) {
    if (!CUser::IsValidTrack(track)) return;
    g_nPlayMode = 0;
    g_nTrack = track;
    // Only Play starts over at level 1. Continue and Planner leave both level globals as they are.
    if (exitPost == 40005) g_nStartLevel = g_nLevel = 1;
    s_nExitPost = exitPost;
    FrontDialog_Post(kCancel, 0);
  };
  if (command > kPlay && command <= kPlay + 31) {
    choose(command - kPlay, 40005);
    return true;
  }
  if (command > kContinue && command <= kContinue + 31) {
    choose(command - kContinue, 43042);
    return true;
  }
  if (command > kPlanner && command <= kPlanner + 31) {
    choose(command - kPlanner, 45265);
    return true;
  }
  switch (command) {
    case kCancel:
      FadeOutGuiButton(kCancel);
      for (int t = 1; t <= 7; ++t)
        for (int base : {kPlay, kContinue, kPlanner}) FadeOutGuiButton(base + t);
      if (CSprite* dialog = SecSprite(kDialogId)) {
        dialog->GetLogic()->SetState(kFadeOutStart);
        dialog->GetLogic()->SetTimeDelay(250);
      }
      return true;
    case kFaded: {
      // The buttons go first, so the frame drawn by OnUpdate no longer has them. The exit command
      // is posted before the pop, and a plain cancel posts none.
      s_GuiMgr.Term();
      OnUpdate();
      const int post = s_nExitPost;
      if (post > 0) FrontDialog_Post(DWORD(post), 0);
      g_StateMgr.PopState();
      return true;
    }
    case kUnlock:
      // Tests for exactly seven, so further arrivals do nothing until Init resets the count. It
      // posts kFaded directly and closes without a fade; track 7 isn't among the unlocked ones.
      if (++s_nUnlockCounter == 7) {
        Sounds_Cheat();
        for (int t : {1, 2, 3, 4}) g_User.UnlockLevels(t);
        s_nExitPost = 24201;
        FrontDialog_Post(kFaded, 0);
      }
      return true;
    default:
      return false;
  }
}

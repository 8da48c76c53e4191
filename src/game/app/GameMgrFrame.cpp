// The game manager's frame clock, input forwarding and command table, the display switch, the
// recovery after the display lost its surfaces, the cover cut-out sprites and the audio volumes.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/fen/FenLog.h"
#include "base/fen/FenStrnCopy.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "base/platform/Clock.h"
#include "base/platform/WinConst.h"
#include "base/rez/RezMgr.h"
#include "devices/display/DirectDrawMgr.h"
#include "framework/FenGameApp.h"
#include "framework/FenGameWnd.h"
#include "framework/FenTextBox.h"
#include "game/app/DlgFuncs.h"
#include "game/app/Cursor.h"
#include "game/mapview/HouseImageMgr.h"
#include "game/sound/AmbientMgr.h"
#include "game/sound/MusicLoader.h"
#include "game/app/DevMode.h"
#include "game/screenkit/SpriteSet.h"
#include "game/app/GameMgr.h"
#include "game/app/MessageBoxState.h"
#include "game/app/StateMgr.h"
#include "game/online/HighScoreMgr.h"
#include "game/frontend/LevelState.h"
#include "game/frontend/OptionsState.h"
#include "game/online/EmailCaptureStates.h"
#include "vex/ImageMgr.h"
#include "vex/PageMgr.h"
#include "vex/Vex.h"
#include "vex/VexSoundMgr.h"

// Each frame OnUpdate advances the clock, polls the pointer and then updates the current state;
// input events and commands are offered to that same state, with the manager acting itself on keys
// and commands the state leaves unhandled. Screens ask for changes by command number, and a
// dialog's answer comes back as a further command. A display switch and a restoration both rebuild
// shared images before the screens that draw with them, and g_bScreenChanging and g_bRestoring
// keep OnDisplayChange out while either runs.
int g_xCursor = 0;
int g_yCursor = 0;
DWORD g_dwUpdateCounter = 0;
// The update number at which the current screen is due a refresh; 0 means none is due.
// RestorationHandler sets it and OnUpdate clears it.
DWORD g_dwUpdateRefresh = 0;
bool g_bTotalPause = false;
bool g_bRestoring = false;
bool g_bScreenChanging = false;
char g_sFifMsgID[128] = "";
char g_sQuitConfirmationPlayFifID[128] = "MSG_QUITCONFIRMATION_PLAY";
DWORD g_dwSaveDataSize = 0;

namespace {

constexpr DWORD kPlayState = 4;
constexpr DWORD kTitleState = 3;
constexpr int kMessageBoxDefaultId = 42064;
// DispatchCommand spells these two numbers out as case labels, so a change here must be made there
// too.
constexpr DWORD kMessageBoxResult = 42045, kOptionsResult = 42054;
constexpr int kPauseCharacter = 19;

// Null when there is no state or when the state is not a CBaseState, so callers test the result
// before using it.
CBaseState* CurBaseState() { return dynamic_cast<CBaseState*>(g_StateMgr.GetCurState()); }
CBaseState* SavedBaseState() { return dynamic_cast<CBaseState*>(g_StateMgr.GetSaveState()); }

void RefreshCurrentState() {
  if (CBaseState* state = CurBaseState()) {
    state->OnRefresh();
    state->OnRePaint(false);
  }
}

// The names of a cover set: its folder and item for the cut-out file, and its archive folder.
struct CoverNames {
  std::string folder, item, archive;
};

// Positive levels are maps: 7 gives "level07" and "MAPS_IMAGES_CUTOUTS_LEVEL07". Negative ones
// pick a title theme by -level - 1: -1 is Normal01, -3 is Night03. Anything else, such as 0 or -4,
// gets the "Unknown" names instead of reading past the table.
CoverNames CoverNamesFor(int level) {
  char item[32], archive[64];
  if (level > 0) {
    std::snprintf(item, sizeof item, "level%02i", level);
    std::snprintf(archive, sizeof archive, "MAPS_IMAGES_CUTOUTS_LEVEL%02i", level);
    return {"maps/images/cutouts", item, archive};
  }
  static const char* const kThemes[][2] = {{"Normal01", "TITLE_IMAGES_CUTOUTS_NORMAL01"},
                                           {"Snow02", "TITLE_IMAGES_CUTOUTS_SNOW02"},
                                           {"Night03", "TITLE_IMAGES_CUTOUTS_NIGHT03"}};
  const int theme = -level - 1;
  if (theme >= 0 && theme < 3) return {"title/images/cutouts", kThemes[theme][0], kThemes[theme][1]};
  return {"title/images/cutouts", "Unknown", "TITLE_IMAGES_CUTOUTS_UNKNOWN"};
}

// Cleared while RestorationHandler runs, so a call arriving in the middle of a restoration returns
// at once. Only a completed restoration sets it again.
bool s_bRestorationTryAllowed = true;

}  // namespace

// Runs whole frames from inside a command, so the current state's OnUpdate is entered before
// DispatchCommand goes on to its next step.
void CGameMgr::RunTwoFrames() {
  OnUpdate();
  OnUpdate();
}

bool CGameMgr::OnUpdate() {
  // The run loop is only serviced here: Sleep never dispatches window events, so no handler
  // runs inside the frame.
  Sleep(0);
  // Leaves before the clock is touched: game time and the update counter stand still while paused.
  // Without developer mode the flag has no effect.
  if (g_bTotalPause && g_bDevMode) return true;
  CFenGameMgr::OnUpdate();
  g_MusicLoader.Update();
  // A long frame counts as 100 at most: after a stall of 350 the game time moves on by 100, so
  // nothing driven by it leaps ahead.
  g_dwDeltaTime = std::min<DWORD>(GetFrameTime(), 100);
  g_dwGameTime += g_dwDeltaTime;

  int x = 0, y = 0;
  // Without a window, or with SDL's video part not running, the pointer is reported as 0, 0.
  SDL_Window* window = GetGameWnd() ? GetGameWnd()->GetSdlWindow() : nullptr;
  if (window && SDL_WasInit(SDL_INIT_VIDEO)) {
    int globalX = 0, globalY = 0, left = 0, top = 0;
    // Global pointer position less the window's corner stays right when the pointer is outside the
    // window. With the pointer at 700, 400 and the window at 300, 100 the result is 400, 300.
    SDL_GetGlobalMouseState(&globalX, &globalY);
    SDL_GetWindowPosition(window, &left, &top);
    x = globalX - left;
    y = globalY - top;
    // Read as clicks are read: in a window of another size the picture is scaled. A pointer
    // beside the picture stays off it rather than being held to its edge.
    if (!GetGameWnd()->WindowToPicture(x, y)) x = y = -1;
  }
  g_xCursor = x;
  g_yCursor = y;

  // The counter is raised before the state runs, so a refresh asked for during the state's update
  // falls in the next frame. With the counter at 500 a request stores 501; the next update has
  // before = 500, matches 501 and refreshes once.
  const DWORD before = g_dwUpdateCounter++;
  if (g_dwUpdateRefresh != 0 && g_dwUpdateRefresh == before + 1) {
    g_dwUpdateRefresh = 0;
    RefreshCurrentState();
  }
  // Comes after the cursor and any due refresh, so the state works with this frame's values.
  g_StateMgr.CallCurState([](CFenGameState& state) { return state.OnUpdate(); });
  EmailCapture_Update();
  if (g_Vex.IsValidFast() && g_Vex.GetSoundMgr()) g_Vex.GetSoundMgr()->UpdateEffects();
  CheckPreferenceWrites();
  return true;
}

// Only state 1 goes on updating while the game is inactive. The clock, the cursor and the update
// counter are not advanced here.
bool CGameMgr::OnInactiveUpdate() {
  if (g_StateMgr.GetCurStateID() != 1) return false;
  return g_StateMgr.CallCurState([](CFenGameState& state) { return state.OnUpdate(); });
}

// The state may paint for itself; when it answers false the dynamic objects are drawn and swapped
// here. The result tells only whether a window exists, not whether anything was painted.
bool CGameMgr::OnPaint() {
  if (g_Vex.IsValidFast() && g_Vex.IsDrawOK() && g_Vex.IsWindowed()) {
    if (!g_StateMgr.CallCurState([](CFenGameState& state) { return state.OnPaint(); })) {
      g_Vex.DrawDynamicObjects();
      g_Vex.FullSwap();
    }
  }
  return GetGameWnd() != nullptr;
}

// The current state has first claim on the key, so the developer pause toggles only when the state
// leaves it unhandled. Pausing stops OnUpdate but not this handler, which is how a second press
// resumes the game.
bool CGameMgr::OnKeyDown(int character, LONG keyCode) {
  if (!g_StateMgr.GetCurState()) return false;
  if (g_StateMgr.CallCurState([&](CFenGameState& state) { return state.OnKeyDown(character, keyCode); }))
    return true;
  if (character == kPauseCharacter && g_bDevMode) {
    g_bTotalPause = !g_bTotalPause;
    return true;
  }
  return false;
}

// This and the handlers below it hand back the state's answer as it is; unlike OnKeyDown, the
// manager adds nothing of its own.
bool CGameMgr::OnChar(int character, LONG data) {
  return g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnChar(character, data); });
}
bool CGameMgr::OnImeChar(UINT character, LONG data) {
  return g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnImeChar(character, data); });
}
bool CGameMgr::OnUniChar(UINT character, LONG data) {
  return g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnUniChar(character, data); });
}
bool CGameMgr::OnImeComposition(HWND window, UINT character, LONG data) {
  return g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnImeComposition(window, character, data); });
}
bool CGameMgr::OnImeStartComposition(HWND window, UINT character, LONG data) {
  return g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnImeStartComposition(window, character, data); });
}
bool CGameMgr::OnImeEndComposition(HWND window, UINT character, LONG data) {
  return g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnImeEndComposition(window, character, data); });
}
bool CGameMgr::OnMouseMove(WORD flags, int x, int y) {
  return g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnMouseMove(flags, x, y); });
}
bool CGameMgr::OnLButtonDown(WORD flags, int x, int y) {
  return g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnLButtonDown(flags, x, y); });
}
bool CGameMgr::OnRButtonDown(WORD flags, int x, int y) {
  return g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnRButtonDown(flags, x, y); });
}
bool CGameMgr::OnLButtonUp(WORD flags, int x, int y) {
  return g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnLButtonUp(flags, x, y); });
}
bool CGameMgr::OnRButtonUp(WORD flags, int x, int y) {
  return g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnRButtonUp(flags, x, y); });
}

bool CGameMgr::OnCommand(WORD code, DWORD id, LONG value) {
  const bool handled = DispatchCommand(code, id, value);
  // Profiles and options change through commands (a screen's button, a dialog's result); once one
  // is handled what changed goes to disk. Not while a dialog is open over a screen (its sliders
  // post a command for every step of a drag, and Cancel may still undo them): its result comes
  // once it has closed. In a level only screen changes and dialog results save: the level's own
  // steps come often and change neither.
  const bool levelStep = g_StateMgr.GetCurStateID() == kPlayState && id != 42023 && id != 42024 &&
                         id != kMessageBoxResult && id != kOptionsResult;
  // m_bTermPending keeps commands that arrive before a successful start, or after the full
  // shut-down, from writing preferences.
  if (m_bTermPending && !g_StateMgr.ExistSaveState() && !levelStep) SavePreferences();
  return handled;
}

// The current state sees every command first and can override any case below by answering true.
// What neither the state nor this table knows goes to the base class.
bool CGameMgr::DispatchCommand(WORD code, DWORD id, LONG value) {
  if (g_StateMgr.CallCurState([&](CFenGameState& state) { return state.OnCommand(code, id, value); })) return true;
  CFenGameWnd* window = GetGameWnd();
  // The close is posted, not carried out here, so the command in hand finishes first. Without a
  // window nothing happens.
  const auto postClose = [window] {
    if (window) window->PostMessage(WM_CLOSE, 0, 0);
  };
  switch (id) {
    case 40001:
    case 40012:
      g_StateMgr.SetState(kTitleState);
      return true;
    case 40002:
      RunTwoFrames();
      // In a level, quitting asks first. The question's id 42046 comes back as the value of
      // command 42045, and only there does a Yes post the close; elsewhere the close is posted at
      // once.
      if (g_StateMgr.GetCurStateID() == kPlayState)
        CMessageBoxState::DoFif(42046, "GAME_MESSAGEBOXHEADERS_QUITCONFIRMATION", g_sQuitConfirmationPlayFifID,
                                kMessageBoxYes, kMessageBoxNo, 0, 0, true, 16, true);
      else
        postClose();
      return true;
    case 40005:
      RunTwoFrames();
      IncModePlay(g_nPlayMode);
      // A size of 0 means a new game, so it must be cleared before the play state is entered.
      // Command 42167 enters the same state without clearing it or counting a play.
      g_dwSaveDataSize = 0;
      g_StateMgr.SetState(kPlayState);
      return true;
    case 40007:
      Dlg_DoAbout();
      return true;
    case 40009:
      // The result is dropped: the command counts as handled even when the switch is refused.
      OnScreenChange();
      return true;
    case 40014:
      COptionsState::Do(true);
      return true;
    case 42023:
      g_StateMgr.SetState(DWORD(value));
      return true;
    case 42024:
      g_StateMgr.PushState(DWORD(value));
      return true;
    case 42045:
      // The value says which question was answered. Boxes opened with kMessageBoxDefaultId match
      // neither test, so closing them has no further effect.
      if (value == 42046 && CMessageBoxState::m_nButtonPressed == kMessageBoxYes) postClose();
      if (value == 42165 && CMessageBoxState::m_nButtonPressed == kMessageBoxYes) HighScores_ClearLocalTables();
      return true;
    case 42047:
      g_StateMgr.PushState(6);
      return true;
    case 42054:
      // First step of clearing the local scores: 42162 opens question 42165, whose Yes arrives
      // through command 42045 and clears the tables.
      if (value == 42162)
        CMessageBoxState::DoFif(42165, "GAME_MESSAGEBOXHEADERS_HIGHSCORES", "MSG_RESETHOMERECORDSCONFIRMATON",
                                kMessageBoxYes, kMessageBoxNo, 0, 0, true, 16, true);
      return true;
    case 42057:
      RunTwoFrames();
      g_StateMgr.PushState(7);
      return true;
    case 42059:
      RefreshCurrentState();
      return true;
    case 42063:
    case 42210:
      CMessageBoxState::Do(kMessageBoxDefaultId, "GAME_MESSAGEBOXHEADERS_DEFAULT", int(value), kMessageBoxOK, 0, 0, 0,
                           true, 16, true);
      return true;
    case 42069:
      RunTwoFrames();
      g_StateMgr.PushState(8);
      return true;
    case 42070:
      RunTwoFrames();
      g_StateMgr.SetState(9);
      return true;
    case 42076:
      if (CBaseState* state = CurBaseState()) state->OnRePaint(false);
      if (g_Vex.GetDirectDrawMgr()) g_Vex.GetDirectDrawMgr()->FlipToGDISurface();
      return true;
    case 42077:
      CMessageBoxState::DoFif(kMessageBoxDefaultId, "GAME_MESSAGEBOXHEADERS_MOSSBAKERY", g_sFifMsgID, kMessageBoxOK, 0,
                              0, 0, true, 16, true);
      return true;
    case 42080:
      // Does nothing when the title is already showing, whereas 40001 and 40012 set the title
      // state regardless.
      if (g_StateMgr.GetCurStateID() != kTitleState) g_StateMgr.SetState(kTitleState);
      return true;
    case 42085:
      Dlg_OnEmailCaptureExit(int(value));
      return true;
    case 42086:
      Dlg_DoEmailCapture();
      return true;
    case 42094:
      RunTwoFrames();
      Dlg_DoNetCheck(g_sMoreGamesUrl);
      return true;
    case 42097:
      Dlg_OnNetCheckExit(int(value));
      return true;
    case 42098:
      Dlg_OnNoNetExit(int(value));
      return true;
    case 42106:
    case 42107:
      // One case serves both commands: 42106 sets the closing flag and 42107 clears it.
      if (window) window->SetClosingFlag(id == 42106);
      return true;
    case 42167:
      RunTwoFrames();
      g_StateMgr.SetState(kPlayState);
      return true;
    case 43042:
      RunTwoFrames();
      if (!LoadGame()) Dlg_DoFifMessage("ERROR_LOADGAME", false, kMessageBoxDefaultId);
      return true;
    case 43090:
      Dlg_DoFifMessage("ERROR_LOADGAME", false, kMessageBoxDefaultId);
      return true;
    case 45174:
      RunTwoFrames();
      g_StateMgr.PushState(44);
      return true;
    case 45265:
      CLevelState::Do(512, 320);
      return true;
    default:
      return CFenGameMgr::OnCommand(code, id, value);
  }
}

// Switches between window and full screen and rebuilds what was made for the old display mode.
// False means refused or failed; states 0, 1 and 2 do not allow a switch.
bool CGameMgr::OnScreenChange() {
  const DWORD current = g_StateMgr.GetCurStateID();
  if (!g_Vex.IsValidFast() || current == 0 || current == 1 || current == 2) return false;
  // Leaving full screen needs a display at least 768 high: 768 passes, 600 is refused with a
  // message.
  if (g_Vex.IsFullScreen() && m_nDisplayHeight <= 767) {
    // Command 42077 shows whichever message g_sFifMsgID names, so the name must be in place before
    // the command is sent.
    fen_strncpy(g_sFifMsgID, "CANTRUNWINDOWED", sizeof g_sFifMsgID);
    if (GetGameWnd()) GetGameWnd()->SendCommand(42077, 0);
    return false;
  }
  // From here on every way out must clear the no-draw state and g_bScreenChanging, or drawing
  // stays off and later display changes are ignored. Failures do so through the lambda below.
  g_Vex.SetNoDraw();
  g_bScreenChanging = true;
  // Must come before ToggleScreen: the negation gives the mode being switched to, and after the
  // toggle it would give the old one.
  if (GetGameWnd()) GetGameWnd()->WillSwitchWindowMode(!g_Vex.IsFullScreen());
  const auto fail = [] {
    g_Vex.ClearNoDraw();
    ShowBusyCursor(false);
    g_bScreenChanging = false;
    return false;
  };
  if (!g_Vex.ToggleScreen()) return fail();
  ShowBusyCursor(true);
  CImageMgr* images = g_Vex.GetImageMgr();
  // The colour key depends on the bit depth, which the toggle may have changed, so it is set
  // before any image is made again.
  images->SetSourceColorKeyForBitDepth(255, 0, 255);
  if (images->ReCreateImageSets(g_RezMgr.GetDirFromPath("GAME_IMAGES"), "GAME", "_") < 0) return fail();
  ReCreateCoverSpriteImages();
  CMessageBoxDrawFenFontVex32::OnScreenChangeStatics(&g_Vex);
  // The screen kept beneath a dialog is rebuilt too, before the current one; otherwise it would
  // return with images of the old mode.
  if (CBaseState* saved = SavedBaseState()) saved->OnScreenChange();
  if (CBaseState* state = CurBaseState()) state->OnScreenChange();
  g_HouseImageMgr.OnScreenChange();
  g_Vex.ClearNoDraw();
  g_bScreenChanging = false;
  // The repaint waits until drawing is allowed again.
  if (CBaseState* state = CurBaseState()) state->OnRePaint(false);
  ShowBusyCursor(false);
  return true;
}

// Answers a change of the desktop's mode while the game is windowed. Changes seen during a
// restoration or during our own switch are passed over, so OnScreenChange is not entered a second
// time.
bool CGameMgr::OnDisplayChange() {
  if (!g_Vex.IsValidFast() || !g_Vex.IsWindowed() || g_bRestoring || g_bScreenChanging) return true;
  // Measured first, because OnScreenChange tests m_nDisplayHeight against its limit.
  MeasureDisplay(m_nDisplayWidth, m_nDisplayHeight);
  g_Vex.ClearFlag(VEXF_WINDOWED);
  return OnScreenChange();
}

// Works from shared things to particular ones: pages, global images, message box statics, the
// saved state, the current state, then cover and house images. Returns 1 on success and 0 when it
// declined or a step failed.
int RestorationHandler() {
  Utils_LogTrace("RestorationHandler() - ENTER\n");
  if (!g_Vex.GetImageMgr() || !g_StateMgr.GetCurState() || !s_bRestorationTryAllowed) return false;
  s_bRestorationTryAllowed = false;
  Utils_LogTrace("RestorationHandler() - BEGIN\n");
  g_bRestoring = true;
  const auto failure = [] {
    ShowBusyCursor(false);
    g_bRestoring = false;
    // Posted, so the refresh runs after this handler has returned; DispatchCommand turns 42059
    // into RefreshCurrentState.
    if (CFenGameWnd* window = CFenGameWnd::GetGameWnd()) window->PostCommand(42059, 0);
    return false;
  };
  Utils_LogTrace("RestorationHandler() - Restore the pages...\n");
  ShowBusyCursor(true);
  if (!g_Vex.GetPageMgr() || !g_Vex.GetPageMgr()->Restore()) {
    Utils_LogTrace("RestorationHandler() - Page restoration failed\n");
    return failure();
  }
  Utils_LogTrace("RestorationHandler() - Restore global images\n");
  g_Vex.GetImageMgr()->RestoreImageSets(g_RezMgr.GetDirFromPath("GAME_IMAGES"), "GAME", "_");
  Utils_LogTrace("RestorationHandler() - Restore message box draw statics\n");
  CMessageBoxDrawFenFontVex32::RestoreStatics();
  if (CBaseState* saved = SavedBaseState()) {
    Utils_LogTrace("RestorationHandler() - Restore saved state\n");
    if (!saved->OnRestore()) return failure();
  }
  Utils_LogTrace("RestorationHandler() - Restore current game state\n");
  if (CBaseState* state = CurBaseState()) {
    if (!state->OnRestore()) {
      Utils_LogTrace("RestorationHandler() - pState->OnRestore() failed! (%s)\n", state->GetStateName());
      return failure();
    }
  }
  g_GameMgr.RestoreCoverSpriteImages();
  g_HouseImageMgr.OnRestore();
  // Success asks for its refresh through the frame counter, so OnUpdate does it at its usual place
  // in a frame.
  g_dwUpdateRefresh = g_dwUpdateCounter + 1;
  ShowBusyCursor(false);
  s_bRestorationTryAllowed = true;
  g_bRestoring = false;
  Utils_LogTrace("RestorationHandler() - SUCCESS\n");
  return true;
}

// Level 0 means no cover sprites, and asking for the level already loaded costs nothing. The old
// sprites are ended before their image set is removed, and both go before the new ones are made
// under the same set name.
void CGameMgr::CreateCoverSpritesForLevel(int level) {
  if (!g_pCoverSpriteSet || level == g_nCoverSpriteLevel) return;
  CImageMgr* images = g_Vex.GetImageMgr();
  if (g_nCoverSpriteLevel != 0) {
    g_pCoverSpriteSet->Term(true);
    if (images) images->RemoveImageSet("MAPCOVERSPRITES");
  }
  if (level != 0) {
    const CoverNames names = CoverNamesFor(level);
    CRezDir* dir = g_RezMgr.GetDirFromPath(names.archive.c_str());
    if (dir && images) {
      images->AddImageSet(dir, "MAPCOVERSPRITES");  // frames loaded on demand count as none here
      g_pCoverSpriteSet->Init(names.folder.c_str(), names.item.c_str(), "MAPCOVERSPRITES", names.archive.c_str(), 2,
                              6401, nullptr, true);
    } else {
      // A missing folder is recorded as "none loaded": going from 7 to a level without a folder
      // leaves 0, so a later request for that level tries again.
      level = 0;
    }
  }
  g_nCoverSpriteLevel = level;
}

// Refills the existing image set after the display lost its surfaces; the sprites themselves are
// left alone. The archive folder is worked out again from the level number, the only record of
// what is loaded.
void CGameMgr::RestoreCoverSpriteImages() {
  if (g_nCoverSpriteLevel == 0 || !g_Vex.GetImageMgr()) return;
  CRezDir* dir = g_RezMgr.GetDirFromPath(CoverNamesFor(g_nCoverSpriteLevel).archive.c_str());
  if (!dir) {
    g_nCoverSpriteLevel = 0;
    return;
  }
  g_Vex.GetImageMgr()->RestoreImageSets(dir, "MAPCOVERSPRITES", "_");
}

// The counterpart for a display switch: the images are made anew for the new mode instead of being
// refilled.
void CGameMgr::ReCreateCoverSpriteImages() {
  if (g_nCoverSpriteLevel == 0 || !g_Vex.GetImageMgr()) return;
  CRezDir* dir = g_RezMgr.GetDirFromPath(CoverNamesFor(g_nCoverSpriteLevel).archive.c_str());
  if (!dir) {
    g_nCoverSpriteLevel = 0;
    return;
  }
  g_Vex.GetImageMgr()->ReCreateImageSets(dir, "MAPCOVERSPRITES", "_");
}

// Both volumes are held to 0 to 100, so 130 becomes 100 and -5 becomes 0. The music volume is
// stored even when there is no sound manager, so the options can still save it; sounds of type 2
// and the ambient sounds follow it too.
void CGameMgr::UpdateAudioVolumes(int effectsVolume, int musicVolume) {
  effectsVolume = std::clamp(effectsVolume, 0, 100);
  musicVolume = std::clamp(musicVolume, 0, 100);
  CSoundMgr::SetMasterVolume(effectsVolume);
  g_nMusicVolume = musicVolume;
  if (g_Vex.IsValidFast() && g_Vex.GetSoundMgr()) g_Vex.GetSoundMgr()->SetVolumeForType(2, musicVolume);
  g_AmbientMgr.SetVolume(musicVolume);
}

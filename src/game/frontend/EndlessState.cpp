// The endless map picker: the buttons follow the profile's track-5 statuses, a chosen map starts
// the game through the game manager's new-game command, and the unlock command rebuilds the
// screen with every map open at its seventh arrival.
#include "game/frontend/EndlessState.h"

#include <cstdio>

#include "base/fen/GameGlobals.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "framework/FenGameWnd.h"
#include "framework/FenGuiMgr.h"
#include "framework/FenGuiVexCtrls.h"
#include "game/app/Cursor.h"
#include "game/app/DlgFuncs.h"
#include "game/app/MessageBoxState.h"
#include "game/app/User.h"
#include "game/play/PlayState.h"
#include "game/screenkit/Fades.h"
#include "game/sound/MusicLoader.h"
#include "game/sound/Sounds.h"
#include "vex/DynamicMgr.h"
#include "vex/FixedMgr.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"
#include "vex/VexSound.h"
#include "vex/VexSoundMgr.h"

namespace {

constexpr int kEndlessTrack = 5;
// A map's button sends 200 plus the map when open and 300 plus the map when locked, so OnCommand
// learns the lock from the command alone.
constexpr int kMenu = 100, kScores = 101, kOpenBase = 200, kLockedBase = 300;
constexpr int kUnlock = 45239;
constexpr DWORD kButtonFlags = kFenGuiHiliteOnHover | kFenGuiStayHovered;
constexpr DWORD kTitleSpriteId = 1701;
constexpr DWORD kScoreNameState = 8;

CFenGuiMgr s_FenGui;
DWORD s_dwStateTime = 0;
int s_nUnlockCounter = 0;

// Goes through the window's message queue, so the command runs after the current handler has
// returned, not inside it.
void Post(DWORD command, LONG value) { ::PostMessage(g_hWnd, WM_COMMAND, WPARAM(command), value); }

HWND GameWindow() {
  CFenGameWnd* window = CFenGameWnd::GetGameWnd();
  return window ? window->GetHandle() : g_hWnd;
}

// The id doubles as the button's command. A button that can't be initialised or added is deleted
// here, and the screen goes on without it.
void AddButton(int id, int x, int y, const char* set) {
  if (!g_Vex.IsValid()) return;
  auto* button = new CFenGuiVex32SpriteButtonCtrl();
  if (!button->Init(id, x, y, 10, id, &g_Vex, set, kButtonFlags) || !s_FenGui.AddControl(button, true)) delete button;
}

}  // namespace

CFenGuiMgr& CEndlessState::GetGui() { return s_FenGui; }
int CEndlessState::GetUnlockCount() { return s_nUnlockCounter; }

// Maps count from 1 and fill two columns row by row: odd ones at x 384, even ones at x 900, rows
// 172 apart. Map 1 is at (384, 270), map 4 at (900, 442), map 6 at (900, 614).
void CEndlessState::GetMapCentre(int map, int& x, int& y) {
  x = map % 2 ? 384 : 900;
  y = 270 + 172 * ((map - 1) / 2);
}

void CEndlessState::Clear() {
  if (g_Vex.IsValid()) g_Vex.GetDynamicMgr()->RemoveAll();
  CBaseState::Clear();
}

bool CEndlessState::Init(DWORD id, int param, void* data, DWORD flags) {
  {
    // The inner block ends the busy cursor's life as soon as the base state is set up.
    CBusyCursor busy;
    if (!CBaseState::Init(id, param, data, flags)) return false;
  }
  s_dwStateTime = 0;
  s_nUnlockCounter = 0;
  g_nPlayMode = 1;
  AddGuiControls();
  Sounds_MusicTrack(99, 3000);
  if (CDynamicMgr* dynamics = g_Vex.IsValid() ? g_Vex.GetDynamicMgr() : nullptr)
    if (CSprite* title = dynamics->AddSprite(kTitleSpriteId, 179, 66, 1890, "DoNothing", 0))
      title->SetImage("ENDLESS_TITLE", 1);
  // The controls and the title must exist by now, and the picture must be drawn before the
  // transition that follows can bring it in.
  DrawMainObjects();
  if (g_Vex.IsValid()) Fades_DoRandomTransition(750);
  Fen_ForceShowCursor();
  return true;
}

void CEndlessState::Term() {
  // Without a live state there is nothing to release, so the call does nothing.
  if (m_dwID == kFenNoState) return;
  CBaseState::Term();
  if (g_Vex.IsValid()) g_Vex.GetDynamicMgr()->RemoveAll();
  s_FenGui.Term();
  Clear();
}

bool CEndlessState::OnExit(DWORD) {
  if (g_Vex.IsValid()) Sounds_StopMusicTrack(3000);
  return true;
}

bool CEndlessState::OnPop(DWORD popped) {
  // The repaint is left out while a message box transition fade is flagged. Coming back from the
  // score name state also posts a follow-up command.
  if (!CMessageBoxState::m_bDialogTransitionFade) OnRePaint(false);
  if (popped == kScoreNameState) Post(42070, 0);
  return true;
}

// Starts by dropping the old controls, so it can be called again to rebuild the buttons. This is
// the one place that turns statuses into buttons; a status changed later shows only after another
// call.
void CEndlessState::AddGuiControls() {
  s_FenGui.Term();
  s_FenGui.Init(GameWindow(), nullptr);
  for (int map = 1; map <= 6; ++map) {
    char set[64] = "ENDLESS_BUTTONS_PLAYGREEN";
    int id = kOpenBase + map;
    // Map 1 is open whatever its status. For the others status 0 means locked, which swaps both
    // picture and command: a locked map 4 sends 304.
    if (map >= 2 && g_User.GetLevelStatus(kEndlessTrack, map) == 0) {
      std::snprintf(set, sizeof set, "%s", "ENDLESS_BUTTONS_PLAYGREENLOCKED");
      id = kLockedBase + map;
    }
    int x = 0, y = 0;
    GetMapCentre(map, x, y);
    AddButton(id, x, y, set);
  }
  AddButton(kMenu, 512, 732, "ENDLESS_BUTTONS_MENU");
}

// Lays the background tile before the controls and sprites that go over it. It doesn't swap; that
// is left to the caller's next step.
void CEndlessState::DrawMainObjects() {
  if (!g_Vex.IsValid()) return;
  g_Vex.GetFixedMgr()->AddTile(512, 384, "ENDLESS_SCREENS", 1, 0);
  s_FenGui.Draw(true);
  g_Vex.DrawFixedObjects();
  g_Vex.DrawDynamicObjects();
}

bool CEndlessState::OnUpdate() {
  s_dwStateTime += g_dwDeltaTime;
  // An emptied control list is refilled here, so the screen regains its buttons on the next frame.
  if (s_FenGui.GetNumControls() == 0) AddGuiControls();
  s_FenGui.Update();
  s_FenGui.Draw(false);
  UpdateVex32();
  return true;
}

bool CEndlessState::OnRePaint(bool) {
  DrawMainObjects();
  return true;
}

bool CEndlessState::OnMouseMove(WORD flags, int x, int y) {
  s_FenGui.OnMouseMove(flags, x, y);
  return true;
}

bool CEndlessState::OnLButtonDown(WORD flags, int x, int y) {
  s_FenGui.OnLButtonDown(flags, x, y);
  return true;
}

bool CEndlessState::OnLButtonUp(WORD flags, int x, int y) {
  s_FenGui.OnLButtonUp(flags, x, y);
  return true;
}

bool CEndlessState::OnKeyDown(int, LONG key) {
  if (key != 27) return false;
  Post(kMenu, 0);
  return true;
}

bool CEndlessState::OnCommand(WORD, DWORD command, LONG) {
  const int id = int(command);
  // Command 203 makes map 3 the start level and posts the new-game command. The range reaches 8,
  // though AddGuiControls makes buttons for six maps.
  if (id >= kOpenBase + 1 && id <= kOpenBase + 8) {
    g_nStartLevel = id - kOpenBase;
    Post(40005, 0);
    return true;
  }
  if (id >= kLockedBase + 1 && id <= kLockedBase + 8) {
    char body[32];
    // The map number picks the message text: 304 asks for "EndlessLocked4".
    std::snprintf(body, sizeof body, "EndlessLocked%i", id - kLockedBase);
    Dlg_DoFifMessageWithTitleImage("GAME_MESSAGEBOXHEADERS_MAPLOCKED", body, true, 42064);
    return true;
  }
  switch (id) {
    case kScores:
      OnUpdate();
      g_StateMgr.PushState(kScoreNameState, 0, nullptr, 0);
      return true;
    case kUnlock:
      // Acts on the seventh arrival only, until Init resets the count. The music is stopped first
      // because the loader unloads it only when it isn't playing. The buttons still show the old
      // statuses, so the post carries this state's own id to have the screen set up anew.
      if (++s_nUnlockCounter == 7) {
        g_User.UnlockCasualLevels();
        if (CSoundMgr* sounds = g_Vex.IsValid() ? g_Vex.GetSoundMgr() : nullptr)
          if (CSound* music = sounds->GetSound("MUSIC_GLOBE")) music->StopBuf();
        g_MusicLoader.UnloadMusicIfNotPlaying("MUSIC_GLOBE");
        Post(42023, LONG(kEndlessStateID));
      }
      return true;
    case kMenu:
      OnUpdate();
      Post(40012, 0);
      return true;
    default:
      return false;
  }
}

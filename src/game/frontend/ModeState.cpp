// The mode dialog: the endless and career layouts and the command each button leads to.
#include "game/frontend/ModeState.h"

#include <cstdio>

#include "game/app/GameMgr.h"
#include "game/app/MessageBoxCtrls.h"
#include "game/app/User.h"
#include "game/frontend/FrontDialog.h"
#include "game/play/PlayState.h"
#include "game/sound/Sounds.h"

namespace {
// Lays out the buttons that fit the play mode and the saved games, and turns a press into the
// command that follows. Init clears the level-select flag, Setup builds the box, and
// AddGuiControls picks the layout. Both ways out, a key or a button, record the press and go
// through Close; only a button then posts something. A saved game can divert a choice to a warning
// command first.
constexpr int kContinue = 24100, kRestartCareer = 24101, kSelectLevel = 24102, kNewEndless = 24103,
              kHighScores = 24104;
// The save slot of the endless game; the career game uses slot 0.
constexpr int kEndlessTrack = 5;
}  // namespace

bool CModeState::Do(bool darken) {
  if (g_StateMgr.ExistSaveState()) return false;
  m_bDoDarken = darken;
  return g_StateMgr.PushState(kModeStateID);
}

bool CModeState::Init(DWORD id, int param, void* data, DWORD flags) {
  std::snprintf(m_szBoxSet, sizeof m_szBoxSet, "%s", "MODE_MESSAGEBOXES");
  // Play mode 0 takes frame 1 and play mode 1 takes frame 2.
  m_nBoxFrame = g_nPlayMode + 1;
  // Blank texts and zero resource ids: this dialog gives Setup no title or body of its own.
  m_sTitleText[0] = '\0';
  m_bTitleTextIsImageName = false;
  m_nTitleResID = m_nBodyResID = 0;
  m_sBodyText[0] = '\0';
  // Cleared on every opening and set again only by the select-level button, so leaving another way
  // keeps it false.
  g_bGlobeSelectLevel = false;
  if (!Setup(id, param, data, flags)) return false;
  Sounds_DialogPopup();
  return true;
}

// The command doubles as the control's id. The button is deleted here if either step fails, so a
// failed one is simply absent.
void CModeState::AddButton(int command, int x, int y, const char* set) {
  auto* button = new CMessageBoxButtonCtrl();
  if (!button->Init(command, x, y, command, &g_Vex, set, 0, 640) || !m_Gui.AddControl(button, true)) delete button;
}

void CModeState::AddGuiControls() {
  m_Gui.Term();
  m_Gui.Init(g_hWnd, nullptr);
  if (g_nPlayMode == 1)
    AddGuiControls_Endless();
  else
    AddGuiControls_Career();
}

void CModeState::AddGuiControls_Endless() {
  const bool save = g_GameMgr.ExistValidSaveFile(kEndlessTrack);
  const int s = save ? 125 : 150;
  const int y = m_nBoxTop + m_nBoxHeight / 2 + 30;
  // Offsets from the box's centre: with a save the three buttons start at -129, -4 and 121;
  // without one the two start at -79 and 71.
  int x = m_nBoxLeft + m_nBoxWidth / 2 - 4 - (save ? s : s / 2);
  if (save) {
    AddButton(kContinue, x, y, "MODE_BUTTONS_CONTINUE");
    x += s;
  }
  AddButton(kNewEndless, x, y, "MODE_BUTTONS_NEWENDLESS");
  AddButton(kHighScores, x + s, y, "MODE_BUTTONS_HIGHSCORES");
}

void CModeState::AddGuiControls_Career() {
  const bool save = g_GameMgr.ExistValidSaveFile(0);
  // Selecting a level is offered only once the track's highest unlocked level is above 0.
  const bool unlocked = g_User.GetHighestUnlockedLevel(g_nTrack) > 0;
  const int n = 1 + (save ? 1 : 0) + (unlocked ? 1 : 0);
  const int s = n == 3 ? 135 : 150;
  const int y = m_nBoxTop + m_nBoxHeight / 2 + 30;
  int x = m_nBoxLeft + m_nBoxWidth / 2 - (n == 2 ? s / 2 : n == 3 ? s : 0);
  if (save) {
    AddButton(kContinue, x, y, "MODE_BUTTONS_CONTINUE");
    x += s;
  }
  if (unlocked) AddButton(kSelectLevel, x, y, "MODE_BUTTONS_SELECTLEVEL");
}

// Callers set m_nButtonPressed first, because the update here runs before the dialog is popped.
void CModeState::Close() {
  OnUpdate();
  FrontDialog_RepaintUnder();
  g_StateMgr.PopState();
}

bool CModeState::OnKeyDown(int key, LONG) {
  // Escape and backspace close the dialog with no command posted; other keys are reported as not
  // handled.
  if (key != 27 && key != 8) return false;
  m_nButtonPressed = 0;
  Close();
  return true;
}

bool CModeState::OnCommand(WORD, DWORD commandId, LONG) {
  const int command = int(commandId);
  if (command < kContinue || command > kHighScores) return false;
  m_nButtonPressed = command;
  // The dialog is popped before the follow-up command is posted, the reverse of the in-game menu's
  // order.
  Close();
  switch (command) {
    case kContinue:
      FrontDialog_Post(43078, 0);
      break;
    case kRestartCareer:
      g_User.ResetForNewCareer();
      g_GameMgr.DeleteSaveFile(0);
      FrontDialog_Post(42023, 50);
      break;
    case kSelectLevel:
      g_bGlobeSelectLevel = true;
      // With a career save and no warning given yet, 45163 goes out instead and g_nLevel is left
      // alone. The flag set above stays set on both paths.
      if (g_GameMgr.ExistValidSaveFile(0) && !g_User.DidSaveGameWarning()) {
        FrontDialog_Post(45163, 0);
      } else {
        // The chooser, state 49, is asked for with the current level already at the highest
        // unlocked one.
        g_nLevel = g_User.GetHighestUnlockedLevel(g_nTrack);
        FrontDialog_Post(42024, 49);
      }
      break;
    case kNewEndless:
      if (g_GameMgr.ExistValidSaveFile(kEndlessTrack) && !g_User.DidSaveGameWarning())
        FrontDialog_Post(45163, 0);
      else
        FrontDialog_Post(42023, 47);
      break;
    // The range check at the top leaves only kHighScores to arrive here.
    default:
      FrontDialog_Post(45243, 0);
      break;
  }
  return true;
}

// The in-game menu: its rows by play mode, the rows that need the play screen at play, and the
// result handed back to the play screen.
#include "game/frontend/MenuState.h"

#include "game/app/MessageBoxCtrls.h"
#include "game/frontend/FrontDialog.h"
#include "game/play/PlayState.h"

namespace {

// Shows the in-game choices as one column of buttons built from a single table, and turns the
// pressed one into a result command before popping itself. Opening goes through Do and then Init,
// which picks the box picture and leaves the common work to the message-box base. The table drives
// both the drawn buttons and GetRowCommands, so the two agree on order and on which rows a play
// mode has.
constexpr int kResume = 42052, kQuitSave = 44092, kRestart = 45241, kPassport = 45257, kOptions = 42051,
              kHelp = 42050;
constexpr int kMenuResult = 42053;

struct MenuRow {
  int id, command;
  const char* set;
  // A careerOnly row is left out in play mode 1; a needsPlay row is still shown but may be
  // disabled.
  bool careerOnly, needsPlay;
};
constexpr MenuRow kRows[] = {
    {1, kResume, "GAME_BUTTONS_INGAMEMENU_RESUME", false, false},
    {1, kQuitSave, "GAME_BUTTONS_INGAMEMENU_QUITSAVE", false, false},
    {1, kRestart, "GAME_BUTTONS_INGAMEMENU_RESTART", false, true},
    {1, kPassport, "GAME_BUTTONS_INGAMEMENU_PASSPORT", true, true},
    {2, kOptions, "GAME_BUTTONS_INGAMEMENU_OPTIONS", false, false},
    {2, kHelp, "GAME_BUTTONS_INGAMEMENU_HELP", false, false},
};

}  // namespace

// A refused call leaves the darken flag as it was, because the check comes first.
bool CMenuState::Do(bool darken) {
  if (g_StateMgr.ExistSaveState()) return false;
  m_bDoDarken = darken;
  return g_StateMgr.PushState(kMenuStateID);
}

// Returns the number written, never more than room: mode 1 has five rows, so with room 4 it stops
// after options and returns 4.
int CMenuState::GetRowCommands(int playMode, int* commands, int room) {
  int n = 0;
  for (const MenuRow& row : kRows)
    if ((!row.careerOnly || playMode != 1) && n < room) commands[n++] = row.command;
  return n;
}

bool CMenuState::Init(DWORD id, int param, void* data, DWORD flags) {
  FrontDialog_UseGameBox(m_szBoxSet, sizeof m_szBoxSet, m_nBoxFrame, "GAME_MESSAGEBOXES", 3, "GAME_IMAGES_MESSAGEBOXES");
  m_nBoxYAdjust = -50;
  m_nEnterCommand = m_nEscapeCommand = kResume;
  if (!Setup(id, param, data, flags)) return false;
  // Set again after Setup, so both keys mean resume whatever Setup left in them.
  m_nEnterCommand = m_nEscapeCommand = kResume;
  return true;
}

bool CMenuState::BuildBox(bool fromWorkPage) { return BuildBoxSetup(fromWorkPage) && BuildBoxFinish(fromWorkPage); }

void CMenuState::AddGuiControls() {
  if (m_nButton1 <= 0) return;
  m_Gui.Term();
  m_Gui.Init(g_hWnd, nullptr);
  const int x = m_nBoxLeft + m_nBoxWidth / 2;
  // Mode 1 has one row fewer and starts 20 pixels lower: its rows sit at 140 to 312, the others'
  // at 120 to 335, in steps of 43.
  int y = m_nBoxTop + (g_nPlayMode == 1 ? 140 : 120);
  // Restarting or leaving for the passport only makes sense while the level is being played.
  const bool notAtPlay = g_pPlayState && g_pPlayState->GetSubState() != 2;
  for (const MenuRow& row : kRows) {
    if (row.careerOnly && g_nPlayMode == 1) continue;
    auto* button = new CMessageBoxButtonCtrl();
    if (button->Init(row.id, x, y, row.command, &g_Vex, row.set, 0, 640) && m_Gui.AddControl(button, true)) {
      // Without a play screen notAtPlay is false, so the button stays enabled.
      if (row.needsPlay && notAtPlay) button->SetDisabled();
    } else {
      delete button;
    }
    y += 43;
  }
}

bool CMenuState::OnCommand(WORD, DWORD commandId, LONG) {
  const int command = int(commandId);
  // Accepts more than the table's commands: 42048, 42049 and 44093 also close the menu, though no
  // row here sends them.
  const bool ours = (command >= 42048 && command <= 42052) || command == 44092 || command == 44093 ||
                    command == kRestart || command == kPassport;
  if (!ours) return false;
  m_nButtonPressed = command;
  OnUpdate();
  if (command == kResume || command == 44093 || command == kPassport)
    FrontDialog_RepaintUnder();
  else
    SetupTransitionFade();
  FrontDialog_Post(kMenuResult, command);
  g_StateMgr.PopState();
  return true;
}

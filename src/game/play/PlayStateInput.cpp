// CPlayState's input: who sees a mouse press or a key first, the per-frame input flags, the
// developer shortcuts, and the play screen's table of commands, closed dialogs and menu results.
#include <strings.h>

#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "framework/FenGameWnd.h"
#include "framework/FenGuiMgr.h"
#include "devices/display/DirectSurf.h"
#include "game/app/DlgFuncs.h"
#include "game/awards/AwardBase.h"
#include "game/awards/AwardGiveState.h"
#include "game/awards/AwardViewState.h"
#include "game/bar/Bar.h"
#include "game/bar/BarMenuBase.h"
#include "game/bar/BarTab.h"
#include "game/bar/TopBar.h"
#include "game/goals/GoalDlg.h"
#include "game/goals/GoalMgr.h"
#include "game/app/DevMode.h"
#include "game/play/GameplayState.h"
#include "game/play/Person.h"
#include "game/talk/TipMgr.h"
#include "game/play/PlayState.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/sound/Sounds.h"
#include "game/sound/AmbientMgr.h"
#include "game/app/CheatMgr.h"
#include "game/town/EventMgr.h"
#include "game/app/GameMgr.h"
#include "game/town/GameStats.h"
#include "game/town/House.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "game/town/MapGlobals.h"
#include "game/app/MessageBoxState.h"
#include "game/town/Player.h"
#include "game/app/StateMgr.h"
#include "game/screenkit/WeatherEffects.h"
#include "game/talk/SignMgr.h"
#include "game/town/EventMgr.h"
#include "game/app/User.h"
#include "vex/DynamicMgr.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"
#include "game/talk/MailState.h"
#include "game/talk/PopupTipState.h"
#include "game/frontend/LevelState.h"
#include "game/frontend/QuitState.h"
#include "game/talk/TalkTestMgr.h"

namespace {

// The dialogs the play screen opens, by state id.
constexpr DWORD kMenuState = 6, kOptionsState = 7,
                kTitleState = 3;
// These ids are given to the message boxes as their two buttons and compared with m_nButtonPressed
// in OnMessageBoxClosed, so both places must use the same pair.
constexpr int kYes = 42036, kNo = 42037;
// Caps only the developer key that steps a level forward; the commands that raise g_nLevel do not
// consult it.
constexpr int kMaxLevel = 9999;
// The behaviour state of a character's sprite while it is on screen.
constexpr DWORD kCharacterShown = 15;

// Shared by the menu result 42049 and command 43080. OnMessageBoxClosed has no case for dialog
// 42046, so a close reported under that id is returned as not taken and stays with the caller.
void QuitQuestion() {
  CMessageBoxState::DoFif(42046, "GAME_MESSAGEBOXHEADERS_QUITCONFIRMATION", g_sQuitConfirmationPlayFifID, kYes, kNo,
                          0, 0, true, 16, true);
}

}  // namespace

bool (*CPlayState::s_pfnIsKeyDown)(int key) = macIsKeyDown;

// Dialogs open only over the bare play screen: a second one is refused and the command is taken
// without effect.
bool CPlayState::OpenDialog(DWORD id) {
  if (g_StateMgr.ExistSaveState()) return false;
  return Push(id);
}

// A command sent at once (the dialog results that chain into another command run inside the
// handler that sent them).
bool CPlayState::Send(DWORD id, LONG value) {
  // Without a recorder the command takes the window's full route and comes back with the window's
  // answer. With a recorder set, or with no window, OnCommand runs it directly.
  if (!s_pfnPostCommand)
    if (CFenGameWnd* window = CFenGameWnd::GetGameWnd()) return window->SendCommand(id, value) != 0;
  return OnCommand(id, value);
}

bool CPlayState::OnMouseMove(WORD flags, int x, int y) {
  // Sub-state 99 swallows the move: neither the controls nor the map sees it, yet it counts as
  // handled.
  if (m_nSubState == 99) return true;
  GetFenGui()->OnMouseMove(flags, x, y);
  g_MapMgr.OnMouseMove(flags, x, y);
  return true;
}

// The effects themselves are asked whether rain exists, so there is no separate flag to keep in
// step.
void CPlayState::ToggleRain() {
  if (Effects_ExistRain())
    StopRain();
  else
    AddRain();
}

// While this is true, presses and releases bypass the GUI controls, most keys act as a click, and
// command 42060 is taken without effect.
bool CPlayState::HasClickAction() const {
  return m_nClickSubState != 0 || m_nClickCommand != 0;
}

// A press on a shown character's body or bubble stops its line and nothing else; the advisor's body
// reaches 14 pixels less far down in full-screen mode.
bool CPlayState::ClickCharacter(int x, int y) {
  CVex* engine = Utils_RunningEngine();
  if (!engine) return false;
  // Table order is the order of precedence: the first sprite hit wins, so one press on overlapping
  // sprites stops a single line. Only id 5701 gets the full-screen margin.
  struct Part {
    DWORD id;
    CPerson* person;
  } const parts[] = {{5701, &g_Person}, {5703, &g_Person}, {5704, &g_Worker}, {5706, &g_Worker}};
  for (const Part& part : parts) {
    // The lookup needs both the id and the shown state, so a sprite in another behaviour state is
    // not found and the press goes on to the next handler.
    auto* sprite = static_cast<CSprite*>(Utils_GetSpriteWithIDAndLogicState(part.id, kCharacterShown));
    const int marginY = part.id == 5701 && engine->IsFullScreen() ? -14 : 0;
    if (sprite && Utils_IsPointInSprite(sprite, x, y, 0, marginY)) {
      part.person->DoTalkClick();
      return true;
    }
  }
  return false;
}

// A press is offered in a fixed order: bar, characters, GUI controls, map, and last the owed click
// action. The first one to take it ends the chain, so an owed action survives until a press gets
// past all the others.
bool CPlayState::OnLButtonDown(WORD flags, int x, int y) {
  // Recorded before any handler can return, so even a press the bar takes leaves its flags and
  // position behind. Only a press taken by a GUI control clears g_bLeftClick again;
  // g_bRawLeftClick stays set.
  g_bLeftClick = g_bRawLeftClick = true;
  g_xLeftPress = x;
  g_yLeftPress = y;
  if (g_Bar.OnLButtonDown(flags, x, y) || ClickCharacter(x, y)) return true;
  // A talking worker's line is clicked away, and the click still reaches the controls and the map.
  if (g_Worker.IsReallyTalking() && !g_TalkTestMgr.IsActive()) g_Worker.DoTalkClick();
  // With a click action owed the controls are skipped, so a press over a button can still reach
  // the map and then the action.
  if (!HasClickAction() && GetFenGui()->OnLButtonDown(flags, x, y)) {
    g_bLeftClick = false;
    // Both ranges are inclusive. A control pressed at (100, 300) lies inside and leaves
    // g_bGuiButtonClick false; one pressed at (400, 300) is past x 375 and sets it.
    const bool inTalkArea = x >= 15 && x <= 375 && y >= 275 && y <= 365;
    g_bGuiButtonClick = !inTalkArea;
    return true;
  }
  // Zero means no ignore period is set. While one runs, the press stops here and an owed action
  // stays owed; once it has run out the time is zeroed, so later presses skip the test.
  if (g_dwIgnoreClickTime) {
    if (Utils_IsIgnoringClicks()) return true;
    g_dwIgnoreClickTime = 0;
  }
  if (g_MapMgr.OnLButtonDown(flags, x, y)) return true;
  if (m_nClickCommand) {
    // Copied and cleared before posting, so the command goes out once and its handler is free to
    // set up a new click action.
    const int command = m_nClickCommand, param = m_nClickCommandParam;
    m_nClickCommand = m_nClickCommandParam = 0;
    Post(DWORD(command), param);
  }
  // Not an alternative to the command above: if both are owed, one press posts the command and
  // also enters the sub-state. The field is cleared first because SetSubState runs the entry
  // action at once, and clearing afterwards would wipe out any click action set there.
  if (m_nClickSubState) {
    const int s = m_nClickSubState;
    m_nClickSubState = 0;
    SetSubState(s);
  }
  return true;
}

bool CPlayState::OnLButtonUp(WORD flags, int x, int y) {
  if (m_nSubState == 99) return true;
  if (g_TopBar.OnLButtonUp(flags, x, y) || g_Bar.OnLButtonUp(flags, x, y)) return true;
  // The controls did not get the press while an action was owed, so they do not get the release
  // either. The map gets it in both cases.
  if (!HasClickAction()) GetFenGui()->OnLButtonUp(flags, x, y);
  g_MapMgr.OnLButtonUp(flags, x, y);
  return true;
}

bool CPlayState::OnRButtonDown(WORD flags, int x, int y) {
  // The flag is set even in sub-state 99; only the controls are kept from the press there.
  g_bRightClick = true;
  if (m_nSubState != 99) GetFenGui()->OnRButtonDown(flags, x, y);
  return true;
}

bool CPlayState::OnKeyDown(int character, LONG) {
  if (m_nSubState == 99) return true;
  g_bKeyDown = true;
  // Runs before the handlers that may consume the key, so a typed code is followed even while a
  // sign is up or a click action is owed.
  g_CheatMgr.OnKeyDown(character);
  // Any other key stands in for a left press at (0, 0), which goes through the whole press chain
  // and also overwrites the stored press position. Characters 27 and 19 are left out so that the
  // menu can still be opened.
  if (HasClickAction() && character != 27 && character != 19) return OnLButtonDown(0, 0, 0);
  if (g_SignMgr.OnKeyDown(character)) return true;
  if (character == kKeySpace) {
    // The advisor comes first: if both are talking, one key press stops only the advisor's line
    // and the next one stops the worker's.
    CPerson* talker = g_Person.IsReallyTalking() ? &g_Person : g_Worker.IsReallyTalking() ? &g_Worker : nullptr;
    if (talker) {
      talker->DoTalkClick();
      return true;
    }
  }
  if (character == 27 || character == 19) {
    // Takes back the flag set above, so the key that asks for the menu does not also count as a
    // key press for whatever reads g_bKeyDown.
    g_bKeyDown = false;
    // In developer mode character 19 is reported as not taken and opens no menu; character 27
    // still does.
    if (character == 19 && g_bDevMode) return false;
    Post(40019, 0);
  }
  const bool shift = s_pfnIsKeyDown(kKeyShiftAlt), control = s_pfnIsKeyDown(kKeyControlAlt);
  // "R" says the advisor's last line again while it is gone; in developer mode Shift-R restarts.
  if (character == 'R' && m_nSubState == 2 && !g_Person.IsTalking() && !g_Person.IsAppear() && !(g_bDevMode && shift)) {
    g_Person.DoLastTalk();
    return true;
  }
  // The result is dropped on purpose of the return below: a key that got this far counts as taken
  // whether or not a shortcut matched.
  if (g_bDevMode) OnDeveloperKey(character, shift, control);
  return true;
}

void CPlayState::AddResources(int money, int materials, int workers, int techs, int limit) {
  if (money) g_Player.AddMoney(money, false);
  if (materials) g_Player.AddMaterials(materials);
  // The limit is tested before each single addition, so the total can end one above it. With limit
  // 49, 48 workers and 5 requested, additions happen at 48 and 49 and the loop stops at 50.
  for (int i = 0; i < workers && g_Player.GetTotalWorkers() <= limit; ++i) g_Player.AddWorkers(1);
  for (int i = 0; i < techs && g_Player.GetTotalTechs() <= limit; ++i) g_Player.AddTechs(1);
  g_Bar.OnDataChange();
}

// The developer shortcuts; the first that matches acts. True when one acted.
bool CPlayState::OnDeveloperKey(int c, bool shift, bool control) {
  // The three-key shortcuts must be tested before the Shift table, which has its own meaning for
  // some of the same letters.
  if (shift && control && c == 'G') {
    g_GoalDlg.DoDialog();
    return true;
  }
  if (shift && control && c == 'T') {
    // A running talk test is not started over. Both speakers are silenced before a new one begins.
    if (!g_TalkTestMgr.IsActive()) {
      g_Person.EndTalking();
      g_Worker.EndTalking();
      g_TalkTestMgr.Init(GetFenGui(), CTalkTestMgr::kMenuMain, 138, 250);
    }
    return true;
  }
  // Taken without effect; if it went on, the Shift table would treat it as its own 'L' and
  // landscape the selected house.
  if (shift && control && c == 'L') return true;
  const bool playing = m_nSubState == 2;
  // These cases ignore Shift and Control. The letters are lower case and so distinct from the
  // capitals tested below: 'r' adds money, while Shift with 'R' restarts the level.
  switch (c) {
    case 31:
      if (playing) SetSubState(8);
      return true;
    case 30:
      if (playing) SetSubState(7);
      return true;
    case 28:
      // Level 1 is the floor; there the key is taken but nothing restarts.
      if (playing && g_nLevel > 1) {
        --g_nLevel;
        SetSubState(1);
      }
      return true;
    case 29:
      if (playing) {
        // At the cap the level number stays and the level is simply started again.
        if (g_nLevel < kMaxLevel) ++g_nLevel;
        SetSubState(1);
      }
      return true;
    case 33:
      Post(45242, 0);
      return true;
    case 34:
      Post(45243, 0);
      return true;
    case 'x':
      // Set before the command goes out, because Term saves the game automatically unless it is
      // over.
      g_bGameOver = true;
      Post(40012, 0);
      return true;
    case 'q':
      AddResources(100000, 2500, 5, 5, 49);
      for (int model = 2; model <= 48; ++model) g_Player.SetBlueprintOwned(model);
      return true;
    case 'r':
      AddResources(500000, 0, 0, 0, 0);
      return true;
    case 's':
      AddResources(0, 250, 1, 1, 74);
      return true;
    case 'u':
      g_EventMgr.ForceDamageEvent();
      return true;
    case 'v':
      g_EventMgr.ForceOfferEvent();
      return true;
    case 'w':
      g_EventMgr.ForceSellEvent();
      return true;
    default:
      break;
  }
  if (shift) {
    switch (c) {
      case 'A':
        if (g_nPlayMode == 0) {
          // The guard keeps the unsigned timer from wrapping or reaching zero: 10001 becomes 1,
          // while 10000 is left alone. The same 10000 is added to the level time, so the two stay
          // in step. Other play modes move only the level time.
          if (g_dwLevelTimer > 10000) {
            g_dwLevelTimer -= 10000;
            g_dwLevelTime += 10000;
          }
        } else {
          g_dwLevelTime += 60000;
        }
        return true;
      case 'B':
        // Works as a toggle: during a blackout the adjustment goes back to 0, otherwise it becomes
        // 900000.
        g_nPowerAdjust = g_MapMgr.IsBlackout() ? 0 : 900000;
        return true;
      case 'C':
        g_EventMgr.ForceBreakdownEvent();
        return true;
      case 'D':
        // The pick may yield no plot, or a plot without a house; either way the key is taken and
        // nothing happens.
        if (CMapPlot* plot = g_MapMgr.GetRandomPlotEx(0, 1, 4))
          if (plot->GetHouse()) plot->GetHouse()->UpdateDirtyPark(plot, 999999);
        return true;
      case 'E':
        SetSubStateDelay(5, 250);
        return true;
      case 'H':
        if (CMapPlot* plot = g_MapMgr.GetRandomPlotEx(0, 1, 3))
          if (plot->GetHouse()) plot->GetHouse()->UpdateHelpWanted(plot, 999999);
        return true;
      case 'L':
        if (CMapPlot* plot = g_MapMgr.GetSelectedPlot())
          if (plot->GetHouse() && plot->GetHouse()->GetType() == 1) plot->GetHouse()->SetLandscaped(true);
        return true;
      case 'M':
        g_EventMgr.ForceMailEvent();
        return true;
      case 'N':
        g_Player.SubWorkers(g_Player.GetTotalWorkers());
        g_Player.SubTechs(g_Player.GetTotalTechs());
        g_Player.SubMaterials(g_Player.GetMaterials());
        g_Bar.OnDataChange();
        return true;
      case 'P':
        CLevelState::Do(512, 320);
        return true;
      case 'R':
        // The flags must be up before the posted command enters sub-state 1, since the level
        // definition is read during that start.
        g_bLoadLevelsFromFile = g_bLoadGoalsFromFile = g_bLoadLayoutFromFile = true;
        Post(43034, 1);
        return true;
      case 'S':
        g_User.AddCareerEarnings(1500000);
        return true;
      case 'U':
        g_bDevUnlockStructures = !g_bDevUnlockStructures;
        g_Bar.OnDataChange();
        return true;
      case 'W':
        ToggleRain();  // the hard-hat tests below still see the key
        break;
      case 'Q': {
        static int s_nNextAward = 1;  // each press shows the next award
        CAwardGiveState::Do(s_nNextAward++);
        return true;
      }
      default:
        break;
    }
  }
  if (control) {
    if (c == '0') {
      for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i) g_MapMgr.GetPlotAtIndex(i)->DoHardhatDriveAniTest();
    } else {
      // '1' to '9' give plots 0 to 8 and 'B' to 'Z' give 9 to 33, for example 'B' is 66 - 57 = 9.
      // 'A' would repeat index 8 and is left out. Any other key gives -1, which skips the lookup.
      const int index = c >= '1' && c <= '9' ? c - '1' : c >= 'B' && c <= 'Z' ? c - 57 : -1;
      if (CMapPlot* plot = index >= 0 ? g_MapMgr.GetPlotAtIndex(index) : nullptr) plot->DoHardhatDriveAniTest();
    }
  }
  return false;
}

// The dialog's id arrives as the value of command 42045, while the button comes from the message
// box's static field. False leaves the result to the game manager as well.
bool CPlayState::OnMessageBoxClosed(int dialog) {
  const int button = CMessageBoxState::m_nButtonPressed;
  switch (dialog) {
    case 42058:
      if (button == kYes && m_nSubState != 99) {
        // Sub-state 8 is entered through the delayed request, not at once. The ignore time
        // meanwhile keeps presses from reaching the map or an owed click action.
        SetSubStateDelay(8, 500);
        Utils_AddIgnoreClickTime(750);
      }
      return true;
    case 42130:
      Send(42131, 0);
      return true;
    case 43043:
      if (button == kYes || button == 44036) Send(43040, 0);
      return true;
    case 45120:
      SetCommandDelay(40012, 200);
      return true;
    case 45252:
      if (button == kYes) {
        g_User.SkipEntireTutorial();
        g_GameMgr.DeleteSaveFile(1);
        // Track and level must be in place before the snapshot and before sub-state 1, so that
        // both the saved record and the level start use the first level of track 2.
        g_nTrack = 2;
        g_nLevel = 1;
        GetFenGui()->RemoveControl(45251);
        g_GameMgr.SaveGameDataToMemory();
        SetSubState(1);
      }
      return false;
    default:
      return false;
  }
}

bool CPlayState::OnMenuClosed(int button) {
  switch (button) {
    case 42048:
      // Only asks; the answer comes back through OnMessageBoxClosed as dialog 42058, which does
      // the work.
      CMessageBoxState::DoFif(42058, "GAME_MESSAGEBOXHEADERS_ENDCONFIRMATION", "MSG_ENDCONFIRMATION", kYes, kNo, 0, 0,
                              true, 16, true);
      break;
    case 42049:
      QuitQuestion();
      break;
    case 42050:
      Send(42060, 0);
      break;
    case 42051:
      OpenDialog(kOptionsState);
      break;
    case 44092:
      CQuitState::Do(true);
      break;
    case 44093:
      g_User.ResetTipsFlags();
      g_User.SetDisableTips(false);
      break;
    case 45241:
      // The restart is counted in all three sets of statistics before the command that restarts
      // the level is posted.
      for (CGameStats* stats : {&g_GameStats, &g_LevelStats, &g_AwardStats}) stats->Add(kStatRestarts, 1);
      Post(43034, 1);
      break;
    case 45257:
      Send(43143, 0);
      break;
    default:  // 42052, resume
      break;
  }
  return true;
}

// Signs, the active bar and an active talk test are offered the command before the table, so an id
// they take never reaches the cases here. False from the default case passes it on to the game
// manager.
bool CPlayState::OnCommand(DWORD id, LONG value) {
  if (g_SignMgr.OnCommand(int(id))) return true;
  if (g_Bar.IsActive() && g_Bar.OnCommand(int(id))) return true;
  if (g_TalkTestMgr.IsActive() && g_TalkTestMgr.OnCommand(int(id))) return true;
  switch (id) {
    case 40010:
      g_nScore += value;
      return true;
    case 40013:
      CQuitState::Do(true);
      return true;
    case 40019:
      // One frame is run first so that the level is current beneath the menu. If another state is
      // already pushed, OpenDialog refuses, but the frame has run and the command still counts as
      // taken.
      OnUpdate();
      OpenDialog(kMenuState);
      return true;
    case 40020:
    case 42131:
    case 42200:
    case 45235:
      return true;
    case 40026:
      // Back from the writer's editor: the preview shows the files as they are now.
      if (g_TalkTestMgr.IsActive()) g_TalkTestMgr.OnRefresh();
      return true;
    case 42021:
    case 43034:
      // The value is the sub-state itself: 43034 with 1 restarts the level, 42021 with 12 enters
      // sub-state 12.
      SetSubState(int(value));
      return true;
    case 42039:
      g_bDevMode = !g_bDevMode;
      Sounds_Cheat();
      return true;
    case 42040:
      // The theme is compared without regard to case; on a snow map the command is taken but no
      // rain starts.
      if (m_nSubState == 2 && strcasecmp(g_LevelMgr.GetMapTheme(), "Snow") != 0) ToggleRain();
      return true;
    case 42045:
      return OnMessageBoxClosed(int(value));
    case 42053:
      return OnMenuClosed(int(value));
    case 42060:
      if (HasClickAction() || m_nSubState == 99) return true;
      OnUpdate();
      g_nTipFrame = 1;
      CGameplayState::Do(true);
      return true;
    case 42192:
      g_bMorePowerups = !g_bMorePowerups;
      Sounds_Cheat();
      return true;
    case 43035:
      SetSubState(4);
      return true;
    case 43040:
      // Save and leave: the frame under the next screen or dialog, then the file.
      OnUpdate();
      // The screen is left only after the file has been written; on failure the player stays in
      // the level and gets the error message.
      if (g_GameMgr.SaveGameDataToFile())
        g_StateMgr.SetState(kTitleState);
      else
        Dlg_DoFifMessage("ERROR_SAVEGAME", false, 42064);
      return true;
    case 43067:
      // SetSubStateDelay would replace a pending request, so this test lets the earlier one stand.
      if (!ExistSubStateDelay()) SetSubStateDelay(int(value), 500);
      return true;
    case 43079:
      if (CFenGameWnd* window = CFenGameWnd::GetGameWnd()) window->PostMessage(274, 61472, 0);
      return true;
    case 43080:
      QuitQuestion();
      return true;
    case 43142:
    case 45043:
      // Raised before the status is recorded, so the entry is for the level now reached, not the
      // one just finished. 43142 then enters sub-state 12 at once, while 45043 gets there through
      // a posted command.
      ++g_nLevel;
      g_User.SetLevelStatusIfBetter(g_nTrack, g_nLevel, 1);
      if (id == 43142)
        SetSubState(12);
      else
        Post(42021, 12);
      return true;
    case 43143:
      OnUpdate();
      CLevelState::Do(512, 320);
      return true;
    case 44056:
      g_bReleaseDebug = !g_bReleaseDebug;
      Sounds_Cheat();
      return true;
    case 44094:
      g_bFps = !g_bFps;
      if (g_bFps) Sounds_Cheat();
      return true;
    case 44095:
    case 44096:
    case 44097:
    case 44098:
    case 44099: {
      // The typed codes that force one blend loop set for the alpha-masked drawing.
      static constexpr int kSets[] = {-1, 0, 1, 3, 4};
      // The id picks the entry by its distance from 44095, for example 44098 gives index 3 and set
      // 3. The case labels must stay consecutive and match the table's length.
      CDirectSurf::SetLowFuncs(kSets[id - 44095]);
      Sounds_Cheat();
      return true;
    }
    case 44204:
      if (m_nSubState == 2) {
        Sounds_Cheat();
        SetSubState(7);
      }
      return true;
    case 44205:
      Sounds_Cheat();
      SetSubState(8);
      return true;
    case 44210:
      // Clamped so that the score stops at zero: 300 less 120 gives 180, while 300 less 500 gives
      // 0.
      g_nScore = value > g_nScore ? 0 : g_nScore - value;
      return true;
    case 44233:
      g_AmbientMgr.ToggleAmbientTrack(250);
      return true;
    case 45044:
      if (m_nSubState == 2) PlayNextMusicTrack();
      return true;
    case 45106:
    case 45107:
      g_User.SetMusicMuted(id == 45106);
      return true;
    case 45223:
      g_Bar.SetMenu(int(value), false);
      return true;
    case 45229:
      g_Bar.SetNextTheme();
      return true;
    case 45233:
      OnUpdate();
      g_TipMgr.SkipTutorialInstructions();
      return true;
    case 45234:
      if (m_nSubState == 2)
        if (CVex* engine = Utils_RunningEngine()) engine->GetDynamicMgr()->AddSprite(2401, 0, 0, 0, "DemolishCheatLogic", 0);
      return true;
    case 45253:
      g_SignMgr.StartSign(5, 500);
      return true;
    case 45261:
      g_SignMgr.StartSign(6, 500);
      return true;
    case 45238:
    case 45244:
      // The level goes up before the snapshot so that the saved record already holds the next one.
      ++g_nLevel;
      g_bDoTravelScreen = true;
      g_GameMgr.SaveGameDataToMemory();
      if (id == 45238) {
        Post(42021, 12);
      } else {
        g_User.SetLevelStatusIfBetter(g_nTrack, g_nLevel, 1);
        Post(42023, 50);
      }
      return true;
    case 45242:
    case 45243: {
      const int level = id == 45242 ? g_LevelMgr.GetNextCityLevel() : g_LevelMgr.GetPrevCityLevel();
      // -1 means there is no city level in that direction; the command is then taken and the
      // current level goes on.
      if (level != -1) {
        g_nLevel = level;
        Post(42021, 1);
      }
      return true;
    }
    case 45245:
      Sounds_Cheat();
      g_Player.AddMoney(100000, false);
      g_Bar.OnDataChange();
      return true;
    case 45246:
      Sounds_Cheat();
      g_Player.AddMaterials(2000);
      g_Player.AddWorkers(7);
      g_Player.AddTechs(7);
      g_Bar.OnDataChange();
      return true;
    case 45247:
    case 45254:
      if (CMapPlot* plot = g_MapMgr.GetSelectedPlot()) {
        if (id == 45247)
          CMailState::Do(plot->GetMapX(), plot->GetMapY());
        else
          CMailState::DoRoyaltyCheck(plot->GetMapX(), plot->GetMapY());
      }
      return true;
    case 45248:
      // A value of zero or less adds nothing and skips the bar's animation, but the sound and the
      // refresh below still happen.
      if (value > 0) {
        g_Player.AddMoney(int(value), true);
        if (CBarTab* tab = g_Bar.GetTab(1)) {
          g_Bar.DoSplashAni(tab->GetHeaderX() - 55, tab->GetHeaderY(), "_WHITE");
          g_Bar.DoTabFlash(tab);
        }
      }
      Sounds_MoneyAdd();
      g_Bar.OnDataChange();
      return true;
    case 45249:
      SetSubState(12);
      return true;
    case 44068:
      DoPopupTip();
      return true;
    case 45102:
      DoPopupTipSprite();
      return true;
    case 45103:
      DoPopupTipSign();
      return true;
    case kPopupSignCmdOk:
      CPopupTipState::RemoveSignFade();
      return true;
    case kPopupSignCmdDisable:
      g_User.SetDisableTips(true);
      CPopupTipState::RemoveSignFade();
      return true;
    case 45251:
      OnUpdate();
      // The answer returns as dialog 45252 in OnMessageBoxClosed, where a yes performs the skip.
      Dlg_DoFifYesNoWithTitleImage("GAME_MESSAGEBOXHEADERS_SKIPTUTORIALS", "FIS_SKIP_ENTIRE_TUTORIAL_BODY", true, 45252);
      return true;
    case 45256:
      // Applies to track 3 only; on other tracks the command is taken without effect.
      if (g_nTrack == 3) {
        g_nLevel = 30;
        g_User.SetLevelStatusIfBetter(3, 30, 1);
        SetSubState(1);
      }
      return true;
    case 45264:
      CAwardGiveState::Do(int(value));
      return true;
    case 45266:
      if (m_nSubState == 2)
        CAwardViewState::Do(512, 323);
      else
        Sounds_BadBarButtonClick();
      return true;
    case 45267:
      CAwardGiveState::Do(Fen_GetRandom(1, kNumAwards));
      return true;
    default:
      return false;
  }
}

// CPlayState's sub-state machine and per-frame update: the level clock and deadline, the managers'
// updates in their fixed order, the one-second snapshot, the level-complete and deadline tests and
// the timed sub-state and command requests.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "devices/display/DirectSurf.h"
#include "devices/display/ImageKit.h"
#include "framework/FenGameWnd.h"
#include "framework/FenGuiMgr.h"
#include "game/awards/AwardMgr.h"
#include "game/bar/Bar.h"
#include "game/bar/TopBar.h"
#include "game/app/Cursor.h"
#include "game/goals/GoalMgr.h"
#include "game/sound/Sounds.h"
#include "game/sound/AmbientMgr.h"
#include "game/town/RadiusMgr.h"
#include "game/talk/SignMgr.h"
#include "vex/PageMgr.h"
#include "vex/Vex.h"
#include "game/app/DevMode.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/screenkit/TextUtils.h"
#include "game/town/EventMgr.h"
#include "game/app/GameMgr.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/MapGlobals.h"
#include "game/app/StateMgr.h"
#include "game/town/Player.h"
#include "game/talk/TipMgr.h"
#include "game/app/User.h"


namespace {

// Counts a countdown down by the frame time, stopping at 0; reloads it when it ran out and a
// reload is given. True when it ran out in this call.
bool UpdateCountdown(DWORD& timer, DWORD reload) {
  // The strict comparison keeps the unsigned subtraction from wrapping. With a frame time of 16, a
  // timer of 40 goes to 24, then 8, and the third call runs it out.
  if (timer > g_dwDeltaTime) {
    timer -= g_dwDeltaTime;
    return false;
  }
  // Any overshoot is dropped, so a reload starts at its full value. With a reload of 0 the timer
  // rests at 0 and each further call returns true again.
  timer = reload;
  return true;
}

// Plot states and building types the level-complete test asks about.
constexpr int kPlotStateDamaged = 1, kPlotStateRepairing = 2, kPlotStateBreakdown = 27, kPlotStateFixing = 28;
constexpr int kOwnerPlayer = 1, kBuildingHouse = 1, kBuildingPowerPlant = 5;

}  // namespace

// While set, this receives the commands given to Post in place of the game window.
void (*CPlayState::s_pfnPostCommand)(DWORD id, LONG value) = nullptr;

// With neither a hook nor a game window the command is dropped silently.
void CPlayState::Post(DWORD id, LONG value) {
  if (s_pfnPostCommand)
    s_pfnPostCommand(id, value);
  else if (CFenGameWnd* window = CFenGameWnd::GetGameWnd())
    window->PostCommand(id, value);
}

// There is one slot, so a later request replaces a pending one. OnUpdate reads 0 as nothing
// pending, so sub-state 0 cannot be requested this way.
void CPlayState::SetSubStateDelay(int s, DWORD ms) {
  m_nSubStateDelay = s;
  m_dwSubStateDelayTime = g_dwGameTime + ms;
}

// Works like SetSubStateDelay but with a slot of its own, so both can be pending together. The
// command is posted with the value 0.
void CPlayState::SetCommandDelay(int command, DWORD ms) {
  m_nCommandDelay = command;
  m_dwCommandDelayTime = g_dwGameTime + ms;
}

// The number is stored before the entry action runs, because that action may itself call
// SetSubState: 11 goes on to 2, and 6 may go on to 7. The innermost call then decides where the
// machine ends up. An unknown number or a failed entry drops to sub-state 0 and returns false;
// only an explicit request for 0 returns true from that branch.
bool CPlayState::SetSubState(int s) {
  m_nSubState = s;
  g_nPlaySubState = s;
  m_dwSubStateTime = 0;
  // StopRain also restarts the default ambient loop of the level's theme. For sub-state 1 that is
  // still the theme from before the level manager is set up again; EnterLevelStart starts the loop
  // anew afterwards.
  if (s == 1 || (s >= 5 && s <= 8) || s == 12 || s == 99) StopRain();
  if (!IsSubState(s) || s == 0 || !EnterSubState(s)) {
    m_nSubState = 0;
    return s == 0;
  }
  return true;
}

// The entry actions.
bool CPlayState::EnterSubState(int s) {
  // Read before the switch, so in case 1 it still describes the level manager as it was before
  // EnterLevelStart; that case must not rely on it.
  const bool tutorial = g_LevelMgr.IsTutorialLevel();
  switch (s) {
    case 1: {
      CBusyCursor busy;  // the level's pictures and map load meanwhile
      return EnterLevelStart();
    }
    case 5:
      g_Bar.SetMenu(1, false);
      g_SignMgr.DoStarBurst();
      if (!tutorial) {
        if (g_nMusicVolume > 25) Sounds_GoalsCompleted(true);
        Sounds_ScaleMusicTrackVolume(25, 3500);
      }
      return true;
    case 6:
      g_Bar.SetMenu(1, false);
      UpdateLevelCompletionStatus();
      g_AwardMgr.Update();
      // With no award to present, sub-state 7 is entered within this same call. The count is read
      // after the update above.
      if (g_AwardMgr.GetNumAwardsReadyToAward() < 1) return SetSubState(7);
      return true;
    case 7:
      // The snapshot is taken directly, since UpdateSaveGameData refuses outside sub-state 2.
      if (g_nPlayMode == 0) g_GameMgr.SaveGameDataToMemory();
      // Repeated from case 6 because tutorial levels and play mode 1 come here straight from
      // sub-state 5.
      UpdateLevelCompletionStatus();
      g_MapMgr.StopLoopingSounds();
      g_Bar.StopLoopingSounds();
      g_MapMgr.ClearSelectedPlot();
      g_SignMgr.StartSign(3, 500);
      g_SignMgr.StartConfetti();
      return true;
    case 8:
      g_GameMgr.SaveGameDataToMemory();
      g_MapMgr.StopLoopingSounds();
      g_Bar.StopLoopingSounds();
      g_MapMgr.ClearSelectedPlot();
      g_Bar.SetMenu(1, false);
      g_SignMgr.StartSign(2, 500);
      return true;
    case 9:
      g_GameMgr.SaveGameDataToMemory();
      // Play mode 1 moves on by itself, through 10 and 11 to 2, by way of the timed requests. The
      // other branch puts up a sign and queues no next step here.
      if (g_nPlayMode == 1) {
        g_Person.StartTalking("EndlessIntro", 500, false);
        SetSubStateDelay(10, 100);
      } else {
        g_SignMgr.StartSign(1, 0);
      }
      return true;
    case 10:
      if (tutorial) {
        g_MapMgr.SetNoSelectOnAllPlots();
        AddSkipTutorialButton();
      }
      SetSubStateDelay(11, 500);
      return true;
    case 11:
      return SetSubState(2);
    case 13:
      // Term saves automatically only while this is false, so setting it keeps that save from
      // writing the file deleted below again.
      g_bGameOver = true;
      g_MapMgr.StopLoopingSounds();
      g_Bar.StopLoopingSounds();
      g_GameMgr.DeleteSaveFile(g_nTrack);
      Post(43034, 14);
      return true;
    case 14:
      g_MapMgr.StopLoopingSounds();
      g_Bar.StopLoopingSounds();
      g_GameMgr.DeleteSaveFile(g_nTrack);
      Post(42069, 0);
      // Undoes the lowering to 25 made on entry to sub-state 5.
      Sounds_ScaleMusicTrackVolume(100, 3000);
      return true;
    case 12:
      // The transition waits until the last confetti piece has faded.
      g_SignMgr.EndConfetti(false);
      return true;
    default:  // 2 and 99 have no entry action of their own
      return true;
  }
}

void CPlayState::UpdateLevelCompletionStatus() {
  // Finishing exactly on the expert time still earns 3: with a limit of 120000, a time of 120000
  // gives 3 and 120001 gives 2.
  const int status = g_LevelMgr.GetLevelExpertTimeInMillis() >= g_dwLevelTime ? 3 : 2;
  g_User.SetLevelStatusIfBetter(g_nTrack, g_nLevel, status);
  // Play mode 1 also records progress on track 5: this level as 2, and the next one as 1, the
  // status EnterLevelStart gives a level when it starts.
  if (g_nPlayMode == 1) {
    g_User.SetLevelStatusIfBetter(5, g_nLevel, 2);
    g_User.SetLevelStatusIfBetter(5, g_nLevel + 1, 1);
  }
}

// Both the periodic snapshot and Term come through here. Outside sub-state 2, or while a sign is
// up, it returns false and takes no new snapshot.
bool CPlayState::UpdateSaveGameData(bool strict) {
  (void)strict;  // the flying objects it would wait for are not on the map yet
  if (m_nSubState != 2 || g_SignMgr.IsSignActive()) return false;
  return g_GameMgr.SaveGameDataToMemory();
}

const char* CPlayState::FpsBlitName(int instructionSet) {
  if (instructionSet > 3) return "SSE2";
  switch (instructionSet) {
    case 3:
      return "SSE CMOVE";
    case 2:
    case 1:
      return "MMX";
    case 0:
      return "386";
    case -1:
      return "No Force";
    default:
      return "Unknown";
  }
}

void CPlayState::FpsVideoName(const CDirectSurf* surface, char* out, size_t room) {
  const char* name = "Unknown";
  // Declared outside the switch because name may point into it until the final copy.
  char sixteen[16];
  if (surface) {
    switch (surface->GetDepth()) {
      case 32:
        name = "32 bit";
        break;
      case 24:
        name = "24 bit";
        break;
      case 16: {
        // The right shifts cut 8-bit channels down: 3 leaves five bits and 2 leaves six. The left
        // shifts then place them, so in 565 a full red of 255 becomes 31, moved up by 11 to 63488.
        const bool rightShifts555 = CDirectSurf::s_dwRedRightShift == 3 && CDirectSurf::s_dwGreenRightShift == 3 &&
                                    CDirectSurf::s_dwBlueRightShift == 3;
        const bool rightShifts565 = CDirectSurf::s_dwRedRightShift == 3 && CDirectSurf::s_dwGreenRightShift == 2 &&
                                    CDirectSurf::s_dwBlueRightShift == 3;
        const DWORD red = CDirectSurf::s_dwRedLeftShift, green = CDirectSurf::s_dwGreenLeftShift;
        const char* layout = rightShifts555 && red == 10 && green == 5   ? "555"
                             : rightShifts565 && red == 11 && green == 5 ? "565"
                                                                         : "???";
        std::snprintf(sixteen, sizeof sixteen, "16 bit %s", layout);
        name = sixteen;
        break;
      }
      default:
        name = "Unknown Depth";
        break;
    }
  }
  std::snprintf(out, room, "%s", name);
}

// The developer frame-rate line at the foot of the screen: frames a second, the blend loops in use
// and the display's pixel layout.
void CPlayState::DrawFpsInfo() {
  CPageMgr* pages = g_Vex.GetPageMgr();
  CVirtPage* work = pages ? pages->GetWorkPage() : nullptr;
  if (!work) return;
  char video[32], line[128];
  FpsVideoName(work->GetSurface(), video, sizeof video);
  std::snprintf(line, sizeof line, "Fps=%i Blit=%s Video=%s        ", int(GetStatusFps()),
                FpsBlitName(CDirectSurf::s_nCurForceInstructionSet), video);
  const RECT rect{2, work->GetHeight() - 20, work->GetWidth() - 2, work->GetHeight() - 2};
  Utils_DrawTextToPages(line, "ARIAL", 14, RGBQUAD{255, 255, 255, 0}, 0, &rect, false, false);
}

bool CPlayState::OnUpdate() {
  // Sub-state 99, set by OnPop, freezes the screen: clocks, managers and pending delays stand
  // still, and the input flags are not cleared.
  if (m_nSubState == 99) return true;
  g_nPlaySubState = m_nSubState;
  if (g_bDevMode && s_pfnIsKeyDown(kKeyShiftAlt)) {
    char used[32], remaining[32], text[160];
    Utils_FormatTimeFromMS(used, sizeof used, g_dwLevelTime);
    Utils_FormatTimeFromMS(remaining, sizeof remaining, g_dwLevelTimer);
    std::snprintf(text, sizeof text, "  PU=%i PG=%i (time = %s (remaining = %s)", g_nPowerUsed, g_nPowerGenerated,
                  used, remaining);
    DrawStatusInfo(text);
  }
  g_dwPlayTime += g_dwDeltaTime;
  m_dwSubStateTime += g_dwDeltaTime;
  // Elapsed time runs during a tutorial too, but the remaining time stands still until the
  // tutorial is over.
  if (m_nSubState == 2 && !g_bLevelDone) {
    g_dwLevelTime += g_dwDeltaTime;
    if (!g_TipMgr.IsTutorialActive()) UpdateCountdown(g_dwLevelTimer, 0);
  }
  // Worked out before the managers update, from the map as the previous frame left it.
  if (g_nPlaySubState == 2) {
    g_nAppeal = g_MapMgr.CalculateNeighborhoodAppeal();
    g_bHaveWorkerLightning = g_MapMgr.GetNumPlotsWithWorkerLightning() > 0;
    g_bHaveTechLightning = g_MapMgr.GetNumPlotsWithTechLightning() > 0;
  }
  g_MapMgr.Update();
  if (g_Bar.IsActive()) g_Bar.Update();
  g_TopBar.Update();
  g_EventMgr.Update();
  g_GoalMgr.Update();
  g_TipMgr.Update();
  g_SignMgr.Update();
  g_AmbientMgr.Update();
  g_Player.Update();
  g_Person.Update();
  g_Worker.Update();
  g_RadiusMgr.Update();
  g_AwardMgr.Update();
  if (CFenGuiMgr* controls = GetFenGui()) {
    controls->Update();
    controls->Draw(false);
  }
  if (g_Vex.IsValidFast()) UpdateVex32();
  // Init raises this when loading a saved game; it stays up through the first full round of
  // updates above.
  g_bInitSpriteForLoadGame = false;
  CMapMgr::UpdatePower();
  // The countdown starts at 0, so the first frame already tries a snapshot. During an active
  // tutorial the reload of 1000 is replaced by 333.
  if (UpdateCountdown(m_dwSaveCountdown, 1000)) {
    UpdateSaveGameData(true);
    if (g_LevelMgr.IsTutorialLevel() && g_TipMgr.IsTutorialActive()) m_dwSaveCountdown = 333;
  }
  const bool talking = g_Person.IsTalking() || g_Worker.IsTalking();
  if (g_nPlaySubState == 2 && !ExistSubStateDelay()) TestLevelComplete(talking);
  // Completion is tested first, and the sub-state 5 it queues blocks this test, so goals met in
  // the very frame the time runs out still win the level.
  if (g_nPlaySubState == 2 && !ExistSubStateDelay() && g_nPlayMode == 0) TestDeadline(talking);
  if (m_nSubState == 5 && !ExistSubStateDelay() && g_MapMgr.GetNumTotalJobsExceptContinuous() == 0) {
    // Keeps sub-state 5 up for about 3100 ms at least: after 1200 ms the wait is 1900, after 5000
    // ms it is 100. The comparison also prevents an unsigned wrap.
    const DWORD delay = m_dwSubStateTime <= 3000 ? 3100 - m_dwSubStateTime : 100;
    SetSubStateDelay(g_nPlayMode == 0 && !g_LevelMgr.IsTutorialLevel() ? 6 : 7, delay);
  }
  if (m_nSubState == 12 && !g_SignMgr.ExistConfettiSprites()) {
    if (g_nPlayMode == 1)
      Post(43034, 13);
    else if (g_bDoTravelScreen)
      Post(42023, 50);
    else
      Post(42021, 1);
  }
  if (m_nSubState == 6) UpdateEarningsSubState();
  if (m_nSubStateDelay && g_dwGameTime >= m_dwSubStateDelayTime) {
    const int s = m_nSubStateDelay;
    // The slot is emptied before posting, so a request goes out once.
    m_nSubStateDelay = 0;
    m_dwSubStateDelayTime = 0;
    Post(42021, s);
  }
  if (m_nCommandDelay && g_dwGameTime >= m_dwCommandDelayTime) {
    const int command = m_nCommandDelay;
    m_nCommandDelay = 0;
    m_dwCommandDelayTime = 0;
    Post(DWORD(command), 0);
  }
  // Input flags last one frame. Clearing them any earlier would hide clicks from the managers
  // updated above.
  g_bLeftClick = g_bRightClick = g_bKeyDown = g_bGuiButtonClick = g_bRawLeftClick = false;
  if (g_bFps) DrawFpsInfo();
  return true;
}

// Meeting the goals is not enough: the power must have held for more than 1500, no player's house
// may be damaged or under repair, no player's power plant broken down or being fixed, and no plot
// dark.
bool CPlayState::TownMeetsLevelComplete() {
  if (!g_GoalMgr.AreAllGoalsMet() || g_MapMgr.IsBlackout() || g_MapMgr.GetNoBlackoutTime() <= 1500) return false;
  if (g_MapMgr.GetNumPlotsEx(kPlotStateDamaged, kOwnerPlayer, kBuildingHouse) +
          g_MapMgr.GetNumPlotsEx(kPlotStateRepairing, kOwnerPlayer, kBuildingHouse) !=
      0)
    return false;
  if (g_MapMgr.GetNumPlotsEx(kPlotStateBreakdown, kOwnerPlayer, kBuildingPowerPlant) +
          g_MapMgr.GetNumPlotsEx(kPlotStateFixing, kOwnerPlayer, kBuildingPowerPlant) !=
      0)
    return false;
  return g_MapMgr.GetNumDarkPlots() == 0;
}

void CPlayState::TestLevelComplete(bool talking) {
  // A scripted level belongs to its tutorial until the hand-over: the tutorial's own steps may
  // meet the goals, but the player finishes the level.
  if (g_TipMgr.IsTutorialActive()) return;
  if (g_bPowerMeterMoving || !TownMeetsLevelComplete()) return;
  if (talking) {
    // Lets the speaker finish. If the talk stops 1800 ms from now the wait is 2300; the worker
    // alone gives 500. The 64-bit sum cannot wrap before it is clamped to 500 to 5000.
    int64_t delay = 500;
    if (g_Worker.IsTalking()) g_Worker.DoTalkClick();
    if (g_Person.IsTalking()) {
      delay = 2500;
      g_Person.EndTalkingDelay(5000);
      if (g_Person.GetTalkStopTime() > g_dwGameTime)
        delay = int64_t(g_Person.GetTalkStopTime()) - int64_t(g_dwGameTime) + 500;
    }
    SetSubStateDelay(5, DWORD(std::clamp<int64_t>(delay, 500, 5000)));
  } else {
    SetSubStateDelay(5, 100);
  }
  // Stops the level clock at once, though sub-state 2 goes on until the queued 5 is posted and
  // handled.
  g_bLevelDone = true;
  g_Bar.SetMenu(1, true);
  CBar::DisableAllInput();
}

void CPlayState::TestDeadline(bool talking) {
  if (g_dwLevelTimer != 0) return;
  // Talk is clicked away and the test left for a later frame, so sub-state 8 begins only when
  // neither character was talking.
  if (talking) {
    if (g_Worker.IsTalking()) g_Worker.DoTalkClick();
    if (g_Person.IsTalking()) g_Person.DoTalkClick();
    return;
  }
  g_Bar.SetMenu(1, true);
  CBar::DisableAllInput();
  SetSubState(8);
  g_bLevelDone = true;
}

void CPlayState::UpdateEarningsSubState() {
  // Without this check the request for 7 would be renewed each frame and its 500 ms would never
  // run out.
  if (ExistSubStateDelay()) return;
  if (g_AwardMgr.GetNumAwardsReadyToAward() > 0)
    g_AwardMgr.Update();
  else
    SetSubStateDelay(7, 500);
}

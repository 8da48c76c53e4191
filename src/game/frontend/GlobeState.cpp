// The globe screen: which script the guide runs, the twelve scripts, the award with its sparkles,
// the buttons, the unlock command and the developer keys.
#include "game/frontend/GlobeState.h"
#include "game/frontend/TravelState.h"

#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "framework/FenGameWnd.h"
#include "framework/FenGuiMgr.h"
#include "framework/FenGuiVexCtrls.h"
#include "game/app/Cursor.h"
#include "game/app/DevMode.h"
#include "game/app/MessageBoxState.h"
#include "game/app/User.h"
#include "game/frontend/GlobeMgr.h"
#include "game/frontend/TitlePost.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/screenkit/Fades.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/screenkit/WeatherEffects.h"
#include "game/sound/MusicLoader.h"
#include "game/sound/Sounds.h"
#include "game/talk/SignMgr.h"
#include "game/talk/TalkMgr.h"
#include "game/talk/TalkTestMgr.h"
#include "game/town/MapGlobals.h"
#include "vex/DynamicMgr.h"
#include "vex/FixedMgr.h"
#include "vex/ImageMgr.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"
#include "vex/VexSound.h"
#include "vex/VexSoundMgr.h"

// Runs the globe screen. Init sets up the talk, guide and globe managers, then picks one script
// from the player's progress and keeps it in s_nSubState. OnUpdate carries that script forward,
// with m_nStep and m_dwStepTime telling where it stands and the guide's silence holding back most
// steps. Clicks pass through the GUI manager and return as commands, where Play hands the globe's
// current level over as the start level. The GUI manager and counters are file statics that
// outlive a screen object, so Init has to reset them.
int g_nNewGiftCity = 0;

namespace {

CFenGuiMgr s_FenGui;
int s_nSubState = 1;
bool s_bAddBackButton = false;
DWORD s_dwClickPlayReminderTimer = 15000;
DWORD s_dwStateTime = 0;
int s_nUnlockCounter = 0;
bool s_bDidIntroTalk = false;
int s_nGiftKeyCity = 1;

constexpr DWORD kGlobeStateId = 46;
constexpr int kButtonFlags = 640;
constexpr DWORD kReminderPeriod = 15000;
constexpr int kGuideId = 16;
constexpr int kLastGlobeLevel = 45;

// The order carries meaning: scripts up to kContinueLevel get a Play button, and those above
// kAllBonus belong to a finished game and switch on level selection.
enum Script {
  kNewGame = 1,
  kNewCity,
  kSelectLevel,
  kContinueLevel,
  kVote,
  kFirstBonus,
  kFirstBonusMid,
  kAllBonus,
  kFinishedGame,
  kFinishedGamePerfect,
  kAllLevelsNormal,
  kAllLevelsPerfect,
};

HWND GameWindow() {
  CFenGameWnd* window = CFenGameWnd::GetGameWnd();
  return window ? window->GetHandle() : nullptr;
}

// The id is passed twice, as control id and as command, so GetControlFromID and OnCommand both
// know the button by the same number.
bool AddButton(int id, int x, int y, const char* set) {
  if (!g_Vex.IsValid()) return false;
  auto* button = new CFenGuiVex32SpriteButtonCtrl();
  if (!button->Init(id, x, y, 10, id, &g_Vex, set, kButtonFlags) || !s_FenGui.AddControl(button, true)) {
    delete button;
    return false;
  }
  return true;
}

CSprite* AddSprite(DWORD id, int x, int y, int z, const char* behaviour) {
  CDynamicMgr* dynamics = g_Vex.IsValid() ? g_Vex.GetDynamicMgr() : nullptr;
  return dynamics ? dynamics->AddSprite(id, x, y, z, behaviour, 0) : nullptr;
}

// Raises g_nLevel to the profile's highest open level.
void RaiseLevelToOpen() {
  // Only ever raises: with level 9 the highest open, g_nLevel 6 becomes 9 while 12 stays 12.
  const int open = g_User.GetHighestUnlockedLevel(g_nTrack);
  if (open > g_nLevel) g_nLevel = open;
}

// Gives 0 for a level that no city holds, which the scripts take as a sign to skip the step's
// effect.
int CityOf(int level) {
  CGlobeCity* city = g_GlobeMgr.GetCityFromLevel(level);
  return city ? city->GetCityID() : 0;
}

}  // namespace

CFenGuiMgr& CGlobeState::GetGui() { return s_FenGui; }
int CGlobeState::GetSubState() { return s_nSubState; }

void CGlobeState::Clear() {
  // Removes all sprites of the shared engine, not just the globe's own, so nothing added by others
  // survives this call.
  if (g_Vex.IsValid())
    if (CDynamicMgr* dynamics = g_Vex.GetDynamicMgr()) dynamics->RemoveAll();
  m_nStep = 0;
  m_dwStepTime = 0;
  m_bReminderOn = false;
  CBaseState::Clear();
}

// The order counts: the level selection flag must be settled before the globe manager reads it,
// and the script must be chosen before AddGuiControls, which looks at it to place the buttons.
bool CGlobeState::Init(DWORD id, int param, void* data, DWORD flags) {
  ShowBusyCursor(true);
  if (!CBaseState::Init(id, param, data, flags)) {
    ShowBusyCursor(false);
    return false;
  }
  s_dwStateTime = 0;
  s_nUnlockCounter = 0;
  s_bDidIntroTalk = false;
  s_dwClickPlayReminderTimer = kReminderPeriod;
  s_bAddBackButton = false;
  s_nSubState = kNewCity;
  m_nStep = 0;
  m_dwStepTime = 0;
  m_bReminderOn = false;
  // The static GUI manager may still hold controls from an earlier visit, so it is emptied before
  // it gets its window.
  s_FenGui.Term();
  s_FenGui.Init(GameWindow(), nullptr);
  g_pTownEngine = &g_Vex;
  g_TalkMgr.Init(g_nTrack, g_nLevel, 1, kGuideId);
  g_Person.Init(kGuideId, true);
  Utils_UpdateSpriteLogicFunctionForID(5707);
  Utils_UpdateSpriteLogicFunctionForID(5707);

  // A level past 45 is beyond the range the globe accepts as current, so for example level 46
  // forces level selection.
  if (g_nLevel > kLastGlobeLevel) g_bGlobeSelectLevel = true;
  g_GlobeMgr.Init(&s_FenGui, g_bGlobeSelectLevel);

  // Each later rule that holds overrides the earlier ones.
  const int status = g_User.GetLevelStatus(g_nTrack, g_nLevel);
  // Take an unfinished game outside level selection at level 4. With status 0 and its city closed
  // the result is kNewCity. With status 1 it is kContinueLevel, since the open level also opens
  // its city and the later city rule no longer holds.
  const bool select = g_GlobeMgr.IsSelectLevel();
  int script = kNewCity;
  if (select) script = kSelectLevel;
  if (g_nLevel == 1 && status <= 1) script = kNewGame;
  if (select && status >= 2) script = kSelectLevel;
  if (!select && status >= 1) script = kContinueLevel;
  if (CGlobeCity* city = g_GlobeMgr.GetCityFromLevel(g_nLevel))
    if (!city->IsUnlocked() && g_nLevel >= 2) script = kNewCity;
  // The finished-game rules stand last so that they win. A finale plays once: its script sets the
  // finished flag at the end, and the next visit then falls to the kAllLevels script of the same
  // kind.
  if (g_User.AreAllTotalLevelsPlayed() && !g_User.DidFinishedGame()) script = kFinishedGame;
  if (g_User.DidFinishedGame() && !g_User.DidFinishedGamePerfect()) script = kAllLevelsNormal;
  if (g_User.AreAllTotalLevelsPerfect() && !g_User.DidFinishedGamePerfect()) script = kFinishedGamePerfect;
  if (g_User.DidFinishedGamePerfect()) script = kAllLevelsPerfect;
  s_nSubState = script;
  if (script > kAllBonus) {
    s_bAddBackButton = true;
    // The globe manager has already read this flag, so the change counts from the next Init on.
    g_bGlobeSelectLevel = true;
    for (int city = 1; city <= 8; ++city)
      if (CGlobeCity* c = g_GlobeMgr.GetCity(city)) c->AddBonusButton(&s_FenGui);
  }

  AddSpotlights(3);
  AddGuiControls();
  Sounds_MusicTrack(kMusicTrackGlobe, 3000);
  // Added before DrawMainObjects, so that the title is part of the picture the transition brings
  // in.
  if (CSprite* title = AddSprite(1701, 179, 66, 1890, "DoNothing")) title->SetImage("GLOBE_TITLE", 1);
  DrawMainObjects();
  Fades_DoRandomTransition(750);
  ShowBusyCursor(false);
  Fen_ForceShowCursor();
  return true;
}

void CGlobeState::Term() {
  CBaseState::Term();
  if (g_Vex.IsValid())
    if (CDynamicMgr* dynamics = g_Vex.GetDynamicMgr()) dynamics->RemoveAll();
  if (g_TalkTestMgr.IsActive()) g_TalkTestMgr.Term();
  g_TalkMgr.Term();
  g_GlobeMgr.Term();
  g_Person.Term();
  s_FenGui.Term();
  // Cleared only if it still points to this engine, so that another engine set in the meantime is
  // not lost.
  if (g_pTownEngine == &g_Vex) g_pTownEngine = nullptr;
  Clear();
}

void CGlobeState::AddGuiControls() {
  // With Play present the two buttons stand 100 pixels either side of the centre, at 412 and 612;
  // without it Menu moves to the centre at 512.
  const bool play = s_nSubState <= kContinueLevel;
  AddButton(kMenuCommand, play ? 412 : 512, 746, "GLOBE_BUTTONS_MENU");
  if (play) AddButton(kPlayCommand, 612, 746, "GLOBE_BUTTONS_PLAY");
}

void CGlobeState::FlashPlayButton() {
  if (CFenGuiCtrl* play = s_FenGui.GetControlFromID(kPlayCommand)) play->SetFlashing(10000, 333);
}

void CGlobeState::DrawMainObjects() {
  if (!g_Vex.IsValid()) return;
  if (CFixedMgr* stamps = g_Vex.GetFixedMgr())
    if (g_Vex.GetImageMgr()->ExistImageSet("GLOBE_SCREENS")) stamps->AddTile(512, 384, "GLOBE_SCREENS", 1, 0);
  s_FenGui.Draw(true);
  g_GlobeMgr.Draw();
  g_Vex.DrawFixedObjects();
  // Sprites come after the fixed stamps, so the title, gifts and award lie over the globe.
  g_Vex.DrawDynamicObjects();
}

bool CGlobeState::OnRePaint(bool) {
  DrawMainObjects();
  return true;
}

bool CGlobeState::OnPop(DWORD) {
  if (!CMessageBoxState::m_bDialogTransitionFade) OnRePaint(false);
  return true;
}

bool CGlobeState::OnRefresh() {
  CBaseState::OnRefresh();
  if (g_TalkTestMgr.IsActive()) g_TalkTestMgr.OnRefresh();
  return true;
}

// The guide is told whatever the base call reports, and only the base's result is returned.
// OnRestore works the same way.
bool CGlobeState::OnScreenChange() {
  const bool ok = CBaseState::OnScreenChange();
  g_Person.OnScreenChange();
  return ok;
}

bool CGlobeState::OnRestore() {
  const bool ok = CBaseState::OnRestore();
  g_Person.OnRestore();
  return ok;
}

bool CGlobeState::ExistAwardSprite() { return Utils_ExistSpriteID(kAwardSpriteId); }

// Shows picture 2 for a perfect game and 1 otherwise. If the award sprite cannot be made it
// returns false and adds no sparkles.
bool CGlobeState::DisplayAward(bool perfect) {
  CSprite* award = AddSprite(kAwardSpriteId, 512, 384, 9990, "GlobeAwardLogic");
  if (!award) return false;
  award->SetImage("GLOBE_AWARDS", perfect ? 2 : 1);
  DWORD delay = 1000;
  // The sparkles lie over the award, at depth 9999 against its 9990. They start 35 to 80 ms apart
  // after the first second, so the last of the 64 begins between 1000 + 63 * 35 = 3205 and 1000 +
  // 63 * 80 = 6040 ms.
  for (int i = 0; i < 64; ++i) {
    const int x = 512 + Fen_GetRandom(-163, 163);
    const int y = 384 + Fen_GetRandom(-232, 232);
    if (CSprite* s = AddSprite(1701, x, y, 9999, "AniCycleRemove")) {
      s->SetDrawFlag(DRAWF_HIDDEN);
      s->SetImage("GAME_PARTICLES_SPARKLE");
      s->SetAni("GAME_FORWARD125", 1);
      s->GetLogic()->m_dwTime1 = 0;
      s->GetLogic()->SetTimeDelay(delay);
    }
    delay += DWORD(Fen_GetRandom(35, 80));
  }
  return true;
}

bool CGlobeState::OnUpdate() {
  UpdateGlobe();
  UpdateVex32();
  return true;
}

void CGlobeState::UpdateGlobe() {
  g_bLeftClick = false;
  g_bRawLeftClick = false;
  s_dwStateTime += g_dwDeltaTime;
  // The countdown is touched only after a script has switched the reminder on, so the first
  // reminder comes fifteen seconds after that moment and not after entering the screen.
  if (m_bReminderOn && Utils_UpdateCountdownTimer(s_dwClickPlayReminderTimer, kReminderPeriod))
    g_Person.StartTalking("Glober_ClickPlayReminder", 0, false);
  // The script runs before the globe manager, so an intro it starts is already counted down in the
  // same update.
  UpdateSubState();
  g_GlobeMgr.Update();
  g_Person.Update();
  s_FenGui.Update();
  s_FenGui.Draw(false);
}

// Returns whether the line really started. The scripts move on only when it did, so a refused line
// is tried again on the next update.
bool CGlobeState::Say(const char* topic, bool delayed) { return g_Person.StartTalking(topic, delayed ? 1000 : 0, false); }

void CGlobeState::UpdateSubState() {
  m_dwStepTime += g_dwDeltaTime;
  // Ready asks for more than a second of silence as well as no speech, which keeps one line from
  // running into the next.
  const bool ready = !g_Person.IsTalking() && g_Person.GetSilentTime() > 1000;
  switch (s_nSubState) {
    case kNewGame: UpdateSubState_NewGame(ready); break;
    case kNewCity: UpdateSubState_NewCity(ready); break;
    case kSelectLevel: UpdateSubState_SelectLevel(ready); break;
    case kContinueLevel: UpdateSubState_ContinueLevel(ready); break;
    case kVote: UpdateSubState_Vote(ready); break;
    case kFirstBonus: UpdateSubState_FirstBonus(ready); break;
    case kFirstBonusMid: UpdateSubState_FirstBonusMid(ready); break;
    case kAllBonus: UpdateSubState_AllBonus(ready); break;
    case kFinishedGame: UpdateSubState_FinishedGame(ready, false); break;
    case kFinishedGamePerfect: UpdateSubState_FinishedGame(ready, true); break;
    case kAllLevelsNormal: UpdateSubState_AllLevels(ready, false); break;
    case kAllLevelsPerfect: UpdateSubState_AllLevels(ready, true); break;
    default: break;
  }
}

void CGlobeState::UpdateSubState_NewGame(bool ready) {
  const bool intro = g_GlobeMgr.IsDoingIntro();
  // Say comes last in these conditions because it starts the speech; placed earlier, it would talk
  // before the other tests had passed.
  if (m_nStep == 0 && ready && Say("Glober_NewGame_0")) {
    IncSeq();
  } else if (m_nStep == 1 && m_dwStepTime > 4000) {
    RaiseLevelToOpen();
    g_GlobeMgr.StartCityIntro(1);
    IncSeq();
  } else if (m_nStep == 2 && ready && !intro && Say("Glober_NewGame_2")) {
    FlashPlayButton();
    IncSeq();
  } else if (m_nStep == 3 && m_dwStepTime > 5000) {
    m_bReminderOn = true;
    IncSeq();
  }
}

void CGlobeState::UpdateSubState_NewCity(bool ready) {
  if (m_nStep == 0 && m_dwStepTime > 1000) {
    // The gift belongs to the city of the level before: at level 4 that is level 3 in city 1. At
    // level 1 CityOf(0) gives 0 and no gift appears.
    if (const int city = CityOf(g_nLevel - 1)) g_GlobeMgr.FadeInCityGift(city, 0);
    IncSeq();
  } else if (m_nStep == 1 && ready && m_dwStepTime > 2000 && Say("Glober_NewCity_1")) {
    IncSeq();
  } else if (m_nStep == 2 && m_dwStepTime > 5000) {
    // The level must be raised first, because the next line looks up the city from it: raised from
    // 3 to 4, it introduces city 2 instead of city 1.
    RaiseLevelToOpen();
    if (const int city = CityOf(g_nLevel)) g_GlobeMgr.StartCityIntro(city);
    IncSeq();
  } else if (m_nStep == 3 && ready && !g_GlobeMgr.IsDoingIntro() &&
             Say(g_GlobeMgr.IsSelectLevel() ? "Glober_NewCity_3_SelectLevel" : "Glober_NewCity_3")) {
    FlashPlayButton();
    IncSeq();
  } else if (m_nStep == 4 && m_dwStepTime > 5000) {
    m_bReminderOn = true;
    IncSeq();
  }
}

void CGlobeState::UpdateSubState_SelectLevel(bool ready) {
  if (m_nStep == 0 && ready && Say("Glober_SelectLevel_0")) {
    IncSeq();
  } else if (m_nStep == 1 && m_dwStepTime > 5000) {
    m_bReminderOn = true;
    IncSeq();
  }
}

void CGlobeState::UpdateSubState_ContinueLevel(bool ready) {
  if (m_nStep == 0 && m_dwStepTime >= 2001) {
    // Outside level selection the globe manager leaves out this city's buttons at Init, so without
    // the intro they would not appear at all.
    if (const int city = CityOf(g_nLevel)) g_GlobeMgr.StartCityIntro(city);
    IncSeq();
  } else if (m_nStep == 1 && ready && !g_GlobeMgr.IsDoingIntro() && Say("Glober_ContinueLevel_1", true)) {
    IncSeq();
  } else if (m_nStep == 2 && m_dwStepTime >= 5001) {
    FlashPlayButton();
    m_bReminderOn = true;
    IncSeq();
  }
}

void CGlobeState::UpdateSubState_Vote(bool ready) {
  switch (m_nStep) {
    case 0:
      if (m_dwStepTime > 1000) {
        g_GlobeMgr.FadeInCityGift(8, 0);
        IncSeq();
      }
      break;
    case 1:
      if (ready && m_dwStepTime > 2000 && Say("Glober_Vote_1")) IncSeq();
      break;
    case 2:
      if (ready && m_dwStepTime > 2000 && Say("Glober_Vote_2")) IncSeq();
      break;
    case 3:
      if (ready && Say("Glober_Vote_3", true)) IncSeq();
      break;
    case 4:
      if (m_dwStepTime > 2000) {
        g_GlobeMgr.AddVoteButtons();
        IncSeq();
      }
      break;
    case 6:
      if (ready && Say("Glober_Vote_6", true)) IncSeq();
      break;
    case 7:
      if (ready && Say("Glober_Vote_7", true)) IncSeq();
      break;
    case 8:
      IncSeq();
      break;
    case 9:
      if (m_dwStepTime > 5000) IncSeq();
      break;
    default:
      break;  // step 5 waits for a vote nobody takes
  }
}

void CGlobeState::UpdateSubState_FirstBonus(bool ready) {
  if (m_nStep == 0 && ready && m_dwStepTime >= 2001 && Say("Glober_FirstBonus_0")) {
    IncSeq();
  } else if (m_nStep == 1 && ready && Say("Glober_FirstBonus_1", true)) {
    IncSeq();
  } else if (m_nStep == 2 && m_dwStepTime > 2000) {
    g_GlobeMgr.AddBonusButtons();
    IncSeq();
  } else if (m_nStep == 3 && ready && m_dwStepTime > 7000 && Say("Glober_FirstBonus_3", true)) {
    IncSeq();
  }
}

void CGlobeState::UpdateSubState_FirstBonusMid(bool ready) {
  if (m_nStep == 0 && ready && m_dwStepTime > 2000 && Say("Glober_FirstBonusMid_0")) IncSeq();
}

void CGlobeState::UpdateSubState_AllBonus(bool ready) {
  if (m_nStep == 0 && ready && m_dwStepTime >= 2001 && Say("Glober_AllBonus_0")) {
    IncSeq();
  } else if (m_nStep == 1 && ready && m_dwStepTime >= 15001 && Say("Glober_AllBonus_1", true)) {
    IncSeq();
  }
}

void CGlobeState::UpdateSubState_FinishedGame(bool ready, bool perfect) {
  if (m_nStep == 0 && ready && m_dwStepTime >= 1001) {
    // The award comes once; the step moves on only when the guide's line started.
    if (!ExistAwardSprite()) DisplayAward(perfect);
    if (Say(perfect ? "Glober_FinishedGamePerfect_0" : "Glober_FinishedGame_0", true)) IncSeq();
  } else if (m_nStep == 1 && ready && !ExistAwardSprite() &&
             Say(perfect ? "Glober_FinishedGamePerfect_1" : "Glober_FinishedGame_1")) {
    IncSeq();
  } else if (m_nStep == 2) {
    // The flags are set only after the last line has started. Leaving the screen earlier keeps
    // them unset, and the finale plays again on the next visit.
    g_User.SetFinishedGame(true);
    if (perfect) g_User.SetFinishedGamePerfect(true);
    IncSeq();
  }
}

void CGlobeState::UpdateSubState_AllLevels(bool ready, bool perfect) {
  if (m_nStep == 0 && ready && m_dwStepTime > 1000 &&
      Say(perfect ? "Glober_AllLevelsPerfect_0" : "Glober_AllLevelsNormal_0"))
    IncSeq();
}

bool CGlobeState::OnCommand(WORD, DWORD command, LONG) {
  // The globe manager looks first. It takes a level button's id and posts kPlayCommand, which it
  // does not take itself, so that command reaches the switch below.
  if (g_GlobeMgr.OnCommand(int(command))) return true;
  if (g_TalkTestMgr.IsActive() && g_TalkTestMgr.OnCommand(int(command))) return true;
  switch (command) {
    case 40026:
      if (g_TalkTestMgr.IsActive()) g_TalkTestMgr.OnRefresh();
      return true;
    case kMenuCommand:
      OnUpdate();
      Title_PostCommand(40012, 0);
      return true;
    case kPlayCommand:
      OnUpdate();
      g_nStartLevel = g_GlobeMgr.GetCurLevel();
      // In level selection the chosen level also becomes the game's level. Otherwise g_nLevel is
      // left alone and only the start level follows the globe.
      if (g_GlobeMgr.IsSelectLevel()) g_nLevel = g_nStartLevel;
      Title_PostCommand(40005, 0);
      return true;
    case kUnlockCommand:
      // Only the seventh command since Init acts. The equality test keeps an eighth from doing it
      // all again, as the counter is reset nowhere but in Init.
      if (++s_nUnlockCounter == 7) {
        g_User.UnlockLevels(g_nTrack);
        // The music has to stop before the loader is called, because it is asked to unload the
        // track only if it is not playing.
        if (CSoundMgr* sounds = g_Vex.IsValid() ? g_Vex.GetSoundMgr() : nullptr)
          if (CSound* music = sounds->GetSound("MUSIC_GLOBE")) music->StopBuf();
        g_MusicLoader.UnloadMusicIfNotPlaying("MUSIC_GLOBE");
        g_bGlobeSelectLevel = true;
        Title_PostCommand(42023, LONG(kGlobeStateId));
      }
      return true;
    case 45255:
      IncSeq();
      AddTrophySprite(true);
      AddCityGlowSprite();
      AddCityFireworks();
      g_SignMgr.DoStarBurst();
      Sounds_GlobeApplause();
      return true;
    default:
      return false;
  }
}

bool CGlobeState::OnLButtonDown(WORD flags, int x, int y) {
  g_bLeftClick = true;
  g_bRawLeftClick = true;
  const bool award = ExistAwardSprite();
  // While the award is up the GUI gets no press, so buttons beneath it cannot be hit. Such a click
  // goes to the guide's speech instead, as does one the GUI did not take, unless the talk test is
  // active.
  const bool taken = !award && s_FenGui.OnLButtonDown(flags, x, y);
  if ((award || !taken) && g_Person.IsReallyTalking() && !g_TalkTestMgr.IsActive()) g_Person.DoTalkClick();
  return true;
}

bool CGlobeState::OnLButtonUp(WORD flags, int x, int y) {
  // Releases are passed on even under the award, so a button pressed before it appeared still
  // learns that the mouse was let go.
  s_FenGui.OnLButtonUp(flags, x, y);
  return true;
}

bool CGlobeState::OnMouseMove(WORD flags, int x, int y) {
  s_FenGui.OnMouseMove(flags, x, y);
  return true;
}

bool CGlobeState::OnKeyDown(int, LONG key) {
  // Escape posts the Menu button's command, so both ways out run through the same case in
  // OnCommand.
  if (key == 27) {
    Title_PostCommand(kMenuCommand, 0);
    return true;
  }
  if (!g_bDevMode) return false;
  if (Frontend_CareerDevKey(key, s_FenGui, kGlobeStateId)) return true;
  switch (key) {
    case 71:
      // Successive presses show the gifts of cities 1 to 8 in turn. After that no city has the id,
      // FadeInCityGift returns false and nothing appears. Init does not reset the counter.
      g_GlobeMgr.FadeInCityGift(s_nGiftKeyCity++, 0);
      return true;
    default:
      return false;
  }
}

// CPlayState's life: the screen's set-up and tear-down with the automatic save, the level start,
// its controls, the game-wide singletons it brings up and down, and the music, ambient loop and
// rain of the level.
#include <strings.h>

#include <cstdio>

#include "base/fen/FenRandom.h"
#include "base/fen/FenTime.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "framework/FenGameWnd.h"
#include "framework/FenGuiMgr.h"
#include "framework/FenGuiVexCtrls.h"
#include "game/bar/Bar.h"
#include "game/bar/BarReach.h"
#include "game/bar/TopBar.h"
#include "game/app/Cursor.h"
#include "game/goals/GoalMgr.h"
#include "game/goals/GoalReach.h"
#include "game/app/DevMode.h"
#include "game/screenkit/Fades.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/sound/Sounds.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/sound/AmbientMgr.h"
#include "game/app/CheatMgr.h"
#include "game/town/EventMgr.h"
#include "game/app/GameMgr.h"
#include "game/town/GameStats.h"
#include "game/town/LevelMgr.h"
#include "game/frontend/GlobeState.h"
#include "game/town/MapMgr.h"
#include "game/town/MapGlobals.h"
#include "game/town/Player.h"
#include "game/town/RadiusMgr.h"
#include "game/talk/SignMgr.h"
#include "game/talk/TalkMgr.h"
#include "game/town/ResData.h"
#include "game/screenkit/WeatherEffects.h"
#include "game/talk/TipMgr.h"
#include "game/app/User.h"
#include "vex/DynamicMgr.h"
#include "vex/FixedMgr.h"
#include "vex/ImageMgr.h"
#include "vex/Vex.h"
#include "game/talk/MailMgr.h"
#include "game/frontend/QuitState.h"
#include "game/talk/TalkTestMgr.h"

// The level's ambient loop; defined with the play screen among the game-wide singletons.
CAmbientMgr g_AmbientMgr;

namespace {

// The play screen's own controls; bars, boards and tips add theirs to it.
CFenGuiMgr s_FenGui;

constexpr DWORD kTravelState = 50;
constexpr DWORD kTitleState = 3;
constexpr int kSkipTutorialButton = 45251;
constexpr int kSaveButton = 1010;
constexpr int kCloseButton = 2803;
constexpr int kNumBlueprints = 37;

HWND GameWindow() {
  CFenGameWnd* window = CFenGameWnd::GetGameWnd();
  return window ? window->GetHandle() : nullptr;
}

// The sprites a new level must not inherit: flying objects, the tip arrow, the hard-hat truck.
void RemoveLeftoverSprites() {
  for (DWORD id : {201u, 1305u, 5306u}) Utils_RemoveSpriteID(id, false);
}

// The level's first picture: the sprites brought up to date and drawn, then revealed through a wipe.
void RevealFirstPicture() {
  if (!g_Vex.IsValidFast()) return;
  g_Vex.UpdateObjects(1);
  g_Vex.UpdateObjects(1);
  g_Vex.DrawFixedObjects();
  g_Vex.DrawDynamicObjects();
  Fades_DoRandomTransition(650);
}

}  // namespace

bool (*CPlayState::s_pfnPushState)(DWORD id) = nullptr;

bool CPlayState::Push(DWORD id) {
  if (s_pfnPushState) return s_pfnPushState(id);
  return g_StateMgr.PushState(id);
}

CFenGuiMgr* CPlayState::GetFenGui() { return &s_FenGui; }

CPlayState::~CPlayState() {
  if (g_pPlayState == this) CPlayState::Term();
}

void CPlayState::Clear() {
  CBaseState::Clear();
  m_nSubState = 0;
  m_dwSubStateTime = 0;
  m_nSubStateDelay = 0;
  m_dwSubStateDelayTime = 0;
  m_nCommandDelay = 0;
  m_dwCommandDelayTime = 0;
  m_nClickSubState = 0;
  m_nClickCommand = 0;
  m_nClickCommandParam = 0;
  m_dwTipRequestTime = 0;
  m_nTipRequestIndex = 0;
  m_nTipRequestValue = 0;
  m_nTipRequestX = 0;
  m_nTipRequestY = 0;
  m_dwSaveCountdown = 0;
}

bool CPlayState::Init(DWORD id, int param, void* data, DWORD flags) {
  Utils_LogTrace("CPlayState::Init() - Enter\n");
  ShowBusyCursor(true);
  if (!CBaseState::Init(id, param, data, flags)) {
    ShowBusyCursor(false);
    return false;
  }
  g_pPlayState = this;
  g_pTownEngine = &g_Vex;
  // The play screen draws most of the game's own pictures, which start-up left to be decoded when
  // wanted: they are decoded here together, while the level loads, rather than one by one in play.
  if (g_Vex.IsValid()) g_Vex.GetImageMgr()->DecodeDeferred();
  g_nNewGiftCity = 0;
  if (g_bUseSaveGameData) g_bDoTravelScreen = false;
  s_FenGui.Term();
  s_FenGui.Init(GameWindow(), nullptr);
  g_pPlayGui = &s_FenGui;
  g_AmbientMgr.Init(g_nMusicVolume);
  g_SignMgr.Init();
  g_TipMgr.Init();
  std::snprintf(g_sQuitConfirmationPlayFifID, sizeof g_sQuitConfirmationPlayFifID, "%s",
                "MSG_QUITCONFIRMATION_PLAY");
  if (!g_bDoTravelScreen) {
    ResetValuesForNewGame();
    // A missing mail file only means no letter is ever due.
    g_MailMgr.Init();
  }
  g_bGameOver = false;
  g_bGameActive = true;
  g_bLeftClick = g_bRawLeftClick = g_bRightClick = g_bKeyDown = g_bGuiButtonClick = false;
  g_bLevelDone = false;
  m_dwSaveCountdown = 0;
  g_nMusicTrack = 0;
  if (!g_bDoTravelScreen) {
    g_CheatMgr.Init(GameWindow());
    g_GameStats.Init();
  }
  g_LevelStats.Init();
  LoadScreen("Play", 2, false);
  LoadScreen("Play", 1, false);
  AddGuiControls();

  const bool loaded = g_bUseSaveGameData;
  if (loaded) {
    g_bInitSpriteForLoadGame = true;
    g_bDoTravelScreen = false;
    g_nLevel = g_nStartLevel = g_User.GetHighestUnlockedLevel(g_nTrack);
    const bool ok = Load(g_SaveData, g_SaveData + g_dwSaveDataSize) != nullptr;
    if (ok && g_bDoTravelScreen && g_nPlayMode == 0) {
      g_bInitSpriteForLoadGame = g_bUseSaveGameData = false;
      SetSubState(0);
      Post(42023, kTravelState);
      Utils_LogTrace("Load game taking us to the travel screen...\n");
      ShowBusyCursor(false);
      return true;
    }
    if (!ok) {
      g_bInitSpriteForLoadGame = g_bUseSaveGameData = false;
      SetSubState(0);
      Post(42023, kTitleState);
      Post(43090, 0);
      Utils_LogTrace("Load game data failure...\n");
      ShowBusyCursor(false);
      return true;
    }
    if (g_LevelMgr.IsTutorialLevel() && g_TipMgr.IsTutorialActive()) AddSkipTutorialButton();
    SetSubState(m_nSubState);
  }
  g_nNumTrackLevels = CLevelMgr::CalculateNumLevelsForTrack(g_nTrack);
  g_bDoTravelScreen = false;
  if (loaded) {
    g_GameMgr.CreateCoverSpritesForLevel(g_LevelMgr.GetMapID());
    PlayNextMusicTrack();
    DrawMainObjects();
    ShowBusyCursor(false);
    RevealFirstPicture();
  } else {
    SetSubState(1);
    ++g_nNumPlays;
  }
  Utils_LogTrace("CPlayState::Init() - Exit\n");
  return true;
}

void CPlayState::ResetValuesForNewGame() {
  if (g_nStartLevel < 1) g_nStartLevel = 1;
  g_bCheater = false;
  g_bDevMode = false;
  g_int64GameStartTime = LONGLONG(Fen_GetSystemTime());
  Utils_CreateGuid(g_sGameGuid, sizeof g_sGameGuid, false);
  g_dwGameTime = 0;
  g_bGameOver = false;
  g_bGameActive = true;
  g_bLeftClick = g_bRightClick = g_bKeyDown = false;
  g_nLevel = g_nStartLevel;
  g_nScore = g_nAppeal = g_nPowerUsed = g_nPowerGenerated = 0;
  g_bMorePowerups = g_bDoTravelScreen = g_bLevelDone = false;
  g_bHaveWorkerLightning = g_bHaveTechLightning = false;
  g_UserMgr.UpdateDefaultUser();
  g_User.IncNumPlays();
}

void CPlayState::Term() {
  if (m_dwID == kFenNoState && g_pPlayState != this) {
    Clear();
    return;
  }
  Utils_LogTrace("CPlayState::Term() - Enter\n");
  g_bPlayStateTerm = true;
  if (!g_bGameOver && g_pPlayState) {
    if (g_bDoTravelScreen) ShowBusyCursor(true);
    UpdateSaveGameData(true);
    Utils_LogTrace("CPlayState::Term() - Auto-saving the game data...\n");
    g_GameMgr.SaveGameDataToFile();
  }
  if (g_Vex.IsValidFast()) {
    g_MapMgr.StopLoopingSounds();
    g_Bar.StopLoopingSounds();
    Sounds_StopMusicTrack(3000);
  }
  if (g_CheatMgr.IsCheater()) g_bCheater = true;
  if (g_TalkTestMgr.IsActive()) g_TalkTestMgr.Term();
  g_MapMgr.Term();
  g_Bar.Term();
  g_TopBar.Term();
  g_EventMgr.Term();
  g_GoalMgr.Term();
  g_AmbientMgr.Term();
  g_Player.Term();
  g_Person.Term();
  g_Worker.Term();
  g_TalkMgr.Term();
  g_TipMgr.Term();
  g_SignMgr.Term();
  g_MailMgr.Term();
  g_RadiusMgr.Term();
  if (!g_bDoTravelScreen) g_CheatMgr.Term();
  CBaseState::Term();
  if (CUser* user = g_UserMgr.GetUserFromGuid(g_User.GetGuid())) user->Copy(g_User);
  s_FenGui.Term();
  g_pPlayGui = nullptr;
  g_bUseSaveGameData = false;
  g_GameMgr.CreateCoverSpritesForLevel(0);
  if (g_Vex.IsValidFast()) {
    if (CFixedMgr* fixed = g_Vex.GetFixedMgr()) fixed->RemoveAll();
    if (CDynamicMgr* dynamics = g_Vex.GetDynamicMgr()) dynamics->RemoveAll();
  }
  Clear();
  m_dwID = kFenNoState;
  g_pPlayState = nullptr;
  g_pTownEngine = nullptr;
  g_nPlaySubState = 0;
  g_nStartLevel = 1;
  g_bPlayStateTerm = false;
  Utils_LogTrace("CPlayState::Term() - Exit\n");
}

// Level start, the entry action of sub-state 1; false when the map or a goal slot cannot be set
// up, and then no level runs.
bool CPlayState::EnterLevelStart() {
  Utils_LogTrace("CPlayState::SetSub_Reset() - ENTER (Level = %i, Track = %i\n", g_nLevel, g_nTrack);
  Effects_RemoveRain();
  g_LevelMgr.Init(g_nLevel, g_nPlayMode, g_nTrack);
  g_bLoadLevelsFromFile = false;
  g_nPowerGenerated = g_nPowerUsed = g_nAppeal = 0;
  g_bLevelDone = g_bHaveWorkerLightning = g_bHaveTechLightning = false;
  PlayNextMusicTrack();
  g_User.SetLevelStatusIfBetter(g_nTrack, g_nLevel, 1);
  g_dwLevelTimer = g_LevelMgr.GetLevelTimer();
  g_dwLevelTime = 0;
  RemoveSkipTutorialButton();
  g_User.IncLevelNumPlays(g_nTrack, g_nLevel);
  EnableSaveButton(false);
  g_nMulti = 1;
  g_bOkToSave = false;
  g_dwLastTipTime = g_dwGameTime;
  g_bGuiButtonClick = g_bRawLeftClick = false;
  g_LevelStats.ResetStats();
  RemoveLeftoverSprites();
  g_TipMgr.ReInitForLevel(g_nLevel);
  g_SignMgr.EndConfetti(true);
  g_GameMgr.SetLastLevel(g_nLevel, g_nPlayMode);
  g_GameMgr.SetMaxLevel(g_nLevel, g_nPlayMode);
  if (!g_MapMgr.Init(g_LevelMgr.GetMapID(), g_LevelMgr.GetLevel())) return false;
  g_AmbientMgr.SetupForLevel();
  StartDefaultAmbientTrackForCurLevel();
  g_GameMgr.CreateCoverSpritesForLevel(g_LevelMgr.GetMapID());
  g_EventMgr.Init();
  g_Player.Init();
  g_Player.AddMoney(g_LevelMgr.GetPlayerStartMoney(), false);
  g_Player.AddMaterials(g_LevelMgr.GetPlayerStartMaterials());
  g_Player.AddWorkers(g_LevelMgr.GetPlayerStartWorkers());
  g_Player.AddTechs(g_LevelMgr.GetPlayerStartTechs());
  for (int n = 1; n <= kNumBlueprints; ++n)
    if (RD_IsBlueprintOwnedAtLevelStart(n, g_nLevel, g_nPlayMode)) g_Player.SetBlueprintOwned(n);
  g_TalkMgr.Init(g_LevelMgr.GetTrack(), g_LevelMgr.GetLevel(), g_LevelMgr.GetHoodID(), g_LevelMgr.GetPersonID());
  g_Person.Init(g_LevelMgr.GetPersonID(), true);
  if (g_LevelMgr.IsTutorialLevel()) g_Person.SetAlwaysAppear();
  g_Worker.Init(CPerson::kWorkerId, true);
  g_GoalMgr.Init();
  for (int slot = 0; slot < 5; ++slot) {
    int type = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0;
    if (!g_LevelMgr.GetPlayerGoalInfo(slot, &type, &d1, &d2, &d3, &d4)) return false;
    g_GoalMgr.AddGoalFromRawData(type, d1, d2, d3, d4);
  }
  g_GoalMgr.ReadHiddenGoals();
  g_GoalMgr.UpdateMiniGoalSpriteText();
  g_nAppeal = g_MapMgr.CalculateNeighborhoodAppeal();
  g_nPowerUsed = g_MapMgr.CalculateNeighborhoodPowerUsed();
  g_nPowerGenerated = g_MapMgr.CalculateNeighborhoodPowerGenerated();
  if (strcasecmp(g_LevelMgr.GetMapTheme(), "Snow") == 0) {
    if (!Effects_ExistSnow()) Effects_AddSnow();
  } else {
    Effects_RemoveSnow();
  }
  g_Bar.Init(g_Bar.GetTheme(), g_Bar.GetTheme());
  g_Bar.SetMenu(g_LevelMgr.IsTutorialLevel() ? 0 : 1, false);
  g_TopBar.Init(g_nPlayMode);
  g_TopBar.Update();
  g_RadiusMgr.Init();
  DrawMainObjects();
  RevealFirstPicture();
  return SetSubState(9);
}

void CPlayState::StartDefaultAmbientTrackForCurLevel() {
  g_AmbientMgr.PlayDefaultAmbientTrackForTheme(g_LevelMgr.GetMapTheme(), 1000);
}

void CPlayState::AddRain() {
  g_AmbientMgr.PlayAmbientTrack(kAmbientRainPath, kAmbientRainName, 1000);
  Effects_AddRain();
}

void CPlayState::StopRain() {
  StartDefaultAmbientTrackForCurLevel();
  Effects_StopRain();
}

void CPlayState::PlayNextMusicTrack() {
  // Eight tracks drawn without repeats for as long as the program runs.
  static CFenRandom s_Tracks;
  static const bool s_bInit = s_Tracks.Init(1, 8);
  (void)s_bInit;
  Sounds_MusicTrack(s_Tracks.GetRandomValue(), 5000);
}

void CPlayState::AddGuiControls() {
  if (!g_Vex.IsValidFast()) return;
  struct Button {
    int id, command, x, y, z;
    const char* set;
    int flags;
  };
  static constexpr Button kButtons[] = {
      {40019, 40019, 880, 653, 10, "PLAY_BUTTONS_MENU", 640},
      {42060, 42060, 971, 653, 10, "PLAY_BUTTONS_HELP", 640},
      {kCloseButton, 43080, 1019, 6, 2999, "GAME_BUTTONS_PLAYCLOSE", 128},
  };
  for (const Button& b : kButtons) {
    auto* button = new CFenGuiVex32SpriteButtonCtrl();
    if (!button->Init(b.id, b.x, b.y, b.z, b.command, &g_Vex, b.set, b.flags) || !s_FenGui.AddControl(button, true))
      delete button;
  }
  UpdateWindowsButtons();
}

// The pictures the play screen draws itself are redrawn after the display changed mode or lost
// its surfaces: the map, a talking character's bubble, the goal summary and the level's cover.
bool CPlayState::RedoImages() {
  g_MapMgr.OnScreenChange();
  for (CPerson* person : {&g_Person, &g_Worker})
    if (person->IsTalking()) person->OnScreenChange();
  g_GoalMgr.OnScreenChange();
  g_SignMgr.OnScreenChange();
  g_GameMgr.RestoreCoverSpriteImages();
  return true;
}

bool CPlayState::OnScreenChange() {
  if (!CBaseState::OnScreenChange() || !RedoImages()) return false;
  UpdateWindowsButtons();
  return true;
}

bool CPlayState::OnRestore() { return CBaseState::OnRestore() && RedoImages(); }

void CPlayState::UpdateWindowsButtons() {
  if (!g_Vex.IsValidFast()) return;
  // The close button serves the full screen only; in a window the window has its own, so the
  // button is hidden there as well as disabled.
  const bool fullScreen = !g_Vex.IsWindowed();
  CDynamicMgr* sprites = g_Vex.GetDynamicMgr();
  for (int id : {2802, kCloseButton}) {
    if (fullScreen)
      s_FenGui.EnableControl(id);
    else
      s_FenGui.DisableControl(id);
    if (CDynamic* sprite = sprites ? sprites->GetDynamicFromID(DWORD(id)) : nullptr) {
      if (fullScreen)
        sprite->ClearDrawFlag(DRAWF_HIDDEN);
      else
        sprite->SetDrawFlag(DRAWF_HIDDEN);
    }
  }
}

void CPlayState::AddSkipTutorialButton() {
  if (!g_Vex.IsValidFast() || s_FenGui.GetControlFromID(45233) || s_FenGui.GetControlFromID(kSkipTutorialButton))
    return;
  auto* button = new CFenGuiVex32SpriteButtonCtrl();
  if (!button->Init(kSkipTutorialButton, 94, 72, 10, kSkipTutorialButton, &g_Vex, "PLAY_BUTTONS_SKIPENTIRETUTORIAL",
                    4736) ||
      !s_FenGui.AddControl(button, true))
    delete button;
}

void CPlayState::RemoveSkipTutorialButton() {
  if (CFenGuiCtrl* button = s_FenGui.GetControlFromID(kSkipTutorialButton)) button->SetFlag(8192);
}

void CPlayState::EnableSaveButton(bool enable) {
  if (!s_FenGui.GetControlFromID(kSaveButton)) return;
  if (enable)
    s_FenGui.EnableControl(kSaveButton);
  else
    s_FenGui.DisableControl(kSaveButton);
}

bool CPlayState::OnPush(DWORD pushedId) {
  if (pushedId == 8 && g_CheatMgr.IsCheater()) g_bCheater = true;
  // The box is drawn over a still picture of the play screen: the characters stay out of it
  // rather than stand frozen there with their words under the box.
  g_Person.HideSprites();
  g_Worker.HideSprites();
  return true;
}

bool CPlayState::OnPop(DWORD poppedId) {
  switch (poppedId) {
    case 8:
      m_nSubState = 99;
      g_nPlaySubState = 99;
      Post(42070, 0);
      return true;
    case 48:
      return true;
    case 25:
      // The quit dialog: its choice is left in its flags; a dismissal only repaints.
      if (CQuitState::m_bEscDialog) {
        OnRePaint(true);
      } else if (CQuitState::m_bExitApp) {
        if (CFenGameWnd* window = CFenGameWnd::GetGameWnd()) window->PostMessage(16, 0, 0);
      } else {
        Post(40012, 0);
      }
      return true;
    default:
      OnRePaint(true);
      return true;
  }
}

void CPlayState::DrawMainObjects() {
  if (!g_Vex.IsValidFast()) return;
  s_FenGui.Draw(true);
  // The town picture is composed afresh (plots included) whenever the screen is drawn whole.
  g_MapMgr.Draw(true);
  g_Bar.Draw();
  g_TopBar.Draw();
}

bool CPlayState::OnRePaint(bool) {
  if (!g_Vex.IsValidFast()) return true;
  LoadScreen("Play", 2, false);
  LoadScreen("Play", 1, false);
  DrawMainObjects();
  s_FenGui.Draw(true);
  g_Vex.DrawFixedObjects();
  g_Vex.DrawDynamicObjects();
  return true;
}

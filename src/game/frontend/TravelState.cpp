// The travel map screen: its set-up, the guide's script driven by the route's posted commands, the
// reminder, the buttons and keys, and the drawing of the map and its completion line.
#include "game/frontend/TravelState.h"

#include <cstdio>

#include "base/fen/FenInfoFormat.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "framework/FenGameWnd.h"
#include "framework/FenGuiMgr.h"
#include "framework/FenGuiVexCtrls.h"
#include "game/app/Cursor.h"
#include "game/app/DevMode.h"
#include "game/app/MessageBoxState.h"
#include "game/app/User.h"
#include "game/frontend/TitlePost.h"
#include "game/frontend/TravelMgr.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/screenkit/Fades.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/screenkit/TextUtils.h"
#include "game/sound/Sounds.h"
#include "game/talk/TalkMgr.h"
#include "game/talk/TalkTestMgr.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapGlobals.h"
#include "vex/DynamicMgr.h"
#include "vex/FixedMgr.h"
#include "vex/ImageMgr.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

namespace {

// Runs the map shown between career levels as a small step machine. Each frame UpdateTravel
// advances a step clock and runs one of two scripts, chosen in Init by career level. The scripts
// step on after lines and waits, and OnCommand steps them on when a posted command arrives. The
// controls, the chosen script and the reminder countdown live in file variables rather than in the
// object, so Init has to reset them on every visit. The talk and travel managers must be set up
// before the scripts look up topics and spots.
CFenGuiMgr s_FenGui;
int s_nSubState = 1;
bool s_bAddBackButton = false;
// Counts only while m_bReminderOn is set, and is passed to the countdown helper together with the
// period.
DWORD s_dwClickPlayReminderTimer = 15000;
DWORD s_dwStateTime = 0;
int s_nUnlockCounter = 0;
bool s_bDidIntroTalk = false;

constexpr DWORD kTravelStateId = 50;
constexpr int kButtonFlags = 640;
constexpr DWORD kReminderPeriod = 15000;
constexpr DWORD kSilence = 1000;
constexpr int kGuideId = 16;

HWND GameWindow() {
  CFenGameWnd* window = CFenGameWnd::GetGameWnd();
  return window ? window->GetHandle() : nullptr;
}

// The id serves as both control id and command, so OnCommand can switch on it. The button belongs
// to this function until AddControl accepts it, which is why either failure deletes it here.
bool AddButton(int id, int x, int y, const char* set) {
  if (!g_Vex.IsValid()) return false;
  auto* button = new CFenGuiVex32SpriteButtonCtrl();
  if (!button->Init(id, x, y, 10, id, &g_Vex, set, kButtonFlags) || !s_FenGui.AddControl(button, true)) {
    delete button;
    return false;
  }
  return true;
}

// A negative frame sets the image set without naming a frame, as the logo does with -1; frame 0
// still counts as a named one. Returns null when the engine or its sprite manager is missing.
CSprite* AddSprite(DWORD id, int x, int y, int z, const char* behaviour, const char* set, int frame) {
  CDynamicMgr* dynamics = g_Vex.IsValid() ? g_Vex.GetDynamicMgr() : nullptr;
  CSprite* s = dynamics ? dynamics->AddSprite(id, x, y, z, behaviour, 0) : nullptr;
  if (s) {
    if (frame >= 0)
      s->SetImage(set, DWORD(frame));
    else
      s->SetImage(set);
  }
  return s;
}

// The guide may start a line: not talking, and quiet for more than a second.
bool GuideReady() { return !g_Person.IsTalking() && g_Person.GetSilentTime() > int(kSilence); }

}  // namespace

CFenGuiMgr& CTravelState::GetGui() { return s_FenGui; }
int CTravelState::GetSubState() { return s_nSubState; }

// The constructor calls this too, at a time when the engine may not be valid, so the check has to
// come before the sprite manager is touched.
void CTravelState::Clear() {
  if (g_Vex.IsValid())
    if (CDynamicMgr* dynamics = g_Vex.GetDynamicMgr()) dynamics->RemoveAll();
  m_nStep = 0;
  m_dwStepTime = 0;
  m_bReminderOn = false;
  CBaseState::Clear();
}

bool CTravelState::Init(DWORD id, int param, void* data, DWORD flags) {
  ShowBusyCursor(true);
  // The busy cursor is already on here, so the failure path has to switch it off before leaving.
  if (!CBaseState::Init(id, param, data, flags)) {
    ShowBusyCursor(false);
    return false;
  }
  s_dwStateTime = 0;
  s_bDidIntroTalk = false;
  s_nUnlockCounter = 0;
  s_dwClickPlayReminderTimer = kReminderPeriod;
  s_bAddBackButton = false;
  m_nStep = 0;
  m_dwStepTime = 0;
  m_bReminderOn = false;
  s_FenGui.Term();
  s_FenGui.Init(GameWindow(), nullptr);
  // The helpers that find sprites by id look on the town's engine: on this screen, the game's.
  g_pTownEngine = &g_Vex;

  // Loaded for the current track and level, because SayCountryLine later asks this manager whether
  // a level has its own topic.
  g_TalkMgr.Init(g_nTrack, g_nLevel, 1, kGuideId);
  g_Person.Init(kGuideId, true);
  Utils_UpdateSpriteLogicFunctionForID(5707);
  Utils_UpdateSpriteLogicFunctionForID(5707);
  // Has to precede the first SpotOfLevel below, which reads its spot from this manager.
  g_TravelMgr.Init();

  // The country being left shows its flag at once, without a fade. At level 4 that is the country
  // of level 3; levels 1 to 3 open with no flag put up here.
  if (g_nLevel > 3)
    if (CTravelSpot* previous = SpotOfLevel(g_nLevel - 1)) previous->DoFlag(false);

  AddSprite(1701, 512, 63, 3, "GlobeCloudLogic", "TRAVEL_CLOUDS", 1);
  AddSprite(1701, -475, 63, 3, "GlobeCloudLogic", "TRAVEL_CLOUDS", 1);
  AddSprite(1701, 812, 73, 2, "GlobeCloudLogic", "TRAVEL_CLOUDS", 2);
  AddSprite(1701, 75, 83, 1, "GlobeCloudLogic", "TRAVEL_CLOUDS", 3);
  AddSprite(3701, 200, 82, 5, "DoNothing", "TRAVEL_LOGO", -1);

  // Fixed for the whole visit: level 1 gets the new game script, and later levels the new country
  // script.
  s_nSubState = g_nLevel == 1 ? 1 : 2;

  AddGuiControls();
  Sounds_MusicTrack(kMusicTrackGlobe, 3000);
  AddSprite(1701, 179, 66, 1890, "DoNothing", "TRAVEL_TITLE", 1);
  // Draws the whole screen once the sprites and controls exist and before the transition starts.
  DrawMainObjects();
  Fades_DoRandomTransition(750);
  ShowBusyCursor(false);
  Fen_ForceShowCursor();
  return true;
}

void CTravelState::Term() {
  CBaseState::Term();
  if (g_Vex.IsValid())
    if (CDynamicMgr* dynamics = g_Vex.GetDynamicMgr()) dynamics->RemoveAll();
  // The preview was handed a pointer to s_FenGui when it was opened, so it is ended before the
  // controls are.
  if (g_TalkTestMgr.IsActive()) g_TalkTestMgr.Term();
  g_TalkMgr.Term();
  g_Person.Term();
  g_TravelMgr.Term();
  s_FenGui.Term();
  // Cleared only while it still points to the engine this screen set, so a pointer installed by
  // another screen survives.
  if (g_pTownEngine == &g_Vex) g_pTownEngine = nullptr;
  Clear();
}

// Goes through the city id of the level on the current track and uses that id as the spot index.
// Callers must check for null.
CTravelSpot* CTravelState::SpotOfLevel(int level) {
  return g_TravelMgr.GetSpotAtIndex(CLevelMgr::GetCareerCityID(g_nTrack, level));
}

void CTravelState::AddGuiControls() {
  s_bAddBackButton = true;
  if (s_bAddBackButton) AddButton(kMenuCommand, 412, 746, "TRAVEL_BUTTONS_MENU");
  AddButton(kPlayCommand, 612, 746, "TRAVEL_BUTTONS_PLAY");
}

void CTravelState::FlashPlayButton() {
  // The button is looked up by id because no pointer to it is kept; if it was never added, nothing
  // happens.
  if (CFenGuiCtrl* play = s_FenGui.GetControlFromID(kPlayCommand)) play->SetFlashing(30000, 500);
}

void CTravelState::DrawCompletionText() {
  char text[256];
  fifsprintf(text, "FIS_TRAVEL_COMPLETION", "%i%%", 1);
  const RECT rect{4, 694, 450, 710};
  Utils_DrawFenTextToPages(text, &rect, "Primary", 0, 800, 0xF0F0F0, 255, 1, 1, 0, 128, 0, 6, 0);
}

// The order of the draw calls matters: the fixed layer comes first, then the completion line, then
// the moving sprites, so a later one covers an earlier one where they overlap.
void CTravelState::DrawMainObjects() {
  if (!g_Vex.IsValid()) return;
  if (CFixedMgr* stamps = g_Vex.GetFixedMgr())
    if (g_Vex.GetImageMgr()->ExistImageSet("TRAVEL_SCREENS")) stamps->AddTile(512, 384, "TRAVEL_SCREENS", 1, 0);
  s_FenGui.Draw(true);
  g_TravelMgr.DrawUnlockedSpots();
  g_Vex.DrawFixedObjects();
  DrawCompletionText();
  g_Vex.DrawDynamicObjects();
}

bool CTravelState::OnRePaint(bool) {
  DrawMainObjects();
  return true;
}

bool CTravelState::OnPop(DWORD) {
  // With the dialog's transition fade set, nothing is repainted here.
  if (!CMessageBoxState::m_bDialogTransitionFade) OnRePaint(false);
  return true;
}

bool CTravelState::OnRefresh() {
  CBaseState::OnRefresh();
  if (g_TalkTestMgr.IsActive()) g_TalkTestMgr.OnRefresh();
  return true;
}

bool CTravelState::OnScreenChange() {
  // The guide is told whatever the base class answers, but only the base result is returned.
  const bool ok = CBaseState::OnScreenChange();
  g_Person.OnScreenChange();
  return ok;
}

bool CTravelState::OnRestore() {
  const bool ok = CBaseState::OnRestore();
  g_Person.OnRestore();
  return ok;
}

// Passes a delay of 2000 and a length of 1000. A null spot gives false, so callers can pass a
// lookup result unchecked.
bool CTravelState::DoCountryIntro(CTravelSpot* spot) { return spot ? spot->DoFadeIn(2000, 1000) : false; }

bool CTravelState::DoTravelPathAnimation() {
  // Routes are indexed by the career level itself, unlike spots, which are found through a city
  // id.
  CTravelPath* path = g_TravelMgr.GetPathAtIndex(g_nLevel);
  return path ? path->DoPathAnimation(1000, 3000) : false;
}

bool CTravelState::OnUpdate() {
  UpdateTravel();
  UpdateVex32();
  return true;
}

void CTravelState::UpdateTravel() {
  // OnLButtonDown raises both flags; dropping them at the start of the frame keeps a press from
  // lasting beyond the next update.
  g_bLeftClick = false;
  g_bRawLeftClick = false;
  s_dwStateTime += g_dwDeltaTime;
  // The flag is tested first, so the countdown stands still until a script turns the reminder on
  // and then starts from the full 15000 set in Init.
  if (m_bReminderOn && Utils_UpdateCountdownTimer(s_dwClickPlayReminderTimer, kReminderPeriod))
    g_Person.StartTalking("Travel_ClickPlayReminder", 0, false);
  // The script goes before the guide and the controls, so a line or a flash it starts is seen by
  // their updates in the same frame.
  UpdateSubState();
  g_Person.Update();
  s_FenGui.Update();
  s_FenGui.Draw(false);
}

void CTravelState::UpdateSubState() {
  // Time since the last IncSeq, which sets it back to zero; every wait in the scripts is therefore
  // measured from the start of its step.
  m_dwStepTime += g_dwDeltaTime;
  if (s_nSubState == 1)
    UpdateSubState_NewGame();
  else
    UpdateSubState_NewCountry();
}

void CTravelState::UpdateSubState_NewGame() {
  const bool ready = GuideReady();
  if (m_nStep == 0 && ready && g_Person.StartTalking("Travel_NewGame_0", 0, false)) IncSeq();
  // The counter is left alone here. Commands 45259 and 45260 each add one, taking it from 1 to 3,
  // where the next line waits.
  if (m_nStep == 1 && ready && g_Person.StartTalking("Travel_NewGame_1", 0, false))
    DoCountryIntro(g_TravelMgr.GetSpotAtIndex(1));
  if (m_nStep == 3 && ready && m_dwStepTime > 2000 && g_Person.StartTalking("Travel_NewGame_2", 0, false)) {
    FlashPlayButton();
    IncSeq();
  }
  // The 5000 run from the moment the last line started, not from its end. After this step no
  // condition matches, so the script rests.
  if (m_nStep == 4 && m_dwStepTime > 5000) {
    m_bReminderOn = true;
    IncSeq();
  }
}

bool CTravelState::SayCountryLine(int line) {
  char topic[64];
  std::snprintf(topic, sizeof topic, "Travel_NewCountry_%i_TargetLevel_%i", line, g_nLevel);
  if (!g_TalkMgr.FindTopic(topic)) std::snprintf(topic, sizeof topic, "Travel_NewCountry_%i_Generic", line);
  return g_Person.StartTalking(topic, 0, false);
}

void CTravelState::UpdateSubState_NewCountry() {
  const bool ready = GuideReady();
  // The step moves only if the line really started; otherwise the same line is tried again on a
  // later frame.
  if (m_nStep == 0 && ready && SayCountryLine(0)) IncSeq();
  if (m_nStep == 1 && ready && SayCountryLine(1)) {
    DoCountryIntro(SpotOfLevel(g_nLevel));
    IncSeq();
  }
  // Step 2 becomes 4 through the two commands in OnCommand, so this line waits until both flag
  // changes have been asked for.
  if (m_nStep == 4 && ready && SayCountryLine(2)) {
    FlashPlayButton();
    IncSeq();
  }
  if (m_nStep == 5 && m_dwStepTime > 5000) {
    m_bReminderOn = true;
    IncSeq();
  }
}

bool CTravelState::OnCommand(WORD, DWORD command, LONG) {
  // An open talk preview gets each command first and can keep it from the screen.
  if (g_TalkTestMgr.IsActive() && g_TalkTestMgr.OnCommand(int(command))) return true;
  switch (command) {
    case kMenuCommand:
      // Runs one more full frame before the title is told to act.
      OnUpdate();
      Title_PostCommand(40012, 0);
      return true;
    case kPlayCommand:
      OnUpdate();
      Title_PostCommand(40005, 0);
      return true;
    case 40026:
      if (g_TalkTestMgr.IsActive()) g_TalkTestMgr.OnRefresh();
      return true;
    case 45258:
      DoTravelPathAnimation();
      return true;
    case 45259:
      // First of the two steps the scripts wait for: the old country's flag is stopped here, and
      // 45260 then fades in the new one.
      IncSeq();
      if (CTravelSpot* previous = SpotOfLevel(g_nLevel - 1)) previous->StopFlag();
      return true;
    case 45260:
      IncSeq();
      if (CTravelSpot* next = SpotOfLevel(g_nLevel)) next->DoFlag(true);
      return true;
    default:
      return false;
  }
}

bool CTravelState::OnLButtonDown(WORD flags, int x, int y) {
  g_bLeftClick = true;
  g_bRawLeftClick = true;
  const bool taken = s_FenGui.OnLButtonDown(flags, x, y);
  // A press no control took goes to the guide while she is talking, but not while the preview is
  // open.
  if (!taken && g_Person.IsReallyTalking() && !g_TalkTestMgr.IsActive()) g_Person.DoTalkClick();
  return true;
}

bool CTravelState::OnLButtonUp(WORD flags, int x, int y) {
  s_FenGui.OnLButtonUp(flags, x, y);
  return true;
}

bool CTravelState::OnMouseMove(WORD flags, int x, int y) {
  s_FenGui.OnMouseMove(flags, x, y);
  return true;
}

// The developer keys the travel map and the globe share: Shift-Control-T opens the talk preview
// (T alone unlocks every level), R starts the career again, P makes every level perfect; the last
// three reopen the screen to show it.
bool Frontend_CareerDevKey(LONG key, CFenGuiMgr& gui, DWORD stateId) {
  switch (key) {
    case 84:
      if (macIsKeyDown(16) && macIsKeyDown(17) && !g_TalkTestMgr.IsActive()) {
        g_TalkTestMgr.Init(&gui, 6, 512, 385);
        g_TalkTestMgr.SetFirstTalkBubble();
        return true;
      }
      for (int level = 1; level <= 34; ++level) g_User.SetLevelStatusIfBetter(g_nTrack, level, 2);
      break;
    case 82:
      g_User.ResetForNewCareer();
      break;
    case 80:
      g_User.ForceAllLevelsPerfect(g_nTrack);
      break;
    default:
      // Leaves before the post below, so an unknown key reopens nothing and the caller can still
      // try its own keys.
      return false;
  }
  Title_PostCommand(42023, LONG(stateId));
  return true;
}

bool CTravelState::OnKeyDown(int, LONG key) {
  // Tested ahead of the developer mode check, so Escape acts as the menu button for every player.
  if (key == 27) {
    Title_PostCommand(kMenuCommand, 0);
    return true;
  }
  if (!g_bDevMode) return false;
  if (Frontend_CareerDevKey(key, s_FenGui, kTravelStateId)) return true;
  switch (key) {
    case 28:
    case 29:
    case 30:
    case 31:
      return true;
    default:
      return false;
  }
}

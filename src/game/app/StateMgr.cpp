// The game's table of screens and the screen base's per-screen resources and engine frame.
#include "game/app/StateMgr.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/fen/Utils.h"
#include "base/rez/RezMgr.h"
#include "framework/FenGameMgr.h"
#include "game/awards/AwardGiveState.h"
#include "game/awards/AwardViewState.h"
#include "game/frontend/CampaignState.h"
#include "game/frontend/EndlessState.h"
#include "game/frontend/LevelState.h"
#include "game/frontend/LogoStates.h"
#include "game/frontend/MenuState.h"
#include "game/frontend/ModeState.h"
#include "game/frontend/OptionsState.h"
#include "game/frontend/QuitState.h"
#include "game/frontend/TitleState.h"
#include "game/frontend/UserListState.h"
#include "game/frontend/UserNameState.h"
#include "game/frontend/GlobeState.h"
#include "game/frontend/TitleState.h"
#include "game/frontend/TravelState.h"
#include "game/app/DevMode.h"
#include "game/play/GameplayState.h"
#include "game/play/PlayState.h"
#include "game/app/GameText.h"
#include "game/app/MessageBoxState.h"
#include "game/online/EmailCaptureStates.h"
#include "game/online/NetCheckStates.h"
#include "game/online/TellFriendStates.h"
#include "vex/AniMgr.h"
#include "vex/ImageMgr.h"
#include "vex/PageMgr.h"
#include "vex/Vex.h"
#include "vex/VexSoundMgr.h"
#include "game/talk/MailState.h"
#include "game/talk/PopupTipState.h"
#include "game/online/ScoreNameState.h"
#include "game/online/ScoresState.h"

// Turns state ids into names and screen objects, and gives the screens a common life cycle for
// their resources and their engine frame. CreateGameState picks the class from the kStates table;
// Init then finds the resource folder named after the state and loads its images, sounds and anis
// under that name, which Term uses again to remove them. In between, OnUpdate runs one engine
// frame through UpdateVex32, while OnScreenChange and OnRestore bring the image sets back from the
// same folder.
CStateMgr g_StateMgr;

namespace {

// Whether the game makes a screen for the id. Screens whose own classes are not in the game yet
// are plain screens: they load and free their folder like any other.
enum class Kind { Screen, NoScreen };

struct StateEntry {
  DWORD id;
  const char* name;
  Kind kind;
};

// The lookup is a linear scan that stops at the first match, so row order is free but a second row
// with the same id would be ignored.
constexpr StateEntry kStates[] = {
    {1, "LOGO", Kind::Screen},
    {2, "LOGO2", Kind::Screen},
    {3, "TITLE", Kind::Screen},
    {4, "PLAY", Kind::Screen},
    {5, "MESSAGEBOX", Kind::Screen},
    {6, "MENU", Kind::Screen},
    {7, "OPTIONS", Kind::Screen},
    {8, "SCORENAME", Kind::Screen},
    {9, "SCORES", Kind::Screen},
    {10, "EMAILCAPTURE", Kind::Screen},
    {12, "NETCHECK", Kind::Screen},
    {13, "NONET", Kind::Screen},
    {16, "SELECT", Kind::NoScreen},
    {18, "LOADING", Kind::Screen},
    {19, "NOCOMM", Kind::Screen},
    {21, "GAMEPLAY", Kind::Screen},
    {23, "DOWNLOAD", Kind::NoScreen},
    {25, "QUIT", Kind::Screen},
    {27, "MODE", Kind::Screen},
    {28, "POPUPTIP", Kind::Screen},
    {29, "USERNAME", Kind::Screen},
    {30, "USERLIST", Kind::Screen},
    {34, "JOIN", Kind::NoScreen},
    {43, "TELLFRIEND", Kind::Screen},
    {44, "WORKINGTELLAFRIEND", Kind::Screen},
    {46, "GLOBE", Kind::Screen},
    {47, "ENDLESS", Kind::Screen},
    {48, "MAIL", Kind::Screen},
    {49, "LEVEL", Kind::Screen},
    {50, "TRAVEL", Kind::Screen},
    {51, "AWARDGIVE", Kind::Screen},
    {52, "CAMPAIGNS", Kind::Screen},
    {53, "AWARDVIEW", Kind::Screen},
};

// The result points into the constant table, so it stays valid and must not be freed; null means
// the id has no row.
const StateEntry* FindState(DWORD id) {
  for (const StateEntry& entry : kStates)
    if (entry.id == id) return &entry;
  return nullptr;
}

}  // namespace

// Safe to print without a null test: id 25 gives "QUIT", and an id with no row, such as 11, gives
// "Unknown".
const char* StateMgr_GetStateName(DWORD id) {
  const StateEntry* entry = FindState(id);
  return entry ? entry->name : "Unknown";
}

CFenGameState* CStateMgr::CreateGameState(DWORD id) {
  const StateEntry* entry = FindState(id);
  // Ids outside the table come only from the factory the manager was started with (none in the
  // game; tests give one).
  if (!entry) return CFenGameStateMgr::CreateGameState(id);
  // A listed id without a screen ends here, so 16 (SELECT) gives null and the base factory is not
  // asked, unlike an id missing from the table.
  if (entry->kind == Kind::NoScreen) return nullptr;
  if (id == kMessageBoxStateID) return new CMessageBoxState();
  if (id == kPlayStateID) return new CPlayState();
  if (id == kGameplayStateID) return new CGameplayState();
  if (id == kAwardGiveStateID) return new CAwardGiveState();
  if (id == kAwardViewStateID) return new CAwardViewState();
  if (id == kMailStateID) return new CMailState();
  if (id == kPopupTipStateID) return new CPopupTipState();
  if (id == 3) return new CTitleState();
  if (id == kLogoStateID) return new CLogoState();
  if (id == kLogo2StateID) return new CLogo2State();
  if (id == kLoadingStateID) return new CLoadingState();
  if (id == kEndlessStateID) return new CEndlessState();
  if (id == kScoreNameStateID) return new CScoreNameState();
  if (id == kScoresStateID) return new CScoresState();
  if (id == kMenuStateID) return new CMenuState();
  if (id == kOptionsStateID) return new COptionsState();
  if (id == kQuitStateID) return new CQuitState();
  if (id == kModeStateID) return new CModeState();
  if (id == kUserListStateID) return new CUserListState();
  if (id == kUserNameStateID) return new CUserNameState();
  if (id == kLevelStateID) return new CLevelState();
  if (id == kCampaignStateID) return new CCampaignState();
  if (id == 46) return new CGlobeState();
  if (id == 50) return new CTravelState();
  if (id == kEmailCaptureStateID) return new CEmailCaptureState();
  if (id == kNetCheckStateID) return new CNetCheckState();
  if (id == kNoNetStateID) return new CNoNetState();
  if (id == kNoCommStateID) return new CNoCommState();
  if (id == kTellFriendFormStateID) return new CTellFriendState();
  if (id == kWorkingTellFriendStateID) return new CWorkingTellAFriendState();
  // Reached by a Screen row that none of the tests above matches. A new row therefore works at
  // once as a plain screen, and needs its own test above to get its own class.
  return new CBaseState();
}

// Shared by the screens, not kept per object: while one rebuilds its images, a nested
// OnScreenChange on this or another screen returns at once.
bool CBaseState::s_bRebuilding = false;
// Borrowed, not owned here; while it is null the frame rate reads as 0.
const CFenGameMgr* CBaseState::s_pStatusGameMgr = nullptr;

// Drops the folder pointer without freeing anything; loaded resources are removed in Term, not
// here.
void CBaseState::Clear() {
  m_pRezDir = nullptr;
  m_szScreenName[0] = '\0';
  CFenGameState::Clear();
}

// Fails only when the base Init fails; a missing folder or empty sub-folders still give a working
// screen. The folder is looked up before the kStateNoLoad test, so a screen that skips loading can
// still use LoadScreen.
bool CBaseState::Init(DWORD id, int param, void* data, DWORD flags) {
  Clear();
  if (!CFenGameState::Init(id, param, data, flags)) return false;
  m_pRezDir = g_RezMgr.GetDirFromPath(GetStateName());
  if (flags & kStateNoLoad) return true;
  // Only a screen that loads its own folder misses it.
  if (!m_pRezDir) Utils_LogTrace("WARNING - Can't get rez dir for %s state!\n", GetStateName());
  // With no folder these three return 0 and do nothing, so no test is needed after the warning.
  // Their counts are ignored.
  LoadImages();
  LoadSounds();
  LoadAnis();
  return true;
}

// The removal must come before the base Term, since it reads the id, the flags and the state name.
// Only kStateNoRemove holds it back: a screen started with just kStateNoLoad still removes what is
// stored under its name.
void CBaseState::Term() {
  if (g_Vex.IsValid() && !(m_dwFlags & kStateNoRemove) && m_dwID != kFenNoState) {
    const char* name = GetStateName();
    if (CImageMgr* images = g_Vex.GetImageMgr()) images->RemoveImageSets(name, "_");
    if (CSoundMgr* sounds = g_Vex.GetSoundMgr()) sounds->RemoveSounds(name, "_");
    if (CAniMgr* anis = g_Vex.GetAniMgr()) anis->RemoveAnis(name, "_");
  }
  CFenGameState::Term();
}

// Puts a picture from the state's SCREENS folder on the given page. The screen name is stored only
// after the page took the picture, so a failed call leaves the previous name in place.
bool CBaseState::LoadScreen(const char* name, int page, bool updateView) {
  if (!m_pRezDir || !name || !*name) return false;
  const std::string path = std::string("SCREENS\\") + name;
  CRezItm* item = nullptr;
  // The order of types is the order of preference: if a name exists as both PCX and PNG, the PCX
  // is used. The item stays null when none of the five is found.
  for (const char* type : {"PCX", "JPG", "PNG", "JP2", "FIM"})
    if ((item = m_pRezDir->GetRezFromPath(path.c_str(), CRezMgr::StrToType(type)))) break;
  if (!item) return false;
  CPageMgr* pages = g_Vex.GetPageMgr();
  if (!pages || !pages->AddPage(item, page)) return false;
  if (updateView && pages->GetViewPage()) pages->GetViewPage()->Update();
  // Kept terminated: a name of 128 characters or more is cut to 127.
  std::snprintf(m_szScreenName, sizeof m_szScreenName, "%s", name);
  return true;
}

// Returns the number of image sets added, with 0 also standing for no folder, no IMAGES sub-folder
// or no image manager. The name and "_" must match those passed in Term, OnScreenChange and
// OnRestore.
int CBaseState::LoadImages() {
  if (!m_pRezDir) return 0;
  CRezDir* dir = m_pRezDir->GetDir("IMAGES");
  if (!dir) {
    Utils_LogTrace("Images sub-folder not found for %s state. 0 image sets added\n", GetStateName());
    return 0;
  }
  CImageMgr* images = g_Vex.GetImageMgr();
  return images ? images->AddImageSets(dir, GetStateName(), "_") : 0;
}

int CBaseState::LoadSounds() {
  if (!m_pRezDir) return 0;
  CRezDir* dir = m_pRezDir->GetDir("SOUNDS");
  if (!dir) {
    Utils_LogTrace("Sounds sub-folder not found for %s state. 0 sounds added\n", GetStateName());
    return 0;
  }
  CSoundMgr* sounds = g_Vex.GetSoundMgr();
  return sounds ? sounds->AddSounds(dir, GetStateName(), "_") : 0;
}

int CBaseState::LoadAnis() {
  if (!m_pRezDir) return 0;
  CRezDir* dir = m_pRezDir->GetDir("ANIS");
  if (!dir) {
    Utils_LogTrace("Anis sub-folder not found for %s state. 0 anis added\n", GetStateName());
    return 0;
  }
  CAniMgr* anis = g_Vex.GetAniMgr();
  return anis ? anis->AddAnis(dir, GetStateName(), "_") : 0;
}

// The frame's result is dropped, so a failed draw or swap does not make the update fail.
bool CBaseState::OnUpdate() {
  if (g_bDevMode && macIsKeyDown(kMacKeyShift)) DrawStatusInfo("");
  UpdateVex32();
  return true;
}

// Having no valid engine counts as success, but an engine that cannot draw gives false. Objects
// are updated before drawing, fixed ones are drawn before dynamic ones, and the swap comes last; a
// negative swap result is reported as false.
bool CBaseState::UpdateVex32() {
  if (!g_Vex.IsValid()) return true;
  if (!g_Vex.IsDrawOK()) return false;
  g_Vex.UpdateObjects(1);
  g_Vex.DrawFixedObjects();
  g_Vex.DrawDynamicObjects();
  return g_Vex.FullSwap() >= 0;
}

// There is one exit after the guard is set. An early return added in between would leave it set,
// and later screen changes would then be skipped for all screens.
bool CBaseState::OnScreenChange() {
  if (s_bRebuilding) return true;
  s_bRebuilding = true;
  bool ok = true;
  if (!(m_dwFlags & kStateNoLoad) && m_pRezDir) {
    if (CRezDir* dir = m_pRezDir->GetDir("IMAGES")) {
      CImageMgr* images = g_Vex.GetImageMgr();
      // A missing image manager is turned into -1 so that it takes the failure branch; 0 sets
      // counts as success.
      const int sets = images ? images->ReCreateImageSets(dir, GetStateName(), "_") : -1;
      if (sets < 0) {
        Utils_LogTrace("Unable to recreate %s image sets after screen change\n", GetStateName());
        ok = false;
      } else {
        Utils_LogTrace("%i %s image sets recreated due to screen change\n", sets, GetStateName());
      }
    } else {
      // Only traced: a screen without an image folder has nothing to recreate, so the result stays
      // true.
      Utils_LogTrace("Image folder does not exist for %s state\n", GetStateName());
    }
  }
  s_bRebuilding = false;
  return ok;
}

// Screens started with kStateNoLoad are skipped, as Init loaded no images for them. The outcome of
// the restore is not reported.
bool CBaseState::OnRestore() {
  if (!(m_dwFlags & kStateNoLoad) && m_pRezDir)
    if (CRezDir* dir = m_pRezDir->GetDir("IMAGES"))
      if (CImageMgr* images = g_Vex.GetImageMgr()) images->RestoreImageSets(dir, GetStateName(), "_");
  return true;
}

DWORD CBaseState::GetStatusFps() { return s_pStatusGameMgr ? s_pStatusGameMgr->GetFps() : 0; }

// Draws the frame rate followed by the text, cut to 511 characters; null text counts as empty.
// Returns false without a work page or its surface. On a 640 by 480 page the strip runs from (20,
// 460) to (620, 480).
bool CBaseState::DrawStatusInfo(const char* text) {
  CPageMgr* pages = g_Vex.GetPageMgr();
  CVirtPage* work = pages ? pages->GetWorkPage() : nullptr;
  if (!work || !work->GetSurface()) return false;
  char line[512];
  std::snprintf(line, sizeof line, "Fps = %i%s      ", int(GetStatusFps()),
                text ? text : "");
  // The page is the game window's port: a strip 20 pixels high at its bottom, 20 in from each side.
  const RECT rect{20, work->GetHeight() - 20, work->GetWidth() - 20, work->GetHeight()};
  return Utils_DrawFenTextToPages(line, rect, "ARIAL", 0, 800, 0x0FFFFFFF, 255, 1, 1, 0x222222, 180, 0, 0xC14, 75);
}

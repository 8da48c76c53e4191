// The title screen: its set-up and tear-down, its controls, music and pictures, its frame and the
// commands the dialogs above it answer with.
#include "game/frontend/TitleState.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/fen/FenInfoFormat.h"
#include "base/fen/FenInfoLoad.h"
#include "base/fen/FenRandom.h"
#include "base/fen/FenStrnCopy.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "base/platform/Path.h"
#include "framework/FenGameWnd.h"
#include "framework/FenGuiMgr.h"
#include "framework/FenGuiVexCtrls.h"
#include "game/app/Cursor.h"
#include "game/app/DevMode.h"
#include "game/app/DlgFuncs.h"
#include "game/app/GameMgr.h"
#include "game/app/MessageBoxState.h"
#include "game/app/User.h"
#include "game/awards/AwardMgr.h"
#include "game/frontend/CampaignState.h"
#include "game/frontend/ModeState.h"
#include "game/frontend/OptionsState.h"
#include "game/frontend/NameFit.h"
#include "game/frontend/TitleMapMgr.h"
#include "game/frontend/UserListState.h"
#include "game/frontend/UserNameState.h"
#include "game/frontend/TitlePost.h"
#include "game/play/PlayState.h"
#include "game/screenkit/Fades.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/screenkit/TextUtils.h"
#include "game/sound/AmbientMgr.h"
#include "game/sound/MusicLoader.h"
#include "game/sound/Sounds.h"
#include "game/town/MapGlobals.h"
#include "devices/display/DirectDrawMgr.h"
#include "devices/display/DirectSurf.h"
#include "devices/display/SurfKinds.h"
#include "game/screenkit/LogicTime.h"
#include "vex/DynamicMgr.h"
#include "vex/FixedMgr.h"

#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/Logic.h"
#include "game/online/EmailCaptureStates.h"
#include "game/online/TellFriendStates.h"
#include "vex/PageMgr.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"
#include "vex/VexSound.h"
#include "vex/VexSoundMgr.h"

// Runs the title screen as a game state. Init builds the town, controls, sprites and sound and
// paints the first picture; OnUpdate then advances the town, music, hints and controls, and Term
// takes them down. Button presses and dialog answers arrive as numbered commands in RunCommand,
// which opens the next dialog or posts a further command. The controls live in one file-wide
// manager and the progress flags are static, so Init has to reset those flags on each visit, while
// the music flag can outlive a visit so that the track plays on.
bool g_bIsPlayingTitleMusic = false;
bool g_bMoreGamesButton = false;
bool g_bVelmoorButton = false;
// A coordinate of 0 leaves the button at the default place AddSpecialButtons works out.
int g_nMoreGamesButtonX = 0;
int g_nMoreGamesButtonY = 0;
STitlePoster g_TitlePoster;

bool CTitleState::s_bTurnBulbOn = false;
bool CTitleState::s_bTurnLogoOn = false;
bool CTitleState::s_bLogoIsOn = false;
bool CTitleState::s_bDrawHouse = false;
bool CTitleState::s_bHouseRising = false;
// Set when the score name screen is popped; from then on OnUpdate does nothing until the next
// Init.
bool CTitleState::s_bExitingToScoreName = false;
bool CTitleState::s_bDidButtonFlash = false;
bool CTitleState::s_bDidTipArrow = false;
// Time since Init; it drives the button flash, the tip arrow and the hint for a stray click.
DWORD CTitleState::s_dwStateTime = 0;
// Game-clock time at which UpdateTitle starts the music; 0 means no start is due.
DWORD CTitleState::s_dwMusicRestartTime = 1500;

namespace {

// The welcome line over the Change Profile button.
constexpr int kChangeProfileY = 700;
constexpr int kWelcomeHalfWidth = 200, kWelcomeHeight = 26, kWelcomeBottom = 685;

CFenGuiMgr s_FenGui;

constexpr DWORD kTitleStateId = 3;
constexpr DWORD kScoresStateId = 9;
constexpr DWORD kScoreNameStateId = 8;
constexpr DWORD kWorkingTellFriendStateId = 44;
// Dialogs whose own screens come later: until then their state ids are pushed.
constexpr int kPlayCareer = 24201;
constexpr int kPlayEndless = 24202;
constexpr int kPlayEndlessLocked = 24203;
constexpr int kMoreGames = 42094;
constexpr int kTellFriend = 45165;
constexpr int kButtonFlags = 640;
constexpr int kFadeInButtonFlags = 4736;
constexpr DWORD kTipArrowId = 1305;
constexpr LONG kKeyReload = 120;
// RunCommand has no case for this value among the box answers, so closing such a box leads to
// nothing further here.
constexpr int kNoHandlerDialog = 42064;

HWND GameWindow() {
  CFenGameWnd* window = CFenGameWnd::GetGameWnd();
  return window ? window->GetHandle() : nullptr;
}

bool AddButton(int id, int x, int y, int z, int command, const char* set, int flags, DWORD delay = 0) {
  if (!g_Vex.IsValid()) return false;
  auto* button = new CFenGuiVex32SpriteButtonCtrl();
  // The manager holds the button only after AddControl has succeeded; on either failure it is
  // still ours to delete.
  if (!button->Init(id, x, y, z, command, &g_Vex, set, flags) || !s_FenGui.AddControl(button, true)) {
    delete button;
    return false;
  }
  if (delay)
    if (CSprite* sprite = button->GetSprite()) sprite->GetLogic()->SetTimeDelay(delay);
  return true;
}

CSprite* AddSprite(DWORD id, int x, int y, int z, const char* behaviour) {
  CDynamicMgr* dynamics = g_Vex.IsValid() ? g_Vex.GetDynamicMgr() : nullptr;
  return dynamics ? dynamics->AddSprite(id, x, y, z, behaviour, 0) : nullptr;
}

void ReadBuildParameters() {
  // Init reads these before it makes the controls, since AddGuiControls chooses between the corner
  // button and a plain picture from two of them.
  g_bMoreGamesButton = GetFenInfoBool("BUILD", "MORE_GAMES_BUTTON", false);
  g_nMoreGamesButtonX = GetFenInfoInt("BUILD", "MORE_GAMES_BUTTON_X", 0);
  g_nMoreGamesButtonY = GetFenInfoInt("BUILD", "MORE_GAMES_BUTTON_Y", 0);
  g_bVelmoorButton = GetFenInfoBool("BUILD", "VELMOOR_BUTTON", false);
}

void StartAmbient() {
  static CFenRandom s_Chooser;
  static const char* const kLoops[][2] = {{"AMBIENTS_BIRDSINPARK", "BIRDSINPARK"},
                                          {"AMBIENTS_BURBBIRDS", "BURBBIRDS"},
                                          {"AMBIENTS_COUNTRYBIRDS", "COUNTRYBIRDS"}};
  g_AmbientMgr.Init(g_nMusicVolume);
  // The chooser is static and set up once, so its state lasts from one title visit to the next.
  // Its values 1 to 3 become rows 0 to 2.
  if (!s_Chooser.IsInitialized()) s_Chooser.Init(1, 3);
  const int pick = s_Chooser.GetUniqueValue(1, true);
  g_AmbientMgr.PlayAmbientTrack(kLoops[pick - 1][0], kLoops[pick - 1][1], 1000);
}

CSound* TitleMusic() {
  CSoundMgr* sounds = g_Vex.IsValid() ? g_Vex.GetSoundMgr() : nullptr;
  return sounds ? sounds->GetSound("MUSIC_TITLE") : nullptr;
}

}  // namespace

void Title_PostCommand(DWORD command, LONG value) {
  if (g_TitlePoster.post) {
    g_TitlePoster.post(command, value);
    return;
  }
  if (CFenGameWnd* window = CFenGameWnd::GetGameWnd()) window->PostCommand(command, value);
}

void Title_SendCommand(DWORD command, LONG value) {
  if (g_TitlePoster.send) {
    g_TitlePoster.send(command, value);
    return;
  }
  // The handlers run before this returns, so a caller must allow for the title being gone
  // afterwards.
  if (CFenGameWnd* window = CFenGameWnd::GetGameWnd()) window->SendCommand(command, value);
}

bool Title_ResolveExternalPicture(const char* name, std::string& path) {
  // Only a plain file name gets past this line: logo.png does, while art/logo.png and a..b are
  // refused. The path is worth reading only when the answer is true.
  if (!name || !*name || std::strchr(name, '/') || std::strchr(name, '\\') || std::strstr(name, "..")) return false;
  std::string folder;
  return Path_GetBundleDataFolder(folder) && Path_ResolveInside(folder, name, path);
}

CFenGuiMgr& CTitleState::GetGui() { return s_FenGui; }

void CTitleState::Clear() { CBaseState::Clear(); }

bool CTitleState::Init(DWORD id, int param, void* data, DWORD flags) {
  ShowBusyCursor(true);
  if (!CBaseState::Init(id, param, data, flags)) {
    ShowBusyCursor(false);
    return false;
  }
  ShowBusyCursor(false);
  s_dwStateTime = 0;
  s_bExitingToScoreName = false;
  s_bDrawHouse = s_bHouseRising = false;
  g_bTitleShakeLogo = false;
  s_bDidButtonFlash = s_bDidTipArrow = false;
  s_bTurnBulbOn = s_bTurnLogoOn = false;
  s_bLogoIsOn = false;
  g_nLevel = 1;
  g_nStartLevel = 1;
  g_bGlobeSelectLevel = false;
  g_bGameActive = false;
  ReadBuildParameters();
  // The town's sprites live on the game's engine like the play screen's.
  g_pTownEngine = &g_Vex;

  g_TitleMapMgr.Init();
  AddGuiControls();
  if (CSprite* logo = AddSprite(68001, 0, 0, 9900, "TitleLogoLogic")) logo->GetLogic()->SetTimeDelay(500);
  AddSprite(68003, -100, 325, 9950, "TitleSunwardLogic");
  AddSprite(68004, 1124, 325, 9950, "TitleSunwardLogic");

  // The theme belongs to the town, so it is asked for after the town's Init. Case is ignored, and
  // a theme other than the three below adds no cover sprites.
  const char* theme = g_TitleMapMgr.GetTheme();
  StartAmbient();
  if (!strcasecmp(theme, "normal"))
    g_GameMgr.CreateCoverSpritesForLevel(-1);
  else if (!strcasecmp(theme, "night"))
    g_GameMgr.CreateCoverSpritesForLevel(-3);
  else if (!strcasecmp(theme, "snow"))
    g_GameMgr.CreateCoverSpritesForLevel(-2);
  if (g_Vex.IsValid()) {
    Utils_UpdateSpriteLogicFunctionForID(5521);
    Utils_UpdateSpriteLogicFunctionForID(5523);
  }

  // This comes before the main drawing, because the picture replaces the ground the town draws on
  // and passes through the back page on its way.
  DoExternalScreen();
  DrawMainObjects();
  Fades_DoRandomTransition(750);
  Fen_ForceShowCursor();
  // Music carried over from the scores or an earlier title plays on. Otherwise the old track is
  // stopped and the title's own starts after 20 s, or sooner if command 45240 arrives first.
  if (!g_bIsPlayingTitleMusic) {
    Sounds_StopMusicTrack(750);
    s_dwMusicRestartTime = g_dwGameTime + 20000;
  }
  // Only while the capture is switched on, and only at the first title of a run.
  EmailCapture_OfferFromTitle();
  return true;
}

void CTitleState::Term() {
  CBaseState::Term();
  g_AmbientMgr.Term();
  // The town is taken down before the sprites are removed; the truck behaviour allows for this by
  // freeing its route without reading the plot.
  g_TitleMapMgr.Term();
  g_GameMgr.CreateCoverSpritesForLevel(0);
  if (g_Vex.IsValid()) {
    if (CDynamicMgr* dynamics = g_Vex.GetDynamicMgr()) dynamics->RemoveAll();
    if (CFixedMgr* stamps = g_Vex.GetFixedMgr()) stamps->RemoveAll();
  }
  s_FenGui.Term();
  // Cleared only if it still points at this engine, so a value set by another screen stays.
  if (g_pTownEngine == &g_Vex) g_pTownEngine = nullptr;
  Clear();
}

bool CTitleState::OnExit(DWORD next) {
  // Going to the scores or back to the title keeps the flag, so the next title finds its music
  // marked as playing. Leaving for another state makes the next Init schedule the music again.
  if (g_Vex.IsValid() && next != kScoresStateId && next != kTitleStateId) g_bIsPlayingTitleMusic = false;
  return true;
}

bool CTitleState::IsEndlessLocked() { return !(g_User.IsLevelPassed(1, 3) || g_User.IsLevelPassed(2, 1)); }

void CTitleState::AddGuiControls() {
  // Starting from an emptied manager lets this be called again without doubling the buttons.
  s_FenGui.Term();
  s_FenGui.Init(GameWindow(), nullptr);
  AddButton(kPlayCareer, 287, 723, 10, kPlayCareer, "TITLE_BUTTONS_PLAYCAREER", kButtonFlags);
  // The locked and open buttons have different ids, which is how UpdateGuiAfterUserDialog can tell
  // which one is on show.
  if (IsEndlessLocked())
    AddButton(kPlayEndlessLocked, 730, 723, 10, kPlayEndlessLocked, "TITLE_BUTTONS_PLAYENDLESS_LOCKED", kButtonFlags);
  else
    AddButton(kPlayEndless, 730, 723, 10, kPlayEndless, "TITLE_BUTTONS_PLAYENDLESS", kButtonFlags);
  AddButton(0, 440, 737, 10, 40014, "TITLE_BUTTONS_OPTIONS", kButtonFlags);
  AddButton(0, 576, 737, 10, 40002, "TITLE_BUTTONS_EXIT", kButtonFlags);
  AddButton(0, 512, kChangeProfileY, 10, 44075, "TITLE_BUTTONS_CHANGEPROFILE", kButtonFlags);
  // Without the title's pictures no control is made and this runs every frame: the maker's picture
  // is replaced, never stacked.
  static DWORD s_dwMakerBrand = 0;
  // The brand is kept rather than a pointer, since Term may have removed the sprite in between and
  // a stored pointer would then dangle.
  if (CDynamicMgr* dynamics = g_Vex.IsValid() ? g_Vex.GetDynamicMgr() : nullptr)
    if (CSprite* old = s_dwMakerBrand ? dynamics->GetSpriteFromBrand(s_dwMakerBrand) : nullptr) old->Remove();
  s_dwMakerBrand = 0;
  // Unless both flags are set, the corner shows the same picture as a plain sprite that sends no
  // command.
  if (g_bMoreGamesButton && g_bVelmoorButton) {
    AddButton(0, 923, 713, 10, kMoreGames, "TITLE_BUTTONS_VELMOOR", kButtonFlags);
  } else if (CSprite* maker = AddSprite(0, 923, 713, 10, "DoNothing")) {
    maker->SetImage("TITLE_BUTTONS_VELMOOR");
    s_dwMakerBrand = maker->GetBrand();
  }
}

void CTitleState::UpdateGuiAfterUserDialog() {
  const bool locked = IsEndlessLocked();
  const bool unlockedShown = s_FenGui.GetControlFromID(kPlayEndless) != nullptr;
  // Differing values mean the right button is up: locked without the open one, or unlocked with
  // it. Equal values mean the wrong one is up: locked while the open one still shows, or unlocked
  // while it is lacking.
  if (locked != unlockedShown) return;
  s_FenGui.RemoveControl(kPlayEndless);
  s_FenGui.RemoveControl(kPlayEndlessLocked);
  if (locked)
    AddButton(kPlayEndlessLocked, 730, 723, 10, kPlayEndlessLocked, "TITLE_BUTTONS_PLAYENDLESS_LOCKED", kButtonFlags);
  else
    AddButton(kPlayEndless, 730, 723, 10, kPlayEndless, "TITLE_BUTTONS_PLAYENDLESS", kButtonFlags);
}

void CTitleState::AddSpecialButtons() {
  const int n = (g_bMoreGamesButton ? 1 : 0) + (g_bTellFriendButton ? 1 : 0);
  int x = 945;
  // With both buttons and no configured position, the first stands at y 580 after 1250 ms and the
  // second at 615 after 1500 ms. A configured position moves both, as the second is placed from
  // the first.
  int y = n == 2 ? 580 : 615;
  DWORD delay = 1250;
  if (g_bMoreGamesButton) {
    if (g_nMoreGamesButtonX) x = g_nMoreGamesButtonX;
    if (g_nMoreGamesButtonY) y = g_nMoreGamesButtonY;
    AddButton(kMoreGames, x, y, 9999, kMoreGames, "TITLE_BUTTONS_TITLEMOREGAMES", kFadeInButtonFlags, delay);
    y += 35;
    delay += 250;
  }
  if (g_bTellFriendButton)
    AddButton(kTellFriend, x, y, 9999, kTellFriend, "TITLE_BUTTONS_TITLETELLFRIEND", kFadeInButtonFlags, delay);
}

void CTitleState::PlayMusicLoop() {
  if (g_bIsPlayingTitleMusic) return;
  if (CSound* music = TitleMusic()) {
    music->FadeBufVolume(0, 0, FALSE);
    music->StopBuf();
  }
  // Taken off the unload queue before it is played, or the track could be unloaded while it is in
  // use.
  g_MusicLoader.RemoveMusicFromUnloadQueue("MUSIC_TITLE");
  Sounds_MusicTrack(kMusicTrackTitle, 0);
  g_bIsPlayingTitleMusic = true;
}

void CTitleState::StopMusicLoop() {
  if (CSound* music = TitleMusic()) {
    music->FadeBufVolume(0, 0, FALSE);
    music->StopBuf();
  }
  g_bIsPlayingTitleMusic = false;
}

void CTitleState::ShowTipArrow() {
  // The fixed id lets callers ask Utils_ExistSpriteID whether an arrow is already up before they
  // add another.
  CSprite* arrow = AddSprite(kTipArrowId, 197, 662, 2210, "TipArrowLogic");
  if (!arrow) return;  // the pointer's behaviour is not registered: no arrow
  arrow->SetDrawFlag(DRAWF_HIDDEN);
  arrow->SetImage("GAME_POPUPS_ARROWS_DIR3");
  // The pointer's slots: its direction, and that it stays until the next raw left click rather
  // than until the advisor stops talking.
  arrow->GetLogic()->m_nParam1 = 3;
  arrow->GetLogic()->m_nParam2 = 1;
}

bool CTitleState::OnUpdate() {
  // The update is reported as done, but town, music and controls stand still once the title is on
  // its way out.
  if (s_bExitingToScoreName) return true;
  UpdateTitle();
  UpdateVex32();
  return true;
}

void CTitleState::UpdateTitle() {
  s_dwStateTime += g_dwDeltaTime;
  g_TitleMapMgr.Update();
  UpdatePlots();
  g_AmbientMgr.Update();
  if (s_FenGui.GetNumControls() == 0) AddGuiControls();
  if (!g_bIsPlayingTitleMusic && s_dwMusicRestartTime && Time_Reached(g_dwGameTime, s_dwMusicRestartTime)) {
    PlayMusicLoop();
    // Zeroed so that one schedule starts the music once; stopping the music later does not bring
    // it back by itself.
    s_dwMusicRestartTime = 0;
  }
  if (!s_bDidButtonFlash && s_dwStateTime > 20000) {
    // The flag is set even if the button is missing, so this is tried once per visit.
    s_bDidButtonFlash = true;
    if (CFenGuiCtrl* career = s_FenGui.GetControlFromID(kPlayCareer)) career->SetFlashing(10000, 500);
  }
  // If a stray click has already put an arrow up, the flag stays unset and this waits until that
  // arrow has gone.
  if (!s_bDidTipArrow && s_dwStateTime > 45000 && !Utils_ExistSpriteID(kTipArrowId)) {
    ShowTipArrow();
    s_bDidTipArrow = true;
  }
  s_FenGui.Update();
  s_FenGui.Draw(false);
}

bool CTitleState::OnMouseMove(WORD flags, int x, int y) {
  s_FenGui.OnMouseMove(flags, x, y);
  return true;
}

bool CTitleState::OnLButtonUp(WORD flags, int x, int y) {
  s_FenGui.OnLButtonUp(flags, x, y);
  return true;
}

bool CTitleState::OnLButtonDown(WORD flags, int x, int y) {
  if (s_FenGui.OnLButtonDown(flags, x, y)) return true;
  // A click on the picture above the button row gets a sound and the arrow once the title has
  // stood for more than 5 s. The answer stays false, since no control took the click.
  if (y >= 1 && y <= 659 && s_dwStateTime > 5000) {
    Sounds_BadClick();
    if (!Utils_ExistSpriteID(kTipArrowId)) ShowTipArrow();
  }
  return false;
}

bool CTitleState::OnKeyDown(int /*ch*/, LONG key) {
  if (!g_bDevMode || key != kKeyReload) return false;
  // OnExit keeps the music flag when the title follows itself, so without this stop the reloaded
  // title would take its music as already playing.
  StopMusicLoop();
  Title_PostCommand(42023, LONG(kTitleStateId));
  return true;
}

bool CTitleState::OnRePaint(bool /*full*/) {
  DoExternalScreen();
  DrawMainObjects();
  return true;
}

bool CTitleState::OnScreenChange() {
  if (!CBaseState::OnScreenChange()) return false;
  g_TitleMapMgr.OnScreenChange();
  DoExternalScreen();
  return true;
}

bool CTitleState::OnRestore() {
  if (!CBaseState::OnRestore()) return false;
  g_TitleMapMgr.OnRestore();
  DoExternalScreen();
  return true;
}

void CTitleState::DrawMainObjects() {
  g_TitleMapMgr.Draw(true);
  DrawHouse();
  s_FenGui.Draw(true);
  if (!g_Vex.IsValid()) return;
  // A stamp is laid on the pages on two passes, this one and the next frame's: what goes straight
  // onto the pages here (the external second logo, the version, the welcome line) would be
  // covered by the town's picture on that second pass. The queued stamps are all laid now.
  const auto layStamps = [] {
    for (int pass = 0; pass < 2 && g_Vex.GetFixedMgr()->GetCount() > 0; ++pass) g_Vex.DrawFixedObjects();
  };
  bool external = false;
  // The path is tested first because laying the stamps this early is needed only if a picture is
  // to go on top of them.
  if (g_bDoTitleLogo2 && g_sExternalTitleLogo2[0] && ResolvesExternalLogo2()) {
    layStamps();
    external = DoExternalLogo2();
  }
  // The built-in logo steps in when the outside picture is unset, does not resolve or fails to
  // load.
  if (!external && g_bDoTitleLogo2 && g_Vex.GetImageMgr()->ExistImageSet("TITLE_LOGO2"))
    g_Vex.GetFixedMgr()->AddTile(g_xTitleLogo2, g_yTitleLogo2, "TITLE_LOGO2", 1, 0);
  layStamps();
  g_Vex.DrawDynamicObjects();
  if (!g_bDisableTitleScreenVersionDisplay && g_sVersionString) {
    char version[512];
    fen_strncpy(version, g_sVersionString, sizeof version);
    const RECT rect{18, 742, 214, 768};
    Utils_DrawFenTextToPages(version, &rect, "PRIMARY", 0, 800, 0x0FFFFFFF, 255, 1, 1, 0x222222, 180, 0,
                             g_bDoTitleLogo2 ? 1026 : 1030, 75);
  }
  DrawUserText();
}

void CTitleState::DrawUserText() {
  char welcome[64];
  FenInfoLoadString("FIS_TITLE_WELCOME_USER", welcome, sizeof welcome - 1, "");
  // The loader is told one byte less than the buffer holds and the last byte is set by hand, so
  // the text ends inside the buffer.
  welcome[sizeof welcome - 1] = 0;
  char line[256];
  std::snprintf(line, sizeof line, "%s %s", welcome, g_User.GetName());
  // The line stands above the Change Profile button, never behind it, and a long name is drawn
  // smaller until the line fits its width.
  int bottom = kWelcomeBottom;
  // For a button 40 high the bottom becomes 700 - 20 - 1 = 679 and the top 653; one 20 high would
  // give 689, so 685 stays.
  if (CImage* button = g_Vex.IsValid() ? g_Vex.GetImageMgr()->GetImage("TITLE_BUTTONS_CHANGEPROFILE", 1) : nullptr)
    bottom = std::min(bottom, kChangeProfileY - button->GetHeight() / 2 - 1);
  RECT rect{512 - kWelcomeHalfWidth, bottom - kWelcomeHeight, 512 + kWelcomeHalfWidth, bottom};
  const int size = NameFit_Size(line, "PRIMARY", 1200, 700, 2 * kWelcomeHalfWidth, 75);
  Utils_DrawFenTextToPages(line, &rect, "PRIMARY", 0, size, 0x0FFFFFFF, 255, 1, 1, 0, 128, 0, 1024, 75);
}

bool CTitleState::DoExternalScreen() {
  if (!g_Vex.IsValid() || !g_sExternalTitleScreen[0]) return false;
  std::string path;
  if (!Title_ResolveExternalPicture(g_sExternalTitleScreen, path)) return false;
  CPageMgr* pages = g_Vex.GetPageMgr();
  CImageMgr* images = g_Vex.GetImageMgr();
  CImageSet* screens = images ? images->GetImageSet("TITLE_SCREENS") : nullptr;
  CImage* ground = screens ? screens->GetImage(1) : nullptr;
  if (!pages || !ground || !pages->AddPage(path.c_str(), 2)) return false;
  CVirtPage* back = pages->GetBackPage();
  if (!back || !back->GetSurface()) return false;
  RECT whole{0, 0, LONG(ground->GetWidth()), LONG(ground->GetHeight())};
  // The ground picture itself is overwritten in memory, so later drawings of the town use the
  // outside one. A result of 0 is success.
  if (ground->GetSurface()->Blt(&whole, back->GetSurface(), &whole, 0x1000000, nullptr) != 0) return false;
  // The town took its ground before this picture came: it takes it again, so the picture shows now
  // rather than after the next display restore.
  g_TitleMapMgr.GetDisplay()->AddMapImages();
  return true;
}

bool CTitleState::ResolvesExternalLogo2() {
  std::string path;
  // Only the path is tested; loading can still fail in DoExternalLogo2.
  return Title_ResolveExternalPicture(g_sExternalTitleLogo2, path);
}

bool CTitleState::DoExternalLogo2() {
  if (!g_Vex.IsValid() || !g_bDoTitleLogo2 || !g_sExternalTitleLogo2[0]) return false;
  std::string path;
  if (!Title_ResolveExternalPicture(g_sExternalTitleLogo2, path)) return false;
  CDirectDrawMgr* ddraw = g_Vex.GetDirectDrawMgr();
  CPageMgr* pages = g_Vex.GetPageMgr();
  CDirectSurf* logo = ddraw ? ddraw->AddOffscreenSurface(path.c_str(), 0, -1) : nullptr;
  if (!logo) return false;
  // The configured position is the logo's centre: a logo of 200 by 100 at 512, 200 is drawn from
  // 412, 150.
  const int x = g_xTitleLogo2 - logo->GetWidth() / 2;
  const int y = g_yTitleLogo2 - logo->GetHeight() / 2;
  RECT whole{0, 0, LONG(logo->GetWidth()), LONG(logo->GetHeight())};
  for (CVirtPage* page : {pages->GetWorkPage(), pages->GetBackPage()})
    if (page && page->GetSurface()) page->GetSurface()->BltFast(x, y, logo, &whole, 16);
  // The surface was needed only for the copy, so it is released here and the next full drawing
  // loads the picture again.
  ddraw->RemoveSurface(logo);
  return true;
}

bool CTitleState::OnPop(DWORD popped) {
  if (popped == kScoreNameStateId) {
    // Set at once, while the command is only posted, so the title is not advanced in the meantime.
    s_bExitingToScoreName = true;
    Title_PostCommand(42070, 0);
  } else if (popped == kWorkingTellFriendStateId) {
    // Posted ahead of the result. Sent mails lead to 45175, none sent leads to the error of 45177,
    // and a sending cancelled before the first mail leads to neither.
    Title_PostCommand(42059, 0);
    if (CWorkingTellAFriendState::m_nNumEMailsSent > 0)
      Title_PostCommand(45175, 0);
    else if (!CWorkingTellAFriendState::GetCanceled())
      Title_PostCommand(45177, 0);
  } else if (!CMessageBoxState::m_bDialogTransitionFade) {
    // While a box cross-fades into the next one its fade restores the screen itself.
    OnRePaint(false);
  }
  return true;
}

bool CTitleState::OnCommand(WORD /*code*/, DWORD command, LONG value) { return RunCommand(command, value); }

bool CTitleState::RunCommand(DWORD command, LONG value) {
  switch (command) {
    case kPlayCareer:
      OnUpdate();
      g_nPlayMode = 0;
      CCampaignState::Do(false);
      return true;
    case kPlayEndless:
      OnUpdate();
      g_nPlayMode = 1;
      g_nTrack = 5;
      CModeState::Do(true);
      return true;
    case kPlayEndlessLocked:
      Dlg_DoFifMessageWithTitleImage("GAME_MESSAGEBOXHEADERS_CASUALLOCKED", "FIS_ENDLESS_LOCKED_BODY", true,
                                     kNoHandlerDialog);
      return true;
    case 40014:
      OnUpdate();
      COptionsState::Do(true);
      return true;
    case 43078:
      OnUpdate();
      if (g_GameMgr.ExistValidSaveFile(g_nTrack)) {
        // Loading the game replaces this screen inside the send: nothing of it may be touched after.
        Title_SendCommand(43042, g_nPlayMode);
        return true;
      }
      Sounds_BadClick();
      return true;
    case 44069:
      // This value opens the user list. Other answers may follow a change of user, so the awards
      // are loaded again and the endless button is matched to that user's progress.
      if (value == 42033) {
        CUserListState::Do(true);
      } else {
        g_AwardMgr.Load();
        UpdateGuiAfterUserDialog();
      }
      return true;
    case 44074:
      if (value == 44073) {
        if (g_UserMgr.IsFull())
          Dlg_DoFifMessage("FIS_USER_MGR_FULL", true, 44077);
        else
          CUserNameState::Do(true);
      } else if (value == 44072) {
        // The last profile cannot be deleted. Its message, like the one for a full list, answers
        // with 44077, which brings the list back.
        if (g_UserMgr.GetNumUsers() == 1) {
          Dlg_DoFifMessage("FIS_USER_MGR_ONE", true, 44077);
        } else {
          // The profile's name is an argument of the localised text, never its format.
          char body[256];
          fifsprintf(body, "FIS_BODY_DELETE_USER", "Delete %s?", g_User.GetName());
          Dlg_DoRawYesNoWithTitleImage("GAME_MESSAGEBOXHEADERS_DELETEPROFILE", body, true, 44076);
        }
      } else {
        g_AwardMgr.Load();
        UpdateGuiAfterUserDialog();
      }
      return true;
    case 44075:
      OnUpdate();
      g_UserMgr.UpdateDefaultUser();
      CUserListState::Do(true);
      return true;
    case 42045:
      // The value tells which box was answered, as each was opened with its own number.
      if (value == 44076) {
        if (CMessageBoxState::m_nButtonPressed == kMessageBoxYes) {
          // A copy is taken so that the deletion does not depend on text inside g_User. The awards
          // file goes first, because finding its owner needs the profile to be still in the
          // manager.
          char guid[128];
          fen_strncpy(guid, g_User.GetGuid(), sizeof guid);
          // Its awards go with it: nothing else would ever read or remove the file.
          if (const CUser* deleted = g_UserMgr.GetUserFromGuid(guid)) CAwardMgr::RemoveFileOf(*deleted);
          g_UserMgr.DeleteUser(guid);
          // The old profile is dropped before the default one is chosen, and the awards are loaded
          // last so that they belong to the new user.
          g_User.Term();
          g_UserMgr.UpdateDefaultUser();
          g_AwardMgr.Load();
        }
        // Whether or not the answer was Yes, the user list comes back.
        Title_PostCommand(44075, 0);
        return true;
      }
      if (value == 44077) {
        Title_PostCommand(44075, 0);
        return true;
      }
      // Yes goes on to the saved game through 43078; another answer posts the command that belongs
      // to the current play mode.
      if (value == 45164) {
        if (CMessageBoxState::m_nButtonPressed == kMessageBoxYes)
          Title_PostCommand(43078, 0);
        else if (g_nPlayMode == 0)
          Title_PostCommand(42024, 49);
        else if (g_nPlayMode == 1)
          Title_PostCommand(42023, 47);
        return true;
      }
      return false;
    case 45163:
      // Marked before the box opens, so the warning counts as given whatever the answer.
      g_User.SetDidSaveGameWarning(true);
      Dlg_DoFifYesNoWithTitleImage("GAME_MESSAGEBOXHEADERS_CONTINUEWARNING", "FIS_SAVE_GAME_WARNING_BODY", true, 45164);
      return true;
    case kTellFriend:
      CTellFriendState::Do(true);
      return true;
    case 45166:
      // Ready values already asked the game manager for the sending dialog.
      if (g_bTellFriendBadParams) Title_PostCommand(45176, 0);
      return true;
    case 45175:
      return true;
    case 45176:
    case 45177:
      Dlg_DoFifMessageWithTitle("FIS_TELL_FRIEND_TITLE_ERROR",
                                command == 45176 ? "FIS_TELL_FRIEND_BAD_VALS" : "FIS_TELL_FRIEND_COMM_ERROR", true,
                                kNoHandlerDialog);
      return true;
    case 45239: {
      static int s_nUnlocks = 0;
      // The count is static and carries over from visit to visit; each third unlock resets it and
      // asks for the title anew.
      if (++s_nUnlocks >= 3) {
        s_nUnlocks = 0;
        StopMusicLoop();
        Title_PostCommand(42023, LONG(kTitleStateId));
      }
      return true;
    }
    case 45240:
      DrawHouse();
      AddPersonSprites();
      // Does nothing if the music already plays. Otherwise it starts here, ahead of the 20 s
      // schedule, and the flag then keeps that schedule from starting it a second time.
      PlayMusicLoop();
      AddSpecialButtons();
      return true;
    case 45243:
      Title_PostCommand(42069, 0);
      return true;
    default:
      return false;
  }
}

// The level board manager: one board at a time, its button turned into the command that moves the
// level on (posted once the board has faded away), the pass board's confetti and the star burst.
#include "game/talk/SignMgr.h"

#include <cstdio>

#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "framework/FenGameWnd.h"
#include "framework/FenGuiMgr.h"
#include "game/app/User.h"
#include "game/bar/Bar.h"
#include "game/play/PlayState.h"
#include "game/screenkit/FenFuncSimpProjectileYFlip.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/sound/Sounds.h"
#include "game/sound/SoundsEngine.h"
#include "game/talk/TalkTestMgr.h"
#include "game/town/LevelMgr.h"
#include "vex/DynamicMgr.h"
#include "vex/ImageMgr.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

// Runs one level board at a time and decides what the game does once it has gone. StartSign
// creates and paints the board object, adds its sprites and shuts off the input. A button's
// command reaches OnCommand, which can post at once and leave the board up, or store a final
// command and mark the board as ending. OnSignGone later posts the stored command and gives the
// input back, and Update frees the board object once its sprite no longer exists. The active flag
// therefore drops before the object goes. The confetti and the star burst run apart from this, on
// sprites of their own.
CSignMgr g_SignMgr;

namespace {

// The portrait has a higher Z than the board because it stands over it; confetti and stars lie at
// lower values than both.
constexpr int kSignZ = 9000, kSignPersonZ = 9010, kConfettiZ = 8000, kStarBurstZ = 1890;
constexpr DWORD kSignRemoved = 11;

CDynamicMgr* Dynamics() {
  CVex* engine = Utils_RunningEngine();
  return engine ? engine->GetDynamicMgr() : nullptr;
}

const char* ConfettiSet(int code) {
  switch (code) {
    case 1: return "GAME_PARTICLES_CONFETTI_RED";
    case 2: return "GAME_PARTICLES_CONFETTI_GREEN";
    case 3: return "GAME_PARTICLES_CONFETTI_BLUE";
    case 4: return "GAME_PARTICLES_CONFETTI_YELLOW";
    case 6: return "GAME_PARTICLES_CONFETTI_ORANGE";
    case 7: return "GAME_PARTICLES_CONFETTI_WHITE";
    case 8: return "GAME_PARTICLES_CONFETTI_PURPLE";
    default: return nullptr;  // colour 5 has no pieces: such a piece shows nothing
  }
}

// The confetti colours of a city's pass board.
int ConfettiColour(int city) {
  static const int kCity1[] = {4, 2, 8}, kCity2[] = {1, 6, 8, 7}, kCity3[] = {1, 2, 4, 6}, kCity4[] = {4, 2, 6, 3},
                   kCity5[] = {1, 6, 2}, kCity6[] = {4, 2, 3, 1}, kAny[] = {1, 2, 3, 4, 5, 6, 7, 8};
  struct Palette {
    const int* colours;
    int count;
  };
  static const Palette kPalettes[] = {{kAny, 8},   {kCity1, 3}, {kCity2, 4}, {kCity3, 4},
                                      {kCity4, 4}, {kCity5, 3}, {kCity6, 4}};
  // Entry 0 serves a city outside 1 to 6, so the index stays inside the table. City 2 draws an
  // index from 0 to 3 and gets colour 1, 6, 8 or 7.
  const Palette& p = city >= 1 && city <= 6 ? kPalettes[city] : kPalettes[0];
  return p.colours[Fen_GetRandom(0, p.count - 1)];
}

}  // namespace

// The play state's poster takes precedence over the game window; with neither present the command
// is dropped.
void CSignMgr::Post(DWORD id, LONG value) {
  if (CPlayState::s_pfnPostCommand)
    CPlayState::s_pfnPostCommand(id, value);
  else if (CFenGameWnd* window = CFenGameWnd::GetGameWnd())
    window->PostCommand(id, value);
}

// Drops the pointer without deleting it, because the constructor calls this while m_pSign is still
// uninitialised. Term is the one that frees the board first.
void CSignMgr::Clear() {
  m_bSignActive = false;
  m_pSign = nullptr;
  m_dwFinalCommand = 0;
  m_lFinalValue = 0;
  m_bConfetti = false;
}

void CSignMgr::Term() {
  delete m_pSign;
  Clear();
}

// The numbers must match what each kind's GetType returns, since ContinueButton is looked up by
// that value. The caller owns the result.
CSignBase* CSignMgr::CreateSign(int type) {
  switch (type) {
    case 1: return new CSignIntro();
    case 2: return new CSignFail();
    case 3: return new CSignPass();
    case 4: return new CSignGift();
    case 5: return new CSignRate();
    case 6: return new CSignEnd();
    default: return nullptr;
  }
}

bool CSignMgr::StartSign(int type, DWORD delayMs) {
  if (type < 1 || type > 6 || m_bSignActive) return false;
  // A previous board that is still fading may have left its object here. It must go before the new
  // one is initialised: the rating board's destructor removes the rating sprites by id and would
  // take the new board's stars with it.
  delete m_pSign;
  m_pSign = CreateSign(type);
  CDynamicMgr* dynamics = Dynamics();
  CSprite* board = nullptr;
  if (m_pSign->Init()) {
    // Painted before the sprite is added, so the board does not appear with the previous board's
    // text.
    m_pSign->DrawImage();
    if (dynamics) board = dynamics->AddSprite(kSignSpriteId, 0, -100, kSignZ, "SignLogic", 0);
  }
  if (!board) {
    delete m_pSign;
    m_pSign = nullptr;
    // No level may wait for a board that never comes: its Continue goes at once.
    m_bSignActive = true;
    OnCommand(ContinueButton(type));
    m_bSignActive = false;
    PostFinalCommand();
    return false;
  }
  SignLogic_Delay(board->GetLogic(), delayMs);
  board->GetLogic()->SetUserClass(nullptr);
  board->GetLogic()->m_pData1 = nullptr;
  Utils_RemoveSpriteID(kSignPersonId, false);
  dynamics->AddSprite(kSignPersonId, 0, 0, kSignPersonZ, "SignPersonLogic", 0);
  CBar::DisableAllInput();
  // A command left over from an earlier board must not be posted when this one goes.
  m_dwFinalCommand = 0;
  m_lFinalValue = 0;
  m_bSignActive = true;
  return true;
}

int CSignMgr::ContinueButton(int type) {
  static constexpr int kButtons[] = {0, kSignCmdIntroContinue, kSignCmdReplay, kSignCmdPassContinue,
                                     kSignCmdGiftContinue, kSignCmdRateContinue, kSignCmdMainMenu};
  return type >= 1 && type <= 6 ? kButtons[type] : 0;
}

// Takes Return (13) or Space. The button has to be found in the play screen's controls and be
// enabled, so a key pressed before the buttons are added does nothing and returns false.
bool CSignMgr::OnKeyDown(int key) {
  if ((key != 13 && key != ' ') || !m_bSignActive || !m_pSign) return false;
  const int id = ContinueButton(m_pSign->GetType());
  // Only a Continue moves on by a key: Replay and Main menu are the player's own choice.
  if (id != kSignCmdIntroContinue && id != kSignCmdPassContinue && id != kSignCmdGiftContinue &&
      id != kSignCmdRateContinue)
    return false;
  CFenGuiMgr* controls = g_pPlayState ? CPlayState::GetFenGui() : nullptr;
  if (!controls) return false;
  for (CFenGuiCtrl* c = controls->GetFirstControl(); c; c = controls->GetNextControl())
    if (c->GetID() == id && !c->IsDisabled()) {
      // What the button itself posts when clicked.
      Post(DWORD(id), 0);
      return true;
    }
  return false;
}

void CSignMgr::OnButtonsMissing() {
  if (m_pSign && m_bSignActive) OnCommand(ContinueButton(m_pSign->GetType()));
}

// Lowers the flag only. The object stays, because the sprite may still be on screen, and Update
// deletes it afterwards.
void CSignMgr::EndSign() {
  if (m_bSignActive) m_bSignActive = false;
}

void CSignMgr::Update() {
  if (m_pSign && !m_bSignActive && !Utils_ExistSpriteID(kSignSpriteId)) {
    delete m_pSign;
    m_pSign = nullptr;
  }
}

void CSignMgr::SetFinalCommand(DWORD id, LONG value) {
  m_dwFinalCommand = id;
  m_lFinalValue = value;
}

void CSignMgr::PostFinalCommand() {
  if (!m_dwFinalCommand) return;
  // Copied and zeroed before posting, so a second call, even one made while Post is running, finds
  // nothing left to send.
  const DWORD id = m_dwFinalCommand;
  const LONG value = m_lFinalValue;
  m_dwFinalCommand = 0;
  m_lFinalValue = 0;
  Post(id, value);
}

bool CSignMgr::OnSignGone() {
  PostFinalCommand();
  CBar::EnableAllInput();
  if (g_TalkTestMgr.IsActive()) {
    Utils_RemoveSpriteID(kRatingStarsId, false);
    Utils_RemoveSpriteID(kTipArrowId, false);
  }
  return true;
}

// Applies to a board still marked active; one already leaving after its button is left to finish.
// OnCommand stores a command and ends the board together, so here there is normally none to post
// and OnSignGone mainly gives the input back.
void CSignMgr::ForceRemoveSign() {
  if (!m_bSignActive || !Utils_ExistSpriteID(kSignSpriteId)) return;
  OnSignGone();
  Utils_SetStateForSpriteIDIfNotState(kSignSpriteId, kSignRemoved, kSignRemoved);
  Utils_RemoveSpriteID(kSignSpriteId, false);
  EndSign();
  delete m_pSign;
  m_pSign = nullptr;
  Utils_RemoveSpriteID(kRatingStarsId, false);
  Utils_RemoveSpriteID(kTipArrowId, false);
}

bool CSignMgr::OnCommand(int id) {
  if (id < 19501 || id > 19599) return false;
  // During a talk test the buttons just close the board, and no command that would move the level
  // on is stored.
  if (g_TalkTestMgr.IsActive()) {
    EndSign();
    return true;
  }
  switch (id) {
    case kSignCmdIntroContinue:
      SetFinalCommand(43034, 10);
      break;
    case kSignCmdPassContinue:
      // Endless play (mode 1) has its own command; otherwise the last level of the track is told
      // apart from one with a successor.
      if (g_nPlayMode == 1)
        SetFinalCommand(45249, 0);
      else if (g_User.GetNumLevelsForTrack(g_nTrack) == g_nLevel)
        SetFinalCommand(45261, 0);
      else
        SetFinalCommand(43142, 0);
      break;
    case 19503:
    case 19505:
      // Posted at once and answered with false: the board is not ended and stays up. Quit and
      // Passport work the same way.
      Post(45244, 0);
      return false;
    case kSignCmdGiftContinue:
      SetFinalCommand(45253, 0);
      break;
    case kSignCmdReplay:
      Sounds_ScaleMusicTrackVolume(100, 5000);
      SetFinalCommand(43034, 1);
      break;
    case kSignCmdQuit:
      Post(40013, 0);
      return false;
    case kSignCmdRateContinue:
      SetFinalCommand(45238, 0);
      break;
    case kSignCmdPassport:
      Post(43143, 0);
      return false;
    case kSignCmdMainMenu:
      SetFinalCommand(42023, 3);
      break;
    case kSignCmdNextCampaign:
      // Track and level change now, while the board is still leaving, so the stored command finds
      // them set. From track 2 or track 7 this gives track 3, level 1.
      g_nTrack = CSignEnd::NextTrack(g_nTrack);
      g_nLevel = 1;
      SetFinalCommand(43034, 1);
      break;
    default:
      return false;
  }
  EndSign();
  return true;
}

bool CSignMgr::StartConfetti() {
  if (m_bConfetti) return true;
  CDynamicMgr* dynamics = Dynamics();
  const bool endless = g_nPlayMode == 1;
  const int count = endless ? 60 : 120;
  for (int i = 0; dynamics && i < count; ++i) {
    // Pieces start between y 893 and 1068, below the 768 line, and each waits 3500 to 5500 ms, so
    // they do not all set off together.
    const int x = Fen_GetRandom(1, 1023), y = 768 + Fen_GetRandom(125, 300);
    CSprite* piece = dynamics->AddSprite(kSignConfettiId, x, y, kConfettiZ, "SignConfettiLogic", 0);
    if (!piece) continue;
    static const char* const kNotes[] = {"GAME_PARTICLES_MONEY_FLIP1", "GAME_PARTICLES_MONEY_FLIP2",
                                         "GAME_PARTICLES_MONEY_FLIP3"};
    const char* set = endless ? kNotes[Fen_GetRandom(0, 2)] : ConfettiSet(ConfettiColour(g_LevelMgr.GetCityID()));
    if (set) piece->SetImage(set, 1);
    SignLogic_Delay(piece->GetLogic(), DWORD(3500 + Fen_GetRandom(0, 2000)));
  }
  m_bConfetti = true;
  return true;
}

// Without removeNow the pieces stay and only the flag drops; the sound fades in both cases.
void CSignMgr::EndConfetti(bool removeNow) {
  if (!m_bConfetti) return;
  m_bConfetti = false;
  if (removeNow) Utils_RemoveSpriteID(kSignConfettiId, false);
  if (CSound* sound = Sounds_GetSound(kSoundGoalsCompleted)) Sounds_EngineBufFade(sound, kSoundGoalsCompleted, 0, 6000, 1);
}

bool CSignMgr::ExistConfettiSprites() const { return Utils_RunningEngine() && Utils_ExistSpriteID(kSignConfettiId); }

// Launches 14 mirrored pairs. Both stars of a pair share offsets, heights and times, and only
// their pictures are drawn separately. With w = 100 the left star flies to x 1124 and the right
// one to -100. Gaps of 75 to 150 ms put the last pair 1225 to 2200 ms after now.
void CSignMgr::DoStarBurst() {
  Sounds_SignStarBurstLaunch();
  DWORD start = g_dwGameTime + 250, duration = 1250;
  for (int i = 0; i < 14; ++i) {
    const int v = Fen_GetRandom(25, 100), w = Fen_GetRandom(-250, 200), apex = Fen_GetRandom(5, 150);
    // Y grows downwards, so adding 50 to 150 keeps the end point below the top of the arc.
    const int y1 = apex + Fen_GetRandom(50, 150);
    char set[64];
    std::snprintf(set, sizeof set, "GAME_PARTICLES_STARS_BIGSTAR0%i", Fen_GetRandom(1, 7));
    AddStarBurstSprite(-v, 768 + v, 1024 + w, y1, kStarBurstZ, apex, start, start + duration, set);
    std::snprintf(set, sizeof set, "GAME_PARTICLES_STARS_BIGSTAR0%i", Fen_GetRandom(1, 7));
    AddStarBurstSprite(1024 + v, 768 + v, -w, y1, kStarBurstZ, apex, start, start + duration, set);
    start += DWORD(Fen_GetRandom(75, 150));
    duration = DWORD(1250 + Fen_GetRandom(-200, 200));
  }
}

// The arc a star flies on, owned by the star's behaviour.
class CStarArc : public CUserBase {
 public:
  int Archive(CArchiver*, int, DWORD, intptr_t) override { return 0; }
  DWORD GetClassID() override { return 0; }
  CFenFuncSimpProjectileYFlip arc;
};

CSprite* CSignMgr::AddStarBurstSprite(int x0, int y0, int x1, int y1, int z, int apexY, DWORD startMs, DWORD endMs,
                                      const char* set) {
  CDynamicMgr* dynamics = Dynamics();
  if (!dynamics) return nullptr;
  auto* owned = new CStarArc();
  // The arc's clock begins 50 ms after startMs, while its length stays endMs minus startMs.
  owned->arc.Init_g(768, int(startMs + 50), x0, y0, x1, y1, int(endMs - startMs), apexY, true, true);
  int x = x0, y = y0;
  owned->arc.GetPos(int(startMs), x, y);
  CSprite* star = dynamics->AddSprite(kStarBurstId, x, y, z, "SignStarBurstLogic", 0);
  if (!star) {
    // No behaviour has taken the arc over yet, so it is freed here.
    delete owned;
    return nullptr;
  }
  CLogic* logic = star->GetLogic();
  logic->SetUserClass(owned);
  // Points into the object handed over just above, so it is valid only as long as that object
  // lives.
  logic->m_pData1 = &owned->arc;
  logic->m_dwTime1 = startMs;
  logic->m_dwTime2 = endMs;
  if (CImageMgr* images = star->GetVex()->GetImageMgr())
    if (CImageSet* s = images->GetImageSet(set)) star->SetImage(s);
  return star;
}

// CPlayState's save record: the clocks, the managers' blocks in their fixed order and the play
// block, every field through the bounded block cursors; and the play globals it carries.
#include "game/play/PlayState.h"

#include <cstring>

#include "base/fen/FenBlock.h"
#include "base/fen/GameGlobals.h"
#include "game/bar/Bar.h"
#include "game/bar/TopBar.h"
#include "game/goals/GoalMgr.h"
#include "game/app/DevMode.h"
#include "game/mapview/HouseImageMgr.h"
#include "game/play/Person.h"
#include "game/talk/TipMgr.h"
#include "game/sound/AmbientMgr.h"
#include "game/app/CheatMgr.h"
#include "game/town/EventMgr.h"
#include "game/town/GameStats.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/MapGlobals.h"
#include "game/town/Player.h"
#include "game/town/RadiusMgr.h"
#include "game/talk/SignMgr.h"
#include "game/talk/TalkMgr.h"
#include "game/talk/MailMgr.h"

// Holds the play screen's global state and writes it, with the clocks and the managers' blocks, to
// one save record and reads it back. Save and Load hand one cursor from block to block; a null
// cursor means failure, skips the remaining blocks and becomes the result. Nothing here tags a
// block or a field, so both directions must keep the same order. The play block comes last and is
// checked in full before its values are applied. Only after that does Load copy the sub-state to
// its global and set g_bOkToSave.
int g_nScore = 0;
int g_nTurns = 20;
int g_nStartLevel = 1;
int g_nMulti = 1;
int g_nNumTrackLevels = 1;
DWORD g_dwLastTipTime = 0;
bool g_bGameOver = false;
bool g_bLeftClick = false;
bool g_bRightClick = false;
bool g_bKeyDown = false;
bool g_bLevelDone = false;
bool g_bMorePowerups = false;
bool g_bGlobeSelectLevel = false;
bool g_bDoTravelScreen = false;
DWORD g_dwLevelTimer = 0;
DWORD g_dwPlayTime = 0;
bool g_bOkToSave = false;
int g_nPlaySubState = 1;
int g_nTrack = 2;
bool g_bLoadLevelsFromFile = false;
bool g_bInitSpriteForLoadGame = false;
bool g_bPlayStateTerm = false;
bool g_bRawLeftClick = false;
int g_xLeftPress = 0;
int g_yLeftPress = 0;
bool g_bGuiButtonClick = false;
bool g_bReleaseDebug = false;
bool g_bFps = false;
int g_nNumPlays = 0;

CPlayState* g_pPlayState = nullptr;


namespace {

// The cheat block is a single 32-bit mark written without a bound; it is bounded here.
BYTE* SaveCheats(BYTE* out, const BYTE* end) {
  // Compares the room left instead of forming out + 4, which could point past the buffer. With 3
  // bytes left the result is null and nothing is written.
  if (!out || !end || end - out < 4) return nullptr;
  return g_CheatMgr.Save(out);
}

const BYTE* LoadCheats(const BYTE* in, const BYTE* end) {
  // The bound is checked here because the cheat manager's Load is not given the end.
  if (!in || !end || end - in < 4) return nullptr;
  return g_CheatMgr.Load(in);
}

// The levels, tracks and level counts a record may name.
constexpr int kMaxLevelNumber = 99;
constexpr int kMaxTrackNumber = 99;

}  // namespace

// Lists the sub-states a record may hold: 3, 4, 15 to 98 and negative numbers are refused. A new
// sub-state has to be added here too, or a record saved in it will not load.
bool CPlayState::IsSubState(int s) { return s == 0 || s == 1 || s == 2 || (s >= 5 && s <= 14) || s == 99; }

// Returns the position after the last byte written, or null when a block failed; the buffer may
// then be partly filled.
BYTE* CPlayState::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter clocks(out, end);
  clocks.Dword(g_dwGameTime);
  clocks.Dword(g_dwPlayTime);
  // One test of the position covers both clock writes.
  BYTE* p = clocks.Pos();
  if (p) p = g_LevelMgr.Save(p, end);
  if (p) p = SaveCheats(p, end);
  if (p) p = g_GameStats.Save(p, end);
  if (p) p = g_LevelStats.Save(p, end);
  if (p) p = g_MapMgr.Save(p, end);
  if (p) p = g_Player.Save(p, end);
  if (p) p = g_Person.Save(p, end);
  if (p) p = g_Worker.Save(p, end);
  if (p) p = g_Bar.Save(p, end);
  if (p) p = g_TopBar.Save(p, end);
  if (p) p = g_EventMgr.Save(p, end);
  if (p) p = g_GoalMgr.Save(p, end);
  if (p) p = g_TalkMgr.Save(p, end);
  if (p) p = g_TipMgr.Save(p, end);
  if (p) p = g_SignMgr.Save(p, end);
  if (p) p = g_AmbientMgr.Save(p, end);
  if (p) p = g_MailMgr.Save(p, end);
  if (p) p = g_RadiusMgr.Save(p, end);
  if (p) p = g_HouseImageMgr.Save(p, end);
  if (p) p = SavePlayBlock(p, end);
  return p;
}

// Takes the blocks over as it goes: on a null result the clocks and the blocks before the failing
// one have already been replaced.
const BYTE* CPlayState::Load(const BYTE* in, const BYTE* end) {
  CFenBlockReader clocks(in, end);
  DWORD gameTime = 0, playTime = 0;
  clocks.Dword(gameTime);
  clocks.Dword(playTime);
  const BYTE* p = clocks.Pos();
  if (!p) return nullptr;
  // Set only once both clocks have been read, and before the first manager loads.
  g_dwGameTime = gameTime;
  g_dwPlayTime = playTime;
  if (p) p = g_LevelMgr.Load(p, end);
  if (p) p = LoadCheats(p, end);
  if (p) p = g_GameStats.Load(p, end);
  if (p) p = g_LevelStats.Load(p, end);
  if (p) p = g_MapMgr.Load(p, end);
  if (p) p = g_Player.Load(p, end);
  if (p) p = g_Person.Load(p, end);
  if (p) p = g_Worker.Load(p, end);
  if (p) p = g_Bar.Load(p, end);
  if (p) p = g_TopBar.Load(p, end);
  if (p) p = g_EventMgr.Load(p, end);
  if (p) p = g_GoalMgr.Load(p, end);
  if (p) {
    // The block carries only the topics' progress: the lines come from the level's talk files.
    g_TalkMgr.Init(g_LevelMgr.GetTrack(), g_LevelMgr.GetLevel(), g_LevelMgr.GetHoodID(), g_LevelMgr.GetPersonID());
    // The progress is laid onto the topics Init sets up, so Load has to follow it. Init's
    // arguments come from g_LevelMgr, which is why the level block must stand earlier in the
    // record.
    p = g_TalkMgr.Load(p, end);
  }
  if (p) p = g_TipMgr.Load(p, end);
  if (p) p = g_SignMgr.Load(p, end);
  if (p) p = g_AmbientMgr.Load(p, end);
  if (p) p = g_MailMgr.Load(p, end);
  if (p) p = g_RadiusMgr.Load(p, end);
  if (p) p = g_HouseImageMgr.Load(p, end);
  if (p) p = LoadPlayBlock(p, end);
  if (!p) return nullptr;
  // LoadPlayBlock has just filled m_nSubState; the global copy follows it only now that the whole
  // record has passed.
  g_nPlaySubState = m_nSubState;
  g_bOkToSave = true;
  return p;
}

// The order of these writes is the format of the block. A field added, dropped or moved here needs
// the same change in LoadPlayBlock, or the fields after it are read from the wrong place.
BYTE* CPlayState::SavePlayBlock(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Int(g_nLevel);
  w.Int(g_nScore);
  w.Int(g_nTurns);
  w.Int(g_nStartLevel);
  w.Int(g_nMulti);
  w.Int(g_nTrack);
  w.Int(g_nNumTrackLevels);
  w.Dword(g_dwLastTipTime);
  for (bool flag : {g_bCheater, g_bDevMode, g_bGameOver, g_bGameActive, g_bLeftClick, g_bRightClick, g_bKeyDown,
                    g_bLevelDone})
    w.Bool(flag);
  w.Dword(g_dwIgnoreClickTime);
  w.Bool(g_bMorePowerups);
  w.Bool(g_bGlobeSelectLevel);
  w.Bool(g_bDoTravelScreen);
  // The 64-bit time goes out as two halves, the low one first: 4294967298 is written as 2 and then
  // 1. LoadPlayBlock joins them again.
  const uint64_t start = uint64_t(g_int64GameStartTime);
  w.Dword(DWORD(start));
  w.Dword(DWORD(start >> 32));
  // Written with the same size that LoadPlayBlock gives its guid buffer; the two must stay equal.
  w.Text(g_sGameGuid, kGameGlobalsTextSize);
  w.Dword(g_dwLevelTimer);
  w.Dword(g_dwLevelTime);
  // The music track playing; no music is tracked by the record yet.
  w.Int(0);
  w.Int(g_nAppeal);
  w.Int(g_nPowerUsed);
  w.Int(g_nPowerGenerated);
  w.Bool(g_bHaveWorkerLightning);
  w.Bool(g_bHaveTechLightning);
  w.Int(m_nSubState);
  w.Dword(m_dwSubStateTime);
  w.Int(m_nSubStateDelay);
  w.Dword(m_dwSubStateDelayTime);
  w.Int(m_nCommandDelay);
  w.Dword(m_dwCommandDelayTime);
  w.Int(m_nClickSubState);
  w.Int(m_nClickCommand);
  w.Int(m_nClickCommandParam);
  w.Dword(m_dwTipRequestTime);
  w.Int(m_nTipRequestIndex);
  w.Int(m_nTipRequestValue);
  w.Int(m_nTipRequestX);
  w.Int(m_nTipRequestY);
  return w.Pos();
}

// Works in two steps: the block is read into locals and checked, then copied to the globals and
// members. A refused block therefore changes none of them.
const BYTE* CPlayState::LoadPlayBlock(const BYTE* in, const BYTE* end) {
  CFenBlockReader r(in, end);
  int level = 0, score = 0, turns = 0, startLevel = 0, multi = 0, track = 0, numTrackLevels = 0;
  DWORD lastTip = 0, ignoreClick = 0, startLow = 0, startHigh = 0, levelTimer = 0, levelTime = 0;
  int music = 0, appeal = 0, powerUsed = 0, powerGenerated = 0;
  char guid[kGameGlobalsTextSize] = {};
  // Flags are written as 0 or 1; anything else marks a damaged record.
  int flags[15] = {};
  // Reads a flag as an int to be able to check its range, so it relies on the writer's Bool taking
  // as much room as an Int.
  auto flag = [&r](int& v) { return r.IntIn(v, 0, 1); };
  // The screen's own fields, applied only once the whole block has passed.
  struct {
    int m_nSubState, m_nSubStateDelay, m_nCommandDelay, m_nClickSubState, m_nClickCommand, m_nClickCommandParam;
    DWORD m_dwSubStateTime, m_dwSubStateDelayTime, m_dwCommandDelayTime, m_dwTipRequestTime;
    int m_nTipRequestIndex, m_nTipRequestValue, m_nTipRequestX, m_nTipRequestY;
  } s{};
  // The reads run on without a test after each one; a failure is remembered by the reader and
  // shows in Ok and Pos at the end. Level, start level and track must be 1 to 99, while the number
  // of track levels may also be 0.
  r.IntIn(level, 1, kMaxLevelNumber);
  r.Int(score);
  r.Int(turns);
  r.IntIn(startLevel, 1, kMaxLevelNumber);
  r.Int(multi);
  r.IntIn(track, 1, kMaxTrackNumber);
  r.IntIn(numTrackLevels, 0, kMaxLevelNumber);
  r.Dword(lastTip);
  // The flags lie in three groups in the record: 0 to 7 here, 8 to 10 after the click time, and 11
  // and 12 after the power figures.
  for (int i = 0; i < 8; ++i) flag(flags[i]);
  r.Dword(ignoreClick);
  for (int i = 8; i < 11; ++i) flag(flags[i]);
  r.Dword(startLow);
  r.Dword(startHigh);
  r.Text(guid, sizeof guid);
  r.Dword(levelTimer);
  r.Dword(levelTime);
  // The value is not used, but it has to be read so that the fields after it line up.
  r.Int(music);
  r.Int(appeal);
  r.Int(powerUsed);
  r.Int(powerGenerated);
  for (int i = 11; i < 13; ++i) flag(flags[i]);
  r.Int(s.m_nSubState);
  r.Dword(s.m_dwSubStateTime);
  r.Int(s.m_nSubStateDelay);
  r.Dword(s.m_dwSubStateDelayTime);
  r.Int(s.m_nCommandDelay);
  r.Dword(s.m_dwCommandDelayTime);
  r.Int(s.m_nClickSubState);
  r.Int(s.m_nClickCommand);
  r.Int(s.m_nClickCommandParam);
  r.Dword(s.m_dwTipRequestTime);
  r.Int(s.m_nTipRequestIndex);
  r.Int(s.m_nTipRequestValue);
  r.Int(s.m_nTipRequestX);
  r.Int(s.m_nTipRequestY);
  // m_nSubStateDelay holds a sub-state too, despite its name, so it passes the same test as the
  // other two. Ok is asked first, since after a failed read the fields mean nothing. Fail then
  // makes Pos return null.
  if (r.Ok() && (!IsSubState(s.m_nSubState) || !IsSubState(s.m_nSubStateDelay) || !IsSubState(s.m_nClickSubState)))
    r.Fail();
  const BYTE* p = r.Pos();
  if (!p) return nullptr;

  // From here on nothing can fail, so the globals and members change together.
  g_nLevel = level;
  g_nScore = score;
  g_nTurns = turns;
  g_nStartLevel = startLevel;
  g_nMulti = multi;
  g_nTrack = track;
  g_nNumTrackLevels = numTrackLevels;
  g_dwLastTipTime = lastTip;
  // Must list the flags in the order they were read: flags[8] goes to g_bMorePowerups and
  // flags[12] to g_bHaveTechLightning.
  bool* const targets[13] = {&g_bCheater,        &g_bDevMode,           &g_bGameOver,       &g_bGameActive,
                             &g_bLeftClick,      &g_bRightClick,        &g_bKeyDown,        &g_bLevelDone,
                             &g_bMorePowerups,   &g_bGlobeSelectLevel,  &g_bDoTravelScreen, &g_bHaveWorkerLightning,
                             &g_bHaveTechLightning};
  for (int i = 0; i < 13; ++i) *targets[i] = flags[i] != 0;
  g_dwIgnoreClickTime = ignoreClick;
  // The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
  // Halves of 2 and 1 give 4294967298.
  g_int64GameStartTime = LONGLONG(uint64_t(startLow) | uint64_t(startHigh) << 32);
  // Copies the whole buffer, terminator included, so g_sGameGuid must be at least as large as
  // guid.
  std::memcpy(g_sGameGuid, guid, sizeof guid);
  g_dwLevelTimer = levelTimer;
  g_dwLevelTime = levelTime;
  g_nAppeal = appeal;
  g_nPowerUsed = powerUsed;
  g_nPowerGenerated = powerGenerated;
  m_nSubState = s.m_nSubState;
  m_dwSubStateTime = s.m_dwSubStateTime;
  m_nSubStateDelay = s.m_nSubStateDelay;
  m_dwSubStateDelayTime = s.m_dwSubStateDelayTime;
  m_nCommandDelay = s.m_nCommandDelay;
  m_dwCommandDelayTime = s.m_dwCommandDelayTime;
  m_nClickSubState = s.m_nClickSubState;
  m_nClickCommand = s.m_nClickCommand;
  m_nClickCommandParam = s.m_nClickCommandParam;
  m_dwTipRequestTime = s.m_dwTipRequestTime;
  m_nTipRequestIndex = s.m_nTipRequestIndex;
  m_nTipRequestValue = s.m_nTipRequestValue;
  m_nTipRequestX = s.m_nTipRequestX;
  m_nTipRequestY = s.m_nTipRequestY;
  return p;
}

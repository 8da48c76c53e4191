// CPlayState, the play screen: its sub-state machine and per-frame update (level clock, deadline,
// level completion, timed requests, snapshots) and the in-level save record it writes into the
// snapshot buffer and restores from, with the play globals of the game in progress.
#pragma once

#include <cstddef>

#include "base/platform/WinTypes.h"
#include "game/app/StateMgr.h"

class CDirectSurf;
class CFenGuiMgr;

// The play globals of the game in progress (those the base library or the town already define,
// such as g_nLevel, g_dwGameTime and g_nAppeal, are declared with them).
extern int g_nPlaySubState;
extern int g_nTrack;
extern int g_nScore;
extern int g_nTurns;
extern int g_nStartLevel;
extern int g_nMulti;
extern int g_nNumTrackLevels;
extern DWORD g_dwLastTipTime;
extern bool g_bGameOver;
extern bool g_bLeftClick;
extern bool g_bRightClick;
extern bool g_bKeyDown;
extern bool g_bLevelDone;
extern bool g_bMorePowerups;
extern bool g_bGlobeSelectLevel;
extern bool g_bDoTravelScreen;
extern DWORD g_dwLevelTimer;
extern DWORD g_dwPlayTime;
// Set only by a successful Load; cleared at every level start.
extern bool g_bOkToSave;
// Set by a developer key: the next level definition reads the loose level file.
extern bool g_bLoadLevelsFromFile;
extern bool g_bInitSpriteForLoadGame;
extern bool g_bPlayStateTerm;
extern bool g_bRawLeftClick;
// Where the last left press on the play screen landed, in picture coordinates: the pointer may
// have moved on by the time the behaviours run.
extern int g_xLeftPress;
extern int g_yLeftPress;
extern bool g_bGuiButtonClick;
extern bool g_bReleaseDebug;
extern bool g_bFps;
extern int g_nNumPlays;

constexpr DWORD kPlayStateID = 4;

// Bytes of the play block that ends the record.
inline constexpr int kPlayBlockSize = 240;

class CPlayState : public CBaseState {
 public:
  CPlayState() { CPlayState::Clear(); }
  // Ends the level only for the live screen (one made by Init).
  ~CPlayState() override;

  // Brings the level's managers up and starts the level, or restores the waiting loaded game.
  bool Init(DWORD id, int param, void* data, DWORD flags) override;
  // Saves the game automatically (unless it is over), ends the level's managers and the screen.
  void Term() override;
  void Clear() override;
  bool OnPush(DWORD pushedId) override;
  bool OnPop(DWORD poppedId) override;
  bool OnRePaint(bool underDialog) override;
  void DrawMainObjects();
  // After a change of display mode: the screen's images, then its own pictures and the close
  // button for the new mode; false when the images cannot be rebuilt.
  bool OnScreenChange() override;
  // After the display lost its surfaces: the same without the close button.
  bool OnRestore() override;

  // One frame of the level on the frame's time g_dwDeltaTime (the game manager has advanced
  // g_dwGameTime already).
  bool OnUpdate() override;
  bool OnCommand(WORD, DWORD id, LONG value) override { return OnCommand(id, value); }
  // The play screen's command table; true when taken (then the game manager does nothing more).
  bool OnCommand(DWORD id, LONG value);
  // Keys arrive as (character, key data); true when taken.
  bool OnKeyDown(int character, LONG data) override;
  bool OnChar(int, LONG) override { return false; }
  using CBaseState::OnChar;
  using CBaseState::OnKeyDown;
  bool OnMouseMove(WORD flags, int x, int y) override;
  bool OnLButtonDown(WORD flags, int x, int y) override;
  bool OnLButtonUp(WORD flags, int x, int y) override;
  bool OnRButtonDown(WORD flags, int x, int y) override;

  // Stores s, resets the sub-state clock and runs the entry action of s, which may move on itself.
  // A value that is no sub-state, or an entry action that fails, leaves sub-state 0 and false.
  bool SetSubState(int s);
  int GetSubState() const { return m_nSubState; }
  // Requests sub-state s (or a command) ms of game time from now; a later request replaces it.
  void SetSubStateDelay(int s, DWORD ms);
  bool ExistSubStateDelay() const { return m_nSubStateDelay != 0; }
  void SetCommandDelay(int command, DWORD ms);
  bool IsOkToSetGameOver() const { return m_nSubState != 99; }

  void ResetValuesForNewGame();
  void StartDefaultAmbientTrackForCurLevel();
  void AddRain();
  void StopRain();
  void ToggleRain();
  void PlayNextMusicTrack();
  void AddGuiControls();
  void UpdateWindowsButtons();
  void AddSkipTutorialButton();
  void RemoveSkipTutorialButton();
  void EnableSaveButton(bool enable);
  static CFenGuiMgr* GetFenGui();

  // Where the play screen opens its dialogs: the state machine's push, or a test's recorder.
  static bool (*s_pfnPushState)(DWORD id);
  // Whether a key (Shift kKeyShiftAlt, Control kKeyControlAlt) is held: the platform, or a test.
  static bool (*s_pfnIsKeyDown)(int key);
  // A map click still owes an action (a sub-state or a command).
  bool HasClickAction() const;

  // A pop-up hint due delayMs of game time from now at (x, y) (value: the hint sprite's anchor).
  // Refused without a play screen in its playing phase, over a pushed state, while a request is
  // pending, for hint 0, with hints off, for a hint already shown or while a hint is up.
  static bool RequestPopupTip(int index, int x, int y, int value, DWORD delayMs);
  // The same at the hint's usual place: the page's middle for the first hint, else the top right.
  static bool RequestPopupTip(int index, DWORD delayMs);
  // Posts the sign's command once the pending hint is due.
  void UpdatePopupTip();
  // The pending hint as a box, a hint sprite or a sign; each clears the request.
  bool DoPopupTip();
  bool DoPopupTipSprite();
  bool DoPopupTipSign();
  void ClearPopupTipRequest();

  // A snapshot to memory when the level is in a state worth saving (play, nothing in flight).
  bool UpdateSaveGameData(bool strict);

  // Where posted commands go: the game window's queue, or a test's recorder.
  static void (*s_pfnPostCommand)(DWORD id, LONG value);

  // The whole record: the clocks, every manager's block in its fixed order, then the play block.
  // The position after it, or null when out is null or a block does not fit (what was written so
  // far stays in the buffer).
  BYTE* Save(BYTE* out, const BYTE* end) const;
  // Reads the record back in the same order. Each block validates its fields as it reads them;
  // the first refusal or a record that runs short ends the load with null.
  const BYTE* Load(const BYTE* in, const BYTE* end);

  BYTE* SavePlayBlock(BYTE* out, const BYTE* end) const;
  // Refuses, changing nothing, a block with a sub-state, level, track or flag out of range or a
  // guid without its terminator.
  const BYTE* LoadPlayBlock(const BYTE* in, const BYTE* end);

  static bool IsSubState(int s);
  // The town's side of the level-complete test: every goal met, the lights on for more than 1.5 s,
  // no house of the player's damaged or in repair, no plant of theirs broken down or in repair, no
  // dark plot. The player bot in the tests wins a level only under this same test.
  static bool TownMeetsLevelComplete();

  // The developer frame-rate line's names: of the forced blend loop set, and of the work surface's
  // pixel layout ("Unknown" without a surface).
  static const char* FpsBlitName(int instructionSet);
  static void FpsVideoName(const CDirectSurf* surface, char* out, size_t room);

  int m_nSubState = 0;
  DWORD m_dwSubStateTime = 0;
  int m_nSubStateDelay = 0;
  DWORD m_dwSubStateDelayTime = 0;
  int m_nCommandDelay = 0;
  DWORD m_dwCommandDelayTime = 0;
  int m_nClickSubState = 0;
  int m_nClickCommand = 0;
  int m_nClickCommandParam = 0;
  DWORD m_dwTipRequestTime = 0;
  int m_nTipRequestIndex = 0;
  int m_nTipRequestValue = 0;
  int m_nTipRequestX = 0;
  int m_nTipRequestY = 0;
  DWORD m_dwSaveCountdown = 0;

 private:
  void TestLevelComplete(bool talking);
  void TestDeadline(bool talking);
  void UpdateEarningsSubState();
  void UpdateLevelCompletionStatus();
  bool EnterSubState(int s);
  bool EnterLevelStart();
  bool OnMessageBoxClosed(int dialog);
  bool OnMenuClosed(int button);
  bool OnDeveloperKey(int character, bool shift, bool control);
  bool ClickCharacter(int x, int y);
  bool RedoImages();
  void DrawFpsInfo();
  // The in-game cheats that add resources, and the bar refreshed after them.
  static void AddResources(int money, int materials, int workers, int techs, int limit);
  static bool Push(DWORD id);
  static bool OpenDialog(DWORD id);
  bool Send(DWORD id, LONG value);
  static void Post(DWORD id, LONG value);
};

// The play screen while it exists, else null.
extern CPlayState* g_pPlayState;

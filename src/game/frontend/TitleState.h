// CTitleState, the game's home screen (state 3): the miniature town, the animated logo, the
// buttons, the version text and the welcome line; the hub every other front-end flow starts from.
#pragma once

#include <string>

#include "game/app/StateMgr.h"

class CFenGuiMgr;

class CTitleState : public CBaseState {
 public:
  CTitleState() { CTitleState::Clear(); }
  ~CTitleState() override = default;

  bool Init(DWORD id, int param, void* data, DWORD flags) override;
  void Term() override;
  void Clear() override;
  bool OnEnter(DWORD) override { return true; }
  bool OnExit(DWORD next) override;
  // A frame: the title's own part, then the engine frame.
  bool OnUpdate() override;
  void UpdateTitle();
  bool OnPush(DWORD) override { return true; }
  bool OnPop(DWORD popped) override;
  bool OnCommand(WORD code, DWORD command, LONG value) override;
  using CBaseState::OnKeyDown;
  bool OnKeyDown(int ch, LONG key) override;
  bool OnMouseMove(WORD flags, int x, int y) override;
  bool OnLButtonDown(WORD flags, int x, int y) override;
  bool OnLButtonUp(WORD flags, int x, int y) override;
  bool OnRePaint(bool full) override;
  bool OnScreenChange() override;
  bool OnRestore() override;

  // The town driver: the eight timed random steps that build, sell and rent in the town, idle
  // until the logo is lit.
  static void UpdatePlots();
  // Puts the driver's timers and model draw back to their values at program start (tests).
  static void ResetPlotDriver();

  void AddGuiControls();
  void UpdateGuiAfterUserDialog();
  void AddSpecialButtons();
  static void PlayMusicLoop();
  static void StopMusicLoop();
  void DrawMainObjects();
  void DrawUserText();
  bool DoExternalScreen();
  bool DoExternalLogo2();
  static bool ResolvesExternalLogo2();
  void DrawHouse() {}
  void AddPersonSprites() {}
  void ShowTipArrow();
  static bool IsEndlessLocked();
  static CFenGuiMgr& GetGui();
  static DWORD GetStateTime() { return s_dwStateTime; }

  // Title state shared with the logo's behaviours.
  static bool s_bTurnBulbOn;
  static bool s_bTurnLogoOn;
  static bool s_bLogoIsOn;
  static bool s_bDrawHouse;
  static bool s_bHouseRising;
  static bool s_bExitingToScoreName;
  static bool s_bDidButtonFlash;
  static bool s_bDidTipArrow;
  static DWORD s_dwStateTime;
  static DWORD s_dwMusicRestartTime;

 private:
  bool RunCommand(DWORD command, LONG value);
};

// The title music plays; survives re-entries of the title.
extern bool g_bIsPlayingTitleMusic;

// Build parameters of the title's extra buttons, read from [BUILD] when the title starts.
extern bool g_bMoreGamesButton;
extern bool g_bVelmoorButton;
extern int g_nMoreGamesButtonX;
extern int g_nMoreGamesButtonY;

// The external picture of that plain file name in the bundle data folder; false for a name with
// a folder part ("/", "\\" or ".."), an empty name, or no such file inside the folder.
bool Title_ResolveExternalPicture(const char* name, std::string& path);

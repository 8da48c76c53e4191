// CLevelState, the level chooser: an overlay of five levels to a page over whatever screen is
// current, drawn by its own secondary engine. Picking a level starts a new game there, or has the
// running play screen move to it (after a level board has left, when one is up).
#pragma once

#include "game/app/StateMgr.h"

class CDynamic;
class CSprite;

constexpr DWORD kLevelStateID = 49;

class CLevelState : public CBaseState {
 public:
  // Refused while a state is pushed; (x, y) is the dialog's centre.
  static bool Do(int x, int y);

  bool Init(DWORD id, int param, void* data, DWORD flags) override;
  void Term() override;
  void Clear() override;
  bool OnUpdate() override;
  bool OnCommand(WORD notifyCode, DWORD commandId, LONG value) override;
  bool OnPaint() override;
  bool OnKeyDown(int key, LONG data) override;
  using CBaseState::OnKeyDown;
  bool OnMouseMove(WORD flags, int x, int y) override;
  bool OnLButtonDown(WORD flags, int x, int y) override;
  bool OnLButtonUp(WORD flags, int x, int y) override;
  bool OnRePaint(bool underDialog) override;
  bool UpdateVex32() override;

  // The city ids of the current track's levels, read from their level files (no screen asks).
  static void LoadCityIDs();
  static int LoadCityID(int track, int level);
  static int GetCityID(int level);

  // What the chooser shows now, for the screens and tests that ask.
  static int GetCurPage();
  static int GetLastPage();
  static int GetSubState();
  static bool IsClosing();
};

int LevelDialog_GetLevelFromPageRow(int page, int row);
int LevelDialog_GetLevelStatusFromPageRow(int page, int row);
bool LevelDialog_IsLevelOnPage(int level, int page, int& row);
// Composes the page into frame 1 of "LEVEL_DIALOG": the clean picture, the rows' status icons and
// the track's heading. False only without frame 1.
bool LevelDialog_DrawImage(int page);
void LevelDialog_AdjustGuiButtons(int page);
void LevelDialog_ChangePage();

int LevelDialogLogic(CDynamic* dynamic);
int LevelGlowLogic(CDynamic* dynamic);

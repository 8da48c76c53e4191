// CEndlessState, the endless map picker (state 47): six maps in three rows of two, open maps start
// an endless game, closed ones tell how to open them; Menu and Escape go back to the title.
#pragma once

#include "game/app/StateMgr.h"

class CFenGuiMgr;

constexpr DWORD kEndlessStateID = 47;

class CEndlessState : public CBaseState {
 public:
  CEndlessState() = default;
  ~CEndlessState() override { CEndlessState::Term(); }

  bool Init(DWORD id, int param, void* data, DWORD flags) override;
  void Term() override;
  void Clear() override;
  bool OnEnter(DWORD) override { return true; }
  bool OnExit(DWORD next) override;
  bool OnUpdate() override;
  bool OnPush(DWORD) override { return true; }
  bool OnPop(DWORD popped) override;
  bool OnCommand(WORD code, DWORD command, LONG value) override;
  using CBaseState::OnKeyDown;
  bool OnKeyDown(int ch, LONG key) override;
  bool OnMouseMove(WORD flags, int x, int y) override;
  bool OnLButtonDown(WORD flags, int x, int y) override;
  bool OnLButtonUp(WORD flags, int x, int y) override;
  bool OnRePaint(bool full) override;

  void AddGuiControls();
  void DrawMainObjects();

  static CFenGuiMgr& GetGui();
  // The centre of map n's button (1..6).
  static void GetMapCentre(int map, int& x, int& y);
  static int GetUnlockCount();
};

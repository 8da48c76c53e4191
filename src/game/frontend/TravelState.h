// CTravelState, the travel map between career levels (state 50): the guide announces the next
// country, a route is drawn from the previous one, the flags change, and Play starts the level.
#pragma once

#include "game/app/StateMgr.h"

class CFenGuiMgr;
class CTravelSpot;

class CTravelState : public CBaseState {
 public:
  static constexpr int kMenuCommand = 28401;
  static constexpr int kPlayCommand = 28402;

  CTravelState() { CTravelState::Clear(); }
  ~CTravelState() override = default;

  bool Init(DWORD id, int param, void* data, DWORD flags) override;
  void Term() override;
  void Clear() override;
  bool OnEnter(DWORD) override { return true; }
  bool OnExit(DWORD) override { return true; }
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

  // The screen's own part of a frame (clock, reminder, script, guide, controls), without the
  // engine frame that OnUpdate adds.
  void UpdateTravel();

  void AddGuiControls();
  void FlashPlayButton();
  void DrawCompletionText();
  void DrawMainObjects();
  bool DoCountryIntro(CTravelSpot* spot);
  bool DoTravelPathAnimation();
  void UpdateSubState();
  void UpdateSubState_NewGame();
  void UpdateSubState_NewCountry();
  void IncSeq() {
    ++m_nStep;
    m_dwStepTime = 0;
  }
  bool OnRefresh();
  bool OnScreenChange() override;
  bool OnRestore() override;

  int GetStep() const { return m_nStep; }
  DWORD GetStepTime() const { return m_dwStepTime; }
  bool IsReminderOn() const { return m_bReminderOn; }
  static int GetSubState();
  static CFenGuiMgr& GetGui();

 private:
  // The spot of the country of a career level, or null.
  static CTravelSpot* SpotOfLevel(int level);
  // Says the level's own topic when the store has it, else the generic one; true when it started.
  static bool SayCountryLine(int line);

  int m_nStep;
  DWORD m_dwStepTime;
  bool m_bReminderOn;
};

// The developer keys the travel map and the globe share (only in developer mode); true when `key`
// was one of them. `stateId` is the screen reopened to show the change.
bool Frontend_CareerDevKey(LONG key, CFenGuiMgr& gui, DWORD stateId);

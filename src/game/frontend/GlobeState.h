// CGlobeState, the career globe (state 46): eight cities with their level buttons, a guide with a
// script per situation, the finished-career award, and Play and Menu. No screen of the game opens it.
#pragma once

#include "game/app/StateMgr.h"

class CFenGuiMgr;

class CGlobeState : public CBaseState {
 public:
  static constexpr int kMenuCommand = 45236;
  static constexpr int kPlayCommand = 45237;
  static constexpr int kUnlockCommand = 45239;
  static constexpr DWORD kAwardSpriteId = 5801;

  CGlobeState() { CGlobeState::Clear(); }
  ~CGlobeState() override = default;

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

  // The screen's own part of a frame, without the engine frame that OnUpdate adds.
  void UpdateGlobe();

  void AddGuiControls();
  void FlashPlayButton();
  void DrawMainObjects();
  bool DisplayAward(bool perfect);
  static bool ExistAwardSprite();
  void UpdateSubState();
  void IncSeq() {
    ++m_nStep;
    m_dwStepTime = 0;
  }
  bool AddTrophySprite(bool flag) { return flag; }
  void AddCityGlowSprite() {}
  void AddCityFireworks() {}
  bool OnRefresh();
  bool OnScreenChange() override;
  bool OnRestore() override;

  int GetStep() const { return m_nStep; }
  bool IsReminderOn() const { return m_bReminderOn; }
  static int GetSubState();
  static CFenGuiMgr& GetGui();

 private:
  void UpdateSubState_NewGame(bool ready);
  void UpdateSubState_NewCity(bool ready);
  void UpdateSubState_SelectLevel(bool ready);
  void UpdateSubState_ContinueLevel(bool ready);
  void UpdateSubState_Vote(bool ready);
  void UpdateSubState_FirstBonus(bool ready);
  void UpdateSubState_FirstBonusMid(bool ready);
  void UpdateSubState_AllBonus(bool ready);
  void UpdateSubState_FinishedGame(bool ready, bool perfect);
  void UpdateSubState_AllLevels(bool ready, bool perfect);
  // Starts the line, a second late when asked; true when it started.
  static bool Say(const char* topic, bool delayed = false);

  int m_nStep;
  DWORD m_dwStepTime;
  bool m_bReminderOn;
};

// The city whose gift was last given; nothing reads it.
extern int g_nNewGiftCity;

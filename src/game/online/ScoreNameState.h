// CScoreNameState (state 8): the score-name box. Over the play screen at the end of an endless
// game it asks for the player's score name (or tells a cheater that no score is kept), adds the
// result to the map's local table and then exchanges the 18 score tables with the leaderboard
// server behind a working box; over any other screen it only runs the exchange. A failure turns the
// box into a communication-error box whose check box switches score traffic off.
#pragma once

#include <cstdint>

#include "base/platform/WinTypes.h"
#include "game/app/MessageBoxState.h"

inline constexpr DWORD kScoreNameStateID = 8;
inline constexpr int kScoreNameTrafficOn = 42099, kScoreNameTrafficOff = 42100;
inline constexpr int kScoreNameClosed = 42066;

class CScoreNameState : public CMessageBoxState {
 public:
  static constexpr int kNameBytes = 130;
  static constexpr int kMaxNameBytes = 127;
  static constexpr int kNameUnits = 130;
  static constexpr DWORD kCursorBlinkMs = 250;
  static constexpr int64_t kAnimationStepMs = 250;
  static constexpr int64_t kTableStartSpacingMs = 333;

  // Pushes the box unless a state is pushed already.
  static bool Do(bool darken);

  CScoreNameState() = default;
  ~CScoreNameState() override;

  bool Init(DWORD id, int param, void* data, DWORD flags) override;
  void Term() override;
  bool OnUpdate() override;
  bool OnCommand(WORD notifyCode, DWORD commandId, LONG value) override;
  bool OnChar(int key, LONG data) override;
  bool OnImeChar(UINT character, LONG data) override;
  bool OnUniChar(UINT, LONG) override { return false; }
  bool OnImeComposition(HWND, UINT, LONG) override { return false; }
  bool OnImeStartComposition(HWND window, UINT character, LONG data) override;
  bool OnImeEndComposition(HWND window, UINT character, LONG data) override;
  bool OnKeyDown(int key, LONG data) override;
  using CMessageBoxState::OnKeyDown;
  using CMessageBoxState::OnChar;
  bool OnRePaint(bool underDialog) override;
  void AddGuiControls() override;
  bool BuildBox(bool fromWorkPage) override;

  bool StartGetHighScoreData();
  bool UpdateGetHighScoreData();
  bool CancelGetHighScoreData();
  void DisplayComError();
  void UpdateWorkingDisplay();
  void DrawName(bool toScratch);
  bool HandleUTF16Char(WORD unit);

  // What the box shows and holds, for its tests.
  const char* GetNameText() const { return m_sName; }
  const uint16_t* GetNameUTF16() const { return m_wName; }
  bool IsWorking() const { return m_bWorking; }
  bool IsErrorShown() const { return m_bErrorShown; }
  bool IsClosing() const { return m_bClosing; }
  bool IsExchangeActive() const { return m_bExchangeActive; }
  bool IsFlipping() const { return m_bFlipping; }
  int GetAnimationFrame() const { return m_nAnimationFrame; }

  static int s_nHighScoreNameLengthLimit;
  static bool m_bInIMEComposition;
  // The clock the exchange and the working animation run on (ms); a test hook.
  static int64_t (*s_pfnNowMs)();
  // Test hook: the id of the state under the box (the state manager's own answer when null).
  static DWORD (*s_pfnUnderStateID)();

 private:
  bool IsNameEntry() const { return !m_bWorking && !m_bErrorShown; }
  void Close(int pressed);
  void SetFlipping(bool on);
  void RebuildNameText();
  void SetCursorShown(bool shown);
  void MergeLastGame(int rank, int firstTable);

  int m_nPendingLeadByte = 0;
  bool m_bCursorShown = false;
  DWORD m_dwCursorTime = 0;
  bool m_bWorking = false;
  bool m_bExchangeActive = false;
  bool m_bErrorShown = false;
  bool m_bClosing = false;
  int m_nAnimationFrame = 5;
  int64_t m_nAnimationTime = 0;
  int64_t m_nExchangeStart = 0;
  int m_nNextTable = 0;
  bool m_bFlipping = true;
  bool m_bCursorDisabled = false;
  bool m_bTextEntryOn = false;
  char m_sName[kNameBytes] = {};
  uint16_t m_wName[kNameUnits] = {};
};

// The hint manager: watches the running level and makes the advisor or the worker speak a talk
// topic at the right moment, with pointer arrows at what the talk is about; it also runs the
// scripted tutorial of the first career track. Its counters say which hints were given and how
// far each step machine has come.
#pragma once

#include "base/platform/WinTypes.h"

class CMapPlot;
class CSprite;

// Raised by the town when it refuses a purchase without an offer / at a low offer; the hint rules
// read them in the same frame and the manager clears both after every update.
extern bool g_bDoOfferLessSorryTip;
extern bool g_bDoLowBallSorryTip;

class CTipMgr {
 public:
  static constexpr int kNumGameTips = 100;
  static constexpr int kNumLevelTips = 100;
  static constexpr int kNumUserTips = 36;
  static constexpr size_t kBlockSize = 808;
  static constexpr int kArrowSpriteId = 1305;
  static constexpr int kArrowZ = 2210;
  // A step machine that was skipped stands at this step, past every last step.
  static constexpr int kSkipped = 99;

  CTipMgr() { Clear(); }
  CTipMgr(const CTipMgr&) = delete;
  CTipMgr& operator=(const CTipMgr&) = delete;

  void Clear();
  bool Init();
  void Term();
  bool ReInitForLevel(int level);
  bool Update();

  bool IsTutorialActive() const { return m_bTutorialActive; }
  // For tests and the scripted levels' own hand-over: the tutorial flag as such.
  void SetTutorialActive(bool on) { m_bTutorialActive = on; }
  int GetLevel() const { return m_nLevel; }
  bool SkipTutorialInstructions();

  BYTE* Save(BYTE* out, const BYTE* end) const;
  const BYTE* Load(const BYTE* in, const BYTE* end);

  bool IsLevelTipSet(int i) const { return GetLevelTip(i) > 0; }
  void SetLevelTip(int i) { SetLevelTip(i, 1); }
  void SetLevelTip(int i, int value) {
    if (i >= 0 && i < kNumLevelTips) m_nLevelTips[i] = value;
  }
  void IncLevelTip(int i) {
    if (i >= 0 && i < kNumLevelTips) ++m_nLevelTips[i];
  }
  int GetLevelTip(int i) const { return i >= 0 && i < kNumLevelTips ? m_nLevelTips[i] : 0; }
  void IncGameTip(int i) {
    if (i >= 0 && i < kNumGameTips) ++m_nGameTips[i];
  }
  int GetGameTip(int i) const { return i >= 0 && i < kNumGameTips ? m_nGameTips[i] : 0; }
  void IncUserTip(int i);
  int GetUserTip(int i) const;

  bool IsSelectedPlotPlayerOwnedAndEmpty() const;
  bool IsSelectedPlotPlayerOwnedAndModel(int model) const;
  int GetNumPlayerModels(int model) const;
  int GetSelectedPlotStateTime() const;
  int GetLevelTimePercentRemaining() const;

  CSprite* AddTipArrowSprite(int x, int y, int direction, bool dismissOnClick, DWORD delayMs);
  bool AddTipArrowToButton(int controlId, int direction, bool dismissOnClick, DWORD delayMs);
  bool AddTipArrowToTab(int tab, int direction, bool dismissOnClick, DWORD delayMs);
  bool AddTipArrowAtPlot(CMapPlot* plot, bool dismissOnClick, DWORD delayMs);
  int AddTipArrowsToPlots_ModelOwner(int model, int owner, bool unlock, bool dismissOnClick, DWORD delayMs);
  int AddTipArrowsToPlots_StateOwner(int state, int owner, bool unlock, bool dismissOnClick, DWORD delayMs);
  int AddTipArrowsToPlots_ModelStateOwner(int model, int state, int owner, bool unlock, bool dismissOnClick,
                                          DWORD delayMs);
  int AddTipArrowsToPrimePlots(DWORD delayMs);
  int RemoveTipArrowSprites();

  // The rule sets, in the order Update runs them; each returns whether a rule acted.
  bool UpdateCommon();
  bool UpdateGeneral();
  bool UpdateEndless();
  bool UpdateTrack1();
  bool UpdateTrack2();

  // Level 3's construction reminder countdown of the second track lasts the whole run; tests
  // start it from nothing.
  static void ResetRunTimers();

 private:
  bool Update_Track1_Level1();
  bool Update_Track1_Level2();
  bool Update_Track1_Level3();
  bool SkipTutorialInstructions_Level(int level);
  void HandOver(int handOverCounter);
  bool Update_Track2_Level1();
  bool Update_Track2_Level2();
  bool Update_Track2_Level3();
  bool Update_Track2_Level4();
  bool Update_Track2_Level5();
  bool Update_Track2_Level7();
  bool Update_Track2_Level8();

  int m_nLevel;
  bool m_bTutorialActive;
  int m_nGameTips[kNumGameTips];
  int m_nLevelTips[kNumLevelTips];
};

extern CTipMgr g_TipMgr;

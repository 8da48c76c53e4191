// The screens before the title: the loading picture with its progress bar (state 18), the maker's
// animated logo (state 1) and the optional partner logo (state 2); and the logo's behaviours.
#pragma once

#include "game/app/StateMgr.h"

class CDynamic;
class CVex;

constexpr DWORD kLogoStateID = 1;
constexpr DWORD kLogo2StateID = 2;
constexpr DWORD kLoadingStateID = 18;

// The start-up loads about this many items; it is taken as the full bar.
constexpr int kLoadingTotalItems = 3215;

class CLoadingState : public CBaseState {
 public:
  CLoadingState() { CLoadingState::Clear(); }
  ~CLoadingState() override { CLoadingState::Term(); }

  bool Init(DWORD id, int param, void* data, DWORD flags) override;
  void Term() override;
  void Clear() override;
  // Redraws the bar, at most once every 50 ms.
  bool OnUpdate() override;
  // Swallows every command: nothing reaches the game manager while loading.
  bool OnCommand(WORD, DWORD, LONG) override { return true; }
  bool OnPaint() override;
  bool OnRePaint(bool full) override;

  // Fills the bar to the percentage (clamped to 0..100) on the work page and presents the frame;
  // false without a work page.
  static bool UpdateProgressBar(int percent);
  // The external loading picture, else the archive's, into the back page.
  static bool DoLoadScreen(CBaseState* state);
  // The engine's report of one loaded item.
  static void LoadProgress(CVex* vex);

  static int GetItemCount();
  // The items reported while the last loading screen was up, kept once it has ended.
  static int GetLastRunItems();
  static int GetPercent();
  // The bar's right edge for a percentage (exclusive).
  static int BarRight(int percent);
};

class CLogoState : public CBaseState {
 public:
  CLogoState() { CLogoState::Clear(); }
  ~CLogoState() override { CLogoState::Term(); }

  bool Init(DWORD id, int param, void* data, DWORD flags) override;
  void Term() override;
  bool OnUpdate() override;
  bool OnCommand(WORD, DWORD, LONG) override { return false; }
  using CBaseState::OnKeyDown;
  bool OnKeyDown(int ch, LONG key) override;
  bool OnMouseMove(WORD, int, int) override { return false; }
  bool OnLButtonDown(WORD flags, int x, int y) override;
  bool OnRePaint(bool full) override;

  // One step of the intro when its wait has run out (the frame time counts it down).
  void UpdateLogoIntro();
  int GetIntroStep() const { return m_nIntroStep; }
  int GetNextState() const { return m_nNextState; }

 private:
  int m_nIntroStep = 0;
  int m_nNextState = 3;
};

class CLogo2State : public CBaseState {
 public:
  CLogo2State() { CLogo2State::Clear(); }
  ~CLogo2State() override { CLogo2State::Term(); }

  bool Init(DWORD id, int param, void* data, DWORD flags) override;
  void Term() override;
  // Asks for the title once 2,200 ms have passed on the tick clock.
  bool OnUpdate() override;
  bool OnCommand(WORD, DWORD, LONG) override { return false; }
  using CBaseState::OnKeyDown;
  bool OnKeyDown(int ch, LONG key) override;
  bool OnMouseMove(WORD, int, int) override { return false; }
  bool OnLButtonDown(WORD flags, int x, int y) override;
  bool OnRePaint(bool full) override;

  // Whether the external picture was shown (rather than the archive's).
  static bool UsedExternalPicture();
};

// The logo's behaviours: the bouncing ball, the twinkling star and the web address.
int LogoBallLogic(CDynamic* dynamic);
int LogoStarLogic(CDynamic* dynamic);
int LogoUrlLogic(CDynamic* dynamic);

// CAwardCeremony, the timing of one award ceremony: the dialog fades in, the trophy pops, the
// player continues, the trophy flies to the top bar's award counter and lands (the award is
// given then), the dialog fades out and the ceremony ends. It knows nothing of sprites: what it
// does at each step goes to a listener, so the screen draws it and tests step it through time.
#pragma once

#include "base/platform/WinTypes.h"

class IAwardCeremonyListener {
 public:
  virtual ~IAwardCeremonyListener() = default;
  virtual void OnAppear() {}  // fade-in starts: Continue button, appear sound
  virtual void OnPop() {}     // trophy turns to its shining frame, sparkles, pop sound
  virtual void OnExit() {}    // fade-out starts: exit sound, the flight starts
  virtual void OnLand() {}    // the trophy reaches the counter: the award is given
  virtual void OnDone() {}    // the dialog has faded out
};

class CAwardCeremony {
 public:
  // Dialog sub-states.
  enum { kNone = 0, kFadeIn = 1, kPop = 2, kRead = 3, kFadeOut = 4 };
  static constexpr int kDialogX = 512, kDialogY = 330;
  // The trophy rests this far below the dialog's centre, and the Continue button's centre stands this far below it.
  static constexpr int kTrophyDY = -6, kButtonDY = 130;
  static constexpr int kCounterX = 493, kCounterY = 28;

  void Start(DWORD now, IAwardCeremonyListener* listener);
  // The player's Continue; false when it is ignored (the fade-out has been asked for or begun,
  // or the ceremony is over).
  bool Continue(DWORD now);
  // Runs every step due by now.
  void Update(DWORD now);

  int GetSubState() const { return m_nSubState; }
  bool IsDone() const { return m_bDone; }
  // The dialog's opacity 0..255.
  int GetDialogAlpha(DWORD now) const;
  bool IsTrophyShown() const { return m_nTrophy != kTrophyGone; }
  bool IsTrophyFlying() const { return m_nTrophy == kTrophyFlying; }
  bool IsTrophyLanded() const { return m_nTrophy == kTrophyLanded; }
  // 2 before the pop, 1 after it, 4..12 while flying.
  int GetTrophyFrame() const { return m_nTrophyFrame; }
  int GetTrophyX() const { return m_nTrophyX; }
  int GetTrophyY() const { return m_nTrophyY; }
  // The trophy's opacity: the dialog's until it flies, then its own fade after landing.
  int GetTrophyAlpha(DWORD now) const;

 private:
  enum { kTrophyFollow, kTrophyFlying, kTrophyLanded, kTrophyGone };
  void ApplySubState(int n, DWORD now);
  void UpdateTrophy(DWORD now);

  IAwardCeremonyListener* m_pListener = nullptr;
  int m_nSubState = kNone;
  int m_nRequested = kNone;
  DWORD m_dwWakeAt = 0;      // the dialog's next step waits until then
  DWORD m_dwFadeStart = 0, m_dwFadeEnd = 0;
  bool m_bDone = false;
  int m_nTrophy = kTrophyFollow;
  int m_nTrophyFrame = 2;
  int m_nTrophyX = kDialogX, m_nTrophyY = kDialogY - 6;
  DWORD m_dwFlightStart = 0, m_dwFlightEnd = 0;
};

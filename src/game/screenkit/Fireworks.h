// The firework launcher: balls sent up from below the screen at random moments, at most five in
// the air, each bursting into the pieces of its picture; stopped at once or left to finish.
#pragma once

#include "base/platform/WinTypes.h"

class CDynamic;

constexpr DWORD kFireworkBallId = 1201;
constexpr DWORD kFireworkPieceId = 1202;

// Balls in the air.
extern int s_nNumFireworks;

class CFireworks {
 public:
  // False for a negative duration; 0 runs until stopped.
  bool Init(double seconds);
  void Start();
  // Each frame: stops once the duration has run out, else may launch a ball.
  void Update();
  // Every ball and piece removed at once.
  void Stop();
  // No more balls; those in the air finish.
  void StopNoRemove();
  // Once stopping and no ball or piece is left.
  bool IsFinished();
  void Term();

  bool IsRunning() const { return m_bRunning; }
  bool IsStopping() const { return m_bStopping; }

 private:
  void MakeFirework();

  bool m_bInit = false;
  bool m_bFinished = false;
  bool m_bRunning = false;
  bool m_bStopping = false;
  bool m_bFirstFrameDone = false;
  double m_dDuration = 0;
  DWORD m_dwStartTime = 0;
  DWORD m_dwLaunchTime = 0;
};

int FireworksBallLogic(CDynamic* dynamic);

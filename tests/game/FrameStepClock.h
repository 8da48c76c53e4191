// A frame clock for tests that run the whole game: time moves only as the test's frames move it.
#pragma once

#include <SDL.h>

#include "framework/FenGameClock.h"

// The frame clock of a machine that draws a frame every msPerFrame milliseconds, however long the
// test's own frame takes: the game sees the same time whether the test runs alone or beside others.
// Each reading moves it on a millisecond, so a busy wait on it ends.
class FrameStepClock : public IFenGameClock {
 public:
  FrameStepClock() { FenGameClock_Set(this); }
  ~FrameStepClock() override { FenGameClock_Set(nullptr); }
  FrameStepClock(const FrameStepClock&) = delete;
  FrameStepClock& operator=(const FrameStepClock&) = delete;
  DWORD Now() override { return now++; }
  void Sleep(DWORD ms) override { now += ms; }
  bool WaitEvent(SDL_Event& event, DWORD timeout) override {
    if (SDL_PollEvent(&event)) return true;
    if (timeout != kFenWaitForever) now += timeout;
    return false;
  }
  DWORD now = 1000;
  DWORD msPerFrame = 17;
};

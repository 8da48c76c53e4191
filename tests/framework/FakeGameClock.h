// A clock for the frame loop that moves only when told: sleeps and event waits advance it,
// and scripted events arrive at their times.
#pragma once

#include "framework/FenGameClock.h"

#include <deque>
#include <vector>

class FakeGameClock : public IFenGameClock {
 public:
  struct Scripted {
    DWORD at;        // when it arrives
    DWORD handling;  // how long its handling takes
    SDL_Event event;
  };

  explicit FakeGameClock(DWORD start = 1000) : now(start) { FenGameClock_Set(this); }
  ~FakeGameClock() override { FenGameClock_Set(nullptr); }

  DWORD Now() override {
    const DWORD t = now;
    now += stepPerRead;
    return t;
  }
  void Sleep(DWORD ms) override {
    sleeps.push_back(ms);
    now += ms;
  }
  bool WaitEvent(SDL_Event& event, DWORD timeout) override {
    ++waits;
    if (!script.empty() && (timeout == kFenWaitForever || DWORD(script.front().at - now) <= timeout ||
                            LONG(script.front().at - now) <= 0)) {
      const Scripted s = script.front();
      script.pop_front();
      if (LONG(s.at - now) > 0) now = s.at;
      now += s.handling;
      event = s.event;
      return true;
    }
    if (timeout != kFenWaitForever) now += timeout;
    return false;
  }

  void Add(DWORD at, DWORD handling = 0) {
    Scripted s{at, handling, {}};
    s.event.type = SDL_USEREVENT;
    script.push_back(s);
  }

  DWORD now;
  DWORD stepPerRead = 0;  // lets a busy wait see time pass
  std::deque<Scripted> script;
  std::vector<DWORD> sleeps;
  int waits = 0;
};

// The game manager base: frame time, frame-rate limiter and frames-per-second count.
#include "framework/FenGameMgr.h"

#include "framework/FenGameClock.h"
#include "framework/FenGameWnd.h"

// Keeps the timing of the frames: OnUpdate measures the time since the last call, waits if a limit
// is set, then counts the frame. Init comes first and starts the time marks from the clock.
// Elapsed times are unsigned differences of the wrapping millisecond clock, so they stay right
// across its wrap.
bool CFenGameMgr::Init(CFenGameWnd* window, const char* /*commandText*/) {
  if (!window || !window->IsValid()) return false;
  m_pGameWnd = window;
  m_pGameApp = window->GetGameApp();
  SetFpsLimit(0);
  ResetFps(true);
  ResetTime();
  return true;
}

void CFenGameMgr::Clear() {
  m_pGameWnd = nullptr;
  m_pGameApp = nullptr;
  m_dwFps = 0;
  m_dwFrameCount = 0;
  m_dwFpsWindowStart = 0;
  m_dwFpsLimit = 0;
  m_dwMsPerFrame = 0;
  m_dwLastUpdate = 0;
  m_dwFrameTime = 0;
  m_dwLimiterMark = 0;
  m_bUseSleep = false;
}

void CFenGameMgr::SetFpsLimit(DWORD limit) {
  m_dwFpsLimit = limit;
  // Whole milliseconds: a limit of 60 gives 16, and one above 1000 gives 0, which never waits.
  if (limit != 0) m_dwMsPerFrame = 1000 / limit;
}

bool CFenGameMgr::ToggleFpsLimit(DWORD limit) {
  if (IsFpsLimit()) {
    ClearFpsLimit();
    return false;
  }
  SetFpsLimit(limit);
  return true;
}

void CFenGameMgr::ResetTime() {
  m_dwLastUpdate = FenGameClock().Now();
  m_dwFrameTime = 0;
  m_dwLimiterMark = 0;
}

void CFenGameMgr::ResetFps(bool resetValue) {
  m_dwFrameCount = 0;
  m_dwFpsWindowStart = FenGameClock().Now();
  if (resetValue) m_dwFps = 0;
}

void CFenGameMgr::Snooze(DWORD milliseconds) {
  IFenGameClock& clock = FenGameClock();
  const DWORD start = clock.Now();
  while (DWORD(clock.Now() - start) <= milliseconds) {
  }
}

bool CFenGameMgr::OnUpdate() {
  IFenGameClock& clock = FenGameClock();
  const DWORD now = clock.Now();
  m_dwFrameTime = now - m_dwLastUpdate;
  if (m_dwFrameTime > kMaxFrameTime) m_dwFrameTime = kMaxFrameTime;
  m_dwLastUpdate = now;

  if (m_dwFpsLimit != 0) {
    if (m_dwLimiterMark != 0) {
      const DWORD elapsed = now - m_dwLimiterMark;
      if (m_dwMsPerFrame > elapsed) {
        // At a limit of 60, with 10 ms gone since the mark, 6 ms are left.
        const DWORD wait = m_dwMsPerFrame - elapsed;
        if (m_bUseSleep)
          clock.Sleep(wait);
        else
          Snooze(wait);
      }
    }
    m_dwLimiterMark = clock.Now();
  } else {
    m_dwLimiterMark = now;
  }

  ++m_dwFrameCount;
  // After a full second the count becomes the rate, and a new window starts.
  if (DWORD(m_dwLastUpdate - m_dwFpsWindowStart) > 999) {
    m_dwFps = m_dwFrameCount;
    ResetFps(false);
  }
  return true;
}

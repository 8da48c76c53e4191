// The award ceremony's timeline: 500 ms fade-in, the pop 900 ms later, reading 900 ms after
// that; on Continue a 500 ms pause, a 250 ms flight, the dialog's 500 ms fade-out after 300 ms.
#include "game/awards/AwardCeremony.h"

#include "base/fen/Utils.h"

namespace {
constexpr DWORD kFadeInMs = 500;
constexpr DWORD kStepWaitMs = 900;
constexpr DWORD kContinueWaitMs = 500;
constexpr DWORD kFadeOutDelayMs = 300;
constexpr DWORD kFadeOutMs = 500;
constexpr DWORD kFlightMs = 250;
constexpr DWORD kTrophyFadeMs = 200;

// The signed difference keeps the order right when the 32-bit millisecond clock wraps: now = 5 and
// when = 0xFFFFFFFB differ by 10, so the time has passed. It holds while the two times are less
// than 2^31 ms apart.
bool Before(DWORD now, DWORD when) { return int32_t(now - when) < 0; }
}  // namespace

void CAwardCeremony::Start(DWORD now, IAwardCeremonyListener* listener) {
  *this = CAwardCeremony();
  // Stored after the reset above, which clears it, and before ApplySubState, which already calls
  // OnAppear.
  m_pListener = listener;
  m_dwWakeAt = now;
  ApplySubState(kFadeIn, now);
}

bool CAwardCeremony::Continue(DWORD now) {
  if (m_bDone || m_nSubState == kNone || m_nSubState == kFadeOut || m_nRequested == kFadeOut) return false;
  // Replaces a pop or read still pending, so a Continue during the fade-in skips the pop: the
  // trophy goes from frame 2 straight to its flight.
  m_nRequested = kFadeOut;
  m_dwWakeAt = now + kContinueWaitMs;
  return true;
}

// Here now is the moment the step was due, which may lie before the current frame.
void CAwardCeremony::ApplySubState(int n, DWORD now) {
  m_nSubState = n;
  switch (n) {
    case kFadeIn:
      m_dwFadeStart = now;
      m_dwFadeEnd = now + kFadeInMs;
      if (m_pListener) m_pListener->OnAppear();
      break;
    case kPop:
      m_nTrophyFrame = 1;
      if (m_pListener) m_pListener->OnPop();
      break;
    // Applied at time T, the trophy flies from T to T+250 and the dialog fades from T+300 to
    // T+800.
    case kFadeOut:
      m_dwFadeStart = now + kFadeOutDelayMs;
      m_dwFadeEnd = m_dwFadeStart + kFadeOutMs;
      m_nTrophy = kTrophyFlying;
      m_dwFlightStart = now;
      m_dwFlightEnd = now + kFlightMs;
      m_dwWakeAt = now + kFadeOutDelayMs;
      if (m_pListener) m_pListener->OnExit();
      break;
    default:
      break;
  }
}

void CAwardCeremony::Update(DWORD now) {
  if (m_bDone || m_nSubState == kNone) return;
  // The trophy runs every frame; the dialog only once its wait is over. Each dialog step may
  // set a new wait, so several steps can fall due in one long frame.
  for (int guard = 0; guard < 8 && !m_bDone; ++guard) {
    UpdateTrophy(now);
    if (Before(now, m_dwWakeAt)) return;
    // Later steps are timed from the due time, so a slow frame does not stretch the timeline.
    // Started at 1000, the fade-in ends at 1500, the pop is due at 2400 and reading at 3300,
    // whatever the frame rate.
    const DWORD at = m_dwWakeAt;
    if (m_nRequested != kNone) {
      const int n = m_nRequested;
      m_nRequested = kNone;
      ApplySubState(n, at);
      // The fade-out has set a new wait, which must be tested again before its end is looked at.
      if (n == kFadeOut) continue;
    }
    switch (m_nSubState) {
      case kFadeIn:
        if (Before(now, m_dwFadeEnd)) return;
        m_nRequested = kPop;
        m_dwWakeAt = m_dwFadeEnd + kStepWaitMs;
        break;
      case kPop:
        m_nRequested = kRead;
        m_dwWakeAt = at + kStepWaitMs;
        break;
      case kRead:
        return;
      case kFadeOut:
        // The landing, at 250 ms, is long past by this point, so OnLand comes before OnDone even
        // if one frame covers both.
        if (Before(now, m_dwFadeEnd)) return;
        UpdateTrophy(now);
        m_bDone = true;
        if (m_pListener) m_pListener->OnDone();
        return;
      default:
        return;
    }
  }
}

void CAwardCeremony::UpdateTrophy(DWORD now) {
  if (m_nTrophy == kTrophyFlying) {
    if (Before(now, m_dwFlightEnd)) {
      const int t0 = 0, t1 = int(m_dwFlightEnd - m_dwFlightStart), t = int(now - m_dwFlightStart);
      m_nTrophyX = Utils_ScaleToRange(t0, t1, kDialogX, kCounterX, t);
      m_nTrophyY = Utils_ScaleToRange(t0, t1, kDialogY + kTrophyDY, kCounterY, t);
      m_nTrophyFrame = Utils_ScaleToRange(t0, t1, 4, 12, t);
      return;
    }
    m_nTrophyX = kCounterX;
    m_nTrophyY = kCounterY;
    m_nTrophyFrame = 12;
    // The state changes before the call, so OnLand fires once per flight. The test below is
    // separate, letting one late call both land the trophy and finish its fade.
    m_nTrophy = kTrophyLanded;
    if (m_pListener) m_pListener->OnLand();
  }
  if (m_nTrophy == kTrophyLanded && !Before(now, m_dwFlightEnd + kTrophyFadeMs)) m_nTrophy = kTrophyGone;
}

int CAwardCeremony::GetDialogAlpha(DWORD now) const {
  if (m_nSubState == kNone || m_bDone) return 0;
  if (m_nSubState == kFadeIn && Before(now, m_dwFadeEnd))
    return Utils_ScaleToRange(0, int(m_dwFadeEnd - m_dwFadeStart), 0, 255, int(now - m_dwFadeStart));
  if (m_nSubState == kFadeOut) {
    if (Before(now, m_dwFadeStart)) return 255;
    if (!Before(now, m_dwFadeEnd)) return 0;
    return Utils_ScaleToRange(0, int(m_dwFadeEnd - m_dwFadeStart), 255, 0, int(now - m_dwFadeStart));
  }
  return 255;
}

int CAwardCeremony::GetTrophyAlpha(DWORD now) const {
  switch (m_nTrophy) {
    case kTrophyFollow: return GetDialogAlpha(now);
    case kTrophyFlying: return 255;
    case kTrophyLanded:
      // Stays within the 200 ms fade as long as Update has already run for the same now, since
      // Update then turns the trophy to gone.
      return Utils_ScaleToRange(0, int(kTrophyFadeMs), 255, 0, int(now - m_dwFlightEnd));
    default: return 0;
  }
}

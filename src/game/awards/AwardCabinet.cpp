// The cabinet's display order and its open, page and close timing.
#include "game/awards/AwardCabinet.h"

#include "base/fen/Utils.h"

namespace {
// Maps page cells to award ids and runs the cabinet's phases from the caller's clock: fade in,
// shown, a wait, fade out, done. Start sets the times, Update moves the phase on, and
// GetDialogAlpha only reads them.
constexpr DWORD kFadeMs = 600;
constexpr DWORD kCloseWaitMs = 250;
// Award ids by position 1..24 (position 0 is never shown): page 1 then page 2, row by row.
constexpr int kDisplayOrder[25] = {0,  22, 8, 1, 10, 19, 2, 13, 20, 3,  7,  14, 17,
                                   4,  9, 11, 23, 24, 5, 21, 6,  12, 18, 15, 16};
// The signed difference keeps the order right when the clock wraps: now 5 and when 0xFFFFFFFB give
// 10, so not before.
bool Before(DWORD now, DWORD when) { return int32_t(now - when) < 0; }
}  // namespace

int CAwardCabinet::AwardAt(int page, int cell) {
  if (page < kFirstPage || page > kLastPage || cell < 0 || cell >= kCellsPerPage) return 0;
  // With 12 cells a page, page 2 cell 0 is position 12 * 2 - 11 + 0 = 13, award 4.
  return kDisplayOrder[kCellsPerPage * page - 11 + cell];
}

void CAwardCabinet::Start(DWORD now) {
  m_nPage = kFirstPage;
  m_nPhase = kFadingIn;
  m_dwStart = now;
  m_dwEnd = now + kFadeMs;
}

bool CAwardCabinet::Next() {
  if (m_nPage >= kLastPage) return false;
  ++m_nPage;
  return true;
}

bool CAwardCabinet::Previous() {
  if (m_nPage <= kFirstPage) return false;
  --m_nPage;
  return true;
}

// Closing at 1000 starts the fade at 1250 and ends it at 1850.
bool CAwardCabinet::Close(DWORD now) {
  if (m_nPhase != kShown) return false;
  m_nPhase = kClosing;
  m_dwStart = now + kCloseWaitMs;
  m_dwEnd = m_dwStart + kFadeMs;
  return true;
}

bool CAwardCabinet::Update(DWORD now) {
  switch (m_nPhase) {
    case kFadingIn:
      if (!Before(now, m_dwEnd)) m_nPhase = kShown;
      return false;
    case kClosing:
      if (!Before(now, m_dwStart)) m_nPhase = kFadingOut;
      // A late update can pass through both phases in one call.
      [[fallthrough]];
    case kFadingOut:
      if (m_nPhase != kFadingOut || Before(now, m_dwEnd)) return false;
      m_nPhase = kDone;
      return true;
    default:
      return false;
  }
}

int CAwardCabinet::GetDialogAlpha(DWORD now) const {
  switch (m_nPhase) {
    case kFadingIn:
      return Before(now, m_dwEnd) ? Utils_ScaleToRange(0, int(kFadeMs), 0, 255, int(now - m_dwStart)) : 255;
    case kShown:
    case kClosing: return 255;
    case kFadingOut:
      return Before(now, m_dwEnd) ? Utils_ScaleToRange(0, int(kFadeMs), 255, 0, int(now - m_dwStart)) : 0;
    default: return 0;
  }
}

// CSecTimer: the per-frame countdown step and the 24-byte save record.
#include "framework/SecTimer.h"

#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "framework/FenGameClock.h"
#include "framework/FenGameWnd.h"

namespace {

// Words are kept little-endian, the byte order of every machine the game runs on.
BYTE* Put(BYTE* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = BYTE(value >> (8 * i));
  return at + 4;
}

const BYTE* Get(const BYTE* at, uint32_t& value) {
  value = 0;
  for (int i = 0; i < 4; ++i) value |= uint32_t(at[i]) << (8 * i);
  return at + 4;
}

}  // namespace

void CSecTimer::Update() {
  if (m_dwSecondsLeft == 0 || m_bPaused) return;
  const DWORD now = FenGameClock().Now();
  // Unsigned subtraction keeps the step right when the clock wraps: from 0xFFFFFFF0 to 0x10 gives
  // 32. After a pause m_dwLastTime is still the old time, so the whole gap lands here and the cap
  // below cuts it to 100.
  DWORD step = now - m_dwLastTime;
  if (step > kStepCap) step = kStepCap;
  m_dwLastTime = now;
  // The cap has already been applied, so a limit of 100 or more rejects no frame, while the
  // default 0 rejects every step above 0. A rejected frame is lost for good, because m_dwLastTime
  // has already moved on.
  if (step > m_dwMaxFrameStep) return;
  m_dwMsGathered += step;
  if (m_dwMsGathered < 1000) return;
  // The part of the frame past the full second is dropped.
  m_dwMsGathered = 0;
  if (--m_dwSecondsLeft == 0 && m_nCommand > 0) PostMessage(g_hWnd, WM_COMMAND, WPARAM(m_nCommand), 0);
}

void CSecTimer::FormatTime(int* minutes, int* seconds) const {
  if (!minutes || !seconds) return;
  *minutes = int(m_dwSecondsLeft / 60);
  *seconds = int(m_dwSecondsLeft % 60);
}

BYTE* CSecTimer::Save(BYTE* buffer) const {
  if (!buffer) return nullptr;
  buffer = Put(buffer, m_dwSecondsLeft);
  buffer = Put(buffer, m_dwMaxFrameStep);
  buffer = Put(buffer, uint32_t(m_nCommand));
  buffer = Put(buffer, m_dwLastTime);
  buffer = Put(buffer, m_dwMsGathered);
  return Put(buffer, m_bPaused ? 1 : 0);
}

// Reads the words in the order Save writes them. The command and the paused flag pass through
// locals because Get fills only unsigned 32-bit words.
const BYTE* CSecTimer::Load(const BYTE* buffer) {
  if (!buffer) return nullptr;
  uint32_t command = 0, paused = 0;
  buffer = Get(buffer, m_dwSecondsLeft);
  buffer = Get(buffer, m_dwMaxFrameStep);
  buffer = Get(buffer, command);
  buffer = Get(buffer, m_dwLastTime);
  buffer = Get(buffer, m_dwMsGathered);
  buffer = Get(buffer, paused);
  m_nCommand = int32_t(command);
  m_bPaused = paused != 0;
  return buffer;
}

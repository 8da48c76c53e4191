// CSecTimer: a seconds countdown advanced once per frame that posts a command to the main
// window when it reaches zero, and that can be written into and read from a save record.
#pragma once

#include "base/platform/WinTypes.h"

class CSecTimer {
 public:
  // Size of the save record: six little-endian 32-bit words.
  static constexpr size_t kSaveSize = 24;
  // A frame never counts for more than this many milliseconds.
  static constexpr DWORD kStepCap = 100;

  // Counts down one second per 1000 ms of counted frames; nothing while the count is 0 or
  // the timer is paused. A frame longer than the largest step does not count at all.
  void Update();
  // Minutes and seconds of what is left; nothing when either output is null.
  void FormatTime(int* minutes, int* seconds) const;
  // Writes the record; the position after it, or null for a null buffer.
  BYTE* Save(BYTE* buffer) const;
  // Reads the record; the position after it, or null for a null buffer.
  const BYTE* Load(const BYTE* buffer);

  // Set by the owner: nothing else starts the count.
  DWORD m_dwSecondsLeft = 0;
  DWORD m_dwMaxFrameStep = 0;
  int32_t m_nCommand = 0;  // posted as WM_COMMAND when the count reaches 0; none when <= 0
  DWORD m_dwLastTime = 0;
  DWORD m_dwMsGathered = 0;
  bool m_bPaused = false;
};

// The shared engine clock and the end of every engine object.
#include "vex/VexObj.h"

#include "base/platform/Clock.h"

DWORD CVexObj::s_timeCur = 0;
DWORD CVexObj::s_timeDelta = 0;
DWORD (*CVexObj::s_pfnClock)() = timeGetTime;

CVexObj::~CVexObj() {
  m_dwID = 0xFFFFFFFF;
  m_dwObjFlags = 0;
  m_pVex = nullptr;
}

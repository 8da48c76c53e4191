// Stepping of the embedded animation interpreter.
#include "vex/AniProg.h"

int CAniProg::Update(DWORD) { return m_pAni ? m_nUserValue : -1; }

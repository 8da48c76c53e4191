// Volume fades and pan slides: straight lines over a millisecond clock, advanced once per
// frame, that end when their time is up or their sound has stopped.
#include <algorithm>

#include "base/platform/Clock.h"
#include "devices/sound/DirectSoundMgr.h"

CDirectSoundMgr::CRampEffect::CRampEffect(enEffects type, int target, int start, DWORD duration,
                                          CDirectSoundBufferBase* buffer, BOOL stopWhenDone, DWORD startTime)
    : CBaseEffect(type, buffer, stopWhenDone),
      m_Target(target),
      m_Start(start),
      m_dwDuration(duration ? duration : 1),
      m_dwStartTime(startTime == kNow ? timeGetTime() : startTime) {}

void CDirectSoundMgr::CRampEffect::Apply(int value) {
  if (m_Type == EFFECT_VOLUME)
    m_pBuffer->SetVolume(value);
  else
    m_pBuffer->SetPan(value);
}

BOOL CDirectSoundMgr::CRampEffect::Update(DWORD now) {
  DWORD elapsed = now - m_dwStartTime;
  bool done = false;
  if (elapsed >= m_dwDuration) {
    elapsed = m_dwDuration;
    done = true;
  }
  // A sound that stopped early ends its effect where it was.
  if (!m_pBuffer->IsPlaying()) return 0;
  // In 64 bits: a long fade times the span would overflow 32.
  const int64_t value =
      m_Start + static_cast<int64_t>(m_Target - m_Start) * static_cast<int64_t>(elapsed) / m_dwDuration;
  Apply(static_cast<int>(value));
  if (done && m_bStopWhenDone) m_pBuffer->Stop();
  return !done;
}

BOOL CDirectSoundMgr::CRampEffect::End() {
  if (!m_pBuffer->IsPlaying()) return 1;
  if (m_bStopWhenDone)
    m_pBuffer->Stop();
  else
    Apply(m_Target);
  return 1;
}

void CDirectSoundMgr::CEffectList::Remove(CBaseEffect* effect) {
  m_List.Delete(effect);
  delete effect;
}

void CDirectSoundMgr::CEffectList::RemoveAll() {
  while (CBaseEffect* e = GetFirst()) Remove(e);
}

void CDirectSoundMgr::CEffectList::RemoveAllContainingBuf(CDirectSoundBufferBase* buffer, DWORD type) {
  CBaseEffect* e = GetFirst();
  while (e) {
    CBaseEffect* next = e->Next();
    if (e->GetBuf() == buffer && (type == EFFECT_ALL || static_cast<DWORD>(e->GetType()) == type)) Remove(e);
    e = next;
  }
}

BOOL CDirectSoundMgr::UpdateEffects(DWORD now) {
  if (!m_bInitialized || !m_Effects.GetFirst()) return 0;
  if (now == kNow) now = Now();
  // At most once per distinct millisecond. Compared for equality rather than order, so
  // the effects go on moving after the 32-bit clock wraps.
  if (now == m_dwLastEffectTime) return 1;
  m_dwLastEffectTime = now;
  CBaseEffect* e = m_Effects.GetFirst();
  while (e) {
    CBaseEffect* next = e->Next();
    if (!e->Update(now)) m_Effects.Remove(e);
    e = next;
  }
  return 1;
}

BOOL CDirectSoundMgr::EndEffects() {
  if (!m_bInitialized) return 0;
  while (CBaseEffect* e = m_Effects.GetFirst()) {
    e->End();
    m_Effects.Remove(e);
  }
  return 1;
}

BOOL CDirectSoundBufferBase::FadeVolume(int targetPercent, DWORD milliseconds, BOOL stopWhenDone) {
  if (!m_pMgr || !m_pMgr->IsInitialized()) return 0;
  m_pMgr->GetEffectList().RemoveAllContainingBuf(this, CDirectSoundMgr::EFFECT_VOLUME);
  if (milliseconds == 0) {
    SetVolume(targetPercent);
    return 1;
  }
  const int start = GetVolume();
  m_pMgr->GetEffectList().Insert(new CDirectSoundMgr::CVolumeEffect(
      std::clamp(targetPercent, 0, 100), start, milliseconds, this, stopWhenDone, m_pMgr->Now()));
  return 1;
}

BOOL CDirectSoundBufferBase::SlidePan(int fromPosition, int toPosition, DWORD milliseconds, BOOL stopWhenDone) {
  if (!m_pMgr || !m_pMgr->IsInitialized()) return 0;
  m_pMgr->GetEffectList().RemoveAllContainingBuf(this, CDirectSoundMgr::EFFECT_PAN);
  SetPan(fromPosition);
  if (milliseconds == 0) {
    SetPan(toPosition);
    return 1;
  }
  const int start = GetPan();
  m_pMgr->GetEffectList().Insert(new CDirectSoundMgr::CPanEffect(
      std::clamp(toPosition, -100, 100), start, milliseconds, this, stopWhenDone, m_pMgr->Now()));
  return 1;
}

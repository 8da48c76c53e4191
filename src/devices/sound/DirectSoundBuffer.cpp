// Sound buffers: cached device properties, volume and pan in percent, play instances
// duplicated from a master and reused least recently used first, and filling from memory.
#include "devices/sound/DirectSoundBuffer.h"

#include <algorithm>
#include <cstring>

#include "base/fen/FenLog.h"
#include "devices/sound/DirectSoundMgr.h"

namespace {
// These tags go to ReportError as the source of a failure: kSrc for property, play and duplication
// calls, kLoadSrc for restoring and filling.
constexpr const char* kSrc = "DSNDMGR";
constexpr const char* kLoadSrc = "DSndMgSR";
}  // namespace

// ---------------------------------------------------------------------------------------
// Base

CDirectSoundBufferBase::CDirectSoundBufferBase(macDirectSoundBuffer* dsb, CDirectSoundMgr* mgr)
    : m_pDsb(dsb), m_pMgr(mgr) {
  // With no device buffer the cached values stay zero, and MgrReady then turns away later calls.
  if (!m_pDsb) return;
  DSBCAPS caps{};
  // DirectSound wants dwSize filled in before GetCaps. If the query fails, m_dwCaps is 0, so the
  // volume, pan and frequency setters refuse instead of calling the device.
  caps.dwSize = sizeof(caps);
  m_dwCaps = m_pDsb->GetCaps(&caps) == DS_OK ? caps.dwFlags : 0;
  if (m_dwCaps & DSBCAPS_CTRLFREQUENCY) {
    DWORD rate = 0;
    const HRESULT hr = m_pDsb->GetFrequency(&rate);
    if (hr == DS_OK)
      m_dwOrigFrequency = rate;
    else
      CDirectSoundMgr::ReportError(kSrc, __LINE__, hr);
  }
  // Stays 0 when the rate can't be read; the duplicate constructor then falls back on the master's
  // rate.
  m_dwFrequency = m_dwOrigFrequency;
  LONG v = 0;
  // The pan and volume read here become the stored levels that GetFreeInst puts back on a reused
  // instance.
  if ((m_dwCaps & DSBCAPS_CTRLPAN) && m_pDsb->GetPan(&v) == DS_OK) m_lPan = v;
  v = 0;
  if ((m_dwCaps & DSBCAPS_CTRLVOLUME) && m_pDsb->GetVolume(&v) == DS_OK) m_lVolume = v;
}

CDirectSoundBufferBase::~CDirectSoundBufferBase() {
  // Normally released by the manager before; never leave a channel behind.
  if (m_pDsb) m_pDsb->Release();
  m_pDsb = nullptr;
}

// Shared guard of the device calls: the manager must exist and be initialized, and the device
// buffer must be present. Callers see a refusal as 0.
bool CDirectSoundBufferBase::MgrReady() const { return m_pMgr && m_pMgr->IsInitialized() && m_pDsb; }

BOOL CDirectSoundBufferBase::SetVolume(int percent) {
  if (!MgrReady()) return 0;
  // The clamp also keeps the table index within 0..100.
  return SetVolumeDB(CDirectSoundMgr::VolumePercentToDBTable[std::clamp(percent, 0, 100)]);
}

// Changes the device level only. m_lVolume keeps its earlier value, because on a master it is the
// level GetFreeInst resets instances to.
BOOL CDirectSoundBufferBase::SetVolumeDB(LONG volume) {
  if (!MgrReady() || !(m_dwCaps & DSBCAPS_CTRLVOLUME)) return 0;
  const HRESULT hr = m_pDsb->SetVolume(volume);
  if (hr != DS_OK) CDirectSoundMgr::ReportError(kSrc, __LINE__, hr);
  return hr == DS_OK;
}

// Asks the device instead of using m_lVolume. A return of 0 is ambiguous: it is DirectSound's full
// volume, but also the answer when the read fails.
LONG CDirectSoundBufferBase::GetVolumeDB() {
  if (!MgrReady()) return 0;
  LONG v = 0;
  const HRESULT hr = m_pDsb->GetVolume(&v);
  if (hr != DS_OK) {
    CDirectSoundMgr::ReportError(kSrc, __LINE__, hr);
    return 0;
  }
  return v;
}

int CDirectSoundBufferBase::GetVolume() {
  if (!MgrReady()) return 0;
  return CDirectSoundMgr::VolumeDBToPercent(GetVolumeDB());
}

BOOL CDirectSoundBufferBase::SetPan(int position) {
  if (!MgrReady()) return 0;
  return SetPanDB(CDirectSoundMgr::PanPositionToDB(std::clamp(position, -100, 100)));
}

BOOL CDirectSoundBufferBase::SetPanDB(LONG pan) {
  if (!MgrReady() || !(m_dwCaps & DSBCAPS_CTRLPAN)) return 0;
  const HRESULT hr = m_pDsb->SetPan(pan);
  if (hr != DS_OK) CDirectSoundMgr::ReportError(kSrc, __LINE__, hr);
  return hr == DS_OK;
}

LONG CDirectSoundBufferBase::GetPanDB() {
  if (!MgrReady()) return 0;
  LONG p = 0;
  const HRESULT hr = m_pDsb->GetPan(&p);
  if (hr != DS_OK) {
    CDirectSoundMgr::ReportError(kSrc, __LINE__, hr);
    return 0;
  }
  return p;
}

// DirectSound pan is negative to the left and positive to the right, and its size is the
// attenuation of the opposite side. That attenuation is turned into a percent and measured from
// 100: a result of 70 gives -30 for a left pan and 30 for a right one.
int CDirectSoundBufferBase::GetPan() {
  if (!MgrReady()) return 0;
  const LONG p = GetPanDB();
  if (p == 0) return 0;
  if (p < 0) return CDirectSoundMgr::VolumeDBToPercent(p) - 100;
  return 100 - CDirectSoundMgr::VolumeDBToPercent(-p);
}

BOOL CDirectSoundBufferBase::SetFrequency(DWORD hz) {
  if (!MgrReady() || !(m_dwCaps & DSBCAPS_CTRLFREQUENCY) || m_pMgr->GetDisableControlFrequency()) return 0;
  const HRESULT hr = m_pDsb->SetFrequency(hz);
  if (hr != DS_OK) {
    CDirectSoundMgr::ReportError(kSrc, __LINE__, hr);
    return 0;
  }
  // Recorded only after the device accepts the rate. m_dwOrigFrequency is left alone, since
  // AdjustFrequency works from it.
  m_dwFrequency = hz;
  return 1;
}

// The percent is a change from the original rate, not a share of it, so 0 restores that rate and
// repeated calls don't add up. From 22050 Hz, 10 gives 24255 and -50 gives 11025.
BOOL CDirectSoundBufferBase::AdjustFrequency(int percent) {
  if (!MgrReady() || m_pMgr->GetDisableControlFrequency() || !(m_dwCaps & DSBCAPS_CTRLFREQUENCY)) return 0;
  const int64_t native = m_dwOrigFrequency;
  int64_t rate = native + native * percent / 100;
  // The rate is kept within 101..99999 Hz: 44100 raised by 200 percent would be 132300 and becomes
  // 99999, while -100 percent gives 0 and becomes 101.
  if (rate > 99999) rate = 99999;
  if (rate <= 100) rate = 101;
  const BOOL ok = SetFrequency(static_cast<DWORD>(rate));
  if (ok) {
    const int64_t avg = m_dwOrigAvgBytesPerSec;
    // The byte rate is also taken from its original value, and the floor of 0 stops a percent
    // below -100 from wrapping in the unsigned field. SetDuration must follow, as it divides by
    // this rate.
    m_dwAvgBytesPerSec = static_cast<DWORD>(std::max<int64_t>(0, avg + avg * percent / 100));
    SetDuration();
  }
  return ok;
}

// Only sets the flag that Play passes to the device, so a sound already playing keeps its current
// looping until it is played again.
void CDirectSoundBufferBase::SetLooping(BOOL on) {
  if (!MgrReady()) return;
  if (on)
    m_dwFlags |= DSB_FLAG_LOOP;
  else
    m_dwFlags &= ~DSB_FLAG_LOOP;
}

BOOL CDirectSoundBufferBase::Stop() {
  if (!MgrReady()) return 0;
  const HRESULT hr = m_pDsb->Stop();
  if (hr != DS_OK) {
    CDirectSoundMgr::ReportError(kSrc, __LINE__, hr);
    return 0;
  }
  // DirectSound's Stop leaves the play position where it was; rewinding makes the next Play start
  // from the beginning.
  m_pDsb->SetCurrentPosition(0);
  return 1;
}

BOOL CDirectSoundBufferBase::IsPlaying() {
  if (!MgrReady()) return 0;
  DWORD status = 0;
  const HRESULT hr = m_pDsb->GetStatus(&status);
  if (hr != DS_OK) {
    CDirectSoundMgr::ReportError(kSrc, __LINE__, hr);
    return 0;
  }
  return (status & DSBSTATUS_PLAYING) != 0;
}

// A failed status query counts as not lost, so the restore functions that test this will then
// leave the buffer as it is.
BOOL CDirectSoundBufferBase::IsBufferLost() {
  if (!MgrReady()) return 0;
  DWORD status = 0;
  if (m_pDsb->GetStatus(&status) != DS_OK) return 0;
  return (status & DSBSTATUS_BUFFERLOST) != 0;
}

BOOL CDirectSoundBufferBase::IsBufferInHardware() {
  if (!MgrReady()) return 0;
  return (m_dwCaps & DSBCAPS_LOCHARDWARE) != 0;
}

BOOL CDirectSoundBufferBase::GetCurrentPosition(LPDWORD play, LPDWORD write) {
  if (!MgrReady()) return 0;
  return m_pDsb->GetCurrentPosition(play, write) == DS_OK;
}

BOOL CDirectSoundBufferBase::SetCurrentPosition(DWORD position) {
  if (!MgrReady()) return 0;
  return m_pDsb->SetCurrentPosition(position) == DS_OK;
}

// Pass back the pointers and sizes that Lock returned, unchanged, for both parts.
BOOL CDirectSoundBufferBase::Unlock(LPVOID part1, DWORD size1, LPVOID part2, DWORD size2) {
  if (!MgrReady()) return 0;
  return m_pDsb->Unlock(part1, size1, part2, size2) == DS_OK;
}

BOOL CDirectSoundBufferBase::GetFormat(LPWAVEFORMATEX format, DWORD size, LPDWORD written) {
  if (!MgrReady()) return 0;
  return m_pDsb->GetFormat(format, size, written) == DS_OK;
}

// Gets the memory of a lost buffer back, but not its samples; those have to be written again
// afterwards.
BOOL CDirectSoundBufferBase::Restore() {
  if (!MgrReady()) return 0;
  const HRESULT hr = m_pDsb->Restore();
  if (hr != DS_OK) CDirectSoundMgr::ReportError(kLoadSrc, __LINE__, hr);
  return hr == DS_OK;
}

BOOL CDirectSoundBufferBase::OnRestore() {
  if (!MgrReady()) return 0;
  // The buffer's own restore function goes first. If there is none, or it returns 0, the manager's
  // OnRestoreAll takes over and its result is returned.
  if (m_pfnRestore && m_pfnRestore(this, m_pUser)) return 1;
  return m_pMgr->OnRestoreAll();
}

// Call again after the size or byte rate changes, because the setters don't. The result is in
// milliseconds: 88200 bytes at 44100 bytes per second give 2000. A byte rate of 0 gives 0.
void CDirectSoundBufferBase::SetDuration() {
  // In 64 bits: a buffer of a few megabytes times 1000 no longer fits in 32.
  m_dwDuration = m_dwAvgBytesPerSec
                     ? static_cast<DWORD>(static_cast<uint64_t>(m_dwBufferSize) * 1000 / m_dwAvgBytesPerSec)
                     : 0;
}

// ---------------------------------------------------------------------------------------
// Instances

void CInstBufList::Insert(CDirectSoundBufferInst* inst) { m_List.InsertFirst(inst->GetItemInst()); }
// The link used is the item embedded in the instance, so an instance must be deleted from its list
// before it is inserted again or destroyed.
void CInstBufList::InsertLast(CDirectSoundBufferInst* inst) { m_List.InsertLast(inst->GetItemInst()); }
void CInstBufList::Delete(CDirectSoundBufferInst* inst) { m_List.Delete(inst->GetItemInst()); }

CDirectSoundBufferInst::CDirectSoundBufferInst(macDirectSoundBuffer* dsb, CDirectSoundMgr* mgr)
    : CDirectSoundBufferBase(dsb, mgr), m_pMaster(nullptr) {
  // A master sets itself here once it is constructed.
  m_InstItem.m_pInst = this;
}

// The master must not be null. Size, byte rates and restore callback come from it, since the base
// constructor only reads rate, pan, volume and caps from the device.
CDirectSoundBufferInst::CDirectSoundBufferInst(macDirectSoundBuffer* dsb, CDirectSoundMgr* mgr,
                                               CDirectSoundBuffer* master)
    : CDirectSoundBufferBase(dsb, mgr), m_pMaster(master) {
  // List walkers use this pointer to get from the embedded item back to its instance.
  m_InstItem.m_pInst = this;
  m_dwBufferSize = master->GetBufferSize();
  m_pfnRestore = master->GetRestoreFunction();
  m_pUser = master->GetUserPtr();
  m_dwAvgBytesPerSec = master->GetAvgBytesPerSec();
  m_dwOrigAvgBytesPerSec = master->GetOrigAvgBytesPerSec();
  // The device cannot tell a duplicate's rate; it plays at its master's.
  if (!m_dwOrigFrequency) m_dwFrequency = m_dwOrigFrequency = master->GetOrigFrequency();
  SetDuration();
}

CDirectSoundBufferInst::~CDirectSoundBufferInst() = default;

// The region may come back in two parts when it wraps past the end of the buffer. A successful
// lock has to be matched by Unlock.
BOOL CDirectSoundBufferInst::Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD size1, LPVOID* part2,
                                  LPDWORD size2, DWORD flags) {
  if (!MgrReady()) return 0;
  return m_pDsb->Lock(offset, bytes, part1, size1, part2, size2, flags) == DS_OK;
}

BOOL CDirectSoundBufferInst::Play() {
  if (!MgrReady()) return 0;
  const HRESULT hr = m_pDsb->Play(0, 0, (m_dwFlags & DSB_FLAG_LOOP) ? DSBPLAY_LOOPING : 0);
  if (hr != DS_OK) CDirectSoundMgr::ReportError(kSrc, __LINE__, hr);
  return hr == DS_OK;
}

BOOL CDirectSoundBufferInst::Play(int volumePercent, int panPosition, int frequencyPercent, BOOL loop) {
  // Each result is stored before they are combined, so a refused setting doesn't keep the sound
  // from starting. A return of 0 therefore doesn't prove silence.
  const BOOL v = SetVolume(volumePercent);
  const BOOL p = SetPan(panPosition);
  const BOOL f = AdjustFrequency(frequencyPercent);
  SetLooping(loop);
  const BOOL played = Play();
  return v && p && f && played;
}

// The flag says whether the instance may be handed out at all. One created with CreateInst(0) is
// passed over by GetFreeInst even when silent, until SetFree(1).
BOOL CDirectSoundBufferInst::GetFree() { return m_bFree && !IsPlaying(); }

// ---------------------------------------------------------------------------------------
// Master

CDirectSoundBuffer::CDirectSoundBuffer(macDirectSoundBuffer* dsb, CDirectSoundMgr* mgr)
    : CDirectSoundBufferInst(dsb, mgr) {
  // The master is also its own first instance, so the first play can use its device buffer without
  // a duplicate.
  m_pMaster = this;
  m_Instances.Insert(this);
  m_bFree = 1;
}

CDirectSoundBuffer::~CDirectSoundBuffer() {
  // Duplicates go before the samples they share; not through DestroyInst, which does
  // nothing once the manager has stopped.
  while (CInstBufItem* item = m_Instances.GetFirst()) UnlinkInst(item->m_pInst);
}

void CDirectSoundBuffer::UnlinkInst(CDirectSoundBufferInst* inst) {
  // Unlinking comes first because the list item lives inside the instance and would vanish with
  // the delete.
  m_Instances.Delete(inst);
  // The master is only unlinked: it isn't a separate allocation of this list, and its destructor
  // runs this very call.
  if (inst == this) return;
  if (inst->m_pDsb) inst->m_pDsb->Release();
  // Cleared so that the base destructor, run by the delete below, doesn't release the device
  // buffer a second time.
  inst->m_pDsb = nullptr;
  delete inst;
}

// A duplicate is deleted here, so pointers to it are dead after the call.
void CDirectSoundBuffer::DestroyInst(CDirectSoundBufferInst* inst) {
  if (!inst || !m_pMgr || !m_pMgr->IsInitialized()) return;
  UnlinkInst(inst);
}

CDirectSoundBufferInst* CDirectSoundBuffer::CreateInst(BOOL free) {
  if (!MgrReady()) return nullptr;
  macDirectSoundBuffer* dup = nullptr;
  const HRESULT hr = m_pMgr->GetDirectSound()->DuplicateSoundBuffer(m_pDsb, &dup);
  if (hr != DS_OK) {
    // Every mixer channel is taken: the play is refused, and said so.
    CDirectSoundMgr::ReportError(kSrc, __LINE__, hr);
    if (g_Log.IsOpen())
      g_Log.printf("WARNING - CDirectSoundBuffer::CreateInst() - no channel for another play (%d)\n",
                   static_cast<int>(hr));
    if (dup) dup->Release();
    return nullptr;
  }
  // The instance takes over the duplicate's reference and releases it when destroyed. It enters at
  // the front of the list; GetFreeInst moves it to the back.
  auto* inst = new CDirectSoundBufferInst(dup, m_pMgr, this);
  m_Instances.Insert(inst);
  inst->SetFree(free);
  return inst;
}

// With master M and duplicates A and B in that order, M playing and A silent, A is chosen and the
// list becomes M, B, A. Nothing marks the choice as busy: until it plays, a later call may return
// it again.
CDirectSoundBufferInst* CDirectSoundBuffer::GetFreeInst() {
  if (!MgrReady()) return nullptr;
  CDirectSoundBufferInst* chosen = nullptr;
  for (CInstBufItem* item = m_Instances.GetFirst(); item; item = item->Next()) {
    if (item->m_pInst->GetFree()) {
      chosen = item->m_pInst;
      break;
    }
  }
  if (chosen) {
    // An earlier play may have left other levels behind. Results are ignored, so a buffer without
    // one of these controls can still be used.
    chosen->SetVolumeDB(m_lVolume);
    chosen->SetPanDB(m_lPan);
    chosen->SetFrequency(m_dwOrigFrequency);
  } else {
    chosen = CreateInst(1);
    if (!chosen) return nullptr;
  }
  // Moving the chosen instance to the back keeps the list in order of use, which lets the search
  // above stop at the first free one.
  m_Instances.Delete(chosen);
  m_Instances.InsertLast(chosen);
  return chosen;
}

void CDirectSoundBuffer::StopAllInst() {
  // Covers the master too, as it is in its own list. Stop doesn't relink anything, so walking on
  // with Next is fine.
  for (CInstBufItem* item = m_Instances.GetFirst(); item; item = item->Next()) item->m_pInst->Stop();
}

BOOL CDirectSoundBuffer::PlayInst(int volumePercent, int panPosition, int frequencyPercent, BOOL loop) {
  CDirectSoundBufferInst* inst = GetFreeInst();
  if (!inst) return 0;
  return inst->Play(volumePercent, panPosition, frequencyPercent, loop);
}

BOOL CDirectSoundBuffer::PlayInst() {
  CDirectSoundBufferInst* inst = GetFreeInst();
  if (!inst) return 0;
  return inst->Play();
}

// Turns signed little-endian 16-bit samples into unsigned 8-bit ones; count is in samples, so 2 ×
// count source bytes are read. Adding 32768 shifts the range before the low byte is dropped:
// -32768 becomes 0, 0 becomes 128 and 32767 becomes 255.
void CDirectSoundBuffer::CopyData16To8(BYTE* destination, const BYTE* source, DWORD count) {
  for (DWORD i = 0; i < count; ++i) {
    const auto s = static_cast<int16_t>(static_cast<uint16_t>(source[2 * i] | (source[2 * i + 1] << 8)));
    destination[i] = static_cast<BYTE>((static_cast<int32_t>(s) + 32768) >> 8);
  }
}

// Size counts bytes in the device buffer, not in the source: with to8Bits set, 500 means 1000
// source bytes. Locking from offset 0 puts a region that fits the buffer entirely in the first
// part, the only one written.
BOOL CDirectSoundBuffer::CopyData(const BYTE* samples, DWORD size, BOOL to8Bits) {
  if (!MgrReady() || !samples) return 0;
  LPVOID p1 = nullptr, p2 = nullptr;
  DWORD s1 = 0, s2 = 0;
  if (!Lock(0, size, &p1, &s1, &p2, &s2, 0)) {
    CDirectSoundMgr::ReportError(kLoadSrc, __LINE__, DSERR_GENERIC);
    return 0;
  }
  // The lock never hands out more than the buffer; copy no more than it gave.
  const DWORD n = std::min(size, s1);
  if (p1 && n) {
    if (to8Bits)
      CopyData16To8(static_cast<BYTE*>(p1), samples, n);
    else
      std::memcpy(p1, samples, n);
  }
  if (!Unlock(p1, s1, p2, s2)) {
    CDirectSoundMgr::ReportError(kLoadSrc, __LINE__, DSERR_GENERIC);
    return 0;
  }
  return 1;
}

BOOL CDirectSoundBuffer::ReadData(std::FILE* file, DWORD size, LONG offset) {
  if (!MgrReady() || !file) return 0;
  // Seeking before the lock means a bad offset fails with the buffer untouched.
  if (offset != -1 && std::fseek(file, offset, SEEK_SET) != 0) return 0;
  LPVOID p1 = nullptr, p2 = nullptr;
  DWORD s1 = 0, s2 = 0;
  if (!Lock(0, size, &p1, &s1, &p2, &s2, 0)) {
    CDirectSoundMgr::ReportError(kLoadSrc, __LINE__, DSERR_GENERIC);
    return 0;
  }
  // A short read counts as failure. The second read carries on in the file where the first ended,
  // so the parts must be filled in this order.
  if (p1 && s1 && std::fread(p1, 1, s1, file) != s1) return 0;
  if (p2 && s2 && std::fread(p2, 1, s2, file) != s2) return 0;
  if (!Unlock(p1, s1, p2, s2)) {
    CDirectSoundMgr::ReportError(kLoadSrc, __LINE__, DSERR_GENERIC);
    return 0;
  }
  return 1;
}

// The sound manager's life cycle, master buffers, primary buffer, volume scale and error
// report.
#include "devices/sound/DirectSoundMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/fen/FenLog.h"
#include "base/platform/Clock.h"
#include "base/platform/MessageBox.h"
#include "devices/sound/SoundMixer.h"

namespace {

// Opens the sound device, creates and destroys master buffers, sets up the primary buffer on first
// use, converts volume and pan to hundredths of a decibel, and reports errors. Init has to succeed
// first, because the buffer and primary methods refuse to work until m_bInitialized is set.
// Failures to open the device, change its level or create a buffer go through ReportError, whose
// switches and outputs are shared by all managers. The volume table is shared too and is filled by
// the constructor, so pan and percentage lookups need a manager to have been constructed.
constexpr const char* kSrc = "DSNDMGR";

void StderrDebugStr(const char* text) { std::fputs(text, stderr); }
void StderrBeep() { std::fputs("\a", stderr); }

// Never null: SetErrorOutput puts the stderr defaults back when given null, so ReportError calls
// through both pointers unchecked.
void (*g_pfnDebugStr)(const char*) = &StderrDebugStr;
void (*g_pfnBeep)() = &StderrBeep;

struct ErrorName {
  HRESULT code;
  const char* name;
};

// ReportError searches this from the top and stops at the first match; a code that is not listed
// is still reported, as "Unknown Error Code".
constexpr ErrorName kErrors[] = {
    {DS_OK, "DS_OK"},
    {DSERR_GENERIC, "DSERR_GENERIC"},
    {DSERR_UNSUPPORTED, "DSERR_UNSUPPORTED"},
    {DSERR_ALLOCATED, "DSERR_ALLOCATED"},
    {DSERR_CONTROLUNAVAIL, "DSERR_CONTROLUNAVAIL"},
    {DSERR_INVALIDPARAM, "DSERR_INVALIDPARAM"},
    {DSERR_INVALIDCALL, "DSERR_INVALIDCALL"},
    {DSERR_PRIOLEVELNEEDED, "DSERR_PRIOLEVELNEEDED"},
    {DSERR_BADFORMAT, "DSERR_BADFORMAT"},
    {DSERR_OUTOFMEMORY, "DSERR_OUTOFMEMORY"},
    {DSERR_NODRIVER, "DSERR_NODRIVER"},
    {DSERR_NOAGGREGATION, "DSERR_NOAGGREGATION"},
    {DSERR_BUFFERLOST, "DSERR_BUFFERLOST"},
    {DSERR_OTHERAPPHASPRIO, "DSERR_OTHERAPPHASPRIO"},
};

}  // namespace

// Indexed by percent, so an index must be clamped to 0..100 first. The entries are all zero, which
// means full volume, until InitVolumePercentToDB has run.
LONG CDirectSoundMgr::VolumePercentToDBTable[101];
BOOL CDirectSoundMgr::s_bTraceErrors = 0;
BOOL CDirectSoundMgr::s_bMessageErrors = 0;
BOOL CDirectSoundMgr::s_bBeepErrors = 0;
BOOL CDirectSoundMgr::s_bAssertErrors = 0;

// ---------------------------------------------------------------------------------------
// Volume scale

LONG CDirectSoundMgr::VolumePercentToDB(int percent) {
  // The ends are handled apart: 100 and above is no attenuation, and 0 would divide by zero below.
  if (percent >= 100) return 0;
  if (percent <= 0) return DSBVOLUME_MIN;
  // Equals -1000 * log2(100 / percent), so each halving of the percentage costs 1000 units, or 10
  // dB: 50 gives -1000 and 25 gives -2000. The fraction is cut towards zero, so 1 gives -6643.
  const double db = -100.0 * std::log(std::pow(100.0 / percent, 10.0)) / std::log(2.0);
  return static_cast<LONG>(std::trunc(db));
}

// Inverse of VolumePercentToDB, to whole decibels only: -1000 gives 50, but 99 percent is stored
// as -14 and reads back as 100. A positive value, as PanPositionToDB makes for the right side,
// gives a negative result: 1000 becomes -50.
int CDirectSoundMgr::VolumeDBToPercent(LONG db) {
  if (db == 0) return 100;
  // Widened before the sign change, since the lowest LONG has no positive counterpart in 32 bits.
  const int64_t whole = (db < 0 ? -static_cast<int64_t>(db) : db) / 100;
  const double x = 100.0 * std::pow(2.0, -static_cast<double>(whole) / 10.0);
  return db < 0 ? static_cast<int>(std::trunc(x)) : -static_cast<int>(std::trunc(x));
}

void CDirectSoundMgr::InitVolumePercentToDB() {
  for (int p = 0; p <= 100; ++p) VolumePercentToDBTable[p] = VolumePercentToDB(p);
}

// Reuses the volume table, with the sign telling the side: -50 reads entry 50 and gives -1000, 50
// gives +1000, and 0 reads entry 100 and gives 0.
LONG CDirectSoundMgr::PanPositionToDB(int position) {
  position = std::clamp(position, -100, 100);
  if (position < 0) return VolumePercentToDBTable[position + 100];
  return -VolumePercentToDBTable[100 - position];
}

// ---------------------------------------------------------------------------------------
// Life cycle

CDirectSoundMgr::CDirectSoundMgr() { InitVolumePercentToDB(); }

CDirectSoundMgr::~CDirectSoundMgr() {
  if (m_bInitialized) Term();
  // A name stored while not initialized would otherwise outlive the manager.
  delete[] m_pDeviceName;
}

// A second call while initialized returns 1 and ignores its arguments; Term has to come first to
// change them. The primary flags are only stored here, for SetupPrimaryDsb to use later.
BOOL CDirectSoundMgr::Init(HWND window, DWORD cooperativeLevel, DWORD primaryFlags, CSoundMixer* mixer) {
  if (m_bInitialized) return 1;
  m_pDS = mixer ? new MACDIRECTSOUND(mixer) : new MACDIRECTSOUND();
  const HRESULT hr = m_pDS->SetCooperativeLevel(window, cooperativeLevel);
  if (hr != DS_OK) {
    ReportError(kSrc, __LINE__, hr);
    // Undone completely, so m_pDS is null again and Init can be retried.
    m_pDS->Release();
    delete m_pDS;
    m_pDS = nullptr;
    return 0;
  }
  m_dwCoopLevel = cooperativeLevel;
  m_dwPrimaryFlags = primaryFlags;
  m_dwLastEffectTime = 0;
  m_bInitialized = 1;
  return 1;
}

void CDirectSoundMgr::Term() {
  // m_bInitialized must stay set until the buffers are gone: DestroyBuffer returns at once when it
  // is clear, and the loop below would then find the same first buffer forever. The device goes
  // last, after the buffers made from it.
  if (m_bInitialized) {
    while (CDirectSoundBuffer* b = m_Buffers.GetFirst()) DestroyBuffer(b);
    // Effects on buffers the manager does not list (streams) go too; their buffers end
    // with the device.
    m_Effects.RemoveAll();
    if (m_pPrimary) m_pPrimary->Release();
    m_pPrimary = nullptr;
    if (m_pDS) {
      m_pDS->Release();
      delete m_pDS;
    }
    m_pDS = nullptr;
    delete[] m_pDeviceName;
    m_pDeviceName = nullptr;
    m_bDisableControlFrequency = false;
  }
  m_bInitialized = 0;
}

BOOL CDirectSoundMgr::SetCooperativeLevel(HWND window, DWORD level) {
  if (!m_bInitialized) return 0;
  const HRESULT hr = m_pDS->SetCooperativeLevel(window, level);
  if (hr != DS_OK) {
    ReportError(kSrc, __LINE__, hr);
    return 0;
  }
  // Stored only on success, because SetupPrimaryDsb decides by the level actually in force.
  m_dwCoopLevel = level;
  return 1;
}

BOOL CDirectSoundMgr::Compact() {
  if (!m_bInitialized) return 0;
  return m_pDS->Compact() == DS_OK;
}

const char* CDirectSoundMgr::GetSoundDeviceName() { return ""; }

BOOL CDirectSoundMgr::DSEnumProc(const void*, const char*, const char* module, CDirectSoundMgr* mgr) {
  // Returning 1 asks the enumeration to go on, so entries without a module name are passed over;
  // the first usable name is kept and 0 ends the search.
  if (!module || !*module || !mgr) return 1;
  const size_t n = std::strlen(module);
  // Copied before the old name is freed, so a call that passes in the stored name itself still
  // works.
  char* copy = new char[n + 1];
  std::memcpy(copy, module, n + 1);
  delete[] mgr->m_pDeviceName;
  mgr->m_pDeviceName = copy;
  return 0;
}

int CDirectSoundMgr::OnRestoreAll() { return m_pfnRestoreAll ? m_pfnRestoreAll() : 0; }

DWORD CDirectSoundMgr::Now() const { return m_pfnClock ? m_pfnClock() : timeGetTime(); }

// ---------------------------------------------------------------------------------------
// Master buffers

CDirectSoundBuffer* CDirectSoundMgr::CreateBuffer(const WAVEFORMATEX* format, DWORD size, DWORD bufferFlags) {
  if (!m_bInitialized || size == 0 || !format || format->wFormatTag != WAVE_FORMAT_PCM) return nullptr;
  // Works on a copy so that cbSize can be cleared, as plain PCM has no extra bytes, without
  // touching the caller's format. The descriptor points at this local, which has to last through
  // CreateSoundBuffer.
  WAVEFORMATEX copy = *format;
  copy.cbSize = 0;
  DSBUFFERDESC desc{};
  desc.dwSize = 20;
  desc.dwFlags = bufferFlags;
  desc.dwBufferBytes = size;
  desc.dwReserved = 0;
  desc.lpwfxFormat = &copy;
  macDirectSoundBuffer* dsb = nullptr;
  const HRESULT hr = m_pDS->CreateSoundBuffer(&desc, &dsb, nullptr);
  if (hr != DS_OK) {
    ReportError(kSrc, __LINE__, hr);
    if (g_Log.IsOpen())
      g_Log.printf("WARNING - CDirectSoundMgr::CreateBuffer() - the device refused a buffer (%d)\n",
                   static_cast<int>(hr));
    if (dsb) dsb->Release();
    return nullptr;
  }
  // The new object takes over the device buffer; DestroyBuffer releases it. Linking it into
  // m_Buffers is what lets StopAll and Term find it.
  auto* buffer = new CDirectSoundBuffer(dsb, this);
  buffer->m_dwOrigFrequency = buffer->m_dwFrequency = copy.nSamplesPerSec;
  m_Buffers.Insert(buffer);
  buffer->SetOrigAvgBytesPerSec(copy.nAvgBytesPerSec);
  buffer->SetAvgBytesPerSec(copy.nAvgBytesPerSec);
  buffer->SetBufferSize(size);
  buffer->SetDuration();
  return buffer;
}

void CDirectSoundMgr::DestroyBuffer(CDirectSoundBuffer* buffer) {
  if (!m_bInitialized || !buffer) return;
  // Effects hold bare pointers to their buffer, so they are removed before anything they point at
  // is freed.
  m_Effects.RemoveAllContainingBuf(buffer, EFFECT_ALL);
  // Effects on its duplicates would point at freed instances.
  for (CInstBufItem* item = buffer->GetInstList().GetFirst(); item; item = item->Next())
    m_Effects.RemoveAllContainingBuf(item->m_pInst, EFFECT_ALL);
  while (CInstBufItem* item = buffer->GetInstList().GetFirst()) buffer->DestroyInst(item->m_pInst);
  if (buffer->m_pDsb) buffer->m_pDsb->Release();
  // Cleared so that no released pointer is left when the object is deleted.
  buffer->m_pDsb = nullptr;
  // The list only links its items, so the buffer has to be unlinked before the delete.
  m_Buffers.Delete(buffer);
  delete buffer;
}

// Reaches the listed master buffers and their duplicates; streams are not in m_Buffers and have to
// be stopped by their owner.
void CDirectSoundMgr::StopAll() {
  if (!m_bInitialized) return;
  for (CDirectSoundBuffer* b = m_Buffers.GetFirst(); b; b = b->Next()) {
    b->Stop();
    b->StopAllInst();
  }
}

// ---------------------------------------------------------------------------------------
// Primary buffer

BOOL CDirectSoundMgr::SetupPrimaryDsb() {
  // Tested before the existing buffer is looked at, so after a change to level 1 the primary
  // buffer is refused even if it was created earlier.
  if (!m_bInitialized || m_dwCoopLevel == 1) return 0;
  if (m_pPrimary) return 1;
  DSBUFFERDESC desc{};
  desc.dwSize = 20;
  // Size and format stay zero from the initializer, as DirectSound requires for a primary buffer.
  desc.dwFlags = m_dwPrimaryFlags | DSBCAPS_PRIMARYBUFFER;
  macDirectSoundBuffer* dsb = nullptr;
  const HRESULT hr = m_pDS->CreateSoundBuffer(&desc, &dsb, nullptr);
  if (hr != DS_OK) {
    ReportError(kSrc, __LINE__, hr);
    if (dsb) dsb->Release();
    return 0;
  }
  m_pPrimary = dsb;
  return 1;
}

BOOL CDirectSoundMgr::SetPrimaryBufferFormat(const WAVEFORMATEX* format) {
  if (!SetupPrimaryDsb()) return 0;
  m_pPrimary->SetFormat(format);
  return 1;
}

BOOL CDirectSoundMgr::SetPrimaryBufferVolumeDB(LONG volume) {
  if (!SetupPrimaryDsb()) return 0;
  return m_pPrimary->SetVolume(volume) == DS_OK;
}

BOOL CDirectSoundMgr::SetPrimaryBufferVolume(int percent) {
  // Clamped before indexing: 150 reads entry 100 and -5 reads entry 0.
  return SetPrimaryBufferVolumeDB(VolumePercentToDBTable[std::clamp(percent, 0, 100)]);
}

// Does not create the primary buffer, unlike the setters. Without one it returns 0, which
// GetPrimaryBufferVolume turns into 100 percent.
LONG CDirectSoundMgr::GetPrimaryBufferVolumeDB() {
  if (!m_bInitialized || !m_pPrimary) return 0;
  LONG v = 0;
  return m_pPrimary->GetVolume(&v) == DS_OK ? v : 0;
}

int CDirectSoundMgr::GetPrimaryBufferVolume() { return VolumeDBToPercent(GetPrimaryBufferVolumeDB()); }

BOOL CDirectSoundMgr::LoopPrimaryBuffer() {
  if (!SetupPrimaryDsb()) return 0;
  return m_pPrimary->Play(0, 0, DSBPLAY_LOOPING) == DS_OK;
}

macDirectSoundBuffer* CDirectSoundMgr::GetPrimaryBuffer() { return SetupPrimaryDsb() ? m_pPrimary : nullptr; }

// ---------------------------------------------------------------------------------------
// Error report

void CDirectSoundMgr::SetErrorReporting(BOOL trace, BOOL message, BOOL beep, BOOL assertErrors) {
  s_bTraceErrors = trace;
  s_bMessageErrors = message;
  s_bBeepErrors = beep;
  s_bAssertErrors = assertErrors;
}

void CDirectSoundMgr::SetErrorOutput(void (*debugStr)(const char*), void (*beep)()) {
  g_pfnDebugStr = debugStr ? debugStr : &StderrDebugStr;
  g_pfnBeep = beep ? beep : &StderrBeep;
}

// The beep has its own switch and sounds even when no text is wanted. The result is 0 unless a
// message box was shown, in which case it is the box's answer.
int CDirectSoundMgr::ReportError(const char* file, int line, HRESULT code) {
  if (s_bBeepErrors) g_pfnBeep();
  if (!s_bTraceErrors && !s_bMessageErrors && !s_bAssertErrors) return 0;
  const char* name = "Unknown Error Code";
  const char* message = "Unknown Error Message";
  for (const ErrorName& e : kErrors) {
    if (e.code == code) {
      name = e.name;
      message = code == DS_OK ? "No error" : "No message";
      break;
    }
  }
  // Only the low 16 bits are printed: 0x80070057 shows as 87.
  const int number = static_cast<int>(static_cast<uint16_t>(code));
  // A null file or a line of 0 drops the location from the text.
  const bool where = file && line > 0;
  char text[512];
  if (s_bTraceErrors) {
    if (where)
      std::snprintf(text, sizeof text, "%s, line %i: %s (%i) - %s\n", file, line, name, number, message);
    else
      std::snprintf(text, sizeof text, "%s (%i) - %s\n", name, number, message);
    g_pfnDebugStr(text);
  }
  if (s_bMessageErrors) {
    if (where)
      std::snprintf(text, sizeof text, "%s, line %i\n\n%s (%i)\n\n%s", file, line, name, number, message);
    else
      std::snprintf(text, sizeof text, "%s (%i)\n\n%s", name, number, message);
    return MessageBox(nullptr, text, "DirectSoundMgr", 48);
  }
  return 0;
}

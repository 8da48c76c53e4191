// Sound streams: refilling a circular buffer behind the play position, reading WAV items of
// the archive into it, and the manager's stream buffers.
#include "devices/sound/DSMStrm.h"

#include <algorithm>
#include <cstring>

#include "base/fen/FenLog.h"
#include "base/platform/Clock.h"
#include "base/rez/RezMgr.h"
#include "devices/sound/WaveFormatChunk.h"

namespace {

// Plays sounds longer than their buffer by looping a circular buffer and overwriting the stretch
// already heard with the next data. UpdateStreams has to be called regularly: it runs each
// stream's Update, which compares play and write positions and hands the free stretch to
// FillBufferWithData, which pulls bytes through ReadData. The archive stream takes them from a
// range of a CRezItm that GetWaveInformationFromRez located, so the item must stay valid while the
// stream uses it. Silence marks the end: after a whole buffer of it the stream stops, and the
// manager then reloads or destroys the buffer as its flags ask.
constexpr const char* kSrc = "DSMStrm";
// The stream's own buffer: current-position query, volume, pan and frequency control.
constexpr DWORD kOwnBufferFlags = 0x100E0;

using wave_chunk::ReadU32;

// 16-bit stereo gives 2 * 2 = 4. Fewer than 8 bits per sample gives 0, which callers must rule out
// before dividing by it.
DWORD FrameBytes(const WAVEFORMATEX& f) { return static_cast<DWORD>(f.nChannels) * (f.wBitsPerSample / 8); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Generic stream

CDirectSoundMgrStream::~CDirectSoundMgrStream() {
  if (m_bInitialized) Term(1);
}

// Update subtracts m_dwLastUpdate from the time it is given, so both have to come from the same
// clock, the manager's when there is one.
DWORD CDirectSoundMgrStream::Clock() const { return m_pMgr ? m_pMgr->Now() : timeGetTime(); }

BOOL CDirectSoundMgrStream::Init(CDirectSoundMgr* mgr, const WAVEFORMATEX* format, DWORD size, DWORD threshold,
                                 CDirectSoundBuffer* buffer, DWORD startTime) {
  // Reusing a stream ends the former one first; its buffer is destroyed only if the stream had
  // made it itself.
  if (m_bInitialized) Term(1);
  if (!mgr || !format) return 0;
  // Refills follow the play position frame by frame; a partial frame at the end would
  // never be heard and would shift every sample after the first lap.
  const DWORD frame = FrameBytes(*format);
  if (frame == 0) return 0;
  // With 4-byte frames a request for 10003 bytes becomes 10000.
  size -= size % frame;
  if (size == 0) return 0;
  m_pMgr = mgr;
  m_dwBufferSize = size;
  m_dwThreshold = threshold;
  m_bPlaying = 0;
  // 8-bit PCM is unsigned with its middle at 128; wider samples are signed and rest at 0.
  m_nSilenceByte = format->wBitsPerSample < 9 ? 128 : 0;
  m_bOwnsBuffer = false;
  if (buffer) {
    // The device plays the given buffer's whole frames; the stream must follow all of them.
    const DWORD bufferSize = buffer->GetBufferSize();
    // The sizes are compared after rounding: with 4-byte frames a 10002-byte buffer fits a request
    // of 10000 to 10003. A buffer passed in stays the caller's, as m_bOwnsBuffer remains false.
    if (bufferSize - bufferSize % frame != size) return 0;
    m_pBuffer = buffer;
  } else {
    m_pBuffer = mgr->CreateBuffer(format, size, kOwnBufferFlags);
    if (!m_pBuffer) return 0;
    m_bOwnsBuffer = true;
  }
  // Set before the first fill, because LoadInitialData, FillBufferWithData and Term all do nothing
  // on an uninitialized stream; Term could not undo a failed load otherwise.
  m_bInitialized = 1;
  if (!LoadInitialData(startTime)) {
    Term(1);
    return 0;
  }
  return 1;
}

// Stops first, while the buffer is still there, then lets the derived class finish. The buffer is
// destroyed only when asked and owned; otherwise the pointer is just dropped. A second call
// returns at once.
void CDirectSoundMgrStream::Term(BOOL destroyBuffer) {
  if (!m_bInitialized) return;
  if (m_bPlaying) Stop();
  Finish();
  if (destroyBuffer && m_bOwnsBuffer && m_pBuffer && m_pMgr) m_pMgr->DestroyBuffer(m_pBuffer);
  m_pBuffer = nullptr;
  m_bOwnsBuffer = false;
  m_bPlaying = 0;
  m_bInitialized = 0;
}

BOOL CDirectSoundMgrStream::Play() {
  if (!m_bInitialized || !m_pBuffer) return 0;
  // A buffer stopped from outside (a fade that ends in a stop) is started again.
  if (m_bPlaying && IsPlaying()) return 1;
  // The device has to run round the circular buffer without end; where the data ends is decided by
  // the silence count, not by the buffer.
  m_pBuffer->SetLooping(1);
  if (!m_pBuffer->Play()) return 0;
  m_bPlaying = 1;
  return 1;
}

BOOL CDirectSoundMgrStream::Stop() {
  if (!m_bPlaying) return 1;
  // If the device refuses, m_bPlaying stays set, so a later Stop tries again.
  if (!m_pBuffer || !m_pBuffer->Stop()) return 0;
  m_bPlaying = 0;
  return 1;
}

// Asks the buffer rather than m_bPlaying, so a stop made from outside shows up here.
BOOL CDirectSoundMgrStream::IsPlaying() { return m_pBuffer ? m_pBuffer->IsPlaying() : 0; }

// Rewinds the data and the buffer and fills the buffer whole. It does not call Play, so a stopped
// buffer stays stopped.
BOOL CDirectSoundMgrStream::LoadInitialData(DWORD startTime) {
  if (!m_bInitialized || !m_pBuffer) return 0;
  m_dwLastUpdate = startTime == kNow ? Clock() : startTime;
  m_dwWritePos = 0;
  m_bPlayMoved = false;
  // From the beginning: without the rewind a stream restarted after its end would read
  // nothing and play only silence.
  if (!Start()) return 0;
  if (!m_pBuffer->SetCurrentPosition(0)) return 0;
  // Must be cleared before the fill: with any silence counted, FillBufferWithData reads no data at
  // all.
  m_dwSilenceWritten = 0;
  return FillBufferWithData(0, m_dwBufferSize);
}

// Writes the next `bytes` bytes at offset, where the lock may split them at the buffer's end. In a
// 10000-byte buffer, 5000 bytes at 8000 come as 2000 at the end and 3000 at the start, leaving the
// write position at 3000.
BOOL CDirectSoundMgrStream::FillBufferWithData(DWORD offset, DWORD bytes) {
  if (!m_bInitialized || !m_pBuffer) return 0;
  LPVOID part1 = nullptr;
  LPVOID part2 = nullptr;
  DWORD size1 = 0;
  DWORD size2 = 0;
  if (!m_pBuffer->Lock(offset, bytes, &part1, &size1, &part2, &size2, 0)) {
    CDirectSoundMgr::ReportError(kSrc, __LINE__, DSERR_GENERIC);
    return 0;
  }
  if (!part1) size1 = 0;
  if (!part2) size2 = 0;
  DWORD got1 = 0;
  DWORD got2 = 0;
  // Once padding has begun nothing more is read, so data can't follow a gap of silence. A failed
  // read still has to unlock the buffer before leaving.
  if (m_dwSilenceWritten == 0 && !ReadData(part1, size1, &got1, part2, size2, &got2)) {
    m_pBuffer->Unlock(part1, size1, part2, size2);
    return 0;
  }
  got1 = std::min(got1, size1);
  got2 = std::min(got2, size2);
  // Past the data's end each part is padded with silence, counted until it fills the buffer.
  const auto pad = [this](LPVOID part, DWORD size, DWORD got) {
    if (got >= size) return;
    std::memset(static_cast<BYTE*>(part) + got, m_nSilenceByte, size - got);
    // The sum is capped at the largest DWORD so that the count can't wrap back below the buffer
    // size.
    m_dwSilenceWritten =
        static_cast<DWORD>(std::min<uint64_t>(static_cast<uint64_t>(m_dwSilenceWritten) + (size - got), 0xFFFFFFFFu));
  };
  pad(part1, size1, got1);
  pad(part2, size2, got2);
  // Everything ahead of the play position is silence: the sound has been heard whole.
  if (m_dwSilenceWritten >= m_dwBufferSize) Stop();
  // With a second part its length is the new position, since that part begins at 0. Otherwise the
  // position is the end of the first part, and reaching the buffer's end means 0.
  const uint64_t next = size2 ? size2 : static_cast<uint64_t>(offset) + size1;
  m_dwWritePos = next >= m_dwBufferSize ? 0 : static_cast<DWORD>(next);
  if (!m_pBuffer->Unlock(part1, size1, part2, size2)) {
    CDirectSoundMgr::ReportError(kSrc, __LINE__, DSERR_GENERIC);
    return 0;
  }
  return 1;
}

// Returns 1 when there is nothing to do and 0 only when the device or the refill fails. Calls must
// come more often than one lap of the buffer, because the position alone can't tell one lap from
// two.
BOOL CDirectSoundMgrStream::Update(DWORD now) {
  if (!m_bInitialized || !m_bPlaying || !m_pBuffer) return 1;
  if (now == kNow) now = Clock();
  // Unsigned difference: refills go on when the millisecond clock wraps.
  if (now - m_dwLastUpdate <= kUpdateInterval) return 1;
  m_dwLastUpdate = now;
  if (!m_pBuffer->IsPlaying()) {
    // Stopped from outside: nothing is played, so nothing is read on until it plays again.
    m_bPlaying = 0;
    return 1;
  }
  DWORD play = 0;
  if (!m_pBuffer->GetCurrentPosition(&play, nullptr)) return 0;
  // A given buffer may have a partial frame beyond the size used here; a position inside it counts
  // as the start.
  if (play >= m_dwBufferSize) play = 0;
  DWORD freeBytes;
  if (play < m_dwWritePos) {
    // The free stretch wraps: size 10000, write 8000, play 3000 gives 5000 bytes, 8000 to 9999 and
    // 0 to 2999.
    freeBytes = m_dwBufferSize + play - m_dwWritePos;
  } else if (play == m_dwWritePos) {
    // A whole lap since the last refill, or nothing played yet since the buffer was filled.
    freeBytes = m_bPlayMoved ? m_dwBufferSize : 0;
  } else {
    // The free stretch lies in one piece: write 2000, play 6000 gives 4000 bytes already heard.
    freeBytes = play - m_dwWritePos;
  }
  // Stays set until the next LoadInitialData. From then on equal positions mean a full lap rather
  // than a buffer not yet played.
  if (play != m_dwWritePos) m_bPlayMoved = true;
  // Small gaps are left to grow until they reach the threshold. It has to stay well below the
  // buffer size, or the refill comes too late or not at all.
  if (freeBytes == 0 || freeBytes < m_dwThreshold) return 1;
  return FillBufferWithData(m_dwWritePos, freeBytes);
}

// ---------------------------------------------------------------------------------------
// Archive stream

CDirectSoundMgrStreamForRez::~CDirectSoundMgrStreamForRez() {
  // Here, while Finish and ReadData are still this class's.
  if (m_bInitialized) CDirectSoundMgrStream::Term(1);
}

// For an item of 1000 bytes, start 900 and size 500 become 900 to 1000, 100 bytes. A null item
// gives an empty range. The sums are 64-bit so that a huge start or size can't wrap.
void CDirectSoundMgrStreamForRez::SetRange(CRezItm* item, DWORD dataStart, DWORD dataSize) {
  m_pItem = item;
  // Every read stays inside the item, whatever range was asked for.
  const uint64_t itemSize = item ? item->GetSize() : 0;
  const uint64_t start = std::min<uint64_t>(dataStart, itemSize);
  const uint64_t end = std::min<uint64_t>(start + dataSize, itemSize);
  m_dwDataStart = static_cast<DWORD>(start);
  m_dwDataSize = static_cast<DWORD>(end - start);
  m_dwDataEnd = static_cast<DWORD>(end);
}

BOOL CDirectSoundMgrStreamForRez::Init(CRezItm* item, DWORD dataStart, DWORD dataSize, CDirectSoundMgr* mgr,
                                       const WAVEFORMATEX* format, DWORD size, DWORD threshold,
                                       CDirectSoundBuffer* buffer, BOOL loop) {
  if (m_bInitialized) Term(1);
  if (!item) return 0;
  // Range and loop flag must be in place before the base Init, which already reads the first
  // buffer's worth through them.
  SetRange(item, dataStart, dataSize);
  SetLoop(loop);
  m_dwReadPos = 0;
  return CDirectSoundMgrStream::Init(mgr, format, size, threshold, buffer, kNow);
}

// Swaps the data under the same buffer, neither stopping nor starting it. On an uninitialized
// stream the range is stored but the load answers 0.
BOOL CDirectSoundMgrStreamForRez::SetNewRezItm(CRezItm* item, DWORD dataStart, DWORD dataSize) {
  if (!item) return 0;
  SetRange(item, dataStart, dataSize);
  m_dwReadPos = m_dwDataStart;
  return LoadInitialData(kNow);
}

int CDirectSoundMgrStreamForRez::Start() {
  m_dwReadPos = m_dwDataStart;
  m_dwDataEnd = m_dwDataStart + m_dwDataSize;
  return 1;
}

// The first part holds the earlier sound, so it must be read first. The answer is 1 even at the
// data's end; the short counts tell the caller how much to pad.
int CDirectSoundMgrStreamForRez::ReadData(void* part1, DWORD size1, DWORD* got1, void* part2, DWORD size2,
                                          DWORD* got2) {
  ReadChunk(part1, size1, got1);
  ReadChunk(part2, size2, got2);
  return 1;
}

// Caps the read at the range's end and leaves m_dwReadPos alone; ReadChunk advances it by the
// count returned.
DWORD CDirectSoundMgrStreamForRez::ReadRez(void* buffer, DWORD bytes) {
  if (!m_pItem || !buffer || m_dwReadPos >= m_dwDataEnd) return 0;
  return m_pItem->Read(buffer, std::min(bytes, m_dwDataEnd - m_dwReadPos), m_dwReadPos);
}

// On a null or empty part `got` is left untouched, so the caller has to zero it beforehand.
// Looping 300 bytes of data into a 1000-byte part copies 300, 300, 300 and 100, leaving the read
// position 100 bytes past the data's start.
void CDirectSoundMgrStreamForRez::ReadChunk(void* buffer, DWORD bytes, DWORD* got) {
  if (!buffer || bytes == 0) return;
  BYTE* out = static_cast<BYTE*>(buffer);
  DWORD total = ReadRez(out, bytes);
  m_dwReadPos += total;
  // Each pass from the data's start must yield something, so a stream whose data is
  // shorter than the part fills it with repeats and an empty one ends at once.
  while (total < bytes && m_bLoop) {
    m_dwReadPos = m_dwDataStart;
    const DWORD n = ReadRez(out + total, bytes - total);
    if (n == 0) break;
    m_dwReadPos += n;
    total += n;
  }
  if (got) *got = total;
}

// ---------------------------------------------------------------------------------------
// Stream buffer

CDirectSoundBufferStreamRez::CDirectSoundBufferStreamRez(macDirectSoundBuffer* dsb, CDirectSoundMgr* mgr,
                                                         BOOL restartWhenDone, BOOL destroyWhenDone)
    : CDirectSoundBuffer(dsb, mgr),
      m_bRestartWhenDone(restartWhenDone ? 1 : 0),
      m_bDestroyWhenDone(destroyWhenDone ? 1 : 0) {}

// The stream plays through this very object, so it must let go of the buffer without destroying
// it.
CDirectSoundBufferStreamRez::~CDirectSoundBufferStreamRez() { m_Stream.Term(0); }

void CDirectSoundBufferStreamRez::ReleaseDevice() {
  if (m_pDsb) m_pDsb->Release();
  m_pDsb = nullptr;
}

// Sets whether the data repeats. A stream that has already run into silence and stopped is
// reloaded when looping is switched on, so that the next Play finds sound in the buffer.
void CDirectSoundBufferStreamRez::SetLooping(BOOL loop) {
  const BOOL was = m_Stream.GetLoop();
  m_Stream.SetLoop(loop);
  if (loop && !was && m_Stream.IsInitialized() && m_Stream.GetSilenceWritten() > 0 && !m_Stream.IsPlaying())
    m_Stream.LoadInitialData(CDirectSoundMgrStream::kNow);
}

// Every setting is tried even if an earlier one fails, so a result of 0 can still mean that the
// sound is playing. SetLooping goes before Play because it may reload an ended stream.
BOOL CDirectSoundBufferStreamRez::Play(int volumePercent, int panPosition, int frequencyPercent, BOOL loop) {
  const BOOL v = SetVolume(volumePercent);
  const BOOL p = SetPan(panPosition);
  const BOOL f = AdjustFrequency(frequencyPercent);
  SetLooping(loop);
  const BOOL played = Play();
  return v && p && f && played;
}

DWORD CDirectSoundBufferStreamRez::GetDuration() const {
  const DWORD avg = GetAvgBytesPerSec();
  if (avg == 0) return 0;
  // Milliseconds: 441000 bytes at 176400 per second give 2500. The product is 64-bit because it
  // outgrows a DWORD from about 4.29 million bytes.
  return static_cast<DWORD>(static_cast<uint64_t>(m_Stream.GetDataSize()) * 1000 / avg);
}

BOOL CDirectSoundBufferStreamRez::SetNewRezItm(CRezItm* item) {
  if (!item) return 0;
  WAVEFORMATEX format{};
  DWORD start = 0;
  DWORD size = 0;
  if (!CDirectSoundMgrStreamRez::GetWaveInformationFromRez(item, &format, &start, &size)) return 0;
  // The buffer plays its own layout; other samples would come out as noise or at the wrong speed.
  WAVEFORMATEX own{};
  if (!GetFormat(&own, sizeof(own), nullptr)) return 0;
  // Checked before the stream is touched, so a refused item leaves the current one in place.
  if (format.nChannels != own.nChannels || format.wBitsPerSample != own.wBitsPerSample ||
      format.nSamplesPerSec != own.nSamplesPerSec)
    return 0;
  return m_Stream.SetNewRezItm(item, start, size);
}

// ---------------------------------------------------------------------------------------
// Stream manager

CDirectSoundMgrStreamRez::~CDirectSoundMgrStreamRez() { Term(); }

void CDirectSoundMgrStreamRez::Term() {
  // DestroyBuffer unlinks what it destroys, which ends the loop. It works only while the manager
  // is initialized, so this comes before the base Term.
  if (IsInitialized())
    while (CDirectSoundBufferStreamRez* b = m_Streams.GetFirst()) DestroyBuffer(b);
  CDirectSoundMgr::Term();
}

void CDirectSoundMgrStreamRez::StopAll() {
  if (!IsInitialized()) return;
  // Goes through the streams so that their own m_bPlaying is cleared as well; otherwise they would
  // learn of the stop only in a later Update.
  for (CDirectSoundBufferStreamRez* b = m_Streams.GetFirst(); b; b = b->Next()) b->GetStream().Stop();
  CDirectSoundMgr::StopAll();
}

// The order matters: the stream lets go while the device buffer exists, effects on the buffer and
// its instances go before the instances themselves, and the buffer leaves the list before it is
// deleted. The pointer is invalid afterwards.
void CDirectSoundMgrStreamRez::DestroyBuffer(CDirectSoundBufferStreamRez* buffer) {
  if (!IsInitialized() || !buffer) return;
  buffer->GetStream().Term(0);
  GetEffectList().RemoveAllContainingBuf(buffer, EFFECT_ALL);
  for (CInstBufItem* item = buffer->GetInstList().GetFirst(); item; item = item->Next())
    GetEffectList().RemoveAllContainingBuf(item->m_pInst, EFFECT_ALL);
  while (CInstBufItem* item = buffer->GetInstList().GetFirst()) buffer->DestroyInst(item->m_pInst);
  buffer->ReleaseDevice();
  m_Streams.Delete(buffer);
  delete buffer;
}

CDirectSoundBufferStreamRez* CDirectSoundMgrStreamRez::CreateBufferStreamRez(const WAVEFORMATEX* format, DWORD size,
                                                                             DWORD bufferFlags, BOOL restartWhenDone,
                                                                             BOOL destroyWhenDone) {
  if (!IsInitialized() || size == 0 || !format || format->wFormatTag != WAVE_FORMAT_PCM) return nullptr;
  WAVEFORMATEX copy = *format;
  copy.cbSize = 0;
  DSBUFFERDESC desc{};
  desc.dwSize = 20;
  desc.dwFlags = bufferFlags;
  desc.dwBufferBytes = size;
  desc.dwReserved = 0;
  desc.lpwfxFormat = &copy;
  macDirectSoundBuffer* dsb = nullptr;
  const HRESULT hr = GetDirectSound()->CreateSoundBuffer(&desc, &dsb, nullptr);
  if (hr != DS_OK) {
    ReportError(kSrc, __LINE__, hr);
    if (g_Log.IsOpen())
      g_Log.printf("WARNING - CDirectSoundMgrStreamRez::CreateBufferStreamRez() - the device refused a buffer (%d)\n",
                   static_cast<int>(hr));
    // The call may fail and still hand back a buffer, which is released here.
    if (dsb) dsb->Release();
    return nullptr;
  }
  auto* buffer = new CDirectSoundBufferStreamRez(dsb, this, restartWhenDone, destroyWhenDone);
  // From here on the manager's list holds the buffer, so it must be removed through DestroyBuffer,
  // not deleted directly.
  m_Streams.Insert(buffer);
  buffer->SetOrigAvgBytesPerSec(copy.nAvgBytesPerSec);
  buffer->SetAvgBytesPerSec(copy.nAvgBytesPerSec);
  buffer->SetBufferSize(size);
  buffer->SetDuration();
  return buffer;
}

BOOL CDirectSoundMgrStreamRez::UpdateStreams(DWORD now) {
  if (now == kNow) now = Now();
  CDirectSoundBufferStreamRez* next = nullptr;
  for (CDirectSoundBufferStreamRez* b = m_Streams.GetFirst(); b; b = next) {
    // Taken now because DestroyBuffer may delete b; for the same reason the branch that destroys
    // it skips the write to m_bWasPlaying.
    next = b->Next();
    CDirectSoundMgrStreamForRez& stream = b->GetStream();
    // A stream that ends in the very update after it started has still played.
    if (stream.IsPlaying()) b->m_bWasPlaying = 1;
    stream.Update(now);
    const BOOL playing = stream.IsPlaying();
    // The end is a change from playing to not playing, so a buffer that was never started is left
    // alone, while one stopped from outside counts as done.
    if (!playing && b->m_bWasPlaying) {
      if (b->m_bRestartWhenDone) stream.LoadInitialData(now);
      if (b->m_bDestroyWhenDone) {
        DestroyBuffer(b);
        continue;
      }
    }
    b->m_bWasPlaying = playing;
  }
  return 1;
}

// Walks the item's RIFF chunks until both "fmt " and "data" are found, in either order; if one
// repeats before the other appears, the later one counts. Each output pointer may be null, and the
// outputs stay zeroed on failure.
BOOL CDirectSoundMgrStreamRez::GetWaveInformationFromRez(CRezItm* item, WAVEFORMATEX* format, DWORD* dataStart,
                                                         DWORD* dataSize) {
  if (format) *format = WAVEFORMATEX{};
  if (dataStart) *dataStart = 0;
  if (dataSize) *dataSize = 0;
  if (!item) return 0;
  const uint64_t itemSize = item->GetSize();
  BYTE header[12];
  if (item->Read(header, 12, 0) != 12) return 0;
  if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) return 0;
  // The RIFF size counts from byte 8, hence the 8 added; a size larger than the item is cut to the
  // item.
  const uint64_t limit = std::min<uint64_t>(8 + static_cast<uint64_t>(ReadU32(header + 4)), itemSize);
  WAVEFORMATEX fmt{};
  bool haveFormat = false;
  bool haveData = false;
  uint64_t start = 0;
  DWORD size = 0;
  uint64_t pos = 12;
  while (pos + 8 <= limit && !(haveFormat && haveData)) {
    BYTE chunk[8];
    if (item->Read(chunk, 8, static_cast<DWORD>(pos)) != 8) return 0;
    const DWORD chunkSize = ReadU32(chunk + 4);
    const uint64_t content = pos + 8;
    // A chunk that claims more than the item holds marks a damaged or cut-off item.
    if (content + chunkSize > itemSize) return 0;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (chunkSize < 16) return 0;
      // Zeroed, so that a 16-byte chunk leaves the last two bytes at 0.
      BYTE f[18] = {};
      const DWORD n = std::min<DWORD>(chunkSize, 18);
      if (item->Read(f, n, static_cast<DWORD>(content)) != n) return 0;
      fmt = wave_chunk::FormatFromChunk(f, n);
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      start = content;
      size = chunkSize;
      haveData = true;
    }
    pos = content + chunkSize;
    // RIFF chunks start at even offsets: content at 44 with 7 bytes ends at 51, and the next chunk
    // is at 52.
    pos += pos & 1;
  }
  if (!haveFormat || !haveData) return 0;
  // Only data the mixer can play streams; a trailing partial frame is left out.
  if (fmt.wFormatTag != WAVE_FORMAT_PCM || fmt.nChannels == 0 || fmt.nSamplesPerSec == 0 ||
      (fmt.wBitsPerSample != 8 && fmt.wBitsPerSample != 16))
    return 0;
  // The checks above leave at least one channel and one byte per sample, so the divisor is not 0.
  // With 4-byte frames 1003 bytes become 1000.
  size -= size % FrameBytes(fmt);
  if (size == 0) return 0;
  if (format) *format = fmt;
  if (dataStart) *dataStart = static_cast<DWORD>(start);
  if (dataSize) *dataSize = size;
  return 1;
}

CDirectSoundBufferStreamRez* CDirectSoundMgrStreamRez::CreateStreamingBufferFromRez(CRezItm* item, DWORD bufferSize,
                                                                                    DWORD threshold, DWORD bufferFlags,
                                                                                    BOOL restartWhenDone,
                                                                                    BOOL destroyWhenDone) {
  if (!IsInitialized() || !item) return nullptr;
  WAVEFORMATEX format{};
  DWORD start = 0;
  DWORD size = 0;
  if (!GetWaveInformationFromRez(item, &format, &start, &size)) return nullptr;
  // Rounded here so that the device buffer and the stream's size agree, as the stream's Init
  // demands.
  bufferSize -= bufferSize % FrameBytes(format);
  if (bufferSize == 0) return nullptr;
  CDirectSoundBufferStreamRez* buffer =
      CreateBufferStreamRez(&format, bufferSize, bufferFlags, restartWhenDone, destroyWhenDone);
  if (!buffer) return nullptr;
  // Fills the buffer but doesn't play it, with looping off until SetLooping. On failure
  // DestroyBuffer also takes it out of the list.
  if (!buffer->GetStream().Init(item, start, size, this, &format, bufferSize, threshold, buffer, 0)) {
    DestroyBuffer(buffer);
    return nullptr;
  }
  return buffer;
}

CDirectSoundBufferStreamRez* CDirectSoundMgrStreamRez::CreatePlayDeleteStreamingBufferFromRez(CRezItm* item,
                                                                                              DWORD bufferSize,
                                                                                              DWORD threshold,
                                                                                              DWORD bufferFlags) {
  // Restart off, destroy on: after an update has seen it playing and it then stops, UpdateStreams
  // deletes it. The caller must not use the returned pointer beyond that.
  CDirectSoundBufferStreamRez* buffer = CreateStreamingBufferFromRez(item, bufferSize, threshold, bufferFlags, 0, 1);
  if (!buffer) return nullptr;
  if (!buffer->Play()) {
    DestroyBuffer(buffer);
    return nullptr;
  }
  return buffer;
}

// The music loader's unload queue over the engine's sound registry, and the track record.
#include "game/sound/MusicLoader.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "base/fen/FenStrnCopy.h"
#include "devices/sound/DSoundTypes.h"
#include "game/sound/SoundsEngine.h"
#include "vex/VexSound.h"

CMusicLoader g_MusicLoader;

CMusicLoader::SDecode::~SDecode() {
  if (worker.joinable()) worker.join();
  delete format;
  delete[] pcm;
}

void CMusicLoader::Clear() {
  m_nCount = 0;
  std::memset(m_szQueue, 0, sizeof m_szQueue);
}

bool CMusicLoader::Init() {
  DropDecode();
  m_bBackground = false;
  Clear();
  return true;
}

void CMusicLoader::Term() {
  DropDecode();
  Clear();
}

CSound* CMusicLoader::LoadMusicFromRez(const char* path, const char* name) {
  return Sounds_EngineLoadType2(path, name);
}

CSound* CMusicLoader::RequestMusicFromRez(const char* path, const char* name) {
  if (!path || !name) return nullptr;
  if (CSound* registered = Sounds_GetSound(name)) return registered;
  if (!m_bBackground) return LoadMusicFromRez(path, name);
  if (m_pDecode) {
    // The worker is busy: this track waits for it, in place of any track that waited before.
    m_strWaitingPath = m_pDecode->name == name ? std::string() : path;
    m_strWaitingName = m_pDecode->name == name ? std::string() : name;
    return nullptr;
  }
  if (StartDecode(path, name)) return nullptr;
  // A WAV track needs no decoding, and a missing one fails as it always has.
  return LoadMusicFromRez(path, name);
}

bool CMusicLoader::IsDecoding(const char* name) const {
  if (!name) return false;
  return (m_pDecode && strcasecmp(m_pDecode->name.c_str(), name) == 0) ||
         (!m_strWaitingName.empty() && strcasecmp(m_strWaitingName.c_str(), name) == 0);
}

bool CMusicLoader::StartDecode(const char* path, const char* name) {
  auto job = std::make_unique<SDecode>();
  if (!Sounds_EngineReadOggType2(path, job->ogg, &job->decoder)) return false;
  job->name = name;
  SDecode* j = job.get();
  j->worker = std::thread([j] {
    j->ok = j->decoder->Decode(j->ogg.data(), j->ogg.size(), &j->format, &j->pcm, &j->pcmSize);
    j->done.store(true, std::memory_order_release);
  });
  m_pDecode = std::move(job);
  return true;
}

void CMusicLoader::Land() {
  std::unique_ptr<SDecode> job = std::move(m_pDecode);
  if (job->worker.joinable()) job->worker.join();
  // A failed decode goes through the registration too, so it is reported as a failed load.
  CSound* sound = job->ok ? Sounds_EngineAddDecodedType2(job->name.c_str(), job->format, job->pcm, job->pcmSize)
                          : Sounds_EngineAddDecodedType2(job->name.c_str(), nullptr, nullptr, 0);
  const std::string name = job->name;
  job.reset();  // the decoded samples now live in the buffer
  if (m_pOnLoaded) m_pOnLoaded(name.c_str(), sound);
  if (m_strWaitingName.empty() || m_pDecode) return;
  const std::string path = m_strWaitingPath, next = m_strWaitingName;
  m_strWaitingPath.clear();
  m_strWaitingName.clear();
  if (Sounds_GetSound(next.c_str()) || !StartDecode(path.c_str(), next.c_str())) {
    CSound* loaded = LoadMusicFromRez(path.c_str(), next.c_str());
    if (m_pOnLoaded) m_pOnLoaded(next.c_str(), loaded);
  }
}

void CMusicLoader::DropDecode() {
  m_pDecode.reset();  // joins the worker and frees what it made
  m_strWaitingPath.clear();
  m_strWaitingName.clear();
}

void CMusicLoader::FinishDecoding() {
  while (m_pDecode) Land();
}

bool CMusicLoader::QueueMusicForUnloading(const char* name) {
  if (!name || !*name || m_nCount >= kMaxQueued || !Sounds_GetSound(name)) return false;
  for (char* entry : m_szQueue) {
    if (*entry) continue;
    // Always terminated inside the entry, however long the name.
    fen_strncpy(entry, name, kNameSize);
    ++m_nCount;
    return true;
  }
  return false;
}

bool CMusicLoader::RemoveMusicFromUnloadQueue(const char* name) {
  if (!name) return false;
  for (char* entry : m_szQueue) {
    if (!*entry || strcasecmp(entry, name) != 0) continue;
    *entry = 0;
    if (m_nCount > 0) --m_nCount;
    return true;
  }
  return false;
}

bool CMusicLoader::IsMusicQueuedForUnloading(const char* name) const {
  if (!name) return false;
  for (const char* entry : m_szQueue)
    if (*entry && strcasecmp(entry, name) == 0) return true;
  return false;
}

bool CMusicLoader::UnloadMusicIfNotPlaying(const char* name) {
  CSound* sound = Sounds_GetSound(name);
  if (!sound || sound->IsBufPlaying()) return false;
  return Sounds_EngineUnload(name);
}

void CMusicLoader::Update() {
  if (m_pDecode && m_pDecode->done.load(std::memory_order_acquire)) Land();
  if (m_nCount == 0) return;
  for (char* entry : m_szQueue) {
    if (!*entry) continue;
    // An entry whose sound a screen already removed would otherwise hold its place for good.
    if (UnloadMusicIfNotPlaying(entry) || !Sounds_GetSound(entry)) {
      *entry = 0;
      if (m_nCount > 0) --m_nCount;
    }
  }
}

bool CMusicItem::Init(const char* name, const char* track) {
  if (!name || !track) return false;
  fen_strncpy(m_szName, name, 64);
  fen_strncpy(m_szTrack, track, 64);
  m_bFlag = 0;
  return true;
}

void CMusicItem::FormatTrackName(char* buffer) const {
  if (buffer) std::snprintf(buffer, 2 * kTextSize, "%s_%s", m_szName, m_szTrack);
}

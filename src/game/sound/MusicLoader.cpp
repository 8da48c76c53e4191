// The music loader's unload queue over the engine's sound registry, and the track record.
#include "game/sound/MusicLoader.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "base/fen/FenStrnCopy.h"
#include "game/sound/SoundsEngine.h"
#include "vex/VexSound.h"

CMusicLoader g_MusicLoader;

void CMusicLoader::Clear() {
  m_nCount = 0;
  std::memset(m_szQueue, 0, sizeof m_szQueue);
}

bool CMusicLoader::Init() {
  Clear();
  return true;
}

void CMusicLoader::Term() { Clear(); }

CSound* CMusicLoader::LoadMusicFromRez(const char* path, const char* name) {
  return Sounds_EngineLoadType2(path, name);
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

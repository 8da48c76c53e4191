// The music loader: music tracks are decoded from the archive when first played and held until
// they have faded out, then unloaded; also the track record CMusicItem.
#pragma once

#include "base/platform/WinTypes.h"

class CSound;

class CMusicLoader {
 public:
  static constexpr int kMaxQueued = 20;
  static constexpr int kNameSize = 100;

  CMusicLoader() { Clear(); }
  ~CMusicLoader() { Term(); }
  CMusicLoader(const CMusicLoader&) = delete;
  CMusicLoader& operator=(const CMusicLoader&) = delete;

  bool Init();
  void Term();

  // The sound registered under the name, else the archive item at the path (WAV, else OGG)
  // decoded and registered under the name as music (type 2); null when none results.
  CSound* LoadMusicFromRez(const char* path, const char* name);
  // Queues a registered name to be unloaded once it is silent. False for a null or empty name, a
  // full queue or a name that is not registered. A name is kept to 99 characters.
  bool QueueMusicForUnloading(const char* name);
  // Takes the first entry equal to the name (ignoring case) out of the queue; the sound stays.
  bool RemoveMusicFromUnloadQueue(const char* name);
  bool IsMusicQueuedForUnloading(const char* name) const;
  // Removes the registered sound when its buffer is silent; false when not registered or playing.
  bool UnloadMusicIfNotPlaying(const char* name);
  // Once per frame: unloads every queued track that has gone silent.
  void Update();

  int GetNumQueued() const { return m_nCount; }

 private:
  void Clear();

  int m_nCount;
  char m_szQueue[kMaxQueued][kNameSize];
};

extern CMusicLoader g_MusicLoader;

// A track record: a name and a track, joined into a sound name. No screen creates one.
class CMusicItem {
 public:
  static constexpr int kTextSize = 66;

  // False when either is null; each is kept to 63 characters.
  bool Init(const char* name, const char* track);
  // Writes "name_track" into the buffer (room for 2 * kTextSize bytes); nothing for null.
  void FormatTrackName(char* buffer) const;
  BYTE GetFlag() const { return m_bFlag; }

 private:
  char m_szName[kTextSize] = {};
  char m_szTrack[kTextSize] = {};
  BYTE m_bFlag = 0;
};

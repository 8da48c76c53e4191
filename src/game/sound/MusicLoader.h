// The music loader: music tracks are decoded from the archive when first played and held until
// they have faded out, then unloaded; also the track record CMusicItem.
//
// A whole track takes tens of milliseconds to decode, several frames' worth. With background
// decoding on, an Ogg track's first play decodes it on a worker thread of its own and the track is
// registered in the first Update after the worker is done, so the frame that changes the music
// only copies the compressed bytes out of the archive. The worker touches nothing but its own
// job; the game thread reads the job only after the worker's done flag says it has finished.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/platform/WinTypes.h"
#include "devices/sound/DSoundTypes.h"

class CSound;
class CSoundDecoderBase;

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
  // As LoadMusicFromRez, but with background decoding on an Ogg track that is not registered yet
  // is decoded on the worker and null is returned; the loaded handler then hears of it from the
  // Update that registers it. Only one track decodes at a time: a request while another track
  // decodes is kept (the latest one only) and started when the worker is free.
  CSound* RequestMusicFromRez(const char* path, const char* name);
  // True while the name is decoding or waiting for the worker.
  bool IsDecoding(const char* name) const;
  // Called from Update with each requested track once it is decoded and registered, or with
  // null when it could not be (damaged data, no buffer); the loader has already reported it.
  using LoadedHandler = void (*)(const char* name, CSound* sound);
  void SetLoadedHandler(LoadedHandler handler) { m_pOnLoaded = handler; }
  void SetBackgroundDecoding(bool on) { m_bBackground = on; }
  bool IsBackgroundDecoding() const { return m_bBackground; }
  // Queues a registered name to be unloaded once it is silent. False for a null or empty name, a
  // full queue or a name that is not registered. A name is kept to 99 characters.
  bool QueueMusicForUnloading(const char* name);
  // Takes the first entry equal to the name (ignoring case) out of the queue; the sound stays.
  bool RemoveMusicFromUnloadQueue(const char* name);
  bool IsMusicQueuedForUnloading(const char* name) const;
  // Removes the registered sound when its buffer is silent; false when not registered or playing.
  bool UnloadMusicIfNotPlaying(const char* name);
  // Once per frame: registers a track the worker has finished (and starts the next waiting one),
  // then unloads every queued track that has gone silent.
  void Update();
  // Waits for the worker and lands its track as Update would; for shutdown and tests.
  void FinishDecoding();

  int GetNumQueued() const { return m_nCount; }

 private:
  struct SDecode {
    std::string name;
    std::vector<unsigned char> ogg;
    CSoundDecoderBase* decoder = nullptr;
    // Written by the worker only, read by the game thread only once done is set.
    bool ok = false;
    WAVEFORMATEX* format = nullptr;
    unsigned char* pcm = nullptr;
    unsigned long pcmSize = 0;
    std::atomic<bool> done{false};
    std::thread worker;
    ~SDecode();
  };

  void Clear();
  bool StartDecode(const char* path, const char* name);
  void Land();
  void DropDecode();

  int m_nCount;
  char m_szQueue[kMaxQueued][kNameSize];
  bool m_bBackground = false;
  LoadedHandler m_pOnLoaded = nullptr;
  std::unique_ptr<SDecode> m_pDecode;
  std::string m_strWaitingPath, m_strWaitingName;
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

// The one door from the game's sound code (cues, music, ambient loops) to the engine's sound
// registry: every play, stop, volume change, fade, load and unload passes here, so a test can
// hear what the game asked for through a recorder instead of a speaker.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/platform/WinTypes.h"
#include "devices/sound/DSoundTypes.h"

class CSound;
class CSoundDecoderBase;
class CSoundMgr;

// One request to the engine, stamped with the frame loop's clock.
struct SSoundsEvent {
  enum EKind {
    kPlay,       // a play instance (CSound::Play or the registry's PlaySound)
    kPlayBuf,    // the sound's own buffer (CSound::PlayBuf)
    kStop,       // every instance (CSound::Stop)
    kStopBuf,    // the own buffer
    kSetVolume,  // the own buffer's volume at once
    kFade,       // the own buffer's linear fade; flag: stop at the end
    kLoad,       // registered from the archive; result: the sound was made
    kUnload,     // removed from the registry
  };
  DWORD time = 0;
  EKind kind = kPlay;
  std::string name;
  int volume = 0;
  int pan = 0;
  DWORD ms = 0;
  bool flag = false;  // loop for plays, stop-at-end for fades
  BOOL result = 0;
};

// Receives every request after the engine answered it; null stops recording.
void Sounds_SetRecorder(std::function<void(const SSoundsEvent&)> recorder);

// The primary engine's sound registry, or null while the engine has none.
CSoundMgr* Sounds_GetSoundMgr();
// The registered sound of that name, or null (also without a registry or sound device).
CSound* Sounds_GetSound(const char* name);

// Plays of a registered name; 0 when it is not registered or the engine refuses.
BOOL Sounds_EnginePlay(const char* name);
BOOL Sounds_EnginePlay(const char* name, int volume, int pan, BOOL loop);

// The same operations on a sound the caller holds, reported under its name.
BOOL Sounds_EngineInstPlay(CSound* sound, const char* name, int volume, int pan, BOOL loop);
BOOL Sounds_EngineBufPlay(CSound* sound, const char* name, int volume, int pan, BOOL loop);
BOOL Sounds_EngineStop(CSound* sound, const char* name);
BOOL Sounds_EngineBufStop(CSound* sound, const char* name);
BOOL Sounds_EngineBufVolume(CSound* sound, const char* name, int volume);
BOOL Sounds_EngineBufFade(CSound* sound, const char* name, int volume, DWORD ms, BOOL stopAtEnd);

// Decodes the archive item at the path (WAV, else OGG through the engine's decoders), registers
// it under the name and marks it as music and ambient (type 2). The sound already registered
// under the name is reused. Null for a null path or name, no item, or a sound that cannot be
// made (damaged data, no sound device).
CSound* Sounds_EngineLoadType2(const char* path, const char* name);
// The Ogg item at the path (when the archive holds no WAV under it) copied out of the archive,
// with the engine's decoder for it; false for anything else, which the whole load handles.
bool Sounds_EngineReadOggType2(const char* path, std::vector<unsigned char>& ogg, CSoundDecoderBase** decoder);
// Registers samples a decoder made as the music sound under the name, as Sounds_EngineLoadType2
// would; null when no buffer results (no sound device, bad format).
CSound* Sounds_EngineAddDecodedType2(const char* name, const WAVEFORMATEX* format, const unsigned char* pcm,
                                     unsigned long pcmSize);
// Stops and removes the registered sound; false when the name is not registered.
BOOL Sounds_EngineUnload(const char* name);

// The sound type of music and ambient loops.
constexpr DWORD kSoundTypeMusic = 2;

// The ambient manager: one looping background sound at a time under the music (birds, night or
// snow by the map's theme, rain while it rains), loaded on first play and unloaded once silent,
// with the rain cycle of rain maps and its block of the in-level snapshot.
#pragma once

#include "base/fen/FenRandom.h"
#include "base/platform/WinTypes.h"

class CSound;

constexpr const char* kAmbientRainPath = "AMBIENTS_RAIN";
constexpr const char* kAmbientRainName = "RAIN";

// The loops the game plays: archive path and sound name.
struct SAmbientLoop {
  const char* path;
  const char* name;
};
constexpr SAmbientLoop kAmbientLoops[] = {
    {"AMBIENTS_BIRDSINPARK", "BIRDSINPARK"}, {"AMBIENTS_BURBBIRDS", "BURBBIRDS"},
    {"AMBIENTS_COUNTRYBIRDS", "COUNTRYBIRDS"}, {"AMBIENTS_NIGHT", "NIGHT"},
    {"AMBIENTS_SNOW", "SNOW"}, {kAmbientRainPath, kAmbientRainName},
};

class CAmbientMgr {
 public:
  static constexpr int kTextSize = 66;
  static constexpr size_t kBlockTextSize = 64;
  static constexpr size_t kBlockSize = 2 * kBlockTextSize + 4;

  CAmbientMgr() { Clear(); }
  ~CAmbientMgr() { Term(); }
  CAmbientMgr(const CAmbientMgr&) = delete;
  CAmbientMgr& operator=(const CAmbientMgr&) = delete;

  // Term, then the volume, a dry spell of 30 to 60 s and no rain level.
  bool Init(int volume);
  // Cuts the current loop at once and clears every field.
  void Term();
  // At level start: a dry spell of 30 to 60 s, and the rain switch of the level.
  void SetupForLevel();
  bool IsRainLevel() const;

  bool PlayAmbientTrack(const char* path, const char* name, DWORD fadeMs);
  // Switches to the loop and leaves it loaded but silent.
  bool PlayStopAmbientTrack(const char* path, const char* name, DWORD fadeMs);
  bool ResumeAmbientTrack(DWORD fadeMs);
  bool StopAmbientTrack(DWORD fadeMs);
  bool ToggleAmbientTrack(DWORD fadeMs);
  bool EndAmbientTrack(DWORD fadeMs);
  // The default loop of a map theme ("Normal": one of the three bird loops drawn without
  // repetition; "Night"; "Snow"); any other theme leaves the current loop as it is.
  bool PlayDefaultAmbientTrackForTheme(const char* theme, DWORD fadeMs);

  bool IsAmbientTrackPlaying() const;
  CSound* GetAmbientSound() const;
  void SetVolume(int volume);
  int GetVolume() const { return m_nVolume; }
  const char* GetAmbientName() const { return m_szName; }
  const char* GetAmbientPath() const { return m_szPath; }
  const char* GetEndedName() const { return m_szEndedName; }
  DWORD GetRainCountdown() const { return m_dwRainCountdown; }

  CSound* LoadAmbientSound(const char* path, const char* name);
  bool UnloadAmbientSound(const char* name);
  bool UnloadAmbientSoundIfNotPlaying(const char* name);

  // Once per frame: the rain cycle (rain levels, running play only) and the unload of an ended
  // loop that has gone silent.
  void Update();

  // The snapshot block: path and name in 64-byte fields, then 1 when the loop plays, else 0. Save
  // returns the position after the block, null when it does not fit. Load returns the position
  // after it, or null (changing nothing) for a block that is short, holds an unterminated text, a
  // loop the game does not play or a flag other than 0 and 1.
  BYTE* Save(BYTE* out, const BYTE* end) const;
  const BYTE* Load(const BYTE* in, const BYTE* end);

 private:
  void Clear();
  void SetCurrent(const char* path, const char* name);
  // The registered sound of the current name, else loaded from the current path.
  CSound* FindOrLoadCurrent();
  // Ends the current loop and makes the named one current; silent leaves it loaded but stopped.
  bool SwitchTo(const char* path, const char* name, DWORD fadeMs, bool silent);
  // Starts the current loop looping: at 0 and faded in over fadeMs, or at once at the volume.
  bool StartLoop(CSound* sound, DWORD fadeMs);

  char m_szPath[kTextSize];
  char m_szName[kTextSize];
  int m_nVolume;
  char m_szEndedName[kTextSize];
  bool m_bRainLevel;
  DWORD m_dwRainCountdown;
  // The birds' draw order lives as long as the manager (the program), not a level, so consecutive
  // levels hear different birds; Clear leaves it alone.
  CFenRandom m_BirdOrder;
};

extern CAmbientMgr g_AmbientMgr;

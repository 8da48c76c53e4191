// The game's sound cues and music tracks over the engine's named sounds, all through the one door
// of SoundsEngine.
#include "game/sound/Sounds.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>

#include "base/fen/FenRand.h"
#include "base/fen/Utils.h"
#include "game/sound/SoundsEngine.h"
#include "game/sound/MusicLoader.h"
#include "vex/VexSound.h"
#include "vex/VexSoundMgr.h"

// Turns game events into engine sound calls and runs the change from one music track to the next.
// Cue functions pass a sound name to the engine, some with a volume scaled onto the master volume
// first. Music goes through g_MusicLoader: Sounds_MusicTrack fades out the last track and queues
// it for unloading, then starts the new one at once or, if it is still decoding, leaves it pending
// for OnMusicLoaded. That handler is called from the loader's Update, which therefore has to keep
// running for pending tracks to start and faded ones to be unloaded.
int g_nMusicVolume = 100;
// Stopping and volume scaling rebuild the sound's name from this number, so it has to follow each
// track that is started or pending.
int g_nLastMusicTrack = kMusicTrackTitle;
// The position Sounds_NextMusicTrack steps on from: left at 1, the first step plays track 2.
int g_nMusicTrack = 1;

// ---- Cues ----

#define ARDV_DEFINE_CUE(function, sound) \
  BOOL function() { return Sounds_PlaySound(sound); }
// The same list is expanded again in Sounds_GetCueTable, so a cue added to it gets both its
// function and its table row.
ARDV_SOUND_CUES(ARDV_DEFINE_CUE)
#undef ARDV_DEFINE_CUE

#define ARDV_DEFINE_PANNED_CUE(function, sound, pan) \
  BOOL function() { return Sounds_PlaySoundPan(sound, pan); }
ARDV_SOUND_PANNED_CUES(ARDV_DEFINE_PANNED_CUE)
#undef ARDV_DEFINE_PANNED_CUE

BOOL Sounds_TitleSunwardFlyStart(int pan) { return Sounds_PlaySoundPan(kSoundTitleSunwardFlyStart, pan); }

BOOL Sounds_TitleSunwardFlyEnd(int pan) { return Sounds_PlaySoundPan(kSoundTitleSunwardFlyEnd, pan); }

BOOL Sounds_StarRating(int n) { return Sounds_PlayBaseSound(kSoundStarRatingBase, n); }

BOOL Sounds_LevelEndSignDismiss(bool withStars) {
  return Sounds_PlaySound(withStars ? kSoundLevelEndSignDismissWithStars : kSoundLevelEndSignDismiss);
}

BOOL HouseSounds_FireworkExplode() { return Sounds_PlayRandomBaseSound(kSoundFireworkExplodeBase, kFireworkExplodes); }

// A delta of zero plays nothing.
void Sounds_AppealFlowLand(int delta) {
  if (delta > 0) Sounds_PlaySound(kSoundAppealFlowPos);
  if (delta < 0) Sounds_PlaySound(kSoundAppealFlowNeg);
}

// Later bounces are quieter: bounce 0 maps to 100 and bounce 4 to 30, before the master volume is
// applied. Beyond 4 the sign is silent.
void Sounds_SignBounce(int n) {
  if (n > 4) return;
  Sounds_PlaySoundEx(kSoundSignBounce, Sounds_ScaleVolumeToMaster(Utils_ScaleToRange(0, 4, 100, 30, n)), 0);
}

BOOL Sounds_TickTock(int volume) {
  // The volume is capped at the master volume, not scaled: with a master of 60, a request for 80
  // plays at 60 and one for 40 stays 40. The inner max keeps the upper bound from falling below 0,
  // which std::clamp does not allow.
  volume = std::clamp(volume, 0, std::max(0, CSoundMgr::GetMasterVolume()));
  // Ticks come faster than any replay limit would let through.
  if (CSound* sound = Sounds_GetSound(kSoundTickTock)) sound->SetNoReplayTime(0);
  return Sounds_PlaySoundEx(kSoundTickTock, volume, 0);
}

BOOL Sounds_GoalsCompleted(bool loop) {
  if (!loop) return Sounds_PlaySound(kSoundGoalsCompleted);
  CSound* sound = Sounds_GetSound(kSoundGoalsCompleted);
  if (!sound) return 0;
  // A repeated call leaves the running loop alone, without dropping it back to the lower starting
  // volume.
  if (sound->IsBufPlaying()) return 1;
  // The loop begins at 50 and rises to 100 over a second, both scaled to the master volume. The
  // result is that of the play, not of the fade.
  const BOOL played = Sounds_EngineBufPlay(sound, kSoundGoalsCompleted, Sounds_ScaleVolumeToMaster(50), 0, 1);
  Sounds_EngineBufFade(sound, kSoundGoalsCompleted, Sounds_ScaleVolumeToMaster(100), 1000, 0);
  return played;
}

BOOL Sounds_SignRatingsAppear() {
  if (CSound* confetti = Sounds_GetSound(kSoundSignConfettiAppear))
    Sounds_EngineBufFade(confetti, kSoundSignConfettiAppear, 0, 333, 1);
  return Sounds_PlaySound(kSoundSignRatingsAppear);
}

namespace {

// Returns 0 without touching the engine's fade when the sound is missing or already silent.
BOOL FadeOutIfPlaying(const char* id) {
  CSound* sound = Sounds_GetSound(id);
  if (!sound || !sound->IsBufPlaying()) return 0;
  return Sounds_EngineBufFade(sound, id, 0, 750, 1);
}

std::string Numbered(const char* base, int n) { return std::string(base) + std::to_string(n); }

}  // namespace

BOOL Sounds_SignConfettiAppear_FadeOut() { return FadeOutIfPlaying(kSoundSignConfettiAppear); }

BOOL Sounds_SignRatingsAppear_FadeOut() { return FadeOutIfPlaying(kSoundSignRatingsAppear); }

// The rows are built on the first call and reused. A function that can play several sounds has one
// row for each, and the rows written by hand carry the function name as text, so a renamed
// function needs its string changed too.
const std::vector<SSoundCue>& Sounds_GetCueTable() {
  static const std::vector<SSoundCue> table = [] {
    std::vector<SSoundCue> rows;
#define ARDV_CUE_ROW(function, sound, ...) rows.push_back({#function, sound});
    ARDV_SOUND_CUES(ARDV_CUE_ROW)
    ARDV_SOUND_PANNED_CUES(ARDV_CUE_ROW)
#undef ARDV_CUE_ROW
    rows.push_back({"Sounds_TitleSunwardFlyStart", kSoundTitleSunwardFlyStart});
    rows.push_back({"Sounds_TitleSunwardFlyEnd", kSoundTitleSunwardFlyEnd});
    // Numbers start at 1 and are appended without padding, to give the same names
    // Sounds_PlayBaseSound forms.
    for (int n = 1; n <= kStarRatings; ++n) rows.push_back({"Sounds_StarRating", Numbered(kSoundStarRatingBase, n)});
    for (int n = 1; n <= kFireworkExplodes; ++n)
      rows.push_back({"HouseSounds_FireworkExplode", Numbered(kSoundFireworkExplodeBase, n)});
    rows.push_back({"Sounds_AppealFlowLand", kSoundAppealFlowPos});
    rows.push_back({"Sounds_AppealFlowLand", kSoundAppealFlowNeg});
    rows.push_back({"Sounds_SignBounce", kSoundSignBounce});
    rows.push_back({"Sounds_TickTock", kSoundTickTock});
    rows.push_back({"Sounds_GoalsCompleted", kSoundGoalsCompleted});
    rows.push_back({"Sounds_SignRatingsAppear", kSoundSignRatingsAppear});
    rows.push_back({"Sounds_SignConfettiAppear_FadeOut", kSoundSignConfettiAppear});
    rows.push_back({"Sounds_SignRatingsAppear_FadeOut", kSoundSignRatingsAppear});
    rows.push_back({"Sounds_LevelEndSignDismiss", kSoundLevelEndSignDismissWithStars});
    rows.push_back({"Sounds_LevelEndSignDismiss", kSoundLevelEndSignDismiss});
    return rows;
  }();
  return table;
}

// ---- Basic plays and volumes ----

BOOL Sounds_PlaySound(const char* id) { return Sounds_EnginePlay(id); }

// The volume is passed on as given, so callers scale it to the master volume themselves.
BOOL Sounds_PlaySoundEx(const char* id, int volume, int pan) { return Sounds_EnginePlay(id, volume, pan, 0); }

BOOL Sounds_PlaySoundPan(const char* id, int pan) {
  return Sounds_EnginePlay(id, Sounds_ScaleVolumeToMaster(100), pan, 0);
}

BOOL Sounds_PlayBaseSound(const char* baseId, int number) {
  if (!baseId) return 0;
  char id[132];
  // A base too long for the buffer is cut to fit and still terminated, which then asks for a
  // different name.
  std::snprintf(id, sizeof id, "%s%i", baseId, number);
  return Sounds_PlaySound(id);
}

// Sounds numbered 1 up to count should all exist, as any of them may be drawn.
BOOL Sounds_PlayRandomBaseSound(const char* baseId, int count) {
  return Sounds_PlayBaseSound(baseId, Fen_GetRandom(1, count));
}

namespace {

// Maps 1..100 onto 1..top, so with a top of 50 a volume of 100 becomes 50 and 1 stays 1. Zero is
// handled apart because a range from 1 to 0 would turn a volume of 1 into 1 instead of silence.
int ScaleOnto(int top, int volume) { return top == 0 ? 0 : Utils_ScaleToRange(1, 100, 1, top, volume); }

}  // namespace

int Sounds_ScaleVolumeToMaster(int volume) { return ScaleOnto(CSoundMgr::GetMasterVolume(), volume); }

// Music has its own ceiling, so changing the master volume of the effects does not alter this
// result.
int Sounds_ScaleMusicVolumeToMaster(int volume) { return ScaleOnto(g_nMusicVolume, volume); }

const std::vector<SSoundReplayLimit>& Sounds_GetReplayLimits() {
  static const std::vector<SSoundReplayLimit> limits = {
      {"GAME_A_SHORT_SOUND", 33},          {"GAME_HOUSE_COLLECTRENT1", 100}, {"GAME_HOUSE_COLLECTRENT2", 100},
      {"GAME_BAR_GOALCHECK", 100},         {"GAME_BAR_GOALUNCHECK", 100},    {"GAME_HOUSE_DAMAGEAPPEAR", 100},
      {"GAME_HOUSE_ADDEARNINGSLAND", 300},
  };
  return limits;
}

// Limits are set on registered sounds only and missing ones are skipped, so this has to run after
// the sounds are loaded.
void Sounds_SetReplayLimits() {
  for (const SSoundReplayLimit& limit : Sounds_GetReplayLimits())
    if (CSound* sound = Sounds_GetSound(limit.sound)) sound->SetNoReplayTime(limit.ms);
}

// ---- Music ----

std::string Sounds_GetMusicTrackName(int track) {
  // Any number other than the title and globe tracks goes into the name as it is: 2 gives
  // MUSIC_PLAY2.
  if (track == kMusicTrackTitle) return "MUSIC_TITLE";
  if (track == kMusicTrackGlobe) return "MUSIC_GLOBE";
  return "MUSIC_PLAY" + std::to_string(track);
}

namespace {

// The track asked for while it decodes in the background: started once the loader has it.
std::string s_strPendingMusic;
// This and the fade time below mean something only while s_strPendingMusic is not empty.
int s_nPendingMusicTrack = 0;
DWORD s_dwPendingMusicMs = 0;

CSound* StartMusicTrack(int track, const std::string& name, CSound* sound, DWORD ms) {
  // Started again before the loader dropped it: it plays, so it is no longer on its way out, and
  // the next stop must fade it rather than find it already stopping.
  g_MusicLoader.RemoveMusicFromUnloadQueue(name.c_str());
  // Playback starts at volume 1 and the fade below lifts it to the music volume over ms.
  Sounds_EngineBufPlay(sound, name.c_str(), 1, 0, 1);
  // The music volume as it stands, not scaled by the effects' master volume.
  Sounds_EngineBufFade(sound, name.c_str(), g_nMusicVolume, ms, 0);
  g_nMusicTrack = track;
  g_nLastMusicTrack = track;
  return sound;
}

void OnMusicLoaded(const char* name, CSound* sound) {
  if (s_strPendingMusic.empty() || strcasecmp(s_strPendingMusic.c_str(), name) != 0) {
    // Decoded for a change of music that was changed again meanwhile: nobody will play it.
    if (sound && !sound->IsBufPlaying()) Sounds_EngineUnload(name);
    return;
  }
  // Cleared whether or not the load worked, so a track that failed to decode does not stay
  // pending.
  s_strPendingMusic.clear();
  if (sound) StartMusicTrack(s_nPendingMusicTrack, name, sound, s_dwPendingMusicMs);
}

}  // namespace

CSound* Sounds_MusicTrack(int track, DWORD ms) {
  // Stopping comes first because it finds the old track through g_nLastMusicTrack, which is
  // overwritten below. Asking for the track already playing works too: it is queued here, found
  // registered, then taken out of the queue by StartMusicTrack and faded up again.
  Sounds_StopMusicTrack(ms);
  const std::string name = Sounds_GetMusicTrackName(track);
  g_MusicLoader.SetLoadedHandler(OnMusicLoaded);
  CSound* sound = g_MusicLoader.RequestMusicFromRez(name.c_str(), name.c_str());
  if (sound) return StartMusicTrack(track, name, sound, ms);
  // Null from the loader can mean still decoding or failed. Only the first records the track;
  // after a failure both track numbers stay as they were.
  if (g_MusicLoader.IsDecoding(name.c_str())) {
    s_strPendingMusic = name;
    s_nPendingMusicTrack = track;
    s_dwPendingMusicMs = ms;
    g_nMusicTrack = track;
    g_nLastMusicTrack = track;
  }
  return nullptr;
}

bool Sounds_IsMusicTrackPending() { return !s_strPendingMusic.empty(); }

bool Sounds_StopMusicTrack(DWORD ms) {
  // This cancels a track that is still decoding. The decode itself runs on, and OnMusicLoaded
  // unloads the result if nobody has asked for it again.
  s_strPendingMusic.clear();
  const std::string name = Sounds_GetMusicTrackName(g_nLastMusicTrack);
  // A queued track is already on its way out, so it gets neither a second fade nor a second queue
  // entry.
  if (g_MusicLoader.IsMusicQueuedForUnloading(name.c_str())) return true;
  if (CSound* sound = Sounds_GetSound(name.c_str())) Sounds_EngineBufFade(sound, name.c_str(), 0, ms, 1);
  // The fade is started before queueing because the loader unloads a queued sound as soon as it is
  // silent. False if the track is not registered or the queue is full.
  return g_MusicLoader.QueueMusicForUnloading(name.c_str());
}

CSound* Sounds_NextMusicTrack(DWORD ms) {
  // Goes 1, 2, 1 and so on; anything above 2 after the step returns to 1.
  if (++g_nMusicTrack > 2) g_nMusicTrack = 1;
  return Sounds_MusicTrack(g_nMusicTrack, ms);
}

CSound* Sounds_BonusMusicTrack(DWORD ms) {
  g_nMusicTrack = kMusicTrackBonus;
  return Sounds_MusicTrack(kMusicTrackBonus, ms);
}

// Works on the current track only and leaves g_nMusicVolume unchanged. A track still decoding is
// not registered yet, so the call does nothing and returns null.
CSound* Sounds_ScaleMusicTrackVolume(int pct, DWORD ms) {
  const std::string name = Sounds_GetMusicTrackName(g_nLastMusicTrack);
  CSound* sound = Sounds_GetSound(name.c_str());
  if (sound) Sounds_EngineBufFade(sound, name.c_str(), Sounds_ScaleMusicVolumeToMaster(pct), ms, 0);
  return sound;
}

// Only picks the number; nothing starts playing here, and a following Sounds_NextMusicTrack steps
// past it.
void Sounds_SetRandomMusicTrack() { g_nMusicTrack = Fen_GetRandom(1, 2); }

int Sounds_GetInternalMusicTrackIndex() { return g_nMusicTrack; }

// The options: the game's lasting settings and counters in the preference store, read once at
// start-up, written when they change and once more, in one write of the store, at shut-down.
#include <cstdio>
#include <cstring>

#include "base/fen/FenLog.h"
#include "base/fen/FenStrnCopy.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "base/platform/PrefStore.h"
#include "base/platform/PrivateProfile.h"
#include "devices/display/DirectSurf.h"
#include "game/app/DlgFuncs.h"
#include "game/sound/Sounds.h"
#include "game/app/GameMgr.h"
#include "game/online/EmailCaptureStates.h"
#include "vex/Vex.h"
#include "vex/VexSoundMgr.h"
#include "game/online/HighScoreMgr.h"

// Loading fills plain globals and members from the ini file named by g_sIniFile, and each key
// carries the default used when it is absent. Saving writes most of them back, but mute, effects
// volume and full screen come from the running engine rather than from what was loaded. Settings
// kept per play mode share one helper for both directions, so their key names cannot drift apart.
// The small accessors at the end guard the two-entry mode arrays against other mode numbers. They
// change memory only, so a new value lasts only once SaveOptions runs.
bool g_bAlwaysDownload = false;
bool g_bNeverDownload = false;
int g_nTempEffectsVol = 100;
bool g_bDisableAllAudio = false;
bool g_bDisableFreqControl = false;
bool g_bForceAudioDS = false;
bool g_bConvertSoundsTo8Bit = false;
bool g_bDisableSysMemToVid = false;
bool g_bFullScreen32Bit = true;
bool g_bDisableOptmizedBlits = false;
bool g_bPreLoadAllImages = false;
bool g_bAlwaysNetConnected = false;
bool g_bDisableRecordsServerCommunications = false;
char g_sLastVersionSuffix[30] = "";

namespace {

// The default travels as 1 or 0, and any stored number other than 0 reads as true.
bool ReadBool(const char* section, const char* key, bool def) {
  return GetPrivateProfileInt(section, key, def ? 1 : 0, g_sIniFile) != 0;
}
int ReadInt(const char* section, const char* key, int def) {
  return GetPrivateProfileInt(section, key, def, g_sIniFile);
}
void WriteInt(const char* section, const char* key, int value) {
  WritePrivateProfileInt(section, key, value, g_sIniFile);
}
void WriteBool(const char* section, const char* key, bool value) { WriteInt(section, key, value ? 1 : 0); }
void WriteText(const char* section, const char* key, const char* text) {
  WritePrivateProfileString(section, key, text, g_sIniFile);
}
// The two values of a per-play-mode option ("...%i" with mode 0 and 1), read or written.
void ModeValues(const char* section, const char* keyFormat, int (&values)[2], int def, bool save) {
  // The mode number becomes part of the key: "LastLevel%i" gives LastLevel0 for mode 0 and
  // LastLevel1 for mode 1. A finished key must fit in 32 bytes with its terminator, or snprintf
  // cuts it.
  char key[32];
  for (int mode = 0; mode < 2; ++mode) {
    std::snprintf(key, sizeof key, keyFormat, mode);
    if (save)
      WriteInt(section, key, values[mode]);
    else
      values[mode] = ReadInt(section, key, def);
  }
}

}  // namespace

void CGameMgr::LoadOptions() {
  ModeValues("Levels", "LastLevel%i", m_nLastLevel, 20, false);
  ModeValues("Levels", "MaxLevel%i", m_nMaxLevel, 20, false);
  g_bAlwaysDownload = ReadBool("Content", "AlwaysDownload", false);
  g_bNeverDownload = ReadBool("Content", "NeverDownload", false);
  m_bMute = ReadBool("Audio", "MuteSound", false);
  g_nMusicVolume = ReadInt("Audio", "MusicVolume", 100);
  g_nMusicTrack = ReadInt("Audio", "MusicTrack", 1);
  Sounds_SetRandomMusicTrack();
  g_nMusicTrack = 0;
  g_nTempEffectsVol = ReadInt("Audio", "EffectsVolume", 100);
  // The switches for disabling all audio, frequency control, DS audio, memory-to-video copies,
  // 32-bit full screen, optimized blits and image preloading are read here but not written by
  // SaveOptions, so running the game leaves their stored values alone.
  g_bDisableAllAudio = ReadBool("Audio", "DisableAllAudio", false);
  g_bDisableFreqControl = ReadBool("Audio", "DisableFreqControl", false);
  g_bForceAudioDS = ReadBool("Audio", "ForceAudioDS", false);
  // The 8-bit conversion has no key of its own and follows ForceAudioDS.
  g_bConvertSoundsTo8Bit = g_bForceAudioDS;
  m_bStartFullScreen = ReadBool("Display", "FullScreen", true) ? 1 : 0;
  g_bDisableSysMemToVid = ReadBool("Display", "DisableSysMemToVid", false);
  g_bFullScreen32Bit = ReadBool("Display", "FullScreen32Bit", true);
  g_bDisableOptmizedBlits = ReadBool("Display", "DisableOptiBlits", false);
  if (g_bDisableOptmizedBlits) {
    Utils_LogTrace("Disabling optimized blits\n");
    CDirectSurf::SetLowFuncs(0);
  }
  g_bPreLoadAllImages = ReadBool("Internal", "PreLoadAllImages", false);
  g_bAlwaysNetConnected = ReadBool("Net", "AlwaysConnected", false);
  // SaveOptions tests the same flag, so without e-mail capture the two stored answers are neither
  // read nor overwritten.
  if (g_bDoEmailCapture) {
    g_bEmailPosted = ReadBool("Misc", "EmailPosted", false);
    g_bDidEmailDlg = ReadBool("Misc", "DidEmailDlg", false);
  }
  // The run now starting is counted in memory at once: a stored 4 becomes 5. SaveOptions stores
  // the 5 only at shut-down, so a save in mid-run leaves the 4.
  m_nNumRuns = ReadInt("Misc", "NumRuns", 0) + 1;
  ModeValues("Misc", "NumModeRuns%i", m_nModePlays, 0, false);
  m_nNumScoreSubmits = ReadInt("Misc", "NumScoreSubmits", 0);
  // The force flag wins over the stored setting, which is then not even read.
  g_bDisableRecordsServerCommunications =
      g_bForceDisableInternetHighScores || ReadBool("Misc", "DisableWorldRecords", false);
  HighScores_LoadLocalTables(g_sIniFile);
  GetPrivateProfileString("Misc", "AppGuid", "", g_sAppGuid, 63, g_sIniFile);
  // An empty id means none was stored yet. The new one is written by the next SaveOptions, and
  // later runs then read it back instead of making another.
  if (!g_sAppGuid[0]) Utils_CreateGuid(g_sAppGuid, 63, true);
  // This is the suffix stored by the last save, kept apart from g_sVersionSuffix, which
  // SaveOptions writes in its place.
  GetPrivateProfileString("Misc", "VersionSuffix", "", g_sLastVersionSuffix, sizeof g_sLastVersionSuffix, g_sIniFile);
}

void CGameMgr::SaveOptions(bool atShutDown) {
  // The batch must stay in scope until the function returns, so that the writes below all fall
  // within its lifetime.
  CPrefBatch batch(CPrefStore::Application());
  int major = 0, minor = 0;
  Utils_GetVersionNumbersFromString(g_sVersionString, &major, &minor);
  Utils_SetRegString("Version", g_sRegistryFolder, g_sVersionString);
  Utils_SetRegInt("VersionMajor", g_sRegistryFolder, major);
  Utils_SetRegInt("VersionMinor", g_sRegistryFolder, minor);
  Utils_SetRegString("ExePath", g_sRegistryFolder, g_sExePath);

  // The default of 0 has no effect when saving; it only fills the parameter.
  ModeValues("Levels", "LastLevel%i", m_nLastLevel, 0, true);
  ModeValues("Levels", "MaxLevel%i", m_nMaxLevel, 0, true);
  WriteText("Info", "Game", kGameTitle);
  WriteText("Info", "Version", g_sVersionString);
  WriteBool("Content", "AlwaysDownload", g_bAlwaysDownload);
  WriteBool("Content", "NeverDownload", g_bNeverDownload);
  // Without a valid engine there is no live sound or screen state to ask, so the three keys that
  // depend on it are skipped and keep their earlier values.
  const bool engine = g_Vex.IsValidFast() != 0;
  if (engine) WriteBool("Audio", "MuteSound", !CSoundMgr::IsSoundOn());
  WriteInt("Audio", "MusicVolume", g_nMusicVolume);
  WriteInt("Audio", "MusicTrack", g_nMusicTrack);
  if (engine) WriteInt("Audio", "EffectsVolume", CSoundMgr::GetMasterVolume());
  if (engine) WriteBool("Display", "FullScreen", g_Vex.IsFullScreen() != 0);
  WriteBool("Net", "AlwaysConnected", g_bAlwaysNetConnected);
  if (g_bDoEmailCapture) {
    WriteBool("Misc", "EmailPosted", g_bEmailPosted);
    WriteBool("Misc", "DidEmailDlg", g_bDidEmailDlg);
  }
  // The stored count is of runs that ended: this one is counted as it ends.
  if (atShutDown) WriteInt("Misc", "NumRuns", m_nNumRuns);
  ModeValues("Misc", "NumModeRuns%i", m_nModePlays, 0, true);
  WriteInt("Misc", "NumScoreSubmits", m_nNumScoreSubmits);
  WriteBool("Misc", "DisableWorldRecords", g_bDisableRecordsServerCommunications);
  if (atShutDown) {
    HighScores_SaveLocalTables(g_sIniFile);
  } else {
    // In mid-run only tables already initialized are written; the others are passed over, so their
    // stored entries are not replaced.
    for (int n = 0; n < 6; ++n)
      if (g_aryHighScoresLocal[n].IsInitialized()) g_aryHighScoresLocal[n].SaveEntries(g_sIniFile);
  }
  WriteText("Misc", "AppGuid", g_sAppGuid);
  WriteText("Misc", "VersionSuffix", g_sVersionSuffix);
}

// A mode other than 0 or 1 counts as never played.
int CGameMgr::GetNumModePlays(int mode) const { return mode == 0 || mode == 1 ? m_nModePlays[mode] : 0; }

void CGameMgr::IncModePlay(int mode) {
  if (mode == 0 || mode == 1) ++m_nModePlays[mode];
}

void CGameMgr::SetLastLevel(int level, int mode) {
  if (mode == 0 || mode == 1) m_nLastLevel[mode] = level;
}

// The highest level only rises: with 20 held, 25 replaces it and 18 is ignored. SetLastLevel takes
// lower levels as well.
void CGameMgr::SetMaxLevel(int level, int mode) {
  if ((mode == 0 || mode == 1) && level > m_nMaxLevel[mode]) m_nMaxLevel[mode] = level;
}

// CGameMgr, the game manager: starts every service in its logged order and stops them again,
// runs the frame clock, hands input to the current screen, dispatches the window's commands and
// keeps the options; with the globals the rest of the game reads that it sets.
#pragma once

#include <string>
#include <vector>

#include "base/platform/WinTypes.h"
#include "framework/FenGameMgr.h"

class CFenTranslateCharsToUniCode;
class CSoundDecoderBase;
class CDirectSurfCustomImageDecoderBase;
class CSpriteSet;
class CVex;

// Room of the game manager's text globals, terminator included.
inline constexpr int kGameTextRoom = 1024;
// Appended to every version suffix: names the system this build runs on.
inline constexpr const char* kVersionPlatform = ".linux";

// Paths: the user data folder ("" when none could be had: nothing is then saved), the options
// file name handed to the store, and the prefix of loose files (empty: the data folder).
extern char g_sUserDataPath[kGameTextRoom];
extern char g_sIniFile[kGameTextRoom];
extern char g_sExePath[kGameTextRoom];

extern char g_sLanguage[kGameTextRoom];
extern bool g_bLanguageIsEnglish;
extern char g_sRegion[kGameTextRoom];
extern char g_sHighScoreServerBase[kGameTextRoom];
extern char g_sVersionStringWithTimeStamp[2048];
extern CFenTranslateCharsToUniCode* g_pTranslateInput;
extern CSoundDecoderBase* g_pOggVorbisDecoder;
extern CDirectSurfCustomImageDecoderBase* g_pFenFimDirectSurfCustomImageDecoder;
extern CSpriteSet* g_pCoverSpriteSet;
extern int g_nCoverSpriteLevel;
extern int g_nWindowsVersion;
// The name of a sound device known to mishandle frequency control (empty: none known); frequency
// control is switched off on a device of that name.
extern char g_sFreqControlBrokenDevice[128];

// Build parameters, read once at start-up from [BUILD], [PARTNER] and [LOCALIZE].
extern bool g_bSkipLogo1;
extern bool g_bDoLogo2;
extern bool g_bDoVelmoorLogoUrl;
extern char g_sRegistryFolder[kGameTextRoom];
extern char g_sVersionSuffix[kGameTextRoom];
extern char g_sChannelID[kGameTextRoom];
extern bool g_bDisableTitleScreenVersionDisplay;
extern bool g_bForceDisableInternetHighScores;
extern bool g_bRemoveInternetHighScoreTabs;
extern bool g_bTellFriendButton;
extern char g_sExternalLoadingScreen[kGameTextRoom];
extern char g_sExternalTitleScreen[kGameTextRoom];
extern char g_sExternalLogo2Screen[kGameTextRoom];
extern char g_sExternalTitleLogo2[kGameTextRoom];
extern bool g_bDoTitleLogo2;
extern int g_xTitleLogo2;
extern int g_yTitleLogo2;
extern bool g_bDoSurveyLink;
extern char g_sSurveyLink[kGameTextRoom];
// The more-games page, a build parameter (MORE_GAMES_URL).
extern char g_sMoreGamesUrl[kGameTextRoom];
extern char g_sLocalizeVersionSuffix[kGameTextRoom];
extern int g_nTopBarGoalFontSizeDefault;

// Reads a save file: at most its first kSaveFileSize bytes. False when there is none, or when what
// stands at the path cannot be read (a pipe, a device, a folder, a link loop); then error, when
// given, says why and the reason is logged and written to stderr.
bool GameMgr_ReadSaveFile(const char* path, std::vector<BYTE>& bytes, std::string* error);

// Frame clock and screen-change state.
extern int g_xCursor;
extern int g_yCursor;
extern DWORD g_dwUpdateCounter;
extern DWORD g_dwUpdateRefresh;
extern bool g_bTotalPause;
extern bool g_bRestoring;
extern bool g_bScreenChanging;
extern char g_sFifMsgID[128];
extern char g_sQuitConfirmationPlayFifID[128];
// The plain snapshot buffer the play screen writes its record into and restores from.
inline constexpr DWORD kSaveDataRoom = 218000;
extern BYTE g_SaveData[kSaveDataRoom];
// Snapshot size of the saved game in use; 0: a new game.
extern DWORD g_dwSaveDataSize;
// Set by a successful LoadGame: the next play screen restores from g_SaveData.
extern bool g_bUseSaveGameData;

// Options (see LoadOptions).
extern bool g_bAlwaysDownload;
extern bool g_bNeverDownload;
// Kept by the music tracks (game/sound/Sounds.cpp); the options load and save them.
extern int g_nMusicVolume;
extern int g_nMusicTrack;
extern int g_nTempEffectsVol;
extern bool g_bDisableAllAudio;
extern bool g_bDisableFreqControl;
extern bool g_bForceAudioDS;
extern bool g_bConvertSoundsTo8Bit;
extern bool g_bDisableSysMemToVid;
extern bool g_bFullScreen32Bit;
extern bool g_bDisableOptmizedBlits;
extern bool g_bPreLoadAllImages;
extern bool g_bAlwaysNetConnected;
extern bool g_bDisableRecordsServerCommunications;
extern char g_sLastVersionSuffix[30];

// The product title, the application name and the version's fixed start.
inline constexpr const char* kGameTitle = "Ardenvale 4: Sunward";
inline constexpr const char* kGameAppName = "ARDENVALE4";

class CGameMgr : public CFenGameMgr {
 public:
  CGameMgr() { CGameMgr::Clear(); }
  ~CGameMgr() override { CGameMgr::Term(); }

  bool Init(CFenGameWnd* window, const char* commandText) override;
  void Term() override;
  void Clear() override;
  bool OnUpdate() override;
  bool OnInactiveUpdate() override;
  bool OnCommand(WORD notifyCode, DWORD commandId, LONG value) override;
  bool OnPaint() override;
  bool OnMouseMove(WORD flags, int x, int y) override;
  bool OnLButtonDown(WORD flags, int x, int y) override;
  bool OnRButtonDown(WORD flags, int x, int y) override;
  bool OnLButtonUp(WORD flags, int x, int y) override;
  bool OnRButtonUp(WORD flags, int x, int y) override;
  bool OnKeyDown(int character, LONG keyCode) override;
  bool OnChar(int character, LONG data) override;
  bool OnImeChar(UINT character, LONG data) override;
  bool OnUniChar(UINT character, LONG data) override;
  bool OnImeComposition(HWND window, UINT character, LONG data) override;
  bool OnImeStartComposition(HWND window, UINT character, LONG data) override;
  bool OnImeEndComposition(HWND window, UINT character, LONG data) override;

  void PerformVersionAdjustments();
  bool OnScreenChange();
  bool OnDisplayChange();
  bool SendSystemInfo(bool flag) { return flag; }
  void CreateCoverSpritesForLevel(int level);
  void RestoreCoverSpriteImages();
  void ReCreateCoverSpriteImages();
  void UpdateAudioVolumes(int effectsVolume, int musicVolume);

  // Options (kept in the preference store).
  void LoadOptions();
  // Writes every option; before shut-down the run counter waits for the run's end and the local
  // score tables stay open.
  void SaveOptions(bool atShutDown = true);
  // Writes the options and the profiles (the current one copied back into the list first) in one
  // write of the store, and only when something differs from what the store holds: a profile made
  // or an option changed is on disk at once, not only at quit.
  void SavePreferences();
  int GetNumRuns() const { return m_nNumRuns; }
  int GetNumScoreSubmits() const { return m_nNumScoreSubmits; }
  void IncrementNumScoreSubmits() { ++m_nNumScoreSubmits; }
  int GetNumModePlays(int mode) const;
  void IncModePlay(int mode);
  void SetLastLevel(int level, int mode);
  void SetMaxLevel(int level, int mode);
  int GetLastLevel(int mode) const { return mode == 0 || mode == 1 ? m_nLastLevel[mode] : 0; }
  int GetMaxLevel(int mode) const { return mode == 0 || mode == 1 ? m_nMaxLevel[mode] : 0; }
  bool IsMuted() const { return m_bMute; }
  bool IsStartFullScreen() const { return m_bStartFullScreen != 0; }

  // The score-name screen's default name: the current profile's score name.
  void SetHighScoreDefaultName(const char* name);
  const char* GetHighScoreDefaultName();

  // The save game of the current profile and track (GameMgrSave.cpp). Every failure answers false
  // and leaves the snapshot globals and the file on disk as they were.
  bool SaveGameDataToMemory();
  bool SaveGameDataToFile();
  bool LoadGame();
  bool ExistValidSaveFile(int track);
  void DeleteSaveFile(int track);
  bool SaveGame();

  // Whether a full shut-down (options, profiles, awards written) is still to come.
  bool IsTermPending() const { return m_bTermPending; }

  // A write of the player's data failed: what ("The game", "The awards", "The preferences"),
  // the file and the errno. Every failure is written to stderr; the player is told once per
  // kind of file and run of a started game, in a message box with the reason.
  void ReportWriteFailure(const char* what, const std::string& path, int error);
  // Tells the player, once, when the preference store's last write failed.
  void CheckPreferenceWrites();
  // The display went away under the game: writes what a quit writes (a level in progress, the
  // options, the profiles, the awards) without calling the display or showing anything; the
  // caller then ends the process.
  void OnDisplayLost();

 protected:
  // What start-up asks of the machine; tests replace them.
  virtual void MeasureDisplay(int& width, int& height);
  virtual bool FindUserDataFolder(std::string& folder);
  virtual BOOL StartEngine(HWND window, int depth, DWORD flags);

 private:
  bool InitBody(CFenGameWnd* window, const char* commandText);
  bool DispatchCommand(WORD code, DWORD id, LONG value);
  void SaveUsers();
  // Tells the player, once, that the preferences were found damaged and what was kept of them.
  void TellPreferenceRecovery();
  bool StartEngineWithRetries();
  void ConfigureEngine();
  void LoadGlobalResources();
  void RunTwoFrames();
  bool SetStateLogged(DWORD id);

  bool m_bMute;
  int m_nNumRuns;
  int m_nNumScoreSubmits;
  int m_bStartFullScreen;
  int m_nDisplayWidth;
  int m_nDisplayHeight;
  int m_nLastLevel[2];
  int m_nMaxLevel[2];
  int m_nModePlays[2];
  bool m_bStarted = false;      // Init ran and Term has not: there is something to stop
  bool m_bTermPending = false;  // set by a successful start, cleared by the full shut-down
  bool m_bSurveyShown = false;
  std::vector<std::string> m_WriteFailuresTold;  // the kinds of file the player was told about
};

extern CGameMgr g_GameMgr;
extern CVex g_Vex;

// The engine's restoration handler: brings the pages and images back after the display lost them.
int RestorationHandler();

// The info files of start-up, each the loose file of the data folder first, then the archive's.
void GameMgr_LoadInfoFiles();
// The language strings from the first of: the language's part of a loose meta file, a loose
// language file, that part of the archive's meta file, the archive's language file.
void GameMgr_LoadLanguageStrings();
// Composes the version string from the current suffixes: "v1.1" "." suffix kVersionPlatform ["." localised].
void GameMgr_BuildVersionString();
// The build parameters from the loaded info store, in their [BUILD] -> [PARTNER] -> [LOCALIZE]
// order, and the language strings for numbers and money.
void GameMgr_ReadBuildParameters();

// The game manager's start-up and shut-down: every service started in one fixed, logged order, the
// build parameters and language strings read from the info files, and everything stopped again.
#include "game/app/GameMgr.h"

#include <SDL.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/fen/FenGetWindowsVersion.h"
#include "base/fen/FenInfoLoad.h"
#include "base/fen/FenLog.h"
#include "base/fen/FenRand.h"
#include "base/fen/FenRez.h"
#include "base/fen/FenStrnCopy.h"
#include "base/fen/FenTime.h"
#include "base/fen/FenTranslateCharsToUniCode.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "base/platform/BrowseWeb.h"
#include "base/platform/Path.h"
#include "base/platform/DisplayLink.h"
#include "base/platform/PrefStore.h"
#include "base/platform/PrivateProfile.h"
#include "base/platform/WinConst.h"
#include "base/platform/Clock.h"
#include "base/platform/MessageBox.h"
#include "base/platform/WinMisc.h"
#include "base/rez/RezMgr.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawGL.h"
#include "devices/sound/DirectSoundMgr.h"
#include "framework/FenFim.h"
#include "framework/FenFont.h"
#include "framework/FenGameApp.h"
#include "game/app/GameApp.h"
#include "framework/FenGameWnd.h"
#include "framework/FenReColorMgr.h"
#include "framework/FenText.h"
#include "framework/FenTextBox.h"
#include "game/app/DlgFuncs.h"
#include "game/awards/AwardMgr.h"
#include "game/online/FenScores.h"
#include "game/online/HighScoreMgr.h"
#include "game/online/FenServerPost.h"
#include "game/online/EmailCaptureStates.h"
#include "game/play/PlayState.h"
#include "game/app/CustomChannel.h"
#include "game/mapview/HouseImageMgr.h"
#include "game/screenkit/Logics.h"
#include "game/screenkit/TextUtils.h"
#include "framework/ModeMgr.h"
#include "game/sound/Sounds.h"
#include "game/town/HouseData.h"
#include "game/sound/MusicLoader.h"
#include "game/app/DevMode.h"
#include "game/screenkit/SpriteSet.h"
#include "game/app/GameDecoders.h"
#include "game/app/GameText.h"
#include "game/app/StateMgr.h"
#include "game/app/User.h"
#include "vex/AniMgr.h"
#include "vex/ImageMgr.h"
#include "vex/Vex.h"
#include "vex/VexSound.h"
#include "vex/VexSoundMgr.h"

// Brings the game's services up in a fixed order and takes them down again. Init sets m_bStarted,
// runs InitBody and sets m_bTermPending once that succeeds; Term reads both flags to learn whether
// there is something to stop and whether to save. The stages of InitBody feed one another: user
// folder and ini file, archives, info files, build parameters, options and profiles, engine,
// decoders, resources, first state. Many of their results live in the globals defined below. Write
// failures and the loss of the display consult the same two flags, so their order of change
// matters.
extern bool g_bUsePNGAlphaMasksInFims;
extern BYTE g_bLoadPngAlphaMasks;

CGameMgr g_GameMgr;

// Put straight before file names, so a folder here must end in its separator. Empty means that the
// player has no folder of their own.
char g_sUserDataPath[kGameTextRoom] = "";
char g_sIniFile[kGameTextRoom] = "";
char g_sExePath[kGameTextRoom] = "";
char g_sLanguage[kGameTextRoom] = "english";
char g_sRegion[kGameTextRoom] = "northamerica";
char g_sHighScoreServerBase[kGameTextRoom] = "scores.ardenvale4.invalid";
char g_sVersionStringWithTimeStamp[2048] = "";
// Owned here: null unless the info files name a translation table that fits the running version;
// Term deletes it.
CFenTranslateCharsToUniCode* g_pTranslateInput = nullptr;
// Both decoders are created in InitBody once the engine runs, and Term deletes them after the
// engine has stopped.
CSoundDecoderBase* g_pOggVorbisDecoder = nullptr;
CDirectSurfCustomImageDecoderBase* g_pFenFimDirectSurfCustomImageDecoder = nullptr;
CSpriteSet* g_pCoverSpriteSet = nullptr;
// Zero means that no MAPCOVERSPRITES image set has to be removed at shut-down.
int g_nCoverSpriteLevel = 0;
int g_nWindowsVersion = 0;
// Compared with the sound device's name when the engine is configured; while it is empty no device
// matches.
char g_sFreqControlBrokenDevice[128] = "";

// The build parameters from here down start with the values that ResetBuildParameters sets again
// at each start, so a changed default has to be changed in both places.
bool g_bSkipLogo1 = false;
bool g_bDoLogo2 = false;
bool g_bDoVelmoorLogoUrl = false;
char g_sRegistryFolder[kGameTextRoom] = "Software\\Velmoor\\Ardenvale4";
char g_sVersionSuffix[kGameTextRoom] = "unl.linux";
char g_sChannelID[kGameTextRoom] = "";
bool g_bDisableTitleScreenVersionDisplay = false;
bool g_bForceDisableInternetHighScores = false;
bool g_bRemoveInternetHighScoreTabs = false;
bool g_bTellFriendButton = false;
char g_sExternalLoadingScreen[kGameTextRoom] = "loading.jpg";
char g_sExternalTitleScreen[kGameTextRoom] = "title.jpg";
char g_sExternalLogo2Screen[kGameTextRoom] = "logo2.jpg";
char g_sExternalTitleLogo2[kGameTextRoom] = "titlelogo2.jpg";
bool g_bDoTitleLogo2 = true;
int g_xTitleLogo2 = 114;
int g_yTitleLogo2 = 710;
bool g_bDoSurveyLink = false;
char g_sSurveyLink[kGameTextRoom] = "";
char g_sMoreGamesUrl[kGameTextRoom] = "";
char g_sLocalizeVersionSuffix[kGameTextRoom] = "";
int g_nTopBarGoalFontSizeDefault = 800;

namespace {

// The manager whose game ends when the display goes away.
CGameMgr* s_pDisplayLostMgr = nullptr;

// What the player is told when the preferences were found damaged at start-up.
constexpr const char* kPrefsFromCopy =
    "Your preferences were damaged on the disk. Your profiles and options were read back from the copy "
    "kept beside them; the damaged file was kept as %s.";
constexpr const char* kPrefsSalvaged =
    "Your preferences were damaged on the disk. The profiles and options that could still be read were "
    "kept; the damaged file was kept as %s.";
constexpr const char* kPrefsLost =
    "Your preferences could not be read, so profiles and options start afresh. The damaged file was "
    "kept as %s.";

// The version text every shut-down writes and the score server reads.
char s_szVersionString[1024] = "v1.1.unl.linux";
// The time of day of this build, part of the version sent to the servers.
constexpr const char* kBuildTime = __TIME__;

// The format attribute makes the compiler check the arguments of the calls against their format
// string.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...) {
  // InitBody turns this flag on only after it has read the ini file, so messages logged before
  // that point are dropped.
  if (!g_bUseAppLog) return;
  // A longer message is cut at 2047 characters by vsnprintf, not written past the end.
  char text[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  g_Log.printString(text);
}

// The first attempt that loads an info file: the loose file of the data folder, then the
// archive's item of the same name under INFO.
bool LoadInfoFile(const char* name, bool tryExePrefix) {
  // The first file found ends the search, so a loose file takes the place of the archive's item
  // instead of being merged with it.
  if (g_FenInfo.Load(name, nullptr, nullptr)) return true;
  // The folder prefix is tried for partner.fif alone; the other callers pass false.
  if (tryExePrefix && g_sExePath[0] && std::strlen(g_sExePath) < 241) {
    const std::string prefixed = std::string(g_sExePath) + name;
    if (g_FenInfo.Load(prefixed.c_str(), nullptr, nullptr)) return true;
  }
  const std::string inArchive = std::string("info\\") + name;
  return g_FenInfo.Load(inArchive.c_str(), g_pFenRez, nullptr);
}

// A currency factor from the language strings: an empty text keeps the default, a value outside
// 1..100000 counts as 1.
int CurrencyFactor(const char* key, int current) {
  char text[64];
  // No entry and an empty entry both leave the current factor alone.
  if (FenInfoLoadString(key, text, sizeof text, "") == 0 || !text[0]) return current;
  const int value = std::atoi(text);
  // Text that is no number also ends as 1, since atoi gives 0 for it: "abc" and "0" give 1, "100"
  // gives 100 and "100001" gives 1. A factor read here can therefore not be zero, which matters
  // for the divisor.
  return value < 1 || value > 100000 ? 1 : value;
}

// The sign texts of the level-end and game-over signs, drawn with the game's text utilities.
void DrawSignText(CImage* image, const char* text, const RECT& rect, const char* font, int size, DWORD colour,
                  int opacity, int shadowX, int shadowY, DWORD shadowColour, int shadowOpacity, DWORD format) {
  // The opacities are narrowed to a byte, so callers must stay within 0..255: 256 would arrive as
  // 0.
  Utils_DrawFenTextToImage(image, text, &rect, font, 0, size, colour, BYTE(opacity), shadowX, shadowY, shadowColour,
                           BYTE(shadowOpacity), 0, format, 0);
}

bool IsFenOrInt(const char* suffix) { return !strcasecmp(suffix, "fen") || !strcasecmp(suffix, "int"); }

// Two version suffixes name the same release when they differ at most in their platform ending
// (earlier builds ended every suffix in ".mac"), so a player's profiles survive that renaming.
bool SameRelease(const char* a, const char* b) {
  // Cuts off at most one known ending, ignoring case, and returns the text unchanged when neither
  // fits. "unl.mac" becomes "unl", so it equals another suffix whose base is "unl" or "UNL".
  auto base = [](const char* s) {
    std::string text(s);
    for (const char* ending : {".mac", kVersionPlatform}) {
      const size_t n = std::strlen(ending);
      if (text.size() >= n && strcasecmp(text.c_str() + text.size() - n, ending) == 0) return text.substr(0, text.size() - n);
    }
    return text;
  };
  return strcasecmp(base(a).c_str(), base(b).c_str()) == 0;
}

// Why the archive manager could not open the main archive, as ": <reason>", or nothing.
std::string ArchiveReason() {
  const auto& problems = g_RezMgr.GetReadReport().problems;
  // The last problem recorded is the one shown; an empty list gives an empty text that can be
  // appended without a test.
  return problems.empty() ? std::string() : ": " + problems.back();
}

// What the main archive lacks of what start-up reads, as ": <reason>", or nothing.
std::string ArchiveLacks() {
  // Both items are needed early: the language file picks the string files, and the LOGO folder
  // must be there as well. The first one found missing is the one named.
  CRezDir* root = g_RezMgr.GetRootDir();
  if (!root || !root->GetRezFromDosPath("INFO\\LANGUAGE.FIF")) return ": it holds no language file (INFO\\LANGUAGE.FIF)";
  if (!root->GetDirFromPath("LOGO")) return ": it holds no LOGO folder";
  return std::string();
}

// Why nothing could be opened at path when the archive manager gave no reason: a link that loops,
// a file where a folder should be on the way, or simply no such file.
std::string PlaceReason(const char* path) {
  struct stat st;
  // An empty result means that something does exist at the path, which tells the caller to ask the
  // archive manager for the reason instead.
  if (::stat(path, &st) == 0) return std::string();
  // errno must be read straight after the failed stat, before another call can change it.
  return std::string(": ") + std::strerror(errno);
}

// A data folder named by ARDENVALE4_DATA that is not a folder is passed over: say so.
std::string DataFolderReason() {
  const char* data = std::getenv("ARDENVALE4_DATA");
  if (!data || !*data) return std::string();
  // With an error_code the status call reports its failure here instead of throwing during
  // start-up.
  std::error_code ec;
  const auto kind = std::filesystem::status(data, ec);
  if (!ec && std::filesystem::is_directory(kind)) return std::string();
  return std::string(" (ARDENVALE4_DATA names ") + data + ", which is " + (ec ? ec.message() : "not a folder") + ")";
}

}  // namespace

namespace {

// The build parameters' values when no info file names them.
void ResetBuildParameters() {
  g_bSkipLogo1 = false;
  g_bDoLogo2 = false;
  g_bDoVelmoorLogoUrl = false;
  fen_strncpy(g_sRegistryFolder, "Software\\Velmoor\\Ardenvale4", sizeof g_sRegistryFolder);
  fen_strncpy(g_sVersionSuffix, "unl.linux", sizeof g_sVersionSuffix);
  g_sChannelID[0] = '\0';
  g_bDisableTitleScreenVersionDisplay = false;
  g_bForceDisableInternetHighScores = false;
  g_bRemoveInternetHighScoreTabs = false;
  g_bTellFriendButton = false;
  fen_strncpy(g_sExternalLoadingScreen, "loading.jpg", sizeof g_sExternalLoadingScreen);
  fen_strncpy(g_sExternalTitleScreen, "title.jpg", sizeof g_sExternalTitleScreen);
  fen_strncpy(g_sExternalLogo2Screen, "logo2.jpg", sizeof g_sExternalLogo2Screen);
  fen_strncpy(g_sExternalTitleLogo2, "titlelogo2.jpg", sizeof g_sExternalTitleLogo2);
  g_bDoTitleLogo2 = true;
  g_xTitleLogo2 = 114;
  g_yTitleLogo2 = 710;
  g_bDoSurveyLink = false;
  g_sSurveyLink[0] = '\0';
  g_sMoreGamesUrl[0] = '\0';
  g_sLocalizeVersionSuffix[0] = '\0';
  g_nTopBarGoalFontSizeDefault = 800;
  fen_strncpy(g_sThousandsSeparator, ",", sizeof g_sThousandsSeparator);
  fen_strncpy(g_sCurrencySymbol, "$", sizeof g_sCurrencySymbol);
  g_nCurrencyMult = 1;
  g_nCurrencyDiv = 1;
  g_bCurrencySymbolAtEnd = false;
}

}  // namespace

// Fills the build globals from the loaded info files, so GameMgr_LoadInfoFiles and
// GameMgr_LoadLanguageStrings have to run first. Where a key is read from BUILD and then from
// PARTNER, the first result is the default of the second read, so PARTNER wins and a missing key
// changes nothing.
void GameMgr_ReadBuildParameters() {
  const int room = kGameTextRoom - 1;
  ResetBuildParameters();
  g_bSkipLogo1 = GetFenInfoBool("BUILD", "SKIP_LOGO_1", g_bSkipLogo1);
  g_bSkipLogo1 = GetFenInfoBool("PARTNER", "SKIP_LOGO_1", g_bSkipLogo1);
  g_bDoLogo2 = GetFenInfoBool("BUILD", "DO_LOGO_2", g_bDoLogo2);
  // Skipping the first logo drops the second one too, whatever BUILD or PARTNER says about
  // DO_LOGO_2.
  if (g_bSkipLogo1)
    g_bDoLogo2 = false;
  else
    g_bDoLogo2 = GetFenInfoBool("PARTNER", "DO_LOGO_2", g_bDoLogo2);
  g_bDoVelmoorLogoUrl = GetFenInfoBool("BUILD", "DO_VELMOOR_LOGO_URL", g_bDoVelmoorLogoUrl);
  CopyFenInfoString(g_sRegistryFolder, room, "BUILD", "REGISTRY_FOLDER", g_sRegistryFolder);
  char suffix[kGameTextRoom];
  fen_strncpy(suffix, "unl", sizeof suffix);
  // The room is reduced by the length of the platform ending, so that the ending added on the next
  // line still fits into g_sVersionSuffix.
  CopyFenInfoString(suffix, room - int(std::strlen(kVersionPlatform)), "BUILD", "VERSION_SUFFIX", suffix);
  fen_strncpy(g_sVersionSuffix, (std::string(suffix) + kVersionPlatform).c_str(), sizeof g_sVersionSuffix);
  CopyFenInfoString(g_sChannelID, room, "BUILD", "CHANNEL_ID", g_sChannelID);
  g_bDisableTitleScreenVersionDisplay =
      GetFenInfoBool("BUILD", "DISABLE_TITLE_SCREEN_VERSION_DISPLAY", g_bDisableTitleScreenVersionDisplay);
  g_bDisableTitleScreenVersionDisplay =
      GetFenInfoBool("PARTNER", "DISABLE_TITLE_SCREEN_VERSION_DISPLAY", g_bDisableTitleScreenVersionDisplay);
  g_bForceDisableInternetHighScores =
      GetFenInfoBool("BUILD", "FORCE_DISABLE_INTERNET_HIGH_SCORES", g_bForceDisableInternetHighScores);
  g_bRemoveInternetHighScoreTabs =
      GetFenInfoBool("BUILD", "REMOVE_INTERNET_HIGH_SCORE_TABS", g_bRemoveInternetHighScoreTabs);
  g_bTellFriendButton = GetFenInfoBool("BUILD", "TELL_FRIEND_BUTTON", g_bTellFriendButton);
  // BUILD has to come first in this list: the later section overrides the earlier one.
  for (const char* section : {"BUILD", "PARTNER"}) {
    CopyFenInfoString(g_sExternalLoadingScreen, room, section, "EXTERNAL_LOADING_SCREEN", g_sExternalLoadingScreen);
    CopyFenInfoString(g_sExternalTitleScreen, room, section, "EXTERNAL_TITLE_SCREEN", g_sExternalTitleScreen);
  }
  CopyFenInfoString(g_sExternalLogo2Screen, room, "PARTNER", "EXTERNAL_LOGO2_SCREEN", g_sExternalLogo2Screen);
  CopyFenInfoString(g_sExternalTitleLogo2, room, "PARTNER", "EXTERNAL_TITLE_LOGO2", g_sExternalTitleLogo2);
  // The position is taken key by key, so PARTNER can move the logo along one axis and keep the
  // other value from BUILD.
  for (const char* section : {"BUILD", "PARTNER"}) {
    g_bDoTitleLogo2 = GetFenInfoBool(section, "DO_TITLE_LOGO2", g_bDoTitleLogo2);
    g_xTitleLogo2 = GetFenInfoInt(section, "TITLE_LOGO2_X", g_xTitleLogo2);
    g_yTitleLogo2 = GetFenInfoInt(section, "TITLE_LOGO2_Y", g_yTitleLogo2);
  }
  g_bDoSurveyLink = GetFenInfoBool("BUILD", "DO_SURVEY_LINK", g_bDoSurveyLink);
  CopyFenInfoString(g_sSurveyLink, room, "BUILD", "SURVEY_LINK", g_sSurveyLink);
  CopyFenInfoString(g_sMoreGamesUrl, room, "BUILD", "MORE_GAMES_URL", g_sMoreGamesUrl);
  EmailCapture_ReadBuildParameters();
  CopyFenInfoString(g_sLocalizeVersionSuffix, room, "LOCALIZE", "LOCALIZE_VERSION_SUFFIX", g_sLocalizeVersionSuffix);
  g_nTopBarGoalFontSizeDefault = GetFenInfoInt("TOP_BAR_GOAL_FONT_SIZE", "DEFAULT", g_nTopBarGoalFontSizeDefault);

  char text[kGameGlobalsTextSize - 1];
  // The value set by the reset serves as the default here, so a language without its own separator
  // or symbol keeps "," and "$".
  FenInfoLoadString("THOUSANDS_SEPARATOR", text, sizeof text, g_sThousandsSeparator);
  fen_strncpy(g_sThousandsSeparator, text, sizeof text);
  FenInfoLoadString("CURRENCY_SYMBOL", text, sizeof text, g_sCurrencySymbol);
  fen_strncpy(g_sCurrencySymbol, text, sizeof text);
  g_nCurrencyMult = CurrencyFactor("CURRENCY_MULTIPLIER", g_nCurrencyMult);
  g_nCurrencyDiv = CurrencyFactor("CURRENCY_DIVISOR", g_nCurrencyDiv);
  const char* atEnd = GetFenInfoStringByID("string", "CURRENCY_SYMBOL_AT_END", "VAL", nullptr);
  // Without an entry the flag keeps its reset value, false. "TRUE" and "1" set it; "0" and other
  // words such as "yes" clear it, because atoi gives 0 for them.
  if (atEnd) g_bCurrencySymbolAtEnd = !strcasecmp(atEnd, "true") || std::atoi(atEnd) != 0;
}

// Joins the fixed number, the version suffix and, if there is one, the localisation suffix:
// "unl.linux" alone gives "v1.1.unl.linux", and with "de" it gives "v1.1.unl.linux.de". It must
// run after GameMgr_ReadBuildParameters, which sets both suffixes.
void GameMgr_BuildVersionString() {
  std::string version = "v1.1";
  version += ".";
  version += g_sVersionSuffix;
  if (g_sLocalizeVersionSuffix[0]) {
    version += ".";
    version += g_sLocalizeVersionSuffix;
  }
  fen_strncpy(s_szVersionString, version.c_str(), sizeof s_szVersionString);
  // The global points into the static buffer, so it stays valid after this function returns and
  // follows later rebuilds.
  g_sVersionString = s_szVersionString;
  std::snprintf(g_sVersionStringWithTimeStamp, sizeof g_sVersionStringWithTimeStamp, "%s (%s)", s_szVersionString,
                kBuildTime);
}

// Puts the counters, display size and level marks back to their starting values, then lets the
// base class clear its own. m_bStarted and m_bTermPending are not among the fields set here; Init
// and Term move those.
void CGameMgr::Clear() {
  m_bMute = false;
  m_nNumRuns = 0;
  m_nNumScoreSubmits = 0;
  m_bStartFullScreen = 1;
  m_nDisplayWidth = 0;
  m_nDisplayHeight = 0;
  for (int mode = 0; mode < 2; ++mode) {
    m_nLastLevel[mode] = 20;
    m_nMaxLevel[mode] = 20;
    m_nModePlays[mode] = 0;
  }
  CFenGameMgr::Clear();
}

void CGameMgr::MeasureDisplay(int& width, int& height) {
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    width = mode.w;
    height = mode.h;
  } else {
    // When SDL cannot tell the desktop size, a height of 768 is assumed. That just passes the
    // window check in InitBody, so a failed query does not lead to the resolution question.
    width = 1024;
    height = 768;
  }
}

bool CGameMgr::FindUserDataFolder(std::string& folder) { return Path_GetUserDataFolder(folder); }

// The picture size is fixed at 1024 by 768; StartEngineWithRetries varies the depth and the flags
// between its attempts.
BOOL CGameMgr::StartEngine(HWND window, int depth, DWORD flags) {
  return g_Vex.Init(window, 1024, 768, depth, flags);
}

// Writes each failure to stderr and the log, but shows a box once per start for each different
// "what", so a disk that stays full does not stop the player at every save. Init empties the list
// of those already told.
void CGameMgr::ReportWriteFailure(const char* what, const std::string& path, int error) {
  // An error of zero would read as success, so it is reported as a general input/output error.
  const char* reason = std::strerror(error ? error : EIO);
  std::fprintf(stderr, "%s: %s could not be saved to %s: %s\n", kGameTitle, what, path.c_str(), reason);
  Log("ERROR - %s could not be saved to %s: %s\n", what, path.c_str(), reason);
  // Only a running game has a player to tell; without one the line above is all.
  if (!m_bStarted) return;
  for (const std::string& told : m_WriteFailuresTold)
    if (told == what) return;
  // Noted before the box opens, so that the same failure arising while the box is up would not
  // open a second one.
  m_WriteFailuresTold.push_back(what);
  char text[kMessageBoxMaxText + 1];
  std::snprintf(text, sizeof text, "ERROR - %s could not be saved: %s. The file from before is kept.", what, reason);
  MessageBox(g_hWnd, text, kGameTitle, MB_ICONSTOP);
}

// Asks the preference store how its last write went and tells the player of a failure once per
// start, through the same list that ReportWriteFailure uses. A batch must have ended before this
// is called, since its write takes place then.
void CGameMgr::CheckPreferenceWrites() {
  if (!m_bStarted) return;
  const std::string error = CPrefStore::Application().LastWriteError();
  if (error.empty()) return;
  // "cannot write <path>: <reason>": the path and the reason again, the errno being gone.
  for (const std::string& told : m_WriteFailuresTold)
    if (told == "The preferences") return;
  // Searching from the end keeps a colon inside the path from splitting the text too early:
  // "cannot write /a: b/prefs: No space left on device" gives "No space left on device". A text
  // without the separator is shown whole.
  const size_t colon = error.rfind(": ");
  const std::string reason = colon == std::string::npos ? error : error.substr(colon + 2);
  std::fprintf(stderr, "%s: the preferences could not be saved: %s\n", kGameTitle, error.c_str());
  m_WriteFailuresTold.push_back("The preferences");
  char text[kMessageBoxMaxText + 1];
  std::snprintf(text, sizeof text, "ERROR - The preferences could not be saved: %s. The file from before is kept.",
                reason.c_str());
  MessageBox(g_hWnd, text, kGameTitle, MB_ICONSTOP);
}

void CGameMgr::SaveUsers() {
  // g_User is the working copy of the current profile. It is copied back into the manager's entry
  // first, as the manager saves its own entries and would otherwise write the older state.
  if (g_User.IsValid())
    if (CUser* stored = g_UserMgr.GetUserFromGuid(g_User.GetGuid())) stored->Copy(g_User);
  // A null GUID is passed when no profile is current.
  g_UserMgr.Save(g_sIniFile, g_User.IsValid() ? g_User.GetGuid() : nullptr);
}

void CGameMgr::SavePreferences() {
  {
    // The inner block ends the batch, and with it the single write to disk, before
    // CheckPreferenceWrites looks for an error. Without the block the check would come too early.
    CPrefBatch batch(CPrefStore::Application());
    SaveOptions(false);
    SaveUsers();
  }
  CheckPreferenceWrites();
}

// Runs from the display-lost handler and saves without asking or showing anything. Clearing
// m_bStarted makes a later Term return at once, and it also keeps ReportWriteFailure and
// CheckPreferenceWrites from opening a box.
void CGameMgr::OnDisplayLost() {
  std::fprintf(stderr, "%s: the display went away; the game ends\n", kGameTitle);
  Log("ERROR - the display went away; saving what a quit saves and ending\n");
  // Set after a successful start alone: before that the options and profiles may not have been
  // read, and saving would replace the stored ones.
  if (!m_bTermPending) return;
  // Nothing may ask for a box now: each would call the display that is gone.
  m_bTermPending = false;
  m_bStarted = false;
  Dlg_EnableLossAlerts(false);
  // A level is saved only while one is being played. UpdateSaveGameData comes first because the
  // size tested next belongs to the data that is then written.
  if (g_pPlayState && !g_bGameOver) {
    g_pPlayState->UpdateSaveGameData(true);
    if (g_dwSaveDataSize > 0 && SaveGameDataToFile()) Log("The level in progress was saved.\n");
  }
  {
    // The block joins options and profiles into one write and finishes it before the awards are
    // saved.
    CPrefBatch batch(CPrefStore::Application());
    SaveOptions();
    SaveUsers();
  }
  g_AwardMgr.Save();
}

// Tells the player how damaged preferences were dealt with. InitBody calls it after
// Dlg_EnableLossAlerts(true) and after the recovered state has been saved again.
void CGameMgr::TellPreferenceRecovery() {
  const CPrefStore::Recovery recovery = CPrefStore::Application().TakeRecovery();
  if (recovery.kind == CPrefStore::Recovery::kNone) return;
  const std::string file = CPrefStore::Application().Path();
  // If no copy was put aside, the message names the preference file itself.
  const std::string aside = recovery.keptAside.empty() ? file : recovery.keptAside;
  switch (recovery.kind) {
    case CPrefStore::Recovery::kFromCopy:
      Dlg_TellPlayerOfLoss("ERROR_PREFERENCES_DAMAGED_COPY", kPrefsFromCopy, aside.c_str());
      break;
    case CPrefStore::Recovery::kSalvaged:
      Dlg_TellPlayerOfLoss("ERROR_PREFERENCES_DAMAGED_SALVAGED", kPrefsSalvaged, aside.c_str());
      break;
    // Recoveries other than the two above count as lost; kNone has already returned.
    default:
      Dlg_TellPlayerOfLoss("ERROR_PREFERENCES_DAMAGED_LOST", kPrefsLost, aside.c_str());
      break;
  }
}

bool CGameMgr::Init(CFenGameWnd* window, const char* commandText) {
  // Set before the body runs, so that Term also clears up after a start that failed halfway and
  // write failures during start-up can be shown in a box.
  m_bStarted = true;
  m_bTermPending = false;
  m_WriteFailuresTold.clear();
  if (!InitBody(window, commandText)) return false;
  // Term saves only when this is set, so a failed start does not write options or profiles.
  m_bTermPending = true;
  return true;
}

// Loads the info files that the later stages query through g_FenInfo. The main archive must be
// open by now, because a file that is not found loose is looked for there. A missing file is
// passed over.
void GameMgr_LoadInfoFiles() {
  Log("Loading fif files...\n");
  g_FenInfo.Clear();  // this start's files only
  g_FenInfo.SetLog(g_bUseAppLog ? &g_Log : nullptr);
  for (const char* name : {"game.fif", "build.fif", "config.fif"}) LoadInfoFile(name, false);
  LoadInfoFile("partner.fif", true);
  for (const char* name : {"localize.fif", "ingamead.fif"}) LoadInfoFile(name, false);
  // A loose language file is preferred. The language it names decides which string files
  // GameMgr_LoadLanguageStrings looks for.
  if (g_FenInfo.Load("language.fif", nullptr, nullptr))
    Log("loaded info\\language.fif from file in exe directory\n");
  else if (g_FenInfo.Load("info\\language.fif", g_pFenRez, nullptr))
    Log("loaded info\\language.fif\n");
  else
    Log("failed to load info\\language.fif\n");
  // The recolouring data is taken from the archive alone and has to be loaded before the manager
  // below is given g_FenInfo.
  g_FenInfo.Load("info\\recolor.fif", g_pFenRez, nullptr);
  g_FenReColorMgr.Init(&g_FenInfo);
}

// Loads the strings of the chosen language, trying four places until one works. For "english"
// these are the section info\lang-english.fif of a loose meta-english.fif, a loose
// lang-english.fif, the same section of info\meta-english.fif in the archive, and last
// info\lang-english.fif in the archive.
void GameMgr_LoadLanguageStrings() {
  CopyFenInfoString(g_sLanguage, 1023, "language", "default", "english");
  g_bLanguageIsEnglish = strcasecmp(g_sLanguage, "english") == 0;
  const std::string languageFile = std::string("lang-") + g_sLanguage + ".fif";
  const std::string archivePath = "info\\" + languageFile;
  const std::string metaFile = std::string("meta-") + g_sLanguage + ".fif";
  const std::string archiveMeta = "info\\" + metaFile;
  g_bFenMetaFileOutsideRez = false;
  // The meta file's name is set before the attempt and replaced if it fails, so g_sFenMetaFile and
  // g_bFenMetaFileOutsideRez agree on where a loaded meta file came from.
  fen_strncpy(g_sFenMetaFile, metaFile.c_str(), sizeof g_sFenMetaFile);
  if (g_FenInfo.Load(archivePath.c_str(), nullptr, metaFile.c_str())) {
    g_bFenMetaFileOutsideRez = true;
    Log("loaded %s section from meta file %s in exe directory\n", archivePath.c_str(), metaFile.c_str());
  } else {
    // This name also stays in place when the loose language file is the one that loads.
    fen_strncpy(g_sFenMetaFile, archiveMeta.c_str(), sizeof g_sFenMetaFile);
    if (g_FenInfo.Load(languageFile.c_str(), nullptr, nullptr)) {
      Log("loaded %s from file in exe directory\n", languageFile.c_str());
    } else if (g_FenInfo.Load(archivePath.c_str(), g_pFenRez, archiveMeta.c_str())) {
      Log("loaded %s section from meta file %s\n", archivePath.c_str(), archiveMeta.c_str());
    } else {
      // Neither meta file could be used, so the name is emptied before the plain file is tried.
      g_sFenMetaFile[0] = '\0';
      if (g_FenInfo.Load(archivePath.c_str(), g_pFenRez, nullptr))
        Log("loaded %s\n", archivePath.c_str());
      else
        Log("failed to load %s\n", archivePath.c_str());
    }
  }
  g_FenInfo.DumpToLog();
}

// Makes up to three attempts. The first uses the wanted depth; a full-screen start that wanted 32
// bits then tries 16 bits, and 16 bits once more with the 0x200 flag. A windowed start, or one
// already at 16 bits, gets a single attempt. If none works, the failure is logged, written to
// stderr and shown.
bool CGameMgr::StartEngineWithRetries() {
  DWORD flags = m_bStartFullScreen ? 0x400 : 0x600;
  if (g_bDisableSysMemToVid) flags &= ~DWORD(0x400);
  if (g_bPreLoadAllImages) flags |= 0x800;
  // A full-screen start with neither switch above in force gives 0x400 | 0x1000 | 0x80 = 0x1480,
  // logged as 5248. A windowed one begins with 0x600 and gives 0x1680, logged as 5760.
  flags |= 0x1000 | 0x80;
  int depth = g_bFullScreen32Bit ? 32 : 16;
  Log("Initializing VEX with Flags value = %i\n", int(flags));
  Log("StartFullScreen = %s\n", m_bStartFullScreen ? "true" : "false");
  // The window is told before the engine starts, while the switch to full screen is still to come.
  if (m_bStartFullScreen && GetGameWnd()) GetGameWnd()->WillSwitchWindowMode(true);
  const HWND handle = GetGameWnd() ? GetGameWnd()->GetHandle() : nullptr;
  if (StartEngine(handle, depth, flags)) return true;
  if (m_bStartFullScreen && depth != 16) {
    Log("Trying to initialize VEX again but in full-screen 16-bit color this time...\n");
    depth = 16;
    if (StartEngine(handle, depth, flags)) return true;
    if (StartEngine(handle, depth, flags | 0x200)) return true;
  }
  Log("ERROR - Can't initialize VEX32!\n");
  std::fprintf(stderr, "%s: cannot start the display engine\n", kGameTitle);
  Dlg_DoFifMessageBox("ERROR_CANTINITVEX", "GAME_TITLE", handle, MB_ICONSTOP);
  return false;
}

// Applies the settings that need a running engine, so it must follow a successful
// StartEngineWithRetries and come before the game's images and sounds are loaded.
void CGameMgr::ConfigureEngine() {
  g_Vex.SetRestorationHandler(RestorationHandler);
  // Magenta, red 255, green 0 and blue 255, is the colour key for source images.
  if (CImageMgr* images = g_Vex.GetImageMgr()) images->SetSourceColorKeyForBitDepth(255, 0, 255);
  CSoundMgr::SetMasterVolume(g_nTempEffectsVol);
  if (g_bDisableAllAudio) {
    Log("All audio is disabled.\n");
    CSoundMgr::SetSoundOff();
  } else if (CDirectSoundMgr* device = g_Vex.GetDirectSoundMgr()) {
    const char* name = CDirectSoundMgr::GetSoundDeviceName();
    if (name)
      Log("Sound Device Name is %s\n", name);
    else
      Log("Sound Device Name is NULL\n");
    // A device matches by its full name, ignoring case. The test for an empty setting keeps a
    // device with an empty name from matching it.
    const bool knownBad = name && g_sFreqControlBrokenDevice[0] && !strcasecmp(name, g_sFreqControlBrokenDevice);
    // Either the option or the device's name is enough to turn frequency control off.
    if (g_bDisableFreqControl || knownBad) {
      Log("Frequency control is disabled.\n");
      device->SetDisableControlFrequency(true);
    }
  }
  Log("VEX has been successfully initialized.\n");
}

void CGameMgr::LoadGlobalResources() {
  Log("Loading global images...\n");
  // A missing folder is no error; how many sets were added is nobody's concern. Most of these
  // pictures belong to the play screen: each is decoded when first wanted, so the title is not
  // kept waiting for them.
  if (CRezDir* dir = g_RezMgr.GetDirFromPath("GAME_IMAGES")) {
    // Deferral is switched on for this one folder and off again straight after, so image sets
    // added later are not affected by it.
    g_Vex.GetImageMgr()->SetDeferDecoding(true);
    g_Vex.GetImageMgr()->AddImageSets(dir, "GAME", "_");
    g_Vex.GetImageMgr()->SetDeferDecoding(false);
  }
  // A set left from an earlier start is deleted first; on the first start the pointer is null, and
  // deleting null does nothing.
  delete g_pCoverSpriteSet;
  g_pCoverSpriteSet = new CSpriteSet(&g_Vex, true);
  g_nCoverSpriteLevel = 0;
  Log("Loading global sounds...\n");
  if (CRezDir* dir = g_RezMgr.GetDirFromPath("GAME_SOUNDS")) g_Vex.GetSoundMgr()->AddSounds(dir, "GAME", "_");
  Log("Loading global animations...\n");
  if (CRezDir* dir = g_RezMgr.GetDirFromPath("GAME_ANIS")) g_Vex.GetAniMgr()->AddAnis(dir, "GAME", "_");
}

// Makes the application active before the state changes. InitBody uses the result as its own, so a
// first state that cannot be set fails the whole start.
bool CGameMgr::SetStateLogged(DWORD id) {
  Log("Setting starting state (%i)...\n", int(id));
  if (GetGameApp()) GetGameApp()->SetActive(true);
  return g_StateMgr.SetState(id);
}

// Runs the start-up stages in order and returns false at the first one the game cannot do without.
// It undoes little itself: Init leaves m_bStarted set, and Term then stops what was started.
// Moving a step needs care, because many read globals that an earlier one filled.
bool CGameMgr::InitBody(CFenGameWnd* window, const char* commandText) {
  (void)commandText;  // no developer-mode switch: developer mode comes from a typed code only
  // Logging stays off until the ini file has been located and read below, even if an earlier start
  // had it on.
  g_bUseAppLog = false;
  g_bUsePNGAlphaMasksInFims = true;
  g_bLoadPngAlphaMasks = 1;
  g_nWindowsVersion = FenGetWindowsVersion();

  std::string folder;
  if (FindUserDataFolder(folder) && !folder.empty()) {
    fen_strncpy(g_sUserDataPath, folder.c_str(), sizeof g_sUserDataPath);
  } else {
    // Nothing is written for the user without a folder of their own; never under "/".
    g_sUserDataPath[0] = '\0';
  }
  // Without a user folder this is the bare file name. It must be set before the settings below are
  // read, and the profiles are later loaded from the same path.
  fen_strncpy(g_sIniFile, (std::string(g_sUserDataPath) + "Ardenvale4.ini").c_str(), sizeof g_sIniFile);
  g_bDevMode = false;
  g_bDoEmailCapture = false;

  if (GetPrivateProfileInt("Internal", "EnableLogging", 0, g_sIniFile)) {
    g_bUseAppLog = true;
    char logName[160];
    std::snprintf(logName, sizeof logName, "%s.log", kGameAppName);
    g_Log.Init(logName, false, false);
    Log("Application started.\n");
  }
  Log("CGameMgr::Init() - Enter\n");
  if (!CFenGameMgr::Init(window, commandText)) return false;

  SetUsingSleep(GetPrivateProfileInt("Internal", "EnableSleep", 0, g_sIniFile) != 0);
  // Message boxes use this handle, so it is set before the first step that may have to show one.
  g_hWnd = window->GetHandle();
  // A display that goes away (the X server ended, as at a logout) ends the game at once, with what
  // a quit saves written: the exit Xlib would take runs the destructors, which call it again.
  s_pDisplayLostMgr = this;
  // The handler captures nothing and reaches the manager through s_pDisplayLostMgr, which is why
  // that pointer is set first.
  DisplayLink_SetLostHandler([] {
    if (s_pDisplayLostMgr) s_pDisplayLostMgr->OnDisplayLost();
  }, kDisplayLostExitStatus);
  g_int64AppStartTime = LONGLONG(Fen_GetSystemTime());
  MeasureDisplay(m_nDisplayWidth, m_nDisplayHeight);
  SetFpsLimit(60);
  Fen_Randomize(GetTickCount());

  Log("Initializing RezMgr by opening the main rez file...\n");
  static int s_nResourceModule = 0;  // the bundle's resources: the data folder
  // Just the address of the static is used, as a handle that is not null; the number in it is not
  // read here.
  HINSTANCE resources = &s_nResourceModule;
  char name[kGameTextRoom + 16];
  std::snprintf(name, sizeof name, "%s%s.rez", g_sExePath, kGameAppName);
  std::string reason;
  // The MAIN resource is tried first and the .rez file second. The second name is the one given in
  // the error text if both fail.
  bool opened = g_RezMgr.OpenFromResource(resources, "MAIN", nullptr);
  if (!opened) {
    opened = g_RezMgr.Open(name, true, false);
    if (!opened) {
      // Where the archive's place cannot be reached (no such file, a link that loops) that is the
      // reason; otherwise the archive manager says what it found there.
      std::string folder;
      // A name without a slash is looked up in the bundle's data folder, so the reason is sought
      // there. A name with a folder is checked as it stands.
      if (std::strchr(name, '/') == nullptr && Path_GetBundleDataFolder(folder)) folder += name;
      else folder = name;
      reason = PlaceReason(folder.c_str());
      // The archive manager is asked only if the path itself can be reached; otherwise the
      // system's own reason is the more exact one.
      if (reason.empty()) reason = ArchiveReason();
      reason += DataFolderReason();
    }
  }
  // An archive that opens but lacks what start-up reads (an empty folder of that name, say) would
  // leave a black window for ever: it is refused like a missing one.
  if (opened) {
    reason = ArchiveLacks();
    if (!reason.empty()) {
      // Closed at once, so that a refused archive is not left open while the failure path runs.
      g_RezMgr.Close();
      opened = false;
    }
  }
  if (!opened) {
    Log("Unable to add external main rez file.\n");
    // A fatal start-up error is also written where a terminal or a log catches it.
    std::fprintf(stderr, "%s: cannot load the main data file %s%s\n", kGameTitle, name, reason.c_str());
    MessageBox(g_hWnd, "ERROR - Can't load main data file. Please re-install the game.", kGameTitle, MB_ICONSTOP);
    return false;
  }
  Log("Added MAIN rez file\n");
  // Pairs the name used to open an archive with the name written to the log, which differ for
  // ArdenVale4L. A missing archive here is logged and start-up goes on.
  const struct {
    const char* resource;
    const char* shown;
  } kOptional[] = {{"PARTNER", "PARTNER"}, {"ArdenVale4L", "LOCALIZE"}, {"EXTRA", "EXTRA"}};
  for (const auto& archive : kOptional) {
    Log("Attempting to add optional %s rez file...\n", archive.shown);
    if (g_RezMgr.OpenAdditionalFromResource(resources, archive.resource, true, nullptr))
      Log("Added %s rez file\n", archive.shown);
    else
      Log("%s rez file not found\n", archive.shown);
  }

  Log("Initializing FreeType library...\n");
  CFenFont::InitFreeTypeLibrary();
  GameMgr_LoadInfoFiles();
  // Comes after the info files, since the language is read from them, and before the build
  // parameters, some of which are strings of that language.
  GameMgr_LoadLanguageStrings();

  CopyFenInfoString(g_sRegion, 1023, "locale", "region", g_sRegion);
  CopyFenInfoString(g_sHighScoreServerBase, 1023, "servers", "highscore", g_sHighScoreServerBase);
  // Off unless the debug section asks for it. It puts a space in place of the character X in the
  // listed text types.
  if (GetFenInfoBool("debug", "relpacexchartest", false))
    for (const char* type : {"text", "text1", "text2", "text3", "text4", "text5", "text6", "string"})
      g_FenInfo.ReplaceCharsWithString(type, "val", 'X', " ");

  Log("Loading build parameter overrides...\n");
  // Must come before the registry is read below, because REGISTRY_FOLDER decides which folder is
  // searched.
  GameMgr_ReadBuildParameters();
  Log("Looking for a custom channel id...\n");
  if (CC_LookForCustomChannelID())
    Log("Custom channel id found: %s\n", g_sChannelID);
  else
    Log("Custom channel id not found\n");
  Log("Loading build parameter overrides from the registry...\n");
  char channel[128];
  Utils_GetRegString("ChannelID", g_sRegistryFolder, channel, sizeof channel);
  fen_strncpy(g_sChannelID, channel, sizeof g_sChannelID);

  // The suffixes are final from here on, so the version text can be put together.
  GameMgr_BuildVersionString();
  Log("Version string is %s...\n", g_sVersionString);
  Log("Version string with time stamp is %s\n", g_sVersionStringWithTimeStamp);
  if (g_sChannelID[0])
    Log("Channel ID is %s\n", g_sChannelID);
  else
    Log("Channel ID is empty\n");

  Log("Initializing FenText...\n");
  g_FenText.Init(&g_FenInfo, g_pFenRez, nullptr, true);  // the platform font folder (unused here)

  const int low = GetFenInfoInt("TRANSLATIONTABLE", "VERSION_LOW", 0);
  const int high = GetFenInfoInt("TRANSLATIONTABLE", "VERSION_HIGH", 0);
  char table[kGameTextRoom];
  CopyFenInfoString(table, sizeof table, "TRANSLATIONTABLE", "FILE", "");
  Log("translation table low = %i high = %i file = %s\n", low, high, table);
  delete g_pTranslateInput;
  g_pTranslateInput = nullptr;
  // Both ends of the range count: low 4 and high 5 accept versions 4 and 5 and refuse 6. Without a
  // file name no table is made, whatever the range says.
  if (g_nWindowsVersion >= low && g_nWindowsVersion <= high && table[0]) {
    g_pTranslateInput = new CFenTranslateCharsToUniCode;
    if (g_pTranslateInput->LoadTable(g_pFenRez, table))
      Log("Translation table loaded successfully.\n");
    else
      Log("Translation table failed to load!\n");
  }

  Log("Performing version adjustments...\n");
  PerformVersionAdjustments();

  Log("Initializing network communications...\n");
  g_FenServerPost.SetFenLog(g_bUseAppLog ? &g_Log : nullptr);
  g_FenServerPost.Init();
  Log("Initializing the leaderboards...\n");
  HighScores_InitServerTables();

  Log("Loading option settings...\n");
  // Options come before the engine starts, so that settings such as full screen, colour depth and
  // volume can take effect there.
  LoadOptions();

  Log("Initializing and loading the user manager...\n");
  g_UserMgr.Init();
  g_UserMgr.Load(g_sIniFile);
  g_UserMgr.UpdateDefaultUser();
  // From here on a file the game must put aside is told in a box as well as on stderr.
  Dlg_EnableLossAlerts(true);
  // The profile a first run makes, or what was kept of a damaged file, is on disk from the start.
  SavePreferences();
  TellPreferenceRecovery();
  g_AwardMgr.Load();
  // Profiles of a different release are dropped and a default one is made. A last suffix of
  // "unl.mac" and a current "UNL.mac" count as the same release and keep them. An empty last
  // suffix, or one that is exactly "fen" or "int" on either side, also keeps them.
  if (g_sLastVersionSuffix[0] && !SameRelease(g_sLastVersionSuffix, g_sVersionSuffix) &&
      !IsFenOrInt(g_sLastVersionSuffix) && !IsFenOrInt(g_sVersionSuffix)) {
    g_UserMgr.Init();
    g_UserMgr.UpdateDefaultUser();
  }
  // Not fatal: the game goes on, but the player is told that nothing will be kept.
  if (!g_sUserDataPath[0]) {
    Log("No user data folder: games, profiles' awards and saves will not be kept.\n");
    std::fprintf(stderr, "%s: no user data folder: games, profiles' awards and saves will not be kept\n", kGameTitle);
    Dlg_DoFifMessageBox("ERROR_NOUSERDATAFOLDER", "GAME_TITLE", g_hWnd, MB_ICONSTOP);
  }

  Log("Checking for valid window mode settings...\n");
  // A window needs a desktop at least 768 high: 767 asks the question, 768 does not. This has to
  // be settled before the engine starts, as the flags depend on m_bStartFullScreen.
  if (!m_bStartFullScreen && m_nDisplayHeight <= 767) {
    if (Dlg_DoFifMessageBox("ERROR_DESKTOP_RESOLUTION", "GAME_TITLE", g_hWnd, MB_YESNO | MB_ICONQUESTION) == IDYES) {
      m_bStartFullScreen = 1;
    } else {
      // The player refused full screen, so the window is asked to close and the start ends as
      // failed.
      window->PostMessage(WM_CLOSE, 0, 0);
      return false;
    }
  }

  if (!StartEngineWithRetries()) return false;
  ConfigureEngine();

  Log("Adding OggVorbis sound decoder...\n");
  // The decoders are registered before LoadGlobalResources runs, so the formats are known when the
  // game's images and sounds are added.
  g_pOggVorbisDecoder = new CFenOggVorbisDecoderVex32;
  if (CSoundMgr* sounds = g_Vex.GetSoundMgr()) sounds->AddSoundFormat(g_pOggVorbisDecoder);
  Log("Adding Fim decoder...\n");
  g_pFenFimDirectSurfCustomImageDecoder = new CFenFimDirectSurfCustomImageDecoder;
  CImageMgr::AddCustomImageFormat(g_pFenFimDirectSurfCustomImageDecoder);

  Log("Adding logics...\n");
  AddLogics(&g_Vex);
  CModeMgr::SetDrawTextFunc(DrawSignText);
  Log("Setting up house data...\n");
  HD_Setup();

  Log("Initializing the State manager...\n");
  if (!g_StateMgr.Init(nullptr)) return false;
  CBaseState::SetStatusGameMgr(this);
  // The events already pending are handed on (none is waited for), before and after the window
  // comes to the front.
  for (int round = 0; round < 2; ++round) {
    SDL_Event event;
    // At most 256 events are handled in a round, so a steady stream of them cannot hold up the
    // start.
    for (int n = 0; n < 256 && SDL_PollEvent(&event); ++n)
      if (GetGameApp()) GetGameApp()->DispatchEvent(event);
    if (round == 0 && window->GetSdlWindow()) SDL_RaiseWindow(window->GetSdlWindow());
  }
  // This state is current while the global resources load; the state set at the end of this method
  // replaces it.
  g_StateMgr.SetState(18);

  LoadGlobalResources();
  Log("Initializing message box draw statics...\n");
  CMessageBoxDrawFenFontVex32::InitStatics(&g_Vex);
  if (g_Vex.GetSoundMgr() && g_Vex.GetSoundMgr()->SetPrimaryBufferFormat(1, 0))
    Log("Successfully set primary audio buffer format to first sound's settings\n");
  else
    Log("WARNING - Unable to set the primary buffer format for the sounds!\n");

  const struct {
    const char* name;
    DWORD ms;
  } kNoReplay[] = {{"GAME_A_SHORT_SOUND", 33},          {"GAME_HOUSE_COLLECTRENT1", 100},
                   {"GAME_HOUSE_COLLECTRENT2", 100},     {"GAME_BAR_GOALCHECK", 100},
                   {"GAME_BAR_GOALUNCHECK", 100},        {"GAME_HOUSE_DAMAGEAPPEAR", 100},
                   {"GAME_HOUSE_ADDEARNINGSLAND", 300}};
  // A sound that does not exist, or a missing sound manager, is skipped without an error.
  for (const auto& entry : kNoReplay)
    if (CSound* sound = g_Vex.GetSoundMgr() ? g_Vex.GetSoundMgr()->GetSound(entry.name) : nullptr)
      sound->SetNoReplayTime(entry.ms);

  Log("Initializing the music loader...\n");
  g_MusicLoader.Init();
  // Long tracks decode off the game thread, so a change of music does not hold up its frame.
  g_MusicLoader.SetBackgroundDecoding(true);
  Log("Initializing the house image manager...\n");
  g_HouseImageMgr.Init();

  // With the first logo skipped the game begins in state 3, otherwise in state 1. It comes last
  // because the state may use whatever was set up above.
  if (!SetStateLogged(g_bSkipLogo1 ? 3 : 1)) return false;
  Log("CGameMgr::Init() - Exit\n");
  return true;
}

// Gives the window its title from the loaded strings, with kGameTitle as the fallback, so it must
// follow the loading of the language. The command is posted only if state 3 is already current.
void CGameMgr::PerformVersionAdjustments() {
  char title[100];
  FenInfoLoadString("GAME_TITLE", title, sizeof title, kGameTitle);
  if (GetGameWnd() && GetGameWnd()->GetSdlWindow()) SDL_SetWindowTitle(GetGameWnd()->GetSdlWindow(), title);
  if (g_StateMgr.GetCurStateID() == 3 && GetGameWnd()) GetGameWnd()->PostCommand(40012, 0);
}

void CGameMgr::Term() {
  // Once stopped (or never started) there is nothing left to stop: the repeat call of the static
  // destructor at process end, when the other globals may already be gone, does nothing.
  if (!m_bStarted) return;
  Log("CGameMgr::Term() - Enter\n");
  Log("Terminating the state manager...\n");
  // The states are stopped first, while the engine, the sounds and the archives they may use are
  // still there.
  g_StateMgr.Term();
  if (g_pPlayState) {
    Log("Terminating the play state...\n");
    g_pPlayState->Term();
  }
  // Only a start that succeeded saves: a failed one never read what it would write.
  if (m_bTermPending) {
    Log("Saving options...\n");
    // The options and the profiles reach the disk in one write of the store.
    CPrefBatch batch(CPrefStore::Application());
    SaveOptions();
    Log("Saving users...\n");
    SaveUsers();
    // A save that fails without an error code is not reported as a write failure.
    if (!g_AwardMgr.Save() && g_AwardMgr.GetLastWriteError()) {
      char path[kGameTextRoom];
      ReportWriteFailure("The awards", g_User.GetAwardFileName(path, sizeof path) ? path : "the award file",
                         g_AwardMgr.GetLastWriteError());
    }
  }
  // The batch above wrote the options and profiles as it ended.
  if (m_bStarted) CheckPreferenceWrites();
  // Both flags fall only after the saving, since a failed write shows its box only while
  // m_bStarted is set. From here on a repeated Term returns at once.
  m_bTermPending = false;
  m_bStarted = false;

  // The managers are taken down next, so no further loss message may open a box.
  Dlg_EnableLossAlerts(false);
  Log("Terminating the User manager...\n");
  g_UserMgr.Term();
  Log("Terminating the Award manager...\n");
  g_AwardMgr.Term();
  Log("Terminating the HighScores manager...\n");
  CFenScores::m_hsum.Term();
  Log("Terminating the music loader...\n");
  g_MusicLoader.Term();

  // Remembered in the manager, so the page opens once even if the game is started and stopped
  // again.
  if (g_bDoSurveyLink && !m_bSurveyShown) {
    m_bSurveyShown = true;
    // Only a web address is opened, and only through the desktop's opener.
    const std::string url = Utils_BrowsableURL(g_sSurveyLink);
    if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0)
      Utils_BrowseWeb(url.c_str());
    else
      Log("The survey link is not a web address; not opened.\n");
  }

  // The image set is removed and the sprite set deleted while the engine they were made with still
  // runs.
  if (g_nCoverSpriteLevel != 0 && g_Vex.GetImageMgr()) g_Vex.GetImageMgr()->RemoveImageSet("MAPCOVERSPRITES");
  g_nCoverSpriteLevel = 0;
  delete g_pCoverSpriteSet;
  g_pCoverSpriteSet = nullptr;

  Log("Terminating HouseImageMgr...\n");
  g_HouseImageMgr.Term();
  CMessageBoxDrawFenFontVex32::TermStatics(&g_Vex);
  Log("Terminating VEX...\n");
  // The engine goes before the archives, the fonts and the decoders, all of which it was using or
  // had been handed.
  g_Vex.Term();
  g_FenReColorMgr.Term();

  Log("Closing RezMgr...\n");
  if (g_RezMgr.IsOpen()) g_RezMgr.Close();
  Log("Terminating FenText...\n");
  // The text layer is closed before the FreeType library, the reverse of the order in InitBody.
  g_FenText.Term();
  Log("Terminating the FreeType library...\n");
  CFenFont::TermFreeTypeLibrary();

  if (g_pOggVorbisDecoder) {
    Log("Deleting the OggVorbis decoder...\n");
    // The engine's sound manager was given this pointer, so the decoder may go only now that the
    // engine has stopped.
    delete g_pOggVorbisDecoder;
    g_pOggVorbisDecoder = nullptr;
  }
  if (g_pFenFimDirectSurfCustomImageDecoder) {
    Log("Deleting the Fim decoder...\n");
    // The image loaders' own pointer is cleared if it refers to this decoder; otherwise it would
    // be left pointing at deleted memory.
    if (g_pCustomImageDecoder == g_pFenFimDirectSurfCustomImageDecoder) g_pCustomImageDecoder = nullptr;
    delete g_pFenFimDirectSurfCustomImageDecoder;
    g_pFenFimDirectSurfCustomImageDecoder = nullptr;
  }
  delete g_pTranslateInput;
  g_pTranslateInput = nullptr;

  Log("Terminating the leaderboards...\n");
  HighScores_TermServerTables();
  CFenScores::TermShared();
  Log("Terminating the network communications...\n");
  g_FenServerPost.Term();
  Log("Terminating the base class...\n");
  CFenGameMgr::Term();
  Log("Terminating the log system - END\n");
  // The log closes last so that the steps above can still write to it. Clearing the flag
  // afterwards makes later Log calls do nothing.
  if (g_bUseAppLog) g_Log.Term();
  g_bUseAppLog = false;
}

// The name is stored in the current profile, g_User, so the default user is brought up to date
// before it is changed.
void CGameMgr::SetHighScoreDefaultName(const char* name) {
  g_UserMgr.UpdateDefaultUser();
  g_User.SetScoreName(name);
}

// Brings the default user up to date first, as the setter does, so both work on the same profile.
const char* CGameMgr::GetHighScoreDefaultName() {
  g_UserMgr.UpdateDefaultUser();
  return g_User.GetScoreName();
}

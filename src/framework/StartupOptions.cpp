// The start-up options dialog's procedure and the reading and writing of its nine options.
#include "framework/StartupOptions.h"

#include <cstdio>
#include <cstring>

#include "base/platform/BrowseWeb.h"
#include "base/platform/Dialog.h"
#include "base/platform/Path.h"
#include "base/platform/PrivateProfile.h"
#include "base/platform/WinConst.h"

namespace {

// The values, with the defaults a missing key gives.
bool s_bDisableAudio = false;
bool s_bFullScreen = true;
bool s_bFullScreen32Bit = true;
bool s_bEnableLogging = false;
bool s_bEnableSleep = false;
bool s_bDisableOptmizedBlits = false;
bool s_bDisableLowMemDS = false;
bool s_bDisableFreq = false;
bool s_bForceAudioDS = false;

std::string s_sUserDataPath;
std::string s_sIniFile = kStartupOptionsIniName;

// Controls of the "STARTUP_OPTIONS" window.
constexpr INT kIdFullScreen = 1002;
constexpr INT kIdWindowed = 1004;
constexpr INT kIdDisableOptiBlits = 1006;
constexpr INT kIdEnableLogging = 1008;
constexpr INT kIdDisableAudio = 1009;
constexpr INT kId16BitFullScreen = 1010;  // on when 32-bit full screen is off
constexpr INT kIdDisableLowMemDS = 1011;
constexpr INT kIdForceAudioDS = 1012;
constexpr INT kIdDisableFreq = 1013;
constexpr INT kIdOpenUserData = 1014;
constexpr INT kIdEnableSleep = 1015;

// The stored options in the order they are read and written.
struct Option {
  const char* section;
  const char* key;
  bool initial;
  bool* value;
};
const Option kOptions[] = {
    {"Audio", "DisableAllAudio", false, &s_bDisableAudio},
    {"Display", "FullScreen", true, &s_bFullScreen},
    {"Display", "FullScreen32Bit", true, &s_bFullScreen32Bit},
    {"Internal", "EnableLogging", false, &s_bEnableLogging},
    {"Internal", "EnableSleep", false, &s_bEnableSleep},
    {"Display", "DisableOptiBlits", false, &s_bDisableOptmizedBlits},
    {"Audio", "DisableLowMemDS", false, &s_bDisableLowMemDS},
    {"Audio", "DisableFreqControl", false, &s_bDisableFreq},
    {"Audio", "ForceAudioDS", false, &s_bForceAudioDS},
};

// The check boxes that show a value as it stands (1010 shows the opposite and the radio
// pair shows full screen).
struct Box {
  INT id;
  bool* value;
};
const Box kBoxes[] = {
    {kIdDisableAudio, &s_bDisableAudio},      {kIdEnableLogging, &s_bEnableLogging},
    {kIdEnableSleep, &s_bEnableSleep},        {kIdDisableOptiBlits, &s_bDisableOptmizedBlits},
    {kIdDisableLowMemDS, &s_bDisableLowMemDS}, {kIdDisableFreq, &s_bDisableFreq},
    {kIdForceAudioDS, &s_bForceAudioDS},
};

bool IsOn(HWND hDlg, INT id) { return GetDialogControlValue(hDlg, id) != 0; }

// The folder the program runs from, ending with "/"; empty when it cannot be read.
std::string ExecutableFolder() {
  std::string exe;
  if (!Path_GetExecutablePath(exe)) return {};
  const size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

}  // namespace

void ReadStartupOptions() {
  for (const Option& o : kOptions)
    *o.value = GetPrivateProfileInt(o.section, o.key, o.initial ? 1 : 0, s_sIniFile.c_str()) != 0;
}

void WriteStartupOptions() {
  for (const Option& o : kOptions) WritePrivateProfileInt(o.section, o.key, *o.value ? 1 : 0, s_sIniFile.c_str());
}

INT StartupDialog(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    SetCheckBoxValue(hDlg, kIdFullScreen, s_bFullScreen ? 1 : 0);
    SetCheckBoxValue(hDlg, kIdWindowed, s_bFullScreen ? 0 : 1);
    SetCheckBoxValue(hDlg, kId16BitFullScreen, s_bFullScreen32Bit ? 0 : 1);
    for (const Box& b : kBoxes) SetCheckBoxValue(hDlg, b.id, *b.value ? 1 : 0);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
      if (IsOn(hDlg, kIdFullScreen))
        s_bFullScreen = true;
      else if (IsOn(hDlg, kIdWindowed))
        s_bFullScreen = false;
      s_bFullScreen32Bit = !IsOn(hDlg, kId16BitFullScreen);
      for (const Box& b : kBoxes) *b.value = IsOn(hDlg, b.id);
      WriteStartupOptions();
      EndDialog(hDlg, IDOK);
      return TRUE;
    case IDCANCEL:
      EndDialog(hDlg, IDCANCEL);
      return TRUE;
    case kIdOpenUserData:
      // Handled, but the dialog must stay open, and any non-zero answer to a control
      // hit ends a dialog.
      Utils_BrowseWeb(s_sUserDataPath.c_str());
      return FALSE;
    default:
      return FALSE;
  }
}

INT DoStartupDialog() {
  if (!Path_GetUserDataFolder(s_sUserDataPath)) s_sUserDataPath = ExecutableFolder();
  char iniFile[1024];
  std::snprintf(iniFile, sizeof iniFile, "%s%s", s_sUserDataPath.c_str(), kStartupOptionsIniName);
  s_sIniFile = iniFile;
  ReadStartupOptions();
  return DialogBox(nullptr, "STARTUP_OPTIONS", nullptr, StartupDialog);
}

const std::string& StartupOptions_GetUserDataPath() { return s_sUserDataPath; }
const std::string& StartupOptions_GetIniFile() { return s_sIniFile; }

bool StartupOptions_WantedAtLaunch(int argc, const char* const* argv) {
  for (int i = 1; argv && i < argc; ++i)
    if (argv[i] && std::strcmp(argv[i], kStartupOptionsSwitch) == 0) return true;
  return false;
}

bool StartupOptions_RunAtLaunch(int argc, const char* const* argv) {
  if (!StartupOptions_WantedAtLaunch(argc, argv)) return true;
  const INT result = DoStartupDialog();
  if (result == IDOK || result == IDCANCEL) return result == IDOK;
  std::fprintf(stderr, "WARNING - the start-up options dialog could not be shown; starting with the stored options\n");
  return true;
}

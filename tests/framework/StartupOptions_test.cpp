// The start-up options dialog on a scripted dialog: what it shows from the store, what OK
// stores, Cancel, the user-data folder button and the launch switch.
#include "framework/StartupOptions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/platform/BrowseWeb.h"
#include "base/platform/DialogScript.h"
#include "base/platform/Path.h"
#include "base/platform/PrivateProfile.h"
#include "base/platform/WinConst.h"

namespace fs = std::filesystem;

namespace {

// Checks the start-up options without a display: a scripted backend stands in for the window. A
// test queues the player's actions with Set and Hit, then calls DoStartupDialog, which plays them
// until a button ends it; the script must therefore be complete before the call. Results are
// compared as whole maps, the nine stored options from ReadStored and the ten check values from
// Shown, so a change to a wrong key or box fails too. The fixture gives each test its own folder
// and an empty store through environment variables.
std::vector<std::string> g_Opened;
int RecordingOpener(const char* url) {
  g_Opened.push_back(url);
  return 0;
}

// The nine stored options as "Section:Key" -> stored text ("-" when missing).
using Stored = std::map<std::string, std::string>;
const char* const kKeys[][2] = {
    {"Audio", "DisableAllAudio"},   {"Display", "FullScreen"},      {"Display", "FullScreen32Bit"},
    {"Internal", "EnableLogging"},  {"Internal", "EnableSleep"},    {"Display", "DisableOptiBlits"},
    {"Audio", "DisableLowMemDS"},   {"Audio", "DisableFreqControl"}, {"Audio", "ForceAudioDS"},
};
Stored ReadStored() {
  Stored out;
  for (const auto& k : kKeys) {
    char text[32];
    // The tests write with another file name and still read the same values here: the store
    // follows XDG_CONFIG_HOME, not this name.
    GetPrivateProfileString(k[0], k[1], "-", text, sizeof text, "Ardenvale4.ini");
    out[std::string(k[0]) + ":" + k[1]] = text;
  }
  return out;
}
// What OK stores when nothing was changed.
const Stored kDefaults = {
    {"Audio:DisableAllAudio", "0"},  {"Display:FullScreen", "1"},      {"Display:FullScreen32Bit", "1"},
    {"Internal:EnableLogging", "0"}, {"Internal:EnableSleep", "0"},    {"Display:DisableOptiBlits", "0"},
    {"Audio:DisableLowMemDS", "0"},  {"Audio:DisableFreqControl", "0"}, {"Audio:ForceAudioDS", "0"},
};

// Used both to define the checks and to read them back, so an id left out here is neither on the
// dialog nor compared.
const int kCheckIds[] = {1002, 1004, 1006, 1008, 1009, 1010, 1011, 1012, 1013, 1015};

class StartupOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run side by side out of each other's folders.
    m_Root = fs::temp_directory_path() / ("ardv_startup_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_Root);
    fs::create_directories(m_Root);
    UseFreshStore("store");
    setenv("XDG_DATA_HOME", (m_Root / "data").c_str(), 1);
    setenv("HOME", m_Root.c_str(), 1);
    std::vector<CDialogScriptBackend::Control> controls;
    // The push buttons carry no check value, so they stay out of kCheckIds and of Shown().
    for (int id : {IDOK, IDCANCEL, 1014}) controls.push_back(Ctl(id));
    for (int id : kCheckIds) controls.push_back(Ctl(id));
    m_Backend.DefineWindow("STARTUP_OPTIONS", controls);
    Utils_SetUrlOpener(RecordingOpener);
    g_Opened.clear();
  }
  void TearDown() override {
    Utils_SetUrlOpener(nullptr);
    fs::remove_all(m_Root);
  }
  // Points the store at a folder of that name; a name not used before gives an empty store.
  void UseFreshStore(const std::string& name) { setenv("XDG_CONFIG_HOME", (m_Root / name).c_str(), 1); }
  static CDialogScriptBackend::Control Ctl(int32_t id) {
    CDialogScriptBackend::Control c;
    c.id = id;
    return c;
  }
  // The check values the dialog showed, as they stood when it closed.
  std::map<int, int> Shown() const {
    std::map<int, int> out;
    // Needs a dialog that has been shown: back() on an empty list is undefined, and Find is used
    // without a null check.
    for (int id : kCheckIds) out[id] = m_Backend.Shown().back().Find(id)->value;
    return out;
  }

  fs::path m_Root;
  CDialogScriptBackend m_Backend;
  // Declared after m_Backend because it takes its address; members are destroyed in reverse, so
  // the scope ends while the backend still exists.
  CDialogBackendScope m_Scope{&m_Backend};
};

TEST_F(StartupOptionsTest, NothingStoredShowsTheDefaultsAndOkStoresThem) {
  m_Backend.Hit(IDOK);
  EXPECT_EQ(DoStartupDialog(), IDOK);
  // Box 1010 is the reverse of its key: FullScreen32Bit defaults to 1 and shows as 0. The radios
  // 1002 and 1004 share the one key FullScreen.
  const std::map<int, int> expected = {{1002, 1}, {1004, 0}, {1006, 0}, {1008, 0}, {1009, 0},
                                       {1010, 0}, {1011, 0}, {1012, 0}, {1013, 0}, {1015, 0}};
  EXPECT_EQ(Shown(), expected);
  EXPECT_EQ(ReadStored(), kDefaults);
}

TEST_F(StartupOptionsTest, EachChoiceReachesItsOwnKey) {
  const struct {
    std::vector<std::pair<int, int16_t>> set;  // the player's changes
    const char* key;
    const char* stored;
  } rows[] = {
      {{{1010, 1}}, "Display:FullScreen32Bit", "0"},  // the box asks for 16-bit colour
      {{{1002, 0}, {1004, 1}}, "Display:FullScreen", "0"},
      {{{1002, 0}}, "Display:FullScreen", "1"},  // neither radio on: unchanged
      {{{1009, 1}}, "Audio:DisableAllAudio", "1"},
      {{{1008, 1}}, "Internal:EnableLogging", "1"},
      {{{1015, 1}}, "Internal:EnableSleep", "1"},
      {{{1006, 1}}, "Display:DisableOptiBlits", "1"},
      {{{1011, 1}}, "Audio:DisableLowMemDS", "1"},
      {{{1013, 1}}, "Audio:DisableFreqControl", "1"},
      {{{1012, 1}}, "Audio:ForceAudioDS", "1"},
  };
  int n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    // Without a new store the choice saved by one row would show up in the next, such as the
    // 16-bit "0" of the first row.
    UseFreshStore("row" + std::to_string(n++));
    for (const auto& [id, value] : row.set) m_Backend.Set(id, value);
    m_Backend.Hit(IDOK);
    EXPECT_EQ(DoStartupDialog(), IDOK);
    // One key differs from the defaults; where neither radio is on, the expected text equals the
    // default and the whole map stays as it was.
    Stored expected = kDefaults;
    expected[row.key] = row.stored;
    EXPECT_EQ(ReadStored(), expected);
  }
}

TEST_F(StartupOptionsTest, StoredValuesAreShownAndKept) {
  WritePrivateProfileInt("Internal", "EnableSleep", 1, "x.ini");
  WritePrivateProfileInt("Display", "FullScreen", 0, "x.ini");
  WritePrivateProfileInt("Display", "FullScreen32Bit", 0, "x.ini");
  WritePrivateProfileInt("Audio", "DisableAllAudio", 7, "x.ini");  // any non-zero number is on
  WritePrivateProfileString("Audio", "ForceAudioDS", "yes", "x.ini");  // not a number: the default
  m_Backend.Hit(IDOK);
  EXPECT_EQ(DoStartupDialog(), IDOK);
  // FullScreen 0 turns 1002 off and 1004 on, FullScreen32Bit 0 turns 1010 on, and the unreadable
  // "yes" leaves 1012 at its default, off.
  const std::map<int, int> shown = {{1002, 0}, {1004, 1}, {1006, 0}, {1008, 0}, {1009, 1},
                                    {1010, 1}, {1011, 0}, {1012, 0}, {1013, 0}, {1015, 1}};
  EXPECT_EQ(Shown(), shown);
  Stored expected = kDefaults;
  expected["Internal:EnableSleep"] = "1";
  expected["Display:FullScreen"] = "0";
  expected["Display:FullScreen32Bit"] = "0";
  // OK writes the state of the box, not the number it was read from: 7 shows as on and comes back
  // as 1. In the same way "yes" is replaced by "0".
  expected["Audio:DisableAllAudio"] = "1";
  EXPECT_EQ(ReadStored(), expected);
}

TEST_F(StartupOptionsTest, CancelStoresNothingAndTheGameDoesNotStart) {
  m_Backend.Set(1009, 1);
  m_Backend.Hit(IDCANCEL);
  EXPECT_EQ(DoStartupDialog(), IDCANCEL);
  Stored nothing;
  // Every key must still be missing, so Cancel may not write even the defaults, let alone the
  // changed 1009.
  for (const auto& [key, value] : kDefaults) nothing[key] = "-";
  EXPECT_EQ(ReadStored(), nothing);

  const char* argv[] = {"ardenvale4", kStartupOptionsSwitch};
  m_Backend.Hit(IDCANCEL);
  // The same Cancel by way of the launch switch gives false, which tells the caller not to start
  // the game.
  EXPECT_FALSE(StartupOptions_RunAtLaunch(2, argv));
  EXPECT_EQ(ReadStored(), nothing);
}

TEST_F(StartupOptionsTest, TheFolderButtonOpensTheUserDataFolderAndTheDialogStays) {
  m_Backend.Hit(1014);
  m_Backend.Hit(1014);
  m_Backend.Hit(IDOK);
  EXPECT_EQ(DoStartupDialog(), IDOK);
  // No step is left over, so neither press of the folder button ended the dialog before OK.
  EXPECT_EQ(m_Backend.StepsLeft(), 0u);
  // The trailing slash belongs to the path, as the ini file name is appended to it directly.
  const std::string folder = (m_Root / "data" / kPathUserDataFolderName).string() + "/";
  EXPECT_EQ(StartupOptions_GetUserDataPath(), folder);
  EXPECT_EQ(StartupOptions_GetIniFile(), folder + "Ardenvale4.ini");
  const std::string url = Utils_BrowsableURL(folder.c_str());
  // Two empty strings would also compare equal below, so an empty URL is ruled out first.
  ASSERT_FALSE(url.empty());
  EXPECT_EQ(g_Opened, (std::vector<std::string>{url, url}));
  EXPECT_EQ(ReadStored(), kDefaults);
}

TEST_F(StartupOptionsTest, WithoutAnApplicationSupportFolderTheProgramFolderServes) {
  // A folder cannot be created beneath a regular file, whatever rights the user has, so the data
  // folder fails reliably.
  std::ofstream(m_Root / "plain-file") << "x";
  setenv("XDG_DATA_HOME", (m_Root / "plain-file" / "data").c_str(), 1);  // cannot be made
  m_Backend.Hit(1014);
  m_Backend.Hit(IDOK);
  EXPECT_EQ(DoStartupDialog(), IDOK);
  std::string exe;
  ASSERT_TRUE(Path_GetExecutablePath(exe));
  // The fallback is the folder of the running program, here the test binary itself.
  const std::string folder = fs::path(exe).parent_path().string() + "/";
  EXPECT_EQ(StartupOptions_GetUserDataPath(), folder);
  EXPECT_EQ(g_Opened, (std::vector<std::string>{Utils_BrowsableURL(folder.c_str())}));
  // The store lies under XDG_CONFIG_HOME, which still works.
  EXPECT_EQ(ReadStored(), kDefaults);  // the options are still stored
}

TEST_F(StartupOptionsTest, TheLaunchSwitchDecidesWhetherTheDialogShows) {
  const char* plain[] = {"ardenvale4", "-dev123"};
  const char* asked[] = {"ardenvale4", "-dev123", kStartupOptionsSwitch};
  EXPECT_FALSE(StartupOptions_WantedAtLaunch(2, plain));
  // With a count of zero the null argument list must not be read.
  EXPECT_FALSE(StartupOptions_WantedAtLaunch(0, nullptr));
  // The switch is found behind another argument, not just in first place.
  EXPECT_TRUE(StartupOptions_WantedAtLaunch(3, asked));

  // Without the switch the answer is true straight away, and the empty Shown() proves that no
  // dialog was put up.
  EXPECT_TRUE(StartupOptions_RunAtLaunch(2, plain));
  EXPECT_TRUE(m_Backend.Shown().empty());

  m_Backend.Hit(IDOK);
  EXPECT_TRUE(StartupOptions_RunAtLaunch(3, asked));
  EXPECT_EQ(m_Backend.Shown().size(), 1u);
  EXPECT_EQ(ReadStored(), kDefaults);

  // A dialog that cannot be built leaves the options alone and lets the game start.
  CDialogScriptBackend empty;
  // This backend has no STARTUP_OPTIONS window defined, which is what makes the build fail.
  CDialogBackendScope scope(&empty);
  // The OK above filled the previous store, so a new one is needed to see that nothing is written.
  UseFreshStore("unshown");
  EXPECT_TRUE(StartupOptions_RunAtLaunch(3, asked));
  EXPECT_EQ(ReadStored().at("Display:FullScreen"), "-");
}

}  // namespace

// The save game: the file's layout and its checks on reading (damaged files leave the snapshot
// globals untouched), the size limit, failed and interrupted writes keeping the old save, and a
// level in mid-play going through snapshot, file and load back to the same bytes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/fen/FenEncrypt.h"
#include "base/fen/GameGlobals.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "devices/sound/DSMStrm.h"
#include "devices/sound/SoundMixer.h"
#include "game/play/PlayState.h"
#include "game/talk/TipMgr.h"
#include "game/play/SaveFile.h"
#include "game/app/GameMgr.h"
#include "game/app/GameTestEnv.h"
#include "game/app/MessageBoxState.h"
#include "game/app/StateMgr.h"
#include "game/town/TownScenario.h"
#include "game/app/User.h"
#include "vex/Vex.h"

namespace fs = std::filesystem;

namespace {

// A sound device that mixes privately and never opens the audio output.
class QuietSoundDevice : public CDirectSoundMgrStreamRez {
 public:
  ~QuietSoundDevice() override { CDirectSoundMgr::Term(); }
  BOOL Init(HWND window, DWORD level, DWORD flags, CSoundMixer* = nullptr) override {
    return CDirectSoundMgr::Init(window, level, flags, &m_Mixer);
  }

 private:
  CSoundMixer m_Mixer;
};

HWND Window() {
  static int window;
  return reinterpret_cast<HWND>(&window);
}

std::vector<BYTE> Snapshot(size_t n, BYTE seed) {
  std::vector<BYTE> s(n);
  for (size_t i = 0; i < n; ++i) s[i] = BYTE(seed + i * 7);
  return s;
}

std::vector<BYTE> Compose(const std::vector<BYTE>& snapshot, int mode = 0) {
  std::vector<BYTE> file(kSaveFileSize, 0xEE);
  EXPECT_TRUE(SaveFile_Compose(snapshot.data(), DWORD(snapshot.size()), mode, file.data()));
  return file;
}

std::vector<BYTE> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const std::vector<BYTE>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A profile, a user data folder, an engine on the memory display and a play screen whose record
// the test controls through the town it sets up.
class SaveGameTest : public TownScenario {
 protected:
  void SetUp() override {
    TownScenario::SetUp();
    fs::create_directories(env.root / "user");
    const std::string folder = (env.root / "user").string() + "/";
    std::strcpy(g_sUserDataPath, folder.c_str());
    g_UserMgr.Clear();
    g_User.Clear();
    CUserMgr::SetAccountNameSource([] { return std::string("Kim"); });
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    DDrawMemory_Display() = DDrawMemoryDisplay{};
    CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return new QuietSoundDevice(); });
    ASSERT_TRUE(g_Vex.Init(Window(), 64, 48, 32, VEXF_WINDOWED));
    AddMapFrames();
    g_StateMgr.Init(nullptr);
    g_pPlayState = &play;
    g_dwSaveDataSize = 0;
    g_bUseSaveGameData = false;
    std::memset(g_SaveData, 0, sizeof g_SaveData);
    g_nLevel = 5;
    g_nStartLevel = 1;
    g_nTrack = 2;
    play.m_nSubState = 2;
    ASSERT_TRUE(g_GameMgr.ExistValidSaveFile(2) == false);
    char name[kGameTextRoom];
    ASSERT_TRUE(g_User.GetSaveFileName(name, sizeof name, 2));
    path = name;
  }
  void TearDown() override {
    g_pPlayState = nullptr;
    g_StateMgr.Term();  // the screen a successful load set
    g_Vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
    CUserMgr::SetAccountNameSource(nullptr);
    g_UserMgr.Clear();
    g_User.Clear();
    g_sUserDataPath[0] = '\0';
    g_dwSaveDataSize = 0;
    g_bUseSaveGameData = false;
    g_nPlayMode = 0;
    TownScenario::TearDown();
  }

  // Puts a snapshot of the given bytes in the buffer and writes it to the file.
  bool SaveBytes(const std::vector<BYTE>& snapshot) {
    std::memcpy(g_SaveData, snapshot.data(), snapshot.size());
    g_dwSaveDataSize = DWORD(snapshot.size());
    return g_GameMgr.SaveGameDataToFile();
  }

  // The four globals a load may change, to show a refused load left them alone.
  struct Globals {
    std::vector<BYTE> data;
    DWORD size;
    bool use;
    int mode;
    bool operator==(const Globals&) const = default;
  };
  static Globals Take() {
    return {std::vector<BYTE>(g_SaveData, g_SaveData + kSaveDataRoom), g_dwSaveDataSize, g_bUseSaveGameData,
            g_nPlayMode};
  }

  std::vector<BYTE> Record() {
    std::vector<BYTE> out(kSaveDataRoom);
    BYTE* end = play.Save(out.data(), out.data() + out.size());
    EXPECT_NE(end, nullptr);
    out.resize(end ? size_t(end - out.data()) : 0);
    return out;
  }

  GameTestEnv env;
  CPlayState play;
  fs::path path;
};

}  // namespace

TEST(SaveFileLayout, ComposesLettersThenMarkers) {
  const std::vector<BYTE> snap = {1, 2, 3};
  const std::vector<BYTE> file = Compose(snap, 1);
  char letters[16];
  ASSERT_TRUE(fenEncryptFromBuf(snap.data(), 3, letters, sizeof letters, 0));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data())), letters);
  EXPECT_EQ(std::strlen(letters), 8u);
  for (size_t i = 8; i < kSaveFileSize; ++i) {
    const BYTE want = i == kSaveVersionOffset ? 42 : i == kSaveModeOffset ? 1 : 0;
    ASSERT_EQ(file[i], want) << "byte " << i;
  }
  std::vector<BYTE> out(kSaveFileSize, 0x55);
  const std::vector<BYTE> before = out;
  EXPECT_FALSE(SaveFile_Compose(snap.data(), 0, 0, out.data()));
  EXPECT_FALSE(SaveFile_Compose(snap.data(), 3, 2, out.data()));
  EXPECT_FALSE(SaveFile_Compose(Snapshot(kSaveMaxSnapshot + 1, 0).data(), kSaveMaxSnapshot + 1, 0, out.data()));
  EXPECT_EQ(out, before);
}

// The damaged saves: each fails with its log line.
TEST(SaveFileLayout, DamagedFilesFailWithTheirLine) {
  const std::vector<BYTE> good = Compose(Snapshot(500, 3));
  const std::string shortRead = "CGameMgr::LoadGame() - Unable to read all the data from the save file!";
  const std::string decrypt = "CGameMgr::LoadGame() - Unable to decrypt the save data!";
  struct Case {
    const char* what;
    std::function<void(std::vector<BYTE>&)> damage;
    std::string line;
  };
  const Case cases[] = {
      {"one byte short", [](std::vector<BYTE>& f) { f.pop_back(); }, shortRead},
      {"empty file", [](std::vector<BYTE>& f) { f.clear(); }, shortRead},
      {"version 41", [](std::vector<BYTE>& f) { f[kSaveVersionOffset] = 41; },
       "CGameMgr::LoadGame() - Save file version mismatch! (41 / 42)"},
      {"version 0", [](std::vector<BYTE>& f) { f[kSaveVersionOffset] = 0; },
       "CGameMgr::LoadGame() - Save file version mismatch! (0 / 42)"},
      {"mode 2", [](std::vector<BYTE>& f) { f[kSaveModeOffset] = 2; },
       "CGameMgr::LoadGame() - Invalid game mode in save data!"},
      {"mode 255", [](std::vector<BYTE>& f) { f[kSaveModeOffset] = 255; },
       "CGameMgr::LoadGame() - Invalid game mode in save data!"},
      {"check byte changed", [](std::vector<BYTE>& f) { f[1] = f[1] == 'a' ? 'b' : 'a'; }, decrypt},
      {"a data letter changed", [](std::vector<BYTE>& f) { f[40] = f[40] == 'a' ? 'b' : 'a'; }, decrypt},
      {"a non-letter in the text", [](std::vector<BYTE>& f) { f[10] = '!'; }, decrypt},
      {"no text", [](std::vector<BYTE>& f) { std::fill(f.begin(), f.begin() + 1002, 0); }, decrypt},
      {"text runs into the version byte",
       [](std::vector<BYTE>& f) { std::fill(f.begin(), f.begin() + kSaveVersionOffset, 'a'); }, decrypt},
      {"two letters: no snapshot at all",
       [](std::vector<BYTE>& f) {
         std::fill(f.begin(), f.begin() + 1002, 0);
         f[0] = f[1] = 'a';
       },
       decrypt},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> file = good;
    c.damage(file);
    std::vector<BYTE> scratch(kSaveFileSize, 0x77);
    DWORD length = 99;
    int mode = 7;
    std::string error;
    EXPECT_FALSE(SaveFile_Decode(file.data(), file.size(), scratch.data(), length, mode, error)) << c.what;
    EXPECT_EQ(error, c.line) << c.what;
    EXPECT_EQ(length, 99u) << c.what;
    EXPECT_EQ(mode, 7) << c.what;
  }
}

TEST_F(SaveGameTest, DamagedSavesLeaveTheFourGlobalsUntouched) {
  const std::vector<BYTE> kept = Snapshot(300, 9);
  ASSERT_TRUE(SaveBytes(kept));
  const std::vector<BYTE> good = ReadAll(path);
  ASSERT_EQ(good.size(), kSaveFileSize);
  g_nPlayMode = 1;
  const Globals before = Take();
  const std::vector<std::vector<BYTE>> damaged = [&] {
    std::vector<std::vector<BYTE>> d(5, good);
    d[0].pop_back();
    d[1][kSaveVersionOffset] = 41;
    d[2][kSaveModeOffset] = 2;
    d[3][3] = d[3][3] == 'a' ? 'b' : 'a';
    std::fill(d[4].begin(), d[4].begin() + kSaveVersionOffset, 'a');
    return d;
  }();
  for (size_t i = 0; i < damaged.size(); ++i) {
    WriteAll(path, damaged[i]);
    EXPECT_FALSE(g_GameMgr.LoadGame()) << "case " << i;
    EXPECT_TRUE(Take() == before) << "case " << i;
  }
  // A longer file is read as its first 218,000 bytes.
  std::vector<BYTE> longer = good;
  longer.push_back('x');
  WriteAll(path, longer);
  EXPECT_TRUE(g_GameMgr.LoadGame());
  EXPECT_EQ(g_dwSaveDataSize, kept.size());
  EXPECT_TRUE(std::equal(kept.begin(), kept.end(), g_SaveData));
  // The file was accepted; the play screen it opened then refused 300 bytes that are no record.
  EXPECT_FALSE(g_bUseSaveGameData);
  EXPECT_EQ(g_nPlayMode, 0);
}

TEST_F(SaveGameTest, TheLongestSnapshotIsKeptAndOneMoreByteRefused) {
  const std::vector<BYTE> longest = Snapshot(kSaveMaxSnapshot, 1);
  ASSERT_TRUE(SaveBytes(longest));
  const std::vector<BYTE> file = ReadAll(path);
  EXPECT_EQ(file[kSaveVersionOffset - 1], 0);
  std::memset(g_SaveData, 0, sizeof g_SaveData);
  ASSERT_TRUE(g_GameMgr.LoadGame());
  EXPECT_EQ(g_dwSaveDataSize, kSaveMaxSnapshot);
  EXPECT_TRUE(std::equal(longest.begin(), longest.end(), g_SaveData));

  EXPECT_FALSE(SaveBytes(Snapshot(kSaveMaxSnapshot + 1, 2)));
  EXPECT_EQ(ReadAll(path), file);
  g_dwSaveDataSize = 0;
  EXPECT_FALSE(g_GameMgr.SaveGameDataToFile());
  EXPECT_EQ(ReadAll(path), file);
}

TEST_F(SaveGameTest, AFailedWriteKeepsTheOldSave) {
  ASSERT_TRUE(SaveBytes(Snapshot(2000, 4)));
  const std::vector<BYTE> old = ReadAll(path);
  const std::vector<BYTE> next = Snapshot(2000, 5);
  std::memcpy(g_SaveData, next.data(), next.size());

  // A full disk: the writer's process may write no more than 100,000 bytes to any file.
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100000, 100000};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(g_GameMgr.SaveGameDataToFile() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write reported success";
  EXPECT_EQ(ReadAll(path), old);

  // An unwritable place: the save's name is taken by a folder in a copy of the user folder.
  const fs::path other = env.root / "other";
  fs::create_directories(other / ("Ardenvale4_Track2_" + std::string(g_User.GetGuid()) + ".sav"));
  std::strcpy(g_sUserDataPath, (other.string() + "/").c_str());
  EXPECT_FALSE(g_GameMgr.SaveGameDataToFile());
  std::strcpy(g_sUserDataPath, (path.parent_path().string() + "/").c_str());
  EXPECT_EQ(ReadAll(path), old);
  // The career save also writes the profile's award file beside it; nothing else stays.
  const fs::path awards = path.parent_path() / ("Ardenvale4_Award_" + std::string(g_User.GetGuid()) + ".sav");
  for (const auto& entry : fs::directory_iterator(path.parent_path()))
    EXPECT_TRUE(entry.path() == path || entry.path() == awards) << entry.path() << " left behind";
}

// A writer killed at any moment of a save leaves the old save or the new one.
TEST_F(SaveGameTest, AWriterKilledMidSaveLeavesAWholeSave) {
  const std::vector<BYTE> a = Snapshot(60000, 1), b = Snapshot(90000, 2);
  ASSERT_TRUE(SaveBytes(a));
  for (int round = 0; round < 40; ++round) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      for (int i = 0;; ++i) SaveBytes(i % 2 ? a : b);
    }
    usleep(useconds_t(2000 + round * 1537 % 30000));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::memset(g_SaveData, 0, sizeof g_SaveData);
    ASSERT_TRUE(g_GameMgr.LoadGame()) << "round " << round;
    const std::vector<BYTE> got(g_SaveData, g_SaveData + g_dwSaveDataSize);
    EXPECT_TRUE(got == a || got == b) << "round " << round;
  }
  // The next save sweeps what the killed writers left: only the save and its award file remain.
  ASSERT_TRUE(SaveBytes(a));
  char name[512];
  ASSERT_TRUE(g_User.GetSaveFileName(name, sizeof name, 2));
  const fs::path save = name;
  const fs::path awards = save.parent_path() / ("Ardenvale4_Award_" + std::string(g_User.GetGuid()) + ".sav");
  for (const auto& entry : fs::directory_iterator(save.parent_path()))
    EXPECT_TRUE(entry.path() == save || entry.path() == awards) << entry.path() << " left behind";
}

TEST_F(SaveGameTest, ExistenceAndDeletionFollowTheCurrentProfile) {
  EXPECT_FALSE(g_GameMgr.ExistValidSaveFile(2));
  ASSERT_TRUE(SaveBytes(Snapshot(10, 0)));
  EXPECT_TRUE(g_GameMgr.ExistValidSaveFile(2));
  EXPECT_FALSE(g_GameMgr.ExistValidSaveFile(3));
  g_GameMgr.DeleteSaveFile(2);
  EXPECT_FALSE(g_GameMgr.ExistValidSaveFile(2));
  g_GameMgr.DeleteSaveFile(2);  // a missing file is no error
}

TEST_F(SaveGameTest, NoPlayScreenOrEngineNoSave) {
  ASSERT_TRUE(g_GameMgr.SaveGameDataToMemory());
  const DWORD size = g_dwSaveDataSize;
  g_pPlayState = nullptr;
  EXPECT_FALSE(g_GameMgr.SaveGameDataToMemory());
  EXPECT_FALSE(g_GameMgr.SaveGameDataToFile());
  EXPECT_FALSE(g_GameMgr.SaveGame());
  EXPECT_EQ(g_dwSaveDataSize, size);
  EXPECT_FALSE(fs::exists(path));
}

// A level in mid-play, a job running, the events' timers set and a blackout on, goes through the
// snapshot, both writers and the load, and comes back byte for byte.
TEST_F(SaveGameTest, MidPlayRecordRoundTripsThroughTheFile) {
  const int house = Row(1)[kHDPower];
  const int cinema = Row(16)[kHDPower];
  Level level;
  level.powerStart = house + cinema / 2;
  ASSERT_TRUE(LoadLevel(level, kRowPlots, "[Plot 1]\nModel=1\nOwner=1\n[Plot 2]\nModel=0\nOwner=1\n"
                                          "[Plot 3]\nModel=0\nOwner=1\n"));
  ASSERT_TRUE(Plot(1)->StartConstructJob(16));
  Wait(DWORD(Row(16)[kHDConstruct + 1]) * 1000 + 500);
  ASSERT_TRUE(g_MapMgr.IsBlackout());
  ASSERT_TRUE(Plot(2)->StartConstructJob(37));
  Wait(1000);
  g_EventMgr.Damage().SetTimer(4321);
  std::strcpy(g_sGameGuid, "0123-abcd");
  g_int64GameStartTime = 0x1234567887654321LL;
  g_nScore = 777;
  // What a running screen holds: the track's level count as the archive gives it.
  g_nNumTrackLevels = CLevelMgr::CalculateNumLevelsForTrack(g_nTrack);
  play.m_nSubStateDelay = 5;
  play.m_dwSubStateDelayTime = g_dwGameTime + 1500;

  ASSERT_TRUE(g_GameMgr.SaveGameDataToMemory());
  const std::vector<BYTE> first(g_SaveData, g_SaveData + g_dwSaveDataSize);
  EXPECT_EQ(first, Record());
  ASSERT_TRUE(g_GameMgr.SaveGameDataToFile());
  ASSERT_TRUE(g_GameMgr.SaveGame());  // the second writer: the same record from the same town

  // Everything changes before the load.
  Wait(3000);
  g_sGameGuid[0] = '\0';
  g_nScore = 0;
  play.Clear();
  std::memset(g_SaveData, 0, sizeof g_SaveData);
  ASSERT_TRUE(g_GameMgr.LoadGame());
  ASSERT_EQ(g_dwSaveDataSize, first.size());
  // The play screen the load opened restored the level and carries it on in play.
  auto* screen = dynamic_cast<CPlayState*>(g_StateMgr.GetCurState());
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(g_pPlayState, screen);
  EXPECT_EQ(screen->GetSubState(), 2);
  std::vector<BYTE> fromScreen(kSaveDataRoom);
  BYTE* screenEnd = screen->Save(fromScreen.data(), fromScreen.data() + fromScreen.size());
  ASSERT_NE(screenEnd, nullptr);
  fromScreen.resize(size_t(screenEnd - fromScreen.data()));
  EXPECT_EQ(fromScreen, first);
  g_bGameOver = true;  // leaving it writes no automatic save over the file
  g_StateMgr.Term();
  g_bGameOver = false;
  g_pPlayState = &play;
  g_pTownEngine = &g_Vex;  // the ended screen took the town's engine with it
  ASSERT_NE(play.Load(g_SaveData, g_SaveData + g_dwSaveDataSize), nullptr);
  EXPECT_EQ(Record(), first);
  EXPECT_TRUE(g_MapMgr.IsBlackout());
  EXPECT_STREQ(g_sGameGuid, "0123-abcd");
  EXPECT_EQ(g_int64GameStartTime, 0x1234567887654321LL);
  EXPECT_EQ(g_nScore, 777);
  EXPECT_EQ(play.m_nSubStateDelay, 5);
  EXPECT_TRUE(g_bOkToSave);
}

// Every field of the play block is checked as it is read; a refused block changes nothing.
TEST_F(SaveGameTest, DamagedPlayBlocksAreRefused) {
  std::strcpy(g_sGameGuid, "guid");
  std::vector<BYTE> good(kPlayBlockSize);
  ASSERT_EQ(play.SavePlayBlock(good.data(), good.data() + good.size()), good.data() + good.size());
  struct Case {
    const char* what;
    size_t at;
    DWORD value;
  } const cases[] = {
      {"level 0", 0, 0},          {"level 100", 0, 100},        {"start level 0", 12, 0},
      {"track 0", 20, 0},         {"track 100", 20, 100},       {"level count -1", 24, DWORD(-1)},
      {"cheater flag 2", 32, 2},  {"level-done flag 7", 60, 7}, {"travel flag 2", 76, 2},
      {"tech flag 2", 180, 2},    {"sub-state 3", 184, 3},      {"sub-state 15", 184, 15},
      {"delay sub-state 4", 192, 4}, {"click sub-state 98", 208, 98},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> bad = good;
    for (int i = 0; i < 4; ++i) bad[c.at + i] = BYTE(c.value >> (8 * i));
    g_nLevel = 3;
    play.m_nSubState = 2;
    EXPECT_EQ(play.LoadPlayBlock(bad.data(), bad.data() + bad.size()), nullptr) << c.what;
    EXPECT_EQ(g_nLevel, 3) << c.what;
    EXPECT_EQ(play.m_nSubState, 2) << c.what;
  }
  std::vector<BYTE> unterminated = good;
  std::fill(unterminated.begin() + 88, unterminated.begin() + 152, 'g');
  EXPECT_EQ(play.LoadPlayBlock(unterminated.data(), unterminated.data() + unterminated.size()), nullptr);
  EXPECT_EQ(play.LoadPlayBlock(good.data(), good.data() + good.size() - 1), nullptr);
  EXPECT_EQ(play.LoadPlayBlock(good.data(), good.data() + good.size()), good.data() + good.size());
}

// A record cut anywhere is refused, never read past its end.
TEST_F(SaveGameTest, ACutRecordIsRefused) {
  ASSERT_TRUE(LoadLevel({}, kRowPlots, "[Plot 1]\nModel=1\nOwner=1\n"));
  const std::vector<BYTE> record = Record();
  for (size_t cut : {size_t(0), size_t(4), size_t(9), record.size() / 3, record.size() / 2, record.size() - 240,
                     record.size() - 1}) {
    std::vector<BYTE> part(record.begin(), record.begin() + long(cut));
    EXPECT_EQ(play.Load(part.data(), part.data() + part.size()), nullptr) << cut;
  }
  EXPECT_EQ(play.Load(record.data(), record.data() + record.size()), record.data() + record.size());
  EXPECT_EQ(Record(), record);
}

// Closing the save question with yes (either of its yes buttons) sends the save-and-leave command
// at once: one more frame, the file, and the title screen, all before the closed box's handler
// has returned.
TEST_F(SaveGameTest, SaveAndLeaveRunsInsideTheClosedBoxHandler) {
  Level level;
  ASSERT_TRUE(LoadLevel(level, kRowPlots, "[Plot 1]\nModel=1\nOwner=1\n"));
  g_dwDeltaTime = 100;
  CMessageBoxState::m_nButtonPressed = kMessageBoxNo;
  EXPECT_TRUE(play.OnCommand(42045, 43043));
  EXPECT_FALSE(g_GameMgr.ExistValidSaveFile(2));
  EXPECT_EQ(g_dwSaveDataSize, 0u);

  const DWORD played = g_dwPlayTime;
  CMessageBoxState::m_nButtonPressed = 44036;
  EXPECT_TRUE(play.OnCommand(42045, 43043));
  EXPECT_EQ(g_dwPlayTime, played + 100);  // the frame ran, and took the snapshot
  ASSERT_GT(g_dwSaveDataSize, 0u);
  EXPECT_TRUE(g_GameMgr.ExistValidSaveFile(2));
  EXPECT_EQ(g_StateMgr.GetCurStateID(), 3u);
  const std::vector<BYTE> snapshot(g_SaveData, g_SaveData + g_dwSaveDataSize);
  std::memset(g_SaveData, 0, sizeof g_SaveData);
  g_pPlayState = nullptr;  // the loaded game opens its own play screen
  ASSERT_TRUE(g_GameMgr.LoadGame());
  EXPECT_EQ(std::vector<BYTE>(g_SaveData, g_SaveData + g_dwSaveDataSize), snapshot);
  g_bGameOver = true;
  g_StateMgr.Term();
  g_bGameOver = false;
}

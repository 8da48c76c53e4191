// Typed codes on the fake frame clock: whole words from the start of the typed text post their
// command once, pauses and keys outside the range start over, cheats mark the game, and the clock's
// wrap does not stop a word typed across it.
#include "game/app/CheatMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "framework/FakeGameClock.h"

namespace {

class CheatMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WinMessage_Init());
    WinMessage_SetWindowHandler(Window(), [this](const WinEvent& event) {
      if (event.message == WM_COMMAND) commands.push_back(int(event.wParam & 0xFFFF));
      return true;
    });
    cheats.Init(Window());
  }
  void TearDown() override {
    WinMessage_SetWindowHandler(Window(), nullptr);
    WinMessage_Term();
  }
  static HWND Window() {
    static int window;
    return reinterpret_cast<HWND>(&window);
  }
  // Types the text with the given gap between keys; returns the commands posted meanwhile.
  std::vector<int> Type(const std::string& text, DWORD gap = 100) {
    for (char c : text) {
      clock.now += gap;
      cheats.OnKeyDown(static_cast<unsigned char>(c));
    }
    commands.clear();
    WinMessage_PumpPosted();
    return commands;
  }

  FakeGameClock clock{10000};
  CCheatMgr cheats;
  std::vector<int> commands;
};

}  // namespace

TEST_F(CheatMgrTest, WordsPostTheirCommands) {
  const struct {
    const char* typed;
    std::vector<int> posted;
    bool cheater;
  } rows[] = {
      {"ZUDKEMB", {40001}, false},
      {"zudkemb", {}, false},                   // letters count only as capitals
      {"XZUDKEMB", {}, false},                  // a word counts only from the start
      {"XZUD KEMB", {}, false},                 // the space empties the text, "KEMB" is too short
      {"X ZUDKEMBRAVYNQE", {40001, 40001}, false},
      {"MELDROKU", {45245}, true},
      {"VARQUES5", {44096}, false},
      {"KELV", {}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    cheats.Init(Window());
    EXPECT_EQ(row.posted, Type(row.typed));
    EXPECT_EQ(row.cheater, cheats.IsCheater());
  }
}

TEST_F(CheatMgrTest, PausesAndTheClockWrap) {
  Type("ZUDK");
  EXPECT_EQ(std::vector<int>{}, Type("EMB", 2000));  // the pause lost "ZUDK"; "EMB" alone is too short
  EXPECT_EQ(std::vector<int>{}, Type("ZUDKEMB", 1501));
  EXPECT_EQ(std::vector<int>{40001}, Type(" ZUDKEMB", 1500));
  clock.now = 0xFFFFFFFFu - 300;
  EXPECT_EQ(std::vector<int>{40001}, Type("RAVYNQE", 100));  // typed across the wrap
}

TEST_F(CheatMgrTest, TableLimitsAndTheSavedMark) {
  EXPECT_EQ(21, cheats.GetNumEntries());
  for (int i = 0; i < 20; ++i) cheats.SetNonCheat("FILLER", 1);
  EXPECT_EQ(CCheatMgr::kMaxEntries, cheats.GetNumEntries());
  // A code of the full 32 characters has no terminator and is compared within its bounds.
  const std::string full(32, 'Q');
  CCheatMgr small;
  small.Init(Window());
  small.SetCheat(full.c_str(), 45234, 0);
  ASSERT_NE(nullptr, small.GetCheat(full.c_str()));
  EXPECT_EQ(nullptr, small.GetCheat((full + "Q").c_str()));
  EXPECT_EQ(nullptr, small.GetCheat(full.substr(0, 31).c_str()));
  EXPECT_EQ(nullptr, small.GetCheat(nullptr));
  small.SetCheat("ZZZZZZ", 45000, 0);
  cheats.SetCheat("OVERFLOW", 45001, 0);  // the 33rd entry is ignored
  EXPECT_EQ(nullptr, cheats.GetCheat("OVERFLOW"));

  Type("MELDROKU");
  BYTE block[4] = {};
  EXPECT_EQ(block + 4, cheats.Save(block));
  EXPECT_EQ(1, block[0]);
  CCheatMgr loaded;
  EXPECT_EQ(block + 4, loaded.Load(block));
  EXPECT_TRUE(loaded.IsCheater());
  const BYTE high[4] = {0, 0, 0, 0x80};
  loaded.Load(high);
  EXPECT_TRUE(loaded.IsCheater());
  const BYTE zero[4] = {};
  loaded.Load(zero);
  EXPECT_FALSE(loaded.IsCheater());
  EXPECT_EQ(nullptr, loaded.Load(nullptr));
  EXPECT_EQ(nullptr, loaded.Save(nullptr));
}

// A long run of keys never overflows the typed text: past 200 characters it starts over.
TEST_F(CheatMgrTest, LongTypingStartsOver) {
  Type(std::string(450, 'A'), 10);
  EXPECT_LE(std::string(cheats.GetTyped()).size(), size_t(CCheatMgr::kMaxTyped) + 1);
  EXPECT_EQ(std::vector<int>{}, Type(" " + std::string(200, 'A') + "ZUDKEMB", 10));
  EXPECT_EQ(std::vector<int>{40001}, Type(" " + std::string(201, 'A') + "ZUDKEMB", 10));
}

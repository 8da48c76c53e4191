// The title screen brought up on the game's engine with an archive made from the sample content
// (changed by the test where it injects a fault): the engine's delays and the game clock step
// together frame by frame, wipes run on a clock that only moves when told, and the commands the
// title posts are queued for the test, which hands the title's own back to it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "base/rez/RezMgr.h"
#include "base/rez/RezPack.h"
#include "framework/FakeGameClock.h"
#include "game/GameEngine.h"
#include "base/fen/FenInfoLoad.h"
#include "game/app/DlgFuncs.h"
#include "game/app/GameMgr.h"
#include "game/app/StateMgr.h"
#include "game/app/User.h"
#include "game/frontend/TitleMapMgr.h"
#include "game/frontend/TitlePost.h"
#include "game/screenkit/Fades.h"
#include "game/frontend/TitleState.h"
#include "vex/AniMgr.h"
#include "vex/DynamicMgr.h"
#include "vex/FixedMgr.h"
#include "vex/ImageMgr.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"
#include "vex/VexObj.h"

namespace titletest {

// The staged sample content as an archive tree, cut to what the title uses (the game-wide
// pictures of the houses, particles, pointers, message boxes and the map frames), so that it loads
// quickly.
inline CRezPackDir StagedContent() {
  CRezPackDir root;
  std::string error;
  EXPECT_TRUE(RezPack_ScanFolder(std::string(ARDV_BINARY_DIR) + "/content/stage", root, error)) << error;
  const auto keep = [](std::vector<CRezPackDir>& dirs, std::initializer_list<const char*> names) {
    std::erase_if(dirs, [&](const CRezPackDir& d) {
      return std::none_of(names.begin(), names.end(), [&](const char* n) { return d.name == n; });
    });
  };
  keep(root.dirs, {"GAME", "MAPS", "TITLE", "AMBIENTS", "MUSIC", "CAMPAIGNS"});
  for (CRezPackDir& game : root.dirs)
    if (game.name == "GAME")
      for (CRezPackDir& sub : game.dirs)
        if (sub.name == "IMAGES") keep(sub.dirs, {"DUMMY", "HOUSES", "PARTICLES", "POPUPS", "MESSAGEBOXES", "MESSAGEBOXHEADERS", "BUTTONS"});
  return root;
}

// The folder at the path (upper-case names), or null.
inline CRezPackDir* FindDir(CRezPackDir& root, std::initializer_list<const char*> path) {
  CRezPackDir* dir = &root;
  for (const char* name : path) {
    auto it = std::find_if(dir->dirs.begin(), dir->dirs.end(), [&](const CRezPackDir& d) { return d.name == name; });
    if (it == dir->dirs.end()) return nullptr;
    dir = &*it;
  }
  return dir;
}

inline void RemoveItem(CRezPackDir* dir, const char* name) {
  ASSERT_NE(dir, nullptr);
  const size_t before = dir->items.size();
  std::erase_if(dir->items, [&](const CRezPackItem& item) { return item.name == name; });
  ASSERT_LT(dir->items.size(), before) << name;
}

inline std::vector<std::pair<DWORD, LONG>>& Posted() {
  static std::vector<std::pair<DWORD, LONG>> s_posted;
  return s_posted;
}

}  // namespace titletest

class TitleScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    titletest::Posted().clear();
    g_TitlePoster.post = [](DWORD command, LONG value) { titletest::Posted().push_back({command, value}); };
    g_TitlePoster.send = g_TitlePoster.post;
    // The opening wipe's frames go nowhere: no test looks at the screen it shows, and each of
    // its hundreds of steps would present a whole picture on the memory display.
    m_pfnPresent = g_pfnFadesPresent;
    g_pfnFadesPresent = [](CVirtPage*, const RECT&) {};
    g_dwGameTime = 1000;
    g_dwDeltaTime = 0;
    g_bIsPlayingTitleMusic = false;
    CTitleState::ResetPlotDriver();
    // The build parameters at their defaults, and the picture's texts (the profile and the
    // version) empty, whatever ran before.
    g_FenInfo.Clear();
    GameMgr_ReadBuildParameters();
    g_User.Term();
    m_pVersion = g_sVersionString;
    g_sVersionString = nullptr;
  }
  void TearDown() override {
    g_StateMgr.Term();
    g_TitleMapMgr.Term();
    g_TitlePoster = STitlePoster{};
    g_pfnFadesPresent = m_pfnPresent;
    g_sVersionString = m_pVersion;
    if (m_bFont) GameEngine_UnloadFonts();
    if (g_Vex.IsValid()) GameEngine_Stop();
    g_RezMgr.Close();
  }

  // Opens the tree as the game's archive and starts the engine with the game-wide pictures and
  // animation programs and every behaviour, as the game manager does before the first screen.
  void Open(const CRezPackDir& root, bool startEngine = true) {
    std::string error;
    ASSERT_TRUE(RezPack_Build(root, "TEST", m_Archive, error)) << error;
    ASSERT_TRUE(g_RezMgr.OpenFromMemory(m_Archive.data(), m_Archive.size()));
    if (startEngine) {
      ASSERT_NO_FATAL_FAILURE(GameEngine_StartWithLogics(1024, 768));
    }
    LoadGlobals();
  }
  void LoadGlobals() {
    if (CRezDir* images = g_RezMgr.GetDirFromPath("GAME_IMAGES")) g_Vex.GetImageMgr()->AddImageSets(images, "GAME", "_");
    if (CRezDir* anis = g_RezMgr.GetDirFromPath("GAME_ANIS")) g_Vex.GetAniMgr()->AddAnis(anis, "GAME", "_");
    GameEngine_LoadPrimaryFont();
    m_bFont = true;
    g_StateMgr.Init(nullptr);
  }
  // Sets the title from the seed.
  void StartTitle(uint32_t seed) {
    Fen_Randomize(seed);
    // The opening wipe runs in frames of the longest step it counts (every read of the clock
    // moves it on that far) rather than one frame a step: each frame copies what it reveals onto
    // a page of the screen's size, which is slow on the memory display under the checkers.
    m_Clock.stepPerRead = 60;
    const bool set = g_StateMgr.SetState(3);
    m_Clock.stepPerRead = 0;
    ASSERT_TRUE(set);
    ASSERT_EQ(g_StateMgr.GetCurStateID(), 3u);
    // The ambient loop's draw without repetition lives for the whole program, so how many draws
    // the start took depends on the tests before: the town's life draws from the seed again.
    Fen_Randomize(seed + 1);
  }
  CTitleState* Title() { return dynamic_cast<CTitleState*>(g_StateMgr.GetCurState()); }

  // One frame of the title: its own update, then the engine frame with the behaviours' delays
  // stepped by the same time, then the commands it posted meanwhile, its own handed back.
  // Drawing and presenting are left out unless asked for: the behaviours and the model run the
  // same either way, and a memory page of the screen's size is slow to present under the checkers.
  void Frame(DWORD ms = 25, bool draw = false) {
    g_dwDeltaTime = ms;
    g_dwGameTime += ms;
    if (CTitleState* title = Title()) title->UpdateTitle();
    CVexObj::s_timeDelta = ms;
    CVexObj::s_timeCur += ms;
    g_Vex.UpdateObjects(0);
    if (draw) {
      g_Vex.DrawFixedObjects();
      g_Vex.DrawDynamicObjects();
      g_Vex.FullSwap();
    }
    std::vector<std::pair<DWORD, LONG>> posted;
    posted.swap(titletest::Posted());
    for (const auto& [command, value] : posted) {
      delivered.push_back({g_dwGameTime, command});
      if (CTitleState* title = Title()) title->OnCommand(0, command, value);
    }
  }
  void RunFor(DWORD ms, const std::function<void()>& each = nullptr) {
    for (DWORD t = 0; t < ms; t += 25) {
      Frame();
      if (each) each();
    }
  }
  static CSprite* SpriteOf(DWORD id) { return g_Vex.GetDynamicMgr()->GetSpriteFromID(id); }
  int Delivered(DWORD command) const {
    return int(std::count_if(delivered.begin(), delivered.end(), [&](const auto& d) { return d.second == command; }));
  }

  FakeGameClock m_Clock;
  std::vector<BYTE> m_Archive;
  bool m_bFont = false;
  const char* m_pVersion = nullptr;
  void (*m_pfnPresent)(CVirtPage*, const RECT&) = nullptr;
  std::vector<std::pair<DWORD, DWORD>> delivered;  // game time, command
};

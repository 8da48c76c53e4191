// The travel map and globe screens brought up on the headless engine with the sample content cut
// to what they use (changed by a test where it injects a fault): a frame runs the screen's part and
// the engine's behaviours, then hands the commands the screen and its pieces posted back to it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/fen/GameGlobals.h"
#include "base/rez/RezMgr.h"
#include "base/rez/RezFormat.h"
#include "base/rez/RezPack.h"
#include "game/GameEngine.h"
#include "game/app/StateMgr.h"
#include "game/app/User.h"
#include "game/frontend/GlobeState.h"
#include "game/frontend/TitlePost.h"
#include "game/frontend/TravelState.h"
#include "game/play/PlayState.h"
#include "game/town/MapGlobals.h"
#include "vex/AniMgr.h"
#include "vex/DynamicMgr.h"
#include "vex/ImageMgr.h"
#include "vex/Sprite.h"
#include "vex/VexObj.h"


class BetweenLevelsScreenTest : public ::testing::Test {
 protected:
  static std::vector<std::pair<DWORD, LONG>>& Posted() {
    static std::vector<std::pair<DWORD, LONG>> s_posted;
    return s_posted;
  }

  static CRezPackDir* FindDir(CRezPackDir& root, std::initializer_list<const char*> path) {
    CRezPackDir* dir = &root;
    for (const char* name : path) {
      auto it = std::find_if(dir->dirs.begin(), dir->dirs.end(), [&](const CRezPackDir& d) { return d.name == name; });
      if (it == dir->dirs.end()) return nullptr;
      dir = &*it;
    }
    return dir;
  }

  // The city of each main-career level in the travel map's order (level 1 first): a level with a
  // route is in the city the route arrives at.
  static constexpr int kTravelOrderCities[45] = {1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 1, 2, 2, 6, 6, 3, 3, 3, 4, 4, 5, 5, 1,
                                                 6, 6, 6, 7, 7, 7, 1, 3, 8, 8, 6, 6, 5, 2, 8, 7, 4, 9, 9, 9, 9, 9};

  // The staged sample content cut to what the travel map uses, with main-career level files of the
  // test's own that name only their cities, so the screens follow the travel order whatever the
  // career's levels say.
  static CRezPackDir TravelContent() {
    CRezPackDir root;
    std::string error;
    EXPECT_TRUE(RezPack_ScanFolder(std::string(ARDV_BINARY_DIR).append("/content/stage"), root, error)) << error;
    const auto keep = [](std::vector<CRezPackDir>& dirs, std::initializer_list<const char*> names) {
      std::erase_if(dirs, [&](const CRezPackDir& d) {
        return std::none_of(names.begin(), names.end(), [&](const char* n) { return d.name == n; });
      });
    };
    keep(root.dirs, {"GAME", "MAPS", "TRAVEL", "GLOBE", "TALKS"});
    if (CRezPackDir* images = FindDir(root, {"GAME", "IMAGES"})) keep(images->dirs, {"PEOPLE", "PARTICLES", "SPOTLIGHT"});
    if (CRezPackDir* track = FindDir(root, {"MAPS", "TRACKS", "TRACK2"})) {
      std::erase_if(track->dirs, [](const CRezPackDir& d) { return d.name == "LEVELS"; });
      CRezPackDir& levels = track->dirs.emplace_back();
      levels.name = "LEVELS";
      for (int level = 1; level <= 45; ++level) {
        CRezPackItem& item = levels.items.emplace_back();
        char name[16];
        std::snprintf(name, sizeof name, "LEVEL%02i", level);
        item.name = name;
        item.dwType = RezFormat_StrToType("FIF");
        item.data = "[Goals]\nCityID=" + std::to_string(kTravelOrderCities[level - 1]) + "\n";
      }
    }
    return root;
  }

  void SetUp() override {
    Posted().clear();
    g_TitlePoster.post = [](DWORD command, LONG value) { Posted().push_back({command, value}); };
    g_dwGameTime = 1000;
    g_dwDeltaTime = 0;
    m_nSavedTrack = g_nTrack;
    m_nSavedPlayMode = g_nPlayMode;
    m_nSavedStartLevel = g_nStartLevel;
    g_nTrack = 2;
    g_nPlayMode = 0;
    g_User.Term();
  }
  void TearDown() override {
    g_StateMgr.Term();
    g_TitlePoster = STitlePoster{};
    GameEngine_UnloadFonts();
    if (g_Vex.IsValid() && m_bOwnEngine) GameEngine_Stop();
    g_RezMgr.Close();
    // What the screens and tests changed goes back for the tests after these.
    g_nLevel = 1;
    g_nTrack = m_nSavedTrack;
    g_nPlayMode = m_nSavedPlayMode;
    g_nStartLevel = m_nSavedStartLevel;
    g_bGlobeSelectLevel = false;
    g_User.Term();
    g_dwGameTime = 0;
    g_dwDeltaTime = 0;
  }

  void Open(const CRezPackDir& root, bool startEngine = true) {
    std::string error;
    ASSERT_TRUE(RezPack_Build(root, "TEST", m_Archive, error)) << error;
    ASSERT_TRUE(g_RezMgr.OpenFromMemory(m_Archive.data(), m_Archive.size()));
    if (startEngine) {
      ASSERT_NO_FATAL_FAILURE(GameEngine_StartWithLogics(1024, 768));
    }
    if (CRezDir* images = g_RezMgr.GetDirFromPath("GAME_IMAGES")) g_Vex.GetImageMgr()->AddImageSets(images, "GAME", "_");
    if (CRezDir* anis = g_RezMgr.GetDirFromPath("GAME_ANIS")) g_Vex.GetAniMgr()->AddAnis(anis, "GAME", "_");
    GameEngine_LoadPrimaryFont();
    // The guide's bubble text.
    ASSERT_NE(g_FenText.LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "Comic", false, 0, true, false, 3000),
              nullptr);
    g_StateMgr.Init(nullptr);
  }
  void Start(int level, const CRezPackDir& root = TravelContent(), bool startEngine = true) {
    ASSERT_NO_FATAL_FAILURE(Open(root, startEngine));
    g_nLevel = level;
    ASSERT_TRUE(g_StateMgr.SetState(50));
    ASSERT_NE(Travel(), nullptr);
  }
  void StartGlobe(int level, const CRezPackDir& root = TravelContent(), bool startEngine = true) {
    ASSERT_NO_FATAL_FAILURE(Open(root, startEngine));
    // The guide's bubble set lives in the travel map's folder; the globe borrows it.
    ASSERT_NE(g_Vex.GetImageMgr()->AddImage(443, 92, "TRAVEL_BUBBLE", 0, 0), nullptr);
    g_nLevel = level;
    ASSERT_TRUE(g_StateMgr.SetState(46));
    ASSERT_NE(Globe(), nullptr);
  }
  static CTravelState* Travel() { return dynamic_cast<CTravelState*>(g_StateMgr.GetCurState()); }
  static CGlobeState* Globe() { return dynamic_cast<CGlobeState*>(g_StateMgr.GetCurState()); }

  // A frame: the screen's part, the engine's behaviours, then the screen's own commands handed back.
  void Frame(DWORD ms = 25) {
    g_dwDeltaTime = ms;
    g_dwGameTime += ms;
    if (CTravelState* travel = Travel()) travel->UpdateTravel();
    if (CGlobeState* globe = Globe()) globe->UpdateGlobe();
    CVexObj::s_timeDelta = ms;
    CVexObj::s_timeCur += ms;
    g_Vex.UpdateObjects(0);
    std::vector<std::pair<DWORD, LONG>> posted;
    posted.swap(Posted());
    for (const auto& [command, value] : posted) {
      delivered.push_back({g_dwGameTime, command});
      if (CFenGameState* screen = g_StateMgr.GetCurState()) screen->OnCommand(0, command, value);
    }
  }
  void RunUntil(const std::function<bool()>& done, DWORD limit = 60000) {
    for (DWORD t = 0; t < limit && !done(); t += 25) Frame();
  }
  int Delivered(DWORD command) const {
    return int(std::count_if(delivered.begin(), delivered.end(), [&](const auto& d) { return d.second == command; }));
  }
  DWORD FirstDelivery(DWORD command) const {
    for (const auto& d : delivered)
      if (d.second == command) return d.first;
    return 0;
  }
  static CSprite* Sprite(DWORD id) {
    CSprite* s = g_Vex.GetDynamicMgr()->GetSpriteFromID(id);
    return s && !s->IsFlagSet(OBJF_REMOVE) ? s : nullptr;
  }
  static bool Hidden(const CSprite* s) { return s->IsDrawFlagSet(DRAWF_HIDDEN) != 0; }

  std::vector<BYTE> m_Archive;
  bool m_bOwnEngine = true;  // the memory engine this fixture started
  int m_nSavedTrack = 0, m_nSavedPlayMode = 0, m_nSavedStartLevel = 1;
  std::vector<std::pair<DWORD, DWORD>> delivered;  // game time, command
};


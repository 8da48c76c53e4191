// The headless scenario runner: loads a level's plots and layout from an in-memory archive, runs
// the town's per-frame order (map, player, events, appeal, power) in 100 ms frames with the
// trucks arriving at once, and logs the events that fired and the blackout start and end times.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RezPackTree.h"
#include "base/fen/FenInfo.h"
#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "base/rez/RezMgr.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "devices/display/ImageWriters.h"
#include "game/app/DevMode.h"
#include "game/GameEngine.h"
#include "game/sound/SoundLog.h"
#include "game/play/PlayState.h"
#include "game/town/EventMgr.h"
#include "game/town/FakeBarMenus.h"
#include "game/town/GameStats.h"
#include "game/town/HouseData.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/Player.h"
#include "game/talk/TipMgr.h"
#include "vex/ImageMgr.h"
#include "vex/Vex.h"
#include "game/talk/MailMgr.h"

extern CVex g_Vex;

// Four plots side by side, 100 pixels apart on one row, so neighbours touch.
inline const char* const kRowPlots =
    "[Plots]\nNumPlots=6\n"
    "[Plot 1]\nxMap=100\nyMap=300\n[Plot 2]\nxMap=200\nyMap=300\n[Plot 3]\nxMap=300\nyMap=300\n"
    "[Plot 4]\nxMap=400\nyMap=300\n[Plot 5]\nxMap=600\nyMap=500\n[Plot 6]\nxMap=800\nyMap=500\n";

struct TownEvent {
  DWORD time;
  int plot;
  int state;
  bool operator==(const TownEvent&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const TownEvent& e) {
  return os << "{" << e.time << " ms, plot " << e.plot << ", state " << e.state << "}";
}

// One scripted step: an action (must succeed unless expectFail), a wait, then the expected town.
struct ScriptStep {
  const char* what;
  std::function<bool()> action;
  DWORD waitMs;
  int money;           // -1: not checked
  int workers;         // available workers; -1: not checked
  int materials;       // -1: not checked
  const char* states;  // every plot's state; null: not checked
  bool expectFail = false;
};

class TownScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    // The map picture needs the engine and its two screen-sized frames.
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    DDrawMemory_Display() = DDrawMemoryDisplay{};
    CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return nullptr; });
    static int window;
    ASSERT_TRUE(g_Vex.Init(reinterpret_cast<HWND>(&window), 1024, 768, 32, VEXF_WINDOWED));
    AddMapFrames();
    g_pTownEngine = &g_Vex;
    g_RezMgr.Close();
    g_MapMgr.Term();
    g_Player.Init();
    g_GameStats.Clear();
    g_LevelStats.Clear();
    g_AwardStats.Clear();
    g_EventMgr.Clear();
    g_TipMgr.Clear();
    g_MailMgr.Term();
    g_MapPostedCommands.clear();
    FakeBarMenus::Install();
    g_nPlaySubState = 2;
    g_nTrack = 2;
    g_nPlayMode = 0;
    g_bDevMode = false;
    g_dwGameTime = g_dwLevelTime = 0;
    g_dwDeltaTime = 0;
    g_nPowerUsed = g_nPowerGenerated = 0;
    g_nAppeal = 0;
    events.clear();
    blackouts.clear();
    Fen_Randomize(1);
    sounds.Clear();  // the set-up's own stops
  }
  void TearDown() override {
    g_MapMgr.Term();
    g_EventMgr.Clear();
    g_RezMgr.Close();
    g_LevelMgr.Clear();
    FakeBarMenus::Uninstall();
    g_pTownEngine = nullptr;
    g_Vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
    DDraw_PurgeReleased();
  }

  // The map picture's two screen-sized frames, on an engine started anew.
  static void AddMapFrames() {
    for (int n = 0; n < 2; ++n) ASSERT_NE(g_Vex.GetImageMgr()->AddImage(1024, 768, "GAME_DUMMY_MAPS", n, 0), nullptr);
  }

  // A plain background of the screen's size, made once.
  static const std::string& Background() {
    static const std::string png = [] {
      ImageRgba image{1024, 768};
      for (size_t i = 0; i < image.pixels.size(); i += 4) image.pixels[i + 1] = 120;
      std::vector<BYTE> bytes;
      ImageWrite_Png(image, PngKind::Rgb, false, bytes);
      return std::string(bytes.begin(), bytes.end());
    }();
    return png;
  }

  // The level's settings, before LoadLevel applies them.
  struct Level {
    int track = 2;
    int level = 5;
    int seed = 77;
    int powerStart = 90000;
    int powerMax = 100000;
    int sellFirst = 9999;
    int damageFirst = 9999;
    int damageGameInterval = 9999;
    int damageHouseInterval = 9999;
    int money = 1000000;
    int workers = 20;
    int materials = 5000;
    int techs = 10;
  };

  bool LoadLevel(const Level& l, const std::string& plots, const std::string& layout) {
    CRezPackDir root;
    RezTest_Add(root, "MAPS/PLOTS/PLOTS01.FIF", plots);
    char name[64];
    std::snprintf(name, sizeof name, "MAPS/TRACKS/TRACK%i/LAYOUTS/LAYOUT%02i.FIF", l.track, l.level);
    RezTest_Add(root, name, layout);
    RezTest_Add(root, "MAPS/IMAGES/BACKGROUNDS/BACKGROUND01.PNG", Background());
    std::string error;
    if (!RezPack_Build(root, "", archive, error) || !g_RezMgr.OpenFromMemory(archive.data(), archive.size()))
      return false;
    g_nTrack = l.track;
    g_LevelMgr.SetLevel(l.level, 0, l.track);
    g_LevelMgr.SetDefaultValues();
    LevelDesc& d = *g_LevelMgr.GetLevelDesc();
    d.nLevelSeed = l.seed;
    d.nMapID = 1;
    d.nPowerStart = l.powerStart;
    d.nPowerMax = l.powerMax;
    d.nSellFirstTimeSecs = l.sellFirst;
    d.nDamageFirstTimeSecs = l.damageFirst;
    d.nDamageGameIntervalSecs = l.damageGameInterval;
    d.nDamageHouseIntervalSecs = l.damageHouseInterval;
    // Setting up only stops the loops of the map before it, which had none: not the scenario's.
    const size_t logged = sounds.events.size();
    const bool ok = g_MapMgr.Init(g_LevelMgr.GetMapID(), l.level);
    sounds.events.resize(logged);
    if (!ok) return false;
    g_Player.Init();
    g_Player.AddMoney(l.money, false);
    g_Player.AddWorkers(l.workers);
    g_Player.AddMaterials(l.materials);
    g_Player.AddTechs(l.techs);
    g_GameStats.Clear();
    g_LevelStats.Clear();
    g_AwardStats.Clear();
    g_EventMgr.Init();
    g_nAppeal = g_MapMgr.CalculateNeighborhoodAppeal();
    g_nPowerUsed = g_MapMgr.CalculateNeighborhoodPowerUsed();
    g_nPowerGenerated = g_MapMgr.CalculateNeighborhoodPowerGenerated();
    return true;
  }

  // One frame of play in the play screen's order.
  void Frame(DWORD dt) {
    int before[kMapMaxPlots];
    for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i) before[i] = g_MapMgr.GetPlotAtIndex(i)->GetState();
    const bool wasBlackout = g_MapMgr.IsBlackout();
    g_dwDeltaTime = dt;
    g_dwGameTime += dt;
    g_dwLevelTime += dt;
    g_MapMgr.Update();
    g_Player.Update();
    g_EventMgr.Update();
    g_nAppeal = g_MapMgr.CalculateNeighborhoodAppeal();
    CMapMgr::UpdatePower();
    // The trucks arrive within the frame.
    for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i) g_MapMgr.GetPlotAtIndex(i)->StartJob();
    for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i) {
      const int state = g_MapMgr.GetPlotAtIndex(i)->GetState();
      const bool eventState = state == kPlotDamaged || state == kPlotForSale || state == kPlotOfferToBuy ||
                              state == kPlotMailWaiting || state == kPlotBreakdown;
      if (state != before[i] && eventState) events.push_back({g_dwLevelTime, i, state});
    }
    if (wasBlackout != g_MapMgr.IsBlackout()) blackouts.push_back(g_dwLevelTime);
  }

  void Wait(DWORD ms) {
    while (ms > 0) {
      const DWORD dt = ms < 100 ? ms : 100;
      Frame(dt);
      ms -= dt;
    }
  }

  // Builds a map straight from texts, outside any archive: plots (default the row of six) and a
  // layout, on track 2 level 30 (every feature on), with a well-stocked player.
  void Build(const std::string& layout, const std::string& plots = kRowPlots) {
    g_LevelMgr.SetLevel(30, 0, 2);
    g_LevelMgr.SetDefaultValues();
    g_LevelMgr.GetLevelDesc()->nPowerMax = 100000;
    CFenInfo p, l;
    ASSERT_TRUE(p.LoadFromBuf(plots.data(), int32_t(plots.size())));
    l.LoadFromBuf(layout.data(), int32_t(layout.size()));
    g_MapMgr.Term();
    ASSERT_TRUE(g_MapMgr.InitPlotsFromInfo(p));
    ASSERT_TRUE(g_MapMgr.InitLayoutFromInfo(l));
    g_Player.Init();
    g_Player.AddMoney(1000000, false);
    g_Player.AddWorkers(50);
    g_Player.AddMaterials(100000);
    g_Player.AddTechs(20);
    g_GameStats.Clear();
    g_LevelStats.Clear();
    g_AwardStats.Clear();
  }
  // The map picture of a map built from texts: an archive holding only the background.
  void InitMapPicture() {
    CRezPackDir root;
    RezTest_Add(root, "MAPS/IMAGES/BACKGROUNDS/BACKGROUND01.PNG", Background());
    std::string error;
    g_RezMgr.Close();
    ASSERT_TRUE(RezPack_Build(root, "", archive, error) && g_RezMgr.OpenFromMemory(archive.data(), archive.size()));
    ASSERT_TRUE(g_MapMgr.GetMapDisplay()->Init("BACKGROUND01", "NORMAL"));
  }
  // A layout section placing model on plot i (0-based).
  static std::string Section(int i, int model, int owner = 1) {
    return "[Plot " + std::to_string(i + 1) + "]\nModel=" + std::to_string(model) + "\nOwner=" +
           std::to_string(owner) + "\n";
  }

  CMapPlot* Plot(int i) { return g_MapMgr.GetPlotAtIndex(i); }

  // Registers the behaviours, so that the town's effects (trucks, icons, celebrations) make their
  // sprites; they are never run here.
  static void WithEffects() { AddLogics(&g_Vex); }

  // Every plot's state, as "s0 s1 s2 ...".
  std::string States() {
    std::string s;
    for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i) s += (i ? " " : "") + std::to_string(Plot(i)->GetState());
    return s;
  }

  static const int* Row(int model) { return HD_GetDataStructFromModel(model)->i; }

  void Run(const std::vector<ScriptStep>& steps) {
    for (const ScriptStep& s : steps) {
      SCOPED_TRACE(s.what);
      if (s.action) {
        EXPECT_EQ(s.action(), !s.expectFail);
      }
      Wait(s.waitMs);
      if (s.money >= 0) {
        EXPECT_EQ(g_Player.GetMoney(), s.money);
      }
      if (s.workers >= 0) {
        EXPECT_EQ(g_Player.GetNumAvailableWorkers(), s.workers);
      }
      if (s.materials >= 0) {
        EXPECT_EQ(g_Player.GetMaterials(), s.materials);
      }
      if (s.states) {
        EXPECT_EQ(States(), s.states);
      }
    }
  }

  std::vector<BYTE> archive;
  std::vector<TownEvent> events;
  std::vector<DWORD> blackouts;
  SoundLog sounds;  // every sound the town asked for
};

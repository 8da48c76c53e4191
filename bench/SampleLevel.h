// A sample level of the content archive brought up in the game's engine without the play screen:
// the global pictures and behaviours, the level's map with every plot's overlays, a script of jobs
// that shows the overlays at work, and one play frame (model, behaviours, draw, present). Shared by
// the play-frame benchmark and the map's golden picture, so that a heavier frame (weather, a
// celebration) can be set up on top of the same level.
#pragma once

#include <string>

#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "base/rez/RezMgr.h"
#include "game/screenkit/Logics.h"
#include "game/play/PlayState.h"
#include "game/town/EventMgr.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "game/town/MapGlobals.h"
#include "game/town/Player.h"
#include "vex/AniMgr.h"
#include "vex/ImageMgr.h"
#include "vex/Vex.h"
#include "vex/VexObj.h"

extern CVex g_Vex;

namespace samplelevel {

// The sample archive the build packs.
inline std::string ArchivePath(const char* binaryDir) { return std::string(binaryDir).append("/data/ARDENVALE4.rez"); }

// Opens the archive (with the folder or archive `levels`, when given, laid over it: level and
// layout files that replace the archive's), loads the global pictures and animation programs into
// g_Vex (already started), registers the behaviours and lays out the track's level with its
// overlays. Empty on success, else what failed.
inline std::string Open(const std::string& archive, int track, int level, const std::string& levels = {}) {
  if (!g_RezMgr.Open(archive.c_str(), true, false)) return "no archive " + archive;
  if (!levels.empty() && !g_RezMgr.OpenAdditional(levels.c_str(), true)) return "no levels " + levels;
  CRezDir* images = g_RezMgr.GetDirFromPath("GAME_IMAGES");
  if (!images || g_Vex.GetImageMgr()->AddImageSets(images, "GAME", "_") <= 0) return "no GAME pictures";
  CRezDir* anis = g_RezMgr.GetDirFromPath("GAME_ANIS");
  if (!anis || g_Vex.GetAniMgr()->AddAnis(anis, "GAME", "_") <= 0) return "no GAME animation programs";
  AddLogics(&g_Vex);
  g_pTownEngine = &g_Vex;
  g_nTrack = track;
  g_nPlayMode = 0;
  g_nPlaySubState = 2;
  g_dwGameTime = 1000;
  g_dwDeltaTime = 0;
  Fen_Randomize(1);  // the same level, and the same blackout order, every run
  if (!g_LevelMgr.Init(level, 0, track)) return "no level";
  if (!g_MapMgr.Init(g_LevelMgr.GetMapID(), level)) return "no map";
  g_Player.Init();
  g_Player.AddMoney(1000000, false);
  g_Player.AddWorkers(40);
  g_Player.AddMaterials(20000);
  g_Player.AddTechs(10);
  g_nPowerUsed = g_MapMgr.CalculateNeighborhoodPowerUsed();
  g_nPowerGenerated = g_MapMgr.CalculateNeighborhoodPowerGenerated();
  g_MapMgr.Draw(true);
  return {};
}

// One play frame of `ms` game time: the map and its plots, the behaviours, then the stamps and
// sprites drawn and the pages presented. The sprites' delays follow the real clock, as in play,
// unless `stepped`: then they move by `ms` too, so that a run ends the same at any speed.
inline bool Frame(DWORD ms, bool stepped = false) {
  g_dwDeltaTime = ms;
  g_dwGameTime += ms;
  g_MapMgr.Update();
  if (stepped) {
    CVexObj::s_timeDelta = ms;
    CVexObj::s_timeCur += ms;
  }
  g_Vex.UpdateObjects(stepped ? 0 : 1);
  g_Vex.DrawFixedObjects();
  g_Vex.DrawDynamicObjects();
  return g_Vex.FullSwap() >= 0;
}

// The plots the script works on: three in the middle rows of the map, whatever the layout put there.
struct Script {
  int construct = 9;
  int damaged = 10;
  int forSale = 15;
};

// Jobs on the level's plots: a construction under way (its crew arrived) on an empty lot of the player's, a damaged
// house of the town's, a house of the player's listed for sale (its price tag), and the power used
// pushed over the power made so that the next frame starts a blackout. False when a job would not start.
inline bool RunScript(const Script& s = {}) {
  auto place = [](int index, int model, int owner) { return g_MapMgr.InitPlotHouse(index, model, owner, false, false); };
  CMapPlot* lot = g_MapMgr.GetPlotAtIndex(s.construct);
  if (!place(s.construct, 0, 1) || !lot->StartConstructJob(1)) return false;
  lot->StartJob();  // the crew is there at once
  if (!place(s.damaged, 1, 0)) return false;
  g_MapMgr.GetPlotAtIndex(s.damaged)->SetHouseDamage(1, 1);
  if (!place(s.forSale, 1, 1) || !g_MapMgr.GetPlotAtIndex(s.forSale)->DoSell()) return false;
  g_nPowerUsed = g_nPowerGenerated + 1000;
  g_MapMgr.Draw(true);
  return true;
}

inline void Close() {
  g_MapMgr.Term();
  g_EventMgr.Clear();
  g_LevelMgr.Clear();
  g_RezMgr.Close();
  g_pTownEngine = nullptr;
}

}  // namespace samplelevel

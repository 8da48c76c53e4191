// Two plots on the map (one low, one near the top edge) without their overlay sets, the behaviour
// registry, and the game clock stepped by hand in 50 ms frames: the ground the plot overlay tests stand on.
#pragma once

#include <string>

#include "MapViewFixture.h"
#include "base/fen/FenInfo.h"
#include "base/fen/GameGlobals.h"
#include "game/mapview/HouseSprites.h"
#include "game/screenkit/Logics.h"
#include "game/town/HouseJob.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "vex/DynamicMgr.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"

class PlotOverlayFixture : public MapViewFixture {
 protected:
  void SetUp() override {
    MapViewFixture::SetUp();
    AddLogics(&g_Vex);
    const std::string text = "[Plots]\nNumPlots=2\n[Plot 1]\nxMap=300\nyMap=400\n[Plot 2]\nxMap=600\nyMap=60\n";
    CFenInfo info;
    ASSERT_TRUE(info.LoadFromBuf(text.data(), int32_t(text.size())));
    g_MapMgr.Term();
    ASSERT_TRUE(g_MapMgr.InitPlotsFromInfo(info));
    // The plots' own overlay sets go: each test makes the overlays it looks at.
    for (int i = 0; i < 2; ++i) Plot(i)->GetSprites()->Term();
    g_Vex.UpdateObjects(0);
    g_dwGameTime = 1000;
  }
  void TearDown() override {
    g_MapMgr.Term();
    g_dwGameTime = 0;
    MapViewFixture::TearDown();
  }
  static CMapPlot* Plot(int i) { return g_MapMgr.GetPlotAtIndex(i); }
  // An overlay of plot i at its map point, as the overlay set makes it.
  static CSprite* AddOverlay(DWORD id, int depth, const char* logic, int i) {
    CMapPlot* plot = Plot(i);
    CSprite* s = g_Vex.GetDynamicMgr()->AddSprite(id, plot->GetMapX(), plot->GetMapY(), depth, logic, 0);
    if (s) s->GetLogic()->m_pData1 = plot;
    return s;
  }
  // Frames of 50 ms on the game clock.
  static void Run(DWORD ms) {
    for (DWORD t = 0; t < ms; t += 50) {
      g_dwGameTime += 50;
      g_Vex.UpdateObjects(0);
    }
  }
  static bool Shown(CSprite* s) { return !s->IsDrawFlagSet(DRAWF_HIDDEN); }
  // Frames 0..last of a set, each a small blank picture.
  static void AddSet(const char* name, int last) {
    for (int n = 0; n <= last; ++n) ASSERT_NE(g_Vex.GetImageMgr()->AddImage(8, 8, name, n, 0), nullptr);
  }
  static void StartJob(int i, int type, bool crewArrived) {
    CHouseJob* job = Plot(i)->GetJob();
    ASSERT_TRUE(job->Init(i, type, 0, 10000, 1, 0, false));
    if (crewArrived) job->StartJob();
  }
  static const char* SetName(CSprite* s) { return s->GetImageSet() ? s->GetImageSet()->GetName() : ""; }
};

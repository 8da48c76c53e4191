// The title town's sprites on the game's headless engine (the memory display device): made-up image
// sets of known frames under the town's names, one plot at a time with its overlays, and frames
// that step the model, the clocks and the behaviours together.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "TitleTownFixture.h"
#include "game/frontend/TitleHouseSprites.h"
#include "game/frontend/TitleMapDisplay.h"
#include "vex/DynamicMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"

class TitleSpritesTest : public TitleTownTest {
 protected:
  void SetUp() override {
    TitleTownTest::SetUp();
    GameEngine_StartWithLogics(1024, 768);
    CImageMgr* images = g_Vex.GetImageMgr();
    for (int n : {0, 1}) ASSERT_NE(images->AddImage(1024, 768, "GAME_DUMMY_MAPS", n, -1), nullptr);
    ASSERT_NE(images->AddImage(1024, 768, "TITLE_SCREENS", 1, -1), nullptr);
  }
  void TearDown() override {
    g_TitleMapMgr.Term();
    GameEngine_Stop();
    TitleTownTest::TearDown();
  }

  // Frames first..last of a set of that name, each w × h.
  static void AddSet(const std::string& name, int first, int last, int w = 100, int h = 80) {
    for (int n = first; n <= last; ++n) ASSERT_NE(g_Vex.GetImageMgr()->AddImage(w, h, name.c_str(), n, -1), nullptr) << name;
  }
  static std::string SetName(const CSprite* s) {
    return s && s->GetImageSet() && s->GetImageSet()->GetName() ? s->GetImageSet()->GetName() : "";
  }
  // Shown: not hidden, and with a picture to draw.
  static bool Visible(const CSprite* s) { return s && !s->IsDrawFlagSet(DRAWF_HIDDEN) && s->GetImageSet(); }

  // A fresh town of one plot at (x, y) holding the model for the player side, with a route of the
  // points given (the town's own, without the final point at the plot).
  static CTitleMapPlot* OnePlot(int model, int x = 300, int y = 300, std::initializer_list<STitlePoint> route = {{300, 640}}) {
    g_TitleMapMgr.Term();
    g_Vex.GetDynamicMgr()->RemoveAll();
    g_Vex.GetDynamicMgr()->Update(0);
    EXPECT_TRUE(g_TitleMapMgr.GetDisplay()->Init("LEVEL12", "Normal"));
    CTitleMapPlot* plot = g_TitleMapMgr.AddPlot(x, y, 0);
    EXPECT_NE(plot, nullptr);
    if (!plot) return nullptr;
    for (const STitlePoint& p : route) plot->AddPathPoint(p.x, p.y);
    EXPECT_TRUE(g_TitleMapMgr.InitPlotHouse(plot, model, 1));
    return plot;
  }
  static CSprite* Overlay(CTitleMapPlot* plot, CTitleHouseSprites::Row row) {
    return g_Vex.GetDynamicMgr()->GetSpriteFromBrand(plot->GetSprites()->GetBrand(row));
  }
  // The plot's job clock run on (frames of at most 25 ms, the behaviours beside it) until the job
  // stands at the percentage.
  static void RunJobTo(CTitleMapPlot* plot, int percent) {
    const CTitleHouseJob* job = plot->GetJob();
    ASSERT_TRUE(job->IsJobStarted());
    const DWORD target = job->GetDuration() * DWORD(percent) / 100;
    while (job->IsValid() && job->GetElapsed() < target) Frame(std::min<DWORD>(25, target - job->GetElapsed()));
  }
  // Frames of 25 ms until the game clock has moved on by ms.
  static void RunFor(DWORD ms) {
    for (DWORD t = 0; t < ms; t += 25) Frame(25);
  }
  // The sprites (not yet removed) of that id.
  static int CountOf(DWORD id) {
    int n = 0;
    CDynamicMgr* mgr = g_Vex.GetDynamicMgr();
    for (CDynamic* d = mgr->GetFirstSprite(); d; d = mgr->GetNextSprite())
      n += !d->IsFlagSet(OBJF_REMOVE) && d->GetID() == id;
    return n;
  }
};

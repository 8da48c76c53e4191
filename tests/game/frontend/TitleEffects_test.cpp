// The title plots' effects on the headless engine: the trucks drive their route at their speed and
// the first to arrive starts the job, the rent and sold icons pop, settle, rise and go, the
// celebrations scatter their particles where and when they should, the particles rise and fade,
// and the glows fade in, hold and fade out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TitleSpritesFixture.h"
#include "game/town/HouseData.h"

namespace {

constexpr DWORD kTruckId = 5306;
constexpr DWORD kEffectId = 1701;
constexpr int kParticleZ = 1890;

std::string CommonGlow(const char* kind) { return std::string("GAME_HOUSES_MODELS_COMMON_HOUSE3_") + kind; }

class TitleEffectTest : public TitleSpritesTest {
 protected:
  // The sprite of the brand while it is not removed, else null.
  static CSprite* Live(DWORD brand) {
    CSprite* s = g_Vex.GetDynamicMgr()->GetSpriteFromBrand(brand);
    return s && !s->IsFlagSet(OBJF_REMOVE) ? s : nullptr;
  }
  // The effect sprites (id 1701, not removed) at the Z.
  static std::vector<CSprite*> Effects(int z) {
    std::vector<CSprite*> found;
    CDynamicMgr* mgr = g_Vex.GetDynamicMgr();
    for (CDynamic* d = mgr->GetFirstSprite(); d; d = mgr->GetNextSprite())
      if (!d->IsFlagSet(OBJF_REMOVE) && d->GetID() == kEffectId && d->GetZ() == z) found.push_back(static_cast<CSprite*>(d));
    return found;
  }
  static CSprite* Truck() {
    CDynamicMgr* mgr = g_Vex.GetDynamicMgr();
    for (CDynamic* d = mgr->GetFirstSprite(); d; d = mgr->GetNextSprite())
      if (!d->IsFlagSet(OBJF_REMOVE) && d->GetID() == kTruckId) return static_cast<CSprite*>(d);
    return nullptr;
  }
};

// A route of 300 pixels: 1200 ms at 0.25 px/ms, about 857 ms at 0.35 for a lightning job; the truck
// leaves 250 ms after the job is set up.
TEST_F(TitleEffectTest, TrucksDriveAtTheirJobsSpeedShowingItsFramesAndStartTheJobOnArrival) {
  AddSet("GAME_HOUSES_ICONS_DRIVE", 1, 10);
  struct Kind {
    std::set<int> frames;
    DWORD arriveLo, arriveHi;
  };
  const std::map<bool, Kind> kinds = {{false, {{1, 6}, 1450, 1525}}, {true, {{2, 7}, 1107, 1175}}};
  std::map<bool, std::set<int>> seen;
  bool trails = false;
  for (int run = 0; run < 40; ++run) {
    CTitleMapPlot* plot = OnePlot(0, 300, 300, {{300, 640}, {300, 340}});
    ASSERT_TRUE(plot->StartConstructJob(5));
    const bool lightning = plot->IsJobLightning();
    const Kind& kind = kinds.at(lightning);
    DWORD arrived = 0;
    for (DWORD t = 25; t <= 2000 && !arrived; t += 25) {
      Frame(25);
      if (plot->IsJobStarted()) {
        arrived = t;
        break;
      }
      if (const CSprite* truck = Truck(); truck && truck->GetLogic()->GetState() == 12058) {
        EXPECT_EQ(SetName(truck), "GAME_HOUSES_ICONS_DRIVE");
        EXPECT_TRUE(kind.frames.count(truck->GetImageIndex())) << lightning << " " << truck->GetImageIndex();
        seen[lightning].insert(truck->GetImageIndex());
        trails |= !Effects(truck->GetZ()).empty();
      }
    }
    EXPECT_GE(arrived, kind.arriveLo) << lightning;
    EXPECT_LE(arrived, kind.arriveHi) << lightning;
    EXPECT_EQ(plot->GetJob()->GetNumDisplayWorkers(), 1);
    EXPECT_EQ(Truck(), nullptr) << "the truck goes on arrival";
  }
  // Both kinds of job and both pictures of each came up in forty jobs.
  EXPECT_EQ(seen[false].size(), 2u);
  EXPECT_EQ(seen[true].size(), 2u);
  EXPECT_TRUE(trails) << "a driving truck leaves a trail";
}

TEST_F(TitleEffectTest, OnlyTheFirstTruckStartsTheJobAndARouteOfOnePointArrivesAtOnce) {
  // Three trucks, 250 ms and then about 356 ms apart: the job starts with the first arrival, the
  // others only count.
  CTitleMapPlot* plot = OnePlot(0, 300, 300, {{300, 640}, {300, 340}});
  ASSERT_TRUE(plot->GetJob()->Init(plot->GetPlotIndex(), kTitleJobConstruct, 5, 6000, 3));
  ASSERT_TRUE(plot->DoHardhatDriveAniForJob());
  EXPECT_EQ(CountOf(kTruckId), 3);
  int workersAtStart = -1;
  for (int i = 0; i < 120; ++i) {
    Frame(25);
    if (workersAtStart < 0 && plot->IsJobStarted()) workersAtStart = plot->GetJob()->GetNumDisplayWorkers();
  }
  EXPECT_EQ(workersAtStart, 1);
  EXPECT_EQ(plot->GetJob()->GetNumDisplayWorkers(), 3);
  EXPECT_EQ(CountOf(kTruckId), 0);

  // A route of the plot's point alone: the truck is there on its second call.
  plot = OnePlot(0, 300, 300, {{300, 340}});
  ASSERT_TRUE(plot->StartConstructJob(5));
  RunFor(300);
  EXPECT_TRUE(plot->IsJobStarted());

  // Trucks taken off the road mid-way (the title ending) let go of their routes.
  plot = OnePlot(0, 300, 300, {{300, 640}, {300, 340}});
  ASSERT_TRUE(plot->GetJob()->Init(plot->GetPlotIndex(), kTitleJobConstruct, 5, 6000, 3));
  ASSERT_TRUE(plot->DoHardhatDriveAniForJob());
  RunFor(700);
  EXPECT_GE(CountOf(kTruckId), 2);
  g_Vex.GetDynamicMgr()->RemoveAll();
  EXPECT_EQ(CountOf(kTruckId), 0);
}

TEST_F(TitleEffectTest, RentAndSoldIconsPopSettleRiseAndGo) {
  for (const char* set : {"GAME_HOUSES_ICONS_COLLECTRENT", "GAME_HOUSES_ICONS_COLLECTRENT_GOLD", "GAME_HOUSES_ICONS_SOLD"})
    AddSet(set, 1, 20);
  struct Case {
    const char* name;
    bool (CTitleMapPlot::*launch)();
    int state;     // the plot's state before
    DWORD waitLo;  // the icon's first showing, after the launch
    DWORD waitHi;
  } const cases[] = {
      {"rent", &CTitleMapPlot::DoCollectRentAni, kTitlePlotNormal, 0, 75},
      {"sold", &CTitleMapPlot::DoBuy, kTitlePlotForSale, 700, 775},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTitleMapPlot* plot = OnePlot(3);
    ASSERT_TRUE(plot->SetState(c.state));
    ASSERT_TRUE((plot->*c.launch)());
    EXPECT_EQ(plot->GetState(), kTitlePlotNormal);
    EXPECT_EQ(plot->GetStateTime(), 0u);
    std::vector<CSprite*> icons = Effects(kParticleZ);
    ASSERT_EQ(icons.size(), 1u);
    const DWORD brand = icons[0]->GetBrand();
    DWORD shown = 0, top = 0, settled = 0;
    int highest = 10000;
    bool faded = false;
    DWORD t = 0;
    while (t < 3000 && Live(brand)) {
      Frame(25);
      t += 25;
      const CSprite* icon = Live(brand);
      if (!Visible(icon)) continue;
      if (!shown) shown = t;
      if (!top && icon->GetImageIndex() == 20) top = t;
      if (top && !settled && icon->GetImageIndex() == 10) settled = t;
      highest = std::min(highest, icon->GetY());
      faded |= icon->IsDrawFlagSet(DRAWF_ALPHA) && icon->GetAlphaValue() > 0;
    }
    EXPECT_GE(shown, c.waitLo);
    EXPECT_LE(shown, c.waitHi);
    EXPECT_GT(top, shown);
    EXPECT_LE(top, shown + 325) << "frame 20 within 300 ms";
    EXPECT_GT(settled, top);
    EXPECT_LE(settled, top + 175) << "back to frame 10 within 125 ms";
    // It stands 500 ms, then rises 30 pixels over the plot as it fades in 450 ms.
    EXPECT_GE(t, settled + 950);
    EXPECT_LE(t, settled + 1050);
    EXPECT_TRUE(faded);
    EXPECT_LE(highest, plot->GetMapY() - 28);
    EXPECT_GE(highest, plot->GetMapY() - 30);
  }

  // Rent is gold about half the time and only over a house; a sold icon is never gold.
  CTitleMapPlot* house = OnePlot(3);
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(house->DoCollectRentAni());
  Frame(0);
  int gold = 0;
  for (const CSprite* icon : Effects(kParticleZ)) gold += SetName(icon) == "GAME_HOUSES_ICONS_COLLECTRENT_GOLD";
  EXPECT_GT(gold, 60);
  EXPECT_LT(gold, 140);
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(house->SetState(kTitlePlotForSale));
    ASSERT_TRUE(house->DoBuy());
  }
  RunFor(750);
  int sold = 0;
  for (const CSprite* icon : Effects(kParticleZ)) sold += SetName(icon) == "GAME_HOUSES_ICONS_SOLD";
  EXPECT_EQ(sold, 50);
  CTitleMapPlot* shop = OnePlot(16);
  Tick(3000);
  EXPECT_FALSE(shop->DoCollectRentAni());
  EXPECT_TRUE(Effects(kParticleZ).empty());
  EXPECT_EQ(shop->GetStateTime(), 3000u);
}

// Where and when a celebration's particles come: their number, their box around the building's
// picture and the spacing of their first calls; and the glow that goes with them.
TEST_F(TitleEffectTest, CelebrationsScatterTheirParticlesOverTheBuilding) {
  struct Box {
    int x0, x1, y0, y1;
  };
  struct Case {
    const char* name;
    int model;
    bool (*launch)(CTitleMapPlot*);
    int particles;
    Box (*box)(int x, int y, int w, int h, int o);
    DWORD first;
    DWORD stepLo, stepHi;
    bool glow;
  } const cases[] = {
      {"fireworks", 16, [](CTitleMapPlot* p) { return p->DoModelConstructAni(16); }, 10,
       [](int x, int y, int w, int h, int o) { return Box{x - w / 2, x + w / 2, y + o / 2 - h / 2, y + o / 2}; }, 500,
       100, 500, false},
      {"paint", 3, [](CTitleMapPlot* p) { return p->DoPaintAni(); }, 12,
       [](int x, int y, int w, int h, int o) { return Box{x - w / 2, x + w / 2, y + o / 2 - h / 2, y + o / 2 + h / 2}; },
       0, 150, 250, true},
      {"landscape", 3, [](CTitleMapPlot* p) { return p->DoLandscapeAni(); }, 17,
       [](int x, int y, int w, int h, int o) { return Box{x - w / 4, x + w / 4, y + o / 2, y + o / 2 + h / 3}; }, 0, 80,
       175, true},
      {"upgrade", 3, [](CTitleMapPlot* p) { return p->DoUpgradeAni(); }, 12,
       [](int x, int y, int w, int h, int o) { return Box{x - w / 2, x + w / 2, y + o / 2 - h / 4, y + o / 2}; }, 0, 50,
       250, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTitleMapPlot* plot = OnePlot(c.model, 400, 350);
    plot->GetHouse()->SetPaintColor(4);
    int w = 0, h = 0, o = 0;
    ASSERT_TRUE(HD_GetModelRectInfo(c.model, &w, &h, &o));
    const Box box = c.box(400, 350, w, h, o);
    ASSERT_TRUE(c.launch(plot));
    std::vector<CSprite*> particles = Effects(kParticleZ);
    ASSERT_EQ(int(particles.size()), c.particles);
    std::vector<DWORD> delays;
    for (const CSprite* s : particles) {
      EXPECT_GE(s->GetX(), box.x0);
      EXPECT_LE(s->GetX(), box.x1);
      EXPECT_GE(s->GetY(), box.y0);
      EXPECT_LE(s->GetY(), box.y1);
      delays.push_back(s->GetLogic()->GetTimeDelay());
    }
    std::sort(delays.begin(), delays.end());
    EXPECT_EQ(delays.front(), c.first);
    for (size_t i = 1; i < delays.size(); ++i) {
      EXPECT_GE(delays[i] - delays[i - 1], c.stepLo);
      EXPECT_LE(delays[i] - delays[i - 1], c.stepHi);
    }
    const std::vector<CSprite*> glows = Effects(0);
    ASSERT_EQ(glows.size(), c.glow ? 1u : 0u);
    if (c.glow) {
      EXPECT_EQ(glows[0]->GetX(), 400);
      EXPECT_EQ(glows[0]->GetY(), 350);
    }
  }
}

TEST_F(TitleEffectTest, StarsAndFlowersRiseAndFadeInTheirTimeAndGoWithoutTheirPictures) {
  struct Case {
    const char* behaviour;
    std::vector<std::string> sets;
    int drift, riseLo, riseHi;
  } const cases[] = {
      {"TitlePlotStarLogic", {"GAME_PARTICLES_STARS_STAR01", "GAME_PARTICLES_STARS_STAR02"}, 25, 35, 85},
      {"TitlePlotFlowerLogic",
       {"GAME_PARTICLES_FLOWERS_FLOWER1", "GAME_PARTICLES_FLOWERS_FLOWER2", "GAME_PARTICLES_FLOWERS_FLOWER3",
        "GAME_PARTICLES_FLOWERS_FLOWER4"},
       65,
       65,
       100},
  };
  CDynamicMgr* dynamics = g_Vex.GetDynamicMgr();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.behaviour);
    // Without its pictures a particle goes at its first call.
    ASSERT_NE(dynamics->AddSprite(kEffectId, 500, 400, kParticleZ, c.behaviour, 0), nullptr);
    Frame(0);
    EXPECT_TRUE(Effects(kParticleZ).empty());

    for (const std::string& set : c.sets) AddSet(set, 1, 6, 10, 10);
    std::vector<DWORD> particles;
    for (int i = 0; i < 30; ++i) {
      const CSprite* s = dynamics->AddSprite(kEffectId, 500, 400, kParticleZ, c.behaviour, 0);
      ASSERT_NE(s, nullptr);
      particles.push_back(s->GetBrand());
    }
    std::set<std::string> pictures;
    std::vector<int> dx(30, 0), rise(30, 0);
    bool fading = true;
    DWORD t = 0;
    while (!Effects(kParticleZ).empty() && t < 1000) {
      Frame(25);
      t += 25;
      for (size_t i = 0; i < particles.size(); ++i) {
        const CSprite* s = Live(particles[i]);
        if (!Visible(s)) continue;
        pictures.insert(SetName(s));
        dx[i] = s->GetX() - 500;
        rise[i] = 400 - s->GetY();
        fading &= s->IsDrawFlagSet(DRAWF_ALPHA) != 0;
      }
    }
    EXPECT_GE(t, 600u);
    EXPECT_LE(t, 650u) << "gone after 600 ms";
    EXPECT_EQ(pictures, std::set<std::string>(c.sets.begin(), c.sets.end()));
    EXPECT_TRUE(fading);
    for (size_t i = 0; i < particles.size(); ++i) {
      EXPECT_LE(std::abs(dx[i]), c.drift) << i;
      EXPECT_GE(rise[i], c.riseLo * 9 / 10) << i;
      EXPECT_LE(rise[i], c.riseHi) << i;
    }
    Frame(0);
  }
}

TEST_F(TitleEffectTest, GlowsFadeInHoldAndFadeOutOverTheBuilding) {
  AddSet(CommonGlow("UPGRADE"), 1, 3);
  AddSet(CommonGlow("PAINTGLOW"), 1, 5);
  AddSet("MAPS_HOUSES_NORMAL_HOUSE3_LANDSCAPEGLOW", 1, 3);
  struct Case {
    const char* name;
    int model;
    bool (CTitleMapPlot::*launch)();
    std::string set;  // empty: none for the model
    int frame;
    bool clipped;
  } const cases[] = {
      {"upgrade", 3, &CTitleMapPlot::DoUpgradeAni, CommonGlow("UPGRADE"), 1, false},
      {"paint", 3, &CTitleMapPlot::DoPaintAni, CommonGlow("PAINTGLOW"), 4, true},
      {"landscape", 3, &CTitleMapPlot::DoLandscapeAni, "MAPS_HOUSES_NORMAL_HOUSE3_LANDSCAPEGLOW", 1, true},
      {"upgrade without a glow picture", 2, &CTitleMapPlot::DoUpgradeAni, "", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTitleMapPlot* plot = OnePlot(c.model);
    plot->GetHouse()->SetPaintColor(4);
    ASSERT_TRUE((plot->*c.launch)());
    const std::vector<CSprite*> glows = Effects(0);
    ASSERT_EQ(glows.size(), 1u);
    const DWORD brand = glows[0]->GetBrand();
    std::map<DWORD, bool> blended;  // at these times: visible and blended, or opaque
    std::string set;
    int frame = 0;
    bool clipped = false;
    int clipTop = 0;
    DWORD t = 0;
    while (Live(brand) && t < 4000) {
      Frame(25);
      t += 25;
      const CSprite* glow = Live(brand);
      if (!glow || (t != 250 && t != 1000 && t != 2350)) continue;
      EXPECT_EQ(Visible(glow), !c.set.empty()) << t;
      blended[t] = glow->IsDrawFlagSet(DRAWF_ALPHA) && glow->GetAlphaValue() > 0;
      set = SetName(glow);
      frame = glow->GetImageIndex();
      clipped = glow->HasClipRect();
      clipTop = glow->GetClipRect().top;
    }
    EXPECT_GE(t, 2500u);
    EXPECT_LE(t, 2600u) << "gone after 2.5 s";
    EXPECT_TRUE(blended[250]) << "fading in";
    EXPECT_FALSE(blended[1000]) << "held";
    EXPECT_TRUE(blended[2350]) << "fading out";
    EXPECT_EQ(set, c.set);
    if (!c.set.empty()) {
      EXPECT_EQ(frame, c.frame);
    }
    EXPECT_EQ(clipped, c.clipped);
    if (c.clipped) {
      EXPECT_EQ(clipTop, 41);
    }
  }
}

}  // namespace

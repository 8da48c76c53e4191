// The career player bot: plays every level of tracks 2, 3, 4 and 7 from the sample archive through
// the town's own model, headless and at full speed, and must meet every goal, under the play
// screen's level-complete test, well before the level's deadline (a person plays slower than a
// bot that sees every plot at once).
//
// What it models of a player: it starts the level as the play screen does (start resources,
// blueprints, goals and hidden goals, events), runs the managers in the play screen's order in
// 100 ms frames, acts at most once per step (a click every `stepMs` of game time), may only use
// the construction buttons the bar unlocks on that level, waits for the trucks (a fixed drive
// before a crew starts), answers events (repairs, fixes, clean-ups, offers), keeps the power ahead
// of what it builds, and passes only under the play screen's test (goals met, no blackout for
// 1.5 s, no damaged house or broken plant, no dark plot). What it does not model: reading, talk
// bubbles and tips (it never waits on them), the time a person takes to find a plot or a button,
// mistakes, and the between-level screens.
//
// Per-level plans are rows of kPlans; a level without a row plays the default plan. Each run is
// checked against its row of the curve table content/levels/CURVE.md (goals, limit, expert time,
// the bot's time). With ARDV_CAREER_CURVE set to a file name, the runs append their rows to that
// file instead, and the table is written from them (see the table's head for the command).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "base/rez/RezMgr.h"
#include "game/bar/BarMenuBase.h"
#include "game/goals/GoalBase.h"
#include "game/goals/GoalMgr.h"
#include "game/play/PlayState.h"
#include "game/town/EventMgr.h"
#include "game/town/GameStats.h"
#include "game/town/HouseData.h"
#include "game/town/HouseJob.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "game/town/Player.h"
#include "game/town/ResData.h"
#include "game/town/TownScenario.h"

namespace {

const char* const kArchive = ARDV_BINARY_DIR "/data/ARDENVALE4.rez";

// The share of the time limit the bot must finish in: tighter on the first ten levels of track 2,
// where a new player learns the game.
int AllowedPercent(int track, int level) { return track == 2 && level <= 10 ? 60 : 80; }

// A level's plan: how the bot plays it. Zero fields take the default.
struct Plan {
  int track, level;
  int houseModel = 0;  // the house it builds; 0: the dearest unlocked one it can afford
  int parkModel = 0;   // the park it builds for appeal; 0: the dearest unlocked one
  bool sellForMoney = true;  // sells houses once their value would meet a money goal
  int stepMs = 1500;   // game time between two actions
  bool freePlay = false;  // a sandbox: its goals may be met from the start
};

// Levels that need a plan of their own.
const Plan kPlans[] = {
    // Tracks 3, 4 and 7: the houses a model goal names; the sandbox ends on seven Wind Farms.
    {.track = 3, .level = 9, .houseModel = 5},
    {.track = 4, .level = 2, .houseModel = 6},
    {.track = 4, .level = 7, .houseModel = 4},
    {.track = 7, .level = 1, .houseModel = 37},
};

Plan PlanFor(int track, int level) {
  for (const Plan& p : kPlans)
    if (p.track == track && p.level == level) return p;
  Plan p{track, level};
  return p;
}

// The construction buttons of the bar, by model: the bot may only build what the bar offers.
struct ButtonModel {
  int button, model;
};
constexpr ButtonModel kButtons[] = {
    {3061, 1},  {3062, 2},  {3063, 3},  {3064, 4},  {3065, 5},  {3066, 6},  {3202, 8},  {3214, 20},
    {3213, 19}, {3217, 45}, {3216, 22}, {3606, 46}, {3607, 47}, {3608, 48}, {3605, 16}, {3515, 41},
    {3516, 42}, {3517, 43}, {3518, 44}, {4201, 37}, {4202, 38}, {4203, 39}, {4204, 40},
};

bool Unlocked(int model) {
  for (const ButtonModel& b : kButtons)
    if (b.model == model) return !CBarMenuBase::IsBarMenuButtonLocked(b.button);
  return false;
}

// The models with a blueprint, as the play screen hands them out at the start.
constexpr int kBlueprints = 37;
// The truck's drive before a crew starts its job.
constexpr DWORD kTruckMs = 3000;
// Money kept back for materials and repairs when buying.
constexpr int kReserve = 20000;

struct LevelRun {
  int track, level;
};

// One row of the curve table content/levels/CURVE.md: the goals as the level tables write them,
// the limit and expert time, and the bot's finishing time (-1: not won), all in seconds.
const char* const kCurveTable = ARDV_SOURCE_DIR "/content/levels/CURVE.md";

struct CurveRow {
  int track = 0, level = 0;
  std::string goals;
  int limit = 0, expert = 0, bot = -1;

  std::string Text() const {
    char share[16] = "-";
    if (bot >= 0 && limit > 0) std::snprintf(share, sizeof share, "%d%%", bot * 100 / limit);
    return "| " + std::to_string(track) + " | " + std::to_string(level) + " | " + goals + " | " + std::to_string(limit) +
           " | " + (expert ? std::to_string(expert) : "-") + " | " + (bot >= 0 ? std::to_string(bot) : "-") + " | " +
           share + " |";
  }
};

// The table's rows, read once.
const std::vector<CurveRow>& CurveRows() {
  static const std::vector<CurveRow> rows = [] {
    std::vector<CurveRow> out;
    std::ifstream in(kCurveTable);
    std::string line;
    while (std::getline(in, line)) {
      std::vector<std::string> cells;
      std::stringstream cut(line);
      std::string cell;
      while (std::getline(cut, cell, '|')) {
        const size_t a = cell.find_first_not_of(' '), b = cell.find_last_not_of(' ');
        cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
      }
      // "| t | l | goals | limit | expert | bot | share |" splits into 8 cells, the first empty.
      if (cells.size() < 8 || cells[1].empty() || !std::isdigit(static_cast<unsigned char>(cells[1][0]))) continue;
      auto number = [](const std::string& text) { return text == "-" ? -1 : std::atoi(text.c_str()); };
      CurveRow row;
      row.track = std::atoi(cells[1].c_str());
      row.level = std::atoi(cells[2].c_str());
      row.goals = cells[3];
      row.limit = std::atoi(cells[4].c_str());
      row.expert = std::max(0, number(cells[5]));
      row.bot = number(cells[6]);
      out.push_back(row);
    }
    return out;
  }();
  return rows;
}

const CurveRow* FindCurveRow(int track, int level) {
  for (const CurveRow& row : CurveRows())
    if (row.track == track && row.level == level) return &row;
  return nullptr;
}

std::string Name(const ::testing::TestParamInfo<LevelRun>& info) {
  return "Level" + std::string(info.param.level < 10 ? "0" : "") + std::to_string(info.param.level);
}

class CareerBot : public TownScenario, public ::testing::WithParamInterface<LevelRun> {
 protected:
  void SetUp() override {
    TownScenario::SetUp();
    g_GoalMgr.Term();
  }
  void TearDown() override {
    g_GoalMgr.Term();
    TownScenario::TearDown();
  }

  // The level as the play screen starts it, without its pictures, sounds and talk.
  bool StartLevel(int track, int level) {
    if (!g_RezMgr.Open(kArchive, true, false)) return false;
    g_nTrack = track;
    g_nLevel = level;
    g_nPlayMode = 0;
    if (!g_LevelMgr.Init(level, 0, track)) return false;
    g_nPowerGenerated = g_nPowerUsed = g_nAppeal = 0;
    g_bLevelDone = false;
    g_dwLevelTimer = g_LevelMgr.GetLevelTimer();
    g_dwLevelTime = 0;
    g_LevelStats.ResetStats();
    if (!g_MapMgr.Init(g_LevelMgr.GetMapID(), g_LevelMgr.GetLevel())) return false;
    g_EventMgr.Init();
    g_Player.Init();
    g_Player.AddMoney(g_LevelMgr.GetPlayerStartMoney(), false);
    g_Player.AddMaterials(g_LevelMgr.GetPlayerStartMaterials());
    g_Player.AddWorkers(g_LevelMgr.GetPlayerStartWorkers());
    g_Player.AddTechs(g_LevelMgr.GetPlayerStartTechs());
    for (int n = 1; n <= kBlueprints; ++n)
      if (RD_IsBlueprintOwnedAtLevelStart(n, level, 0)) g_Player.SetBlueprintOwned(n);
    g_GoalMgr.Init();
    for (int slot = 0; slot < 5; ++slot) {
      int type = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0;
      if (!g_LevelMgr.GetPlayerGoalInfo(slot, &type, &d1, &d2, &d3, &d4)) return false;
      g_GoalMgr.AddGoalFromRawData(type, d1, d2, d3, d4);
    }
    g_GoalMgr.ReadHiddenGoals();
    g_nAppeal = g_MapMgr.CalculateNeighborhoodAppeal();
    g_nPowerUsed = g_MapMgr.CalculateNeighborhoodPowerUsed();
    g_nPowerGenerated = g_MapMgr.CalculateNeighborhoodPowerGenerated();
    return true;
  }

  // One frame in the play screen's order; the trucks arrive kTruckMs after a job was ordered.
  void PlayFrame(DWORD dt) {
    g_dwDeltaTime = dt;
    g_dwGameTime += dt;
    g_dwLevelTime += dt;
    g_dwLevelTimer = g_dwLevelTimer > dt ? g_dwLevelTimer - dt : 0;
    g_nAppeal = g_MapMgr.CalculateNeighborhoodAppeal();
    g_MapMgr.Update();
    g_EventMgr.Update();
    g_GoalMgr.Update();
    g_Player.Update();
    CMapMgr::UpdatePower();
    for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i) {
      CMapPlot* plot = Plot(i);
      if (plot->IsJobInProgress() && !plot->IsJobStarted()) {
        if (ordered[i] == 0) ordered[i] = g_dwLevelTime;
        if (g_dwLevelTime - ordered[i] >= kTruckMs) {
          plot->StartJob();
          ordered[i] = 0;
        }
      } else {
        ordered[i] = 0;
      }
    }
  }

  // The play screen's own level-complete test.
  static bool Passed() { return CPlayState::TownMeetsLevelComplete(); }

  struct GoalView {
    int type, d1, d2, d3, d4;
    bool met;
  };
  std::vector<GoalView> Goals() {
    std::vector<GoalView> goals;
    for (int i = 0; i < g_GoalMgr.GetNumGoals(); ++i) {
      CGoalBase* goal = g_GoalMgr.GetGoalAtIndex(i);
      if (!goal || goal->IsHidden()) continue;
      GoalView v{goal->GetType(), 0, 0, 0, 0, goal->IsMet()};
      goal->GetRawDataValues(v.d1, v.d2, v.d3, v.d4);
      goals.push_back(v);
    }
    return goals;
  }
  bool Wants(int type) {
    for (const GoalView& g : goals)
      if (g.type == type && !g.met) return true;
    return false;
  }
  const GoalView* Goal(int type) {
    for (const GoalView& g : goals)
      if (g.type == type) return &g;
    return nullptr;
  }

  // ---- the actions, each true when it did something ----

  bool Mine(CMapPlot* p) const { return p->GetOwner() == 1; }

  // Events on the player's plots, answered first as a player would.
  bool AnswerEvents() {
    for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i) {
      CMapPlot* p = Plot(i);
      if (!Mine(p) || p->IsJobInProgress()) continue;
      switch (p->GetState()) {
        case kPlotDamaged: {
          if (p->CanStartRepairJob()) return p->StartRepairJob();
          int workers = 0, materials = 0, seconds = 0;  // a big house's repair may need more stock
          if (p->GetRepairJobResources(p->GetHouse()->GetDamageType(), &workers, &materials, &seconds) &&
              Restock(materials))
            return true;
          break;
        }
        case kPlotBreakdown:
          if (p->CanStartFixJob()) return p->StartFixJob();
          break;
        case kPlotParkDirty:
          if (p->CanStartCleanJob()) return p->StartCleanJob();
          break;
        case kPlotSmoking:
          if (p->CanStartRespondFireJob()) return p->StartRespondFireJob();
          break;
        case kPlotRowdy:
          if (p->CanStartRespondPoliceJob()) return p->StartRespondPoliceJob();
          break;
        case kPlotEmergency:
          if (p->CanStartRespondMedicJob()) return p->StartRespondMedicJob();
          break;
        case kPlotOfferToBuy:
          if (selling[i]) {
            selling[i] = false;
            return p->DoAcceptOffer(p->GetHouse()->GetOfferPrice(), p->GetHouse()->GetOfferOwner());
          }
          return p->DoRejectOffer() && p->DoUnlist();
        default:
          break;
      }
    }
    return false;
  }

  // Materials and crews kept in stock for the next job.
  bool Restock(int materials) {
    if (g_Player.GetMaterials() >= materials || g_Player.IsGettingMaterials()) return false;
    for (int index = kNumMaterialProducts - 1; index >= 0; --index) {
      const ResProduct* product = RD_GetMaterialProduct(index);
      if (product->nAmount <= std::max(materials * 2, 500) && g_Player.GetMoney() >= product->nPrice + kReserve &&
          g_Player.CanGetMaterials(index))
        return g_Player.StartGetMaterials(index);
    }
    return false;
  }

  // An empty lot of the player's, free of jobs (the first; a prime one if asked).
  CMapPlot* FreeLot(bool prime = false) {
    for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i) {
      CMapPlot* p = Plot(i);
      if (Mine(p) && p->IsEmpty() && !p->IsJobInProgress() && p->GetState() == kPlotNormal && (!prime || p->IsPrime()))
        return p;
    }
    return nullptr;
  }

  // Buys the cheapest plot for sale that fits (lots only, houses only, or either).
  bool BuyCheapest(int wantType, bool rundownOnly = false, bool primeOnly = false) {
    CMapPlot* best = nullptr;
    for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i) {
      CMapPlot* p = Plot(i);
      if (Mine(p) || !p->IsForSale()) continue;
      if (wantType >= 0 && p->GetHouseType() != wantType) continue;
      if (rundownOnly && !p->GetHouse()->IsRundown()) continue;
      if (primeOnly && !p->IsPrime()) continue;
      if (!best || p->GetValue() < best->GetValue()) best = p;
    }
    if (!best || g_Player.GetMoney() < best->GetValue() + kReserve) return false;
    if (g_MapMgr.GetOfferLessLowBallSalePoints(best) > 1 && best->CanPlayerBuyPlot_LowBall())
      return best->DoPlayerBuy_LowBall();
    return best->DoPlayerBuy();
  }

  // The power a new building would need beyond what is generated.
  static bool PowerFor(int model) {
    const int* row = Row(model);
    const int need = row ? row[kHDPower] : 0;
    return g_nPowerGenerated - g_nPowerUsed >= need;
  }

  // A power plant on a free lot when the town is short of power or about to be.
  bool BuildPower() {
    for (int model = 37; model <= 40; ++model)  // one plant at a time
      if (g_MapMgr.GetNumJobsWithTypeAndData(kJobConstruct, model) > 0) return false;
    for (int model : {39, 38, 37}) {
      if (!Unlocked(model)) continue;
      CMapPlot* lot = FreeLot(model == 39);
      if (!lot) continue;
      if (lot->CanStartConstructJob(model)) {
        return lot->StartConstructJob(model);
      }
      const int* row = Row(model);
      if (Restock(row[kHDConstruct + 2])) return true;
    }
    return !FreeLot() && BuyCheapest(kHouseTypeLot);
  }

  // The house to build: the plan's, else the dearest unlocked one the crews and stock can reach.
  int HouseToBuild() {
    if (plan.houseModel) return plan.houseModel;
    for (int model = 6; model >= 1; --model) {
      if (!Unlocked(model)) continue;
      const int* row = Row(model);
      if (row[kHDConstruct] > g_Player.GetTotalWorkers()) continue;
      const int materials = row[kHDConstruct + 2];
      if (g_Player.GetMaterials() + (g_Player.GetMoney() - kReserve) / 100 < materials) continue;
      return model;
    }
    return 0;
  }

  bool Construct(int model) {
    if (!model || !Unlocked(model)) return false;
    CMapPlot* lot = FreeLot();
    if (!lot) return BuyCheapest(kHouseTypeLot);
    const int* row = Row(model);
    if (!PowerFor(model)) return BuildPower();
    if (lot->CanStartConstructJob(model)) return lot->StartConstructJob(model);
    return Restock(row[kHDConstruct + 2]);
  }

  // A job on the player's houses: the first house where it can start, or materials for it.
  template <class Can, class Start>
  bool OnHouses(int type, Can can, Start start, int model = 0) {
    for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i) {
      CMapPlot* p = Plot(i);
      if (model && p->GetHouseModel() != model) continue;
      if (Mine(p) && p->GetHouseType() == type && p->GetState() == kPlotNormal && can(p)) return start(p);
    }
    return false;
  }

  bool Upgrade(int model = 0, int below = 99) {
    // An upgrade draws more power: the bot keeps a margin, as a player watching the meter would.
    if (g_nPowerGenerated - g_nPowerUsed < 2000) return BuildPower();
    return OnHouses(kHouseTypeHouse,
                    [&](CMapPlot* p) { return p->GetHouse()->GetUpgradeLevel() < below && p->CanStartUpgradeJob(); },
                    [](CMapPlot* p) { return p->StartUpgradeJob(); }, model);
  }

  int ParkModel() {
    if (plan.parkModel) return plan.parkModel;
    for (int model : {44, 43, 42, 41})
      if (Unlocked(model)) return model;
    return 0;
  }

  bool Appeal() {
    if (OnHouses(kHouseTypeHouse, [](CMapPlot* p) { return p->CanStartLandscapeJob(); },
                 [](CMapPlot* p) { return p->StartLandscapeJob(); }))
      return true;
    const int park = ParkModel();
    if (park && Construct(park)) return true;
    return OnHouses(kHouseTypeHouse, [](CMapPlot* p) { return !p->GetHouse()->IsPainted() && p->CanStartPaintJob(); },
                    [](CMapPlot* p) { return p->StartPaintJob(1); });
  }

  // Lists the player's cheapest house (for a sale goal) or the dearest (for money).
  bool Sell(bool dearest) {
    CMapPlot* pick = nullptr;
    for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i) {
      CMapPlot* p = Plot(i);
      if (!Mine(p) || p->GetHouseType() != kHouseTypeHouse || p->GetState() != kPlotNormal || p->IsJobInProgress())
        continue;
      if (!pick || (dearest ? p->GetValue() > pick->GetValue() : p->GetValue() < pick->GetValue())) pick = p;
    }
    if (!pick || !pick->DoSell()) return false;
    selling[g_MapMgr.GetIndexForPlot(pick)] = true;
    return true;
  }

  int ListedValue() {
    int value = 0;
    for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i)
      if (selling[i]) value += Plot(i)->GetValue();
    return value;
  }

  // Grows the rent and the houses owned: build, buy, upgrade.
  bool Grow(bool buyHouses = true) {
    if (saving) return false;
    if (Construct(HouseToBuild())) return true;
    if (buyHouses && BuyCheapest(kHouseTypeHouse)) return true;
    return Upgrade();
  }

  // One action toward the goals not yet met.
  bool Act() {
    goals = Goals();
    // A money goal the rent will reach in the time left stops the spending on growth.
    saving = false;
    // Once the other goals are met, a money goal already met keeps its money.
    bool othersMet = true;
    for (const GoalView& g : goals)
      if (g.type != 1 && !g.met) othersMet = false;
    for (const GoalView& g : goals)
      if (g.type == 1 && othersMet) {
        const int64_t rent = g_MapMgr.GetCollectableRentForPlayer(&g_Player);
        const int64_t coming = rent * (g_dwLevelTimer / 1000) / 15;
        saving = saving || g.met || g_Player.GetMoney() + coming * 2 / 3 >= g.d1;
      }
    if (AnswerEvents()) return true;
    if (g_nPowerUsed > g_nPowerGenerated && BuildPower()) return true;
    for (const GoalView& g : goals) {
      if (g.met) continue;
      switch (g.type) {
        case 1: {  // money: once the houses' value would close the gap and nothing else is left, sell
          bool othersMet = true;
          int keep = 0;  // houses a count goal needs kept
          for (const GoalView& o : goals) {
            if (o.type != 1 && !o.met) othersMet = false;
            if (o.type == 3) keep = std::max(keep, o.d1);
            if (o.type == 9 || o.type == 2 || o.type == 28) othersMet = false;  // they need the houses kept
          }
          int owned = 0;
          for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i)
            if (Mine(Plot(i)) && Plot(i)->GetHouseType() == kHouseTypeHouse && !selling[i]) ++owned;
          int value = 0;
          for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i)
            if (Mine(Plot(i)) && Plot(i)->GetHouseType() == kHouseTypeHouse && !selling[i]) value += Plot(i)->GetValue();
          if (owned <= keep) value = 0;
          const int listed = ListedValue();
          if (plan.sellForMoney && othersMet && g_Player.GetMoney() + listed + value >= g.d1) {
            if (g_Player.GetMoney() + listed < g.d1 && owned > keep && Sell(true)) return true;
            return false;  // wait for the offers
          }
          if (Grow(Goal(3) && !Goal(3)->met)) return true;  // bought houses only pay back slowly
          break;
        }
        case 28:  // own buildings of a kind
          if (g.d2 == kHouseTypePower && BuildPower()) return true;
          if (g.d2 == kHouseTypePark && Construct(ParkModel())) return true;
          if (g.d2 == kHouseTypeShop && Construct(46)) return true;
          if (g.d2 == kHouseTypeHouse && Grow()) return true;
          break;
        case 34:
          if (OnHouses(kHouseTypePower, [](CMapPlot* p) { return p->CanStartAssignPowerJob(); },
                       [](CMapPlot* p) { return p->StartAssignPowerJob(); }, g.d2))
            return true;
          if (Construct(g.d2 ? g.d2 : 37)) return true;
          break;
        case 3: case 8: case 9: case 2:
          if (Grow()) return true;
          break;
        case 6:
          if (BuyCheapest(-1)) return true;
          break;
        case 7:
          if (ListedValue() == 0 && Sell(false)) return true;
          if (Grow()) return true;
          break;
        case 10:
          if (BuyCheapest(-1, false, true)) return true;
          break;
        case 15: case 16:
          if (Upgrade(g.type == 15 ? g.d2 : 0, g.type == 15 ? g.d3 : 99)) return true;
          if (g.type == 15 && g.d2 && Construct(g.d2)) return true;
          if (Grow()) return true;
          break;
        case 19:
          if (!g_Player.IsGettingWorkers() && g_Player.CanGetWorkers(0) && g_Player.StartGetWorkers(0)) return true;
          break;
        case 31:
          if (!g_Player.IsGettingTechs() && g_Player.CanGetTechs(0) && g_Player.StartGetTechs(0)) return true;
          break;
        case 20:
          if (OnHouses(kHouseTypeHouse, [](CMapPlot* p) { return p->CanStartDemolishJob(); },
                       [](CMapPlot* p) { return p->StartDemolishJob(); }))
            return true;
          if (Grow()) return true;
          break;
        case 21:
          break;  // repairs come with damage, answered above
        case 22: case 25: case 26: case 27: case 30:
          if (Appeal()) return true;
          break;
        case 23:
          if (OnHouses(kHouseTypeHouse, [](CMapPlot* p) { return !p->GetHouse()->IsPainted() && p->CanStartPaintJob(); },
                       [&](CMapPlot* p) { return p->StartPaintJob(g.d3 >= 1 && g.d3 <= 6 ? g.d3 : 1); }, g.d2))
            return true;
          if (Grow()) return true;
          break;
        case 24:
          if (OnHouses(kHouseTypeHouse, [](CMapPlot* p) { return p->CanStartLandscapeJob(); },
                       [](CMapPlot* p) { return p->StartLandscapeJob(); }, g.d2))
            return true;
          if (Construct(20)) return true;  // landscaping needs a Garden Center
          if (Grow()) return true;
          break;
        case 29:
          for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i) {  // a run-down house waits in its own state
            CMapPlot* p = Plot(i);
            if (Mine(p) && p->GetState() == kPlotRundown) {
              if (p->CanStartRestoreJob()) return p->StartRestoreJob();
              int workers = 0, materials = 0, seconds = 0;
              if (p->GetRestoreJobResources(&workers, &materials, &seconds) && Restock(materials)) return true;
            }
          }
          if (BuyCheapest(kHouseTypeHouse, true)) return true;
          break;
        case 32:
          if (OnHouses(kHouseTypeHouse, [](CMapPlot* p) { return p->CanStartSaverJob(); },
                       [](CMapPlot* p) { return p->StartSaverJob(); }))
            return true;
          break;
        case 33:
          if (OnHouses(kHouseTypeShop, [](CMapPlot* p) { return p->CanStartFancyJob(); },
                       [](CMapPlot* p) { return p->StartFancyJob(); }, g.d2))
            return true;
          if (Construct(g.d2 ? g.d2 : 46)) return true;
          break;
        default:
          if (Grow()) return true;
          break;
      }
    }
    // Spare steps go to the rent, the town's appeal and stock for the next job.
    if (Grow()) return true;
    return Restock(300);
  }

  // Plays the level to its pass or its deadline; the level time of the pass, or 0.
  DWORD Play() {
    plan = PlanFor(GetParam().track, GetParam().level);
    DWORD nextAction = 0;
    const DWORD limit = g_LevelMgr.GetLevelTimer();
    while (g_dwLevelTime < limit) {
      PlayFrame(100);
      if (Passed()) return g_dwLevelTime;
      if (g_dwLevelTime >= nextAction) {
        const int money = g_Player.GetMoney();
        const std::string before = Seen();
        const bool acted = Act();
        if (trace && acted)
          std::printf("%6.1f s  money %d -> %d  rent %d  appeal %d  power %d/%d\n   %s\n-> %s\n", g_dwLevelTime / 1000.0,
                      money, g_Player.GetMoney(), g_MapMgr.GetCollectableRentForPlayer(&g_Player), g_nAppeal,
                      g_nPowerUsed, g_nPowerGenerated, before.c_str(), Seen().c_str());
        nextAction = g_dwLevelTime + DWORD(plan.stepMs);
      }
    }
    return 0;
  }

  // Every plot as model/owner/state, for the trace.
  std::string Seen() {
    std::string s;
    for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i)
      s += std::to_string(Plot(i)->GetHouseModel()) + "/" + std::to_string(Plot(i)->GetOwner()) + "/" +
           std::to_string(Plot(i)->GetState()) + " ";
    return s;
  }

  // The goals as the level tables write them: TYPE(DATA1,...) without trailing zeros.
  std::string GoalText() {
    std::string text;
    for (const GoalView& g : Goals()) {
      int data[] = {g.d1, g.d2, g.d3, g.d4}, n = 4;
      while (n > 0 && data[n - 1] == 0) --n;
      text += (text.empty() ? "" : " ") + std::to_string(g.type);
      for (int i = 0; i < n; ++i) text += (i ? "," : "(") + std::to_string(data[i]);
      if (n) text += ")";
    }
    return text;
  }

  std::string Town() {
    std::ostringstream out;
    out << "money " << g_Player.GetMoney() << ", workers " << g_Player.GetTotalWorkers() << ", materials "
        << g_Player.GetMaterials() << ", appeal " << g_nAppeal << ", power " << g_nPowerUsed << "/" << g_nPowerGenerated
        << ", rent " << g_MapMgr.GetCollectableRentForPlayer(&g_Player) << "\n";
    for (const GoalView& g : Goals())
      out << "goal " << g.type << "(" << g.d1 << "," << g.d2 << "," << g.d3 << ") " << (g.met ? "met" : "not met") << "\n";
    for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i)
      out << "plot " << i << ": model " << Plot(i)->GetHouseModel() << " owner " << Plot(i)->GetOwner() << " state "
          << Plot(i)->GetState() << "\n";
    return out.str();
  }

  Plan plan{0, 0};
  bool saving = false;  // holding the money for a money goal
  const bool trace = std::getenv("ARDV_CAREER_TRACE") != nullptr;  // prints every action
  std::vector<GoalView> goals;
  DWORD ordered[kMapMaxPlots] = {};
  bool selling[kMapMaxPlots] = {};
};

TEST_P(CareerBot, MeetsEveryGoalWellBeforeTheDeadline) {
  const LevelRun run = GetParam();
  ASSERT_TRUE(StartLevel(run.track, run.level)) << "the level does not start";
  const DWORD limit = g_LevelMgr.GetLevelTimer();
  ASSERT_GT(limit, 0u);
  g_GoalMgr.Update();
  goals = Goals();
  if (!PlanFor(run.track, run.level).freePlay)
    for (const GoalView& g : goals) EXPECT_FALSE(g.met) << "goal " << g.type << " is met before the first action";
  const std::string goalText = GoalText();
  const DWORD passed = Play();
  const int percent = passed ? int(uint64_t(passed) * 100 / limit) : 100;
  const CurveRow row{run.track, run.level, goalText, int(limit / 1000), int(g_LevelMgr.GetLevelExpertTimeInMillis() / 1000),
                     passed ? int((passed + 999) / 1000) : -1};
  if (const char* curve = std::getenv("ARDV_CAREER_CURVE")) {
    std::ofstream(curve, std::ios::app) << row.Text() << "\n";
  } else {
    // The curve table kept with the levels says what this run found.
    const CurveRow* kept = FindCurveRow(run.track, run.level);
    ASSERT_NE(kept, nullptr) << "no row in " << kCurveTable << " for this level; write it with ARDV_CAREER_CURVE";
    EXPECT_EQ(kept->goals, row.goals) << kCurveTable << " is out of date";
    EXPECT_EQ(kept->limit, row.limit) << kCurveTable << " is out of date";
    EXPECT_EQ(kept->expert, row.expert) << kCurveTable << " is out of date";
    // The bot's time may drift a little with the town's rules before the table is written again.
    EXPECT_NEAR(kept->bot, row.bot, std::max(10, kept->bot / 10)) << kCurveTable << " is out of date";
  }
  ASSERT_NE(passed, 0u) << "not won by the deadline; the town at the end:\n" << Town();
  EXPECT_LE(percent, AllowedPercent(run.track, run.level))
      << "won at " << passed / 1000 << " s of " << limit / 1000 << " s";
}

std::vector<LevelRun> Levels(int track, int count) {
  std::vector<LevelRun> runs;
  for (int level = 1; level <= count; ++level) runs.push_back({track, level});
  if (track == 3) runs.push_back({3, 30});  // past track 3's gap, for the typed code that jumps there
  return runs;
}

// A suite per track, so that the tracks run side by side.
INSTANTIATE_TEST_SUITE_P(Track2, CareerBot, ::testing::ValuesIn(Levels(2, 45)), Name);
INSTANTIATE_TEST_SUITE_P(Track3, CareerBot, ::testing::ValuesIn(Levels(3, 10)), Name);
INSTANTIATE_TEST_SUITE_P(Track4, CareerBot, ::testing::ValuesIn(Levels(4, 10)), Name);
INSTANTIATE_TEST_SUITE_P(Track7, CareerBot, ::testing::ValuesIn(Levels(7, 2)), Name);

}  // namespace

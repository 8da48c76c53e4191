// Cost of rebuilding a bottom-bar menu after a data change (buttons, sprites, the plate composed
// with its texts and stamped), beside the floor of the same run (a framebuffer copy and swap). The money
// menu is rebuilt with five goals listed, one of them too long for its line, and each plot menu on
// the lot that gives it the most buttons and lines; a rebuild must stay within the floor.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "FloorRatio.h"
#include "PresentFloor.h"
#include "base/fen/FenInfo.h"
#include "base/fen/FenInfoLoad.h"
#include "devices/display/DDrawGL.h"
#include "framework/FenFont.h"
#include "framework/FenGuiMgr.h"
#include "framework/FenText.h"
#include "game/bar/Bar.h"
#include "game/bar/BarLogics.h"
#include "game/bar/BarMenuBase.h"
#include "game/bar/BarReach.h"
#include "game/goals/GoalBase.h"
#include "game/goals/GoalMgr.h"
#include "game/play/PlayState.h"
#include "game/screenkit/SpriteNum.h"
#include "game/app/GameText.h"
#include "game/town/MapGlobals.h"
#include "game/town/Player.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "vex/ImageMgr.h"
#include "vex/LogicMgr.h"
#include "vex/Vex.h"

// The game's primary engine, which the program defines.
CVex g_Vex;

namespace {

const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FixedGoal : public CGoalBase {
 public:
  FixedGoal(std::string label, bool met) : m_Label(std::move(label)), m_bFixedMet(met) {}
  int GetType() const override { return 1; }
  bool IsMet() const override { return m_bFixedMet; }
  bool FormatLabelString(char* out) override {
    GoalLabel_Copy(out, m_Label.c_str());
    return true;
  }
  bool CheckIfMet() override { return m_bFixedMet; }

 private:
  std::string m_Label;
  bool m_bFixedMet;
};

int NoLogic(CDynamic*) { return 1; }

// A row of lots owned by the player, the first selected and made ready for the menu type: the
// house menu's full owner row, a bank with its meter, a dirty park, a broken-down plant.
void PrepareLot(int type) {
  g_MapMgr.Term();
  std::string text = "[Plots]\nNumPlots=12\n";
  for (int i = 0; i < 12; ++i)
    text += "[Plot " + std::to_string(i + 1) + "]\nxMap=" + std::to_string(40 + 150 * (i % 6)) +
            "\nyMap=" + std::to_string(100 + 200 * (i / 6)) + "\n";
  CFenInfo info;
  info.LoadFromBuf(text.data(), int32_t(text.size()));
  g_MapMgr.InitPlotsFromInfo(info);
  struct {
    int type, model, state;
  } const rows[] = {{13, 1, 0}, {15, 7, 0}, {17, 1, 3}, {18, 1, 7}, {20, 1, 0}, {26, 33, 14},
                    {27, 46, 0}, {28, 10, 0}, {29, 1, 22}, {35, 39, 27}};
  int model = 0, state = 0;
  for (const auto& r : rows)
    if (r.type == type) {
      model = r.model;
      state = r.state;
    }
  for (int i = 0; i < 12; ++i) g_MapMgr.InitPlotHouse(i, i == 0 ? model : 0, 1, false, i == 0);
  g_MapMgr.SetSelectedPlot(g_MapMgr.GetPlotAtIndex(0));
  g_MapMgr.GetPlotAtIndex(0)->SetStateSpecial(state);
  if (type == 15) g_MapMgr.GetPlotAtIndex(0)->StartInterestJob();
}

bool NoPointer(int& x, int& y) {
  x = y = -100;
  return true;
}

// Opens the menu of the type on a play screen of plain frames and rebuilds it each iteration.
void RunMenuRebuild(benchmark::State& state, int type) {
  presentfloor::WithDeviceWindow(state, [&] {
    CVex vex;
    if (!presentfloor::StartEngine(state, vex)) return;
    if (!CFenFont::InitFreeTypeLibrary() || !g_FenText.LoadFont(kFontPath, "Primary", false, 0, true, false, 3000)) {
      state.SkipWithError("no font");
      vex.Term();
      return;
    }
    BarLogics_Register(vex.GetLogicMgr());
    vex.GetLogicMgr()->AddLogic(NoLogic, "DoNothing", 0);
    g_pTownEngine = &vex;
    CFenGuiMgr gui;
    gui.Init(nullptr, nullptr);
    g_pPlayGui = &gui;
    CBarMenuBase::SetPointerQuery(NoPointer);
    const std::string strings =
        "[string]\nID=FIS_GENERAL_MONEY_AND_GOALS\nval=MONEY AND GOALS\n"
        "[string]\nID=FIS_MONEY_1\nval=Rent you can collect now: %s\n"
        "[string]\nID=FIS_MONEY_2\nval=Rent your houses could bring: %s\n"
        "[string]\nID=FIS_MONEY_3\nval=Next rent collection\n"
        "[string]\nID=FIS_MONEY_4\nval=%s, level %i\n"
        "[string]\nID=FIS_MONEY_CAMPAIGN_NAME_2\nval=Harbour Row\n";
    g_FenInfo.Clear();
    g_FenInfo.LoadFromBuf(strings.data(), int32_t(strings.size()));
    vex.GetImageMgr()->AddImage(1002, 120, "GAME_BAR_MENUS_PLATES", 1, 0);
    for (const char* tab : {"GAME_BAR_TABS_MONEY", "GAME_BAR_TABS_PLOT"})
      vex.GetImageMgr()->AddImage(1024, 134, tab, 1, 0);
    vex.GetImageMgr()->AddImage(100, 84, "GAME_BAR_MENUS_MONEY", 1, 0);
    for (int frame = 1; frame <= 2; ++frame) {
      vex.GetImageMgr()->AddImage(200, 16, "GAME_BAR_METERS_MONEY", frame, 0);
      vex.GetImageMgr()->AddImage(16, 16, "GAME_BAR_ICONS_GOALS", frame, 0);
    }
    for (const char* b : {"BUY", "BUYLOWBALL", "BUYOFFERLESS", "SELL", "UNLIST", "BACK", "UPGRADE", "SAVER",
                          "PAINT", "REPAINT", "LANDSCAPE", "REPAIR", "RESTORE", "DEMOLISH", "INSPECT",
                          "PERMIT", "COLORRED", "COLORORANGE", "COLORGREEN", "COLORBLUE", "COLORPURPLE",
                          "COLORPINK", "RESPONDFIRE", "RESPONDPOLICE", "RESPONDMEDIC", "ACCEPT", "REJECT",
                          "INCREASE", "DECREASE", "LIGHTNING", "LIGHTNINGTECH", "ASSIGN", "FANCY", "CLEAN",
                          "REPAIRPOWER", "ASSIGNPOWER", "WORKSHOP", "GARDEN", "RECYCLING", "TECHCENTER",
                          "BUSINESS", "BAKERY", "BOUTIQUE", "GROCERY", "MOVIETHEATER", "TENNIS", "POOL",
                          "MINIGOLF", "AMPHITHEATER", "WIND", "SOLAR", "HYDRO", "NUCLEAR", "FIRESTATION",
                          "POLICESTATION", "POSTOFFICE", "HOSPITAL"})
      for (int frame = 1; frame <= 4; ++frame)
        vex.GetImageMgr()->AddImage(80, 48, ("GAME_BAR_BUTTONS_" + std::string(b)).c_str(), frame, 0);
    vex.GetImageMgr()->AddImage(100, 84, "GAME_BAR_MENUS_HOUSE", 3, 0);
    // The bid display's glyphs: digits, currency sign and separators.
    for (int frame = 0; frame <= kSpriteNumColonFrame; ++frame)
      vex.GetImageMgr()->AddImage(10, 14, "GAME_BAR_NUMBERS_OFFER", frame, 0);
    std::string longLabel;
    while (longLabel.size() < 200) longLabel += "Build a house on the hill ";
    const char* labels[] = {"Collect $50,000 in rent", "Own 3 houses", "Build a workshop", longLabel.c_str(),
                            "Finish within 12 months"};
    for (int i = 0; i < 5; ++i) g_GoalMgr.AddGoal(new FixedGoal(labels[i], i % 2 == 0));
    g_Player.Init();
    g_Player.AddMoney(5000000, false);
    g_Player.AddWorkers(60);
    g_Player.AddTechs(60);
    g_Player.AddMaterials(500000);
    g_nTrack = 2;
    g_LevelMgr.SetLevel(50, 0, 2);
    PrepareLot(type);
    g_Bar.Init(1, 1);
    // Every key the plate asks for gets a full line of text, so that each rebuild lays out words.
    static std::vector<std::string> s_Keys;
    s_Keys.clear();
    CBarMenuBase::SetProbes(nullptr, [](const char* key) { s_Keys.emplace_back(key); }, nullptr);
    const bool opened = g_Bar.SetMenu(type, false);
    CBarMenuBase::SetProbes(nullptr, nullptr, nullptr);
    std::string language = strings;
    for (const std::string& key : s_Keys)
      if (language.find("ID=" + key + "\n") == std::string::npos)
        language += "[string]\nID=" + key + "\nval=A line of plate text long enough to wrap once or twice here\n";
    g_FenInfo.Clear();
    g_FenInfo.LoadFromBuf(language.data(), int32_t(language.size()));
    if (!opened) {
      state.SkipWithError("menu did not open");
    } else {
      for (auto _ : state) {
        g_Bar.OnDataChange();
        g_Bar.Update();
        glFinish();
      }
    }
    g_Bar.Term();
    g_MapMgr.Term();
    g_GoalMgr.Term();
    g_Player.Term();
    CBarMenuBase::SetPointerQuery(nullptr);
    g_pPlayGui = nullptr;
    gui.Term();
    g_FenText.Term();
    CFenFont::TermFreeTypeLibrary();
    g_pTownEngine = nullptr;
    vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
  });
}

void BM_MoneyMenuRebuildFiveGoals(benchmark::State& state) { RunMenuRebuild(state, 1); }
BENCHMARK(BM_MoneyMenuRebuildFiveGoals)->Unit(benchmark::kMillisecond);

// Each plot menu, by its type number.
void BM_PlotMenuRebuild(benchmark::State& state) { RunMenuRebuild(state, int(state.range(0))); }
BENCHMARK(BM_PlotMenuRebuild)
    ->Unit(benchmark::kMillisecond)
    ->ArgName("type")
    ->Args({12})->Args({13})->Args({15})->Args({17})->Args({18})->Args({20})->Args({21})->Args({22})
    ->Args({26})->Args({27})->Args({28})->Args({29})->Args({31})->Args({32})->Args({35});

// The floor: a screen-sized framebuffer copied into the window, one swap.
void BM_CopyAndSwapFloor(benchmark::State& state) { presentfloor::RunCopyAndSwap(state); }
BENCHMARK(BM_CopyAndSwapFloor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return floorratio::Main(argc, argv); }

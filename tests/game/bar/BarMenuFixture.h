// A play screen for the bar's menus on a headless engine: a control manager, blank plate, tab and
// button pictures, a row of empty lots with the first one selected, an injected pointer, and the
// texts, keys and images each plate composition asked for.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BarFixture.h"
#include "base/fen/FenInfo.h"
#include "base/fen/GameGlobals.h"
#include "framework/FenGuiMgr.h"
#include "framework/FenGuiVexCtrls.h"
#include "game/bar/BarMenuBase.h"
#include "game/bar/BarReach.h"
#include "framework/FenFont.h"
#include "framework/FenText.h"
#include "game/app/GameText.h"
#include "game/play/Person.h"
#include "game/screenkit/SpriteNum.h"
#include "game/play/PlayState.h"
#include "game/talk/TalkFixture.h"
#include "game/app/DevMode.h"
#include "game/play/PlayState.h"
#include "game/app/GameMgr.h"
#include "game/town/GameStats.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/Player.h"
#include "game/talk/TipMgr.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/Sprite.h"

struct SBarPlateLog {
  std::vector<std::string> texts;
  std::vector<std::string> keys;
  std::vector<std::string> images;  // "SET:frame@x,y"
  std::vector<RECT> rects;
  std::vector<int> heights;
  void Clear() { *this = SBarPlateLog{}; }
  bool HasKey(const std::string& key) const {
    for (const std::string& k : keys)
      if (k == key) return true;
    return false;
  }
  bool HasImage(const std::string& image) const {
    for (const std::string& i : images)
      if (i == image) return true;
    return false;
  }
  std::string Joined() const {
    std::string s;
    for (const std::string& t : texts) s += t + "|";
    return s;
  }
};

inline SBarPlateLog& PlateLog() {
  static SBarPlateLog log;
  return log;
}

struct SInjectedPointer {
  static int& X() {
    static int x = -100;
    return x;
  }
  static int& Y() {
    static int y = -100;
    return y;
  }
  static bool Query(int& x, int& y) {
    x = X();
    y = Y();
    return true;
  }
};

class BarMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine.Ok());
    ASSERT_TRUE(gui.Init(nullptr, nullptr));
    g_pPlayGui = &gui;
    CBarMenuBase::SetPointerQuery(SInjectedPointer::Query);
    CBarMenuBase::SetProbes(
        [](const char* text, const RECT& rc, int height, int) {
          PlateLog().texts.push_back(text);
          PlateLog().rects.push_back(rc);
          PlateLog().heights.push_back(height);
        },
        [](const char* key) { PlateLog().keys.push_back(key); },
        [](const char* set, int frame, int x, int y) {
          PlateLog().images.push_back(std::string(set) + ":" + std::to_string(frame) + "@" + std::to_string(x) +
                                      "," + std::to_string(y));
        });
    PlateLog().Clear();
    m_bWasEnglish = g_bLanguageIsEnglish;
    m_nWasLevel = g_nLevel;
    MovePointer(-100, -100);
    g_nPlaySubState = 2;
    g_nPlayMode = 0;
    g_nTrack = 2;
    g_nLevel = 50;
    g_bDevMode = false;
    g_bDevUnlockStructures = false;
    g_bLanguageIsEnglish = true;
    g_bRawLeftClick = false;
    g_TipMgr.SetTutorialActive(false);
    g_LevelMgr.SetLevel(5, 0, 2);
    g_dwDeltaTime = 0;
    g_GoalMgr.Term();
    AddFrames("GAME_BAR_MENUS_PLATES", 1, 1002, 120);
    AddFrames("GAME_BAR_TABS_PLOT", 4, 1024, 134);
    StartWorker();
    ResetMap();
    g_Player.Init();
    g_Player.AddMoney(100000, false);
    g_Player.AddWorkers(20);
    g_Player.AddMaterials(5000);
    ASSERT_TRUE(g_Bar.Init(1, 1));
  }
  void TearDown() override {
    g_Bar.Term();
    CBarMenuMgr::SetFactory(nullptr);
    CBarMenuBase::SetPointerQuery(nullptr);
    CBarMenuBase::SetProbes(nullptr, nullptr, nullptr);
    g_pPlayGui = nullptr;
    gui.Term();
    g_MapMgr.Term();
    g_Player.Term();
    g_LevelMgr.Clear();
    g_nTrack = 2;
    g_nPlayMode = 0;
    g_nLevel = m_nWasLevel;
    g_bLanguageIsEnglish = m_bWasEnglish;
    g_bDevMode = false;
    g_bDevUnlockStructures = false;
    g_bRawLeftClick = false;
    g_Worker.Term();
    g_TalkMgr.Term();
  }

  // The worker with his bubble and its font, and the talk store holding every topic the menus ask
  // him for.
  void StartWorker() {
    ASSERT_NE(engine.vex.GetImageMgr()->AddImage(364, 100, "GAME_BAR_OPP_BUBBLES_WORKER", 0, 0), nullptr);
    ASSERT_TRUE(CFenFont::InitFreeTypeLibrary());
    if (!g_FenText.GetFont("Comic")) {
      ASSERT_NE(g_FenText.LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "Comic", false, 0, true, false, 3000),
                nullptr);
    }
    // Every topic a menu of the bar asks him for.
    static constexpr const char* kTopics[] = {
        "Worker_AlreadyAssignedPower", "Worker_AlreadyAssignedPower2", "Worker_AlreadyPaintedThatColor",
        "Worker_CantAffordHouse", "Worker_CantAffordLot", "Worker_CantAssignPower",
        "Worker_CantAssignPower2", "Worker_CantAssignWorkerToShop", "Worker_CantBuyHouseBecauseYouOwnIt",
        "Worker_CantBuyLotBecauseYouOwnIt", "Worker_CantBuyMaterials", "Worker_CantBuyMaterialsOnTutorial",
        "Worker_CantBuyPermit", "Worker_CantBuyTechs", "Worker_CantBuyWorkers", "Worker_CantCleanPark",
        "Worker_CantConstructBuilding", "Worker_CantConstructBuildingLocked", "Worker_CantConstructHouse",
        "Worker_CantConstructHouseLocked", "Worker_CantConstructHydro", "Worker_CantConstructPark",
        "Worker_CantConstructParkLocked", "Worker_CantConstructPower", "Worker_CantConstructPowerLocked",
        "Worker_CantConstructService", "Worker_CantConstructShop", "Worker_CantConstructShopLocked",
        "Worker_CantDemolishBuilding", "Worker_CantDemolishHouse", "Worker_CantDemolishPark",
        "Worker_CantDemolishPower", "Worker_CantDemolishService", "Worker_CantDemolishShop",
        "Worker_CantFancifyShop", "Worker_CantInspectHouse", "Worker_CantLandscapeHouse",
        "Worker_CantPaintHouse", "Worker_CantPerformActionBecauseHouseIsDamaged",
        "Worker_CantPerformActionBecauseHouseIsForSale", "Worker_CantPerformActionBecauseLotIsForSale",
        "Worker_CantRepairHouse", "Worker_CantRepairPower", "Worker_CantRespondFire",
        "Worker_CantRespondMedic", "Worker_CantRespondPolice", "Worker_CantRestoreHouse",
        "Worker_CantSaverHouse", "Worker_CantUpgradeHouse", "Worker_HouseAlreadyAtMaxSavers",
        "Worker_HouseAlreadyAtMaxUpgrade", "Worker_HouseAlreadyInspected", "Worker_HouseAlreadyLandscaped",
        "Worker_HouseNotDamaged", "Worker_HouseNotForSale", "Worker_LotNotForSale",
        "Worker_NotTheOwnerOfHouse", "Worker_NotTheOwnerOfLot"};
    // Twenty lines each and no loop, so every topic's cursor counts how often he took it.
    std::string talk;
    for (const char* topic : kTopics) {
      talk += std::string("[") + topic + "]\nBubbleSize=worker\n";
      for (int i = 1; i <= 20; ++i) talk += "text" + std::to_string(i) + "=Not now.\n";
    }
    ASSERT_TRUE(TalkTest_AddGroup("Worker", talk));
    ASSERT_TRUE(g_Worker.Init(CPerson::kWorkerId, false));
    ResetWorker();
  }
  // Lets the worker finish and forgets what he was asked so far.
  void ResetWorker() {
    g_Worker.StopTalking();
    m_Cursors.clear();
    if (CTalkGroup* group = g_TalkMgr.GetGroup("Worker"))
      for (int i = 0; i < group->GetNumTopics(); ++i) m_Cursors.push_back(group->GetTopicAtIndex(i)->GetCursor());
  }
  // Keeps the worker talking on a line of his own, so he takes no topic until he is reset.
  void WorkerBusy() {
    static CTalkTopic topic;
    TalkTest_MakeTopic(topic, "Busy", 0, 2, 0, false, false);
    static const CTalkItem line = TalkTest_Line("Busy.", 0);
    ASSERT_TRUE(g_Worker.StartTalking(&topic, &line, 0, true));
  }
  // The topics the worker was asked since the last reset.
  std::vector<std::string> WorkerTopics() const {
    std::vector<std::string> asked;
    if (CTalkGroup* group = g_TalkMgr.GetGroup("Worker"))
      for (int i = 0; i < group->GetNumTopics() && size_t(i) < m_Cursors.size(); ++i)
        if (group->GetTopicAtIndex(i)->GetCursor() != m_Cursors[size_t(i)])
          asked.emplace_back(group->GetTopicAtIndex(i)->GetName());
    return asked;
  }

  // A blank image set of `frames` frames of one size.
  void AddFrames(const char* set, int frames, int w, int h) {
    for (int frame = 1; frame <= frames; ++frame)
      ASSERT_NE(engine.vex.GetImageMgr()->AddImage(w, h, set, frame, 0), nullptr) << set;
  }
  // A button's four frames: normal, pressed, disabled, highlighted.
  void AddButton(const char* set) { AddFrames(set, 4, 60, 40); }

  // The buttons, pictures and meters of the lot, construction and job menus.
  void AddLotRoadArt() {
    // The bid display's glyphs: digits, currency sign and separator frames from 0.
    for (int frame = 0; frame <= kSpriteNumColonFrame; ++frame)
      ASSERT_NE(engine.vex.GetImageMgr()->AddImage(10, 14, "GAME_BAR_NUMBERS_OFFER", frame, 0), nullptr);
    for (const char* b : {"BUY", "BUYLOWBALL", "BUYOFFERLESS", "SELL", "UNLIST", "BACK", "CONSTRUCTHOUSE",
                          "CONSTRUCTBUILDING", "CONSTRUCTSHOP", "CONSTRUCTLANDMARK", "CONSTRUCTPOWER", "PALACE",
                          "VICTORIAN", "HOUSE01", "HOUSE02", "HOUSE03", "HOUSE04", "HOUSE05", "HOUSE06",
                          "HOUSE01_LOCKED", "HOUSE02_LOCKED", "HOUSE03_LOCKED", "HOUSE04_LOCKED", "HOUSE05_LOCKED",
                          "HOUSE06_LOCKED"})
      AddButton(("GAME_BAR_BUTTONS_" + std::string(b)).c_str());
    AddFrames("GAME_BAR_METERS_CONSTRUCTING", 2, 200, 16);
    AddFrames("GAME_BAR_METERS", 2, 200, 16);
  }
  // The set a button shows.
  std::string ButtonSet(int id) {
    auto* button = dynamic_cast<CFenGuiVex32SpriteButtonCtrl*>(Control(id));
    return button && button->GetImageSet() ? button->GetImageSet()->GetName() : "";
  }

  static void MovePointer(int x, int y) {
    SInjectedPointer::X() = x;
    SInjectedPointer::Y() = y;
    g_xCursor = x;
    g_yCursor = y;
  }

  // A row of 24 lots owned by the town, not for sale; the first one is selected.
  static void ResetMap() {
    g_MapMgr.Term();
    std::string text = "[Plots]\nNumPlots=24\n";
    for (int i = 0; i < 24; ++i)
      text += "[Plot " + std::to_string(i + 1) + "]\nxMap=" + std::to_string(40 + 200 * (i % 6)) +
              "\nyMap=" + std::to_string(100 + 200 * (i / 6)) + "\n";
    CFenInfo info;
    info.LoadFromBuf(text.data(), int32_t(text.size()));
    g_MapMgr.InitPlotsFromInfo(info);
    for (int i = 0; i < 24; ++i) g_MapMgr.InitPlotHouse(i, 0, 0, false, false);
    g_MapMgr.SetSelectedPlot(g_MapMgr.GetPlotAtIndex(0));
  }
  static CMapPlot& Selected() { return *g_MapMgr.GetSelectedPlot(); }

  CFenGuiCtrl* Control(int id) { return gui.GetControlFromID(id); }
  // Where the button's sprite stands.
  int CenterX(int id) {
    auto* button = dynamic_cast<CFenGuiVex32SpriteButtonCtrl*>(Control(id));
    return button && button->GetSprite() ? button->GetSprite()->GetX() : -1;
  }

  BarEngineScope engine;
  CFenGuiMgr gui;
  bool m_bWasEnglish = false;
  int m_nWasLevel = 0;
  std::vector<int> m_Cursors;
};

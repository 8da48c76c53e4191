// The developer demolition: it starts a demolition on the player's houses first, hiring the
// workers the job lacks, then on buildings, and leaves once nothing qualifies.
#include <gtest/gtest.h>

#include "../town/TownFixture.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "game/screenkit/Logics.h"
#include "game/town/HouseJob.h"
#include "game/town/MapPlot.h"
#include "game/town/MapGlobals.h"
#include "vex/DynamicMgr.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

// A single cheat sprite is driven by direct UpdateLogic calls, so each call stands for one turn of
// its logic. The first turn sets a short wait; each later one either starts a demolition and sets
// a new, longer wait, or flags the sprite for removal.
extern CVex g_Vex;

namespace {

class DemolishCheat : public TownTest {
 protected:
  void SetUp() override {
    TownTest::SetUp();
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return nullptr; });
    static int window;
    ASSERT_TRUE(g_Vex.Init(reinterpret_cast<HWND>(&window), 64, 48, 32, VEXF_WINDOWED));
    AddLogics(&g_Vex);
    UseLevel(5);
    g_Player.Init();
  }
  void TearDown() override {
    // The global engine pointer is cleared before the engine shuts down, so it is not left set
    // while Term runs.
    g_pTownEngine = nullptr;
    g_Vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
    DDraw_PurgeReleased();
    TownTest::TearDown();
  }
};

TEST_F(DemolishCheat, DemolishesThePlayersHousesThenLeaves) {
  OwnModels({1, 2});
  ASSERT_EQ(PlotAt(23).GetHouseType(), 1);
  ASSERT_EQ(PlotAt(22).GetHouseType(), 1);
  // With no free worker at the start, the workers counted on jobs at the end must have been hired.
  ASSERT_EQ(g_Player.GetNumAvailableWorkers(), 0);
  CSprite* cheat = g_Vex.GetDynamicMgr()->AddSprite(2401, 0, 0, 0, "DemolishCheatLogic", 0);
  ASSERT_NE(cheat, nullptr);
  cheat->UpdateLogic();
  EXPECT_EQ(cheat->GetLogic()->GetTimeDelay(), 200u);
  int started = 0;
  // Plots 22 and 23 take one call each and the third call flags the sprite. The bound of 4 leaves
  // one spare turn and still ends the loop if the flag does not come.
  for (int call = 0; call < 4 && !cheat->IsFlagSet(OBJF_REMOVE); ++call) {
    cheat->UpdateLogic();
    // The call that leaves must not count as a start, and its delay is not held to the range
    // below.
    if (cheat->IsFlagSet(OBJF_REMOVE)) break;
    ++started;
    EXPECT_GE(cheat->GetLogic()->GetTimeDelay(), 300u);
    EXPECT_LE(cheat->GetLogic()->GetTimeDelay(), 1100u);
  }
  EXPECT_EQ(started, 2);
  EXPECT_TRUE(cheat->IsFlagSet(OBJF_REMOVE)) << "no plot qualifies any more";
  for (int i : {22, 23}) EXPECT_EQ(PlotAt(i).GetJobType(), kJobDemolish) << i;
  EXPECT_GT(g_Player.GetNumWorkersOnJobs(), 0) << "the missing workers were hired for the jobs";
}

}  // namespace

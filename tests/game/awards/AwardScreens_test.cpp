// The ceremony's timeline and the cabinet's pages and close gate, stepped through game time, and
// the refusals of both screens' openers.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "AwardFixture.h"
#include "base/fen/FenInfoLoad.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawTestUtil.h"
#include "devices/display/DirectSurf.h"
#include "framework/FenFont.h"
#include "framework/FenText.h"
#include "game/GameEngine.h"
#include "game/app/GameText.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "game/awards/AwardCabinet.h"
#include "game/awards/AwardCeremony.h"
#include "game/awards/AwardGiveState.h"
#include "game/awards/AwardViewState.h"

namespace {

// Records each step with the time it happened.
struct Recorder : IAwardCeremonyListener {
  // RunTo moves this on before each Update, so a step reported from inside Update carries that
  // frame's time.
  DWORD now = 0;
  std::vector<std::string> log;
  void Add(const char* what) { log.push_back(std::to_string(now) + " " + what); }
  void OnAppear() override { Add("appear"); }
  void OnPop() override { Add("pop"); }
  void OnExit() override { Add("exit"); }
  void OnLand() override { Add("land"); }
  void OnDone() override { Add("done"); }
};

// Steps the ceremony in frames of dt up to (and including) the time given.
void RunTo(CAwardCeremony& c, Recorder& r, DWORD until, DWORD dt = 10) {
  // The clock goes on from the last call and never passes the time given: with dt 50, a run to
  // 1390 stops at 1350.
  while (r.now + dt <= until) {
    r.now += dt;
    c.Update(r.now);
  }
}

// The expected times are all multiples of 50, so frames of 10 ms and of 50 ms must give the same
// log.
TEST(AwardCeremony, TimelineFromAppearToDone) {
  for (DWORD dt : {10u, 50u}) {
    SCOPED_TRACE(dt);
    CAwardCeremony c;
    Recorder r;
    c.Start(0, &r);
    RunTo(c, r, 250, dt);
    // At 250 ms the fade-in is about halfway to 255.
    EXPECT_NEAR(128, c.GetDialogAlpha(r.now), 2);
    EXPECT_EQ(c.GetDialogAlpha(r.now), c.GetTrophyAlpha(r.now));  // the trophy fades in with it
    // Stops just short of the pop at 1400, with either frame length.
    RunTo(c, r, 1390, dt);
    EXPECT_EQ(2, c.GetTrophyFrame());
    RunTo(c, r, 2300, dt);
    EXPECT_EQ(CAwardCeremony::kRead, c.GetSubState());
    EXPECT_EQ(1, c.GetTrophyFrame());
    RunTo(c, r, 5000, dt);  // the player reads as long as they like
    EXPECT_TRUE(c.Continue(5000));
    RunTo(c, r, 5600, dt);
    EXPECT_EQ(255, c.GetDialogAlpha(r.now));  // the fade-out waits 300 ms after the exit
    EXPECT_LT(c.GetTrophyY(), CAwardCeremony::kDialogY - 6);  // ... while the trophy flies
    RunTo(c, r, 6400, dt);
    // The exit comes 500 ms after Continue, the landing 250 ms after the exit and the end 800 ms
    // after it. The appear at 0 must come from Start itself, since the first frame already moves
    // the clock on.
    EXPECT_EQ((std::vector<std::string>{"0 appear", "1400 pop", "5500 exit", "5750 land", "6300 done"}), r.log);
    EXPECT_TRUE(c.IsDone());
    EXPECT_FALSE(c.IsTrophyShown());
    EXPECT_FALSE(c.Continue(6400));
  }
}

// Continue at 300 comes before the pop is due at 1400, so the log holds no pop and the exit
// follows at 300 + 500 = 800.
TEST(AwardCeremony, ContinueBeforeThePopSkipsItAndFlies) {
  CAwardCeremony c;
  Recorder r;
  c.Start(0, &r);
  RunTo(c, r, 300);
  EXPECT_TRUE(c.Continue(300));
  RunTo(c, r, 800);
  EXPECT_EQ(CAwardCeremony::kFadeOut, c.GetSubState());
  // Between the exit at 800 and the landing at 1050 the trophy is in flight, and its frame must
  // lie in 4 to 12.
  RunTo(c, r, 1000);
  EXPECT_GE(c.GetTrophyFrame(), 4);
  EXPECT_LE(c.GetTrophyFrame(), 12);
  RunTo(c, r, 3000);
  EXPECT_EQ((std::vector<std::string>{"0 appear", "800 exit", "1050 land", "1600 done"}), r.log);
}

// The log shows that the refused calls moved nothing: the exit stays at 2500 + 500 = 3000, where a
// wait restarted at 2700 would have put it at 3200.
TEST(AwardCeremony, ContinueDuringTheFadeOutIsIgnored) {
  CAwardCeremony c;
  Recorder r;
  c.Start(0, &r);
  RunTo(c, r, 2500);
  ASSERT_TRUE(c.Continue(2500));
  EXPECT_FALSE(c.Continue(2700));  // asked for already: no second wait
  RunTo(c, r, 3100);
  EXPECT_FALSE(c.Continue(3100));  // begun: no restart of fade, flight or exit sound
  RunTo(c, r, 3500);
  EXPECT_FALSE(c.Continue(3500));
  RunTo(c, r, 5000);
  EXPECT_EQ((std::vector<std::string>{"0 appear", "1400 pop", "3000 exit", "3250 land", "3800 done"}), r.log);
}

TEST_F(AwardTest, TheCeremonyAndTheCabinetRefuseToOpen) {
  // 0 and 25 lie just outside the award ids 1 to 24.
  EXPECT_FALSE(CAwardGiveState::Do(0));
  EXPECT_FALSE(CAwardGiveState::Do(25));
  g_AwardMgr.Term();  // no award objects: no id is known
  EXPECT_FALSE(CAwardGiveState::Do(5));
}

// ---- cabinet ----

TEST(AwardCabinet, DisplayOrderCoversEveryAwardOnce) {
  // Indexed by award id, with slot 0 counting cells that hold no award. Two pages of 12 cells make
  // 24, so slot 0 must stay empty and each other slot must reach exactly 1.
  std::vector<int> seen(25, 0);
  for (int page : {1, 2})
    for (int cell = 0; cell < 12; ++cell) ++seen[size_t(CAwardCabinet::AwardAt(page, cell))];
  EXPECT_EQ(0, seen[0]);
  for (int id = 1; id <= 24; ++id) EXPECT_EQ(1, seen[size_t(id)]) << id;
  EXPECT_EQ(22, CAwardCabinet::AwardAt(1, 0));
  EXPECT_EQ(17, CAwardCabinet::AwardAt(1, 11));
  EXPECT_EQ(4, CAwardCabinet::AwardAt(2, 0));
  EXPECT_EQ(16, CAwardCabinet::AwardAt(2, 11));
  // A page or cell out of range gives 0, which is no award's id.
  EXPECT_EQ(0, CAwardCabinet::AwardAt(3, 0));
  EXPECT_EQ(0, CAwardCabinet::AwardAt(1, 12));
  EXPECT_EQ(798, CAwardCabinet::CellX(11));
  EXPECT_EQ(429, CAwardCabinet::CellY(11));
}

TEST(AwardCabinet, PagingStaysInItsBounds) {
  CAwardCabinet c;
  c.Start(0);
  EXPECT_FALSE(c.HasPrevious());
  EXPECT_FALSE(c.Previous());
  EXPECT_TRUE(c.Next());
  EXPECT_EQ(2, c.GetPage());
  EXPECT_FALSE(c.HasNext());
  EXPECT_FALSE(c.Next());
  EXPECT_EQ(2, c.GetPage());
  EXPECT_TRUE(c.Previous());
  EXPECT_EQ(1, c.GetPage());
  // Leaves page 1 first, so that the reset by Start shows.
  c.Next();
  c.Start(100);  // opened again: back on page 1
  EXPECT_EQ(1, c.GetPage());
}

TEST(AwardCabinet, CloseOnlyOnceFullyShown) {
  CAwardCabinet c;
  c.Start(1000);
  EXPECT_FALSE(c.Close(1000));
  // The fade-in lasts 600 ms from Start at 1000, so 1599 is the last millisecond at which Close is
  // refused.
  c.Update(1599);
  EXPECT_FALSE(c.Close(1599));  // still fading in
  EXPECT_LT(c.GetDialogAlpha(1599), 255);
  c.Update(1600);
  EXPECT_EQ(255, c.GetDialogAlpha(1600));
  EXPECT_TRUE(c.Next());  // paging works until closing
  EXPECT_TRUE(c.Close(2000));
  EXPECT_TRUE(c.IsClosing());
  EXPECT_FALSE(c.Close(2010));  // once only
  int doneAt = 0;
  // Stops at the first Update that reports the end, which is expected at 2850: a wait of 250 ms
  // after Close, then a fade-out of 600 ms.
  for (DWORD t = 2000; t <= 4000 && !doneAt; t += 10)
    if (c.Update(t)) doneAt = int(t);
  EXPECT_EQ(2000 + 250 + 600, doneAt);
  EXPECT_FALSE(c.Update(4000));  // ends once
  EXPECT_EQ(0, c.GetDialogAlpha(4000));
}

}  // namespace

// Every shipped award's description, drawn onto the ceremony's dialog with the shipped fonts, lies
// between the trophy's foot and the Continue button.
TEST(AwardDialog, EveryShippedDescriptionStaysClearOfTheTrophyAndTheButton) {
  GameEngineScope engine;
  ASSERT_TRUE(CFenFont::InitFreeTypeLibrary());
  // A font already registered under its name is kept; otherwise it is loaded here.
  for (auto [name, file] : {std::pair{"PRIMARY", "DejaVuSans.ttf"}, std::pair{"TITLE", "DejaVuSans-Bold.ttf"}})
    if (!g_FenText.GetFont(name)) {
      ASSERT_NE(g_FenText.LoadFont(("/usr/share/fonts/truetype/dejavu/" + std::string(file)).c_str(), name, false, 0,
                                   true, false, 3000),
                nullptr);
    }
  std::ifstream in(std::string(ARDV_SOURCE_DIR) + "/content/archive/INFO/LANG-ENGLISH.FIF", std::ios::binary);
  const std::string language((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(g_FenInfo.LoadFromBuf(language.data(), int32_t(language.size())));
  constexpr uint32_t kClean = 0xFF305070u;
  constexpr int kW = 450, kH = 300;
  // Frame 1 is the picture shown and frame 0 the clean one it is redrawn from, so one award's text
  // does not remain under the next.
  for (int frame : {0, 1}) {
    CImage* image = g_Vex.GetImageMgr()->AddImage(kW, kH, "AWARDGIVE_DIALOG", frame, 0);
    ASSERT_NE(image, nullptr);
    Paint(image->GetSurface()->GetSurface(), [](int, int) { return kClean; });
  }
  CDirectSurf* shown = g_Vex.GetImageMgr()->GetImage("AWARDGIVE_DIALOG", 1)->GetSurface();
  // The trophy and the button are placed by their centres relative to the dialog's middle: 48 is
  // half of a trophy 96 pixels high, 20 half of a button 40 high.
  const int trophyFoot = kH / 2 + CAwardCeremony::kTrophyDY + 48, buttonTop = kH / 2 + CAwardCeremony::kButtonDY - 20;
  for (int id = 1; id <= 24; ++id) {
    SCOPED_TRACE(id);
    char key[32], desc[252];
    std::snprintf(key, sizeof key, "FIS_AWARD_%02i_DESC", id);
    ASSERT_TRUE(FenInfoLoadString(key, desc, sizeof desc, nullptr)) << key;
    ASSERT_TRUE(AwardGive_DrawDialogImage(id));
    const std::vector<uint32_t> picture = Picture(*g_DDraw, shown->GetSurface());
    int above = 0, between = 0, below = 0;
    // Rows more than 40 pixels above the trophy's foot are left out, so anything drawn higher up
    // is not counted as running into the trophy.
    for (int y = trophyFoot - 40; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        // Only the colour decides: the alpha is forced to FF on both sides, so 0x00305070 still
        // counts as clean. Any other colour is taken as drawn text.
        if ((picture[size_t(y) * kW + x] | 0xFF000000u) == kClean) continue;
        (y < trophyFoot ? above : y < buttonTop ? between : below) += 1;
      }
    // Without a minimum of drawn pixels, a dialog left blank would pass the two zero checks below.
    EXPECT_GT(between, 200) << desc;
    EXPECT_EQ(above, 0) << "over the trophy: " << desc;
    EXPECT_EQ(below, 0) << "under the button: " << desc;
  }
  // The texts and fonts are global, so they are released here rather than left for the tests that
  // follow.
  g_FenInfo.Clear();
  g_FenText.Term();
}

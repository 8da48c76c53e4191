// The job record: duration with the speed-up, percentages, the clock by play sub-state, rain,
// blackout and the developer speed-up, and the save block.
#include <gtest/gtest.h>

#include <vector>

#include "TownFixture.h"
#include "game/screenkit/WeatherScope.h"
#include "game/town/HouseJob.h"

namespace {

// Runs single job records through their life: Init sets plot, type, data, duration and crew,
// StartJob lets the clock run, and Update advances it by g_dwDeltaTime as the play sub-state,
// weather and blackout allow. SetTime places the clock directly where a test needs an exact
// moment. Since Update reads globals, the tests set them before each call. The last test checks
// the 44-byte save block field by field and expects a refused block to leave the record untouched.
class HouseJobTest : public TownTest {};

// A speed-up halves the duration and drops the remainder, so 15001 becomes 7500 and 9 becomes 4.
// Fire and medic jobs keep their full length.
TEST_F(HouseJobTest, InitHalvesTheDurationUnderASpeedUpExceptForServiceJobs) {
  struct {
    int type;
    DWORD duration;
    bool speedUp;
    DWORD expected;
  } const cases[] = {
      {kJobConstruct, 15001, true, 7500}, {kJobConstruct, 15001, false, 15001}, {kJobFire, 15001, true, 15001},
      {kJobMedic, 8000, true, 8000},      {kJobFancyShop, 9, true, 4},
  };
  for (const auto& c : cases) {
    CHouseJob job;
    ASSERT_TRUE(job.Init(3, c.type, 0, c.duration, 2, 0, c.speedUp));
    EXPECT_EQ(job.GetDuration(), c.expected) << c.type;
    // The flag records that a speed-up was asked for, even on a service job whose duration was not
    // cut.
    EXPECT_EQ(job.IsLightning(), c.speedUp);
    EXPECT_FALSE(job.IsJobStarted());
  }
}

TEST_F(HouseJobTest, InitRefusesBadArgumentsAndKeepsTheJob) {
  CHouseJob job;
  ASSERT_TRUE(job.Init(1, kJobPaint, 4, 1000, 1, 0, false));
  // Pairs of plot and type: a negative plot, then the types 0, 20 and -3. The arguments must be
  // checked before any field is written, or the paint job would be partly overwritten.
  for (auto bad : {std::vector<int>{-1, kJobPaint}, {1, 0}, {1, 20}, {1, -3}}) {
    EXPECT_FALSE(job.Init(bad[0], bad[1], 0, 5, 0, 0, false)) << bad[0] << " " << bad[1];
    EXPECT_EQ(job.GetType(), kJobPaint);
    EXPECT_EQ(job.GetData(), 4);
  }
}

TEST_F(HouseJobTest, KindsAndPercentages) {
  CHouseJob job;
  EXPECT_FALSE(job.IsValid());
  EXPECT_EQ(job.GetPercentComplete(), 0);  // every query on an empty record answers 0
  EXPECT_EQ(job.GetPercentCompleteFloat(), 0.0f);
  EXPECT_FALSE(job.IsComplete());
  job.Init(0, kJobStaffPower, 2, 1000, 0, 2, false);
  EXPECT_TRUE(job.IsTechJob());
  EXPECT_FALSE(job.IsServiceJob());
  EXPECT_FALSE(job.IsContiniousJobType());
  struct {
    DWORD elapsed;
    int percent;
    float exact;
  } const cases[] = {{0, 0, 0.0f}, {4, 0, 0.4f}, {5, 1, 0.5f}, {500, 50, 50.0f}, {996, 100, 99.6f}, {1000, 100, 100.0f}};
  job.StartJob();
  for (const auto& c : cases) {
    // The whole percentage is rounded to the nearest: 4 of 1000 shows 0, 5 shows 1 and 996 shows
    // 100. Completion compares the raw times, so code that waits for the end must not test for 100
    // percent.
    job.SetTime(c.elapsed);
    EXPECT_EQ(job.GetPercentComplete(), c.percent) << c.elapsed;
    EXPECT_FLOAT_EQ(job.GetPercentCompleteFloat(), c.exact) << c.elapsed;
    // 996 of 1000 shows 100 yet is not complete.
    EXPECT_EQ(job.IsComplete(), c.elapsed >= 1000) << c.elapsed;
  }
  for (int type : {kJobInterest, kJobProfit}) {
    job.Init(0, type, 0, 30000, 0, 0, false);
    EXPECT_TRUE(job.IsContiniousJobType());
  }
  for (int type : {kJobFire, kJobPolice, kJobMedic}) {
    job.Init(0, type, 0, 30000, 0, 0, false);
    EXPECT_TRUE(job.IsServiceJob());
  }
  // The displayed counts start at zero after Init and are counted apart from the crew given to it,
  // which is 0 and 0 here.
  job.IncNumDisplayWorkers();
  job.IncNumDisplayTechs();
  job.IncNumDisplayTechs();
  EXPECT_EQ(job.GetNumDisplayWorkers(), 1);
  EXPECT_EQ(job.GetNumDisplayTechs(), 2);
}

// In rain or snow, paint and landscape jobs get half a frame: 31 ms gives 15, but 9 ms gives 5
// rather than 4. In sub-state 5 the clock runs nine frames at once and only one of them is halved,
// hence 8 * 30 + 15 = 255.
TEST_F(HouseJobTest, ClockAdvancesBySubStateWeatherAndBlackout) {
  struct {
    const char* what;
    int type;
    bool started;
    int subState;
    bool rain, snow, blackout;
    DWORD frame;
    DWORD advance;
    bool reports;
  } const cases[] = {
      {"playing", kJobConstruct, true, 2, false, false, false, 30, 30, false},
      {"not started", kJobConstruct, false, 2, false, false, false, 30, 0, false},
      {"level start", kJobConstruct, true, 1, false, false, false, 30, 0, false},
      {"level passed", kJobConstruct, true, 7, false, false, false, 30, 0, false},
      {"goals met: nine frames", kJobConstruct, true, 5, false, false, false, 30, 270, false},
      {"paint in rain, short frame", kJobPaint, true, 2, true, false, false, 9, 5, false},
      {"paint in rain", kJobPaint, true, 2, true, false, false, 30, 15, false},
      {"landscape in snow", kJobLandscape, true, 2, false, true, false, 31, 15, false},
      {"construct in rain", kJobConstruct, true, 2, true, false, false, 30, 30, false},
      {"paint in rain after the goals", kJobPaint, true, 5, true, false, false, 30, 255, false},
      {"profit in a blackout stands still", kJobProfit, true, 2, false, false, true, 30, 0, true},
      {"repair in a blackout", kJobRepair, true, 2, false, false, true, 30, 30, false},
  };
  WeatherScope weather;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CHouseJob job;
    job.Init(0, c.type, 0, 100000, 1, 0, false);
    if (c.started) job.StartJob();
    g_nPlaySubState = c.subState;
    // Weather and blackout are set for each row, including to false, so nothing carries over from
    // the row before.
    WeatherScope::Set(c.rain, c.snow);
    SetBlackout(c.blackout);
    g_dwDeltaTime = c.frame;
    // Update's result is not simply "complete": a profit job held by a blackout reports true
    // although its time is still 0.
    EXPECT_EQ(job.Update(), c.reports);
    EXPECT_EQ(job.GetTime(), c.advance);
  }
}

TEST_F(HouseJobTest, CompletesAndStopsAdvancing) {
  CHouseJob job;
  job.Init(0, kJobUpgrade, 0, 100, 1, 0, false);
  job.StartJob();
  g_dwDeltaTime = 60;
  EXPECT_FALSE(job.Update());
  EXPECT_TRUE(job.Update());
  // The clock may pass the duration; it is not cut back to 100.
  EXPECT_EQ(job.GetTime(), 120u);
  EXPECT_TRUE(job.Update());  // complete: the clock stands
  EXPECT_EQ(job.GetTime(), 120u);
  // An elapsed time near the top of the clock does not wrap round to a short one.
  job.Init(0, kJobUpgrade, 0, 0xFFFFFFFFu, 1, 0, false);
  job.StartJob();
  // Sixteen below the 32-bit limit: adding 100 would wrap to 84 and make the job look barely
  // begun, so the clock must stick at the top value.
  job.SetTime(0xFFFFFFF0u);
  g_dwDeltaTime = 100;
  EXPECT_TRUE(job.Update());
  EXPECT_EQ(job.GetTime(), 0xFFFFFFFFu);
}

std::vector<BYTE> SaveJob(const CHouseJob& job) {
  // Filled with 0xEE so that a byte Save skips stands out in the comparisons.
  std::vector<BYTE> out(kHouseJobSaveSize, 0xEE);
  EXPECT_EQ(job.Save(out.data(), out.data() + out.size()), out.data() + out.size());
  return out;
}

TEST_F(HouseJobTest, SaveBlockRoundTripsAndDamagedBlocksAreRefused) {
  CHouseJob job;
  job.Init(9, kJobStaffPower, 3, 20001, 0, 3, true);
  job.StartJob();
  job.SetTime(777);
  job.IncNumDisplayTechs();
  const std::vector<BYTE> bytes = SaveJob(job);
  // Eleven little-endian four-byte fields. The speed-up has already been applied, so 20001 is
  // stored as 10000, which is 0x2710, and the elapsed 777 is 0x0309.
  const std::vector<BYTE> expected = {9, 0, 0, 0, 18, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0x10, 0x27, 0, 0,
                                      0x09, 0x03, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  EXPECT_EQ(bytes, expected);
  CHouseJob back;
  ASSERT_EQ(back.Load(bytes.data(), bytes.data() + bytes.size()), bytes.data() + bytes.size());
  EXPECT_EQ(SaveJob(back), bytes);

  struct {
    const char* what;
    int offset;
    int value;
  } const cases[] = {{"type 20", 4, 20},     {"type -1", 4, -1},      {"plot 24", 0, 24},
                     {"workers -1", 12, -1}, {"techs 100", 16, 100}, {"shown -5", 32, -5},
                     {"100 technicians stationed", 8, 100}};
  CHouseJob target;
  target.Init(2, kJobRepair, 1, 5000, 2, 0, false);
  // The target holds a different valid job; comparing its saved bytes afterwards catches a load
  // that writes some fields before it finds the bad one.
  const std::vector<BYTE> before = SaveJob(target);
  for (const auto& c : cases) {
    std::vector<BYTE> bad = bytes;
    // Goes through DWORD so that negative values shift cleanly: -1 becomes four 0xFF bytes.
    for (int i = 0; i < 4; ++i) bad[c.offset + i] = BYTE(DWORD(c.value) >> (8 * i));
    EXPECT_EQ(target.Load(bad.data(), bad.data() + bad.size()), nullptr) << c.what;
    EXPECT_EQ(SaveJob(target), before) << c.what;
  }
  // Data that names a model, a colour or a damage is checked against its table.
  struct {
    int type, data;
    bool ok;
  } const data[] = {{kJobConstruct, 48, true}, {kJobConstruct, 49, false}, {kJobPaint, 6, true}, {kJobPaint, 7, false},
                    {kJobRepair, 4, true},     {kJobRepair, -1, false},     {kJobProfit, 12345, true}};
  // The same number can be good for one type and bad for another: 48 is the last model to
  // construct and 6 the last paint colour, while a profit job's data is not limited this way.
  for (const auto& d : data) {
    std::vector<BYTE> block = bytes;
    for (int i = 0; i < 4; ++i) {
      block[4 + i] = BYTE(DWORD(d.type) >> (8 * i));
      block[8 + i] = BYTE(DWORD(d.data) >> (8 * i));
    }
    CHouseJob j;
    EXPECT_EQ(j.Load(block.data(), block.data() + block.size()) != nullptr, d.ok) << d.type << " " << d.data;
  }
  // One byte less than the 44 the block needs.
  EXPECT_EQ(target.Load(bytes.data(), bytes.data() + 43), nullptr);
  EXPECT_EQ(SaveJob(target), before);
  EXPECT_EQ(target.Load(nullptr, nullptr), nullptr);
}

}  // namespace

// The program's command line: a frame count it cannot use ends the program at once with a usage
// line, before any window or file is touched, instead of running until it is killed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/GameApp.h"

TEST(GameMainArgs, BadFrameCountEndsWithUsage) {
  const struct {
    std::vector<std::string> args;
  } cases[] = {
      {{"--frames", "-1"}},
      {{"--frames", "abc"}},
      {{"--frames", "99999999999999999999"}},
      {{"--frames", "4294967296"}},
      {{"--frames", "0"}},
      {{"--frames", ""}},
      {{"--frames", " 5"}},
      {{"--frames", "5x"}},
      {{"--frames"}},
      {{"--startup-options", "--frames"}},
  };
  for (const auto& c : cases) {
    std::vector<char*> argv{const_cast<char*>("ardenvale4")};
    std::string shown;
    for (const std::string& a : c.args) {
      argv.push_back(const_cast<char*>(a.c_str()));
      shown += " [" + a + "]";
    }
    SCOPED_TRACE(shown);
    testing::internal::CaptureStderr();
    const int status = GameMain(int(argv.size()), argv.data());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2);
    EXPECT_NE(err.find("usage: ardenvale4 [--frames N]"), std::string::npos) << err;
  }
}

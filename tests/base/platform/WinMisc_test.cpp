// Numbered string resources are copied only whole.
#include "base/platform/WinMisc.h"

#include <gtest/gtest.h>

TEST(LoadString, CopiesWholeTextsOrNothing) {
  SetStringResource(7, "Hello");
  char buf[16] = "old";
  EXPECT_EQ(5, LoadString(nullptr, 7, buf, sizeof buf));
  EXPECT_STREQ("Hello", buf);
  EXPECT_EQ(5, LoadString(nullptr, 7, buf, 6));
  EXPECT_EQ(0, LoadString(nullptr, 7, buf, 5));  // no room for the terminator
  EXPECT_EQ(0, LoadString(nullptr, 8, buf, sizeof buf));
  EXPECT_EQ(0, LoadString(nullptr, 7, nullptr, 16));
  SetStringResource(7, nullptr);
  EXPECT_EQ(0, LoadString(nullptr, 7, buf, sizeof buf));
}

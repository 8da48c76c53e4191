// The text-entry field: its length limits, the 511-character text, and the cursor's blinking on
// the fake frame clock.
#include "game/screenkit/BasicEditCtrl.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/FakeGameClock.h"

TEST(BasicEditCtrl, LengthLimits) {
  CBasicEditCtrl field;
  ASSERT_TRUE(field.Init(7, 100, 200, 12, 500));
  EXPECT_TRUE(field.IsDirty());
  EXPECT_EQ(7, field.GetID());
  EXPECT_EQ(100, field.GetX());
  for (char c : std::string("ABCDEFGHIJKL")) EXPECT_TRUE(field.AddChar(c));
  EXPECT_FALSE(field.AddChar('M'));
  EXPECT_EQ(12, field.GetLength());
  EXPECT_TRUE(field.DeleteLastChar());
  EXPECT_TRUE(field.AddChar('Z'));
  EXPECT_STREQ("ABCDEFGHIJKZ", field.GetText());
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(field.DeleteLastChar());
  EXPECT_FALSE(field.DeleteLastChar());

  // SetText and AppendText keep at most 511 characters, whatever the maximum length.
  field.SetText(std::string(600, 'x').c_str());
  EXPECT_EQ(511, field.GetLength());
  field.SetText("abc");
  field.AppendText(std::string(600, 'y').c_str());
  EXPECT_EQ(511, field.GetLength());
  field.SetText(nullptr);
  EXPECT_STREQ("", field.GetText());
  CBasicEditCtrl huge;
  huge.Init(1, 0, 0, 100000, 500);
  for (int i = 0; i < 600; ++i) huge.AddChar('q');
  EXPECT_EQ(511, huge.GetLength());
}

TEST(BasicEditCtrl, CursorBlinksOnlyWithFocus) {
  FakeGameClock clock(0xFFFFFF00u);  // the tick counter wraps during the test
  CBasicEditCtrl field;
  field.Init(1, 0, 0, 20, 500);
  field.AddChar('a');
  EXPECT_STREQ("a", field.GetTextWithCursor());  // no focus: no cursor
  field.SetFocus(true);
  EXPECT_STREQ("a_", field.GetTextWithCursor());
  const char* phases[] = {"a_", "a", "a_", "a"};
  for (int step = 0; step < 4; ++step) {
    SCOPED_TRACE(step);
    clock.now += 499;
    field.SetDirty(false);
    field.UpdateCursor();
    EXPECT_STREQ(phases[step], field.GetTextWithCursor());
    EXPECT_FALSE(field.IsDirty());
    clock.now += 1;
    field.UpdateCursor();
    EXPECT_STREQ(phases[(step + 1) % 4], field.GetTextWithCursor());
    EXPECT_TRUE(field.IsDirty());
  }
  // Typing shows the cursor at once and restarts its phase.
  clock.now += 500;
  field.UpdateCursor();
  EXPECT_STREQ("a", field.GetTextWithCursor());
  field.AddChar('b');
  EXPECT_STREQ("ab_", field.GetTextWithCursor());
  field.SetFocus(false);
  EXPECT_STREQ("ab", field.GetTextWithCursor());
}

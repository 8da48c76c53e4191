// The clipboard through SDL2 on a real (virtual) display: a round trip, the room rule of reading,
// and refusal before the video subsystem runs.
#include "base/fen/Utils.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstring>

TEST(UtilsClipboard, NeedsTheVideoSubsystem) {
  ASSERT_EQ(0u, SDL_WasInit(SDL_INIT_VIDEO));
  char out[16] = {};
  EXPECT_FALSE(Utils_SetClipboardText("text"));
  EXPECT_FALSE(Utils_GetClipboardText(out, sizeof out - 1));
}

TEST(UtilsClipboard, RoundTripAndRoom) {
  ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
  EXPECT_TRUE(Utils_SetClipboardText("name@example.org"));
  char out[256] = {};
  EXPECT_TRUE(Utils_GetClipboardText(out, 255));
  EXPECT_STREQ("name@example.org", out);

  // At most room bytes, and no terminator of its own: the caller's buffer keeps what follows.
  char small[8];
  std::memset(small, '#', sizeof small);
  EXPECT_TRUE(Utils_GetClipboardText(small, 4));
  EXPECT_EQ(0, std::memcmp(small, "name####", 8));

  EXPECT_FALSE(Utils_GetClipboardText(out, 0));
  EXPECT_FALSE(Utils_GetClipboardText(nullptr, 8));
  EXPECT_FALSE(Utils_SetClipboardText(nullptr));

  EXPECT_TRUE(Utils_SetClipboardText(""));  // an empty clipboard holds no text
  EXPECT_FALSE(Utils_GetClipboardText(out, 255));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

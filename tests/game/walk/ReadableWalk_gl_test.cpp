// The screens a newcomer meets first, read back with an OCR engine (tesseract) from the pictures the
// game presents: their captions are there in words, and no archive set name shows anywhere.
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>

#include "game/walk/GameWalk.h"

namespace readable_walk {

constexpr int kPlayCareer = 24201, kBoardContinue = 19501;

// The words tesseract reads in a part of the picture last presented; empty when it cannot run. The
// part is cut out, turned grey and doubled in size first: the engine reads words on a flat ground
// well and misses them among the town's coloured lots.
std::string Read(const std::string& name, int x0, int y0, int x1, int y1) {
  const DDrawMemoryDisplay& display = DDrawMemory_Display();
  constexpr int kScale = 2;
  ImageRgba part{DWORD((x1 - x0) * kScale), DWORD((y1 - y0) * kScale)};
  for (DWORD y = 0; y < part.height; ++y)
    for (DWORD x = 0; x < part.width; ++x) {
      const uint32_t p = display.screen[size_t(y0 + int(y) / kScale) * size_t(display.screenWidth) +
                                        size_t(x0 + int(x) / kScale)];
      const BYTE grey = BYTE((299 * (p & 255) + 587 * ((p >> 8) & 255) + 114 * ((p >> 16) & 255)) / 1000);
      BYTE* o = part.At(x, y);
      o[0] = o[1] = o[2] = grey;
      o[3] = 255;
    }
  std::vector<BYTE> png;
  if (!ImageWrite_Png(part, PngKind::Rgb, false, png)) return {};
  const std::string file = std::string(ARDV_BINARY_DIR) + "/walk/" + name + "_read.png";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  // Sparse text: captions stand apart on their buttons rather than in paragraphs. One thread: the
  // suites run side by side.
  FILE* pipe = popen(("OMP_THREAD_LIMIT=1 tesseract '" + file + "' stdout --psm 11 2>/dev/null").c_str(), "r");
  if (!pipe) return {};
  std::string text;
  char buffer[512];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
  pclose(pipe);
  return text;
}

::testing::AssertionResult Shows(const std::string& text, const std::vector<std::string>& words) {
  std::string lower = text;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (std::string word : words) {
    for (char& c : word) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find(word) == std::string::npos) return ::testing::AssertionFailure() << "\"" << word << "\" not read in:\n" << text;
  }
  // "GAME_BUTTONS_OK", "TITLE_BUTTONS_PLAYCAREER #01": the names the pictures must never carry.
  std::smatch m;
  if (std::regex_search(text, m, std::regex("[A-Z]{3,}_[A-Z0-9_]{3,}|#0[0-9]")))
    return ::testing::AssertionFailure() << "an archive name \"" << m.str() << "\" read in:\n" << text;
  return ::testing::AssertionSuccess();
}

class ReadableWalk : public GameWalk {
 protected:
  void SetUp() override {
    GameWalk::SetUp();
    ASSERT_EQ(std::system("tesseract --version >/dev/null 2>&1"), 0) << "tesseract-ocr is installed by scripts/deps";
    ASSERT_NO_FATAL_FAILURE(StartAtTheTitle());
  }
};

TEST_F(ReadableWalk, TitleOptionsCampaignPickerAndBarTabsReadInWords) {
  ASSERT_NO_FATAL_FAILURE(Shot("read_title"));
  EXPECT_TRUE(Shows(Read("read_title", 0, 660, 1024, 768), {"Play", "Options", "Exit", "Endless", "Change player"}));

  ASSERT_TRUE(Press(40014));
  ASSERT_TRUE(Reach(7));
  Frames(20);
  ASSERT_NO_FATAL_FAILURE(Shot("read_options"));
  EXPECT_TRUE(Shows(Read("read_options", 252, 164, 772, 604), {"Options", "Full screen", "Sound volume", "Music volume", "Clear records", "OK", "Cancel"}));
  ASSERT_TRUE(Press(kMessageBoxCancel));
  ASSERT_TRUE(Reach(3));
  Frames(20);

  ASSERT_TRUE(Press(kPlayCareer));
  ASSERT_TRUE(Reach(52));
  Frames(40);
  ASSERT_NO_FATAL_FAILURE(Shot("read_campaign_picker"));
  EXPECT_TRUE(Shows(Read("read_campaign_picker", 162, 60, 862, 540),
                    {"Choose a track", "Beginnings", "Harbour", "Tutorial", "Career", "Play", "Cancel"}));

  ASSERT_NO_FATAL_FAILURE(ClickPlayOnTrackColumn(0));
  ASSERT_TRUE(FramesUntil([] { return Current() == 4; }, 1500));
  ASSERT_TRUE(FramesUntil([] { return ButtonFor(kBoardContinue) != nullptr; }, 600));
  Frames(60);
  ASSERT_TRUE(Press(kBoardContinue));
  ASSERT_TRUE(FramesUntil([] { return ButtonFor(kBoardContinue) == nullptr; }, 400));
  Frames(60);
  ASSERT_NO_FATAL_FAILURE(Shot("read_play"));
  // The bar's tabs; the lot tab's header covers the start of the first tab's words.
  EXPECT_TRUE(Shows(Read("read_play", 0, 585, 670, 640), {"Goals", "Workers", "Materials"}));
}

}  // namespace readable_walk

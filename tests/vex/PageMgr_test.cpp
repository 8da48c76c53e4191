// Pages: sizes and depths, the back page made late or never, copies clipped to the pages,
// the presents, copies from the screen, debug drawing, and screen-mode switches that leave
// every frame's surface alive.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "VexTestUtil.h"
#include "base/rez/RezFormat.h"
#include "base/rez/RezMgr.h"
#include "base/rez/RezPack.h"
#include "devices/display/DDrawTestUtil.h"
#include "devices/display/DirectSurfLoad.h"
#include "devices/display/ImageWriters.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/PageMgr.h"
#include "vex/Sprite.h"
#include "vex/VexDevices.h"

namespace {

using PageTest = VexTest;

// Takes the low byte, which is where RGBA() puts red, so the alpha of 0xFF used in the fills never
// reaches a comparison.
uint32_t Red(CVirtPage* page, int x, int y) { return PagePixel(page, x, y) & 0xFF; }

TEST_F(PageTest, InitTakesAnyDepthButResolutionOnlyDisplayDepths) {
  // The last two columns are the expected results of Init and SetResolution. Depths 15 and 0
  // separate them: Init accepts both, SetResolution refuses both. A zero width or a negative
  // height fails either call.
  struct Row {
    int width, height, depth;
    BOOL init, resolution;
  } rows[] = {
      {10, 10, 32, 1, 1}, {10, 10, 16, 1, 1}, {10, 10, 8, 1, 1}, {10, 10, 24, 1, 1},
      {10, 10, 15, 1, 0}, {10, 10, 0, 1, 0},  {0, 10, 32, 0, 0}, {10, -1, 32, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.width << "x" << r.height << "x" << r.depth);
    CPage page(nullptr, 0, 0);
    EXPECT_EQ(page.Init(r.width, r.height, r.depth), r.init);
    // SetResolution gets an object of its own, because the page above already carries whatever
    // Init stored in it.
    CPage other(nullptr, 0, 0);
    EXPECT_EQ(other.SetResolution(r.width, r.height, r.depth), r.resolution);
    // A refused SetResolution must leave no size behind, so the width still reads 0.
    EXPECT_EQ(other.GetWidth(), r.resolution ? r.width : 0);
  }
}

TEST_F(PageTest, WithoutABackPageTheFrameStaysUntilOneIsAdded) {
  ASSERT_TRUE(Start(VEXF_WINDOWED | VEXF_NOBACKPAGE));
  CPageMgr* pages = vex.GetPageMgr();
  EXPECT_TRUE(pages->IsValid()) << "the three page objects exist, surfaces or not";
  EXPECT_FALSE(pages->ExistBackPage());
  CVirtPage* work = pages->GetWorkPage();
  // This red has to survive the swap and then the making of the back page, where it is expected
  // again.
  work->Fill(RGBA(0x60, 0, 0, 0xFF));
  pages->FullSwap();
  EXPECT_EQ(Red(work, 5, 5), 0x60u) << "nothing to restore the work page from";
  EXPECT_FALSE(pages->CopyBackPageToWorkPage());
  EXPECT_FALSE(pages->CopyWorkPageToBackPage());
  EXPECT_FALSE(pages->CopyViewPageToBackPage());

  ASSERT_TRUE(pages->AddBackPage(TRUE, 0));
  EXPECT_TRUE(pages->ExistBackPage());
  EXPECT_EQ(Red(pages->GetBackPage(), 5, 5), 0x60u) << "made as a copy of the work page";
  EXPECT_FALSE(pages->AddBackPage(FALSE, 0)) << "only once";
  // The work page now differs from the back page, so finding 0x60 after the swap proves the work
  // page was refilled from the back page and not merely left alone.
  work->Fill(RGBA(0x10, 0, 0, 0xFF));
  pages->FullSwap();
  EXPECT_EQ(Red(work, 5, 5), 0x60u);

  pages->RemoveBackPage();
  EXPECT_FALSE(pages->ExistBackPage());
  // Removing the back page does not take its page object away. Callers can still get a pointer, so
  // ExistBackPage() is the test for a usable back page, not a null check.
  EXPECT_NE(pages->GetBackPage(), nullptr);
  EXPECT_TRUE(pages->IsValid());
}

TEST_F(PageTest, CopyRectKeepsToBothPages) {
  ASSERT_TRUE(Start());
  CPageMgr* pages = vex.GetPageMgr();
  CVirtPage* work = pages->GetWorkPage();
  CVirtPage* back = pages->GetBackPage();
  back->Fill(RGBA(0x70, 0, 0, 0xFF));
  work->Fill(RGBA(0x01, 0, 0, 0xFF));
  // The rectangle starts four pixels inside the corner and runs far past it. Clipping leaves
  // columns kWidth - 4 to kWidth - 1 and the same four last rows, so the pixel at kWidth - 5 keeps
  // 0x01.
  RECT outside = {kWidth - 4, kHeight - 4, kWidth + 100, kHeight + 100};
  EXPECT_EQ(work->CopyRect(back, &outside), 0);
  EXPECT_EQ(Red(work, kWidth - 1, kHeight - 1), 0x70u);
  EXPECT_EQ(Red(work, kWidth - 5, kHeight - 5), 0x01u);
  RECT gone = {kWidth + 1, 0, kWidth + 10, 10};
  // A result of 0 means no error, not that pixels moved: a rectangle wholly off the page gives it
  // too.
  EXPECT_EQ(work->CopyRect(back, &gone), 0) << "nothing left: nothing copied";
  RECT inclusive = {-5, -5, 3, 200};
  ASSERT_TRUE(work->ClipToPage(inclusive));
  // ClipToPage works on inclusive edges: left goes from -5 to 0, and bottom from 200 to kHeight -
  // 1, the last row itself, not one past it.
  EXPECT_EQ(inclusive.left, 0);
  EXPECT_EQ(inclusive.bottom, kHeight - 1);
}

TEST_F(PageTest, PresentsShowTheChosenPage) {
  ASSERT_TRUE(Start());
  CPageMgr* pages = vex.GetPageMgr();
  // The two pages get different reds, so the value on the screen tells which of them was
  // presented.
  pages->GetWorkPage()->Fill(RGBA(0x30, 0, 0, 0xFF));
  pages->GetBackPage()->Fill(RGBA(0x90, 0, 0, 0xFF));
  // Held by reference, so each read below sees the display as the latest present left it.
  const DDrawMemoryDisplay& screen = DDrawMemory_Display();
  // Number 2 picks the back page and 1 the work page, the same numbers AddPage takes; 0 is the
  // success result.
  ASSERT_EQ(pages->DisplayPage(2), 0);
  ASSERT_FALSE(screen.screen.empty());
  EXPECT_EQ(screen.screen[0] & 0xFF, 0x90u);
  ASSERT_EQ(pages->DisplayPage(1), 0);
  EXPECT_EQ(screen.screen[0] & 0xFF, 0x30u);

  // The screen copied back into the work page brings its picture back.
  pages->GetWorkPage()->Fill(RGBA(0x05, 0, 0, 0xFF));
  ASSERT_TRUE(pages->CopyViewPageToWorkPage());
  EXPECT_EQ(Red(pages->GetWorkPage(), 3, 3), 0x30u);
  // The back page still holds 0x90 here. Reading 0x30 afterwards shows the copy took the screen,
  // which last showed the work page.
  ASSERT_TRUE(pages->CopyViewPageToBackPage());
  EXPECT_EQ(Red(pages->GetBackPage(), 3, 3), 0x30u);
}

TEST_F(PageTest, ClearingEveryBufferPresentsOncePerBuffer) {
  // Each case pairs start flags with the presents expected: two when windowed, three with
  // VEXF_TWOBACKBUFFERS. One clear per buffer is needed, or an old picture would come up again on
  // a later present.
  for (auto [flags, presents] : {std::pair{DWORD(VEXF_WINDOWED), 2u}, {VEXF_WINDOWED | VEXF_TWOBACKBUFFERS, 3u}}) {
    ASSERT_TRUE(Start(flags));
    // The present counter keeps running across engine starts, so only the difference is compared.
    const unsigned before = DDraw_Stats().presents;
    vex.GetPageMgr()->DisplayClearPages(0);
    EXPECT_EQ(DDraw_Stats().presents - before, presents);
    // The engine must be ended inside the loop, since the next case starts it again with other
    // flags.
    vex.Term();
  }
}

TEST_F(PageTest, DebugRectanglesAndCrossHairsStayInsideThePage) {
  ASSERT_TRUE(Start());
  CVirtPage* work = vex.GetPageMgr()->GetWorkPage();
  work->Fill(0);
  // The right and bottom edges are inclusive: the border runs over columns 2 to 6 and rows 3 to 8,
  // so the corner (6, 8) is painted.
  work->DrawRect(RECT{2, 3, 6, 8}, 0xC8);
  EXPECT_EQ(PagePixel(work, 2, 3) & 0xFFFFFF, 0xC8C8C8u) << "every colour byte of the pixel";
  EXPECT_EQ(Red(work, 6, 8), 0xC8u);
  EXPECT_EQ(Red(work, 4, 3), 0xC8u);
  EXPECT_EQ(Red(work, 2, 5), 0xC8u);
  EXPECT_EQ(Red(work, 4, 5), 0u) << "only the border";

  work->Fill(0);
  // A right edge of kWidth is one past the last column. The whole rectangle is dropped, not
  // clipped, so even its left edge at column 2 stays black.
  work->DrawRect(RECT{2, 3, kWidth, 8}, 0xC8);
  // The cross hair follows the same all-or-nothing rule, and a centre at x = 3 is already too near
  // the left edge.
  work->DrawCrossHair(kWidth - 2, 10);
  work->DrawCrossHair(3, 10);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) ASSERT_EQ(Red(work, x, y), 0u) << "an edge outside: nothing drawn";

  work->DrawCrossHair(10, 10);
  EXPECT_EQ(Red(work, 7, 10), 0u);
  // The vertical arm reaches three pixels each way, rows 7 to 13, while the pixel three to the
  // left of the centre stays black.
  EXPECT_EQ(Red(work, 10, 7), 0xFFu);
  EXPECT_EQ(Red(work, 10, 13), 0xFFu);
  EXPECT_EQ(Red(work, 10, 14), 0u);
  EXPECT_TRUE(work->DrawValue(RECT{0, 0, 20, 10}, 42));
}

// A whole-page PNG of one red level.
std::string PagePng(BYTE red) {
  ImageRgba image(64, 48);  // the test page size
  for (DWORD y = 0; y < image.height; ++y)
    for (DWORD x = 0; x < image.width; ++x) {
      BYTE* p = image.At(x, y);
      p[0] = red;
      p[3] = 0xFF;
    }
  std::vector<BYTE> out;
  // EXPECT is used because the ASSERT macros return without a value, which does not compile in a
  // function returning a string.
  EXPECT_TRUE(ImageWrite_Png(image, PngKind::Rgb, false, out));
  return std::string(out.begin(), out.end());
}

TEST_F(PageTest, PicturesLoadIntoTheChosenPageByItemType) {
  ASSERT_TRUE(Start());
  CRezPackDir root;
  const std::string png = PagePng(0x50);
  // All three items carry the same PNG bytes and differ only in their type, so any difference in
  // the results below comes from the type and not from the content.
  for (const char* type : {"PNG", "RID", "FIF"}) {
    CRezPackItem item;
    item.name = std::string("PIC") + type;
    item.dwType = RezFormat_StrToType(type);
    item.data = png;
    root.items.push_back(item);
  }
  std::vector<BYTE> archive;
  std::string error;
  ASSERT_TRUE(RezPack_Build(root, "", archive, error)) << error;
  CRezMgr rez;
  ASSERT_TRUE(rez.OpenFromMemory(archive.data(), archive.size()));
  CPageMgr* pages = vex.GetPageMgr();

  // Set to a non-zero value first, so that a load which changes the switch and fails to restore it
  // would show.
  g_bLoadPngAlphaMasks = 1;
  ASSERT_TRUE(pages->AddPage(rez.GetRootDir()->GetRez("PICPNG", RezFormat_StrToType("PNG")), 2));
  EXPECT_EQ(g_bLoadPngAlphaMasks, 1) << "the switch is put back";
  EXPECT_EQ(Red(pages->GetBackPage(), 5, 5), 0x50u);
  // The untouched work page proves that page number 2 sent the picture to the back page only.
  EXPECT_EQ(Red(pages->GetWorkPage(), 5, 5), 0u);
  ASSERT_TRUE(pages->AddPage(rez.GetRootDir()->GetRez("PICPNG", RezFormat_StrToType("PNG")), 1));
  EXPECT_EQ(Red(pages->GetWorkPage(), 5, 5), 0x50u);
  EXPECT_FALSE(pages->AddPage(rez.GetRootDir()->GetRez("PICRID", RezFormat_StrToType("RID")), 2)) << "no reader for RID";
  EXPECT_FALSE(pages->AddPage(rez.GetRootDir()->GetRez("PICFIF", RezFormat_StrToType("FIF")), 2)) << "not a picture type";
  // The cast selects the overload for archive items; a bare nullptr would fit the file name
  // overload equally well and not compile.
  EXPECT_FALSE(pages->AddPage(static_cast<CRezItm*>(nullptr), 2));
  // The switch is global, so it is cleared here for the tests that run later in the same process.
  g_bLoadPngAlphaMasks = 0;

  const auto path = std::filesystem::temp_directory_path() / ("page_" + std::to_string(::getpid()) + ".png");
  // The stream is a temporary that is destroyed at the end of this statement, so the file is
  // flushed and closed before AddPage opens it.
  std::ofstream(path, std::ios::binary) << PagePng(0x66);
  EXPECT_TRUE(pages->AddPage(path.string().c_str(), 2));
  EXPECT_EQ(Red(pages->GetBackPage(), 5, 5), 0x66u);
  std::filesystem::remove(path);
}

TEST_F(PageTest, ScreenSwitchesKeepEveryFrameSurface) {
  ASSERT_TRUE(Start());
  CImage* frame = vex.GetImageMgr()->AddImage(4, 4, "SET", 1, 0);
  ASSERT_NE(frame, nullptr);
  CDirectSurf* surface = frame->GetSurface();
  surface->Fill(RGBA(0x40, 0, 0, 0xFF));
  CSprite* sprite = Objects()->AddSprite(1, 10, 10, 0, "Script", 0);
  sprite->SetImage("SET", 1);
  // Counted after the frame and the pages exist, so every later count must match it exactly: a
  // higher one is a leak and a lower one a lost surface.
  const int surfaces = vex.GetDirectDrawMgr()->GetSurfaceCount();

  // The engine starts windowed, so rounds 0 and 2 end in full screen and rounds 1 and 3 back in
  // the window. Two round trips also catch damage that only a second switch would show.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(vex.ToggleScreen(), 1);
    EXPECT_EQ(vex.IsFullScreen(), i % 2 == 0);
    EXPECT_EQ(DDrawMemory_Display().fullScreen, i % 2 == 0);
    EXPECT_EQ(vex.GetDirectDrawMgr()->GetSurfaceCount(), surfaces) << "pages remade, nothing lost or leaked";
    // Compares the pointer, not the picture: a surface recreated with equal pixels would still
    // break whoever kept the old address.
    ASSERT_EQ(frame->GetSurface(), surface);
    // The frame still draws: its pixels were never freed.
    vex.DrawDynamicObjects();
    EXPECT_EQ(Red(vex.GetPageMgr()->GetWorkPage(), 10, 10), 0x40u);
    vex.FullSwap();
    // The swap refills the work page from the empty back page, so the red found in the next round
    // must come from a new draw.
    EXPECT_EQ(Red(vex.GetPageMgr()->GetWorkPage(), 10, 10), 0u);
  }
}

TEST_F(PageTest, FullDrawRecordsTheWindowOnlyWhenThereIsOne) {
  CFullDraw draw;
  EXPECT_FALSE(draw.SetFullScreen()) << "not valid before Init";
  EXPECT_FALSE(draw.Init(nullptr, 64, 48));
  EXPECT_FALSE(draw.IsValid());
  DDrawMemory_Display().windowWidth = 800;
  DDrawMemory_Display().windowHeight = 600;
  ASSERT_TRUE(draw.Init(TestWindow(), 64, 48));
  // The content rectangle comes from the window, 800 x 600, and not from the 64 x 48 handed to
  // Init.
  EXPECT_EQ(draw.GetContentRect().right, 800);
  EXPECT_EQ(draw.GetContentRect().bottom, 600);
  EXPECT_TRUE(draw.SetFullScreen());
  EXPECT_TRUE(draw.SetWindowed());
  CFullDraw copy;
  // The copy takes over the valid state, so it needs no Init of its own.
  copy.Copy(draw);
  EXPECT_TRUE(copy.IsValid());
  draw.Term();
  EXPECT_FALSE(draw.IsValid());
  EXPECT_FALSE(draw.SetWindowed());
}

}  // namespace

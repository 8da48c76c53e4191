// CDirectSurf over the memory device: creation and lifetime, device blits, colour keys,
// pixel uploads, tiling, inversion and recreation.
#include "devices/display/DirectSurf.h"

#include <gtest/gtest.h>

#include "devices/display/DDrawBackend.h"
#include "devices/display/DDrawTestUtil.h"
#include "devices/display/DirectDrawMgr.h"
#include "devices/display/MemoryDisplayFixture.h"
#include "devices/display/SurfKinds.h"

namespace {

// Checks the surface wrapper by drawing on small surfaces in the memory device and reading single
// pixels back. Make registers each surface with the fixture's manager, so tests never free one
// themselves. Most tests fill or paint a surface with known colours, run one operation and compare
// pixels. The colour shift counts are static and shared with other tests, so a test that changes
// them saves and restores them.
class Surface : public MemoryDisplayFixture {
 protected:
  COffscreenSurf* Make(int w, int h, DWORD caps = 0) {
    COffscreenSurf* s = mgr.AddOffscreenSurface(w, h, 0, caps, 0xFFFFFFFF);
    // EXPECT is used because gtest's ASSERT macros return without a value, which a function
    // returning a pointer does not allow.
    EXPECT_NE(s, nullptr);
    return s;
  }
};

TEST_F(Surface, CreationRecordsTheDescription) {
  COffscreenSurf* s = Make(5, 3);
  EXPECT_EQ(s->GetType(), 2);
  EXPECT_EQ(s->GetWidth(), 5);
  // Five pixels of four bytes each, with no padding at the end of the row.
  EXPECT_EQ(s->GetPitch(), 20);
  EXPECT_EQ(s->GetDepth(), 32);
  EXPECT_EQ(s->GetMemPixelWidth(), 4u);
  EXPECT_EQ(s->GetMemWidth(), 4096);  // the display's row, not the surface's
  EXPECT_EQ(s->GetRect().right, 5);
  EXPECT_TRUE(s->IsValid());
  EXPECT_FALSE(s->IsTransparent());
  // An unkeyed surface reports key 0, not 0xFFFFFFFF, so ask IsTransparent whether a key is in
  // use.
  EXPECT_EQ(s->GetSrcColorKey(), 0u);
  EXPECT_TRUE(s->IsSystemMemory());
  EXPECT_FALSE(s->IsVideoMemory());
  EXPECT_EQ(s->SysMemCopy_GetSurface(), nullptr);
  // Term gives up the device surface but the wrapper stays usable: it reports itself lost, and
  // Restore fails with -255 instead of making a new surface.
  s->Term();
  EXPECT_FALSE(s->IsValid());
  EXPECT_TRUE(s->IsLost());
  EXPECT_EQ(s->Restore(), -255);
  EXPECT_EQ(s->GetPixel(0, 0), 0) << "no lock, no pixel";
}

TEST_F(Surface, SourceKeyOfNoneStillReachesTheDevice) {
  COffscreenSurf* s = Make(2, 2);
  EXPECT_EQ(s->SetSrcColorKey(0xFFFFFFFF), DD_OK);
  EXPECT_FALSE(s->IsTransparent());
  // The wrapper and the device disagree here: 0xFFFFFFFF turns transparency off in the wrapper,
  // yet the device still stores it as a key.
  EXPECT_TRUE(s->GetSurface()->HasColorKey());
  EXPECT_EQ(s->GetSurface()->ColorKey(), 0xFFFFFFFFu);
  EXPECT_EQ(s->SetSrcColorKey(RGBA(1, 2, 3, 255)), DD_OK);
  EXPECT_TRUE(s->IsTransparent());
}

TEST_F(Surface, FillsAndKeyedFastBlits) {
  COffscreenSurf* dst = Make(4, 4);
  COffscreenSurf* src = Make(2, 2);
  // A null rectangle is refused, not taken as the whole surface; Fill does that.
  EXPECT_FALSE(dst->FillRect(nullptr, 1));
  EXPECT_TRUE(dst->Fill(RGBA(0, 0, 0, 255)));
  RECT r{0, 0, 1, 1};
  EXPECT_TRUE(src->Fill(RGBA(255, 0, 255, 255)));
  EXPECT_TRUE(src->FillRect(&r, RGBA(0, 255, 0, 255)));
  // The key names red, green and blue in bits 31-8, as the loaders make it; opaque pure green must
  // not be mistaken for it (read as a pixel, magenta's key has green's bytes).
  src->SetSrcColorKey(0xFF00FF00);
  // The 2 x 2 source lands at (1, 1), so its green corner goes there and its magenta pixel (1, 1)
  // falls on (2, 2), where the key leaves black.
  EXPECT_EQ(dst->BltFast(1, 1, src, nullptr, DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY), DD_OK);
  EXPECT_EQ(At(dst, 1, 1), RGBA(0, 255, 0, 255));
  EXPECT_EQ(At(dst, 2, 2), RGBA(0, 0, 0, 255)) << "the key colour is skipped";
  // The key is still set, but without DDBLTFAST_SRCCOLORKEY it plays no part and magenta is copied
  // too.
  EXPECT_EQ(dst->BltFast(1, 1, src, nullptr, DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(At(dst, 2, 2), RGBA(255, 0, 255, 255));
  dst->Clear(TRUE);
  EXPECT_EQ(At(dst, 3, 3), 0xFFFFFFFFu);
}

TEST_F(Surface, AttachedSurfaceIndexOutsideGivesNull) {
  COffscreenSurf* s = Make(2, 2);
  s->EnumAttachedSurfaces();
  EXPECT_EQ(s->GetAttachedSurface(-1), nullptr);
  // A plain offscreen surface has nothing attached, so even index 0 is out of range after the
  // enumeration.
  EXPECT_EQ(s->GetAttachedSurface(0), nullptr);
}

TEST_F(Surface, CopyPixelsRowsAndOrder) {
  COffscreenSurf* s = Make(2, 3);
  // With no source pitch the source advances by the display's row (4096 bytes), and each
  // row copies no more than the surface's own row.
  std::vector<BYTE> rows(4096 * 3, 0);
  for (int r = 0; r < 3; ++r)
    for (int b = 0; b < 4096; ++b) rows[size_t(r) * 4096 + b] = BYTE(r + 1);
  // Each row takes 2 * 4 = 8 bytes and then skips to the next 4096-byte step. The buffer must
  // therefore span three full display rows, although only 24 bytes are used.
  ASSERT_TRUE(s->CopyPixels(rows.data(), 0));
  EXPECT_EQ(At(s, 1, 0), 0x01010101u);
  EXPECT_EQ(At(s, 0, 2), 0x03030303u);
  ASSERT_TRUE(s->CopyPixels(rows.data(), 2));
  EXPECT_EQ(At(s, 0, 0), 0x03030303u) << "order 2: the first source row is the bottom one";
  EXPECT_EQ(At(s, 0, 2), 0x01010101u);
  EXPECT_TRUE(s->GetSurface()->IsDirty());

  // A source narrower than the surface's row: only that much of each row is copied.
  s->Fill(0);
  const BYTE narrow[12] = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
  // Replaces the 4096-byte step, so row 1 starts at byte 4 and reads the 2s. Only 4 of the row's 8
  // bytes are copied, and pixel (1, 1) keeps the 0 from the fill.
  s->SetSrcPitch(4);
  ASSERT_TRUE(s->CopyPixels(narrow, 0));
  EXPECT_EQ(At(s, 0, 1), 0x02020202u);
  EXPECT_EQ(At(s, 1, 1), 0u);
}

TEST_F(Surface, TileSurfaceCoversWithClippedTiles) {
  // Five columns and a tile two wide leave a last column that holds half a tile, which exercises
  // the clipping.
  COffscreenSurf* dst = Make(5, 4);
  COffscreenSurf* tile = Make(2, 2);
  COffscreenSurf* big = Make(8, 8);
  Paint(tile->GetSurface(), [](int x, int y) { return RGBA(10 + x, 20 + y, 0, 255); });
  // Opaque memory copies onto black copy the tile exactly.
  auto over = [](int r, int g, int b) { return RGBA(r, g, b, 255); };
  dst->Fill(0);
  dst->TileSurface(tile, FALSE);
  // Pixel (4, 3) comes from tile pixel (0, 1), so its colour is red 10 and green 21.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(At(dst, x, y), over(10 + x % 2, 20 + y % 2, 0)) << x << "," << y;
  // A source larger than the surface: one clipped copy at the corner.
  Paint(big->GetSurface(), [](int x, int y) { return RGBA(x, y, 7, 255); });
  dst->Fill(0);
  dst->TileSurface(big, FALSE);
  // The far corner shows source pixel (4, 3) itself, so the large source is cut off and not scaled
  // down.
  EXPECT_EQ(At(dst, 4, 3), over(4, 3, 7));
  EXPECT_EQ(At(dst, 0, 0), over(0, 0, 7));
}

TEST_F(Surface, InvertSwapsWholeRows) {
  COffscreenSurf* one = Make(3, 1);
  one->Fill(5);
  // A single row has no partner to swap with and must come through unchanged.
  one->Invert();
  EXPECT_EQ(At(one, 2, 0), 5u);
  COffscreenSurf* s = Make(3, 3);
  Paint(s->GetSurface(), [](int x, int y) { return RGBA(x, y, 0, 255); });
  // With three rows, 0 and 2 change places and the middle one stays.
  s->Invert();
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(At(s, x, 0), RGBA(x, 2, 0, 255)) << x;  // the whole row, not its first bytes only
    EXPECT_EQ(At(s, x, 1), RGBA(x, 1, 0, 255)) << x;
    EXPECT_EQ(At(s, x, 2), RGBA(x, 0, 0, 255)) << x;
  }
}

TEST_F(Surface, ReCreateMakesAPlainOffscreenSurface) {
  COffscreenSurf* rt = Make(4, 4, DDSCAPS_RENDERTARGET);
  ASSERT_NE(rt->GetSurface()->Target(), nullptr);
  // The size survives but the render target capability does not, so a surface that is drawn to as
  // a target cannot be renewed this way. The device surface is fetched again afterwards.
  ASSERT_TRUE(rt->ReCreate(false));
  EXPECT_EQ(rt->GetSurface()->Target(), nullptr);
  DDSCAPS caps{};
  rt->GetSurface()->GetCaps(&caps);
  EXPECT_TRUE(caps.dwCaps & DDSCAPS_OFFSCREENPLAIN);
  EXPECT_EQ(rt->GetWidth(), 4);
}

TEST_F(Surface, RgbToWordFollowsTheShifts) {
  // Three right shifts, then three left shifts; the restore at the end relies on this order.
  const DWORD saved[6] = {CDirectSurf::s_dwRedRightShift, CDirectSurf::s_dwGreenRightShift,
                          CDirectSurf::s_dwBlueRightShift, CDirectSurf::s_dwRedLeftShift,
                          CDirectSurf::s_dwGreenLeftShift, CDirectSurf::s_dwBlueLeftShift};
  CDirectSurf::s_dwRedRightShift = 3, CDirectSurf::s_dwGreenRightShift = 2, CDirectSurf::s_dwBlueRightShift = 3;
  CDirectSurf::s_dwRedLeftShift = 11, CDirectSurf::s_dwGreenLeftShift = 5, CDirectSurf::s_dwBlueLeftShift = 0;
  // In 5-6-5, white gives 31 << 11, 63 << 5 and 31, which fill all 16 bits.
  EXPECT_EQ(CDirectSurf::RgbToWord(255, 255, 255), 0xFFFF);
  CDirectSurf::s_dwGreenRightShift = 3, CDirectSurf::s_dwRedLeftShift = 10;
  // With 5-bit green and red moved to bit 10 the top bit stays clear, giving 0x7FFF.
  EXPECT_EQ(CDirectSurf::RgbToWord(255, 255, 255), 0x7FFF);
  CDirectSurf::s_dwRedRightShift = saved[0], CDirectSurf::s_dwGreenRightShift = saved[1];
  CDirectSurf::s_dwBlueRightShift = saved[2], CDirectSurf::s_dwRedLeftShift = saved[3];
  CDirectSurf::s_dwGreenLeftShift = saved[4], CDirectSurf::s_dwBlueLeftShift = saved[5];
}

TEST_F(Surface, PrimaryFlipPresentsTheBackBuffer) {
  CPrimarySurf* primary = mgr.AddPrimaryFlippingSurface(1);
  ASSERT_NE(primary, nullptr);
  EXPECT_EQ(CDirectSurf::s_dwGreenLeftShift, 8u);
  CDirectSurf* back = mgr.GetAttachedSurface(primary, DDSCAPS_BACKBUFFER);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->Fill(RGBA(9, 8, 7, 255)));
  // The counter runs on across tests, so only its increase is compared.
  const unsigned before = DDraw_Stats().presents;
  EXPECT_EQ(primary->Flip(nullptr), DD_OK);
  EXPECT_EQ(primary->WaitForFlip(), DD_OK);
  EXPECT_EQ(DDraw_Stats().presents, before + 1);
  // The colour was drawn to the back buffer alone, so finding it on the screen proves that the
  // flip presented that buffer.
  EXPECT_EQ(DDrawMemory_Display().screen[0], RGBA(9, 8, 7, 255));
}

}  // namespace

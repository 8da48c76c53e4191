// The display device on its memory back-end: records, creation, memory fills and copies,
// drawing targets, presentation and display modes.
#include "devices/display/DDraw.h"

#include <gtest/gtest.h>

#include "devices/display/DDrawBackend.h"
#include "devices/display/DDrawTestUtil.h"

namespace {

// Runs the display device on a back-end held in memory, so that fills, copies, presents and mode
// changes can be checked as plain bytes and counters. SetUp chooses the back-end and resets the
// shared display record before the device is constructed. Tests then alter that record to choose a
// window size, offer modes or force a failure, and read from it what reached the screen. Surface
// handles are locals of the test body, so they release their surfaces before TearDown destroys the
// device and purges what was released. Counters are compared with a value taken earlier in the
// same test.
class MemoryDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    // The record is shared between tests, so a failure switch or window size set by one test would
    // otherwise carry into the next.
    DDrawMemory_Display() = DDrawMemoryDisplay{};
    dd = std::make_unique<DIRECTDRAW2>();
  }
  void TearDown() override {
    dd.reset();
    DDraw_PurgeReleased();
  }
  // Width and height are 0 because a primary surface takes its size from the window or the display
  // mode.
  SurfaceHandle Primary(DWORD caps = 0) { return MakeSurface(*dd, 0, 0, DDSCAPS_PRIMARYSURFACE | caps); }
  std::unique_ptr<DIRECTDRAW2> dd;
};

TEST_F(MemoryDevice, DescriptionsReportTheOnePixelLayout) {
  SurfaceHandle s = MakeSurface(*dd, 5, 3);
  DDSURFACEDESC desc{};
  desc.dwBackBufferCount = 77;  // not the device's to touch
  ASSERT_EQ(s->GetSurfaceDesc(&desc), DD_OK);
  EXPECT_EQ(desc.dwFlags, 0x180Eu);
  EXPECT_EQ(desc.dwWidth, 5u);
  EXPECT_EQ(desc.dwHeight, 3u);
  // The pitch is in bytes: 5 pixels of 4 bytes make 20 here, and 1024 pixels make 4096 for the
  // display mode below.
  EXPECT_EQ(desc.lPitch, 20);
  EXPECT_EQ(desc.lpSurface, s->Pixels());
  EXPECT_EQ(desc.dwBackBufferCount, 77u);
  EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 32u);
  EXPECT_EQ(desc.ddpfPixelFormat.dwRBitMask, 0x000000FFu);
  EXPECT_EQ(desc.ddpfPixelFormat.dwGBitMask, 0x0000FF00u);
  EXPECT_EQ(desc.ddpfPixelFormat.dwBBitMask, 0x00FF0000u);
  EXPECT_EQ(desc.ddpfPixelFormat.dwRGBAlphaBitMask, 0xFF000000u);

  DDSURFACEDESC mode{};
  // Nothing has changed the display record or the mode yet, so these are the values a new device
  // starts with.
  ASSERT_EQ(dd->GetDisplayMode(&mode), DD_OK);
  EXPECT_EQ(mode.dwSize, 108u);
  EXPECT_EQ(mode.dwFlags, 0x4108Eu);
  EXPECT_EQ(mode.dwWidth, 1024u);
  EXPECT_EQ(mode.dwHeight, 768u);
  EXPECT_EQ(mode.lPitch, 4096);
  EXPECT_EQ(mode.dwRefreshRate, 60u);
  EXPECT_EQ(mode.ddpfPixelFormat.dwSize, 32u);
  EXPECT_EQ(mode.ddpfPixelFormat.dwFlags, 0x40u);
  EXPECT_EQ(mode.ddpfPixelFormat.dwRBitMask, 0x000000FFu);
  EXPECT_EQ(mode.ddpfPixelFormat.dwRGBAlphaBitMask, 0xFF000000u);

  // Bytes 255, 0, 0, 255 are opaque red.
  const BYTE red[4] = {255, 0, 0, 255};
  // Writing raw bytes ties the masks to memory order: 255, 0, 0, 255 reads back as 0xFF0000FF,
  // where the red mask picks the first byte and the alpha mask the last.
  std::memcpy(s->Pixels(), red, 4);
  EXPECT_EQ(PixelAt(s.get(), 0, 0) & mode.ddpfPixelFormat.dwRBitMask, 0xFFu);
  EXPECT_EQ(PixelAt(s.get(), 0, 0) & mode.ddpfPixelFormat.dwRGBAlphaBitMask, 0xFF000000u);
}

TEST_F(MemoryDevice, CapsRecordsKeepTheirNominalSizeFields) {
  DDCAPS driver, emulation;
  // The two records get different non-zero patterns, so a field the device leaves alone can be
  // told from one it clears.
  std::memset(&driver, 0xAB, sizeof(driver));
  std::memset(&emulation, 0xCD, sizeof(emulation));
  ASSERT_EQ(dd->GetCaps(&driver, &emulation), DD_OK);
  EXPECT_EQ(driver.dwSize, 316u);
  EXPECT_EQ(driver.dwCaps, 0x64420640u);
  EXPECT_EQ(driver.dwCaps & DDCAPS_BANKSWITCHED, 0u);
  EXPECT_EQ(driver.dwOther[76], 0u);       // cleared to its very end
  EXPECT_EQ(emulation.dwSize, 0xCDCDCDCDu);  // the second record is not touched
}

TEST_F(MemoryDevice, CreationFailuresGiveTheirCodes) {
  // Starts as a non-null pointer to show that a failed creation overwrites it with null.
  DIRECTDRAWSURFACE3* s = reinterpret_cast<DIRECTDRAWSURFACE3*>(1);
  // At 40000 by 10 the surface would need just 1,600,000 bytes, so it is refused for the length of
  // its side and not for its area.
  DDSURFACEDESC huge = SurfaceDesc(40000, 10, 0);
  EXPECT_EQ(dd->CreateSurface(&huge, &s, nullptr), DDERR_OUTOFMEMORY);
  EXPECT_EQ(s, nullptr);
  // Here the area is the trouble: 32000 * 32000 * 4 is 4,096,000,000 bytes, which is more than a
  // signed 32-bit size can hold.
  DDSURFACEDESC hugeArea = SurfaceDesc(32000, 32000, 0);
  EXPECT_EQ(dd->CreateSurface(&hugeArea, &s, nullptr), DDERR_OUTOFMEMORY);

  // A primary surface depends on the window, and its absence gives the generic error, not the
  // out-of-memory one.
  DDrawMemory_Display().hasWindow = false;
  DDSURFACEDESC primary = SurfaceDesc(0, 0, DDSCAPS_PRIMARYSURFACE);
  EXPECT_EQ(dd->CreateSurface(&primary, &s, nullptr), DDERR_GENERIC);
  EXPECT_EQ(s, nullptr);
}

TEST_F(MemoryDevice, PrimaryTakesTheWindowSizeAndFlippingMakesOneBackBuffer) {
  DDrawMemory_Display().windowWidth = 320;
  DDrawMemory_Display().windowHeight = 200;
  DDSURFACEDESC desc = SurfaceDesc(0, 0, DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX);
  // The count field is read as valid through its flag, and SurfaceDesc does not set that flag.
  desc.dwFlags |= DDSD_BACKBUFFERCOUNT;
  desc.dwBackBufferCount = 2;
  DIRECTDRAWSURFACE3* raw = nullptr;
  ASSERT_EQ(dd->CreateSurface(&desc, &raw, nullptr), DD_OK);
  SurfaceHandle primary(raw);
  EXPECT_EQ(primary->Width(), 320);
  EXPECT_EQ(primary->Height(), 200);

  // The back buffer is reached through the primary and kept as a raw pointer, without a handle
  // that would release it separately.
  DIRECTDRAWSURFACE3* back = nullptr;
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  ASSERT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Width(), 320);
  EXPECT_NE(back->Target(), nullptr);
  DIRECTDRAWSURFACE3* second = nullptr;
  // Two back buffers were asked for, but the chain ends after the first, so looking for another
  // from there fails.
  EXPECT_EQ(back->GetAttachedSurface(&caps, &second), DDERR_SURFACENOTATTACHED);
  EXPECT_EQ(primary->AddAttachedSurface(back), DDERR_SURFACEALREADYATTACHED);

  DDSCAPS reported{};
  primary->GetCaps(&reported);
  // The reported bits are not an echo of the request: DDSCAPS_FLIP is gone, while the front
  // buffer, opaque source and system memory bits have been added.
  EXPECT_EQ(reported.dwCaps, DDSCAPS_FRONTBUFFER | DDSCAPS_COMPLEX | DDSCAPS_PRIMARYSURFACE |
                                 DDSCAPS_OPAQUESOURCE | DDSCAPS_SYSTEMMEMORY);
  back->GetCaps(&reported);
  EXPECT_EQ(reported.dwCaps, DDSCAPS_BACKBUFFER | DDSCAPS_SYSTEMMEMORY);

  SurfaceHandle plain = MakeSurface(*dd, 4, 4);
  EXPECT_EQ(plain->DeleteAttachedSurface(0, nullptr), DDERR_CANNOTDETACHSURFACE);
  plain->GetCaps(&reported);
  // The surface was made with no capability bits at all, and still reports itself as a plain
  // off-screen one.
  EXPECT_EQ(reported.dwCaps, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
  EXPECT_EQ(plain->EnumAttachedSurfaces(nullptr, nullptr), DDERR_GENERIC);
}

TEST_F(MemoryDevice, ReleasingTwiceIsHarmless) {
  DDSURFACEDESC desc = SurfaceDesc(8, 8, DDSCAPS_RENDERTARGET);
  // A raw pointer is used because a handle would call Release once more at the end of the test,
  // after the purge below has freed the surface.
  DIRECTDRAWSURFACE3* s = nullptr;
  ASSERT_EQ(dd->CreateSurface(&desc, &s, nullptr), DD_OK);
  ASSERT_NE(s->Target(), nullptr);
  s->Release();
  // Release drops the drawing target at once, but the object itself stays readable until
  // DDraw_PurgeReleased, which is what makes the second Release possible.
  EXPECT_EQ(s->Target(), nullptr);
  s->Release();  // callers release one surface more than once
  DDraw_PurgeReleased();
}

// A surface nothing has drawn on yet is clear, whatever the memory it was given held before: a
// picture made and only partly drawn must look the same in every build. Each size is made
// twice, the first one painted and released, so that the second may be given its memory.
TEST_F(MemoryDevice, NewSurfacesAreClear) {
  for (const DWORD side : {1u, 4u, 37u, 128u}) {
    SCOPED_TRACE(side);
    {
      SurfaceHandle used = MakeSurface(*dd, side, side);
      // All four bytes of the colour are non-zero, so any byte left over in reused memory would
      // show up.
      FillColour(used.get(), nullptr, RGBA(200, 100, 50, 255));
    }
    // The painted surface has to be released by the end of its scope and then purged here; until
    // the purge its memory is still held and could not be given to the next surface.
    DDraw_PurgeReleased();
    SurfaceHandle fresh = MakeSurface(*dd, side, side);
    int notClear = 0;
    for (int y = 0; y < int(side); ++y)
      for (int x = 0; x < int(side); ++x) notClear += PixelAt(fresh.get(), x, y) != 0;
    EXPECT_EQ(notClear, 0);
  }
}

// ---- memory fills ----

TEST_F(MemoryDevice, MemoryFills) {
  SurfaceHandle s = MakeSurface(*dd, 4, 4);
  FillColour(s.get(), nullptr, RGBA(1, 2, 3, 4));
  EXPECT_EQ(PixelAt(s.get(), 3, 3), RGBA(1, 2, 3, 4));
  EXPECT_TRUE(s->IsDirty());

  // Right and bottom are exclusive, so this covers two pixels, (1, 1) and (2, 1).
  RECT r{1, 1, 3, 2};
  FillColour(s.get(), &r, RGBA(9, 9, 9, 9));
  EXPECT_EQ(PixelAt(s.get(), 1, 1), RGBA(9, 9, 9, 9));
  EXPECT_EQ(PixelAt(s.get(), 2, 1), RGBA(9, 9, 9, 9));
  EXPECT_EQ(PixelAt(s.get(), 3, 1), RGBA(1, 2, 3, 4));  // right is exclusive
  EXPECT_EQ(PixelAt(s.get(), 1, 2), RGBA(1, 2, 3, 4));  // bottom is exclusive

  // Constant alpha replaces the colour's alpha byte; 0 is stored as it is in memory.
  FillColour(s.get(), nullptr, RGBA(10, 20, 30, 255), DDBLT_ALPHACONST, 0);
  // The colour came with alpha 255 and the constant was 0, so a stored 0 shows that the constant
  // won. A drawing target treats the same call differently, as TargetFillsTreatAlphaZeroAsOpaque
  // shows.
  EXPECT_EQ(PixelAt(s.get(), 0, 0), RGBA(10, 20, 30, 0));

  // A rectangle reaching outside the surface is clipped to it.
  RECT outside{-2, -2, 100, 2};
  FillColour(s.get(), &outside, RGBA(7, 7, 7, 7));
  // Clipping turns the rectangle into columns 0 to 3 of rows 0 and 1, so (3, 1) changes and (0, 2)
  // keeps the earlier fill.
  EXPECT_EQ(PixelAt(s.get(), 3, 1), RGBA(7, 7, 7, 7));
  EXPECT_EQ(PixelAt(s.get(), 0, 2), RGBA(10, 20, 30, 0));

  // Left beyond the width draws nothing and succeeds.
  RECT beyond{5, 0, 6, 1};
  FillColour(s.get(), &beyond, RGBA(1, 1, 1, 1));
  EXPECT_EQ(PixelAt(s.get(), 3, 0), RGBA(7, 7, 7, 7));
}

TEST_F(MemoryDevice, RasterOperationFills) {
  // The cases share this surface and each starts from what the one before left. The operation that
  // draws nothing must follow BLACKNESS; straight after WHITENESS it would leave 0xFFFFFFFF.
  SurfaceHandle s = MakeSurface(*dd, 2, 2);
  struct Case {
    DWORD rop;
    uint32_t expected;
  } cases[] = {
      {WHITENESS, 0xFFFFFFFF},
      {BLACKNESS, 0x00000000},
      {0x00CC0020, 0x00000000},  // any other operation draws nothing: black stays
  };
  for (const Case& c : cases) {
    DDBLTFX fx{};
    fx.dwSize = DDBLTFX_SIZE;
    fx.dwROP = c.rop;
    EXPECT_EQ(s->Blt(nullptr, nullptr, nullptr, DDBLT_ROP | DDBLT_WAIT, &fx), DD_OK);
    EXPECT_EQ(PixelAt(s.get(), 1, 1), c.expected) << std::hex << c.rop;
  }
}

// ---- memory copies ----

struct CopyCase {
  const char* name;
  uint32_t src, dst;
  DWORD flags;
  // Says whether the source is given a colour key, independently of whether flags asks for keying;
  // the last case sets a key and leaves the flag out.
  bool keyed;
  uint32_t expected;
};

TEST_F(MemoryDevice, SoftwareCopyBlendsPerPixel) {
  // Keys name red, green and blue in bits 31-8; alpha plays no part.
  const DWORD keyValue = 0xFF00FF00;
  // The same magenta in the two layouts: as a key it is 0xFF00FF00, as a pixel 0xFFFF00FF.
  // Comparing them without reordering would match pure green instead.
  const uint32_t key = RGBA(255, 0, 255, 255);
  // Half alpha traced: red is 200 * 128 / 255 = 100.4, stored as 100; blue is 200 * 127 / 255 =
  // 99.6, stored as 100; alpha is 128 * 128 / 255 = 64.3, stored as 64. With a key the colours
  // come out the same, but the destination's alpha of 10 stays.
  const CopyCase cases[] = {
      // (d * (255 - a) + s * a) / 255, rounded: an opaque pixel copies exactly.
      {"opaque white over black", RGBA(255, 255, 255, 255), RGBA(0, 0, 0, 0), 0, false, RGBA(255, 255, 255, 255)},
      {"alpha 0 is skipped", RGBA(255, 255, 255, 0), RGBA(1, 2, 3, 4), 0, false, RGBA(1, 2, 3, 4)},
      {"half alpha blends all four bytes", RGBA(200, 100, 0, 128), RGBA(0, 100, 200, 0), 0, false,
       RGBA(100, 100, 100, 64)},
      {"0x20 copies unchanged", RGBA(1, 2, 3, 0), RGBA(9, 9, 9, 9), DDBLT_ALPHASRC, false, RGBA(1, 2, 3, 0)},
      {"keyed copy skips the key colour", key, RGBA(5, 6, 7, 8), DDBLT_KEYSRC, true, RGBA(5, 6, 7, 8)},
      {"keyed copy keeps destination alpha", RGBA(200, 100, 0, 128), RGBA(0, 100, 200, 10), DDBLT_KEYSRC, true,
       RGBA(100, 100, 100, 10)},
      {"keyed copy skips alpha 0", RGBA(200, 100, 0, 0), RGBA(0, 100, 200, 10), DDBLT_KEYSRC, true,
       RGBA(0, 100, 200, 10)},
      {"keyed copy skips the key colour at any alpha", RGBA(255, 0, 255, 90), RGBA(5, 6, 7, 8), DDBLT_KEYSRC, true,
       RGBA(5, 6, 7, 8)},
      // Read as a pixel, magenta's key value is opaque pure green: that green must still copy.
      {"keyed copy keeps pure green", RGBA(0, 255, 0, 255), RGBA(5, 6, 7, 8), DDBLT_KEYSRC, true,
       RGBA(0, 255, 0, 8)},
      {"key without 0x8000 is ignored", key, RGBA(0, 0, 0, 0), 0, true, RGBA(255, 0, 255, 255)},
  };
  // Rows of five: four pixels go through the copy's vector part and one through its tail.
  constexpr int kRow = 5;
  for (const CopyCase& c : cases) {
    SurfaceHandle src = MakeSurface(*dd, kRow, 1);
    SurfaceHandle dst = MakeSurface(*dd, kRow, 1);
    // The whole row holds one colour, so the index in a failure message tells the vector part (0
    // to 3) from the tail (4).
    for (int x = 0; x < kRow; ++x) {
      SetPixelAt(src.get(), x, 0, c.src);
      SetPixelAt(dst.get(), x, 0, c.dst);
    }
    if (c.keyed) {
      // The low and high values are equal, which makes this a single-colour key and not a range.
      DDCOLORKEY ck{keyValue, keyValue};
      src->SetColorKey(DDCKEY_SRCBLT, &ck);
    }
    EXPECT_EQ(dst->Blt(nullptr, src.get(), nullptr, c.flags, nullptr), DD_OK);
    for (int x = 0; x < kRow; ++x) EXPECT_EQ(PixelAt(dst.get(), x, 0), c.expected) << c.name << " at " << x;
    // This holds even for the cases where every pixel is skipped and the destination keeps its
    // bytes.
    EXPECT_TRUE(dst->IsDirty());
  }
}

TEST_F(MemoryDevice, SoftwareCopyNeitherScalesNorLeavesEitherSurface) {
  SurfaceHandle src = MakeSurface(*dd, 10, 10);
  SurfaceHandle dst = MakeSurface(*dd, 50, 50);
  FillColour(src.get(), nullptr, RGBA(255, 255, 255, 255));
  // The count below takes any non-zero pixel as written, so the destination has to start at zero.
  FillColour(dst.get(), nullptr, 0);
  // A 10 x 10 source into a 40 x 40 rectangle writes 10 x 10 pixels at its corner.
  RECT d{5, 5, 45, 45};
  ASSERT_EQ(dst->Blt(&d, src.get(), nullptr, DDBLT_ALPHASRC, nullptr), DD_OK);
  int written = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x) written += PixelAt(dst.get(), x, y) != 0;
  EXPECT_EQ(written, 100);
  EXPECT_NE(PixelAt(dst.get(), 5, 5), 0u);
  // (14, 14) is the far corner of the copied block: 5 + 10 - 1.
  EXPECT_NE(PixelAt(dst.get(), 14, 14), 0u);

  // Copies hanging over any edge of either surface are clipped, both ways.
  SurfaceHandle small = MakeSurface(*dd, 4, 4);
  FillColour(small.get(), nullptr, 0);
  // Each source pixel stores its own coordinates, so a result tells where it was read from. Alpha
  // is 0 here, which works because DDBLT_ALPHASRC copies pixels unchanged where the default blend
  // would skip them.
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) SetPixelAt(src.get(), i, j, RGBA(i, j, 0, 0));
  RECT hang{-1, 2, 9, 12};
  RECT from{3, 3, 13, 13};  // also reaches past the source
  ASSERT_EQ(small->Blt(&hang, src.get(), &from, DDBLT_ALPHASRC, nullptr), DD_OK);
  // Cutting one column off the left of the destination moves the source start by one as well: (0,
  // 2) reads source (3 + 1, 3 + 0), and (3, 3) reads (3 + 4, 3 + 1).
  EXPECT_EQ(PixelAt(small.get(), 0, 2), RGBA(4, 3, 0, 0));
  EXPECT_EQ(PixelAt(small.get(), 3, 3), RGBA(7, 4, 0, 0));
  EXPECT_EQ(PixelAt(small.get(), 0, 1), 0u);
}

TEST_F(MemoryDevice, ColourKeysAndTheDebuggerHook) {
  SurfaceHandle s = MakeSurface(*dd, 1, 1);
  const unsigned before = DDraw_DebuggerCalls();
  DDCOLORKEY single{0x123, 0x123};
  EXPECT_EQ(s->SetColorKey(DDCKEY_SRCBLT, &single), DD_OK);
  EXPECT_TRUE(s->HasColorKey());
  EXPECT_EQ(DDraw_DebuggerCalls(), before);
  DDCOLORKEY range{0x10, 0x20};
  EXPECT_EQ(s->SetColorKey(DDCKEY_SRCBLT, &range), DD_OK);
  EXPECT_EQ(s->ColorKey(), 0x10u);  // the low value is stored all the same
  EXPECT_EQ(s->SetColorKey(DDCKEY_DESTBLT, &single), DD_OK);
  // The key range and the destination key each call the hook once, though both calls still
  // succeed; the single source key above did not call it.
  EXPECT_EQ(DDraw_DebuggerCalls(), before + 2);
  DIRECTDRAWPALETTE* pal = nullptr;
  EXPECT_EQ(dd->CreatePalette(0, nullptr, &pal, nullptr), DDERR_GENERIC);
}

TEST_F(MemoryDevice, DrawingPortReordersBytesAndMarksDirty) {
  SurfaceHandle s = MakeSurface(*dd, 2, 1);
  SetPixelAt(s.get(), 0, 0, RGBA(1, 2, 3, 4));
  DDrawPort* port = nullptr;
  ASSERT_EQ(s->GetDC(&port), DD_OK);
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->width, 2);
  // The port holds alpha first, then red, green and blue, while the surface holds alpha last.
  const BYTE argb[4] = {4, 1, 2, 3};
  EXPECT_EQ(std::memcmp(port->pixels, argb, 4), 0);
  port->pixels[1] = 100;  // the caller draws red in its own layout
  ASSERT_EQ(s->ReleaseDC(port), DD_OK);
  // ReleaseDC converts the port's bytes back: 4, 100, 2, 3 become 100, 2, 3, 4 in the surface.
  EXPECT_EQ(PixelAt(s.get(), 0, 0), RGBA(100, 2, 3, 4));
  EXPECT_TRUE(s->IsDirty());
}

// ---- drawing targets ----

TEST_F(MemoryDevice, LockingATargetGivesAnEmptyCanvasAndUnlockComposites) {
  SurfaceHandle t = MakeSurface(*dd, 4, 4, DDSCAPS_RENDERTARGET);
  FillColour(t.get(), nullptr, RGBA(0, 0, 200, 255));
  DDSURFACEDESC desc{};
  ASSERT_EQ(t->Lock(nullptr, &desc, 0, nullptr), DD_OK);
  // The blue already drawn does not show in the canvas; code that locks a target in order to read
  // its picture gets zeros.
  for (int i = 0; i < 4 * 4 * 4; ++i) ASSERT_EQ(static_cast<BYTE*>(desc.lpSurface)[i], 0) << i;
  t->Unlock(nullptr);
  // An all-zero canvas adds nothing and keeps the whole of the destination: 0 + d * (1 - 0) = d.
  EXPECT_EQ(Picture(*dd, t.get())[0], RGBA(0, 0, 200, 255)) << "unlocking an untouched canvas changes nothing";

  // Written pixels composite as premultiplied colour: s + d * (1 - sa).
  RECT one{1, 1, 2, 2};
  ASSERT_EQ(t->Lock(&one, &desc, 0, nullptr), DD_OK);
  BYTE* p = static_cast<BYTE*>(desc.lpSurface);
  // With a rectangle, lpSurface points at its top left pixel: one row of 16 bytes plus one pixel
  // of 4.
  EXPECT_EQ(p, t->Pixels() + 1 * 16 + 4);
  p[0] = 100;
  p[3] = 128;
  t->Unlock(nullptr);
  // Element 5 is pixel (1, 1). Red is added as written, 100 + 0; blue is 200 * 127 / 255 = 99.6,
  // stored as 100; alpha is 128 + 127 = 255.
  EXPECT_EQ(Picture(*dd, t.get())[5], RGBA(100, 0, 100, 255));
  EXPECT_FALSE(t->IsDirty());
}

TEST_F(MemoryDevice, TargetFillsTreatAlphaZeroAsOpaque) {
  SurfaceHandle t = MakeSurface(*dd, 2, 2, DDSCAPS_RENDERTARGET);
  FillColour(t.get(), nullptr, RGBA(10, 20, 30, 255), DDBLT_ALPHACONST, 0);
  // Constant alpha 0 gives a fully opaque fill here, where a memory surface would store the 0.
  EXPECT_EQ(Picture(*dd, t.get())[0], RGBA(10, 20, 30, 255));
  // A translucent fill blends over the picture.
  FillColour(t.get(), nullptr, RGBA(255, 255, 255, 255), DDBLT_ALPHACONST, 51);
  // 51 is a fifth of 255, so red is 255 * 0.2 + 10 * 0.8 = 59. Alpha is blended by the same
  // factors: 51 * 0.2 + 255 * 0.8 = 214.2, stored as 214.
  EXPECT_EQ(Picture(*dd, t.get())[0], RGBA(59, 67, 75, 214));
  // After an unlock the target's blend function is (one, one minus source alpha).
  DDSURFACEDESC desc{};
  // The lock and unlock are made for their side effect: the blend function they leave on the
  // target applies to the fills that follow.
  t->Lock(nullptr, &desc, 0, nullptr);
  t->Unlock(nullptr);
  FillColour(t.get(), nullptr, RGBA(0, 0, 0, 255));
  FillColour(t.get(), nullptr, RGBA(255, 0, 0, 255), DDBLT_ALPHACONST, 51);
  // The source colour is no longer scaled by its alpha, so red stays 255 instead of 51, and alpha
  // is 51 + 255 * 0.8 = 255.
  EXPECT_EQ(Picture(*dd, t.get())[0], RGBA(255, 0, 0, 255));
}

TEST_F(MemoryDevice, FillOnTheEdgeOfATargetRunsAndBeyondItDoesNothing) {
  SurfaceHandle t = MakeSurface(*dd, 4, 4, DDSCAPS_RENDERTARGET);
  // The left edge equals the width, so the fill is accepted but covers no pixel; the next one
  // starts one column further out.
  RECT edge{4, 0, 8, 4};
  FillColour(t.get(), &edge, RGBA(255, 0, 0, 255));
  RECT beyond{5, 0, 8, 4};
  FillColour(t.get(), &beyond, RGBA(255, 0, 0, 255));
  // Element 3 is the last pixel of the top row, the nearest to both fills. It reads opaque black
  // with no red in it.
  EXPECT_EQ(Picture(*dd, t.get())[3], RGBA(0, 0, 0, 255));
}

TEST_F(MemoryDevice, DrawnCopiesBlendOnlyByAlpha) {
  const uint32_t key = RGBA(255, 0, 255, 255);
  struct Case {
    const char* name;
    DWORD flags;
    DWORD constAlpha;
    DWORD srcCaps;
    uint32_t expected;
  } cases[] = {
      // The key plays no part: a key-coloured opaque pixel is drawn.
      {"keyed source draws key-coloured pixels", DDBLT_KEYSRC, 0, 0, key},
      {"half constant alpha blends alpha too", DDBLT_ALPHACONST, 128, 0, RGBA(128, 50, 128, 191)},
      {"additive", DDBLT_ALPHACONST | DDBLT_ALPHASRC, 255, 0, RGBA(255, 100, 255, 255)},
      {"replace", DDBLT_ALPHASRC, 0, 0, key},
      {"opaque source", 0, 0, DDSCAPS_OPAQUESOURCE, key},
  };
  for (const Case& c : cases) {
    SurfaceHandle src = MakeSurface(*dd, 2, 2, c.srcCaps);
    SurfaceHandle t = MakeSurface(*dd, 2, 2, DDSCAPS_RENDERTARGET);
    Paint(src.get(), [&](int, int) { return key; });
    DDCOLORKEY ck{key, key};
    src->SetColorKey(DDCKEY_SRCBLT, &ck);
    // The green background makes the blends tell apart. At constant alpha 128 green falls to 100 *
    // 127 / 255 = 50 and alpha becomes 64 + 127 = 191; the additive copy keeps green at 100 and
    // its other channels stop at 255; replacing removes the green.
    FillColour(t.get(), nullptr, RGBA(0, 100, 0, 255));
    DDBLTFX fx{};
    fx.dwSize = DDBLTFX_SIZE;
    fx.dwAlphaSrcConst = c.constAlpha;
    EXPECT_EQ(t->Blt(nullptr, src.get(), nullptr, c.flags, &fx), DD_OK);
    EXPECT_EQ(Picture(*dd, t.get())[3], c.expected) << c.name;
  }
}

TEST_F(MemoryDevice, DrawnCopyStretchesWithNearestPixels) {
  SurfaceHandle src = MakeSurface(*dd, 2, 1);
  SurfaceHandle t = MakeSurface(*dd, 4, 2, DDSCAPS_RENDERTARGET);
  Paint(src.get(), [](int x, int) { return x ? RGBA(0, 0, 255, 255) : RGBA(255, 0, 0, 255); });
  // Null rectangles stand for the whole of both surfaces, so 2 by 1 pixels are stretched over 4 by
  // 2.
  ASSERT_EQ(t->Blt(nullptr, src.get(), nullptr, 0, nullptr), DD_OK);
  const std::vector<uint32_t> pic = Picture(*dd, t.get());
  const uint32_t red = RGBA(255, 0, 0, 255), blue = RGBA(0, 0, 255, 255);
  // Pixel centres 0.25 and 0.75 in source units fall in the first texel, 1.25 and 1.75 in the
  // second. Smoothing would show as mixed colours in the middle columns.
  EXPECT_EQ(pic, (std::vector<uint32_t>{red, red, blue, blue, red, red, blue, blue}));
}

// Page swaps are unscaled opaque copies: a copy cut by the target's edges puts each texel where
// the whole copy does.
TEST_F(MemoryDevice, UnscaledCopiesCutByTheEdgesPlaceEveryTexel) {
  SurfaceHandle src = MakeSurface(*dd, 3, 2);
  SurfaceHandle t = MakeSurface(*dd, 4, 2, DDSCAPS_RENDERTARGET);
  // Every texel differs from the others, so one put in the wrong place cannot pass for its
  // neighbour.
  Paint(src.get(), [](int x, int y) { return RGBA(x * 40 + 1, y * 50 + 2, 7, 77 + x); });
  const uint32_t back = RGBA(0, 100, 0, 255);
  FillColour(t.get(), nullptr, back);
  RECT whole{0, 0, 3, 2};
  FillColour(t.get(), nullptr, back);
  ASSERT_EQ(t->Blt(&whole, src.get(), nullptr, 0, nullptr), DD_OK);
  // The expected colours are taken from a whole copy over the same background, so the effect of
  // alphas 77 to 79 need not be worked out here. Column 3 of this picture is background, so texel
  // takes x from 0 to 2.
  const std::vector<uint32_t> ref = Picture(*dd, t.get());
  auto texel = [&](int x, int y) { return ref[size_t(y) * 4 + x]; };

  // Placed at -1, the copy loses its first column and texel (1, 0) lands in column 0. Placed at
  // (2, 1), it keeps just texels (0, 0) and (1, 0), in the last two columns of the bottom row.
  struct Case {
    RECT to;
    std::vector<uint32_t> want;
  } const cases[] = {
      {{-1, 0, 2, 2}, {texel(1, 0), texel(2, 0), back, back, texel(1, 1), texel(2, 1), back, back}},
      {{2, 1, 5, 3}, {back, back, back, back, back, back, texel(0, 0), texel(1, 0)}},
  };
  for (const Case& c : cases) {
    // The background is restored each time so that every copy meets the same pixels as the
    // reference did.
    FillColour(t.get(), nullptr, back);
    // Blt takes a pointer to a rectangle that is not const, and the cases are const.
    RECT to = c.to;
    ASSERT_EQ(t->Blt(&to, src.get(), nullptr, 0, nullptr), DD_OK);
    EXPECT_EQ(Picture(*dd, t.get()), c.want) << c.to.left << "," << c.to.top;
  }
}

// Rectangles come from data with any 32-bit edges: spans and positions must not wrap.
TEST_F(MemoryDevice, DrawnCopiesTakeRectanglesAtTheEdgesOfTheIntRange) {
  SurfaceHandle src = MakeSurface(*dd, 2, 1);
  SurfaceHandle t = MakeSurface(*dd, 4, 1, DDSCAPS_RENDERTARGET);
  const uint32_t red = RGBA(255, 0, 0, 255), blue = RGBA(0, 0, 255, 255), back = RGBA(0, 100, 0, 255);
  Paint(src.get(), [&](int x, int) { return x ? blue : red; });
  FillColour(t.get(), nullptr, back);
  // The right edge would be 0x7FFFFFFF + 2, which does not fit in a 32-bit int; wrapped to a
  // negative value it could pass as a place on the target.
  t->BltFast(0x7FFFFFFF, 0, src.get(), nullptr, 0);
  EXPECT_EQ(Picture(*dd, t.get()), std::vector<uint32_t>(4, back)) << "a copy placed past the int range lands nowhere";
  // The width is 4,294,967,295, too large for an int. Target column 0 lies 2,147,483,648 into it,
  // just past the middle, so all four columns read the second, blue texel.
  RECT wide{INT32_MIN, 0, INT32_MAX, 1};
  t->Blt(&wide, src.get(), nullptr, 0, nullptr);
  EXPECT_EQ(Picture(*dd, t.get()), std::vector<uint32_t>(4, blue)) << "the page sits in the source's right half";
  FillColour(t.get(), nullptr, back);
  t->Blt(nullptr, src.get(), &wide, 0, nullptr);
  // Used as a source, the rectangle reaches far outside the surface. Which colour lands where is
  // left open; the check is that no colour from elsewhere appears.
  for (uint32_t p : Picture(*dd, t.get())) EXPECT_TRUE(p == red || p == blue || p == back);
}

TEST_F(MemoryDevice, SourceTextureIsRefreshedOnlyWhenDirty) {
  SurfaceHandle src = MakeSurface(*dd, 2, 2);
  SurfaceHandle t = MakeSurface(*dd, 2, 2, DDSCAPS_RENDERTARGET);
  Paint(src.get(), [](int, int) { return RGBA(1, 2, 3, 255); });
  // Read after Paint, so the difference counts the uploads made by the copies below.
  const unsigned before = DDraw_Stats().textureUploads;
  t->BltFast(0, 0, src.get(), nullptr, DDBLTFAST_WAIT);
  t->BltFast(0, 0, src.get(), nullptr, DDBLTFAST_WAIT);
  EXPECT_EQ(DDraw_Stats().textureUploads, before + 1) << "a steady sprite costs no upload";
  // Pixels changed behind the device's back are not seen until the surface gets dirty.
  SetPixelAt(src.get(), 0, 0, RGBA(9, 9, 9, 255));
  t->BltFast(0, 0, src.get(), nullptr, DDBLTFAST_WAIT);
  // The old colour is expected: SetPixelAt writes to memory without marking the surface dirty, so
  // the copy still draws from the earlier texture.
  EXPECT_EQ(Picture(*dd, t.get())[0], RGBA(1, 2, 3, 255));
  // The same colour written through Lock and Unlock does mark the surface, and the next copy makes
  // the second upload.
  Paint(src.get(), [](int, int) { return RGBA(9, 9, 9, 255); });
  t->BltFast(0, 0, src.get(), nullptr, DDBLTFAST_WAIT);
  EXPECT_EQ(Picture(*dd, t.get())[0], RGBA(9, 9, 9, 255));
  EXPECT_EQ(DDraw_Stats().textureUploads, before + 2);
}

// A picture may be drawn by a back-end in place of a memory blend only where both leave the same
// bytes: alpha all or nothing, and the key's colour (which memory skips) only where it is clear.
TEST_F(MemoryDevice, PicturesThatDrawWholePixels) {
  // The key's colour with alpha 0; the cases set the alpha bits to get its opaque form.
  const uint32_t key = RGBA(255, 0, 255, 0);
  const DWORD keyValue = 0xFF00FF00;  // red, green, blue in bits 31-24, 23-16, 15-8
  const struct {
    const char* name;
    uint32_t corner;  // the pixel at (0, 0); the rest opaque grey
    bool keyed;
    DWORD caps;
    // The expected answer: true where each alpha is 0 or 255 and, with a key set, no visible pixel
    // has the key's colour.
    bool whole;
  } cases[] = {
      {"opaque", RGBA(9, 9, 9, 255), false, 0, true},
      {"a clear margin", RGBA(9, 9, 9, 0), false, 0, true},
      {"a soft edge", RGBA(9, 9, 9, 128), false, 0, false},
      {"keyed, the key's colour clear", key, true, 0, true},
      {"keyed, the key's colour opaque", key | 0xFF000000u, true, 0, false},
      {"the key's colour opaque, unkeyed", key | 0xFF000000u, false, 0, true},
      {"taken as opaque", RGBA(9, 9, 9, 0), false, DDSCAPS_OPAQUESOURCE, false},
  };
  SurfaceHandle t = MakeSurface(*dd, 3, 3, DDSCAPS_RENDERTARGET);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SurfaceHandle s = MakeSurface(*dd, 3, 3, c.caps);
    // One odd pixel among nine is enough to change the answer, so the whole picture has to be
    // looked at.
    Paint(s.get(), [&](int x, int y) { return x == 0 && y == 0 ? c.corner : RGBA(50, 50, 50, 255); });
    if (c.keyed) {
      DDCOLORKEY ck{keyValue, keyValue};
      s->SetColorKey(DDCKEY_SRCBLT, &ck);
    }
    // Asked before the surface has been drawn from, so the answer has to come from its memory.
    EXPECT_EQ(DDraw_DrawsWholePixels(*s.get()), c.whole);
    // Taken with the texture, and looked at again once the pixels change.
    t->BltFast(0, 0, s.get(), nullptr, DDBLTFAST_WAIT);
    EXPECT_EQ(DDraw_DrawsWholePixels(*s.get()), c.whole);
    Paint(s.get(), [](int, int) { return RGBA(1, 2, 3, 77); });
    // Alpha 77 is neither clear nor opaque, so an answer remembered from the earlier pixels would
    // be wrong for the cases that gave true.
    EXPECT_FALSE(DDraw_DrawsWholePixels(*s.get()));
  }
  SurfaceHandle target = MakeSurface(*dd, 2, 2, DDSCAPS_RENDERTARGET);
  EXPECT_FALSE(DDraw_DrawsWholePixels(*target.get())) << "a drawing target's picture is not in memory";

  SurfaceHandle ground = MakeSurface(*dd, 4, 2);
  Paint(ground.get(), [](int, int) { return RGBA(1, 2, 3, 255); });
  EXPECT_TRUE(DDraw_AllOpaque(*ground.get()));
  // The last of the eight pixels gets alpha 254, one short of opaque. It is written without
  // marking the surface dirty, so the changed answer means the pixels were read again.
  SetPixelAt(ground.get(), 3, 1, RGBA(1, 2, 3, 254));
  EXPECT_FALSE(DDraw_AllOpaque(*ground.get()));
}

TEST_F(MemoryDevice, ReadBackCopiesATargetIntoMemory) {
  SurfaceHandle t = MakeSurface(*dd, 8, 8, DDSCAPS_RENDERTARGET);
  SurfaceHandle src = MakeSurface(*dd, 8, 8);
  // Each pixel holds its own position, so the copies read back below can be checked by
  // coordinates.
  Paint(src.get(), [](int x, int y) { return RGBA(x, y, 0, 255); });
  t->Blt(nullptr, src.get(), nullptr, 0, nullptr);
  SurfaceHandle mem = MakeSurface(*dd, 4, 4);
  FillColour(mem.get(), nullptr, 0);
  RECT from{2, 3, 5, 6};
  RECT to{1, 1, 4, 4};
  ASSERT_EQ(mem->Blt(&to, t.get(), &from, 0, nullptr), DD_OK);
  // The rectangles differ by (1, 2), so memory pixel (1, 1) comes from (2, 3) on the target, and
  // (3, 3) from (4, 5).
  EXPECT_EQ(PixelAt(mem.get(), 1, 1), RGBA(2, 3, 0, 255));
  EXPECT_EQ(PixelAt(mem.get(), 3, 3), RGBA(4, 5, 0, 255));
  EXPECT_EQ(PixelAt(mem.get(), 0, 0), 0u);
  EXPECT_TRUE(mem->IsDirty());
  // A read reaching past the destination is clipped.
  RECT past{2, 2, 6, 6};
  RECT wide{0, 0, 4, 4};
  ASSERT_EQ(mem->Blt(&past, t.get(), &wide, 0, nullptr), DD_OK);
  // Just the top left 2 by 2 pixels of the read fit in the destination, and its last pixel (3, 3)
  // comes from (1, 1).
  EXPECT_EQ(PixelAt(mem.get(), 3, 3), RGBA(1, 1, 0, 255));
}

TEST_F(MemoryDevice, RenderTargetThatCannotBeMadeWorksInMemory) {
  // Must be set before the surface is made. Creation still succeeds, and the surface is left
  // without a target.
  DDrawMemory_Display().failRenderTargets = true;
  SurfaceHandle t = MakeSurface(*dd, 2, 2, DDSCAPS_RENDERTARGET);
  EXPECT_EQ(t->Target(), nullptr);
  EXPECT_FALSE(t->SetPBuffer());
  FillColour(t.get(), nullptr, RGBA(1, 2, 3, 4));
  // Alpha 4 is stored as given and can be read directly from memory, which shows the fill took the
  // memory path.
  EXPECT_EQ(PixelAt(t.get(), 1, 1), RGBA(1, 2, 3, 4));
}

// ---- presentation ----

TEST_F(MemoryDevice, CopyingAPageOntoThePrimaryPresents) {
  SurfaceHandle primary = Primary();
  // The page is as large as the primary, so it covers the screen pixel for pixel.
  SurfaceHandle page = MakeSurface(*dd, 1024, 768, DDSCAPS_BACKBUFFER | DDSCAPS_RENDERTARGET);
  SurfaceHandle sprite = MakeSurface(*dd, 2, 2);
  Paint(sprite.get(), [](int, int) { return RGBA(0, 255, 0, 128); });
  const unsigned before = DDraw_Stats().presents;
  FillColour(page.get(), nullptr, RGBA(0, 0, 255, 255));
  page->BltFast(10, 10, sprite.get(), nullptr, DDBLTFAST_WAIT);
  EXPECT_EQ(DDraw_Stats().presents, before);
  primary->Blt(nullptr, page.get(), nullptr, DDBLT_WAIT, nullptr);
  EXPECT_EQ(DDraw_Stats().presents, before + 1);
  const DDrawMemoryDisplay& screen = DDrawMemory_Display();
  // An ASSERT, because the indexes into screen below rely on this width.
  ASSERT_EQ(screen.screenWidth, 1024);
  EXPECT_EQ(screen.screen[0], RGBA(0, 0, 255, 255));
  // Blended on the page (alpha too), then copied to the screen as it stands.
  EXPECT_EQ(screen.screen[10 * 1024 + 10], RGBA(0, 128, 127, 191));

  // A memory sprite onto the primary draws but does not present; a fill presents at once.
  primary->BltFast(0, 0, sprite.get(), nullptr, DDBLTFAST_WAIT);
  EXPECT_EQ(DDraw_Stats().presents, before + 1);
  FillColour(primary.get(), nullptr, RGBA(255, 0, 0, 255));
  EXPECT_EQ(DDraw_Stats().presents, before + 2);

  // Flip does nothing on any other surface.
  EXPECT_EQ(page->Flip(nullptr, 1), DD_OK);
  EXPECT_EQ(DDraw_Stats().presents, before + 2);
  // This primary was made without DDSCAPS_FLIP, and flipping it still presents once.
  EXPECT_EQ(primary->Flip(nullptr, 1), DD_OK);
  EXPECT_EQ(DDraw_Stats().presents, before + 3);
}

TEST_F(MemoryDevice, FlipShowsTheBackBufferInFullScreen) {
  // The mode is set first because the primary takes its size from it when it is created.
  ASSERT_EQ(dd->SetDisplayMode(800, 600, 32, 0, 0), DD_OK);
  EXPECT_TRUE(DDrawMemory_Display().fullScreen);
  DDSURFACEDESC desc = SurfaceDesc(0, 0, DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX);
  DIRECTDRAWSURFACE3* raw = nullptr;
  ASSERT_EQ(dd->CreateSurface(&desc, &raw, nullptr), DD_OK);
  SurfaceHandle primary(raw);
  EXPECT_EQ(primary->Width(), 800);
  DIRECTDRAWSURFACE3* back = nullptr;
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  ASSERT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);
  // Translucent pixels on the back buffer show opaque: the flip copies without blending.
  FillColour(back, nullptr, RGBA(0, 0, 0, 255));
  // White at alpha 128 over black gives 128 in each colour and 64 + 127 = 191 in alpha. Blended
  // again on its way to the screen, 128 would come out darker.
  FillColour(back, nullptr, RGBA(255, 255, 255, 255), DDBLT_ALPHACONST, 128);
  ASSERT_EQ(primary->Flip(nullptr, 1), DD_OK);
  const uint32_t shown = DDrawMemory_Display().screen[0];
  // Alpha is masked off, as the check concerns the colours alone.
  EXPECT_EQ(shown & 0xFFFFFF, RGBA(128, 128, 128, 0));
  EXPECT_EQ(dd->RestoreDisplayMode(), DD_OK);
  EXPECT_FALSE(DDrawMemory_Display().fullScreen);
  // Two states are kept apart: the display has left full screen, but the device goes on answering
  // that it is in it.
  EXPECT_TRUE(dd->IsFullScreen()) << "the flag stays once set";
}

// ---- display modes ----

TEST_F(MemoryDevice, DisplayModes) {
  DDrawMemoryDisplay& display = DDrawMemory_Display();
  // The first element names the tuple type and the second converts to it. A rate of 0 makes a mode
  // whose frequency is not known.
  for (auto [w, h, hz] : {std::tuple{1024u, 768u, 60u}, {800u, 600u, 0u}}) {
    DDSURFACEDESC m{};
    m.dwWidth = w;
    m.dwHeight = h;
    m.dwRefreshRate = hz;
    display.modes.push_back(m);
  }
  std::vector<DDSURFACEDESC> seen;
  // The lambda captures nothing so that it can be passed as a plain callback, and the vector
  // travels through the context pointer instead. Returning 1 asks for the next mode.
  auto collect = [](LPDDSURFACEDESC d, LPVOID ctx) -> HRESULT {
    static_cast<std::vector<DDSURFACEDESC>*>(ctx)->push_back(*d);
    return 1;
  };
  ASSERT_EQ(dd->EnumDisplayModes(0, nullptr, &seen, collect), DD_OK);
  ASSERT_EQ(seen.size(), 2u);
  // The modes were stored with dwSize 0, so the device fills in the size before each callback.
  EXPECT_EQ(seen[0].dwSize, 108u);
  EXPECT_EQ(seen[0].dwFlags, DDSD_WIDTH | DDSD_HEIGHT | DDSD_REFRESHRATE);
  EXPECT_EQ(seen[0].ddpfPixelFormat.dwRGBBitCount, 0u) << "every mode reports bit count 0";
  // The second mode has rate 0, so its refresh rate flag is left out.
  EXPECT_EQ(seen[1].dwFlags, DDSD_WIDTH | DDSD_HEIGHT);

  DWORD hz = 0;
  EXPECT_EQ(dd->GetMonitorFrequency(&hz), DD_OK);
  EXPECT_EQ(hz, 60u);
  // The rate stays 0 for the rest of the test, which the last check depends on.
  display.refreshRate = 0;
  EXPECT_EQ(dd->GetMonitorFrequency(&hz), DDERR_GENERIC);

  EXPECT_EQ(dd->RestoreDisplayMode(), DD_OK) << "not in full screen";
  display.failFullScreen = true;
  EXPECT_EQ(dd->SetDisplayMode(640, 480, 32, 0, 0), DDERR_GENERIC);
  // The failed switch leaves nothing to undo, and restoring still succeeds.
  EXPECT_EQ(dd->RestoreDisplayMode(), DD_OK);
  display.failFullScreen = false;
  ASSERT_EQ(dd->SetDisplayMode(640, 480, 32, 0, 0), DD_OK);
  DDSURFACEDESC mode{};
  dd->GetDisplayMode(&mode);
  EXPECT_EQ(mode.dwWidth, 640u);
  EXPECT_EQ(mode.dwHeight, 480u);
  // The record was zeroed above, so 0 here means the field was not written.
  EXPECT_EQ(mode.dwRefreshRate, 0u) << "a failed frequency leaves the field alone";
}

TEST_F(MemoryDevice, NewestDisplayObjectIsTheGlobalOne) {
  EXPECT_EQ(g_DDraw, dd.get());
  {
    DIRECTDRAW2 second;
    EXPECT_EQ(g_DDraw, &second);
  }
  // Destroying the newer object clears the global pointer; it does not go back to dd, although
  // that object is still alive.
  EXPECT_EQ(g_DDraw, nullptr);
}

}  // namespace

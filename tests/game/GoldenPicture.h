// Compares a picture drawn by a test with its golden PNG under tests/fixtures/golden, within a few
// levels per channel for the rasteriser's rounding; the snapshot is kept in the build folder.
// ARDV_UPDATE_GOLDEN=1 rewrites the golden from this run.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "devices/display/ImageKit.h"
#include "devices/display/ImageWriters.h"

// Puts a pixel packed red | green << 8 | blue << 16 into the picture, opaque.
inline void GoldenPicture_Put(ImageRgba& out, DWORD x, DWORD y, uint32_t packed) {
  BYTE* o = out.At(x, y);
  o[0] = BYTE(packed);
  o[1] = BYTE(packed >> 8);
  o[2] = BYTE(packed >> 16);
  o[3] = 255;
}

inline void GoldenPicture_WriteFile(const std::filesystem::path& path, const std::vector<BYTE>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

// `allowedShare` is the share of pixels that may differ beyond the tolerance (anti-aliased text
// edges move between FreeType versions).
inline void ExpectMatchesGolden(const ImageRgba& shot, const std::string& file, int tolerance = 4,
                                double allowedShare = 0) {
  std::vector<BYTE> png;
  ASSERT_TRUE(ImageWrite_Png(shot, PngKind::Rgb, false, png));
  const std::filesystem::path snapshots = std::filesystem::path(ARDV_BINARY_DIR) / "snapshots";
  std::filesystem::create_directories(snapshots);
  const std::filesystem::path snapshot = snapshots / file;
  const std::filesystem::path golden = std::filesystem::path(ARDV_FIXTURES_DIR) / "golden" / file;
  GoldenPicture_WriteFile(snapshot, png);
  // Every keyed picture paints its background exactly magenta and the game never shows it, so a
  // shot holding it drew a picture without its key: refuse it before it becomes a golden.
  int keyColour = 0;
  for (DWORD y = 0; y < shot.height; ++y)
    for (DWORD x = 0; x < shot.width; ++x) {
      const BYTE* p = shot.At(x, y);
      keyColour += p[0] == 255 && p[1] == 0 && p[2] == 255;
    }
  EXPECT_EQ(keyColour, 0) << snapshot << " shows the colour key in " << keyColour << " pixels";
  const char* update = std::getenv("ARDV_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    GoldenPicture_WriteFile(golden, png);
    return;
  }
  std::ifstream in(golden, std::ios::binary);
  ASSERT_TRUE(in) << "no golden " << golden << " (ARDV_UPDATE_GOLDEN=1 makes it)";
  const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CxImage expected(bytes.data(), DWORD(bytes.size()), CxImage::kFormatPng);
  ASSERT_TRUE(expected.IsValid()) << golden;
  ASSERT_EQ(expected.GetWidth(), shot.width) << golden;
  ASSERT_EQ(expected.GetHeight(), shot.height) << golden;
  int differing = 0;
  for (DWORD y = 0; y < shot.height; ++y)
    for (DWORD x = 0; x < shot.width; ++x) {
      const RGBQUAD e = expected.GetPixelColor(long(x), long(shot.height - 1 - y));
      const BYTE* a = shot.At(x, y);
      if (std::abs(a[0] - e.rgbRed) > tolerance || std::abs(a[1] - e.rgbGreen) > tolerance ||
          std::abs(a[2] - e.rgbBlue) > tolerance)
        ++differing;
    }
  EXPECT_LE(differing, int(allowedShare * shot.width * shot.height))
      << snapshot << " differs from " << golden << " in " << differing << " pixels";
}

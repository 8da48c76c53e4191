// Helpers of the image-script tests: archives in memory, encoded pictures, pixel text and checksums.
#include "framework/FimTestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "RezPackTree.h"
#include "base/rez/RezPack.h"
#include "framework/FenFim.h"

// Supplies both ends of an image-script test: the archive and PNG bytes a script reads, and the
// pixel text or checksum its picture is judged by. The archive is packed from a directory tree
// into a member buffer and opened from there, with no file on disk. The pixel readers turn rows
// counted from the top into the bottom-up rows of CxImage.
FimTestArchive::FimTestArchive(const std::vector<std::pair<std::string, std::string>>& files)
    : m_Mgr(std::make_unique<CRezMgr>()) {
  CRezPackDir root;
  for (const auto& f : files) RezTest_Add(root, f.first, f.second);
  std::string error;
  const bool built = RezPack_Build(root, "", m_Image, error);
  EXPECT_TRUE(built) << error;
  // A failed build is reported by the expectation above, and the archive wrapper is then left
  // without its Init.
  if (built) {
    EXPECT_TRUE(m_Mgr->OpenFromMemory(m_Image.data(), m_Image.size()));
    m_Rez.Init(m_Mgr.get());
  }
}

std::string FimTestPng(const ImageRgba& image, bool alpha) {
  std::vector<BYTE> out;
  ImageWrite_Png(image, alpha ? PngKind::Rgba : PngKind::Rgb, false, out);
  return std::string(out.begin(), out.end());
}

std::string FimTestPixel(const CxImage& image, long x, long y) {
  // In a picture 40 rows high, y = 0 reads row 39 and y = 39 reads row 0.
  const long row = static_cast<long>(image.GetHeight()) - 1 - y;
  const RGBQUAD c = image.GetPixelColor(x, row);
  std::string s = std::to_string(c.rgbRed) + "," + std::to_string(c.rgbGreen) + "," + std::to_string(c.rgbBlue);
  if (image.AlphaIsValid()) s += "/" + std::to_string(image.AlphaGet(static_cast<DWORD>(x), static_cast<DWORD>(row)));
  return s;
}

unsigned long FimTestChecksum(const CxImage& image) {
  std::vector<BYTE> bytes;
  const long w = static_cast<long>(image.GetWidth()), h = static_cast<long>(image.GetHeight());
  // The size is hashed too, low bytes first, so a 2 x 3 and a 3 x 2 picture of one colour feed
  // different bytes to the checksum.
  for (int shift = 0; shift < 32; shift += 8) {
    bytes.push_back(static_cast<BYTE>(w >> shift));
    bytes.push_back(static_cast<BYTE>(h >> shift));
  }
  for (long y = h - 1; y >= 0; --y)
    for (long x = 0; x < w; ++x) {
      const RGBQUAD c = image.GetPixelColor(x, y);
      bytes.insert(bytes.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue});
      // An alpha plane makes a pixel four bytes instead of three, so even a fully opaque plane
      // changes what is hashed.
      if (image.AlphaIsValid()) bytes.push_back(image.AlphaGet(static_cast<DWORD>(x), static_cast<DWORD>(y)));
    }
  return crc32(crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size()));
}

int FimTestRun(const std::string& script, CxImage& image, CFenRez* rez, CFimDependancyInformation* dependencies) {
  return CreateImageFromFimData(rez, script.data(), static_cast<long>(script.size()), image, 8, 24, nullptr,
                                dependencies, 0);
}

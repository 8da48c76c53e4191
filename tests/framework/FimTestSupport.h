// Helpers of the image-script tests: an in-memory archive served as named resources, small encoded
// pictures, and a picture's content as text or as a checksum.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/fen/FenRezWrapRezMgr.h"
#include "base/rez/RezMgr.h"
#include "devices/display/ImageKit.h"
#include "devices/display/ImageWriters.h"
#include "framework/FenFim.h"

// Files by archive path ("IMAGES/SKY.PNG": folders, then the item and its type) packed into one
// archive in memory.
class FimTestArchive {
 public:
  explicit FimTestArchive(const std::vector<std::pair<std::string, std::string>>& files);
  CFenRez* Rez() { return &m_Rez; }

 private:
  std::vector<BYTE> m_Image;
  std::unique_ptr<CRezMgr> m_Mgr;
  CFenRezWrapRezMgr m_Rez;
};

// A w x h picture (top row first) made by colourOf(x, y) -> {r, g, b, a}.
template <typename F>
ImageRgba FimTestPicture(DWORD w, DWORD h, F colourOf) {
  ImageRgba image(w, h);
  for (DWORD y = 0; y < h; ++y)
    for (DWORD x = 0; x < w; ++x) {
      const auto c = colourOf(x, y);
      BYTE* p = image.At(x, y);
      p[0] = static_cast<BYTE>(c[0]);
      p[1] = static_cast<BYTE>(c[1]);
      p[2] = static_cast<BYTE>(c[2]);
      p[3] = static_cast<BYTE>(c[3]);
    }
  return image;
}
std::string FimTestPng(const ImageRgba& image, bool alpha);

// Picture pixel (x, y counted from the top) as "r,g,b" or "r,g,b/a" with an alpha plane.
std::string FimTestPixel(const CxImage& image, long x, long y);
// Checksum of the size, the top-down colours and the alpha plane (if any).
unsigned long FimTestChecksum(const CxImage& image);
// Runs a script text onto image (24 bits) with the archive given.
int FimTestRun(const std::string& script, CxImage& image, CFenRez* rez = nullptr,
               CFimDependancyInformation* dependencies = nullptr);

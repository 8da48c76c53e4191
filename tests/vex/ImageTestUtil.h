// Shared set-up of the frame and image-set tests: an engine on the memory display with the
// game's magenta key, archives packed in memory from a few named items, and small pictures.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "VexTestUtil.h"
#include "base/rez/RezMgr.h"
#include "base/rez/RezPack.h"
#include "devices/display/DDrawTestUtil.h"
#include "devices/display/DirectSurfLoad.h"
#include "devices/display/ImageWriters.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/PageMgr.h"
#include "vex/VexDevices.h"

// A picture whose pixel at (x, y) is colour(x, y) as RGBA() values.
inline ImageRgba MakePicture(int w, int h, const std::function<uint32_t(int, int)>& colour) {
  ImageRgba image{static_cast<DWORD>(w), static_cast<DWORD>(h)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t c = colour(x, y);
      BYTE* p = image.At(DWORD(x), DWORD(y));
      p[0] = BYTE(c);
      p[1] = BYTE(c >> 8);
      p[2] = BYTE(c >> 16);
      p[3] = BYTE(c >> 24);
    }
  return image;
}

inline std::string PngOf(const ImageRgba& image) {
  std::vector<BYTE> out;
  EXPECT_TRUE(ImageWrite_Png(image, PngKind::Rgb, false, out));
  return std::string(out.begin(), out.end());
}

inline std::string SolidPng(int w, int h, uint32_t colour) {
  return PngOf(MakePicture(w, h, [&](int, int) { return colour; }));
}

// An archive tree built item by item: "A/B/NAME.TYPE" puts item NAME of type TYPE in folder A/B.
class TestArchive {
 public:
  TestArchive& Add(const std::string& path, const std::string& data) {
    const size_t slash = path.rfind('/');
    CRezPackDir* dir = slash == std::string::npos ? &m_Root : DirAt(path.substr(0, slash));
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = file.rfind('.');
    CRezPackItem item;
    item.name = file.substr(0, dot);
    item.dwType = dot == std::string::npos ? 0 : CRezMgr::StrToType(file.substr(dot + 1).c_str());
    item.data = data;
    dir->items.push_back(item);
    return *this;
  }
  // An empty folder.
  TestArchive& Folder(const std::string& path) {
    DirAt(path);
    return *this;
  }
  bool Open(CRezMgr& rez) {
    std::string error;
    if (!RezPack_Build(m_Root, "TEST", m_Image, error)) {
      ADD_FAILURE() << error;
      return false;
    }
    return rez.OpenFromMemory(m_Image.data(), m_Image.size());
  }

 private:
  CRezPackDir* DirAt(const std::string& path) {
    CRezPackDir* dir = &m_Root;
    size_t start = 0;
    while (start <= path.size()) {
      size_t slash = path.find('/', start);
      if (slash == std::string::npos) slash = path.size();
      const std::string name = path.substr(start, slash - start);
      CRezPackDir* next = nullptr;
      for (CRezPackDir& d : dir->dirs)
        if (d.name == name) next = &d;
      if (!next) {
        dir->dirs.push_back(CRezPackDir{name, {}, {}});
        next = &dir->dirs.back();
      }
      dir = next;
      start = slash + 1;
    }
    return dir;
  }

  CRezPackDir m_Root;
  std::vector<BYTE> m_Image;
};

constexpr uint32_t kMagenta = RGBA(255, 0, 255, 255);
// The memory bits of the caps a surface was made with.
constexpr DWORD kMemoryCaps = DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY;

class ImageTest : public VexTest {
 protected:
  void SetUp() override {
    VexTest::SetUp();
    ASSERT_TRUE(Start());
    Images()->SetSourceColorKeyForBitDepth(255, 0, 255);
  }
  void TearDown() override {
    DirectSurf_RemoveCustomImageFormat();
    rez.Close();
    VexTest::TearDown();
  }
  CImageMgr* Images() { return vex.GetImageMgr(); }
  CVirtPage* Work() { return vex.GetPageMgr()->GetWorkPage(); }
  CRezDir* Dir(const char* path) { return rez.GetDirFromPath(path); }

  CRezMgr rez;
  TestArchive archive;
};

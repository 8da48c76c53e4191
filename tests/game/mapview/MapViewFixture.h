// A 1024 x 768 game engine on the memory display device with the map view's image sets made in
// memory, small solid house pictures, and an archive holding the level backgrounds.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../GameEngine.h"
#include "RezPackTree.h"
#include "base/rez/RezMgr.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "devices/display/DDrawTestUtil.h"
#include "devices/display/DirectSurf.h"
#include "devices/display/ImageWriters.h"
#include "game/town/MapGlobals.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/Vex.h"

extern CVex g_Vex;

class MapViewFixture : public ::testing::Test {
 protected:
  static constexpr int kW = 1024;
  static constexpr int kH = 768;
  // Surface colours of the pictures (black is the colour key).
  static constexpr DWORD kHouseColour[5] = {0x00102030, 0x00405060, 0x00708090, 0x00A0B0C0, 0x00202020};
  static constexpr DWORD kPaintColour = 0x00FF0000;
  static constexpr DWORD kLandscapeColour = 0x0000FF00;
  static constexpr int kHouseSize = 40;

  void SetUp() override {
    GameEngine_Start(kW, kH);
    CImageMgr* images = g_Vex.GetImageMgr();
    for (int n = 0; n < 2; ++n) ASSERT_NE(images->AddImage(kW, kH, "GAME_DUMMY_MAPS", n, 0), nullptr);
    for (int n = 0; n < 2; ++n) ASSERT_NE(images->AddImage(8, 8, "GAME_MAP_TITLE", n, 0), nullptr);
    CRezPackDir root;
    AddBackground(root, "BACKGROUND01.PNG", kW, kH);
    AddBackground(root, "BACKGROUND02.PNG", kW / 2, kH / 2);  // the wrong size
    AddBackground(root, "BACKGROUND05.JPG", kW, kH);
    std::string error;
    ASSERT_TRUE(RezPack_Build(root, "", m_Archive, error)) << error;
    ASSERT_TRUE(g_RezMgr.OpenFromMemory(m_Archive.data(), m_Archive.size()));
  }
  void TearDown() override {
    g_RezMgr.Close();
    GameEngine_Stop();
  }

  // A picture of the model: frames 0-4 (4 the dark one) in their own colours, each with a black (see-through)
  // 4-pixel border, plus paint frames 1-6 and three landscaping frames when asked. The pictures
  // load from PNG data, as the archive's do.
  static void AddHouse(int model, bool extras = false) {
    const std::string base = "MAPS_HOUSES_NORMAL_HOUSE" + std::to_string(model);
    for (int n = 0; n < 5; ++n) AddPicture(base, n, kHouseSize, kHouseColour[n], 4);
    if (!extras) return;
    const std::string paint = "GAME_HOUSES_MODELS_COMMON_HOUSE" + std::to_string(model) + "_PAINT";
    for (int n = 1; n <= 6; ++n) AddPicture(paint, n, 10, kPaintColour, 0);
    const std::string land = base + "_LANDSCAPE";
    for (int n = 0; n < 3; ++n) AddPicture(land, n, 6, n == 2 ? kLandscapeColour : 0x00010101, 0);
  }
  static void AddPicture(const std::string& set, int n, int size, DWORD rgb, int border) {
    ImageRgba image{DWORD(size), DWORD(size)};
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const bool inside = x >= border && x < size - border && y >= border && y < size - border;
        BYTE* p = image.At(DWORD(x), DWORD(y));
        p[0] = inside ? BYTE(rgb >> 16) : 0;
        p[1] = inside ? BYTE(rgb >> 8) : 0;
        p[2] = inside ? BYTE(rgb) : 0;
        p[3] = 255;
      }
    std::vector<BYTE> bytes;
    ASSERT_TRUE(ImageWrite_Png(image, PngKind::Rgb, false, bytes));
    ASSERT_NE(g_Vex.GetImageMgr()->AddImageWithDataSize(bytes.data(), IMAGETYPE_PNG, int(bytes.size()), set.c_str(),
                                                        n, 1),
              nullptr);
  }
  // The colour a picture's middle has on its surface.
  static uint32_t Colour(const std::string& set, int n) {
    CImage* image = g_Vex.GetImageMgr()->GetImage(set.c_str(), n);
    return image ? Pixel(image->GetSurface(), image->GetWidth() / 2, image->GetHeight() / 2) : 0xFFFFFFFF;
  }
  static uint32_t HouseColour(int model, int n) { return Colour("MAPS_HOUSES_NORMAL_HOUSE" + std::to_string(model), n); }

  // A pixel of a surface, its colour bits only, read back from the device.
  static uint32_t Pixel(CDirectSurf* surface, int x, int y) {
    DIRECTDRAWSURFACE3* s = surface->GetSurface();
    return Picture(*g_DDraw, s)[size_t(y) * s->Width() + x] & 0xFFFFFF;
  }
  static CImage* MapFrame(int n) { return g_Vex.GetImageMgr()->GetImage("GAME_DUMMY_MAPS", n); }
  static uint32_t MapPixel(int n, int x, int y) { return Pixel(MapFrame(n)->GetSurface(), x, y); }

 private:
  // A background with a distinct colour in every 16-pixel column band, so that a copied or erased
  // cell can be told from a shifted one.
  static void AddBackground(CRezPackDir& root, const std::string& name, int w, int h) {
    ImageRgba image{DWORD(w), DWORD(h)};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        BYTE* p = image.At(DWORD(x), DWORD(y));
        p[0] = BYTE(40 + (x / 16) * 3);
        p[1] = BYTE(60 + (y / 16) * 2);
        p[2] = 200;
        p[3] = 255;
      }
    std::vector<BYTE> bytes;
    const bool png = name.ends_with(".PNG");
    ASSERT_TRUE(png ? ImageWrite_Png(image, PngKind::Rgb, false, bytes) : ImageWrite_Jpeg(image, false, 90, bytes));
    RezTest_Add(root, "MAPS/IMAGES/BACKGROUNDS/" + name, std::string(bytes.begin(), bytes.end()));
  }

  std::vector<BYTE> m_Archive;
};

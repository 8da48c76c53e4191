// The readers that go through the imaging kit (PNG, JPEG, JPEG 2000, Targa), the custom image
// decoder and kit pictures handed over whole: pixels against the media's golden checksums, the
// colour key, where alpha goes and which depths are refused.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/platform/TempFolder.h"
#include "devices/display/ImageKit.h"
#include "devices/display/ImageMedia.h"
#include "devices/display/ImageSha256.h"
#include "devices/display/SurfaceLoadFixture.h"

namespace {

constexpr int kJpg = 5, kPng = 6, kJp2 = 7, kTga = 8, kCustom = 9, kKitImage = 10;

std::map<std::string, std::vector<BYTE>> Media() {
  std::vector<ImageMediaItem> items;
  EXPECT_TRUE(ImageMedia_Make(items));
  std::map<std::string, std::vector<BYTE>> out;
  for (ImageMediaItem& item : items) out[item.name] = std::move(item.bytes);
  return out;
}

std::map<std::string, std::string> Golden() {
  std::map<std::string, std::string> golden;
  std::ifstream file(ARDV_FIXTURES_DIR "/media.sha256");
  EXPECT_TRUE(file) << "tests/fixtures/media.sha256 is missing";
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string sum, name;
    fields >> sum >> name;
    golden[name] = sum;
  }
  return golden;
}

std::vector<BYTE> Jp2(const ImageRgba& image, int components) {
  std::vector<BYTE> out;
  EXPECT_TRUE(ImageWrite_Jp2(image, components, out));
  return out;
}

// A decoder whose answer the test chooses: a 24-bit picture with a graded alpha plane, an 8-bit
// one, or nothing at all.
class TestDecoder : public CDirectSurfCustomImageDecoderBase {
 public:
  enum class Answer { Colour, Indexed, Refuse, Invalid };
  explicit TestDecoder(const char* extension, DWORD type = 0x00544553) {
    SetExtension(extension);
    SetType(type);
  }
  bool Decode(CxImage& image, const unsigned char* data, unsigned int length) override {
    lastLength = length;
    if (answer == Answer::Refuse || !data) return false;
    if (answer == Answer::Invalid) return true;
    if (answer == Answer::Indexed) return image.Create(3, 2, 8);
    if (!image.Create(3, 2, 24)) return false;
    for (DWORD y = 0; y < 2; ++y) {
      BYTE* row = image.GetBits(y);
      for (DWORD x = 0; x < 3; ++x) row[3 * x] = 10, row[3 * x + 1] = BYTE(20 * y), row[3 * x + 2] = BYTE(data[0] + x);
    }
    image.AlphaCreate();
    for (DWORD y = 0; y < 2; ++y)
      for (DWORD x = 0; x < 3; ++x) image.AlphaSet(x, y, BYTE(100 * y + x));
    return true;
  }
  Answer answer = Answer::Colour;
  unsigned lastLength = 0;
};

}  // namespace

TEST_F(SurfaceLoad, KitFormatsMatchTheGoldenChecksums) {
  // Without the key the surface is exactly the kit's decoded picture, alpha included where the
  // image carries it into the pixels; an 8-bit JPEG 2000 of width 37 shows the kit's row padding.
  DirectSurf_SetSourceColorKey(0);
  const auto media = Media();
  const auto golden = Golden();
  const struct {
    const char* name;
    int type;
  } cases[] = {
      {"png-rgb.png", kPng},      {"png-rgba.png", kPng},       {"png-palette.png", kPng},
      {"png-rgb16.png", kPng},    {"png-interlaced.png", kPng}, {"jpeg-colour.jpg", kJpg},
      {"jp2-rgb.jp2", kJp2},      {"jp2-grey37.jp2", kJp2},     {"tga-bottomup.tga", kTga},
      {"tga-topdown.tga", kTga},
  };
  for (const auto& c : cases) {
    const std::vector<BYTE>& data = media.at(c.name);
    COffscreenSurf* s = mgr.AddOffscreenSurface(data.data(), c.type, DWORD(data.size()), 0, kNoKey);
    ASSERT_NE(s, nullptr) << c.name;
    const std::vector<BYTE> bytes = SurfaceLoad::Bytes(s);
    EXPECT_EQ(ImageTest_Sha256(bytes.data(), bytes.size()), golden.at(c.name)) << c.name;
    mgr.RemoveSurface(s);
  }
}

TEST_F(SurfaceLoad, MagentaBecomesTransparentInKitPictures) {
  const auto media = Media();
  const ImageRgba picture = ImageMedia_Picture(37, 23, false);
  const struct {
    const char* name;
    int type;
  } cases[] = {{"png-rgb.png", kPng}, {"jp2-rgb.jp2", kJp2}, {"tga-topdown.tga", kTga}, {"tga-bottomup.tga", kTga}};
  for (const auto& c : cases) {
    const std::vector<BYTE>& data = media.at(c.name);
    COffscreenSurf* s = mgr.AddOffscreenSurface(data.data(), c.type, DWORD(data.size()), 0, kNoKey);
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(Pixels(s), Expected(picture, true)) << c.name;
  }
}

TEST_F(SurfaceLoad, PngAlphaFollowsItsSwitch) {
  const auto media = Media();
  const std::vector<BYTE>& png = media.at("png-rgba.png");
  const ImageRgba graded = ImageMedia_Picture(37, 23, true);
  for (BYTE on : {1, 0}) {
    g_bLoadPngAlphaMasks = on;
    COffscreenSurf* s = mgr.AddOffscreenSurface(png.data(), kPng, DWORD(png.size()), DDSCAPS_VIDEOMEMORY, kNoKey);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetSurface()->Caps() & kMemoryCaps, on ? DDSCAPS_SYSTEMMEMORY : DDSCAPS_VIDEOMEMORY)
        << "alpha carried over means system memory";
    // Off (a page background): alpha is the key's verdict, 0 on magenta and 255 elsewhere.
    std::vector<uint32_t> expected = Expected(graded, true);
    if (on) {
      for (size_t i = 0; i < expected.size(); ++i) expected[i] = (expected[i] & 0xFFFFFF) | uint32_t(graded.pixels[4 * i + 3]) << 24;
    }
    EXPECT_EQ(Pixels(s), expected) << int(on);
    EXPECT_EQ(s->GetAlphaMask(), nullptr);
  }
}

TEST_F(SurfaceLoad, JpegTwoThousandAlphaGoesIntoTheMask) {
  ImageRgba first = ImageMedia_Picture(37, 23, true);
  const std::vector<BYTE> jp2 = Jp2(first, 4);
  COffscreenSurf* s = mgr.AddOffscreenSurface(jp2.data(), kJp2, DWORD(jp2.size()), DDSCAPS_VIDEOMEMORY, kNoKey);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetSurface()->Caps() & kMemoryCaps, DDSCAPS_SYSTEMMEMORY);
  EXPECT_EQ(Pixels(s), Expected(first, true)) << "the pixels keep the key's alpha";
  auto maskOf = [](const ImageRgba& image) {
    std::vector<BYTE> mask;
    for (size_t i = 3; i < image.pixels.size(); i += 4) mask.push_back(image.pixels[i]);
    return mask;
  };
  ASSERT_NE(s->GetAlphaMask(), nullptr);
  EXPECT_EQ(std::vector<BYTE>(s->GetAlphaMask(), s->GetAlphaMask() + 37 * 23), maskOf(first)) << "top row first";

  // Loading again replaces the mask with the new picture's.
  ImageRgba second = first;
  for (size_t i = 3; i < second.pixels.size(); i += 4) second.pixels[i] = BYTE(255 - second.pixels[i]);
  const std::vector<BYTE> again = Jp2(second, 4);
  ASSERT_TRUE(s->Load(&mgr, again.data(), kJp2, DWORD(again.size()), kNoKey));
  EXPECT_EQ(std::vector<BYTE>(s->GetAlphaMask(), s->GetAlphaMask() + 37 * 23), maskOf(second));

  // 8-bit pictures are made by Init only; Load takes 24 bits.
  const std::vector<BYTE> grey = Jp2(first, 1);
  EXPECT_FALSE(s->Load(&mgr, grey.data(), kJp2, DWORD(grey.size()), kNoKey));
}

TEST_F(SurfaceLoad, KitReadersRefuseOtherDepthsAndDamagedData) {
  const auto media = Media();
  ImageRgba withAlpha = ImageMedia_Picture(37, 23, true);
  const std::vector<BYTE> tga32 = ImageWrite_Tga(withAlpha, 32, false, false);
  COffscreenSurf* tga = mgr.AddOffscreenSurface(tga32.data(), kTga, DWORD(tga32.size()), 0, kNoKey);
  ASSERT_NE(tga, nullptr) << "a Targa with alpha loads without it";
  EXPECT_EQ(Pixels(tga), Expected(withAlpha, true));

  const std::vector<BYTE>& grey = media.at("jpeg-grey.jpg");
  EXPECT_EQ(mgr.AddOffscreenSurface(grey.data(), kJpg, DWORD(grey.size()), 0, kNoKey), nullptr)
      << "an 8-bit JPEG is refused";

  const int count = mgr.GetSurfaceCount();
  const std::map<std::string, int> types = {{".png", kPng}, {".jpg", kJpg}, {".jp2", kJp2}, {".tga", kTga}};
  for (const auto& [name, data] : media) {
    const auto type = types.find(name.substr(name.rfind('.')));
    if (type == types.end()) continue;
    for (size_t length = 1; length < data.size(); length += 1 + length / 4) {
      std::vector<BYTE> cut(data.begin(), data.begin() + std::ptrdiff_t(length));
      EXPECT_EQ(mgr.AddOffscreenSurface(cut.data(), type->second, DWORD(length), 0, kNoKey), nullptr)
          << name << " cut to " << length;
    }
    // The right reader only: PNG data under the JPEG code and the like.
    const int other = type->second == kPng ? kJpg : kPng;
    EXPECT_EQ(mgr.AddOffscreenSurface(data.data(), other, DWORD(data.size()), 0, kNoKey), nullptr) << name;
  }
  EXPECT_EQ(mgr.GetSurfaceCount(), count);
}

TEST_F(SurfaceLoad, KitLoadRefillsOnlyTheSameSize) {
  const auto media = Media();
  const std::vector<BYTE>& png = media.at("png-rgb.png");
  COffscreenSurf* wrong = mgr.AddOffscreenSurface(36, 23, 0, 0, kNoKey);
  wrong->Fill(0x01020304);
  EXPECT_FALSE(wrong->Load(&mgr, png.data(), kPng, DWORD(png.size()), kNoKey));
  EXPECT_EQ(Pixels(wrong), std::vector<uint32_t>(36 * 23, 0x01020304u));
  COffscreenSurf* right = mgr.AddOffscreenSurface(37, 23, 0, 0, kNoKey);
  EXPECT_TRUE(right->Load(&mgr, png.data(), kPng, DWORD(png.size()), kNoKey));
  EXPECT_EQ(Pixels(right), Expected(ImageMedia_Picture(37, 23, false), true));
}

TEST_F(SurfaceLoad, CustomDecoderRegistration) {
  EXPECT_FALSE(DirectSurf_AddCustomImageFormat(nullptr));
  EXPECT_EQ(g_pCustomImageDecoder, nullptr);
  TestDecoder first(".LONGER", 0x00464F4F);
  ASSERT_TRUE(DirectSurf_AddCustomImageFormat(&first));
  EXPECT_STREQ(g_sCustomImageExtension, ".LON") << "at most four characters";
  EXPECT_EQ(g_nCustomImageType, 0x00464F4Fu);
  TestDecoder second(".TST");
  ASSERT_TRUE(DirectSurf_AddCustomImageFormat(&second));
  EXPECT_EQ(g_pCustomImageDecoder, &second) << "a later decoder replaces the earlier one";
  EXPECT_STREQ(g_sCustomImageExtension, ".TST");
  EXPECT_FALSE(DirectSurf_AddCustomImageFormat(nullptr));
  EXPECT_EQ(g_pCustomImageDecoder, &second) << "null changes nothing";
}

TEST_F(SurfaceLoad, CustomFormatGoesThroughTheRegisteredDecoder) {
  TempFolder folder;
  folder.Put("pic.tst", "\x64 script");
  const BYTE data[] = {100, 1, 2};
  // Nothing registered: neither the code nor the extension finds a reader.
  EXPECT_EQ(mgr.AddOffscreenSurface(data, kCustom, 3, 0, kNoKey), nullptr);
  EXPECT_EQ(mgr.AddOffscreenSurface((folder / "pic.tst").c_str(), 0, kNoKey), nullptr);

  TestDecoder decoder(".TST");
  ASSERT_TRUE(DirectSurf_AddCustomImageFormat(&decoder));
  COffscreenSurf* s = mgr.AddOffscreenSurface(data, kCustom, 3, DDSCAPS_VIDEOMEMORY, kNoKey);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(decoder.lastLength, 3u);
  EXPECT_EQ(s->GetSurface()->Caps() & kMemoryCaps, DDSCAPS_SYSTEMMEMORY) << "its alpha is carried over";
  // Kit rows are bottom-up: kit row 1 (green 20, alpha 100 + x) is the top row.
  EXPECT_EQ(Pixels(s), (std::vector<uint32_t>{RGBA(100, 20, 10, 100), RGBA(101, 20, 10, 101), RGBA(102, 20, 10, 102),
                                              RGBA(100, 0, 10, 0), RGBA(101, 0, 10, 1), RGBA(102, 0, 10, 2)}));
  COffscreenSurf* byName = mgr.AddOffscreenSurface((folder / "pic.tst").c_str(), 0, kNoKey);
  ASSERT_NE(byName, nullptr) << "the registered extension, case ignored";
  EXPECT_EQ(PixelAt(byName->GetSurface(), 0, 0), RGBA(100, 20, 10, 100));
  EXPECT_TRUE(s->Load(&mgr, (folder / "pic.tst").c_str(), kNoKey));

  for (auto answer : {TestDecoder::Answer::Refuse, TestDecoder::Answer::Invalid, TestDecoder::Answer::Indexed}) {
    decoder.answer = answer;
    EXPECT_EQ(mgr.AddOffscreenSurface(data, kCustom, 3, 0, kNoKey), nullptr) << int(answer);
    EXPECT_FALSE(s->Load(&mgr, data, kCustom, 3, kNoKey)) << int(answer);
  }
}

TEST_F(SurfaceLoad, KitPicturesHandedOverWhole) {
  CxImage image;
  ASSERT_TRUE(image.Create(2, 2, 24));
  image.GetBits(1)[0] = 7;  // blue of the top-left pixel
  ASSERT_TRUE(image.AlphaCreate());
  image.AlphaSet(0, 1, 33);
  const BYTE* asData = reinterpret_cast<const BYTE*>(&image);

  COffscreenSurf* s = mgr.AddOffscreenSurface(asData, kKitImage, 1, 0, kNoKey);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(PixelAt(s->GetSurface(), 0, 0), RGBA(0, 0, 7, 33));
  EXPECT_EQ(s->GetSurface()->Caps() & kMemoryCaps, DDSCAPS_SYSTEMMEMORY);

  g_bLoadCxImageAlphaMasks = 0;
  COffscreenSurf* plain = mgr.AddOffscreenSurface(asData, kKitImage, 1, DDSCAPS_VIDEOMEMORY, kNoKey);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(PixelAt(plain->GetSurface(), 0, 0), RGBA(0, 0, 7, 255));
  EXPECT_EQ(plain->GetSurface()->Caps() & kMemoryCaps, DDSCAPS_VIDEOMEMORY);
  EXPECT_TRUE(plain->Load(&mgr, asData, kKitImage, 1, kNoKey));

  CxImage indexed;
  ASSERT_TRUE(indexed.Create(2, 2, 8));
  EXPECT_EQ(mgr.AddOffscreenSurface(reinterpret_cast<const BYTE*>(&indexed), kKitImage, 1, 0, kNoKey), nullptr);
  // The plain form takes any depth, but an indexed picture has no palette to be converted with.
  COffscreenSurf direct;
  EXPECT_FALSE(direct.Init(&mgr, indexed));
  COffscreenSurf direct24;
  EXPECT_TRUE(direct24.Init(&mgr, image));
  EXPECT_EQ(PixelAt(direct24.GetSurface(), 0, 0), RGBA(0, 0, 7, 255)) << "no alpha in the plain form";
  EXPECT_FALSE(direct24.Init(&mgr, CxImage()));
}

// PNG pictures are decoded straight into 32-bit pixels, on the loading thread into the new
// surface and ahead on worker threads into a buffer the surface copies. Both must make what the
// kit's 24-bit picture converted to 32 bits makes (the kit-picture reader, with the same alpha
// switch), for every PNG form, with and without the key and the alpha switch.
TEST_F(SurfaceLoad, PngStraightTo32BitsIsTheKitPictureConverted) {
  const ImageRgba picture = ImageMedia_Picture(37, 23, true);
  ImageIndexed indexed = ImageMedia_IndexedPicture(37, 23);
  const std::vector<BYTE> shortTrans = {0, 40, 255, 128};  // entries past its end are opaque
  const struct {
    const char* name;
    std::function<bool(std::vector<BYTE>&)> write;
  } forms[] = {
      {"grey", [&](auto& out) { return ImageWrite_Png(picture, PngKind::Grey, false, out); }},
      {"rgb", [&](auto& out) { return ImageWrite_Png(picture, PngKind::Rgb, false, out); }},
      {"rgba", [&](auto& out) { return ImageWrite_Png(picture, PngKind::Rgba, false, out); }},
      {"rgb16", [&](auto& out) { return ImageWrite_Png(picture, PngKind::Rgb16, false, out); }},
      {"rgba16", [&](auto& out) { return ImageWrite_Png(picture, PngKind::Rgba16, false, out); }},
      {"rgba interlaced", [&](auto& out) { return ImageWrite_Png(picture, PngKind::Rgba, true, out); }},
      {"palette", [&](auto& out) { return ImageWrite_PngIndexed(indexed, false, out); }},
      {"palette with transparency", [&](auto& out) {
         ImageIndexed withAlpha = indexed;
         withAlpha.alpha = shortTrans;
         return ImageWrite_PngIndexed(withAlpha, true, out);
       }},
  };
  for (const auto& form : forms) {
    std::vector<BYTE> png;
    ASSERT_TRUE(form.write(png)) << form.name;
    for (DWORD key : {kMagentaKey, DWORD(0)})
      for (BYTE alphaSwitch : {1, 0}) {
        const std::string what = std::string(form.name) + (key ? " keyed" : " unkeyed") + (alphaSwitch ? " alpha" : "");
        DirectSurf_SetSourceColorKey(key);
        g_bLoadPngAlphaMasks = g_bLoadCxImageAlphaMasks = alphaSwitch;
        CxImage kit;
        ASSERT_TRUE(DirectSurfLoad_DecodePng(kit, png.data(), DWORD(png.size()))) << what;
        COffscreenSurf* expected = mgr.AddOffscreenSurface(reinterpret_cast<const BYTE*>(&kit), kKitImage, 1,
                                                           DDSCAPS_VIDEOMEMORY, kNoKey);
        COffscreenSurf* direct = mgr.AddOffscreenSurface(png.data(), kPng, DWORD(png.size()), DDSCAPS_VIDEOMEMORY, kNoKey);
        // In two steps, the rows read on another thread, as the decode ahead does.
        CxPngRgbaReader reader;
        ASSERT_TRUE(reader.Begin(png.data(), png.size(), key, alphaSwitch)) << what;
        auto* fromAhead = new COffscreenSurf;
        BYTE* pixels = nullptr;
        size_t pitch = 0;
        ASSERT_TRUE(fromAhead->InitForDecode(&mgr, reader.Width(), reader.Height(), reader.Alpha(),
                                             DDSCAPS_VIDEOMEMORY | DDSCAPS_OFFSCREENPLAIN, pixels, pitch))
            << what;
        bool finished = false;
        std::thread([&] { finished = reader.Finish(pixels, pitch); }).join();
        ASSERT_TRUE(finished) << what;
        fromAhead->FinishDecode();
        mgr.AddSurface(fromAhead);
        ASSERT_TRUE(expected && direct) << what;
        EXPECT_EQ(Pixels(direct), Pixels(expected)) << what;
        EXPECT_EQ(Pixels(fromAhead), Pixels(expected)) << what;
        for (COffscreenSurf* s : {direct, fromAhead})
          EXPECT_EQ(s->GetSurface()->Caps() & kMemoryCaps, expected->GetSurface()->Caps() & kMemoryCaps) << what;
        for (COffscreenSurf* s : {expected, direct, fromAhead}) mgr.RemoveSurface(s);
      }
  }

  // A picture whose rows end early is refused by the second step; its header alone by the first.
  std::vector<BYTE> png;
  ASSERT_TRUE(ImageWrite_Png(picture, PngKind::Rgba, false, png));
  CxPngRgbaReader cut;
  ASSERT_TRUE(cut.Begin(png.data(), png.size() / 2, kMagentaKey, true));
  std::vector<BYTE> rows(size_t(cut.Width()) * cut.Height() * 4);
  EXPECT_FALSE(cut.Finish(rows.data(), size_t(cut.Width()) * 4));
  EXPECT_FALSE(cut.Finish(rows.data(), size_t(cut.Width()) * 4)) << "spent";
  EXPECT_FALSE(cut.Begin(png.data(), 40, kMagentaKey, true));
  ASSERT_TRUE(cut.Begin(png.data(), png.size(), kMagentaKey, true));
  EXPECT_FALSE(cut.Finish(rows.data(), size_t(cut.Width()) * 4 - 1)) << "rows too short for the pixels";
}

// Colour JPEG pictures are decoded straight into 32-bit pixels; they must be what the kit's
// 24-bit picture converted to 32 bits is, for every size the chroma upsampling treats apart (odd
// widths and heights end on half a block), every quality, with no key, a key the picture lacks
// and a key of a colour it has (those pixels lose their alpha in both).
TEST_F(SurfaceLoad, JpegStraightTo32BitsIsTheKitPictureConverted) {
  const struct {
    DWORD width, height;
    int quality;
  } forms[] = {{1, 1, 90}, {2, 2, 75}, {37, 23, 90}, {64, 48, 50}, {17, 33, 100}, {255, 3, 20}};
  for (const auto& form : forms) {
    std::vector<BYTE> jpg;
    ASSERT_TRUE(ImageWrite_Jpeg(ImageMedia_Picture(form.width, form.height, false), false, form.quality, jpg));
    CxImage kit;
    ASSERT_TRUE(kit.Decode(jpg.data(), DWORD(jpg.size()), CxImage::kFormatJpeg));
    // A colour of the bottom row (the kit's first; blue, green, red), black being no key at all.
    const BYTE* bottom = kit.GetBits(0);
    DWORD present = 0;
    int at = 0;
    for (; at < int(form.width) && present == 0; ++at)
      present = DWORD(bottom[3 * at + 2]) << 24 | DWORD(bottom[3 * at + 1]) << 16 | DWORD(bottom[3 * at]) << 8;
    --at;
    for (DWORD key : {DWORD(0), kMagentaKey, present}) {
      const std::string what = std::to_string(form.width) + "x" + std::to_string(form.height) + " q" +
                               std::to_string(form.quality) + " key " + std::to_string(key);
      DirectSurf_SetSourceColorKey(key);
      COffscreenSurf* expected =
          mgr.AddOffscreenSurface(reinterpret_cast<const BYTE*>(&kit), kKitImage, 1, DDSCAPS_VIDEOMEMORY, kNoKey);
      COffscreenSurf* direct = mgr.AddOffscreenSurface(jpg.data(), kJpg, DWORD(jpg.size()), DDSCAPS_VIDEOMEMORY, kNoKey);
      ASSERT_TRUE(expected && direct) << what;
      EXPECT_EQ(Pixels(direct), Pixels(expected)) << what;
      EXPECT_EQ(direct->GetSurface()->Caps() & kMemoryCaps, expected->GetSurface()->Caps() & kMemoryCaps) << what;
      EXPECT_EQ(direct->GetSrcPitch(), expected->GetSrcPitch()) << what;
      if (key != 0 && key == present) { EXPECT_EQ(PixelAt(direct->GetSurface(), at, int(form.height) - 1) >> 24, 0u) << what; }
      mgr.RemoveSurface(expected);
      mgr.RemoveSurface(direct);
    }
  }
}

// The display test media: deterministic test cards and the list of image files made from them.
#include "devices/display/ImageMedia.h"

namespace {

// With 37 columns an 8-bit BMP row needs 3 padding bytes to reach 40, a 24-bit row needs 1 to go
// from 111 to 112, and a PCX line grows to 38.
constexpr DWORD kOddWidth = 37;  // not a multiple of 4, so every padding rule shows
constexpr DWORD kOddHeight = 23;

}  // namespace

ImageRgba ImageMedia_Picture(DWORD width, DWORD height, bool gradedAlpha) {
  ImageRgba image(width, height);
  // Dividing by the number of the last column lets that column reach exactly 255; a width of 1
  // divides by 1 instead of 0.
  const DWORD wSpan = width > 1 ? width - 1 : 1;
  const DWORD hSpan = height > 1 ? height - 1 : 1;
  for (DWORD y = 0; y < height; ++y) {
    for (DWORD x = 0; x < width; ++x) {
      BYTE* p = image.At(x, y);
      // The block is tested before the grey rows, so it stays one flat colour: at 64 x 48 it
      // covers columns 0 to 15 and rows 0 to 15, and wins over grey rows 7 and 15.
      if (x < width / 4 && y < height / 3) {
        p[0] = 255, p[1] = 0, p[2] = 255;
      } else if (y % 8 == 7) {
        p[0] = p[1] = p[2] = 128;
      } else {
        p[0] = static_cast<BYTE>(x * 255 / wSpan);
        p[1] = static_cast<BYTE>(y * 255 / hSpan);
        p[2] = static_cast<BYTE>(((x + y) * 16) & 0xFF);
      }
      // Alpha is set outside the colour cases, so the magenta block and the grey rows are graded
      // too.
      p[3] = gradedAlpha ? static_cast<BYTE>(x * 255 / wSpan) : 255;
    }
  }
  return image;
}

ImageIndexed ImageMedia_IndexedPicture(DWORD width, DWORD height) {
  ImageIndexed image(width, height);
  image.palette[0] = 255, image.palette[1] = 0, image.palette[2] = 255;
  // Blue falls from 254 to 0, so no later entry can repeat the magenta of entry 0. Red and green
  // wrap in the casts: entry 7 has red 259, stored as 3.
  for (int i = 1; i < 256; ++i) {
    image.palette[3 * i] = static_cast<BYTE>(i * 37);
    image.palette[3 * i + 1] = static_cast<BYTE>(i * 91 + 11);
    image.palette[3 * i + 2] = static_cast<BYTE>(255 - i);
  }
  for (DWORD y = 0; y < height; ++y) {
    for (DWORD x = 0; x < width; ++x) {
      const size_t n = static_cast<size_t>(y) * width + x;
      // At width 37, pixel 36 starts the fifth run (index 148), which goes on for eight pixels of
      // the next row. As 37 is odd, 256 runs pass before an index comes back.
      image.At(x, y) = static_cast<BYTE>((n / 9) * 37 % 256);
    }
  }
  return image;
}

// On false, items still holds the images made before the failure.
bool ImageMedia_Make(std::vector<ImageMediaItem>& items) {
  items.clear();
  const ImageRgba opaque = ImageMedia_Picture(kOddWidth, kOddHeight, false);
  const ImageRgba graded = ImageMedia_Picture(kOddWidth, kOddHeight, true);
  const ImageIndexed indexed = ImageMedia_IndexedPicture(kOddWidth, kOddHeight);
  const ImageIndexed pid = ImageMedia_IndexedPicture(32, 16);

  items.push_back({"bmp8.bmp", ImageWrite_Bmp8(indexed, false)});
  items.push_back({"bmp24.bmp", ImageWrite_Bmp24(opaque, false)});
  items.push_back({"bmp24-topdown.bmp", ImageWrite_Bmp24(opaque, true)});

  items.push_back({"pcx8.pcx", ImageWrite_Pcx8(indexed, {.runsCrossLines = true})});
  items.push_back({"pcx24.pcx", ImageWrite_Pcx24(opaque, {.runsCrossLines = true})});
  items.push_back({"pcx8-zerorun.pcx", ImageWrite_Pcx8(indexed, {.zeroRun = true})});

  // The values 0x80, 0x81 and 0x84 all contain bit 0x80, so the writer appends the palette to
  // these three files.
  items.push_back({"pid-palette.pid", ImageWrite_Pid(pid, 0x80)});
  items.push_back({"pid-keyed.pid", ImageWrite_Pid(pid, 0x81)});
  items.push_back({"pid-sysmem.pid", ImageWrite_Pid(pid, 0x84)});
  // A run-length sprite without its own palette: a 32-bit display has nothing to convert it with.
  items.push_back({"pid-sprite.pid", ImageWrite_Pid(pid, 0x20)});

  // The copy gets alpha for the first four palette entries only, which makes the magenta entry 0
  // fully transparent.
  ImageIndexed trns = indexed;
  trns.alpha = {0, 64, 128, 192};
  const struct {
    const char* name;
    bool indexed;
    PngKind kind;
    bool interlaced;
  } pngs[] = {
      {"png-rgb.png", false, PngKind::Rgb, false},        {"png-rgba.png", false, PngKind::Rgba, false},
      {"png-palette.png", true, PngKind::Rgb, false},     {"png-rgb16.png", false, PngKind::Rgb16, false},
      {"png-interlaced.png", false, PngKind::Rgba, true},
  };
  for (const auto& p : pngs) {
    ImageMediaItem item{p.name, {}};
    // The indexed branch ignores p.kind. In the other branch the graded alpha reaches the file
    // only for the Rgba kinds.
    const bool ok = p.indexed ? ImageWrite_PngIndexed(trns, p.interlaced, item.bytes)
                              : ImageWrite_Png(graded, p.kind, p.interlaced, item.bytes);
    if (!ok) return false;
    items.push_back(std::move(item));
  }

  const ImageRgba photo = ImageMedia_Picture(64, 48, false);
  for (bool grey : {false, true}) {
    ImageMediaItem item{grey ? "jpeg-grey.jpg" : "jpeg-colour.jpg", {}};
    if (!ImageWrite_Jpeg(photo, grey, 85, item.bytes)) return false;
    items.push_back(std::move(item));
  }

  const struct {
    const char* name;
    int components;
  } jp2s[] = {{"jp2-rgb.jp2", 3}, {"jp2-rgba.jp2", 4}, {"jp2-grey37.jp2", 1}};
  for (const auto& j : jp2s) {
    ImageMediaItem item{j.name, {}};
    if (!ImageWrite_Jp2(graded, j.components, item.bytes)) return false;
    items.push_back(std::move(item));
  }

  items.push_back({"tga-bottomup.tga", ImageWrite_Tga(opaque, 24, false, false)});
  items.push_back({"tga-topdown.tga", ImageWrite_Tga(opaque, 24, true, false)});

  // A run-length image: a type the loaders must refuse whatever it holds.
  std::vector<BYTE> rid;
  // The file is the bare code of all 512 indices as one stream, with no header, size or palette.
  ImageWrite_RunLength(pid.indices.data(), pid.indices.size(), rid);
  items.push_back({"image.rid", std::move(rid)});
  return true;
}

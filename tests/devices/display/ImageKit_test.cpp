// Tests of the imaging kit: each format decodes to the pixels it was written from, in the bottom-up
// padded layout, and damaged or hostile data is refused.
#include "devices/display/ImageKit.h"
#include "devices/display/ImageMedia.h"
#include "devices/display/ImageSha256.h"
#include "devices/display/ImageWriters.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace {

// The image as top-down red, green, blue, alpha bytes; alpha 255 where the image has no alpha plane.
std::vector<BYTE> ToRgba(const CxImage& image) {
  // The bytes come out in the order the writers' source pictures use, so a test can compare the
  // result directly with ImageRgba::pixels.
  std::vector<BYTE> out;
  const DWORD w = image.GetWidth(), h = image.GetHeight();
  for (DWORD n = 0; n < h; ++n) {
    const DWORD row = h - 1 - n;
    const BYTE* bits = image.GetBits(row);
    for (DWORD x = 0; x < w; ++x) {
      if (image.GetBpp() == 8) {
        // An 8-bit pixel is an index, for grey images too, so the colour comes from the palette
        // and a wrong grey ramp shows up as wrong pixels.
        const CxImagePalEntry& e = image.GetPalette()[bits[x]];
        out.insert(out.end(), {e.red, e.green, e.blue});
      } else {
        out.insert(out.end(), {bits[3 * x + 2], bits[3 * x + 1], bits[3 * x]});
      }
      out.push_back(image.AlphaIsValid() ? image.AlphaGet(x, row) : 255);
    }
  }
  return out;
}

// Builds the expected pixels of formats that carry no alpha, matching the 255 that ToRgba fills
// in. The image is taken by value, so the shared kGraded keeps its own alpha.
std::vector<BYTE> Opaque(ImageRgba image) {
  for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return image.pixels;
}

// Expected pixels of a grey file: the red byte is copied to green and blue and alpha becomes 255.
// Grey output is therefore compared with the red channel, not with a weighted mix of the three.
std::vector<BYTE> GreyOfRed(const ImageRgba& image) {
  std::vector<BYTE> out = image.pixels;
  for (size_t i = 0; i < out.size(); i += 4) out[i + 1] = out[i + 2] = out[i], out[i + 3] = 255;
  return out;
}

std::vector<BYTE> IndexedRgba(const ImageIndexed& image) {
  std::vector<BYTE> out;
  for (BYTE i : image.indices) {
    out.insert(out.end(), {image.palette[3 * i], image.palette[3 * i + 1], image.palette[3 * i + 2]});
    // The alpha list may be shorter than the palette, and an index past its end counts as opaque.
    // With {0, 64, 128, 192}, index 2 gives 128 and index 4 gives 255.
    out.push_back(i < image.alpha.size() ? image.alpha[i] : 255);
  }
  return out;
}

std::vector<BYTE> Png(const ImageRgba& image, PngKind kind, bool interlaced) {
  std::vector<BYTE> out;
  // The ASSERT macros need a function that returns void, so these helpers use EXPECT: a failed
  // write is recorded and the buffer still goes back to the test.
  EXPECT_TRUE(ImageWrite_Png(image, kind, interlaced, out));
  return out;
}

std::vector<BYTE> PngIndexed(const ImageIndexed& image) {
  std::vector<BYTE> out;
  EXPECT_TRUE(ImageWrite_PngIndexed(image, false, out));
  return out;
}

std::vector<BYTE> Jp2(const ImageRgba& image, int components) {
  std::vector<BYTE> out;
  EXPECT_TRUE(ImageWrite_Jp2(image, components, out));
  return out;
}

std::vector<BYTE> Jpeg(const ImageRgba& image, bool grey) {
  std::vector<BYTE> out;
  EXPECT_TRUE(ImageWrite_Jpeg(image, grey, 85, out));
  return out;
}

CxImage Decode(const std::vector<BYTE>& data, DWORD format) {
  return CxImage(data.data(), static_cast<DWORD>(data.size()), format);
}

DWORD Be32(const std::vector<BYTE>& d, size_t at) {
  // Each of the top three bytes is widened to DWORD before its shift; a plain byte would become a
  // signed int, and 0xFF << 24 does not fit in one. The caller must make sure that four bytes are
  // there.
  return (DWORD{d[at]} << 24) | (DWORD{d[at + 1]} << 16) | (DWORD{d[at + 2]} << 8) | d[at + 3];
}

// Offset of the first PNG chunk of the given type (its length field), or 0.
size_t PngChunk(const std::vector<BYTE>& png, const char* type) {
  // The walk starts behind the 8-byte signature and steps over length, type, data and CRC, which
  // is 12 bytes plus the data. An IHDR at 8 with 13 data bytes puts the next chunk at 33. As no
  // chunk can start before 8, a result of 0 is free to mean "not found".
  for (size_t at = 8; at + 8 <= png.size(); at += 12 + Be32(png, at)) {
    if (std::equal(type, type + 4, png.begin() + at + 4)) return at;
  }
  return 0;
}

// Table of the PNG chunk CRC, so a test can change a field and keep the chunk otherwise valid.
DWORD Crc32(const BYTE* p, size_t n) {
  DWORD c = 0xFFFFFFFF;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    // 0u - (c & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is mixed
    // in just for set bits, without a branch.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

void FixPngCrc(std::vector<BYTE>& png, size_t chunk) {
  const DWORD len = Be32(png, chunk);
  // The chunk argument is the offset of the length field. The CRC covers type and data but not the
  // length, hence the start at + 4 and the size len + 4. The length must be right and room for the
  // four CRC bytes must exist before this is called, because they are overwritten in place, high
  // byte first.
  const DWORD crc = Crc32(png.data() + chunk + 4, len + 4);
  for (int i = 0; i < 4; ++i) png[chunk + 8 + len + i] = static_cast<BYTE>(crc >> (24 - 8 * i));
}

// Both sides are odd, so rows need padding at either depth: 37 * 3 = 111 bytes grow to 112, and 37
// bytes grow to 40. A decoder that ignores the padding fails on these pictures.
const ImageRgba kGraded = ImageMedia_Picture(37, 23, true);
const ImageIndexed kIndexed = ImageMedia_IndexedPicture(37, 23);

// Works on a copy, so the shared kIndexed stays without this alpha for the other cases.
ImageIndexed WithAlpha(ImageIndexed image, std::vector<BYTE> alpha) {
  image.alpha = std::move(alpha);
  return image;
}

}  // namespace

// Each case pairs a written file with the depth, alpha plane and pixels it must decode to. Alpha
// lives in a plane of its own, which is why a 32-bit TGA is still expected to report 24 bits.
TEST(ImageKit, LosslessFormatsDecodeToTheirSourcePixels) {
  const ImageIndexed trns = WithAlpha(kIndexed, {0, 64, 128, 192});
  const struct {
    const char* name;
    std::vector<BYTE> data;
    DWORD format;
    DWORD bpp;
    bool alpha;
    std::vector<BYTE> expected;
  } cases[] = {
      {"png rgb", Png(kGraded, PngKind::Rgb, false), CxImage::kFormatPng, 24, false, Opaque(kGraded)},
      {"png rgba", Png(kGraded, PngKind::Rgba, false), CxImage::kFormatPng, 24, true, kGraded.pixels},
      {"png 16 bits", Png(kGraded, PngKind::Rgba16, false), CxImage::kFormatPng, 24, true, kGraded.pixels},
      {"png interlaced", Png(kGraded, PngKind::Rgb, true), CxImage::kFormatPng, 24, false, Opaque(kGraded)},
      {"png grey", Png(kGraded, PngKind::Grey, false), CxImage::kFormatPng, 8, false, GreyOfRed(kGraded)},
      {"png palette", PngIndexed(kIndexed), CxImage::kFormatPng, 8, false, IndexedRgba(kIndexed)},
      // tRNS gives the first four palette entries their alpha; the others stay opaque.
      {"png palette tRNS", PngIndexed(trns), CxImage::kFormatPng, 8, true, IndexedRgba(trns)},
      {"tga bottom-up", ImageWrite_Tga(kGraded, 24, false, false), CxImage::kFormatTga, 24, false, Opaque(kGraded)},
      {"tga top-down", ImageWrite_Tga(kGraded, 24, true, false), CxImage::kFormatTga, 24, false, Opaque(kGraded)},
      {"tga rle", ImageWrite_Tga(kGraded, 24, false, true), CxImage::kFormatTga, 24, false, Opaque(kGraded)},
      {"tga 32 bits", ImageWrite_Tga(kGraded, 32, false, false), CxImage::kFormatTga, 24, true, kGraded.pixels},
      {"tga 32 bits rle top-down", ImageWrite_Tga(kGraded, 32, true, true), CxImage::kFormatTga, 24, true,
       kGraded.pixels},
      {"jp2 rgb", Jp2(kGraded, 3), CxImage::kFormatJp2, 24, false, Opaque(kGraded)},
      {"jp2 rgba", Jp2(kGraded, 4), CxImage::kFormatJp2, 24, true, kGraded.pixels},
      {"jp2 grey", Jp2(kGraded, 1), CxImage::kFormatJp2, 8, false, GreyOfRed(kGraded)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CxImage image = Decode(c.data, c.format);
    // ToRgba reads the rows and the palette, so an image that failed to load must stop the test
    // here.
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(37u, image.GetWidth());
    EXPECT_EQ(23u, image.GetHeight());
    EXPECT_EQ(c.bpp, image.GetBpp());
    EXPECT_EQ(c.alpha, image.AlphaIsValid());
    EXPECT_EQ(c.expected, ToRgba(image));
  }
}

TEST(ImageKit, RowsAreBottomUpAndPaddedToFourBytes) {
  ImageRgba picture(5, 2);
  picture.At(0, 0)[0] = 11;  // top left, red
  picture.At(4, 1)[2] = 22;  // bottom right, blue
  CxImage colour = Decode(ImageWrite_Tga(picture, 24, true, false), CxImage::kFormatTga);
  ASSERT_TRUE(colour.IsValid());
  EXPECT_EQ(16u, colour.GetEffWidth());  // 15 bytes of pixels, padded
  EXPECT_EQ(colour.GetBits(0) + 16, colour.GetBits(1));
  // Pixel 4 starts at byte 12 of its row, and its blue value is the first of the three bytes.
  EXPECT_EQ(22, colour.GetBits(0)[4 * 3 + 0]);  // the bottom row comes first, blue first
  EXPECT_EQ(11, colour.GetBits(1)[0 + 2]);
  // A row number equal to the height gives null rather than a pointer behind the pixels.
  EXPECT_EQ(nullptr, colour.GetBits(2));

  // An 8-bit image of odd width keeps the kit's padding too.
  CxImage grey = Decode(Jp2(kGraded, 1), CxImage::kFormatJp2);
  ASSERT_TRUE(grey.IsValid());
  EXPECT_EQ(40u, grey.GetEffWidth());
  EXPECT_EQ(grey.GetBits(0) + 40, grey.GetBits(1));
}

TEST(ImageKit, JpegDecodesCloseToItsSource) {
  // Smooth ramps that differ per channel, so lossy coding stays close and a channel swap shows.
  ImageRgba photo(64, 48);
  for (DWORD y = 0; y < 48; ++y) {
    for (DWORD x = 0; x < 64; ++x) {
      BYTE* p = photo.At(x, y);
      // The largest values are 63 * 4 = 252 and 47 * 5 = 235, so neither ramp wraps around in a
      // byte; a jump from 255 to 0 would be a hard edge that lossy coding blurs.
      p[0] = static_cast<BYTE>(x * 4), p[1] = static_cast<BYTE>(y * 5), p[2] = 200, p[3] = 255;
    }
  }
  for (bool grey : {false, true}) {
    SCOPED_TRACE(grey ? "grey" : "colour");
    const CxImage image = Decode(Jpeg(photo, grey), CxImage::kFormatJpeg);
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(grey ? 8u : 24u, image.GetBpp());
    EXPECT_FALSE(image.AlphaIsValid());
    const std::vector<BYTE> got = ToRgba(image);
    const std::vector<BYTE> want = grey ? GreyOfRed(photo) : photo.pixels;
    ASSERT_EQ(want.size(), got.size());
    double error = 0;
    // Alpha is 255 on both sides, so it adds nothing to the sum but still counts in the divisor. A
    // limit of 2.0 over four channels is thus about 2.7 over the three colours.
    for (size_t i = 0; i < got.size(); ++i) error += std::abs(int{got[i]} - int{want[i]});
    EXPECT_LT(error / got.size(), 2.0);
  }
}

TEST(ImageKit, IncreaseBppGoesThroughThePaletteAndKeepsAlpha) {
  const ImageIndexed trns = WithAlpha(kIndexed, {0, 64});
  CxImage image = Decode(PngIndexed(trns), CxImage::kFormatPng);
  ASSERT_TRUE(image.IsValid());
  // A refused depth must leave the image as it was, since the conversion to 24 bits below still
  // starts from it.
  EXPECT_FALSE(image.IncreaseBpp(32));
  EXPECT_FALSE(image.IncreaseBpp(8));
  ASSERT_TRUE(image.IncreaseBpp(24));
  EXPECT_EQ(24u, image.GetBpp());
  EXPECT_EQ(112u, image.GetEffWidth());
  EXPECT_EQ(nullptr, image.GetPalette());
  // The indices have been replaced by colours and the palette is gone, yet colours and alpha must
  // read the same as from the indexed image.
  EXPECT_EQ(IndexedRgba(trns), ToRgba(image));
  EXPECT_TRUE(image.IncreaseBpp(24));  // already there
  EXPECT_FALSE(CxImage().IncreaseBpp(24));
}

TEST(ImageKit, CreateAndSizeLimits) {
  CxImage image;
  EXPECT_FALSE(image.IsValid());
  // An alpha plane takes its size from the image, so it cannot be made before Create has
  // succeeded.
  EXPECT_FALSE(image.AlphaCreate());
  EXPECT_TRUE(image.Create(3, 2, 8));
  EXPECT_EQ(4u, image.GetEffWidth());
  EXPECT_EQ(255, image.GetPalette()[255].red);  // a grey ramp
  EXPECT_EQ(0, image.AlphaGet(0, 0));           // no alpha plane yet
  EXPECT_TRUE(image.AlphaCreate());
  image.AlphaSet(2, 1, 7);
  image.AlphaSet(3, 1, 9);  // outside: ignored
  EXPECT_EQ(7, image.AlphaGet(2, 1));
  // A pixel that was not set shows that a new alpha plane starts opaque. Reading outside the
  // image, as in the next line, gives 0 instead.
  EXPECT_EQ(255, image.AlphaGet(0, 0));
  EXPECT_EQ(0, image.AlphaGet(3, 1));

  EXPECT_TRUE(CxImage::SizeAllowed(CxImage::kMaxSide, 1024));
  EXPECT_FALSE(CxImage::SizeAllowed(CxImage::kMaxSide + 1, 1));
  // 4097 * 4096 is 16,781,312 pixels.
  EXPECT_FALSE(CxImage::SizeAllowed(4097, 4096));  // each side fits, the pixel count does not
  EXPECT_FALSE(CxImage::SizeAllowed(0, 5));
  // Multiplied in 32 bits these two sides wrap around to 1, so a pixel count taken that way would
  // look tiny. The failed call also drops the earlier 3 x 2 image, as the next check shows.
  EXPECT_FALSE(image.Create(0xFFFFFFFF, 0xFFFFFFFF, 24));
  EXPECT_FALSE(image.IsValid());
  EXPECT_FALSE(image.Create(4, 4, 32));
}

TEST(ImageKit, DataIsReadOnlyUnderItsOwnFormatCode) {
  const std::vector<BYTE> png = Png(kGraded, PngKind::Rgb, false);
  const std::vector<BYTE> tga = ImageWrite_Tga(kGraded, 24, false, false);
  EXPECT_TRUE(Decode(png, CxImage::kFormatPng).IsValid());
  // The format code picks the decoder; a valid PNG signature does not make up for a wrong or
  // unknown code.
  for (DWORD format : {CxImage::kFormatNone, 1u, CxImage::kFormatJpeg, CxImage::kFormatJp2, 7u, 99u}) {
    EXPECT_FALSE(Decode(png, format).IsValid()) << format;
  }
  EXPECT_FALSE(Decode(tga, CxImage::kFormatPng).IsValid());
  // A null pointer with a length and a valid pointer with length 0 are both refused.
  EXPECT_FALSE(CxImage(nullptr, 100, CxImage::kFormatPng).IsValid());
  EXPECT_FALSE(CxImage(png.data(), 0, CxImage::kFormatPng).IsValid());
}

TEST(ImageKit, EveryTruncationIsRefused) {
  const struct {
    const char* name;
    std::vector<BYTE> data;
    DWORD format;
  } cases[] = {
      {"png", Png(kGraded, PngKind::Rgba, true), CxImage::kFormatPng},
      {"jpeg", Jpeg(kGraded, false), CxImage::kFormatJpeg},
      {"jp2", Jp2(kGraded, 4), CxImage::kFormatJp2},
      {"tga", ImageWrite_Tga(kGraded, 32, false, false), CxImage::kFormatTga},
      {"tga rle", ImageWrite_Tga(kGraded, 24, true, true), CxImage::kFormatTga},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole file has to decode first, otherwise the refusals below would prove nothing about
    // the cut.
    ASSERT_TRUE(Decode(c.data, c.format).IsValid());
    // The loop ends one short of the full size, so losing just the last byte must be noticed too.
    // For PNG that byte belongs to the closing chunk, behind the last pixel row.
    for (size_t len = 0; len < c.data.size(); ++len) {
      // An exact-size copy, so a read past the end is caught by the address sanitizer.
      const std::vector<BYTE> cut(c.data.begin(), c.data.begin() + len);
      // data() of an empty vector may or may not be null, so length 0 passes null explicitly to
      // behave the same everywhere.
      CxImage image(cut.empty() ? nullptr : cut.data(), static_cast<DWORD>(len), c.format);
      if (image.IsValid()) ADD_FAILURE() << "accepted at length " << len << " of " << c.data.size();
    }
  }
}

TEST(ImageKit, DamagedPngIsRefused) {
  const std::vector<BYTE> good = Png(kGraded, PngKind::Rgb, false);
  const size_t ihdr = PngChunk(good, "IHDR"), idat = PngChunk(good, "IDAT");
  // PngChunk answers 0 for a missing chunk, and the edits below would then land in the signature
  // instead.
  ASSERT_NE(0u, ihdr);
  ASSERT_NE(0u, idat);
  const struct {
    const char* name;
    std::function<void(std::vector<BYTE>&)> edit;
  } cases[] = {
      {"bad signature", [](auto& d) { d[1] = 'Q'; }},
      {"bad IDAT crc", [&](auto& d) { d[idat + 8 + 2] ^= 0x40; }},
      {"65535 x 65535", [&](auto& d) {
         // Width and height are the first eight data bytes of IHDR, high byte first. The pattern
         // 00 00 FF FF in both makes 65535. The CRC is then renewed, so the size itself has to
         // cause the refusal.
         for (int i = 0; i < 8; ++i) d[ihdr + 8 + i] = (i % 4 < 2) ? 0 : 0xFF;
         FixPngCrc(d, ihdr);
       }},
      {"width 0", [&](auto& d) {
         for (int i = 0; i < 4; ++i) d[ihdr + 8 + i] = 0;
         FixPngCrc(d, ihdr);
       }},
      {"colour type 5", [&](auto& d) {
         // Width, height and bit depth take nine bytes, which puts the colour type at data byte 9.
         d[ihdr + 8 + 9] = 5;
         FixPngCrc(d, ihdr);
       }},
      // The pixel data no longer inflates: a valid chunk around a broken deflate stream.
      {"broken deflate", [&](auto& d) {
         // The two-byte zlib header stays whole, so the damage is met while inflating. The chunk's
         // length field lies before the edited bytes and can safely be read again in each round.
         for (DWORD i = 2; i < Be32(d, idat); ++i) d[idat + 8 + i] = 0xFF;
         FixPngCrc(d, idat);
       }},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case keeps the damages apart and the offsets found in good valid.
    std::vector<BYTE> bad = good;
    c.edit(bad);
    EXPECT_FALSE(Decode(bad, CxImage::kFormatPng).IsValid()) << c.name;
  }

  // Well-formed chunks whose deflate stream simply holds too few rows.
  std::vector<BYTE> inflated(23 * (1 + 37 * 3));
  uLongf size = inflated.size();
  // Z_OK needs a complete stream, so this also confirms that the first IDAT chunk holds all the
  // pixel data.
  ASSERT_EQ(Z_OK, uncompress(inflated.data(), &size, good.data() + idat + 8, Be32(good, idat)));
  ASSERT_EQ(inflated.size(), size);
  const size_t iend = PngChunk(good, "IEND");
  // Builds a PNG from everything before the IDAT, a new IDAT holding the first bytes of the raw
  // rows, and the closing chunk.
  auto withRows = [&](uLong bytes) {
    std::vector<BYTE> z(compressBound(bytes));
    // compress takes the room available in zSize and leaves the size used there. compressBound
    // gives the worst case, so room cannot run out.
    uLongf zSize = z.size();
    EXPECT_EQ(Z_OK, compress(z.data(), &zSize, inflated.data(), bytes));
    std::vector<BYTE> png(good.begin(), good.begin() + idat);
    for (int i = 0; i < 4; ++i) png.push_back(static_cast<BYTE>(zSize >> (24 - 8 * i)));
    png.insert(png.end(), {'I', 'D', 'A', 'T'});
    png.insert(png.end(), z.begin(), z.begin() + zSize);
    // Four bytes are reserved for the CRC that FixPngCrc writes next. The offset idat still fits,
    // as everything before it was copied unchanged.
    png.insert(png.end(), 4, 0);
    FixPngCrc(png, idat);
    png.insert(png.end(), good.begin() + iend, good.end());
    return png;
  };
  // The control: a chunk rebuilt with all its rows is accepted, so the refusal after it is due to
  // the missing rows. Half of 2576 is 1288 bytes, or 11.5 rows.
  EXPECT_TRUE(Decode(withRows(size), CxImage::kFormatPng).IsValid());
  EXPECT_FALSE(Decode(withRows(size / 2), CxImage::kFormatPng).IsValid());
}

TEST(ImageKit, DamagedJpegAndJp2AreRefused) {
  // The frame header's height and width follow the marker, its length and the precision byte.
  std::vector<BYTE> jpeg = Jpeg(kGraded, false);
  // The search starts behind the two-byte start marker and looks for FF C0, the baseline frame
  // header.
  size_t sof = 2;
  while (sof + 1 < jpeg.size() && !(jpeg[sof] == 0xFF && jpeg[sof + 1] == 0xC0)) ++sof;
  ASSERT_LT(sof + 9, jpeg.size());
  std::vector<BYTE> huge = jpeg;
  huge[sof + 5] = huge[sof + 6] = huge[sof + 7] = huge[sof + 8] = 0xFF;  // 65535 x 65535
  EXPECT_FALSE(Decode(huge, CxImage::kFormatJpeg).IsValid());
  std::vector<BYTE> garbled = jpeg;
  // The last two bytes, the end marker, are left alone, so the damaged scan data has to cause the
  // refusal and not a missing end.
  for (size_t i = jpeg.size() / 2; i < jpeg.size() - 2; ++i) garbled[i] = static_cast<BYTE>(i * 7);
  EXPECT_FALSE(Decode(garbled, CxImage::kFormatJpeg).IsValid());

  // The codestream's size marker declares the whole image area as 65535 x 65535 pixels.
  std::vector<BYTE> jp2 = Jp2(kGraded, 3);
  size_t siz = 0;
  for (size_t i = 0; i + 1 < jp2.size(); ++i) {
    if (jp2[i] == 0xFF && jp2[i + 1] == 0x51) {
      siz = i;
      break;
    }
  }
  ASSERT_NE(0u, siz);
  std::vector<BYTE> big = jp2;
  // Marker, length and capabilities take two bytes each, so the area's width and height are the
  // eight bytes from + 6 on.
  for (int i = 0; i < 8; ++i) big[siz + 6 + i] = (i % 4 < 2) ? 0 : 0xFF;
  EXPECT_FALSE(Decode(big, CxImage::kFormatJp2).IsValid());
  std::vector<BYTE> noise = jp2;
  // With three components the size segment is 49 bytes long, marker included. Starting at + 60
  // keeps it whole, so the declared size is still valid and the damage lies further on.
  for (size_t i = siz + 60; i < jp2.size(); ++i) noise[i] = static_cast<BYTE>(i * 13);
  EXPECT_FALSE(Decode(noise, CxImage::kFormatJp2).IsValid());
}

TEST(ImageKit, DamagedTgaIsRefused) {
  ImageRgba small(3, 2);
  const std::vector<BYTE> plain = ImageWrite_Tga(small, 24, false, false);
  const std::vector<BYTE> rle = ImageWrite_Tga(small, 24, false, true);
  // A colour-mapped image: two map entries of 24 bits starting at index 5, then the six indices.
  std::vector<BYTE> mapped = {0, 1, 1, 5, 0, 2, 0, 24, 0, 0, 0, 0, 3, 0, 2, 0, 8, 0,
                              1, 2, 3, 4, 5, 6, 5, 6, 5, 6, 5, 6};
  ASSERT_TRUE(Decode(plain, CxImage::kFormatTga).IsValid());
  ASSERT_TRUE(Decode(rle, CxImage::kFormatTga).IsValid());
  ASSERT_TRUE(Decode(mapped, CxImage::kFormatTga).IsValid());
  const struct {
    const char* name;
    const std::vector<BYTE>& base;
    // Offsets below 18 are header fields. In mapped, the map fills bytes 18 to 23 and the indices
    // 24 to 29; the map covers 5 and 6, so 4 and 7 miss it on either side. Byte 13 is the high
    // byte of the width: 0x50 there makes 0x5003 = 20483. In rle, 0x86 at byte 18 asks for 7
    // pixels where the image has 6.
    size_t at;
    BYTE value;
  } cases[] = {
      {"image type 0", plain, 2, 0},
      {"image type 4", plain, 2, 4},
      {"image type 12", plain, 2, 12},
      {"colour map type 2", plain, 1, 2},
      {"true colour of 12 bits", plain, 16, 12},
      {"grey of 24 bits", plain, 2, 3},
      {"width 0", plain, 12, 0},
      {"width past the limit", plain, 13, 0x50},
      {"id past the end", plain, 0, 255},
      {"interleaving bits", plain, 17, 0x40},
      {"map entries of 20 bits", mapped, 7, 20},
      {"index below the map", mapped, 24, 4},
      {"index past the map", mapped, 29, 7},
      {"colour-mapped without a map", mapped, 1, 0},
      {"run past the last pixel", rle, 18, 0x86},
  };
  for (const auto& c : cases) {
    std::vector<BYTE> bad = c.base;
    bad[c.at] = c.value;
    EXPECT_FALSE(Decode(bad, CxImage::kFormatTga).IsValid()) << c.name;
  }
}

TEST(ImageKit, TestMediaMatchesTheGoldenChecksums) {
  std::map<std::string, std::string> golden;
  std::ifstream file(ARDV_FIXTURES_DIR "/media.sha256");
  ASSERT_TRUE(file) << "tests/fixtures/media.sha256 is missing";
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string sum, name;
    fields >> sum >> name;
    golden[name] = sum;
  }

  std::vector<ImageMediaItem> items;
  ASSERT_TRUE(ImageMedia_Make(items));
  const std::map<std::string, DWORD> formats = {
      {".png", CxImage::kFormatPng}, {".jpg", CxImage::kFormatJpeg},
      {".jp2", CxImage::kFormatJp2}, {".tga", CxImage::kFormatTga}};
  size_t checked = 0;
  for (const ImageMediaItem& item : items) {
    // The extension is taken with its dot. A name without a dot would make substr throw, so media
    // names need one.
    const auto format = formats.find(item.name.substr(item.name.rfind('.')));
    if (format == formats.end()) continue;
    const CxImage image = Decode(item.bytes, format->second);
    ASSERT_TRUE(image.IsValid()) << item.name;
    const std::vector<BYTE> rgba = ToRgba(image);
    // The sum is taken over the decoded pixels, not the file bytes, so an encoder may pack its
    // output differently as long as the picture stays the same.
    const std::string sum = ImageTest_Sha256(rgba.data(), rgba.size());
    // A name that is not in the fixture gets an empty entry here and fails this comparison. That
    // entry also counts in golden.size(), so the final check still reports just the fixture lines
    // without a matching item.
    EXPECT_EQ(golden[item.name], sum) << "line for the fixture: " << sum << "  " << item.name;
    ++checked;
  }
  EXPECT_EQ(golden.size(), checked) << "the fixture lists items the media no longer has";
}

TEST(ImageKit, Sha256OfKnownInputs) {
  const std::string abc = "abc";
  EXPECT_EQ("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
            ImageTest_Sha256(reinterpret_cast<const uint8_t*>(abc.data()), abc.size()));
  // Null data is valid when the size is 0.
  EXPECT_EQ("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", ImageTest_Sha256(nullptr, 0));
}

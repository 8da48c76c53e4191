// PNG, JPEG, JPEG 2000 and Targa pictures, the registered custom format and pictures the imaging
// kit already holds, into surfaces: decode with the kit, convert its bottom-up padded rows, and
// carry the alpha plane into the pixels or into the surface's alpha mask.
#include <cstring>
#include <new>
#include <vector>

#include "devices/display/DirectDrawMgr.h"
#include "devices/display/DirectSurf.h"
#include "devices/display/DirectSurfLoad.h"
#include "devices/display/ImageKit.h"

// PNG of any depth is raised to 24 bits; false when the kit cannot.
bool DirectSurfLoad_DecodePng(CxImage& image, const BYTE* data, DWORD length) {
  return data && image.Decode(data, length, CxImage::kFormatPng) && image.IncreaseBpp(24);
}

// A PNG picture becomes a 32-bit surface through the kit's 24-bit picture converted with the
// engine's key, its alpha then put into the pixels when the switch allows; the 32-bit decode
// makes those pixels in one step.
DirectSurfPngRule DirectSurfLoad_PngRule(CDirectDrawMgr* mgr) {
  DirectSurfPngRule rule;
  // Without a manager the answer is false, which sends the caller down the kit path, where the
  // null manager is refused.
  rule.to32 = mgr != nullptr && mgr->GetDepth() == 32;
  // The key is fetched through a hook that may be unset; 0 then means no key.
  rule.key = CDirectSurf::s_pfnGetSourceColorKey ? CDirectSurf::s_pfnGetSourceColorKey() : 0;
  rule.alphaIntoPixels = g_bLoadPngAlphaMasks != 0;
  return rule;
}

// A mirrored surface is written in its system memory copy, others directly. Each successful lock
// must be ended by UnlockWritten, which makes the same choice again, so the mirroring state must
// not change in between.
BYTE* CDirectSurf::LockForWrite() { return Mirroring() ? SysMemCopy_LockBytes(nullptr) : LockBytes(nullptr); }

void CDirectSurf::UnlockWritten() {
  if (Mirroring()) {
    SysMemCopy_Unlock();
    // The copy is sent to video memory only after its lock is released; without this step the new
    // pixels would stay in the copy.
    BltSysMemCopyToVid(nullptr);
  } else {
    Unlock();
  }
}

// Makes a 32-bit surface and leaves it locked for a decoder. A non-null pixels afterwards means
// the lock is held and the caller must call UnlockWritten. On failure the surface may already have
// been made, so the caller ends it with Term.
BOOL CDirectSurf::InitForDecode(CDirectDrawMgr* mgr, DWORD width, DWORD height, bool alpha, unsigned long caps,
                                BYTE*& pixels, size_t& pitch) {
  pixels = nullptr;
  if (!mgr) return FALSE;
  // A picture with alpha is kept in system memory even when the caller asked for video memory.
  if (alpha) caps = (caps & ~DDSCAPS_VIDEOMEMORY) | DDSCAPS_SYSTEMMEMORY;
  // The decoder writes every row of the picture whole, and the surface's rows are the picture's (no
  // padding at 32 bits); a picture that fails to decode takes its surface with it.
  if (!Init(mgr, int(width), int(height), 0, caps | DDSCAPS_WRITTENWHOLE)) return FALSE;
  // The decoder writes four bytes for each pixel, so another depth or a shorter pitch would send
  // it past the row.
  if (GetDepth() != 32 || GetPitch() < int(width) * 4) return FALSE;
  pixels = LockForWrite();
  pitch = size_t(GetPitch());
  return pixels != nullptr;
}

// The surface is made once the header is read, and libpng writes the rows straight into it.
BOOL CDirectSurf::InitPng32(CDirectDrawMgr* mgr, const BYTE* data, DWORD length, unsigned long caps,
                            const DirectSurfPngRule& rule) {
  if (!mgr || !data) return FALSE;
  CxPngRgbaReader reader;
  // The header is read before any surface is made, so data that is not a readable PNG fails here
  // without touching this object.
  if (!reader.Begin(data, length, rule.key, rule.alphaIntoPixels)) return FALSE;
  BYTE* pixels = nullptr;
  size_t pitch = 0;
  // Finish runs only when the surface was made and locked, as && stops at the first failure.
  const bool ok = InitForDecode(mgr, reader.Width(), reader.Height(), reader.Alpha(), caps, pixels, pitch) &&
                  reader.Finish(pixels, pitch);
  // The lock is released before Term takes the surface down, and only if it was obtained.
  if (pixels) UnlockWritten();
  if (!ok) Term();
  return ok;
}

namespace {

// Reads the file and passes its bytes to the reader. The buffer dies on return, so the reader must
// not keep the pointer.
template <class Fn>
BOOL WithFile(const char* path, Fn read) {
  std::vector<BYTE> data;
  return DirectSurfLoad_ReadFile(path, data) && read(data.data(), DWORD(data.size()));
}

}  // namespace

// The common end of the kit path: checks the picture, chooses the conversion, makes the surface if
// asked, copies the rows and then places the alpha. kitPalette says whether an indexed picture's
// own colours may be used for converting; without them ownPalette stays null.
BOOL CDirectSurf::FromKitImage(CDirectDrawMgr* mgr, const CxImage& image, bool create, unsigned long caps, int depth,
                               KitAlpha alpha, bool kitPalette) {
  if (!mgr || !image.IsValid()) return FALSE;
  const int bpp = int(image.GetBpp());
  if (bpp != 8 && bpp != 24) return FALSE;
  const int width = int(image.GetWidth()), height = int(image.GetHeight());
  // Loading into an existing surface never resizes it; a different size fails before anything is
  // changed.
  if (!create && (width != GetWidth() || height != GetHeight())) return FALSE;
  PALETTEENTRY own[256];
  const PALETTEENTRY* ownPalette = nullptr;
  if (bpp == 8 && kitPalette && image.GetPalette()) {
    const CxImagePalEntry* kit = image.GetPalette();
    // Copied field by field because the kit's entries and PALETTEENTRY are different types; own
    // must live until the conversion below has used it.
    for (int i = 0; i < 256; ++i) own[i] = PALETTEENTRY{kit[i].red, kit[i].green, kit[i].blue, 0};
    ownPalette = own;
  }
  bool converting = false;
  const PALETTEENTRY* palette = nullptr;
  // Comes before Init so that a conversion that cannot be done makes no surface. A depth of 0 or
  // less compares with the display's.
  if (!DirectSurfLoad_ChoosePalette(mgr, bpp, depth, ownPalette, converting, palette)) return FALSE;
  if (create) {
    if (alpha != KitAlpha::None) caps = (caps & ~DDSCAPS_VIDEOMEMORY) | DDSCAPS_SYSTEMMEMORY;
    if (!Init(mgr, width, height, 0, caps)) return FALSE;
  }
  // The kit's padded row length: 16 bytes for a 24-bit picture 5 pixels wide. The packing loop
  // below also steps through the source by it.
  m_nSrcPitch = int(image.GetEffWidth());
  const BYTE* bits = image.GetBits(0);
  BOOL copied = FALSE;
  if (!converting) {
    // The 2 marks the rows as bottom-up, which is how the kit stores them.
    copied = CopyPixels(bits, 2);
  } else if (bpp == 8) {
    // The conversion reads 8-bit rows packed at the width, the kit pads them to 4 bytes.
    std::vector<BYTE> packed;
    try {
      packed.resize(size_t(width) * size_t(height));
    } catch (const std::bad_alloc&) {
      return FALSE;
    }
    // Drops the padding: at width 5 the source advances 8 bytes a row and the packed buffer 5.
    for (size_t y = 0; y < size_t(height); ++y) std::memcpy(&packed[y * width], bits + y * m_nSrcPitch, width);
    copied = ConvertCopyPixels(packed.data(), 8, palette, 2);
  } else {
    copied = ConvertCopyPixels(bits, 24, palette, 2);
  }
  if (!copied) return FALSE;
  // Alpha goes in after the copy, since the conversion to 32 bits sets the alpha byte itself,
  // giving 0 to pixels of the key colour. The picture's own plane therefore has the last word.
  if (alpha == KitAlpha::IntoPixels) KitAlphaIntoPixels(image);
  if (alpha == KitAlpha::IntoMask) KitAlphaIntoMask(image);
  return TRUE;
}

void CDirectSurf::KitAlphaIntoPixels(const CxImage& image) {
  // Only 32-bit pixels have an alpha byte; at other depths the plane is quietly left out and the
  // load still succeeds.
  if (GetDepth() != 32 || !image.AlphaIsValid()) return;
  // Kept in a local so that the release below matches the lock taken here.
  const bool mirror = Mirroring();
  BYTE* base = mirror ? SysMemCopy_LockBytes(nullptr) : LockBytes(nullptr);
  if (!base) return;
  const DWORD width = image.GetWidth(), height = image.GetHeight();
  for (DWORD row = 0; row < height; ++row) {
    // Alpha is the fourth byte of each pixel, hence the + 3. Surface rows run from the top and the
    // kit's from the bottom, so in a picture 3 rows high row 0 takes kit row 2.
    BYTE* p = base + GetLineIndex(int(row)) + 3;
    for (DWORD x = 0; x < width; ++x, p += 4) *p = image.AlphaGet(x, height - 1 - row);
  }
  if (mirror) {
    SysMemCopy_Unlock();
    BltSysMemCopyToVid(nullptr);
  } else {
    Unlock();
  }
}

void CDirectSurf::KitAlphaIntoMask(const CxImage& image) {
  // The surface owns its mask, so an earlier one is freed before the pointer is replaced.
  delete[] m_pAlphaMask;
  const DWORD width = image.GetWidth(), height = image.GetHeight();
  // One byte a pixel, rows packed at the width and top row first. If memory runs out the pointer
  // is left null and the picture is still reported as loaded, only without a mask.
  m_pAlphaMask = new (std::nothrow) BYTE[size_t(width) * height];
  if (!m_pAlphaMask) return;
  for (DWORD row = 0; row < height; ++row)
    for (DWORD x = 0; x < width; ++x) m_pAlphaMask[size_t(row) * width + x] = image.AlphaGet(x, height - 1 - row);
}

namespace {

// The switch is read at each call, so turning it off around a load affects just the pictures read
// in that time.
CDirectSurf::KitAlpha PngAlpha(const CxImage& image) {
  return image.AlphaIsValid() && g_bLoadPngAlphaMasks ? CDirectSurf::KitAlpha::IntoPixels
                                                      : CDirectSurf::KitAlpha::None;
}

bool DecodePng(CxImage& image, const BYTE* data, DWORD length) { return DirectSurfLoad_DecodePng(image, data, length); }

// Pictures the kit decodes to another depth, such as 8-bit grey ones, are refused rather than
// raised to 24 bits as PNG is.
bool Decode24(CxImage& image, const BYTE* data, DWORD length, DWORD format) {
  return data && image.Decode(data, length, format) && image.GetBpp() == 24;
}

}  // namespace

BOOL CDirectSurf::InitPng(CDirectDrawMgr* mgr, const BYTE* data, DWORD length, unsigned long caps, int depth) {
  const DirectSurfPngRule rule = DirectSurfLoad_PngRule(mgr);
  // The one-step decode is used only when both the display and the requested depth are 32 bits, a
  // depth of 0 or less meaning the display's. Its result is final: a failure does not fall back to
  // the kit.
  if (rule.to32 && (depth <= 0 || depth == 32)) return InitPng32(mgr, data, length, caps, rule);
  CxImage image;
  return DecodePng(image, data, length) && FromKitImage(mgr, image, true, caps, depth, PngAlpha(image), false);
}

// Filling an existing surface goes through the kit's picture at every display depth; the one-step
// decode serves only surfaces being made.
BOOL CDirectSurf::LoadPng(CDirectDrawMgr* mgr, const BYTE* data, DWORD length, int depth) {
  CxImage image;
  return DecodePng(image, data, length) && FromKitImage(mgr, image, false, 0, depth, PngAlpha(image), false);
}

// Colour pictures go straight into the 32-bit surface, keyed in the same pass; grey ones (which the
// 24-bit reader refuses) and other depths take the kit's way.
BOOL CDirectSurf::InitJpg(CDirectDrawMgr* mgr, const BYTE* data, DWORD length, unsigned long caps, int depth) {
  // Only to32 and the key are used from the PNG rule; JPEG has no alpha, so the alpha switch plays
  // no part.
  const DirectSurfPngRule rule = DirectSurfLoad_PngRule(mgr);
  if (rule.to32 && (depth <= 0 || depth == 32) && data) {
    BYTE* pixels = nullptr;
    bool made = false;
    // The decoder calls back with the picture's size, and the surface is made inside that call.
    // Returning null tells it that there is nowhere to write.
    const CxJpegRgba result =
        ImageKit_DecodeJpegRgba(data, length, rule.key, [&](DWORD width, DWORD height, bool, size_t& pitch) -> BYTE* {
          // Set before the surface is attempted, so that one left half made by a failing
          // InitForDecode is also taken down below.
          made = true;
          if (!InitForDecode(mgr, width, height, false, caps, pixels, pitch)) return nullptr;
          // As after the kit's picture: its 24-bit rows padded to four bytes.
          m_nSrcPitch = int((width * 3 + 3) & ~3u);
          return pixels;
        });
    if (pixels) UnlockWritten();
    if (result == CxJpegRgba::Decoded) return TRUE;
    // Reached for every result but Decoded. The surface must go before the kit path below makes
    // its own.
    if (made) Term();
    // Failed ends here; the remaining result means the data is left to the kit, which gets the
    // same bytes from the start.
    if (result == CxJpegRgba::Failed) return FALSE;
  }
  CxImage image;
  return Decode24(image, data, length, CxImage::kFormatJpeg) &&
         FromKitImage(mgr, image, true, caps, depth, KitAlpha::None, false);
}

BOOL CDirectSurf::LoadJpg(CDirectDrawMgr* mgr, const BYTE* data, DWORD length, int depth) {
  CxImage image;
  return Decode24(image, data, length, CxImage::kFormatJpeg) &&
         FromKitImage(mgr, image, false, 0, depth, KitAlpha::None, false);
}

// Unlike the other formats, an 8-bit picture is accepted here and may be converted with its own
// palette. Alpha goes into the separate mask instead of the pixels, whatever the display depth.
BOOL CDirectSurf::InitJp2(CDirectDrawMgr* mgr, const BYTE* data, DWORD length, unsigned long caps) {
  CxImage image;
  if (!data || !image.Decode(data, length, CxImage::kFormatJp2)) return FALSE;
  const KitAlpha alpha = image.AlphaIsValid() ? KitAlpha::IntoMask : KitAlpha::None;
  return FromKitImage(mgr, image, true, caps, 0, alpha, true);
}

BOOL CDirectSurf::LoadJp2(CDirectDrawMgr* mgr, const BYTE* data, DWORD length) {
  CxImage image;
  // Stricter than InitJp2: only 24-bit pictures are loaded into an existing surface.
  if (!Decode24(image, data, length, CxImage::kFormatJp2)) return FALSE;
  const KitAlpha alpha = image.AlphaIsValid() ? KitAlpha::IntoMask : KitAlpha::None;
  return FromKitImage(mgr, image, false, 0, 0, alpha, true);
}

// Any alpha plane a Targa picture has is ignored, as KitAlpha::None is passed on.
BOOL CDirectSurf::InitTga(CDirectDrawMgr* mgr, const BYTE* data, DWORD length, unsigned long caps) {
  CxImage image;
  return Decode24(image, data, length, CxImage::kFormatTga) &&
         FromKitImage(mgr, image, true, caps, 0, KitAlpha::None, false);
}

BOOL CDirectSurf::LoadTga(CDirectDrawMgr* mgr, const BYTE* data, DWORD length) {
  CxImage image;
  return Decode24(image, data, length, CxImage::kFormatTga) &&
         FromKitImage(mgr, image, false, 0, 0, KitAlpha::None, false);
}

namespace {

// The registered decoder's picture; only 24-bit pictures are taken.
bool DecodeCustom(CxImage& image, const BYTE* data, DWORD length) {
  if (!g_pCustomImageDecoder || !data) return false;
  // The decoder's own success is not enough: the picture must also be valid and of 24 bits,
  // because its rows are read directly afterwards.
  return g_pCustomImageDecoder->Decode(image, data, length) && image.IsValid() && image.GetBpp() == 24;
}

// Lets each caller bring its own condition: custom pictures pass true, kit objects pass their
// switch.
CDirectSurf::KitAlpha AlphaIfAny(const CxImage& image, bool allowed) {
  return image.AlphaIsValid() && allowed ? CDirectSurf::KitAlpha::IntoPixels : CDirectSurf::KitAlpha::None;
}

}  // namespace

BOOL CDirectSurf::InitCustom(CDirectDrawMgr* mgr, const BYTE* data, DWORD length, unsigned long caps) {
  CxImage image;
  // Alpha is used whenever the picture has it, independently of the PNG and kit switches.
  return DecodeCustom(image, data, length) &&
         FromKitImage(mgr, image, true, caps, 0, AlphaIfAny(image, true), false);
}

BOOL CDirectSurf::LoadCustom(CDirectDrawMgr* mgr, const BYTE* data, DWORD length) {
  CxImage image;
  return DecodeCustom(image, data, length) && FromKitImage(mgr, image, false, 0, 0, AlphaIfAny(image, true), false);
}

// The picture stays the caller's and is only read. The unnamed DWORD has no effect.
BOOL CDirectSurf::InitCxImage(CDirectDrawMgr* mgr, const CxImage* image, DWORD, unsigned long caps) {
  if (!image || image->GetBpp() != 24) return FALSE;
  return FromKitImage(mgr, *image, true, caps, 0, AlphaIfAny(*image, g_bLoadCxImageAlphaMasks), false);
}

BOOL CDirectSurf::LoadCxImage(CDirectDrawMgr* mgr, const CxImage* image, DWORD) {
  if (!image || image->GetBpp() != 24) return FALSE;
  // With create false the caps argument is unused, so 0 is passed; an existing surface keeps the
  // memory it was made in.
  return FromKitImage(mgr, *image, false, 0, 0, AlphaIfAny(*image, g_bLoadCxImageAlphaMasks), false);
}

BOOL CDirectSurf::Init(CDirectDrawMgr* mgr, const CxImage& image) {
  // Without a palette an indexed picture loads only where it needs no conversion.
  return FromKitImage(mgr, image, true, 0, 0, KitAlpha::None, false);
}

// This and the forms below differ from their data versions only in reading the file first; if that
// fails the surface is left alone. The pointer type picks the overload, so the lambda's const
// BYTE* reaches the data version and does not call back here.
BOOL CDirectSurf::InitPng(CDirectDrawMgr* mgr, const char* path, unsigned long caps, int depth) {
  return WithFile(path, [&](const BYTE* d, DWORD n) { return InitPng(mgr, d, n, caps, depth); });
}
BOOL CDirectSurf::LoadPng(CDirectDrawMgr* mgr, const char* path, int depth) {
  return WithFile(path, [&](const BYTE* d, DWORD n) { return LoadPng(mgr, d, n, depth); });
}
BOOL CDirectSurf::InitJpg(CDirectDrawMgr* mgr, const char* path, unsigned long caps, int depth) {
  return WithFile(path, [&](const BYTE* d, DWORD n) { return InitJpg(mgr, d, n, caps, depth); });
}
BOOL CDirectSurf::LoadJpg(CDirectDrawMgr* mgr, const char* path, int depth) {
  return WithFile(path, [&](const BYTE* d, DWORD n) { return LoadJpg(mgr, d, n, depth); });
}
BOOL CDirectSurf::InitJp2(CDirectDrawMgr* mgr, const char* path, unsigned long caps) {
  return WithFile(path, [&](const BYTE* d, DWORD n) { return InitJp2(mgr, d, n, caps); });
}
BOOL CDirectSurf::LoadJp2(CDirectDrawMgr* mgr, const char* path) {
  return WithFile(path, [&](const BYTE* d, DWORD n) { return LoadJp2(mgr, d, n); });
}
BOOL CDirectSurf::InitTga(CDirectDrawMgr* mgr, const char* path, unsigned long caps) {
  return WithFile(path, [&](const BYTE* d, DWORD n) { return InitTga(mgr, d, n, caps); });
}
BOOL CDirectSurf::LoadTga(CDirectDrawMgr* mgr, const char* path) {
  return WithFile(path, [&](const BYTE* d, DWORD n) { return LoadTga(mgr, d, n); });
}
// The path's extension is not looked at, and a missing decoder is noticed only after the file has
// been read.
BOOL CDirectSurf::InitCustom(CDirectDrawMgr* mgr, const char* path, unsigned long caps) {
  return WithFile(path, [&](const BYTE* d, DWORD n) { return InitCustom(mgr, d, n, caps); });
}
BOOL CDirectSurf::LoadCustom(CDirectDrawMgr* mgr, const char* path) {
  return WithFile(path, [&](const BYTE* d, DWORD n) { return LoadCustom(mgr, d, n); });
}

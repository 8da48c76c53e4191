// The imaging kit's image class: storage, the bottom-up padded layout, depth raising and the alpha plane.
#include "devices/display/ImageKit.h"

#include <cstring>
#include <new>

// The image is built so that a non-zero m_width means the pixel buffer exists. Create allocates
// first and sets the four size fields last, and Destroy puts them back to zero, so IsValid needs
// no other test. Decode empties the image, picks a decoder by format code and empties it again
// when that decoder fails. Pixel rows are m_pitch bytes apart but alpha rows m_width bytes apart,
// so one offset can't serve both planes.
CxImage::CxImage(DWORD /*format*/) {}

CxImage::CxImage(const BYTE* data, DWORD length, DWORD format) { Decode(data, length, format); }

// The product is taken in 64 bits before it is compared. 16384 x 1024 is exactly kMaxPixels and
// passes; 16384 x 1025 is refused although both sides are within kMaxSide.
bool CxImage::SizeAllowed(DWORD width, DWORD height) {
  return width != 0 && height != 0 && width <= kMaxSide && height <= kMaxSide &&
         static_cast<uint64_t>(width) * height <= kMaxPixels;
}

void CxImage::Destroy() {
  m_width = m_height = m_bpp = m_pitch = 0;
  m_bits.clear();
  m_bits.shrink_to_fit();
  m_palette.clear();
  m_alpha.clear();
  m_alpha.shrink_to_fit();
}

bool CxImage::Create(DWORD width, DWORD height, DWORD bpp, bool blank) {
  Destroy();
  if (!SizeAllowed(width, height) || (bpp != 8 && bpp != 24)) return false;
  // Rounds the row up to a multiple of 4: 5 pixels at 24 bits use 15 bytes, (15 + 3) & ~3 gives
  // 16, so one byte is padding.
  const DWORD pitch = ((width * (bpp / 8)) + 3) & ~3u;
  try {
    if (blank) {
      m_bits.assign(static_cast<size_t>(pitch) * height, 0);
    } else {
      m_bits.resize(static_cast<size_t>(pitch) * height);
      const DWORD used = width * (bpp / 8);
      if (used != pitch)
        for (DWORD y = 0; y < height; ++y) std::memset(m_bits.data() + size_t(y) * pitch + used, 0, pitch - used);
    }
    if (bpp == 8) {
      m_palette.resize(256);
      for (int i = 0; i < 256; ++i) {
        const BYTE v = static_cast<BYTE>(i);
        m_palette[i] = {v, v, v, 0};
      }
    }
  } catch (const std::bad_alloc&) {
    Destroy();
    return false;
  }
  m_width = width;
  m_height = height;
  m_bpp = bpp;
  m_pitch = pitch;
  return true;
}

bool CxImage::Decode(const BYTE* data, DWORD length, DWORD format) {
  Destroy();
  if (data == nullptr || length == 0) return false;
  bool ok = false;
  switch (format) {
    case kFormatPng: ok = ImageKit_DecodePng(*this, data, length); break;
    case kFormatJpeg: ok = ImageKit_DecodeJpeg(*this, data, length); break;
    case kFormatJp2: ok = ImageKit_DecodeJp2(*this, data, length); break;
    case kFormatTga: ok = ImageKit_DecodeTga(*this, data, length); break;
    default: break;
  }
  // A decoder can fail after it has called Create, so a partly written picture is dropped here.
  if (!ok) Destroy();
  return ok;
}

BYTE* CxImage::GetBits(DWORD row) {
  if (!IsValid() || row >= m_height) return nullptr;
  return m_bits.data() + static_cast<size_t>(row) * m_pitch;
}

const BYTE* CxImage::GetBits(DWORD row) const {
  if (!IsValid() || row >= m_height) return nullptr;
  return m_bits.data() + static_cast<size_t>(row) * m_pitch;
}

CxImagePalEntry* CxImage::GetPalette() { return m_bpp == 8 ? m_palette.data() : nullptr; }
const CxImagePalEntry* CxImage::GetPalette() const { return m_bpp == 8 ? m_palette.data() : nullptr; }

// The new rows are built in a separate buffer, so running out of memory leaves the image as it
// was. The alpha plane stays valid because its layout depends on width and height, not on depth.
bool CxImage::IncreaseBpp(DWORD bpp) {
  if (!IsValid() || bpp != 24) return false;
  if (m_bpp == 24) return true;
  const DWORD pitch = ((m_width * 3) + 3) & ~3u;
  std::vector<BYTE, CxUnclearedAllocator<BYTE>> bits;
  try {
    bits.resize(static_cast<size_t>(pitch) * m_height);  // every pixel is written below
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (DWORD y = 0; y < m_height; ++y) {
    const BYTE* src = m_bits.data() + static_cast<size_t>(y) * m_pitch;
    BYTE* dst = bits.data() + static_cast<size_t>(y) * pitch;
    for (DWORD x = 0; x < m_width; ++x) {
      const CxImagePalEntry& e = m_palette[src[x]];
      dst[3 * x] = e.blue;
      dst[3 * x + 1] = e.green;
      dst[3 * x + 2] = e.red;
    }
    // The resize above left these bytes uncleared and the pixel loop stops short of them.
    std::memset(dst + size_t(m_width) * 3, 0, pitch - m_width * 3);
  }
  m_bits.swap(bits);
  m_palette.clear();
  m_bpp = 24;
  m_pitch = pitch;
  return true;
}

bool CxImage::AlphaCreate(bool blank) {
  if (!IsValid()) return false;
  try {
    if (blank) {
      m_alpha.assign(static_cast<size_t>(m_width) * m_height, 255);
    } else {
      m_alpha.resize(static_cast<size_t>(m_width) * m_height);
    }
  } catch (const std::bad_alloc&) {
    // A failure also drops a plane the image had before the call.
    m_alpha.clear();
    return false;
  }
  return true;
}

BYTE CxImage::AlphaGet(DWORD x, DWORD y) const {
  if (m_alpha.empty() || x >= m_width || y >= m_height) return 0;
  return m_alpha[static_cast<size_t>(y) * m_width + x];
}

void CxImage::AlphaSet(DWORD x, DWORD y, BYTE value) {
  if (m_alpha.empty() || x >= m_width || y >= m_height) return;
  m_alpha[static_cast<size_t>(y) * m_width + x] = value;
}

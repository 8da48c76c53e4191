// Choosing an image reader by type code or file extension, and the state the readers share:
// alpha switches, the engine's source colour key and the custom decoder registration.
#include "devices/display/DirectSurfLoad.h"

#include <strings.h>

#include <cstring>
#include <new>

#include "base/fen/FenStrnCopy.h"
#include "base/platform/File.h"
#include "devices/display/DirectDrawMgr.h"
#include "devices/display/DirectSurf.h"
#include "devices/display/ImageKit.h"

BYTE g_bLoadPngAlphaMasks = 0;
BYTE g_bLoadCxImageAlphaMasks = 1;
BYTE g_bLoadJp2AlphaMasks = 0;

CDirectSurfCustomImageDecoderBase* g_pCustomImageDecoder = nullptr;
char g_sCustomImageExtension[8] = {};
DWORD g_nCustomImageType = 0;

namespace {
DWORD g_dwSourceColorKey = 0;
DWORD ReadSourceColorKey() { return g_dwSourceColorKey; }
}  // namespace

void DirectSurf_SetSourceColorKey(DWORD key) {
  g_dwSourceColorKey = key;
  CDirectSurf::s_pfnGetSourceColorKey = &ReadSourceColorKey;
}

DWORD DirectSurf_GetSourceColorKey() { return g_dwSourceColorKey; }

void DirectSurf_SetSourceColorKeyForBitDepth(BYTE red, BYTE green, BYTE blue, int depth,
                                             const PALETTEENTRY* palette) {
  switch (depth) {
    case 24:
    case 32: DirectSurf_SetSourceColorKey(DWORD(red) << 24 | DWORD(green) << 16 | DWORD(blue) << 8); return;
    case 16: DirectSurf_SetSourceColorKey(CDirectSurf::RgbToWord(red, green, blue)); return;
    case 8:
      if (!palette) return;
      for (int i = 0; i < 256; ++i) {
        if (palette[i].peRed == red && palette[i].peGreen == green && palette[i].peBlue == blue) {
          DirectSurf_SetSourceColorKey(DWORD(i));
          return;
        }
      }
      return;
    default: return;
  }
}

void CDirectSurfCustomImageDecoderBase::SetExtension(const char* extension) {
  std::memset(m_szExtension, 0, sizeof(m_szExtension));
  if (extension) std::strncpy(m_szExtension, extension, sizeof(m_szExtension) - 1);
}

BOOL DirectSurf_AddCustomImageFormat(CDirectSurfCustomImageDecoderBase* decoder) {
  if (!decoder) return FALSE;
  g_pCustomImageDecoder = decoder;
  std::memset(g_sCustomImageExtension, 0, sizeof(g_sCustomImageExtension));
  fen_strncpy(g_sCustomImageExtension, decoder->GetExtension(), 5);  // at most 4 characters
  g_nCustomImageType = decoder->GetType();
  return TRUE;
}

void DirectSurf_RemoveCustomImageFormat() {
  g_pCustomImageDecoder = nullptr;
  std::memset(g_sCustomImageExtension, 0, sizeof(g_sCustomImageExtension));
  g_nCustomImageType = 0;
}

bool DirectSurfLoad_SizeAllowed(long long width, long long height) {
  return width > 0 && height > 0 && width <= CxImage::kMaxSide && height <= CxImage::kMaxSide &&
         CxImage::SizeAllowed(DWORD(width), DWORD(height));
}

bool DirectSurfLoad_ReadFile(const char* path, std::vector<BYTE>& out) {
  out.clear();
  if (!path || !*path) return false;
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::typeBinary)) return false;
  const DWORD length = file.GetLength();
  if (length == 0 || length > kDirectSurfLoadMaxFile) return false;
  try {
    out.resize(length);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (file.Read(out.data(), length) != length) {
    out.clear();
    return false;
  }
  return true;
}

bool DirectSurfLoad_ChoosePalette(CDirectDrawMgr* mgr, int imageDepth, int compareDepth, const PALETTEENTRY* own,
                                  bool& converting, const PALETTEENTRY*& palette) {
  const int displayDepth = mgr->GetDepth();
  const int against = compareDepth > 0 ? compareDepth : displayDepth;
  converting = imageDepth != against;
  palette = nullptr;
  if (converting && displayDepth == 8 && !mgr->HaveConversionColors()) return false;
  if (converting && imageDepth == 8) palette = own;
  else if (converting && displayDepth == 8) palette = mgr->GetConversionColors();
  return true;
}

BOOL CDirectSurf::Load(CDirectDrawMgr* mgr, const BYTE* data, int type, DWORD length, DWORD key) {
  if (!data || length == 0) return FALSE;
  switch (type) {
    case 1: return LoadBmp(mgr, data, length);
    case 2: return LoadPcx(mgr, data, length);
    case 4: return LoadPid(mgr, data, length, key);
    case 5: return LoadJpg(mgr, data, length, 0);
    case 6: return LoadPng(mgr, data, length, 0);
    case 7: return LoadJp2(mgr, data, length);
    case 8: return LoadTga(mgr, data, length);
    case 9: return LoadCustom(mgr, data, length);
    case 10: return LoadCxImage(mgr, reinterpret_cast<const CxImage*>(data), length);
    default: return FALSE;  // 3, the run-length image, has no reader
  }
}

BOOL CDirectSurf::Load(CDirectDrawMgr* mgr, const char* path, DWORD key) {
  const char* dot = path ? std::strrchr(path, '.') : nullptr;
  if (!dot) return FALSE;
  auto is = [dot](const char* extension) { return *extension && strcasecmp(dot, extension) == 0; };
  if (is(".BMP")) return LoadBmp(mgr, path);
  if (is(".PCX")) return LoadPcx(mgr, path);
  if (is(".PID")) return LoadPid(mgr, path, key);
  if (is(".PNG")) return LoadPng(mgr, path, 0);
  if (is(".JPG")) return LoadJpg(mgr, path, 0);
  if (is(".JP2")) return LoadJp2(mgr, path);
  if (is(".TGA")) return LoadTga(mgr, path);
  if (is(g_sCustomImageExtension)) return LoadCustom(mgr, path);
  return FALSE;
}

BOOL CDirectSurf::InitRes(CDirectDrawMgr*, const char*, unsigned long) { return FALSE; }

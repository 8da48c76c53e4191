// Records, flag bits and result codes of the DirectDraw-shaped display device.
// The records keep the field order of the published interface; those that carry a
// pointer are larger than their nominal size on 64-bit builds, so code sizes them with
// sizeof and only their size fields hold the nominal byte counts (DDSD_SIZE and friends).
#pragma once

#include "base/platform/WinTypes.h"

// Nominal sizes stored in the records' size fields.
constexpr DWORD DDSD_SIZE = 108;
constexpr DWORD DDPF_SIZE = 32;
constexpr DWORD DDBLTFX_SIZE = 100;
constexpr DWORD DDCAPS_SIZE = 316;

// Result codes (0 success, negative failure).
constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_GENERIC = -1;
constexpr HRESULT DDERR_CANNOTDETACHSURFACE = -20;
constexpr HRESULT DDERR_OUTOFMEMORY = -108;
constexpr HRESULT DDERR_SURFACEALREADYATTACHED = -410;
constexpr HRESULT DDERR_SURFACENOTATTACHED = -460;

// Capability bits (surface caps and the description's capability word).
constexpr DWORD DDSCAPS_RENDERTARGET = 0x1;  // give the surface a drawing target of its own
constexpr DWORD DDSCAPS_ALPHA = 0x2;
constexpr DWORD DDSCAPS_BACKBUFFER = 0x4;
constexpr DWORD DDSCAPS_COMPLEX = 0x8;
constexpr DWORD DDSCAPS_FLIP = 0x10;
constexpr DWORD DDSCAPS_FRONTBUFFER = 0x20;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x40;
constexpr DWORD DDSCAPS_OVERLAY = 0x80;
constexpr DWORD DDSCAPS_PALETTE = 0x100;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x800;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x4000;
constexpr DWORD DDSCAPS_OPAQUESOURCE = 0x8000;  // blits from this surface never blend
constexpr DWORD DDSCAPS_ZBUFFER = 0x20000;
constexpr DWORD DDSCAPS_TEXTURE = 0x1000;
// Asked at creation only, never kept: whoever makes the surface writes every pixel before anything
// reads it (a decoder), so its memory need not be cleared first.
constexpr DWORD DDSCAPS_WRITTENWHOLE = 0x40000000;

// Description flags.
constexpr DWORD DDSD_CAPS = 0x1;
constexpr DWORD DDSD_HEIGHT = 0x2;
constexpr DWORD DDSD_WIDTH = 0x4;
constexpr DWORD DDSD_PITCH = 0x8;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x20;
constexpr DWORD DDSD_ZBUFFERBITDEPTH = 0x40;
constexpr DWORD DDSD_ALPHABITDEPTH = 0x80;
constexpr DWORD DDSD_LPSURFACE = 0x800;
constexpr DWORD DDSD_PIXELFORMAT = 0x1000;
constexpr DWORD DDSD_REFRESHRATE = 0x40000;
constexpr DWORD DDPF_RGB = 0x40;

// Blit flags.
constexpr DWORD DDBLT_ALPHACONST = 0x1;       // constant alpha from the effects record
constexpr DWORD DDBLT_ALPHASRC = 0x20;        // with 0x1 additive, alone: replace by source alpha
constexpr DWORD DDBLT_COLORFILL = 0x400;
constexpr DWORD DDBLT_DDFX = 0x800;
constexpr DWORD DDBLT_KEYSRC = 0x8000;
constexpr DWORD DDBLT_ROP = 0x20000;
constexpr DWORD DDBLT_WAIT = 0x1000000;
constexpr DWORD DDBLTFAST_SRCCOLORKEY = 0x1;
constexpr DWORD DDBLTFAST_WAIT = 0x10;

// Raster operations understood by the colour fill.
constexpr DWORD BLACKNESS = 0x42;
constexpr DWORD WHITENESS = 0xFF0062;

// Cooperative-level flags.
constexpr DWORD DDSCL_FULLSCREEN = 0x1;
constexpr DWORD DDSCL_NORMAL = 0x8;
constexpr DWORD DDSCL_EXCLUSIVE = 0x10;

// Colour-key flags.
constexpr DWORD DDCKEY_DESTBLT = 0x2;
constexpr DWORD DDCKEY_SRCBLT = 0x8;

// Lock flags (accepted, not used).
constexpr DWORD DDLOCK_WAIT = 0x1;
constexpr DWORD DDLOCK_NOSYSLOCK = 0x800;

// Driver capability word the device reports; the display manager reads only bit 0x08000000.
constexpr DWORD DDCAPS_DEVICE_WORD = 0x64420640;
constexpr DWORD DDCAPS_BANKSWITCHED = 0x08000000;

typedef struct _DDCOLORKEY {
  DWORD dwColorSpaceLowValue;
  DWORD dwColorSpaceHighValue;
} DDCOLORKEY, *LPDDCOLORKEY;

typedef struct _DDSCAPS {
  DWORD dwCaps;
} DDSCAPS, *LPDDSCAPS;

typedef struct _DDPIXELFORMAT {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwFourCC;
  DWORD dwRGBBitCount;
  DWORD dwRBitMask;
  DWORD dwGBitMask;
  DWORD dwBBitMask;
  DWORD dwRGBAlphaBitMask;
} DDPIXELFORMAT, *LPDDPIXELFORMAT;

typedef struct _DDSURFACEDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  LONG lPitch;
  DWORD dwBackBufferCount;
  union {
    DWORD dwRefreshRate;
    DWORD dwZBufferBitDepth;
    DWORD dwMipMapCount;
  };
  DWORD dwAlphaBitDepth;
  DWORD dwReserved;
  void* lpSurface;
  DDCOLORKEY ddckCKDestOverlay;
  DDCOLORKEY ddckCKDestBlt;
  DDCOLORKEY ddckCKSrcOverlay;
  DDCOLORKEY ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS ddsCaps;
} DDSURFACEDESC, *LPDDSURFACEDESC;

// Blit effects. The fill colour is at byte 80 and the constant alpha at byte 76 of the
// nominal 100-byte record; no pointer members, so the layout matches on every build.
typedef struct _DDBLTFX {
  DWORD dwSize;
  DWORD dwDDFX;
  DWORD dwROP;
  DWORD dwDDROP;
  DWORD dwRotationAngle;
  DWORD dwZBufferOpCode;
  DWORD dwZBufferLow;
  DWORD dwZBufferHigh;
  DWORD dwZBufferBaseDest;
  DWORD dwZDestConstBitDepth;
  DWORD dwZDestConst;
  DWORD dwZSrcConstBitDepth;
  DWORD dwZSrcConst;
  DWORD dwAlphaEdgeBlendBitDepth;
  DWORD dwAlphaEdgeBlend;
  DWORD dwReserved;
  DWORD dwAlphaDestConstBitDepth;
  DWORD dwAlphaDestConst;
  DWORD dwAlphaSrcConstBitDepth;
  DWORD dwAlphaSrcConst;
  DWORD dwFillColor;
  DDCOLORKEY ddckDestColorkey;
  DDCOLORKEY ddckSrcColorkey;
} DDBLTFX, *LPDDBLTFX;

typedef struct _DDCAPS {
  DWORD dwSize;
  DWORD dwCaps;
  DWORD dwOther[77];  // capabilities this device never reports
} DDCAPS, *LPDDCAPS;

typedef struct tagPALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
} PALETTEENTRY, *LPPALETTEENTRY;

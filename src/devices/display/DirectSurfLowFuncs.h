// The per-pixel loops of the alpha-mask blend, one per depth and 16-bit format, with and
// without a constant transparency. They sit in one table of virtual operations so that a
// faster set can replace the plain one as a whole (CDirectSurf::SetLowFuncs chooses it).
#pragma once

#include <cstdint>

#include "base/platform/WinTypes.h"

// Bytes of each static row buffer of the blends. Rows longer than this are worked in
// pieces of whole pixels, so a wide surface never writes past a buffer.
constexpr int kBlendRowBufferBytes = 12800;

// Masked blends that got past their early exits; nothing reads them.
extern int32_t g_nBltAlphaMaskCallCount;
extern int32_t g_nInternal_BltAlphaMaskCallCount;

class CDirectSurfLowFuncs {
 public:
  virtual ~CDirectSurfLowFuncs() = default;

  // Whether the Video loops, which also write a second (device) destination, pay off.
  virtual bool UseMMXToVideoForBitDepth(int depth);

  // 32 and 24 bits. Rows dstTop..dstBottom-1 of dst at dstLeftBytes, with the source
  // rows from srcTop at srcLeftBytes; f = 255 - t for the With_Alpha loops; the mask
  // pointer is at the first pixel and skips maskSkip bytes after each row.
  virtual void BltAlphaMask_DoBlit_32_With_Alpha(int dstLeftBytes, int srcLeftBytes, int srcTop, int dstLeft,
                                                 int dstTop, int dstRight, int dstBottom, BYTE* dst,
                                                 const BYTE* src, BYTE* destLine, BYTE* sourceLine, int f,
                                                 int rowBytes, const BYTE* mask, int maskSkip, int dstPitch,
                                                 int srcPitch);
  virtual void BltAlphaMask_DoBlit_32_No_Alpha(int dstLeftBytes, int srcLeftBytes, int srcTop, int dstLeft,
                                               int dstTop, int dstRight, int dstBottom, BYTE* dst, const BYTE* src,
                                               BYTE* destLine, BYTE* sourceLine, int rowBytes, const BYTE* mask,
                                               int maskSkip, int dstPitch, int srcPitch);
  virtual void BltAlphaMask_DoBlit_24_With_Alpha(int dstLeftBytes, int srcLeftBytes, int srcTop, int dstLeft,
                                                 int dstTop, int dstRight, int dstBottom, BYTE* dst,
                                                 const BYTE* src, BYTE* destLine, BYTE* sourceLine, int f,
                                                 int rowBytes, const BYTE* mask, int maskSkip, int dstPitch,
                                                 int srcPitch);
  virtual void BltAlphaMask_DoBlit_24_No_Alpha(int dstLeftBytes, int srcLeftBytes, int srcTop, int dstLeft,
                                               int dstTop, int dstRight, int dstBottom, BYTE* dst, const BYTE* src,
                                               BYTE* destLine, BYTE* sourceLine, int rowBytes, const BYTE* mask,
                                               int maskSkip, int dstPitch, int srcPitch);
  // 16 bits. dst and src point at the first pixel; the skips are in pixels; the tables are
  // the blend tables at level 0.
  virtual void BltAlphaMask_DoBlit_16_555_With_Alpha(int dstLeft, int dstTop, int dstRight, int dstBottom,
                                                     WORD* dst, const WORD* src, BYTE* destLine, int f,
                                                     const BYTE* mask, int maskSkip, int dstSkip, int srcSkip,
                                                     int width, int height, const WORD* red, const WORD* green,
                                                     const WORD* blue);
  virtual void BltAlphaMask_DoBlit_16_555_No_Alpha(int dstLeft, int dstTop, int dstRight, int dstBottom, WORD* dst,
                                                   const WORD* src, BYTE* destLine, const BYTE* mask, int maskSkip,
                                                   int dstSkip, int srcSkip, int width, int height, const WORD* red,
                                                   const WORD* green, const WORD* blue);
  virtual void BltAlphaMask_DoBlit_16_565_With_Alpha(int dstLeft, int dstTop, int dstRight, int dstBottom,
                                                     WORD* dst, const WORD* src, BYTE* destLine, int f,
                                                     const BYTE* mask, int maskSkip, int dstSkip, int srcSkip,
                                                     int width, int height, const WORD* red, const WORD* green,
                                                     const WORD* blue);
  virtual void BltAlphaMask_DoBlit_16_565_No_Alpha(int dstLeft, int dstTop, int dstRight, int dstBottom, WORD* dst,
                                                   const WORD* src, BYTE* destLine, const BYTE* mask, int maskSkip,
                                                   int dstSkip, int srcSkip, int width, int height, const WORD* red,
                                                   const WORD* green, const WORD* blue);

  // The same eight, also writing every changed byte to a second destination.
  virtual void BltAlphaMask_DoBlit_32_With_Alpha_Video(int dstLeftBytes, int srcLeftBytes, int srcTop, int dstLeft,
                                                       int dstTop, int dstRight, int dstBottom, BYTE* dst,
                                                       const BYTE* src, BYTE* destLine, BYTE* sourceLine, int f,
                                                       int rowBytes, const BYTE* mask, int maskSkip, int dstPitch,
                                                       int srcPitch, BYTE* dst2, int dst2Pitch);
  virtual void BltAlphaMask_DoBlit_32_No_Alpha_Video(int dstLeftBytes, int srcLeftBytes, int srcTop, int dstLeft,
                                                     int dstTop, int dstRight, int dstBottom, BYTE* dst,
                                                     const BYTE* src, BYTE* destLine, BYTE* sourceLine, int rowBytes,
                                                     const BYTE* mask, int maskSkip, int dstPitch, int srcPitch,
                                                     BYTE* dst2, int dst2Pitch);
  virtual void BltAlphaMask_DoBlit_24_With_Alpha_Video(int dstLeftBytes, int srcLeftBytes, int srcTop, int dstLeft,
                                                       int dstTop, int dstRight, int dstBottom, BYTE* dst,
                                                       const BYTE* src, BYTE* destLine, BYTE* sourceLine, int f,
                                                       int rowBytes, const BYTE* mask, int maskSkip, int dstPitch,
                                                       int srcPitch, BYTE* dst2, int dst2Pitch);
  virtual void BltAlphaMask_DoBlit_24_No_Alpha_Video(int dstLeftBytes, int srcLeftBytes, int srcTop, int dstLeft,
                                                     int dstTop, int dstRight, int dstBottom, BYTE* dst,
                                                     const BYTE* src, BYTE* destLine, BYTE* sourceLine, int rowBytes,
                                                     const BYTE* mask, int maskSkip, int dstPitch, int srcPitch,
                                                     BYTE* dst2, int dst2Pitch);
  virtual void BltAlphaMask_DoBlit_16_555_With_Alpha_Video(int dstLeft, int dstTop, int dstRight, int dstBottom,
                                                           WORD* dst, const WORD* src, BYTE* destLine, int f,
                                                           const BYTE* mask, int maskSkip, int dstSkip, int srcSkip,
                                                           int width, int height, const WORD* red, const WORD* green,
                                                           const WORD* blue, WORD* dst2, int dst2Pitch);
  virtual void BltAlphaMask_DoBlit_16_555_No_Alpha_Video(int dstLeft, int dstTop, int dstRight, int dstBottom,
                                                         WORD* dst, const WORD* src, BYTE* destLine, const BYTE* mask,
                                                         int maskSkip, int dstSkip, int srcSkip, int width, int height,
                                                         const WORD* red, const WORD* green, const WORD* blue,
                                                         WORD* dst2, int dst2Pitch);
  virtual void BltAlphaMask_DoBlit_16_565_With_Alpha_Video(int dstLeft, int dstTop, int dstRight, int dstBottom,
                                                           WORD* dst, const WORD* src, BYTE* destLine, int f,
                                                           const BYTE* mask, int maskSkip, int dstSkip, int srcSkip,
                                                           int width, int height, const WORD* red, const WORD* green,
                                                           const WORD* blue, WORD* dst2, int dst2Pitch);
  virtual void BltAlphaMask_DoBlit_16_565_No_Alpha_Video(int dstLeft, int dstTop, int dstRight, int dstBottom,
                                                         WORD* dst, const WORD* src, BYTE* destLine, const BYTE* mask,
                                                         int maskSkip, int dstSkip, int srcSkip, int width, int height,
                                                         const WORD* red, const WORD* green, const WORD* blue,
                                                         WORD* dst2, int dst2Pitch);
};

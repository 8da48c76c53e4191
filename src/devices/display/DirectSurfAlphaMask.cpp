// The alpha-mask blend of CDirectSurf: every source pixel weighted by the source's own
// 8-bit mask (and by a constant transparency), through the table of loops that
// SetLowFuncs chooses once for the whole program.
#include "devices/display/DirectSurf.h"
#include "devices/display/DirectSurfBlendUtil.h"
#include "devices/display/DirectSurfLowFuncs.h"

using namespace blend_util;

// Blends a rectangle of source pixels into a destination, weighting each pixel by the source's
// mask byte and by a constant transparency. Both blit methods check the rectangles and the depth,
// call SetLowFuncs so that the shared table exists, lock the destination and then the source, and
// pack everything into a MaskBlend. RunLoops then picks one loop from the table by depth, 16-bit
// format, constant transparency and the presence of a second destination. The locks are released
// in reverse order once the loop has returned.
CDirectSurfLowFuncs* CDirectSurf::s_pLowFuncs = nullptr;
// -3 means that SetLowFuncs has not run yet; after its first full run the value is 0.
int32_t CDirectSurf::s_nCurForceInstructionSet = -3;
bool CDirectSurf::s_bUseMMXToVideoFor32Bit = false;

namespace {

// The table lives until the program ends.
struct LowFuncsOwner {
  ~LowFuncsOwner() {
    delete CDirectSurf::s_pLowFuncs;
    CDirectSurf::s_pLowFuncs = nullptr;
  }
} g_lowFuncsOwner;

// Borrows every pointer, so it is valid only while the surfaces stay locked. dstBits and srcBits
// are the starts of the surfaces, whereas mask has already been moved to the rectangle.
struct MaskBlend {
  int depth;
  Format16 format;
  RECT d, s;
  BYTE* dstBits;
  int dstPitch;
  const BYTE* srcBits;
  int srcPitch;
  const BYTE* mask;  // at the rectangle's first pixel
  // Bytes from the end of one mask row of the rectangle to the start of the next: a mask 100 wide
  // and a rectangle 30 wide give 70.
  int maskSkip;
  int f;             // 255 - t
  bool constant;     // t != 0
  BYTE* video;       // second destination for the Video loops, or null
  int videoPitch;
  BYTE* destLine;
  BYTE* sourceLine;
};

// Calls the loop for the depth and format; false when there is none.
bool RunLoops(CDirectSurfLowFuncs& lf, const MaskBlend& b) {
  const int width = b.d.right - b.d.left, height = b.d.bottom - b.d.top;
  if (b.depth == 32 || b.depth == 24) {
    const int pb = b.depth / 8;
    // The 24- and 32-bit loops take the surface starts plus byte offsets: a left edge of 10 at 32
    // bits gives 40.
    const int dl = b.d.left * pb, sl = b.s.left * pb, rowBytes = width * pb;
    if (b.depth == 32 && b.video) {
      if (b.constant) {
        lf.BltAlphaMask_DoBlit_32_With_Alpha_Video(dl, sl, b.s.top, b.d.left, b.d.top, b.d.right, b.d.bottom,
                                                   b.dstBits, b.srcBits, b.destLine, b.sourceLine, b.f, rowBytes,
                                                   b.mask, b.maskSkip, b.dstPitch, b.srcPitch, b.video, b.videoPitch);
      } else {
        lf.BltAlphaMask_DoBlit_32_No_Alpha_Video(dl, sl, b.s.top, b.d.left, b.d.top, b.d.right, b.d.bottom,
                                                 b.dstBits, b.srcBits, b.destLine, b.sourceLine, rowBytes, b.mask,
                                                 b.maskSkip, b.dstPitch, b.srcPitch, b.video, b.videoPitch);
      }
    } else if (b.depth == 32) {
      if (b.constant) {
        lf.BltAlphaMask_DoBlit_32_With_Alpha(dl, sl, b.s.top, b.d.left, b.d.top, b.d.right, b.d.bottom, b.dstBits,
                                             b.srcBits, b.destLine, b.sourceLine, b.f, rowBytes, b.mask, b.maskSkip,
                                             b.dstPitch, b.srcPitch);
      } else {
        lf.BltAlphaMask_DoBlit_32_No_Alpha(dl, sl, b.s.top, b.d.left, b.d.top, b.d.right, b.d.bottom, b.dstBits,
                                           b.srcBits, b.destLine, b.sourceLine, rowBytes, b.mask, b.maskSkip,
                                           b.dstPitch, b.srcPitch);
      }
    } else if (b.constant) {
      lf.BltAlphaMask_DoBlit_24_With_Alpha(dl, sl, b.s.top, b.d.left, b.d.top, b.d.right, b.d.bottom, b.dstBits,
                                           b.srcBits, b.destLine, b.sourceLine, b.f, rowBytes, b.mask, b.maskSkip,
                                           b.dstPitch, b.srcPitch);
    } else {
      lf.BltAlphaMask_DoBlit_24_No_Alpha(dl, sl, b.s.top, b.d.left, b.d.top, b.d.right, b.d.bottom, b.dstBits,
                                         b.srcBits, b.destLine, b.sourceLine, rowBytes, b.mask, b.maskSkip,
                                         b.dstPitch, b.srcPitch);
    }
    return true;
  }
  if (b.depth != 16 || b.format == Format16::None) return false;
  // Unlike the deeper loops, the 16-bit ones receive pointers already advanced to the rectangle's
  // first pixel.
  WORD* dst = reinterpret_cast<WORD*>(b.dstBits + ptrdiff_t(b.d.top) * b.dstPitch + ptrdiff_t(b.d.left) * 2);
  const WORD* src =
      reinterpret_cast<const WORD*>(b.srcBits + ptrdiff_t(b.s.top) * b.srcPitch + ptrdiff_t(b.s.left) * 2);
  // Counted in pixels, not bytes: a pitch of 1280 and a width of 100 give 640 - 100 = 540.
  const int dstSkip = b.dstPitch / 2 - width, srcSkip = b.srcPitch / 2 - width;
  const WORD* red = CDirectSurf::s_wAlphaRedLookup[0];
  const WORD* green = CDirectSurf::s_wAlphaGreenLookup[0];
  const WORD* blue = CDirectSurf::s_wAlphaBlueLookup[0];
  const int l = b.d.left, t = b.d.top, r = b.d.right, bo = b.d.bottom;
  if (b.format == Format16::FiveFiveFive) {
    if (b.constant) {
      lf.BltAlphaMask_DoBlit_16_555_With_Alpha(l, t, r, bo, dst, src, b.destLine, b.f, b.mask, b.maskSkip, dstSkip,
                                               srcSkip, width, height, red, green, blue);
    } else {
      lf.BltAlphaMask_DoBlit_16_555_No_Alpha(l, t, r, bo, dst, src, b.destLine, b.mask, b.maskSkip, dstSkip, srcSkip,
                                             width, height, red, green, blue);
    }
  } else if (b.constant) {
    lf.BltAlphaMask_DoBlit_16_565_With_Alpha(l, t, r, bo, dst, src, b.destLine, b.f, b.mask, b.maskSkip, dstSkip,
                                             srcSkip, width, height, red, green, blue);
  } else {
    lf.BltAlphaMask_DoBlit_16_565_No_Alpha(l, t, r, bo, dst, src, b.destLine, b.mask, b.maskSkip, dstSkip, srcSkip,
                                           width, height, red, green, blue);
  }
  return true;
}

// Accepts exactly what RunLoops has a loop for, so the blits can refuse before locking anything. A
// depth added to one must be added to the other.
bool DepthHandled(int depth) {
  return depth == 32 || depth == 24 || (depth == 16 && CurrentFormat16() != Format16::None);
}

}  // namespace

void CDirectSurf::SetLowFuncs(int request) {
  // A first request of -2 has no earlier choice to keep, so it is turned into -1 and goes on to
  // build the table.
  if (s_nCurForceInstructionSet == -3 && request == -2) request = -1;
  // Once a table exists, -2 and the current value 0 keep it. Another request, such as -1, deletes
  // and rebuilds it, so no pointer to the old table may be held across this call.
  if (s_pLowFuncs && ((s_nCurForceInstructionSet != -3 && request == -2) || request == s_nCurForceInstructionSet))
    return;
  // Only the plain set exists, so every request gets it.
  s_nCurForceInstructionSet = 0;
  delete s_pLowFuncs;
  s_pLowFuncs = new CDirectSurfLowFuncs;
  s_bUseMMXToVideoFor32Bit = s_pLowFuncs->UseMMXToVideoForBitDepth(32);
}

BOOL CDirectSurf::BltAlphaMask(LPRECT dstRect, CDirectSurf* src, LPRECT srcRect, BYTE t, CDirectSurfReColor* chain) {
  if (!src) return FALSE;
  if (!src->m_pAlphaMask) return BltAlpha(dstRect, src, srcRect, t, nullptr);
  // Nothing of the source would show. At 16 bits a t of 248 leaves a weight of 7, less than one of
  // the blend tables' steps of 8. This precedes the rectangle checks, so null rectangles still
  // give TRUE here.
  if (t == 255 || (m_nDepth == 16 && t > 247)) return TRUE;
  if (!dstRect || !srcRect) return FALSE;
  ++g_nBltAlphaMaskCallCount;
  // The mask stays the original source's: the alternates carry none of their own.
  const BYTE* mask = src->m_pAlphaMask;
  const int maskWidth = src->GetWidth();
  // Gives src itself when the chain is null. Recolouring does its own blits and locks, so it has
  // to finish before the locks below are taken.
  CDirectSurf* from = ReColorChain(src, chain);
  const RECT d = *dstRect, s = *srcRect;
  // The source rectangle must fit both surfaces: pixels are read from the recoloured one, mask
  // bytes from the original.
  if (!RectsFit(d, GetWidth(), GetHeight(), s, from->GetWidth(), from->GetHeight()) ||
      !Inside(s, maskWidth, src->GetHeight()))
    return FALSE;
  if (!DepthHandled(m_nDepth)) return FALSE;
  SetLowFuncs(-2);

  // Static, so the row buffers are shared by all calls of this method and two calls must not
  // overlap.
  static BYTE byDestLine[kBlendRowBufferBytes];
  static BYTE bySourceLine[kBlendRowBufferBytes];
  DIRECTDRAWSURFACE3* writeSurface = WriteSurface();
  BYTE* dstBits = Internal_LockBytes(writeSurface, nullptr);
  if (!dstBits) return FALSE;
  DIRECTDRAWSURFACE3* readSurface = from->ReadSurface();
  BYTE* srcBits = from->Internal_LockBytes(readSurface, nullptr);
  if (!srcBits) {
    Internal_Unlock(writeSurface);
    return FALSE;
  }
  // Taken before the video surface is locked, because GetPitch() is asked again after that lock
  // for the video pitch.
  const int dstPitch = GetPitch(), srcPitch = from->GetPitch();
  BYTE* video = nullptr;
  // With a second destination the 32-bit loop is given the video memory as well, which replaces
  // the copy at the end. If this lock fails, both earlier ones are undone.
  if (s_bUseMMXToVideoFor32Bit && m_nDepth == 32 && Mirroring()) {
    video = Internal_LockBytes(m_pSurface, nullptr);
    if (!video) {
      from->Internal_Unlock(readSurface);
      Internal_Unlock(writeSurface);
      return FALSE;
    }
  }
  const int width = d.right - d.left;
  // The mask is indexed by the original source's width: for a width of 100, top 2 and left 5 start
  // at byte 205.
  const MaskBlend blend{m_nDepth,  CurrentFormat16(), d,          s,        dstBits,   dstPitch,
                        srcBits,   srcPitch,          mask + ptrdiff_t(s.top) * maskWidth + s.left,
                        maskWidth - width,            255 - t,    t != 0,   video,     video ? GetPitch() : 0,
                        byDestLine, bySourceLine};
  // The result can be ignored because DepthHandled has already ruled out the false case.
  RunLoops(*s_pLowFuncs, blend);
  if (video) Internal_Unlock(m_pSurface);
  from->Internal_Unlock(readSurface);
  Internal_Unlock(writeSurface);
  // Runs after the unlocks, and only if the loop was not given the video memory itself.
  if (!video && Mirroring()) BltSysMemCopyToVid(dstRect);
  return TRUE;
}

// Works on the device surfaces the caller names, with no recolouring and no copy to video
// afterwards. A null rectangle stands for the whole surface.
BOOL CDirectSurf::Internal_BltAlphaMask(LPRECT dstRect, DIRECTDRAWSURFACE3* dstSurface, CDirectSurf* src,
                                        DIRECTDRAWSURFACE3* srcSurface, LPRECT srcRect, BYTE t) {
  if (t == 255 || (m_nDepth == 16 && t > 247)) return TRUE;
  ++g_nInternal_BltAlphaMaskCallCount;
  if (!src || !dstSurface || !srcSurface || !src->m_pAlphaMask) return FALSE;
  const RECT d = dstRect ? *dstRect : m_rcSurface;
  const RECT s = srcRect ? *srcRect : src->m_rcSurface;
  // The given device surfaces are checked too: they are the memory the loops walk.
  if (!RectsFit(d, GetWidth(), GetHeight(), s, src->GetWidth(), src->GetHeight()) ||
      !Inside(d, dstSurface->Width(), dstSurface->Height()) || !Inside(s, srcSurface->Width(), srcSurface->Height()))
    return FALSE;
  if (!DepthHandled(m_nDepth)) return FALSE;
  SetLowFuncs(-2);

  static BYTE byDestLine[kBlendRowBufferBytes];
  static BYTE bySourceLine[kBlendRowBufferBytes];
  BYTE* dstBits = Internal_LockBytes(dstSurface, nullptr);
  if (!dstBits) return FALSE;
  // Each pitch is read straight after the lock it belongs to.
  const int dstPitch = GetPitch();
  BYTE* srcBits = src->Internal_LockBytes(srcSurface, nullptr);
  if (!srcBits) {
    Internal_Unlock(dstSurface);
    return FALSE;
  }
  const int srcPitch = src->GetPitch();
  const int width = d.right - d.left, maskWidth = src->GetWidth();
  // The null video pointer keeps RunLoops on the loops with a single destination.
  const MaskBlend blend{m_nDepth,  CurrentFormat16(), d,          s,        dstBits, dstPitch,
                        srcBits,   srcPitch,          src->m_pAlphaMask + ptrdiff_t(s.top) * maskWidth + s.left,
                        maskWidth - width,            255 - t,    t != 0,   nullptr, 0,
                        byDestLine, bySourceLine};
  RunLoops(*s_pLowFuncs, blend);
  src->Internal_Unlock(srcSurface);
  Internal_Unlock(dstSurface);
  return TRUE;
}

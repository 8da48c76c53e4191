// What the image readers share with the engine and with each other: the alpha switches, the
// engine's source colour key, the one custom image decoder and its registration, and the helpers
// that read a whole file and choose a conversion palette.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "devices/display/DDraw.h"

class CDirectDrawMgr;
class CxImage;

// Decodes PNG data into a kit picture of 24 bits (and its alpha plane), as the PNG readers do
// before they make the surface. False when the data is not a PNG the kit reads.
bool DirectSurfLoad_DecodePng(CxImage& image, const BYTE* data, DWORD length);

// What a PNG reader making a surface for `mgr` would do now: whether its pictures become 32-bit
// pixels (false: another display depth, which the kit path handles), with which key and whether
// their alpha goes into the pixels. Two equal answers make the same pixels of the same data.
struct DirectSurfPngRule {
  bool to32 = false;
  DWORD key = 0;
  bool alphaIntoPixels = false;
  bool operator==(const DirectSurfPngRule&) const = default;
};
DirectSurfPngRule DirectSurfLoad_PngRule(CDirectDrawMgr* mgr);
// Whether PNG alpha reaches the pixels (0 until the game turns it on at start-up; the engine
// clears it while it loads a page background), whether kit objects keep theirs, and a switch
// the engine saves and restores around page loads that no reader consults.
extern BYTE g_bLoadPngAlphaMasks;
extern BYTE g_bLoadCxImageAlphaMasks;
extern BYTE g_bLoadJp2AlphaMasks;

// The engine's source colour key: red << 24 | green << 16 | blue << 8 for 24- and 32-bit
// views, 0 for none. Setting it also makes it the key the 24-to-32-bit conversion turns into
// alpha 0. It lives here until the engine's image manager takes the names over.
void DirectSurf_SetSourceColorKey(DWORD key);
DWORD DirectSurf_GetSourceColorKey();
// Stores the colour in the form of a view of the given depth: 24 and 32 bits as above, 16 bits
// packed by the display's shifts, 8 bits the first entry of the palette with exactly that colour.
// Nothing is stored for another depth, a missing palette or a colour the palette lacks.
void DirectSurf_SetSourceColorKeyForBitDepth(BYTE red, BYTE green, BYTE blue, int depth,
                                             const PALETTEENTRY* palette);

// A plug-in that turns encoded bytes of one more image format into a kit picture. The game
// registers one; the readers take its items as type code 9 and its files by its extension.
class CDirectSurfCustomImageDecoderBase {
 public:
  CDirectSurfCustomImageDecoderBase() = default;
  virtual ~CDirectSurfCustomImageDecoderBase() = default;
  CDirectSurfCustomImageDecoderBase(const CDirectSurfCustomImageDecoderBase&) = delete;
  CDirectSurfCustomImageDecoderBase& operator=(const CDirectSurfCustomImageDecoderBase&) = delete;

  // Fills the empty image from length bytes; true only when it made a valid picture.
  virtual bool Decode(CxImage& image, const unsigned char* data, unsigned int length) = 0;
  // The archive item type: three letters, the first in the most significant of the low three bytes.
  DWORD GetType() const { return m_dwType; }
  // The file extension with its ".", NUL-terminated.
  const char* GetExtension() const { return m_szExtension; }

 protected:
  void SetType(DWORD type) { m_dwType = type; }
  // Keeps at most 7 characters.
  void SetExtension(const char* extension);

 private:
  DWORD m_dwType = 0;
  char m_szExtension[8] = {};
};

// The registered decoder (null when none), its extension (at most 4 characters) and its type.
extern CDirectSurfCustomImageDecoderBase* g_pCustomImageDecoder;
extern char g_sCustomImageExtension[8];
extern DWORD g_nCustomImageType;
// Registers the one decoder, replacing an earlier one; false and nothing changed for null. The
// decoder must outlive its registration; nothing here deletes it.
BOOL DirectSurf_AddCustomImageFormat(CDirectSurfCustomImageDecoderBase* decoder);
// Forgets the registered decoder (for shut-down and tests).
void DirectSurf_RemoveCustomImageFormat();

// Largest picture any reader makes a surface for (the imaging kit's limits), so that no
// header can ask for an allocation it was not checked for.
bool DirectSurfLoad_SizeAllowed(long long width, long long height);
// Whether length bytes of run-length code could hold that many values at all (a run of two
// bytes gives at most 63), so a small damaged file never gets a large buffer made for it.
inline bool DirectSurfLoad_RunLengthCanFill(size_t length, uint64_t values) {
  return values * 2 <= uint64_t(length) * 63;
}
// Largest file a file form reads into memory.
constexpr DWORD kDirectSurfLoadMaxFile = 256u << 20;
// Reads a whole file; false when it cannot be opened, is empty or too large, or reads short.
bool DirectSurfLoad_ReadFile(const char* path, std::vector<BYTE>& out);

// The conversion decision every reader makes: the image depth (8 or 24) against the comparison
// depth (0 or less: the display's). False when converting for an 8-bit display without the
// manager's conversion colours. palette is own for an indexed image being converted, the
// manager's colours for a true-colour image converted for an 8-bit display, else null.
bool DirectSurfLoad_ChoosePalette(CDirectDrawMgr* mgr, int imageDepth, int compareDepth, const PALETTEENTRY* own,
                                  bool& converting, const PALETTEENTRY*& palette);

// Little-endian fields of a byte buffer; the caller has checked the bounds.
inline DWORD DirectSurfLoad_U32(const BYTE* p) {
  return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}
inline WORD DirectSurfLoad_U16(const BYTE* p) { return WORD(p[0] | p[1] << 8); }

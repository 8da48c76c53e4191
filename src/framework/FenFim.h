// Image-composition scripts: a short text ("FIM 1.0" and one command a line) that builds one picture
// out of archive images, other scripts and texts onto an imaging-kit image.
#pragma once

#include <cstddef>
#include <functional>

#include "base/fen/FenList.h"
#include "devices/display/ImageKit.h"

class CFenRez;
class CFenText;

// What a run (with every script it runs) drew: text ids and the archive names of images and scripts,
// each once without regard to case, the most recent first. Made and owned by the caller.
class CFimDependancyInformation {
 public:
  const char* GetFirstTextID();
  // The next text id; null after the last, and the call after that starts again from the first.
  const char* GetNextTextID();
  const char* GetFirstImage();
  const char* GetNextImage();

  CFenStringList m_TextIDs;
  CFenStringList m_Images;

 private:
  CFenStringListElem* m_pTextIDCursor = nullptr;
  CFenStringListElem* m_pImageCursor = nullptr;
};

// Result codes of CreateImageFromFimData.
enum : int {
  FIM_ERR_HEADER = -1,          // no data, too short, wrong magic, nothing after the first line
  FIM_ERR_VERSION = -2,
  FIM_ERR_SECOND_START = -3,    // a start command after the first command
  FIM_ERR_NO_START = -4,        // the first command is not a start command
  FIM_ERR_STARTSIZE = -5,
  FIM_ERR_STARTIMAGE = -6,
  FIM_ERR_UNKNOWN_COMMAND = -7,
};

// Runs the script onto image. Returns the number of commands run, or one of the codes above; the
// image keeps whatever the commands made of it before an error. rez null makes every loading command
// fail; text null makes the text commands fail; dependencies may be null.
int CreateImageFromFimData(CFenRez* rez, const char* data, long length, CxImage& image, unsigned long imageType,
                           unsigned long bitsPerPixel, CFenText* text, CFimDependancyInformation* dependencies,
                           int depth);

// Whether mask behaviour is on: an image's alpha plane counts only while this is true.
extern bool g_bUsePNGAlphaMasksInFims;

// Scripts run from scripts go at most this deep; a loading command beyond it fails.
constexpr int kFimMaxNestingDepth = 8;
// The largest canvas side a command makes (start size and resampling); a process-wide setting so
// that tools can ask for less.
extern int g_nFimMaxCanvasSide;

bool IsFIMExtension(const char* name);
// The kit format code of the name's last three letters: jpg 3, png 4, tga 6, pcx 7, jp2 or 2pj 10, else 0.
int GetCXImageFormatFromName(const char* name);
// The name with its extension (from its last '.', which may stand in a folder name) replaced; an
// empty text when it would not fit outSize. Nothing written for null arguments or outSize <= 0.
void SwitchFileNameExtension(const char* name, char* out, int outSize, const char* extension);
// CFenRez::Get of the name, or else of the same name with any extension.
bool RezGetAlsoCheckWild(CFenRez* rez, const char* name, void** data, LONG* size, char** foundName,
                         int* foundNameSize);
bool RGBQUADEqual(const tagRGBQUAD& a, const tagRGBQUAD& b);

// Alpha from colour over a region (bottom-up kit rows are not involved: y counts from the top):
// alpha = ((r * mulR + addR) / divR + (g * mulG + addG) / divG + (b * mulB + addB) / divB) / 3 for
// pixels whose colour lies in [low, high], clamped to 0..255. False without an alpha plane or with a
// divisor of 0; the region is cut to the image without reordering.
bool FenComputeMaskFromColor(CxImage& image, int mulR, int mulG, int mulB, int addR, int addG, int addB, int divR,
                             int divG, int divB, int lowR, int lowG, int lowB, int highR, int highG, int highB,
                             int xmin, int ymin, int xmax, int ymax);

struct FimRunChain;

// How the text commands shrink a font until its text fits the rectangle: sizes and borders in 64ths
// of a pixel.
struct FimFitToRect {
  int increment = 64;  // below 1 counts as 64, so the shrinking always ends
  int minFontSize = 64;
  int topBorder = 0, bottomBorder = 0, leftBorder = 0, rightBorder = 0;
};
// Lays the text out into a copy of the rectangle; false when the layout fails.
using FimMeasureText = std::function<bool(int sizeX, int sizeY, int& xmin, int& ymin, int& xmax, int& ymax)>;
// Shrinks sizeX and sizeY (each only while above 0, never below the minimum) until the measured text
// lies inside the rectangle less the borders, the minimum is reached, or nothing changes any more.
void FimFitFontToRect(const FimFitToRect& fit, int xmin, int ymin, int xmax, int ymax, int& sizeX, int& sizeY,
                      const FimMeasureText& measure);

// The state of one script run and its commands. Reader operations take the command line and a
// position that they advance; each answers false, leaving its destination alone, when its operand is
// missing or invalid.
class CFimProcessor {
 public:
  CFimProcessor(unsigned long imageType, unsigned long bitsPerPixel, CFenText* text,
                CFimDependancyInformation* dependencies, int depth, const FimRunChain* chain = nullptr);

  static constexpr int kLineSize = 1024;
  static constexpr int kWordSize = 1024;

  // Reader over the whole script.
  static void SkipWhiteSpace(const char* data, long length, long& pos);
  static void SkipLine(const char* data, long length, long& pos);
  static bool OutOfData(long length, long pos) { return pos >= length; }
  // The next command line (comments removed) into line (kLineSize bytes); false when none is left.
  static bool GetCmd(const char* data, long length, long& pos, char* line);

  // Operand readers over one command line.
  static bool GetWord(const char* line, int& pos, char* word, int wordSize);
  static bool GetInt(const char* line, int& pos, int& value);
  static bool GetUnsignedChar(const char* line, int& pos, unsigned char& value);
  static bool GetBool(const char* line, int& pos, bool& value);
  static bool GetRGB(const char* line, int& pos, int& r, int& g, int& b);
  static bool GetRGB(const char* line, int& pos, unsigned char& r, unsigned char& g, unsigned char& b);
  // Reads four integers into the region when all four exist, then orders and cuts it to
  // 0..boundX, 0..boundY whether or not they did.
  static bool GetXYMinMax(const char* line, int& pos, int& xmin, int& ymin, int& xmax, int& ymax, int boundX,
                          int boundY);
  static bool GetCxImageInterpolationMethod(const char* line, int& pos, CxInterp& method);
  static bool GetCxImageOverflowMethod(const char* line, int& pos, CxOverflow& method);

  int AddImageDependancy(const char* name);
  int AddTextIDDependancy(const char* id);

  // Runs the script (the body of CreateImageFromFimData).
  int Run(CFenRez* rez, const char* data, long length, CxImage& image);

  // One handler per command word: true on success.
  bool CmdStartSize(const char* line, int pos, CxImage& image);
  bool CmdStartImage(const char* line, int pos, CxImage& image, CFenRez* rez);
  bool CmdDraw(const char* line, int pos, CxImage& image, CFenRez* rez);
  bool CmdDrawTrans(const char* line, int pos, CxImage& image, CFenRez* rez);
  bool CmdDrawAltMask(const char* line, int pos, CxImage& image, CFenRez* rez);
  bool CmdFill(const char* line, int pos, CxImage& image);
  bool CmdSetIfColorAndOnEdge(const char* line, int pos, CxImage& image);
  bool CmdSetIfColorAndNearColor(const char* line, int pos, CxImage& image);
  bool CmdRotateLeft(const char* line, int pos, CxImage& image);
  bool CmdRotateRight(const char* line, int pos, CxImage& image);
  bool CmdRotate180(const char* line, int pos, CxImage& image);
  bool CmdFlip(const char* line, int pos, CxImage& image);
  bool CmdMirror(const char* line, int pos, CxImage& image);
  bool CmdFlipInRegion(const char* line, int pos, CxImage& image);
  bool CmdMirrorInRegion(const char* line, int pos, CxImage& image);
  bool CmdSetIfColor(const char* line, int pos, CxImage& image);
  bool CmdSetIfNotColor(const char* line, int pos, CxImage& image);
  bool CmdRecolorRange(const char* line, int pos, CxImage& image);
  bool CmdResample(const char* line, int pos, CxImage& image);
  bool CmdResamplePercent(const char* line, int pos, CxImage& image);
  bool CmdTranslate(const char* line, int pos, CxImage& image);
  bool CmdRotate(const char* line, int pos, CxImage& image);
  bool CmdCreateMask(const char* line, int pos, CxImage& image);
  bool CmdFillMask(const char* line, int pos, CxImage& image);
  bool CmdSetMaskIfColor(const char* line, int pos, CxImage& image);
  bool CmdLight(const char* line, int pos, CxImage& image);
  bool CmdGamma(const char* line, int pos, CxImage& image);
  bool CmdComputeMaskFromColor(const char* line, int pos, CxImage& image);
  // The text commands (FenFimText.cpp).
  bool CmdText(const char* line, int pos, CxImage& image, CFenText* text, CFenRez* rez, int* xmin, int* ymin,
               int* xmax, int* ymax);
  bool CmdTextRaw(const char* line, int pos, CxImage& image, CFenText* text, CFenRez* rez, int* xmin, int* ymin,
                  int* xmax, int* ymax);
  bool CmdTextAllImg(const char* line, int pos, CxImage& image, CFenText* text, CFenRez* rez);
  bool CmdTextAllImgRaw(const char* line, int pos, CxImage& image, CFenText* text, CFenRez* rez);
  // Draws the archive image aligned in the rectangle by the layout flags (0x4 left, 0x8 right, 0x1 top,
  // 0x2 bottom, else centred), moved by the adjustment; its colours only.
  bool DrawImageInsteadOfText(CxImage& image, const char* name, int xmin, int ymin, int xmax, int ymax,
                              unsigned int flags, CFenRez* rez, int adjustX, int adjustY);

  // Loads the archive item name into sub (a script only when allowScripts). decoded tells whether
  // the kit could read it; false overall when the item could not be had at all.
  bool LoadSubImage(CFenRez* rez, const char* name, bool allowScripts, bool alwaysHeap, CxImage& sub, bool& decoded);

 private:
  bool DrawCommon(const char* line, int pos, CxImage& image, CFenRez* rez, int kind);
  bool RunCommand(const char* word, const char* line, int pos, CxImage& image, CFenRez* rez, bool& known);

  CFimDependancyInformation* m_pDependancies = nullptr;
  unsigned long m_dwImageType = 0;
  unsigned long m_dwBitsPerPixel = 24;
  CFenText* m_pText = nullptr;
  int m_nDepth = 0;
  const FimRunChain* m_pChain = nullptr;
};

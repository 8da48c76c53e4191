// The image-script reader: header, command lines, words and operands, the command dispatch, the
// dependency record and the name helpers of the loading commands.
#include "framework/FenFim.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <string>

#include "base/fen/FenRez.h"
#include "framework/FenFimInternal.h"

// Runs a text script that builds an image command by command. FimRunScript checks the signature
// and version, then a CFimProcessor walks the data: GetCmd cuts out one command line, GetWord
// takes its first word, and RunCommand passes the rest to the matching handler together with the
// position where that word ended. The handlers all receive the same image, so the order of
// commands matters, and a start command has to come first. The name helpers and the dependency
// record stand apart from this loop and keep no state in the processor beyond the record's
// pointer.
bool g_bUsePNGAlphaMasksInFims = false;
int g_nFimMaxCanvasSide = 8192;

namespace {

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }
bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The loop stops at the end of the shorter string, so the final comparison decides: "fim" against
// "fims" compares a zero with 's' and fails. The casts are needed because tolower is undefined for
// negative char values.
bool EqualNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

}  // namespace

// ---- dependency record ----

const char* CFimDependancyInformation::GetFirstTextID() {
  m_pTextIDCursor = m_TextIDs.GetFirst();
  return m_pTextIDCursor ? m_pTextIDCursor->GetString() : nullptr;
}

const char* CFimDependancyInformation::GetNextTextID() {
  // A null cursor means either that the walk has not begun or that it has run out, so the call
  // after a null result starts again at the first entry. Callers must stop at the first null.
  if (!m_pTextIDCursor) return GetFirstTextID();
  m_pTextIDCursor = m_pTextIDCursor->Next();
  return m_pTextIDCursor ? m_pTextIDCursor->GetString() : nullptr;
}

const char* CFimDependancyInformation::GetFirstImage() {
  m_pImageCursor = m_Images.GetFirst();
  return m_pImageCursor ? m_pImageCursor->GetString() : nullptr;
}

const char* CFimDependancyInformation::GetNextImage() {
  if (!m_pImageCursor) return GetFirstImage();
  m_pImageCursor = m_pImageCursor->Next();
  return m_pImageCursor ? m_pImageCursor->GetString() : nullptr;
}

int CFimProcessor::AddImageDependancy(const char* name) {
  if (!m_pDependancies || !name) return 0;
  // A name already recorded, in whatever case, counts as success and is not added twice. Zero is
  // left for a missing record, a null name or a failed insertion.
  if (m_pDependancies->m_Images.FindIgnoreCase(name)) return 1;
  return m_pDependancies->m_Images.AllocAndInsert(name) ? 1 : 0;
}

int CFimProcessor::AddTextIDDependancy(const char* id) {
  if (!m_pDependancies || !id) return 0;
  if (m_pDependancies->m_TextIDs.FindIgnoreCase(id)) return 1;
  return m_pDependancies->m_TextIDs.AllocAndInsert(id) ? 1 : 0;
}

// ---- names ----

bool IsFIMExtension(const char* name) {
  if (!name) return false;
  const size_t n = std::strlen(name);
  // Only the last three characters are compared, and at least one more must stand before them.
  return n > 3 && EqualNoCase(name + n - 3, "fim");
}

int GetCXImageFormatFromName(const char* name) {
  if (!name) return 0;
  const size_t n = std::strlen(name);
  if (n <= 3) return 0;
  // Looks at exactly three characters, so "a.jpeg" is tested as "peg" and gives 0, the same result
  // as a null or too short name.
  const char* ext = name + n - 3;
  if (EqualNoCase(ext, "jpg")) return 3;
  if (EqualNoCase(ext, "png")) return 4;
  if (EqualNoCase(ext, "tga")) return 6;
  if (EqualNoCase(ext, "pcx")) return 7;
  if (EqualNoCase(ext, "jp2") || EqualNoCase(ext, "2pj")) return 10;
  return 0;
}

void SwitchFileNameExtension(const char* name, char* out, int outSize, const char* extension) {
  if (!name || !out || !extension || outSize <= 0) return;
  out[0] = '\0';
  if (!*name) return;
  const char* dot = std::strrchr(name, '.');
  // A name without a dot, or whose only dot is its first character, is kept whole and the
  // extension is appended. Otherwise the old dot goes too, so the new extension must bring its
  // own: "tree.png" with ".*" keeps 4 characters and becomes "tree.*".
  const size_t keep = (!dot || dot == name) ? std::strlen(name) : static_cast<size_t>(dot - name);
  const size_t extLength = std::strlen(extension);
  // Equality is refused as well, since the terminating zero needs one more byte. The output then
  // stays empty, which callers can test for.
  if (keep + extLength >= static_cast<size_t>(outSize)) return;
  std::memcpy(out, name, keep);
  std::memcpy(out + keep, extension, extLength + 1);
}

bool RezGetAlsoCheckWild(CFenRez* rez, const char* name, void** data, LONG* size, char** foundName,
                         int* foundNameSize) {
  if (!rez) return false;
  if (rez->Get(name, data, size, foundName, foundNameSize)) return true;
  char wild[1024];
  // SwitchFileNameExtension returns without touching its output when the name is null, so the
  // buffer must already be empty for the check below to work.
  wild[0] = '\0';
  SwitchFileNameExtension(name, wild, sizeof wild, ".*");
  if (!wild[0]) return false;
  return rez->Get(wild, data, size, foundName, foundNameSize);
}

// The fourth byte of the structure, rgbReserved, takes no part in the comparison.
bool RGBQUADEqual(const tagRGBQUAD& a, const tagRGBQUAD& b) {
  return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

// ---- reader ----

CFimProcessor::CFimProcessor(unsigned long imageType, unsigned long bitsPerPixel, CFenText* text,
                             CFimDependancyInformation* dependencies, int depth, const FimRunChain* chain)
    : m_pDependancies(dependencies),
      m_dwImageType(imageType),
      m_dwBitsPerPixel(bitsPerPixel),
      m_pText(text),
      m_nDepth(depth),
      m_pChain(chain) {}

void CFimProcessor::SkipWhiteSpace(const char* data, long length, long& pos) {
  while (pos < length && IsWhite(data[pos])) ++pos;
}

// Takes the whole run of line ends, so a CR LF pair and any empty lines after it are passed in one
// call.
void CFimProcessor::SkipLine(const char* data, long length, long& pos) {
  while (pos < length && !IsLineEnd(data[pos])) ++pos;
  while (pos < length && IsLineEnd(data[pos])) ++pos;
}

// Copies the next command into line, which must have room for kLineSize bytes. Leading blanks and
// comment lines are skipped, and a comment behind a command ends it: "fill 1 # x" yields "fill 1 "
// and leaves pos at the next command.
bool CFimProcessor::GetCmd(const char* data, long length, long& pos, char* line) {
  SkipWhiteSpace(data, length, pos);
  if (pos >= length) return false;
  int count = 0;
  // Never reset within a call: once a backslash has been copied, a later '#' in the same command
  // is kept as text.
  bool backslash = false;
  while (pos < length && !IsLineEnd(data[pos])) {
    const char c = data[pos];
    if (c == '#' && !backslash) {
      SkipLine(data, length, pos);
      SkipWhiteSpace(data, length, pos);
      // With nothing collected yet the comment stood alone, so reading goes on with the line after
      // it; otherwise the command is complete.
      if (pos >= length || count > 0) break;
      continue;
    }
    if (count == kLineSize - 1) break;  // the character left over starts the next line
    if (c == '\\') backslash = true;
    line[count++] = c;
    ++pos;
  }
  line[count] = '\0';
  // Leading blanks are gone before the first character is taken, so an empty result can only mean
  // the data has run out.
  return count > 0;
}

// Reads the next word and leaves pos behind it. A word too long for the buffer is cut, yet pos
// still passes all of it, so the next operand is read from the right place. False means no word
// was left and the buffer is untouched; a quoted empty word gives true.
bool CFimProcessor::GetWord(const char* line, int& pos, char* word, int wordSize) {
  while (line[pos] && IsWhite(line[pos])) ++pos;
  if (!line[pos]) return false;
  int n = 0;
  auto put = [&](char c) {
    if (n < wordSize - 1) word[n++] = c;
  };
  while (line[pos] && !IsWhite(line[pos])) {
    const char c = line[pos];
    // A backslash makes the next character literal, so an escaped blank or quote stays inside the
    // word. One at the very end of the line is dropped.
    if (c == '\\') {
      ++pos;
      if (!line[pos]) break;
      put(line[pos++]);
    } else if (c == '"') {
      ++pos;
      while (line[pos] && line[pos] != '"') {
        if (line[pos] == '\\' && line[pos + 1]) ++pos;
        put(line[pos++]);
      }
      if (line[pos] == '"') ++pos;
      // Text right behind the quote becomes the next word: "a b"c reads as a b, then c.
      break;  // the closing quote ends the word
    } else {
      put(c);
      ++pos;
    }
  }
  word[n] = '\0';
  return true;
}

// Fails only when no word is left. Digits are read up to the first other character, so 12px gives
// 12 and abc gives 0, both with true.
bool CFimProcessor::GetInt(const char* line, int& pos, int& value) {
  char word[kWordSize];
  if (!GetWord(line, pos, word, sizeof word)) return false;
  // As atoi reads it, but saturating instead of overflowing.
  const char* p = word;
  while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + (*p - '0');
    // The cap is one above INT_MAX so that -2147483648 can still be reached after negation; a
    // positive value at the cap is brought down to 2147483647 afterwards. Capping in each round
    // also keeps the long long from overflowing on long digit strings.
    if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) v = -v;
  if (v > INT_MAX) v = INT_MAX;
  value = static_cast<int>(v);
  return true;
}

bool CFimProcessor::GetUnsignedChar(const char* line, int& pos, unsigned char& value) {
  int v = 0;
  if (!GetInt(line, pos, v)) return false;
  // Out-of-range numbers are clamped, not wrapped: 300 becomes 255 and -5 becomes 0.
  value = static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v);
  return true;
}

// Accepts just the two words, in either case. Any other word gives false and leaves value alone,
// but pos has already moved past it.
bool CFimProcessor::GetBool(const char* line, int& pos, bool& value) {
  char word[kWordSize];
  if (!GetWord(line, pos, word, sizeof word)) return false;
  if (EqualNoCase(word, "true")) {
    value = true;
    return true;
  }
  if (EqualNoCase(word, "false")) {
    value = false;
    return true;
  }
  return false;
}

bool CFimProcessor::GetRGB(const char* line, int& pos, int& r, int& g, int& b) {
  unsigned char cr = 0, cg = 0, cb = 0;
  // The unsigned char arguments select the other overload, which clamps each part to 0..255. The
  // caller's integers change only when all three were read.
  if (!GetRGB(line, pos, cr, cg, cb)) return false;
  r = cr;
  g = cg;
  b = cb;
  return true;
}

bool CFimProcessor::GetRGB(const char* line, int& pos, unsigned char& r, unsigned char& g, unsigned char& b) {
  unsigned char v[3];
  for (unsigned char& c : v)
    if (!GetUnsignedChar(line, pos, c)) return false;
  r = v[0];
  g = v[1];
  b = v[2];
  return true;
}

// Reads two corners in either order and trims them to 0..bound. "50 10 -5 20" with bounds 40 and
// 30 is swapped to x -5..50, then cut to x 0..40, y 10..20.
bool CFimProcessor::GetXYMinMax(const char* line, int& pos, int& xmin, int& ymin, int& xmax, int& ymax, int boundX,
                                int boundY) {
  int v[4];
  bool all = true;
  for (int& c : v)
    if (all && !GetInt(line, pos, c)) all = false;
  // When an operand is missing, none of the four is stored, but the values the caller passed in
  // are still ordered and trimmed below. They must therefore be initialized before the call.
  if (all) {
    xmin = v[0];
    ymin = v[1];
    xmax = v[2];
    ymax = v[3];
  }
  if (xmax < xmin) std::swap(xmin, xmax);
  if (ymax < ymin) std::swap(ymin, ymax);
  if (xmin < 0) xmin = 0;
  if (ymin < 0) ymin = 0;
  // Only the upper end is held to the bound, so a range wholly beyond it comes back reversed:
  // 60..80 with bound 40 gives 60..40.
  if (xmax > boundX) xmax = boundX;
  if (ymax > boundY) ymax = boundY;
  return all;
}

bool CFimProcessor::GetCxImageInterpolationMethod(const char* line, int& pos, CxInterp& method) {
  // The order is significant: the index plus one is cast to the method, so BILINEAR at index 1
  // gives 2. A new name also needs the loop's limit of 16 raised.
  static const char* const kNames[] = {"NEAREST_NEIGHBOUR", "BILINEAR", "BSPLINE",  "BICUBIC",  "BICUBIC2", "LANCZOS",
                                       "BOX",               "HERMITE",  "HAMMING",  "SINC",     "BLACKMAN", "BESSEL",
                                       "GAUSSIAN",          "QUADRATIC", "MITCHELL", "CATROM"};
  char word[kWordSize];
  if (!GetWord(line, pos, word, sizeof word)) return false;
  for (int i = 0; i < 16; ++i) {
    if (EqualNoCase(word, kNames[i])) {
      method = static_cast<CxInterp>(i + 1);
      return true;
    }
  }
  return false;
}

bool CFimProcessor::GetCxImageOverflowMethod(const char* line, int& pos, CxOverflow& method) {
  // Mapped by position like the interpolation names: WRAP at index 3 gives 4.
  static const char* const kNames[] = {"COLOR", "BACKGROUND", "TRANSPARENT", "WRAP", "REPEAT", "MIRROR"};
  char word[kWordSize];
  if (!GetWord(line, pos, word, sizeof word)) return false;
  for (int i = 0; i < 6; ++i) {
    if (EqualNoCase(word, kNames[i])) {
      method = static_cast<CxOverflow>(i + 1);
      return true;
    }
  }
  return false;
}

// ---- running ----

bool CFimProcessor::RunCommand(const char* word, const char* line, int pos, CxImage& image, CFenRez* rez,
                               bool& known) {
  using Plain = bool (CFimProcessor::*)(const char*, int, CxImage&);
  // Holds the commands whose handlers need nothing but the line and the image; those that also use
  // the resources or the text object are compared one by one below. Several names share a handler,
  // such as flip and flipy.
  static const struct {
    const char* name;
    Plain handler;
  } kPlain[] = {
      {"fill", &CFimProcessor::CmdFill},
      {"setifcolorandonedge", &CFimProcessor::CmdSetIfColorAndOnEdge},
      {"setifcolorandnearcolor", &CFimProcessor::CmdSetIfColorAndNearColor},
      {"rotateleft", &CFimProcessor::CmdRotateLeft},
      {"rotateright", &CFimProcessor::CmdRotateRight},
      {"rotate180", &CFimProcessor::CmdRotate180},
      {"flip", &CFimProcessor::CmdFlip},
      {"flipy", &CFimProcessor::CmdFlip},
      {"mirror", &CFimProcessor::CmdMirror},
      {"flipx", &CFimProcessor::CmdMirror},
      {"flipinregion", &CFimProcessor::CmdFlipInRegion},
      {"flipyinregion", &CFimProcessor::CmdFlipInRegion},
      {"mirrorinregion", &CFimProcessor::CmdMirrorInRegion},
      {"flipxinregion", &CFimProcessor::CmdMirrorInRegion},
      {"setifcolor", &CFimProcessor::CmdSetIfColor},
      {"setifnotcolor", &CFimProcessor::CmdSetIfNotColor},
      {"recolorrange", &CFimProcessor::CmdRecolorRange},
      {"resample", &CFimProcessor::CmdResample},
      {"resamplepercent", &CFimProcessor::CmdResamplePercent},
      {"translate", &CFimProcessor::CmdTranslate},
      {"rotate", &CFimProcessor::CmdRotate},
      {"createmask", &CFimProcessor::CmdCreateMask},
      {"fillmask", &CFimProcessor::CmdFillMask},
      {"setmaskifcolor", &CFimProcessor::CmdSetMaskIfColor},
      {"light", &CFimProcessor::CmdLight},
      {"gamma", &CFimProcessor::CmdGamma},
      {"computemaskfromcolor", &CFimProcessor::CmdComputeMaskFromColor},
  };
  // Kept apart from the return value so that the caller can tell a command that failed from a word
  // that is no command.
  known = true;
  for (const auto& c : kPlain)
    if (EqualNoCase(word, c.name)) return (this->*c.handler)(line, pos, image);
  if (EqualNoCase(word, "draw")) return CmdDraw(line, pos, image, rez);
  if (EqualNoCase(word, "drawtrans")) return CmdDrawTrans(line, pos, image, rez);
  if (EqualNoCase(word, "drawaltmask")) return CmdDrawAltMask(line, pos, image, rez);
  if (EqualNoCase(word, "text")) return CmdText(line, pos, image, m_pText, rez, nullptr, nullptr, nullptr, nullptr);
  if (EqualNoCase(word, "textraw"))
    return CmdTextRaw(line, pos, image, m_pText, rez, nullptr, nullptr, nullptr, nullptr);
  if (EqualNoCase(word, "textallimg")) return CmdTextAllImg(line, pos, image, m_pText, rez);
  if (EqualNoCase(word, "textallimgraw")) return CmdTextAllImgRaw(line, pos, image, m_pText, rez);
  known = false;
  return false;
}

// Steps over the header line without checking it, then runs commands to the end of the data and
// returns how many it ran, the start command included. An error code ends the run at once, with
// the effects of earlier commands left in the image.
int CFimProcessor::Run(CFenRez* rez, const char* data, long length, CxImage& image) {
  long pos = 0;
  while (pos < length && !IsLineEnd(data[pos])) ++pos;
  if (pos >= length) return FIM_ERR_HEADER;
  while (pos < length && IsLineEnd(data[pos])) ++pos;
  if (pos >= length) return FIM_ERR_HEADER;

  int count = 0;
  char line[kLineSize];
  char word[kWordSize];
  while (GetCmd(data, length, pos, line)) {
    int at = 0;
    if (!GetWord(line, at, word, sizeof word)) continue;
    if (EqualNoCase(word, "startsize") || EqualNoCase(word, "startimage")) {
      // Any earlier command was itself a start or came after one, so a nonzero count is enough to
      // detect a second start.
      if (count > 0) return FIM_ERR_SECOND_START;
      if (EqualNoCase(word, "startsize")) {
        if (!CmdStartSize(line, at, image)) return FIM_ERR_STARTSIZE;
      } else if (!CmdStartImage(line, at, image, rez)) {
        return FIM_ERR_STARTIMAGE;
      }
      ++count;
      continue;
    }
    if (count == 0) return FIM_ERR_NO_START;
    bool known = false;
    // The handler's result is not used: a known command that fails is still counted and the script
    // goes on.
    RunCommand(word, line, at, image, rez, known);
    if (!known) return FIM_ERR_UNKNOWN_COMMAND;
    ++count;
  }
  return count;
}

int FimRunScript(CFenRez* rez, const char* data, long length, CxImage& image, unsigned long imageType,
                 unsigned long bitsPerPixel, CFenText* text, CFimDependancyInformation* dependencies, int depth,
                 const FimRunChain* chain) {
  // Demanding 8 bytes keeps both comparisons inside the data, as together they read the 7 bytes of
  // "FIM 1.0".
  if (!data || length < 8 || std::memcmp(data, "FIM ", 4) != 0) return FIM_ERR_HEADER;
  if (std::memcmp(data + 4, "1.0", 3) != 0) return FIM_ERR_VERSION;
  CFimProcessor processor(imageType, bitsPerPixel, text, dependencies, depth, chain);
  return processor.Run(rez, data, length, image);
}

int CreateImageFromFimData(CFenRez* rez, const char* data, long length, CxImage& image, unsigned long imageType,
                           unsigned long bitsPerPixel, CFenText* text, CFimDependancyInformation* dependencies,
                           int depth) {
  // Runs the script with a null chain and passes the depth on unchanged.
  return FimRunScript(rez, data, length, image, imageType, bitsPerPixel, text, dependencies, depth, nullptr);
}

// The info-file parser, the store's section and parameter lists, and the value conversions.
#include "base/fen/FenInfo.h"

#include <locale.h>
#include <strings.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/fen/FenLog.h"
#include "base/fen/FenRez.h"
#include "base/fen/FenStrFuncs.h"
#include "base/platform/InputFile.h"
#include "base/platform/Path.h"
#include "base/platform/WinPath.h"

namespace {

// A null text stays null, so a missing value remains distinct from an empty one. The copy comes
// from new[] and its holder must free it with delete[].
char* DupText(const char* text) {
  if (!text) return nullptr;
  const size_t len = std::strlen(text);
  char* copy = new char[len + 1];
  std::memcpy(copy, text, len + 1);
  return copy;
}

// The rule for type and parameter names throughout the store: case and outer blanks do not matter.
// Names are stored as written, so every lookup has to go through this.
bool SameName(const char* a, const char* b) { return FenCompareStringIgnoreLeadingAndTrailingBlanks(a, b, true) == 0; }

bool IsCSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// 99 lies above the largest accepted base, 36, so any character that is not a digit ends the loop
// in ParseInteger.
int DigitValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// The strtol family's grammar without its dependence on the width of long: the magnitude saturates
// at the largest 64-bit value, and the callers narrow it. False when no digit was converted.
bool ParseInteger(const char* text, int base, bool& negative, uint64_t& magnitude) {
  if (base != 0 && (base < 2 || base > 36)) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (IsCSpace(*p)) ++p;
  negative = false;
  // Steps over either sign but records only the minus.
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // The prefix counts only when a hex digit follows it. Otherwise the 0 is read as an ordinary
  // digit and parsing stops at the x, so "0x" gives 0.
  if ((base == 0 || base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16) {
    p += 2;
    base = 16;
  } else if (base == 0) {
    // The leading 0 is not consumed, so a plain "0" still counts as a converted digit. "010" gives
    // 8 in base 0.
    base = p[0] == '0' ? 8 : 10;
  }
  bool any = false;
  magnitude = 0;
  // Stops at the first character that is not a digit of the base and ignores the rest: "12abc"
  // gives 12.
  for (int d; (d = DigitValue(*p)) < base; ++p) {
    any = true;
    const auto ub = static_cast<uint64_t>(base);
    const auto ud = static_cast<uint64_t>(d);
    // Testing before multiplying avoids a wrap-around. Once at UINT64_MAX the value stays there,
    // because every further digit fails the test again.
    magnitude = magnitude > (UINT64_MAX - ud) / ub ? UINT64_MAX : magnitude * ub + ud;
  }
  return any;
}

// Numbers in info files always use the decimal point, whatever locale a library switched the
// process to.
locale_t CLocale() {
  // Created on the first call and kept for the life of the process.
  static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

bool ParseDouble(const char* text, double& out) {
  char* end = nullptr;
  out = strtod_l(text, &end, CLocale());
  // strtod_l leaves end at the start when it converts nothing. Text after a valid number is
  // ignored.
  return end != text;
}

// A zero byte ends a line as well, so zeros inside the buffer split it instead of cutting off the
// load.
bool IsLineEnd(unsigned char c) { return c == '\r' || c == '\n' || c == 0; }
bool IsLeadingBlank(unsigned char c) { return c == ' ' || c == '\t' || IsLineEnd(c); }

// A character without a special meaning stands for itself, which is how a literal '#' or backslash
// gets into a line.
char TranslateEscape(char c) {
  switch (c) {
    case 'n': return '\n';
    case 't': return '\t';
    case 'v': return '\v';
    case 'b': return '\b';
    case 'r': return '\r';
    case 'f': return '\f';
    case 'a': return '\a';
    default: return c;
  }
}

// Cuts a buffer into logical lines: leading blanks and empty lines skipped, comments removed,
// escapes resolved. Never reads at or past the length.
class CLineReader {
 public:
  // The reader keeps only the pointer, so the buffer must outlive it.
  CLineReader(const char* data, int32_t length)
      : m_pData(reinterpret_cast<const unsigned char*>(data)), m_nLength(length) {}

  // The next line with at least one character into out (kLineBufferSize bytes); false at the end.
  bool Next(char* out) {
    constexpr int kMax = CFenInfo::kLineBufferSize - 1;
    for (;;) {
      SkipWhiteSpace();
      if (m_nPos >= m_nLength) return false;
      int n = 0;
      // Reset for each line, so a backslash at the end of a line is dropped and does not join the
      // next line to it.
      bool escape = false;
      while (m_nPos < m_nLength && !IsLineEnd(m_pData[m_nPos])) {
        const char c = static_cast<char>(m_pData[m_nPos]);
        // Tested before '#' and the backslash, so an escaped one is stored as text.
        if (escape) {
          out[n++] = TranslateEscape(c);
          escape = false;
        } else if (c == '#') {
          SkipLine();
          SkipWhiteSpace();
          // Text before the comment forms a complete line, including any blanks in front of the
          // '#'. With nothing stored yet, the position is already at the start of the next text,
          // and the continue avoids stepping over its first character.
          if (n > 0) break;
          continue;
        } else if (c == '\\') {
          escape = true;
        } else {
          out[n++] = c;
        }
        ++m_nPos;
        if (n == kMax) {
          // The rest of an over-long line is dropped rather than read as a line of its own, so
          // the tail of a long value can never turn into a section or parameter line.
          SkipLine();
          break;
        }
      }
      // A line of nothing but a lone backslash stores nothing and is skipped.
      if (n > 0) {
        out[n] = 0;
        return true;
      }
    }
  }

 private:
  void SkipWhiteSpace() {
    while (m_nPos < m_nLength && IsLeadingBlank(m_pData[m_nPos])) ++m_nPos;
  }
  // Also takes the whole run of line ends that follows, so CR LF pairs and empty lines go in one
  // step.
  void SkipLine() {
    while (m_nPos < m_nLength && !IsLineEnd(m_pData[m_nPos])) ++m_nPos;
    while (m_nPos < m_nLength && IsLineEnd(m_pData[m_nPos])) ++m_nPos;
  }

  const unsigned char* m_pData;
  int32_t m_nLength;
  int32_t m_nPos = 0;
};

// Reads a loose file of the game's data folder whole, with a terminating zero after its bytes.
bool ReadLooseFile(const char* name, std::vector<char>& out) {
  char folder[4096];
  if (!GetResourcePath(nullptr, folder, sizeof folder)) return false;
  std::string path;
  if (!Path_Resolve(folder, name, path)) return false;
  std::string bytes;
  // An empty file is treated like one that could not be read.
  if (!InputFile_ReadAll(path.c_str(), INT32_MAX - 1, &bytes) || bytes.empty()) return false;
  out.assign(bytes.begin(), bytes.end());
  // This zero is not part of the file; Load subtracts it from the length it passes on.
  out.push_back(0);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Conversions

namespace FenInfoConv {

int32_t ToInt32(const char* text, int32_t def, int base) {
  bool negative;
  uint64_t magnitude;
  if (!text || !ParseInteger(text, base, negative, magnitude)) return def;
  // The magnitude of INT32_MIN does not fit in an int32_t, so it is answered before the cast and
  // negation. Anything lower saturates to the same value.
  if (negative) return magnitude >= 0x80000000ull ? INT32_MIN : -static_cast<int32_t>(magnitude);
  return magnitude > INT32_MAX ? INT32_MAX : static_cast<int32_t>(magnitude);
}

uint32_t ToUInt32(const char* text, uint32_t def, int base) {
  bool negative;
  uint64_t magnitude;
  if (!text || !ParseInteger(text, base, negative, magnitude)) return def;
  if (magnitude > UINT32_MAX) return UINT32_MAX;
  const auto value = static_cast<uint32_t>(magnitude);
  // A minus sign wraps modulo 2^32, so "-1" gives 4294967295. The range check comes first, so a
  // magnitude above UINT32_MAX gives UINT32_MAX whatever its sign.
  return negative ? 0u - value : value;
}

int64_t ToInt64(const char* text, int64_t def) {
  if (!text) return def;
  // Base 0 accepts hex and octal, so "010" is 8. Only a null text returns def; text without a
  // number gives 0, unlike the 32-bit conversions above.
  return std::strtoll(text, nullptr, 0);
}

double ToDouble(const char* text, double def) {
  double value;
  if (!text || !ParseDouble(text, value)) return def;
  return value;
}

float ToFloat(const char* text, float def) {
  double value;
  if (!text || !ParseDouble(text, value)) return def;
  // The negated test lets NaN through to def along with infinities and values such as 1e40, which
  // a float cannot hold.
  if (!(std::fabs(value) <= FLT_MAX)) return def;  // also NaN
  return static_cast<float>(value);
}

// Only the two words are recognised; "1", "yes" or an empty text give def.
bool ToBool(const char* text, bool def) {
  if (!text) return def;
  if (FenCompareStringIgnoreLeadingAndTrailingBlanks(text, "true", true) == 0) return true;
  if (FenCompareStringIgnoreLeadingAndTrailingBlanks(text, "false", true) == 0) return false;
  return def;
}

}  // namespace FenInfoConv

// ---------------------------------------------------------------------------------------------
// Parameters, sections and types

CFenInfoElemParam::CFenInfoElemParam(const char* name, const char* value)
    : m_pName(DupText(name)), m_pVal(DupText(value)) {}

CFenInfoElemParam::~CFenInfoElemParam() {
  delete[] m_pName;
  delete[] m_pVal;
}

// The copy is made before the old name is freed, so text may point into the current name. SetVal
// keeps the same order.
void CFenInfoElemParam::SetName(const char* text) {
  char* copy = DupText(text);
  delete[] m_pName;
  m_pName = copy;
}

void CFenInfoElemParam::SetVal(const char* text) {
  char* copy = DupText(text);
  delete[] m_pVal;
  m_pVal = copy;
}

// The element owns its parameters. The next pointer is read before each delete, and the list is
// reset only after its nodes are gone.
CFenInfoElem::~CFenInfoElem() {
  CFenInfoElemParam* p = GetFirstParam();
  while (p) {
    CFenInfoElemParam* next = p->Next();
    delete p;
    p = next;
  }
  m_Params.FastDeleteAll();
}

CFenInfoElemParam* CFenInfoElem::GetParam(const char* name) const {
  for (CFenInfoElemParam* p = GetFirstParam(); p; p = p->Next())
    if (SameName(p->GetName(), name)) return p;
  return nullptr;
}

// def covers both a missing parameter and, through the parameter's own getter, whatever that
// leaves to the default. The typed getters below follow the same pattern, the 32-bit and long ones
// asking for base 10.
const char* CFenInfoElem::GetVal(const char* name, const char* def) const {
  const CFenInfoElemParam* p = GetParam(name);
  return p ? p->GetVal(def) : def;
}

int CFenInfoElem::GetValInt(const char* name, int def) const {
  const CFenInfoElemParam* p = GetParam(name);
  return p ? p->GetValInt(def, 10) : def;
}

LONG CFenInfoElem::GetValLong(const char* name, LONG def) const {
  const CFenInfoElemParam* p = GetParam(name);
  return p ? p->GetValLong(def, 10) : def;
}

unsigned int CFenInfoElem::GetValUnsignedInt(const char* name, unsigned int def) const {
  const CFenInfoElemParam* p = GetParam(name);
  return p ? p->GetValUnsignedInt(def, 10) : def;
}

ULONG CFenInfoElem::GetValUnsignedLong(const char* name, ULONG def) const {
  const CFenInfoElemParam* p = GetParam(name);
  return p ? p->GetValUnsignedLong(def, 10) : def;
}

int64_t CFenInfoElem::GetValInt64(const char* name, int64_t def) const {
  const CFenInfoElemParam* p = GetParam(name);
  return p ? p->GetValInt64(def) : def;
}

float CFenInfoElem::GetValFloat(const char* name, float def) const {
  const CFenInfoElemParam* p = GetParam(name);
  return p ? p->GetValFloat(def) : def;
}

double CFenInfoElem::GetValDouble(const char* name, double def) const {
  const CFenInfoElemParam* p = GetParam(name);
  return p ? p->GetValDouble(def) : def;
}

bool CFenInfoElem::GetValBool(const char* name, bool def) const {
  const CFenInfoElemParam* p = GetParam(name);
  return p ? p->GetValBool(def) : def;
}

// The first value of a name wins: after "a=1", adding "a=2" returns false and changes nothing. A
// new parameter belongs to the element, whose destructor frees it.
bool CFenInfoElem::AddParam(const char* name, const char* value) {
  if (GetParam(name)) return false;
  m_Params.InsertLast(new CFenInfoElemParam(name, value));
  return true;
}

CFenInfoType::CFenInfoType(const char* name) : m_pName(DupText(name)) {}

CFenInfoType::~CFenInfoType() {
  CFenInfoElem* e = GetFirstElem();
  while (e) {
    CFenInfoElem* next = e->Next();
    delete e;
    e = next;
  }
  m_Elems.FastDeleteAll();
  delete[] m_pName;
}

// Always appends, so repeated sections of one type become separate elements in file order. The
// type keeps ownership of the returned element.
CFenInfoElem* CFenInfoType::AddElem() {
  auto* e = new CFenInfoElem(this);
  m_Elems.InsertLast(e);
  return e;
}

// ---------------------------------------------------------------------------------------------
// The store

CFenInfo::~CFenInfo() { Clear(); }

// Deleting a type deletes its elements and their parameters, so any element pointer or value text
// obtained earlier is dead after this.
void CFenInfo::Clear() {
  CFenInfoType* t = GetFirstType();
  while (t) {
    CFenInfoType* next = t->Next();
    delete t;
    t = next;
  }
  m_Types.FastDeleteAll();
}

CFenInfoType* CFenInfo::GetType(const char* name) const {
  if (!name) return nullptr;
  for (CFenInfoType* t = GetFirstType(); t; t = t->Next())
    if (SameName(t->GetTypeName(), name)) return t;
  return nullptr;
}

// Sections whose names differ only in case or outer blanks share one type, which keeps the
// spelling seen first.
CFenInfoType* CFenInfo::GetOrAddType(const char* name) {
  if (CFenInfoType* t = GetType(name)) return t;
  auto* t = new CFenInfoType(name);
  m_Types.InsertLast(t);
  return t;
}

// Adds to what the store already holds, so several buffers can be loaded one after another; call
// Clear first for a fresh start. With a virtualName, only the blocks under a matching [[name]]
// marker are taken; without one, such a marker is read as an ordinary section line.
bool CFenInfo::LoadFromBuf(const char* data, int32_t length, const char* virtualName) {
  if (!data || length < 1) return false;
  const bool selecting = virtualName != nullptr;
  const size_t wantedLength = selecting ? std::strlen(virtualName) : 0;
  // An empty virtualName selects the text before the first marker, and also the text after unnamed
  // markers.
  bool taking = !selecting || wantedLength == 0;
  CFenInfoElem* open = nullptr;
  std::unique_ptr<char[]> line(new char[kLineBufferSize]);
  CLineReader reader(data, length);
  while (reader.Next(line.get())) {
    char* text = line.get();
    if (m_pLog) {
      if (!selecting)
        m_pLog->printf("CFenInfo::Load line = %s\n", text);
      else
        m_pLog->printf("CFenInfo::Load %s line = %s\n", taking ? "including" : "skipping", text);
    }
    if (selecting && text[0] == '[' && text[1] == '[') {
      const char* close = std::strchr(text + 2, ']');
      // An unclosed marker fails the whole load, but sections added before it stay in the store.
      if (!close) return false;
      const size_t nameLength = static_cast<size_t>(close - (text + 2));
      // A marker name of fewer than two characters counts as unnamed, so the text after it is
      // taken only for an empty virtualName.
      if (nameLength < 2)
        taking = wantedLength == 0;
      else
        taking = nameLength == wantedLength && strncasecmp(text + 2, virtualName, nameLength) == 0;
      continue;
    }
    if (!taking) continue;
    if (text[0] == '[') {
      char* close = std::strchr(text + 1, ']');
      if (!close) {
        open = nullptr;  // the parameters of a malformed section go nowhere
        continue;
      }
      *close = 0;
      // The name ends at the first ']' and the rest of the line is ignored. A new element is
      // opened even when the type already exists.
      open = GetOrAddType(text + 1)->AddElem();
      continue;
    }
    // Parameters before the first section, or after a malformed one, have no element to go to.
    if (!open) continue;
    // Only the first '=' separates, so "a=b=c" stores the value "b=c" under "a". Lines without '='
    // or with nothing before it are skipped.
    char* equals = std::strchr(text, '=');
    if (!equals || equals == text) continue;
    *equals = 0;
    // The result is ignored on purpose: a repeated name in one section keeps its first value.
    open->AddParam(text, equals + 1);
  }
  return true;
}

bool CFenInfo::Load(const char* fileName, CFenRez* rez, const char* metaFile) {
  if (!fileName || !fileName[0]) return false;
  if (m_pLog)
    m_pLog->printf("CFenInfo::Load fileName = %s rez = %s metaFile = %s\n", fileName, rez ? "yes" : "no",
                   metaFile ? metaFile : "(none)");
  // With a metaFile, that is the file actually read, and fileName becomes the name of the block to
  // pick out of it.
  const char* source = metaFile ? metaFile : fileName;
  const char* virtualName = metaFile ? fileName : nullptr;
  if (rez) {
    void* data = nullptr;
    LONG size = -1;
    if (!rez->Get(source, &data, &size, nullptr, nullptr)) return false;
    // Ownership is taken before the size check, so the buffer is freed on every way out.
    const std::unique_ptr<char[]> owned(static_cast<char*>(data));
    if (!owned || size <= 0) return false;
    return LoadFromBuf(owned.get(), size, virtualName);
  }
  std::vector<char> buffer;
  if (!ReadLooseFile(source, buffer)) return false;
  return LoadFromBuf(buffer.data(), static_cast<int32_t>(buffer.size() - 1), virtualName);
}

// Reports failure in every case and leaves the store unchanged; the log line is its only effect.
bool CFenInfo::LoadFromWinResource(const char* name, const char* type, HINSTANCE, const char*) {
  if (m_pLog)
    m_pLog->printf("WARNING - CFenInfo::LoadFromWinResource() - no embedded resource %s of type %s here\n",
                   name ? name : "(null)", type ? type : "(null)");
  return false;
}

// Without selParam the type's first element is returned. With it, the first element whose
// parameter equals selValue is returned, and a null selValue matches nothing. ignoreCase affects
// only the value, since names ignore case anyway.
CFenInfoElem* CFenInfo::GetElem(const char* type, const char* selParam, const char* selValue,
                                bool ignoreCase) const {
  const CFenInfoType* t = GetType(type);
  if (!t) return nullptr;
  if (!selParam) return t->GetFirstElem();
  if (!selValue) return nullptr;
  for (CFenInfoElem* e = t->GetFirstElem(); e; e = e->Next()) {
    const CFenInfoElemParam* p = e->GetParam(selParam);
    if (p && FenCompareStringIgnoreLeadingAndTrailingBlanks(p->GetVal(), selValue, ignoreCase) == 0) return e;
  }
  return nullptr;
}

const char* CFenInfo::GetVal(const char* type, const char* selParam, const char* selValue, const char* name,
                             const char* def, bool ignoreCase) const {
  if (!type || !name) return def;
  const CFenInfoElem* e = GetElem(type, selParam, selValue, ignoreCase);
  return e ? e->GetVal(name, def) : def;
}

// Each use defines one typed getter that picks the element and hands the conversion to the
// element's getter of the same name. A null type needs no test here, because GetType finds nothing
// for it and def comes back.
#define FEN_INFO_TYPED_GETTER(Ret, Getter)                                                                  \
  Ret CFenInfo::Getter(const char* type, const char* selParam, const char* selValue, const char* name, Ret def, \
                       bool ignoreCase) const {                                                              \
    if (!name) return def;                                                                                   \
    const CFenInfoElem* e = GetElem(type, selParam, selValue, ignoreCase);                                   \
    return e ? e->Getter(name, def) : def;                                                                   \
  }

FEN_INFO_TYPED_GETTER(int, GetValInt)
FEN_INFO_TYPED_GETTER(LONG, GetValLong)
FEN_INFO_TYPED_GETTER(unsigned int, GetValUnsignedInt)
FEN_INFO_TYPED_GETTER(ULONG, GetValUnsignedLong)
FEN_INFO_TYPED_GETTER(int64_t, GetValInt64)
FEN_INFO_TYPED_GETTER(float, GetValFloat)
FEN_INFO_TYPED_GETTER(double, GetValDouble)
FEN_INFO_TYPED_GETTER(bool, GetValBool)

#undef FEN_INFO_TYPED_GETTER

void CFenInfo::DumpToLog() const {
  // Without a log there is nowhere to write, so the store is not walked at all.
  if (!m_pLog) return;
  m_pLog->printf("CFenInfo::DumpToLog start\n");
  for (const CFenInfoType* t = GetFirstType(); t; t = t->Next()) {
    m_pLog->printf("  type = %s\n", t->GetTypeName());
    for (const CFenInfoElem* e = t->GetFirstElem(); e; e = e->Next()) {
      m_pLog->printf("    ---\n");
      for (const CFenInfoElemParam* p = e->GetFirstParam(); p; p = p->Next())
        m_pLog->printf("      name = %s val = %s\n", p->GetName() ? p->GetName() : "(null)",
                       p->GetVal("(null)"));
    }
  }
  m_pLog->printf("CFenInfo::DumpToLog end\n");
}

// A null type or name matches all of them, and a null keep spares no character. Values are
// overwritten in place and keep their length: "ab1" with replacement '*' and keep "1" becomes
// "**1".
void CFenInfo::ReplaceCharsWithString(const char* type, const char* name, char replacement, const char* keep) {
  for (CFenInfoType* t = GetFirstType(); t; t = t->Next()) {
    if (type && !SameName(t->GetTypeName(), type)) continue;
    for (CFenInfoElem* e = t->GetFirstElem(); e; e = e->Next()) {
      for (CFenInfoElemParam* p = e->GetFirstParam(); p; p = p->Next()) {
        if ((name && !SameName(p->GetName(), name)) || !p->m_pVal) continue;
        for (char* c = p->m_pVal; *c; ++c)
          if (!keep || !std::strchr(keep, *c)) *c = replacement;
      }
    }
  }
}

// Moves pos past the word it reads, so repeated calls walk through the text: a "b c" d gives a,
// then b c, then d. False means no word was left, and out is then untouched.
bool CFenInfo::GetWord(const char* text, int& pos, char* out, int outSize) {
  if (!text || !out || outSize < 1 || pos < 0) return false;
  while (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r' || text[pos] == '\n') ++pos;
  if (!text[pos]) return false;
  int n = 0;
  auto store = [&](char c) {
    // A word too long for out is cut, but the scan goes on to its end, so the next call does not
    // start in the middle of it.
    if (n < outSize - 1) out[n++] = c;
  };
  bool quoted = false;
  while (const char c = text[pos]) {
    ++pos;
    if (c == '\\') {
      if (!text[pos]) break;
      // The character after a backslash is taken literally, with no translation: \n gives n. Lines
      // from CLineReader have had their escapes resolved already, so a backslash meant for this
      // step must be doubled in the file.
      store(text[pos++]);
    } else if (c == '"') {
      // A closing quote ends the word at once, and an empty pair gives an empty word with a true
      // result. An opening quote may also come in the middle of a word: ab"c d" gives abc d.
      if (quoted) break;
      quoted = true;
    } else if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
      break;
    } else {
      store(c);
    }
  }
  out[n] = 0;
  return true;
}

bool CFenInfo::GetInt(const char* text, int& pos, int& out) {
  std::unique_ptr<char[]> word(new char[kLineBufferSize]);
  if (!GetWord(text, pos, word.get(), kLineBufferSize)) return false;
  // A word that is not a number gives 0 and still counts as success; only running out of words is
  // a failure.
  out = FenInfoConv::ToInt32(word.get(), 0, 10);  // atoi's answer, without its overflow
  return true;
}

bool CFenInfo::GetRect(const char* text, int& pos, int& left, int& top, int& right, int& bottom, int minLeft,
                       int minTop, int maxRight, int maxBottom) {
  // The numbers are read in the order left, top, right, bottom. If one is missing, pos and the
  // outputs already read keep their new values.
  if (!GetInt(text, pos, left) || !GetInt(text, pos, top) || !GetInt(text, pos, right) ||
      !GetInt(text, pos, bottom))
    return false;
  // The sides are put in order before the limits apply, so each limit meets the right side. "50 10
  // -5 20" with limits 0, 0, 40, 40 becomes left 0, top 10, right 40, bottom 20.
  if (left > right) Fen_SwapInt(left, right);
  if (top > bottom) Fen_SwapInt(top, bottom);
  if (left < minLeft) left = minLeft;
  if (top < minTop) top = minTop;
  if (right > maxRight) right = maxRight;
  if (bottom > maxBottom) bottom = maxBottom;
  return true;
}

void Fen_SwapInt(int& a, int& b) {
  const int t = a;
  a = b;
  b = t;
}

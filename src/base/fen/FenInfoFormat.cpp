// Checking a format text against typed arguments, and formatting with it one conversion at a time
// so that nothing the text says can read a missing argument or write past the caller's room.
#include "base/fen/FenInfoFormat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/fen/FenInfoLoad.h"
#include "base/fen/FenLog.h"
#include "base/fen/FenStrnCopy.h"

// Runs printf formats that come from info files against a typed argument list. A format is first
// walked by FenFormatFits, which parses each conversion and consumes the arguments it needs;
// FenFormatChecked then repeats the same walk and prints. Both rely on ParseSpec and take
// arguments in the same order, so a change to one walk must be made in the other. FenInfoFormat
// chooses between the localised text and the caller's default before printing. Output goes through
// COutput, which keeps room for the terminator.
int64_t CFenFormatArg::AsSigned() const {
  if (m_Kind == Kind::Signed) return m_Value.i;
  if (m_nBytes <= 4) return static_cast<int32_t>(static_cast<uint32_t>(m_Value.u));
  return static_cast<int64_t>(m_Value.u);
}

// Mirrors AsSigned: a signed value is cut to its own width before widening, so an int of -1 gives
// 4294967295, not the 64-bit maximum.
uint64_t CFenFormatArg::AsUnsigned() const {
  if (m_Kind == Kind::Unsigned) return m_Value.u;
  if (m_nBytes <= 4) return static_cast<uint32_t>(static_cast<int32_t>(m_Value.i));
  return static_cast<uint64_t>(m_Value.i);
}

namespace {

constexpr char kFlags[] = "-+ #0'";

// One conversion of a format text, flags kept once each whatever the text repeats.
struct Spec {
  bool flag[sizeof kFlags - 1] = {};
  bool widthStar = false;
  int width = -1;  // -1: none
  bool precisionStar = false;
  int precision = -1;  // -1: none
  char conversion = 0;
};

// The limit is tested after each digit, so value cannot overflow however long the digit run is. No
// digits at all gives 0, which makes "%.f" a precision of 0, as in C.
bool ReadNumber(const char*& p, int& out) {
  long value = 0;
  while (*p >= '0' && *p <= '9') {
    value = value * 10 + (*p++ - '0');
    if (value > kFenFormatMaxField) return false;
  }
  out = static_cast<int>(value);
  return true;
}

// Reads the conversion after a "%" and leaves p after it. False when the text is not usable.
bool ParseSpec(const char*& p, Spec& spec) {
  // The test of *p comes first because strchr also finds the terminator. A leading 0 is taken here
  // as a flag, so "%08d" gives the flag 0 and a width of 8.
  for (const char* f; *p && (f = std::strchr(kFlags, *p)) != nullptr; ++p) spec.flag[f - kFlags] = true;
  if (*p == '*') {
    spec.widthStar = true;
    ++p;
  } else if (*p >= '0' && *p <= '9') {
    if (!ReadNumber(p, spec.width)) return false;
  }
  if (*p == '.') {
    ++p;
    if (*p == '*') {
      spec.precisionStar = true;
      ++p;
    } else if (!ReadNumber(p, spec.precision)) {
      return false;
    }
  }
  // Length modifiers are accepted and ignored: each value prints at its own type.
  if ((p[0] == 'h' && p[1] == 'h') || (p[0] == 'l' && p[1] == 'l'))
    p += 2;
  else if (*p && std::strchr("hlLqjzt", *p))
    ++p;
  // The terminator needs its own test, as strchr would match it; "%5" at the end of a text fails
  // here.
  if (!*p || !std::strchr("diuoxXceEfFgGaAsp", *p)) return false;  // also %n, %m and "$"
  spec.conversion = *p++;
  return true;
}

bool Accepts(char conversion, const CFenFormatArg& arg) {
  switch (conversion) {
    case 's': return arg.GetKind() == CFenFormatArg::Kind::String;
    case 'p':
      return arg.GetKind() == CFenFormatArg::Kind::Pointer || arg.GetKind() == CFenFormatArg::Kind::String;
    case 'd': case 'i': case 'u': case 'o': case 'x': case 'X': case 'c': return arg.IsInteger();
    // ParseSpec lets only its listed letters through, so what remains here is the floating group.
    default: return arg.GetKind() == CFenFormatArg::Kind::Float;
  }
}

// Limits star arguments to the range allowed for written numbers. It also lets Render negate a
// width without overflow and keeps each number to four digits.
int Clamp(int64_t value) {
  if (value > kFenFormatMaxField) return kFenFormatMaxField;
  if (value < -kFenFormatMaxField) return -kFenFormatMaxField;
  return static_cast<int>(value);
}

// Appends bytes to the caller's buffer, never past size-1, and counts what was placed.
class COutput {
 public:
  COutput(char* buffer, size_t size) : m_pBuffer(buffer), m_nSize(size) {}
  void Put(char c) {
    if (m_nPos + 1 < m_nSize) m_pBuffer[m_nPos++] = c;
  }
  template <typename T>
  void Print(const char* spec, T value) {
    if (m_nPos + 1 >= m_nSize) return;
    const int n = std::snprintf(m_pBuffer + m_nPos, m_nSize - m_nPos, spec, value);
    // snprintf returns the length it wanted, not what it stored, so the advance is capped: with
    // size 8, position 5 and a result of 10, the position moves by 2 to 7, where the terminator
    // goes.
    if (n > 0) m_nPos += std::min(static_cast<size_t>(n), m_nSize - 1 - m_nPos);
  }
  int Finish() {
    m_pBuffer[m_nPos] = 0;
    return static_cast<int>(m_nPos);
  }

 private:
  char* m_pBuffer;
  size_t m_nSize;
  size_t m_nPos = 0;
};

// Rebuilds the conversion from its parsed parts instead of passing the text's own bytes to
// snprintf. Arguments are consumed in C order: width, precision, then the value. There is no
// bounds check on next, so FenFormatFits must have accepted the same arguments.
void Render(COutput& out, Spec spec, const CFenFormatArg* args, size_t& next) {
  if (spec.widthStar) {
    const int w = Clamp(args[next++].AsSigned());
    if (w < 0) spec.flag[0] = true;  // a negative width means left-justified, as in C
    spec.width = w < 0 ? -w : w;
  }
  if (spec.precisionStar) {
    const int prec = Clamp(args[next++].AsSigned());
    spec.precision = prec < 0 ? -1 : prec;  // a negative precision counts as none
  }
  const CFenFormatArg& arg = args[next++];
  // The longest result is 20 bytes: the percent sign, 6 flags, 4 width digits, a point with 4
  // precision digits, "ll", the conversion and the terminator. Raising kFenFormatMaxField or
  // adding flags uses up the spare room.
  char format[40];
  size_t n = 0;
  format[n++] = '%';
  for (size_t i = 0; i < sizeof spec.flag; ++i)
    if (spec.flag[i]) format[n++] = kFlags[i];
  if (spec.width >= 0) n += static_cast<size_t>(std::snprintf(format + n, sizeof format - n, "%d", spec.width));
  if (spec.precision >= 0)
    n += static_cast<size_t>(std::snprintf(format + n, sizeof format - n, ".%d", spec.precision));
  const char c = spec.conversion;
  const bool integer = std::strchr("diuoxX", c) != nullptr;
  // The text's own length modifier was dropped, so "ll" is added to match the 64-bit casts below.
  if (integer) {
    format[n++] = 'l';
    format[n++] = 'l';
  }
  format[n++] = c;
  format[n] = 0;
  if (c == 'd' || c == 'i')
    out.Print(format, static_cast<long long>(arg.AsSigned()));
  else if (integer)
    out.Print(format, static_cast<unsigned long long>(arg.AsUnsigned()));
  else if (c == 'c')
    out.Print(format, static_cast<int>(static_cast<unsigned char>(arg.AsUnsigned())));
  else if (c == 's')
    out.Print(format, arg.AsString() ? arg.AsString() : "(null)");
  else if (c == 'p')
    out.Print(format, arg.AsPointer());
  else
    out.Print(format, arg.AsDouble());
}

}  // namespace

bool FenFormatFits(const char* format, const CFenFormatArg* args, size_t count) {
  if (!format) return false;
  size_t next = 0;
  // Counts an argument as used even if its kind is refused, which does not matter because every
  // refusal ends the check.
  auto take = [&](auto&& accepts) { return next < count && accepts(args[next++]); };
  auto integer = [](const CFenFormatArg& a) { return a.IsInteger(); };
  for (const char* p = format; *p;) {
    if (*p++ != '%') continue;
    if (*p == '%') {
      ++p;
      continue;
    }
    Spec spec;
    if (!ParseSpec(p, spec)) return false;
    if (spec.widthStar && !take(integer)) return false;
    if (spec.precisionStar && !take(integer)) return false;
    if (!take([&](const CFenFormatArg& a) { return Accepts(spec.conversion, a); })) return false;
  }
  return true;
}

int FenFormatChecked(char* buffer, size_t size, const char* format, const CFenFormatArg* args, size_t count) {
  if (!buffer || size == 0) return 0;
  COutput out(buffer, size);
  // An unusable format leaves the empty text and returns 0.
  if (!FenFormatFits(format, args, count)) return out.Finish();
  size_t next = 0;
  for (const char* p = format; *p;) {
    if (*p != '%') {
      out.Put(*p++);
      continue;
    }
    ++p;
    if (*p == '%') {
      out.Put(*p++);
      continue;
    }
    Spec spec;
    // The result can be ignored because FenFormatFits has already parsed this same text.
    ParseSpec(p, spec);
    Render(out, spec, args, next);
  }
  return out.Finish();
}

int FenInfoFormat(char* buffer, size_t size, const char* key, const char* defaultFormat, const CFenFormatArg* args,
                  size_t count) {
  if (!buffer || size == 0) return 0;
  buffer[0] = 0;
  if (!key) return 0;
  char text[256] = {};
  const char* format = nullptr;
  if (const char* localised = GetFenInfoStringByID("string", key, "val", nullptr)) {
    // The check runs on the cut copy, so a conversion split by the cut is judged as it would be
    // printed.
    fen_strncpy(text, localised, 255);  // at most 254 characters, as every localised format
    if (FenFormatFits(text, args, count))
      format = text;
    else
      g_Log.printf("WARNING - fifsprintf() - the text of %s does not fit its arguments; the default is used\n", key);
  }
  if (!format && defaultFormat) {
    if (FenFormatFits(defaultFormat, args, count))
      format = defaultFormat;
    else
      g_Log.printf("ERROR - fifsprintf() - the default text of %s does not fit its arguments\n", key);
  }
  if (!format) return 0;
  return FenFormatChecked(buffer, size, format, args, count);
}

// The text is cut twice: to 254 characters in the local copy, then to the caller's size.
char* fifstrcpy(char* dst, size_t size, const char* key) {
  if (!dst || !key) return nullptr;
  char text[256] = {};
  FenInfoLoadString(key, text, 255, "");
  fen_strncpy(dst, text, size);
  return dst;
}

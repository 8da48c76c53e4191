// Localised texts used as printf formats. Texts come from info files that may be loose files
// beside the program, so a text is only used as a format when every conversion in it fits the
// arguments the calling code passes; otherwise the caller's own default text is used instead.
// Output always stays within the caller's room.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

// One argument of a checked format, with the kind the conversions are checked against. Integers
// keep their promoted width and signedness, so "%u" of -1 as an int gives 4294967295 as in C.
class CFenFormatArg {
 public:
  enum class Kind : uint8_t { Signed, Unsigned, Float, String, Pointer };

  template <typename T>
    requires std::integral<T>
  CFenFormatArg(T value) {  // NOLINT: implicit on purpose
    // Types narrower than int are promoted to int, as in a call through "...".
    constexpr bool promoted = sizeof(T) < sizeof(int);
    m_Kind = (promoted || std::is_signed_v<T>) ? Kind::Signed : Kind::Unsigned;
    m_nBytes = promoted ? sizeof(int) : sizeof(T);
    if (m_Kind == Kind::Signed)
      m_Value.i = static_cast<int64_t>(value);
    else
      m_Value.u = static_cast<uint64_t>(value);
  }
  template <typename T>
    requires std::is_enum_v<T>
  CFenFormatArg(T value) : CFenFormatArg(static_cast<std::underlying_type_t<T>>(value)) {}  // NOLINT
  CFenFormatArg(double value) : m_Kind(Kind::Float), m_nBytes(sizeof(double)) { m_Value.d = value; }  // NOLINT
  CFenFormatArg(float value) : CFenFormatArg(static_cast<double>(value)) {}  // NOLINT
  CFenFormatArg(const char* text) : m_Kind(Kind::String), m_nBytes(sizeof text) { m_Value.s = text; }  // NOLINT
  CFenFormatArg(const std::string& text) : CFenFormatArg(text.c_str()) {}  // NOLINT
  // String classes that convert to const char* (the MFC-style CString).
  template <typename T>
    requires(std::is_class_v<T> && std::is_convertible_v<const T&, const char*>)
  CFenFormatArg(const T& text) : CFenFormatArg(static_cast<const char*>(text)) {}  // NOLINT
  CFenFormatArg(const void* pointer) : m_Kind(Kind::Pointer), m_nBytes(sizeof pointer) {  // NOLINT
    m_Value.p = pointer;
  }

  Kind GetKind() const { return m_Kind; }
  bool IsInteger() const { return m_Kind == Kind::Signed || m_Kind == Kind::Unsigned; }
  // The integer as the C conversions see it: signed ("%d") or unsigned ("%u", "%x") at the
  // argument's own width.
  int64_t AsSigned() const;
  uint64_t AsUnsigned() const;
  double AsDouble() const { return m_Value.d; }
  const char* AsString() const { return m_Value.s; }
  const void* AsPointer() const { return m_Kind == Kind::String ? m_Value.s : m_Value.p; }

 private:
  Kind m_Kind;
  uint8_t m_nBytes;
  union {
    int64_t i;
    uint64_t u;
    double d;
    const char* s;
    const void* p;
  } m_Value;
};

// Widths and precisions written in a format text above this make the text unusable.
inline constexpr int kFenFormatMaxField = 1024;

// True when format is a usable format for the arguments: every conversion is one of
// d i u o x X c (an integer), e E f F g G a A (a floating number), s (a string), p (a pointer or
// string) or %%, with optional flags "-+ #0'", a width and a precision (numbers up to
// kFenFormatMaxField or "*" taking an integer argument) and a length modifier, which is not
// needed: values print at their own type. "%n", positional arguments, unknown conversions, a
// lone "%" at the end and more conversions than arguments make it unusable; fewer are fine.
bool FenFormatFits(const char* format, const CFenFormatArg* args, size_t count);

// Formats into buffer (size bytes, terminator included; the result is cut to fit). The format
// must have passed FenFormatFits with the same arguments. Returns the length written.
int FenFormatChecked(char* buffer, size_t size, const char* format, const CFenFormatArg* args, size_t count);

// The localised text of key (at most 254 characters) as the format of the arguments, or
// defaultFormat when there is no entry or the text does not fit the arguments (logged as a
// warning). When defaultFormat does not fit either, the empty text. Returns the length written;
// 0 for a null buffer, a size of 0 or a null key.
int FenInfoFormat(char* buffer, size_t size, const char* key, const char* defaultFormat,
                  const CFenFormatArg* args, size_t count);

template <typename... Args>
int fifsprintf(char* buffer, size_t size, const char* key, const char* defaultFormat, const Args&... args) {
  const std::array<CFenFormatArg, sizeof...(Args)> list{CFenFormatArg(args)...};
  return FenInfoFormat(buffer, size, key, defaultFormat, list.data(), list.size());
}

// The room is taken from the array itself.
template <size_t N, typename... Args>
int fifsprintf(char (&buffer)[N], const char* key, const char* defaultFormat, const Args&... args) {
  return fifsprintf(static_cast<char*>(buffer), N, key, defaultFormat, args...);
}

// Copies the localised text of key (at most 254 characters, the empty text for a missing key) into
// dst, cut to size-1 characters. Null for a null dst or key; otherwise dst.
char* fifstrcpy(char* dst, size_t size, const char* key);

template <size_t N>
char* fifstrcpy(char (&dst)[N], const char* key) {
  return fifstrcpy(static_cast<char*>(dst), N, key);
}

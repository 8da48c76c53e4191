// Fuzz target for the UTF converters: any bytes read as UTF-8, UTF-16 and UTF-32 texts,
// converted into destinations of every size, with round trips and prefix checks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/fen/FenUtf.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

template <typename T>
size_t Length(const T* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

// Converts src into a destination of exactly count units (heap, so overruns are caught)
// and checks that it is terminated and zero past the result.
template <typename S, typename D>
bool Convert(bool (*fn)(const S*, D*, int, int), const S* src, int count, int flags, std::vector<D>& out) {
  std::vector<D> dst(static_cast<size_t>(count), static_cast<D>(0x5A));
  const bool ok = fn(src, dst.data(), count, flags);
  const size_t n = Length(dst.data());
  Check(n < dst.size());
  for (size_t i = n; i < dst.size(); ++i) Check(dst[i] == 0);
  out.assign(dst.begin(), dst.begin() + static_cast<ptrdiff_t>(n));
  return ok;
}

// A conversion into a smaller destination gives a prefix of the full result, and true
// only when it is the whole of it.
template <typename S, typename D>
void CheckSmall(bool (*fn)(const S*, D*, int, int), const S* src, int count, int flags, bool fullOk,
                const std::vector<D>& full) {
  std::vector<D> part;
  const bool ok = Convert(fn, src, count, flags, part);
  Check(part.size() <= full.size());
  Check(std::equal(part.begin(), part.end(), full.begin()));
  if (ok) Check(fullOk && part.size() == full.size());
}

template <typename T>
std::vector<T> Terminated(const std::vector<T>& v) {
  std::vector<T> t(v);
  t.push_back(0);
  return t;
}

void ScalarValues(const std::vector<uint32_t>& s) {
  for (uint32_t c : s) Check(c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int flags = data[0] & 1;
  const int small = 1 + data[1] % 16;
  data += 2;
  size -= 2;

  // The bytes as a UTF-8 text (ending at the first zero byte, or the end of the input).
  std::vector<char> s8(data, data + size);
  s8.push_back(0);
  const size_t n8 = Length(s8.data());
  const int big = static_cast<int>(4 * n8 + 8);

  std::vector<uint32_t> to32;
  const bool ok32 = Convert(FenConvertUTF8ToUTF32, s8.data(), big, flags, to32);
  ScalarValues(to32);
  std::vector<uint16_t> to16;
  const bool ok16 = Convert(FenConvertUTF8ToUTF16, s8.data(), big, flags, to16);
  Check(ok16 == ok32);
  CheckSmall(FenConvertUTF8ToUTF32, s8.data(), small, flags, ok32, to32);
  CheckSmall(FenConvertUTF8ToUTF16, s8.data(), small, flags, ok16, to16);

  // Both routes reach the same code points, and a clean text comes back byte for byte.
  std::vector<uint32_t> via16;
  const std::vector<uint16_t> t16 = Terminated(to16);
  Check(Convert(FenConvertUTF16ToUTF32, t16.data(), big, FEN_UTF_STRICT, via16));
  Check(via16 == to32);
  std::vector<char> back8;
  const std::vector<uint32_t> t32 = Terminated(to32);
  Check(Convert(FenConvertUTF32ToUTF8, t32.data(), big, FEN_UTF_STRICT, back8));
  if (ok32 && flags == FEN_UTF_STRICT) Check(back8.size() == n8 && std::equal(back8.begin(), back8.end(), s8.begin()));
  std::vector<char> back8from16;
  Check(Convert(FenConvertUTF16ToUTF8, t16.data(), big, FEN_UTF_STRICT, back8from16));
  Check(back8from16 == back8);

  // The bytes as UTF-16 units.
  std::vector<uint16_t> s16;
  for (size_t i = 0; i + 1 < size; i += 2) s16.push_back(static_cast<uint16_t>(data[i] | (data[i + 1] << 8)));
  s16.push_back(0);
  const size_t n16 = Length(s16.data());
  const int big16 = static_cast<int>(3 * n16 + 8);
  std::vector<uint32_t> u32;
  const bool okU32 = Convert(FenConvertUTF16ToUTF32, s16.data(), big16, flags, u32);
  ScalarValues(u32);
  std::vector<char> u8;
  const bool okU8 = Convert(FenConvertUTF16ToUTF8, s16.data(), big16, flags, u8);
  Check(okU8 == okU32);
  CheckSmall(FenConvertUTF16ToUTF32, s16.data(), small, flags, okU32, u32);
  CheckSmall(FenConvertUTF16ToUTF8, s16.data(), small, flags, okU8, u8);
  if (okU32 && flags == FEN_UTF_STRICT) {
    std::vector<uint16_t> again;
    const std::vector<uint32_t> tu = Terminated(u32);
    Check(Convert(FenConvertUTF32ToUTF16, tu.data(), big16, FEN_UTF_STRICT, again));
    Check(again.size() == n16 && std::equal(again.begin(), again.end(), s16.begin()));
  }

  // The bytes as UTF-32 units.
  std::vector<uint32_t> w32;
  for (size_t i = 0; i + 3 < size; i += 4)
    w32.push_back(static_cast<uint32_t>(data[i] | (data[i + 1] << 8) | (data[i + 2] << 16)) |
                  (static_cast<uint32_t>(data[i + 3]) << 24));
  w32.push_back(0);
  const size_t n32 = Length(w32.data());
  const int big32 = static_cast<int>(4 * n32 + 8);
  std::vector<char> w8;
  const bool okW8 = Convert(FenConvertUTF32ToUTF8, w32.data(), big32, flags, w8);
  std::vector<uint16_t> w16;
  const bool okW16 = Convert(FenConvertUTF32ToUTF16, w32.data(), big32, flags, w16);
  // Nothing is ever cut short here: the destinations are large enough, and a UTF-32
  // text has no sequences to end inside.
  Check(okW8 == okW16);
  Check(okW8 || flags == FEN_UTF_STRICT);
  CheckSmall(FenConvertUTF32ToUTF8, w32.data(), small, flags, okW8, w8);
  CheckSmall(FenConvertUTF32ToUTF16, w32.data(), small, flags, okW16, w16);
  return 0;
}

// Fuzz target for the text functions: wildcard match against a reference matcher, the
// word and number parsers over any bytes, and the blank-trimmed copy and comparison.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/fen/FenStrFuncs.h"

namespace {

// A trap ends the process even where asserts are compiled out, so a failed condition always stops
// the run.
void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Plain dynamic-programming wildcard match, to hold the real one to.
bool ReferenceMatch(const std::string& p, const std::string& t) {
  // prev[j] says whether the pattern bytes handled so far match the first j bytes of the text. For
  // "a*" against "abc" the rows go 1000, 0100, 0111, and the last cell gives true.
  std::vector<char> prev(t.size() + 1, 0), cur(t.size() + 1, 0);
  prev[0] = 1;
  for (size_t j = 1; j <= t.size(); ++j) prev[j] = 0;
  for (size_t i = 1; i <= p.size(); ++i) {
    cur[0] = p[i - 1] == '*' && prev[0];
    for (size_t j = 1; j <= t.size(); ++j) {
      // A star either matches nothing (prev[j]) or takes one more text byte (cur[j - 1]).
      if (p[i - 1] == '*')
        cur[j] = prev[j] || cur[j - 1];
      else
        cur[j] = prev[j - 1] && (p[i - 1] == '?' || p[i - 1] == t[j - 1]);
    }
    // The finished row is now in prev, which the return reads; the stale cells in cur are all
    // rewritten by the next pass.
    prev.swap(cur);
  }
  return prev[t.size()];
}

int Sign(int v) { return (v > 0) - (v < 0); }

void ParseAll(const std::string& text, int outSize) {
  const char* s = text.c_str();
  const int len = static_cast<int>(text.size());
  std::vector<char> out(static_cast<size_t>(outSize));
  int pos = 0;
  for (;;) {
    const int before = pos;
    const bool ok = FenParseWord(s, pos, out.data(), outSize);
    Check(pos >= before && pos <= len);
    if (!ok) break;
    // A word reported without moving pos would make this loop endless.
    Check(pos > before);
    const size_t n = std::strlen(out.data());
    Check(n < static_cast<size_t>(outSize));
    for (size_t i = 0; i < n; ++i) {
      const unsigned char c = static_cast<unsigned char>(out[i]);
      Check(c >= 0x21 && c <= 0x7F);
    }
  }
  for (int kind = 0; kind < 4; ++kind) {
    pos = 0;
    // At most len passes can advance and one more stops, so the guard only matters if a parser
    // moves pos backwards.
    for (int guard = 0; guard <= len + 1; ++guard) {
      const int before = pos;
      switch (kind) {
        case 0: FenParseInt(s, pos); break;
        case 1: FenParseUnsignedChar(s, pos); break;
        case 2: FenParseBool(s, pos); break;
        default: Check(FenParseRGB(s, pos) <= 0xFFFFFF); break;
      }
      Check(pos <= len);
      if (pos == before) break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Pattern and text are separated by the first newline; each ends at a zero byte.
  const std::string all(reinterpret_cast<const char*>(data), size);
  const size_t nl = all.find('\n');
  std::string pattern = all.substr(0, nl);
  std::string text = nl == std::string::npos ? std::string() : all.substr(nl + 1);
  // Cutting at the first zero byte makes size() agree with what the C string functions see, as the
  // reference matcher works from size().
  pattern = pattern.c_str();
  text = text.c_str();

  const bool match = Fen_WildCompare(pattern.c_str(), text.c_str());
  // The reference costs pattern times text steps, so larger pairs only run the real matcher.
  if (pattern.size() * text.size() <= 200000) Check(match == ReferenceMatch(pattern, text));

  // Room of 2 to 8 bytes forces long words against the buffer's end: size 9 gives 4, three
  // characters and the terminator.
  ParseAll(all.c_str(), 2 + (size % 7));
  ParseAll(text, 64);

  // Trimmed comparison is an order: antisymmetric, and every text equals its trimmed copy.
  const int ab = FenCompareStringIgnoreLeadingAndTrailingBlanks(pattern.c_str(), text.c_str(), false);
  Check(Sign(ab) == -Sign(FenCompareStringIgnoreLeadingAndTrailingBlanks(text.c_str(), pattern.c_str(), false)));
  const int abi = FenCompareStringIgnoreLeadingAndTrailingBlanks(pattern.c_str(), text.c_str(), true);
  Check(Sign(abi) == -Sign(FenCompareStringIgnoreLeadingAndTrailingBlanks(text.c_str(), pattern.c_str(), true)));
  // Texts equal with the flag false must stay equal with it true.
  if (ab == 0) Check(abi == 0);
  std::vector<char> copy(text.size() + 1);
  FenCopyStringIgnoreLeadingAndTrailingBlanks(text.c_str(), static_cast<int>(text.size()), copy.data(),
                                              static_cast<int>(copy.size()));
  Check(FenCompareStringIgnoreLeadingAndTrailingBlanks(copy.data(), text.c_str(), false) == 0);
  // With one byte of room only the terminator fits, so the copy must be empty.
  std::vector<char> cut(1 + size % 5);
  FenCopyStringIgnoreLeadingAndTrailingBlanks(all.data(), static_cast<int>(all.size()), cut.data(),
                                              static_cast<int>(cut.size()));
  Check(std::strlen(cut.data()) < cut.size());
  return 0;
}

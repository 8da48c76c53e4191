// Fuzz target: both escaping pairs stay inside any room, round-trip every text, and agree with
// themselves whatever room they are given.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/online/FenHTTPEscape.h"

namespace {

using Fn = bool (*)(const char*, char*, int);

// Exact-size output, so a write past the room is caught.
bool Into(Fn f, const std::string& text, int room, std::string* out) {
  std::vector<char> buf(static_cast<size_t>(room));
  const bool ok = f(text.c_str(), buf.data(), room);
  if (ok) {
    const size_t len = strnlen(buf.data(), buf.size());
    if (len >= buf.size()) abort();  // a success is always terminated inside the room
    out->assign(buf.data(), len);
  }
  return ok;
}

void Pair(Fn encode, Fn decode, const std::string& text, int smallRoom) {
  const int full = static_cast<int>(4 * text.size() + 1);
  std::string encoded;
  if (!Into(encode, text, full, &encoded)) abort();  // four times the text and one always fits
  std::string decoded;
  if (!Into(decode, encoded, full, &decoded) || decoded != text) abort();
  // A smaller room either fails or gives the same text.
  std::string part;
  if (Into(encode, text, smallRoom, &part) && part != encoded) abort();
  if (Into(decode, encoded, smallRoom, &part) && part != decoded) abort();
  // Decoding anything at all stays inside its room.
  Into(decode, text, smallRoom, &part);
  Into(decode, text, full, &part);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int smallRoom = 1 + data[0] % 64;
  // The text ends at the first zero byte, as the functions read it.
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  text = text.c_str();
  Pair(FenEncodeSpecialHTTPChars, FenDecodeSpecialHTTPChars, text, smallRoom);
  Pair(encodeSpecialHTTPChars, decodeSpecialHTTPChars, text, smallRoom);
  char* a = FenEncodeSpecialHTTPChars(text.c_str());
  char* b = FenDecodeSpecialHTTPChars(text.c_str());
  if (!a || !b) abort();
  delete[] a;
  delete[] b;
  return 0;
}

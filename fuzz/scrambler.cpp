// Fuzz target: every unscramble path over arbitrary input stays inside its buffers, and scrambled data round-trips.
#include "base/fen/FenEncrypt.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first byte picks the output room, so short rooms are reached as often as long ones.
  const int room = 1 + data[0] % 200;
  data += 1;
  size -= 1;

  // Exact-size copies so any read past the input is caught.
  std::vector<BYTE> raw(data, data + size);
  std::string text(reinterpret_cast<const char*>(data), size);  // may hold inner zero bytes

  std::vector<char> out(room);
  std::vector<BYTE> bytes(room);
  int len = 0;
  fenDecrypt(text.c_str(), out.data(), room, 0);
  fenDecryptToBuf(text.c_str(), bytes.data(), room, &len, 0);
  fenDecryptFromHTTPString(text.c_str(), out.data(), room, 0);
  fenDecryptFromHTTPStringToBuf(text.c_str(), bytes.data(), room, &len, 0);
  if (len < 0 || len > room) abort();
  len = 0;
  fenDecryptSimpleBinaryFromHTTPString(raw.data(), bytes.data(), room, static_cast<int>(size), &len, 0);
  if (len < 0 || len > room) abort();
  {
    std::vector<BYTE> half(size / 2 + 1);
    FenEncryptHexStringToRawBytes(text.c_str(), static_cast<int>(strlen(text.c_str())), half.data());
  }

  // Round trips: check-byte letters, request form and simple binary.
  const int n = static_cast<int>(size);
  std::vector<char> letters(2 * size + 4);
  if (!fenEncryptFromBuf(raw.data(), n, letters.data(), static_cast<int>(letters.size()), 0)) abort();
  std::vector<BYTE> back(size);
  int backLen = -1;
  if (!fenDecryptToBuf(letters.data(), back.data(), n, &backLen, 0) || backLen != n || back != raw) abort();

  std::vector<char> request(size + 64);
  const int reqLen = fenEncryptSimpleBinaryToHTTPString(raw.data(), request.data(), n, 0);
  if (reqLen != 39 + n) abort();
  std::vector<BYTE> simple(size);
  if (!fenDecryptSimpleBinaryFromHTTPString(reinterpret_cast<BYTE*>(request.data()), simple.data(), n, reqLen,
                                            nullptr, 0) ||
      simple != raw)
    abort();
  return 0;
}

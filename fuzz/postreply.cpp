// Fuzz target: the posting service's reply check and unscrambling over any reply bytes, flags and
// buffer sizes: nothing is read or written outside the buffers, an accepted reply is always
// terminated inside the caller's buffer (a plain one cut to it), and a rejected one leaves it untouched.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/platform/WinTypes.h"
#include "game/online/FenServerPost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const unsigned flags = data[0] & 31;
  // 0 stands for no buffer at all.
  const int room = ((data[1] << 8) | data[2]) % 1024;
  data += 3;
  size -= 3;
  // The request always leaves a zero after the bytes it read.
  std::vector<BYTE> reply(data, data + size);
  reply.push_back(0);
  std::vector<BYTE> out(static_cast<size_t>(room));
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<BYTE>(0xA5 ^ i);
  const std::vector<BYTE> before = out;
  const bool ok = FenServerPost_TakeReply(reply.data(), static_cast<int>(size), flags, room ? out.data() : nullptr, room);
  if (ok && room > 0 && !std::memchr(out.data(), 0, out.size())) abort();
  if (!ok && out != before) abort();
  // Bytes a server sends back as plain text are kept as they came, cut to the room when longer.
  if (ok && room > 0 && (flags & 4)) {
    const size_t kept = size < static_cast<size_t>(room - 1) ? size : static_cast<size_t>(room - 1);
    if (std::memcmp(out.data(), reply.data(), kept) != 0 || out[kept] != 0) abort();
  }
  return 0;
}

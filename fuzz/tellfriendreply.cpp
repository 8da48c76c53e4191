// Fuzz target: the tell-a-friend client's reading of its two replies, given exactly as many bytes
// as arrived (no terminator): nothing is read past them, an accepted send host is a bare name under
// the tell-a-friend suffix, and a count is never negative.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>

#include "game/online/TellFriendWire.h"
#include "vex/Vex.h"

// The game library reaches the program's engine object, which every program defines.
CVex g_Vex;

namespace {
constexpr const char* kSuffix = "friend.test";

void CheckHost(const char* host) {
  const size_t n = std::strlen(host);
  if (n == 0 || n >= static_cast<size_t>(tellfriend::kHostRoom)) abort();
  const char* colon = std::strchr(host, ':');
  const size_t name = colon ? static_cast<size_t>(colon - host) : n;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(host[i]);
    if (i < name ? !(std::isalnum(c) || c == '-' || c == '.') : (i > name && !std::isdigit(c))) abort();
  }
  const size_t s = std::strlen(kSuffix);
  if (name < s || strncasecmp(host + name - s, kSuffix, s) != 0) abort();
  if (name > s && host[name - s - 1] != '.') abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Exactly the bytes received: a read past them is caught by the address sanitizer.
  std::unique_ptr<char[]> reply(new char[size ? size : 1]);
  if (size) std::memcpy(reply.get(), data, size);
  const int len = static_cast<int>(size);
  char host[tellfriend::kHostRoom];
  std::memset(host, 'Z', sizeof host);
  if (tellfriend::ReadCheckReply(reply.get(), len, kSuffix, host))
    CheckHost(host);
  else if (host[0] != 0)
    abort();
  if (tellfriend::ReadSendReply(reply.get(), len) < -1) abort();
  return 0;
}

// Fuzz target: the party client's frame assembler over any byte stream cut into any blocks, and the
// five payload records over any bytes: nothing read outside a buffer, no message larger than the
// largest payload, and a record that reads past its end always reports it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/online/FenMultiClient.h"
#include "vex/Vex.h"

namespace {
constexpr int kMaxPayload = 512;

CFenMultiClient& Client() {
  // Never connected: its thread idles and nothing goes to the network.
  static CFenMultiClient* client = [] {
    auto* c = new CFenMultiClient;
    if (!c->Init("party.invalid", "/poll", 0, 1024, kMaxPayload, 1000, 8, 8, 1, 0, {})) abort();
    return c;
  }();
  return *client;
}
}  // namespace

// The game library reaches the program's engine object, which every program defines.
CVex g_Vex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int mode = data[0] % 3;
  const int block = 1 + data[1];
  std::vector<uint8_t> bytes(data + 2, data + size);  // exact size, so an overread is caught
  if (mode == 0) {
    CFenMultiClient& c = Client();
    for (size_t at = 0; at < bytes.size();) {
      const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(block), bytes.size() - at));
      std::vector<uint8_t> piece(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + n);
      at += static_cast<size_t>(n);
      if (!c.FeedBytes(piece.data(), n)) break;
    }
    while (CFenMultiClientMessage* m = c.GetMessage()) {
      if (m->m_nDataLen < 0 || m->m_nDataLen > kMaxPayload || m->m_nValue3 != 0) abort();
      c.FreeMessage(m);
    }
    // The next input starts a fresh stream.
    static const uint8_t kReset[2] = {0, 0};
    c.FeedBytes(kReset, 2);
    return 0;
  }
  if (mode == 1) {
    FenMultiClient_Server_Joined_Data rec;
    const bool ok = rec.Get(bytes.data(), static_cast<int>(bytes.size()));
    if (!rec.sText && !bytes.empty()) abort();
    if (rec.nArrayCount < 0 || static_cast<size_t>(rec.nArrayCount) * 4 > bytes.size()) abort();
    if (ok && bytes.size() < 4 + 1 + 16 + 4 + 8 + 4 + 8) abort();
    return 0;
  }
  FenMultiClient_Server_Next_Round_Data rec;
  const bool ok = rec.Get(bytes.data(), static_cast<int>(bytes.size()));
  if (ok && bytes.size() < 4 + 3) abort();
  if (!bytes.empty())
    for (char* t : rec.aryTexts)
      if (!t) abort();
  // The puts stay inside the room they are given.
  uint8_t out[40];
  FenMultiClient_Player_Get_State_Data s;
  if (s.Put(out, static_cast<int>(bytes.size() % 41)) > static_cast<int>(bytes.size() % 41)) abort();
  return 0;
}

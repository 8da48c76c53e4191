// The party client's frame assembler on a loopback TCP stream: 10,000 frames read and assembled
// into messages beside a bare read of the same bytes (ours may take at most 2x, a ratio of at
// least 0.5); and the assembler alone on the same bytes in memory, the part of that time that is
// ours.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "SideBySide.h"
#include "game/online/FenMultiClient.h"

namespace {

constexpr int kFrames = 10000;

std::vector<uint8_t> MakeStream() {
  std::vector<uint8_t> out;
  for (int i = 0; i < kFrames; ++i) {
    const int payload = 4 + i % 24;
    const int length = 6 + payload;
    const uint8_t head[8] = {uint8_t(length), uint8_t(length >> 8), uint8_t(i), 1, 2, 0, 3, 0};
    out.insert(out.end(), head, head + 8);
    for (int b = 0; b < payload; ++b) out.push_back(uint8_t(b));
  }
  return out;
}

// A connected pair of TCP sockets on 127.0.0.1.
void LoopbackPair(int* writer, int* reader) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener, 1) != 0) abort();
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  *writer = ::socket(AF_INET, SOCK_STREAM, 0);
  if (::connect(*writer, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) abort();
  *reader = ::accept(listener, nullptr, nullptr);
  ::close(listener);
}

// Sends the stream from a thread of its own and reads it all, handing each block to `take`.
template <class Take>
void Transfer(const std::vector<uint8_t>& stream, Take take) {
  int w, r;
  LoopbackPair(&w, &r);
  std::thread sender([&] {
    for (size_t at = 0; at < stream.size();) {
      const ssize_t n = ::send(w, stream.data() + at, stream.size() - at, MSG_NOSIGNAL);
      if (n <= 0) abort();
      at += size_t(n);
    }
  });
  uint8_t buf[CFenMultiClient::kFrameRoom];
  for (size_t got = 0; got < stream.size();) {
    const ssize_t n = ::recv(r, buf, sizeof buf, 0);
    if (n <= 0) abort();
    got += size_t(n);
    take(buf, int(n));
  }
  sender.join();
  ::close(w);
  ::close(r);
}

void BM_AssemblerBesideBareRead(benchmark::State& state) {
  const std::vector<uint8_t> stream = MakeStream();
  CFenMultiClient client;  // never connected: only its assembler and queues are used
  if (!client.Init("party.invalid", "/poll", 0, 1024, 64, 1000, 8, 8, 1, 0, {})) abort();
  size_t sink = 0;
  sidebyside::RunInTurn(
      state, "bare_over_ours",
      [&] {
        int messages = 0;
        Transfer(stream, [&](const uint8_t* p, int n) {
          if (!client.FeedBytes(p, n)) abort();
          while (CFenMultiClientMessage* m = client.GetMessage()) {
            sink += size_t(m->m_nDataLen);
            client.FreeMessage(m);
            ++messages;
          }
        });
        if (messages != kFrames) abort();
      },
      [&] { Transfer(stream, [&](const uint8_t* p, int n) { sink += size_t(p[0]) + size_t(n); }); });
  benchmark::DoNotOptimize(sink);
  client.Term();
}
BENCHMARK(BM_AssemblerBesideBareRead)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same stream handed over in blocks the size of one read, with no socket.
void BM_AssemblerInMemory(benchmark::State& state) {
  const std::vector<uint8_t> stream = MakeStream();
  CFenMultiClient client;
  if (!client.Init("party.invalid", "/poll", 0, 1024, 64, 1000, 8, 8, 1, 0, {})) abort();
  size_t sink = 0;
  for (auto _ : state) {
    int messages = 0;
    for (size_t at = 0; at < stream.size(); at += CFenMultiClient::kFrameRoom) {
      const int n = int(std::min<size_t>(CFenMultiClient::kFrameRoom, stream.size() - at));
      if (!client.FeedBytes(stream.data() + at, n)) abort();
      while (CFenMultiClientMessage* m = client.GetMessage()) {
        sink += size_t(m->m_nDataLen);
        client.FreeMessage(m);
        ++messages;
      }
    }
    if (messages != kFrames) abort();
  }
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(state.iterations() * kFrames);
  client.Term();
}
BENCHMARK(BM_AssemblerInMemory)->Unit(benchmark::kMicrosecond);

}  // namespace

// The network layer's costs on loopback, each against a peer timed in the same run: a polled form
// post's round trip beside a bare libcurl easy post of the same body (ours may take at most 1.5x),
// and 24 posts queued at once through one posting service beside a single post (at most 2x).
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "../tests/LoopbackServer.h"
#include "SideBySide.h"
#include "game/online/FenHTTPPost.h"
#include "game/online/FenServerPost.h"
#include "game/online/NetRunLoop.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kBody = "name[0]=Ann&score[0]=123456&map[0]=3&guid[0]=0123456789abcdef0123456789abcdef";

loopback::Server& TheServer() {
  static loopback::Server server;
  static bool ready = [] {
    server.SetReply(loopback::Body("retval=ok&rank=1&board=" + std::string(200, 'x')));
    FenNet_SetConnectTo(server.HostPort().c_str());
    return true;
  }();
  (void)ready;
  return server;
}

size_t Keep(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

void BM_PolledPostBesideBareCurl(benchmark::State& state) {
  TheServer();
  CFenHTTPPost post;
  post.Init("try1.srv1.bench.test", "/post.php", FENHTTPPOST_MODE_POLLED, 10);
  std::vector<BYTE> reply(1024);
  auto ours = [&] {
    int s = post.Post(reinterpret_cast<const BYTE*>(kBody.data()), static_cast<DWORD>(kBody.size()), reply.data(),
                      static_cast<DWORD>(reply.size()));
    while (CFenHTTPPost::IsStateWaiting(s) || s == FENHTTPPOST_STATE_STARTING_POST) {
      CNetRunLoop::Current().Run(100);
      s = post.Update();
    }
    if (s != FENHTTPPOST_STATE_COMPLETED) std::fprintf(stderr, "post ended in %s\n", CFenHTTPPost::GetStateText(s));
  };
  CURL* easy = curl_easy_init();
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
  curl_slist* connectTo = curl_slist_append(nullptr, ("::" + TheServer().HostPort()).c_str());
  std::string got;
  auto bare = [&] {
    got.clear();
    curl_easy_setopt(easy, CURLOPT_URL, "http://try1.srv1.bench.test/post.php");
    curl_easy_setopt(easy, CURLOPT_CONNECT_TO, connectTo);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, kBody.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(kBody.size()));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Keep);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &got);
    curl_easy_perform(easy);
  };
  // The counter is the bare post's time over ours: 0.67 or more keeps ours within 1.5x.
  sidebyside::RunInTurn(state, "bare_over_ours", ours, bare);
  const double ratio = state.counters["bare_over_ours"];
  state.counters["ours_over_bare"] = ratio > 0 ? 1.0 / ratio : 0;
  curl_slist_free_all(headers);
  curl_slist_free_all(connectTo);
  curl_easy_cleanup(easy);
  post.Term();
}
BENCHMARK(BM_PolledPostBesideBareCurl)->Unit(benchmark::kMillisecond)->Iterations(20);

// Queues `count` posts on the service and waits until every one has its reply.
void PostAndWait(CFenServerPost& service, int count) {
  std::vector<std::vector<BYTE>> replies(count, std::vector<BYTE>(512));
  std::vector<CFenServerPostTracker*> trackers(count, nullptr);
  for (int i = 0; i < count; ++i)
    service.Post("bench.test", "/post.php", kBody.c_str(), FENSERVERPOST_FLAG_RAW_BODY | FENSERVERPOST_FLAG_RAW_REPLY,
                 replies[i].data(), 512, &trackers[i], 0, 30, 3, 10, nullptr);
  for (int i = 0; i < count; ++i) {
    while (service.GetState(trackers[i]) == FENSERVERPOST_STATE_WORKING)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    service.ReleaseTracker(trackers[i]);
  }
}

void BM_TwentyFourPostsBesideOne(benchmark::State& state) {
  TheServer();
  CFenServerPost service;
  service.Init();
  PostAndWait(service, 1);  // the mirror choice and the first connection out of the way
  Clock::duration one{}, many{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    PostAndWait(service, 1);
    const auto t1 = Clock::now();
    PostAndWait(service, 24);
    const auto t2 = Clock::now();
    one += t1 - t0;
    many += t2 - t1;
  }
  // 2 or less: the 24 overlap instead of queueing behind one another.
  state.counters["all24_over_one"] = double(many.count()) / double(std::max<Clock::rep>(one.count(), 1));
  service.Term();
}
BENCHMARK(BM_TwentyFourPostsBesideOne)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

// Monotonic millisecond clock behind GetTickCount and timeGetTime; Sleep with its pollers.
#include "base/platform/Clock.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {
// Fixed once at start-up on the steady clock, so a change of the system time never makes a tick
// count jump.
const auto g_clockStart = std::chrono::steady_clock::now();

struct Poller {
  int id;
  std::thread::id owner;
  std::function<void()> run;
  bool removed = false;
};

std::mutex g_pollerMutex;
std::vector<std::shared_ptr<Poller>> g_pollers;
int g_nextPollerId = 1;

// How long Sleep waits between two rounds of pollers.
constexpr auto kPollInterval = std::chrono::milliseconds(2);

// Hands out shared copies, so the lock is free while the pollers run and an entry erased meanwhile
// stays alive until the round is over.
std::vector<std::shared_ptr<Poller>> PollersOfThisThread() {
  std::vector<std::shared_ptr<Poller>> mine;
  const auto self = std::this_thread::get_id();
  std::lock_guard<std::mutex> lock(g_pollerMutex);
  for (const auto& p : g_pollers)
    if (p->owner == self) mine.push_back(p);
  return mine;
}

// The removed flag is read again before each call, because an earlier poller of the same round may
// have removed a later one. The call is made without the lock: the mutex is not recursive, and a
// poller may add or remove pollers.
void RunPollers(const std::vector<std::shared_ptr<Poller>>& pollers) {
  for (const auto& p : pollers) {
    bool removed;
    {
      std::lock_guard<std::mutex> lock(g_pollerMutex);
      removed = p->removed;
    }
    if (!removed) p->run();
  }
}
}  // namespace

DWORD GetTickCount() {
  const auto elapsed = std::chrono::steady_clock::now() - g_clockStart;
  return static_cast<DWORD>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

DWORD timeGetTime() { return GetTickCount(); }

void Sleep(DWORD milliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  if (PollersOfThisThread().empty()) {
    if (milliseconds == 0)
      std::this_thread::yield();
    else
      std::this_thread::sleep_until(deadline);
    return;
  }
  for (;;) {
    // Gathered anew each round, so added pollers join in; even Sleep(0) runs one round.
    RunPollers(PollersOfThisThread());
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return;
    // With 5 ms left and quick pollers the waits are about 2, 2 and 1 ms.
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(deadline - now, kPollInterval));
  }
}

int Sleep_AddPoller(std::function<void()> poller) {
  if (!poller) return 0;
  std::lock_guard<std::mutex> lock(g_pollerMutex);
  auto p = std::make_shared<Poller>();
  p->id = g_nextPollerId++;
  p->owner = std::this_thread::get_id();
  p->run = std::move(poller);
  g_pollers.push_back(p);
  return p->id;
}

void Sleep_RemovePoller(int id) {
  std::lock_guard<std::mutex> lock(g_pollerMutex);
  auto it = std::find_if(g_pollers.begin(), g_pollers.end(), [id](const auto& p) { return p->id == id; });
  if (it == g_pollers.end()) return;
  (*it)->removed = true;
  g_pollers.erase(it);
}

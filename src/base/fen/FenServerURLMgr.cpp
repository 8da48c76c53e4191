// Host-name rotation over the primary and secondary server groups, with a generator of its own
// so that starting a network request never disturbs the game's seeded draws.
#include "base/fen/FenServerURLMgr.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr uint64_t kStep = 0x9E3779B97F4A7C15ull;

uint64_t Mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Distinct for every manager of the run, even for two made within one clock tick.
uint64_t FreshSeed() {
  static std::atomic<uint64_t> s_counter{0};
  const uint64_t now =
      static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  return Mix(now ^ Mix(s_counter.fetch_add(1, std::memory_order_relaxed) * kStep));
}

}  // namespace

FenServerURLMgr::FenServerURLMgr() : m_uRandState(FreshSeed()) {}

FenServerURLMgr::~FenServerURLMgr() {
  if (m_bInitialized) Term();
}

int FenServerURLMgr::DrawHost(int hostCount) {
  if (hostCount < 1) return 0;  // a group without hosts is never entered
  m_uRandState += kStep;
  return static_cast<int>(Mix(m_uRandState) % static_cast<uint64_t>(hostCount)) + 1;
}

bool FenServerURLMgr::Init(const char* domain, int primaryTries, int secondaryTries,
                           int primaryHosts, int secondaryHosts) {
  if (!domain || primaryTries < 1 || secondaryTries < 0 || primaryHosts < 1 ||
      secondaryHosts < 0 || (secondaryTries > 0 && secondaryHosts < 1))
    return false;

  const size_t domainLength = std::strlen(domain);
  std::unique_ptr<char[]> domainCopy(new (std::nothrow) char[domainLength + 1]);
  // "secondary" + the widest int + "." + terminator fit in the 32 spare bytes.
  const size_t nameSize = domainLength + 32;
  std::unique_ptr<char[]> name(new (std::nothrow) char[nameSize]);
  if (!domainCopy || !name) return false;
  // Copied before the old buffers go, so the current domain may be passed back in.
  std::memcpy(domainCopy.get(), domain, domainLength + 1);
  name[0] = '\0';

  m_pDomain = std::move(domainCopy);
  m_pName = std::move(name);
  m_nNameSize = nameSize;
  m_nPrimaryTries = primaryTries;
  m_nSecondaryTries = secondaryTries;
  m_nPrimaryHosts = primaryHosts;
  m_nSecondaryHosts = secondaryHosts;
  m_nSavedPrimaryHost = DrawHost(primaryHosts);
  m_nSavedSecondaryHost = DrawHost(secondaryHosts);
  m_nGroup = 0;
  m_nTriesUsed = 0;
  m_nCurHostCount = primaryHosts;
  m_nCurTryLimit = primaryTries;
  m_nCurHost = m_nSavedPrimaryHost;
  m_bInitialized = true;
  return true;
}

const char* FenServerURLMgr::getNextURL() {
  if (!m_bInitialized) return nullptr;
  if (m_nGroup == 0 && m_nTriesUsed >= m_nCurTryLimit) {
    m_nSavedPrimaryHost = m_nCurHost;
    m_nGroup = 1;
    m_nTriesUsed = 0;
    m_nCurHostCount = m_nSecondaryHosts;
    m_nCurTryLimit = m_nSecondaryTries;
    m_nCurHost = m_nSavedSecondaryHost;
  }
  // Also taken straight after the switch above when the secondary group has no tries.
  if (m_nGroup == 1 && m_nTriesUsed >= m_nCurTryLimit) {
    m_nSavedSecondaryHost = m_nCurHost;
    m_nGroup = 0;
    m_nTriesUsed = 0;
    m_nCurHostCount = m_nPrimaryHosts;
    m_nCurTryLimit = m_nPrimaryTries;
    m_nCurHost = m_nSavedPrimaryHost;
  }
  ++m_nTriesUsed;
  m_nCurHost = m_nCurHost >= m_nCurHostCount ? 1 : m_nCurHost + 1;
  std::snprintf(m_pName.get(), m_nNameSize, m_nGroup == 0 ? "primary%i.%s" : "secondary%i.%s",
                m_nCurHost, m_pDomain.get());
  return m_pName.get();
}

void FenServerURLMgr::Term() {
  if (!m_bInitialized) return;
  m_pName.reset();
  m_pDomain.reset();
  m_nNameSize = 0;
  m_bInitialized = false;
}

// Mirror-host choice: try 1 to 3 on one of 12 servers, moving to the next server once a server's
// tries are used up, and going back first to whichever host answered last.
#include "game/online/FenNetURLMgr.h"

#include <strings.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Chooses the host name for each connection attempt and learns from the outcome. GetURL builds
// names such as "try1.srv7." plus the suffix, and the caller reports back through Success or Fail,
// whose notes steer the next choice. Init picks a random starting server, which spreads clients
// over the mirrors. CFenNetURLMgrFixed merely keeps a copy of its suffix.
constexpr uint64_t kStep = 0x9E3779B97F4A7C15ull;

// Each step is reversible, so different inputs always give different results; the unsigned
// multiplications wrap, which is well defined.
uint64_t Mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint64_t FreshSeed() {
  static std::atomic<uint64_t> s_counter{0};
  const uint64_t now = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  // The counter separates managers created within one clock tick. Adding 1 keeps the first inner
  // input from being 0, which Mix maps to 0.
  return Mix(now ^ Mix((s_counter.fetch_add(1, std::memory_order_relaxed) + 1) * kStep));
}

// The marker in a suffix that names one fixed host rather than a family of mirrors.
constexpr const char* kFixedHostMarker = "fixedhost";

bool SameServerAndSuffix(const char* a, const char* b) {
  // Skips the five characters of "try1.", so two tries on one server compare equal. This holds
  // only while the try number has one digit.
  return std::strlen(a) > 5 && std::strlen(b) > 5 && strcasecmp(a + 5, b + 5) == 0;
}

}  // namespace

CFenNetURLMgr::CFenNetURLMgr() : m_uRandState(FreshSeed()) {}

// The first run of digits is the try and the second the server: "try2.srv11.x" gives 2 and 11. A
// null host or missing runs give 0.
void CFenNetURLMgr::GetSrvTry(const char* sHost, int* pnSrv, int* pnTry) {
  int runs[2] = {0, 0};
  int found = 0;
  for (const char* p = sHost; p && *p && found < 2;) {
    if (std::isdigit(static_cast<unsigned char>(*p))) {
      int v = 0;
      while (std::isdigit(static_cast<unsigned char>(*p))) {
        // Stops growing at six digits, so a long run cannot overflow; its remaining digits are
        // just skipped.
        if (v < 100000) v = v * 10 + (*p - '0');
        ++p;
      }
      runs[found++] = v;
    } else {
      ++p;
    }
  }
  if (pnTry) *pnTry = runs[0];
  if (pnSrv) *pnSrv = runs[1];
}

bool CFenNetURLMgr::Init(const char* sSuffix) {
  if (!sSuffix) return false;
  const size_t n = std::strlen(sSuffix);
  // The longest prefix, "try3.srv12.", takes 11 bytes and the terminator one, so 17 is enough.
  m_nURLSize = n + 17;
  m_sSuffix.reset(new (std::nothrow) char[n + 1]);
  m_sURL.reset(new (std::nothrow) char[m_nURLSize]);
  m_sFailURL.reset(new (std::nothrow) char[m_nURLSize]);
  m_sGoodURL.reset(new (std::nothrow) char[m_nURLSize]);
  if (!m_sSuffix || !m_sURL || !m_sFailURL || !m_sGoodURL) {
    Term();
    return false;
  }
  std::memcpy(m_sSuffix.get(), sSuffix, n + 1);
  m_sURL[0] = m_sFailURL[0] = m_sGoodURL[0] = 0;
  m_uRandState += kStep;
  // The remainder counts from 0 while servers count from 1.
  m_nCurSrv = static_cast<int>(Mix(m_uRandState) % kNumServers) + 1;
  m_nGoodSrv = m_nGoodTry = m_nFailSrv = m_nFailTry = 0;
  m_bInitialized = true;
  return true;
}

void CFenNetURLMgr::Term() {
  m_sSuffix.reset();
  m_sURL.reset();
  m_sFailURL.reset();
  m_sGoodURL.reset();
  m_bInitialized = false;
}

void CFenNetURLMgr::SetURL(int nTry, int nSrv) {
  // A fixed host ignores both numbers, so each try gives the same name.
  if (std::strstr(m_sSuffix.get(), kFixedHostMarker))
    std::snprintf(m_sURL.get(), m_nURLSize, "%s", m_sSuffix.get());
  else
    std::snprintf(m_sURL.get(), m_nURLSize, "try%i.srv%i.%s", nTry, nSrv, m_sSuffix.get());
}

// Null when no host is known to be good or when it is one of the two just tried.
const char* CFenNetURLMgr::GoodURL(const char* sLatest, const char* sPrevious) const {
  if (!m_sGoodURL[0]) return nullptr;
  if (sLatest && strcasecmp(sLatest, m_sGoodURL.get()) == 0) return nullptr;
  if (sPrevious && strcasecmp(sPrevious, m_sGoodURL.get()) == 0) return nullptr;
  return m_sGoodURL.get();
}

// Both arguments are null on a first attempt. The result points into m_sURL and is overwritten by
// the next call; it may still be passed back as sLatest, which is read before the new name is
// written.
const char* CFenNetURLMgr::GetURL(const char* sLatest, const char* sPrevious) {
  if (!m_bInitialized) return nullptr;
  if (const char* good = GoodURL(sLatest, sPrevious)) {
    std::snprintf(m_sURL.get(), m_nURLSize, "%s", good);
    return m_sURL.get();
  }
  if (!sLatest && !sPrevious) {
    SetURL(1, m_nCurSrv);
    // A fresh start avoids the server of the last failure, whichever try failed there.
    if (m_sFailURL[0] && SameServerAndSuffix(m_sFailURL.get(), m_sURL.get())) {
      IncrementCurSrv();
      SetURL(1, m_nCurSrv);
    }
    return m_sURL.get();
  }
  // The second try looks at the latest host's server, later ones at the previous host's.
  int latestSrv = 0, latestTry = 0, prevSrv = 0, prevTry = 0;
  GetSrvTry(sLatest, &latestSrv, &latestTry);
  GetSrvTry(sPrevious, &prevSrv, &prevTry);
  int srv = sPrevious ? prevSrv : latestSrv;
  if (srv == 0) srv = m_nCurSrv;
  const bool failedHere = m_sFailURL[0] && m_nFailSrv == srv;
  // Finds the lowest try not just used or failed on this server: latest 2, previous 1 and failed 2
  // give 3.
  int t = 1;
  while (t == latestTry || (sPrevious && t == prevTry) || (failedHere && t == m_nFailTry)) ++t;
  if (t > kNumTries) {
    // This server's tries are used up: the next server.
    if (m_nCurSrv == srv) IncrementCurSrv();
    // The current server advances only if it is still the used-up one; if it has already moved on,
    // it is taken as it stands.
    SetURL(1, m_nCurSrv);
  } else {
    SetURL(t, srv);
  }
  return m_sURL.get();
}

void CFenNetURLMgr::Success(const char* sHost) {
  if (!m_bInitialized || !sHost) return;
  std::snprintf(m_sGoodURL.get(), m_nURLSize, "%s", sHost);
  GetSrvTry(sHost, &m_nGoodSrv, &m_nGoodTry);
  // A host cannot be both good and failed, so success wipes a matching failure; Fail does the
  // reverse.
  if (m_sFailURL[0] && m_nFailSrv == m_nGoodSrv && m_nFailTry == m_nGoodTry) {
    m_sFailURL[0] = 0;
    m_nFailSrv = m_nFailTry = 0;
  }
}

void CFenNetURLMgr::Fail(const char* sHost) {
  if (!m_bInitialized || !sHost) return;
  std::snprintf(m_sFailURL.get(), m_nURLSize, "%s", sHost);
  GetSrvTry(sHost, &m_nFailSrv, &m_nFailTry);
  if (m_sGoodURL[0] && m_nFailSrv == m_nGoodSrv && m_nFailTry == m_nGoodTry) {
    m_sGoodURL[0] = 0;
    m_nGoodSrv = m_nGoodTry = 0;
  }
}

// A null suffix is refused before anything changes, so an earlier one stays in use.
bool CFenNetURLMgrFixed::Init(const char* sSuffix) {
  if (!sSuffix) return false;
  const size_t n = std::strlen(sSuffix);
  m_sSuffix.reset(new (std::nothrow) char[n + 1]);
  if (!m_sSuffix) return false;
  std::memcpy(m_sSuffix.get(), sSuffix, n + 1);
  m_bInitialized = true;
  return true;
}

void CFenNetURLMgrFixed::Term() {
  m_sSuffix.reset();
  m_bInitialized = false;
}

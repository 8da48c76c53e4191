// FenServerURLMgr: hands out the host names of a redundant group of servers in rotation, so a
// failed request can be retried on another machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class FenServerURLMgr {
 public:
  // Seeds the private generator that draws the start hosts from the clock and a per-process
  // counter, so two managers made in the same second still start apart.
  FenServerURLMgr();
  ~FenServerURLMgr();
  FenServerURLMgr(const FenServerURLMgr&) = delete;
  FenServerURLMgr& operator=(const FenServerURLMgr&) = delete;

  // Hosts are "primary1.<domain>".."primary<primaryHosts>.<domain>" and the same with
  // "secondary"; the rotation hands out primaryTries primary names, then secondaryTries
  // secondary names, and so on, each group continuing where it left off. The start host of each
  // group is drawn at random. False for a null domain, primaryTries < 1, secondaryTries < 0,
  // primaryHosts < 1, secondaryHosts < 0, secondary tries without secondary hosts, or when
  // memory runs out. With no secondary tries only primary names are handed out.
  bool Init(const char* domain, int primaryTries, int secondaryTries, int primaryHosts,
            int secondaryHosts);
  // The next host name, valid until the next call or Term; null before Init.
  const char* getNextURL();
  void Term();
  bool IsInitialized() const { return m_bInitialized; }

  // Makes the start-host draws of later Inits reproducible. Draws come from this object's own
  // generator: the game's shared generator is neither read nor reseeded.
  void SetRandomSeed(uint64_t seed) { m_uRandState = seed; }

 private:
  int DrawHost(int hostCount);

  std::unique_ptr<char[]> m_pDomain;
  std::unique_ptr<char[]> m_pName;
  size_t m_nNameSize = 0;
  int m_nPrimaryTries = 0;
  int m_nSecondaryTries = 0;
  int m_nPrimaryHosts = 0;
  int m_nSecondaryHosts = 0;
  int m_nGroup = 0;  // 0 primary, 1 secondary
  int m_nTriesUsed = 0;
  int m_nSavedPrimaryHost = 0;
  int m_nSavedSecondaryHost = 0;
  int m_nCurHostCount = 0;
  int m_nCurTryLimit = 0;
  int m_nCurHost = 0;
  bool m_bInitialized = false;
  uint64_t m_uRandState = 0;
};

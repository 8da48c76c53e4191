// CFenNetURLMgr: chooses the mirror host for each try of a post, remembering the last host that
// answered and the last that failed; CFenNetURLMgrFixed always answers its one host.
#pragma once

#include <cstdint>
#include <memory>

class CFenNetURLMgr {
 public:
  static constexpr int kNumServers = 12;
  static constexpr int kNumTries = 3;

  CFenNetURLMgr();
  virtual ~CFenNetURLMgr() = default;
  CFenNetURLMgr(const CFenNetURLMgr&) = delete;
  CFenNetURLMgr& operator=(const CFenNetURLMgr&) = delete;

  // The current server is drawn from a generator of this object's own; nothing shared is reseeded.
  virtual bool Init(const char* sSuffix);
  virtual void Term();
  // The host for a try, given the hosts of the tracker's latest and previous tries (null when none).
  // Valid until the next call.
  virtual const char* GetURL(const char* sLatest, const char* sPrevious);
  virtual void Success(const char* sHost);
  virtual void Fail(const char* sHost);

  // Its first run of digits is the try, its second the server; 0 for a missing run.
  static void GetSrvTry(const char* sHost, int* pnSrv, int* pnTry);
  int GetCurSrv() const { return m_nCurSrv; }
  const char* GetSuffix() const { return m_sSuffix.get(); }
  // Makes the next Init's draw of the start server reproducible.
  void SetRandomSeed(uint64_t seed) { m_uRandState = seed; }

 protected:
  void SetURL(int nTry, int nSrv);
  void IncrementCurSrv() { m_nCurSrv = m_nCurSrv % kNumServers + 1; }
  const char* GoodURL(const char* sLatest, const char* sPrevious) const;

  std::unique_ptr<char[]> m_sSuffix;
  int m_nCurSrv = 1;
  std::unique_ptr<char[]> m_sURL;
  size_t m_nURLSize = 0;
  std::unique_ptr<char[]> m_sFailURL;
  std::unique_ptr<char[]> m_sGoodURL;
  int m_nGoodSrv = 0, m_nGoodTry = 0;
  int m_nFailSrv = 0, m_nFailTry = 0;
  bool m_bInitialized = false;
  uint64_t m_uRandState = 0;
};

class CFenNetURLMgrFixed : public CFenNetURLMgr {
 public:
  bool Init(const char* sSuffix) override;
  void Term() override;
  const char* GetURL(const char*, const char*) override { return m_sSuffix.get(); }
  void Success(const char*) override {}
  void Fail(const char*) override {}
};

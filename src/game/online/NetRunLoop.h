// The network thread's run loop: one curl multi handle per thread on which that thread's
// transfers are scheduled, advanced by the thread's own Sleep calls and by its owners' polls.
#pragma once

#include <curl/curl.h>

#include <string>
#include <unordered_set>

// Receives the end of a transfer scheduled on a run loop, on the loop's own thread.
class CNetTransferClient {
 public:
  virtual void OnTransferDone(CURLcode result) = 0;

 protected:
  ~CNetTransferClient() = default;
};

class CNetRunLoop {
 public:
  // The calling thread's loop, made on first use and ended with the thread.
  static CNetRunLoop& Current();

  // Schedules a transfer; its client hears of its end during a later Perform on this thread.
  bool Add(CURL* easy, CNetTransferClient* client);
  // Takes a transfer off the loop (nothing when it is not on it); no event reaches its client after.
  void Remove(CURL* easy);
  // Advances every transfer without waiting and delivers the ends that happened.
  void Perform();
  // Waits up to the given time for activity on any transfer, then performs; at once when the loop
  // holds nothing.
  void Run(int milliseconds);
  // Only the wait of Run: the caller performs when it holds what the transfers' callbacks touch.
  void Wait(int milliseconds);
  // Ends a Run waiting on this loop early; safe from any thread while the loop exists.
  void WakeUp();
  int GetCount() const { return m_nTransfers; }

  CNetRunLoop(const CNetRunLoop&) = delete;
  CNetRunLoop& operator=(const CNetRunLoop&) = delete;
  ~CNetRunLoop();

 private:
  CNetRunLoop();

  CURLM* m_pMulti = nullptr;
  int m_nTransfers = 0;
  // Transfers whose end was delivered but that are still on the loop: nothing to wait for.
  std::unordered_set<CURL*> m_done;
  int m_nPollerId = 0;
  bool m_bPerforming = false;
};

// Makes libcurl ready once per process; every user of curl here calls it first.
void FenNet_GlobalInit();

// Where every transfer connects instead of its host ("127.0.0.1:port"; empty for the host's own
// address). The host name stays in the address and in the Host header: local test servers answer
// as the mirrors would. Proxies are not used while it is set.
void FenNet_SetConnectTo(const char* hostAndPort);
std::string FenNet_GetConnectTo();
// Applies the setting above to a transfer about to start.
void FenNet_ApplyConnectTo(CURL* easy, curl_slist** ppList);

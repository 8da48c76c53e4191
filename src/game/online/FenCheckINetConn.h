// CFenCheckINetConn: tells whether one web address can be fetched at all, by downloading it once on a
// thread of its own; the owner polls the answer and never waits for it.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CFenCheckINetConn {
 public:
  enum { STATE_NONE = 0, STATE_CHECKING = 1, STATE_REACHABLE = 2, STATE_NOT_REACHABLE = 3 };

  CFenCheckINetConn() = default;
  ~CFenCheckINetConn();
  CFenCheckINetConn(const CFenCheckINetConn&) = delete;
  CFenCheckINetConn& operator=(const CFenCheckINetConn&) = delete;

  // The download gives up after nTimeOut seconds, so a check always ends.
  bool Init(const char* sURL, int nTimeOut);
  int GetState();
  // True once the current second is past the start second plus the time-out.
  bool CheckForTimeout() const;
  void Cancel();
  void Term();

 private:
  void DoCancel();
  void CheckThread();
  void ThreadMain(std::string url);

  bool m_bInitialized = false;
  bool m_bTaskRunning = false;
  int64_t m_nStartTime = 0;
  int m_nTimeOut = 0;
  std::thread m_Thread;
  std::unique_ptr<char[]> m_sURL;
  int m_nState = STATE_NONE;
  // The thread's results and its wake-up handle, under their own lock.
  std::mutex m_FlagLock;
  bool m_bTaskFinished = false;
  bool m_bDownloadSucceeded = false;
  CURLM* m_pMulti = nullptr;
  std::atomic<bool> m_bAbort{false};
};

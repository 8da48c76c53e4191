// CFenServerPost: the background posting service. Callers queue posts and poll their trackers; one
// worker thread scrambles each body, tries mirror hosts with overlapping polled requests, takes the
// first good reply and unscrambles it into the caller's buffer.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "base/platform/WinTypes.h"
#include "game/online/FenHTTPPost.h"
#include "game/online/FenNetURLMgr.h"

class CFenLog;
class CNetRunLoop;

// Tracker states.
enum : int {
  FENSERVERPOST_STATE_FREE = 0,
  FENSERVERPOST_STATE_WORKING = 1,
  FENSERVERPOST_STATE_DONE = 2,
  FENSERVERPOST_STATE_CANCELLED = 3,     // cancelled, stopped by shut-down, or past its deadline
  FENSERVERPOST_STATE_REJECTED = 4,      // every try ended and some reply failed the check
  FENSERVERPOST_STATE_FAILED = 5,        // every try ended without a usable reply
  FENSERVERPOST_STATE_FAILED_FAST = 6,   // ... all within a second of queuing (no network at all)
};

// Flags of a post.
enum : unsigned {
  FENSERVERPOST_FLAG_FIXED_HOST = 1,     // the suffix is the host of every try
  FENSERVERPOST_FLAG_RAW_BODY = 2,       // the body goes as given
  FENSERVERPOST_FLAG_RAW_REPLY = 4,      // the reply is not unscrambled
  FENSERVERPOST_FLAG_ANY_REPLY = 8,      // with 4: the reply is not even looked at
  FENSERVERPOST_FLAG_SIMPLE_BINARY = 16, // binary scrambling for body and reply instead of text
};

// Judges a completed try's reply (nRead bytes, zero after them) for a post with these flags and, when
// it is accepted and there is a reply buffer, stores it there, always terminated within nOutSize.
// Nothing is written for a rejected reply. True when accepted.
bool FenServerPost_TakeReply(const BYTE* pReply, int nRead, unsigned nFlags, BYTE* pOut, int nOutSize);

class CFenServerPostTracker {
 public:
  CFenServerPostTracker();
  ~CFenServerPostTracker();
  CFenServerPostTracker(const CFenServerPostTracker&) = delete;
  CFenServerPostTracker& operator=(const CFenServerPostTracker&) = delete;

 private:
  friend class CFenServerPost;

  std::unique_ptr<char[]> m_sFileName;
  std::unique_ptr<BYTE[]> m_pData;
  int m_nDataLen = 0;
  BYTE* m_pResponse = nullptr;
  int m_nResponseSize = 0;
  int m_nTimeOut = 0, m_nTries = 0, m_nInterval = 0;
  unsigned m_nFlags = 0;
  int m_nReserved = 0;
  std::unique_ptr<char[]> m_sExtra;
  bool m_bHeld = false, m_bCancel = false, m_bReplyRejected = false;
  CFenNetURLMgr* m_pURLMgr = nullptr;
  int m_nState = FENSERVERPOST_STATE_FREE;
  int64_t m_nStartTime = 0, m_nNextTryTime = 0, m_nDeadline = 0;
  int m_nTriesStarted = 0;
  std::unique_ptr<char[]> m_sLatestHost, m_sPreviousHost;
  std::vector<std::unique_ptr<CFenHTTPPost>> m_aryPosts;
  std::vector<std::vector<BYTE>> m_aryReplies;
  int m_nBytesRead = 0;
};

class CFenServerPost {
 public:
  CFenServerPost();
  ~CFenServerPost();
  CFenServerPost(const CFenServerPost&) = delete;
  CFenServerPost& operator=(const CFenServerPost&) = delete;

  bool Init();
  // Stops the worker (it ends every running post with state 3) and deletes every tracker: callers
  // must not use their trackers afterwards.
  void Term();
  void SetFenLog(CFenLog* pLog);

  bool PostBin(const char* sURLSuffix, const char* sFileName, const BYTE* sData, unsigned long nDataLen,
               unsigned nFlags, BYTE* pResponse, int nResponseSize, CFenServerPostTracker** ppTracker, int nReserved,
               int nTimeOut, int nTries, int nInterval, const char* sExtra);
  // A text body, sent with its terminating zero.
  bool Post(const char* sURLSuffix, const char* sFileName, const char* sData, unsigned nFlags, BYTE* pResponse,
            int nResponseSize, CFenServerPostTracker** ppTracker, int nReserved, int nTimeOut, int nTries,
            int nInterval, const char* sExtra);

  int GetState(CFenServerPostTracker* pTracker);
  int GetNumBytesRead(CFenServerPostTracker* pTracker);
  bool Cancel(CFenServerPostTracker* pTracker);
  void CancelAll();
  bool ReleaseTracker(CFenServerPostTracker* pTracker);
  int WaitAndRelease(CFenServerPostTracker* pTracker, int nSleepMs);
  int NumPostsWorking();
  bool GetInitialized() const { return m_bInitialized; }

  void LockVarAccess() { m_Lock.lock(); }
  void UnLockVarAccess() { m_Lock.unlock(); }

 private:
  struct URLMgrItem {
    bool bFixed;
    std::unique_ptr<CFenNetURLMgr> pMgr;
  };
  using TrackerList = std::list<std::unique_ptr<CFenServerPostTracker>>;

  void WorkerMain();
  void DoUpdateThread();
  CFenServerPostTracker* MakeTracker(const char* sURLSuffix, const char* sFileName, const BYTE* sData,
                                     unsigned long nDataLen, unsigned nFlags, BYTE* pResponse, int nResponseSize,
                                     int nReserved, int nTimeOut, int nTries, int nInterval, const char* sExtra);
  CFenNetURLMgr* FindURLMgr(const char* sURLSuffix, bool bFixed);
  void StartTry(CFenServerPostTracker& t);
  static void TermRequests(CFenServerPostTracker& t);
  static bool AnyRequestInitialized(const CFenServerPostTracker& t);

  bool m_bInitialized = false;
  bool m_bWorkerRunning = false;
  std::mutex m_Lock;
  std::thread m_Worker;
  CNetRunLoop* m_pWorkerLoop = nullptr;  // the worker's loop while it runs, to wake it
  std::vector<URLMgrItem> m_URLMgrs;
  TrackerList m_Working, m_Free;
  bool m_bStop = false;
  bool m_bWorkerFinished = false;
  CFenLog* m_pLog = nullptr;
};

// The game's posting service.
extern CFenServerPost g_FenServerPost;

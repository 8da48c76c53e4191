// CFenHTTPPost: one HTTP form post over libcurl, run blocking, polled by its owner or on a thread of
// its own, reporting its progress as a numeric state code.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "base/platform/WinTypes.h"
#include "game/online/NetRunLoop.h"

class CFenLog;

// The class of a code is code >> 16: 0 finished, 1 waiting, 2 error, 3 set-up.
enum FenHTTPPostStates : int {
  FENHTTPPOST_STATE_NONE = 0x0,
  FENHTTPPOST_STATE_COMPLETED = 0x1,
  FENHTTPPOST_STATE_WAITING_OPEN = 0x10001,
  FENHTTPPOST_STATE_WAITING_CREATE = 0x10002,
  FENHTTPPOST_STATE_WAITING_SEND_REQUEST = 0x10003,
  FENHTTPPOST_STATE_WAITING_END_REQUEST = 0x10004,
  FENHTTPPOST_STATE_WAITING_READ_FILE = 0x10005,
  FENHTTPPOST_STATE_ERROR_UNKNOWN = 0x20001,
  FENHTTPPOST_STATE_ERROR_INVALID_PARAMETERS = 0x20002,
  FENHTTPPOST_STATE_ERROR_NO_MEMORY = 0x20003,
  FENHTTPPOST_STATE_ERROR_NO_SERVER = 0x20004,
  FENHTTPPOST_STATE_ERROR_NO_INTERNET = 0x20005,
  FENHTTPPOST_STATE_ERROR_STATUS_CALLBACK_FAILED = 0x20006,
  FENHTTPPOST_STATE_ERROR_SEND_REQUEST_FAILED = 0x20007,
  FENHTTPPOST_STATE_ERROR_END_REQUEST_FAILED = 0x20008,
  FENHTTPPOST_STATE_ERROR_NOT_INITIALIZED = 0x20009,
  FENHTTPPOST_STATE_ERROR_CREATE_FAILED = 0x2000a,
  FENHTTPPOST_STATE_ERROR_OPEN_FAILED = 0x2000b,
  FENHTTPPOST_STATE_ERROR_BUSY = 0x2000c,
  FENHTTPPOST_STATE_ERROR_THREAD_CREATE_FAILED = 0x2000d,
  FENHTTPPOST_STATE_ERROR_ALREADY_INITIALIZED = 0x2000e,
  FENHTTPPOST_STATE_ERROR_READ_FILE_FAILED = 0x2000f,
  FENHTTPPOST_STATE_ERROR_QUERY_INFO_FAILED = 0x20010,
  FENHTTPPOST_STATE_ERROR_TIMEOUT = 0x20011,
  FENHTTPPOST_STATE_ERROR_NO_CALLBACK_CONTEXT_INFO_REC = 0x20012,
  FENHTTPPOST_STATE_ERROR_WRITE_FILE_FAILED = 0x20013,
  FENHTTPPOST_STATE_INITIALIZED = 0x30001,
  FENHTTPPOST_STATE_STARTING_POST = 0x30002,
};

enum FenHTTPPostMode : int {
  FENHTTPPOST_MODE_BLOCKING = 1,
  FENHTTPPOST_MODE_POLLED = 2,
  FENHTTPPOST_MODE_THREAD = 3,
};

class CFenHTTPPost final : private CNetTransferClient {
 public:
  // The longest address (scheme, host and file) a request takes.
  static constexpr int kMaxAddress = 511;

  CFenHTTPPost();
  ~CFenHTTPPost();
  CFenHTTPPost(const CFenHTTPPost&) = delete;
  CFenHTTPPost& operator=(const CFenHTTPPost&) = delete;

  // sUrl: a bare host name or a full address containing "http:"; sMethod null for "POST".
  int Init(const char* sUrl, const char* sFile, int nMode, int nTimeOut, const char* sMethod = nullptr);
  // The body and the reply buffer stay the caller's and must live until the request ends. At most
  // dwResponseSize - 1 reply bytes are kept; the reply is always ended by a zero byte.
  int Post(const BYTE* pData, DWORD dwDataSize, BYTE* pResponse, DWORD dwResponseSize);
  // A text body, sent without its terminating zero.
  int Post(const char* sData, BYTE* pResponse, DWORD dwResponseSize);
  // Mode 2: drives the request on the calling thread. Modes 1 and 3: reads the state.
  int Update();
  int GetState();
  void Cancel();
  void Term();

  bool GetInitialized() const { return m_bInitialized; }
  const char* GetURL() const { return m_bInitialized ? m_sUrl.get() : nullptr; }
  DWORD GetNumBytesRead();
  void SetFenLog(CFenLog* pLog) { m_pLog = pLog; }
  // The HTTP status of the last reply (0 before one arrived); a completed post with a server error
  // status carries that server's error page, not its answer.
  long GetHTTPStatus() const { return m_nHTTPStatus; }
  // A flag the owner raises from another thread to end a running post early: a blocking post then
  // returns within one of its 20 ms steps with "error unknown", and a transfer stops at once.
  void SetStopFlag(const std::atomic<bool>* pStop) { m_pStopFlag = pStop; }

  static const char* GetStateText(int nState);
  static bool IsStateWaiting(int nState) { return (nState >> 16) == 1; }
  static bool IsStateCompleted(int nState) { return nState >= 1 && nState <= 65535; }
  static bool IsStateError(int nState) { return (nState >> 16) == 2; }

  // The seven request steps; the first update after a Post runs through to the reading step.
  class CommStateMgr;
  class CommStateBase {
   public:
    CommStateBase(CommStateMgr* pMgr, CFenHTTPPost* pPost) : m_pMgr(pMgr), m_pFenHTTPPost(pPost) {}
    virtual ~CommStateBase() = default;
    virtual void Start() {}
    virtual void Update() {}
    virtual void End() {}

   protected:
    CommStateMgr* m_pMgr;
    CFenHTTPPost* m_pFenHTTPPost;
  };
  class CommStateMgr {
   public:
    static constexpr int kNumStates = 7;
    void Init(CFenHTTPPost* pPost);
    void Reset() { m_nCurIndex = -1; }
    void NextState();
    int Update();
    void Term();

   private:
    int m_nCurIndex = -1;
    int m_nNumStates = 0;
    std::unique_ptr<CommStateBase> m_aryStates[kNumStates];
    CFenHTTPPost* m_pFenHTTPPost = nullptr;
  };

 private:
  friend class CommStateInternetOpen;
  friend class CommStateInternetConnect;
  friend class CommStateReadFile;
  friend class FenHTTPPostSteps;

  void OnTransferDone(CURLcode result) override;
  void SessionCleanup();
  void NoteStatus();
  bool CheckForTimeout() const;
  bool IsRunning() const { return IsStateWaiting(m_nState) || m_nState == FENHTTPPOST_STATE_STARTING_POST; }
  void DoCancel();
  void ThreadMain();
  void Log(const char* what);

  // Steps' work.
  bool BuildAddress();
  bool OpenTransfer();
  void ReadStep();

  static size_t WriteCallback(char* data, size_t size, size_t count, void* self);
  static int ProgressCallback(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
  static int PrereqCallback(void* self, char*, char*, int, int);

  bool m_bInitialized = false;
  bool m_bTaskRunning = false;
  int m_nMode = 0;
  CommStateMgr m_StateMgr;
  std::unique_ptr<char[]> m_sUrl, m_sFile, m_sMethod;
  int64_t m_nTimeOut = 0;
  std::unique_ptr<char[]> m_sAddress;  // the address the steps form
  CURL* m_pEasy = nullptr;             // the transfer while it runs
  curl_slist* m_pHeaders = nullptr;
  curl_slist* m_pConnectTo = nullptr;
  CNetRunLoop* m_pLoop = nullptr;      // the loop the transfer is scheduled on
  int m_nLastEvent = 0;                // 2 bytes available, 16 end of stream, 8 error
  CURLcode m_nTransferResult = CURLE_OK;
  bool m_bOpened = false;
  int64_t m_nStartTime = 0;
  const BYTE* m_pData = nullptr;
  DWORD m_dwDataSize = 0;
  BYTE* m_pResponse = nullptr;
  DWORD m_dwResponseSize = 0;
  std::recursive_mutex m_Lock;  // mode 3: shared fields between the owner and the request's thread
  std::thread m_Thread;
  int m_nState = FENHTTPPOST_STATE_NONE;
  bool m_bCancel = false;
  bool m_bTaskFinished = false;
  std::atomic<bool> m_bAbort{false};  // read by curl's progress callback on the transfer's thread
  CFenLog* m_pLog = nullptr;
  DWORD m_dwBytesRead = 0;
  bool m_bReplyFilled = false;
  long m_nHTTPStatus = 0;
  const std::atomic<bool>* m_pStopFlag = nullptr;
  bool StopRequested() const { return m_bAbort.load() || (m_pStopFlag && m_pStopFlag->load()); }
};

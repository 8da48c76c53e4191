// One HTTP form post over libcurl. The transfer is scheduled on the driving thread's run loop
// (NetRunLoop.h): mode 1 drives it from its own Sleep calls, mode 2 from the owner's Update, mode 3
// from a thread of its own. Nothing of the body, the reply or the address reaches the log.
#include "game/online/FenHTTPPost.h"

#include <cinttypes>
#include <cstring>
#include <new>
#include <string>

#include "base/fen/FenLog.h"
#include "base/fen/FenTime.h"
#include "base/platform/Clock.h"

namespace {

// Runs a form post as a chain of steps over one reusable curl handle. Post clears the fields of
// the last request, and the driver for the mode then calls CommStateMgr::Update. The first such
// call forms the address, sets up the handle, puts it on the run loop and stops at the reading
// step. From there curl's callbacks fill the caller's buffer, OnTransferDone records how the
// transfer ended, and ReadStep turns that into a final m_nState. Once that code is neither waiting
// nor starting, IsRunning is false and the drivers stop. Init comes before Post, and Term releases
// everything.
struct StateText {
  int nState;
  const char* sText;
};

// GetStateText searches this table row by row, so a state code added to the enum needs a row here
// or it reads as "none".
const StateText StateToStr[] = {
    {FENHTTPPOST_STATE_NONE, "none"},
    {FENHTTPPOST_STATE_COMPLETED, "completed"},
    {FENHTTPPOST_STATE_WAITING_OPEN, "waiting open"},
    {FENHTTPPOST_STATE_WAITING_CREATE, "waiting create"},
    {FENHTTPPOST_STATE_WAITING_SEND_REQUEST, "waiting send request"},
    {FENHTTPPOST_STATE_WAITING_END_REQUEST, "waiting end request"},
    {FENHTTPPOST_STATE_WAITING_READ_FILE, "waiting read file"},
    {FENHTTPPOST_STATE_ERROR_UNKNOWN, "error unknown"},
    {FENHTTPPOST_STATE_ERROR_INVALID_PARAMETERS, "error invalid parameters"},
    {FENHTTPPOST_STATE_ERROR_NO_MEMORY, "error no memory"},
    {FENHTTPPOST_STATE_ERROR_NO_SERVER, "error no server"},
    {FENHTTPPOST_STATE_ERROR_NO_INTERNET, "error no internet"},
    {FENHTTPPOST_STATE_ERROR_STATUS_CALLBACK_FAILED, "error status callback failed"},
    {FENHTTPPOST_STATE_ERROR_SEND_REQUEST_FAILED, "error send request failed"},
    {FENHTTPPOST_STATE_ERROR_END_REQUEST_FAILED, "error end request failed"},
    {FENHTTPPOST_STATE_ERROR_NOT_INITIALIZED, "error not initialized"},
    {FENHTTPPOST_STATE_ERROR_CREATE_FAILED, "error create failed"},
    {FENHTTPPOST_STATE_ERROR_OPEN_FAILED, "error open failed"},
    {FENHTTPPOST_STATE_ERROR_BUSY, "error busy"},
    {FENHTTPPOST_STATE_ERROR_THREAD_CREATE_FAILED, "error thread create failed"},
    {FENHTTPPOST_STATE_ERROR_ALREADY_INITIALIZED, "error already initialized"},
    {FENHTTPPOST_STATE_ERROR_READ_FILE_FAILED, "error read file failed"},
    {FENHTTPPOST_STATE_ERROR_QUERY_INFO_FAILED, "error query info failed"},
    {FENHTTPPOST_STATE_ERROR_TIMEOUT, "error timeout"},
    {FENHTTPPOST_STATE_ERROR_NO_CALLBACK_CONTEXT_INFO_REC, "error no callback context info rec"},
    {FENHTTPPOST_STATE_ERROR_WRITE_FILE_FAILED, "error write file failed"},
    {FENHTTPPOST_STATE_INITIALIZED, "initialized"},
    {FENHTTPPOST_STATE_STARTING_POST, "starting post"},
};

// Copies the terminating zero too. Returns null when memory runs out, which the callers turn into
// the "no memory" state.
std::unique_ptr<char[]> CopyText(const char* s) {
  const size_t n = std::strlen(s) + 1;
  std::unique_ptr<char[]> copy(new (std::nothrow) char[n]);
  if (copy) std::memcpy(copy.get(), s, n);
  return copy;
}

// Gives -1 for a character that is no hex digit, so callers test for >= 0 before using the value.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Every percent escape undone, then every byte that may not stand in an address escaped again.
std::string NormaliseEscapes(const std::string& address) {
  // Undoing the escapes first keeps them from being escaped twice: "a%20b" and "a b" both become
  // "a b" here and both leave as "a%20b", not "a%2520b".
  std::string plain;
  for (size_t i = 0; i < address.size(); ++i) {
    // A percent sign without two hex digits after it is kept as a plain character, and the second
    // pass then escapes it: "100%" becomes "100%25".
    if (address[i] == '%' && i + 2 < address.size() && HexValue(address[i + 1]) >= 0 && HexValue(address[i + 2]) >= 0) {
      plain += static_cast<char>(HexValue(address[i + 1]) * 16 + HexValue(address[i + 2]));
      i += 2;
    } else {
      plain += address[i];
    }
  }
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : plain) {
    // The test for <= 32 comes first and also catches a zero byte, which strchr would otherwise
    // match against the terminator of its list.
    if (c <= 32 || c >= 127 || std::strchr("\"%<>\\^`{|}", c)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

// The seven steps. Every Start but the last moves on at once, so the first update after a Post
// runs through to the reading step.
class CommStateInternetOpen : public CFenHTTPPost::CommStateBase {
 public:
  using CommStateBase::CommStateBase;
  // When BuildAddress fails it has already set an error state; not moving on leaves the later
  // steps unstarted, so no transfer is opened.
  void Start() override {
    m_pFenHTTPPost->Log("CommStateInternetOpen::Start");
    if (m_pFenHTTPPost->BuildAddress()) m_pMgr->NextState();
  }
};

class CommStateInternetConnect : public CFenHTTPPost::CommStateBase {
 public:
  using CommStateBase::CommStateBase;
  // This is where the transfer joins the run loop. A failure stops the chain here, with the error
  // state set by OpenTransfer.
  void Start() override {
    m_pFenHTTPPost->Log("CommStateInternetConnect::Start");
    if (m_pFenHTTPPost->OpenTransfer()) m_pMgr->NextState();
  }
  void Update() override { m_pFenHTTPPost->Log("CommStateInternetConnect::Update"); }
};

// The open, send, write and end steps have nothing left to do over curl but log.
class CommStatePassThrough : public CFenHTTPPost::CommStateBase {
 public:
  CommStatePassThrough(CFenHTTPPost::CommStateMgr* pMgr, CFenHTTPPost* pPost, const char* sName)
      : CommStateBase(pMgr, pPost), m_sName(sName) {}
  void Start() override;
  void Update() override;

 private:
  // Only the pointer is kept, so the name must outlive the step; CommStateMgr::Init passes string
  // literals.
  const char* m_sName;
};

class CommStateReadFile : public CFenHTTPPost::CommStateBase {
 public:
  using CommStateBase::CommStateBase;
  // Does not call NextState, so the chain of nested Starts ends here and later updates come to
  // this step.
  void Start() override {
    m_pFenHTTPPost->Log("CommStateReadFile::Start");
    m_pFenHTTPPost->m_dwBytesRead = 0;
    m_pFenHTTPPost->m_nState = FENHTTPPOST_STATE_WAITING_READ_FILE;
  }
  void Update() override {
    m_pFenHTTPPost->Log("CommStateReadFile::Update");
    m_pFenHTTPPost->ReadStep();
  }
};

// Gives the pass-through steps the request's private log.
class FenHTTPPostSteps {
 public:
  static void Log(CFenHTTPPost* p, const std::string& s) { p->Log(s.c_str()); }
};

void CommStatePassThrough::Start() {
  FenHTTPPostSteps::Log(m_pFenHTTPPost, std::string(m_sName) + "::Start");
  m_pMgr->NextState();
}
void CommStatePassThrough::Update() { FenHTTPPostSteps::Log(m_pFenHTTPPost, std::string(m_sName) + "::Update"); }

// The array order is the order of execution. Each step gets the manager, to move on, and the
// request, to work on; index -1 means that no step has started yet.
void CFenHTTPPost::CommStateMgr::Init(CFenHTTPPost* pPost) {
  m_pFenHTTPPost = pPost;
  m_aryStates[0] = std::make_unique<CommStateInternetOpen>(this, pPost);
  m_aryStates[1] = std::make_unique<CommStateInternetConnect>(this, pPost);
  m_aryStates[2] = std::make_unique<CommStatePassThrough>(this, pPost, "CommStateOpenRequest");
  m_aryStates[3] = std::make_unique<CommStatePassThrough>(this, pPost, "CommStateSendRequest");
  m_aryStates[4] = std::make_unique<CommStatePassThrough>(this, pPost, "CommStateWriteFile");
  m_aryStates[5] = std::make_unique<CommStatePassThrough>(this, pPost, "CommStateEndRequest");
  m_aryStates[6] = std::make_unique<CommStateReadFile>(this, pPost);
  m_nNumStates = kNumStates;
  m_nCurIndex = -1;
}

// Ends the current step and starts the next. A Start may call this again from inside, so one call
// from index -1 can run through to index 6. At the last step the index stays where it is, which
// keeps it valid for Update.
void CFenHTTPPost::CommStateMgr::NextState() {
  if (m_nCurIndex >= 0 && m_nCurIndex < m_nNumStates) m_aryStates[m_nCurIndex]->End();
  if (m_nCurIndex + 1 >= m_nNumStates) return;
  ++m_nCurIndex;
  m_aryStates[m_nCurIndex]->Start();
}

// Returns 0 when there are no steps, before Init or after Term, and 1 otherwise. After the first
// call has started the chain, the same call also updates the step it came to rest on.
int CFenHTTPPost::CommStateMgr::Update() {
  if (m_nNumStates == 0 || !m_pFenHTTPPost) return 0;
  if (m_nCurIndex == -1) NextState();
  // A step that failed ends the request: no step runs after it.
  if (!m_pFenHTTPPost->IsRunning()) return 1;
  m_aryStates[m_nCurIndex]->Update();
  return 1;
}

void CFenHTTPPost::CommStateMgr::Term() {
  for (auto& s : m_aryStates) s.reset();
  m_nNumStates = 0;
  m_nCurIndex = -1;
}

CFenHTTPPost::CFenHTTPPost() { FenNet_GlobalInit(); }

// Term joins the request's thread; destroying a std::thread that is still joinable would end the
// program.
CFenHTTPPost::~CFenHTTPPost() {
  if (m_bInitialized) Term();
}

const char* CFenHTTPPost::GetStateText(int nState) {
  for (const auto& row : StateToStr)
    if (row.nState == nState) return row.sText;
  return "none";
}

void CFenHTTPPost::Log(const char* what) {
  if (m_pLog) m_pLog->printf("CFenHTTPPost::%s m_pFenHTTPPost=%p time=%" PRId64 "\n", what, static_cast<void*>(this),
                             static_cast<int64_t>(Fen_GetSystemTime_MS()));
}

// Checks and copies the settings and makes the curl handle, but sends nothing. Success is
// FENHTTPPOST_STATE_INITIALIZED, not zero. Each failure returns its error code with m_bInitialized
// still false, so Init can be called again; after a success it is refused until Term.
int CFenHTTPPost::Init(const char* sUrl, const char* sFile, int nMode, int nTimeOut, const char* sMethod) {
  if (m_bInitialized) return FENHTTPPOST_STATE_ERROR_ALREADY_INITIALIZED;
  if (!sUrl || !*sUrl || !sFile || !*sFile || nMode < FENHTTPPOST_MODE_BLOCKING ||
      nMode > FENHTTPPOST_MODE_THREAD || nTimeOut <= 0)
    return FENHTTPPOST_STATE_ERROR_INVALID_PARAMETERS;
  // Addresses are not logged: only their lengths.
  if (m_pLog)
    m_pLog->printf("CFenHTTPPost::Init sUrl=(%zu chars) sFile=(%zu chars) nMode=%i nTimeOut=%i\n", std::strlen(sUrl),
                   std::strlen(sFile), nMode, nTimeOut);
  m_sUrl = CopyText(sUrl);
  m_sFile = CopyText(sFile);
  m_sMethod = CopyText(sMethod && *sMethod ? sMethod : "POST");
  // The copies are released together, so a failed Init leaves no half-filled settings behind.
  if (!m_sUrl || !m_sFile || !m_sMethod) {
    m_sUrl.reset();
    m_sFile.reset();
    m_sMethod.reset();
    return FENHTTPPOST_STATE_ERROR_NO_MEMORY;
  }
  // The transfer handle is this request's own context record, kept for all its posts.
  m_pEasy = curl_easy_init();
  if (!m_pEasy) {
    m_sUrl.reset();
    m_sFile.reset();
    m_sMethod.reset();
    return FENHTTPPOST_STATE_ERROR_NO_CALLBACK_CONTEXT_INFO_REC;
  }
  m_nMode = nMode;
  m_bTaskRunning = m_bCancel = m_bTaskFinished = false;
  m_nTimeOut = nTimeOut;
  m_nStartTime = Fen_GetSystemTime_Seconds();
  m_bInitialized = true;
  m_StateMgr.Init(this);
  m_nState = FENHTTPPOST_STATE_INITIALIZED;
  return m_nState;
}

// A null text is posted as an empty body.
int CFenHTTPPost::Post(const char* sData, BYTE* pResponse, DWORD dwResponseSize) {
  return Post(reinterpret_cast<const BYTE*>(sData), sData ? static_cast<DWORD>(std::strlen(sData)) : 0, pResponse,
              dwResponseSize);
}

// Starts a request and returns the state at that moment: the final one in blocking mode, normally
// "starting post" in the other two. The busy and parameter checks come before any field is
// touched, so a refused call leaves a running request and its buffer alone.
int CFenHTTPPost::Post(const BYTE* pData, DWORD dwDataSize, BYTE* pResponse, DWORD dwResponseSize) {
  if (!m_bInitialized) return FENHTTPPOST_STATE_ERROR_NOT_INITIALIZED;
  {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // In thread mode the state can already be final while the thread is still cleaning up, so the
    // request counts as busy until m_bTaskFinished is set.
    if (m_bTaskRunning && !m_bTaskFinished) return FENHTTPPOST_STATE_ERROR_BUSY;
    if (IsStateWaiting(m_nState) || m_nState == FENHTTPPOST_STATE_STARTING_POST) return FENHTTPPOST_STATE_ERROR_BUSY;
  }
  // The reply must hold at least its terminating zero.
  if (!pResponse || dwResponseSize < 1) return FENHTTPPOST_STATE_ERROR_INVALID_PARAMETERS;
  if (m_Thread.joinable()) m_Thread.join();  // a finished own thread of the previous post
  if (m_pLog)
    m_pLog->printf("CFenHTTPPost::Post m_nMode=%i m_nTimeOut=%" PRId64 " sData=(%u bytes) dwResponseSize=%u\n", m_nMode,
                   m_nTimeOut, static_cast<unsigned>(dwDataSize), static_cast<unsigned>(dwResponseSize));
  // Puts the step index back to -1, so the next update starts the chain from the address again.
  m_StateMgr.Reset();
  m_pData = pData;
  m_dwDataSize = pData ? dwDataSize : 0;
  m_pResponse = pResponse;
  m_dwResponseSize = dwResponseSize;
  // The reply reads as empty text if the request fails before a byte arrives.
  m_pResponse[0] = 0;
  m_dwBytesRead = 0;
  m_bReplyFilled = false;
  m_nLastEvent = 0;
  m_nTransferResult = CURLE_OK;
  m_bOpened = false;
  m_bAbort = false;
  m_nHTTPStatus = 0;
  m_nState = FENHTTPPOST_STATE_STARTING_POST;
  // The time-out counts from each Post, not from Init.
  m_nStartTime = Fen_GetSystemTime_Seconds();

  switch (m_nMode) {
    case FENHTTPPOST_MODE_BLOCKING:
      // Each pass looks at the stop flag first, then the clock, then runs a step. Both early exits
      // take the transfer off the loop before they set the final state.
      while (IsRunning()) {
        if (m_pStopFlag && m_pStopFlag->load()) {
          SessionCleanup();
          m_nState = FENHTTPPOST_STATE_ERROR_UNKNOWN;
          break;
        }
        if (CheckForTimeout()) {
          SessionCleanup();
          m_nState = FENHTTPPOST_STATE_ERROR_TIMEOUT;
          break;
        }
        m_StateMgr.Update();
        // Leaves at once when the step has ended the request, rather than after another 20 ms.
        if (!IsRunning()) break;
        Sleep(20);
      }
      return m_nState;
    case FENHTTPPOST_MODE_POLLED:
      return m_nState;
    case FENHTTPPOST_MODE_THREAD: {
      // ThreadMain takes this lock first, so the new thread waits until Post has set its flags and
      // read the state it returns.
      std::lock_guard<std::recursive_mutex> lock(m_Lock);
      m_bCancel = false;
      m_bTaskFinished = false;
      m_bTaskRunning = true;
      try {
        m_Thread = std::thread([this] { ThreadMain(); });
      } catch (...) {
        // std::thread throws when no thread can be made; clearing the flag keeps the next Post
        // from being refused as busy.
        m_bTaskRunning = false;
        m_nState = FENHTTPPOST_STATE_ERROR_THREAD_CREATE_FAILED;
      }
      return m_nState;
    }
    default:
      m_nState = FENHTTPPOST_STATE_ERROR_UNKNOWN;
      return m_nState;
  }
}

// Holds m_Lock for the whole pass and gives it up only while waiting, so the owner sees the fields
// between steps and not in the middle of one. The loop ends on a cancel, a time-out or a final
// state.
void CFenHTTPPost::ThreadMain() {
  std::unique_lock<std::recursive_mutex> lock(m_Lock);
  while (!m_bCancel) {
    if (CheckForTimeout()) {
      SessionCleanup();
      m_nState = FENHTTPPOST_STATE_ERROR_TIMEOUT;
      break;
    }
    if (!IsRunning()) break;
    if (m_pLoop) m_pLoop->Perform();
    m_StateMgr.Update();
    if (!IsRunning()) break;
    // The pointer is copied under the lock because it is used after the unlock. It is null until
    // the connect step has scheduled the transfer.
    CNetRunLoop* loop = m_pLoop;
    lock.unlock();
    // Waits for the transfer's sockets rather than sleeping blind; a Cancel wakes it.
    if (loop)
      loop->Wait(50);
    else
      Sleep(50);
    lock.lock();
  }
  // A cancelled transfer leaves the loop on the thread that runs it.
  SessionCleanup();
  // Set last and still under the lock: from here Post may join this thread and reuse the fields.
  m_bTaskFinished = true;
}

// Does at most one pass and does not wait for the network, so the owner has to keep calling it
// until the state is final. After that, further calls just return the final state.
int CFenHTTPPost::Update() {
  if (!m_bInitialized) return FENHTTPPOST_STATE_ERROR_NOT_INITIALIZED;
  if (m_nMode != FENHTTPPOST_MODE_POLLED) return GetState();
  if (CheckForTimeout() && IsRunning()) {
    SessionCleanup();
    m_nState = FENHTTPPOST_STATE_ERROR_TIMEOUT;
  } else if (IsRunning()) {
    // Perform runs before the step, so a transfer that finishes in it can be completed by ReadStep
    // in the same call.
    if (m_pLoop) m_pLoop->Perform();
    m_StateMgr.Update();
  }
  return m_nState;
}

// Takes the lock, so in thread mode a call can wait for the pass in progress, though not for the
// thread's 50 ms wait.
int CFenHTTPPost::GetState() {
  if (!m_bInitialized) return FENHTTPPOST_STATE_ERROR_NOT_INITIALIZED;
  std::lock_guard<std::recursive_mutex> lock(m_Lock);
  return m_nState;
}

DWORD CFenHTTPPost::GetNumBytesRead() {
  std::lock_guard<std::recursive_mutex> lock(m_Lock);
  return m_dwBytesRead;
}

// The comparison is strict and in whole seconds: with a start at 100 and a time-out of 10, it
// first holds at 111.
bool CFenHTTPPost::CheckForTimeout() const { return Fen_GetSystemTime_Seconds() > m_nStartTime + m_nTimeOut; }

// Joins host and file into m_sAddress, which OpenTransfer hands to curl. On failure it sets the
// error state and returns false.
bool CFenHTTPPost::BuildAddress() {
  std::string address = std::strstr(m_sUrl.get(), "http:") ? m_sUrl.get() : std::string("http://") + m_sUrl.get();
  // Adds a slash only when neither side brings one.
  if ((address.empty() || address.back() != '/') && m_sFile[0] != '/') address += '/';
  address += m_sFile.get();
  // The limit is measured before escaping: a joined text of 511 characters passes and one of 512
  // is refused.
  if (address.size() > static_cast<size_t>(kMaxAddress)) {
    m_nState = FENHTTPPOST_STATE_ERROR_INVALID_PARAMETERS;
    return false;
  }
  m_sAddress = CopyText(NormaliseEscapes(address).c_str());
  if (!m_sAddress) {
    m_nState = FENHTTPPOST_STATE_ERROR_NO_MEMORY;
    return false;
  }
  return true;
}

bool CFenHTTPPost::OpenTransfer() {
  m_nState = FENHTTPPOST_STATE_WAITING_OPEN;
  CURL* e = m_pEasy;
  // The handle serves all posts of this object, so options left from the previous one are cleared;
  // curl keeps its live connections across a reset.
  curl_easy_reset(e);
  curl_easy_setopt(e, CURLOPT_URL, m_sAddress.get());
  curl_easy_setopt(e, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  // Keeps curl from using signals for its time-outs, which matters because transfers may run on
  // several threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects only to the web, and never in a loop.
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // A form that is redirected arrives whole: a 301, 302 or 303 keeps the POST and its body.
  curl_easy_setopt(e, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
  // The size must be set before the body: COPYPOSTFIELDS copies that many bytes, and without a
  // size it would measure the body as text and stop at a zero byte.
  curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_dwDataSize));
  curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, m_dwDataSize ? reinterpret_cast<const char*>(m_pData) : "");
  // Replaces only the method word in the request; the body is still sent as for a POST.
  if (std::strcmp(m_sMethod.get(), "POST") != 0) curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, m_sMethod.get());
  // Our one header; curl's own Accept and Expect go.
  curl_slist_free_all(m_pHeaders);
  m_pHeaders = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
  if (m_pHeaders) m_pHeaders = curl_slist_append(m_pHeaders, "Accept:");
  if (m_pHeaders) m_pHeaders = curl_slist_append(m_pHeaders, "Expect:");
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, m_pHeaders);
  // curl does not copy such lists, so they stay in members while the transfer may use them and are
  // freed at the next open or in Term.
  curl_slist_free_all(m_pConnectTo);
  m_pConnectTo = nullptr;
  FenNet_ApplyConnectTo(e, &m_pConnectTo);
  // Seconds to milliseconds, so 10 becomes 10000. This limit is finer than CheckForTimeout, and
  // ReadStep reports it as the same time-out state.
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(m_nTimeOut * 1000));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CFenHTTPPost::WriteCallback);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
  // curl calls the progress callback only when this is 0, and that callback is how a stop request
  // reaches a running transfer.
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &CFenHTTPPost::ProgressCallback);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &CFenHTTPPost::PrereqCallback);
  curl_easy_setopt(e, CURLOPT_PREREQDATA, this);
  CNetRunLoop& loop = CNetRunLoop::Current();
  if (!m_pHeaders || !loop.Add(e, this)) {
    m_nState = FENHTTPPOST_STATE_ERROR_NO_INTERNET;
    return false;
  }
  // Set only once the loop has accepted the handle, because SessionCleanup takes a non-null
  // m_pLoop to mean that there is a transfer to remove.
  m_pLoop = &loop;
  return true;
}

// Looks at what the callbacks have left behind and, if the transfer is over, cleans up and sets
// the final state. With neither an event nor a full buffer it changes nothing, and the request
// goes on.
void CFenHTTPPost::ReadStep() {
  if (m_nLastEvent == 8) {
    const CURLcode r = m_nTransferResult;
    SessionCleanup();
    switch (r) {
      case CURLE_OPERATION_TIMEDOUT:
        m_nState = FENHTTPPOST_STATE_ERROR_TIMEOUT;
        break;
      case CURLE_COULDNT_RESOLVE_HOST:
      case CURLE_COULDNT_RESOLVE_PROXY:
      case CURLE_COULDNT_CONNECT:
        m_nState = FENHTTPPOST_STATE_ERROR_NO_INTERNET;
        break;
      default:
        m_nState = FENHTTPPOST_STATE_ERROR_READ_FILE_FAILED;
        break;
    }
    return;
  }
  // A full buffer ends the request without waiting for the end of the stream: with a size of 10, 9
  // bytes read give 9 + 1 >= 10, the last byte being kept for the zero.
  if (m_nLastEvent == 16 || m_dwBytesRead + 1 >= m_dwResponseSize) {
    SessionCleanup();
    m_nState = FENHTTPPOST_STATE_COMPLETED;
    m_pResponse[m_dwBytesRead] = 0;
  }
}

// Appends what fits and ends the text after every piece. With a size of 10 and 6 bytes held, a
// piece of 5 finds room for 3: those are copied, the zero goes to index 9, and the return of 0
// makes curl stop with a write error.
size_t CFenHTTPPost::WriteCallback(char* data, size_t size, size_t count, void* self) {
  auto* p = static_cast<CFenHTTPPost*>(self);
  const size_t n = size * count;
  const size_t room = p->m_dwResponseSize - 1 - p->m_dwBytesRead;
  const size_t take = n < room ? n : room;
  if (take) std::memcpy(p->m_pResponse + p->m_dwBytesRead, data, take);
  p->m_dwBytesRead += static_cast<DWORD>(take);
  p->m_pResponse[p->m_dwBytesRead] = 0;
  if (take < n) {
    // The buffer is full: the transfer stops here and the request completes with what it holds.
    p->m_bReplyFilled = true;
    return 0;
  }
  return n;
}

// A non-zero return makes curl abort the transfer.
int CFenHTTPPost::ProgressCallback(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<CFenHTTPPost*>(self)->StopRequested() ? 1 : 0;
}

// curl calls this once a connection is ready and before it sends the request. The state moves on
// only while it is a waiting one, so a final state is not overwritten.
int CFenHTTPPost::PrereqCallback(void* self, char*, char*, int, int) {
  auto* p = static_cast<CFenHTTPPost*>(self);
  p->m_bOpened = true;
  if (IsStateWaiting(p->m_nState)) p->m_nState = FENHTTPPOST_STATE_WAITING_END_REQUEST;
  return CURL_PREREQFUNC_OK;
}

// Only records the outcome; the request stays in a waiting state until ReadStep acts on the event.
void CFenHTTPPost::OnTransferDone(CURLcode result) {
  m_nTransferResult = result;
  NoteStatus();
  // A write refused because the buffer was full is the planned end of an oversized reply.
  if (result == CURLE_OK || (result == CURLE_WRITE_ERROR && m_bReplyFilled)) {
    m_nLastEvent = 16;
    if (IsRunning()) m_nState = FENHTTPPOST_STATE_WAITING_READ_FILE;
  } else {
    m_nLastEvent = 8;
  }
}

// Takes the transfer off its loop but keeps the handle for the next post. As m_pLoop is then null,
// a second call does nothing except log, so ThreadMain can call it after ReadStep already has.
void CFenHTTPPost::SessionCleanup() {
  if (m_pLog)
    m_pLog->printf("CFenHTTPPost::SessionCleanup  this=%p time=%" PRId64 "\n", static_cast<void*>(this),
                   static_cast<int64_t>(Fen_GetSystemTime_MS()));
  if (m_pLoop && m_pEasy) {
    NoteStatus();  // a reply cut at the buffer's end never reaches the transfer's end
    m_pLoop->Remove(m_pEasy);
  }
  m_pLoop = nullptr;
}

// curl reports 0 when no reply has arrived; the earlier value is then kept.
void CFenHTTPPost::NoteStatus() {
  long status = 0;
  if (m_pEasy && curl_easy_getinfo(m_pEasy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status > 0)
    m_nHTTPStatus = status;
}

void CFenHTTPPost::DoCancel() {
  if (m_pLog) m_pLog->printf("CFenHTTPPost::DoCancel this=%p m_nState=%i start\n", static_cast<void*>(this), m_nState);
  // A joinable thread means thread mode. The flags are set and the loop is woken under the lock,
  // since the thread changes m_pLoop while holding it; the join comes after the release because
  // the thread needs the lock to leave.
  if (m_Thread.joinable()) {
    {
      std::lock_guard<std::recursive_mutex> lock(m_Lock);
      m_bCancel = true;
      m_bAbort = true;
      if (m_pLoop) m_pLoop->WakeUp();
    }
    // The thread looks at its cancel flag at least every 50 ms and leaves its transfer itself.
    m_Thread.join();
    m_bTaskRunning = false;
  }
  if (m_pLog) m_pLog->printf("CFenHTTPPost::DoCancel this=%p m_nState=%i middle\n", static_cast<void*>(this), m_nState);
  // Reached with a transfer only when no thread of its own ran it: a joined thread has already
  // cleared m_pLoop.
  if (m_pLoop) {
    if (m_pLog) m_pLog->printf("CFenHTTPPost::DoCancel this=%p m_nState=%i\n", static_cast<void*>(this), m_nState);
    SessionCleanup();
  }
  if (m_pLog) m_pLog->printf("CFenHTTPPost::DoCancel this=%p m_nState=%i end\n", static_cast<void*>(this), m_nState);
}

void CFenHTTPPost::Cancel() {
  if (!m_bInitialized) return;
  if (m_pLog) m_pLog->printf("CFenHTTPPost::Cancel this=%p\n", static_cast<void*>(this));
  DoCancel();
}

// Stops the request first, so that nothing still uses the texts, steps and handle freed below.
// Calling it again does nothing, and Init may follow.
void CFenHTTPPost::Term() {
  if (!m_bInitialized) return;
  if (m_pLog) m_pLog->printf("CFenHTTPPost::Term this=%p start\n", static_cast<void*>(this));
  DoCancel();
  if (m_pLog) m_pLog->printf("CFenHTTPPost::Term this=%p middle 1\n", static_cast<void*>(this));
  m_sUrl.reset();
  m_sFile.reset();
  m_sMethod.reset();
  m_sAddress.reset();
  if (m_pLog) m_pLog->printf("CFenHTTPPost::Term this=%p middle 2\n", static_cast<void*>(this));
  m_StateMgr.Term();
  if (m_pLog) m_pLog->printf("CFenHTTPPost::Term this=%p middle 3\n", static_cast<void*>(this));
  // The handle goes before the lists it points to.
  if (m_pEasy) curl_easy_cleanup(m_pEasy);
  m_pEasy = nullptr;
  curl_slist_free_all(m_pHeaders);
  m_pHeaders = nullptr;
  curl_slist_free_all(m_pConnectTo);
  m_pConnectTo = nullptr;
  m_bInitialized = false;
  m_nState = FENHTTPPOST_STATE_NONE;
  if (m_pLog) m_pLog->printf("CFenHTTPPost::Term this=%p end\n", static_cast<void*>(this));
}

// The reachability check: one GET over curl on its own thread, ended by its time-out or by an abort
// that wakes it at once.
#include "game/online/FenCheckINetConn.h"

#include <cstring>
#include <new>
#include <string>

#include "base/fen/FenTime.h"
#include "game/online/NetRunLoop.h"

namespace {
// Tests whether an address answers: Init starts a thread that downloads it, throws the body away
// and keeps only success or failure. The owner polls GetState, which turns the thread's result
// into a state under m_FlagLock. Cancel and Term raise m_bAbort, wake the transfer and join the
// thread. The thread works on members of the object, so it must be joined before the object goes;
// the destructor sees to that through Term, which is also needed before a second Init.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }
// A nonzero return makes curl break off the transfer.
int Abort(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0;
}
}  // namespace

CFenCheckINetConn::~CFenCheckINetConn() {
  if (m_bInitialized) Term();
}

bool CFenCheckINetConn::Init(const char* sURL, int nTimeOut) {
  if (m_bInitialized || !sURL || !*sURL || nTimeOut <= 0) return false;
  const size_t n = std::strlen(sURL) + 1;
  m_sURL.reset(new (std::nothrow) char[n]);
  if (!m_sURL) return false;
  std::memcpy(m_sURL.get(), sURL, n);
  FenNet_GlobalInit();
  m_bTaskRunning = true;
  {
    std::lock_guard<std::mutex> lock(m_FlagLock);
    // Reset before the thread exists, so a result from an earlier check cannot be taken for the
    // new one.
    m_bTaskFinished = false;
    m_bDownloadSucceeded = false;
  }
  m_bAbort = false;
  m_nTimeOut = nTimeOut;
  m_nStartTime = Fen_GetSystemTime_Seconds();
  try {
    // The thread gets its own copy of the address and does not depend on m_sURL.
    m_Thread = std::thread(&CFenCheckINetConn::ThreadMain, this, std::string(sURL));
  } catch (...) {
    m_bTaskRunning = false;
    m_sURL.reset();
    return false;
  }
  m_nState = STATE_CHECKING;
  m_bInitialized = true;
  return true;
}

void CFenCheckINetConn::ThreadMain(std::string url) {
  bool ok = false;
  CURL* easy = curl_easy_init();
  CURLM* multi = curl_multi_init();
  curl_slist* connectTo = nullptr;
  if (easy && multi) {
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Answers of 400 and above count as failures, so a missing page reads as not reachable.
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(m_nTimeOut) * 1000L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Discard);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Abort);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &m_bAbort);
    FenNet_ApplyConnectTo(easy, &connectTo);
    {
      // Published under the lock, so DoCancel can wake the poll below.
      std::lock_guard<std::mutex> lock(m_FlagLock);
      m_pMulti = multi;
    }
    curl_multi_add_handle(multi, easy);
    bool done = false;
    while (!done && !m_bAbort) {
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg == CURLMSG_DONE) {
          done = true;
          ok = msg->data.result == CURLE_OK;
        }
      }
      if (!done && !m_bAbort) {
        int fds = 0;
        curl_multi_poll(multi, nullptr, 0, 1000, &fds);
      }
    }
    curl_multi_remove_handle(multi, easy);
    // Cleared under the lock before the handle is destroyed, so DoCancel cannot wake a dead one.
    // The lock ends with this block, as the mutex cannot be taken twice.
    std::lock_guard<std::mutex> lock(m_FlagLock);
    m_pMulti = nullptr;
  }
  if (multi) curl_multi_cleanup(multi);
  if (easy) curl_easy_cleanup(easy);
  curl_slist_free_all(connectTo);
  std::lock_guard<std::mutex> lock(m_FlagLock);
  // Reached even without curl handles, so the check still ends, as not reachable.
  m_bDownloadSucceeded = ok;
  m_bTaskFinished = true;
}

void CFenCheckINetConn::CheckThread() {
  std::lock_guard<std::mutex> lock(m_FlagLock);
  if (m_nState == STATE_CHECKING && m_bTaskFinished)
    m_nState = m_bDownloadSucceeded ? STATE_REACHABLE : STATE_NOT_REACHABLE;
}

int CFenCheckINetConn::GetState() {
  if (!m_bInitialized) return STATE_NONE;
  if (m_nState == STATE_CHECKING) CheckThread();
  return m_nState;
}

// True only past the limit: a start at 100 with 10 seconds allowed gives true from 111.
bool CFenCheckINetConn::CheckForTimeout() const { return Fen_GetSystemTime_Seconds() > m_nStartTime + m_nTimeOut; }

void CFenCheckINetConn::DoCancel() {
  // After a join the thread is no longer joinable, so Cancel followed by Term is harmless.
  if (!m_Thread.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(m_FlagLock);
    m_bAbort = true;
    if (m_pMulti) curl_multi_wakeup(m_pMulti);
  }
  // The download notices the abort at its next wake-up, which the call above makes now.
  m_Thread.join();
  m_bTaskRunning = false;
}

void CFenCheckINetConn::Cancel() {
  if (!m_bInitialized) return;
  DoCancel();
}

void CFenCheckINetConn::Term() {
  if (!m_bInitialized) return;
  DoCancel();
  m_sURL.reset();
  m_nState = STATE_NONE;
  m_bInitialized = false;
}

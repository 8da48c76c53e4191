// The posting service's worker: every pass drives the requests of each working post, judges their
// replies, ends posts that are done, failed or past their deadline, and starts the next try.
#include "game/online/FenServerPost.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "base/fen/FenEncrypt.h"
#include "base/fen/FenLog.h"
#include "base/fen/FenTime.h"
#include "base/platform/Clock.h"
#include "game/online/NetRunLoop.h"

// Runs posts in the background for callers on other threads. A post is copied into a tracker and
// put in m_Working; the worker's passes start its tries, write the accepted reply into the
// caller's buffer and set the final state, which callers poll. An ended tracker that nobody holds
// moves to m_Free for reuse, so a caller must not touch one after releasing it. m_Lock guards the
// lists and trackers and is dropped while the worker waits or sleeps. Init comes before posting;
// Term ends the worker and destroys the trackers, held ones included.
CFenServerPost g_FenServerPost;

namespace {

std::unique_ptr<char[]> CopyText(const char* s) {
  if (!s) return nullptr;
  const size_t n = std::strlen(s) + 1;
  std::unique_ptr<char[]> copy(new (std::nothrow) char[n]);
  if (copy) std::memcpy(copy.get(), s, n);
  return copy;
}

bool StartsWith(const BYTE* p, int n, const char* prefix) {
  const int len = static_cast<int>(std::strlen(prefix));
  return n >= len && strncasecmp(reinterpret_cast<const char*>(p), prefix, static_cast<size_t>(len)) == 0;
}

}  // namespace

// Judges a reply and stores its plain text. With RAW_REPLY and ANY_REPLY both set, anything is
// taken as it came; with RAW_REPLY alone it must begin with "retval=ok" or "ok". Without RAW_REPLY
// such a beginning is plain text too, "action=de" marks a scrambled reply, and the rest, for
// example "retval=no", is refused.
bool FenServerPost_TakeReply(const BYTE* pReply, int nRead, unsigned nFlags, BYTE* pOut, int nOutSize) {
  if (!pReply || nRead < 0) return false;
  const bool rawReply = (nFlags & FENSERVERPOST_FLAG_RAW_REPLY) != 0;
  bool plain = rawReply;
  if (!(rawReply && (nFlags & FENSERVERPOST_FLAG_ANY_REPLY))) {
    if (StartsWith(pReply, nRead, "retval=ok") || StartsWith(pReply, nRead, "ok"))
      plain = true;
    else if (rawReply || !StartsWith(pReply, nRead, "action=de"))
      return false;
  }
  // With nowhere to store it, a scrambled reply is accepted by its beginning alone, without being
  // unscrambled.
  if (!pOut || nOutSize < 1) return true;
  if (plain) {
    // A reply longer than the room is cut there and kept: the server has answered, and posting the
    // same submission again would only make it count twice.
    const int len = std::min(nRead, nOutSize - 1);
    std::memcpy(pOut, pReply, static_cast<size_t>(len));
    pOut[len] = 0;
    return true;
  }
  // Unscrambled apart first, so a failure leaves the caller's buffer as it was.
  std::unique_ptr<BYTE[]> tmp(new (std::nothrow) BYTE[static_cast<size_t>(nOutSize)]);
  if (!tmp) return false;
  int len = 0;
  if (nFlags & FENSERVERPOST_FLAG_SIMPLE_BINARY) {
    if (!fenDecryptSimpleBinaryFromHTTPString(pReply, tmp.get(), nOutSize - 1, nRead, &len, 0)) return false;
    if (len < 0 || len > nOutSize - 1) return false;
  } else {
    // The envelope is text: it ends at its first zero byte, which the request always writes.
    if (!fenDecryptFromHTTPString(reinterpret_cast<const char*>(pReply), reinterpret_cast<char*>(tmp.get()), nOutSize,
                                  0))
      return false;
    // When no zero byte lies within the room, strnlen returns nOutSize and the reply is refused:
    // with 64 bytes, 64 is more than 63.
    len = static_cast<int>(strnlen(reinterpret_cast<const char*>(tmp.get()), static_cast<size_t>(nOutSize)));
    if (len > nOutSize - 1) return false;
  }
  std::memcpy(pOut, tmp.get(), static_cast<size_t>(len));
  pOut[len] = 0;
  return true;
}

CFenServerPostTracker::CFenServerPostTracker() = default;
CFenServerPostTracker::~CFenServerPostTracker() = default;

CFenServerPost::CFenServerPost() = default;

// A std::thread destroyed while still joinable ends the program, so a running worker has to be
// joined first.
CFenServerPost::~CFenServerPost() {
  if (m_bInitialized) Term();
}

void CFenServerPost::SetFenLog(CFenLog* pLog) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_pLog = pLog;
}

bool CFenServerPost::Init() {
  if (m_bInitialized) return false;
  if (m_pLog) m_pLog->printf("CFenServerPost::Init\n");
  FenNet_GlobalInit();
  // Set before the thread starts, because the worker reads m_bStop at once; the reset also lets
  // Init follow a Term.
  m_bStop = false;
  m_bWorkerFinished = false;
  m_bInitialized = true;
  m_bWorkerRunning = true;
  try {
    m_Worker = std::thread([this] { WorkerMain(); });
  } catch (...) {
    m_bInitialized = false;
    m_bWorkerRunning = false;
    return false;
  }
  return true;
}

void CFenServerPost::Term() {
  if (!m_bInitialized) return;
  if (m_pLog) m_pLog->printf("CFenServerPost::Term start\n");
  if (m_Worker.joinable()) {
    {
      std::lock_guard<std::mutex> lock(m_Lock);
      m_bStop = true;
      if (m_pWorkerLoop) m_pWorkerLoop->WakeUp();
    }
    // The worker ends every running post in its last pass, on its own thread, and returns within a
    // pass and a sleep: nothing is ever killed.
    m_Worker.join();
  }
  m_bWorkerRunning = false;
  // The worker has been joined, so the lists can be emptied. Pointers that callers still hold are
  // dead from here on, and the URL managers go last because trackers point to them.
  for (auto* list : {&m_Working, &m_Free}) {
    for (auto& t : *list) TermRequests(*t);
    list->clear();
  }
  for (auto& item : m_URLMgrs) item.pMgr->Term();
  m_URLMgrs.clear();
  m_bInitialized = false;
  if (m_pLog) m_pLog->printf("CFenServerPost::Term end\n");
}

void CFenServerPost::WorkerMain() {
  CNetRunLoop& loop = CNetRunLoop::Current();
  std::unique_lock<std::mutex> lock(m_Lock);
  // Published under the lock: callers find either null or a loop they can wake, and it is
  // withdrawn below before the thread ends.
  m_pWorkerLoop = &loop;
  while (!m_bStop) {
    lock.unlock();
    // Where the requests' events arrive: up to a second, ended early by any activity or a wake-up.
    loop.Run(1000);
    lock.lock();
    if (m_bStop) break;
    DoUpdateThread();
    lock.unlock();
    Sleep(50);
    lock.lock();
  }
  // Runs with m_bStop set and the lock held, so this pass ends the posts still working instead of
  // starting tries.
  DoUpdateThread();
  m_pWorkerLoop = nullptr;
  m_bWorkerFinished = true;
}

void CFenServerPost::TermRequests(CFenServerPostTracker& t) {
  for (auto& p : t.m_aryPosts)
    if (p && p->GetInitialized()) p->Term();
}

bool CFenServerPost::AnyRequestInitialized(const CFenServerPostTracker& t) {
  for (const auto& p : t.m_aryPosts)
    if (p && p->GetInitialized()) return true;
  return false;
}

// Needs m_Lock held. First the requests take in what has arrived, then the trackers are judged,
// and last the ended ones are recycled; one clock reading serves the whole pass.
void CFenServerPost::DoUpdateThread() {
  const int64_t now = Fen_GetSystemTime_Seconds();
  for (auto& tp : m_Working)
    for (auto& p : tp->m_aryPosts)
      if (p->GetInitialized()) p->Update();

  for (auto& tp : m_Working) {
    CFenServerPostTracker& t = *tp;
    // A reply that arrives after a cancel or a stop is not looked at, so it is not written to the
    // caller's buffer.
    if (t.m_nState == FENSERVERPOST_STATE_WORKING && !m_bStop && !t.m_bCancel) {
      int done = -1;
      const int started = std::min<int>(t.m_nTriesStarted, static_cast<int>(t.m_aryPosts.size()));
      // Tries may overlap, so they are looked at from the oldest on; the first accepted reply wins
      // and the others are ended.
      for (int i = 0; i < started && done < 0; ++i) {
        CFenHTTPPost& p = *t.m_aryPosts[i];
        if (!p.GetInitialized()) continue;
        const int st = p.GetState();
        // A server error page is no answer: that try failed, and the next may do better.
        if (CFenHTTPPost::IsStateCompleted(st) && p.GetHTTPStatus() >= 500) {
          t.m_pURLMgr->Fail(p.GetURL());
          p.Term();
        } else if (CFenHTTPPost::IsStateCompleted(st)) {
          if (FenServerPost_TakeReply(t.m_aryReplies[i].data(), static_cast<int>(p.GetNumBytesRead()), t.m_nFlags,
                                      t.m_pResponse, t.m_nResponseSize)) {
            done = i;
          } else {
            // Stops new tries, but one already under way can still bring an accepted reply.
            t.m_bReplyRejected = true;
            t.m_pURLMgr->Fail(p.GetURL());
            p.Term();
          }
        } else if (CFenHTTPPost::IsStateError(st)) {
          t.m_pURLMgr->Fail(p.GetURL());
          p.Term();
        }
      }
      if (done >= 0) {
        t.m_nState = FENSERVERPOST_STATE_DONE;
        // Read before TermRequests ends the request. It counts the reply as it came, so for a
        // scrambled or cut one it can differ from the length stored in the caller's buffer.
        t.m_nBytesRead = static_cast<int>(t.m_aryPosts[done]->GetNumBytesRead());
        t.m_pURLMgr->Success(t.m_aryPosts[done]->GetURL());
        TermRequests(t);
        continue;
      }
    }
    // A server that answered has the submission: once its reply was refused, no try sends it again.
    const bool noMoreTries = t.m_nTriesStarted >= t.m_nTries || t.m_bReplyRejected;
    if (t.m_nState == FENSERVERPOST_STATE_WORKING && noMoreTries && !AnyRequestInitialized(t)) {
      // In whole seconds: a post started at 100 whose last try fails at 101 is FAILED_FAST, at 102
      // it is FAILED. A refused reply goes before both.
      if (t.m_bReplyRejected)
        t.m_nState = FENSERVERPOST_STATE_REJECTED;
      else if (t.m_nStartTime + 1 < now)
        t.m_nState = FENSERVERPOST_STATE_FAILED;
      else
        t.m_nState = FENSERVERPOST_STATE_FAILED_FAST;
      TermRequests(t);
    }
    // A time-out ends up here too: started at 100 with 20 seconds, a post still works at 120 and
    // is CANCELLED at 121.
    if (t.m_nState == FENSERVERPOST_STATE_WORKING && (m_bStop || t.m_bCancel || now > t.m_nDeadline)) {
      TermRequests(t);
      t.m_nState = FENSERVERPOST_STATE_CANCELLED;
    }
    // A failed try is followed at once by the next one.
    if (!AnyRequestInitialized(t)) t.m_nNextTryTime = now;
    // With a start at 100 and an interval of 5, the first try sets the next for 105, when a second
    // runs beside the first if that is still silent. Should the first fail at 102, the line above
    // makes the next due at 102.
    if (t.m_nState == FENSERVERPOST_STATE_WORKING && t.m_nNextTryTime <= now && !noMoreTries) StartTry(t);
  }

  for (auto it = m_Working.begin(); it != m_Working.end();) {
    CFenServerPostTracker& t = **it;
    // A held tracker stays here after its end, so its owner can still read the result. A recycled
    // one gives up its texts and the caller's buffer but keeps its request objects for
    // MakeTracker.
    if (t.m_nState != FENSERVERPOST_STATE_FREE && t.m_nState != FENSERVERPOST_STATE_WORKING && !t.m_bHeld) {
      t.m_sFileName.reset();
      t.m_pData.reset();
      t.m_sExtra.reset();
      t.m_sLatestHost.reset();
      t.m_sPreviousHost.reset();
      t.m_pResponse = nullptr;
      t.m_nState = FENSERVERPOST_STATE_FREE;
      // Taken before the splice, after which the iterator walks m_Free. The splice moves the node
      // itself, so the tracker keeps its address.
      auto next = std::next(it);
      m_Free.splice(m_Free.begin(), m_Working, it);
      it = next;
    } else {
      ++it;
    }
  }
}

void CFenServerPost::StartTry(CFenServerPostTracker& t) {
  // Counted before anything can fail, so a try that cannot start is used up and the post still
  // comes to an end.
  const int index = t.m_nTriesStarted++;
  t.m_nNextTryTime += t.m_nInterval;
  const char* host = t.m_pURLMgr->GetURL(t.m_sLatestHost.get(), t.m_sPreviousHost.get());
  if (!host) return;
  // A raw reply is kept as it came: the request cuts one that is too long at the caller's room.
  int room = (t.m_nFlags & FENSERVERPOST_FLAG_RAW_REPLY) ? t.m_nResponseSize : 2 * t.m_nResponseSize + 50;
  // Even a post without a reply buffer needs room for the beginning that FenServerPost_TakeReply
  // judges. A size of 1000 gives 2050; a size of 0 gives 50, or 64 when the reply is raw.
  if (room <= 15) room = 64;
  std::vector<BYTE>& reply = t.m_aryReplies[index];
  try {
    reply.assign(static_cast<size_t>(room), 0);
  } catch (const std::bad_alloc&) {
    return;
  }
  CFenHTTPPost& p = *t.m_aryPosts[index];
  p.SetFenLog(m_pLog);
  if (p.Init(host, t.m_sFileName.get(), FENHTTPPOST_MODE_POLLED, t.m_nTimeOut + 1) != FENHTTPPOST_STATE_INITIALIZED)
    return;
  t.m_sPreviousHost = std::move(t.m_sLatestHost);
  t.m_sLatestHost = CopyText(p.GetURL());
  // The request works on the tracker's own body and reply vector, so neither may be changed or
  // freed while it runs.
  p.Post(t.m_pData.get(), static_cast<DWORD>(t.m_nDataLen), reply.data(), static_cast<DWORD>(room));
}

// Posts with the same suffix and kind share a manager, so the hosts that answered or failed for
// one guide the next. The returned pointer is to the manager itself, which stays until Term.
CFenNetURLMgr* CFenServerPost::FindURLMgr(const char* sURLSuffix, bool bFixed) {
  for (auto& item : m_URLMgrs)
    if (item.bFixed == bFixed && strcasecmp(item.pMgr->GetSuffix(), sURLSuffix) == 0) return item.pMgr.get();
  std::unique_ptr<CFenNetURLMgr> mgr(bFixed ? new (std::nothrow) CFenNetURLMgrFixed : new (std::nothrow) CFenNetURLMgr);
  if (!mgr || !mgr->Init(sURLSuffix)) return nullptr;
  try {
    m_URLMgrs.push_back({bFixed, std::move(mgr)});
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return m_URLMgrs.back().pMgr.get();
}

// Needs m_Lock held. The texts and the body are prepared in locals first, and a free tracker
// leaves m_Free at the very end, so a failure keeps it there for another post.
CFenServerPostTracker* CFenServerPost::MakeTracker(const char* sURLSuffix, const char* sFileName, const BYTE* sData,
                                                   unsigned long nDataLen, unsigned nFlags, BYTE* pResponse,
                                                   int nResponseSize, int nReserved, int nTimeOut, int nTries,
                                                   int nInterval, const char* sExtra) {
  std::unique_ptr<CFenServerPostTracker> fresh;
  CFenServerPostTracker* t = nullptr;
  if (!m_Free.empty()) {
    t = m_Free.front().get();
  } else {
    fresh.reset(new (std::nothrow) CFenServerPostTracker);
    if (!fresh) return nullptr;
    t = fresh.get();
  }
  CFenNetURLMgr* mgr = FindURLMgr(sURLSuffix, (nFlags & FENSERVERPOST_FLAG_FIXED_HOST) != 0);
  if (!mgr) return nullptr;
  // The largest body the scramblers' int lengths can take with their envelope.
  if (nDataLen > (0x7fffffffUL - 64) / 2) return nullptr;
  // No overflow here or in 2 * len + 64 below: the largest length let through, 1073741791, gives
  // 2147483646.
  const int len = static_cast<int>(nDataLen);
  auto file = CopyText(sFileName);
  std::unique_ptr<BYTE[]> body;
  int bodyLen = 0;
  if (nFlags & FENSERVERPOST_FLAG_RAW_BODY) {
    body.reset(new (std::nothrow) BYTE[static_cast<size_t>(len)]);
    if (body) std::memcpy(body.get(), sData, static_cast<size_t>(len));
    bodyLen = len;
  } else if (nFlags & FENSERVERPOST_FLAG_SIMPLE_BINARY) {
    body.reset(new (std::nothrow) BYTE[static_cast<size_t>(len) + 64]);
    if (body) bodyLen = fenEncryptSimpleBinaryToHTTPString(sData, reinterpret_cast<char*>(body.get()), len, 0);
    if (bodyLen == 0) body.reset();
  } else {
    // The text scrambler reads up to a zero byte: the body gets one after its end, whatever it holds.
    std::unique_ptr<char[]> text(new (std::nothrow) char[static_cast<size_t>(len) + 1]);
    const int room = 2 * len + 64;
    body.reset(new (std::nothrow) BYTE[static_cast<size_t>(room)]);
    if (text && body) {
      std::memcpy(text.get(), sData, static_cast<size_t>(len));
      text[len] = 0;
      if (fenEncryptToHTTPString(text.get(), reinterpret_cast<char*>(body.get()), room, 0))
        bodyLen = static_cast<int>(std::strlen(reinterpret_cast<char*>(body.get())));
      else
        body.reset();
    } else {
      body.reset();
    }
  }
  if (!file || !body) return nullptr;
  std::unique_ptr<char[]> extra;
  if (sExtra && !(extra = CopyText(sExtra))) return nullptr;

  // A reused tracker keeps its requests when the number of tries is the same. After failed memory
  // both lists are left empty, which cannot match a positive nTries, so the next use builds them
  // anew.
  if (static_cast<int>(t->m_aryPosts.size()) != nTries) {
    TermRequests(*t);
    t->m_aryPosts.clear();
    t->m_aryReplies.clear();
    try {
      for (int i = 0; i < nTries; ++i) t->m_aryPosts.push_back(std::make_unique<CFenHTTPPost>());
      t->m_aryReplies.resize(static_cast<size_t>(nTries));
    } catch (const std::bad_alloc&) {
      t->m_aryPosts.clear();
      t->m_aryReplies.clear();
      return nullptr;
    }
  }
  t->m_sFileName = std::move(file);
  t->m_pData = std::move(body);
  t->m_nDataLen = bodyLen;
  t->m_sExtra = std::move(extra);
  t->m_pResponse = pResponse;
  t->m_nResponseSize = pResponse ? nResponseSize : 0;
  t->m_nTimeOut = nTimeOut;
  t->m_nTries = nTries;
  t->m_nInterval = nInterval;
  t->m_nFlags = nFlags;
  t->m_nReserved = nReserved;
  t->m_bHeld = t->m_bCancel = t->m_bReplyRejected = false;
  t->m_pURLMgr = mgr;
  t->m_nTriesStarted = 0;
  t->m_sLatestHost.reset();
  t->m_sPreviousHost.reset();
  t->m_nBytesRead = 0;
  t->m_nState = FENSERVERPOST_STATE_WORKING;
  t->m_nStartTime = t->m_nNextTryTime = Fen_GetSystemTime_Seconds();
  t->m_nDeadline = t->m_nStartTime + nTimeOut;
  if (fresh)
    m_Working.push_front(std::move(fresh));
  else
    m_Working.splice(m_Working.begin(), m_Free, m_Free.begin());
  return t;
}

// The body and file name are copied, but pResponse is written by the worker: it must stay valid
// until the post is no longer WORKING. Without ppTracker the caller gets no sign of that moment.
bool CFenServerPost::PostBin(const char* sURLSuffix, const char* sFileName, const BYTE* sData,
                             unsigned long nDataLen, unsigned nFlags, BYTE* pResponse, int nResponseSize,
                             CFenServerPostTracker** ppTracker, int nReserved, int nTimeOut, int nTries,
                             int nInterval, const char* sExtra) {
  if (!m_bInitialized) return false;
  if (!sURLSuffix || !*sURLSuffix || !sFileName || !*sFileName || !sData || nDataLen == 0 || nTimeOut <= 0 ||
      nTries <= 0 || nInterval <= 0)
    return false;
  // A try's reply room is twice the reply size and 50: it must stay an int.
  if (pResponse && nResponseSize > (INT_MAX - 50) / 2) return false;
  // Bodies, addresses and names stay out of the log: only their lengths.
  if (m_pLog)
    m_pLog->printf("CFenServerPost::Post sURLSuffix=(%zu chars) sFileName=(%zu chars), sData=%lu flags=%i\n",
                   std::strlen(sURLSuffix), std::strlen(sFileName), nDataLen, static_cast<int>(nFlags));
  std::lock_guard<std::mutex> lock(m_Lock);
  CFenServerPostTracker* t = MakeTracker(sURLSuffix, sFileName, sData, nDataLen, nFlags, pResponse, nResponseSize,
                                         nReserved, nTimeOut, nTries, nInterval, sExtra);
  if (!t) return false;
  if (ppTracker) {
    // Set before the lock is dropped; otherwise the worker could end the post and reuse the
    // tracker while the caller still points to it.
    t->m_bHeld = true;
    *ppTracker = t;
  }
  if (m_pWorkerLoop) m_pWorkerLoop->WakeUp();
  return true;
}

bool CFenServerPost::Post(const char* sURLSuffix, const char* sFileName, const char* sData, unsigned nFlags,
                          BYTE* pResponse, int nResponseSize, CFenServerPostTracker** ppTracker, int nReserved,
                          int nTimeOut, int nTries, int nInterval, const char* sExtra) {
  if (!sData) return false;
  return PostBin(sURLSuffix, sFileName, reinterpret_cast<const BYTE*>(sData), std::strlen(sData) + 1, nFlags,
                 pResponse, nResponseSize, ppTracker, nReserved, nTimeOut, nTries, nInterval, sExtra);
}

int CFenServerPost::GetState(CFenServerPostTracker* pTracker) {
  if (!m_bInitialized || !pTracker) return 0;
  std::lock_guard<std::mutex> lock(m_Lock);
  return pTracker->m_nState;
}

int CFenServerPost::GetNumBytesRead(CFenServerPostTracker* pTracker) {
  if (!m_bInitialized || !pTracker) return 0;
  std::lock_guard<std::mutex> lock(m_Lock);
  return pTracker->m_nBytesRead;
}

bool CFenServerPost::Cancel(CFenServerPostTracker* pTracker) {
  if (!m_bInitialized || !pTracker) return false;
  std::lock_guard<std::mutex> lock(m_Lock);
  // Just a request: the worker ends the post in its next pass, and until the state changes the
  // reply buffer is still in use. A post already ended keeps its state.
  pTracker->m_bCancel = true;
  if (m_pWorkerLoop) m_pWorkerLoop->WakeUp();
  return true;
}

void CFenServerPost::CancelAll() {
  if (!m_bInitialized) return;
  std::lock_guard<std::mutex> lock(m_Lock);
  for (auto& t : m_Working) t->m_bCancel = true;
  if (m_pWorkerLoop) m_pWorkerLoop->WakeUp();
}

// A running post goes on after its release and may still write the reply buffer; cancel and wait
// first if that buffer is to go away.
bool CFenServerPost::ReleaseTracker(CFenServerPostTracker* pTracker) {
  if (!m_bInitialized || !pTracker) return false;
  std::lock_guard<std::mutex> lock(m_Lock);
  pTracker->m_bHeld = false;
  return true;
}

int CFenServerPost::WaitAndRelease(CFenServerPostTracker* pTracker, int nSleepMs) {
  if (!m_bInitialized || !pTracker || nSleepMs < 0) return 0;
  std::unique_lock<std::mutex> lock(m_Lock);
  while (pTracker->m_nState == FENSERVERPOST_STATE_WORKING) {
    lock.unlock();
    Sleep(static_cast<DWORD>(nSleepMs));
    lock.lock();
  }
  const int state = pTracker->m_nState;
  // State and release fall under one hold of the lock; once it is dropped, the pointer must not be
  // used again.
  pTracker->m_bHeld = false;
  return state;
}

// Ended posts that are still held count too, as they stay in m_Working until released.
int CFenServerPost::NumPostsWorking() {
  if (!m_bInitialized) return 0;
  std::lock_guard<std::mutex> lock(m_Lock);
  return static_cast<int>(m_Working.size());
}

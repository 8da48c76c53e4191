// A curl multi handle per thread stands in for the thread's run loop: Sleep on that thread runs it
// (through a Sleep poller while transfers are scheduled), and owners may perform or wait on it.
#include "game/online/NetRunLoop.h"

#include <memory>
#include <mutex>

#include "base/platform/Clock.h"

namespace {
std::mutex g_connectToMutex;
std::string g_connectTo;
}  // namespace

void FenNet_GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void FenNet_SetConnectTo(const char* hostAndPort) {
  std::lock_guard<std::mutex> lock(g_connectToMutex);
  g_connectTo = hostAndPort ? hostAndPort : "";
}

std::string FenNet_GetConnectTo() {
  std::lock_guard<std::mutex> lock(g_connectToMutex);
  return g_connectTo;
}

void FenNet_ApplyConnectTo(CURL* easy, curl_slist** ppList) {
  const std::string target = FenNet_GetConnectTo();
  if (target.empty()) return;
  // "::host:port": any host and port of the address goes to this one.
  const std::string rule = "::" + target;
  curl_slist* list = curl_slist_append(nullptr, rule.c_str());
  if (!list) return;
  *ppList = list;
  curl_easy_setopt(easy, CURLOPT_CONNECT_TO, list);
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
}

CNetRunLoop& CNetRunLoop::Current() {
  thread_local std::unique_ptr<CNetRunLoop> loop;
  if (!loop) loop.reset(new CNetRunLoop);
  return *loop;
}

CNetRunLoop::CNetRunLoop() {
  FenNet_GlobalInit();
  m_pMulti = curl_multi_init();
}

CNetRunLoop::~CNetRunLoop() {
  if (m_nPollerId) Sleep_RemovePoller(m_nPollerId);
  if (m_pMulti) curl_multi_cleanup(m_pMulti);
}

bool CNetRunLoop::Add(CURL* easy, CNetTransferClient* client) {
  if (!m_pMulti || !easy) return false;
  curl_easy_setopt(easy, CURLOPT_PRIVATE, client);
  if (curl_multi_add_handle(m_pMulti, easy) != CURLM_OK) return false;
  if (m_nTransfers++ == 0 && !m_nPollerId) m_nPollerId = Sleep_AddPoller([this] { Perform(); });
  return true;
}

void CNetRunLoop::Remove(CURL* easy) {
  if (!m_pMulti || !easy) return;
  if (curl_multi_remove_handle(m_pMulti, easy) != CURLM_OK) return;
  m_done.erase(easy);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, nullptr);
  if (m_nTransfers > 0 && --m_nTransfers == 0 && m_nPollerId) {
    Sleep_RemovePoller(m_nPollerId);
    m_nPollerId = 0;
  }
}

void CNetRunLoop::Perform() {
  // A client's handler never re-enters the loop, but a poller may run inside a Sleep that a
  // handler's caller made from within Perform: one level at a time.
  if (!m_pMulti || m_nTransfers == 0 || m_bPerforming) return;
  m_bPerforming = true;
  int running = 0;
  curl_multi_perform(m_pMulti, &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(m_pMulti, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    void* client = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &client);
    m_done.insert(msg->easy_handle);
    if (client) static_cast<CNetTransferClient*>(client)->OnTransferDone(msg->data.result);
  }
  m_bPerforming = false;
}

void CNetRunLoop::Run(int milliseconds) {
  Wait(milliseconds);
  Perform();
}

void CNetRunLoop::Wait(int milliseconds) {
  // Ended transfers have no sockets left: waiting on them alone would sleep the whole time.
  if (!m_pMulti || m_nTransfers == 0 || static_cast<int>(m_done.size()) >= m_nTransfers) return;
  int fds = 0;
  curl_multi_poll(m_pMulti, nullptr, 0, milliseconds < 0 ? 0 : milliseconds, &fds);
}

void CNetRunLoop::WakeUp() {
  if (m_pMulti) curl_multi_wakeup(m_pMulti);
}

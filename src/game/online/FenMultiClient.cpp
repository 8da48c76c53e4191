// The party-game client: its thread, the poll and socket exchanges, the frame assembler and the
// payload records.
#include "game/online/FenMultiClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/fen/FenTime.h"

// Exchanges small framed messages with a game server on a worker thread, by form posts while no
// game-server port is set and over TCP once one is. Init starts the thread, Connect lets it work,
// and Term stops and joins it before the socket, buffers and messages go. Outgoing messages are
// copied into m_Send, written as frames by the thread and recycled through m_Free; incoming frames
// become messages in m_Receive, which the game takes in batches and returns with FreeMessage.
// m_Lock guards the shared lists and settings, and the thread lets go of it around network calls
// that may wait. The record structs turn payloads into fields and back, apart from the queues.
std::atomic<int> CFenMultiClient::nSocketMessagesSent{0};
std::atomic<int> CFenMultiClient::nSocketMessagesReceived{0};

namespace {
constexpr char kReplyPrefix[] = "retval=ok&data=";
constexpr int kReplyPrefixLen = 15;

// The Put and Get helpers work byte by byte, low byte first, so the wire format does not depend on
// the host's byte order: 0x1234 is stored as 34 12.
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// A frame: length (6 + payload), type, value 2, value 1, payload.
int WriteFrame(uint8_t* pOut, uint16_t nType, uint16_t nValue2, uint16_t nValue1, const uint8_t* pData, int nLen) {
  // The length field counts what follows it: three 16-bit fields, 6 bytes, plus the payload. A
  // 4-byte payload gives a length of 10 and a return value of 12, since the two length bytes are
  // included there. The caller must have 8 + nLen bytes of room; nothing is checked here.
  Put16(pOut, static_cast<uint16_t>(6 + nLen));
  Put16(pOut + 2, nType);
  Put16(pOut + 4, nValue2);
  Put16(pOut + 6, nValue1);
  if (nLen > 0) std::memcpy(pOut + 8, pData, static_cast<size_t>(nLen));
  return 8 + nLen;
}

char* NewText(const char* s, size_t n) {
  char* t = new char[n + 1];
  if (n) std::memcpy(t, s, n);
  t[n] = 0;
  return t;
}
}  // namespace

// The readers.

int FenMultiClientReadIntFromBuffer(const uint8_t** pp, const uint8_t* pEnd, bool* pbError) {
  // Compares the bytes left, so no pointer is formed past the end. On failure *pp stays put and
  // the flag is set but never cleared on success, which lets a caller read a whole record and test
  // the flag once at the end.
  if (pEnd - *pp < 4) {
    *pbError = true;
    return 0;
  }
  const uint8_t* p = *pp;
  *pp += 4;
  // Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more does not
  // shift into the sign bit of an int.
  return static_cast<int>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                          (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

int16_t FenMultiClientReadShortFromBuffer(const uint8_t** pp, const uint8_t* pEnd, bool* pbError) {
  if (pEnd - *pp < 2) {
    *pbError = true;
    return 0;
  }
  const uint16_t v = Get16(*pp);
  *pp += 2;
  return static_cast<int16_t>(v);
}

int64_t FenMultiClientReadInt64FromBuffer(const uint8_t** pp, const uint8_t* pEnd, bool* pbError) {
  if (pEnd - *pp < 8) {
    *pbError = true;
    return 0;
  }
  uint64_t v = 0;
  // Runs from the highest byte down, so the first byte in the buffer ends up as the lowest of the
  // value.
  for (int i = 7; i >= 0; --i) v = (v << 8) | (*pp)[i];
  *pp += 8;
  return static_cast<int64_t>(v);
}

char* FenMultiClientReadNullTerminatedStringFromBuffer(const uint8_t** pp, const uint8_t* pEnd, bool* pbError) {
  const uint8_t* p = *pp;
  // The search is bounded by pEnd, so a text without its terminator is an error and not a read
  // past the buffer. The test before it keeps an empty remainder away from memchr.
  const void* zero = p < pEnd ? std::memchr(p, 0, static_cast<size_t>(pEnd - p)) : nullptr;
  if (!zero) {
    *pbError = true;
    return NewText("", 0);
  }
  const size_t n = static_cast<size_t>(static_cast<const uint8_t*>(zero) - p);
  *pp = p + n + 1;
  return NewText(reinterpret_cast<const char*>(p), n);
}

// The records.

int FenMultiClient_Player_Join_Data::Put(uint8_t* pDest, int nRoom) const {
  const size_t n1 = sText1 ? std::strlen(sText1) : 0, n2 = sText2 ? std::strlen(sText2) : 0;
  // Two terminating zeros and a 4-byte value make the 6. The texts "ab" and "c" need 2 + 1 + 6 = 9
  // bytes.
  const size_t need = n1 + n2 + 6;
  if (!pDest || nRoom < 0 || need > static_cast<size_t>(nRoom)) return 0;
  uint8_t* p = pDest;
  // A null text goes out as an empty one, a lone zero byte, so the reader still finds both texts.
  std::memcpy(p, sText1 ? sText1 : "", n1 + 1);
  p += n1 + 1;
  std::memcpy(p, sText2 ? sText2 : "", n2 + 1);
  p += n2 + 1;
  Put32(p, static_cast<uint32_t>(nValue));
  return static_cast<int>(need);
}

int FenMultiClient_Player_Update_Stats_Data::Put(uint8_t* pDest, int nRoom) const {
  // The record has a fixed size: nValue at 0, the constant 4 at offset 4, then four stats from 8
  // to 23. With less room nothing is written and 0 comes back.
  if (!pDest || nRoom < 24) return 0;
  Put32(pDest, static_cast<uint32_t>(nValue));
  Put32(pDest + 4, 4);
  for (int i = 0; i < 4; ++i) Put32(pDest + 8 + 4 * i, static_cast<uint32_t>(aryStats[i]));
  return 24;
}

int FenMultiClient_Player_Get_State_Data::Put(uint8_t* pDest, int nRoom) const {
  // Three pairs of an 8-byte value and a 2-byte short, packed without padding: 3 * 10 = 30 bytes.
  if (!pDest || nRoom < 30) return 0;
  uint8_t* p = pDest;
  for (int i = 0; i < 3; ++i) {
    Put64(p, static_cast<uint64_t>(aryValues[i]));
    Put16(p + 8, static_cast<uint16_t>(aryShorts[i]));
    p += 10;
  }
  return 30;
}

void FenMultiClient_Server_Joined_Data::Free() {
  delete[] sText;
  sText = nullptr;
  delete[] pArray;
  pArray = nullptr;
  nArrayCount = 0;
}

bool FenMultiClient_Server_Joined_Data::Get(const uint8_t* pBuffer, int nLength) {
  // Releases what an earlier Get left, so one object can be filled repeatedly. When Get returns
  // false some fields may already hold new values; the text and array it allocated are still owned
  // here and go with the next Free.
  Free();
  if (!pBuffer || nLength < 0) return false;
  const uint8_t* p = pBuffer;
  const uint8_t* end = pBuffer + nLength;
  bool error = false;
  // The value is dropped, but the read is needed to move p on to the text.
  FenMultiClientReadIntFromBuffer(&p, end, &error);  // skipped
  sText = FenMultiClientReadNullTerminatedStringFromBuffer(&p, end, &error);
  for (int& v : aryValues) v = FenMultiClientReadIntFromBuffer(&p, end, &error);
  const int count = FenMultiClientReadIntFromBuffer(&p, end, &error);
  // The count can claim no more ints than the bytes left could hold.
  if (count < 0 || count > (end - p) / 4) {
    error = true;
  } else if (count > 0) {
    // Allocated only for a count above zero, so an empty array leaves pArray null and nArrayCount
    // 0. After a refused count p has not moved over the array; the fields below are still read,
    // but the result is already false.
    pArray = new int[static_cast<size_t>(count)];
    nArrayCount = count;
    for (int i = 0; i < count; ++i) pArray[i] = FenMultiClientReadIntFromBuffer(&p, end, &error);
  }
  nValue64a = FenMultiClientReadInt64FromBuffer(&p, end, &error);
  nValue = FenMultiClientReadIntFromBuffer(&p, end, &error);
  nValue64b = FenMultiClientReadInt64FromBuffer(&p, end, &error);
  return !error;
}

void FenMultiClient_Server_Next_Round_Data::Free() {
  for (char*& t : aryTexts) {
    delete[] t;
    t = nullptr;
  }
}

bool FenMultiClient_Server_Next_Round_Data::Get(const uint8_t* pBuffer, int nLength) {
  Free();
  if (!pBuffer || nLength < 0) return false;
  const uint8_t* p = pBuffer;
  const uint8_t* end = pBuffer + nLength;
  bool error = false;
  nValue = FenMultiClientReadIntFromBuffer(&p, end, &error);
  // Even a text that fails to read is a new empty one, so past the argument check no entry is left
  // null, and Free deletes them all alike.
  for (char*& t : aryTexts) t = FenMultiClientReadNullTerminatedStringFromBuffer(&p, end, &error);
  return !error;
}

// The client.

CFenMultiClient::~CFenMultiClient() {
  if (m_bInitialized) Term();
}

bool CFenMultiClient::Init(const char* sAddress, const char* sFile, int nUnused, int nBufferSize, int nMaxPayload,
                           int nUpdatePeriod, int nReceiveLimit, int nSendLimit, int nHTTPTimeOut, int nUnused2,
                           FenMultiClientInitFlags flags) {
  (void)nUnused;
  // A second Init without a Term is refused, since it would replace the buffers and thread in use.
  if (m_bInitialized) return false;
  // A frame's length field is 16 bits, and the assembly buffer bounds a socket frame.
  if (nBufferSize < kReplyPrefixLen + kFrameHeader || nMaxPayload < 0 || nMaxPayload > kFrameRoom - kFrameHeader ||
      nUpdatePeriod < 10 || nSendLimit < 0 || nReceiveLimit < 0)
    return false;
  m_InitFlags = flags;
  m_nBufferSize = nBufferSize;
  m_nMaxPayload = nMaxPayload;
  m_nUpdatePeriod = nUpdatePeriod;
  m_nReceiveLimit = nReceiveLimit;
  m_nSendLimit = nSendLimit;
  m_nHTTPTimeOut = nHTTPTimeOut;
  m_nUnused2 = nUnused2;
  m_nState = STATE_DISCONNECTED;
  m_sVersion.clear();
  m_sGameInstName.clear();
  m_sInstallID.clear();
  m_bOnlyOneOrEmpty = false;
  m_nGameID = m_nPlayerID = 0;
  m_nPort = -1;
  m_sServerAddress[0] = 0;
  m_nJoin1 = m_nJoin2 = 0;
  m_nHeartbeat = 10000;
  // Until the first good reply, PollUpdate measures its loss time-out from this moment.
  m_nLastGoodReply = m_nLastSend = Fen_GetSystemTime_MS();
  m_nFrameBytes = 0;
  m_nFrameSize = -1;
  if (m_Post.Init(sAddress, sFile, FENHTTPPOST_MODE_BLOCKING, nHTTPTimeOut) != FENHTTPPOST_STATE_INITIALIZED)
    return false;
  // A stop ends a poll in flight instead of waiting for its time-out.
  m_Post.SetStopFlag(&m_bStop);
  m_bPostInitialized = true;
  m_pRequest.reset(new uint8_t[static_cast<size_t>(nBufferSize)]);
  m_pReply.reset(new uint8_t[static_cast<size_t>(nBufferSize)]);
  // A previous Term leaves the flag set, and ThreadMain leaves its loop as soon as it sees it, so
  // it must be cleared before the thread starts.
  m_bStop = false;
  m_bTaskRunning = true;
  // std::thread throws when no thread can be created. The post is undone then and m_bInitialized
  // stays false, so Init may be called again.
  try {
    m_Thread = std::thread(&CFenMultiClient::ThreadMain, this);
  } catch (...) {
    m_bTaskRunning = false;
    m_Post.Term();
    m_bPostInitialized = false;
    return false;
  }
  m_bInitialized = true;
  return true;
}

void CFenMultiClient::Term() {
  if (m_bTaskRunning) {
    {
      // The flag is set under the lock so it cannot change between the thread's check of it and
      // its going to sleep; otherwise the notify could be missed and the sleep run to its
      // time-out.
      std::lock_guard<std::mutex> lock(m_Lock);
      m_bStop = true;
    }
    m_Wake.notify_all();
    // Every wait of the thread watches the stop flag at least every 20 ms (its sleep, the poll's
    // transfer, the connect and the sends), so this join is short.
    if (m_Thread.joinable()) m_Thread.join();
    m_bTaskRunning = false;
  }
  // Comes after the join because the thread uses m_nSocket, the post and both buffers without
  // holding the lock.
  CloseSocket();
  if (m_bPostInitialized) m_Post.Term();
  m_bPostInitialized = false;
  m_pRequest.reset();
  m_pReply.reset();
  FreeAll();
  m_sVersion.clear();
  m_sGameInstName.clear();
  m_sInstallID.clear();
  m_nState = STATE_NOT_INITIALIZED;
  m_bInitialized = false;
}

void CFenMultiClient::FreeAll() {
  // The lists hold bare pointers; m_All owns the messages. Clearing both together makes every
  // message pointer the game still keeps invalid.
  for (List* list : {&m_Free, &m_InUse, &m_Send, &m_Receive, &m_Saved, &m_Taking, &m_Freed}) list->clear();
  m_nTaking = 0;
  m_All.clear();
}

bool CFenMultiClient::Connect() {
  if (!m_bInitialized) return false;
  std::lock_guard<std::mutex> lock(m_Lock);
  // Opens nothing itself: the thread sees the state at its next update and polls or connects then.
  // After STATE_LOST this is also what sets it going again.
  m_nState = STATE_CONNECTED;
  return true;
}

bool CFenMultiClient::Disconnect() {
  if (!m_bInitialized) return false;
  std::lock_guard<std::mutex> lock(m_Lock);
  // Later updates return at once, but an open socket and the queued messages are left as they are.
  m_nState = STATE_DISCONNECTED;
  return true;
}

void CFenMultiClient::SetGameInfo(const char* sGameInstName, int nPlayerID, const char* sVersion,
                                  const char* sInstallID, bool bOnlyOneOrEmpty) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_sGameInstName = sGameInstName ? sGameInstName : "";
  m_sVersion = sVersion ? sVersion : "";
  m_sInstallID = sInstallID ? sInstallID : "";
  m_nPlayerID = nPlayerID;
  m_bOnlyOneOrEmpty = bOnlyOneOrEmpty;
}

void CFenMultiClient::SetGameID(int nGameID) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_nGameID = nGameID;
}

void CFenMultiClient::SetGameServerSocketInfo(const char* sAddress, int nPort, int nUnused1, int nUnused2,
                                              int64_t nJoin1, int64_t nJoin2, int nHeartbeatMs) {
  std::lock_guard<std::mutex> lock(m_Lock);
  // Cut to 255 characters and a zero when longer; a null address becomes an empty text.
  std::snprintf(m_sServerAddress, sizeof m_sServerAddress, "%s", sAddress ? sAddress : "");
  // A port of 0 or more is the switch from polling to the socket, acted on at the thread's next
  // update. A socket already connected is kept; the new address and port count from the next
  // connect.
  m_nPort = nPort;
  m_nUnused1 = nUnused1;
  m_nUnusedB = nUnused2;
  m_nJoin1 = nJoin1;
  m_nJoin2 = nJoin2;
  m_nHeartbeat = nHeartbeatMs;
}

int CFenMultiClient::GetConnectionState() {
  if (!m_bInitialized) return STATE_NOT_INITIALIZED;
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_nState;
}

int CFenMultiClient::GetSendQueueState() {
  if (!m_bInitialized) return QUEUE_NONE;
  std::lock_guard<std::mutex> lock(m_Lock);
  const int n = static_cast<int>(m_Send.size());
  // The full test comes first, so a limit of 0 reports QUEUE_FULL even for an empty queue, in step
  // with SendMessage, which then refuses every message.
  return n >= m_nSendLimit ? QUEUE_FULL : n > 0 ? QUEUE_HAS_MESSAGES : QUEUE_EMPTY;
}

int CFenMultiClient::GetReceiveQueueState() {
  if (!m_bInitialized) return QUEUE_NONE;
  std::lock_guard<std::mutex> lock(m_Lock);
  // Messages already moved to m_Taking still count, as the game has not been given them yet.
  const int n = static_cast<int>(m_Receive.size()) + m_nTaking;
  return n >= m_nReceiveLimit ? QUEUE_FULL : n > 0 ? QUEUE_HAS_MESSAGES : QUEUE_EMPTY;
}

// Unrolled into a ring twice the size, the front at slot 0.
void CFenMultiClientMessageRing::Grow() {
  // The size runs 16, 32, 64 and so on. It has to stay a power of two because indexes wrap with a
  // mask of size - 1.
  std::vector<CFenMultiClientMessage*> slots(std::max<size_t>(16, m_Slots.size() * 2));
  // The copy goes through operator[], which needs the old mask and front, so those change only
  // after the swap.
  for (size_t i = 0; i < m_nCount; ++i) slots[i] = (*this)[i];
  m_Slots.swap(slots);
  m_nMask = m_Slots.size() - 1;
  m_nFront = 0;
}

bool CFenMultiClientMessageRing::Remove(CFenMultiClientMessage* pMsg) {
  size_t at = 0;
  while (at < m_nCount && (*this)[at] != pMsg) ++at;
  if (at == m_nCount) return false;
  // The newer ones move back a place over it; the list's front moves with them.
  for (; at > 0; --at) m_Slots[(m_nFront + at) & m_nMask] = (*this)[at - 1];
  m_nFront = (m_nFront + 1) & m_nMask;
  --m_nCount;
  return true;
}

void CFenMultiClientMessageRing::swap(CFenMultiClientMessageRing& other) noexcept {
  m_Slots.swap(other.m_Slots);
  std::swap(m_nMask, other.m_nMask);
  std::swap(m_nFront, other.m_nFront);
  std::swap(m_nCount, other.m_nCount);
}

// Lists are first in, first out: a message enters at the front and leaves from the back.
void CFenMultiClient::HandBackFreed() {
  // The caller holds m_Lock, as m_Free is shared with the thread. m_Freed belongs to the game's
  // side and needs no lock of its own.
  while (!m_Freed.empty()) {
    m_Free.push_front(m_Freed.back());
    m_Freed.pop_back();
  }
}

CFenMultiClientMessage* CFenMultiClient::GetMessage() {
  if (!m_bInitialized) return nullptr;
  // The lock is taken only when the last batch is used up. The swap then passes the whole receive
  // queue over at once and leaves the empty ring, with its slots, for the thread to fill.
  if (m_Taking.empty()) {
    std::lock_guard<std::mutex> lock(m_Lock);
    HandBackFreed();
    if (m_Receive.empty()) return nullptr;
    m_Taking.swap(m_Receive);  // the oldest stays at the back
  }
  CFenMultiClientMessage* m = m_Taking.back();
  m_Taking.pop_back();
  // A count for the queue state alone: nothing else is handed over through it.
  m_nTaking.store(static_cast<int>(m_Taking.size()), std::memory_order_relaxed);
  m_InUse.push_front(m);
  return m;
}

void CFenMultiClient::FreeMessage(CFenMultiClientMessage* pMsg) {
  if (!m_bInitialized || !pMsg) return;
  // Only a message in use is accepted, so freeing one twice, or freeing a saved one, does nothing.
  // It waits in m_Freed until the next call that takes the lock hands it back.
  if (m_InUse.Remove(pMsg)) m_Freed.push_front(pMsg);
}

void CFenMultiClient::SaveMessage(CFenMultiClientMessage* pMsg) {
  if (!m_bInitialized || !pMsg) return;
  if (m_InUse.Remove(pMsg)) m_Saved.push_front(pMsg);
}

CFenMultiClientMessage* CFenMultiClient::GetSavedMessage() {
  if (!m_bInitialized) return nullptr;
  if (m_Saved.empty()) return nullptr;
  // The oldest saved message comes first and counts as in use again, so it has to be freed or
  // saved once more.
  CFenMultiClientMessage* m = m_Saved.back();
  m_Saved.pop_back();
  m_InUse.push_front(m);
  return m;
}

CFenMultiClientMessage* CFenMultiClient::TakeMessage() {
  // Called under m_Lock. A recycled message keeps its earlier fields and payload, so whoever takes
  // one sets what it needs. A new one is added to m_All, which owns it until FreeAll.
  if (!m_Free.empty()) {
    CFenMultiClientMessage* m = m_Free.back();
    m_Free.pop_back();
    return m;
  }
  m_All.push_back(std::make_unique<CFenMultiClientMessage>(m_nMaxPayload));
  return m_All.back().get();
}

CFenMultiClientMessage* CFenMultiClient::AllocClientMessage() {
  if (!m_bInitialized) return nullptr;
  std::lock_guard<std::mutex> lock(m_Lock);
  HandBackFreed();
  // The fields are not reset: a recycled message still shows its former type, values and length.
  CFenMultiClientMessage* m = TakeMessage();
  m_InUse.push_front(m);
  return m;
}

bool CFenMultiClient::SendMessage(uint16_t nType, uint16_t nValue1, uint16_t nValue2, uint16_t nValue3,
                                  const void* pData, int nDataLen) {
  if (!m_bInitialized || nDataLen < 0 || nDataLen > m_nMaxPayload || (nDataLen > 0 && !pData)) return false;
  std::lock_guard<std::mutex> lock(m_Lock);
  HandBackFreed();
  // True from here means queued, not sent. The payload is copied below, so the caller may reuse
  // its buffer straight away.
  if (static_cast<int>(m_Send.size()) >= m_nSendLimit) return false;
  CFenMultiClientMessage* m = TakeMessage();
  m->m_nType = nType;
  m->m_nValue1 = nValue1;
  m->m_nValue2 = nValue2;
  m->m_nValue3 = nValue3;
  m->m_nDataLen = nDataLen;
  if (nDataLen > 0) std::memcpy(m->m_pData.get(), pData, static_cast<size_t>(nDataLen));
  m_Send.push_front(m);
  return true;
}

// The thread: an update about once per update period, a stop noticed within a tenth of it.
void CFenMultiClient::ThreadMain() {
  // The lock is held through the loop except during the wait and where an update releases it for
  // the network; each update must therefore return holding it.
  std::unique_lock<std::mutex> lock(m_Lock);
  for (int pass = 0; !m_bStop; ++pass) {
    if (pass % 10 == 0) DoGetMessageUpdateThread();
    if (m_bStop) break;
    // The division is why Init refuses a period under 10. A period of 255 gives waits of 25 ms, so
    // ten of them put 250 ms between updates, plus the time the update takes.
    m_Wake.wait_for(lock, std::chrono::milliseconds(m_nUpdatePeriod / 10), [this] { return m_bStop.load(); });
  }
}

void CFenMultiClient::DoGetMessageUpdateThread() {
  // Connecting uses up one update; frames flow from the next, when m_bSocketConnected sends
  // control to SocketUpdate.
  if (m_nState != STATE_CONNECTED && m_nState != STATE_CONNECTED_BUSY) return;
  if (m_bSocketConnected)
    SocketUpdate();
  else if (m_nPort < 0)
    PollUpdate();
  else
    SwitchToSocket();
}

void CFenMultiClient::CloseSocket() {
  if (m_nSocket >= 0) ::close(m_nSocket);
  m_nSocket = -1;
  m_bSocketConnected = false;
}

void CFenMultiClient::LoseSocket() {
  m_nState = STATE_LOST;
  CloseSocket();
}

bool CFenMultiClient::SendAll(const uint8_t* p, int n, int* pnSent) {
  int sent = 0;
  bool ok = true;
  // One deadline covers the whole buffer, not each send. It is looked at only when the socket
  // takes nothing, so a transfer that keeps moving is not cut off.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kConnectTimeOutMs);
  while (sent < n) {
    // MSG_NOSIGNAL turns a closed connection into an error return; without it the send would raise
    // SIGPIPE, which by default ends the process.
    const ssize_t r = ::send(m_nSocket, p + sent, static_cast<size_t>(n - sent), MSG_NOSIGNAL);
    if (r > 0) {
      sent += static_cast<int>(r);
      continue;
    }
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      if (m_bStop || std::chrono::steady_clock::now() > deadline) {
        ok = false;
        break;
      }
      pollfd pfd{m_nSocket, POLLOUT, 0};
      ::poll(&pfd, 1, 20);
      continue;
    }
    ok = false;
    break;
  }
  // The count is reported on failure too: SocketUpdate needs it to tell which frames went out
  // whole. For n = 0 the loop is skipped and the result is true.
  if (pnSent) *pnSent = sent;
  return ok;
}

bool CFenMultiClient::SendFrame(uint16_t nType, uint16_t nValue2, uint16_t nValue1, const uint8_t* pData, int nLen) {
  // The payload must fit in kFrameRoom - kFrameHeader = 2,056 bytes; the heartbeat passes none and
  // the join 16.
  uint8_t frame[kFrameRoom];
  const int n = WriteFrame(frame, nType, nValue2, nValue1, pData, nLen);
  if (!SendAll(frame, n)) return false;
  ++nSocketMessagesSent;
  m_nLastSend = Fen_GetSystemTime_MS();
  return true;
}

bool CFenMultiClient::FeedBytes(const uint8_t* pBytes, int nCount) {
  std::lock_guard<std::mutex> lock(m_Lock);
  return Assemble(pBytes, nCount);
}

void CFenMultiClient::Deliver(const uint8_t* pFrame, int nSize) {
  // Runs under m_Lock. Assemble has already checked the length against m_nMaxPayload, so the
  // payload fits the message.
  CFenMultiClientMessage* m = TakeMessage();
  m->m_nValue3 = 0;
  m->m_nType = Get16(pFrame + 2);
  m->m_nValue2 = Get16(pFrame + 4);
  m->m_nValue1 = Get16(pFrame + 6);
  m->m_nDataLen = nSize - kFrameHeader;
  if (m->m_nDataLen > 0) std::memcpy(m->m_pData.get(), pFrame + kFrameHeader, static_cast<size_t>(m->m_nDataLen));
  m_Receive.push_front(m);
}

bool CFenMultiClient::Assemble(const uint8_t* pBytes, int nCount) {
  // Frames may be split anywhere, so a begun one waits in m_aryFrame between calls. A 12-byte
  // frame arriving as 1, 5 and 6 bytes: the second call completes the length 10, sets the size to
  // 12 and stores 4 more bytes; the third adds the last 6 and delivers.
  int delivered = 0;
  // No way to find the next frame after one that cannot be taken: the stream ends.
  auto takeable = [&](int length) { return length >= 6 && length + 2 <= kFrameRoom && length - 6 <= m_nMaxPayload; };
  bool ok = true;
  for (int i = 0; i < nCount;) {
    // A whole frame in the bytes, none begun: taken from where it lies.
    if (m_nFrameBytes == 0 && nCount - i >= 2) {
      const int length = Get16(pBytes + i);
      if (!takeable(length)) {
        ok = false;
        break;
      }
      if (nCount - i >= length + 2) {
        Deliver(pBytes + i, length + 2);
        ++delivered;
        i += length + 2;
        continue;
      }
    }
    if (m_nFrameBytes < 2) {
      m_aryFrame[m_nFrameBytes++] = pBytes[i++];
      if (m_nFrameBytes < 2) continue;
      const int length = Get16(m_aryFrame);
      if (!takeable(length)) {
        ok = false;
        break;
      }
      m_nFrameSize = length + 2;
      continue;
    }
    // Never takes more than the frame still lacks, so bytes after it begin the next frame.
    const int take = std::min(m_nFrameSize - m_nFrameBytes, nCount - i);
    std::memcpy(m_aryFrame + m_nFrameBytes, pBytes + i, static_cast<size_t>(take));
    m_nFrameBytes += take;
    i += take;
    if (m_nFrameBytes == m_nFrameSize) {
      Deliver(m_aryFrame, m_nFrameSize);
      ++delivered;
      m_nFrameBytes = 0;
      m_nFrameSize = -1;
    }
  }
  // Forgets the begun frame, so its bytes cannot be joined to a later stream. Frames delivered
  // before the bad one stay in the queue.
  if (!ok) {
    m_nFrameBytes = 0;
    m_nFrameSize = -1;
  }
  nSocketMessagesReceived += delivered;
  return ok;
}

void CFenMultiClient::SocketUpdate() {
  // The queued frames are copied out under the lock and sent without it, so a server that does not
  // read holds up only this thread. The messages leave the queue once their frames have gone.
  m_SendBytes.clear();
  std::vector<int> ends;
  // From the back of the queue, so the oldest frame goes first. ends keeps the byte position where
  // each frame stops.
  for (size_t i = m_Send.size(); i-- > 0;) {
    const CFenMultiClientMessage* m = m_Send[i];
    const size_t at = m_SendBytes.size();
    m_SendBytes.resize(at + kFrameHeader + static_cast<size_t>(m->m_nDataLen));
    WriteFrame(m_SendBytes.data() + at, m->m_nType, m->m_nValue2, m->m_nValue1, m->m_pData.get(), m->m_nDataLen);
    ends.push_back(static_cast<int>(m_SendBytes.size()));
  }
  // Copied while the lock is held, as the game may change both through the setters during the
  // sending.
  const int heartbeat = m_nHeartbeat;
  const auto player = static_cast<uint16_t>(m_nPlayerID);
  m_Lock.unlock();
  int sent = 0;
  const bool sentAll = SendAll(m_SendBytes.data(), static_cast<int>(m_SendBytes.size()), &sent);
  // Counts the frames that went out whole. With ends at 8, 20 and 40 and 25 bytes sent, the result
  // is 2: the third frame was cut short, so its message stays queued.
  const int frames = static_cast<int>(std::upper_bound(ends.begin(), ends.end(), sent) - ends.begin());
  nSocketMessagesSent += frames;
  if (frames > 0) m_nLastSend = Fen_GetSystemTime_MS();
  bool ok = sentAll;
  // A heartbeat goes out only after a silence longer than the interval, as any frame sent renews
  // m_nLastSend. An interval of 0 or less turns heartbeats off.
  if (ok && heartbeat > 0 && Fen_GetSystemTime_MS() - m_nLastSend > heartbeat)
    ok = SendFrame(kTypeHeartbeat, 0, player, nullptr, 0);
  uint8_t buf[kFrameRoom];
  ssize_t got = -1;
  bool readable = false;
  if (ok) {
    pollfd pfd{m_nSocket, POLLIN, 0};
    // A zero time-out only asks whether bytes are waiting, so an idle connection costs no delay.
    readable = ::poll(&pfd, 1, 0) > 0;
    if (readable) got = ::recv(m_nSocket, buf, sizeof buf, 0);
  }
  m_Lock.lock();
  // Only this thread takes messages from the back of the send queue: the frames sent are its last.
  for (int i = 0; i < frames; ++i) {
    CFenMultiClientMessage* m = m_Send.back();
    m_Send.pop_back();
    m_Free.push_front(m);
  }
  if (!ok) {
    LoseSocket();  // the messages not sent stay queued for the next connection
    return;
  }
  if (!readable) return;
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  // A read of 0 bytes means the server closed the connection; that and a frame Assemble refuses
  // both end the socket.
  if (got <= 0 || !Assemble(buf, static_cast<int>(got))) LoseSocket();
}

void CFenMultiClient::SwitchToSocket() {
  // Polling ends for good here: the post is set up again only by a new Init.
  if (m_bPostInitialized) m_Post.Term();
  m_bPostInitialized = false;
  CloseSocket();
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(m_nPort));
  // inet_pton takes a dotted IPv4 address, not a host name, so anything else ends in STATE_LOST.
  // The port is checked as well because the cast above would cut a larger one to 16 bits.
  if (m_nPort > 65535 || ::inet_pton(AF_INET, m_sServerAddress, &addr.sin_addr) != 1) {
    m_nState = STATE_LOST;
    return;
  }
  m_nSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (m_nSocket < 0) {
    m_nState = STATE_LOST;
    return;
  }
  uint8_t join[16];
  Put64(join, static_cast<uint64_t>(m_nJoin1));
  Put64(join + 8, static_cast<uint64_t>(m_nJoin2));
  const auto player = static_cast<uint16_t>(m_nPlayerID);
  // The connect and the join frame wait on the server: without the lock.
  m_Lock.unlock();
  int rc = ::connect(m_nSocket, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  if (rc != 0 && errno == EINPROGRESS) {
    // Waits in short steps so a stop is not held up by a server that never answers.
    int waited = 0;
    pollfd pfd{m_nSocket, POLLOUT, 0};
    // Steps of 20 ms up to 5,000 make at most 250 polls, with the stop flag looked at after each.
    while ((rc = ::poll(&pfd, 1, 20)) == 0 && !m_bStop && (waited += 20) < kConnectTimeOutMs) {
    }
    int err = 0;
    socklen_t len = sizeof err;
    // A socket also turns writable when its connect fails, so SO_ERROR decides whether it really
    // succeeded.
    rc = (rc > 0 && ::getsockopt(m_nSocket, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0) ? 0 : -1;
  }
  // The join is the first frame on the connection; the socket counts as connected only once it has
  // been sent.
  const bool joined = rc == 0 && SendFrame(kTypeJoin, 0, player, join, sizeof join);
  m_Lock.lock();
  if (!joined) {
    LoseSocket();
    return;
  }
  // Bytes of a frame begun on an earlier connection must not be completed with bytes from this
  // one.
  m_nFrameBytes = 0;
  m_nFrameSize = -1;
  m_bSocketConnected = true;
}

void CFenMultiClient::PollUpdate() {
  if (!m_bPostInitialized) {
    m_nState = STATE_LOST;
    return;
  }
  std::string head = "action=message&game=" + std::to_string(m_nGameID) + "&player=" + std::to_string(m_nPlayerID);
  if (!m_sVersion.empty()) head += "&version=" + m_sVersion;
  if (!m_sGameInstName.empty()) head += "&gameinstname=" + m_sGameInstName;
  if (!m_sInstallID.empty()) head += "&installguid=" + m_sInstallID;
  if (m_bOnlyOneOrEmpty) head += "&onlyoneorempty=true";
  head += "&demo=true&data=";
  if (static_cast<int>(head.size()) > m_nBufferSize) {
    m_nState = STATE_LOST;
    return;
  }
  // Done after the request text is built, so a game id of -2 is sent in one poll and later ones
  // send -1.
  if (m_nGameID == -2) m_nGameID = -1;
  std::memcpy(m_pRequest.get(), head.data(), head.size());
  int len = static_cast<int>(head.size());
  while (!m_Send.empty()) {
    CFenMultiClientMessage* m = m_Send.back();
    if (len + kFrameHeader + m->m_nDataLen > m_nBufferSize) break;  // waits for the next poll
    // Frames are appended raw after "data=", oldest first, until the next would not fit. Each
    // message is recycled at once, as its bytes are now in the request buffer.
    len += WriteFrame(m_pRequest.get() + len, m->m_nType, m->m_nValue2, m->m_nValue1, m->m_pData.get(), m->m_nDataLen);
    m_Send.pop_back();
    m_Free.push_front(m);
  }
  std::memset(m_pReply.get(), 0, static_cast<size_t>(m_nBufferSize));
  m_Lock.unlock();
  const int state = m_Post.Post(m_pRequest.get(), static_cast<DWORD>(len), m_pReply.get(),
                                static_cast<DWORD>(m_nBufferSize));
  const int read = std::min(static_cast<int>(m_Post.GetNumBytesRead()), m_nBufferSize - 1);
  m_Lock.lock();
  // A stop can cut the post short, so its result is not judged and the state is left alone.
  if (m_bStop) return;
  const bool good = state == FENHTTPPOST_STATE_COMPLETED && read >= kReplyPrefixLen &&
                    strncasecmp(reinterpret_cast<const char*>(m_pReply.get()), kReplyPrefix, kReplyPrefixLen) == 0;
  const int64_t now = Fen_GetSystemTime_MS();
  if (!good) {
    // A single failed poll changes nothing; the connection counts as lost only after 30 seconds
    // without a good reply.
    if (now - m_nLastGoodReply > kLostAfterMs) m_nState = STATE_LOST;
    return;
  }
  m_nLastGoodReply = now;
  const uint8_t* p = m_pReply.get() + kReplyPrefixLen;
  const uint8_t* end = m_pReply.get() + read;
  while (end - p >= 2) {
    const int length = Get16(p);
    // A frame cut off by the end of the reply, or one shorter than its header, ends the reading;
    // unlike on a socket, nothing is carried over to the next reply.
    if (length < 6 || end - p < length + 2) break;
    CFenMultiClientMessage* m = TakeMessage();
    m->m_nValue3 = 0;
    m->m_nType = Get16(p + 2);
    m->m_nValue2 = Get16(p + 4);
    m->m_nValue1 = Get16(p + 6);
    // An oversized payload is cut to what a message holds, while p still moves on by the full
    // frame, so the frames behind it are found.
    m->m_nDataLen = std::min(length - 6, m_nMaxPayload);
    if (m->m_nDataLen > 0) std::memcpy(m->m_pData.get(), p + kFrameHeader, static_cast<size_t>(m->m_nDataLen));
    m_Receive.push_front(m);
    p += length + 2;
  }
}

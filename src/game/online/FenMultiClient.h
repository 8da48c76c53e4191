// CFenMultiClient: the message client of a networked party game. A thread of its own exchanges
// small framed messages with the game server: first by polling it with form posts while the game
// waits in a lobby, then, once the server names a game-server socket, over TCP with a join frame
// and a heartbeat. The game queues messages to send and takes received ones from a queue.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/online/FenHTTPPost.h"

struct FenMultiClientInitFlags {
  unsigned nFlags = 0;
};

class CFenMultiClientMessage {
 public:
  explicit CFenMultiClientMessage(int nMaxPayload) : m_pData(new uint8_t[nMaxPayload > 0 ? nMaxPayload : 1]) {}

  uint16_t m_nType = 0;
  uint16_t m_nValue3 = 0;  // kept in the game, never sent
  uint16_t m_nValue1 = 0;
  uint16_t m_nValue2 = 0;
  std::unique_ptr<uint8_t[]> m_pData;
  int m_nDataLen = 0;
};

// Little-endian readers of a record's fields. Each reads at *pp and moves it past what it read; a
// field that would pass pEnd sets *pbError and reads as 0 (a text as a new empty text). Texts are
// new copies the caller frees with delete[].
int FenMultiClientReadIntFromBuffer(const uint8_t** pp, const uint8_t* pEnd, bool* pbError);
int16_t FenMultiClientReadShortFromBuffer(const uint8_t** pp, const uint8_t* pEnd, bool* pbError);
int64_t FenMultiClientReadInt64FromBuffer(const uint8_t** pp, const uint8_t* pEnd, bool* pbError);
char* FenMultiClientReadNullTerminatedStringFromBuffer(const uint8_t** pp, const uint8_t* pEnd, bool* pbError);

struct FenMultiClient_Player_Join_Data {
  const char* sText1 = nullptr;
  const char* sText2 = nullptr;
  int nValue = 0;
  // The bytes written, 0 when the destination is too small.
  int Put(uint8_t* pDest, int nRoom) const;
};

struct FenMultiClient_Player_Update_Stats_Data {
  int nValue = 0;
  int aryStats[4] = {};
  int Put(uint8_t* pDest, int nRoom) const;
};

struct FenMultiClient_Player_Get_State_Data {
  int64_t aryValues[3] = {};
  int16_t aryShorts[3] = {};
  int Put(uint8_t* pDest, int nRoom) const;
};

struct FenMultiClient_Server_Joined_Data {
  FenMultiClient_Server_Joined_Data() = default;
  ~FenMultiClient_Server_Joined_Data() { Free(); }
  FenMultiClient_Server_Joined_Data(const FenMultiClient_Server_Joined_Data&) = delete;
  FenMultiClient_Server_Joined_Data& operator=(const FenMultiClient_Server_Joined_Data&) = delete;
  // True when every field lay inside the buffer. The array's count is kept in nArrayCount.
  bool Get(const uint8_t* pBuffer, int nLength);
  void Free();

  char* sText = nullptr;
  int aryValues[4] = {};
  int* pArray = nullptr;
  int nArrayCount = 0;
  int64_t nValue64a = 0;
  int nValue = 0;
  int64_t nValue64b = 0;
};

struct FenMultiClient_Server_Next_Round_Data {
  FenMultiClient_Server_Next_Round_Data() = default;
  ~FenMultiClient_Server_Next_Round_Data() { Free(); }
  FenMultiClient_Server_Next_Round_Data(const FenMultiClient_Server_Next_Round_Data&) = delete;
  FenMultiClient_Server_Next_Round_Data& operator=(const FenMultiClient_Server_Next_Round_Data&) = delete;
  bool Get(const uint8_t* pBuffer, int nLength);
  void Free();

  int nValue = 0;
  char* aryTexts[3] = {};
};

// A first-in, first-out list of messages (in at the front, out at the back) kept on a ring that
// only grows: once it has held as many messages as the client has at once, moving messages from
// list to list allocates nothing and costs a few stores.
class CFenMultiClientMessageRing {
 public:
  bool empty() const { return m_nCount == 0; }
  size_t size() const { return m_nCount; }
  // The i-th message from the front, the newest being 0.
  CFenMultiClientMessage* operator[](size_t i) const { return m_Slots[(m_nFront + i) & m_nMask]; }
  CFenMultiClientMessage* back() const { return (*this)[m_nCount - 1]; }
  void pop_back() { --m_nCount; }
  void push_front(CFenMultiClientMessage* pMsg) {
    if (m_nCount == m_Slots.size()) Grow();
    m_nFront = (m_nFront - 1) & m_nMask;
    m_Slots[m_nFront] = pMsg;
    ++m_nCount;
  }
  // Takes the message out wherever it lies, looking from the front; false when it is not listed.
  bool Remove(CFenMultiClientMessage* pMsg);
  void swap(CFenMultiClientMessageRing& other) noexcept;
  void clear() { m_nCount = 0; }

 private:
  void Grow();

  std::vector<CFenMultiClientMessage*> m_Slots;  // a power of two of them, or none
  size_t m_nMask = 0;
  size_t m_nFront = 0;
  size_t m_nCount = 0;
};

class CFenMultiClient {
 public:
  enum {
    STATE_NOT_INITIALIZED = 1,
    STATE_DISCONNECTED = 2,
    STATE_CONNECTED = 3,
    STATE_CONNECTED_BUSY = 4,
    STATE_LOST = 5,
  };
  enum { QUEUE_NONE = 0, QUEUE_HAS_MESSAGES = 1, QUEUE_EMPTY = 2, QUEUE_FULL = 3 };
  static constexpr int kFrameRoom = 2064;  // two length bytes and up to 2,062 more
  static constexpr int kFrameHeader = 8;
  static constexpr uint16_t kTypeHeartbeat = 8206;
  static constexpr uint16_t kTypeJoin = 8207;
  static constexpr int64_t kLostAfterMs = 30000;
  static constexpr int kConnectTimeOutMs = 5000;

  CFenMultiClient() = default;
  virtual ~CFenMultiClient();
  CFenMultiClient(const CFenMultiClient&) = delete;
  CFenMultiClient& operator=(const CFenMultiClient&) = delete;

  // A hook for a derived client; the client itself never calls it.
  virtual bool MessageReceived(CFenMultiClientMessage*) { return false; }

  bool Init(const char* sAddress, const char* sFile, int nUnused, int nBufferSize, int nMaxPayload, int nUpdatePeriod,
            int nReceiveLimit, int nSendLimit, int nHTTPTimeOut, int nUnused2, FenMultiClientInitFlags flags);
  void Term();
  bool Connect();
  bool Disconnect();
  void SetGameInfo(const char* sGameInstName, int nPlayerID, const char* sVersion, const char* sInstallID,
                   bool bOnlyOneOrEmpty);
  void SetGameID(int nGameID);
  void SetGameServerSocketInfo(const char* sAddress, int nPort, int nUnused1, int nUnused2, int64_t nJoin1,
                               int64_t nJoin2, int nHeartbeatMs);
  int GetConnectionState();
  int GetSendQueueState();
  int GetReceiveQueueState();

  // The taking side (GetMessage to AllocClientMessage) belongs to one thread, the game's: it
  // takes received messages a whole batch per lock and hands freed ones back with the next lock.
  CFenMultiClientMessage* GetMessage();
  void FreeMessage(CFenMultiClientMessage* pMsg);
  void SaveMessage(CFenMultiClientMessage* pMsg);
  CFenMultiClientMessage* GetSavedMessage();
  CFenMultiClientMessage* AllocClientMessage();
  bool SendMessage(uint16_t nType, uint16_t nValue1, uint16_t nValue2, uint16_t nValue3, const void* pData,
                   int nDataLen);

  void LockGetMessageVarAccess() { m_Lock.lock(); }
  void UnLockGetMessageVarAccess() { m_Lock.unlock(); }

  // Frames sent and received on sockets by every client, heartbeat and join frames included.
  static std::atomic<int> nSocketMessagesSent;
  static std::atomic<int> nSocketMessagesReceived;

  // The assembler on its own, for a stream fed by hand: false when the stream must be closed (a
  // frame too long for the assembly buffer or for a message, or shorter than its header).
  bool FeedBytes(const uint8_t* pBytes, int nCount);

 private:
  using List = CFenMultiClientMessageRing;

  void ThreadMain();
  void DoGetMessageUpdateThread();
  void SocketUpdate();
  void PollUpdate();
  void SwitchToSocket();
  void CloseSocket();
  void LoseSocket();
  // The network side of the socket updates runs without m_Lock: they are entered and left holding it.
  bool SendFrame(uint16_t nType, uint16_t nValue2, uint16_t nValue1, const uint8_t* pData, int nLen);
  bool SendAll(const uint8_t* p, int n, int* pnSent = nullptr);
  bool Assemble(const uint8_t* pBytes, int nCount);
  void Deliver(const uint8_t* pFrame, int nSize);
  void HandBackFreed();  // under m_Lock
  CFenMultiClientMessage* TakeMessage();  // free list or new, not listed
  void FreeAll();

  std::mutex m_Lock;
  std::condition_variable m_Wake;  // ends the thread's sleep when it must stop
  std::thread m_Thread;
  bool m_bTaskRunning = false;
  std::atomic<bool> m_bStop{false};
  List m_Free, m_Send, m_Receive;  // shared with the thread, under m_Lock
  // The taking side's own: received messages not yet taken, taken ones, saved ones and freed
  // ones not yet handed back. m_nTaking mirrors m_Taking's size for the queue state.
  List m_Taking, m_InUse, m_Saved, m_Freed;
  std::atomic<int> m_nTaking{0};
  std::vector<std::unique_ptr<CFenMultiClientMessage>> m_All;
  bool m_bInitialized = false;
  CFenHTTPPost m_Post;
  bool m_bPostInitialized = false;
  FenMultiClientInitFlags m_InitFlags;
  int m_nBufferSize = 0, m_nMaxPayload = 0, m_nUpdatePeriod = 0, m_nReceiveLimit = 0, m_nSendLimit = 0;
  int m_nHTTPTimeOut = 0, m_nUnused2 = 0;
  std::unique_ptr<uint8_t[]> m_pRequest, m_pReply;
  int m_nGameID = 0, m_nPlayerID = 0;
  std::string m_sVersion, m_sGameInstName, m_sInstallID;
  bool m_bOnlyOneOrEmpty = false;
  int m_nState = STATE_NOT_INITIALIZED;
  int64_t m_nLastGoodReply = 0;
  char m_sServerAddress[256] = "";
  int m_nPort = -1;
  int m_nUnused1 = 0, m_nUnusedB = 0;
  int64_t m_nJoin1 = 0, m_nJoin2 = 0;
  bool m_bSocketConnected = false;
  int m_nSocket = -1;
  uint8_t m_aryFrame[kFrameRoom] = {};
  int m_nFrameBytes = 0;
  int m_nFrameSize = -1;
  int64_t m_nLastSend = 0;
  int m_nHeartbeat = 10000;
  std::vector<uint8_t> m_SendBytes;  // the thread's: queued frames on their way to the socket
};

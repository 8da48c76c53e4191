// CUpdateMgr: asks the content-update server, through the posting service, for numbered updates
// newer than the last one handled and hands them out in id order. Nothing in the game starts it yet;
// handling an update only decodes its data.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

class CFenServerPostTracker;

// The partner id sent with update requests; empty unless a build sets it.
extern char g_sPartnerID[1024];

class CFenUpdate {
 public:
  CFenUpdate() = default;
  CFenUpdate(int64_t nID, const char* sAction, const char* sData);

  void SetID(int64_t nID) { m_nID = nID; }
  void SetAction(const char* sAction) { m_sAction = Copy(sAction); }
  void SetData(const char* sData) { m_sData = Copy(sData); }
  int64_t GetID() const { return m_nID; }
  const char* GetAction() const { return m_sAction.get(); }
  const char* GetData() const { return m_sData.get(); }

 private:
  static std::unique_ptr<char[]> Copy(const char* s);

  int64_t m_nID = -1;
  std::unique_ptr<char[]> m_sAction, m_sData;
};

class CUpdateMgr {
 public:
  static constexpr int kReplyRoom = 102400;
  static constexpr int kRequestRoom = 4096;
  // Index ranges wider than this in one reply are refused as damaged.
  static constexpr int64_t kMaxRecords = 1000;
  static constexpr const char* kFile = "/FenGlyphtideServlet/FenGlyphtideServlet";

  enum { STATUS_PENDING = 0, STATUS_UPDATES = 1, STATUS_NO_UPDATES = 2, STATUS_BAD_REPLY = 3, STATUS_FAILED = 4 };

  CUpdateMgr();
  ~CUpdateMgr() { Term(); }
  CUpdateMgr(const CUpdateMgr&) = delete;
  CUpdateMgr& operator=(const CUpdateMgr&) = delete;

  // Also reads the server's host and the shared password from the settings ([servers] "update" and
  // "updatepassword").
  bool Init();
  bool GetUpdatesFromServer(int nLimit, bool bNoWait);
  int GetUpdateServerStatus();
  int GetNumUpdatesToProcess() const { return static_cast<int>(m_Updates.size()); }
  int ProcessUpdates();
  int ProcessUpdate(const char* sAction, const char* sData);
  void CancelUpdateServerComm();
  void ClearUpdatesToProcess() { m_Updates.clear(); }
  void Term();

  void AddUpdatesFromCmdString(const char* sReply);
  static bool ReadStringFromBuffer(const char* pBuffer, int* pnPos, int nSize, char* sOut, int nRoom);

  int64_t GetHighestID() const { return m_nHighestID; }
  int GetNumReceived() const { return m_nNumReceived; }
  int64_t GetLastFetchTime() const { return m_nLastFetch; }
  const CFenUpdate* PeekUpdate(int i) const;

 private:
  int64_t m_nHighestID = 99;
  int m_nNumReceived = 0;
  int64_t m_nLastFetch = 0;
  CFenServerPostTracker* m_pTracker = nullptr;
  std::unique_ptr<char[]> m_sReply;
  bool m_bNoRequest = false;
  std::list<CFenUpdate> m_Updates;
  char m_sServer[256] = "";
  char m_sPassword[64] = "";
};

extern CUpdateMgr g_UpdateMgr;

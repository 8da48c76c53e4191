// CFenNetScores: the client of the leaderboard's score board. It collects score entries as indexed
// form items, sends them as an addscores request or asks for a board with a getscores request
// through the posting service, polls the request once per frame, reads the ranks from the reply
// and the items of a fetched board; it also keeps a table's stored form in the preference store.
//
// Buffers live only while they are needed (the request text while it is built and sent, a reply
// while its request runs, the text of the last fetched board or stored table), so the game's 36
// clients cost next to nothing while idle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/platform/WinTypes.h"

class CFenServerPost;
class CFenServerPostTracker;

enum FenNetScoresFlags : int {
  FENNETSCORES_FLAGS_NONE = 0,           // body and reply scrambled as text
  FENNETSCORES_FLAGS_PLAIN = 1,          // body and reply as they are
  FENNETSCORES_FLAGS_SIMPLE_BINARY = 2,  // simple binary scrambling
};

// Result codes of the request operations.
enum : int {
  FENNETSCORES_STARTED = 1,       // started, or still working
  FENNETSCORES_DONE = 2,          // done: ranks read, request released
  FENNETSCORES_CANCELLED = 3,     // cancelled, stopped or past its deadline
  FENNETSCORES_REJECTED = 4,      // a reply was rejected (or an unknown service state)
  FENNETSCORES_FAILED = 5,        // every try failed
  FENNETSCORES_FAILED_FAST = 6,   // every try failed at once
  FENNETSCORES_NOT_INIT = 7,
  FENNETSCORES_BAD_ARGS = 8,      // no board, or a bad rank range
  FENNETSCORES_REFUSED = 11,      // the posting service refused the post
  FENNETSCORES_BUSY = 12,         // a request is running (submission only)
  FENNETSCORES_NOTHING = 13,      // nothing to send (submission only)
  FENNETSCORES_NO_REQUEST = 14,   // no request held
  FENNETSCORES_TOO_LARGE = 15,    // request over the size limit (submission only)
};

class CFenNetScores {
 public:
  static constexpr int kBufferSize = 262144;    // request text, reply, board text
  static constexpr int kScratchSize = 786432;   // scrambled stored table
  static constexpr int kFieldSize = 256;
  static constexpr int kMaxKey = 256;
  static constexpr int kMaxValue = 98304;
  static constexpr int kTimeOutSeconds = 90;
  static constexpr int kTries = 3;
  static constexpr int kTryIntervalSeconds = 10;

  CFenNetScores() = default;
  ~CFenNetScores() { Term(); }
  CFenNetScores(const CFenNetScores&) = delete;
  CFenNetScores& operator=(const CFenNetScores&) = delete;

  bool Init(CFenServerPost* pService, const char* sHostSuffix, const char* sFile, const char* sGame,
            const char* sVersion, const char* sLanguage, const char* sRegion, int nFlags, const char* sPartnerID,
            const char* sChannelID);
  bool Init(CFenServerPost* pService, const char* sHostSuffix, const char* sFile, const char* sGame, int nVersion,
            const char* sLanguage, const char* sRegion, int nFlags, const char* sPartnerID, const char* sChannelID);
  void Term();
  bool IsInitialized() const { return m_bInitialized; }

  bool AddEntryItem(int nIndex, const char* sKey, const char* sValue);
  bool AddEntryItem(int nIndex, const char* sKey, int nValue);
  bool AddEntryItem(int nIndex, const char* sKey, int64_t nValue);
  bool AddEntryItem(int nIndex, const char* sKey, bool bValue);

  void RemoveOutputEntries() { m_sOutput.clear(); }
  void RemoveInputEntries() { m_sInput.clear(); }
  int GetOutputLength() const { return static_cast<int>(m_sOutput.size()); }
  const std::string& GetOutput() const { return m_sOutput; }
  const std::string& GetInput() const { return m_sInput; }
  // Test and tool hook: the text of a fetched board or stored table.
  void SetInput(const std::string& text) { m_sInput = text.substr(0, kBufferSize - 1); }

  bool AppendBinaryData(const char* sName, const BYTE* pData, int nSize);

  int BeginPutToServer(const char* sBoard, char* pReply, unsigned long nReplySize, int nRankIndex, int* pRank,
                       int nDailyRankIndex, int* pDailyRank);
  int BeginGetFromServer(const char* sBoard, int nFirst, int nLast, char* pReply, unsigned long nReplySize,
                         int* pRank, int nRankIndex, const BYTE* pBinary, int nBinarySize, int* pDailyRank,
                         int nDailyRankIndex);
  int UpdateServerComm();
  int CancelServerComm();
  bool IsRequestHeld() const { return m_pRequest != nullptr; }

  // The value of the item "key=" in a form text. The key counts only where an item begins (at the
  // start of the text or right after "&"), so "rank[1]" is never read out of "dailyrank[1]".
  static bool GetItemFromBuffer(const char* sText, const char* sKey, char* sOut, int nOutSize);
  bool GetInputItem(const char* sKey, char* sOut, int nOutSize) const {
    return GetItemFromBuffer(m_sInput.c_str(), sKey, sOut, nOutSize);
  }
  bool GetEntryItem(int nIndex, const char* sKey, char* sOut, int nOutSize) const;
  int GetEntryItemInt(int nIndex, const char* sKey, int nDefault) const;
  int64_t GetEntryItemInt64(int nIndex, const char* sKey, int64_t nDefault) const;
  bool GetEntryItemBool(int nIndex, const char* sKey, bool bDefault) const;

  bool WriteEntriesToIni(const char* sBoard, const char* sIniFile, const char* sSection);
  bool GetEntriesFromIni(const char* sBoard, const char* sIniFile, const char* sSection);

 private:
  void AppendHeaderTail();
  unsigned PostFlags() const;
  // Ends a held request whose posting-service state says it has stopped (a failure): it would
  // otherwise keep the board refused for the rest of the run.
  void ReleaseStoppedRequest();
  void ReleaseRequest(bool bCancel);

  char* m_pReplyCopy = nullptr;
  unsigned long m_nReplyCopySize = 0;
  int m_nRankIndex = 0;
  int m_nDailyRankIndex = 0;
  int* m_pRank = nullptr;
  int* m_pDailyRank = nullptr;
  std::string m_sInput;
  std::string m_sOutput;
  std::unique_ptr<BYTE[]> m_pReply;  // the running request's reply buffer (kBufferSize bytes)
  std::string m_sHostSuffix, m_sFile, m_sGame, m_sVersion, m_sLanguage, m_sRegion, m_sChannelID, m_sPartnerID;
  CFenServerPost* m_pService = nullptr;
  CFenServerPostTracker* m_pRequest = nullptr;
  bool m_bReplyInInput = false;
  std::string m_sBinaryName;
  bool m_bHaveBinaryName = false;
  std::unique_ptr<BYTE[]> m_pBinary;
  int m_nBinarySize = 0;
  int m_nFlags = FENNETSCORES_FLAGS_NONE;
  bool m_bInitialized = false;
};

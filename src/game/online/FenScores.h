// CFenScores: the older score-board client. Score entries are built as indexed form items
// (name[index]=value&), sent scrambled to a rotation of primary and secondary server names, and
// boards can be kept scrambled in the preference store. With it, the plain blocking transport
// functions it was written against.
#pragma once

#include "base/fen/FenServerURLMgr.h"

class CFenScores {
 public:
  static constexpr int kEntriesRoom = 16384;
  static constexpr int kScrambledRoom = 49152;
  static constexpr int kTextRoom = 256;
  static constexpr int kMaxItemText = 128;  // longest item name or value
  // Time-outs of the first and the second attempt of a send, in seconds.
  static constexpr int kFirstTimeOut = 20;
  static constexpr int kSecondTimeOut = 10;

  CFenScores();

  bool Init(const char* sServer, const char* sFile, const char* sGame, const char* sVersion, bool bRotate);
  bool Init(const char* sServer, const char* sFile, const char* sGame, int nVersion, bool bRotate);
  void Term() { Clear(); }
  void Clear();

  bool AddEntryItem(int nEntry, const char* sName, const char* sValue);
  bool AddEntryItem(int nEntry, const char* sName, int nValue);
  bool AddEntryItem(int nEntry, const char* sName, long long nValue);
  bool AddEntryItem(int nEntry, const char* sName, bool bValue);

  bool GetEntryItem(int nEntry, const char* sName, char* sOut, int nRoom);
  bool GetEntryItemBool(int nEntry, const char* sName, bool bDefault);
  int GetEntryItemInt(int nEntry, const char* sName, int nDefault);
  long long GetEntryItemInt64(int nEntry, const char* sName, long long nDefault);

  // An item is found only where it begins: at the start of the buffer or after an "&", so that
  // "rank[1]" is never read out of "dailyrank[1]".
  static bool GetItemFromBuffer(const char* sBuffer, const char* sName, char* sOut, int nRoom);
  bool GetInputItem(const char* sName, char* sOut, int nRoom) {
    return GetItemFromBuffer(m_sInput, sName, sOut, nRoom);
  }

  bool GetEntriesFromServer(const char* sBoard, int nFirst, int nLast, char* sCopy, int nCopyRoom);
  bool PostEntriesToServer(const char* sBoard, char* sCopy, int nCopyRoom, int nRankEntry, int* pnRank);

  bool GetEntriesFromIni(const char* sKey, const char* sIniFile, const char* sSection);
  bool WriteEntriesToIni(const char* sKey, const char* sIniFile, const char* sSection);

  void RemoveOutputEntries() { m_sOutput[0] = 0; }
  void RemoveInputEntries() { m_sInput[0] = 0; }
  int GetOutputLength() const;
  const char* GetOutputEntries() const { return m_sOutput; }
  const char* GetInputEntries() const { return m_sInput; }

  // Shared by every client: the rotation of server names, started by the first Init of the
  // process, and the current name. Term ends the rotation (the game manager calls it at exit).
  static FenServerURLMgr m_hsum;
  static char m_sServer[kTextRoom];
  static void TermShared();

 private:
  // Sends a scrambled body to the current server, and once more to the next rotating name.
  bool Send(const char* sBody, char* sReply, int nReplyRoom);
  void SetTexts(const char* sServer, const char* sFile, const char* sGame, bool bRotate);

  char m_sInput[kEntriesRoom];
  char m_sOutput[kEntriesRoom];
  char m_sReplyScrambled[kScrambledRoom];
  char m_sRequestScrambled[kScrambledRoom];
  char m_sServerText[kTextRoom];
  char m_sFile[kTextRoom];
  char m_sGame[kTextRoom];
  char m_sVersion[kTextRoom];
  int m_nVersion = 0;
  bool m_bRotate = false;
};

// The transport. An address is a bare host name or a full address containing "http:"; the path is
// the file on the server. Replies are always ended by a zero byte within the reply size.
bool HttpPostDataAsync(const char* sAddress, const char* sPath, const char* sBody, char* sReply, int nReplySize,
                       int nTimeOut);
bool HttpPostData(const char* sAddress, const char* sLocalPath, const char* sBody, char* sReply, int nReplySize,
                  int nTimeOut);
bool HttpPostData(const char* sAddress, const char* sBody, const char* sIgnored, char* sReply, int nReplySize);
bool HttpPostData(const char* sAddress, const char* sBody, const char* sIgnored);
bool HttpRedundantPostData(const char* sDomain, const char* sBody, const char* sIgnored);
bool ExistInternetConnection(const char* sAddress);
inline bool URLAccessAvailable() { return true; }

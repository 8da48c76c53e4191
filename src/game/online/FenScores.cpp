// The older score-board client and its blocking transport.
#include "game/online/FenScores.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <strings.h>

#include "base/fen/FenEncrypt.h"
#include "base/fen/FenStrnCopy.h"
#include "base/platform/Clock.h"
#include "base/platform/PrivateProfile.h"
#include "game/online/FenCheckINetConn.h"
#include "game/online/FenHTTPEscape.h"
#include "game/online/FenHTTPPost.h"

// Gathers score entries as form items in m_sOutput, scrambles and posts them, and fetches boards
// by unscrambling the reply into m_sInput, where the entry getters read. Init fills the texts that
// go into requests, so it comes before a send. Send picks the host and tries a second time after a
// failure, and BlockingPost holds the caller until the reply or the time-out. The name rotation,
// its current name and the two put-reply buffers belong to the whole process and are used without
// a lock, so sends of different clients must not overlap.
FenServerURLMgr CFenScores::m_hsum;
char CFenScores::m_sServer[CFenScores::kTextRoom] = "";

namespace {
// The answer of a put request, shared by every client.
char s_sResponse[CFenScores::kEntriesRoom];
char s_sResponseEncrypt[CFenScores::kEntriesRoom];

// One blocking form post; the reply, ended by a zero byte, in the buffer.
bool BlockingPost(const char* sAddress, const char* sPath, const char* sBody, char* sReply, int nReplySize,
                  int nTimeOut) {
  if (!sAddress || !*sAddress || !sBody || !sReply || nReplySize < 1 || nTimeOut <= 0) return false;
  sReply[0] = 0;
  CFenHTTPPost post;
  if (post.Init(sAddress, sPath && *sPath ? sPath : "/", FENHTTPPOST_MODE_BLOCKING, nTimeOut) !=
      FENHTTPPOST_STATE_INITIALIZED)
    return false;
  const int state = post.Post(sBody, reinterpret_cast<BYTE*>(sReply), static_cast<DWORD>(nReplySize));
  // A server error page is a failed try, whatever its text says.
  const bool serverError = post.GetHTTPStatus() >= 500;
  post.Term();
  // A completed 404 still returns true, since just 500 and up count as failed; its text is left
  // for the caller to judge. On failure the buffer is emptied, so a partly received reply cannot
  // be taken for an answer.
  if (!CFenHTTPPost::IsStateCompleted(state) || serverError) {
    sReply[0] = 0;
    return false;
  }
  sReply[nReplySize - 1] = 0;
  return true;
}
}  // namespace

CFenScores::CFenScores() {
  m_sVersion[0] = 0;
  Clear();
}

// Empties the texts by their first byte. m_sVersion is left alone, so an Init with a null version
// text goes on with the one set before; the constructor has to empty it apart.
void CFenScores::Clear() {
  m_sInput[0] = m_sOutput[0] = 0;
  m_sReplyScrambled[0] = m_sRequestScrambled[0] = 0;
  m_sServerText[0] = m_sFile[0] = m_sGame[0] = 0;
  m_nVersion = 0;
  m_bRotate = false;
}

void CFenScores::SetTexts(const char* sServer, const char* sFile, const char* sGame, bool bRotate) {
  Clear();
  fen_strncpy(m_sServerText, sServer ? sServer : "", kTextRoom);
  fen_strncpy(m_sFile, sFile ? sFile : "", kTextRoom);
  fen_strncpy(m_sGame, sGame ? sGame : "", kTextRoom);
  m_bRotate = bRotate;
  // The rotation is shared: only the first client of the process sets it up.
  if (!m_hsum.IsInitialized() && m_sServerText[0] && m_hsum.Init(m_sServerText, 2, 1, 12, 4)) {
    // A later client with another server text still shares this rotation: when it rotates, it
    // sends to m_sServer and not to its own m_sServerText.
    const char* first = m_hsum.getNextURL();
    fen_strncpy(m_sServer, first ? first : "", kTextRoom);
  }
}

bool CFenScores::Init(const char* sServer, const char* sFile, const char* sGame, const char* sVersion, bool bRotate) {
  SetTexts(sServer, sFile, sGame, bRotate);
  if (sVersion) fen_strncpy(m_sVersion, sVersion, kTextRoom);
  return true;
}

bool CFenScores::Init(const char* sServer, const char* sFile, const char* sGame, int nVersion, bool bRotate) {
  SetTexts(sServer, sFile, sGame, bRotate);
  m_nVersion = nVersion;
  std::snprintf(m_sVersion, kTextRoom, "%i", nVersion);
  return true;
}

void CFenScores::TermShared() {
  m_hsum.Term();
  m_sServer[0] = 0;
}

int CFenScores::GetOutputLength() const { return static_cast<int>(std::strlen(m_sOutput)); }

// Appends one item, or changes nothing on failure. Entry 2 of "score" with value "250" becomes
// score[2]=250& when escaping leaves the digits as they are. The closing "&" lets the next item,
// or the trailer of a post, follow directly.
bool CFenScores::AddEntryItem(int nEntry, const char* sName, const char* sValue) {
  if (!sName || !sValue || !*sName || nEntry == 0) return false;
  if (std::strlen(sName) > kMaxItemText || std::strlen(sValue) > kMaxItemText) return false;
  char escaped[512];
  if (!encodeSpecialHTTPChars(sValue, escaped, sizeof escaped)) return false;
  char item[1024];
  const int n = std::snprintf(item, sizeof item, "%s[%i]=%s&", sName, nEntry, escaped);
  if (n < 0 || n >= static_cast<int>(sizeof item)) return false;
  const size_t have = std::strlen(m_sOutput);
  // The 1 is the terminator: with 16370 characters present, an item of 13 makes exactly 16384 and
  // still fits, while one of 14 is refused whole.
  if (have + static_cast<size_t>(n) + 1 > sizeof m_sOutput) return false;
  std::memcpy(m_sOutput + have, item, static_cast<size_t>(n) + 1);
  return true;
}

bool CFenScores::AddEntryItem(int nEntry, const char* sName, int nValue) {
  // Room for the longest int, -2147483648, which takes 11 characters and a terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%i", nValue);
  return AddEntryItem(nEntry, sName, text);
}

bool CFenScores::AddEntryItem(int nEntry, const char* sName, long long nValue) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld", nValue);
  return AddEntryItem(nEntry, sName, text);
}

bool CFenScores::AddEntryItem(int nEntry, const char* sName, bool bValue) {
  return AddEntryItem(nEntry, sName, bValue ? "true" : "false");
}

bool CFenScores::GetItemFromBuffer(const char* sBuffer, const char* sName, char* sOut, int nRoom) {
  if (!sOut || nRoom < 1) return false;
  sOut[0] = 0;
  if (!sBuffer || !sName || !*sName) return false;
  const size_t nameLen = std::strlen(sName);
  // Looking for "rank" in "rank[1]=4&rank=7", the first hit is dropped because "[" follows it in
  // place of "=", and the search moves on until the second yields "7". A hit at the buffer's start
  // has no character before it to check.
  for (const char* p = sBuffer; (p = std::strstr(p, sName)) != nullptr; ++p) {
    if (p != sBuffer && p[-1] != '&') continue;
    if (p[nameLen] != '=') continue;
    const char* v = p + nameLen + 1;
    if (!*v) return false;
    std::unique_ptr<char[]> raw(new (std::nothrow) char[nRoom]);
    if (!raw) return false;
    int n = 0;
    // The value ends at "&", at the terminator or another control character, or at a byte above
    // 127. The limit counts characters still escaped, so nRoom has to hold the escaped form and
    // not just the decoded one.
    for (; n < nRoom - 1; ++n) {
      const unsigned char c = static_cast<unsigned char>(v[n]);
      if (c == '&' || c < 32 || c > 127) break;
      raw[n] = static_cast<char>(c);
    }
    raw[n] = 0;
    if (!decodeSpecialHTTPChars(raw.get(), sOut, nRoom)) {
      sOut[0] = 0;
      return false;
    }
    return true;
  }
  return false;
}

bool CFenScores::GetEntryItem(int nEntry, const char* sName, char* sOut, int nRoom) {
  // Emptied before the checks, so sOut is an empty text after a failure.
  if (sOut && nRoom > 0) sOut[0] = 0;
  if (!sName || nEntry <= 0) return false;
  char name[kMaxItemText + 32];
  // snprintf returns the length it needed, so an overlong name is refused instead of being looked
  // up cut short.
  if (std::snprintf(name, sizeof name, "%s[%i]", sName, nEntry) >= static_cast<int>(sizeof name)) return false;
  return GetItemFromBuffer(m_sInput, name, sOut, nRoom);
}

// The default serves for a missing item; one that is present but is not "true", such as "1", reads
// as false whatever bDefault is.
bool CFenScores::GetEntryItemBool(int nEntry, const char* sName, bool bDefault) {
  char text[kTextRoom];
  if (!GetEntryItem(nEntry, sName, text, sizeof text)) return bDefault;
  return strcasecmp(text, "true") == 0;
}

// A present item without leading digits gives 0, not nDefault; "12abc" gives 12.
int CFenScores::GetEntryItemInt(int nEntry, const char* sName, int nDefault) {
  char text[kTextRoom];
  if (!GetEntryItem(nEntry, sName, text, sizeof text)) return nDefault;
  return static_cast<int>(std::strtol(text, nullptr, 10));
}

long long CFenScores::GetEntryItemInt64(int nEntry, const char* sName, long long nDefault) {
  char text[kTextRoom];
  if (!GetEntryItem(nEntry, sName, text, sizeof text)) return nDefault;
  // Parsed as a number and truncated toward zero.
  return static_cast<long long>(std::strtod(text, nullptr));
}

// The time-outs of 20 and 10 seconds can hold the caller for about half a minute. A client that
// does not rotate gets its second attempt on its own host again, yet its failure still moves the
// shared name on for the others.
bool CFenScores::Send(const char* sBody, char* sReply, int nReplyRoom) {
  const char* host = m_bRotate ? m_sServer : m_sServerText;
  if (HttpPostDataAsync(host, m_sFile, sBody, sReply, nReplyRoom, kFirstTimeOut)) return true;
  const char* next = m_hsum.getNextURL();
  if (next) fen_strncpy(m_sServer, next, kTextRoom);
  host = m_bRotate ? m_sServer : m_sServerText;
  return HttpPostDataAsync(host, m_sFile, sBody, sReply, nReplyRoom, kSecondTimeOut);
}

bool CFenScores::GetEntriesFromServer(const char* sBoard, int nFirst, int nLast, char* sCopy, int nCopyRoom) {
  if (!sBoard || !*sBoard || nFirst == 0 || nLast < nFirst) return false;
  // Dropped before the request, so after a failed fetch no entry of an earlier board can be read
  // as the new one.
  m_sInput[0] = 0;
  char request[1024];
  const int n = std::snprintf(request, sizeof request, "action=getscores&board=%s&game=%s&version=%s&start=%i&end=%i",
                              sBoard, m_sGame, m_sVersion, nFirst, nLast);
  if (n < 0 || n >= static_cast<int>(sizeof request)) return false;
  // The limit here is 512 bytes, not the buffer's size, so a request whose scrambled form is
  // longer fails before anything is sent.
  if (!fenEncryptToHTTPString(request, m_sRequestScrambled, 512, 0)) return false;
  if (!Send(m_sRequestScrambled, m_sReplyScrambled, kScrambledRoom)) return false;
  fenDecryptFromHTTPString(m_sReplyScrambled, m_sInput, kEntriesRoom, 0);
  // The copy is made whole or not at all, even when the server refused; too small a room does not
  // change the result.
  if (sCopy && nCopyRoom > 0 && std::strlen(m_sInput) + 1 <= static_cast<size_t>(nCopyRoom))
    std::memcpy(sCopy, m_sInput, std::strlen(m_sInput) + 1);
  char retval[16];
  return GetInputItem("retval", retval, sizeof retval) && std::strcmp(retval, "ok") == 0;
}

bool CFenScores::PostEntriesToServer(const char* sBoard, char* sCopy, int nCopyRoom, int nRankEntry, int* pnRank) {
  if (!sBoard || !*sBoard || !m_sOutput[0]) return false;
  const size_t have = std::strlen(m_sOutput);
  const int n = std::snprintf(m_sOutput + have, sizeof m_sOutput - have, "action=%s&game=%s&board=%s&version=%s",
                              "addscores", m_sGame, sBoard, m_sVersion);
  // snprintf's count leaves out the terminator, hence >=: with 16300 characters present, a trailer
  // of 84 would lose its last one. The partial trailer is cut off again, leaving the items alone.
  if (n < 0 || have + static_cast<size_t>(n) >= sizeof m_sOutput) {
    m_sOutput[have] = 0;
    return false;
  }
  if (!fenEncryptToHTTPString(m_sOutput, m_sRequestScrambled, kScrambledRoom, 0)) return false;
  if (!Send(m_sRequestScrambled, s_sResponseEncrypt, sizeof s_sResponseEncrypt)) return false;
  fenDecryptFromHTTPString(s_sResponseEncrypt, s_sResponse, sizeof s_sResponse, 0);
  if (sCopy && nCopyRoom > 0 && std::strlen(s_sResponse) + 1 <= static_cast<size_t>(nCopyRoom))
    std::memcpy(sCopy, s_sResponse, std::strlen(s_sResponse) + 1);
  char retval[16];
  if (!GetItemFromBuffer(s_sResponse, "retval", retval, sizeof retval) || std::strcmp(retval, "ok") != 0) return false;
  // A reply without the asked rank still counts as success and leaves *pnRank as it was, so the
  // caller should preset it.
  if (nRankEntry > 0 && pnRank) {
    char name[32], rank[32];
    std::snprintf(name, sizeof name, "rank[%i]", nRankEntry);
    if (GetItemFromBuffer(s_sResponse, name, rank, sizeof rank)) *pnRank = static_cast<int>(std::strtol(rank, nullptr, 10));
  }
  m_sOutput[0] = 0;
  return true;
}

// Stores the gathered items with a trailer that has no action. Unlike a confirmed post, it leaves
// m_sOutput filled, trailer included; RemoveOutputEntries empties it.
bool CFenScores::WriteEntriesToIni(const char* sKey, const char* sIniFile, const char* sSection) {
  if (!sKey || !sSection) return false;
  const size_t have = std::strlen(m_sOutput);
  const int n = std::snprintf(m_sOutput + have, sizeof m_sOutput - have, "game=%s&board=%s&version=%s", m_sGame, sKey,
                              m_sVersion);
  if (n < 0 || have + static_cast<size_t>(n) >= sizeof m_sOutput) {
    m_sOutput[have] = 0;
    return false;
  }
  if (!fenEncryptToHTTPString(m_sOutput, m_sRequestScrambled, kScrambledRoom, 0)) return false;
  return WritePrivateProfileString(sSection, sKey, m_sRequestScrambled, sIniFile) != 0;
}

bool CFenScores::GetEntriesFromIni(const char* sKey, const char* sIniFile, const char* sSection) {
  if (!sKey || !sSection) return false;
  GetPrivateProfileString(sSection, sKey, "", m_sReplyScrambled, kScrambledRoom, sIniFile);
  m_sReplyScrambled[kScrambledRoom - 1] = 0;
  // Nothing stored leaves m_sInput as it was, while a text that cannot be unscrambled empties it.
  // No retval is looked for here.
  if (!m_sReplyScrambled[0]) return false;
  if (!fenDecryptFromHTTPString(m_sReplyScrambled, m_sInput, kEntriesRoom, 0)) {
    m_sInput[0] = 0;
    return false;
  }
  return true;
}

// The transport.

bool HttpPostDataAsync(const char* sAddress, const char* sPath, const char* sBody, char* sReply, int nReplySize,
                       int nTimeOut) {
  // Despite the name, this holds the caller until the post is over.
  return BlockingPost(sAddress, sPath, sBody, sReply, nReplySize, nTimeOut);
}

bool HttpPostData(const char* sAddress, const char* sLocalPath, const char* sBody, char* sReply, int nReplySize,
                  int nTimeOut) {
  return BlockingPost(sAddress, sLocalPath, sBody, sReply, nReplySize, nTimeOut);
}

bool HttpPostData(const char* sAddress, const char* sBody, const char*, char* sReply, int nReplySize) {
  if (!URLAccessAvailable()) return false;
  // Really posts (the reply is what the caller judges), with the older client's first time-out.
  return BlockingPost(sAddress, "/", sBody, sReply, nReplySize, CFenScores::kFirstTimeOut);
}

bool HttpPostData(const char* sAddress, const char* sBody, const char* sIgnored) {
  char reply[1024] = {};
  // A match anywhere in the first 1023 characters will do, so both "ok" and "retval=ok" pass.
  return HttpPostData(sAddress, sBody, sIgnored, reply, sizeof reply) && std::strstr(reply, "ok") != nullptr;
}

bool HttpRedundantPostData(const char* sDomain, const char* sBody, const char* sIgnored) {
  // A rotation of its own, apart from m_hsum. Five names that each run into the 20-second time-out
  // hold the caller for about 100 seconds.
  FenServerURLMgr names;
  if (!names.Init(sDomain, 3, 2, 12, 4)) return false;
  for (int i = 0; i < 5; ++i) {
    const char* name = names.getNextURL();
    if (!name) break;
    char host[CFenScores::kTextRoom];
    fen_strncpy(host, name, sizeof host);
    char reply[1024] = {};
    if (HttpPostData(host, sBody, sIgnored, reply, sizeof reply) && std::strstr(reply, "ok")) return true;
  }
  return false;
}

bool ExistInternetConnection(const char* sAddress) {
  // The one-shot download, bounded by a time-out so the answer always comes.
  constexpr int kTimeOut = 15;
  CFenCheckINetConn check;
  if (!check.Init(sAddress, kTimeOut)) return false;
  // Holds the caller, looking every 10 ms until the check is over. The last state is kept here, so
  // the answer does not depend on the check after its Term.
  int state;
  while ((state = check.GetState()) == CFenCheckINetConn::STATE_CHECKING) Sleep(10);
  check.Term();
  return state == CFenCheckINetConn::STATE_REACHABLE;
}

// The score-board client: form items, the addscores and getscores requests, rank reading and the
// stored form of a table.
#include "game/online/FenNetScores.h"

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <strings.h>
#include <vector>

#include "base/fen/FenEncrypt.h"
#include "base/platform/PrivateProfile.h"
#include "game/online/FenHTTPEscape.h"
#include "game/online/FenServerPost.h"

namespace {
// Builds score submissions and board requests as form text, sends them through the posting service
// and reads ranks and entries from the replies. Entries gather in m_sOutput; BeginPutToServer adds
// the header and posts it, and UpdateServerComm is then polled until it stops returning
// FENNETSCORES_STARTED. A fetched board or a stored table lands in m_sInput, which the
// GetEntryItem family reads. At most one request is held, in m_pRequest, and its reply buffer has
// to live until that request is released. Init must come first: adding entries, posting and the
// stored tables refuse without it.
std::string Field(const char* s) {
  std::string t = s ? s : "";
  // Longer text is cut silently: 300 characters come out as 255.
  if (t.size() > static_cast<size_t>(CFenNetScores::kFieldSize - 1)) t.resize(CFenNetScores::kFieldSize - 1);
  return t;
}
}  // namespace

// The five checked arguments are required, and a bad call leaves an earlier set-up untouched. A
// null partner or channel ID becomes empty, which keeps that item out of the requests.
bool CFenNetScores::Init(CFenServerPost* pService, const char* sHostSuffix, const char* sFile, const char* sGame,
                         const char* sVersion, const char* sLanguage, const char* sRegion, int nFlags,
                         const char* sPartnerID, const char* sChannelID) {
  if (!pService || !sHostSuffix || !sFile || !sGame || !sVersion) return false;
  // Term cancels a held request through the old m_pService, so it has to run before the pointer is
  // replaced.
  if (m_bInitialized) Term();
  m_pService = pService;
  m_sHostSuffix = Field(sHostSuffix);
  m_sFile = Field(sFile);
  m_sGame = Field(sGame);
  m_sVersion = Field(sVersion);
  m_sLanguage = Field(sLanguage ? sLanguage : "english");
  m_sRegion = Field(sRegion ? sRegion : "northamerica");
  m_sPartnerID = Field(sPartnerID);
  m_sChannelID = Field(sChannelID);
  m_nFlags = nFlags;
  m_pRequest = nullptr;
  m_sInput.clear();
  m_sOutput.clear();
  m_sBinaryName.clear();
  m_bHaveBinaryName = false;
  m_pBinary.reset();
  m_nBinarySize = 0;
  m_bInitialized = true;
  return true;
}

bool CFenNetScores::Init(CFenServerPost* pService, const char* sHostSuffix, const char* sFile, const char* sGame,
                         int nVersion, const char* sLanguage, const char* sRegion, int nFlags, const char* sPartnerID,
                         const char* sChannelID) {
  char version[32];
  std::snprintf(version, sizeof version, "%d", nVersion);
  return Init(pService, sHostSuffix, sFile, sGame, version, sLanguage, sRegion, nFlags, sPartnerID, sChannelID);
}

// Runs from the destructor too, so the service must outlive this object while a request is held.
void CFenNetScores::Term() {
  if (!m_bInitialized) return;
  if (m_pRequest) ReleaseRequest(true);
  m_pBinary.reset();
  m_nBinarySize = 0;
  m_sBinaryName.clear();
  m_bHaveBinaryName = false;
  m_sInput.clear();
  m_sInput.shrink_to_fit();
  m_sOutput.clear();
  m_sOutput.shrink_to_fit();
  m_bInitialized = false;
}

// Appends one item: index 3, key "name" and value "Ann" give "name[3]=Ann&". Only the value is
// escaped; the key goes in as given. Negative indices are accepted here, while GetEntryItem reads
// positive ones only.
bool CFenNetScores::AddEntryItem(int nIndex, const char* sKey, const char* sValue) {
  if (!m_bInitialized || !sKey || !sValue || nIndex == 0) return false;
  const size_t keyLen = std::strlen(sKey);
  const size_t valueLen = std::strlen(sValue);
  if (keyLen == 0 || keyLen > kMaxKey || valueLen > kMaxValue) return false;
  // Escaping makes a byte at most four.
  std::unique_ptr<char[]> escaped(new (std::nothrow) char[4 * valueLen + 1]);
  if (!escaped) return false;
  if (!FenEncodeSpecialHTTPChars(sValue, escaped.get(), static_cast<int>(4 * valueLen + 1))) return false;
  std::string line;
  line.reserve(keyLen + std::strlen(escaped.get()) + 16);
  line.append(sKey).append("[").append(std::to_string(nIndex)).append("]=");
  // Control characters end a value for the reader: they go escaped too, so every value reads back.
  for (const char* c = escaped.get(); *c; ++c) {
    // Where char is signed, a byte above 127 would be negative and pass the test below without
    // this cast.
    const unsigned char b = static_cast<unsigned char>(*c);
    if (b < 32) {
      char octal[5];
      // A line feed (10) becomes \012: a backslash, three octal digits and the terminator fill the
      // five bytes.
      std::snprintf(octal, sizeof octal, "\\%03o", b);
      line.append(octal);
    } else {
      line.push_back(*c);
    }
  }
  line.append("&");
  // The request never grows beyond its limit: the append is cut there.
  const size_t room = static_cast<size_t>(kBufferSize - 1) - std::min(m_sOutput.size(), size_t(kBufferSize - 1));
  // With 262140 bytes held, room is 3 and only the first three bytes go in. The std::min in room
  // keeps the subtraction from wrapping when a header has already taken the text past the limit.
  m_sOutput.append(line, 0, std::min(room, line.size()));
  return true;
}

bool CFenNetScores::AddEntryItem(int nIndex, const char* sKey, int nValue) {
  char text[16];
  std::snprintf(text, sizeof text, "%i", nValue);
  return AddEntryItem(nIndex, sKey, text);
}

bool CFenNetScores::AddEntryItem(int nIndex, const char* sKey, int64_t nValue) {
  char text[32];
  std::snprintf(text, sizeof text, "%" PRId64, nValue);
  return AddEntryItem(nIndex, sKey, text);
}

bool CFenNetScores::AddEntryItem(int nIndex, const char* sKey, bool bValue) {
  return AddEntryItem(nIndex, sKey, bValue ? "true" : "false");
}

// Keeps a copy, so the caller's data need not stay alive. The block goes with each submission
// until it is replaced, dropped by a null pData, or cleared by Init or Term.
bool CFenNetScores::AppendBinaryData(const char* sName, const BYTE* pData, int nSize) {
  if (!m_bInitialized) return false;
  m_bHaveBinaryName = sName != nullptr;
  m_sBinaryName = sName ? sName : "";
  if (!pData) {
    m_pBinary.reset();
    return true;
  }
  if (nSize < 0) return false;
  // At least one byte is allocated, so an empty block is still a valid pointer; its size of 0
  // keeps it out of the body.
  std::unique_ptr<BYTE[]> copy(new (std::nothrow) BYTE[nSize > 0 ? nSize : 1]);
  if (!copy) return false;
  if (nSize > 0) std::memcpy(copy.get(), pData, static_cast<size_t>(nSize));
  m_pBinary = std::move(copy);
  m_nBinarySize = nSize;
  return true;
}

// Each ID brings its own leading "&", so this must follow an item that has no trailing one.
void CFenNetScores::AppendHeaderTail() {
  if (!m_sPartnerID.empty()) m_sOutput.append("&partnerid=").append(m_sPartnerID);
  if (!m_sChannelID.empty()) m_sOutput.append("&channelid=").append(m_sChannelID);
}

unsigned CFenNetScores::PostFlags() const {
  // Plain wins when both bits are set.
  if (m_nFlags & FENNETSCORES_FLAGS_PLAIN) return FENSERVERPOST_FLAG_RAW_BODY | FENSERVERPOST_FLAG_RAW_REPLY;
  if (m_nFlags & FENNETSCORES_FLAGS_SIMPLE_BINARY) return FENSERVERPOST_FLAG_SIMPLE_BINARY;
  return 0;
}

// The order matters: the service was given the address of m_pReply, so the request is cancelled
// and its tracker released before that buffer is freed.
void CFenNetScores::ReleaseRequest(bool bCancel) {
  if (!m_pRequest) return;
  if (bCancel) m_pService->Cancel(m_pRequest);
  m_pService->ReleaseTracker(m_pRequest);
  m_pRequest = nullptr;
  m_pReply.reset();
}

void CFenNetScores::ReleaseStoppedRequest() {
  if (!m_pRequest) return;
  const int state = m_pService->GetState(m_pRequest);
  // A request that is done but not yet polled is kept, because its reply is still unread; a
  // submission then gets FENNETSCORES_BUSY until UpdateServerComm collects it.
  if (state >= FENSERVERPOST_STATE_CANCELLED && state <= FENSERVERPOST_STATE_FAILED_FAST) ReleaseRequest(true);
}

// The reply and rank pointers are stored and written later by UpdateServerComm, so they must stay
// valid until the request ends or is cancelled.
int CFenNetScores::BeginPutToServer(const char* sBoard, char* pReply, unsigned long nReplySize, int nRankIndex,
                                    int* pRank, int nDailyRankIndex, int* pDailyRank) {
  if (!m_bInitialized) return FENNETSCORES_NOT_INIT;
  ReleaseStoppedRequest();
  if (m_pRequest) return FENNETSCORES_BUSY;
  if (!sBoard || !*sBoard) return FENNETSCORES_BAD_ARGS;
  if (m_sOutput.empty()) return FENNETSCORES_NOTHING;
  m_pReplyCopy = pReply;
  m_nReplyCopySize = nReplySize;
  if (pReply && nReplySize > 0) pReply[0] = 0;
  m_nRankIndex = nRankIndex;
  m_pRank = pRank;
  m_nDailyRankIndex = nDailyRankIndex;
  m_pDailyRank = pDailyRank;

  // No leading "&" here: AddEntryItem has ended the last item with one.
  m_sOutput.append("action=addscores&game=").append(m_sGame);
  m_sOutput.append("&board=").append(sBoard);
  m_sOutput.append("&version=").append(m_sVersion);
  m_sOutput.append("&region=").append(m_sRegion);
  m_sOutput.append("&language=").append(m_sLanguage);
  AppendHeaderTail();
  std::string body = m_sOutput;
  // Dropping the block with a null pData leaves m_nBinarySize as it was, so the pointer is tested
  // as well.
  if (m_nBinarySize > 0 && m_pBinary) {
    // No separator is added around the name; it runs straight on from the last header item and
    // into the bytes.
    if (m_bHaveBinaryName) body.append(m_sBinaryName);
    // Exactly kBufferSize still passes: 200000 bytes of text take a block of 62144, and one byte
    // more is refused.
    if (body.size() + static_cast<size_t>(m_nBinarySize) > static_cast<size_t>(kBufferSize)) {
      m_pRequest = nullptr;
      return FENNETSCORES_TOO_LARGE;
    }
    body.append(reinterpret_cast<const char*>(m_pBinary.get()), static_cast<size_t>(m_nBinarySize));
  }
  m_pReply.reset(new (std::nothrow) BYTE[kBufferSize]);
  if (!m_pReply) return FENNETSCORES_REFUSED;
  // A reply that is never written then reads as empty text.
  m_pReply[0] = 0;
  CFenServerPostTracker* tracker = nullptr;
  if (!m_pService->PostBin(m_sHostSuffix.c_str(), m_sFile.c_str(), reinterpret_cast<const BYTE*>(body.data()),
                           body.size(), PostFlags(), m_pReply.get(), kBufferSize, &tracker, 0, kTimeOutSeconds,
                           kTries, kTryIntervalSeconds, nullptr) ||
      !tracker) {
    m_pRequest = nullptr;
    m_pReply.reset();
    return FENNETSCORES_REFUSED;
  }
  m_pRequest = tracker;
  // The reply to a submission must not replace the board held in m_sInput.
  m_bReplyInInput = false;
  return FENNETSCORES_STARTED;
}

// Ranks 1 to 10 or -5 to -1 pass the check; 0 to 10 and 5 to 3 do not. A bad call leaves the
// running request alone. Each rank pointer comes before its index here, the reverse of
// BeginPutToServer, and the pointers must likewise outlast the request.
int CFenNetScores::BeginGetFromServer(const char* sBoard, int nFirst, int nLast, char* pReply,
                                      unsigned long nReplySize, int* pRank, int nRankIndex, const BYTE* pBinary,
                                      int nBinarySize, int* pDailyRank, int nDailyRankIndex) {
  if (!m_bInitialized) return FENNETSCORES_NOT_INIT;
  if (!sBoard || !*sBoard || nFirst == 0 || nLast < nFirst) return FENNETSCORES_BAD_ARGS;
  // A new fetch replaces a held request: the old one is handed back to the service first.
  if (m_pRequest) ReleaseRequest(true);
  m_pReplyCopy = pReply;
  m_nReplyCopySize = nReplySize;
  m_pRank = pRank;
  m_nRankIndex = nRankIndex;
  m_pDailyRank = pDailyRank;
  m_nDailyRankIndex = nDailyRankIndex;
  // Emptied now, so the previous board cannot be read as the new one while the fetch runs.
  m_sInput.clear();
  if (pReply && nReplySize > 0) pReply[0] = 0;

  char request[1024];
  int n = std::snprintf(request, sizeof request,
                        "action=getscores&board=%s&game=%s&version=%s&region=%s&language=%s&start=%i&end=%i", sBoard,
                        m_sGame.c_str(), m_sVersion.c_str(), m_sRegion.c_str(), m_sLanguage.c_str(), nFirst, nLast);
  // snprintf returns the length it wanted, or a negative number on error. A wanted 1500 is held to
  // the 1023 characters really written, and an error gives empty text.
  std::string text(request, static_cast<size_t>(std::min(std::max(n, 0), int(sizeof request) - 1)));
  if (!m_sPartnerID.empty()) text.append("&partnerid=").append(m_sPartnerID);
  if (!m_sChannelID.empty()) text.append("&channelid=").append(m_sChannelID);
  if (text.size() > 1023) text.resize(1023);

  m_pReply.reset(new (std::nothrow) BYTE[kBufferSize]);
  if (!m_pReply) return FENNETSCORES_REFUSED;
  m_pReply[0] = 0;
  CFenServerPostTracker* tracker = nullptr;
  bool ok;
  // When binary data is given, it is the whole post and the text built above is not sent.
  if (pBinary && nBinarySize > 0)
    ok = m_pService->PostBin(m_sHostSuffix.c_str(), m_sFile.c_str(), pBinary, static_cast<unsigned long>(nBinarySize),
                             PostFlags(), m_pReply.get(), kBufferSize, &tracker, 0, kTimeOutSeconds, kTries,
                             kTryIntervalSeconds, nullptr);
  else
    ok = m_pService->Post(m_sHostSuffix.c_str(), m_sFile.c_str(), text.c_str(), PostFlags(), m_pReply.get(),
                          kBufferSize, &tracker, 0, kTimeOutSeconds, kTries, kTryIntervalSeconds, nullptr);
  if (!ok || !tracker) {
    m_pRequest = nullptr;
    m_pReply.reset();
    return FENNETSCORES_REFUSED;
  }
  m_pRequest = tracker;
  m_bReplyInInput = true;
  return FENNETSCORES_STARTED;
}

// An accepted reply is reported once: the request is released on the way out, so the next call
// returns FENNETSCORES_NO_REQUEST. Replies that begin with "ok" or "retval=ok", in either case,
// are accepted.
int CFenNetScores::UpdateServerComm() {
  if (!m_bInitialized) return FENNETSCORES_NOT_INIT;
  if (!m_pRequest) return FENNETSCORES_NO_REQUEST;
  const int state = m_pService->GetState(m_pRequest);
  if (state == FENSERVERPOST_STATE_WORKING) return FENNETSCORES_STARTED;
  // The state is returned unchanged, so the service's values in this range must match
  // FENNETSCORES_CANCELLED to FENNETSCORES_FAILED_FAST. The request stays held and later polls see
  // it again until a new request, a cancel or Term ends it.
  if (state >= FENSERVERPOST_STATE_CANCELLED && state <= FENSERVERPOST_STATE_FAILED_FAST) return state;
  if (state != FENSERVERPOST_STATE_DONE) return FENNETSCORES_REJECTED;

  // The service no longer touches the reply once the request is done.
  const char* reply = reinterpret_cast<const char*>(m_pReply.get());
  // The copy is needed because ReleaseRequest frees m_pReply; strnlen bounds the read if the reply
  // has no terminator.
  std::string text(reply ? reply : "", reply ? strnlen(reply, kBufferSize - 1) : 0);
  // The posting service takes a scrambled envelope on its form alone; what it held may still be
  // the server's refusal ("retval=fail"), which is no accepted submission and no board.
  if (strncasecmp(text.c_str(), "retval=ok", 9) != 0 && strncasecmp(text.c_str(), "ok", 2) != 0) {
    if (m_bReplyInInput) m_sInput.clear();
    ReleaseRequest(false);
    m_sOutput.clear();
    return FENNETSCORES_REJECTED;
  }
  if (m_bReplyInInput) m_sInput = text;
  if (m_pReplyCopy && m_nReplyCopySize > 0) {
    // One byte is kept for the terminator: a 10-byte buffer gets at most 9 characters.
    const size_t n = std::min(text.size(), static_cast<size_t>(m_nReplyCopySize - 1));
    std::memcpy(m_pReplyCopy, text.data(), n);
    m_pReplyCopy[n] = 0;
  }
  const struct {
    int index;
    int* out;
    const char* key;
  } ranks[] = {{m_nRankIndex, m_pRank, "rank"}, {m_nDailyRankIndex, m_pDailyRank, "dailyrank"}};
  for (const auto& r : ranks) {
    // Index 0 or a null pointer switches a rank off. A negative index reads the bare key "rank",
    // and index 2 reads "rank[2]".
    if (r.index == 0 || !r.out) continue;
    char key[64];
    if (r.index < 0)
      std::snprintf(key, sizeof key, "%s", r.key);
    else
      std::snprintf(key, sizeof key, "%s[%i]", r.key, r.index);
    char value[64];
    // A missing rank leaves the caller's variable untouched, so it should be preset; text that is
    // no number stores 0.
    if (GetItemFromBuffer(text.c_str(), key, value, sizeof value)) *r.out = std::atoi(value);
  }
  ReleaseRequest(false);
  m_sOutput.clear();
  return FENNETSCORES_DONE;
}

// After this the stored reply and rank pointers are no longer written, so the caller may let them
// go.
int CFenNetScores::CancelServerComm() {
  if (!m_bInitialized) return FENNETSCORES_NOT_INIT;
  if (!m_pRequest) return FENNETSCORES_NO_REQUEST;
  ReleaseRequest(true);
  return FENNETSCORES_CANCELLED;
}

// Each hit of the key is tested and the search moves on by one byte if it fails. For "name" in
// "longname=Bo&name=Ann", the hit at offset 4 follows a "g" and is skipped; the one at 12 follows
// "&" and yields "Ann". With duplicates the first item wins.
bool CFenNetScores::GetItemFromBuffer(const char* sText, const char* sKey, char* sOut, int nOutSize) {
  if (!sText || !sKey || !*sKey || !sOut || nOutSize <= 0) return false;
  sOut[0] = 0;
  const size_t keyLen = std::strlen(sKey);
  for (const char* p = sText; (p = std::strstr(p, sKey)) != nullptr; ++p) {
    if ((p != sText && p[-1] != '&') || p[keyLen] != '=') continue;
    const char* v = p + keyLen + 1;
    // A key at the very end with nothing after it counts as absent, whereas "a=&b=1" goes on to
    // decode an empty value for "a".
    if (!*v) return false;
    size_t n = 0;
    for (;; ++n) {
      const unsigned char c = static_cast<unsigned char>(v[n]);
      // Control characters end the value, so a line break after the last item is not read as part
      // of it.
      if (c == 0 || c == '&' || c < 32 || c > 127) break;
    }
    const std::string raw(v, n);
    // Decoded straight into the caller's room: a value that does not fit is no value, never a cut
    // one that would read as another number or name.
    if (!FenDecodeSpecialHTTPChars(raw.c_str(), sOut, nOutSize)) {
      sOut[0] = 0;
      return false;
    }
    return true;
  }
  return false;
}

bool CFenNetScores::GetEntryItem(int nIndex, const char* sKey, char* sOut, int nOutSize) const {
  if (sOut && nOutSize > 0) sOut[0] = 0;
  if (!m_bInitialized || nIndex <= 0 || !sKey || !*sKey || !sOut || nOutSize <= 0) return false;
  std::string key = std::string(sKey) + "[" + std::to_string(nIndex) + "]";
  return GetItemFromBuffer(m_sInput.c_str(), key.c_str(), sOut, nOutSize);
}

// Before Init the result is 0, not nDefault. The default stands in for a missing item or one too
// long for the buffer.
int CFenNetScores::GetEntryItemInt(int nIndex, const char* sKey, int nDefault) const {
  if (!m_bInitialized) return 0;
  char text[64];
  if (!GetEntryItem(nIndex, sKey, text, sizeof text)) return nDefault;
  // A decimal number; out of range it is held at the nearest int.
  const long long v = std::strtoll(text, nullptr, 10);
  // "3000000000" becomes 2147483647, "12abc" gives 12, and text without a number gives 0 rather
  // than the default.
  return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

int64_t CFenNetScores::GetEntryItemInt64(int nIndex, const char* sKey, int64_t nDefault) const {
  if (!m_bInitialized) return 0;
  char text[kFieldSize];
  if (!GetEntryItem(nIndex, sKey, text, sizeof text)) return nDefault;
  char* end = nullptr;
  const long double v = std::strtold(text, &end);
  // Unlike the int form, text without a number gives the default. NaN has to be caught here, since
  // it would fail both range tests below and reach the cast.
  if (end == text || std::isnan(v)) return nDefault;
  // Truncated toward zero, held within 64 bits.
  if (v >= 9.2233720368547758e18L) return INT64_MAX;
  if (v <= -9.2233720368547758e18L) return INT64_MIN;
  // Fractions and exponents are read too: "1.5e3" gives 1500 and "-2.9" gives -2. The range tests
  // come first because casting a value outside 64 bits is undefined.
  return static_cast<int64_t>(v);
}

bool CFenNetScores::GetEntryItemBool(int nIndex, const char* sKey, bool bDefault) const {
  if (!m_bInitialized) return false;
  char text[64];
  if (!GetEntryItem(nIndex, sKey, text, sizeof text)) return bDefault;
  // Any other value, "1" included, is false; the default covers only an item that cannot be read.
  return strcasecmp(text, "true") == 0;
}

// Uses up the same m_sOutput as a submission, so entries that are to be both stored and sent must
// be added again in between.
bool CFenNetScores::WriteEntriesToIni(const char* sBoard, const char* sIniFile, const char* sSection) {
  if (!m_bInitialized || !sBoard || !sIniFile || !sSection) return false;
  m_sOutput.append("game=").append(m_sGame);
  m_sOutput.append("&board=").append(sBoard);
  m_sOutput.append("&version=").append(m_sVersion);
  m_sOutput.append("&region=").append(m_sRegion);
  m_sOutput.append("&language=").append(m_sLanguage);
  AppendHeaderTail();
  // The stored tables are scrambled with key 0: this keeps casual hands off the values, it is no
  // protection against anyone who wants to change them.
  std::vector<char> scratch(std::min<size_t>(kScratchSize, 2 * m_sOutput.size() + 128));
  // 1000 bytes of text get 2128 bytes of scratch, and the size never exceeds what
  // GetEntriesFromIni can read back.
  const bool scrambled = fenEncryptToHTTPString(m_sOutput.c_str(), scratch.data(), static_cast<int>(scratch.size()), 0);
  m_sOutput.clear();
  if (!scrambled) return false;
  return WritePrivateProfileString(sSection, sBoard, scratch.data(), sIniFile) != 0;
}

bool CFenNetScores::GetEntriesFromIni(const char* sBoard, const char* sIniFile, const char* sSection) {
  if (!m_bInitialized || !sBoard || !sIniFile || !sSection) return false;
  // Cleared first, so a failed load leaves no older table to be read by mistake.
  m_sInput.clear();
  std::vector<char> scratch(kScratchSize);
  GetPrivateProfileString(sSection, sBoard, "", scratch.data(), kScratchSize, sIniFile);
  // A missing entry comes back as the empty default and ends here.
  if (!scratch[0]) return false;
  std::vector<char> plain(kBufferSize);
  if (!fenDecryptFromHTTPString(scratch.data(), plain.data(), kBufferSize, 0)) return false;
  plain[kBufferSize - 1] = 0;
  m_sInput = plain.data();
  return true;
}

// The content-update client: the request, its status, the parsing of indexed reply items and the
// handing out of updates in id order.
#include "game/online/UpdateMgr.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <string>
#include <strings.h>

#include "base/fen/FenInfoLoad.h"
#include "base/fen/FenStrnCopy.h"
#include "base/fen/FenTime.h"
#include "base/fen/GameGlobals.h"
#include "base/platform/Clock.h"
#include "game/app/GameMgr.h"
#include "game/online/FenHTTPEscape.h"
#include "game/online/FenServerPost.h"

// Fetches numbered updates over HTTP and queues them until the game takes them. Init comes first;
// GetUpdatesFromServer then posts a request, GetUpdateServerStatus polls it and parses a good
// reply into m_Updates, and ProcessUpdates empties that queue. Each processed update can raise
// m_nHighestID, which the next request sends as its starting point. A single tracker marks the
// request in progress, and m_sReply belongs to that request while the tracker is held.
char g_sPartnerID[1024] = "";
CUpdateMgr g_UpdateMgr;

namespace {
constexpr const char* kDefaultServer = "update.ardenvale4.invalid";
constexpr const char* kDefaultPassword = "mor_fax";
}  // namespace

CFenUpdate::CFenUpdate(int64_t nID, const char* sAction, const char* sData)
    : m_nID(nID), m_sAction(Copy(sAction)), m_sData(Copy(sData)) {}

// Null stays null, so an update without data can be told from one with empty data.
std::unique_ptr<char[]> CFenUpdate::Copy(const char* s) {
  if (!s) return nullptr;
  const size_t n = std::strlen(s) + 1;
  std::unique_ptr<char[]> out(new char[n]);
  std::memcpy(out.get(), s, n);
  return out;
}

CUpdateMgr::CUpdateMgr() : m_sReply(new char[kReplyRoom]) { m_sReply[0] = 0; }

// Resets the counters and settings but not m_pTracker or m_Updates; Term clears those.
bool CUpdateMgr::Init() {
  m_nHighestID = 99;
  m_nNumReceived = 0;
  m_nLastFetch = 0;
  m_sReply[0] = 0;
  m_bNoRequest = false;
  CopyFenInfoString(m_sServer, sizeof m_sServer, "servers", "update", kDefaultServer);
  CopyFenInfoString(m_sPassword, sizeof m_sPassword, "servers", "updatepassword", kDefaultPassword);
  return true;
}

// m_bNoRequest stays true until the post is accepted, so after a refused limit the status reads as
// failed. With bNoWait the caller must poll GetUpdateServerStatus itself.
bool CUpdateMgr::GetUpdatesFromServer(int nLimit, bool bNoWait) {
  m_bNoRequest = true;
  if (nLimit < 0) return false;
  std::string body = "action=update&limit=" + std::to_string(nLimit) + "&start=" + std::to_string(m_nHighestID) +
                     "&password=" + m_sPassword + "&installguid=" + g_sAppGuid +
                     "&version=" + g_sVersionStringWithTimeStamp + "&lastgetquestion=" + std::to_string(m_nLastFetch) +
                     "&language=" + g_sLanguage + "&region=" + g_sRegion +
                     "&lastquestionupdateindex=" + std::to_string(m_nHighestID);
  if (g_sPartnerID[0]) body += std::string("&partnerid=") + g_sPartnerID;
  if (g_sChannelID[0]) body += std::string("&channelid=") + g_sChannelID;
  if (body.size() > kRequestRoom - 1) body.resize(kRequestRoom - 1);
  // Tested before m_sReply is touched, because the earlier request was given that same buffer to
  // fill.
  if (m_pTracker) return false;
  m_sReply[0] = 0;
  if (!g_FenServerPost.Post(m_sServer, kFile, body.c_str(), 0, reinterpret_cast<BYTE*>(m_sReply.get()), kReplyRoom,
                            &m_pTracker, 0, 60, 3, 10, nullptr)) {
    m_pTracker = nullptr;
    return false;
  }
  m_bNoRequest = false;
  if (bNoWait) return true;
  int status;
  while ((status = GetUpdateServerStatus()) == STATUS_PENDING) Sleep(20);
  // Only STATUS_FAILED gives false; a bad reply or one without updates still returns true.
  return status != STATUS_FAILED;
}

// Polling has side effects: the first call that finds the request done releases the tracker and
// parses the reply. Later calls return STATUS_FAILED, so the caller must keep the first answer
// that is not pending.
int CUpdateMgr::GetUpdateServerStatus() {
  if (m_bNoRequest || !m_pTracker) return STATUS_FAILED;
  switch (g_FenServerPost.GetState(m_pTracker)) {
    case FENSERVERPOST_STATE_WORKING:
      return STATUS_PENDING;
    case FENSERVERPOST_STATE_DONE:
      g_FenServerPost.ReleaseTracker(m_pTracker);
      m_pTracker = nullptr;
      // A bad reply leaves before m_nLastFetch is set, so the next request still reports the time
      // of the last good one.
      if (strncasecmp(m_sReply.get(), "retval=ok", 9) != 0) return STATUS_BAD_REPLY;
      m_nLastFetch = Fen_GetSystemTime_Seconds();
      // The items follow "retval=ok&"; a bare "retval=ok" carries none.
      if (std::strlen(m_sReply.get()) > 10) AddUpdatesFromCmdString(m_sReply.get() + 10);
      // Looks at the whole queue, so updates left from an earlier reply also count.
      return m_Updates.empty() ? STATUS_NO_UPDATES : STATUS_UPDATES;
    default:
      // Held until cancelled, so no new request goes out before that.
      return STATUS_FAILED;
  }
}

// Groups the items by index and queues one update per complete record, in index order. For
// "id[5]=100&action[5]=x&data[5]=y&id[6]=101&action[6]=z" the range is 5 to 6, and updates 100 (x,
// y) and 101 (z, null data) are added.
void CUpdateMgr::AddUpdatesFromCmdString(const char* sReply) {
  if (!sReply) return;
  // First pass: the range of indexes written between "[" and "]".
  int64_t lo = 0, hi = 0;
  bool any = false;
  for (const char* p = std::strchr(sReply, '['); p; p = std::strchr(p + 1, '[')) {
    const int64_t index = std::strtoll(p + 1, nullptr, 10);
    // strtoll gives 0 when no number follows the bracket, so such text is skipped here too.
    if (index < 1) continue;
    if (!any || index < lo) lo = index;
    if (!any || index > hi) hi = index;
    any = true;
  }
  if (!any) return;
  // A reply cannot make us hold more records than any real batch needs.
  if (hi - lo >= kMaxRecords) return;
  struct Record {
    int64_t id = -1;
    std::string action, data;
    bool hasAction = false, hasData = false;
  };
  // The range is inclusive and holds at most 1000 slots. Indexes that no item names keep id -1 and
  // are dropped at the end.
  std::vector<Record> records(static_cast<size_t>(hi - lo + 1));

  // Second pass: name[index]=value items.
  std::string name, index, value;
  int part = 0;  // 0 name, 1 index, 2 after "]", 3 value
  auto finish = [&] {
    if (!name.empty() && !index.empty() && part == 3 && !value.empty()) {
      const int64_t i = std::strtoll(index.c_str(), nullptr, 10);
      // Needed although the first pass set the range: an index that is not a number reads as 0,
      // which lies below lo.
      if (i >= lo && i <= hi) {
        Record& r = records[static_cast<size_t>(i - lo)];
        if (strcasecmp(name.c_str(), "id") == 0) {
          // Base 0 accepts prefixes, so "0x10" is 16 and "010" is 8, whereas indexes are read as
          // plain decimal.
          r.id = std::strtoll(value.c_str(), nullptr, 0);
        } else if (strcasecmp(name.c_str(), "action") == 0) {
          r.action = value;
          r.hasAction = true;
        } else if (strcasecmp(name.c_str(), "data") == 0) {
          r.data = value;
          r.hasData = true;
        }
      }
    }
    // An item without an index hands its name on to the following item.
    if (!index.empty()) name.clear();
    index.clear();
    value.clear();
    part = 0;
  };
  for (const char* p = sReply;; ++p) {
    const char c = *p;
    // The terminating zero closes the last item just as "&" does, so finish runs before the loop
    // ends.
    if (c == 0 || c == '&') {
      finish();
      if (c == 0) break;
      continue;
    }
    switch (part) {
      case 0:
        if (c == '[') part = 1;
        else if (c == '=') part = 3;
        else name += c;
        break;
      case 1:
        if (c == ']') part = 2;
        else index += c;
        break;
      case 2:
        if (c == '=') part = 3;
        break;
      // Once in the value, "[", "]" and "=" are ordinary characters.
      default:
        value += c;
        break;
    }
  }
  for (const Record& r : records) {
    if (r.id < 0 || !r.hasAction) continue;
    m_Updates.emplace_back(r.id, r.action.c_str(), r.hasData ? r.data.c_str() : nullptr);
    ++m_nNumReceived;
  }
}

const CFenUpdate* CUpdateMgr::PeekUpdate(int i) const {
  for (const CFenUpdate& u : m_Updates)
    if (i-- == 0) return &u;
  return nullptr;
}

int CUpdateMgr::ProcessUpdates() {
  int n = 0;
  while (!m_Updates.empty()) {
    CFenUpdate& u = m_Updates.front();
    ProcessUpdate(u.GetAction(), u.GetData());
    // Done before pop_front, which destroys u. An update with a lower id does not move the mark
    // back.
    if (u.GetID() > m_nHighestID) m_nHighestID = u.GetID();
    m_Updates.pop_front();
    ++n;
  }
  return n;
}

int CUpdateMgr::ProcessUpdate(const char* sAction, const char* sData) {
  if (sAction && sData) {
    char* decoded = FenDecodeSpecialHTTPChars(sData);
    delete[] decoded;
  }
  return 0;
}

// This is also the way out of a failed request, whose tracker blocks new ones until it is released
// here.
void CUpdateMgr::CancelUpdateServerComm() {
  if (!m_pTracker) return;
  g_FenServerPost.Cancel(m_pTracker);
  g_FenServerPost.ReleaseTracker(m_pTracker);
  m_pTracker = nullptr;
}

// The destructor calls this too, so it must bear being run twice.
void CUpdateMgr::Term() {
  if (m_pTracker) {
    // A service already stopped has deleted its trackers.
    if (g_FenServerPost.GetInitialized()) {
      g_FenServerPost.Cancel(m_pTracker);
      g_FenServerPost.ReleaseTracker(m_pTracker);
    }
    m_pTracker = nullptr;
  }
  m_Updates.clear();
}

// Reads one line and moves *pnPos to the start of the next. From "AB", CR, LF, "CD" at position 0
// it yields "AB" and position 4. Text beyond nRoom - 1 bytes is consumed but not stored, so a long
// line cannot spill into the next read.
bool CUpdateMgr::ReadStringFromBuffer(const char* pBuffer, int* pnPos, int nSize, char* sOut, int nRoom) {
  if (!pBuffer || !pnPos || !sOut || nRoom < 1 || *pnPos < 0 || *pnPos >= nSize) return false;
  int pos = *pnPos, n = 0;
  auto kept = [](unsigned char c) { return (c >= 32 && c <= 127) || c == 176 || c == 198 || c == 201 || c == 233; };
  for (; pos < nSize; ++pos) {
    unsigned char c = static_cast<unsigned char>(pBuffer[pos]);
    if (c == 146) c = 39;
    if (!kept(c)) break;
    if (n < nRoom - 1) sOut[n++] = static_cast<char>(c);
  }
  // Skip the line end and every byte outside the plain range that follows it.
  if (pos < nSize) ++pos;
  while (pos < nSize) {
    const unsigned char c = static_cast<unsigned char>(pBuffer[pos]);
    if (c >= 32 && c <= 127) break;
    ++pos;
  }
  sOut[n] = 0;
  *pnPos = pos;
  return true;
}

// The score tables: entry order, making room, the stored form, and the exchange with the
// leaderboard server.
#include "game/online/HighScoreMgr.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "base/fen/FenStrnCopy.h"
#include "base/fen/FenTime.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "game/app/GameMgr.h"
#include "game/online/FenServerPost.h"
#include "game/online/UpdateMgr.h"
#include "game/town/GameStats.h"
#include "game/town/Player.h"

// Keeps the best times for each map in three blocks of tables: local results, the server's daily
// board and its all-time board. A finished game enters through Utils_AddScoreName, which adds it
// to its level's local table, where the first m_nCount slots stay in use and adding re-sorts them,
// best first. Init must succeed before a table can be loaded, saved or exchanged, because it
// creates the two CFenNetScores clients; the daily one also handles ini files and fetches. A
// transfer starts with a Begin method and advances through repeated CommUpdate calls, which run
// the matching End step themselves. Puts and gets exclude each other on a table.
CHighScoreMgr g_aryHighScoreMgrsRegularAll[kNumScoreTables];
CHighScoreMgr* g_aryHighScoresAllTypes[kNumScoreTables] = {
    &g_aryHighScoreMgrsRegularAll[0],  &g_aryHighScoreMgrsRegularAll[1],  &g_aryHighScoreMgrsRegularAll[2],
    &g_aryHighScoreMgrsRegularAll[3],  &g_aryHighScoreMgrsRegularAll[4],  &g_aryHighScoreMgrsRegularAll[5],
    &g_aryHighScoreMgrsRegularAll[6],  &g_aryHighScoreMgrsRegularAll[7],  &g_aryHighScoreMgrsRegularAll[8],
    &g_aryHighScoreMgrsRegularAll[9],  &g_aryHighScoreMgrsRegularAll[10], &g_aryHighScoreMgrsRegularAll[11],
    &g_aryHighScoreMgrsRegularAll[12], &g_aryHighScoreMgrsRegularAll[13], &g_aryHighScoreMgrsRegularAll[14],
    &g_aryHighScoreMgrsRegularAll[15], &g_aryHighScoreMgrsRegularAll[16], &g_aryHighScoreMgrsRegularAll[17]};
// The three blocks split one array, so index n means the same map in each: for n = 2 the tables
// are 2, 8 and 14. Changing the number of maps means moving these offsets and the pointer list
// above.
CHighScoreMgr* const g_aryHighScoresLocal = &g_aryHighScoreMgrsRegularAll[0];
CHighScoreMgr* const g_aryHighScoresDaily = &g_aryHighScoreMgrsRegularAll[6];
CHighScoreMgr* const g_aryHighScoresAllTime = &g_aryHighScoreMgrsRegularAll[12];
const char g_aryBoardNames[kNumScoreMaps][32] = {"casual_1", "casual_2", "casual_3",
                                                 "casual_4", "casual_5", "casual_6"};
// Points at a slot of a table, not at a particular score: sorting or swapping can put another
// entry under it, so it has to be looked up again after an insertion.
CHighScoreEntry* g_pLastGameEntry = nullptr;
// The addresses of the daily and all-time ranks are handed to BeginPutToServer, so these must
// outlive the request.
int g_nLastGameLocalRank = 0, g_nLastGameDailyRank = 0, g_nLastGameAllTimeRank = 0;

namespace {
constexpr const char* kServlet = "/FenLeaderBoard1Servlet/FenLeaderBoard1Servlet";
constexpr const char* kGameName = "avn4";
constexpr const char* kSection = "Scores";
// The developers' own name: their entries are kept and shown but never sent.
constexpr const char* kHouseName = "Velmoor";

bool IsHouseName(const char* name) { return strcasecmp(name, kHouseName) == 0; }
int64_t Now() { return static_cast<int64_t>(Fen_GetSystemTime()); }
// Strict comparison: a game that ended exactly one day ago still counts as recent. An empty slot
// has a game end of 0 and therefore counts as old.
bool EndedOverADayAgo(const CHighScoreEntry& e, int64_t now) {
  return e.GetGameEnd() < now - CHighScoreMgr::kOneDayTicks;
}
}  // namespace

// ---- Entries ----

bool CHighScoreEntry::Init(const char* sName, int nCompletionTime, int nWorkers, int nMaterials,
                           const char* sGameGuid, const char* sInstallGuid, int64_t nProgramStart, int64_t nGameStart,
                           int64_t nGameEnd, bool bDemo, int nPostsDaily, int nPostsAllTime) {
  // Tested before anything is written, so a refused call leaves the entry as it was. A time of 0
  // passes here, although SaveEntries and the all-time submission leave such entries out.
  if (!sName || !*sName || nCompletionTime < 0) return false;
  fen_strncpy(m_sName, sName, kNameSize);
  m_nCompletionTime = nCompletionTime;
  m_nWorkersEmployed = nWorkers;
  m_nMaterialsUsed = nMaterials;
  fen_strncpy(m_sGameGuid, sGameGuid ? sGameGuid : "", kGuidSize);
  fen_strncpy(m_sInstallGuid, sInstallGuid ? sInstallGuid : "", kGuidSize);
  m_nProgramStart = nProgramStart;
  m_nGameStart = nGameStart;
  m_nGameEnd = nGameEnd;
  m_bDemo = bDemo;
  m_nSuccessfulPostsDaily = nPostsDaily;
  m_nSuccessfulPostsAllTime = nPostsAllTime;
  return true;
}

bool CHighScoreEntry::Init(const CHighScoreEntry* pOther) {
  if (!pOther) return false;
  if (pOther != this) *this = *pOther;
  return true;
}

void CHighScoreEntry::Clear() {
  m_sName[0] = m_sGameGuid[0] = m_sInstallGuid[0] = 0;
  m_nCompletionTime = m_nWorkersEmployed = m_nMaterialsUsed = 0;
  m_nProgramStart = m_nGameStart = m_nGameEnd = 0;
  m_bDemo = false;
  m_nSuccessfulPostsDaily = m_nSuccessfulPostsAllTime = 0;
}

// Compares the result and the name only, so two different games with equal figures under one name
// are the same. The type test must come before the cast. Unlike IsHouseName, the name comparison
// is case-sensitive.
bool CHighScoreEntry::IsSame(const CHighScoreEntryBase* pOther) const {
  if (!pOther || pOther->GetType() != kType) return false;
  const auto* o = static_cast<const CHighScoreEntry*>(pOther);
  return m_nCompletionTime == o->m_nCompletionTime && m_nWorkersEmployed == o->m_nWorkersEmployed &&
         m_nMaterialsUsed == o->m_nMaterialsUsed && std::strcmp(m_sName, o->m_sName) == 0;
}

// Less time wins, then fewer workers, then fewer materials: 300/4/90 comes before 300/5/10 because
// materials count only when the first two are equal. Full ties give false both ways, so
// SortEntries does not swap equal entries with each other.
bool CHighScoreEntry::ComesBefore(const CHighScoreEntry& o) const {
  if (m_nCompletionTime != o.m_nCompletionTime) return m_nCompletionTime < o.m_nCompletionTime;
  if (m_nWorkersEmployed != o.m_nWorkersEmployed) return m_nWorkersEmployed < o.m_nWorkersEmployed;
  return m_nMaterialsUsed < o.m_nMaterialsUsed;
}

// ---- Table ----

bool CHighScoreMgr::Init(const char* sBoard, int nCapacity) {
  // Lets Init be called on a table already in use: old entries, busy flags and clients go first.
  // If a client then fails to start, the table stays without clients, which the load, save and
  // exchange methods test for.
  Term();
  auto daily = std::make_unique<CFenNetScores>();
  if (!daily->Init(&g_FenServerPost, g_sHighScoreServerBase, kServlet, kGameName, g_sVersionStringWithTimeStamp,
                   g_sLanguage, g_sRegion, FENNETSCORES_FLAGS_NONE, g_sPartnerID, g_sChannelID))
    return false;
  auto allTime = std::make_unique<CFenNetScores>();
  if (!allTime->Init(&g_FenServerPost, g_sHighScoreServerBase, kServlet, kGameName, g_sVersionStringWithTimeStamp,
                     g_sLanguage, g_sRegion, FENNETSCORES_FLAGS_NONE, g_sPartnerID, g_sChannelID)) {
    daily->Term();
    return false;
  }
  // Stored only once both clients have started, so a table never holds just one of them.
  m_pDaily = std::move(daily);
  m_pAllTime = std::move(allTime);
  m_nCount = 0;
  // Clamps the capacity to 1..kMaxEntries, the size the slot loops rely on: 0 becomes 1.
  m_nCapacity = nCapacity < 1 ? 1 : (nCapacity > kMaxEntries ? kMaxEntries : nCapacity);
  fen_strncpy(m_sBoard, sBoard ? sBoard : "", kBoardSize);
  return true;
}

void CHighScoreMgr::Term() {
  for (CHighScoreEntry& e : m_aryEntries) e.Clear();
  // The slots outlive Term but their contents do not, so the global pointer is dropped if it
  // refers to one of this table's slots. Pointers into other tables are left alone.
  if (g_pLastGameEntry >= m_aryEntries && g_pLastGameEntry < m_aryEntries + kMaxEntries) g_pLastGameEntry = nullptr;
  m_nCount = 0;
  m_bPutBusy = m_bGetBusy = false;
  if (m_pDaily) m_pDaily->Term();
  if (m_pAllTime) m_pAllTime->Term();
  m_pDaily.reset();
  m_pAllTime.reset();
}

bool CHighScoreMgr::AddEntry(const char* sName, int nCompletionTime, int nWorkers, int nMaterials,
                             const char* sGameGuid, const char* sInstallGuid, int64_t nProgramStart,
                             int64_t nGameStart, int64_t nGameEnd, bool bDemo, int nPostsDaily, int nPostsAllTime) {
  if (!sName || !*sName || IsFull()) return false;
  // Writes into the first unused slot, and the count grows only after Init has accepted the
  // values, so a negative time adds nothing. Sorting then moves the entry to its place, which the
  // caller is not told.
  if (!m_aryEntries[m_nCount].Init(sName, nCompletionTime, nWorkers, nMaterials, sGameGuid, sInstallGuid,
                                   nProgramStart, nGameStart, nGameEnd, bDemo, nPostsDaily, nPostsAllTime))
    return false;
  ++m_nCount;
  SortEntries();
  return true;
}

bool CHighScoreMgr::AddEntry(const CHighScoreEntryBase* pEntry) {
  // The type is checked before the cast because the base pointer may refer to another kind of
  // entry.
  if (!pEntry || IsFull() || pEntry->GetType() != CHighScoreEntry::kType) return false;
  m_aryEntries[m_nCount].Init(static_cast<const CHighScoreEntry*>(pEntry));
  ++m_nCount;
  SortEntries();
  return true;
}

void CHighScoreMgr::RemoveAllEntries() {
  for (int i = 0; i < m_nCapacity; ++i) m_aryEntries[i].Clear();
  m_nCount = 0;
}

void CHighScoreMgr::RemoveLowestEntry() {
  if (m_nCount > 0) --m_nCount;
}

// Makes room in a full table by giving up an entry beyond the shown ones that has been submitted
// most often. Entries with no successful post are never chosen, so when all hidden ones are unsent
// nothing is removed and the table stays full.
void CHighScoreMgr::RemoveHiddenEntry() {
  int chosen = -1;
  double best = 0;
  for (int i = kShownEntries; i < m_nCount; ++i) {
    const CHighScoreEntry& e = m_aryEntries[i];
    // Counters of 1 and 0 give about 0.17, 3 and 2 give about 0.83, so the second entry goes. On a
    // tie the earlier one is taken, since only a larger share replaces it.
    const double share = (e.GetSuccessfulPostsDaily() + e.GetSuccessfulPostsAllTime()) / 6.0;
    if (share > best) {
      best = share;
      chosen = i;
    }
  }
  if (chosen < 0) return;
  // The last entry fills the gap, which can break the order until the next AddEntry sorts again.
  // Clearing the vacated slot matters because saving and submitting walk the whole capacity, not
  // just m_nCount.
  SwapEntries(chosen, m_nCount - 1);
  m_aryEntries[m_nCount - 1].Clear();
  --m_nCount;
}

CHighScoreEntry* CHighScoreMgr::GetEntryAtIndex(int i) {
  return i >= 0 && i < m_nCount ? &m_aryEntries[i] : nullptr;
}

// The walk position belongs to the table, so two walks over one table at the same time would
// disturb each other. GetNextEntry returns null past the last entry.
CHighScoreEntry* CHighScoreMgr::GetFirstEntry() {
  m_nIterator = 0;
  return GetEntryAtIndex(0);
}

CHighScoreEntry* CHighScoreMgr::GetNextEntry() { return GetEntryAtIndex(++m_nIterator); }

bool CHighScoreMgr::SwapEntries(int a, int b) {
  if (a == b) return true;
  if (a < 0 || b < 0 || a >= m_nCount || b >= m_nCount) return false;
  CHighScoreEntry t;
  t.Init(&m_aryEntries[a]);
  m_aryEntries[a].Init(&m_aryEntries[b]);
  m_aryEntries[b].Init(&t);
  return true;
}

// Puts the best remaining entry into slot i on each pass by exchanging whole entries. Slot
// addresses stay the same while their contents change.
void CHighScoreMgr::SortEntries() {
  for (int i = 0; i + 1 < m_nCount; ++i)
    for (int j = i + 1; j < m_nCount; ++j)
      if (m_aryEntries[j].ComesBefore(m_aryEntries[i])) SwapEntries(i, j);
}

bool CHighScoreMgr::IsHighScore(int nTime, int nWorkers, int nMaterials) const {
  // With room left any result qualifies. The count test also keeps the index below from becoming
  // -1.
  if (!IsFull() || m_nCount == 0) return true;
  const CHighScoreEntry& last = m_aryEntries[m_nCount - 1];
  if (nTime != last.GetCompletionTime()) return nTime < last.GetCompletionTime();
  if (nWorkers != last.GetWorkersEmployed()) return nWorkers < last.GetWorkersEmployed();
  // An exact tie with the last entry counts as a high score: against 300/5/20, 300/5/20 qualifies
  // and 300/5/21 does not.
  return nMaterials <= last.GetMaterialsUsed();
}

bool CHighScoreMgr::GetRatingsData(char* pBuffer, int nSize) {
  if (pBuffer && nSize > 0) pBuffer[0] = 0;
  return true;
}

// Writes one entry under number k and returns the next free number, so callers can skip entries
// without leaving gaps. The item names must match those in ReadEntriesFromInput. With a null
// pSubmits, as when saving, the run and submission numbers are left out.
int CHighScoreMgr::AddItems(CFenNetScores& c, int k, const CHighScoreEntry& e, int* pSubmits) {
  c.AddEntryItem(k, "name", e.GetName());
  c.AddEntryItem(k, "completiontime", e.GetCompletionTime());
  c.AddEntryItem(k, "workersemployed", e.GetWorkersEmployed());
  c.AddEntryItem(k, "materialsused", e.GetMaterialsUsed());
  c.AddEntryItem(k, "gameguid", e.GetGameGuid());
  c.AddEntryItem(k, "installguid", e.GetInstallGuid());
  c.AddEntryItem(k, "progstart", e.GetProgramStart());
  c.AddEntryItem(k, "gamestart", e.GetGameStart());
  c.AddEntryItem(k, "gameend", e.GetGameEnd());
  c.AddEntryItem(k, "demo", e.GetDemo());
  if (pSubmits) {
    c.AddEntryItem(k, "numruns", g_GameMgr.GetNumRuns());
    c.AddEntryItem(k, "numscoresubmits", (*pSubmits)++);
  }
  return k + 1;
}

int CHighScoreMgr::SaveEntries(const char* sIniFile) {
  if (!m_pDaily) return 0;
  m_pDaily->RemoveOutputEntries();
  for (int slot = 0; slot < m_nCapacity; ++slot) {
    const CHighScoreEntry& e = m_aryEntries[slot];
    // Skips empty slots, whose cleared time is 0. The number still follows the slot, so a skipped
    // slot leaves a gap in the stored numbers.
    if (e.GetCompletionTime() < 1) continue;
    const int index = slot + 1;
    AddItems(*m_pDaily, index, e, nullptr);
    m_pDaily->AddEntryItem(index, "successfulpostsdaily", e.GetSuccessfulPostsDaily());
    m_pDaily->AddEntryItem(index, "successfulpostsalltime", e.GetSuccessfulPostsAllTime());
  }
  if (!m_pDaily->WriteEntriesToIni(m_sBoard[0] ? m_sBoard : "scores", sIniFile ? sIniFile : "", kSection)) return 0;
  return m_nCount;
}

// Turns the daily client's input rows into entries, whether they came from an ini file or the
// server. Counters are read only for ini files, since only SaveEntries writes them; fetched rows
// start at 0. Needs a live m_pDaily, which the callers check.
void CHighScoreMgr::ReadEntriesFromInput(bool bCounters) {
  CFenNetScores& c = *m_pDaily;
  for (int i = 1; i <= m_nCapacity; ++i) {
    char name[CHighScoreEntry::kNameSize];
    char gameGuid[CHighScoreEntryBase::kGuidSize], installGuid[CHighScoreEntryBase::kGuidSize];
    c.GetEntryItem(i, "name", name, sizeof name);
    const int time = c.GetEntryItemInt(i, "completiontime", 0);
    const int workers = c.GetEntryItemInt(i, "workersemployed", 0);
    const int materials = c.GetEntryItemInt(i, "materialsused", 0);
    c.GetEntryItem(i, "gameguid", gameGuid, sizeof gameGuid);
    c.GetEntryItem(i, "installguid", installGuid, sizeof installGuid);
    const int64_t progStart = c.GetEntryItemInt64(i, "progstart", 0);
    const int64_t gameStart = c.GetEntryItemInt64(i, "gamestart", 0);
    const int64_t gameEnd = c.GetEntryItemInt64(i, "gameend", 0);
    const bool demo = c.GetEntryItemBool(i, "demo", false);
    const int daily = bCounters ? c.GetEntryItemInt(i, "successfulpostsdaily", 0) : 0;
    const int allTime = bCounters ? c.GetEntryItemInt(i, "successfulpostsalltime", 0) : 0;
    // A row without a time defaults to 0 and passes this test, but AddEntry refuses an empty name.
    // AddEntry also sorts, so the order of the rows does not matter.
    if (time >= 0)
      AddEntry(name, time, workers, materials, gameGuid, installGuid, progStart, gameStart, gameEnd, demo, daily,
               allTime);
  }
}

int CHighScoreMgr::LoadEntries(const char* sIniFile) {
  RemoveAllEntries();
  if (!m_pDaily) return 0;
  // The same input list serves server replies, so it is emptied before and after reading to keep
  // the two sources apart.
  m_pDaily->RemoveInputEntries();
  if (!m_pDaily->GetEntriesFromIni(m_sBoard[0] ? m_sBoard : "scores", sIniFile ? sIniFile : "", kSection)) return 0;
  ReadEntriesFromInput(true);
  m_pDaily->RemoveInputEntries();
  return m_nCount;
}

// Submits this table's entries to two boards as one operation: either every needed request starts,
// or false is returned and none is left pending. When neither board has anything to send it
// returns true without becoming busy, and CommUpdate then reports idle.
bool CHighScoreMgr::BeginPutEntriesToServer() {
  if (m_bPutBusy || m_bGetBusy || !m_pDaily || !m_pAllTime) return false;
  Utils_LogTrace("CHighScoreMgr::BeginPutEntriesToServer : m_sBoard = %s\n", m_sBoard);
  m_pDaily->RemoveOutputEntries();
  // A board with nothing to send keeps this value, which CommUpdate neither polls nor counts as a
  // failure.
  m_nPutResultDaily = m_nPutResultAllTime = FENNETSCORES_NO_REQUEST;
  const int64_t now = Now();
  // A local running number shared by both boards: from 10, two daily entries and one all-time
  // entry are sent as 10, 11 and 12. The game's own counter moves only in EndPutEntriesToServer,
  // so a failed exchange does not use numbers up.
  int submits = g_GameMgr.GetNumScoreSubmits();
  int k = 1, r = 0;
  for (int slot = 0; slot < m_nCapacity; ++slot) {
    CHighScoreEntry& e = m_aryEntries[slot];
    // The daily board takes only games from the last day. Setting the counter to 4 also raises an
    // old entry's share in RemoveHiddenEntry, so it is given up sooner. Empty slots drop out here
    // too.
    if (EndedOverADayAgo(e, now)) {
      e.SetSuccessfulPostsDaily(4);
      continue;
    }
    if (IsHouseName(e.GetName()) || e.GetSuccessfulPostsDaily() >= kMaxPosts) continue;
    // Remembers the output number of the last game's entry, but only on its first submission to
    // this board; 0 means it is not in the batch. The number goes to the server call together with
    // the address for its rank.
    if (g_pLastGameEntry && e.GetSuccessfulPostsDaily() == 0 &&
        std::strcmp(e.GetGameGuid(), g_pLastGameEntry->GetGameGuid()) == 0)
      r = k;
    k = AddItems(*m_pDaily, k, e, &submits);
  }
  // From a local table named casual_1 this gives casual_1_daily, the name
  // HighScores_InitServerTables gives the table that fetches that board. The two spellings must
  // stay in step.
  char board[128];
  if (m_sBoard[0])
    std::snprintf(board, sizeof board, "%s_daily", m_sBoard);
  else
    std::snprintf(board, sizeof board, "daily");
  bool dailyFailed = false;
  if (k > 1) {
    if (m_pDaily->BeginPutToServer(board, nullptr, 0, r, &g_nLastGameDailyRank, 0, nullptr) == FENNETSCORES_STARTED) {
      m_bPutBusy = true;
      m_nPutResultDaily = FENNETSCORES_STARTED;
    } else
      dailyFailed = true;
  }
  m_pAllTime->RemoveOutputEntries();
  bool allTimeFailed = false;
  if (!dailyFailed) {
    k = 1;
    r = 0;
    for (int slot = 0; slot < m_nCapacity; ++slot) {
      const CHighScoreEntry& e = m_aryEntries[slot];
      // There is no age limit for the all-time board, so empty slots are not filtered out by age
      // as above; the completion time test does that here.
      if (IsHouseName(e.GetName()) || e.GetSuccessfulPostsAllTime() >= kMaxPosts || e.GetCompletionTime() <= 0)
        continue;
      if (g_pLastGameEntry && e.GetSuccessfulPostsAllTime() == 0 &&
          std::strcmp(e.GetGameGuid(), g_pLastGameEntry->GetGameGuid()) == 0)
        r = k;
      k = AddItems(*m_pAllTime, k, e, &submits);
    }
    if (m_sBoard[0])
      std::snprintf(board, sizeof board, "%s_alltime", m_sBoard);
    else
      std::snprintf(board, sizeof board, "alltime");
    if (k > 1) {
      if (m_pAllTime->BeginPutToServer(board, nullptr, 0, r, &g_nLastGameAllTimeRank, 0, nullptr) ==
          FENNETSCORES_STARTED) {
        m_bPutBusy = true;
        m_nPutResultAllTime = FENNETSCORES_STARTED;
      } else {
        // The daily request is already running and would otherwise be left without its partner.
        m_pDaily->CancelServerComm();
        allTimeFailed = true;
      }
    }
  }
  if (dailyFailed || allTimeFailed) {
    // The daily start may have set the flag already; left on, it would block later transfers and
    // make CommUpdate wait for a cancelled request.
    m_bPutBusy = false;
    return false;
  }
  return true;
}

void CHighScoreMgr::EndPutEntriesToServer() {
  // Called with the outcome of each board remembered by CommUpdate: an entry's counter grows only
  // when its board accepted the submission, so a failed or offline exchange leaves it to be sent
  // again next time.
  Utils_LogTrace("CHighScoreMgr::EndPutEntriesToServer : m_sBoard = %s\n", m_sBoard);
  const int64_t now = Now();
  if (m_nPutResultDaily == FENNETSCORES_DONE)
    for (int slot = 0; slot < m_nCapacity; ++slot) {
      CHighScoreEntry& e = m_aryEntries[slot];
      // No list of sent entries is kept, so these tests pick them out again and must match those
      // in BeginPutEntriesToServer. An entry that turned a day old while the request ran is not
      // counted.
      if (EndedOverADayAgo(e, now) || IsHouseName(e.GetName()) || e.GetSuccessfulPostsDaily() >= kMaxPosts) continue;
      e.SetSuccessfulPostsDaily(e.GetSuccessfulPostsDaily() + 1);
      g_GameMgr.IncrementNumScoreSubmits();
    }
  if (m_nPutResultAllTime == FENNETSCORES_DONE)
    for (int slot = 0; slot < m_nCapacity; ++slot) {
      CHighScoreEntry& e = m_aryEntries[slot];
      if (e.GetCompletionTime() <= 0 || IsHouseName(e.GetName()) || e.GetSuccessfulPostsAllTime() >= kMaxPosts)
        continue;
      e.SetSuccessfulPostsAllTime(e.GetSuccessfulPostsAllTime() + 1);
      g_GameMgr.IncrementNumScoreSubmits();
    }
  m_bPutBusy = false;
}

// Asks for the board under this table's own name, without adding a suffix, so it suits tables
// whose name already ends in _daily or _alltime. The current entries stay until the reply is in.
bool CHighScoreMgr::BeginGetEntriesFromServer() {
  if (m_bPutBusy || m_bGetBusy || !m_pDaily) return false;
  Utils_LogTrace("CHighScoreMgr::BeginGetEntriesFromServer : m_sBoard = %s\n", m_sBoard);
  if (m_pDaily->BeginGetFromServer(m_sBoard, 1, kShownEntries, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0) !=
      FENNETSCORES_STARTED) {
    Utils_LogTrace("CHighScoreMgr::BeginGetEntriesFromServer : BeginGetFromServer failed!\n");
    return false;
  }
  m_bGetBusy = true;
  return true;
}

void CHighScoreMgr::EndGetEntriesFromServer() {
  Utils_LogTrace("CHighScoreMgr::EndGetEntriesFromServer : m_sBoard = %s\n", m_sBoard);
  RemoveAllEntries();
  if (m_pDaily) ReadEntriesFromInput(false);
  m_bGetBusy = false;
}

// Meant to be called repeatedly while a transfer runs. The final outcome is returned once; the
// busy flag is cleared by then, so the next call reports idle.
int CHighScoreMgr::CommUpdate() {
  if (m_bPutBusy) {
    // Each board's outcome is kept from the frame it arrives in: one board often ends before the
    // other, and its client has given the request back by the time the other ends.
    if (m_nPutResultDaily == FENNETSCORES_STARTED) m_nPutResultDaily = m_pDaily->UpdateServerComm();
    if (m_nPutResultAllTime == FENNETSCORES_STARTED) m_nPutResultAllTime = m_pAllTime->UpdateServerComm();
    const int daily = m_nPutResultDaily, allTime = m_nPutResultAllTime;
    if (daily == FENNETSCORES_STARTED || allTime == FENNETSCORES_STARTED) return HIGHSCORE_COMM_WORKING;
    // Runs even if one board failed: with daily done and all-time failed, the daily counters grow,
    // the all-time ones stay, and the result is HIGHSCORE_COMM_FAILED.
    EndPutEntriesToServer();
    const auto ok = [](int c) { return c == FENNETSCORES_DONE || c == FENNETSCORES_NO_REQUEST; };
    return ok(daily) && ok(allTime) ? HIGHSCORE_COMM_DONE : HIGHSCORE_COMM_FAILED;
  }
  if (m_bGetBusy) {
    const int daily = m_pDaily->UpdateServerComm();
    if (daily == FENNETSCORES_STARTED) return HIGHSCORE_COMM_WORKING;
    // A failed fetch leaves the board empty rather than reading a reply that never came.
    if (daily == FENNETSCORES_DONE) {
      EndGetEntriesFromServer();
    } else {
      Utils_LogTrace("CHighScoreMgr::EndGetEntriesFromServer : m_sBoard = %s\n", m_sBoard);
      RemoveAllEntries();
      m_bGetBusy = false;
    }
    return daily == FENNETSCORES_DONE || daily == FENNETSCORES_NO_REQUEST ? HIGHSCORE_COMM_DONE
                                                                          : HIGHSCORE_COMM_FAILED;
  }
  return HIGHSCORE_COMM_IDLE;
}

// Skips the End step, so no post counter grows and the entries stay as they were. Returns false
// when nothing was running.
bool CHighScoreMgr::CommCancel() {
  if (m_bPutBusy) {
    m_pDaily->CancelServerComm();
    m_pAllTime->CancelServerComm();
    m_bPutBusy = false;
    return true;
  }
  if (m_bGetBusy) {
    m_pDaily->CancelServerComm();
    m_bGetBusy = false;
    return true;
  }
  return false;
}

// ---- The game's tables ----

void HighScores_InitServerTables() {
  // Each board is started on its own: a failure is logged and the rest still start. The capacity
  // equals the kShownEntries asked for in a fetch, so these tables have no hidden entries.
  for (int n = 0; n < kNumScoreMaps; ++n) {
    const std::string daily = std::string(g_aryBoardNames[n]) + "_daily";
    if (!g_aryHighScoresDaily[n].Init(daily.c_str(), CHighScoreMgr::kShownEntries))
      Utils_LogTrace("ERROR - Can't start the score table %s\n", daily.c_str());
    const std::string allTime = std::string(g_aryBoardNames[n]) + "_alltime";
    if (!g_aryHighScoresAllTime[n].Init(allTime.c_str(), CHighScoreMgr::kShownEntries))
      Utils_LogTrace("ERROR - Can't start the score table %s\n", allTime.c_str());
  }
}

void HighScores_TermServerTables() {
  for (int n = 0; n < kNumScoreMaps; ++n) {
    g_aryHighScoresDaily[n].Term();
    g_aryHighScoresAllTime[n].Term();
  }
}

void HighScores_LoadLocalTables(const char* sIniFile) {
  for (int n = 0; n < kNumScoreMaps; ++n) {
    CHighScoreMgr& table = g_aryHighScoresLocal[n];
    // Local tables get the full capacity, so they keep entries beyond the shown ones. Init has to
    // come first because LoadEntries reads through the daily client.
    if (!table.Init(g_aryBoardNames[n], CHighScoreMgr::kMaxEntries)) {
      Utils_LogTrace("ERROR - Can't start the score table %s\n", g_aryBoardNames[n]);
      continue;
    }
    table.LoadEntries(sIniFile);
  }
}

// Also shuts each table down, saved or not: the local scores are gone from memory afterwards until
// HighScores_LoadLocalTables runs again.
void HighScores_SaveLocalTables(const char* sIniFile) {
  for (int n = 0; n < kNumScoreMaps; ++n) {
    CHighScoreMgr& table = g_aryHighScoresLocal[n];
    if (table.IsInitialized()) table.SaveEntries(sIniFile);
    table.Term();
  }
}

void HighScores_ClearLocalTables() {
  for (int n = 0; n < kNumScoreMaps; ++n) g_aryHighScoresLocal[n].RemoveAllEntries();
  // RemoveAllEntries clears the slots without touching this pointer, which would otherwise refer
  // to an empty entry.
  g_pLastGameEntry = nullptr;
}

// Levels count from 1: level 3 gives index 2, the table casual_3, while level 0 or one past the
// last map gives null. The mode is ignored.
CHighScoreMgr* Utils_GetScoresForMode(int, int nLevel) {
  const int i = nLevel - 1;
  return i >= 0 && i < kNumScoreMaps ? &g_aryHighScoresLocal[i] : nullptr;
}

bool Utils_AddScoreName(const char* sName, bool) {
  if (!sName || !*sName) return false;
  CHighScoreMgr* table = Utils_GetScoresForMode(g_nPlayMode, g_nLevel);
  if (!table) return false;
  if (table->IsFull()) table->RemoveHiddenEntry();
  // Both post counters start at 0, which is what lets BeginPutEntriesToServer recognise this
  // entry's first submission and ask for its rank.
  table->AddEntry(sName, static_cast<int>(g_dwLevelTime), g_Player.GetTotalWorkers(),
                  g_GameStats.GetNumMaterialsUsed(), g_sGameGuid, g_sAppGuid, g_int64AppStartTime,
                  g_int64GameStartTime, Now(), false, 0, 0);
  g_pLastGameEntry = nullptr;
  // Sorting may have put the new entry anywhere, so it is found again by its game GUID. The
  // pointer stays null if no entry carries it.
  for (CHighScoreEntry* e = table->GetFirstEntry(); e; e = table->GetNextEntry())
    if (std::strcmp(e->GetGameGuid(), g_sGameGuid) == 0) {
      g_pLastGameEntry = e;
      break;
    }
  // Ranks of the previous game must not show for this one.
  g_nLastGameLocalRank = g_nLastGameDailyRank = g_nLastGameAllTimeRank = 0;
  return true;
}

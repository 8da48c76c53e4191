// The endless mode's score tables: for each of the six maps a local table kept in the options and
// the daily and all-time boards of the leaderboard server as last fetched. A local table also
// submits its own entries to both boards.
#pragma once

#include <cstdint>
#include <memory>

#include "game/online/FenNetScores.h"

class CHighScoreEntryBase {
 public:
  static constexpr int kGuidSize = 64;
  virtual ~CHighScoreEntryBase() = default;
  virtual bool IsSame(const CHighScoreEntryBase* pOther) const = 0;
  int GetType() const { return m_nType; }

 protected:
  explicit CHighScoreEntryBase(int nType) : m_nType(nType) {}
  CHighScoreEntryBase(const CHighScoreEntryBase&) = default;
  CHighScoreEntryBase& operator=(const CHighScoreEntryBase&) = default;

  int m_nType;
  char m_sGameGuid[kGuidSize] = {};
  char m_sInstallGuid[kGuidSize] = {};
  int64_t m_nProgramStart = 0;
  int64_t m_nGameStart = 0;
  int64_t m_nGameEnd = 0;
  bool m_bDemo = false;
  int m_nSuccessfulPostsDaily = 0;
  int m_nSuccessfulPostsAllTime = 0;
};

class CHighScoreEntry : public CHighScoreEntryBase {
 public:
  static constexpr int kType = 1;
  static constexpr int kNameSize = 32;

  CHighScoreEntry() : CHighScoreEntryBase(kType) {}

  bool Init(const char* sName, int nCompletionTime, int nWorkers, int nMaterials, const char* sGameGuid,
            const char* sInstallGuid, int64_t nProgramStart, int64_t nGameStart, int64_t nGameEnd, bool bDemo,
            int nPostsDaily, int nPostsAllTime);
  bool Init(const CHighScoreEntry* pOther);
  void Clear();
  void Term() { Clear(); }
  bool IsSame(const CHighScoreEntryBase* pOther) const override;
  // Whether this entry goes before the other in a table: a shorter time, then fewer workers,
  // then fewer materials.
  bool ComesBefore(const CHighScoreEntry& other) const;

  const char* GetName() const { return m_sName; }
  int GetCompletionTime() const { return m_nCompletionTime; }
  int GetWorkersEmployed() const { return m_nWorkersEmployed; }
  int GetMaterialsUsed() const { return m_nMaterialsUsed; }
  const char* GetGameGuid() const { return m_sGameGuid; }
  const char* GetInstallGuid() const { return m_sInstallGuid; }
  int64_t GetProgramStart() const { return m_nProgramStart; }
  int64_t GetGameStart() const { return m_nGameStart; }
  int64_t GetGameEnd() const { return m_nGameEnd; }
  bool GetDemo() const { return m_bDemo; }
  int GetSuccessfulPostsDaily() const { return m_nSuccessfulPostsDaily; }
  void SetSuccessfulPostsDaily(int n) { m_nSuccessfulPostsDaily = n; }
  int GetSuccessfulPostsAllTime() const { return m_nSuccessfulPostsAllTime; }
  void SetSuccessfulPostsAllTime(int n) { m_nSuccessfulPostsAllTime = n; }

 private:
  char m_sName[kNameSize] = {};
  int m_nCompletionTime = 0;
  int m_nWorkersEmployed = 0;
  int m_nMaterialsUsed = 0;
};

class CHighScoreMgrBase {
 public:
  virtual ~CHighScoreMgrBase() = default;
  virtual bool AddEntry(const CHighScoreEntryBase* pEntry) = 0;
  virtual bool BeginPutEntriesToServer() = 0;
  virtual bool BeginGetEntriesFromServer() = 0;
  virtual int CommUpdate() = 0;
  virtual bool CommCancel() = 0;
};

// Results of CommUpdate.
enum : int { HIGHSCORE_COMM_IDLE = 0, HIGHSCORE_COMM_WORKING = 1, HIGHSCORE_COMM_DONE = 2, HIGHSCORE_COMM_FAILED = 3 };

class CHighScoreMgr : public CHighScoreMgrBase {
 public:
  static constexpr int kMaxEntries = 25;
  static constexpr int kShownEntries = 20;  // entries from here on are kept and sent, never shown
  static constexpr int kBoardSize = 66;
  static constexpr int kMaxPosts = 3;
  static constexpr int64_t kOneDayTicks = 864000000000LL;  // 100-ns ticks

  CHighScoreMgr() = default;
  ~CHighScoreMgr() override { Term(); }
  CHighScoreMgr(const CHighScoreMgr&) = delete;
  CHighScoreMgr& operator=(const CHighScoreMgr&) = delete;

  bool Init(const char* sBoard, int nCapacity);
  void Term();
  bool IsInitialized() const { return m_pDaily != nullptr; }

  bool AddEntry(const char* sName, int nCompletionTime, int nWorkers, int nMaterials, const char* sGameGuid,
                const char* sInstallGuid, int64_t nProgramStart, int64_t nGameStart, int64_t nGameEnd, bool bDemo,
                int nPostsDaily, int nPostsAllTime);
  bool AddEntry(const CHighScoreEntryBase* pEntry) override;
  void RemoveAllEntries();
  void RemoveLowestEntry();
  void RemoveHiddenEntry();
  bool IsFull() const { return m_nCount >= m_nCapacity; }
  int GetNumEntries() const { return m_nCount; }
  int GetCapacity() const { return m_nCapacity; }
  const char* GetBoard() const { return m_sBoard; }
  CHighScoreEntry* GetEntryAtIndex(int i);
  CHighScoreEntry* GetFirstEntry();
  CHighScoreEntry* GetNextEntry();
  bool SwapEntries(int a, int b);
  void SortEntries();

  int SaveEntries(const char* sIniFile);
  int LoadEntries(const char* sIniFile);

  bool IsHighScore(int nTime, int nWorkers, int nMaterials) const;
  bool GetRatingsData(char* pBuffer, int nSize);

  bool BeginPutEntriesToServer() override;
  void EndPutEntriesToServer();
  bool BeginGetEntriesFromServer() override;
  void EndGetEntriesFromServer();
  int CommUpdate() override;
  bool CommCancel() override;

  CFenNetScores* GetDailyClient() { return m_pDaily.get(); }
  CFenNetScores* GetAllTimeClient() { return m_pAllTime.get(); }
  bool IsPutBusy() const { return m_bPutBusy; }
  bool IsGetBusy() const { return m_bGetBusy; }

 private:
  // Reads the entries of the daily client's input (a stored table or a fetched board).
  void ReadEntriesFromInput(bool bCounters);
  int AddItems(CFenNetScores& client, int nIndex, const CHighScoreEntry& e, int* pSubmits);

  std::unique_ptr<CFenNetScores> m_pDaily;
  std::unique_ptr<CFenNetScores> m_pAllTime;
  bool m_bPutBusy = false;
  bool m_bGetBusy = false;
  char m_sBoard[kBoardSize] = {};
  int m_nCount = 0;
  int m_nCapacity = kMaxEntries;
  CHighScoreEntry m_aryEntries[kMaxEntries];
  int m_nIterator = 0;
  int m_nPutResultDaily = 0;    // how the last submission ended, per board
  int m_nPutResultAllTime = 0;
};

constexpr int kNumScoreMaps = 6;
constexpr int kNumScoreTables = 18;

// Positions 0-5 local, 6-11 daily, 12-17 all-time; map n is position n - 1 of its group.
extern CHighScoreMgr g_aryHighScoreMgrsRegularAll[kNumScoreTables];
extern CHighScoreMgr* g_aryHighScoresAllTypes[kNumScoreTables];
extern CHighScoreMgr* const g_aryHighScoresLocal;
extern CHighScoreMgr* const g_aryHighScoresDaily;
extern CHighScoreMgr* const g_aryHighScoresAllTime;
extern const char g_aryBoardNames[kNumScoreMaps][32];
extern CHighScoreEntry* g_pLastGameEntry;
extern int g_nLastGameLocalRank, g_nLastGameDailyRank, g_nLastGameAllTimeRank;
extern bool g_bDisableRecordsServerCommunications;

// Start-up and shut-down of the tables, as the game manager runs them.
void HighScores_InitServerTables();
void HighScores_TermServerTables();
void HighScores_LoadLocalTables(const char* sIniFile);
void HighScores_SaveLocalTables(const char* sIniFile);
void HighScores_ClearLocalTables();

// The local table of the map (level 1..6), else null; the mode is not used.
CHighScoreMgr* Utils_GetScoresForMode(int nPlayMode, int nLevel);
// Adds the game just finished to the local table of g_nLevel under the name.
bool Utils_AddScoreName(const char* sName, bool bFlag);
// Opens the score-name box unless the player cheated or the level has no table.
void Utils_GetScoreNameIfNeeded(int nPlayMode, int nLevel);

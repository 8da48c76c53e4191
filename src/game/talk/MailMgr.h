// The letters of the current game and the mail manager that chooses which one a house receives:
// read from the play mode's mail file at a new game, counted as they are opened, and kept in the
// in-level snapshot.
#pragma once

#include <cstddef>

#include "base/platform/WinTypes.h"

class CFenInfo;
class CFenInfoType;
class CGoalBase;

// One letter. A letter with a trigger goal is sent only once that goal is met.
class CMailItem {
 public:
  static constexpr size_t kTextField = 514;  // the text buffer, also its width in the record
  static constexpr size_t kMaxText = 511;    // longer letters are cut
  static constexpr size_t kRecordSize = kTextField + 6 * 4;

  CMailItem() { Clear(); }
  ~CMailItem() { Term(); }
  CMailItem(const CMailItem&) = delete;
  CMailItem& operator=(const CMailItem&) = delete;

  // False for null text; otherwise drops any trigger and takes the text and numbers, unused.
  bool Init(const char* text, int money, int minLevel, int maxLevel, int fontAdj);
  // Text, money, levels, font adjustment and use count; the copy has no trigger.
  void Copy(const CMailItem& from);
  void Term();
  void Clear();

  // The letter owns the goal from then on (a previous trigger is deleted).
  void SetTrigger(CGoalBase* goal);
  bool ExistTrigger() const { return m_pTrigger != nullptr; }
  CGoalBase* GetTrigger() const { return m_pTrigger; }
  // True without a trigger; otherwise the goal is brought up to date first.
  bool IsTriggerMet();
  bool HoldsLevel(int level) const { return m_nMinLevel <= level && level <= m_nMaxLevel; }

  const char* GetString() const { return m_szText; }
  int GetMoney() const { return m_nMoney; }
  int GetMinLevel() const { return m_nMinLevel; }
  int GetMaxLevel() const { return m_nMaxLevel; }
  int GetFontAdj() const { return m_nFontAdj; }
  int GetUseCount() const { return m_nUseCount; }
  bool IsUsed() const { return m_nUseCount > 0; }
  void IncUseCount() { ++m_nUseCount; }

  // The letter's record, then its trigger's type and record when it has one.
  BYTE* Save(BYTE* out, const BYTE* end) const;

 private:
  friend class CMailMgr;
  char m_szText[kTextField];
  int m_nMoney, m_nMinLevel, m_nMaxLevel, m_nFontAdj, m_nUseCount;
  CGoalBase* m_pTrigger;
};

class CMailMgr {
 public:
  static constexpr int kMaxItems = 200;

  CMailMgr() { Clear(); }
  ~CMailMgr() { Term(); }
  CMailMgr(const CMailMgr&) = delete;
  CMailMgr& operator=(const CMailMgr&) = delete;

  // Appends the letters of the play mode's mail file; false when there is none or it cannot be read.
  bool Init();
  // Appends the letters of an info store, one per section that has a text.
  bool InitFromInfo(CFenInfo& info);
  void Term();
  void Clear();

  // The mail file of a play mode ("" for a mode that has none).
  static const char* GetFileName(int playMode);

  // Null for null text, a full pool or a letter that refuses the values.
  CMailItem* AddItem(const char* text, int money, int minLevel, int maxLevel, int fontAdj);
  // The section's trigger keys; false (and no trigger) for an unknown goal name or data it refuses.
  bool ReadMailTrigger(CMailItem* item, CFenInfo& info, CFenInfoType* section);

  int GetNumItems() const { return m_nNumItems; }
  int GetCursor() const { return m_nCursor; }
  CMailItem* GetItem(int index) { return index >= 0 && index < m_nNumItems ? &m_Items[index] : nullptr; }
  CMailItem* GetFirstItem() { return GetItem(0); }
  // The letter at the cursor, which then moves on; null once it has passed the last (no wrap).
  CMailItem* GetNextItem();

  // The first unused letter for the level whose trigger is met.
  CMailItem* GetTriggeredItemForLevel(int level);
  // A triggered letter first; otherwise an unused letter without trigger for the level, looked
  // for from a random starting point.
  CMailItem* GetRandomUnusedItemForLevel(int level);

  BYTE* Save(BYTE* out, const BYTE* end) const;
  // Refuses a count outside 0..200, a cursor past the count, a short block, a text without its
  // terminator and a trigger whose goal cannot be made or read; a refused block changes nothing.
  const BYTE* Load(const BYTE* in, const BYTE* end);

 private:
  CMailItem m_Items[kMaxItems];
  int m_nNumItems;
  int m_nCursor;
};

extern CMailMgr g_MailMgr;

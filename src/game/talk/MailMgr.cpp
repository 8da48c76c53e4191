/*
 * Keeps a fixed pool of letters, fills it from an info file or from a saved block, and picks a
 * letter for a level. InitFromInfo turns a section into a letter through AddItem, then hangs an
 * optional goal on it with ReadMailTrigger. Picking tries unused letters whose goal is met before
 * it falls back to a random unused letter without a goal. Use counts and the browsing cursor
 * travel through Save and Load, which must handle the same fields in the same order.
 */
#include "game/talk/MailMgr.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/fen/FenBlock.h"
#include "base/fen/FenInfo.h"
#include "base/fen/FenInfoLoad.h"
#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "game/goals/GoalBase.h"
#include "game/goals/GoalMgr.h"

CMailMgr g_MailMgr;

// Letter.

bool CMailItem::Init(const char* text, int money, int minLevel, int maxLevel, int fontAdj) {
  // Tested before Term, so a null text leaves the letter as it was.
  if (!text) return false;
  Term();
  // A text of 600 characters is cut to 511, and its terminator then goes to index 511, inside the
  // 514-byte buffer.
  const size_t n = std::min(std::strlen(text), kMaxText);
  std::memcpy(m_szText, text, n);
  m_szText[n] = '\0';
  m_nMoney = money;
  m_nMinLevel = minLevel;
  m_nMaxLevel = maxLevel;
  m_nFontAdj = fontAdj;
  m_nUseCount = 0;
  return true;
}

void CMailItem::Copy(const CMailItem& from) {
  // Copying a letter onto itself would let Term wipe the text before it is read.
  if (&from == this) return;
  Term();
  std::memcpy(m_szText, from.m_szText, sizeof m_szText);
  m_szText[kTextField - 1] = '\0';
  m_nMoney = from.m_nMoney;
  m_nMinLevel = from.m_nMinLevel;
  m_nMaxLevel = from.m_nMaxLevel;
  m_nFontAdj = from.m_nFontAdj;
  m_nUseCount = from.m_nUseCount;
}

void CMailItem::Term() {
  // The goal must be deleted before Clear, which forgets the pointer without freeing it.
  delete m_pTrigger;
  m_pTrigger = nullptr;
  Clear();
}

// Also run by the constructor, when m_pTrigger still holds garbage, so it must not read or delete
// that pointer.
void CMailItem::Clear() {
  std::memset(m_szText, 0, sizeof m_szText);
  m_nMoney = m_nMinLevel = m_nMaxLevel = m_nFontAdj = m_nUseCount = 0;
  m_pTrigger = nullptr;
}

void CMailItem::SetTrigger(CGoalBase* goal) {
  // Setting the goal already held would otherwise delete it and keep a dangling pointer.
  if (goal == m_pTrigger) return;
  delete m_pTrigger;
  m_pTrigger = goal;
}

bool CMailItem::IsTriggerMet() {
  if (!m_pTrigger) return true;
  m_pTrigger->Update(false);
  return m_pTrigger->IsMet();
}

BYTE* CMailItem::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Text(m_szText, kTextField);
  w.Int(m_nMoney);
  w.Int(m_nMinLevel);
  w.Int(m_nMaxLevel);
  w.Int(m_nFontAdj);
  w.Int(m_nUseCount);
  w.Bool(m_pTrigger != nullptr);
  if (!m_pTrigger) return w.Pos();
  // The type number comes before the goal's own data because Load must create the right object
  // before that object can read itself.
  w.Int(m_pTrigger->GetType());
  return w.Ok() ? m_pTrigger->Save(w.Pos(), end) : nullptr;
}

// Manager.

const char* CMailMgr::GetFileName(int playMode) {
  switch (playMode) {
    case 0: return "Mail\\CareerMail.fif";
    case 1: return "Mail\\EndlessMail.fif";
    default: return "";
  }
}

bool CMailMgr::Init() {
  const char* file = GetFileName(g_nPlayMode);
  if (!file[0]) return false;
  CFenInfo info;
  if (!FenLoadFenInfoTryMetaFirst(info, file)) return false;
  return InitFromInfo(info);
}

bool CMailMgr::InitFromInfo(CFenInfo& info) {
  for (CFenInfoType* type = info.GetFirstType(); type; type = type->Next()) {
    const CFenInfoElem* section = type->GetFirstElem();
    if (!section) continue;
    const int money = section->GetValInt("Money", 0);
    const int minLevel = section->GetValInt("MinLevel", 0);
    int maxLevel = section->GetValInt("MaxLevel", 9999);
    // A written 0 means 99, while a missing key gives 9999.
    if (maxLevel == 0) maxLevel = 99;
    const int fontAdj = section->GetValInt("FontAdj", 0);
    const char* text = section->GetVal("Text", nullptr);
    CMailItem* item = AddItem(text, money, minLevel, maxLevel, fontAdj);
    // The result is ignored: a letter whose trigger is refused stays in the pool as an ordinary
    // one, open to the random pick.
    if (item) ReadMailTrigger(item, info, type);
  }
  return true;
}

void CMailMgr::Term() {
  for (CMailItem& item : m_Items) item.Term();
  Clear();
}

void CMailMgr::Clear() {
  // Triggers are owned: clearing drops the pointers only after Term has deleted them.
  for (CMailItem& item : m_Items) item.Clear();
  m_nNumItems = 0;
  m_nCursor = 0;
}

CMailItem* CMailMgr::AddItem(const char* text, int money, int minLevel, int maxLevel, int fontAdj) {
  if (!text || m_nNumItems >= kMaxItems) return nullptr;
  // The slot is counted after Init succeeds, so a refused letter leaves it free for the next call.
  CMailItem& item = m_Items[m_nNumItems];
  if (!item.Init(text, money, minLevel, maxLevel, fontAdj)) return nullptr;
  ++m_nNumItems;
  return &item;
}

bool CMailMgr::ReadMailTrigger(CMailItem* item, CFenInfo& /*info*/, CFenInfoType* section) {
  if (!item || !section) return false;
  const CFenInfoElem* elem = section->GetFirstElem();
  if (!elem) return false;
  const char* name = elem->GetVal("TriggerGoal_Type", nullptr);
  if (!name) return false;
  const int type = CGoalMgr::GetGoalTypeFromString(name);
  if (type < 0) return false;
  const int d1 = elem->GetValInt("TriggerGoal_Data1", 0);
  const int d2 = elem->GetValInt("TriggerGoal_Data2", 0);
  // Held by a unique_ptr so that a goal which refuses its data is deleted on the early return;
  // release then hands it to the letter.
  std::unique_ptr<CGoalBase> goal(CGoalMgr::CreateGoalObjectFromType(type));
  if (!goal || !CGoalMgr::InitGoalObjectFromRawData(goal.get(), type, d1, d2, 0, 0)) return false;
  item->SetTrigger(goal.release());
  return true;
}

CMailItem* CMailMgr::GetNextItem() {
  if (m_nCursor < 0 || m_nCursor >= m_nNumItems) return nullptr;
  return &m_Items[m_nCursor++];
}

CMailItem* CMailMgr::GetTriggeredItemForLevel(int level) {
  for (int i = 0; i < m_nNumItems; ++i) {
    CMailItem& item = m_Items[i];
    if (!item.IsUsed() && item.HoldsLevel(level) && item.ExistTrigger() && item.IsTriggerMet()) return &item;
  }
  return nullptr;
}

CMailItem* CMailMgr::GetRandomUnusedItemForLevel(int level) {
  if (m_nNumItems <= 0) return nullptr;
  if (CMailItem* triggered = GetTriggeredItemForLevel(level)) return triggered;
  // The search wraps round from the random start: with 5 letters and start 3 it looks at 3, 4, 0,
  // 1, 2, so no letter is missed.
  const int start = Fen_GetRandom(0, m_nNumItems - 1);
  for (int k = 0; k < m_nNumItems; ++k) {
    CMailItem& item = m_Items[(start + k) % m_nNumItems];
    if (!item.IsUsed() && !item.ExistTrigger() && item.HoldsLevel(level)) return &item;
  }
  return nullptr;
}

BYTE* CMailMgr::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Int(m_nNumItems);
  w.Int(m_nCursor);
  BYTE* p = w.Pos();
  // A null from one letter ends the loop and is passed on as the result.
  for (int i = 0; p && i < m_nNumItems; ++i) p = m_Items[i].Save(p, end);
  return p;
}

namespace {

// A letter as read from a block, held until the whole block has been accepted.
struct SReadLetter {
  char text[CMailItem::kTextField];
  int money, minLevel, maxLevel, fontAdj, useCount;
  std::unique_ptr<CGoalBase> trigger;
};

}  // namespace

const BYTE* CMailMgr::Load(const BYTE* in, const BYTE* end) {
  CFenBlockReader r(in, end);
  int count = 0, cursor = 0;
  // The cursor may equal the count, which is its value after the last letter was handed out.
  if (!r.IntIn(count, 0, kMaxItems) || !r.IntIn(cursor, 0, count)) return nullptr;
  std::vector<SReadLetter> letters(static_cast<size_t>(count));
  const BYTE* p = r.Pos();
  for (SReadLetter& letter : letters) {
    // A fresh reader per letter, because a goal's Load moves the position on by an amount known to
    // that goal alone.
    CFenBlockReader lr(p, end);
    bool hasTrigger = false;
    if (!lr.Text(letter.text, sizeof letter.text) || !lr.Int(letter.money) || !lr.Int(letter.minLevel) ||
        !lr.Int(letter.maxLevel) || !lr.Int(letter.fontAdj) || !lr.Int(letter.useCount) || !lr.Bool(hasTrigger))
      return nullptr;
    p = lr.Pos();
    if (!hasTrigger) continue;
    int type = 0;
    if (!lr.Int(type)) return nullptr;
    letter.trigger.reset(CGoalMgr::CreateGoalObjectFromType(type));
    if (!letter.trigger) return nullptr;
    p = letter.trigger->Load(lr.Pos(), end);
    if (!p) return nullptr;
  }
  // From here nothing can fail. Term frees the old goals, so the raw pointers below can be
  // overwritten without a leak.
  Term();
  for (int i = 0; i < count; ++i) {
    SReadLetter& letter = letters[size_t(i)];
    CMailItem& item = m_Items[i];
    std::memcpy(item.m_szText, letter.text, sizeof item.m_szText);
    item.m_szText[CMailItem::kTextField - 1] = '\0';
    item.m_nMoney = letter.money;
    item.m_nMinLevel = letter.minLevel;
    item.m_nMaxLevel = letter.maxLevel;
    item.m_nFontAdj = letter.fontAdj;
    item.m_nUseCount = letter.useCount;
    item.m_pTrigger = letter.trigger.release();
  }
  m_nNumItems = count;
  m_nCursor = cursor;
  return p;
}

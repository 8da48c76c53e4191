// One engine's dynamic objects in a list ordered by Z: made by behaviour name, run once per
// update, drawn in list order, removed and re-sorted after each update's walk, and found by
// id or brand.
#pragma once

#include <cstdint>
#include <vector>

#include "base/platform/MFCLists.h"
#include "base/platform/MFCMaps.h"
#include "vex/Dynamic.h"
#include "vex/DynamicIDIndex.h"

class CSprite;
class CMultiSprite;
class CProg;
class CDot;
class CCustomSprite;
class CArchiver;

class CDynamicMgr : public CVexObj {
 public:
  static constexpr DWORD kHeaderSize = 160;

  CDynamicMgr(CVex* vex, DWORD id, DWORD flags);
  ~CDynamicMgr() override;

  using CVexObj::Init;
  void Term() override;
  int GetType() override { return VEXTYPE_DYNAMICMGR; }
  virtual void Update(int sample);
  virtual void Draw(CVirtPage* work);
  virtual void Erase(CVirtPage* work, CVirtPage* back);
  virtual void Swap(CViewPage* view, CVirtPage* work, CVirtPage* back);
  virtual void SwapSafe(CViewPage* view, CVirtPage* work, CVirtPage* back);
  virtual void ClearEraseInfo();
  virtual void FreeAll();
  virtual void DetectHits();

  // Creation; each returns the new object or null and makes nothing on failure.
  CSprite* AddSprite(DWORD id, int x, int y, int z, CLogic* logic, DWORD flags);
  CSprite* AddSprite(DWORD id, int x, int y, int z, const char* logicName, DWORD flags);
  CMultiSprite* AddMultiSprite(DWORD id, int x, int y, int z, CLogic* logic, DWORD flags);
  CMultiSprite* AddMultiSprite(DWORD id, int x, int y, int z, const char* logicName, DWORD flags);
  CProg* AddProg(DWORD id, int z, CLogic* logic, DWORD flags);
  CProg* AddProg(DWORD id, int z, const char* logicName, DWORD flags);
  CDot* AddDot(DWORD id, int x, int y, int z, CLogic* logic, BYTE pixel, DWORD flags);
  CDot* AddDot(DWORD id, int x, int y, int z, const char* logicName, BYTE pixel, DWORD flags);
  int AddCustomSprite(CCustomSprite* object, int x, int y, int z, const char* logicName, DWORD flags);
  int AddSprite(CSprite* sprite);

  void Insert(CDynamic* object, BOOL registerIt);
  // Room for `count` more sprites (their memory, their behaviours', the list's and the lookups'
  // entries) taken now, for an effect about to throw many at once: the sprites it then adds and
  // removes while fewer than that are in the air cost no allocation.
  void ReserveSprites(int count);
  void UpdateZOrder(CDynamic* object);
  // Destroys the object at once (state-29 notice first with object flag 0x80000).
  void Remove(CDynamic* object);
  CObList& GetDynamics() { return m_list; }

  void RemoveAllFlagged();
  void RemoveAllNonFlagged();
  void RemoveAll() { FreeAll(); }
  int RemoveAllInactive();
  void GiveObjectToObjMgr(POSITION pos, CDynamic* object);
  void RemoveObjectFromObjMgr(POSITION pos, CDynamic* object);
  void AddObjectToWorldMap(CDynamic* object);

  CDynamic* GetDynamicFromID(DWORD id);
  CSprite* GetSpriteFromID(DWORD id);
  CSprite* GetSpriteFromID(DWORD id, CLogic* logic);
  CSprite* GetSpriteFromID(DWORD id, const char* logicName);
  CSprite* GetSpriteFromIDAndHitType(DWORD id, DWORD hitType);
  CDynamic* GetDynamicFromBrand(DWORD brand);
  CSprite* GetSpriteFromBrand(DWORD brand);
  CDynamic* GetActiveDynamicFromBrand(DWORD brand) const;
  CDynamic* GetWorldDynamicFromBrand(DWORD brand) const;
  BOOL IsDynamicActive(DWORD brand) const { return GetActiveDynamicFromBrand(brand) != nullptr; }
  BOOL ExistDynamic(DWORD brand) const { return GetWorldDynamicFromBrand(brand) != nullptr; }
  BOOL IsUniqueID(DWORD id);
  int GetNumIDs(DWORD id);
  // The listed object with the id that passes `test` and comes first in the list, and how many
  // pass; both read only the objects with that id. Nothing while the engine is not running.
  template <class Test>
  CDynamic* GetFirstWithID(DWORD id, Test test);
  template <class Test>
  int CountWithID(DWORD id, Test test);
  // Whether any listed object with the id passes `test`.
  template <class Test>
  bool AnyWithID(DWORD id, Test test);
  CDynamic* GetFirstDynamic();
  CDynamic* GetNextDynamic();
  CDynamic* GetFirstSprite();
  CDynamic* GetNextSprite();
  int GetCount() const { return m_list.GetCount(); }

  DWORD CalcListCRC();
  void DetectHit(CDynamic* a, CDynamic* b);
  BOOL IsHit(CDynamic* a, CDynamic* b);
  static BOOL IntersectRect(const RECT& first, const RECT& second);
  int ValidateDynamicZs();

  // Engine save files.
  int GetNumDynamicsToSave();
  int WriteObjectHeaders(CArchiver* archiver, DWORD archiveFlags);
  int BroadcastArchive(CArchiver* archiver, int phase, DWORD archiveFlags);
  int WriteObjects(CArchiver* archiver, DWORD archiveFlags);
  int ReadObjectHeaders(CArchiver* archiver, int count);
  int ReadObjects(CArchiver* archiver, int count, DWORD archiveFlags);

 private:
  // Creation shared by every add: initialise, insert, run once; destroys on failure.
  template <class T, class InitFn>
  T* Add(T* object, InitFn init);
  CLogic* FindLogic(const char* name) const;
  bool Lookups() const;
  void Notice29(CDynamic* object);
  // Takes a listed object out of the list and both maps, moving on every walk or cursor
  // that stands on it.
  void Unlist(CDynamic* object);
  // Forgets every pending reference to an object about to be destroyed.
  void Forget(CDynamic* object);
  void Destroy(CDynamic* object);
  // Takes the list's order unless it is still known; the count of changes it stands after.
  uint64_t KnowOrder();
  template <class Fn>
  void ForEachSaved(Fn fn);
  static CDynamic* At(CObject* o) { return static_cast<CDynamic*>(o); }

  CObList m_list{10};
  CDynamicIDIndex m_ids;  // the listed objects by id
  CMapPtrToPtr m_mapActive{10};
  CMapPtrToPtr m_mapWorld{10};
  POSITION m_posCursor = nullptr;
  POSITION m_posSpriteCursor = nullptr;
  // Positions of running walks; a removal moves any of them that stands on the object.
  std::vector<POSITION*> m_walks;
  CDynamic* m_pWalkCurrent = nullptr;
  bool m_bWalkCurrentGone = false;
  bool m_bInUpdate = false;
  std::vector<CDynamic*> m_collRemoves;
  std::vector<CDynamic*> m_collZOrders;
  // The list's links and objects in its order as it stood after `m_orderOf` changes (each
  // object entering or leaving it counts one in `m_listChanges`): the walks read from it where
  // they will be some objects on, to have their memory fetched before they get there (a chase
  // along the list cannot look that far).
  struct Listed {
    POSITION pos;
    CDynamic* object;
  };
  std::vector<Listed> m_order;
  uint64_t m_listChanges = 0;
  uint64_t m_orderOf = ~uint64_t(0);
};

template <class Test>
CDynamic* CDynamicMgr::GetFirstWithID(DWORD id, Test test) {
  if (!Lookups()) return nullptr;
  CDynamic* found = nullptr;
  for (CDynamic* object = m_ids.First(id); object; object = CDynamicIDIndex::Next(object)) {
    if (!test(object)) continue;
    if (found) {
      // Two or more pass: the list's order tells which comes first.
      for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        CDynamic* listed = At(m_list.GetNext(pos));
        if (listed->GetID() == id && test(listed)) return listed;
      }
      return found;
    }
    found = object;
  }
  return found;
}

template <class Test>
int CDynamicMgr::CountWithID(DWORD id, Test test) {
  if (!Lookups()) return 0;
  int count = 0;
  for (CDynamic* object = m_ids.First(id); object; object = CDynamicIDIndex::Next(object)) count += test(object) ? 1 : 0;
  return count;
}

template <class Test>
bool CDynamicMgr::AnyWithID(DWORD id, Test test) {
  if (!Lookups()) return false;
  for (CDynamic* object = m_ids.First(id); object; object = CDynamicIDIndex::Next(object))
    if (test(object)) return true;
  return false;
}

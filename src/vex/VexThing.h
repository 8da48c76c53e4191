// Entries of the activation grid: a list link, a point, and the link from a dynamic object to
// its entry. An entry unlinks itself when it is destroyed, so an object destroyed while asleep
// never leaves a dangling entry in its sector.
#pragma once

#include "base/rez/BaseList.h"

class CDynamic;
class CThingList;

class CThingBase : public CBaseListItem {
 public:
  CThingBase() = default;
  ~CThingBase();
  CThingBase(const CThingBase&) = delete;
  CThingBase& operator=(const CThingBase&) = delete;

  CThingBase* Next() const { return static_cast<CThingBase*>(CBaseListItem::Next()); }
  CThingList* GetList() const { return m_pList; }

 private:
  friend class CThingList;
  [[maybe_unused]] int m_nUnused = 0;
  CThingList* m_pList = nullptr;
};

class CThingPoint : public CThingBase {
 public:
  int x = 0;
  int y = 0;
};

class CVexThing : public CThingPoint {
 public:
  void Set(CDynamic* owner, int px, int py) {
    m_pDynamic = owner;
    x = px;
    y = py;
  }
  void SetDynamic(CDynamic* owner) { m_pDynamic = owner; }
  CDynamic* GetDynamic() const { return m_pDynamic; }
  CDynamic* GetOwner() const { return m_pDynamic; }
  int GetX() const { return x; }
  int GetY() const { return y; }

 private:
  CDynamic* m_pDynamic = nullptr;
};

// One sector's entries. The list records itself in each entry it holds.
class CThingList {
 public:
  CThingList() = default;
  ~CThingList();
  CThingList(const CThingList&) = delete;
  CThingList& operator=(const CThingList&) = delete;

  void Insert(CThingBase* thing);
  void Delete(CThingBase* thing);
  CThingBase* GetFirst() const { return static_cast<CThingBase*>(m_list.GetFirst()); }

 private:
  CBaseList m_list;
};

using CThingSector = CThingList;

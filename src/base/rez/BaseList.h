// Intrusive doubly linked lists for the archive, sound and engine layers: plain and polymorphic items.
#pragma once

// A plain list element; its links are set when it is inserted. They start null so an
// element that was never inserted reads as having no neighbours.
class CBaseListItem {
 public:
  CBaseListItem() : m_pNext(nullptr), m_pPrev(nullptr) {}
  CBaseListItem* Next() const { return m_pNext; }
  CBaseListItem* Prev() const { return m_pPrev; }

 private:
  friend class CBaseList;
  CBaseListItem* m_pNext;
  CBaseListItem* m_pPrev;
};

// A list that links but never owns its items.
class CBaseList {
 public:
  CBaseList() : m_pFirst(nullptr), m_pLast(nullptr) {}
  ~CBaseList() {}
  CBaseList(const CBaseList&) = delete;
  CBaseList& operator=(const CBaseList&) = delete;

  CBaseListItem* Insert(CBaseListItem* item) { return InsertFirst(item); }
  CBaseListItem* InsertFirst(CBaseListItem* item);
  CBaseListItem* InsertLast(CBaseListItem* item);
  CBaseListItem* InsertAfter(CBaseListItem* anchor, CBaseListItem* item);
  CBaseListItem* InsertBefore(CBaseListItem* anchor, CBaseListItem* item);
  void Delete(CBaseListItem* item);
  CBaseListItem* GetFirst() const { return m_pFirst; }
  CBaseListItem* GetLast() const { return m_pLast; }

 private:
  CBaseListItem* m_pFirst;
  CBaseListItem* m_pLast;
};

// A polymorphic list element: the same links behind a virtual table.
class CVirtBaseListItem {
 public:
  CVirtBaseListItem() : m_pNext(nullptr), m_pPrev(nullptr) {}
  virtual ~CVirtBaseListItem() {}
  virtual void VirtualFoo() = 0;
  CVirtBaseListItem* Next() const { return m_pNext; }
  CVirtBaseListItem* Prev() const { return m_pPrev; }

 private:
  friend class CVirtBaseList;
  CVirtBaseListItem* m_pNext;
  CVirtBaseListItem* m_pPrev;
};

// A list of polymorphic elements; concrete lists implement VirtualFoo as nothing.
class CVirtBaseList {
 public:
  CVirtBaseList() : m_pFirst(nullptr), m_pLast(nullptr) {}
  virtual ~CVirtBaseList() {}
  CVirtBaseList(const CVirtBaseList&) = delete;
  CVirtBaseList& operator=(const CVirtBaseList&) = delete;
  virtual void VirtualFoo() = 0;

  CVirtBaseListItem* Insert(CVirtBaseListItem* item) { return InsertFirst(item); }
  CVirtBaseListItem* InsertFirst(CVirtBaseListItem* item);
  CVirtBaseListItem* InsertLast(CVirtBaseListItem* item);
  CVirtBaseListItem* InsertAfter(CVirtBaseListItem* anchor, CVirtBaseListItem* item);
  CVirtBaseListItem* InsertBefore(CVirtBaseListItem* anchor, CVirtBaseListItem* item);
  void Delete(CVirtBaseListItem* item);
  CVirtBaseListItem* GetFirst() const { return m_pFirst; }
  CVirtBaseListItem* GetLast() const { return m_pLast; }

 private:
  CVirtBaseListItem* m_pFirst;
  CVirtBaseListItem* m_pLast;
};

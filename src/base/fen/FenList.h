// Intrusive doubly linked lists (the links live inside the listed objects) and a list
// of heap-copied strings. No list owns what it links, except the string list by choice.
#pragma once

#include <cstdint>

class CFenBaseList;

// The link part of a listed object, placed first in it so that an element pointer and
// the object pointer are the same address.
class CFenBaseListElem {
 public:
  CFenBaseListElem() = default;

  CFenBaseListElem* Next() const { return m_pNext; }
  CFenBaseListElem* Prev() const { return m_pPrev; }

 private:
  friend class CFenBaseList;
  CFenBaseListElem* m_pNext = nullptr;
  CFenBaseListElem* m_pPrev = nullptr;
};

// Every operation touches only the element, its two neighbours and the list ends; none
// checks that an anchor or element belongs to this list. Unlinking leaves the element's
// own links as they were.
class CFenBaseList {
 public:
  CFenBaseList() = default;

  CFenBaseListElem* GetFirst() const { return m_pFirst; }
  CFenBaseListElem* GetLast() const { return m_pLast; }

  CFenBaseListElem* InsertFirst(CFenBaseListElem* e);
  // New elements go to the front, as with InsertFirst.
  CFenBaseListElem* Insert(CFenBaseListElem* e) { return InsertFirst(e); }
  CFenBaseListElem* InsertLast(CFenBaseListElem* e);
  // A null anchor inserts at the front.
  CFenBaseListElem* InsertAfter(CFenBaseListElem* anchor, CFenBaseListElem* e);
  // A null anchor inserts at the end.
  CFenBaseListElem* InsertBefore(CFenBaseListElem* anchor, CFenBaseListElem* e);
  void Delete(CFenBaseListElem* e);
  // Forgets every element at once without visiting them.
  void FastDeleteAll() { m_pFirst = m_pLast = nullptr; }

 private:
  CFenBaseListElem* m_pFirst = nullptr;
  CFenBaseListElem* m_pLast = nullptr;
};

// The same list keeping a count of its elements. Its operations hide the base's; reach
// them only through this class, or the count goes wrong.
class CFenBaseListWithCount : public CFenBaseList {
 public:
  CFenBaseListWithCount() = default;

  CFenBaseListElem* InsertFirst(CFenBaseListElem* e);
  CFenBaseListElem* Insert(CFenBaseListElem* e) { return InsertFirst(e); }
  CFenBaseListElem* InsertLast(CFenBaseListElem* e);
  CFenBaseListElem* InsertAfter(CFenBaseListElem* anchor, CFenBaseListElem* e);
  CFenBaseListElem* InsertBefore(CFenBaseListElem* anchor, CFenBaseListElem* e);
  void Delete(CFenBaseListElem* e);
  void FastDeleteAll();
  int32_t GetCount() const { return m_nCount; }

 private:
  int32_t m_nCount = 0;
};

class CFenStringListElem : public CFenBaseListElem {
 public:
  CFenStringListElem* Next() const { return static_cast<CFenStringListElem*>(CFenBaseListElem::Next()); }
  const char* GetString() const { return m_pString; }

 private:
  friend class CFenStringList;
  char* m_pString = nullptr;
};

// Strings copied onto the heap, newest first.
class CFenStringList {
 public:
  // Frees its elements and their strings.
  CFenStringList() = default;
  // Frees its elements and their strings only when deleteElements is true; otherwise the
  // caller takes both over.
  explicit CFenStringList(bool deleteElements)
      : m_bDeleteElements(deleteElements), m_bDeleteStrings(deleteElements) {}
  ~CFenStringList();
  CFenStringList(const CFenStringList&) = delete;
  CFenStringList& operator=(const CFenStringList&) = delete;

  // False for a null text; otherwise a copy of the text goes to the front.
  bool AllocAndInsert(const char* text);
  // The first element whose string equals text exactly, or null.
  CFenStringListElem* Find(const char* text) const;
  // The first element whose string equals text without regard to letter case, or null.
  CFenStringListElem* FindIgnoreCase(const char* text) const;
  CFenStringListElem* GetFirst() const { return static_cast<CFenStringListElem*>(m_List.GetFirst()); }
  // Unlinks elem and frees what the list owns of it; nothing for null.
  void Delete(CFenStringListElem* elem);

 private:
  CFenBaseList m_List;
  bool m_bDeleteElements = true;
  bool m_bDeleteStrings = true;
};

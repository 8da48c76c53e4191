// Linking and unlinking of the intrusive lists, and the string list's copies.
#include "base/fen/FenList.h"

#include <strings.h>

#include <cstring>

// Overwrites both links of e, so e must not still be linked in a list.
CFenBaseListElem* CFenBaseList::InsertFirst(CFenBaseListElem* e) {
  e->m_pPrev = nullptr;
  e->m_pNext = m_pFirst;
  // In an empty list there is no old first element to point back at e, so e becomes the last one
  // as well.
  if (m_pFirst)
    m_pFirst->m_pPrev = e;
  else
    m_pLast = e;
  m_pFirst = e;
  return e;
}

CFenBaseListElem* CFenBaseList::InsertLast(CFenBaseListElem* e) {
  e->m_pNext = nullptr;
  e->m_pPrev = m_pLast;
  if (m_pLast)
    m_pLast->m_pNext = e;
  else
    m_pFirst = e;
  m_pLast = e;
  return e;
}

// The old successor is read and patched through anchor->m_pNext, so that link may be redirected to
// e only as the last step.
CFenBaseListElem* CFenBaseList::InsertAfter(CFenBaseListElem* anchor, CFenBaseListElem* e) {
  if (!anchor) return InsertFirst(e);
  e->m_pPrev = anchor;
  e->m_pNext = anchor->m_pNext;
  if (anchor->m_pNext)
    anchor->m_pNext->m_pPrev = e;
  else
    m_pLast = e;
  anchor->m_pNext = e;
  return e;
}

// Mirror of InsertAfter: anchor->m_pPrev is needed to reach the old predecessor and is overwritten
// last.
CFenBaseListElem* CFenBaseList::InsertBefore(CFenBaseListElem* anchor, CFenBaseListElem* e) {
  if (!anchor) return InsertLast(e);
  e->m_pNext = anchor;
  e->m_pPrev = anchor->m_pPrev;
  if (anchor->m_pPrev)
    anchor->m_pPrev->m_pNext = e;
  else
    m_pFirst = e;
  anchor->m_pPrev = e;
  return e;
}

// A missing neighbour means e stood at that end, so the end moves instead; removing the sole
// element leaves both ends null. An element with null links that is in no list would be taken for
// the sole one and the list would lose all its elements.
void CFenBaseList::Delete(CFenBaseListElem* e) {
  if (e->m_pPrev)
    e->m_pPrev->m_pNext = e->m_pNext;
  else
    m_pFirst = e->m_pNext;
  if (e->m_pNext)
    e->m_pNext->m_pPrev = e->m_pPrev;
  else
    m_pLast = e->m_pPrev;
}

// The base call is qualified because this method hides the base's; unqualified it would call
// itself.
CFenBaseListElem* CFenBaseListWithCount::InsertFirst(CFenBaseListElem* e) {
  ++m_nCount;
  return CFenBaseList::InsertFirst(e);
}

CFenBaseListElem* CFenBaseListWithCount::InsertLast(CFenBaseListElem* e) {
  ++m_nCount;
  return CFenBaseList::InsertLast(e);
}

// For a null anchor the base goes on to its own InsertFirst, not the counting one, so the element
// is still counted once.
CFenBaseListElem* CFenBaseListWithCount::InsertAfter(CFenBaseListElem* anchor, CFenBaseListElem* e) {
  ++m_nCount;
  return CFenBaseList::InsertAfter(anchor, e);
}

CFenBaseListElem* CFenBaseListWithCount::InsertBefore(CFenBaseListElem* anchor, CFenBaseListElem* e) {
  ++m_nCount;
  return CFenBaseList::InsertBefore(anchor, e);
}

// The count drops without any check, so e must be linked in this list.
void CFenBaseListWithCount::Delete(CFenBaseListElem* e) {
  --m_nCount;
  CFenBaseList::Delete(e);
}

void CFenBaseListWithCount::FastDeleteAll() {
  m_nCount = 0;
  CFenBaseList::FastDeleteAll();
}

// Each Delete unlinks the first element before freeing it, so GetFirst moves on until the list is
// empty. When the elements belong to the caller, nothing is touched.
CFenStringList::~CFenStringList() {
  if (!m_bDeleteElements) return;
  while (CFenStringListElem* e = GetFirst()) Delete(e);
}

bool CFenStringList::AllocAndInsert(const char* text) {
  if (!text) return false;
  const size_t n = std::strlen(text) + 1;
  auto* e = new CFenStringListElem;
  e->m_pString = new char[n];
  std::memcpy(e->m_pString, text, n);
  m_List.Insert(e);
  return true;
}

// The search runs from the front, where new strings go, so among equal strings the one added last
// is found.
CFenStringListElem* CFenStringList::Find(const char* text) const {
  if (!text) return nullptr;
  for (CFenStringListElem* e = GetFirst(); e; e = e->Next())
    if (e->m_pString && std::strcmp(e->m_pString, text) == 0) return e;
  return nullptr;
}

CFenStringListElem* CFenStringList::FindIgnoreCase(const char* text) const {
  if (!text) return nullptr;
  for (CFenStringListElem* e = GetFirst(); e; e = e->Next())
    if (e->m_pString && strcasecmp(e->m_pString, text) == 0) return e;
  return nullptr;
}

void CFenStringList::Delete(CFenStringListElem* elem) {
  if (!elem) return;
  // Unlinking comes first because it reads the links inside elem, which may be freed below.
  m_List.Delete(elem);
  // When the list does not own the strings, the element leaves with its text intact for the
  // caller.
  if (m_bDeleteStrings && elem->m_pString) {
    delete[] elem->m_pString;
    elem->m_pString = nullptr;
  }
  if (m_bDeleteElements) delete elem;
}

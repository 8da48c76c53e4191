// Link surgery shared by the plain and the polymorphic intrusive lists.
#include "base/rez/BaseList.h"

// Both list kinds keep the same two links, so one body serves them.
#define ARDV_LIST_IMPL(List, Item)                                    \
  Item* List::InsertFirst(Item* item) {                               \
    if (!item) return nullptr;                                        \
    item->m_pNext = m_pFirst;                                         \
    item->m_pPrev = nullptr;                                          \
    if (m_pFirst)                                                     \
      m_pFirst->m_pPrev = item;                                       \
    else                                                              \
      m_pLast = item;                                                 \
    m_pFirst = item;                                                  \
    return item;                                                      \
  }                                                                   \
  Item* List::InsertLast(Item* item) {                                \
    if (!item) return nullptr;                                        \
    item->m_pNext = nullptr;                                          \
    item->m_pPrev = m_pLast;                                          \
    if (m_pLast)                                                      \
      m_pLast->m_pNext = item;                                        \
    else                                                              \
      m_pFirst = item;                                                \
    m_pLast = item;                                                   \
    return item;                                                      \
  }                                                                   \
  Item* List::InsertAfter(Item* anchor, Item* item) {                 \
    if (!anchor) return InsertFirst(item);                            \
    if (!item) return nullptr;                                        \
    if (anchor->m_pNext)                                              \
      anchor->m_pNext->m_pPrev = item;                                \
    else                                                              \
      m_pLast = item;                                                 \
    item->m_pPrev = anchor;                                           \
    item->m_pNext = anchor->m_pNext;                                  \
    anchor->m_pNext = item;                                           \
    return item;                                                      \
  }                                                                   \
  Item* List::InsertBefore(Item* anchor, Item* item) {                \
    if (!anchor) return InsertLast(item);                             \
    if (!item) return nullptr;                                        \
    if (anchor->m_pPrev)                                              \
      anchor->m_pPrev->m_pNext = item;                                \
    else                                                              \
      m_pFirst = item;                                                \
    item->m_pNext = anchor;                                           \
    item->m_pPrev = anchor->m_pPrev;                                  \
    anchor->m_pPrev = item;                                           \
    return item;                                                      \
  }                                                                   \
  void List::Delete(Item* item) {                                     \
    if (!item) return;                                                \
    if (item->m_pPrev)                                                \
      item->m_pPrev->m_pNext = item->m_pNext;                         \
    else                                                              \
      m_pFirst = item->m_pNext;                                       \
    if (item->m_pNext)                                                \
      item->m_pNext->m_pPrev = item->m_pPrev;                         \
    else                                                              \
      m_pLast = item->m_pPrev;                                        \
  }

// Expands the shared bodies for both list types. The lists link items without allocating or
// freeing them, and a null neighbour marks an end, where m_pFirst or m_pLast is updated instead. A
// null anchor makes InsertAfter insert at the front and InsertBefore at the back. Insertion
// overwrites both links, so an item must be out of any list first. Delete does not check
// membership: an item with no neighbours sets both ends to null, so it must belong to this list.
// Deleting B from A, B, C joins A and C, while B keeps its old links.
ARDV_LIST_IMPL(CBaseList, CBaseListItem)
ARDV_LIST_IMPL(CVirtBaseList, CVirtBaseListItem)

// CObList and CPtrList: doubly linked lists of pointers that never own what they point to.
#pragma once

#include <cstdint>

#include "base/platform/Plex.h"

// The shared list; the two public classes differ only in the element type.
template <typename TYPE>
class CPointerListT : public CObject {
 protected:
  struct CNode {
    CNode* pNext;
    CNode* pPrev;
    TYPE data;
  };

 public:
  explicit CPointerListT(int32_t nBlockSize = 10) : m_nBlockSize(nBlockSize > 0 ? nBlockSize : 10) {}
  ~CPointerListT() { RemoveAll(); }
  CPointerListT(const CPointerListT&) = delete;
  CPointerListT& operator=(const CPointerListT&) = delete;

  int32_t GetCount() const { return m_nCount; }
  bool IsEmpty() const { return m_nCount == 0; }

  // The list must not be empty for these four.
  TYPE& GetHead() { return m_pNodeHead->data; }
  TYPE GetHead() const { return m_pNodeHead->data; }
  TYPE& GetTail() { return m_pNodeTail->data; }
  TYPE GetTail() const { return m_pNodeTail->data; }

  // Makes sure `count` more elements can be added without an allocation. The room stays while the
  // list holds anything; a list that becomes empty gives all of it back.
  void Reserve(int32_t count) {
    int32_t spare = 0;
    for (const CNode* node = m_pNodeFree; node != nullptr && spare < count; node = node->pNext) ++spare;
    for (; spare < count; spare += m_nBlockSize) GrowFree();
  }

  POSITION GetHeadPosition() const { return Pos(m_pNodeHead); }
  POSITION GetTailPosition() const { return Pos(m_pNodeTail); }

  TYPE& GetNext(POSITION& pos) {
    CNode* node = Node(pos);
    pos = Pos(node->pNext);
    return node->data;
  }
  TYPE GetNext(POSITION& pos) const { return const_cast<CPointerListT*>(this)->GetNext(pos); }
  TYPE& GetPrev(POSITION& pos) {
    CNode* node = Node(pos);
    pos = Pos(node->pPrev);
    return node->data;
  }
  TYPE GetPrev(POSITION& pos) const { return const_cast<CPointerListT*>(this)->GetPrev(pos); }

  TYPE& GetAt(POSITION pos) { return Node(pos)->data; }
  TYPE GetAt(POSITION pos) const { return Node(pos)->data; }
  void SetAt(POSITION pos, TYPE element) { Node(pos)->data = element; }

  POSITION AddHead(TYPE element) {
    CNode* node = NewNode(nullptr, m_pNodeHead);
    node->data = element;
    if (m_pNodeHead != nullptr)
      m_pNodeHead->pPrev = node;
    else
      m_pNodeTail = node;
    m_pNodeHead = node;
    return Pos(node);
  }

  POSITION AddTail(TYPE element) {
    CNode* node = NewNode(m_pNodeTail, nullptr);
    node->data = element;
    if (m_pNodeTail != nullptr)
      m_pNodeTail->pNext = node;
    else
      m_pNodeHead = node;
    m_pNodeTail = node;
    return Pos(node);
  }

  // Walks the other list from its tail, so its order survives in front of this one.
  void AddHead(CPointerListT* other) {
    if (other == this) return AddListToSelf(true);
    for (POSITION pos = other->GetTailPosition(); pos != nullptr;) AddHead(other->GetPrev(pos));
  }

  void AddTail(CPointerListT* other) {
    if (other == this) return AddListToSelf(false);
    for (POSITION pos = other->GetHeadPosition(); pos != nullptr;) AddTail(other->GetNext(pos));
  }

  // An empty list answers null rather than failing.
  TYPE RemoveHead() {
    if (m_pNodeHead == nullptr) return nullptr;
    CNode* old = m_pNodeHead;
    TYPE data = old->data;
    m_pNodeHead = old->pNext;
    if (m_pNodeHead != nullptr)
      m_pNodeHead->pPrev = nullptr;
    else
      m_pNodeTail = nullptr;
    FreeNode(old);
    return data;
  }

  TYPE RemoveTail() {
    if (m_pNodeTail == nullptr) return nullptr;
    CNode* old = m_pNodeTail;
    TYPE data = old->data;
    m_pNodeTail = old->pPrev;
    if (m_pNodeTail != nullptr)
      m_pNodeTail->pNext = nullptr;
    else
      m_pNodeHead = nullptr;
    FreeNode(old);
    return data;
  }

  void RemoveAt(POSITION pos) {
    CNode* old = Node(pos);
    if (old == nullptr) return;
    if (old == m_pNodeHead)
      m_pNodeHead = old->pNext;
    else
      old->pPrev->pNext = old->pNext;
    if (old == m_pNodeTail)
      m_pNodeTail = old->pPrev;
    else
      old->pNext->pPrev = old->pPrev;
    FreeNode(old);
  }

  POSITION InsertBefore(POSITION pos, TYPE element) {
    if (pos == nullptr) return AddHead(element);
    CNode* old = Node(pos);
    CNode* node = NewNode(old->pPrev, old);
    node->data = element;
    if (old->pPrev != nullptr)
      old->pPrev->pNext = node;
    else
      m_pNodeHead = node;
    old->pPrev = node;
    return Pos(node);
  }

  POSITION FindIndex(int32_t nIndex) const {
    if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
    CNode* node = m_pNodeHead;
    while (nIndex-- > 0) node = node->pNext;
    return Pos(node);
  }

  POSITION Find(TYPE searchValue, POSITION startAfter = nullptr) const {
    CNode* node = startAfter == nullptr ? m_pNodeHead : Node(startAfter)->pNext;
    for (; node != nullptr; node = node->pNext)
      if (node->data == searchValue) return Pos(node);
    return nullptr;
  }

  // Forgets every node and frees every block; the elements are untouched.
  void RemoveAll() {
    if (m_pBlocks != nullptr) m_pBlocks->FreeDataChain();
    m_pBlocks = nullptr;
    m_nCount = 0;
    m_pNodeHead = m_pNodeTail = m_pNodeFree = nullptr;
  }

 protected:
  POSITION InsertAfterNode(POSITION pos, TYPE element) {
    if (pos == nullptr) return AddTail(element);
    CNode* old = Node(pos);
    CNode* node = NewNode(old, old->pNext);
    node->data = element;
    if (old->pNext != nullptr)
      old->pNext->pPrev = node;
    else
      m_pNodeTail = node;
    old->pNext = node;
    return Pos(node);
  }

  static POSITION Pos(CNode* node) { return reinterpret_cast<POSITION>(node); }
  static CNode* Node(POSITION pos) { return reinterpret_cast<CNode*>(pos); }

  // One more block of free nodes.
  void GrowFree() {
    CPlex* block = CPlex::Create(m_pBlocks, static_cast<size_t>(m_nBlockSize), sizeof(CNode));
    // Pushed from the last to the first, so the block's first node is handed out first.
    CNode* node = static_cast<CNode*>(block->data()) + (m_nBlockSize - 1);
    for (int32_t i = m_nBlockSize - 1; i >= 0; --i, --node) {
      node->pNext = m_pNodeFree;
      m_pNodeFree = node;
    }
  }

  CNode* NewNode(CNode* prev, CNode* next) {
    if (m_pNodeFree == nullptr) GrowFree();
    CNode* node = m_pNodeFree;
    m_pNodeFree = m_pNodeFree->pNext;
    node->pPrev = prev;
    node->pNext = next;
    node->data = nullptr;
    ++m_nCount;
    return node;
  }

  void FreeNode(CNode* node) {
    node->pNext = m_pNodeFree;
    m_pNodeFree = node;
    --m_nCount;
    if (m_nCount == 0) RemoveAll();
  }

  // A list added to itself takes a snapshot of its elements first, so the walk ends.
  void AddListToSelf(bool atHead) {
    const int32_t n = m_nCount;
    if (n == 0) return;
    TYPE* items = new TYPE[static_cast<size_t>(n)];
    int32_t i = 0;
    for (CNode* node = m_pNodeHead; node != nullptr; node = node->pNext) items[i++] = node->data;
    if (atHead)
      for (i = n - 1; i >= 0; --i) AddHead(items[i]);
    else
      for (i = 0; i < n; ++i) AddTail(items[i]);
    delete[] items;
  }

  CNode* m_pNodeHead = nullptr;
  CNode* m_pNodeTail = nullptr;
  int32_t m_nCount = 0;
  CNode* m_pNodeFree = nullptr;
  CPlex* m_pBlocks = nullptr;
  int32_t m_nBlockSize;
};

// A list of object pointers.
class CObList : public CPointerListT<CObject*> {
 public:
  using CPointerListT<CObject*>::CPointerListT;
};

// A list of untyped pointers; it can also insert after a position.
class CPtrList : public CPointerListT<void*> {
 public:
  using CPointerListT<void*>::CPointerListT;

  // A null position inserts at the back.
  POSITION InsertAfter(POSITION pos, void* element) { return InsertAfterNode(pos, element); }
};

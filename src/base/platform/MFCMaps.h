// Hash maps keyed by pointer or string (17 bins, no rehash) that never own the objects they map to.
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>

#include "base/platform/MFCString.h"
#include "base/platform/Plex.h"

// The bin of a pointer key: its address shifted right by 4 bits.
inline uint32_t ArdvHashPtrKey(const void* key) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key) >> 4);
}

// The bin of a string key: h = h * 33 + c over the characters taken as signed bytes.
inline uint32_t ArdvHashStringKey(const char* key) {
  uint32_t h = 0;
  if (key != nullptr)
    for (; *key != '\0'; ++key) h = h * 33u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*key)));
  return h;
}

// The shared map. K is the stored key (a pointer or CString), KArg how a caller passes it,
// V the stored value and VArg how a caller passes a new one.
template <typename K, typename KArg, typename V, typename VArg>
class CMapT : public CObject {
 protected:
  struct CAssoc {
    CAssoc* pNext;
    uint32_t nHashValue;  // the key's bin
    K key;
    V value;
  };

 public:
  explicit CMapT(int32_t nBlockSize = 10) : m_nBlockSize(nBlockSize > 0 ? nBlockSize : 10) {}
  ~CMapT() { RemoveAll(); }
  CMapT(const CMapT&) = delete;
  CMapT& operator=(const CMapT&) = delete;

  static uint32_t HashKey(KArg key) {
    if constexpr (IsStringKey())
      return ArdvHashStringKey(key);
    else
      return ArdvHashPtrKey(key);
  }

  int32_t GetCount() const { return m_nCount; }
  bool IsEmpty() const { return m_nCount == 0; }
  uint32_t GetHashTableSize() const { return m_nHashTableSize; }

  // Makes sure `count` more keys can be added without an allocation, once the map holds one (its
  // table is made with the first key). The room stays while the map holds anything; a map that
  // becomes empty gives all of it back.
  void Reserve(int32_t count) {
    int32_t spare = 0;
    for (const CAssoc* assoc = m_pFreeList; assoc != nullptr && spare < count; assoc = assoc->pNext) ++spare;
    for (; spare < count; spare += m_nBlockSize) GrowFree();
  }

  bool Lookup(KArg key, V& rValue) const {
    uint32_t nHash;
    const CAssoc* assoc = GetAssocAt(key, nHash);
    if (assoc == nullptr) return false;
    rValue = assoc->value;
    return true;
  }

  V& operator[](KArg key) {
    uint32_t nHash;
    CAssoc* assoc = GetAssocAt(key, nHash);
    if (assoc == nullptr) {
      if (m_pHashTable == nullptr) InitHashTable(m_nHashTableSize);
      assoc = NewAssoc();
      assoc->nHashValue = nHash;
      assoc->key = key;
      assoc->pNext = m_pHashTable[nHash];
      m_pHashTable[nHash] = assoc;
    }
    return assoc->value;
  }

  V SetAt(KArg key, VArg newValue) { return (*this)[key] = newValue; }

  bool RemoveKey(KArg key) {
    if (m_pHashTable == nullptr) return false;
    CAssoc** link = &m_pHashTable[HashKey(key) % m_nHashTableSize];
    for (CAssoc* assoc = *link; assoc != nullptr; link = &assoc->pNext, assoc = *link) {
      if (assoc->key == key) {
        *link = assoc->pNext;
        FreeAssoc(assoc);
        return true;
      }
    }
    return false;
  }

  // Destroys the stored keys and values, frees the table and every block.
  void RemoveAll() {
    if (m_pHashTable != nullptr) {
      for (uint32_t bin = 0; bin < m_nHashTableSize; ++bin)
        for (CAssoc* assoc = m_pHashTable[bin]; assoc != nullptr; assoc = assoc->pNext) DestroyAssoc(assoc);
      delete[] m_pHashTable;
      m_pHashTable = nullptr;
    }
    m_nCount = 0;
    m_pFreeList = nullptr;
    if (m_pBlocks != nullptr) m_pBlocks->FreeDataChain();
    m_pBlocks = nullptr;
  }

  POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }

  // Bins in order, and inside a bin from the most recently inserted key.
  void GetNextAssoc(POSITION& rNextPosition, K& rKey, V& rValue) const {
    CAssoc* assoc = reinterpret_cast<CAssoc*>(rNextPosition);
    if (assoc == nullptr || m_pHashTable == nullptr) {
      rNextPosition = nullptr;
      return;
    }
    if (rNextPosition == BEFORE_START_POSITION) {
      assoc = nullptr;
      for (uint32_t bin = 0; bin < m_nHashTableSize && assoc == nullptr; ++bin) assoc = m_pHashTable[bin];
      if (assoc == nullptr) {
        rNextPosition = nullptr;
        return;
      }
    }
    CAssoc* next = assoc->pNext;
    for (uint32_t bin = assoc->nHashValue + 1; next == nullptr && bin < m_nHashTableSize; ++bin)
      next = m_pHashTable[bin];
    rNextPosition = reinterpret_cast<POSITION>(next);
    rKey = assoc->key;
    rValue = assoc->value;
  }

  // Sets the number of bins. Associations already held are moved into the new bins, so none
  // is lost; a size of 0 is refused.
  void InitHashTable(uint32_t nHashSize, bool bAllocNow = true) {
    if (nHashSize == 0) return;
    CAssoc** old = m_pHashTable;
    const uint32_t oldSize = m_nHashTableSize;
    m_pHashTable = nullptr;
    m_nHashTableSize = nHashSize;
    if (bAllocNow || m_nCount > 0) m_pHashTable = new CAssoc*[nHashSize]();
    if (old != nullptr) {
      for (uint32_t bin = 0; bin < oldSize; ++bin) {
        for (CAssoc* assoc = old[bin]; assoc != nullptr;) {
          CAssoc* next = assoc->pNext;
          assoc->nHashValue = HashKey(assoc->key) % nHashSize;
          assoc->pNext = m_pHashTable[assoc->nHashValue];
          m_pHashTable[assoc->nHashValue] = assoc;
          assoc = next;
        }
      }
      delete[] old;
    }
  }

 protected:
  static constexpr bool IsStringKey() { return std::is_same_v<K, CString>; }

  // One more block of free entries.
  void GrowFree() {
    CPlex* block = CPlex::Create(m_pBlocks, static_cast<size_t>(m_nBlockSize), sizeof(CAssoc));
    CAssoc* assoc = static_cast<CAssoc*>(block->data()) + (m_nBlockSize - 1);
    for (int32_t i = m_nBlockSize - 1; i >= 0; --i, --assoc) {
      assoc->pNext = m_pFreeList;
      m_pFreeList = assoc;
    }
  }

  CAssoc* NewAssoc() {
    if (m_pFreeList == nullptr) GrowFree();
    CAssoc* assoc = m_pFreeList;
    m_pFreeList = m_pFreeList->pNext;
    ++m_nCount;
    new (&assoc->key) K();
    new (&assoc->value) V();
    return assoc;
  }

  static void DestroyAssoc(CAssoc* assoc) {
    assoc->key.~K();
    assoc->value.~V();
  }

  void FreeAssoc(CAssoc* assoc) {
    DestroyAssoc(assoc);
    assoc->pNext = m_pFreeList;
    m_pFreeList = assoc;
    --m_nCount;
    if (m_nCount == 0) RemoveAll();
  }

  CAssoc* GetAssocAt(KArg key, uint32_t& nHash) const {
    nHash = HashKey(key) % m_nHashTableSize;
    if (m_pHashTable == nullptr) return nullptr;
    for (CAssoc* assoc = m_pHashTable[nHash]; assoc != nullptr; assoc = assoc->pNext)
      if (assoc->key == key) return assoc;
    return nullptr;
  }

  CAssoc** m_pHashTable = nullptr;
  uint32_t m_nHashTableSize = 17;
  int32_t m_nCount = 0;
  CAssoc* m_pFreeList = nullptr;
  CPlex* m_pBlocks = nullptr;
  int32_t m_nBlockSize;
};

// Maps a pointer to a pointer.
class CMapPtrToPtr : public CMapT<void*, void*, void*, void*> {
 public:
  using CMapT::CMapT;

  void* GetValueAt(void* key) const {
    uint32_t nHash;
    const CAssoc* assoc = GetAssocAt(key, nHash);
    return assoc != nullptr ? assoc->value : nullptr;
  }
};

// Maps a text, compared exactly and case-sensitively, to a value; the map owns its key strings.
template <typename V, typename VArg>
class CMapStringT : public CMapT<CString, const char*, V, VArg> {
  using Base = CMapT<CString, const char*, V, VArg>;

 public:
  using Base::Base;

  bool LookupKey(const char* key, const char*& rKey) const {
    uint32_t nHash;
    const typename Base::CAssoc* assoc = this->GetAssocAt(key, nHash);
    if (assoc == nullptr) return false;
    rKey = assoc->key;
    return true;
  }
};

class CMapStringToOb : public CMapStringT<CObject*, CObject*> {
 public:
  using CMapStringT::CMapStringT;
};

class CMapStringToPtr : public CMapStringT<void*, void*> {
 public:
  using CMapStringT::CMapStringT;
};

// Owns its value strings as well as its keys.
class CMapStringToString : public CMapStringT<CString, const char*> {
 public:
  using CMapStringT::CMapStringT;
};

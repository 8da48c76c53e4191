// Bin bookkeeping and cross-bin iteration of the chained hash table.
#include "base/rez/BaseHash.h"

#include <new>

// Items are spread over an array of lists, and each item remembers its table and bin so that it
// can be unlinked or stepped from without hashing again. Next and Prev walk the item's own list
// first, then ask the table for the nearest non-empty bin above or below. When the bin count is
// zero or the allocation fails, the table has no bins: Insert refuses items and iteration finds
// nothing.
CBaseHash::CBaseHash(DWORD numBins) : m_dwNumBins(0), m_pBins(nullptr) {
  if (numBins == 0) return;
  m_pBins = new (std::nothrow) CHashBin[numBins];
  if (m_pBins) m_dwNumBins = numBins;
}

CBaseHash::~CBaseHash() { delete[] m_pBins; }

bool CBaseHash::Insert(CBaseHashItem* item) {
  if (!item || m_dwNumBins == 0) return false;
  // Must be set before HashFunc runs, since an item may ask its table for the bin count.
  item->m_pParentHash = this;
  // A typed item hashes modulo this table's bin count; the guard keeps a stray
  // hash function from indexing past the bins.
  const DWORD bin = item->HashFunc() % m_dwNumBins;
  item->m_dwBin = bin;
  m_pBins[bin].m_List.InsertFirst(item);
  return true;
}

void CBaseHash::Delete(CBaseHashItem* item) {
  // The recorded table and bin are checked first, so an item linked into another table is ignored.
  if (!item || item->m_pParentHash != this || item->m_dwBin >= m_dwNumBins) return;
  m_pBins[item->m_dwBin].m_List.Delete(item);
}

CBaseHashItem* CBaseHash::FirstFromBin(DWORD bin) const {
  for (DWORD i = bin; i < m_dwNumBins; ++i)
    if (CBaseListItem* first = m_pBins[i].m_List.GetFirst()) return static_cast<CBaseHashItem*>(first);
  return nullptr;
}

CBaseHashItem* CBaseHash::LastBelowBin(DWORD bin) const {
  // Counting one above the index lets the unsigned loop stop at 0 without wrapping; bin 0 has
  // nothing below it and gives null.
  for (DWORD i = bin; i > 0; --i)
    if (CBaseListItem* last = m_pBins[i - 1].m_List.GetLast()) return static_cast<CBaseHashItem*>(last);
  return nullptr;
}

CBaseHashItem* CBaseHash::GetFirst() const { return FirstFromBin(0); }

CBaseHashItem* CBaseHash::GetLast() const { return LastBelowBin(m_dwNumBins); }

CBaseHashItem* CBaseHash::GetFirstInBin(DWORD bin) const {
  if (bin >= m_dwNumBins) return nullptr;
  return static_cast<CBaseHashItem*>(m_pBins[bin].m_List.GetFirst());
}

CBaseHashItem* CBaseHashItem::Next() const {
  if (CBaseHashItem* next = NextInBin()) return next;
  if (!m_pParentHash) return nullptr;
  // From the last bin this starts at the bin count, so the search ends at once with null.
  return m_pParentHash->FirstFromBin(m_dwBin + 1);
}

CBaseHashItem* CBaseHashItem::Prev() const {
  // The base class is named explicitly because a plain Prev() would call this method again.
  if (CBaseListItem* prev = CBaseListItem::Prev()) return static_cast<CBaseHashItem*>(prev);
  if (!m_pParentHash) return nullptr;
  return m_pParentHash->LastBelowBin(m_dwBin);
}

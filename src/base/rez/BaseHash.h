// Chained hash tables whose bins are intrusive lists; the base of the archive's typed tables.
#pragma once

#include "base/platform/WinTypes.h"
#include "base/rez/BaseList.h"

class CBaseHash;

// An element of a hash table: its bin links, the table it went into and its bin.
class CBaseHashItem : public CBaseListItem {
 public:
  CBaseHashItem() : m_pParentHash(nullptr), m_dwBin(0) {}
  virtual ~CBaseHashItem() {}
  // The bin this item belongs in; the table is already recorded when it is asked.
  virtual DWORD HashFunc() = 0;

  CBaseHashItem* Next() const;
  CBaseHashItem* Prev() const;
  CBaseHashItem* NextInBin() const { return static_cast<CBaseHashItem*>(CBaseListItem::Next()); }
  CBaseHash* GetParentHash() const { return m_pParentHash; }
  DWORD GetBin() const { return m_dwBin; }

 private:
  friend class CBaseHash;
  CBaseHash* m_pParentHash;
  DWORD m_dwBin;
};

// A table that links but never owns its items. Iteration runs over the bins in
// ascending order and, inside a bin, from the newest item to the oldest.
class CBaseHash {
 public:
  struct CHashBin : public CBaseListItem {
    CBaseList m_List;
  };

  CBaseHash() : m_dwNumBins(0), m_pBins(nullptr) {}
  explicit CBaseHash(DWORD numBins);
  virtual ~CBaseHash();
  CBaseHash(const CBaseHash&) = delete;
  CBaseHash& operator=(const CBaseHash&) = delete;

  // False (nothing linked) for a null item or a table without bins.
  bool Insert(CBaseHashItem* item);
  void Delete(CBaseHashItem* item);
  CBaseHashItem* GetFirst() const;
  CBaseHashItem* GetLast() const;
  CBaseHashItem* GetFirstInBin(DWORD bin) const;
  DWORD GetNumBins() const { return m_dwNumBins; }

 private:
  friend class CBaseHashItem;
  CBaseHashItem* FirstFromBin(DWORD bin) const;
  CBaseHashItem* LastBelowBin(DWORD bin) const;

  DWORD m_dwNumBins;
  CHashBin* m_pBins;
};

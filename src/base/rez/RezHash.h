// Typed hash tables of the archive tree: items and directories by name, types by code.
//
// The tables are templates over their owner so they stand before the tree's
// classes exist: a named owner answers GetName(), a typed owner GetType(). An owner
// whose accessors are named otherwise declares a CRezHashKey specialisation before its
// own class and defines the specialisation's function after it.
#pragma once

#include <cstring>

#include "base/platform/WinTypes.h"
#include "base/rez/BaseHash.h"

template <class TOwner>
struct CRezHashKey {
  static const char* Name(const TOwner& owner) { return owner.GetName(); }
  static DWORD Code(const TOwner& owner) { return owner.GetType(); }
};

// Name equality of the archive: exact, or ignoring the case of ASCII letters only.
inline bool RezHash_NamesEqual(const char* a, const char* b, bool ignoreCase) {
  if (!a || !b) return false;
  if (!ignoreCase) return std::strcmp(a, b) == 0;
  for (;; ++a, ++b) {
    unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    if (ca >= 'a' && ca <= 'z') ca = static_cast<unsigned char>(ca - 32);
    if (cb >= 'a' && cb <= 'z') cb = static_cast<unsigned char>(cb - 32);
    if (ca != cb) return false;
    if (ca == 0) return true;
  }
}

// Bin of a name: its length modulo the bin count; a null name goes to bin 0.
inline DWORD RezHash_NameBin(const char* name, DWORD numBins) {
  if (!name || numBins == 0) return 0;
  return static_cast<DWORD>(std::strlen(name) % numBins);
}

inline DWORD RezHash_CodeBin(DWORD code, DWORD numBins) { return numBins ? code % numBins : 0; }

template <class TOwner> class CRezNameHashTable;
template <class TOwner> class CRezCodeHashTable;
template <class TOwner> class CRezIdHashTable;

// Link of an owner kept by name (items, directories).
template <class TOwner>
class CRezNameHashLink : public CBaseHashItem {
 public:
  CRezNameHashLink() : m_pOwner(nullptr) {}
  DWORD HashFunc() override {
    if (!m_pOwner || !GetParentHash()) return 0;
    return RezHash_NameBin(CRezHashKey<TOwner>::Name(*m_pOwner), GetParentHash()->GetNumBins());
  }
  void SetOwner(TOwner* owner) { m_pOwner = owner; }
  TOwner* GetOwner() const { return m_pOwner; }
  CRezNameHashLink* Next() const { return static_cast<CRezNameHashLink*>(CBaseHashItem::Next()); }
  CRezNameHashLink* NextInBin() const { return static_cast<CRezNameHashLink*>(CBaseHashItem::NextInBin()); }
  CRezNameHashTable<TOwner>* GetParentHash() const {
    return static_cast<CRezNameHashTable<TOwner>*>(CBaseHashItem::GetParentHash());
  }

  // The names the archive tree uses for these operations.
  void SetRezItm(TOwner* owner) { m_pOwner = owner; }
  TOwner* GetRezItm() const { return m_pOwner; }
  void SetRezDir(TOwner* owner) { m_pOwner = owner; }
  TOwner* GetRezDir() const { return m_pOwner; }

 private:
  TOwner* m_pOwner;
};

// Link of an owner kept by type code.
template <class TOwner>
class CRezCodeHashLink : public CBaseHashItem {
 public:
  CRezCodeHashLink() : m_pOwner(nullptr) {}
  DWORD HashFunc() override {
    if (!m_pOwner || !GetParentHash()) return 0;
    return RezHash_CodeBin(CRezHashKey<TOwner>::Code(*m_pOwner), GetParentHash()->GetNumBins());
  }
  void SetRezTyp(TOwner* owner) { m_pOwner = owner; }
  TOwner* GetRezTyp() const { return m_pOwner; }
  CRezCodeHashLink* Next() const { return static_cast<CRezCodeHashLink*>(CBaseHashItem::Next()); }
  CRezCodeHashLink* NextInBin() const { return static_cast<CRezCodeHashLink*>(CBaseHashItem::NextInBin()); }
  CRezCodeHashTable<TOwner>* GetParentHash() const {
    return static_cast<CRezCodeHashTable<TOwner>*>(CBaseHashItem::GetParentHash());
  }

 private:
  TOwner* m_pOwner;
};

// Link of the by-id table, which this system never fills.
template <class TOwner>
class CRezIdHashLink : public CBaseHashItem {
 public:
  DWORD HashFunc() override { return 0; }
  CRezIdHashLink* Next() const { return static_cast<CRezIdHashLink*>(CBaseHashItem::Next()); }
};

template <class TOwner>
class CRezNameHashTable : public CBaseHash {
 public:
  using Link = CRezNameHashLink<TOwner>;
  explicit CRezNameHashTable(DWORD numBins = 1) : CBaseHash(numBins) {}
  bool Insert(Link* link) { return CBaseHash::Insert(link); }
  void Delete(Link* link) { CBaseHash::Delete(link); }
  Link* GetFirst() const { return static_cast<Link*>(CBaseHash::GetFirst()); }
  Link* GetFirstInBin(DWORD bin) const { return static_cast<Link*>(CBaseHash::GetFirstInBin(bin)); }
  DWORD HashFunc(const char* name) const { return RezHash_NameBin(name, GetNumBins()); }
  // Searches only the name's own bin, newest first.
  TOwner* Find(const char* name, bool ignoreCase) const {
    if (!name) return nullptr;
    for (Link* link = GetFirstInBin(HashFunc(name)); link; link = link->NextInBin()) {
      TOwner* owner = link->GetOwner();
      if (owner && RezHash_NamesEqual(CRezHashKey<TOwner>::Name(*owner), name, ignoreCase)) return owner;
    }
    return nullptr;
  }
};

template <class TOwner>
class CRezCodeHashTable : public CBaseHash {
 public:
  using Link = CRezCodeHashLink<TOwner>;
  explicit CRezCodeHashTable(DWORD numBins = 1) : CBaseHash(numBins) {}
  bool Insert(Link* link) { return CBaseHash::Insert(link); }
  void Delete(Link* link) { CBaseHash::Delete(link); }
  Link* GetFirst() const { return static_cast<Link*>(CBaseHash::GetFirst()); }
  Link* GetFirstInBin(DWORD bin) const { return static_cast<Link*>(CBaseHash::GetFirstInBin(bin)); }
  DWORD HashFunc(DWORD code) const { return RezHash_CodeBin(code, GetNumBins()); }
  TOwner* Find(DWORD code) const {
    for (Link* link = GetFirstInBin(HashFunc(code)); link; link = link->NextInBin()) {
      TOwner* owner = link->GetRezTyp();
      if (owner && CRezHashKey<TOwner>::Code(*owner) == code) return owner;
    }
    return nullptr;
  }
};

// Built without bins: never filled, present so the tree keeps its by-id slot.
template <class TOwner>
class CRezIdHashTable : public CBaseHash {
 public:
  using Link = CRezIdHashLink<TOwner>;
  CRezIdHashTable() {}
  void Delete(Link* link) { CBaseHash::Delete(link); }
  Link* GetFirst() const { return static_cast<Link*>(CBaseHash::GetFirst()); }
};

class CRezItm;
class CRezTyp;
class CRezDir;

using CRezItmHashByName = CRezNameHashLink<CRezItm>;
using CRezDirHash = CRezNameHashLink<CRezDir>;
using CRezTypeHash = CRezCodeHashLink<CRezTyp>;
using CRezItmHashByID = CRezIdHashLink<CRezItm>;
using CRezItmHashTableByName = CRezNameHashTable<CRezItm>;
using CRezDirHashTable = CRezNameHashTable<CRezDir>;
using CRezTypeHashTable = CRezCodeHashTable<CRezTyp>;
using CRezItmHashTableByID = CRezIdHashTable<CRezItm>;

// CFenReColorMgr: named recolours read from the [recolor] sections of the info store, and the
// making, copying and freeing of the recolour descriptors that image drawing hands to the blits.
#pragma once

#include "base/fen/FenList.h"
#include "devices/display/DirectSurfReColor.h"

class CFenInfo;
class CFenInfoElem;

// A named recolour: its name (a heap copy it owns) and its descriptor chain (which it does not own).
class CFenReColorElem : public CFenBaseListElem {
 public:
  CFenReColorElem(const char* name, CDirectSurfReColor* chain);
  ~CFenReColorElem();
  CFenReColorElem(const CFenReColorElem&) = delete;
  CFenReColorElem& operator=(const CFenReColorElem&) = delete;

  // Appends the descriptor (its next cleared) at the end of the chain.
  void AddReColor(CDirectSurfReColor* recolor);
  CFenReColorElem* Next() const { return static_cast<CFenReColorElem*>(CFenBaseListElem::Next()); }
  const char* GetName() const { return m_pszName; }
  CDirectSurfReColor* GetReColor() const { return m_pReColor; }

 private:
  char* m_pszName = nullptr;
  CDirectSurfReColor* m_pReColor = nullptr;
};

class CFenReColorList : public CFenBaseList {
 public:
  // The first element whose name equals name without regard to case; null for null.
  CFenReColorElem* FindByName(const char* name) const;
  CFenReColorElem* GetFirst() const { return static_cast<CFenReColorElem*>(CFenBaseList::GetFirst()); }
};

// A descriptor the manager made, owned by this element.
class CFenUserReColorElem : public CFenBaseListElem {
 public:
  explicit CFenUserReColorElem(CDirectSurfReColor* recolor) : m_pReColor(recolor) {}
  ~CFenUserReColorElem() { delete m_pReColor; }
  CFenUserReColorElem(const CFenUserReColorElem&) = delete;
  CFenUserReColorElem& operator=(const CFenUserReColorElem&) = delete;

  CFenUserReColorElem* Next() const { return static_cast<CFenUserReColorElem*>(CFenBaseListElem::Next()); }
  CDirectSurfReColor* GetReColor() const { return m_pReColor; }

 private:
  CDirectSurfReColor* m_pReColor;
};

class CFenUserReColorList : public CFenBaseList {
 public:
  // The element holding exactly that descriptor; null for null.
  CFenUserReColorElem* FindByReColor(const CDirectSurfReColor* recolor) const;
  CFenUserReColorElem* GetFirst() const { return static_cast<CFenUserReColorElem*>(CFenBaseList::GetFirst()); }
};

class CFenReColorMgr {
 public:
  CFenReColorMgr() = default;
  // Ends the manager and frees every descriptor it still keeps.
  ~CFenReColorMgr();
  CFenReColorMgr(const CFenReColorMgr&) = delete;
  CFenReColorMgr& operator=(const CFenReColorMgr&) = delete;

  // Reads the [recolor] sections (info may be null). False when already initialised, and false
  // when memory ran out while reading: the recolours read until then are kept and the manager
  // counts as initialised.
  bool Init(CFenInfo* info);
  void Term();
  bool IsInitialized() const { return m_bInitialized; }

  // The chain of the recolour of that name (the last one read of two with the same name); null
  // when not initialised or unknown. The chain stays the manager's until Term.
  CDirectSurfReColor* GetReColor(const char* name) const;
  // A fresh range map (type 1: full ranges, identity tables) or RGB select (type 3: divisor 1,
  // the rest 0), kept by the manager; null for another type or when memory runs out.
  CDirectSurfReColor* CreateReColor(int type);
  // A copy of one descriptor with next null, kept by the manager; null for null or another type.
  CDirectSurfReColor* CloneDirectSurfReColor(const CDirectSurfReColor* source);
  // Frees a descriptor this manager made; nothing for any other pointer.
  void FreeReColor(CDirectSurfReColor* recolor);
  // Fills the three tables over the map's ranges with a linear run from the to-low colour to the
  // to-high colour (red bits 0-7, green 8-15, blue 16-23); entries outside the ranges stay.
  void ComputeReColorRangeMapFromLowHighRGB(CDirectSurfReColorRangeMap* map, unsigned long toLow, unsigned long toHigh);

  CFenReColorList& GetReColorList() { return m_ReColors; }

  // Fault injection for tests: after count more allocations every allocation of the manager
  // fails, as when memory runs out; -1 lifts the limit.
  static void SetAllocationLimit(int count) { s_nAllocationsLeft = count; }

 private:
  static bool MayAllocate();
  static CDirectSurfReColor* Internal_CreateReColor(int type);
  static CDirectSurfReColor* Internal_CloneDirectSurfReColor(const CDirectSurfReColor* source);
  static void Internal_ComputeReColorRangeMapFromLowHighRGB_OneColor(BYTE* table, BYTE low, BYTE high, int toLow,
                                                                     int toHigh);
  // Records a made descriptor; frees it and answers null when the record cannot be made.
  CDirectSurfReColor* Keep(CDirectSurfReColor* recolor);
  // Puts a named element at the front; false when memory ran out.
  bool AddNamed(const char* name, CDirectSurfReColor* chain);
  // One section of the first pass; false when memory ran out.
  bool ReadSection(const CFenInfoElem& section, const char* name, const char* type);

  CFenReColorList m_ReColors;
  CFenUserReColorList m_UserReColors;
  bool m_bInitialized = false;
  static int s_nAllocationsLeft;
};

// The game's recolours: read at start-up from "info\recolor.fif", ended at shut-down.
extern CFenReColorMgr g_FenReColorMgr;

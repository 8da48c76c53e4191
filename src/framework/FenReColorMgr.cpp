// The named recolours: reading [recolor] sections into descriptors and chains, and keeping every
// descriptor the manager made until it is freed or the manager ends.
#include "framework/FenReColorMgr.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/fen/FenInfo.h"
#include "base/fen/FenLog.h"
#include "base/fen/FenMath.h"
#include "base/fen/FenStrFuncs.h"

// Turns "recolor" sections of the info store into descriptors that can be looked up by name. Two
// lists work together: m_UserReColors holds a record for each descriptor made and owns it, while
// m_ReColors holds names that merely point at those descriptors. CreateReColor and
// CloneDirectSurfReColor both pass through Keep, which makes the owning record before the
// descriptor is handed out. Init reads the single recolours first and then links copies of them
// into chains; GetReColor answers from the names until Term empties both lists.
CFenReColorMgr g_FenReColorMgr;

// Negative means no limit. A named single recolour uses up three: the descriptor, its owning
// record and the name element. With a limit of 2, CreateReColor succeeds and AddNamed then fails.
int CFenReColorMgr::s_nAllocationsLeft = -1;

// ---- elements and lists ----

CFenReColorElem::CFenReColorElem(const char* name, CDirectSurfReColor* chain) : m_pReColor(chain) {
  if (name) {
    const size_t n = std::strlen(name) + 1;
    // A failed copy leaves m_pszName null, which AddNamed takes as out of memory. Init passes a
    // null name on purpose for its temporary chain.
    m_pszName = new (std::nothrow) char[n];
    if (m_pszName) std::memcpy(m_pszName, name, n);
  }
}

CFenReColorElem::~CFenReColorElem() { delete[] m_pszName; }

void CFenReColorElem::AddReColor(CDirectSurfReColor* recolor) {
  if (!recolor) return;
  // Joins this one descriptor: if it headed a chain of its own, the link to the rest is dropped
  // here.
  recolor->m_pNext = nullptr;
  if (!m_pReColor) {
    m_pReColor = recolor;
    return;
  }
  CDirectSurfReColor* last = m_pReColor;
  while (last->m_pNext) last = last->m_pNext;
  last->m_pNext = recolor;
}

CFenReColorElem* CFenReColorList::FindByName(const char* name) const {
  if (!name) return nullptr;
  // AddNamed inserts at the front, so of two equal names the one read later is met first.
  for (CFenReColorElem* e = GetFirst(); e; e = e->Next())
    if (e->GetName() && strcasecmp(e->GetName(), name) == 0) return e;
  return nullptr;
}

CFenUserReColorElem* CFenUserReColorList::FindByReColor(const CDirectSurfReColor* recolor) const {
  if (!recolor) return nullptr;
  for (CFenUserReColorElem* e = GetFirst(); e; e = e->Next())
    if (e->GetReColor() == recolor) return e;
  return nullptr;
}

// ---- descriptors ----

bool CFenReColorMgr::MayAllocate() {
  if (s_nAllocationsLeft < 0) return true;
  if (s_nAllocationsLeft == 0) return false;
  --s_nAllocationsLeft;
  return true;
}

CDirectSurfReColor* CFenReColorMgr::Internal_CreateReColor(int type) {
  if (type == DSRC_TYPE_RANGEMAP) {
    if (!MayAllocate()) return nullptr;
    auto* map = new (std::nothrow) CDirectSurfReColorRangeMap;
    if (!map) return nullptr;
    CDirectSurfReColorComplexRangeMapColor& c = map->m_Color;
    c.m_byRedLow = c.m_byGreenLow = c.m_byBlueLow = 0;
    c.m_byRedHigh = c.m_byGreenHigh = c.m_byBlueHigh = 255;
    // Identity tables make each value map to itself, so a range filled in later changes just its
    // own entries.
    for (int v = 0; v < 256; ++v) c.m_byRedMap[v] = c.m_byGreenMap[v] = c.m_byBlueMap[v] = static_cast<BYTE>(v);
    return map;
  }
  if (type == DSRC_TYPE_RGBSELECT) {
    if (!MayAllocate()) return nullptr;
    auto* select = new (std::nothrow) CDirectSurfReColorRGBSelect;
    if (select) select->m_wDivisor = 1;
    return select;
  }
  return nullptr;
}

CDirectSurfReColor* CFenReColorMgr::Internal_CloneDirectSurfReColor(const CDirectSurfReColor* source) {
  if (!source) return nullptr;
  CDirectSurfReColor* copy = Internal_CreateReColor(source->m_nType);
  if (!copy) return nullptr;
  if (source->m_nType == DSRC_TYPE_RANGEMAP)
    static_cast<CDirectSurfReColorRangeMap*>(copy)->m_Color =
        static_cast<const CDirectSurfReColorRangeMap*>(source)->m_Color;
  else
    *static_cast<CDirectSurfReColorRGBSelect*>(copy) = *static_cast<const CDirectSurfReColorRGBSelect*>(source);
  // Assigning a whole RGB select brings over the source's link as well; without this the copy
  // would lead on into the source's chain.
  copy->m_pNext = nullptr;
  return copy;
}

// Takes over the descriptor whether or not it succeeds: on failure it is already deleted, so the
// caller must not touch it again.
CDirectSurfReColor* CFenReColorMgr::Keep(CDirectSurfReColor* recolor) {
  if (!recolor) return nullptr;
  CFenUserReColorElem* elem = MayAllocate() ? new (std::nothrow) CFenUserReColorElem(recolor) : nullptr;
  if (!elem) {
    delete recolor;
    return nullptr;
  }
  m_UserReColors.InsertFirst(elem);
  return recolor;
}

CDirectSurfReColor* CFenReColorMgr::CreateReColor(int type) { return Keep(Internal_CreateReColor(type)); }

CDirectSurfReColor* CFenReColorMgr::CloneDirectSurfReColor(const CDirectSurfReColor* source) {
  return Keep(Internal_CloneDirectSurfReColor(source));
}

// The record's destructor deletes the descriptor. Names are not searched, so a descriptor that a
// named recolour or a chain still points at must not be passed here.
void CFenReColorMgr::FreeReColor(CDirectSurfReColor* recolor) {
  CFenUserReColorElem* elem = m_UserReColors.FindByReColor(recolor);
  if (!elem) return;
  m_UserReColors.Delete(elem);
  delete elem;
}

// The bounds may come in either order, but toLow always goes to the smaller one: 200 and 100 fill
// entries 100 to 200 just as 100 and 200 do. With toLow 0 and toHigh 50, entry 150 becomes 25. The
// counter is an int because a BYTE could never pass a high bound of 255.
void CFenReColorMgr::Internal_ComputeReColorRangeMapFromLowHighRGB_OneColor(BYTE* table, BYTE low, BYTE high, int toLow,
                                                                            int toHigh) {
  const int lo = std::min(low, high), hi = std::max(low, high);
  for (int v = lo; v <= hi; ++v) table[v] = static_cast<BYTE>(CFenMath::ScaleToRange(lo, hi, toLow, toHigh, v));
}

void CFenReColorMgr::ComputeReColorRangeMapFromLowHighRGB(CDirectSurfReColorRangeMap* map, unsigned long toLow,
                                                          unsigned long toHigh) {
  if (!map) return;
  CDirectSurfReColorComplexRangeMapColor& c = map->m_Color;
  // For example 0x804020 gives red 32 (shift 0), green 64 (shift 8) and blue 128 (shift 16).
  auto channel = [](unsigned long rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); };
  Internal_ComputeReColorRangeMapFromLowHighRGB_OneColor(c.m_byRedMap, c.m_byRedLow, c.m_byRedHigh, channel(toLow, 0),
                                                         channel(toHigh, 0));
  Internal_ComputeReColorRangeMapFromLowHighRGB_OneColor(c.m_byGreenMap, c.m_byGreenLow, c.m_byGreenHigh,
                                                         channel(toLow, 8), channel(toHigh, 8));
  Internal_ComputeReColorRangeMapFromLowHighRGB_OneColor(c.m_byBlueMap, c.m_byBlueLow, c.m_byBlueHigh,
                                                         channel(toLow, 16), channel(toHigh, 16));
}

// ---- reading ----

namespace {

// The next number of a blank-separated list (0 when there is none) clamped to low..high.
int ParseClamped(const char* text, int& pos, int low, int high) {
  return CFenMath::Clamp(FenParseInt(text, pos), low, high);
}

// Serves for range bounds and for plain colours. The shared pos carries the reading from one
// number to the next: "300 20" gives 255, 20 and 0.
void ParseRange(const char* text, BYTE& red, BYTE& green, BYTE& blue) {
  int pos = 0;
  red = static_cast<BYTE>(ParseClamped(text, pos, 0, 255));
  green = static_cast<BYTE>(ParseClamped(text, pos, 0, 255));
  blue = static_cast<BYTE>(ParseClamped(text, pos, 0, 255));
}

// One number per table entry from low to high.
void ParseRawTable(const char* text, BYTE* table, BYTE low, BYTE high) {
  int pos = 0;
  for (int v = low; v <= high; ++v) table[v] = static_cast<BYTE>(ParseClamped(text, pos, 0, 255));
}

}  // namespace

// On failure the chain is not freed here; its descriptors stay with their records in
// m_UserReColors.
bool CFenReColorMgr::AddNamed(const char* name, CDirectSurfReColor* chain) {
  CFenReColorElem* elem = MayAllocate() ? new (std::nothrow) CFenReColorElem(name, chain) : nullptr;
  if (elem && !elem->GetName()) {
    delete elem;
    elem = nullptr;
  }
  if (!elem) return false;
  m_ReColors.InsertFirst(elem);
  return true;
}

bool CFenReColorMgr::ReadSection(const CFenInfoElem& section, const char* name, const char* type) {
  const bool linear = strcasecmp(type, "rangemap_linear") == 0;
  const bool raw = strcasecmp(type, "rangemap_raw") == 0;
  if (linear || raw) {
    auto* map = static_cast<CDirectSurfReColorRangeMap*>(CreateReColor(DSRC_TYPE_RANGEMAP));
    if (!map) return false;
    CDirectSurfReColorComplexRangeMapColor& c = map->m_Color;
    // The from-bounds must be read before the tables, since both ways of filling them run over
    // these bounds.
    ParseRange(section.GetVal("fromlow", nullptr), c.m_byRedLow, c.m_byGreenLow, c.m_byBlueLow);
    ParseRange(section.GetVal("fromhigh", nullptr), c.m_byRedHigh, c.m_byGreenHigh, c.m_byBlueHigh);
    if (linear) {
      int pos = 0;
      const DWORD toLow = FenParseRGB(section.GetVal("tolow", nullptr), pos);
      // The position belongs to one text, so it starts again for the next value.
      pos = 0;
      const DWORD toHigh = FenParseRGB(section.GetVal("tohigh", nullptr), pos);
      ComputeReColorRangeMapFromLowHighRGB(map, toLow, toHigh);
    } else {
      ParseRawTable(section.GetVal("red", nullptr), c.m_byRedMap, c.m_byRedLow, c.m_byRedHigh);
      ParseRawTable(section.GetVal("green", nullptr), c.m_byGreenMap, c.m_byGreenLow, c.m_byGreenHigh);
      ParseRawTable(section.GetVal("blue", nullptr), c.m_byBlueMap, c.m_byBlueLow, c.m_byBlueHigh);
    }
    return AddNamed(name, map);
  }
  if (strcasecmp(type, "rgbselect") == 0) {
    auto* select = static_cast<CDirectSurfReColorRGBSelect*>(CreateReColor(DSRC_TYPE_RGBSELECT));
    if (!select) return false;
    int pos = 0;
    const char* weights = section.GetVal("select", nullptr);
    select->m_bySelectRed = static_cast<BYTE>(ParseClamped(weights, pos, 0, 63));
    select->m_bySelectGreen = static_cast<BYTE>(ParseClamped(weights, pos, 0, 63));
    select->m_bySelectBlue = static_cast<BYTE>(ParseClamped(weights, pos, 0, 63));
    ParseRange(section.GetVal("color", nullptr), select->m_byRed, select->m_byGreen, select->m_byBlue);
    if (const char* add = section.GetVal("add", nullptr)) {
      pos = 0;
      select->m_nAddRed = static_cast<int16_t>(ParseClamped(add, pos, -255, 255));
      select->m_nAddGreen = static_cast<int16_t>(ParseClamped(add, pos, -255, 255));
      select->m_nAddBlue = static_cast<int16_t>(ParseClamped(add, pos, -255, 255));
    }
    if (const char* divisor = section.GetVal("divisor", nullptr)) {
      pos = 0;  // atoi's reading: a text without a number is 0, which becomes 1
      select->m_wDivisor = static_cast<uint16_t>(CFenMath::Clamp(FenParseInt(divisor, pos), 1, 65535));
    } else {
      // Without a divisor the sum of the weights is used: 10, 20 and 30 give 60. Three zero
      // weights would give 0, so the result is raised to 1.
      const int sum = select->m_bySelectRed + select->m_bySelectGreen + select->m_bySelectBlue;
      select->m_wDivisor = static_cast<uint16_t>(std::max(sum, 1));
    }
    return AddNamed(name, select);
  }
  // "multi" also ends up here and is left to Init's second pass; false is kept for running out of
  // memory.
  return true;  // another type word: skipped
}

bool CFenReColorMgr::Init(CFenInfo* info) {
  if (m_bInitialized) return false;
  // Set before reading, so that Term also cleans up after an Init that failed half way.
  m_bInitialized = true;
  const CFenInfoType* sections = info ? info->GetType("recolor") : nullptr;
  if (!sections) return true;

  bool outOfMemory = false;
  for (const CFenInfoElem* s = sections->GetFirstElem(); s && !outOfMemory; s = s->Next()) {
    const char* name = s->GetVal("name", nullptr);
    const char* type = s->GetVal("type", nullptr);
    if (name && type && !ReadSection(*s, name, type)) outOfMemory = true;
  }
  // Chains of copies, after every single recolour exists, so a part may name one defined later.
  for (const CFenInfoElem* s = sections->GetFirstElem(); s && !outOfMemory; s = s->Next()) {
    const char* name = s->GetVal("name", nullptr);
    const char* type = s->GetVal("type", nullptr);
    if (!name || !type || strcasecmp(type, "multi") != 0) continue;
    // Nameless helper on the stack: its destructor does not free the descriptors, so they outlive
    // it and AddNamed can take over the head of the chain.
    CFenReColorElem chain(nullptr, nullptr);
    for (const CFenInfoElemParam* p = s->GetFirstParam(); p && !outOfMemory; p = p->Next()) {
      const char* key = p->GetName();
      // Something must follow "recolor" in the key: "recolor1" counts, a bare "recolor" does not.
      // What follows is not read; parts are joined in the order the parameters are listed.
      if (!key || std::strlen(key) <= 7 || strncasecmp(key, "recolor", 7) != 0) continue;
      const CFenReColorElem* part = m_ReColors.FindByName(p->GetVal());
      if (!part || !part->GetReColor()) continue;
      // Linking writes m_pNext, so using the original would tie the single recolour to this chain
      // and disturb other chains naming it. One descriptor is copied, so a part that is itself a
      // chain gives just its first.
      CDirectSurfReColor* copy = CloneDirectSurfReColor(part->GetReColor());
      if (!copy)
        outOfMemory = true;
      else
        chain.AddReColor(copy);
    }
    // A chain for which no part was found gets no name, so looking it up gives null.
    if (!outOfMemory && chain.GetReColor() && !AddNamed(name, chain.GetReColor())) outOfMemory = true;
  }
  if (outOfMemory) {
    // What was read stays usable (and is freed by Term); the caller learns that some is missing.
    g_Log.printf("ERROR - CFenReColorMgr::Init() - out of memory while reading recolours\n");
    return false;
  }
  return true;
}

// Also frees descriptors that callers got from CreateReColor or CloneDirectSurfReColor, even those
// made before Init, so no such pointer may be used afterwards.
void CFenReColorMgr::Term() {
  if (!m_bInitialized) return;
  while (CFenReColorElem* e = m_ReColors.GetFirst()) {
    m_ReColors.Delete(e);
    delete e;
  }
  while (CFenUserReColorElem* e = m_UserReColors.GetFirst()) {
    m_UserReColors.Delete(e);
    delete e;
  }
  m_bInitialized = false;
}

CFenReColorMgr::~CFenReColorMgr() {
  Term();
  // Descriptors made while not initialised are not Term's to free, but nobody else will.
  while (CFenUserReColorElem* e = m_UserReColors.GetFirst()) {
    m_UserReColors.Delete(e);
    delete e;
  }
}

CDirectSurfReColor* CFenReColorMgr::GetReColor(const char* name) const {
  // Still passes after an Init that ran out of memory, so the recolours read by then can be found.
  if (!m_bInitialized) return nullptr;
  const CFenReColorElem* e = m_ReColors.FindByName(name);
  return e ? e->GetReColor() : nullptr;
}

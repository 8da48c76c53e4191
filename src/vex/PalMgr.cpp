// The palette registry: adding from files, data and archive items, look-up and removal.
#include "vex/PalMgr.h"

#include <cstring>

#include "base/rez/RezMgr.h"
#include "vex/Pal.h"

namespace {

// Keeps palettes in a map by name and owns the ones in it. The Add methods take their source data,
// build a palette through Make and hand it to Register, which stores it and destroys the one it
// replaces. The paths that take a palette out also clear the active pointer when it refers to that
// palette.
constexpr DWORD kPcxType = DWORD('P') << 16 | DWORD('C') << 8 | DWORD('X');

}  // namespace

// The callable picks the Init form, so building and clean-up stay in one place. The id is the
// count before registration: with three palettes registered the new one gets id 3.
template <class InitFn>
CPal* CPalMgr::Make(InitFn init) {
  CPal* palette = new CPal(m_pVex, DWORD(GetNumPalettes()), 0);
  if (!init(*palette)) {
    delete palette;
    return nullptr;
  }
  return palette;
}

const char* CPalMgr::NameFor(CRezItm* item, const char* name, char (&buffer)[80]) {
  const char* source = name ? name : item->GetName();
  std::strncpy(buffer, source, sizeof(buffer) - 1);
  // strncpy writes no terminator when the source fills the buffer, so the last byte is set by
  // hand.
  buffer[sizeof(buffer) - 1] = 0;
  return buffer;
}

CPal* CPalMgr::Register(CPal* palette, const char* name) {
  if (!palette || !name) return nullptr;
  CObject* old = nullptr;
  // A replaced palette is destroyed rather than left unowned.
  if (m_mapPalettes.Lookup(name, old) && old != palette) {
    if (m_pActive == old) m_pActive = nullptr;
    delete static_cast<CPal*>(old);
  }
  m_mapPalettes.SetAt(name, palette);
  return palette;
}

CPal* CPalMgr::AddPalette(const char* path, const char* name, DWORD flags) {
  // Tested before Make, because Register refuses a null name and the new palette would then have
  // no owner.
  if (!name) return nullptr;
  return Register(Make([&](CPal& p) { return p.Init(path, flags); }), name);
}

CPal* CPalMgr::AddPalette(const BYTE* rgb, const char* name, DWORD flags) {
  if (!name) return nullptr;
  return Register(Make([&](CPal& p) { return p.Init(rgb, flags); }), name);
}

CPal* CPalMgr::AddPalette(CRezItm* item, const char* name, DWORD flags) {
  if (!item) return nullptr;
  const BYTE* data = item->Load();
  if (!data) return nullptr;
  // Raw palette data is 768 bytes of triplets; anything shorter is refused before it is read.
  CPal* palette = item->GetSize() >= 768 ? Make([&](CPal& p) { return p.Init(data, flags); }) : nullptr;
  char buffer[80];
  if (palette) Register(palette, NameFor(item, name, buffer));
  item->UnLoad();
  return palette;
}

CPal* CPalMgr::AddPaletteFromPcx(CRezItm* item, const char* name, DWORD flags) {
  if (!item || item->GetType() != kPcxType) return nullptr;
  const BYTE* data = item->Load();
  if (!data) return nullptr;
  const DWORD size = item->GetSize();
  CPal* palette = Make([&](CPal& p) { return p.InitPcx(data, size, flags); });
  char buffer[80];
  return palette ? Register(palette, NameFor(item, name, buffer)) : nullptr;
}

CPal* CPalMgr::GetPalette(const char* name) const {
  CObject* found = nullptr;
  return name && m_mapPalettes.Lookup(name, found) ? static_cast<CPal*>(found) : nullptr;
}

BOOL CPalMgr::RemovePalette(const char* name) {
  CPal* palette = GetPalette(name);
  if (!palette) return 0;
  if (m_pActive == palette) m_pActive = nullptr;
  m_mapPalettes.RemoveKey(name);
  delete palette;
  return 1;
}

BOOL CPalMgr::RemovePalette(CPal* palette) {
  if (m_pActive == palette) m_pActive = nullptr;
  if (!palette) return 0;
  for (POSITION pos = m_mapPalettes.GetStartPosition(); pos;) {
    CString key;
    CObject* value = nullptr;
    m_mapPalettes.GetNextAssoc(pos, key, value);
    if (value == palette) {
      // The loop ends with this removal, so pos is not used again after the map has changed.
      m_mapPalettes.RemoveKey(key);
      delete palette;
      return 1;
    }
  }
  return 0;
}

void CPalMgr::RemovePalettes() {
  for (POSITION pos = m_mapPalettes.GetStartPosition(); pos;) {
    CString key;
    CObject* value = nullptr;
    m_mapPalettes.GetNextAssoc(pos, key, value);
    delete static_cast<CPal*>(value);
  }
  // The map holds plain pointers and does not delete its objects, so they are destroyed in the
  // loop above and only the entries go here.
  m_mapPalettes.RemoveAll();
  m_pActive = nullptr;
}

void CPalMgr::Term() {
  RemovePalettes();
  CVexObj::Term();
}

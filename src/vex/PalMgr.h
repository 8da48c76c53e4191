// The engine's palette registry: palettes by exact name and the active palette that 8-bit paths
// consult. On the game's 32-bit display no palette is ever made, so the active one stays null.
#pragma once

#include "base/platform/MFCMaps.h"
#include "vex/VexObj.h"

class CPal;
class CRezItm;

class CPalMgr : public CVexObj {
 public:
  CPalMgr(CVex* vex, DWORD id, DWORD flags) : CVexObj(vex, id, flags) {}
  ~CPalMgr() override { CPalMgr::Term(); }
  using CVexObj::Init;
  int GetType() override { return VEXTYPE_PALMGR; }
  void Term() override;

  // Each makes a palette and registers it (an equal name's entry is replaced); null, with the
  // registry unchanged, when the source cannot be read or the device makes no palette.
  virtual CPal* AddPalette(const char* path, const char* name, DWORD flags);
  virtual CPal* AddPalette(const BYTE* rgb, const char* name, DWORD flags);
  // A null name registers the palette under the item's name (at most 79 characters).
  virtual CPal* AddPalette(CRezItm* item, const char* name, DWORD flags);
  virtual CPal* AddPaletteFromPcx(CRezItm* item, const char* name, DWORD flags);
  // Registers a palette made elsewhere; the registry owns it from here on. Null for a null
  // palette or name.
  CPal* Register(CPal* palette, const char* name);

  CPal* GetPalette(const char* name) const;
  int GetNumPalettes() const { return m_mapPalettes.GetCount(); }
  CPal* GetActivePalette() const { return m_pActive; }
  BOOL RemovePalette(const char* name);
  BOOL RemovePalette(CPal* palette);
  void RemovePalettes();

 protected:
  // A palette with the next id, initialised by init; null (and nothing kept) when init fails.
  template <class InitFn>
  CPal* Make(InitFn init);
  static const char* NameFor(CRezItm* item, const char* name, char (&buffer)[80]);

  CMapStringToOb m_mapPalettes{10};
  CMapStringToOb m_mapUnused1{10};
  CMapStringToOb m_mapUnused2{10};
  CPal* m_pActive = nullptr;
};

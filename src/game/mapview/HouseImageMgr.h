// CHouseImageMgr: the current theme of the building pictures and the lazy loading of a model's
// image sets of that theme from the archive into the engine, dropped whole when the theme changes.
#pragma once

#include <utility>
#include <vector>

#include "base/platform/WinTypes.h"

// Room of the theme text, terminator included.
inline constexpr int kHouseThemeRoom = 50;
// The building models whose pictures exist (0 the empty lot).
inline constexpr int kHouseImageMaxModel = 48;

class CHouseImageMgr {
 public:
  CHouseImageMgr() { Clear(); }
  ~CHouseImageMgr() { Term(); }

  void Clear();
  void Term() { Clear(); }
  bool Init() {
    Term();
    return true;
  }

  // False for no name; the same name (case ignored) changes nothing; otherwise every set of the old
  // theme is unloaded and the name kept in upper case (at most 49 characters).
  bool SetTheme(const char* name);
  const char* GetTheme() const { return m_szTheme; }

  // "MAPS_HOUSES_<theme>_HOUSE<model>" in a buffer each call overwrites; null without a theme.
  const char* GetImageSetPrefixForModel(int model);
  // The set-name suffix of one picture-kind flag; null for anything that is not exactly one flag.
  static const char* GetImageSetSuffixForFlag(int flag);
  const char* GetImageSetNameForModelAndFlag(int model, int flag);
  // The flags of mask (up to 2048) in ascending order into out (room for 12); how many.
  static int SeperateSetFlags(int mask, int* out);

  // Loads each flag's set unless the engine holds it already; missing folders are skipped. False
  // without a theme, for a model outside 0..48 or for a mask with no flag.
  bool LoadHouseImageSets(int model, int mask);
  // One flag's set: true when it is there or was added.
  bool LoadHouseImageSet(int model, int flag);
  // The sets of several (model, flag) pairs the engine does not hold, in that order, as
  // LoadHouseImageSet loads each, their pictures decoded together on worker threads; models
  // outside 0..48, flags that are not one flag and missing folders are skipped.
  void LoadHouseImageSetList(const std::vector<std::pair<int, int>>& wanted);
  bool UnloadHouseImageSets(int model, int mask);
  void UnloadAllHouseImageSets();
  bool OnScreenChange();
  bool OnRestore();

  // The theme's 50-byte field, zero-filled after the text. Load refuses a field without its
  // terminator; an empty text leaves no theme.
  BYTE* Save(BYTE* out, const BYTE* end) const;
  const BYTE* Load(const BYTE* in, const BYTE* end);

 private:
  bool Rebuild(bool restore);

  char m_szTheme[kHouseThemeRoom];
  char m_szPrefix[128];
  char m_szName[160];
};

extern CHouseImageMgr g_HouseImageMgr;

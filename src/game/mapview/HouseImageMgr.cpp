// CHouseImageMgr: the theme of the building pictures and its image sets, loaded on first use.
#include "game/mapview/HouseImageMgr.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/fen/FenBlock.h"
#include "base/rez/RezMgr.h"
#include "vex/ImageMgr.h"
#include "vex/Vex.h"

// Builds set names such as MAPS_HOUSES_X_HOUSE3_PAINT and uses each one both as the archive folder
// to look up and as the name of the set in the engine. Loading and unloading go through the same
// name builders, which need a theme and write into member buffers, so a returned name lasts only
// until the next one is built. A change of theme unloads the old sets while the old text is still
// there, since their names cannot be rebuilt afterwards.
extern CVex g_Vex;

CHouseImageMgr g_HouseImageMgr;

namespace {

constexpr int kNumFlags = 12;
// The suffix at index i belongs to flag 1 << i, so the order is fixed: 8 gives _LANDSCAPE, 1024
// gives _POWERON, and flag 1 gives the plain house set without a suffix. The overlay behaviours
// define the same bits for themselves.
constexpr const char* kSuffixes[kNumFlags] = {"",           "_CONSTRUCT", "_DEMOLISH", "_LANDSCAPE",
                                              "_LANDSCAPEGLOW", "_PAINT", "_PAINTGLOW", "_UPGRADE",
                                              "_ANI",       "_RESTORE",   "_POWERON",  "_POWEROFF"};

bool IsModel(int model) { return model >= 0 && model <= kHouseImageMaxModel; }

CImageMgr* Images() { return g_Vex.GetImageMgr(); }

}  // namespace

// Empties the texts only and unloads nothing; once the theme is gone, UnloadAllHouseImageSets
// returns at once, so sets that must go have to be unloaded first.
void CHouseImageMgr::Clear() {
  std::memset(m_szTheme, 0, sizeof m_szTheme);
  m_szPrefix[0] = '\0';
  m_szName[0] = '\0';
}

bool CHouseImageMgr::SetTheme(const char* name) {
  if (!name) return false;
  if (strcasecmp(name, m_szTheme) == 0) return true;
  UnloadAllHouseImageSets();
  std::memset(m_szTheme, 0, sizeof m_szTheme);
  // Stops after 49 characters, so the zero fill above leaves a terminator. The cast matters
  // because toupper is undefined for a negative char.
  for (int i = 0; i < kHouseThemeRoom - 1 && name[i]; ++i)
    m_szTheme[i] = char(std::toupper(static_cast<unsigned char>(name[i])));
  return true;
}

const char* CHouseImageMgr::GetImageSetPrefixForModel(int model) {
  if (!m_szTheme[0]) return nullptr;
  std::snprintf(m_szPrefix, sizeof m_szPrefix, "MAPS_HOUSES_%s_HOUSE%i", m_szTheme, model);
  return m_szPrefix;
}

const char* CHouseImageMgr::GetImageSetSuffixForFlag(int flag) {
  for (int i = 0; i < kNumFlags; ++i)
    if (flag == 1 << i) return kSuffixes[i];
  return nullptr;
}

const char* CHouseImageMgr::GetImageSetNameForModelAndFlag(int model, int flag) {
  const char* suffix = GetImageSetSuffixForFlag(flag);
  const char* prefix = GetImageSetPrefixForModel(model);
  if (!suffix || !prefix) return nullptr;
  // The prefix points into m_szPrefix, so the result needs a buffer of its own; snprintf must not
  // read from the text it is writing.
  std::snprintf(m_szName, sizeof m_szName, "%s%s", prefix, suffix);
  return m_szName;
}

// Only bits 0 to 11 are tested, so a mask of 65535 gives twelve flags and out gets no more than
// that. Mask 10 writes 2 and 8 and returns 2; with a null out the flags are just counted.
int CHouseImageMgr::SeperateSetFlags(int mask, int* out) {
  int n = 0;
  for (int i = 0; i < kNumFlags; ++i)
    if (mask & (1 << i)) {
      if (out) out[n] = 1 << i;
      ++n;
    }
  return n;
}

bool CHouseImageMgr::LoadHouseImageSets(int model, int mask) {
  int flags[kNumFlags];
  const int n = SeperateSetFlags(mask, flags);
  if (!m_szTheme[0] || !IsModel(model) || n == 0) return false;
  std::vector<std::pair<int, int>> wanted;
  for (int i = 0; i < n; ++i) wanted.emplace_back(model, flags[i]);
  LoadHouseImageSetList(wanted);
  // True says that the request was valid, not that each set was found.
  return true;
}

void CHouseImageMgr::LoadHouseImageSetList(const std::vector<std::pair<int, int>>& wanted) {
  CImageMgr* images = Images();
  if (!images) return;
  std::vector<std::pair<CRezDir*, std::string>> sets;
  for (const auto& [model, flag] : wanted) {
    if (!IsModel(model)) continue;
    const char* name = GetImageSetNameForModelAndFlag(model, flag);
    if (!name || images->ExistImageSet(name)) continue;
    // A set asked for twice is loaded once, as the second of two loads one by one finds it held.
    if (std::any_of(sets.begin(), sets.end(), [&](const auto& set) { return set.second == name; })) continue;
    // The pair's std::string keeps its own copy of the name, because the next round overwrites
    // m_szName.
    if (CRezDir* dir = g_RezMgr.GetDirFromPath(name)) sets.emplace_back(dir, name);
  }
  if (!sets.empty()) images->AddImageSetBatch(sets);
}

bool CHouseImageMgr::LoadHouseImageSet(int model, int flag) {
  if (!IsModel(model)) return false;
  const char* name = GetImageSetNameForModelAndFlag(model, flag);
  CImageMgr* images = Images();
  if (!name || !images) return false;
  if (images->ExistImageSet(name)) return true;
  CRezDir* dir = g_RezMgr.GetDirFromPath(name);
  if (!dir) return false;
  return images->AddImageSet(dir, name) > 0;
}

bool CHouseImageMgr::UnloadHouseImageSets(int model, int mask) {
  int flags[kNumFlags];
  const int n = SeperateSetFlags(mask, flags);
  if (!m_szTheme[0] || !IsModel(model) || n == 0) return false;
  CImageMgr* images = Images();
  // The test of images sits in the loop condition: without an image manager nothing is removed and
  // the call still returns true.
  for (int i = 0; i < n && images; ++i)
    if (const char* name = GetImageSetNameForModelAndFlag(model, flags[i])) images->RemoveImageSet(name);
  return true;
}

void CHouseImageMgr::UnloadAllHouseImageSets() {
  if (!m_szTheme[0]) return;
  // 65535 covers all twelve flags, so this asks for the removal of 49 times 12 names, whether or
  // not each set was loaded.
  for (int model = 0; model <= kHouseImageMaxModel; ++model) UnloadHouseImageSets(model, 65535);
}

bool CHouseImageMgr::Rebuild(bool restore) {
  if (!m_szTheme[0]) return true;
  char folder[96];
  // The longest theme gives 12 + 49 characters and a terminator, 62 bytes, which fits the buffer.
  std::snprintf(folder, sizeof folder, "MAPS_HOUSES_%s", m_szTheme);
  CRezDir* dir = g_RezMgr.GetDirFromPath(folder);
  if (!dir) return false;
  if (CImageMgr* images = Images()) {
    if (restore)
      images->RestoreImageSets(dir, folder, "_");
    else
      images->ReCreateImageSets(dir, folder, "_");
  }
  return true;
}

bool CHouseImageMgr::OnScreenChange() { return Rebuild(false); }
bool CHouseImageMgr::OnRestore() { return Rebuild(true); }

BYTE* CHouseImageMgr::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Text(m_szTheme, kHouseThemeRoom);
  return w.Pos();
}

const BYTE* CHouseImageMgr::Load(const BYTE* in, const BYTE* end) {
  CFenBlockReader r(in, end);
  char theme[kHouseThemeRoom];
  // The text goes into a local first, so a field that cannot be read leaves the current theme and
  // its sets as they were.
  if (!r.Text(theme, sizeof theme)) return nullptr;
  if (theme[0])
    SetTheme(theme);
  else {
    UnloadAllHouseImageSets();
    Clear();
  }
  return r.Pos();
}

// Fuzzes the level loader with damaged level files: the item is packed into an archive and read
// through CLevelMgr::Init as a level of the play screen. Whatever it reads must leave a record
// whose texts are terminated and whose save block loads back to the same bytes.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/rez/RezMgr.h"
#include "base/rez/RezPack.h"
#include "game/town/LevelMgr.h"
#include "vex/Vex.h"

// The game's one engine object, which the play screen's code refers to.
CVex g_Vex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte picks the mode and the level, so both tables of defaults are reached.
  const int mode = data[0] & 1;
  const int level = 1 + (data[0] >> 1) % 50;
  CRezPackItem item;
  char name[16];
  std::snprintf(name, sizeof name, "LEVEL%02d", level);
  item.name = name;
  item.dwType = RezFormat_StrToType("FIF");
  item.data.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  CRezPackDir levels, track, tracks, maps, root;
  levels.name = "LEVELS";
  levels.items.push_back(item);
  track.name = "TRACK2";
  track.dirs.push_back(levels);
  tracks.name = "TRACKS";
  tracks.dirs.push_back(track);
  maps.name = "MAPS";
  maps.dirs.push_back(tracks);
  root.dirs.push_back(maps);
  std::vector<BYTE> archive;
  std::string error;
  if (!RezPack_Build(root, "", archive, error)) return 0;
  if (!g_RezMgr.OpenFromMemory(archive.data(), archive.size())) return 0;
  if (!g_LevelMgr.Init(level, mode, 2)) __builtin_trap();
  const LevelDesc* desc = g_LevelMgr.GetLevelDesc();
  for (const char* text : {desc->szMapTheme, desc->szMapImageRez, desc->szMapPlotRez, desc->szMapLayoutRez})
    if (std::memchr(text, 0, kLevelTextSize) == nullptr) __builtin_trap();
  if (g_LevelMgr.GetPowerMax() == 0 || g_LevelMgr.GetLevel() != level) __builtin_trap();
  // Whatever the file says, the power sums of a full map and the event times stay far from the
  // integer limits: a start or cap beyond ten million, or a time beyond a day, was let through.
  if (desc->nPowerStart < 0 || desc->nPowerStart > 10000000 || desc->nPowerMax < 0 || desc->nPowerMax > 10000000)
    __builtin_trap();
  for (DWORD ms : {g_LevelMgr.GetLevelTimer(), g_LevelMgr.GetDamageFirstTimeMillis(),
                   g_LevelMgr.GetSellFirstTimeMillis(), g_LevelMgr.GetHelpWantedIntervalMillis(),
                   g_LevelMgr.GetParkDirtyIntervalMillis()})
    if (ms > 86400000u) __builtin_trap();
  std::vector<BYTE> once(kLevelSaveSize), again(kLevelSaveSize);
  if (!g_LevelMgr.Save(once.data(), once.data() + once.size())) __builtin_trap();
  CLevelMgr copy;
  if (!copy.Load(once.data(), once.data() + once.size())) __builtin_trap();
  if (!copy.Save(again.data(), again.data() + again.size()) || again != once) __builtin_trap();
  g_RezMgr.Close();
  return 0;
}

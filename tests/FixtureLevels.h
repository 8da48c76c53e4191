// The tests' own level set (tests/fixtures/levels/archive): level and layout files at the main
// career's paths (MAPS/TRACKS/TRACK2/...) that between them use every goal type, trigger form and
// refused goal, and stand in for the career levels the whole-game walks and the map's golden
// picture play. Laid over the sample archive, they replace the career's files of the same names, so
// a test on them passes whatever the career levels say; the player's archive never holds them.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/rez/RezMgr.h"
#include "base/rez/RezPack.h"

// The fixture tree, laid out as the archive's staging folder is.
inline std::string FixtureLevels_Folder() { return ARDV_FIXTURES_DIR "/levels/archive"; }

// Lays the fixture levels over an archive already open, replacing the items they share.
inline bool FixtureLevels_LayOver(CRezMgr& mgr) { return mgr.OpenAdditional(FixtureLevels_Folder().c_str(), true); }

// The fixture tree as a pack tree, for an archive of a test's own ("EXTRA.REZ" beside the game's).
inline CRezPackDir FixtureLevels_Tree() {
  CRezPackDir root;
  std::string error;
  if (!RezPack_ScanFolder(FixtureLevels_Folder(), root, error)) std::fprintf(stderr, "fixture levels: %s\n", error.c_str());
  return root;
}

// Puts new text into an item of a pack tree by its path ("MAPS/TRACKS/TRACK2/LEVELS/LEVEL01.FIF");
// false when the tree has no such item.
inline bool FixtureLevels_Replace(CRezPackDir& root, const std::string& path, const std::string& text) {
  CRezPackDir* dir = &root;
  size_t start = 0;
  for (size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1) {
    const std::string name = path.substr(start, slash - start);
    auto it = std::find_if(dir->dirs.begin(), dir->dirs.end(), [&](const CRezPackDir& d) { return d.name == name; });
    if (it == dir->dirs.end()) return false;
    dir = &*it;
  }
  const std::string file = path.substr(start);
  const std::string name = file.substr(0, file.rfind('.'));
  for (CRezPackItem& item : dir->items)
    if (item.name == name) {
      item.sourcePath.clear();  // a scanned item's bytes come from its file unless this is empty
      item.size = 0;
      item.data = text;
      return true;
    }
  return false;
}

// The numbers of the track's fixture levels, ascending.
inline std::vector<int> FixtureLevels_Numbers(int track) {
  std::vector<int> levels;
  const std::filesystem::path folder =
      std::filesystem::path(FixtureLevels_Folder()) / "MAPS" / "TRACKS" / ("TRACK" + std::to_string(track)) / "LEVELS";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    int level = 0;
    if (std::sscanf(entry.path().filename().c_str(), "LEVEL%d.FIF", &level) == 1) levels.push_back(level);
  }
  std::sort(levels.begin(), levels.end());
  return levels;
}

// A fixture file's text by its path in the tree ("MAPS/TRACKS/TRACK2/LEVELS/LEVEL01.FIF"); empty
// when there is none.
inline std::string FixtureLevels_Text(const std::string& item) {
  std::ifstream in(FixtureLevels_Folder() + "/" + item, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a run of the game killed mid-write left behind, read as the next run reads it: the
// profile's files (its save files and award files) and the preference store, each through the
// game's own loader, in the test's process.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/platform/PrefStore.h"
#include "game/app/GameMgr.h"
#include "game/awards/AwardMgr.h"
#include "game/play/SaveFile.h"

// The profile files anywhere under the folder whose names begin with the prefix
// ("Ardenvale4_Award_", "Ardenvale4_Track2_").
inline std::vector<std::filesystem::path> LeftBehind_ProfileFiles(const std::filesystem::path& folder,
                                                                  const std::string& prefix) {
  namespace fs = std::filesystem;
  std::vector<fs::path> found;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".sav")
      found.push_back(it->path());
  }
  return found;
}

// Whether the award file loads: the whole size, and a body the manager takes.
inline bool LeftBehind_AwardFileLoads(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() != kAwardFileSize) return false;
  CAwardMgr awards;
  if (!awards.Init()) return false;
  const auto* body = reinterpret_cast<const BYTE*>(bytes.data());
  return awards.LoadFromBuffer(body, body + bytes.size()) != nullptr;
}

// Whether the save file loads as the game's Continue reads it; why not in why.
inline bool LeftBehind_SaveFileLoads(const std::filesystem::path& file, std::string* why) {
  std::vector<BYTE> bytes;
  if (!GameMgr_ReadSaveFile(file.c_str(), bytes, why)) {
    if (why->empty()) *why = "no save file";
    return false;
  }
  std::vector<BYTE> scratch(kSaveFileSize);
  DWORD length = 0;
  int mode = 0;
  return SaveFile_Decode(bytes.data(), bytes.size(), scratch.data(), length, mode, *why);
}

// The preference store of a machine of its own (ProgramRun_OwnMachine) under root.
inline std::filesystem::path LeftBehind_Store(const std::filesystem::path& root) {
  return root / "config" / "ardenvale4" / "preferences";
}

// A value of that store as the next run reads it, "(missing)" when it holds none; the store's
// error, if any, in error.
inline std::string LeftBehind_Stored(const std::filesystem::path& root, const std::string& key, std::string* error) {
  const std::string path = LeftBehind_Store(root).string();
  CPrefStore store([path] { return path; });
  std::string value;
  const bool there = store.Get(key, &value);
  *error = store.LastError();
  return there ? value : "(missing)";
}

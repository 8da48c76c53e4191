// A test's own machine for the game manager's tests: a fresh folder (named with the process id and
// the test) holding the configuration, user-data and bundle data folders the game looks in.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FixtureLevels.h"
#include "base/platform/PrefStore.h"
#include "base/rez/RezPack.h"

class GameTestEnv {
 public:
  GameTestEnv() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    root = std::filesystem::temp_directory_path() / ("ardv_game_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "data");
    std::filesystem::create_directories(root / "home");
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "share").c_str(), 1);
    setenv("ARDENVALE4_DATA", (root / "data").c_str(), 1);
  }
  ~GameTestEnv() {
    unsetenv("ARDENVALE4_DATA");
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  GameTestEnv(const GameTestEnv&) = delete;
  GameTestEnv& operator=(const GameTestEnv&) = delete;

  // The build's sample archive as the game's main archive.
  void LinkSampleArchive() const {
    std::filesystem::create_symlink(std::filesystem::path(ARDV_BINARY_DIR) / "data" / "ARDENVALE4.rez",
                                    root / "data" / "ARDENVALE4.rez");
  }
  // The sample archive with the tests' fixture levels (or the tree given) laid over it as the game
  // lays an extra archive, "EXTRA.REZ", over its own: the career levels the fixtures stand in for
  // are theirs, whatever the career says.
  void LinkSampleArchiveWithFixtureLevels(const CRezPackDir& levels = FixtureLevels_Tree()) const {
    LinkSampleArchive();
    PutArchive("EXTRA.REZ", levels);
  }
  // Writes a file of the bundle data folder.
  void PutData(const std::string& name, const std::string& text) const {
    std::ofstream(root / "data" / name, std::ios::binary) << text;
  }
  // Packs a tree into an archive of the bundle data folder.
  void PutArchive(const std::string& name, const CRezPackDir& tree) const {
    std::string error;
    ASSERT_TRUE(RezPack_WriteFile(tree, "TEST", (root / "data" / name).string(), error)) << error;
  }
  std::filesystem::path PrefsFile() const { return root / "config" / "ardenvale4" / "preferences"; }
  bool PrefsWritten() const { return std::filesystem::exists(PrefsFile()); }
  // A value of the store as another run of the game would read it.
  static std::string Stored(const std::string& key) {
    CPrefStore other(&CPrefStore::DefaultPath);
    std::string value;
    return other.Get(key, &value) ? value : "(missing)";
  }

  std::filesystem::path root;
};

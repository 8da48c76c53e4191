// Fuzz target: a stored score table as any value of the preference store. Loading never fails
// loudly: a value that does not unscramble loads nothing, and whatever loads is a table within its
// capacity, in order, that stores and loads back to the same entries.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/fen/FenEncrypt.h"
#include "base/platform/PrefStore.h"
#include "base/platform/PrivateProfile.h"
#include "game/online/HighScoreMgr.h"
#include "vex/Vex.h"

CVex g_Vex;

namespace {
void Setup() {
  static bool done = [] {
    const auto dir = std::filesystem::temp_directory_path() / ("ardv_fuzz_scoreprefs_" + std::to_string(getpid()));
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    // Values stay in the open batch: nothing is written to disk per input.
    CPrefStore::Application().BeginBatch();
    return true;
  }();
  (void)done;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  if (size < 1) return 0;
  std::string value(reinterpret_cast<const char*>(data + 1), size - 1);
  value = value.substr(0, value.find('\0'));
  // Half the inputs are plain item text put through the scrambler, so the reader itself is reached.
  if (data[0] & 1) {
    std::string scrambled(2 * value.size() + 64, '\0');
    if (!fenEncryptToHTTPString(value.c_str(), scrambled.data(), static_cast<int>(scrambled.size()), 0)) return 0;
    value = scrambled.c_str();
  }
  WritePrivateProfileString("Scores", "casual_1", value.c_str(), "x");
  static CHighScoreMgr* table = [] {
    auto* t = new CHighScoreMgr;
    if (!t->Init("casual_1", 25)) abort();
    return t;
  }();
  const int n = table->LoadEntries("x");
  if (n != table->GetNumEntries() || n < 0 || n > table->GetCapacity()) abort();
  for (int i = 1; i < n; ++i)
    if (table->GetEntryAtIndex(i)->ComesBefore(*table->GetEntryAtIndex(i - 1))) abort();
  // Entries with a time of 0 are not stored; the rest come back whole.
  int stored = 0;
  for (int i = 0; i < n; ++i) stored += table->GetEntryAtIndex(i)->GetCompletionTime() >= 1;
  table->SaveEntries("x");
  if (table->LoadEntries("x") != stored) abort();
  return 0;
}

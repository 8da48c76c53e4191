// Fuzzes the option and profile loaders with preference values: one value per input line, given in
// turn to a fixed list of option and profile keys. Whatever is stored, the loaded profiles must keep
// their bounds and write back; nothing reaches the disk (the store's batch is never closed).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/fen/GameGlobals.h"
#include "base/platform/PrefStore.h"
#include "game/app/GameMgr.h"
#include "game/app/User.h"
#include "vex/Vex.h"

// Each input replaces the whole contents of the preference store, then goes through a load, check,
// save and reload cycle. The option loader and the global user manager read the store, the loaded
// profiles are checked against their bounds, and the manager saves them back. A second manager
// then loads what was saved and is compared with the first one. The store and the global manager
// live on between inputs, so the clearing step must come before any value is set.
CVex g_Vex;

namespace {

// The position in this list decides which input line a key receives, so inserting or reordering
// keys changes what existing inputs mean. There are 12 general keys and 12 for each of 7 users, 96
// in all.
std::vector<std::string> Keys() {
  std::vector<std::string> keys = {"Misc:NumUsers",        "Misc:DefaultUserGuid", "Misc:NumRuns",
                                   "Misc:AppGuid",         "Misc:VersionSuffix",   "Audio:MusicVolume",
                                   "Audio:EffectsVolume",  "Audio:MusicTrack",     "Display:FullScreen",
                                   "Levels:LastLevel0",    "Levels:MaxLevel1",     "Misc:NumModeRuns0"};
  const char* profileKeys[] = {"Name", "ScoreName", "SubmitName", "Guid", "NumPlays", "CareerEarnings", "AllTips",
                               "AllLevelStatus_Track2", "AllLevelStatus_Track7", "AllHouseConstructs",
                               "AllHouseUpgrades", "DisableTips"};
  for (int user = 0; user < 7; ++user)
    for (const char* key : profileKeys) keys.push_back("User" + std::to_string(user) + ":" + key);
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A writable array, because mkdtemp replaces the X characters in place.
  char folder[] = "/tmp/ardv_fuzz_profiles_XXXXXX";
  if (!mkdtemp(folder)) std::abort();
  setenv("XDG_CONFIG_HOME", folder, 1);
  setenv("HOME", folder, 1);
  CPrefStore::Application().BeginBatch();
  CUserMgr::SetAccountNameSource([] { return std::string("Fuzz"); });
  std::strcpy(g_sUserDataPath, "/tmp/ardv_fuzz_profiles/");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<std::string> kKeys = Keys();
  CPrefStore& store = CPrefStore::Application();
  // Without this, values saved by the previous input would leak into this one and a failure could
  // not be repeated from its input alone.
  for (const std::string& key : store.Keys()) store.Remove(key);
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  // The test is <= so that an empty last line still counts: "3\n" stores "3" under the first key
  // and an empty value under the second. Keys past the last line stay absent.
  for (size_t k = 0; k < kKeys.size() && start <= text.size(); ++k) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    store.Set(kKeys[k], text.substr(start, end - start));
    start = end + 1;
  }

  CGameMgr mgr;
  mgr.LoadOptions();
  if (std::strlen(g_sAppGuid) >= sizeof g_sAppGuid || std::strlen(g_sLastVersionSuffix) > 29) __builtin_trap();
  const int count = g_UserMgr.Load("x");
  if (count < 0 || count > CUserMgr::kMaxUsers) __builtin_trap();
  g_UserMgr.UpdateDefaultUser();
  for (int i = 0; i < g_UserMgr.GetNumUsers(); ++i) {
    CUser* user = g_UserMgr.GetUserAt(i);
    if (!CUser::IsGuidWellFormed(user->GetGuid())) __builtin_trap();
    // Tracks 0 and 8 and level -1 lie outside the range compared after the reload; even for them
    // the status must be 0 to 3.
    for (int track = 0; track <= 8; ++track)
      for (int level = -1; level <= 50; ++level) {
        const int status = user->GetLevelStatus(track, level);
        if (status < 0 || status > 3) __builtin_trap();
      }
    if (user->GetCareerEarnings() < 0 || user->GetCareerEarnings() > CUser::kMaxCareerEarnings) __builtin_trap();
    char name[128];
    if (user->GetSaveFileName(name, sizeof name, 2) && std::strlen(name) >= sizeof name) __builtin_trap();
  }
  g_UserMgr.Save("x", g_User.GetGuid());
  // What was written reads back the same, profile by profile.
  CUserMgr again;
  if (again.Load("x") != g_UserMgr.GetNumUsers()) __builtin_trap();
  for (int i = 0; i < g_UserMgr.GetNumUsers(); ++i) {
    const CUser* a = g_UserMgr.GetUserAt(i);
    const CUser* b = again.GetUserAt(i);
    // The null test comes first because the comparisons after it dereference b.
    if (!b || std::strcmp(a->GetName(), b->GetName()) != 0 || std::strcmp(a->GetGuid(), b->GetGuid()) != 0 ||
        std::strcmp(a->GetScoreName(), b->GetScoreName()) != 0 ||
        std::strcmp(a->GetSubmitName(), b->GetSubmitName()) != 0 || a->GetNumPlays() != b->GetNumPlays() ||
        a->GetCareerEarnings() != b->GetCareerEarnings() || a->IsDisableTips() != b->IsDisableTips())
      __builtin_trap();
    for (int tip = 0; tip < CUser::kNumTips; ++tip)
      if (a->GetUserTip(tip) != b->GetUserTip(tip)) __builtin_trap();
    for (int track = 1; track <= 7; ++track)
      for (int level = 0; level <= 50; ++level)
        if (a->GetLevelStatus(track, level) != b->GetLevelStatus(track, level)) __builtin_trap();
    for (int model = 0; model <= 48; ++model)
      if (a->IsFirstTimeHouseConstruction(model) != b->IsFirstTimeHouseConstruction(model)) __builtin_trap();
  }
  mgr.SaveOptions();
  return 0;
}

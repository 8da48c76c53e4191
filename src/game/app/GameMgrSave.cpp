// The game manager's save game: the play screen's snapshot into memory, the snapshot to the
// profile's save file through the atomic writer, and the file read back into the snapshot buffer
// only once every check on it has passed.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "base/platform/AtomicFile.h"
#include "base/platform/InputFile.h"
#include "game/awards/AwardMgr.h"
#include "game/play/PlayState.h"
#include "game/play/SaveFile.h"
#include "game/app/DlgFuncs.h"
#include "game/app/GameMgr.h"
#include "game/app/StateMgr.h"
#include "game/app/User.h"
#include "vex/Vex.h"

BYTE g_SaveData[kSaveDataRoom];
bool g_bUseSaveGameData = false;

namespace {

// The play screen's state id.
constexpr DWORD kPlayScreenState = 4;

// The current profile's save-file name for the track; false when the profile has none.
bool SaveFileName(int track, char* name, size_t room) {
  g_UserMgr.UpdateDefaultUser();
  return g_User.GetSaveFileName(name, room, track);
}

// The save file through the atomic writer: on failure the old file stays whole and the player is
// told why.
bool WriteSaveFile(const char* name, const std::vector<BYTE>& file) {
  // What writers killed mid-save left beside it goes first; a live writer's temporary stays.
  AtomicFile_RemoveStaleTemporaries(name);
  if (AtomicFile_Write(name, file.data(), file.size())) return true;
  g_GameMgr.ReportWriteFailure("The game", name, errno);
  return false;
}

}  // namespace

bool GameMgr_ReadSaveFile(const char* name, std::vector<BYTE>& bytes, std::string* error) {
  bytes.clear();
  if (error) error->clear();
  std::string why;
  std::FILE* file = InputFile_OpenStream(name, kInputFile_AnySize, &why);
  if (!file) {
    // No save is the ordinary case; anything else standing at its name is worth saying.
    if (errno != ENOENT) {
      Utils_LogTrace("WARNING - save file unreadable: %s\n", why.c_str());
      std::fprintf(stderr, "save file unreadable: %s\n", why.c_str());
      if (error) *error = why;
    }
    return false;
  }
  // One byte more than a save file holds tells a long file from one of the right length; either
  // is read as its first kSaveFileSize bytes.
  bytes.resize(kSaveFileSize);
  const size_t got = std::fread(bytes.data(), 1, kSaveFileSize, file);
  std::fclose(file);
  bytes.resize(got);
  return true;
}

bool CGameMgr::SaveGameDataToMemory() {
  if (!g_pPlayState || !g_Vex.IsValidFast()) return false;
  const BYTE* end = g_SaveData + kSaveDataRoom;
  BYTE* after = g_pPlayState->Save(g_SaveData, end);
  if (!after) return false;
  g_dwSaveDataSize = DWORD(after - g_SaveData);
  return true;
}

bool CGameMgr::SaveGameDataToFile() {
  if (!g_pPlayState || !g_Vex.IsValidFast()) return false;
  if (g_nPlayMode != 1) g_AwardMgr.Save();
  char name[kGameTextRoom];
  if (!SaveFileName(g_nTrack, name, sizeof name)) return false;
  std::vector<BYTE> file(kSaveFileSize);
  if (!SaveFile_Compose(g_SaveData, g_dwSaveDataSize, g_nPlayMode, file.data())) return false;
  return WriteSaveFile(name, file);
}

bool CGameMgr::LoadGame() {
  if (!g_Vex.IsValidFast()) return false;
  char name[kGameTextRoom];
  if (!SaveFileName(g_nTrack, name, sizeof name)) return false;
  std::vector<BYTE> file;
  if (!GameMgr_ReadSaveFile(name, file, nullptr)) return false;
  // Decoded into scratch: the snapshot globals change only once the whole file is accepted.
  std::vector<BYTE> scratch(kSaveDataRoom);
  DWORD length = 0;
  int mode = 0;
  std::string error;
  if (!SaveFile_Decode(file.data(), file.size(), scratch.data(), length, mode, error)) {
    Utils_LogTrace("%s", error.c_str());
    return false;
  }
  std::memcpy(g_SaveData, scratch.data(), kSaveDataRoom);
  g_dwSaveDataSize = length;
  g_nPlayMode = mode;
  g_bUseSaveGameData = true;
  g_StateMgr.SetState(kPlayScreenState);
  return true;
}

bool CGameMgr::ExistValidSaveFile(int track) {
  char name[kGameTextRoom];
  if (!SaveFileName(track, name, sizeof name)) return false;
  std::string error;
  const int fd = InputFile_Open(name, kInputFile_AnySize, &error);
  if (fd < 0) {
    // No file is no saved game; anything else standing there is a game the player loses sight
    // of, told once per run for each name and reason.
    static std::set<std::string> told;
    if (errno != ENOENT && told.insert(error).second)
      Dlg_TellPlayerOfLoss("ERROR_SAVEFILE_UNREADABLE",
                           "A saved game could not be read, so it cannot be continued: %s", error.c_str());
    return false;
  }
  close(fd);
  return true;
}

void CGameMgr::DeleteSaveFile(int track) {
  char name[kGameTextRoom];
  if (SaveFileName(track, name, sizeof name)) std::remove(name);
}

bool CGameMgr::SaveGame() {
  if (!g_pPlayState || !g_Vex.IsValidFast()) return false;
  char name[kGameTextRoom];
  if (!SaveFileName(g_nTrack, name, sizeof name)) return false;
  // The buffer past the snapshot holds draws of the game's generator, never stale memory.
  std::vector<BYTE> snapshot(kSaveDataRoom);
  for (BYTE& b : snapshot) b = BYTE(Fen_GetRandom(255));
  BYTE* after = g_pPlayState->Save(snapshot.data(), snapshot.data() + snapshot.size());
  if (!after) return false;
  std::vector<BYTE> file(kSaveFileSize);
  if (!SaveFile_Compose(snapshot.data(), DWORD(after - snapshot.data()), g_nPlayMode, file.data())) return false;
  return WriteSaveFile(name, file);
}

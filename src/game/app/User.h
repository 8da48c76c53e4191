// CUser, one player profile (names, identifier, career progress, tips and firsts), and CUserMgr,
// the up to five profiles kept in the preference store with the current one copied in g_User.
#pragma once

#include <cstddef>
#include <string>

#include "base/platform/WinTypes.h"

class CUser {
 public:
  static constexpr int kNumTips = 36;
  static constexpr int kNumModels = 50;
  static constexpr int kNumUpgrades = 28;
  static constexpr int kNumTracks = 8;
  static constexpr int kNumLevels = 50;
  static constexpr LONGLONG kMaxCareerEarnings = 999999999999LL;

  CUser() { Clear(); }
  void Clear();
  void Term() { Clear(); }

  // False for a null name; otherwise a fresh profile of that name with a new identifier.
  bool Init(const char* name);
  bool Save(const char* section, const char* file) const;
  // Never fails for given arguments: missing keys give empty texts, zeros and false; a damaged
  // identifier is replaced by a new one.
  bool Load(const char* section, const char* file);
  void Copy(const CUser& other) { *this = other; }

  bool IsValid() const { return m_szName[0] != '\0'; }
  const char* GetName() const { return m_szName; }
  const char* GetScoreName() const { return m_szScoreName; }
  const char* GetSubmitName() const { return m_szSubmitName; }
  void SetScoreName(const char* name);
  const char* GetGuid() const { return m_szGuid; }

  // The profile's save file of a track and its award file in the user data folder. False for a
  // null buffer, without a user data folder, or when the name does not fit the room.
  bool GetSaveFileName(char* buffer, size_t room, int track) const;
  bool GetAwardFileName(char* buffer, size_t room) const;

  int GetNumPlays() const { return m_nNumPlays; }
  void IncNumPlays() { ++m_nNumPlays; }
  bool IsDisableTips() const { return m_bDisableTips; }
  void SetDisableTips(bool off) { m_bDisableTips = off; }
  bool IsTipDisplayed(int tip) const { return GetUserTip(tip) != 0; }
  void SetTipDisplayed(int tip);
  int GetUserTip(int tip) const { return tip >= 0 && tip < kNumTips ? m_nTips[tip] : 0; }
  void IncUserTip(int tip);
  void ResetTipsFlags();
  bool IsMusicMuted() const { return m_bMusicMuted; }
  void SetMusicMuted(bool muted) { m_bMusicMuted = muted; }
  bool DidSaveGameWarning() const { return m_bDidSaveGameWarning; }
  void SetDidSaveGameWarning(bool done) { m_bDidSaveGameWarning = done; }

  bool IsFirstTimeHouseConstruction(int model) const;
  void SetHouseConstructed(int model);
  bool IsFirstHouseUpgrade(int upgrade) const;
  void SetHouseUpgradeDone(int upgrade);
  bool DidFinishedGame() const { return m_bFinishedGame; }
  void SetFinishedGame(bool done) { m_bFinishedGame = done; }
  bool DidFinishedGamePerfect() const { return m_bFinishedGamePerfect; }
  void SetFinishedGamePerfect(bool done) { m_bFinishedGamePerfect = done; }

  LONGLONG GetCareerEarnings() const { return m_llCareerEarnings; }
  void AddCareerEarnings(LONGLONG amount);

  static bool IsValidTrack(int track) { return track >= 1 && track <= 7; }
  int GetLevelStatus(int track, int level) const;
  bool IsLevelPassed(int track, int level) const { return GetLevelStatus(track, level) >= 2; }
  bool IsLevelPerfect(int track, int level) const { return GetLevelStatus(track, level) == 3; }
  bool SetLevelStatus(int track, int level, int status);
  bool SetLevelStatusIfBetter(int track, int level, int status);
  int GetHighestUnlockedLevel(int track) const;
  void UnlockLevels(int track);
  void ForceAllLevelsPerfect(int track);
  void UnlockCasualLevels();
  int GetCasualLevelStatus(int map) const { return GetLevelStatus(5, map); }
  bool SetCasualLevelStatus(int map, int status) {
    SetLevelStatus(5, map, status);
    return true;
  }
  void SkipEntireTutorial();
  void ResetForNewCareer();
  int GetNumLevelsForTrack(int track) const;
  bool AreAllTrackLevelsPlayed(int track) const;
  bool AreAllTrackLevelsPerfect(int track) const;
  bool AreAllTotalLevelsPlayed() const;
  bool AreAllTotalLevelsPerfect() const;
  bool IsTrackLocked(int track) const;
  void IncLevelNumPlays(int, int) {}
  bool SetLevelBestTimeIfBetter(int, int, DWORD) { return true; }

  // Whether a stored identifier can stand: hexadecimal digits and "-", optionally in braces,
  // at most 79 characters, not empty.
  static bool IsGuidWellFormed(const char* guid);

 private:
  char m_szName[26];
  char m_szScoreName[32];
  char m_szSubmitName[32];
  char m_szGuid[82];
  int m_nNumPlays;
  bool m_bDisableTips;
  int m_nTips[kNumTips];
  bool m_bMusicMuted;
  bool m_bDidSaveGameWarning;
  bool m_bFirstConstructions[kNumModels];
  bool m_bFirstUpgrades[kNumUpgrades];
  bool m_bFinishedGame;
  bool m_bFinishedGamePerfect;
  LONGLONG m_llCareerEarnings;
  int m_nLevelStatus[kNumTracks][kNumLevels];
};

class CUserMgr {
 public:
  static constexpr int kMaxUsers = 5;

  CUserMgr() { Clear(); }
  void Clear();
  bool Init() {
    Clear();
    return true;
  }
  void Term() { Clear(); }
  // Reads the profiles (at most five) and makes the stored current one g_User; the count read.
  int Load(const char* file);
  // Writes the profiles and the current one's guid ("None" for none), and deletes the sections
  // of profiles beyond the count from the store; the count written.
  int Save(const char* file, const char* currentGuid);
  bool AddUser(const char* name, bool makeCurrent);
  bool DeleteUser(const char* guid);
  CUser* GetUserAt(int index);
  CUser* GetUserFromName(const char* name);
  CUser* GetUserFromGuid(const char* guid);
  bool ExistUserName(const char* name) { return GetUserFromName(name) != nullptr; }
  static bool IsNameStringValid(const char* text);
  int GetNumUsers() const { return m_nNumUsers; }
  bool IsFull() const { return m_nNumUsers >= kMaxUsers; }
  // Makes sure there is a current profile (see the source for the order of choices).
  void UpdateDefaultUser();

  // Where the computer account's full name comes from; tests replace it. It answers the name
  // in the system's text encoding, or the empty text when there is none.
  using AccountNameSource = std::string (*)();
  static void SetAccountNameSource(AccountNameSource source);
  // The first field of the password entry's full name.
  static std::string SystemAccountName();

 private:
  // The account's name cut to fit a profile name on a character boundary, or the guest name.
  static bool DefaultProfileName(char* name, size_t room);

  CUser m_Users[kMaxUsers];
  int m_nNumUsers;
};

extern CUserMgr g_UserMgr;
extern CUser g_User;

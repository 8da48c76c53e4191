// CAwardMgr, the career awards of the current profile: the 24 award objects and the award
// statistics, their update and ceremony scheduling during play, and the per-profile award file.
#pragma once

#include <cstddef>

#include "base/platform/WinTypes.h"
#include "game/awards/AwardBase.h"

class CUser;

inline constexpr int kMaxAwards = 99;
inline constexpr size_t kAwardFileSize = 32128;
inline constexpr int kAwardFileMagic = 123;
// Posted with the award id when an award's ceremony is due.
inline constexpr int kAwardGiveCommand = 45264;
inline constexpr DWORD kAwardPendingDelayMs = 1500;
inline constexpr DWORD kAwardCooldownMs = 2000;
inline constexpr DWORD kAwardEarningsCooldownMs = 250;

class CAwardMgr {
 public:
  CAwardMgr() {
    m_szLoadedGuid[0] = '\0';
    Clear();
  }
  ~CAwardMgr() { Term(); }
  CAwardMgr(const CAwardMgr&) = delete;
  CAwardMgr& operator=(const CAwardMgr&) = delete;

  void Clear();
  bool Init();
  void Term();
  bool AddAward(CAwardBase* award);
  static CAwardBase* CreateAwardObjectFromID(int id);

  // Tests every award and schedules one ready award at a time; how many became met in this call.
  int Update();
  int GetNumAwardsReadyToAward() const;
  int GetNumAwardsAwarded() const;
  bool AreAllAwardsAwardedExcept(int id) const;
  CAwardBase* GetAwardAtIndex(int index) const;
  CAwardBase* GetAwardFromID(int id) const;
  bool ExistAwardID(int id) const { return GetAwardFromID(id) != nullptr; }
  bool IsAwardAwarded(int id) const;
  bool SetAwarded(int id);

  // Writes the current profile's award file whole through a temporary file; false when the
  // profile has no usable identifier or any step of the write fails (the old file then stays).
  bool Save();
  // The errno of the last failed write of an award file (ENOSPC, EROFS, ...); 0 after one that
  // succeeded or failed before writing (no usable profile).
  int GetLastWriteError() const { return m_nWriteError; }
  // Reads the current profile's award file after saving what is held to the profile it was loaded
  // for, when that changed and still exists. False, with fresh awards, for a missing or damaged
  // file; a damaged file is first moved aside under a ".bad" name.
  bool Load();
  // The file body of kAwardFileSize bytes; null on failure.
  BYTE* SaveToBuffer(BYTE* out, const BYTE* end) const;
  const BYTE* LoadFromBuffer(const BYTE* in, const BYTE* end);

  // Removes the award file of a profile that is being deleted (a missing file is no failure);
  // false when the file stays.
  static bool RemoveFileOf(const CUser& user);
  // Forgets which profile the awards were loaded for, so the next Load saves nothing first.
  void ForgetLoadedProfile() { m_szLoadedGuid[0] = '\0'; }
  int GetCount() const { return m_nCount; }
  DWORD GetCooldown() const { return m_dwCooldown; }
  void SetCooldown(DWORD ms) { m_dwCooldown = ms; }
  int GetPendingID() const { return m_nPendingID; }
  DWORD GetPendingDelay() const { return m_dwPendingDelay; }

 private:
  bool SaveTo(const char* path);

  int m_nWriteError = 0;

  CAwardBase* m_pAwards[kMaxAwards];
  int m_nCount;
  int m_nReserved;
  DWORD m_dwCooldown;
  DWORD m_dwPendingDelay;
  int m_nPendingID;
  // The profile whose file the awards came from (empty before the first Load).
  char m_szLoadedGuid[82];
};

extern CAwardMgr g_AwardMgr;

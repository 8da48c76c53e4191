// Player profiles: one profile's fields and level rules, the list of up to five, and their keys
// in the preference store ("User%i" sections, "Misc" "NumUsers" and "DefaultUserGuid").
#include "game/app/User.h"

#include <pwd.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/fen/FenInfoLoad.h"
#include "base/fen/FenStrnCopy.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "base/platform/PrefStore.h"
#include "base/platform/PrivateProfile.h"
#include "game/town/LevelMgr.h"
#include "game/app/GameMgr.h"

// Holds the player profiles in memory and carries them to and from the preference store.
// CUserMgr::Load fills the list and copies the stored current profile into g_User;
// UpdateDefaultUser then supplies one if that left none. g_User is a copy and CUserMgr::Save
// writes the list alone, so a change made in g_User must be copied to its list entry before that
// save can keep it. The identifier links a profile to the stored selection and to its file names.
// Level statuses run 0 locked, 1 open, 2 passed, 3 perfect, and track locks are worked out from
// them on demand.
CUserMgr g_UserMgr;
CUser g_User;

namespace {

// Counts characters without the end mark, so an identifier is read from the store into kGuidMax +
// 1 = 80 bytes.
constexpr int kGuidMax = 79;
// The tracks whose statuses are stored (6, the title town, has no levels to keep).
constexpr int kStoredTracks[] = {1, 2, 3, 4, 5, 7};

// While this is null, DefaultProfileName asks SystemAccountName instead.
CUserMgr::AccountNameSource s_pAccountNameSource = nullptr;

bool ReadBoolKey(const char* section, const char* key, const char* file) {
  return GetPrivateProfileInt(section, key, 0, file) != 0;
}

// A digit text of the store, or count*width '0' characters when the key is missing; a short
// text reads as if padded with '0'.
std::string ReadDigits(const char* section, const char* key, const char* file, size_t length) {
  char text[1024];
  GetPrivateProfileString(section, key, "", text, sizeof text, file);
  std::string digits = text;
  // A store written with fewer entries still loads: 70 digits where 72 are wanted gain two zeros,
  // so the last two-digit tip reads 0. A longer text is returned uncut.
  if (digits.size() < length) digits.append(length - digits.size(), '0');
  return digits;
}

// The longest prefix of a UTF-8 text within room - 1 bytes that ends on a character boundary.
void CopyOnCharBoundary(char* out, size_t room, const std::string& text) {
  // The room must be at least 1, because room - 1 would wrap round at 0. With room 25 and a
  // 30-byte text n starts at 24; if byte 24 is a continuation byte (10xxxxxx), the cut would split
  // a character, so n steps back to that character's first byte and leaves it out whole.
  size_t n = std::min(text.size(), room - 1);
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

// The constructor relies on this to give the fields their first values, since the members have no
// initialisers; a new field has to be added here too.
void CUser::Clear() {
  m_szName[0] = m_szScoreName[0] = m_szSubmitName[0] = m_szGuid[0] = '\0';
  m_nNumPlays = 0;
  m_bDisableTips = false;
  std::fill(std::begin(m_nTips), std::end(m_nTips), 0);
  m_bMusicMuted = false;
  m_bDidSaveGameWarning = false;
  std::fill(std::begin(m_bFirstConstructions), std::end(m_bFirstConstructions), false);
  std::fill(std::begin(m_bFirstUpgrades), std::end(m_bFirstUpgrades), false);
  m_bFinishedGame = false;
  m_bFinishedGamePerfect = false;
  m_llCareerEarnings = 0;
  for (auto& track : m_nLevelStatus) std::fill(std::begin(track), std::end(track), 0);
}

// Null is refused before Clear, so the old profile survives it. Clear empties the name buffers
// before the copies are made, so the name must not point into this same profile.
bool CUser::Init(const char* name) {
  if (!name) return false;
  Clear();
  fen_strncpy(m_szName, name, sizeof m_szName);
  fen_strncpy(m_szScoreName, name, sizeof m_szScoreName);
  fen_strncpy(m_szSubmitName, name, sizeof m_szSubmitName);
  Utils_CreateGuid(m_szGuid, sizeof m_szGuid, true);
  return true;
}

void CUser::SetScoreName(const char* name) { fen_strncpy(m_szScoreName, name ? name : "", sizeof m_szScoreName); }

// Braces are optional but must come as a pair with something between them: "{A-1}" passes, "{A-1"
// and "{}" do not. With only hexadecimal digits and dashes let in, no slash or dot from the store
// reaches the file names built from the identifier.
bool CUser::IsGuidWellFormed(const char* guid) {
  if (!guid) return false;
  const size_t length = std::strlen(guid);
  if (length == 0 || length > kGuidMax) return false;
  size_t begin = 0, end = length;
  if (guid[0] == '{') {
    if (length < 3 || guid[length - 1] != '}') return false;
    begin = 1;
    end = length - 1;
  }
  for (size_t i = begin; i < end; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(guid[i])) && guid[i] != '-') return false;
  return true;
}

// False reports a null argument only; the results of the single writes are not looked at. Load has
// to use the same keys and digit widths.
bool CUser::Save(const char* section, const char* file) const {
  if (!section || !file) return false;
  WritePrivateProfileString(section, "Name", m_szName, file);
  WritePrivateProfileString(section, "ScoreName", m_szScoreName, file);
  WritePrivateProfileString(section, "SubmitName", m_szSubmitName, file);
  WritePrivateProfileString(section, "Guid", m_szGuid, file);
  WritePrivateProfileInt(section, "NumPlays", m_nNumPlays, file);
  WritePrivateProfileInt(section, "DisableTips", m_bDisableTips, file);
  WritePrivateProfileInt(section, "MusicMute", m_bMusicMuted, file);
  WritePrivateProfileInt(section, "DidSaveGameWarning", m_bDidSaveGameWarning, file);
  WritePrivateProfileInt(section, "DidFinishedGame", m_bFinishedGame, file);
  WritePrivateProfileInt(section, "DidFinishedGamePerfect", m_bFinishedGamePerfect, file);
  WritePrivateProfileInt64(section, "CareerEarnings", m_llCareerEarnings, file);
  // The tips need the most room: 36 counts of two digits make 72 characters plus the end mark.
  char text[128];
  Utils_FillStringWithIntArray(text, sizeof text, m_nTips, kNumTips, 2);
  WritePrivateProfileString(section, "AllTips", text, file);
  char key[40];
  for (int track : kStoredTracks) {
    std::snprintf(key, sizeof key, "AllLevelStatus_Track%i", track);
    Utils_FillStringWithIntArray(text, sizeof text, m_nLevelStatus[track], kNumLevels, 1);
    WritePrivateProfileString(section, key, text, file);
  }
  Utils_FillStringWithBoolArray(text, sizeof text, m_bFirstConstructions, kNumModels);
  WritePrivateProfileString(section, "AllHouseConstructs", text, file);
  Utils_FillStringWithBoolArray(text, sizeof text, m_bFirstUpgrades, kNumUpgrades);
  WritePrivateProfileString(section, "AllHouseUpgrades", text, file);
  return true;
}

bool CUser::Load(const char* section, const char* file) {
  if (!section || !file) return false;
  Clear();
  GetPrivateProfileString(section, "Name", "", m_szName, sizeof m_szName, file);
  GetPrivateProfileString(section, "ScoreName", "", m_szScoreName, sizeof m_szScoreName, file);
  GetPrivateProfileString(section, "SubmitName", "", m_szSubmitName, sizeof m_szSubmitName, file);
  GetPrivateProfileString(section, "Guid", "", m_szGuid, kGuidMax + 1, file);
  // The guid names the profile's files: one that could be anything else is made anew.
  if (!IsGuidWellFormed(m_szGuid)) Utils_CreateGuid(m_szGuid, sizeof m_szGuid, true);
  m_nNumPlays = std::max(0, GetPrivateProfileInt(section, "NumPlays", 0, file));
  m_bDisableTips = ReadBoolKey(section, "DisableTips", file);
  m_bMusicMuted = ReadBoolKey(section, "MusicMute", file);
  m_bDidSaveGameWarning = ReadBoolKey(section, "DidSaveGameWarning", file);
  m_bFinishedGame = ReadBoolKey(section, "DidFinishedGame", file);
  m_bFinishedGamePerfect = ReadBoolKey(section, "DidFinishedGamePerfect", file);
  // A negative sum becomes 0 and one above the cap becomes the cap, the same upper limit that
  // AddCareerEarnings keeps.
  m_llCareerEarnings = std::clamp<LONGLONG>(GetPrivateProfileInt64(section, "CareerEarnings", 0, file), 0,
                                            kMaxCareerEarnings);
  // The temporary string lives until the end of the whole statement, so its c_str() stays valid
  // during the call.
  Utils_FillArrayWithIntString(ReadDigits(section, "AllTips", file, kNumTips * 2).c_str(), m_nTips, kNumTips, 2);
  for (int& count : m_nTips) count = std::max(0, count);
  char key[40];
  for (int track : kStoredTracks) {
    std::snprintf(key, sizeof key, "AllLevelStatus_Track%i", track);
    Utils_FillArrayWithIntString(ReadDigits(section, key, file, kNumLevels).c_str(), m_nLevelStatus[track],
                                 kNumLevels, 1);
    // A status out of range drops to 0 rather than to the nearest limit, so a damaged 7 does not
    // turn into a perfect 3.
    for (int& status : m_nLevelStatus[track])
      if (status < 0 || status > 3) status = 0;
  }
  Utils_FillArrayWithBoolString(ReadDigits(section, "AllHouseConstructs", file, kNumModels).c_str(),
                                m_bFirstConstructions, kNumModels);
  Utils_FillArrayWithBoolString(ReadDigits(section, "AllHouseUpgrades", file, kNumUpgrades).c_str(), m_bFirstUpgrades,
                                kNumUpgrades);
  return true;
}

// The buffer is emptied first, so a failure leaves an empty name and not a cut one. The folder
// path is joined without a separator and has to end in one. snprintf returns the length it wanted,
// so n equal to room already fails: the end mark would not fit.
bool CUser::GetSaveFileName(char* buffer, size_t room, int track) const {
  if (!buffer || room == 0) return false;
  buffer[0] = '\0';
  if (!g_sUserDataPath[0]) return false;
  const int n = std::snprintf(buffer, room, "%sArdenvale4_Track%i_%s.sav", g_sUserDataPath, track, m_szGuid);
  if (n < 0 || size_t(n) >= room) {
    buffer[0] = '\0';
    return false;
  }
  return true;
}

// Works like GetSaveFileName, but without a track in the name: one award file serves the whole
// profile.
bool CUser::GetAwardFileName(char* buffer, size_t room) const {
  if (!buffer || room == 0) return false;
  buffer[0] = '\0';
  if (!g_sUserDataPath[0]) return false;
  const int n = std::snprintf(buffer, room, "%sArdenvale4_Award_%s.sav", g_sUserDataPath, m_szGuid);
  if (n < 0 || size_t(n) >= room) {
    buffer[0] = '\0';
    return false;
  }
  return true;
}

void CUser::SetTipDisplayed(int tip) {
  if (tip >= 0 && tip < kNumTips) m_nTips[tip] = 1;
}

// The count stops at 99 because Save gives each tip two digits.
void CUser::IncUserTip(int tip) {
  if (tip >= 0 && tip < kNumTips && m_nTips[tip] < 99) ++m_nTips[tip];
}

void CUser::ResetTipsFlags() { std::fill(std::begin(m_nTips), std::end(m_nTips), 0); }

// An index outside the table answers false, so an unknown model does not count as a first.
bool CUser::IsFirstTimeHouseConstruction(int model) const {
  return model >= 0 && model < kNumModels && !m_bFirstConstructions[model];
}

void CUser::SetHouseConstructed(int model) {
  if (model >= 0 && model < kNumModels) m_bFirstConstructions[model] = true;
}

bool CUser::IsFirstHouseUpgrade(int upgrade) const {
  return upgrade >= 0 && upgrade < kNumUpgrades && !m_bFirstUpgrades[upgrade];
}

void CUser::SetHouseUpgradeDone(int upgrade) {
  if (upgrade >= 0 && upgrade < kNumUpgrades) m_bFirstUpgrades[upgrade] = true;
}

// Earnings count only outside play mode 1 and from level 4 on. The total stops at the cap:
// 999999999990 plus 20 gives 999999999999.
void CUser::AddCareerEarnings(LONGLONG amount) {
  if (g_nPlayMode == 1 || g_nLevel <= 3) return;
  const LONGLONG sum = m_llCareerEarnings + amount;
  m_llCareerEarnings = sum >= kMaxCareerEarnings + 1 ? kMaxCareerEarnings : sum;
}

// Level 1 reads as at least 1 even when 0 is stored, so the first level of a valid track is never
// locked. A track or level out of range reads as 0.
int CUser::GetLevelStatus(int track, int level) const {
  if (!IsValidTrack(track) || level < 1 || level >= kNumLevels) return 0;
  const int status = m_nLevelStatus[track][level];
  return level == 1 ? std::max(status, 1) : status;
}

// The status itself is stored unchecked. Callers must keep it within 0 to 3, since Save gives it
// one digit and Load turns other values into 0.
bool CUser::SetLevelStatus(int track, int level, int status) {
  if (!IsValidTrack(track) || level < 1 || level >= kNumLevels) return false;
  m_nLevelStatus[track][level] = status;
  return true;
}

// True also comes back when the present status is already as good, so the result does not tell
// whether anything changed. With 3 stored, a call with 2 keeps the 3.
bool CUser::SetLevelStatusIfBetter(int track, int level, int status) {
  if (level < 1 || level >= kNumLevels) return false;
  if (GetLevelStatus(track, level) < status) return SetLevelStatus(track, level, status);
  return true;
}

// The search ends at the first locked level, so an open level behind a gap does not count: with 2
// and 3 open, 4 locked and 5 open, the answer is 3.
int CUser::GetHighestUnlockedLevel(int track) const {
  int highest = 1;
  for (int level = 2; level < kNumLevels; ++level) {
    if (GetLevelStatus(track, level) == 0) return highest;
    highest = level;
  }
  return 45;
}

// Levels become passed (2), not merely open, and a perfect 3 is kept. The loop covers levels 1 to
// 49 whatever the track's own count.
void CUser::UnlockLevels(int track) {
  for (int level = 1; level < kNumLevels; ++level) SetLevelStatusIfBetter(track, level, 2);
}

void CUser::ForceAllLevelsPerfect(int track) {
  for (int level = 1; level < kNumLevels; ++level) SetLevelStatus(track, level, 3);
}

void CUser::UnlockCasualLevels() {
  for (int map = 1; map <= 9; ++map) SetLevelStatus(5, map, 1);
}

void CUser::SkipEntireTutorial() {
  for (int level = 1; level <= 3; ++level) SetLevelStatus(1, level, 3);
}

// Only the career is wiped. Names, identifier, tips, play count and the music setting stay, so the
// save and award file names stay the same too.
void CUser::ResetForNewCareer() {
  for (auto& track : m_nLevelStatus) std::fill(std::begin(track), std::end(track), 0);
  SetLevelStatus(1, 1, 1);
  std::fill(std::begin(m_bFirstConstructions), std::end(m_bFirstConstructions), false);
  std::fill(std::begin(m_bFirstUpgrades), std::end(m_bFirstUpgrades), false);
  m_llCareerEarnings = 0;
  m_bFinishedGame = false;
  m_bFinishedGamePerfect = false;
}

// These counts are fixed here; other tracks, such as 5 and 7, get theirs from CLevelMgr.
int CUser::GetNumLevelsForTrack(int track) const {
  switch (track) {
    case 1: return 3;
    case 2: return 45;
    case 3: return 10;
    case 4: return 10;
    case 6: return 1;
    default: return CLevelMgr::CalculateNumLevelsForTrack(track);
  }
}

// A count of 0 would answer true, as the loop then finds no level missing.
bool CUser::AreAllTrackLevelsPlayed(int track) const {
  const int count = GetNumLevelsForTrack(track);
  for (int level = 1; level <= count; ++level)
    if (!IsLevelPassed(track, level)) return false;
  return true;
}

bool CUser::AreAllTrackLevelsPerfect(int track) const {
  const int count = GetNumLevelsForTrack(track);
  for (int level = 1; level <= count; ++level)
    if (!IsLevelPerfect(track, level)) return false;
  return true;
}

// The total means tracks 2, 3 and 4, which is 45 + 10 + 10 = 65 levels; the tutorial and the
// casual maps are not asked for.
bool CUser::AreAllTotalLevelsPlayed() const {
  return AreAllTrackLevelsPlayed(2) && AreAllTrackLevelsPlayed(3) && AreAllTrackLevelsPlayed(4);
}

bool CUser::AreAllTotalLevelsPerfect() const {
  return AreAllTrackLevelsPerfect(2) && AreAllTrackLevelsPerfect(3) && AreAllTrackLevelsPerfect(4);
}

// Tracks open in a chain: 3 needs all of 2 passed, and 4 needs all of 3. With 44 of the 45 levels
// of track 2 passed, track 3 is still locked.
bool CUser::IsTrackLocked(int track) const {
  if (!IsValidTrack(track)) return true;
  if (track == 3) return !AreAllTrackLevelsPlayed(2);
  if (track == 4) return !AreAllTrackLevelsPlayed(3);
  return false;
}

// ---------------------------------------------------------------------------------------------

void CUserMgr::Clear() {
  for (CUser& user : m_Users) user.Clear();
  m_nNumUsers = 0;
}

int CUserMgr::Load(const char* file) {
  Clear();
  const int stored = GetPrivateProfileInt("Misc", "NumUsers", 0, file);
  // A damaged count must not index past the five slots of m_Users.
  const int count = std::clamp(stored, 0, kMaxUsers);
  char section[16];
  for (int i = 0; i < count; ++i) {
    std::snprintf(section, sizeof section, "User%i", i);
    m_Users[i].Load(section, file);
  }
  m_nNumUsers = count;
  g_User.Clear();
  char guid[kGuidMax + 1];
  GetPrivateProfileString("Misc", "DefaultUserGuid", "None", guid, sizeof guid, file);
  // The default "None" matches no profile, because CUser::Load replaces an identifier with such
  // letters. One that was replaced just now no longer matches the stored selection either; g_User
  // then stays empty until UpdateDefaultUser fills it.
  if (CUser* current = GetUserFromGuid(guid)) g_User.Copy(*current);
  return m_nNumUsers;
}

int CUserMgr::Save(const char* file, const char* currentGuid) {
  CPrefStore& store = CPrefStore::Application();
  CPrefBatch batch(store);
  WritePrivateProfileInt("Misc", "NumUsers", m_nNumUsers, file);
  WritePrivateProfileString("Misc", "DefaultUserGuid", currentGuid && currentGuid[0] ? currentGuid : "None", file);
  char section[16];
  for (int i = 0; i < m_nNumUsers; ++i) {
    std::snprintf(section, sizeof section, "User%i", i);
    m_Users[i].Save(section, file);
  }
  // Profiles beyond the count (deleted ones, or more than could be read) leave no keys behind.
  for (const std::string& key : store.Keys()) {
    int index = -1;
    char colon = 0;
    // Both the number and the colon must be read, so other keys that begin with "User" are left
    // alone. With three profiles, "User2:Name" stays and "User3:Name" is removed.
    if (std::sscanf(key.c_str(), "User%d%c", &index, &colon) == 2 && colon == ':' && index >= m_nNumUsers)
      store.Remove(key);
  }
  return m_nNumUsers;
}

// The first free slot is m_nNumUsers. A name already in the list is not refused here; callers can
// ask ExistUserName first.
bool CUserMgr::AddUser(const char* name, bool makeCurrent) {
  if (!name || !name[0] || IsFull()) return false;
  CUser& user = m_Users[m_nNumUsers];
  user.Init(name);
  if (makeCurrent) g_User.Copy(user);
  ++m_nNumUsers;
  return true;
}

// Later profiles move down so that the list has no gaps, since Save numbers the sections by index:
// deleting index 1 of 4 moves 2 to 1 and 3 to 2, then clears slot 3. CUser pointers taken earlier
// may now show another profile. g_User is not touched, even when it is a copy of the deleted one.
bool CUserMgr::DeleteUser(const char* guid) {
  if (!guid) return false;
  for (int i = 0; i < m_nNumUsers; ++i) {
    if (std::strcmp(m_Users[i].GetGuid(), guid) != 0) continue;
    for (int j = i; j + 1 < m_nNumUsers; ++j) m_Users[j].Copy(m_Users[j + 1]);
    m_Users[--m_nNumUsers].Clear();
    return true;
  }
  return false;
}

CUser* CUserMgr::GetUserAt(int index) { return index >= 0 && index < m_nNumUsers ? &m_Users[index] : nullptr; }

// Names that differ only in the case of plain letters count as the same, and the first match wins.
CUser* CUserMgr::GetUserFromName(const char* name) {
  if (!name) return nullptr;
  for (int i = 0; i < m_nNumUsers; ++i)
    if (!strcasecmp(m_Users[i].GetName(), name)) return &m_Users[i];
  return nullptr;
}

CUser* CUserMgr::GetUserFromGuid(const char* guid) {
  if (!guid) return nullptr;
  for (int i = 0; i < m_nNumUsers; ++i)
    if (!std::strcmp(m_Users[i].GetGuid(), guid)) return &m_Users[i];
  return nullptr;
}

bool CUserMgr::IsNameStringValid(const char* text) {
  if (!text) return false;
  for (const char* p = text; *p; ++p)
    if (*p != ' ') return true;
  return false;
}

void CUserMgr::SetAccountNameSource(AccountNameSource source) { s_pAccountNameSource = source; }

// The field can hold several parts divided by commas; "Full Name,Room 4" gives "Full Name".
std::string CUserMgr::SystemAccountName() {
  const struct passwd* entry = getpwuid(getuid());
  if (!entry || !entry->pw_gecos) return {};
  std::string fullName = entry->pw_gecos;
  const size_t comma = fullName.find(',');
  if (comma != std::string::npos) fullName.resize(comma);
  return fullName;
}

// The result tells which name was taken: false for the account's, true for the guest's, whose
// score name UpdateDefaultUser then empties. An account name that leaves nothing after the cut
// also ends in the guest name.
bool CUserMgr::DefaultProfileName(char* name, size_t room) {
  const std::string account = s_pAccountNameSource ? s_pAccountNameSource() : SystemAccountName();
  if (!account.empty()) {
    // The system's account name is taken in a 25-byte buffer, cut where a character ends.
    CopyOnCharBoundary(name, std::min<size_t>(room, 25), account);
    if (name[0]) return false;
  }
  FenInfoLoadString("FIS_USER_GUEST", name, int(std::min<size_t>(room, 26)), "Guest");
  return true;
}

// An empty list gets a new profile first; otherwise a valid g_User is kept, and failing that the
// first profile in the list becomes current.
void CUserMgr::UpdateDefaultUser() {
  char name[26];
  if (m_nNumUsers == 0) {
    const bool guest = DefaultProfileName(name, sizeof name);
    if (AddUser(name, true) && guest) {
      m_Users[m_nNumUsers - 1].SetScoreName("");
      // AddUser made its copy before the score name was emptied, so g_User is copied again to
      // match the list.
      g_User.Copy(m_Users[m_nNumUsers - 1]);
    }
  }
  if (g_User.IsValid()) return;
  if (m_nNumUsers > 0) {
    m_Users[0].SetScoreName("");
    g_User.Copy(m_Users[0]);
    return;
  }
  const bool guest = DefaultProfileName(name, sizeof name);
  g_User.Init(name);
  if (guest) g_User.SetScoreName("");
}

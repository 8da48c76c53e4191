// The award manager: the award table, the per-frame update with its ceremony scheduling, and the
// award file (read whole, damaged files moved aside, written through a temporary file).
#include "game/awards/AwardMgr.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/fen/FenBlock.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "base/platform/AtomicFile.h"
#include "base/platform/InputFile.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "framework/FenGameWnd.h"
#include "game/awards/AwardFamilies.h"
#include "game/goals/GoalReach.h"
#include "game/play/PlayState.h"
#include "game/town/GameStats.h"
#include "game/town/LevelMgr.h"
#include "game/app/DlgFuncs.h"
#include "game/app/User.h"

CAwardMgr g_AwardMgr;

namespace {

// The two file buffers are kept for the life of the game, so neither a save at shut-down nor one
// beside a career save allocates.
BYTE s_SaveBuffer[kAwardFileSize];
BYTE s_LoadBuffer[kAwardFileSize];

// The award file of a profile, built only from an identifier that passes the profile check, so
// no stored value can steer the path.
bool AwardFileName(const CUser& user, char* buffer, size_t room) {
  if (!CUser::IsGuidWellFormed(user.GetGuid())) {
    Utils_LogTrace("WARNING - profile identifier unusable for an award file\n");
    return false;
  }
  return user.GetAwardFileName(buffer, room);
}

constexpr const char* kUnreadable = "Your awards could not be read (%s), so they start afresh.";
constexpr const char* kDamagedKept =
    "Your awards could not be read, so they start afresh. The damaged file was kept as %s.";
constexpr const char* kDamagedLeft =
    "Your awards could not be read, so they start afresh. The damaged file was left at %s.";

// Moves a damaged file to the first free ".bad" name beside it; earlier kept files stay. The
// player is told that the awards start afresh and where the old file went.
void KeepAside(const char* path) {
  std::error_code ec;
  for (int n = 0; n < 1000; ++n) {
    const std::string aside = n == 0 ? std::string(path) + ".bad" : std::string(path) + "." + std::to_string(n) + ".bad";
    if (std::filesystem::exists(aside, ec)) continue;
    std::filesystem::rename(path, aside, ec);
    if (ec) {
      Utils_LogTrace("WARNING - damaged award file %s could not be moved aside: %s\n", path, ec.message().c_str());
      Dlg_TellPlayerOfLoss("ERROR_AWARDFILE_DAMAGED_LEFT", kDamagedLeft, path);
    } else {
      Dlg_TellPlayerOfLoss("ERROR_AWARDFILE_DAMAGED", kDamagedKept, aside.c_str());
    }
    return;
  }
  Dlg_TellPlayerOfLoss("ERROR_AWARDFILE_DAMAGED_LEFT", kDamagedLeft, path);
}

}  // namespace

void CAwardMgr::Clear() {
  for (CAwardBase*& award : m_pAwards) award = nullptr;
  m_nCount = 0;
  m_nReserved = 0;
  m_dwCooldown = 0;
  m_dwPendingDelay = 0;
  m_nPendingID = 0;
  g_AwardStats.Clear();
}

bool CAwardMgr::Init() {
  Term();
  for (int id = 1; id <= kNumAwards; ++id) {
    CAwardBase* award = CreateAwardObjectFromID(id);
    if (!award) return false;
    if (!AddAward(award)) {
      delete award;
      return false;
    }
  }
  g_AwardStats.Init();
  return true;
}

void CAwardMgr::Term() {
  for (int i = 0; i < m_nCount; ++i) delete m_pAwards[i];
  Clear();
  g_AwardStats.Term();
}

bool CAwardMgr::AddAward(CAwardBase* award) {
  if (!award || m_nCount >= kMaxAwards) return false;
  m_pAwards[m_nCount++] = award;
  return true;
}

CAwardBase* CAwardMgr::CreateAwardObjectFromID(int id) { return Award_CreateFromID(id); }

int CAwardMgr::Update() {
  if (g_nPlayMode != 0 || g_LevelMgr.IsTutorialLevel()) return 0;
  int became = 0;
  for (int i = 0; i < m_nCount; ++i)
    if (m_pAwards[i] && m_pAwards[i]->Update()) ++became;
  Utils_UpdateCountdownTimer(m_dwCooldown, 0);
  const bool scheduling = g_nPlaySubState == kAwardSubStatePlaying || g_nPlaySubState == kAwardSubStateEarnings;
  if (!scheduling) return became;
  if (m_dwCooldown == 0 && m_nPendingID == 0 && !g_Person.IsTalking()) {
    for (int i = 0; i < m_nCount; ++i)
      if (m_pAwards[i] && m_pAwards[i]->IsReadyToAward()) {
        m_nPendingID = m_pAwards[i]->GetID();
        m_dwPendingDelay = kAwardPendingDelayMs;
        break;
      }
  }
  if (m_nPendingID != 0 && Utils_UpdateCountdownTimer(m_dwPendingDelay, 0)) {
    ::PostMessage(g_hWnd, WM_COMMAND, WPARAM(kAwardGiveCommand), LPARAM(m_nPendingID));
    m_nPendingID = 0;
    m_dwCooldown = g_nPlaySubState == kAwardSubStateEarnings ? kAwardEarningsCooldownMs : kAwardCooldownMs;
  }
  return became;
}

int CAwardMgr::GetNumAwardsReadyToAward() const {
  int n = 0;
  for (int i = 0; i < m_nCount; ++i)
    if (m_pAwards[i] && m_pAwards[i]->IsReadyToAward()) ++n;
  return n;
}

int CAwardMgr::GetNumAwardsAwarded() const {
  int n = 0;
  for (int i = 0; i < m_nCount; ++i)
    if (m_pAwards[i] && m_pAwards[i]->IsAwarded()) ++n;
  return n;
}

bool CAwardMgr::AreAllAwardsAwardedExcept(int id) const {
  for (int i = 0; i < m_nCount; ++i)
    if (m_pAwards[i] && m_pAwards[i]->GetID() != id && !m_pAwards[i]->IsAwarded()) return false;
  return true;
}

CAwardBase* CAwardMgr::GetAwardAtIndex(int index) const {
  return index >= 0 && index < kMaxAwards ? m_pAwards[index] : nullptr;
}

CAwardBase* CAwardMgr::GetAwardFromID(int id) const {
  for (int i = 0; i < m_nCount; ++i)
    if (m_pAwards[i] && m_pAwards[i]->GetID() == id) return m_pAwards[i];
  return nullptr;
}

bool CAwardMgr::IsAwardAwarded(int id) const {
  const CAwardBase* award = GetAwardFromID(id);
  return award && award->IsAwarded();
}

bool CAwardMgr::SetAwarded(int id) {
  CAwardBase* award = GetAwardFromID(id);
  if (!award || award->IsAwarded()) return false;
  award->SetAwarded();
  return true;
}

BYTE* CAwardMgr::SaveToBuffer(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Int(kAwardFileMagic);
  if (!w.Ok()) return nullptr;
  BYTE* p = g_AwardStats.Save(w.Pos(), end);
  CFenBlockWriter tail(p, end);
  tail.Int(m_nCount);
  tail.Int(m_nReserved);
  tail.Dword(m_dwCooldown);
  p = tail.Pos();
  for (int i = 0; p && i < m_nCount; ++i) {
    if (!m_pAwards[i]) return nullptr;
    CFenBlockWriter id(p, end);
    id.Int(m_pAwards[i]->GetID());
    p = id.Pos() ? m_pAwards[i]->Save(id.Pos(), end) : nullptr;
  }
  return p;
}

const BYTE* CAwardMgr::LoadFromBuffer(const BYTE* in, const BYTE* end) {
  CFenBlockReader head(in, end);
  int magic = 0;
  if (!head.Int(magic) || magic != kAwardFileMagic) return nullptr;
  Term();
  const BYTE* p = g_AwardStats.Load(head.Pos(), end);
  CFenBlockReader r(p, end);
  int count = 0, reserved = 0;
  DWORD cooldown = 0;
  // Each record names its award, and no award may come twice: more than 24 is a damaged file.
  r.IntIn(count, 0, kNumAwards);
  r.Int(reserved);
  r.Dword(cooldown);
  p = r.Pos();
  if (!p) return nullptr;
  m_nReserved = reserved;
  m_dwCooldown = cooldown;
  for (int i = 0; i < count; ++i) {
    CFenBlockReader idReader(p, end);
    int id = 0;
    if (!idReader.IntIn(id, 1, kNumAwards) || GetAwardFromID(id)) return nullptr;
    CAwardBase* award = CreateAwardObjectFromID(id);
    if (!award || !AddAward(award)) {
      delete award;
      return nullptr;
    }
    p = award->Load(idReader.Pos(), end);
    // The record repeats the id; one that disagrees belongs to no award of this table.
    if (!p || award->GetID() != id) return nullptr;
  }
  // A file that holds fewer awards keeps what it holds; every award it lacks starts fresh, so
  // none becomes impossible to win.
  for (int id = 1; id <= kNumAwards; ++id) {
    if (GetAwardFromID(id)) continue;
    CAwardBase* award = CreateAwardObjectFromID(id);
    if (!award || !AddAward(award)) {
      delete award;
      return nullptr;
    }
  }
  return p;
}

bool CAwardMgr::SaveTo(const char* path) {
  std::memset(s_SaveBuffer, 0, sizeof s_SaveBuffer);
  if (!SaveToBuffer(s_SaveBuffer, s_SaveBuffer + sizeof s_SaveBuffer)) return false;
  // What writers killed mid-write left beside it goes first; a live writer's temporary stays.
  AtomicFile_RemoveStaleTemporaries(path);
  if (AtomicFile_Write(path, s_SaveBuffer, sizeof s_SaveBuffer)) return true;
  m_nWriteError = errno ? errno : EIO;
  Utils_LogTrace("WARNING - award file %s could not be written: %s\n", path, std::strerror(m_nWriteError));
  return false;
}

bool CAwardMgr::Save() {
  m_nWriteError = 0;
  char path[512];
  if (!AwardFileName(g_User, path, sizeof path)) return false;
  return SaveTo(path);
}

bool CAwardMgr::RemoveFileOf(const CUser& user) {
  char path[512];
  if (!AwardFileName(user, path, sizeof path)) return false;
  if (std::remove(path) == 0 || errno == ENOENT) return true;
  Utils_LogTrace("WARNING - award file %s of a deleted profile could not be removed: %s\n", path, std::strerror(errno));
  return false;
}

bool CAwardMgr::Load() {
  // What was earned since the last save belongs to the profile it was loaded for: save it there
  // before switching, unless that profile was deleted (its file must not come back).
  if (m_szLoadedGuid[0] && std::strcmp(m_szLoadedGuid, g_User.GetGuid()) != 0) {
    char path[512];
    if (const CUser* outgoing = g_UserMgr.GetUserFromGuid(m_szLoadedGuid))
      if (AwardFileName(*outgoing, path, sizeof path)) SaveTo(path);
  }
  Init();
  m_szLoadedGuid[0] = '\0';
  g_UserMgr.UpdateDefaultUser();
  std::snprintf(m_szLoadedGuid, sizeof m_szLoadedGuid, "%s", g_User.GetGuid());
  char path[512];
  if (!AwardFileName(g_User, path, sizeof path)) return false;
  std::string error;
  std::FILE* file = InputFile_OpenStream(path, kInputFile_AnySize, &error);
  if (!file) {
    if (errno != ENOENT) Dlg_TellPlayerOfLoss("ERROR_AWARDFILE_UNREADABLE", kUnreadable, error.c_str());
    return false;
  }
  const size_t got = std::fread(s_LoadBuffer, 1, sizeof s_LoadBuffer, file);
  const bool readError = std::ferror(file) != 0;
  std::fclose(file);
  if (readError) {
    Dlg_TellPlayerOfLoss("ERROR_AWARDFILE_UNREADABLE", kUnreadable, path);
    return false;
  }
  if (got == sizeof s_LoadBuffer && LoadFromBuffer(s_LoadBuffer, s_LoadBuffer + got)) return true;
  Init();
  KeepAside(path);
  return false;
}

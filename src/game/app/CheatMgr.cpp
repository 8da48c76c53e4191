// Typed codes: the default table and the matcher over the frame clock.
#include "game/app/CheatMgr.h"

#include <cstring>

#include "base/platform/Clock.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "framework/FenGameClock.h"

// Gathers typed characters in a buffer and, when the whole buffer equals a code in the table,
// posts that code's command to the window given to Init. Init clears all state before filling the
// table, since SetCheat only appends. OnKeyDown matches through GetCheat and sets the cheated
// mark, the one piece of state that Save and Load carry.
CCheatMgr g_CheatMgr;

bool CCheatMgr::Init(HWND window) {
  Term();
  m_hWnd = window;
  SetDefaultCheats();
  return true;
}

// Also run by the constructor, as the fields have no initialisers. It clears the cheated mark, so
// a Load must follow Init, not precede it.
void CCheatMgr::Term() {
  m_hWnd = nullptr;
  std::memset(m_Entries, 0, sizeof m_Entries);
  m_szTyped[0] = '\0';
  m_nTypedLength = 0;
  m_dwLastKeyTime = 0;
  m_bCheater = 0;
  m_nNumEntries = 0;
}

void CCheatMgr::SetCheat(const char* code, int command, DWORD flags) {
  // Codes past the 32nd are dropped silently. Of two equal codes the earlier one wins, because
  // GetCheat searches from the start.
  if (!code || m_nNumEntries >= kMaxEntries) return;
  Entry& entry = m_Entries[m_nNumEntries++];
  // strncpy on purpose: a code of the full 32 characters is kept without a terminator.
  std::strncpy(entry.code, code, kCodeSize);
  entry.command = command;
  entry.flags = flags;
}

const CCheatMgr::Entry* CCheatMgr::GetCheat(const char* text) const {
  if (!text) return nullptr;
  const size_t length = std::strlen(text);
  if (length > size_t(kCodeSize)) return nullptr;
  for (int i = 0; i < m_nNumEntries; ++i) {
    const Entry& entry = m_Entries[i];
    // The length is bounded because a 32-character code has no terminator.
    const size_t codeLength = strnlen(entry.code, kCodeSize);
    if (codeLength == length && std::memcmp(entry.code, text, length) == 0) return &entry;
  }
  return nullptr;
}

void CCheatMgr::OnKeyDown(int character) {
  const DWORD now = FenGameClock().Now();
  // Accepts '0' to 'Z' by character code; anything else, lower-case letters included, discards
  // what was typed so far.
  if (character < 48 || character > 90) {
    m_szTyped[0] = '\0';
    m_nTypedLength = 0;
    return;
  }
  // The length test keeps the buffer in bounds: at 200 one more character is added, and at 201 the
  // text starts over, well inside the 256 bytes.
  if (TickDiff(now, m_dwLastKeyTime) > LONG(kPauseMs) || m_nTypedLength > kMaxTyped) {
    m_szTyped[0] = '\0';
    m_nTypedLength = 0;
  }
  m_dwLastKeyTime = now;
  m_szTyped[m_nTypedLength++] = char(character);
  m_szTyped[m_nTypedLength] = '\0';
  // A code shorter than five characters can therefore never match.
  if (m_nTypedLength < 5) return;
  const Entry* entry = GetCheat(m_szTyped);
  if (!entry || entry->command < 1) return;
  PostMessage(m_hWnd, WM_COMMAND, WPARAM(entry->command), 0);
  if (!(entry->flags & kNotACheat)) m_bCheater = 1;
  // Clearing after a match means a code that begins with another code could not be completed.
  m_szTyped[0] = '\0';
  m_nTypedLength = 0;
}

BYTE* CCheatMgr::Save(BYTE* out) const {
  if (!out) return nullptr;
  const uint32_t value = m_bCheater ? 1 : 0;
  for (int i = 0; i < 4; ++i) out[i] = BYTE(value >> (8 * i));
  return out + 4;
}

const BYTE* CCheatMgr::Load(const BYTE* in) {
  if (!in) return nullptr;
  const uint32_t value = uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
  m_bCheater = value != 0;
  return in + 4;
}

void CCheatMgr::SetDefaultCheats() {
  static const struct {
    const char* code;
    int command;
    bool cheat;
  } kCodes[] = {
      {"ZUDKEMB", 40001, false},    {"RAVYNQE", 40001, false},   {"MOXTRU", 44094, false},
      {"KELVAZ", 45021, false},     {"TORMUNDEXAQ", 44095, false}, {"VARQUES5", 44096, false},
      {"NODWEKA7", 44097, false},   {"JUSTREM8", 44098, false},  {"GALVONE9", 44099, false},
      {"TUXMEDO", 42040, false},    {"DRAWMELTUS", 42039, true}, {"QUANTOFIZ", 44056, true},
      {"BORGUMELT", 44204, true},   {"WAXOLUDRY", 44205, true},  {"ZEMBRO", 45234, true},
      {"FOLKMARDUSE", 45242, true}, {"GRUNTVALOKE", 45243, true}, {"MELDROKU", 45245, true},
      {"SAPTOWIN", 45246, true},    {"KRUVANE", 45256, true},    {"TOLBYNQUEX", 45267, true},
  };
  for (const auto& code : kCodes) SetCheat(code.code, code.command, code.cheat ? 0 : kNotACheat);
}

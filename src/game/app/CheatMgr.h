// CCheatMgr, the typed-code matcher: the keys typed in a level, matched against a table of code
// words that post their command to the game window; cheat words mark the game as cheated.
#pragma once

#include <cstdint>

#include "base/platform/WinTypes.h"

class CCheatMgr {
 public:
  static constexpr int kMaxEntries = 32;
  static constexpr int kCodeSize = 32;  // a code may use all 32 characters, without a terminator
  static constexpr int kTypedRoom = 256;
  static constexpr int kMaxTyped = 200;
  static constexpr DWORD kPauseMs = 1500;
  static constexpr DWORD kNotACheat = 1;

  struct Entry {
    char code[kCodeSize];
    int32_t command;
    uint32_t flags;
  };

  CCheatMgr() { Term(); }
  bool Init(HWND window);
  void Term();
  void SetCheat(const char* code, int command, DWORD flags);
  void SetNonCheat(const char* code, int command) { SetCheat(code, command, kNotACheat); }
  // The first entry whose code equals the text exactly, compared within the code's 32 characters.
  const Entry* GetCheat(const char* text) const;
  void OnKeyDown(int character);
  bool IsCheater() const { return m_bCheater != 0; }
  // The cheated mark as a 32-bit little-endian 0 or 1; the position after it, null for null.
  BYTE* Save(BYTE* out) const;
  const BYTE* Load(const BYTE* in);

  int GetNumEntries() const { return m_nNumEntries; }
  const char* GetTyped() const { return m_szTyped; }

 private:
  void SetDefaultCheats();

  HWND m_hWnd;
  Entry m_Entries[kMaxEntries];
  char m_szTyped[kTypedRoom];
  int m_nTypedLength;
  DWORD m_dwLastKeyTime;
  int32_t m_bCheater;
  int m_nNumEntries;
};

extern CCheatMgr g_CheatMgr;

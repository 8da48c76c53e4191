// Windows-style ini-file and registry calls over the one preference store: every value is
// a text under the key "section:key", whatever ini file name the caller passes.
#pragma once

#include "base/platform/WinTypes.h"

// Longest "section:key" text; longer pairs cannot be made into a key, so reads give the
// default and writes store nothing (rather than truncating onto another key).
constexpr size_t kPrefKeyMax = 63;

// The stored text when it fits in size bytes with its terminator; otherwise the default
// (null counts as empty) cut to size - 1 characters. Returns the length now in the buffer.
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer,
                              DWORD size, LPCSTR file);
// The stored integer when the text is wholly a decimal integer within range, else the default.
INT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file);
// The leading decimal number of the stored text, else the default.
LONGLONG GetPrivateProfileInt64(LPCSTR section, LPCSTR key, LONGLONG defaultValue, LPCSTR file);

// Store the value and write the store to disk; always true (a failed write is reported
// by the store's LastError, never to the caller). A null value stores nothing.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
BOOL WritePrivateProfileInt(LPCSTR section, LPCSTR key, INT value, LPCSTR file);
BOOL WritePrivateProfileInt64(LPCSTR section, LPCSTR key, LONGLONG value, LPCSTR file);

// Registry values live under "folder:name". Note the order: value name first.
bool Utils_SetRegString(LPCSTR valueName, LPCSTR folder, LPCSTR text);
// True when the name and buffer are given, also for a missing value (buffer then empty).
bool Utils_GetRegString(LPCSTR valueName, LPCSTR folder, LPSTR buffer, int size);
bool Utils_SetRegInt(LPCSTR valueName, LPCSTR folder, INT value);
// The stored number (0 when missing or not a number); the default only when the read fails.
INT Utils_GetRegInt(LPCSTR valueName, LPCSTR folder, INT defaultValue);

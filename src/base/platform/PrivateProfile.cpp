// The ini and registry calls: key composition and text/number conversion over CPrefStore.
#include "base/platform/PrivateProfile.h"

#include "base/platform/PrefStore.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// Carries ini-style and registry-style calls to the application's one store, joining section and
// key with a colon. Reads and writes both build their key here, so a null or over-long pair yields
// the default on reading and is dropped on writing. The number writers format their value and pass
// it on as text, which the number readers parse again. The registry calls take the value name
// first and swap it with the folder on the way down.
bool MakeKey(LPCSTR section, LPCSTR key, std::string* out) {
  if (!section || !key) return false;
  const size_t length = std::strlen(section) + 1 + std::strlen(key);
  // The length counts the colon but no terminator: 31 + 1 + 31 is 63 and passes, one character
  // more is refused.
  if (length > kPrefKeyMax) return false;
  *out = std::string(section) + ":" + key;
  return true;
}

bool Read(LPCSTR section, LPCSTR key, std::string* value) {
  std::string k;
  return MakeKey(section, key, &k) && CPrefStore::Application().Get(k, value);
}

void Write(LPCSTR section, LPCSTR key, const std::string& value) {
  std::string k;
  if (MakeKey(section, key, &k)) CPrefStore::Application().Set(k, value);
}
}  // namespace

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer,
                              DWORD size, LPCSTR) {
  if (!buffer || size == 0) return 0;
  std::string value;
  // The extra 1 is the terminator, so a 9-character value needs size 10. A value with an embedded
  // null would look shorter to the caller than the returned length, so it gives way to the default
  // too.
  if (Read(section, key, &value) && value.size() + 1 <= size && value.find('\0') == std::string::npos) {
    std::memcpy(buffer, value.c_str(), value.size() + 1);
    return static_cast<DWORD>(value.size());
  }
  const char* def = defaultText ? defaultText : "";
  const size_t n = strnlen(def, size - 1);
  // memmove allows the default text to overlap the buffer, as when a caller passes the same memory
  // for both.
  std::memmove(buffer, def, n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

INT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR) {
  std::string value;
  if (!Read(section, key, &value) || value.empty()) return defaultValue;
  // A lone sign has no digits and gives the default. The loop below also refuses "12x" and " 5",
  // which strtoll would accept.
  size_t i = (value[0] == '-' || value[0] == '+') ? 1 : 0;
  if (i == value.size()) return defaultValue;
  for (; i < value.size(); ++i)
    if (value[i] < '0' || value[i] > '9') return defaultValue;
  errno = 0;
  const long long n = std::strtoll(value.c_str(), nullptr, 10);
  // ERANGE catches numbers beyond 64 bits; the comparisons catch those like 3000000000 that only
  // exceed an INT.
  if (errno == ERANGE || n < INT_MIN || n > INT_MAX) return defaultValue;
  return static_cast<INT>(n);
}

LONGLONG GetPrivateProfileInt64(LPCSTR section, LPCSTR key, LONGLONG defaultValue, LPCSTR file) {
  char def[64];
  std::snprintf(def, sizeof def, "%lld", static_cast<long long>(defaultValue));
  char text[64];
  // The default travels as text, so a missing key parses back to the same number. Stored text
  // longer than 62 characters does not fit and gives the default as well.
  GetPrivateProfileString(section, key, def, text, 63, file);
  // strtoll rather than a scanf: it saturates where a scanf's overflow is undefined.
  char* end = nullptr;
  const long long n = std::strtoll(text, &end, 10);
  return end == text ? defaultValue : n;
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR) {
  if (value) Write(section, key, value);
  return TRUE;
}

BOOL WritePrivateProfileInt(LPCSTR section, LPCSTR key, INT value, LPCSTR file) {
  char text[16];
  std::snprintf(text, sizeof text, "%i", value);
  return WritePrivateProfileString(section, key, text, file);
}

BOOL WritePrivateProfileInt64(LPCSTR section, LPCSTR key, LONGLONG value, LPCSTR file) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
  return WritePrivateProfileString(section, key, text, file);
}

bool Utils_SetRegString(LPCSTR valueName, LPCSTR folder, LPCSTR text) {
  if (!valueName || !text) return false;
  WritePrivateProfileString(folder, valueName, text, "Ardenvale4.ini");
  return true;
}

bool Utils_GetRegString(LPCSTR valueName, LPCSTR folder, LPSTR buffer, int size) {
  if (!valueName || !buffer) return false;
  // The test keeps a negative size from turning into a huge DWORD; the buffer is then left
  // untouched.
  if (size > 0) GetPrivateProfileString(folder, valueName, "", buffer, static_cast<DWORD>(size), "Ardenvale4.ini");
  return true;
}

bool Utils_SetRegInt(LPCSTR valueName, LPCSTR folder, INT value) {
  char text[16];
  std::snprintf(text, sizeof text, "%i", value);
  return Utils_SetRegString(valueName, folder, text);
}

INT Utils_GetRegInt(LPCSTR valueName, LPCSTR folder, INT defaultValue) {
  char text[64] = "";
  // This fails only for a null value name. A null folder makes no key, so the text stays empty and
  // the result is 0.
  if (!Utils_GetRegString(valueName, folder, text, 60)) return defaultValue;
  // The C library's decimal conversion, clamped: atoi's overflow is undefined.
  const long n = std::strtol(text, nullptr, 10);
  return static_cast<INT>(n < INT_MIN ? INT_MIN : n > INT_MAX ? INT_MAX : n);
}

// The game utilities that reach the system: identifiers, the clipboard over SDL2, the
// Application Support folder, file checks and the application log.
#include "base/fen/Utils.h"

#include "base/fen/FenLog.h"
#include "base/fen/GameGlobals.h"
#include "base/platform/InputFile.h"
#include "base/platform/WinPath.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <random>

namespace {
// Connects the utilities to services outside the program: random bytes become an identifier, SDL
// carries clipboard text, and folder and file checks go through the platform layer. The clipboard
// functions answer false until SDL's video subsystem is initialised. Log text passes through a
// fixed buffer to g_Log, and only while g_bUseAppLog is set. The resource and heap functions are
// stubs with fixed results.
constexpr size_t kLogTraceSize = 512;
}  // namespace

bool Utils_CreateGuid(LPSTR output, size_t room, bool withoutBraces) {
  if (!output) return false;
  BYTE b[16];
  std::random_device device;  // the system's entropy source, not a seeded generator
  for (size_t i = 0; i < sizeof b; i += 4) {
    const uint32_t word = device();
    std::memcpy(b + i, &word, 4);
  }
  // A random identifier of the standard layout: version 4 in byte 6, variant 10 in byte 8.
  b[6] = static_cast<BYTE>((b[6] & 0x0F) | 0x40);
  // Clears the top two bits and sets them to binary 10, so 0xFF becomes 0xBF.
  b[8] = static_cast<BYTE>((b[8] & 0x3F) | 0x80);

  // The top byte is made unsigned before the shift, because as an int a value of 0x80 or more
  // would reach the sign bit.
  const unsigned first = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<unsigned>(b[3]) << 24);
  const unsigned second = b[4] | (b[5] << 8);
  const unsigned third = b[6] | (b[7] << 8);
  char text[64];
  std::snprintf(text, sizeof text, "%s%X-%X-%X-%X-%X-%X-%X-%X-%X-%X-%X%s", withoutBraces ? "" : "{",
                first, second, third, b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15],
                withoutBraces ? "" : "}");
  const size_t length = std::strlen(text);
  // Equal length is refused too, as the terminator needs a byte; a room of 45 is enough for every
  // identifier.
  if (length >= room) {
    if (room > 0) output[0] = '\0';
    return false;
  }
  std::memcpy(output, text, length + 1);
  return true;
}

bool Utils_GetClipboardText(LPSTR output, size_t room) {
  if (!output || room < 1) return false;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !SDL_HasClipboardText()) return false;
  char* text = SDL_GetClipboardText();
  if (!text) return false;
  std::memcpy(output, text, strnlen(text, room));
  // SDL hands over its own allocation, which must go back through SDL_free once the bytes are
  // copied.
  SDL_free(text);
  return true;
}

bool Utils_SetClipboardText(LPCSTR text) {
  if (!text || SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  return SDL_SetClipboardText(text) == 0;
}

bool Utils_GetFolderPath(LPSTR output, size_t room, int folderId, bool) {
  if (!output || folderId != kUtilsFolderAppData) return false;
  // Capped before narrowing to DWORD; a room of exactly 4 GiB would otherwise turn into 0.
  if (room > 0xFFFFFFFFu) room = 0xFFFFFFFFu;
  return GetAppSupportPath(output, static_cast<DWORD>(room)) != 0;
}

bool Utils_ExistFile(LPCSTR path) {
  if (!path) return false;
  const int fd = InputFile_Open(path, kInputFile_AnySize);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool Utils_ExtractResourceToFile(LPCSTR, LPCSTR) { return true; }

void Utils_ExtractResourceToBuffer(LPCSTR, LPBYTE, DWORD) {}

void Utils_HeapDump(bool) {}

DWORD Utils_HeapSize(bool, LPCSTR) { return 0; }

void Utils_LogTrace(LPCSTR format, ...) {
  if (!g_bUseAppLog || !format) return;
  char text[kLogTraceSize];
  va_list args;
  va_start(args, format);
  // Longer text is cut to fit the buffer and still terminated; the result is then the uncut
  // length, so only a negative value means failure.
  const int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n < 0) return;
  g_Log.printString(text);
}

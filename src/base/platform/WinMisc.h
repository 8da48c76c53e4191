// The smaller Windows-style calls: string resources, cursor, thread id, memory clearing.
#pragma once

#include "base/platform/WinTypes.h"

#include <cstring>

// Numbered string resources come from the table the application registers at start-up;
// null text removes one.
void SetStringResource(UINT id, LPCSTR text);
// Copies string resource `id` into the buffer; returns its length, or 0 when it is
// missing, the buffer is null or the text with its terminator does not fit in size
// bytes. The instance is ignored.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);

// Shows or hides the cursor only when the request differs from the current state.
// Returns 1 when the cursor is now shown, 0 when hidden.
int ShowCursor(BOOL show);

// The calling thread's system id.
DWORD GetCurrentThreadId();

inline void ZeroMemory(void* buffer, size_t length) {
  if (buffer && length) std::memset(buffer, 0, length);
}

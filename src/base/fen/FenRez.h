// CFenRez: the one operation through which the utility libraries fetch a named
// resource (info files, translation tables, fonts, image scripts) without knowing
// where resources are kept.
#pragma once

#include "base/platform/WinTypes.h"

class CFenRez {
 public:
  virtual ~CFenRez() = default;

  // Fetches the resource name (a path with '/', '\' or ':' separators; '*' or '?' in
  // the last component makes it a pattern) and answers true when it was found.
  // - data (null: no data wanted): when *data is null a buffer is allocated with new[]
  //   for the caller, who frees it with delete[]; otherwise *data is the caller's buffer
  //   and *size must give its capacity.
  // - size (may be null): on entry the most bytes wanted, negative for all; on return the
  //   bytes delivered, or the resource's size when no data was asked for.
  // - foundName, foundNameSize (may be null): the name the resource was found under;
  //   when *foundName is null it is allocated with new[] and its size, terminator
  //   included, stored in *foundNameSize; otherwise the caller's buffer of that size.
  // On failure *data and *size are left as they were.
  virtual bool Get(const char* name, void** data, LONG* size, char** foundName, int* foundNameSize) = 0;
};

// Windows-style path services: splitting paths, the game's resource folder, the current,
// temporary and application-support folders, and file-system records (FSSpec).
#pragma once

#include "base/platform/WinTypes.h"

// Splits a path into drive, folder, file name and extension (each output may be null).
// The separator is "/" when the path holds one, else "\", else ":". A path that begins
// with the separator gets an empty drive; otherwise everything up to and including the
// first separator is the drive, and without a separator the drive is left untouched.
// Each output is cut to its size - 1 characters (and to 255) and always terminated.
void _splitpath_s(LPCSTR path, LPSTR drive, size_t driveSize, LPSTR dir, size_t dirSize,
                  LPSTR fname, size_t fnameSize, LPSTR ext, size_t extSize);
// The same with room for _MAX_DRIVE, _MAX_DIR, _MAX_FNAME and _MAX_EXT in each output.
void _splitpath(LPCSTR path, LPSTR drive, LPSTR dir, LPSTR fname, LPSTR ext);

// The game's data folder followed by "/" (null name), or the full path of one entry of
// it. The folder is the one Path_GetBundleDataFolder finds. False when the folder or
// entry is missing or the path does not fit in size bytes.
BOOL GetResourcePath(LPCSTR name, LPSTR buffer, DWORD size);

// A located file-system item: its full path.
struct FSSpec {
  char path[4096];
};
// 0 when the path names an existing item (spec filled), fnfErr when it names none,
// -1 for any other failure. The length argument is not used.
LONG FSpLocationFromFullPath(LONG length, LPCSTR path, FSSpec* spec);
// As FSpLocationFromFullPath: 0, fnfErr or -1.
LONG PathToFSSpec(LPCSTR path, FSSpec* spec);
// True when the item's full path fits in the buffer and was written.
BOOL FSSpecToFullPath(const FSSpec* spec, LPSTR buffer, DWORD size);

// The current folder (at most 511 characters), copied into at most size bytes; returns
// the folder path's length, 0 on failure.
DWORD GetCurrentDirectory(DWORD size, LPSTR buffer);
// The current folder, "/" and the name (cut to fit); filePart points at the name. When
// the folder takes size - 2 characters or more, returns size plus the name's length.
DWORD GetFullPathName(LPCSTR name, DWORD size, LPSTR buffer, LPSTR* filePart);
// The temporary folder ($TMPDIR when absolute, else /tmp) followed by "/"; 0 when it
// does not fit.
DWORD GetTempPath(DWORD size, LPSTR buffer);
// The Application Support folder of Path_GetAppSupportFolder without its trailing "/",
// created when missing; returns the path's length, 0 on failure.
DWORD GetAppSupportPath(LPSTR buffer, DWORD size);

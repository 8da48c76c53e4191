// Whole-file writes that a crash or a concurrent reader never sees half done: user data (preferences,
// save games, award files) is written beside its target, flushed to disk and renamed over it.
#pragma once

#include <cstddef>

// Replaces the file at path with size bytes of data: the bytes go to a new temporary file in the
// same folder, which is flushed to disk and renamed over the path, and the folder is flushed so the
// rename survives a crash. A reader sees the old content or the new, never a mix. An existing file's
// permission bits are kept; a new file is readable by its owner only. False when any step fails;
// the temporary file is then removed and the old file is left as it was.
bool AtomicFile_Write(const char* path, const void* data, size_t size);

// Removes the temporary files that writes of path left beside it when their process was killed
// before the rename; returns how many it removed. Only for a caller that knows no write of path is
// under way, because it holds the lock that every writer of path takes: a temporary that a live
// writer holds looks the same.
int AtomicFile_RemoveTemporaries(const char* path);

// Removes the temporaries beside path whose writer is gone (killed before its rename); returns how
// many. Safe while other writers of path run: a live writer holds a lock on its temporary, and a
// temporary so held is never removed.
int AtomicFile_RemoveStaleTemporaries(const char* path);

// Test seam: each later write gets at most this many bytes into its temporary file before the
// write fails as a full disk would; SIZE_MAX (the default) turns the limit off.
void AtomicFile_FailWritesAfter(size_t bytes);

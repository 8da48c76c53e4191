// How the C library's allocator gives memory back to the system, set once when the program starts.
#pragma once

// Keeps blocks of up to 32 MB on the heap and up to 64 MB free at the heap's top, rather than
// handing them back to the kernel at once. The software OpenGL driver allocates and frees buffers
// of megabytes at every batch of draws: with the allocator's first policy each came back as fresh
// pages, faulted in and zeroed one by one, and a play frame under rain or snow took five to ten
// times as long (the allocator raises its limits by itself only after a large block happens to be
// freed, which a short run may never see). False when the C library has no such setting.
bool HeapPolicy_KeepLargeBlocks();

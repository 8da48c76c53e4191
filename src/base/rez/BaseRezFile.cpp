// The memory-image archive back-end: bounded copies out of a caller's image.
#include "base/rez/BaseRezFile.h"

#include <cstring>

// Serves reads from a caller-owned image, which must outlive them: Open stores pointer and length,
// and a null pointer means closed to Read and GetLength.
bool CRezFileMemory::Open(const void* image, size_t length) {
  if (!image) return false;
  m_pImage = static_cast<const BYTE*>(image);
  m_nLength = length;
  return true;
}

bool CRezFileMemory::Close() {
  m_pImage = nullptr;
  m_nLength = 0;
  return true;
}

bool CRezFileMemory::GetLength(ULONGLONG& length) {
  if (!m_pImage) return false;
  length = m_nLength;
  return true;
}

DWORD CRezFileMemory::Read(DWORD position, DWORD offset, DWORD count, void* buffer) {
  if (count == 0 || !m_pImage || !buffer) return 0;
  const ULONGLONG start = static_cast<ULONGLONG>(position) + offset;
  // With length 100 and start 90, a count of 11 exceeds the 10 left: nothing is copied, not even
  // part.
  if (start > m_nLength || m_nLength - start < count) return 0;
  std::memcpy(buffer, m_pImage + start, count);
  return count;
}

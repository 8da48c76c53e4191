// CPtrArray: a growable array of untyped pointers that never owns what they point to.
#pragma once

#include <cstdint>

#include "base/platform/Plex.h"

class CPtrArray : public CObject {
 public:
  CPtrArray() = default;
  ~CPtrArray();
  CPtrArray(const CPtrArray&) = delete;
  CPtrArray& operator=(const CPtrArray&) = delete;

  int32_t GetSize() const { return m_nSize; }
  int32_t GetUpperBound() const { return m_nSize - 1; }
  int32_t GetCapacity() const { return m_nMaxSize; }
  // A negative size is refused.
  void SetSize(int32_t nNewSize, int32_t nGrowBy = -1);

  // The index must lie in 0..size-1; there is no range test.
  void* GetAt(int32_t nIndex) const { return m_pData[nIndex]; }
  void SetAt(int32_t nIndex, void* newElement) { m_pData[nIndex] = newElement; }
  void*& ElementAt(int32_t nIndex) { return m_pData[nIndex]; }
  void* operator[](int32_t nIndex) const { return m_pData[nIndex]; }
  void*& operator[](int32_t nIndex) { return m_pData[nIndex]; }
  void** GetData() { return m_pData; }
  const void* const* GetData() const { return m_pData; }

  void SetAtGrow(int32_t nIndex, void* newElement);
  int32_t Add(void* newElement);
  int32_t Append(const CPtrArray& src);
  void Copy(const CPtrArray& src);

  // A negative index, or a count below 1, does nothing.
  void InsertAt(int32_t nIndex, void* newElement, int32_t nCount = 1);
  void InsertAt(int32_t nStartIndex, const CPtrArray* newArray);
  // A range that does not lie inside the array does nothing.
  void RemoveAt(int32_t nIndex, int32_t nCount = 1);
  void RemoveAll() { SetSize(0); }
  void FreeExtra();

 protected:
  void** m_pData = nullptr;
  int32_t m_nSize = 0;
  int32_t m_nMaxSize = 0;
  int32_t m_nGrowBy = 0;
};

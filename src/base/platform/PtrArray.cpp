// CPtrArray: growth in steps that rise with the size, exact shrinking on request.
#include "base/platform/PtrArray.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Manages one heap block of pointer slots: the first m_nSize are in use and m_nMaxSize exist.
// Everything that adds elements goes through SetSize, which may replace the block, so addresses
// taken from GetData or ElementAt must not be kept across growth. Removal keeps the block until
// FreeExtra or a size of 0 lets it go.
CPtrArray::~CPtrArray() { delete[] m_pData; }

void CPtrArray::SetSize(int32_t nNewSize, int32_t nGrowBy) {
  if (nNewSize < 0) return;
  if (nGrowBy != -1) m_nGrowBy = nGrowBy;

  if (nNewSize == 0) {
    delete[] m_pData;
    m_pData = nullptr;
    m_nSize = m_nMaxSize = 0;
  } else if (m_pData == nullptr) {
    m_pData = new void*[static_cast<size_t>(nNewSize)]();
    m_nSize = m_nMaxSize = nNewSize;
  } else if (nNewSize <= m_nMaxSize) {
    // Slots past the size may still hold pointers from before a shrink or RemoveAt, so they are
    // nulled before they count again.
    if (nNewSize > m_nSize) std::fill(m_pData + m_nSize, m_pData + nNewSize, nullptr);
    m_nSize = nNewSize;
  } else {
    int32_t step = m_nGrowBy;
    // Without a fixed step, growth is an eighth of the size: adding to a full array of 100 gives
    // room for 112. Sizes below 40 step by 4.
    if (step <= 0) step = std::clamp(m_nSize / 8, 4, 1024);
    const int32_t nNewMax = std::max(m_nMaxSize + step, nNewSize);
    void** grown = new void*[static_cast<size_t>(nNewMax)]();
    std::copy(m_pData, m_pData + m_nSize, grown);
    delete[] m_pData;
    m_pData = grown;
    m_nSize = nNewSize;
    m_nMaxSize = nNewMax;
  }
}

void CPtrArray::SetAtGrow(int32_t nIndex, void* newElement) {
  if (nIndex < 0) return;
  if (nIndex >= m_nSize) SetSize(nIndex + 1);
  m_pData[nIndex] = newElement;
}

int32_t CPtrArray::Add(void* newElement) {
  const int32_t nIndex = m_nSize;
  SetAtGrow(nIndex, newElement);
  return nIndex;
}

int32_t CPtrArray::Append(const CPtrArray& src) {
  const int32_t nOldSize = m_nSize;
  const int32_t nAdd = src.m_nSize;  // taken before growing, in case src is this array
  if (nAdd > 0) {
    SetSize(nOldSize + nAdd);
    // Reads src.m_pData only after SetSize, so appending an array to itself copies from the new
    // block.
    std::copy(src.m_pData, src.m_pData + nAdd, m_pData + nOldSize);
  }
  return nOldSize;
}

void CPtrArray::Copy(const CPtrArray& src) {
  if (&src == this) return;
  SetSize(src.m_nSize);
  if (src.m_nSize > 0) std::copy(src.m_pData, src.m_pData + src.m_nSize, m_pData);
}

void CPtrArray::InsertAt(int32_t nIndex, void* newElement, int32_t nCount) {
  if (nIndex < 0 || nCount < 1) return;
  if (nIndex >= m_nSize) {
    SetSize(nIndex + nCount);  // the slots in between stay null
  } else {
    const int32_t nOldSize = m_nSize;
    SetSize(m_nSize + nCount);
    // Copies from the end because the ranges overlap: inserting 2 at index 1 of a, b, c moves c to
    // 4, then b to 3.
    std::copy_backward(m_pData + nIndex, m_pData + nOldSize, m_pData + nOldSize + nCount);
  }
  std::fill(m_pData + nIndex, m_pData + nIndex + nCount, newElement);
}

void CPtrArray::InsertAt(int32_t nStartIndex, const CPtrArray* newArray) {
  if (newArray == nullptr || newArray->m_nSize == 0 || nStartIndex < 0) return;
  // Taken aside first: inserting an array into itself moves the elements being read.
  const std::vector<void*> items(newArray->m_pData, newArray->m_pData + newArray->m_nSize);
  const int32_t n = static_cast<int32_t>(items.size());
  InsertAt(nStartIndex, nullptr, n);
  std::copy(items.begin(), items.end(), m_pData + nStartIndex);
}

void CPtrArray::RemoveAt(int32_t nIndex, int32_t nCount) {
  // Subtracting instead of adding index and count avoids overflow. With size 5 and count 2, the
  // last valid index is 3.
  if (nIndex < 0 || nCount < 0 || nIndex > m_nSize - nCount) return;
  std::copy(m_pData + nIndex + nCount, m_pData + m_nSize, m_pData + nIndex);
  m_nSize -= nCount;
}

void CPtrArray::FreeExtra() {
  if (m_nSize == m_nMaxSize) return;
  // Stays null for an empty array, so the next SetSize takes the first-allocation path.
  void** shrunk = nullptr;
  if (m_nSize > 0) {
    shrunk = new void*[static_cast<size_t>(m_nSize)];
    std::copy(m_pData, m_pData + m_nSize, shrunk);
  }
  delete[] m_pData;
  m_pData = shrunk;
  m_nMaxSize = m_nSize;
}

// Small-buffer strings: text lives in an inline array until it outgrows it, then on the heap for good.
#pragma once

#include <cstdint>
#include <cstring>

// One definition for the whole family; N is the size of the inline array, terminator included.
template <uint32_t N>
class CFenInfiniStringT {
  static_assert(N >= 2, "the inline array must hold at least one character");

 public:
  static constexpr uint32_t kInlineSize = N;

  CFenInfiniStringT() { m_szInline[0] = '\0'; }

  explicit CFenInfiniStringT(uint32_t capacity) : CFenInfiniStringT() {
    if (capacity > N - 1) EnsureBufferSize(capacity);
  }

  CFenInfiniStringT(const char* text) : CFenInfiniStringT() { Set(text); }  // NOLINT: implicit on purpose

  ~CFenInfiniStringT() { delete[] m_pHeap; }

  CFenInfiniStringT(const CFenInfiniStringT&) = delete;
  CFenInfiniStringT& operator=(const CFenInfiniStringT&) = delete;

  const char* Get() const { return m_pHeap ? m_pHeap : m_szInline; }
  char* GetNoConst() { return m_pHeap ? m_pHeap : m_szInline; }
  uint32_t GetBufferSize() const { return m_dwBufferSize; }

  // Grows to exactly n characters (plus terminator) when the buffer is smaller, keeping the text.
  uint32_t EnsureBufferSize(uint32_t n) {
    if (m_dwBufferSize >= n) return m_dwBufferSize;
    char* grown = new char[static_cast<size_t>(n) + 1];
    const char* old = Get();
    const size_t len = strlen(old);
    memcpy(grown, old, len + 1);
    delete[] m_pHeap;
    m_pHeap = grown;
    m_dwBufferSize = n;
    return m_dwBufferSize;
  }

  // Null empties the text and keeps the buffer.
  const char* Set(const char* text) {
    if (text == nullptr) {
      GetNoConst()[0] = '\0';
      return Get();
    }
    const size_t len = strlen(text);
    if (len > m_dwBufferSize) {
      // Larger than the buffer, so it cannot lie inside it: the old buffer may go first.
      delete[] m_pHeap;
      m_pHeap = new char[len + 1];
      m_dwBufferSize = static_cast<uint32_t>(len);
    }
    memmove(GetNoConst(), text, len + 1);
    return Get();
  }

 private:
  char m_szInline[N];
  char* m_pHeap = nullptr;
  uint32_t m_dwBufferSize = N - 1;
};

// The eight members are distinct classes so that other headers may declare them ahead.
#define ARDV_FEN_INFINI_STRING(N)                                      \
  class CFenInfiniString##N : public CFenInfiniStringT<N> {            \
   public:                                                             \
    using CFenInfiniStringT<N>::CFenInfiniStringT;                     \
  };

ARDV_FEN_INFINI_STRING(16)
ARDV_FEN_INFINI_STRING(32)
ARDV_FEN_INFINI_STRING(64)
ARDV_FEN_INFINI_STRING(128)
ARDV_FEN_INFINI_STRING(256)
ARDV_FEN_INFINI_STRING(1024)
ARDV_FEN_INFINI_STRING(16384)
ARDV_FEN_INFINI_STRING(65535)

#undef ARDV_FEN_INFINI_STRING

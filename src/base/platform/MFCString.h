// CString: the reference-counted, copy-on-write byte string the engine and collections hold names in.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "base/platform/WinTypes.h"

// Header placed immediately before a string's characters in the same heap block.
struct CStringData {
  // A plain integer changed without atomics, so strings that share a block must be used from one
  // thread or under a common lock.
  int32_t nRefs;        // sharers; -1 for the shared empty string and for a locked buffer
  int32_t nDataLength;  // characters in use, terminator not counted
  int32_t nAllocLength; // characters the buffer can hold, terminator not counted
  // The characters begin at the first byte after the header, so this holds only for a header with
  // room reserved behind it, as in AllocBuffer() and the shared empty block.
  char* data() { return reinterpret_cast<char*>(this + 1); }
};

extern CStringData* _afxDataNil;
extern const char* _afxPchNil;
extern const char afxChNil;

class CString {
 public:
  CString();
  CString(const CString& other);
  // The default nRepeat also makes this an implicit conversion from a single char; a count below 1
  // gives an empty string.
  CString(char ch, int nRepeat = 1);
  CString(const char* text);
  CString(const char* text, int nLength);
  CString(const unsigned char* text);
  ~CString();

  const CString& operator=(const CString& other);
  const CString& operator=(char ch);
  const CString& operator=(const char* text);
  const CString& operator=(const unsigned char* text);

  const CString& operator+=(const CString& other);
  const CString& operator+=(char ch);
  const CString& operator+=(const char* text);

  friend CString operator+(const CString& a, const CString& b);
  friend CString operator+(const CString& a, char ch);
  friend CString operator+(char ch, const CString& a);
  friend CString operator+(const CString& a, const char* text);
  friend CString operator+(const char* text, const CString& a);

  // Read from the header in constant time. Zero bytes inside the text are counted, unlike in
  // members built on the C string calls, which stop at the first one.
  int GetLength() const { return GetData()->nDataLength; }
  int GetAllocLength() const { return GetData()->nAllocLength; }
  bool IsEmpty() const { return GetData()->nDataLength == 0; }
  void Empty();

  char GetAt(int nIndex) const { return m_pchData[nIndex]; }
  // The result is a copy, so a character cannot be assigned through the index; SetAt() does that
  // after ending any sharing.
  char operator[](int nIndex) const { return m_pchData[nIndex]; }
  void SetAt(int nIndex, char ch);
  // Hands out the internal pointer without copying; rely on it only until the string is modified
  // or destroyed.
  operator const char*() const { return m_pchData; }

  int Compare(const char* text) const;
  int CompareNoCase(const char* text) const;
  int Collate(const char* text) const;

  CString Mid(int nFirst, int nCount) const;
  CString Mid(int nFirst) const;
  CString Left(int nCount) const;
  CString Right(int nCount) const;
  CString SpanIncluding(const char* charSet) const;
  CString SpanExcluding(const char* charSet) const;

  void MakeUpper();
  void MakeLower();
  void MakeReverse();

  void TrimRight();
  void TrimRight(char chTarget);
  void TrimRight(const char* targets);
  void TrimLeft();
  void TrimLeft(char chTarget);
  void TrimLeft(const char* targets);

  int Replace(char chOld, char chNew);
  int Replace(const char* oldText, const char* newText);
  int Remove(char ch);
  int Insert(int nIndex, char ch);
  int Insert(int nIndex, const char* text);
  // Returns the length after the deletion.
  int Delete(int nIndex, int nCount = 1);

  int Find(char ch) const;
  int Find(char ch, int nStart) const;
  int Find(const char* sub) const;
  int Find(const char* sub, int nStart) const;
  int ReverseFind(char ch) const;
  int FindOneOf(const char* charSet) const;

  // The attribute counts the hidden this as argument 1, so the format is 2 and the checked
  // arguments start at 3.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Format(UINT nFormatID, ...);
  void FormatV(const char* format, va_list args);
  void FormatMessage(const char* format, ...);
  void FormatMessage(UINT nFormatID, ...);

  // Writes through the returned pointer do not update the stored length; call ReleaseBuffer()
  // before other members rely on it.
  char* GetBuffer(int nMinBufLength);
  void ReleaseBuffer(int nNewLength = -1);
  char* GetBufferSetLength(int nNewLength);
  void FreeExtra();
  // Pair with UnlockBuffer(). In between the count is -1, so copies of the string get their own
  // characters.
  char* LockBuffer();
  void UnlockBuffer();

  static int SafeStrlen(const char* text);

 protected:
  // Points at the characters, not at the start of the heap block, and is not null even for an
  // empty string, so reads need no check.
  char* m_pchData;

  // Steps back one header, 12 bytes, from the characters; this works for the shared empty string
  // too because it has the same layout.
  CStringData* GetData() const { return reinterpret_cast<CStringData*>(m_pchData) - 1; }
  void Init();
  void AllocCopy(CString& dest, int nCopyLen, int nCopyIndex, int nExtraLen) const;
  void AllocBuffer(int nLen);
  void AssignCopy(int nSrcLen, const char* src);
  void ConcatCopy(int nSrc1Len, const char* src1, int nSrc2Len, const char* src2);
  void ConcatInPlace(int nSrcLen, const char* src);
  void CopyBeforeWrite();
  void AllocBeforeWrite(int nLen);
  void Release();
  static void Release(CStringData* data);
  static void FreeData(CStringData* data);
  bool Holds(const char* p) const;
};

const CString& AfxGetEmptyString();

// Without these overloads == between strings would compare the addresses given by operator const
// char*. Text is compared up to the first zero byte, and a null pointer equals an empty string.
inline bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
inline bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
inline bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return a.Compare(b) != 0; }
inline bool operator!=(const CString& a, const char* b) { return a.Compare(b) != 0; }
inline bool operator!=(const char* a, const CString& b) { return b.Compare(a) != 0; }
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
// With plain text on the left the operands are swapped and the sign turned round: "a" < b, where b
// holds "b", tests b.Compare("a") > 0.
inline bool operator<(const char* a, const CString& b) { return b.Compare(a) > 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool operator>(const CString& a, const char* b) { return a.Compare(b) > 0; }
inline bool operator>(const char* a, const CString& b) { return b.Compare(a) < 0; }
inline bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool operator<=(const CString& a, const char* b) { return a.Compare(b) <= 0; }
inline bool operator<=(const char* a, const CString& b) { return b.Compare(a) >= 0; }
inline bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
inline bool operator>=(const CString& a, const char* b) { return a.Compare(b) >= 0; }
inline bool operator>=(const char* a, const CString& b) { return b.Compare(a) <= 0; }

// CString: reference counting, copy-on-write and the string operations over one exactly sized buffer.
#include "base/platform/MFCString.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <strings.h>

namespace {

// The shared empty string: a header that is never counted or freed, then its zero character.
struct NilBlock {
  CStringData header;
  char text[4];
};
// The count of -1 keeps this block out of sharing, and the capacity of 0 makes a non-empty write
// fail the capacity test and allocate a real block. It is not const because LockBuffer() on an
// empty string stores -1 here again.
NilBlock g_nil = {{-1, 0, 0}, {0, 0, 0, 0}};
static_assert(offsetof(NilBlock, text) == sizeof(CStringData), "characters follow the header");

}  // namespace

// Both pointers must keep naming the same block: Init() points strings at _afxPchNil, while the
// release code recognises them by comparing GetData() with _afxDataNil. The initialisers are
// constant addresses, so CString globals built during start-up can already use them.
CStringData* _afxDataNil = &g_nil.header;
const char* _afxPchNil = g_nil.text;
const char afxChNil = '\0';

const CString& AfxGetEmptyString() {
  static const CString empty;
  return empty;
}

// ---- internal operations ---------------------------------------------------------------

void CString::Init() { m_pchData = const_cast<char*>(_afxPchNil); }

int CString::SafeStrlen(const char* text) { return text == nullptr ? 0 : static_cast<int>(strlen(text)); }

// Tells whether p points into this string's own buffer, so callers can save the text before that
// buffer is moved or freed. The terminator position counts: with capacity 5, offsets 0 to 5 are
// inside.
bool CString::Holds(const char* p) const {
  return p != nullptr && p >= m_pchData && p <= m_pchData + GetData()->nAllocLength;
}

// Points the string at a fresh block without releasing the one it had, so the caller must have
// released it or kept its header. For 5 characters it takes 12 + 5 + 1 = 18 bytes: header, text,
// terminator. The length is nLen at once although the characters are still unset; the caller has
// to fill them.
void CString::AllocBuffer(int nLen) {
  if (nLen <= 0) {
    Init();
    return;
  }
  void* block = malloc(sizeof(CStringData) + static_cast<size_t>(nLen) + 1);
  if (block == nullptr) throw std::bad_alloc();
  CStringData* data = static_cast<CStringData*>(block);
  data->nRefs = 1;
  data->nDataLength = nLen;
  data->nAllocLength = nLen;
  data->data()[nLen] = '\0';
  m_pchData = data->data();
}

void CString::FreeData(CStringData* data) { free(data); }

void CString::Release() {
  if (GetData() != _afxDataNil) Release(GetData());
  Init();
}

void CString::Release(CStringData* data) {
  // Testing for <= 0 also frees a locked block, whose count goes from -1 to -2.
  if (data != _afxDataNil && --data->nRefs <= 0) FreeData(data);
}

void CString::CopyBeforeWrite() {
  if (GetData()->nRefs > 1) {
    CStringData* old = GetData();
    // The count was above 1, so another sharer keeps old readable after this share is dropped.
    Release();
    AllocBuffer(old->nDataLength);
    memcpy(m_pchData, old->data(), static_cast<size_t>(old->nDataLength) + 1);
  }
}

// Prepares for a complete overwrite: unlike CopyBeforeWrite() it does not carry the old text over.
void CString::AllocBeforeWrite(int nLen) {
  if (GetData()->nRefs > 1 || nLen > GetData()->nAllocLength) {
    Release();
    AllocBuffer(nLen);
  }
}

// Reuses the block when it is unshared and large enough, so assigning empty text to a sole owner
// keeps the capacity and only sets the length to 0.
void CString::AssignCopy(int nSrcLen, const char* src) {
  // A text taken from this string's own buffer must outlive the release of that buffer.
  if (Holds(src) && (GetData()->nRefs > 1 || nSrcLen > GetData()->nAllocLength)) {
    const std::string keep(src, static_cast<size_t>(nSrcLen));
    AssignCopy(nSrcLen, keep.data());
    return;
  }
  AllocBeforeWrite(nSrcLen);
  if (nSrcLen > 0) {
    memmove(m_pchData, src, static_cast<size_t>(nSrcLen));
    GetData()->nDataLength = nSrcLen;
    m_pchData[nSrcLen] = '\0';
  } else if (GetData() != _afxDataNil) {
    GetData()->nDataLength = 0;
    m_pchData[0] = '\0';
  }
}

// dest must not own a block, since its pointer is overwritten without a release. The nExtraLen
// characters count in the length of dest but are left unset.
void CString::AllocCopy(CString& dest, int nCopyLen, int nCopyIndex, int nExtraLen) const {
  const int nNewLen = nCopyLen + nExtraLen;
  if (nNewLen == 0) {
    dest.Init();
    return;
  }
  dest.AllocBuffer(nNewLen);
  memcpy(dest.m_pchData, m_pchData + nCopyIndex, static_cast<size_t>(nCopyLen));
}

// Does not release the current block, which lets ConcatInPlace() pass its own old text as src1.
// Lengths are explicit, so zero bytes are copied too.
void CString::ConcatCopy(int nSrc1Len, const char* src1, int nSrc2Len, const char* src2) {
  const int nNewLen = nSrc1Len + nSrc2Len;
  if (nNewLen == 0) {
    Init();
    return;
  }
  AllocBuffer(nNewLen);
  if (nSrc1Len > 0) memcpy(m_pchData, src1, static_cast<size_t>(nSrc1Len));
  if (nSrc2Len > 0) memcpy(m_pchData + nSrc1Len, src2, static_cast<size_t>(nSrc2Len));
}

// Blocks are sized exactly, so appending to a freshly built string moves it to a new block; the
// in-place branch needs spare capacity, left for example by Delete(). With length 3 and capacity
// 10, adding 4 characters gives 7 and stays in place.
void CString::ConcatInPlace(int nSrcLen, const char* src) {
  if (nSrcLen == 0) return;
  CStringData* old = GetData();
  if (old->nRefs > 1 || old->nDataLength + nSrcLen > old->nAllocLength) {
    // The old buffer stays alive until both parts are copied, so src may lie inside it.
    ConcatCopy(old->nDataLength, m_pchData, nSrcLen, src);
    Release(old);
  } else {
    memmove(m_pchData + old->nDataLength, src, static_cast<size_t>(nSrcLen));
    old->nDataLength += nSrcLen;
    m_pchData[old->nDataLength] = '\0';
  }
}

// ---- construction, assignment, destruction ---------------------------------------------

CString::CString() { Init(); }

// Shares the block of other and raises its count. A negative count means a locked buffer or the
// shared empty block; then the text is copied through the const char* assignment, which stops at
// the first zero byte.
CString::CString(const CString& other) {
  if (other.GetData()->nRefs >= 0) {
    m_pchData = other.m_pchData;
    ++GetData()->nRefs;
  } else {
    Init();
    *this = other.m_pchData;
  }
}

CString::CString(char ch, int nRepeat) {
  Init();
  if (nRepeat >= 1) {
    AllocBuffer(nRepeat);
    memset(m_pchData, ch, static_cast<size_t>(nRepeat));
  }
}

CString::CString(const char* text) {
  Init();
  const int nLen = SafeStrlen(text);
  if (nLen != 0) {
    AllocBuffer(nLen);
    memcpy(m_pchData, text, static_cast<size_t>(nLen));
  }
}

CString::CString(const char* text, int nLength) {
  Init();
  if (nLength > 0 && text != nullptr) {
    AllocBuffer(nLength);
    memcpy(m_pchData, text, static_cast<size_t>(nLength));
  }
}

CString::CString(const unsigned char* text) : CString(reinterpret_cast<const char*>(text)) {}

CString::~CString() {
  if (GetData() != _afxDataNil) Release(GetData());
}

const CString& CString::operator=(const CString& other) {
  if (m_pchData != other.m_pchData) {
    // Sharing is ruled out when either side is locked or other is the empty block, so the
    // characters are copied. An empty target is exempt: it has no buffer of its own to preserve.
    if ((GetData()->nRefs < 0 && GetData() != _afxDataNil) || other.GetData()->nRefs < 0) {
      AssignCopy(other.GetData()->nDataLength, other.m_pchData);
    } else {
      // The blocks differ here and other still holds its count, so this release cannot free the
      // block about to be shared.
      Release();
      m_pchData = other.m_pchData;
      ++GetData()->nRefs;
    }
  }
  return *this;
}

const CString& CString::operator=(char ch) {
  AssignCopy(1, &ch);
  return *this;
}

const CString& CString::operator=(const char* text) {
  AssignCopy(SafeStrlen(text), text);
  return *this;
}

const CString& CString::operator=(const unsigned char* text) {
  return *this = reinterpret_cast<const char*>(text);
}

// Drops the block and its capacity, except for a locked buffer, which stays in place with length 0
// so that pointers to it remain usable.
void CString::Empty() {
  if (GetData()->nDataLength == 0) return;
  if (GetData()->nRefs >= 0)
    Release();
  else
    *this = &afxChNil;
}

// ---- concatenation ----------------------------------------------------------------------

const CString& CString::operator+=(const CString& other) {
  ConcatInPlace(other.GetData()->nDataLength, other.m_pchData);
  return *this;
}

const CString& CString::operator+=(char ch) {
  ConcatInPlace(1, &ch);
  return *this;
}

const CString& CString::operator+=(const char* text) {
  ConcatInPlace(SafeStrlen(text), text);
  return *this;
}

CString operator+(const CString& a, const CString& b) {
  CString s;
  // ConcatCopy() may replace the pointer without a release because s still sits on the shared
  // empty block.
  s.ConcatCopy(a.GetLength(), a.m_pchData, b.GetLength(), b.m_pchData);
  return s;
}

CString operator+(const CString& a, char ch) {
  CString s;
  s.ConcatCopy(a.GetLength(), a.m_pchData, 1, &ch);
  return s;
}

CString operator+(char ch, const CString& a) {
  CString s;
  s.ConcatCopy(1, &ch, a.GetLength(), a.m_pchData);
  return s;
}

CString operator+(const CString& a, const char* text) {
  CString s;
  s.ConcatCopy(a.GetLength(), a.m_pchData, CString::SafeStrlen(text), text);
  return s;
}

CString operator+(const char* text, const CString& a) {
  CString s;
  s.ConcatCopy(CString::SafeStrlen(text), text, a.GetLength(), a.m_pchData);
  return s;
}

// ---- reading ----------------------------------------------------------------------------

int CString::Compare(const char* text) const { return strcmp(m_pchData, text ? text : ""); }
int CString::CompareNoCase(const char* text) const { return strcasecmp(m_pchData, text ? text : ""); }
int CString::Collate(const char* text) const { return strcoll(m_pchData, text ? text : ""); }

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetData()->nDataLength - nFirst); }

// Out-of-range arguments are clamped, not rejected: Mid(3, 10) on "hello" has nCount cut to 5 - 3
// = 2 and gives "lo".
CString CString::Mid(int nFirst, int nCount) const {
  const int len = GetData()->nDataLength;
  if (nFirst < 0) nFirst = 0;
  if (nCount < 0) nCount = 0;
  if (nFirst > len) nFirst = len;  // also keeps first+count below from overflowing
  if (nCount > len - nFirst) nCount = len - nFirst;
  if (nFirst == 0 && nCount == len) return *this;
  CString dest;
  AllocCopy(dest, nCount, nFirst, 0);
  return dest;
}

CString CString::Left(int nCount) const {
  if (nCount < 0) nCount = 0;
  if (nCount >= GetData()->nDataLength) return *this;
  CString dest;
  AllocCopy(dest, nCount, 0, 0);
  return dest;
}

CString CString::Right(int nCount) const {
  if (nCount < 0) nCount = 0;
  const int len = GetData()->nDataLength;
  if (nCount >= len) return *this;
  CString dest;
  AllocCopy(dest, nCount, len - nCount, 0);
  return dest;
}

CString CString::SpanIncluding(const char* charSet) const {
  return Left(static_cast<int>(strspn(m_pchData, charSet ? charSet : "")));
}

CString CString::SpanExcluding(const char* charSet) const {
  return Left(static_cast<int>(strcspn(m_pchData, charSet ? charSet : "")));
}

int CString::Find(char ch) const { return Find(ch, 0); }

int CString::Find(char ch, int nStart) const {
  const int len = GetData()->nDataLength;
  if (nStart < 0) nStart = 0;
  if (nStart >= len) return -1;
  // memchr() runs to the stored length, so the search passes zero bytes; looking for a zero
  // character can find one inside the text but not the terminator.
  const void* p = memchr(m_pchData + nStart, static_cast<unsigned char>(ch), static_cast<size_t>(len - nStart));
  return p ? static_cast<int>(static_cast<const char*>(p) - m_pchData) : -1;
}

int CString::Find(const char* sub) const { return Find(sub, 0); }

int CString::Find(const char* sub, int nStart) const {
  if (sub == nullptr) return -1;
  if (nStart < 0) nStart = 0;
  if (nStart > GetData()->nDataLength) return -1;
  const char* p = strstr(m_pchData + nStart, sub);
  return p ? static_cast<int>(p - m_pchData) : -1;
}

int CString::ReverseFind(char ch) const {
  const char* p = strrchr(m_pchData, ch);
  // strrchr() would report the terminator for a zero character, so that case becomes not found.
  return (p && ch != '\0') ? static_cast<int>(p - m_pchData) : -1;
}

int CString::FindOneOf(const char* charSet) const {
  if (charSet == nullptr || *charSet == '\0') return -1;
  const char* p = strpbrk(m_pchData, charSet);
  return p ? static_cast<int>(p - m_pchData) : -1;
}

// ---- modifying --------------------------------------------------------------------------

void CString::SetAt(int nIndex, char ch) {
  CopyBeforeWrite();
  m_pchData[nIndex] = ch;
}

void CString::MakeUpper() {
  CopyBeforeWrite();
  // toupper() is undefined for negative values other than EOF, which a plain char can hold, hence
  // the unsigned cast. The loop ends at the first zero byte.
  for (char* p = m_pchData; *p; ++p) *p = static_cast<char>(toupper(static_cast<unsigned char>(*p)));
}

void CString::MakeLower() {
  CopyBeforeWrite();
  for (char* p = m_pchData; *p; ++p) *p = static_cast<char>(tolower(static_cast<unsigned char>(*p)));
}

void CString::MakeReverse() {
  CopyBeforeWrite();
  std::reverse(m_pchData, m_pchData + GetData()->nDataLength);
}

int CString::Insert(int nIndex, char ch) {
  CopyBeforeWrite();
  if (nIndex < 0) nIndex = 0;
  int nNewLength = GetData()->nDataLength;
  if (nIndex > nNewLength) nIndex = nNewLength;
  ++nNewLength;
  if (GetData()->nAllocLength < nNewLength) {
    CStringData* old = GetData();
    AllocBuffer(nNewLength);
    memcpy(m_pchData, old->data(), static_cast<size_t>(old->nDataLength) + 1);
    Release(old);
  }
  // The byte count includes the terminator: inserting at 1 in "abc" gives a new length of 4 and
  // moves 4 - 1 = 3 bytes, "bc" and its zero.
  memmove(m_pchData + nIndex + 1, m_pchData + nIndex, static_cast<size_t>(nNewLength - nIndex));
  m_pchData[nIndex] = ch;
  GetData()->nDataLength = nNewLength;
  return nNewLength;
}

int CString::Insert(int nIndex, const char* text) {
  const int nInsertLength = SafeStrlen(text);
  int nNewLength = GetData()->nDataLength;
  if (nInsertLength <= 0) return nNewLength;
  // Text from this string's own buffer would be shifted by the tail move or freed on growth, so it
  // is saved first; the nested call then sees outside text.
  if (Holds(text)) {
    const std::string keep(text, static_cast<size_t>(nInsertLength));
    return Insert(nIndex, keep.c_str());
  }
  CopyBeforeWrite();
  if (nIndex < 0) nIndex = 0;
  if (nIndex > nNewLength) nIndex = nNewLength;
  nNewLength += nInsertLength;
  if (GetData()->nAllocLength < nNewLength) {
    CStringData* old = GetData();
    AllocBuffer(nNewLength);
    memcpy(m_pchData, old->data(), static_cast<size_t>(old->nDataLength) + 1);
    Release(old);
  }
  // Moves the tail together with its terminator.
  memmove(m_pchData + nIndex + nInsertLength, m_pchData + nIndex,
          static_cast<size_t>(nNewLength - nIndex - nInsertLength) + 1);
  memcpy(m_pchData + nIndex, text, static_cast<size_t>(nInsertLength));
  GetData()->nDataLength = nNewLength;
  return nNewLength;
}

int CString::Delete(int nIndex, int nCount) {
  if (nIndex < 0) nIndex = 0;
  const int len = GetData()->nDataLength;
  if (nCount > 0 && nIndex < len) {
    if (nCount > len - nIndex) nCount = len - nIndex;
    CopyBeforeWrite();
    // Includes the terminator: Delete(1, 2) on "hello" moves 5 - 3 + 1 = 3 bytes, "lo" and its
    // zero, giving "hlo".
    const int nBytesToCopy = len - (nIndex + nCount) + 1;
    memmove(m_pchData + nIndex, m_pchData + nIndex + nCount, static_cast<size_t>(nBytesToCopy));
    GetData()->nDataLength = len - nCount;
  }
  return GetData()->nDataLength;
}

int CString::Replace(char chOld, char chNew) {
  if (chOld == chNew) return 0;
  int nCount = 0;
  const int len = GetData()->nDataLength;
  for (int i = 0; i < len; ++i) {
    if (m_pchData[i] == chOld) {
      // Copying waits for the first match, so a string without chOld stays shared.
      if (nCount == 0) CopyBeforeWrite();
      m_pchData[i] = chNew;
      ++nCount;
    }
  }
  return nCount;
}

// Works in two passes: the first counts matches so that the final size is known and the block
// grows at most once, the second rewrites the text in place. Matches do not overlap: "aa" occurs
// once in "aaa".
int CString::Replace(const char* oldText, const char* newText) {
  const int nSourceLen = SafeStrlen(oldText);
  if (nSourceLen == 0) return 0;
  if (newText == nullptr) newText = "";
  const int nReplacementLen = SafeStrlen(newText);
  if (Holds(oldText) || Holds(newText)) {
    const std::string o(oldText, static_cast<size_t>(nSourceLen));
    const std::string n(newText ? newText : "", static_cast<size_t>(nReplacementLen));
    return Replace(o.c_str(), n.c_str());
  }

  // Count the occurrences; a zero byte inside the length starts a new segment.
  int nCount = 0;
  {
    const char* start = m_pchData;
    const char* end = m_pchData + GetData()->nDataLength;
    while (start < end) {
      const char* target;
      while ((target = strstr(start, oldText)) != nullptr) {
        ++nCount;
        start = target + nSourceLen;
      }
      // Steps over the zero byte that stopped strstr(); at the real end this passes end and
      // finishes the loop.
      start += strlen(start) + 1;
    }
  }
  if (nCount == 0) return 0;

  CopyBeforeWrite();
  const int nOldLength = GetData()->nDataLength;
  const int nNewLength = nOldLength + (nReplacementLen - nSourceLen) * nCount;
  if (GetData()->nAllocLength < nNewLength || GetData()->nRefs > 1) {
    CStringData* old = GetData();
    AllocBuffer(nNewLength);
    memcpy(m_pchData, old->data(), static_cast<size_t>(old->nDataLength));
    // AllocBuffer() put a terminator at the new length only; strstr() below needs one at the end
    // of the old text.
    m_pchData[old->nDataLength] = '\0';
    Release(old);
  }
  char* start = m_pchData;
  int curLength = nOldLength;
  char* end = m_pchData + curLength;
  while (start < end) {
    char* target;
    while ((target = strstr(start, oldText)) != nullptr) {
      // Characters behind the match, which move together with the terminator. Replacing "-" by
      // "--" in "a-b-c" finds the first match at 1, so 5 - (1 + 1) = 3 remain.
      const int nBalance = curLength - static_cast<int>(target - m_pchData + nSourceLen);
      memmove(target + nReplacementLen, target + nSourceLen, static_cast<size_t>(nBalance) + 1);
      memcpy(target, newText, static_cast<size_t>(nReplacementLen));
      // Continuing after the inserted text keeps it from being matched again, so this pass
      // replaces as many matches as were counted.
      start = target + nReplacementLen;
      curLength += nReplacementLen - nSourceLen;
      end = m_pchData + curLength;
    }
    start += strlen(start) + 1;
  }
  GetData()->nDataLength = nNewLength;
  m_pchData[nNewLength] = '\0';
  return nCount;
}

// Compacts in place: src reads each character and dst advances only for kept ones. Removing 'a'
// from "banana" leaves dst at 3, so 6 - 3 = 3 were removed and "bnn" remains.
int CString::Remove(char ch) {
  CopyBeforeWrite();
  char* src = m_pchData;
  char* dst = m_pchData;
  char* end = m_pchData + GetData()->nDataLength;
  while (src < end) {
    if (*src != ch) *dst++ = *src;
    ++src;
  }
  const int nCount = static_cast<int>(src - dst);
  if (nCount > 0) {
    *dst = '\0';
    GetData()->nDataLength -= nCount;
  }
  return nCount;
}

namespace {

// Returns how many characters survive a right trim: 2 for "ab  " with a blank test, 0 when every
// character matches. The unsigned cast keeps isspace() within its defined range.
template <typename Pred>
int TrailingRunStart(const char* text, int len, Pred inRun) {
  int i = len;
  while (i > 0 && inRun(static_cast<unsigned char>(text[i - 1]))) --i;
  return i;
}

template <typename Pred>
int LeadingRunLength(const char* text, int len, Pred inRun) {
  int i = 0;
  while (i < len && inRun(static_cast<unsigned char>(text[i]))) ++i;
  return i;
}

}  // namespace

// Trimming writes only when something is cut, so an untouched string stays shared.
#define ARDV_TRIM_RIGHT(PRED)                                                  \
  const int len = GetData()->nDataLength;                                      \
  const int keep = TrailingRunStart(m_pchData, len, PRED);                     \
  if (keep < len) {                                                            \
    CopyBeforeWrite();                                                         \
    m_pchData[keep] = '\0';                                                    \
    GetData()->nDataLength = keep;                                             \
  }

// Expands to declarations as well as statements, so use it once per function body. A lambda passed
// as PRED must not have a comma in its capture list, since square brackets do not stop it from
// splitting the macro argument.
#define ARDV_TRIM_LEFT(PRED)                                                   \
  const int len = GetData()->nDataLength;                                      \
  const int cut = LeadingRunLength(m_pchData, len, PRED);                      \
  if (cut > 0) {                                                               \
    CopyBeforeWrite();                                                         \
    memmove(m_pchData, m_pchData + cut, static_cast<size_t>(len - cut) + 1);   \
    GetData()->nDataLength = len - cut;                                        \
  }

void CString::TrimRight() { ARDV_TRIM_RIGHT([](unsigned char c) { return isspace(c) != 0; }) }
void CString::TrimRight(char chTarget) {
  ARDV_TRIM_RIGHT([chTarget](unsigned char c) { return c == static_cast<unsigned char>(chTarget); })
}
void CString::TrimRight(const char* targets) {
  if (targets == nullptr || *targets == '\0') return;
  // strchr() also matches the terminator of targets, so the test for 0 keeps zero bytes in the
  // text from being trimmed.
  ARDV_TRIM_RIGHT([targets](unsigned char c) { return c != 0 && strchr(targets, c) != nullptr; })
}
void CString::TrimLeft() { ARDV_TRIM_LEFT([](unsigned char c) { return isspace(c) != 0; }) }
void CString::TrimLeft(char chTarget) {
  ARDV_TRIM_LEFT([chTarget](unsigned char c) { return c == static_cast<unsigned char>(chTarget); })
}
void CString::TrimLeft(const char* targets) {
  if (targets == nullptr || *targets == '\0') return;
  ARDV_TRIM_LEFT([targets](unsigned char c) { return c != 0 && strchr(targets, c) != nullptr; })
}

#undef ARDV_TRIM_RIGHT
#undef ARDV_TRIM_LEFT

// ---- buffer access ----------------------------------------------------------------------

char* CString::GetBuffer(int nMinBufLength) {
  if (nMinBufLength < 0) nMinBufLength = 0;
  // The string must be sole owner before the pointer is handed out, since writes through it bypass
  // CopyBeforeWrite().
  if (GetData()->nRefs > 1 || nMinBufLength > GetData()->nAllocLength) {
    CStringData* old = GetData();
    const int nOldLen = old->nDataLength;
    if (nMinBufLength < nOldLen) nMinBufLength = nOldLen;
    AllocBuffer(nMinBufLength);
    memcpy(m_pchData, old->data(), static_cast<size_t>(nOldLen) + 1);
    // AllocBuffer() set the length to the full capacity, but only the old characters are valid
    // yet.
    GetData()->nDataLength = nOldLen;
    Release(old);
  }
  return m_pchData;
}

void CString::ReleaseBuffer(int nNewLength) {
  CopyBeforeWrite();
  if (GetData() == _afxDataNil) return;  // nothing was handed out to write into
  if (nNewLength == -1) nNewLength = static_cast<int>(strnlen(m_pchData, static_cast<size_t>(GetData()->nAllocLength)));
  if (nNewLength < 0) nNewLength = 0;
  // A length of 20 on a capacity of 10 becomes 10, which keeps the terminator inside the block, in
  // the extra byte AllocBuffer() reserves.
  if (nNewLength > GetData()->nAllocLength) nNewLength = GetData()->nAllocLength;
  GetData()->nDataLength = nNewLength;
  m_pchData[nNewLength] = '\0';
}

char* CString::GetBufferSetLength(int nNewLength) {
  if (nNewLength < 0) nNewLength = 0;
  GetBuffer(nNewLength);
  if (GetData() != _afxDataNil) {
    GetData()->nDataLength = nNewLength;
    m_pchData[nNewLength] = '\0';
  }
  return m_pchData;
}

// Moves the text to a block of exactly its length; empty text goes back to the shared empty block.
void CString::FreeExtra() {
  if (GetData()->nDataLength != GetData()->nAllocLength) {
    CStringData* old = GetData();
    AllocBuffer(old->nDataLength);
    memcpy(m_pchData, old->data(), static_cast<size_t>(old->nDataLength));
    Release(old);
  }
}

char* CString::LockBuffer() {
  // GetBuffer(0) first ends any sharing, because overwriting the count with -1 would lose the
  // other owners. While it is negative, copying or assigning from this string duplicates the
  // characters.
  char* p = GetBuffer(0);
  GetData()->nRefs = -1;
  return p;
}

void CString::UnlockBuffer() {
  // Meant to follow LockBuffer(): the count is set to 1 outright, which is right only for a sole
  // owner. The empty block must keep its -1.
  if (GetData() != _afxDataNil) GetData()->nRefs = 1;
}

// ---- formatting -------------------------------------------------------------------------

void CString::FormatV(const char* format, va_list args) {
  if (format == nullptr) format = "";
  // The result is measured exactly rather than estimated, and formatted aside first, so an
  // argument that points into this string's own buffer is read before the buffer changes.
  va_list measure;
  // vsnprintf() uses up the list it is given, so the measuring pass gets a copy and args stays
  // fresh for the second.
  va_copy(measure, args);
  const int needed = vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  // Covers an empty result as well as a formatting error, which vsnprintf() reports as a negative
  // number.
  if (needed <= 0) {
    Empty();
    return;
  }
  std::string out(static_cast<size_t>(needed), '\0');
  vsnprintf(out.data(), out.size() + 1, format, args);
  char* buffer = GetBuffer(needed);
  memcpy(buffer, out.c_str(), out.size() + 1);
  // Measures up to the first zero byte, so a zero written by %c ends the text there.
  ReleaseBuffer(-1);
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

// There are no string resources on this platform: the text becomes empty.
void CString::Format(UINT /*nFormatID*/, ...) { Empty(); }

// Message-style formatting is not supported on this platform; the text is left as it was.
void CString::FormatMessage(const char* /*format*/, ...) {
  fprintf(stderr, "CString::FormatMessage is not supported on this platform\n");
}
void CString::FormatMessage(UINT /*nFormatID*/, ...) {
  fprintf(stderr, "CString::FormatMessage is not supported on this platform\n");
}

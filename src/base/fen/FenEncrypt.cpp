// Data scrambler: the tables, the byte chain and every letter, request and binary form in one place.
#include "base/fen/FenEncrypt.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <strings.h>

// The obfuscation constants. Changing any value breaks every save game, every stored score
// and the score server's decoder.
const BYTE g_aryFenEncryptKey2[256] = {
    0xFB, 0xAA, 0x00, 0xDE, 0xB8, 0x11, 0x3F, 0xEA, 0x88, 0xBB, 0xA5, 0x44, 0xF8, 0x20, 0xF6, 0x1A,
    0xCC, 0x71, 0x39, 0xEB, 0x6A, 0xC0, 0x63, 0xB9, 0xF2, 0x0C, 0x18, 0x10, 0x46, 0x57, 0x99, 0xA0,
    0xA2, 0xBD, 0x05, 0x40, 0xA4, 0x38, 0x5E, 0x75, 0xB0, 0x06, 0xC6, 0xB1, 0xCD, 0xF3, 0xC8, 0xAE,
    0xD4, 0x8A, 0x8B, 0x37, 0x9A, 0x6E, 0x95, 0x4D, 0x82, 0x74, 0x45, 0x15, 0xFE, 0x41, 0xC2, 0x19,
    0x9E, 0x26, 0x2E, 0x65, 0xBA, 0x47, 0xDA, 0x97, 0x8F, 0x58, 0x9F, 0x6B, 0x01, 0xEC, 0x43, 0x0D,
    0x84, 0x73, 0x4A, 0xF9, 0x16, 0x32, 0x13, 0x7B, 0xD3, 0x33, 0xDF, 0x7D, 0x1B, 0x5F, 0xB6, 0x3A,
    0xC7, 0x03, 0x3D, 0x28, 0x30, 0x98, 0xB2, 0xD9, 0x56, 0x9C, 0xDD, 0x7C, 0xFF, 0x94, 0x21, 0x69,
    0x76, 0x4E, 0x64, 0xC5, 0x8C, 0x09, 0x87, 0xAB, 0x1E, 0x04, 0x50, 0xFC, 0xE5, 0xF5, 0xD5, 0xCA,
    0xA9, 0x14, 0x22, 0x77, 0x6F, 0xE9, 0x6D, 0x4B, 0xD0, 0x8D, 0xC1, 0x4F, 0x48, 0x55, 0xEF, 0x5D,
    0xBE, 0x2C, 0xA8, 0xAC, 0x2B, 0x3E, 0xF0, 0xD7, 0x2A, 0xF4, 0x0F, 0xE4, 0xD1, 0x25, 0x5C, 0xE2,
    0x31, 0xBF, 0x68, 0xFA, 0xF7, 0x81, 0x61, 0xCF, 0x67, 0xCE, 0x23, 0x42, 0x70, 0xB4, 0xA1, 0xDC,
    0x72, 0x53, 0x85, 0xFD, 0x5B, 0x7A, 0x17, 0x1C, 0x0B, 0xE1, 0x07, 0x1D, 0xC9, 0xE0, 0x4C, 0xD8,
    0x0E, 0xE6, 0xAD, 0x36, 0x60, 0x66, 0x9B, 0xA7, 0x92, 0x93, 0xA3, 0xED, 0x83, 0x52, 0x86, 0x2D,
    0xE8, 0x29, 0xBC, 0x3B, 0xD6, 0x89, 0x79, 0x3C, 0xB7, 0x90, 0x7F, 0xF1, 0x27, 0x2F, 0x7E, 0xE3,
    0x78, 0x91, 0x34, 0x80, 0x1F, 0xB3, 0x62, 0x12, 0x24, 0xA6, 0xDB, 0xC3, 0xD2, 0x59, 0x08, 0x49,
    0xE7, 0x96, 0x51, 0x35, 0x5A, 0xEE, 0x6C, 0x54, 0xC4, 0xCB, 0x9D, 0xB5, 0x8E, 0x02, 0x0A, 0xAF,
};

// BackwardChain indexes this table by input byte, while ForwardChain needs the position of a value
// and goes through InverseOf. A repeated value would push out another one, which then has no
// position, and decoding would no longer undo encoding.
const BYTE g_aryFenEncryptKey1[256] = {
    0xE2, 0x53, 0x76, 0x39, 0xAA, 0xD6, 0xF6, 0x14, 0xD5, 0x79, 0x63, 0xFF, 0x8A, 0xAF, 0x13, 0xF2,
    0xE3, 0x4C, 0xB4, 0x41, 0x05, 0xEC, 0xB5, 0xC8, 0xF9, 0x54, 0x82, 0x9F, 0x22, 0x98, 0xD1, 0x8C,
    0x2E, 0xF7, 0x84, 0xCB, 0x5E, 0x33, 0x50, 0xFB, 0xE0, 0x26, 0x25, 0x18, 0x00, 0xAB, 0xE1, 0xD7,
    0xE6, 0x7C, 0x44, 0x1C, 0xFC, 0xBD, 0x7D, 0x6A, 0x7F, 0xDD, 0x2F, 0x56, 0x40, 0x0D, 0x60, 0x16,
    0xF0, 0xA6, 0x48, 0xBF, 0x3D, 0x5A, 0x0E, 0x94, 0x46, 0xFE, 0x90, 0x17, 0x57, 0xAE, 0x49, 0x9C,
    0xF3, 0x5C, 0xCA, 0x81, 0x3E, 0x52, 0x8D, 0xEA, 0x64, 0x19, 0xB0, 0x4B, 0x27, 0x42, 0xEB, 0xD9,
    0x91, 0x21, 0xFD, 0x31, 0x29, 0x73, 0x45, 0xD3, 0x04, 0x0B, 0xEE, 0xFA, 0xBB, 0xDB, 0x6D, 0x03,
    0xD2, 0xC5, 0x72, 0xCC, 0x1B, 0x55, 0x6E, 0xB6, 0x30, 0xB1, 0x20, 0xB9, 0x1D, 0xC7, 0x5F, 0xBE,
    0x24, 0xA4, 0x1E, 0x68, 0x10, 0x28, 0x1F, 0x78, 0xA2, 0x51, 0xA1, 0x0A, 0xBA, 0xDA, 0x4A, 0x70,
    0x23, 0x9D, 0x6C, 0x09, 0x85, 0xC0, 0x2A, 0xD0, 0x75, 0x43, 0x4E, 0xBC, 0x86, 0xA8, 0xE7, 0x3F,
    0x67, 0x69, 0x71, 0x87, 0x5D, 0x37, 0xB2, 0x97, 0x08, 0x1A, 0x2D, 0x12, 0xCD, 0x77, 0x99, 0x88,
    0x02, 0x06, 0xE4, 0xAC, 0x89, 0x3C, 0xC1, 0x2B, 0x61, 0x34, 0x80, 0xF5, 0x66, 0xB8, 0xC4, 0x8E,
    0xD8, 0x15, 0x9B, 0x8F, 0xC3, 0x93, 0x96, 0x74, 0x07, 0x7A, 0x4F, 0xE9, 0xDE, 0xA7, 0xAD, 0x7E,
    0xB3, 0xF4, 0xF1, 0x3A, 0xC9, 0x95, 0xDC, 0x32, 0xCF, 0x8B, 0xB7, 0xE5, 0xCE, 0x3B, 0x11, 0x01,
    0xF8, 0xD4, 0x9A, 0xA3, 0x58, 0xC2, 0x6F, 0x62, 0x59, 0x4D, 0xA9, 0xEF, 0xA5, 0x0C, 0x38, 0xE8,
    0x5B, 0xA0, 0x2C, 0xC6, 0x36, 0x0F, 0x47, 0x6B, 0x92, 0x83, 0xDF, 0x9E, 0xED, 0x65, 0x35, 0x7B,
};

// Letters must stay distinct within an alphabet, because hexCharToDecimalSecret answers the first
// match. The same letter may differ between the two: 'd' is 1 as a high letter and 15 as a low
// one. Neither array has a terminator, so they cannot be used as strings.
const char g_aryFenEncryptHexKeyHigh[16] = {'x', 'd', 'b', 'c', 'z', 'g', 'w', 'p',
                                            'h', 'u', 'a', 'l', 'k', 'v', 'y', 'f'};
const char g_aryFenEncryptHexKeyLow[16] = {'t', 's', 'j', 'y', 'r', 'p', 'a', 'k',
                                           'o', 'b', 'x', 'w', 'h', 'l', 'z', 'd'};

// RequestData finds the letters by the last "=", so this text must end in one.
const char* const FENENCRYPT_HTTP_PREFIX_FMT = "action=decrypt&type=fenenc1&key=%i&data=";
const char* const FENENCRYPT_HTTP_SIMPLE_PREFIX_FMT = "action=decrypt&type=simpbin&key=%i&data=";

namespace {

// The chain value before the first byte of every call.
constexpr BYTE kChainStart = 0xAC;

constexpr char kRequestMark[] = "action=decrypt&";
// The length of kRequestMark without its terminator; the two must change together.
constexpr int kRequestMarkLen = 15;
// The simple binary decoder looks for the "=" that ends "data=" only this far into a request.
constexpr int kSimplePrefixScan = 64;
// The prefix holds one "=" each for action, type, key and data. Another field before data would
// change this count.
constexpr int kSimpleDataEquals = 4;

// Position of every byte value in a table: the first index holding it (tables are permutations).
std::array<BYTE, 256> InverseOf(const BYTE* row) {
  std::array<BYTE, 256> inv{};
  // Counting down lets the lowest index win for a repeated value, the same answer
  // FenEncryptFindIndexFromValueInKey gives by searching upwards.
  for (int i = 255; i >= 0; --i) inv[row[i]] = static_cast<BYTE>(i);
  return inv;
}

// Derived from the tables at run time, so there is no second set of constants to keep in step.
struct Inverses {
  std::array<BYTE, 256> key2 = InverseOf(g_aryFenEncryptKey2);
  std::array<BYTE, 256> key1 = InverseOf(g_aryFenEncryptKey1);
};

const Inverses& Inv() {
  // Built once on first use; the language makes concurrent first calls wait until it is complete.
  static const Inverses inv;
  return inv;
}

// The forward chain: s = position of c in key 2, out = position of (p ^ s) in key 1, p = s.
class ForwardChain {
 public:
  // The result depends on this byte and the one before it, so bytes must be fed in order and each
  // message needs a fresh chain.
  BYTE Next(BYTE c) {
    const Inverses& inv = Inv();
    const BYTE s = inv.key2[c];
    const BYTE out = inv.key1[static_cast<BYTE>(m_prev ^ s)];
    // Keeps the position, not the output, because the backward chain recovers exactly this value.
    m_prev = s;
    return out;
  }

 private:
  BYTE m_prev = kChainStart;
};

// The backward chain: q ^= key1[d]; the byte is key2[q ^ start].
class BackwardChain {
 public:
  // Key 1 turns d back into the exclusive-or of two neighbouring positions. Accumulating them
  // cancels the inner ones: (start ^ s0) ^ (s0 ^ s1) = start ^ s1. Removing the start value leaves
  // s1, which key 2 maps to the byte. A damaged input byte therefore also affects the bytes after
  // it.
  BYTE Next(BYTE d) {
    m_acc = static_cast<BYTE>(m_acc ^ g_aryFenEncryptKey1[d]);
    return g_aryFenEncryptKey2[static_cast<BYTE>(m_acc ^ kChainStart)];
  }

 private:
  // Zero, because the start value is taken out in Next instead of being loaded here.
  BYTE m_acc = 0;
};

// Writes two letters and no terminator: 0x2F becomes 'b' for 2 and 'd' for 15.
void WriteLetters(BYTE b, char* out) {
  out[0] = g_aryFenEncryptHexKeyHigh[b >> 4];
  out[1] = g_aryFenEncryptHexKeyLow[b & 0x0F];
}

BYTE ReadLetters(const char* in) {
  // A foreign letter counts as 32: as a high letter that is 512, nothing in the byte.
  const int hi = hexCharToDecimalSecret(in[0], true);
  // A foreign low letter does change the byte: after a high 'd' it gives 1 * 16 + 32 = 48. No
  // error is raised here, so detecting it is left to the check byte.
  const int lo = hexCharToDecimalSecret(in[1], false);
  return static_cast<BYTE>(hi * 16 + lo);
}

// Shared body of the two check-byte encoders; the caller has validated the arguments.
void EncodeWithCheck(const BYTE* data, int n, char* out) {
  ForwardChain chain;
  BYTE check = 0;
  for (int i = 0; i < n; ++i) {
    // Taken over the plain bytes, before the chain: "AB" gives 0x41 ^ 0x42 = 0x03.
    check = static_cast<BYTE>(check ^ data[i]);
    WriteLetters(chain.Next(data[i]), out + 2 * i);
  }
  // The check byte continues the same chain, so it must follow the last data byte.
  WriteLetters(chain.Next(check), out + 2 * n);
  out[2 * n + 2] = '\0';
}

// n is 64 bits wide so that 2 * n + 4 cannot overflow. Three bytes need a room of 10, of which
// EncodeWithCheck fills 9: six letters, two for the check byte and the terminator. Empty input is
// refused.
bool EncodeArgsOk(const void* data, int64_t n, const void* out, int nOutSize, int nKey) {
  return data && out && n >= 1 && nKey == 0 && static_cast<int64_t>(nOutSize) >= 2 * n + 4;
}

// Accepts the whole range, not just the alphabets: 'e' passes here although ReadLetters treats it
// as foreign.
bool IsLetter(char c) { return c >= 'a' && c <= 'z'; }

// Shared body of the two check-byte decoders: restores letterCount / 2 bytes, writes all but the
// last (the check byte) to out, whose room the caller has checked, and answers whether the
// check byte agrees with them.
bool DecodeWithCheck(const char* letters, int letterCount, BYTE* out) {
  // An odd last letter is dropped by the division. Callers must ensure m is at least 1, or the
  // final read would start before the text.
  const int m = letterCount / 2;
  BackwardChain chain;
  BYTE check = 0;
  for (int i = 0; i < m - 1; ++i) {
    const BYTE b = chain.Next(ReadLetters(letters + 2 * i));
    out[i] = b;
    check = static_cast<BYTE>(check ^ b);
  }
  // The bytes are already in out when this comparison fails, so callers must go by the answer and
  // not by the contents.
  return chain.Next(ReadLetters(letters + 2 * (m - 1))) == check;
}

// Letter count after dropping the non-letter tail; 0 when no letter is left.
int TrimmedLetterCount(const char* text) {
  // Trims the tail alone, such as a line end: "dt\r\n" counts 2. Foreign characters further in
  // stay and are decoded as they come.
  const size_t len = strlen(text);
  size_t end = len;
  while (end > 0 && !IsLetter(text[end - 1])) --end;
  // The callers halve this to 0 and refuse it with their m < 1 test.
  if (end > static_cast<size_t>(INT32_MAX)) return -1;
  return static_cast<int>(end);
}

bool IsRequest(const char* text, size_t len) {
  // The mark alone does not count, since something must follow it. Upper and lower case are
  // treated alike.
  return len > static_cast<size_t>(kRequestMarkLen) && strncasecmp(text, kRequestMark, kRequestMarkLen) == 0;
}

// The letters behind the last "=" of a request, or null when the text is not a request.
const char* RequestData(const char* request) {
  if (!IsRequest(request, strlen(request))) return nullptr;
  const char* eq = strrchr(request, '=');
  // The mark has an "=" of its own at position 6. Finding that one last means no data field
  // follows, as in "action=decrypt&abc".
  if (!eq || eq - request < kRequestMarkLen) return nullptr;
  return eq + 1;
}

// The decoders' answer to anything that is not a request: the input handed back.
size_t CopyBack(const char* request, char* out, int nOutSize) {
  // nOutSize must be at least 1, and the two buffers must not overlap.
  strncpy(out, request, static_cast<size_t>(nOutSize));
  // strncpy adds no terminator when the request fills the room.
  out[nOutSize - 1] = '\0';
  return strlen(out);
}

template <class Chain>
bool RangeForm(const BYTE* pSrc, int nFirst, int nLast, BYTE* pDst, int nStart, int nSize, int nKey) {
  if (!pSrc || !pDst || nSize <= 0 || nKey != 0) return false;
  // Both ends are included, yet nFirst must lie below nLast, so a range of a single byte is
  // refused.
  if (nFirst < 0 || nFirst >= nLast || nLast >= nSize || nStart < 0) return false;
  // The sum is the last index written, formed in 64 bits to avoid overflow. Range 2..5 written
  // from 6 ends at 9, so nSize must be at least 10.
  if (static_cast<int64_t>(nStart) + (nLast - nFirst) >= nSize) return false;
  Chain chain;
  // Within one buffer this works when nStart equals nFirst; a later overlapping start would
  // overwrite source bytes not yet read.
  for (int i = nFirst; i <= nLast; ++i) pDst[nStart + (i - nFirst)] = chain.Next(pSrc[i]);
  return true;
}

template <class Chain>
bool PointerForm(const BYTE* pSrc, BYTE* pDst, int nLen, int nKey) {
  if (!pSrc || !pDst || nLen < 1 || nKey != 0) return false;
  // Each call starts a new chain, so data encoded in one call cannot be decoded in separate
  // pieces.
  Chain chain;
  for (int i = 0; i < nLen; ++i) pDst[i] = chain.Next(pSrc[i]);
  return true;
}

}  // namespace

char decimalToHexCharSecret(int nValue, bool bHigh) {
  if (nValue < 0 || nValue > 15) return ' ';
  return bHigh ? g_aryFenEncryptHexKeyHigh[nValue] : g_aryFenEncryptHexKeyLow[nValue];
}

int hexCharToDecimalSecret(char cLetter, bool bHigh) {
  const char* alphabet = bHigh ? g_aryFenEncryptHexKeyHigh : g_aryFenEncryptHexKeyLow;
  for (int i = 0; i < 16; ++i) {
    if (alphabet[i] == cLetter) return i;
  }
  // Outside 0..15, so it cannot be mistaken for a real position.
  return 32;
}

// The answer 0 can mean a null row, a missing value or a match at the first position; callers
// cannot tell these apart.
int FenEncryptFindIndexFromValueInKey(const BYTE* pKeyRow, int nValue) {
  if (!pKeyRow) return 0;
  for (int i = 0; i < 256; ++i) {
    if (pKeyRow[i] == nValue) return i;
  }
  return 0;
}

// Writes plain letter pairs without chain or check byte. No size is passed, so the caller must
// provide 2 * nCount + 1 bytes.
bool FenEncryptRawBytesToHexString(const BYTE* pBytes, int nCount, char* pszOut) {
  if (!pBytes || !pszOut || nCount < 1) return false;
  for (int i = 0; i < nCount; ++i) WriteLetters(pBytes[i], pszOut + 2 * i);
  pszOut[2 * static_cast<size_t>(nCount)] = '\0';
  return true;
}

// Needs nLetters / 2 bytes of room. Zero or one letter succeeds and writes nothing, and foreign
// letters are not reported.
bool FenEncryptHexStringToRawBytes(const char* pszLetters, int nLetters, BYTE* pOut) {
  if (!pszLetters || !pOut || nLetters < 0) return false;
  for (int i = 0; i < nLetters / 2; ++i) pOut[i] = ReadLetters(pszLetters + 2 * i);
  return true;
}

bool fenEncrypt(const char* pszText, char* pszOut, int nOutSize, int nKey) {
  if (!pszText) return false;
  const size_t n = strlen(pszText);
  // The length is compared before it is narrowed to int. As strlen sets it, data containing zero
  // bytes must go through fenEncryptFromBuf.
  if (n > static_cast<size_t>(INT32_MAX) || !EncodeArgsOk(pszText, static_cast<int64_t>(n), pszOut, nOutSize, nKey))
    return false;
  EncodeWithCheck(reinterpret_cast<const BYTE*>(pszText), static_cast<int>(n), pszOut);
  return true;
}

bool fenEncryptFromBuf(const BYTE* pData, int nLen, char* pszOut, int nOutSize, int nKey) {
  if (!EncodeArgsOk(pData, nLen, pszOut, nOutSize, nKey)) return false;
  EncodeWithCheck(pData, nLen, pszOut);
  return true;
}

bool fenDecrypt(const char* pszLetters, char* pszOut, int nOutSize, int nKey) {
  if (!pszLetters || !pszOut) return false;
  const int letters = TrimmedLetterCount(pszLetters);
  const int m = letters / 2;
  // m bytes of room: m - 1 characters and the terminator in the check byte's place.
  if (m < 1 || nOutSize < m || nKey != 0) return false;
  // After a failed check pszOut holds decoded bytes without an added terminator, so it must not be
  // read as text.
  if (!DecodeWithCheck(pszLetters, letters, reinterpret_cast<BYTE*>(pszOut))) return false;
  pszOut[m - 1] = '\0';
  return true;
}

bool fenDecryptToBuf(const char* pszLetters, BYTE* pOut, int nOutSize, int* pnDecodedLen, int nKey) {
  if (!pszLetters || !pOut) return false;
  const int letters = TrimmedLetterCount(pszLetters);
  const int m = letters / 2;
  // One byte less than fenDecrypt asks for, since no terminator is written: 8 letters give m = 4
  // and 3 bytes of output.
  if (m < 1 || nOutSize < m - 1 || nKey != 0) return false;
  if (!DecodeWithCheck(pszLetters, letters, pOut)) return false;
  if (pnDecodedLen) *pnDecodedLen = m - 1;
  return true;
}

bool fenEncryptToHTTPString(const char* pszText, char* pszOut, int nOutSize, int nKey) {
  if (!pszText || !pszOut || nOutSize <= 0) return false;
  const int prefixLen = snprintf(pszOut, static_cast<size_t>(nOutSize), FENENCRYPT_HTTP_PREFIX_FMT, nKey);
  // snprintf returns the length it wanted, so a value reaching nOutSize means the prefix was cut.
  if (prefixLen < 0 || prefixLen >= nOutSize) return false;
  const int64_t room = nOutSize - prefixLen;
  // With key 0 the prefix takes 39 characters, so a text of 3 needs nOutSize of at least 39 + 10 =
  // 49.
  if (room < 2 * static_cast<int64_t>(strlen(pszText)) + 4) return false;
  // A key other than 0 is refused here, when the prefix is already in pszOut; on failure the
  // buffer is not left as it was.
  return fenEncrypt(pszText, pszOut + prefixLen, static_cast<int>(room), nKey);
}

bool fenEncryptFromBufToHTTPString(const BYTE* pData, int nLen, char* pszOut, int nOutSize, int nKey) {
  if (nLen <= 0 || !pData || !pszOut || nOutSize <= 0) return false;
  const int prefixLen = snprintf(pszOut, static_cast<size_t>(nOutSize), FENENCRYPT_HTTP_PREFIX_FMT, nKey);
  if (prefixLen < 0 || prefixLen >= nOutSize) return false;
  const int room = nOutSize - prefixLen;
  if (room < 2 * static_cast<int64_t>(nLen) + 4) return false;
  // The length is passed explicitly, so zero bytes in the data are encoded like others.
  return fenEncryptFromBuf(pData, nLen, pszOut + prefixLen, room, nKey);
}

bool fenDecryptFromHTTPString(const char* pszRequest, char* pszOut, int nOutSize, int nKey) {
  if (!pszRequest || !pszOut || nOutSize <= 0) return false;
  const char* data = RequestData(pszRequest);
  // A failed decode may already have written to pszOut, and CopyBack then reads the request again,
  // so the two buffers must be separate.
  if (data && fenDecrypt(data, pszOut, nOutSize, nKey)) return true;
  CopyBack(pszRequest, pszOut, nOutSize);
  return false;
}

bool fenDecryptFromHTTPStringToBuf(const char* pszRequest, BYTE* pOut, int nOutSize, int* pnDecodedLen,
                                   int nKey) {
  if (!pszRequest || !pOut || nOutSize <= 0) return false;
  const char* data = RequestData(pszRequest);
  // On success fenDecryptToBuf sets the length, and pOut gets no terminator, unlike the
  // copied-back text below.
  if (data && fenDecryptToBuf(data, pOut, nOutSize, pnDecodedLen, nKey)) return true;
  // The reported length is what the output holds, never more than its room.
  const size_t copied = CopyBack(pszRequest, reinterpret_cast<char*>(pOut), nOutSize);
  if (pnDecodedLen) *pnDecodedLen = static_cast<int>(copied);
  return false;
}

bool fenEncryptSimpleBinary(const BYTE* pSrc, BYTE* pDst, int nLen, int nKey) {
  return PointerForm<ForwardChain>(pSrc, pDst, nLen, nKey);
}

// There is no check byte, so damaged data still answers true and yields wrong bytes.
bool fenDecryptSimpleBinary(const BYTE* pSrc, BYTE* pDst, int nLen, int nKey) {
  return PointerForm<BackwardChain>(pSrc, pDst, nLen, nKey);
}

bool fenEncryptSimpleBinary(const BYTE* pSrc, int nFirst, int nLast, BYTE* pDst, int nStart, int nSize, int nKey) {
  return RangeForm<ForwardChain>(pSrc, nFirst, nLast, pDst, nStart, nSize, nKey);
}

bool fenDecryptSimpleBinary(const BYTE* pSrc, int nFirst, int nLast, BYTE* pDst, int nStart, int nSize, int nKey) {
  return RangeForm<BackwardChain>(pSrc, nFirst, nLast, pDst, nStart, nSize, nKey);
}

int fenEncryptSimpleBinaryToHTTPString(const BYTE* pData, char* pOut, int nLen, int nKey) {
  if (!pData || !pOut || nLen < 1 || nKey != 0) return 0;
  // Built aside because snprintf adds a terminator; pOut receives none. The transformed bytes may
  // include zeros, so callers must use the returned length: 3 bytes give 39 + 3 = 42.
  char prefix[64];
  const int prefixLen = snprintf(prefix, sizeof prefix, FENENCRYPT_HTTP_SIMPLE_PREFIX_FMT, nKey);
  // Keeps the returned sum within int.
  if (prefixLen <= 0 || nLen > INT32_MAX - prefixLen) return 0;
  memcpy(pOut, prefix, static_cast<size_t>(prefixLen));
  // The answer can be ignored, as the first line has already made the same argument tests.
  fenEncryptSimpleBinary(pData, reinterpret_cast<BYTE*>(pOut + prefixLen), nLen, nKey);
  return prefixLen + nLen;
}

bool fenDecryptSimpleBinaryFromHTTPString(const BYTE* pRequest, BYTE* pOut, int nOutSize, int nRequestLen,
                                          int* pnDecodedLen, int nKey) {
  if (!pRequest || !pOut || nOutSize <= 0 || nRequestLen < 0) return false;
  // The length is tested first, so the comparison stays within the request even without a
  // terminator.
  if (nRequestLen <= kRequestMarkLen ||
      strncasecmp(reinterpret_cast<const char*>(pRequest), kRequestMark, kRequestMarkLen) != 0) {
    // Copied as raw bytes without a terminator; the count is the smaller of request and room.
    const int copied = nRequestLen < nOutSize ? nRequestLen : nOutSize;
    memcpy(pOut, pRequest, static_cast<size_t>(copied));
    if (pnDecodedLen) *pnDecodedLen = copied;
    return false;
  }
  const int scan = nRequestLen < kSimplePrefixScan ? nRequestLen : kSimplePrefixScan;
  int seen = 0;
  int eqPos = -1;
  for (int i = 0; i < scan; ++i) {
    // Counts from the front, because transformed data may itself contain "=" bytes and the last
    // one would prove nothing.
    if (pRequest[i] == '=' && ++seen == kSimpleDataEquals) {
      eqPos = i;
      break;
    }
  }
  // Unlike a foreign reply, this failure copies nothing back and leaves the length unset.
  if (eqPos < 0) return false;
  // Zero when the request ends at "data="; the decoder below then refuses it.
  const int dataLen = nRequestLen - (eqPos + 1);
  if (dataLen > nOutSize) return false;
  if (!fenDecryptSimpleBinary(pRequest + eqPos + 1, pOut, dataLen, nKey)) return false;
  if (pnDecodedLen) *pnDecodedLen = dataLen;
  return true;
}

// Data scrambler: the reversible obfuscation of save games, stored scores and score-server traffic.
//
// This is obfuscation, not encryption. The substitution tables, the two letter alphabets and
// the chain start value are constants built into the program and shared with the score
// server; anyone holding the program can undo it. It only keeps data from being read or
// edited by hand. Every byte it produces must stay as it is: existing save files, stored
// scores and the server's decoder depend on these exact values.
//
// Three families share one byte transformation:
//  - check-byte forms: bytes plus an exclusive-or check byte, transformed and written as
//    lower-case letters, two per byte, zero-terminated;
//  - request forms: a check-byte or simple result behind a fixed request prefix;
//  - simple binary forms: n bytes in, n bytes out, no check byte, no letters.
// Key index 0 is the only key; every operation refuses any other.
#pragma once

#include "base/platform/WinTypes.h"

// Substitution rows addressed by key index (row = key * 256); one row exists.
extern const BYTE g_aryFenEncryptKey1[256];
extern const BYTE g_aryFenEncryptKey2[256];
// Letters writing the high and the low four bits of a byte; position N stands for N.
extern const char g_aryFenEncryptHexKeyHigh[16];
extern const char g_aryFenEncryptHexKeyLow[16];

// "action=decrypt&type=fenenc1&key=%i&data=" and "action=decrypt&type=simpbin&key=%i&data=".
extern const char* const FENENCRYPT_HTTP_PREFIX_FMT;
extern const char* const FENENCRYPT_HTTP_SIMPLE_PREFIX_FMT;

// Check-byte letter forms. Encoders need nOutSize >= 2 * length + 4.
bool fenEncrypt(const char* pszText, char* pszOut, int nOutSize, int nKey);
bool fenDecrypt(const char* pszLetters, char* pszOut, int nOutSize, int nKey);
bool fenEncryptFromBuf(const BYTE* pData, int nLen, char* pszOut, int nOutSize, int nKey);
// pnDecodedLen may be null.
bool fenDecryptToBuf(const char* pszLetters, BYTE* pOut, int nOutSize, int* pnDecodedLen, int nKey);

// Request forms with the check-byte prefix. The decoders hand back a copy of the input
// (and false) for anything that is not a well-formed request.
bool fenEncryptToHTTPString(const char* pszText, char* pszOut, int nOutSize, int nKey);
bool fenEncryptFromBufToHTTPString(const BYTE* pData, int nLen, char* pszOut, int nOutSize, int nKey);
bool fenDecryptFromHTTPString(const char* pszRequest, char* pszOut, int nOutSize, int nKey);
bool fenDecryptFromHTTPStringToBuf(const char* pszRequest, BYTE* pOut, int nOutSize, int* pnDecodedLen,
                                   int nKey);

// Simple binary forms: nLen bytes in, nLen bytes out; source and destination may be the same.
bool fenEncryptSimpleBinary(const BYTE* pSrc, BYTE* pDst, int nLen, int nKey);
bool fenDecryptSimpleBinary(const BYTE* pSrc, BYTE* pDst, int nLen, int nKey);
// Range forms: pSrc[nFirst..nLast] (both included) to pDst[nStart..]; nSize bounds both buffers.
bool fenEncryptSimpleBinary(const BYTE* pSrc, int nFirst, int nLast, BYTE* pDst, int nStart, int nSize, int nKey);
bool fenDecryptSimpleBinary(const BYTE* pSrc, int nFirst, int nLast, BYTE* pDst, int nStart, int nSize, int nKey);
// Writes the simple prefix and nLen transformed bytes (the caller gives room for nLen + 64);
// returns prefix length + nLen, 0 on failure.
int fenEncryptSimpleBinaryToHTTPString(const BYTE* pData, char* pOut, int nLen, int nKey);
// Decodes a simple binary request of nRequestLen bytes into at most nOutSize bytes; data longer
// than the room is refused and leaves pOut untouched. A foreign reply is copied back (as much as
// fits) and answers false. pnDecodedLen (may be null) receives the count written.
bool fenDecryptSimpleBinaryFromHTTPString(const BYTE* pRequest, BYTE* pOut, int nOutSize, int nRequestLen,
                                          int* pnDecodedLen, int nKey);

// Letter text helpers.
bool FenEncryptRawBytesToHexString(const BYTE* pBytes, int nCount, char* pszOut);
bool FenEncryptHexStringToRawBytes(const char* pszLetters, int nLetters, BYTE* pOut);
int FenEncryptFindIndexFromValueInKey(const BYTE* pKeyRow, int nValue);
// A space (32) for a value outside 0..15.
char decimalToHexCharSecret(int nValue, bool bHigh);
// 32 for a letter not in the alphabet.
int hexCharToDecimalSecret(char cLetter, bool bHigh);

// Escaping of form values: a value may then hold the characters that separate form items
// ("[", "]", "&", "="), written as a backslash and three octal digits, with a doubled backslash.
// The Fen pair also escapes every byte from 127 up; the older pair leaves those as they are.
#pragma once

#include <cstddef>

// False when the room (in bytes, terminator included) is too small; the output is then unfinished.
bool FenEncodeSpecialHTTPChars(const char* sText, char* sOut, int nRoom);
bool FenDecodeSpecialHTTPChars(const char* sText, char* sOut, int nRoom);
bool encodeSpecialHTTPChars(const char* sText, char* sOut, int nRoom);
bool decodeSpecialHTTPChars(const char* sText, char* sOut, int nRoom);

// New texts with room for four times the text + 1 bytes, freed by the caller with delete[]; null on
// failure.
char* FenEncodeSpecialHTTPChars(const char* sText);
char* FenDecodeSpecialHTTPChars(const char* sText);
char* encodeSpecialHTTPChars(const char* sText);
char* decodeSpecialHTTPChars(const char* sText);

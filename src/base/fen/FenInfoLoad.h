// The game's global info store and the free functions every screen reads settings and localised
// texts through: loading with the language meta file first, typed settings and string-table texts.
#pragma once

#include <cstddef>

#include "base/fen/FenInfo.h"

class CFenRez;

// The one store of the game's settings and texts, filled at start-up.
extern CFenInfo g_FenInfo;
// The resource interface archive items are read through; null until the archives are open.
extern CFenRez* g_pFenRez;

inline constexpr size_t kFenMetaFileSize = 1088;
inline constexpr size_t kFenMetaSectionPrefixSize = 1024;
// The language meta file: "meta-<language>.fif" in the data folder, "info\meta-<language>.fif" in
// the archive, or empty when there is none.
extern char g_sFenMetaFile[kFenMetaFileSize];
// True when the meta file was found in the data folder rather than in the archive.
extern bool g_bFenMetaFileOutsideRez;
// Put before a file name to form the name of its part in the meta file.
extern char g_sMetaSectionPrefix[kFenMetaSectionPrefixSize];

// Merges the current language's part of the meta file for fileName (when there is a meta file),
// then fileName itself from the archive. The language's sections come first and so win; the
// result is that of the second load.
bool FenLoadFenInfoTryMetaFirst(CFenInfo& info, const char* fileName);
// The same with the part named after sectionFileName and fileName read as a loose file.
bool FenLoadFenInfoTryMetaFirst_NoRez(CFenInfo& info, const char* sectionFileName, const char* fileName);

// Where FenLoadFenInfoLooseFirst found a file.
enum class EFenInfoSource { None, Loose, Archive };
// Merges fileName from the data folder when it is there, else from the archive through g_pFenRez.
EFenInfoSource FenLoadFenInfoLooseFirst(CFenInfo& info, const char* fileName);

// Settings of the first section of a type in g_FenInfo.
int GetFenInfoInt(const char* type, const char* name, int def);
bool GetFenInfoBool(const char* type, const char* name, bool def);
// The text of attribute in the first section of type whose "ID" equals id (trimmed, any case).
const char* GetFenInfoStringByID(const char* type, const char* id, const char* attribute, const char* def);
// Copies the setting (or def) into dst with a bounded copy and returns the chosen text; null and
// nothing written when dst is null or size is below 1. A missing setting with dst itself, or null,
// as the default leaves dst as it was.
const char* CopyFenInfoString(char* dst, int size, const char* type, const char* name, const char* def);

// Copies the localised text of key (section "string", parameter "val"), or def when there is no
// such entry, into dst (size bytes, terminator included) and returns its length. 0 with nothing
// written for a null dst or a size below 1; def's copy (or the empty text) for a null key.
int FenInfoLoadString(const char* key, char* dst, int size, const char* def);

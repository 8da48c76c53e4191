// The global info store, the language meta-file loaders and the look-ups of settings and texts.
#include "base/fen/FenInfoLoad.h"

#include <cstring>
#include <string>

#include "base/fen/FenStrnCopy.h"

// Holds the shared settings store, loads info files into a store and reads values back. The
// loaders can merge a virtual file of the language meta file ahead of the plain file. Sections
// keep loading order and look-ups take the first match, so what is merged first takes precedence.
CFenInfo g_FenInfo;
char g_sFenMetaFile[kFenMetaFileSize] = {};
bool g_bFenMetaFileOutsideRez = false;
char g_sMetaSectionPrefix[kFenMetaSectionPrefixSize] = {};

namespace {

void LoadMetaPart(CFenInfo& info, const char* partName) {
  // An empty meta file name switches the meta step off.
  if (!g_sFenMetaFile[0] || !partName) return;
  const std::string virtualName = std::string(g_sMetaSectionPrefix) + partName;
  info.Load(virtualName.c_str(), g_bFenMetaFileOutsideRez ? nullptr : g_pFenRez, g_sFenMetaFile);
}

}  // namespace

bool FenLoadFenInfoTryMetaFirst(CFenInfo& info, const char* fileName) {
  // The meta result is dropped: a missing part is no failure, and the return value speaks for the
  // plain file alone.
  LoadMetaPart(info, fileName);
  return info.Load(fileName, g_pFenRez, nullptr);
}

bool FenLoadFenInfoTryMetaFirst_NoRez(CFenInfo& info, const char* sectionFileName, const char* fileName) {
  LoadMetaPart(info, sectionFileName);
  return info.Load(fileName, nullptr, nullptr);
}

EFenInfoSource FenLoadFenInfoLooseFirst(CFenInfo& info, const char* fileName) {
  if (info.Load(fileName, nullptr, nullptr)) return EFenInfoSource::Loose;
  // Without the archive test, a null g_pFenRez would just repeat the loose load.
  if (g_pFenRez && info.Load(fileName, g_pFenRez, nullptr)) return EFenInfoSource::Archive;
  return EFenInfoSource::None;
}

int GetFenInfoInt(const char* type, const char* name, int def) {
  return g_FenInfo.GetValInt(type, nullptr, nullptr, name, def, true);
}

bool GetFenInfoBool(const char* type, const char* name, bool def) {
  return g_FenInfo.GetValBool(type, nullptr, nullptr, name, def, true);
}

const char* GetFenInfoStringByID(const char* type, const char* id, const char* attribute, const char* def) {
  return g_FenInfo.GetValString(type, "ID", id, attribute, def, true);
}

// Returns the store's text or def, not dst, so the result may be longer than the cut copy. A null
// text leaves dst untouched.
const char* CopyFenInfoString(char* dst, int size, const char* type, const char* name, const char* def) {
  if (!dst || size < 1) return nullptr;
  const char* text = g_FenInfo.GetValString(type, nullptr, nullptr, name, def, true);
  if (text && text != dst) fen_strncpy(dst, text, static_cast<size_t>(size));
  return text;
}

int FenInfoLoadString(const char* key, char* dst, int size, const char* def) {
  if (!dst || size < 1) return 0;
  // Placing def first means dst is filled even when a null key returns 0.
  fen_strncpy(dst, def, static_cast<size_t>(size));
  if (!key) return 0;
  const char* text = GetFenInfoStringByID("string", key, "val", def);
  if (!text) return 0;
  fen_strncpy(dst, text, static_cast<size_t>(size));
  // Measured on dst, so a cut text reports its cut length.
  return static_cast<int>(std::strlen(dst));
}

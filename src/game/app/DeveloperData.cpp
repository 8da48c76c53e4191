// The developer data folder preference and the bounded read of a loose developer file.
#include "game/app/DeveloperData.h"

#include <fstream>
#include <iterator>

#include "base/fen/Utils.h"
#include "base/platform/InputFile.h"
#include "base/platform/Path.h"
#include "base/platform/PrivateProfile.h"
#include "game/app/DevMode.h"

// Gates loose-file reads behind developer mode: the folder lookup answers empty unless the mode is
// on and the preference is set, and the reader takes that empty answer as a refusal before it
// resolves a path or opens a file.
std::string GetDeveloperDataFolder() {
  if (!g_bDevMode) return {};
  char folder[1024];
  GetPrivateProfileString("Internal", "DeveloperDataFolder", "", folder, sizeof folder, nullptr);
  return folder;
}

bool ReadDeveloperDataFile(const char* relativeName, std::string& out, size_t maxBytes) {
  out.clear();
  const std::string folder = GetDeveloperDataFolder();
  if (folder.empty()) {
    Utils_LogTrace("WARNING - No developer data folder (Internal:DeveloperDataFolder) for %s\n",
                   relativeName ? relativeName : "");
    return false;
  }
  std::string path;
  // The null test stands first so that short-circuiting keeps a null name away from the resolver;
  // path is used only after both tests pass.
  if (!relativeName || !Path_ResolveInside(folder, relativeName, path)) {
    Utils_LogTrace("WARNING - %s not found in the developer data folder %s\n", relativeName ? relativeName : "",
                   folder.c_str());
    return false;
  }
  std::string error;
  if (!InputFile_ReadAll(path.c_str(), maxBytes, &out, &error)) {
    Utils_LogTrace("WARNING - Cannot read %s\n", error.c_str());
    return false;
  }
  return true;
}

// The developer data folder preference and the bounded read of a loose developer file.
#include "game/app/DeveloperData.h"

#include <fstream>
#include <iterator>

#include "base/fen/Utils.h"
#include "base/platform/Path.h"
#include "base/platform/PrivateProfile.h"
#include "game/app/DevMode.h"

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
  if (!relativeName || !Path_ResolveInside(folder, relativeName, path)) {
    Utils_LogTrace("WARNING - %s not found in the developer data folder %s\n", relativeName ? relativeName : "",
                   folder.c_str());
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Utils_LogTrace("WARNING - Cannot read %s\n", path.c_str());
    return false;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0 || size_t(size) > maxBytes) {
    Utils_LogTrace("WARNING - %s is larger than %zu bytes\n", path.c_str(), maxBytes);
    return false;
  }
  in.seekg(0);
  out.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

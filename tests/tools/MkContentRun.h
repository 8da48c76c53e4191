// Running the content builder from a test, and reading and writing the files it works on.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace mkcontent_run {

inline const std::string kTool = ARDV_BINARY_DIR "/tools/mkcontent/mkcontent";

inline std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

struct Result {
  int exitCode = -1;
  std::string output;  // standard output and error together
};

// The builder with the arguments given (already quoted where they need it).
inline Result RunTool(const std::string& args) {
  Result r;
  FILE* pipe = popen(("'" + kTool + "' " + args + " 2>&1").c_str(), "r");
  if (!pipe) return r;
  char buffer[512];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, got);
  const int status = pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace mkcontent_run

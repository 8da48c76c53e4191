// mkmedia: writes the display test media into the folder named on the command line, the same bytes on
// every run, so loader tests and archive builds can use real files.
#include "base/platform/AtomicFile.h"
#include "devices/display/ImageMedia.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mkmedia FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "mkmedia: cannot make %s: %s\n", folder.c_str(), ec.message().c_str());
    return 1;
  }
  std::vector<ImageMediaItem> items;
  if (!ImageMedia_Make(items)) {
    std::fprintf(stderr, "mkmedia: an image encoder failed\n");
    return 1;
  }
  for (const ImageMediaItem& item : items) {
    const std::filesystem::path path = folder / item.name;
    if (!AtomicFile_Write(path.c_str(), item.bytes.data(), item.bytes.size())) {
      std::fprintf(stderr, "mkmedia: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  std::printf("mkmedia: %zu files in %s\n", items.size(), folder.c_str());
  return 0;
}

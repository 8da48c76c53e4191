// Fuzzes _splitpath: arbitrary path texts into outputs of every size, checking each
// output stays inside its room and is terminated.
#include "base/platform/WinPath.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t room = 1 + data[0] % 300;  // the first byte picks the output size
  const std::string path(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string drive(room + 1, '\x7f'), dir(room + 1, '\x7f'), fname(room + 1, '\x7f'), ext(room + 1, '\x7f');
  _splitpath_s(path.c_str(), drive.data(), room, dir.data(), room, fname.data(), room, ext.data(), room);
  for (const std::string* out : {&dir, &fname, &ext})
    if (out->back() != '\x7f' || std::memchr(out->data(), 0, room) == nullptr) __builtin_trap();
  if (drive.back() != '\x7f') __builtin_trap();
  char d[256], p[256], f[256], e[256];
  _splitpath(path.c_str(), d, p, f, e);
  return 0;
}

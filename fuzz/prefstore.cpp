// Fuzzes the preference file reader with damaged files; whatever it accepts must
// write back to a file that reads the same.
#include "base/platform/PrefStore.h"

#include <cstdint>
#include <map>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::map<std::string, std::string> values, again;
  std::string error;
  if (!CPrefStore::Parse(text, &values, &error)) return 0;
  if (!CPrefStore::Parse(CPrefStore::Serialize(values), &again, &error) || again != values)
    __builtin_trap();
  return 0;
}

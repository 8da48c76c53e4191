// Fuzz target: the archive reader walks any memory image without reading outside it.
#include <cstddef>
#include <cstdint>

#include "base/rez/BaseRezFile.h"
#include "base/rez/RezFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (bool mainArchive : {true, false}) {
    CRezFileMemory file(nullptr);
    if (!file.Open(data, size)) return 0;
    CRezHeader header;
    CRezTreeDir root;
    CRezReadReport report;
    RezArchive_ReadTree(file, mainArchive, header, root, report);
  }
  return 0;
}

// Fuzz target: the imaging kit's Targa reader refuses or decodes any input without reading outside it, and
// what it accepts is a consistent image.
#include "FuzzImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzimage::FuzzImageKit(data, size, CxImage::kFormatTga);
}

// Fuzz target: image scripts run over an in-memory archive of small pictures and scripts. The input
// is the top-level script; after a line "--" the rest is a second script, FUZZ/B.FIM, that the first
// may load (as may itself: FUZZ/A.FIM is the first script again), so nesting, cycles and every
// command's operands meet arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/fen/FenRezWrapRezMgr.h"
#include "base/rez/RezFormat.h"
#include "base/rez/RezMgr.h"
#include "base/rez/RezPack.h"
#include "devices/display/ImageWriters.h"
#include "framework/FenFim.h"

namespace {

CRezPackItem Item(const char* name, const char* type, const std::vector<BYTE>& data) {
  CRezPackItem item;
  item.name = name;
  item.dwType = RezFormat_StrToType(type);
  item.data.assign(data.begin(), data.end());
  return item;
}

// The fixed archive: pictures in every kit format the scripts name, with and without alpha, a
// damaged one, an empty one and a small script.
struct Archive {
  std::vector<BYTE> image;
  CRezMgr mgr;
  CFenRezWrapRezMgr rez{&mgr};

  Archive() {
    ImageRgba pic(6, 5);
    for (DWORD y = 0; y < 5; ++y)
      for (DWORD x = 0; x < 6; ++x) {
        BYTE* p = pic.At(x, y);
        p[0] = static_cast<BYTE>(x * 40);
        p[1] = static_cast<BYTE>(y * 50);
        p[2] = static_cast<BYTE>((x + y) % 2 ? 255 : 0);
        p[3] = static_cast<BYTE>(x * 50);
      }
    std::vector<BYTE> png, pngAlpha, jpg;
    ImageWrite_Png(pic, PngKind::Rgb, false, png);
    ImageWrite_Png(pic, PngKind::Rgba, false, pngAlpha);
    ImageWrite_Jpeg(pic, false, 90, jpg);
    const std::vector<BYTE> tga = ImageWrite_Tga(pic, 32, false, true);
    const std::string script = "FIM 1.0\nstartsize 3 3\nfill 9 9 9\ncreatemask\n";
    CRezPackDir root;
    CRezPackDir img;
    img.name = "IMG";
    img.items = {Item("A", "PNG", png),  Item("B", "PNG", pngAlpha),
                 Item("C", "JPG", jpg),  Item("D", "TGA", tga),
                 Item("E", "PNG", std::vector<BYTE>(png.begin(), png.begin() + png.size() / 2)),
                 Item("F", "PNG", {}),   Item("G", "FIM", std::vector<BYTE>(script.begin(), script.end()))};
    root.dirs.push_back(img);
    std::string error;
    RezPack_Build(root, "", image, error);
    mgr.OpenFromMemory(image.data(), image.size());
  }
};

// The archive, plus the two fuzzed scripts under FUZZ/.
class FuzzRez : public CFenRez {
 public:
  FuzzRez(CFenRez& archive, const std::string& a, const std::string& b) : m_Archive(archive), m_A(a), m_B(b) {}

  bool Get(const char* name, void** data, LONG* size, char** foundName, int* foundNameSize) override {
    if (!name) return false;
    std::string upper = name;
    for (char& c : upper) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      if (c == '\\') c = '/';
    }
    const std::string* text = upper == "FUZZ/A.FIM" ? &m_A : upper == "FUZZ/B.FIM" ? &m_B : nullptr;
    if (!text) return m_Archive.Get(name, data, size, foundName, foundNameSize);
    if (foundName && *foundName && foundNameSize && *foundNameSize > 0) {
      std::strncpy(*foundName, name, static_cast<size_t>(*foundNameSize) - 1);
      (*foundName)[*foundNameSize - 1] = '\0';
    }
    const LONG total = static_cast<LONG>(text->size());
    if (!data || total == 0) {
      if (size) *size = total;
      return true;
    }
    if (!*data || !size || *size < 0) return false;  // the reader always brings its own buffer
    const LONG count = *size < total ? *size : total;
    std::memcpy(*data, text->data(), static_cast<size_t>(count));
    *size = count;
    return true;
  }

 private:
  CFenRez& m_Archive;
  const std::string& m_A;
  const std::string& m_B;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Archive archive;
  // Small canvases keep each run quick; the arithmetic is the same at any size.
  g_nFimMaxCanvasSide = 64;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find("\n--\n");
  const std::string a = input.substr(0, split);
  const std::string b = split == std::string::npos ? std::string() : input.substr(split + 4);
  FuzzRez rez(archive.rez, a, b);
  for (bool masks : {true, false}) {
    g_bUsePNGAlphaMasksInFims = masks;
    CxImage image;
    CFimDependancyInformation deps;
    CreateImageFromFimData(&rez, a.data(), static_cast<long>(a.size()), image, 8, 24, nullptr, &deps, 0);
    for (const char* n = deps.GetFirstImage(); n; n = deps.GetNextImage()) {
    }
  }
  return 0;
}

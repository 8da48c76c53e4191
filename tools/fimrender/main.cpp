// fimrender: runs an image-composition script and writes its picture as PNG. The images a script names
// come from the script's folder (names matched without regard to case, never outside that folder) or,
// with --archive, from a resource archive.
//
//   fimrender [--archive FILE.rez] [--no-masks] [--depth 8|24] script.fim out.png
//
// With --archive, a script path that is not a file is looked up in the archive.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/fen/FenRez.h"
#include "base/fen/FenRezWrapRezMgr.h"
#include "base/fen/FenStrFuncs.h"
#include "base/platform/AtomicFile.h"
#include "base/platform/Path.h"
#include "base/rez/RezMgr.h"
#include "devices/display/ImageWriters.h"
#include "framework/FenFim.h"

namespace {

// Renders one script from the command line into a PNG file. main chooses a resource source, the
// script's folder or an opened archive, and reads the script text; CreateImageFromFimData then
// composes the picture and fetches its images through the CFenRez interface. CFolderRez implements
// that interface on plain files, and the finished picture is copied to an RGBA buffer and encoded.
// The result and the names of the images used are printed even when the composition fails.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// Reaching the end of the file is normal, so only bad() counts as a read error after opening.
bool ReadFile(const std::string& path, std::vector<char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

// Named resources from a folder on disk: paths resolve inside the folder without regard to case, and
// a '*' or '?' in the last component matches "NAME.EXT" of the files of its folder.
class CFolderRez : public CFenRez {
 public:
  explicit CFolderRez(std::string folder) : m_Folder(std::move(folder)) {}

  // With *data null the buffer is allocated with new[] and belongs to the caller, who frees it
  // with delete[]. Otherwise the caller's own buffer is filled, and *size says how much room it
  // has. A null data asks for the size only.
  bool Get(const char* name, void** data, LONG* size, char** foundName, int* foundNameSize) override {
    if (!name) return false;
    std::string text = name;
    // Scripts may separate folders with backslashes or colons; both become slashes before the path
    // is resolved.
    for (char& c : text)
      if (c == '\\' || c == ':') c = '/';
    std::string path, shown = name;
    if (text.find_first_of("*?") != std::string::npos) {
      const size_t sep = text.rfind('/');
      const std::string dirName = sep == std::string::npos ? "" : text.substr(0, sep);
      const std::string pattern = Upper(text.substr(sep == std::string::npos ? 0 : sep + 1));
      std::string dir = m_Folder;
      if (!dirName.empty() && !Path_ResolveInside(m_Folder, dirName, dir)) return false;
      std::vector<PathEntry> entries;
      if (!Path_ListFolder(dir, entries)) return false;
      // Takes the first match in the order the listing gives. Pattern and file name are both in
      // upper case, so "tile*.bmp" finds "Tile01.BMP".
      for (const PathEntry& e : entries) {
        if (e.isDirectory || !Fen_WildCompare(pattern.c_str(), Upper(e.name).c_str())) continue;
        path = Path_Join(dir, e.name);
        shown = (dirName.empty() ? "" : dirName + "/") + Upper(e.name);
        break;
      }
      if (path.empty()) return false;
    } else if (!Path_ResolveInside(m_Folder, text, path) || Path_IsFolder(path)) {
      return false;
    }
    std::vector<char> bytes;
    // The size is reported as a LONG, so a file above 2^31 - 1 bytes cannot be described and is
    // refused.
    if (!ReadFile(path, bytes) || bytes.size() > 0x7FFFFFFF) return false;
    if (foundName) {
      // A null *foundName gets a new[] string that the caller frees; a buffer that is passed in is
      // filled up to its size and cut if the name is longer.
      if (!*foundName) {
        *foundName = new char[shown.size() + 1];
        std::memcpy(*foundName, shown.c_str(), shown.size() + 1);
        if (foundNameSize) *foundNameSize = static_cast<int>(shown.size() + 1);
      } else if (foundNameSize && *foundNameSize > 0) {
        std::snprintf(*foundName, static_cast<size_t>(*foundNameSize), "%s", shown.c_str());
      }
    }
    const LONG total = static_cast<LONG>(bytes.size());
    // An empty file counts as found: the size becomes 0 and *data stays as it was.
    if (!data || total == 0) {
      if (size) *size = total;
      return true;
    }
    // A buffer of the caller's must come with its size, because nothing else limits the copy.
    if (*data && (!size || *size < 0)) return false;
    LONG count = total;
    // A size of 100 for a 250-byte file copies the first 100 bytes and still succeeds; a negative
    // size asks for the whole file.
    if (size && *size >= 0 && *size < count) count = *size;
    if (!*data) *data = new char[static_cast<size_t>(count)];
    std::memcpy(*data, bytes.data(), static_cast<size_t>(count));
    if (size) *size = count;
    return true;
  }

 private:
  std::string m_Folder;
};

int Usage() {
  std::fprintf(stderr, "usage: fimrender [--archive FILE.rez] [--no-masks] [--depth 8|24] script.fim out.png\n");
  return 2;
}

}  // namespace

// Returns 0 when the picture was written, 1 when a step failed and 2 for wrong arguments.
int main(int argc, char** argv) {
  std::string archive, script, output;
  unsigned long depth = 24;
  g_bUsePNGAlphaMasksInFims = true;  // as the game runs its scripts
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--archive" && i + 1 < argc) {
      archive = argv[++i];
    } else if (arg == "--no-masks") {
      g_bUsePNGAlphaMasksInFims = false;
    } else if (arg == "--depth" && i + 1 < argc) {
      depth = std::strtoul(argv[++i], nullptr, 10);
    } else if (script.empty()) {
      script = arg;
    } else if (output.empty()) {
      output = arg;
    } else {
      return Usage();
    }
  }
  if (script.empty() || output.empty() || (depth != 8 && depth != 24)) return Usage();

  CRezMgr rezMgr;
  CFenRezWrapRezMgr archiveRez(&rezMgr);
  const size_t slash = script.rfind('/');
  // "art/a.fim" gives the folder "art", a bare "a.fim" gives ".", and "/a.fim" keeps its slash so
  // that the root does not become an empty name.
  CFolderRez folderRez(slash == std::string::npos ? "." : script.substr(0, slash == 0 ? 1 : slash));
  CFenRez* rez = &folderRez;
  if (!archive.empty()) {
    // A bare name would mean an entry of the game's data folder; the tool means the file here.
    if (archive.find('/') == std::string::npos) archive = "./" + archive;
    if (!rezMgr.Open(archive.c_str(), true, false)) {
      std::fprintf(stderr, "fimrender: cannot open the archive %s\n", archive.c_str());
      return 1;
    }
    rez = &archiveRez;
  }

  std::vector<char> text;
  if (!ReadFile(script, text)) {
    void* data = nullptr;
    // Negative means no limit, so Get returns the whole script and its real size.
    LONG size = -1;
    if (archive.empty() || !rez->Get(script.c_str(), &data, &size, nullptr, nullptr)) {
      std::fprintf(stderr, "fimrender: cannot read the script %s\n", script.c_str());
      return 1;
    }
    text.assign(static_cast<char*>(data), static_cast<char*>(data) + size);
    delete[] static_cast<char*>(data);
  }

  CFimDependancyInformation deps;
  CxImage image;
  const int result = CreateImageFromFimData(rez, text.data(), static_cast<long>(text.size()), image, 8, depth, nullptr,
                                            &deps, 0);
  std::printf("result %d, picture %ux%u%s\n", result, image.GetWidth(), image.GetHeight(),
              image.AlphaIsValid() ? " with alpha" : "");
  for (const char* name = deps.GetFirstImage(); name; name = deps.GetNextImage()) std::printf("uses %s\n", name);
  // Checked apart from IsValid below, since a script can finish without an error and still make no
  // picture.
  if (result < 0) return 1;
  if (!image.IsValid()) {
    std::fprintf(stderr, "fimrender: the script made an empty picture; nothing written\n");
    return 1;
  }

  ImageRgba rgba(image.GetWidth(), image.GetHeight());
  for (DWORD y = 0; y < image.GetHeight(); ++y)
    for (DWORD x = 0; x < image.GetWidth(); ++x) {
      // CxImage counts rows from the bottom and the output from the top: in a picture 48 high,
      // output row 0 reads row 47.
      const DWORD row = image.GetHeight() - 1 - y;
      const RGBQUAD c = image.GetPixelColor(x, row);
      BYTE* p = rgba.At(x, y);
      p[0] = c.rgbRed;
      p[1] = c.rgbGreen;
      p[2] = c.rgbBlue;
      p[3] = image.AlphaIsValid() ? image.AlphaGet(x, row) : 255;
    }
  std::vector<BYTE> png;
  // Encoding comes first, and a failure there skips the write, so an existing output file is left
  // alone.
  if (!ImageWrite_Png(rgba, image.AlphaIsValid() ? PngKind::Rgba : PngKind::Rgb, false, png) ||
      !AtomicFile_Write(output.c_str(), png.data(), png.size())) {
    std::fprintf(stderr, "fimrender: cannot write %s\n", output.c_str());
    return 1;
  }
  return 0;
}

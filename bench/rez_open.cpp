// Opening a 10,000-item archive: time per open and how many of its bytes the open reads.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/rez/RezFile.h"
#include "base/rez/RezMgr.h"
#include "base/rez/RezPack.h"

namespace {

// A scratch archive is built on first use, outside the timed loops, and shared by both benchmarks.
// The first opens it through CountingFile, which adds up what Read returns, so the cost is known
// in bytes as well as time; the second lets the manager open the path itself and gives time only.
// Each pass uses a fresh manager, so no loaded tree carries over to the next.
constexpr int kDirs = 10;
constexpr int kItemsPerDir = 1000;
constexpr size_t kItemBytes = 1024;

// A disk back-end that counts the bytes it hands out.
class CountingFile : public CRezFile {
 public:
  explicit CountingFile(CRezDiskErrorSink* mgr, unsigned long long* counter) : CRezFile(mgr), m_pCounter(counter) {}
  DWORD Read(DWORD position, DWORD offset, DWORD count, void* buffer) override {
    // The count follows what the base class returned, not what was asked for, so a short read adds
    // only its own length.
    const DWORD n = CRezFile::Read(position, offset, count, buffer);
    *m_pCounter += n;
    return n;
  }

 private:
  unsigned long long* m_pCounter;
};

// The archive, written once into a scratch folder and removed at exit.
struct Archive {
  std::string folder, path;
  unsigned long long size = 0;
  Archive() {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char templ[] = "/tmp/rez_openXXXXXX";
    if (!mkdtemp(templ)) std::abort();
    folder = templ;
    path = folder + "/BIG.REZ";
    CRezPackDir root;
    for (int d = 0; d < kDirs; ++d) {
      CRezPackDir dir;
      dir.name = "DIR" + std::to_string(d);
      for (int i = 0; i < kItemsPerDir; ++i)
        dir.items.push_back({"ITEM" + std::to_string(i), 0x444154, "", std::string(kItemBytes, 'x'), 0});
      root.dirs.push_back(std::move(dir));
    }
    std::string error;
    if (!RezPack_WriteFile(root, "benchmark", path, error)) std::abort();
    FILE* f = std::fopen(path.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    size = static_cast<unsigned long long>(std::ftell(f));
    std::fclose(f);
  }
  ~Archive() {
    // The file goes first, because rmdir removes only an empty folder.
    std::remove(path.c_str());
    rmdir(folder.c_str());
  }
};

const Archive& TheArchive() {
  static Archive archive;
  return archive;
}

void BM_OpenArchiveOf10000Items(benchmark::State& state) {
  const Archive& archive = TheArchive();
  unsigned long long bytesRead = 0;
  for (auto _ : state) {
    CRezMgr mgr;
    auto* file = new CountingFile(&mgr, &bytesRead);
    if (!file->Open(archive.path.c_str(), true, false) || !mgr.OpenFromBackEnd(file, "bench") ||
        !mgr.IsTreeComplete())
      state.SkipWithError("the archive did not open whole");
    // This lookup is inside the timed loop, and any bytes it reads are counted too.
    benchmark::DoNotOptimize(mgr.GetRezFromDosPath("dir9\\item999.dat"));
  }
  // bytesRead runs on over all passes. If 10 passes read 5,120,000 bytes of a 10,240,000-byte
  // archive, perOpen is 512,000 and read_share 0.05.
  const double perOpen = static_cast<double>(bytesRead) / static_cast<double>(state.iterations());
  state.counters["bytes_read"] = perOpen;
  state.counters["archive_bytes"] = static_cast<double>(archive.size);
  state.counters["read_share"] = perOpen / static_cast<double>(archive.size);
}
BENCHMARK(BM_OpenArchiveOf10000Items)->Unit(benchmark::kMillisecond);

// The same through the ordinary path open, stream set-up included.
void BM_OpenArchiveOf10000ItemsByPath(benchmark::State& state) {
  const Archive& archive = TheArchive();
  for (auto _ : state) {
    CRezMgr mgr;
    if (!mgr.Open(archive.path.c_str(), true, false)) state.SkipWithError("the archive did not open");
    benchmark::DoNotOptimize(mgr.GetRootDir());
  }
}
BENCHMARK(BM_OpenArchiveOf10000ItemsByPath)->Unit(benchmark::kMillisecond);

}  // namespace

// Engine save files from arbitrary bytes: object headers and records read through the object
// manager, and (first byte with its top bit set) whole files through the engine's header and
// load calls. A damaged file must fail cleanly, never crash, and leave the engine usable.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "devices/display/DDraw.h"
#include "vex/Archiver.h"
#include "vex/DynamicMgr.h"
#include "vex/ImageMgr.h"
#include "vex/LogicMgr.h"
#include "vex/Vex.h"
#include "vex/WorldMgr.h"

namespace {

class BytesArchiver : public CArchiver {
 public:
  BytesArchiver(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  BOOL IsReading() const override { return TRUE; }
  DWORD Read(void* buffer, DWORD size) override {
    if (size > m_size - m_pos) return 0;
    std::memcpy(buffer, m_data + m_pos, size);
    m_pos += size;
    return size;
  }
  DWORD Write(const void*, DWORD) override { return 0; }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
};

// Steps every object one pixel, back from the edge of the int range that a record may hold.
int Walk(CDynamic* object) {
  object->AddX(object->GetX() < INT_MAX ? 1 : -1);
  return 1;
}

CVex& Engine() {
  static int window;
  static CVex* vex = [] {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    CVex* v = new CVex();
    v->Init(reinterpret_cast<HWND>(&window), 64, 48, 32, VEXF_WINDOWED | VEXF_NOSOUND);
    v->GetLogicMgr()->AddLogic(&Walk, "Walk", 0);
    v->GetImageMgr()->AddImage(2, 2, "SET", 1, 0);
    return v;
  }();
  return *vex;
}

// The application's part of a whole file: one word in its first block and one in its save block.
int AppArchive(CVex*, CArchiver* archiver, int phase, DWORD, intptr_t) {
  DWORD word = 0;
  if (phase == 2 || phase == 7) return archiver->ReadDword(word);
  return 1;
}

// A whole engine save file: the header alone, then a full load into an engine with a world.
void LoadWholeFile(CVex& vex, const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/fuzz_vexarchive_" + std::to_string(::getpid()) + ".sav";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  CWorldMgr* world = vex.GetWorldMgr();
  if (!world->GetMainPlane() && world->AddPlane(4, 3, 16, 16, 100, 100, "main")) world->SetMainPlane(0);
  VexArchiveHdr_struct header;
  BYTE extra[8];
  vex.LoadHeader(path.c_str(), &header, extra, sizeof(extra), 0);
  vex.Load(&AppArchive, path.c_str(), 0);
  vex.UpdateObjects(0);
  vex.DrawDynamicObjects();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  if (data[0] & 0x80) {
    CVex& vex = Engine();
    const DWORD brand = CDynamic::GetStaticBrand();
    LoadWholeFile(vex, data + 1, size - 1);
    vex.GetDynamicMgr()->RemoveAll();
    CDynamic::SetStaticBrand(brand);
    return 0;
  }
  CVex& vex = Engine();
  CDynamicMgr* objects = vex.GetDynamicMgr();
  const int count = data[0] % 4;
  BytesArchiver archiver(data + 1, size - 1);
  const DWORD brand = CDynamic::GetStaticBrand();
  if (objects->ReadObjectHeaders(&archiver, count)) objects->ReadObjects(&archiver, count, 0);
  vex.UpdateObjects(0);
  vex.DrawDynamicObjects();
  objects->RemoveAll();
  CDynamic::SetStaticBrand(brand);
  return 0;
}

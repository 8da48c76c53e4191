// Engine save-file object headers and records from arbitrary bytes: a damaged record must fail
// cleanly, never crash, and leave the object list usable.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "devices/display/DDraw.h"
#include "vex/Archiver.h"
#include "vex/DynamicMgr.h"
#include "vex/ImageMgr.h"
#include "vex/LogicMgr.h"
#include "vex/Vex.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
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

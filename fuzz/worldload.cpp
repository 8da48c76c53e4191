// World files from arbitrary bytes: loading must refuse damaged offsets, counts, indices and
// strings cleanly, never crash, and whatever loads must scroll, draw, wake objects and move them.
#include <cstddef>
#include <cstdint>

#include "devices/display/DDraw.h"
#include "vex/DynamicMgr.h"
#include "vex/ImageMgr.h"
#include "vex/LogicMgr.h"
#include "vex/PageMgr.h"
#include "vex/Plane.h"
#include "vex/Vex.h"
#include "vex/WorldMgr.h"

namespace {

int Walk(CDynamic* object) {
  object->AddX(1);
  return 1;
}

CVex& Engine() {
  static int window;
  static CVex* vex = [] {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    CVex* v = new CVex();
    v->Init(reinterpret_cast<HWND>(&window), 64, 48, 32, VEXF_WINDOWED | VEXF_NOSOUND);
    v->GetLogicMgr()->AddLogic(&Walk, "Script", 0);
    v->GetImageMgr()->AddImage(8, 8, "GROUND", 0, 0);
    v->GetImageMgr()->AddImage(8, 8, "GROUND", 1, 0);
    v->GetImageMgr()->AddImage(16, 16, "SKY", 0, 0);
    return v;
  }();
  return *vex;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CVex& vex = Engine();
  CWorldMgr* world = vex.GetWorldMgr();
  const DWORD brand = CDynamic::GetStaticBrand();
  if (world->Load(data, DWORD(size))) {
    CVirtPage* work = vex.GetPageMgr()->GetWorkPage();
    // A few positions from the file's own bytes, so the fuzzer steers scrolling too.
    const int xs[3] = {0, size > 4 ? int(data[size - 1]) * 37 - 500 : 0, 1 << 30};
    for (int x : xs) {
      world->SetPosition(x, -x / 3);
      world->Draw(work, vex.GetDynamicMgr());
      if (CPlane* main = world->GetMainPlane()) {
        main->ActivateObjects();
        main->DeactivateObjects();
      }
    }
    world->ValidateMapTiles(nullptr);
    if (CDynamic* object = vex.GetDynamicMgr()->GetFirstDynamic()) {
      // Movement samples the move rectangle pixel by pixel at its resolution, so a record's own
      // rectangle and resolution are replaced by ordinary ones to keep each run short.
      object->GetMoveRect() = RECT{-8, -16, 7, 0};
      object->SetMoveResX(10);
      object->SetMoveResY(10);
      object->SetMoveState(4);
      world->MoveObject(object, object->GetX() + 300, object->GetY() + 200, 0x1B);
      object->SetMoveState(1);
      world->TopDown_MoveObjectEx(object, object->GetX() - 40, object->GetY() - 40, 0);
    }
    vex.UpdateObjects(0);
  }
  world->Unload();
  vex.GetDynamicMgr()->RemoveAll();
  CDynamic::SetStaticBrand(brand);
  return 0;
}

// Frame-animation programs from arbitrary bytes: the loader must refuse damaged data cleanly,
// and whatever it accepts must run on a sprite without reading outside the program.
#include <cstddef>
#include <cstdint>

#include "devices/display/DDraw.h"
#include "vex/AniProg.h"
#include "vex/DynamicMgr.h"
#include "vex/ImageMgr.h"
#include "vex/LogicMgr.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"
#include "vex/VexSoundMgr.h"

namespace {

int Idle(CDynamic*) { return 1; }

CVex& Engine() {
  static int window;
  static CVex* vex = [] {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    CVex* v = new CVex();
    v->Init(reinterpret_cast<HWND>(&window), 64, 48, 32, VEXF_WINDOWED | VEXF_NOSOUND);
    v->GetLogicMgr()->AddLogic(&Idle, "Idle", 0);
    for (int n = 1; n <= 4; ++n) v->GetImageMgr()->AddImage(2, 2, "SET", n, 0);
    return v;
  }();
  return *vex;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CVex& vex = Engine();
  static CSprite* sprite = [&vex] {
    CSprite* s = vex.GetDynamicMgr()->AddSprite(1, 10, 10, 0, "Idle", 0);
    s->SetImage("SET", 1);
    return s;
  }();
  CAni ani;
  if (!ani.Init(vex.GetSoundMgr(), data, DWORD(size), 0)) return 0;
  // Commands step in time and in update calls; a run of deltas covers both kinds of wait.
  static const DWORD deltas[] = {0, 1, 7, 25, 100, 1000};
  sprite->SetDrawFlags(size & 1 ? DRAWF_MIRROR : 0);
  sprite->SetAni(&ani, 1);
  for (int i = 0; i < 96; ++i) sprite->GetAniProg()->Update(deltas[i % 6]);
  sprite->GetAniProg()->ResetAni(1);
  for (int i = 0; i < 8; ++i) sprite->GetAniProg()->Update(deltas[i % 6]);
  sprite->SetAni(static_cast<CAni*>(nullptr), 0);
  return 0;
}

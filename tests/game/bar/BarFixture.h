// A headless engine for the bottom bar's tests: the memory display without sound, the bar's
// behaviours registered, and the town's engine pointer set while it lives.
#pragma once

#include <string>
#include <vector>

#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "game/bar/Bar.h"
#include "game/bar/BarLogics.h"
#include "game/bar/BarMenuBase.h"
#include "game/town/MapGlobals.h"
#include "vex/DynamicMgr.h"
#include "vex/LogicMgr.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

// A menu of a known type that shows nothing and takes no command, for tests that only follow which
// menus are built.
class CSilentBarMenu : public CBarMenuBase {
 public:
  CSilentBarMenu(int tab, const char* rezDir) : m_nTab(tab), m_pRezDir(rezDir) {}
  int GetTabType() const override { return m_nTab; }
  const char* GetRezDir() const override { return m_pRezDir; }
  void Draw() override {}
  void Update() override {}
  void OnDataChange() override {}

 private:
  int m_nTab;
  const char* m_pRezDir;
};

// A behaviour that only keeps its sprite, standing in for the splash's fade.
inline int FakeSplashLogic(CDynamic*) { return 1; }

// A headless engine (memory display, no sound) that the bar's sprites go on while it lives.
class BarEngineScope {
 public:
  BarEngineScope(int width = 160, int height = 120) {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    DDrawMemory_Display() = DDrawMemoryDisplay{};
    CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return nullptr; });
    static int window;
    m_bOk = vex.Init(reinterpret_cast<HWND>(&window), width, height, 32, VEXF_WINDOWED);
    if (m_bOk) {
      BarLogics_Register(vex.GetLogicMgr());
      vex.GetLogicMgr()->AddLogic(FakeSplashLogic, "AniAlphaForwardCustomLogic", 0);
    }
    g_pTownEngine = &vex;
  }
  ~BarEngineScope() {
    g_Bar.Term();
    g_pTownEngine = nullptr;
    vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
    DDraw_PurgeReleased();
  }
  bool Ok() const { return m_bOk; }
  int Count(DWORD id) { return vex.GetDynamicMgr()->GetNumIDs(id); }

  CVex vex;

 private:
  bool m_bOk = false;
};

// A running window queue whose posted commands are recorded as "id:value".
class CommandRecorder {
 public:
  bool Start() {
    if (!WinMessage_Init()) return false;
    m_bRunning = true;
    WinMessage_SetApplicationHandler([this](const WinEvent& e) {
      if (e.message == WM_COMMAND) posted.push_back(std::to_string(e.wParam & 0xFFFF) + ":" + std::to_string(e.lParam));
      return true;
    });
    return true;
  }
  void Stop() {
    if (!m_bRunning) return;
    WinMessage_SetApplicationHandler({});
    WinMessage_Term();
    m_bRunning = false;
  }
  ~CommandRecorder() { Stop(); }

  std::vector<std::string> posted;

 private:
  bool m_bRunning = false;
};

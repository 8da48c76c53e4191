// The play screen's side of the bar's deferred menu changes for menu tests: the window queue
// started, each change command it delivers recorded and, when asked, set at once.
#pragma once

#include <vector>

#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "game/bar/Bar.h"

class BarMenuQueue {
 public:
  ~BarMenuQueue() { Stop(); }
  // Records the types asked for into `posted`; `apply` also sets each menu as it arrives.
  bool Start(std::vector<int>* posted, bool apply) {
    if (!WinMessage_Init()) return false;
    m_bRunning = true;
    WinMessage_SetApplicationHandler([posted, apply](const WinEvent& e) {
      if (e.message == WM_COMMAND && (e.wParam & 0xFFFF) == kCmdBarSetMenu) {
        posted->push_back(int(e.lParam));
        if (apply) g_Bar.SetMenu(int(e.lParam), false);
      }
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

 private:
  bool m_bRunning = false;
};

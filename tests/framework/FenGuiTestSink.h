// A stand-in game window for control tests: it records every command message posted to it,
// in order, once the test delivers the queue; and a settable answer for "is a mouse button
// down" that the focus watchdog asks.
#pragma once

#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "framework/FenGuiMgr.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

struct PostedCommand {
  DWORD command;
  LONG value;
  bool operator==(const PostedCommand&) const = default;
};

inline void PrintTo(const PostedCommand& c, std::ostream* os) {
  *os << "{" << c.command << ", " << c.value << "}";
}

class FenGuiCommandSink {
 public:
  FenGuiCommandSink() {
    EXPECT_TRUE(WinMessage_Init());
    WinMessage_SetWindowHandler(window, [this](const WinEvent& e) {
      if (e.message == WM_COMMAND) m_posted.push_back({e.wParam, e.lParam});
      else ++otherMessages;
      return true;
    });
    s_buttonDown = false;
    CFenGuiMgr::SetMouseButtonQuery([] { return s_buttonDown; });
    CFenGuiMgr::ResetWatchdog();
  }
  ~FenGuiCommandSink() {
    CFenGuiMgr::SetMouseButtonQuery(nullptr);
    WinMessage_SetWindowHandler(window, {});
    WinMessage_Term();
    // SDL keeps its D-Bus connection until SDL_Quit, which the game's shut-down calls.
    if (SDL_WasInit(0) == 0) SDL_Quit();
  }
  FenGuiCommandSink(const FenGuiCommandSink&) = delete;
  FenGuiCommandSink& operator=(const FenGuiCommandSink&) = delete;

  // Delivers what is queued and hands over everything recorded since the last call.
  std::vector<PostedCommand> Take() {
    WinMessage_PumpPosted();
    return std::exchange(m_posted, {});
  }
  // Only the command ids, for tables that post value 0 throughout.
  std::vector<DWORD> TakeIds() {
    std::vector<DWORD> ids;
    for (const PostedCommand& c : Take()) {
      EXPECT_EQ(0, c.value) << "command " << c.command;
      ids.push_back(c.command);
    }
    return ids;
  }

  static void SetButtonDown(bool down) { s_buttonDown = down; }

  HWND window = reinterpret_cast<HWND>(uintptr_t(0x7A50));
  int otherMessages = 0;

 private:
  static inline bool s_buttonDown = false;
  std::vector<PostedCommand> m_posted;
};

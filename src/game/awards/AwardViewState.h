// CAwardViewState, the award cabinet screen (state 53): over the play screen a dialog shows the
// 24 awards twelve to a page, each in its given or not-given look, with Previous, Next and Close.
#pragma once

#include "game/awards/AwardCabinet.h"
#include "game/awards/AwardOverlayState.h"

inline constexpr int kAwardViewCloseCommand = 53401;
inline constexpr int kAwardViewPreviousCommand = 42038;
inline constexpr int kAwardViewNextCommand = 42034;

class CDynamic;

// The cabinet's dialog behaviour: its first call places and hides the dialog; every call then
// runs the cabinet's fades, shows the dialog and its cells at the fade's opacity and posts the
// end once the fade-out is over (logic states 12042 fading in, 12052 shown, 12049 closing, 12050
// fading out, 11 finished). It removes its sprite when no cabinet is open.
int AwardViewDialogLogic(CDynamic* dynamic);

class CAwardViewState : public CAwardOverlayState {
 public:
  // The cabinet on screen, or null.
  static CAwardViewState* Running() { return s_pRunning; }
  // Opens the cabinet with its dialog centred on (x, y); false while another screen is pushed.
  static bool Do(int x, int y);

  bool Init(DWORD id, int param, void* data, DWORD flags) override;
  void Term() override;
  bool OnCommand(WORD notifyCode, DWORD commandId, LONG value) override;
  bool OnKeyDown(int key, LONG data) override;
  using CFenGameState::OnKeyDown;
  bool OnRePaint(bool underDialog) override;
  // After a change of display mode or a loss of the display's surfaces: the screen under the
  // cabinet first, then the cabinet's images and its current page again.
  bool OnScreenChange() override;
  bool OnRestore() override;
  const CAwardCabinet& GetCabinet() const { return m_Cabinet; }
  int RunDialog(CDynamic* dialog);

 protected:
  void Step() override;
  bool LoadFolder(DWORD id, int param, void* data, DWORD flags) override;
  bool TakesMouse() const override { return !m_Cabinet.IsClosing(); }

 private:
  // Shows the page's awards in the cells and enables the page buttons that lead somewhere.
  void ChangePage();

  static int s_xStart, s_yStart;
  static CAwardViewState* s_pRunning;
  CAwardCabinet m_Cabinet;
  DWORD m_dwDialog = 0;
  DWORD m_dwCells[CAwardCabinet::kCellsPerPage] = {};
};

// CAwardGiveState, the award ceremony screen (state 51): over the play screen the award's dialog
// fades in, its trophy pops with sparkles, and on Continue the trophy flies to the award counter,
// where the award is given, before the dialog fades out and the screen pops itself.
#pragma once

#include <vector>

#include "game/awards/AwardCeremony.h"
#include "game/awards/AwardOverlayState.h"

inline constexpr int kAwardContinueCommand = 42032;

// Redraws frame 1 of the dialog picture: the clean frame 0 with the award's title and description
// (or their defaults); false when either frame is missing.
bool AwardGive_DrawDialogImage(int awardID);

class CDynamic;

// The ceremony's two behaviours, run by its secondary engine. The dialog's first call shows the
// dialog picture, adds the trophy and starts the ceremony; every call then steps the ceremony and
// fades the dialog (logic states 48001 fading in, 48002 popping, 48003 reading, 48004 fading
// out). The trophy follows the dialog, pops, flies to the award counter and fades (logic states 5
// following, 12058 flying, 12050 fading after landing); it leaves once the dialog is gone, except
// in flight. Both remove their sprite when no ceremony runs.
int AwardGiveDialogLogic(CDynamic* dynamic);
int AwardGiveTrophyLogic(CDynamic* dynamic);

class CAwardGiveState : public CAwardOverlayState, private IAwardCeremonyListener {
 public:
  // The ceremony on screen, or null.
  static CAwardGiveState* Running() { return s_pRunning; }
  // Opens the ceremony of the award; false while another screen is pushed or for an id the
  // award manager does not hold (the award then stays ready and is chosen again later).
  static bool Do(int awardID);
  static int GetAwardID() { return s_nAwardID; }

  bool Init(DWORD id, int param, void* data, DWORD flags) override;
  void Term() override;
  // The screen's OnPop and OnExit stay in view beside the ceremony's steps of the same names.
  using CAwardOverlayState::OnExit;
  using CAwardOverlayState::OnPop;
  bool OnCommand(WORD notifyCode, DWORD commandId, LONG value) override;
  bool OnKeyDown(int key, LONG data) override;
  using CFenGameState::OnKeyDown;
  // After a change of display mode or a loss of the display's surfaces: the screen's images, then
  // the dialog picture with its texts again.
  bool OnScreenChange() override;
  bool OnRestore() override;
  const CAwardCeremony& GetCeremony() const { return m_Ceremony; }
  int RunDialog(CDynamic* dialog);
  int RunTrophy(CDynamic* trophy);

 protected:
  void Step() override;

 private:
  void OnAppear() override;
  void OnPop() override;
  void OnExit() override;
  void OnLand() override;
  void OnDone() override;
  void LoadAwardImages();
  void AddSparkles(int count, int left, int top, int right, int bottom, int z);

  static int s_nAwardID;
  static CAwardGiveState* s_pRunning;
  CAwardCeremony m_Ceremony;
  struct Sparkle {
    DWORD brand;
    DWORD showAt;
  };
  std::vector<Sparkle> m_Sparkles;
};

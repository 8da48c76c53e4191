// COptionsState, the options dialog: full screen, online scores, the two volume sliders and the
// records button. The volumes change live; OK keeps them, Cancel puts the opening ones back; the
// display mode and the online switch change only at OK.
#pragma once

#include "game/app/MessageBoxState.h"

class CMessageBoxRadioCtrl;
class CMessageBoxSliderCtrl;

constexpr DWORD kOptionsStateID = 7;

class COptionsState : public CMessageBoxState {
 public:
  static bool Do(bool darken);

  bool Init(DWORD id, int param, void* data, DWORD flags) override;
  bool OnCommand(WORD notifyCode, DWORD commandId, LONG value) override;
  bool OnRePaint(bool underDialog) override;
  void AddGuiControls() override;
  bool BuildBox(bool fromWorkPage) override;

  // Reads the settings into the working copies and the controls; refreshOnly reads the display
  // mode alone (a change made elsewhere shows at once).
  void GetGameSettings(bool refreshOnly);
  // Applies the working copies: the online switch, the volumes when they moved, and the display
  // mode (posted as 40009) when it changed.
  void SetGameSettings();

  int GetMasterVolume() const { return m_nMasterVolume; }
  int GetMusicVolume() const { return m_nMusicVolume; }
  bool GetFullScreen() const { return m_bFullScreen; }
  bool GetServerOff() const { return m_bServerOff; }

 private:
  // Closes with the result posted as 42054; redrawAll draws every control over the box first.
  void Close(int command, bool redrawAll, bool transition);

  CMessageBoxRadioCtrl* m_pFullScreenBox = nullptr;
  CMessageBoxRadioCtrl* m_pServerBox = nullptr;
  CMessageBoxSliderCtrl* m_pMasterSlider = nullptr;
  CMessageBoxSliderCtrl* m_pMusicSlider = nullptr;
  int m_nMasterVolume = 100, m_nMasterVolumeAtOpen = 100;
  int m_nMusicVolume = 100, m_nMusicVolumeAtOpen = 100;
  bool m_bFullScreen = false, m_bFullScreenAtOpen = false;
  bool m_bServerOff = false;
};

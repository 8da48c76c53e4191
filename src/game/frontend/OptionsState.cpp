// The options dialog: its controls over box frame 4, the working copies of the settings, the live
// volume changes and what OK and Cancel do with them.
#include "game/frontend/OptionsState.h"

#include <algorithm>
#include <cstdio>

#include "game/app/GameMgr.h"
#include "game/app/MessageBoxCtrls.h"
#include "game/frontend/FrontDialog.h"
#include "game/sound/Sounds.h"
#include "vex/VexSoundMgr.h"
#include "vex/Vex.h"

namespace {

// Edits the settings on working copies while the dialog is open, with volume changes also applied
// at once so they can be heard. AddGuiControls creates the boxes and sliders and then loads the
// current settings into them through GetGameSettings. OnCommand keeps the copies up to date; OK
// writes them back through SetGameSettings, and Cancel restores the volumes saved at opening. OK,
// Cancel and the clear-records button all end in Close, which posts the result and pops the
// dialog.
constexpr int kOK = 42032, kCancel = 42033, kClearRecords = 42162;
// The on command of the server box means that communication with the records server is disabled,
// as OnCommand stores it in m_bServerOff.
constexpr int kFullScreenOff = 42055, kFullScreenOn = 42061, kServerOn = 42163, kServerOff = 42164;
constexpr int kMasterPress = 42112, kMasterRelease = 42113, kMasterMove = 42114;
constexpr int kMusicPress = 42115, kMusicRelease = 42116, kMusicMove = 42117;
constexpr int kOptionsResult = 42054;
constexpr DWORD kMusicSoundType = 2;

int Clamp100(int v) { return std::clamp(v, 0, 100); }

}  // namespace

bool COptionsState::Do(bool darken) {
  if (g_StateMgr.ExistSaveState()) return false;
  m_bDoDarken = darken;
  return g_StateMgr.PushState(kOptionsStateID);
}

bool COptionsState::Init(DWORD id, int param, void* data, DWORD flags) {
  // No control exists yet; the pointers stay null until AddGuiControls fills them, and their users
  // test for that.
  m_pFullScreenBox = m_pServerBox = nullptr;
  m_pMasterSlider = m_pMusicSlider = nullptr;
  m_nMasterVolume = m_nMusicVolume = 100;
  FrontDialog_UseGameBox(m_szBoxSet, sizeof m_szBoxSet, m_nBoxFrame, "GAME_MESSAGEBOXES", 4, "GAME_IMAGES_MESSAGEBOXES");
  if (!Setup(id, param, data, flags)) return false;
  // Assigned after Setup, so these two values are the ones that remain.
  m_nEnterCommand = kOK;
  m_nEscapeCommand = kCancel;
  return true;
}

bool COptionsState::BuildBox(bool fromWorkPage) {
  return BuildBoxSetup(fromWorkPage) && BuildBoxFinish(fromWorkPage);
}

void COptionsState::AddGuiControls() {
  // The indices must be in place before the base's AddGuiControls runs; the dialog's own controls
  // are then added to the same m_Gui.
  m_nButton1 = ButtonTypeToButtonIndex(kOK);
  m_nButton2 = ButtonTypeToButtonIndex(kCancel);
  m_nButton3 = m_nButton4 = 0;
  CMessageBoxState::AddGuiControls();
  m_pFullScreenBox = m_pServerBox = nullptr;
  m_pMasterSlider = m_pMusicSlider = nullptr;
  const int L = m_nBoxLeft, T = m_nBoxTop, W = m_nBoxWidth / 2;
  // Returns null when the control could not be added, after deleting it; the dialog then works on
  // without that box.
  auto addBox = [&](int y, int off, int on, int extend) -> CMessageBoxRadioCtrl* {
    auto* box = new CMessageBoxRadioCtrl();
    if (!box->Init(2, L + 69, y, off, on, &g_Vex, "GAME_CHECKBOXES", 0, 640) || !m_Gui.AddControl(box, true)) {
      delete box;
      return nullptr;
    }
    // The label beside the box is part of the picture: it takes clicks too.
    box->ExtendRectToRight(extend);
    return box;
  };
  m_pFullScreenBox = addBox(T + 113, kFullScreenOff, kFullScreenOn, 100);
  // When internet scores are forced off there is no server box, and reading and writing the
  // settings both skip that value.
  if (!g_bForceDisableInternetHighScores) m_pServerBox = addBox(T + 138, kServerOff, kServerOn, 168);
  auto* clear = new CMessageBoxButtonCtrl();
  if (!clear->Init(99, L + W + 1, T + 210, kClearRecords, &g_Vex, "GAME_BUTTONS_CLEARRECORDS", 0, 640) ||
      !m_Gui.AddControl(clear, true))
    delete clear;
  // The knob travels 252 pixels, from L + 61 at 0 to L + 313 at 100, with L + 187 as the midpoint.
  // The arguments go press, move, release, while the constants are declared press, release, move;
  // all are ints, so a swap would compile.
  auto addSlider = [&](int y, int press, int move, int release, int value) -> CMessageBoxSliderCtrl* {
    auto* slider = new CMessageBoxSliderCtrl();
    if (!slider->Init(3, press, move, release, &g_Vex, "GAME_SLIDERKNOB", L + 61, y, L + 313, y, 0, 100, Clamp100(value),
                      L + 187, y, true, g_hWnd, 0, 640) ||
        !m_Gui.AddControl(slider, true)) {
      delete slider;
      return nullptr;
    }
    return slider;
  };
  m_pMasterSlider = addSlider(T + 295, kMasterPress, kMasterMove, kMasterRelease, CSoundMgr::GetMasterVolume());
  m_pMusicSlider = addSlider(T + 363, kMusicPress, kMusicMove, kMusicRelease, g_nMusicVolume);
  // Must come last: it sets the state of the boxes created above.
  GetGameSettings(false);
}

// A refresh keeps the volumes and the server choice being edited, but reads the full-screen mode
// again from the engine, for both the working and the opening value.
void COptionsState::GetGameSettings(bool refreshOnly) {
  if (!refreshOnly) {
    // The AtOpen copies serve twice: Cancel restores them, and OK compares against them to see
    // what changed.
    m_nMasterVolume = m_nMasterVolumeAtOpen = Clamp100(CSoundMgr::GetMasterVolume());
    m_nMusicVolume = m_nMusicVolumeAtOpen = Clamp100(g_nMusicVolume);
    if (!g_bForceDisableInternetHighScores) {
      m_bServerOff = g_bDisableRecordsServerCommunications;
      if (m_pServerBox) m_pServerBox->SetState(m_bServerOff ? 1 : 0);
    }
  }
  m_bFullScreen = m_bFullScreenAtOpen = g_Vex.IsValid() && g_Vex.IsFullScreen();
  if (m_pFullScreenBox) m_pFullScreenBox->SetState(m_bFullScreen ? 1 : 0);
}

void COptionsState::SetGameSettings() {
  if (!g_bForceDisableInternetHighScores) g_bDisableRecordsServerCommunications = m_bServerOff;
  // Both volumes are passed on together if either differs from its opening value; a slider moved
  // and put back causes no call.
  if (m_nMasterVolume != m_nMasterVolumeAtOpen || m_nMusicVolume != m_nMusicVolumeAtOpen)
    g_GameMgr.UpdateAudioVolumes(m_nMasterVolume, m_nMusicVolume);
  // The mode is not switched here but requested by command, and only when it differs: ticking and
  // unticking the box posts nothing.
  if (m_bFullScreen != m_bFullScreenAtOpen) FrontDialog_Post(40009, 0);
}

bool COptionsState::OnRePaint(bool underDialog) {
  // Only a refresh, so a repaint does not throw away volume changes in progress.
  GetGameSettings(true);
  CMessageBoxState::OnRePaint(underDialog);
  return true;
}

// The press is recorded before the update, and the result is posted before the pop.
void COptionsState::Close(int command, bool redrawAll, bool transition) {
  m_nButtonPressed = command;
  OnUpdate();
  if (redrawAll) m_Gui.Draw(true);
  FrontDialog_RepaintUnder();
  if (transition) SetupTransitionFade();
  FrontDialog_Post(kOptionsResult, command);
  g_StateMgr.PopState();
}

bool COptionsState::OnCommand(WORD, DWORD commandId, LONG) {
  CSoundMgr* sounds = g_Vex.IsValid() ? g_Vex.GetSoundMgr() : nullptr;
  switch (int(commandId)) {
    case kFullScreenOff:
    case kFullScreenOn:
      m_bFullScreen = commandId == kFullScreenOn;
      return true;
    case kServerOff:
    case kServerOn:
      m_bServerOff = commandId == kServerOn;
      return true;
    case kMasterPress:
    case kMasterMove:
      // Without a slider the last known volume is kept and applied again.
      if (m_pMasterSlider) m_nMasterVolume = Clamp100(m_pMasterSlider->GetVal());
      CSoundMgr::SetMasterVolume(m_nMasterVolume);
      // The tick sounds at the new level, and only on a move, not on the first press.
      if (commandId == kMasterMove) Sounds_PlaySoundEx("GAME_TICK", m_nMasterVolume, 0);
      return true;
    case kMasterRelease:
      Sounds_Cheat();
      return true;
    case kMusicPress:
    case kMusicMove:
      if (m_pMusicSlider) m_nMusicVolume = Clamp100(m_pMusicSlider->GetVal());
      if (sounds) sounds->SetVolumeForType(kMusicSoundType, m_nMusicVolume);
      if (commandId == kMusicMove) Sounds_PlaySoundEx("GAME_TICK", m_nMusicVolume, 0);
      return true;
    // Press and move have already set the volume; the release only needs to be taken.
    case kMusicRelease:
      return true;
    case kOK:
      // Runs before Close, so a request to change the screen mode is posted ahead of the dialog's
      // result.
      SetGameSettings();
      Close(kOK, true, false);
      return true;
    case kCancel:
      // Only the volumes need undoing, as they were changed live; the two boxes altered nothing
      // but working copies.
      CSoundMgr::SetMasterVolume(m_nMasterVolumeAtOpen);
      if (sounds) sounds->SetVolumeForType(kMusicSoundType, m_nMusicVolumeAtOpen);
      m_nMasterVolume = m_nMasterVolumeAtOpen;
      m_nMusicVolume = m_nMusicVolumeAtOpen;
      Close(kCancel, false, false);
      return true;
    // No records are cleared here: the command goes out as the dialog's result for its receiver to
    // act on.
    case kClearRecords:
      Close(kClearRecords, false, true);
      return true;
    default:
      return false;
  }
}

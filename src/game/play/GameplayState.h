// CGameplayState, the how-to-play pages: a picture book of 21 pages over the play screen, stepped
// with previous and next and closed with resume; the page logic, its buttons' enabled states and
// the drawing of the page.
#pragma once

#include "game/app/MessageBoxState.h"

// The page shown (1-based) and the last page of the current play mode.
extern int g_nTipFrame;
extern int g_nHighestTipFrame;

constexpr DWORD kGameplayStateID = 21;
constexpr int kTipsResumeButton = 1001, kTipsNextButton = 1008, kTipsPrevButton = 1009;
constexpr int kTipsNextCommand = 42206, kTipsPrevCommand = 42204, kTipsCloseCommand = 42205;

class CGameplayState : public CMessageBoxState {
 public:
  // Opens the pages over the play screen; refused while a state is pushed already.
  static bool Do(bool darken);
  // Where the pages are pushed: the state machine, or a test's recorder.
  static bool (*s_pfnPushState)(DWORD id);

  // The picture frame of a page of "GAME_TIPS" in a play mode (1 for any other mode or page).
  static int GetPageFrame(int page, int mode);
  static int GetMaxTipFrame(int mode);
  // Whether a page button can be pressed on the current page (resume always; next before the
  // last page; previous after the first).
  static bool IsButtonEnabled(int controlId);

  bool Init(DWORD id, int param, void* data, DWORD flags) override;
  bool OnCommand(WORD notifyCode, DWORD commandId, LONG value) override;
  bool OnKeyDown(int key, LONG data) override;
  using CMessageBoxState::OnKeyDown;
  void AddGuiControls() override;
  // The box is the page picture alone: no title, text or box of its own.
  bool BuildBox(bool fromWorkPage) override;

  // Points the box at the current page's picture, loading that frame when it is not loaded yet.
  void SetImageInfo();
  // Moves one page towards the end (+1) or the start (-1); false, with the refused-click cue, at
  // the end it moves towards.
  bool StepPage(int delta);
  // Draws the current page picture centred (with the box's adjustments) on the drawer's scratch
  // surface, else on the back page, and makes its rectangle the box; false when the picture or
  // a surface to draw on is missing.
  bool DrawTheImage();
};

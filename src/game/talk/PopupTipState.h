// The pop-up hint facility: a modal hint box whose tail points at a spot of the screen, a hint
// sprite, and a hint sign that slides into the play screen with an OK and a "don't show again"
// button. Every hint shown is marked as displayed in the player's profile. Nothing in the game
// asks for them yet: they are reached through the state table and their static requests.
#pragma once

#include "base/platform/WinTypes.h"
#include "game/app/MessageBoxState.h"

class CDynamic;

inline constexpr DWORD kPopupTipStateID = 28;
inline constexpr int kPopupTipCmdResume = 44066, kPopupTipCmdDisable = 44067;
inline constexpr int kPopupSignCmdOk = 45104, kPopupSignCmdDisable = 45105;
inline constexpr DWORD kPopupHintSpriteId = 1301, kPopupSignSpriteId = 1303, kPopupSignArrowSpriteId = 1304;
inline constexpr int kPopupSignOkControl = 2804, kPopupSignDisableControl = 2805;
// The tail direction that is worked out from where the tip point lies.
inline constexpr int kPopupTipAutoDirection = 99;

// The point boxes and tails are aimed against: the middle of the 1024 x 768 page.
inline constexpr int kPopupTipCentreX = 512, kPopupTipCentreY = 384;

// The way the tail points (1..9 as on a numeric keypad) for a tip point.
int PopupTip_AutoDirection(int x, int y);
// The tip point moved so that a target of size w x h lies beside the tail.
void PopupTip_MoveTipPoint(int direction, int w, int h, int& x, int& y);
// How far the box is moved from the page's centre so that its tail of that direction touches the
// tip point (hw, hh: half the box picture's size).
void PopupTip_BoxAdjust(int direction, int hw, int hh, int tipX, int tipY, int& dx, int& dy);

class CPopupTipState : public CMessageBoxState {
 public:
  // A numbered hint at a point: false for tip 0, while the left button is held, while a state
  // is pushed, outside the play screen's playing phase, or for a tip without box texts.
  static bool Do(int tip, int x, int y);
  // The box with these keys; nothing while a state is pushed.
  static bool Do(const char* titleKey, const char* bodyKey, int x, int y, int direction, int width, int height,
                 bool darken);
  static bool GetTipItemInfo(int tip, char* titleKey, char* bodyKey, int* width, int* height);
  static bool DoSprite(int frame, int x, int y, int anchor);
  static bool DoSign(int tip);
  static bool AddTipArrow(int x, int y, int direction);
  static void RemoveSignFade();
  static void RemoveSignInstant();
  // Redraw the sign's text after the display was restored or changed.
  static void RestoreSign();
  static bool DrawTipTextToSign(int tip);

  // What the last request stored.
  static int GetTipX();
  static int GetTipY();
  static int GetDirection();

  ~CPopupTipState() override;
  bool Init(DWORD id, int param, void* data, DWORD flags) override;
  bool OnCommand(WORD notifyCode, DWORD commandId, LONG value) override;
  bool OnLButtonUp(WORD flags, int x, int y) override;
  void AddGuiControls() override;
  bool BuildBox(bool fromWorkPage) override;

  // Test hook: the tick clock the click gate reads.
  static DWORD (*s_pfnGetTickCount)();

 private:
  DWORD m_dwStartTick = 0;
};

int PopupTipSignLogic(CDynamic* dynamic);
int PopupTipArrowLogic(CDynamic* dynamic);

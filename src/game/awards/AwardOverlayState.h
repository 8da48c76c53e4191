// CAwardOverlayState, what the award ceremony and the award cabinet share as screens pushed over
// the play screen: a control manager and a secondary engine that shares the main engine's
// resources, the bottom bar deaf to the mouse while they are up, one frame that draws the main
// engine's picture and then their own sprites, and the pop when their dialog has faded out.
#pragma once

#include "base/platform/WinTypes.h"
#include "framework/FenGuiMgr.h"
#include "game/app/StateMgr.h"
#include "vex/Vex.h"

class CSprite;

// Posted by an overlay's dialog once it has faded out; the overlay then pops itself.
inline constexpr int kAwardOverlayDoneCommand = 45228;
inline constexpr DWORD kAwardGiveStateID = 51;
inline constexpr DWORD kAwardViewStateID = 53;

class CAwardOverlayState : public CBaseState {
 public:
  bool Init(DWORD id, int param, void* data, DWORD flags) override;
  void Term() override;
  bool OnUpdate() override;
  bool UpdateVex32() override;
  bool OnPaint() override;
  bool OnCommand(WORD notifyCode, DWORD commandId, LONG value) override;
  bool OnMouseMove(WORD flags, int x, int y) override;
  bool OnLButtonDown(WORD flags, int x, int y) override;
  bool OnLButtonUp(WORD flags, int x, int y) override;
  using CBaseState::OnChar;

  CVex& GetSecVex() { return m_SecVex; }
  CFenGuiMgr& GetGuiMgr() { return m_GuiMgr; }

 protected:
  // The overlay's own steps of a frame, before the engines draw.
  virtual void Step() {}
  // Loads the screen's folder into the main engine.
  virtual bool LoadFolder(DWORD id, int param, void* data, DWORD flags) {
    return CBaseState::Init(id, param, data, flags);
  }
  // Whether the mouse still reaches the controls (false once closing).
  virtual bool TakesMouse() const { return true; }
  // A sprite of the secondary engine run by the registered behaviour, or null.
  CSprite* AddSprite(DWORD id, int x, int y, int z, const char* logic = "DoNothing");
  CSprite* FindSprite(DWORD brand);
  // A sprite button of the overlay, owned by its control manager.
  bool AddButton(int command, int x, int y, const char* set);
  void FadeOutButton(int command);
  static void PostCommand(int command);
  // Shows the sprite at the opacity (0 invisible .. 255 opaque).
  static void SetOpacity(CSprite* sprite, int opacity);

  CFenGuiMgr m_GuiMgr;
  CVex m_SecVex;
};

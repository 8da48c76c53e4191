// CCampaignState, the campaign track picker over the title: one column per career track with Play,
// or Continue and Planner when the track has a save; locked tracks under a cover; a glow follows
// the pointer. A choice fades the dialog out and then posts what starts the game.
#pragma once

#include "game/app/StateMgr.h"

class CDynamic;
class CSprite;

constexpr DWORD kCampaignStateID = 52;

class CCampaignState : public CBaseState {
 public:
  // Refused while a state is pushed; bonus shows track 7 and the wide dialog.
  static bool Do(bool bonus);

  bool Init(DWORD id, int param, void* data, DWORD flags) override;
  void Term() override;
  void Clear() override;
  bool OnUpdate() override;
  bool OnCommand(WORD notifyCode, DWORD commandId, LONG value) override;
  bool OnPaint() override;
  bool OnKeyDown(int key, LONG data) override;
  using CBaseState::OnKeyDown;
  bool OnMouseMove(WORD flags, int x, int y) override;
  bool OnLButtonDown(WORD flags, int x, int y) override;
  bool OnLButtonUp(WORD flags, int x, int y) override;
  bool OnRePaint(bool underDialog) override;
  bool UpdateVex32() override;

  // The command posted once the dialog has faded out (0 none).
  static int GetExitPost();
};

bool CS_IsTrackLocked(int track);
CSprite* CS_GetMouseColumnSprite();

int CampaignDialogLogic(CDynamic* dynamic);
int CampaignColumnLogic(CDynamic* dynamic);
int CampaignColumnCoverLogic(CDynamic* dynamic);
int CampaignCompleteLogic(CDynamic* dynamic);
int CampaignGlowLogic(CDynamic* dynamic);

// The top bar's behaviours: meters, fills, faces, check boxes, the awards button and the icons.
#include "game/bar/TopLogics.h"

#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "framework/FenGuiMgr.h"
#include "game/bar/TopBar.h"
#include "game/goals/GoalBase.h"
#include "game/goals/GoalMgr.h"
#include "game/app/DevMode.h"
#include "game/play/PlayState.h"
#include "game/play/PlayState.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/app/GameMgr.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapGlobals.h"
#include "game/town/MapMgr.h"
#include "vex/DynamicMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

namespace {

constexpr DWORD kDrawHidden = 1;
constexpr const char* kIcons = "GAME_TOPBAR_ICONS";
constexpr const char* kDeadline = "GAME_TOPBAR_METERS_DEADLINE";
constexpr const char* kPower = "GAME_TOPBAR_METERS_POWER";
constexpr DWORD kPowerWarningBlinkMs = 250;
constexpr const char* kAwards = "GAME_TOPBAR_BUTTONS_AWARDS";
constexpr int kEndlessTrack = 5;
constexpr DWORD kDefaultLevelMs = 600000;
constexpr int kDefaultPowerCap = 100000;

CSprite* SpriteOf(CDynamic* dynamic) { return static_cast<CSprite*>(dynamic); }

void Show(CSprite* sprite, bool shown) {
  if (shown)
    sprite->ClearDrawFlag(kDrawHidden);
  else
    sprite->SetDrawFlag(kDrawHidden);
}

// Shows the frame of the set unless it shows already, so a steady frame costs no lookup.
void ShowFrame(CSprite* sprite, const char* set, int frame) {
  if (sprite->GetImage() && sprite->GetImageIndex() == frame) return;
  sprite->SetImage(set, DWORD(frame));
}

// A part the meter adds; the engine runs its behaviour once as it is added.
CSprite* AddPart(CDynamic* meter, DWORD id, int x, int y, int z, const char* logic) {
  CVex* vex = meter->GetVex();
  CDynamicMgr* dynamics = vex ? vex->GetDynamicMgr() : nullptr;
  return dynamics ? dynamics->AddSprite(id, x, y, z, logic, OBJF_RUNONADD) : nullptr;
}

// The first call of a behaviour that only needs its frame: state 0 becomes 15. True in state 15.
bool StartStatic(CDynamic* dynamic, const char* set, int frame) {
  CLogic* logic = dynamic ? dynamic->GetLogic() : nullptr;
  if (!logic) return false;
  if (logic->GetState() == 0) {
    ShowFrame(SpriteOf(dynamic), set, frame);
    logic->SetState(15);
  }
  return logic->GetState() == 15;
}

// A fill's first call: its frame, its home and its clip; false while the frame is missing.
bool StartFill(CSprite* sprite, CLogic* logic, const char* set, int frame) {
  sprite->SetImage(set, DWORD(frame));
  CImage* image = sprite->GetImage();
  if (!image) return false;
  const int width = image->GetWidth();
  logic->m_nHomeX = sprite->GetX();
  logic->m_nParam2 = width;
  // Nothing left of the fill's own start shows, so the fill slides out of sight as it empties.
  sprite->SetClipRect(sprite->GetX() - width / 2, 0, 1023, 768);
  logic->SetState(15);
  return true;
}

int PowerFill(CDynamic* dynamic, int frame, int value, bool& moving) {
  CLogic* logic = dynamic ? dynamic->GetLogic() : nullptr;
  if (!logic) return 0;
  CSprite* sprite = SpriteOf(dynamic);
  if (logic->GetState() == 0) {
    if (!StartFill(sprite, logic, kPower, frame)) return 1;
    logic->m_nParam3 = 1;
    logic->m_dwTime1 = 0;
  }
  if (logic->GetState() != 15) return 1;
  Show(sprite, true);
  moving = false;
  const int width = logic->m_nParam2;
  int cap = g_LevelMgr.GetPowerMax();
  if (cap < 1) cap = kDefaultPowerCap;
  const int share = int((long long)value * 100 / cap);
  const int offset = value == 0 ? 0 : Utils_ScaleToRange(0, 100, 5, width, share);
  const int target = logic->m_nHomeX + offset - width;
  if (logic->m_nParam3) {
    logic->m_nParam3 = 0;
    sprite->SetX(target);
    return 1;
  }
  if (sprite->GetX() == target) return 1;
  if (Utils_UpdateCountdownTimer(logic->m_dwTime1, kTopBarPowerStepMs))
    sprite->SetX(sprite->GetX() + (target > sprite->GetX() ? 1 : -1));
  moving = true;
  return 1;
}

}  // namespace

int TopBarDeadlineMeterLogic(CDynamic* dynamic) {
  CLogic* logic = dynamic ? dynamic->GetLogic() : nullptr;
  if (!logic) return 0;
  if (logic->GetState() != 0) return 1;
  CSprite* sprite = SpriteOf(dynamic);
  sprite->SetImage(kIcons, 7);
  // On the endless track the meter is only the icon beside the elapsed time.
  if (g_nTrack != kEndlessTrack) {
    const int x = sprite->GetX(), y = sprite->GetY(), z = sprite->GetZ();
    AddPart(dynamic, kTopBarIdDeadlineFill, x + 69, y, z - 1, "TopBarDeadlineBarLogic");
    if (CSprite* back = AddPart(dynamic, kTopBarIdDeadlineBack, x + 70, y, z - 2, "DoNothing"))
      back->SetImage(kDeadline, 1);
    CVex* vex = dynamic->GetVex();
    CImage* fill = vex && vex->GetImageMgr() ? vex->GetImageMgr()->GetImage(kDeadline, 2) : nullptr;
    if (fill) {
      const int width = fill->GetWidth();
      const int left = (x + 69) - width / 2;
      const DWORD limit = g_LevelMgr.GetLevelTimer();
      const int expert = limit ? int((unsigned long long)g_LevelMgr.GetLevelExpertTimeInMillis() * 100 / limit) : 0;
      // Where the fill's right edge stands once the expert time has passed.
      AddPart(dynamic, kTopBarIdDeadlineNotch, left + Utils_ScaleToRange(0, 100, width - 2, 2, expert), y - 8, z + 3,
              "TopBarDeadlineNotchLogic");
    }
  }
  logic->SetState(15);
  return 1;
}

int TopBarDeadlineBarLogic(CDynamic* dynamic) {
  CLogic* logic = dynamic ? dynamic->GetLogic() : nullptr;
  if (!logic) return 0;
  CSprite* sprite = SpriteOf(dynamic);
  if (logic->GetState() == 0 && !StartFill(sprite, logic, kDeadline, 2)) return 1;
  if (logic->GetState() != 15) return 1;
  DWORD limit = g_LevelMgr.GetLevelTimer();
  if (limit < 1) limit = kDefaultLevelMs;
  const int share = int((unsigned long long)g_dwLevelTimer * 100 / limit);
  const int width = logic->m_nParam2;
  sprite->SetX(logic->m_nHomeX + Utils_ScaleToRange(0, 100, 2, width, share) - width);
  Show(sprite, g_dwLevelTimer != 0);
  ShowFrame(sprite, kDeadline, share >= 25 ? 2 : share >= 10 ? 4 : 5);
  return 1;
}

int TopBarDeadlineNotchLogic(CDynamic* dynamic) {
  StartStatic(dynamic, kDeadline, 3);
  return dynamic && dynamic->GetLogic() ? 1 : 0;
}

int TopBarPowerMeterLogic(CDynamic* dynamic) {
  CLogic* logic = dynamic ? dynamic->GetLogic() : nullptr;
  if (!logic) return 0;
  CSprite* sprite = SpriteOf(dynamic);
  if (logic->GetState() != 0) {
    // The meter's icon flashes while the town is dark or a construction threatens to darken it,
    // so the player sees at once where the trouble is: twice a second on the game's clock.
    const bool warn = g_MapMgr.IsBlackout() || g_TopBar.IsDoingBlackoutAlarm();
    Show(sprite, !warn || (g_dwGameTime / kPowerWarningBlinkMs) % 2 == 0);
    return 1;
  }
  sprite->SetImage(kIcons, 10);
  const int x = sprite->GetX() + 78, y = sprite->GetY() - 4, z = sprite->GetZ();
  // The used fill lies over the generated one.
  AddPart(dynamic, kTopBarIdPowerUsed, x, y, z - 1, "TopBarPowerUsedLogic");
  AddPart(dynamic, kTopBarIdPowerGen, x, y, z - 2, "TopBarPowerGenLogic");
  if (CSprite* back = AddPart(dynamic, kTopBarIdPowerBack, x, y, z - 3, "DoNothing")) back->SetImage(kPower, 1);
  logic->SetState(15);
  return 1;
}

int TopBarPowerUsedLogic(CDynamic* dynamic) { return PowerFill(dynamic, 3, g_nPowerUsed, g_bPowerUsedMeterMoving); }

int TopBarPowerGenLogic(CDynamic* dynamic) {
  return PowerFill(dynamic, 2, g_nPowerGenerated, g_bPowerGenMeterMoving);
}

int TopBarGoalCheckLogic(CDynamic* dynamic) {
  CLogic* logic = dynamic ? dynamic->GetLogic() : nullptr;
  if (!logic) return 0;
  CSprite* sprite = SpriteOf(dynamic);
  CGoalBase* goal = g_GoalMgr.GetGoalAtIndex(logic->m_nParam1);
  if (!goal || goal->GetType() == 0) {
    Show(sprite, false);
    return 1;
  }
  if (logic->GetState() == 0) logic->SetState(15);
  if (logic->GetState() != 15) return 1;
  // Where the box stands is the bar's business: it places it at its marker when it redraws.
  ShowFrame(sprite, kIcons, goal->IsMet() ? 6 : 5);
  Show(sprite, true);
  return 1;
}

int TopBarSmileyLogic(CDynamic* dynamic) {
  CLogic* logic = dynamic ? dynamic->GetLogic() : nullptr;
  if (!logic) return 0;
  if (logic->GetState() == 0) logic->SetState(15);
  if (logic->GetState() == 15) ShowFrame(SpriteOf(dynamic), kIcons, g_nAppeal > 0 ? 2 : g_nAppeal == 0 ? 3 : 4);
  return 1;
}

int TopBarAwardsLogic(CDynamic* dynamic) {
  if (!StartStatic(dynamic, kAwards, 1)) return dynamic && dynamic->GetLogic() ? 1 : 0;
  CSprite* sprite = SpriteOf(dynamic);
  int frame = 1;
  if (g_nPlaySubState == 2 && Utils_IsPointInSprite(sprite, g_xCursor, g_yCursor, -2, -2))
    frame = macIsKeyDown(CFenGuiMgr::GetVkLeftButton()) ? 2 : 4;
  ShowFrame(sprite, kAwards, frame);
  return 1;
}

int TopBarGoalsLogic(CDynamic* dynamic) {
  StartStatic(dynamic, kIcons, 9);
  return dynamic && dynamic->GetLogic() ? 1 : 0;
}

int TopBarAppealFlowLogic(CDynamic* dynamic) { return dynamic && dynamic->GetLogic() ? 1 : 0; }

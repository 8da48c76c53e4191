// The goal summary's marker sprite and summary image, drawn with the game's sprite and text utilities.
#include "game/goals/GoalMini.h"

#include <cstring>

#include "game/screenkit/ImageUtils.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/screenkit/TextUtils.h"
#include "vex/Dynamic.h"
#include "vex/DynamicMgr.h"
#include "vex/ImageMgr.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

namespace {
// Keeps the goal summary's marker sprite in place and draws the summary text into an image. The
// marker also serves as a sign of life: the bar sprite's logic looks for it and removes its own
// sprite once the marker is gone. Adding the marker first removes both sprites, so repeated calls
// leave no duplicates.
constexpr int kMarkerZ = 1950;
constexpr DWORD kMarkerDelayMs = 250;
constexpr unsigned kSummaryLayout = 2072;
}  // namespace

int GoalMiniLogic(CDynamic*) { return 1; }

// Answers 1 while the marker exists. Without an engine or object manager the marker counts as
// missing.
int GoalMiniBarLogic(CDynamic* dynamic) {
  if (!dynamic) return 0;
  CVex* engine = dynamic->GetVex();
  CDynamicMgr* objects = engine ? engine->GetDynamicMgr() : nullptr;
  if (objects && objects->GetSpriteFromID(kGoalMiniSpriteId)) return 1;
  dynamic->Remove();
  return 0;
}

void GoalMini_RemoveSprites() {
  Utils_RemoveSpriteID(kGoalMiniSpriteId, false);
  Utils_RemoveSpriteID(kGoalMiniBarSpriteId, false);
}

void GoalMini_AddMarkerSprite() {
  GoalMini_RemoveSprites();
  CVex* engine = Utils_RunningEngine();
  if (engine && engine->GetDynamicMgr())
    engine->GetDynamicMgr()->AddSprite(kGoalMiniSpriteId, 0, 0, kMarkerZ, "GoalMiniLogic", 0);
}

// Does nothing without a running engine, a marker or its logic, so callers need not check first.
void GoalMini_KickMarker() {
  CVex* engine = Utils_RunningEngine();
  CDynamic* marker = engine && engine->GetDynamicMgr() ? engine->GetDynamicMgr()->GetSpriteFromID(kGoalMiniSpriteId)
                                                       : nullptr;
  if (!marker || !marker->GetLogic()) return;
  Utils_UpdateSpriteLogicFunction(marker);
  marker->GetLogic()->SetTimeDelay(kMarkerDelayMs);
}

bool GoalMini_RenderText(const char* text, int size) {
  CVex* engine = Utils_Engine();
  CImageMgr* images = engine ? engine->GetImageMgr() : nullptr;
  CImage* clean = images ? images->GetImage("GAME_GOALS_MINI", 0) : nullptr;
  CImage* frame = images ? images->GetImage("GAME_GOALS_MINI", 1) : nullptr;
  if (!text || !clean || !frame) return false;
  // Frame 0 stays untouched as the background; copying it over frame 1 wipes the previous text,
  // which would otherwise show beneath the new one.
  Utils_CopyImage(frame, clean, true, true);
  FenFontInfo_struct s{};
  std::strcpy(s.szFontName, "Primary");
  s.nSize2 = size;
  s.dwColor = 0xFFFFFF;
  s.nOpacity = 255;
  s.nShadowDx = s.nShadowDy = 1;
  s.dwShadowColor = 0;
  s.nShadowOpacity = 128;
  s.dwFormat = kSummaryLayout;
  return Utils_DrawFenTextToTransparentImage(text, frame, &s);
}

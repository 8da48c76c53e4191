// The behaviours that animate the level boards: the board's bouncing fall, dock and fade, the
// advisor's face and blinks riding on it, its buttons, the rating stars, confetti and balloons,
// the star burst, and the pointer arrow shared with the hints.
#include <cstdio>

#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "framework/FenGuiMgr.h"
#include "framework/FenGuiVexCtrls.h"
#include "game/app/GameMgr.h"
#include "game/app/StateMgr.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/screenkit/FenFuncSimpProjectileYFlip.h"
#include "game/screenkit/LogicTime.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/sound/Sounds.h"
#include "game/talk/SignMgr.h"
#include "game/talk/TalkTestMgr.h"
#include "game/town/LevelMgr.h"
#include "vex/DynamicMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

namespace {

// State numbers are shared by the behaviours below, with 0 meaning a sprite that has not been set
// up yet. They are also read across sprites: the blink tests the face for kDocked and the stars
// test the board for it, so a new value or an extra state has to be checked in those readers too.
constexpr DWORD kIdle = 5, kDocked = 15, kGone = 11, kRemoving = 29;
constexpr DWORD kFallBegin = 28001, kFalling = 28002;
constexpr DWORD kFadeInBegin = 12041, kFadeInRun = 12042, kFadeOutBegin = 12049, kFadeOutRun = 12050;
constexpr DWORD kStarFlying = 90007;
constexpr int kBlinkZ = 9011, kArrowZ = 9100, kSplashZ = 9030;

DWORD Now() { return g_dwGameTime; }
// While this is true the board skips its opening wait, docks on the first falling or fading pass
// and leaves out the fall and appear sounds.
bool Preview() { return g_TalkTestMgr.IsActive(); }

CSprite* SpriteById(CSprite* self, DWORD id) {
  CDynamicMgr* dynamics = self->GetVex() ? self->GetVex()->GetDynamicMgr() : nullptr;
  return dynamics ? static_cast<CSprite*>(dynamics->GetSpriteFromID(id)) : nullptr;
}

// Brand 0 stands for no sprite and gives null, as does a sprite without an engine.
CSprite* SpriteByBrand(CSprite* self, DWORD brand) {
  CDynamicMgr* dynamics = self->GetVex() ? self->GetVex()->GetDynamicMgr() : nullptr;
  return dynamics && brand ? static_cast<CSprite*>(dynamics->GetSpriteFromBrand(brand)) : nullptr;
}

// Opens the window from m_dwTime1 to m_dwTime2 that the fades and movements are later measured
// against. Waits use other fields, so a delay does not disturb a window.
void Timer(CLogic* logic, DWORD ms) {
  logic->m_dwTime1 = Now();
  logic->m_dwTime2 = Now() + ms;
}

// Alpha runs backwards from what one might expect: 0 is fully drawn and 255 is invisible. A fade
// in therefore goes from 255 to 0 and a fade out from 0 to 255.
void FadeTo(CSprite* sprite, CLogic* logic, int from, int to) {
  sprite->SetAlphaValue(Time_Alpha(logic->m_dwTime1, logic->m_dwTime2, from, to, Now()));
  sprite->SetDrawFlag(DRAWF_ALPHA);
}

// The fall curve, owned by the board's behaviour.
class CBounceCurve : public CUserBase {
 public:
  int Archive(CArchiver*, int, DWORD, intptr_t) override { return 0; }
  DWORD GetClassID() override { return 0; }
  CFenFuncSimpVerticalBounceYFlip curve;
};

// m_pData1 has to hold the address of the curve member itself, not of the CBounceCurve around it,
// because the cast does no adjustment. It is null before the fall and after DeleteCurve.
CFenFuncSimpVerticalBounceYFlip* Curve(CLogic* logic) {
  return static_cast<CFenFuncSimpVerticalBounceYFlip*>(logic->m_pData1);
}

// m_pData1 points into the object held as the user class, so both are dropped together. Calling it
// again, or without a curve, only stores null once more.
void DeleteCurve(CLogic* logic) {
  logic->m_pData1 = nullptr;
  logic->SetUserClass(nullptr);
}

// True only when the control manager is there and does not know the id. Id 0 means "tied to no
// control" and, like a missing play state, never counts as gone.
bool IsControlGone(int id) {
  if (!id || !g_pPlayState) return false;
  CFenGuiMgr* controls = CPlayState::GetFenGui();
  return controls && !controls->GetControlFromID(id);
}

void SetCurCityRating(int, int) { (void)g_LevelMgr.GetCityID(); }

}  // namespace

// The deadline and its "armed" flag sit in two reserved slots. The flag is needed because the
// clock may take any value, so no deadline could itself mean "no wait".
void SignLogic_Delay(CLogic* logic, DWORD ms) {
  logic->m_nReserved[0] = int(Now() + ms);
  logic->m_nReserved[1] = 1;
}

// The first call at or after the deadline disarms the wait and returns false, so the caller's
// state code runs on that same tick.
bool SignLogic_IsWaiting(CLogic* logic) {
  if (!logic->m_nReserved[1]) return false;
  if (!Time_Reached(Now(), DWORD(logic->m_nReserved[0]))) return true;
  logic->m_nReserved[1] = 0;
  return false;
}

// The sprite's present height is handed to the curve, so the sprite must already be at its
// starting place when this is called. The behaviour takes over the curve through SetUserClass, and
// m_pData1 is a shortcut into it.
bool SetupBounceProjectile(CSprite* sprite, CLogic* logic) {
  if (!sprite || !logic) return false;
  auto* owned = new CBounceCurve();
  const bool ok = owned->curve.Init(768, int(Now() + 400), kSignDockX, sprite->GetY(), 0, 400000, 0, 800000,
                                    kSignDockY, 150000, 4, 2);
  logic->SetUserClass(owned);
  logic->m_pData1 = &owned->curve;
  return ok;
}

// All draw flags of the child are replaced by the parent's. A flag the child wants for itself,
// such as being hidden, has to be set after this call, or it is lost.
void FollowParentSprite(CSprite* parent, CSprite* child, int dx, int dy) {
  if (!parent || !child) return;
  child->SetX(parent->GetX() + dx);
  child->SetY(parent->GetY() + dy);
  child->SetAlphaValue(parent->GetAlphaValue());
  child->SetDrawFlags(parent->GetDrawFlags());
}

CLogic* DoRatingSplash(int x, int y, DWORD delayMs) {
  CVex* engine = Utils_RunningEngine();
  CSprite* splash = engine ? engine->GetDynamicMgr()->AddSprite(kRatingSplashId, x, y, kSplashZ,
                                                                "AniAlphaForwardCustomLogic", 0)
                           : nullptr;
  if (!splash) return nullptr;
  splash->SetImage("GAME_HOUSES_SPLASH");
  splash->SetAni("GAME_FORWARD100", 1);
  CLogic* logic = splash->GetLogic();
  logic->SetTimeDelay(delayMs);
  // The 500 ms window starts when the delay ends: with a delay of 100 it runs from 100 to 600 ms
  // from now.
  logic->m_dwTime1 = Now() + delayMs;
  logic->m_dwTime2 = Now() + delayMs + 500;
  return logic;
}

// Three splashes 45 pixels apart start 100 ms after one another, so the burst sweeps over the
// control from left to right.
void DoButtonEnableSplash(CFenGuiCtrl* control) {
  if (!control) return;
  const int x = control->GetCenterX(), y = control->GetCenterY();
  DoRatingSplash(x - 45, y, 0);
  DoRatingSplash(x, y, 100);
  DoRatingSplash(x + 45, y, 200);
}

bool IsClickInButton(CFenGuiCtrl* control) {
  return control && g_bRawLeftClick && control->IsPointInRect(g_xLeftPress, g_yLeftPress);
}

// The point given is where the arrow's tip belongs, while a sprite is placed by its centre, so the
// centre is moved by half the picture less 4 pixels. With a half size of 30 x 20, direction 1 and
// the point (100, 200), the centre lands at (126, 184). The picture is looked up by direction
// first, and a direction without one gives null before any sprite is made.
CSprite* AddTipArrowSpriteAtZ(int x, int y, int direction, bool dismissOnClick, DWORD delayMs, int z) {
  CVex* engine = Utils_RunningEngine();
  if (!engine) return nullptr;
  char name[48];
  std::snprintf(name, sizeof name, "GAME_POPUPS_ARROWS_DIR%i", direction);
  CImage* image = engine->GetImageMgr()->GetImage(name, 1);
  if (!image) return nullptr;
  const int w = image->GetHalfWidth() - 4, h = image->GetHalfHeight() - 4;
  switch (direction) {
    case 1: x += w; y -= h; break;
    case 2: y -= h; break;
    case 3: x -= w; y -= h; break;
    case 4:
    case 6: x -= w; break;
    case 7: x += w; y += h; break;
    case 8: y += h; break;
    case 9: x -= w; y += h; break;
    default: break;
  }
  CSprite* arrow = engine->GetDynamicMgr()->AddSprite(kTipArrowId, x, y, z, "TipArrowLogic", 0);
  if (!arrow) return nullptr;
  CLogic* logic = arrow->GetLogic();
  logic->m_nParam1 = direction;
  logic->m_nParam2 = dismissOnClick ? 1 : 0;
  // Starts out tied to no control. A caller that wants the arrow to leave together with a control
  // stores that control's id here on the returned sprite.
  logic->m_nParam3 = 0;
  // The behaviour does nothing while it waits, not even its first setup, so the sprite must be
  // hidden here or it would stand fully drawn during the delay.
  if (delayMs) {
    SignLogic_Delay(logic, delayMs);
    arrow->SetDrawFlag(DRAWF_HIDDEN);
  }
  arrow->SetImage(name, 1);
  return arrow;
}

CSprite* AddTipArrowSprite(int x, int y, int direction, bool dismissOnClick, DWORD delayMs) {
  return AddTipArrowSpriteAtZ(x, y, direction, dismissOnClick, delayMs, kArrowZ);
}

// Type 4 boards fade in at the dock, the others fall to it. Both ways end in kDocked, where the
// board stays until the sign is no longer active, and then it fades out. The checks for removal
// and for a lost sign come before the wait, so a delay cannot hold them up.
int SignLogic(CDynamic* dynamic) {
  CSprite* s = static_cast<CSprite*>(dynamic);
  CLogic* l = s->GetLogic();
  // This state is not set by the code here; it belongs to the removal notice asked for in state 0.
  // It is tested before the current sign is fetched, so the curve is released even when no sign is
  // left.
  if (l->GetState() == kRemoving) {
    DeleteCurve(l);
    return 1;
  }
  CSignBase* sign = g_SignMgr.GetCurSign();
  if (!sign) {
    DeleteCurve(l);
    s->Remove();
    return 0;
  }
  if (SignLogic_IsWaiting(l)) return 1;
  switch (l->GetState()) {
    case 0:
      s->SetFlag(OBJF_REMOVENOTICE);
      s->SetDrawFlag(DRAWF_HIDDEN);
      s->SetX(kSignDockX);
      // Above the top of the screen. SetupBounceProjectile later reads this height as the start of
      // the fall.
      s->SetY(-600);
      s->SetImage(sign->GetImageSet(), 0);
      if (sign->GetType() == 4) {
        if (!Preview()) SignLogic_Delay(l, 500);
        l->SetState(kFadeInBegin);
      } else {
        l->SetState(kFallBegin);
      }
      break;
    case kFallBegin:
      if (!sign->AddGuiButtons()) g_SignMgr.OnButtonsMissing();
      l->m_nParam1 = s->GetY();
      l->m_nParam2 = kSignDockY;
      // The window limits the fall: after 2500 ms the board is docked wherever the curve has got
      // to.
      Timer(l, 2500);
      l->m_nOpt1 = 0;
      SetupBounceProjectile(s, l);
      // m_nOpt2 remembers the curve segment last seen, so that only a change of segment is acted
      // on. m_nOpt1 likewise lets the fall sounds start just once.
      l->m_nOpt2 = Curve(l) ? Curve(l)->GetSegment(int(l->m_dwTime1)) : 0;
      l->SetState(kFalling);
      break;
    case kFalling: {
      s->ClearDrawFlag(DRAWF_HIDDEN);
      if (!l->m_nOpt1 && Time_Reached(Now(), l->m_dwTime1) && !Preview()) {
        l->m_nOpt1 = 1;
        Sounds_SignFall();
        sign->PlayFallSound();
      }
      if (CFenFuncSimpVerticalBounceYFlip* curve = Curve(l)) {
        int x = s->GetX(), y = s->GetY();
        if (curve->GetPos(int(Now()), x, y)) s->SetY(y);
        const int segment = curve->GetSegment(int(Now()));
        // The dock sound belongs to the step into segment 2, and is left out if the board is not
        // yet below the top edge of the screen.
        if (segment != l->m_nOpt2 && segment > 0) {
          l->m_nOpt2 = segment;
          if (segment == 2 && s->GetY() > 0) Sounds_SignDock();
        }
      }
      if (Time_Reached(Now(), l->m_dwTime2) || Preview()) {
        // The final height is set outright, so the board rests exactly at the dock whatever the
        // curve last returned.
        s->SetY(kSignDockY);
        if (!Preview() && sign->GetType() == 3) {
          Sounds_SignConfettiAppear();
          Sounds_ScaleMusicTrackVolume(25, 3000);
        } else if (!Preview() && sign->GetType() == 6) {
          Sounds_SignRatingsAppear();
        }
        l->SetState(kDocked);
        // For 200 ms the docked state is not run, so neither a click on the board nor the end of
        // the sign is acted on until then.
        SignLogic_Delay(l, 200);
        DeleteCurve(l);
      }
      break;
    }
    case kFadeInBegin:
      if (!sign->AddGuiButtons()) g_SignMgr.OnButtonsMissing();
      s->SetY(kSignDockY);
      l->m_nOpt1 = 0;
      Timer(l, 1000);
      l->SetState(kFadeInRun);
      break;
    case kFadeInRun:
      if (!l->m_nOpt1 && Time_Reached(Now(), l->m_dwTime1) && !Preview()) {
        l->m_nOpt1 = 1;
        sign->PlayFallSound();
      }
      if (!Time_Reached(Now(), l->m_dwTime2) && !Preview()) {
        // The alpha is set before the hidden flag is cleared, so the board does not flash up fully
        // drawn on its first visible frame.
        FadeTo(s, l, 255, 0);
        s->ClearDrawFlag(DRAWF_HIDDEN);
      } else {
        s->SetAlphaValue(0);
        s->ClearDrawFlag(DRAWF_ALPHA | DRAWF_HIDDEN);
        l->SetState(kDocked);
        SignLogic_Delay(l, 200);
      }
      break;
    case kDocked:
      // The docked intro board continues on a click on the board itself; a click elsewhere (the
      // top bar's buttons) belongs to what was clicked.
      if (sign->GetType() == 1 && g_bLeftClick && Utils_IsPointInSprite(s, g_xLeftPress, g_yLeftPress, 0, 0))
        CSignMgr::Post(kSignCmdIntroContinue, 0);
      if (!g_SignMgr.IsSignActive()) l->SetState(kFadeOutBegin);
      break;
    case kFadeOutBegin:
      Timer(l, 300);
      l->SetState(kFadeOutRun);
      Sounds_SignConfettiAppear_FadeOut();
      Sounds_SignRatingsAppear_FadeOut();
      break;
    case kFadeOutRun:
      FadeTo(s, l, 0, 255);
      if (Time_Reached(Now(), l->m_dwTime2)) {
        // The manager is told only once the fade has finished. Until then the board sprite exists,
        // and the face and buttons that look it up go on following it.
        g_SignMgr.OnSignGone();
        s->Remove();
        l->SetState(kGone);
      }
      break;
    default:
      break;
  }
  return 1;
}

// The face lives as long as the board sprite can be found. Its first pass picks the picture, the
// agent for a type 6 sign and the current person otherwise, and adds the blink sprite.
int SignPersonLogic(CDynamic* dynamic) {
  CSprite* s = static_cast<CSprite*>(dynamic);
  CLogic* l = s->GetLogic();
  CSprite* board = SpriteById(s, kSignSpriteId);
  if (!board) {
    s->Remove();
    return 0;
  }
  const bool end = g_SignMgr.GetCurSignType() == 6;
  if (l->GetState() == 0) {
    if (end)
      s->SetImage("GAME_PEOPLE_AGENT", 0);
    else
      g_Person.SetImageForSprite(s);
    // The blink gets the face's brand instead of a pointer, so a face that has since been removed
    // is simply not found.
    if (CSprite* blink = s->GetVex()->GetDynamicMgr()->AddSprite(kSignBlinkId, 0, 0, kBlinkZ, "SignPersonBlinkLogic", 0))
      blink->GetLogic()->m_nData1 = int(s->GetBrand());
    l->SetState(kDocked);
  }
  // Has to run before the hiding below, because it overwrites the draw flags. It also brings the
  // face back by itself on the first tick after the covering screen closes.
  FollowParentSprite(board, s, kSignFaceDX, kSignFaceDY);
  // The face stands out past the board's edge: a screen opened over the play screen (the level
  // chooser, the menu) covers the board, and the face goes with it until that screen closes.
  if (g_StateMgr.ExistSaveState()) s->SetDrawFlag(DRAWF_HIDDEN);
  return 1;
}

// Alternates between a hidden wait of 2000 to 4000 ms and a blink of 85 to 135 ms laid over the
// face. It does not fade: as soon as the face is drawn with alpha, the blink is removed.
int SignPersonBlinkLogic(CDynamic* dynamic) {
  CSprite* s = static_cast<CSprite*>(dynamic);
  CLogic* l = s->GetLogic();
  CSprite* face = SpriteByBrand(s, DWORD(l->m_nData1));
  if (!face || face->IsDrawFlagSet(DRAWF_ALPHA)) {
    s->Remove();
    return 0;
  }
  if (SignLogic_IsWaiting(l)) return 1;
  switch (l->GetState()) {
    case 0:
      // No picture has been chosen yet; a mood other than -1 makes the first blink load one. After
      // that the picture is set again only when the mood changes.
      l->m_nParam1 = -1;
      [[fallthrough]];
    case kIdle:
      s->SetDrawFlag(DRAWF_HIDDEN);
      SignLogic_Delay(l, DWORD(Fen_GetRandom(2000, 4000)));
      l->m_nOpt1 = Fen_GetRandom(85, 135);
      l->SetState(kDocked);
      break;
    case kDocked: {
      const int mood = g_Person.GetMood();
      if (mood != l->m_nParam1) {
        if (g_SignMgr.GetCurSignType() == 6)
          s->SetImage("GAME_PEOPLE_AGENT_BLINKS", 0);
        else
          g_Person.SetBlinkImageForSprite(s);
        l->m_nParam1 = mood;
      }
      // The countdown works on a DWORD copy, which is written back to m_nOpt1 after the test.
      DWORD countdown = DWORD(l->m_nOpt1);
      if (Utils_UpdateCountdownTimer(countdown, countdown)) {
        s->SetDrawFlag(DRAWF_HIDDEN);
        l->SetState(kIdle);
      } else {
        s->ClearDrawFlag(DRAWF_HIDDEN);
      }
      l->m_nOpt1 = int(countdown);
      break;
    }
    default:
      break;
  }
  int dx = 0, dy = 0;
  CPerson::GetBlinkCoordAdj(dx, dy);
  s->SetX(face->GetX() + dx);
  s->SetY(face->GetY() + dy);
  // Comes last so that it overrules the showing above: a blink must not appear over a face that is
  // hidden or not yet set up.
  if (face->GetLogic()->GetState() != kDocked || face->IsDrawFlagSet(DRAWF_HIDDEN)) s->SetDrawFlag(DRAWF_HIDDEN);
  return 1;
}

// The sprite and its control share one id. The sprite follows the board and draws the control's
// current frame, and the control's centre is moved along so that clicks land where the button is
// seen. Once the board is missing or marked for removal, both go.
int SignButtonLogic(CDynamic* dynamic) {
  CSprite* s = static_cast<CSprite*>(dynamic);
  CLogic* l = s->GetLogic();
  CSprite* board = SpriteById(s, kSignSpriteId);
  CFenGuiMgr* controls = g_pPlayState ? CPlayState::GetFenGui() : nullptr;
  if (!board || board->IsFlagSet(OBJF_REMOVE)) {
    if (controls) controls->RemoveControl(int(s->GetID()));
    s->Remove();
    return 0;
  }
  if (l->GetState() == 0) {
    l->SetState(kDocked);
    s->SetDrawFlag(DRAWF_HIDDEN);
  }
  // Following the board would also take over its x, so the button's own column is kept and put
  // back.
  const int x = s->GetX();
  FollowParentSprite(board, s, 0, kSignButtonDY);
  s->SetX(x);
  // The pointer is read on each tick, so it must be null or a button that is still alive.
  if (auto* button = static_cast<CFenGuiVex32SpriteButtonCtrl*>(l->m_pData1))
    if (button->GetImageSet()) s->SetImage(button->GetImageSet(), DWORD(button->ChooseFrame()));
  if (CFenGuiCtrl* control = controls ? controls->GetControlFromID(int(s->GetID())) : nullptr)
    control->SetCenter(s->GetX(), s->GetY(), true);
  return 1;
}

int SignRatingLogic(CDynamic* dynamic) {
  CSprite* s = static_cast<CSprite*>(dynamic);
  CLogic* l = s->GetLogic();
  CSprite* board = SpriteById(s, kSignSpriteId);
  if (!board) return 1;
  if (l->GetState() == 0) {
    s->SetImage("GAME_SIGNS_RATINGS_STARS", 0);
    if (CImage* image = s->GetImage()) {
      const int left = s->GetX() - image->GetHalfWidth(), top = s->GetY() - image->GetHalfHeight();
      // The range that the cursor is scaled over, cut by 6 pixels on the left and right. It is
      // taken once; only the height changes later, and the star count uses just the left and right
      // ends.
      l->m_rc1 = RECT{left + 6, top, left + image->GetWidth() - 6, top + image->GetHeight()};
    }
    l->m_nOpt1 = 0;   // locked
    l->m_nOpt2 = 0;   // arrows shown
    l->m_nData1 = 0;  // arrow timer
    // The sprite must be created at its place for a docked board. The distance is kept from then
    // on: 40 below the dock, with the board at -100, puts the stars at -60.
    l->m_nData2 = s->GetY() - kSignDockY;
    l->SetState(kDocked);
  }
  if (l->GetState() == kDocked) {
    // The two arrows point out the stars once, up to level 10, after more than 2000 ms. The time
    // counts from the sprite's setup and not from the docking of the board.
    if (!l->m_nOpt2 && g_nLevel <= 10) {
      l->m_nData1 += int(g_dwDeltaTime);
      if (l->m_nData1 > 2000) {
        AddTipArrowSprite(391, 460, 6, true, 0);
        AddTipArrowSprite(672, 460, 4, true, 0);
        l->m_nOpt2 = 1;
      }
    }
    if (g_pPlayState && CPlayState::GetFenGui()) {
      const bool inside = Utils_IsPointInSprite(s, g_xCursor, g_yCursor, 0, 0);
      bool skip = false;
      // After a rating the stars stay frozen while the cursor moves. A click on them unlocks and,
      // as skip stays false, goes straight on to the code below, so with the board docked that one
      // click sets the new count and locks again.
      if (l->m_nOpt1) {
        if (inside && g_bLeftClick)
          l->m_nOpt1 = 0;
        else
          skip = true;
      }
      if (!skip && board->GetLogic()->GetState() == kDocked) {
        const int left = l->m_rc1.left, right = l->m_rc1.right;
        if (inside) {
          // The cursor is pushed right by 4 pixels at the left end, rising to 31 at the right, so
          // the higher counts are reached before the edge. Taken as a linear scale from 300 to
          // 500, a cursor at 433 is moved by about 22 to 455, which gives 3.3, so 3 stars.
          const int c = Utils_ScaleToRange(left, right, 4, 31, g_xCursor);
          const int stars = Utils_ScaleToRange(left, right, 1, 4, g_xCursor + c);
          // The picture index doubles as the count last shown, so the sound plays on a change and
          // not on each tick.
          if (stars != s->GetImageIndex()) Sounds_StarRating(stars);
          s->SetImage(DWORD(stars));
          if (g_bLeftClick) {
            l->m_nOpt1 = 1;
            Sounds_StarRated();
            DoRatingSplash(g_xCursor, g_yCursor, 0);
            SetCurCityRating(g_LevelMgr.GetCityID(), stars);
          }
        } else {
          if (s->GetImageIndex() != 0) Sounds_StarRating(0);
          s->SetImage(DWORD(0));
        }
      }
    }
  }
  s->SetY(board->GetY() + l->m_nData2);
  // The stars also stay hidden until the board's own position is at least 1.
  s->SetDrawFlags(board->GetDrawFlags() | (board->GetY() < 1 ? DRAWF_HIDDEN : 0));
  s->SetAlphaValue(board->GetAlphaValue());
  return 1;
}

namespace {

// Confetti falls from above the screen, balloons rise from below; both loop until the
// celebration stops and then fade out.
int Celebration(CSprite* s, bool balloon) {
  CLogic* l = s->GetLogic();
  if (SignLogic_IsWaiting(l)) return 1;
  switch (l->GetState()) {
    case 0:
      // Each round passes through here again and gets a new starting height; the column is kept
      // apart from a balloon's drift. Balloons start at 893 to 1068, below the 768 high screen.
      s->SetY(balloon ? 768 + Fen_GetRandom(125, 300) : Fen_GetRandom(-150, -50));
      l->m_nOpt1 = 0;  // fading
      l->m_nOpt2 = 0;  // drift: 0 none yet, 1 right, -1 left
      if (!g_SignMgr.IsDoingConfetti()) {
        s->Remove();
        return 0;
      }
      l->SetState(kFallBegin);
      break;
    case kFallBegin:
      Timer(l, DWORD(balloon ? Fen_GetRandom(2500, 5500) : Fen_GetRandom(2000, 5000)));
      l->m_nParam1 = s->GetY();
      l->m_nParam2 = balloon ? Fen_GetRandom(-150, -250) : Fen_GetRandom(818, 918);
      // m_nData1 counts down to the next picture and m_nData2 keeps the value it is reloaded with,
      // 50 to 80 ms for this round.
      l->m_nData1 = l->m_nData2 = Fen_GetRandom(50, 80);
      l->SetState(kFalling);
      break;
    case kFalling:
      // The fade has its own window in m_dwTime3 and m_dwTime4, because the first two still drive
      // the movement: a piece keeps travelling for the 500 ms it fades.
      if (!g_SignMgr.IsDoingConfetti() && !l->m_nOpt1) {
        l->m_nOpt1 = 1;
        l->m_dwTime3 = Now();
        l->m_dwTime4 = Now() + 500;
      }
      if (!Time_Reached(Now(), l->m_dwTime2)) {
        s->SetY(Time_Scale(l->m_dwTime1, l->m_dwTime2, l->m_nParam1, l->m_nParam2, Now()));
        DWORD countdown = DWORD(l->m_nData1);
        if (Utils_UpdateCountdownTimer(countdown, DWORD(l->m_nData2))) s->IncImage();
        l->m_nData1 = int(countdown);
        // The first hit picks a side, and later hits move the balloon one pixel to that same side,
        // so it wanders without trembling.
        if (balloon && Fen_IsRandomChance(l->m_nOpt2 == 0 ? 30 : 50)) {
          if (l->m_nOpt2 == 0) l->m_nOpt2 = Fen_IsRandomChance(50) ? 1 : -1;
          s->SetX(s->GetX() + l->m_nOpt2);
        }
      } else {
        if (!g_SignMgr.IsDoingConfetti()) {
          s->Remove();
          return 0;
        }
        l->SetState(0);
      }
      break;
    default:
      break;
  }
  // A piece that ends its trip in the middle of the fade has already been removed above; the
  // others go when the fade is over.
  if (l->m_nOpt1) {
    s->SetAlphaValue(Time_Alpha(l->m_dwTime3, l->m_dwTime4, 0, 255, Now()));
    s->SetDrawFlag(DRAWF_ALPHA);
    if (Time_Reached(Now(), l->m_dwTime4)) {
      s->Remove();
      return 0;
    }
  }
  return 1;
}

}  // namespace

int SignConfettiLogic(CDynamic* dynamic) { return Celebration(static_cast<CSprite*>(dynamic), false); }

int SignBalloonLogic(CDynamic* dynamic) { return Celebration(static_cast<CSprite*>(dynamic), true); }

// Whoever creates the star must store its arc in m_pData1 and its flight window in m_dwTime1 and
// m_dwTime2. Without an arc the behaviour does nothing. Picture, fade and flight then run side by
// side.
int SignStarBurstLogic(CDynamic* dynamic) {
  CSprite* s = static_cast<CSprite*>(dynamic);
  CLogic* l = s->GetLogic();
  if (l->GetState() == kRemoving) {
    l->m_pData1 = nullptr;
    l->SetUserClass(nullptr);
    return 1;
  }
  auto* arc = static_cast<CFenFuncSimpProjectileYFlip*>(l->m_pData1);
  if (!arc) return 1;
  switch (l->GetState()) {
    case 0:
      s->SetFlag(OBJF_REMOVENOTICE);
      s->SetDrawFlag(DRAWF_HIDDEN);
      l->SetState(kIdle);
      [[fallthrough]];
    case kIdle:
      if (!Time_Reached(Now(), l->m_dwTime1)) break;
      l->SetState(kStarFlying);
      [[fallthrough]];
    case kStarFlying: {
      s->ClearDrawFlag(DRAWF_HIDDEN);
      if (CImageSet* set = s->GetImageSet())
        s->SetImage(DWORD(Time_Scale(l->m_dwTime1, l->m_dwTime2, set->GetFirstImageIndex(), set->GetLastImageIndex(), Now())));
      FadeTo(s, l, 0, 255);
      int x = s->GetX(), y = s->GetY();
      arc->GetPos(int(Now()), x, y);
      s->SetX(x);
      s->SetY(y);
      // The limits lie 500 pixels outside the 1024 x 768 page on each side, so a star that strays
      // far off is dropped before its arc ends.
      if (arc->AtEnd(int(Now())) || x < -500 || x > 1524 || y < -500 || y > 1268) s->Remove();
      break;
    }
    default:
      break;
  }
  return 1;
}

// With m_nParam2 set, the arrow stays until a left click anywhere; otherwise it stays while the
// person talks. In both cases the loss of the control in m_nParam3 ends it as well.
int TipArrowLogic(CDynamic* dynamic) {
  CSprite* s = static_cast<CSprite*>(dynamic);
  CLogic* l = s->GetLogic();
  const int control = l->m_nParam3;
  if (SignLogic_IsWaiting(l)) return 1;
  switch (l->GetState()) {
    case 0:
      s->SetFlag(OBJF_NOHITDETECT);
      s->SetAni("GAME_CYCLE100", 1);
      s->SetAlphaValue(255);
      s->SetDrawFlag(DRAWF_ALPHA);
      // The arrow is at alpha 255, so it remains unseen for these 450 ms, on top of any delay
      // given at creation.
      SignLogic_Delay(l, 450);
      l->m_nData1 = l->m_nData2 = l->m_nData3 = 0;
      l->SetState(kFadeInBegin);
      break;
    case kFadeInBegin:
      if (IsControlGone(control)) {
        s->Remove();
        return 0;
      }
      Timer(l, 350);
      l->SetState(kFadeInRun);
      break;
    case kFadeInRun:
      // If the control goes during the fade in, the arrow is set fully drawn, and kIdle then sends
      // it into the normal fade out.
      if (IsControlGone(control) || Time_Reached(Now(), l->m_dwTime2)) {
        s->SetAlphaValue(0);
        s->ClearDrawFlag(DRAWF_ALPHA | DRAWF_HIDDEN);
        l->SetState(kIdle);
      } else {
        FadeTo(s, l, 255, 0);
        s->ClearDrawFlag(DRAWF_HIDDEN);
      }
      break;
    case kIdle: {
      const bool dismiss = l->m_nParam2 != 0;
      if ((!dismiss && !g_Person.IsTalking()) || (dismiss && g_bRawLeftClick) || IsControlGone(control)) {
        l->SetState(kFadeOutBegin);
        break;
      }
      s->UpdateAni();
      DWORD timer = DWORD(l->m_nData1);
      if (Utils_UpdateCountdownTimer(timer, 25)) {
        // One pixel towards each keypad direction. The entries for 0 and 5 do not move, and
        // directions outside 1 to 9 are mapped to 0, which keeps the index inside the table.
        static constexpr int kSteps[10][2] = {{0, 0},  {-1, 1}, {0, 1},  {1, 1},   {-1, 0},
                                              {0, 0},  {1, 0},  {-1, -1}, {0, -1}, {1, -1}};
        const int d = l->m_nParam1 >= 1 && l->m_nParam1 <= 9 ? l->m_nParam1 : 0;
        const int sign = l->m_nData2 == 0 ? -1 : 1;
        s->SetX(s->GetX() + sign * kSteps[d][0]);
        s->SetY(s->GetY() + sign * kSteps[d][1]);
        // The counter runs from 0 to 10, so a leg has 11 steps before it turns. The first leg goes
        // against the pointing direction: an arrow of direction 6 at x 500 draws back to 489 and
        // then returns to 500.
        if (l->m_nData3 == 10) {
          l->m_nData3 = 0;
          l->m_nData2 ^= 1;
        } else {
          ++l->m_nData3;
        }
      }
      l->m_nData1 = int(timer);
      break;
    }
    case kFadeOutBegin:
      Timer(l, 275);
      l->SetState(kFadeOutRun);
      break;
    case kFadeOutRun:
      FadeTo(s, l, 0, 255);
      if (Time_Reached(Now(), l->m_dwTime2)) {
        s->Remove();
        return 0;
      }
      break;
    default:
      break;
  }
  return 1;
}

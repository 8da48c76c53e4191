// The score-display behaviours and the functions that place them.
#include "game/online/ScoreLogics.h"

#include <cstdio>
#include <cstring>

#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "game/screenkit/LogicTime.h"
#include "vex/DynamicMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/Logic.h"
#include "vex/MultiSprite.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

namespace {
// Animates score displays by behaviours that are called repeatedly and compare g_dwGameTime with
// times kept in each sprite's CLogic. The placing functions create a sprite first and then fill
// its logic slots, which the behaviour reads on its first run in state 0. A spinning number owns a
// text buffer and a row of digit sprites, and restarts digits when its value slot changes. The
// alpha items stay hidden until their start time and remove themselves at their end time. Splashes
// are placed on a grid at once or at random points with random delays.
constexpr DWORD kActive = 15, kRemoving = 29, kDigitIdle = 90002, kDigitWaiting = 20001, kDigitSpinning = 20002;
constexpr DWORD kPhaseOneMs = 300;

CSprite* AsSprite(CDynamic* d) { return static_cast<CSprite*>(d); }

// The spinning number's text, kept by the number and shared with its digits.
char* SharedText(CLogic* logic) { return static_cast<char*>(logic->m_pData1); }

// Builds the format first: 5 digits give "%05i", so 42 becomes 00042. The width is a minimum, and
// a longer value is written in full. The text must have room for 32 characters.
void WriteNumber(char* text, int value, int digits) {
  char format[16];
  std::snprintf(format, sizeof format, "%%0%ii", digits);
  std::snprintf(text, 32, format, value);
}

CSprite* AddAlphaSprite(int x, int y, int z, const char* set, int frame, LOGICFUNC function) {
  CDynamicMgr* dynamics = g_Vex.IsValid() ? g_Vex.GetDynamicMgr() : nullptr;
  if (!dynamics) return nullptr;
  // The engine copies the behaviour into the sprite's own; this one is only the pattern.
  CLogic logic(&g_Vex, 0, 0);
  if (!logic.Init(function, 0)) return nullptr;
  CSprite* sprite = dynamics->AddSprite(kScoreAlphaSpriteID, x, y, z, &logic, 0);
  if (!sprite) return nullptr;
  sprite->SetImage(set, static_cast<DWORD>(frame));
  // The sprite exists from now on but its start time may lie ahead, so it stays hidden until its
  // behaviour shows it.
  sprite->SetDrawFlag(DRAWF_HIDDEN);
  return sprite;
}

// The delay counts only for a hidden splash. A visible one has its behaviour run once here instead
// of waiting for the next update.
void AddSplash(int x, int y, const char* set, bool hidden, DWORD delay) {
  CDynamicMgr* dynamics = g_Vex.IsValid() ? g_Vex.GetDynamicMgr() : nullptr;
  CSprite* sprite = dynamics ? dynamics->AddSprite(kScoreSplashSpriteID, x, y, 1990, "AniAlphaForwardLogic", 0) : nullptr;
  if (!sprite) return;
  sprite->SetImage(set, 1);
  sprite->SetAni("GAME_FORWARD50", 1);
  if (hidden) {
    sprite->SetDrawFlag(DRAWF_HIDDEN);
    sprite->GetLogic()->SetTimeDelay(delay);
  } else {
    sprite->UpdateLogic();
  }
}

void RandomSplashes(const RECT& rect, int count, int leastDelay, int largestDelay, const char* set) {
  for (int i = 0; i < count; ++i) {
    const int x = Fen_GetRandom(rect.left, rect.right);
    const int y = Fen_GetRandom(rect.top, rect.bottom);
    AddSplash(x, y, set, true, static_cast<DWORD>(Fen_GetRandom(leastDelay, largestDelay)));
  }
}
}  // namespace

// The owner changes the shown value by writing m_nParam1. m_nParam2 is the least number of digits,
// and m_nParam3 holds the value last written to the text, so a difference between it and m_nParam1
// marks a change.
int ScoreNumberLogic(CDynamic* dynamic) {
  auto* number = static_cast<CMultiSprite*>(dynamic);
  CLogic* logic = number->GetLogic();
  if (logic->GetState() == 0) {
    logic->SetState(kActive);
    // The remove notice is what brings the later call in state kRemoving, where the text is freed.
    number->SetFlag(OBJF_NOHITDETECT | OBJF_REMOVENOTICE);
    logic->m_nParam3 = logic->m_nParam1;
    // At most 30 digits plus the end mark fit the 32-character buffer.
    const int digits = logic->m_nParam2 < 1 ? 1 : (logic->m_nParam2 > 30 ? 30 : logic->m_nParam2);
    char* text = new char[32]();
    logic->m_pData1 = text;
    WriteNumber(text, logic->m_nParam1, digits);
    const int length = static_cast<int>(std::strlen(text));
    // Centres the row on the number's position by its length. The digit sprites are made only
    // here, so m_nParam2 should be wide enough for the largest value to come.
    int x = number->GetX() + 15 - (length * kScoreDigitWidth) / 2;
    // The child gets a copy of the pattern's behaviour; its slots are set on the child's own.
    CLogic pattern(&g_Vex, 0, 0);
    pattern.Init(ScoreDigitLogic, 0);
    for (int i = 0; i < length; ++i, x += kScoreDigitWidth) {
      CSprite* child = number->AddSprite(kScoreDigitSpriteID, x, number->GetY(), 1000, &pattern, 0);
      // A digit that could not be made leaves a gap, as x still advances in the loop header.
      if (!child || !child->GetLogic()) continue;
      CLogic* childLogic = child->GetLogic();
      childLogic->m_nParam1 = text[i] - '0';
      childLogic->m_nParam2 = i;
      // The digits only borrow the text; the number alone deletes it.
      childLogic->m_pData1 = text;
    }
  }
  // Returns before the digits are updated, because their shared text is gone by then.
  if (logic->GetState() == kRemoving) {
    delete[] SharedText(logic);
    logic->m_pData1 = nullptr;
    return 0;
  }
  char* text = SharedText(logic);
  if (text && logic->m_nParam1 != logic->m_nParam3) {
    logic->m_nParam3 = logic->m_nParam1;
    WriteNumber(text, logic->m_nParam1, logic->m_nParam2 < 1 ? 1 : (logic->m_nParam2 > 30 ? 30 : logic->m_nParam2));
    bool changed = false;
    int n = 0;
    for (CSprite* child = number->GetFirstSprite(); child; child = number->GetNextSprite()) {
      CLogic* c = child->GetLogic();
      const int position = c->m_nParam2;
      const int digit = position >= 0 && position < 31 && text[position] ? text[position] - '0' : 0;
      // From the first differing digit on, every later one spins, even if it stays the same. Going
      // from 00123 to 00133 restarts the last two digits, the second of them 150 ms after the
      // first.
      if (!changed && digit != c->m_nParam1) changed = true;
      if (!changed) continue;
      c->m_dwTime1 = g_dwGameTime + 150 * static_cast<DWORD>(n++);
      c->SetState(kDigitWaiting);
      c->m_nParam1 = digit;
    }
  }
  // Runs after the new digits and times are set, so the digits see them in this same call.
  number->UpdateSpriteLogics();
  return 0;
}

// Runs idle, waiting, spinning and back to idle. The number moves a digit to waiting from outside,
// which also restarts one that is still spinning.
int ScoreDigitLogic(CDynamic* dynamic) {
  CSprite* sprite = AsSprite(dynamic);
  CLogic* logic = sprite->GetLogic();
  switch (logic->GetState()) {
    case 0:
      sprite->SetFlag(OBJF_NOHITDETECT);
      logic->SetState(kDigitIdle);
      logic->m_nParam3 = logic->m_nParam1;
      break;
    case kDigitWaiting:
      if (Time_Reached(g_dwGameTime, logic->m_dwTime1)) {
        sprite->SetAni("GAME_LETTERSPIN", 1);
        logic->SetState(kDigitSpinning);
      }
      break;
    case kDigitSpinning:
      sprite->UpdateAni();
      // A finished animation that stands on image 15 does not end the spin.
      if (sprite->IsAniFinished() && sprite->GetImageIndex() != 15) logic->SetState(kDigitIdle);
      break;
    default:
      break;
  }
  return 0;
}

// Works in two phases. With a start of 1000 and an end of 2000, alpha goes from 255 to 0 until
// 1300 while the sprite stands still, then back to 255 until 2000 while Y moves to its target. An
// end within 300 ms of the start removes the sprite before it moves.
int ScoreAlphaOutLogic(CDynamic* dynamic) {
  CSprite* sprite = AsSprite(dynamic);
  CLogic* logic = sprite->GetLogic();
  if (logic->GetState() == 0) {
    logic->SetState(kActive);
    logic->m_nOpt1 = 0;
    logic->m_dwTime3 = logic->m_dwTime1 + kPhaseOneMs;
    sprite->SetFlag(OBJF_NOHITDETECT);
  }
  const DWORD now = g_dwGameTime;
  if (!Time_Reached(now, logic->m_dwTime1)) return 0;
  if (logic->m_nOpt1 == 0) {
    sprite->SetAlphaValue(Time_Alpha(logic->m_dwTime1, logic->m_dwTime3, 255, 0, now));
    // The second phase begins in the same call, so no update is lost between the two.
    if (Time_Reached(now, logic->m_dwTime3)) logic->m_nOpt1 = 1;
  }
  if (logic->m_nOpt1 == 1) {
    sprite->SetAlphaValue(Time_Alpha(logic->m_dwTime3, logic->m_dwTime2, 0, 255, now));
    sprite->SetY(Time_Scale(logic->m_dwTime3, logic->m_dwTime2, logic->m_nY1, logic->m_nY2, now));
  }
  sprite->SetDrawFlag(DRAWF_ALPHA);
  sprite->ClearDrawFlag(DRAWF_HIDDEN);
  if (Time_Reached(now, logic->m_dwTime2)) sprite->Remove();
  return 0;
}

// Has a single phase: alpha goes from 0 to 255 over the whole time while the sprite travels in
// both directions.
int ScoreAlphaDestLogic(CDynamic* dynamic) {
  CSprite* sprite = AsSprite(dynamic);
  CLogic* logic = sprite->GetLogic();
  if (logic->GetState() == 0) {
    logic->SetState(kActive);
    logic->m_nOpt1 = 0;
    sprite->SetFlag(OBJF_NOHITDETECT);
  }
  const DWORD now = g_dwGameTime;
  if (!Time_Reached(now, logic->m_dwTime1)) return 0;
  sprite->SetAlphaValue(Time_Alpha(logic->m_dwTime1, logic->m_dwTime2, 0, 255, now));
  sprite->SetX(Time_Scale(logic->m_dwTime1, logic->m_dwTime2, logic->m_nX1, logic->m_nX2, now));
  sprite->SetY(Time_Scale(logic->m_dwTime1, logic->m_dwTime2, logic->m_nY1, logic->m_nY2, now));
  sprite->SetDrawFlag(DRAWF_ALPHA);
  sprite->ClearDrawFlag(DRAWF_HIDDEN);
  if (Time_Reached(now, logic->m_dwTime2)) sprite->Remove();
  return 0;
}

// Start and end are points in game time, not durations.
CSprite* Score_AddAlphaUpItem(int x, int y, int z, const char* set, int frame, int endY, DWORD start, DWORD end) {
  CSprite* sprite = AddAlphaSprite(x, y, z, set, frame, ScoreAlphaOutLogic);
  if (!sprite) return nullptr;
  CLogic* logic = sprite->GetLogic();
  logic->m_nY1 = y;
  logic->m_nY2 = endY;
  logic->m_dwTime1 = start;
  logic->m_dwTime2 = end;
  return sprite;
}

CSprite* Score_AddAlphaDestItem(int x, int y, int z, const char* set, int frame, int endX, int endY, DWORD start,
                                DWORD end) {
  CSprite* sprite = AddAlphaSprite(x, y, z, set, frame, ScoreAlphaDestLogic);
  if (!sprite) return nullptr;
  CLogic* logic = sprite->GetLogic();
  logic->m_nX1 = x;
  logic->m_nX2 = endX;
  logic->m_nY1 = y;
  logic->m_nY2 = endY;
  logic->m_dwTime1 = start;
  logic->m_dwTime2 = end;
  return sprite;
}

bool Score_AddAlphaUpNumber(int x, int y, int z, const char* set, int value, int endY, DWORD start, DWORD end,
                            bool money) {
  const bool negative = value < 0;
  // Widened before negating, since the lowest int has no positive counterpart in an int.
  const long long magnitude = negative ? -static_cast<long long>(value) : value;
  char text[32];
  if (!money)
    std::snprintf(text, sizeof text, "%lld", magnitude);
  else if (g_bCurrencySymbolAtEnd)
    std::snprintf(text, sizeof text, "%lld$", magnitude);
  else
    std::snprintf(text, sizeof text, "$%lld", magnitude);
  CImageMgr* images = g_Vex.IsValid() ? g_Vex.GetImageMgr() : nullptr;
  CImageSet* imageSet = images && set ? images->GetImageSet(set) : nullptr;
  CImage* first = imageSet ? imageSet->GetFirstImage() : nullptr;
  if (!first) return false;
  const int w = first->GetWidth();
  const int length = static_cast<int>(std::strlen(text));
  // Centres the text as if each character were as wide as the first image. With a width of 10 and
  // x at 100, "$250" starts at 100 + 5 - 20 = 85.
  int cx = x + w / 2 - (w * length) / 2;
  for (const char* c = text; *c; ++c) {
    int frame = *c - '0';
    // The text carries no minus sign; a negative amount of money shows by its own currency frame.
    // So -250 uses frames 13, 2, 5 and 0.
    if (*c == '$') frame = negative ? 13 : 12;
    CImage* image = imageSet->GetImage(frame);
    if (!image) continue;
    Score_AddAlphaUpItem(cx, y, z, set, frame, endY, start, end);
    cx += image->GetWidth() + 1;
  }
  return true;
}

// Spreads rows times columns splashes from edge to edge; a single row or column goes through the
// middle.
void Score_AddRectangleSplash(const RECT& rect, int rows, int columns) {
  if (rows < 1 || columns < 1) return;
  const int width = rect.right - rect.left + 1, height = rect.bottom - rect.top + 1;
  // The single-column case avoids dividing by zero.
  const int stepX = columns > 1 ? width / (columns - 1) : width / columns;
  const int stepY = rows > 1 ? height / (rows - 1) : height / rows;
  for (int r = 0; r < rows; ++r) {
    const int y = rows == 1 ? rect.top + height / 2 : (r == rows - 1 ? rect.bottom : rect.top + r * stepY);
    for (int c = 0; c < columns; ++c) {
      // The last column is set on the right edge itself because the step is rounded down. From 0
      // to 100 with 4 columns the step is 33, giving 0, 33, 66 and 100 instead of 99.
      const int x = columns == 1 ? rect.left + width / 2 : (c == columns - 1 ? rect.right : rect.left + c * stepX);
      AddSplash(x, y, "GAME_SPLASH", false, 0);
    }
  }
}

void Score_AddRandomRectangleSplash(const RECT& rect, int count, int leastDelay, int largestDelay) {
  RandomSplashes(rect, count, leastDelay, largestDelay, "GAME_SPLASH");
}

void Score_AddRandomRectangleSplash_Green(const RECT& rect, int count, int leastDelay, int largestDelay) {
  RandomSplashes(rect, count, leastDelay, largestDelay, "GAME_SPLASH_GREEN");
}

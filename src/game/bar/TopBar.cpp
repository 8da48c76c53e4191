// The top bar: its sprites by layout, the composed label and goal image, the check-box hook,
// the per-frame step, the blackout alarm, the award-cabinet click and the record.
#include "game/bar/TopBar.h"

#include <cstdio>
#include <cstring>

#include "base/fen/FenBlock.h"
#include "base/fen/FenInfoFormat.h"
#include "base/fen/GameGlobals.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "devices/display/DirectSurf.h"
#include "game/awards/AwardMgr.h"
#include "framework/FenGameWnd.h"
#include "framework/FenText.h"
#include "game/bar/Bar.h"
#include "game/bar/TopLogics.h"
#include "game/goals/GoalBase.h"
#include "game/goals/GoalMgr.h"
#include "game/play/PlayState.h"
#include "game/screenkit/SpriteNum.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/sound/Sounds.h"
#include "game/sound/SoundsEngine.h"
#include "game/app/GameMgr.h"
#include "game/app/GameText.h"
#include "game/town/MapMgr.h"
#include "game/town/MapGlobals.h"
#include "vex/DynamicMgr.h"
#include "vex/Fixed.h"
#include "vex/FixedMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"
#include "vex/VexSound.h"

CTopBar g_TopBar;

namespace {

constexpr const char* kMainSet = "GAME_TOPBAR_MAIN";
constexpr const char* kIconSet = "GAME_TOPBAR_ICONS";
constexpr const char* kNumbersSet = "GAME_TOPBAR_NUMBERS";
// The sign glyphs of the digit set.
constexpr int kPlusFrame = 14;
constexpr int kMinusFrame = 15;
constexpr const char* kAlarmSound = "GAME_BLACKOUTALARM";
constexpr DWORD kAlarmFadeMs = 3000;
constexpr int kTutorialTrack = 1;
constexpr int kLabelSize = 650;
constexpr int kLabelSpacing = 80;
constexpr int kLabelRoom = 61;  // a label's text: at most 60 characters
// Font flags of every bar text: clipped, one line; extra flag 4 aligns left.
constexpr unsigned kTextFormat = FENTEXT_CLIP | FENTEXT_NO_WRAP;
constexpr unsigned kTextLeft = FENTEXT_LEFT;
// Font opacity: 255 is opaque (sprites count the other way).
constexpr BYTE kFontOpaque = 255;
constexpr BYTE kFontShadowOpacity = 128;
// The check box sits this far from the marker's pen position.
constexpr int kCheckDx = 6;
constexpr int kCheckDy = 5;

CVex* Engine() { return Bar_Engine(); }

CDynamicMgr* Dynamics() {
  CVex* vex = Engine();
  return vex ? vex->GetDynamicMgr() : nullptr;
}

CImage* FrameOf(const char* set, int frame) {
  CVex* vex = Engine();
  return vex && vex->GetImageMgr() ? vex->GetImageMgr()->GetImage(set, frame) : nullptr;
}

// The text colour of a colour type, packed red | green << 8 | blue << 16.
DWORD TextColour(int colourType) {
  switch (colourType) {
    case 2: return 0xFF0000;
    case 3: return 0x00FF00;
    case 4: return 0x0000FF;
    case 5: return 0x000000;
    default: return 0xFFFFFF;
  }
}

// The awards button: the plain sprite with the awards id (the counter shares it). Null in
// layouts without it.
CSprite* AwardsButton() {
  CDynamicMgr* dynamics = Dynamics();
  return dynamics ? dynamics->GetSpriteFromID(kTopBarIdAwards, "TopBarAwardsLogic") : nullptr;
}

// Byte offsets into a UTF-8 line become code-point indices, which the font hands its hook.
int ToCodePoints(const int* byteMarkers, int count, const char* line, int* out) {
  if (!byteMarkers || !line) return 0;
  const int length = int(std::strlen(line));
  int n = 0;
  for (int i = 0; i < count && n < kTopBarNumGoalSlots; ++i) {
    const int at = byteMarkers[i];
    if (at < 0 || at >= length) continue;
    int index = 0;
    for (int b = 0; b < at; ++b)
      if ((static_cast<unsigned char>(line[b]) & 0xC0) != 0x80) ++index;
    out[n++] = index;
  }
  return n;
}

CTopBarCharHandler& CharHandler() {
  static CTopBarCharHandler handler;
  return handler;
}

// Installs the check-box hook on every font for one scope; it is gone again on every way out.
class CHookScope {
 public:
  explicit CHookScope(CFenFontCustomCharHandler* hook) { g_FenText.SetCustomCharHandler(hook, nullptr); }
  ~CHookScope() { g_FenText.SetCustomCharHandler(nullptr, nullptr); }
  CHookScope(const CHookScope&) = delete;
  CHookScope& operator=(const CHookScope&) = delete;
};

}  // namespace

// ---- CTopBarCharHandler ----

bool CTopBarCharHandler::Init(CTopBar* bar) {
  m_pTopBar = bar;
  m_nSlotIndex = 0;
  m_nNumMarkers = 0;
  return true;
}

void CTopBarCharHandler::SetLineMarkers(const int* markers, int count) {
  m_nNumMarkers = 0;
  for (int i = 0; markers && i < count && i < kTopBarNumGoalSlots; ++i) m_nMarkers[m_nNumMarkers++] = markers[i];
}

bool CTopBarCharHandler::IsMarker(int index) const {
  for (int i = 0; i < m_nNumMarkers; ++i)
    if (m_nMarkers[i] == index) return true;
  return false;
}

bool CTopBarCharHandler::Draw(uint32_t& ch, int& index, int& penX, int& penY) {
  if (ch != '#' || !m_pTopBar || !IsMarker(index)) return false;
  // The shadow pass draws at half opacity; only the text's own pass places boxes.
  if (m_nOpacity == kFontOpaque) {
    while (m_nSlotIndex < kTopBarNumGoalSlots) {
      CGoalBase* goal = g_GoalMgr.GetGoalAtIndex(m_nSlotIndex);
      if (!goal || !goal->IsHidden()) break;
      ++m_nSlotIndex;
    }
    m_pTopBar->SetGoalCheckSpriteCoord(m_nSlotIndex, penX / 64 + kCheckDx, penY / 64 + kCheckDy);
    ++m_nSlotIndex;
  }
  // The box stands where the marker would; the marker keeps its width so the text does not move.
  m_bSkipGlyph = true;
  return false;
}

// ---- CTopBar ----

void CTopBar::Clear() {
  m_bDirty = false;
  m_nMode = 0;
  m_pEarnings = nullptr;
  m_pAppeal = m_pAwards = nullptr;
  m_pTime = nullptr;
  for (DWORD& brand : m_dwGoalCheckBrands) brand = 0;
  m_bAlarm = false;
  m_nLastTextSize = 0;
  g_bPowerUsedMeterMoving = false;
  g_bPowerGenMeterMoving = false;
}

bool CTopBar::Init(int mode) {
  Term();
  m_nMode = mode;
  return AddSprites();
}

void CTopBar::Term() {
  EndBlackoutAlarm();
  RemoveSprites();
  Clear();
}

CSprite* CTopBar::AddSprite(DWORD id, int x, int y, const char* logic) {
  CDynamicMgr* dynamics = Dynamics();
  return dynamics ? dynamics->AddSprite(id, x, y, kTopBarZ, logic, 0) : nullptr;
}

bool CTopBar::AddSprites() {
  RemoveSprites();
  const bool ok = m_nMode == 0 ? AddSprites_Career() : m_nMode == 1 && AddSprites_Endless();
  // A bar without its meters shows nothing half-built.
  if (!ok) RemoveSprites();
  return ok;
}

bool CTopBar::AddSprites_Career() {
  const bool full = g_nTrack != kTutorialTrack;
  if (full) {
    if (!AddSprite(kTopBarIdDeadlineMeter, 20, 28, "TopBarDeadlineMeterLogic")) return false;
    if (!AddSprite(kTopBarIdPowerMeter, 190, 28, "TopBarPowerMeterLogic")) return false;
    m_pAppeal = CSpriteNum::CreateNew(kTopBarIdAppeal, 0, kNumbersSet, 418, 25, kTopBarZ, 4, 1,
                                      kSpriteNumAbsolute | kSpriteNumCommas);
    AddSprite(kTopBarIdSmiley, 390, 28, "TopBarSmileyLogic");
    m_pAwards = CSpriteNum::CreateNew(kTopBarIdAwards, 0, kNumbersSet, 521, 25, kTopBarZ, 4, 1, kSpriteNumCommas);
    AddSprite(kTopBarIdAwards, 493, 28, "TopBarAwardsLogic");
  }
  AddSprite(kTopBarIdGoalsIcon, 585, 28, "TopBarGoalsLogic");
  return AddGoalCheckSprites();
}

bool CTopBar::AddSprites_Endless() {
  if (!AddSprite(kTopBarIdDeadlineMeter, 20, 28, "TopBarDeadlineMeterLogic")) return false;
  m_pTime = CSpriteTimeNum::CreateNew(kTopBarIdElapsedTime, g_dwLevelTime, kNumbersSet, 55, 28, kTopBarZ, 10, 0,
                                      kSpriteNumZeroFill);
  if (m_pTime) m_pTime->Update();
  if (!AddSprite(kTopBarIdPowerMeter, 190, 28, "TopBarPowerMeterLogic")) return false;
  // Endless appeal keeps its sign: no absolute value.
  m_pAppeal = CSpriteNum::CreateNew(kTopBarIdAppeal, 0, kNumbersSet, 473, 25, kTopBarZ, 4, 1, kSpriteNumCommas);
  AddSprite(kTopBarIdSmiley, 445, 28, "TopBarSmileyLogic");
  AddSprite(kTopBarIdGoalsIcon, 585, 28, "TopBarGoalsLogic");
  return AddGoalCheckSprites();
}

void CTopBar::RemoveSprites() {
  for (DWORD id = kTopBarIdFirst; id <= kTopBarIdLast; ++id) Utils_RemoveSpriteID(id, false);
  m_pEarnings = nullptr;
  m_pAppeal = m_pAwards = nullptr;
  m_pTime = nullptr;
  for (DWORD& brand : m_dwGoalCheckBrands) brand = 0;
}

bool CTopBar::AddGoalCheckSprites() {
  for (int slot = 0; slot < kTopBarNumGoalSlots; ++slot) {
    CSprite* box = AddSprite(kTopBarIdGoalCheck, 0, 20, "TopBarGoalCheckLogic");
    CLogic* logic = box ? box->GetLogic() : nullptr;
    if (!logic) continue;
    logic->m_nParam1 = slot;
    m_dwGoalCheckBrands[slot] = box->GetBrand();
  }
  return true;
}

DWORD CTopBar::GetGoalCheckBrand(int slot) const {
  return slot >= 0 && slot < kTopBarNumGoalSlots ? m_dwGoalCheckBrands[slot] : 0;
}

bool CTopBar::SetGoalCheckSpriteCoord(int slot, int x, int y) {
  const DWORD brand = GetGoalCheckBrand(slot);
  CDynamicMgr* dynamics = Dynamics();
  CDynamic* box = brand && dynamics ? dynamics->GetDynamicFromBrand(brand) : nullptr;
  if (!box) return false;
  box->SetX(x);
  box->SetY(y);
  return true;
}

void CTopBar::Update() {
  if (m_nMode == 1)
    Update_Endless();
  else
    Update_Career();
  UpdateAppeal();
  UpdateAwardCounter();
  // Blackout alarm: on while a construction threatens a blackout, off once it is gone or the
  // blackout has come.
  if (m_bAlarm) {
    if (!g_MapMgr.ExistBlackoutJob() || g_MapMgr.IsBlackout()) EndBlackoutAlarm();
  } else if (g_MapMgr.ExistBlackoutJob()) {
    StartBlackoutAlarm();
  }
  if (m_bDirty) Draw();
}

// The map raises the meter flags whenever power changes, and only the meter's own behaviours
// lower them once the needles settle. Layouts that show no meter (the tutorial track) must lower
// them here, or a level whose goals are met would wait for a needle that is not there.
void CTopBar::Update_Career() {
  CDynamicMgr* dynamics = Dynamics();
  if (dynamics && dynamics->GetSpriteFromID(kTopBarIdPowerMeter, "TopBarPowerMeterLogic")) return;
  g_bPowerUsedMeterMoving = false;
  g_bPowerGenMeterMoving = false;
  g_bPowerMeterMoving = false;
}

void CTopBar::Update_Endless() {
  if (m_pTime) m_pTime->SetTime(g_dwLevelTime);
}

void CTopBar::UpdateAppeal() {
  if (!m_pAppeal) return;
  const bool changed = m_pAppeal->GetNumber() != g_nAppeal;
  m_pAppeal->SetNumber(g_nAppeal);
  if (g_nAppeal == 0) {
    m_pAppeal->ClearFlag(kSpriteNumPrefix);
  } else {
    m_pAppeal->SetFlag(kSpriteNumPrefix);
    m_pAppeal->SetPrefixImage(g_nAppeal < 0 ? kMinusFrame : kPlusFrame);
  }
  // No splash while the level is being set up.
  if (changed && g_nPlaySubState != 1) g_Bar.DoSplashAni(GetAppealX(), 28, "_WHITE");
}

bool CTopBar::Draw() {
  m_bDirty = false;
  if (!CleanMainImage()) return false;
  const bool drawn = m_nMode == 1 ? Draw_Endless() : Draw_Career();
  CVex* vex = Engine();
  CImage* image = GetMainImage();
  if (!vex || !vex->GetFixedMgr() || !image) return false;
  vex->GetFixedMgr()->AddTile(512, 21, image, 0);
  return drawn;
}

CImage* CTopBar::GetMainImage() { return FrameOf(kMainSet, 1); }

bool CTopBar::CleanMainImage() {
  CImage* clean = FrameOf(kMainSet, 0);
  CImage* main = GetMainImage();
  return clean && main && main->Copy(clean);
}

bool CTopBar::DrawIcon(int frame, int x, int y) {
  CImage* main = GetMainImage();
  CImage* icon = FrameOf(kIconSet, frame);
  if (!main || !icon || !main->GetSurface() || !icon->GetSurface()) return false;
  RECT dst{x - icon->GetHalfWidth(), y - icon->GetHalfHeight(), 0, 0};
  dst.right = dst.left + icon->GetWidth();
  dst.bottom = dst.top + icon->GetHeight();
  CDirectSurf* src = icon->GetSurface();
  if (src->GetAlphaMask()) return main->GetSurface()->BltAlphaMask(&dst, src, nullptr, 0, nullptr) != 0;
  return main->GetSurface()->BltFast(dst.left, dst.top, src, nullptr, icon->GetBltFastTrans()) == DD_OK;
}

bool CTopBar::DrawText(const char* text, int x, int y, int size, int colourType, int width, int charSpacing,
                       bool shrinkToFit, int extraFlags) {
  CImage* main = GetMainImage();
  if (!text || !main || !main->GetSurface()) return false;
  const DWORD colour = TextColour(colourType);
  const int shadow = colourType == 5 ? 0 : 1;
  const unsigned flags = kTextFormat | unsigned(extraFlags);
  const RECT box{x - width / 2, y - 8, x + width / 2, y + 8};
  auto layout = [&](CDirectSurf* target, int charHeight) {
    int l = box.left, t = box.top, r = box.right, b = box.bottom;
    return g_FenText.Draw(nullptr, nullptr, target, text, l, t, r, b, "Primary", 0, charHeight, colour, kFontOpaque,
                          shadow, shadow, 0, kFontShadowOpacity, 0, flags, charSpacing);
  };
  // Layout-only passes pick the size; only the final pass touches the image. The size is the
  // first of size, size - step, ... that fits, or the first at or below the smallest allowed: a
  // text that fits at one size fits at every smaller one, so the sizes are halved rather than
  // tried one by one (a long goal line needs four layouts instead of thirteen).
  if (shrinkToFit) {
    int last = 0;  // steps to the first size at or below the smallest allowed
    while (size - last * kTopBarTextSizeStep > kTopBarMinTextSize) ++last;
    auto exceeds = [&](int steps) {
      layout(nullptr, size - steps * kTopBarTextSizeStep);
      return g_FenText.DidLastDrawExceedMaxX();
    };
    int low = 0, high = last;  // the answer lies in [low, high]; high when every size before it exceeds
    if (last > 0 && !exceeds(0)) high = 0;
    else if (last > 0) low = 1;
    while (low < high) {
      const int middle = low + (high - low) / 2;
      if (exceeds(middle)) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    size -= low * kTopBarTextSizeStep;
  }
  m_nLastTextSize = size;
  return layout(main->GetSurface(), size);
}

bool CTopBar::DrawFifText(const char* key, int x, int y, int size, int colourType, int width, int charSpacing,
                          int extraFlags) {
  char text[kLabelRoom] = "";
  fifsprintf(text, key, "");
  return DrawText(text, x, y, size, colourType, width, charSpacing, false, extraFlags);
}

bool CTopBar::DrawFifTextLeft(const char* key, int left, int right, int y, int size, int colourType,
                              int charSpacing, int /*extraFlags*/) {
  const int width = right - left;
  return DrawFifText(key, left + width / 2, y, size, colourType, width, charSpacing, int(kTextLeft));
}

bool CTopBar::DrawGoalText(int numLines, const char* first, const char* second, int left, int right, int y,
                           int colourType, int charSpacing, const int* firstMarkers, int firstCount,
                           const int* secondMarkers, int secondCount) {
  if (numLines < 1 || !first || (numLines > 1 && !second)) return false;
  for (int slot = 0; slot < kTopBarNumGoalSlots; ++slot)
    SetGoalCheckSpriteCoord(slot, kTopBarParkedXY, kTopBarParkedXY);
  CTopBarCharHandler& hook = CharHandler();
  hook.Init(this);
  CHookScope installed(&hook);
  const int size = g_nTopBarGoalFontSizeDefault;
  const int width = right - left;
  const int x = left + width / 2;
  int markers[kTopBarNumGoalSlots];
  hook.SetLineMarkers(markers, ToCodePoints(firstMarkers, firstCount, first, markers));
  if (numLines == 1) return DrawText(first, x, y, size, colourType, width, charSpacing, true, int(kTextLeft));
  DrawText(first, x, y - 11, size, colourType, width, charSpacing, true, int(kTextLeft));
  hook.SetLineMarkers(markers, ToCodePoints(secondMarkers, secondCount, second, markers));
  return DrawText(second, x, y + 9, size, colourType, width, charSpacing, true, int(kTextLeft));
}

bool CTopBar::DrawLayoutGoals() {
  char first[kGoalSummarySize] = "";
  char second[kGoalSummarySize] = "";
  SGoalMarkers firstMarkers, secondMarkers;
  const int lines = g_GoalMgr.FillBarGoalText_TwoLines(first, second, &firstMarkers, &secondMarkers);
  return DrawGoalText(lines, first, second, kTopBarGoalLeft, kTopBarGoalRight, kTopBarGoalY, kTopBarColourWhite, 0,
                      firstMarkers.pos, firstMarkers.count, secondMarkers.pos, secondMarkers.count);
}

bool CTopBar::Draw_Career() {
  bool ok = true;
  if (g_nTrack != kTutorialTrack) {
    ok &= DrawFifTextLeft("FIS_TOPBAR_DEADLINE", 4, 220, 6, kLabelSize, 0, kLabelSpacing, int(kTextLeft));
    ok &= DrawFifText("FIS_TOPBAR_POWER", 191, 6, kLabelSize, 0, 200, kLabelSpacing, 0);
    ok &= DrawFifText("FIS_TOPBAR_APPEAL", 391, 6, kLabelSize, 0, 200, kLabelSpacing, 0);
    ok &= DrawFifText("FIS_TOPBAR_AWARDS", 493, 6, kLabelSize, 0, 200, kLabelSpacing, 0);
  }
  ok &= DrawFifText("FIS_TOPBAR_GOALS", 585, 6, kLabelSize, 0, 200, kLabelSpacing, 0);
  return DrawLayoutGoals() && ok;
}

bool CTopBar::Draw_Endless() {
  bool ok = DrawFifTextLeft("FIS_TOPBAR_ELAPSED_TIME", 4, 220, 6, kLabelSize, 0, kLabelSpacing, int(kTextLeft));
  ok &= DrawFifText("FIS_TOPBAR_POWER", 191, 6, kLabelSize, 0, 200, kLabelSpacing, 0);
  ok &= DrawFifText("FIS_TOPBAR_APPEAL", 446, 6, kLabelSize, 0, 200, kLabelSpacing, 0);
  ok &= DrawFifText("FIS_TOPBAR_GOALS", 585, 6, kLabelSize, 0, 200, kLabelSpacing, 0);
  return DrawLayoutGoals() && ok;
}

int CTopBar::GetAppealX() const { return g_nPlayMode == 1 ? 445 : 390; }

void CTopBar::UpdateAwardCounter() {
  if (m_pAwards && g_nPlayMode != 1) m_pAwards->SetNumber(g_AwardMgr.GetNumAwardsAwarded());
}

bool CTopBar::DoSplashAni(int x, int y, int z, const char* suffix) {
  CDynamicMgr* dynamics = Dynamics();
  CSprite* sprite = dynamics ? dynamics->AddSprite(kBarEffectSpriteId, x, y, z, "AniAlphaForwardCustomLogic", 0)
                             : nullptr;
  CLogic* logic = sprite ? sprite->GetLogic() : nullptr;
  if (!logic) {
    if (sprite) sprite->Remove();
    return false;
  }
  char set[64];
  std::snprintf(set, sizeof set, "GAME_BAR_SPLASH%s", suffix ? suffix : "");
  sprite->SetImage(set, 1);
  sprite->SetAni("GAME_FORWARD100", 1);
  logic->m_dwTime1 = g_dwGameTime + 50;
  logic->m_dwTime2 = logic->m_dwTime1 + 500;
  return true;
}

void CTopBar::StartBlackoutAlarm() {
  if (m_bAlarm) return;
  CSound* sound = Sounds_GetSound(kAlarmSound);
  if (!sound || sound->IsBufPlaying()) return;
  if (!Sounds_EngineBufPlay(sound, kAlarmSound, Sounds_ScaleVolumeToMaster(100), 0, TRUE)) return;
  m_bAlarm = true;
}

void CTopBar::EndBlackoutAlarm() {
  if (!m_bAlarm) return;
  m_bAlarm = false;
  CSound* sound = Sounds_GetSound(kAlarmSound);
  if (!sound) return;
  // The blackout takes over from the warning: the alarm dies away rather than cutting off.
  if (sound->IsBufPlaying() && g_MapMgr.IsBlackout())
    Sounds_EngineBufFade(sound, kAlarmSound, 0, kAlarmFadeMs, TRUE);
  else
    Sounds_EngineBufStop(sound, kAlarmSound);
}

bool CTopBar::OnLButtonUp(unsigned short /*flags*/, int x, int y) {
  if (g_nPlaySubState != 2) return false;
  if (!Utils_IsPointInSprite(AwardsButton(), x, y, -2, -2)) return false;
  PostMessage(g_hWnd, WM_COMMAND, WPARAM(kCmdOpenAwardCabinet), 0);
  return true;
}

BYTE* CTopBar::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Int(m_nMode);
  return w.Pos();
}

const BYTE* CTopBar::Load(const BYTE* in, const BYTE* end) {
  CFenBlockReader r(in, end);
  int mode = 0;
  if (!r.IntIn(mode, 0, 1)) return nullptr;
  Term();
  m_nMode = mode;
  AddSprites();
  return r.Pos();
}

// The bar's tabs: header sprites, the header behaviour, the resource texts and the tabs' record.
#include "game/bar/BarTab.h"

#include <iterator>

#include "base/fen/FenBlock.h"
#include "base/fen/FenInfoFormat.h"
#include "base/fen/FenInfoLoad.h"
#include "base/fen/Utils.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "framework/FenGameWnd.h"
#include "framework/FenText.h"
#include "game/bar/Bar.h"
#include "game/bar/BarSounds.h"
#include "game/bar/BarReach.h"
#include "game/app/GameMgr.h"
#include "game/app/GameText.h"
#include "game/town/Player.h"
#include "vex/DynamicMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

namespace {

// Creates the tab headers as sprites, paints titles and resource numbers into their images, and
// runs their hover, click and stacking behaviour. CBarTabMgr sets up one CBarTab per type from the
// table below; each tab stores its type in its sprite's logic, from which BarTabHeaderLogic finds
// the tab again through g_Bar. Text is painted into frames 2 to 4 ahead of time, and the logic
// only picks the frame to show. A tab holds its sprite by brand, which is not saved, so applying a
// record creates a new sprite.
struct STabRow {
  const char* set;
  const char* clean;
  int x;
  int y;
};

// By tab type; row 0 is the empty slot.
const STabRow kTabs[kBarNumTabs + 1] = {
    {nullptr, nullptr, 0, 0},
    {"GAME_BAR_TABS_MONEY", "GAME_BAR_TABS_MONEY_CLEAN", 88, 613},
    {"GAME_BAR_TABS_WORKERS", "GAME_BAR_TABS_WORKERS_CLEAN", 252, 613},
    {"GAME_BAR_TABS_MATERIALS", "GAME_BAR_TABS_MATERIALS_CLEAN", 417, 613},
    {"GAME_BAR_TABS_TECHS", "GAME_BAR_TABS_TECHS_CLEAN", 579, 613},
    {"GAME_BAR_TABS_PLOT", "GAME_BAR_TABS_PLOT_CLEAN", 0, 613},
};

void Offset(RECT& rc, int dx, int dy) {
  rc.left += dx;
  rc.right += dx;
  rc.top += dy;
  rc.bottom += dy;
}

// Type 0 marks an empty slot and fails here, which also keeps indices into kTabs and the manager's
// tabs in range.
bool ValidType(int type) { return type >= 1 && type <= kBarNumTabs; }

CImageSet* FindSet(const char* name) {
  // A null name, engine or image manager gives null, and FrameOf passes a null set on as a null
  // image, so callers test only the final result.
  CVex* vex = Bar_Engine();
  return name && vex && vex->GetImageMgr() ? vex->GetImageMgr()->GetImageSet(name) : nullptr;
}

CImage* FrameOf(CImageSet* set, int frame) { return set ? set->GetImage(frame) : nullptr; }

// The header texts' look: white over a half-transparent black shadow.
struct SHeaderFont {
  int size1 = 800;
  int size2 = 750;
};
constexpr DWORD kHeaderColour = 16777215;
constexpr unsigned kHeaderFormat = 1028;

bool DrawLine(CImage* image, const RECT& rc, const char* text, const SHeaderFont& font, int spacing) {
  if (!image || !image->GetSurface()) return false;
  int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
  return g_FenText.Draw(image->GetSurface(), text, l, t, r, b, "Primary", font.size1, font.size2, kHeaderColour,
                        255, 1, 1, 0, 128, 0, kHeaderFormat, spacing);
}

}  // namespace

// ---- CBarTab ----

void CBarTab::Clear() {
  // This forgets the brand without removing the sprite, so Term calls RemoveHeaderSprite first;
  // otherwise the sprite would stay with nothing left to find it by.
  m_nType = 0;
  m_nHeaderX = 0;
  m_nHeaderY = 0;
  m_dwHeaderBrand = 0;
  m_bLocked = false;
}

bool CBarTab::Init(int type, int x, int y) {
  // The type is tested before Term, so an invalid type leaves the tab as it was.
  if (!ValidType(type)) return false;
  Term();
  m_nType = type;
  m_nHeaderX = x;
  m_nHeaderY = y;
  return AddHeaderSprite();
}

void CBarTab::Term() {
  RemoveHeaderSprite();
  Clear();
}

bool CBarTab::AddHeaderSprite() {
  if (!ValidType(m_nType)) return false;
  RemoveHeaderSprite();
  CVex* vex = Bar_Engine();
  CDynamicMgr* dynamics = vex ? vex->GetDynamicMgr() : nullptr;
  if (!dynamics) return false;
  CSprite* sprite =
      dynamics->AddSprite(kBarTabHeaderSpriteId, m_nHeaderX, m_nHeaderY, kBarTabHeaderZ, "BarTabHeaderLogic", 0);
  if (!sprite) return false;
  CLogic* logic = sprite->GetLogic();
  if (!logic) {
    // The brand is not stored yet, so the sprite must be removed here; RemoveHeaderSprite could
    // not find it later.
    sprite->Remove();
    return false;
  }
  logic->m_nParam1 = m_nType;
  m_dwHeaderBrand = sprite->GetBrand();
  return true;
}

void CBarTab::RemoveHeaderSprite() {
  if (!m_dwHeaderBrand) return;
  CVex* vex = Bar_Engine();
  // The lookup by brand copes with a header that is already gone: nothing is found, and the brand
  // is still reset.
  if (CDynamicMgr* dynamics = vex ? vex->GetDynamicMgr() : nullptr)
    if (CDynamic* header = dynamics->GetDynamicFromBrand(m_dwHeaderBrand)) header->Remove();
  m_dwHeaderBrand = 0;
}

CImageSet* CBarTab::GetImageSet() const { return ValidType(m_nType) ? FindSet(kTabs[m_nType].set) : nullptr; }

CImageSet* CBarTab::GetCleanImageSet() const { return ValidType(m_nType) ? FindSet(kTabs[m_nType].clean) : nullptr; }

CImage* CBarTab::GetImage(int frame) const { return FrameOf(GetImageSet(), frame); }

CImage* CBarTab::GetCleanImage(int frame) const { return FrameOf(GetCleanImageSet(), frame); }

// Restores frames 2 (normal), 3 (hovered) and 4 (current) from their text-free copies. True means
// at least one frame was restored, not necessarily all three.
bool CBarTab::CleanHeaderImages() {
  bool any = false;
  for (int frame = 2; frame <= 4; ++frame) {
    CImage* header = GetImage(frame);
    CImage* clean = GetCleanImage(frame);
    if (header && clean && header->Copy(clean)) any = true;
  }
  return any;
}

bool CBarTab::DrawTextOnHeaderImages() {
  // The plot header carries no text, so it counts as done with its images untouched.
  if (m_nType == kBarTabPlot) return true;
  // Text is painted straight into the frames, so the old number must be wiped first or the new one
  // would be drawn over it.
  CleanHeaderImages();
  char value[64] = "";
  switch (m_nType) {
    case kBarTabMoney: {
      char money[32] = "";
      Utils_FormatMoneyString(money, sizeof money, g_Player.GetMoney());
      return DrawFifTextOnHeaderImages("FIS_BAR_TAB_MONEY_AND_GOALS", money);
    }
    case kBarTabWorkers:
      fifsprintf(value, "FIS_BAR_RES_WORKERS_TEMPLATE", "", g_Player.GetTotalWorkers(),
                 g_Player.GetNumAvailableWorkers());
      return DrawFifTextOnHeaderImages("FIS_BAR_TAB_WORKERS", value);
    case kBarTabMaterials:
      Utils_FormatNumberStringWithCommas(value, sizeof value, g_Player.GetMaterials(), nullptr);
      return DrawFifTextOnHeaderImages("FIS_BAR_TAB_MATERIALS", value);
    case kBarTabTechs:
      fifsprintf(value, "FIS_BAR_RES_TECHS_TEMPLATE", "", g_Player.GetTotalTechs(), g_Player.GetNumAvailableTechs());
      return DrawFifTextOnHeaderImages("FIS_BAR_TAB_TECHS", value);
    default:
      return false;
  }
}

bool CBarTab::DrawFifTextOnHeaderImages(const char* titleKey, const char* value) {
  char title[125] = "";
  FenInfoLoadString(titleKey, title, 124, "");
  return DrawTextOnHeaderImages(title, value);
}

bool CBarTab::DrawTextOnHeaderImages(const char* title, const char* value) {
  if (!title || !value) return false;
  const bool money = m_nType == kBarTabMoney;
  // For money the title starts at left 44, top 19 in frame 2, at top 17 in frame 3 and at 47, 18
  // in frame 4. Moved down 16, the value starts at 47, 34, then top 32, then 50, 33.
  RECT rc = money ? RECT{44, 19, 164, 31} : RECT{54, 13, 164, 25};
  SHeaderFont font;
  // Each line goes into the normal, hovered (2 up) and current (nudged, taller, spaced) frames;
  // the current frame's nudge carries over to the value line.
  auto drawLine = [&](const char* text) {
    DrawLine(GetImage(2), rc, text, font, 0);
    RECT up = rc;
    Offset(up, 0, -2);
    DrawLine(GetImage(3), up, text, font, 0);
    Offset(rc, money ? 3 : 0, -1);
    font.size2 += 50;
    DrawLine(GetImage(4), rc, text, font, 10);
  };
  drawLine(title);
  // drawLine changes font and rc by reference. Without this reset the value line would start at
  // size2 800 instead of 750, and its current frame would use 850 instead of 800.
  font = SHeaderFont();
  Offset(rc, 0, 16);
  drawLine(value);
  return true;
}

BYTE* CBarTab::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Int(m_nType);
  w.Int(m_nHeaderX);
  w.Int(m_nHeaderY);
  w.Bool(m_bLocked);
  return w.Pos();
}

bool CBarTab::ReadRecord(CFenBlockReader& r, Record& rec) {
  r.Int(rec.nType);
  r.Int(rec.nHeaderX);
  r.Int(rec.nHeaderY);
  r.Bool(rec.bLocked);
  return r.Ok();
}

void CBarTab::ApplyRecord(const Record& rec) {
  // Term comes first because it removes the old sprite by its brand and clears the fields assigned
  // below.
  Term();
  m_nType = rec.nType;
  m_nHeaderX = rec.nHeaderX;
  m_nHeaderY = rec.nHeaderY;
  m_bLocked = rec.bLocked;
  // For the empty slot's type 0 this returns at once and makes no sprite.
  AddHeaderSprite();
}

// ---- CBarTabMgr ----

bool CBarTabMgr::Init() {
  Term();
  // Slot 0 is skipped and stays empty, so a tab's type is also its index.
  for (int type = 1; type <= kBarNumTabs; ++type) m_aTabs[type].Init(type, kTabs[type].x, kTabs[type].y);
  m_bActive = true;
  return true;
}

void CBarTabMgr::Term() {
  // Each tab's Term removes its sprite before Clear resets the brands.
  for (CBarTab& tab : m_aTabs) tab.Term();
  Clear();
}

void CBarTabMgr::Clear() {
  for (CBarTab& tab : m_aTabs) tab.Clear();
  m_bActive = false;
}

CBarTab* CBarTabMgr::GetTab(int type) { return ValidType(type) ? &m_aTabs[type] : nullptr; }

bool CBarTabMgr::DrawTextOnHeaderImages(int type) {
  CBarTab* tab = GetTab(type);
  return tab && tab->DrawTextOnHeaderImages();
}

// The tab left alone keeps the lock state it had; it is not unlocked. A type that matches no tab
// locks them all.
void CBarTabMgr::LockAllTabs(int typeLeftAlone) {
  for (int type = 1; type <= kBarNumTabs; ++type)
    if (m_aTabs[type].GetType() != typeLeftAlone) m_aTabs[type].SetLocked();
}

void CBarTabMgr::UnlockAllTabs() {
  for (int type = 1; type <= kBarNumTabs; ++type) m_aTabs[type].SetUnlocked();
}

void CBarTabMgr::UnlockTab(int type) {
  if (CBarTab* tab = GetTab(type)) tab->SetUnlocked();
}

BYTE* CBarTabMgr::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Bool(m_bActive);
  BYTE* pos = w.Pos();
  // Slot 0 is written too, matching the record's tabs. Once a position is null the remaining tabs
  // are skipped and null is returned.
  for (const CBarTab& tab : m_aTabs) pos = pos ? tab.Save(pos, end) : nullptr;
  return pos;
}

bool CBarTabMgr::ReadRecord(CFenBlockReader& r, Record& rec) {
  r.Bool(rec.bActive);
  for (CBarTab::Record& tab : rec.tabs) CBarTab::ReadRecord(r, tab);
  return r.Ok();
}

void CBarTabMgr::ApplyRecord(const Record& rec) {
  Term();
  for (int i = 0; i <= kBarNumTabs; ++i) m_aTabs[i].ApplyRecord(rec.tabs[i]);
  // Set last, because Term above clears the flag.
  m_bActive = rec.bActive;
}

// ---- The header's behaviour ----

int BarTabHeaderLogic(CDynamic* dynamic) {
  CLogic* logic = dynamic ? dynamic->GetLogic() : nullptr;
  CBarTab* tab = logic ? g_Bar.GetTab(logic->m_nParam1) : nullptr;
  if (!tab) return 0;
  CSprite* sprite = static_cast<CSprite*>(dynamic);
  // The first run assigns the image set and carries on below in the same call; states other than 0
  // and 15 leave the header untouched.
  if (logic->GetState() == 0) {
    sprite->SetImage(tab->GetImageSet(), 2);
    logic->SetState(15);
  } else if (logic->GetState() != 15) {
    return 1;
  }
  // The plot tab's header stands at the bar's left edge, partly under the money tab's: it stays
  // below every resource header, current or not, so it never covers one of them.
  const int z = tab->GetType() == kBarTabPlot ? kBarTabHeaderZ - kBarNumTabs - 1 : kBarTabHeaderZ - tab->GetType();
  // The current tab shows frame 4 and returns before the hover test, so clicking it posts no
  // command and plays no sound. A resource header also rises to kBarTabHeaderZ, above the others,
  // which stand lower by their type: money by 1, technicians by 4.
  if (tab == g_Bar.GetCurrentTab()) {
    sprite->SetImage(4);
    dynamic->SetZ(tab->GetType() == kBarTabPlot ? z : kBarTabHeaderZ);
    return 1;
  }
  bool hovered = false;
  // A locked tab is never hovered, so it ignores clicks and falls back to frame 2.
  if (!tab->IsLocked()) {
    if (CImage* frame = sprite->GetImage()) {
      // The money header's hover area is 5 pixels shorter at top and bottom than its frame.
      const int marginY = tab->GetType() == kBarTabMoney ? -5 : 0;
      // The area is centred on the sprite's position: a money frame 60 pixels high gives hh = 30 -
      // 5 = 25, so the cursor counts from 25 above to 25 below.
      const int hw = frame->GetWidth() / 2, hh = frame->GetHeight() / 2 + marginY;
      hovered = g_xCursor >= sprite->GetX() - hw && g_xCursor <= sprite->GetX() + hw &&
                g_yCursor >= sprite->GetY() - hh && g_yCursor <= sprite->GetY() + hh;
    }
  }
  if (hovered) {
    if (g_bLeftClick) {
      // The plot tab's header posts nothing: its id would reach the open menu as a button.
      if (tab->GetType() != kBarTabPlot) {
        // Command ids follow the tab types: money (1) posts kBarCmdFirst and technicians (4)
        // kBarCmdFirst + 3. Reordering the types changes which command each header sends.
        const LRESULT posted = PostMessage(g_hWnd, WM_COMMAND, WPARAM(kBarCmdFirst - 1 + tab->GetType()), 0);
        if (posted != 0) Utils_LogTrace("WARNING - BarTabHeaderLogic: tab command %d not queued\n", kBarCmdFirst - 1 + tab->GetType());
      }
      BarSounds_TabClick();
    } else if (sprite->GetImageIndex() != 3) {
      // The image index still holds the previous call's frame, so the cue plays once as the cursor
      // enters. Setting frame 3 before this test would silence it.
      BarSounds_TabSlideUp();
    }
    sprite->SetImage(3);
  } else {
    sprite->SetImage(2);
  }
  // Brings a header that was current back down to its own level.
  if (dynamic->GetZ() != z) dynamic->SetZ(z);
  return 1;
}

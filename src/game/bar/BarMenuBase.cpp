// The menu base: life cycle, hover tracking and disabled clicks, button creation under a resting
// pointer, plate composition with its fixed text areas and icons, the saved record and the table
// of menu types.
#include "game/bar/BarMenuBase.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <iterator>

#include "base/fen/FenBlock.h"
#include "base/fen/FenInfoLoad.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "framework/FenGameWnd.h"
#include "framework/FenGuiMgr.h"
#include "framework/FenGuiVexCtrls.h"
#include "framework/FenText.h"
#include "game/bar/Bar.h"
#include "game/bar/BarReach.h"
#include "game/app/DevMode.h"
#include "game/play/PlayState.h"
#include "game/app/GameMgr.h"
#include "game/app/GameText.h"
#include "game/town/House.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "game/town/RadiusMgr.h"
#include "devices/display/DDrawTypes.h"
#include "devices/display/DirectSurf.h"
#include "vex/FixedMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/Vex.h"

// Gives every bar menu its common machinery: building and removing buttons, following the pointer,
// and composing text, icons and line items on one shared plate image that is then stamped on the
// screen. Init builds a menu of a given type and Term takes it down; OnDataChange does both while
// keeping the state of the controls. Update turns pointer movement into hover changes and catches
// clicks on disabled buttons. Nearly all drawing ends in DrawPlateText or DrawImage, which work in
// plate coordinates and report to optional probes. CleanPlate has to come before the other
// drawing, since the plate keeps what was put on it.
bool g_bDevUnlockStructures = false;

namespace {

// Types absent from this table, such as 4, 5 and 8, are not found by BarMenu_FindType, so Load
// refuses them, although Init checks only the range 1 to 35.
const SBarMenuType kMenuTypes[] = {
    {1, 1, "GAME_BAR_MENUS_MONEY"},
    {2, 2, "GAME_BAR_MENUS_WORKERS"},
    {3, 3, "GAME_BAR_MENUS_MATERIALS"},
    {6, 2, "GAME_BAR_MENUS_WORKERSHIRE"},
    {7, 3, "GAME_BAR_MENUS_MATERIALSDELIVER"},
    {9, 5, "GAME_BAR_MENUS_PLOT"},
    {10, 5, "GAME_BAR_MENUS_CONSTRUCTHOUSE"},
    {11, 5, "GAME_BAR_MENUS_CONSTRUCTHOUSEMORE"},
    {12, 5, "GAME_BAR_MENUS_CONSTRUCTBUILDING"},
    {13, 5, "GAME_BAR_MENUS_HOUSE"},
    {15, 5, "GAME_BAR_MENUS_BUILDING"},
    {16, 5, "GAME_BAR_MENUS_JOBINPROGRESS"},
    {17, 5, "GAME_BAR_MENUS_BUYHOUSE"},
    {18, 5, "GAME_BAR_MENUS_OFFER"},
    {20, 5, "GAME_BAR_MENUS_PAINT"},
    {21, 5, "GAME_BAR_MENUS_CONSTRUCTPARK"},
    {22, 5, "GAME_BAR_MENUS_CONSTRUCTSHOP"},
    {26, 5, "GAME_BAR_MENUS_PARK"},
    {27, 5, "GAME_BAR_MENUS_SHOP"},
    {28, 5, "GAME_BAR_MENUS_SERVICE"},
    {29, 5, "GAME_BAR_MENUS_RESPOND"},
    {31, 5, "GAME_BAR_MENUS_CONSTRUCTSERVICE"},
    {32, 5, "GAME_BAR_MENUS_CONSTRUCTPOWER"},
    {33, 4, "GAME_BAR_MENUS_TECHS"},
    {34, 4, "GAME_BAR_MENUS_TECHSHIRE"},
    {35, 5, "GAME_BAR_MENUS_POWER"},
};

// The first level on track 2 at which a construction button is no longer locked.
struct SUnlock {
  int id;
  int level;
};
// Button 3063 with level 14 is locked at level 13 and open from level 14 on. An id without a row
// is not locked by level.
const SUnlock kUnlocks[] = {
    {3061, 1},  {3062, 2},  {3063, 14}, {3064, 20}, {3065, 28}, {3066, 35}, {3202, 1},  {3213, 1},
    {3214, 1},  {3216, 31}, {3217, 19}, {3515, 4},  {3516, 9},  {3517, 22}, {3518, 32}, {3605, 37},
    {3606, 8},  {3607, 16}, {3608, 30}, {4201, 1},  {4202, 11}, {4203, 24}, {4204, 38},
};


// The real pointer: window-relative, mapped onto the picture as the window layer maps events.
bool RealPointer(int& x, int& y) {
  CFenGameWnd* wnd = CFenGameWnd::GetGameWnd();
  SDL_Window* window = wnd ? wnd->GetSdlWindow() : nullptr;
  if (!window) return false;
  // SDL reports window coordinates; WindowToPicture converts both in place. Without a window the
  // method returns before it writes to x or y.
  SDL_GetMouseState(&x, &y);
  wnd->WindowToPicture(x, y);
  return true;
}

// While this is null, AddGuiButton asks RealPointer instead.
BarPointerQuery s_pfnPointer = nullptr;
CBarMenuBase::TextProbe s_pfnTextProbe = nullptr;
CBarMenuBase::KeyProbe s_pfnKeyProbe = nullptr;
CBarMenuBase::ImageProbe s_pfnImageProbe = nullptr;
// Counts successful stamps across all menus and is not reset in this code, so compare two readings
// rather than expect a start from zero.
int s_nPlateStamps = 0;

CImageSet* FindSet(const char* name) {
  CVex* vex = Bar_Engine();
  return name && vex && vex->GetImageMgr() ? vex->GetImageMgr()->GetImageSet(name) : nullptr;
}

CImage* FindFrame(const char* name, int frame) {
  CImageSet* set = FindSet(name);
  return set ? set->GetImage(frame) : nullptr;
}

// Copies src (whole, or the part given) so that its top-left lands at (x, y) of dst, clipped
// to dst.
bool CopyClipped(CImage* dst, CImage* src, RECT part, int x, int y, bool colourKey) {
  if (!dst || !src || !dst->GetSurface() || !src->GetSurface()) return false;
  // A negative start skips that many source columns: x = -10 moves part.left 10 to the right and
  // draws from 0. The top edge works the same way.
  if (x < 0) {
    part.left -= x;
    x = 0;
  }
  if (y < 0) {
    part.top -= y;
    y = 0;
  }
  // Trims the far edge: a part 50 wide placed at x 1000 on an image 1024 wide keeps 24 columns.
  // This must follow the left clip, which changes both x and part.left.
  if (x + (part.right - part.left) > dst->GetWidth()) part.right = part.left + dst->GetWidth() - x;
  if (y + (part.bottom - part.top) > dst->GetHeight()) part.bottom = part.top + dst->GetHeight() - y;
  // Nothing of the part lies on dst, so the blit is skipped and the result is false, as for a
  // failed copy.
  if (part.right <= part.left || part.bottom <= part.top) return false;
  // With the colour key flag, source pixels in the key colour are left out and the plate shows
  // through.
  const DWORD flags = DDBLTFAST_WAIT | (colourKey ? DDBLTFAST_SRCCOLORKEY : 0);
  return dst->GetSurface()->BltFast(x, y, src->GetSurface(), &part, flags) == DD_OK;
}

RECT Rect(int l, int t, int r, int b) { return RECT{l, t, r, b}; }

// All four edges count as inside, unlike a RECT, whose right and bottom are normally excluded.
bool InBox(int x, int y, int l, int t, int r, int b) { return l <= x && x <= r && t <= y && y <= b; }

}  // namespace

const SBarMenuType* BarMenu_FindType(int type) {
  for (const SBarMenuType& row : kMenuTypes)
    if (row.type == type) return &row;
  return nullptr;
}

// ---- life ----

void CBarMenuBase::Clear() {
  m_bActive = false;
  m_nType = 0;
  m_nMouseID = 0;
  m_rcButtonText = RECT{0, 0, 0, 0};
}

// Term comes first, so Init also serves to rebuild an open menu. Because Term clears m_nType, the
// type is taken by value and stored afterwards, which lets OnDataChange pass m_nType itself. The
// menu is marked active before anything is added, so after a failed build a later Term still
// removes what was made.
bool CBarMenuBase::Init(int type) {
  if (type < 1 || type > 35) return false;
  Term();
  m_nType = type;
  m_bActive = true;
  if (!AddGuiButtons() || !AddSprites()) return false;
  SetButtonTextRectFromCenterWidth(625, 640);
  return true;
}

void CBarMenuBase::Term() {
  // A menu that is not active has nothing to remove, so Term may be called repeatedly.
  if (m_bActive) {
    RemoveSprites();
    RemoveGuiButtons();
  }
  // Radius type 2 is the model preview the construction menus start while a model is hovered.
  if (g_RadiusMgr.IsActivated() && g_RadiusMgr.GetRadiusType() == 2) g_RadiusMgr.Deactivate();
  Clear();
}

// Rebuilds the controls without Term, so the type, the hovered id and the button text area stay as
// they were. Sprites are added even when the buttons fail, and the result is true only if both
// succeed.
bool CBarMenuBase::ReAddButtonsAndSprites() {
  RemoveSprites();
  RemoveGuiButtons();
  const bool buttons = AddGuiButtons();
  const bool sprites = AddSprites();
  return buttons && sprites;
}

// ---- hover, data changes, disabled clicks ----

void CBarMenuBase::OnDataChange() {
  CFenGuiMgr* gui = GetGuiMgr();
  if (!gui) return;
  // Init destroys the controls and makes new ones, so their state is saved before and restored
  // after, even when Init fails.
  gui->SaveControlInfo();
  const bool ok = Init(m_nType);
  m_nMouseID = 0;
  gui->RestoreControlInfo();
  if (!ok) return;
  CFenGuiCtrl* under = gui->GetControlFromPoint(g_xCursor, g_yCursor);
  const int id = under ? under->GetID() : 0;
  // This area is wider than the one in Update, so a rebuilt button under the pointer is picked up
  // across the whole bar.
  if (InBox(g_xCursor, g_yCursor, 10, 650, 1020, 765) && id != m_nMouseID) m_nMouseID = id;
  // Called even when the id is 0 or the same as before the rebuild, so that the menu sets up its
  // hover display afresh.
  OnButtonHoverChange(m_nMouseID);
}

void CBarMenuBase::Update() {
  CFenGuiMgr* gui = GetGuiMgr();
  if (!gui) return;
  CFenGuiCtrl* under = gui->GetControlFromPoint(g_xCursor, g_yCursor);
  const int id = under ? under->GetID() : 0;
  const bool inHover = InBox(g_xCursor, g_yCursor, 320, 660, 999, 760);
  // Reported once per change. Moving onto nothing gives id 0 and ends the hover anywhere on the
  // screen, but a control outside the box leaves the last hover in place.
  if (id != m_nMouseID && (inHover || id == 0)) {
    m_nMouseID = id;
    OnButtonHoverChange(id);
  }
  // The hover step above has already run, so inside the box m_nMouseID is the id of the button
  // under the pointer.
  if (g_bRawLeftClick && inHover && under && under->IsDisabled() && g_nPlaySubState == 2)
    OnDisabledButtonClick(m_nMouseID);
}

// ---- buttons ----

CFenGuiMgr* CBarMenuBase::GetGuiMgr() { return g_pPlayGui; }

CMapPlot* CBarMenuBase::GetSelectedPlot() { return g_MapMgr.GetSelectedPlot(); }

CHouse* CBarMenuBase::GetSelectedHouse() {
  CMapPlot* plot = GetSelectedPlot();
  return plot ? plot->GetHouse() : nullptr;
}

CImage* CBarMenuBase::GetPlateImage() { return FindFrame("GAME_BAR_MENUS_PLATES", 1); }

// An id without a name gives an empty string, never null, so the result can be printed directly.
const char* CBarMenuBase::GetCommandName(int id) {
  switch (id) {
    case 3024: case 3041: return "Buy";
    case 3025: case 3042: return "Sell";
    case 3026: case 3043: return "Unlist";
    case 3027: return "Upgrade";
    case 3028: return "Repair";
    case 3029: return "Demolish";
    case 3044: return "Liquidate";
    case 3045: return "Construct House";
    case 3046: return "Construct Building";
    case 3361: return "Demolish Building";
    default: return "";
  }
}

void CBarMenuBase::SetPointerQuery(BarPointerQuery query) { s_pfnPointer = query; }

bool CBarMenuBase::AddGuiButton(int id, int x, int y, const char* setName, bool disabled, bool noHover,
                                int widen) {
  CFenGuiMgr* gui = GetGuiMgr();
  CVex* vex = Bar_Engine();
  if (!setName || !gui || !vex) return false;
  auto* button = new CFenGuiVex32SpriteButtonCtrl;
  // Until AddControl succeeds the button belongs to this method, which is why both failure paths
  // delete it.
  if (!button->Init(id, x, y, 10, id, vex, setName, noHover ? 0 : 640)) {
    delete button;
    return false;
  }
  if (!gui->AddControl(button, true)) {
    delete button;
    return false;
  }
  // Comes before the pointer check below, so a disabled button does not light up.
  if (disabled) gui->DisableControl(id);
  // Grows the button's rectangle on both sides, not its picture: with widen 10, a span of 400 to
  // 450 becomes 390 to 460. The pointer test below uses the wider span.
  if (widen > 0) {
    RECT rc = button->GetRect();
    rc.left -= widen;
    rc.right += widen;
    button->SetRect(rc, false);
  }
  // A button made under a resting pointer lights up without waiting for the pointer to move.
  int px = 0, py = 0;
  if ((s_pfnPointer ? s_pfnPointer : RealPointer)(px, py)) {
    // The shared cursor position is refreshed too, so that the next Update compares against the
    // same point.
    g_xCursor = px;
    g_yCursor = py;
    // OnMouseMove takes coordinates relative to the button. Only if it ends up lit is the GUI
    // manager told, so that manager and button agree on what is hovered.
    if (button->IsPointInRect(px, py) && !button->IsDisabled() &&
        button->OnMouseMove(0, px - button->GetRectLeft(), py - button->GetRectTop()) && button->IsHilited()) {
      gui->SetHoverControl(button);
      gui->SetMouseControl(button);
    }
  }
  return true;
}

// False when no control has this id, so it can be called for a button that may not be there.
bool CBarMenuBase::RemoveGuiButton(int id) {
  CFenGuiMgr* gui = GetGuiMgr();
  return gui && gui->GetControlFromID(id) && gui->RemoveControl(id);
}

// Only the horizontal span varies; the height stays at 92 to 108 on the plate. Init's 625 and 640
// give 305 to 945.
void CBarMenuBase::SetButtonTextRectFromCenterWidth(int x, int width) {
  m_rcButtonText = RECT{x - width / 2, 92, x + width / 2, 108};
}

// ---- plate ----

void CBarMenuBase::Draw() {
  // The menu's content goes onto the plate before the plate is stamped on the screen.
  RenderPlate();
  DrawPlateToScreen();
}

// Covers the plate with a 1002 by 120 piece of the current tab's art, copied without a colour key
// so that every pixel replaces what an earlier draw left there. It fails without a tab or its
// image.
bool CBarMenuBase::CleanPlate() {
  CImage* plate = GetPlateImage();
  CBarTab* tab = g_Bar.GetCurrentTab();
  CImage* art = tab ? tab->GetImage(1) : nullptr;
  if (!plate || !art) return false;
  // The tab artwork under the plate is its background.
  return CopyClipped(plate, art, Rect(11, 13, 1013, 133), 0, 0, false);
}

bool CBarMenuBase::DrawPlateToScreen() {
  CImage* plate = GetPlateImage();
  CVex* vex = Bar_Engine();
  if (!plate || !vex || !vex->GetFixedMgr()) return false;
  // Puts the plate's centre at 512, 708 on the screen; DrawGuiButtonLabels relies on the same two
  // numbers.
  vex->GetFixedMgr()->AddTile(512, 708, plate, 0);
  ++s_nPlateStamps;
  return true;
}

int CBarMenuBase::GetPlateStampCount() { return s_nPlateStamps; }

// Replaces all three probes at once; passing null switches one off.
void CBarMenuBase::SetProbes(TextProbe text, KeyProbe key, ImageProbe image) {
  s_pfnTextProbe = text;
  s_pfnKeyProbe = key;
  s_pfnImageProbe = image;
}

void CBarMenuBase::NoteKey(const char* key) {
  // Reports the key before its text is loaded, so keys without a text are reported as well.
  if (s_pfnKeyProbe && key) s_pfnKeyProbe(key);
}

// Removes a last UTF-8 character that a full buffer cut short. For the bytes E2 82, the step back
// finds E2, which needs three bytes where only two are present, so the text now ends before E2.
// The pair C3 A9 is complete and stays.
void CBarMenuBase::CutToCharacter(char* text) {
  if (!text) return;
  size_t n = std::strlen(text);
  // Step back over continuation bytes to the lead byte of the last character.
  size_t lead = n;
  while (lead > 0 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80 && n - lead < 3) --lead;
  // The text is empty or holds nothing but continuation bytes, so there is no lead byte to judge.
  if (lead == 0) return;
  const unsigned char c = static_cast<unsigned char>(text[lead - 1]);
  size_t need = 1;
  if ((c & 0xE0) == 0xC0) need = 2;
  else if ((c & 0xF0) == 0xE0) need = 3;
  else if ((c & 0xF8) == 0xF0) need = 4;
  else if (c >= 0x80) need = 0;  // a stray continuation run: nothing to repair here
  // Plain ASCII has need 1 and is never cut; n - (lead - 1) is the number of bytes present from
  // the lead byte on.
  if (need > 1 && n - (lead - 1) < need) text[lead - 1] = '\0';
}

// Changes ASCII letters only, and only in English; bytes of longer UTF-8 characters are left
// alone, so the text stays valid.
void CBarMenuBase::UpperForLanguage(char* text) {
  if (!text || !g_bLanguageIsEnglish) return;
  for (char* p = text; *p; ++p)
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
}

// The way all text reaches the plate. Null or empty text draws nothing and returns false, which
// callers use to leave out matching parts, such as the icon in DrawLineWithIcon.
bool CBarMenuBase::DrawPlateText(const char* text, const RECT& rc, int height, int flags, DWORD colour) {
  if (!text || !*text) return false;
  CImage* plate = GetPlateImage();
  if (!plate || !plate->GetSurface()) return false;
  if (s_pfnTextProbe) s_pfnTextProbe(text, rc, height, flags);
  int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
  // 686 is the height of the small footer text, which gets the tighter spacing.
  const int spacing = height == 686 ? 5 : 25;
  g_FenText.Draw(plate->GetSurface(), text, l, t, r, b, "PRIMARY", 0, height, colour, 255, 1, 1, 0, 164, 0,
                 static_cast<unsigned>(flags), spacing);
  return true;
}

bool CBarMenuBase::DrawPlateTextFif(const char* key, const RECT& rc, int height, int flags, DWORD colour) {
  char text[511] = {};
  NoteKey(key);
  // A key that is not found falls back to empty text, so nothing is drawn and the result is false.
  FenInfoLoadString(key, text, sizeof text, "");
  CutToCharacter(text);
  return DrawPlateText(text, rc, height, flags, colour);
}

// Takes the centre of the picture, while CopyClipped wants the top left: a 40 by 20 image at 64,
// 68 is copied to 44, 58. The probe is told before the frame is looked up, so requests for absent
// images are seen as well.
bool CBarMenuBase::DrawImage(const char* setName, int frame, int x, int y, bool colourKey) {
  if (s_pfnImageProbe && setName) s_pfnImageProbe(setName, frame, x, y);
  CImage* image = FindFrame(setName, frame);
  if (!image) return false;
  return CopyClipped(GetPlateImage(), image, Rect(0, 0, image->GetWidth(), image->GetHeight()),
                     x - image->GetWidth() / 2, y - image->GetHeight() / 2, colourKey);
}

bool CBarMenuBase::DrawPicture(const char* setName, int frame) { return DrawImage(setName, frame, 64, 68); }

bool CBarMenuBase::DrawHeaderText(const char* text) { return DrawHeaderTextEx(text, Rect(8, 2, 500, 22)); }

bool CBarMenuBase::DrawHeaderTextEx(const char* text, const RECT& rc) { return DrawPlateText(text, rc, 900, 0x805); }

bool CBarMenuBase::DrawHeaderTextFif(const char* key) {
  char text[253] = {};
  NoteKey(key);
  FenInfoLoadString(key, text, sizeof text, "");
  CutToCharacter(text);
  return DrawHeaderText(text);
}

bool CBarMenuBase::DrawBodyText(const char* text) { return DrawBodyTextEx(text, Rect(128, 22, 360, 142)); }

bool CBarMenuBase::DrawBodyTextEx(const char* text, const RECT& rc) { return DrawPlateText(text, rc, 750, 0x805); }

// The small form changes only the text height; the area stays the same.
bool CBarMenuBase::DrawFooterText(const char* text, bool small) {
  return DrawPlateText(text, Rect(2, 115, 126, 142), small ? 686 : 750, 0x800);
}

bool CBarMenuBase::DrawButtonText(const char* text) { return DrawPlateText(text, m_rcButtonText, 800, 0xC10); }

bool CBarMenuBase::DrawMeterText(const char* text) { return DrawPlateText(text, Rect(425, 20, 825, 44), 950, 0x800); }

// Centres a 338 by 26 area on the given point.
bool CBarMenuBase::DrawMeterTextEx(const char* text, int x, int y) {
  return DrawPlateText(text, Rect(x - 169, y - 13, x + 169, y + 13), 950, 0x800);
}

bool CBarMenuBase::DrawMeterTextFif(const char* key) {
  char text[253] = {};
  NoteKey(key);
  FenInfoLoadString(key, text, sizeof text, "");
  CutToCharacter(text);
  return DrawMeterText(text);
}

bool CBarMenuBase::DrawMeterTextExFif(const char* key, int x, int y) {
  char text[253] = {};
  NoteKey(key);
  FenInfoLoadString(key, text, sizeof text, "");
  CutToCharacter(text);
  return DrawMeterTextEx(text, x, y);
}

bool CBarMenuBase::DrawProgressMeter() { return DrawImage("GAME_BAR_METERS", 2, 402, 67); }

bool CBarMenuBase::DrawProgressMeterEx(const char* kind) {
  // Printing a null string with %s is undefined, so it is refused first.
  if (!kind) return false;
  char name[96] = {};
  std::snprintf(name, sizeof name, "GAME_BAR_METERS_%s", kind);
  return DrawImage(name, 2, 625, 67);
}

bool CBarMenuBase::DrawHouseIcons() {
  CMapPlot* plot = GetSelectedPlot();
  CHouse* house = plot ? plot->GetHouse() : nullptr;
  if (!house || !GetPlateImage()) return false;
  // The icons stack upwards from 97 in steps of 20, and a condition that does not hold leaves no
  // gap: a prime plot whose house has a permit but nothing else shows them at 97 and 77.
  int y = 97;
  auto icon = [&](const char* set, int frame, int x, int dy) {
    // dy shifts this one icon only; the step to the next is always 20.
    DrawImage(set, frame, x, y + dy, true);
    y -= 20;
  };
  if (plot->IsPrime()) icon("GAME_HOUSES_ICONS_PRIME_BAR", 1, 23, 0);
  // The sign picks the set and the size picks the frame, five points to a frame: an appeal of -10
  // shows frame 2 of the negative set.
  if (const int appeal = house->GetAppeal(); appeal != 0)
    icon(appeal > 0 ? "GAME_HOUSES_ICONS_APPEAL_POS" : "GAME_HOUSES_ICONS_APPEAL_NEG", (appeal < 0 ? -appeal : appeal) / 5,
         33, 0);
  if (house->IsInspected()) icon("GAME_HOUSES_ICONS_INSPECTED_BAR", 1, 21, 0);
  if (house->HasTechs()) icon("GAME_HOUSES_ICONS_STATIONED_BAR", 1, 21, 0);
  if (house->HasPermit() && house->GetUpgradeLevel() <= 3) icon("GAME_HOUSES_ICONS_PERMIT_BAR", 1, 21, 0);
  if (house->IsDonating()) icon("GAME_HOUSES_ICONS_DONATE_BAR", 1, 21, 0);
  if (house->IsWorkerLightning()) icon("GAME_HOUSES_ICONS_LIGHTNING_BAR", 1, 23, -1);
  if (house->IsTechLightning()) icon("GAME_HOUSES_ICONS_LIGHTNING_BAR", 1, 23, -1);
  // The saver and upgrade pictures have fixed places and take no room in the stack; their level is
  // the frame number.
  if (house->GetSaverLevel() > 0) DrawImage("GAME_BAR_ICONS_SAVERS", house->GetSaverLevel(), 65, 90, true);
  if (house->GetUpgradeLevel() > 0) DrawImage("GAME_BAR_ICONS_UPGRADES", house->GetUpgradeLevel(), 65, 100, true);
  return true;
}

bool CBarMenuBase::DrawGuiButtonLabels(int id, const char* above, const char* below) {
  CFenGuiMgr* gui = GetGuiMgr();
  CImage* plate = GetPlateImage();
  CFenGuiCtrl* control = gui ? gui->GetControlFromID(id) : nullptr;
  if (!control || !plate) return false;
  RECT rc = control->GetRect();
  // Turns screen coordinates into plate coordinates, the plate being centred at 512, 708. For a
  // plate of 1002 by 120 the offsets are -11 and -648, so a button corner at 400, 690 becomes 389,
  // 42.
  const int dx = plate->GetWidth() / 2 - 512, dy = plate->GetHeight() / 2 - 708;
  rc = Rect(rc.left + dx, rc.top + dy, rc.right + dx, rc.bottom + dy);
  // Either label may be null or empty; DrawPlateText then skips it and the result is still true.
  DrawPlateText(above, Rect(rc.left - 15, rc.top - 10, rc.right + 15, rc.top + 2), 600, 0x812);
  DrawPlateText(below, Rect(rc.left - 15, rc.bottom, rc.right + 15, rc.bottom + 12), 600, 0x811);
  return true;
}

// ---- line items ----

bool CBarMenuBase::GetLineItemIconCoord(int row, int& x, int& y) {
  // Rows count from 1 to 5, and any other row leaves x and y untouched. Row 1 lies at y 30 and row
  // 5 at y 106, 19 apart.
  if (row < 1 || row > 5) return false;
  x = 147;
  y = 11 + 19 * row;
  return true;
}

bool CBarMenuBase::GetLineItemRect(int row, RECT& rc) {
  int x = 0, y = 0;
  if (!GetLineItemIconCoord(row, x, y)) return false;
  // The text starts 15 to the right of the icon's centre: row 1 gets 162 to 352 across and 23 to
  // 39 down.
  rc = Rect(x + 15, y - 7, x + 205, y + 9);
  return true;
}

bool CBarMenuBase::DrawLineItemIconEx(int row, const char* name, int frame) {
  int x = 0, y = 0;
  if (!name || !GetLineItemIconCoord(row, x, y)) return false;
  char set[96] = {};
  std::snprintf(set, sizeof set, "GAME_BAR_ICONS_%s", name);
  return DrawImage(set, frame, x, y);
}

bool CBarMenuBase::DrawLineItemIcon(int row, const char* name, bool met) {
  // The frame carries the meaning: 2 for a requirement that is met, 3 for one that is not.
  return DrawLineItemIconEx(row, name, met ? 2 : 3);
}

bool CBarMenuBase::DrawLineItemText(int row, const char* text, bool withoutIcon) {
  RECT rc{};
  if (!GetLineItemRect(row, rc)) return false;
  // Moves the text into the icon's place without widening it: 162 to 352 becomes 134 to 324.
  if (withoutIcon) {
    rc.left -= 28;
    rc.right -= 28;
  }
  return DrawPlateText(text, rc, 750, 0x805);
}

bool CBarMenuBase::DrawLineItemTextFif(int row, const char* key, bool withoutIcon) {
  char text[253] = {};
  NoteKey(key);
  FenInfoLoadString(key, text, sizeof text, "");
  CutToCharacter(text);
  return DrawLineItemText(row, text, withoutIcon);
}

bool CBarMenuBase::DrawLineWithIcon(int row, const char* text, const char* icon, int frame) {
  // An icon never appears beside an empty line. Once the text is drawn, a missing icon does not
  // count as a failure.
  if (!DrawLineItemText(row, text, false)) return false;
  DrawLineItemIconEx(row, icon, frame);
  return true;
}

// met chooses both the text key and the icon frame. Callers whose wording does not change, such as
// DrawLineItem_Workers, pass the same key twice, so only the icon tells the two cases apart.
bool CBarMenuBase::DrawPairLine(int row, const char* metKey, const char* unmetKey, const char* def, int number,
                                const char* icon, bool met) {
  if (row < 1 || row > 5) return false;
  char text[128] = {};
  Format(text, sizeof text, met ? metKey : unmetKey, def, number);
  return DrawLineWithIcon(row, text, icon, met ? 2 : 3);
}

bool CBarMenuBase::DrawLineItem_Cost(int row, int amount, bool met) {
  if (row < 1 || row > 5) return false;
  char money[64] = {};
  // The amount is turned into text first, since the line's format takes it as %s.
  Utils_FormatMoneyString(money, sizeof money, amount);
  char text[160] = {};
  Format(text, sizeof text, "FIS_BASE_1", "Cost: %s", money);
  return DrawLineWithIcon(row, text, "MONEY", met ? 2 : 3);
}

bool CBarMenuBase::DrawLineItem_Offer(int row, int amount, bool met) {
  if (row < 1 || row > 5) return false;
  char money[64] = {};
  Utils_FormatMoneyString(money, sizeof money, amount);
  char text[160] = {};
  Format(text, sizeof text, "FIS_BASE_OFFER", "Offer: %s", money);
  return DrawLineWithIcon(row, text, "MONEY", met ? 2 : 3);
}

bool CBarMenuBase::DrawLineItem_Materials(int row, int number, bool met) {
  if (row < 1 || row > 5) return false;
  char value[64] = {};
  Utils_FormatNumberStringWithCommas(value, sizeof value, number, nullptr);
  char text[160] = {};
  Format(text, sizeof text, "FIS_BASE_3", "Materials: %s", value);
  return DrawLineWithIcon(row, text, "MATERIALS", met ? 2 : 3);
}

bool CBarMenuBase::DrawLineItem_Workers(int row, int n, bool met) {
  return DrawPairLine(row, "FIS_BASE_2", "FIS_BASE_2", "Workers: %i", n, "WORKERS", met);
}
bool CBarMenuBase::DrawLineItem_Techs(int row, int n, bool met) {
  return DrawPairLine(row, "FIS_BASE_17", "FIS_BASE_17", "Technicians: %i", n, "TECHS", met);
}
bool CBarMenuBase::DrawLineItem_Blueprint(int row, int n, bool met) {
  return DrawPairLine(row, "FIS_BASE_4", "FIS_BASE_5", "Blueprint: %i", n, "BLUEPRINTS", met);
}
bool CBarMenuBase::DrawLineItem_WorkShop(int row, int n, bool met) {
  return DrawPairLine(row, "FIS_BASE_6", "FIS_BASE_7", "Workshop: %i", n, "WORKSHOP", met);
}
bool CBarMenuBase::DrawLineItem_SawMill(int row, int n, bool met) {
  return DrawPairLine(row, "FIS_BASE_8", "FIS_BASE_9", "Sawmill: %i", n, "SAWMILL", met);
}
bool CBarMenuBase::DrawLineItem_Permit(int row, int n, bool met) {
  return DrawPairLine(row, "FIS_BASE_10", "FIS_BASE_11", "Permit: %i", n, "PERMIT", met);
}
bool CBarMenuBase::DrawLineItem_Prime(int row, int n, bool met) {
  return DrawPairLine(row, "FIS_BASE_12", "FIS_BASE_13", "Prime lot: %i", n, "PRIME", met);
}
bool CBarMenuBase::DrawLineItem_GardenCenter(int row, int n, bool met) {
  return DrawPairLine(row, "FIS_BASE_14", "FIS_BASE_15", "Garden center: %i", n, "GARDENCENTER", met);
}
bool CBarMenuBase::DrawLineItem_TechCenter(int row, int n, bool met) {
  return DrawPairLine(row, "FIS_BASE_18", "FIS_BASE_19", "Tech center: %i", n, "TECHCENTER", met);
}
bool CBarMenuBase::DrawLineItem_BusinessCenter(int row, int n, bool met) {
  return DrawPairLine(row, "FIS_BASE_20", "FIS_BASE_21", "Business center: %i", n, "BUSINESSCENTER", met);
}

bool CBarMenuBase::DrawLineItem_Unique(int row, int frame) {
  if (row < 1 || row > 5) return false;
  char text[128] = {};
  Format(text, sizeof text, "FIS_BASE_16", "Unique");
  return DrawLineWithIcon(row, text, "UNIQUE", frame);
}

bool CBarMenuBase::DrawLineItem_Money(int row, const char* label, int amount) {
  if (!label || row < 1 || row > 5) return false;
  char money[64] = {};
  Utils_FormatMoneyString(money, sizeof money, amount);
  char text[192] = {};
  std::snprintf(text, sizeof text, "%s %s", label, money);
  // snprintf can cut a long line in the middle of a character, so the end is repaired before
  // drawing.
  CutToCharacter(text);
  return DrawLineItemText(row, text, true);
}

bool CBarMenuBase::DrawLineItemFif_Money(int row, const char* key, int amount) {
  char label[121] = {};
  NoteKey(key);
  FenInfoLoadString(key, label, sizeof label, "");
  CutToCharacter(label);
  return DrawLineItem_Money(row, label, amount);
}

bool CBarMenuBase::DrawLineItem_Pagragraph(int row, const char* text, int extraWidth) {
  int x = 0, y = 0;
  if (!GetLineItemIconCoord(row, x, y)) return false;
  // The paragraph begins at its row and always ends at 120, so a later row leaves less room: 97
  // high from row 1, 21 from row 5. extraWidth moves only the right edge.
  return DrawPlateText(text, Rect(134, y - 7, 352 + extraWidth, 120), 750, 0x805);
}

bool CBarMenuBase::DrawLineItemFif_Pagragraph(int row, const char* key) {
  char text[405] = {};
  NoteKey(key);
  FenInfoLoadString(key, text, sizeof text, "");
  CutToCharacter(text);
  return DrawLineItem_Pagragraph(row, text, 0);
}

// ---- unlock schedule ----

bool CBarMenuBase::IsBarMenuButtonLocked(int id) {
  // The order decides: play mode 1 opens everything, even on a tutorial level, and a tutorial
  // level ignores the table and leaves only button 3061 open.
  if (g_nPlayMode == 1) return false;
  if (g_LevelMgr.IsTutorialLevel()) return id != 3061;
  // The level table applies to track 2 alone; on other tracks nothing is locked from here on.
  if (g_nTrack != 2) return false;
  // Both flags are needed, so the unlock switch has no effect outside development mode.
  if (g_bDevMode && g_bDevUnlockStructures) return false;
  for (const SUnlock& row : kUnlocks)
    if (row.id == id) return g_nLevel < row.level;
  return false;
}

// ---- record ----

BYTE* CBarMenuBase::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  // Only the type is saved, since buttons, sprites and text areas can be rebuilt from it.
  w.Int(m_nType);
  return w.Pos();
}

const BYTE* CBarMenuBase::Load(const BYTE* in, const BYTE* end) {
  CFenBlockReader r(in, end);
  int type = 0;
  // A menu that already has a type accepts only a record of that same type, while one with type 0
  // takes any type in the table. A refused record changes nothing.
  if (!r.Int(type) || !BarMenu_FindType(type) || (m_nType != 0 && type != m_nType)) return nullptr;
  m_nType = type;
  // Restores the same text area as Init. Buttons and sprites are not created here, so they have to
  // be added separately.
  SetButtonTextRectFromCenterWidth(625, 640);
  return r.Pos();
}

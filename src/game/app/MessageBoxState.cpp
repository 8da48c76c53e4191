// The modal message box: requests, set-up and drawing of the box, its buttons, keys and the
// result command posted to the game window when it closes.
#include "game/app/MessageBoxState.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/fen/FenInfoLoad.h"
#include "base/fen/FenTime.h"
#include "base/fen/Utils.h"
#include "base/platform/Clock.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "base/platform/WinMisc.h"
#include "base/rez/RezMgr.h"
#include "devices/display/DirectSurf.h"
#include "framework/FenGameWnd.h"
#include "framework/FenText.h"
#include "game/app/Cursor.h"
#include "game/sound/Sounds.h"
#include "game/app/GameText.h"
#include "game/app/MessageBoxCtrls.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/Page.h"
#include "vex/PageMgr.h"
#include "vex/Vex.h"

// A caller's request is kept in static fields, because the state object that shows it is opened
// later through the state manager. Do or DoFif fills in the text, Request stores the rest and
// pushes the state, and Init and Setup then compose the box over a repaint of the screen beneath.
// Button rows, not command ids, are what the static button fields hold. A key or button command
// ends in OnCommand, which records the answer, pops the state and posts the result. Finish puts
// most request fields back to their defaults, so settings such as box id or font size must be made
// anew before each request.
bool g_bLanguageIsEnglish = true;

namespace {

// This table and s_aryButtonSets run in parallel: row 3 pairs command 42036 with GAME_BUTTONS_YES.
// Add or move entries in both alike, since kNumRows is counted from this one and bounds both. Row
// 0 stands for no button.
constexpr int s_aryButtonIDs[] = {0,     42032, 42033, 42036, 42037, 42034, 42035,
                                  42101, 42102, 42103, 42031, 42120, 42121, 42122};
constexpr char s_aryButtonSets[][64] = {"",
                                        "GAME_BUTTONS_OK",
                                        "GAME_BUTTONS_CANCEL",
                                        "GAME_BUTTONS_YES",
                                        "GAME_BUTTONS_NO",
                                        "GAME_BUTTONS_NEXT",
                                        "GAME_BUTTONS_BACK",
                                        "GAME_BUTTONS_MOREGAMES",
                                        "GAME_BUTTONS_DLGNOTHANKS",
                                        "GAME_BUTTONS_DLGSUBMIT",
                                        "GAME_BUTTONS_ONLINESUPPORT",
                                        "GAME_BUTTONS_SEND",
                                        "GAME_BUTTONS_CONTINUEGAME",
                                        "GAME_BUTTONS_NEWGAME"};
constexpr int kNumRows = int(sizeof s_aryButtonIDs / sizeof s_aryButtonIDs[0]);
// Used for layout when a button's picture is not available, so the positions can still be worked
// out.
constexpr int kDefaultButtonWidth = 108;
constexpr int kButtonFlags = 640;  // hilite on hover, keep hover, grow sound
// Screens that open without the pop-up sound: the how-to-play pages and the mode chooser.
constexpr DWORD kGameplayStateID = 21;
constexpr DWORD kModeStateID = 27;

// Gives null when there is no image manager or the set name is null or empty, as it is for row 0.
CImage* FrameOf(const char* set, int n) {
  CImageMgr* images = g_Vex.GetImageMgr();
  return images && set && *set ? images->GetImage(set, n) : nullptr;
}

int ButtonWidth(int row) {
  CImage* frame = FrameOf(CMessageBoxState::ButtonIndexToImageSet(row), 1);
  return frame ? frame->GetWidth() : kDefaultButtonWidth;
}

// Always terminates the copy and cuts what does not fit; a null source gives an empty string.
void CopyCut(char* dst, size_t size, const char* src) { std::snprintf(dst, size, "%s", src ? src : ""); }

// A string resource cut to at most `keep` characters. The resource is read whole first: a text
// longer than the destination is cut rather than lost.
void LoadStringCut(int resID, char* dst, size_t keep) {
  std::vector<char> whole(65536, '\0');
  // A failed load gives an empty text.
  if (LoadString(nullptr, UINT(resID), whole.data(), int(whole.size())) <= 0) whole[0] = '\0';
  // The destination needs room for keep + 1 bytes: callers pass 1022 for the 1024-byte body and
  // 253 for a 254-byte title.
  const size_t n = std::min(std::strlen(whole.data()), keep);
  std::memcpy(dst, whole.data(), n);
  dst[n] = '\0';
}

}  // namespace

// The caller owns the returned button. Null means its Init failed, and the half-made button has
// already been deleted.
CMessageBoxButtonCtrl* MessageBox_CreateButton(const char* imageSet, int x, int y, int command, int flags) {
  auto* button = new CMessageBoxButtonCtrl();
  if (!button->Init(1, x, y, command, &g_Vex, imageSet, 0, flags)) {
    delete button;
    return nullptr;
  }
  return button;
}

int CMessageBoxState::m_nID = 0;
// A row of the button table, not a command id; row 1 is the OK button. The other three start at 0,
// for no button.
int CMessageBoxState::m_nButton1 = 1;
int CMessageBoxState::m_nButton2 = 0;
int CMessageBoxState::m_nButton3 = 0;
int CMessageBoxState::m_nButton4 = 0;
int CMessageBoxState::m_nButtonPressed = 0;
char CMessageBoxState::m_sTitleText[256] = {};
bool CMessageBoxState::m_bTitleTextIsImageName = false;
char CMessageBoxState::m_sBodyText[1024] = {};
int CMessageBoxState::m_nTitleResID = 0;
int CMessageBoxState::m_nBodyResID = 0;
int CMessageBoxState::m_nTitleFontSize = 20;
int CMessageBoxState::m_nBodyFontSize = 16;
// Chooses the frame of the box picture and also the frame of the header picture when the title is
// an image name.
int CMessageBoxState::m_nBoxID = 1;
int CMessageBoxState::m_nBoxXAdjust = 0;
int CMessageBoxState::m_nBoxYAdjust = 0;
int CMessageBoxState::m_nTextYAdjust = 0;
// A box with at most this many buttons is marked click-to-exit.
int CMessageBoxState::m_nNumButtonsLimitForClickToExit = 1;
bool CMessageBoxState::m_bDoDarken = false;
bool CMessageBoxState::m_bDontUpperCaseBodyText = false;
bool CMessageBoxState::m_bDoFades = false;
// Zero or less turns off both the fade and the transition between boxes.
int CMessageBoxState::m_nFadeTimeMS = 250;
// How see-through the screen becomes over black when darkening is on: 0 leaves it as it is, 128
// about half dark.
unsigned char CMessageBoxState::m_bFadeDarkenLevel = 128;
// Set by SetupTransitionFade, it makes the closing box skip its fade-out and the next one
// cross-fade from it; the end of that fade clears it.
bool CMessageBoxState::m_bDialogTransitionFade = false;
// The open box's drawer, which the box's controls draw through. It points into a state object, so
// it must be cleared before that object goes.
CMessageBoxDrawFenFontVex32* CMessageBoxState::s_pMBDraw = nullptr;
// While true, controls drop their saved backgrounds when drawn, since those were copied from a box
// that has been redrawn.
bool CMessageBoxState::s_bResetControlBackgrounds = false;

CMessageBoxState::CMessageBoxState() = default;

CMessageBoxState::~CMessageBoxState() {
  m_Gui.Term();
  m_Draw.Term();
  // Cleared only if it is still this box's drawer, so that another box's pointer survives.
  if (s_pMBDraw == &m_Draw) s_pMBDraw = nullptr;
}

// An unknown command gives row 0, so a request with one simply has no button there. For example,
// 42036 gives row 3.
int CMessageBoxState::ButtonTypeToButtonIndex(int command) {
  if (command == 0) return 0;
  for (int row = 1; row < kNumRows; ++row)
    if (s_aryButtonIDs[row] == command) return row;
  return 0;
}

int CMessageBoxState::ButtonIndexToButtonType(int row) {
  return row >= 0 && row < kNumRows ? s_aryButtonIDs[row] : 0;
}

const char* CMessageBoxState::ButtonIndexToImageSet(int row) {
  return row >= 0 && row < kNumRows ? s_aryButtonSets[row] : "";
}

// Expects the body text to be in m_sBodyText already. When the push fails it still posts a result
// with no button pressed, so a caller waiting on that message is answered although this returns
// false.
bool CMessageBoxState::Request(int id, const char* title, int button1, int button2, int button3, int button4,
                               bool titleIsImage, int bodyFontSize, bool darken) {
  m_nID = id;
  m_bTitleTextIsImageName = titleIsImage;
  m_nBodyFontSize = bodyFontSize;
  m_bDoDarken = darken;
  CopyCut(m_sTitleText, sizeof m_sTitleText, title);
  // An image set name keeps its case because it is looked up as given. The cast keeps toupper
  // defined for bytes above 127.
  if (!titleIsImage && g_bLanguageIsEnglish)
    for (char* c = m_sTitleText; *c; ++c) *c = char(std::toupper(static_cast<unsigned char>(*c)));
  m_nButton1 = ButtonTypeToButtonIndex(button1);
  m_nButton2 = ButtonTypeToButtonIndex(button2);
  m_nButton3 = ButtonTypeToButtonIndex(button3);
  m_nButton4 = ButtonTypeToButtonIndex(button4);
  if (g_StateMgr.PushState(kMessageBoxStateID, 0, nullptr, 0)) return true;
  // The caller waits for the result: answer at once with no button rather than leave it hanging.
  Utils_LogTrace("WARNING - Message box %i could not be opened\n", id);
  m_nButtonPressed = 0;
  ::PostMessage(g_hWnd, WM_COMMAND, kMessageBoxResultCommand, id);
  return false;
}

bool CMessageBoxState::Do(int id, const char* title, const char* body, int button1, int button2, int button3,
                          int button4, bool titleIsImage, int bodyFontSize, bool darken) {
  // Tested before any static field is touched, because a box already open reads its text from them
  // again on each repaint. A request dropped here posts no result message, unlike one whose push
  // fails.
  if (g_StateMgr.ExistSaveState()) {
    Utils_LogTrace("WARNING - Message box %i dropped: a screen is already pushed\n", id);
    return false;
  }
  CopyCut(m_sBodyText, sizeof m_sBodyText, body);
  return Request(id, title, button1, button2, button3, button4, titleIsImage, bodyFontSize, darken);
}

bool CMessageBoxState::Do(int id, const char* title, int bodyResID, int button1, int button2, int button3,
                          int button4, bool titleIsImage, int bodyFontSize, bool darken) {
  if (g_StateMgr.ExistSaveState()) {
    Utils_LogTrace("WARNING - Message box %i dropped: a screen is already pushed\n", id);
    return false;
  }
  LoadStringCut(bodyResID, m_sBodyText, 1022);
  return Request(id, title, button1, button2, button3, button4, titleIsImage, bodyFontSize, darken);
}

bool CMessageBoxState::Do(int id, int titleResID, int bodyResID, int button1, int button2, int button3, int button4,
                          bool titleIsImage, int bodyFontSize, bool darken) {
  if (g_StateMgr.ExistSaveState()) {
    Utils_LogTrace("WARNING - Message box %i dropped: a screen is already pushed\n", id);
    return false;
  }
  // A local buffer, as Request does the copying and upper-casing into m_sTitleText.
  char title[254];
  LoadStringCut(titleResID, title, 253);
  LoadStringCut(bodyResID, m_sBodyText, 1022);
  return Request(id, title, button1, button2, button3, button4, titleIsImage, bodyFontSize, darken);
}

bool CMessageBoxState::DoFif(int id, const char* title, const char* bodyKey, int button1, int button2, int button3,
                             int button4, bool titleIsImage, int bodyFontSize, bool darken) {
  if (g_StateMgr.ExistSaveState()) {
    Utils_LogTrace("WARNING - Message box %i dropped: a screen is already pushed\n", id);
    return false;
  }
  // Emptied first so that a null key shows no body text rather than what was left there.
  m_sBodyText[0] = '\0';
  if (bodyKey) FenInfoLoadString(bodyKey, m_sBodyText, int(sizeof m_sBodyText), "");
  return Request(id, title, button1, button2, button3, button4, titleIsImage, bodyFontSize, darken);
}

bool CMessageBoxState::Init(DWORD id, int param, void* data, DWORD flags) {
  s_bResetControlBackgrounds = false;
  CopyCut(m_szBoxSet, sizeof m_szBoxSet, "GAME_MESSAGEBOXES");
  m_nBoxFrame = m_nBoxID;
  if (CImageMgr* images = g_Vex.GetImageMgr())
    images->LoadImage(m_szBoxSet, m_nBoxFrame, &g_RezMgr, "GAME_IMAGES_MESSAGEBOXES");
  // Both keys start as OK, so a box with a lone OK button closes on Enter and on Escape.
  // AddGuiControls replaces them when the box has Yes, No or Cancel.
  m_nEnterCommand = m_nEscapeCommand = kMessageBoxOK;
  // A box that cannot show itself is refused rather than left as an invisible modal screen. Its
  // pictures are the game's own: it has no folder of its own to load.
  return Setup(id, param, data, flags | kStateNoLoad);
}

bool CMessageBoxState::Setup(DWORD id, int param, void* data, DWORD flags) {
  // Finish puts this time back, so game time does not advance by the time the box was open.
  m_dwSavedGameTime = g_dwGameTime;
  s_pMBDraw = &m_Draw;
  m_bClickToExit = false;
  CPageMgr* pages = g_Vex.IsValid() ? g_Vex.GetPageMgr() : nullptr;
  CVirtPage* back = pages ? pages->GetBackPage() : nullptr;
  if (!back || !back->GetSurface()) return false;
  m_rcBox = back->GetSurface()->GetRect();
  if (!CBaseState::Init(id, param, data, flags)) return false;
  // The screen beneath is repainted and the dynamic objects drawn before BuildBox copies the work
  // page, so the box is composed over a current picture.
  if (auto* under = dynamic_cast<CBaseState*>(g_StateMgr.GetSaveState())) under->OnRePaint(true);
  g_Vex.DrawDynamicObjects();
  // The drawer must be ready before UseClearedScratch and BuildBox, which both work through it.
  if (!m_Draw.Init(&g_Vex, true, m_bDoFades, true)) return false;
  if (m_bDoFades) UseClearedScratch();
  // A box that cannot show itself is refused (Init passes this on) rather than left as an
  // invisible modal screen.
  if (!BuildBox(true)) return false;
  if (id != kGameplayStateID && id != kModeStateID) Sounds_DialogPopup();
  Fen_ForceShowCursor();
  return true;
}

// Prepares the off-screen surface on which a fading box is composed and makes it the drawer's
// target. Without a scratch surface nothing changes, and BuildBox falls back to the back page.
void CMessageBoxState::UseClearedScratch() {
  CDirectSurf* scratch = CMessageBoxDrawFenFontVex32::GetScratchSurf();
  if (!scratch) return;
  // What lies under the box's see-through corners is the screen, not an older box.
  if (CDirectSurf* under = CMessageBoxDrawFenFontVex32::GetBackPageCopySurf()) scratch->Blt(under);
  // The mask starts at 0 everywhere, so coverage comes only from what is drawn for this box.
  scratch->CreateAlphaMask(0);
  m_Draw.SetDestSurf(scratch);
}

bool CMessageBoxState::BuildBoxSetup(bool fromWorkPage) {
  CPageMgr* pages = g_Vex.IsValid() ? g_Vex.GetPageMgr() : nullptr;
  if (!pages) return false;
  // The page is copied first, since the box is drawn over the result; the other way round the copy
  // would wipe out a box drawn on the back page.
  if (fromWorkPage)
    pages->CopyWorkPageToBackPage();
  else
    pages->CopyViewPageToBackPage();
  CImage* frame = FrameOf(m_szBoxSet, m_nBoxFrame);
  CVirtPage* back = pages->GetBackPage();
  if (!frame || !frame->GetSurface() || !back || !back->GetSurface()) return false;
  m_nPageWidth = back->GetWidth();
  m_nPageHeight = back->GetHeight();
  m_nBoxWidth = frame->GetWidth();
  m_nBoxHeight = frame->GetHeight();
  // Centres the box, then shifts it by the adjustments: an 800-wide page and a 400-wide box with
  // no adjustment give 400 + 0 - 200 = 200.
  m_nBoxLeft = m_nPageWidth / 2 + m_nBoxXAdjust - m_nBoxWidth / 2;
  m_nBoxTop = m_nPageHeight / 2 + m_nBoxYAdjust - m_nBoxHeight / 2;
  m_Draw.Draw(m_nBoxLeft, m_nBoxTop, frame->GetSurface(), false);
  // Fade uses this rectangle as both source and target, so only the box area is blended.
  m_rcBox = RECT{m_nBoxLeft, m_nBoxTop, m_nBoxLeft + m_nBoxWidth, m_nBoxTop + m_nBoxHeight};
  return true;
}

bool CMessageBoxState::BuildBox(bool fromWorkPage) {
  if (!BuildBoxSetup(fromWorkPage)) return false;
  // The box has just been redrawn, so any background a control saved earlier no longer matches it.
  s_bResetControlBackgrounds = true;
  CVirtPage* back = g_Vex.GetPageMgr()->GetBackPage();
  // Text must land on the same surface as the box picture: the scratch surface for a fading box,
  // otherwise the back page.
  CDirectSurf* dest = m_bDoFades ? CMessageBoxDrawFenFontVex32::GetScratchSurf() : nullptr;
  if (!dest) dest = back ? back->GetSurface() : nullptr;
  if (!dest) return false;
  const int left = m_nBoxLeft, top = m_nBoxTop, right = m_nBoxLeft + m_nBoxWidth;
  CImage* header = nullptr;
  if (m_bTitleTextIsImageName) {
    // Not null here: BuildBoxSetup has already fetched the box frame through this manager and
    // would have failed without it.
    CImageMgr* images = g_Vex.GetImageMgr();
    // The set named by the title comes first, then the default header set. If neither exists, the
    // game's title is drawn as text instead.
    const char* setName = images->ExistImageSet(m_sTitleText) ? m_sTitleText
                          : images->ExistImageSet("GAME_MESSAGEBOXHEADERS_DEFAULT") ? "GAME_MESSAGEBOXHEADERS_DEFAULT"
                                                                                      : nullptr;
    if (setName) {
      header = images->GetImage(setName, m_nBoxID);
    } else {
      char title[129];
      FenInfoLoadString("GAME_TITLE", title, int(sizeof title), "Ardenvale 4: Sunward");
      if (g_bLanguageIsEnglish)
        for (char* c = title; *c; ++c) *c = char(std::toupper(static_cast<unsigned char>(*c)));
      m_Draw.DrawColorShadowText(dest, title, left + 50, top + 41, right - 50, top + 41, m_nTitleFontSize, 2, 2,
                                 "Title", &g_FenText, 255, 128, 255, 255, 255, 242, 101, 34);
    }
  } else {
    m_Draw.DrawColorShadowText(dest, m_sTitleText, left + 50, top + 50, right - 50, top + 46, m_nTitleFontSize + 6, 2,
                               2, "Title", &g_FenText, 255, 255, 255, 255, 255, 0, 0, 0);
  }
  // The body runs from 60 below the box top to 40 above its bottom, with 24 at each side: a
  // 300-high box gives it 60 to 260. m_nTextYAdjust moves both edges together.
  m_Draw.DrawColorShadowText(dest, m_sBodyText, left + 24, top + m_nTextYAdjust + 60, right - 24,
                             top + m_nBoxHeight + m_nTextYAdjust - 40, m_nBodyFontSize, 1, 1, "Primary", &g_FenText,
                             255, 200, 255, 255, 255, 0, 0, 0);
  // Drawn after the body text, so it covers whatever it overlaps.
  if (header && header->GetSurface())
    m_Draw.Draw(m_nPageWidth / 2 - header->GetWidth() / 2 - 2,
                m_nPageHeight / 2 - m_nBoxHeight / 2 - header->GetHeight() / 2 + 74, header->GetSurface(), false);
  return BuildBoxFinish(fromWorkPage);
}

// The buttons are drawn before anything is shown, so a fade brings them in together with the box.
bool CMessageBoxState::BuildBoxFinish(bool) {
  AddGuiControls();
  m_Gui.Draw(true);
  s_bResetControlBackgrounds = false;
  if (m_bDoFades)
    Fade(true);
  else
    UpdateMBDisplay(true);
  return true;
}

void CMessageBoxState::AddGuiControls() {
  // Without a first button no controls are made, even if later ones were asked for.
  if (m_nButton1 <= 0) return;
  // BuildBox runs again on each repaint, so the old controls go first; otherwise the buttons would
  // pile up.
  m_Gui.Term();
  m_Gui.Init(g_hWnd, nullptr);
  s_bResetControlBackgrounds = false;
  int rows[4] = {m_nButton1};
  int count = 1;
  // Gaps are closed up: a box with only its first and third buttons is laid out as a box of two.
  for (int row : {m_nButton2, m_nButton3, m_nButton4})
    if (row > 0) rows[count++] = row;
  const int y = m_nBoxTop + m_nBoxHeight - 38;
  const int c = m_nBoxLeft + m_nBoxWidth / 2;
  const int w1 = ButtonWidth(rows[0]);
  int xs[4] = {c, 0, 0, 0};
  // The pair is centred with a gap of 20, taking the first button's width for both. With c = 400
  // and a width of 108 the centres are 336 and 464.
  if (count == 2) {
    xs[0] = c - (w1 + 20) / 2;
    xs[1] = xs[0] + w1 + 20;
  } else if (count == 3) {
    // The outer buttons stand 30 in from the box edges and the middle one is centred. A 400-wide
    // box at 200 with 108-wide buttons gives centres 284, 400 and 516.
    xs[0] = m_nBoxLeft + 30 + w1 / 2;
    xs[1] = c;
    xs[2] = m_nBoxLeft + m_nBoxWidth - 30 - ButtonWidth(rows[2]) / 2;
  } else if (count == 4) {
    const int d = (m_nBoxWidth - 32) / 3;
    xs[0] = m_nBoxLeft + 16;
    xs[1] = m_nBoxLeft + 16 + d;
    xs[2] = m_nBoxLeft + m_nBoxWidth - 16 - d;
    xs[3] = m_nBoxLeft + m_nBoxWidth - 16;
  }
  if (count <= m_nNumButtonsLimitForClickToExit) m_bClickToExit = true;
  for (int i = 0; i < count; ++i) {
    const int command = ButtonIndexToButtonType(rows[i]);
    // A Yes and No box thus answers Yes to Enter and No to Escape. If several buttons match, the
    // last one wins.
    if (command == kMessageBoxOK || command == kMessageBoxYes) m_nEnterCommand = command;
    if (command == kMessageBoxCancel || command == kMessageBoxNo) m_nEscapeCommand = command;
    CMessageBoxButtonCtrl* button = MessageBox_CreateButton(ButtonIndexToImageSet(rows[i]), xs[i], y, command, kButtonFlags);
    // A button the GUI refuses is still ours and is deleted here.
    if (button && !m_Gui.AddControl(button, true)) delete button;
  }
}

// Controls are updated before they are drawn, so a change of look shows in the same pass. The flag
// is cleared only after the drawing that had to see it.
bool CMessageBoxState::OnUpdate() {
  m_Gui.Update();
  m_Gui.Draw(false);
  s_bResetControlBackgrounds = false;
  UpdateMBDisplay(true);
  return true;
}

bool CMessageBoxState::OnPaint() {
  UpdateMBDisplay(true);
  return true;
}

// Works from the bottom up: the screen beneath, the dynamic objects, the copy and scratch surface
// for a fading box, and last the box itself.
bool CMessageBoxState::OnRePaint(bool) {
  if (!g_Vex.IsValid() || !g_Vex.GetPageMgr()) return false;
  if (auto* under = dynamic_cast<CBaseState*>(g_StateMgr.GetSaveState())) under->OnRePaint(true);
  g_Vex.DrawDynamicObjects();
  if (m_bDoFades) {
    CDirectSurf* copy = CMessageBoxDrawFenFontVex32::GetBackPageCopySurf();
    CVirtPage* work = g_Vex.GetPageMgr()->GetWorkPage();
    // The copy has to be renewed before UseClearedScratch, which fills the scratch surface from
    // it; Fade also draws it behind the box.
    if (copy && work && work->GetSurface()) copy->Blt(work->GetSurface());
    UseClearedScratch();
  }
  s_bResetControlBackgrounds = true;
  BuildBox(true);
  return true;
}

bool CMessageBoxState::OnMouseMove(WORD flags, int x, int y) { return m_Gui.OnMouseMove(flags, x, y); }

bool CMessageBoxState::OnLButtonDown(WORD flags, int x, int y) {
  // A click that hits no control does nothing, even for click-to-exit boxes.
  m_Gui.OnLButtonDown(flags, x, y);
  return true;
}

bool CMessageBoxState::OnLButtonUp(WORD flags, int x, int y) {
  m_Gui.OnLButtonUp(flags, x, y);
  return true;
}

// Posted rather than acted on, so the key handler returns before the box can close. The box id
// goes along as the message's last parameter.
void CMessageBoxState::PostCommand(int command) const { ::PostMessage(g_hWnd, WM_COMMAND, WPARAM(command), m_nID); }

bool CMessageBoxState::OnKeyDown(int key, LONG) {
  const int rows[4] = {m_nButton1, m_nButton2, m_nButton3, m_nButton4};
  // Unused rows are 0 and are skipped, so they match no command.
  auto has = [&](int command) {
    for (int row : rows)
      if (row > 0 && ButtonIndexToButtonType(row) == command) return true;
    return false;
  };
  // Enter and Space give the confirming answer and Escape the refusing one. Y and N count only if
  // the box has a Yes or a No button. Every key is reported as handled, so none passes to the
  // screen beneath.
  if (key == 13 || key == 32)
    PostCommand(m_nEnterCommand);
  else if (key == 27)
    PostCommand(m_nEscapeCommand);
  else if (key == 'Y' && has(kMessageBoxYes))
    PostCommand(m_nEnterCommand);
  else if (key == 'N' && has(kMessageBoxNo))
    PostCommand(m_nEscapeCommand);
  return true;
}

// Any command in the button table closes the box, whether or not this box shows that button. Other
// commands are returned as not handled.
bool CMessageBoxState::OnCommand(WORD, DWORD commandId, LONG) {
  bool inTable = false;
  for (int command : s_aryButtonIDs)
    if (DWORD(command) == commandId) inTable = true;
  if (!inTable) return false;
  // Finish leaves this field alone, so it can still be read when the result message arrives.
  m_nButtonPressed = int(commandId);
  OnUpdate();
  if (auto* under = dynamic_cast<CBaseState*>(g_StateMgr.GetSaveState())) under->OnRePaint(true);
  // Kept before the pop, because Finish sets m_nID to 0 and the result must carry the id of the
  // box that asked.
  const int id = m_nID;
  g_StateMgr.PopState();
  ::PostMessage(g_hWnd, WM_COMMAND, kMessageBoxResultCommand, id);
  return true;
}

void CMessageBoxState::Term() { Finish(); }

bool CMessageBoxState::Finish() {
  // The fade-out needs the drawer, its surfaces and the box rectangle, so it comes before
  // everything is ended.
  if (m_bDoFades) Fade(false);
  CBaseState::Term();
  m_Gui.Term();
  m_Draw.Term();
  if (s_pMBDraw == &m_Draw) s_pMBDraw = nullptr;
  Clear();
  g_dwGameTime = m_dwSavedGameTime;
  // From here the request fields return to their defaults, so one box's title, buttons, sizes and
  // offsets do not leak into the next. The fade settings are not reset and hold for later boxes.
  m_sTitleText[0] = '\0';
  m_bTitleTextIsImageName = false;
  m_nTitleResID = m_nBodyResID = 0;
  m_sBodyText[0] = '\0';
  m_nButton1 = 1;
  m_nButton2 = m_nButton3 = m_nButton4 = 0;
  m_nBoxID = 1;
  m_nID = 0;
  m_nBodyFontSize = 16;
  m_nTitleFontSize = 20;
  m_nNumButtonsLimitForClickToExit = 1;
  m_nTextYAdjust = m_nBoxXAdjust = m_nBoxYAdjust = 0;
  return true;
}

// Notes the game time of the change and returns the box itself, so that calls can be chained.
CMessageBoxState* CMessageBoxState::SetSubState(int subState) {
  m_nSubState = subState;
  m_dwSubStateTime = g_dwGameTime;
  return this;
}

// Runs its own loop and returns only when the fade is over, so nothing else on this thread
// proceeds for m_nFadeTimeMS. It uses system time, not game time.
void CMessageBoxState::Fade(bool fadeIn) {
  CPageMgr* pages = g_Vex.IsValid() ? g_Vex.GetPageMgr() : nullptr;
  CVirtPage* backPage = pages ? pages->GetBackPage() : nullptr;
  CDirectSurf* back = backPage ? backPage->GetSurface() : nullptr;
  if (!back || !m_bDoFades || m_nFadeTimeMS <= 0 || !m_Draw.IsInitialized()) return;
  // The next box cross-fades this one instead.
  if (!fadeIn && m_bDialogTransitionFade) return;
  CDirectSurf* scratch = CMessageBoxDrawFenFontVex32::GetScratchSurf();
  CDirectSurf* old = CMessageBoxDrawFenFontVex32::GetScratchSurfOld();
  CDirectSurf* under = CMessageBoxDrawFenFontVex32::GetBackPageCopySurf();
  const LONGLONG start = Fen_GetSystemTime_MS(), end = start + m_nFadeTimeMS;
  const LONGLONG level = m_bFadeDarkenLevel;
  // The scratch surface is the source from here on, so it must no longer be the drawer's target.
  m_Draw.SetDestSurf(nullptr);
  RECT whole = back->GetRect();
  // No real step equals -1, so the first frame is always drawn.
  int shown = -1;
  for (;;) {
    const LONGLONG now = Fen_GetSystemTime_MS();
    const bool past = now >= end;
    // 255 is invisible and 0 solid. A fade-in goes from 255 to 0 and a fade-out the other way, so
    // halfway through 250 ms either stands near 127.
    const int transparency = int(fadeIn ? Utils_ScaleToRange(start, end, 255LL, 0LL, now)
                                        : Utils_ScaleToRange(start, end, 0LL, 255LL, now));
    // A step that would look the same is skipped with a short sleep. Once the time is past the
    // frame is drawn regardless, so the final state reaches the screen.
    if (transparency == shown && !past) {
      Sleep(5);
      continue;
    }
    shown = transparency;
    // Between two boxes the screen stays at the full dark level, so it does not brighten and
    // darken again.
    const LONGLONG dark = m_bDialogTransitionFade ? level
                          : fadeIn               ? Utils_ScaleToRange(start, end, 0LL, level, now)
                                                 : Utils_ScaleToRange(start, end, level, 0LL, now);
    if (under) {
      // Every frame starts again from the clean screen copy, drawn whole with no pixel left out;
      // otherwise blended boxes would build up on each other.
      m_Draw.SetBlitWithTransparency(false);
      if (m_bDoDarken) {
        // The screen is blended over black, so the more see-through it is, the darker it looks.
        back->Fill(0);
        m_Draw.SetAlpha(true, BYTE(dark));
      }
      m_Draw.Draw(0, 0, under, false);
      m_Draw.SetAlpha(false, 0);
      m_Draw.SetBlitWithTransparency(true);
    }
    // The old box takes the complement of the new one's value: with the new one at 200 the old one
    // is at 55, so one goes as the other comes. The last frame leaves the old box out.
    if (m_bDialogTransitionFade && !past && old) back->BltAlphaMask(&whole, old, &whole, BYTE(255 - transparency), nullptr);
    // The last frame of a fade-out leaves the box out, so only the screen remains.
    if (scratch && (fadeIn || !past)) {
      m_Draw.SetSrcRect(&m_rcBox);
      m_Draw.SetDestRect(&m_rcBox);
      m_Draw.SetAlpha(true, BYTE(transparency));
      m_Draw.Draw(0, 0, scratch, false);
      m_Draw.SetAlpha(false, 0);
      m_Draw.SetSrcRect(nullptr);
      m_Draw.SetDestRect(nullptr);
    }
    UpdateMBDisplay(true);
    if (past) break;
  }
  // The transition serves one fade; later boxes fade normally unless it is set up again.
  m_bDialogTransitionFade = false;
}

// Call it while the current box is still open and composed on the scratch surface, before the next
// box draws over it. If fades are off or a surface is missing, the flag stays as it was and no
// picture is kept.
void CMessageBoxState::SetupTransitionFade() {
  CDirectSurf* scratch = CMessageBoxDrawFenFontVex32::GetScratchSurf();
  CDirectSurf* old = CMessageBoxDrawFenFontVex32::GetScratchSurfOld();
  if (!m_bDoFades || m_nFadeTimeMS <= 0 || !scratch || !old) return;
  old->Blt(scratch);
  // The mask has to exist before the box's own is copied into it; that copy keeps the see-through
  // corners see-through during the cross-fade.
  old->CreateAlphaMask(255);
  old->BltCopyAlphaMask(nullptr, scratch, nullptr);
  m_bDialogTransitionFade = true;
}

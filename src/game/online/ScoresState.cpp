// The scores screen: tabs, rows and their highlight, the menu button, music and leaving.
#include "game/online/ScoresState.h"

#include <cstdio>
#include <cstring>

#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "devices/display/DDrawTypes.h"
#include "devices/display/DirectSurf.h"
#include "framework/FenGameWnd.h"
#include "framework/FenGuiMgr.h"
#include "framework/FenGuiVexCtrls.h"
#include "game/app/Cursor.h"
#include "game/app/GameMgr.h"
#include "game/frontend/TitleState.h"
#include "game/online/HighScoreMgr.h"
#include "game/screenkit/Fades.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/screenkit/TextUtils.h"
#include "game/sound/MusicLoader.h"
#include "game/sound/Sounds.h"
#include "vex/DynamicMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/Page.h"
#include "vex/PageMgr.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"
#include "vex/VexSound.h"
#include "vex/VexSoundMgr.h"

namespace {
// Shows one score table at a time, chosen by a map tab and a kind tab. A tab click changes the
// selection and calls DisplayScoresNormal, which lays the table out as a list of text cells,
// redraws the pages if that list differs from the one last drawn, and then shows the frame. Tab
// highlights are hidden sprites switched on under the mouse. The GUI manager, the sprite pointers
// and s_bUiAdded are shared statics, so they are reset on entry and on leaving, not by
// construction.
CFenGuiMgr s_FenGui;
// Holds OnRePaint back until Init has chosen the tabs.
bool s_bUiAdded = false;

constexpr DWORD kHighlightSpriteID = 202, kLogoSpriteID = 1701;
constexpr DWORD kTitleStateID = 3, kEndlessStateID = 47;
// Tab rectangles, indexed from 1.
constexpr int s_aryLargeTab1X[7] = {0, 0, 163, 327, 491, 655, 819};
constexpr int s_aryLargeTab1Y[7] = {0, 129, 129, 129, 129, 129, 129};
constexpr int s_aryLargeTab1W[7] = {0, 164, 164, 164, 164, 164, 164};
constexpr int s_aryLargeTab1H[7] = {0, 45, 45, 45, 45, 45, 45};
constexpr int s_arySmallTab1X[4] = {0, 30, 194, 359};
constexpr int s_arySmallTab1Y[4] = {0, 185, 184, 184};
constexpr int s_arySmallTab1W[4] = {0, 163, 163, 163};
constexpr int s_arySmallTab1H[4] = {0, 49, 49, 49};
CSprite* s_aryLargeTabSprites[7] = {};
// Slot 0 is unused. The 18 sprites stand six deep on the three kind tabs: sprite i belongs to tab
// (i - 1) % 3 + 1, so 1, 4, 7 and so on share tab 1.
CSprite* s_arySmallTabSprites[19] = {};

// Columns: rank, name, workers, materials, time.
constexpr int kRankL = 203, kRankR = 235, kNameL = 246, kNameR = 561, kWorkersL = 569, kWorkersR = 622;
constexpr int kMaterialsL = 630, kMaterialsR = 714, kTimeL = 731, kTimeR = 816;
constexpr int kCellHeight = 12;
constexpr int kLastGameRowTop = 267;
// Rows count from 1 and are 21 pixels apart, so with the kind tabs present row 1 starts at 306 and
// row 2 at 327. Without those tabs the list moves up by 40.
int RowTop(int j) { return 285 + 21 * j - (g_bRemoveInternetHighScoreTabs ? 40 : 0); }

DWORD SurfColour(const CDirectSurf* surf, BYTE r, BYTE g, BYTE b) {
  return surf->GetDepth() > 16 ? (DWORD(r) << 16 | DWORD(g) << 8 | b) : CDirectSurf::RgbToWord(r, g, b);
}

CDirectSurf* PageSurf(CVirtPage* page) { return page ? page->GetSurface() : nullptr; }

// The whole frame, colour-keyed, onto the work and back pages; one pixel narrower and shorter for
// the kind tabs.
void Blit(const char* set, int frame, int x, int y, bool trimmed) {
  CImageMgr* images = g_Vex.GetImageMgr();
  CImage* image = images ? images->GetImage(set, frame) : nullptr;
  CPageMgr* pages = g_Vex.GetPageMgr();
  if (!image || !image->GetSurface() || !pages) return;
  RECT rect{0, 0, image->GetWidth() - (trimmed ? 1 : 0), image->GetHeight() - (trimmed ? 1 : 0)};
  for (CDirectSurf* page : {PageSurf(pages->GetWorkPage()), PageSurf(pages->GetBackPage())})
    if (page) page->BltFast(x, y, image->GetSurface(), &rect, DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY);
}
void DrawImage(const char* set, int frame, int x, int y) { Blit(set, frame, x, y, false); }
void DrawImageSpecialAlpha(const char* set, int frame, int x, int y) { Blit(set, frame, x, y, true); }

// Allows 2 pixels of slack on each side, so neighbouring tabs overlap. At x = 163 both map tabs 1
// and 2 match, and the search from 1 upwards gives tab 1.
bool OnTab(int x, int y, int left, int top, int w, int h) {
  return x >= left - 2 && x <= left + w + 2 && y >= top - 2 && y <= top + h + 2;
}

// Positions are worked out from the picture's middle, and the sprite starts hidden. If the picture
// or the sprite is unavailable the result is null, which Show accepts.
CSprite* AddHighlight(const char* set, int frame, int left, int top) {
  CImageMgr* images = g_Vex.GetImageMgr();
  CImage* image = images ? images->GetImage(set, frame) : nullptr;
  CDynamicMgr* dynamics = g_Vex.GetDynamicMgr();
  if (!image || !dynamics) return nullptr;
  CSprite* sprite = dynamics->AddSprite(kHighlightSpriteID, left + image->GetWidth() / 2,
                                        top + image->GetHeight() / 2 - 3, 1000, "DoNothing", 0);
  if (!sprite) return nullptr;
  sprite->SetImage(set, frame);
  sprite->SetDrawFlag(DRAWF_HIDDEN);
  return sprite;
}

void Show(CSprite* sprite, bool shown) {
  if (!sprite) return;
  if (shown)
    sprite->ClearDrawFlag(DRAWF_HIDDEN);
  else
    sprite->SetDrawFlag(DRAWF_HIDDEN);
}

// Levels count from 1 and the arrays from 0. A level or kind outside the range gives null, which
// LayOutBoard turns into a board without rows.
CHighScoreMgr* TableFor(int kind, int level) {
  if (level < 1 || level > kNumScoreMaps) return nullptr;
  switch (kind) {
    case CScoresState::kLocal:
      return &g_aryHighScoresLocal[level - 1];
    case CScoresState::kDaily:
      return &g_aryHighScoresDaily[level - 1];
    case CScoresState::kAllTime:
      return &g_aryHighScoresAllTime[level - 1];
    default:
      return nullptr;
  }
}
}  // namespace

CFenGuiMgr& CScoresState::GetGui() { return s_FenGui; }

// The flag is static and would outlive the screen, so it is cleared here as well as in Term.
CScoresState::~CScoresState() { s_bUiAdded = false; }

void CScoresState::Clear() {
  m_nKindTab = kLocal;
  m_nLevelTab = 1;
  m_DrawnBoard = Board{};
  CBaseState::Clear();
}

// The highlights and controls are made first, then the opening tab is chosen from the last game's
// ranks, and the first drawing comes last because it uses all of these.
bool CScoresState::Init(DWORD id, int param, void* data, DWORD flags) {
  {
    // Lives just as long as the base class's Init runs.
    CBusyCursor busy;
    if (!CBaseState::Init(id, param, data, flags)) return false;
  }
  m_nKindTab = kLocal;
  m_nLevelTab = g_nLevel;
  for (CSprite*& s : s_aryLargeTabSprites) s = nullptr;
  for (CSprite*& s : s_arySmallTabSprites) s = nullptr;
  for (int i = 1; i <= 6; ++i)
    s_aryLargeTabSprites[i] =
        AddHighlight("SCORES_LARGETABHIGHLIGHTS", i, s_aryLargeTab1X[i], s_aryLargeTab1Y[i]);
  if (!g_bRemoveInternetHighScoreTabs)
    for (int i = 1; i <= 18; ++i) {
      const int k = (i - 1) % 3 + 1;
      s_arySmallTabSprites[i] = AddHighlight("SCORES_SMALLTABHIGHLIGHTS", k, s_arySmallTab1X[k], s_arySmallTab1Y[k]);
    }
  s_bUiAdded = false;
  Fen_ForceShowCursor();
  AddGuiControls();
  // The all-time list is preferred when the last game is ranked within its shown rows, then the
  // daily list. A rank of 0 means unranked, so an all-time rank of 0 with a daily rank of 1 opens
  // the daily list.
  if (g_bRemoveInternetHighScoreTabs)
    m_nKindTab = kLocal;
  else if (g_nLastGameAllTimeRank >= 1 && g_nLastGameAllTimeRank <= kRows)
    m_nKindTab = kAllTime;
  else if ((g_nLastGameDailyRank >= 1 && g_nLastGameDailyRank <= kRows) || g_aryHighScoresLocal[0].GetNumEntries() == 0)
    m_nKindTab = kDaily;
  else
    m_nKindTab = kLocal;
  // From here on a repaint may draw the board, as the tabs have their final values.
  s_bUiAdded = true;
  if (CDynamicMgr* dynamics = g_Vex.IsValid() ? g_Vex.GetDynamicMgr() : nullptr)
    if (CSprite* logo = dynamics->AddSprite(kLogoSpriteID, 179, 66, 1890, "DoNothing", 0)) logo->SetImage("SCORES_LOGO", 1);
  // Coming from a screen that already plays the title music, the track goes on without a restart.
  if (!g_bIsPlayingTitleMusic) {
    Sounds_MusicTrack(0, 0);
    g_bIsPlayingTitleMusic = true;
  }
  DisplayScoresNormal(true);
  return true;
}

void CScoresState::Term() {
  // The sprites go before the screen's pictures they show.
  s_FenGui.Term();
  if (CDynamicMgr* dynamics = g_Vex.IsValid() ? g_Vex.GetDynamicMgr() : nullptr) {
    // Sprites are marked during the walk and removed together after it, so the list does not
    // change underfoot. The menu button's sprite is found by its command number, which is also its
    // ID.
    for (CDynamic* d = dynamics->GetFirstSprite(); d; d = dynamics->GetNextSprite())
      if (d->GetID() == kHighlightSpriteID || d->GetID() == kLogoSpriteID || d->GetID() == DWORD(kScoresMenuCommand))
        d->Remove();
    dynamics->RemoveAllFlagged();
  }
  // These would otherwise point to sprites just removed.
  for (CSprite*& s : s_aryLargeTabSprites) s = nullptr;
  for (CSprite*& s : s_arySmallTabSprites) s = nullptr;
  CBaseState::Term();
  s_bUiAdded = false;
  Clear();
  g_bCheater = false;
}

// The title screen shares this music, so going there leaves it playing. For other screens it fades
// out and is queued for unloading, and the flag is cleared so that the next Init starts it again.
bool CScoresState::OnExit(DWORD next) {
  CSoundMgr* sounds = g_Vex.IsValid() ? g_Vex.GetSoundMgr() : nullptr;
  CSound* music = sounds ? sounds->GetSound("MUSIC_TITLE") : nullptr;
  if (music && next != kTitleStateID) {
    music->FadeBufVolume(0, 3000, TRUE);
    g_MusicLoader.QueueMusicForUnloading("MUSIC_TITLE");
    g_bIsPlayingTitleMusic = false;
  }
  return true;
}

bool CScoresState::OnPop(DWORD) {
  OnRePaint(false);
  return true;
}

// Runs on entry and again for each board drawn, so it begins by emptying the GUI. The button is
// deleted here if its own Init fails or the manager refuses it; once accepted it belongs to the
// manager.
void CScoresState::AddGuiControls() {
  s_FenGui.Term();
  s_FenGui.Init(g_hWnd, nullptr);
  if (!g_Vex.IsValid()) return;
  auto* button = new CFenGuiVex32SpriteButtonCtrl();
  if (!button->Init(kScoresMenuCommand, 512, 748, 10, kScoresMenuCommand, &g_Vex, "SCORES_BUTTONS_MENU", 640) ||
      !s_FenGui.AddControl(button, true))
    delete button;
}

// The cell is filled with the grey first, so text left from another table does not show through.
// The text box is shifted 7 pixels left of the cell, and names use a different format flag from
// the other columns.
void CScoresState::DrawString(CDirectSurf* surf, const char* text, int left, int top, int right, int bottom,
                              bool highlight, bool name) {
  if (!surf) return;
  RECT cell{left, top, right, bottom};
  surf->FillRect(&cell, SurfColour(surf, 193, 193, 193));
  FenDrawText(surf, text, left - 7, top, right - 7, bottom + 2, "tahoma", 0, 768, highlight ? 0xF56723 : 0x323232, 255,
              0, 0, 0, 63, 0, 7169 | (name ? 20 : 24), 0);
}

// Falls back to plain digits when the comma format fails. A null prefix or suffix counts as empty.
void CScoresState::DrawNum(CDirectSurf* surf, int value, const char* before, const char* after, int left, int top,
                           int right, int bottom, bool highlight) {
  char number[64], text[128];
  if (!Utils_FormatNumberStringWithCommas(number, sizeof number, value, nullptr))
    std::snprintf(number, sizeof number, "%i", value);
  std::snprintf(text, sizeof text, "%s%s%s", before ? before : "", number, after ? after : "");
  DrawString(surf, text, left, top, right, bottom, highlight, false);
}

// Splits the value into whole part and two digits: 1205 is drawn as 12 with ".05" behind it. The
// remainder's sign is dropped because % keeps it, so -1234 gives -12 and ".34".
void CScoresState::DrawNumHundredths(CDirectSurf* surf, int value, int left, int top, int right, int bottom,
                                     bool highlight) {
  char part[16];
  std::snprintf(part, sizeof part, ".%02i", value % 100 < 0 ? -(value % 100) : value % 100);
  DrawNum(surf, value / 100, nullptr, part, left, top, right, bottom, highlight);
}

void CScoresState::DrawNum64(CDirectSurf* surf, long long value, int left, int top, int right, int bottom,
                             bool highlight) {
  char number[64];
  if (!Utils_FormatNumberStringWithCommas64(number, sizeof number, value, nullptr))
    std::snprintf(number, sizeof number, "%lld", value);
  DrawString(surf, number, left, top, right, bottom, highlight, false);
}

void CScoresState::DrawBlank(CDirectSurf* surf, int left, int top, int right, int bottom) {
  if (!surf) return;
  RECT cell{left, top, right, bottom};
  surf->FillRect(&cell, 0);
}

// The board's cells and the rows they list, worked out without drawing anything.
CScoresState::Board CScoresState::LayOutBoard() {
  m_nHighlightedRow = 0;
  m_nDrawnRows = 0;
  m_bLastGameRowDrawn = false;
  Board board;
  board.levelTab = m_nLevelTab;
  board.kindTab = m_nKindTab;
  CPageMgr* pages = g_Vex.GetPageMgr();
  CDirectSurf* back = PageSurf(pages->GetBackPage());
  board.page = back;
  CHighScoreMgr* table = TableFor(m_nKindTab, m_nLevelTab);
  if (!table || !back) return board;
  if (m_nKindTab == kLocal) {
    // The local rank is worked out afresh for the map shown, by matching the game's GUID. It stays
    // 0 if the last game is not in this table's shown rows.
    g_nLastGameLocalRank = 0;
    if (g_pLastGameEntry)
      for (int j = 0; j < kRows && j < table->GetNumEntries(); ++j)
        if (std::strcmp(table->GetEntryAtIndex(j)->GetGameGuid(), g_pLastGameEntry->GetGameGuid()) == 0) {
          g_nLastGameLocalRank = j + 1;
          break;
        }
  }
  const int kindRank = m_nKindTab == kLocal   ? g_nLastGameLocalRank
                       : m_nKindTab == kDaily ? g_nLastGameDailyRank
                                              : g_nLastGameAllTimeRank;
  // The last game gets its own row above the list only on the tab of the map it was played on.
  const bool lastRow = g_pLastGameEntry && m_nLevelTab == g_nLevel;
  auto number = [](long long value) {
    char text[64];
    if (!Utils_FormatNumberStringWithCommas64(text, sizeof text, value, nullptr))
      std::snprintf(text, sizeof text, "%lld", value);
    return std::string(text);
  };
  auto addRow = [&](int top, const CHighScoreEntry& e, int rank, bool highlight) {
    // A rank of 0 leaves the rank cell blank.
    board.cells.push_back({rank > 0 ? number(rank) : std::string(), kRankL, top, kRankR, highlight, false});
    board.cells.push_back({e.GetName(), kNameL, top, kNameR, highlight, true});
    board.cells.push_back({number(e.GetWorkersEmployed()), kWorkersL, top, kWorkersR, highlight, false});
    board.cells.push_back({number(e.GetMaterialsUsed()), kMaterialsL, top, kMaterialsR, highlight, false});
    char time[32];
    if (!Utils_FormatTimeFromMS(time, sizeof time, static_cast<DWORD>(e.GetCompletionTime())))
      std::snprintf(time, sizeof time, "--:--");
    board.cells.push_back({time, kTimeL, top, kTimeR, highlight, false});
  };
  if (lastRow) {
    // Without a completion time above 0 the game is shown unranked.
    const int rank = g_pLastGameEntry->GetCompletionTime() > 0 ? kindRank : 0;
    addRow(kLastGameRowTop, *g_pLastGameEntry, rank, true);
    m_bLastGameRowDrawn = true;
    // -1 says that just the separate top row is highlighted; the loop below replaces it if the
    // game is also found in the list.
    m_nHighlightedRow = -1;
  }
  bool highlighted = false;
  for (int j = 1; j <= kRows && j <= table->GetNumEntries(); ++j) {
    const CHighScoreEntry& e = *table->GetEntryAtIndex(j - 1);
    bool highlight = false;
    // Matches by name and time, starting at the known rank and stopping at the first hit. If rows
    // 2 and 5 are alike and the rank is 4, row 5 is marked. With a rank of 0 the search covers the
    // whole list.
    if (lastRow && !highlighted && j >= kindRank && std::strcmp(e.GetName(), g_pLastGameEntry->GetName()) == 0 &&
        e.GetCompletionTime() == g_pLastGameEntry->GetCompletionTime()) {
      highlight = highlighted = true;
      m_nHighlightedRow = j;
    }
    addRow(RowTop(j), e, j, highlight);
    ++m_nDrawnRows;
  }
  return board;
}

// Draws in layers, from background to text. Pictures go to both pages but text to the back page
// alone, so the copy at the end is what brings the text to the work page. It comes before the
// sprites are drawn, which keeps them out of the stored board.
void CScoresState::DrawBoard(const Board& board) {
  DrawImage("SCORES_BACKGROUND", 1, 0, 0);
  s_FenGui.Draw(true);
  DrawImage("SCORES_LARGETABS", m_nLevelTab, 0, 129);
  DrawImageSpecialAlpha("SCORES_SMALLTABS", m_nKindTab, 30, 185);
  AddGuiControls();
  auto* back = static_cast<CDirectSurf*>(const_cast<void*>(board.page));
  for (const Cell& c : board.cells)
    DrawString(back, c.text.c_str(), c.left, c.top, c.right, c.top + kCellHeight, c.highlight, c.name);
  g_Vex.GetPageMgr()->CopyBackPageToWorkPage();
  ++m_nBoardDrawings;
}

// Clears the row counters and draws nothing if the engine is not ready. With a transition the
// board is drawn even if unchanged, and the frame appears through a random effect instead of a
// swap.
void CScoresState::DisplayScoresNormal(bool transition) {
  if (!g_Vex.IsValid() || !g_Vex.GetPageMgr()) {
    m_nHighlightedRow = 0;
    m_nDrawnRows = 0;
    m_bLastGameRowDrawn = false;
    return;
  }
  // Laying out and drawing the text is most of a redraw's cost: the pages keep the board they
  // were given, so a redraw of the same board only shows the frame again.
  Board board = LayOutBoard();
  if (transition || !(board == m_DrawnBoard)) {
    DrawBoard(board);
    m_DrawnBoard = std::move(board);
  }
  // Buttons and sprites are drawn on every call, since they can change while the board stays the
  // same.
  s_FenGui.Draw(true);
  g_Vex.DrawFixedObjects();
  g_Vex.DrawDynamicObjects();
  if (transition)
    Fades_DoRandomTransition(650);
  else
    g_Vex.FullSwap();
}

// Gives the tab number from 1 to 6, or 0 when the point is on none.
int CScoresState::CheckLargeTabPos(int x, int y) const {
  for (int i = 1; i <= 6; ++i)
    if (OnTab(x, y, s_aryLargeTab1X[i], s_aryLargeTab1Y[i], s_aryLargeTab1W[i], s_aryLargeTab1H[i])) return i;
  return 0;
}

int CScoresState::CheckSmallTabPos(int x, int y) const {
  if (g_bRemoveInternetHighScoreTabs) return 0;
  for (int i = 1; i <= 3; ++i)
    if (OnTab(x, y, s_arySmallTab1X[i], s_arySmallTab1Y[i], s_arySmallTab1W[i], s_arySmallTab1H[i])) return i;
  return 0;
}

// Choosing the tab already shown costs no redraw. The number is stored as given, so callers pass
// one found by CheckLargeTabPos.
void CScoresState::SetViewLargeTab(int tab) {
  if (tab == m_nLevelTab) return;
  m_nLevelTab = tab;
  DisplayScoresNormal(false);
}

void CScoresState::SetViewSmallTab(int tab) {
  if (tab == m_nKindTab) return;
  m_nKindTab = tab;
  DisplayScoresNormal(false);
}

// A highlight shows if the mouse is on its tab and that tab is not the selected one. It therefore
// has to run after a tab change as well as after a mouse move, or the newly selected tab would
// stay lit.
void CScoresState::RefreshHighlights(int x, int y) {
  const int large = CheckLargeTabPos(x, y);
  for (int i = 1; i <= 6; ++i) Show(s_aryLargeTabSprites[i], i == large && i != m_nLevelTab);
  if (g_bRemoveInternetHighScoreTabs) return;
  const int small = CheckSmallTabPos(x, y);
  for (int i = 1; i <= 18; ++i) {
    const int k = (i - 1) % 3 + 1;
    Show(s_arySmallTabSprites[i], k == small && k != m_nKindTab);
  }
}

bool CScoresState::OnMouseMove(WORD flags, int x, int y) {
  s_FenGui.OnMouseMove(flags, x, y);
  RefreshHighlights(x, y);
  return true;
}

// The GUI gets the click first. The kind tabs start at y = 182 and the map tabs end at 176, slack
// included, so one click can change at most one of the two selections.
bool CScoresState::OnLButtonDown(WORD flags, int x, int y) {
  s_FenGui.OnLButtonDown(flags, x, y);
  if (const int small = CheckSmallTabPos(x, y); small && small != m_nKindTab) {
    SetViewSmallTab(small);
    RefreshHighlights(x, y);
  }
  if (const int large = CheckLargeTabPos(x, y); large && large != m_nLevelTab) {
    SetViewLargeTab(large);
    RefreshHighlights(x, y);
  }
  return true;
}

bool CScoresState::OnLButtonUp(WORD flags, int x, int y) { return s_FenGui.OnLButtonUp(flags, x, y); }

// Enter, Escape and Space all lead back to the title screen; other keys are swallowed.
bool CScoresState::OnKeyDown(int key, LONG) {
  if (key == 13 || key == 27 || key == 32) g_StateMgr.SetState(kTitleStateID);
  return true;
}

bool CScoresState::OnCommand(WORD, DWORD commandId, LONG) {
  switch (commandId) {
    case kScoresMenuCommand:
      // Both updates use this screen's GUI and so must come before the state is changed.
      OnUpdate();
      OnUpdate();
      g_StateMgr.SetState(kTitleStateID);
      return true;
    case 42073:
      OnUpdate();
      OnUpdate();
      g_StateMgr.SetState(kEndlessStateID);
      return true;
    case 42065:
      return true;
    default:
      return false;
  }
}

bool CScoresState::OnUpdate() {
  s_FenGui.Update();
  s_FenGui.Draw(false);
  UpdateVex32();
  return true;
}

// Also called with true by a box lying over this screen, which then draws itself on top; in that
// case the page is not displayed from here.
bool CScoresState::OnRePaint(bool underDialog) {
  if (!g_Vex.IsValid() || !g_Vex.GetPageMgr()) return false;
  // A dialog or the window may have drawn over the pages: the board is drawn again.
  m_DrawnBoard = Board{};
  if (s_bUiAdded) DisplayScoresNormal(false);
  if (!underDialog) g_Vex.GetPageMgr()->DisplayPage(1);
  return true;
}

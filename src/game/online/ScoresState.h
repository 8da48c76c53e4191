// CScoresState (state 9): the endless mode's high-score screen. Six level tabs choose the map, three
// kind tabs the local, daily or all-time table; up to 20 rows are listed under a row for the game
// just finished. It leaves to the title screen.
#pragma once

#include <string>
#include <vector>

#include "base/platform/WinTypes.h"
#include "game/app/StateMgr.h"

class CDirectSurf;
class CFenGuiMgr;

inline constexpr DWORD kScoresStateID = 9;
inline constexpr int kScoresMenuCommand = 42075;

class CScoresState : public CBaseState {
 public:
  enum Kind { kLocal = 1, kDaily = 2, kAllTime = 3 };
  static constexpr int kRows = 20;

  CScoresState() = default;
  ~CScoresState() override;

  bool Init(DWORD id, int param, void* data, DWORD flags) override;
  void Term() override;
  void Clear() override;
  bool OnEnter(DWORD) override { return true; }
  bool OnExit(DWORD next) override;
  bool OnPush(DWORD) override { return true; }
  bool OnPop(DWORD popped) override;
  bool OnUpdate() override;
  bool OnCommand(WORD notifyCode, DWORD commandId, LONG value) override;
  bool OnKeyDown(int key, LONG data) override;
  using CBaseState::OnKeyDown;
  bool OnMouseMove(WORD flags, int x, int y) override;
  bool OnLButtonDown(WORD flags, int x, int y) override;
  bool OnLButtonUp(WORD flags, int x, int y) override;
  bool OnRePaint(bool underDialog) override;

  void DisplayScores(bool transition) { DisplayScoresNormal(transition); }
  void DisplayScoresNormal(bool transition);
  void DisplayScoresParty() {}
  void SetViewLargeTab(int tab);
  void SetViewSmallTab(int tab);
  int CheckLargeTabPos(int x, int y) const;
  int CheckSmallTabPos(int x, int y) const;
  void AddGuiControls();

  void DrawString(CDirectSurf* surf, const char* text, int left, int top, int right, int bottom, bool highlight,
                  bool name);
  void DrawNum(CDirectSurf* surf, int value, const char* before, const char* after, int left, int top, int right,
               int bottom, bool highlight);
  void DrawNumHundredths(CDirectSurf* surf, int value, int left, int top, int right, int bottom, bool highlight);
  void DrawNum64(CDirectSurf* surf, long long value, int left, int top, int right, int bottom, bool highlight);
  void DrawBlank(CDirectSurf* surf, int left, int top, int right, int bottom);

  int GetKindTab() const { return m_nKindTab; }
  int GetLevelTab() const { return m_nLevelTab; }
  // The rows the last drawing listed: which was highlighted (0 none, -1 the last-game row only)
  // and how many table rows were drawn; for the tests.
  int GetHighlightedRow() const { return m_nHighlightedRow; }
  int GetDrawnRows() const { return m_nDrawnRows; }
  bool IsLastGameRowDrawn() const { return m_bLastGameRowDrawn; }

  // How many times the table's text was laid out and drawn onto the pages; a redraw of the
  // board already on them draws none. For the tests.
  int GetBoardDrawings() const { return m_nBoardDrawings; }

  static CFenGuiMgr& GetGui();

 private:
  // One text cell of the board: where it goes and what it says.
  struct Cell {
    std::string text;
    int left, top, right;
    bool highlight, name;
    bool operator==(const Cell&) const = default;
  };
  // What the back page shows under the sprites: the tabs and the cells.
  struct Board {
    const void* page = nullptr;  // the back page drawn on
    int levelTab = 0, kindTab = 0;
    std::vector<Cell> cells;
    bool operator==(const Board&) const = default;
  };
  Board LayOutBoard();
  void DrawBoard(const Board& board);
  void RefreshHighlights(int x, int y);

  Board m_DrawnBoard;             // what the back page holds; empty when it must be drawn again
  int m_nBoardDrawings = 0;

  int m_nKindTab = kLocal;
  int m_nLevelTab = 1;
  int m_nHighlightedRow = 0;
  int m_nDrawnRows = 0;
  bool m_bLastGameRowDrawn = false;
};

// CAwardCabinet, the award cabinet's pages and timing: which award sits in each cell of a page,
// the page shown with its Previous/Next bounds, the dialog's 600 ms fade-in, the Close gate (only
// once fully shown, once) and the fade-out after which the cabinet ends.
#pragma once

#include "base/platform/WinTypes.h"

class CAwardCabinet {
 public:
  static constexpr int kCellsPerPage = 12;
  static constexpr int kFirstPage = 1, kLastPage = 2;
  enum { kFadingIn, kShown, kClosing, kFadingOut, kDone };

  // Award id in a cell (0..11, row by row, three per row) of a page; 0 outside.
  static int AwardAt(int page, int cell);
  // Centre of a cell in the dialog picture.
  static int CellX(int cell) { return 174 + 312 * (cell % 3); }
  static int CellY(int cell) { return 132 + 99 * (cell / 3); }

  void Start(DWORD now);
  // Page commands; true when the page changed.
  bool Next();
  bool Previous();
  // Close: accepted only while fully shown; false when refused.
  bool Close(DWORD now);
  // Runs the fades; true in the call that finished the fade-out (the cabinet then ends).
  bool Update(DWORD now);

  int GetPage() const { return m_nPage; }
  int GetPhase() const { return m_nPhase; }
  bool IsClosing() const { return m_nPhase >= kClosing; }
  bool HasPrevious() const { return m_nPage > kFirstPage; }
  bool HasNext() const { return m_nPage < kLastPage; }
  int GetDialogAlpha(DWORD now) const;

 private:
  int m_nPage = kFirstPage;
  int m_nPhase = kDone;
  DWORD m_dwStart = 0, m_dwEnd = 0;
};

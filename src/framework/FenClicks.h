// Click spots: rectangles of a platform dialog that act as web links, with hover and
// pressed cursors, opened in the user's browser when the left button is released over them.
#pragma once

#include <string>

#include "base/platform/WinTypes.h"

// left of a spot that has no rectangle yet (it belongs to a control not yet found).
constexpr LONG kFenClickSpotNoRect = -9999;
// Longest web address a spot keeps, in bytes.
constexpr int kFenClickSpotMaxURL = 128;
constexpr int kFenClicksMaxSpots = 32;
// The warning box shown when an address cannot be opened: warning icon, OK button.
constexpr UINT kFenClicksErrorStyle = 48;

// One rectangle (dialog coordinates, all four edges inside) and its web address.
class CFenClickSpot {
 public:
  CFenClickSpot() { Clear(); }
  ~CFenClickSpot() { Term(); }

  void Clear();
  void Term() { Clear(); }
  // Stores the rectangle, the address (cut to kFenClickSpotMaxURL bytes) and the control id.
  bool Init(const RECT& rect, LPCSTR url, int controlId);

  bool IsValid() const { return m_Rect.left != kFenClickSpotNoRect; }
  LPCSTR GetURL() const { return m_szURL; }
  int GetControlID() const { return m_nControlID; }
  const RECT& GetRect() const { return m_Rect; }
  void SetRect(const RECT& rect) { m_Rect = rect; }
  void SetURL(LPCSTR url);
  bool IsPointInSpot(int x, int y) const;

 private:
  RECT m_Rect;
  char m_szURL[kFenClickSpotMaxURL + 1];
  int m_nControlID;
};

// Up to 32 spots over one dialog. The dialog procedure hands it WM_INITDIALOG
// (OnInitDialog) and its mouse messages (OnMessage).
class CFenClicks {
 public:
  CFenClicks() { Clear(); }
  ~CFenClicks() { Term(); }
  CFenClicks(const CFenClicks&) = delete;
  CFenClicks& operator=(const CFenClicks&) = delete;

  void Clear();
  void Term() { Clear(); }
  // The string table addresses and error texts are loaded from, and the three cursors
  // (dialog cursor names; null is the arrow). Forgets every spot and the dialog.
  bool Init(HINSTANCE stringTable, LPCSTR normalCursor, LPCSTR hoverCursor, LPCSTR pressedCursor);

  // False once 32 spots exist.
  bool AddSpot(const RECT& rect, LPCSTR url, int controlId);
  bool AddSpot(const RECT& rect, UINT urlStringId, int controlId);
  // A spot over a control: with the dialog known, its rectangle is the control's bounds
  // (false when the dialog has no such control); before that it gets them in OnInitDialog.
  bool AddSpot(int controlId, LPCSTR url);
  // As above, the address being the control's text (empty until the dialog is known).
  bool AddSpot(int controlId);
  bool AddSpot(int controlId, UINT urlStringId);

  // Remembers the dialog and gives the spots added by control their rectangles (and the
  // control's text as address when they have none). False at the first missing control.
  bool OnInitDialog(HWND hDlg);

  // Sets the cursor for the point: pressed (left button in the flags) or hover over the
  // first spot that holds it, else normal. The spot's index, or -1.
  int SetCursor(int x, int y, UINT flags);
  bool OnMouseMove(int x, int y, UINT flags);
  bool OnLButtonDown(int x, int y, UINT flags);
  // Opens the address of the spot under the point, if any.
  bool OnLButtonUp(int x, int y, UINT flags);
  // Mouse moves and left-button presses and releases (512, 513, 514): true; others false.
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // Opens the spot's address in the user's browser. Only http, https and file addresses
  // are opened; any other, or one the desktop refuses, shows the error texts in a
  // warning box and gives false.
  bool LaunchSpotURL(int index, LPCSTR errorTitle, LPCSTR errorText);
  bool LaunchSpotURL(int index, UINT titleStringId, UINT textStringId);
  int DisplayError(LPCSTR title, LPCSTR text, UINT style);

  int GetNumSpots() const { return m_nNumSpots; }
  // The spot at the index (valid or not), or null outside 0..31.
  const CFenClickSpot* GetSpot(int index) const;
  HWND GetDialog() const { return m_hDlg; }

 private:
  bool LoadText(UINT id, char (&buffer)[kFenClickSpotMaxURL + 1]) const;

  HINSTANCE m_hStringTable;
  HWND m_hDlg;
  // Cursor names, copied; empty is the arrow.
  std::string m_sNormalCursor;
  std::string m_sHoverCursor;
  std::string m_sPressedCursor;
  CFenClickSpot m_Spots[kFenClicksMaxSpots];
  int m_nNumSpots;
};

// What a spot's address is handed to the desktop as: the address itself for http and
// https (no blank or control byte), the folder path of a file:///absolute/folder address;
// empty for anything else.
std::string FenClicks_OpenableAddress(LPCSTR url);

extern CFenClicks g_FenClicks;

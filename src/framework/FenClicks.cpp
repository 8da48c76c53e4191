// Click spots over a platform dialog: hit testing, cursors and opening the spot's address.
#include "framework/FenClicks.h"

#include <strings.h>

#include <cstring>

#include "base/fen/FenStrnCopy.h"
#include "base/platform/BrowseWeb.h"
#include "base/platform/Dialog.h"
#include "base/platform/MessageBox.h"
#include "base/platform/WinMisc.h"

// Keeps a fixed table of rectangles over one dialog and turns mouse messages into cursor changes
// and opened addresses. Spots may be added before the dialog exists; those added by control alone
// then wait without a rectangle until OnInitDialog measures them. Every handled mouse message
// passes through SetCursor, whose hit test also tells a button release which spot to launch. A
// launch first filters the stored address through FenClicks_OpenableAddress and shows a warning
// box when it cannot be opened. Init has to come before the spots are added, as it empties the
// table.
CFenClicks g_FenClicks;

namespace {

// Taking the array by reference makes sizeof out the full 129 bytes rather than the size of a
// pointer. A null address is stored as an empty one.
void CopyURL(char (&out)[kFenClickSpotMaxURL + 1], LPCSTR url) {
  fen_strncpy(out, url ? url : "", sizeof out);
}

bool HasPrefix(const char* text, const char* prefix) { return strncasecmp(text, prefix, std::strlen(prefix)) == 0; }

// Gives -1 for anything but a hex digit, the terminating zero included, so the caller notices an
// escape cut off by the end of the string.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void CFenClickSpot::Clear() {
  m_Rect = RECT{kFenClickSpotNoRect, 0, 0, 0};
  m_szURL[0] = '\0';
  m_nControlID = 0;
}

bool CFenClickSpot::Init(const RECT& rect, LPCSTR url, int controlId) {
  m_Rect = rect;
  SetURL(url);
  m_nControlID = controlId;
  return true;
}

void CFenClickSpot::SetURL(LPCSTR url) { CopyURL(m_szURL, url); }

// Without the IsValid test a spot still waiting for its control, stored with left -9999 and zeros
// elsewhere, would be hit by points such as (0, 0).
bool CFenClickSpot::IsPointInSpot(int x, int y) const {
  return IsValid() && x >= m_Rect.left && x <= m_Rect.right && y >= m_Rect.top && y <= m_Rect.bottom;
}

std::string FenClicks_OpenableAddress(LPCSTR url) {
  if (!url) return {};
  if (HasPrefix(url, "http://") || HasPrefix(url, "https://")) {
    // The desktop gets only what Utils_BrowseWeb also accepts as a web address.
    const std::string checked = Utils_BrowsableURL(url);
    // An address the check had to alter is refused, not opened in its altered form.
    return checked == url ? checked : std::string();
  }
  if (!HasPrefix(url, "file://")) return {};
  const char* p = url + 7;
  if (HasPrefix(p, "localhost/")) p += 9;
  if (*p != '/') return {};
  std::string path;
  for (; *p; ++p) {
    if (*p != '%') {
      path += *p;
      continue;
    }
    const int high = HexValue(p[1]);
    // The second digit is read only when the first is valid, so a lone "%" at the end never leads
    // past the terminator. "%20" gives 2 * 16 + 0 = 32, a space.
    const int low = high < 0 ? -1 : HexValue(p[2]);
    if (low < 0 || (high == 0 && low == 0)) return {};  // a broken escape or an embedded zero byte
    path += static_cast<char>(high * 16 + low);
    p += 2;
  }
  return path;
}

void CFenClicks::Clear() {
  m_hStringTable = nullptr;
  m_hDlg = nullptr;
  m_sNormalCursor.clear();
  m_sHoverCursor.clear();
  m_sPressedCursor.clear();
  m_nNumSpots = 0;
}

bool CFenClicks::Init(HINSTANCE stringTable, LPCSTR normalCursor, LPCSTR hoverCursor, LPCSTR pressedCursor) {
  m_hStringTable = stringTable;
  // A dialog of an earlier showing has ended: its handle must not be used for new spots.
  m_hDlg = nullptr;
  m_sNormalCursor = normalCursor ? normalCursor : kDialogCursorArrow;
  m_sHoverCursor = hoverCursor ? hoverCursor : "";
  m_sPressedCursor = pressedCursor ? pressedCursor : "";
  m_nNumSpots = 0;
  return true;
}

bool CFenClicks::LoadText(UINT id, char (&buffer)[kFenClickSpotMaxURL + 1]) const {
  buffer[0] = '\0';
  return LoadString(m_hStringTable, id, buffer, sizeof buffer) > 0;
}

bool CFenClicks::AddSpot(const RECT& rect, LPCSTR url, int controlId) {
  // With a full table the new spot is dropped and the stored ones stay as they are.
  if (m_nNumSpots >= kFenClicksMaxSpots) return false;
  m_Spots[m_nNumSpots].Init(rect, url, controlId);
  ++m_nNumSpots;
  return true;
}

bool CFenClicks::AddSpot(const RECT& rect, UINT urlStringId, int controlId) {
  char url[kFenClickSpotMaxURL + 1];
  LoadText(urlStringId, url);
  return AddSpot(rect, url, controlId);
}

bool CFenClicks::AddSpot(int controlId, LPCSTR url) {
  RECT rect = {kFenClickSpotNoRect, 0, 0, 0};
  // Before the dialog is known the marker rectangle stays, and that is what makes OnInitDialog
  // pick the spot up later.
  if (m_hDlg) {
    RECT bounds;
    if (!Dialog_GetControlBounds(m_hDlg, controlId, &bounds)) return false;
    // The spot's edges are inside it: it covers exactly the control's pixels.
    rect = RECT{bounds.left, bounds.top, bounds.right - 1, bounds.bottom - 1};
  }
  return AddSpot(rect, url, controlId);
}

bool CFenClicks::AddSpot(int controlId) {
  char url[kFenClickSpotMaxURL + 1] = "";
  if (m_hDlg) GetDlgItemText(m_hDlg, controlId, url, sizeof url);
  return AddSpot(controlId, url);
}

bool CFenClicks::AddSpot(int controlId, UINT urlStringId) {
  char url[kFenClickSpotMaxURL + 1];
  LoadText(urlStringId, url);
  return AddSpot(controlId, url);
}

bool CFenClicks::OnInitDialog(HWND hDlg) {
  m_hDlg = hDlg;
  for (int i = 0; i < m_nNumSpots; ++i) {
    CFenClickSpot& spot = m_Spots[i];
    // Spots that already have a rectangle keep it, including those measured by an earlier call; id
    // 0 means there is no control to measure.
    if (spot.IsValid() || spot.GetControlID() == 0) continue;
    RECT bounds;
    // On a missing control the spots before it keep the rectangles just set, while the later ones
    // are not looked at.
    if (!Dialog_GetControlBounds(hDlg, spot.GetControlID(), &bounds)) return false;
    // Bounds from 10 to 110 become 10 to 109, because the hit test counts the right and bottom
    // edges as inside.
    spot.SetRect(RECT{bounds.left, bounds.top, bounds.right - 1, bounds.bottom - 1});
    if (spot.GetURL()[0] == '\0') {
      char url[kFenClickSpotMaxURL + 1] = "";
      GetDlgItemText(hDlg, spot.GetControlID(), url, sizeof url);
      spot.SetURL(url);
    }
  }
  return true;
}

int CFenClicks::SetCursor(int x, int y, UINT flags) {
  for (int i = 0; i < m_nNumSpots; ++i) {
    if (!m_Spots[i].IsPointInSpot(x, y)) continue;
    Dialog_SetCursor(m_hDlg, ((flags & kDialogKeyLButton) ? m_sPressedCursor : m_sHoverCursor).c_str());
    return i;
  }
  Dialog_SetCursor(m_hDlg, m_sNormalCursor.c_str());
  return -1;
}

bool CFenClicks::OnMouseMove(int x, int y, UINT flags) {
  SetCursor(x, y, flags);
  return true;
}

bool CFenClicks::OnLButtonDown(int x, int y, UINT flags) {
  SetCursor(x, y, flags);
  return true;
}

bool CFenClicks::OnLButtonUp(int x, int y, UINT flags) {
  const int index = SetCursor(x, y, flags);
  // The unsigned zeros select the overload taking string ids; a plain 0 would convert to a pointer
  // equally well and make the call ambiguous.
  if (index >= 0) LaunchSpotURL(index, 0u, 0u);
  return true;
}

bool CFenClicks::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The low 16 bits hold x and the bits above them y: 327700 is 5 * 65536 + 20, so x is 20 and y
  // is 5.
  const int x = LOWORD(lParam);
  const int y = lParam >> 16;
  switch (message) {
    case kDialogMouseMove:
      return OnMouseMove(x, y, wParam);
    case kDialogLButtonDown:
      return OnLButtonDown(x, y, wParam);
    case kDialogLButtonUp:
      return OnLButtonUp(x, y, wParam);
    default:
      return false;
  }
}

bool CFenClicks::LaunchSpotURL(int index, LPCSTR errorTitle, LPCSTR errorText) {
  // An index without a spot fails without the warning box, which is kept for addresses that could
  // not be opened.
  if (index < 0 || index >= m_nNumSpots) return false;
  const std::string address = FenClicks_OpenableAddress(m_Spots[index].GetURL());
  if (address.empty() || !Utils_BrowseWeb(address.c_str())) {
    DisplayError(errorTitle, errorText, kFenClicksErrorStyle);
    return false;
  }
  return true;
}

bool CFenClicks::LaunchSpotURL(int index, UINT titleStringId, UINT textStringId) {
  char title[kFenClickSpotMaxURL + 1];
  char text[kFenClickSpotMaxURL + 1];
  LoadText(titleStringId, title);
  LoadText(textStringId, text);
  return LaunchSpotURL(index, title, text);
}

int CFenClicks::DisplayError(LPCSTR title, LPCSTR text, UINT style) {
  return MessageBox(m_hDlg, text ? text : "", title ? title : "", style);
}

const CFenClickSpot* CFenClicks::GetSpot(int index) const {
  return index >= 0 && index < kFenClicksMaxSpots ? &m_Spots[index] : nullptr;
}

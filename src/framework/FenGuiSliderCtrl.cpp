// The slider: value and thumb placement along the track, and the drag that posts commands.
#include "framework/FenGuiSliderCtrl.h"

#include "base/platform/WinConst.h"

#include <cstdint>
#include <cstdlib>

namespace {
// (a × b) / c truncating toward zero, without overflow for any 32-bit-derived operands.
int64_t MulDiv(int64_t a, int64_t b, int64_t c) {
  // The divisor is never zero: callers pass a value range or a track length plus one, and both are
  // at least 2 by the time they get here.
  return static_cast<int64_t>(static_cast<__int128>(a) * b / c);
}
}  // namespace

bool CFenGuiSliderCtrl::Init(int id, tagRECT rect, int downCommand, int moveCommand,
                             int upCommand, int startX, int startY, int endX, int endY,
                             int minimum, int maximum, int value, int thumbWidth,
                             int thumbHeight, HWND window, int sound, int flags) {
  if (!CFenGuiCtrl::Init(id, rect, sound, flags)) return false;
  if ((startX == endX && startY == endY) || minimum >= maximum || thumbWidth < 1 ||
      thumbHeight < 1) {
    // A half-made slider would divide by an empty range; leave it invalid instead.
    Clear();
    return false;
  }
  m_nDownCommand = downCommand;
  m_nMoveCommand = moveCommand;
  m_nUpCommand = upCommand;
  m_nStartX = startX;
  m_nStartY = startY;
  m_nEndX = endX;
  m_nEndY = endY;
  m_nMin = minimum;
  m_nMax = maximum;
  m_nThumbWidth = thumbWidth;
  m_nThumbHeight = thumbHeight;
  // Half sizes round down: a thumb 15 wide can be grabbed up to 7 pixels either side of its
  // centre.
  m_nHalfThumbWidth = thumbWidth / 2;
  m_nHalfThumbHeight = thumbHeight / 2;
  m_nDragging = 0;
  m_nGrabOffsetX = 0;
  m_nGrabOffsetY = 0;
  m_hLockWnd = window;
  // Comes last because it needs the range and the track ends to clamp the value and place the
  // thumb.
  SetVal(value);
  return true;
}

void CFenGuiSliderCtrl::Clear() {
  CFenGuiCtrl::Clear();
  m_nDownCommand = m_nMoveCommand = m_nUpCommand = 0;
  m_nStartX = m_nStartY = m_nEndX = m_nEndY = 0;
  m_nMin = m_nMax = 0;
  m_nThumbX = m_nThumbY = 0;
  m_nThumbWidth = m_nThumbHeight = 0;
  m_nHalfThumbWidth = m_nHalfThumbHeight = 0;
  m_nDragging = 0;
  m_nGrabOffsetX = m_nGrabOffsetY = 0;
  m_hLockWnd = nullptr;
  m_nValue = 0;
}

void CFenGuiSliderCtrl::PostCommand(int command) {
  // Here only -1 means no command, so 0 is posted, unlike in the toggle, where 0 is none.
  if (command != -1) PostMessage(WM_COMMAND, static_cast<DWORD>(command), 0);
}

int CFenGuiSliderCtrl::ThumbOnAxis(int start, int end) const {
  const int64_t steps = int64_t(m_nValue) - m_nMin;
  const int64_t range = int64_t(m_nMax) - m_nMin + 1;
  if (start == end) return start;
  // The pixels are shared equally among the values. For 0 to 10 on a track from 100 to 200, value
  // 10 lands at 100 + 10 * 101 / 11 = 191.
  if (start < end) return static_cast<int>(start + MulDiv(steps, int64_t(end) - start + 1, range));
  return static_cast<int>(start - MulDiv(steps, int64_t(start) - end + 1, range));
}

void CFenGuiSliderCtrl::SetVal(int value) {
  if (m_nMin >= m_nMax) return;  // not initialised
  m_nValue = value < m_nMin ? m_nMin : (value > m_nMax ? m_nMax : value);
  m_nThumbX = ThumbOnAxis(m_nStartX, m_nEndX);
  m_nThumbY = ThumbOnAxis(m_nStartY, m_nEndY);
}

void CFenGuiSliderCtrl::ValueOnAxis(int p, int s, int e, int& thumb) {
  const int64_t range = int64_t(m_nMax) - m_nMin + 1;
  if (s < e) {
    if (p <= s) {
      m_nValue = m_nMin;
      thumb = s;
    } else if (p >= e) {
      m_nValue = m_nMax;
      thumb = e;
    } else {
      // The inverse scaling: on a track from 100 to 200 with values 0 to 10, position 150 gives 50
      // * 11 / 101 = 5. The thumb stays at the pointer's pixel instead of snapping to the value's
      // place.
      m_nValue = static_cast<int>(MulDiv(int64_t(p) - s, range, int64_t(e) - s + 1) + m_nMin);
      thumb = p;
    }
  } else {
    // The track runs toward smaller coordinates here, so the low end stands for the maximum and
    // distance is counted back from the start.
    if (p <= e) {
      m_nValue = m_nMax;
      thumb = e;
    } else if (p >= s) {
      m_nValue = m_nMin;
      thumb = s;
    } else {
      m_nValue = static_cast<int>(MulDiv(int64_t(s) - p, range, int64_t(s) - e + 1) + m_nMin);
      thumb = p;
    }
  }
}

void CFenGuiSliderCtrl::SetValFromPos(int x, int y) {
  if (m_nMin >= m_nMax) return;  // not initialised
  // Init refuses a track of one point, so when the x ends match, the y ends differ. Only the
  // chosen axis of the thumb is written.
  if (m_nStartX == m_nEndX)
    ValueOnAxis(y, m_nStartY, m_nEndY, m_nThumbY);
  else
    ValueOnAxis(x, m_nStartX, m_nEndX, m_nThumbX);
}

bool CFenGuiSliderCtrl::OnLButtonDown(WORD /*flags*/, int x, int y) {
  // Posted first but delivered later, so its handler reads the value after the jump.
  PostCommand(m_nDownCommand);
  m_nDragging = 1;
  SetDirty();
  // Handlers get positions relative to the control, while the track and thumb are in manager
  // coordinates.
  const int px = x + m_Rect.left;
  const int py = y + m_Rect.top;
  // A press on the thumb leaves the value alone; one beside it makes the thumb jump there first.
  if (std::abs(int64_t(px) - m_nThumbX) > m_nHalfThumbWidth ||
      std::abs(int64_t(py) - m_nThumbY) > m_nHalfThumbHeight)
    SetValFromPos(px, py);
  // Measured after any jump. With the thumb at 150 and a press at 153 the offset is 3, so a move
  // to 170 puts the thumb at 167.
  m_nGrabOffsetX = px - m_nThumbX;
  m_nGrabOffsetY = py - m_nThumbY;
  LockMouseCursor();
  return true;
}

bool CFenGuiSliderCtrl::OnMouseMove(WORD /*flags*/, int x, int y) {
  if (!m_nDragging) return false;
  const int oldX = m_nThumbX;
  const int oldY = m_nThumbY;
  // The thumb keeps its offset to the pointer from where it was grabbed.
  SetValFromPos(x + m_Rect.left - m_nGrabOffsetX, y + m_Rect.top - m_nGrabOffsetY);
  // Compares thumb pixels, not values, so the move command can be posted while the value stays the
  // same.
  if (m_nThumbX != oldX || m_nThumbY != oldY) {
    SetDirty();
    PostCommand(m_nMoveCommand);
  }
  return true;
}

bool CFenGuiSliderCtrl::OnLButtonUp(WORD /*flags*/, int /*x*/, int /*y*/) {
  if (!m_nDragging) return false;
  PostCommand(m_nUpCommand);
  m_nDragging = 0;
  SetDirty();
  UnLockMouseCursor();
  return true;
}

void CFenGuiSliderCtrl::ChangeFocus(bool gained) {
  // After a normal release the drag flag is already 0, so a later focus loss does nothing. A drag
  // cut short keeps the value it had reached.
  if (gained || !m_nDragging) return;
  UnLockMouseCursor();
  m_nDragging = 0;
}

// Dots: one pixel drawn only inside the page (or the clip rectangle), erased from the back page.
#include "vex/Dot.h"

#include <algorithm>
#include <cstdlib>

#include "vex/Page.h"

// Draws, erases and shows a single pixel, tracking it through two locations in which state -1
// means nothing is there. Erase has to run before Draw, because it saves the current location as
// the old one; Swap then shows the old and new spots. The clip test counts the right and bottom
// edges as inside.
void CDot::Draw(CVirtPage* work) {
  if (!work) return;
  // The page bounds every dot, also when a clip rectangle reaches beyond it.
  bool inside = m_nX >= 0 && m_nX < work->GetWidth() && m_nY >= 0 && m_nY < work->GetHeight();
  if (HasClipRect())
    inside = inside && m_rcClip.left <= m_nX && m_nX <= m_rcClip.right && m_rcClip.top <= m_nY &&
             m_nY <= m_rcClip.bottom;
  if (!inside) {
    m_location.m_nState = -1;
    return;
  }
  work->SetPixel(m_nX, m_nY, m_byPixel);
  m_location.m_point = CPoint(m_nX, m_nY);
  m_location.m_size = CSize(1, 1);
  m_location.m_nState = 0;
}

// The old location is saved even when its state is -1, so Swap won't show a stale spot.
void CDot::Erase(CVirtPage* work, CVirtPage* back) {
  m_eraseLocation = m_location;
  if (m_location.m_nState == -1) return;
  if (work && back) work->SetPixel(m_location.m_point.x, m_location.m_point.y,
                                   back->GetPixel(m_location.m_point.x, m_location.m_point.y));
  m_location.m_nState = -1;
}

void CDot::Swap(CViewPage* view, CVirtPage* work, CVirtPage*) {
  if (!view) return;
  const bool a = m_location.m_nState != -1;
  const bool b = m_eraseLocation.m_nState != -1;
  // Nearby spots go out as one rectangle: old (10,20) and new (14,17) give corner (10,17), size 5
  // by 4. A distance of 32 makes dx 33, so two displays.
  if (a && b) {
    const int dx = std::abs(m_location.m_point.x - m_eraseLocation.m_point.x) + 1;
    const int dy = std::abs(m_location.m_point.y - m_eraseLocation.m_point.y) + 1;
    if (dx <= 32 && dy <= 32) {
      const CPoint p(std::min(m_location.m_point.x, m_eraseLocation.m_point.x),
                     std::min(m_location.m_point.y, m_eraseLocation.m_point.y));
      view->Display(work, p, CSize(dx, dy));
    } else {
      view->Display(work, m_location.m_point, m_location.m_size);
      view->Display(work, m_eraseLocation.m_point, m_eraseLocation.m_size);
    }
  } else if (a) {
    view->Display(work, m_location.m_point, m_location.m_size);
  } else if (b) {
    view->Display(work, m_eraseLocation.m_point, m_eraseLocation.m_size);
  }
}

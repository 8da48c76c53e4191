// The screen transitions. A present on our display is a whole buffer swap, so a wipe does not
// present step by step: each frame draws every step whose time has come onto a copy of the screen
// and presents them together, and the wipe lasts its time whatever the swap rate.
#include "game/screenkit/Fades.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "base/fen/FenRand.h"
#include "base/fen/FenRandom.h"
#include "base/platform/Clock.h"
#include "devices/display/DirectDrawMgr.h"
#include "devices/display/DirectSurf.h"
#include "devices/display/SurfKinds.h"
#include "framework/FenGameClock.h"
#include "vex/PageMgr.h"
#include "vex/Vex.h"
#include "vex/VexSoundMgr.h"

extern CVex g_Vex;

namespace {

constexpr int kWidth = 1024, kHeight = 768;
// A slow step counts as at most this, so it does not make the steps after it skip their time.
constexpr DWORD kMaxStepTime = 60;
// The frame period of the fade through black.
constexpr DWORD kFadeFrameTime = 10;
constexpr DWORD kFadeOutTime = 300, kFadeInTime = 500;
// The checker wipe waits this long before its second cell.
constexpr LONGLONG kCheckerLead = 100;

DWORD s_dwLastSyncTick = 0;

CPageMgr* Pages() { return g_Vex.IsValidFast() ? g_Vex.GetPageMgr() : nullptr; }

void PresentOnView(CVirtPage* page, const RECT& rect) {
  CPageMgr* pages = Pages();
  CViewPage* view = pages ? pages->GetViewPage() : nullptr;
  if (!view || !page) return;
  RECT r = rect;
  view->Display(page, &r);
}

// A page of the screen's size for a transition's own pictures, drawn like the work page so that
// presenting it is one drawn copy; its surface goes back to the display manager with it.
class CScreenPage : public CVirtPage {
 public:
  CScreenPage() : CVirtPage(&g_Vex, 99, 0) {}
  ~CScreenPage() override {
    CDirectDrawMgr* dd = g_Vex.GetDirectDrawMgr();
    CDirectSurf* surface = GetSurface();
    CVirtPage::Term();
    if (dd && surface) dd->RemoveSurface(surface);
  }
};

// Null when none can be made.
std::unique_ptr<CVirtPage> MakeScreenPage(CVirtPage* like) {
  CDirectDrawMgr* dd = g_Vex.GetDirectDrawMgr();
  CDirectSurf* surface = dd ? dd->AddOffscreenSurface(like->GetWidth(), like->GetHeight(), 32, 0x5, 0xFFFFFFFF) : nullptr;
  if (!surface) return nullptr;
  auto page = std::make_unique<CScreenPage>();
  if (!page->Init(surface)) {
    dd->RemoveSurface(surface);
    return nullptr;
  }
  return page;
}

// What a wipe has shown so far: the screen as it was, with the revealed rectangles of the work
// page copied over it, so a frame presents all its new rectangles with one present. Without that
// copy each rectangle is presented from the work page by itself.
class CReveal {
 public:
  bool Begin() {
    CPageMgr* pages = Pages();
    m_pWork = pages ? pages->GetWorkPage() : nullptr;
    if (!m_pWork || !m_pWork->GetSurface() || !pages->GetViewPage()) return false;
    m_pScreen = MakeScreenPage(m_pWork);
    if (m_pScreen && !pages->CopyViewPage(m_pScreen.get())) m_pScreen.reset();
    return true;
  }
  // Inclusive corners; nothing when they are crossed.
  void Add(int left, int top, int right, int bottom) {
    if (left > right || top > bottom) return;
    RECT r{left, top, right + 1, bottom + 1};
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, m_pWork->GetWidth());
    r.bottom = std::min<LONG>(r.bottom, m_pWork->GetHeight());
    if (r.left >= r.right || r.top >= r.bottom) return;
    // Growing wipes cover their earlier rectangles: copy each pixel once a frame.
    const auto inside = [](const RECT& a, const RECT& b) {
      return a.left >= b.left && a.top >= b.top && a.right <= b.right && a.bottom <= b.bottom;
    };
    for (const RECT& pending : m_Rects)
      if (inside(r, pending)) return;
    std::erase_if(m_Rects, [&](const RECT& pending) { return inside(pending, r); });
    if (m_Rects.empty()) {
      m_rcFrame = r;
    } else {
      m_rcFrame = RECT{std::min(m_rcFrame.left, r.left), std::min(m_rcFrame.top, r.top),
                       std::max(m_rcFrame.right, r.right), std::max(m_rcFrame.bottom, r.bottom)};
    }
    m_Rects.push_back(r);
  }
  void Present() {
    if (m_Rects.empty()) return;
    if (m_pScreen) {
      for (RECT& r : m_Rects) m_pScreen->CopyRect(m_pWork, &r);
      g_pfnFadesPresent(m_pScreen.get(), m_rcFrame);
    } else {
      for (const RECT& r : m_Rects) g_pfnFadesPresent(m_pWork, r);
    }
    m_Rects.clear();
  }

 private:
  CVirtPage* m_pWork = nullptr;
  std::unique_ptr<CVirtPage> m_pScreen;
  std::vector<RECT> m_Rects;
  RECT m_rcFrame{};
};

// Runs the steps of a wipe: step i is due dueAt(i) ms into it and the wipe ends at `total` ms.
// Each frame draws every due step and presents them at once, then waits for the next one.
void RunWipe(int steps, LONGLONG total, const std::function<LONGLONG(int)>& dueAt,
             const std::function<void(CReveal&)>& step) {
  CReveal reveal;
  if (!reveal.Begin()) return;
  s_dwLastSyncTick = FenGameClock().Now();
  LONGLONG elapsed = 0;
  int next = 0;
  for (;;) {
    const int first = next;
    while (next < steps && dueAt(next) <= elapsed) {
      step(reveal);
      ++next;
    }
    if (next > first) reveal.Present();
    const LONGLONG until = next < steps ? dueAt(next) : total;
    if (elapsed >= until) {
      if (next >= steps) return;
      continue;
    }
    elapsed += Fades_UpdateSyncTime(DWORD(until - elapsed));
  }
}

// A wipe of `steps` steps, one every ms / divisor (as a fraction, so the wipe lasts
// steps × ms / divisor whatever that division leaves over).
void RunLineWipe(DWORD ms, int steps, int divisor, const std::function<void(CReveal&)>& step) {
  if (ms == 0) return;
  const auto at = [ms, divisor](LONGLONG i) { return (i * LONGLONG(ms) + divisor - 1) / divisor; };
  RunWipe(steps, at(steps), at, step);
}

}  // namespace

void (*g_pfnFadesPresent)(CVirtPage* page, const RECT& rect) = PresentOnView;

bool Fades_DrawWorkToView(int x, int y, int width, int height) {
  CPageMgr* pages = Pages();
  CVirtPage* work = pages ? pages->GetWorkPage() : nullptr;
  if (!work || !pages->GetViewPage()) return false;
  g_pfnFadesPresent(work, RECT{x, y, x + width, y + height});
  return true;
}

bool Fades_DrawWorkToView2(int left, int top, int right, int bottom) {
  if (left > right || top > bottom) return false;
  return Fades_DrawWorkToView(left, top, right - left + 1, bottom - top + 1);
}

bool Fades_DrawBackToWork(int x, int y, int width, int height) {
  CPageMgr* pages = Pages();
  CVirtPage* work = pages ? pages->GetWorkPage() : nullptr;
  CVirtPage* back = pages ? pages->GetBackPage() : nullptr;
  if (!work || !back) return false;
  RECT r{x, y, x + width, y + height};
  return work->CopyRect(back, &r) == 0;
}

DWORD Fades_UpdateSyncTime(DWORD ms) {
  const DWORD last = s_dwLastSyncTick;
  const auto since = [last] { return DWORD(std::max<LONG>(TickDiff(FenGameClock().Now(), last), 0)); };
  const DWORD took = std::min(since(), kMaxStepTime);
  if (took < ms) FenGameClock().Sleep(ms - took);
  // What the step really took, sleep overrun included, so many short waits do not fall behind
  // the clock; but a slow step still counts as at most the cap.
  const DWORD counted = std::max(ms, std::min(since(), std::max(ms, kMaxStepTime)));
  s_dwLastSyncTick = FenGameClock().Now();
  if (CSoundMgr* sounds = g_Vex.IsValidFast() ? g_Vex.GetSoundMgr() : nullptr) sounds->UpdateEffects();
  return counted;
}

void Fades_DoAllOutTransition(DWORD ms) {
  int left = kWidth / 2, top = kHeight / 2, right = kWidth / 2, bottom = kHeight / 2;
  RunLineWipe(ms, kWidth / 2 + 1, 512, [&](CReveal& reveal) {
    reveal.Add(left, top, right, bottom);
    if (left > 0) --left;
    if (top > 0) --top;
    if (right < kWidth - 1) ++right;
    if (bottom < kHeight - 1) ++bottom;
  });
}

void Fades_DoAllInTransition(DWORD ms) {
  int left = 0, top = 0, right = kWidth - 1, bottom = kHeight - 1;
  // The edges have met after half the steps; the rest only pause, so the wipe takes twice its time.
  RunLineWipe(ms, kWidth + 1, 512, [&](CReveal& reveal) {
    if (left < kWidth / 2) reveal.Add(left, top, left, bottom);
    if (right > kWidth / 2 - 1) reveal.Add(right, top, right, bottom);
    if (top < kHeight / 2) reveal.Add(left, top, right, top);
    if (bottom > kHeight / 2 - 1) reveal.Add(left, bottom, right, bottom);
    if (left < kWidth - 1) ++left;
    if (top < kHeight - 1) ++top;
    if (right > 0) --right;
    if (bottom > 0) --bottom;
  });
}

void Fades_DoSideOutTransition(DWORD ms) {
  bool centre = true;
  int left = kWidth / 2 - 1, right = kWidth / 2 + 1;
  RunLineWipe(ms, kWidth / 2 + 1, 512, [&](CReveal& reveal) {
    if (centre) {
      reveal.Add(kWidth / 2, 0, kWidth / 2, kHeight - 1);
      centre = false;
      return;
    }
    reveal.Add(left, 0, std::min(right, kWidth), kHeight - 1);
    if (left > 0) --left;
    ++right;
  });
}

void Fades_DoSideInTransition(DWORD ms) {
  int column = 0;
  RunLineWipe(ms, kWidth / 2, 512, [&](CReveal& reveal) {
    reveal.Add(column, 0, column, kHeight - 1);
    reveal.Add(kWidth - 1 - column, 0, kWidth - 1 - column, kHeight - 1);
    ++column;
  });
}

void Fades_DoIntoMiddleTransition(DWORD ms) {
  int row = 0;
  RunLineWipe(ms, kHeight / 2, 384, [&](CReveal& reveal) {
    reveal.Add(0, row, kWidth - 1, row);
    reveal.Add(0, kHeight - 1 - row, kWidth - 1, kHeight - 1 - row);
    ++row;
  });
}

void Fades_DoMiddleOutTransition(DWORD ms) {
  bool centre = true;
  int top = kHeight / 2 - 1, bottom = kHeight / 2 + 1;
  RunLineWipe(ms, kHeight / 2 + 1, 384, [&](CReveal& reveal) {
    if (centre) {
      reveal.Add(0, kHeight / 2, kWidth - 1, kHeight / 2);
      centre = false;
      return;
    }
    reveal.Add(0, top, kWidth - 1, std::min(bottom, kHeight));
    if (top > 0) --top;
    if (bottom < kHeight) ++bottom;
  });
}

void Fades_DoCheckerTransition(int cellWidth, int cellHeight, DWORD ms) {
  // Cells of no size would divide by zero.
  if (ms == 0 || cellWidth <= 0 || cellHeight <= 0) return;
  const int columns = kWidth / cellWidth, rows = kHeight / cellHeight, cells = columns * rows;
  if (cells < 1) return;
  // The right and bottom strips the cells leave over are presented by the caller's next frame.
  std::vector<int> order(size_t(cells), 0);
  CFenRandom random;
  const bool shuffled = random.Init(0, cells - 1);
  for (int i = 0; i < cells; ++i) order[size_t(i)] = shuffled ? random.GetUniqueValue(i, false) : i;
  const auto at = [ms, cells](LONGLONG i) {
    if (i == 0) return LONGLONG(0);
    return kCheckerLead + (i * LONGLONG(ms) + cells - 2) / (cells - 1);
  };
  int drawn = 0;
  RunWipe(cells, at(cells - 1), at, [&](CReveal& reveal) {
    const int cell = order[size_t(drawn++)];
    const int x = (cell % columns) * cellWidth, y = (cell / columns) * cellHeight;
    reveal.Add(x, y, x + cellWidth - 1, y + cellHeight - 1);
  });
}

void Fades_DoDisplayFade() {
  CPageMgr* pages = Pages();
  CVirtPage* work = pages ? pages->GetWorkPage() : nullptr;
  if (!work || !work->GetSurface() || !pages->GetViewPage()) return;
  std::unique_ptr<CVirtPage> old = MakeScreenPage(work), shown = MakeScreenPage(work);
  if (!old || !shown || !pages->CopyViewPage(old.get())) {
    // Without pages of its own the fade cannot darken anything: show the new picture as it is.
    g_pfnFadesPresent(work, RECT{0, 0, work->GetWidth(), work->GetHeight()});
    return;
  }
  RECT whole{0, 0, work->GetWidth(), work->GetHeight()};
  // One leg: the picture of `from` shown through black from transparency `a` to `b` over `ms`.
  const auto leg = [&](CVirtPage* from, int a, int b, DWORD ms) {
    s_dwLastSyncTick = FenGameClock().Now();
    LONGLONG elapsed = 0;
    for (;;) {
      const int t = int(std::clamp<LONGLONG>(a + (b - a) * std::min<LONGLONG>(elapsed, ms) / LONGLONG(ms), 0, 255));
      shown->Fill(0);
      RECT src = whole;
      shown->GetSurface()->BltAlpha(&whole, from->GetSurface(), &src, BYTE(t), nullptr);
      g_pfnFadesPresent(shown.get(), whole);
      if (elapsed >= LONGLONG(ms)) return;
      elapsed += Fades_UpdateSyncTime(kFadeFrameTime);
    }
  };
  leg(old.get(), 0, 255, kFadeOutTime);
  // The black frame stands for the display's own present while it is dark; the new picture then
  // comes up out of black, ending fully shown.
  leg(work, 255, 0, kFadeInTime);
}

void Fades_DoRandomTransition(DWORD ms) {
  if (g_Vex.IsValidFast() && g_Vex.IsFullScreen()) {
    if (ms > 0) Fades_DoDisplayFade();
    return;
  }
  switch (Fen_GetRandom(1, 7)) {
    case 1:
      Fades_DoAllOutTransition(ms);
      break;
    case 2:
      Fades_DoAllInTransition(ms);
      break;
    case 3:
      Fades_DoSideOutTransition(ms);
      break;
    case 4:
      Fades_DoSideInTransition(ms);
      break;
    case 5:
      Fades_DoIntoMiddleTransition(ms);
      break;
    case 6:
      Fades_DoMiddleOutTransition(ms);
      break;
    default:
      Fades_DoCheckerTransition(40, 30, ms);
      break;
  }
}

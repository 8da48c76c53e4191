// CMessageBoxDrawFenFontVex32 over pages made of memory surfaces: where blits land, which part
// of the back page reaches the screen, the scratch surfaces and box texts.
#include "framework/FenTextBox.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/fen/FenInfo.h"
#include "base/fen/FenInfoTestSupport.h"
#include "framework/FenFontTestUtil.h"
#include "framework/FenText.h"

namespace {

// Pages of plain surfaces; frames by number in one pretend image set.
class FakeEngine : public CFenTextBoxEngine {
 public:
  // The getters below return these fields as they stand at the call, so a test can change the
  // engine under a box that is already initialised.
  bool ready = true;
  bool fullScreen = false;
  CDirectDrawMgr* display = nullptr;
  CDirectSurf* back = nullptr;
  CDirectSurf* work = nullptr;
  CDirectSurf* view = nullptr;
  std::map<int, CDirectSurf*> frames;
  // Running totals that nothing resets, so later checks compare against the sum of all earlier
  // updates in the test.
  int copies = 0, presents = 0;
  // The two blend calls change no pixels. They append to this log in call order, so tests check
  // the text instead of a surface.
  std::string blends;

  bool IsReady() override { return ready; }
  CDirectSurf* GetBackPageSurf() override { return back; }
  CDirectSurf* GetWorkPageSurf() override { return work; }
  CDirectSurf* GetViewPageSurf() override { return view; }
  CDirectDrawMgr* GetDisplayMgr() override { return display; }
  bool IsFullScreen() override { return fullScreen; }
  void CopyBackPageToWorkPage() override { ++copies; }
  void UpdateViewPage() override { ++presents; }
  DWORD GetSourceColorKey() override { return 0x00FF00FF; }
  CImageSet* FindImageSet(const char* name) override {
    // The returned pointer is this object's own address under another type. It serves only as a
    // non-null token and must not be dereferenced as an image set; GetFrameSurf ignores it and
    // looks up the number alone.
    return std::string(name) == "SET" ? reinterpret_cast<CImageSet*>(this) : nullptr;
  }
  CDirectSurf* GetFrameSurf(CImageSet*, int frame) override {
    auto it = frames.find(frame);
    return it == frames.end() ? nullptr : it->second;
  }
  void BltAlpha(CDirectSurf*, RECT* dst, CDirectSurf*, RECT*, BYTE transparency) override {
    blends += "alpha " + std::to_string(dst->left) + "," + std::to_string(dst->top) + " " +
              std::to_string(transparency) + ";";
  }
  bool BltCopyAlphaMask(CDirectSurf*, RECT* dst, CDirectSurf*, RECT*) override {
    blends += "mask " + std::to_string(dst->left) + "," + std::to_string(dst->top) + ";";
    return true;
  }
};

constexpr uint32_t kInk = 0xFF00C0E0u;

class BoxTest : public MemoryDisplayTest {
 protected:
  // The base set-up comes first because the pages are made on its display manager. All three pages
  // share one size, which the scratch surfaces are later expected to match.
  void SetUp() override {
    MemoryDisplayTest::SetUp();
    engine.display = &mgr;
    engine.back = MakeSurf(400, 300);
    engine.work = MakeSurf(400, 300);
    engine.view = MakeSurf(400, 300);
  }
  void TearDown() override {
    // The scratch surfaces belong to the class, not to a box, so they outlive the boxes of a test.
    // They are released here while the display still exists, and the next test starts with none.
    CMessageBoxDrawFenFontVex32::TermStatics(&engine);
    MemoryDisplayTest::TearDown();
  }
  // The inclusive box of pixels that are not black (copies may round the ink a little).
  static RECT Painted(CDirectSurf* s) {
    // The limits start reversed, so a surface with no ink gives left greater than right instead of
    // a box that looks real.
    RECT r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int y = 0; y < s->GetHeight(); ++y)
      for (int x = 0; x < s->GetWidth(); ++x)
        if (At(s, x, y) != 0) {
          r.left = std::min<LONG>(r.left, x);
          r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x);
          r.bottom = std::max<LONG>(r.bottom, y);
        }
    return r;
  }
  FakeEngine engine;
};

TEST_F(BoxTest, InitNeedsAReadyEngine) {
  CMessageBoxDrawFenFontVex32 box;
  // Init is also overloaded for CVex, so a bare nullptr would be ambiguous; the cast picks the
  // engine form.
  EXPECT_FALSE(box.Init(static_cast<CFenTextBoxEngine*>(nullptr), true, false, true));
  engine.ready = false;
  EXPECT_FALSE(box.Init(&engine, true, false, true));
  EXPECT_FALSE(box.Draw(0, 0, engine.work, false)) << "a failed Init leaves it unusable";
  EXPECT_FALSE(box.UpdateDisplay(true));
  engine.ready = true;
  // Fades need the scratch surfaces, which need a display manager.
  engine.display = nullptr;
  EXPECT_FALSE(box.Init(&engine, true, true, true));
  EXPECT_EQ(CMessageBoxDrawFenFontVex32::GetScratchSurf(), nullptr);
  engine.display = &mgr;
  // The same box is used again after three failed attempts: a failed Init does not stop a later
  // one from succeeding.
  ASSERT_TRUE(box.Init(&engine, true, true, true));
  CDirectSurf* scratch = CMessageBoxDrawFenFontVex32::GetScratchSurf();
  ASSERT_NE(scratch, nullptr);
  EXPECT_EQ(scratch->GetWidth(), 400);
  EXPECT_EQ(scratch->GetHeight(), 300);
  EXPECT_NE(CMessageBoxDrawFenFontVex32::GetScratchSurfOld(), nullptr);
  EXPECT_NE(CMessageBoxDrawFenFontVex32::GetBackPageCopySurf(), nullptr);
  // A fresh box starts with an update pending, so its first UpdateDisplay(false) has work to do.
  EXPECT_TRUE(box.GetNeedToUpdateDisplay());
  CMessageBoxDrawFenFontVex32 second;
  ASSERT_TRUE(second.Init(&engine, true, true, true));
  EXPECT_EQ(CMessageBoxDrawFenFontVex32::GetScratchSurf(), scratch) << "shared by every box";
}

TEST_F(BoxTest, BlitsLandWhereAsked) {
  // Odd sizes give the frame a true middle pixel: centred on (300, 100) it reaches 50 to each side
  // and 10 up and down, that is 250..350 by 90..110.
  CDirectSurf* frame = MakeSurf(101, 21, kInk);
  engine.frames[3] = frame;
  CMessageBoxDrawFenFontVex32 box;
  ASSERT_TRUE(box.Init(&engine, false, false, false));
  struct {
    const char* what;
    std::function<bool()> draw;
    // Inclusive edges, as Painted returns them: 101 wide from x 30 ends at 130, 21 high from y 20
    // ends at 40.
    RECT painted;
  } rows[] = {
      {"surface at (30, 20)", [&] { return box.Draw(30, 20, frame, false); }, {30, 20, 130, 40}},
      {"frame by centre", [&] { return box.DrawByCenter(300, 100, reinterpret_cast<CImageSet*>(&engine), 3); },
       {250, 90, 350, 110}},  // 101 wide: left edge at 300 - 50
      {"surface by centre", [&] { return box.DrawByCenter(60, 60, frame); }, {10, 50, 110, 70}},
      {"frame by set name", [&] { return box.Draw(5, 7, "SET", 3); }, {5, 7, 105, 27}},
  };
  for (auto& r : rows) {
    // Without this wipe the painted box would also take in the ink of the rows before.
    engine.back->Fill(0);
    ASSERT_TRUE(r.draw()) << r.what;
    const RECT p = Painted(engine.back);
    EXPECT_EQ(p.left, r.painted.left) << r.what;
    EXPECT_EQ(p.top, r.painted.top) << r.what;
    EXPECT_EQ(p.right, r.painted.right) << r.what;
    EXPECT_EQ(p.bottom, r.painted.bottom) << r.what;
  }
  EXPECT_FALSE(box.Draw(0, 0, "NO SET", 3));
  EXPECT_FALSE(box.Draw(0, 0, reinterpret_cast<CImageSet*>(&engine), 9)) << "missing frame";

  // A source rectangle moves with (x, y); a destination rectangle and surface override both.
  engine.back->Fill(0);
  // Right and bottom are exclusive: 10 by 5 pixels drawn at (40, 50) cover 40..49 by 50..54.
  RECT part{0, 0, 10, 5};
  box.SetSrcRect(&part);
  ASSERT_TRUE(box.Draw(40, 50, frame, false));
  EXPECT_EQ(Painted(engine.back).right, 49);
  EXPECT_EQ(Painted(engine.back).bottom, 54);
  CDirectSurf* other = MakeSurf(100, 100);
  RECT dest{70, 80, 80, 85};
  box.SetDestRect(&dest);
  box.SetDestSurf(other);
  ASSERT_TRUE(box.Draw(0, 0, frame, false));
  EXPECT_EQ(Painted(other).left, 70);
  EXPECT_EQ(Painted(other).top, 80);
  // These settings last from one draw to the next. Left in place, the destination rectangle would
  // put 70,80 in the blend log below instead of the positions passed to Draw.
  box.SetSrcRect(nullptr);
  box.SetDestRect(nullptr);
  box.SetDestSurf(nullptr);

  box.SetAlpha(true, 90);
  ASSERT_TRUE(box.Draw(12, 13, frame, false));
  // The last argument selects the mask blend even though alpha 90 is still set.
  ASSERT_TRUE(box.Draw(14, 15, frame, true));
  EXPECT_EQ(engine.blends, "alpha 12,13 90;mask 14,15;");
}

TEST_F(BoxTest, ColourKeyedBlitsSkipTheKey) {
  CDirectSurf* frame = MakeSurf(4, 1, kInk);
  // Pixels hold red in the low byte and blue in bits 16-23, unlike the key set below, so the same
  // magenta is written differently in each.
  Paint(frame->GetSurface(), [](int x, int) { return x == 1 ? 0xFFFF00FFu : kInk; });
  frame->SetSrcColorKey(0xFF00FF00);  // magenta: red, green, blue in bits 31-8
  // A background other than black tells a skipped pixel from one painted black.
  engine.back->Fill(0x11111111);
  CMessageBoxDrawFenFontVex32 box;
  ASSERT_TRUE(box.Init(&engine, true, false, false));
  ASSERT_TRUE(box.Draw(0, 0, frame, false));
  EXPECT_NE(At(engine.back, 0, 0), 0x11111111u);
  EXPECT_EQ(At(engine.back, 1, 0), 0x11111111u) << "the key colour is skipped";
  box.SetBlitWithTransparency(false);
  // Drawn over the same spot: pixel 1 still holds the background from the first draw, so a change
  // there shows that the key colour was copied this time.
  ASSERT_TRUE(box.Draw(0, 0, frame, false));
  EXPECT_NE(At(engine.back, 1, 0), 0x11111111u);
}

TEST_F(BoxTest, DisplayUpdates) {
  CMessageBoxDrawFenFontVex32 box;
  ASSERT_TRUE(box.Init(&engine, true, false, true));
  // Windowed: the page manager copies and presents.
  EXPECT_TRUE(box.UpdateDisplay(false));
  EXPECT_EQ(engine.copies, 1);
  EXPECT_EQ(engine.presents, 1);
  // A finished update clears the pending flag; passing true, as in the next call, updates
  // regardless of it.
  EXPECT_FALSE(box.UpdateDisplay(false)) << "nothing drawn since";
  EXPECT_TRUE(box.UpdateDisplay(true));
  EXPECT_EQ(engine.presents, 2);

  // Full screen without flipping: the back page goes straight to the view page.
  engine.fullScreen = true;
  struct {
    const char* what;
    int l, t, r, b;        // SetFlipping's rectangle
    bool dirty;            // a dirty rectangle (50, 50, 200, 200) is set
    RECT copied;           // inclusive; left > right for the whole page
  } rows[] = {
      {"a value below 1 clears the update rectangle", 0, 10, 100, 100, false, {0, 0, 399, 299}},
      {"update rectangle", 10, 20, 100, 120, false, {10, 20, 99, 119}},
      {"cut down to the dirty rectangle", 10, 20, 100, 120, true, {50, 50, 99, 119}},
  };
  for (auto& r : rows) {
    // With the back page all ink and the view page all black, the painted box of the view page is
    // exactly the area copied.
    Paint(engine.back->GetSurface(), [](int, int) { return kInk; });
    Paint(engine.view->GetSurface(), [](int, int) { return 0u; });
    EXPECT_TRUE(box.SetFlipping(false, r.l, r.t, r.r, r.b));
    // A dirty rectangle is ignored while an update is pending, so the flag is dropped before each
    // row sets its own.
    box.SetNeedToUpdateDisplay(false);
    if (r.dirty)
      box.SetNeedToUpdateDisplay(true, RECT{50, 50, 200, 200});
    else
      box.SetNeedToUpdateDisplay(true);
    ASSERT_TRUE(box.UpdateDisplay(false)) << r.what;
    const RECT p = Painted(engine.view);
    // For the last row the two rectangles intersect: left is the larger of 10 and 50, right the
    // smaller of 100 and 200, less one for the inclusive edge, giving 50..99.
    EXPECT_EQ(p.left, r.copied.left) << r.what;
    EXPECT_EQ(p.top, r.copied.top) << r.what;
    EXPECT_EQ(p.right, r.copied.right) << r.what;
    EXPECT_EQ(p.bottom, r.copied.bottom) << r.what;
  }
  EXPECT_EQ(engine.presents, 2) << "the page manager was not used";

  // A dirty rectangle is only taken when no update is pending.
  box.SetNeedToUpdateDisplay(true);
  box.SetNeedToUpdateDisplay(true, RECT{300, 300, 310, 310});
  Paint(engine.view->GetSurface(), [](int, int) { return 0u; });
  ASSERT_TRUE(box.UpdateDisplay(false));
  // The update rectangle of the last row, starting at x 10, still applies. Had the second dirty
  // rectangle been taken, the two would not overlap and x 10 would have stayed black.
  EXPECT_EQ(Painted(engine.view).left, 10);
}

TEST_F(BoxTest, BoxTextsUseTheirColours) {
  FakeRez rez;
  const auto bytes = ReadFileBytes(kSerif);
  rez.items["fonts/dejavuserif.ttf"] = std::string(bytes.begin(), bytes.end());
  CFenInfo info;
  // The table maps the face name to the font file served by the fake resources, so the test need
  // not rely on an installed font of that name.
  const std::string fonts = "[font]\nname=Comic Sans MS\nfile=fonts/dejavuserif.ttf\n";
  ASSERT_TRUE(info.LoadFromBuf(fonts.data(), int32_t(fonts.size())));
  // The text object is given the addresses of info and rez, which are declared earlier and so are
  // destroyed after it.
  CFenText text(&info, &rez, nullptr, true);

  CMessageBoxDrawFenFontVex32 box;
  CDirectSurf* surf = MakeSurf(160, 60);
  EXPECT_FALSE(box.DrawText(surf, "Hi", 0, 0, 159, 59, 20, 0, 0, nullptr, &text, 255, 255)) << "not initialised";
  ASSERT_TRUE(box.Init(&engine, true, false, true));
  EXPECT_FALSE(box.DrawText(nullptr, "Hi", 0, 0, 159, 59, 20, 0, 0, nullptr, &text, 255, 255));
  ASSERT_TRUE(box.DrawColorShadowText(surf, "Hi", 0, 0, 159, 59, 24, 3, 0, nullptr, &text, 255, 255, 255, 0, 0, 0,
                                      0, 255));
  // Each channel's maximum is taken over the whole surface, so the strongest red and blue may come
  // from different pixels, while green has to be absent from every one.
  uint32_t red = 0, blue = 0, green = 0;
  for (uint32_t p : Pixels(surf)) {
    red = std::max(red, p & 0xFF);
    green = std::max(green, (p >> 8) & 0xFF);
    blue = std::max(blue, (p >> 16) & 0xFF);
  }
  EXPECT_GT(red, 200u);
  EXPECT_GT(blue, 200u);
  EXPECT_EQ(green, 0u);
  // Centred both ways by default.
  const RECT ink = InkBox(surf);
  // Compares the left margin with the right one, then top with bottom; the slack of 3 pixels
  // allows for uneven glyph edges.
  EXPECT_NEAR(ink.left, 159 - ink.right, 3);
  EXPECT_NEAR(ink.top, 59 - ink.bottom, 3);

  CDirectSurf* white = MakeSurf(160, 60);
  // The face is asked for in lower case although the table spells it with capitals, and the call
  // must still succeed.
  ASSERT_TRUE(box.DrawText(white, "Hi", 0, 0, 159, 59, 24, 0, 0, "comic sans ms", &text, 255, 255));
  for (uint32_t p : Pixels(white)) ASSERT_EQ(p & 0xFF, (p >> 16) & 0xFF) << "white text is grey throughout";
}

}  // namespace

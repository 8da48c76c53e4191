// The number displays on the memory display device: the glyphs each value and flag set shows, where
// they stand, the frame-by-frame rebuild, failures that leave nothing behind, and the record.
#include "game/screenkit/SpriteNum.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../GameEngine.h"
#include "base/fen/GameGlobals.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "game/town/MapGlobals.h"
#include "vex/DynamicMgr.h"
#include "vex/ImageMgr.h"
#include "vex/Vex.h"

extern CVex g_Vex;

namespace {

// Glyph widths: digits 10, suffix 12, comma 4, prefix 14, colon 6, plus 8, minus 8.
constexpr int kGlyphWidth[16] = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 12, 4, 14, 6, 8, 8};
constexpr char kGlyphChar[16] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'S', ',', 'P', ':', '+', '-'};

class SpriteNumTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameEngine_Start(320, 240);
    for (int n = 0; n < 16; ++n) ASSERT_NE(g_Vex.GetImageMgr()->AddImage(kGlyphWidth[n], 16, "NUM", n, 0), nullptr);
    g_nCurrencyMult = g_nCurrencyDiv = 1;
    g_bCurrencySymbolAtEnd = false;
  }
  void TearDown() override {
    g_nCurrencyMult = g_nCurrencyDiv = 1;
    g_bCurrencySymbolAtEnd = false;
    GameEngine_Stop();
  }
  static int Listed(CVex& engine) { return engine.GetDynamicMgr()->GetDynamics().GetCount(); }

  // The shown glyphs as characters ('?' for a glyph without picture) and their x positions.
  static std::string Shown(CSpriteNumBase* d, std::vector<int>* xs = nullptr) {
    std::string s;
    for (CSprite* g = d->GetFirstSprite(); g; g = d->GetNextSprite()) {
      if (g->IsDrawFlagSet(DRAWF_HIDDEN)) continue;
      const int n = g->GetImage() ? g->GetImageIndex() : -1;
      s += n >= 0 && n < 16 ? kGlyphChar[n] : '?';
      if (xs) xs->push_back(g->GetX());
    }
    return s;
  }
};

TEST_F(SpriteNumTest, GlyphsFollowTheValueAndFlags) {
  struct Case {
    int number;
    DWORD flags;
    int width;
    int mult, div;
    bool atEnd;
    int prefix;  // -1: the default prefix frame
    const char* shown;
  } cases[] = {
      {1234567, kSpriteNumCommas, 0, 1, 1, false, -1, "1,234,567"},
      {-1234, 0, 0, 1, 1, false, -1, "?1234"},  // the minus has no glyph of its own
      {0, 0, 0, 1, 1, false, -1, "0"},
      {7, kSpriteNumZeroFill, 3, 1, 1, false, -1, "007"},
      {7, 0, 3, 1, 1, false, -1, "7"},
      {0, kSpriteNumZeroFill, 3, 1, 1, false, -1, "000"},
      {1005, 0, 0, 1, 1, false, -1, "1005"},
      // The top bar's signed values: the absolute value after its own sign glyph.
      {-250, kSpriteNumAbsolute | kSpriteNumCommas, 0, 1, 1, false, -1, "250"},
      {-250, kSpriteNumAbsolute | kSpriteNumPrefix, 0, 1, 1, false, 15, "-250"},
      {250, kSpriteNumAbsolute | kSpriteNumPrefix, 0, 1, 1, false, 14, "+250"},
      // Currency: scaled and truncated toward zero, the symbol placed by the setting.
      {5, kSpriteNumCurrency, 0, 3, 2, false, -1, "P7"},
      {5, kSpriteNumCurrency, 0, 3, 2, true, -1, "7S"},
      {-5, kSpriteNumCurrency, 0, 3, 2, true, -1, "?7S"},
      {1500000, kSpriteNumCurrency | kSpriteNumCommas, 0, 1, 100, false, -1, "P15,000"},
      {12, kSpriteNumSuffix | kSpriteNumPrefix, 0, 1, 1, false, -1, "P12S"},
      {12, kSpriteNumHidden, 0, 1, 1, false, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    g_nCurrencyMult = c.mult;
    g_nCurrencyDiv = c.div;
    g_bCurrencySymbolAtEnd = c.atEnd;
    CSpriteNum* d = CSpriteNum::CreateNew(7, c.number, "NUM", 100, 50, 5, c.width, 0, c.flags);
    ASSERT_NE(d, nullptr);
    if (c.prefix >= 0) {
      d->SetPrefixImage(c.prefix);
      d->Update();
    }
    EXPECT_EQ(Shown(d), c.shown);
    EXPECT_EQ(d->GetNumSprites(), 18);
    d->Remove();
    g_Vex.UpdateObjects(0);
  }
}

TEST_F(SpriteNumTest, LongTimesAndWideNumbers) {
  struct Case {
    DWORD ms;
    DWORD flags;
    const char* shown;
  } times[] = {
      {5000, kSpriteNumZeroFill, "00:05"},
      {5000, 0, ":05"},  // leading zeros hide up to the colon
      {65000, 0, "1:05"},
      {3723000, 0, "1:02:03"},
      {0, 0, "00:00"},
      {59000, kSpriteNumSuffix, ":59S"},
  };
  for (const Case& c : times) {
    SCOPED_TRACE(c.shown);
    CSpriteTimeNum* d = CSpriteTimeNum::CreateNew(8, c.ms, "NUM", 100, 50, 5, 0, 0, c.flags);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetNumSprites(), 12);
    EXPECT_EQ(Shown(d), c.shown);
    d->Remove();
    g_Vex.UpdateObjects(0);
  }
  // 64 bits: beyond 32 bits, the sign without a glyph, the absolute flag without effect, and at
  // most 18 glyphs of a longer text.
  CSpriteNum64* big = CSpriteNum64::CreateNew(9, 5000000000LL, "NUM", 100, 50, 5, 0, 0, kSpriteNumCommas);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(Shown(big), "5,000,000,000");
  big->SetNumber(-42);
  big->SetFlag(kSpriteNumAbsolute);
  big->Update();
  EXPECT_EQ(Shown(big), "?42");
  big->SetNumber(-9223372036854775807LL - 1);
  big->Update();
  EXPECT_EQ(Shown(big), "?92233720368547758");
  // Currency multiplies the whole number and stays inside 64 bits.
  g_nCurrencyMult = 1000;
  CSpriteNum64* money = CSpriteNum64::CreateNew(9, 9000000000000000000LL, "NUM", 0, 0, 5, 0, 0, kSpriteNumCurrency);
  ASSERT_NE(money, nullptr);
  EXPECT_EQ(Shown(money), "P92233720368547758");
}

TEST_F(SpriteNumTest, GlyphsStandOnTheAnchorAsAligned) {
  // Left: the first glyph on the anchor, each next one half a glyph on from the last.
  CSpriteNum* left = CSpriteNum::CreateNew(1, 1234, "NUM", 100, 50, 5, 0, 0, kSpriteNumCommas);
  std::vector<int> xs;
  EXPECT_EQ(Shown(left, &xs), "1,234");
  EXPECT_EQ(xs, (std::vector<int>{100, 107, 114, 124, 134}));
  // Spacing widens every step.
  CSpriteNum* spaced = CSpriteNum::CreateNew(1, 12, "NUM", 100, 50, 5, 0, 4, 0);
  xs.clear();
  Shown(spaced, &xs);
  EXPECT_EQ(xs, (std::vector<int>{100, 114}));
  // Right: the last glyph keeps to the anchor as the number grows.
  CSpriteNum* right = CSpriteNum::CreateNew(2, 9, "NUM", 200, 50, 5, 0, 0, kSpriteNumRight);
  for (int n : {9, 12345}) {
    right->SetNumber(n);
    right->Update();
    xs.clear();
    Shown(right, &xs);
    EXPECT_EQ(xs.back(), 200) << n;
  }
  // Centred: 9 sits on the anchor, 10 around it.
  CSpriteNum* centred = CSpriteNum::CreateNew(3, 9, "NUM", 150, 50, 5, 0, 0, kSpriteNumCentred);
  xs.clear();
  Shown(centred, &xs);
  EXPECT_EQ(xs, std::vector<int>{150});
  centred->SetNumber(10);
  centred->Update();
  xs.clear();
  Shown(centred, &xs);
  EXPECT_EQ(xs, (std::vector<int>{145, 155}));
}

TEST_F(SpriteNumTest, TheBehaviourRebuildsEveryFrame) {
  CSpriteNum* d = CSpriteNum::CreateNew(4, 10, "NUM", 100, 50, 5, 0, 0, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->IsFlagSet(kSpriteNumStarted));
  g_Vex.UpdateObjects(0);
  EXPECT_TRUE(d->IsFlagSet(kSpriteNumStarted));
  d->AddNumber(5);
  EXPECT_EQ(Shown(d), "10");  // not before the next frame
  g_Vex.UpdateObjects(0);
  EXPECT_EQ(Shown(d), "15");
  // Hidden keeps the value; clearing the flag shows it again on the next frame.
  d->SetFlag(kSpriteNumHidden);
  d->SubNumber(20);
  g_Vex.UpdateObjects(0);
  EXPECT_EQ(Shown(d), "");
  EXPECT_EQ(d->GetNumber(), -5);
  d->ClearFlag(kSpriteNumHidden);
  d->SetFlag(kSpriteNumAbsolute);
  g_Vex.UpdateObjects(0);
  EXPECT_EQ(Shown(d), "5");
  // Alpha on every glyph, and off again.
  d->SetAlphaValues(true, 90);
  for (CSprite* g = d->GetFirstSprite(); g; g = d->GetNextSprite()) {
    EXPECT_TRUE(g->IsDrawFlagSet(DRAWF_ALPHA));
    EXPECT_EQ(g->GetAlphaValue(), 90);
  }
  d->SetAlphaValues(false, 0);
  for (CSprite* g = d->GetFirstSprite(); g; g = d->GetNextSprite()) EXPECT_FALSE(g->IsDrawFlagSet(DRAWF_ALPHA));
  // Found and removed by id.
  EXPECT_EQ(CSpriteNumBase::GetByID(&g_Vex, 4), d);
  EXPECT_EQ(CSpriteNumBase::GetByID(&g_Vex, 5), nullptr);
  EXPECT_EQ(CSpriteNumBase::GetByID(nullptr, 4), nullptr);
  EXPECT_TRUE(CSpriteNumBase::RemoveByID(&g_Vex, 4));
  g_Vex.UpdateObjects(0);
  EXPECT_EQ(Listed(g_Vex), 0);
  EXPECT_FALSE(CSpriteNumBase::RemoveByID(&g_Vex, 4));
}

TEST_F(SpriteNumTest, FailuresLeaveNothingAndTheOneShotEngineIsUsedOnce) {
  EXPECT_EQ(CSpriteNum::CreateNew(1, 5, nullptr, 0, 0, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(CSpriteNum::CreateNew(1, 5, "NOSUCHSET", 0, 0, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(CSpriteTimeNum::CreateNew(1, 5, "NOSUCHSET", 0, 0, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(Listed(g_Vex), 0);
  g_pTownEngine = nullptr;
  EXPECT_EQ(CSpriteNum64::CreateNew(1, 5, "NUM", 0, 0, 0, 0, 0, 0), nullptr);
  g_pTownEngine = &g_Vex;
  // A set missing a frame: its glyph has no picture and counts the spacing only.
  ASSERT_NE(g_Vex.GetImageMgr()->AddImage(10, 16, "FEW", 0, 0), nullptr);
  CSpriteNum* few = CSpriteNum::CreateNew(1, 101, "FEW", 100, 0, 0, 0, 2, 0);
  ASSERT_NE(few, nullptr);
  EXPECT_EQ(Shown(few), "?0?");
  EXPECT_EQ(few->CalcImageWidthForString("101"), 2 + 12 + 2);

  // A second engine gets the next display only.
  CVex other;
  static int window2;
  ASSERT_TRUE(other.Init(reinterpret_cast<HWND>(&window2), 64, 48, 32, VEXF_WINDOWED));
  CSpriteNum::SetOneShotVexUse(&other);
  ASSERT_NE(CSpriteNum::CreateNew(2, 5, "NUM", 0, 0, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(Listed(other), 1);
  ASSERT_NE(CSpriteNum::CreateNew(3, 5, "NUM", 0, 0, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(Listed(other), 1);
  EXPECT_EQ(Listed(g_Vex), 2);
  other.Term();
}

TEST_F(SpriteNumTest, RecordKeepsFlagsNumberAndSetName) {
  CSpriteNum* d = CSpriteNum::CreateNew(1, -77, "NUM", 0, 0, 0, 3, -2, kSpriteNumCommas);
  ASSERT_NE(d, nullptr);
  BYTE record[kSpriteNumRecordSize + 8];
  std::memset(record, 0xEE, sizeof record);
  ASSERT_EQ(d->Save(record, record + sizeof record), record + kSpriteNumRecordSize);
  const BYTE head[16] = {32, 0, 0, 0, 0xB3, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(record, head, 16), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(record + 16), "NUM");
  EXPECT_EQ(record[kSpriteNumRecordSize - 1], 0);
  EXPECT_EQ(record[kSpriteNumRecordSize], 0xEE);
  EXPECT_EQ(d->Save(record, record + kSpriteNumRecordSize - 1), nullptr);
  EXPECT_EQ(d->Save(nullptr, record + sizeof record), nullptr);

  CSpriteNum copy(&g_Vex);
  ASSERT_EQ(copy.Load(record, record + kSpriteNumRecordSize), record + kSpriteNumRecordSize);
  EXPECT_EQ(copy.GetNumber(), -77);
  EXPECT_EQ(copy.GetFlags(), DWORD(kSpriteNumCommas));
  EXPECT_EQ(copy.GetWidth(), 3);
  EXPECT_EQ(copy.GetSpacing(), -2);
  EXPECT_EQ(copy.GetGlyphSet(), g_Vex.GetImageMgr()->GetImageSet("NUM"));
  EXPECT_EQ(copy.Load(record, record + kSpriteNumRecordSize - 1), nullptr);

  // The 64-bit display keeps 32 bits in its record: past 2^31 the number reads back negative.
  CSpriteNum64* big = CSpriteNum64::CreateNew(2, (1LL << 31) + 5, "NUM", 0, 0, 0, 0, 0, 0);
  ASSERT_NE(big, nullptr);
  ASSERT_NE(big->Save(record, record + sizeof record), nullptr);
  CSpriteNum64 back(&g_Vex);
  ASSERT_NE(back.Load(record, record + sizeof record), nullptr);
  EXPECT_EQ(back.GetNumber64(), -2147483643LL);

  // A name the engine does not hold leaves the display without a set.
  std::strcpy(reinterpret_cast<char*>(record + 16), "GONE");
  ASSERT_NE(copy.Load(record, record + sizeof record), nullptr);
  EXPECT_EQ(copy.GetGlyphSet(), nullptr);
}

}  // namespace

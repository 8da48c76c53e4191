// Named recolours: [recolor] sections read into range maps, RGB selects and chains of copies, the
// manager's lifecycle, making, copying and freeing descriptors, running out of memory while reading,
// and the chains applied to a memory surface.
#include "framework/FenReColorMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fen/FenInfo.h"
#include "framework/FenFontTestUtil.h"

namespace {

void Load(CFenInfo& info, const std::string& text) { ASSERT_TRUE(info.LoadFromBuf(text.data(), int32_t(text.size()))); }

std::string Describe(const CDirectSurfReColor* d) {
  if (!d) return "none";
  auto n = [](int v) { return std::to_string(v); };
  if (d->m_nType == DSRC_TYPE_RGBSELECT) {
    auto* s = static_cast<const CDirectSurfReColorRGBSelect*>(d);
    return "select w=" + n(s->m_bySelectRed) + "," + n(s->m_bySelectGreen) + "," + n(s->m_bySelectBlue) +
           " c=" + n(s->m_byRed) + "," + n(s->m_byGreen) + "," + n(s->m_byBlue) + " add=" + n(s->m_nAddRed) + "," +
           n(s->m_nAddGreen) + "," + n(s->m_nAddBlue) + " div=" + n(s->m_wDivisor);
  }
  if (d->m_nType == DSRC_TYPE_RANGEMAP) {
    auto& c = static_cast<const CDirectSurfReColorRangeMap*>(d)->m_Color;
    return "map r=" + n(c.m_byRedLow) + ".." + n(c.m_byRedHigh) + " g=" + n(c.m_byGreenLow) + ".." +
           n(c.m_byGreenHigh) + " b=" + n(c.m_byBlueLow) + ".." + n(c.m_byBlueHigh);
  }
  return "type " + n(d->m_nType);
}

// One table entry of a range map: channel 'R', 'G' or 'B', index, expected value.
struct Probe {
  char channel;
  int index, value;
};

int Entry(const CDirectSurfReColor* d, char channel, int index) {
  auto& c = static_cast<const CDirectSurfReColorRangeMap*>(d)->m_Color;
  return channel == 'R' ? c.m_byRedMap[index] : channel == 'G' ? c.m_byGreenMap[index] : c.m_byBlueMap[index];
}

std::vector<std::string> Chain(const CDirectSurfReColor* d) {
  std::vector<std::string> out;
  for (; d; d = d->m_pNext) out.push_back(Describe(d));
  return out;
}

TEST(FenReColorMgr, SectionsBecomeDescriptors) {
  struct Case {
    const char* params;
    std::string described;
    std::vector<Probe> probes;
  } cases[] = {
      {"type=rgbselect\nselect=1 1 1\ncolor=255 200 150", "select w=1,1,1 c=255,200,150 add=0,0,0 div=3", {}},
      {"type=RGBSelect\nselect=0 0 0", "select w=0,0,0 c=0,0,0 add=0,0,0 div=1", {}},
      {"type=rgbselect\nselect=100 -5 63\ncolor=300 -1 7\nadd=-300 300 12\ndivisor=0",
       "select w=63,0,63 c=255,0,7 add=-255,255,12 div=1",
       {}},
      {"type=rgbselect\nselect=2 2 2\ndivisor=70000", "select w=2,2,2 c=0,0,0 add=0,0,0 div=65535", {}},
      {"type=rgbselect\nselect=2 3 4\ndivisor=5\nadd=7", "select w=2,3,4 c=0,0,0 add=7,0,0 div=5", {}},
      // Inverting tables; in between the value is truncated toward the to-low end.
      {"type=rangemap_linear\nfromlow=0 0 0\nfromhigh=255 255 255\ntolow=255 255 255\ntohigh=0 0 0",
       "map r=0..255 g=0..255 b=0..255",
       {{'R', 0, 255}, {'R', 255, 0}, {'R', 128, 127}, {'G', 128, 127}, {'B', 1, 254}}},
      // Without fromhigh every high is 0: only entry 0 is mapped.
      {"type=rangemap_linear\nfromlow=0 0 0\ntolow=9 9 9\ntohigh=200 200 200",
       "map r=0..0 g=0..0 b=0..0",
       {{'R', 0, 9}, {'R', 1, 1}, {'B', 255, 255}}},
      // To-colours are taken modulo 256; a one-value range maps to the to-low value.
      {"type=rangemap_linear\nfromlow=10 20 30\nfromhigh=20 20 40\ntolow=256 257 -1\ntohigh=266 0 0",
       "map r=10..20 g=20..20 b=30..40",
       {{'R', 10, 0},
        {'R', 15, 5},
        {'R', 20, 10},
        {'R', 21, 21},
        {'G', 20, 1},
        {'B', 30, 255},
        {'B', 35, 128},
        {'B', 40, 0}}},
      // Reversed bounds stay as written; the tables run over the ordered range.
      {"type=rangemap_linear\nfromlow=100 0 0\nfromhigh=50 0 0\ntohigh=10 0 0",
       "map r=100..50 g=0..0 b=0..0",
       {{'R', 50, 0}, {'R', 100, 10}, {'R', 49, 49}, {'R', 101, 101}}},
      {"type=rangemap_raw\nfromlow=10 10 10\nfromhigh=12 12 12\nred=1 2",
       "map r=10..12 g=10..12 b=10..12",
       {{'R', 10, 1},
        {'R', 11, 2},
        {'R', 12, 0},
        {'G', 10, 0},
        {'G', 12, 0},
        {'B', 11, 0},
        {'R', 9, 9},
        {'R', 13, 13}}},
      {"type=RANGEMAP_RAW\nfromhigh=1 0 0\nred=300 -4 77",
       "map r=0..1 g=0..0 b=0..0",
       {{'R', 0, 255}, {'R', 1, 0}, {'R', 2, 2}, {'G', 0, 0}}},
      {"type=rangemap_raw\nfromlow=5 0 0\nfromhigh=4 0 0\nred=1",
       "map r=5..4 g=0..0 b=0..0",
       {{'R', 4, 4}, {'R', 5, 5}}},
  };
  for (const Case& c : cases) {
    CFenInfo info;
    Load(info, std::string("[recolor]\nname=it\n") + c.params + "\n");
    CFenReColorMgr mgr;
    ASSERT_TRUE(mgr.Init(&info));
    const CDirectSurfReColor* d = mgr.GetReColor("it");
    EXPECT_EQ(Describe(d), c.described) << c.params;
    if (!d) continue;
    EXPECT_EQ(d->m_pNext, nullptr);
    for (const Probe& p : c.probes)
      EXPECT_EQ(Entry(d, p.channel, p.index), p.value) << c.params << " " << p.channel << p.index;
  }
}

TEST(FenReColorMgr, NamesAndMultiChains) {
  CFenInfo info;
  Load(info,
       "[recolor]\nname=m\ntype=multi\nrecolor1=a\nrecolor2=b\nrecolor=a\nrecolorX=missing\n"
       "[recolor]\nname=a\ntype=rgbselect\nselect=1 1 1\ncolor=255 200 150\n"
       "[recolor]\nname=b\ntype=rangemap_linear\nfromhigh=255 255 255\ntolow=255 255 255\n"
       "[recolor]\nname=mm\ntype=multi\nRECOLOR_1=m\nrecolor_2=A\n"
       "[recolor]\nname=none\ntype=multi\nrecolor1=nope\n"
       "[recolor]\nname=twice\ntype=rgbselect\nselect=1 0 0\n"
       "[recolor]\nname=TWICE\ntype=rgbselect\nselect=2 0 0\n"
       "[recolor]\ntype=rgbselect\nselect=3 0 0\n"
       "[recolor]\nname=notype\nselect=3 0 0\n"
       "[recolor]\nname=odd\ntype=palette\n");
  CFenReColorMgr mgr;
  ASSERT_TRUE(mgr.Init(&info));
  const std::string a = "select w=1,1,1 c=255,200,150 add=0,0,0 div=3", b = "map r=0..255 g=0..255 b=0..255";
  // A chain of copies in the order written; a part may be defined later in the file.
  EXPECT_EQ(Chain(mgr.GetReColor("M")), (std::vector<std::string>{a, b}));
  EXPECT_NE(mgr.GetReColor("m"), mgr.GetReColor("a"));
  EXPECT_NE(mgr.GetReColor("m")->m_pNext, mgr.GetReColor("b"));
  EXPECT_EQ(Entry(mgr.GetReColor("m")->m_pNext, 'G', 0), 255) << "the tables are copied";
  // Of a multi only its first descriptor is copied.
  EXPECT_EQ(Chain(mgr.GetReColor("mm")), (std::vector<std::string>{a, a}));
  EXPECT_EQ(mgr.GetReColor("none"), nullptr);
  EXPECT_EQ(Describe(mgr.GetReColor("twice")), "select w=2,0,0 c=0,0,0 add=0,0,0 div=2") << "the later one";
  EXPECT_EQ(mgr.GetReColor("notype"), nullptr);
  EXPECT_EQ(mgr.GetReColor("odd"), nullptr);
  EXPECT_EQ(mgr.GetReColor(nullptr), nullptr);
  int named = 0;
  for (CFenReColorElem* e = mgr.GetReColorList().GetFirst(); e; e = e->Next()) ++named;
  EXPECT_EQ(named, 6);
}

TEST(FenReColorMgr, Lifecycle) {
  CFenInfo info;
  Load(info, "[recolor]\nname=a\ntype=rgbselect\nselect=1 1 1\n");
  CFenReColorMgr mgr;
  EXPECT_EQ(mgr.GetReColor("a"), nullptr) << "before Init";
  ASSERT_TRUE(mgr.Init(&info));
  EXPECT_NE(mgr.GetReColor("a"), nullptr);

  CFenInfo other;
  Load(other, "[recolor]\nname=b\ntype=rgbselect\n");
  EXPECT_FALSE(mgr.Init(&other)) << "already initialised";
  EXPECT_EQ(mgr.GetReColor("b"), nullptr);
  mgr.Term();
  EXPECT_EQ(mgr.GetReColor("a"), nullptr) << "after Term";
  mgr.Term();
  ASSERT_TRUE(mgr.Init(&other));
  EXPECT_NE(mgr.GetReColor("b"), nullptr);
  EXPECT_EQ(mgr.GetReColor("a"), nullptr);
  mgr.Term();
  EXPECT_TRUE(mgr.Init(nullptr));
  mgr.Term();
  CFenInfo none;
  Load(none, "[font]\nname=x\n");
  EXPECT_TRUE(mgr.Init(&none));
}

TEST(FenReColorMgr, MakesCopiesAndFreesDescriptors) {
  CFenReColorMgr mgr;
  CDirectSurfReColor* map = mgr.CreateReColor(DSRC_TYPE_RANGEMAP);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(Describe(map), "map r=0..255 g=0..255 b=0..255");
  for (int v = 0; v < 256; ++v) ASSERT_EQ(Entry(map, 'B', v), v);
  EXPECT_EQ(Describe(mgr.CreateReColor(DSRC_TYPE_RGBSELECT)), "select w=0,0,0 c=0,0,0 add=0,0,0 div=1");
  EXPECT_EQ(mgr.CreateReColor(0), nullptr);
  EXPECT_EQ(mgr.CreateReColor(2), nullptr);

  auto* source = static_cast<CDirectSurfReColorRGBSelect*>(mgr.CreateReColor(DSRC_TYPE_RGBSELECT));
  source->m_bySelectGreen = 5, source->m_byBlue = 6, source->m_nAddRed = -7, source->m_wDivisor = 9;
  source->m_pNext = map;
  CDirectSurfReColor* copy = mgr.CloneDirectSurfReColor(source);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, source);
  EXPECT_EQ(Describe(copy), "select w=0,5,0 c=0,0,6 add=-7,0,0 div=9");
  EXPECT_EQ(copy->m_pNext, nullptr);
  CDirectSurfReColor foreign(2);
  EXPECT_EQ(mgr.CloneDirectSurfReColor(&foreign), nullptr);
  EXPECT_EQ(mgr.CloneDirectSurfReColor(nullptr), nullptr);

  // Appending clears the descriptor's own next.
  CFenReColorElem chain("c", nullptr);
  chain.AddReColor(copy);
  chain.AddReColor(source);
  EXPECT_EQ(Chain(chain.GetReColor()).size(), 2u);
  EXPECT_STREQ(chain.GetName(), "c");
  CFenReColorElem unnamed(nullptr, nullptr);
  EXPECT_EQ(unnamed.GetName(), nullptr);

  // Freeing: only what the manager made, once (the sanitizer catches a second free at the end).
  mgr.FreeReColor(&foreign);
  mgr.FreeReColor(nullptr);
  mgr.FreeReColor(map);
  mgr.FreeReColor(map);
  // The others (never initialised, so not Term's) go with the manager; the leak checker watches.
}

TEST(FenReColorMgr, RunningOutOfMemoryIsReported) {
  CFenInfo info;
  Load(info,
       "[recolor]\nname=a\ntype=rgbselect\nselect=1 1 1\n"
       "[recolor]\nname=b\ntype=rangemap_raw\n"
       "[recolor]\nname=c\ntype=rangemap_linear\n"
       "[recolor]\nname=m\ntype=multi\nrecolor1=a\nrecolor2=c\n");
  // Each recolour costs a descriptor, its record and its name; the multi two copies and its name.
  constexpr int kAllocations = 3 * 3 + 2 * 2 + 1;
  for (int limit = 0; limit <= kAllocations; ++limit) {
    CFenReColorMgr mgr;
    CFenReColorMgr::SetAllocationLimit(limit);
    const bool ok = mgr.Init(&info);
    CFenReColorMgr::SetAllocationLimit(-1);
    EXPECT_EQ(ok, limit == kAllocations) << limit;
    EXPECT_TRUE(mgr.IsInitialized()) << limit;
    // What was read before memory ran out stays.
    EXPECT_EQ(mgr.GetReColor("a") != nullptr, limit >= 3) << limit;
    EXPECT_EQ(mgr.GetReColor("c") != nullptr, limit >= 9) << limit;
    EXPECT_EQ(mgr.GetReColor("m") != nullptr, limit == kAllocations) << limit;
    EXPECT_FALSE(mgr.Init(&info));
    if (limit % 2) mgr.Term();  // the others end in the destructor
  }
}

class FenReColorApplied : public MemoryDisplayTest {
 protected:
  // The chain applied to a one-row surface of the pixels; the results without alpha.
  std::vector<uint32_t> Apply(const CDirectSurfReColor* chain, const std::vector<uint32_t>& pixels) {
    CDirectSurf* s = MakeSurf(int(pixels.size()), 1);
    for (size_t i = 0; i < pixels.size(); ++i) SetPixelAt(s->GetSurface(), int(i), 0, pixels[i]);
    for (const CDirectSurfReColor* d = chain; d; d = d->m_pNext)
      EXPECT_TRUE(s->ReColor(const_cast<CDirectSurfReColor*>(d)));
    std::vector<uint32_t> out;
    for (size_t i = 0; i < pixels.size(); ++i) out.push_back(At(s, int(i), 0) & 0xFFFFFF);
    mgr.RemoveSurface(s);
    return out;
  }
  static constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }
};

TEST_F(FenReColorApplied, ChainsRecolourInOrder) {
  CFenInfo info;
  Load(info,
       "[recolor]\nname=sepia\ntype=rgbselect\nselect=1 1 1\ncolor=255 200 150\n"
       "[recolor]\nname=invert\ntype=rangemap_linear\nfromhigh=255 255 255\ntolow=255 255 255\n"
       "[recolor]\nname=blackonly\ntype=rgbselect\nselect=0 0 0\ncolor=9 9 9\nadd=255 255 255\n"
       "[recolor]\nname=nohigh\ntype=rangemap_linear\nfromlow=0 0 0\ntolow=7 8 9\n"
       "[recolor]\nname=nohigh1\ntype=rangemap_linear\nfromlow=1 0 0\ntolow=7 8 9\n"
       "[recolor]\nname=both\ntype=multi\nrecolor1=invert\nrecolor2=sepia\n");
  CFenReColorMgr recolours;
  ASSERT_TRUE(recolours.Init(&info));
  const std::vector<uint32_t> pixels = {Rgb(30, 60, 90), Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(0, 0, 1)};
  struct Case {
    const char* name;
    std::vector<uint32_t> expected;
  } cases[] = {
      // The mean grey scaled by 255 200 150: 60 -> 60 47 35.
      {"sepia", {Rgb(60, 47, 35), Rgb(0, 0, 0), Rgb(255, 200, 150), Rgb(0, 0, 0)}},
      {"invert", {Rgb(225, 195, 165), Rgb(255, 255, 255), Rgb(0, 0, 0), Rgb(255, 255, 254)}},
      // Weights 0 leave every pixel with a component alone; black still takes part.
      {"blackonly", {pixels[0], Rgb(9, 9, 9), pixels[2], pixels[3]}},
      {"nohigh", {pixels[0], Rgb(7, 8, 9), pixels[2], pixels[3]}},
      {"nohigh1", pixels},
      // Inverted first, then tinted: 225 195 165 has the mean 195.
      {"both", {Rgb(195, 152, 114), Rgb(255, 200, 150), Rgb(0, 0, 0), Rgb(254, 199, 149)}},
  };
  for (const Case& c : cases) EXPECT_EQ(Apply(recolours.GetReColor(c.name), pixels), c.expected) << c.name;
}

}  // namespace

// Image sets and their registry: names from folder trees, frame numbers from item names, the
// load-later, no-key and system-memory markers, loading on demand, removal by prefix, restoring
// and re-creating after display changes, the colour key and the custom decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ImageTestUtil.h"
#include "devices/display/ImageKit.h"
#include "devices/display/ImageWriters.h"

namespace {

// Builds small archives in memory, loads their folders as image sets and checks which sets and
// frames result. The base fixture's tree mixes plain frames, marked frames, text items and an
// empty folder; Load opens it and registers the sets, and the tests then query, remove, restore or
// re-create them. DecodedAheadTest adds a larger tree and compares each loaded frame with the same
// item loaded alone, for whole trees, lists of folders, rules changed midway and deferred
// decoding. Engine flags, the PNG alpha switch and the colour key influence a load, so they are
// set beforehand and put back where later steps depend on them.
class ImageSetTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    const std::string png = SolidPng(4, 2, RGBA(0x30, 0x40, 0x50, 0xFF));
    archive.Add("GAME/IMAGES/00.PNG", png)
        .Add("GAME/IMAGES/BUTTONS/OK/01.PNG", png)
        .Add("GAME/IMAGES/BUTTONS/OK/02.PNG", png)
        .Add("GAME/IMAGES/MIXED/01.PNG", png)
        .Add("GAME/IMAGES/MIXED/1-IL.PNG", png)
        .Add("GAME/IMAGES/MIXED/02.PNG", png)
        .Add("GAME/IMAGES/MIXED/README.TXT", "not a frame")
        .Add("GAME/IMAGES/LATER/01-IL.PNG", png)
        .Add("GAME/IMAGES/LATER/03-IL-NT.PNG", png)
        .Add("GAME/IMAGES/LATER/04-IL-SM.PNG", png)
        .Folder("GAME/IMAGES/NOTHING")
        .Add("GAME/IMAGES/ONLYTEXT/01.TXT", "x");
  }
  // The flags stay set after the load, so a caller that loads again has to clear them itself. The
  // result tells only whether the archive opened; the number of sets goes into loaded.
  bool Load(DWORD engineFlags = 0) {
    vex.SetFlag(engineFlags);
    if (!archive.Open(rez)) return false;
    loaded = Images()->AddImageSets(Dir("GAME_IMAGES"), "GAME", "_");
    return true;
  }
  // Probes a fixed list of names, so a folder added in SetUp needs its set name here before it can
  // show up.
  std::set<std::string> Names() {
    std::set<std::string> names;
    for (const char* n : {"GAME", "GAME_BUTTONS", "GAME_BUTTONS_OK", "GAME_MIXED", "GAME_LATER", "GAME_NOTHING",
                          "GAME_ONLYTEXT"})
      if (Images()->ExistImageSet(n)) names.insert(n);
    return names;
  }

  int loaded = 0;
};

TEST(ImageSetNames, FrameNumbersComeFromTheFirstDigits) {
  struct Row {
    const char* name;
    int n;
  } rows[] = {
      {"BTN12-IL", 12}, {"07", 7}, {"A1B2", 1}, {"NODIGITS", 0}, {"", 0}, {"9999", 9999},
      {"10000", 9999},  // capped, so no item name can ask for a huge frame table
      {"123456789012345678901234567890", 9999},
  };
  // The first run of digits counts and the rest is ignored: A1B2 gives 1, not 12. A name without
  // digits gives 0, which is also a real frame number, as 00.PNG shows.
  for (const Row& r : rows) EXPECT_EQ(CImageSet::atoi(r.name), r.n) << r.name;
  EXPECT_EQ(CImageSet::atoi(nullptr), 0);
}

TEST_F(ImageSetTest, AFolderTreeBecomesNamedSets) {
  ASSERT_TRUE(Load());
  EXPECT_EQ(Names(), (std::set<std::string>{"GAME", "GAME_BUTTONS_OK", "GAME_MIXED", "GAME_LATER"}))
      << "folders without frames give no set";
  EXPECT_EQ(loaded, 4);

  CImageSet* mixed = Images()->GetImageSet("GAME_MIXED");
  EXPECT_NE(mixed->GetImage(1), nullptr);
  EXPECT_NE(mixed->GetImage(2), nullptr);
  EXPECT_TRUE(mixed->HasDelayLoadImages());
  // Frames 1 and 2 give three because the empty slot 0 is counted too; the next check counts
  // filled slots alone. Frames left for later add no slots, as GAME_LATER shows below.
  EXPECT_EQ(mixed->GetNumImages(), 3);
  EXPECT_EQ(mixed->GetNumValidImages(), 2);
  EXPECT_EQ(mixed->GetImage(1)->GetBltFastTrans(), 17u) << "frames loaded with their folder are keyed";

  CImageSet* later = Images()->GetImageSet("GAME_LATER");
  EXPECT_EQ(later->GetNumImages(), 0) << "registered for frames left for later";
  EXPECT_TRUE(later->HasDelayLoadImages());

  const int before = Images()->GetNumImageSets();
  // The result counts the sets found again, not the new ones, so a second load also answers 4
  // while the registry keeps its size.
  EXPECT_EQ(Images()->AddImageSets(Dir("GAME_IMAGES"), "GAME", "_"), 4) << "loading again";
  EXPECT_EQ(Images()->GetNumImageSets(), before);
  EXPECT_EQ(mixed->GetNumValidImages(), 2) << "nothing replaced or duplicated";
}

TEST_F(ImageSetTest, ARootFolderLoadsWithoutAPrefix) {
  ASSERT_TRUE(archive.Open(rez));
  // Loading from the root leaves the root folder out of the names: GAME/IMAGES/MIXED becomes
  // IMAGES_MIXED.
  EXPECT_EQ(Images()->AddImageSets(&rez, "game"), 4) << "the folder name ignores case";
  for (const char* name : {"IMAGES", "IMAGES_BUTTONS_OK", "IMAGES_MIXED", "IMAGES_LATER"})
    EXPECT_TRUE(Images()->ExistImageSet(name)) << name;
  EXPECT_FALSE(Images()->ExistImageSet("GAME"));
  EXPECT_EQ(Images()->AddImageSets(&rez, "NONE"), 0);
  EXPECT_EQ(Images()->AddImageSets(static_cast<CRezMgr*>(nullptr), "GAME"), 0);
}

TEST_F(ImageSetTest, EngineFlagsChangeWhatLoads) {
  struct Row {
    const char* what;
    DWORD flags;
    int mixedFrames;
    int mixedLater;  // -1: depends on which item the folder lists first
    // With everything loaded, GAME_MIXED still has two frames and not three, because 01 and 1-IL
    // both ask for number 1. With the first image only, one frame remains, and GAME_LATER may have
    // no set at all.
    int laterFrames;
  } rows[] = {
      {"load everything", VEXF_LOADALLIMAGES, 2, 0, 3},
      {"first image only", VEXF_FIRSTIMAGEONLY, 1, -1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_TRUE(Load(r.flags));
    // Cleared at once so that the next row runs under its own flags alone. Removing the sets and
    // closing the archive below lets Load start afresh.
    vex.ClearFlag(r.flags);
    CImageSet* mixed = Images()->GetImageSet("GAME_MIXED");
    ASSERT_NE(mixed, nullptr);
    EXPECT_EQ(mixed->GetNumValidImages(), r.mixedFrames);
    if (r.mixedLater >= 0) {
      EXPECT_EQ(mixed->HasDelayLoadImages(), r.mixedLater);
    }
    CImageSet* later = Images()->GetImageSet("GAME_LATER");
    EXPECT_EQ(later ? later->GetNumValidImages() : 0, r.laterFrames);
    Images()->RemoveImageSets();
    rez.Close();
  }
}

TEST_F(ImageSetTest, LoadProgressIsToldPerFrameAndPerSet) {
  // The progress function captures nothing, so its counters have to be static, and they are reset
  // because statics keep their values when the test is repeated.
  static int calls;
  static int withItem;
  calls = withItem = 0;
  vex.SetLoadProgressFunc([](CVex* v) {
    ++calls;
    withItem += v->GetLoadProgressItem() != nullptr;
  });
  ASSERT_TRUE(Load(VEXF_IMAGEPROGRESS));
  // GAME gives one frame, GAME_BUTTONS_OK two and GAME_MIXED two. The marked and the text items
  // are not told. The calls without an item are the ones made for the seven folders, IMAGES itself
  // included.
  EXPECT_EQ(withItem, 5) << "one per frame added";
  // Once per folder that forms a set, whether or not it keeps one.
  EXPECT_EQ(calls - withItem, 7);
}

TEST_F(ImageSetTest, FramesLoadOnDemand) {
  ASSERT_TRUE(Load());
  CImageSet* mixed = Images()->GetImageSet("GAME_MIXED");
  EXPECT_EQ(Images()->LoadImage("GAME_MIXED", 1, &rez, "GAME_IMAGES_MIXED"), mixed->GetImage(1))
      << "a present frame is answered as it is";

  CImage* plain = Images()->LoadImage("GAME_LATER", 1, &rez, "GAME_IMAGES_LATER");
  CImage* noKey = Images()->LoadImage("GAME_LATER", 3, &rez, "GAME_IMAGES_LATER");
  CImage* sysMem = Images()->LoadImage("GAME_LATER", 4, &rez, "GAME_IMAGES_LATER");
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(noKey, nullptr);
  ASSERT_NE(sysMem, nullptr);
  EXPECT_EQ(plain->GetBltFastTrans(), 17u);
  EXPECT_EQ(noKey->GetBltFastTrans(), 16u) << "-NT: no colour key";
  EXPECT_EQ(sysMem->GetSurface()->GetSurface()->Caps() & kMemoryCaps, DDSCAPS_SYSTEMMEMORY) << "-SM";
  EXPECT_NE(plain->GetSurface()->GetSurface()->Caps() & kMemoryCaps, DDSCAPS_SYSTEMMEMORY);
  EXPECT_EQ(Images()->GetImage("GAME_LATER", 3), noKey);

  // Frame 1 of GAME_LATER is already loaded when these rows run, yet a missing archive or path
  // still gives null, so a present frame does not excuse bad arguments. Number 0 of GAME_MIXED
  // matches README.TXT, whose name has no digits, and its type rules it out.
  struct Row {
    const char* what;
    const char* set;
    int n;
    CRezMgr* archive;
    const char* path;
  } misses[] = {
      {"no such frame", "GAME_LATER", 9, &rez, "GAME_IMAGES_LATER"},
      {"no such folder", "GAME_LATER", 2, &rez, "GAME_IMAGES_NONE"},
      {"set not registered", "GAME_NONE", 1, &rez, "GAME_IMAGES_LATER"},
      {"no archive", "GAME_LATER", 1, nullptr, "GAME_IMAGES_LATER"},
      {"no path", "GAME_LATER", 1, &rez, nullptr},
      {"not a frame type", "GAME_MIXED", 0, &rez, "GAME_IMAGES_MIXED"},
  };
  for (const Row& r : misses) EXPECT_EQ(Images()->LoadImage(r.set, r.n, r.archive, r.path), nullptr) << r.what;
}

TEST_F(ImageSetTest, SameNumberedItemsGiveOneFrame) {
  // The two items share the name 05 and differ only in type, so both ask for frame 5. Whichever
  // type is listed first, the second has to find the number taken.
  ImageIndexed bmp(4, 2);
  const std::vector<BYTE> bmpBytes = ImageWrite_Bmp8(bmp, false);
  archive.Add("GAME/IMAGES/TWICE/05.BMP", std::string(bmpBytes.begin(), bmpBytes.end()))
      .Add("GAME/IMAGES/TWICE/05.PNG", SolidPng(4, 2, RGBA(1, 2, 3, 255)));
  ASSERT_TRUE(archive.Open(rez));
  EXPECT_EQ(Images()->AddImageSet(Dir("GAME_IMAGES_TWICE"), "TWICE"), 1);
  EXPECT_EQ(Images()->GetImageSet("TWICE")->GetNumValidImages(), 1);
}

TEST_F(ImageSetTest, RemovalByPrefixTakesOnlyTheSetsBelowIt) {
  for (const char* name : {"TITLE", "TITLE_BUTTONS", "TITLE_BG_SKY", "TITLEBAR_X", "GAME"})
    ASSERT_NE(Images()->AddImage(1, 1, name, 1, 0), nullptr);
  // The answer is yes or no rather than a count: both TITLE_BUTTONS and TITLE_BG_SKY begin this
  // way.
  EXPECT_EQ(Images()->ExistPrefix("TITLE_B"), 1);
  // Name and separator are matched together as TITLE_, which spares TITLE itself and TITLEBAR_X. A
  // second removal finds nothing and answers 0.
  EXPECT_EQ(Images()->RemoveImageSets("TITLE", "_"), 2);
  EXPECT_EQ(Images()->ExistPrefix("TITLE_"), 0);
  for (const char* name : {"TITLE", "TITLEBAR_X", "GAME"}) EXPECT_TRUE(Images()->ExistImageSet(name)) << name;
  EXPECT_EQ(Images()->RemoveImageSets("TITLE", "_"), 0);
  // An unknown name and a null set are both ignored, leaving the three sets counted below.
  Images()->RemoveImageSet("MISSING");
  Images()->Remove(nullptr);
  EXPECT_EQ(Images()->GetNumImageSets(), 3);
}

TEST_F(ImageSetTest, LongSetNamesStayWhole) {
  const std::string longName = "GAME_" + std::string(100, 'L');
  CImage* frame = Images()->AddImage(2, 2, longName.c_str(), 3, 0);
  ASSERT_NE(frame, nullptr);
  CImageSet* set = Images()->GetImageSet(longName.c_str());
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->GetName(), longName);

  char name[256] = {};
  int n = -1;
  EXPECT_EQ(Images()->GetImageInfo(frame, name, &n, sizeof(name)), 1);
  EXPECT_EQ(name, longName);
  EXPECT_EQ(n, 3);
  char small[64];
  // Filled with a visible letter so that a length of 63 proves the terminator was written in the
  // last place. No size is passed in this call, and the 105-character name must be cut to fit.
  std::memset(small, 'X', sizeof(small));
  EXPECT_EQ(Images()->GetImageInfo(frame, small, nullptr), 1);
  EXPECT_EQ(std::strlen(small), 63u) << "a 64-character buffer is never overrun";

  Images()->Remove(set);
  EXPECT_EQ(Images()->GetNumImageSets(), 0) << "no registry entry is left behind";
  EXPECT_EQ(Images()->ExistPrefix("GAME_"), 0);
}

TEST_F(ImageSetTest, RemovingFramesNarrowsTheBounds) {
  CImageSet* set = nullptr;
  ASSERT_NE(Images()->AddImage(1, 1, "ONE", 1, 0), nullptr);
  set = Images()->GetImageSet("ONE");
  EXPECT_EQ(set->RemoveImage(1), 1);
  // An empty set has its first index above its last, so a loop from first to last does not run at
  // all.
  EXPECT_EQ(set->GetFirstImageIndex(), 99999);
  EXPECT_EQ(set->GetLastImageIndex(), 0);
  EXPECT_EQ(set->GetFirstImage(), nullptr);
  EXPECT_EQ(set->RemoveImage(1), 0);
  EXPECT_EQ(set->RemoveImage(-1), 0);

  for (int n : {2, 7}) ASSERT_NE(Images()->AddImage(1, 1, "TWO", n, 0), nullptr);
  set = Images()->GetImageSet("TWO");
  // The bounds tell where frames may be, not where they are. With frames 2 and 7 the slots between
  // are null, so code that walks the range has to expect gaps.
  EXPECT_EQ(set->GetImage(3), nullptr);
  EXPECT_EQ(set->RemoveImage(7), 1);
  EXPECT_EQ(set->GetLastImageIndex(), 6) << "no search for the frame before";
}

TEST_F(ImageSetTest, RestoringAfterADisplayLoss) {
  ASSERT_TRUE(Load());
  // GAME_LATER is the fourth set, but none of its frames was loaded, so it is not counted.
  EXPECT_EQ(Images()->RestoreImageSets(Dir("GAME_IMAGES"), "GAME", "_"), 3)
      << "nothing lost: every set with frames counts, nothing is reloaded";
  EXPECT_EQ(Images()->RestoreImageSets(nullptr, "GAME", "_"), 0);

  // A frame that did not come from the folder cannot come back from it.
  ASSERT_NE(Images()->AddImage(2, 2, "GAME_BUTTONS_OK", 9, 0), nullptr);
  // One frame without a source item turns the whole result into -1 instead of a smaller count,
  // even though the other sets are in order.
  EXPECT_EQ(Images()->RestoreImageSets(Dir("GAME_IMAGES"), "GAME", "_"), -1);
}

TEST_F(ImageSetTest, ReCreatingAfterTheDisplayDestroyedItsSurfaces) {
  ASSERT_TRUE(Load());
  CImageSet* ok = Images()->GetImageSet("GAME_BUTTONS_OK");
  // The display manager took every frame surface down with it.
  for (int n : {1, 2}) vex.GetDirectDrawMgr()->RemoveSurface(ok->GetImage(n)->GetSurface());
  vex.GetDirectDrawMgr()->RemoveSurface(Images()->GetImage("GAME", 0)->GetSurface());
  for (int n : {1, 2}) vex.GetDirectDrawMgr()->RemoveSurface(Images()->GetImage("GAME_MIXED", n)->GetSurface());

  EXPECT_EQ(Images()->ReCreateImageSets(Dir("GAME_IMAGES"), "GAME", "_"), 3);
  ASSERT_NE(ok->GetImage(2)->GetSurface(), nullptr);
  // The position is the middle of the 4 x 2 frame, so drawing at 2,1 puts its corner at 0,0, the
  // pixel read next.
  ok->GetImage(2)->Draw(Work(), 2, 1, 0);
  EXPECT_EQ(PagePixel(Work(), 0, 0), RGBA(0x30, 0x40, 0x50, 0xFF));
  // Without a folder the answer is -1 here, whereas RestoreImageSets gives 0 for the same case.
  EXPECT_EQ(Images()->ReCreateImageSets(nullptr, "GAME", "_"), -1);
}

TEST_F(ImageSetTest, ColourKeyFollowsTheViewDepth) {
  EXPECT_EQ(CImageMgr::GetSourceColorKey(), 0xFF00FF00u) << "the device's 32-bit form of magenta";
  EXPECT_EQ(DirectSurf_GetSourceColorKey(), CImageMgr::GetSourceColorKey()) << "the readers share the key";

  CViewPage* view = vex.GetPageMgr()->GetViewPage();
  const int width = view->GetWidth(), height = view->GetHeight();
  // These shifts are static and shared by everything that packs colours, so they are saved here
  // and put back once the 16-bit and 8-bit cases are done.
  const DWORD shifts[6] = {CDirectSurf::s_dwRedRightShift, CDirectSurf::s_dwGreenRightShift,
                           CDirectSurf::s_dwBlueRightShift, CDirectSurf::s_dwRedLeftShift,
                           CDirectSurf::s_dwGreenLeftShift, CDirectSurf::s_dwBlueLeftShift};
  // Red becomes 255 >> 3 = 31, shifted left by 11 to 0xF800; green is 0; blue is 31 = 0x1F.
  // Together they make the 0xF81F expected below.
  CDirectSurf::s_dwRedRightShift = 3, CDirectSurf::s_dwGreenRightShift = 2, CDirectSurf::s_dwBlueRightShift = 3;
  CDirectSurf::s_dwRedLeftShift = 11, CDirectSurf::s_dwGreenLeftShift = 5, CDirectSurf::s_dwBlueLeftShift = 0;
  // Naming the base class bypasses any override in CViewPage. The key is worked out from the
  // page's depth, so this has to come before it is set.
  view->CPage::SetResolution(width, height, 16);
  Images()->SetSourceColorKeyForBitDepth(255, 0, 255);
  EXPECT_EQ(CImageMgr::GetSourceColorKey(), 0xF81Fu) << "5-6-5 magenta";
  view->CPage::SetResolution(width, height, 8);
  Images()->SetSourceColorKeyForBitDepth(0, 0, 0);
  EXPECT_EQ(CImageMgr::GetSourceColorKey(), 0xF81Fu) << "8 bits without an active palette: unchanged";
  view->CPage::SetResolution(width, height, 32);
  CDirectSurf::s_dwRedRightShift = shifts[0], CDirectSurf::s_dwGreenRightShift = shifts[1];
  CDirectSurf::s_dwBlueRightShift = shifts[2], CDirectSurf::s_dwRedLeftShift = shifts[3];
  CDirectSurf::s_dwGreenLeftShift = shifts[4], CDirectSurf::s_dwBlueLeftShift = shifts[5];

  // Ending the manager clears the key in both places, its own and the one the readers use.
  Images()->Term();
  EXPECT_EQ(CImageMgr::GetSourceColorKey(), 0u);
  EXPECT_EQ(DirectSurf_GetSourceColorKey(), 0u);
}

// Turns any data into a 2 x 1 picture of a fixed colour.
class FlatDecoder : public CDirectSurfCustomImageDecoderBase {
 public:
  FlatDecoder() {
    SetType(CRezMgr::StrToType("FIM"));
    SetExtension(".FIM");
  }
  // Refuses empty data and a picture that cannot be created. RGBQUAD lists blue first, so the
  // colour made here has red 0x11, green 0x22 and blue 0x33.
  bool Decode(CxImage& image, const unsigned char*, unsigned int length) override {
    if (length == 0 || !image.Create(2, 1, 24)) return false;
    image.SetPixelColor(0, 0, RGBQUAD{0x33, 0x22, 0x11, 0});
    image.SetPixelColor(1, 0, RGBQUAD{0x33, 0x22, 0x11, 0});
    return true;
  }
};

TEST_F(ImageSetTest, TheCustomDecoderMakesFramesOfItsType) {
  archive.Add("SCRIPTS/01.FIM", "script");
  ASSERT_TRUE(archive.Open(rez));
  const DWORD fim = CRezMgr::StrToType("FIM");
  EXPECT_FALSE(CImageSet::IsValidImageRezType(fim));
  // The same folder is loaded before and after the decoder is registered, so the difference comes
  // from the registration alone.
  EXPECT_EQ(Images()->AddImageSet(Dir("SCRIPTS"), "SCRIPTS"), 0) << "not a frame type without a decoder";
  EXPECT_FALSE(Images()->ExistImageSet("SCRIPTS"));

  FlatDecoder decoder;
  EXPECT_EQ(CImageMgr::AddCustomImageFormat(nullptr), 0);
  EXPECT_EQ(CImageMgr::AddCustomImageFormat(&decoder), 1);
  EXPECT_STREQ(g_sCustomImageExtension, ".FIM");
  EXPECT_TRUE(CImageSet::IsValidImageRezType(fim));
  EXPECT_FALSE(CImageSet::IsValidImageRezType(0)) << "an item without a type is never a frame";
  EXPECT_EQ(Images()->AddImageSet(Dir("SCRIPTS"), "SCRIPTS"), 1);
  CImage* frame = Images()->GetImage("SCRIPTS", 1);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetWidth(), 2);
}

TEST_F(ImageSetTest, MemoryIsCountedBySetPrefix) {
  ASSERT_NE(Images()->AddImage(4, 2, "A_ONE", 1, 0), nullptr);
  ASSERT_NE(Images()->AddImage(4, 2, "A_ONE", 2, 0), nullptr);
  ASSERT_NE(Images()->AddImage(2, 2, "B", 1, 0), nullptr);
  // Two frames of 4 x 2 pixels at four bytes make 64 bytes, and B adds 16. A null or empty prefix
  // takes in all sets, and 0 as the second argument adds the size of the three frame objects.
  EXPECT_EQ(Images()->GetImageMemory("A_", 1), 2u * 4 * 2 * 4) << "32-bit surfaces count four bytes a pixel";
  EXPECT_EQ(Images()->GetImageMemory(nullptr, 1), 2u * 4 * 2 * 4 + 2 * 2 * 4);
  EXPECT_EQ(Images()->GetImageMemory("", 0), 2u * 4 * 2 * 4 + 2 * 2 * 4 + 3 * sizeof(CImage));
}


// A tree of pictures of every PNG form (with and without alpha, indexed with transparent entries,
// interlaced) big enough that they are decoded ahead on worker threads, a damaged one, one with a
// frame number already taken and one left for later.
class DecodedAheadTest : public ImageSetTest {
 protected:
  // The number alone decides form, size and content, so any failing picture can be made again. For
  // example, 7 gives a 5 x 3 indexed picture, interlaced because 7 % 8 is 7.
  static std::string PictureOf(int n) {
    const int w = 3 + n % 5, h = 2 + n % 3;
    // The alpha wraps round in wide pictures: column 4 gives 15, while column 5 gives -45, stored
    // as 211.
    const ImageRgba image = MakePicture(w, h, [&](int x, int y) {
      return (x + y + n) % 4 == 0 ? kMagenta : RGBA(BYTE(n * 7), BYTE(x * 30), BYTE(y * 40), BYTE(255 - 60 * x));
    });
    std::vector<BYTE> out;
    if (n % 4 == 3) {
      ImageIndexed indexed{DWORD(w), DWORD(h)};
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) indexed.At(DWORD(x), DWORD(y)) = BYTE((x + y + n) % 6);
      const BYTE palette[] = {255, 0, 255, 10, 20, 30, 200, 100, 0, 0, 0, 0, 9, 9, 9, 50, 60, 70};
      std::copy(std::begin(palette), std::end(palette), indexed.palette.begin());
      // Entry 0, the key colour, is opaque, entry 1 transparent and entry 2 half transparent.
      indexed.alpha = {255, 0, 128};
      EXPECT_TRUE(ImageWrite_PngIndexed(indexed, n % 8 == 7, out));
    } else {
      // Three kinds are enough for n % 4, because remainder 3 has gone to the indexed branch
      // above.
      const PngKind kinds[] = {PngKind::Rgb, PngKind::Rgba, PngKind::Rgba16};
      EXPECT_TRUE(ImageWrite_Png(image, kinds[n % 4], n % 5 == 0, out));
    }
    return std::string(out.begin(), out.end());
  }
  void SetUp() override {
    ImageSetTest::SetUp();
    // Runs on across the folders from 0 to 35, so the 36 pictures differ; frame 1 of F2 is picture
    // 12.
    int n = 0;
    for (int folder = 0; folder < 6; ++folder)
      for (int frame = 1; frame <= 6; ++frame, ++n)
        tree.Add("ART/F" + std::to_string(folder) + "/0" + std::to_string(frame) + ".PNG", PictureOf(n));
    // Forty bytes hold the 8-byte signature and the 25-byte header chunk, so the size can still be
    // read while the pixel data is cut short.
    tree.Add("ART/F2/07.PNG", SolidPng(4, 4, RGBA(1, 2, 3, 255)).substr(0, 40));  // damaged
    tree.Add("ART/F3/1.PNG", SolidPng(5, 5, RGBA(9, 9, 9, 255)));              // the same frame number as 01
    tree.Add("ART/F4/08-IL.PNG", SolidPng(2, 2, RGBA(8, 8, 8, 255)));          // left for later
    ASSERT_TRUE(tree.Open(rez));
  }
  void TearDown() override {
    // The switch is global and would otherwise carry over into later tests.
    g_bLoadPngAlphaMasks = 0;
    ImageSetTest::TearDown();
  }
  // Every frame of folder F<folder> is what loading its item alone makes now: size, pixels with the
  // key turned transparent, alpha as the switch says, memory kind and colour key; the damaged and
  // the later pictures are not frames, and of two items with one frame number the first wins.
  void ExpectFramesAsAlone(int folder) {
    CImageMgr* images = Images();
    const std::string name = "ART_F" + std::to_string(folder);
    CImageSet* set = images->GetImageSet(name.c_str());
    ASSERT_NE(set, nullptr) << name;
    EXPECT_EQ(set->GetNumValidImages(), 6) << name;
    CRezDir* dir = rez.GetDirFromPath(("ART/F" + std::to_string(folder)).c_str());
    std::set<int> seen;
    for (CRezTyp* type = dir->GetFirstType(); type; type = dir->GetNextType(type))
      for (CRezItm* item = dir->GetFirstItem(type); item; item = dir->GetNextItem(item)) {
        const int n = CImageSet::atoi(item->GetName());
        // A marked item is skipped before its number is noted. For a number already seen, insert
        // reports false, which leaves the first item listed as the one compared.
        if (std::strstr(item->GetName(), "-IL") || !seen.insert(n).second) continue;
        CImage* loaded = set->GetImage(n);
        // Loaded under the rules in force now, so the caller must not have changed the key or the
        // alpha switch since the frames were made. The helper set is removed after each item, or
        // the next would share it.
        CImage* alone = images->AddImage(item, "ALONE", n, 1);
        if (!alone) {
          EXPECT_EQ(loaded, nullptr) << name << " " << item->GetName();
          images->RemoveImageSet("ALONE");
          continue;
        }
        ASSERT_NE(loaded, nullptr) << name << " " << item->GetName();
        DIRECTDRAWSURFACE3* a = loaded->GetSurface()->GetSurface();
        DIRECTDRAWSURFACE3* b = alone->GetSurface()->GetSurface();
        // Sizes are compared first and stop the check if they differ, since the comparison below
        // reads width x height x 4 bytes from both surfaces.
        ASSERT_EQ(a->Width(), b->Width());
        ASSERT_EQ(a->Height(), b->Height());
        EXPECT_EQ(std::memcmp(a->Pixels(), b->Pixels(), size_t(a->Width()) * size_t(a->Height()) * 4), 0)
            << name << " " << item->GetName();
        EXPECT_EQ(a->Caps() & kMemoryCaps, b->Caps() & kMemoryCaps) << name << " " << item->GetName();
        EXPECT_EQ(a->HasColorKey(), b->HasColorKey());
        EXPECT_EQ(a->ColorKey(), b->ColorKey());
        EXPECT_EQ(loaded->GetBltFastTrans(), alone->GetBltFastTrans());
        images->RemoveImageSet("ALONE");
      }
  }

  TestArchive tree;
};

// The tree loaded whole, and its folders loaded as a list of sets (with a folder that is missing and
// one listed twice, as the house pictures of several plots may be): the same sets either way.
TEST_F(DecodedAheadTest, ManyPicturesLoadAsEachAloneWould) {
  const struct {
    const char* name;
    std::function<void(CImageMgr*, CRezMgr&)> load;
  } loads[] = {
      {"tree", [](CImageMgr* images, CRezMgr& rez) {
         ASSERT_EQ(images->AddImageSets(rez.GetDirFromPath("ART"), "ART", "_"), 6);
       }},
      {"list", [](CImageMgr* images, CRezMgr& rez) {
         std::vector<std::pair<CRezDir*, std::string>> sets;
         for (int folder : {0, 1, 2, 3, 4, 5, 2})
           sets.emplace_back(rez.GetDirFromPath(("ART/F" + std::to_string(folder)).c_str()),
                             "ART_F" + std::to_string(folder));
         // The missing folder goes in second place, so the sets after it show that the list is
         // carried on past it.
         sets.insert(sets.begin() + 1, {rez.GetDirFromPath("ART/NONE"), "ART_NONE"});
         EXPECT_GT(images->AddImageSetBatch(sets), 0);
         EXPECT_FALSE(images->ExistImageSet("ART_NONE"));
       }},
  };
  for (const auto& load : loads)
    for (BYTE alpha : {0, 1}) {
      SCOPED_TRACE(std::string(load.name) + (alpha ? " alpha" : ""));
      g_bLoadPngAlphaMasks = alpha;
      load.load(Images(), rez);
      for (int folder = 0; folder < 6; ++folder) ExpectFramesAsAlone(folder);
      // Without this the next pass would find the frames in place and not load them under its own
      // alpha setting.
      Images()->RemoveImageSets();
    }
}

// The pictures are decoded ahead under the key and the alpha switch of the load's start; when one
// of them changes during the load (a loading screen drawn between two sets), the pictures still to
// come are made under the new one.
TEST_F(DecodedAheadTest, AChangeOfRuleDuringTheLoadIsFollowed) {
  static CImageMgr* s_images;
  static std::set<int> s_madeBefore;  // the folders whose sets were made under the old rule
  s_images = Images();
  s_madeBefore.clear();
  g_bLoadPngAlphaMasks = 1;
  vex.SetLoadProgressFunc([](CVex*) {
    // The change is made once: the first call notes which sets exist and turns the switch off, and
    // later calls leave here.
    if (g_bLoadPngAlphaMasks == 0) return;
    for (int folder = 0; folder < 6; ++folder)
      if (s_images->ExistImageSet(("ART_F" + std::to_string(folder)).c_str())) s_madeBefore.insert(folder);
    g_bLoadPngAlphaMasks = 0;
    // Magenta pixels stop being transparent, and 10,20,30, which is entry 1 of the indexed
    // pictures, becomes the key instead.
    s_images->SetSourceColorKeyForBitDepth(10, 20, 30);
  });
  ASSERT_EQ(Images()->AddImageSets(Dir("ART"), "ART", "_"), 6);
  vex.SetLoadProgressFunc(nullptr);
  // Exactly one set was complete at the first call. Its name is recorded rather than assumed, so
  // the test does not depend on folder order.
  ASSERT_EQ(s_madeBefore.size(), 1u);
  for (int folder = 0; folder < 6; ++folder)
    if (!s_madeBefore.count(folder)) ExpectFramesAsAlone(folder);
}

// Pictures loaded while decoding is deferred have their size at once and, when first wanted (one
// by one, or all together for a screen about to draw them), the surface loading them at once gives;
// the damaged one, whose header is whole, stays a frame of its size that shows nothing instead of
// failing whoever draws it.
TEST_F(DecodedAheadTest, DeferredPicturesDecodeWhenFirstWanted) {
  for (bool together : {false, true}) {
    SCOPED_TRACE(together ? "together" : "one by one");
    Images()->SetDeferDecoding(true);
    ASSERT_EQ(Images()->AddImageSets(Dir("ART"), "ART", "_"), 6);
    // Turned off before the comparisons, so that the frames loaded alone for them are decoded at
    // once.
    Images()->SetDeferDecoding(false);
    std::vector<std::pair<CImage*, int>> sizes;  // each frame and its size before it was decoded
    for (int folder = 0; folder < 6; ++folder)
      for (int n = 1; n <= 6; ++n) {
        CImage* frame = Images()->GetImage(("ART_F" + std::to_string(folder)).c_str(), n);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->IsDecodePending()) << folder << " " << n;
        // Packs both sizes into one number, so 5 x 3 becomes 5003. Reading them must not start the
        // decoding, or fewer than 37 pictures would be left for DecodeDeferred.
        sizes.emplace_back(frame, frame->GetWidth() * 1000 + frame->GetHeight());
      }
    EXPECT_EQ(Images()->GetImage("ART_F4", 8), nullptr);  // still left for later
    if (together) {
      // The 36 good pictures and the damaged one; the item left for later and the second number 1
      // in F3 are not among them.
      EXPECT_EQ(Images()->DecodeDeferred(), 37);
    }

    CImage* damaged = Images()->GetImage("ART_F2", 7);
    ASSERT_NE(damaged, nullptr);
    // When decoding one by one, asking for the surface is what decodes the frame, so the pending
    // check has to come after it.
    ASSERT_NE(damaged->GetSurface(), nullptr);
    EXPECT_FALSE(damaged->IsDecodePending());
    EXPECT_EQ(damaged->GetSurface()->GetWidth(), 4);
    EXPECT_EQ(damaged->GetHeight(), 4);
    // Taken out because the comparison expects six frames and no frame where loading the item
    // alone fails.
    Images()->GetImageSet("ART_F2")->RemoveImage(7);
    if (together) {
      for (const auto& entry : sizes) EXPECT_FALSE(entry.first->IsDecodePending());
    }
    for (int folder = 0; folder < 6; ++folder) ExpectFramesAsAlone(folder);
    for (const auto& [frame, size] : sizes)
      EXPECT_EQ(frame->GetSurface()->GetWidth() * 1000 + frame->GetSurface()->GetHeight(), size);
    // Nothing is left waiting: in the one-by-one pass the comparisons have asked for all the
    // remaining surfaces.
    EXPECT_EQ(Images()->DecodeDeferred(), 0);
    Images()->RemoveImageSets();
  }
}

}  // namespace

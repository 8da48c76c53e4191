// World files: loading from bytes and archive items (plain and compressed), refusing damaged
// files while keeping the current world, plane management, scrolling with and without wrap,
// drawing into the memory display, world objects and the plane's save block.
#include <gtest/gtest.h>

#include <string>

#include "ImageTestUtil.h"
#include "MemArchiver.h"
#include "WorldFile.h"
#include "vex/LogicMgr.h"
#include "vex/Plane.h"
#include "vex/Sprite.h"
#include "vex/SuperObjMgr.h"
#include "vex/WorldMgr.h"

namespace {

// Runs worlds built by WorldSpec through the real manager, planes and sprites, and judges them by
// state and by drawn pixels. The WorldTest fixture registers the image sets that the tile maps
// name, TwoPlanes supplies the standard world, and DrawnSum reduces a drawn page to one number, so
// that two ways of reaching the same world can be compared. Tests that need damaged input change
// single words in the finished bytes.
constexpr uint32_t kRed = RGBA(200, 0, 0, 255), kGreen = RGBA(0, 200, 0, 255), kBlue = RGBA(0, 0, 200, 255),
                   kSky = RGBA(100, 150, 250, 255), kFill = RGBA(50, 60, 70, 255), kBlack = RGBA(0, 0, 0, 255);

// Two planes over a 64 x 48 view: a sky of 16-pixel tiles at half speed that wraps across, and
// the main plane of 8-pixel tiles (three frames, a filled column and holes that show the sky).
WorldSpec TwoPlanes() {
  WorldSpec w;
  w.name = "Meadow";
  w.startX = 40;
  w.startY = 30;
  w.fileWord = 0x1234;
  PlaneSpec sky;
  sky.name = "Sky";
  sky.flags = CPlane::PLANEF_WRAPX;
  sky.tileW = sky.tileH = 16;
  // The sky is 4 x 16 = 64 pixels wide and 3 x 16 = 48 high, exactly the size of the view.
  sky.wide = 4;
  sky.high = 3;
  sky.scrollX = sky.scrollY = 50;
  sky.numNames = 1;
  sky.names = "SKY";
  // The row length is even, so i % 2 gives columns and not a chequerboard: columns 0 and 2 show
  // frame 0, columns 1 and 3 show frame 1.
  for (int i = 0; i < 12; ++i) sky.tiles.push_back(Tile(0, i % 2));
  PlaneSpec main;
  main.name = "Main";
  main.flags = CPlane::PLANEF_MAIN;
  main.wide = 16;
  main.high = 8;
  main.numNames = 1;
  // The reader of the list has to skip the leading space, or slot 0 would find no image set and
  // the ground colours expected below could not appear.
  main.names = " GROUND";
  main.fill = int(kFill);
  // Column 5 is decided first, so it has no holes. Elsewhere the sum of row and column decides:
  // tile (1, 0) has sum 1 and shows frame 1, tile (2, 1) has sum 3 and is a hole.
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 16; ++c)
      main.tiles.push_back(c == 5 ? CPlane::kFill : (r + c) % 4 == 3 ? CPlane::kEmpty : Tile(0, (r + c) % 3));
  // The order sets the plane indexes, sky 0 and main 1, which the tests rely on; the sky must be
  // drawn first to show through the holes.
  w.planes = {sky, main};
  return w;
}

// Folds the page row by row into 32 bits with the FNV-1a constants, taking a whole pixel per step
// instead of a byte. The order counts, so two different pixels changing places normally alter the
// result; the multiplication wraps as unsigned arithmetic does.
uint32_t PageSum(CVirtPage* page) {
  uint32_t h = 2166136261u;
  for (int y = 0; y < page->GetHeight(); ++y)
    for (int x = 0; x < page->GetWidth(); ++x) h = (h ^ PagePixel(page, x, y)) * 16777619u;
  return h;
}

// Adds the image sets GROUND (three 8 x 8 frames) and SKY (two 16 x 16 frames) to the image
// fixture. Each frame is one flat colour, so a single pixel tells which frame was drawn.
class WorldTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    const uint32_t ground[3] = {kRed, kGreen, kBlue};
    // The sets must exist before a test loads a world, since loading looks up the names in each
    // plane's list.
    for (int n = 0; n < 3; ++n) Images()->AddImage(8, 8, "GROUND", n, 0)->GetSurface()->Fill(ground[n]);
    Images()->AddImage(16, 16, "SKY", 0, 0)->GetSurface()->Fill(kSky);
    Images()->AddImage(16, 16, "SKY", 1, 0)->GetSurface()->Fill(kBlack);
  }
  CWorldMgr* World() { return vex.GetWorldMgr(); }
  uint32_t DrawnSum() {
    // Clears what an earlier draw left, so that the sum depends on this draw alone.
    Work()->Fill(kBlack);
    World()->Draw(Work(), Objects());
    return PageSum(Work());
  }
};

// Loads the same world from plain bytes, from an archive item and from compressed bytes. The first
// drawing is checked against fixed pixels and a fixed sum, and the other two only have to match
// it.
TEST_F(WorldTest, TwoPlanesLoadFromBytesAndFromAnArchiveItemAndDrawTheSamePage) {
  const std::vector<BYTE> bytes = TwoPlanes().Bytes();
  ASSERT_EQ(World()->Load(bytes.data(), DWORD(bytes.size())), 1);
  EXPECT_STREQ(World()->GetName(), "Meadow");
  EXPECT_EQ(World()->GetFileWord(), 0x1234u);
  ASSERT_EQ(World()->GetNumPlanes(), 2);
  CPlane* main = World()->GetMainPlane();
  ASSERT_EQ(main, World()->GetPlane(1));
  EXPECT_EQ(main->GetPositionX(), 40);
  EXPECT_EQ(World()->GetPlane(0)->GetPositionX(), 20) << "the sky scrolls at half speed";
  const RECT map = main->GetMapRect();
  // The view is centred on the position: 40 - 64 / 2 = 8 and 30 - 48 / 2 = 6. Right and bottom are
  // inclusive, so they are 8 + 63 = 71 and 6 + 47 = 53.
  EXPECT_EQ(map.left, 8);
  EXPECT_EQ(map.top, 6);
  EXPECT_EQ(map.right, 71);
  EXPECT_EQ(map.bottom, 53);

  const uint32_t sum = DrawnSum();
  // Plane pixel (8, 6) is tile (1, 0), frame 1 of GROUND; column 5 is filled; tile (3, 0) is a
  // hole that shows the sky's first tile (the sky's map starts at 52 and wraps at 64).
  EXPECT_EQ(PagePixel(Work(), 0, 0), kGreen);
  // Column 5 starts at plane pixel 40; with the map starting at 8, that is page pixel 32.
  EXPECT_EQ(PagePixel(Work(), 5 * 8 - 8, 10), kFill);
  EXPECT_EQ(PagePixel(Work(), 16, 0), kSky);
  // Tile (2, 1) is a hole across the sky's wrap: its last tile (black) left, its first right.
  EXPECT_EQ(PagePixel(Work(), 8, 2), kBlack);
  // Page pixel 12 is sky pixel 52 + 12 = 64, which wraps to 0, while page pixel 8 is sky pixel 60,
  // still in the last tile.
  EXPECT_EQ(PagePixel(Work(), 12, 2), kSky);
  // Depends on the colours, the tile pattern and PageSum together, so a change to any of them
  // needs a new value here.
  EXPECT_EQ(sum, 3927993413u) << "golden checksum of the drawn page";

  CRezMgr rez;
  TestArchive archive;
  archive.Add("WORLDS/MEADOW.WLD", std::string(bytes.begin(), bytes.end()));
  ASSERT_TRUE(archive.Open(rez));
  // The path is given with a backslash and without the extension; the type is passed separately.
  CRezItm* item = rez.GetRezFromPath("WORLDS\\MEADOW", CRezMgr::StrToType("WLD"));
  ASSERT_NE(item, nullptr);
  // Empties the manager first, so the planes drawn next can only come from the item.
  World()->Unload();
  ASSERT_EQ(World()->Load(item), 1);
  EXPECT_FALSE(item->IsLoaded()) << "the item is unloaded afterwards";
  EXPECT_EQ(DrawnSum(), sum);

  WorldSpec packed = TwoPlanes();
  // WorldSpec::Bytes tests bit 0x2, so the body is packed only while this constant contains that
  // bit.
  packed.flags = WORLDF_COMPRESSED;
  const std::vector<BYTE> small = packed.Bytes();
  ASSERT_EQ(World()->Load(small.data(), DWORD(small.size())), 1);
  EXPECT_TRUE(World()->IsFlagSet(WORLDF_COMPRESSED));
  EXPECT_EQ(DrawnSum(), sum) << "a compressed world draws the same";
  rez.Close();
}

TEST_F(WorldTest, ScrollingWrapsTheSkyAndStopsTheMainPlaneAtItsEdges) {
  const std::vector<BYTE> bytes = TwoPlanes().Bytes();
  ASSERT_EQ(World()->Load(bytes.data(), DWORD(bytes.size())), 1);
  CPlane* sky = World()->GetPlane(0);
  CPlane* main = World()->GetMainPlane();
  // Position and map are held separately. At x = 100 the main plane keeps its position, but its
  // map start, 100 - 32 = 68, is held at 128 - 64 = 64. At x = 1000 the position itself stops at
  // 127, and the sky takes half of that, 63, and not half of 1000, which would wrap to 52.
  struct Case {
    int x, y;
    int mainX, mainLeft, mainRight, mainTop;
    int skyX;
  } cases[] = {
      {0, 0, 0, 0, 63, 0, 0},
      {1000, 1000, 127, 64, 127, 16, 63},  // the main plane stops at its edge; the sky wraps
      {100, 20, 100, 64, 127, 0, 50},
      {-50, 10, 0, 0, 63, 0, 0},
  };
  for (const Case& c : cases) {
    World()->SetPosition(c.x, c.y);
    SCOPED_TRACE(c.x);
    EXPECT_EQ(main->GetPositionX(), c.mainX);
    EXPECT_EQ(main->GetMapRect().left, c.mainLeft);
    EXPECT_EQ(main->GetMapRect().right, c.mainRight);
    EXPECT_EQ(main->GetMapRect().top, c.mainTop);
    EXPECT_EQ(sky->GetPositionX(), c.skyX);
  }
  // With the main plane at its right edge, the sky's map runs past its width and wraps.
  World()->SetPosition(1000, 0);
  // The sky stands at 63, so its map starts at 63 - 32 = 31 and ends at 31 + 63 = 94, beyond its
  // width of 64.
  EXPECT_GE(sky->GetMapRect().right, sky->GetWidth());
  const uint32_t wrapped = DrawnSum();
  EXPECT_NE(wrapped, 0u);
  int x = 0, y = 0;
  sky->WorldToLocal(&x, &y);
  // World pixel 0 lies left of the map's start at 31, so it is seen one sky width further on: 64 -
  // 31 = 33.
  EXPECT_EQ(x, 64 - 31 + 0) << "the sky's start shows again at the right of the view";
}

// Uses planes without a world manager, so the view rectangle is handed to Init directly.
TEST(PlaneGeometry, MapRectangleAndWrapFollowThePosition) {
  CVex vex;
  const RECT view = {0, 0, 639, 479};
  CPlane big(&vex, 0, CPlane::PLANEF_MAIN);
  // 100 tiles of 32 pixels make a plane 3200 pixels square, far larger than the 640 x 480 view.
  ASSERT_EQ(big.Init(100, 100, 32, 32, 100, 100, &view, "big"), 1);
  big.SetPosition(100, 100);
  // 100 - 320 and 100 - 240 are both negative, so the map is held at the plane's origin.
  EXPECT_EQ(big.GetMapRect().left, 0);
  EXPECT_EQ(big.GetMapRect().top, 0);
  EXPECT_EQ(big.GetMapRect().right, 639);
  EXPECT_EQ(big.GetMapRect().bottom, 479);
  big.SetPosition(3100, 3150);
  // Centring would give 3100 - 320 = 2780, but the last start that still fills the view is 3200 -
  // 640 = 2560; downwards it is 3200 - 480 = 2720.
  EXPECT_EQ(big.GetMapRect().left, 2560);
  EXPECT_EQ(big.GetMapRect().top, 2720);
  EXPECT_EQ(big.GetMapRect().right, 3199);
  EXPECT_EQ(big.GetMapRect().bottom, 3199);

  CPlane ring(&vex, 0, CPlane::PLANEF_MAIN | CPlane::PLANEF_WRAPX);
  ASSERT_EQ(ring.Init(10, 1, 32, 16, 100, 100, &view, "ring"), 1);
  ring.SetPosition(-10, 0);
  // The plane is 10 x 32 = 320 pixels wide, so -10 wraps to 310.
  EXPECT_EQ(ring.GetPositionX(), 310);
  // The shifts are the base-2 logarithms of the tile size: 32 is 1 << 5 and 16 is 1 << 4.
  EXPECT_EQ(ring.GetColShift(), 5);
  EXPECT_EQ(ring.GetRowShift(), 4);
  // The % operator alone would not do here: INT_MIN % 320 is -128 in C++, which is outside the
  // plane.
  ring.SetPosition(INT_MIN, INT_MAX);
  EXPECT_GE(ring.GetPositionX(), 0);
  EXPECT_LT(ring.GetPositionX(), 320);

  // Sizes whose pixel width would not fit an int are refused.
  CPlane huge(&vex, 0, 0);
  // 2^20 tiles of 2^12 pixels are 2^32 pixels, which a 32-bit product would turn into 0.
  EXPECT_EQ(huge.Init(1 << 20, 1, 1 << 12, 8, 100, 100, &view, "huge"), 0);
}

// Loads a good world, then offers files that each break the format in one place, and checks after
// each refusal that name and planes are still the old ones. Tile attribute records, compressed
// sizes and a failing Init follow.
TEST_F(WorldTest, DamagedFilesAreRefusedAndTheCurrentWorldStays) {
  const std::vector<BYTE> good = TwoPlanes().Bytes();
  ASSERT_EQ(World()->Load(good.data(), DWORD(good.size())), 1);
  const uint32_t sum = DrawnSum();

  // Works on a fresh copy of the good file each time, so the cases do not add up.
  auto damaged = [&](auto change) {
    WorldBytes w{good};
    change(w);
    return w.bytes;
  };
  // Header of the main plane, the second in the file; the offsets added to it below are those that
  // WorldSpec::Bytes writes.
  const size_t plane1 = 1524 + 160;
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"header size 1525", damaged([](WorldBytes& w) { w.Put(0, 1525); })},
      {"cut inside the header", std::vector<BYTE>(good.begin(), good.begin() + 1000)},
      {"three bytes", std::vector<BYTE>(good.begin(), good.begin() + 3)},
      {"plane count past the end", damaged([](WorldBytes& w) { w.Put(732, 1000000); })},
      {"plane offset past the end", damaged([](WorldBytes& w) { w.Put(736, 0xFFFFFFF0); })},
      {"plane header size 161", damaged([&](WorldBytes& w) { w.Put(plane1, 161); })},
      {"tile map past the end", damaged([&](WorldBytes& w) { w.Put(plane1 + 132, DWORD(good.size()) - 8); })},
      {"tile count overflows", damaged([&](WorldBytes& w) {
         // The product is 2^60, whose low 32 bits are all 0. Computed in 32 bits, this map would
         // look empty and seem to fit.
         w.Put(plane1 + 96, 0x40000000);
         w.Put(plane1 + 100, 0x40000000);
       })},
      {"tile width 0", damaged([&](WorldBytes& w) { w.Put(plane1 + 88, 0); })},
      {"pixel width overflows", damaged([&](WorldBytes& w) {
         // 0x10000 x 0x8000 is 2^31, one more than an int can hold.
         w.Put(plane1 + 88, 0x10000);
         w.Put(plane1 + 96, 0x8000);
       })},
      {"name list past the end", damaged([&](WorldBytes& w) { w.Put(plane1 + 136, 0x7FFFFFFF); })},
      {"object records past the end", damaged([&](WorldBytes& w) {
         // One record needs at least 284 bytes, but only 100 are left behind this offset.
         w.Put(plane1 + 128, 1);
         w.Put(plane1 + 140, DWORD(good.size()) - 100);
       })},
      {"tile attribute block past the end", damaged([](WorldBytes& w) { w.Put(740, 0xFFFFFF00); })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(World()->Load(c.bytes.data(), DWORD(c.bytes.size())), 0);
    EXPECT_EQ(World()->GetNumPlanes(), 2);
    EXPECT_STREQ(World()->GetName(), "Meadow");
  }
  // Name and plane count could survive while tiles or image slots were already replaced; the
  // drawing would show that.
  EXPECT_EQ(DrawnSum(), sum) << "the world drawn after the refusals is the one loaded before";

  WorldSpec trops = TwoPlanes();
  trops.withTrops = true;
  trops.trops = {TropSpec{}, TropSpec{}};
  // Only the second record is wrong, so checking the first one alone would let the file through.
  trops.trops[1].type = 3;
  const std::vector<BYTE> badTrop = trops.Bytes();
  EXPECT_EQ(World()->Load(badTrop.data(), DWORD(badTrop.size())), 0) << "a record of another type than 2";
  trops.trops[1].type = 2;
  const std::vector<BYTE> goodTrop = trops.Bytes();
  EXPECT_EQ(World()->Load(goodTrop.data(), DWORD(goodTrop.size())), 1);
  EXPECT_EQ(World()->GetNumTrops(), 2);

  WorldSpec packed = TwoPlanes();
  packed.flags = WORLDF_COMPRESSED;
  std::vector<BYTE> shortData = packed.Bytes();
  WorldBytes w{shortData};
  // Asks for one byte more than the stream holds. The stream itself is intact, so the mismatch
  // shows only when the inflated length is compared with the header.
  w.Put(744, w.Get(744) + 1);
  EXPECT_EQ(World()->Load(w.bytes.data(), DWORD(w.bytes.size())), 0) << "inflated data one byte short of its size";
  w.Put(744, 0xFFFFFFFF);
  EXPECT_EQ(World()->Load(w.bytes.data(), DWORD(w.bytes.size())), 0) << "an inflated size out of range";
  // The two records come from the last file that was accepted, so both compressed files left that
  // world in place.
  EXPECT_EQ(World()->GetNumTrops(), 2);

  RECT view = {0, 0, 63, 47};
  // Has to stay at the end: unlike a failed Load, a failed Init leaves no usable manager for
  // further checks.
  EXPECT_EQ(World()->Init(badTrop.data(), DWORD(badTrop.size()), &view), 0);
  EXPECT_FALSE(World()->IsValid()) << "a failed Init stops the manager";
}

TEST_F(WorldTest, PlanesAreFoundRemovedAndReorderedWithTheMainPlaneFollowing) {
  ASSERT_TRUE(World()->AddPlane(2, 2, 8, 8, 100, 100, "first"));
  ASSERT_TRUE(World()->AddPlane(2, 2, 8, 8, 100, 100, "second"));
  ASSERT_TRUE(World()->AddPlane(2, 2, 8, 8, 100, 100, "Third"));
  // A width of 0 tiles is refused and adds nothing, so the indexes stay 0 to 2.
  EXPECT_EQ(World()->AddPlane(0, 2, 8, 8, 100, 100, "bad"), nullptr);
  // The plane was added as "Third", so the search ignores case.
  EXPECT_EQ(World()->FindPlane("THIRD"), World()->GetPlane(2));
  EXPECT_EQ(World()->FindPlane("fourth"), nullptr);
  World()->SetMainPlane(2);
  // The order is now Third, first, second; the main index has to move from 2 to 0 with its plane.
  EXPECT_EQ(World()->ReorderPlane(2, 0), 1);
  EXPECT_EQ(World()->GetMainPlaneIndex(), 0);
  EXPECT_EQ(World()->GetMainPlane(), World()->GetPlane(0));
  // 3 is one past the last index.
  EXPECT_EQ(World()->ReorderPlane(0, 3), 0);
  World()->SetMainPlane(1);
  // Removes "first", the main plane at that moment, and leaves Third and second.
  EXPECT_EQ(World()->RemovePlane(1), 1);
  EXPECT_EQ(World()->GetMainPlaneIndex(), 1) << "the new last plane becomes the main plane";
  EXPECT_TRUE(World()->GetMainPlane()->IsMain());
  EXPECT_EQ(World()->RemovePlane(5), 0);
  World()->RemovePlane(0);
  // The remaining plane has moved down to index 0, so the same call removes it as well.
  World()->RemovePlane(0);
  EXPECT_EQ(World()->GetMainPlane(), nullptr);
  EXPECT_EQ(World()->GetMainPlaneIndex(), -1);
}

TEST_F(WorldTest, NameListsFillSlotsAndValidationReportsBadTiles) {
  WorldSpec w;
  PlaneSpec p;
  p.flags = CPlane::PLANEF_MAIN;
  p.wide = 2;
  p.high = 1;
  p.names = "GROUND, SKY";
  // One more than the names in the list: slot 2 exists but stays empty, which the second report
  // needs.
  p.numNames = 3;
  // The first tile is valid, SKY frame 0. The second asks GROUND for frame 7, but only 0 to 2
  // exist; the report gives its place as column, row.
  p.tiles = {Tile(1, 0), Tile(0, 7)};
  w.planes = {p};
  std::vector<BYTE> bytes = w.Bytes();
  ASSERT_EQ(World()->Load(bytes.data(), DWORD(bytes.size())), 1);
  CPlane* plane = World()->GetMainPlane();
  EXPECT_EQ(plane->GetImageSet(0), Images()->GetImageSet("GROUND"));
  EXPECT_EQ(plane->GetImageSet(1), Images()->GetImageSet("SKY"));
  EXPECT_EQ(plane->GetImageSet(2), nullptr);
  std::string report;
  EXPECT_FALSE(World()->ValidateMapTiles(&report));
  EXPECT_EQ(report, "Plane plane: Bad map tile value (7) at 1,0\n");
  // Now the first tile is the bad one, because slot 2 has no image set. The same string is passed
  // again, and the exact match below shows that the earlier report does not stay in it.
  w.planes[0].tiles = {Tile(2, 0), Tile(0, 2)};
  bytes = w.Bytes();
  ASSERT_EQ(World()->Load(bytes.data(), DWORD(bytes.size())), 1);
  EXPECT_FALSE(World()->ValidateMapTiles(&report));
  EXPECT_EQ(report, "Plane plane: Bad map image set value (2) at 0,0\n");
  // The report is optional; the result must be the same without one.
  EXPECT_FALSE(World()->ValidateMapTiles(nullptr));

  // Tile size from the first frame of slot 0.
  w.planes[0].flags |= CPlane::PLANEF_TILESIZEFROMSET;
  w.planes[0].names = "SKY";
  // A zero tile size is refused in an ordinary file, so this world can load only if the size is
  // taken from the image set.
  w.planes[0].tileW = w.planes[0].tileH = 0;
  bytes = w.Bytes();
  ASSERT_EQ(World()->Load(bytes.data(), DWORD(bytes.size())), 1);
  EXPECT_EQ(World()->GetMainPlane()->GetTileWidth(), 16);
  w.planes[0].names = "NOSUCHSET";
  bytes = w.Bytes();
  EXPECT_EQ(World()->Load(bytes.data(), DWORD(bytes.size())), 0) << "no set to take the tile size from";
  EXPECT_EQ(World()->GetMainPlane()->GetTileWidth(), 16) << "the world loaded before stays";
  World()->GetMainPlane()->UpdateFillColor();
  EXPECT_EQ(World()->GetMainPlane()->GetFillColor(), 0) << "a 32-bit page keeps the fill colour";
}

// Puts four records on the main plane, of which the second and third cannot be used, and follows
// the other two from loading through waking to the unloading of the world.
TEST_F(WorldTest, ObjectRecordsBecomeSleepingWorldSpritesThatWakeNearTheView) {
  // Has to come before Load, because a record whose behaviour is not registered gives no object,
  // as "Nobody" shows.
  vex.GetLogicMgr()->AddLogic(&Script::Run, "Script", 0);
  WorldSpec w = TwoPlanes();
  ObjectSpec near;
  near.id = 10;
  near.name = "near";
  near.set = "GROUND";
  // The checks below show where some of these words go: 32 is the image frame, 84 the right side
  // of the move rectangle, 204 the logic's slot 1 and 220 the horizontal speed.
  near.words = {{20, 44}, {24, 30}, {28, 5}, {32, 2}, {92, 0}, {100, 0}, {76, -2}, {84, 3}, {220, 7}, {204, 11}};
  ObjectSpec unknown;
  unknown.id = 11;
  unknown.behaviour = "Nobody";
  unknown.words = {{20, 1}, {24, 1}};
  ObjectSpec outside;
  outside.id = 12;
  // The main plane is 16 x 8 = 128 pixels wide, so x = 500 lies outside it.
  outside.words = {{20, 500}, {24, 1}};
  ObjectSpec after = near;
  after.id = 13;
  after.name = "after";
  w.planes[1].objects = {near, unknown, outside, after};
  const std::vector<BYTE> bytes = w.Bytes();
  ASSERT_EQ(World()->Load(bytes.data(), DWORD(bytes.size())), 1);
  CPlane* main = World()->GetMainPlane();
  ASSERT_NE(main->GetObjMgr(), nullptr);
  EXPECT_EQ(Objects()->GetCount(), 0) << "world objects start asleep";
  // The records vary in length because of their strings, so the reader must step over a refused
  // one by its full length to find the next.
  EXPECT_EQ(main->ActivateObjects(), 2) << "the record after a skipped one is read at its own start";
  CSprite* sprite = Objects()->GetSpriteFromID(10);
  ASSERT_NE(sprite, nullptr);
  ASSERT_NE(Objects()->GetSpriteFromID(13), nullptr);
  EXPECT_TRUE(sprite->IsFlagSet(OBJF_WORLDCOORDS));
  EXPECT_EQ(sprite->GetImage(), Images()->GetImage("GROUND", 2));
  EXPECT_STREQ(sprite->GetName(), "near");
  EXPECT_EQ(sprite->GetHitRect().left, VEX_NOPOS) << "left and right 0 make no rectangle";
  EXPECT_EQ(sprite->GetMoveRect().right, 3);
  EXPECT_EQ(sprite->GetSpeedX(), 7);
  EXPECT_EQ(sprite->GetLogic()->GetSlot(1), 11u);
  EXPECT_EQ(main->ActivateObjects(), 0) << "the same centre activates nothing again";
  World()->Unload();
  EXPECT_EQ(Objects()->GetCount(), 2) << "awake objects stay with the object manager";
}

// Places one dot between the Z values of the two planes and one above both, then draws with
// interleaving and without it.
TEST_F(WorldTest, InterleavedWorldsDrawObjectsBetweenThePlanesByZ) {
  WorldSpec w = TwoPlanes();
  w.flags = WORLDF_INTERLEAVED;
  w.planes[0].z = 0;
  w.planes[1].z = 10;
  // Replaces the holes and the filled column, so the main plane is solid red and covers whatever
  // is drawn before it.
  for (DWORD& t : w.planes[1].tiles) t = Tile(0, 0);
  const std::vector<BYTE> bytes = w.Bytes();
  ASSERT_EQ(World()->Load(bytes.data(), DWORD(bytes.size())), 1);
  Images()->AddImage(4, 4, "DOT", 0, 0)->GetSurface()->Fill(kBlue);
  // Z 5 lies between the sky's 0 and the main plane's 10, and Z 20 lies above both. The dots are
  // looked for at 11 and 31 on the page, so these are page positions although the map starts at 8.
  CSprite* under = Objects()->AddSprite(1, 10, 10, 5, "Script", 0);
  CSprite* over = Objects()->AddSprite(2, 30, 10, 20, "Script", 0);
  under->SetImage("DOT", 0);
  over->SetImage("DOT", 0);
  Work()->Fill(kBlack);
  World()->Draw(Work(), Objects());
  EXPECT_EQ(PagePixel(Work(), 11, 11), kRed) << "below the main plane's Z: covered by it";
  EXPECT_EQ(PagePixel(Work(), 31, 11), kBlue) << "above it: drawn after it";
  World()->ClearFlag(WORLDF_INTERLEAVED);
  Work()->Fill(kBlack);
  World()->Draw(Work(), Objects());
  EXPECT_EQ(PagePixel(Work(), 11, 11), kBlue) << "without interleaving, objects come after the main plane";
}

TEST_F(WorldTest, PlaneSaveBlockComesBackAndRefusesAnotherShape) {
  const std::vector<BYTE> bytes = TwoPlanes().Bytes();
  ASSERT_EQ(World()->Load(bytes.data(), DWORD(bytes.size())), 1);
  CPlane* main = World()->GetMainPlane();
  World()->SetPosition(77, 12);
  MemArchiver file(false);
  ASSERT_EQ(World()->Archive(&file, 4, 0, 0), 1);
  // The 16 x 8 x 4 = 512 bytes are the main plane's tiles, and the total is 824. The sky's 48
  // bytes of tiles are not in it.
  EXPECT_EQ(file.bytes.size(), 128u + 56 + 16 * 8 * 4 + 128);
  // Both the position and one tile are changed after saving, so the checks below can pass only if
  // the block brings them back.
  World()->SetPosition(0, 0);
  main->SetValue(0, 0, CPlane::kEmpty);
  file.Rewind(true);
  ASSERT_EQ(World()->Archive(&file, 7, 0, 0), 1);
  EXPECT_EQ(main->GetPositionX(), 77);
  EXPECT_EQ(main->GetValue(0, 0), Tile(0, 0));
  EXPECT_STREQ(World()->GetName(), "Meadow");

  CVex other;
  CPlane smaller(&other, 0, 0);
  const RECT view = {0, 0, 63, 47};
  smaller.Init(2, 2, 8, 8, 100, 100, &view, "s");
  MemArchiver again(true);
  // Skips the manager's 128-byte name block, because a plane's own Load starts at the plane's
  // data.
  again.bytes.assign(file.bytes.begin() + 128, file.bytes.end());
  // The block holds 16 x 8 tiles and this plane has 2 x 2, so accepting it would not fit the map.
  EXPECT_EQ(smaller.Load(&again), 0) << "a map of another size is refused";
  // Phase 9 neither saves nor loads, so it has nothing to fail at; phase 4 has to write and cannot
  // without an archiver.
  EXPECT_EQ(CPlane::Archive(&smaller, &again, 9, 0, 0), 1) << "other phases succeed";
  EXPECT_EQ(CPlane::Archive(&smaller, nullptr, 4, 0, 0), 0);
}

}  // namespace

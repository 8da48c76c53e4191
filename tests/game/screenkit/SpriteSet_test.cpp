// Sprite sets read from "SPRITE" info files of the archive, on the engine without a display: the
// sprites made, placed and numbered as the file says, a refill removing the old ones first, and
// missing or damaged files leaving the set empty.
#include "game/screenkit/SpriteSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RezPackTree.h"
#include "base/rez/RezMgr.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "game/screenkit/Logics.h"
#include "vex/Dynamic.h"
#include "vex/DynamicMgr.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

// Packs a handful of info files into an in-memory archive, opens it through g_RezMgr and starts
// g_Vex on the memory display device, then builds CSpriteSet objects over the two. The tests
// compare two views: the elements a set holds and the sprites found by id in the engine's object
// list. The archive has to be open before a set is filled, and the engine must be running for the
// whole test.
extern CVex g_Vex;

namespace {

class SpriteSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    DDrawMemory_Display() = DDrawMemoryDisplay{};
    CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return nullptr; });
    static int window;
    ASSERT_TRUE(g_Vex.Init(reinterpret_cast<HWND>(&window), 160, 120, 32, VEXF_WINDOWED));
    AddLogics(&g_Vex);
    CRezPackDir tree;
    // Three SPRITE sections with a foreign one between them. The second SPRITE section is empty
    // and reads as frame 0 at 0,0, while OTHER's imagenum=9 must not reach any element.
    RezTest_Add(tree, "CUTS/THREE.FIF",
                "[SPRITE]\nimagenum=2\nxstart=10\nystart=20\n[OTHER]\nimagenum=9\n"
                "[SPRITE]\n[SPRITE]\nimagenum=1\nxstart=-5\nystart=700\nextra=1\n");
    RezTest_Add(tree, "CUTS/ONE.FIF", "[SPRITE]\nxstart=1\n");
    RezTest_Add(tree, "CUTS/NONE.FIF", "[NOTSPRITE]\nimagenum=1\n");
    RezTest_Add(tree, "CUTS/EMPTY.FIF", "");
    // The explicit length keeps the leading zero byte and ends the data after "[SPRIT", nine bytes
    // in, so no complete section header remains.
    RezTest_Add(tree, "CUTS/BINARY.FIF", std::string("\x00\x01\xff[SPRITE\n\x00", 9));
    std::string error;
    ASSERT_TRUE(RezPack_Build(tree, "TEST", m_Archive, error)) << error;
    ASSERT_TRUE(g_RezMgr.OpenFromMemory(m_Archive.data(), m_Archive.size()));
  }
  void TearDown() override {
    g_RezMgr.Close();
    g_Vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
    DDraw_PurgeReleased();
    DDraw_SetDeviceKind(DDrawDeviceKind::OpenGL);
  }
  // Collects the objects with this id, leaving out those that carry flag 0x10000. The cast is
  // unchecked, so the ids asked for must belong to sprites only.
  std::vector<CSprite*> Sprites(DWORD id) {
    std::vector<CSprite*> out;
    CDynamicMgr* objects = g_Vex.GetDynamicMgr();
    for (CDynamic* d = objects->GetFirstDynamic(); d; d = objects->GetNextDynamic())
      if (d->GetID() == id && !d->IsFlagSet(0x10000)) out.push_back(static_cast<CSprite*>(d));
    return out;
  }

  // A member rather than a local of SetUp, so the bytes outlive the test body and are still there
  // when TearDown closes g_RezMgr.
  std::vector<BYTE> m_Archive;
};

}  // namespace

TEST_F(SpriteSetTest, SectionsBecomeSpritesWithTheSetsId) {
  CSpriteSet set(&g_Vex, "cuts", "three", "NOSUCHSET", "CUTS", 2, 6401, nullptr, true, true);
  // Must be an ASSERT, since the loop below indexes three elements.
  ASSERT_EQ(3u, set.GetElements().size());
  const struct {
    int frame, x, y;
  } expected[] = {{2, 10, 20}, {0, 0, 0}, {1, -5, 700}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(expected[i].frame, set.GetElements()[i].frame) << i;
    ASSERT_NE(nullptr, set.GetElements()[i].sprite) << i;
    EXPECT_EQ(expected[i].x, set.GetElements()[i].sprite->GetX()) << i;
    EXPECT_EQ(expected[i].y, set.GetElements()[i].sprite->GetY()) << i;
    EXPECT_EQ(2, set.GetElements()[i].sprite->GetZ()) << i;
  }
  EXPECT_EQ(3u, Sprites(6401).size());

  // Filling it again removes the old sprites (by id) first.
  set.Init("cuts", "one", "NOSUCHSET", "CUTS", 2, 6401, nullptr, true);
  EXPECT_EQ(1u, set.GetElements().size());
  EXPECT_EQ(1u, Sprites(6401).size());
  set.Term(true);
  EXPECT_TRUE(set.GetElements().empty());
  EXPECT_EQ(0u, Sprites(6401).size());
}

TEST_F(SpriteSetTest, MissingOrDamagedFilesLeaveTheSetEmpty) {
  const struct {
    const char* folder;
    const char* item;
  } rows[] = {{"nosuch", "three"}, {"cuts", "nosuch"}, {"cuts", "none"},
              {"cuts", "empty"},   {"cuts", "binary"}, {nullptr, "three"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.item);
    CSpriteSet set(&g_Vex, false);
    // Init reports success even when nothing could be read, so its result does not tell whether
    // the set has elements.
    EXPECT_TRUE(set.Init(row.folder, row.item, "X", "CUTS", 1, 77, nullptr, true));
    EXPECT_TRUE(set.IsInitialized());
    EXPECT_TRUE(set.GetElements().empty());
  }
  EXPECT_EQ(0u, Sprites(77).size());
  // An unknown behaviour makes no sprites, but the places are still read.
  CSpriteSet set(&g_Vex, "cuts", "three", "X", "CUTS", 1, 78, "NoSuchBehaviour", true, true);
  EXPECT_EQ(3u, set.GetElements().size());
  EXPECT_EQ(0u, Sprites(78).size());
}

// A set removes its sprites when it goes only when asked to.
TEST_F(SpriteSetTest, RemoveOnDestroy) {
  { CSpriteSet keep(&g_Vex, "cuts", "one", "X", "CUTS", 1, 80, nullptr, true, false); }
  // The set was destroyed at its closing brace, yet its one sprite is still in the engine.
  EXPECT_EQ(1u, Sprites(80).size());
  { CSpriteSet drop(&g_Vex, "cuts", "one", "X", "CUTS", 1, 81, nullptr, true, true); }
  EXPECT_EQ(0u, Sprites(81).size());
  // With creation switched off the constructor makes no sprites; they appear only on
  // CreateSprites.
  CSpriteSet later(&g_Vex, "cuts", "three", "X", "CUTS", 1, 82, nullptr, false, true);
  EXPECT_EQ(0u, Sprites(82).size());
  later.CreateSprites();
  EXPECT_EQ(3u, Sprites(82).size());
  later.RemoveSpritesByID(true);
  EXPECT_EQ(0u, Sprites(82).size());
}

// The registry of animation programs: names composed by the folder walk, removal by prefix,
// loading from items and files, and programs displaced by a second registration.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "RezPackTree.h"
#include "AniTestUtil.h"
#include "VexTestUtil.h"
#include "base/rez/RezMgr.h"
#include "base/rez/RezPack.h"
#include "vex/AniMgr.h"
#include "vex/AniProg.h"
#include "vex/ImageMgr.h"
#include "vex/Sprite.h"

namespace {

using rez_test::Item;

// Checks the engine's registry of animation programs against an archive built in memory. Bytes
// turns commands into program data, OpenArchive packs that data into folders and opens the result,
// and the tests then register programs from a folder, an item, a file or a ready object and look
// them up by name. Counts of registered programs run on within a test, so each expected number
// depends on the calls before it.
std::string Bytes(const std::vector<AniCmdBytes>& commands) {
  const std::vector<BYTE> b = AniBytes(commands);
  return std::string(b.begin(), b.end());
}

class AniMgrTest : public VexTest {
 protected:
  void SetUp() override {
    VexTest::SetUp();
    ASSERT_TRUE(Start());
  }
  // An archive: ANIS holds CYCLE100, a damaged program, a picture, and D with X inside.
  void OpenArchive() {
    CRezPackDir root;
    CRezPackDir anis{"ANIS", {}, {}};
    anis.items.push_back(Item("CYCLE100", "ANI", Bytes({{.action = 1, .delay = 100}})));
    // Five bytes are less than the 32-byte header, so the loader refuses them.
    anis.items.push_back(Item("BROKEN", "ANI", "short"));
    // The bytes are a sound program; only the type PCX keeps this item out.
    anis.items.push_back(Item("PICTURE", "PCX", Bytes({{.delay = 1}})));
    CRezPackDir sub{"D", {}, {}};
    sub.items.push_back(Item("X", "ANI", Bytes({{.delay = 1}})));
    anis.dirs.push_back(sub);
    root.dirs.push_back(anis);
    std::string error;
    ASSERT_TRUE(RezPack_Build(root, "", image, error)) << error;
    ASSERT_TRUE(rez.OpenFromMemory(image.data(), image.size()));
  }
  CAniMgr* Anis() { return vex.GetAniMgr(); }

  // Declared before rez and so destroyed after it; keep that order, since the archive is opened on
  // these bytes.
  std::vector<BYTE> image;
  CRezMgr rez;
};

TEST_F(AniMgrTest, FolderWalkComposesNamesAndRemovalTakesOnlyThePrefix) {
  OpenArchive();
  CRezDir* dir = rez.GetDirFromPath("ANIS");
  ASSERT_NE(dir, nullptr);
  // The two are CYCLE100 and, from the subfolder, X, whose name gains the folder's name and a
  // separator.
  EXPECT_EQ(Anis()->AddAnis(dir, "GAME", "_"), 2) << "the damaged program and the picture are not counted";
  EXPECT_NE(Anis()->GetAni("GAME_CYCLE100"), nullptr);
  EXPECT_NE(Anis()->GetAni("GAME_D_X"), nullptr);
  EXPECT_EQ(Anis()->GetAni("GAME_BROKEN"), nullptr);
  EXPECT_EQ(Anis()->GetAni("GAME_PICTURE"), nullptr);
  EXPECT_EQ(Anis()->GetAni("game_cycle100"), nullptr) << "names are case-sensitive";
  EXPECT_EQ(Anis()->AddAnis(dir, "", "_"), 2);
  EXPECT_NE(Anis()->GetAni("CYCLE100"), nullptr) << "no prefix: the bare name";
  EXPECT_NE(Anis()->GetAni("D_X"), nullptr) << "no leading separator";
  // The shortest candidate is 254 + 1 + 3 = 258 characters for D_X, so even that one is refused.
  EXPECT_EQ(Anis()->AddAnis(dir, std::string(254, 'P').c_str(), "_"), 0) << "names over 255 characters";

  CAni* other = Anis()->AddAni(new CAni(), "GAMEX_A");
  CAni* bare = Anis()->AddAni(new CAni(), "GAME");
  EXPECT_TRUE(Anis()->ExistPrefix("GAMEX"));
  EXPECT_FALSE(Anis()->ExistPrefix("GAMEY"));
  // The separator is part of what must match: names starting with GAME_ go, while GAMEX_A and the
  // bare GAME stay.
  EXPECT_EQ(Anis()->RemoveAnis("GAME", "_"), 2);
  EXPECT_EQ(Anis()->GetAni("GAME_CYCLE100"), nullptr);
  EXPECT_EQ(Anis()->GetAni("GAMEX_A"), other);
  EXPECT_EQ(Anis()->GetAni("GAME"), bare);
  // Left are CYCLE100, D_X, GAMEX_A and GAME.
  EXPECT_EQ(Anis()->GetNumAnis(), 4);

  EXPECT_STREQ(Anis()->GetAniName(other), "GAMEX_A");
  Anis()->RemoveAni(other);
  EXPECT_EQ(Anis()->GetAni("GAMEX_A"), nullptr);
  EXPECT_STREQ(Anis()->GetAniName(nullptr), "");
  Anis()->RemoveAllAnis();
  EXPECT_EQ(Anis()->GetNumAnis(), 0);
}

TEST_F(AniMgrTest, LoadsFromItemsAndFiles) {
  OpenArchive();
  CRezItm* cycle = rez.GetRezFromPath("ANIS\\CYCLE100", CAni::GetAniType());
  ASSERT_NE(cycle, nullptr);
  CAni* ani = Anis()->AddAni(cycle);
  ASSERT_NE(ani, nullptr);
  EXPECT_EQ(Anis()->GetAni("CYCLE100"), ani) << "under the item's own name";
  EXPECT_EQ(ani->GetNumCommands(), 1);
  EXPECT_FALSE(cycle->IsLoaded()) << "the item is unloaded after reading";
  EXPECT_EQ(Anis()->AddAni(static_cast<CRezItm*>(nullptr)), nullptr);
  EXPECT_EQ(Anis()->AddAni("P", rez.GetRezFromPath("ANIS\\PICTURE", CRezMgr::StrToType("PCX"))), nullptr)
      << "an item of another type";
  EXPECT_EQ(Anis()->GetAni("P"), nullptr);

  char path[] = "/tmp/aniXXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const std::string bytes = Bytes({{.delay = 1}, {.delay = 2}});
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  close(fd);
  CAni* fromFile = Anis()->AddAni("FILE", path);
  ASSERT_NE(fromFile, nullptr);
  EXPECT_EQ(fromFile->GetNumCommands(), 2);
  // The header takes 32 bytes and a command 20, so a cut at 40 falls inside the first of the two
  // commands.
  ASSERT_EQ(truncate(path, 40), 0);
  EXPECT_EQ(Anis()->AddAni("CUT", path), nullptr) << "a damaged file";
  std::remove(path);
  EXPECT_EQ(Anis()->AddAni("GONE", path), nullptr);
  // Only CYCLE100 and FILE count; the failed loads left no entry under their names.
  EXPECT_EQ(Anis()->GetNumAnis(), 2);
}

TEST_F(AniMgrTest, DisplacedProgramOutlivesItsNameUntilTheRegistryEmpties) {
  ASSERT_NE(vex.GetImageMgr()->AddImage(1, 1, "SET", 1, 0), nullptr);
  ASSERT_NE(vex.GetImageMgr()->AddImage(1, 1, "SET", 2, 0), nullptr);
  const std::vector<BYTE> data = AniBytes({{.action = 1, .delay = 10}});
  auto* first = new CAni();
  ASSERT_EQ(first->Init(nullptr, data.data(), DWORD(data.size()), 0), 1);
  Anis()->AddAni(first, "SPIN");
  CSprite* sprite = Objects()->AddSprite(1, 0, 0, 0, "Other", 0);
  sprite->SetImage("SET", 1);
  // With 1 as the second argument the first command runs during SetAni, so frame 2 shows before
  // any update.
  ASSERT_EQ(sprite->SetAni("SPIN", 1), 1);
  EXPECT_EQ(sprite->GetImageIndex(), 2);

  // This program has no commands. If the sprite had switched to it, the update below could not
  // change the frame.
  CAni* second = Anis()->AddAni(new CAni(), "SPIN");
  EXPECT_EQ(Anis()->GetAni("SPIN"), second);
  EXPECT_EQ(Anis()->AddAni(second, "SPIN"), second) << "registering the same program again";
  // The displaced program is not counted, and registering a program over itself adds no entry.
  EXPECT_EQ(Anis()->GetNumAnis(), 1);
  // The sprite still runs the displaced program; the leak checker sees it freed at the end.
  sprite->GetAniProg()->Update(10);
  // The update uses up the delay of 10, the one-command program wraps to its start, and stepping
  // on from frame 2 of 2 gives frame 1.
  EXPECT_EQ(sprite->GetImageIndex(), 1);
}

}  // namespace

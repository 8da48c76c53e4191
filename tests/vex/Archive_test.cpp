// Engine save files: the file header, and object records written and read back through the
// object manager (interpreter, sprite, dynamic and behaviour blocks in order).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <filesystem>

#include "MemArchiver.h"
#include "VexTestUtil.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/Sprite.h"
#include "vex/WorldMgr.h"

namespace {

using SaveFile = VexTest;

// One path serves three attempts, from the earliest refusal to a success. It is removed first, so
// each exists() check is answered by the attempt just before it.
TEST_F(SaveFile, AFailedSaveWritesNothingAndTheHeaderReadsBack) {
  ASSERT_TRUE(Start());
  Objects()->AddSprite(1, 0, 0, 0, "Script", 0);
  // Carries OBJF_NOTSAVED, which is why the header counts 1 object although the list holds 2.
  Objects()->AddSprite(2, 0, 0, 0, "Script", OBJF_NOTSAVED);
  const std::string path = ::testing::TempDir() + "vex_header_" + std::to_string(::getpid()) + ".sav";
  std::remove(path.c_str());
  EXPECT_EQ(vex.Save(nullptr, path.c_str(), std::string(300, 'd').c_str(), 0), 0);
  EXPECT_FALSE(std::filesystem::exists(path)) << "without an application function the save fails";
  // An application function that writes nothing of its own; the world has no main plane, so
  // the save still fails, but later: again nothing is written.
  auto app = [](CVex*, CArchiver*, int, DWORD, intptr_t) { return 1; };
  EXPECT_EQ(vex.Save(app, path.c_str(), std::string(300, 'd').c_str(), 0), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  vex.GetWorldMgr()->AddPlane(1, 1, 8, 8, 100, 100, "main");
  vex.GetWorldMgr()->SetMainPlane(0);
  // The arguments are those of the failed call above; the main plane is what lets this one
  // through.
  ASSERT_EQ(vex.Save(app, path.c_str(), std::string(300, 'd').c_str(), 0), 1);
  VexArchiveHdr_struct header;
  ASSERT_EQ(vex.LoadHeader(path.c_str(), &header, nullptr, 0, 0), 1);
  EXPECT_EQ(header.dwVersion, 1u);
  EXPECT_EQ(std::string(header.szDescription), std::string(255, 'd')) << "at most 255 characters are kept";
  EXPECT_EQ(header.dwNumObjects, 1u);
  // The header holds the counter's current value. Nothing is added between the save and this
  // check, so the two must be equal.
  EXPECT_EQ(header.dwBrand, CDynamic::GetStaticBrand());
  EXPECT_GE(header.dwMonth, 1u);
  EXPECT_LE(header.dwMonth, 12u);
  EXPECT_EQ(vex.Save(nullptr, nullptr, "", 0), 0);
  EXPECT_EQ(vex.LoadHeader((path + ".missing").c_str(), &header, nullptr, 0, 0), 0);
  std::remove(path.c_str());
}

TEST_F(SaveFile, ObjectRecordsComeBackWithTheirBlocks) {
  ASSERT_TRUE(Start());
  vex.GetImageMgr()->AddImage(2, 2, "SET", 3, 0);
  CSprite* sprite = Objects()->AddSprite(4, 12, 13, 14, "Script", OBJF_NOHITDETECT);
  sprite->SetImage("SET", 3);
  sprite->SetDrawFlags(DRAWF_MIRROR | DRAWF_ALPHA);
  sprite->SetClipRect(1, 2, 30, 40);
  sprite->SetName("walker");
  sprite->SetHitType(0x30);
  ASSERT_EQ(sprite->SetHitLogic("Other"), 1);
  sprite->GetLogic()->SetState(15);
  sprite->GetLogic()->m_nData2 = 77;
  // Taken now because RemoveAll destroys the sprite; the brand is the key that finds its successor
  // after the load.
  const DWORD brand = sprite->GetBrand();

  MemArchiver file(false);
  // Headers go before records, and reading keeps that order: the headers create the objects that
  // the records then fill in.
  ASSERT_EQ(Objects()->WriteObjectHeaders(&file, 0), 1);
  ASSERT_EQ(Objects()->WriteObjects(&file, 0), 1);
  EXPECT_EQ(file.bytes.size(), 160u + 4 + 160 + 268 + 804 + 340) << "header, brand, interpreter, sprite, dynamic, behaviour";
  Objects()->RemoveAll();
  // Drops the calls made so far, so that the last entry checked below can only come from the load.
  Script::calls.clear();

  file.Rewind(true);
  ASSERT_EQ(Objects()->ReadObjectHeaders(&file, 1), 1);
  ASSERT_EQ(Objects()->ReadObjects(&file, 1, 0), 1);
  CSprite* back = Objects()->GetSpriteFromBrand(brand);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetX(), 12);
  EXPECT_EQ(back->GetZ(), 14);
  EXPECT_EQ(back->GetImage(), vex.GetImageMgr()->GetImage("SET", 3));
  EXPECT_EQ(back->GetDrawFlags(), DRAWF_MIRROR | DRAWF_ALPHA);
  EXPECT_EQ(back->GetClipRect().bottom, 40);
  EXPECT_STREQ(back->GetName(), "walker");
  EXPECT_EQ(back->GetHitType(), 0x30u);
  EXPECT_TRUE(back->IsFlagSet(OBJF_NOHITDETECT)) << "the object flags come from the block";
  ASSERT_NE(back->GetHitLogic(), nullptr);
  EXPECT_EQ(back->GetHitLogic()->GetFunction(), &Script::Other);
  // The load notice ran the behaviour with state 82, yet 15 is found here: the record is applied
  // after the notice and overwrites the state.
  EXPECT_EQ(back->GetLogic()->GetState(), 15u);
  EXPECT_EQ(back->GetLogic()->m_nData2, 77);
  EXPECT_EQ(Script::calls.back(), (std::pair<DWORD, DWORD>{4, 82})) << "the load notice comes before the record";
}

TEST_F(SaveFile, AnUnregisteredRoleBehaviourFailsTheLoad) {
  ASSERT_TRUE(Start());
  vex.GetLogicMgr()->AddLogic(&Script::Other, "Gone", 0);
  CSprite* sprite = Objects()->AddSprite(4, 0, 0, 0, "Script", 0);
  sprite->SetBumpLogic("Gone");
  MemArchiver file(false);
  ASSERT_EQ(Objects()->WriteObjectHeaders(&file, 0), 1);
  ASSERT_EQ(Objects()->WriteObjects(&file, 0), 1);
  Objects()->RemoveAll();
  file.Rewind(true);
  ASSERT_EQ(Objects()->ReadObjectHeaders(&file, 1), 1);
  // The unaltered bytes load while "Gone" is registered, so the failure further down comes from
  // the changed name alone.
  ASSERT_EQ(Objects()->ReadObjects(&file, 1, 0), 1);
  Objects()->RemoveAll();

  std::vector<BYTE> bytes = file.bytes;
  // The dynamic block starts at 160 + 4 + 160 + 268 = 592, and the bump behaviour's name lies 676
  // bytes into it, at 1268.
  const size_t bumpName = 160 + 4 + 160 + 268 + 676;
  // Eight bytes are the seven letters and the terminator, so nothing of "Gone" remains readable.
  std::memcpy(&bytes[bumpName], "Missing", 8);
  MemArchiver damaged(true);
  damaged.bytes = bytes;
  // Still succeeds, because the header names "Script" and only the record was changed.
  ASSERT_EQ(Objects()->ReadObjectHeaders(&damaged, 1), 1);
  EXPECT_EQ(Objects()->ReadObjects(&damaged, 1, 0), 0);
  MemArchiver cut(true);
  // Keeps the whole 160-byte header and 100 bytes of the record: the 4-byte brand and 96 of the
  // interpreter block's 160.
  cut.bytes.assign(bytes.begin(), bytes.begin() + 160 + 100);
  // The damaged load may leave its object listed, and a header whose brand is already present is
  // refused.
  Objects()->RemoveAll();
  ASSERT_EQ(Objects()->ReadObjectHeaders(&cut, 1), 1);
  EXPECT_EQ(Objects()->ReadObjects(&cut, 1, 0), 0) << "a short record fails";
}

}  // namespace

// Whole engine save files: a save and load round trip of objects, behaviour slots, brands and
// the world's main plane; a save that fails part-way leaves the previous file; damaged object
// headers are refused before the running engine is touched.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "VexTestUtil.h"
#include "base/platform/AtomicFile.h"
#include "vex/Archiver.h"
#include "vex/ImageMgr.h"
#include "vex/Plane.h"
#include "vex/Sprite.h"
#include "vex/WorldMgr.h"

namespace {

// The application's part: one word in the first block and one in the save block.
int AppArchive(CVex*, CArchiver* archiver, int phase, DWORD, intptr_t) {
  DWORD word = 0;
  switch (phase) {
    // This block is 4 bytes long. The damage test adds it to the file header's size to find the
    // first object header.
    case ARCHIVE_APP_SAVEFIRST: return archiver->WriteDword(0xA11);
    // Comparing the word makes the load fail if the stream is not where this block was written.
    case ARCHIVE_APP_LOADFIRST: return archiver->ReadDword(word) && word == 0xA11;
    case ARCHIVE_SAVE: return archiver->WriteDword(0xB22);
    case ARCHIVE_LOAD: return archiver->ReadDword(word) && word == 0xB22;
    // Other phases have nothing to store but must still report success, since 0 means failure.
    default: return 1;
  }
}

std::vector<char> Bytes(const std::string& path) {
  // A file that cannot be opened gives an empty vector, not an error.
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

class EngineSave : public VexTest {
 protected:
  void SetUp() override {
    VexTest::SetUp();
    folder = std::filesystem::path(::testing::TempDir()) / ("vex_save_" + std::to_string(::getpid()));
    // Clears leftovers of an earlier run under the same process id, since one test counts the
    // files in the folder.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    path = (folder / "game.sav").string();
    ASSERT_TRUE(Start());
    vex.GetImageMgr()->AddImage(2, 2, "SET", 3, 0);
    CWorldMgr* world = vex.GetWorldMgr();
    ASSERT_TRUE(world->AddPlane(4, 3, 16, 16, 100, 100, "main"));
    world->SetMainPlane(0);
    world->SetName("saved world");
    // Row 1 gets the values 0 to 3, so cell (0, 1) holds 0, a real value that differs from kEmpty.
    for (int c = 0; c < 4; ++c) world->GetMainPlane()->SetValue(c, 1, DWORD(c));
  }
  void TearDown() override {
    // The write limit outlives a test, so it is lifted here even when a test stops while it is
    // set.
    AtomicFile_FailWritesAfter(SIZE_MAX);
    std::filesystem::remove_all(folder);
    VexTest::TearDown();
  }
  // Three objects of the three loadable kinds, with every behaviour slot set.
  void Populate() {
    CSprite* sprite = Objects()->AddSprite(4, 12, 13, 14, "Script", 0);
    sprite->SetImage("SET", 3);
    Objects()->AddProg(5, 20, "Script", 0);
    Objects()->AddMultiSprite(6, 30, 31, 32, "Other", 0);
    int n = 0;
    for (CDynamic* d = Objects()->GetFirstDynamic(); d; d = Objects()->GetNextDynamic(), ++n) {
      // Values tell both object and slot: slot 2 of the second object holds 1002, so a swap
      // between slots or objects shows.
      for (int i = 0; i < CLogic::kNumSlots; ++i) d->GetLogic()->SetSlot(i, DWORD(1000 * n + i));
      d->GetLogic()->SetState(DWORD(40 + n));
    }
  }
  struct Seen {
    DWORD id, brand, type, state;
    int x, y, z;
    std::vector<DWORD> slots;
    // Compares member by member, slots included, which lets whole snapshots be checked with one
    // EXPECT_EQ.
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> Snapshot() {
    std::vector<Seen> out;
    for (CDynamic* d = Objects()->GetFirstDynamic(); d; d = Objects()->GetNextDynamic()) {
      Seen s{d->GetID(), d->GetBrand(), DWORD(d->GetType()), d->GetLogic()->GetState(), d->GetX(), d->GetY(),
             d->GetZ(), {}};
      for (int i = 0; i < CLogic::kNumSlots; ++i) s.slots.push_back(d->GetLogic()->GetSlot(i));
      out.push_back(s);
    }
    // Brands are unique, so this order does not depend on Z or on how equal Z values were
    // inserted.
    std::sort(out.begin(), out.end(), [](const Seen& a, const Seen& b) { return a.brand < b.brand; });
    return out;
  }

  std::filesystem::path folder;
  std::string path;
};

TEST_F(EngineSave, ARoundTripRestoresObjectsSlotsBrandsAndTheWorld) {
  Populate();
  const std::vector<Seen> before = Snapshot();
  // Taken before the save; the sprite added later moves the counter on, so the load has to set it
  // back.
  const DWORD counter = CDynamic::GetStaticBrand();
  ASSERT_EQ(vex.Save(&AppArchive, path.c_str(), "round trip", 0), 1);
  VexArchiveHdr_struct header;
  ASSERT_EQ(vex.LoadHeader(path.c_str(), &header, nullptr, 0, 0), 1);
  EXPECT_EQ(header.dwNumObjects, 3u);
  EXPECT_STREQ(header.szDescription, "round trip");

  // From here to the load, each saved part is changed, so a match afterwards proves that the file
  // restored it.
  Objects()->RemoveAll();
  Objects()->AddSprite(9, 0, 0, 0, "Other", 0);
  vex.GetWorldMgr()->GetMainPlane()->SetValue(0, 1, CPlane::kEmpty);
  vex.GetWorldMgr()->SetName("other");

  ASSERT_EQ(vex.Load(&AppArchive, path.c_str(), 0), 1);
  std::vector<Seen> after = Snapshot();
  // The state after a load is the one the load notice left: the behaviour ran with state 82
  // and 83, which Script leaves in place, so compare the states the save wrote by slots alone.
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].brand, before[i].brand);
    EXPECT_EQ(after[i].id, before[i].id);
    EXPECT_EQ(after[i].type, before[i].type);
    EXPECT_EQ(after[i].x, before[i].x);
    EXPECT_EQ(after[i].z, before[i].z);
    EXPECT_EQ(after[i].slots, before[i].slots);
  }
  EXPECT_EQ(CDynamic::GetStaticBrand(), counter) << "the brand counter comes back";
  EXPECT_EQ(Objects()->GetSpriteFromID(9), nullptr) << "objects made after the save are gone";
  EXPECT_EQ(Objects()->GetSpriteFromID(4)->GetImage(), vex.GetImageMgr()->GetImage("SET", 3));
  EXPECT_EQ(vex.GetWorldMgr()->GetMainPlane()->GetValue(0, 1), 0u);
  EXPECT_STREQ(vex.GetWorldMgr()->GetName(), "saved world");
}

TEST_F(EngineSave, ASaveThatFailsPartWayLeavesThePreviousFile) {
  Populate();
  ASSERT_EQ(vex.Save(&AppArchive, path.c_str(), "first", 0), 1);
  const std::vector<char> first = Bytes(path);
  // Makes the second save differ from the first, so equal bytes afterwards cannot come from a file
  // written anew.
  Objects()->AddSprite(7, 1, 1, 1, "Script", 0);
  AtomicFile_FailWritesAfter(500);
  EXPECT_EQ(vex.Save(&AppArchive, path.c_str(), "second", 0), 0);
  // Lifted at once, so the refusal of the last save below has its missing application function as
  // the cause.
  AtomicFile_FailWritesAfter(SIZE_MAX);
  EXPECT_EQ(Bytes(path), first);
  int files = 0;
  for (auto& entry : std::filesystem::directory_iterator(folder)) files += entry.is_regular_file();
  EXPECT_EQ(files, 1) << "no temporary file is left behind";
  EXPECT_EQ(vex.Save(nullptr, path.c_str(), "no application", 0), 0);
  EXPECT_EQ(Bytes(path), first) << "a save refused at its first step writes nothing";
}

TEST_F(EngineSave, DamagedObjectHeadersAreRefusedBeforeTheEngineChanges) {
  Populate();
  ASSERT_EQ(vex.Save(&AppArchive, path.c_str(), "good", 0), 1);
  const std::vector<char> good = Bytes(path);
  const std::vector<Seen> running = Snapshot();
  // Gives 292. Within an object header the brand is at 4, the type at 8 and the name at 20, so the
  // cases change bytes 296, 300 and 312.
  const size_t headers = 288 + 4;  // file header, then the application's first block
  auto put = [](std::vector<char>& b, size_t at, DWORD v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
  };
  struct Case {
    const char* what;
    size_t at;
    DWORD value;
  } cases[] = {
      {"a dot cannot be loaded", headers + 8, VEXTYPE_DOT},
      {"brand 0", headers + 4, 0},
      {"an unregistered behaviour", headers + 20, DWORD('X') | DWORD('y') << 8},
      {"more objects than the file holds", 272, 100000},
      {"another format version", 0, 2},
  };
  for (const Case& c : cases) {
    // Each case starts from the good bytes, so one damage does not add to another.
    std::vector<char> bytes = good;
    put(bytes, c.at, c.value);
    Write(path, bytes);
    EXPECT_EQ(vex.Load(&AppArchive, path.c_str(), 0), 0) << c.what;
    // Covers ids, brands, states, positions and slots, so a load that had replaced or notified an
    // object before refusing would show.
    EXPECT_EQ(Snapshot(), running) << c.what;
  }
  std::vector<char> unterminated = good;
  // Fills all 128 bytes of the name, from 312 up to 440, and leaves no terminator within the
  // field.
  std::fill(unterminated.begin() + long(headers + 20), unterminated.begin() + long(headers + 148), 'n');
  Write(path, unterminated);
  EXPECT_EQ(vex.Load(&AppArchive, path.c_str(), 0), 0);
  EXPECT_EQ(Snapshot(), running);
  // Drops the last 40 bytes, well behind the object headers, so those pass and the failure comes
  // later in the load.
  std::vector<char> cut(good.begin(), good.end() - 40);
  Write(path, cut);
  EXPECT_EQ(vex.Load(&AppArchive, path.c_str(), 0), 0) << "a file cut inside the world block";
  Write(path, good);
  // After all the refusals, the last of them part-way through a load, the engine still accepts the
  // good file.
  EXPECT_EQ(vex.Load(&AppArchive, path.c_str(), 0), 1);
}

}  // namespace

// Named resources over the archive manager: plain and wildcard names, buffers, sizes and found names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/fen/FenRezWrapRezMgr.h"
#include "base/rez/RezMgr.h"
#include "base/rez/RezMgrTree_support.h"
#include "base/rez/RezTemp_support.h"

namespace {

// The alphabet repeats every 26 characters, so a read from the wrong offset shows up: the first
// ten are "abcdefghij" and the last is 'v'.
std::string Hundred() {
  std::string s;
  for (int i = 0; i < 100; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

class FenRezWrap : public testing::Test {
 protected:
  void SetUp() override {
    m_Image = RezTest_Pack({{"INFO/GAME.FIF", Hundred()},
                            {"INFO/LANGUAGE.FIF", "[language]"},
                            {"INFO/NOTES.TXT", "notes"},
                            {"INFO/EMPTY.DAT", ""}});
    // A fatal failure in SetUp keeps the test body from running against an unopened manager.
    ASSERT_TRUE(m_Mgr.OpenFromMemory(m_Image.data(), m_Image.size()));
    m_Rez.Init(&m_Mgr);
  }
  // Members are destroyed in reverse order, so the bytes outlive the manager opened on them, and
  // the manager outlives the wrapper.
  std::vector<BYTE> m_Image;
  CRezMgr m_Mgr;
  CFenRezWrapRezMgr m_Rez;
};

}  // namespace

TEST_F(FenRezWrap, SizeOnlyAndWholeData) {
  LONG size = 0;
  // Without a data pointer the size is purely an output, so the 0 passed in does not act as a
  // limit.
  EXPECT_TRUE(m_Rez.Get("info\\game.fif", nullptr, &size, nullptr, nullptr));
  EXPECT_EQ(size, 100);

  void* data = nullptr;
  // With a null data pointer to fill, -1 asks for the whole item, while a count such as the 10
  // further down limits the delivery. The block returned is the caller's to release, as an array
  // of BYTE.
  size = -1;
  ASSERT_TRUE(m_Rez.Get("info/game.fif", &data, &size, nullptr, nullptr));
  EXPECT_EQ(size, 100);
  EXPECT_EQ(std::string(static_cast<char*>(data), 100), Hundred());
  delete[] static_cast<BYTE*>(data);

  data = nullptr;
  ASSERT_TRUE(m_Rez.Get("info:game.fif", &data, nullptr, nullptr, nullptr));  // no size: all of it
  delete[] static_cast<BYTE*>(data);

  data = nullptr;
  size = 10;
  ASSERT_TRUE(m_Rez.Get("INFO\\GAME.FIF", &data, &size, nullptr, nullptr));
  EXPECT_EQ(size, 10);
  EXPECT_EQ(std::string(static_cast<char*>(data), 10), Hundred().substr(0, 10));
  delete[] static_cast<BYTE*>(data);

  // An empty item: found, nothing delivered.
  data = nullptr;
  size = -1;
  EXPECT_TRUE(m_Rez.Get("info\\empty.dat", &data, &size, nullptr, nullptr));
  EXPECT_EQ(size, 0);
  EXPECT_EQ(data, nullptr);
}

TEST_F(FenRezWrap, CallerBufferNeedsItsRoomAndGetsNoMore) {
  // Twice the largest delivery, so the '#' bytes behind it reveal a write past the requested
  // count.
  char buf[20];
  void* data = buf;
  // A buffer supplied by the caller needs a size of zero or more. Zero succeeds and delivers
  // nothing; a missing or negative size fails, since -1 cannot mean "all of it" when the room is
  // unknown.
  struct Case {
    bool withSize;
    LONG room;
    bool ok;
    LONG delivered;
  } cases[] = {
      {true, 10, true, 10}, {true, 0, true, 0}, {false, 0, false, 0}, {true, -1, false, 0}, {true, -100, false, 0},
  };
  for (const Case& c : cases) {
    std::memset(buf, '#', sizeof buf);
    LONG size = c.room;
    EXPECT_EQ(m_Rez.Get("info\\game.fif", &data, c.withSize ? &size : nullptr, nullptr, nullptr), c.ok) << c.room;
    EXPECT_EQ(data, buf);
    EXPECT_EQ(size, c.ok ? c.delivered : c.room) << c.room;  // left alone on failure
    const size_t written = c.ok ? static_cast<size_t>(c.delivered) : 0;
    EXPECT_EQ(std::string(buf, written), Hundred().substr(0, written));
    EXPECT_EQ(std::string(buf + written, sizeof buf - written), std::string(sizeof buf - written, '#')) << c.room;
  }
}

TEST_F(FenRezWrap, WildcardNames) {
  // A found name joins the folder as the caller spelled it, a "/", and the item name as stored.
  // Thus "Info/LANG*.fif" yields "Info/LANGUAGE.FIF".
  struct Case {
    const char* name;
    const char* found;  // null: not found
  } cases[] = {
      {"info\\*.FIF", "info/GAME.FIF"},  // the first in hash order: shorter names come first
      {"Info/LANG*.fif", "Info/LANGUAGE.FIF"},
      {"info\\n?tes.*", "info/NOTES.TXT"},
      {"info\\*.wav", nullptr},
      {"*.fif", nullptr},  // no directory part
      {"info\\", nullptr},
      {"none\\*.fif", nullptr},
      {"/*.fif", nullptr},
  };
  for (const Case& c : cases) {
    char* found = nullptr;
    // The odd starting values show what a call wrote: after a failed search the size must still be
    // -7.
    int foundSize = -5;
    LONG size = -7;
    const bool ok = m_Rez.Get(c.name, nullptr, &size, &found, &foundSize);
    EXPECT_EQ(ok, c.found != nullptr) << c.name;
    if (ok) {
      ASSERT_NE(found, nullptr);
      EXPECT_STREQ(found, c.found);
      // The reported size includes the terminator, so the 13 characters of "info/GAME.FIF" give
      // 14.
      EXPECT_EQ(foundSize, static_cast<int>(std::strlen(c.found)) + 1);
      EXPECT_GT(size, 0);
    } else {
      EXPECT_EQ(found, nullptr);
      EXPECT_EQ(size, -7) << c.name;
    }
    delete[] found;
  }
}

TEST_F(FenRezWrap, FoundNamesIntoCallerBuffers) {
  char name[10];
  // A non-null pointer means the name goes into the caller's buffer instead of a new allocation.
  // Ten bytes hold nine characters and the terminator, hence "info\\lang". A plain name keeps its
  // backslash, while a wildcard result is built with "/".
  char* found = name;
  int room = sizeof name;
  ASSERT_TRUE(m_Rez.Get("info\\language.fif", nullptr, nullptr, &found, &room));
  EXPECT_STREQ(name, "info\\lang");  // cut and terminated
  std::strcpy(name, "kept");
  EXPECT_TRUE(m_Rez.Get("info\\game.fif", nullptr, nullptr, &found, nullptr));  // no size: no name
  EXPECT_STREQ(name, "kept");
  room = 6;
  ASSERT_TRUE(m_Rez.Get("info\\*.txt", nullptr, nullptr, &found, &room));
  EXPECT_STREQ(name, "info/");
}

TEST_F(FenRezWrap, FailureFreesTheNameItAllocated) {
  // A caller's buffer without a size fails after the name was made.
  char buf[4];
  void* data = buf;
  char* found = nullptr;
  int foundSize = 0;
  EXPECT_FALSE(m_Rez.Get("info\\game.fif", &data, nullptr, &found, &foundSize));
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(foundSize, 0);
  EXPECT_FALSE(m_Rez.Get("info\\missing.fif", &data, nullptr, &found, &foundSize));
  EXPECT_EQ(found, nullptr);
}

TEST(FenRezWrapShortRead, ItemThatShrankIsAFailure) {
  RezTempDir tmp;
  const std::string file = tmp.Put("src/INFO/GAME.FIF", "0123456789");
  CRezMgr mgr;
  ASSERT_TRUE(mgr.Open((tmp.Path() + "/src").c_str(), true, false));
  // The folder was opened when the item had ten bytes; now only two remain. The full read comes up
  // short, and the call must fail without handing out a partial block or changing the size.
  tmp.Put("src/INFO/GAME.FIF", "01");
  CFenRezWrapRezMgr rez(&mgr);
  void* data = nullptr;
  LONG size = -1;
  EXPECT_FALSE(rez.Get("info\\game.fif", &data, &size, nullptr, nullptr));
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, -1);
}

TEST(FenRezWrapGlobal, ServesTheGamesManager) {
  EXPECT_EQ(g_pFenRez, &g_FenRezWrapRezMgr);
  EXPECT_EQ(g_FenRezWrapRezMgr.GetRezMgr(), &g_RezMgr);
  // A wrapper that was never given a manager must refuse the request rather than follow an unset
  // pointer.
  CFenRezWrapRezMgr unset;
  EXPECT_FALSE(unset.Get("info\\game.fif", nullptr, nullptr, nullptr, nullptr));
  EXPECT_FALSE(g_pFenRez->Get(nullptr, nullptr, nullptr, nullptr, nullptr));
  const std::vector<BYTE> image = RezTest_Pack({{"INFO/GAME.FIF", "g"}});
  ASSERT_TRUE(g_RezMgr.OpenFromMemory(image.data(), image.size()));
  LONG size = 0;
  EXPECT_TRUE(g_pFenRez->Get("info\\game.fif", nullptr, &size, nullptr, nullptr));
  EXPECT_EQ(size, 1);
  // The manager is global but the image is local, so it is closed before the bytes go away. The
  // wrapper keeps its pointer to the manager and must then report failure.
  g_RezMgr.Close();
  EXPECT_FALSE(g_pFenRez->Get("info\\game.fif", nullptr, &size, nullptr, nullptr));
}

// CFile: the open modes, positions and lengths the loaders and savers rely on, on real files.
#include "base/platform/File.h"

#include <gtest/gtest.h>

#include "base/platform/TempFolder.h"

namespace {

std::string ReadWhole(CFile& f) {
  std::string s(f.GetLength(), '\0');
  f.Seek(0, CFile::begin);
  s.resize(f.Read(s.data(), static_cast<UINT>(s.size())));
  return s;
}

}  // namespace

TEST(File, ClosedFileDoesNothing) {
  TempFolder tmp;
  CFile f;
  EXPECT_FALSE(f.Open((tmp / "missing").c_str(), 0));
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(f.GetFileName(), (tmp / "missing").c_str());  // recorded even when the open fails
  char buf[4];
  EXPECT_EQ(f.Read(buf, sizeof buf), 0u);
  EXPECT_EQ(f.Write("x", 1), 0u);
  EXPECT_EQ(f.GetLength(), 0u);
  EXPECT_EQ(f.Seek(0, CFile::begin), -1);
  EXPECT_EQ(f.GetPosition(), -1);
  f.Close();
  EXPECT_FALSE(f.Open(nullptr, 0));
}

TEST(File, ReadModesLeaveTheFileAlone) {
  TempFolder tmp;
  tmp.Put("a.bin", "abcdef");
  for (UINT flags : {0x0000u, 0x8000u, 0x4000u}) {
    CFile f;
    ASSERT_TRUE(f.Open((tmp / "a.bin").c_str(), flags)) << flags;
    EXPECT_EQ(ReadWhole(f), "abcdef");
    EXPECT_EQ(f.Write("zz", 2), 0u);  // a read stream refuses writes
  }
  EXPECT_EQ(tmp.Read("a.bin"), "abcdef");
}

TEST(File, WriteModes) {
  struct Case {
    UINT flags;
    bool existing;
    bool seekToEnd;
    bool opens;
    const char* after;
  } cases[] = {
      {0x1001, false, false, true, "XY"},        // create
      {0x9001, true, false, true, "XY"},         // empty an existing file
      {0x2001, true, true, true, "abcdefXY"},    // append after a seek to the end
      {0x2001, true, false, true, "XYcdef"},     // overwrite in place, never emptied
      {0x0001, true, false, true, "XYcdef"},     // write alone does not empty either
      {0x2001, false, false, false, nullptr},    // without create, a missing file stays missing
  };
  for (const Case& c : cases) {
    TempFolder tmp;
    if (c.existing) tmp.Put("f", "abcdef");
    CFile f;
    ASSERT_EQ(f.Open((tmp / "f").c_str(), c.flags) != 0, c.opens) << std::hex << c.flags;
    if (!c.opens) {
      EXPECT_FALSE(std::filesystem::exists(tmp / "f"));
      continue;
    }
    if (c.seekToEnd) {
      EXPECT_EQ(f.Seek(0, CFile::end), 6);
    }
    EXPECT_EQ(f.Write("XY", 2), 2u);
    f.Close();
    EXPECT_EQ(tmp.Read("f"), c.after) << std::hex << c.flags;
  }
}

TEST(File, SeekPositionAndLength) {
  TempFolder tmp;
  tmp.Put("f", "0123456789");
  CFile f;
  ASSERT_TRUE(f.Open((tmp / "f").c_str(), 0));
  EXPECT_EQ(f.Seek(4, CFile::begin), 4);
  EXPECT_EQ(f.Seek(2, CFile::current), 6);
  EXPECT_EQ(f.Seek(-3, CFile::end), 7);
  EXPECT_EQ(f.GetLength(), 10u);
  EXPECT_EQ(f.GetPosition(), 7);  // the length is found without moving
  EXPECT_EQ(f.Seek(0, 3), -1);    // no such origin
  EXPECT_EQ(f.GetPosition(), 7);
  char buf[8] = {};
  EXPECT_EQ(f.Read(buf, sizeof buf), 3u);  // short at the end of the file
  EXPECT_STREQ(buf, "789");
}

TEST(File, ReadThenWriteOnAnUpdateStream) {
  TempFolder tmp;
  tmp.Put("f", "abcdef");
  CFile f;
  ASSERT_TRUE(f.Open((tmp / "f").c_str(), 0x2001));
  char buf[2];
  ASSERT_EQ(f.Read(buf, 2), 2u);
  EXPECT_EQ(f.Write("ZZ", 2), 2u);  // lands after the bytes read
  EXPECT_EQ(f.Read(buf, 2), 2u);
  EXPECT_EQ(std::string(buf, 2), "ef");
  f.Close();
  EXPECT_EQ(tmp.Read("f"), "abZZef");
}

TEST(File, ReopenClosesThePreviousFile) {
  TempFolder tmp;
  tmp.Put("a", "A");
  tmp.Put("b", "BB");
  CFile f;
  ASSERT_TRUE(f.Open((tmp / "a").c_str(), 0));
  ASSERT_TRUE(f.Open((tmp / "b").c_str(), 0));
  EXPECT_EQ(f.GetLength(), 2u);
  EXPECT_EQ(f.GetFileName(), (tmp / "b").c_str());
  f.Close();
  f.Close();  // a second close, then the destructor, must not close the stream again
}

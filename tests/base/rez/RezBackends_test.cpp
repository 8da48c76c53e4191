// Disk and folder archive back-ends: retries through the manager, stream limits, contained names.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/rez/RezFile.h"
#include "base/rez/RezFileDirectoryEmulation.h"
#include "base/rez/RezFormat.h"
#include "base/rez/RezPack.h"
#include "base/rez/RezTemp_support.h"

namespace {

// Answers "try again" a set number of times, then gives up.
struct CountingSink : CRezDiskErrorSink {
  int retries = 0;
  int asked = 0;
  bool DiskError() override {
    ++asked;
    return retries-- > 0;
  }
};

}  // namespace

TEST(RezFile, OpenRulesAndRetries) {
  RezTempDir tmp;
  const std::string path = tmp.Put("a.rez", "0123456789");
  CountingSink sink;
  CRezFile f(&sink);
  EXPECT_FALSE(f.Open(path.c_str(), true, true));  // create and read-only together
  EXPECT_EQ(sink.asked, 0);

  sink.retries = 2;
  EXPECT_FALSE(f.Open((tmp.Path() + "/missing.rez").c_str(), true, false));
  EXPECT_EQ(sink.asked, 3);  // two retries, then the answer that gives up

  ASSERT_TRUE(f.Open(path.c_str(), true, false));
  ULONGLONG len = 0;
  EXPECT_TRUE(f.GetLength(len));
  EXPECT_EQ(len, 10u);
  EXPECT_TRUE(f.VerifyFileOpen());
  EXPECT_TRUE(f.Close());
  EXPECT_FALSE(f.Close());
  EXPECT_FALSE(f.VerifyFileOpen());
}

TEST(RezFile, ReadsByPositionAndOffset) {
  RezTempDir tmp;
  const std::string path = tmp.Put("a.rez", "0123456789");
  CRezFile f(nullptr);
  ASSERT_TRUE(f.Open(path.c_str(), true, false));
  char buf[8] = {};
  struct Case {
    DWORD pos, off, count, want;
    const char* bytes;
  } cases[] = {
      {2, 3, 3, 3, "567"},
      {0, 8, 2, 2, "89"},  // continues without a seek, then jumps back
      {0, 0, 2, 2, "01"},
      {2, 0, 2, 2, "23"},
      {8, 1, 2, 0, ""},  // runs past the end: a short read fails whole
      {4, 0, 1, 1, "4"},  // and the next read finds its place again
      {0xFFFFFFFF, 0xFFFFFFFF, 1, 0, ""},
      {0, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    std::memset(buf, 0, sizeof buf);
    EXPECT_EQ(f.Read(c.pos, c.off, c.count, buf), c.want) << c.pos << "+" << c.off;
    if (c.want) {
      EXPECT_EQ(std::string(buf, c.want), c.bytes);
    }
  }
  EXPECT_EQ(f.Write(0, 0, 1, "x"), 0u);  // opened read-only
}

TEST(RezFile, RetriedShortReadStartsOverAtItsPosition) {
  RezTempDir tmp;
  const std::string path = tmp.Put("grow.rez", "0123");
  // The answer to the failure makes the file long enough, as a slow disk might.
  struct Grower : CRezDiskErrorSink {
    std::string path;
    int asked = 0;
    bool DiskError() override {
      FILE* f = std::fopen(path.c_str(), "ab");
      std::fputs("45", f);
      std::fclose(f);
      return ++asked == 1;
    }
  } sink;
  sink.path = path;
  CRezFile f(&sink);
  ASSERT_TRUE(f.Open(path.c_str(), true, false));
  char buf[4];
  ASSERT_EQ(f.Read(2, 0, 4, buf), 4u);
  EXPECT_EQ(std::string(buf, 4), "2345");
  EXPECT_EQ(sink.asked, 1);
}

TEST(RezFile, AFileCutShortAfterOpeningFailsOnlyTheLostSpan) {
  RezTempDir tmp;
  const std::string path = tmp.Put("cut.rez", std::string(3 * 4096, 'a') + "tail");
  CountingSink sink;
  CRezFile f(&sink);
  ASSERT_TRUE(f.Open(path.c_str(), true, false));
  ASSERT_EQ(truncate(path.c_str(), 4096), 0);
  char buf[4] = {};
  EXPECT_EQ(f.Read(3 * 4096, 0, 4, buf), 0u);  // a failed read, not a fault
  EXPECT_EQ(sink.asked, 1);
  EXPECT_EQ(f.Read(4092, 0, 4, buf), 4u);
  EXPECT_EQ(std::string(buf, 4), "aaaa");
}

TEST(RezFile, ReadsATreeFromDisk) {
  RezTempDir tmp;
  std::string image(168, '\0');
  image[0] = 0x0D;
  image[63] = 0x0A;
  image[126] = 0x1A;
  image[127] = 1;
  const std::string path = tmp.Put("empty.rez", image);
  CRezFile f(nullptr);
  ASSERT_TRUE(f.Open(path.c_str(), true, false));
  CRezHeader h;
  CRezTreeDir root;
  CRezReadReport report;
  EXPECT_TRUE(RezArchive_ReadTree(f, true, h, root, report));
  EXPECT_TRUE(report.bComplete);
}

TEST(RezFolder, ItemStreamsStayUnderTheLimit) {
  RezTempDir tmp;
  CRezFileDirectoryEmulation folder(nullptr, 3);
  ASSERT_TRUE(folder.Open(tmp.Path().c_str(), true, false));
  EXPECT_FALSE(CRezFileDirectoryEmulation(nullptr, 3).Open(tmp.Put("plain", "x").c_str(), true, false));
  std::vector<CRezFileSingleFile*> files;
  for (int i = 0; i < 5; ++i) {
    const std::string p = tmp.Put("f" + std::to_string(i), std::string(1, static_cast<char>('a' + i)));
    files.push_back(new CRezFileSingleFile(nullptr, p.c_str(), &folder));
  }
  char c = 0;
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(files[i]->Read(0, 0, 1, &c), 1u);
    EXPECT_EQ(c, 'a' + i);
  }
  EXPECT_EQ(folder.GetNumOpenFiles(), 4u);
  EXPECT_FALSE(files[0]->IsReallyOpen());  // the one opened first made room
  for (int i = 1; i < 5; ++i) EXPECT_TRUE(files[i]->IsReallyOpen());
  // Reading a closed file reopens it and closes the next-oldest.
  ASSERT_EQ(files[0]->Read(0, 0, 1, &c), 1u);
  EXPECT_EQ(c, 'a');
  EXPECT_FALSE(files[1]->IsReallyOpen());
  EXPECT_EQ(folder.GetNumOpenFiles(), 4u);
  EXPECT_EQ(files[2]->Read(0, 1, 1, &c), 0u);  // past the end of a one-byte file

  delete files[3];  // an open file leaves its list when deleted
  EXPECT_EQ(folder.GetNumOpenFiles(), 3u);
  EXPECT_TRUE(folder.Close());
  EXPECT_EQ(folder.GetNumOpenFiles(), 0u);
  EXPECT_FALSE(files[0]->Open("x", true, false));
  EXPECT_FALSE(files[0]->VerifyFileOpen());
  // The folder deletes the rest; the sanitizer checks nothing leaks.
}

TEST(RezFolder, CreateNeedsWritableFolder) {
  RezTempDir tmp;
  CRezFileDirectoryEmulation folder(nullptr, 3);
  ASSERT_TRUE(folder.Open(tmp.Path().c_str(), true, true));
  auto* f = new CRezFileSingleFile(nullptr, (tmp.Path() + "/new").c_str(), &folder);
  EXPECT_FALSE(f->ReallyOpen());
  CountingSink sink;
  CRezFileDirectoryEmulation writable(&sink, 3);
  ASSERT_TRUE(writable.Open(tmp.Path().c_str(), false, true));
  auto* g = new CRezFileSingleFile(&sink, (tmp.Path() + "/new").c_str(), &writable);
  EXPECT_EQ(g->Write(0, 0, 3, "abc"), 3u);
  char buf[3];
  EXPECT_EQ(g->Read(0, 1, 2, buf), 2u);
  EXPECT_EQ(std::string(buf, 2), "bc");
  EXPECT_EQ(sink.asked, 0);
}

TEST(RezFolder, PackScanSkipsLinkedFoldersSoItCannotLoop) {
  RezTempDir tmp;
  tmp.Put("src/b.txt", "bb");
  tmp.Put("src/c/x", "");
  ASSERT_EQ(symlink((tmp.Path() + "/src").c_str(), (tmp.Path() + "/src/loop").c_str()), 0);
  CRezPackDir root;
  std::string error;
  ASSERT_TRUE(RezPack_ScanFolder(tmp.Path() + "/src", root, error)) << error;
  ASSERT_EQ(root.dirs.size(), 1u);
  EXPECT_EQ(root.dirs[0].name, "C");
  ASSERT_EQ(root.items.size(), 1u);
  EXPECT_EQ(root.items[0].size, 2u);
}

TEST(RezFolder, NamesFromDataStayInsideTheFolder) {
  RezTempDir outside;
  const std::string secret = outside.Put("secret.txt", "s");
  RezTempDir tmp;
  const std::string base = tmp.MakeDir("data");
  tmp.Put("data/Talks/GENERAL.fif", "g");
  tmp.Put("data/same.txt", "lower");
  tmp.Put("data/SAME.TXT", "upper");
  tmp.Put("beside.txt", "b");
  ASSERT_EQ(symlink(secret.c_str(), (base + "/link.txt").c_str()), 0);
  ASSERT_EQ(symlink((base + "/Talks/GENERAL.fif").c_str(), (base + "/inner.fif").c_str()), 0);

  struct Case {
    const char* name;
    const char* found;  // null: refused
  } cases[] = {
      {"Talks\\General.fif", "Talks/GENERAL.fif"},
      {"talks/general.FIF", "Talks/GENERAL.fif"},
      {"SAME.TXT", "SAME.TXT"},  // an exact match beats a case-blind one
      {"same.txt", "same.txt"},
      {"Same.Txt", "SAME.TXT"},  // otherwise the first in sorted order
      {"inner.fif", "inner.fif"},
      {"..\\beside.txt", nullptr},
      {"Talks\\..\\..\\beside.txt", nullptr},
      {".\\same.txt", "same.txt"},  // "." and doubled separators stay where they are
      {"\\etc\\passwd", nullptr},
      {"/etc/passwd", nullptr},
      {"Talks\\", nullptr},  // a folder is no item file
      {"Talks\\\\General.fif", "Talks/GENERAL.fif"},
      {"same.txt\\x", nullptr},
      {"link.txt", nullptr},  // a link out of the folder
      {"", nullptr},
      {"missing", nullptr},
  };
  CRezFileDirectoryEmulation folder(nullptr, 3);
  ASSERT_TRUE(folder.Open(base.c_str(), true, false));
  for (const Case& c : cases) {
    std::string out;
    const bool ok = folder.FindFile(c.name, out);
    EXPECT_EQ(ok, c.found != nullptr) << c.name;
    if (ok && c.found) {
      EXPECT_EQ(out, base + "/" + c.found) << c.name;
    }
  }
  std::string out;
  EXPECT_FALSE(folder.FindFile(nullptr, out));
}

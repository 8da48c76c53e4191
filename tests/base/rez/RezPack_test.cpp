// The archive writer: the format's worked example byte for byte, round trips through the
// reader and the folder back-end, determinism, refusals and the atomic write.
#include "base/rez/RezPack.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "base/rez/RezFile.h"
#include "base/rez/RezFileDirectoryEmulation.h"
#include "base/rez/RezFormat.h"
#include "base/rez/RezTemp_support.h"

namespace {

// Turns trees of directories and items into archive images and checks that an image reads back as
// the tree it came from. A tree is either typed in with inline data or scanned from a scratch
// folder, then goes to RezPack_Build for bytes in memory or to RezPack_WriteFile for a file on
// disk. RezArchive_ReadTree yields directories and items again, which ExpectSameTree compares with
// the scan and with the loose files. Further tests cover repeatable output, refused names, failed
// writes over an existing archive and the number of bytes a tree read costs.
const DWORD kDAT = 0x444154;

// A file that cannot be opened gives an empty vector, not an error.
std::vector<BYTE> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// Stores the low byte first whatever the host's byte order: 168 becomes A8 00 00 00. The caller
// must keep at + 3 inside the vector.
void Put32(std::vector<BYTE>& b, size_t at, DWORD v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<BYTE>(v >> (8 * i));
}

}  // namespace

TEST(RezPack, WorkedExampleByteForByte) {
  CRezPackDir root;
  // The item brings its bytes inline and has no source path. The trailing 0 does not end up as its
  // size: the archive must record 5, the length of "hello".
  root.dirs.push_back({"DOCS", {}, {CRezPackItem{"NOTE", kDAT, "", "hello", 0}}});
  std::vector<BYTE> out;
  std::string error;
  ASSERT_TRUE(RezPack_Build(root, "", out, error)) << error;

  // The table of the example, row by row; the free bytes and the two size maxima
  // the reader does not interpret are written as zeros.
  std::vector<BYTE> want(228, 0);
  want[0] = 0x0D;
  want[63] = 0x0A;
  for (int i = 64; i < 124; ++i) want[i] = ' ';
  want[126] = 0x1A;
  Put32(want, 127, 1);
  // The root block starts right behind the 168-byte header and is 21 bytes long. The next write
  // position, 228, is the end of the image.
  Put32(want, 131, 168);
  Put32(want, 135, 21);
  Put32(want, 143, 228);
  // The longest directory name and the longest item name, terminator included: DOCS and NOTE both
  // give 4 + 1 = 5.
  Put32(want, 155, 5);
  Put32(want, 159, 5);
  want[167] = 1;
  // A directory entry starts with 1, an item entry with 0. This one takes 16 fixed bytes plus DOCS
  // and its terminator, 21 in all, so the block of DOCS begins at 168 + 21 = 189.
  Put32(want, 168, 1);
  Put32(want, 172, 189);
  Put32(want, 176, 34);
  std::memcpy(&want[184], "DOCS", 5);
  // The item entry at 189 has 28 fixed bytes, NOTE with its terminator and one more zero byte, 34
  // in all. The data therefore starts at 189 + 34 = 223 and ends at 228.
  Put32(want, 193, 223);
  Put32(want, 197, 5);
  // The type is stored low byte first, so the extension DAT appears reversed in the file.
  std::memcpy(&want[209], "TAD", 3);
  std::memcpy(&want[217], "NOTE", 5);
  std::memcpy(&want[223], "hello", 5);
  EXPECT_EQ(out, want);
}

TEST(RezPack, TitleAndEmptyArchive) {
  std::vector<BYTE> out;
  std::string error;
  ASSERT_TRUE(RezPack_Build(CRezPackDir(), "Ardenvale", out, error));
  // An empty root adds no block, which leaves the bare header, and the next write position is its
  // end.
  ASSERT_EQ(out.size(), 168u);
  CRezHeader h;
  RezFormat_ParseHeader(out.data(), h);
  EXPECT_TRUE(RezFormat_IsMainHeader(h));
  EXPECT_STREQ(h.szTitle, "Ardenvale");
  EXPECT_EQ(h.dwRootSize, 0u);
  EXPECT_EQ(h.dwNextWritePos, 168u);
}

namespace {

struct Packed {
  CRezHeader header;
  CRezTreeDir root;
  CRezReadReport report;
};

void MakeContent(const RezTempDir& tmp) {
  tmp.Put("src/Info/game.fif", "[game]\nlevel=1\n");
  tmp.Put("src/Images/Logo.png", std::string(300, 'L'));
  tmp.Put("src/Images/logo2.png", "second");
  tmp.Put("src/Images/Sub/beep.wav", std::string(70000, '\x7f'));  // more than one copy buffer
  tmp.Put("src/Images/Sub/empty.dat", "");
  tmp.Put("src/readme", "no extension");
  tmp.Put("src/.hidden", "left out");
}

// Every directory and item of the scan is in the archive with the same bytes as the
// folder back-end reads from the loose file; nothing else is in the archive.
void ExpectSameTree(const CRezPackDir& scan, const CRezTreeDir& rez, CRezFile& archive,
                    CRezFileDirectoryEmulation& folder, const std::string& where) {
  // Equal counts plus the lookups below rule out extra entries: names are unique, so each scanned
  // entry that is found accounts for a different one in the archive.
  ASSERT_EQ(scan.dirs.size(), rez.dirs.size()) << where;
  ASSERT_EQ(scan.items.size(), rez.items.size()) << where;
  // Each directory's data forms one run: the contiguous flag must be true.
  ULONGLONG lo = ~0ull, total = 0, hi = 0;
  for (const CRezPackItem& i : scan.items) {
    const CRezTreeItem* r = rez.FindItem(i.name.c_str(), i.dwType);
    ASSERT_NE(r, nullptr) << where << "\\" << i.name;
    ASSERT_EQ(r->dwSize, i.size) << i.name;
    // The bounds are taken before the skip for size 0, so a misplaced empty item would widen the
    // span and fail the check after the loop.
    lo = std::min<ULONGLONG>(lo, r->dwPos);
    hi = std::max<ULONGLONG>(hi, r->dwPos + r->dwSize);
    total += r->dwSize;
    std::vector<BYTE> a(r->dwSize), b(r->dwSize);
    if (r->dwSize == 0) continue;
    EXPECT_EQ(archive.Read(r->dwPos, 0, r->dwSize, a.data()), r->dwSize);
    auto* loose = new CRezFileSingleFile(nullptr, i.sourcePath.c_str(), &folder);
    EXPECT_EQ(loose->Read(0, 0, r->dwSize, b.data()), r->dwSize);
    EXPECT_EQ(a, b) << i.name;
  }
  if (!scan.items.empty()) {
    // Without gaps the span equals the sum of the sizes: Images holds 300 + 6 bytes, so hi - lo
    // must be 306. With no items lo would still be ~0, hence the guard.
    EXPECT_EQ(hi - lo, total) << where;
  }
  for (const CRezPackDir& d : scan.dirs) {
    const CRezTreeDir* r = rez.FindDir(d.name.c_str());
    ASSERT_NE(r, nullptr) << where << "\\" << d.name;
    ExpectSameTree(d, *r, archive, folder, where + "\\" + d.name);
  }
}

}  // namespace

TEST(RezPack, FolderAndArchiveGiveTheSameTree) {
  RezTempDir tmp;
  MakeContent(tmp);
  CRezPackDir scan;
  std::string error;
  ASSERT_TRUE(RezPack_ScanFolder(tmp.Path() + "/src", scan, error)) << error;
  // The indexes below rely on sorted, upper-cased names; iterating a folder promises no order by
  // itself. The single root item shows that .hidden was skipped.
  ASSERT_EQ(scan.dirs.size(), 2u);
  EXPECT_EQ(scan.dirs[0].name, "IMAGES");
  EXPECT_EQ(scan.dirs[0].items[0].name, "LOGO");
  EXPECT_EQ(scan.dirs[0].items[0].dwType, RezFormat_StrToType("PNG"));
  ASSERT_EQ(scan.items.size(), 1u);
  EXPECT_EQ(scan.items[0].name, "README");
  EXPECT_EQ(scan.items[0].dwType, 0u);

  const std::string out = tmp.Path() + "/out.rez";
  ASSERT_TRUE(RezPack_WriteFile(scan, "Sample", out, error)) << error;
  CRezFile archive(nullptr);
  ASSERT_TRUE(archive.Open(out.c_str(), true, false));
  Packed p;
  ASSERT_TRUE(RezArchive_ReadTree(archive, true, p.header, p.root, p.report));
  EXPECT_TRUE(p.report.bComplete);
  EXPECT_STREQ(p.header.szTitle, "Sample");
  EXPECT_EQ(p.header.bDirContiguous, 1);
  EXPECT_EQ(p.header.dwNextWritePos, FileBytes(out).size());
  EXPECT_EQ(p.header.dwMaxItemName, 7u);  // README, terminator included
  EXPECT_EQ(p.header.dwMaxDirName, 7u);   // IMAGES
  CRezFileDirectoryEmulation folder(nullptr, 3);
  ASSERT_TRUE(folder.Open((tmp.Path() + "/src").c_str(), true, false));
  ExpectSameTree(scan, p.root, archive, folder, "");
  // Five non-empty files were read through the folder, so at most four open ones means that it
  // closes files as it goes.
  EXPECT_LE(folder.GetNumOpenFiles(), 4u);
}

TEST(RezPack, SameInputSameBytes) {
  RezTempDir tmp;
  MakeContent(tmp);
  CRezPackDir scan;
  std::string error;
  ASSERT_TRUE(RezPack_ScanFolder(tmp.Path() + "/src", scan, error));
  ASSERT_TRUE(RezPack_WriteFile(scan, "", tmp.Path() + "/a.rez", error));
  // File times are not part of the archive.
  std::filesystem::last_write_time(tmp.Path() + "/src/Info/game.fif",
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(30));
  // The scan goes into the tree that is already filled and must replace its content; appending
  // would name everything twice.
  ASSERT_TRUE(RezPack_ScanFolder(tmp.Path() + "/src", scan, error));
  ASSERT_TRUE(RezPack_WriteFile(scan, "", tmp.Path() + "/b.rez", error));
  EXPECT_EQ(FileBytes(tmp.Path() + "/a.rez"), FileBytes(tmp.Path() + "/b.rez"));

  // The order a tree is built in does not matter either.
  CRezPackDir x, y;
  // Two items share the name A and differ in type alone, so the sort has to use the type as well
  // to give one fixed order.
  x.items = {{"B", kDAT, "", "b", 0}, {"A", kDAT, "", "a", 0}, {"A", 0x41, "", "aa", 0}};
  x.dirs = {{"Z", {}, {}}, {"M", {}, {}}};
  y.items = {x.items[2], x.items[1], x.items[0]};
  y.dirs = {x.dirs[1], x.dirs[0]};
  std::vector<BYTE> bx, by;
  ASSERT_TRUE(RezPack_Build(x, "", bx, error));
  ASSERT_TRUE(RezPack_Build(y, "", by, error));
  EXPECT_EQ(bx, by);
}

TEST(RezPack, RefusesNamesTheReaderCouldNotFind) {
  struct Case {
    std::vector<std::string> files;
    const char* complaint;
  } cases[] = {
      {{"GAME_LOGO.png"}, "separates path components"},
      {{"pic.jpeg2"}, "extension longer than four"},
      {{"Logo.png", "LOGO.PNG"}, "same name and extension"},
      {{"img/a.png", "IMG/b.png"}, "another folder has the same name"},
      {{"caf\xc3\xa9.txt"}, "separates path components"},
  };
  // The pairs that differ in case alone need a file system that keeps both spellings, or there is
  // no clash to report.
  for (const Case& c : cases) {
    RezTempDir tmp;
    for (const std::string& f : c.files) tmp.Put("src/" + f, "x");
    CRezPackDir scan;
    std::string error;
    EXPECT_FALSE(RezPack_ScanFolder(tmp.Path() + "/src", scan, error)) << c.files[0];
    EXPECT_NE(error.find(c.complaint), std::string::npos) << error;
  }
  CRezPackDir tree;
  std::vector<BYTE> out;
  std::string error;
  // Trees made in memory never pass the scan, so RezPack_Build must check names itself. With its
  // terminator this one takes 1024 bytes.
  tree.items = {{std::string(1023, 'A'), kDAT, "", "", 0}};
  EXPECT_FALSE(RezPack_Build(tree, "", out, error));
  // Names are compared without regard to case here too, so "a" and "A" with one type collide.
  tree.items = {{"a", kDAT, "", "", 0}, {"A", kDAT, "", "", 0}};
  EXPECT_FALSE(RezPack_Build(tree, "", out, error));
  EXPECT_NE(error.find("named twice"), std::string::npos);
  tree.items = {{"", kDAT, "", "", 0}};
  EXPECT_FALSE(RezPack_Build(tree, "", out, error));
}

TEST(RezPack, FailedWriteLeavesTheOldArchive) {
  RezTempDir tmp;
  tmp.Put("src/a.txt", "aaaa");
  const std::string out = tmp.Put("out.rez", "old archive");
  CRezPackDir scan;
  std::string error;
  ASSERT_TRUE(RezPack_ScanFolder(tmp.Path() + "/src", scan, error));
  std::filesystem::remove(tmp.Path() + "/src/a.txt");  // gone between the scan and the write
  EXPECT_FALSE(RezPack_WriteFile(scan, "", out, error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
  // The scan recorded 4 bytes and the file now has 10. The write refuses rather than pack a length
  // other than the scanned one.
  tmp.Put("src/a.txt", "longer now");
  EXPECT_FALSE(RezPack_WriteFile(scan, "", out, error));
  EXPECT_NE(error.find("changed size"), std::string::npos) << error;
  const std::vector<BYTE> kept = FileBytes(out);
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "old archive");
  int files = 0;
  // The iteration does not descend into src, so the one regular file expected is out.rez itself.
  for (auto& e : std::filesystem::directory_iterator(tmp.Path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);  // no temporary file left behind
  EXPECT_FALSE(RezPack_WriteFile(scan, "", tmp.Path() + "/no/such/folder.rez", error));
  EXPECT_FALSE(RezPack_ScanFolder(tmp.Path() + "/none", scan, error));
}

namespace {

// A memory image that counts the bytes handed out.
struct CountingMemory : CRezFileMemory {
  ULONGLONG bytesRead = 0;
  CountingMemory() : CRezFileMemory(nullptr) {}
  // Adds what was actually delivered, not what was asked for, so a short read does not inflate the
  // count.
  DWORD Read(DWORD position, DWORD offset, DWORD count, void* buffer) override {
    const DWORD n = CRezFileMemory::Read(position, offset, count, buffer);
    bytesRead += n;
    return n;
  }
};

}  // namespace

TEST(RezPack, ReadingTheTreeReadsOnlyTheDirectory) {
  CRezPackDir root;
  ULONGLONG blocks = 0;
  for (int d = 0; d < 10; ++d) {
    CRezPackDir dir;
    dir.name = "DIR" + std::to_string(d);
    blocks += 16 + dir.name.size() + 1;
    for (int i = 0; i < 1000; ++i) {
      // Each item costs 28 fixed bytes, its name and two zero bytes: ITEM0 takes 28 + 5 + 2 = 35.
      // The 100 data bytes are left out of blocks on purpose.
      dir.items.push_back({"ITEM" + std::to_string(i), kDAT, "", std::string(100, 'x'), 0});
      blocks += 28 + dir.items.back().name.size() + 2;
    }
    root.dirs.push_back(std::move(dir));
  }
  std::vector<BYTE> image;
  std::string error;
  ASSERT_TRUE(RezPack_Build(root, "", image, error));
  CountingMemory file;
  ASSERT_TRUE(file.Open(image.data(), image.size()));
  CRezHeader h;
  CRezTreeDir tree;
  CRezReadReport report;
  ASSERT_TRUE(RezArchive_ReadTree(file, true, h, tree, report));
  EXPECT_TRUE(report.bComplete);
  EXPECT_EQ(tree.dirs.size(), 10u);
  EXPECT_EQ(tree.dirs[9].items.size(), 1000u);
  // The blocks add up to 369110 bytes, so the read may cost 369278 with the header. The exact
  // match also shows that no block is read twice, while the million data bytes stay untouched.
  EXPECT_EQ(file.bytesRead, 168 + blocks);
  EXPECT_EQ(image.size(), 168 + blocks + 10 * 1000 * 100);
}

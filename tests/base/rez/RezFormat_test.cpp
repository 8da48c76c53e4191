// Reading archive headers, directory blocks and trees, including damaged archives.
#include "base/rez/RezFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/rez/BaseRezFile.h"
#include "base/rez/RezImage_support.h"

namespace {

// Checks the archive format at three levels: the header alone, the entry parser on one block, and
// the tree reader on a whole image. Images are built by hand with RezImage, where an entry is
// often written first and its position and size patched once the target block's place is known.
// ReadImage opens such an image as a memory file and returns header, tree and report together, so
// a test can compare what was read with what was reported as left out. A false `ok` means the
// archive was refused; a true one with `bComplete` false means only part of it was read.
const DWORD kDAT = 0x444154;
const DWORD kPNG = 0x504E47;

struct Read {
  bool ok = false;
  CRezHeader header;
  CRezTreeDir root;
  CRezReadReport report;
};

// `main` decides whether the header's marks and version are tested. The open is checked with
// EXPECT because ASSERT returns without a value and does not compile in a function that returns
// one.
Read ReadImage(const std::vector<BYTE>& bytes, bool main = true) {
  Read r;
  CRezFileMemory file(nullptr);
  EXPECT_TRUE(file.Open(bytes.data(), bytes.size()));
  r.ok = RezArchive_ReadTree(file, main, r.header, r.root, r.report);
  return r;
}

// Joins the problems into one text, so a test can search all of them at once and print them when
// it fails.
std::string Problems(const CRezReadReport& report) {
  std::string s;
  for (const std::string& p : report.problems) s += p + "\n";
  return s;
}

// The one-directory, one-item archive used as the format's worked example.
std::vector<BYTE> WorkedExample() {
  // The header fills bytes 0 to 167. The DOCS entry at 168 takes 16 fixed bytes and a 5-byte name,
  // 21 in all, so its block starts at 189. That block is the NOTE entry of 28 + 5 + 1 = 34 bytes,
  // which puts the five data bytes at 223 and the next write position at 228.
  RezImage a;
  a.SetRoot(168, 21);
  a.Set32(143, 228);
  a.Set32(155, 5);
  a.Set32(159, 5);
  a.bytes[167] = 1;
  a.Dir("DOCS", 189, 34);
  a.Item("NOTE", kDAT, 223, 5);
  a.Raw("hello");
  return a.bytes;
}

}  // namespace

TEST(RezFormat, WorkedExampleReads) {
  const std::vector<BYTE> bytes = WorkedExample();
  ASSERT_EQ(bytes.size(), 228u);
  // The type is stored last letter first.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[189 + 20]), 4), std::string("TAD\0", 4));
  Read r = ReadImage(bytes);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.report.bComplete) << Problems(r.report);
  EXPECT_EQ(r.header.dwNextWritePos, 228u);
  EXPECT_EQ(r.header.bDirContiguous, 1);
  EXPECT_STREQ(r.header.szTitle, "");
  // Look-ups ignore case for directory and item names, so neither spelling has to match the stored
  // one.
  const CRezTreeDir* docs = r.root.FindDir("docs");
  ASSERT_NE(docs, nullptr);
  const CRezTreeItem* note = docs->FindItem("Note", kDAT);
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->dwPos, 223u);
  EXPECT_EQ(note->dwSize, 5u);
}

TEST(RezFormat, HeaderTests) {
  struct Case {
    const char* what;
    DWORD at;
    BYTE value;  // written over the byte at `at`
    bool mainOpens;
  } cases[] = {
      {"intact", 0, 0x0D, true},
      {"carriage return missing", 0, 'x', false},
      {"line feed missing", 63, 0, false},
      {"end mark missing", 126, 0, false},
      {"version 2", 127, 2, false},
  };
  for (const Case& c : cases) {
    RezImage a;
    // Each case changes one byte of an otherwise valid empty archive. Byte 127 is the low byte of
    // the four-byte version, so writing 2 there turns version 1 into version 2.
    a.bytes[c.at] = c.value;
    EXPECT_EQ(ReadImage(a.bytes, true).ok, c.mainOpens) << c.what;
    // An archive merged over an open one is never refused for its header.
    EXPECT_TRUE(ReadImage(a.bytes, false).ok) << c.what;
  }
  // With 167 bytes the header cannot be read whole, which refuses even a merged archive, whose
  // marks are not tested.
  std::vector<BYTE> shortHeader = RezImage().bytes;
  shortHeader.pop_back();
  EXPECT_FALSE(ReadImage(shortHeader, false).ok);
}

TEST(RezFormat, HeaderFieldsRoundTrip) {
  CRezHeader h;
  h.dwRootPos = 0x01020304;
  h.dwRootSize = 5;
  h.dwRootTime = 0xAABBCCDD;
  h.dwMaxSize2 = 0xFFFFFFFF;
  h.bDirContiguous = 1;
  std::strcpy(h.szTitle, "Ardenvale");
  BYTE b[kRezHeaderSize];
  RezFormat_BuildHeader(h, b);
  EXPECT_EQ(b[131], 0x04);  // numbers sit unaligned, little-endian
  EXPECT_EQ(b[134], 0x01);
  EXPECT_EQ(b[64 + 9], ' ');  // title padded with spaces
  EXPECT_EQ(b[123], ' ');
  CRezHeader back;
  RezFormat_ParseHeader(b, back);
  EXPECT_STREQ(back.szTitle, "Ardenvale");  // nine letters and 51 spaces read back as the letters
  EXPECT_EQ(back.dwRootPos, h.dwRootPos);
  EXPECT_EQ(back.dwRootTime, h.dwRootTime);
  EXPECT_EQ(back.dwMaxSize2, h.dwMaxSize2);
  // The test sets no marks and no version on `h`, so the built header has to carry valid ones
  // without the caller's help.
  EXPECT_TRUE(RezFormat_IsMainHeader(back));

  // With no padding left there is nothing to trim and no zero among the 60 bytes, so the parser
  // has to add the terminator itself.
  std::memset(b + 64, 'T', 60);  // a title of all 60 characters keeps them all
  RezFormat_ParseHeader(b, back);
  EXPECT_EQ(std::strlen(back.szTitle), 60u);
}

// A type code packs the characters with the first in the highest byte used: 'W' 0x57, 'A' 0x41 and
// 'V' 0x56 give 0x574156. Going back needs a buffer of five bytes, four characters and the
// terminator.
TEST(RezFormat, TypeCodes) {
  struct Case {
    const char* text;
    DWORD code;
    const char* back;
  } cases[] = {
      {"WAV", 0x574156, "WAV"},
      {"A", 0x41, "A"},
      {"ABCD", 0x41424344, "ABCD"},
      {"ABCDEFG", 0x41424344, "ABCD"},  // only the first four characters count
      {"wav", 0x776176, "wav"},         // case is kept: codes compare as numbers
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RezFormat_StrToType(c.text), c.code) << c.text;
    char buf[5];
    RezFormat_TypeToStr(c.code, buf);
    EXPECT_STREQ(buf, c.back);
  }
  EXPECT_EQ(RezFormat_StrToType(nullptr), 0u);
  char buf[5];
  RezFormat_TypeToStr(0x00410042, buf);  // an inner zero byte is kept as a character, leading ones skipped
  // Compared as memory, because a string comparison would stop at the inner zero and miss the 'B'
  // and the terminator after it.
  EXPECT_EQ(std::memcmp(buf, "A\0B", 4), 0);
}

TEST(RezFormat, NameCharacters) {
  for (char c : std::string(" !-.09AZaz"))
    EXPECT_TRUE(RezFormat_IsNameChar(c)) << c;
  // Several of these sit right beside an accepted range: '/' and ':' around the digits, '@' and
  // '[' around the capitals, '`' and '{' around the small letters. The explicit length keeps the
  // zero byte in the string instead of ending it there.
  for (char c : std::string("_/\\:@[`{\x7f\x80\xff\0", 13))
    EXPECT_FALSE(RezFormat_IsNameChar(c)) << static_cast<int>(c);
}

TEST(RezFormat, EntrySizes) {
  RezImage a;
  const DWORD start = a.Here();
  a.Item("LOGO", kPNG, 0, 0, "", {1, 2, 3});
  a.Item("X", kPNG, 0, 0, "about x");
  a.Dir("SUB", 0, 0);
  // Made after the last entry is added, since the parser works on a pointer into `bytes` and a
  // growing vector may move its storage. Offsets count from the start of the block, not of the
  // image.
  CRezBlockParser p(a.bytes.data() + start, a.Here() - start);
  CRezEntry e;
  ASSERT_EQ(p.Next(e), CRezBlockParser::kEntry);
  // The 28 fixed bytes, "LOGO" with its zero, the empty description's zero and three keys of 4
  // bytes: the next entry starts at 46.
  EXPECT_EQ(p.GetOffset(), 28u + 5 + 1 + 12);
  EXPECT_EQ(e.dwKeyCount, 3u);
  EXPECT_EQ(RezLE_Get32(e.pKeys + 8), 3u);
  ASSERT_EQ(p.Next(e), CRezBlockParser::kEntry);
  EXPECT_STREQ(e.pszDesc, "about x");
  ASSERT_EQ(p.Next(e), CRezBlockParser::kEntry);
  // A directory entry has only 16 fixed bytes before its name and no description, type or keys, so
  // this one ends correctly only if the parser chooses the layout by the kind field.
  EXPECT_TRUE(e.IsDir());
  EXPECT_STREQ(e.pszName, "SUB");
  EXPECT_EQ(p.Next(e), CRezBlockParser::kEnd);
}

TEST(RezFormat, MalformedEntriesStopInsideTheBlock) {
  struct Case {
    const char* what;
    int cut;  // bytes taken off the end of the one entry
    DWORD keys;
  } cases[] = {
      {"fixed fields cut", 11, 0},  // 20 bytes: enough for a sub-directory entry, not for an item
      {"description unterminated", 1, 0},
      {"name unterminated", 3, 0},
      {"keys cut", 1, 2},
      {"key count huge", 0, 0x40000001},  // 4 * count wraps a 32-bit product
  };
  for (const Case& c : cases) {
    RezImage a;
    const DWORD start = a.Here();
    if (c.keys == 2)
      a.Item("A", 1, 0, 0, "", {1, 2});
    else
      a.Item("A", 1, 0, 0);
    // The key count is the seventh number of an item entry, at offset 24.
    if (c.keys > 2) a.Set32(start + 24, c.keys);
    // Without keys the entry is 28 + 2 + 1 = 31 bytes. Cutting 11 leaves 20, cutting 1 removes the
    // description's zero, and cutting 3 leaves 28 with no name at all. With two keys it is 39
    // bytes, and cutting 1 leaves the second key a byte short.
    const DWORD size = a.Here() - start - c.cut;
    // Copy just the block so a read past it would be caught by the sanitizer.
    std::vector<BYTE> block(a.bytes.begin() + start, a.bytes.begin() + start + size);
    CRezBlockParser p(block.data(), size);
    CRezEntry e;
    EXPECT_EQ(p.Next(e), CRezBlockParser::kMalformed) << c.what;
    // The failure is lasting: a second call gives the same answer and does not move past the bad
    // entry. The offset reported is where that entry starts, not where the bytes ran out.
    EXPECT_EQ(p.Next(e), CRezBlockParser::kMalformed) << c.what;
    EXPECT_EQ(p.GetFailedAt(), 0u);
  }
}

TEST(RezFormat, SameNamesInOneBlock) {
  RezImage a;
  const DWORD root = a.Here();
  // The sizes 1, 2 and 3 only tell the entries apart afterwards. All three lie inside the image,
  // so they add no problem to the report.
  a.Item("LOGO", kPNG, 0, 1);
  a.Item("logo", kPNG, 0, 2);
  a.Item("logo", kDAT, 0, 3);  // another type: a separate item
  const DWORD first = a.Dir("IMAGES", 0, 0);
  const DWORD second = a.Dir("images", 0, 0);
  const DWORD empty = a.Dir("EMPTY", 0, 99);  // no block: empty whatever its size
  a.SetRoot(root, a.Here() - root);
  DWORD b1 = a.Here();
  a.Item("OLD", kPNG, 0, 0);
  // Both entries name the same directory but point at different blocks. This block is read by
  // nobody, because the later entry's position replaces it.
  a.Close(first, b1);
  DWORD b2 = a.Here();
  a.Item("NEW", kPNG, 0, 0);
  a.Close(second, b2);
  (void)empty;

  Read r = ReadImage(a.bytes);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.report.bComplete) << Problems(r.report);
  ASSERT_EQ(r.root.items.size(), 2u);
  EXPECT_EQ(r.root.FindItem("LOGO", kPNG)->dwSize, 1u);  // the first wins
  EXPECT_EQ(r.root.FindItem("LOGO", kDAT)->dwSize, 3u);
  ASSERT_EQ(r.root.dirs.size(), 2u);
  const CRezTreeDir* images = r.root.FindDir("IMAGES");
  // The spelling comes from the first entry even though the contents come from the last one.
  EXPECT_EQ(images->name, "IMAGES");
  ASSERT_EQ(images->items.size(), 1u);  // read once, from the last entry's block
  EXPECT_EQ(images->items[0].name, "NEW");
  EXPECT_TRUE(r.root.FindDir("EMPTY")->items.empty());
}

TEST(RezFormat, EmptyArchive) {
  // A fresh RezImage leaves the root position and size at zero, which counts as an empty tree and
  // not as damage.
  Read r = ReadImage(RezImage().bytes);
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.report.bComplete);
  EXPECT_TRUE(r.root.dirs.empty() && r.root.items.empty());
}

// Damaged archives open with what could be read and say what was left out.
TEST(RezFormat, DamagedTreesReadPartially) {
  enum Damage { kBlockPastEnd, kHugeBlock, kItemPastEnd, kCycle, kOverlap, kShared, kInHeader, kRootPastEnd };
  struct Case {
    const char* what;
    Damage damage;
    const char* logged;
  } cases[] = {
      {"block runs past the end", kBlockPastEnd, "runs past the end"},
      {"block of 4 GB", kHugeBlock, "runs past the end"},
      {"item data past the end", kItemPastEnd, "item BAD"},
      {"sub-directory points at the root block", kCycle, "overlaps"},
      {"blocks overlap", kOverlap, "overlaps"},
      {"two directories share one block", kShared, "overlaps"},
      {"block inside the header", kInHeader, "inside the header"},
      {"root block past the end", kRootPastEnd, "runs past the end"},
  };
  for (const Case& c : cases) {
    RezImage a;
    // The root block holds GOOD (34 bytes), SUB (20) and OTHER (22), so it runs from 168 to 244.
    // SUB's block follows with KEPT (34) and BAD (33), and the image ends at 311.
    const DWORD root = a.Here();
    a.Item("GOOD", kDAT, 0, 0);
    const DWORD sub = a.Dir("SUB", 0, 0);
    const DWORD other = a.Dir("OTHER", 0, 0);
    a.SetRoot(root, a.Here() - root);
    const DWORD subBlock = a.Here();
    a.Item("KEPT", kDAT, 0, 0);
    a.Item("BAD", kDAT, 0, 0);
    a.Close(sub, subBlock);
    // BAD is the last entry in the image and takes 28 + 4 + 1 = 33 bytes, so it starts that far
    // before the end, at 278.
    const DWORD badItem = subBlock + a.Here() - subBlock - (28 + 4 + 1);
    // Whether SUB's own block should still be read. Damage to OTHER or to a single item must not
    // cost SUB its contents.
    bool subRead = true;
    switch (c.damage) {
      case kBlockPastEnd:
        // One byte too many: 244 + 68 = 312 against an image of 311.
        a.Set32(sub + 8, a.Here() - subBlock + 1);
        subRead = false;
        break;
      case kHugeBlock:
        a.Set32(sub + 8, 0xFFFFFFFF);
        subRead = false;
        break;
      case kItemPastEnd:
        // Two of the three data bytes are inside the image and the third is past the end, so this
        // item alone is dropped.
        a.Set32(badItem + 4, a.Here() - 2);
        a.Set32(badItem + 8, 3);
        break;
      case kCycle:
        // The root's block is already taken when OTHER claims it, so the claim is refused and the
        // walk cannot go round in a circle.
        a.Set32(other + 4, root);
        a.Set32(other + 8, subBlock - root);
        break;
      case kOverlap:
        // Four bytes in the middle of SUB's block are enough for a refusal; the two blocks need
        // not start at the same place.
        a.Set32(other + 4, subBlock + 4);
        a.Set32(other + 8, 4);
        break;
      case kShared:
        a.Set32(other + 4, subBlock);
        a.Set32(other + 8, a.Here() - subBlock);
        break;
      case kInHeader:
        a.Set32(sub + 4, 100);
        subRead = false;
        break;
      case kRootPastEnd:
        a.SetRoot(root, a.Here());
        break;
    }
    Read r = ReadImage(a.bytes);
    ASSERT_TRUE(r.ok) << c.what;
    EXPECT_FALSE(r.report.bComplete) << c.what;
    EXPECT_NE(Problems(r.report).find(c.logged), std::string::npos) << c.what << "\n" << Problems(r.report);
    // Without a root block there is no entry to look up, so the checks below do not apply.
    if (c.damage == kRootPastEnd) {
      EXPECT_TRUE(r.root.items.empty());
      continue;
    }
    EXPECT_NE(r.root.FindItem("GOOD", kDAT), nullptr) << c.what;
    const CRezTreeDir* s = r.root.FindDir("SUB");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->FindItem("KEPT", kDAT) != nullptr, subRead) << c.what;
    EXPECT_EQ(s->FindItem("BAD", kDAT) != nullptr, subRead && c.damage != kItemPastEnd) << c.what;
  }
}

TEST(RezFormat, MalformedBlockKeepsEarlierEntries) {
  RezImage a;
  const DWORD root = a.Here();
  a.Item("FIRST", kDAT, 0, 0);
  // FIRST takes 28 + 6 + 1 = 35 bytes, which is the offset the report must name. Six zero bytes
  // begin an item but fall short of its 28 fixed bytes.
  a.Raw(std::string("\0\0\0\0\0\0", 6));  // a truncated entry
  a.SetRoot(root, a.Here() - root);
  Read r = ReadImage(a.bytes);
  ASSERT_TRUE(r.ok);
  EXPECT_FALSE(r.report.bComplete);
  EXPECT_NE(r.root.FindItem("FIRST", kDAT), nullptr);
  EXPECT_NE(Problems(r.report).find("malformed entry at byte 35"), std::string::npos) << Problems(r.report);
}

TEST(RezFormat, DeepNestingStopsAtTheLimit) {
  RezImage a;
  DWORD entry = a.Dir("D", 0, 0);
  a.SetRoot(168, a.Here() - 168);
  // Builds a chain in which each block holds a single directory pointing at the next block. Read
  // without a limit it would be kRezMaxDirDepth + 21 levels deep: the root's entry and one more
  // for each round.
  for (int i = 0; i < kRezMaxDirDepth + 20; ++i) {
    const DWORD block = a.Here();
    const DWORD next = a.Dir("D", 0, 0);
    a.Close(entry, block);
    entry = next;
  }
  Read r = ReadImage(a.bytes);
  ASSERT_TRUE(r.ok);
  EXPECT_FALSE(r.report.bComplete);
  EXPECT_NE(Problems(r.report).find("nests deeper"), std::string::npos);
  int depth = 0;
  // Follows the only sub-directory of each level. The bounds allow two levels of play but stay far
  // below the full chain.
  for (const CRezTreeDir* d = &r.root; !d->dirs.empty(); d = &d->dirs[0]) ++depth;
  EXPECT_GE(depth, kRezMaxDirDepth);
  EXPECT_LE(depth, kRezMaxDirDepth + 2);
}

TEST(RezFileMemory, ReadsInsideTheImageOnly) {
  std::vector<BYTE> image(2000);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<BYTE>(i * 7);
  CRezFileMemory m(nullptr);
  BYTE buf[8] = {};
  EXPECT_EQ(m.Read(0, 0, 4, buf), 0u);  // nothing open
  EXPECT_FALSE(m.VerifyFileOpen());
  EXPECT_FALSE(m.Open(nullptr, 10));
  ASSERT_TRUE(m.Open(image.data(), image.size()));
  // A memory file has no use for a path. The refused call leaves the image open, as the reads
  // below need it.
  EXPECT_FALSE(m.Open("file.rez", true, false));
  EXPECT_EQ(m.Read(1000, 24, 4, buf), 4u);
  EXPECT_EQ(buf[0], image[1024]);
  EXPECT_EQ(m.Read(1996, 0, 4, buf), 4u);
  // 1996 + 1 + 4 is one past the end. The read is refused whole and not shortened to the three
  // bytes that exist.
  EXPECT_EQ(m.Read(1996, 1, 4, buf), 0u);
  // In 32 bits the sum would be 0xFFFFFFFE, and adding the count of 2 would give 0, which looks
  // like an end inside the image.
  EXPECT_EQ(m.Read(0xFFFFFFFF, 0xFFFFFFFF, 2, buf), 0u);  // the sum does not wrap
  EXPECT_EQ(m.Read(0, 0, 0, buf), 0u);
  EXPECT_EQ(m.Write(0, 0, 4, buf), 0u);
  ULONGLONG len = 0;
  EXPECT_TRUE(m.GetLength(len));
  EXPECT_EQ(len, 2000u);
  EXPECT_TRUE(m.Close());
  EXPECT_FALSE(m.VerifyFileOpen());
}

TEST(RezFormat, SourceWithoutALengthGetsNoHugeBlock) {
  struct NoLength : CRezFileMemory {
    NoLength() : CRezFileMemory(nullptr) {}
    bool GetLength(ULONGLONG&) override { return false; }
  };
  RezImage a;
  // With no length to compare against, the reader cannot tell that this block runs past the end,
  // so its size alone has to rule it out before it is read. The archive still opens, with an empty
  // root.
  a.SetRoot(168, 0xFFFFFFF0);
  NoLength file;
  ASSERT_TRUE(file.Open(a.bytes.data(), a.bytes.size()));
  CRezHeader h;
  CRezTreeDir root;
  CRezReadReport report;
  EXPECT_TRUE(RezArchive_ReadTree(file, true, h, root, report));
  EXPECT_NE(Problems(report).find("too large"), std::string::npos) << Problems(report);
}

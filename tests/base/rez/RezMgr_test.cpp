// The archive manager: opening, path look-ups, merging with overwrite, folders as archives,
// data on demand and damaged archives.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/fen/FenLog.h"
#include "base/rez/RezFileDirectoryEmulation.h"
#include "base/rez/RezImage_support.h"
#include "base/rez/RezMgr.h"
#include "base/rez/RezMgrTree_support.h"
#include "base/rez/RezTemp_support.h"

namespace {

// Drives the manager over archives packed in memory, written to scratch files or given as plain
// folders, and checks what path look-ups, item reads and merges return. A main archive is opened
// first and others are merged over it, so look-ups show which copy of an item won. Text turns a
// look-up into a string, RezTest_Dump a whole tree, and LogCapture gives access to the lines
// logged meanwhile. Damage has two outcomes: a main archive with a bad header does not open, while
// damage further in leaves an open tree marked incomplete.
const DWORD kFIF = 0x464946;

// A missing item and a failed read give different strings, so one comparison covers the look-up
// and the data and a failure shows which of them went wrong.
std::string Text(CRezItm* item) {
  if (!item) return "(none)";
  std::string s(item->GetSize(), '\0');
  return item->Get(s.data()) ? s : "(unreadable)";
}

// Opens g_Log on a scratch file keeping the last line, and closes it again.
class LogCapture {
 public:
  // g_Log is shared by the whole program, so only one capture can be in use at a time. It has to
  // be made before the call whose lines are wanted.
  LogCapture() { g_Log.Init((m_Dir.Path() + "/test.log").c_str(), true, true); }
  // The body runs before m_Dir is destroyed, so the log is closed while its folder still exists.
  ~LogCapture() { g_Log.Term(); }
  // The log may have no last line yet. A null pointer would be an invalid std::string, so it
  // becomes an empty one.
  std::string Last() const { return g_Log.GetLastLine() ? g_Log.GetLastLine() : ""; }
  std::string All() const {
    std::ifstream in(m_Dir.Path() + "/test.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  RezTempDir m_Dir;
};

}  // namespace

TEST(RezMgr, OpensAFileAndFindsItemsByPath) {
  RezTempDir tmp;
  const std::vector<BYTE> image =
      RezTest_Pack({{"INFO/GAME.FIF", "game"}, {"LOGO.PCX", "logo"}, {"GAME/IMAGES/TIPS/TIP1.PNG", "tip"},
                    {"XY/LOGO.PCX", "xy logo"}},
                   "Main title");
  const std::string path = tmp.Put("main.rez", std::string(image.begin(), image.end()));

  CRezMgr mgr;
  EXPECT_FALSE(mgr.Open(path.c_str(), false, false));  // archives open read-only only
  EXPECT_FALSE(mgr.IsOpen());
  EXPECT_EQ(mgr.GetRezFromDosPath("info\\game.fif"), nullptr);  // no tree yet
  ASSERT_TRUE(mgr.Open(path.c_str(), true, false));
  EXPECT_TRUE(mgr.IsTreeComplete());
  EXPECT_STREQ(mgr.GetUserTitle(), "Main title");
  EXPECT_STREQ(mgr.GetPath(), path.c_str());

  // Both slashes, the colon and the underscore split a path, and case does not matter.
  // "game_images__tips//tip1.png" becomes GAME, IMAGES, TIPS and TIP1.PNG. The extension is the
  // item's type and has to match, so "info\game" finds nothing.
  struct Case {
    const char* path;
    const char* found;  // null: nothing
  } items[] = {
      {"info\\game.fif", "game"}, {"INFO/GAME.FIF", "game"}, {"Info:Game.Fif", "game"},
      {"/info/game.fif", "game"}, {"logo.pcx", "logo"},      {"X_LOGO.PCX", "logo"},  // one-letter part ignored
      {"XY_LOGO.PCX", "xy logo"}, {"info\\game.wav", nullptr}, {"info\\game", nullptr},
      {"", nullptr},              {"nothing\\game.fif", nullptr},
      {"game_images__tips//tip1.png", "tip"},
  };
  for (const Case& c : items) EXPECT_EQ(Text(mgr.GetRezFromDosPath(c.path)), c.found ? c.found : "(none)") << c.path;
  // Here the type is passed as a code, so the last part of the path is the bare name.
  EXPECT_EQ(Text(mgr.GetRezFromPath("INFO\\game", kFIF)), "game");
  // Runs of separators count as one, so these reach INFO\GAME at any length below 1023.
  const std::string longest = "INFO" + std::string(1014, '/') + "GAME";
  // 4 + 1014 + 4 = 1022 characters, the longest path that is still accepted.
  EXPECT_EQ(Text(mgr.GetRezFromPath(longest.c_str(), kFIF)), "game");
  EXPECT_EQ(mgr.GetRezFromPath(("/" + longest).c_str(), kFIF), nullptr);  // 1023 characters

  CRezDir* tips = mgr.GetDirFromPath("GAME__IMAGES//TIPS/");
  ASSERT_NE(tips, nullptr);
  EXPECT_STREQ(tips->GetDirName(), "TIPS");
  for (const char* p : {"GAME/IMAGES/TIPS", "\\GAME\\IMAGES\\TIPS", "game:images:tips"})
    EXPECT_EQ(mgr.GetDirFromPath(p), tips) << p;
  EXPECT_EQ(mgr.GetDirFromPath(""), nullptr);
  EXPECT_EQ(mgr.GetDirFromPath("GAME/NONE"), nullptr);

  char where[64];
  // GetPath gives the directory of the item without the item's name; for an item in the root that
  // is a single backslash.
  ASSERT_TRUE(mgr.GetRezFromDosPath("game\\images\\tips\\tip1.png")->GetPath(where, sizeof where));
  EXPECT_STREQ(where, "\\GAME\\IMAGES\\TIPS");
  ASSERT_TRUE(mgr.GetRezFromDosPath("logo.pcx")->GetPath(where, sizeof where));
  EXPECT_STREQ(where, "\\");
  // The path has 17 characters and needs 18 bytes with its terminator. Too small a buffer is a
  // failure, not a shortened path.
  EXPECT_FALSE(mgr.GetRezFromDosPath("game\\images\\tips\\tip1.png")->GetPath(where, 5));

  EXPECT_TRUE(mgr.VerifyFileOpen());
  EXPECT_TRUE(mgr.Reset());
  // Looked up again after the reset; the pointers found earlier are not used past it.
  EXPECT_EQ(Text(mgr.GetRezFromDosPath("info\\game.fif")), "game");
  EXPECT_TRUE(mgr.Close());
  EXPECT_FALSE(mgr.IsOpen());
  EXPECT_EQ(mgr.GetRezFromDosPath("info\\game.fif"), nullptr);
}

TEST(RezMgr, MissingFilesAndBadNamesFail) {
  RezTempDir tmp;
  // One manager takes the failing calls in turn, so a failure that left it half open would show in
  // the checks at the end.
  CRezMgr mgr;
  EXPECT_FALSE(mgr.Open((tmp.Path() + "/none.rez").c_str(), true, false));
  EXPECT_FALSE(mgr.Open(nullptr, true, false));
  EXPECT_FALSE(mgr.Open((tmp.Path() + "/" + std::string(1100, 'a')).c_str(), true, false));
  const std::string path = tmp.Put("x.rez", "");
  EXPECT_FALSE(mgr.Open(path.c_str(), true, true));  // creating is not supported
  EXPECT_FALSE(mgr.OpenAdditional(path.c_str(), true));  // nothing to merge over
  EXPECT_FALSE(mgr.IsOpen());
  EXPECT_FALSE(mgr.Reset());
}

TEST(RezMgr, MergedArchivesOverlayTheMainOne) {
  const std::vector<BYTE> main = RezTest_Pack({{"INFO/GAME.FIF", "main game"}, {"INFO/KEEP.FIF", "kept"}});
  const std::vector<BYTE> extra = RezTest_Pack({{"info/game.fif", "merged game"}, {"info/new.fif", "new"},
                                                {"SOUNDS/BEEP.WAV", "beep"}});
  for (bool overwrite : {true, false}) {
    CRezMgr mgr;
    ASSERT_TRUE(mgr.OpenFromMemory(main.data(), main.size()));
    // A packed archive keeps its data in one run. Merging a second one ends that for the whole
    // manager, whether or not anything was overwritten.
    EXPECT_TRUE(mgr.GetDirContiguous());
    ASSERT_TRUE(mgr.OpenAdditionalFromMemory(extra.data(), extra.size(), overwrite));
    EXPECT_FALSE(mgr.GetDirContiguous());
    EXPECT_EQ(Text(mgr.GetRezFromDosPath("info\\game.fif")), overwrite ? "merged game" : "main game");
    EXPECT_EQ(Text(mgr.GetRezFromDosPath("info\\keep.fif")), "kept");
    EXPECT_EQ(Text(mgr.GetRezFromDosPath("info\\new.fif")), "new");
    EXPECT_EQ(Text(mgr.GetRezFromDosPath("sounds\\beep.wav")), "beep");
    // Counts the archives behind the tree, not the items in it.
    EXPECT_EQ(mgr.GetNumFiles(), 2u);
    // One item per name and type, whichever archive it came from.
    CRezDir* info = mgr.GetDirFromPath("INFO");
    int items = 0;
    for (CRezTyp* t = info->GetFirstType(); t; t = info->GetNextType(t))
      for (CRezItm* i = info->GetFirstItem(t); i; i = info->GetNextItem(i)) ++items;
    // GAME, KEEP and NEW. The two archives hold four entries for INFO, but GAME counts once with
    // or without overwrite.
    EXPECT_EQ(items, 3);
    EXPECT_TRUE(mgr.IsTreeComplete());
  }
}

TEST(RezMgr, MergedArchiveIsNotTestedForItsHeader) {
  const std::vector<BYTE> main = RezTest_Pack({{"A.TXT", "a"}});
  std::vector<BYTE> extra = RezTest_Pack({{"B.TXT", "b"}});
  extra[126] = 0;  // no end-of-file mark
  extra[127] = 2;  // version 2
  CRezMgr mgr;
  ASSERT_TRUE(mgr.OpenFromMemory(main.data(), main.size()));
  ASSERT_TRUE(mgr.OpenAdditionalFromMemory(extra.data(), extra.size(), true));
  EXPECT_EQ(Text(mgr.GetRezFromDosPath("b.txt")), "b");
  CRezMgr refused;
  // The same bytes are refused as a main archive, which shows that the damage is real and that
  // only the merge skips the test.
  EXPECT_FALSE(refused.OpenFromMemory(extra.data(), extra.size()));
}

TEST(RezMgr, MergedFolderReplacesItemsOfTheArchive) {
  RezTempDir tmp;
  const std::vector<BYTE> image = RezTest_Pack({{"INFO/GAME.FIF", "packed"}, {"INFO/OTHER.FIF", "other"}});
  const std::string path = tmp.Put("main.rez", std::string(image.begin(), image.end()));
  tmp.Put("patch/info/Game.fif", "loose");
  CRezMgr mgr;
  ASSERT_TRUE(mgr.Open(path.c_str(), true, false));
  // A folder merges like an archive: its "info" joins INFO and its "Game.fif" replaces GAME.FIF,
  // while OTHER.FIF, which the folder lacks, stays.
  ASSERT_TRUE(mgr.OpenAdditional((tmp.Path() + "/patch").c_str(), true));
  EXPECT_EQ(Text(mgr.GetRezFromDosPath("info\\game.fif")), "loose");
  EXPECT_EQ(Text(mgr.GetRezFromDosPath("info\\other.fif")), "other");
  EXPECT_FALSE(mgr.OpenAdditional((tmp.Path() + "/none").c_str(), true));
  EXPECT_EQ(mgr.GetNumFiles(), 2u);  // the failed merge left nothing behind
}

TEST(RezMgr, FolderGivesTheSameTreeAsItsPackedArchive) {
  RezTempDir tmp;
  tmp.Put("src/INFO/LANGUAGE.FIF", "[language]\n");
  tmp.Put("src/INFO/talks/general.fif", "hello");
  tmp.Put("src/Images/Logo.pcx", std::string(300, 'p'));
  tmp.Put("src/README", "no extension");
  tmp.Put("src/EMPTY.DAT", "");
  tmp.MakeDir("src/SOUNDS");
  CRezPackDir scan;
  std::string error;
  // The archive is packed from the very folder opened below, so differences in the dumps come from
  // how the two are read.
  ASSERT_TRUE(RezPack_ScanFolder(tmp.Path() + "/src", scan, error)) << error;
  ASSERT_TRUE(RezPack_WriteFile(scan, "", tmp.Path() + "/packed.rez", error)) << error;

  CRezMgr packed, folder;
  ASSERT_TRUE(packed.Open((tmp.Path() + "/packed.rez").c_str(), true, false));
  ASSERT_TRUE(folder.Open((tmp.Path() + "/src").c_str(), true, false));
  const std::vector<std::string> a = RezTest_Dump(packed.GetRootDir());
  EXPECT_EQ(a.size(), 5u);
  EXPECT_EQ(a, RezTest_Dump(folder.GetRootDir()));
  // An empty directory adds no line to the dump, so it is looked up separately.
  EXPECT_NE(folder.GetDirFromPath("SOUNDS"), nullptr);
  EXPECT_EQ(Text(folder.GetRezFromDosPath("info/talks/GENERAL.FIF")), "hello");
  CRezItm* logo = folder.GetRezFromDosPath("images\\logo.pcx");
  ASSERT_NE(logo, nullptr);
  // In a folder an item is a file of its own, so its data starts at 0 and not somewhere inside an
  // archive.
  EXPECT_EQ(logo->GetFilePos(), 0u);
  EXPECT_GT(logo->GetTime(), 0u);
}

TEST(RezMgr, FolderScanKeepsTheFirstAndSkipsLinkedFolders) {
  RezTempDir tmp;
  tmp.Put("src/ab/x.txt", "lower");
  tmp.Put("src/AB/X.TXT", "upper");
  // The link points back at the folder that contains it. Following it would scan the same files
  // again at each level without end.
  ASSERT_EQ(symlink((tmp.Path() + "/src").c_str(), (tmp.Path() + "/src/loop").c_str()), 0);
  CRezMgr mgr;
  ASSERT_TRUE(mgr.Open((tmp.Path() + "/src").c_str(), true, false));
  // "AB" lists before "ab", and without overwrite the first one stays.
  EXPECT_EQ(Text(mgr.GetRezFromDosPath("ab\\x.txt")), "upper");
  EXPECT_EQ(mgr.GetDirFromPath("LOOP"), nullptr);
  // The two folders become one directory and their files one item, so a single line is left.
  EXPECT_EQ(RezTest_Dump(mgr.GetRootDir()).size(), 1u);
}

TEST(RezMgr, FolderItemsReadThroughFewStreams) {
  RezTempDir tmp;
  for (int i = 0; i < 6; ++i) tmp.Put("src/F" + std::to_string(i) + ".TXT", "file " + std::to_string(i));
  CRezMgr mgr;
  ASSERT_TRUE(mgr.Open((tmp.Path() + "/src").c_str(), true, false));
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(Text(mgr.GetRezFromDosPath(("f" + std::to_string(i) + ".txt").c_str())), "file " + std::to_string(i));
  // The cast holds because the main archive was opened from a folder.
  auto* folder = static_cast<CRezFileDirectoryEmulation*>(mgr.GetMainFile());
  // Six files were read but four streams remain, so reading on has to close an earlier one. Items
  // whose stream was closed can still be read, as the stream is opened again when needed.
  EXPECT_EQ(folder->GetNumOpenFiles(), 4u);
}

TEST(RezMgr, ItemDataIsReadOnDemand) {
  std::string big(120, '\0');
  for (int i = 0; i < 120; ++i) big[i] = static_cast<char>('A' + i % 26);
  const std::vector<BYTE> image = RezTest_Pack({{"DATA/BIG.DAT", big}, {"DATA/EMPTY.DAT", ""}});
  CRezMgr mgr;
  // The test keeps this pointer to read the counters while the manager uses the file, and does not
  // delete it.
  auto* file = new RezCountingMemory(&mgr);
  ASSERT_TRUE(file->Open(image.data(), image.size()));
  ASSERT_TRUE(mgr.OpenFromBackEnd(file, "counted"));
  // BIG.DAT is the only item with data, so everything except its 120 bytes was read once, and
  // nothing twice.
  EXPECT_EQ(file->bytesRead, image.size() - 120);  // header and directory blocks only

  CRezItm* item = mgr.GetRezFromDosPath("data\\big.dat");
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->IsLoaded());
  char buf[100];
  // Asks for 100 bytes from offset 90, but only 120 - 90 = 30 are left, so Read shortens the
  // request. It leaves the position at 120, and the next Read, given no offset, continues there
  // and returns nothing.
  EXPECT_EQ(item->Read(buf, 100, 90), 30u);
  EXPECT_EQ(std::string(buf, 30), big.substr(90));
  EXPECT_EQ(item->GetSeekPos(), 120u);
  EXPECT_TRUE(item->EndOfRes());
  EXPECT_EQ(item->Read(buf, 100), 0u);
  item->Seek(0);
  // GetChar moves the position by one, so the Read after it starts at 'B'.
  EXPECT_EQ(item->GetChar(), 'A');
  EXPECT_EQ(item->Read(buf, 2), 2u);
  EXPECT_EQ(std::string(buf, 2), "BC");
  // 118 + 2 ends exactly at the item's 120 bytes. 119 + 2 is one too many and fails as a whole,
  // where Read would have returned the one byte left.
  EXPECT_TRUE(item->Get(buf, 118, 2));
  EXPECT_FALSE(item->Get(buf, 119, 2));

  const unsigned long long before = file->bytesRead;
  BYTE* data = item->Load();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(file->bytesRead, before + 120);
  EXPECT_EQ(item->Load(), data);  // one loaded copy
  EXPECT_EQ(file->bytesRead, before + 120);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 120), big);
  item->UnLoad();
  EXPECT_FALSE(item->IsLoaded());
  // UnLoad gave up the loaded copy, so the old `data` pointer is not used again and the bytes are
  // fetched a second time.
  ASSERT_NE(item->Load(), nullptr);
  EXPECT_EQ(file->bytesRead, before + 240);  // read again from the archive
  // An item of size 0 has nothing to load, so null here does not mean that a read failed.
  EXPECT_EQ(mgr.GetRezFromDosPath("data\\empty.dat")->Load(), nullptr);
}

TEST(RezMgr, DirectoryPreloadServesItsItems) {
  const std::vector<BYTE> image = RezTest_Pack({{"DD/A.DAT", "aaaa"}, {"DD/B.DAT", "bb"}, {"DD/S/C.DAT", "c"}});
  CRezMgr mgr;
  auto* file = new RezCountingMemory(&mgr);
  ASSERT_TRUE(file->Open(image.data(), image.size()));
  ASSERT_TRUE(mgr.OpenFromBackEnd(file, "counted"));
  CRezDir* d = mgr.GetDirFromPath("DD");
  // The argument extends the preload to sub-directories, which is why DD\S is preloaded as well.
  ASSERT_TRUE(d->Load(true));
  EXPECT_TRUE(d->IsPreloaded());
  EXPECT_TRUE(mgr.GetDirFromPath("DD\\S")->IsPreloaded());
  // Taken after the preload. The two items below must then come from memory, so the number of
  // reads may not change.
  const int reads = file->reads;
  EXPECT_EQ(Text(mgr.GetRezFromDosPath("dd\\b.dat")), "bb");
  EXPECT_EQ(Text(mgr.GetRezFromDosPath("dd\\s\\c.dat")), "c");
  EXPECT_EQ(file->reads, reads);
  d->UnLoad(true);
  EXPECT_FALSE(d->IsPreloaded());
  // Without the preload the item is read from the archive again, so unloading loses nothing.
  EXPECT_EQ(Text(mgr.GetRezFromDosPath("dd\\a.dat")), "aaaa");

  // Once another archive is merged the data no longer lies in one run.
  const std::vector<BYTE> extra = RezTest_Pack({{"E.DAT", "e"}});
  ASSERT_TRUE(mgr.OpenAdditionalFromMemory(extra.data(), extra.size(), true));
  EXPECT_FALSE(d->Load(false));
}

TEST(RezMgr, WrongContiguousFlagCannotLeadPreloadAstray) {
  // Items far apart with the flag claiming one run: the preload covers them all.
  RezImage img;
  const DWORD block = img.Here();
  img.Item("A", 0x444154, 0, 2);
  // The positions are still 0 here; they are patched below, once the place of the data is known.
  img.Item("B", 0x444154, 0, 2);
  img.SetRoot(block, img.Here() - block);
  const DWORD a = img.Here();
  img.Raw("aa");
  // The sizes add up to 4 bytes, but from the start of A to the end of B there are 2 + 5000 + 2 =
  // 5004. A preload sized by the sum would not reach B.
  img.Raw(std::string(5000, '-'));
  const DWORD b = img.Here();
  img.Raw("bb");
  img.Set32(block + 4, a);
  // A's entry is 28 fixed bytes, 2 for the name and 1 for the description, so B's starts 31 bytes
  // into the block and its position field 4 bytes later.
  img.Set32(block + 4 + 28 + 3, b);
  // Sets the flag that says the data lies in one run.
  img.bytes[167] = 1;
  CRezMgr mgr;
  ASSERT_TRUE(mgr.OpenFromMemory(img.bytes.data(), img.bytes.size()));
  ASSERT_TRUE(mgr.GetRootDir()->Load(false));
  EXPECT_EQ(Text(mgr.GetRezFromDosPath("a.dat")), "aa");
  EXPECT_EQ(Text(mgr.GetRezFromDosPath("b.dat")), "bb");
}

TEST(RezMgr, ItemRecordsComeInChunks) {
  CRezPackDir root;
  for (int i = 0; i < 101; ++i) RezTest_Add(root, "D/I" + std::to_string(i) + ".DAT", "x");
  std::vector<BYTE> image;
  std::string error;
  ASSERT_TRUE(RezPack_Build(root, "", image, error));
  CRezMgr mgr;
  ASSERT_TRUE(mgr.OpenFromMemory(image.data(), image.size()));
  // 101 records do not fit in one chunk, so a second one is needed.
  EXPECT_EQ(mgr.GetNumChunks(), 2u);
  EXPECT_EQ(RezTest_Dump(mgr.GetRootDir()).size(), 101u);
  // Records go back to the pool and are used again.
  mgr.Close();
  ASSERT_TRUE(mgr.OpenFromMemory(image.data(), image.size()));
  // Still two chunks after the same archive is opened again. Records that did not return to the
  // pool would have forced it to grow.
  EXPECT_EQ(mgr.GetNumChunks(), 2u);
}

TEST(RezMgr, CreatedDirectoriesAndItemsJoinTheTree) {
  const std::vector<BYTE> image = RezTest_Pack({{"A.DAT", "a"}});
  CRezMgr mgr;
  ASSERT_TRUE(mgr.OpenFromMemory(image.data(), image.size()));
  CRezDir* root = mgr.GetRootDir();
  CRezDir* made = root->CreateDir("LONGERNAMEDIR");
  ASSERT_NE(made, nullptr);
  // A name that differs only in case is taken already; the call returns null, not the existing
  // directory.
  EXPECT_EQ(root->CreateDir("longernamedir"), nullptr);
  // 13 letters and the terminating zero. A directory created by hand raises the maximum just as
  // one read from an archive would.
  EXPECT_EQ(mgr.GetMaxDirNameLength(), 14u);
  ASSERT_NE(made->CreateRez(0, "NEW", 0x444154), nullptr);
  EXPECT_EQ(made->CreateRez(0, "new", 0x444154), nullptr);
  EXPECT_NE(mgr.GetRezFromDosPath("LongerNameDir\\new.dat"), nullptr);
  CRezItm* a = mgr.GetRezFromDosPath("a.dat");
  // Items are kept under their type, so removal needs both. The `a` pointer is not used after
  // this.
  root->RemoveRezInternal(a->GetRezTyp(), a);
  EXPECT_EQ(mgr.GetRezFromDosPath("a.dat"), nullptr);
  // The tree no longer matches the one run of data that was packed, so the flag is dropped.
  EXPECT_FALSE(mgr.GetDirContiguous());
}

TEST(RezMgr, SeparatorSetChangesWhatSplitsAPath) {
  const std::vector<BYTE> image = RezTest_Pack({{"AB/C.DAT", "c"}});
  CRezMgr mgr;
  ASSERT_TRUE(mgr.OpenFromMemory(image.data(), image.size()));
  EXPECT_EQ(Text(mgr.GetRezFromDosPath("ab_c.dat")), "c");
  // The new set replaces the old one. The underscore becomes an ordinary character, so "ab_c.dat"
  // is now one name looked up in the root.
  mgr.SetDirSeparators("|");
  EXPECT_EQ(Text(mgr.GetRezFromDosPath("ab_c.dat")), "(none)");
  EXPECT_EQ(Text(mgr.GetRezFromDosPath("ab|c.dat")), "c");
  EXPECT_EQ(mgr.GetDirFromPath("ab_"), nullptr);
  // Separators at either end are skipped with the new set too.
  EXPECT_NE(mgr.GetDirFromPath("|ab|"), nullptr);
}

TEST(RezMgr, DamagedMainArchiveOpensPartlyAndSaysSo) {
  // ROOT names GOOD (fine), CYCLE (its block is the root's own), HUGE (size past the end) and an
  // item whose data runs past the end.
  RezImage img;
  const DWORD root = img.Here();
  const DWORD good = img.Dir("GOOD", 0, 0);
  const DWORD cycle = img.Dir("CYCLE", 0, 0);
  img.Dir("HUGE", 200, 0xFFFFFF00u);
  img.Item("LOST", 0x444154, 168, 0x7FFFFFFF);
  img.SetRoot(root, img.Here() - root);
  // CYCLE gets the root block's own position and size, which would make the root a child of
  // itself.
  img.Set32(cycle + 4, root);
  img.Set32(cycle + 8, img.Here() - root);
  const DWORD goodBlock = img.Here();
  const DWORD item = img.Item("KEPT", 0x444154, 0, 4);
  // Closed before the item's data is added, so GOOD's block covers the KEPT entry and not the four
  // bytes after it.
  img.Close(good, goodBlock);
  // Here() is the offset at which the next line places the data, so the position has to be patched
  // first.
  img.Set32(item + 4, img.Here());
  img.Raw("kept");

  LogCapture log;
  CRezMgr mgr;
  ASSERT_TRUE(mgr.OpenFromMemory(img.bytes.data(), img.bytes.size()));
  EXPECT_FALSE(mgr.IsTreeComplete());
  EXPECT_EQ(Text(mgr.GetRezFromDosPath("good\\kept.dat")), "kept");
  EXPECT_EQ(mgr.GetRezFromDosPath("lost.dat"), nullptr);
  // One each for CYCLE, HUGE and LOST. GOOD and its item are not affected.
  EXPECT_EQ(mgr.GetReadReport().problems.size(), 3u);
  const std::string all = log.All();
  EXPECT_NE(all.find("overlaps a block already read"), std::string::npos) << all;
  EXPECT_NE(all.find("runs past the end"), std::string::npos) << all;
  // The summary is logged after the single problems, so it is the last line.
  EXPECT_NE(log.Last().find("the tree is incomplete"), std::string::npos) << log.Last();

  // A whole archive afterwards reads as complete again.
  const std::vector<BYTE> fine = RezTest_Pack({{"A.DAT", "a"}});
  // Opening again replaces the earlier tree, and its problems must not carry over to the new one.
  ASSERT_TRUE(mgr.OpenFromMemory(fine.data(), fine.size()));
  EXPECT_TRUE(mgr.IsTreeComplete());
}

TEST(RezMgr, DamagedArchivesAreRefusedOrReadPartly) {
  const std::vector<BYTE> good = RezTest_Pack({{"D/A.DAT", "aaaa"}, {"D/B.DAT", "bbbb"}});
  // A header that is too short or has a wrong mark or version refuses the archive. Once the 168
  // header bytes pass, damage further on still lets it open, with an incomplete tree. Byte 138 is
  // the top byte of the root size, so 0x7F makes that nearly 2 GB; byte 131 is the low byte of the
  // root position.
  struct Case {
    const char* what;
    size_t cut;          // keep this many bytes (0: all)
    int poke;            // byte to change (-1: none)
    BYTE value;
    bool opens;
    bool complete;
  } cases[] = {
      {"whole", 0, -1, 0, true, true},
      {"one byte", 1, -1, 0, false, false},
      {"shorter than the header", 100, -1, 0, false, false},
      {"no carriage return", 0, 0, 'x', false, false},
      {"no line feed", 0, 63, 'x', false, false},
      {"no end-of-file mark", 0, 126, 'x', false, false},
      {"version 2", 0, 127, 2, false, false},
      {"cut inside the directory", 180, -1, 0, true, false},
      {"root size huge", 0, 138, 0x7F, true, false},
      {"root inside the header", 0, 131, 3, true, false},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> image = good;
    if (c.cut) image.resize(c.cut);
    if (c.poke >= 0) image[c.poke] = c.value;
    CRezMgr mgr;
    LogCapture log;
    EXPECT_EQ(mgr.OpenFromMemory(image.data(), image.size()), c.opens) << c.what;
    if (!c.complete) {
      EXPECT_FALSE(log.Last().empty()) << c.what;  // every problem leaves a log line
    }
    if (c.opens) {
      EXPECT_EQ(mgr.IsTreeComplete(), c.complete) << c.what;
    } else {
      EXPECT_FALSE(mgr.IsOpen()) << c.what;
    }
  }
}

TEST(RezMgr, MergedDamageIsReportedToo) {
  const std::vector<BYTE> main = RezTest_Pack({{"A.DAT", "a"}});
  std::vector<BYTE> extra = RezTest_Pack({{"B.DAT", "b"}, {"C/D.DAT", "d"}});
  extra.resize(extra.size() - 4);  // item data cut off
  CRezMgr mgr;
  ASSERT_TRUE(mgr.OpenFromMemory(main.data(), main.size()));
  // Opened after the main archive, so the lines it holds come from the merge.
  LogCapture log;
  EXPECT_TRUE(mgr.OpenAdditionalFromMemory(extra.data(), extra.size(), true));
  // The main archive is whole, so this state comes from the merged one: a single flag covers the
  // tree as a whole. The merge still succeeds and the main archive's items stay readable.
  EXPECT_FALSE(mgr.IsTreeComplete());
  EXPECT_NE(log.Last().find("incomplete"), std::string::npos);
  EXPECT_EQ(Text(mgr.GetRezFromDosPath("a.dat")), "a");
}

TEST(RezMgr, OpensTheDataFolderArchiveIntoMemory) {
  RezTempDir tmp;
  const std::vector<BYTE> image = RezTest_Pack({{"INFO/GAME.FIF", "game"}});
  tmp.Put("MAIN.REZ", std::string(image.begin(), image.end()));
  const std::vector<BYTE> extra = RezTest_Pack({{"INFO/GAME.FIF", "patched"}});
  tmp.Put("PATCH.REZ", std::string(extra.begin(), extra.end()));
  const char* old = std::getenv("ARDENVALE4_DATA");
  // Copied before setenv below, which may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  setenv("ARDENVALE4_DATA", tmp.Path().c_str(), 1);
  // Only the address matters: the call wants a pointer that is not null, and the archive itself
  // comes from the data folder as the name with ".REZ" added.
  int instance = 0;
  CRezMgr mgr;
  EXPECT_FALSE(mgr.OpenFromResource(nullptr, "MAIN", nullptr));
  EXPECT_FALSE(mgr.OpenFromResource(&instance, "NONE", nullptr));
  ASSERT_TRUE(mgr.OpenFromResource(&instance, "MAIN", nullptr));
  EXPECT_EQ(Text(mgr.GetRezFromDosPath("info\\game.fif")), "game");
  ASSERT_TRUE(mgr.OpenAdditionalFromResource(&instance, "PATCH", true, nullptr));
  EXPECT_EQ(Text(mgr.GetRezFromDosPath("info\\game.fif")), "patched");
  // A bare name is an entry of the data folder.
  CRezMgr byName;
  EXPECT_TRUE(byName.Open("MAIN.REZ", true, false));
  // Puts the environment back for the tests that follow. A variable that was not set is removed,
  // since an empty value is not the same as none.
  if (old) {
    setenv("ARDENVALE4_DATA", saved.c_str(), 1);
  } else {
    unsetenv("ARDENVALE4_DATA");
  }
}

// The built sample content: the packed archive and its staging folder hold the same tree, and every
// file under content/archive/ is found in both.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/fen/FenRezWrapRezMgr.h"
#include "base/rez/RezMgr.h"

namespace {

namespace fs = std::filesystem;

const std::string kData = ARDV_BINARY_DIR "/data";
const std::string kStage = ARDV_BINARY_DIR "/content/stage";
const std::string kSource = ARDV_SOURCE_DIR "/content/archive";

// Adds one line per item in the form path\name.type=bytes, then goes into each subfolder with its
// name added to the path. The root is passed as an empty path, so its own items start with a
// backslash. With the bytes in the line, a difference in name, type or content shows up in one
// comparison.
void Dump(CRezDir* dir, const std::string& path, std::vector<std::string>& out) {
  char type[5];
  for (CRezTyp* t = dir->GetFirstType(); t; t = dir->GetNextType(t)) {
    CRezMgr::TypeToStr(t->GetType(), type);
    for (CRezItm* i = dir->GetFirstItem(t); i; i = dir->GetNextItem(i)) {
      std::string data(i->GetSize(), '\0');
      // A failed read puts a marker in the line and the walk goes on, so an item readable on one
      // side alone shows as a difference.
      if (!i->Get(data.data())) data = "(unreadable)";
      out.push_back(path + "\\" + i->GetName() + "." + type + "=" + data);
    }
  }
  for (CRezDir* sub = dir->GetFirstSubDir(); sub; sub = dir->GetNextSubDir(sub))
    Dump(sub, path + "\\" + sub->GetDirName(), out);
}

std::vector<std::string> Tree(CRezMgr& mgr) {
  std::vector<std::string> out;
  Dump(mgr.GetRootDir(), "", out);
  // Sorted so that the comparison does not depend on the order in which each manager lists its
  // items.
  std::sort(out.begin(), out.end());
  return out;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(SampleContent, ArchiveAndStagingFolderAgree) {
  CRezMgr packed, folder;
  ASSERT_TRUE(packed.Open((kData + "/ARDENVALE4.rez").c_str(), true, false));
  ASSERT_TRUE(folder.Open(kStage.c_str(), true, false));
  EXPECT_TRUE(packed.IsTreeComplete());
  EXPECT_TRUE(folder.IsTreeComplete());
  EXPECT_EQ(Tree(packed), Tree(folder));

  // Every source file, looked up by its path in any case, has its bytes both ways.
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kSource)) {
    // Dot files are skipped, so they are neither looked up nor counted.
    if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.') continue;
    // The relative path has forward slashes here, while the test below asks with a backslash.
    const std::string rel = fs::relative(entry.path(), kSource).generic_string();
    const std::string want = FileText(entry.path().string());
    for (CRezMgr* mgr : {&packed, &folder}) {
      CFenRezWrapRezMgr rez(mgr);
      // On success the buffer is the caller's to free, as an array of BYTE. The ASSERT comes
      // before the string is built because a failed Get may leave data null.
      void* data = nullptr;
      LONG size = -1;
      ASSERT_TRUE(rez.Get(rel.c_str(), &data, &size, nullptr, nullptr)) << rel;
      EXPECT_EQ(std::string(static_cast<char*>(data), static_cast<size_t>(size)), want) << rel;
      delete[] static_cast<BYTE*>(data);
    }
    ++files;
  }
  // With an empty source folder the loop above would pass without checking a thing.
  EXPECT_GT(files, 0);
}

TEST(SampleContent, FirstItemsAreInPlace) {
  CRezMgr mgr;
  ASSERT_TRUE(mgr.Open((kData + "/ARDENVALE4.rez").c_str(), true, false));
  CFenRezWrapRezMgr rez(&mgr);
  void* data = nullptr;
  LONG size = -1;
  ASSERT_TRUE(rez.Get("info\\language.fif", &data, &size, nullptr, nullptr));
  const std::string text(static_cast<char*>(data), static_cast<size_t>(size));
  delete[] static_cast<BYTE*>(data);
  EXPECT_NE(text.find("[language]"), std::string::npos);
  EXPECT_NE(text.find("default=english"), std::string::npos);
  EXPECT_NE(text.find("region=northamerica"), std::string::npos);
  // This one is read straight from the data folder beside the archive, not through the manager.
  const std::string startup = FileText(kData + "/startup.fif");
  EXPECT_NE(startup.find("[STARTUP]"), std::string::npos);
  EXPECT_NE(startup.find("nowindowmenu=false"), std::string::npos);
}

// The path resolver on a real folder: names from data found without regard to case or separator
// style, never outside the folder they are looked up in; and the well-known folders.
#include "base/platform/Path.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "base/platform/TempFolder.h"

namespace {

// root/ holds the game's tree; outside/ beside it holds what an escaping name would reach.
class PathResolve : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp.Put("root/Info/Recolor.FIF", "recolor");
    tmp.Put("root/Talks/General.fif", "talk");
    tmp.Put("root/dup", "lower");
    tmp.Put("root/Dup", "upper");
    tmp.Put("root/Data", "a file named like the folder below");
    tmp.Put("root/DATA/x.bin", "x");
    tmp.Put("root/a.txt", "a");
    tmp.Put("outside/secret", "secret");
    root = tmp / "root";
  }
  TempFolder tmp;
  std::string root;
};

}  // namespace

TEST_F(PathResolve, FindsNamesWithoutRegardToCaseOrSeparator) {
  struct Case {
    const char* name;
    const char* found;  // relative to root
  } cases[] = {
      {"info\\recolor.fif", "Info/Recolor.FIF"},
      {"INFO/RECOLOR.FIF", "Info/Recolor.FIF"},
      {"Info/Recolor.FIF", "Info/Recolor.FIF"},
      {"info\\\\recolor.fif", "Info/Recolor.FIF"},  // runs of separators count as one
      {"info/recolor.fif/", "Info/Recolor.FIF"},   // a trailing separator only ends the name
      {"./talks/./general.FIF", "Talks/General.fif"},
      {"info", "Info"},
      {"dup", "dup"},    // an exact spelling wins over another case
      {"Dup", "Dup"},
      {"DUP", "Dup"},    // otherwise the first in listing order
      {"data/X.BIN", "DATA/x.bin"},  // inner components must be folders: the file "Data" is passed over
  };
  for (const Case& c : cases) {
    std::string out;
    ASSERT_TRUE(Path_Resolve(root, c.name, out)) << c.name;
    EXPECT_EQ(out, root + "/" + c.found) << c.name;
  }
}

TEST_F(PathResolve, MissingItemsAreNotFound) {
  for (const char* name : {"info\\missing.fif", "nothere/recolor.fif", "a.txt/x"}) {
    std::string out = "unchanged";
    EXPECT_FALSE(Path_Resolve(root, name, out)) << name;
    EXPECT_EQ(out, "unchanged") << name;
  }
}

TEST_F(PathResolve, NamesThatWouldLeaveTheFolderAreRefused) {
  ASSERT_EQ(access((tmp / "root/../outside/secret").c_str(), R_OK), 0);  // the target is real
  const std::string withZero("info\0/../x", 10);
  for (std::string_view name : {std::string_view("../outside/secret"), std::string_view("..\\outside\\secret"),
                                std::string_view("info/../../outside/secret"), std::string_view("info/.."),
                                std::string_view(".."), std::string_view("/etc/passwd"),
                                std::string_view("\\etc\\passwd"), std::string_view(""), std::string_view("."),
                                std::string_view("./"), std::string_view(withZero)}) {
    std::string out;
    EXPECT_FALSE(Path_Resolve(root, name, out)) << name;
    EXPECT_FALSE(Path_ResolveForWrite(root, name, out)) << name;
  }
}

TEST_F(PathResolve, ForWriteKeepsAnExistingSpellingOrTheOneGiven) {
  struct Case {
    const char* name;
    const char* path;  // relative to root; null when refused
  } cases[] = {
      {"INFO\\New.sav", "Info/New.sav"},
      {"info\\RECOLOR.fif", "Info/Recolor.FIF"},  // replaces the file, adds no twin beside it
      {"NewFile", "NewFile"},
      {"nofolder\\x.sav", nullptr},  // folders are never created on a name from data
      {"a.txt\\x.sav", nullptr},
  };
  for (const Case& c : cases) {
    std::string out;
    ASSERT_EQ(Path_ResolveForWrite(root, c.name, out), c.path != nullptr) << c.name;
    if (c.path) {
      EXPECT_EQ(out, root + "/" + c.path) << c.name;
    }
  }
}

TEST(Path, SplitSafe) {
  struct Case {
    const char* name;
    std::vector<std::string> parts;  // empty when refused
  } cases[] = {
      {"a\\b/c", {"a", "b", "c"}},
      {"a//b\\\\c\\", {"a", "b", "c"}},
      {"./a/./b", {"a", "b"}},
      {"...", {"..."}},    // only ".." itself climbs
      {"..a/b..", {"..a", "b.."}},
      {"C:\\x", {"C:", "x"}},  // a drive name is just a folder name here
      {"a/../b", {}},
      {"/a", {}},
      {"\\a", {}},
      {"", {}},
      {"./.", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> parts = {"stale"};
    EXPECT_EQ(Path_SplitSafe(c.name, parts), !c.parts.empty()) << c.name;
    EXPECT_EQ(parts, c.parts) << c.name;
  }
}

TEST(Path, Join) {
  EXPECT_EQ(Path_Join("/a", "b"), "/a/b");
  EXPECT_EQ(Path_Join("/a/", "b"), "/a/b");
  EXPECT_EQ(Path_Join("/a/", "/b"), "/a/b");
  EXPECT_EQ(Path_Join("", "b"), "b");
}

TEST(Path, ListFolderIsSortedAndKnowsFolders) {
  TempFolder tmp;
  for (const char* name : {"b", "A", "c", "B", "a", "a.rez", "A.REZ"}) tmp.Put(name);
  tmp.MakeFolder("Sub");
  ASSERT_EQ(symlink((tmp / "Sub").c_str(), (tmp / "link-to-sub").c_str()), 0);
  ASSERT_EQ(symlink((tmp / "gone").c_str(), (tmp / "dangling").c_str()), 0);

  std::vector<PathEntry> entries;
  ASSERT_TRUE(Path_ListFolder(tmp.path(), entries));
  std::vector<std::string> names;
  std::vector<std::string> folders;
  for (const PathEntry& e : entries) {
    names.push_back(e.name);
    if (e.isDirectory) folders.push_back(e.name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"A", "a", "A.REZ", "a.rez", "B", "b", "c", "dangling",
                                             "link-to-sub", "Sub"}));
  EXPECT_EQ(folders, (std::vector<std::string>{"link-to-sub", "Sub"}));

  EXPECT_FALSE(Path_ListFolder(tmp / "nothere", entries));
  EXPECT_TRUE(entries.empty());
}

TEST(Path, MakeFolders) {
  TempFolder tmp;
  const std::string deep = tmp / "a/b/c";
  EXPECT_TRUE(Path_MakeFolders(deep));
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  EXPECT_TRUE(Path_MakeFolders(deep));  // already there
  EXPECT_TRUE(Path_MakeFolders(tmp / "d/e/"));
  EXPECT_TRUE(std::filesystem::is_directory(tmp / "d/e"));
  tmp.Put("file");
  EXPECT_FALSE(Path_MakeFolders(tmp / "file"));
  EXPECT_FALSE(Path_MakeFolders(tmp / "file/below"));
}

// Application Support and configuration folders follow one rule with different fallbacks.
TEST(Path, XdgFoldersFromEnvironmentValues) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* data;    // null when none can be found
    const char* config;
  } cases[] = {
      {"/x/data", "/home/u", "/x/data/", "/x/data/"},
      {"/x/data/", "/home/u", "/x/data/", "/x/data/"},
      // a relative value is invalid and ignored
      {"relative", "/home/u", "/home/u/.local/share/", "/home/u/.config/"},
      {"", "/home/u", "/home/u/.local/share/", "/home/u/.config/"},
      {nullptr, "/home/u/", "/home/u/.local/share/", "/home/u/.config/"},
      {nullptr, nullptr, nullptr, nullptr},
      {nullptr, "relative", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
    std::string data, config;
    ASSERT_EQ(Path_FindAppSupportFolder(c.xdg, c.home, data), c.data != nullptr);
    ASSERT_EQ(Path_FindConfigFolder(c.xdg, c.home, config), c.config != nullptr);
    if (c.data) {
      EXPECT_EQ(data, c.data);
      EXPECT_EQ(config, c.config);
    }
  }
}

TEST(Path, HomeFolderIsAbsoluteEvenWithoutHomeVariable) {
  const char* old = getenv("HOME");
  const std::string saved = old ? old : "";
  unsetenv("HOME");
  std::string fromDatabase;
  const bool ok = Path_GetHomeFolder(fromDatabase);
  setenv("HOME", "/some/home", 1);
  std::string fromVariable;
  EXPECT_TRUE(Path_GetHomeFolder(fromVariable));
  if (old) setenv("HOME", saved.c_str(), 1); else unsetenv("HOME");
  EXPECT_EQ(fromVariable, "/some/home/");
  if (ok) {  // a user without a password-database entry has no home at all
    EXPECT_EQ(fromDatabase.front(), '/');
    EXPECT_EQ(fromDatabase.back(), '/');
  }
}

TEST(Path, UserDataFolderIsCreatedUnderXdgDataHome) {
  TempFolder tmp;
  const char* old = getenv("XDG_DATA_HOME");
  const std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", (tmp / "share").c_str(), 1);
  std::string out;
  const bool ok = Path_GetUserDataFolder(out);
  if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1); else unsetenv("XDG_DATA_HOME");
  ASSERT_TRUE(ok);
  EXPECT_EQ(out, tmp / "share/ARDENVALE4/");
  EXPECT_TRUE(std::filesystem::is_directory(out));
}

TEST(Path, BundleDataFolder) {
  TempFolder tmp;
  tmp.MakeFolder("env");
  tmp.MakeFolder("inst/bin");
  tmp.MakeFolder("inst/share/ardenvale4");
  tmp.MakeFolder("build/data");
  struct Case {
    const char* env;
    const char* exe;     // relative to tmp
    const char* folder;  // relative to tmp; null when none
  } cases[] = {
      {"env", "build/game", "env/"},
      {"missing", "build/game", "build/data/"},  // an unusable variable falls back
      {"", "build/game", "build/data/"},
      {"missing", "elsewhere/game", nullptr},  // nothing to fall back on either
      {nullptr, "inst/bin/game", "inst/bin/../share/ardenvale4/"},
      {nullptr, "elsewhere/game", nullptr},
  };
  for (const Case& c : cases) {
    const std::string env = (c.env && c.env[0]) ? tmp / c.env : std::string();
    std::string out;
    ASSERT_EQ(Path_FindBundleDataFolder(c.env ? env.c_str() : nullptr, tmp / c.exe, out), c.folder != nullptr)
        << c.exe;
    if (c.folder) {
      EXPECT_EQ(out, tmp / c.folder);
    }
  }
  std::string out;
  EXPECT_FALSE(Path_FindBundleDataFolder(nullptr, "game", out));  // no folder to look beside
}

TEST(Path, ExecutablePathNamesThisProgram) {
  std::string exe;
  ASSERT_TRUE(Path_GetExecutablePath(exe));
  EXPECT_EQ(exe.front(), '/');
  EXPECT_TRUE(std::filesystem::is_regular_file(exe));
}

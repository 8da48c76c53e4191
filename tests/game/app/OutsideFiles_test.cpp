// Whatever stands where the game expects one of its files (a named pipe, a link to a device, a
// folder, a link that loops) is refused at once with a reason naming it: the program never waits
// on a pipe or reads a device without end. Each kind is tried for the main archive, the preference
// file, a save and an award file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../awards/AwardFixture.h"
#include "base/platform/InputFile.h"
#include "base/platform/PrefStore.h"
#include "base/rez/RezMgr.h"
#include "game/app/GameMgr.h"

namespace {

namespace fs = std::filesystem;

enum class Kind { Pipe, DeviceLink, Folder, LinkLoop };

struct KindCase {
  const char* name;
  Kind kind;
  const char* reason;  // what the error says
};

const KindCase kKinds[] = {
    {"named pipe", Kind::Pipe, "a named pipe"},
    {"link to /dev/zero", Kind::DeviceLink, "a device"},
    {"folder", Kind::Folder, "a folder"},
    {"link loop", Kind::LinkLoop, "Too many levels of symbolic links"},
};

void Make(Kind kind, const std::string& path) {
  fs::remove_all(path);
  switch (kind) {
    case Kind::Pipe: ASSERT_EQ(0, mkfifo(path.c_str(), 0600)); break;
    case Kind::DeviceLink: ASSERT_EQ(0, symlink("/dev/zero", path.c_str())); break;
    case Kind::Folder: ASSERT_TRUE(fs::create_directory(path)); break;
    case Kind::LinkLoop: ASSERT_EQ(0, symlink(path.c_str(), path.c_str())); break;
  }
}

bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

using OutsideFiles = AwardTest;

TEST_F(OutsideFiles, WhatIsNotAFileIsRefusedWithItsReason) {
  const std::string share = (env.root / "share").string();
  char save[512];
  ASSERT_TRUE(g_User.GetSaveFileName(save, sizeof save, 2));
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(c.name);

    // The main archive. A folder there is a folder archive by design; every other kind is refused.
    const std::string archive = share + "/Main.rez";
    Make(c.kind, archive);
    if (c.kind == Kind::Folder) {
      EXPECT_TRUE(g_RezMgr.Open(archive.c_str(), true, false));
    } else {
      EXPECT_FALSE(g_RezMgr.Open(archive.c_str(), true, false));
      const auto& problems = g_RezMgr.GetReadReport().problems;
      ASSERT_FALSE(problems.empty());
      EXPECT_TRUE(Has(problems.back(), c.reason)) << problems.back();
    }
    g_RezMgr.Close();

    // The preference file: empty preferences and a reason, and a change still lands in a new file.
    const std::string prefs = share + "/prefs/test.preferences";
    fs::create_directories(share + "/prefs");
    Make(c.kind, prefs);
    {
      CPrefStore store([prefs] { return prefs; });
      testing::internal::CaptureStderr();
      EXPECT_FALSE(store.Get("key", nullptr));
      const std::string err = testing::internal::GetCapturedStderr();
      EXPECT_TRUE(Has(store.LastError(), c.reason)) << store.LastError();
      EXPECT_TRUE(Has(err, c.reason)) << err;
    }

    // A save.
    Make(c.kind, save);
    std::vector<BYTE> bytes;
    std::string error;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(GameMgr_ReadSaveFile(save, bytes, &error));
    const std::string saveErr = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Has(error, c.reason)) << error;
    EXPECT_TRUE(Has(saveErr, c.reason)) << saveErr;
    // The track shows no Continue, and the player is told once why.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(g_GameMgr.ExistValidSaveFile(2));
    EXPECT_FALSE(g_GameMgr.ExistValidSaveFile(2));
    const std::string continueErr = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Has(continueErr, "saved game could not be read")) << continueErr;
    EXPECT_TRUE(Has(continueErr, c.reason)) << continueErr;
    EXPECT_EQ(continueErr.find("saved game"), continueErr.rfind("saved game")) << "told twice: " << continueErr;
    fs::remove_all(save);

    // An award file: fresh awards, the reason on stderr, and what stands there is left alone.
    const std::string award = AwardPath();
    Make(c.kind, award);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(g_AwardMgr.Load());
    const std::string awardErr = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Has(awardErr, c.reason)) << awardErr;
    EXPECT_EQ(24, g_AwardMgr.GetCount());
    EXPECT_TRUE(fs::exists(fs::symlink_status(award)));
    fs::remove_all(award);
    g_AwardMgr.ForgetLoadedProfile();
  }
}

// The reader's own limits: a file over the size its format allows is refused before it is read,
// and one at the limit is read whole.
TEST(InputFile, SizeLimitIsKept) {
  const fs::path dir = fs::temp_directory_path() / ("ardv_inputfile_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "f").string();
  {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("0123456789", f);
    std::fclose(f);
  }
  std::string bytes, error;
  EXPECT_TRUE(InputFile_ReadAll(path.c_str(), 10, &bytes, &error)) << error;
  EXPECT_EQ("0123456789", bytes);
  EXPECT_FALSE(InputFile_ReadAll(path.c_str(), 9, &bytes, &error));
  EXPECT_TRUE(bytes.empty());
  EXPECT_TRUE(Has(error, "more than the 9")) << error;
  EXPECT_FALSE(InputFile_ReadAll((dir / "missing").c_str(), 10, &bytes, &error));
  EXPECT_TRUE(Has(error, "No such file")) << error;
  fs::remove_all(dir);
}

}  // namespace

// Only web and mail addresses (and local folders) reach the desktop's opener.
#include "base/platform/BrowseWeb.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
std::vector<std::string> g_opened;
int g_openerResult = 0;
int RecordingOpener(const char* url) {
  g_opened.push_back(url);
  return g_openerResult;
}
}  // namespace

TEST(BrowseWeb, OnlyCheckedAddressesAreOpened) {
  Utils_SetUrlOpener(RecordingOpener);
  struct Row { const char* text; bool opened; };
  const Row rows[] = {
      {"http://example.org/scores?a=1&b=2", true},
      {"HTTPS://example.org", true},
      {"mailto:someone@example.org", true},
      {"http://", false},
      {"ftp://example.org", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"http://example.org/a b", false},      // a blank would split the address
      {"http://example.org/\nmore", false},
      {"-http://example.org", false},
      {"", false},
      {nullptr, false},
      {"/surely/not/a/folder/here", false},
  };
  for (const Row& r : rows) {
    g_opened.clear();
    EXPECT_EQ(r.opened, Utils_BrowseWeb(r.text)) << (r.text ? r.text : "(null)");
    EXPECT_EQ(r.opened ? 1u : 0u, g_opened.size());
  }
  Utils_SetUrlOpener(nullptr);
}

TEST(BrowseWeb, LocalFolderBecomesAnEscapedFileAddress) {
  Utils_SetUrlOpener(RecordingOpener);
  const auto dir = std::filesystem::temp_directory_path() / "ardv browse&%";
  std::filesystem::create_directories(dir);
  g_opened.clear();
  EXPECT_TRUE(Utils_BrowseWeb(dir.c_str()));
  ASSERT_EQ(1u, g_opened.size());
  EXPECT_EQ("file://" + std::filesystem::temp_directory_path().string() + "/ardv%20browse%26%25", g_opened[0]);
  std::filesystem::remove_all(dir);

  g_openerResult = -1;
  EXPECT_FALSE(Utils_BrowseWeb("https://example.org"));  // the desktop refused
  g_openerResult = 0;
  EXPECT_FALSE(Utils_BrowseWebFormal("https://example.org"));
  Utils_SetUrlOpener(nullptr);
}

// The desktop's opener answers for itself: missing, or finding no browser, the address is not
// opened and the caller shows its box; one that opens, or is still busy opening, is a success.
TEST(BrowseWeb, TheDesktopOpenersAnswerIsTheResult) {
  const auto bin = std::filesystem::temp_directory_path() / ("ardv_opener_" + std::to_string(::getpid()));
  std::filesystem::create_directories(bin);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", bin.c_str(), 1);
  Utils_SetUrlOpener(nullptr);
  const struct {
    const char* what;
    const char* script;  // empty: no opener at all
    bool opened;
  } cases[] = {
      {"no opener", "", false},
      {"no browser found", "#!/bin/sh\nexit 3\n", false},
      {"opened", "#!/bin/sh\nexit 0\n", true},
      {"still opening", "#!/bin/sh\nexec /bin/sleep 2 </dev/null >/dev/null 2>&1\n", true},
  };
  for (const auto& c : cases) {
    const auto opener = bin / "xdg-open";
    std::filesystem::remove(opener);
    if (c.script[0]) {
      std::ofstream(opener) << c.script;
      std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    }
    EXPECT_EQ(c.opened, Utils_BrowseWeb("https://example.org/")) << c.what;
  }
  setenv("PATH", oldPath.c_str(), 1);
  std::filesystem::remove_all(bin);
}

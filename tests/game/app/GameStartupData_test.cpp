// What start-up reads from the info files: the build parameters in their [BUILD] -> [PARTNER] ->
// [LOCALIZE] order with the money bounds, the version string, and the four places the language
// strings may come from.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "GameTestEnv.h"
#include "RezPackTree.h"
#include "base/fen/FenInfoLoad.h"
#include "base/fen/GameGlobals.h"
#include "base/rez/RezMgr.h"
#include "game/app/DlgFuncs.h"
#include "game/app/GameMgr.h"

namespace {

// Puts info text into g_FenInfo, runs the GameMgr readers over it and compares the globals they
// fill. The first two tests load the text from memory through LoadInfo; the last two lay it out as
// an archive and loose files in a GameTestEnv and let GameMgr_LoadInfoFiles find it. The store and
// the globals belong to the whole process, so a test clears the store before loading a new text
// and leaves it empty at its end.
std::string StringEntry(const std::string& id, const std::string& value) {
  return "[string]\nID=" + id + "\nval=" + value + "\n";
}

// The old text is dropped first, so a key of the previous row cannot answer for this one. The
// function returns void because a failing ASSERT_TRUE leaves by a plain return; that ends
// LoadInfo, not the calling test.
void LoadInfo(const std::string& text) {
  g_FenInfo.Clear();
  if (!text.empty()) {
    ASSERT_TRUE(g_FenInfo.LoadFromBuf(text.data(), int32_t(text.size()), nullptr));
  }
}

}  // namespace

TEST(GameStartupData, BuildParametersFollowTheirSectionsInOrder) {
  struct Row {
    const char* what;
    std::string info;
    std::function<void()> check;
  };
  // The rows run in this order on the same globals, so the reader has to write a default for a key
  // that is absent. The default version row shows it: it follows the row that ends in .loc and
  // expects that ending to be gone.
  const std::vector<Row> rows = {
      {"no info files: every default", "",
       [] {
         EXPECT_FALSE(g_bSkipLogo1);
         EXPECT_FALSE(g_bDoLogo2);
         EXPECT_STREQ("Software\\Velmoor\\Ardenvale4", g_sRegistryFolder);
         EXPECT_STREQ("unl.linux", g_sVersionSuffix);
         EXPECT_STREQ("loading.jpg", g_sExternalLoadingScreen);
         EXPECT_STREQ("logo2.jpg", g_sExternalLogo2Screen);
         EXPECT_TRUE(g_bDoTitleLogo2);
         EXPECT_EQ(114, g_xTitleLogo2);
         EXPECT_EQ(710, g_yTitleLogo2);
         EXPECT_EQ(800, g_nTopBarGoalFontSizeDefault);
         EXPECT_STREQ(",", g_sThousandsSeparator);
         EXPECT_STREQ("$", g_sCurrencySymbol);
         EXPECT_EQ(1, g_nCurrencyMult);
         EXPECT_FALSE(g_bCurrencySymbolAtEnd);
       }},
      {"[PARTNER] overrides only the keys it has",
       "[BUILD]\nTITLE_LOGO2_X=10\nTITLE_LOGO2_Y=20\nEXTERNAL_TITLE_SCREEN=b.jpg\n"
       "[PARTNER]\nTITLE_LOGO2_X=120\nEXTERNAL_TITLE_SCREEN=p.jpg\n",
       [] {
         // X is 10 after [BUILD] and 120 after [PARTNER]. Y has no partner key and keeps 20 rather
         // than dropping back to the default 710.
         EXPECT_EQ(120, g_xTitleLogo2);
         EXPECT_EQ(20, g_yTitleLogo2);
         EXPECT_STREQ("p.jpg", g_sExternalTitleScreen);
       }},
      // Skipping the first logo also skips the second, even when the partner asks for it.
      {"skip logo wins over the second logo", "[BUILD]\nSKIP_LOGO_1=true\nDO_LOGO_2=true\n[PARTNER]\nDO_LOGO_2=true\n",
       [] {
         EXPECT_TRUE(g_bSkipLogo1);
         EXPECT_FALSE(g_bDoLogo2);
       }},
      {"the partner can skip the logo", "[BUILD]\nSKIP_LOGO_1=false\nDO_LOGO_2=true\n[PARTNER]\nSKIP_LOGO_1=true\n",
       [] {
         EXPECT_TRUE(g_bSkipLogo1);
         // [BUILD] alone would show the second logo; the skip arrives with [PARTNER], so it has to
         // be weighed after both sections are read.
         EXPECT_FALSE(g_bDoLogo2);
       }},
      {"keys read from one section only",
       "[BUILD]\nEXTERNAL_LOGO2_SCREEN=b.jpg\n[PARTNER]\nFORCE_DISABLE_INTERNET_HIGH_SCORES=true\nSURVEY_LINK=x\n",
       [] {
         EXPECT_STREQ("logo2.jpg", g_sExternalLogo2Screen);
         EXPECT_FALSE(g_bForceDisableInternetHighScores);
         EXPECT_STREQ("", g_sSurveyLink);
       }},
      {"suffixes make the version", "[BUILD]\nVERSION_SUFFIX=fen\n[LOCALIZE]\nLOCALIZE_VERSION_SUFFIX=loc\n",
       [] {
         EXPECT_STREQ("fen.linux", g_sVersionSuffix);
         // Must follow the read: the suffix global holds just fen.linux, and the [LOCALIZE] part
         // is added here at the end.
         GameMgr_BuildVersionString();
         EXPECT_STREQ("v1.1.fen.linux.loc", g_sVersionString);
         // Compares the first 20 characters, 18 of version plus a space and a bracket; the time
         // stamp behind them varies.
         EXPECT_EQ(0, std::strncmp(g_sVersionStringWithTimeStamp, "v1.1.fen.linux.loc (", 20));
       }},
      {"the default version", "[BUILD]\nVERSION_SUFFIX=unl\n",
       [] {
         GameMgr_BuildVersionString();
         EXPECT_STREQ("v1.1.unl.linux", g_sVersionString);
       }},
      {"money strings", StringEntry("THOUSANDS_SEPARATOR", ".") + StringEntry("CURRENCY_SYMBOL", "EUR") +
                            StringEntry("CURRENCY_SYMBOL_AT_END", "true"),
       [] {
         EXPECT_STREQ(".", g_sThousandsSeparator);
         EXPECT_STREQ("EUR", g_sCurrencySymbol);
         EXPECT_TRUE(g_bCurrencySymbolAtEnd);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    LoadInfo(row.info);
    GameMgr_ReadBuildParameters();
    row.check();
  }
  g_FenInfo.Clear();
  GameMgr_ReadBuildParameters();
  GameMgr_BuildVersionString();
}

TEST(GameStartupData, CurrencyFactorsKeepTheirBounds) {
  const struct {
    const char* text;
    // Values from 1 to 100000 are kept; one outside becomes 1 instead of being clamped, so 100001
    // gives 1 and not 100000. Zero is refused too, which keeps the divisor usable.
    int expected;
  } rows[] = {{"0", 1}, {"100001", 1}, {"100000", 100000}, {"-5", 1}, {"250", 250}, {"", 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    LoadInfo(StringEntry("CURRENCY_MULTIPLIER", row.text) + StringEntry("CURRENCY_DIVISOR", row.text));
    GameMgr_ReadBuildParameters();
    EXPECT_EQ(row.expected, g_nCurrencyMult);
    EXPECT_EQ(row.expected, g_nCurrencyDiv);
  }
  g_FenInfo.Clear();
  GameMgr_ReadBuildParameters();
}

// The language strings come from the first place that has them; the meta file remembered for later
// loads follows the place.
TEST(GameStartupData, LanguageStringsComeFromTheFirstOfFourPlaces) {
  const std::string archiveLang = StringEntry("GAME_TITLE", "from the archive");
  const std::string metaPart = "[[info\\\\lang-english.fif]]\n" + StringEntry("GAME_TITLE", "from a meta part");
  struct Row {
    const char* what;
    bool archiveMeta;
    const char* looseLang;
    const char* looseMeta;
    const char* language;
    const char* title;
    const char* metaFile;
    bool outside;
  };
  // From the second row on, a row keeps the earlier sources and adds a stronger one, so the title
  // proves which place wins. In the third row the loose language file supplies the title while the
  // remembered meta file is still the archive's.
  const Row rows[] = {
      {"archive language file", false, nullptr, nullptr, "English", "from the archive", "", false},
      {"archive meta file", true, nullptr, nullptr, "english", "from a meta part", "info\\meta-english.fif", false},
      {"loose language file", true, "loose", nullptr, "english", "loose", "info\\meta-english.fif", false},
      {"loose meta file", true, "loose", "loose meta", "english", "loose meta", "meta-english.fif", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Built anew in each pass, since its folder must not still hold the last row's loose files.
    GameTestEnv env;
    CRezPackDir tree;
    RezTest_Add(tree, "INFO/LANGUAGE.FIF", std::string("[language]\ndefault=") + row.language + "\n");
    RezTest_Add(tree, "INFO/LANG-ENGLISH.FIF", archiveLang);
    if (row.archiveMeta) RezTest_Add(tree, "INFO/META-ENGLISH.FIF", metaPart);
    env.PutArchive("ARDENVALE4.rez", tree);
    if (row.looseLang) env.PutData("lang-english.fif", StringEntry("GAME_TITLE", row.looseLang));
    if (row.looseMeta)
      env.PutData("meta-english.fif", "[[info\\\\lang-english.fif]]\n" + StringEntry("GAME_TITLE", row.looseMeta));
    ASSERT_TRUE(g_RezMgr.Open("ARDENVALE4.rez", true, false));
    g_FenInfo.Clear();
    GameMgr_LoadInfoFiles();
    GameMgr_LoadLanguageStrings();
    char title[64];
    FenInfoLoadString("GAME_TITLE", title, sizeof title, "none");
    EXPECT_STREQ(row.title, title);
    EXPECT_STREQ(row.metaFile, g_sFenMetaFile);
    EXPECT_EQ(row.outside, g_bFenMetaFileOutsideRez);
    EXPECT_TRUE(g_bLanguageIsEnglish);
    // Closed before env goes out of scope and deletes the archive file.
    g_RezMgr.Close();
    g_FenInfo.Clear();
  }
  g_sFenMetaFile[0] = '\0';
  g_bFenMetaFileOutsideRez = false;
}

// Loose info files are looked for in the data folder only, never in the working folder.
TEST(GameStartupData, LooseInfoFilesComeFromTheDataFolderOnly) {
  GameTestEnv env;
  CRezPackDir tree;
  RezTest_Add(tree, "INFO/BUILD.FIF", "[BUILD]\nTITLE_LOGO2_X=1\n");
  env.PutArchive("ARDENVALE4.rez", tree);
  const std::filesystem::path work = env.root / "work";
  std::filesystem::create_directories(work);
  std::ofstream(work / "build.fif") << "[BUILD]\nTITLE_LOGO2_X=2\n";
  // The working folder is process-wide, and the new one lies inside the folder env deletes, so the
  // old one is put back before the end.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(work);
  ASSERT_TRUE(g_RezMgr.Open("ARDENVALE4.rez", true, false));
  g_FenInfo.Clear();
  GameMgr_LoadInfoFiles();
  GameMgr_ReadBuildParameters();
  // 1 is the archive's value; 2 would mean that the file in the working folder had been read.
  EXPECT_EQ(1, g_xTitleLogo2);
  env.PutData("build.fif", "[BUILD]\nTITLE_LOGO2_X=3\n");
  g_FenInfo.Clear();
  GameMgr_LoadInfoFiles();
  GameMgr_ReadBuildParameters();
  EXPECT_EQ(3, g_xTitleLogo2);
  std::filesystem::current_path(before);
  g_RezMgr.Close();
  g_FenInfo.Clear();
  GameMgr_ReadBuildParameters();
}

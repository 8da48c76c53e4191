// Loading with the language meta file first, loose files before the archive, and the settings and
// string-table look-ups of the global store.
#include "base/fen/FenInfoLoad.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/fen/FenInfoTestSupport.h"

namespace {

// These tests work on process-wide state: the global store, the archive pointer, the meta file
// name, its location flag and the section prefix. The fixture empties all of it before and after a
// test, so no case inherits settings from an earlier one.
class FenInfoGlobals : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pointer has to be saved before Reset, which sets it to null.
    m_pSavedRez = g_pFenRez;
    Reset();
  }
  void TearDown() override {
    // Reset nulls the archive pointer, so the saved value goes back afterwards. Both happen before
    // the fixture's own rez member is destroyed, leaving no global pointing at it.
    Reset();
    g_pFenRez = m_pSavedRez;
  }
  CFenRez* m_pSavedRez = nullptr;
  static void Reset() {
    g_FenInfo.Clear();
    g_pFenRez = nullptr;
    g_sFenMetaFile[0] = 0;
    g_bFenMetaFileOutsideRez = false;
    g_sMetaSectionPrefix[0] = 0;
  }
  static void SetMetaFile(const char* name, bool outside) {
    std::strcpy(g_sFenMetaFile, name);
    g_bFenMetaFileOutsideRez = outside;
  }
  // ASSERT_TRUE leaves only this helper when it fails; the calling test records the failure and
  // carries on.
  static void LoadGlobal(const std::string& text) {
    ASSERT_TRUE(g_FenInfo.LoadFromBuf(text.data(), static_cast<int32_t>(text.size())));
  }
  // When several Topic elements share a name, the one loaded first answers. That is how the tests
  // see whether the meta file's text won over the file's own.
  static const char* Line(CFenInfo& info, const char* topic) {
    return info.GetVal("Topic", "name", topic, "line", "(none)");
  }

  FakeRez rez;
};

// The C++ literal holds one backslash. The meta texts below spell it with four, which puts two in
// the loaded text, and the parser reads those as one.
const char* const kTalkFile = "Talks\\General.fif";
const char* const kGeneral = "[Topic]\nname=Intro\nline=Welcome\n[Topic]\nname=Pass\nline=Well done\n";

}  // namespace

TEST_F(FenInfoGlobals, MetaFileLanguageChoice) {
  rez.items[kTalkFile] = kGeneral;
  // The second part belongs to another file. Its Pass line "X" must not leak into a load of
  // General.fif.
  rez.items["info\\meta-fr.fif"] =
      "[[Talks\\\\General.fif]]\n[Topic]\nname=Intro\nline=Bienvenue\n[[Talks\\\\Worker.fif]]\n[Topic]\nname=Pass\nline=X\n";
  rez.items["info\\meta-de.fif"] = "[[Talks\\\\General.fif]]\n[Topic]\nname=Intro\nline=Willkommen\n";
  g_pFenRez = &rez;
  struct Case {
    const char* metaFile;
    const char* intro;
    std::vector<std::string> asked;
  } cases[] = {
      {"info\\meta-fr.fif", "Bienvenue", {"info\\meta-fr.fif", kTalkFile}},
      {"info\\meta-de.fif", "Willkommen", {"info\\meta-de.fif", kTalkFile}},
      {"info\\meta-xx.fif", "Welcome", {"info\\meta-xx.fif", kTalkFile}},  // no such meta file
      {"", "Welcome", {kTalkFile}},  // no meta file: exactly one load from the archive
  };
  for (const auto& c : cases) {
    SetMetaFile(c.metaFile, false);
    // The list of requested items grows over the cases, so it is emptied to compare just this
    // load, order included.
    rez.asked.clear();
    CFenInfo info;
    EXPECT_TRUE(FenLoadFenInfoTryMetaFirst(info, kTalkFile)) << c.metaFile;
    EXPECT_STREQ(Line(info, "Intro"), c.intro) << c.metaFile;
    EXPECT_STREQ(Line(info, "Pass"), "Well done") << c.metaFile;  // only the file defines it
    EXPECT_EQ(rez.asked, c.asked) << c.metaFile;
  }
}

TEST_F(FenInfoGlobals, ResultIsThatOfTheFileItself) {
  rez.items["info\\meta-fr.fif"] = "[[Talks\\\\Mail.fif]]\n[Topic]\nname=Intro\nline=Courrier\n";
  g_pFenRez = &rez;
  SetMetaFile("info\\meta-fr.fif", false);
  CFenInfo info;
  // The archive has no Mail.fif, so the result is false even though the meta file supplied a part
  // for it.
  EXPECT_FALSE(FenLoadFenInfoTryMetaFirst(info, "Talks\\Mail.fif"));
  EXPECT_STREQ(Line(info, "Intro"), "Courrier");  // merged all the same
}

TEST_F(FenInfoGlobals, MetaFileBesideTheProgramWithPrefix) {
  ScratchDataFolder data;
  data.Put("meta-fr.fif", "[[lang\\\\Talks\\\\General.fif]]\n[Topic]\nname=Intro\nline=Salut\n");
  data.Put("Talks/General.fif", "[Topic]\nname=Intro\nline=Loose\n");
  rez.items[kTalkFile] = kGeneral;
  g_pFenRez = &rez;
  SetMetaFile("meta-fr.fif", true);
  // The prefix goes in front of the requested name, so Talks\General.fif is looked up as the part
  // lang\Talks\General.fif.
  std::strcpy(g_sMetaSectionPrefix, "lang\\");

  CFenInfo info;
  EXPECT_TRUE(FenLoadFenInfoTryMetaFirst(info, kTalkFile));
  EXPECT_STREQ(Line(info, "Intro"), "Salut");
  EXPECT_EQ(rez.asked, std::vector<std::string>{kTalkFile});  // the meta file did not come from the archive

  // The development variant names the part separately and reads the file itself loose.
  CFenInfo dev;
  // The second argument picks the meta part and the third is the loose file, found here despite
  // its different letter case.
  EXPECT_TRUE(FenLoadFenInfoTryMetaFirst_NoRez(dev, kTalkFile, "talks\\general.FIF"));
  EXPECT_STREQ(dev.GetVal("Topic", nullptr, nullptr, "line", ""), "Salut");
  // Elements keep load order: the meta file's Topic comes first and the loose file's follows. The
  // assertion stops the test before a null Next() would be dereferenced.
  ASSERT_NE(dev.GetElem("Topic")->Next(), nullptr);
  EXPECT_STREQ(dev.GetElem("Topic")->Next()->GetVal("line", ""), "Loose");
  // The part for General.fif exists, but the loose file does not, and the file decides the result.
  EXPECT_FALSE(FenLoadFenInfoTryMetaFirst_NoRez(dev, kTalkFile, "Talks\\Missing.fif"));
}

TEST_F(FenInfoGlobals, LooseFileBeforeTheArchive) {
  ScratchDataFolder data;
  data.Put("info/game.fif", "[Game]\nfrom=loose\n");
  rez.items["info\\game.fif"] = "[Game]\nfrom=archive\n";
  rez.items["info\\build.fif"] = "[Build]\nfrom=archive\n";
  CFenInfo info;
  EXPECT_EQ(FenLoadFenInfoLooseFirst(info, "info\\build.fif"), EFenInfoSource::None);  // no archive yet
  g_pFenRez = &rez;
  // Both places hold game.fif, and the loose copy wins although the archive is now available.
  EXPECT_EQ(FenLoadFenInfoLooseFirst(info, "info\\game.fif"), EFenInfoSource::Loose);
  EXPECT_EQ(FenLoadFenInfoLooseFirst(info, "info\\build.fif"), EFenInfoSource::Archive);
  EXPECT_EQ(FenLoadFenInfoLooseFirst(info, "info\\none.fif"), EFenInfoSource::None);
  EXPECT_STREQ(info.GetVal("game", nullptr, nullptr, "from", ""), "loose");
  EXPECT_STREQ(info.GetVal("build", nullptr, nullptr, "from", ""), "archive");
}

TEST_F(FenInfoGlobals, SettingsOfTheGlobalStore) {
  LoadGlobal(
      "[BUILD]\nSKIP_LOGO_1= TRUE\nTITLE_LOGO2_X=120\nREGISTRY_FOLDER=Software\\\\Velmoor\n"
      "[string]\nID= FIS_Hello \nval=Hi\ncount=2\n[string]\nID=FIS_Other\nval=Other\n");
  EXPECT_TRUE(GetFenInfoBool("build", "skip_logo_1", false));
  // The value is 120, so a non-zero number does not count as true.
  EXPECT_FALSE(GetFenInfoBool("build", "TITLE_LOGO2_X", false));
  EXPECT_EQ(GetFenInfoInt("Build", "title_logo2_x", 0), 120);
  EXPECT_EQ(GetFenInfoInt("Build", "missing", -1), -1);
  EXPECT_STREQ(GetFenInfoStringByID("string", "fis_hello", "val", "-"), "Hi");  // trimmed, any case
  EXPECT_STREQ(GetFenInfoStringByID("string", "FIS_HELLO", "count", "-"), "2");
  // FIS_Other has no count of its own. The default comes back, not the 2 of the other string
  // element.
  EXPECT_STREQ(GetFenInfoStringByID("string", "FIS_Other", "count", "-"), "-");
  EXPECT_STREQ(GetFenInfoStringByID("string", "FIS_None", "val", "-"), "-");

  char folder[32] = "keep me";
  // The destination doubles as the default, so a missing setting must leave the buffer's present
  // text intact.
  EXPECT_STREQ(CopyFenInfoString(folder, sizeof folder, "BUILD", "NOPE", folder), "keep me");
  EXPECT_STREQ(folder, "keep me");
  EXPECT_STREQ(CopyFenInfoString(folder, sizeof folder, "BUILD", "REGISTRY_FOLDER", folder), "Software\\Velmoor");
  EXPECT_STREQ(folder, "Software\\Velmoor");
  // Five bytes leave room for four characters and the terminator, so "Software\Velmoor" is cut to
  // "Soft".
  char small[5];
  CopyFenInfoString(small, sizeof small, "BUILD", "REGISTRY_FOLDER", nullptr);
  EXPECT_STREQ(small, "Soft");
  EXPECT_EQ(CopyFenInfoString(nullptr, 5, "BUILD", "REGISTRY_FOLDER", "x"), nullptr);
  EXPECT_EQ(CopyFenInfoString(small, 0, "BUILD", "REGISTRY_FOLDER", "x"), nullptr);
}

TEST_F(FenInfoGlobals, LoadString) {
  LoadGlobal("[string]\nID=FIS_HELLO\nval=Hello there\n[string]\nID=FIS_EMPTY\nval=\n");
  // The size counts the terminator and the length does not: size 6 keeps the five characters of
  // "Hello", and size 1 leaves only the empty text.
  struct Case {
    const char* key;
    int size;
    const char* def;
    const char* want;
    int length;
  } cases[] = {
      {"FIS_HELLO", 64, "x", "Hello there", 11},
      {"FIS_HELLO", 6, nullptr, "Hello", 5},
      {"FIS_HELLO", 1, "x", "", 0},
      {"FIS_EMPTY", 64, "x", "", 0},  // an entry with an empty text wins over the default
      {"FIS_MISSING", 64, "x", "x", 1},
      {"FIS_MISSING", 64, nullptr, "", 0},
      {nullptr, 64, "dflt", "dflt", 0},  // the default is copied, but nothing counts
  };
  for (const auto& c : cases) {
    char dst[64];
    // The filler leaves no zero byte behind, so a result without its own terminator would not pass
    // the comparison.
    std::memset(dst, '#', sizeof dst);
    EXPECT_EQ(FenInfoLoadString(c.key, dst, c.size, c.def), c.length) << (c.key ? c.key : "(null)") << " " << c.size;
    EXPECT_STREQ(dst, c.want) << (c.key ? c.key : "(null)") << " " << c.size;
  }
  // With size 0 there is no room even for a terminator, so the buffer must stay as it was.
  char untouched[4] = "abc";
  EXPECT_EQ(FenInfoLoadString("FIS_HELLO", untouched, 0, "x"), 0);
  EXPECT_STREQ(untouched, "abc");
  EXPECT_EQ(FenInfoLoadString("FIS_HELLO", nullptr, 10, "x"), 0);
}

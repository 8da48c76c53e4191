// The sample content's fonts: the DejaVu files packed unchanged, and the [font] sections of
// INFO/GAME.FIF registered through the text registry from the packed archive and from its
// staging folder alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/fen/FenInfo.h"
#include "base/fen/FenRezWrapRezMgr.h"
#include "base/rez/RezMgr.h"
#include "framework/FenFont.h"
#include "framework/FenText.h"

namespace {

namespace fs = std::filesystem;

const std::string kArchive = ARDV_BINARY_DIR "/data/ARDENVALE4.rez";
const std::string kStage = ARDV_BINARY_DIR "/content/stage";
// Where Debian's fonts-dejavu-core puts the files the build copies.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/";
// A system font folder that does not exist, as on a machine without one.
const char* const kNoSystemFolder = ARDV_BINARY_DIR "/no-system-fonts";

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every test runs once on the packed archive and once on the staging folder standing in for it.
class SampleFonts : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mgr.Open(GetParam().c_str(), true, false)) << GetParam();
    rez.Init(&mgr);
    saved = g_pFenRez;
    g_pFenRez = &rez;
  }
  void TearDown() override { g_pFenRez = saved; }

  std::string Item(const char* name) {
    void* data = nullptr;
    LONG size = -1;
    if (!g_pFenRez->Get(name, &data, &size, nullptr, nullptr)) return "(missing)";
    std::string out(static_cast<char*>(data), static_cast<size_t>(size));
    delete[] static_cast<BYTE*>(data);
    return out;
  }

  CRezMgr mgr;
  CFenRezWrapRezMgr rez;
  CFenRez* saved = nullptr;
};

TEST_P(SampleFonts, AreTheDebianFilesByteForByte) {
  struct {
    const char* item;
    const char* file;
  } fonts[] = {{"fonts/dejavusans.ttf", "DejaVuSans.ttf"},
               {"FONTS\\DEJAVUSANS-BOLD.TTF", "DejaVuSans-Bold.ttf"},
               {"fonts/dejavuserif.ttf", "DejaVuSerif.ttf"},
               {"fonts/dejavuserif-bold.ttf", "DejaVuSerif-Bold.ttf"},
               {"fonts/dejavusansmono.ttf", "DejaVuSansMono.ttf"}};
  for (const auto& f : fonts) {
    const std::string want = FileText(kDejaVu + f.file);
    ASSERT_FALSE(want.empty()) << f.file;
    EXPECT_TRUE(Item(f.item) == want) << f.item;
  }
  // Stored under upper-case names like every other item.
  EXPECT_TRUE(fs::is_regular_file(kStage + "/FONTS/DEJAVUSANSMONO.TTF"));
  EXPECT_FALSE(fs::exists(kStage + "/FONTS/DejaVuSansMono.ttf"));
}

TEST_P(SampleFonts, RegistryFollowsTheFontTable) {
  CFenInfo info;
  ASSERT_TRUE(info.Load("info/game.fif", g_pFenRez));

  // Null: no system font folder at all; otherwise one that is not there.
  for (const char* systemFolder : {static_cast<const char*>(nullptr), kNoSystemFolder}) {
    SCOPED_TRACE(systemFolder ? systemFolder : "(no system folder)");
    CFenText text;
    ASSERT_TRUE(text.Init(&info, g_pFenRez, systemFolder, true));

    // The default font first; the section without a file is skipped, and the two fonts whose
    // files fail stand in with their alternates under their own names.
    std::vector<std::string> names;
    for (CFenTextFont* f = text.GetFirstFont(); f; f = f->Next()) names.push_back(f->GetName() ? f->GetName() : "");
    EXPECT_EQ(names, (std::vector<std::string>{"Primary", "Title", "Arial", "Comic", "Cartoon", "Tahoma", "Mail",
                                               "Comic Sans MS", "Ledger"}));
    EXPECT_EQ(text.GetFont("Placeholder"), nullptr);
    ASSERT_NE(text.GetDefaultFont(), nullptr);
    EXPECT_EQ(text.GetDefaultFont(), text.GetFont("Primary"));

    struct {
      const char* lookup;  // as the code asks for it
      const char* family;
      const char* style;
      int gamma;
      bool wrapOnChars;
    } rows[] = {
        {"PRIMARY", "DejaVu Sans", "Book", 3000, false},
        {"TITLE", "DejaVu Sans", "Bold", 3000, false},
        {"ARIAL", "DejaVu Sans", "Book", 2200, false},
        {"Comic", "DejaVu Serif", "Book", 3000, false},
        {"cartoon", "DejaVu Serif", "Bold", 3000, false},
        {"TAHOMA", "DejaVu Sans Mono", "Book", 3000, false},  // system font missing: its alternate
        {"MAIL", "DejaVu Serif", "Book", 3000, false},        // file missing: its alternate
        {"comic sans ms", "DejaVu Serif", "Book", 3000, false},
        {"Ledger", "DejaVu Sans Mono", "Book", 3000, true},
    };
    for (const auto& r : rows) {
      SCOPED_TRACE(r.lookup);
      CFenTextFont* entry = text.GetFont(r.lookup);
      ASSERT_NE(entry, nullptr);
      CFenFont* font = entry->GetFont();
      EXPECT_STREQ(font->GetFamilyName(), r.family);
      EXPECT_STREQ(font->GetStyleName(), r.style);
      EXPECT_EQ(entry->GetWrapOnChars(), r.wrapOnChars);

      CFenFont reference;
      reference.SetGamma(r.gamma);
      int differing = 0;
      for (int w = 0; w < 256; ++w) differing += font->Gamma(BYTE(w)) != reference.Gamma(BYTE(w));
      EXPECT_EQ(differing, 0) << "gamma other than " << r.gamma;

      int left = 0, top = 0, right = 400, bottom = 100;
      ASSERT_TRUE(text.Draw(static_cast<CDirectSurf*>(nullptr), "Ardenvale Sunward", left, top, right, bottom,
                            r.lookup, 0, 16 * 64, 0xFFFFFF, 255, 0, 0, 0, 0, 0, FENTEXT_RETURN_RECT, 0));
      EXPECT_LT(left, right);
      EXPECT_LT(top, bottom);
      EXPECT_EQ(text.GetLastNumLinesDrawn(), 1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ArchiveAndFolder, SampleFonts, ::testing::Values(kArchive, kStage),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                           return p.param == kArchive ? std::string("Archive") : std::string("StagingFolder");
                         });

}  // namespace

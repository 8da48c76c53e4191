// The title screen on the sample content: a minute of it on the stepped clock (the logo falls and
// lights, the town waits for it and then builds, a demolition shakes the logo), the faults it
// rides out (no plot file, no layout, a damaged layout, no title pictures), the external pictures
// of the data folder and the names it refuses, and its picture at a fixed seed and time.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TitleScreenFixture.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawTestUtil.h"
#include "devices/display/DirectSurf.h"
#include "devices/display/ImageKit.h"
#include "devices/display/ImageWriters.h"
#include "framework/FenGuiMgr.h"
#include "game/GlTestWindow.h"
#include "game/GoldenPicture.h"
#include "game/app/GameMgr.h"
#include "game/app/GameTestEnv.h"
#include "game/app/MessageBoxState.h"
#include "game/app/User.h"
#include "game/awards/AwardMgr.h"
#include "vex/Image.h"
#include "vex/ImageSet.h"
#include "vex/PageMgr.h"

namespace {

TEST_F(TitleScreenTest, AMinuteOfTheTitle) {
  ASSERT_NO_FATAL_FAILURE(Open(titletest::StagedContent()));
  ASSERT_NO_FATAL_FAILURE(StartTitle(3));
  EXPECT_EQ(g_TitleMapMgr.GetNumPlots(), 24);
  ASSERT_NE(SpriteOf(68001), nullptr);

  DWORD firstShown = 0, landed = 0, lit = 0;
  int firstX = 0, firstY = 0, jobsBeforeLight = 0, shakes = 0, demolitions = 0;
  bool shakeWithinReach = true;
  const DWORD start = g_dwGameTime;
  RunFor(60000, [&] {
    const CSprite* logo = SpriteOf(68001);
    ASSERT_NE(logo, nullptr);
    const DWORD t = g_dwGameTime - start;
    if (!firstShown && logo->GetImageSet() && !logo->IsDrawFlagSet(DRAWF_HIDDEN)) {
      firstShown = t;
      firstX = logo->GetX();
      firstY = logo->GetY();
    }
    if (!landed && logo->GetY() == 140) landed = t;
    if (!lit && Delivered(45240)) lit = t;
    if (!lit) jobsBeforeLight += g_TitleMapMgr.GetNumTotalJobs();
    demolitions += g_TitleMapMgr.GetNumJobs(kTitleJobDemolish) ? 1 : 0;
    if (landed && (logo->GetX() != 500 || logo->GetY() != 140)) {
      ++shakes;
      shakeWithinReach &= std::abs(logo->GetX() - 500) <= 2 && std::abs(logo->GetY() - 140) <= 3;
    }
  });
  // The logo shows first at its start 500 ms in, and stands in place 600 ms later.
  EXPECT_EQ(firstX, 500);
  EXPECT_EQ(firstY, -110);
  EXPECT_GE(firstShown, 500u);
  EXPECT_LE(firstShown, 525u);
  EXPECT_GE(landed, 1100u);
  EXPECT_LE(landed, 1150u);
  // The second word clicks the light on once, about 3.7 s in; the town waits for it.
  EXPECT_EQ(Delivered(45240), 1);
  EXPECT_GE(lit, 3700u);
  EXPECT_LE(lit, 3800u);
  EXPECT_EQ(jobsBeforeLight, 0);
  EXPECT_TRUE(g_bIsPlayingTitleMusic);
  EXPECT_GT(demolitions, 0) << "the seed's town demolishes within the minute";
  EXPECT_GT(shakes, 0);
  EXPECT_TRUE(shakeWithinReach);
  // The buttons stand, the career button's flash and the pointer's time have come and gone.
  EXPECT_NE(CTitleState::GetGui().GetControlFromID(24201), nullptr);
  EXPECT_TRUE(CTitleState::s_bDidButtonFlash);
}

struct Fault {
  const char* name;
  void (*inject)(CRezPackDir&);
  int plots;  // the town that comes up
};

const Fault kFaults[] = {
    {"no plot file", [](CRezPackDir& root) { titletest::RemoveItem(titletest::FindDir(root, {"MAPS", "PLOTS"}), "TITLE"); }, 0},
    {"no layout",
     [](CRezPackDir& root) {
       titletest::RemoveItem(titletest::FindDir(root, {"MAPS", "TRACKS", "TRACK6", "LAYOUTS"}), "TITLE");
     },
     24},
    {"damaged layout",
     [](CRezPackDir& root) {
       CRezPackDir* dir = titletest::FindDir(root, {"MAPS", "TRACKS", "TRACK6", "LAYOUTS"});
       ASSERT_NE(dir, nullptr);
       for (CRezPackItem& item : dir->items)
         if (item.name == "TITLE") {
           item.sourcePath.clear();
           static const char kJunk[] = "\0\xff[Player Plots\nHouseModel1=\xff\xfe 99999999999999999\n\0";
           item.data.assign(kJunk, sizeof kJunk - 1);
           item.size = item.data.size();
         }
     },
     24},
    {"no title pictures",
     [](CRezPackDir& root) {
       CRezPackDir* title = titletest::FindDir(root, {"TITLE"});
       ASSERT_NE(title, nullptr);
       std::erase_if(title->dirs, [](const CRezPackDir& d) { return d.name == "IMAGES"; });
     },
     24},
};

TEST_F(TitleScreenTest, TheTitleComesUpAndAnswersItsButtonsWhateverTheTownsFilesHold) {
  const CRezPackDir content = titletest::StagedContent();
  for (const Fault& fault : kFaults) {
    SCOPED_TRACE(fault.name);
    CRezPackDir root = content;
    ASSERT_NO_FATAL_FAILURE(fault.inject(root));
    ASSERT_NO_FATAL_FAILURE(Open(root));
    ASSERT_NO_FATAL_FAILURE(StartTitle(4));
    EXPECT_EQ(g_TitleMapMgr.GetNumPlots(), fault.plots);
    RunFor(8000);
    EXPECT_EQ(g_StateMgr.GetCurStateID(), 3u);
    EXPECT_EQ(Delivered(45240), 1) << "the logo still lights";
    EXPECT_LT(g_Vex.GetDynamicMgr()->GetCount(), 600) << "nothing piles up frame after frame";
    // The career button opens the campaign picker; the options button the options.
    ASSERT_TRUE(Title()->OnCommand(0, 24201, 0));
    EXPECT_EQ(g_StateMgr.GetCurStateID(), 52u);
    ASSERT_TRUE(g_StateMgr.PopState());
    ASSERT_TRUE(Title()->OnCommand(0, 40014, 0));
    EXPECT_EQ(g_StateMgr.GetCurStateID(), 7u);
    ASSERT_TRUE(g_StateMgr.PopState());
    EXPECT_EQ(g_StateMgr.GetCurStateID(), 3u);
    g_StateMgr.Term();
    GameEngine_UnloadFonts();
    m_bFont = false;
    GameEngine_Stop();
    g_RezMgr.Close();
    delivered.clear();
  }
}

TEST(TitleExternalPictures, OnlyPlainNamesInsideTheDataFolderAreTaken) {
  GameTestEnv env;
  env.PutData("title.jpg", "x");
  std::filesystem::create_directories(env.root / "data" / "sub");
  env.PutData("sub/inner.jpg", "x");
  std::ofstream(env.root / "outside.jpg") << "x";
  struct Case {
    const char* name;
    bool taken;
  } cases[] = {{"title.jpg", true},      {"TITLE.JPG", true},    {"../outside.jpg", false}, {"sub/inner.jpg", false},
               {"sub\\inner.jpg", false}, {"..", false},          {"", false},               {"missing.jpg", false},
               {nullptr, false}};
  for (const Case& c : cases) {
    std::string path;
    EXPECT_EQ(Title_ResolveExternalPicture(c.name, path), c.taken) << (c.name ? c.name : "null");
  }
}

// A JPEG of one colour at the size.
std::string SolidJpeg(int w, int h, BYTE r, BYTE g, BYTE b) {
  ImageRgba image{DWORD(w), DWORD(h)};
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    image.pixels[i] = r;
    image.pixels[i + 1] = g;
    image.pixels[i + 2] = b;
    image.pixels[i + 3] = 255;
  }
  std::vector<BYTE> out;
  EXPECT_TRUE(ImageWrite_Jpeg(image, false, 95, out));
  return std::string(out.begin(), out.end());
}

uint32_t PagePixel(CVirtPage* page, int x, int y) {
  DIRECTDRAWSURFACE3* s = page->GetSurface()->GetSurface();
  return Picture(*g_DDraw, s)[size_t(y) * s->Width() + size_t(x)] & 0xFFFFFF;
}

bool Near(uint32_t pixel, BYTE r, BYTE g, BYTE b) {
  return std::abs(int(pixel & 0xFF) - r) < 12 && std::abs(int(pixel >> 8 & 0xFF) - g) < 12 &&
         std::abs(int(pixel >> 16 & 0xFF) - b) < 12;
}

TEST_F(TitleScreenTest, PicturesOfTheDataFolderReplaceTheArchivesAndAFolderInTheNameIsRefused) {
  GameTestEnv env;
  env.PutData("title.jpg", SolidJpeg(1024, 768, 200, 30, 40));
  env.PutData("titlelogo2.jpg", SolidJpeg(60, 30, 20, 40, 210));
  std::ofstream(env.root / "title.jpg", std::ios::binary) << SolidJpeg(1024, 768, 30, 200, 40);
  ASSERT_NO_FATAL_FAILURE(Open(titletest::StagedContent()));
  ASSERT_NO_FATAL_FAILURE(StartTitle(5));
  Frame(25, true);
  CPageMgr* pages = g_Vex.GetPageMgr();
  EXPECT_TRUE(Title()->DoExternalLogo2());
  Frame(25, true);
  // A corner of the ground no plot reaches, and the second logo's centre.
  EXPECT_TRUE(Near(PagePixel(pages->GetBackPage(), 1010, 60), 200, 30, 40)) << std::hex << PagePixel(pages->GetBackPage(), 1010, 60);
  EXPECT_TRUE(Near(PagePixel(pages->GetBackPage(), 114, 710), 20, 40, 210)) << std::hex << PagePixel(pages->GetBackPage(), 114, 710);

  // A name that leaves the data folder keeps the archive's ground.
  const std::string saved = g_sExternalTitleScreen;
  std::snprintf(g_sExternalTitleScreen, sizeof g_sExternalTitleScreen, "%s", "../title.jpg");
  ASSERT_TRUE(g_StateMgr.SetState(3));
  Frame(25, true);
  EXPECT_FALSE(Near(PagePixel(pages->GetBackPage(), 1010, 60), 30, 200, 40));
  EXPECT_FALSE(Near(PagePixel(pages->GetBackPage(), 1010, 60), 200, 30, 40));
  std::snprintf(g_sExternalTitleScreen, sizeof g_sExternalTitleScreen, "%s", saved.c_str());
}

// Pixels of the rectangle near white (the title's texts are white on darker art).
int WhitePixels(CVirtPage* page, const RECT& r) {
  DIRECTDRAWSURFACE3* s = page->GetSurface()->GetSurface();
  const std::vector<uint32_t> picture = Picture(*g_DDraw, s);
  int n = 0;
  for (LONG y = r.top; y < r.bottom; ++y)
    for (LONG x = r.left; x < r.right; ++x) n += Near(picture[size_t(y) * s->Width() + size_t(x)] & 0xFFFFFF, 255, 255, 255);
  return n;
}

// What the title lays straight onto the pages (the second logo of the data folder, the version and
// the welcome line) is still there when its frames have run, and again after a repaint: the
// town's picture, a stamp laid on the next frames too, must not cover them.
TEST_F(TitleScreenTest, WhatTheTitleDrawsOntoThePagesOutlastsItsFrames) {
  GameTestEnv env;
  env.PutData("titlelogo2.jpg", SolidJpeg(60, 30, 20, 40, 210));
  CUserMgr::SetAccountNameSource([] { return std::string("Kim"); });
  g_UserMgr.Clear();
  ASSERT_TRUE(g_UserMgr.AddUser("Kimberley", true));
  g_sVersionString = "Version 4.0.1";
  ASSERT_NO_FATAL_FAILURE(Open(titletest::StagedContent()));
  ASSERT_NO_FATAL_FAILURE(StartTitle(5));
  CPageMgr* pages = g_Vex.GetPageMgr();
  struct Drawn {
    const char* what;
    bool (*shown)(CVirtPage*);
  } const drawn[] = {
      {"second logo", [](CVirtPage* page) { return Near(PagePixel(page, 114, 710), 20, 40, 210); }},
      {"version", [](CVirtPage* page) { return WhitePixels(page, RECT{18, 742, 214, 768}) > 20; }},
      {"welcome line", [](CVirtPage* page) { return WhitePixels(page, RECT{312, 660, 712, 704}) > 20; }},
  };
  for (bool repaint : {false, true}) {
    const char* when = repaint ? "after a repaint" : "after the first frames";
    if (repaint) Title()->OnRePaint(false);
    for (int i = 0; i < 3; ++i) Frame(25, true);
    for (const Drawn& d : drawn)
      for (CVirtPage* page : {pages->GetWorkPage(), pages->GetBackPage()})
        EXPECT_TRUE(d.shown(page)) << d.what << " " << when << (page == pages->GetWorkPage() ? " (work page)" : " (back page)");
  }
  CUserMgr::SetAccountNameSource(nullptr);
  g_UserMgr.Clear();
  g_User.Term();
}

// The welcome line with the longest name a profile takes stays whole above the Change Profile
// button (its top at y 686) and within the line's width (x 312-711), drawn smaller as needed.
TEST_F(TitleScreenTest, ALongNameStaysAboveTheChangeProfileButton) {
  CUserMgr::SetAccountNameSource([] { return std::string("Kim"); });
  g_UserMgr.Clear();
  ASSERT_TRUE(g_UserMgr.AddUser(std::string(25, 'W').c_str(), true));
  ASSERT_NO_FATAL_FAILURE(Open(titletest::StagedContent()));
  ASSERT_NO_FATAL_FAILURE(StartTitle(5));
  for (int i = 0; i < 3; ++i) Frame(25, true);
  CVirtPage* page = g_Vex.GetPageMgr()->GetWorkPage();
  EXPECT_GT(WhitePixels(page, RECT{312, 655, 712, 686}), 50) << "the line is drawn";
  EXPECT_EQ(WhitePixels(page, RECT{240, 655, 312, 686}) + WhitePixels(page, RECT{712, 655, 784, 686}), 0)
      << "the line runs past its width";
  EXPECT_EQ(WhitePixels(page, RECT{312, 686, 430, 704}) + WhitePixels(page, RECT{594, 686, 712, 704}), 0)
      << "the line reaches down beside the button";
  CUserMgr::SetAccountNameSource(nullptr);
  g_UserMgr.Clear();
  g_User.Term();
}

// A dialog closing over the title repaints it, except while a box cross-fades into the next one:
// that fade restores the screen itself, and a repaint under it would flash the bare title.
TEST_F(TitleScreenTest, APoppedDialogRepaintsUnlessABoxCrossFades) {
  g_sVersionString = "Version 4.0.1";
  ASSERT_NO_FATAL_FAILURE(Open(titletest::StagedContent()));
  ASSERT_NO_FATAL_FAILURE(StartTitle(5));
  CPageMgr* pages = g_Vex.GetPageMgr();
  RECT version{18, 742, 214, 768};
  for (bool crossFading : {true, false}) {
    SCOPED_TRACE(crossFading ? "cross-fading" : "plain close");
    for (CVirtPage* page : {pages->GetWorkPage(), pages->GetBackPage()}) page->GetSurface()->FillRect(&version, 0);
    CMessageBoxState::m_bDialogTransitionFade = crossFading;
    EXPECT_TRUE(Title()->OnPop(5));
    CMessageBoxState::m_bDialogTransitionFade = false;
    EXPECT_EQ(WhitePixels(pages->GetWorkPage(), version) > 20, !crossFading);
  }
}

class TitleScreenGl : public TitleScreenTest {
 protected:
  void SetUp() override {
    TitleScreenTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(GlTestWindow_Open(window, "title"));
    ASSERT_NO_FATAL_FAILURE(GlTestWindow_StartEngine(g_Vex, window));
    AddLogics(&g_Vex);
    g_pTownEngine = &g_Vex;
  }
  void TearDown() override {
    TitleScreenTest::TearDown();
    CVex::SetSoundDeviceFactory(nullptr);
    GlTestWindow_Close(window);
  }
  SDL_Window* window = nullptr;
};

TEST_F(TitleScreenGl, TheTitleAtAFixedSeedAndTimeMatchesItsGolden) {
  ASSERT_NO_FATAL_FAILURE(Open(titletest::StagedContent(), false));
  ASSERT_NO_FATAL_FAILURE(StartTitle(8));
  RunFor(12000);
  g_Vex.UpdateObjects(0);
  g_Vex.DrawFixedObjects();
  g_Vex.DrawDynamicObjects();
  CDirectSurf* work = g_Vex.GetPageMgr()->GetWorkPage()->GetSurface();
  const std::vector<uint32_t> page = Picture(*g_DDraw, work->GetSurface());
  ImageRgba shot{DWORD(work->GetWidth()), DWORD(work->GetHeight())};
  for (DWORD y = 0; y < shot.height; ++y)
    for (DWORD x = 0; x < shot.width; ++x) GoldenPicture_Put(shot, x, y, page[size_t(y) * shot.width + x]);
  // Placeholder art has flat fills and hard edges; the text's edges may move between drivers.
  ExpectMatchesGolden(shot, "title_screen.png", 6, 0.004);
}

}  // namespace

namespace {

bool WasPosted(const std::vector<std::pair<DWORD, LONG>>& posted, DWORD command, LONG value) {
  return std::find(posted.begin(), posted.end(), std::make_pair(command, value)) != posted.end();
}

// The commands the dialogs above the title answer it with, and the title's own buttons.
TEST_F(TitleScreenTest, CommandsTheTitleAnswers) {
  GameTestEnv env;
  CUserMgr::SetAccountNameSource([] { return std::string("Kim"); });
  g_UserMgr.Clear();
  ASSERT_TRUE(g_UserMgr.AddUser("Kim", true));
  ASSERT_NO_FATAL_FAILURE(Open(titletest::StagedContent()));
  ASSERT_NO_FATAL_FAILURE(StartTitle(6));
  CTitleState* title = Title();
  auto& posted = titletest::Posted();

  // Every third unlock builds the title again; the first two do nothing to see.
  ASSERT_FALSE(g_StateMgr.ExistSaveState());
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(title->OnCommand(0, 45239, 0));
  EXPECT_TRUE(posted.empty());
  ASSERT_TRUE(title->OnCommand(0, 45239, 0));
  EXPECT_TRUE(WasPosted(posted, 42023, 3));
  posted.clear();

  // The save-game warning's No in endless play opens the map picker; high scores go on to the
  // score-name entry; an unknown box result is not the title's.
  g_nPlayMode = 1;
  CMessageBoxState::m_nButtonPressed = 42037;
  ASSERT_TRUE(title->OnCommand(0, 42045, 45164));
  ASSERT_TRUE(title->OnCommand(0, 45243, 0));
  EXPECT_FALSE(title->OnCommand(0, 42045, 12345));
  EXPECT_FALSE(title->OnCommand(0, 42094, 0)) << "the game manager's";
  EXPECT_TRUE(WasPosted(posted, 42023, 47));
  EXPECT_TRUE(WasPosted(posted, 42069, 0));
  posted.clear();
  g_nPlayMode = 0;

  ASSERT_FALSE(g_StateMgr.ExistSaveState());
  // Deleting the only profile is refused with a box whose answer reopens the list.
  ASSERT_TRUE(title->OnCommand(0, 44074, 44072));
  EXPECT_EQ(g_StateMgr.GetCurStateID(), 5u);
  EXPECT_EQ(CMessageBoxState::m_nID, 44077);
  ASSERT_TRUE(g_StateMgr.PopState());
  ASSERT_TRUE(title->OnCommand(0, 42045, 44077));
  EXPECT_TRUE(WasPosted(posted, 44075, 0));
  posted.clear();

  // With two, the question names the profile as the text's argument: a "%" in it stays as it is.
  ASSERT_TRUE(g_UserMgr.AddUser("Ann %s%n", true));
  ASSERT_STREQ(g_User.GetName(), "Ann %s%n");
  ASSERT_TRUE(title->OnCommand(0, 44074, 44072));
  EXPECT_EQ(CMessageBoxState::m_nID, 44076);
  std::string body = CMessageBoxState::m_sBodyText;
  for (char& c : body) c = char(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_NE(body.find("ann %s%n"), std::string::npos) << CMessageBoxState::m_sBodyText;
  ASSERT_TRUE(g_StateMgr.PopState());
  // Both profiles have award files; the deleted one's goes with it, the other's stays.
  const std::string savedPath = g_sUserDataPath;
  const std::filesystem::path folder = env.root / "share" / "awards";
  std::filesystem::create_directories(folder);
  std::snprintf(g_sUserDataPath, sizeof g_sUserDataPath, "%s/", folder.c_str());
  char annFile[512], kimFile[512];
  ASSERT_TRUE(g_User.GetAwardFileName(annFile, sizeof annFile));
  ASSERT_TRUE(g_UserMgr.GetUserFromName("Kim")->GetAwardFileName(kimFile, sizeof kimFile));
  ASSERT_TRUE(g_AwardMgr.Save());
  std::filesystem::copy_file(annFile, kimFile);
  CMessageBoxState::m_nButtonPressed = kMessageBoxYes;
  ASSERT_TRUE(title->OnCommand(0, 42045, 44076));
  EXPECT_EQ(g_UserMgr.GetNumUsers(), 1);
  EXPECT_STREQ(g_User.GetName(), "Kim");
  EXPECT_TRUE(WasPosted(posted, 44075, 0));
  EXPECT_FALSE(std::filesystem::exists(annFile)) << "the deleted profile's award file is left behind";
  EXPECT_TRUE(std::filesystem::exists(kimFile));
  std::snprintf(g_sUserDataPath, sizeof g_sUserDataPath, "%s", savedPath.c_str());

  // The locked endless button answers with its box; a click on the town after 5 s is a bad click
  // (the pointer comes with its behaviour, absent here, and nothing breaks without it).
  ASSERT_TRUE(title->OnCommand(0, 24203, 0));
  EXPECT_EQ(g_StateMgr.GetCurStateID(), 5u);
  ASSERT_TRUE(g_StateMgr.PopState());
  RunFor(5100);
  EXPECT_FALSE(title->OnLButtonDown(0, 500, 300));
  CUserMgr::SetAccountNameSource(nullptr);
  g_UserMgr.Clear();
  g_User.Term();
}

}  // namespace

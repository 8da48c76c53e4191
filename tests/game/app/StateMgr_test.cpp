// The table of screens by id and each screen's archive folder loaded into the engine and freed.
#include "RezPackTree.h"
#include "game/app/StateMgr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "base/rez/RezMgr.h"
#include "base/rez/RezPack.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "devices/sound/DSMStrm.h"
#include "devices/sound/SoundMixer.h"
#include "devices/display/DDrawTestUtil.h"
#include "devices/display/ImageWriters.h"
#include "framework/FenFont.h"
#include "framework/FenText.h"
#include "game/app/GameText.h"
#include "vex/AniMgr.h"
#include "vex/Page.h"
#include "vex/PageMgr.h"
#include "vex/VexDevices.h"
#include "vex/Dynamic.h"
#include "vex/DynamicMgr.h"
#include "vex/LogicMgr.h"
#include "vex/ImageMgr.h"
#include "vex/Vex.h"
#include "vex/VexSoundMgr.h"

namespace {

using rez_test::Dir;
using rez_test::Item;

// A sound device that mixes privately and never opens the audio output.
class QuietSoundDevice : public CDirectSoundMgrStreamRez {
 public:
  ~QuietSoundDevice() override { CDirectSoundMgr::Term(); }
  BOOL Init(HWND window, DWORD level, DWORD flags, CSoundMixer* = nullptr) override {
    return CDirectSoundMgr::Init(window, level, flags, &m_Mixer);
  }

 private:
  CSoundMixer m_Mixer;
};

void Put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8 & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// A short mono 16-bit WAV file image.
std::string Wav() {
  std::string data(64, '\0');
  std::string s = "RIFF";
  Put32(s, static_cast<uint32_t>(36 + data.size()));
  s += "WAVEfmt ";
  Put32(s, 16);
  Put16(s, 1);
  Put16(s, 1);
  Put32(s, 22050);
  Put32(s, 44100);
  Put16(s, 2);
  Put16(s, 16);
  s += "data";
  Put32(s, static_cast<uint32_t>(data.size()));
  return s + data;
}

HWND Window() {
  static int window;
  return reinterpret_cast<HWND>(&window);
}

// A whole-page picture of one colour in the chosen format (defined below).
std::string Picture(const char* type, BYTE red, BYTE green, BYTE blue);
// One numbered image frame: items of an image folder are named by their frame number.
std::string Frame() { return Picture("PNG", 10, 20, 30); }

// A screen of the test's factory, with the folder "UNKNOWN" when the archive has one.
constexpr DWORD kPlain = 60;

class StateMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    DDrawMemory_Display() = DDrawMemoryDisplay{};
    CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return new QuietSoundDevice(); });
    ASSERT_TRUE(g_Vex.Init(Window(), 64, 48, 32, VEXF_WINDOWED));
    ASSERT_NE(g_Vex.GetSoundMgr(), nullptr);
    // Screens of ids outside the table come from the factory: plain screens named "Unknown".
    g_StateMgr.Init([](DWORD id, int, void*, DWORD) -> CFenGameState* {
      return id == kPlain ? new CBaseState() : nullptr;
    });
  }
  void TearDown() override {
    g_StateMgr.Term();
    g_Vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
    DDraw_PurgeReleased();
    g_RezMgr.Close();
  }
  void OpenArchive(const CRezPackDir& root) {
    std::string error;
    ASSERT_TRUE(RezPack_Build(root, "", m_Archive, error)) << error;
    ASSERT_TRUE(g_RezMgr.OpenFromMemory(m_Archive.data(), m_Archive.size()));
  }
  static bool HasSet(const char* name) { return g_Vex.GetImageMgr()->ExistImageSet(name); }
  static bool HasSound(const char* name) { return g_Vex.GetSoundMgr()->GetSound(name) != nullptr; }

  std::vector<BYTE> m_Archive;
};

TEST(StateTable, NamesEveryIdOfTheTableAndUnknownOtherwise) {
  struct Case {
    DWORD id;
    const char* name;
  } cases[] = {{1, "LOGO"},          {4, "PLAY"},    {5, "MESSAGEBOX"}, {16, "SELECT"},
               {18, "LOADING"},      {23, "DOWNLOAD"}, {34, "JOIN"},  {44, "WORKINGTELLAFRIEND"},
               {53, "AWARDVIEW"},    {0, "Unknown"}, {11, "Unknown"}, {15, "Unknown"},
               {54, "Unknown"},      {99, "Unknown"}, {kFenNoState, "Unknown"}};
  for (const Case& c : cases) EXPECT_STREQ(StateMgr_GetStateName(c.id), c.name) << c.id;
}

TEST(StateTable, MakesAScreenForEveryIdWithAClassAndNoneOtherwise) {
  CStateMgr mgr;
  const DWORD screens[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 18, 19, 21, 25, 27,
                           28, 29, 30, 43, 44, 46, 47, 48, 49, 50, 51, 52, 53};
  for (DWORD id : screens) {
    CFenGameState* state = mgr.CreateGameState(id);
    ASSERT_NE(dynamic_cast<CBaseState*>(state), nullptr) << id;
    EXPECT_NE(typeid(*state), typeid(CBaseState)) << id << " has a class of its own";
    delete state;
  }
  for (DWORD id : {0u, 11u, 16u, 23u, 34u, 54u, 99u}) EXPECT_EQ(mgr.CreateGameState(id), nullptr) << id;
}

TEST_F(StateMgrTest, SettingAnIdWithoutScreenKeepsTheCurrentOne) {
  ASSERT_TRUE(g_StateMgr.SetState(3));
  CFenGameState* title = g_StateMgr.GetCurState();
  for (DWORD id : {16u, 23u, 34u, 99u}) {
    EXPECT_FALSE(g_StateMgr.SetState(id)) << id;
    EXPECT_FALSE(g_StateMgr.PushState(id)) << id;
    EXPECT_EQ(g_StateMgr.GetCurState(), title) << id;
    EXPECT_EQ(g_StateMgr.GetCurStateID(), 3u);
    EXPECT_FALSE(g_StateMgr.ExistSaveState());
  }
  EXPECT_STREQ(static_cast<CBaseState*>(title)->GetStateName(), "TITLE");
}

// Two screens' folders and one shared set named like a prefix: each screen's resources live as
// long as the screen and nothing outside its prefix is touched.
TEST_F(StateMgrTest, ScreenLoadsItsFolderAndFreesItWhenItEnds) {
  OpenArchive(Dir("", {}, {Dir("TITLE", {}, {Dir("IMAGES", {Item("00", "PNG", Frame())}, {Dir("BUTTONS", {Item("00", "PNG", Frame())})}),
                                             Dir("SOUNDS", {Item("CLICK", "WAV", Wav())}),
                                             Dir("ANIS", {})}),
                            Dir("UNKNOWN", {}, {Dir("SOUNDS", {Item("OPEN", "WAV", Wav())})})}));
  g_Vex.GetImageMgr()->AddImage(1, 1, "TITLEX_KEEP", 0, 0);

  ASSERT_TRUE(g_StateMgr.SetState(3));
  auto* title = static_cast<CBaseState*>(g_StateMgr.GetCurState());
  ASSERT_NE(title->GetRezDir(), nullptr);
  EXPECT_TRUE(HasSet("TITLE"));
  EXPECT_TRUE(HasSet("TITLE_BUTTONS"));
  EXPECT_TRUE(HasSound("TITLE_CLICK"));

  // A dialog pushed over it adds its own folder beside the screen's, and takes only its own away.
  ASSERT_TRUE(g_StateMgr.PushState(kPlain));
  EXPECT_TRUE(HasSound("Unknown_OPEN"));
  EXPECT_TRUE(HasSound("TITLE_CLICK"));
  ASSERT_TRUE(g_StateMgr.PopState());
  EXPECT_FALSE(HasSound("Unknown_OPEN"));
  EXPECT_TRUE(HasSound("TITLE_CLICK"));
  EXPECT_TRUE(HasSet("TITLE_BUTTONS"));

  // Setting the same screen again ends the old one first and reloads its folder cleanly.
  ASSERT_TRUE(g_StateMgr.SetState(3));
  EXPECT_TRUE(HasSet("TITLE_BUTTONS"));
  EXPECT_TRUE(HasSound("TITLE_CLICK"));

  ASSERT_TRUE(g_StateMgr.SetState(kPlain));
  EXPECT_FALSE(HasSet("TITLE_BUTTONS"));
  EXPECT_FALSE(HasSound("TITLE_CLICK"));
  EXPECT_TRUE(HasSet("TITLE")) << "the set named exactly the prefix is not under it";
  EXPECT_TRUE(HasSet("TITLEX_KEEP"));
}

TEST_F(StateMgrTest, FlagsSkipLoadingOrKeepResources) {
  OpenArchive(Dir("", {}, {Dir("UNKNOWN", {}, {Dir("IMAGES", {}, {Dir("A", {Item("00", "PNG", Frame())})}),
                                               Dir("ANIS", {})})}));
  // No SOUNDS sub-folder: images still load.
  ASSERT_TRUE(g_StateMgr.SetState(kPlain));
  EXPECT_TRUE(HasSet("Unknown_A"));

  ASSERT_TRUE(g_StateMgr.SetState(kPlain, 0, nullptr, kStateNoRemove));
  ASSERT_TRUE(g_StateMgr.SetState(3));  // no TITLE folder here: it still starts
  EXPECT_EQ(static_cast<CBaseState*>(g_StateMgr.GetCurState())->GetRezDir(), nullptr);
  EXPECT_TRUE(HasSet("Unknown_A")) << "kept at the end of a screen set with flag 2";

  // Flag 1 loads nothing, but the end still removes by prefix.
  g_Vex.GetImageMgr()->RemoveImageSets("Unknown", "_");
  ASSERT_TRUE(g_StateMgr.SetState(kPlain, 0, nullptr, kStateNoLoad));
  EXPECT_FALSE(HasSet("Unknown_A"));
  g_Vex.GetImageMgr()->AddImage(1, 1, "Unknown_LATE", 0, 0);
  ASSERT_TRUE(g_StateMgr.SetState(3));
  EXPECT_FALSE(HasSet("Unknown_LATE"));
}

// A whole-page picture of one colour in the chosen format.
std::string Picture(const char* type, BYTE red, BYTE green, BYTE blue) {
  ImageRgba image(64, 48);
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    image.pixels[i] = red;
    image.pixels[i + 1] = green;
    image.pixels[i + 2] = blue;
    image.pixels[i + 3] = 255;
  }
  std::vector<BYTE> out;
  const bool written = std::string(type) == "PNG" ? ImageWrite_Png(image, PngKind::Rgb, false, out)
                                                  : ImageWrite_Jpeg(image, false, 100, out);
  EXPECT_TRUE(written) << type;
  return std::string(out.begin(), out.end());
}

uint32_t PixelOf(CVirtPage* page) {
  DIRECTDRAWSURFACE3* s = page->GetSurface()->GetSurface();
  return Picture(*g_DDraw, s)[size_t(10) * s->Width() + 10] & 0xFFFFFF;
}

// Is the page pixel (red in the low byte) mostly red (1), mostly blue (2) or neither (0)?
int Hue(uint32_t pixel) {
  const int r = pixel & 0xFF, b = pixel >> 16 & 0xFF;
  return r > 200 && b < 60 ? 1 : b > 200 && r < 60 ? 2 : 0;
}

TEST_F(StateMgrTest, LoadScreenTakesTheFirstFormatFoundIntoTheChosenPage) {
  OpenArchive(Dir("", {}, {Dir("TITLE", {}, {Dir("SCREENS", {Item("BOTH", "PNG", Picture("PNG", 0, 0, 255)),
                                                              Item("BOTH", "JPG", Picture("JPG", 255, 0, 0)),
                                                              Item("ONLYPNG", "PNG", Picture("PNG", 0, 0, 255)),
                                                              Item("BROKEN", "PNG", "not a picture")})})}));
  ASSERT_TRUE(g_StateMgr.SetState(3));
  auto* state = static_cast<CBaseState*>(g_StateMgr.GetCurState());
  CPageMgr* pages = g_Vex.GetPageMgr();

  ASSERT_TRUE(state->LoadScreen("BOTH", 2, false));
  EXPECT_EQ(Hue(PixelOf(pages->GetBackPage())), 1) << "the JPG comes before the PNG";
  EXPECT_STREQ(state->GetScreenName(), "BOTH");

  ASSERT_TRUE(state->LoadScreen("ONLYPNG", 1, true));
  EXPECT_EQ(Hue(PixelOf(pages->GetWorkPage())), 2);
  EXPECT_EQ(Hue(PixelOf(pages->GetBackPage())), 1) << "page 1 is the work page";

  for (const char* name : {"MISSING", "BROKEN", ""}) EXPECT_FALSE(state->LoadScreen(name, 2, false)) << name;
  EXPECT_FALSE(state->LoadScreen(nullptr, 2, false));
  EXPECT_STREQ(state->GetScreenName(), "ONLYPNG");

  // A screen without a folder has no pictures.
  ASSERT_TRUE(g_StateMgr.SetState(kPlain));
  EXPECT_FALSE(static_cast<CBaseState*>(g_StateMgr.GetCurState())->LoadScreen("BOTH", 2, false));
}

TEST_F(StateMgrTest, ScreenChangeRebuildsTheScreensImagesAndFailsWhenTheyCannotBe) {
  OpenArchive(Dir("", {}, {Dir("TITLE", {}, {Dir("IMAGES", {}, {Dir("A", {Item("00", "PNG", Frame())})})}),
                           Dir("UNKNOWN", {}, {Dir("SOUNDS", {})})}));
  ASSERT_TRUE(g_StateMgr.SetState(kPlain));
  EXPECT_TRUE(static_cast<CBaseState*>(g_StateMgr.GetCurState())->OnScreenChange()) << "no IMAGES folder";
  ASSERT_TRUE(g_StateMgr.SetState(3));
  auto* title = static_cast<CBaseState*>(g_StateMgr.GetCurState());
  EXPECT_TRUE(title->OnScreenChange());
  EXPECT_TRUE(title->OnRestore());
  EXPECT_TRUE(HasSet("TITLE_A"));

  g_StateMgr.Term();
  CBaseState orphan;  // a screen whose engine has gone
  ASSERT_TRUE(orphan.Init(3, 0, nullptr, 0));
  g_Vex.Term();
  EXPECT_FALSE(orphan.OnScreenChange());
  EXPECT_FALSE(orphan.OnScreenChange()) << "the guard is released after a failure";
  orphan.Term();
}

// The status line lands in the strip 20 pixels high at the bottom of both pages and nowhere else.
TEST_F(StateMgrTest, StatusLineDrawsAtTheBottomOfBothPages) {
  ASSERT_TRUE(CFenFont::InitFreeTypeLibrary());
  ASSERT_NE(g_FenText.LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "ARIAL", false, 0, true, false, 3000),
            nullptr);
  ASSERT_TRUE(g_StateMgr.SetState(3));
  auto* state = static_cast<CBaseState*>(g_StateMgr.GetCurState());
  CPageMgr* pages = g_Vex.GetPageMgr();
  for (CVirtPage* page : {pages->GetWorkPage(), pages->GetBackPage()})
    page->GetSurface()->Fill(0);

  EXPECT_TRUE(state->DrawStatusInfo(" X"));
  for (CVirtPage* page : {pages->GetWorkPage(), pages->GetBackPage()}) {
    DIRECTDRAWSURFACE3* s = page->GetSurface()->GetSurface();
    const std::vector<uint32_t> pixels = Picture(*g_DDraw, s);
    int above = 0, strip = 0;
    for (int y = 0; y < int(s->Height()); ++y)
      for (int x = 0; x < int(s->Width()); ++x)
        if (pixels[size_t(y) * s->Width() + x] & 0xFFFFFF) (y >= int(s->Height()) - 20 ? strip : above)++;
    EXPECT_GT(strip, 0);
    EXPECT_EQ(above, 0);
  }
  g_FenText.Term();
  CFenFont::TermFreeTypeLibrary();
}

TEST(StatusLine, NeedsTheEnginesPages) {
  CBaseState state;
  EXPECT_FALSE(state.DrawStatusInfo(""));
}

int g_behaviourCalls = 0;
int CountCall(CDynamic*) {
  ++g_behaviourCalls;
  return 1;
}

TEST_F(StateMgrTest, UpdateRunsOneEngineFrameOnlyWhenTheEngineMayDraw) {
  g_Vex.GetLogicMgr()->AddLogic(&CountCall, "Count", 0);
  ASSERT_NE(g_Vex.GetDynamicMgr()->AddSprite(1, 10, 10, 5, "Count", 0), nullptr);
  // A plain screen: the title presents its first picture while it starts.
  ASSERT_TRUE(g_StateMgr.SetState(kPlain));
  auto* state = static_cast<CBaseState*>(g_StateMgr.GetCurState());
  g_behaviourCalls = 0;

  g_Vex.SetNoDraw();
  EXPECT_FALSE(state->UpdateVex32());
  EXPECT_EQ(g_behaviourCalls, 0);
  EXPECT_TRUE(DDrawMemory_Display().screen.empty()) << "nothing presented";

  g_Vex.ClearNoDraw();
  EXPECT_TRUE(state->OnUpdate());
  EXPECT_EQ(g_behaviourCalls, 1);
  EXPECT_FALSE(DDrawMemory_Display().screen.empty());
}

}  // namespace

// Every bar menu driven under a hostile language file: each text key holds conversions, overlong
// text or multibyte letters across the cut. Every menu opens, every button is hovered, and every
// text drawn stays whole UTF-8 within its room (the sanitizers watch the buffers).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "BarMenuFixture.h"
#include "base/fen/FenInfoLoad.h"
#include "game/town/HouseData.h"
#include "game/town/House.h"
#include "game/town/MapPlot.h"
#include "vex/LogicMgr.h"

namespace {

// Registered by SetUp under the name DoNothing; it leaves the object untouched and returns 1.
int NoLogic(CDynamic*) { return 1; }

// Takes the length of each letter from its lead byte, then requires that many bytes in total, the
// rest of the form 10xxxxxx. A text cut after the \xC3 of "\xC3\xA9" needs two bytes, has one, and
// fails. An empty text passes. Only lengths and byte forms are checked, not which letters they
// spell.
bool WholeUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    // Must come before the inner loop: it keeps s[i + k] inside the text, and by refusing n == 0
    // (a stray continuation byte, say) it keeps i advancing.
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

class BarMenuHostileTest : public BarMenuTest {
 protected:
  void SetUp() override {
    BarMenuTest::SetUp();
    engine.vex.GetLogicMgr()->AddLogic(NoLogic, "DoNothing", 0);
    AddLotRoadArt();
    for (const char* meter : {"MONEY", "WORKERS", "MATERIALS", "TECHS"})
      AddFrames((std::string("GAME_BAR_METERS_") + meter).c_str(), 2, 200, 16);
    std::ifstream in(std::string(ARDV_SOURCE_DIR) + "/content/images.tsv");
    // Every button set of the content list, so that every menu shows all of its buttons.
    for (std::string line; std::getline(in, line);) {
      // rfind with position 0 is a prefix test: it looks only at the start of the line.
      if (line.rfind("GAME_BAR_BUTTONS_", 0) != 0 && line.rfind("GAME_BAR_RES_BUTTONS_", 0) != 0) continue;
      const std::string set = line.substr(0, line.find('\t'));
      if (!engine.vex.GetImageMgr()->GetImageSet(set.c_str())) AddButton(set.c_str());
    }
    g_Player.AddMoney(5000000, false);
    g_Player.AddWorkers(60);
    g_Player.AddTechs(60);
    g_Player.AddMaterials(500000);
  }
  void TearDown() override {
    // The texts are global, so hostile ones left here would reach whatever test runs next.
    g_FenInfo.Clear();
    BarMenuTest::TearDown();
  }
  // The selected lot as the menu type expects it.
  static void Prepare(int type) {
    // Lot settings by menu type. A type without a row, such as 1 or 31, keeps model 0 and state 0.
    struct {
      int type, model, state;
    } const rows[] = {{13, 1, 0}, {15, 7, 0}, {16, 1, 0}, {17, 1, 3}, {18, 1, 7}, {20, 1, 0}, {26, 33, 14},
                      {27, 46, 0}, {28, 10, 0}, {29, 1, 22}, {35, 39, 27}};
    int model = 0, state = 0;
    for (const auto& r : rows)
      if (r.type == type) {
        model = r.model;
        state = r.state;
      }
    // The order matters: the house is laid first, then its state is set, and a job starts last on
    // the finished lot.
    g_MapMgr.InitPlotHouse(0, model, 1, false, true);
    Selected().SetStateSpecial(state);
    if (type == 16) Selected().StartUpgradeJob();
    if (type == 6) g_Player.StartGetWorkers(0);
    if (type == 7) g_Player.StartGetMaterials(0);
    if (type == 34) g_Player.StartGetTechs(0);
  }
};

TEST_F(BarMenuHostileTest, EveryMenuDrawsWholeTextsWithinTheirRoomUnderHostileStrings) {
  std::string multibyte;
  // Gives 280 bytes with letters starting at even offsets; the last hostile text puts an x in
  // front, so there they start at odd ones. A cut at 255 bytes splits a letter of the first, a cut
  // at 254 a letter of the second.
  for (int i = 0; i < 140; ++i) multibyte += "\xC3\xA9";
  const std::string hostile[] = {"%n%s%s%s%i", std::string(600, 'x'), "%99999d %1$s %p", multibyte + "%s",
                                 "x" + multibyte};
  std::ifstream english(std::string(ARDV_SOURCE_DIR) + "/content/archive/INFO/LANG-ENGLISH.FIF");
  std::vector<std::string> keys;
  // CURRENCY and THOUSANDS keep out of the hostile file, along with any key that begins with
  // either word.
  for (std::string line; std::getline(english, line);)
    if (line.rfind("ID=", 0) == 0 && line.rfind("ID=CURRENCY", 0) != 0 && line.rfind("ID=THOUSANDS", 0) != 0)
      keys.push_back(line.substr(3));
  const int types[] = {1, 2, 3, 6, 7, 9, 10, 11, 12, 13, 15, 16, 17, 18, 20, 21, 22, 26, 27, 28, 29, 31, 32, 33, 34, 35};
  for (const std::string& text : hostile) {
    std::string language;
    for (const std::string& key : keys) language += "[string]\nID=" + key + "\nval=" + text + "\n";
    g_FenInfo.Clear();
    ASSERT_TRUE(g_FenInfo.LoadFromBuf(language.data(), int32_t(language.size())));
    for (int type : types) {
      SCOPED_TRACE(type);
      // Ends what Prepare started for types 6, 7 and 34, so that each type begins with none of the
      // three under way.
      g_Player.GetWorkersResGet()->Term();
      g_Player.GetMaterialsResGet()->Term();
      g_Player.GetTechsResGet()->Term();
      Prepare(type);
      // Cleared before the menu opens, so the checks below cover the texts of the opening as well
      // as those of the hovers.
      PlateLog().Clear();
      MovePointer(-100, -100);
      ASSERT_TRUE(g_Bar.SetMenu(type, false)) << type;
      std::vector<int> ids;
      // Only ids are gathered. Each control is looked up again before its hover, so no pointer is
      // kept across an Update that could remove it.
      for (int id = 3000; id <= 5999; ++id)
        if (Control(id)) ids.push_back(id);
      for (int id : ids) {
        CFenGuiCtrl* c = Control(id);
        if (!c || !g_Bar.GetMenuMgr().GetCurMenu()) break;
        MovePointer(c->GetCenterX(), 704);
        g_Bar.GetMenuMgr().GetCurMenu()->Update();
      }
      for (const std::string& t : PlateLog().texts) {
        EXPECT_LE(t.size(), 510u);
        EXPECT_TRUE(WholeUtf8(t)) << t.size();
      }
      // The menu closes and the job of type 16 ends before the next Prepare lays a new house on
      // the lot.
      g_Bar.SetMenu(0, false);
      Selected().TermJob();
    }
  }
}

// With the shipped words, a repair under way and the repair plate name the damage as a fault of
// the house, not as a bare word ("REPAIRING PEST").
TEST_F(BarMenuHostileTest, ARepairNamesTheDamageInTheShippedWords) {
  std::ifstream in(std::string(ARDV_SOURCE_DIR) + "/content/archive/INFO/LANG-ENGLISH.FIF", std::ios::binary);
  // Binary mode hands the loader the bytes exactly as they are on disk, line ends included.
  const std::string english((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(g_FenInfo.LoadFromBuf(english.data(), int32_t(english.size())));
  const struct {
    int category;
    const char* said;
  } cases[] = {{1, "REPAIRING PLUMBING DAMAGE"},
               {2, "REPAIRING ELECTRICAL DAMAGE"},
               {3, "REPAIRING STRUCTURAL DAMAGE"},
               {4, "REPAIRING PEST DAMAGE"}};
  for (const auto& c : cases) {
    Prepare(13);
    // The damage has to be on the house before the repair starts, as the category decides the
    // words expected on the plate.
    Selected().GetHouse()->SetDamage(c.category, 0);
    ASSERT_TRUE(Selected().StartRepairJob()) << c.category;
    PlateLog().Clear();
    ASSERT_TRUE(g_Bar.SetMenu(16, false));
    g_Bar.GetMenuMgr().GetCurMenu()->Update();
    bool found = false;
    // Compares the whole text, so a plate with further words around the phrase does not count.
    for (const std::string& t : PlateLog().texts) found = found || t == c.said;
    EXPECT_TRUE(found) << c.said << " not among " << PlateLog().Joined();
    g_Bar.SetMenu(0, false);
    Selected().TermJob();
  }
}

}  // namespace

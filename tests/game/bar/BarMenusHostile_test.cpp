// Every menu of the lot road driven under a hostile language file: texts with wrong conversions,
// "%n", a lone "%", huge widths, 300-character texts and multibyte characters where texts are cut.
// Formats that do not fit fall back to the built-in texts, and nothing drawn is split or too long.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BarMenuFixture.h"
#include "base/fen/FenInfoLoad.h"
#include "game/app/StringKeys.h"
#include "game/town/MapPlot.h"

namespace {

// Whether text is whole UTF-8: no character cut short and no stray continuation byte.
bool IsWholeUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > text.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// The hostile texts, given to the menus' keys in turn.
std::vector<std::string> HostileTexts() {
  std::string euros;
  for (int i = 0; i < 100; ++i) euros += "\xE2\x82\xAC";  // 300 bytes of three-byte characters
  return {
      "%n%n%n",
      "%d and %d",
      "100%",
      "%999999999s",
      "%1000s",
      "%s %s %s %s %s",
      "%2$s",
      std::string(300, 'x'),
      std::string(126, 'a') + euros,
      std::string(254, 'b') + "\xC3\xA9\xC3\xA9",
      euros + "%s",
  };
}

class BarMenusHostileTest : public BarMenuTest {
 protected:
  void SetUp() override {
    BarMenuTest::SetUp();
    AddLotRoadArt();
    const std::vector<std::string> hostile = HostileTexts();
    std::string file;
    size_t i = 0;
    for (const StringKeyInfo& k : kStringKeys) {
      const std::string key = k.key;
      if (key.rfind("FIS_PLOT_", 0) != 0 && key.rfind("FIS_CONSTRUCT_HOUSE_", 0) != 0 &&
          key.rfind("FIS_BASE_", 0) != 0 && key.rfind("FIS_JOB_IN_PROGRESS_", 0) != 0 &&
          key.rfind("FIS_GENERAL_", 0) != 0 && key != "FIS_SHOP_20")
        continue;
      file += "[string]\nID=" + key + "\nval=" + hostile[i++ % hostile.size()] + "\n\n";
    }
    g_FenInfo.Clear();
    ASSERT_TRUE(g_FenInfo.LoadFromBuf(file.data(), int32_t(file.size())));
  }
  void TearDown() override {
    g_FenInfo.Clear();
    BarMenuTest::TearDown();
  }

  // Opens the menu and composes its plate once for every control it made and once for none.
  void DriveMenu(int type) {
    if (!g_Bar.SetMenu(type, false)) return;
    std::vector<int> ids = {0};
    for (CFenGuiCtrl* c = gui.GetFirstControl(); c; c = gui.GetNextControl()) ids.push_back(c->GetID());
    for (int id : ids) {
      CFenGuiCtrl* c = id ? Control(id) : nullptr;
      MovePointer(c ? c->GetCenterX() : 800, 704);
      g_Bar.GetMenuMgr().GetCurMenu()->Update();
      g_Bar.GetMenuMgr().GetCurMenu()->OnDataChange();
    }
    ++menusDriven;
  }

  int menusDriven = 0;
};

TEST_F(BarMenusHostileTest, EveryPlateStaysWholeAndWithinItsRoom) {
  struct {
    int owner, state;
  } const lots[] = {{0, 0}, {0, kPlotForSale}, {1, 0}, {1, kPlotForSale}, {1, kPlotReserved}};
  for (const auto& lot : lots) {
    g_MapMgr.InitPlotHouse(0, 0, lot.owner, false, false);
    Selected().SetStateSpecial(lot.state);
    for (int type : {9, 10, 11}) DriveMenu(type);
  }
  // The job menu with every job type on a house and on a building.
  for (int model : {2, 8}) {
    for (int job = 1; job <= 19; ++job) {
      g_MapMgr.InitPlotHouse(0, model, 1, false, false);
      ASSERT_TRUE(Selected().GetJob()->Init(0, job, job == 3 ? 4 : 0, 100000, 0, 0, false));
      DriveMenu(16);
    }
  }
  EXPECT_GE(menusDriven, 15 + 38 - 4);
  ASSERT_FALSE(PlateLog().texts.empty());
  for (const std::string& text : PlateLog().texts) {
    EXPECT_TRUE(IsWholeUtf8(text)) << text;
    EXPECT_LE(text.size(), 255u) << text;
  }
}

TEST_F(BarMenusHostileTest, FormatsThatDoNotFitShowTheBuiltInTexts) {
  // "FIS_PLOT_6" takes one text; whatever the file holds for it, the button text names the price.
  g_MapMgr.InitPlotHouse(0, 0, 0, false, false);
  Selected().SetStateSpecial(kPlotForSale);
  ASSERT_TRUE(g_Bar.SetMenu(9, false));
  PlateLog().Clear();
  MovePointer(Control(3041)->GetCenterX(), 704);
  g_Bar.GetMenuMgr().GetCurMenu()->Update();
  bool named = false;
  for (const std::string& text : PlateLog().texts) named |= text.find("$25,000") != std::string::npos;
  EXPECT_TRUE(named) << PlateLog().Joined();
}

}  // namespace

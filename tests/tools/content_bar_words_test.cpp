// The words on the bottom bar's pictures against what the game does with them: each purchase
// button names the amount its package delivers.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/town/ResData.h"

// A named namespace: the test files of this folder may share one translation unit.
namespace content_bar_words {

// The words of every caption line that names a whole set ("*" frames), by set.
std::map<std::string, std::string> SetWords() {
  std::ifstream in(ARDV_SOURCE_DIR "/content/captions.tsv", std::ios::binary);
  std::istringstream table(std::string((std::istreambuf_iterator<char>(in)), {}));
  std::map<std::string, std::string> words;
  for (std::string line; std::getline(table, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream cells(line);
    std::string set, frames, look, text;
    std::getline(cells, set, '\t');
    std::getline(cells, frames, '\t');
    std::getline(cells, look, '\t');
    std::getline(cells, text);
    if (frames == "*") words[set] = text;
  }
  return words;
}

std::string Grouped(int n) {
  const std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

TEST(ShippedBarWords, PurchaseButtonsNameTheAmountTheyBuy) {
  const std::map<std::string, std::string> words = SetWords();
  struct SFamily {
    const char* format;
    int count;
    const ResProduct* (*product)(int);
  } families[] = {{"GAME_BAR_RES_BUTTONS_WORKERS_WORK%i", kNumWorkerProducts, RD_GetWorkerProduct},
                  {"GAME_BAR_RES_BUTTONS_TECHS_TECH%i", kNumTechProducts, RD_GetTechProduct},
                  {"GAME_BAR_RES_BUTTONS_MATERIALS_MAT%i", kNumMaterialProducts, RD_GetMaterialProduct}};
  for (const SFamily& f : families)
    for (int i = 0; i < f.count; ++i) {
      char set[64];
      std::snprintf(set, sizeof set, f.format, i + 1);
      const std::string amount = Grouped(f.product(i)->nAmount);
      for (const std::string& name : {std::string(set), std::string(set) + "_DISCOUNT"}) {
        ASSERT_TRUE(words.count(name)) << name;
        const std::string& said = words.at(name);
        // The amount stands as a number of its own at the start of the words.
        EXPECT_EQ(said.rfind(amount, 0), 0u) << name << ": " << said;
        EXPECT_TRUE(said.size() == amount.size() || !std::isdigit(static_cast<unsigned char>(said[amount.size()])))
            << name << ": " << said;
      }
    }
}

// Buttons that a menu shows side by side tell the player apart what they do: the purchase row's
// three bids, the owner's house buttons, the lot's construction buttons.
TEST(ShippedBarWords, ButtonsShownTogetherSayDifferentWords) {
  const std::map<std::string, std::string> words = SetWords();
  const std::vector<std::vector<std::string>> rows = {
      {"BUY", "BUYOFFERLESS", "BUYLOWBALL"},
      {"SELL", "UPGRADE", "REPAIR", "DEMOLISH", "INSPECT", "PERMIT", "PAINT", "LANDSCAPE", "RESTORE", "SAVER"},
      {"SELL", "CONSTRUCTHOUSE", "CONSTRUCTBUILDING", "CONSTRUCTSHOP", "CONSTRUCTLANDMARK", "CONSTRUCTPOWER"},
  };
  for (const std::vector<std::string>& row : rows) {
    std::map<std::string, std::string> said;  // words -> the button that says them
    for (const std::string& button : row) {
      const std::string set = "GAME_BAR_BUTTONS_" + button;
      ASSERT_TRUE(words.count(set)) << set;
      const auto [at, fresh] = said.emplace(words.at(set), set);
      EXPECT_TRUE(fresh) << set << " and " << at->second << " both say \"" << at->first << "\"";
    }
  }
}

}  // namespace content_bar_words

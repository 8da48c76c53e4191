// Localised texts as formats: which texts fit which arguments, what the checked formatting prints,
// that it stays inside the caller's room, and that a hostile text falls back to the caller's default.
#include "base/fen/FenInfoFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/fen/FenInfoLoad.h"
#include "base/fen/FenInfoTestSupport.h"
#include "base/fen/FenLog.h"
#include "base/platform/MFCString.h"

namespace {

template <typename... Args>
std::vector<CFenFormatArg> ArgList(const Args&... args) {
  return {CFenFormatArg(args)...};
}

template <typename... Args>
std::string Format(const char* format, const Args&... args) {
  const auto list = ArgList(args...);
  char out[128];
  FenFormatChecked(out, sizeof out, format, list.data(), list.size());
  return out;
}

}  // namespace

TEST(FenInfoFormat, WhichTextsFit) {
  const CString name("Ann");
  const std::string town = "Velmoor";
  const int number = 3;
  struct Case {
    const char* format;
    std::vector<CFenFormatArg> args;
    bool fits;
  } cases[] = {
      {"plain text", {}, true},
      {"%d of %s", ArgList(number, "x"), true},
      {"%s", ArgList(number), false},  // a string conversion where a number is passed
      {"%d", ArgList("x"), false},
      {"%f", ArgList(number), false},
      {"%d", ArgList(2.5), false},
      {"%n", ArgList(number), false},
      {"%d %d", ArgList(number), false},  // more conversions than arguments
      {"%d", ArgList(number, number), true},  // fewer is harmless
      {"100%%", {}, true},
      {"%1$d", ArgList(number), false},  // no reordering
      {"%", {}, false},
      {"50% off", {}, false},  // "% o" would read a number
      {"%m", {}, false},
      {"%5%", {}, false},
      {"%-+ #0'8.3f", ArgList(1.0), true},
      {"%hhd %hd %ld %lld %jd %zu %Lf", ArgList(1, 2, 3, 4, 5, 6u, 7.0), true},  // lengths ignored
      {"%*d", ArgList(5, 1), true},
      {"%*d", ArgList("5", 1), false},
      {"%.*s", ArgList(3, "abc"), true},
      {"%.*s", ArgList(3), false},
      {"%1024d", ArgList(1), true},
      {"%1025d", ArgList(1), false},
      {"%.99999999999999999999f", ArgList(1.0), false},
      {"%c%c", ArgList('a', true), true},
      {"%p %p", ArgList(static_cast<const void*>(&number), "s"), true},
      {"%p", ArgList(number), false},
      {"%s and %s", ArgList(name, town), true},
      {"%u %x", ArgList(static_cast<uint8_t>(1), static_cast<int64_t>(2)), true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FenFormatFits(c.format, c.args.data(), c.args.size()), c.fits) << c.format;
  EXPECT_FALSE(FenFormatFits(nullptr, nullptr, 0));
}

TEST(FenInfoFormat, ValuesPrintAtTheirOwnType) {
  EXPECT_EQ(Format("%u", -1), "4294967295");  // an int seen as unsigned, as in C
  EXPECT_EQ(Format("%x", static_cast<int64_t>(-1)), "ffffffffffffffff");
  EXPECT_EQ(Format("%d", 4294967295u), "-1");
  EXPECT_EQ(Format("%d", 5000000000LL), "5000000000");  // no truncation to the text's int
  EXPECT_EQ(Format("%hd", 70000), "70000");
  EXPECT_EQ(Format("%u", static_cast<uint8_t>(200)), "200");
  EXPECT_EQ(Format("[%-5d|%05.1f|%+d]", 3, 3.14159, 7), "[3    |003.1|+7]");
  EXPECT_EQ(Format("[%*d][%-*d]", -4, 7, 3, 8), "[7   ][8  ]");  // a negative width left-justifies
  EXPECT_EQ(Format("%.*s", 3, "abcdef"), "abc");
  EXPECT_EQ(Format("%.*s", -1, "abcdef"), "abcdef");  // a negative precision counts as none
  EXPECT_EQ(Format("%c%c", 'o', 'k'), "ok");
  EXPECT_EQ(Format("%s", static_cast<const char*>(nullptr)), "(null)");
  EXPECT_EQ(Format("%d%% of %s", 5, CString("it")), "5% of it");
  EXPECT_EQ(Format("%*d", 1000000, 1).size(), 127u);  // a huge width from an argument is capped, and cut
  EXPECT_EQ(Format("%s", "does not fit", 1), "does not fit");
  EXPECT_EQ(Format("%s %s", "does not fit"), "");
}

TEST(FenInfoFormat, StaysInsideTheRoom) {
  const auto args = ArgList("abcdefghij", 123456);
  for (size_t room : {size_t(1), size_t(2), size_t(5), size_t(8), size_t(16), size_t(17), size_t(30)}) {
    char out[40];
    std::memset(out, '#', sizeof out);
    const int n = FenFormatChecked(out, room, "%s-%d", args.data(), args.size());
    const std::string whole = "abcdefghij-123456";
    EXPECT_EQ(std::string(out), whole.substr(0, room - 1)) << room;
    EXPECT_EQ(n, static_cast<int>(std::min(whole.size(), room - 1))) << room;
    for (size_t i = room; i < sizeof out; ++i) ASSERT_EQ(out[i], '#') << "room " << room << " byte " << i;
  }
  char untouched = '#';
  EXPECT_EQ(FenFormatChecked(&untouched, 0, "x", nullptr, 0), 0);
  EXPECT_EQ(untouched, '#');
}

class FenInfoFormatGlobal : public ::testing::Test {
 protected:
  void SetUp() override {
    g_FenInfo.Clear();
    ASSERT_TRUE(g_Log.Init((folder / "game.log").c_str(), true, true));
  }
  void TearDown() override {
    g_Log.Term();
    g_FenInfo.Clear();
  }
  static void SetText(const char* key, const std::string& text) {
    const std::string entry = std::string("[string]\nID=") + key + "\nval=" + text + "\n";
    ASSERT_TRUE(g_FenInfo.LoadFromBuf(entry.data(), static_cast<int32_t>(entry.size())));
  }
  std::string LastLogLine() const { return g_Log.GetLastLine() ? g_Log.GetLastLine() : ""; }

  TempFolder folder;
};

TEST_F(FenInfoFormatGlobal, LocalisedTextIsTheFormat) {
  SetText("FIS_MONEY", "%s has $%d");
  char out[64];
  EXPECT_EQ(fifsprintf(out, "FIS_MONEY", "%s: %d", "Ann", 250), 12);
  EXPECT_STREQ(out, "Ann has $250");
  EXPECT_EQ(LastLogLine(), "");
  EXPECT_EQ(fifsprintf(out, "FIS_MISSING", "%s: %d", "Ann", 250), 8);  // no entry: the caller's default
  EXPECT_STREQ(out, "Ann: 250");
  EXPECT_EQ(fifsprintf(out, "FIS_MISSING", nullptr, "Ann"), 0);
  EXPECT_STREQ(out, "");
  std::strcpy(out, "stale");
  EXPECT_EQ(fifsprintf(out, nullptr, "%s", "Ann"), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(fifsprintf(nullptr, 10, "FIS_MONEY", "%s", "Ann"), 0);

  char small[6];
  EXPECT_EQ(fifsprintf(small, "FIS_MONEY", "%s", "Ann", 250), 5);  // the array's own size is the room
  EXPECT_STREQ(small, "Ann h");
}

TEST_F(FenInfoFormatGlobal, HostileTextFallsBackToTheDefault) {
  const char* const hostile[] = {
      "%s%s%s%s%s",          // strings where a number is passed, and too many of them
      "Total: %n",           // a write through the argument list
      "%d %d %d",            // more conversions than arguments
      "%1$s",                // positional arguments
      "%99999999d",          // a width that only costs time
      "trailing %",
      "%s",
  };
  for (const char* text : hostile) {
    SetText("FIS_SCORE", text);
    char out[32];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(fifsprintf(out, "FIS_SCORE", "Score %d", 40), 8) << text;
    EXPECT_STREQ(out, "Score 40") << text;
    EXPECT_NE(LastLogLine().find("WARNING - "), std::string::npos) << text;
    EXPECT_NE(LastLogLine().find("FIS_SCORE"), std::string::npos) << text;
    g_FenInfo.Clear();
    g_Log.printf("next\n");
  }
  // A default that does not fit either gives the empty text.
  SetText("FIS_SCORE", "%s");
  char out[32] = "stale";
  EXPECT_EQ(fifsprintf(out, "FIS_SCORE", "%s", 40), 0);
  EXPECT_STREQ(out, "");
  EXPECT_NE(LastLogLine().find("ERROR - "), std::string::npos);
}

TEST_F(FenInfoFormatGlobal, TextsAreCutTo254Characters) {
  const std::string longText(300, 'a');
  SetText("FIS_LONG", longText + "%d");  // the cut also removes the conversion
  char big[512];
  EXPECT_EQ(fifsprintf(big, "FIS_LONG", "x%d", 1), 254);
  EXPECT_EQ(std::string(big), longText.substr(0, 254));

  EXPECT_EQ(fifstrcpy(big, "FIS_LONG"), big);
  EXPECT_EQ(std::string(big), longText.substr(0, 254));
  char small[4];
  EXPECT_EQ(fifstrcpy(small, "FIS_LONG"), small);
  EXPECT_STREQ(small, "aaa");
  EXPECT_STREQ(fifstrcpy(small, "FIS_MISSING"), "");
  EXPECT_EQ(fifstrcpy(small, nullptr), nullptr);
  EXPECT_EQ(fifstrcpy(nullptr, 4, "FIS_LONG"), nullptr);
}

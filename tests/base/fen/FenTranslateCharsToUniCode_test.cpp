// Code-page table loading through the resource interface, and the look-ups.
#include "base/fen/FenRez.h"
#include "base/fen/FenTranslateCharsToUniCode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

// Resources held in memory; hands out whole items in new[] buffers as the real one does.
class MemoryRez : public CFenRez {
 public:
  std::map<std::string, std::string> items;
  bool returnNullData = false;
  int calls = 0;

  bool Get(const char* name, void** data, LONG* size, char** foundName, int* foundNameSize) override {
    ++calls;
    EXPECT_EQ(foundName, nullptr);
    EXPECT_EQ(foundNameSize, nullptr);
    EXPECT_NE(size, nullptr);
    if (size) {
      EXPECT_LT(*size, 0);  // the whole item is asked for
    }
    const auto it = items.find(name);
    if (it == items.end() || !data || *data) return false;
    if (!returnNullData && !it->second.empty()) {
      char* buf = new char[it->second.size()];
      std::memcpy(buf, it->second.data(), it->second.size());
      *data = buf;
    }
    *size = static_cast<LONG>(it->second.size());
    return true;
  }
};

std::unique_ptr<CFenTranslateCharsToUniCode> Load(const std::string& text, bool expectOk = true) {
  MemoryRez rez;
  rez.items["tables\\cp.txt"] = text;
  auto table = std::make_unique<CFenTranslateCharsToUniCode>();
  EXPECT_EQ(table->LoadTable(&rez, "tables\\cp.txt"), expectOk) << text;
  return table;
}

}  // namespace

TEST(FenTranslateCharsToUniCode, IdentityUntilLoaded) {
  auto table = std::make_unique<CFenTranslateCharsToUniCode>();
  for (DWORD code : {0u, 0x41u, 0x80u, 0xFFFFu}) EXPECT_EQ(table->ToUniCode(static_cast<WORD>(code)), code);
  EXPECT_EQ(table->FromUniCode(0x1234), 0x1234);
}

TEST(FenTranslateCharsToUniCode, TableLines) {
  struct Case {
    const char* text;
    WORD code;
    WORD want;
  } cases[] = {
      {"0x00E9 , 0X00c9\n", 0xE9, 0xC9},  // blanks and either case
      {"0x0080,0x20AC", 0x80, 0x20AC},   // no line end needed
      {"0x0080,\n0x20AC\n", 0x80, 0x80},  // broken line: discarded
      {"0x0080,0x20AC 0x0080,0x1111\r\n", 0x80, 0x20AC},  // the second entry is ignored
      {"0x0080,0x20AC\r\n0x0080,0x1111\r\n", 0x80, 0x1111},  // a later line wins
      {"code 0x0041, to 0x0042 # comment\n", 0x41, 0x42},  // other text is skipped
      {"0x0041 -> 0x0042\n", 0x41, 0x41},  // but the comma is needed
      {"\xC3\xA9 0x0041,0x00\xC3\xA9" "42\n", 0x41, 0x42},  // bytes from 0x80 never fit
      {"0x0041,0x00g42\n", 0x41, 0x42},  // a non-digit is skipped, not a failure
      {"0x0041;0x0042\n", 0x41, 0x41},
      {"0xFFFF,0xabcd", 0xFFFF, 0xABCD},
  };
  for (const auto& c : cases) {
    auto table = Load(c.text);
    EXPECT_EQ(table->ToUniCode(c.code), c.want) << c.text;
  }
}

TEST(FenTranslateCharsToUniCode, FromUniCode) {
  auto table = Load("0x0041,0x0042\n0x0043,0x0042\n");
  // Three codes now give 0x42; the lowest wins. No code gives 0x41 or 0x43 any more.
  EXPECT_EQ(table->FromUniCode(0x42), 0x41);
  EXPECT_EQ(table->FromUniCode(0x41), 0xFFFF);
  EXPECT_EQ(table->FromUniCode(0x43), 0xFFFF);
  EXPECT_EQ(table->FromUniCode(0x44), 0x44);
}

TEST(FenTranslateCharsToUniCode, LoadFailures) {
  MemoryRez rez;
  rez.items["empty"] = "";
  rez.items["table"] = "0x0041,0x0042";
  auto table = std::make_unique<CFenTranslateCharsToUniCode>();
  EXPECT_FALSE(table->LoadTable(nullptr, "table"));
  EXPECT_FALSE(table->LoadTable(&rez, nullptr));
  EXPECT_EQ(rez.calls, 0);
  EXPECT_FALSE(table->LoadTable(&rez, "missing"));
  EXPECT_FALSE(table->LoadTable(&rez, "empty"));
  rez.returnNullData = true;
  EXPECT_FALSE(table->LoadTable(&rez, "table"));
  EXPECT_EQ(table->ToUniCode(0x41), 0x41);
  rez.returnNullData = false;
  EXPECT_TRUE(table->LoadTable(&rez, "table"));
  EXPECT_EQ(table->ToUniCode(0x41), 0x42);
  // A table without a single entry still loads.
  Load("nothing here\n");
}

TEST(FenTranslateCharsToUniCode, CalcVal) {
  EXPECT_EQ(CFenTranslateCharsToUniCode::CalcVal('2', '0', 'a', 'c'), 0x20AC);
  EXPECT_EQ(CFenTranslateCharsToUniCode::CalcVal('f', 'f', 'f', 'f'), 0xFFFF);
  EXPECT_EQ(CFenTranslateCharsToUniCode::CalcVal('0', '0', '0', '0'), 0);
}

// The English language strings and the key list the code formats them with: every listed key is in
// the file, every key of the file is listed, and each text's conversions take exactly the arguments
// the list declares.
#include "game/app/StringKeys.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "base/fen/FenInfo.h"

namespace {

// The argument kinds of a printf format: "s" per text, "i" per integer, "?" for anything else.
std::string ConversionKinds(const std::string& format) {
  std::string kinds;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    ++i;
    if (i < format.size() && format[i] == '%') continue;
    while (i < format.size() && std::string("-+ #0123456789.lh").find(format[i]) != std::string::npos) ++i;
    if (i >= format.size()) return kinds + "?";
    const char c = format[i];
    kinds += c == 's' ? "s" : std::string("diuxXc").find(c) != std::string::npos ? "i" : "?";
  }
  return kinds;
}

}  // namespace

TEST(StringKeys, ConversionKindsReader) {
  EXPECT_EQ("", ConversionKinds("100%% sure"));
  EXPECT_EQ("si", ConversionKinds("%s has %02i"));
  EXPECT_EQ("?", ConversionKinds("%n"));
  EXPECT_EQ("?", ConversionKinds("cut %"));
}

TEST(StringKeys, FileAndListAgree) {
  std::ifstream in(std::string(ARDV_SOURCE_DIR) + "/content/archive/INFO/LANG-ENGLISH.FIF", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty());
  CFenInfo info;
  ASSERT_TRUE(info.LoadFromBuf(text.data(), int32_t(text.size()), nullptr));
  CFenInfoType* strings = info.GetType("string");
  ASSERT_NE(nullptr, strings);
  std::set<std::string> listed;
  for (const StringKeyInfo& entry : kStringKeys) {
    EXPECT_TRUE(listed.insert(entry.key).second) << "listed twice: " << entry.key;
    const char* value = info.GetValString("string", "ID", entry.key, "val", nullptr, true);
    ASSERT_NE(nullptr, value) << "not in the file: " << entry.key;
    EXPECT_EQ(entry.arguments, ConversionKinds(value)) << entry.key;
  }
  for (CFenInfoElem* elem = strings->GetFirstElem(); elem; elem = elem->Next()) {
    const char* id = elem->GetVal("ID", nullptr);
    ASSERT_NE(nullptr, id);
    EXPECT_EQ(1u, listed.count(id)) << "not listed in StringKeys.h: " << id;
  }
}

// A text the player reads never starts with its own key run together ("Nouserdatafolder: ..."
// for ERROR_NOUSERDATAFOLDER); a short ordinary word that happens to end the key ("Offer: %s")
// is a real label.
TEST(StringKeys, NoTextStartsWithItsOwnKey) {
  std::ifstream in(std::string(ARDV_SOURCE_DIR) + "/content/archive/INFO/LANG-ENGLISH.FIF", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CFenInfo info;
  ASSERT_TRUE(info.LoadFromBuf(text.data(), int32_t(text.size()), nullptr));
  CFenInfoType* strings = info.GetType("string");
  ASSERT_NE(nullptr, strings);
  for (CFenInfoElem* elem = strings->GetFirstElem(); elem; elem = elem->Next()) {
    const std::string id = elem->GetVal("ID", "");
    const std::string val = elem->GetVal("val", "");
    std::string word;
    const size_t colon = val.find(':');
    if (colon == std::string::npos || val.substr(0, colon).find(' ') != std::string::npos) continue;
    for (char c : val.substr(0, colon))
      if (std::isalnum(static_cast<unsigned char>(c))) word += char(std::toupper(static_cast<unsigned char>(c)));
    const std::string last = id.substr(id.rfind('_') + 1);
    EXPECT_FALSE(word.size() >= 8 && word == last) << id << " reads \"" << val << "\"";
  }
}

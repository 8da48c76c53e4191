// The image-script reader: header and result codes, command lines and comments, words and operands,
// the name helpers and the dependency record.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "framework/FenFim.h"
#include "framework/FimTestSupport.h"

namespace {

std::vector<std::string> Words(const char* line) {
  std::vector<std::string> out;
  char word[CFimProcessor::kWordSize];
  int pos = 0;
  while (CFimProcessor::GetWord(line, pos, word, sizeof word)) out.push_back(word);
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  char line[CFimProcessor::kLineSize];
  long pos = 0;
  while (CFimProcessor::GetCmd(text.data(), static_cast<long>(text.size()), pos, line)) out.push_back(line);
  return out;
}

}  // namespace

TEST(FimReader, HeaderAndScriptLevelErrors) {
  struct Case {
    std::string script;
    int result;
  } cases[] = {
      {"", FIM_ERR_HEADER},
      {"FIM 1.0", FIM_ERR_HEADER},                     // fewer than 8 bytes
      {"FIM 1.0\n", FIM_ERR_HEADER},                   // nothing after the first line
      {"FIM 1.0 whatever", FIM_ERR_HEADER},            // the first line never ends
      {"XIM 1.0\nstartsize 1 1", FIM_ERR_HEADER},
      {"FIM_1.0\nstartsize 1 1", FIM_ERR_HEADER},
      {"FIM 1.1\nstartsize 1 1", FIM_ERR_VERSION},
      {"FIM 1.0\r\n\r\n   \n", 0},                     // no command line: nothing done
      {"FIM 1.0 rest of line ignored\nstartsize 2 2", 1},  // no final line end
      {"FIM 1.0\nfill 255 0 0\n", FIM_ERR_NO_START},
      {"FIM 1.0\nstartsize 2 2\nstartsize 3 3\n", FIM_ERR_SECOND_START},
      {"FIM 1.0\nstartsize 2 2\nfill 1 2 3\nstartimage A.PNG\n", FIM_ERR_SECOND_START},
      {"FIM 1.0\nstartsize -1 5\n", FIM_ERR_STARTSIZE},
      {"FIM 1.0\nstartsize 5\n", FIM_ERR_STARTSIZE},
      {"FIM 1.0\nstartsize 8193 2\n", FIM_ERR_STARTSIZE},  // beyond the canvas cap
      {"FIM 1.0\nStartSize 10 10\nFILL 1 2 3\n", 2},
      {"FIM 1.0\nstartimage MISSING.PNG\n", FIM_ERR_STARTIMAGE},
      {"FIM 1.0\nstartsize 2 2\nfill 1 2 3\nsparkle\n", FIM_ERR_UNKNOWN_COMMAND},
      {"FIM 1.0\nstartsize 2 2\nfill 1 2\nlight 999\nflip\n", 4},  // failing commands still count
      {"FIM 1.0\nstartsize 2 2\ntext T 0 0 9 9 Sans 1024 1024\n", 2},  // read, fails without a registry
  };
  for (const Case& c : cases) {
    CxImage image;
    EXPECT_EQ(FimTestRun(c.script, image), c.result) << c.script;
  }
  CxImage image;
  EXPECT_EQ(CreateImageFromFimData(nullptr, nullptr, 20, image, 8, 24, nullptr, nullptr, 0), FIM_ERR_HEADER);
}

TEST(FimReader, ErrorsKeepTheWorkDoneBefore) {
  std::string script = "FIM 1.0\nstartsize 4 4\n";
  for (int i = 0; i < 10; ++i) {
    const std::string column = std::to_string(i % 4);
    script += "fill " + std::to_string(i * 10) + " 0 0 " + column + " 0 " + column + " 3\n";
  }
  script += "nonsense 1 2 3\nfill 0 0 255\n";
  CxImage image;
  EXPECT_EQ(FimTestRun(script, image), FIM_ERR_UNKNOWN_COMMAND);
  EXPECT_EQ(FimTestPixel(image, 1, 0), "90,0,0");  // the last good fill of column 1 was i = 9
  EXPECT_EQ(FimTestPixel(image, 0, 1), "80,0,0");

  CxImage sized;
  EXPECT_EQ(FimTestRun("FIM 1.0\nstartsize 0 7\n", sized), 1);  // an empty canvas is still a start
  EXPECT_FALSE(sized.IsValid());
}

TEST(FimReader, CommandLinesAndComments) {
  EXPECT_EQ(Lines("  fill 1 2 3 # red\n\n# whole line\n\t flip\r\n"),
            (std::vector<std::string>{"fill 1 2 3 ", "flip"}));
  // A backslash anywhere before the '#' turns it into an ordinary character.
  EXPECT_EQ(Lines("draw a\\b.png 0 0 # x\n"), (std::vector<std::string>{"draw a\\b.png 0 0 # x"}));
  // A comment that fills its line lets the next line be read as the command.
  EXPECT_EQ(Lines("#c1\n   #c2\nrotate180"), (std::vector<std::string>{"rotate180"}));
  EXPECT_EQ(Lines("# only a comment"), std::vector<std::string>{});
  // 1023 characters make a line; the next character starts the next one.
  const std::string longLine = std::string(1023, 'a') + "bcd\nflip\n";
  const auto cut = Lines(longLine);
  ASSERT_EQ(cut.size(), 3u);
  EXPECT_EQ(cut[0].size(), 1023u);
  EXPECT_EQ(cut[1], "bcd");
}

TEST(FimReader, WordsQuotesAndBackslashes) {
  EXPECT_EQ(Words("draw a\\b.png 0 0 # x"), (std::vector<std::string>{"draw", "ab.png", "0", "0", "#", "x"}));
  EXPECT_EQ(Words("draw \"my pic.png\" 1"), (std::vector<std::string>{"draw", "my pic.png", "1"}));
  EXPECT_EQ(Words("ab\"c d\"e"), (std::vector<std::string>{"abc d", "e"}));  // the closing quote ends the word
  EXPECT_EQ(Words("\"\" x"), (std::vector<std::string>{"", "x"}));
  EXPECT_EQ(Words("\\\" \\\\ a\\ b \"q\\\"uote\""), (std::vector<std::string>{"\"", "\\", "a b", "q\"uote"}));
  EXPECT_EQ(Words("\"unterminated quote"), (std::vector<std::string>{"unterminated quote"}));
  EXPECT_EQ(Words("trailing\\"), (std::vector<std::string>{"trailing"}));
  EXPECT_EQ(Words("   \t "), std::vector<std::string>{});
}

TEST(FimReader, Operands) {
  struct IntCase {
    const char* line;
    bool ok;
    int value;
  } ints[] = {{"12abc", true, 12}, {"abc", true, 0}, {"-7", true, -7}, {"+5", true, 5},
              {"99999999999", true, INT_MAX}, {"-99999999999", true, INT_MIN}, {"", false, 42}};
  for (const IntCase& c : ints) {
    int pos = 0, value = 42;
    EXPECT_EQ(CFimProcessor::GetInt(c.line, pos, value), c.ok) << c.line;
    EXPECT_EQ(value, c.value) << c.line;
  }

  int pos = 0;
  unsigned char r = 1, g = 1, b = 1;
  EXPECT_TRUE(CFimProcessor::GetRGB("300 -5 20", pos, r, g, b));
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 20);
  pos = 0;
  EXPECT_FALSE(CFimProcessor::GetRGB("10 20", pos, r, g, b));  // two words are used up, the colour stays
  EXPECT_EQ(r, 255);
  EXPECT_EQ(pos, 5);

  bool flag = true;
  pos = 0;
  EXPECT_FALSE(CFimProcessor::GetBool("no FALSE", pos, flag));  // "no" is used up and leaves the default
  EXPECT_TRUE(flag);
  EXPECT_TRUE(CFimProcessor::GetBool("no FALSE", pos, flag));
  EXPECT_FALSE(flag);

  struct RegionCase {
    const char* line;
    bool all;
    int xmin, ymin, xmax, ymax;
  } regions[] = {
      {"50 50 10 10", true, 10, 10, 50, 50},   // corners exchanged
      {"-5 -5 5000 5000", true, 0, 0, 99, 79},  // cut to the canvas
      {"3 4 5", false, 0, 0, 99, 79},           // three words: the default stays
      {"200 200 300 300", true, 200, 200, 99, 79},  // wholly outside: an empty region
  };
  for (const RegionCase& c : regions) {
    int xmin = 0, ymin = 0, xmax = 99, ymax = 79;
    pos = 0;
    EXPECT_EQ(CFimProcessor::GetXYMinMax(c.line, pos, xmin, ymin, xmax, ymax, 99, 79), c.all) << c.line;
    EXPECT_EQ(std::vector<int>({xmin, ymin, xmax, ymax}), std::vector<int>({c.xmin, c.ymin, c.xmax, c.ymax})) << c.line;
  }

  CxInterp interp = CxInterp::Bilinear;
  CxOverflow overflow = CxOverflow::Transparent;
  pos = 0;
  EXPECT_TRUE(CFimProcessor::GetCxImageInterpolationMethod("catrom", pos, interp));
  EXPECT_EQ(interp, CxInterp::CatmullRom);
  pos = 0;
  EXPECT_FALSE(CFimProcessor::GetCxImageInterpolationMethod("TRANSPARENT", pos, interp));
  EXPECT_EQ(interp, CxInterp::CatmullRom);
  pos = 0;
  EXPECT_TRUE(CFimProcessor::GetCxImageOverflowMethod("Mirror", pos, overflow));
  EXPECT_EQ(overflow, CxOverflow::Mirror);
}

TEST(FimReader, NameHelpers) {
  EXPECT_FALSE(IsFIMExtension("fim"));
  EXPECT_TRUE(IsFIMExtension("X.FIM"));
  EXPECT_TRUE(IsFIMExtension("xfim"));
  EXPECT_FALSE(IsFIMExtension(nullptr));
  struct FormatCase {
    const char* name;
    int format;
  } formats[] = {{"PIC.2PJ", 10}, {"a.jp2", 10}, {"PIC.BMP", 0}, {"x.Jpg", 3}, {"x.png", 4},
                 {"x.TGA", 6},    {"x.pcx", 7},  {"png", 0},     {"", 0}};
  for (const FormatCase& c : formats) EXPECT_EQ(GetCXImageFormatFromName(c.name), c.format) << c.name;
  EXPECT_EQ(GetCXImageFormatFromName(nullptr), 0);

  struct SwitchCase {
    const char* name;
    int size;
    const char* out;
  } switches[] = {
      {"IMAGES\\SKY.PNG", 64, "IMAGES\\SKY.*"}, {".hidden", 64, ".hidden.*"}, {"DIR.X\\NAME", 64, "DIR.*"},
      {"NAME", 64, "NAME.*"},  {"", 64, ""},
      {"AB.PNG", 4, ""},  // "AB.*" needs five bytes with its terminator
      {"AB.PNG", 5, "AB.*"},
  };
  for (const SwitchCase& c : switches) {
    char out[64] = "unchanged";
    SwitchFileNameExtension(c.name, out, c.size, ".*");
    EXPECT_STREQ(out, c.out) << c.name;
  }
  char out[8] = "keep";
  SwitchFileNameExtension("A.B", out, 0, ".*");
  EXPECT_STREQ(out, "keep");
}

TEST(FimReader, OtherExtensionLookup) {
  FimTestArchive archive({{"IMAGES/SKY.JPG", "jpegbytes"}, {"IMAGES/SEA.PNG", "pngbytes"}});
  char found[1024] = {};
  char* foundPtr = found;
  int foundSize = sizeof found;
  LONG size = -1;
  EXPECT_TRUE(RezGetAlsoCheckWild(archive.Rez(), "images\\sky.png", nullptr, &size, &foundPtr, &foundSize));
  EXPECT_EQ(size, 9);
  EXPECT_EQ(GetCXImageFormatFromName(found), 3);  // the found name carries the item's real type
  size = -1;
  EXPECT_TRUE(RezGetAlsoCheckWild(archive.Rez(), "IMAGES\\SEA.PNG", nullptr, &size, nullptr, nullptr));
  EXPECT_EQ(size, 8);
  EXPECT_FALSE(RezGetAlsoCheckWild(archive.Rez(), "IMAGES\\LAND.PNG", nullptr, &size, nullptr, nullptr));
  EXPECT_FALSE(RezGetAlsoCheckWild(nullptr, "IMAGES\\SEA.PNG", nullptr, &size, nullptr, nullptr));
}

TEST(FimReader, DependencyRecord) {
  CFimDependancyInformation deps;
  CFimProcessor noRecord(8, 24, nullptr, nullptr, 0);
  EXPECT_EQ(noRecord.AddImageDependancy("A.PNG"), 0);
  CFimProcessor run(8, 24, nullptr, &deps, 0);
  EXPECT_NE(run.AddImageDependancy("A.PNG"), 0);
  EXPECT_NE(run.AddImageDependancy("B.PNG"), 0);
  EXPECT_NE(run.AddImageDependancy("a.png"), 0);  // already there without regard to case
  EXPECT_NE(run.AddTextIDDependancy("TITLE"), 0);

  EXPECT_STREQ(deps.GetFirstImage(), "B.PNG");  // the most recent first
  EXPECT_STREQ(deps.GetNextImage(), "A.PNG");
  EXPECT_EQ(deps.GetNextImage(), nullptr);
  EXPECT_STREQ(deps.GetNextImage(), "B.PNG");  // and round again
  EXPECT_STREQ(deps.GetNextTextID(), "TITLE");  // a fresh cursor starts at the first
  EXPECT_EQ(deps.GetNextTextID(), nullptr);
  CFimDependancyInformation empty;
  EXPECT_EQ(empty.GetFirstTextID(), nullptr);
  EXPECT_EQ(empty.GetNextImage(), nullptr);
}

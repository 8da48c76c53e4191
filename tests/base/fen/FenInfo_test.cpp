// The info-file grammar, meta files, the store's look-ups and value conversions, and loading from
// the archive and from loose files.
#include "base/fen/FenInfo.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "base/fen/FenInfoTestSupport.h"
#include "base/fen/FenLog.h"

// The section takes two lines that name the same parameter, so this shows at once what is stored
// as written and what counts as the same name.
TEST(FenInfoGrammar, IndentedParameterKeepsItsBlanksAndFirstDefinitionWins) {
  CFenInfo info;
  const std::string text = "[Game]\n  Speed = 3 # fast enough\nspeed=5\n";
  ASSERT_TRUE(info.LoadFromBuf(text.data(), static_cast<int32_t>(text.size())));
  // The dump joins name and value with a bare '=', so "Speed = 3 " means the name was stored as
  // "Speed " and the value as " 3 ". The two blanks of indentation and the comment are gone, and
  // speed=5 was refused as a repeat of "Speed ".
  EXPECT_EQ(Dump(info), "Game|\nGame|Speed = 3 \n");
  // Only comparisons and conversions disregard the blanks.
  EXPECT_STREQ(info.GetVal("game", nullptr, nullptr, "SPEED", "none"), " 3 ");
  EXPECT_EQ(info.GetValInt("game", nullptr, nullptr, "SPEED", 0), 3);
}

TEST(FenInfoGrammar, LineEndsReadAlike) {
  // The last line of the input, "z=", has neither a value nor a line end, yet it must still be
  // stored with an empty value.
  const std::string want = "A|\nA|x=1\nA|y=2\nB|\nB|z=\n";
  // The zero byte needs the count-and-character constructor, because the literal "\0" would give
  // an empty string and join all the lines into one. The last separator mixes styles and produces
  // blank lines, which must add nothing to the store.
  for (const std::string& sep : {std::string("\n"), std::string("\r\n"), std::string("\r"), std::string(1, '\0'),
                                 std::string("\n\n\r\n")}) {
    // Joining as std::string keeps embedded zero bytes, and ParseAndDump passes the length
    // separately, so a zero byte ends a line here and not the whole read.
    const std::string text = "[A]" + sep + "x=1" + sep + "y=2" + sep + "[B]" + sep + "z=";  // no final line end
    EXPECT_EQ(ParseAndDump(text), want) << "separator of " << sep.size() << " bytes";
  }
}

// Each text is parsed into a fresh store with no virtual name, so no case can be affected by the
// one before it.
TEST(FenInfoGrammar, ParameterLines) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"[S]\na=b=c", "S|\nS|a=b=c\n"},
      {"[S]\n=x\nnoequals\nk=", "S|\nS|k=\n"},  // nameless and '='-less lines dropped, empty value kept
      {"before=1\n[S]\nafter=2", "S|\nS|after=2\n"},  // nothing outside a section
      {"[S]\nName=1\n  NAME  =2\nname\t=3", "S|\nS|Name=1\n"},  // a repeat, trimmed and in any case
      {"[S]\n'q'=\"v\"", "S|\nS|'q'=\"v\"\n"},                   // quotes are ordinary characters
      {"[S]\nk= v \t", "S|\nS|k= v \t\n"},                       // trailing blanks stay
  };
  for (const auto& c : cases) EXPECT_EQ(ParseAndDump(c.text), c.want) << c.text;
}

// Dump writes the type name once per section, so a repeated line such as "B|" stands for two
// sections under one type. That is how "[B]\n[A]\n[b]" gives B, B, A: the third section joins the
// first type instead of starting a new one.
TEST(FenInfoGrammar, SectionLines) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"[Game] ignored\nk=1", "Game|\nGame|k=1\n"},
      {"[S]\na=1\n[Broken\nb=2\n[T]\nc=3", "S|\nS|a=1\nT|\nT|c=3\n"},  // b is dropped with its section
      {"[ Game ]\na=1\n[GAME]\nb=2", " Game |\n Game |a=1\n Game |\n Game |b=2\n"},  // one type, name as first written
      {"[B]\n[A]\n[b]", "B|\nB|\nA|\n"},  // types in order of first appearance
      {"[]\nk=1", "|\n|k=1\n"},
      {"[[meta]]\nk=1", "[meta|\n[meta|k=1\n"},  // without a virtual file it is a plain section line
  };
  for (const auto& c : cases) EXPECT_EQ(ParseAndDump(c.text), c.want) << c.text;
}

// A doubled backslash in these C++ literals is one backslash in the parsed text, while the
// expected strings hold the real control characters. Escapes are resolved while the line is read,
// before it is split, which is why an escaped '=' or '[' still has its usual role. An escaped '#'
// differs: it becomes text and starts no comment. In the last case the escaped blank survives as a
// name, where a plain leading blank would be dropped as indentation.
TEST(FenInfoGrammar, EscapesAndComments) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"[S]\nk=a\\nb\\tc\\vd\\be\\rf\\fg\\ah", "S|\nS|k=a\nb\tc\vd\be\rf\fg\ah\n"},
      {"[S]\nk=50\\# off # comment", "S|\nS|k=50# off \n"},
      {"[S]\nk=back\\\\slash\\q", "S|\nS|k=back\\slashq\n"},
      {"[S]\nk=end\\\nnext=1", "S|\nS|k=end\nS|next=1\n"},  // a backslash at the line end is dropped
      {"[S]\nk=end\\", "S|\nS|k=end\n"},
      {"[S]\na\\=b=c", "S|\nS|a=b=c\n"},        // an escaped '=' splits like a plain one
      {"\\[T]\nk=1", "T|\nT|k=1\n"},             // so does an escaped '['
      {"# head\n[S]\n   # note\n\nk=1#x\n#", "S|\nS|k=1\n"},
      {"[S]#c\nk=1", "S|\nS|k=1\n"},
      {"[S]\n\\\nk=1", "S|\nS|k=1\n"},  // a lone backslash stores nothing and is skipped
      {"[S]\n\\ =x", "S|\nS| =x\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseAndDump(c.text), c.want) << c.text;
}

TEST(FenInfoGrammar, OverLongLineIsCutAndItsRestDropped) {
  // The tail past 10239 characters would read as a section line if it were kept.
  const std::string text = "[S]\nk=" + std::string(CFenInfo::kLineBufferSize - 3, 'v') + "[Evil]\nnext=1";
  // The line is built to fill the buffer exactly: "k=" is 2 characters and the v's are
  // kLineBufferSize - 3, or 10237, which makes 10239 and leaves one place for a terminator.
  // "[Evil]" therefore begins at the first character that does not fit.
  CFenInfo info;
  ASSERT_TRUE(info.LoadFromBuf(text.data(), static_cast<int32_t>(text.size())));
  EXPECT_EQ(std::string(info.GetVal("S", nullptr, nullptr, "k", "")).size(), size_t(CFenInfo::kLineBufferSize - 3));
  EXPECT_EQ(info.GetType("Evil"), nullptr);
  // Finding next in S shows two things: reading resumed at the following line, and the dropped
  // tail did not close the open section.
  EXPECT_STREQ(info.GetVal("S", nullptr, nullptr, "next", ""), "1");
}

// All calls share one store, so the final dump also proves that the refused calls and the
// comment-only text added nothing.
TEST(FenInfoGrammar, LoadFromBufArguments) {
  CFenInfo info;
  EXPECT_FALSE(info.LoadFromBuf(nullptr, 5));
  EXPECT_FALSE(info.LoadFromBuf("[S]", 0));
  EXPECT_FALSE(info.LoadFromBuf("[S]", -1));
  // Success means the text was read through, not that it held a section.
  EXPECT_TRUE(info.LoadFromBuf("# nothing", 9));
  // "[S]\nk=1" is 3 + 1 + 3 = 7 bytes, so the read must stop there although the literal goes on.
  EXPECT_TRUE(info.LoadFromBuf("[S]\nk=1\nextra", 7));  // only the given bytes count
  EXPECT_EQ(Dump(info), "S|\nS|k=1\n");
}

TEST(FenInfoMeta, VirtualFileChoice) {
  // A backslash in a marker is an escape like any other, so the files double it.
  const std::string meta =
      "[Top]\nt=0\n"
      "[[info\\\\a.fif]]\n[S]\nk=a\n"
      "[[info\\\\b.fif]]\n[S]\nk=b\n"
      "[[x]]\n[Short]\ns=1\n"
      "[[info/a.fif]]\n[T]\nk=slash\n"
      "[[info\\\\a.fif]]\nmore=a2\n";
  // For info\a.fif the expected "more=a2" comes from the second block of that name, which has no
  // section line of its own. It lands in S because the parts between are skipped whole, so their
  // [Short] and [T] lines do not replace the section left open by the first block.
  struct Case {
    const char* name;
    const char* want;
  } cases[] = {
      {"INFO\\B.FIF", "S|\nS|k=b\n"},
      {"info\\a.fif", "S|\nS|k=a\nS|more=a2\n"},  // a [[ line does not close the open section
      {"", "Top|\nTop|t=0\nShort|\nShort|s=1\n"},  // the unnamed part: the preamble and names under 2 characters
      {"info\\c.fif", ""},
      {"info\\b", ""},  // the whole name must match
      {"info/a.fif", "T|\nT|k=slash\n"},
  };
  for (const auto& c : cases) {
    // Starting from false makes sure that a true result was written by the call.
    bool ok = false;
    EXPECT_EQ(ParseAndDump(meta, c.name, &ok), c.want) << c.name;
    // A name that matches no marker is still a success with an empty store, as info\c.fif shows,
    // so a caller can't use the result to tell whether the virtual file exists.
    EXPECT_TRUE(ok) << c.name;
  }
  // An unterminated marker stops a selective read with failure, keeping what was merged.
  bool ok = true;
  // An empty name is not the same as a null one: it selects the unnamed part, to which "[[]]"
  // returns, whereas null turns the selection off. S and k are merged before the broken marker is
  // met, and j is not reached.
  EXPECT_EQ(ParseAndDump("[[]]\n[S]\nk=1\n[[broken\nj=2", "", &ok), "S|\nS|k=1\n");
  EXPECT_FALSE(ok);
}

// Two texts go into one store without clearing it, so the second [Build] becomes a further section
// behind the first and is not merged into it. Without a selector a look-up settles on the first
// section of the type, and does not go on to later ones when the parameter is missing there.
TEST(FenInfoLookup, SectionChoiceAndDefaults) {
  CFenInfo info;
  const std::string first = "[Level]\nid=2\nname=two\n[Level]\nid= Three \nname=three\n[Build]\nX=first\n";
  const std::string second = "[Build]\nX=second\nY=only here\n";
  ASSERT_TRUE(info.LoadFromBuf(first.data(), static_cast<int32_t>(first.size())));
  ASSERT_TRUE(info.LoadFromBuf(second.data(), static_cast<int32_t>(second.size())));

  EXPECT_STREQ(info.GetVal("level", nullptr, nullptr, "name", "-"), "two");
  // The stored id is " Three ", so this match needs both the trimming and the case-blind
  // comparison.
  EXPECT_STREQ(info.GetVal("level", "ID", "three", "name", "-"), "three");
  EXPECT_STREQ(info.GetVal("level", "ID", "three", "name", "-", false), "-");  // value compared with case
  // The case flag leaves trimming in force: " Three " still equals "Three".
  EXPECT_STREQ(info.GetVal("level", "ID", "Three", "name", "-", false), "three");
  EXPECT_STREQ(info.GetVal("level", "id", nullptr, "name", "-"), "-");  // a selector needs a value
  EXPECT_STREQ(info.GetVal("level", "id", "4", "name", "-"), "-");
  EXPECT_STREQ(info.GetVal("Build", nullptr, nullptr, "X", "-"), "first");  // the first file wins
  EXPECT_STREQ(info.GetVal("Build", nullptr, nullptr, "Y", "-"), "-");      // ...and its section hides the second's
  // The first [Build] has no Y, so the selector passes it over and reaches the section that the
  // plain look-up above could not.
  EXPECT_STREQ(info.GetVal("Build", "Y", "only here", "X", "-"), "second");
  EXPECT_STREQ(info.GetVal(nullptr, nullptr, nullptr, "X", "-"), "-");
  EXPECT_STREQ(info.GetVal("Build", nullptr, nullptr, nullptr, "-"), "-");
  EXPECT_STREQ(info.GetVal("Nothing", nullptr, nullptr, "X", "-"), "-");

  EXPECT_EQ(info.GetValInt("Level", nullptr, nullptr, nullptr, 7), 7);
  EXPECT_EQ(info.GetValInt("Nothing", nullptr, nullptr, "id", 7), 7);
  EXPECT_EQ(info.GetValInt("Level", nullptr, nullptr, "missing", 7), 7);
  EXPECT_EQ(info.GetValInt("Level", nullptr, nullptr, "name", 7), 7);  // no number
  // "first" is neither true nor false, so the default comes back, just as "two" gives the default
  // 7 above.
  EXPECT_TRUE(info.GetValBool("Build", nullptr, nullptr, "X", true));
  EXPECT_EQ(info.GetElem(nullptr), nullptr);
  EXPECT_EQ(info.GetElem("level", "id", "2"), info.GetElem("level"));
  ASSERT_NE(info.GetElem("level", "id", "three"), nullptr);
  // Next() steps through the sections of one type in the order they were read.
  EXPECT_EQ(info.GetElem("level", "id", "three"), info.GetElem("level")->Next());
}

TEST(FenInfoLookup, Conversions) {
  using namespace FenInfoConv;
  // The default -99 is not the expected value of any text that holds a number, so a fallback can't
  // be mistaken for a parsed result. Base 0 takes the base from the prefix, so "017" is octal: 8 +
  // 7 = 15. A base that can't exist, such as 1, gives the default.
  struct IntCase {
    const char* text;
    int base;
    int32_t want;
  } ints[] = {
      {"12px", 10, 12},          {"  -7", 10, -7},         {"+7", 10, 7},
      {"px", 10, -99},           {"-", 10, -99},           {"", 10, -99},
      {"2147483647", 10, INT32_MAX}, {"2147483648", 10, INT32_MAX},  // saturates at 32 bits on any platform
      {"-2147483648", 10, INT32_MIN}, {"-99999999999999999999", 10, INT32_MIN},
      {"ff", 16, 255},           {"0x1A", 0, 26},          {"0x1A", 16, 26},
      {"017", 0, 15},            {"0x", 16, 0},            {"7", 1, -99},
      {"- 5", 10, -99},          {"--5", 10, -99},
  };
  for (const auto& c : ints) EXPECT_EQ(ToInt32(c.text, -99, c.base), c.want) << c.text << " base " << c.base;

  // A minus sign wraps modulo 2^32, so "-4294967295" becomes 4294967296 - 4294967295 = 1. A
  // magnitude that is too large saturates instead: "4294967296" gives 4294967295 and not 0.
  struct UCase {
    const char* text;
    uint32_t want;
  } uints[] = {
      {"-1", 4294967295u}, {"4294967295", 4294967295u}, {"4294967296", 4294967295u},
      {"-4294967295", 1u}, {"99999999999999999999999", 4294967295u}, {"x", 42u},
  };
  for (const auto& c : uints) EXPECT_EQ(ToUInt32(c.text, 42u, 10), c.want) << c.text;

  EXPECT_EQ(ToInt64("abc", 5), 0);  // never the default for a text
  // The 64-bit conversion takes no base and reads the prefix itself, so "010" is octal 8.
  EXPECT_EQ(ToInt64("0x10", 5), 16);
  EXPECT_EQ(ToInt64("010", 5), 8);
  EXPECT_EQ(ToInt64("-5000000000", 5), -5000000000LL);
  EXPECT_EQ(ToInt64(nullptr, 5), 5);

  struct DCase {
    const char* text;
    double want;
  } doubles[] = {{"1.5e3", 1500.0}, {" -0.25x", -0.25}, {".", 9.0}, {"-", 9.0}, {"e5", 9.0}, {"", 9.0}};
  for (const auto& c : doubles) EXPECT_EQ(ToDouble(c.text, 9.0), c.want) << c.text;
  // Unlike the integers, a float out of range does not saturate but gives the default. FLT_MAX
  // itself, tested below, is still accepted.
  EXPECT_EQ(ToFloat("1e39", 9.0f), 9.0f);
  EXPECT_EQ(ToFloat("-1e39", 9.0f), 9.0f);
  EXPECT_EQ(ToFloat("nan", 9.0f), 9.0f);
  EXPECT_EQ(ToFloat("3.4028234663852886e38", 9.0f), FLT_MAX);
  EXPECT_EQ(ToFloat("-2.5", 9.0f), -2.5f);  // the whole float range is accepted
  EXPECT_EQ(ToFloat("0", 9.0f), 0.0f);

  // "yes" appears with both defaults to show that the default is returned, not a fixed false.
  // "truex" has the default false, so accepting it for its first four letters would show up as
  // true.
  struct BCase {
    const char* text;
    bool def;
    bool want;
  } bools[] = {{" TRUE ", false, true}, {"False", true, false}, {"yes", false, false},
               {"yes", true, true},     {"truex", false, false}, {nullptr, true, true}};
  for (const auto& c : bools) EXPECT_EQ(ToBool(c.text, c.def), c.want) << (c.text ? c.text : "(null)");

  // The section getters read base 10 through the same conversions.
  CFenInfo info;
  const std::string text = "[N]\nbig=5000000000\nneg=-1\nhex=0x10\nf=2.5\n";
  ASSERT_TRUE(info.LoadFromBuf(text.data(), static_cast<int32_t>(text.size())));
  // 5000000000 exceeds both 32-bit ranges, so it is held at the top of each, while the 64-bit
  // getter below returns it whole.
  EXPECT_EQ(info.GetValLong("N", nullptr, nullptr, "big", 0), INT32_MAX);
  EXPECT_EQ(info.GetValUnsignedLong("N", nullptr, nullptr, "big", 0), 4294967295u);
  EXPECT_EQ(info.GetValUnsignedInt("N", nullptr, nullptr, "neg", 0), 4294967295u);
  EXPECT_EQ(info.GetValInt64("N", nullptr, nullptr, "big", 0), 5000000000LL);
  EXPECT_EQ(info.GetValInt("N", nullptr, nullptr, "hex", 3), 0);  // base 10 stops at the x
  EXPECT_EQ(info.GetValDouble("N", nullptr, nullptr, "f", 0), 2.5);
  EXPECT_EQ(info.GetValFloat("N", nullptr, nullptr, "f", 0), 2.5f);
}

TEST(FenInfoLookup, ParameterEditing) {
  CFenInfoElemParam p("name", "value");
  // A null value means that no value is set, so the text and number getters both fall back to the
  // caller's default. The later SetName must leave the new value "12" in place.
  p.SetVal(nullptr);
  EXPECT_STREQ(p.GetVal("default"), "default");
  EXPECT_EQ(p.GetValInt(4), 4);
  p.SetVal("12");
  p.SetName("other");
  EXPECT_STREQ(p.GetName(), "other");
  EXPECT_EQ(p.GetValInt(4), 12);
}

TEST(FenInfoTools, MaskingWordsAndRectangles) {
  CFenInfo info;
  const std::string text = "[string]\nID=A\nval=ab c\n[text]\nid=B\nval=de f\n";
  ASSERT_TRUE(info.LoadFromBuf(text.data(), static_cast<int32_t>(text.size())));
  // The last argument lists the characters to keep, here the blank, so "ab c" becomes "XX X" with
  // its word shape intact. Type and parameter names are matched without case, and id and the
  // [text] section stay untouched.
  info.ReplaceCharsWithString("String", "VAL", 'X', " ");
  EXPECT_STREQ(info.GetVal("string", nullptr, nullptr, "val", ""), "XX X");
  EXPECT_STREQ(info.GetVal("string", nullptr, nullptr, "id", ""), "A");
  EXPECT_STREQ(info.GetVal("text", nullptr, nullptr, "val", ""), "de f");
  // A null type and a null name widen the change to the whole store, and a null list keeps no
  // character.
  info.ReplaceCharsWithString(nullptr, nullptr, '*', nullptr);
  EXPECT_STREQ(info.GetVal("text", nullptr, nullptr, "id", ""), "*");

  struct WordCase {
    const char* text;
    const char* words;  // words joined by '|'
  } words[] = {
      {"  one\ttwo\r\nthree", "one|two|three"},
      {"\"two words\" next", "two words|next"},
      {"a\\ b c\\\"d", "a b|c\"d"},
      {"pre\"fix post\"tail", "prefix post|tail"},
      {"\"\" x", "|x"},
      {"trail\\", "trail"},
      {"   ", ""},
  };
  for (const auto& c : words) {
    std::string got;
    char word[64];
    // GetWord moves pos forward by reference, and its result ends the loop. The word's length
    // can't do that, since a quoted "" is a genuine empty word. The counter n puts a '|' before
    // every word but the first, which is why that case reads "|x".
    for (int pos = 0, n = 0; CFenInfo::GetWord(c.text, pos, word, sizeof word); ++n) got += (n ? "|" : "") + std::string(word);
    EXPECT_EQ(got, c.words) << c.text;
  }
  // A word longer than the room is cut, and scanning still moves past all of it.
  char small[4];
  int pos = 0;
  ASSERT_TRUE(CFenInfo::GetWord("abcdefgh ij", pos, small, sizeof small));
  // Four bytes hold three characters and the terminator.
  EXPECT_STREQ(small, "abc");
  ASSERT_TRUE(CFenInfo::GetWord("abcdefgh ij", pos, small, sizeof small));
  EXPECT_STREQ(small, "ij");

  int l, t, r, b;
  pos = 0;
  // The numbers are read as left, top, right, bottom. Left 500 and right 10 are put in order and
  // held to 0..400, giving 10 and 400; top -20 and bottom 300 are held to 0..200, giving 0 and
  // 200.
  ASSERT_TRUE(CFenInfo::GetRect("500 -20 10 300", pos, l, t, r, b, 0, 0, 400, 200));
  EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{10, 0, 400, 200}));
  pos = 0;
  EXPECT_FALSE(CFenInfo::GetRect("1 2 3", pos, l, t, r, b, 0, 0, 9, 9));
  int v = 0;
  pos = 0;
  ASSERT_TRUE(CFenInfo::GetInt("99999999999", pos, v));
  EXPECT_EQ(v, INT32_MAX);
}

TEST(FenInfoTools, DumpToLog) {
  TempFolder folder;
  CFenLog log;
  const std::string path = folder / "dump.log";
  // The log reopens its file after each write, which lets the test read the trace from disk while
  // the log is still open.
  ASSERT_TRUE(log.Init(path.c_str(), true, false));
  CFenInfo info;
  info.DumpToLog();  // no log set: nothing
  info.SetLog(&log);
  const std::string text = "[A]\nk=v\n[A]\n";
  ASSERT_TRUE(info.LoadFromBuf(text.data(), static_cast<int32_t>(text.size())));
  // Loading with a log set traces each line, so this text is kept and its length is used below to
  // cut the trace off the front of the dump.
  const std::string traced = folder.Read("dump.log");
  EXPECT_EQ(traced, "CFenInfo::Load line = [A]\nCFenInfo::Load line = k=v\nCFenInfo::Load line = [A]\n");
  info.DumpToLog();
  log.Term();
  // The second [A] has no parameters and leaves just its own "---" line under the shared type.
  EXPECT_EQ(folder.Read("dump.log").substr(traced.size()),
            "CFenInfo::DumpToLog start\n  type = A\n    ---\n      name = k val = v\n    ---\n"
            "CFenInfo::DumpToLog end\n");
}

// FakeRez hands out the exact bytes without a terminator, so Load has to rely on the reported
// size.
TEST(FenInfoLoading, FromTheArchive) {
  FakeRez rez;
  rez.items["info\\game.fif"] = "[Game]\nspeed=3";
  rez.items["info\\empty.fif"] = "";
  rez.items["info\\meta-fr.fif"] = "[[info\\\\lang-en.fif]]\n[string]\nval=hello\n[[info\\\\lang-fr.fif]]\n[string]\nval=bonjour\n";
  CFenInfo info;
  EXPECT_TRUE(info.Load("info\\game.fif", &rez));
  EXPECT_EQ(info.GetValInt("game", nullptr, nullptr, "speed", 0), 3);
  EXPECT_FALSE(info.Load("info\\missing.fif", &rez));
  // The archive reports success with size 0 and no data for this item, and Load must still treat
  // that as failure.
  EXPECT_FALSE(info.Load("info\\empty.fif", &rez));
  EXPECT_FALSE(info.Load(nullptr, &rez));
  EXPECT_FALSE(info.Load("", &rez));
  // The archive holds no lang-fr item; its text comes from the meta file, with the first argument
  // choosing the part. Reading the wrong part would give "hello".
  EXPECT_TRUE(info.Load("info\\lang-fr.fif", &rez, "info\\meta-fr.fif"));
  EXPECT_STREQ(info.GetVal("string", nullptr, nullptr, "val", ""), "bonjour");
  EXPECT_EQ(rez.asked.back(), "info\\meta-fr.fif");
}

TEST(FenInfoLoading, LooseFilesMatchWithoutCaseAndStayInTheFolder) {
  // The folder sets the environment variable that names the data folder, so it has to exist before
  // the first Load and outlive the last.
  ScratchDataFolder data;
  data.Put("info/game.fif", "[Game]\r\nspeed=4\r\n");
  data.Put("info/empty.fif", "");
  data.Put("meta-en.fif", "[[info\\\\lang-en.fif]]\n[string]\nval=hi\n");
  data.Put("info/sub/x.fif", "[X]\nk=1\n");
  CFenInfo info;
  EXPECT_TRUE(info.Load("INFO\\Game.FIF"));
  EXPECT_EQ(info.GetValInt("game", nullptr, nullptr, "speed", 0), 4);
  EXPECT_FALSE(info.Load("info\\missing.fif"));
  EXPECT_FALSE(info.Load("info\\empty.fif"));
  EXPECT_FALSE(info.Load("info"));  // a folder
  // The path leads back to meta-en.fif, which does exist in the data folder, so the failure comes
  // from the ".." steps and not from a missing file.
  EXPECT_FALSE(info.Load("info\\sub\\..\\..\\meta-en.fif"));
  // With a null archive the meta file is itself found as a loose file, again without regard to
  // case.
  EXPECT_TRUE(info.Load("info\\lang-en.fif", nullptr, "META-EN.fif"));
  EXPECT_STREQ(info.GetVal("string", nullptr, nullptr, "val", ""), "hi");
  EXPECT_FALSE(info.LoadFromWinResource("STARTUP", "FIFFILE"));
}

// The scrambler: fixed output bytes, round trips, check-byte refusals and the request forms.
#include "base/fen/FenEncrypt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Gives the room the encoder insists on, 2n + 4 bytes. The marker "<failed>" can't be mistaken for
// a result, because encoded text consists of lower-case letters.
std::string Encrypt(const std::string& text) {
  std::vector<char> out(2 * text.size() + 4);
  if (!fenEncrypt(text.c_str(), out.data(), static_cast<int>(out.size()), 0)) return "<failed>";
  return out.data();
}

// The vector holds at least one byte so that data() can be used even for a room of zero or less,
// while the decoder still gets the room as the caller stated it.
std::string Decrypt(const std::string& letters, int room = 1024) {
  std::vector<char> out(room > 0 ? room : 1, '#');
  if (!fenDecrypt(letters.c_str(), out.data(), room, 0)) return "<failed>";
  return out.data();
}

std::vector<BYTE> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// 39 characters with four "=" signs; the raw data starts right behind the fourth.
const char* kSimplePrefix = "action=decrypt&type=simpbin&key=0&data=";

}  // namespace

TEST(FenEncrypt, TablesArePermutationsAndAlphabetsAreDistinctLetters) {
  // Decoding has to find the index of a value in a table. If a value occurred twice, another would
  // be missing, and some bytes could not be restored.
  for (const BYTE* row : {g_aryFenEncryptKey1, g_aryFenEncryptKey2}) {
    std::vector<int> seen(256, 0);
    for (int i = 0; i < 256; ++i) ++seen[row[i]];
    for (int v = 0; v < 256; ++v) ASSERT_EQ(seen[v], 1) << "value " << v;
  }
  // Each letter must stand for one value from 0 to 15 within its alphabet, so a repeated letter
  // would make decoding ambiguous.
  for (const char* alphabet : {g_aryFenEncryptHexKeyHigh, g_aryFenEncryptHexKeyLow}) {
    for (int i = 0; i < 16; ++i) {
      EXPECT_TRUE(alphabet[i] >= 'a' && alphabet[i] <= 'z');
      for (int j = 0; j < i; ++j) EXPECT_NE(alphabet[i], alphabet[j]);
    }
  }
  EXPECT_NE(std::string(g_aryFenEncryptHexKeyHigh, 16), std::string(g_aryFenEncryptHexKeyLow, 16));
}

TEST(FenEncrypt, LetterAndIndexHelpers) {
  // The flag chooses the alphabet, and both directions must be given the same one, since the two
  // alphabets differ.
  for (int v = 0; v < 16; ++v) {
    EXPECT_EQ(hexCharToDecimalSecret(decimalToHexCharSecret(v, true), true), v);
    EXPECT_EQ(hexCharToDecimalSecret(decimalToHexCharSecret(v, false), false), v);
  }
  // Values outside 0..15 give a space, which is in neither alphabet, and letters that are not
  // found give 32, which is outside the range of real values.
  EXPECT_EQ(decimalToHexCharSecret(16, true), ' ');
  EXPECT_EQ(decimalToHexCharSecret(-1, false), ' ');
  EXPECT_EQ(hexCharToDecimalSecret('e', true), 32);  // 'e' is in neither alphabet
  EXPECT_EQ(hexCharToDecimalSecret('A', false), 32);

  EXPECT_EQ(FenEncryptFindIndexFromValueInKey(g_aryFenEncryptKey2, 0xFB), 0);
  EXPECT_EQ(FenEncryptFindIndexFromValueInKey(g_aryFenEncryptKey2, 0xAF), 255);
  EXPECT_EQ(FenEncryptFindIndexFromValueInKey(g_aryFenEncryptKey1, 0x53), 1);
  // No byte equals 256, so the search fails and answers 0. That is also the answer for a value
  // really found at index 0, as with 0xFB above, so the result alone doesn't tell a caller that a
  // value is absent.
  EXPECT_EQ(FenEncryptFindIndexFromValueInKey(g_aryFenEncryptKey1, 256), 0);  // absent
  EXPECT_EQ(FenEncryptFindIndexFromValueInKey(nullptr, 0x53), 0);
}

// These bytes are what save files, stored scores and the score server hold; they must never change.
TEST(FenEncrypt, GoldenOutput) {
  // Two letters per byte plus two for the check byte: 1 byte gives 4 letters, 5 give 12 and 10
  // give 22.
  EXPECT_EQ(Encrypt("A"), "wtbh");
  EXPECT_EQ(Encrypt("Hello"), "pxvodabhpjcx");
  EXPECT_EQ(Encrypt("score=1200"), "wjfafolbgtwsyplwwybhyl");

  // The buffer form takes a length, so the leading zero byte is encoded like the others: 3 bytes
  // give 8 letters.
  const BYTE buf[] = {0x00, 0xFF, 0x80};
  char letters[16];
  ASSERT_TRUE(fenEncryptFromBuf(buf, 3, letters, sizeof letters, 0));
  EXPECT_STREQ(letters, "zlpakyxy");

  // The simple binary form keeps the size: 4 bytes in, 4 bytes out, with no letters and no check
  // byte.
  const BYTE raw[] = {0x00, 0x01, 0x02, 0xFF};
  BYTE scrambled[4];
  ASSERT_TRUE(fenEncryptSimpleBinary(raw, scrambled, 4, 0));
  EXPECT_EQ(std::vector<BYTE>(scrambled, scrambled + 4), (std::vector<BYTE>{0x4D, 0x9A, 0x79, 0x60}));

  char request[64];
  ASSERT_TRUE(fenEncryptToHTTPString("A", request, sizeof request, 0));
  // The request is the 39-character prefix followed by the same letters that plain encoding gives
  // for "A".
  EXPECT_STREQ(request, "action=decrypt&type=fenenc1&key=0&data=wtbh");
}

TEST(FenEncrypt, TextRoundTrips) {
  std::string allBytes;
  // Starts at 1 because the text form stops at a zero byte; the buffer forms below cover zeros.
  for (int c = 1; c < 256; ++c) allBytes += static_cast<char>(c);
  for (const std::string& text : {std::string("x"), std::string("Hello, world"), allBytes, std::string(5000, 'z')}) {
    const std::string letters = Encrypt(text);
    EXPECT_EQ(letters.size(), 2 * text.size() + 2);
    // Decodes with the smallest room that works, the text and its terminator.
    EXPECT_EQ(Decrypt(letters, static_cast<int>(text.size()) + 1), text);
  }
}

TEST(FenEncrypt, BufferRoundTripsKeepZeroBytes) {
  std::vector<BYTE> data(1000);
  // Since 7 and 5 share no factor, i * 7 % 5 is zero exactly when i is a multiple of 5. Every
  // fifth byte is therefore zero, starting with the first.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i * 7 % 5 == 0 ? 0 : i);
  std::vector<char> letters(2 * data.size() + 4);
  ASSERT_TRUE(fenEncryptFromBuf(data.data(), 1000, letters.data(), static_cast<int>(letters.size()), 0));
  // strlen reaches the full 2 * 1000 + 2 letters, so zeros in the data put no zero byte into the
  // encoded text.
  EXPECT_EQ(strlen(letters.data()), 2002u);

  std::vector<BYTE> back(1000);
  int len = -1;
  ASSERT_TRUE(fenDecryptToBuf(letters.data(), back.data(), 1000, &len, 0));
  EXPECT_EQ(len, 1000);
  EXPECT_EQ(back, data);
  // The length pointer is optional; null leaves out the report and doesn't fail the call.
  EXPECT_TRUE(fenDecryptToBuf(letters.data(), back.data(), 1000, nullptr, 0));
}

TEST(FenEncrypt, RoomRules) {
  char out[32];
  // "abc" gives 8 letters and a terminator, yet the rule asks for 2n + 4 = 10.
  EXPECT_FALSE(fenEncrypt("abc", out, 9, 0));
  EXPECT_TRUE(fenEncrypt("abc", out, 10, 0));
  // The buffer form follows the same 2n + 4 rule, so 3 bytes ask for 10 here too.
  const BYTE buf[3] = {1, 2, 3};
  EXPECT_FALSE(fenEncryptFromBuf(buf, 3, out, 9, 0));
  EXPECT_TRUE(fenEncryptFromBuf(buf, 3, out, 10, 0));

  // Decoding 3 characters needs 4 bytes of text room, 3 of buffer room.
  const std::string letters = Encrypt("abc");
  EXPECT_EQ(Decrypt(letters, 3), "<failed>");
  EXPECT_EQ(Decrypt(letters, 4), "abc");
  BYTE back[3];
  EXPECT_FALSE(fenDecryptToBuf(letters.c_str(), back, 2, nullptr, 0));
  EXPECT_TRUE(fenDecryptToBuf(letters.c_str(), back, 3, nullptr, 0));
}

TEST(FenEncrypt, RefusedArguments) {
  char out[64];
  BYTE bytes[64] = {1, 2, 3};
  EXPECT_FALSE(fenEncrypt("", out, 64, 0));
  EXPECT_FALSE(fenEncrypt(nullptr, out, 64, 0));
  EXPECT_FALSE(fenEncrypt("a", nullptr, 64, 0));
  EXPECT_FALSE(fenEncryptFromBuf(bytes, 0, out, 64, 0));
  EXPECT_FALSE(fenDecrypt("", out, 64, 0));
  EXPECT_FALSE(fenDecrypt("1234 \n", out, 64, 0));  // no letter at all
  EXPECT_FALSE(fenDecrypt("w", out, 64, 0));        // half a byte
  EXPECT_FALSE(fenDecrypt(nullptr, out, 64, 0));
  // The letters are valid, being the encoding of "A", so the null output alone causes the refusal.
  EXPECT_FALSE(fenDecryptToBuf("wtbh", nullptr, 64, nullptr, 0));
  EXPECT_FALSE(fenEncryptSimpleBinary(bytes, bytes, 0, 0));
  EXPECT_FALSE(fenEncryptSimpleBinary(nullptr, bytes, 3, 0));
  EXPECT_FALSE(FenEncryptRawBytesToHexString(bytes, 0, out));
  // Zero letters are accepted as an empty conversion and a negative count is refused. The opposite
  // direction, just above, refuses a count of zero.
  EXPECT_FALSE(FenEncryptHexStringToRawBytes("ab", -1, bytes));
  EXPECT_TRUE(FenEncryptHexStringToRawBytes("ab", 0, bytes));
}

TEST(FenEncrypt, EveryOperationRefusesOtherKeys) {
  const std::string good = Encrypt("abc");
  const std::string request = std::string("action=decrypt&type=fenenc1&key=0&data=") + good;
  char out[128];
  BYTE bytes[128] = {1, 2, 3, 4};
  BYTE simpleReq[64];
  // Made before the operations run, because several of them overwrite bytes. The result is the
  // total length, 39 + 4 = 43, and 0 would mean failure.
  const int simpleLen = fenEncryptSimpleBinaryToHTTPString(bytes, reinterpret_cast<char*>(simpleReq), 4, 0);
  ASSERT_EQ(simpleLen, 43);
  // Each entry wraps one call whose arguments are valid except for the key. Success with key 0
  // then proves that the refusals of 1 and -1 come from the key.
  const std::vector<std::pair<const char*, std::function<bool(int)>>> ops = {
      {"fenEncrypt", [&](int k) { return fenEncrypt("abc", out, 128, k); }},
      {"fenDecrypt", [&](int k) { return fenDecrypt(good.c_str(), out, 128, k); }},
      {"fenEncryptFromBuf", [&](int k) { return fenEncryptFromBuf(bytes, 4, out, 128, k); }},
      {"fenDecryptToBuf", [&](int k) { return fenDecryptToBuf(good.c_str(), bytes, 128, nullptr, k); }},
      {"fenEncryptToHTTPString", [&](int k) { return fenEncryptToHTTPString("abc", out, 128, k); }},
      {"fenEncryptFromBufToHTTPString", [&](int k) { return fenEncryptFromBufToHTTPString(bytes, 4, out, 128, k); }},
      {"fenDecryptFromHTTPString", [&](int k) { return fenDecryptFromHTTPString(request.c_str(), out, 128, k); }},
      {"fenDecryptFromHTTPStringToBuf",
       [&](int k) { return fenDecryptFromHTTPStringToBuf(request.c_str(), bytes, 128, nullptr, k); }},
      {"fenEncryptSimpleBinary", [&](int k) { return fenEncryptSimpleBinary(bytes, bytes, 4, k); }},
      {"fenDecryptSimpleBinary", [&](int k) { return fenDecryptSimpleBinary(bytes, bytes, 4, k); }},
      {"range encrypt", [&](int k) { return fenEncryptSimpleBinary(bytes, 0, 3, bytes, 0, 4, k); }},
      {"range decrypt", [&](int k) { return fenDecryptSimpleBinary(bytes, 0, 3, bytes, 0, 4, k); }},
      {"fenEncryptSimpleBinaryToHTTPString",
       [&](int k) { return fenEncryptSimpleBinaryToHTTPString(bytes, out, 4, k) != 0; }},
      {"fenDecryptSimpleBinaryFromHTTPString",
       [&](int k) { return fenDecryptSimpleBinaryFromHTTPString(simpleReq, bytes, 128, simpleLen, nullptr, k); }},
  };
  // The entries share out and bytes, so later calls work on whatever earlier ones left there. That
  // does no harm here, as just success or failure is checked.
  for (const auto& [name, op] : ops) {
    EXPECT_FALSE(op(1)) << name;
    EXPECT_FALSE(op(-1)) << name;
    EXPECT_TRUE(op(0)) << name;
  }
}

TEST(FenEncrypt, DamagedLettersAreRefusedByTheCheckByte) {
  const std::string good = Encrypt("score=1200");
  ASSERT_EQ(Decrypt(good), "score=1200");
  struct Case {
    size_t pos;
    char letter;
  };
  // The 10 characters give 22 letters, numbered 0 to 21. The cases reach from the first letter to
  // the last, and the replacement 'e' at 11 belongs to neither alphabet.
  for (const Case& c : {Case{0, 'd'}, Case{5, 'k'}, Case{11, 'e'}, Case{20, 'x'}, Case{21, 't'}}) {
    std::string bad = good;
    // Guards the table: a replacement equal to the letter already there would damage nothing.
    ASSERT_NE(bad[c.pos], c.letter);
    bad[c.pos] = c.letter;
    EXPECT_EQ(Decrypt(bad), "<failed>") << "letter " << c.pos;
    BYTE buf[32];
    // An unusual start value shows that a failed decode leaves the caller's length alone.
    int len = -7;
    EXPECT_FALSE(fenDecryptToBuf(bad.c_str(), buf, 32, &len, 0));
    EXPECT_EQ(len, -7);
  }
  // A dropped letter pair and a non-letter inside the text are damage too.
  EXPECT_EQ(Decrypt(good.substr(2)), "<failed>");
  // The newline replaces letter 6, so the length stays 22. Non-letters are dropped at the end of
  // the text and nowhere else.
  EXPECT_EQ(Decrypt(good.substr(0, 6) + "\n" + good.substr(7)), "<failed>");
}

TEST(FenEncrypt, TrailingNonLettersAreIgnored) {
  const std::string good = Encrypt("Hello");
  // The last tail has a digit in it, so what gets dropped is any trailing non-letter and not just
  // white space.
  for (const char* tail : {"\n", "\r\n", "   ", "\t0\n"}) EXPECT_EQ(Decrypt(good + tail), "Hello") << tail;
}

TEST(FenEncrypt, ForeignLettersCountAs32) {
  BYTE out[2] = {0xEE, 0xEE};
  // 'e' is in neither alphabet: as a high letter it adds nothing to the byte, as a low letter 32.
  ASSERT_TRUE(FenEncryptHexStringToRawBytes("etxe", 4, out));
  // As a high letter, 32 counts sixteenfold: 512, which is a multiple of 256 and vanishes in a
  // byte. The low letter 't' is worth 0, as is 'x' when it stands high in the second pair.
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 32);
  // A last odd letter is ignored.
  BYTE one[2] = {0xEE, 0xEE};
  ASSERT_TRUE(FenEncryptHexStringToRawBytes("dsx", 3, one));
  // "ds" makes one byte. The lone 'x' yields nothing, so the second output byte keeps its fill
  // value.
  EXPECT_EQ(one[0], 0x11);
  EXPECT_EQ(one[1], 0xEE);
}

TEST(FenEncrypt, ChangedByteAltersEveryLaterRestoredByte) {
  const std::vector<BYTE> data = Bytes("ABCDEFGH");
  std::vector<BYTE> scrambled(8), back(8);
  ASSERT_TRUE(fenEncryptSimpleBinary(data.data(), scrambled.data(), 8, 0));
  // Flips a single bit in byte 3. Restoring runs as a chain in which each byte depends on what
  // came before, so bytes 0 to 2 come back intact and 3 to 7 come back wrong.
  scrambled[3] ^= 0x01;
  ASSERT_TRUE(fenDecryptSimpleBinary(scrambled.data(), back.data(), 8, 0));
  for (int i = 0; i < 8; ++i) {
    if (i < 3) {
      EXPECT_EQ(back[i], data[i]) << i;
    } else {
      EXPECT_NE(back[i], data[i]) << i;
    }
  }
}

TEST(FenEncrypt, SimpleBinaryRoundTripsInPlace) {
  // 300 bytes go past the 256 entries of a table, so position and value both wrap round within the
  // data.
  std::vector<BYTE> data(300);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(255 - i);
  std::vector<BYTE> work = data;
  ASSERT_TRUE(fenEncryptSimpleBinary(work.data(), work.data(), 300, 0));
  // Without this check, a pair of functions that did nothing would pass the round trip.
  EXPECT_NE(work, data);
  ASSERT_TRUE(fenDecryptSimpleBinary(work.data(), work.data(), 300, 0));
  EXPECT_EQ(work, data);
}

TEST(FenEncrypt, RangeFormsStartTheChainAtTheFirstIndex) {
  const std::vector<BYTE> src = Bytes("0123456789");
  std::vector<BYTE> whole(4), ranged(10, 0);
  ASSERT_TRUE(fenEncryptSimpleBinary(src.data() + 3, whole.data(), 4, 0));
  // Arguments are source, first and last index (both included), output, start index and output
  // size. Source bytes 3 to 6, "3456", go to output bytes 5 to 8 and must match the same four
  // bytes scrambled on their own, so the chain doesn't depend on where the range lies.
  ASSERT_TRUE(fenEncryptSimpleBinary(src.data(), 3, 6, ranged.data(), 5, 10, 0));
  EXPECT_EQ(std::vector<BYTE>(ranged.begin() + 5, ranged.begin() + 9), whole);
  // The neighbours on both sides, 4 and 9, must stay untouched.
  EXPECT_EQ(ranged[4], 0);
  EXPECT_EQ(ranged[9], 0);

  std::vector<BYTE> back(10, 0);
  ASSERT_TRUE(fenDecryptSimpleBinary(ranged.data(), 5, 8, back.data(), 0, 10, 0));
  EXPECT_EQ(std::vector<BYTE>(back.begin(), back.begin() + 4), Bytes("3456"));

  struct Bounds {
    int first, last, start, size;
    bool ok;
  };
  std::vector<BYTE> dst(10);
  // Two bytes at start 8 fill indexes 8 and 9 of 10 and just fit; at start 9 the second would land
  // on index 10. The range 0..10 is eleven bytes, one more than the output holds.
  for (const Bounds& b : {Bounds{0, 9, 0, 10, true}, Bounds{0, 1, 8, 10, true}, Bounds{0, 1, 9, 10, false},
                          Bounds{2, 2, 0, 10, false},  // at least two bytes
                          Bounds{3, 2, 0, 10, false}, Bounds{-1, 2, 0, 10, false}, Bounds{0, 10, 0, 10, false},
                          Bounds{0, 2, -1, 10, false}, Bounds{0, 1, 0, 0, false}}) {
    EXPECT_EQ(fenEncryptSimpleBinary(src.data(), b.first, b.last, dst.data(), b.start, b.size, 0), b.ok)
        << b.first << ".." << b.last << " at " << b.start << " size " << b.size;
  }
}

TEST(FenEncrypt, RequestRoundTripsAndCaseOfThePrefix) {
  char request[128];
  ASSERT_TRUE(fenEncryptToHTTPString("score=1200", request, sizeof request, 0));
  char out[64];
  ASSERT_TRUE(fenDecryptFromHTTPString(request, out, sizeof out, 0));
  EXPECT_STREQ(out, "score=1200");

  std::string upper = request;
  // The first 15 characters are the mark "action=decrypt&". It is matched without regard to case;
  // the rest of the request keeps its case here.
  for (int i = 0; i < 15; ++i) upper[i] = static_cast<char>(toupper(upper[i]));
  ASSERT_TRUE(fenDecryptFromHTTPString(upper.c_str(), out, sizeof out, 0));
  EXPECT_STREQ(out, "score=1200");

  // The zero in the middle is why this form reports a length: strlen would stop after the first
  // byte.
  const BYTE data[] = {9, 0, 7};
  ASSERT_TRUE(fenEncryptFromBufToHTTPString(data, 3, request, sizeof request, 0));
  BYTE back[8];
  int len = 0;
  ASSERT_TRUE(fenDecryptFromHTTPStringToBuf(request, back, sizeof back, &len, 0));
  EXPECT_EQ(len, 3);
  EXPECT_EQ(std::vector<BYTE>(back, back + 3), (std::vector<BYTE>{9, 0, 7}));
}

TEST(FenEncrypt, RequestEncoderRoomAndFailures) {
  // The prefix takes 39 bytes; "abc" then needs 10 more.
  char out[64];
  // "abc" would fill exactly 39 + 8 + 1 = 48 bytes, but the encoder's own rule wants 2 * 3 + 4 =
  // 10 behind the prefix, so 49 is the least that works.
  EXPECT_FALSE(fenEncryptToHTTPString("abc", out, 48, 0));
  EXPECT_TRUE(fenEncryptToHTTPString("abc", out, 49, 0));
  // A room of 20 holds 19 prefix characters and the terminator, so even a failed call leaves a
  // terminated string.
  EXPECT_FALSE(fenEncryptToHTTPString("abc", out, 20, 0));
  EXPECT_EQ(strlen(out), 19u);  // the prefix, cut to the room
  EXPECT_FALSE(fenEncryptToHTTPString("", out, 64, 0));
  EXPECT_STREQ(out, "action=decrypt&type=fenenc1&key=0&data=");  // the prefix stays written
  const BYTE b = 1;
  memset(out, 'q', sizeof out);
  EXPECT_FALSE(fenEncryptFromBufToHTTPString(&b, 0, out, 64, 0));
  EXPECT_EQ(out[0], 'q');  // refused before writing
}

TEST(FenEncrypt, ForeignRepliesComeBackUnchanged) {
  std::string damaged = Encrypt("abc");
  // Picks whichever of two letters isn't already there, so the last letter is sure to change.
  damaged.back() = damaged.back() == 't' ? 's' : 't';
  struct Case {
    std::string reply;
    int room;
    std::string back;
  };
  // A false result doesn't mean an empty output: the reply is copied back so that the caller can
  // still read a plain answer. In the last case, room 7 leaves "a long", 6 characters and a
  // terminator.
  const Case cases[] = {
      {"OK", 16, "OK"},
      {"action=decrypt&", 32, "action=decrypt&"},                            // not longer than the mark
      {"action=decrypt&xyz", 32, "action=decrypt&xyz"},                      // no "=" beyond the mark
      {"action=decrypt&data=" + damaged, 32, "action=decrypt&data=" + damaged},  // bad check byte
      {"a long plain reply", 7, "a long"},                                   // cut to the room
  };
  for (const Case& c : cases) {
    std::vector<char> out(c.room, '#');
    EXPECT_FALSE(fenDecryptFromHTTPString(c.reply.c_str(), out.data(), c.room, 0)) << c.reply;
    EXPECT_EQ(std::string(out.data()), c.back);
    std::vector<BYTE> buf(c.room, '#');
    int len = -1;
    EXPECT_FALSE(fenDecryptFromHTTPStringToBuf(c.reply.c_str(), buf.data(), c.room, &len, 0));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf.data())), c.back);
    // The reported length leaves out the terminator, so it stays at least one below the room.
    EXPECT_EQ(len, static_cast<int>(c.back.size()));  // never more than the output holds
  }
  char out[4];
  EXPECT_FALSE(fenDecryptFromHTTPString("x", out, 0, 0));
  EXPECT_FALSE(fenDecryptFromHTTPStringToBuf(nullptr, reinterpret_cast<BYTE*>(out), 4, nullptr, 0));
}

TEST(FenEncrypt, SimpleBinaryRequests) {
  // The '=' inside the data must not be taken for a separator when the request is parsed, and the
  // zeros must come through as data.
  const std::vector<BYTE> data = {0, 1, 2, 3, '=', 255, 0};
  char request[128];
  // The result counts prefix and data, 46 bytes, without a terminator. The scrambled part is raw
  // bytes, so the reader below needs this total and can't rely on strlen.
  const int total = fenEncryptSimpleBinaryToHTTPString(data.data(), request, 7, 0);
  ASSERT_EQ(total, 39 + 7);
  EXPECT_EQ(std::string(request, 39), kSimplePrefix);

  std::vector<BYTE> out(7, 0xEE);
  int len = -1;
  ASSERT_TRUE(fenDecryptSimpleBinaryFromHTTPString(reinterpret_cast<BYTE*>(request), out.data(), 7, total, &len, 0));
  EXPECT_EQ(out, data);
  EXPECT_EQ(len, 7);

  // Data longer than the room is refused and the output left as it was.
  std::vector<BYTE> small(6, 0xEE);
  EXPECT_FALSE(fenDecryptSimpleBinaryFromHTTPString(reinterpret_cast<BYTE*>(request), small.data(), 6, total,
                                                    nullptr, 0));
  EXPECT_EQ(small, std::vector<BYTE>(6, 0xEE));
}

// Failures come in two kinds. A request that carries the mark but is malformed leaves output and
// length alone; anything not recognised as a request is copied back along with its length.
TEST(FenEncrypt, MalformedSimpleBinaryRequests) {
  struct Case {
    std::string request;
    bool copiedBack;
  };
  // The "=" signs fall at offsets 6, 76, 78 and 80, so all four exist but the search gives up
  // before it gets to the last.
  const std::string eqLate = "action=decrypt&" + std::string(60, 'x') + "a=b=c=d";
  const Case cases[] = {
      {"action=decrypt&type=simpbin&data", false},   // two "=" only
      {eqLate, false},                                // the fourth "=" lies beyond byte 64
      {"action=decrypt&type=simpbin&key=0&data=", false},  // nothing behind "data="
      {"plain reply", true},
      {"ACTION=DECRYPT", true},  // not longer than the mark
  };
  for (const Case& c : cases) {
    std::vector<BYTE> out(16, 0xEE);
    int len = -1;
    EXPECT_FALSE(fenDecryptSimpleBinaryFromHTTPString(reinterpret_cast<const BYTE*>(c.request.data()), out.data(), 16,
                                                      static_cast<int>(c.request.size()), &len, 0))
        << c.request;
    if (c.copiedBack) {
      // The copy is measured by len, because this form deals in raw bytes and adds no terminator
      // to rely on.
      EXPECT_EQ(std::string(out.begin(), out.begin() + len), c.request);
    } else {
      EXPECT_EQ(out, std::vector<BYTE>(16, 0xEE)) << c.request;
      EXPECT_EQ(len, -1);
    }
  }
  // A foreign reply longer than the room comes back cut to the room.
  std::vector<BYTE> out(4, 0xEE);
  int len = -1;
  const char* reply = "plain reply";
  EXPECT_FALSE(fenDecryptSimpleBinaryFromHTTPString(reinterpret_cast<const BYTE*>(reply), out.data(), 4, 11, &len, 0));
  // All 4 bytes of room carry reply text, "plai". The text forms above keep one byte back for the
  // terminator.
  EXPECT_EQ(len, 4);
  EXPECT_EQ(std::string(out.begin(), out.end()), "plai");
}

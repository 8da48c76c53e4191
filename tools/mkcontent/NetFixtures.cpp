#include "NetFixtures.h"

#include <cstdio>
#include <vector>

#include "base/fen/FenEncrypt.h"

namespace {

bool Scramble(const std::string& text, std::string& out) {
  std::vector<char> room(2 * text.size() + 128);
  if (!fenEncryptToHTTPString(text.c_str(), room.data(), static_cast<int>(room.size()), 0)) return false;
  out = room.data();
  return true;
}

bool Unscrambles(const std::string& scrambled) {
  std::vector<char> room(scrambled.size() + 16);
  return fenDecryptFromHTTPString(scrambled.c_str(), room.data(), static_cast<int>(room.size()), 0);
}

// The letters of a scrambled text start after its last "=".
size_t LettersAt(const std::string& scrambled) { return scrambled.rfind('=') + 1; }

// One damaging edit of a scrambled text at a letter position; tried at later positions until the
// result no longer unscrambles, so a chance match of the check byte cannot make a "damaged" fixture
// that reads back.
template <class Edit>
bool Damage(const std::string& good, Edit edit, std::string& out) {
  const size_t first = LettersAt(good);
  for (size_t at = first + (good.size() - first) / 2; at + 2 < good.size(); ++at) {
    out = good;
    edit(out, at);
    if (!Unscrambles(out)) return true;
  }
  return false;
}

char Digit(int n) { return static_cast<char>('0' + n % 10); }

// A row's key, "[n]=". Appended piece by piece: GCC 12's optimiser takes the chained "+" of
// temporaries for an overlapping copy and warns.
std::string RowKey(int i) {
  std::string k = "[";
  k += std::to_string(i);
  k += "]=";
  return k;
}

// A board of 25 rows: times rising with the row, names telling the map, the board and the row.
std::string Board(int map, bool daily) {
  std::string text = "retval=ok";
  for (int i = 1; i <= 25; ++i) {
    const std::string k = RowKey(i);
    const std::string name = std::string(daily ? "Day" : "Ever") + " " + std::to_string(map) + "-" + Digit(i / 10) +
                             Digit(i);
    const int time = 300000 + map * 1000 + (daily ? 0 : -500) + i * 6000;
    text += "&name" + k + name;
    text += "&completiontime" + k + std::to_string(time);
    text += "&workersemployed" + k + std::to_string(10 + i);
    text += "&materialsused" + k + std::to_string(2000 + 37 * i);
    text += "&gameguid" + k + "g" + std::to_string(map) + (daily ? "d" : "a") + std::to_string(i);
    text += "&installguid" + k + "inst-" + std::to_string(i % 4);
    text += "&demo" + k + (i % 7 == 0 ? "true" : "false");
  }
  return text;
}

std::string StoredText(int rows) {
  std::string text;
  for (int i = 1; i <= rows; ++i) {
    const std::string k = RowKey(i);
    text += "name" + k + "Stored " + Digit(i / 10) + Digit(i) + "&";
    text += "completiontime" + k + std::to_string(400000 + 2500 * i) + "&";
    text += "workersemployed" + k + std::to_string(8 + i) + "&";
    text += "materialsused" + k + std::to_string(1500 + 11 * i) + "&";
    text += "gameguid" + k + "stored-" + std::to_string(i) + "&";
    text += "installguid" + k + "inst-0&";
    text += "gameend" + k + std::to_string(133000000000000000LL + i) + "&";
    text += "demo" + k + "false&";
    text += "successfulpostsdaily" + k + std::to_string(i % 3) + "&";
    text += "successfulpostsalltime" + k + std::to_string(i % 2) + "&";
  }
  return text + "game=avn4&board=" + NetFixtures_StoredBoard() + "&version=&region=&language=";
}

}  // namespace

std::string NetFixtures_StoredTable(int rows) {
  std::string out;
  return Scramble(StoredText(rows), out) ? out : std::string();
}

std::string NetFixtures_DamagedStoredTable() {
  const std::string good = NetFixtures_StoredTable(3);
  std::string out;
  if (good.empty()) return {};
  // The last two letters are the check byte: another letter there and the value no longer reads.
  for (const char* c = g_aryFenEncryptHexKeyLow; c != g_aryFenEncryptHexKeyLow + 16; ++c) {
    out = good;
    out.back() = *c;
    if (!Unscrambles(out)) return out;
  }
  return {};
}

std::vector<NetFixture> NetFixtures_Replies() {
  std::vector<NetFixture> out;
  const auto scrambled = [&](const std::string& file, const std::string& text, const std::string& about) {
    std::string s;
    if (!Scramble(text, s)) return false;
    out.push_back({file, s, about});
    return true;
  };
  // The daily rank first: a reader that finds "rank[1]=" inside "dailyrank[1]=" reads 2, not 3.
  bool ok = scrambled("addscores.txt", "retval=ok&dailyrank[1]=2&rank[1]=3", "addscores: rank 3, daily rank 2");
  for (int map = 1; map <= 6 && ok; ++map)
    for (bool daily : {true, false}) {
      const std::string board = "casual_" + std::to_string(map) + (daily ? "_daily" : "_alltime");
      ok = ok && scrambled("getscores_" + board + ".txt", Board(map, daily), "getscores: " + board + ", 25 rows");
    }
  // The check leg: 18 characters, nine skipped, then the host that gets the send leg.
  ok = ok && scrambled("tellfriend_check.txt", "retval=ok&check=ok&sendurl=send.friend.test",
                       "tell-a-friend check: send host send.friend.test");
  out.push_back({"tellfriend_send.txt", "retval=ok&nummails=3", "tell-a-friend send, plain: 3 sent"});
  ok = ok && scrambled("update.txt", "retval=ok&id[3]=120&action[3]=add&data[3]=x&id[4]=121&action[4]=del",
                       "update: ids 120 (add, data x) and 121 (del)");
  if (!ok) return {};

  // The damaged replies, each made from a good one by the edit its line in EDITS.txt tells.
  const std::string base = out[0].bytes;
  std::string bad;
  if (!Damage(base, [](std::string& s, size_t at) { s.erase(at, 1); }, bad)) return {};
  out.push_back({"bad/odd_length.txt", bad, "addscores with one letter taken out of the middle"});
  if (!Damage(base, [](std::string& s, size_t at) { s[at] = '#'; }, bad)) return {};
  out.push_back({"bad/non_letters.txt", bad, "addscores with a letter in the middle made '#'"});
  bad = base;
  bool changed = false;
  for (const char* c = g_aryFenEncryptHexKeyLow; c != g_aryFenEncryptHexKeyLow + 16 && !changed; ++c) {
    bad.back() = *c;
    changed = !Unscrambles(bad);
  }
  if (!changed) return {};
  out.push_back({"bad/wrong_check.txt", bad, "addscores with its last letter (check byte) changed"});
  if (!scrambled("bad/retval_fail.txt", "retval=fail", "the server's refusal")) return {};
  out.push_back({"bad/empty.txt", "", "an empty body"});
  std::string huge = "retval=ok&rank[1]=1&pad=";
  huge.append(size_t(1) << 19, 'p');  // scrambled: two letters per character, past 1 MB in all
  if (!scrambled("bad/huge.txt", huge, "a well-formed reply of over 1 MB")) return {};
  if (!scrambled("bad/cut_in_name.txt", Board(1, true).substr(0, Board(1, true).find("&name[3]=") + 9),
                 "casual_1_daily cut right after \"name[3]=\""))
    return {};
  return out;
}

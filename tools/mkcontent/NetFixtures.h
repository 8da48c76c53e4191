// The score, tell-a-friend and update servers' replies the online tests play back from a loopback
// server, good and damaged, and the stored score tables of the preference fixtures. Every scrambled
// text goes through the game's own scrambler with key 0, so a change there shows in the tests.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

struct NetFixture {
  std::string file;   // relative to the fixture folder, "/" between folders
  std::string bytes;
  std::string about;  // one line: what it holds, or the edit that damaged it
};

// The replies: addscores, the twelve getscores boards (six maps, daily and all-time, 25 rows each),
// the two tell-a-friend legs, the update reply, and under bad/ the damaged replies. Empty when the
// scrambler refuses a text or a damaged reply would still unscramble (a fault of the tool).
std::vector<NetFixture> NetFixtures_Replies();

// The stored form of one map's local score table (the value of "Scores:<board>") with `rows` rows.
std::string NetFixtures_StoredTable(int rows);
// A stored value that does not unscramble: the table above with its check byte changed.
std::string NetFixtures_DamagedStoredTable();
// The board the stored fixtures are kept under.
inline const char* NetFixtures_StoredBoard() { return "casual_3"; }

// Fuzz target: a leaderboard reply read as the score tables read it: the rank keys, the item reader
// and a fetched board filled from any text. Nothing is read outside the reply, every value comes
// back terminated inside its buffer, and the board stays within its capacity and in order.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/online/FenNetScores.h"
#include "game/online/HighScoreMgr.h"
#include "vex/Vex.h"

// The game library reaches the program's engine object, which every program defines.
CVex g_Vex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string reply = text.substr(0, text.find('\0'));
  for (const char* key : {"rank", "rank[1]", "dailyrank[1]", "name[3]", "retval"}) {
    char out[64];
    std::memset(out, 0x5A, sizeof out);
    const bool found = CFenNetScores::GetItemFromBuffer(reply.c_str(), key, out, sizeof out);
    if (!std::memchr(out, 0, sizeof out)) abort();
    if (found && std::strlen(out) >= sizeof out) abort();
  }
  static CHighScoreMgr* board = [] {
    auto* b = new CHighScoreMgr;
    if (!b->Init("casual_1_daily", 20)) abort();
    return b;
  }();
  board->GetDailyClient()->SetInput(reply);
  board->EndGetEntriesFromServer();
  if (board->GetNumEntries() < 0 || board->GetNumEntries() > board->GetCapacity()) abort();
  for (int i = 1; i < board->GetNumEntries(); ++i)
    if (board->GetEntryAtIndex(i)->ComesBefore(*board->GetEntryAtIndex(i - 1))) abort();
  for (int i = 0; i < board->GetNumEntries(); ++i) {
    const CHighScoreEntry* e = board->GetEntryAtIndex(i);
    if (!e->GetName()[0] || std::strlen(e->GetName()) > 31 || e->GetCompletionTime() < 0) abort();
  }
  return 0;
}

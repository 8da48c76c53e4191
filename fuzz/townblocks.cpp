// Fuzzes the town records' save blocks: random bytes into each block's Load. A refused block must
// leave the record as it was; an accepted one must save to bytes that load and save the same.
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/town/GameStats.h"
#include "game/town/House.h"
#include "game/town/HouseJob.h"
#include "game/town/LevelMgr.h"
#include "game/town/Player.h"
#include "vex/Vex.h"

// The game's one engine object, which the play screen's code refers to.
CVex g_Vex;

namespace {

template <class T>
std::vector<BYTE> SaveOf(const T& record, size_t size) {
  std::vector<BYTE> out(size, 0xAB);
  if (record.Save(out.data(), out.data() + out.size()) != out.data() + out.size()) __builtin_trap();
  return out;
}

template <class T>
void Check(T& record, size_t size, const BYTE* data, size_t length) {
  const std::vector<BYTE> before = SaveOf(record, size);
  const BYTE* end = record.Load(data, data + length);
  if (!end) {
    if (SaveOf(record, size) != before) __builtin_trap();
    return;
  }
  if (length < size || end != data + size) __builtin_trap();
  const std::vector<BYTE> once = SaveOf(record, size);
  T again;
  if (again.Load(once.data(), once.data() + once.size()) != once.data() + once.size()) __builtin_trap();
  if (SaveOf(again, size) != once) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const BYTE* body = data + 1;
  const size_t length = size - 1;
  switch (data[0] % 5) {
    case 0: {
      CHouse house;
      house.Init(3, 4, 1);
      Check(house, kHouseSaveSize, body, length);
      break;
    }
    case 1: {
      CHouseJob job;
      job.Init(2, 7, 3, 9000, 2, 0, false);
      Check(job, kHouseJobSaveSize, body, length);
      break;
    }
    case 2: {
      CPlayer player;
      Check(player, kPlayerSaveSize, body, length);
      break;
    }
    case 3: {
      CGameStats stats;
      stats.Add(kStatBuys, 3);
      Check(stats, kGameStatsSaveSize, body, length);
      break;
    }
    default: {
      CLevelMgr level;
      level.SetLevel(4, 1, 5);
      Check(level, kLevelSaveSize, body, length);
      break;
    }
  }
  return 0;
}

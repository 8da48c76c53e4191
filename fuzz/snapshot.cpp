// Fuzzes the play screen's save record: bytes as a decoded snapshot through CPlayState::Load over a
// small town, either as they come or as edits (offset, byte) and a cut applied to a valid record of
// that town, so the fuzzer reaches every block. An accepted record must save again, load again and save to the same bytes; a record
// that runs short or holds a value out of range is refused without reading past its end. The town
// stands on a headless engine with its map picture, so its own record loads whole: the blocks after
// the map (player, characters, bars, events, goals, ambient loop, play block) are reached.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/fen/FenInfo.h"
#include "base/fen/GameGlobals.h"
#include "game/bar/Bar.h"
#include "game/bar/TopBar.h"
#include "game/goals/GoalMgr.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/sound/AmbientMgr.h"
#include "game/town/EventMgr.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/Player.h"
#include "game/town/RadiusMgr.h"
#include "vex/DynamicMgr.h"
#include "vex/FixedMgr.h"
#include "vex/Vex.h"
#include "support/TownEngine.h"

// The game's engine, started headless below.
CVex g_Vex;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// What a record made goes as the play screen's end takes it down, sprites included.
void TakeDownTown() {
  g_MapMgr.Term();
  g_Bar.Term();
  g_TopBar.Term();
  g_EventMgr.Term();
  g_GoalMgr.Term();
  g_AmbientMgr.Term();
  g_Player.Term();
  g_Person.Term();
  g_Worker.Term();
  g_RadiusMgr.Term();
  g_Vex.GetFixedMgr()->RemoveAll();
  g_Vex.GetDynamicMgr()->RemoveAll();
}

void BuildTown() {
  static bool started = false;
  if (!started) {
    started = true;
    FuzzTown_StartEngine();
    // Registered after the engine's end, so run before it.
    std::atexit(TakeDownTown);
  }
  TakeDownTown();
  g_nTrack = 2;
  g_LevelMgr.SetLevel(30, 0, 2);
  g_LevelMgr.SetDefaultValues();
  const char plots[] = "[Plots]\nNumPlots=3\n[Plot 1]\nxMap=100\nyMap=300\n[Plot 2]\nxMap=200\nyMap=300\n"
                       "[Plot 3]\nxMap=300\nyMap=300\n";
  const char layout[] = "[Plot 1]\nModel=1\nOwner=1\n[Plot 2]\nModel=40\nOwner=1\n";
  CFenInfo p, l;
  p.LoadFromBuf(plots, int32_t(sizeof plots - 1));
  l.LoadFromBuf(layout, int32_t(sizeof layout - 1));
  g_MapMgr.Term();
  g_MapMgr.InitPlotsFromInfo(p);
  g_MapMgr.InitLayoutFromInfo(l);
  FuzzTown_InitMapPicture();
  g_Player.Init();
  g_EventMgr.Init();
}

std::vector<BYTE> Save(const CPlayState& play) {
  static std::vector<BYTE> out(218000);
  BYTE* end = play.Save(out.data(), out.data() + out.size());
  Check(end != nullptr);
  return std::vector<BYTE>(out.data(), end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool built = false;
  if (!built) {
    BuildTown();
    built = true;
  }
  // The sprites that earlier inputs replaced go now, as they would at the next frame.
  g_Vex.UpdateObjects(0);
  static const std::vector<BYTE> base = [] {
    CPlayState play;
    play.m_nSubState = 2;
    g_nLevel = 3;
    return Save(play);
  }();
  if (size < 1) return 0;
  // A copy of exactly the record's length, so reading one byte past it is a report.
  std::vector<BYTE> in;
  if (data[0] & 1) {
    in = base;
    size_t i = 1;
    if (size >= 4) {
      const size_t cut = (size_t(data[1]) << 16 | size_t(data[2]) << 8 | data[3]) % (base.size() + 1);
      if (data[0] & 2) in.resize(cut);
      i = 4;
    }
    for (; i + 2 < size; i += 3) {
      if (in.empty()) break;
      const size_t at = (size_t(data[i]) << 8 | data[i + 1]) * 7 % in.size();
      in[at] = data[i + 2];
    }
  } else {
    in.assign(data + 1, data + size);
  }
  CPlayState play;
  const BYTE* next = play.Load(in.data(), in.data() + in.size());
  // The town's own record, unchanged, must load: a refusal means the harness fuzzes nothing.
  if (in == base) Check(next == in.data() + in.size());
  if (!next) return 0;
  Check(next > in.data() && next <= in.data() + in.size());
  Check(CPlayState::IsSubState(play.m_nSubState));
  const std::vector<BYTE> saved = Save(play);
  CPlayState copy;
  Check(copy.Load(saved.data(), saved.data() + saved.size()) == saved.data() + saved.size());
  Check(Save(copy) == saved);
  BuildTown();
  return 0;
}

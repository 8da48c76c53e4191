// Fuzzes the save blocks of the town map: random bytes into the map's, a plot's, the events' and
// the appeal circle's Load. A refused block must leave the object as it was; an accepted one must
// hold only valid indexes, and what it saves must load again and save to the same bytes. The map
// stands on a headless engine with its picture, so the map's own block loads and the fuzzer works
// past its picture names. Each map block is followed by the known town's, and every input must
// start from exactly the engine objects of that town.
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/fen/FenInfo.h"
#include "game/play/PlayState.h"
#include "game/town/EventMgr.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/RadiusMgr.h"
#include "vex/DynamicMgr.h"
#include "vex/Vex.h"
#include "support/TownEngine.h"

// The game's one engine object, which the play screen's code refers to.
CVex g_Vex;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

std::vector<BYTE> SaveMap() {
  static std::vector<BYTE> out(64 * 1024);
  BYTE* end = g_MapMgr.Save(out.data(), out.data() + out.size());
  Check(end != nullptr);
  return std::vector<BYTE>(out.data(), end);
}

// A small town to load over, so a refused load has something to keep; built once, and its own
// block kept to bring it back.
const std::vector<BYTE>& KnownTown() {
  static const std::vector<BYTE> town = [] {
    FuzzTown_StartEngine();
    g_nTrack = 2;
    g_LevelMgr.SetLevel(30, 0, 2);
    g_LevelMgr.SetDefaultValues();
    const char plots[] = "[Plots]\nNumPlots=3\n[Plot 1]\nxMap=100\nyMap=300\n[Plot 2]\nxMap=200\nyMap=300\n"
                         "[Plot 3]\nxMap=300\nyMap=300\n";
    const char layout[] = "[Plot 1]\nModel=1\nOwner=1\n[Plot 2]\nModel=40\nOwner=1\n";
    CFenInfo p, l;
    p.LoadFromBuf(plots, int32_t(sizeof plots - 1));
    l.LoadFromBuf(layout, int32_t(sizeof layout - 1));
    g_MapMgr.InitPlotsFromInfo(p);
    g_MapMgr.InitLayoutFromInfo(l);
    FuzzTown_InitMapPicture();
    // The markers the map's Init puts up, as a loaded map has them.
    g_MapMgr.AddSelectionSprite();
    g_MapMgr.AddHoverSprite();
    return SaveMap();
  }();
  return town;
}

int EngineObjects() { return g_Vex.GetDynamicMgr() ? g_Vex.GetDynamicMgr()->GetCount() : -1; }

// Puts the known town back over whatever an input loaded, as a saved game's map is loaded over a
// built one: each input starts from the same town.
void ResetTown() {
  const std::vector<BYTE>& town = KnownTown();
  Check(g_MapMgr.Load(town.data(), town.data() + town.size()) == town.data() + town.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::vector<BYTE>& own = KnownTown();
  // The sprites that earlier inputs replaced go now, as they would at the next frames (a removed
  // job meter still runs once and makes a fill bar, which goes by itself the frame after).
  g_Vex.UpdateObjects(0);
  g_Vex.UpdateObjects(0);
  // Every input starts from the known town and nothing more: a load that leaves engine objects
  // behind grows the engine input after input, and each input runs slower than the last.
  static const int townObjects = EngineObjects();
  Check(EngineObjects() == townObjects);
  const BYTE* in = data + 1;
  const BYTE* end = data + size;
  switch (data[0] % 4) {
    case 0: {
      // No bytes after the selector: the map's own block, which must load.
      if (in == end) {
        in = own.data();
        end = own.data() + own.size();
      }
      const std::vector<BYTE> before = SaveMap();
      const BYTE* next = g_MapMgr.Load(in, end);
      // The map's own block, unchanged, must load: a refusal means the harness fuzzes nothing.
      if (in == own.data()) Check(next == end);
      if (!next) {
        Check(SaveMap() == before);
        return 0;
      }
      Check(next > in && next <= end);
      Check(g_MapMgr.GetNumPlots() >= 0 && g_MapMgr.GetNumPlots() <= kMapMaxPlots);
      for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i) {
        CMapPlot* plot = g_MapMgr.GetPlotAtIndex(i);
        Check(plot->GetPlotIndex() == i && CMapPlot::IsValidState(plot->GetState()));
        Check(plot->GetNumPathPoints() <= kMapMaxPathPoints);
      }
      for (int i = 0; i < kMapMaxPlots; ++i) Check(g_MapMgr.GetSequenceArray()[i] < g_MapMgr.GetNumPlots());
      const std::vector<BYTE> saved = SaveMap();
      Check(saved.size() == size_t(next - in));
      Check(g_MapMgr.Load(saved.data(), saved.data() + saved.size()) == saved.data() + saved.size());
      Check(SaveMap() == saved);
      ResetTown();
      break;
    }
    case 1: {
      CMapPlot plot;
      plot.Init(7, 10, 10, 0);
      const BYTE* next = plot.Load(in, end);
      if (!next) {
        Check(plot.GetPlotIndex() == 7 && plot.GetJobType() == 0);
        return 0;
      }
      Check(CMapPlot::IsValidState(plot.GetState()) && plot.GetNumPathPoints() <= kMapMaxPathPoints);
      Check(plot.GetJobType() >= 0 && plot.GetJobType() <= 19);
      std::vector<BYTE> out(size_t(next - in)), again(out.size());
      Check(plot.Save(out.data(), out.data() + out.size()) == out.data() + out.size());
      CMapPlot copy;
      Check(copy.Load(out.data(), out.data() + out.size()) == out.data() + out.size());
      Check(copy.Save(again.data(), again.data() + again.size()) == again.data() + again.size());
      Check(again == out);
      break;
    }
    case 2: {
      const BYTE* next = g_EventMgr.Load(in, end);
      if (!next) return 0;
      Check(g_EventMgr.Sell().GetOrderPos() >= 0 && g_EventMgr.Sell().GetOrderPos() < CEventSell::kOrderSize);
      for (int i = 0; i < CEventSell::kOrderSize; ++i)
        Check(g_EventMgr.Sell().GetOrder()[i] >= 0 && g_EventMgr.Sell().GetOrder()[i] < CEventSell::kOrderSize);
      g_EventMgr.Sell().GetNextSellIndex();
      break;
    }
    default: {
      const BYTE* next = g_RadiusMgr.Load(in, end);
      if (!next) return 0;
      Check(g_RadiusMgr.GetNumTouchedPlots() <= kMapMaxPlots);
      if (CMapPlot* center = g_RadiusMgr.GetCenterPlot()) Check(g_MapMgr.ExistPlot(center));
      g_RadiusMgr.Term();  // its circle sprite goes with it
      break;
    }
  }
  return 0;
}

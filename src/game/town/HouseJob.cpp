// The job record's clock and its 44-byte save block.
#include "game/town/HouseJob.h"

#include <algorithm>
#include <climits>

#include "base/fen/FenBlock.h"
#include "base/fen/GameGlobals.h"
#include "game/play/PlayState.h"
#include "game/town/MapMgr.h"
#include "game/town/TownClock.h"
#include "game/screenkit/WeatherEffects.h"

// Times one job on a plot and packs it into the save block. Init fills the record, and once the
// job is started Update adds frame time until the duration is reached; acting on completion is
// left to the caller. The percentages come from the same elapsed time and duration. Save and Load
// handle the fields in the same order, so a change to one needs the same change in the other.
void CHouseJob::Clear() {
  m_nPlotIndex = -1;
  m_nType = 0;
  m_nData = 0;
  m_nWorkers = 0;
  m_nTechs = 0;
  m_dwElapsed = 0;
  m_dwDuration = 0;
  m_bStarted = false;
  m_nWorkersShown = 0;
  m_nTechsShown = 0;
  m_bSpeedUp = false;
}

bool CHouseJob::Init(int plotIndex, int type, int data, DWORD durationMs, int workers, int techs, bool speedUp) {
  // Checked before Term, so a refused call leaves the current job as it was.
  if (plotIndex < 0 || type < 1 || type > kJobLast) return false;
  Term();
  m_nPlotIndex = plotIndex;
  m_nType = type;
  m_nData = data;
  m_nWorkers = workers;
  m_nTechs = techs;
  m_bSpeedUp = speedUp;
  // A sped-up job of 30000 ms is stored as 15000, but a service job keeps its full time although
  // the flag is still set.
  m_dwDuration = speedUp && !IsServiceJobType(type) ? durationMs / 2 : durationMs;
  return true;
}

int CHouseJob::GetPercentComplete() const {
  return IsValid() ? TownClock_PercentComplete(m_dwElapsed, m_dwDuration) : 0;
}

float CHouseJob::GetPercentCompleteFloat() const {
  return IsValid() ? TownClock_PercentCompleteFloat(m_dwElapsed, m_dwDuration) : 0.0f;
}

bool CHouseJob::Update() {
  if (!IsJobStarted()) return false;
  // In other sub-states the clock is paused.
  if (g_nPlaySubState != 2 && g_nPlaySubState != 5) return false;
  DWORD step = g_dwDeltaTime;
  if ((m_nType == kJobPaint || m_nType == kJobLandscape) && (Effects_ExistRain() || Effects_ExistSnow()))
    step = std::max<DWORD>(g_dwDeltaTime / 2, 5);
  // The profit clock stands still in a blackout: the completion handler finds it incomplete.
  if (m_nType == kJobProfit && g_MapMgr.IsBlackout()) return true;
  if (!IsComplete()) {
    DWORD add = step + TownClock_DevSpeedUp();
    // After the goals are met the last jobs finish nine times as fast.
    if (g_nPlaySubState == 5) add += 8 * g_dwDeltaTime;
    m_dwElapsed = TownClock_Advance(m_dwElapsed, add);
  }
  // Stays true on later calls until the record is reset.
  return IsComplete();
}

BYTE* CHouseJob::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Int(m_nPlotIndex);
  w.Int(m_nType);
  w.Int(m_nData);
  w.Int(m_nWorkers);
  w.Int(m_nTechs);
  w.Dword(m_dwDuration);
  w.Dword(m_dwElapsed);
  w.Bool(m_bStarted);
  w.Int(m_nWorkersShown);
  w.Int(m_nTechsShown);
  w.Bool(m_bSpeedUp);
  return w.Pos();
}

const BYTE* CHouseJob::Load(const BYTE* in, const BYTE* end) {
  // Read into a local record, so a refused block changes nothing here.
  CHouseJob j;
  CFenBlockReader r(in, end);
  r.IntIn(j.m_nPlotIndex, -1, kTownMaxPlotIndex);
  r.IntIn(j.m_nType, 0, kJobLast);
  r.Int(j.m_nData);
  r.IntIn(j.m_nWorkers, 0, 99);
  r.IntIn(j.m_nTechs, 0, 99);
  r.Dword(j.m_dwDuration);
  r.Dword(j.m_dwElapsed);
  r.Bool(j.m_bStarted);
  r.IntIn(j.m_nWorkersShown, 0, 99);
  r.IntIn(j.m_nTechsShown, 0, 99);
  r.Bool(j.m_bSpeedUp);
  if (!r.Ok()) return nullptr;
  // The data of the jobs whose data indexes a table: the model built, the colour painted, the
  // damage repaired, the technicians stationed.
  int lo = INT_MIN, hi = INT_MAX;
  switch (j.m_nType) {
    case kJobConstruct: lo = 0, hi = 48; break;
    case kJobPaint: lo = 0, hi = 6; break;
    case kJobRepair: lo = 0, hi = 4; break;
    case kJobStaffPower: lo = 0, hi = 99; break;
    default: break;
  }
  // Types without a case above keep the full int range and pass.
  if (j.m_nData < lo || j.m_nData > hi) return nullptr;
  *this = j;
  return r.Pos();
}

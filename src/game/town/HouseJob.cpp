// The job record's clock and its 44-byte save block.
#include "game/town/HouseJob.h"

#include <algorithm>

#include "base/fen/FenBlock.h"
#include "base/fen/GameGlobals.h"
#include "game/play/DevMode.h"
#include "game/play/PlayGlobalsStandIn.h"
#include "game/town/MapMgr.h"
#include "game/town/TownStandIns.h"

namespace {

constexpr int kMaxPlotIndex = 23;

// elapsed × 100 ÷ duration in single precision, as the meters show it.
float Percent(DWORD elapsed, DWORD duration) {
  return static_cast<float>(elapsed) * 100.0f / static_cast<float>(duration);
}

}  // namespace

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
  if (plotIndex < 0 || type < 1 || type > kJobLast) return false;
  Term();
  m_nPlotIndex = plotIndex;
  m_nType = type;
  m_nData = data;
  m_nWorkers = workers;
  m_nTechs = techs;
  m_bSpeedUp = speedUp;
  m_dwDuration = speedUp && !IsServiceJobType(type) ? durationMs / 2 : durationMs;
  return true;
}

int CHouseJob::GetPercentComplete() const {
  if (!IsValid()) return 0;
  if (m_dwElapsed >= m_dwDuration) return 100;
  if (m_dwElapsed == 0) return 0;
  return static_cast<int>(Percent(m_dwElapsed, m_dwDuration) + 0.5f);
}

float CHouseJob::GetPercentCompleteFloat() const {
  if (!IsValid()) return 0.0f;
  if (m_dwElapsed >= m_dwDuration) return 100.0f;
  if (m_dwElapsed == 0) return 0.0f;
  return Percent(m_dwElapsed, m_dwDuration);
}

bool CHouseJob::Update() {
  if (!IsJobStarted()) return false;
  if (g_nPlaySubState != 2 && g_nPlaySubState != 5) return false;
  DWORD step = g_dwDeltaTime;
  if ((m_nType == kJobPaint || m_nType == kJobLandscape) && (Effects_ExistRain() || Effects_ExistSnow()))
    step = std::max<DWORD>(g_dwDeltaTime / 2, 5);
  // The profit clock stands still in a blackout: the completion handler finds it incomplete.
  if (m_nType == kJobProfit && g_MapMgr.IsBlackout()) return true;
  if (!IsComplete()) {
    DWORD add = step;
    if (g_bDevMode && macIsKeyDown(kDevSpeedUpKey)) add += 7 * g_dwDeltaTime;
    // After the goals are met the last jobs finish nine times as fast.
    if (g_nPlaySubState == 5) add += 8 * g_dwDeltaTime;
    // Saturates rather than wrapping back to a small time.
    m_dwElapsed = add > 0xFFFFFFFFu - m_dwElapsed ? 0xFFFFFFFFu : m_dwElapsed + add;
  }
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
  CHouseJob j;
  CFenBlockReader r(in, end);
  r.IntIn(j.m_nPlotIndex, -1, kMaxPlotIndex);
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
  *this = j;
  return r.Pos();
}

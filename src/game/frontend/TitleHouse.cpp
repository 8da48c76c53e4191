// The title town's house and job records.
#include "game/frontend/TitleHouse.h"

#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "game/app/DevMode.h"
#include "game/town/HouseData.h"

void CTitleHouse::Clear() {
  m_nPlotIndex = -1;
  m_nModel = 0;
  m_nOwner = 0;
  m_dwOwnedTime = 0;
  m_nAppeal = 0;
  m_nPaintColor = 0;
  m_bLandscaped = false;
}

bool CTitleHouse::Init(int plotIndex, int model, int owner) {
  // The checks come before Clear, so a refused call leaves the house as it was. Model 0, the empty
  // plot, is accepted.
  if (plotIndex < 0 || !IsValidModel(model) || !IsValidOwner(owner)) return false;
  Clear();
  m_nPlotIndex = plotIndex;
  m_nModel = model;
  m_nOwner = owner;
  return true;
}

// Numbers without a case, such as 0, 10 to 15, 21 and 23 to 32, give 0 although IsValidModel
// accepts them, so a valid model is not necessarily a building.
int CTitleHouse::GetTypeFromModel(int model) {
  switch (model) {
    case 1: case 2: case 3: case 4: case 5: case 6:
      return 1;
    case 7: case 8: case 9: case 19: case 20: case 22: case 45:
      return 2;
    case 16: case 46: case 47: case 48:
      return 3;
    case 33: case 34: case 35: case 36: case 41: case 42: case 43: case 44:
      return 4;
    case 37: case 38: case 39: case 40:
      return 5;
    default:
      return 0;
  }
}

bool CTitleHouse::SetOwner(int owner) {
  if (!IsValidOwner(owner)) return false;
  // Setting the same owner again keeps the owned time running; only a real change restarts it.
  if (owner != m_nOwner) m_dwOwnedTime = 0;
  m_nOwner = owner;
  return true;
}

void CTitleHouse::Update() { m_dwOwnedTime += g_dwDeltaTime; }

const char* CTitleHouse::GetName() const {
  const HouseData_struct* row = HD_GetDataStructFromModel(m_nModel);
  return row ? row->szName : "";
}

int CTitleHouse::GetValue() const {
  const HouseData_struct* row = HD_GetDataStructFromModel(m_nModel);
  return row ? row->i[0] : 0;
}

void CTitleHouseJob::Clear() {
  m_nPlotIndex = -1;
  m_nType = 0;
  m_nData = 0;
  m_nWorkers = 0;
  m_dwElapsed = 0;
  m_dwDuration = 0;
  m_bStarted = false;
  m_nDisplayWorkers = 0;
  m_bLightning = false;
}

bool CTitleHouseJob::Init(int plotIndex, int type, int data, DWORD duration, int workers) {
  if (plotIndex < 0 || type < 1) return false;
  Clear();
  m_nPlotIndex = plotIndex;
  m_nType = type;
  m_nData = data;
  m_dwDuration = duration;
  m_nWorkers = workers;
  // Clear has left the job unstarted, so its clock waits for StartJob. The halving drops a
  // remainder: 4001 becomes 2000.
  m_bLightning = Fen_IsRandomChance(35);
  if (m_bLightning) m_dwDuration /= 2;
  return true;
}

bool CTitleHouseJob::Update() {
  if (!IsValid() || !m_bStarted) return false;
  // The clock stops once the job is complete, yet later calls go on returning true until the job
  // is cleared or set up again.
  if (!IsComplete()) {
    m_dwElapsed += g_dwDeltaTime;
    // The developer's fast-forward: Space held runs the job at eight times its speed.
    if (g_bDevMode && macIsKeyDown(kKeySpace)) m_dwElapsed += 7 * g_dwDeltaTime;
  }
  return IsComplete();
}

int CTitleHouseJob::GetPercentComplete() const {
  // This test also keeps a zero duration out of the division, so a cleared job, 0 of 0, reads 100
  // rather than 0. Rounding can show 100 early as well: 1990 of 2000 is 99.5 and gives 100 while
  // IsComplete is still false.
  if (m_dwElapsed >= m_dwDuration) return 100;
  if (m_dwElapsed == 0) return 0;
  return int(float(m_dwElapsed) * 100.0f / float(m_dwDuration) + 0.5f);
}

float CTitleHouseJob::GetPercentCompleteFloat() const {
  if (m_dwElapsed >= m_dwDuration) return 100.0f;
  if (m_dwElapsed == 0) return 0.0f;
  return float(m_dwElapsed) * 100.0f / float(m_dwDuration);
}

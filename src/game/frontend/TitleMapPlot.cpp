// A title-town plot: its clocks, the jobs the driver starts and what a finished job leaves.
#include "game/frontend/TitleMapPlot.h"

#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "game/frontend/TitleMapMgr.h"
#include "game/sound/Sounds.h"
#include "game/town/HouseData.h"

// Takes a plot of the title town from listing or job to the finished result. A job launcher checks
// the owner, the building and that no job is pending, then sets up a timed job, changes the state
// and sends the trucks. The job's clock waits until StartJob is called on arrival; Update then
// polls the job and hands a finished one to OnJobCompleted, which changes the building, launches
// the effect and puts the plot back to normal. Init comes before the rest, since it gives the plot
// the index and position they use.
bool g_bTitleShakeLogo = false;

namespace {

constexpr DWORD kListingLapse = 10000;
constexpr DWORD kConstructTime = 6000;
constexpr DWORD kOtherJobTime = 5000;

}  // namespace

// The constructor relies on this for the first values of the plain members, which have no
// initialisers. An index of -1 is what makes IsValid answer false.
void CTitleMapPlot::Clear() {
  m_nPlotIndex = -1;
  m_nMapX = m_nMapY = 0;
  m_nState = 0;
  m_dwStateTime = 0;
  m_House.Clear();
  m_Job.Clear();
  m_Sprites.Clear();
  m_nNumPathPoints = 0;
  for (STitlePoint& p : m_Path) p = {0, 0};
}

void CTitleMapPlot::Term() {
  m_House.Term();
  m_Job.Term();
  m_Sprites.Term();
  Clear();
}

bool CTitleMapPlot::Init(int plotIndex, int x, int y, int /*prime*/) {
  // A position from a file far beyond any screen is refused too: the cell, the route's closing
  // point and the effects around the plot are all worked out from it.
  if (plotIndex < 0 || x < 1 || y < 1 || x > kTitleMaxPosition || y > kTitleMaxPosition) return false;
  // Term ends in Clear, which wipes the index and position, so it runs before they are stored. A
  // refused call has already returned and leaves the plot as it was.
  Term();
  m_nPlotIndex = plotIndex;
  m_nMapX = x;
  m_nMapY = y;
  m_Sprites.Init(plotIndex);
  return true;
}

bool CTitleMapPlot::SetState(int state) {
  if (!IsValidState(state)) return false;
  m_nState = state;
  // Setting the state a plot is already in restarts its clock too; a refused state leaves both
  // untouched.
  m_dwStateTime = 0;
  return true;
}

void CTitleMapPlot::Update() {
  m_House.Update();
  m_dwStateTime += g_dwDeltaTime;
  // A listing at exactly 10000 ms still stands; the first update past that ends it, and SetState
  // restarts the clock.
  if (m_nState == kTitlePlotForSale && m_dwStateTime > kListingLapse) SetState(kTitlePlotNormal);
  if (m_Job.Update()) OnJobCompleted();
}

// True means the job was accepted; whether a truck could be launched is not passed on. The state
// changes here, while the job's own clock still waits for StartJob.
bool CTitleMapPlot::StartTimedJob(int type, int data, DWORD duration, int state) {
  if (!m_Job.Init(m_nPlotIndex, type, data, duration, 1)) return false;
  SetState(state);
  DoHardhatDriveAniForJob();
  return true;
}

bool CTitleMapPlot::StartConstructJob(int model) {
  if (m_Job.IsValid() || GetOwner() != 1 || !IsEmpty()) return false;
  return StartTimedJob(kTitleJobConstruct, model, kConstructTime, kTitlePlotConstructing);
}

bool CTitleMapPlot::StartDemolishJob() {
  if (m_Job.IsValid() || GetOwner() != 1 || IsEmpty()) return false;
  return StartTimedJob(kTitleJobDemolish, 0, kOtherJobTime, kTitlePlotDemolishing);
}

bool CTitleMapPlot::StartPaintJob(int colour) {
  if (m_Job.IsValid() || GetOwner() != 1 || GetHouseType() != 1) return false;
  return StartTimedJob(kTitleJobPaint, colour, kOtherJobTime, kTitlePlotPainting);
}

bool CTitleMapPlot::StartLandscapeJob() {
  if (m_Job.IsValid() || GetOwner() != 1 || GetHouseType() != 1 || m_House.IsLandscaped()) return false;
  return StartTimedJob(kTitleJobLandscape, 0, kOtherJobTime, kTitlePlotLandscaping);
}

bool CTitleMapPlot::StartJob() {
  if (!m_Job.IsValid()) return false;
  // Later calls stop here, so the redraw and the logo shake happen once per job.
  if (m_Job.IsJobStarted()) return true;
  m_Job.StartJob();
  PlayJobSoundLoop(100);
  if (m_Job.GetType() == kTitleJobConstruct) g_TitleMapMgr.DrawPlotToScreen(this);
  if (m_Job.GetType() == kTitleJobDemolish) g_bTitleShakeLogo = true;
  return true;
}

bool CTitleMapPlot::OnJobCompleted() {
  if (!m_Job.IsComplete()) return false;
  const int type = m_Job.GetType();
  bool redraw = true;
  switch (type) {
    case kTitleJobConstruct:
      // The new building keeps the plot's owner, and the model check and effect below read the
      // building just set up.
      m_House.Init(m_nPlotIndex, m_Job.GetData(), GetOwner());
      if (GetHouseModel() > 9) DoModelConstructAni(GetHouseModel());
      break;
    case kTitleJobDemolish:
      // A model the building table does not know stays standing.
      if (HD_GetDataStructFromModel(GetHouseModel()))
        m_House.Init(m_nPlotIndex, 0, GetOwner());
      else
        redraw = false;
      break;
    case kTitleJobPaint:
      m_House.SetPaintColor(m_Job.GetData());
      DoPaintAni();
      break;
    case kTitleJobLandscape:
      m_House.SetLandscaped(true);
      DoLandscapeAni();
      break;
    default:
      return false;
  }
  // The type was copied at the top so that the sound call below does not depend on the cleared
  // job.
  m_Job.Clear();
  SetState(kTitlePlotNormal);
  StopJobSoundLoopIfLastOne(type, true);
  if (redraw) g_TitleMapMgr.DrawPlotToScreen(this);
  return true;
}

bool CTitleMapPlot::DoBuy() {
  if (m_nState != kTitlePlotForSale) return false;
  DoSoldAni();
  SetState(kTitlePlotNormal);
  return true;
}

const char* CTitleMapPlot::GetJobSound(int /*type*/) { return nullptr; }

bool CTitleMapPlot::PlayJobSoundLoop(int volume) {
  const char* name = m_Job.IsValid() ? GetJobSound(m_Job.GetType()) : nullptr;
  if (!name) return false;
  (void)Sounds_ScaleVolumeToMaster(volume);
  return Sounds_PlaySound(name) != 0;
}

bool CTitleMapPlot::FadeJobSoundLoopToVolume(int /*volume*/, DWORD /*ms*/) {
  return m_Job.IsValid() && GetJobSound(m_Job.GetType()) != nullptr;
}

bool CTitleMapPlot::StopJobSoundLoop(int type, bool /*fade*/) { return GetJobSound(type) != nullptr; }

bool CTitleMapPlot::StopJobSoundLoopIfLastOne(int type, bool fade) {
  if (g_TitleMapMgr.GetNumJobs(type) > 0) return false;
  return StopJobSoundLoop(type, fade);
}

bool CTitleMapPlot::AddPathPoint(int x, int y) {
  // With 32 points stored the next one is refused and the route stays as it was.
  if (m_nNumPathPoints >= kTitleMaxPathPoints) return false;
  m_Path[m_nNumPathPoints++] = {x, y};
  return true;
}

STitlePoint CTitleMapPlot::GetPathPoint(int i) const {
  // This answer cannot be told from a real point at 0, 0, so callers keep i below
  // GetNumPathPoints.
  if (i < 0 || i >= m_nNumPathPoints) return {0, 0};
  return m_Path[i];
}

bool CTitleMapPlot::CanStartConstructJob(int /*model*/) const {
  return !m_Job.IsValid() && GetOwner() == 1 && IsEmpty();
}

bool CTitleMapPlot::CanStartDemolishJob() const {
  if (GetOwner() != 1 || IsEmpty()) return false;
  // Models 7 and 18 keep their continuous job while they are torn down.
  const bool keepsContinuous = GetHouseModel() == 7 || GetHouseModel() == 18;
  return !m_Job.IsValid() || (keepsContinuous && m_Job.IsContiniousJobType());
}

bool CTitleMapPlot::CanStartPaintJob() const { return !m_Job.IsValid() && GetOwner() == 1 && GetHouseType() == 1; }

bool CTitleMapPlot::CanStartLandscapeJob() const { return CanStartPaintJob() && !m_House.IsLandscaped(); }

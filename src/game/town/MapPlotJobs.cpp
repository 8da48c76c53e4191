// The plot's job catalogue: what each of the 19 job types takes, when it may start, what
// starting it does, and what its completion does; with the trucks and the job sound loops.
#include <algorithm>
#include <string>

#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "game/play/PlayState.h"
#include "game/sound/Sounds.h"
#include "game/town/GameStats.h"
#include "game/town/HouseData.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "game/town/Player.h"
#include "game/bar/Bar.h"
#include "game/bar/TopBar.h"
#include "game/town/EventMgr.h"
#include "game/app/User.h"

// The Start methods fill this by position, so the order of the fields is part of the contract:
// swapping two of the ints would compile and quietly start a wrong job. A crew job sets workers or
// techs and leaves the other at zero.
struct CMapPlot::SCrewJob {
  int type;
  // Meaning depends on the type: the model for a construction, the colour for painting, the damage
  // category for a repair, the number of techs for power staffing, and 0 for the others.
  int data;
  int state;
  int workers;
  int techs;
  int materials;
  int seconds;
};

namespace {

const int* Row(int model) {
  const HouseData_struct* row = HD_GetDataStructFromModel(model);
  // A model without a row gives null, which the resource queries turn into false. That is how a
  // bare or unknown lot drops out of the start tests.
  return row ? row->i : nullptr;
}

bool Owns(int model) { return g_MapMgr.IsHouseModelOwnedByPlayer(model); }

void Set(int* out, int value) {
  // A null pointer means the caller does not want that value, so a query can be used for part of
  // its answer.
  if (out) *out = value;
}

void Set(bool* out, bool value) {
  if (out) *out = value;
}

// A triple of the building table: crew, seconds, materials.
bool Triple(int model, int column, int* crew, int* seconds, int* materials) {
  const int* row = Row(model);
  if (!row) return false;
  Set(crew, row[column]);
  Set(seconds, row[column + 1]);
  Set(materials, row[column + 2]);
  return true;
}

}  // namespace

int CMapPlot::ScaleSeconds(int seconds, int fasterModel, int tutorialSeconds) const {
  // Owning the helping building cuts a fifth: 60 seconds become 48. The division drops fractions,
  // so 7 seconds become 5.
  if (fasterModel > 0 && Owns(fasterModel)) seconds = seconds * 80 / 100;
  // Comes after the discount and replaces it, so tutorial jobs last the same time whether or not
  // the helping building is owned. A value of 0 switches the override off.
  if (tutorialSeconds > 0 && g_LevelMgr.IsTutorialLevel()) seconds = tutorialSeconds;
  return seconds;
}

bool CMapPlot::CrewAvailable(bool techs, int count) const {
  // Exactly enough people will do, and a job that needs none passes with nobody free.
  return (techs ? g_Player.GetNumAvailableTechs() : g_Player.GetNumAvailableWorkers()) >= count;
}

// Resource queries.

bool CMapPlot::GetRepairJobResources(int damageType, int* workers, int* materials, int* seconds) {
  // The damage type is checked for range but does not affect the price; the row and the compound
  // damage do.
  if (damageType < 0 || damageType > 1) return false;
  int w = 0, s = 0, m = 0;
  if (!Triple(GetHouseModel(), kHDRepair, &w, &s, &m)) return false;
  const int compound = m_House.GetCompoundDamage();
  if (compound > 0) {
    // Compound damage 1, 2 and 3 raise the materials to 120, 140 and 160 percent.
    const int percent = compound == 2 ? 140 : compound == 3 ? 160 : 120;
    // Rounded down to a multiple of 5 in integer steps, so the order of the operations matters: 55
    // materials at 140 percent give 77, then 75.
    m = m * percent / 100 / 5 * 5;
    if (compound == 3) ++w;
  }
  Set(workers, w);
  Set(materials, m);
  Set(seconds, ScaleSeconds(s, kPlotModelWorkshop, 7));
  return true;
}

bool CMapPlot::GetUpgradeJobResources(int level, int* workers, int* materials, int* seconds) {
  // The level is the one the house has now, and it selects the price of the next step. Level 2
  // reads the triple that begins at kHDUpgrade + 6; a level above 3 would run into other columns.
  if (level < 0 || level > 3) return false;
  int s = 0;
  if (!Triple(GetHouseModel(), kHDUpgrade + 3 * level, workers, &s, materials)) return false;
  Set(seconds, ScaleSeconds(s, kPlotModelWorkshop, 6));
  return true;
}

bool CMapPlot::GetConstructJobResources(int model, int* workers, int* materials, int* seconds) {
  int s = 0;
  if (!Triple(model, kHDConstruct, workers, &s, materials)) return false;
  Set(seconds, ScaleSeconds(s, kPlotModelWorkshop, 7));
  return true;
}

bool CMapPlot::GetDemolishJobResources(int* workers, int* seconds) {
  int s = 0;
  if (!Triple(GetHouseModel(), kHDDemolish, workers, &s, nullptr)) return false;
  Set(seconds, ScaleSeconds(s, kPlotModelWorkshop, 7));
  return true;
}

bool CMapPlot::GetInspectionJobResources(int* workers, bool* ownsWorkshop, int* seconds) {
  if (!Triple(GetHouseModel(), kHDInspect, workers, seconds, nullptr)) return false;
  // The workshop does not shorten an inspection; it is a condition for one. The query still
  // succeeds without it and reports the fact, so CanStartInspectionJob has to test the flag.
  Set(ownsWorkshop, Owns(kPlotModelWorkshop));
  return true;
}

bool CMapPlot::GetPaintJobResources(int* workers, int* materials, int* seconds) {
  return Triple(GetHouseModel(), kHDPaint, workers, seconds, materials);
}

bool CMapPlot::GetLandscapeJobResources(int* workers, int* materials, bool* ownsGardenCenter, int* seconds) {
  if (!Triple(GetHouseModel(), kHDLandscape, workers, seconds, materials)) return false;
  Set(ownsGardenCenter, Owns(kPlotModelGardenCenter));
  return true;
}

bool CMapPlot::GetCleanJobResources(int* workers, int* seconds) {
  // A park has its cleaning crew and time in the repair columns. The materials column is left out
  // because cleaning costs none.
  return Triple(GetHouseModel(), kHDRepair, workers, seconds, nullptr);
}

bool CMapPlot::GetAssignShopJobResources(int* workers, int* seconds) {
  // The row is looked up just to prove that the model exists; crew and time are fixed.
  if (!Row(GetHouseModel())) return false;
  Set(workers, 1);
  Set(seconds, 3);
  return true;
}

bool CMapPlot::GetRestoreJobResources(int* workers, int* materials, int* seconds) {
  int s = 0;
  if (!Triple(GetHouseModel(), kHDRestore, workers, &s, materials)) return false;
  Set(seconds, ScaleSeconds(s, kPlotModelWorkshop, 7));
  return true;
}

namespace {

bool Response(int cost, int* money, int* seconds) {
  Set(money, cost);
  // Eight seconds must stay in step with the 8000 ms that StartResponse gives the job, since that
  // code does not ask this query.
  Set(seconds, 8);
  return true;
}

// These costs serve both the query and the start table below, so the price shown and the price
// charged cannot drift apart.
constexpr int kFireCost = 5000;
constexpr int kPoliceCost = 10000;
constexpr int kMedicCost = 20000;

}  // namespace

bool CMapPlot::GetRespondFireJobResources(int* money, int* seconds) { return Response(kFireCost, money, seconds); }
bool CMapPlot::GetRespondPoliceJobResources(int* money, int* seconds) { return Response(kPoliceCost, money, seconds); }
bool CMapPlot::GetRespondMedicJobResources(int* money, int* seconds) { return Response(kMedicCost, money, seconds); }

bool CMapPlot::GetSaverJobResources(int level, int* techs, int* materials, int* seconds) {
  if (level < 0 || level > 3) return false;
  int s = 0;
  // Savers use the same columns as upgrades, with the crew figure read as techs. The house keeps a
  // separate saver level, which picks the triple.
  if (!Triple(GetHouseModel(), kHDUpgrade + 3 * level, techs, &s, materials)) return false;
  Set(seconds, ScaleSeconds(s, kPlotModelTechCenter, 6));
  return true;
}

bool CMapPlot::GetFixJobResources(int* techs, int* materials, int* seconds) {
  int s = 0;
  if (!Triple(GetHouseModel(), kHDRepair, techs, &s, materials)) return false;
  // The 0 means that the tutorial does not shorten a power plant repair.
  Set(seconds, ScaleSeconds(s, kPlotModelTechCenter, 0));
  return true;
}

bool CMapPlot::GetAssignPowerJobResources(int* techs, int* seconds, bool* ownsTechCenter) {
  if (!Row(GetHouseModel())) return false;
  Set(techs, GetHouseModel() < kPlotModelHydro ? 1 : 2);
  Set(seconds, 3);
  Set(ownsTechCenter, Owns(kPlotModelTechCenter));
  return true;
}

bool CMapPlot::GetFancyJobResources(int* workers, int* materials, int* seconds, bool* ownsBusinessCenter) {
  // A shop has a single refit, priced in the first upgrade triple.
  if (!Triple(GetHouseModel(), kHDUpgrade, workers, seconds, materials)) return false;
  Set(ownsBusinessCenter, Owns(kPlotModelBusinessCenter));
  return true;
}

// Can-start tests. Each gathers the job it would start, or answers false.


bool CMapPlot::CanStartRepairJob() {
  int w = 0, m = 0, s = 0;
  // The order of the conditions matters here and in the tests below: the resource query fills w, m
  // and s, and the crew and materials checks that follow read them. Moved in front, those checks
  // would compare with zero and pass.
  return !IsJobInProgress() && GetOwner() == 1 && GetHouseType() == kHouseTypeHouse && m_House.IsDamaged() &&
         GetRepairJobResources(m_House.GetDamageType(), &w, &m, &s) && CrewAvailable(false, w) &&
         g_Player.GetMaterials() >= m;
}

bool CMapPlot::StartRepairJob() {
  int w = 0, m = 0, s = 0;
  // The test keeps its figures to itself, so they are fetched again for the job.
  if (!CanStartRepairJob() || !GetRepairJobResources(m_House.GetDamageType(), &w, &m, &s)) return false;
  return StartCrewJob({kJobRepair, m_House.GetDamageCategory(), kPlotRepairing, w, 0, m, s});
}

bool CMapPlot::CanStartUpgradeJob() {
  const int level = m_House.GetUpgradeLevel();
  int w = 0, m = 0, s = 0;
  // The last upgrade, from level 3, needs a permit once the game has reached the permit level.
  // Lower upgrades go ahead without one.
  if (level == 3 && g_nLevel >= CHouse::GetPermitLevel() && !m_House.HasPermit()) return false;
  return !IsJobInProgress() && GetOwner() == 1 && GetHouseType() == kHouseTypeHouse && !m_House.AreUpgradesAtMax() &&
         GetUpgradeJobResources(level, &w, &m, &s) && CrewAvailable(false, w) && g_Player.GetMaterials() >= m;
}

bool CMapPlot::StartUpgradeJob() {
  int w = 0, m = 0, s = 0;
  if (!CanStartUpgradeJob() || !GetUpgradeJobResources(m_House.GetUpgradeLevel(), &w, &m, &s)) return false;
  return StartCrewJob({kJobUpgrade, 0, kPlotUpgrading, w, 0, m, s});
}

bool CMapPlot::CanStartConstructJob(int model) {
  // Checked first, so on an ordinary lot the answer is no even when blueprint, crew and materials
  // are all there.
  if (model == kPlotModelHydro && !IsPrime()) return false;
  int w = 0, m = 0, s = 0;
  return !IsJobInProgress() && GetOwner() == 1 && IsEmpty() && CHouse::IsValidModel(model) &&
         g_Player.IsBlueprintOwned(model) && GetConstructJobResources(model, &w, &m, &s) && CrewAvailable(false, w) &&
         g_Player.GetMaterials() >= m;
}

bool CMapPlot::StartConstructJob(int model) {
  int w = 0, m = 0, s = 0;
  // The Hydro Turbine's prime-lot rule is the menu's, through CanStartConstructJob.
  if (IsJobInProgress() || GetOwner() != 1 || !IsEmpty() || !CHouse::IsValidModel(model) ||
      !GetConstructJobResources(model, &w, &m, &s) || !CrewAvailable(false, w) || g_Player.GetMaterials() < m)
    return false;
  // The model travels as the job's data. The lot stays empty until OnJobCompleted builds the house
  // from it, which is why questions about a building under way go to the job.
  return StartCrewJob({kJobConstruct, model, kPlotConstructing, w, 0, m, s});
}

bool CMapPlot::CanStartDemolishJob() {
  int w = 0, s = 0;
  const int model = GetHouseModel();
  // A bank, Zori Ruzu or shop is nearly always busy with its income job, which would otherwise
  // block demolition for good. Such a job does not count against it.
  const bool incomeOnly = IsJobTypeContinuous() && (model == kPlotModelBank || model == kPlotModelZoriRuzu ||
                                                    GetHouseType() == kHouseTypeShop);
  return (!IsJobInProgress() || incomeOnly) && GetOwner() == 1 && !IsEmpty() && GetDemolishJobResources(&w, &s) &&
         CrewAvailable(false, w);
}

bool CMapPlot::StartDemolishJob() {
  int w = 0, s = 0;
  // Stricter than the test above: an income job that is still running makes this answer false, so
  // the caller has to end it before calling.
  if (IsJobInProgress() || !CanStartDemolishJob() || !GetDemolishJobResources(&w, &s)) return false;
  if (GetHouseModel() == kPlotModelBank) m_House.ClearDonating();
  return StartCrewJob({kJobDemolish, 0, kPlotDemolishing, w, 0, 0, s});
}

bool CMapPlot::CanStartInspectionJob() {
  int w = 0, s = 0;
  bool workshop = false;
  return !IsJobInProgress() && GetOwner() == 1 && GetHouseType() == kHouseTypeHouse && !m_House.IsInspected() &&
         GetInspectionJobResources(&w, &workshop, &s) && workshop && CrewAvailable(false, w);
}

bool CMapPlot::StartInspectionJob() {
  int w = 0, s = 0;
  bool workshop = false;
  if (!CanStartInspectionJob() || !GetInspectionJobResources(&w, &workshop, &s)) return false;
  return StartCrewJob({kJobInspect, 0, kPlotInspecting, w, 0, 0, s});
}

bool CMapPlot::CanStartPaintJob() {
  int w = 0, m = 0, s = 0;
  return !IsJobInProgress() && GetOwner() == 1 && GetHouseType() == kHouseTypeHouse &&
         GetPaintJobResources(&w, &m, &s) && CrewAvailable(false, w) && g_Player.GetMaterials() >= m;
}

bool CMapPlot::StartPaintJob(int color) {
  int w = 0, m = 0, s = 0;
  // Valid colours are 1 to 6. The check stands before anything is spent, and the number is stored
  // in the house when the job completes.
  if (color < 1 || color > 6 || !CanStartPaintJob() || !GetPaintJobResources(&w, &m, &s)) return false;
  return StartCrewJob({kJobPaint, color, kPlotPainting, w, 0, m, s});
}

bool CMapPlot::CanStartLandscapeJob() {
  int w = 0, m = 0, s = 0;
  bool garden = false;
  // The garden flag is filled by the query, so it can be read only after it. Without the garden
  // center the job is refused even if crew and materials suffice.
  return !IsJobInProgress() && GetOwner() == 1 && GetHouseType() == kHouseTypeHouse && !m_House.IsLandscaped() &&
         GetLandscapeJobResources(&w, &m, &garden, &s) && garden && CrewAvailable(false, w) &&
         g_Player.GetMaterials() >= m;
}

bool CMapPlot::StartLandscapeJob() {
  int w = 0, m = 0, s = 0;
  bool garden = false;
  if (!CanStartLandscapeJob() || !GetLandscapeJobResources(&w, &m, &garden, &s)) return false;
  return StartCrewJob({kJobLandscape, 0, kPlotLandscaping, w, 0, m, s});
}

bool CMapPlot::CanStartCleanJob() {
  int w = 0, s = 0;
  // The need is the plot's state, not a flag of the house. Completion returns the state to normal,
  // and that is what makes the park clean again.
  return !IsJobInProgress() && GetOwner() == 1 && GetHouseType() == kHouseTypePark && m_nState == kPlotParkDirty &&
         GetCleanJobResources(&w, &s) && CrewAvailable(false, w);
}

bool CMapPlot::StartCleanJob() {
  int w = 0, s = 0;
  if (!CanStartCleanJob() || !GetCleanJobResources(&w, &s)) return false;
  return StartCrewJob({kJobCleanPark, 0, kPlotCleaning, w, 0, 0, s});
}

bool CMapPlot::CanStartAssignShopJob() {
  int w = 0, s = 0;
  // A shop asks for staff through its state as well. Its profit job must have ended by then, or
  // the first condition would fail.
  return !IsJobInProgress() && GetOwner() == 1 && GetHouseType() == kHouseTypeShop && m_nState == kPlotHelpWanted &&
         GetAssignShopJobResources(&w, &s) && CrewAvailable(false, w);
}

bool CMapPlot::StartAssignShopJob() {
  int w = 0, s = 0;
  if (!CanStartAssignShopJob() || !GetAssignShopJobResources(&w, &s)) return false;
  return StartCrewJob({kJobStaffShop, 0, kPlotStaffing, w, 0, 0, s});
}

bool CMapPlot::CanStartRestoreJob() {
  int w = 0, m = 0, s = 0;
  // The house flag and the plot state must agree; completion clears both.
  return !IsJobInProgress() && GetOwner() == 1 && !IsEmpty() && m_House.IsRundown() && m_nState == kPlotRundown &&
         GetRestoreJobResources(&w, &m, &s) && CrewAvailable(false, w) && g_Player.GetMaterials() >= m;
}

bool CMapPlot::StartRestoreJob() {
  int w = 0, m = 0, s = 0;
  if (!CanStartRestoreJob() || !GetRestoreJobResources(&w, &m, &s)) return false;
  return StartCrewJob({kJobRestore, 0, kPlotRestoring, w, 0, m, s});
}

namespace {

// One row describes a whole emergency: the job, the state that calls for it, the state while help
// is on its way, and the cost. The three services differ in nothing else here.
struct SResponse {
  int job;
  int from;
  int to;
  int cost;
};
constexpr SResponse kFire{kJobFire, kPlotSmoking, kPlotFireResponding, kFireCost};
constexpr SResponse kPolice{kJobPolice, kPlotRowdy, kPlotPoliceResponding, kPoliceCost};
constexpr SResponse kMedic{kJobMedic, kPlotEmergency, kPlotMedicsResponding, kMedicCost};

}  // namespace


namespace {

bool CanRespond(const CMapPlot& plot, const SResponse& r) {
  // There is no test of the owner, so the player can answer an emergency on a plot that belongs to
  // somebody else. Having exactly the cost is enough.
  return !plot.IsJobInProgress() && plot.GetState() == r.from && g_Player.GetMoney() >= r.cost;
}

}  // namespace

bool CMapPlot::CanStartRespondFireJob() { return CanRespond(*this, kFire); }
bool CMapPlot::CanStartRespondPoliceJob() { return CanRespond(*this, kPolice); }
bool CMapPlot::CanStartRespondMedicJob() { return CanRespond(*this, kMedic); }

namespace {

bool StartResponse(CMapPlot& plot, const SResponse& r) {
  if (!CanRespond(plot, r)) return false;
  // Set up before the money is taken, so a refusal costs nothing. The job must also exist before
  // the trucks are sent, because they read its type and crew from it.
  if (!plot.GetJob()->Init(plot.GetPlotIndex(), r.job, 0, 8000, 0, 0, false)) return false;
  g_Player.SubMoney(r.cost);
  plot.SetState(r.to);
  plot.DoHardhatDriveAniForJob();
  return true;
}

}  // namespace

bool CMapPlot::StartRespondFireJob() { return StartResponse(*this, kFire); }
bool CMapPlot::StartRespondPoliceJob() { return StartResponse(*this, kPolice); }
bool CMapPlot::StartRespondMedicJob() { return StartResponse(*this, kMedic); }

bool CMapPlot::CanStartSaverJob() {
  int t = 0, m = 0, s = 0;
  return !IsJobInProgress() && GetOwner() == 1 && GetHouseType() == kHouseTypeHouse && !m_House.AreSaversAtMax() &&
         GetSaverJobResources(m_House.GetSaverLevel(), &t, &m, &s) && CrewAvailable(true, t) &&
         g_Player.GetMaterials() >= m;
}

bool CMapPlot::StartSaverJob() {
  int t = 0, m = 0, s = 0;
  if (!CanStartSaverJob() || !GetSaverJobResources(m_House.GetSaverLevel(), &t, &m, &s)) return false;
  return StartCrewJob({kJobSaver, 0, kPlotSaverJob, 0, t, m, s});
}

bool CMapPlot::CanStartFixJob() {
  int t = 0, m = 0, s = 0;
  // The owner is not asked, unlike in most crew jobs: a broken power plant can be repaired whoever
  // holds it.
  return !IsJobInProgress() && GetHouseType() == kHouseTypePower && m_nState == kPlotBreakdown &&
         GetFixJobResources(&t, &m, &s) && CrewAvailable(true, t) && g_Player.GetMaterials() >= m;
}

bool CMapPlot::StartFixJob() {
  int t = 0, m = 0, s = 0;
  if (!CanStartFixJob() || !GetFixJobResources(&t, &m, &s)) return false;
  return StartCrewJob({kJobFixPower, 0, kPlotFixing, 0, t, m, s});
}

bool CMapPlot::CanStartAssignPowerJob() {
  int t = 0, s = 0;
  bool tech = false;
  // Needs a plant in the normal state that has no techs yet, so one that is broken down has to be
  // fixed first.
  return !IsJobInProgress() && GetOwner() == 1 && GetHouseType() == kHouseTypePower && m_nState == kPlotNormal &&
         !m_House.HasTechs() && GetAssignPowerJobResources(&t, &s, &tech) && tech && CrewAvailable(true, t);
}

bool CMapPlot::StartAssignPowerJob() {
  int t = 0, s = 0;
  bool tech = false;
  if (!CanStartAssignPowerJob() || !GetAssignPowerJobResources(&t, &s, &tech)) return false;
  return StartCrewJob({kJobStaffPower, t, kPlotStaffing, 0, t, 0, s});
}

bool CMapPlot::CanStartFancyJob() {
  int w = 0, m = 0, s = 0;
  bool business = false;
  // A running job is no obstacle here, since an open shop is normally earning its profit. The
  // normal state rules out the other crew jobs instead.
  return GetOwner() == 1 && GetHouseType() == kHouseTypeShop && m_nState == kPlotNormal && !m_House.IsFancy() &&
         GetFancyJobResources(&w, &m, &s, &business) && business && CrewAvailable(false, w) &&
         g_Player.GetMaterials() >= m;
}

bool CMapPlot::StartFancyJob() {
  int w = 0, m = 0, s = 0;
  bool business = false;
  if (!CanStartFancyJob() || !GetFancyJobResources(&w, &m, &s, &business)) return false;
  // The running profit job gives way; its progress is lost.
  m_Job.Term();
  return StartCrewJob({kJobFancyShop, 0, kPlotFancyJob, w, 0, m, s});
}

bool CMapPlot::StartCrewJob(const SCrewJob& job) {
  // Decides which of the two speed-up switches applies. A job with workers goes by the workers'
  // switch even if it has techs as well.
  const bool techJob = job.techs > 0 && job.workers == 0;
  const bool speedUp = techJob ? g_bHaveTechLightning : g_bHaveWorkerLightning;
  // Negative seconds are raised to 0 first; turned straight into an unsigned number they would
  // become an enormous time. 3 seconds become 3000 ms.
  if (!m_Job.Init(m_nIndex, job.type, job.data, DWORD(std::max(0, job.seconds)) * 1000u, job.workers, job.techs,
                  speedUp))
    return false;
  // Reached only after the job was accepted, so a refused job takes no materials.
  if (job.materials > 0) {
    g_Player.SubMaterials(job.materials);
    GameStats_Add(kStatMaterialsUsed, job.materials);
  }
  // An inspection describes the house as it was, so work that changes its level makes it void from
  // the start. OnJobCompleted clears it again for these two types.
  if (job.type == kJobUpgrade || job.type == kJobSaver) m_House.ClearInspected();
  // The state changes before the trucks go out, and the clock is not started here: the job waits
  // until StartJob is called.
  SetState(job.state);
  DoHardhatDriveAniForJob();
  return true;
}

// Income runs in cycles of 30 seconds without crew or trucks, so the clock starts right here. The
// plot's state is not touched, and OnJobCompleted begins the next cycle.
bool CMapPlot::StartInterestJob() {
  const int model = GetHouseModel();
  if (GetOwner() != 1 || IsJobInProgress() || (model != kPlotModelBank && model != kPlotModelZoriRuzu)) return false;
  if (!m_Job.Init(m_nIndex, kJobInterest, 0, 30000, 0, 0, false)) return false;
  m_Job.StartJob();
  return true;
}

bool CMapPlot::StartProfitJob() {
  // A shop that is not the player's earns nothing through this job, and one that is busy with
  // other work has to wait until that work is over.
  if (GetOwner() != 1 || IsJobInProgress() || GetHouseType() != kHouseTypeShop) return false;
  if (!m_Job.Init(m_nIndex, kJobProfit, 0, 30000, 0, 0, false)) return false;
  m_Job.StartJob();
  return true;
}

void CMapPlot::RestartProfitJob(DWORD elapsed) {
  // The clock is set after the start, not before, so the elapsed time lands on the new job. Zero
  // means a full cycle.
  if (StartProfitJob()) m_Job.SetTime(elapsed);
}

bool CMapPlot::GetBuyPermitResources(int* cost, bool* ownsSawmill) {
  const int* row = Row(GetHouseModel());
  if (!row) return false;
  Set(cost, row[kHDPermit]);
  // Owning the sawmill is reported, not required, by the query. CanBuyPermit turns it into a
  // condition.
  Set(ownsSawmill, Owns(kModelSawmill));
  return true;
}

bool CMapPlot::CanBuyPermit() {
  int cost = 0;
  bool sawmill = false;
  return GetOwner() == 1 && GetHouseType() == kHouseTypeHouse && !m_House.HasPermit() &&
         GetBuyPermitResources(&cost, &sawmill) && sawmill && g_Player.GetMoney() >= cost;
}

bool CMapPlot::DoBuyPermit() {
  int cost = 0;
  bool sawmill = false;
  // The payment stands last in the chain, so money leaves the player only when the other
  // conditions hold, and the permit is given only if the payment went through.
  if (!CanBuyPermit() || !GetBuyPermitResources(&cost, &sawmill) || !g_Player.SubMoney(cost)) return false;
  m_House.SetHasPermit();
  g_Bar.OnDataChange();
  GameStats_Add(kStatPermits);
  HouseSounds_BuyPermit();
  return true;
}

// The clock start and the job sounds.

bool CMapPlot::StartJob() {
  if (!m_Job.IsValid()) return false;
  // Calling this again for a job already under way answers true without restarting the clock or
  // the sounds.
  if (m_Job.IsJobStarted()) return true;
  m_Job.StartJob();
  HouseSounds_JobStart();
  PlayJobSoundLoop(100);
  if (m_Job.GetType() == kJobConstruct) g_MapMgr.DrawPlotToScreen(this);
  return true;
}

const char* CMapPlot::GetJobSound(int type) {
  switch (type) {
    case kJobRepair:
    case kJobFixPower: return "GAME_HOUSE_REPAIR";
    case kJobUpgrade: return "GAME_HOUSE_UPGRADE";
    case kJobConstruct: return "GAME_HOUSE_CONSTRUCT";
    case kJobDemolish: return "GAME_HOUSE_DEMOLISH";
    case kJobInspect: return "GAME_HOUSE_INSPECT";
    case kJobPaint: return "GAME_HOUSE_PAINT";
    case kJobLandscape: return "GAME_HOUSE_LANDSCAPE";
    case kJobStaffShop:
    case kJobStaffPower: return "GAME_HOUSE_ASSIGN";
    case kJobRestore: return "GAME_HOUSE_RESTORE";
    case kJobFire: return "GAME_HOUSE_FIRERESPONDLOOP";
    case kJobPolice: return "GAME_HOUSE_POLICERESPONDLOOP";
    case kJobMedic: return "GAME_HOUSE_MEDICRESPONDLOOP";
    // Interest and profit end up here. Callers treat null as silence.
    default: return nullptr;
  }
}

void CMapPlot::StopJobSoundLoopIfLastOne(int type, bool fade) {
  // The count must already leave out the job that has just ended, so call this after the job is
  // terminated; before that the count would not reach 0 and the loop would play on.
  if (g_MapMgr.GetNumJobs(type) == 0) StopJobSoundLoop(type, fade);
}

bool CMapPlot::IsConstructingHouseType(int type, bool startedOnly) const {
  // With startedOnly false, a building whose crew is still driving counts as well. The job's data
  // holds the model, from which the type is worked out.
  return m_Job.GetType() == kJobConstruct && (!startedOnly || m_Job.IsJobStarted()) &&
         CHouse::GetTypeFromModel(m_Job.GetData()) == type;
}

bool CMapPlot::IsConstructingHouseModel(int model, bool startedOnly) const {
  return m_Job.GetType() == kJobConstruct && (!startedOnly || m_Job.IsJobStarted()) && m_Job.GetData() == model;
}

// Completion.

namespace {

int CountHousesOnMap() { return g_MapMgr.GetNumPlotsOfType(kHouseTypeHouse); }

// The percentage per bank falls as banks are added, so the sum grows slowly: one bank gives 10,
// two give 6 each (12 together), three give 4 each (again 12). Five to ten banks get 2 each, more
// than ten get 1.
int InterestRate(int banks) {
  switch (banks) {
    case 1: return 10;
    case 2: return 6;
    case 3: return 4;
    case 4: return 3;
    default: return banks <= 10 ? 2 : 1;
  }
}

// Profit per house on the map for one cycle. Shops not listed have a base of 1, so in practice
// they live on the minimum that OnJobCompleted pays.
int ShopBase(int model) {
  switch (model) {
    case kPlotModelCinema: return 8000;
    case kPlotModelBakery: return 2000;
    case kPlotModelBoutique: return 4000;
    case kPlotModelGrocery: return 6000;
    default: return 1;
  }
}

}  // namespace

bool CMapPlot::OnJobCompleted() {
  if (!m_Job.IsComplete()) return false;
  // These four are copied first because the cases below may set up the house anew, and the job is
  // terminated before the last of them is used.
  const int type = m_Job.GetType();
  const int data = m_Job.GetData();
  const int owner = GetOwner();
  const int oldModel = GetHouseModel();
  // The cases only note what should follow. The follow-ups run after the switch, once the old job
  // is gone and the state is settled.
  bool restartInterest = false, restartProfit = false, rebuildMenu = false, redraw = false;
  DWORD profitElapsed = 0;
  switch (type) {
    case kJobRepair:
      m_House.ClearDamage();
      GameStats_Add(kStatRepairs);
      break;
    case kJobUpgrade:
      m_House.IncUpgradeLevel();
      m_House.ClearInspected();
      if (m_House.GetUpgradeLevelID() != 0) {
        DoUpgradeAni(false);
        g_User.SetHouseUpgradeDone(m_House.GetUpgradeLevelID());
      }
      GameStats_Add(kStatUpgrades);
      break;
    case kJobConstruct:
      // The owner is passed back in, so the lot keeps it. The house must be in place before the
      // celebration, which reads the model from the plot for the advisor's topic.
      m_House.Init(m_nIndex, data, owner);
      DoModelConstructAni(data);
      g_User.SetHouseConstructed(data);
      GameStats_CountConstruct(data);
      if (data == kPlotModelBank || data == kPlotModelZoriRuzu) restartInterest = rebuildMenu = true;
      // The type is read from the house just built, so it is the new building that decides whether
      // a profit job begins.
      if (GetHouseType() == kHouseTypeShop) restartProfit = rebuildMenu = true;
      redraw = true;
      break;
    case kJobDemolish: {
      // Looked up under the old model, and the recycling bonus is asked before the lot is cleared.
      // A refund of 100 becomes 300 with a recycling center.
      const int* row = Row(oldModel);
      int materials = row ? row[kHDDemolish + 2] : 0;
      if (Owns(kPlotModelRecycling)) materials *= 3;
      g_Player.AddMaterials(materials);
      m_House.Init(m_nIndex, 0, owner);
      GameStats_Add(kStatDemolishes);
      redraw = true;
      break;
    }
    case kJobInterest: {
      if (oldModel == kPlotModelBank) {
        int rate = InterestRate(g_MapMgr.GetNumHouseModelOwnedByPlayer(&g_Player, kPlotModelBank));
        // Ten points are added to the rate, not ten percent of it: a single donating bank pays 20
        // percent of the player's money. The payment below is at least 50.
        if (m_House.IsDonating()) rate += 10;
        g_Player.AddMoney(std::max(50, Utils_GetPercentageInMultiple(g_Player.GetMoney(), rate, 100)), true);
      } else if (oldModel == kPlotModelZoriRuzu) {
        // Counts the house plots on the map: with 7 of them a cycle brings 7000 money, plus a
        // fixed 500 materials.
        g_Player.AddMoney(1000 * CountHousesOnMap(), true);
        g_Player.AddMaterials(500);
      }
      restartInterest = true;
      break;
    }
    case kJobInspect:
      m_House.SetInspected();
      GameStats_Add(kStatInspections);
      break;
    case kJobPaint:
      m_House.SetPaintColor(data);
      DoPaintAni();
      GameStats_Add(kStatPaints);
      redraw = true;
      break;
    case kJobLandscape:
      m_House.SetLandscaped(true);
      DoLandscapeAni();
      GameStats_Add(kStatLandscapes);
      redraw = true;
      break;
    case kJobProfit:
      // A blackout costs the shop this cycle's money, but the next cycle still starts.
      if (!g_MapMgr.IsBlackout()) {
        // A fancy cinema with 5 houses on the map earns 8000 * 2 * 5 = 80000. With no houses the
        // count is taken as 1, and the payment is at least 1000.
        int profit = ShopBase(oldModel) * (m_House.IsFancy() ? 2 : 1) * std::max(1, CountHousesOnMap());
        g_Player.AddMoney(std::max(1000, profit), true);
      }
      restartProfit = true;
      break;
    case kJobCleanPark:
      GameStats_Add(kStatCleans);
      break;
    case kJobStaffShop:
      // The worker now belongs to the shop and leaves the player's pool, matching the crew of 1
      // that the job asked for.
      g_Player.SubWorkers(1);
      restartProfit = rebuildMenu = true;
      // The shop goes on from the time stored in the house. With 12000 ms stored, the new 30000 ms
      // cycle starts at 12000. The store is then cleared so the time is not used twice.
      profitElapsed = m_House.GetJobSaveTime();
      m_House.ClearJobSaveTime();
      GameStats_Add(kStatAssigns);
      break;
    case kJobRestore:
      m_House.SetRundown(false);
      GameStats_Add(kStatRestores);
      redraw = true;
      break;
    case kJobSaver:
      m_House.IncSaverLevel();
      m_House.ClearInspected();
      if (m_House.GetSaverLevelID() != 0) DoUpgradeAni(true);
      GameStats_Add(kStatSavers);
      break;
    case kJobStaffPower:
      m_House.SetHasTechs(true);
      // The number comes from the job, so it has to be read before the job is terminated below.
      g_Player.SubTechs(m_Job.GetNumTechs());
      rebuildMenu = true;
      GameStats_Add(kStatAssigns);
      break;
    case kJobFancyShop:
      m_House.SetFancy(true);
      restartProfit = rebuildMenu = true;
      break;
    // Fire, police, medic and power repair jobs need nothing of their own: the return to the
    // normal state further down is their result.
    default:
      break;
  }
  // Must come before the restarts, which refuse while a job is in progress, and before the
  // last-loop test, which counts the jobs of this type.
  m_Job.Term();
  // Redrawn once the job has ended: while a construction, demolition or restoration is on the plot
  // the map leaves its cell bare for the work's own picture, and the new building would not show.
  if (redraw) g_MapMgr.DrawPlotToScreen(this);
  // Worked out after the house has changed, so the new paint, building or empty lot is already
  // part of the figure.
  g_nAppeal = g_MapMgr.CalculateNeighborhoodAppeal();
  // A shop already in state 0 keeps its state time when its profit job restarts (help wanted needs it).
  if (!(restartProfit && type == kJobProfit && m_nState == kPlotNormal)) SetState(kPlotNormal);
  // The restarts follow the change of state and fill m_Job again, so from here on the finished job
  // is known only through the copies taken at the top.
  if (restartInterest) StartInterestJob();
  if (restartProfit) RestartProfitJob(profitElapsed);
  // The bar shows one plot at a time; rebuilding it for a plot that is not selected would replace
  // the menu the player is using.
  if (rebuildMenu && IsSelected()) g_MapMgr.SetBarMenuForPlot(this, true);
  g_Bar.OnDataChange();
  StopJobSoundLoopIfLastOne(type, true);
  // Income comes round every 30 seconds, so it shows an icon and skips the finishing cue and the
  // splash of real work.
  if (type == kJobInterest) {
    DoCollectInterestAni();
  } else if (type == kJobProfit) {
    DoCollectProfitAni();
  } else {
    BOOL (*cue)() = HouseSounds_JobDone;
    if (type == kJobDemolish) cue = HouseSounds_JobDoneDemolish;
    // Constructions of models 1 to 6 keep the plain cue. Above 6 a power plant gets the charge
    // sound and other buildings get their own. These tests run in order, and a later match
    // replaces an earlier cue.
    if (type == kJobConstruct && data > 6)
      cue = GetHouseType() == kHouseTypePower ? HouseSounds_PowerCharge : HouseSounds_JobDoneConstructBuilding;
    if (type == kJobFixPower) cue = HouseSounds_BreakdownFixed;
    if (type == kJobStaffPower) cue = HouseSounds_PowerCharge;
    if (type == kJobFancyShop) cue = HouseSounds_JobDoneConstructBuilding;
    cue();
    DoSplashAni();
  }
  return true;
}

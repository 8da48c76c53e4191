// CMapPlot: one lot of the level map with its building, its one timed job, its state machine,
// the truck path, and the trade and job operations the bar's menus call.
#pragma once

#include "base/platform/WinTypes.h"
#include "game/town/House.h"
#include "game/town/HouseJob.h"
#include "game/town/MapFiles.h"
#include "game/town/MapGlobals.h"

// Plot states; the names follow what the plot is doing.
enum EPlotState {
  // The resting state. OnJobCompleted brings the plot back here after a job, and the shop refit
  // and the staffing of a power plant can start from no other state.
  kPlotNormal = 0,
  kPlotDamaged = 1,
  kPlotRepairing = 2,
  kPlotForSale = 3,
  kPlotUpgrading = 4,
  kPlotDemolishing = 5,
  kPlotConstructing = 6,
  kPlotOfferToBuy = 7,
  kPlotReserved = 8,
  kPlotMailWaiting = 9,
  kPlotInspecting = 10,
  kPlotPainting = 11,
  kPlotLandscaping = 12,
  // A need and the job that answers it often stand side by side from here on: help wanted and
  // staffing, dirty park and cleaning, rundown and restoring, smoking and fire responding,
  // breakdown and fixing. The start tests look for the need, and a successful start moves the plot
  // to the job state.
  kPlotHelpWanted = 13,
  kPlotParkDirty = 14,
  kPlotCleaning = 15,
  // Shared by two jobs, the staffing of a shop and of a power plant, so the state alone does not
  // tell which one runs; the job type does.
  kPlotStaffing = 16,
  kPlotRoyaltyCheck = 17,
  kPlotRundown = 18,
  kPlotRestoring = 19,
  kPlotSmoking = 20,
  kPlotFireResponding = 21,
  kPlotEmergency = 22,
  kPlotMedicsResponding = 23,
  kPlotRowdy = 24,
  kPlotPoliceResponding = 25,
  kPlotSaverJob = 26,
  kPlotBreakdown = 27,
  kPlotFixing = 28,
  kPlotFancyJob = 29,
  // Must equal the highest state above. IsValidState accepts 0 up to this value, so a new state
  // added without raising it would be rejected.
  kPlotLastState = 29,
};

// Models the plot rules name (beside those the building table names).
enum EPlotModel {
  // The numbers are keys into the building table, and some rules compare them by order (below
  // kPlotModelHydro, above 6), so renumbering a model changes behaviour as well as lookups.
  kPlotModelBungalow = 1,
  kPlotModelBank = 7,
  kPlotModelWorkshop = 8,
  kPlotModelPostOffice = 10,
  kPlotModelFireStation = 12,
  kPlotModelSurfShop = 15,
  kPlotModelCinema = 16,
  kPlotModelZoriRuzu = 18,
  kPlotModelRecycling = 19,
  kPlotModelGardenCenter = 20,
  kPlotModelRefinery = 21,
  kPlotModelBusinessCenter = 22,
  kPlotModelPlayPark = 23,
  kPlotModelPoliceStation = 31,
  kPlotModelHospital = 32,
  // CanStartConstructJob accepts this model on a prime lot only. It is also the threshold for
  // power staffing: models below it take one tech, this one and those above take two.
  kPlotModelHydro = 39,
  kPlotModelTechCenter = 45,
  kPlotModelBakery = 46,
  kPlotModelBoutique = 47,
  kPlotModelGrocery = 48,
};

// A crew job passes through a fixed chain: a Start method sets up m_Job, takes the materials,
// changes the state and sends the trucks; StartJob then starts the clock; OnJobCompleted applies
// the result to m_House and frees m_Job for the next job. Income jobs skip the trucks and start
// their clock at once.
class CMapPlot {
 public:
  CMapPlot() { Clear(); }
  ~CMapPlot() { Term(); }
  // Trucks and pop-in icons store a raw pointer to their plot, so a plot has one identity and one
  // address. A copy would leave those sprites attached to the source.
  CMapPlot(const CMapPlot&) = delete;
  CMapPlot& operator=(const CMapPlot&) = delete;

  void Clear();
  void Term();
  bool Init(int index, int x, int y, int prime);
  void Update();

  // The state machine.
  void SetState(int state);
  // Writes the state and nothing else: the state time stays as it was, and none of the work in
  // SetState is done.
  void SetStateSpecial(int state) { m_nState = state; }
  int GetState() const { return m_nState; }
  DWORD GetStateTime() const { return m_dwStateTime; }
  void SetStateTime(DWORD ms) { m_dwStateTime = ms; }
  static bool IsValidState(int state) { return state >= 0 && state <= kPlotLastState; }
  const char* GetStateName() const;
  // Index 0 is a real plot, so a negative index is what marks an unused one.
  bool IsValid() const { return m_nIndex >= 0; }
  DWORD GetDamageOverTime() const;
  DWORD GetDamageClock() const { return m_dwDamageTime; }
  void SetDamageClock(DWORD ms) { m_dwDamageTime = ms; }
  DWORD GetNoSellTime() const { return m_dwNoSellTime; }

  int GetPlotIndex() const { return m_nIndex; }
  int GetMapX() const { return m_nMapX; }
  int GetMapY() const { return m_nMapY; }
  bool IsNoSelect() const { return m_bNoSelect; }
  void SetNoSelect() { m_bNoSelect = true; }
  void ClearNoSelect() { m_bNoSelect = false; }
  // Zero and negative values both mean an ordinary lot.
  bool IsPrime() const { return m_nPrime > 0; }
  int GetPrime() const { return m_nPrime; }
  void SetPrime(int value) { m_nPrime = value; }

  CHouse* GetHouse() { return &m_House; }
  const CHouse* GetHouse() const { return &m_House; }
  int GetHouseModel() const { return m_House.GetModel(); }
  int GetHouseType() const { return m_House.GetType(); }
  int GetOwner() const { return m_House.GetOwner(); }
  int GetHouseAppeal() const { return m_House.GetAppeal(); }
  int GetValue() const { return m_House.GetValue(0); }
  int GetOfferLessPrice() const { return m_House.GetOfferLessPrice(); }
  int GetLowBallPrice() const { return m_House.GetLowBallPrice(); }
  // Type 0 means a bare lot. Demolition produces it by setting up the house again with model 0
  // while passing the old owner, so the lot can be built on afterwards without being bought again.
  bool IsEmpty() const { return GetHouseType() == 0; }
  bool IsOwned() const { return m_House.IsOwned(); }
  // A plot with an offer on the table still counts as for sale, so code that needs to tell the two
  // apart has to look at the state.
  bool IsForSale() const { return m_nState == kPlotForSale || m_nState == kPlotOfferToBuy; }

  CHouseJob* GetJob() { return &m_Job; }
  const CHouseJob* GetJob() const { return &m_Job; }
  int GetJobType() const { return m_Job.GetType(); }
  int GetJobData() const { return m_Job.GetData(); }
  int GetJobNumWorkers() const { return m_Job.GetNumWorkers(); }
  int GetNumJobWorkers() const { return m_Job.GetNumWorkers(); }
  int GetJobNumTechs() const { return m_Job.GetNumTechs(); }
  int GetNumJobTechs() const { return m_Job.GetNumTechs(); }
  // True from the moment the job is set up, while the trucks may still be on the road;
  // IsJobStarted tells whether the clock has begun. Income jobs count too, so a shop earning its
  // profit is busy by this test.
  bool IsJobInProgress() const { return m_Job.IsValid(); }
  bool IsJobStarted() const { return m_Job.IsJobStarted(); }
  int GetJobCompletionPercent() const { return m_Job.GetPercentComplete(); }
  float GetJobCompletionPercentFloat() const { return m_Job.GetPercentCompleteFloat(); }
  DWORD GetJobTime() const { return m_Job.GetTime(); }
  bool IsJobLightning() const { return m_Job.IsLightning(); }
  bool IsJobTypeContinuous() const { return m_Job.IsContiniousJobType(); }
  bool IsJobServiceType() const { return m_Job.IsServiceJob(); }
  bool IsJobUsingTechs() const { return m_Job.GetNumTechs() > 0; }
  int GetNumDisplayJobWorkers() const { return m_Job.GetNumDisplayWorkers(); }
  int GetNumDisplayJobTechs() const { return m_Job.GetNumDisplayTechs(); }
  void IncJobNumDisplayPersons();
  // Drops the job without the rewards, the state change or the sound handling of OnJobCompleted;
  // the caller has to see to those.
  void TermJob() { m_Job.Term(); }

  bool AddPathPoint(int x, int y);
  // Entries of m_aPath from this count upwards are not part of the path.
  int GetNumPathPoints() const { return m_nNumPathPoints; }
  SMapPoint GetPathPoint(int i) const;

  bool IsInDarkness() const { return m_Sprites.IsDark(); }
  CHouseSprites* GetSprites() { return &m_Sprites; }

  // Jobs: the resource query, the can-start test and the start of each type.
  bool GetRepairJobResources(int damageType, int* workers, int* materials, int* seconds);
  // The CanStart methods change nothing, so a menu may ask as often as it likes. The Start methods
  // test again for themselves and answer false, with nothing spent, when the job cannot begin.
  bool CanStartRepairJob();
  bool StartRepairJob();
  bool GetUpgradeJobResources(int level, int* workers, int* materials, int* seconds);
  bool CanStartUpgradeJob();
  bool StartUpgradeJob();
  bool GetConstructJobResources(int model, int* workers, int* materials, int* seconds);
  bool CanStartConstructJob(int model);
  bool StartConstructJob(int model);
  bool GetDemolishJobResources(int* workers, int* seconds);
  bool CanStartDemolishJob();
  bool StartDemolishJob();
  bool StartInterestJob();
  bool GetInspectionJobResources(int* workers, bool* ownsWorkshop, int* seconds);
  bool CanStartInspectionJob();
  bool StartInspectionJob();
  bool GetPaintJobResources(int* workers, int* materials, int* seconds);
  bool CanStartPaintJob();
  bool StartPaintJob(int color);
  bool GetLandscapeJobResources(int* workers, int* materials, bool* ownsGardenCenter, int* seconds);
  bool CanStartLandscapeJob();
  bool StartLandscapeJob();
  bool StartProfitJob();
  bool GetCleanJobResources(int* workers, int* seconds);
  bool CanStartCleanJob();
  bool StartCleanJob();
  bool GetAssignShopJobResources(int* workers, int* seconds);
  bool CanStartAssignShopJob();
  bool StartAssignShopJob();
  bool GetRestoreJobResources(int* workers, int* materials, int* seconds);
  bool CanStartRestoreJob();
  bool StartRestoreJob();
  bool GetRespondFireJobResources(int* money, int* seconds);
  bool CanStartRespondFireJob();
  bool StartRespondFireJob();
  bool GetRespondPoliceJobResources(int* money, int* seconds);
  bool CanStartRespondPoliceJob();
  bool StartRespondPoliceJob();
  bool GetRespondMedicJobResources(int* money, int* seconds);
  bool CanStartRespondMedicJob();
  bool StartRespondMedicJob();
  bool GetSaverJobResources(int level, int* techs, int* materials, int* seconds);
  bool CanStartSaverJob();
  bool StartSaverJob();
  bool GetFixJobResources(int* techs, int* materials, int* seconds);
  bool CanStartFixJob();
  bool StartFixJob();
  bool GetAssignPowerJobResources(int* techs, int* seconds, bool* ownsTechCenter);
  bool CanStartAssignPowerJob();
  bool StartAssignPowerJob();
  bool GetFancyJobResources(int* workers, int* materials, int* seconds, bool* ownsBusinessCenter);
  bool CanStartFancyJob();
  bool StartFancyJob();

  // The permit (offered only while the level's permit switch is on).
  bool GetBuyPermitResources(int* cost, bool* ownsSawmill);
  bool CanBuyPermit();
  bool DoBuyPermit();

  // Stores a damage in the building and counts it; category 0 does nothing.
  void SetHouseDamage(int category, int type);
  const char* GetOwnerName() const;

  // The crew has arrived: the job clock starts.
  bool StartJob();
  // Answers false and changes nothing until the job reports itself complete. On success the plot
  // may already hold a new income job when this returns.
  bool OnJobCompleted();
  void DoHardhatDriveAniForJob();
  void DoHardhatDriveAniTest();
  static const char* GetJobSound(int type);
  void PlayJobSoundLoop(int volume);
  void FadeJobSoundLoopToVolume(int volume, DWORD ms);
  // Static and keyed by job type because the loop belongs to the type, not to a plot, and because
  // the plot's own job has usually ended by the time its sound is stopped.
  static void StopJobSoundLoop(int type, bool fade);
  static void StopJobSoundLoopIfLastOne(int type, bool fade);
  bool IsConstructingHouseType(int type, bool startedOnly) const;
  bool IsConstructingHouseModel(int model, bool startedOnly) const;

  // Trade and rent.
  bool CanPlayerBuyPlot() const;
  bool CanPlayerBuyPlot_OfferLess() const;
  bool CanPlayerBuyPlot_LowBall() const;
  bool DoPlayerBuy();
  bool DoPlayerBuy_OfferLess();
  bool DoPlayerBuy_LowBall();
  void ChangeOwner(int owner);
  bool DoSell();
  bool DoUnlist();
  bool DoRejectOffer();
  bool DoAcceptOffer(int price, int buyer);
  int GetPotentialRent();
  void DoSoldAni();
  void DoOfferRejectAni();
  void DoCollectRentAni();
  void DoCollectInterestAni();
  void DoCollectProfitAni();
  void DoCompoundAni();
  // Celebrations after a job: fireworks over a new building, rising stars (the energy-saver
  // style with saver), paint sparkles, flowers, and the splash of a finished job.
  void DoModelConstructAni(int model);
  void DoUpgradeAni(bool saver);
  void DoPaintAni();
  void DoLandscapeAni();
  void DoSplashAni();

  // Save block: 300 bytes of the plot's own fields, then the house, the job and the sprites.
  BYTE* Save(BYTE* out, const BYTE* end) const;
  const BYTE* Load(const BYTE* in, const BYTE* end);

 private:
  // Declared here so that StartCrewJob can name it; the fields are known to the job code alone.
  struct SCrewJob;
  bool StartCrewJob(const SCrewJob& job);
  bool CrewAvailable(bool techs, int count) const;
  int ScaleSeconds(int seconds, int fasterModel, int tutorialSeconds) const;
  bool PlayerBuyAt(int price);
  bool IsSelected() const;
  // Sets the new profit job's clock to elapsed, so a shop can resume a cycle. Nothing happens when
  // StartProfitJob refuses.
  void RestartProfitJob(DWORD elapsed);

  int m_nIndex;
  int m_nMapX;
  int m_nMapY;
  int m_nState;
  DWORD m_dwStateTime;
  DWORD m_dwDamageTime;
  DWORD m_dwDamageInterval;
  DWORD m_dwNoSellTime;
  CHouse m_House;
  CHouseJob m_Job;
  CHouseSprites m_Sprites;
  SMapPoint m_aPath[kMapMaxPathPoints];
  int m_nNumPathPoints;
  bool m_bNoSelect;
  int m_nPrime;
};

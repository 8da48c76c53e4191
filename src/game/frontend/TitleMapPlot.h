// One plot of the title screen's miniature town: its place, state, building, job, overlay sprites
// and the route its trucks drive; with the launchers of its short-lived effects.
#pragma once

#include "base/platform/WinTypes.h"
#include "game/frontend/TitleHouse.h"
#include "game/frontend/TitleHouseSprites.h"

inline constexpr int kTitleMaxPathPoints = 32;
// The largest plot position taken; the screen is 1024 x 768.
inline constexpr int kTitleMaxPosition = 100000;

// Plot states the title town sets.
inline constexpr int kTitlePlotNormal = 0;
inline constexpr int kTitlePlotForSale = 3;
inline constexpr int kTitlePlotDemolishing = 5;
inline constexpr int kTitlePlotConstructing = 6;
inline constexpr int kTitlePlotPainting = 11;
inline constexpr int kTitlePlotLandscaping = 12;

struct STitlePoint {
  int x;
  int y;
};

class CTitleMapPlot {
 public:
  CTitleMapPlot() { Clear(); }
  ~CTitleMapPlot() { Term(); }
  CTitleMapPlot(const CTitleMapPlot&) = delete;
  CTitleMapPlot& operator=(const CTitleMapPlot&) = delete;

  void Clear();
  void Term();
  // Refuses a negative index or a position below 1 or above kTitleMaxPosition; the prime flag is
  // not kept.
  bool Init(int plotIndex, int x, int y, int prime);

  static bool IsValidState(int state) { return state >= 0 && state <= 29; }
  bool SetState(int state);
  // The clocks, the lapse of an unsold listing after 10 s, and the job.
  void Update();

  bool StartConstructJob(int model);
  bool StartDemolishJob();
  bool StartPaintJob(int colour);
  bool StartLandscapeJob();
  // The first truck has arrived: the job clock starts.
  bool StartJob();
  bool OnJobCompleted();
  // A for-sale plot is bought back: the sold icon, and state 0.
  bool DoBuy();

  // Effects (their behaviours live with the plot behaviours).
  bool DoHardhatDriveAniForJob();
  bool DoCollectRentAni();
  bool DoSoldAni();
  bool DoModelConstructAni(int model);
  bool DoPaintAni();
  bool DoLandscapeAni();
  bool DoUpgradeAni();
  bool DoSplashAni();

  // Job sounds: the title town has none, so each answers false.
  bool PlayJobSoundLoop(int volume);
  bool FadeJobSoundLoopToVolume(int volume, DWORD ms);
  static bool StopJobSoundLoop(int type, bool fade);
  static bool StopJobSoundLoopIfLastOne(int type, bool fade);
  static const char* GetJobSound(int type);

  bool AddPathPoint(int x, int y);
  int GetNumPathPoints() const { return m_nNumPathPoints; }
  STitlePoint GetPathPoint(int i) const;

  bool CanStartConstructJob(int model) const;
  bool CanStartDemolishJob() const;
  bool CanStartPaintJob() const;
  bool CanStartLandscapeJob() const;

  int GetPlotIndex() const { return m_nPlotIndex; }
  int GetMapX() const { return m_nMapX; }
  int GetMapY() const { return m_nMapY; }
  CTitleHouse* GetHouse() { return &m_House; }
  const CTitleHouse* GetHouse() const { return &m_House; }
  CTitleHouseJob* GetJob() { return &m_Job; }
  const CTitleHouseJob* GetJob() const { return &m_Job; }
  CTitleHouseSprites* GetSprites() { return &m_Sprites; }
  int GetOwner() const { return m_House.GetOwner(); }
  int GetHouseModel() const { return m_House.GetModel(); }
  int GetHouseType() const { return m_House.GetType(); }
  int GetValue() const { return m_House.GetValue(); }
  int GetState() const { return m_nState; }
  DWORD GetStateTime() const { return m_dwStateTime; }
  void ResetStateTime() { m_dwStateTime = 0; }
  int GetJobType() const { return m_Job.GetType(); }
  int GetJobData() const { return m_Job.GetData(); }
  bool IsJobStarted() const { return m_Job.IsJobStarted(); }
  int GetJobCompletionPercent() const { return m_Job.GetPercentComplete(); }
  int GetNumJobWorkers() const { return m_Job.GetNumWorkers(); }
  bool IsJobTypeContinuous() const { return m_Job.IsContiniousJobType(); }
  bool IsJobLightning() const { return m_Job.IsLightning(); }
  void IncJobNumDisplayWorkers() { m_Job.IncNumDisplayWorkers(); }
  bool IsEmpty() const { return GetHouseType() == 0; }
  bool IsOwned() const { return m_House.IsOwned(); }
  bool IsValid() const { return m_nPlotIndex >= 0; }

 private:
  bool StartTimedJob(int type, int data, DWORD duration, int state);

  int m_nPlotIndex;
  int m_nMapX;
  int m_nMapY;
  int m_nState;
  DWORD m_dwStateTime;
  CTitleHouse m_House;
  CTitleHouseJob m_Job;
  CTitleHouseSprites m_Sprites;
  STitlePoint m_Path[kTitleMaxPathPoints];
  int m_nNumPathPoints;
};

// Set when a demolition starts; the title logo shakes once it has landed.
extern bool g_bTitleShakeLogo;

// CHouseJob, the one timed job a plot carries (construction, upgrade, repair, ...): its type,
// data and crew, its clock advanced by the frame time during play, and its save block.
#pragma once

#include "base/platform/WinTypes.h"

inline constexpr int kHouseJobSaveSize = 44;

// Job types 1..19.
enum {
  kJobNone = 0,
  kJobRepair = 1,
  kJobUpgrade = 2,
  kJobConstruct = 3,
  kJobDemolish = 4,
  kJobInterest = 5,
  kJobInspect = 6,
  kJobPaint = 7,
  kJobLandscape = 8,
  kJobProfit = 9,
  kJobCleanPark = 10,
  kJobStaffShop = 11,
  kJobRestore = 12,
  kJobFire = 13,
  kJobPolice = 14,
  kJobMedic = 15,
  kJobSaver = 16,
  kJobFixPower = 17,
  kJobStaffPower = 18,
  kJobFancyShop = 19,
  kJobLast = 19,
};

class CHouseJob {
 public:
  CHouseJob() { Clear(); }
  ~CHouseJob() { Term(); }

  void Clear();
  void Term() { Clear(); }
  // False, changing nothing, for a negative plot index or a type outside 1..19. A speed-up halves
  // the duration (integer division) except for a service job.
  bool Init(int plotIndex, int type, int data, DWORD durationMs, int workers, int techs, bool speedUp);
  void StartJob() { m_bStarted = true; }
  void SetTime(DWORD ms) { m_dwElapsed = ms; }
  DWORD GetTime() const { return m_dwElapsed; }
  DWORD GetDuration() const { return m_dwDuration; }

  bool IsValid() const { return m_nType != 0; }
  bool IsJobStarted() const { return IsValid() && m_bStarted; }
  bool IsComplete() const { return IsJobStarted() && m_dwElapsed >= m_dwDuration; }
  int GetPercentComplete() const;
  float GetPercentCompleteFloat() const;

  int GetPlotIndex() const { return m_nPlotIndex; }
  int GetType() const { return m_nType; }
  int GetData() const { return m_nData; }
  int GetNumWorkers() const { return m_nWorkers; }
  int GetNumTechs() const { return m_nTechs; }
  bool IsTechJob() const { return m_nTechs > 0; }
  bool IsLightning() const { return m_bSpeedUp; }
  bool IsServiceJob() const { return IsServiceJobType(m_nType); }
  bool IsContiniousJobType() const { return m_nType == kJobInterest || m_nType == kJobProfit; }
  static bool IsServiceJobType(int type) { return type >= kJobFire && type <= kJobMedic; }
  int GetNumDisplayWorkers() const { return m_nWorkersShown; }
  int GetNumDisplayTechs() const { return m_nTechsShown; }
  void IncNumDisplayWorkers() { ++m_nWorkersShown; }
  void IncNumDisplayTechs() { ++m_nTechsShown; }

  // Advances the clock in play sub-states 2 and 5; true when the plot must run its completion.
  bool Update();

  BYTE* Save(BYTE* out, const BYTE* end) const;
  // Refuses, changing nothing, a block that runs short or holds a plot index outside -1..23, a
  // type outside 0..19, crews outside 0..99, or data outside its table (a construction's model
  // 0..48, a paint colour 0..6, a repair's damage category 0..4, stationed technicians 0..99).
  const BYTE* Load(const BYTE* in, const BYTE* end);

 private:
  int m_nPlotIndex;
  int m_nType;
  int m_nData;
  int m_nWorkers;
  int m_nTechs;
  DWORD m_dwElapsed;
  DWORD m_dwDuration;
  bool m_bStarted;
  int m_nWorkersShown;
  int m_nTechsShown;
  bool m_bSpeedUp;
};

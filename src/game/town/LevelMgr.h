// CLevelMgr (g_LevelMgr), the definition of the level being played: the built-in record with its
// computed defaults, overwritten by the level file; its times and limits; the feature gates by
// track and level; and its save block.
#pragma once

#include "base/platform/WinTypes.h"

class CFenInfo;

inline constexpr int kLevelTextSize = 128;
inline constexpr int kLevelNumGoals = 5;
inline constexpr int kLevelRecordSize = 720;
inline constexpr int kLevelSaveSize = 732;
inline constexpr int kLevelMin = 1;
inline constexpr int kLevelMax = 99;
inline constexpr int kLastCareerLevel = 45;
inline constexpr int kLastEndlessLevel = 6;

struct LevelGoal {
  int nType;
  int nData[4];
};

// The 720-byte level record, field by field in its saved order.
struct LevelDesc {
  int nReserved0;
  int nLevelTimeSecs;
  int nLevelExpertTimeSecs;
  int nLevelSeed;
  int nLevelExtension;
  int nMapID;
  int nMapRain;
  int nPowerStart;
  int nPowerMax;
  int nSellFirstTimeSecs;
  int nDamageFirstTimeSecs;
  int nDamageGameIntervalSecs;
  int nDamageHouseIntervalSecs;
  int nDamageCompoundIntervalSecs;
  int nHelpWantedFirstTimeSecs;
  int nHelpWantedIntervalSecs;
  int nHelpWantedMaxEvents;
  int nParkDirtyFirstTimeSecs;
  int nParkDirtyIntervalSecs;
  char szMapTheme[kLevelTextSize];
  char szMapImageRez[kLevelTextSize];
  char szMapPlotRez[kLevelTextSize];
  char szMapLayoutRez[kLevelTextSize];
  int nPlayerStartMoney;
  int nPlayerStartWorkers;
  int nPlayerStartMaterials;
  int nReserved600;
  int nPlayerStartTechs;
  int nPersonID;
  int nCityID;
  int nHoodID;
  LevelGoal goals[kLevelNumGoals];
};

class CLevelMgr {
 public:
  CLevelMgr() { Clear(); }
  ~CLevelMgr() { Term(); }

  // Level, mode and record to zero; the track is left.
  void Clear();
  void Term() { Clear(); }
  // SetLevel, then the level file (the archive's, or in developer mode on request the loose file
  // of the developer data folder). Always true: a missing or broken file keeps the defaults.
  bool Init(int level, int mode, int track);
  void SetLevel(int level, int mode, int track);
  void SetDefaultValues();
  // The archive item "MAPS_TRACKS_TRACK%i_LEVELS_LEVEL%02i" of type FIF; false (logged) when it
  // is missing, empty or malformed.
  bool LoadExternalLevelData();
  // The loose file TRACK%i/LEVELS/LEVEL%02i.FIF below the developer data folder; false (logged)
  // when there is no folder or file, or it does not parse.
  bool LoadExternalLevelData_FromFile();
  // Applies the section "Goals" of a parsed level file; always true.
  bool LoadExternalLevelData_FromFenInfo(CFenInfo& info);

  bool GetPlayerGoalInfo(int goal, int* type, int* data1, int* data2, int* data3, int* data4) const;
  static int GetLastCustomLevel(int mode);
  static const LevelDesc* GetCustomLevelData(int mode);
  LevelDesc* GetLevelDesc() { return &m_Desc; }
  // Consecutive level items of the track in the archive, from level 1 to the first missing one.
  static int CalculateNumLevelsForTrack(int track);
  // The city id that the level file of that career level sets ("CityID"), read through the same
  // reader as the level being played; 0 when the file is missing, unreadable or sets none.
  static int GetCareerCityID(int track, int level);
  int GetNextCityLevel() const;
  int GetPrevCityLevel() const;
  bool IsLastHoodLevel() const;
  bool IsLastTrackLevel() const;
  int GetGoalTypeFromString(const char* text) const;

  int GetLevel() const { return m_nLevel; }
  int GetMode() const { return m_nMode; }
  int GetTrack() const { return m_nTrack; }
  bool IsTutorialLevel() const;

  DWORD GetLevelTimer() const { return Millis(m_Desc.nLevelTimeSecs); }
  int GetLevelTimeSecs() const { return m_Desc.nLevelTimeSecs; }
  DWORD GetLevelExpertTimeInMillis() const { return Millis(m_Desc.nLevelExpertTimeSecs); }
  int GetLevelSeed() const { return m_Desc.nLevelSeed; }
  int GetMapID() const { return m_Desc.nMapID; }
  bool IsMapRain() const { return m_Desc.nMapRain != 0; }
  int GetPowerStart() const { return m_Desc.nPowerStart; }
  int GetPowerMax() const { return m_Desc.nPowerMax; }
  DWORD GetSellFirstTimeMillis() const { return Millis(m_Desc.nSellFirstTimeSecs); }
  DWORD GetDamageFirstTimeMillis() const { return Millis(m_Desc.nDamageFirstTimeSecs); }
  DWORD GetDamageGameIntervalMillis() const { return Millis(m_Desc.nDamageGameIntervalSecs); }
  DWORD GetBreakdownFirstTimeMillis() const { return GetDamageFirstTimeMillis(); }
  DWORD GetBreakdownGameIntervalMillis() const { return GetDamageGameIntervalMillis(); }
  DWORD GetDamageHouseIntervalMillis() const { return Millis(m_Desc.nDamageHouseIntervalSecs); }
  DWORD GetDamageCompoundIntervalMillis() const { return Millis(m_Desc.nDamageCompoundIntervalSecs); }
  DWORD GetHelpWantedFirstTimeMillis() const { return Millis(m_Desc.nHelpWantedFirstTimeSecs); }
  DWORD GetHelpWantedIntervalMillis() const { return Millis(m_Desc.nHelpWantedIntervalSecs); }
  int GetHelpWantedMaxEvents() const { return m_Desc.nHelpWantedMaxEvents; }
  DWORD GetParkDirtyFirstTimeMillis() const { return Millis(m_Desc.nParkDirtyFirstTimeSecs); }
  DWORD GetParkDirtyIntervalMillis() const { return Millis(m_Desc.nParkDirtyIntervalSecs); }
  const char* GetMapTheme() const { return m_Desc.szMapTheme; }
  int GetPlayerStartMoney() const { return m_Desc.nPlayerStartMoney; }
  int GetPlayerStartWorkers() const { return m_Desc.nPlayerStartWorkers; }
  int GetPlayerStartMaterials() const { return m_Desc.nPlayerStartMaterials; }
  int GetPlayerStartTechs() const { return m_Desc.nPlayerStartTechs; }
  int GetPersonID() const { return m_Desc.nPersonID; }
  int GetCityID() const { return m_Desc.nCityID; }
  int GetHoodID() const { return m_Desc.nHoodID; }

  // Feature gates: they depend only on g_nTrack and the level number.
  bool IsDamageAvailable() const { return GateFrom(5); }
  bool IsBreakdownAvailable() const { return GateFrom(12); }
  bool IsCompoundDamageAvailable() const { return GateFrom(25); }
  bool IsDirtyParksAvailable() const { return GateFrom(19); }
  bool IsHelpWantedAvailable() const { return GateFrom(27); }
  bool IsFastTechsAvailable() const { return GateFrom(33); }
  bool IsFastWorkersAvailable() const { return GateFrom(1); }
  bool IsAssignTechsAvailable() const { return GateFrom(1); }
  bool IsInspectionAvailable() const { return GateFrom(1); }
  bool IsPaintAvailable() const { return GateFrom(1); }
  bool IsLandscapeAvailable() const { return GateFrom(1); }
  bool IsPrimeLotsAvailable() const { return GateFrom(1); }
  bool IsPermitAvailable() const { return false; }
  bool IsMailAvailable() const { return false; }

  BYTE* Save(BYTE* out, const BYTE* end) const;
  // Refuses, changing nothing, a block that runs short or holds a level outside 1..99, a mode
  // other than 0/1, a track outside 1..99 or a text without its terminator.
  const BYTE* Load(const BYTE* in, const BYTE* end);

 private:
  // Seconds to milliseconds; a negative count gives 0, and a count too large for the clock the
  // largest time rather than a wrapped short one.
  static DWORD Millis(int secs) {
    if (secs <= 0) return 0u;
    return DWORD(secs) > 0xFFFFFFFFu / 1000u ? 0xFFFFFFFFu : DWORD(secs) * 1000u;
  }
  // Off on track 1; on track 2 from firstLevel on; on every other track always.
  bool GateFrom(int firstLevel) const;

  int m_nLevel;
  int m_nMode;
  int m_nTrack = 0;
  LevelDesc m_Desc;
};

extern CLevelMgr g_LevelMgr;

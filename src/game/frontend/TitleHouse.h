// The title town's building on a plot and the one timed job a plot can run: a reduced model of
// its own, sharing only the building model numbers and the job and plot-state numbers with play.
#pragma once

#include "base/platform/WinTypes.h"

// Building models run 0..48; 0 is an empty plot.
inline constexpr int kTitleMaxModel = 48;

class CTitleHouse {
 public:
  CTitleHouse() { Clear(); }
  ~CTitleHouse() { Term(); }

  void Clear();
  void Term() { Clear(); }
  // Refuses a negative plot index, a model outside 0..48 or an owner outside 0..1; otherwise a
  // fresh house (unpainted, not landscaped, owned time 0) of that model and owner.
  bool Init(int plotIndex, int model, int owner);

  static bool IsValidModel(int model) { return model >= 0 && model <= kTitleMaxModel; }
  static bool IsValidOwner(int owner) { return owner == 0 || owner == 1; }
  // 1 house, 2 building, 3 shop, 4 park, 5 power plant, 0 none (the plot counts as empty).
  static int GetTypeFromModel(int model);

  int GetType() const { return GetTypeFromModel(m_nModel); }
  bool SetOwner(int owner);
  void Update();
  // The building table's English name of the model; empty without a row.
  const char* GetName() const;
  // The building table's value at upgrade level 0; 0 without a row.
  int GetValue() const;

  int GetPlotIndex() const { return m_nPlotIndex; }
  int GetModel() const { return m_nModel; }
  int GetOwner() const { return m_nOwner; }
  bool IsOwned() const { return m_nOwner != 0; }
  DWORD GetOwnedTime() const { return m_dwOwnedTime; }
  int GetAppeal() const { return m_nAppeal; }
  int GetPaintColor() const { return m_nPaintColor; }
  void SetPaintColor(int colour) { m_nPaintColor = colour; }
  bool IsPainted() const { return m_nPaintColor != 0; }
  bool IsLandscaped() const { return m_bLandscaped; }
  void SetLandscaped(bool landscaped) { m_bLandscaped = landscaped; }

 private:
  int m_nPlotIndex;
  int m_nModel;
  int m_nOwner;
  DWORD m_dwOwnedTime;
  int m_nAppeal;
  int m_nPaintColor;
  bool m_bLandscaped;
};

// Job types the title town starts, and the continuous ones it only recognises.
inline constexpr int kTitleJobConstruct = 3;
inline constexpr int kTitleJobDemolish = 4;
inline constexpr int kTitleJobPaint = 7;
inline constexpr int kTitleJobLandscape = 8;

class CTitleHouseJob {
 public:
  CTitleHouseJob() { Clear(); }
  ~CTitleHouseJob() { Term(); }

  void Clear();
  void Term() { Clear(); }
  // Refuses a negative plot index or a type below 1. One job in three (35%) is a lightning job,
  // which takes half the duration.
  bool Init(int plotIndex, int type, int data, DWORD duration, int workers);
  void StartJob() { m_bStarted = true; }
  // Runs the job clock (eight times as fast with Space held in developer mode); true once complete.
  bool Update();
  bool IsComplete() const { return IsValid() && m_bStarted && m_dwElapsed >= m_dwDuration; }
  // The nearest whole percent, a half counting up, worked in single precision.
  int GetPercentComplete() const;
  float GetPercentCompleteFloat() const;

  bool IsValid() const { return m_nType != 0; }
  bool IsJobStarted() const { return IsValid() && m_bStarted; }
  int GetPlotIndex() const { return m_nPlotIndex; }
  int GetType() const { return m_nType; }
  int GetData() const { return m_nData; }
  int GetNumWorkers() const { return m_nWorkers; }
  int GetNumDisplayWorkers() const { return m_nDisplayWorkers; }
  void IncNumDisplayWorkers() { ++m_nDisplayWorkers; }
  DWORD GetElapsed() const { return m_dwElapsed; }
  DWORD GetDuration() const { return m_dwDuration; }
  bool IsContiniousJobType() const { return m_nType == 5 || m_nType == 9; }
  bool IsLightning() const { return m_bLightning; }

 private:
  int m_nPlotIndex;
  int m_nType;
  int m_nData;
  int m_nWorkers;
  DWORD m_dwElapsed;
  DWORD m_dwDuration;
  bool m_bStarted;
  int m_nDisplayWorkers;
  bool m_bLightning;
};

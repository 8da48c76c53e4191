// The overlay sprites of one plot: one engine sprite per kind of overlay, created once when the
// plot is set up or loaded, each driven by a behaviour that reads the plot and shows or hides
// itself, so nothing adds or removes overlays when the plot changes.
#pragma once

#include "base/platform/WinTypes.h"

class CMapPlot;
class CSprite;

class CHouseSprites {
 public:
  // The rows, in creation order; Permit is never created.
  enum Row {
    kJob, kState, kUpgrade, kWorkers, kConstruct, kDemolish, kPrice, kPrime, kInspected, kPermit, kDonate,
    kAppeal, kAppealRing, kPaint, kLandscape, kTouch, kLightning, kAni, kRestore, kPower, kBlackout, kSaver,
    kNumRows
  };
  struct SRow {
    DWORD id;
    int z;
    const char* logic;
  };
  static const SRow& RowInfo(int row);

  CHouseSprites() { Clear(); }
  ~CHouseSprites() { Term(); }
  // Brands name sprites of this set alone: a copy would remove them twice.
  CHouseSprites(const CHouseSprites&) = delete;
  CHouseSprites& operator=(const CHouseSprites&) = delete;

  void Clear();
  bool Init(int plotIndex);
  void Term();
  CMapPlot* GetPlot() const;
  int GetPlotIndex() const { return m_nPlotIndex; }

  bool AddRow(int row);
  void RemoveRow(int row);
  bool AddPermitSprite() { return AddRow(kPermit); }
  void RemovePermitSprite() { RemoveRow(kPermit); }
  void AddSprites();
  void RemoveSprites();
  DWORD GetBrand(int row) const { return row >= 0 && row < kNumRows ? m_adwBrand[row] : 0; }
  DWORD GetBlackoutSpriteBrand() const { return m_adwBrand[kBlackout]; }
  // The blackout picture's behaviour says whether the building is dark.
  bool IsDark() const;

  BYTE* Save(BYTE* out, const BYTE* end) const;
  const BYTE* Load(const BYTE* in, const BYTE* end);
  // Reads and checks a record without touching any set: the plot index, -1 to 23.
  static const BYTE* ReadRecord(const BYTE* in, const BYTE* end, int* plotIndex);

 private:
  int m_nPlotIndex;
  DWORD m_adwBrand[kNumRows];
};

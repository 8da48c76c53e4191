// The nine overlay sprites of a title-town plot (construction, demolition, state icon, price,
// appeal, paint, landscaping, building animation, power plant), each run by its own behaviour that
// reads the plot on every update.
#pragma once

#include "base/platform/WinTypes.h"

class CTitleMapPlot;

class CTitleHouseSprites {
 public:
  // The overlays in creation order.
  enum Row { kConstruct, kDemolish, kState, kPrice, kAppeal, kPaint, kLandscape, kAni, kPower, kNumRows };

  CTitleHouseSprites() { Clear(); }
  ~CTitleHouseSprites() { Term(); }
  CTitleHouseSprites(const CTitleHouseSprites&) = delete;
  CTitleHouseSprites& operator=(const CTitleHouseSprites&) = delete;

  void Clear();
  // Removes the nine (while the engine runs), then clears.
  void Term();
  // Refuses a negative index; otherwise adds the nine in row order.
  bool Init(int plotIndex);

  bool AddSprite(Row row);
  bool RemoveSprite(Row row);
  bool AddConstructSprite() { return AddSprite(kConstruct); }
  bool AddDemolishSprite() { return AddSprite(kDemolish); }
  bool AddStateSprite() { return AddSprite(kState); }
  bool AddPriceSprite() { return AddSprite(kPrice); }
  bool AddAppealSprite() { return AddSprite(kAppeal); }
  bool AddPaintSprite() { return AddSprite(kPaint); }
  bool AddLandscapeSprite() { return AddSprite(kLandscape); }
  bool AddAniSprite() { return AddSprite(kAni); }
  bool AddPowerSprite() { return AddSprite(kPower); }

  // The plot of the manager's slot, or null.
  CTitleMapPlot* GetPlot() const;
  int GetPlotIndex() const { return m_nPlotIndex; }
  DWORD GetBrand(Row row) const { return m_dwBrand[row]; }

  struct SRowInfo {
    DWORD id;
    int z;
    const char* behaviour;
  };
  static const SRowInfo& GetRowInfo(Row row);

 private:
  int m_nPlotIndex;
  DWORD m_dwBrand[kNumRows];
};

// CRadiusMgr (g_RadiusMgr): the appeal circle shown around a selected building, or around the
// selected lot while a construction menu previews a model, and the plots that circle touches.
#pragma once

#include "base/platform/WinTypes.h"
#include "game/town/MapFiles.h"

class CDynamic;
class CMapPlot;

inline constexpr DWORD kRadiusCircleSpriteId = 6201;

class CRadiusMgr {
 public:
  CRadiusMgr() { Clear(); }
  ~CRadiusMgr() { Term(); }
  CRadiusMgr(const CRadiusMgr&) = delete;
  CRadiusMgr& operator=(const CRadiusMgr&) = delete;

  void Clear();
  bool Init();
  void Term();
  bool ActivateCenterPlot(CMapPlot* plot, int type);
  void Deactivate();
  void SetHoverModel(int model) { m_nHoverModel = model; }
  int GetHoverModel() const { return m_nHoverModel; }
  void Update();
  bool IsActivated() const { return m_pCenterPlot != nullptr; }
  CMapPlot* GetCenterPlot() const { return m_pCenterPlot; }
  int GetRadiusType() const { return m_nRadiusType; }
  int GetCenterPlotAppeal() const;
  // 1 for a positive, 2 for a negative, 0 for no appeal: also the circle's frame.
  int GetAppealType() const;
  bool IsTouchedPlot(const CMapPlot* plot) const;
  int GetNumTouchedPlots() const { return m_nNumTouchedPlots; }
  bool AddSprites();
  int RemoveSprites();

  // Type, hover model, centre flag and index, the touched count and indexes. Load refuses,
  // changing nothing, a type outside 0..2, a centre or touched index that is no plot of the map,
  // a touched count above 24 and a bad hover model.
  BYTE* Save(BYTE* out, const BYTE* end) const;
  const BYTE* Load(const BYTE* in, const BYTE* end);

 private:
  int m_nRadiusType;
  CMapPlot* m_pCenterPlot;
  CMapPlot* m_apTouchedPlots[kMapMaxPlots];
  int m_nNumTouchedPlots;
  int m_nHoverModel;
};

extern CRadiusMgr g_RadiusMgr;

// The circle's behaviour: pulses while a centre is set in play, placed on the centre plot.
int RadiusCircleLogic(CDynamic* object);

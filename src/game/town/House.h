// CHouse, the building on one plot (model, owner, damage, upgrade and energy-saver slots, paint,
// landscaping, appeal, event counters), with its value, rent and power rules and its save block.
#pragma once

#include "base/platform/WinTypes.h"

class CMapPlot;

inline constexpr int kHouseNumSlots = 4;
inline constexpr int kHouseSaveSize = 164;
// Upgrade and saver levels stop here while permits are off, which they always are.
inline constexpr int kHouseSlotCap = 3;

// One upgrade or energy-saver slot: which upgrade (1..34, 0 undefined) and whether it is built.
class CHouseUpgrade {
 public:
  CHouseUpgrade() { Clear(); }
  void Clear() {
    m_nUpgradeID = 0;
    m_bActive = false;
  }
  void Term() { Clear(); }
  // False for an id outside 1..34.
  bool Init(int id);
  int GetUpgradeID() const { return m_nUpgradeID; }
  bool IsActive() const { return m_bActive; }
  void SetActive(bool active) { m_bActive = active; }
  // Localised "FIS_HOUSE_UPGRADE_<word>" ("FIS_HOUSE_UPGRADE_DEFAULT" for an unknown id), default
  // "None", in one static buffer overwritten by each call.
  const char* GetName() const;
  BYTE* Save(BYTE* out, const BYTE* end) const;
  // Refuses an id outside 0..34.
  const BYTE* Load(const BYTE* in, const BYTE* end);

 private:
  friend class CHouse;
  int m_nUpgradeID;
  bool m_bActive;
};

class CHouse {
 public:
  CHouse() { Clear(); }
  ~CHouse() { Term(); }

  void Clear();
  void Term();
  // False, changing nothing, for a negative plot index, a model outside 0..48 or an owner other
  // than 0 or 1; a house gets its model's upgrade and saver ids.
  bool Init(int plotIndex, int model, int owner);

  static int GetTypeFromModel(int model);
  static bool IsValidModel(int model) { return model >= 0 && model <= 48; }
  static bool IsValidType(int type) { return type >= 0 && type <= 5; }
  static bool IsValidOwner(int owner) { return owner == 0 || owner == 1; }

  int GetPlotIndex() const { return m_nPlotIndex; }
  bool IsValid() const { return m_nPlotIndex >= 0; }
  int GetModel() const { return m_nModel; }
  int GetType() const { return GetTypeFromModel(m_nModel); }
  const char* GetName() const;
  int GetOwner() const { return m_nOwner; }
  bool IsOwned() const { return m_nOwner != 0; }
  // A new owner restarts the time owned and drops the inspection; a bad owner is ignored.
  void SetOwner(int owner);
  void Update();
  DWORD GetExistTime() const { return m_dwTimeOwned; }

  bool IsInspected() const { return m_bInspected; }
  void SetInspected() { m_bInspected = true; }
  void ClearInspected() { m_bInspected = false; }
  bool HasPermit() const { return m_bHasPermit; }
  void SetHasPermit() { m_bHasPermit = true; }
  bool IsDonating() const { return m_bDonating; }
  void SetDonating() { m_bDonating = true; }
  void ClearDonating() { m_bDonating = false; }
  bool IsWorkerLightning() const { return m_bWorkerLightning; }
  void SetWorkerLightning() { m_bWorkerLightning = true; }
  void ClearWorkerLightning() { m_bWorkerLightning = false; }
  bool IsTechLightning() const { return m_bTechLightning; }
  void SetTechLightning() { m_bTechLightning = true; }
  void ClearTechLightning() { m_bTechLightning = false; }
  bool HasTechs() const { return m_bHasTechs; }
  void SetHasTechs(bool on) { m_bHasTechs = on; }
  bool IsFancy() const { return m_bFancy; }
  void SetFancy(bool on) { m_bFancy = on; }
  bool IsRundown() const { return m_bRundown; }
  void SetRundown(bool on) { m_bRundown = on; }
  bool IsLandscaped() const { return m_bLandscaped; }
  void SetLandscaped(bool on) { m_bLandscaped = on; }
  int GetPaintColor() const { return m_nPaintColor; }
  void SetPaintColor(int color) { m_nPaintColor = color; }
  bool IsPainted() const { return m_nPaintColor != 0; }
  int GetOfferPrice() const { return m_nOfferPrice; }
  int GetOfferOwner() const { return m_nOfferOwner; }
  void SetOfferInfo(int price, int owner) {
    m_nOfferPrice = price;
    m_nOfferOwner = owner;
  }
  DWORD GetJobSaveTime() const { return m_dwSavedJobTime; }
  void ClearJobSaveTime() { m_dwSavedJobTime = 0; }
  int GetParkDirtyCount() const { return m_nParkDirtyCount; }
  int GetHelpWantedCount() const { return m_nHelpWantedCount; }

  // Clamped to -95..95.
  void SetAppeal(int appeal);
  void SetLotAppeal(int appeal);
  int GetAppeal() const { return m_nAppeal; }
  int GetLotAppeal() const { return m_nLotAppeal; }

  bool IsDamaged() const { return m_nDamageCategory != 0; }
  int GetDamageCategory() const { return m_nDamageCategory; }
  int GetDamageType() const { return m_nDamageType; }
  int GetCompoundDamage() const { return m_nCompoundDamage; }
  void SetDamage(int category, int type) {
    m_nDamageCategory = category;
    m_nDamageType = type;
  }
  // Zeroes the category and the compound damage; the type stays.
  void ClearDamage() {
    m_nDamageCategory = 0;
    m_nCompoundDamage = 0;
  }
  // An undamaged house only: a category 1..4 unlike the last one where five redraws allow, always
  // major. False otherwise.
  bool SetRandomDamage();
  // Grows the compound damage with the time the plot has been damaged (nothing above level 2).
  void UpdateCompoundDamage(DWORD timeInState);
  const char* GetDamageName() const { return GetDamageCategoryName(m_nDamageCategory); }

  // Slots 0..3, else null.
  CHouseUpgrade* GetUpgrade(int i);
  CHouseUpgrade* GetSaver(int i);
  int GetUpgradeLevel() const { return LeadingActive(m_Upgrades); }
  int GetSaverLevel() const { return LeadingActive(m_Savers); }
  int GetUpgradeLevelID() const;
  int GetSaverLevelID() const;
  void SetUpgradeActive(int i, bool on);
  void SetSaverActive(int i, bool on);
  bool IncUpgradeLevel();
  bool IncSaverLevel();
  bool AreUpgradesAtMax() const { return GetUpgradeLevel() >= SlotCap(); }
  bool AreSaversAtMax() const { return GetSaverLevel() >= SlotCap(); }
  bool CanUpgradeAgain() const;
  bool CanSaverAgain() const;
  static int GetPermitLevel() { return 999; }

  // Money; extra is an appeal adjustment the caller adds to the building's appeal.
  int GetValue(int extra) const;
  int GetRent(int extra) const;
  int GetValueWithoutUpgrades(int extra) const;
  int GetRentWithoutUpgrades(int extra) const;
  int GetNextUpgradeValue() const;
  int GetNextUpgradeRent(int extra) const;
  int GetLowBallPrice() const;
  int GetOfferLessPrice() const;

  int GetPowerBase() const;
  int GetPowerUsed() const;
  int GetFancyShopPowerUsed() const { return 2 * GetPowerBase(); }
  int GetPowerGenerated() const;

  // A park on its own plot in state 0 during play becomes dirty after its wait (none while the
  // player owns a Garden Center).
  void UpdateDirtyPark(CMapPlot* plot, DWORD timeInState);
  // A shop on its own plot in state 0 during play asks for help after its wait, up to the level's
  // maximum (none while the player owns a Business Center).
  void UpdateHelpWanted(CMapPlot* plot, DWORD timeInState);

  static const char* GetDamageCategoryName(int category);
  static const char* GetDamageTypeName(int type);
  static const char* GetPaintColorNameForText(int code);
  static const char* GetPaintColorNameForCode(int code);

  BYTE* Save(BYTE* out, const BYTE* end) const;
  // Refuses, changing nothing, a block that runs short or holds a model outside 0..48, an owner
  // other than 0/1, a plot index outside -1..23, a damage category outside 0..4, a compound
  // damage outside 0..3, a paint colour outside 0..6 or a slot id outside 0..34.
  const BYTE* Load(const BYTE* in, const BYTE* end);

 private:
  static int LeadingActive(const CHouseUpgrade (&slots)[kHouseNumSlots]);
  static int SlotCap();
  int ValueAt(int level, int extra, bool applyRundown) const;
  int RentAt(int level, int extra) const;
  bool IsOwnBuildingOf(const CMapPlot* plot) const;

  int m_nPlotIndex;
  int m_nModel;
  int m_nOwner;
  int m_nDamageCategory;
  int m_nDamageType;
  int m_nLastDamageCategory;
  int m_nOfferPrice;
  int m_nOfferOwner;
  DWORD m_dwTimeOwned;
  int m_nCompoundDamage;
  bool m_bInspected;
  bool m_bHasPermit;
  bool m_bDonating;
  CHouseUpgrade m_Upgrades[kHouseNumSlots];
  CHouseUpgrade m_Savers[kHouseNumSlots];
  int m_nAppeal;
  int m_nLotAppeal;
  int m_nPaintColor;
  bool m_bLandscaped;
  bool m_bWorkerLightning;
  bool m_bTechLightning;
  int m_nParkDirtyCount;
  int m_nHelpWantedCount;
  DWORD m_dwSavedJobTime;
  bool m_bRundown;
  bool m_bHasTechs;
  bool m_bFancy;
};

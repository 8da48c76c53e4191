// The building record's rules: slots, value, rent, power, damage, dirty parks, help wanted, and
// its 164-byte save block.
#include "game/town/House.h"

#include <algorithm>
#include <cstdio>

#include "base/fen/FenBlock.h"
#include "base/fen/FenInfoLoad.h"
#include "base/fen/FenRand.h"
#include "base/fen/FenStrnCopy.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "game/play/PlayState.h"
#include "game/town/HouseData.h"
#include "game/town/HouseJob.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/TownClock.h"
#include "game/bar/Bar.h"
#include "game/sound/Sounds.h"
#include "game/town/EventMgr.h"

namespace {

// Works out what a building is worth, earns and draws from its model's data row, its flags and its
// run of active slots, and drives its damage, dirty park and help wanted events. Init ties the
// record to a plot, a model and an owner and gives houses their slot ids; value, rent and power
// are then computed on each call rather than stored. The timed updates get the time in state from
// their caller, act on the map plot and refresh the bar if that plot is selected. Save and Load go
// through the same fields in the same order, with the slots last.
constexpr int kMaxUpgradeID = 34;

// Indexed by upgrade id, with nothing at 0 because ids start at 1; 25 to 34 are the savers. The
// ids are also written to the save block and used in the slot tables below, so a word inserted in
// the middle would rename the upgrades of existing saves.
const char* const kUpgradeWords[kMaxUpgradeID + 1] = {
    nullptr,          "WALLPAPER",        "HARDWOOD_FLOORS",  "BATHROOM_REMODEL",  "DESIGNER_CLOSET",
    "KITCHEN_REMODEL", "LIBRARY",         "MOVIE_THEATER",    "BOWLING_ALLEY",     "RECORDING_STUDIO",
    "CLIMBING_WALL",  "BASKETBALL_COURT", "INDOOR_POOL",      "GRAND_STAIRCASE",   "NURSERY",
    "HOME_GYM",       "FIREPLACE",        "GAME_ROOM",        "ART_GALLERY",       "AQUARIUM",
    "ELEVATOR",       "PLAYROOM",         "FRENCH_DOORS",     "CHANDELIER",        "SPA",
    "SAVER_WINDOWS",  "SAVER_HOTWATER",   "SAVER_LIGHTBULBS", "SAVER_APPLIANCES",  "SAVER_INSULATION",
    "SAVER_THERMOSTATS", "SAVER_RADIANT_HEATING", "SAVER_SHOWERHEADS", "SAVER_ATTIC_FAN", "SAVER_HEAT_PUMP",
};

// Upgrade and saver ids of slots 0..3 for the house models 1..6.
constexpr int kUpgradeSlots[6][kHouseNumSlots] = {
    {2, 3, 19, 14}, {4, 5, 21, 14}, {16, 6, 13, 14}, {15, 18, 17, 14}, {22, 8, 23, 14}, {24, 10, 11, 14},
};
constexpr int kSaverSlots[6][kHouseNumSlots] = {
    {30, 26, 34, 25}, {31, 33, 29, 25}, {28, 31, 26, 25}, {27, 25, 30, 25}, {33, 26, 31, 25}, {32, 29, 27, 25},
};

// Plot states the power rules read.
constexpr int kPlotStateNormal = 0;
constexpr int kPlotStateHelpWanted = 13;
constexpr int kPlotStateParkDirty = 14;
constexpr int kPlotStateBreakdown = 27;
constexpr int kPlotStateFixing = 28;

// Keeps 100 plus the appeal within 5 to 195 percent, so appeal can neither wipe out a price nor
// double it.
int ClampAppeal(int a) { return std::clamp(a, -95, 95); }

// A demolition that has started and passed the given percentage.
bool IsDemolishedPast(const CMapPlot* plot, int percent) {
  // At exactly the given percentage the answer is still false, as it is for a null plot or a
  // demolition that has not started.
  return plot && plot->GetJobType() == kJobDemolish && plot->IsJobStarted() &&
         plot->GetJobCompletionPercent() > percent;
}

void RefreshBarIfSelected(CMapPlot* plot) {
  if (plot && g_MapMgr.GetSelectedPlot() == plot) g_Bar.OnDataChange();
}

}  // namespace

// ---- CHouseUpgrade ----

bool CHouseUpgrade::Init(int id) {
  // Refused before Term runs, so a bad id leaves the slot as it was.
  if (id < 1 || id > kMaxUpgradeID) return false;
  Term();
  m_nUpgradeID = id;
  return true;
}

const char* CHouseUpgrade::GetName() const {
  // One buffer serves all slots, so the text lasts until the next call; a caller that needs two
  // names at once has to copy the first.
  static char s_text[125];
  char key[64];
  // Id 2 gives the key FIS_HOUSE_UPGRADE_HARDWOOD_FLOORS, while an id outside the table, such as
  // 0, takes the default key.
  if (m_nUpgradeID >= 1 && m_nUpgradeID <= kMaxUpgradeID)
    std::snprintf(key, sizeof key, "FIS_HOUSE_UPGRADE_%s", kUpgradeWords[m_nUpgradeID]);
  else
    fen_strncpy(key, "FIS_HOUSE_UPGRADE_DEFAULT", sizeof key);
  FenInfoLoadString(key, s_text, sizeof s_text, "None");
  return s_text;
}

BYTE* CHouseUpgrade::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Int(m_nUpgradeID);
  w.Bool(m_bActive);
  return w.Pos();
}

const BYTE* CHouseUpgrade::Load(const BYTE* in, const BYTE* end) {
  CFenBlockReader r(in, end);
  int id = 0;
  bool active = false;
  // 0 is accepted here although Init refuses it, because a building saves all its slots, including
  // those that were never given an id.
  r.IntIn(id, 0, kMaxUpgradeID);
  r.Bool(active);
  if (!r.Ok()) return nullptr;
  m_nUpgradeID = id;
  m_bActive = active;
  return r.Pos();
}

// ---- CHouse: lifecycle ----

void CHouse::Clear() {
  // -1 means no plot, since 0 is a real index that Init accepts.
  m_nPlotIndex = -1;
  m_nModel = 0;
  m_nOwner = 0;
  m_nDamageCategory = 0;
  m_nDamageType = 0;
  m_nLastDamageCategory = 0;
  m_nOfferPrice = 0;
  m_nOfferOwner = 0;
  m_dwTimeOwned = 0;
  m_nCompoundDamage = 0;
  m_bInspected = false;
  m_bHasPermit = false;
  m_bDonating = false;
  for (int i = 0; i < kHouseNumSlots; ++i) {
    m_Upgrades[i].Clear();
    m_Savers[i].Clear();
  }
  m_nAppeal = 0;
  m_nLotAppeal = 0;
  m_nPaintColor = 0;
  m_bLandscaped = false;
  m_bWorkerLightning = false;
  m_bTechLightning = false;
  m_nParkDirtyCount = 0;
  m_nHelpWantedCount = 0;
  m_dwSavedJobTime = 0;
  m_bRundown = false;
  m_bHasTechs = false;
  m_bFancy = false;
}

void CHouse::Term() {
  for (int i = 0; i < kHouseNumSlots; ++i) {
    m_Upgrades[i].Term();
    m_Savers[i].Term();
  }
  Clear();
}

bool CHouse::Init(int plotIndex, int model, int owner) {
  // Everything is checked before Term, so a refused call keeps the current record.
  if (plotIndex < 0 || !IsValidModel(model) || !IsValidOwner(owner)) return false;
  Term();
  m_nPlotIndex = plotIndex;
  m_nModel = model;
  m_nOwner = owner;
  if (GetType() == kHouseTypeHouse) {
    for (int i = 0; i < kHouseNumSlots; ++i) {
      // The slot tables have six rows, so the house type has to mean models 1..6. Model 2 reads
      // row 1 and gets upgrades 4, 5, 21, 14 and savers 31, 33, 29, 25. Other types keep their
      // cleared slots.
      m_Upgrades[i].Init(kUpgradeSlots[model - 1][i]);
      m_Savers[i].Init(kSaverSlots[model - 1][i]);
    }
  }
  return true;
}

int CHouse::GetTypeFromModel(int model) { return HD_GetTypeFromModel(model); }

const char* CHouse::GetName() const {
  const char* name = HD_GetNameForModel(m_nModel);
  return name ? name : "";
}

void CHouse::SetOwner(int owner) {
  if (!IsValidOwner(owner)) return;
  // Time owned and the inspection belong to the present owner, so they restart on a real change;
  // setting the same owner again keeps both.
  if (owner != m_nOwner) {
    m_dwTimeOwned = 0;
    m_bInspected = false;
  }
  m_nOwner = owner;
}

void CHouse::Update() { m_dwTimeOwned += g_dwDeltaTime; }

void CHouse::SetAppeal(int appeal) { m_nAppeal = ClampAppeal(appeal); }
void CHouse::SetLotAppeal(int appeal) { m_nLotAppeal = ClampAppeal(appeal); }

// ---- Slots ----

CHouseUpgrade* CHouse::GetUpgrade(int i) { return i >= 0 && i < kHouseNumSlots ? &m_Upgrades[i] : nullptr; }
CHouseUpgrade* CHouse::GetSaver(int i) { return i >= 0 && i < kHouseNumSlots ? &m_Savers[i] : nullptr; }

// The level is the unbroken run of active slots from slot 0: on, on, off, on gives 2. A slot
// switched on past a gap adds nothing until the gap is filled.
int CHouse::LeadingActive(const CHouseUpgrade (&slots)[kHouseNumSlots]) {
  int level = 0;
  while (level < kHouseNumSlots && slots[level].IsActive()) ++level;
  return level;
}

// Asks whether the level offers permits, not whether this house holds one; CanUpgradeAgain and
// CanSaverAgain add that condition.
int CHouse::SlotCap() { return g_LevelMgr.IsPermitAvailable() ? kHouseNumSlots : kHouseSlotCap; }

int CHouse::GetUpgradeLevelID() const {
  const int level = GetUpgradeLevel();
  // Level 2 means slots 0 and 1 are on, so the newest upgrade sits at level - 1; for model 1 that
  // is id 3. Level 0 has no such slot and gives 0.
  return level ? m_Upgrades[level - 1].GetUpgradeID() : 0;
}

int CHouse::GetSaverLevelID() const {
  const int level = GetSaverLevel();
  return level ? m_Savers[level - 1].GetUpgradeID() : 0;
}

void CHouse::SetUpgradeActive(int i, bool on) {
  if (CHouseUpgrade* slot = GetUpgrade(i)) slot->SetActive(on);
}

void CHouse::SetSaverActive(int i, bool on) {
  if (CHouseUpgrade* slot = GetSaver(i)) slot->SetActive(on);
}

bool CHouse::IncUpgradeLevel() {
  if (GetType() != kHouseTypeHouse || AreUpgradesAtMax()) return false;
  // The current level is also the index of the first slot that is off, which is why the maximum
  // has to be ruled out first. Owner and permit are not looked at here; CanUpgradeAgain is the
  // test for those.
  m_Upgrades[GetUpgradeLevel()].SetActive(true);
  return true;
}

bool CHouse::IncSaverLevel() {
  if (GetType() != kHouseTypeHouse || AreSaversAtMax()) return false;
  m_Savers[GetSaverLevel()].SetActive(true);
  return true;
}

// With permits on, only a house holding one may reach the fourth level.
bool CHouse::CanUpgradeAgain() const {
  if (m_nOwner != 1 || GetType() != kHouseTypeHouse) return false;
  const int cap = g_LevelMgr.IsPermitAvailable() && m_bHasPermit ? kHouseNumSlots : kHouseSlotCap;
  return GetUpgradeLevel() < cap;
}

bool CHouse::CanSaverAgain() const {
  if (m_nOwner != 1 || GetType() != kHouseTypeHouse) return false;
  const int cap = g_LevelMgr.IsPermitAvailable() && m_bHasPermit ? kHouseNumSlots : kHouseSlotCap;
  return GetSaverLevel() < cap;
}

// ---- Money ----

int CHouse::ValueAt(int level, int extra, bool applyRundown) const {
  const HouseData_struct* row = HD_GetDataStructFromModel(m_nModel);
  if (!row) return 0;
  // The data row holds one value per upgrade level in consecutive columns, so level 0 is the plain
  // building.
  int value = row->i[kHDValue + level];
  // The rundown cut comes before the appeal, which then works on the halved value.
  if (applyRundown && m_bRundown) value = Utils_GetPercentageInMultiple(value, 50, 50);
  // The appeal moves the value of houses only.
  const int adjust = GetType() == kHouseTypeHouse ? ClampAppeal(m_nAppeal + extra) : 0;
  return adjust ? Utils_GetPercentageInMultiple(value, 100 + adjust, 50) : value;
}

int CHouse::RentAt(int level, int extra) const {
  const HouseData_struct* row = HD_GetDataStructFromModel(m_nModel);
  // A rundown building earns nothing at any level, whereas its value is merely halved.
  if (!row || m_bRundown) return 0;
  const int rent = row->i[kHDRent + level];
  // Unlike in ValueAt, appeal moves the rent of every type. The sum is clamped again, so an appeal
  // of 90 with 20 extra counts as 95 and asks for 195 percent.
  const int adjust = ClampAppeal(m_nAppeal + extra);
  return adjust ? Utils_GetPercentageInMultiple(rent, 100 + adjust, 25) : rent;
}

int CHouse::GetValue(int extra) const { return ValueAt(GetUpgradeLevel(), extra, true); }
int CHouse::GetRent(int extra) const { return RentAt(GetUpgradeLevel(), extra); }
int CHouse::GetValueWithoutUpgrades(int extra) const { return ValueAt(0, extra, true); }
int CHouse::GetRentWithoutUpgrades(int extra) const { return RentAt(0, extra); }

int CHouse::GetNextUpgradeValue() const {
  // At the maximum there is no next column to read, so the present value is returned.
  if (AreUpgradesAtMax()) return GetValue(0);
  const HouseData_struct* row = HD_GetDataStructFromModel(m_nModel);
  if (!row) return 0;
  // Whatever the type and without the rundown rule.
  return Utils_GetPercentageInMultiple(row->i[kHDValue + GetUpgradeLevel() + 1], 100 + ClampAppeal(m_nAppeal), 50);
}

int CHouse::GetNextUpgradeRent(int extra) const {
  if (AreUpgradesAtMax()) return GetRent(0);
  const HouseData_struct* row = HD_GetDataStructFromModel(m_nModel);
  if (!row) return 0;
  // At level 2 this reads the rent column for level 3. The rundown flag is not consulted, so a
  // rundown building still shows the rent of its next level.
  return Utils_GetPercentageInMultiple(row->i[kHDRent + GetUpgradeLevel() + 1], 100 + ClampAppeal(m_nAppeal + extra),
                                       25);
}

// Both offers start from the present value with appeal and rundown already in it, so a value of
// 1000 leads to offers based on 700 and 850.
int CHouse::GetLowBallPrice() const { return Utils_GetPercentageInMultiple(GetValue(0), 70, 50); }
int CHouse::GetOfferLessPrice() const { return Utils_GetPercentageInMultiple(GetValue(0), 85, 50); }

// ---- Power ----

int CHouse::GetPowerBase() const { return IsValid() ? HD_GetPowerForModel(m_nModel) : 0; }

int CHouse::GetPowerUsed() const {
  if (!IsValid() || GetType() == kHouseTypePower) return 0;
  // A demolition cuts the draw once it is past 10 percent, while GetPowerGenerated stops a plant's
  // output already past 7.
  if (IsDemolishedPast(g_MapMgr.GetPlot(m_nPlotIndex), 10)) return 0;
  if (GetType() == kHouseTypeShop && m_bFancy) return GetFancyShopPowerUsed();
  // Indexed by saver level 0..4, hence five entries for four slots; the fourth saver lowers the
  // draw no further than the third.
  static constexpr int kSaverPercent[] = {100, 75, 50, 25, 25};
  return Utils_GetPercentageInMultiple(GetPowerBase(), kSaverPercent[GetSaverLevel()], 25);
}

int CHouse::GetPowerGenerated() const {
  if (!IsValid() || GetType() != kHouseTypePower) return 0;
  const CMapPlot* plot = g_MapMgr.GetPlot(m_nPlotIndex);
  if (IsDemolishedPast(plot, 7)) return 0;
  // A plant that breaks down keeps its output until its state time passes 2000; one being fixed
  // gives none from the start.
  if (plot && ((plot->GetState() == kPlotStateBreakdown && plot->GetStateTime() > 2000) ||
               plot->GetState() == kPlotStateFixing))
    return 0;
  return m_bHasTechs ? Utils_GetPercentageInMultiple(GetPowerBase(), 150, 100) : GetPowerBase();
}

// ---- Damage ----

bool CHouse::SetRandomDamage() {
  if (GetType() != kHouseTypeHouse || IsDamaged()) return false;
  int category = Fen_GetRandom(1, 4);
  // At most five redraws, so the loop is sure to end; if all of them repeat the last category, the
  // house gets that one again.
  for (int i = 0; i < 5 && category == m_nLastDamageCategory; ++i) category = Fen_GetRandom(1, 4);
  m_nLastDamageCategory = category;
  Fen_GetRandom(0, 1);  // drawn and discarded: the damage is always major
  SetDamage(category, 1);
  return true;
}

void CHouse::UpdateCompoundDamage(DWORD timeInState) {
  // Level 3 is the last, so nothing more happens once it is reached.
  if (m_nCompoundDamage > 2) return;
  DWORD interval = g_LevelMgr.GetDamageCompoundIntervalMillis();
  // Guards the division below against a level that sets no interval.
  if (interval == 0) interval = 30000;
  // The level is kept within its 0..3 range even when a long frame skips a step.
  const int level = int(std::min<DWORD>(timeInState / interval, 3));
  // The level comes from the elapsed time, not from counting steps: with an interval of 30000, a
  // time of 65000 gives 2. Sound and animation therefore play once per change, even if a level was
  // skipped.
  if (level == m_nCompoundDamage) return;
  m_nCompoundDamage = level;
  HouseSounds_DamageCompound();
  CMapPlot* plot = g_MapMgr.GetPlot(m_nPlotIndex);
  if (plot) plot->DoCompoundAni();
  RefreshBarIfSelected(plot);
}

// ---- Park and shop events ----

bool CHouse::IsOwnBuildingOf(const CMapPlot* plot) const {
  // The cast just allows the address to be compared; the plot is not changed. The check keeps an
  // update from altering a plot that holds another building.
  return plot && const_cast<CMapPlot*>(plot)->GetHouse() == this;
}

void CHouse::UpdateDirtyPark(CMapPlot* plot, DWORD timeInState) {
  if (GetType() != kHouseTypePark || !IsOwnBuildingOf(plot) || plot->GetState() != kPlotStateNormal ||
      g_nPlaySubState != 2)
    return;
  // The first event has a wait of its own and later ones use the interval, chosen by the count of
  // events so far.
  const DWORD wait =
      m_nParkDirtyCount == 0 ? g_LevelMgr.GetParkDirtyFirstTimeMillis() : g_LevelMgr.GetParkDirtyIntervalMillis();
  // Owning a garden keeps the player's parks from getting dirty, however long they have waited.
  if (g_MapMgr.IsHouseModelOwnedByPlayer(kModelGarden) || timeInState <= wait) return;
  plot->SetState(kPlotStateParkDirty);
  ++m_nParkDirtyCount;
  RefreshBarIfSelected(plot);
}

void CHouse::UpdateHelpWanted(CMapPlot* plot, DWORD timeInState) {
  if (GetType() != kHouseTypeShop || !IsOwnBuildingOf(plot) || plot->GetState() != kPlotStateNormal ||
      g_nPlaySubState != 2)
    return;
  // Shops have a limit on events, which parks do not; at a maximum of 0 none ever starts.
  if (m_nHelpWantedCount >= g_LevelMgr.GetHelpWantedMaxEvents() || g_MapMgr.IsHouseModelOwnedByPlayer(kModelBusiness))
    return;
  const DWORD wait = m_nHelpWantedCount == 0 ? g_LevelMgr.GetHelpWantedFirstTimeMillis()
                                             : g_LevelMgr.GetHelpWantedIntervalMillis();
  if (timeInState <= wait) return;
  // The job time is read before TermJob ends the job it belongs to, and is kept in the save block
  // as well.
  m_dwSavedJobTime = plot->GetJobTime();
  plot->TermJob();
  plot->SetState(kPlotStateHelpWanted);
  ++m_nHelpWantedCount;
  RefreshBarIfSelected(plot);
}

// ---- Texts ----

const char* CHouse::GetDamageCategoryName(int category) {
  static const char* const kKeys[] = {"FIS_DAMAGE_CATEGORY_PLUMBING", "FIS_DAMAGE_CATEGORY_ELECTRICAL",
                                      "FIS_DAMAGE_CATEGORY_STRUCTURAL", "FIS_DAMAGE_CATEGORY_PEST"};
  static const char* const kEnglish[] = {"plumbing", "electrical", "structural", "pest"};
  if (category < 1 || category > 4) return "";
  return GetFenInfoStringByID("string", kKeys[category - 1], "val", kEnglish[category - 1]);
}

const char* CHouse::GetDamageTypeName(int type) {
  return type == 0 ? "minor" : type == 1 ? "major" : "";
}

const char* CHouse::GetPaintColorNameForText(int code) {
  static char s_text[60];
  static const char* const kKeys[] = {"FIS_COLOR_RED",  "FIS_COLOR_ORANGE", "FIS_COLOR_GREEN",
                                      "FIS_COLOR_BLUE", "FIS_COLOR_PURPLE", "FIS_COLOR_PINK"};
  // Emptied first because the buffer is shared between calls; otherwise a code outside 1..6 would
  // return the previous colour.
  s_text[0] = 0;
  if (code >= 1 && code <= 6) FenInfoLoadString(kKeys[code - 1], s_text, sizeof s_text, "");
  return s_text;
}

// Fixed English words that do not go through the string table, unlike GetPaintColorNameForText.
const char* CHouse::GetPaintColorNameForCode(int code) {
  static const char* const kWords[] = {"red", "orange", "green", "blue", "purple", "pink"};
  return code >= 1 && code <= 6 ? kWords[code - 1] : "";
}

// ---- Save block ----

BYTE* CHouse::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Int(m_nPlotIndex);
  w.Int(m_nModel);
  w.Int(m_nOwner);
  w.Int(m_nDamageCategory);
  w.Int(m_nDamageType);
  w.Int(m_nLastDamageCategory);
  w.Int(m_nOfferPrice);
  w.Int(m_nOfferOwner);
  w.Dword(m_dwTimeOwned);
  w.Int(m_nCompoundDamage);
  w.Bool(m_bInspected);
  w.Bool(m_bHasPermit);
  w.Bool(m_bDonating);
  w.Int(m_nAppeal);
  w.Int(m_nLotAppeal);
  w.Int(m_nPaintColor);
  w.Bool(m_bLandscaped);
  w.Bool(m_bWorkerLightning);
  w.Bool(m_bTechLightning);
  w.Int(m_nParkDirtyCount);
  w.Int(m_nHelpWantedCount);
  w.Dword(m_dwSavedJobTime);
  w.Bool(m_bRundown);
  w.Bool(m_bHasTechs);
  w.Bool(m_bFancy);
  BYTE* p = w.Pos();
  // A null position means the block ran out of room; it ends the loop and is returned to the
  // caller as the failure.
  for (int i = 0; i < kHouseNumSlots && p; ++i) {
    p = m_Upgrades[i].Save(p, end);
    if (p) p = m_Savers[i].Save(p, end);
  }
  return p;
}

const BYTE* CHouse::Load(const BYTE* in, const BYTE* end) {
  CHouse h;  // read into a scratch record; committed only when the whole block passed
  CFenBlockReader r(in, end);
  // The ranges protect later table lookups and the 0..3 damage level; -1 is allowed for a record
  // without a plot. Fields read without a range, such as the offer price, are taken as they come.
  r.IntIn(h.m_nPlotIndex, -1, kTownMaxPlotIndex);
  r.IntIn(h.m_nModel, 0, 48);
  r.IntIn(h.m_nOwner, 0, 1);
  r.IntIn(h.m_nDamageCategory, 0, 4);
  r.Int(h.m_nDamageType);
  r.IntIn(h.m_nLastDamageCategory, 0, 4);
  r.Int(h.m_nOfferPrice);
  r.Int(h.m_nOfferOwner);
  r.Dword(h.m_dwTimeOwned);
  r.IntIn(h.m_nCompoundDamage, 0, 3);
  r.Bool(h.m_bInspected);
  r.Bool(h.m_bHasPermit);
  r.Bool(h.m_bDonating);
  r.Int(h.m_nAppeal);  // as read, without clamping
  r.Int(h.m_nLotAppeal);
  r.IntIn(h.m_nPaintColor, 0, 6);
  r.Bool(h.m_bLandscaped);
  r.Bool(h.m_bWorkerLightning);
  r.Bool(h.m_bTechLightning);
  r.Int(h.m_nParkDirtyCount);
  r.Int(h.m_nHelpWantedCount);
  r.Dword(h.m_dwSavedJobTime);
  r.Bool(h.m_bRundown);
  r.Bool(h.m_bHasTechs);
  r.Bool(h.m_bFancy);
  const BYTE* p = r.Pos();
  // Each upgrade is followed by the saver of the same slot, matching Save; reading all upgrades
  // first would mix up the ids.
  for (int i = 0; i < kHouseNumSlots && p; ++i) {
    p = h.m_Upgrades[i].Load(p, end);
    if (p) p = h.m_Savers[i].Load(p, end);
  }
  if (!p) return nullptr;
  *this = h;
  return p;
}

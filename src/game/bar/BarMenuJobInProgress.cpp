// The job-in-progress menu: the meter sprite that follows the job, one plate per job type with
// its header, picture and value lines, and the single hand-back when the job is over.
#include "game/bar/BarMenuJobInProgress.h"

#include <cstdio>

#include "game/bar/Bar.h"
#include "game/town/House.h"
#include "game/town/HouseData.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "vex/DynamicMgr.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

namespace {

// One job type's plate: meter word and text, header (key and which name), picture, and the two
// value lines as (label, extra appeal, value or rent). A null label leaves the line out.
enum class EName { None, Building, Built, Damage, Upgrade, Saver };
// Picks the house call behind a line's figure: Rent goes to GetRent and Value to GetValue, each
// given the line's extra.
enum class EAmount { Rent, Value };
struct SLine {
  const char* label;
  int extra;
  EAmount amount;
};
// A row is pure data that RenderPlate reads; only the types that compute their picture or figures
// differently are handled in code there.
struct SJobPlate {
  int type;
  const char* meterSet;
  const char* meterWord;
  const char* meterKey;
  const char* meterDef;
  // Null for jobs without a header, and headerDef is then null too, so the key has to be tested
  // before either is used.
  const char* headerKey;
  const char* headerDef;
  EName name;
  // The column is chosen by the house's type at draw time, so a job that looks the same on both
  // must repeat its lines in both.
  SLine house[2];     // a house (or anything that is not a building)
  SLine building[2];  // a building (type 2)
};

// Only the null label matters here; the drawing loop skips the line before it looks at the other
// two members.
constexpr SLine kNoLine{nullptr, 0, EAmount::Rent};
constexpr SLine Rent(const char* label, int extra) { return {label, extra, EAmount::Rent}; }
constexpr SLine Value(const char* label, int extra) { return {label, extra, EAmount::Value}; }

// Rows are found by type, not by position, so gaps are fine: types 5 and 9 have no row and get no
// plate. Types 2 and 3 carry kNoLine throughout because RenderPlate works out their figures itself
// and returns before it reaches these columns.
const SJobPlate kPlates[] = {
    {1, "GAME_BAR_METERS_REPAIRING", "REPAIRING", "FIS_JOB_IN_PROGRESS_14", "REPAIRING", "FIS_JOB_IN_PROGRESS_2",
     "REPAIRING %s", EName::Damage, {Rent("FIS_GENERAL_RENTAL_INCOME", 0), Value("FIS_GENERAL_HOUSE_VALUE", 0)},
     {Value("FIS_GENERAL_BUILDING_VALUE", 0), kNoLine}},
    {2, "GAME_BAR_METERS_UPGRADING", "UPGRADING", "FIS_JOB_IN_PROGRESS_13", "UPGRADING", "FIS_JOB_IN_PROGRESS_1",
     "INSTALLING %s", EName::Upgrade, {kNoLine, kNoLine}, {kNoLine, kNoLine}},
    {3, "GAME_BAR_METERS_CONSTRUCTING", "CONSTRUCTING", "FIS_JOB_IN_PROGRESS_16", "CONSTRUCTING",
     "FIS_JOB_IN_PROGRESS_3", "CONSTRUCTING %s", EName::Built, {kNoLine, kNoLine}, {kNoLine, kNoLine}},
    {4, "GAME_BAR_METERS_DEMOLISHING", "DEMOLISHING", "FIS_JOB_IN_PROGRESS_15", "DEMOLISHING",
     "FIS_JOB_IN_PROGRESS_6", "DEMOLISHING %s", EName::Building,
     {Rent("FIS_GENERAL_RENTAL_INCOME", 0), Value("FIS_GENERAL_HOUSE_VALUE", 0)},
     {Value("FIS_GENERAL_BUILDING_VALUE", 0), kNoLine}},
    {6, "GAME_BAR_METERS_INSPECTING", "INSPECTING", "FIS_JOB_IN_PROGRESS_17", "INSPECTING",
     "FIS_JOB_IN_PROGRESS_7", "INSPECTING %s", EName::Building,
     {Rent("FIS_GENERAL_RENTAL_INCOME", 0), Value("FIS_GENERAL_HOUSE_VALUE", 0)},
     {Rent("FIS_GENERAL_RENTAL_INCOME", 0), Value("FIS_GENERAL_HOUSE_VALUE", 0)}},
    {7, "GAME_BAR_METERS_PAINTING", "PAINTING", "FIS_JOB_IN_PROGRESS_18", "PAINTING", nullptr, nullptr, EName::None,
     {Rent("FIS_GENERAL_PAINTED_INCOME", 5), Value("FIS_GENERAL_PAINTED_VALUE", 5)},
     {Rent("FIS_GENERAL_PAINTED_INCOME", 5), Value("FIS_GENERAL_PAINTED_VALUE", 5)}},
    {8, "GAME_BAR_METERS_LANDSCAPING", "LANDSCAPING", "FIS_JOB_IN_PROGRESS_19", "LANDSCAPING", nullptr, nullptr,
     EName::None, {Rent("FIS_GENERAL_LANDSCAPED_INCOME", 5), Value("FIS_GENERAL_LANDSCAPED_VALUE", 5)},
     {Rent("FIS_GENERAL_LANDSCAPED_INCOME", 5), Value("FIS_GENERAL_LANDSCAPED_VALUE", 5)}},
    {10, "GAME_BAR_METERS_CLEANING", "CLEANING", "FIS_JOB_IN_PROGRESS_20", "CLEANING", nullptr, nullptr,
     EName::None, {Value("FIS_GENERAL_PARK_VALUE", 0), kNoLine}, {Value("FIS_GENERAL_PARK_VALUE", 0), kNoLine}},
    {11, "GAME_BAR_METERS_ASSIGNING", "ASSIGNING", "FIS_JOB_IN_PROGRESS_21", "ASSIGNING", "FIS_JOB_IN_PROGRESS_30",
     "STAFFING %s", EName::Building, {Value("FIS_GENERAL_SHOP_VALUE", 0), kNoLine},
     {Value("FIS_GENERAL_SHOP_VALUE", 0), kNoLine}},
    {12, "GAME_BAR_METERS_RESTORING", "RESTORING", "FIS_JOB_IN_PROGRESS_22", "RESTORING", nullptr, nullptr,
     EName::None, {Rent("FIS_GENERAL_RESTORED_INCOME", 10), Value("FIS_GENERAL_RESTORED_VALUE", 10)},
     {Rent("FIS_GENERAL_RESTORED_INCOME", 10), Value("FIS_GENERAL_RESTORED_VALUE", 10)}},
    {13, "GAME_BAR_METERS_FIRE", "RESTORING", "FIS_JOB_IN_PROGRESS_23", "RESPONDING", "FIS_JOB_IN_PROGRESS_26",
     "FIRE AT %s", EName::Building, {Rent("FIS_GENERAL_RENTAL_INCOME", 5), Value("FIS_GENERAL_HOUSE_VALUE", 5)},
     {Rent("FIS_GENERAL_RENTAL_INCOME", 5), Value("FIS_GENERAL_HOUSE_VALUE", 5)}},
    {14, "GAME_BAR_METERS_POLICE", "RESTORING", "FIS_JOB_IN_PROGRESS_24", "RESPONDING", "FIS_JOB_IN_PROGRESS_27",
     "POLICE AT %s", EName::Building, {Rent("FIS_GENERAL_RENTAL_INCOME", 10), Value("FIS_GENERAL_HOUSE_VALUE", 10)},
     {Rent("FIS_GENERAL_RENTAL_INCOME", 10), Value("FIS_GENERAL_HOUSE_VALUE", 10)}},
    {15, "GAME_BAR_METERS_MEDIC", "RESTORING", "FIS_JOB_IN_PROGRESS_25", "RESPONDING", "FIS_JOB_IN_PROGRESS_28",
     "MEDICS AT %s", EName::Building, {Rent("FIS_GENERAL_RENTAL_INCOME", 0), Value("FIS_GENERAL_HOUSE_VALUE", 0)},
     {Rent("FIS_GENERAL_RENTAL_INCOME", 0), Value("FIS_GENERAL_HOUSE_VALUE", 0)}},
    {16, "GAME_BAR_METERS_SAVERING", "SAVERING", "FIS_JOB_IN_PROGRESS_32", "INSTALLING", "FIS_JOB_IN_PROGRESS_1",
     "INSTALLING %s", EName::Saver, {Rent("FIS_GENERAL_RENTAL_INCOME", 0), Value("FIS_GENERAL_HOUSE_VALUE", 0)},
     {Rent("FIS_GENERAL_RENTAL_INCOME", 0), Value("FIS_GENERAL_HOUSE_VALUE", 0)}},
    {17, "GAME_BAR_METERS_REPAIRING", "REPAIRING", "FIS_JOB_IN_PROGRESS_14", "REPAIRING", "FIS_JOB_IN_PROGRESS_4",
     "FIXING %s", EName::Building, {Value("FIS_GENERAL_POWER_VALUE", 0), kNoLine},
     {Value("FIS_GENERAL_POWER_VALUE", 0), kNoLine}},
    {18, "GAME_BAR_METERS_ASSIGNING", "ASSIGNING", "FIS_JOB_IN_PROGRESS_29", "ASSIGNING", "FIS_JOB_IN_PROGRESS_30",
     "STAFFING %s", EName::Building, {Value("FIS_GENERAL_POWER_VALUE", 0), kNoLine},
     {Value("FIS_GENERAL_POWER_VALUE", 0), kNoLine}},
    {19, "GAME_BAR_METERS_FANCIFYING", "FANCIFYING", "FIS_JOB_IN_PROGRESS_31", "FANCIFYING", nullptr, nullptr,
     EName::None, {Value("FIS_SHOP_20", 0), kNoLine}, {Value("FIS_SHOP_20", 0), kNoLine}},
};

// A linear search where the first match wins, so a second row with the same type would be ignored.
// Callers must handle null for a type without a row.
const SJobPlate* FindPlate(int type) {
  for (const SJobPlate& p : kPlates)
    if (p.type == type) return &p;
  return nullptr;
}

}  // namespace

// Reads the same table as the plate, so the sprite and the drawn texts agree on the job type.
const char* CBarMenuJobInProgress::GetMeterImageSet(int jobType) {
  const SJobPlate* plate = FindPlate(jobType);
  return plate ? plate->meterSet : nullptr;
}

// Succeeds only when the meter sprite exists and its behaviour has been given the plot; without a
// selected plot or an engine nothing is added.
bool CBarMenuJobInProgress::AddSprites() {
  CMapPlot* plot = GetSelectedPlot();
  CVex* vex = Bar_Engine();
  CDynamicMgr* dynamics = vex ? vex->GetDynamicMgr() : nullptr;
  if (!plot || !dynamics) return false;
  CSprite* sprite = dynamics->AddSprite(kBarJobMeterSpriteId, GetCenterX() + 123, GetCenterY() + 7, 100,
                                        "BarMenuJobMeterLogic", 0);
  if (!sprite) return false;
  CLogic* logic = sprite->GetLogic();
  if (!logic) {
    // A meter without its behaviour could not follow the job, so the sprite is taken out again
    // before failing instead of being left on the bar.
    sprite->Remove();
    return false;
  }
  // A job type without a row leaves the image unset here, and the sprite is still kept and bound
  // to its lot.
  if (const char* set = GetMeterImageSet(plot->GetJobType())) sprite->SetImage(set, 1);
  // The meter reads its lot through the behaviour's pointer slot.
  logic->m_pData1 = plot;
  return true;
}

// The menu keeps no pointer to its meter, so the sprite is looked up by id. Finding none is
// harmless, which covers a menu whose AddSprites failed.
void CBarMenuJobInProgress::RemoveSprites() {
  CVex* vex = Bar_Engine();
  CDynamicMgr* dynamics = vex ? vex->GetDynamicMgr() : nullptr;
  if (!dynamics) return;
  for (CDynamic* d = dynamics->GetFirstSprite(); d; d = dynamics->GetNextSprite())
    if (d->GetID() == kBarJobMeterSpriteId) d->Remove();
}

// Polls the selected lot and does nothing while its job runs. Once the job has ended it requests
// the ordinary menu, and the flag holds back further requests until this object is replaced.
void CBarMenuJobInProgress::Update() {
  CMapPlot* plot = GetSelectedPlot();
  if (!plot || plot->IsJobInProgress() || m_bAskedForNext) return;
  // Asked once: the deferred change replaces this menu after the current event.
  m_bAskedForNext = true;
  // The flag is set ahead of this call, so an Update that came in during it would return early.
  g_MapMgr.SetBarMenuForPlot(plot, true);
}

// Builds the header in two steps: the name is prepared in its own buffer, then put into the
// localized pattern. A null name becomes an empty string, so the pattern's %s always has an
// argument.
bool CBarMenuJobInProgress::DrawJobHeader(const char* key, const char* def, const char* name) {
  char upper[64] = {};
  std::snprintf(upper, sizeof upper, "%s", name ? name : "");
  // The copy above stops at 63 bytes, which can split a multi-byte character, so the tail is
  // trimmed before the case change and the formatting see it.
  CutToCharacter(upper);
  UpperForLanguage(upper);
  char text[128] = {};
  Format(text, sizeof text, key, def, upper);
  return DrawHeaderText(text);
}

bool CBarMenuJobInProgress::DrawJobPicture(bool icons) {
  CMapPlot* plot = GetSelectedPlot();
  CHouse* house = GetSelectedHouse();
  if (!plot || !house) return false;
  // During construction (type 3) the job data holds the model being built, so the picture comes
  // from there and not from the house. Job data 4 gives the set GAME_BAR_HOUSES_MODELS_HOUSE4.
  const int model = plot->GetJobType() == 3 ? plot->GetJobData() : house->GetModel();
  char set[64] = {};
  std::snprintf(set, sizeof set, "GAME_BAR_HOUSES_MODELS_HOUSE%i", model);
  // The owner serves as the image number within the model's set.
  DrawPicture(set, house->GetOwner());
  return icons ? DrawHouseIcons() : true;
}

// Draws from back to front: the base plate, the meter texts, the header, the picture, then the
// value lines. With no plot, house or table row it returns false, but the base plate and the panel
// image are already drawn by then.
bool CBarMenuJobInProgress::RenderPlate() {
  CBarMenuBase::RenderPlate();
  DrawImage("GAME_BAR_MENUS_HOUSE", 3, 589, 61);
  CMapPlot* plot = GetSelectedPlot();
  CHouse* house = GetSelectedHouse();
  if (!plot || !house) return false;
  const SJobPlate* plate = FindPlate(plot->GetJobType());
  if (!plate) return false;
  DrawProgressMeterEx(plate->meterWord);
  char meter[128] = {};
  Format(meter, sizeof meter, plate->meterKey, plate->meterDef);
  DrawMeterText(meter);

  // The header's name, and the pictures of the jobs that show what is being installed.
  const char* name = house->GetName();
  // Filled only for the Upgrade and Saver names; the picture switch further down relies on it for
  // types 2 and 16.
  CHouseUpgrade* slot = nullptr;
  switch (plate->name) {
    // The new building's name comes from the model in the job data, as the picture does.
    case EName::Built: name = HD_GetNameForModel(plot->GetJobData()); break;
    case EName::Damage: name = house->GetDamageName(); break;
    // The current level is used as the index, so at level 2 the slot being installed is slot 2.
    // The saver case below works the same way.
    case EName::Upgrade: slot = house->GetUpgrade(house->GetUpgradeLevel()); break;
    case EName::Saver: slot = house->GetSaver(house->GetSaverLevel()); break;
    default: break;
  }
  if (plate->name == EName::Upgrade || plate->name == EName::Saver) {
    // This check also protects the picture switch, which uses slot without testing it. That holds
    // because row 2 is named by Upgrade and row 16 by Saver; giving either row another name kind
    // would let a null slot through.
    if (!slot) return false;
    name = slot->GetName();
  }
  // Types 7, 8, 10, 12 and 19 have no header key and show only the meter text above their picture.
  if (plate->headerKey) DrawJobHeader(plate->headerKey, plate->headerDef, name);

  switch (plate->type) {
    case 1: DrawPicture("GAME_BAR_MENUS_PICTURES_DAMAGES", house->GetDamageCategory()); break;
    case 2: DrawPicture("GAME_BAR_MENUS_PICTURES_UPGRADES", slot->GetUpgradeID()); break;
    case 16: DrawPicture("GAME_BAR_MENUS_PICTURES_SAVERS", slot->GetUpgradeID()); break;
    // Image numbers start at 0 for model 36, so model 37 shows image 1.
    case 17: DrawPicture("GAME_BAR_MENUS_PICTURES_BREAKDOWNS", house->GetModel() - 36); break;
    default: DrawJobPicture(true); break;
  }

  // The value lines.
  if (plate->type == 2) {
    // The figures come from the upgrade that is next for the house, so they show the result of the
    // job and not today's rent and value.
    DrawLineItemFif_Money(1, "FIS_GENERAL_UPGRADED_INCOME", house->GetNextUpgradeRent(0));
    DrawLineItemFif_Money(2, "FIS_GENERAL_UPGRADED_VALUE", house->GetNextUpgradeValue());
    return true;
  }
  if (plate->type == 3) {
    const int model = plot->GetJobData();
    // Models 1 to 6 show rent and value; any other model shows its value alone, moved up to the
    // first row.
    if (model >= 1 && model < 7) {
      DrawLineItemFif_Money(1, "FIS_GENERAL_RENTAL_INCOME", HD_GetRentForModel(plot, model, 0));
      DrawLineItemFif_Money(2, "FIS_GENERAL_HOUSE_VALUE", HD_GetValueForModel(plot, model));
    } else {
      DrawLineItemFif_Money(1, "FIS_GENERAL_BUILDING_VALUE", HD_GetValueForModel(plot, model));
    }
    return true;
  }
  // Restoring shows what the house earns and is worth once it is no longer run down.
  const bool restore = plate->type == 12;
  const bool wasRundown = house->IsRundown();
  // GetRent and GetValue are asked with the flag cleared for a moment. The house is the live
  // object, so the old state must go back before returning; keep the loop below free of early
  // returns.
  if (restore) house->SetRundown(false);
  // Type 2 takes the building column: a repair there shows one value line, while on a house it
  // shows rent and value.
  const SLine* lines = house->GetType() == 2 ? plate->building : plate->house;
  for (int row = 0; row < 2; ++row) {
    const SLine& line = lines[row];
    if (!line.label) continue;
    int extra = line.extra;
    // A house that already counts as landscaped gets no further bonus, so its extra drops from 5
    // to 0.
    if (plate->type == 8 && house->IsLandscaped()) extra = 0;
    const int amount = line.amount == EAmount::Rent ? house->GetRent(extra) : house->GetValue(extra);
    // The row number follows the position in the table, so a skipped first line would leave its
    // row empty and not pull the second one up.
    DrawLineItemFif_Money(row + 1, line.label, amount);
  }
  if (restore) house->SetRundown(wasRundown);
  return true;
}

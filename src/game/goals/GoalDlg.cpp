// The developer's level-goals editor: the dialog procedure, the panels, the choice lists, the
// level-file writer and the clipboard dump.
#include "game/goals/GoalDlg.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "base/platform/AtomicFile.h"
#include "base/platform/Dialog.h"
#include "base/platform/MessageBox.h"
#include "base/platform/Path.h"
#include "base/platform/WinConst.h"
#include "devices/display/DirectDrawMgr.h"
#include "framework/FenGameApp.h"
#include "framework/FenGameWnd.h"
#include "game/app/DlgFuncs.h"
#include "game/bar/Bar.h"
#include "game/bar/TopBar.h"
#include "game/goals/GoalBase.h"
#include "game/goals/GoalLevelFile.h"
#include "game/goals/GoalMgr.h"
#include "game/goals/GoalReach.h"
#include "game/app/DevMode.h"
#include "game/play/PlayState.h"
#include "game/sound/Sounds.h"
#include "game/app/DeveloperData.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapGlobals.h"
#include "vex/Vex.h"

// Lets a developer edit the current level's times, starting resources and goals in a modal dialog,
// then merges the result into that level's own file. DoDialog snapshots the goals, runs the dialog
// procedure and, from the dialog's result, either restores the snapshot or writes the file. While
// the dialog is open the live level definition and the goal manager are the working copy: Fill
// functions copy them to the controls and Read functions copy them back. A change to the set of
// goals is therefore a read, then the change, then a refill. The dump borrows the same two
// managers to walk the track, so it has to save and reload them.
CGoalDlg g_GoalDlg;

namespace {

constexpr const char* kTitle = "Ardenvale 4: Sunward";
// Fixed room for one saved copy of the goals, shared by the Cancel snapshot in DoDialog and the
// dump. A null result from Save stops the editor from opening.
constexpr size_t kSnapshotSize = 8192;
// 1 << 20 is 1,048,576 bytes, the limit WriteDataToFile passes when it reads the level file.
constexpr size_t kMaxLevelFileBytes = 1 << 20;

// Stands behind s_pfnConfirmSound by default; DoDialog plays it once the level file has been
// written.
BOOL PlayConfirmation() { return Sounds_PlaySound("GAME_JOBDRIVESTART"); }
bool SetClipboard(const char* text) { return Utils_SetClipboardText(text); }

void Alert(const char* title, const std::string& text) { MessageBox(g_hWnd, text.c_str(), title, MB_OK | MB_ICONSTOP); }

// The row number is the goal type, so rows must keep their places: "Money" is type 1 and
// "Supercharged Generator" is type 34. A new type goes at the end, and a type to be kept out of
// the lists gets a null name instead of losing its row.
struct SNameDesc {
  const char* name;
  const char* desc;
};

// Types 0..34; a null name has no place in the editor's lists.
const SNameDesc kGoalTexts[] = {
    {nullptr, ""},
    {"Money", "Must have a specific amount of money"},
    {"House Model Count", "Must have a specific amount of house models"},
    {"House Count", "Must have a specific amount of houses"},
    {"Blueprint", "Must have a specific blueprint"},
    {nullptr, "This goal does not have description text!"},
    {"Buy Houses", "Must buy a specific number of houses"},
    {"Sell Houses", "Must sell a specific number of houses"},
    {"Construct Structures", "Must construct a specific number of structures"},
    {"Rent", "Must have a specific amount of rental income"},
    {"Own Prime Lots", "Must have a specific amount of prime lots"},
    {"Inspections", "Must perform a specific amount of inspections"},
    {"Upgrade Permits", "Must purchase a specific amount of upgrade permits"},
    {"Premier Houses", "Must own a specific amount of houses on prime lots"},
    {"Donating Banks", "Must have a specific amount of donating banks"},
    {"Upgraded Houses", "Must have a specific amount of upgraded house models"},
    {"4-Star Houses", "Must have a specific amount of 4-star upgraded houses"},
    {"No Empty Lots", "Must have zero empty lots"},
    {"Empty Lot Count", "Must have a specific amount of empty lots"},
    {"Workers", "Must have a specific amount of workers"},
    {"Demolishes", "Must demolish a specific amount of structures"},
    {"Repairs", "Must repair a specific amount of houses"},
    {"Neighborhood Appeal", "Must have a specific amount of neighborhood appeal"},
    {"Paint Houses", "Must paint a specific number of houses"},
    {"Landscape Houses", "Must landscape a specific number of houses"},
    {"Non-Negative Appeal", "Must not have any negative house appeal"},
    {"House Appeal", "Must have a number of houses with specific appeal"},
    {"Minimum House Appeal", "Must have all houses with a minimum appeal value"},
    {"Own Structure Type", "Must own a specific amount of structure type"},
    {nullptr, "Must restore a specific amount of rundown houses"},
    {nullptr, "Must not have any rundown houses in the neighborhood"},
    {"Techs", "Must have a specific amount of technicians"},
    {"Energy Saver", "Must have a specific amount of energy-saver house models"},
    {"Fancy Shop", "Must have a specific number of fancy shops"},
    {"Supercharged Generator", "Must have a specific number of generators providing extra power"},
};
// Counted from the table, so a row added to it reaches the name list and the range checks with no
// other change.
constexpr int kNumGoalTexts = int(sizeof kGoalTexts / sizeof kGoalTexts[0]);

// One choice in a list. Combo boxes are selected and read by the value, not by the row, so rows
// can be reordered freely, while a changed value alters what the choice means.
struct SItem {
  const char* text;
  int value;
};
const SItem kHouseModels[] = {{"A-Frame", 1}, {"Duplex", 2},  {"Craftsman", 3},
                              {"Condos", 4},  {"Georgian", 5}, {"Apartments", 6}};
// Appended after the house models by FillComboArraysWithAllModelNames. The values follow no order
// here: "Cinema" comes last with 16.
const SItem kOtherModels[] = {{"Workshop", 8},       {"Recycle Center", 19}, {"Garden Center", 20},
                              {"Business Center", 22}, {"Tech Center", 45},  {"Wind Farm", 37},
                              {"Solar Tower", 38},   {"Hydro Turbine", 39},  {"Nuclear Reactor", 40},
                              {"Tennis Courts", 41}, {"Public Pool", 42},    {"Mini Golf", 43},
                              {"Amphitheater", 44},  {"Bakery", 46},         {"Boutique", 47},
                              {"Grocery Store", 48}, {"Cinema", 16}};
// The shop and power lists repeat rows of kOtherModels with the same values, for example "Bakery"
// as 46 in both; a model must keep one value across the tables.
const SItem kShopModels[] = {{"Bakery", 46}, {"Boutique", 47}, {"Grocery Store", 48}, {"Cinema", 16}};
const SItem kPowerModels[] = {{"Wind Farm", 37}, {"Solar Tower", 38}, {"Hydro Turbine", 39}, {"Nuclear Reactor", 40}};
const SItem kColors[] = {{"Red", 1}, {"Orange", 2}, {"Green", 3}, {"Blue", 4}, {"Purple", 5}, {"Pink", 6}};
const SItem kStars[] = {{"One Star", 1}, {"Two Stars", 2}, {"Three Stars", 3}};
const SItem kStructureTypes[] = {{"Empty lot", 0}, {"House", 1}, {"Building", 2},
                                 {"Shop", 3},      {"Recreation", 4}, {"Power", 5}};

// The array size N is deduced from the argument. Items are added behind whatever the list already
// holds, so a caller that wants a fresh list clears it first.
template <size_t N>
void AddItems(CGoalDlg& dlg, const SItem (&items)[N]) {
  for (const SItem& item : items) dlg.AddComboArrayItem(item.text, item.value);
}

// The level fields: (control, field) pairs read and shown as plain numbers.
struct SLevelField {
  int id;
  int LevelDesc::*field;
};
// One table drives both FillDialog and ReadDialog, so a field added here is shown and read back
// together. The two level times are not in it because each is split over a minutes and a seconds
// control.
const SLevelField kLevelFields[] = {
    {1042, &LevelDesc::nPlayerStartMoney}, {1043, &LevelDesc::nPlayerStartWorkers},
    {1044, &LevelDesc::nPlayerStartMaterials}, {1045, &LevelDesc::nPlayerStartTechs},
    {1046, &LevelDesc::nPowerStart},       {1047, &LevelDesc::nPowerMax},
    {1052, &LevelDesc::nCityID},           {1053, &LevelDesc::nPersonID},
    {1056, &LevelDesc::nLevelExtension}};

// The level keys the editor writes, in the order it writes them.
struct SLevelKey {
  const char* key;
  int LevelDesc::*field;
};
// This table holds int members only; the text key MapTheme is slipped in after MapRain by
// WriteDataToFile. MapID, MapRain and HoodID have no row in kLevelFields, so they are written with
// the values the level definition already holds.
const SLevelKey kLevelKeys[] = {
    {"LevelTimeSecs", &LevelDesc::nLevelTimeSecs},
    {"LevelExpertTimeSecs", &LevelDesc::nLevelExpertTimeSecs},
    {"PlayerStartMoney", &LevelDesc::nPlayerStartMoney},
    {"PlayerStartWorkers", &LevelDesc::nPlayerStartWorkers},
    {"PlayerStartMaterials", &LevelDesc::nPlayerStartMaterials},
    {"PlayerStartTechs", &LevelDesc::nPlayerStartTechs},
    {"PowerStart", &LevelDesc::nPowerStart},
    {"PowerMax", &LevelDesc::nPowerMax},
    {"MapID", &LevelDesc::nMapID},
    {"MapRain", &LevelDesc::nMapRain},
    {"PersonID", &LevelDesc::nPersonID},
    {"CityID", &LevelDesc::nCityID},
    {"HoodID", &LevelDesc::nHoodID},
    {"LevelExtension", &LevelDesc::nLevelExtension},
};

// Control ids encode panel and part as 2000 + 100 * panel + part. Id 2312 gives panel (2312 -
// 2000) / 100 = 3 and part 12.
int Panel(int id) { return (id - 2000) / 100; }
int Part(int id) { return (id - 2000) % 100; }
// Accepts 2101 to 2599, which keeps out the dump button 2031 and the OK and Cancel commands. Those
// would otherwise give meaningless panel numbers.
bool IsPanelControl(int id) { return id > 2100 && id < 2600 && Panel(id) >= 1 && Panel(id) <= 5; }

// The six keys of a goal and its trigger goal; type 26 triggers keep the trigger reader's order
// (count, appeal, model).
void AddGoalKeys(std::vector<SLevelFileKey>& keys, const char* section, const std::string& prefix, CGoalBase* goal,
                 bool trigger) {
  // With no goal the type and the four data values stay 0 and the name is empty, yet the six keys
  // are still produced. That is how an empty panel overwrites the keys of a goal that was removed.
  int type = 0, d[4] = {0, 0, 0, 0};
  if (goal) {
    type = goal->GetType();
    goal->GetRawDataValues(d[0], d[1], d[2], d[3]);
    // Only the trigger section uses the other order: values 5, 2, 40 from the goal are written as
    // 5, 40, 2. The same type as a main goal is written unswapped.
    if (trigger && type == 26) std::swap(d[1], d[2]);
  }
  const char* name = goal ? CGoalDlg::GetGoalName(type) : nullptr;
  keys.push_back({section, prefix + "_Type", std::to_string(type)});
  // A type without an editor name, such as 29, has a null name here and gets an empty _Name value.
  keys.push_back({section, prefix + "_Name", name ? name : ""});
  // Keys are numbered from 1, so d[0] becomes "_Data1".
  for (int i = 0; i < 4; ++i) keys.push_back({section, prefix + "_Data" + std::to_string(i + 1), std::to_string(d[i])});
}

// Takes exactly two ints, so the format must hold two int conversions; text beyond 95 characters
// is cut off.
std::string Format(const char* format, int a, int b) {
  char text[96];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

std::string Thousands(int value) {
  char text[32];
  // Falls back to plain digits when the number cannot be formatted with commas, so the dump still
  // shows the value.
  return Utils_FormatNumberStringWithCommas(text, sizeof text, value, ",") ? text : std::to_string(value);
}

}  // namespace

// Both hooks start on the real functions. A null clipboard hook makes DumpGoals report failure,
// while a null sound hook just leaves the confirmation silent.
bool (*CGoalDlg::s_pfnSetClipboard)(const char*) = SetClipboard;
BOOL (*CGoalDlg::s_pfnConfirmSound)() = PlayConfirmation;

// Also run by the constructor, so the handle starts out null and OnButtonClicked ignores clicks
// until the dialog procedure stores a window.
void CGoalDlg::Clear() {
  m_hDlg = nullptr;
  m_nComboItems = 0;
  std::memset(m_szComboText, 0, sizeof m_szComboText);
  std::memset(m_nComboValue, 0, sizeof m_nComboValue);
}

// ---- Names and ids ----

const char* CGoalDlg::GetGoalName(int type) { return type >= 0 && type < kNumGoalTexts ? kGoalTexts[type].name : nullptr; }

const char* CGoalDlg::GetGoalDesc(int type) {
  // Types outside the table borrow the text of row 5, so the result is never null.
  return type >= 0 && type < kNumGoalTexts ? kGoalTexts[type].desc : kGoalTexts[5].desc;
}

// Bases are written as the ids of panel 1, and each further panel adds 100. For panel 3, base 2103
// gives 2303 for the goal; with the trigger flag it first maps to 2112 and then gives 2312.
int CGoalDlg::GetControlID(int panel, int base, bool trigger) {
  if (trigger) {
    // Pairs of goal control and matching trigger control. A base that is not listed passes through
    // unchanged, which is why ChangeGoal can ask for the trigger combo 2110 directly with the flag
    // off.
    static const int kMap[][2] = {{2102, 2111}, {2103, 2112}, {2104, 2113}, {2105, 2114}, {2106, 2115},
                                  {2107, 2116}, {2108, 2117}, {2120, 2150}, {2121, 2151}, {2122, 2152}};
    for (const auto& m : kMap)
      if (m[0] == base) {
        base = m[1];
        break;
      }
  }
  return base + 100 * (panel - 1);
}

// ---- Choice lists ----

void CGoalDlg::AddComboArrayItem(const char* text, int value) {
  // Items beyond the 99th are dropped without a sign to the caller; the check keeps the two fixed
  // arrays from overrunning.
  if (m_nComboItems >= kGoalDlgMaxComboItems) return;
  // A null text is stored as an empty string, so text and value always stay paired at the same
  // index.
  GoalText_Copy(m_szComboText[m_nComboItems], kGoalDlgComboTextSize, text ? text : "");
  m_nComboValue[m_nComboItems++] = value;
}

void CGoalDlg::FillComboArraysWithGoalNames() {
  ClearComboArrays();
  // Skips the four rows with null names, so list positions and types drift apart: "Buy Houses" is
  // the fifth item but carries type 6.
  for (int type = 0; type < kNumGoalTexts; ++type)
    if (const char* name = GetGoalName(type)) AddComboArrayItem(name, type);
}

void CGoalDlg::FillComboArraysWithHouseModelNames(bool any) {
  ClearComboArrays();
  if (any) AddComboArrayItem("Any House", 0);
  AddItems(*this, kHouseModels);
}

void CGoalDlg::FillComboArraysWithAllModelNames(bool any) {
  // The house list clears the arrays and adds the optional "Any House" item, so it must come
  // first; clearing again here would lose it. With that item the list holds 1 + 6 + 17 = 24
  // entries.
  FillComboArraysWithHouseModelNames(any);
  AddItems(*this, kOtherModels);
}

void CGoalDlg::FillComboArraysWithPaintColors(bool any) {
  ClearComboArrays();
  if (any) AddComboArrayItem("Any Color", 0);
  AddItems(*this, kColors);
}

void CGoalDlg::FillComboArraysWithStarRatings() {
  ClearComboArrays();
  AddItems(*this, kStars);
}

void CGoalDlg::FillComboArraysWithStructureTypes() {
  ClearComboArrays();
  AddItems(*this, kStructureTypes);
}

void CGoalDlg::FillComboArraysWithShopModelNames(bool any) {
  ClearComboArrays();
  if (any) AddComboArrayItem("Any House", 0);
  AddItems(*this, kShopModels);
}

void CGoalDlg::FillComboArraysWithPowerModelNames(bool any) {
  ClearComboArrays();
  if (any) AddComboArrayItem("Any Power", 0);
  AddItems(*this, kPowerModels);
}

bool CGoalDlg::FillComboBox(HWND dialog, int id, int value) {
  std::vector<DialogComboItem> items;
  // The list is left in place after the fill, so several combo boxes can be filled from it in a
  // row, as FillGoal does for the goal and trigger types.
  for (int i = 0; i < m_nComboItems; ++i) items.push_back({m_szComboText[i], m_nComboValue[i]});
  // If the box cannot be filled, no selection is tried and false is returned.
  if (!Dialog_FillComboBox(dialog, id, items.data(), INT(items.size()))) return false;
  return SetComboSelForValue(dialog, id, value);
}

bool CGoalDlg::SetComboSelForValue(HWND dialog, int id, int value) { return Dialog_SelectComboValue(dialog, id, value); }

int CGoalDlg::GetSelComboItemData(HWND dialog, int id) {
  INT value = 0;
  return Dialog_GetComboValue(dialog, id, &value) ? value : 0;
}

void CGoalDlg::ShowControl(HWND dialog, int id, bool show) { Dialog_ShowControl(dialog, id, show ? TRUE : FALSE); }

// ---- Filling and reading ----

void CGoalDlg::FillDialog(HWND dialog) {
  // Works on the live level definition, not a copy, so the dialog shows whatever ReadDialog last
  // stored.
  const LevelDesc& d = *g_LevelMgr.GetLevelDesc();
  int minutes = 0, seconds = 0;
  Utils_SplitTimeFromSeconds(d.nLevelTimeSecs, &minutes, &seconds);
  SetDlgItemInt(dialog, 1038, minutes);
  SetDlgItemInt(dialog, 1039, seconds);
  Utils_SplitTimeFromSeconds(d.nLevelExpertTimeSecs, &minutes, &seconds);
  SetDlgItemInt(dialog, 1040, minutes);
  SetDlgItemInt(dialog, 1041, seconds);
  for (const SLevelField& f : kLevelFields) SetDlgItemInt(dialog, f.id, d.*f.field);
  for (int panel = 1; panel <= kGoalMaxGoals; ++panel) FillGoal(dialog, panel);
}

// Stores every field at once, into the level definition and the goals. The button handlers call it
// before they change a goal, because the refill afterwards would otherwise wipe values that were
// typed but not yet stored.
void CGoalDlg::ReadDialog(HWND dialog) {
  LevelDesc& d = *g_LevelMgr.GetLevelDesc();
  const auto read = [dialog](int id) { return GetDlgItemInt(dialog, id, nullptr, TRUE); };
  // 2 minutes and 5 seconds give 60 * 2 + 5 = 125. The seconds are not limited to 59: 1 and 90 are
  // stored as 150, and the next fill splits that total afresh.
  d.nLevelTimeSecs = 60 * read(1038) + read(1039);
  d.nLevelExpertTimeSecs = 60 * read(1040) + read(1041);
  for (const SLevelField& f : kLevelFields) d.*f.field = read(f.id);
  for (int panel = 1; panel <= kGoalMaxGoals; ++panel) ReadGoal(dialog, panel);
}

void CGoalDlg::FillGoal(HWND dialog, int n) {
  // Panels count from 1 and goal indexes from 0. A null goal is an empty panel, which is still
  // filled so that leftovers of an earlier goal disappear.
  CGoalBase* goal = g_GoalMgr.GetGoalAtIndex(n - 1);
  CGoalBase* trigger = goal ? goal->GetTriggerGoal() : nullptr;
  const int type = goal ? goal->GetType() : 0;
  const auto id = [n](int k) { return 2000 + 100 * n + k; };

  // One build of the name list serves both type combos below. It must come before the goals' own
  // FillDialog calls, which are handed the same panel afterwards.
  FillComboArraysWithGoalNames();
  FillComboBox(dialog, id(1), type);
  FillComboBox(dialog, id(10), trigger ? trigger->GetType() : 0);
  SetDlgItemText(dialog, id(2), goal ? GetGoalDesc(type) : "");
  SetDlgItemText(dialog, id(11), trigger ? GetGoalDesc(trigger->GetType()) : "");
  SetDlgItemInt(dialog, id(18), goal ? int(goal->GetTriggerDelay()) : 0);
  SetCheckBoxValue(dialog, id(9), trigger ? 1 : 0);

  // All parameter controls are hidden before the goals fill the panel, because the controls in use
  // depend on the goal type. Hiding them after those calls would undo what the goals show.
  for (int k : {3, 20, 4, 5, 21, 6, 7, 22, 8}) HideControl(dialog, id(k));
  // The trigger's combo, description and delay follow the presence of a trigger, whereas the check
  // box, part 9, needs only a goal, so a trigger can be added from it.
  for (int k : {10, 11, 18, 19}) ShowControl(dialog, id(k), trigger != nullptr);
  for (int k : {12, 14, 16, 50, 51, 52, 13, 15, 17}) HideControl(dialog, id(k));
  if (goal) goal->FillDialog(reinterpret_cast<OpaqueWindowPtr*>(dialog), n, false);
  if (trigger) trigger->FillDialog(reinterpret_cast<OpaqueWindowPtr*>(dialog), n, true);

  for (int k : {9, 53, 1, 54}) ShowControl(dialog, id(k), goal != nullptr);
  // Goals fill the panels from the first: a goal is added only right after the last one.
  ShowControl(dialog, id(55), !goal && (n == 1 || g_GoalMgr.GetGoalAtIndex(n - 2)));
}

void CGoalDlg::ReadGoal(HWND dialog, int n) {
  CGoalBase* goal = g_GoalMgr.GetGoalAtIndex(n - 1);
  // An empty panel has nothing to store into, so its controls are ignored.
  if (!goal) return;
  goal->ReadDialog(reinterpret_cast<OpaqueWindowPtr*>(dialog), n, false);
  if (CGoalBase* trigger = goal->GetTriggerGoal())
    trigger->ReadDialog(reinterpret_cast<OpaqueWindowPtr*>(dialog), n, true);
  // Part 18 holds the trigger delay. A negative entry becomes 0 before the cast, since as an
  // unsigned DWORD it would turn into a huge delay. Timer and time get the same value, so the
  // reveal countdown starts from the full delay.
  const int ms = GetDlgItemInt(dialog, GetControlID(n, 2118, false), nullptr, TRUE);
  goal->SetRevealTimer(DWORD(ms > 0 ? ms : 0));
  goal->SetRevealTime(DWORD(ms > 0 ? ms : 0));
}

// ---- Panel buttons ----

void CGoalDlg::OnButtonClicked(int id, int part) {
  if (!m_hDlg || !IsPanelControl(id)) return;
  const int n = Panel(id);
  switch (Part(id)) {
    case 1:
    case 10:
      // A type combo reacts only to a choice from its list, not to hits on its other parts.
      if (part == kDialogPartMenu) OnComboBoxSelChange(id);
      break;
    case 9: OnTriggerCheckClicked(n); break;
    case 53: OnRemoveGoal(n); break;
    case 55: OnAddGoal(n); break;
    default: break;
  }
}

bool CGoalDlg::OnAddGoal(int n) {
  if (n < 1 || n > kGoalMaxGoals) return false;
  ReadDialog(m_hDlg);
  // A new goal starts as type 1, "Money"; the developer then picks another type in the combo.
  if (!g_GoalMgr.ChangeGoal(n - 1, 1)) return false;
  FillDialog(m_hDlg);
  return true;
}

bool CGoalDlg::OnRemoveGoal(int n) {
  if (n < 1 || n > kGoalMaxGoals || !g_GoalMgr.GetGoalAtIndex(n - 1)) return false;
  char title[32];
  std::snprintf(title, sizeof title, "Remove Goal #%i", n);
  // Index n is the goal after this one, since this one sits at n - 1. If it exists, removal moves
  // it and those behind it down a panel, and the question says so.
  const char* text = g_GoalMgr.GetGoalAtIndex(n) ? "Remove this goal and shift other goals to the left, are you sure?"
                                                 : "Remove this goal, are you sure?";
  if (Dlg_AskYesNoQuestion(text, title, g_hWnd) != IDYES) return false;
  // Has to precede the removal: controls are matched to goals by index, so after the shift each
  // panel's text would be stored into the wrong goal. Asking first means a No leaves the goals
  // untouched.
  ReadDialog(m_hDlg);
  if (!g_GoalMgr.RemoveGoalAtIndex(n - 1)) return false;
  FillDialog(m_hDlg);
  return true;
}

bool CGoalDlg::OnTriggerCheckClicked(int n) {
  CGoalBase* goal = g_GoalMgr.GetGoalAtIndex(n - 1);
  if (!goal) return false;
  ReadDialog(m_hDlg);
  // Checking the box gives the goal a trigger (a money goal to start from); clearing it takes the
  // trigger away and shows the goal.
  const bool wanted = GetDialogControlValue(m_hDlg, GetControlID(n, 2109, false)) == 1;
  bool done = true;
  if (wanted && !goal->ExistTrigger()) {
    done = g_GoalMgr.ChangeTriggerGoal(n - 1, 1);
  } else if (!wanted && goal->ExistTrigger()) {
    // A goal with a trigger waits hidden for it, so once the trigger is gone the goal must be
    // revealed or nothing would bring it out.
    goal->DeleteTrigger();
    goal->Reveal();
  }
  // Only this panel changed, so the others are not refilled; the refill also sets the check box
  // back to the goal's real state if adding the trigger failed.
  FillGoal(m_hDlg, n);
  return done;
}

bool CGoalDlg::OnComboBoxSelChange(int id) {
  // Only parts 1 and 10 are type combos; part 10 belongs to the trigger goal.
  if (!IsPanelControl(id) || (Part(id) != 1 && Part(id) != 10)) return false;
  return ChangeGoal(Panel(id), Part(id) == 10);
}

bool CGoalDlg::ChangeGoal(int n, bool trigger) {
  CGoalBase* goal = g_GoalMgr.GetGoalAtIndex(n - 1);
  if (!goal) return false;
  const int type = GetSelComboItemData(m_hDlg, GetControlID(n, trigger ? 2110 : 2101, false));
  // Choosing the type already in place counts as success and leaves the goal and its values alone.
  if (type == (trigger ? goal->GetTriggerType() : goal->GetType())) return true;
  // Stores the panels while the goals still have their old types, since each goal reads its own
  // controls. After the change the new type would read fields laid out for the old one.
  ReadDialog(m_hDlg);
  const bool done = trigger ? g_GoalMgr.ChangeTriggerGoal(n - 1, type) : g_GoalMgr.ChangeGoal(n - 1, type);
  // Refills even when the change failed, so the combo shows the type the goal really has.
  FillDialog(m_hDlg);
  return done;
}

// ---- The dialog ----

INT LevelGoalsDialog(HWND dialog, UINT message, WPARAM command, LPARAM value) {
  if (message == WM_INITDIALOG) {
    // The handle is stored before anything else because the panel handlers work on it and not on a
    // window passed to them.
    g_GoalDlg.SetDialogHandle(dialog);
    g_GoalDlg.FillDialog(dialog);
    char title[64];
    std::snprintf(title, sizeof title, "Goals & Info - Level %i, Track %i", g_nLevel, g_nTrack);
    Dialog_SetTitle(dialog, title);
    return TRUE;
  }
  // Only commands with a zero high word get through, so the command value below is the control id
  // itself.
  if (message != WM_COMMAND || HIWORD(command) != 0) return FALSE;
  const int id = int(command);
  switch (id) {
    case kGoalDlgOk:
    case kGoalDlgOkRestart:
      g_GoalDlg.ReadDialog(dialog);
      // The id passed to EndDialog becomes the result of DialogBox, which DoDialog compares with
      // the same constants. The fields are read first, while the controls still exist.
      EndDialog(dialog, id);
      return TRUE;
    case kGoalDlgCancel:
      EndDialog(dialog, kGoalDlgCancel);
      return TRUE;
    case kGoalDlgDump:
      // The dump reads other levels and puts this one back; the edits are kept and the level
      // restarts from its file.
      g_GoalDlg.ReadDialog(dialog);
      g_GoalDlg.DumpGoals();
      EndDialog(dialog, kGoalDlgOkRestart);
      return TRUE;
    default:
      // Panel controls keep the dialog open: a true answer would end it.
      g_GoalDlg.OnButtonClicked(id, int(value));
      return FALSE;
  }
}

int CGoalDlg::DoDialog() {
  if (!g_bDevMode) return 0;
  // The desktop's dialog must be seen over a full-screen game.
  if (g_Vex.IsFullScreen() && g_Vex.GetDirectDrawMgr()) g_Vex.GetDirectDrawMgr()->FlipToGDISurface();

  // Taken before the dialog can touch the goals. The returns ahead of DialogBox need no restore,
  // as nothing has been edited by then.
  std::vector<BYTE> snapshot(kSnapshotSize);
  const BYTE* snapshotEnd = g_GoalMgr.Save(snapshot.data(), snapshot.data() + snapshot.size());
  if (!snapshotEnd) {
    // Without a snapshot a Cancel could not give the goals back.
    Alert("Goals Not Saved", "The level's goals could not be kept for Cancel; the editor does not open.");
    return kGoalDlgCancel;
  }

  // The file must be there before editing starts, because WriteDataToFile merges its keys into the
  // existing text and fails if it cannot read it.
  if (!ExistFile()) {
    char text[128];
    std::snprintf(text, sizeof text, "Level file does not exist for Track %i, Level %02i. Create file now?",
                  g_LevelMgr.GetTrack(), g_LevelMgr.GetLevel());
    if (MessageBox(g_hWnd, text, "Level File Does Not Exist", MB_OKCANCEL) != IDOK) return kGoalDlgCancel;
    if (!CreateEmptyFile()) {
      Alert("Level File Not Created",
            "The level file " + GetLevelFileName() + " could not be created in the developer data folder.");
      return kGoalDlgCancel;
    }
  }

  const int result = DialogBox(g_hInst, "LEVEL_GOALS", g_hWnd, LevelGoalsDialog);
  m_hDlg = nullptr;
  if (result == -1) Alert("Level Goals Not Shown", "The window LEVEL_GOALS could not be shown.");
  // Everything but the two OK results counts as a cancel, including -1 when the window could not
  // be shown. The goals are dropped and reloaded from the snapshot.
  if (result != kGoalDlgOk && result != kGoalDlgOkRestart) {
    g_GoalMgr.Term();
    g_GoalMgr.Load(snapshot.data(), snapshotEnd);
    g_TopBar.SetDirty();
    return kGoalDlgCancel;
  }
  // On OK the edits are already live in the level; the bars and the goal texts are refreshed here
  // so that they show them before the file is written.
  g_TopBar.SetDirty();
  g_Bar.OnDataChange();
  g_GoalMgr.UpdateMiniGoalSpriteText();
  if (!WriteDataToFile()) {
    Alert("Level File Not Written", "The level file " + GetLevelFileName() +
                                        " could not be written; the changes hold only until the level ends.");
    // Returns ahead of the restart below: a restart would load the old file and throw away the
    // edits that are still live.
    return 0;
  }
  if (s_pfnConfirmSound) s_pfnConfirmSound();
  // The three flags make levels, layout and goals come from the files instead of other data, so
  // they must be set before the command that restarts the level is posted.
  if (result == kGoalDlgOkRestart) {
    g_bLoadLevelsFromFile = true;
    g_bLoadLayoutFromFile = true;
    g_bLoadGoalsFromFile = true;
    if (CPlayState::s_pfnPostCommand) CPlayState::s_pfnPostCommand(43034, 1);
  }
  return result;
}

// ---- The level file ----

std::string CGoalDlg::GetLevelFileName() const {
  char name[64];
  // Relative to the developer data folder, with the level padded to two digits: track 2, level 5
  // gives MAPS/TRACKS/TRACK2/LEVELS/LEVEL05.fif.
  std::snprintf(name, sizeof name, "MAPS/TRACKS/TRACK%i/LEVELS/LEVEL%02i.fif", g_LevelMgr.GetTrack(),
                g_LevelMgr.GetLevel());
  return name;
}

bool CGoalDlg::ExistFile() const {
  const std::string folder = GetDeveloperDataFolder();
  std::string path;
  // Without a developer data folder the file counts as absent, and so does a folder that bears the
  // file's name.
  return !folder.empty() && Path_ResolveInside(folder, GetLevelFileName(), path) && !Path_IsFolder(path);
}

bool CGoalDlg::CreateEmptyFile() const {
  const std::string folder = GetDeveloperDataFolder();
  std::string path;
  if (folder.empty() || !Path_ResolveForWrite(folder, GetLevelFileName(), path)) return false;
  // Never through an existing item or link: the file is new or nothing is done.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // The file is left empty on purpose; WriteDataToFile fills in the keys once the dialog ends with
  // OK.
  close(fd);
  return true;
}

bool CGoalDlg::WriteDataToFile() const {
  const std::string folder = GetDeveloperDataFolder();
  const std::string name = GetLevelFileName();
  std::string path, text;
  if (folder.empty() || !Path_ResolveInside(folder, name, path)) return false;
  // Reads the present text first so that the new keys are set within it, not written as a whole
  // new file. A failed read stops here, before anything on disk is touched.
  if (!ReadDeveloperDataFile(name.c_str(), text, kMaxLevelFileBytes)) return false;

  const LevelDesc& d = *g_LevelMgr.GetLevelDesc();
  std::vector<SLevelFileKey> keys;
  for (const SLevelKey& k : kLevelKeys) {
    keys.push_back({"Goals", k.key, std::to_string(d.*k.field)});
    // Compares the member pointer, not the key name, to place the text key MapTheme right after
    // MapRain.
    if (k.field == &LevelDesc::nMapRain) keys.push_back({"Goals", "MapTheme", d.szMapTheme});
  }
  // Goes through every panel, empty ones too, so goals that were removed are overwritten with type
  // 0 instead of surviving in the file. Goal keys go to "Goals", their triggers and reveal delays
  // to "Triggers".
  for (int n = 1; n <= kGoalMaxGoals; ++n) {
    CGoalBase* goal = g_GoalMgr.GetGoalAtIndex(n - 1);
    AddGoalKeys(keys, "Goals", "Goal" + std::to_string(n), goal, false);
    const std::string prefix = "TriggerGoal" + std::to_string(n);
    AddGoalKeys(keys, "Triggers", prefix, goal ? goal->GetTriggerGoal() : nullptr, true);
    keys.push_back({"Triggers", prefix + "_RevealTimer", std::to_string(goal ? goal->GetTriggerDelay() : 0)});
  }
  const std::string out = LevelFile_SetKeys(text, keys);
  AtomicFile_RemoveStaleTemporaries(path.c_str());
  return AtomicFile_Write(path.c_str(), out.data(), out.size());
}

// ---- The dump ----

bool CGoalDlg::DumpGoalsForLevel(int level, std::string& text) {
  // A level outside the career or the track is refused before any output, so the text stays
  // unchanged on false. Past this point both managers are overwritten, and the caller must have
  // saved them, as BuildGoalDump does.
  if (level < 1 || level > kLastCareerLevel || level > CLevelMgr::CalculateNumLevelsForTrack(g_nTrack)) return false;
  if (!g_LevelMgr.Init(level, 0, g_nTrack)) return false;
  const LevelDesc& d = *g_LevelMgr.GetLevelDesc();
  char line[160];
  std::snprintf(line, sizeof line, "Level %02i\r\n---------------------------------------\r\n\r\n", level);
  text += line;
  // 125 seconds come out as 02:05 here; the perfect time below pads its minutes with a blank
  // instead.
  text += Format("Normal Time:  %02i:%02i\r\n", d.nLevelTimeSecs / 60, d.nLevelTimeSecs % 60);
  text += Format("Perfect Time: %2i:%02i\r\n", d.nLevelExpertTimeSecs / 60, d.nLevelExpertTimeSecs % 60);
  text += "\r\n";
  text += "Money     = $" + Thousands(d.nPlayerStartMoney) + "\r\nWorkers   = " +
          std::to_string(d.nPlayerStartWorkers) + "\r\nMaterials = " + Thousands(d.nPlayerStartMaterials) + "\r\n";

  // Empties the goal manager so that goals of the level dumped before do not mix with this one's.
  g_GoalMgr.Init();
  for (int i = 0; i < kLevelNumGoals; ++i) {
    int type = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0;
    // Slots for which the level gives no goal are skipped.
    if (g_LevelMgr.GetPlayerGoalInfo(i, &type, &d1, &d2, &d3, &d4)) g_GoalMgr.AddGoalFromRawData(type, d1, d2, d3, d4);
  }
  // The trigger reader names the level by the play globals.
  const int playLevel = g_nLevel;
  // Set only around the read and put back at once, since the rest of the game takes g_nLevel as
  // the level being played.
  g_nLevel = level;
  g_GoalMgr.ReadHiddenGoals();
  g_nLevel = playLevel;

  int number = 1;
  for (CGoalBase* goal = g_GoalMgr.GetFirstGoal(); goal; goal = g_GoalMgr.GetNextGoal(), ++number) {
    char label[kGoalLabelSize] = "";
    goal->FormatLabelString(label);
    text += "\r\nGoal #" + std::to_string(number) + ": " + label;
    // The trigger is named only for a goal still hidden behind it.
    if (goal->IsHidden() && goal->GetTriggerGoal()) {
      char triggerLabel[kGoalLabelSize] = "";
      goal->GetTriggerGoal()->FormatLabelString(triggerLabel);
      text += std::string(" (Trigger: ") + triggerLabel + ")";
    }
  }
  text += "\r\n\r\n\r\n";
  return true;
}

std::string CGoalDlg::BuildGoalDump() {
  // The dump walks the track through the level definition and the goals: both are put back.
  std::vector<BYTE> level(kLevelSaveSize), goals(kSnapshotSize);
  const BYTE* levelEnd = g_LevelMgr.Save(level.data(), level.data() + level.size());
  const BYTE* goalsEnd = g_GoalMgr.Save(goals.data(), goals.data() + goals.size());

  std::string text = std::string("Level goals and resources for ") + kTitle + "\r\n" + std::string(75, '=') + "\r\n\r\n";
  // The int named level hides the buffer of the same name inside this loop; the Load below uses
  // the buffer again. Levels that cannot be dumped return false and simply add no text.
  for (int level = 1; level <= kLastCareerLevel; ++level) DumpGoalsForLevel(level, text);

  if (levelEnd) g_LevelMgr.Load(level.data(), levelEnd);
  g_GoalMgr.Term();
  if (goalsEnd) g_GoalMgr.Load(goals.data(), goalsEnd);
  return text;
}

bool CGoalDlg::DumpGoals() {
  const std::string text = BuildGoalDump();
  // A missing hook and a failed copy are treated alike: an alert, and false. The level and goals
  // have been put back by then either way.
  if (!s_pfnSetClipboard || !s_pfnSetClipboard(text.c_str())) {
    Alert(kTitle, "The level goals could not be put on the clipboard.");
    return false;
  }
  MessageBox(g_hWnd,
             "All level times, resources and goals have been dumped to the clipboard. Current level must now be "
             "restarted.",
             kTitle, MB_OK);
  return true;
}

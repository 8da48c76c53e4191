// The goal types' editor hooks: which of a panel's three data lines each type uses, as an edit
// field or a choice list, for which data word, under which caption.
#include <cstdint>

#include "base/platform/Dialog.h"
#include "game/goals/GoalBase.h"
#include "game/goals/GoalDlg.h"

// Connects a goal's data words to the controls of its editor panel through one table keyed by goal
// type. FillDialog and ReadDialog both walk that table through ForEachEditLine, so they agree on
// which line stands for which word and whether it is an edit field or a choice list. Filling
// copies words into controls; reading writes the controls' values back through the reference that
// the walk hands out. Choice lists take an extra step, since their entries are first gathered in
// g_GoalDlg and then put into the combo box.
enum class EGoalEditList : uint8_t { None, AllModels, HouseModels, HouseModelsAny, ShopModelsAny, PowerModelsAny, ColorsAny, Stars, StructureTypes };

// A caption shown with the dialog's own text.
const char kOwnCaption[] = "";

// The defaults describe an unused line, so a table row lists just the lines it needs. In {3,
// {Edit(0)}} the second and third lines keep word -1 and are passed over.
struct SEditLine {
  int word = -1;  // the data word in declared order; -1: the line is not used
  EGoalEditList list = EGoalEditList::None;  // None: an edit field
  const char* caption = nullptr;  // null: the caption stays hidden
};

namespace {

struct SEditRows {
  int type;
  SEditLine lines[3];
};

constexpr SEditLine Edit(int word, const char* caption = nullptr) { return {word, EGoalEditList::None, caption}; }
constexpr SEditLine Combo(int word, EGoalEditList list, const char* caption) { return {word, list, caption}; }

// The place inside a row is the panel line. The type is the one GetType answers, so goals created
// as 101 to 104 use row 15 and need no rows of their own. A type without a row, such as 17, has
// nothing to edit.
const SEditRows kRows[] = {
    {1, {Edit(0, "Money Required:")}},
    {2, {Combo(0, EGoalEditList::AllModels, "House Model:"), Edit(1)}},
    {3, {Edit(0)}},
    {4, {Combo(0, EGoalEditList::AllModels, "Blueprint:")}},
    {6, {Edit(0)}},
    {7, {Edit(0, "Houses to sell:")}},
    {8, {Edit(0)}},
    {9, {Edit(0, "Rental income:")}},
    {10, {Edit(0, "Prime lots to own:")}},
    {11, {Edit(0, "Inspections:")}},
    {12, {Edit(0, "Permits:")}},
    {13, {Combo(0, EGoalEditList::AllModels, "House Model:"), Edit(1, "Num to own:")}},
    {14, {Edit(0)}},
    {15, {Edit(0, "Num to own:"), Combo(1, EGoalEditList::HouseModels, "House Model:"), Combo(2, EGoalEditList::Stars, "Star rating:")}},
    {16, {Edit(0)}},
    {18, {Edit(0)}},
    {19, {Edit(0, "Num workers:")}},
    {20, {Edit(0)}},
    {21, {Edit(0, "Num repairs:")}},
    {22, {Edit(0)}},
    {23, {Edit(0, "Num to paint:"), Combo(1, EGoalEditList::HouseModelsAny, "House model:"),
          Combo(2, EGoalEditList::ColorsAny, "Paint color:")}},
    {24, {Edit(0, "Num to landscape:"), Combo(1, EGoalEditList::HouseModelsAny, "House model:")}},
    {26, {Edit(0, "Num houses:"), Combo(1, EGoalEditList::HouseModelsAny, "House model:"), Edit(2, "Appeal:")}},
    {27, {Edit(0, "Minimum appeal:")}},
    {28, {Edit(0, "Num structures:"), Combo(1, EGoalEditList::StructureTypes, "House model:")}},
    {29, {Edit(0, "Restorations:")}},
    {32, {Edit(0, kOwnCaption), Combo(1, EGoalEditList::HouseModels, kOwnCaption), Combo(2, EGoalEditList::Stars, kOwnCaption)}},
    {33, {Edit(0, kOwnCaption), Combo(1, EGoalEditList::ShopModelsAny, kOwnCaption)}},
    {34, {Edit(0, kOwnCaption), Combo(1, EGoalEditList::PowerModelsAny, kOwnCaption)}},
};

const SEditRows* RowsOf(int type) {
  for (const SEditRows& r : kRows)
    if (r.type == type) return &r;
  return nullptr;
}

// Base numbers per line, turned into real control ids by GetControlID with the goal number and the
// trigger flag. Caption and edit numbers interleave: the second line has its edit field at 2105
// and its caption at 2106.
constexpr int kCaptionBase[3] = {2104, 2106, 2108};
constexpr int kEditBase[3] = {2103, 2105, 2107};
constexpr int kComboBase[3] = {2120, 2121, 2122};

// Leaves the entries in g_GoalDlg's shared arrays, replacing what another list needed there, so
// FillComboBox has to follow before the next call.
void FillList(EGoalEditList list) {
  switch (list) {
    case EGoalEditList::AllModels: g_GoalDlg.FillComboArraysWithAllModelNames(false); break;
    case EGoalEditList::HouseModels: g_GoalDlg.FillComboArraysWithHouseModelNames(false); break;
    case EGoalEditList::HouseModelsAny: g_GoalDlg.FillComboArraysWithHouseModelNames(true); break;
    case EGoalEditList::ShopModelsAny: g_GoalDlg.FillComboArraysWithShopModelNames(true); break;
    case EGoalEditList::PowerModelsAny: g_GoalDlg.FillComboArraysWithPowerModelNames(true); break;
    case EGoalEditList::ColorsAny: g_GoalDlg.FillComboArraysWithPaintColors(true); break;
    case EGoalEditList::Stars: g_GoalDlg.FillComboArraysWithStarRatings(); break;
    case EGoalEditList::StructureTypes: g_GoalDlg.FillComboArraysWithStructureTypes(); break;
    case EGoalEditList::None: break;
  }
}

}  // namespace

// Returns true even when the type has no row, as the panel is then valid but empty; false means a
// null dialog or a goal number outside 1 to 5.
template <typename Visit>
bool CGoalBase::ForEachEditLine(OpaqueWindowPtr* dialog, int goal, Visit visit) {
  if (!dialog || goal < 1 || goal > 5) return false;
  const SEditRows* rows = RowsOf(GetType());
  int* words[3] = {};
  const int numWords = GetWords(words);
  for (int line = 0; rows && line < 3; ++line) {
    const SEditLine& l = rows->lines[line];
    // Checking against numWords keeps unfilled null entries of words from being dereferenced: with
    // two words, a line asking for word 2 is skipped.
    if (l.word >= 0 && l.word < numWords) visit(reinterpret_cast<HWND>(dialog), line, l, *words[l.word]);
  }
  return true;
}

bool CGoalBase::FillDialog(OpaqueWindowPtr* dialog, int goal, bool trigger) {
  return ForEachEditLine(dialog, goal, [&](HWND h, int line, const SEditLine& l, int& word) {
    if (l.caption) {
      const int caption = CGoalDlg::GetControlID(goal, kCaptionBase[line], trigger);
      g_GoalDlg.ShowControl(h, caption, true);
      // Compares addresses, not text, so a row must name kOwnCaption itself to keep the dialog's
      // own caption.
      if (l.caption != kOwnCaption) SetDlgItemText(h, caption, l.caption);
    }
    if (l.list == EGoalEditList::None) {
      const int edit = CGoalDlg::GetControlID(goal, kEditBase[line], trigger);
      g_GoalDlg.ShowControl(h, edit, true);
      // The field shows the word, so that reading it back keeps what was not changed.
      SetDlgItemInt(h, edit, word);
    } else {
      const int combo = CGoalDlg::GetControlID(goal, kComboBase[line], trigger);
      g_GoalDlg.ShowControl(h, combo, true);
      FillList(l.list);
      g_GoalDlg.FillComboBox(h, combo, word);
    }
  });
}

// A choice list gives back the selected entry's item data, so the word holds a stored value and
// not a list position. Edit fields are read as signed numbers, and one that holds no number stores
// 0.
bool CGoalBase::ReadDialog(OpaqueWindowPtr* dialog, int goal, bool trigger) {
  return ForEachEditLine(dialog, goal, [&](HWND h, int line, const SEditLine& l, int& word) {
    if (l.list == EGoalEditList::None)
      word = GetDlgItemInt(h, CGoalDlg::GetControlID(goal, kEditBase[line], trigger), nullptr, TRUE);
    else
      word = g_GoalDlg.GetSelComboItemData(h, CGoalDlg::GetControlID(goal, kComboBase[line], trigger));
  });
}

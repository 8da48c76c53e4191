// CGoalDlg (g_GoalDlg): the developer's level-goals editor. A modal dialog over the current level's
// times, starting resources, power, location and its five goal panels with their trigger goals;
// it writes the level's own file in the developer data folder and dumps a track's goals to the
// clipboard. It exists only in developer mode.
#pragma once

#include <string>

#include "base/platform/WinTypes.h"

inline constexpr int kGoalDlgMaxComboItems = 99;
inline constexpr int kGoalDlgComboTextSize = 99;

// Dialog commands besides the panel controls.
inline constexpr int kGoalDlgOk = 1;
inline constexpr int kGoalDlgCancel = 2;
inline constexpr int kGoalDlgOkRestart = 3;
inline constexpr int kGoalDlgDump = 2031;

class CGoalDlg {
 public:
  CGoalDlg() { Clear(); }
  ~CGoalDlg() { Term(); }
  CGoalDlg(const CGoalDlg&) = delete;
  CGoalDlg& operator=(const CGoalDlg&) = delete;

  bool Init() {
    Term();
    return true;
  }
  void Term() { Clear(); }
  void Clear();

  // Opens the editor on the current level. Answers 1 (OK) or 3 (OK, the level restarts from its
  // file), 2 when cancelled or closed, when the window cannot be shown, or the level file is
  // missing and not created (the goals are then as before), and 0 when
  // nothing was done: outside developer mode, or when the level file could not be written (an
  // alert says so, the values stay live in the level).
  int DoDialog();

  void SetDialogHandle(HWND dialog) { m_hDlg = dialog; }
  HWND GetDialogHandle() const { return m_hDlg; }

  void FillDialog(HWND dialog);
  void ReadDialog(HWND dialog);
  void FillGoal(HWND dialog, int panel);
  void ReadGoal(HWND dialog, int panel);

  // A panel control was hit (part: button, check box or a choice in a list). Acts on the stored
  // dialog handle.
  void OnButtonClicked(int id, int part);
  bool OnAddGoal(int panel);
  bool OnRemoveGoal(int panel);
  bool OnTriggerCheckClicked(int panel);
  // A type combo (x01 goal, x10 trigger) changed: the goal or trigger becomes the chosen type.
  bool OnComboBoxSelChange(int id);
  bool ChangeGoal(int panel, bool trigger);

  // The level file, relative to the developer data folder.
  std::string GetLevelFileName() const;
  bool ExistFile() const;
  bool CreateEmptyFile() const;
  // Sets the editor's keys in the level file and writes it whole, atomically; false (nothing
  // changed on disk) without a developer data folder or when it cannot be read or written.
  bool WriteDataToFile() const;

  // The times, resources and goals of every level of the current track as text for the
  // clipboard; the current level's definition and goals are put back afterwards.
  bool DumpGoals();
  std::string BuildGoalDump();
  bool DumpGoalsForLevel(int level, std::string& text);

  // Choice lists: each Fill... function sets the list; true adds the "any" item first.
  void ClearComboArrays() { m_nComboItems = 0; }
  void AddComboArrayItem(const char* text, int value);
  int GetComboItemCount() const { return m_nComboItems; }
  void FillComboArraysWithGoalNames();
  void FillComboArraysWithHouseModelNames(bool any);
  void FillComboArraysWithAllModelNames(bool any);
  void FillComboArraysWithPaintColors(bool any);
  void FillComboArraysWithStarRatings();
  void FillComboArraysWithStructureTypes();
  void FillComboArraysWithShopModelNames(bool any);
  void FillComboArraysWithPowerModelNames(bool any);
  // Puts the current list into the combo box and selects the item with the value.
  bool FillComboBox(HWND dialog, int id, int value);
  bool SetComboSelForValue(HWND dialog, int id, int value);
  // The selected item's value; 0 without a selection.
  int GetSelComboItemData(HWND dialog, int id);
  void ShowControl(HWND dialog, int id, bool show);
  void HideControl(HWND dialog, int id) { ShowControl(dialog, id, false); }

  // The id of a goal control of a panel (1..5); the trigger flag maps the goal's controls onto
  // the trigger goal's.
  static int GetControlID(int panel, int base, bool trigger);
  // The editor's name of a goal type (null for a type that has none) and its description.
  static const char* GetGoalName(int type);
  static const char* GetGoalDesc(int type);

  // Where the dump and the confirmation go; tests replace them.
  static bool (*s_pfnSetClipboard)(const char* text);
  static BOOL (*s_pfnConfirmSound)();

 private:
  HWND m_hDlg;
  int m_nComboItems;
  char m_szComboText[kGoalDlgMaxComboItems][kGoalDlgComboTextSize];
  int m_nComboValue[kGoalDlgMaxComboItems];
};

extern CGoalDlg g_GoalDlg;

// The dialog procedure of "LEVEL_GOALS".
INT LevelGoalsDialog(HWND dialog, UINT message, WPARAM command, LPARAM value);

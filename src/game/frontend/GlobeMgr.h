// The globe's model: eight cities holding levels 1 to 35 as level buttons, the single manager
// g_GlobeMgr with its built-in layout and button rules, and the behaviours of the globe's pieces.
#pragma once

#include "base/platform/WinTypes.h"

// Declares a three-tier model: the manager holds a fixed array of cities, a city a fixed array of
// hoods, and a hood ties one level number to a button position. Nothing is allocated for them, so
// the lookups return pointers into these arrays, and Clear empties the slots in place. Work is
// passed down from the manager to cities and hoods, and the manager's Init must have run before
// Update or Draw finds any city.
class CDynamic;
class CFenGuiMgr;

// Level 0 marks an empty slot. Whether the level is open or passed is not stored here but asked of
// the profile.
class CGlobeHood {
 public:
  CGlobeHood() { Clear(); }
  bool Init(int level, int x, int y);
  void Clear() { m_nLevel = m_nDrawX = m_nDrawY = 0; }
  void Term() { Clear(); }
  int GetLevel() const { return m_nLevel; }
  int GetDrawX() const { return m_nDrawX; }
  int GetDrawY() const { return m_nDrawY; }
  bool Draw() { return true; }
  bool IsUnlocked() const;
  bool IsPassed() const;
  bool AddGuiButton(CFenGuiMgr* manager, bool intro);
  void FadeOutGuiButton(CFenGuiMgr* manager);
  void RemoveGuiButton(CFenGuiMgr* manager);

 private:
  int m_nLevel;
  // Button centre on screen; 0,0 means no position, and AddGuiButton refuses it.
  int m_nDrawX, m_nDrawY;
};

class CGlobeCity {
 public:
  static constexpr int kMaxHoods = 10;

  CGlobeCity() { Clear(); }
  bool Init(int id, int x, int y);
  void Term();
  void Clear();

  CGlobeHood* AddHood(int level, int x, int y);
  bool IsUnlocked() const;
  int AddHoodButtons(CFenGuiMgr* manager);
  int FadeOutHoodButtons(CFenGuiMgr* manager);
  int RemoveHoodButtons(CFenGuiMgr* manager);
  CGlobeHood* GetHoodFromLevel(int level);
  int GetCityID() const { return m_nID; }
  int GetX() const { return m_nX; }
  int GetY() const { return m_nY; }
  int GetNumHoods() const { return m_nNumHoods; }
  // Takes a slot index from 0, not a level number; use GetHoodFromLevel for that.
  CGlobeHood* GetHood(int i) { return i >= 0 && i < m_nNumHoods ? &m_Hoods[i] : nullptr; }
  bool IsDoingIntro() const { return m_bIntro; }
  bool StartIntro(CFenGuiMgr* manager);
  void Update();
  void UpdateIntro();
  void OnIntroDone();
  bool Draw();
  void DrawRatings();
  void DrawRatingLabel(const char* key, int x, int y);
  void DrawRatingStars(int frame, int x, int y);
  bool FadeInGift(DWORD delay);
  bool AddSpecialButton(CFenGuiMgr* manager, const char* set, int id, bool intro, bool ignoreMouse);
  bool AddVoteButton(CFenGuiMgr* manager);
  void RemoveVoteButton(CFenGuiMgr* manager);
  bool AddBonusButton(CFenGuiMgr*) { return true; }
  void DoFireworks() {}

 private:
  int m_nID;
  int m_nX, m_nY;
  CGlobeHood m_Hoods[kMaxHoods];
  // Slots below this count are filled; the loops stop here and never look at the rest.
  int m_nNumHoods;
  bool m_bIntro;
  // Slot that gets its button at the next countdown. When it equals m_nNumHoods, only the intro's
  // finish is left.
  int m_nNextHood;
  DWORD m_dwIntroTimer;
  // Borrowed from the manager and set only while an intro runs.
  CFenGuiMgr* m_pIntroGui;
};

class CGlobeMgr {
 public:
  static constexpr int kMaxCities = 16;
  // Level n's button has the id 23000 + n, which is also the command it sends.
  static constexpr int kLevelButtonBase = 23000;
  static constexpr int kSpecialButtonFirst = 23201;
  static constexpr int kSpecialButtonLast = 23250;
  static constexpr int kVoteButtonBase = 23100;
  // Serves both as the command and as the id of the Play control, which is how FlashPlay finds the
  // button.
  static constexpr int kPlayCommand = 45237;

  CGlobeMgr() { Clear(); }
  bool Init(CFenGuiMgr* manager, bool selectLevel);
  void Term();
  void Clear();
  void Draw();
  CGlobeCity* AddCity(int id, int x, int y);
  CGlobeCity* GetCity(int id);
  CGlobeCity* GetCityFromLevel(int level);
  CGlobeHood* GetHoodFromLevel(int level);
  int GetNumCities() const { return m_nNumCities; }
  bool IsSelectLevel() const { return m_bSelectLevel; }
  int GetCurLevel() const { return m_nCurLevel; }
  CFenGuiMgr* GetGui() const { return m_pGui; }
  void Update();
  bool IsDoingIntro() const;
  bool IsCityUnlocked(int id);
  bool StartCityIntro(int id);
  bool FadeInCityGift(int id, DWORD delay);
  void SetButtonIgnoreFlag(int level);
  void ClearButtonIgnoreFlag(int level);
  void SetAllButtonIgnoreFlags();
  void ClearAllButtonIgnoreFlags();
  void FadeOutHoodButtons();
  void RemoveHoodButtons();
  void AddVoteButtons();
  void RemoveVoteButtons();
  void AddBonusButtons();
  bool OnCommand(int id);
  bool DoSelectSpecial(int id);
  // The gift point of a city id; false for any id without one.
  static bool GetGiftCoord(int id, int& x, int& y);

 private:
  void FlashPlay();

  // Not owned: Clear just drops the pointer, and the screen ends the GUI manager itself.
  CFenGuiMgr* m_pGui;
  CGlobeCity m_Cities[kMaxCities];
  int m_nNumCities;
  bool m_bSelectLevel;
  // The level that Play will start. Special buttons can set it to 46 up to 95, for which the
  // layout has no hood.
  int m_nCurLevel;
};

extern CGlobeMgr g_GlobeMgr;

int GlobeButtonGlowLogic(CDynamic* dynamic);
int GlobeCityNameIntroLogic(CDynamic* dynamic);
int GlobeGiftLogic(CDynamic* dynamic);
int GlobeAwardLogic(CDynamic* dynamic);
int GlobeTrophyLogic(CDynamic* dynamic);

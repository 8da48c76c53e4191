// CBarTab and CBarTabMgr: the five tabs of the bottom bar, their header sprites (which behave
// like buttons) and the resource texts drawn into the header frames themselves.
#pragma once

#include "base/platform/WinTypes.h"

class CDynamic;
class CFenBlockReader;
class CImage;
class CImageSet;

inline constexpr int kBarTabMoney = 1;
inline constexpr int kBarTabWorkers = 2;
inline constexpr int kBarTabMaterials = 3;
inline constexpr int kBarTabTechs = 4;
inline constexpr int kBarTabPlot = 5;
inline constexpr int kBarNumTabs = 5;
inline constexpr DWORD kBarTabHeaderSpriteId = 40012;
inline constexpr int kBarTabHeaderZ = 200;

class CBarTab {
 public:
  // One saved slot.
  struct Record {
    int nType = 0;
    int nHeaderX = 0;
    int nHeaderY = 0;
    bool bLocked = false;
  };

  CBarTab() { Clear(); }
  ~CBarTab() { Term(); }
  CBarTab(const CBarTab&) = delete;
  CBarTab& operator=(const CBarTab&) = delete;

  bool Init(int type, int x, int y);
  void Term();
  void Clear();

  bool AddHeaderSprite();
  void RemoveHeaderSprite();

  int GetType() const { return m_nType; }
  int GetHeaderX() const { return m_nHeaderX; }
  int GetHeaderY() const { return m_nHeaderY; }
  DWORD GetHeaderBrand() const { return m_dwHeaderBrand; }
  bool IsLocked() const { return m_bLocked; }
  void SetLocked() { m_bLocked = true; }
  void SetUnlocked() { m_bLocked = false; }

  // The tab's image sets by name; null for a type without a tab or a set that is not loaded.
  CImageSet* GetImageSet() const;
  CImageSet* GetCleanImageSet() const;
  // A frame of the set; null when the set or the frame is missing.
  CImage* GetImage(int frame) const;
  CImage* GetCleanImage(int frame) const;

  // Copies the clean header frames 2..4 over the header frames; false when none could be.
  bool CleanHeaderImages();
  // Redraws the header texts from the player's resources (the plot tab has none).
  bool DrawTextOnHeaderImages();
  // Draws the title and value lines into header frames 2..4; false for a null text.
  bool DrawTextOnHeaderImages(const char* title, const char* value);

  BYTE* Save(BYTE* out, const BYTE* end) const;
  static bool ReadRecord(CFenBlockReader& reader, Record& record);
  // Takes the record and makes a new header sprite (none for an empty slot).
  void ApplyRecord(const Record& record);

 private:
  bool DrawFifTextOnHeaderImages(const char* titleKey, const char* value);

  int m_nType;
  int m_nHeaderX;
  int m_nHeaderY;
  DWORD m_dwHeaderBrand;
  bool m_bLocked;
};

class CBarTabMgr {
 public:
  struct Record {
    bool bActive = false;
    CBarTab::Record tabs[kBarNumTabs + 1];
  };

  CBarTabMgr() { Clear(); }
  ~CBarTabMgr() { Term(); }

  bool Init();
  void Term();
  void Clear();

  CBarTab* GetTab(int type);
  bool DrawTextOnHeaderImages(int type);
  void LockAllTabs(int typeLeftAlone);
  void UnlockAllTabs();
  void UnlockTab(int type);

  // 100 bytes: the active flag and six slots of four words.
  BYTE* Save(BYTE* out, const BYTE* end) const;
  static bool ReadRecord(CFenBlockReader& reader, Record& record);
  void ApplyRecord(const Record& record);

 private:
  bool m_bActive;
  CBarTab m_aTabs[kBarNumTabs + 1];
};

// The header's behaviour: its look (normal, hovered, current), its hover and click sounds and the
// tab command a click on a resource tab posts.
int BarTabHeaderLogic(CDynamic* dynamic);

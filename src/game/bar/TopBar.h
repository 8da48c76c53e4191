// CTopBar (g_TopBar): the strip across the top of the play screen. It composes its labels and the
// goal text into one image stamped into the background, adds the sprites that animate the meters,
// faces and check boxes, rings the blackout alarm and opens the award cabinet.
#pragma once

#include <cstdint>

#include "base/platform/WinTypes.h"
#include "framework/FenFont.h"

class CImage;
class CMapPlot;
class CSprite;
class CSpriteNum;
class CSpriteNum64;
class CSpriteTimeNum;
class CTopBar;

// The bar's sprite ids; it never adds 29505 or 29512.
inline constexpr DWORD kTopBarIdFirst = 29501;
inline constexpr DWORD kTopBarIdDeadlineMeter = 29501;
inline constexpr DWORD kTopBarIdDeadlineFill = 29502;
inline constexpr DWORD kTopBarIdDeadlineNotch = 29503;
inline constexpr DWORD kTopBarIdDeadlineBack = 29504;
inline constexpr DWORD kTopBarIdAppeal = 29506;
inline constexpr DWORD kTopBarIdGoalCheck = 29507;
inline constexpr DWORD kTopBarIdElapsedTime = 29508;
inline constexpr DWORD kTopBarIdSmiley = 29509;
inline constexpr DWORD kTopBarIdPowerMeter = 29510;
inline constexpr DWORD kTopBarIdPowerUsed = 29511;
inline constexpr DWORD kTopBarIdPowerGen = 29513;
inline constexpr DWORD kTopBarIdPowerBack = 29514;
// The award counter and the awards button share this id; the button is the plain sprite.
inline constexpr DWORD kTopBarIdAwards = 29515;
inline constexpr DWORD kTopBarIdGoalsIcon = 29516;
inline constexpr DWORD kTopBarIdLast = 29516;

inline constexpr int kTopBarZ = 50;
inline constexpr int kTopBarNumGoalSlots = 5;
// Where the check boxes of hidden or absent goals wait, off the screen.
inline constexpr int kTopBarParkedXY = -100;
// Posted by the awards button: open the award cabinet.
inline constexpr int kCmdOpenAwardCabinet = 45266;

// The goal text's placement and its shrink-to-fit floor and step.
inline constexpr int kTopBarGoalLeft = 617;
inline constexpr int kTopBarGoalRight = 1022;
inline constexpr int kTopBarGoalY = 22;
inline constexpr int kTopBarMinTextSize = 500;
inline constexpr int kTopBarTextSizeStep = 25;

// Places the goal check boxes while the goal text is drawn: only at the markers the goal summary
// recorded, so a "#" inside a label stays an ordinary glyph.
class CTopBarCharHandler : public CFenFontCustomCharHandler {
 public:
  bool Init(CTopBar* bar);
  // The markers of the line about to be drawn, as code-point indices into that line.
  void SetLineMarkers(const int* markers, int count);
  bool Draw(uint32_t& ch, int& index, int& penX, int& penY) override;

  CTopBar* m_pTopBar = nullptr;
  int m_nSlotIndex = 0;

 private:
  bool IsMarker(int index) const;

  int m_nMarkers[kTopBarNumGoalSlots] = {};
  int m_nNumMarkers = 0;
};

class CTopBar {
 public:
  CTopBar() { Clear(); }
  ~CTopBar() { Term(); }
  CTopBar(const CTopBar&) = delete;
  CTopBar& operator=(const CTopBar&) = delete;

  void Clear();
  // (mode: 0 career, 1 endless) adds the mode's sprites; false when a meter sprite cannot be.
  bool Init(int mode);
  void Term();

  bool AddSprites();
  void RemoveSprites();
  bool AddGoalCheckSprites();
  // Moves the slot's check box; false for a slot outside 0..4, a missing brand or sprite.
  bool SetGoalCheckSpriteCoord(int slot, int x, int y);

  void Update();
  // Composes the bar image and stamps it; false when the art is missing. Clears the dirty flag.
  bool Draw();
  void SetDirty() { m_bDirty = true; }
  bool IsDirty() const { return m_bDirty; }
  int GetMode() const { return m_nMode; }

  CImage* GetMainImage();
  bool CleanMainImage();
  bool DrawIcon(int frame, int x, int y);
  // Text centred on (x, y) in a box `width` wide and 16 high. Font opacity runs 0 (invisible) to
  // 255 (opaque), the reverse of a sprite's transparency.
  bool DrawText(const char* text, int x, int y, int size, int colourType, int width, int charSpacing,
                bool shrinkToFit, int extraFlags);
  bool DrawFifText(const char* key, int x, int y, int size, int colourType, int width, int charSpacing,
                   int extraFlags);
  bool DrawFifTextLeft(const char* key, int left, int right, int y, int size, int colourType, int charSpacing,
                       int extraFlags);
  // The goal lines with a check box at each recorded marker (byte offsets into each line).
  bool DrawGoalText(int numLines, const char* first, const char* second, int left, int right, int y,
                    int colourType, int charSpacing, const int* firstMarkers = nullptr, int firstCount = 0,
                    const int* secondMarkers = nullptr, int secondCount = 0);
  bool Draw_Career();
  bool Draw_Endless();

  int GetAppealX() const;
  void UpdateAwardCounter();
  bool DoSplashAni(int x, int y, int z, const char* suffix);

  void StartBlackoutAlarm();
  void EndBlackoutAlarm();
  bool IsDoingBlackoutAlarm() const { return m_bAlarm; }

  // Opens the award cabinet when released on the awards button in play; true when taken.
  bool OnLButtonUp(unsigned short flags, int x, int y);
  // Called by a plot whose new building changes the appeal; it has no effect.
  void AddAppealFlowForPlot(CMapPlot* /*plot*/, int /*appealChange*/, DWORD /*delay*/) {}

  // The record: the mode as one 32-bit word. Load refuses a mode other than 0 or 1 and leaves
  // the bar as it was; otherwise it re-creates the mode's sprites.
  BYTE* Save(BYTE* out, const BYTE* end) const;
  const BYTE* Load(const BYTE* in, const BYTE* end);

  DWORD GetGoalCheckBrand(int slot) const;
  CSpriteNum* GetAppealDisplay() const { return m_pAppeal; }
  CSpriteNum* GetAwardDisplay() const { return m_pAwards; }
  CSpriteTimeNum* GetTimeDisplay() const { return m_pTime; }
  // The size the last shrink-to-fit text was drawn at.
  int GetLastTextSize() const { return m_nLastTextSize; }

 private:
  bool AddSprites_Career();
  bool AddSprites_Endless();
  CSprite* AddSprite(DWORD id, int x, int y, const char* logic);
  void Update_Career();
  void Update_Endless();
  void UpdateAppeal();
  bool DrawLayoutGoals();

  bool m_bDirty;
  int m_nMode;
  // Number displays: sprites the engine owns; dropped with the bar's sprites.
  CSpriteNum64* m_pEarnings;  // no layout makes one
  CSpriteNum* m_pAppeal;
  CSpriteNum* m_pAwards;
  CSpriteTimeNum* m_pTime;
  DWORD m_dwGoalCheckBrands[kTopBarNumGoalSlots];
  bool m_bAlarm;
  int m_nLastTextSize;
};

extern CTopBar g_TopBar;

// Colour types of DrawText.
inline constexpr int kTopBarColourWhite = 1;

// The travel map's model: the ten countries (spots) with their pictures, flags and names, the routes
// (paths) drawn between them by career level, and g_TravelMgr which holds both for the travel screen.
#pragma once

#include "base/platform/WinTypes.h"

class CImage;
class CSprite;

class CTravelSpot {
 public:
  static constexpr DWORD kSpotSpriteBase = 8400;
  static constexpr DWORD kFlagSpriteBase = 8500;
  static constexpr DWORD kNameSpriteBase = 8600;

  CTravelSpot() { Clear(); }

  bool Init(int id, int x, int y, int pathX, int pathY, int nameX, int nameY);
  void Clear();
  void Term() { Clear(); }

  bool IsValid() const { return m_nID >= 0; }
  int GetID() const { return m_nID; }
  bool IsUnlocked() const { return true; }
  int GetX() const { return m_nX; }
  int GetY() const { return m_nY; }
  int GetPathX() const { return m_nPathX; }
  int GetPathY() const { return m_nPathY; }
  int GetFlagX() const { return m_nFlagX; }
  int GetFlagY() const { return m_nFlagY; }
  int GetNameX() const { return m_nNameX; }
  int GetNameY() const { return m_nNameY; }

  CImage* GetImage() const;
  bool IsCoordInImageRect(int x, int y) const;
  bool Draw();
  bool DoName(bool fadeIn);
  bool DoFadeIn(DWORD delay, DWORD length);
  bool DoFlag(bool fadeIn);
  bool StopFlag();

  // The country's internal name, or null for spot 0 and ids above 9; one static buffer that the
  // next call overwrites.
  static const char* GetSpotInternalNameFromID(int id);
  const char* GetSpotInternalName() const { return GetSpotInternalNameFromID(m_nID); }

  DWORD GetSpotSpriteID() const { return kSpotSpriteBase + m_nID; }
  DWORD GetFlagSpriteID() const { return kFlagSpriteBase + m_nID; }
  DWORD GetNameSpriteID() const { return kNameSpriteBase + m_nID; }
  bool ExistSpotSprite() const;
  bool ExistFlagSprite() const;
  bool ExistNameSprite() const;

 private:
  int m_nID;
  int m_nX, m_nY;
  int m_nPathX, m_nPathY;
  int m_nFlagX, m_nFlagY;
  int m_nNameX, m_nNameY;
};

class CTravelPath {
 public:
  static constexpr DWORD kPathSpriteBase = 8700;

  CTravelPath() { Clear(); }

  bool Init(int id, int x, int y, int startX, int startY, int endX, int endY);
  void Clear();
  void Term() { Clear(); }

  bool IsValid() const { return m_nID > 0; }
  int GetID() const { return m_nID; }
  int GetX() const { return m_nX; }
  int GetY() const { return m_nY; }
  int GetStartX() const { return m_nStartX; }
  int GetStartY() const { return m_nStartY; }
  int GetEndX() const { return m_nEndX; }
  int GetEndY() const { return m_nEndY; }
  DWORD GetPathSpriteID() const { return kPathSpriteBase + m_nID; }
  bool ExistPathSprite() const;
  CImage* GetImage() const;
  bool DoPathAnimation(DWORD delay, DWORD length);

 private:
  int m_nID;
  int m_nX, m_nY;
  int m_nStartX, m_nStartY;
  int m_nEndX, m_nEndY;
};

class CTravelMgr {
 public:
  static constexpr int kNumSpotSlots = 20;
  static constexpr int kNumSpots = 10;
  static constexpr int kNumPathSlots = 50;

  CTravelMgr() { Clear(); }

  bool Init();
  void Term();
  void Clear();

  static bool IsValidTravelSpotID(int id) { return id >= 0 && id < kNumSpots; }
  bool InitTravelSpots();
  bool InitTravelPaths();
  bool InitTravelPathForSpots(int level, int x, int y, int fromSpot, int toSpot);
  CTravelSpot* GetSpotAtIndex(int i);
  CTravelPath* GetPathAtIndex(int level);
  int DrawUnlockedSpots();

 private:
  CTravelSpot m_Spots[kNumSpotSlots];
  CTravelPath m_Paths[kNumPathSlots];
};

extern CTravelMgr g_TravelMgr;

// Clips the sprite to the rectangle between the two points grown by 8 on every side, the left
// edge kept on the screen; nothing for a null sprite.
void SetPathSpriteClipRect(CSprite* sprite, int x1, int y1, int x2, int y2);

// The behaviours of the travel map's pieces and the clouds it shares with the globe.
class CDynamic;
int TravelPathLogic(CDynamic* dynamic);
int TravelSpotLogic(CDynamic* dynamic);
int TravelSpotFlagLogic(CDynamic* dynamic);
int TravelSpotNameLogic(CDynamic* dynamic);
int GlobeCloudLogic(CDynamic* dynamic);
// The same as GlobeCloudLogic; no sprite is made with it.
int TravelCloudLogic(CDynamic* dynamic);

// One decorative animated sprite of the level map (fountains, flags), placed by the plots file.
#pragma once

#include "base/platform/WinTypes.h"

class CSprite;

class CMapSprite {
 public:
  static constexpr DWORD kSpriteId = 7101;
  static constexpr int kNotPlaced = -999;

  CMapSprite() { Clear(); }
  ~CMapSprite() { Term(); }
  CMapSprite(const CMapSprite&) = default;
  CMapSprite& operator=(const CMapSprite&) = default;

  void Clear();
  // Forgets the sprite without removing it: the screen's sprites go all at once, and the next
  // map removes every sprite of the id before it places its own.
  void Term() { Clear(); }
  bool Init(int x, int y, int z, const char* imageSet, const char* ani);
  CSprite* Add();
  bool IsAdded() const { return m_bAdded; }
  int GetX() const { return m_nX; }
  int GetY() const { return m_nY; }
  int GetZ() const { return m_nZ; }
  const char* GetImage() const { return m_szImageSet; }
  const char* GetAni() const { return m_szAni; }
  BYTE* Save(BYTE* out, const BYTE* end) const;
  // Reads the record and, with place set, puts the engine sprite up (Add). A block read aside to
  // be checked before it is taken places nothing: its sprite would be one nobody removes.
  const BYTE* Load(const BYTE* in, const BYTE* end, bool place = true);

 private:
  int m_nX;
  int m_nY;
  int m_nZ;
  char m_szImageSet[128];
  char m_szAni[128];
  bool m_bAdded;
};

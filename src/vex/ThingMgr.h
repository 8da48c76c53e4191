// The activation grid: a uniform grid of power-of-two sectors over a world rectangle, each with
// a list of entries, with insertion, removal and rectangle queries; CObjMgr hands what a query
// takes to the engine's object manager, and CThingIterator walks the same query one entry at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "base/platform/Plex.h"
#include "base/platform/WinTypes.h"
#include "vex/VexThing.h"

class CDynamicMgr;

class CThingMgr : public CObject {
 public:
  CThingMgr() = default;
  virtual ~CThingMgr() { Term(); }
  CThingMgr(const CThingMgr&) = delete;
  CThingMgr& operator=(const CThingMgr&) = delete;

  // A sector is the largest power of two not above each side of size (at least 1 pixel).
  BOOL Init(RECT rect, SIZE size);
  // Sectors of one tenth of the rectangle.
  BOOL Init(RECT rect);
  void Term();
  BOOL IsInitialized() const { return m_bInit; }

  int Insert(CThingPoint* thing);
  void Delete(CThingBase* thing);
  // Every entry whose point lies in the rectangle (clipped to the world), sector row by row;
  // with take set each is unlinked first. TakeThing sees each; the number found.
  int GetThings(RECT rect, int take);
  int RemoveAll();
  static BOOL ThingInRect(const CThingPoint* thing, const RECT* rect);

  int GetXSector(int x) const { return int((int64_t(x) - m_rcWorld.left) >> m_nColShift); }
  int GetYSector(int y) const { return int((int64_t(y) - m_rcWorld.top) >> m_nRowShift); }
  int GetCount() const { return m_nCount; }
  int GetSectorsAcross() const { return m_nAcross; }
  int GetSectorsDown() const { return m_nDown; }
  SIZE GetSectorSize() const { return {m_nSectorWidth, m_nSectorHeight}; }
  const RECT& GetWorldRect() const { return m_rcWorld; }
  CThingSector* GetSector(int index) { return &m_sectors[size_t(index)]; }
  static double log2(double value);

 protected:
  virtual void TakeThing(CThingPoint* thing) = 0;

 private:
  friend class CThingIterator;
  // The rectangle cut to the world; false when nothing of it is inside.
  bool Clip(RECT& rect) const;
  static int ShiftFor(LONG size);

  BOOL m_bInit = FALSE;
  int m_nCount = 0;
  int m_nAcross = 0, m_nDown = 0, m_nSectors = 0;
  int m_nColShift = 0, m_nRowShift = 0;
  int64_t m_nWidth = 0, m_nHeight = 0;
  RECT m_rcWorld = {};
  int m_nSectorWidth = 0, m_nSectorHeight = 0;
  std::vector<CThingSector> m_sectors;
};

// A grid whose taken entries wake their objects into the object manager.
class CObjMgr : public CThingMgr {
 public:
  explicit CObjMgr(CDynamicMgr* objects) : m_pObjects(objects) {}

 protected:
  void TakeThing(CThingPoint* thing) override;

 private:
  CDynamicMgr* m_pObjects;
};

// The entries of a rectangle, one per Next, in the order GetThings visits them.
class CThingIterator : public CObject {
 public:
  CThingPoint* First(CThingMgr* grid, RECT rect, int take);
  CThingPoint* First(CThingMgr* grid, int take) { return grid ? First(grid, grid->m_rcWorld, take) : nullptr; }
  CThingPoint* Next();

 private:
  // The next entry in the rectangle at or after the cursor, moving across sectors.
  CThingPoint* Seek();

  CThingMgr* m_pGrid = nullptr;
  CThingBase* m_pNext = nullptr;
  RECT m_rc = {};
  int m_nFirstCol = 0, m_nFirstRow = 0, m_nLastCol = -1, m_nLastRow = -1;
  int m_nCol = 0, m_nRow = 0;
  int m_bTake = 0;
};

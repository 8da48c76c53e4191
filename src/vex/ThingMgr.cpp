// Sector lists, grid set-up, rectangle queries and the grid iterator.
#include "vex/ThingMgr.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <utility>

#include "vex/Dynamic.h"
#include "vex/DynamicMgr.h"

// Files entries by their point in the sector lists of a uniform grid and answers rectangle queries
// by visiting just the sectors the rectangle touches. An entry is in one list at a time: a list's
// Insert unlinks it from the former one, and a destroyed entry unlinks itself. Init fixes the
// world and the shifts that turn a coordinate into a column or row, and a sector's index is row
// times sectors across plus column. GetThings and CThingIterator clip the query first, which keeps
// those indexes inside the array, and then test each point.
CThingBase::~CThingBase() {
  if (m_pList) m_pList->Delete(this);
}

// Entries are unlinked, not deleted, so they outlive the list without pointing to it.
CThingList::~CThingList() {
  while (CThingBase* thing = GetFirst()) Delete(thing);
}

void CThingList::Insert(CThingBase* thing) {
  if (thing->m_pList) thing->m_pList->Delete(thing);
  m_list.InsertFirst(thing);
  thing->m_pList = this;
}

void CThingList::Delete(CThingBase* thing) {
  if (thing->m_pList != this) return;
  m_list.Delete(thing);
  thing->m_pList = nullptr;
}

double CThingMgr::log2(double value) { return std::log(value) / std::log(2.0); }

int CThingMgr::ShiftFor(LONG size) {
  // A size below 2 gives one-pixel sectors rather than a shift from a logarithm of 0 or less.
  if (size < 2) return 0;
  // Rounds down to a power of two: 100 has a logarithm of about 6.6, giving shift 6 and sectors of
  // 64.
  int shift = int(log2(double(size)));
  // Guard against the logarithm landing just above an exact power of two.
  while (shift > 0 && (int64_t(1) << shift) > size) --shift;
  return shift < 30 ? shift : 30;
}

BOOL CThingMgr::Init(RECT rect, SIZE size) {
  Term();
  m_nCount = 0;
  if (rect.left > rect.right) std::swap(rect.left, rect.right);
  if (rect.top > rect.bottom) std::swap(rect.top, rect.bottom);
  m_rcWorld = rect;
  m_nWidth = int64_t(rect.right) - rect.left;
  m_nHeight = int64_t(rect.bottom) - rect.top;
  m_nColShift = ShiftFor(size.cx);
  m_nRowShift = ShiftFor(size.cy);
  m_nSectorWidth = 1 << m_nColShift;
  m_nSectorHeight = 1 << m_nRowShift;
  // One more because the right edge belongs to the world: with sectors of 64, a world from 0 to
  // 639 has 10 columns, and one to 640 needs an eleventh.
  const int64_t across = (m_nWidth >> m_nColShift) + 1;
  const int64_t down = (m_nHeight >> m_nRowShift) + 1;
  // A grid too large to hold is refused like one whose memory cannot be had.
  if (across * down > (int64_t(1) << 20)) return 0;
  m_nAcross = int(across);
  m_nDown = int(down);
  m_nSectors = m_nAcross * m_nDown;
  try {
    m_sectors = std::vector<CThingSector>(size_t(m_nSectors));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  // Set last, so after a refused size or failed allocation Insert and the queries turn everything
  // away.
  m_bInit = TRUE;
  return 1;
}

BOOL CThingMgr::Init(RECT rect) {
  // The sides may still be in the wrong order here, hence the absolute value. Rounding down to a
  // power of two usually gives more than ten sectors: a width of 6400 asks for 640, gets 512 and
  // makes 13 columns.
  const LONG w = LONG(std::llabs(int64_t(rect.right) - rect.left) / 10);
  const LONG h = LONG(std::llabs(int64_t(rect.bottom) - rect.top) / 10);
  return Init(rect, SIZE{w, h});
}

void CThingMgr::Term() {
  if (!m_bInit) return;
  m_sectors.clear();
  m_nCount = 0;
  m_bInit = FALSE;
}

int CThingMgr::Insert(CThingPoint* thing) {
  if (!m_bInit || !thing) return 0;
  // Entries outside the world go to the nearest edge sector.
  int col = GetXSector(thing->x), row = GetYSector(thing->y);
  col = col < 0 ? 0 : col >= m_nAcross ? m_nAcross - 1 : col;
  row = row < 0 ? 0 : row >= m_nDown ? m_nDown - 1 : row;
  if (thing->GetList()) Delete(thing);
  // The sector is chosen only now. An entry whose point changes later stays in this list until it
  // is inserted again.
  m_sectors[size_t(row) * m_nAcross + col].Insert(thing);
  ++m_nCount;
  return 1;
}

void CThingMgr::Delete(CThingBase* thing) {
  if (!thing || !thing->GetList()) return;
  thing->GetList()->Delete(thing);
  --m_nCount;
}

BOOL CThingMgr::ThingInRect(const CThingPoint* thing, const RECT* rect) {
  return thing && rect && thing->x >= rect->left && thing->x <= rect->right && thing->y >= rect->top &&
         thing->y <= rect->bottom;
}

bool CThingMgr::Clip(RECT& rect) const {
  if (!m_bInit || rect.right < m_rcWorld.left || rect.left > m_rcWorld.right || rect.bottom < m_rcWorld.top ||
      rect.top > m_rcWorld.bottom)
    return false;
  if (rect.left < m_rcWorld.left) rect.left = m_rcWorld.left;
  if (rect.top < m_rcWorld.top) rect.top = m_rcWorld.top;
  if (rect.right > m_rcWorld.right) rect.right = m_rcWorld.right;
  if (rect.bottom > m_rcWorld.bottom) rect.bottom = m_rcWorld.bottom;
  // Rejects a rectangle given with its sides reversed, such as left 50 and right 40, which passes
  // the first test when it lies inside the world.
  return rect.left <= rect.right && rect.top <= rect.bottom;
}

int CThingMgr::GetThings(RECT rect, int take) {
  if (!Clip(rect)) return 0;
  int found = 0;
  for (int row = GetYSector(rect.top); row <= GetYSector(rect.bottom); ++row) {
    for (int col = GetXSector(rect.left); col <= GetXSector(rect.right); ++col) {
      CThingSector& sector = m_sectors[size_t(row) * m_nAcross + col];
      for (CThingBase* thing = sector.GetFirst(); thing;) {
        // Read before the entry is unlinked, which would lose the way onward. TakeThing must
        // therefore leave the following entry in its list.
        CThingBase* next = thing->Next();
        CThingPoint* point = static_cast<CThingPoint*>(thing);
        if (ThingInRect(point, &rect)) {
          // Unlinked before TakeThing, so the entry is already out of the grid when its object
          // wakes.
          if (take) Delete(thing);
          TakeThing(point);
          ++found;
        }
        thing = next;
      }
    }
  }
  return found;
}

// Empties the sectors without calling TakeThing, so no object wakes.
int CThingMgr::RemoveAll() {
  int removed = 0;
  for (CThingSector& sector : m_sectors) {
    while (CThingBase* thing = sector.GetFirst()) {
      sector.Delete(thing);
      ++removed;
    }
  }
  m_nCount = 0;
  return removed;
}

void CObjMgr::TakeThing(CThingPoint* thing) {
  CDynamic* object = static_cast<CVexThing*>(thing)->GetDynamic();
  if (m_pObjects && object) m_pObjects->Insert(object, TRUE);
}

CThingPoint* CThingIterator::First(CThingMgr* grid, RECT rect, int take) {
  m_pGrid = grid;
  m_pNext = nullptr;
  m_bTake = take;
  // Puts the last row before any valid one, so Next returns null when the rectangle misses the
  // world.
  m_nLastCol = m_nLastRow = -1;
  if (!grid || !grid->Clip(rect)) return nullptr;
  m_rc = rect;
  m_nFirstCol = grid->GetXSector(rect.left);
  m_nFirstRow = grid->GetYSector(rect.top);
  m_nLastCol = grid->GetXSector(rect.right);
  m_nLastRow = grid->GetYSector(rect.bottom);
  m_nCol = m_nFirstCol;
  m_nRow = m_nFirstRow;
  m_pNext = grid->m_sectors[size_t(m_nRow) * grid->m_nAcross + m_nCol].GetFirst();
  return Seek();
}

CThingPoint* CThingIterator::Seek() {
  while (m_nRow <= m_nLastRow) {
    while (m_pNext) {
      CThingPoint* point = static_cast<CThingPoint*>(m_pNext);
      // The cursor moves on before the entry is returned, so the caller may unlink that entry, but
      // not the one after it, before calling Next.
      m_pNext = m_pNext->Next();
      if (CThingMgr::ThingInRect(point, &m_rc)) {
        if (m_bTake) m_pGrid->Delete(point);
        return point;
      }
    }
    if (++m_nCol > m_nLastCol) {
      m_nCol = m_nFirstCol;
      if (++m_nRow > m_nLastRow) break;
    }
    m_pNext = m_pGrid->m_sectors[size_t(m_nRow) * m_pGrid->m_nAcross + m_nCol].GetFirst();
  }
  // Keeps a finished walk finished: further calls to Next skip the loop and return null.
  m_nLastRow = -1;
  return nullptr;
}

CThingPoint* CThingIterator::Next() { return m_pGrid ? Seek() : nullptr; }

// Tile planes: set-up from a world file or from values, scrolling, drawing, world objects,
// tile checks and the save block.
#include "vex/Plane.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "base/fen/FenBlock.h"
#include "devices/display/DirectPal.h"
#include "devices/display/DirectSurf.h"
#include "vex/Archiver.h"
#include "vex/DynamicMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/LogicMgr.h"
#include "vex/Pal.h"
#include "vex/Page.h"
#include "vex/PageMgr.h"
#include "vex/Sprite.h"
#include "vex/SuperObjMgr.h"
#include "vex/Vex.h"
#include "vex/WorldMgr.h"

namespace {

// Tile sizes and counts beyond these are refused: a plane's size in pixels must fit an int.
constexpr int kMaxTileSide = 1 << 16;
// A tile value keeps its image-set slot in the upper 16 bits, so no slot number above 65535 could
// be addressed.
constexpr int kMaxSlots = 1 << 16;

// Characters that separate image-set names in a plane's name list.
bool IsSeparator(BYTE c) { return c <= 0x2F || c >= 0x80; }

// Base-two logarithm, rounded down: 64 gives 6, and a size of 1 or less gives 0. Draw shifts by it
// to turn pixels into tile numbers.
int ShiftOf(int size) {
  int shift = 0;
  while (size > 1) {
    size >>= 1;
    ++shift;
  }
  return shift;
}

// The next name of a name list between p and end: separators skipped, then the name up to the
// next separator. Stops at a terminator or at end; p is left after the name.
std::string NextName(const BYTE*& p, const BYTE* end) {
  while (p < end && *p && IsSeparator(*p)) ++p;
  // Taken after the separators, so a list that has run out gives an empty string. Callers read
  // that as no name for the slot.
  const BYTE* start = p;
  while (p < end && *p && !IsSeparator(*p)) ++p;
  return std::string(reinterpret_cast<const char*>(start), size_t(p - start));
}

// One decoded object record: an id, the lengths of four strings, a run of ints and the strings
// themselves. Word takes a byte offset in the record, so Word(20) is words[0] and Word(76) is
// words[14].
struct ObjectRecord {
  DWORD id = 0;
  DWORD lengths[4] = {};
  int words[67] = {};  // offsets 20..283, one int each
  std::string strings[4];
  DWORD length = 0;
  int Word(int offset) const { return words[(offset - 20) / 4]; }
};

// Reads one object record; false when it, or one of its strings, runs past end.
bool ReadRecord(const BYTE* in, const BYTE* end, ObjectRecord& r) {
  CFenBlockReader reader(in, end);
  reader.Dword(r.id);
  // Summed in 64 bits, so four large string lengths cannot wrap to a small total and pass the test
  // against the end of the data.
  uint64_t total = CPlane::kObjectRecordSize;
  for (DWORD& n : r.lengths) {
    reader.Dword(n);
    total += n;
  }
  for (int& w : r.words) reader.Int(w);
  if (!reader.Ok() || total > uint64_t(end - in)) return false;
  const char* text = reinterpret_cast<const char*>(in + CPlane::kObjectRecordSize);
  for (int i = 0; i < 4; ++i) {
    // A string stops at an embedded terminator, as the engine reads it.
    r.strings[i].assign(text, strnlen(text, r.lengths[i]));
    text += r.lengths[i];
  }
  // This is the distance to the next record, counted with the full string lengths even when a
  // string was cut at an embedded terminator.
  r.length = DWORD(total);
  return true;
}

RECT RecordRect(const ObjectRecord& r, int offset) {
  RECT rect = {r.Word(offset), r.Word(offset + 4), r.Word(offset + 8), r.Word(offset + 12)};
  // A rectangle with left and right both 0 counts as not given and is marked by VEX_NOPOS in its
  // left edge. Top and bottom play no part in the test.
  if (rect.left == 0 && rect.right == 0) rect.left = VEX_NOPOS;
  return rect;
}

}  // namespace

// Reads the fields in file order, so the order of these calls is the file layout and must not
// change. The numbers are stored as they are read, before the result is known, so a header is
// usable only after a true return.
bool VEX_PLANE_FILE_HDR_struct::Read(const BYTE* in, const BYTE* end) {
  CFenBlockReader r(in, end);
  r.Dword(dwHeaderSize);
  r.Skip(4);
  r.Dword(dwFlags);
  r.Skip(4);
  // The name field is 64 bytes; a name without its terminator there is cut to 63 characters.
  char name[64];
  r.Bytes(name, sizeof(name));
  r.Skip(8);
  r.Int(nTileWidth);
  r.Int(nTileHeight);
  r.Int(nTilesWide);
  r.Int(nTilesHigh);
  r.Int(nStartX);
  r.Int(nStartY);
  r.Int(nScrollX);
  r.Int(nScrollY);
  r.Int(nFillColor);
  r.Dword(dwNumNames);
  r.Dword(dwNumObjects);
  r.Dword(dwMapOffset);
  r.Dword(dwNamesOffset);
  r.Dword(dwObjectsOffset);
  r.Int(nZ);
  r.Skip(12);
  // One test answers for all the reads above; the name is copied only once it has passed.
  if (!r.Ok()) return false;
  std::memcpy(szName, name, sizeof(name));
  szName[sizeof(szName) - 1] = 0;
  return true;
}

// DirectDraw needs the size field filled in before the structure is passed to Blt, which DrawTile
// does for fill tiles.
CPlane::CPlane(CVex* vex, DWORD id, DWORD flags) : CVexObj(vex, id, flags) { m_fill.dwSize = DDBLTFX_SIZE; }

CPlane::~CPlane() { CPlane::Term(); }

// Drops the objects, map and row table. An empty map is the state in which GetValue, SetValue and
// Draw do nothing, so the plane can still be called afterwards. The image-set slots stay as they
// are.
void CPlane::Term() {
  if (m_pObjMgr) {
    m_pObjMgr->RemoveObjects();
    delete m_pObjMgr;
    m_pObjMgr = nullptr;
  }
  m_map.clear();
  m_rows.clear();
}

namespace {

// The first frame of a set, the one a plane takes its tile size from.
CImage* FirstFrame(CImageSet* set) {
  // Null frames are passed over, and a null set ends the loop at once, so callers may pass a
  // failed look-up straight in.
  for (int n = 0; set && n < set->GetNumImages(); ++n)
    if (CImage* image = set->GetImage(n)) return image;
  return nullptr;
}

// Both sides must lie in 1..65536; a zero side would leave the plane without a size in pixels.
bool UsableTile(int width, int height) {
  return width >= 1 && height >= 1 && width <= kMaxTileSide && height <= kMaxTileSide;
}

}  // namespace

// Tests a whole plane description without changing the plane. Init runs it before Term, so a
// description refused here leaves the current plane as it was.
bool CPlane::Check(const VEX_PLANE_FILE_HDR_struct& h, const BYTE* file, DWORD fileSize, CImageMgr* images) {
  if (h.dwHeaderSize != VEX_PLANE_FILE_HDR_struct::kSize) return false;
  if (h.nTilesWide < 1 || h.nTilesHigh < 1 || h.dwNumNames > DWORD(kMaxSlots)) return false;
  // The plane's size in pixels must fit an int; a tile size from an image set is checked below.
  if (!(h.dwFlags & PLANEF_TILESIZEFROMSET) &&
      (!UsableTile(h.nTileWidth, h.nTileHeight) || int64_t(h.nTilesWide) * h.nTileWidth > INT_MAX ||
       int64_t(h.nTilesHigh) * h.nTileHeight > INT_MAX))
    return false;
  // The product fits 64 bits even at the largest int counts. A map of 100 by 50 tiles needs 20000
  // bytes.
  const uint64_t mapBytes = uint64_t(h.nTilesWide) * uint64_t(h.nTilesHigh) * 4;
  // The offset is compared first, so the subtraction cannot wrap below zero.
  if (h.dwMapOffset > fileSize || mapBytes > fileSize - h.dwMapOffset) return false;
  if (h.dwNumNames > 0 && h.dwNamesOffset >= fileSize) return false;
  if (h.dwFlags & PLANEF_TILESIZEFROMSET) {
    const BYTE* p = file + h.dwNamesOffset;
    // Slot 0 gives the tile size in Init, so the same first name is looked up here. With no names
    // the string stays empty and the plane is refused.
    const std::string first = h.dwNumNames > 0 ? NextName(p, file + fileSize) : std::string();
    CImage* frame = images && !first.empty() ? FirstFrame(images->GetImageSet(first.c_str())) : nullptr;
    if (!frame || !UsableTile(frame->GetWidth(), frame->GetHeight()) ||
        int64_t(h.nTilesWide) * frame->GetWidth() > INT_MAX || int64_t(h.nTilesHigh) * frame->GetHeight() > INT_MAX)
      return false;
  }
  // An offset of 0 means that the plane has no objects, whatever the count says.
  if (h.dwObjectsOffset != 0) {
    if (h.dwObjectsOffset >= fileSize) return false;
    const BYTE* p = file + h.dwObjectsOffset;
    // Walks the records just as LoadObjects will, so a record running past the end is found before
    // anything is built. Each record uses up data, so a huge count ends the walk at the end of the
    // file.
    for (DWORD n = 0; n < h.dwNumObjects; ++n) {
      ObjectRecord record;
      if (!ReadRecord(p, file + fileSize, record)) return false;
      p += record.length;
    }
  }
  return true;
}

// Sets the plane up from a world file. The order matters: flags and tile counts come before the
// tile size, the size before the view rectangle, the scroll factors before the position, and the
// objects last because they are checked against the plane's size.
BOOL CPlane::Init(const VEX_PLANE_FILE_HDR_struct* h, const BYTE* file, DWORD fileSize, const RECT* view) {
  if (!h || !file || !Check(*h, file, fileSize, m_pVex ? m_pVex->GetImageMgr() : nullptr)) return 0;
  // The old map and objects are gone from here on, so a later return of 0 does not bring the
  // former plane back.
  Term();
  // Image-set slots from the name list, which ends at its terminator or at the end of the file.
  m_sets.assign(h->dwNumNames, nullptr);
  if (h->dwNumNames > 0) {
    const BYTE* p = file + h->dwNamesOffset;
    for (DWORD slot = 0; slot < h->dwNumNames; ++slot) {
      const std::string name = NextName(p, file + fileSize);
      // An empty name leaves its slot null instead of closing the gap, so slot numbers in tile
      // values still match positions in the list.
      if (!name.empty()) SetImageSet(int(slot), name.c_str());
    }
  }
  SetFlags(h->dwFlags);
  m_nScrollPercentX = h->nScrollX;
  m_nScrollPercentY = h->nScrollY;
  m_nTilesWide = h->nTilesWide;
  m_nTilesHigh = h->nTilesHigh;
  m_nZ = h->nZ;
  // SetViewRect places the plane by its exact position, so the position of a former set-up is
  // cleared first.
  m_fExactX = m_fExactY = 0.0f;
  if (h->dwFlags & PLANEF_TILESIZEFROMSET) {
    SetTileSize(FirstFrame(GetImageSet(0)));
    if (!UsableTile(m_nTileWidth, m_nTileHeight)) return 0;
  } else {
    SetTileSize(h->nTileWidth, h->nTileHeight);
  }
  SetName(h->szName);
  SetFillColor(h->nFillColor);
  SetFlags(h->dwFlags);
  SetViewRect(view);
  // Percent to factor: 50 becomes 0.5. SetPosition below multiplies by it.
  m_fScrollX = float(h->nScrollX) / 100.0f;
  m_fScrollY = float(h->nScrollY) / 100.0f;
  m_map.resize(size_t(m_nTilesWide) * size_t(m_nTilesHigh));
  CFenBlockReader tiles(file + h->dwMapOffset, file + fileSize);
  for (DWORD& value : m_map) tiles.Dword(value);
  if (!tiles.Ok()) return 0;
  BuildRows();
  // The start position goes through the scroll factor like any later one, so it is given in the
  // main plane's terms.
  SetPosition(h->nStartX, h->nStartY);
  if (h->dwObjectsOffset != 0 && !LoadObjects(file + h->dwObjectsOffset, file + fileSize, int(h->dwNumObjects)))
    return 0;
  return 1;
}

BOOL CPlane::Init(int tilesWide, int tilesHigh, int tileWidth, int tileHeight, int scrollX, int scrollY,
                  const RECT* view, const char* name) {
  // The products are formed in 64 bits before they are compared. The tile count is capped at 2^28,
  // which is 1 GiB of map at four bytes a tile.
  if (tilesWide < 1 || tilesHigh < 1 || tileWidth < 1 || tileHeight < 1 || tileWidth > kMaxTileSide ||
      tileHeight > kMaxTileSide || int64_t(tilesWide) * tileWidth > INT_MAX ||
      int64_t(tilesHigh) * tileHeight > INT_MAX || int64_t(tilesWide) * tilesHigh > (int64_t(1) << 28))
    return 0;
  Term();
  m_nTilesWide = tilesWide;
  m_nTilesHigh = tilesHigh;
  m_nScrollPercentX = scrollX;
  m_nScrollPercentY = scrollY;
  SetTileSize(tileWidth, tileHeight);
  if (name) SetName(name);
  // A null view keeps the rectangle the plane already has.
  SetViewRect(view);
  m_fScrollX = float(scrollX) / 100.0f;
  m_fScrollY = float(scrollY) / 100.0f;
  // New planes start empty: every tile draws nothing.
  m_map.assign(size_t(tilesWide) * size_t(tilesHigh), kEmpty);
  BuildRows();
  SetPosition(0, 0);
  return 1;
}

// Stores the map index at which each row starts: with 100 tiles across, row 3 starts at 300. It
// must run again whenever the tile counts change, since GetValue and SetValue index through it.
void CPlane::BuildRows() {
  m_rows.resize(size_t(m_nTilesHigh));
  for (int row = 0; row < m_nTilesHigh; ++row) m_rows[size_t(row)] = size_t(row) * size_t(m_nTilesWide);
}

// Needs the tile counts to be set already, because the size in pixels is worked out here. With 100
// tiles across and a width of 64, the plane is 6400 pixels wide and the column shift is 6.
void CPlane::SetTileSize(int width, int height) {
  m_nTileWidth = width;
  m_nTileHeight = height;
  m_rcTile = {0, 0, width, height};
  m_nWidth = int(std::min<int64_t>(int64_t(m_nTilesWide) * width, INT_MAX));
  m_nHeight = int(std::min<int64_t>(int64_t(m_nTilesHigh) * height, INT_MAX));
  m_nColShift = ShiftOf(width);
  m_nRowShift = ShiftOf(height);
}

// A null image leaves the present tile size alone.
void CPlane::SetTileSize(CImage* image) {
  if (image) SetTileSize(image->GetWidth(), image->GetHeight());
}

void CPlane::SetTileSize(CImageSet* set) { SetTileSize(FirstFrame(set)); }

// Any position off the map reads as an empty tile. Draw relies on this when its rectangle reaches
// beyond a plane that does not wrap.
DWORD CPlane::GetValue(int col, int row) const {
  if (col < 0 || row < 0 || col >= m_nTilesWide || row >= m_nTilesHigh || m_map.empty()) return kEmpty;
  return m_map[m_rows[size_t(row)] + size_t(col)];
}

// Writes off the map are dropped, so callers need not test the position first.
void CPlane::SetValue(int col, int row, DWORD value) {
  if (col < 0 || row < 0 || col >= m_nTilesWide || row >= m_nTilesHigh || m_map.empty()) return;
  m_map[m_rows[size_t(row)] + size_t(col)] = value;
}

void CPlane::SetImageSet(int slot, const char* name) {
  if (slot < 0 || slot >= kMaxSlots) return;
  // The list grows to reach the slot, and the slots in between are null, which DrawTile skips.
  if (size_t(slot) >= m_sets.size()) m_sets.resize(size_t(slot) + 1, nullptr);
  CImageMgr* images = m_pVex ? m_pVex->GetImageMgr() : nullptr;
  // A null name or an absent image manager clears the slot.
  m_sets[size_t(slot)] = images && name ? images->GetImageSet(name) : nullptr;
}

CImageSet* CPlane::GetImageSet(int slot) const {
  return slot >= 0 && size_t(slot) < m_sets.size() ? m_sets[size_t(slot)] : nullptr;
}

void CPlane::SetName(const char* name) {
  std::strncpy(m_szName, name ? name : "", sizeof(m_szName) - 1);
  // strncpy leaves a long name without a terminator; a null name is stored as an empty one.
  m_szName[sizeof(m_szName) - 1] = 0;
}

// Takes a rectangle whose right and bottom edges are included: 0 to 639 is 640 pixels wide with a
// half of 320. A null rectangle, or one marked VEX_NOPOS, leaves the view unchanged.
void CPlane::SetViewRect(const RECT* rect) {
  if (!rect || rect->left == VEX_NOPOS) return;
  m_rcView = *rect;
  // A reversed rectangle gives 0 here, and Draw then does nothing.
  m_nViewWidth = int(std::clamp<int64_t>(int64_t(rect->right) - rect->left + 1, 0, INT_MAX));
  m_nViewHeight = int(std::clamp<int64_t>(int64_t(rect->bottom) - rect->top + 1, 0, INT_MAX));
  m_nHalfViewWidth = m_nViewWidth / 2;
  m_nHalfViewHeight = m_nViewHeight / 2;
  UpdatePositionInfo();
}

// Takes a position in the main plane's terms. The main plane uses it as it is; another plane
// scales it, so with a factor of 0.5 an x of 1000 becomes 500 and that plane scrolls at half the
// speed.
void CPlane::SetPosition(int x, int y) {
  if (IsMain()) {
    m_fExactX = float(x);
    m_fExactY = float(y);
  } else {
    m_fExactX = float(x) * m_fScrollX;
    m_fExactY = float(y) * m_fScrollY;
  }
  UpdatePositionInfo();
}

namespace {

// One axis of the position: wrapped into 0..size-1 or clamped there.
float PlaceOnAxis(float exact, int size, bool wrap) {
  // Converting a NaN or an infinity to int is undefined, so such a position, which a save block
  // could hold, becomes 0.
  if (!std::isfinite(exact) || size < 1) return 0.0f;
  if (wrap) {
    // fmod keeps the sign of its input: on a plane of 6400, -10 stays -10 and the next line makes
    // it 6390.
    float v = std::fmod(exact, float(size));
    if (v < 0) v += float(size);
    // A tiny negative value plus the size can round to the size itself, which is one past the last
    // pixel, so it becomes 0.
    return v >= float(size) ? 0.0f : v;
  }
  return std::clamp(exact, 0.0f, float(size - 1));
}

// One axis of the map rectangle: (first, last) shown of a plane of size pixels.
void MapAxis(int position, int half, int view, int size, bool wrap, LONG& first, LONG& last) {
  int64_t lo = int64_t(position) - half;
  // Take position 100, view 640 and size 6400: lo starts at -220. Without wrapping it becomes 0
  // and the range is 0..639. With wrapping it becomes 6180 and the range runs on past the seam to
  // 6819.
  if (lo < 0) lo = wrap ? lo + size : 0;
  int64_t hi = lo + view - 1;
  if (hi >= size && !wrap) {
    const int64_t over = hi - (size - 1);
    hi = size - 1;
    // The whole range moves back: at position 6390 the range 6070..6709 becomes 5760..6399. If the
    // plane is smaller than the view, lo falls below 0 and those columns draw as empty tiles.
    lo -= over;
  }
  first = LONG(std::clamp<int64_t>(lo, INT_MIN, INT_MAX));
  last = LONG(std::clamp<int64_t>(hi, INT_MIN, INT_MAX));
}

}  // namespace

// Derives the whole-pixel position and the map rectangle from the exact position. It must run
// after a change to that position, the view, the plane's size or the wrap flags; otherwise Draw
// and WorldToLocal work from a stale rectangle.
void CPlane::UpdatePositionInfo() {
  // The placed value is written back, so later scrolling starts from inside the plane and does not
  // build up distance past an edge.
  m_fExactX = PlaceOnAxis(m_fExactX, m_nWidth, IsFlagSet(PLANEF_WRAPX));
  m_fExactY = PlaceOnAxis(m_fExactY, m_nHeight, IsFlagSet(PLANEF_WRAPY));
  // Placed values are not negative, so cutting the fraction rounds down.
  m_nPositionX = int(m_fExactX);
  m_nPositionY = int(m_fExactY);
  MapAxis(m_nPositionX, m_nHalfViewWidth, m_nViewWidth, m_nWidth, IsFlagSet(PLANEF_WRAPX), m_rcMap.left,
          m_rcMap.right);
  MapAxis(m_nPositionY, m_nHalfViewHeight, m_nViewHeight, m_nHeight, IsFlagSet(PLANEF_WRAPY), m_rcMap.top,
          m_rcMap.bottom);
}

void CPlane::WorldToLocal(int* x, int* y) const {
  if (!x || !y) return;
  // Worked in 64 bits, so coordinates near the int limits do not overflow before the final clamp.
  int64_t px = *x, py = *y;
  if (IsFlagSet(PLANEF_WRAPX)) {
    // Shifts by one plane size at most, so a coordinate is expected within one plane size of the
    // plane.
    if (px < 0) px += m_nWidth;
    else if (px >= m_nWidth) px -= m_nWidth;
    // When the map rectangle runs past the seam, a point near the plane's start shows on its far
    // side. With the map at 6180..6819 on a plane of 6400, x 100 lies within the 419 wrapped
    // columns and becomes 6500, which is 320 from the view's left edge.
    if (m_rcMap.right >= m_nWidth && px < m_rcMap.left && px <= int64_t(m_rcMap.right) - m_nWidth) px += m_nWidth;
  }
  if (IsFlagSet(PLANEF_WRAPY)) {
    if (py < 0) py += m_nHeight;
    else if (py >= m_nHeight) py -= m_nHeight;
    if (m_rcMap.bottom >= m_nHeight && py < m_rcMap.top && py <= int64_t(m_rcMap.bottom) - m_nHeight)
      py += m_nHeight;
  }
  px = px - m_rcMap.left + m_rcView.left;
  py = py - m_rcMap.top + m_rcView.top;
  *x = int(std::clamp<int64_t>(px, INT_MIN, INT_MAX));
  *y = int(std::clamp<int64_t>(py, INT_MIN, INT_MAX));
}

void CPlane::WorldToLocal(const RECT& in, RECT* out) const {
  if (!out) return;
  *out = in;
  // The corners go through int variables because the point form takes int pointers, while the
  // rectangle's fields are LONG.
  int l = in.left, t = in.top, r = in.right, b = in.bottom;
  WorldToLocal(&l, &t);
  WorldToLocal(&r, &b);
  *out = {l, t, r, b};
}

// Draws the given part of one tile with its top left corner at x, y. The part is in pixels within
// the tile, and its right and bottom edges are not included.
void CPlane::DrawTile(CVirtPage* page, DWORD value, int x, int y, const RECT& part) {
  CDirectSurf* surface = page->GetSurface();
  // The empty and fill values are tested before the value is split, since they are markers and not
  // a slot and frame.
  if (value == kEmpty || !surface) return;
  if (value == kFill) {
    RECT dst = {x, y, x + (part.right - part.left), y + (part.bottom - part.top)};
    surface->Blt(&dst, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &m_fill);
    return;
  }
  // The upper half is the slot and the lower half the frame: 0x00020005 is frame 5 of slot 2.
  CImageSet* set = GetImageSet(int(value >> 16));
  CImage* image = set ? set->GetImage(int(value & 0xFFFF)) : nullptr;
  if (!image || !image->GetSurface()) return;
  // A frame smaller than the tile draws only what it has.
  RECT src = part;
  src.right = std::min<LONG>(src.right, image->GetWidth());
  src.bottom = std::min<LONG>(src.bottom, image->GetHeight());
  // Nothing may be left after the cut, as when a part starts at column 40 and the frame is 32
  // wide.
  if (src.left >= src.right || src.top >= src.bottom) return;
  // BltFast does no clipping, which is why Draw cuts the tiles at the view's edges before they get
  // here.
  surface->BltFast(x, y, image->GetSurface(), &src, image->GetBltFastTrans());
}

// Draws the tiles under the map rectangle into the view rectangle, row by row. The screen position
// advances by the size of each part, so cut tiles at the edges and whole tiles between them join
// without gaps.
void CPlane::Draw(CVirtPage* page) {
  if (!page || IsFlagSet(PLANEF_HIDDEN) || m_map.empty() || m_nViewWidth < 1 || m_nViewHeight < 1) return;
  const bool wrapX = IsFlagSet(PLANEF_WRAPX), wrapY = IsFlagSet(PLANEF_WRAPY);
  // Map edges as 64-bit values shifted down (arithmetic shift keeps negative edges below 0).
  const int64_t firstCol = int64_t(m_rcMap.left) >> m_nColShift, lastCol = int64_t(m_rcMap.right) >> m_nColShift;
  const int64_t firstRow = int64_t(m_rcMap.top) >> m_nRowShift, lastRow = int64_t(m_rcMap.bottom) >> m_nRowShift;
  int64_t screenY = m_rcView.top;
  for (int64_t row = firstRow; row <= lastRow; ++row) {
    const int64_t rowTop = row << m_nRowShift;
    // The first row starts inside its tile: with the map's top at 100 and tiles of 64, row 1
    // begins at 64 and drawing starts at pixel 36.
    const int top = int(row == firstRow ? m_rcMap.top - rowTop : 0);
    // The map's bottom edge is included, hence the 1. A bottom of 579 falls in row 9, which begins
    // at 576, so 4 pixels are drawn. The parts 28, seven times 64 and 4 add up to the 480 of the
    // view.
    const int bottom = int(row == lastRow ? m_rcMap.bottom - rowTop + 1 : m_nTileHeight);
    int64_t mapRow = row;
    // The remainder of a negative number is negative, so the count is added and the remainder
    // taken again. With 50 rows, row 52 becomes 2 and row -1 becomes 49.
    if (wrapY) mapRow = ((row % m_nTilesHigh) + m_nTilesHigh) % m_nTilesHigh;
    int64_t screenX = m_rcView.left;
    for (int64_t col = firstCol; col <= lastCol; ++col) {
      const int64_t colLeft = col << m_nColShift;
      const int left = int(col == firstCol ? m_rcMap.left - colLeft : 0);
      const int right = int(col == lastCol ? m_rcMap.right - colLeft + 1 : m_nTileWidth);
      int64_t mapCol = col;
      if (wrapX) mapCol = ((col % m_nTilesWide) + m_nTilesWide) % m_nTilesWide;
      const RECT part = {left, top, right, bottom};
      if (right > left && bottom > top)
        DrawTile(page, GetValue(int(mapCol), int(mapRow)), int(screenX), int(screenY), part);
      // Advances for empty tiles too, so the tiles after them keep their places.
      screenX += right - left;
    }
    screenY += bottom - top;
  }
}

// ---- world objects ----

BOOL CPlane::LoadObjects(const BYTE* records, const BYTE* end, int count) {
  if (!records || !end || records > end) return 0;
  // A repeated load replaces the former objects instead of adding to them.
  if (m_pObjMgr) {
    m_pObjMgr->RemoveObjects();
    delete m_pObjMgr;
    m_pObjMgr = nullptr;
  }
  CDynamicMgr* objects = m_pVex ? m_pVex->GetDynamicMgr() : nullptr;
  CWorldMgr* world = m_pVex ? m_pVex->GetWorldMgr() : nullptr;
  if (!objects || !world) return 0;
  m_pObjMgr = new CSuperObjMgr;
  // The edges are included, hence the 1 taken off each side. The plane's size must already be
  // known.
  const RECT whole = {0, 0, m_nWidth - 1, m_nHeight - 1};
  // Both arrays run normal, big, small, and the Init call below passes them in that order.
  const SIZE sectors[3] = {world->GetNormalSectorSize(), world->GetBigSectorSize(), world->GetSmallSectorSize()};
  const SIZE activation[3] = {world->GetNormalActivationSize(), world->GetBigActivationSize(),
                              world->GetSmallActivationSize()};
  if (!m_pObjMgr->Init(objects, &whole, &sectors[0], &sectors[1], &sectors[2], &activation[0], &activation[1],
                       &activation[2])) {
    delete m_pObjMgr;
    m_pObjMgr = nullptr;
    return 0;
  }
  const BYTE* p = records;
  for (int n = 0; n < count; ++n) {
    const DWORD length = AddObject(p, end);
    // A length of 0 means failure, and the load stops there. Objects already added stay with the
    // manager until Term or the next load.
    if (!length) return 0;
    p += length;
  }
  return 1;
}

// Builds one sprite from a record and returns the record's length, so the caller can step to the
// next. A skipped record also returns its length; only a failure returns 0.
DWORD CPlane::AddObject(const BYTE* in, const BYTE* end) {
  ObjectRecord r;
  if (!in || !m_pObjMgr || !ReadRecord(in, end, r)) return 0;
  CLogicMgr* logics = m_pVex->GetLogicMgr();
  const int x = r.Word(20), y = r.Word(24), z = r.Word(28);
  CLogic* logic = logics && !r.strings[1].empty() ? logics->GetLogic(r.strings[1].c_str()) : nullptr;
  // An object placed off the plane, or one whose logic is not registered, is passed over without
  // ending the load.
  if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight || !logic) return r.length;
  CSprite* sprite = new CSprite(m_pVex, r.id, 0);
  // The sprite is not yet with the object manager, so a failure must delete it here. The logic is
  // tested too because the slots below are written through it.
  if (!sprite->Init(x, y, z, logic) || !sprite->GetLogic()) {
    delete sprite;
    return 0;
  }
  sprite->SetFlag(OBJF_WORLDCOORDS);
  const std::string& setName = r.strings[2];
  if (!setName.empty()) {
    // A frame word of -1 means that the record names no frame, so the set is given alone.
    if (r.Word(32) != -1)
      sprite->SetImage(setName.c_str(), DWORD(r.Word(32)));
    else
      sprite->SetImage(setName.c_str());
  }
  if (!r.strings[3].empty()) {
    // One string serves for both the animation and the sound.
    sprite->SetAni(r.strings[3].c_str(), 0);
    sprite->SetSound(r.strings[3].c_str());
  }
  if (!r.strings[0].empty()) sprite->SetName(r.strings[0].c_str());
  sprite->SetFlag(DWORD(r.Word(40)));
  sprite->SetDrawFlags(DWORD(r.Word(44)));
  CLogic* own = sprite->GetLogic();
  own->SetSlot(0, DWORD(r.Word(48)));
  sprite->SetWorldWords(r.Word(52), r.Word(56), r.Word(60), r.Word(68), r.Word(252), r.Word(256));
  sprite->SetDamage(r.Word(64));
  sprite->SetHitPoints(r.Word(72));
  sprite->GetMoveRect() = RecordRect(r, 76);
  sprite->GetHitRect() = RecordRect(r, 92);
  sprite->GetAttackRect() = RecordRect(r, 108);
  sprite->SetClipRect(RecordRect(r, 124));
  // Eight words from offset 140 go to slots 50..57, and the eight from offset 172 go to slots
  // 15..22.
  for (int i = 0; i < 8; ++i) own->SetSlot(50 + i, DWORD(r.Word(140 + 4 * i)));
  for (int i = 0; i < 8; ++i) own->SetSlot(15 + i, DWORD(r.Word(172 + 4 * i)));
  own->SetSlot(1, DWORD(r.Word(204)));
  own->SetSlot(3, DWORD(r.Word(208)));
  own->SetSlot(2, DWORD(r.Word(212)));
  own->SetSlot(4, DWORD(r.Word(216)));
  sprite->SetSpeedX(r.Word(220));
  sprite->SetSpeedY(r.Word(224));
  own->SetSlot(7, DWORD(r.Word(228)));
  own->SetSlot(8, DWORD(r.Word(232)));
  own->SetSlot(36, DWORD(r.Word(236)));
  own->SetSlot(37, DWORD(r.Word(240)));
  own->SetSlot(40, DWORD(r.Word(244)));
  own->SetSlot(41, DWORD(r.Word(248)));
  own->SetTimeDelay(DWORD(r.Word(260)));
  own->SetFrameDelay(DWORD(r.Word(264)));
  sprite->SetHitType(DWORD(r.Word(268)));
  sprite->SetHitTypeFlags(DWORD(r.Word(272)));
  // A zero leaves the movement resolution that the sprite already has.
  if (r.Word(276)) sprite->SetMoveResX(r.Word(276));
  if (r.Word(280)) sprite->SetMoveResY(r.Word(280));
  // Handed over last, once every field from the record is in place.
  m_pObjMgr->AddObject(sprite);
  return r.length;
}

// Gives the point around which objects are switched on and off. On an axis that does not wrap it
// is the middle of the map rectangle, since the view stops at the plane's edge while the position
// goes on: at position 100 with the map at 0..639 the result is 320. A wrapping axis uses the
// position itself.
void CPlane::Centre(int* x, int* y) const {
  *x = IsFlagSet(PLANEF_WRAPX) ? int(m_fExactX) : int((int64_t(m_rcMap.left) + m_rcMap.right) / 2 + 1);
  *y = IsFlagSet(PLANEF_WRAPY) ? int(m_fExactY) : int((int64_t(m_rcMap.top) + m_rcMap.bottom) / 2 + 1);
}

// Measures from the same centre as DeactivateObjects, so both must follow the same position update
// to agree. A plane without objects returns 0.
int CPlane::ActivateObjects() {
  if (!m_pObjMgr) return 0;
  int x, y;
  Centre(&x, &y);
  return m_pObjMgr->ActivateObjects(x, y);
}

int CPlane::DeactivateObjects() {
  if (!m_pObjMgr) return 0;
  int x, y;
  Centre(&x, &y);
  return m_pObjMgr->DeactivateObjects(x, y);
}

int CPlane::ActivateAlwaysObjects() { return m_pObjMgr ? m_pObjMgr->ActivateAlwaysObjects() : 0; }
int CPlane::ActivateAllObjects() { return m_pObjMgr ? m_pObjMgr->ActivateAllObjects() : 0; }
int CPlane::RemoveObjects() { return m_pObjMgr ? m_pObjMgr->RemoveObjects() : 0; }

// Passes the world's present activation sizes to the object manager and resets it. Sector sizes
// keep the values from LoadObjects. Null means that there was nothing to update.
CSuperObjMgr* CPlane::UpdateSizes() {
  CWorldMgr* world = m_pVex ? m_pVex->GetWorldMgr() : nullptr;
  if (!m_pObjMgr || !world) return nullptr;
  const SIZE normal = world->GetNormalActivationSize(), big = world->GetBigActivationSize(),
             small = world->GetSmallActivationSize();
  m_pObjMgr->SetNormalActivationDimensions(&normal);
  m_pObjMgr->SetBigActivationDimensions(&big);
  m_pObjMgr->SetSmallActivationDimensions(&small);
  m_pObjMgr->Reset();
  return m_pObjMgr;
}

// ---- checks and colours ----

bool CPlane::ValidateMapTiles(std::string* report) const {
  // A plane without a map fails the check, and nothing is written to the report.
  if (m_map.empty()) return false;
  bool ok = true;
  char line[160];
  for (int row = 0; row < m_nTilesHigh; ++row) {
    for (int col = 0; col < m_nTilesWide; ++col) {
      const DWORD value = GetValue(col, row);
      // The two marker values name no image, so they are valid in any map.
      if (value == kEmpty || value == kFill) continue;
      const int slot = int(value >> 16), frame = int(value & 0xFFFF);
      CImageSet* set = GetImageSet(slot);
      if (!set) {
        std::snprintf(line, sizeof(line), "Plane %s: Bad map image set value (%i) at %i,%i\n", m_szName, slot, col,
                      row);
      } else if (!set->GetImage(frame)) {
        std::snprintf(line, sizeof(line), "Plane %s: Bad map tile value (%i) at %i,%i\n", m_szName, frame, col, row);
      } else {
        continue;
      }
      // Both kinds of bad tile arrive here, and the scan goes on, so the report lists each one.
      // The result is the same without a report.
      ok = false;
      if (report) *report += line;
    }
  }
  return ok;
}

// Turns a fill colour given as a palette index into a 16-bit pixel word for a 16-bit view. It
// needs an active palette and otherwise leaves the colour alone.
void CPlane::UpdateFillColor() {
  CPageMgr* pages = m_pVex ? m_pVex->GetPageMgr() : nullptr;
  CViewPage* view = pages ? pages->GetViewPage() : nullptr;
  const int colour = GetFillColor();
  if (!view || view->GetDepth() != 16 || colour < 0 || colour > 255) return;
  CPal* palette = m_pVex->GetActivePalette();
  CDirectPal* device = palette ? palette->GetPalette() : nullptr;
  if (!device) return;
  const DWORD entry = device->GetColor(colour);
  // The entry's bytes are passed from the lowest up: 0x00332211 gives 0x11, 0x22 and 0x33.
  SetFillColor(CDirectSurf::RgbToWord(BYTE(entry), BYTE(entry >> 8), BYTE(entry >> 16)));
}

// ---- save block ----

namespace {

// Four floats, the map rectangle, five ints and the map's length: 56 bytes in all. It must be kept
// in step with the fields that Save writes and Load reads.
constexpr size_t kFixedSaveSize = 4 * 4 + 16 + 5 * 4 + 4;
constexpr size_t kNameField = 128;

}  // namespace

int CPlane::Save(CArchiver* archiver) {
  if (!archiver) return 0;
  // The size is exact: a map of 5000 tiles gives 56 + 20000 + 128 = 20184 bytes.
  std::vector<BYTE> block(kFixedSaveSize + m_map.size() * 4 + kNameField);
  CFenBlockWriter w(block.data(), block.data() + block.size());
  w.Float(m_fExactX);
  w.Float(m_fExactY);
  w.Float(m_fScrollX);
  w.Float(m_fScrollY);
  w.Int(m_rcMap.left);
  w.Int(m_rcMap.top);
  w.Int(m_rcMap.right);
  w.Int(m_rcMap.bottom);
  w.Int(m_nZ);
  w.Int(m_nPositionX);
  w.Int(m_nPositionY);
  w.Int(m_nScrollPercentX);
  w.Int(m_nScrollPercentY);
  // The length is in bytes, not tiles; Load compares it with its own map before reading on.
  w.Dword(DWORD(m_map.size() * 4));
  for (DWORD value : m_map) w.Dword(value);
  w.Text(m_szName, kNameField);
  return w.Ok() && archiver->Write(block.data(), DWORD(block.size())) == block.size();
}

// Reads the block in two parts: the fixed fields, then the map and name once the length has
// matched. Members are set only after both reads have succeeded, so a failed load leaves the plane
// as it was.
int CPlane::Load(CArchiver* archiver) {
  if (!archiver) return 0;
  BYTE fixed[kFixedSaveSize];
  if (archiver->Read(fixed, sizeof(fixed)) != sizeof(fixed)) return 0;
  CFenBlockReader r(fixed, fixed + sizeof(fixed));
  float exactX, exactY, scrollX, scrollY;
  int map[4];
  int z, posX, posY, percentX, percentY;
  DWORD mapBytes;
  r.Float(exactX);
  r.Float(exactY);
  r.Float(scrollX);
  r.Float(scrollY);
  for (int& edge : map) r.Int(edge);
  r.Int(z);
  r.Int(posX);
  r.Int(posY);
  r.Int(percentX);
  r.Int(percentY);
  r.Dword(mapBytes);
  // The plane keeps its shape: a map of another size is refused before it is read.
  if (!r.Ok() || uint64_t(mapBytes) != uint64_t(m_map.size()) * 4) return 0;
  std::vector<BYTE> rest(size_t(mapBytes) + kNameField);
  if (archiver->Read(rest.data(), DWORD(rest.size())) != rest.size()) return 0;
  CFenBlockReader tail(rest.data(), rest.data() + rest.size());
  // Tiles are decoded into a separate list, so a fault in the data does not touch the live map.
  std::vector<DWORD> tiles(m_map.size());
  for (DWORD& value : tiles) tail.Dword(value);
  char name[kNameField];
  tail.Bytes(name, sizeof(name));
  if (!tail.Ok()) return 0;
  // The name comes from the file and may lack a terminator, which SetName needs.
  name[sizeof(name) - 1] = 0;
  m_fExactX = exactX;
  m_fExactY = exactY;
  m_fScrollX = scrollX;
  m_fScrollY = scrollY;
  m_nZ = z;
  m_nScrollPercentX = percentX;
  m_nScrollPercentY = percentY;
  // Both lists have the same size, so the row table stays valid and needs no rebuild.
  m_map.swap(tiles);
  SetName(name);
  // The position and map rectangle follow from the exact position, so a damaged rectangle or
  // position in the file never leaves the plane drawing outside its map.
  (void)map;
  (void)posX;
  (void)posY;
  UpdatePositionInfo();
  return 1;
}

// Sends an archive phase to the plane's matching method and passes its result on. A null plane or
// archiver fails; a phase not listed here counts as success, as there is nothing to do for it.
int CPlane::Archive(CPlane* plane, CArchiver* archiver, int phase, DWORD, intptr_t) {
  if (!plane || !archiver) return 0;
  switch (phase) {
    case ARCHIVE_PRESAVE: return plane->PreSave(archiver);
    case ARCHIVE_SAVE: return plane->Save(archiver);
    case ARCHIVE_LOAD: return plane->Load(archiver);
    case ARCHIVE_POSTLOAD: return plane->PostLoad(archiver);
    default: return 1;
  }
}

// One tile plane of a world: a map of tiles (frames of the plane's image sets, a fill colour or
// nothing) scrolled with the main plane at its own speed, drawn into the view rectangle, and the
// world objects it carries in its activation grid.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "devices/display/DDrawTypes.h"
#include "vex/VexObj.h"

class CArchiver;
class CImage;
class CImageMgr;
class CImageSet;
class CSuperObjMgr;
class CVirtPage;

// A plane header of a world file, read field by field; the data offsets count from the start
// of the file.
struct VEX_PLANE_FILE_HDR_struct {
  static constexpr DWORD kSize = 160;
  DWORD dwHeaderSize = 0;
  DWORD dwFlags = 0;
  char szName[64] = {};
  int nTileWidth = 0, nTileHeight = 0;
  int nTilesWide = 0, nTilesHigh = 0;
  int nStartX = 0, nStartY = 0;
  int nScrollX = 100, nScrollY = 100;
  int nFillColor = 0;
  DWORD dwNumNames = 0;
  DWORD dwNumObjects = 0;
  DWORD dwMapOffset = 0;
  DWORD dwNamesOffset = 0;
  DWORD dwObjectsOffset = 0;
  int nZ = 0;
  // Reads the 160 bytes at in; false when they run past end.
  bool Read(const BYTE* in, const BYTE* end);
};

class CPlane : public CVexObj {
 public:
  // Plane object flags.
  static constexpr DWORD PLANEF_MAIN = 0x1;
  static constexpr DWORD PLANEF_HIDDEN = 0x2;
  static constexpr DWORD PLANEF_WRAPX = 0x4;
  static constexpr DWORD PLANEF_WRAPY = 0x8;
  static constexpr DWORD PLANEF_TILESIZEFROMSET = 0x10;
  // Tile values with a meaning of their own.
  static constexpr DWORD kEmpty = 0xFFFFFFFF;
  static constexpr DWORD kFill = 0xEEEEEEEE;
  // The fixed part of an object record; its four strings follow.
  static constexpr DWORD kObjectRecordSize = 284;

  CPlane(CVex* vex, DWORD id, DWORD flags);
  ~CPlane() override;

  BOOL IsValid() override { return !m_map.empty(); }
  using CVexObj::Init;
  void Term() override;
  int GetType() override { return VEXTYPE_PLANE; }
  // From a plane header of a world file of fileSize bytes; every offset, count and string is
  // checked against the file. 0 when the header or its data is refused.
  virtual BOOL Init(const VEX_PLANE_FILE_HDR_struct* header, const BYTE* file, DWORD fileSize, const RECT* view);
  virtual BOOL Init(int tilesWide, int tilesHigh, int tileWidth, int tileHeight, int scrollX, int scrollY,
                    const RECT* view, const char* name);
  // Checks a plane header against its file without building anything; a plane that takes its
  // tile size from an image set also needs that set, with a usable first frame, in images.
  static bool Check(const VEX_PLANE_FILE_HDR_struct& header, const BYTE* file, DWORD fileSize, CImageMgr* images);

  void Draw(CVirtPage* page);
  void SetPosition(int x, int y);
  void SetViewRect(const RECT* rect);
  void UpdatePositionInfo();
  void WorldToLocal(int* x, int* y) const;
  void WorldToLocal(const RECT& in, RECT* out) const;
  RECT GetMapRect() const { return m_rcMap; }
  int GetPositionX() const { return m_nPositionX; }
  int GetPositionY() const { return m_nPositionY; }

  void SetTileSize(int width, int height);
  void SetTileSize(CImage* image);
  void SetTileSize(CImageSet* set);
  // The tile value at a column and row; kEmpty outside the map.
  DWORD GetValue(int col, int row) const;
  // Sets one tile; nothing outside the map.
  void SetValue(int col, int row, DWORD value);
  int XToCol(int x) const { return x >> m_nColShift; }
  int YToRow(int y) const { return y >> m_nRowShift; }
  int ColToX(int col) const { return int(int64_t(col) << m_nColShift); }
  int RowToY(int row) const { return int(int64_t(row) << m_nRowShift); }
  int GetNumTilesWide() const { return m_nTilesWide; }
  int GetNumTilesHigh() const { return m_nTilesHigh; }
  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  int GetColShift() const { return m_nColShift; }
  int GetRowShift() const { return m_nRowShift; }
  int GetTileWidth() const { return m_nTileWidth; }
  int GetTileHeight() const { return m_nTileHeight; }

  void SetImageSet(int slot, const char* name);
  CImageSet* GetImageSet(int slot) const;
  int GetNumImageSetSlots() const { return int(m_sets.size()); }

  const char* GetName() const { return m_szName; }
  void SetName(const char* name);
  int GetZ() const { return m_nZ; }
  BOOL IsMain() const { return IsFlagSet(PLANEF_MAIN) != 0; }
  int GetFillColor() const { return int(m_fill.dwFillColor); }
  void SetFillColor(int colour) { m_fill.dwFillColor = DWORD(colour); }
  float GetExactX() const { return m_fExactX; }
  float GetExactY() const { return m_fExactY; }

  // World objects. Records lie between records and end.
  BOOL LoadObjects(const BYTE* records, const BYTE* end, int count);
  // One record: its length (also for a record skipped because it lies outside the plane or names
  // no registered behaviour), 0 when it is refused.
  DWORD AddObject(const BYTE* record, const BYTE* end);
  int ActivateObjects();
  int DeactivateObjects();
  int ActivateAlwaysObjects();
  int ActivateAllObjects();
  int RemoveObjects();
  CSuperObjMgr* UpdateSizes();
  CSuperObjMgr* GetObjMgr() const { return m_pObjMgr; }

  // Appends a line per bad tile to the report (when given); true when every tile is good.
  bool ValidateMapTiles(std::string* report) const;
  void UpdateFillColor();

  // The plane's block of engine save files.
  int PreSave(CArchiver* archiver) { return archiver != nullptr; }
  int Save(CArchiver* archiver);
  int Load(CArchiver* archiver);
  int PostLoad(CArchiver* archiver) { return archiver != nullptr; }
  static int Archive(CPlane* plane, CArchiver* archiver, int phase, DWORD value, intptr_t context);

 private:
  // The activation centre: the position on a wrapping axis, else the middle of the map rectangle.
  void Centre(int* x, int* y) const;
  void BuildRows();
  void DrawTile(CVirtPage* page, DWORD value, int x, int y, const RECT& part);

  float m_fExactX = 0.0f, m_fExactY = 0.0f;
  float m_fScrollX = 1.0f, m_fScrollY = 1.0f;
  std::vector<DWORD> m_map;
  std::vector<size_t> m_rows;
  int m_nTilesWide = 0, m_nTilesHigh = 0;
  int m_nWidth = 0, m_nHeight = 0;
  int m_nTileWidth = 0, m_nTileHeight = 0;
  RECT m_rcMap = {};
  RECT m_rcView = {};
  RECT m_rcTile = {};
  int m_nViewWidth = 0, m_nViewHeight = 0;
  int m_nHalfViewWidth = 0, m_nHalfViewHeight = 0;
  int m_nZ = -999999;
  int m_nPositionX = 0, m_nPositionY = 0;
  int m_nColShift = 0, m_nRowShift = 0;
  int m_nScrollPercentX = 100, m_nScrollPercentY = 100;
  std::vector<CImageSet*> m_sets;
  CSuperObjMgr* m_pObjMgr = nullptr;
  char m_szName[64] = {};
  DDBLTFX m_fill = {};
};

// Every engine's world manager: the view rectangle, the tile planes and the main plane they
// scroll with, the tile attribute table, the movement step, the activation sizes, loading world
// files, drawing, movement and collision, and the world's part of engine save files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vex/VexObj.h"

class CPlane;
class CArchiver;
class CBaseTrop;
class CDynamic;
class CDynamicMgr;
class CRezItm;
class CVirtPage;
struct VEX_PLANE_FILE_HDR_struct;

struct CVexRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  CVexRect() = default;
  explicit CVexRect(const RECT& r) : left(r.left), top(r.top), right(r.right), bottom(r.bottom) {}
  void Set(int l, int t, int r, int b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  operator RECT() const { return {left, top, right, bottom}; }
};

// World flags (the world manager's object flags).
constexpr DWORD WORLDF_INTERLEAVED = 0x1;
constexpr DWORD WORLDF_COMPRESSED = 0x2;
constexpr DWORD WORLDF_TOPDOWN = 0x4;

// Movement flags and result bits.
constexpr DWORD MOVEF_CATCHLADDERUP = 0x1;
constexpr DWORD MOVEF_CLIMBDOWN = 0x2;
constexpr DWORD MOVEF_ELEVATORS = 0x8;
constexpr DWORD MOVEF_SNAPLADDER = 0x10;
constexpr DWORD MOVER_STOP = 0x10000;
constexpr DWORD MOVER_BLOCKED = 0x20000;
constexpr DWORD MOVER_EAST = 0x40000;
constexpr DWORD MOVER_WEST = 0x80000;
constexpr DWORD MOVER_MARK = 0x100000;
constexpr DWORD MOVER_ELEVATOR = 0x200000;
constexpr DWORD MOVER_UNMOVED = 0x400000;
constexpr DWORD MOVER_ABOVE = 0x800000;
constexpr DWORD MOVER_BELOW = 0x1000000;
constexpr DWORD MOVER_BUMP = 0x2000000;

// Move states.
enum : int {
  MOVE_NONE = 0,
  MOVE_WALK = 1,
  MOVE_JUMP = 3,
  MOVE_FALL = 4,
  MOVE_CLIMB = 6,
  MOVE_FREE = 7,
  MOVE_JUMPORFALL = 8,
};

class CWorldMgr : public CVexObj {
 public:
  static constexpr DWORD kHeaderSize = 1524;
  // An inflated world larger than this is refused.
  static constexpr DWORD kMaxDataSize = 64u << 20;

  CWorldMgr(CVex* vex, DWORD id, DWORD flags);
  ~CWorldMgr() override;

  BOOL IsValid() override { return m_rcView.left != int(0x80000000) && CVexObj::IsValid(); }
  using CVexObj::Init;
  void Term() override;
  int GetType() override { return VEXTYPE_WORLDMGR; }
  virtual BOOL Init(int width, int height);
  virtual BOOL Init(const RECT* rect);
  // A view rectangle, then a world; on failure the manager is stopped (Term) and 0.
  virtual BOOL Init(const char* path, const RECT* rect);
  virtual BOOL Init(CRezItm* item, const RECT* rect);
  virtual BOOL Init(const BYTE* data, DWORD size, const RECT* rect);

  // Loading a world file. Every offset, count, index and string is checked against the file's
  // size first: a damaged file is refused with a log line and the current world stays.
  virtual BOOL Load(const char* path);
  virtual BOOL Load(CRezItm* item);
  virtual BOOL Load(const BYTE* data, DWORD size);
  virtual void Unload();
  static BOOL GetWorldHeader(const char* path, BYTE (&header)[kHeaderSize]);
  static BOOL GetWorldName(const char* path, char* name, size_t size);
  // zlib's compress; the compressed size, 0 on failure.
  static DWORD Compress(const BYTE* data, DWORD size, BYTE* out, DWORD outSize);

  CVexRect GetViewRect() const { return m_rcView; }
  void SetViewRect(const RECT* rect);
  BOOL SetResolution(int width, int height);
  void WorldToLocal(int* x, int* y);
  CPlane* GetMainPlane() const { return m_pMainPlane; }
  int GetMainPlaneIndex() const { return m_nMainPlane; }
  int DeactivateObjects();
  int Archive(CArchiver* archiver, int phase, DWORD value, intptr_t context);
  const char* GetName() const { return m_szName; }
  void SetName(const char* name);
  DWORD GetFileWord() const { return m_dwFileWord; }

  // Planes.
  CPlane* AddPlane(int tilesWide, int tilesHigh, int tileWidth, int tileHeight, int scrollX, int scrollY,
                   const char* name);
  CPlane* AddPlane(const VEX_PLANE_FILE_HDR_struct* header, const BYTE* file, DWORD size, const RECT* view);
  int GetNumPlanes() const { return int(m_planes.size()); }
  CPlane* GetPlane(int index) const;
  CPlane* FindPlane(const char* name) const;
  void SetMainPlane(int index);
  void ClearMainPlane();
  BOOL RemovePlane(int index);
  BOOL ReorderPlane(int from, int to);
  void SetPosition(int x, int y);
  void DrawPrePlanes(CVirtPage* page);
  void DrawPostPlanes(CVirtPage* page);
  void Draw(CVirtPage* page, CDynamicMgr* objects);
  void UpdateSizes();
  bool ValidateMapTiles(std::string* report);
  void UpdateFillColors();

  void InitSizes();
  SIZE GetNormalSectorSize() const { return m_sizes[0]; }
  SIZE GetBigSectorSize() const { return m_sizes[1]; }
  SIZE GetSmallSectorSize() const { return m_sizes[2]; }
  SIZE GetNormalActivationSize() const { return m_sizes[3]; }
  SIZE GetBigActivationSize() const { return m_sizes[4]; }
  SIZE GetSmallActivationSize() const { return m_sizes[5]; }
  int GetMaxStepX() const { return m_nMaxStepX; }
  int GetMaxStepY() const { return m_nMaxStepY; }

  // Tile attributes.
  CBaseTrop* AddTrop(const BYTE* record, const BYTE* end);
  // The records of a tile attribute block (32-byte header, then the records); the number made,
  // or -1 when the block is refused.
  int AddTrops(const BYTE* block, const BYTE* end);
  // Appends a record made elsewhere; the table owns it.
  void AddTrop(CBaseTrop* trop) { if (trop) m_trops.push_back(trop); }
  int GetNumTrops() const { return int(m_trops.size()); }
  int GetTropAttribFromCoord(int x, int y);
  BOOL GetTropLeftRightBorderFromCoord(int x, int y, int* left, int* right);
  int GetTropAtBottom(CDynamic* object, int dx);
  int GetTropAtTop(CDynamic* object, int dx);
  BOOL IsLadderTop(int x, int y);
  BOOL IsObjectOnFloor(CDynamic* object, int dx);
  BOOL IsObjectOnFloorOrLadder(CDynamic* object, int dx);
  BOOL IsObjectUnderSolid(CDynamic* object, int dy);
  BOOL IsPointInHorizontalLineOfSight(int x1, int y, int x2, DWORD step);
  BOOL MoveObjectToGround(CDynamic* object, DWORD flags);

  // Side-view movement.
  DWORD MoveObject(CDynamic* object, int x, int y, DWORD flags);
  DWORD MoveObjectEx(CDynamic* object, int x, int y, DWORD flags);
  DWORD MoveWalkingObject(CDynamic* object, int x, int y, DWORD flags);
  DWORD MoveFallingObject(CDynamic* object, int x, int y, DWORD flags);
  DWORD MoveJumpingObject(CDynamic* object, int x, int y, DWORD flags);
  DWORD MoveClimbingObject(CDynamic* object, int x, int y, DWORD flags);
  int MoveClimbingObjectUp(CDynamic* object, int x, int y);
  int MoveClimbingObjectDown(CDynamic* object, int x, int y);
  DWORD MoveObjectRight(CDynamic* object, int x, int y, int* outX);
  DWORD MoveObjectLeft(CDynamic* object, int x, int y, int* outX);
  int CheckObjectHead(CDynamic* object, int x, int y);
  int CheckObjectGround(CDynamic* object, int x, int y);
  int CheckDownwardsObjectGround(CDynamic* object, int x, int y);
  int CheckUpwardsObjectHead(CDynamic* object, int x, int y);
  BOOL GetSupportGroundTop(CDynamic* object, int col, int row, int* out);
  BOOL GetHeadBumpBottom(CDynamic* object, int col, int row, int* out);
  BOOL FindLadderTop(int col, int row, int limit, int* out);
  BOOL CheckObjectClimb(CDynamic* object, int x, int y);
  BOOL CanObjectClimbUp(CDynamic* object, int x, int y, int* out, DWORD flags);
  BOOL CanObjectClimbDown(CDynamic* object, int x, int y, int* out, DWORD flags);
  BOOL IsObjectOnElevator(CDynamic* object, CDynamic* elevator, int x, int y, DWORD flags);
  BOOL IsFallingObjectOnElevator(CDynamic* object, CDynamic* elevator, int x, int y, int* out);
  BOOL IsFallingObjectOnElevator(CDynamic* object, int x, int y, int* out, DWORD flags);

  // Top-down movement.
  DWORD TopDown_MoveObjectEx(CDynamic* object, int x, int y, DWORD flags);
  DWORD TopDown_MoveWalkingObject(CDynamic* object, int x, int y, DWORD flags);
  DWORD TopDown_MoveObjectNorth(CDynamic* object, int x, int y, int* outY);
  DWORD TopDown_MoveObjectSouth(CDynamic* object, int x, int y, int* outY);
  DWORD TopDown_MoveObjectWest(CDynamic* object, int x, int y, int* outX);
  DWORD TopDown_MoveObjectEast(CDynamic* object, int x, int y, int* outX);
  int TopDown_FindClearWestX(CDynamic* object, int x, int y);
  int TopDown_FindClearEastX(CDynamic* object, int x, int y);
  int TopDown_FindClearNorthY(CDynamic* object, int x, int y);
  int TopDown_FindClearSouthY(CDynamic* object, int x, int y);
  BOOL TopDown_IsBumping(CDynamic* object, int x, int y);

  // One top-down direction: which edge of the move rectangle leads, along which axis the
  // samples run, and the result bits.
  struct TopDownDir {
    bool horizontal;  // the move runs along x
    bool towardHigh;  // east or south
    DWORD blockBits;
    DWORD bumpBits;
  };

 protected:
  void Adopt(CPlane* plane);
  DWORD TopDownMove(CDynamic* object, int x, int y, int* out, const TopDownDir& dir);
  // Steps from a to b at the resolution, always ending on b; fn(point) returning true stops.
  template <class Fn>
  static bool Sample(int a, int b, int resolution, Fn fn);
  int Attr(int64_t x, int64_t y);
  DWORD HorizontalStep(CDynamic* object, int x, int y, int* outX);

  CVexRect m_rcView;
  std::vector<CPlane*> m_planes;
  CPlane* m_pMainPlane = nullptr;
  int m_nMainPlane = -1;
  int m_nMaxStepX = 64;
  int m_nMaxStepY = 64;
  char m_szName[64] = {};
  DWORD m_dwFileWord = 0;
  SIZE m_sizes[6] = {};
  BYTE m_header[kHeaderSize] = {};
  std::vector<CBaseTrop*> m_trops;
};

BOOL TopDown_IsBumpIntersecting(CDynamic* a, CDynamic* b, int x, int y);

// The world manager: view rectangle and sizes, planes, scrolling, drawing, loading world files
// and the world's save block.
#include "vex/WorldMgr.h"

#include <strings.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/fen/FenBlock.h"
#include "base/fen/FenLog.h"
#include "base/platform/File.h"
#include "base/rez/RezMgr.h"
#include "vex/Archiver.h"
#include "vex/Dynamic.h"
#include "vex/DynamicMgr.h"
#include "vex/Vex.h"
#include "vex/Plane.h"
#include "vex/Trop.h"

// Keeps a world's view rectangle, planes and tile attribute records, builds them from a file
// image, and scrolls and draws them. Loading from a path or a resource item ends in Load(data,
// size), which checks header and layout before it drops the current world, then makes planes
// through AddPlane and Adopt. The main plane is recorded as a pointer, an index and a flag on the
// plane, and the methods that change the plane list keep these in step. The manager owns planes
// and records; Unload deletes them. The view rectangle must be set before loading, because new
// planes receive it.
CWorldMgr::CWorldMgr(CVex* vex, DWORD id, DWORD flags) : CVexObj(vex, id, flags) {
  m_rcView.left = int(0x80000000);
  InitSizes();
}

CWorldMgr::~CWorldMgr() { CWorldMgr::Term(); }

// The slot order is fixed by the getters in the header: 0 to 2 are the normal, big and small
// sector sizes, 3 to 5 the activation sizes in the same order.
void CWorldMgr::InitSizes() {
  m_sizes[0] = {500, 250};
  m_sizes[1] = {1000, 1000};
  m_sizes[2] = {250, 125};
  m_sizes[3] = {1600, 1200};
  m_sizes[4] = {2560, 1920};
  m_sizes[5] = {768, 576};
}

BOOL CWorldMgr::Init(int width, int height) {
  // Right and bottom are inclusive, so 640 by 480 gives 0, 0, 639, 479.
  m_rcView.Set(0, 0, width - 1, height - 1);
  InitSizes();
  return 1;
}

BOOL CWorldMgr::Init(const RECT* rect) {
  if (!rect) return 0;
  m_rcView = CVexRect(*rect);
  InitSizes();
  return 1;
}

BOOL CWorldMgr::Init(const char* path, const RECT* rect) {
  // Init runs first because Load hands m_rcView to each plane it makes. A null rect or a failed
  // load ends in Term, which leaves the manager invalid.
  if (Init(rect) && Load(path)) return 1;
  Term();
  return 0;
}

BOOL CWorldMgr::Init(CRezItm* item, const RECT* rect) {
  if (Init(rect) && Load(item)) return 1;
  Term();
  return 0;
}

BOOL CWorldMgr::Init(const BYTE* data, DWORD size, const RECT* rect) {
  if (Init(rect) && Load(data, size)) return 1;
  Term();
  return 0;
}

// Leaves the view rectangle alone, because Load calls this and then gives m_rcView to the new
// planes. The main plane pointer and index are reset with the list so that neither refers to a
// deleted plane.
void CWorldMgr::Unload() {
  for (CPlane* plane : m_planes) delete plane;
  m_planes.clear();
  m_pMainPlane = nullptr;
  m_nMainPlane = -1;
  for (CBaseTrop* trop : m_trops) delete trop;
  m_trops.clear();
}

void CWorldMgr::Term() {
  Unload();
  // IsValid reads this left edge as the mark of a manager that is not set up.
  m_rcView.left = int(0x80000000);
  std::memset(m_header, 0, sizeof(m_header));
}

void CWorldMgr::SetViewRect(const RECT* rect) {
  if (!rect) return;
  m_rcView = CVexRect(*rect);
  for (CPlane* plane : m_planes) plane->SetViewRect(rect);
}

BOOL CWorldMgr::SetResolution(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  const RECT rect = {0, 0, width - 1, height - 1};
  SetViewRect(&rect);
  return 1;
}

void CWorldMgr::WorldToLocal(int* x, int* y) {
  if (m_pMainPlane) m_pMainPlane->WorldToLocal(x, y);
}

int CWorldMgr::DeactivateObjects() { return m_pMainPlane ? m_pMainPlane->DeactivateObjects() : 0; }

void CWorldMgr::SetName(const char* name) {
  // A null name becomes the empty string. strncpy writes no terminator when the text fills all 63
  // bytes, so the last byte is set separately.
  std::strncpy(m_szName, name ? name : "", sizeof(m_szName) - 1);
  m_szName[sizeof(m_szName) - 1] = 0;
}

// The name travels as a 128-byte block in both directions, and a short read or write returns 0
// before the main plane is reached. Other phases skip the name and go straight to the plane.
int CWorldMgr::Archive(CArchiver* archiver, int phase, DWORD value, intptr_t context) {
  if (!archiver) return 0;
  if (phase == ARCHIVE_SAVE) {
    BYTE block[128];
    CFenBlockWriter w(block, block + sizeof(block));
    w.Text(m_szName, sizeof(block));
    if (archiver->Write(block, sizeof(block)) != sizeof(block)) return 0;
  } else if (phase == ARCHIVE_LOAD) {
    char block[128];
    if (archiver->Read(block, sizeof(block)) != sizeof(block)) return 0;
    // The name keeps what fits, always terminated.
    block[sizeof(block) - 1] = 0;
    SetName(block);
  }
  return m_pMainPlane ? CPlane::Archive(m_pMainPlane, archiver, phase, value, context) : 0;
}

// ---- planes ----

void CWorldMgr::Adopt(CPlane* plane) {
  m_planes.push_back(plane);
  // A plane that comes out of Init with the main flag takes over as main plane; its index is the
  // last slot because it was just appended.
  if (plane->IsFlagSet(CPlane::PLANEF_MAIN)) {
    m_pMainPlane = plane;
    m_nMainPlane = int(m_planes.size()) - 1;
  }
}

CPlane* CWorldMgr::AddPlane(int tilesWide, int tilesHigh, int tileWidth, int tileHeight, int scrollX, int scrollY,
                            const char* name) {
  // The plane's id is the number of planes present before it. It joins the list only after Init
  // succeeds, so a failed plane is deleted without ever entering it.
  CPlane* plane = new CPlane(m_pVex, DWORD(m_planes.size()), 0);
  const RECT view = m_rcView;
  if (!plane->Init(tilesWide, tilesHigh, tileWidth, tileHeight, scrollX, scrollY, &view, name)) {
    delete plane;
    return nullptr;
  }
  Adopt(plane);
  return plane;
}

CPlane* CWorldMgr::AddPlane(const VEX_PLANE_FILE_HDR_struct* header, const BYTE* file, DWORD size, const RECT* view) {
  CPlane* plane = new CPlane(m_pVex, DWORD(m_planes.size()), 0);
  if (!plane->Init(header, file, size, view)) {
    delete plane;
    return nullptr;
  }
  Adopt(plane);
  return plane;
}

CPlane* CWorldMgr::GetPlane(int index) const {
  return index >= 0 && index < int(m_planes.size()) ? m_planes[size_t(index)] : nullptr;
}

CPlane* CWorldMgr::FindPlane(const char* name) const {
  if (!name) return nullptr;
  for (CPlane* plane : m_planes)
    if (strcasecmp(plane->GetName(), name) == 0) return plane;
  return nullptr;
}

// An index out of range leaves the current main plane as it is. Otherwise the flag is cleared on
// all planes first, so that one plane alone carries it afterwards.
void CWorldMgr::SetMainPlane(int index) {
  CPlane* plane = GetPlane(index);
  if (!plane) return;
  for (CPlane* p : m_planes) p->ClearFlag(CPlane::PLANEF_MAIN);
  plane->SetFlag(CPlane::PLANEF_MAIN);
  m_pMainPlane = plane;
  m_nMainPlane = index;
}

void CWorldMgr::ClearMainPlane() {
  for (CPlane* p : m_planes) p->ClearFlag(CPlane::PLANEF_MAIN);
  m_pMainPlane = nullptr;
  m_nMainPlane = -1;
}

BOOL CWorldMgr::RemovePlane(int index) {
  CPlane* plane = GetPlane(index);
  if (!plane) return 0;
  const bool wasMain = plane == m_pMainPlane;
  // The plane leaves the list before it is deleted, because ClearMainPlane and SetMainPlane below
  // walk the list and touch each plane in it. If the main plane goes, the last remaining plane
  // takes its place.
  m_planes.erase(m_planes.begin() + index);
  delete plane;
  if (wasMain) {
    if (m_planes.empty())
      ClearMainPlane();
    else
      SetMainPlane(int(m_planes.size()) - 1);
  } else if (m_pMainPlane) {
    // Planes behind the removed one move down a slot: with the main plane at 2, removing plane 0
    // leaves it at 1.
    m_nMainPlane = int(std::find(m_planes.begin(), m_planes.end(), m_pMainPlane) - m_planes.begin());
  }
  return 1;
}

BOOL CWorldMgr::ReorderPlane(int from, int to) {
  if (!GetPlane(from) || !GetPlane(to)) return 0;
  if (from == to) return 1;
  CPlane* plane = m_planes[size_t(from)];
  m_planes.erase(m_planes.begin() + from);
  // The target index counts after the removal, so the plane ends up exactly at it: moving 0 to 2
  // in A B C D gives B C D, then B C A D.
  m_planes.insert(m_planes.begin() + to, plane);
  if (m_pMainPlane)
    m_nMainPlane = int(std::find(m_planes.begin(), m_planes.end(), m_pMainPlane) - m_planes.begin());
  return 1;
}

void CWorldMgr::SetPosition(int x, int y) {
  if (!m_pMainPlane) return;
  m_pMainPlane->SetPosition(x, y);
  // The other planes get the position read back from the main plane, not the requested one, so
  // they follow whatever position it settled on.
  for (CPlane* plane : m_planes)
    if (plane != m_pMainPlane) plane->SetPosition(m_pMainPlane->GetPositionX(), m_pMainPlane->GetPositionY());
}

void CWorldMgr::DrawPrePlanes(CVirtPage* page) {
  // The main plane itself belongs to this pass. Without a main plane the index is -1, so nothing
  // is drawn here and DrawPostPlanes draws all planes, over the objects.
  for (int i = 0; i <= m_nMainPlane && i < int(m_planes.size()); ++i) m_planes[size_t(i)]->Draw(page);
}

void CWorldMgr::DrawPostPlanes(CVirtPage* page) {
  for (int i = m_nMainPlane + 1; i < int(m_planes.size()); ++i) m_planes[size_t(i)]->Draw(page);
}

void CWorldMgr::Draw(CVirtPage* page, CDynamicMgr* objects) {
  // Interleaved drawing merges two lists in one pass, which relies on objects and planes both
  // being in ascending Z order. With planes at Z 0, 10, 20 and objects at 5, 10, 15 the order is
  // plane 0, object 5, plane 10, objects 10 and 15, plane 20; an object level with a plane is
  // drawn over it.
  if (IsFlagSet(WORLDF_INTERLEAVED) && objects && !m_planes.empty()) {
    CObList& list = objects->GetDynamics();
    POSITION pos = list.GetHeadPosition();
    m_planes[0]->Draw(page);
    for (size_t i = 1; i < m_planes.size(); ++i) {
      while (pos) {
        CDynamic* object = static_cast<CDynamic*>(list.GetAt(pos));
        if (object->GetZ() >= m_planes[i]->GetZ()) break;
        object->Draw(page);
        list.GetNext(pos);
      }
      m_planes[i]->Draw(page);
    }
    while (pos) static_cast<CDynamic*>(list.GetNext(pos))->Draw(page);
    return;
  }
  DrawPrePlanes(page);
  if (objects) objects->Draw(page);
  DrawPostPlanes(page);
}

void CWorldMgr::UpdateSizes() {
  if (m_pMainPlane) m_pMainPlane->UpdateSizes();
}

bool CWorldMgr::ValidateMapTiles(std::string* report) {
  if (report) report->clear();
  bool ok = true;
  // The call stands before "&& ok" so that later planes are still checked, and can still report,
  // after one has failed.
  for (CPlane* plane : m_planes) ok = plane->ValidateMapTiles(report) && ok;
  return ok;
}

void CWorldMgr::UpdateFillColors() {
  for (CPlane* plane : m_planes) plane->UpdateFillColor();
}

// ---- tile attributes ----

CBaseTrop* CWorldMgr::AddTrop(const BYTE* record, const BYTE* end) {
  CFenBlockReader r(record, end);
  int type = 0;
  // The type is only peeked at here; Init reads the record again from its start. The caller owns
  // the returned record.
  if (!r.Int(type) || type != CDoubleTrop::kType) return nullptr;
  CBaseTrop* trop = new CDoubleTrop;
  if (!trop->Init(record, end)) {
    delete trop;
    return nullptr;
  }
  return trop;
}

int CWorldMgr::AddTrops(const BYTE* block, const BYTE* end) {
  CFenBlockReader r(block, end);
  DWORD count = 0;
  r.Skip(8);
  r.Dword(count);
  r.Skip(20);
  if (!r.Ok()) return -1;
  // Every record is at least as long as a type-2 record, so a count the block cannot hold is
  // refused before anything is made.
  if (uint64_t(count) * CDoubleTrop::kSize > uint64_t(end - r.Pos())) return -1;
  std::vector<CBaseTrop*> made;
  const BYTE* p = r.Pos();
  for (DWORD n = 0; n < count; ++n) {
    CBaseTrop* trop = AddTrop(p, end);
    if (!trop) {
      for (CBaseTrop* t : made) delete t;
      return -1;
    }
    made.push_back(trop);
    // Each record states its own length, and that decides where the next one starts.
    p += trop->GetSizeOf();
  }
  // The old table is deleted only once all new records exist, so a refused block leaves it in use.
  for (CBaseTrop* t : m_trops) delete t;
  m_trops = std::move(made);
  return int(m_trops.size());
}

// ---- loading ----

namespace {

// The fields of a world header that loading reads.
struct WorldHeader {
  DWORD headerSize = 0;
  DWORD flags = 0;
  char name[64] = {};
  int startX = 0, startY = 0;
  DWORD numPlanes = 0;
  DWORD planesOffset = 0;
  DWORD tropsOffset = 0;
  DWORD dataSize = 0;
  DWORD fileWord = 0;
};

// The fixed fields end at 752; a header shorter than that cannot hold them.
constexpr DWORD kMinHeaderSize = 752;

// On refusal "why" receives the reason for the log line. The returns use the comma operator: the
// text is assigned, then false is returned.
bool ReadWorldHeader(const BYTE* data, DWORD size, WorldHeader& h, const char*& why) {
  CFenBlockReader r(data, data + size);
  r.Dword(h.headerSize);
  if (!r.Ok()) return why = "shorter than its header size word", false;
  if (h.headerSize > CWorldMgr::kHeaderSize) return why = "header size above 1524", false;
  // Both tests are needed: the stated size must cover the fixed fields, and the data must cover
  // the stated size, since Load later subtracts headerSize from size.
  if (h.headerSize < kMinHeaderSize || size < h.headerSize) return why = "header cut short", false;
  r.Skip(4);
  r.Dword(h.flags);
  r.Skip(4);
  // The name field starts at byte 16, after four dwords, and is 704 bytes long. Eight dwords
  // follow from byte 720, which puts the end of the fields at 752.
  char name[704];
  r.Bytes(name, sizeof(name));
  r.Int(h.startX);
  r.Int(h.startY);
  r.Skip(4);
  r.Dword(h.numPlanes);
  r.Dword(h.planesOffset);
  r.Dword(h.tropsOffset);
  r.Dword(h.dataSize);
  r.Dword(h.fileWord);
  if (!r.Ok()) return why = "header cut short", false;
  // Only the first 63 bytes of the name are kept, with a terminator added, so a name field without
  // one is still read within bounds.
  std::memcpy(h.name, name, sizeof(h.name) - 1);
  h.name[sizeof(h.name) - 1] = 0;
  return true;
}

// Checks every plane header and the tile attribute block against the file.
bool CheckLayout(const WorldHeader& h, const BYTE* file, DWORD size, CImageMgr* images, const char*& why) {
  // The offset is compared first so that the subtraction cannot wrap, and the product is formed in
  // 64 bits so that a huge plane count cannot wrap to a small one.
  if (h.numPlanes > 0 && (h.planesOffset > size || uint64_t(h.numPlanes) * VEX_PLANE_FILE_HDR_struct::kSize >
                                                        uint64_t(size - h.planesOffset)))
    return why = "plane headers run past the end", false;
  for (DWORD i = 0; i < h.numPlanes; ++i) {
    VEX_PLANE_FILE_HDR_struct plane;
    if (!plane.Read(file + h.planesOffset + i * VEX_PLANE_FILE_HDR_struct::kSize, file + size) ||
        !CPlane::Check(plane, file, size, images))
      return why = "bad plane header or plane data", false;
  }
  // Offset 0 means the world has no tile attribute block. The block's header is 8 + 4 + 20 = 32
  // bytes, with the record count in the middle.
  if (h.tropsOffset != 0) {
    if (h.tropsOffset >= size) return why = "tile attribute block past the end", false;
    CFenBlockReader r(file + h.tropsOffset, file + size);
    DWORD count = 0;
    r.Skip(8);
    r.Dword(count);
    r.Skip(20);
    if (!r.Ok() || uint64_t(count) * CDoubleTrop::kSize > r.Left()) return why = "tile attribute block cut short", false;
    for (DWORD n = 0; n < count; ++n) {
      // Stepping by a fixed size works because any record of another type ends the check.
      CFenBlockReader rec(r.Pos() + n * CDoubleTrop::kSize, file + size);
      int type = 0;
      if (!rec.Int(type) || type != CDoubleTrop::kType) return why = "tile attribute record of unknown type", false;
    }
  }
  return true;
}

}  // namespace

BOOL CWorldMgr::Load(const BYTE* data, DWORD size) {
  const char* why = "no data";
  WorldHeader h;
  std::unique_ptr<BYTE[]> inflated;
  const BYTE* file = data;
  DWORD fileSize = size;
  bool ok = data && ReadWorldHeader(data, size, h, why);
  if (ok && (h.flags & WORLDF_COMPRESSED)) {
    // The bytes after the header are one zlib stream that inflates to exactly the data size.
    if (h.dataSize == 0 || h.dataSize > kMaxDataSize) {
      why = "compressed data size out of range";
      ok = false;
    } else {
      // The inflated image keeps the header in front, so the plane and attribute offsets count
      // from byte 0 in both the packed and the plain form. The limit on dataSize above keeps this
      // sum within a DWORD.
      fileSize = h.headerSize + h.dataSize;
      inflated.reset(new BYTE[fileSize]);
      std::memcpy(inflated.get(), data, h.headerSize);
      uLongf out = h.dataSize;
      uLong in = size - h.headerSize;
      const int rc = uncompress2(inflated.get() + h.headerSize, &out, data + h.headerSize, &in);
      // zlib changes "out" from the room available to the bytes written, so a stream that inflates
      // to less than dataSize is refused too.
      if (rc != Z_OK || out != h.dataSize) {
        why = "compressed data does not inflate to its size";
        ok = false;
      }
      file = inflated.get();
    }
  }
  ok = ok && CheckLayout(h, file, fileSize, m_pVex ? m_pVex->GetImageMgr() : nullptr, why);
  if (!ok) {
    g_Log.printf("WARNING - world: refused (%s); the current world stays\n", why);
    return 0;
  }
  // Nothing of the current world is touched before this point, so the refusals above leave it as
  // it was.
  Unload();
  // Cleared first because a file image may be shorter than the 1524 bytes kept; the tail then
  // reads as zeros.
  std::memset(m_header, 0, sizeof(m_header));
  std::memcpy(m_header, file, std::min<size_t>(fileSize, kHeaderSize));
  SetName(h.name);
  SetFlags(h.flags);
  m_dwFileWord = h.fileWord;
  const RECT view = m_rcView;
  for (DWORD i = 0; i < h.numPlanes; ++i) {
    VEX_PLANE_FILE_HDR_struct plane;
    plane.Read(file + h.planesOffset + i * VEX_PLANE_FILE_HDR_struct::kSize, file + fileSize);
    if (!AddPlane(&plane, file, fileSize, &view)) {
      g_Log.printf("WARNING - world %s: plane %u could not be made\n", m_szName, unsigned(i));
      return 0;
    }
  }
  if (h.tropsOffset != 0 && AddTrops(file + h.tropsOffset, file + fileSize) < 0) return 0;
  // Comes after the planes are made, because SetPosition does nothing without a main plane.
  SetPosition(h.startX, h.startY);
  return 1;
}

BOOL CWorldMgr::Load(const char* path) {
  if (!path) return 0;
  CFile f;
  if (!f.Open(path, 0)) return 0;
  const uint64_t length = f.GetLength();
  if (length > kMaxDataSize + kHeaderSize) return 0;
  std::vector<BYTE> bytes(static_cast<size_t>(length));
  // A short read fails here. An empty file skips the read and is refused by Load.
  if (!bytes.empty() && f.Read(bytes.data(), UINT(bytes.size())) != bytes.size()) return 0;
  return Load(bytes.data(), DWORD(bytes.size()));
}

BOOL CWorldMgr::Load(CRezItm* item) {
  if (!item) return 0;
  const BYTE* data = item->Load();
  if (!data) return 0;
  const BOOL ok = Load(data, item->GetSize());
  // The item is released whether or not the load succeeded.
  item->UnLoad();
  return ok;
}

BOOL CWorldMgr::GetWorldHeader(const char* path, BYTE (&header)[kHeaderSize]) {
  if (!path) return 0;
  CFile f;
  // Reads a full 1524 bytes whatever size the header states, so a shorter file yields no header.
  if (!f.Open(path, 0) || f.Read(header, kHeaderSize) != kHeaderSize) return 0;
  CFenBlockReader r(header, header + kHeaderSize);
  DWORD size = 0;
  r.Dword(size);
  return size <= kHeaderSize;
}

BOOL CWorldMgr::GetWorldName(const char* path, char* name, size_t size) {
  if (!path || !name || size == 0) return 0;
  BYTE header[kHeaderSize];
  if (!GetWorldHeader(path, header)) return 0;
  const char* text = reinterpret_cast<const char*>(header + 16);
  // Byte 16 is where ReadWorldHeader finds the name too. The length search stops at the end of the
  // 704-byte field, and one byte of the caller's buffer is kept for the terminator.
  const size_t n = std::min(strnlen(text, 704), size - 1);
  std::memcpy(name, text, n);
  name[n] = 0;
  return 1;
}

DWORD CWorldMgr::Compress(const BYTE* data, DWORD size, BYTE* out, DWORD outSize) {
  if (!data || !out) return 0;
  // zlib takes n as the room in the output and returns the compressed length in it; output that
  // does not fit gives 0.
  uLongf n = outSize;
  return compress(out, &n, data, size) == Z_OK ? DWORD(n) : 0;
}

// The world manager's view rectangle, sizes and save block.
#include "vex/WorldMgr.h"

#include <cstring>

#include "vex/Archiver.h"
#include "vex/Plane.h"

CWorldMgr::CWorldMgr(CVex* vex, DWORD id, DWORD flags) : CVexObj(vex, id, flags) {
  m_rcView.left = int(0x80000000);
  InitSizes();
}

CWorldMgr::~CWorldMgr() { CWorldMgr::Term(); }

void CWorldMgr::InitSizes() {
  m_sizes[0] = {500, 250};
  m_sizes[1] = {1000, 1000};
  m_sizes[2] = {250, 125};
  m_sizes[3] = {1600, 1200};
  m_sizes[4] = {2560, 1920};
  m_sizes[5] = {768, 576};
}

BOOL CWorldMgr::Init(int width, int height) {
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

void CWorldMgr::Term() {
  for (CPlane* plane : m_planes) delete plane;
  m_planes.clear();
  m_pMainPlane = nullptr;
  m_nMainPlane = -1;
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

int CWorldMgr::Archive(CArchiver* archiver, int phase, DWORD value, intptr_t context) {
  if (!archiver) return 0;
  if (phase == ARCHIVE_SAVE) {
    char block[128] = {};
    std::memcpy(block, m_szName, sizeof(m_szName));
    if (archiver->Write(block, sizeof(block)) != sizeof(block)) return 0;
  } else if (phase == ARCHIVE_LOAD) {
    char block[128];
    if (archiver->Read(block, sizeof(block)) != sizeof(block)) return 0;
    // The name keeps what fits, always terminated.
    std::memcpy(m_szName, block, sizeof(m_szName) - 1);
    m_szName[sizeof(m_szName) - 1] = 0;
  }
  return m_pMainPlane ? m_pMainPlane->Archive(archiver, phase, value, context) : 0;
}

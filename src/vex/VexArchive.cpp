// Engine save files: the header and the order in which the application, the objects and the
// world write and read their parts.
#include <cstring>
#include <ctime>

#include "vex/BlockIO.h"
#include "vex/DynamicMgr.h"
#include "vex/FileArchiver.h"
#include "vex/Vex.h"
#include "vex/WorldMgr.h"

namespace {

bool WriteHeader(CArchiver& archiver, const VexArchiveHdr_struct& h) {
  BlockIO b(VEX_ARCHIVE_HEADER_SIZE);
  b.Put(0, h.dwVersion);
  b.Put(4, h.dwMonth);
  b.Put(8, h.dwDay);
  b.Put(12, h.dwYear);
  b.PutText(16, 256, h.szDescription);
  b.Put(272, h.dwNumObjects);
  b.Put(276, h.dwBrand);
  return archiver.Write(b.Data(), b.Size()) == b.Size();
}

bool ReadHeader(CArchiver& archiver, VexArchiveHdr_struct& h) {
  BlockIO b(VEX_ARCHIVE_HEADER_SIZE);
  if (archiver.Read(b.Data(), b.Size()) != b.Size()) return false;
  h.dwVersion = b.Get(0);
  h.dwMonth = b.Get(4);
  h.dwDay = b.Get(8);
  h.dwYear = b.Get(12);
  b.GetText(16, 256, h.szDescription);
  h.dwNumObjects = b.Get(272);
  h.dwBrand = b.Get(276);
  return true;
}

}  // namespace

int CVex::Save(APPARCHIVEFUNC func, const char* path, const char* description, DWORD archiveFlags) {
  if (!path) return 0;
  m_pfnAppArchive = func;
  if (!m_pDynamicMgr || !m_pWorldMgr) return 0;
  CFileArchiver archiver;
  archiver.Init(path, 0, 0);
  if (!archiver.Open()) return 0;
  VexArchiveHdr_struct header;
  header.dwVersion = 1;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  header.dwMonth = DWORD(local.tm_mon + 1);
  header.dwDay = DWORD(local.tm_mday);
  header.dwYear = DWORD(local.tm_year + 1900);
  if (description) {
    std::strncpy(header.szDescription, description, 255);
    header.szDescription[255] = 0;
  }
  header.dwNumObjects = DWORD(m_pDynamicMgr->GetNumDynamicsToSave());
  header.dwBrand = CDynamic::GetStaticBrand();
  if (!WriteHeader(archiver, header)) return 0;
  CDynamicMgr& objects = *m_pDynamicMgr;
  CWorldMgr& world = *m_pWorldMgr;
  const bool ok = CallAppArchive(&archiver, 1, 0, 0) && objects.WriteObjectHeaders(&archiver, archiveFlags) &&
                  CallAppArchive(&archiver, 3, 0, 0) && objects.BroadcastArchive(&archiver, 3, archiveFlags) &&
                  world.Archive(&archiver, 3, 0, 0) && CallAppArchive(&archiver, 4, 0, 0) &&
                  objects.WriteObjects(&archiver, archiveFlags) && world.Archive(&archiver, 4, 0, 0) &&
                  CallAppArchive(&archiver, 5, 0, 0) && objects.BroadcastArchive(&archiver, 5, archiveFlags) &&
                  world.Archive(&archiver, 5, 0, 0);
  if (!ok) return 0;
  return archiver.Close();
}

int CVex::Load(APPARCHIVEFUNC func, const char* path, DWORD archiveFlags) {
  if (!path) return 0;
  m_pfnAppArchive = func;
  if (!m_pDynamicMgr || !m_pWorldMgr) return 0;
  CFileArchiver archiver;
  archiver.Init(path, 1, 0);
  if (!archiver.Open()) return 0;
  VexArchiveHdr_struct header;
  if (!ReadHeader(archiver, header)) return 0;
  const intptr_t context = reinterpret_cast<intptr_t>(&header);
  if (!CallAppArchive(&archiver, 2, archiveFlags, context)) return 0;
  CDynamic::SetStaticBrand(header.dwBrand);
  m_pDynamicMgr->RemoveAll();
  CDynamicMgr& objects = *m_pDynamicMgr;
  CWorldMgr& world = *m_pWorldMgr;
  const bool ok = objects.ReadObjectHeaders(&archiver, int(header.dwNumObjects)) &&
                  CallAppArchive(&archiver, 6, archiveFlags, context) &&
                  objects.BroadcastArchive(&archiver, 6, archiveFlags) && world.Archive(&archiver, 6, 0, 0) &&
                  CallAppArchive(&archiver, 7, archiveFlags, context) &&
                  objects.ReadObjects(&archiver, int(header.dwNumObjects), archiveFlags) &&
                  world.Archive(&archiver, 7, 0, 0) && CallAppArchive(&archiver, 8, archiveFlags, context) &&
                  objects.BroadcastArchive(&archiver, 8, archiveFlags) && world.Archive(&archiver, 8, 0, 0);
  if (!ok) return 0;
  DeactivateObjects();
  return 1;
}

int CVex::LoadHeader(const char* path, VexArchiveHdr_struct* header, void* extra, DWORD extraSize, DWORD) {
  if (!path || !header) return 0;
  CFileArchiver archiver;
  archiver.Init(path, 1, 0);
  if (!archiver.Open() || !ReadHeader(archiver, *header)) return 0;
  if (extra && extraSize) archiver.Read(extra, extraSize);
  return 1;
}

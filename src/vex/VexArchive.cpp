// Engine save files: the header and the order in which the application, the objects and the
// world write and read their parts.
#include <cstring>
#include <ctime>

#include <set>

#include "base/fen/FenBlock.h"
#include "base/fen/FenLog.h"
#include "vex/LogicMgr.h"
#include "vex/DynamicMgr.h"
#include "vex/FileArchiver.h"
#include "vex/Vex.h"
#include "vex/WorldMgr.h"

namespace {

// Writes and reads engine save files as a fixed header followed by blocks from the application,
// the objects and the world. Save and Load run matching chains of steps, and the order of these
// steps is the file format. Save's application phases 1, 3, 4 and 5 are read back as phases 2, 6,
// 7 and 8. Load checks the header and the object headers before it removes any running object, and
// Save discards its output when a step fails.
bool WriteHeader(CArchiver& archiver, const VexArchiveHdr_struct& h) {
  BYTE block[VEX_ARCHIVE_HEADER_SIZE];
  CFenBlockWriter w(block, block + sizeof(block));
  w.Dword(h.dwVersion);
  w.Dword(h.dwMonth);
  w.Dword(h.dwDay);
  w.Dword(h.dwYear);
  w.Text(h.szDescription, sizeof(h.szDescription));
  w.Dword(h.dwNumObjects);
  w.Dword(h.dwBrand);
  // Four numbers, 256 bytes of text and two more numbers make 16 + 256 + 8 = 280 bytes; these 8
  // zeros fill the block to 288.
  w.Zeros(8);
  return w.Ok() && archiver.Write(block, sizeof(block)) == sizeof(block);
}

bool ReadHeader(CArchiver& archiver, VexArchiveHdr_struct& h) {
  BYTE block[VEX_ARCHIVE_HEADER_SIZE];
  // The whole block is taken at once, so the archive stands at the first application block
  // afterwards, even though the last 8 bytes are not looked at.
  if (archiver.Read(block, sizeof(block)) != sizeof(block)) return false;
  CFenBlockReader r(block, block + sizeof(block));
  r.Dword(h.dwVersion);
  r.Dword(h.dwMonth);
  r.Dword(h.dwDay);
  r.Dword(h.dwYear);
  // A description that fills its field without a terminator keeps its first 255 characters.
  r.Bytes(h.szDescription, sizeof(h.szDescription));
  h.szDescription[sizeof(h.szDescription) - 1] = 0;
  r.Dword(h.dwNumObjects);
  r.Dword(h.dwBrand);
  return r.Ok();
}

// Reads the object headers ahead and checks what recreating them needs: a known type, a
// terminated and registered behaviour name, a brand of its own. The read position is put back.
bool CheckObjectHeaders(CFileArchiver& archiver, DWORD count, CLogicMgr* logics, const char*& why) {
  // Kept because ReadObjectHeaders has to read the same bytes again after this check.
  const DWORD start = archiver.GetPosition();
  // The product is formed in 64 bits, since a damaged count near 4 billion would wrap in 32 bits
  // and could pass as small. Testing it first also keeps the loop from running on an absurd count.
  if (uint64_t(count) * (CDynamicMgr::kHeaderSize + 4) > archiver.GetSize() - start)
    return why = "more objects than the file can hold", false;
  // Collects the brands seen so far; insert reports false in second when a brand is already
  // present.
  std::set<DWORD> brands;
  bool ok = true;
  for (DWORD n = 0; n < count && ok; ++n) {
    BYTE record[CDynamicMgr::kHeaderSize];
    if (archiver.Read(record, sizeof(record)) != sizeof(record)) {
      why = "object headers cut short";
      ok = false;
      break;
    }
    CFenBlockReader r(record, record + sizeof(record));
    DWORD id = 0, brand = 0, type = 0;
    char name[128];
    r.Dword(id);
    r.Dword(brand);
    r.Dword(type);
    r.Skip(8);
    // The name is tested first because the registry lookup below needs a terminated string.
    if (!r.Text(name, sizeof(name))) {
      why = "behaviour name without its terminator";
      ok = false;
    } else if (type != VEXTYPE_SPRITE && type != VEXTYPE_PROG && type != VEXTYPE_MULTISPRITE &&
               type != VEXTYPE_CUSTOMSPRITE) {
      why = "object of a type that cannot be loaded";
      ok = false;
    } else if (brand == 0 || !brands.insert(brand).second) {
      why = "object brand missing or repeated";
      ok = false;
    } else if (!logics || !logics->GetLogic(name)) {
      why = "behaviour not registered";
      ok = false;
    }
  }
  // Reached after a failure in the loop as well as after success. The early return above has read
  // nothing and needs no seek.
  archiver.Seek(start);
  return ok;
}

}  // namespace

int CVex::Save(APPARCHIVEFUNC func, const char* path, const char* description, DWORD archiveFlags) {
  if (!path) return 0;
  // The callback is stored in the engine, where CallAppArchive finds it, and it stays set after
  // the save.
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
  // The C library counts months from 0 and years from 1900, so a tm_mon of 0 is stored as 1 and a
  // tm_year of 100 as 2000.
  header.dwMonth = DWORD(local.tm_mon + 1);
  header.dwDay = DWORD(local.tm_mday);
  header.dwYear = DWORD(local.tm_year + 1900);
  if (description) {
    // strncpy adds no terminator when the text fills the limit, so the last byte is set by hand. A
    // description of 300 characters keeps its first 255.
    std::strncpy(header.szDescription, description, 255);
    header.szDescription[255] = 0;
  }
  // Load uses this count for both the object headers and the object data, so it must equal the
  // number of objects the write steps below put out.
  header.dwNumObjects = DWORD(m_pDynamicMgr->GetNumDynamicsToSave());
  header.dwBrand = CDynamic::GetStaticBrand();
  // A save that fails at any step is discarded, so the file keeps its previous content.
  if (!WriteHeader(archiver, header)) return archiver.Discard(), 0;
  CDynamicMgr& objects = *m_pDynamicMgr;
  CWorldMgr& world = *m_pWorldMgr;
  // The && chain stops at the first step that returns 0. A step added, removed or moved here needs
  // the same change in Load, or the blocks after it are read from the wrong position.
  const bool ok = CallAppArchive(&archiver, 1, 0, 0) && objects.WriteObjectHeaders(&archiver, archiveFlags) &&
                  CallAppArchive(&archiver, 3, 0, 0) && objects.BroadcastArchive(&archiver, 3, archiveFlags) &&
                  world.Archive(&archiver, 3, 0, 0) && CallAppArchive(&archiver, 4, 0, 0) &&
                  objects.WriteObjects(&archiver, archiveFlags) && world.Archive(&archiver, 4, 0, 0) &&
                  CallAppArchive(&archiver, 5, 0, 0) && objects.BroadcastArchive(&archiver, 5, archiveFlags) &&
                  world.Archive(&archiver, 5, 0, 0);
  if (!ok) {
    archiver.Discard();
    return 0;
  }
  // The save counts as successful only if closing the file succeeds too.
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
  if (!ReadHeader(archiver, header)) {
    g_Log.printf("WARNING - engine save %s: refused (header cut short)\n", path);
    return 0;
  }
  // The application sees the header through this address. It points to a local, so it is valid
  // only until Load returns.
  const intptr_t context = reinterpret_cast<intptr_t>(&header);
  // The application's first block lies directly behind the file header and has to be consumed
  // before the object headers can be checked. The callback therefore runs even for a file that is
  // refused afterwards.
  if (!CallAppArchive(&archiver, 2, archiveFlags, context)) return 0;
  // Damage in the object headers is found before anything of the running engine is removed.
  const char* why = nullptr;
  if (header.dwVersion != 1) {
    g_Log.printf("WARNING - engine save %s: refused (format version %u)\n", path, unsigned(header.dwVersion));
    return 0;
  }
  if (!CheckObjectHeaders(archiver, header.dwNumObjects, m_pLogicMgr, why)) {
    g_Log.printf("WARNING - engine save %s: refused (%s); the engine is unchanged\n", path, why);
    return 0;
  }
  // Restores the brand value that Save took from CDynamic, before any object is recreated.
  CDynamic::SetStaticBrand(header.dwBrand);
  // From here on there is no way back: the old objects are gone, and a failing step below leaves
  // whatever was loaded up to then.
  m_pDynamicMgr->RemoveAll();
  CDynamicMgr& objects = *m_pDynamicMgr;
  CWorldMgr& world = *m_pWorldMgr;
  // Object headers come first and object data later, so the phase 6 steps run between the two.
  const bool ok = objects.ReadObjectHeaders(&archiver, int(header.dwNumObjects)) &&
                  CallAppArchive(&archiver, 6, archiveFlags, context) &&
                  objects.BroadcastArchive(&archiver, 6, archiveFlags) && world.Archive(&archiver, 6, 0, 0) &&
                  CallAppArchive(&archiver, 7, archiveFlags, context) &&
                  objects.ReadObjects(&archiver, int(header.dwNumObjects), archiveFlags) &&
                  world.Archive(&archiver, 7, 0, 0) && CallAppArchive(&archiver, 8, archiveFlags, context) &&
                  objects.BroadcastArchive(&archiver, 8, archiveFlags) && world.Archive(&archiver, 8, 0, 0);
  if (!ok) {
    g_Log.printf("WARNING - engine save %s: a damaged object record or block ended the load\n", path);
    return 0;
  }
  // Runs only after the whole chain has succeeded, when objects and world have both been read.
  DeactivateObjects();
  return 1;
}

int CVex::LoadHeader(const char* path, VexArchiveHdr_struct* header, void* extra, DWORD extraSize, DWORD) {
  if (!path || !header) return 0;
  CFileArchiver archiver;
  archiver.Init(path, 1, 0);
  if (!archiver.Open() || !ReadHeader(archiver, *header)) return 0;
  // These bytes follow the file header directly, which is where Save's phase 1 callback wrote, so
  // a caller can fetch the application's own data without loading the engine.
  if (extra && extraSize) archiver.Read(extra, extraSize);
  return 1;
}

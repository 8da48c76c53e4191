// Behaviour delays, the per-object copy of a registered behaviour and its save record.
#include "vex/Logic.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/fen/FenRecycler.h"
#include "vex/Archiver.h"
#include "vex/Dynamic.h"
#include "vex/DynamicMgr.h"
#include "vex/Vex.h"

namespace {
// Holds the working state of one behaviour: a time delay and a frame delay, numbered slots, a raw
// byte block, an owned user object and a link to a related object. Archive picks the step for each
// phase and then passes the phase on to the user object. The phases depend on their order: PreSave
// notes the related object's brand that Save writes, and PostLoad turns the brand that Load read
// back into a pointer.
constinit CFenRecycler s_logicBlocks{sizeof(CLogic), 512};
}  // namespace

// The size is that of the object really being made, which a derived class can make larger than the
// sizeof(CLogic) given to the recycler.
void* CLogic::operator new(std::size_t size) { return s_logicBlocks.Take(size); }
void CLogic::operator delete(void* block, std::size_t size) noexcept { s_logicBlocks.Give(block, size); }
void CLogic::ReserveBlocks(std::size_t count) { s_logicBlocks.Reserve(count); }

// The empty braces initialise the slot fields, so GetSlot and Save do not read indeterminate
// bytes.
CLogic::CLogic(CVex* vex, DWORD id, DWORD flags) : CVexObj(vex, id, flags), LogicSlots{} {}

CLogic::~CLogic() { CLogic::Term(); }

BOOL CLogic::Init(LOGICFUNC function, DWORD flags) {
  // Refused before anything is changed, so a failed Init leaves the behaviour as it was.
  if (!function) return 0;
  m_pFunction = function;
  ReleaseUserBlock();
  delete m_pUser;
  m_pUser = nullptr;
  m_dwTimeDelay = 0;
  m_dwFrameDelay = 0;
  m_dwObjFlags = flags;
  m_dwFlags = 0;
  m_nX1 = m_nX2 = m_nY1 = m_nY2 = 0;
  m_pData1 = m_pData2 = nullptr;
  return 1;
}

void CLogic::Term() {
  m_pFunction = nullptr;
  ReleaseUserBlock();
  delete m_pUser;
  m_pUser = nullptr;
  // The related object is not owned: the link is dropped, not deleted.
  m_pRelated = nullptr;
}

void CLogic::ReleaseUserBlock() {
  delete[] m_pUserBlock;
  m_pUserBlock = nullptr;
  m_dwUserBlockSize = 0;
}

CUserBase* CLogic::SetUserClass(CUserBase* user) {
  // Setting the same object again must not delete it; another one, or null, replaces and deletes
  // the old.
  if (user != m_pUser) delete m_pUser;
  return m_pUser = user;
}

BYTE* CLogic::AllocUserBlock(DWORD size) {
  // The old block goes even when the new size is 0, so earlier pointers into it are invalid after
  // any call.
  ReleaseUserBlock();
  if (size == 0) return nullptr;
  m_pUserBlock = new BYTE[size]();
  m_dwUserBlockSize = size;
  return m_pUserBlock;
}

// Reads the slot fields as raw 4-byte values, slot 3 at byte 12, so their order in LogicSlots
// fixes both the slot numbers and the saved layout. An index out of range gives 0.
DWORD CLogic::GetSlot(int index) const {
  DWORD v = 0;
  if (index >= 0 && index < kNumSlots)
    std::memcpy(&v, reinterpret_cast<const BYTE*>(static_cast<const LogicSlots*>(this)) + index * 4, 4);
  return v;
}

void CLogic::SetSlot(int index, DWORD value) {
  if (index >= 0 && index < kNumSlots)
    std::memcpy(reinterpret_cast<BYTE*>(static_cast<LogicSlots*>(this)) + index * 4, &value, 4);
}

int CLogic::DecTimeDelay(DWORD elapsed) {
  if (m_dwTimeDelay == 0) return 0;
  if (elapsed > 100 && m_pVex && m_pVex->IsFlagSet(VEXF_CAPTIMEDELAY)) elapsed = 100;
  // With a delay of 250 and steps of 100, the calls leave 150, 50 and 0 and answer 1, 1 and 0.
  if (m_dwTimeDelay > elapsed) {
    m_dwTimeDelay -= elapsed;
    return 1;
  }
  m_dwTimeDelay = 0;
  return 0;
}

int CLogic::DecFrameDelay() {
  if (m_dwFrameDelay == 0) return 0;
  --m_dwFrameDelay;
  return 1;
}

// The frame delay counts only once the time delay is over, starting in the very call that ends it.
int CLogic::UpdateDelays(DWORD elapsed) {
  if (DecTimeDelay(elapsed) == 1) return 1;
  return DecFrameDelay();
}

int CLogic::Archive(CArchiver* archiver, int phase, DWORD value, intptr_t context) {
  if (!archiver) return 0;
  int ok = 1;
  switch (phase) {
    case ARCHIVE_PRESAVE: ok = PreSave(archiver); break;
    case ARCHIVE_SAVE: ok = Save(archiver); break;
    case ARCHIVE_LOAD: ok = Load(archiver); break;
    case ARCHIVE_POSTLOAD: ok = PostLoad(archiver); break;
    default: break;
  }
  if (!ok) return 0;
  // Load does not create a user object, so one must already be set for its part to be read.
  if (m_pUser && !m_pUser->Archive(archiver, phase, value, context)) return 0;
  return 1;
}

int CLogic::PreSave(CArchiver* archiver) {
  if (!archiver) return 0;
  m_dwRelatedBrand = m_pRelated ? m_pRelated->GetBrand() : 0;
  return 1;
}

// Load reads the fields in this same order; change both together.
int CLogic::Save(CArchiver* archiver) {
  if (!archiver) return 0;
  bool ok = archiver->WriteDword(m_dwState) && archiver->WriteDword(m_dwTimeDelay) &&
            archiver->WriteDword(m_dwFrameDelay);
  for (int i = 0; ok && i < kNumSlots; ++i) ok = archiver->WriteDword(GetSlot(i));
  ok = ok && archiver->WriteDword(m_dwRelatedBrand) && archiver->WriteDword(m_dwUserBlockSize);
  if (ok && m_dwUserBlockSize) ok = archiver->Write(m_pUserBlock, m_dwUserBlockSize) == m_dwUserBlockSize;
  return ok ? 1 : 0;
}

int CLogic::Load(CArchiver* archiver) {
  if (!archiver) return 0;
  DWORD state, timeDelay, frameDelay, slots[kNumSlots], brand, size;
  bool ok = archiver->ReadDword(state) && archiver->ReadDword(timeDelay) && archiver->ReadDword(frameDelay);
  for (int i = 0; ok && i < kNumSlots; ++i) ok = archiver->ReadDword(slots[i]);
  ok = ok && archiver->ReadDword(brand) && archiver->ReadDword(size);
  if (!ok) return 0;
  // The block is read into a buffer of its own first, so a short file leaves the
  // behaviour as it was; it grows as the bytes arrive, so a damaged size cannot ask for
  // more memory than the file holds.
  std::vector<BYTE> block;
  for (DWORD done = 0; done < size;) {
    // A size of 150000 arrives as 65536, 65536 and 18928 bytes.
    const DWORD chunk = std::min<DWORD>(size - done, 65536);
    block.resize(size_t(done) + chunk);
    if (archiver->Read(block.data() + done, chunk) != chunk) return 0;
    done += chunk;
  }
  m_dwState = state;
  m_dwTimeDelay = timeDelay;
  m_dwFrameDelay = frameDelay;
  for (int i = 0; i < kNumSlots; ++i) SetSlot(i, slots[i]);
  m_dwRelatedBrand = brand;
  ReleaseUserBlock();
  if (size) std::memcpy(AllocUserBlock(size), block.data(), size);
  return 1;
}

int CLogic::PostLoad(CArchiver* archiver) {
  if (!archiver) return 0;
  if (m_dwRelatedBrand != 0) {
    CDynamicMgr* mgr = m_pVex ? m_pVex->GetDynamicMgr() : nullptr;
    // Without a manager the link becomes null.
    m_pRelated = mgr ? mgr->GetWorldDynamicFromBrand(m_dwRelatedBrand) : nullptr;
  }
  return 1;
}

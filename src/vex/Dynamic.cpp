// Dynamic objects: taking over a registered behaviour, Z changes, notices and collisions.
#include "vex/Dynamic.h"

#include <algorithm>
#include <cstring>

#include "vex/Archiver.h"
#include "vex/BlockIO.h"
#include "vex/DynamicIDIndex.h"
#include "vex/DynamicMgr.h"
#include "vex/CustomSprite.h"
#include "vex/LogicMgr.h"
#include "vex/Vex.h"

// Gives objects their behaviour, collision roles and save records. The object owns four CLogic
// instances, its own and three roles, and fills them by copying the function of a registered one,
// so the registered logic is never owned here. Updates, hits, attacks, bumps and save notices all
// end in calling such a function with the object. Saving runs through Archive, where PreSave turns
// the elevator pointer into a brand before Save writes it and PostLoad turns it back after Load.
// The brand counter starts at 1, as brand 0 stands for no elevator.
DWORD CDynamic::s_dwBrand = 1;

CDynamic::CDynamic(CVex* vex, DWORD id, DWORD flags) : CVisual(vex, id, flags) {
  m_pLogic = new CLogic(vex, id, 0);
  m_dwBrand = s_dwBrand++;
}

// Leaves the id index first, while the object is still whole; otherwise the index would keep a
// pointer to a destroyed object.
CDynamic::~CDynamic() {
  if (m_pIDIndex) m_pIDIndex->Remove(this);
  CDynamic::Term();
}

// Files the object again under its new id, but only if it is already listed in an index.
void CDynamic::IDChanged() {
  if (m_pIDIndex) m_pIDIndex->Add(this);
}

// Can run twice, as it does when a derived destructor calls it before this class's own: the
// pointers are null by then and deleting null does nothing. Init fails after Term, since m_pLogic
// is created only in the constructor.
void CDynamic::Term() {
  delete m_pLogic;
  delete m_pHitLogic;
  delete m_pAttackLogic;
  delete m_pBumpLogic;
  m_pLogic = m_pHitLogic = m_pAttackLogic = m_pBumpLogic = nullptr;
  m_eraseLocation.Term();
  CVisual::Term();
}

BOOL CDynamic::Init(int x, int y, int z, CLogic* logic) {
  CVisual::Init(x, y);
  m_nZ = z;
  m_nStartX = x;
  m_nStartY = y;
  m_nStartZ = z;
  m_nMoveResX = m_nMoveResY = 10;
  m_dwGeneral = 0;
  for (int& w : m_nWorld) w = 0;
  m_nWorld2[0] = m_nWorld2[1] = 0;
  m_nDamage = m_nHitPoints = 0;
  m_nSpeedX = m_nSpeedY = 0;
  m_nLastWord = 0;
  m_eraseLocation.Init();
  // A failure here returns 0 with the position and counters already reset, but the old role logics
  // and partners still in place.
  if (!logic || !m_pLogic || !m_pLogic->Init(logic->GetFunction(), logic->GetFlags())) return 0;
  delete m_pHitLogic;
  delete m_pAttackLogic;
  delete m_pBumpLogic;
  m_pHitLogic = m_pAttackLogic = m_pBumpLogic = nullptr;
  m_pHitPartner = m_pAttackPartner = m_pBumpPartner = nullptr;
  m_dwHitType = m_dwHitTypeFlags = m_dwAttackTypeFlags = m_dwBumpTypeFlags = 0;
  // Only the left edge is reset, to the marker value the header also uses as the default; the
  // other edges keep their old numbers.
  m_rcMove.left = m_rcHit.left = m_rcAttack.left = VEX_NOPOS;
  m_thing.Set(this, x, y);
  // Flag 0x1 wins when the logic carries both grid flags.
  if (logic->IsFlagSet(0x1))
    SetFlag(OBJF_BIGGRID);
  else if (logic->IsFlagSet(0x2))
    SetFlag(OBJF_SMALLGRID);
  return 1;
}

// Only marks the object for re-sorting; its list position is not touched here. An unchanged Z
// returns early and so asks for no sort.
void CDynamic::SetZ(int z) {
  if (z == m_nZ) return;
  m_nZ = z;
  SetFlag(OBJF_RESORT);
}

int CDynamic::UpdateLogic() {
  if (!m_pLogic || !m_pLogic->GetFunction()) return 0;
  return m_pLogic->GetFunction()(this);
}

// Runs the behaviour once in a temporary state. With state 5 and notice 80, a behaviour that
// leaves 80 in place goes back to 5, while one that sets 7 stays in 7. The behaviour's return
// value is dropped.
int CDynamic::CallLogicState(DWORD state) {
  if (!m_pLogic) return 0;
  const DWORD previous = m_pLogic->GetState();
  m_pLogic->SetState(state);
  UpdateLogic();
  // The behaviour may have gone with its object's destruction only through a manager,
  // which never calls notices this way, so the logic is still ours here.
  if (m_pLogic && m_pLogic->GetState() == state) m_pLogic->SetState(previous);
  return 1;
}

// Reuses the role's CLogic if there is one, else creates it, and takes just the function, with
// flags 0. A null `registered`, such as an unknown name gives, returns 0 and leaves the role as it
// was.
int CDynamic::SetRoleLogic(CLogic*& role, CLogic* registered) {
  if (!registered) return 0;
  if (role)
    role->Term();
  else
    role = new CLogic(m_pVex, m_dwID, 0);
  return role->Init(registered->GetFunction(), 0);
}

static CLogic* FindLogic(CVex* vex, const char* name) {
  CLogicMgr* mgr = vex ? vex->GetLogicMgr() : nullptr;
  return mgr ? mgr->GetLogic(name) : nullptr;
}

int CDynamic::SetHitLogic(const char* name) { return SetHitLogic(FindLogic(m_pVex, name)); }
int CDynamic::SetAttackLogic(const char* name) { return SetAttackLogic(FindLogic(m_pVex, name)); }
int CDynamic::SetBumpLogic(const char* name) { return SetBumpLogic(FindLogic(m_pVex, name)); }

// With OBJF_HITPOINTS set, damage replaces the hit behaviour, which is then not called. From 10
// points, a hit of 4 returns 6; another of 6 reaches 0, sets the killed state and returns it. A
// null `other` does no damage.
int CDynamic::DoHit(CDynamic* other) {
  if (IsFlagSet(OBJF_HITPOINTS)) {
    m_nHitPoints -= other ? other->GetDamage() : 0;
    if (m_nHitPoints > 0) return m_nHitPoints;
    if (m_pLogic) m_pLogic->SetState(LOGIC_STATE_KILLED);
    return int(LOGIC_STATE_KILLED);
  }
  if (!m_pHitLogic || !m_pHitLogic->GetFunction()) return 0;
  m_pHitPartner = other;
  return m_pHitLogic->GetFunction()(this);
}

int CDynamic::DoAttack(CDynamic* other) {
  if (!m_pAttackLogic || !m_pAttackLogic->GetFunction()) return 0;
  m_pAttackPartner = other;
  return m_pAttackLogic->GetFunction()(this);
}

// Without a bump behaviour the answer is 1, unlike DoHit and DoAttack, which answer 0.
int CDynamic::DoBump(CDynamic* other) {
  if (!m_pBumpLogic || !m_pBumpLogic->GetFunction()) return 1;
  m_pBumpPartner = other;
  return m_pBumpLogic->GetFunction()(this);
}

// Moves a rectangle relative to the object into its coordinates: at X 100, edges -10 and 10 become
// 90 and 110. `out` may be `rect` itself, as each edge is read before it is written.
void CDynamic::PositionRect(const RECT& rect, RECT* out) const {
  if (!out) return;
  out->left = rect.left + m_nX;
  out->right = rect.right + m_nX;
  out->top = rect.top + m_nY;
  out->bottom = rect.bottom + m_nY;
}

int CDynamic::Archive(CArchiver* archiver, int phase, DWORD value, intptr_t context) {
  if (!archiver || !m_pLogic) return 0;
  // The notices let the behaviour prepare and read its slots around its record.
  int ok = 1;
  switch (phase) {
    // The object's own step comes first, then the notice, then the logic's record below; a failed
    // step skips the rest. Saving and loading must keep this same order for the stream to match.
    case ARCHIVE_PRESAVE: ok = PreSave(archiver) && CallLogicState(80); break;
    case ARCHIVE_SAVE: ok = Save(archiver) && CallLogicState(81); break;
    case ARCHIVE_LOAD: ok = Load(archiver) && CallLogicState(82); break;
    case ARCHIVE_POSTLOAD: ok = PostLoad(archiver) && CallLogicState(83); break;
    default: break;
  }
  if (!ok) return 0;
  return m_pLogic->Archive(archiver, phase, value, context);
}

int CDynamic::PreSave(CArchiver* archiver) {
  if (!archiver) return 0;
  // A pointer means nothing in a file, so the elevator's brand is kept for Save to write.
  m_dwElevatorBrand = m_pElevator ? m_pElevator->GetBrand() : 0;
  return 1;
}

int CDynamic::PostLoad(CArchiver* archiver) {
  if (!archiver) return 0;
  CDynamicMgr* objects = m_pVex ? m_pVex->GetDynamicMgr() : nullptr;
  // Brand 0, or no object manager, leaves the object without an elevator.
  m_pElevator = m_dwElevatorBrand && objects ? objects->GetWorldDynamicFromBrand(m_dwElevatorBrand) : nullptr;
  return 1;
}

// Takes 36 bytes, nine 32-bit values: written at 332, it ends where the draw flags start at 368.
// ReadLocation must use the same offsets.
static void WriteLocation(BlockIO& b, size_t at, const CLocation& l) {
  b.PutInt(at, l.m_point.x);
  b.PutInt(at + 4, l.m_point.y);
  b.PutInt(at + 8, l.m_rect.left);
  b.PutInt(at + 12, l.m_rect.top);
  b.PutInt(at + 16, l.m_rect.right);
  b.PutInt(at + 20, l.m_rect.bottom);
  b.PutInt(at + 24, l.m_size.cx);
  b.PutInt(at + 28, l.m_size.cy);
  b.PutInt(at + 32, l.m_nState);
}

static void ReadLocation(const BlockIO& b, size_t at, CLocation& l) {
  l.m_point = CPoint(b.GetInt(at), b.GetInt(at + 4));
  l.m_rect = CRect(b.GetInt(at + 8), b.GetInt(at + 12), b.GetInt(at + 16), b.GetInt(at + 20));
  l.m_size = CSize(b.GetInt(at + 24), b.GetInt(at + 28));
  l.m_nState = b.GetInt(at + 32);
}

static void PutRect(BlockIO& b, size_t at, const RECT& r) {
  b.PutInt(at, r.left);
  b.PutInt(at + 4, r.top);
  b.PutInt(at + 8, r.right);
  b.PutInt(at + 12, r.bottom);
}

static RECT GetRect(const BlockIO& b, size_t at) {
  return RECT{b.GetInt(at), b.GetInt(at + 4), b.GetInt(at + 8), b.GetInt(at + 12)};
}

// Offsets are the file format and must match Load. Words that are skipped, such as 192 and 208,
// stay zero because the block starts zeroed. The fourth world word sits at 228, after the damage,
// apart from the first three.
int CDynamic::Save(CArchiver* archiver) {
  if (!archiver) return 0;
  BlockIO b(kBlockSize);
  WriteLocation(b, 0, m_eraseLocation);
  b.PutText(36, 128, m_sName);
  b.PutInt(164, m_nMoveState);
  b.Put(168, m_dwHitType);
  b.Put(172, m_dwHitTypeFlags);
  b.Put(176, m_dwAttackTypeFlags);
  b.Put(180, m_dwBumpTypeFlags);
  b.PutInt(184, m_nMoveResX);
  b.PutInt(188, m_nMoveResY);
  b.PutInt(196, m_nStartX);
  b.PutInt(200, m_nStartY);
  b.PutInt(204, m_nStartZ);
  for (int i = 0; i < 3; ++i) b.PutInt(212 + 4 * size_t(i), m_nWorld[i]);
  b.PutInt(224, m_nDamage);
  b.PutInt(228, m_nWorld[3]);
  b.PutInt(232, m_nHitPoints);
  b.PutInt(236, m_nWorld2[0]);
  b.PutInt(240, m_nWorld2[1]);
  PutRect(b, 244, m_rcMove);
  PutRect(b, 260, m_rcHit);
  PutRect(b, 276, m_rcAttack);
  b.PutInt(292, m_nSpeedX);
  b.PutInt(296, m_nSpeedY);
  b.PutInt(312, m_nDeltaY);
  b.PutInt(320, m_nLastWord);
  b.PutInt(324, m_nAdjX);
  b.PutInt(328, m_nAdjY);
  WriteLocation(b, 332, m_location);
  b.Put(368, m_dwDrawFlags);
  b.Put(372, m_dwBlinkTimer);
  b.Put(376, m_dwBlinkPeriod);
  b.PutInt(380, m_nRleBlitType);
  b.PutInt(384, m_nRleSfxValue);
  b.PutInt(388, m_nRleInfo);
  PutRect(b, 392, m_rcClip);
  b.Put(408, m_dwID);
  b.Put(412, m_dwObjFlags);
  b.Put(416, m_dwElevatorBrand);
  CLogicMgr* logics = m_pVex ? m_pVex->GetLogicMgr() : nullptr;
  if (logics) {
    // Roles are stored by registered name, as a function pointer can't be saved; a missing role
    // leaves its field empty. The last field ends at 676 + 128 = 804, the block size.
    if (m_pHitLogic) b.PutText(420, 128, logics->GetLogicName(m_pHitLogic));
    if (m_pAttackLogic) b.PutText(548, 128, logics->GetLogicName(m_pAttackLogic));
    if (m_pBumpLogic) b.PutText(676, 128, logics->GetLogicName(m_pBumpLogic));
  }
  return archiver->Write(b.Data(), b.Size()) == b.Size() ? 1 : 0;
}

int CDynamic::Load(CArchiver* archiver) {
  if (!archiver) return 0;
  BlockIO b(kBlockSize);
  // The whole block is read before any member changes, so a short read leaves the object as it
  // was.
  if (archiver->Read(b.Data(), b.Size()) != b.Size()) return 0;
  char text[128];
  ReadLocation(b, 0, m_eraseLocation);
  b.GetText(36, 128, text);
  m_sName = text;
  m_nMoveState = b.GetInt(164);
  m_dwHitType = b.Get(168);
  m_dwHitTypeFlags = b.Get(172);
  m_dwAttackTypeFlags = b.Get(176);
  m_dwBumpTypeFlags = b.Get(180);
  m_nMoveResX = b.GetInt(184);
  m_nMoveResY = b.GetInt(188);
  m_nStartX = b.GetInt(196);
  m_nStartY = b.GetInt(200);
  m_nStartZ = b.GetInt(204);
  for (int i = 0; i < 3; ++i) m_nWorld[i] = b.GetInt(212 + 4 * size_t(i));
  m_nDamage = b.GetInt(224);
  m_nWorld[3] = b.GetInt(228);
  m_nHitPoints = b.GetInt(232);
  m_nWorld2[0] = b.GetInt(236);
  m_nWorld2[1] = b.GetInt(240);
  m_rcMove = GetRect(b, 244);
  m_rcHit = GetRect(b, 260);
  m_rcAttack = GetRect(b, 276);
  m_nSpeedX = b.GetInt(292);
  m_nSpeedY = b.GetInt(296);
  m_nDeltaY = b.GetInt(312);
  m_nLastWord = b.GetInt(320);
  m_nAdjX = b.GetInt(324);
  m_nAdjY = b.GetInt(328);
  ReadLocation(b, 332, m_location);
  m_dwDrawFlags = b.Get(368);
  m_dwBlinkTimer = b.Get(372);
  m_dwBlinkPeriod = b.Get(376);
  m_nRleBlitType = b.GetInt(380);
  m_nRleSfxValue = b.GetInt(384);
  m_nRleInfo = b.GetInt(388);
  m_rcClip = GetRect(b, 392);
  m_dwID = b.Get(408);
  m_dwObjFlags = b.Get(412);
  m_dwElevatorBrand = b.Get(416);
  const size_t roles[3] = {420, 548, 676};
  for (int i = 0; i < 3; ++i) {
    b.GetText(roles[i], 128, text);
    // An empty name skips the role. A name that can't be resolved fails the load, with the fields
    // above already overwritten.
    if (!text[0]) continue;
    const int ok = i == 0 ? SetHitLogic(text) : i == 1 ? SetAttackLogic(text) : SetBumpLogic(text);
    if (!ok) return 0;
  }
  return 1;
}

int CDynamic::ArchiveObjectHeader(CArchiver* archiver, DWORD) {
  if (!archiver || !m_pLogic) return 0;
  // Must come before the record is filled, so that an id, position or user class set by this first
  // run gets into the header.
  if (m_pLogic->GetState() == 0) UpdateLogic();
  BYTE record[160] = {};
  auto put = [&](int offset, DWORD v) {
    for (int i = 0; i < 4; ++i) record[offset + i] = BYTE(v >> (8 * i));
  };
  put(0, m_dwID);
  put(4, m_dwBrand);
  put(8, DWORD(GetType()));
  // The cast relies on GetType: a class reporting this type has to derive from CCustomSprite.
  if (GetType() == VEXTYPE_CUSTOMSPRITE) put(12, static_cast<CCustomSprite*>(this)->GetCustomValue());
  if (m_pLogic->GetUserClass()) put(16, m_pLogic->GetUserClass()->GetClassID());
  CLogicMgr* logics = m_pVex ? m_pVex->GetLogicMgr() : nullptr;
  if (logics) {
    const CString name = logics->GetLogicName(m_pLogic);
    // A name must fit its field with its terminator.
    std::memcpy(record + 20, static_cast<const char*>(name), std::min<size_t>(size_t(name.GetLength()), 127));
  }
  put(148, DWORD(m_nX));
  put(152, DWORD(m_nY));
  put(156, DWORD(m_nZ));
  return archiver->Write(record, sizeof(record)) == sizeof(record) ? 1 : 0;
}

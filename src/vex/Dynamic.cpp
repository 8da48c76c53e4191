// Dynamic objects: taking over a registered behaviour, Z changes, notices and collisions.
#include "vex/Dynamic.h"

#include <algorithm>
#include <cstring>

#include "vex/Archiver.h"
#include "vex/CustomSprite.h"
#include "vex/LogicMgr.h"
#include "vex/Vex.h"

DWORD CDynamic::s_dwBrand = 1;

CDynamic::CDynamic(CVex* vex, DWORD id, DWORD flags) : CVisual(vex, id, flags) {
  m_pLogic = new CLogic(vex, id, 0);
  m_dwBrand = s_dwBrand++;
}

CDynamic::~CDynamic() { CDynamic::Term(); }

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
  m_nDamage = m_nHitPoints = 0;
  m_nSpeedX = m_nSpeedY = 0;
  m_nLastWord = 0;
  m_eraseLocation.Init();
  if (!logic || !m_pLogic || !m_pLogic->Init(logic->GetFunction(), logic->GetFlags())) return 0;
  delete m_pHitLogic;
  delete m_pAttackLogic;
  delete m_pBumpLogic;
  m_pHitLogic = m_pAttackLogic = m_pBumpLogic = nullptr;
  m_pHitPartner = m_pAttackPartner = m_pBumpPartner = nullptr;
  m_dwHitType = m_dwHitTypeFlags = m_dwAttackTypeFlags = m_dwBumpTypeFlags = 0;
  m_rcMove.left = m_rcHit.left = m_rcAttack.left = VEX_NOPOS;
  m_thing.Set(this, x, y);
  if (logic->IsFlagSet(0x1))
    SetFlag(OBJF_BIGGRID);
  else if (logic->IsFlagSet(0x2))
    SetFlag(OBJF_SMALLGRID);
  return 1;
}

void CDynamic::SetZ(int z) {
  if (z == m_nZ) return;
  m_nZ = z;
  SetFlag(OBJF_RESORT);
}

int CDynamic::UpdateLogic() {
  if (!m_pLogic || !m_pLogic->GetFunction()) return 0;
  return m_pLogic->GetFunction()(this);
}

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

int CDynamic::DoBump(CDynamic* other) {
  if (!m_pBumpLogic || !m_pBumpLogic->GetFunction()) return 1;
  m_pBumpPartner = other;
  return m_pBumpLogic->GetFunction()(this);
}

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
  switch (phase) {
    case ARCHIVE_PRESAVE: CallLogicState(80); break;
    case ARCHIVE_SAVE: CallLogicState(81); break;
    case ARCHIVE_LOAD: CallLogicState(82); break;
    case ARCHIVE_POSTLOAD: CallLogicState(83); break;
    default: break;
  }
  return m_pLogic->Archive(archiver, phase, value, context);
}

int CDynamic::ArchiveObjectHeader(CArchiver* archiver, DWORD) {
  if (!archiver || !m_pLogic) return 0;
  if (m_pLogic->GetState() == 0) UpdateLogic();
  BYTE record[160] = {};
  auto put = [&](int offset, DWORD v) {
    for (int i = 0; i < 4; ++i) record[offset + i] = BYTE(v >> (8 * i));
  };
  put(0, m_dwID);
  put(4, m_dwBrand);
  put(8, DWORD(GetType()));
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

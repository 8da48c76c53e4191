// Multi-sprites: the owned child list, drawn in list order and run on request.
#include "vex/MultiSprite.h"

#include "vex/LogicMgr.h"
#include "vex/Vex.h"

// Groups child sprites under one parent that owns them through an object list. Each child
// remembers its own list position, which lets RemoveSprite unlink it without a search. Draw,
// Erase, Swap and SwapSafe pass the call to the children from head to tail, so a later child is
// drawn after an earlier one. GetFirstSprite and GetNextSprite share the single member cursor, so
// two walks cannot be nested; the other loops use a local position.
CMultiSprite::~CMultiSprite() { CMultiSprite::Term(); }

// Old children go first, so a second Init starts with an empty list. The call goes straight to
// CDynamic::Init and passes over CSprite.
BOOL CMultiSprite::Init(int x, int y, int z, CLogic* logic) {
  RemoveAllSprites();
  return CDynamic::Init(x, y, z, logic);
}

void CMultiSprite::Term() {
  RemoveAllSprites();
  m_posCursor = nullptr;
  CSprite::Term();
}

CSprite* CMultiSprite::AddSprite(DWORD id, int x, int y, int z, const char* logicName, DWORD flags) {
  CLogicMgr* logics = m_pVex ? m_pVex->GetLogicMgr() : nullptr;
  CLogic* logic = logics ? logics->GetLogic(logicName) : nullptr;
  return logic ? AddSprite(id, x, y, z, logic, flags) : nullptr;
}

CSprite* CMultiSprite::AddSprite(DWORD id, int x, int y, int z, CLogic* logic, DWORD flags) {
  CSprite* child = new CSprite(m_pVex, id, flags);
  // The tests run left to right, so the child enters the list only after its Init has worked, and
  // the delete below never leaves a listed pointer behind.
  if (!logic || !child->Init(x, y, z, logic) || !AddSprite(child)) {
    delete child;
    return nullptr;
  }
  if (child->IsFlagSet(OBJF_RUNONADD)) child->UpdateLogic();
  return child;
}

int CMultiSprite::AddSprite(CSprite* sprite) {
  if (!sprite) return 0;
  POSITION pos = m_children.AddTail(sprite);
  sprite->SetPos(pos);
  return pos ? 1 : 0;
}

int CMultiSprite::RemoveSprite(CSprite* sprite) {
  if (!sprite || !sprite->GetPos()) return 0;
  // A cursor resting on the node about to go is moved to the next one first, so a GetNextSprite
  // walk can go on after the removal.
  if (m_posCursor == sprite->GetPos()) m_children.GetNext(m_posCursor);
  m_children.RemoveAt(sprite->GetPos());
  sprite->SetPos(nullptr);
  return 1;
}

void CMultiSprite::RemoveAllSprites() {
  POSITION pos = m_children.GetHeadPosition();
  while (pos) delete static_cast<CSprite*>(m_children.GetNext(pos));
  m_children.RemoveAll();
  m_posCursor = nullptr;
}

int CMultiSprite::UpdateSpriteLogics() {
  int count = 0;
  POSITION pos = m_children.GetHeadPosition();
  while (pos) {
    // GetNext moves pos on before the behaviour runs, so a child may unlink itself here, but it
    // must not remove the child after it.
    static_cast<CSprite*>(m_children.GetNext(pos))->UpdateLogic();
    ++count;
  }
  return count;
}

CSprite* CMultiSprite::GetFirstSprite() {
  m_posCursor = m_children.GetHeadPosition();
  return GetNextSprite();
}

CSprite* CMultiSprite::GetNextSprite() {
  if (!m_posCursor) return nullptr;
  return static_cast<CSprite*>(m_children.GetNext(m_posCursor));
}

void CMultiSprite::Draw(CVirtPage* work) {
  for (POSITION pos = m_children.GetHeadPosition(); pos;) static_cast<CSprite*>(m_children.GetNext(pos))->Draw(work);
}

void CMultiSprite::Erase(CVirtPage* work, CVirtPage* back) {
  for (POSITION pos = m_children.GetHeadPosition(); pos;)
    static_cast<CSprite*>(m_children.GetNext(pos))->Erase(work, back);
}

void CMultiSprite::Swap(CViewPage* view, CVirtPage* work, CVirtPage* back) {
  for (POSITION pos = m_children.GetHeadPosition(); pos;)
    static_cast<CSprite*>(m_children.GetNext(pos))->Swap(view, work, back);
}

void CMultiSprite::SwapSafe(CViewPage* view, CVirtPage* work, CVirtPage* back) {
  for (POSITION pos = m_children.GetHeadPosition(); pos;)
    static_cast<CSprite*>(m_children.GetNext(pos))->SwapSafe(view, work, back);
}

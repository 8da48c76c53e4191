// The Z-ordered object list: creation, the update walk with deferred removal and re-sort,
// immediate removals that keep every running walk valid, lookups and save-file passes.
#include "vex/DynamicMgr.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "vex/Archiver.h"
#include "base/platform/Clock.h"
#include "vex/CustomSprite.h"
#include "vex/Dot.h"
#include "vex/Logic.h"
#include "vex/LogicMgr.h"
#include "vex/MultiSprite.h"
#include "vex/Plane.h"
#include "vex/Prog.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"
#include "vex/WorldMgr.h"

namespace {

void* BrandKey(DWORD brand) { return reinterpret_cast<void*>(static_cast<uintptr_t>(brand)); }

// The active map answers brand look-ups every frame. Its keys are the brand moved up 4 bits, as
// the pointer hash drops the low 4 bits of an address: consecutive brands then fall in
// consecutive bins of a table with room for a busy town's objects, instead of 16 to a bin of 17.
void* ActiveKey(DWORD brand) { return reinterpret_cast<void*>(static_cast<uintptr_t>(brand) << 4); }
constexpr uint32_t kActiveBins = 1024;

// Registers a running walk position for the length of a scope.
class WalkGuard {
 public:
  WalkGuard(std::vector<POSITION*>& walks, POSITION* pos) : m_walks(walks) { m_walks.push_back(pos); }
  ~WalkGuard() { m_walks.pop_back(); }
  WalkGuard(const WalkGuard&) = delete;
  WalkGuard& operator=(const WalkGuard&) = delete;

 private:
  std::vector<POSITION*>& m_walks;
};

}  // namespace

CDynamicMgr::CDynamicMgr(CVex* vex, DWORD id, DWORD flags) : CVexObj(vex, id, flags) {
  m_mapActive.InitHashTable(kActiveBins, false);
}

CDynamicMgr::~CDynamicMgr() { CDynamicMgr::Term(); }

void CDynamicMgr::Term() {
  FreeAll();
  CVexObj::Term();
}

// ---- creation ----

CLogic* CDynamicMgr::FindLogic(const char* name) const {
  CLogicMgr* logics = m_pVex ? m_pVex->GetLogicMgr() : nullptr;
  return logics ? logics->GetLogic(name) : nullptr;
}

template <class T, class InitFn>
T* CDynamicMgr::Add(T* object, InitFn init) {
  if (!init(*object)) {
    delete object;
    return nullptr;
  }
  Insert(object, TRUE);
  if (object->IsFlagSet(OBJF_RUNONADD)) object->UpdateLogic();
  return object;
}

CSprite* CDynamicMgr::AddSprite(DWORD id, int x, int y, int z, CLogic* logic, DWORD flags) {
  if (!logic) return nullptr;
  return Add(new CSprite(m_pVex, id, flags), [&](CSprite& s) { return s.Init(x, y, z, logic); });
}

CSprite* CDynamicMgr::AddSprite(DWORD id, int x, int y, int z, const char* logicName, DWORD flags) {
  CLogic* logic = FindLogic(logicName);
  return logic ? AddSprite(id, x, y, z, logic, flags) : nullptr;
}

CMultiSprite* CDynamicMgr::AddMultiSprite(DWORD id, int x, int y, int z, CLogic* logic, DWORD flags) {
  if (!logic) return nullptr;
  return Add(new CMultiSprite(m_pVex, id, flags), [&](CMultiSprite& s) { return s.Init(x, y, z, logic); });
}

CMultiSprite* CDynamicMgr::AddMultiSprite(DWORD id, int x, int y, int z, const char* logicName, DWORD flags) {
  CLogic* logic = FindLogic(logicName);
  return logic ? AddMultiSprite(id, x, y, z, logic, flags) : nullptr;
}

CProg* CDynamicMgr::AddProg(DWORD id, int z, CLogic* logic, DWORD flags) {
  if (!logic) return nullptr;
  return Add(new CProg(m_pVex, id, flags), [&](CProg& p) { return p.Init(z, logic); });
}

CProg* CDynamicMgr::AddProg(DWORD id, int z, const char* logicName, DWORD flags) {
  CLogic* logic = FindLogic(logicName);
  return logic ? AddProg(id, z, logic, flags) : nullptr;
}

CDot* CDynamicMgr::AddDot(DWORD id, int x, int y, int z, CLogic* logic, BYTE pixel, DWORD flags) {
  if (!logic) return nullptr;
  return Add(new CDot(m_pVex, id, flags), [&](CDot& d) { return d.Init(x, y, z, logic, pixel); });
}

CDot* CDynamicMgr::AddDot(DWORD id, int x, int y, int z, const char* logicName, BYTE pixel, DWORD flags) {
  CLogic* logic = FindLogic(logicName);
  return logic ? AddDot(id, x, y, z, logic, pixel, flags) : nullptr;
}

int CDynamicMgr::AddCustomSprite(CCustomSprite* object, int x, int y, int z, const char* logicName, DWORD flags) {
  CLogic* logic = FindLogic(logicName);
  if (!object || !logic) return 0;
  object->SetFlags(flags);
  if (!object->Init(x, y, z, logic)) return 0;
  Insert(object, TRUE);
  if (object->IsFlagSet(OBJF_RUNONADD)) object->UpdateLogic();
  return 1;
}

int CDynamicMgr::AddSprite(CSprite* sprite) {
  if (!sprite) return 0;
  Insert(sprite, TRUE);
  return 1;
}

void CDynamicMgr::ReserveSprites(int count) {
  if (count <= 0) return;
  CSprite::ReserveBlocks(size_t(count));
  CLogic::ReserveBlocks(size_t(count));
  m_list.Reserve(count);
  m_mapActive.Reserve(count);
  m_mapWorld.Reserve(count);
  m_ids.Reserve(size_t(m_list.GetCount()) + size_t(count));
  // A frame may remove or re-sort every object there is.
  const size_t most = size_t(m_list.GetCount()) + size_t(count);
  m_collRemoves.reserve(most);
  m_collZOrders.reserve(most);
  m_order.reserve(most);
}

// ---- list and order ----

void CDynamicMgr::Insert(CDynamic* object, BOOL registerIt) {
  if (!object) return;
  if (object->IsFlagSet(OBJF_NOTLISTED)) {
    object->SetPos(nullptr);
    return;
  }
  if (registerIt) {
    m_mapActive.SetAt(ActiveKey(object->GetBrand()), object);
    m_mapWorld.SetAt(BrandKey(object->GetBrand()), object);
  }
  ++m_listChanges;
  POSITION pos = m_list.GetHeadPosition();
  while (pos) {
    const POSITION at = pos;
    CDynamic* other = At(m_list.GetNext(pos));
    // An object waiting for its re-sort is never the place to insert before.
    if (other->GetZ() > object->GetZ() && !other->IsFlagSet(OBJF_RESORT)) {
      object->SetPos(m_list.InsertBefore(at, object));
      m_ids.Add(object);
      return;
    }
  }
  object->SetPos(m_list.AddTail(object));
  m_ids.Add(object);
}

void CDynamicMgr::Unlist(CDynamic* object) {
  const POSITION pos = object->GetPos();
  if (!pos) return;
  ++m_listChanges;
  // Every walk standing on the object moves on to its successor.
  for (POSITION* walk : m_walks)
    if (*walk == pos) m_list.GetNext(*walk);
  if (m_posCursor == pos) m_list.GetNext(m_posCursor);
  if (m_posSpriteCursor == pos) m_list.GetNext(m_posSpriteCursor);
  m_list.RemoveAt(pos);
  object->SetPos(nullptr);
  m_ids.Remove(object);
}

void CDynamicMgr::UpdateZOrder(CDynamic* object) {
  if (!object) return;
  object->ClearFlag(OBJF_RESORT);
  // An object that became unlisted after its insertion keeps its place: re-inserting it
  // would drop it from the list, where nothing would ever destroy it.
  if (!object->GetPos() || object->IsFlagSet(OBJF_NOTLISTED)) return;
  Unlist(object);
  Insert(object, FALSE);
}

void CDynamicMgr::Forget(CDynamic* object) {
  if (object == m_pWalkCurrent) m_bWalkCurrentGone = true;
  std::replace(m_collRemoves.begin(), m_collRemoves.end(), object, static_cast<CDynamic*>(nullptr));
  std::replace(m_collZOrders.begin(), m_collZOrders.end(), object, static_cast<CDynamic*>(nullptr));
}

void CDynamicMgr::Notice29(CDynamic* object) {
  if (!object->IsFlagSet(OBJF_REMOVENOTICE)) return;
  CLogic* logic = object->GetLogic();
  if (!logic || !logic->IsValid()) return;
  logic->SetState(LOGIC_STATE_REMOVED);
  object->UpdateLogic();
}

void CDynamicMgr::Destroy(CDynamic* object) {
  // The list position, not the flag word, tells whether the object is listed: its flags may
  // have changed since it was inserted (a loaded record brings its own).
  Unlist(object);
  void* entry = nullptr;
  if (m_mapActive.Lookup(ActiveKey(object->GetBrand()), entry) && entry == object)
    m_mapActive.RemoveKey(ActiveKey(object->GetBrand()));
  if (m_mapWorld.Lookup(BrandKey(object->GetBrand()), entry) && entry == object)
    m_mapWorld.RemoveKey(BrandKey(object->GetBrand()));
  Forget(object);
  delete object;
}

void CDynamicMgr::Remove(CDynamic* object) {
  if (!object || object->IsDying()) return;
  object->SetDying();
  Notice29(object);
  Destroy(object);
}

// ---- per update ----

uint64_t CDynamicMgr::KnowOrder() {
  if (m_orderOf != m_listChanges) {
    m_order.clear();
    for (POSITION at = m_list.GetHeadPosition(); at;) {
      const POSITION here = at;
      m_order.push_back(Listed{here, At(m_list.GetNext(at))});
    }
    m_orderOf = m_listChanges;
  }
  return m_orderOf;
}

void CDynamicMgr::Update(int sample) {
  if (m_bInUpdate) return;
  m_bInUpdate = true;
  m_collRemoves.clear();
  m_collZOrders.clear();
  if (sample) {
    const DWORD now = CVexObj::s_pfnClock();
    CVexObj::s_timeDelta = now - CVexObj::s_timeCur;
    CVexObj::s_timeCur = now;
  }
  const uint64_t order = KnowOrder();
  POSITION pos = m_list.GetHeadPosition();
  {
    WalkGuard guard(m_walks, &pos);
    // A long walk waits mostly on memory: the list's links, the objects and their behaviours
    // were pushed out of the caches by the frame's drawing since the last walk, and most objects
    // take little time. While the list is as it was when its order was taken, the links and the
    // objects some way ahead, then the behaviours of those half as far (read from the objects
    // fetched before), are fetched while this object runs (a behaviour that adds or removes an
    // object stops this for the rest of the walk, even where something takes the new order).
    constexpr size_t kAhead = 32, kBehavioursAhead = kAhead / 2;
    const size_t count = m_order.size();
    for (size_t at = 0; at < std::min(kAhead, count); ++at) {
      __builtin_prefetch(m_order[at].pos);
      m_order[at].object->Prefetch();
    }
    for (size_t at = 0; pos; ++at) {
      if (m_listChanges == order) {
        if (at + kAhead < count) {
          __builtin_prefetch(m_order[at + kAhead].pos);
          m_order[at + kAhead].object->Prefetch();
        }
        if (at + kBehavioursAhead < count)
          if (const CLogic* ahead = m_order[at + kBehavioursAhead].object->GetLogic()) ahead->Prefetch();
      }
      CDynamic* object = At(m_list.GetNext(pos));
      m_pWalkCurrent = object;
      m_bWalkCurrentGone = false;
      CLogic* logic = object->GetLogic();
      if (logic && logic->GetFunction() && logic->UpdateDelays(CVexObj::s_timeDelta) == 0) object->UpdateLogic();
      // A behaviour may have destroyed this very object through an immediate removal.
      if (m_bWalkCurrentGone) continue;
      if (object->IsFlagSet(OBJF_REMOVE))
        m_collRemoves.push_back(object);
      else if (object->IsFlagSet(OBJF_RESORT))
        m_collZOrders.push_back(object);
    }
  }
  m_pWalkCurrent = nullptr;
  for (size_t i = 0; i < m_collRemoves.size(); ++i)
    if (CDynamic* object = m_collRemoves[i]) Remove(object);
  for (size_t i = 0; i < m_collZOrders.size(); ++i)
    if (CDynamic* object = m_collZOrders[i]) UpdateZOrder(object);
  m_bInUpdate = false;
}

void CDynamicMgr::Draw(CVirtPage* work) {
  // As in the update walk, what drawing reads of the objects some way ahead is fetched while
  // this one is drawn: the links and the objects, then where each keeps its picture, then the
  // picture.
  const uint64_t order = KnowOrder();
  constexpr size_t kAhead = 32, kPictureAhead = kAhead / 2, kPictureFollowed = kAhead / 4;
  const size_t count = m_order.size();
  size_t at = 0;
  for (POSITION pos = m_list.GetHeadPosition(); pos; ++at) {
    if (m_listChanges == order) {
      if (at + kAhead < count) {
        __builtin_prefetch(m_order[at + kAhead].pos);
        m_order[at + kAhead].object->PrefetchDrawn();
      }
      if (at + kPictureAhead < count) m_order[at + kPictureAhead].object->PrefetchPicture(false);
      if (at + kPictureFollowed < count) m_order[at + kPictureFollowed].object->PrefetchPicture(true);
    }
    At(m_list.GetNext(pos))->Draw(work);
  }
}

void CDynamicMgr::Erase(CVirtPage* work, CVirtPage* back) {
  for (POSITION pos = m_list.GetHeadPosition(); pos;) At(m_list.GetNext(pos))->Erase(work, back);
}

void CDynamicMgr::Swap(CViewPage* view, CVirtPage* work, CVirtPage* back) {
  for (POSITION pos = m_list.GetHeadPosition(); pos;) At(m_list.GetNext(pos))->Swap(view, work, back);
  Erase(work, back);
}

void CDynamicMgr::SwapSafe(CViewPage* view, CVirtPage* work, CVirtPage* back) {
  for (POSITION pos = m_list.GetHeadPosition(); pos;) At(m_list.GetNext(pos))->SwapSafe(view, work, back);
  Erase(work, back);
}

void CDynamicMgr::ClearEraseInfo() {
  for (POSITION pos = m_list.GetHeadPosition(); pos;) At(m_list.GetNext(pos))->ClearEraseInfo();
}

// ---- removal ----

void CDynamicMgr::RemoveAllFlagged() {
  POSITION pos = m_list.GetHeadPosition();
  WalkGuard guard(m_walks, &pos);
  while (pos) {
    CDynamic* object = At(m_list.GetNext(pos));
    if (object->IsFlagSet(OBJF_REMOVE)) Remove(object);
  }
}

void CDynamicMgr::RemoveAllNonFlagged() {
  POSITION pos = m_list.GetHeadPosition();
  WalkGuard guard(m_walks, &pos);
  while (pos) {
    CDynamic* object = At(m_list.GetNext(pos));
    if (!object->IsFlagSet(OBJF_KEEP) && !object->IsDying()) {
      object->SetDying();
      Destroy(object);
    }
  }
}

void CDynamicMgr::FreeAll() {
  if (m_pVex) {
    CWorldMgr* world = m_pVex->GetWorldMgr();
    if (world && world->GetMainPlane()) world->GetMainPlane()->RemoveObjects();
  }
  // One object at a time from the head, so that notices which add or remove objects meet a
  // consistent list.
  while (POSITION head = m_list.GetHeadPosition()) {
    CDynamic* object = At(m_list.GetAt(head));
    if (object->IsDying()) {
      // Its removal is already running further up the stack; it only leaves the list here.
      Unlist(object);
      continue;
    }
    object->SetDying();
    Notice29(object);
    Destroy(object);
  }
  m_mapActive.RemoveAll();
  m_mapWorld.RemoveAll();
}

int CDynamicMgr::RemoveAllInactive() {
  std::vector<CDynamic*> inactive;
  POSITION pos = m_mapWorld.GetStartPosition();
  while (pos) {
    void* key = nullptr;
    void* value = nullptr;
    m_mapWorld.GetNextAssoc(pos, key, value);
    void* active = nullptr;
    const DWORD brand = DWORD(reinterpret_cast<uintptr_t>(key));
    if (!m_mapActive.Lookup(ActiveKey(brand), active)) inactive.push_back(static_cast<CDynamic*>(value));
  }
  for (CDynamic* object : inactive) {
    m_mapWorld.RemoveKey(BrandKey(object->GetBrand()));
    Forget(object);
    delete object;
  }
  return int(inactive.size());
}

void CDynamicMgr::GiveObjectToObjMgr(POSITION, CDynamic* object) {
  if (!object) return;
  Unlist(object);
  m_mapActive.RemoveKey(ActiveKey(object->GetBrand()));
}

void CDynamicMgr::RemoveObjectFromObjMgr(POSITION, CDynamic* object) {
  if (!object) return;
  Unlist(object);
  m_mapActive.RemoveKey(ActiveKey(object->GetBrand()));
  m_mapWorld.RemoveKey(BrandKey(object->GetBrand()));
  Forget(object);
}

void CDynamicMgr::AddObjectToWorldMap(CDynamic* object) {
  if (object) m_mapWorld.SetAt(BrandKey(object->GetBrand()), object);
}

// ---- lookups ----

bool CDynamicMgr::Lookups() const { return m_pVex && m_pVex->IsValidFast(); }

CDynamic* CDynamicMgr::GetDynamicFromID(DWORD id) {
  return GetFirstWithID(id, [](CDynamic*) { return true; });
}

CSprite* CDynamicMgr::GetSpriteFromID(DWORD id) {
  return static_cast<CSprite*>(GetFirstWithID(id, [](CDynamic* o) { return o->GetType() == VEXTYPE_SPRITE; }));
}

CSprite* CDynamicMgr::GetSpriteFromID(DWORD id, CLogic* logic) {
  if (!logic) return nullptr;
  return static_cast<CSprite*>(GetFirstWithID(id, [logic](CDynamic* o) {
    return o->GetType() == VEXTYPE_SPRITE && o->GetLogic() && o->GetLogic()->GetFunction() == logic->GetFunction();
  }));
}

CSprite* CDynamicMgr::GetSpriteFromID(DWORD id, const char* logicName) {
  CLogic* logic = FindLogic(logicName);
  return logic ? GetSpriteFromID(id, logic) : nullptr;
}

CSprite* CDynamicMgr::GetSpriteFromIDAndHitType(DWORD id, DWORD hitType) {
  return static_cast<CSprite*>(GetFirstWithID(
      id, [hitType](CDynamic* o) { return o->GetType() == VEXTYPE_SPRITE && o->GetHitType() == hitType; }));
}

CDynamic* CDynamicMgr::GetDynamicFromBrand(DWORD brand) {
  if (!Lookups()) return nullptr;
  CDynamic* object = GetActiveDynamicFromBrand(brand);
  return object && object->GetPos() ? object : nullptr;
}

CSprite* CDynamicMgr::GetSpriteFromBrand(DWORD brand) {
  CDynamic* object = GetDynamicFromBrand(brand);
  return object && object->GetType() == VEXTYPE_SPRITE ? static_cast<CSprite*>(object) : nullptr;
}

CDynamic* CDynamicMgr::GetActiveDynamicFromBrand(DWORD brand) const {
  void* found = nullptr;
  return m_mapActive.Lookup(ActiveKey(brand), found) ? static_cast<CDynamic*>(found) : nullptr;
}

CDynamic* CDynamicMgr::GetWorldDynamicFromBrand(DWORD brand) const {
  void* found = nullptr;
  return m_mapWorld.Lookup(BrandKey(brand), found) ? static_cast<CDynamic*>(found) : nullptr;
}

// A stopped engine answers no lookup, this one included: "unique" must not follow from a count
// that the stopped engine reports as 0.
BOOL CDynamicMgr::IsUniqueID(DWORD id) { return Lookups() && GetNumIDs(id) <= 1; }

int CDynamicMgr::GetNumIDs(DWORD id) {
  return CountWithID(id, [](CDynamic*) { return true; });
}

CDynamic* CDynamicMgr::GetFirstDynamic() {
  m_posCursor = m_list.GetHeadPosition();
  return GetNextDynamic();
}

CDynamic* CDynamicMgr::GetNextDynamic() {
  if (!Lookups() || !m_posCursor) return nullptr;
  return At(m_list.GetNext(m_posCursor));
}

CDynamic* CDynamicMgr::GetFirstSprite() {
  m_posSpriteCursor = m_list.GetHeadPosition();
  return GetNextSprite();
}

CDynamic* CDynamicMgr::GetNextSprite() {
  if (!Lookups()) return nullptr;
  while (m_posSpriteCursor) {
    CDynamic* object = At(m_list.GetNext(m_posSpriteCursor));
    const int type = object->GetType();
    if (type == VEXTYPE_SPRITE || type == VEXTYPE_MULTISPRITE) return object;
  }
  return nullptr;
}

// ---- other ----

DWORD CDynamicMgr::CalcListCRC() {
  DWORD crc = 0, number = 0;
  for (POSITION pos = m_list.GetHeadPosition(); pos; ++number) {
    CDynamic* o = At(m_list.GetNext(pos));
    crc += number * (o->GetID() + DWORD(o->GetX()) + DWORD(o->GetY()) + DWORD(o->GetZ()));
  }
  return crc;
}

BOOL CDynamicMgr::IntersectRect(const RECT& first, const RECT& second) {
  return second.right >= first.left && first.right >= second.left && second.bottom >= first.top &&
         first.bottom >= second.top;
}

BOOL CDynamicMgr::IsHit(CDynamic* a, CDynamic* b) {
  if (a->GetHitRect().left == VEX_NOPOS || b->GetAttackRect().left == VEX_NOPOS) return 0;
  RECT hit, attack;
  a->PositionRect(a->GetHitRect(), &hit);
  b->PositionRect(b->GetAttackRect(), &attack);
  return IntersectRect(hit, attack);
}

void CDynamicMgr::DetectHit(CDynamic* a, CDynamic* b) {
  if (!a || !b) return;
  if ((a->IsFlagSet(OBJF_WORLDCOORDS) != 0) != (b->IsFlagSet(OBJF_WORLDCOORDS) != 0)) return;
  auto act = [this](CDynamic* target, CDynamic* actor) {
    if (target->IsFlagSet(OBJF_CANNOTBEHIT) || actor->IsFlagSet(OBJF_HITSNOTHING)) return;
    const bool hits = (target->GetHitTypeFlags() & actor->GetHitType()) != 0;
    const bool attacks = (actor->GetAttackTypeFlags() & target->GetHitType()) != 0;
    if (!(hits || attacks) || !IsHit(target, actor)) return;
    if (attacks) actor->DoAttack(target);
    if (hits) target->DoHit(actor);
  };
  act(a, b);
  act(b, a);
}

void CDynamicMgr::DetectHits() {
  for (POSITION pa = m_list.GetHeadPosition(); pa;) {
    CDynamic* a = At(m_list.GetNext(pa));
    if (a->IsFlagSet(OBJF_NOHITDETECT)) continue;
    for (POSITION pb = pa; pb;) {
      CDynamic* b = At(m_list.GetNext(pb));
      if (!b->IsFlagSet(OBJF_NOHITDETECT)) DetectHit(a, b);
    }
  }
}

int CDynamicMgr::ValidateDynamicZs() { return 1; }

// ---- engine save files ----

template <class Fn>
void CDynamicMgr::ForEachSaved(Fn fn) {
  POSITION pos = m_mapWorld.GetStartPosition();
  while (pos) {
    void* key = nullptr;
    void* value = nullptr;
    m_mapWorld.GetNextAssoc(pos, key, value);
    CDynamic* object = static_cast<CDynamic*>(value);
    if (!object->IsFlagSet(OBJF_NOTSAVED) && !fn(object)) return;
  }
}

int CDynamicMgr::GetNumDynamicsToSave() {
  int count = 0;
  ForEachSaved([&](CDynamic*) { return ++count, true; });
  return count;
}

int CDynamicMgr::WriteObjectHeaders(CArchiver* archiver, DWORD) {
  if (!archiver) return 0;
  int ok = 1;
  ForEachSaved([&](CDynamic* object) {
    ok = object->ArchiveObjectHeader(archiver, 0);
    return ok != 0;
  });
  return ok;
}

int CDynamicMgr::BroadcastArchive(CArchiver* archiver, int phase, DWORD archiveFlags) {
  if (!archiver) return 0;
  ForEachSaved([&](CDynamic* object) {
    object->Archive(archiver, phase, archiveFlags, 0);
    return true;
  });
  return 1;
}

int CDynamicMgr::WriteObjects(CArchiver* archiver, DWORD archiveFlags) {
  if (!archiver) return 0;
  int ok = 1;
  ForEachSaved([&](CDynamic* object) {
    ok = archiver->WriteDword(object->GetBrand()) && object->Archive(archiver, ARCHIVE_SAVE, archiveFlags, 0);
    return ok != 0;
  });
  return ok;
}

int CDynamicMgr::ReadObjectHeaders(CArchiver* archiver, int count) {
  if (!archiver) return 0;
  for (int n = 0; n < count; ++n) {
    BYTE record[kHeaderSize];
    if (archiver->Read(record, kHeaderSize) != kHeaderSize) return 0;
    auto get = [&](int offset) {
      return DWORD(record[offset]) | DWORD(record[offset + 1]) << 8 | DWORD(record[offset + 2]) << 16 |
             DWORD(record[offset + 3]) << 24;
    };
    const DWORD id = get(0), brand = get(4), type = get(8), custom = get(12), userClass = get(16);
    char name[129];
    std::memcpy(name, record + 20, 128);
    name[128] = 0;
    const int x = int(get(148)), y = int(get(152)), z = int(get(156));
    if (GetWorldDynamicFromBrand(brand)) return 0;
    // The next object made takes the record's brand; the counter is put back on every path,
    // so a failed record leaves later objects numbered as before.
    const DWORD savedBrand = CDynamic::GetStaticBrand();
    CDynamic::SetStaticBrand(brand);
    CDynamic* object = nullptr;
    bool failed = false;
    switch (type) {
      case VEXTYPE_PROG: object = AddProg(id, z, name, 0); break;
      case VEXTYPE_MULTISPRITE: object = AddMultiSprite(id, x, y, z, name, 0); break;
      case VEXTYPE_SPRITE: object = AddSprite(id, x, y, z, name, 0); break;
      case VEXTYPE_CUSTOMSPRITE: {
        CCustomSprite* custom28 = nullptr;
        if (!m_pVex || !m_pVex->CallAppArchive(archiver, ARCHIVE_MAKECUSTOMSPRITE, custom,
                                               reinterpret_cast<intptr_t>(&custom28)) ||
            !custom28) {
          failed = true;
          break;
        }
        custom28->SetID(id);
        if (!AddCustomSprite(custom28, x, y, z, name, 0)) {
          failed = true;
          break;
        }
        object = custom28;
        break;
      }
      default: break;
    }
    CDynamic::SetStaticBrand(savedBrand);
    if (failed || !object || !object->GetLogic()) return 0;
    if (userClass != 0) {
      CUserBase* user = nullptr;
      if (!m_pVex->CallAppArchive(archiver, ARCHIVE_MAKEUSEROBJECT, userClass,
                                  reinterpret_cast<intptr_t>(&user)) ||
          !user)
        return 0;
      object->GetLogic()->SetUserClass(user);
    }
  }
  return 1;
}

int CDynamicMgr::ReadObjects(CArchiver* archiver, int count, DWORD archiveFlags) {
  if (!archiver) return 0;
  for (int n = 0; n < count; ++n) {
    DWORD brand = 0;
    if (!archiver->ReadDword(brand) || brand == 0) return 0;
    CDynamic* object = GetWorldDynamicFromBrand(brand);
    if (!object || !object->GetLogic()) return 0;
    if (!object->Archive(archiver, ARCHIVE_LOAD, archiveFlags, 0)) return 0;
  }
  return 1;
}

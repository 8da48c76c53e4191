// The base of the objects in an engine's Z-ordered list: Z, the object's own behaviour, a
// unique brand, the collision behaviours and values, and the list position.
#pragma once

#include "base/platform/MFCString.h"
#include "vex/Logic.h"
#include "vex/VexThing.h"
#include "vex/Visual.h"

class CVirtPage;
class CViewPage;
class CArchiver;
class CDynamicIDIndex;

class CDynamic : public CVisual {
 public:
  CDynamic(CVex* vex, DWORD id, DWORD flags);
  ~CDynamic() override;

  BOOL IsValid() override { return m_pLogic != nullptr && CVisual::IsValid(); }
  void Term() override;
  using CVisual::Init;
  // Position, Z and the registered behaviour; 0 when the behaviour cannot be taken over.
  virtual BOOL Init(int x, int y, int z, CLogic* logic);
  virtual void Draw(CVirtPage* work) = 0;
  virtual void Erase(CVirtPage* work, CVirtPage* back) = 0;
  virtual void Swap(CViewPage* view, CVirtPage* work, CVirtPage* back) = 0;
  virtual void SwapSafe(CViewPage* view, CVirtPage* work, CVirtPage* back) = 0;
  // The object's part of an engine save file; the behaviour's record follows its own.
  virtual int Archive(CArchiver* archiver, int phase, DWORD value, intptr_t context);

  // The object's own blocks of an engine save file.
  int PreSave(CArchiver* archiver);
  int Save(CArchiver* archiver);
  int Load(CArchiver* archiver);
  int PostLoad(CArchiver* archiver);
  static constexpr DWORD kBlockSize = 804;

  // Writes the 160-byte object header of an engine save file; a behaviour still in state 0
  // is run once first so that it can set itself up.
  int ArchiveObjectHeader(CArchiver* archiver, DWORD archiveFlags);

  CLogic* GetLogic() const { return m_pLogic; }
  // Asks the processor to fetch the picture drawing will read, in two calls some objects apart:
  // first where the object keeps it, then (`follow`) the picture itself; changes nothing.
  virtual void PrefetchPicture(bool /*follow*/) const {}
  // Asks the processor to fetch what the update walk reads of an object (its behaviour and
  // flags) ahead of the walk; changes nothing.
  void Prefetch() const {
    __builtin_prefetch(&m_pLogic);
    __builtin_prefetch(&m_dwObjFlags);
  }
  DWORD GetBrand() const { return m_dwBrand; }
  int GetZ() const { return m_nZ; }
  void SetZ(int z);
  CDynamic* Remove() {
    SetFlag(OBJF_REMOVE);
    return this;
  }
  int UpdateLogic();
  int CallLogicState(DWORD state);

  int SetHitLogic(CLogic* logic) { return SetRoleLogic(m_pHitLogic, logic); }
  int SetAttackLogic(CLogic* logic) { return SetRoleLogic(m_pAttackLogic, logic); }
  int SetBumpLogic(CLogic* logic) { return SetRoleLogic(m_pBumpLogic, logic); }
  int SetHitLogic(const char* name);
  int SetAttackLogic(const char* name);
  int SetBumpLogic(const char* name);
  CLogic* GetHitLogic() const { return m_pHitLogic; }
  int DoHit(CDynamic* other);
  int DoAttack(CDynamic* other);
  int DoBump(CDynamic* other);
  void PositionRect(const RECT& rect, RECT* out) const;

  CVexThing* GetThing() { return &m_thing; }
  POSITION GetPos() const { return m_pos; }
  void SetPos(POSITION pos) { m_pos = pos; }
  CLocation& GetEraseLocation() { return m_eraseLocation; }
  void ClearEraseInfo() { m_eraseLocation.m_nState = -1; }

  static DWORD GetStaticBrand() { return s_dwBrand; }
  static void SetStaticBrand(DWORD brand) { s_dwBrand = brand; }

  void SetName(const char* name) { m_sName = name ? name : ""; }
  const CString& GetName() const { return m_sName; }
  DWORD GetHitType() const { return m_dwHitType; }
  void SetHitType(DWORD t) { m_dwHitType = t; }
  DWORD GetHitTypeFlags() const { return m_dwHitTypeFlags; }
  void SetHitTypeFlags(DWORD t) { m_dwHitTypeFlags = t; }
  DWORD GetAttackTypeFlags() const { return m_dwAttackTypeFlags; }
  void SetAttackTypeFlags(DWORD t) { m_dwAttackTypeFlags = t; }
  DWORD GetBumpTypeFlags() const { return m_dwBumpTypeFlags; }
  void SetBumpTypeFlags(DWORD t) { m_dwBumpTypeFlags = t; }
  // The six world-object words a world file gives its objects, in record order.
  void SetWorldWords(int a, int b, int c, int d, int e, int f) {
    m_nWorld[0] = a;
    m_nWorld[1] = b;
    m_nWorld[2] = c;
    m_nWorld[3] = d;
    m_nWorld2[0] = e;
    m_nWorld2[1] = f;
  }
  int GetDamage() const { return m_nDamage; }
  void SetDamage(int d) { m_nDamage = d; }
  int GetHitPoints() const { return m_nHitPoints; }
  void SetHitPoints(int hp) { m_nHitPoints = hp; }
  int GetMoveState() const { return m_nMoveState; }
  void SetMoveState(int s) { m_nMoveState = s; }
  int GetMoveResX() const { return m_nMoveResX; }
  void SetMoveResX(int r) { m_nMoveResX = r; }
  int GetMoveResY() const { return m_nMoveResY; }
  void SetMoveResY(int r) { m_nMoveResY = r; }
  int GetSpeedX() const { return m_nSpeedX; }
  int GetSpeedY() const { return m_nSpeedY; }
  void SetSpeedX(int s) { m_nSpeedX = s; }
  void SetSpeedY(int s) { m_nSpeedY = s; }
  int GetDeltaY() const { return m_nDeltaY; }
  void SetDeltaY(int d) { m_nDeltaY = d; }
  CDynamic* GetElevator() const { return m_pElevator; }
  void SetElevator(CDynamic* e) { m_pElevator = e; }
  RECT& GetMoveRect() { return m_rcMove; }
  RECT& GetHitRect() { return m_rcHit; }
  RECT& GetAttackRect() { return m_rcAttack; }
  int GetStartX() const { return m_nStartX; }
  int GetStartY() const { return m_nStartY; }
  int GetStartZ() const { return m_nStartZ; }

  // True from the start of the object's destruction by a manager; a second removal of the
  // same object is then refused.
  bool IsDying() const { return m_bDying; }
  void SetDying() { m_bDying = true; }

 protected:
  int SetRoleLogic(CLogic*& role, CLogic* registered);
  void IDChanged() override;

  int m_nZ = 0;
  POSITION m_pos = nullptr;
  CLogic* m_pLogic = nullptr;
  CLogic* m_pHitLogic = nullptr;
  CDynamic* m_pHitPartner = nullptr;
  CLogic* m_pAttackLogic = nullptr;
  CDynamic* m_pAttackPartner = nullptr;
  CLogic* m_pBumpLogic = nullptr;
  CDynamic* m_pBumpPartner = nullptr;
  CDynamic* m_pElevator = nullptr;
  CVexThing m_thing;
  CLocation m_eraseLocation;
  CString m_sName;
  DWORD m_dwGeneral = 0;
  int m_nMoveState = 0;
  DWORD m_dwHitType = 0;
  DWORD m_dwHitTypeFlags = 0;
  DWORD m_dwAttackTypeFlags = 0;
  DWORD m_dwBumpTypeFlags = 0;
  int m_nMoveResX = 10;
  int m_nMoveResY = 10;
  int m_nStartX = 0;
  int m_nStartY = 0;
  int m_nStartZ = 0;
  int m_nWorld[4] = {};
  int m_nDamage = 0;
  int m_nHitPoints = 0;
  int m_nWorld2[2] = {};
  RECT m_rcMove = {VEX_NOPOS, 0, 0, 0};
  RECT m_rcHit = {VEX_NOPOS, 0, 0, 0};
  RECT m_rcAttack = {VEX_NOPOS, 0, 0, 0};
  int m_nSpeedX = 0;
  int m_nSpeedY = 0;
  int m_nDeltaY = 0;
  int m_nLastWord = 0;
  DWORD m_dwElevatorBrand = 0;
  DWORD m_dwBrand = 0;
  bool m_bDying = false;

  static DWORD s_dwBrand;

 private:
  friend class CDynamicIDIndex;
  // The id index's chain of the listed objects with the same id, and the index and id the
  // object is filed under (none while it is not listed).
  CDynamic* m_pSameIDPrev = nullptr;
  CDynamic* m_pSameIDNext = nullptr;
  CDynamicIDIndex* m_pIDIndex = nullptr;
  DWORD m_dwIndexedID = 0;
};

// A behaviour: the function that drives one object, its state, its time and frame delays
// and the value slots it keeps its progress in. Each object owns its own copy, made from a
// template registered by name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/platform/WinTypes.h"
#include "vex/VexObj.h"

class CDynamic;
class CArchiver;

typedef int (*LOGICFUNC)(CDynamic*);

// An application object a behaviour may own; archived after the behaviour.
class CUserBase {
 public:
  virtual ~CUserBase() = default;
  virtual int Archive(CArchiver* archiver, int phase, DWORD value, intptr_t context) = 0;
  // Non-zero code that lets the application make the object again.
  virtual DWORD GetClassID() = 0;
};

// The 80 value slots, each 32 bits, in slot order (saved in this order).
struct LogicSlots {
  DWORD m_dwFlags;  // slot 0
  int m_nX1, m_nX2, m_nY1, m_nY2;
  int m_nHomeX, m_nHomeY, m_nBaseX, m_nBaseY;
  int m_nParam1, m_nParam2, m_nParam3, m_nParam4, m_nParam5;
  int m_nOpt1, m_nOpt2;
  int m_nData1, m_nData2, m_nData3, m_nData4;
  int m_nOpt3;               // slot 20
  int m_nReserved[21];       // slots 21..41
  RECT m_rc1, m_rc2, m_rc3, m_rc4, m_rc5, m_rc6;  // slots 42..65
  DWORD m_dwTime1, m_dwTime2, m_dwTime3, m_dwTime4;  // slots 66..69
  float m_fVal1, m_fVal2, m_fVal3, m_fVal4, m_fVal5, m_fVal6, m_fVal7, m_fVal8, m_fVal9, m_fVal10;  // 70..79
};
static_assert(sizeof(LogicSlots) == 80 * 4, "value slots are 80 words of 32 bits");

class CLogic : public CVexObj, public LogicSlots {
 public:
  static constexpr int kNumSlots = 80;
  static constexpr DWORD kRecordSize = 340;  // without the user block

  CLogic(CVex* vex, DWORD id, DWORD flags);
  ~CLogic() override;
  // Every dynamic object owns one, made and freed with it: recycled like the sprites.
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size) noexcept;
  static void ReserveBlocks(std::size_t count);

  BOOL IsValid() override { return m_pFunction != nullptr; }
  using CVexObj::Init;
  void Term() override;
  int GetType() override { return VEXTYPE_LOGIC; }
  // Takes the function and the behaviour flags; 0 for a null function. The state is kept.
  virtual BOOL Init(LOGICFUNC function, DWORD flags);

  LOGICFUNC GetFunction() const { return m_pFunction; }
  DWORD GetState() const { return m_dwState; }
  DWORD SetState(DWORD state) { return m_dwState = state; }
  DWORD GetTimeDelay() const { return m_dwTimeDelay; }
  void SetTimeDelay(DWORD ms) { m_dwTimeDelay = ms; }
  DWORD GetFrameDelay() const { return m_dwFrameDelay; }
  DWORD SetFrameDelay(DWORD updates) { return m_dwFrameDelay = updates; }
  CUserBase* GetUserClass() const { return m_pUser; }
  // The behaviour owns the object from then on (an earlier one is destroyed).
  CUserBase* SetUserClass(CUserBase* user);
  CDynamic* GetRelated() const { return m_pRelated; }
  void SetRelated(CDynamic* related) { m_pRelated = related; }
  // A byte block owned by the behaviour; an earlier block is released. Null for size 0.
  BYTE* AllocUserBlock(DWORD size);
  BYTE* GetUserBlock() const { return m_pUserBlock; }
  DWORD GetUserBlockSize() const { return m_dwUserBlockSize; }

  // Slot i (0..79) as a raw 32-bit word.
  DWORD GetSlot(int index) const;
  void SetSlot(int index, DWORD value);

  // 1 while the behaviour still waits; the function runs when this gives 0.
  int DecTimeDelay(DWORD elapsed);
  int DecFrameDelay();
  int UpdateDelays(DWORD elapsed);
  // Asks the processor to fetch what the update walk reads of a behaviour (its function and
  // delays) ahead of the walk; changes nothing.
  void Prefetch() const { __builtin_prefetch(&m_pFunction); }

  int Archive(CArchiver* archiver, int phase, DWORD value, intptr_t context);
  int PreSave(CArchiver* archiver);
  int Save(CArchiver* archiver);
  int Load(CArchiver* archiver);
  int PostLoad(CArchiver* archiver);

  // Pointer slots for the behaviour's own use; not saved.
  void* m_pData1 = nullptr;
  void* m_pData2 = nullptr;
  void* m_pData3 = nullptr;

 private:
  void ReleaseUserBlock();

  LOGICFUNC m_pFunction = nullptr;
  DWORD m_dwState = 0;
  DWORD m_dwTimeDelay = 0;
  DWORD m_dwFrameDelay = 0;
  CDynamic* m_pRelated = nullptr;
  DWORD m_dwRelatedBrand = 0;
  BYTE* m_pUserBlock = nullptr;
  DWORD m_dwUserBlockSize = 0;
  CUserBase* m_pUser = nullptr;
};

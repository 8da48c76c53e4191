// The base of every engine object (id, flag word, owning engine) and the engine clock that
// all engines share; also the tables of type codes and flag bits the engine reads.
#pragma once

#include <cstdint>

#include "base/platform/Plex.h"
#include "base/platform/WinTypes.h"

class CVex;

// Type codes answered by GetType.
enum : int {
  VEXTYPE_OBJ = 0,
  VEXTYPE_PAGE = 1,
  VEXTYPE_VIEWPAGE = 2,
  VEXTYPE_VIRTPAGE = 3,
  VEXTYPE_SPRITE = 5,
  VEXTYPE_DOT = 6,
  VEXTYPE_TILE = 8,
  VEXTYPE_LOGIC = 9,
  VEXTYPE_IMAGE = 10,
  VEXTYPE_PIXEL = 11,
  VEXTYPE_IMAGESET = 14,
  VEXTYPE_PAGEMGR = 15,
  VEXTYPE_DYNAMICMGR = 16,
  VEXTYPE_FIXEDMGR = 17,
  VEXTYPE_IMAGEMGR = 18,
  VEXTYPE_LOGICMGR = 19,
  VEXTYPE_PALMGR = 20,
  VEXTYPE_PAL = 21,
  VEXTYPE_PROG = 22,
  VEXTYPE_WORLDMGR = 25,
  VEXTYPE_PLANE = 26,
  VEXTYPE_MULTISPRITE = 27,
  VEXTYPE_CUSTOMSPRITE = 28,
};

// Object flags of dynamic objects.
constexpr DWORD OBJF_NOHITDETECT = 0x1;
constexpr DWORD OBJF_ALWAYSACTIVE = 0x2;
constexpr DWORD OBJF_CANNOTBEHIT = 0x4;
constexpr DWORD OBJF_HITPOINTS = 0x8;
constexpr DWORD OBJF_RIDESELEVATORS = 0x10;
constexpr DWORD OBJF_DESTROYONDEACTIVATE = 0x20;
constexpr DWORD OBJF_DESTROYWHENFAR = 0x40;
constexpr DWORD OBJF_HITSNOTHING = 0x80;
constexpr DWORD OBJF_BUMPTEST = 0x100;
constexpr DWORD OBJF_KEEP = 0x200;
constexpr DWORD OBJF_PASSGROUND = 0x400;
constexpr DWORD OBJF_NOTLISTED = 0x800;
constexpr DWORD OBJF_REMOVE = 0x10000;
constexpr DWORD OBJF_RESORT = 0x20000;
constexpr DWORD OBJF_WORLDCOORDS = 0x40000;
constexpr DWORD OBJF_REMOVENOTICE = 0x80000;
constexpr DWORD OBJF_DEACTIVATENOTICE = 0x100000;
constexpr DWORD OBJF_RUNONADD = 0x200000;
constexpr DWORD OBJF_BIGGRID = 0x800000;
constexpr DWORD OBJF_SMALLGRID = 0x1000000;
constexpr DWORD OBJF_ANISOUNDSWHENVISIBLE = 0x2000000;
constexpr DWORD OBJF_NOTSAVED = 0x4000000;
constexpr DWORD OBJF_NOSYSMEMBLIT = 0x8000000;

// Engine flags (the flags argument of CVex::Init).
constexpr DWORD VEXF_NOBACKPAGE = 0x1;
constexpr DWORD VEXF_TWOBACKBUFFERS = 0x2;
constexpr DWORD VEXF_NOSOUND = 0x4;
constexpr DWORD VEXF_SOUNDREQUIRED = 0x8;
constexpr DWORD VEXF_TOPDOWNWORLD = 0x20;
constexpr DWORD VEXF_ANIONESHOT = 0x40;
constexpr DWORD VEXF_SOUNDCOOPLEVEL2 = 0x80;
constexpr DWORD VEXF_FIRSTIMAGEONLY = 0x100;
constexpr DWORD VEXF_WINDOWED = 0x200;
constexpr DWORD VEXF_KEEPSYSMEMCOPY = 0x400;
constexpr DWORD VEXF_LOADALLIMAGES = 0x800;
constexpr DWORD VEXF_CAPTIMEDELAY = 0x1000;
constexpr DWORD VEXF_SECONDARY = 0x2000;
constexpr DWORD VEXF_IMAGEPROGRESS = 0x4000;
constexpr DWORD VEXF_RESTOREPUMP = 0x8000;

// Behaviour states the engine itself sets.
constexpr DWORD LOGIC_STATE_FIRST = 0;
constexpr DWORD LOGIC_STATE_KILLED = 28;
constexpr DWORD LOGIC_STATE_REMOVED = 29;
constexpr DWORD LOGIC_STATE_DEACTIVATED = 30;

class CVexObj : public CObject {
 public:
  // Only temporary drawing descriptors use this form; id and flags are then their user's.
  CVexObj() = default;
  CVexObj(CVex* vex, DWORD id, DWORD flags) : m_dwID(id), m_dwObjFlags(flags), m_pVex(vex) {}
  virtual ~CVexObj();
  CVexObj(const CVexObj&) = delete;
  CVexObj& operator=(const CVexObj&) = delete;

  virtual BOOL IsValid() { return m_pVex != nullptr && m_dwID != 0xFFFFFFFF; }
  virtual BOOL Init() { return 1; }
  virtual void Term() {}
  virtual int GetType() { return VEXTYPE_OBJ; }

  CVex* GetVex() const { return m_pVex; }
  DWORD GetID() const { return m_dwID; }
  void SetID(DWORD id) {
    const DWORD was = m_dwID;
    m_dwID = id;
    if (was != id) IDChanged();
  }
  DWORD GetFlags() const { return m_dwObjFlags; }
  void SetFlags(DWORD flags) { m_dwObjFlags = flags; }
  CVexObj* SetFlag(DWORD bits) {
    m_dwObjFlags |= bits;
    return this;
  }
  CVexObj* ClearFlag(DWORD bits) {
    m_dwObjFlags &= ~bits;
    return this;
  }
  DWORD IsFlagSet(DWORD bits) const { return m_dwObjFlags & bits; }
  static DWORD GetTime() { return s_timeCur; }

  // The engine clock: the millisecond reading at the last sample and the time between the
  // last two samples. Only a primary engine's update samples it.
  static DWORD s_timeCur;
  static DWORD s_timeDelta;
  // The millisecond clock a primary engine's update samples: timeGetTime unless a test holds
  // the engine to its own clock (CVex::SetClock), so that what runs on engine time (fades,
  // delays, animations) does not depend on how fast the machine ran the frames.
  static DWORD (*s_pfnClock)();

 protected:
  void SetVex(CVex* vex) { m_pVex = vex; }
  // After a SetID that changed the id: for an object that is filed by it elsewhere.
  virtual void IDChanged() {}

  DWORD m_dwID = 0;
  DWORD m_dwObjFlags = 0;
  CVex* m_pVex = nullptr;
};

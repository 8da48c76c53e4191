// Every engine's world manager: the view rectangle, the planes (none in this game), the main
// plane, the movement step, the activation sizes and the world's part of engine save files.
#pragma once

#include <vector>

#include "vex/VexObj.h"

class CPlane;
class CArchiver;

struct CVexRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  CVexRect() = default;
  explicit CVexRect(const RECT& r) : left(r.left), top(r.top), right(r.right), bottom(r.bottom) {}
  void Set(int l, int t, int r, int b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  operator RECT() const { return {left, top, right, bottom}; }
};

class CWorldMgr : public CVexObj {
 public:
  static constexpr DWORD kHeaderSize = 1524;

  CWorldMgr(CVex* vex, DWORD id, DWORD flags);
  ~CWorldMgr() override;

  BOOL IsValid() override { return m_rcView.left != int(0x80000000) && CVexObj::IsValid(); }
  using CVexObj::Init;
  void Term() override;
  int GetType() override { return VEXTYPE_WORLDMGR; }
  virtual BOOL Init(int width, int height);
  virtual BOOL Init(const RECT* rect);

  CVexRect GetViewRect() const { return m_rcView; }
  void SetViewRect(const RECT* rect);
  BOOL SetResolution(int width, int height);
  void WorldToLocal(int* x, int* y);
  CPlane* GetMainPlane() const { return m_pMainPlane; }
  int GetMainPlaneIndex() const { return m_nMainPlane; }
  int DeactivateObjects();
  int Archive(CArchiver* archiver, int phase, DWORD value, intptr_t context);
  const char* GetName() const { return m_szName; }

  void InitSizes();
  SIZE GetNormalSectorSize() const { return m_sizes[0]; }
  SIZE GetBigSectorSize() const { return m_sizes[1]; }
  SIZE GetSmallSectorSize() const { return m_sizes[2]; }
  SIZE GetNormalActivationSize() const { return m_sizes[3]; }
  SIZE GetBigActivationSize() const { return m_sizes[4]; }
  SIZE GetSmallActivationSize() const { return m_sizes[5]; }
  int GetMaxStepX() const { return m_nMaxStepX; }
  int GetMaxStepY() const { return m_nMaxStepY; }

 protected:
  CVexRect m_rcView;
  std::vector<CPlane*> m_planes;
  CPlane* m_pMainPlane = nullptr;
  int m_nMainPlane = -1;
  int m_nMaxStepX = 64;
  int m_nMaxStepY = 64;
  char m_szName[64] = {};
  DWORD m_dwFileWord = 0;
  SIZE m_sizes[6] = {};
  BYTE m_header[kHeaderSize] = {};
};

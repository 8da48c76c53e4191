// CValueMeter: a gem that fills up frame by frame as a value is collected, painted as stamps into
// the background layer, posting its command when full and emptying itself 200 ms later with the
// excess kept; with its 52-byte record.
#pragma once

#include "base/platform/WinTypes.h"

class CImageSet;

class CValueMeter {
 public:
  static constexpr int kRecordSize = 52;
  static constexpr int kGemMeter = 1;
  static constexpr DWORD kFullCommand = 43036;

  CValueMeter() { Clear(); }

  void Clear();
  void Term() { Clear(); }
  // False when the type has no frames (only type 1, the gem, has).
  bool Init(int x, int y, int total, int meterType, float speed);

  void SetTotal(int total);
  void SetCurrent(int current);
  void AddCurrent(int n);
  int GetTotal() const { return m_nTotal; }
  int GetCurrent() const { return m_nCurrent; }
  int GetTargetFrame() const { return m_nTargetFrame; }
  int GetShownFrame() const { return m_nShownFrame; }
  DWORD GetFullTime() const { return m_dwFullTime; }
  bool IsDirty() const { return m_bDirty; }
  void SetDirty() { m_bDirty = true; }
  void SetNoPaint(bool on) { m_bNoPaint = on; }
  void Reset();
  void Copy(const CValueMeter& other);

  bool Draw(bool animate);
  bool Erase();
  void Update();

  BYTE* Save(BYTE* out, const BYTE* end) const;
  const BYTE* Load(const BYTE* in, const BYTE* end);

 private:
  bool FindImageSet();
  void Stamp(int frame) const;

  int m_nMeterType;
  int m_nTotal;
  int m_nCurrent;
  int m_nTargetFrame;
  int m_nShownFrame;
  int m_nX, m_nY;
  CImageSet* m_pImageSet;
  bool m_bDirty;
  bool m_bNoPaint;
  int m_nReservedA;
  DWORD m_dwFullTime;
  float m_fSpeed;
  int m_nReservedB;
  float m_fCarry;
};

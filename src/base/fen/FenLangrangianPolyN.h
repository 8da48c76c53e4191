// Lagrange interpolation through up to 100 integer samples, and a pair of them for x(t), y(t).
#pragma once

#include <cstdint>

class CFenLangrangianPolyN {
 public:
  static constexpr int kMaxSamples = 100;

  CFenLangrangianPolyN() { Clear(); }
  ~CFenLangrangianPolyN() { Term(); }

  void Clear();
  bool Init();
  void Term() {}

  // False when not initialised, full, or the same (value, node) pair is already held; another
  // value at an existing node is taken (such a pair drops out of F, its denominator being 0).
  bool AddNoCheck(int32_t value, int32_t node);
  // The polynomial at t, truncated toward zero and held to the 32-bit range; 0 when not initialised.
  int32_t F(int32_t t) const;

  bool IsInitialised() const { return m_bInitialised; }
  int32_t GetCount() const { return m_nCount; }

 private:
  bool m_bInitialised;
  int32_t m_nCount;
  int32_t m_aValues[kMaxSamples];
  int32_t m_aNodes[kMaxSamples];
};

class CFenLangrangianPolyN_TXY {
 public:
  CFenLangrangianPolyN_TXY() { Clear(); }
  ~CFenLangrangianPolyN_TXY() { Term(); }

  void Clear();
  // False when any of the three is 0.
  bool Init(int32_t a, int32_t b, int32_t c);
  void Term();

  bool IsInitialised() const { return m_bInitialised; }
  CFenLangrangianPolyN& GetX() { return m_PolyX; }
  CFenLangrangianPolyN& GetY() { return m_PolyY; }

 private:
  bool m_bInitialised;
  CFenLangrangianPolyN m_PolyX;
  CFenLangrangianPolyN m_PolyY;
  int32_t m_aParams[3];
};

// Lagrange interpolation through integer samples.
#include "base/fen/FenLangrangianPolyN.h"

#include <cmath>
#include <cstring>

// Runs from the constructor too, so a new object refuses samples and F answers 0 until Init is
// called.
void CFenLangrangianPolyN::Clear() {
  m_bInitialised = false;
  m_nCount = 0;
  memset(m_aValues, 0, sizeof m_aValues);
  memset(m_aNodes, 0, sizeof m_aNodes);
}

// Resetting the count is enough to start a fresh set: the loops stop at m_nCount, so older samples
// left in the arrays are not read.
bool CFenLangrangianPolyN::Init() {
  m_bInitialised = true;
  m_nCount = 0;
  return true;
}

bool CFenLangrangianPolyN::AddNoCheck(int32_t value, int32_t node) {
  if (!m_bInitialised || m_nCount >= kMaxSamples) return false;
  for (int32_t i = 0; i < m_nCount; ++i) {
    if (m_aValues[i] == value && m_aNodes[i] == node) return false;
  }
  m_aValues[m_nCount] = value;
  m_aNodes[m_nCount] = node;
  ++m_nCount;
  return true;
}

// Sums each value times the weight that is 1 at its own node and 0 at the others. With value 10 at
// node 0 and 20 at node 10, t = 5 gives 10 * (-5 / -10) + 20 * (5 / 10) = 15.
int32_t CFenLangrangianPolyN::F(int32_t t) const {
  if (!m_bInitialised) return 0;
  double sum = 0.0;
  for (int32_t i = 0; i < m_nCount; ++i) {
    double num = 1.0;
    double den = 1.0;
    for (int32_t j = 0; j < m_nCount; ++j) {
      if (j == i) continue;
      // Widened before subtracting, since the difference of two 32-bit integers may not fit in 32
      // bits.
      num *= static_cast<double>(t) - m_aNodes[j];
      den *= static_cast<double>(m_aNodes[i]) - m_aNodes[j];
    }
    // With many widely spaced nodes both products can reach infinity; their quotient is NaN and
    // spoils the whole sum, which the test below turns into 0.
    if (den != 0.0) sum += m_aValues[i] * num / den;
  }
  // Far from its nodes the polynomial leaves the 32-bit range; converting such a double is
  // undefined, so hold it at the ends.
  if (std::isnan(sum)) return 0;
  if (sum >= 2147483647.0) return INT32_MAX;
  if (sum <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(sum);
}

void CFenLangrangianPolyN_TXY::Clear() {
  m_bInitialised = false;
  m_PolyX.Clear();
  m_PolyY.Clear();
  m_aParams[0] = m_aParams[1] = m_aParams[2] = 0;
}

// A zero argument returns before anything is changed; success empties both polynomials.
bool CFenLangrangianPolyN_TXY::Init(int32_t a, int32_t b, int32_t c) {
  if (a == 0 || b == 0 || c == 0) return false;
  m_aParams[0] = a;
  m_aParams[1] = b;
  m_aParams[2] = c;
  m_PolyX.Init();
  m_PolyY.Init();
  m_bInitialised = true;
  return true;
}

void CFenLangrangianPolyN_TXY::Term() {
  if (!m_bInitialised) return;
  m_PolyX.Term();
  m_PolyY.Term();
  m_bInitialised = false;
}

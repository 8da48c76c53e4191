// The motion-curve base: a time maps to a position, asked in int, long, float or double form,
// with two intermediate bases that answer three forms through the fourth.
#pragma once

#include <climits>
#include <cmath>

// Truncates toward zero, holding the result to the target's range (NaN gives 0), so that a
// curve thrown far off by extreme input never turns into undefined integer conversions.
inline int FenFunc_ToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

inline long FenFunc_ToLong(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(LONG_MAX)) return LONG_MAX;
  if (v <= static_cast<double>(LONG_MIN)) return LONG_MIN;
  return static_cast<long>(v);
}

// Every form returns false while the curve is not initialised and then leaves x and y alone.
class CFenFuncBaseTXY {
 public:
  virtual ~CFenFuncBaseTXY() = default;

  virtual bool GetPos(int t, int& x, int& y) = 0;
  virtual bool GetPos(long t, long& x, long& y) = 0;
  virtual bool GetPos(float t, float& x, float& y) = 0;
  virtual bool GetPos(double t, double& x, double& y) = 0;
};

// Curves computed on integer milliseconds: the other forms truncate the time to int and do
// not pass the incoming x and y on.
class CFenFuncBaseTXYInt : public CFenFuncBaseTXY {
 public:
  bool GetPos(int t, int& x, int& y) override = 0;
  bool GetPos(long t, long& x, long& y) override;
  bool GetPos(float t, float& x, float& y) override;
  bool GetPos(double t, double& x, double& y) override;
};

// Curves computed in doubles: the other forms pass time, x and y on as doubles (a curve may
// transform the incoming position) and truncate the results back toward zero.
class CFenFuncBaseTXYDouble : public CFenFuncBaseTXY {
 public:
  bool GetPos(int t, int& x, int& y) override;
  bool GetPos(long t, long& x, long& y) override;
  bool GetPos(float t, float& x, float& y) override;
  bool GetPos(double t, double& x, double& y) override = 0;
};

// CFenRandom: draws the values of a small integer range without repetition
// (shuffled orders of plots, talk items, music and ambient tracks).
#pragma once

class CFenRandom {
 public:
  static constexpr int kMaxValues = 4096;

  // Sets the range low..high and frees every value. False, changing nothing, when the
  // range holds more than kMaxValues values. A range with high below low is accepted
  // but leaves the picker not initialised.
  bool Init(int low, int high);
  // A value of the range, drawn without regard to what was drawn before.
  int GetRandomValue();
  // A value not drawn since the last reset: a random pick, or when that one is taken
  // the next free value upward, wrapping round. When all are taken: with allowReset
  // frees them all and draws again, otherwise returns defaultValue.
  int GetUniqueValue(int defaultValue, bool allowReset);
  void ResetUnique();
  bool IsInitialized() const { return m_nCount > 0; }

 private:
  // A zero-filled instance counts as not initialised; the tables are only read after Init.
  int m_nValues[kMaxValues];
  unsigned char m_bUsed[kMaxValues];
  int m_nLow = 0;
  int m_nHigh = 0;
  int m_nCount = 0;
};

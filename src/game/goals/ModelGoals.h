// The model goals: the ten goal types whose condition names a building model or type (own, prime,
// landscaped, fancy, supercharged, with an appeal, painted, upgraded, energy-saving, of a type).
// Their labels put a count, a name and a third part in the order each language's table asks for.
#pragma once

#include "game/goals/GoalBase.h"

// The shared shape: a count, a model (or building type) and a third word, kept in the declared
// order of each type for the record and the raw level data.
class CGoalModelBase : public CGoalBase {
 public:
  int GetType() const override { return m_nTypeNumber; }
  bool CheckIfMet() override { return Quantity() >= m_nCount; }
  int GetCount() const { return m_nCount; }
  int GetModel() const { return m_nModel; }

 protected:
  CGoalModelBase(int type, bool modelFirst, int numWords)
      : m_nTypeNumber(type), m_bModelFirst(modelFirst), m_nNumWords(numWords) {}
  int GetWords(int* words[3]) override;
  virtual int Quantity() const = 0;
  // Term, then the words; all three 0 become the defaults.
  void Store(int count, int model, int third, int defCount, int defModel, int defThird);
  // A label of (count, name) ordered by the "order" of orderKey; the full one adds the remaining count.
  bool TwoPartLabel(char* out, bool full, const char* key, const char* orderKey, const char* name);
  // The same with a plural key of its own: base + "_PLURAL" when the count is not 1 and it has a text.
  bool PluralKeyLabel(char* out, bool full, const char* base, const char* name);

  int m_nTypeNumber;
  bool m_bModelFirst;
  int m_nNumWords;
  int m_nCount = 0;
  int m_nModel = 0;  // the building type for the structure-type goal
  int m_nThird = 0;  // appeal, colour or star level
};

class CGoalHouse : public CGoalModelBase {
 public:
  CGoalHouse() : CGoalModelBase(2, true, 2) {}
  bool Init(int model, int count);
  bool FormatLabelString(char* out) override;
  bool FormatMiniLabelString(char* out) override;

 protected:
  explicit CGoalHouse(int type) : CGoalModelBase(type, true, 2) {}
  int Quantity() const override;
  virtual const char* KeyName() const { return "HOUSE"; }
};

class CGoalPremier final : public CGoalHouse {
 public:
  CGoalPremier() : CGoalHouse(13) {}

 protected:
  int Quantity() const override;
  const char* KeyName() const override { return "PREMIER"; }
};

// Landscaped, fancy-shop and supercharged goals: count and model (0 any), names of a kind.
class CGoalKindModel : public CGoalModelBase {
 public:
  bool Init(int count, int model);
  bool FormatLabelString(char* out) override;
  bool FormatMiniLabelString(char* out) override;

 protected:
  CGoalKindModel(int type, const char* keyName, int kind) : CGoalModelBase(type, false, 2), m_szKeyName(keyName), m_nKind(kind) {}
  const char* m_szKeyName;
  int m_nKind;
};

class CGoalLandscape final : public CGoalKindModel {
 public:
  CGoalLandscape() : CGoalKindModel(24, "LANDSCAPE", 1) {}
 protected:
  int Quantity() const override;
};

class CGoalFancyShop final : public CGoalKindModel {
 public:
  CGoalFancyShop() : CGoalKindModel(33, "FANCYSHOP", 3) {}
 protected:
  int Quantity() const override;
};

class CGoalExtraPower final : public CGoalKindModel {
 public:
  CGoalExtraPower() : CGoalKindModel(34, "EXTRAPOWER", 5) {}
 protected:
  int Quantity() const override;
};

class CGoalOwnType final : public CGoalModelBase {
 public:
  CGoalOwnType() : CGoalModelBase(28, false, 2) {}
  bool Init(int count, int type);
  bool FormatLabelString(char* out) override;
  bool FormatMiniLabelString(char* out) override;
 protected:
  int Quantity() const override;
};

class CGoalHouseAppeal final : public CGoalModelBase {
 public:
  CGoalHouseAppeal() : CGoalModelBase(26, false, 3) {}
  bool Init(int count, int model, int appeal);
  bool FormatLabelString(char* out) override;
  bool FormatMiniLabelString(char* out) override;
  int GetAppeal() const { return m_nThird; }
 protected:
  int Quantity() const override;
 private:
  bool Label(char* out, bool full, int variant);
};

class CGoalPaint final : public CGoalModelBase {
 public:
  CGoalPaint() : CGoalModelBase(23, false, 3) {}
  bool Init(int count, int model, int color);
  bool FormatLabelString(char* out) override;
  bool FormatMiniLabelString(char* out) override;
  // The colour word of a label (0 and unknown colours: the plain "painted" word), in one static
  // buffer the next call overwrites.
  virtual const char* GetColorName(int color, bool plural);
  int GetColor() const { return m_nThird; }
 protected:
  int Quantity() const override;
 private:
  bool Label(char* out, bool full);
};

// Upgraded and energy-saver goals: count, model and a star level 0..4.
class CGoalStars : public CGoalModelBase {
 public:
  bool Init(int count, int model, int level);
  bool FormatLabelString(char* out) override;
  bool FormatMiniLabelString(char* out) override;
  int GetLevel() const { return m_nThird; }
  // The star text of the mini label and of the full label; "" for level 0.
  const char* FillStarString() const;
  const char* FillStarString2() const;

 protected:
  CGoalStars(int type, const char* keyName, const char* defaultText)
      : CGoalModelBase(type, false, 3), m_szKeyName(keyName), m_szDefault(defaultText) {}
  const char* m_szKeyName;
  const char* m_szDefault;
};

class CGoalUpgrade final : public CGoalStars {
 public:
  CGoalUpgrade() : CGoalStars(15, "UPGRADE", "Own %i %s upgraded with %s") {}
 protected:
  int Quantity() const override;
};

class CGoalSaver final : public CGoalStars {
 public:
  CGoalSaver() : CGoalStars(32, "SAVER", "Own %i %s Savered with %s") {}
 protected:
  int Quantity() const override;
};

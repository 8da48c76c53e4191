// The resource menus of tabs 2-4 (workers, materials, technicians): packages of the resource for
// money, each a button whose hover shows its price and whose click places a timed order with the
// player; one family driven by a table of what differs between the three.
#pragma once

#include "game/bar/BarMenuBase.h"

// What one resource's package menu is made of.
struct SBarPackageFamily {
  int numPackages;
  int ids[6];
  int xs[6];
  const char* buttonFormat;  // takes the 1-based package number
  int discountModels[2];     // 0: none
  const char* rezDir;
  int tab;
  const char* headerKey;
  const char* bodyKey;
  const char* bodyDiscountKey;
  const char* firstBuyableKey;
  const char* firstNotBuyableKey;
  // Hovered package texts; the "one" keys take nothing and are used for a count of 1 when given,
  // the others take the count (an integer, or the count grouped by thousands when grouped).
  const char* buyOneKey;
  const char* buyKey;
  const char* notOneKey;
  const char* notKey;
  bool grouped;
  int purchaseMenu;
  const char* topic;
  const char* tutorialTopic;  // packages 2 and up on a tutorial level; null: they are not locked
  bool (*canGet)(int index);
  bool (*start)(int index);
  bool (*cost)(int index, int* price, int* amount, int* seconds);
};

extern const SBarPackageFamily kBarWorkersPackages;
extern const SBarPackageFamily kBarMaterialsPackages;
extern const SBarPackageFamily kBarTechsPackages;

// A disabled click: nothing while the scripted tutorial runs; otherwise the worker says the topic,
// and the bad-click sound plays when he cannot.
void BarMenu_SayDisabledTopic(const char* topic);

class CBarMenuPackages : public CBarMenuBase {
 public:
  explicit CBarMenuPackages(const SBarPackageFamily& family) : m_Family(family) {}
  int GetTabType() const override { return m_Family.tab; }
  const char* GetRezDir() const override { return m_Family.rezDir; }
  bool OnCommand(int id) override;
  bool OnButtonHoverChange(int id) override;
  bool OnDisabledButtonClick(int id) override;

  // Whether the player owns a finished discount building of this resource.
  bool HasDiscount() const;
  // The package index of a command id, -1 for none.
  int PackageOf(int id) const;
  // Whether package i can be bought now, tutorial lock included.
  bool IsBuyable(int index) const;

 protected:
  bool AddGuiButtons() override;
  void RemoveGuiButtons() override;
  bool RenderPlate() override;

 private:
  void DrawHeaderAndPicture();
  bool RenderPlate_Default();
  bool RenderPlate_Ex(int index);

  const SBarPackageFamily& m_Family;
};

class CBarMenuWorkers : public CBarMenuPackages {
 public:
  CBarMenuWorkers() : CBarMenuPackages(kBarWorkersPackages) {}
};

class CBarMenuMaterials : public CBarMenuPackages {
 public:
  CBarMenuMaterials() : CBarMenuPackages(kBarMaterialsPackages) {}
};

class CBarMenuTechs : public CBarMenuPackages {
 public:
  CBarMenuTechs() : CBarMenuPackages(kBarTechsPackages) {}
};

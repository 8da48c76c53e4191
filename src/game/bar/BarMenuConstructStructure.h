// The construction menus of structures other than houses on the selected lot: buildings (type 12),
// parks (21), shops (22), public services (31) and power plants (32). One family: a button per model
// (locked by the level's schedule), a plate explaining the hovered model, the map preview of the
// model's appeal, and a started job switching the bar to the job menu at once.
#pragma once

#include "game/bar/BarMenuPlotBase.h"

// One model button of a construction menu.
struct SConstructEntry {
  int id;
  int model;
  const char* name;  // the button's image set is "GAME_BAR_BUTTONS_" + name
};

// What sets one construction menu apart from the others.
struct SConstructFamily {
  const char* rezDir;
  const SConstructEntry* entries;
  int numEntries;
  int step;
  int backOffset;
  const char* modelHeaderKey;
  const char* defaultHeaderKey;
  const char* backHeaderKey;
  const char* defaultTextKey;
  const char* valueKey;
  const char* lockedKey;  // null: the schedule locks nothing here
  const char* lockedTopic;
  const char* topic;
  bool preview;  // hovering a model previews its appeal on the map
};

class CBarMenuConstructStructure : public CBarMenuPlotBase {
 public:
  explicit CBarMenuConstructStructure(const SConstructFamily& family) : m_Family(family) {}
  const char* GetRezDir() const override { return m_Family.rezDir; }
  int GetTabType() const override { return 5; }
  bool OnCommand(int id) override;
  bool OnButtonHoverChange(int id) override;
  bool OnDisabledButtonClick(int id) override;

  // The model of a button id, 0 for none.
  int ModelOf(int id) const;

 protected:
  bool AddGuiButtons() override;
  void RemoveGuiButtons() override;
  bool RenderPlate() override;

 private:
  bool IsLocked(int id) const { return m_Family.lockedKey && IsBarMenuButtonLocked(id); }
  // 99 the back header, 0 the default header, else the model's.
  void DrawModelHeader(int model);
  // The model's picture in the frame of the lot's owner.
  void DrawLotPicture(int model);
  bool RenderPlate_Model(int id, int model);

  const SConstructFamily& m_Family;
};

class CBarMenuConstructBuilding : public CBarMenuConstructStructure {
 public:
  CBarMenuConstructBuilding();
};
class CBarMenuConstructPark : public CBarMenuConstructStructure {
 public:
  CBarMenuConstructPark();
};
class CBarMenuConstructShop : public CBarMenuConstructStructure {
 public:
  CBarMenuConstructShop();
};
class CBarMenuConstructService : public CBarMenuConstructStructure {
 public:
  CBarMenuConstructService();
};
class CBarMenuConstructPower : public CBarMenuConstructStructure {
 public:
  CBarMenuConstructPower();
};

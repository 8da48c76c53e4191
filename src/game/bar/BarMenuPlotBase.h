// CBarMenuPlotBase: what the menus of a selected plot's building draw alike: the building's name
// as the header, a model's picture with the house icons, and a button text from one key.
#pragma once

#include "game/bar/BarMenuBase.h"

class CBarMenuPlotBase : public CBarMenuBase {
 protected:
  // The selected building's name, cut to 63 bytes and raised for English; false without one.
  bool DrawNameHeader();
  // Frame `frame` of the model's picture set, then the selected house's icons when asked.
  void DrawModelPicture(int model, int frame, bool icons);
  // The key's text with no argument, or with an amount of money, as the button text.
  void DrawButtonKey(const char* key);
  void DrawButtonKeyMoney(const char* key, int amount);
};

// The menus of a selected shop (type 27), park (26), power plant (35) and public service (28): one
// family that describes the structure, shows its value and description, and offers demolition and
// the structure's own jobs (staffing or fancifying a shop, cleaning a park, repairing or staffing a
// power plant); the shop also shows its profit meter.
#pragma once

#include "game/bar/BarMenuPlotBase.h"

class CHouse;
class CMapPlot;

// What sets one structure menu apart from the others.
struct SStructureFamily {
  const char* rezDir;
  int demolishId;
  int widen;
  bool endJobFirst;  // a running income job is ended before the demolition starts
  const char* valueKey;
  const char* demolishValueKey;
  const char* defaultKey;
  const char* demolishShortKey;
  const char* demolishKey;
  int descRow;
  int descExtraWidth;
  const char* demolishTopic;
};

class CBarMenuStructure : public CBarMenuPlotBase {
 public:
  explicit CBarMenuStructure(const SStructureFamily& family) : m_Family(family) {}
  const char* GetRezDir() const override { return m_Family.rezDir; }
  int GetTabType() const override { return 5; }
  bool OnCommand(int id) override;
  bool OnButtonHoverChange(int /*id*/) override {
    Draw();
    return true;
  }
  bool OnDisabledButtonClick(int id) override;

 protected:
  bool AddGuiButtons() override;
  void RemoveGuiButtons() override;
  bool RenderPlate() override;

  // The structure's own jobs: whether one is offered now, its buttons added from x (moving x on),
  // the commands and the disabled-click topics of their ids, and their plates.
  virtual bool HasJobButton(CMapPlot& /*plot*/, CHouse& /*house*/) const { return false; }
  virtual void AddJobButtons(CMapPlot& /*plot*/, CHouse& /*house*/, int& /*x*/) {}
  virtual void RemoveJobButtons() {}
  // The job's start when its id is one of them, tested again first; false for other ids.
  virtual bool IsJobId(int /*id*/) const { return false; }
  virtual bool StartJob(CMapPlot& /*plot*/, int /*id*/) { return false; }
  virtual const char* JobTopic(CHouse& /*house*/, int /*id*/) { return nullptr; }
  virtual void RenderJobPlate(CMapPlot& /*plot*/, CHouse& /*house*/, int /*id*/) {}
  virtual const char* DescriptionKey(int /*model*/) const { return nullptr; }
  // The default plate's lines below the value (the description unless overridden).
  virtual void DrawDefaultLines(CMapPlot& plot, CHouse& house);
  virtual int JobStartX(bool withJob) const { return withJob ? 583 : 625; }
  // Where demolition stands after the job buttons.
  virtual int DemolishGap() const { return 40; }

  void DrawDefaultPicture(CHouse& house);
  void DrawValue(const char* key, CHouse& house);
  // The needs key: both short, first short, second short, enough.
  static const char* NeedKey(bool aShort, bool bShort, const char* both, const char* a, const char* b,
                             const char* enough);

  const SStructureFamily& m_Family;

 private:
  void RenderDemolishPlate(CMapPlot& plot, CHouse& house);
};

class CBarMenuShop : public CBarMenuStructure {
 public:
  CBarMenuShop();

 protected:
  bool AddSprites() override;
  void RemoveSprites() override;
  bool RenderPlate() override;
  bool HasJobButton(CMapPlot& plot, CHouse& house) const override;
  void AddJobButtons(CMapPlot& plot, CHouse& house, int& x) override;
  void RemoveJobButtons() override;
  bool IsJobId(int id) const override { return id == 3802 || id == 3803; }
  bool StartJob(CMapPlot& plot, int id) override;
  const char* JobTopic(CHouse& house, int id) override;
  void RenderJobPlate(CMapPlot& plot, CHouse& house, int id) override;
  const char* DescriptionKey(int model) const override;
  void DrawDefaultLines(CMapPlot& plot, CHouse& house) override;
};

class CBarMenuPark : public CBarMenuStructure {
 public:
  CBarMenuPark();

 protected:
  void RemoveSprites() override;
  bool HasJobButton(CMapPlot& plot, CHouse& house) const override;
  void AddJobButtons(CMapPlot& plot, CHouse& house, int& x) override;
  void RemoveJobButtons() override;
  bool IsJobId(int id) const override { return id == 3702; }
  bool StartJob(CMapPlot& plot, int id) override;
  const char* JobTopic(CHouse& house, int id) override;
  void RenderJobPlate(CMapPlot& plot, CHouse& house, int id) override;
  const char* DescriptionKey(int model) const override;
  int DemolishGap() const override { return 0; }
};

class CBarMenuPower : public CBarMenuStructure {
 public:
  CBarMenuPower();

 protected:
  bool HasJobButton(CMapPlot& plot, CHouse& house) const override;
  void AddJobButtons(CMapPlot& plot, CHouse& house, int& x) override;
  void RemoveJobButtons() override;
  bool IsJobId(int id) const override { return id == 4402 || id == 4403; }
  bool StartJob(CMapPlot& plot, int id) override;
  const char* JobTopic(CHouse& house, int id) override;
  void RenderJobPlate(CMapPlot& plot, CHouse& house, int id) override;
  const char* DescriptionKey(int model) const override;
  int JobStartX(bool withJob) const override { return withJob ? 603 : 625; }
};

class CBarMenuService : public CBarMenuStructure {
 public:
  CBarMenuService();

 protected:
  const char* DescriptionKey(int model) const override;
};

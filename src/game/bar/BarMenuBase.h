// CBarMenuBase: what every bottom-bar menu offers the menu manager and the bar (its life, its
// tab, drawing, commands, data changes, entering and leaving, its saved record), and the
// stand-in menus the factory builds until each menu's own class lands.
#pragma once

#include "base/platform/WinTypes.h"

class CBarMenuBase {
 public:
  CBarMenuBase() { CBarMenuBase::Clear(); }
  // Runs the base Term again; harmless after an earlier Term.
  virtual ~CBarMenuBase() { CBarMenuBase::Term(); }
  CBarMenuBase(const CBarMenuBase&) = delete;
  CBarMenuBase& operator=(const CBarMenuBase&) = delete;

  // Takes the type; false for a type outside 1..35.
  virtual bool Init(int type);
  // Safe to run any number of times.
  virtual void Term() { Clear(); }
  void Clear();

  // The tab that is current while the menu is open (1..5).
  virtual int GetTabType() const = 0;
  // The archive folder of the menu's pictures.
  virtual const char* GetRezDir() const = 0;
  virtual void Draw() {}
  virtual void Update() {}
  virtual bool OnCommand(int /*id*/) { return false; }
  virtual void OnDataChange() {}
  virtual void OnEnter() {}
  virtual void OnExit() {}
  // The menu's record: its type as one 32-bit word. Null when it does not fit.
  virtual BYTE* Save(BYTE* out, const BYTE* end) const;
  // Reads the record; null when short, for a type without a menu, or for another menu's type.
  virtual const BYTE* Load(const BYTE* in, const BYTE* end);

  int GetType() const { return m_nType; }
  bool IsActive() const { return m_bActive; }
  // The control under the cursor inside the plate, as the menu tracks it; 0 for none.
  int GetMouseID() const { return m_nMouseID; }

 protected:
  bool m_bActive;
  int m_nType;
  int m_nMouseID;
};

// Stand-in until the menus land: a menu of a known type that shows nothing and takes no command.
class CBarMenuStandIn : public CBarMenuBase {
 public:
  CBarMenuStandIn(int tab, const char* rezDir) : m_nTab(tab), m_pRezDir(rezDir) {}
  int GetTabType() const override { return m_nTab; }
  const char* GetRezDir() const override { return m_pRezDir; }

 private:
  int m_nTab;
  const char* m_pRezDir;
};

// One menu type the factory builds: its number, tab and picture folder.
struct SBarMenuType {
  int type;
  int tab;
  const char* rezDir;
};
// The 26 menu types; any other number has no menu.
const SBarMenuType* BarMenu_FindType(int type);

// CBarMenuBase: what every bottom-bar menu offers the menu manager and the bar (its life, its
// tab, commands, data changes, entering and leaving, its saved record), the plate it composes
// (texts, pictures, icons, cost lines), its buttons with hover tracking and disabled clicks, the
// construction unlock schedule, and the stand-in menu the factory builds for types still to come.
#pragma once

#include <cstddef>

#include "base/fen/FenInfoFormat.h"
#include "base/platform/WinTypes.h"

class CFenGuiMgr;
class CHouse;
class CImage;
class CMapPlot;

// With the developer mode on, the construction menus lock no model.
extern bool g_bDevUnlockStructures;

// Where the pointer is in picture coordinates; false when it is not known.
using BarPointerQuery = bool (*)(int& x, int& y);

class CBarMenuBase {
 public:
  CBarMenuBase() { CBarMenuBase::Clear(); }
  // Runs the base Term again; harmless after an earlier Term.
  virtual ~CBarMenuBase() { CBarMenuBase::Term(); }
  CBarMenuBase(const CBarMenuBase&) = delete;
  CBarMenuBase& operator=(const CBarMenuBase&) = delete;

  // Takes the type and builds the buttons and sprites; false for a type outside 1..35 or when
  // either cannot be built (what was added stays until Term).
  virtual bool Init(int type);
  // Removes the buttons and sprites and the model preview of the appeal circle; safe to repeat.
  virtual void Term();
  void Clear();

  // The tab that is current while the menu is open (1..5).
  virtual int GetTabType() const = 0;
  // The archive folder of the menu's pictures.
  virtual const char* GetRezDir() const = 0;
  // Composes the plate and stamps it.
  virtual void Draw();
  // Hover tracking and disabled clicks, once a frame.
  virtual void Update();
  virtual bool OnCommand(int /*id*/) { return false; }
  // Rebuilds buttons and sprites from the current data, keeping focus and hover, and recomposes.
  virtual void OnDataChange();
  virtual bool OnButtonHoverChange(int /*id*/) {
    Draw();
    return false;
  }
  virtual bool OnDisabledButtonClick(int /*id*/) { return false; }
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

  static int GetCenterX() { return 512; }
  static int GetCenterY() { return 708; }
  static CFenGuiMgr* GetGuiMgr();
  static CMapPlot* GetSelectedPlot();
  static CHouse* GetSelectedHouse();
  static CImage* GetPlateImage();
  static const char* GetCommandName(int id);

  // The construction unlock schedule: true while the level still locks the button.
  static bool IsBarMenuButtonLocked(int id);
  static bool IsBlueprintAvailableOnLevel(int /*model*/) { return true; }
  static bool IsPrimeLotRequiredForModel(int model) { return model == 39; }

  // Where a new button samples the pointer (null: the real pointer mapped onto the picture).
  static void SetPointerQuery(BarPointerQuery query);
  // Sees every plate text drawn and every text key formatted, for tests and tools (null: none).
  using TextProbe = void (*)(const char* text, const RECT& rc, int height, int flags);
  using KeyProbe = void (*)(const char* key);
  // Sees every image the plate is asked to take (whether or not the set exists).
  using ImageProbe = void (*)(const char* set, int frame, int x, int y);
  static void SetProbes(TextProbe text, KeyProbe key, ImageProbe image);
  // Counts plate compositions stamped to the screen.
  static int GetPlateStampCount();

 protected:
  virtual bool AddGuiButtons() { return true; }
  virtual void RemoveGuiButtons() {}
  virtual bool AddSprites() { return true; }
  virtual void RemoveSprites() {}
  // Starts from the clean plate; menus draw over it.
  virtual bool RenderPlate() { return CleanPlate(); }

  bool ReAddButtonsAndSprites();
  bool AddGuiButton(int id, int x, int y, const char* setName, bool disabled, bool noHover, int widen);
  bool RemoveGuiButton(int id);
  void SetButtonTextRectFromCenterWidth(int x, int width);

  bool CleanPlate();
  bool DrawPlateToScreen();
  bool DrawPlateText(const char* text, const RECT& rc, int height, int flags, DWORD colour = 0xFFFFFF);
  bool DrawPlateTextFif(const char* key, const RECT& rc, int height, int flags, DWORD colour = 0xFFFFFF);
  bool DrawPicture(const char* setName, int frame);
  bool DrawImage(const char* setName, int frame, int x, int y, bool colourKey = false);
  bool DrawHeaderText(const char* text);
  bool DrawHeaderTextEx(const char* text, const RECT& rc);
  bool DrawHeaderTextFif(const char* key);
  bool DrawBodyText(const char* text);
  bool DrawBodyTextEx(const char* text, const RECT& rc);
  bool DrawFooterText(const char* text, bool small);
  bool DrawButtonText(const char* text);
  bool DrawMeterText(const char* text);
  bool DrawMeterTextEx(const char* text, int x, int y);
  bool DrawMeterTextFif(const char* key);
  bool DrawMeterTextExFif(const char* key, int x, int y);
  bool DrawProgressMeter();
  bool DrawProgressMeterEx(const char* kind);
  bool DrawHouseIcons();
  bool DrawGuiButtonLabels(int id, const char* above, const char* below);

  // Line items: rows 1..5 of icon and text.
  static bool GetLineItemIconCoord(int row, int& x, int& y);
  static bool GetLineItemRect(int row, RECT& rc);
  bool DrawLineItemIcon(int row, const char* name, bool met);
  bool DrawLineItemIconEx(int row, const char* name, int frame);
  bool DrawLineItemText(int row, const char* text, bool withoutIcon);
  bool DrawLineItemTextFif(int row, const char* key, bool withoutIcon);
  bool DrawLineItem_Cost(int row, int amount, bool met);
  bool DrawLineItem_Workers(int row, int number, bool met);
  bool DrawLineItem_Materials(int row, int number, bool met);
  bool DrawLineItem_Blueprint(int row, int number, bool met);
  bool DrawLineItem_WorkShop(int row, int number, bool met);
  bool DrawLineItem_SawMill(int row, int number, bool met);
  bool DrawLineItem_Permit(int row, int number, bool met);
  bool DrawLineItem_Prime(int row, int number, bool met);
  bool DrawLineItem_GardenCenter(int row, int number, bool met);
  bool DrawLineItem_Unique(int row, int frame);
  bool DrawLineItem_Techs(int row, int number, bool met);
  bool DrawLineItem_TechCenter(int row, int number, bool met);
  bool DrawLineItem_BusinessCenter(int row, int number, bool met);
  bool DrawLineItem_Offer(int row, int amount, bool met);
  bool DrawLineItem_Money(int row, const char* label, int amount);
  bool DrawLineItemFif_Money(int row, const char* key, int amount);
  bool DrawLineItem_Pagragraph(int row, const char* text, int extraWidth);
  bool DrawLineItemFif_Pagragraph(int row, const char* key);

  // A key's text with the arguments (the default when the key's text does not fit them), cut on
  // a character boundary within the room.
  template <typename... Args>
  static void Format(char* buf, size_t room, const char* key, const char* def, const Args&... args) {
    NoteKey(key);
    fifsprintf(buf, room, key, def, args...);
    CutToCharacter(buf);
  }
  static void NoteKey(const char* key);
  // Drops a character split at the end of a cut text.
  static void CutToCharacter(char* text);
  // Upper case for English, ASCII letters only, so that no multibyte character is touched.
  static void UpperForLanguage(char* text);

  bool m_bActive;
  int m_nType;
  int m_nMouseID;
  RECT m_rcButtonText;

 private:
  // The row's text, then its icon; nothing when the text is empty.
  bool DrawLineWithIcon(int row, const char* text, const char* icon, int frame);
  bool DrawPairLine(int row, const char* metKey, const char* unmetKey, const char* def, int number,
                    const char* icon, bool met);
};

// One menu type the factory builds: its number, tab and picture folder.
struct SBarMenuType {
  int type;
  int tab;
  const char* rezDir;
};
// The 26 menu types; any other number has no menu.
const SBarMenuType* BarMenu_FindType(int type);

// A play-mode object for a play screen: its mode number (0 or 1), the play background stamp, the
// end-of-level and game-over signs as sprites with their pictures redrawn after a display change,
// and the mode's snapshot record. Nothing in the game makes one; g_pModeMgr stays null.
#pragma once

#include "base/platform/WinTypes.h"

class CVex;
class CImage;
class CSprite;

class CModeMgr {
 public:
  // Sprite ids of the two signs.
  static constexpr DWORD kEndLevelSignId = 601;
  static constexpr DWORD kGameOverSignId = 701;
  // The command the mode object takes.
  static constexpr DWORD kModeCommand = 50001;
  // Draws a text into a rectangle of a frame: font, size in 64ths, colour, opacity, shadow
  // offset, shadow colour and opacity, format flags.
  typedef void (*DRAWTEXTFUNC)(CImage* image, const char* text, const RECT& rect, const char* font, int size,
                               DWORD colour, int opacity, int shadowX, int shadowY, DWORD shadowColour,
                               int shadowOpacity, DWORD format);

  explicit CModeMgr(CVex* vex) : m_pVex(vex) {}
  CModeMgr(const CModeMgr&) = delete;
  CModeMgr& operator=(const CModeMgr&) = delete;

  // False for a mode other than 0 or 1 (the mode stays); otherwise restarts in that mode.
  virtual bool Init(int mode);
  virtual void Term() { Clear(); }
  virtual void Clear() { m_nMode = 0; }
  virtual void ResetForNewLevel() {}
  virtual void Update() {}
  virtual void Draw();
  virtual bool OnGameCommand(int, DWORD command, int) { return command == kModeCommand; }
  // The mode as one 32-bit little-endian word; each returns the position after it, null for a
  // null buffer or one without room.
  virtual BYTE* Save(BYTE* out, const BYTE* end);
  virtual const BYTE* Load(const BYTE* in, const BYTE* end);
  virtual void AddButtons() {}
  virtual CSprite* DoEndLevel();
  virtual void DrawEndLevel();
  virtual bool IsDoingEndLevel();
  virtual void DrawEndLevelText(CImage* image, const char* text, const RECT& rect, int size, DWORD format);
  virtual CSprite* DoGameOver();
  virtual void DrawGameOver();
  virtual bool IsDoingGameOver();
  virtual void DrawGameOverText(CImage* image, const char* text, const RECT& rect, DWORD format);
  virtual bool OnRestore();
  virtual bool OnScreenChange() { return OnRestore(); }

  int GetMode() const { return m_nMode; }
  // The game's text drawing lives above this layer and is installed here at start-up; sign texts
  // are not drawn while it is unset.
  static void SetDrawTextFunc(DRAWTEXTFUNC func) { s_pfnDrawText = func; }

 private:
  // Copies image 0 of the set onto its image 1 while the sign exists.
  void RedrawSign(DWORD signId, const char* setName);

  CVex* m_pVex;
  int m_nMode = 0;
  static inline DRAWTEXTFUNC s_pfnDrawText = nullptr;
};

extern CModeMgr* g_pModeMgr;

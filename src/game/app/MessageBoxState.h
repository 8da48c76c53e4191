// CMessageBoxState, the game's modal message box: a box picture over the frozen screen, a title,
// a body text and up to four buttons; it closes on a button, key or command and posts 42045 with
// its dialog id, the pressed button being left in m_nButtonPressed.
#pragma once

#include "base/fen/GameGlobals.h"
#include "base/platform/WinTypes.h"
#include "framework/FenGuiMgr.h"
#include "framework/FenTextBox.h"
#include "game/app/StateMgr.h"

class CMessageBoxButtonCtrl;

// Game clock in milliseconds: a box gives back the time it was open. Game language flag: titles
// are upper-cased in English.
extern bool g_bLanguageIsEnglish;

constexpr DWORD kMessageBoxStateID = 5;
constexpr int kMessageBoxResultCommand = 42045;
constexpr int kMessageBoxOK = 42032;
constexpr int kMessageBoxCancel = 42033;
constexpr int kMessageBoxYes = 42036;
constexpr int kMessageBoxNo = 42037;

// Makes one box button centred on (x, y) from the named image set of the primary engine; null
// when the set or its first frame is missing.
CMessageBoxButtonCtrl* MessageBox_CreateButton(const char* imageSet, int x, int y, int command, int flags);

class CMessageBoxState : public CBaseState {
 public:
  CMessageBoxState();
  ~CMessageBoxState() override;

  // Requests: false (and nothing changed, a warning logged) while a state is pushed; a box that
  // cannot be set up is not pushed and answers at once with 42045 and button 0.
  static bool Do(int id, const char* title, const char* body, int button1, int button2, int button3, int button4,
                 bool titleIsImage, int bodyFontSize, bool darken);
  static bool DoFif(int id, const char* title, const char* bodyKey, int button1, int button2, int button3,
                    int button4, bool titleIsImage, int bodyFontSize, bool darken);
  // Body (and title) from numbered string resources, cut to 1022 (title 253) characters;
  // empty when there is no such resource.
  static bool Do(int id, const char* title, int bodyResID, int button1, int button2, int button3, int button4,
                 bool titleIsImage, int bodyFontSize, bool darken);
  static bool Do(int id, int titleResID, int bodyResID, int button1, int button2, int button3, int button4,
                 bool titleIsImage, int bodyFontSize, bool darken);
  static void SetDontUpperCaseBodyText() { m_bDontUpperCaseBodyText = true; }
  // The row of a command id in the button table (0 when absent) and the command of a row.
  static int ButtonTypeToButtonIndex(int command);
  static int ButtonIndexToButtonType(int row);
  static const char* ButtonIndexToImageSet(int row);
  // Keeps the box now shown so that the next box's fade-in cross-fades it; only with fades on
  // and both scratch surfaces made.
  static void SetupTransitionFade();

  bool Init(DWORD id, int param, void* data, DWORD flags) override;
  void Term() override;
  bool OnEnter(DWORD) override { return true; }
  bool OnExit(DWORD) override { return true; }
  bool OnUpdate() override;
  bool OnCommand(WORD notifyCode, DWORD commandId, LONG value) override;
  bool OnPaint() override;
  bool OnKeyDown(int key, LONG data) override;
  using CFenGameState::OnKeyDown;
  bool OnMouseMove(WORD flags, int x, int y) override;
  bool OnLButtonDown(WORD flags, int x, int y) override;
  bool OnLButtonUp(WORD flags, int x, int y) override;
  bool OnRePaint(bool underDialog) override;
  virtual void AddGuiControls();
  virtual bool BuildBox(bool fromWorkPage);

  bool Setup(DWORD id, int param, void* data, DWORD flags);
  bool BuildBoxSetup(bool fromWorkPage);
  bool BuildBoxFinish(bool fromWorkPage);
  bool Finish();
  void UpdateMBDisplay(bool force) { m_Draw.UpdateDisplay(force); }
  CMessageBoxState* SetSubState(int subState);
  // Fades the box in (true) or out over m_nFadeTimeMS, darkening the screen behind it with
  // m_bDoDarken; nothing unless fades are on.
  void Fade(bool fadeIn);

  CFenGuiMgr& GetGuiMgr() { return m_Gui; }
  int GetEnterCommand() const { return m_nEnterCommand; }
  int GetEscapeCommand() const { return m_nEscapeCommand; }
  RECT GetBoxRect() const { return m_rcBox; }

  static int m_nID;
  static int m_nButton1, m_nButton2, m_nButton3, m_nButton4;
  static int m_nButtonPressed;
  static char m_sTitleText[256];
  static bool m_bTitleTextIsImageName;
  static char m_sBodyText[1024];
  static int m_nTitleResID, m_nBodyResID;
  static int m_nTitleFontSize, m_nBodyFontSize;
  static int m_nBoxID;
  static int m_nBoxXAdjust, m_nBoxYAdjust, m_nTextYAdjust;
  static int m_nNumButtonsLimitForClickToExit;
  static bool m_bDoDarken;
  static bool m_bDontUpperCaseBodyText;
  // Fades: off in the game, so boxes appear and disappear at once.
  static bool m_bDoFades;
  static int m_nFadeTimeMS;
  static unsigned char m_bFadeDarkenLevel;
  static bool m_bDialogTransitionFade;

  // The drawer of the box set up last, through which the box controls draw.
  static CMessageBoxDrawFenFontVex32* s_pMBDraw;
  // Set while the box is being redrawn: box controls drop the background they saved.
  static bool s_bResetControlBackgrounds;

 protected:
  // Sets the class-wide values of a request and pushes the box; the body is already filled.
  static bool Request(int id, const char* title, int button1, int button2, int button3, int button4,
                      bool titleIsImage, int bodyFontSize, bool darken);
  void PostCommand(int command) const;
  // With fades, the drawer composes the box on the scratch surface: it starts as the screen
  // under the box, with an alpha mask of 0.
  void UseClearedScratch();

  char m_szBoxSet[256] = {};
  int m_nBoxFrame = 1;
  int m_nSubState = 0;
  DWORD m_dwSubStateTime = 0;
  int m_nEnterCommand = kMessageBoxOK;
  int m_nEscapeCommand = kMessageBoxOK;
  int m_nPageWidth = 0, m_nPageHeight = 0, m_nBoxWidth = 0, m_nBoxHeight = 0;
  int m_nBoxLeft = 0, m_nBoxTop = 0;
  bool m_bClickToExit = false;
  RECT m_rcBox{};
  CMessageBoxDrawFenFontVex32 m_Draw;
  CFenGuiMgr m_Gui;
  DWORD m_dwSavedGameTime = 0;
};

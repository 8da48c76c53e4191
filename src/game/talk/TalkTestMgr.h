// The developer talk preview: a small menu on the play, travel or globe screen that steps through
// every topic and line of a talk group, saying each line in the speaking character's bubble, and
// shows the level boards on demand. Developer mode only. While it is open the talk store reads the
// writer's loose talk files from the developer data folder, and the boards dock at once, silently,
// and any of their buttons only removes them.
#pragma once

class CFenGuiMgr;
class CPerson;
class CTalkGroup;
class CTalkTopic;

class CTalkTestMgr {
 public:
  // Menus: main, board dialogs, then the bubbles of the general, level, worker and guide groups.
  enum { kMenuMain = 1, kMenuBoards, kMenuGeneral, kMenuLevel, kMenuWorker, kMenuGlober };
  // The menu's buttons; the id is also the command it posts.
  enum {
    kCmdClose = 8801,
    kCmdBoards = 8803,
    kCmdGeneral,
    kCmdLevel,
    kCmdWorker,
    kCmdGlober,
    kCmdFirst,
    kCmdLast,
    kCmdNext,
    kCmdPrev,
    kCmdJumpAhead,
    kCmdJumpBack,
    kCmdIntro,
    kCmdPass,
    kCmdFail,
    kCmdGift,
    kCmdRate,
    kCmdLastId = kCmdRate
  };
  static constexpr unsigned kMenuSpriteId = 88101;

  CTalkTestMgr() { Clear(); }
  // Closes a preview still open; the screens close it when they end, so at exit it is closed.
  ~CTalkTestMgr() {
    if (m_bActive) Term();
  }
  CTalkTestMgr(const CTalkTestMgr&) = delete;
  CTalkTestMgr& operator=(const CTalkTestMgr&) = delete;

  // Opens the menu centred at (x, y) with its buttons on the screen's control manager; false
  // without a manager or for a menu that is none (the preview then stays closed).
  bool Init(CFenGuiMgr* gui, int menu, int x, int y);
  // Removes the buttons and the menu picture; closed afterwards.
  void Term();
  void Clear();

  bool IsActive() const { return m_bActive; }
  static bool IsMenuValid(int menu) { return menu >= kMenuMain && menu <= kMenuGlober; }
  static bool IsCommandValid(int id) { return id >= kCmdClose && id <= kCmdLastId; }

  bool SetMenu(int menu);
  bool AddControl(int id, int x, int y, const char* imageSet);
  // The menu's buttons; false for an id outside the menu's range.
  bool OnCommand(int id);
  // Reloads the talk files for the current level, says the current line again for each character
  // that is talking and has the current board redraw itself.
  void OnRefresh();

  // Stepping through the menu's group, skipping the boards' topics; false, the indices left where
  // the step stopped, when it finds nothing.
  bool SetFirstTalkBubble();
  bool SetLastTalkBubble();
  bool SetNextTalkBubble();
  bool SetPrevTalkBubble();

  int GetMenu() const { return m_nMenu; }
  int GetTopicIndex() const { return m_nTopicIndex; }
  int GetItemIndex() const { return m_nItemIndex; }

  // The menu's speaker and talk group (null for the main and board menus).
  static CPerson* GetSpeaker(int menu);
  static const char* GetGroupName(int menu);
  static bool IsBoardTopic(const char* name);

 private:
  CTalkGroup* Group() const;
  CTalkTopic* Topic(int index) const;
  CTalkTopic* SkipForward();
  CTalkTopic* SkipBackward();
  bool MakePersonTalk(int menu, int topic, int item);
  bool SayCurrent();
  bool PrepMenuImage(int menu);
  void RemoveControls();

  CFenGuiMgr* m_pGui;
  bool m_bActive;
  int m_nMenu;
  int m_nX, m_nY;
  int m_nTopicIndex;
  int m_nItemIndex;
};

extern CTalkTestMgr g_TalkTestMgr;

/*
 * Steps through the lines of a talk group from a menu of sprite buttons and puts up the level
 * boards on request. Button ids arrive at OnCommand, which switches the menu through SetMenu or
 * moves a position made of a topic index and an item index. A successful step speaks the line at
 * that position through the menu's speaker, then redraws the menu picture with the new numbers.
 * Init has to come first, because it supplies the control manager and the centre that SetMenu
 * uses. No pointer into the talk store is kept between calls.
 */
#include "game/talk/TalkTestMgr.h"

#include <cstdio>
#include <iterator>
#include <strings.h>

#include "base/fen/GameGlobals.h"
#include "base/platform/WinTypes.h"
#include "framework/FenGuiMgr.h"
#include "framework/FenGuiVexCtrls.h"
#include "game/play/Person.h"
#include "game/screenkit/ImageUtils.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/screenkit/TextUtils.h"
#include "game/sound/Sounds.h"
#include "game/talk/SignMgr.h"
#include "game/talk/TalkMgr.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapGlobals.h"
#include "vex/DynamicMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

CTalkTestMgr g_TalkTestMgr;

namespace {

constexpr int kMenuZ = 1001, kButtonZ = 1002, kButtonFlags = 640;
// A jump counts lines, not topics: it is up to ten single steps, so it can cross several short
// topics.
constexpr int kJumpSteps = 10;
// The behaviour state that has a bubble sprite draw its text again.
constexpr DWORD kBubbleRedraw = 90001;
// MakePersonTalk sends the redraw to all three ids, without asking which bubble is on screen.
constexpr DWORD kBubbleSprites[] = {5703, 5706, 5709};
// Frame 0 of this set stays clean and frame 1 is the one drawn on and shown; PrepMenuImage depends
// on both.
const char* const kMenuSet = "GAME_TALKTEST_MENU";

CVex* Engine() { return Utils_RunningEngine(); }

// Null when there is no running engine or no image manager, so callers have to test the result.
CImage* MenuFrame(int frame) {
  CVex* engine = Engine();
  CImageMgr* images = engine ? engine->GetImageMgr() : nullptr;
  return images ? images->GetImage(kMenuSet, DWORD(frame)) : nullptr;
}

// The offsets count from the menu's centre, so one table serves wherever the menu is opened.
struct SButton {
  int id, dx, dy;
  const char* set;
};

}  // namespace

// The glober menu speaks through g_Person as well. A null speaker makes MakePersonTalk refuse and
// leaves the close button with nobody to silence.
CPerson* CTalkTestMgr::GetSpeaker(int menu) {
  switch (menu) {
    case kMenuGeneral:
    case kMenuLevel:
    case kMenuGlober:
      return &g_Person;
    case kMenuWorker:
      return &g_Worker;
    default:
      return nullptr;
  }
}

// A null name is how the rest of the class knows that a menu has no topics: Group then finds
// nothing and PrepMenuImage draws the title alone.
const char* CTalkTestMgr::GetGroupName(int menu) {
  switch (menu) {
    case kMenuGeneral: return "General";
    case kMenuLevel: return "Level";
    case kMenuWorker: return "Worker";
    case kMenuGlober: return "Glober";
    default: return nullptr;
  }
}

// Compares whole names without regard to case: "intro" counts as a board topic, "Intro2" does not.
// A null name is no board topic.
bool CTalkTestMgr::IsBoardTopic(const char* name) {
  static const char* const kBoardTopics[] = {"Intro", "IntroWinner", "Pass", "PassWinner",
                                             "Fail",  "Gift",        "Rate", "LevelPerfect"};
  if (!name) return false;
  for (const char* board : kBoardTopics)
    if (strcasecmp(name, board) == 0) return true;
  return false;
}

// Resets the fields and nothing else. Buttons and sprite must be removed before, since the manager
// pointer they need is dropped here.
void CTalkTestMgr::Clear() {
  m_pGui = nullptr;
  m_bActive = false;
  m_nMenu = 0;
  m_nX = m_nY = 0;
  m_nTopicIndex = m_nItemIndex = 0;
}

bool CTalkTestMgr::Init(CFenGuiMgr* gui, int menu, int x, int y) {
  // Closing first takes the buttons of an earlier opening off the old manager, before m_pGui is
  // replaced.
  Term();
  if (!gui) return false;
  m_pGui = gui;
  m_nX = x;
  m_nY = y;
  if (!SetMenu(menu)) {
    // A menu that could not be set up must not leave the manager pointer and position behind, so
    // the half-open state is cleared again.
    Term();
    return false;
  }
  // Set last, so the preview counts as active only once its menu stands.
  m_bActive = true;
  return true;
}

void CTalkTestMgr::RemoveControls() {
  if (!m_pGui) return;
  // Sweeps the whole id range, 8801 to 8818, instead of tracking which buttons the current menu
  // has. A new command id must therefore lie within that range or its button would stay behind.
  for (int id = kCmdClose; id <= kCmdLastId; ++id) m_pGui->RemoveControl(id);
}

// The order matters: RemoveControls needs m_pGui, which Clear sets to null. The sprite is touched
// only while an engine runs, so closing also works without one.
void CTalkTestMgr::Term() {
  RemoveControls();
  if (Engine()) Utils_RemoveSpriteID(kMenuSpriteId, false);
  Clear();
}

bool CTalkTestMgr::AddControl(int id, int x, int y, const char* imageSet) {
  CVex* engine = Engine();
  if (!IsCommandValid(id) || !imageSet || !m_pGui || !engine) return false;
  auto* button = new CFenGuiVex32SpriteButtonCtrl();
  // A button that fails its own Init or is refused by the manager is deleted here. Once accepted
  // it is reached by id alone, and this class keeps no pointer to it.
  if (!button->Init(id, x, y, kButtonZ, id, engine, imageSet, kButtonFlags) || !m_pGui->AddControl(button, true)) {
    delete button;
    return false;
  }
  return true;
}

// Replaces the buttons and restarts the position at topic 0, item 0, but says nothing; OnCommand
// starts the first bubble itself. Init and OnCommand both come through here.
bool CTalkTestMgr::SetMenu(int menu) {
  if (!IsMenuValid(menu) || !m_pGui) return false;
  RemoveControls();
  m_nMenu = menu;
  m_nTopicIndex = m_nItemIndex = 0;
  // Needs m_nMenu and the indices set above, because the topic text is looked up through them. The
  // result is ignored: a picture that cannot be drawn does not stop the menu.
  PrepMenuImage(menu);
  CVex* engine = Engine();
  CDynamicMgr* dynamics = engine ? engine->GetDynamicMgr() : nullptr;
  if (!dynamics) return false;
  // One sprite serves all menus. It shows frame 1, which PrepMenuImage draws over, so a change of
  // menu needs no new sprite.
  if (!dynamics->GetSpriteFromID(kMenuSpriteId)) {
    CSprite* sprite = dynamics->AddSprite(kMenuSpriteId, m_nX, m_nY, kMenuZ, "DoNothing", 0);
    if (!sprite) return false;
    sprite->SetImage(kMenuSet, DWORD(1));
  }
  static const SButton kMain[] = {{kCmdBoards, -4, -50, "GAME_TALKTEST_BUTTONS_MAYORDIALOGS"},
                                  {kCmdGeneral, -4, -10, "GAME_TALKTEST_BUTTONS_GENERALBUBBLES"},
                                  {kCmdLevel, -4, 30, "GAME_TALKTEST_BUTTONS_LEVELBUBBLES"},
                                  {kCmdWorker, -4, 70, "GAME_TALKTEST_BUTTONS_WORKERBUBBLES"},
                                  {kCmdClose, -4, 110, "GAME_TALKTEST_BUTTONS_CLOSE"}};
  static const SButton kBoards[] = {{kCmdIntro, -4, -60, "GAME_TALKTEST_BUTTONS_INTRO"},
                                    {kCmdPass, -4, -22, "GAME_TALKTEST_BUTTONS_PASS"},
                                    {kCmdFail, -4, 16, "GAME_TALKTEST_BUTTONS_FAIL"}};
  // Board rows lie 38 apart. With gift and rating present the close button moves from 54 down to
  // 130, which keeps it the last row.
  static const SButton kBoardsLastLevel[] = {{kCmdGift, -4, 54, "GAME_TALKTEST_BUTTONS_GIFT"},
                                             {kCmdRate, -4, 92, "GAME_TALKTEST_BUTTONS_RATE"},
                                             {kCmdClose, -4, 130, "GAME_TALKTEST_BUTTONS_CLOSE"}};
  static const SButton kBoardsClose[] = {{kCmdClose, -4, 54, "GAME_TALKTEST_BUTTONS_CLOSE"}};
  static const SButton kBubbles[] = {{kCmdFirst, -59, -60, "GAME_TALKTEST_BUTTONS_FIRST"},
                                     {kCmdLast, 51, -60, "GAME_TALKTEST_BUTTONS_LAST"},
                                     {kCmdPrev, -59, -20, "GAME_TALKTEST_BUTTONS_PREV"},
                                     {kCmdNext, 51, -20, "GAME_TALKTEST_BUTTONS_NEXT"},
                                     {kCmdJumpBack, -59, 20, "GAME_TALKTEST_BUTTONS_JUMPBACK"},
                                     {kCmdJumpAhead, 51, 20, "GAME_TALKTEST_BUTTONS_JUMPAHEAD"},
                                     {kCmdClose, -4, 60, "GAME_TALKTEST_BUTTONS_CLOSE"}};
  auto add = [this](const SButton* buttons, size_t count) {
    // With the centre at (400, 300), the intro button's offset (-4, -60) puts it at (396, 240). A
    // button that cannot be made is left out and the others are still added.
    for (size_t i = 0; i < count; ++i) AddControl(buttons[i].id, m_nX + buttons[i].dx, m_nY + buttons[i].dy, buttons[i].set);
  };
  switch (menu) {
    case kMenuMain:
      add(kMain, std::size(kMain));
      break;
    case kMenuBoards:
      add(kBoards, std::size(kBoards));
      // The gift and rating boards belong to a neighbourhood's last level only.
      if (g_LevelMgr.IsLastHoodLevel())
        add(kBoardsLastLevel, std::size(kBoardsLastLevel));
      else
        add(kBoardsClose, std::size(kBoardsClose));
      break;
    // IsMenuValid has already turned away other values, so this is reached by the four bubble
    // menus alone.
    default:
      add(kBubbles, std::size(kBubbles));
      break;
  }
  return true;
}

bool CTalkTestMgr::PrepMenuImage(int menu) {
  CImage* clean = MenuFrame(0);
  CImage* drawn = MenuFrame(1);
  if (!clean || !drawn) return false;
  // Copying the clean frame over the drawn one wipes the previous title and topic text; without it
  // the new text would land on top of the old.
  Utils_CopyImage(drawn, clean, true, true);
  char title[96];
  switch (menu) {
    case kMenuMain: std::snprintf(title, sizeof title, "Talk Test:\nMain Menu"); break;
    case kMenuBoards: std::snprintf(title, sizeof title, "Talk Test:\nMayor Dialogs"); break;
    case kMenuGeneral: std::snprintf(title, sizeof title, "Talk Test:\nGeneral Mayor Bubbles"); break;
    case kMenuLevel: std::snprintf(title, sizeof title, "Talk Test:\nLevel %i Mayor Bubbles", g_nLevel); break;
    case kMenuWorker: std::snprintf(title, sizeof title, "Talk Test:\nWorker Bubbles"); break;
    case kMenuGlober: std::snprintf(title, sizeof title, "Talk Test:\nGlober Bubbles"); break;
    default: return false;
  }
  const int hw = drawn->GetWidth() / 2;
  RECT rect;
  Utils_MakeRect(&rect, hw - 4, 36, hw - 10, 24);
  bool ok = Utils_DrawFenTextToImage(drawn, title, &rect, "Primary", 0, 1250, 16777215, 255, 1, 1, 0, 128, 0, 2064, 0);
  // The main and board menus have no group and stop at the title. A bubble menu does too when the
  // index is off either end of its group.
  if (const CTalkTopic* topic = GetGroupName(menu) ? Topic(m_nTopicIndex) : nullptr) {
    char text[256];
    // Both numbers count from 0, so the first topic reads "Topic 0". The item index appears only
    // where a topic has more than one line.
    if (topic->GetNumItems() > 1)
      std::snprintf(text, sizeof text, "Topic %i:\n%s\nItem Index: %i", m_nTopicIndex, topic->GetName(), m_nItemIndex);
    else
      std::snprintf(text, sizeof text, "Topic %i:\n%s", m_nTopicIndex, topic->GetName());
    Utils_MakeRect(&rect, hw - 4, 296, hw - 10, 50);
    // The draw call stands before "&& ok" so that the topic text is drawn even when the title
    // failed.
    ok = Utils_DrawFenTextToImage(drawn, text, &rect, "Primary", 0, 800, 16777215, 255, 1, 1, 0, 128, 0, 2068, 0) && ok;
  }
  return ok;
}

// Looked up by name on each call, so nothing here points at old data after OnRefresh has loaded
// the talk store again.
CTalkGroup* CTalkTestMgr::Group() const {
  const char* name = GetGroupName(m_nMenu);
  return name ? g_TalkMgr.GetGroup(name) : nullptr;
}

// The stepping code relies on null for an index off either end, -1 included, to notice that the
// group is finished.
CTalkTopic* CTalkTestMgr::Topic(int index) const {
  CTalkGroup* group = Group();
  return group ? group->GetTopicAtIndex(index) : nullptr;
}

// Moves m_nTopicIndex itself. With topics "Intro", "Pass", "Hello" and index 0 it stops at 2; with
// board topics up to the end it returns null and leaves the index one past the last.
CTalkTopic* CTalkTestMgr::SkipForward() {
  CTalkTopic* topic = Topic(m_nTopicIndex);
  while (topic && IsBoardTopic(topic->GetName())) topic = Topic(++m_nTopicIndex);
  return topic;
}

// The mirror of SkipForward: board topics all the way down to 0 leave the index at -1. The next
// and previous steps clamp it before they use it.
CTalkTopic* CTalkTestMgr::SkipBackward() {
  CTalkTopic* topic = Topic(m_nTopicIndex);
  while (topic && IsBoardTopic(topic->GetName())) topic = Topic(--m_nTopicIndex);
  return topic;
}

// The speaker comes from the menu argument but the topic from m_nMenu's group, so the two must
// agree; SayCurrent passes m_nMenu for that reason.
bool CTalkTestMgr::MakePersonTalk(int menu, int topicIndex, int itemIndex) {
  CPerson* speaker = GetSpeaker(menu);
  CTalkTopic* topic = Topic(topicIndex);
  CTalkItem* line = topic ? topic->GetItemAtIndex(itemIndex) : nullptr;
  if (!speaker || !line) return false;
  // Read before the stop, because afterwards it would no longer tell whether a bubble was up and
  // needs its text redrawn.
  const bool wasTalking = speaker->IsTalking();
  if (wasTalking) {
    speaker->StopTalking();
    speaker->Update();
  }
  speaker->StartTalking(topic, line, 0, true);
  // A bubble already on screen takes the new line's text at once.
  if (wasTalking)
    for (DWORD id : kBubbleSprites) Utils_SendStateToSpriteID(id, kBubbleRedraw);
  return true;
}

bool CTalkTestMgr::SayCurrent() { return MakePersonTalk(m_nMenu, m_nTopicIndex, m_nItemIndex); }

bool CTalkTestMgr::SetFirstTalkBubble() {
  m_nTopicIndex = m_nItemIndex = 0;
  if (!SkipForward()) return false;
  if (!SayCurrent()) return false;
  PrepMenuImage(m_nMenu);
  return true;
}

bool CTalkTestMgr::SetLastTalkBubble() {
  CTalkGroup* group = Group();
  if (!group) return false;
  // An empty group gives index -1, for which no topic is found, so the method returns false.
  m_nTopicIndex = group->GetNumTopics() - 1;
  CTalkTopic* topic = SkipBackward();
  if (!topic) return false;
  m_nItemIndex = topic->GetNumItems() - 1;
  if (!SayCurrent()) return false;
  PrepMenuImage(m_nMenu);
  return true;
}

bool CTalkTestMgr::SetNextTalkBubble() {
  CTalkGroup* group = Group();
  if (!group) return false;
  const int count = group->GetNumTopics();
  // A step that ran off the group leaves the index one beyond either end; these clamps bring it
  // back. For an empty group the second one yields -1 and the topic test below ends the call.
  if (m_nTopicIndex < 0) m_nTopicIndex = 0;
  if (m_nTopicIndex >= count) m_nTopicIndex = count - 1;
  CTalkTopic* topic = Topic(m_nTopicIndex);
  if (!topic) return false;
  // Tries the next line of the same topic first. In topic 2 with three lines, item 2 becomes 3,
  // which does not exist, so the step goes on to topic 3, item 0, or past any board topics there.
  ++m_nItemIndex;
  if (!topic->GetItemAtIndex(m_nItemIndex)) {
    ++m_nTopicIndex;
    if (!Topic(m_nTopicIndex)) return false;
    topic = SkipForward();
    m_nItemIndex = 0;
    if (!topic || !topic->GetItemAtIndex(0)) return false;
  }
  if (!SayCurrent()) return false;
  PrepMenuImage(m_nMenu);
  return true;
}

bool CTalkTestMgr::SetPrevTalkBubble() {
  CTalkGroup* group = Group();
  if (!group) return false;
  const int count = group->GetNumTopics();
  if (m_nTopicIndex < 0) m_nTopicIndex = 0;
  if (m_nTopicIndex >= count) m_nTopicIndex = count - 1;
  CTalkTopic* topic = Topic(m_nTopicIndex);
  if (!topic) return false;
  // Going back enters the earlier topic at its last line: from topic 3, item 0 the index becomes
  // -1, and the step lands on topic 2, item 2 if that topic has three lines.
  --m_nItemIndex;
  if (!topic->GetItemAtIndex(m_nItemIndex)) {
    --m_nTopicIndex;
    if (!Topic(m_nTopicIndex)) return false;
    topic = SkipBackward();
    if (!topic) return false;
    m_nItemIndex = topic->GetNumItems() - 1;
    if (!topic->GetItemAtIndex(m_nItemIndex)) return false;
  }
  if (!SayCurrent()) return false;
  PrepMenuImage(m_nMenu);
  return true;
}

// True means that the id lies in the menu's range, not that anything happened; a step that failed
// still returns true.
bool CTalkTestMgr::OnCommand(int id) {
  if (!IsCommandValid(id)) return false;
  switch (id) {
    case kCmdClose:
      // Must come before Term, which resets m_nMenu to 0 and with it the way to find the speaker.
      if (CPerson* speaker = GetSpeaker(m_nMenu)) speaker->StopTalking();
      Term();
      break;
    case kCmdBoards:
      SetMenu(kMenuBoards);
      break;
    case kCmdGeneral:
    case kCmdLevel:
    case kCmdWorker:
    case kCmdGlober:
      // Depends on the group commands and the bubble menus being declared in the same order:
      // kCmdLevel is one after kCmdGeneral, so 3 + 1 gives kMenuLevel.
      if (SetMenu(kMenuGeneral + (id - kCmdGeneral))) SetFirstTalkBubble();
      break;
    case kCmdFirst:
      if (!SetFirstTalkBubble()) Sounds_BadClick();
      break;
    case kCmdLast:
      if (!SetLastTalkBubble()) Sounds_BadClick();
      break;
    case kCmdNext:
      if (!SetNextTalkBubble()) {
        // The failed step may have left the index past the end, so the last line is selected and
        // said again before the click sounds.
        SetLastTalkBubble();
        Sounds_BadClick();
      }
      break;
    case kCmdPrev:
      if (!SetPrevTalkBubble()) {
        SetFirstTalkBubble();
        Sounds_BadClick();
      }
      break;
    case kCmdJumpAhead:
    case kCmdJumpBack: {
      const bool ahead = id == kCmdJumpAhead;
      for (int step = 0; step < kJumpSteps; ++step) {
        // With four lines left after the current one, four steps succeed, the fifth fails and the
        // jump settles on the last line. The refusal sound comes only when the very first step
        // fails, since otherwise the jump did move.
        if (ahead ? SetNextTalkBubble() : SetPrevTalkBubble()) continue;
        if (ahead)
          SetLastTalkBubble();
        else
          SetFirstTalkBubble();
        if (step == 0) Sounds_BadClick();
        break;
      }
      break;
    }
    case kCmdIntro:
    case kCmdPass:
    case kCmdFail:
    case kCmdGift:
    case kCmdRate: {
      // Indexed by the distance from kCmdIntro. Pass gives 3 and fail gives 2, so the table cannot
      // be replaced by adding one.
      static constexpr int kBoardTypes[] = {1, 3, 2, 4, 5};
      g_SignMgr.ForceRemoveSign();
      g_SignMgr.StartSign(kBoardTypes[id - kCmdIntro], 0);
      break;
    }
    default:
      break;
  }
  return true;
}

void CTalkTestMgr::OnRefresh() {
  // Comes first, so that the lines said below are looked up in the newly loaded data.
  g_TalkMgr.Init(g_LevelMgr.GetTrack(), g_LevelMgr.GetLevel(), g_LevelMgr.GetHoodID(), g_LevelMgr.GetPersonID());
  // Said twice when both talk: the second start replaces the first.
  if (g_Person.IsTalking()) SayCurrent();
  if (g_Worker.IsTalking()) SayCurrent();
  if (CSignBase* sign = g_SignMgr.GetCurSign()) sign->OnRestore();
}

// CPerson: a character who comes on screen and speaks lines of talk topics in a speech bubble (the
// advisor g_Person, the worker g_Worker, the travel guide), with its timing, mood, on-screen state
// and its 643-byte save record.
#pragma once

#include "base/platform/WinTypes.h"
#include "game/screenkit/FenFontInfo.h"
#include "game/talk/TalkMgr.h"

class CSprite;
class CImageSet;
class CTalkTopic;

class CPerson {
 public:
  static constexpr int kRecordSize = 643;
  static constexpr int kWorkerId = 17;
  static constexpr int kGloberId = 16;
  static constexpr int kNumBubbleSizes = 4;
  static constexpr int kNumMoods = 5;
  static constexpr DWORD kNoStopLength = 1999999;
  // The topic name field of the save record (one byte more than a topic name needs).
  static constexpr size_t kTopicField = 65;

  CPerson() { Clear(); }
  ~CPerson() = default;
  CPerson(const CPerson&) = delete;
  CPerson& operator=(const CPerson&) = delete;

  static bool IsValidPersonID(int id) { return id >= 1 && id <= 17; }
  static bool IsValidMood(int mood) { return mood >= 0 && mood < kNumMoods; }

  // False for an invalid id; otherwise empties the character, takes the id, loads its pictures
  // and, when asked, adds its body sprite.
  bool Init(int id, bool addSprites);
  void Term();
  void Clear();

  bool LoadPersonImages(int id);
  bool AddPersonSprites();
  void RemovePersonSprites();

  BYTE* Save(BYTE* out, const BYTE* end) const;
  // Reads the record, refusing it whole (the character unchanged) on any value out of range or
  // any text without its terminator; then re-adds the sprites and redraws a line in progress.
  const BYTE* Load(const BYTE* in, const BYTE* end);

  void OnScreenChange() { DrawTalkTextToBubbleImage(); }
  void OnRestore() { DrawTalkTextToBubbleImage(); }

  bool StartTalking(const char* topicName, DWORD delayMs, bool noStop);
  bool StartTalking(CTalkTopic* topic, const CTalkItem* line, DWORD delayMs, bool noStop);
  void EndTalking() { EndTalkingDelay(0); }
  void DoTalkClick() { EndTalking(); }
  void EndTalkingDelay(DWORD ms);
  // Ends the line at once; a coming appearance for a line that had not begun is called off too,
  // so the character does not come on later without words.
  void StopTalking() {
    m_bTalking = false;
    m_dwAppearTime = 0;
  }
  bool DoLastTalk();

  bool IsTalking() const { return m_bTalking; }
  bool IsReallyTalking() const;
  DWORD GetTalkCurTime() const;
  bool IsNoStopTalking() const { return m_bTalking && m_dwTalkStopTime - m_dwTalkStartTime > 1899998; }
  DWORD GetTalkStartTime() const { return m_dwTalkStartTime; }
  DWORD GetTalkStopTime() const { return m_dwTalkStopTime; }
  int GetTalkBubbleSize() const { return m_nBubbleSize; }
  int GetSilentTime() const { return m_nSilentTime; }
  int GetMood() const { return m_nMood; }
  int GetMoodTime() const { return m_nMoodTime; }
  int GetNumTalksStarted() const { return m_nTalksStarted; }
  int GetID() const { return m_nID; }
  int GetFontColor() const { return m_nFontColor; }
  const CTalkItem& GetLine() const { return m_Line; }
  const char* GetTopicName() const { return m_szTopic; }
  bool IsAppear() const { return m_bAppear; }
  bool IsWorker() const { return m_nID == kWorkerId; }
  bool IsGlober() const { return m_nID == kGloberId; }
  void SetAlwaysAppear() { m_bAlwaysAppear = true; }
  void ClearAlwaysAppear() { m_bAlwaysAppear = false; }

  bool SetMood(int mood);

  // Sprite ids of this character's body, blink and bubble (0 without an id).
  DWORD GetBodySpriteID() const;
  void GetBodyPos(int& x, int& y) const;
  static void GetBlinkCoordAdj(int& dx, int& dy) { dx = dy = 0; }
  static void GetBubblePos(int size, int& x, int& y);
  // The advisor stands at the top right, or lower down the right edge when there it would hide
  // what its line is about: a pointer arrow and what it points at, the selected lot, a lot for sale
  // with its price, the worker. The worker and the travel guide keep their one place.
  static constexpr int kNumStations = 3;
  static int GetStationDY(int station);
  int GetStation() const { return m_nStation; }
  // Picks the place for the line starting now; returns it.
  int ChooseStation();
  // The bubble's centre for the current line's size at the current place.
  void GetBubbleCentre(int& x, int& y) const;
  // The screen boxes (left, top, right, bottom) of the face and the bubble at a place.
  void GetStationBoxes(int station, RECT& face, RECT& bubble) const;
  static const char* GetBubbleImageSetName(int size);
  // The smallest type a line is set in to fit its bubble, in percent of the bubble's own.
  static constexpr int kMinBubbleScale = 60;
  // Whether the text lies wholly inside the bubble's text box at the given type scale.
  static bool TextFitsBubble(int bubble, const char* text, int fontAdj, int scalePercent);
  // Picks the bubble (the small one may give way to the large one) and the type scale at which the
  // text fits; the scale in percent.
  static int FitBubble(int& bubble, const char* text, int fontAdj, bool mayGrow);
  static FenFontInfo_struct BubbleFont(int bubble, int fontAdj, int scalePercent);
  // The face set's name for an id ("GAME_PEOPLE_MAYOR01" for every id it has no own face for).
  static void GetImageSetDirStringForID(int id, char* out, size_t room);

  CImageSet* GetMoodImageSet() const;
  bool SetImageForSprite(CSprite* sprite) const;
  // Hides the body, blink and bubble from the picture a box over the play screen is drawn on: a
  // character frozen there would stand beside the box with its words under it. Its behaviours
  // show it again once the play screen runs.
  void HideSprites() const;
  bool SetBlinkImageForSprite(CSprite* sprite) const;
  static bool SetBlinkImage(CSprite* sprite, const CPerson* person) {
    return person && person->SetBlinkImageForSprite(sprite);
  }

  // Frame 1 of the bubble set of the current size: frame 0 with the line drawn into it.
  bool DrawTalkTextToBubbleImage();

  // Once per frame by the screen that shows the character.
  void Update();

 private:
  void UpdateTalking();
  void OnTalkingDone();

  int m_nID;
  int m_nMood;
  int m_nMoodTime;
  int m_nSilentTime;
  int m_nTalksStarted;
  bool m_bTalking;
  char m_szTopic[kTopicField];
  DWORD m_dwTalkStartTime;
  DWORD m_dwTalkStopTime;
  int m_nTopicMood;
  int m_nBubbleSize;
  int m_nFontColor;
  CTalkItem m_Line;
  bool m_bAppear;
  bool m_bAlwaysAppear;
  DWORD m_dwAppearTime;
  DWORD m_dwLeaveTime;
  int m_nStation;
};

extern CPerson g_Person;
extern CPerson g_Worker;

// The three behaviours of a character's sprites.
int PersonLogic(class CDynamic* dynamic);
int PersonBlinkLogic(class CDynamic* dynamic);
int PersonBubbleLogic(class CDynamic* dynamic);

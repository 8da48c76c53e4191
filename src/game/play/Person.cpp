// A talking character: its line timing, mood and on-screen state, its pictures and bubble image,
// and its save record written and read one field at a time.
#include "game/play/Person.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/fen/FenBlock.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "base/rez/RezMgr.h"
#include "devices/display/DirectSurf.h"
#include "framework/FenText.h"
#include "game/app/GameText.h"
#include "game/screenkit/FenFontInfo.h"
#include "game/screenkit/LogicTime.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/talk/TipMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "vex/DynamicMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

// Holds the two talking characters and the code that gives them lines, pictures and a place on
// screen. StartTalking copies a topic's line into m_Line, sets the times for appearing, starting
// and stopping, and draws the text into the bubble image; Update, meant for each frame, then
// compares those times with the game clock, switches m_bAppear and the mood, and ends the line or
// goes on with the next one of a chain. The body sprite finds its character through m_pData1. Save
// and Load must keep the same field order.
CPerson g_Person;
CPerson g_Worker;

namespace {

constexpr int kZBody = 2500;
constexpr int kBarTopY = 634;  // the bottom bar's top edge
// Milliseconds between the character's appearance and the start of its line.
constexpr DWORD kAppearLead = 400;
constexpr DWORD kHighlightExtra = 7500;
constexpr DWORD kEndDelay = 250;
constexpr DWORD kChainDelay = 250;
constexpr int kBubbleFadeOutBegin = 12049, kBubbleFadeOutRun = 12050;

struct SBubbleText {
  RECT rect;
  int sizeValue;
};
// Indexed by bubble size, like the tables in GetBubblePos and GetBubbleImageSetName; the three
// must stay in the same order. Each entry is the text area inside the bubble image and a base font
// size.
constexpr SBubbleText kBubbleText[CPerson::kNumBubbleSizes] = {
    {{17, 9, 250, 80}, 1100}, {{17, 5, 396, 147}, 1200}, {{12, 9, 346, 89}, 1200}, {{16, 6, 425, 86}, 1200}};

// Null without an engine; the callers test for it.
CImageMgr* Images() {
  CVex* vex = Utils_Engine();
  return vex ? vex->GetImageMgr() : nullptr;
}

// A due time of 0 means "none"; a real time that lands on 0 is moved by one millisecond.
DWORD DueTime(DWORD t) { return t ? t : 1; }

// Frame 0 onto frame 1 with its alpha, frame 1 made first when the set has none.
CImage* PrepareBubbleFrame(CImageSet* set) {
  // Frame 0 is the empty bubble and stays untouched. Copying it over frame 1 wipes the text of the
  // line before.
  CImage* blank = set->GetImage(0);
  if (!blank || !blank->GetSurface()) return nullptr;
  CImage* frame = set->GetImage(1);
  if (!frame) frame = set->AddImage(blank->GetWidth(), blank->GetHeight(), 1, 0);
  if (!frame || !frame->GetSurface() || !frame->Copy(blank)) return nullptr;
  CDirectSurf* to = frame->GetSurface();
  // The mask must exist before the blank's alpha can be copied into it. If the blank has none, a
  // newly made mask keeps its 255 throughout.
  if (!to->GetAlphaMask()) to->CreateAlphaMask(255);
  if (blank->GetSurface()->GetAlphaMask()) to->BltCopyAlphaMask(nullptr, blank->GetSurface(), nullptr);
  return frame;
}

// A topic the talk files lack shows no bubble; the log names it once, not at every retry.
void LogMissingTopic(const char* name) {
  // Lives as long as the program, so a topic is named once per run. A null name is treated as an
  // empty one.
  static std::set<std::string> told;
  const std::string key = name ? name : "";
  if (!told.insert(key).second) return;
  Utils_LogTrace("WARNING - no talk for the topic \"%s\"\n", key.c_str());
}

}  // namespace

// Resets fields and removes no sprites. Since m_nID becomes 0 here, the sprites must be removed
// beforehand, as Term does.
void CPerson::Clear() {
  m_nID = m_nMood = m_nMoodTime = m_nSilentTime = m_nTalksStarted = 0;
  m_bTalking = false;
  std::memset(m_szTopic, 0, sizeof m_szTopic);
  m_dwTalkStartTime = m_dwTalkStopTime = 0;
  m_nTopicMood = m_nBubbleSize = m_nFontColor = 0;
  m_Line.Clear();
  m_bAppear = m_bAlwaysAppear = false;
  m_dwAppearTime = m_dwLeaveTime = 0;
  m_nStation = 0;
}

// An invalid id leaves the present character as it is. Term comes before the new id is set because
// the old sprites are found through the old id. The result is true even if pictures or sprites
// could not be had.
bool CPerson::Init(int id, bool addSprites) {
  if (!IsValidPersonID(id)) return false;
  Term();
  m_nID = id;
  LoadPersonImages(id);
  if (addSprites) AddPersonSprites();
  return true;
}

void CPerson::Term() {
  // Must come before Clear: with m_nID at 0, RemovePersonSprites returns without doing anything.
  RemovePersonSprites();
  m_Line.Term();
  Clear();
}

void CPerson::GetImageSetDirStringForID(int id, char* out, size_t room) {
  // Ids 2 to 15 have a set of their own, for example GAME_PEOPLE_MAYOR07 for 7. Id 1 and values
  // not named here fall back to MAYOR01.
  if (id >= 2 && id <= 15)
    std::snprintf(out, room, "GAME_PEOPLE_MAYOR%02i", id);
  else if (id == kGloberId)
    std::snprintf(out, room, "GAME_PEOPLE_AGENT");
  else if (id == kWorkerId)
    std::snprintf(out, room, "GAME_PEOPLE_WORKER");
  else
    std::snprintf(out, room, "GAME_PEOPLE_MAYOR01");
}

// Loads one picture per mood for the face and for its blink set; the frame number is the mood.
// Pictures already present are kept, and a failed one does not stop the others but makes the
// result false. For id 3 the second set is GAME_PEOPLE_MAYOR03_BLINKS.
bool CPerson::LoadPersonImages(int id) {
  CImageMgr* images = Images();
  if (!images) return false;
  char set[64], path[80];
  std::snprintf(set, sizeof set, "GAME_PEOPLE_MAYOR%02i", id);
  std::snprintf(path, sizeof path, "GAME_IMAGES_PEOPLE_MAYOR%02i", id);
  bool ok = true;
  for (const char* suffix : {"", "_BLINKS"}) {
    char s[80], p[96];
    std::snprintf(s, sizeof s, "%s%s", set, suffix);
    std::snprintf(p, sizeof p, "%s%s", path, suffix);
    for (int n = 0; n < kNumMoods; ++n)
      if (!images->GetImage(s, n) && !images->LoadImage(s, n, &g_RezMgr, p)) ok = false;
  }
  return ok;
}

// The first of three ids in a row that belong to the character; the third, this plus 2, is the
// bubble. The bases are 3 apart, so the groups 5701, 5704 and 5707 do not overlap. 0 means there
// is no character.
DWORD CPerson::GetBodySpriteID() const {
  if (m_nID == kWorkerId) return 5704;
  if (m_nID == kGloberId) return 5707;
  return m_nID ? 5701 : 0;
}

void CPerson::GetBodyPos(int& x, int& y) const {
  if (m_nID == kWorkerId) {
    x = 960, y = 562;
  } else if (m_nID == kGloberId) {
    x = 958, y = 72;
  } else {
    // The advisor alone moves with the station; the other two have fixed places.
    x = 955, y = 130 + GetStationDY(m_nStation);
  }
}

int CPerson::GetStationDY(int station) {
  static constexpr int kDY[kNumStations] = {0, 200, 390};
  return station >= 0 && station < kNumStations ? kDY[station] : 0;
}

// GetBubblePos knows nothing of stations, so the shift is added here, and for the advisor only.
void CPerson::GetBubbleCentre(int& x, int& y) const {
  GetBubblePos(m_nBubbleSize, x, y);
  if (m_nID != kWorkerId && m_nID != kGloberId) y += GetStationDY(m_nStation);
}

// Gives the screen boxes that the advisor's face and bubble would cover at a station, without
// moving anything. At station 0 the face covers 880..1025 by 35..225.
void CPerson::GetStationBoxes(int station, RECT& face, RECT& bubble) const {
  const int dy = GetStationDY(station);
  int x = 955, y = 130 + dy;
  face = RECT{x - 75, y - 95, x + 70, y + 95};
  // Overwrites x and y, so the face box has to be built before this call.
  GetBubblePos(m_nBubbleSize, x, y);
  y += dy;
  // Half sizes used while the bubble's image is not loaded.
  int hw = 210, hh = 75;
  CImageMgr* images = Images();
  if (const char* set = GetBubbleImageSetName(m_nBubbleSize); images && set)
    if (CImage* frame = images->GetImage(set, 0)) hw = frame->GetHalfWidth(), hh = frame->GetHalfHeight();
  bubble = RECT{x - hw, y - hh, x + hw, y + hh};
}

namespace {

// Boxes that merely touch along an edge do not overlap.
bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

RECT Grown(const RECT& r, int by) { return RECT{r.left - by, r.top - by, r.right + by, r.bottom + by}; }

}  // namespace

// Collects boxes around what the player should see, then counts for each station how many of them
// the face and the bubble would cover. Example: an arrow at 900, 300 without an image gives the
// box 816..984 by 216..384. With the small bubble at the fallback half sizes, station 0 hides it
// once by the face, station 1 twice and station 2 not at all, so 2 is chosen.
int CPerson::ChooseStation() {
  if (m_nID == kWorkerId || m_nID == kGloberId || !m_nID) return m_nStation = 0;
  // What the line may be about, in screen boxes.
  std::vector<RECT> about;
  if (CVex* vex = Utils_RunningEngine()) {
    vex->GetDynamicMgr()->CountWithID(CTipMgr::kArrowSpriteId, [&](CDynamic* d) {
      auto* arrow = static_cast<CSprite*>(d);
      const CImage* image = arrow->GetImage();
      const int hw = image ? image->GetHalfWidth() : 24, hh = image ? image->GetHalfHeight() : 24;
      // The arrow swings and points past its tip at what it shows: a lot's top, a button.
      about.push_back(Grown(RECT{arrow->GetX() - hw, arrow->GetY() - hh, arrow->GetX() + hw, arrow->GetY() + hh}, 60));
      return false;
    });
  }
  for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i) {
    const CMapPlot* plot = g_MapMgr.GetPlot(i);
    // The null test must come first: with no plot selected, a null plot would otherwise equal the
    // selection.
    if (!plot || !(plot == g_MapMgr.GetSelectedPlot() || plot->IsForSale())) continue;
    about.push_back(RECT{plot->GetMapX() - 70, plot->GetMapY() - 50, plot->GetMapX() + 70, plot->GetMapY() + 60});
  }
  if (this != &g_Worker && g_Worker.IsAppear()) {
    int x = 0, y = 0;
    g_Worker.GetBodyPos(x, y);
    about.push_back(RECT{x - 75, y - 95, x + 70, y + 95});
    if (g_Worker.IsTalking()) {
      // The worker's bubble is taken at its unshifted place, since the worker has no stations.
      GetBubblePos(g_Worker.GetTalkBubbleSize(), x, y);
      about.push_back(RECT{x - 200, y - 55, x + 200, y + 55});
    }
  }
  // The first place that hides nothing of it; else the one that hides least.
  int best = 0, bestHidden = 1 << 30;
  for (int station = 0; station < kNumStations; ++station) {
    RECT face{}, bubble{};
    GetStationBoxes(station, face, bubble);
    int hidden = 0;
    // A box covered by both face and bubble counts twice.
    for (const RECT& r : about) hidden += Overlap(r, face) + Overlap(r, bubble);
    if (hidden < bestHidden) best = station, bestHidden = hidden;
    if (hidden == 0) break;
  }
  return m_nStation = best;
}

void CPerson::GetBubblePos(int size, int& x, int& y) {
  static constexpr int kPos[kNumBubbleSizes][2] = {{757, 97}, {672, 123}, {710, 542}, {661, 74}};
  // An unknown size gets the place of the small bubble.
  const int s = size >= 0 && size < kNumBubbleSizes ? size : 0;
  x = kPos[s][0];
  y = kPos[s][1];
}

const char* CPerson::GetBubbleImageSetName(int size) {
  static constexpr const char* kNames[kNumBubbleSizes] = {
      "GAME_BAR_OPP_BUBBLES_SMALL", "GAME_BAR_OPP_BUBBLES_LARGE", "GAME_BAR_OPP_BUBBLES_WORKER", "TRAVEL_BUBBLE"};
  return size >= 0 && size < kNumBubbleSizes ? kNames[size] : nullptr;
}

bool CPerson::AddPersonSprites() {
  // Called first so that adding twice does not leave two bodies.
  RemovePersonSprites();
  CVex* vex = Utils_RunningEngine();
  if (!vex || !m_nID) return false;
  int x, y;
  GetBodyPos(x, y);
  CSprite* body = vex->GetDynamicMgr()->AddSprite(GetBodySpriteID(), x, y, kZBody, "PersonLogic", 0);
  if (!body) return false;
  // The worker stands on the bottom bar's edge: the bar and its Menu and Help buttons stay in front
  // of it.
  if (m_nID == kWorkerId) body->SetClipRect(0, 0, 1023, kBarTopY - 1);
  // The sprite keeps a bare pointer to this object, so the object must outlive it or remove its
  // sprites first, as Term does.
  body->GetLogic()->m_pData1 = this;
  return true;
}

void CPerson::RemovePersonSprites() {
  if (!m_nID) return;
  const DWORD body = GetBodySpriteID();
  // Covers the whole id group, though AddPersonSprites itself creates just the body.
  for (DWORD id = body; id < body + 3; ++id) Utils_RemoveSpriteID(id, true);
}

void CPerson::HideSprites() const {
  CVex* vex = Utils_Engine();
  if (!vex || !m_nID) return;
  const DWORD body = GetBodySpriteID();
  for (DWORD id = body; id < body + 3; ++id)
    if (CDynamic* sprite = vex->GetDynamicMgr()->GetDynamicFromID(id)) sprite->SetDrawFlag(DRAWF_HIDDEN);
}

CImageSet* CPerson::GetMoodImageSet() const {
  CImageMgr* images = Images();
  if (!images) return nullptr;
  char name[64];
  GetImageSetDirStringForID(m_nID, name, sizeof name);
  return images->GetImageSet(name);
}

bool CPerson::SetImageForSprite(CSprite* sprite) const {
  CImageSet* set = GetMoodImageSet();
  if (!sprite || !set) return false;
  // The frame number is the mood, in the order LoadPersonImages loaded them.
  sprite->SetImage(set, DWORD(m_nMood));
  return true;
}

bool CPerson::SetBlinkImageForSprite(CSprite* sprite) const {
  CImageMgr* images = Images();
  if (!sprite || !images) return false;
  char face[64], name[80];
  GetImageSetDirStringForID(m_nID, face, sizeof face);
  std::snprintf(name, sizeof name, "%s_BLINKS", face);
  CImageSet* set = images->GetImageSet(name);
  if (!set) return false;
  sprite->SetImage(set, DWORD(m_nMood));
  return true;
}

bool CPerson::SetMood(int mood) {
  // Setting the present mood again must not restart m_nMoodTime, because UpdateTalking sets the
  // topic's mood at each call while a line runs.
  if (mood == m_nMood) return true;
  if (!IsValidMood(mood)) return false;
  m_nMood = mood;
  m_nMoodTime = 0;
  return true;
}

// Returns false if there is no image to draw on, which StartTalking takes as a refusal.
bool CPerson::DrawTalkTextToBubbleImage() {
  // Only the advisor has the large bubble beside it.
  const bool mayGrow = !IsWorker() && m_nID != kGloberId;
  // May raise m_nBubbleSize from 0 to 1, so it has to run before the image set, font and text area
  // are picked by that size.
  const int scale = FitBubble(m_nBubbleSize, m_Line.GetString(), m_Line.GetFontAdj(), mayGrow);
  const char* setName = GetBubbleImageSetName(m_nBubbleSize);
  CImageMgr* images = Images();
  if (!setName || !images) return false;
  CImageSet* set = images->GetImageSet(setName);
  if (!set) return false;
  CImage* frame = PrepareBubbleFrame(set);
  if (!frame) return false;
  const bool travel = m_nBubbleSize == 3, highlighted = m_nFontColor == 1;
  // Colours are red in the low byte, as the text layer reads them.
  const DWORD colour = travel ? 0xA65400 : highlighted ? 0x00FFFF : 0xFFFFFF;
  FenFontInfo_struct font = BubbleFont(m_nBubbleSize, m_Line.GetFontAdj(), scale);
  font.dwColor = colour;
  font.nShadowOpacity = !travel && highlighted ? 255 : 228;
  return Utils_DrawFenTextToImage(frame, m_Line.GetString(), kBubbleText[m_nBubbleSize].rect, &font, 25);
}

// Does not check bubble, so callers must pass a valid index. Sizes are cut to whole numbers:
// bubble 0 with a fontAdj of -50 at 95 percent gives (1100 - 50) * 95 / 100 = 997.
FenFontInfo_struct CPerson::BubbleFont(int bubble, int fontAdj, int scalePercent) {
  const bool travel = bubble == 3;
  const int shadow = travel ? 0 : 1;
  FenFontInfo_struct font;
  FenFontInfo_Set(font, "Comic", 1300 * scalePercent / 100, (kBubbleText[bubble].sizeValue + fontAdj) * scalePercent / 100,
                  0xFFFFFF, 255, shadow, shadow, 0, 228, FENTEXT_CLIP);
  return font;
}

// Measures the text by a draw without a surface, using the same font and area as the real one;
// both must stay alike or a line that passed here could still be cut off.
bool CPerson::TextFitsBubble(int bubble, const char* text, int fontAdj, int scalePercent) {
  if (bubble < 0 || bubble >= kNumBubbleSizes || !text) return false;
  const FenFontInfo_struct font = BubbleFont(bubble, fontAdj, scalePercent);
  const RECT& rect = kBubbleText[bubble].rect;
  // Copies, because the draw hands the measured box back in these variables and the table must not
  // change.
  int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  if (!g_FenText.Draw(nullptr, nullptr, nullptr, text, l, t, r, b, font.szFontName, font.nSize1, font.nSize2, 0, 255,
                      font.nShadowDx, font.nShadowDy, 0, 255, 0, FENTEXT_RETURN_RECT, 25))
    return false;
  // Asks about the last draw, so no other text may be drawn or measured in between.
  return !g_FenText.DidLastDrawExceedMaxX() && t >= rect.top && b <= rect.bottom;
}

// A line too long for the small bubble takes the large one; one too long for its bubble even then
// is set in smaller type, step by step, so that no word is cut off. Without a font to measure with
// the line is drawn as it comes.
int CPerson::FitBubble(int& bubble, const char* text, int fontAdj, bool mayGrow) {
  if (!text || !g_FenText.GetFont("Comic")) return 100;
  // Changes the caller's variable: the new size goes on to decide the image set and position too.
  if (mayGrow && bubble == 0 && !TextFitsBubble(0, text, fontAdj, 100)) bubble = 1;
  // Goes down in steps of 5. A line that first fits at 85 is tried at 100, 95, 90 and 85. At
  // kMinBubbleScale the search stops, even if the text is still too long.
  int scale = 100;
  while (scale > kMinBubbleScale && !TextFitsBubble(bubble, text, fontAdj, scale)) scale -= 5;
  return scale;
}

bool CPerson::StartTalking(const char* topicName, DWORD delayMs, bool noStop) {
  // Tested before the lookup, so a request during a talk neither logs anything nor touches the
  // topic.
  if (m_bTalking) return false;
  CTalkTopic* topic = g_TalkMgr.FindTopic(topicName);
  if (!topic) {
    LogMissingTopic(topicName);
    return false;
  }
  // The line is used up only once it shows, so a refused start leaves it for the next try.
  const CTalkItem* line = topic->GetItemAtIndex(topic->GetCursor());
  if (!line || !StartTalking(topic, line, delayMs, noStop)) return false;
  topic->GetNextItem();
  return true;
}

bool CPerson::StartTalking(CTalkTopic* topic, const CTalkItem* line, DWORD delayMs, bool noStop) {
  if (m_bTalking || !topic || !line) return false;
  // What a refused start must leave as it was: a bubble that cannot be drawn is no talk at all.
  const CTalkItem oldLine = m_Line;
  char oldTopic[sizeof m_szTopic];
  std::memcpy(oldTopic, m_szTopic, sizeof oldTopic);
  const DWORD oldAppear = m_dwAppearTime, oldStart = m_dwTalkStartTime, oldStop = m_dwTalkStopTime;
  const int oldMood = m_nTopicMood, oldBubble = m_nBubbleSize, oldColour = m_nFontColor;
  m_Line.Copy(*line);
  std::snprintf(m_szTopic, sizeof m_szTopic, "%s", topic->GetName());
  // A character that comes and goes appears first and speaks 400 ms later. At game time 10000 with
  // a delay of 250 it appears at 10250 and starts at 10650. One that is permanently present starts
  // right after the delay.
  if (!m_bAlwaysAppear) {
    m_dwAppearTime = DueTime(g_dwGameTime + delayMs);
    delayMs += kAppearLead;
  }
  m_bTalking = true;
  m_nTopicMood = topic->GetMood();
  m_nBubbleSize = topic->GetBubbleSize();
  m_nFontColor = topic->GetFontColor();
  m_dwTalkStartTime = g_dwGameTime + delayMs;
  // Needs the new line in m_Line already, since its length in time is worked out from that.
  m_dwTalkStopTime = m_dwTalkStartTime + CTalkMgr::GetDurationForItem(&m_Line);
  if (m_nFontColor == 1) m_dwTalkStopTime += kHighlightExtra;
  // Comes last because it replaces the normal stop time, including the highlight's extra time.
  if (noStop) m_dwTalkStopTime = m_dwTalkStartTime + kNoStopLength;
  if (!DrawTalkTextToBubbleImage()) {
    m_bTalking = false;
    m_Line = oldLine;
    std::memcpy(m_szTopic, oldTopic, sizeof m_szTopic);
    m_dwAppearTime = oldAppear;
    m_dwTalkStartTime = oldStart;
    m_dwTalkStopTime = oldStop;
    m_nTopicMood = oldMood;
    // Also undoes a change from small to large that the fitting may have made.
    m_nBubbleSize = oldBubble;
    m_nFontColor = oldColour;
    return false;
  }
  ++m_nTalksStarted;
  return true;
}

void CPerson::EndTalkingDelay(DWORD ms) {
  if (!m_bTalking) return;
  // The stop lies at least 250 ms ahead, even when ms is 0.
  const DWORD stop = g_dwGameTime + ms + kEndDelay;
  // Can bring the end nearer but not push it back: a line due to stop sooner keeps its time.
  if (Time_Passed(m_dwTalkStopTime, stop)) m_dwTalkStopTime = stop;
}

// Shows the line still held in m_Line again, from now and for its normal duration. Times of 0, as
// Clear leaves them, mean that there is no line to repeat.
bool CPerson::DoLastTalk() {
  if (m_bTalking || !m_dwTalkStartTime || !m_dwTalkStopTime) return false;
  m_bTalking = true;
  m_dwTalkStartTime = g_dwGameTime;
  m_dwTalkStopTime = g_dwGameTime + CTalkMgr::GetDurationForItem(&m_Line);
  return DrawTalkTextToBubbleImage();
}

// m_bTalking is already set during the delay before a line; this is true only from the start time
// on.
bool CPerson::IsReallyTalking() const { return m_bTalking && Time_Reached(g_dwGameTime, m_dwTalkStartTime); }

DWORD CPerson::GetTalkCurTime() const { return IsReallyTalking() ? g_dwGameTime - m_dwTalkStartTime : 0; }

void CPerson::Update() {
  m_nMoodTime += int(g_dwDeltaTime);
  // Silence includes the delay before a line. It is counted before UpdateTalking, which uses it to
  // decide on leaving.
  m_nSilentTime = IsReallyTalking() ? 0 : m_nSilentTime + int(g_dwDeltaTime);
  UpdateTalking();
}

void CPerson::UpdateTalking() {
  if (m_bAppear) {
    if (!m_bTalking && !m_bAlwaysAppear) {
      const int silence = IsWorker() || IsGlober() ? 300 : 1000;
      // A set leave time takes precedence; without one the character goes after more than 300 ms
      // of silence, or 1000 ms for the advisor.
      const bool leave = m_dwLeaveTime ? Time_Reached(g_dwGameTime, m_dwLeaveTime) : m_nSilentTime > silence;
      if (leave) {
        m_bAppear = false;
        m_dwLeaveTime = 0;
      }
    }
  } else if (IsReallyTalking() || (m_dwAppearTime && Time_Reached(g_dwGameTime, m_dwAppearTime))) {
    m_bAppear = true;
    // Used up here; a time left in the past would bring the character back right after it had
    // left.
    m_dwAppearTime = 0;
  }
  if (IsReallyTalking()) SetMood(m_nTopicMood);
  // Comes after the test for leaving, so a character does not vanish in the very call in which its
  // line ends.
  if (m_bTalking && Time_Reached(g_dwGameTime, m_dwTalkStopTime)) OnTalkingDone();
}

void CPerson::OnTalkingDone() {
  // The next line waits until the bubble has faded out.
  const DWORD bubble = GetBodySpriteID() + 2;
  if (Utils_ExistSpriteWithIDAndLogicState(bubble, kBubbleFadeOutBegin) ||
      Utils_ExistSpriteWithIDAndLogicState(bubble, kBubbleFadeOutRun))
    return;
  // Found again by its name, which is part of the save record, so a chain can continue after
  // loading.
  CTalkTopic* topic = g_TalkMgr.FindTopic(m_szTopic);
  if (topic && topic->IsChain()) {
    // StartTalking refuses while this is set, so it must be cleared before the next line. If there
    // is none or it is refused, StopTalking below ends the talk.
    m_bTalking = false;
    if (const CTalkItem* next = topic->GetNextItem())
      if (StartTalking(topic, next, kChainDelay, false)) return;
  }
  StopTalking();
}

// Returns the position after the record, or null if the fields did not fit. The order and kinds of
// the fields must match Load exactly, because the record carries no names.
BYTE* CPerson::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Int(m_nID);
  w.Int(m_nMood);
  w.Int(m_nMoodTime);
  w.Int(m_nSilentTime);
  w.Int(m_nTalksStarted);
  w.Bool(m_bTalking);
  w.Dword(m_dwTalkStartTime);
  w.Dword(m_dwTalkStopTime);
  w.Int(m_nTopicMood);
  w.Text(m_szTopic, sizeof m_szTopic);
  w.Int(m_nBubbleSize);
  w.Int(m_nFontColor);
  w.Bool(m_bAppear);
  w.Bool(m_bAlwaysAppear);
  w.Dword(m_dwAppearTime);
  w.Dword(m_dwLeaveTime);
  if (!w.Ok()) return nullptr;
  return m_Line.Save(w.Pos(), end);
}

const BYTE* CPerson::Load(const BYTE* in, const BYTE* end) {
  CFenBlockReader r(in, end);
  // Everything is read into locals first, so a bad record returns null and leaves the present
  // character and its sprites as they were.
  int id = 0, mood = 0, moodTime = 0, silentTime = 0, talks = 0, topicMood = 0, bubble = 0, colour = 0;
  bool talking = false, appear = false, always = false;
  DWORD start = 0, stop = 0, appearTime = 0, leaveTime = 0;
  // Must be as long as m_szTopic, because the copy below takes that many bytes from it.
  char topic[kTopicField];
  // Id 0 is an empty character (the record of a screen without one).
  r.IntIn(id, 0, 17);
  // Mood and bubble size are later used as frame and table indexes, hence the limits here. The
  // topic's mood needs none, since SetMood rejects an invalid one.
  r.IntIn(mood, 0, kNumMoods - 1);
  r.Int(moodTime);
  r.Int(silentTime);
  r.Int(talks);
  r.Bool(talking);
  r.Dword(start);
  r.Dword(stop);
  r.Int(topicMood);
  r.Text(topic, sizeof topic);
  r.IntIn(bubble, 0, kNumBubbleSizes - 1);
  r.Int(colour);
  r.Bool(appear);
  r.Bool(always);
  r.Dword(appearTime);
  r.Dword(leaveTime);
  CTalkItem line;
  const BYTE* after = r.Ok() ? line.Load(r.Pos(), end) : nullptr;
  if (!after) return nullptr;

  // Has to happen while m_nID is still the old id, through which the old sprites are found.
  RemovePersonSprites();
  m_nID = id;
  m_nMood = mood;
  m_nMoodTime = moodTime;
  m_nSilentTime = silentTime;
  m_nTalksStarted = talks;
  m_bTalking = talking;
  // These are points on the game clock, so they fit only if g_dwGameTime continues from the saved
  // game.
  m_dwTalkStartTime = start;
  m_dwTalkStopTime = stop;
  m_nTopicMood = topicMood;
  std::memcpy(m_szTopic, topic, sizeof m_szTopic);
  // The agent and the worker each have one bubble, whatever the record says; the advisor keeps the
  // recorded size.
  m_nBubbleSize = id == kGloberId ? 3 : id == kWorkerId ? 2 : bubble;
  m_nFontColor = colour;
  m_Line.Copy(line);
  m_bAppear = appear;
  m_bAlwaysAppear = always;
  m_dwAppearTime = appearTime;
  m_dwLeaveTime = leaveTime;
  if (m_nID) {
    // The record holds the line but not its picture, so a talk in progress has its bubble drawn
    // again.
    if (m_bTalking) DrawTalkTextToBubbleImage();
    AddPersonSprites();
    LoadPersonImages(m_nID);
  }
  return after;
}

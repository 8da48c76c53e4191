// What the advisor says, looked at against what the screen shows at that moment, for the walks
// that play levels by input.
#pragma once

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/fen/GameGlobals.h"
#include "framework/FenGuiMgr.h"
#include "framework/FenGuiVexCtrls.h"
#include "game/goals/GoalBase.h"
#include "game/goals/GoalMgr.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/talk/TipMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "vex/DynamicMgr.h"
#include "vex/Image.h"
#include "vex/ImageSet.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

namespace advisor_watch {

// Reads a source file of the project whole.
inline std::string Source(const char* relative) {
  std::ifstream in(std::string(ARDV_SOURCE_DIR) + "/" + relative);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The words the sample pictures of each button set carry (the first line of its caption).
inline std::map<std::string, std::string> ButtonWords() {
  std::map<std::string, std::string> words;
  std::istringstream table(Source("content/captions.tsv"));
  for (std::string line; std::getline(table, line);) {
    std::vector<std::string> cells;
    for (std::istringstream cut(line); std::getline(cut, cells.emplace_back(), '\t');) {}
    if (cells.size() >= 4 && cells[2] == "button") words[cells[0]] = cells[3].substr(0, cells[3].find("\\n"));
  }
  return words;
}

inline std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

struct SBox {
  int left, top, right, bottom;
  bool Meets(const SBox& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};
inline SBox BoxOf(const CSprite* s, int grow = 0) {
  const CImage* i = s->GetImage();
  const int hw = i ? i->GetHalfWidth() : 0, hh = i ? i->GetHalfHeight() : 0;
  return SBox{s->GetX() - hw - grow, s->GetY() - hh - grow, s->GetX() + hw + grow, s->GetY() + hh + grow};
}

// Looks at what the advisor says against what the screen shows at that moment, frame by frame:
// - a line of the career's level hints is never heard on a tutorial level (they speak of power
//   plants, the appeal meter, technicians that the tutorial's levels do not have);
// - a button a line names ("the Build house button") is on the bar, lit, under that name;
// - the goals a line sums up are the level's goals in the words of the goal list, and a reminder
//   of a goal comes only while that goal is not met;
// - the advisor's face and bubble hide no pointer arrow, nor the lot chosen, nor a lot for sale.
class AdvisorWatch {
 public:
  AdvisorWatch() : m_buttonWords(ButtonWords()) {
    const std::string rules = Source("src/game/talk/TipTrack2.cpp");
    const std::regex topic("\"([A-Z][A-Za-z0-9_]+)\"");
    for (std::sregex_iterator it(rules.begin(), rules.end(), topic), end; it != end; ++it) m_careerTopics.insert((*it)[1]);
  }
  std::string faults;  // what contradicted the screen, one line each
  std::set<std::string> heard;

  void Look() {
    if (!g_pPlayState || g_pPlayState->GetSubState() != 2 || !g_Person.IsTalking()) return;
    const std::string topic = g_Person.GetTopicName(), line = g_Person.GetLine().GetString();
    if (g_Person.GetTalkStartTime() != m_lineStart || topic != m_topic) {
      m_lineStart = g_Person.GetTalkStartTime();
      m_topic = topic;
      m_bubbleLooked = false;
      heard.insert(topic);
      OnNewLine(topic, line);
    }
    // Once the bubble stands (its fade has ended), nothing it is about lies under it.
    if (!m_bubbleLooked && g_dwGameTime > m_lineStart + 400) {
      m_bubbleLooked = true;
      LookUnderTheAdvisor(topic);
    }
  }

 private:
  void Fault(const std::string& topic, const std::string& what) {
    faults += "level " + std::to_string(g_nLevel) + " " + topic + ": " + what + "\n";
  }
  void OnNewLine(const std::string& topic, const std::string& line) {
    if (g_nTrack == 1 && m_careerTopics.count(topic)) Fault(topic, "a career level's hint on a tutorial level");
    // "the X button": X is a lit button of the bar under those words.
    // A button to press is lit; one to point at may be greyed out (it shows what it lacks).
    const std::regex named("(press )?the ([A-Za-z ]+?) button", std::regex::icase);
    for (std::sregex_iterator it(line.begin(), line.end(), named), end; it != end; ++it) {
      const std::string wanted = Lower((*it)[2]);
      const bool toPress = (*it)[1].matched;
      bool shown = false;
      CFenGuiMgr* gui = CPlayState::GetFenGui();
      for (CFenGuiCtrl* c = gui ? gui->GetFirstControl() : nullptr; c && !shown; c = gui->GetNextControl()) {
        auto* b = dynamic_cast<CFenGuiVex32SpriteButtonCtrl*>(c);
        if (!b || !b->GetImageSet() || (toPress && b->IsDisabled())) continue;
        const auto words = m_buttonWords.find(b->GetImageSet()->GetName());
        shown = words != m_buttonWords.end() && Lower(words->second) == wanted;
      }
      if (!shown) Fault(topic, "no such button on the bar: \"" + (*it)[2].str() + "\"");
    }
    // A line that sums the goals up names each one as the goal list does: its verb, number and
    // what it counts (the first three words of the goal's label).
    if (topic == "TutReviewGoals2")
      for (int i = 0; i < g_GoalMgr.GetNumGoals(); ++i) {
        char label[512] = {};
        if (!g_GoalMgr.GetGoalAtIndex(i)->FormatLabelString(label)) continue;
        std::string head;
        std::istringstream words(label);
        for (std::string w; head.size() < 200 && std::count(head.begin(), head.end(), ' ') < 2 && words >> w;)
          head += (head.empty() ? "" : " ") + w;
        if (Lower(line).find(Lower(head)) == std::string::npos)
          Fault(topic, "does not name the goal \"" + head + "\"");
      }
    // The reminder of the selling goal only while it is not met.
    if (topic == "TutSellReminder")
      for (int i = 0; i < g_GoalMgr.GetNumGoals(); ++i) {
        char label[512] = {};
        CGoalBase* goal = g_GoalMgr.GetGoalAtIndex(i);
        if (goal->FormatLabelString(label) && Lower(label).rfind("sell", 0) == 0 && goal->IsMet())
          Fault(topic, "reminds of a goal already met");
      }
  }
  void LookUnderTheAdvisor(const std::string& topic) {
    CDynamicMgr* dynamics = g_Vex.GetDynamicMgr();
    const DWORD body = g_Person.GetBodySpriteID();
    auto* face = static_cast<CSprite*>(dynamics->GetSpriteFromID(body));
    auto* bubble = static_cast<CSprite*>(dynamics->GetSpriteFromID(body + 2));
    std::vector<SBox> advisor;
    for (CSprite* s : {face, bubble})
      if (s && !s->IsDrawFlagSet(DRAWF_HIDDEN) && s->GetImage()) advisor.push_back(BoxOf(s));
    if (advisor.empty()) return;
    std::vector<std::pair<SBox, std::string>> about;
    dynamics->CountWithID(CTipMgr::kArrowSpriteId, [&](CDynamic* d) {
      about.emplace_back(BoxOf(static_cast<CSprite*>(d), 20), "an arrow");
      return false;
    });
    for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i) {
      const CMapPlot* p = g_MapMgr.GetPlot(i);
      if (p == g_MapMgr.GetSelectedPlot() || p->IsForSale())
        about.emplace_back(SBox{p->GetMapX() - 50, p->GetMapY() - 30, p->GetMapX() + 50, p->GetMapY() + 40},
                           "lot " + std::to_string(i) + (p->IsForSale() ? " for sale" : " chosen"));
    }
    for (const auto& [box, what] : about)
      for (const SBox& a : advisor)
        if (a.Meets(box)) Fault(topic, "the advisor hides " + what);
  }

  std::map<std::string, std::string> m_buttonWords;
  std::set<std::string> m_careerTopics;
  DWORD m_lineStart = 0;
  std::string m_topic;
  bool m_bubbleLooked = true;
};

}  // namespace advisor_watch

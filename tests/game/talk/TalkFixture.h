// Talk-file fixtures for the tests of the characters, menus, goals and boards: topics and groups
// read from talk-file text the test writes, through the store's own reader.
#pragma once

#include <string>

#include "base/fen/FenInfo.h"
#include "game/talk/TalkMgr.h"

// A talk-file section: the name, the lines as "text1".., then attribute lines ("Mood=happy").
inline std::string TalkTest_Section(const std::string& name, std::initializer_list<const char*> lines,
                                    const std::string& attributes = "") {
  std::string text = "[" + name + "]\n";
  int i = 0;
  for (const char* line : lines) text += "text" + std::to_string(++i) + "=" + line + "\n";
  return text + attributes + "\n";
}

// The attribute lines of a topic with these mood, bubble size, font colour, chain and loop.
inline std::string TalkTest_Attributes(int mood, int bubble, int colour, bool chain, bool loop) {
  static const char* const kMoods[] = {"normal", "looking", "happy", "concerned"};
  static const char* const kBubbles[] = {"default", "large", "worker", "glober"};
  std::string text = std::string("Mood=") + kMoods[mood & 3] + "\nBubbleSize=" + kBubbles[bubble & 3] + "\n";
  if (colour == 1) text += "FontColor=red\n";
  if (chain) text += "Chain=true\n";
  if (loop) text += "Loop=true\n";
  return text;
}

// Reads the first section of the talk-file text into the topic; false when it is no topic.
inline bool TalkTest_Topic(CTalkTopic& topic, const std::string& text) {
  CFenInfo info;
  if (!info.LoadFromBuf(text.data(), int32_t(text.size()))) return false;
  return topic.Init(&info, info.GetFirstType());
}

// A one-line topic of that name and those attributes, for a character told what to say directly.
inline bool TalkTest_MakeTopic(CTalkTopic& topic, const char* name, int mood, int bubble, int colour, bool chain,
                               bool loop) {
  return TalkTest_Topic(topic, TalkTest_Section(name, {"A line."}, TalkTest_Attributes(mood, bubble, colour, chain, loop)));
}

inline CTalkItem TalkTest_Line(const char* text, int fontAdj = 0) {
  CTalkItem line;
  line.Init(text, fontAdj);
  return line;
}

// Adds a group to the global store from talk-file text.
inline bool TalkTest_AddGroup(const char* group, const std::string& text) {
  return g_TalkMgr.AddGroupFromBuf(group, text.data(), text.size());
}

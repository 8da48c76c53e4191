// The talk topics the game asks for by name, each with the talk group that ships it: the one list
// against which the talk files are checked.
#pragma once

#include <cstddef>

struct STalkTopicName {
  const char* group;
  const char* name;
};

extern const STalkTopicName kTalkTopicNames[];
extern const size_t kNumTalkTopicNames;

// The talk topics the game asks for by name, each with the talk group that ships it: the one list
// against which the talk files are checked. The first track's level files, which the game reads as
// its level group, are named "Tutorial1" to "Tutorial3" here.
#pragma once

#include <cstddef>

struct STalkTopicName {
  const char* group;
  const char* name;
};

extern const STalkTopicName kTalkTopicNames[];
extern const size_t kNumTalkTopicNames;

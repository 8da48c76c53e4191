// Fuzz target: any talk file read into the dialogue store keeps the store's capacities (120
// topics, 20 lines, names of 63 bytes, lines of 511 bytes), every
// topic found by name gives lines until it runs out or loops, and the store's snapshot block
// loads back onto itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/talk/TalkMgr.h"
#include "vex/Vex.h"

// The game library links against the program's engine object; nothing here starts it.
CVex g_Vex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> in(data, data + size);  // an exact copy, so reads past the end are caught
  g_TalkMgr.Term();
  if (!g_TalkMgr.AddGroupFromBuf("General", in.data(), in.size())) return 0;
  CTalkGroup* group = g_TalkMgr.GetGroup("General");
  if (!group || group->GetNumTopics() > CTalkGroup::kMaxTopics) std::abort();
  for (int t = 0; t < group->GetNumTopics(); ++t) {
    CTalkTopic* topic = group->GetTopicAtIndex(t);
    if (std::strlen(topic->GetName()) >= CTalkTopic::kNameSize) std::abort();
    if (topic->GetNumItems() < 1 || topic->GetNumItems() > CTalkTopic::kMaxItems) std::abort();
    if (topic->GetBubbleSize() < 0 || topic->GetBubbleSize() > 3 || topic->GetMood() < 0 || topic->GetMood() > 3)
      std::abort();
    for (int i = 0; i < topic->GetNumItems(); ++i) {
      const char* text = topic->GetItemAtIndex(i)->GetString();
      if (std::strlen(text) > CTalkItem::kMaxText) std::abort();
    }
    CTalkTopic* found = g_TalkMgr.FindTopic(topic->GetName());
    if (!found) std::abort();
    for (int i = 0; i <= CTalkTopic::kMaxItems; ++i) g_TalkMgr.FindTopicItem(topic->GetName());
    if (found->GetCursor() < 0 || found->GetCursor() > found->GetNumItems()) std::abort();
    (void)CTalkMgr::GetDurationForItem(found->GetFirstItem());
  }
  std::vector<BYTE> block(CTalkMgr::kMaxBlockSize);
  BYTE* end = g_TalkMgr.Save(block.data(), block.data() + block.size());
  if (!end) std::abort();
  block.resize(size_t(end - block.data()));
  if (g_TalkMgr.Load(block.data(), block.data() + block.size()) != block.data() + block.size()) std::abort();
  std::vector<BYTE> again(CTalkMgr::kMaxBlockSize);
  BYTE* end2 = g_TalkMgr.Save(again.data(), again.data() + again.size());
  again.resize(size_t(end2 - again.data()));
  if (again != block) std::abort();
  return 0;
}

// Fuzz target: a talk snapshot block read over a store the level start built is refused whole,
// leaving the store exactly as it was, or taken; a taken block leaves every cursor within its
// topic, keeps each shuffled topic's lines a reordering of the file's, and saves back to a block
// that loads and saves to itself.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/talk/TalkMgr.h"
#include "vex/Vex.h"

// The game library links against the program's engine object; nothing here starts it.
CVex g_Vex;

namespace {

const char kGeneral[] =
    "[A]\ntext1=a1\ntext2=a2\ntext3=a3\n"
    "[B]\ntext1=b1\ntext2=b2\nLoop=true\n"
    "[S]\ntext1=s1\ntext2=s2\ntext3=s3\ntext4=s4\ntext5=s5\nRandomize=true\n";
const char kWorker[] = "[W]\ntext1=w1\nBubbleSize=worker\n";

void Build() {
  g_TalkMgr.Term();
  if (!g_TalkMgr.AddGroupFromBuf("General", kGeneral, sizeof kGeneral - 1) ||
      !g_TalkMgr.AddGroupFromBuf("Worker", kWorker, sizeof kWorker - 1))
    std::abort();
}

std::vector<BYTE> Saved() {
  std::vector<BYTE> out(CTalkMgr::kMaxBlockSize);
  BYTE* end = g_TalkMgr.Save(out.data(), out.data() + out.size());
  if (!end) std::abort();
  out.resize(size_t(end - out.data()));
  return out;
}

std::vector<std::string> Lines(const char* topicName) {
  CTalkTopic* topic = g_TalkMgr.FindTopic(topicName);
  std::vector<std::string> lines;
  for (int i = 0; i < topic->GetNumItems(); ++i) lines.emplace_back(topic->GetItemAtIndex(i)->GetString());
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<BYTE> in(data, data + size);  // an exact copy, so reads past the end are caught
  Build();
  const std::vector<BYTE> before = Saved();
  const std::vector<std::string> order = Lines("S");
  const BYTE* end = g_TalkMgr.Load(in.data(), in.data() + in.size());
  if (!end) {
    if (Saved() != before || Lines("S") != order) std::abort();
    return 0;
  }
  if (end < in.data() || end > in.data() + in.size()) std::abort();
  for (const char* name : {"A", "B", "S", "W"}) {
    CTalkTopic* topic = g_TalkMgr.FindTopic(name);
    if (topic->GetCursor() < 0 || topic->GetCursor() > topic->GetNumItems()) std::abort();
  }
  std::vector<std::string> shuffled = Lines("S"), sorted = order;
  std::sort(shuffled.begin(), shuffled.end());
  std::sort(sorted.begin(), sorted.end());
  if (shuffled != sorted) std::abort();
  const std::vector<BYTE> once = Saved();
  const std::vector<std::string> loadedOrder = Lines("S");
  Build();
  if (g_TalkMgr.Load(once.data(), once.data() + once.size()) != once.data() + once.size()) std::abort();
  if (Saved() != once || Lines("S") != loadedOrder) std::abort();
  return 0;
}

// The dialogue store: reading the layered talk files, the look-up through the groups, the topics'
// cursors and shuffles, and the snapshot block that carries their progress.
#include "game/talk/TalkMgr.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/fen/FenBlock.h"
#include "base/fen/FenInfo.h"
#include "base/fen/FenInfoLoad.h"
#include "base/fen/FenRand.h"
#include "base/fen/FenStrnCopy.h"
#include "game/app/DeveloperData.h"
#include "game/talk/TalkTestMgr.h"

// Loads talk files into fixed arrays of groups, topics and lines, hands lines out by topic name,
// and saves and restores each topic's progress. The manager gives a file to its next free group
// slot, the group gives each section to its next free topic slot, and the topic collects the
// numbered lines and may shuffle them. At each level a slot is counted after it has been filled,
// so a refused file or section leaves its slot free for the next. Requests go down the same path
// and end at the topic's cursor. The snapshot block holds no line texts, so the store must be
// filled from the same files before a block is loaded.
constinit CTalkMgr g_TalkMgr;

namespace {

// The groups in the order a topic name is looked up: the narrowest file first.
constexpr const char* kLookupOrder[] = {"Level", "Person", "Hood", "Worker", "Glober", "General"};

// The largest talk file read from the developer data folder.
constexpr size_t kMaxLooseTalkFile = 4u << 20;

// The longest prefix of at most `room` bytes that ends on a code-point boundary.
size_t CutUtf8(const char* text, size_t room) {
  size_t n = std::strlen(text);
  if (n <= room) return n;
  // If the first byte left out is a continuation byte, the cut falls inside a character and moves
  // back to that character's lead byte. With room 511 and a three-byte character starting at 510,
  // text[511] is a continuation byte and text[510] is not, so 510 bytes are kept.
  n = room;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}

// The field is zero-filled first and at most room - 1 bytes are copied, so the name is terminated
// even when it is cut. A null name gives an empty one.
void CopyName(char* out, size_t room, const char* name) {
  std::memset(out, 0, room);
  if (name) std::memcpy(out, name, CutUtf8(name, room - 1));
}

// A value word compared with blanks at both ends ignored and without regard to case.
bool IsWord(const char* value, const char* word) {
  if (!value) return false;
  while (*value == ' ' || *value == '\t') ++value;
  size_t n = std::strlen(value);
  while (n > 0 && (value[n - 1] == ' ' || value[n - 1] == '\t' || value[n - 1] == '\r')) --n;
  // The lengths must agree as well, because strncasecmp looks at n bytes at most: without that
  // test "hap" would pass for "happy".
  return n == std::strlen(word) && strncasecmp(value, word, n) == 0;
}

// A missing value and a word not in the list both give 0, so index 0 has to be the default of each
// list.
int WordIndex(const char* value, std::initializer_list<std::pair<const char*, int>> words) {
  for (const auto& [word, index] : words)
    if (IsWord(value, word)) return index;
  return 0;
}

// The topic's own generator: the shared generator's counter-and-mix scheme, started from the seed,
// so a shuffle depends on nothing but the seed and the lines.
class CSeededDraws {
 public:
  // The step through uint32_t keeps a negative seed from being sign-extended into the upper half
  // of the state.
  explicit CSeededDraws(int seed) : m_nState(uint64_t(uint32_t(seed))) {}
  uint32_t Next() {
    m_nState += 0x9E3779B97F4A7C15ull;
    uint64_t z = m_nState;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    // The last shift leaves 31 bits, so a draw also fits a signed int.
    return uint32_t((z ^ (z >> 31)) >> 33);
  }

 private:
  uint64_t m_nState;
};

// Zero stands for a topic that was not shuffled; the other accepted values are the range
// CTalkTopic::Init asks for.
bool IsValidSeed(int seed) { return seed == 0 || (seed >= CTalkTopic::kMinSeed && seed <= CTalkTopic::kMaxSeed); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// CTalkItem

// Only the text up to its terminator means anything (the save record zero-fills the rest), so
// clearing and copying touch no more than that.
void CTalkItem::Clear() {
  m_szText[0] = 0;
  m_nFontAdj = 0;
}

bool CTalkItem::Init(const char* text, int fontAdj) {
  // Clearing comes before reading, so the text passed in must not lie in this line's own buffer.
  Clear();
  if (!text) return false;
  const size_t n = CutUtf8(text, kMaxText);
  std::memmove(m_szText, text, n);
  m_szText[n] = 0;
  m_nFontAdj = fontAdj;
  return true;
}

void CTalkItem::Copy(const CTalkItem& other) {
  // Init empties the line before it reads its argument, so copying a line onto itself would lose
  // the text.
  if (&other == this) return;
  Init(other.m_szText, other.m_nFontAdj);
}

BYTE* CTalkItem::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Text(m_szText, kTextField);
  w.Int(m_nFontAdj);
  return w.Pos();
}

const BYTE* CTalkItem::Load(const BYTE* in, const BYTE* end) {
  CFenBlockReader r(in, end);
  // Both fields are read into locals first, so a failure on the second cannot leave a new text
  // beside the old adjustment.
  char text[kTextField];
  int adj = 0;
  if (!r.Text(text, kTextField) || !r.Int(adj)) return nullptr;
  Init(text, adj);
  return r.Pos();
}

// ---------------------------------------------------------------------------------------------
// CTalkTopic

void CTalkTopic::Clear() {
  // Only the lines in use carry text; the rest are cleared as they are added.
  for (int i = 0; i < m_nNumItems && i < kMaxItems; ++i) m_aItems[i].Clear();
  std::memset(m_szName, 0, sizeof m_szName);
  // The count is reset after the loop above, which needs the old value to know which lines carry
  // text.
  m_nNumItems = 0;
  m_nCursor = 0;
  m_bLoop = false;
  m_bChain = false;
  m_nMood = 0;
  m_nSeed = 0;
  m_nBubbleSize = 0;
  m_nFontColor = 0;
  for (int i = 0; i < kMaxItems; ++i) m_aFileIndex[i] = uint8_t(i);
}

bool CTalkTopic::AddItem(const char* text, int fontAdj) {
  if (!text || m_nNumItems >= kMaxItems) return false;
  m_aItems[m_nNumItems].Init(text, fontAdj);
  // The new line's file number is its slot, so the entries in use stay a permutation of 0 to
  // m_nNumItems - 1. RestoreFileOrder depends on that to fill its whole table.
  m_aFileIndex[m_nNumItems] = uint8_t(m_nNumItems);
  ++m_nNumItems;
  return true;
}

bool CTalkTopic::Init(CFenInfo* info, CFenInfoType* section) {
  Clear();
  if (!info || !section) return false;
  const CFenInfoElem* elem = section->GetFirstElem();
  if (!elem) return false;
  CopyName(m_szName, sizeof m_szName, section->GetTypeName());
  char key[32];  // the longest name with any number
  // The number follows the count of lines held, and AddItem refuses a null text, so the first gap
  // ends the loop: with "text1", "text2" and "text4" in the section, two lines are kept.
  for (int i = m_nNumItems + 1; m_nNumItems < kMaxItems; i = m_nNumItems + 1) {
    std::snprintf(key, sizeof key, "text%i", i);
    const char* text = elem->GetVal(key, nullptr);
    std::snprintf(key, sizeof key, "FontAdj%i", i);
    if (!AddItem(text, elem->GetValInt(key, 0))) break;
  }
  // The name stays set here, but AddTopic does not count the slot and the next Init on it clears
  // it.
  if (m_nNumItems == 0) return false;
  m_nMood = WordIndex(elem->GetVal("Mood", nullptr), {{"normal", 0}, {"looking", 1}, {"happy", 2}, {"concerned", 3}});
  m_nBubbleSize = WordIndex(elem->GetVal("BubbleSize", nullptr),
                            {{"default", 0}, {"small", 0}, {"large", 1}, {"worker", 2}, {"glober", 3}});
  m_nFontColor = IsWord(elem->GetVal("FontColor", nullptr), "red") ? 1 : 0;
  m_bLoop = elem->GetValBool("Loop", false);
  m_bChain = elem->GetValBool("Chain", false);
  if (elem->GetValBool("Randomize", false)) {
    // The seed is kept because the snapshot stores it in place of the order. The shuffle comes
    // after all lines are read, since its result depends on their number.
    m_nSeed = Fen_GetRandom(kMinSeed, kMaxSeed);
    Randomize(m_nSeed);
  }
  return true;
}

CTalkItem* CTalkTopic::GetNextItem() {
  if (m_nCursor < 0 || m_nCursor >= m_nNumItems) return nullptr;
  CTalkItem* item = &m_aItems[m_nCursor++];
  // The cursor wraps as the last line is handed out. With three lines a looping topic goes 0, 1,
  // 2, 0, while one that does not loop stops at 3 and then gives null.
  if (m_bLoop && m_nCursor >= m_nNumItems) m_nCursor = 0;
  return item;
}

CTalkItem* CTalkTopic::GetItemAtIndex(int index) {
  return index >= 0 && index < m_nNumItems ? &m_aItems[index] : nullptr;
}

bool CTalkTopic::IsNameMatch(const char* name) const { return name && strcasecmp(m_szName, name) == 0; }

// Works on the present order, not the file's, so repeating a shuffle needs RestoreFileOrder first.
// With four lines and draws that reduce to 2, 2, 3, 0, the picks are 2, 3, 0, 1: the second 2
// moves on to 3, the 3 wraps to 0, and the 0 moves on to 1. A free position is left at each step,
// so the search ends.
void CTalkTopic::Randomize(int seed) {
  const int n = m_nNumItems;
  if (n < 2) return;
  // A draw without repetition: the drawn position, or the next free one upward with wrap-around.
  int from[kMaxItems];
  bool taken[kMaxItems] = {};
  CSeededDraws draws(seed);
  for (int i = 0; i < n; ++i) {
    int pick = int(draws.Next() % uint32_t(n));
    while (taken[pick]) pick = (pick + 1) % n;
    taken[pick] = true;
    from[i] = pick;
  }
  Permute(from);
}

// Goes through copies because a line may be overwritten before it is needed elsewhere. The file
// numbers move with their lines, which is what lets a shuffle be undone. Each entry of from in use
// must lie between 0 and m_nNumItems - 1.
void CTalkTopic::Permute(const int* from) {
  const int n = m_nNumItems;
  CTalkItem scratch[kMaxItems];
  uint8_t index[kMaxItems];
  for (int i = 0; i < n; ++i) {
    scratch[i].Copy(m_aItems[i]);
    index[i] = m_aFileIndex[i];
  }
  for (int i = 0; i < n; ++i) {
    m_aItems[i].Copy(scratch[from[i]]);
    m_aFileIndex[i] = index[from[i]];
  }
}

void CTalkTopic::RestoreFileOrder() {
  int from[kMaxItems];
  // Inverts the table. If file lines A, B, C now stand as C, A, B, the file numbers are 2, 0, 1
  // and from becomes 1, 2, 0, which brings back A, B, C.
  for (int i = 0; i < m_nNumItems; ++i) from[m_aFileIndex[i]] = i;
  Permute(from);
}

// ---------------------------------------------------------------------------------------------
// CTalkGroup

void CTalkGroup::Clear() {
  for (int i = 0; i < m_nNumTopics && i < kMaxTopics; ++i) m_aTopics[i].Clear();
  std::memset(m_szName, 0, sizeof m_szName);
  m_nNumTopics = 0;
}

bool CTalkGroup::AddTopic(CFenInfo* info, CFenInfoType* section) {
  if (m_nNumTopics >= kMaxTopics) return false;
  if (!m_aTopics[m_nNumTopics].Init(info, section)) return false;
  ++m_nNumTopics;
  return true;
}

// Sections that give no topic are passed over, and the result is true even if none does, so a
// readable file without topics still makes a group.
bool CTalkGroup::TakeTopics(CFenInfo& info) {
  for (CFenInfoType* type = info.GetFirstType(); type && m_nNumTopics < kMaxTopics; type = type->Next())
    AddTopic(&info, type);
  return true;
}

bool CTalkGroup::Init(const char* name, const char* file) {
  Term();
  if (!name || !file) return false;
  CopyName(m_szName, sizeof m_szName, name);
  CFenInfo info;
  bool read = false;
  if (g_TalkTestMgr.IsActive()) {
    // The preview reads the files a writer is editing: the language's part first, then the loose
    // file, and only from inside the developer data folder.
    if (g_sFenMetaFile[0])
      info.Load((std::string(g_sMetaSectionPrefix) + file).c_str(), g_bFenMetaFileOutsideRez ? nullptr : g_pFenRez,
                g_sFenMetaFile);
    std::string relative(file), text;
    for (char& c : relative)
      if (c == '\\') c = '/';
    // In the preview the loose file alone decides success: if it is absent or empty the group
    // fails, whatever the language's part gave.
    read = ReadDeveloperDataFile(relative.c_str(), text, kMaxLooseTalkFile) && !text.empty() &&
           info.LoadFromBuf(text.data(), int32_t(text.size()));
  } else {
    read = FenLoadFenInfoTryMetaFirst(info, file);
  }
  if (!read) {
    Term();
    return false;
  }
  return TakeTopics(info);
}

bool CTalkGroup::InitFromBuf(const char* name, const char* data, size_t length) {
  Term();
  // LoadFromBuf takes a 32-bit signed length, so a larger one is refused before the cast.
  if (!name || !data || length == 0 || length > size_t(INT32_MAX)) return false;
  CopyName(m_szName, sizeof m_szName, name);
  CFenInfo info;
  if (!info.LoadFromBuf(data, int32_t(length))) {
    Term();
    return false;
  }
  return TakeTopics(info);
}

CTalkTopic* CTalkGroup::GetTopic(const char* name) {
  if (!name) return nullptr;
  // The first match wins, so a later topic of the same name in this group can be reached by index
  // only.
  for (int i = 0; i < m_nNumTopics; ++i)
    if (m_aTopics[i].IsNameMatch(name)) return &m_aTopics[i];
  return nullptr;
}

CTalkItem* CTalkGroup::GetTopicItem(const char* name) {
  CTalkTopic* topic = GetTopic(name);
  return topic ? topic->GetNextItem() : nullptr;
}

CTalkTopic* CTalkGroup::GetTopicAtIndex(int index) {
  return index >= 0 && index < m_nNumTopics ? &m_aTopics[index] : nullptr;
}

bool CTalkGroup::IsNameMatch(const char* name) const { return name && strcasecmp(m_szName, name) == 0; }

// ---------------------------------------------------------------------------------------------
// CTalkMgr

void TalkFiles::LevelFile(char* out, size_t room, int track, int level) {
  // The level is padded to two digits: track 2, level 5 gives
  // "Talks\Tracks\Track2\Levels\Level05.fif".
  std::snprintf(out, room, "Talks\\Tracks\\Track%i\\Levels\\Level%02i.fif", track, level);
}

void TalkFiles::HoodFile(char* out, size_t room, int hood) { std::snprintf(out, room, "Talks\\Hoods\\Hood%i.fif", hood); }

void TalkFiles::PersonFile(char* out, size_t room, int person) {
  std::snprintf(out, room, "Talks\\People\\Person%i.fif", person);
}

void CTalkMgr::Clear() {
  for (int i = 0; i < m_nNumGroups && i < kMaxGroups; ++i) m_aGroups[i].Clear();
  m_nNumGroups = 0;
}

void CTalkMgr::Term() { Clear(); }

bool CTalkMgr::Init(int track, int level, int hood, int person) {
  Term();
  if (!AddGroup("General", TalkFiles::kGeneral) || !AddGroup("Worker", TalkFiles::kWorker) ||
      !AddGroup("Glober", TalkFiles::kGlober))
    return false;
  char file[128];
  TalkFiles::LevelFile(file, sizeof file, track, level);
  // The results of this and the next two calls are ignored because these files may be absent. A
  // group's index therefore depends on which files were found, and look-ups go by name.
  AddGroup("Level", file);
  TalkFiles::HoodFile(file, sizeof file, hood);
  AddGroup("Hood", file);
  TalkFiles::PersonFile(file, sizeof file, person);
  AddGroup("Person", file);
  return true;
}

// Hands out the slot without counting it; the caller raises m_nNumGroups once the load has
// succeeded.
CTalkGroup* CTalkMgr::NextFreeGroup() { return m_nNumGroups < kMaxGroups ? &m_aGroups[m_nNumGroups] : nullptr; }

bool CTalkMgr::AddGroup(const char* name, const char* file) {
  CTalkGroup* group = name && file ? NextFreeGroup() : nullptr;
  if (!group || !group->Init(name, file)) return false;
  ++m_nNumGroups;
  return true;
}

bool CTalkMgr::AddGroupFromBuf(const char* name, const char* data, size_t length) {
  CTalkGroup* group = name && data ? NextFreeGroup() : nullptr;
  if (!group || !group->InitFromBuf(name, data, length)) return false;
  ++m_nNumGroups;
  return true;
}

CTalkGroup* CTalkMgr::GetGroup(const char* name) {
  if (!name) return nullptr;
  for (int i = 0; i < m_nNumGroups; ++i)
    if (m_aGroups[i].IsNameMatch(name)) return &m_aGroups[i];
  return nullptr;
}

CTalkGroup* CTalkMgr::GetGroupAtIndex(int index) {
  return index >= 0 && index < m_nNumGroups ? &m_aGroups[index] : nullptr;
}

CTalkTopic* CTalkMgr::GetGroupTopic(const char* group, const char* topic) {
  CTalkGroup* g = GetGroup(group);
  return g ? g->GetTopic(topic) : nullptr;
}

CTalkItem* CTalkMgr::GetGroupTopicItem(const char* group, const char* topic) {
  CTalkTopic* t = GetGroupTopic(group, topic);
  return t ? t->GetNextItem() : nullptr;
}

CTalkTopic* CTalkMgr::FindTopic(const char* name) {
  if (!name) return nullptr;
  // A group whose name is not in kLookupOrder is not searched here and has to be asked for through
  // GetGroupTopic.
  for (const char* groupName : kLookupOrder)
    if (CTalkTopic* topic = GetGroupTopic(groupName, name)) return topic;
  return nullptr;
}

CTalkItem* CTalkMgr::FindTopicItem(const char* name) {
  if (!name) return nullptr;
  // Unlike FindTopic, this goes on to the next group when a topic is used up. If Level has two
  // lines that do not loop and General has the same topic, the third call gives General's first
  // line.
  for (const char* groupName : kLookupOrder)
    if (CTalkTopic* topic = GetGroupTopic(groupName, name))
      if (CTalkItem* item = topic->GetNextItem()) return item;
  return nullptr;
}

DWORD CTalkMgr::GetDurationForItem(const CTalkItem* item) {
  if (!item) return 0;
  const size_t length = std::strlen(item->GetString());
  if (length <= 32) return 5000;
  if (length >= 128) return 15000;
  // Multiplying before dividing keeps the integer steps fine: 80 bytes give 5000 + 48 * 10000 / 96
  // = 10000 ms.
  return DWORD(5000 + (length - 32) * 10000 / 96);
}

// The order of the fields must match both passes of Load. Mood and chain flag are left out, as
// they come from the talk file again. Topic names are not written either, so topics are matched by
// position and line count.
BYTE* CTalkMgr::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Int(m_nNumGroups);
  for (int g = 0; g < m_nNumGroups; ++g) {
    const CTalkGroup& group = m_aGroups[g];
    w.Text(group.m_szName, CTalkGroup::kNameSize);
    w.Int(group.m_nNumTopics);
    for (int t = 0; t < group.m_nNumTopics; ++t) {
      const CTalkTopic& topic = group.m_aTopics[t];
      w.Int(topic.m_nNumItems);
      w.Int(topic.m_nCursor);
      w.Bool(topic.m_bLoop);
      w.Int(topic.m_nSeed);
      w.Int(topic.m_nBubbleSize);
      w.Int(topic.m_nFontColor);
    }
  }
  return w.Pos();
}

const BYTE* CTalkMgr::Load(const BYTE* in, const BYTE* end) {
  // First pass: the whole block must match the store Init built; nothing changes yet.
  {
    CFenBlockReader r(in, end);
    int groups = 0;
    // The optional files make the group count vary, so a block saved with a different set of them
    // is refused here.
    if (!r.Int(groups) || groups != m_nNumGroups) return nullptr;
    for (int g = 0; g < groups; ++g) {
      const CTalkGroup& group = m_aGroups[g];
      char name[CTalkGroup::kNameSize];
      int topics = 0;
      if (!r.Text(name, sizeof name) || !group.IsNameMatch(name)) return nullptr;
      if (!r.Int(topics) || topics != group.m_nNumTopics) return nullptr;
      for (int t = 0; t < topics; ++t) {
        const CTalkTopic& topic = group.m_aTopics[t];
        int lines = 0, cursor = 0, loop = 0, seed = 0, bubble = 0, colour = 0;
        if (!r.Int(lines) || lines != topic.m_nNumItems) return nullptr;
        // The cursor's upper limit is the line count itself, since a used-up topic's cursor rests
        // one past its last line.
        if (!r.IntIn(cursor, 0, lines) || !r.Int(loop) || !r.Int(seed) || !IsValidSeed(seed) ||
            !r.IntIn(bubble, 0, CTalkTopic::kNumBubbleSizes - 1) || !r.IntIn(colour, 0, 1))
          return nullptr;
      }
    }
    if (!r.Ok()) return nullptr;
  }
  // Second pass: apply.
  CFenBlockReader r(in, end);
  // The results of the reads below are not tested because the first pass has already read the same
  // bytes with the same layout.
  int groups = 0;
  r.Int(groups);
  for (int g = 0; g < groups; ++g) {
    CTalkGroup& group = m_aGroups[g];
    char name[CTalkGroup::kNameSize];
    int topics = 0;
    r.Text(name, sizeof name);
    r.Int(topics);
    for (int t = 0; t < topics; ++t) {
      CTalkTopic& topic = group.m_aTopics[t];
      int lines = 0, cursor = 0, loop = 0, seed = 0, bubble = 0, colour = 0;
      r.Int(lines);
      r.Int(cursor);
      r.Int(loop);
      r.Int(seed);
      r.Int(bubble);
      r.Int(colour);
      topic.m_nCursor = cursor;
      topic.m_bLoop = loop != 0;
      topic.m_nBubbleSize = bubble;
      topic.m_nFontColor = colour;
      // The saved order is the file's order shuffled once by the saved seed.
      if (topic.m_nSeed != 0) topic.RestoreFileOrder();
      // The old seed has to be tested before this line replaces it, because it tells whether Init
      // shuffled the topic.
      topic.m_nSeed = seed;
      // With a saved seed of 0 the lines stay in file order.
      if (seed > 0) topic.Randomize(seed);
    }
  }
  return r.Pos();
}

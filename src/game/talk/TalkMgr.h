// The dialogue store: every line the advisor, the worker and the travel guide may say on the
// current screen, and the level boards' texts. One talk group per talk file, loaded in layers
// (General, Worker, Glober, then the level's, the neighbourhood's and the person's own file); a
// topic is looked up through the groups so the narrower files override the general ones. Each
// topic keeps a cursor (its next line), a loop flag and a shuffle seed, written into the in-level
// snapshot. Everything is held by value in fixed arrays: nothing is allocated after start-up.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/platform/WinTypes.h"

class CFenInfo;
class CFenInfoType;

// One line: a UTF-8 text of at most 511 bytes and a font-size adjustment.
class CTalkItem {
 public:
  static constexpr size_t kTextField = 514;
  static constexpr size_t kMaxText = 511;
  static constexpr size_t kRecordSize = kTextField + 4;

  // Every member starts zero-filled, so a store of static duration is laid out at build time
  // (nothing is written to it when the program starts) and costs nothing until used.
  constexpr CTalkItem() = default;
  // The text cut to 511 bytes on a code-point boundary; false (and nothing kept) for a null text.
  bool Init(const char* text, int fontAdj);
  void Copy(const CTalkItem& other);
  void Clear();
  void Term() { Clear(); }
  const char* GetString() const { return m_szText; }
  int GetFontAdj() const { return m_nFontAdj; }

  // The 514-byte text field (zero-filled after the text), then the adjustment: 518 bytes.
  BYTE* Save(BYTE* out, const BYTE* end) const;
  // Refuses a text not terminated within its field; the line is unchanged then.
  const BYTE* Load(const BYTE* in, const BYTE* end);

 private:
  char m_szText[kTextField] = {};
  int m_nFontAdj = 0;
};

// One topic: one section of a talk file.
class CTalkTopic {
 public:
  static constexpr size_t kNameSize = 64;
  static constexpr int kMaxItems = 20;
  // Moods: 0 normal, 1 looking, 2 happy, 3 concerned. Bubbles: 0 default, 1 large, 2 worker,
  // 3 glober. Font colours: 0 default, 1 red.
  static constexpr int kNumBubbleSizes = 4;
  static constexpr int kMinSeed = 1000, kMaxSeed = 9999;

  constexpr CTalkTopic() = default;
  // Reads the section: lines "text1" upward to the first gap (with "FontAdj%i"), then "Mood",
  // "BubbleSize", "FontColor", "Loop", "Chain" and "Randomize" (a fresh seed from the shared
  // generator). False for a section without "text1".
  bool Init(CFenInfo* info, CFenInfoType* section);
  void Term() { Clear(); }
  void Clear();

  // False for a null text or when 20 lines are held.
  bool AddItem(const char* text, int fontAdj = 0);
  // The line at the cursor, advancing it; null once used up (a looping topic starts over).
  CTalkItem* GetNextItem();
  CTalkItem* GetFirstItem() { return GetItemAtIndex(0); }
  CTalkItem* GetItemAtIndex(int index);
  int GetNumItems() const { return m_nNumItems; }
  int GetCursor() const { return m_nCursor; }
  const char* GetName() const { return m_szName; }
  int GetMood() const { return m_nMood; }
  int GetBubbleSize() const { return m_nBubbleSize; }
  int GetFontColor() const { return m_nFontColor; }
  int GetSeed() const { return m_nSeed; }
  bool IsChain() const { return m_bChain; }
  bool IsLoop() const { return m_bLoop; }
  bool IsNameMatch(const char* name) const;

  // Shuffles the lines by the seed alone (a generator of the topic's own, never the shared one);
  // the same seed on the same lines always gives the same order. The cursor is not touched.
  void Randomize(int seed);
  // Puts the lines back in the order of the file.
  void RestoreFileOrder();

 private:
  friend class CTalkGroup;
  friend class CTalkMgr;

  // Line i becomes the line now at from[i].
  void Permute(const int* from);

  char m_szName[kNameSize] = {};
  CTalkItem m_aItems[kMaxItems];
  int m_nNumItems = 0;
  int m_nCursor = 0;
  bool m_bLoop = false;
  bool m_bChain = false;
  int m_nMood = 0;
  int m_nSeed = 0;
  int m_nBubbleSize = 0;
  int m_nFontColor = 0;
  // For each line position in use, the line's number in the file (0-based), so a shuffle can be
  // undone; a line's entry is set as it is added.
  uint8_t m_aFileIndex[kMaxItems] = {};
};

// One talk file.
class CTalkGroup {
 public:
  static constexpr size_t kNameSize = 64;
  static constexpr int kMaxTopics = 120;

  constexpr CTalkGroup() = default;
  // Reads the file (the language's meta part first) and takes up to 120 topics in the order their
  // sections first appear. False when the file cannot be read.
  bool Init(const char* name, const char* file);
  // The same over a talk file held in memory.
  bool InitFromBuf(const char* name, const char* data, size_t length);
  void Term() { Clear(); }
  void Clear();

  bool AddTopic(CFenInfo* info, CFenInfoType* section);
  CTalkTopic* GetTopic(const char* name);
  CTalkItem* GetTopicItem(const char* name);
  int GetNumTopics() const { return m_nNumTopics; }
  CTalkTopic* GetTopicAtIndex(int index);
  const char* GetName() const { return m_szName; }
  bool IsNameMatch(const char* name) const;

 private:
  friend class CTalkMgr;
  bool TakeTopics(CFenInfo& info);

  char m_szName[kNameSize] = {};
  CTalkTopic m_aTopics[kMaxTopics];
  int m_nNumTopics = 0;
};

class CTalkMgr {
 public:
  static constexpr int kMaxGroups = 10;
  // Bytes of the largest snapshot block (10 groups of 120 topics).
  static constexpr size_t kMaxBlockSize = 4 + kMaxGroups * (64 + 4 + CTalkGroup::kMaxTopics * 24);

  constexpr CTalkMgr() = default;
  ~CTalkMgr() { Term(); }
  CTalkMgr(const CTalkMgr&) = delete;
  CTalkMgr& operator=(const CTalkMgr&) = delete;

  // Empties the store and loads General, Worker and Glober (false at the first that cannot be
  // read, the groups before it kept), then the level's, the neighbourhood's and the person's file
  // where they exist.
  bool Init(int track, int level, int hood, int person);
  void Term();
  void Clear();

  // False for a null argument, when 10 groups are held or when the file cannot be read.
  bool AddGroup(const char* name, const char* file);
  // The same over a talk file held in memory.
  bool AddGroupFromBuf(const char* name, const char* data, size_t length);
  CTalkGroup* GetGroup(const char* name);
  CTalkGroup* GetGroupAtIndex(int index);
  int GetNumGroups() const { return m_nNumGroups; }
  CTalkTopic* GetGroupTopic(const char* group, const char* topic);
  bool ExistGroupTopic(const char* group, const char* topic) { return GetGroupTopic(group, topic) != nullptr; }
  CTalkItem* GetGroupTopicItem(const char* group, const char* topic);

  // The topic in the first group, in look-up order, that holds the name (even one used up).
  CTalkTopic* FindTopic(const char* name);
  // The next line of the first group, in look-up order, whose topic of that name still has one.
  CTalkItem* FindTopicItem(const char* name);

  // How long a line stays up, in ms: 0 for none; 5000 up to 32 bytes, 15000 from 128, linear
  // between.
  static DWORD GetDurationForItem(const CTalkItem* item);

  // The snapshot block: the groups' names and, per topic, its line count, cursor, loop, seed,
  // bubble size and font colour.
  BYTE* Save(BYTE* out, const BYTE* end) const;
  // Reads a block over a store Init has just filled from the same files. Every count, group name,
  // cursor and attribute is checked against the store before anything changes; a block that does
  // not match fails whole and the store stays as Init left it. A shuffled topic gets its saved
  // order back: file order, then the saved seed.
  const BYTE* Load(const BYTE* in, const BYTE* end);

 private:
  CTalkGroup* NextFreeGroup();

  CTalkGroup m_aGroups[kMaxGroups];
  int m_nNumGroups = 0;
};

// Constant-initialised: the 12 MB store is zero pages until a talk file is loaded.
extern constinit CTalkMgr g_TalkMgr;

// The talk files of the store, as the archive names them.
namespace TalkFiles {
constexpr const char* kGeneral = "Talks\\General.fif";
constexpr const char* kWorker = "Talks\\Worker.fif";
constexpr const char* kGlober = "Talks\\Glober.fif";
// "Talks\Tracks\Track%i\Levels\Level%02i.fif", "Talks\Hoods\Hood%i.fif",
// "Talks\People\Person%i.fif".
void LevelFile(char* out, size_t room, int track, int level);
void HoodFile(char* out, size_t room, int hood);
void PersonFile(char* out, size_t room, int person);
}  // namespace TalkFiles

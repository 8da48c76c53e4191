// Stand-in until the talk manager lands: talk topics served from topics added in code (a small
// fixture), the line record a character copies and saves, and the real display-time rule.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/platform/WinTypes.h"

// One line: a UTF-8 text of up to 512 bytes and a font-size adjustment.
class CTalkItem {
 public:
  static constexpr size_t kTextField = 514;
  static constexpr size_t kRecordSize = kTextField + 4;

  CTalkItem() { Clear(); }
  CTalkItem(const char* text, int fontAdj) { Set(text, fontAdj); }
  void Copy(const CTalkItem& other) { *this = other; }
  void Clear();
  void Term() { Clear(); }
  // The text cut to 512 bytes on a code-point boundary.
  void Set(const char* text, int fontAdj);
  const char* GetString() const { return m_szText; }
  int GetFontAdj() const { return m_nFontAdj; }
  bool IsEmpty() const { return m_szText[0] == 0; }

  // The 514-byte text field (zero-filled) then the adjustment; the position after them, or null.
  BYTE* Save(BYTE* out, const BYTE* end) const;
  // Refuses a text not terminated within its field; the item is unchanged then.
  const BYTE* Load(const BYTE* in, const BYTE* end);

 private:
  char m_szText[kTextField];
  int m_nFontAdj;
};

class CTalkTopic {
 public:
  static constexpr size_t kNameSize = 65;

  // mood 0 normal, 1 looking, 2 happy, 3 concerned; bubble 0 small, 1 large, 2 worker, 3 travel.
  CTalkTopic(const char* name, int mood, int bubbleSize, int fontColor, bool chain, bool loop);
  void AddItem(const char* text, int fontAdj = 0) { m_Items.emplace_back(text, fontAdj); }

  const char* GetName() const { return m_sName.c_str(); }
  // The next line, advancing the cursor; null past the end unless the topic loops.
  const CTalkItem* GetNextItem();
  int GetMood() const { return m_nMood; }
  int GetBubbleSize() const { return m_nBubbleSize; }
  int GetFontColor() const { return m_nFontColor; }
  bool IsChain() const { return m_bChain; }

 private:
  std::string m_sName;
  int m_nMood, m_nBubbleSize, m_nFontColor;
  bool m_bChain, m_bLoop;
  size_t m_nNext = 0;
  std::vector<CTalkItem> m_Items;
};

class CTalkMgr {
 public:
  // Display time of a line in ms: 0 for none, 5000 up to 31 bytes, rising linearly to 15000 at
  // 128 bytes, 15000 from there on.
  static DWORD GetDurationForItem(const CTalkItem* item);

  CTalkTopic* FindTopic(const char* name);
  // The names FindTopic found, in order (what the screens asked to be said).
  const std::vector<std::string>& GetAskedTopics() const { return m_Asked; }
  // Adds a topic (the fixture's way in); the topic lives until Term.
  CTalkTopic* AddTopic(const char* name, int mood, int bubbleSize, int fontColor, bool chain, bool loop = false);
  void Term() {
    m_Topics.clear();
    m_Asked.clear();
  }

 private:
  std::vector<std::unique_ptr<CTalkTopic>> m_Topics;
  std::vector<std::string> m_Asked;
};
extern CTalkMgr g_TalkMgr;

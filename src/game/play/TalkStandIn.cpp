// Stand-in until the talk manager lands: topics added in code, the line record and the display-time
// rule the characters time their lines against.
#include "game/play/TalkStandIn.h"

#include <cstring>

#include "base/fen/FenBlock.h"
#include "base/fen/Utils.h"

// Holds talk lines in topics and hands them out one at a time. A caller gets a topic from AddTopic
// or FindTopic on g_TalkMgr, then calls GetNextItem, which moves a cursor kept in the topic and so
// shared by everyone using it. GetDurationForItem turns a line's byte length into a display time,
// and Save and Load move a line through a fixed-size record.
CTalkMgr g_TalkMgr;

namespace {

// The longest prefix of at most `room` bytes that ends on a code-point boundary.
size_t CutUtf8(const char* text, size_t room) {
  size_t n = std::strlen(text);
  if (n <= room) return n;
  // text[n] is the first byte left out; while it is a continuation byte, the cut would split a
  // character. With 511 ASCII bytes and then a two-byte character, n goes from 512 to 511 and that
  // character is dropped whole.
  n = room;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}

}  // namespace

void CTalkItem::Clear() {
  std::memset(m_szText, 0, sizeof m_szText);
  m_nFontAdj = 0;
}

void CTalkItem::Set(const char* text, int fontAdj) {
  Clear();
  if (text) std::memcpy(m_szText, text, CutUtf8(text, 512));
  m_nFontAdj = fontAdj;
}

BYTE* CTalkItem::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Text(m_szText, kTextField);
  w.Int(m_nFontAdj);
  return w.Pos();
}

const BYTE* CTalkItem::Load(const BYTE* in, const BYTE* end) {
  CFenBlockReader r(in, end);
  char text[kTextField];
  int adj = 0;
  if (!r.Text(text, kTextField) || !r.Int(adj)) return nullptr;
  std::memcpy(m_szText, text, kTextField);
  m_nFontAdj = adj;
  return r.Pos();
}

CTalkTopic::CTalkTopic(const char* name, int mood, int bubbleSize, int fontColor, bool chain, bool loop)
    : m_sName(name ? std::string(name).substr(0, kNameSize - 1) : std::string()),
      m_nMood(mood), m_nBubbleSize(bubbleSize), m_nFontColor(fontColor), m_bChain(chain), m_bLoop(loop) {}

const CTalkItem* CTalkTopic::GetNextItem() {
  if (m_Items.empty()) return nullptr;
  if (m_nNext >= m_Items.size()) {
    if (!m_bLoop) return nullptr;
    m_nNext = 0;
  }
  // Points into m_Items, so a later AddItem on this topic can invalidate it.
  return &m_Items[m_nNext++];
}

DWORD CTalkMgr::GetDurationForItem(const CTalkItem* item) {
  if (!item) return 0;
  const int length = int(std::strlen(item->GetString()));
  if (length <= 31) return 5000;
  if (length >= 257) return 15000;
  return DWORD(Utils_ScaleToRange(32, 128, 5000, 15000, length));
}

CTalkTopic* CTalkMgr::FindTopic(const char* name) {
  if (!name) return nullptr;
  for (auto& topic : m_Topics)
    if (std::strcmp(topic->GetName(), name) == 0) {
      m_Asked.emplace_back(name);
      return topic.get();
    }
  return nullptr;
}

CTalkTopic* CTalkMgr::AddTopic(const char* name, int mood, int bubbleSize, int fontColor, bool chain, bool loop) {
  m_Topics.push_back(std::make_unique<CTalkTopic>(name, mood, bubbleSize, fontColor, chain, loop));
  // Topics are held by pointer, so this one stays valid when m_Topics grows.
  return m_Topics.back().get();
}

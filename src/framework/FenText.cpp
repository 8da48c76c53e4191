// CFenText: loading the named fonts of the info store and laying texts out into lines that
// CFenFont draws.
#include "framework/FenText.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/fen/FenInfo.h"
#include "base/fen/FenLog.h"
#include "base/fen/FenRez.h"
#include "base/fen/FenUtf.h"

namespace {

// The caller owns the copy and frees it with delete[]; null stays null.
char* CopyString(const char* s) {
  if (!s) return nullptr;
  const size_t n = std::strlen(s);
  char* out = new char[n + 1];
  std::memcpy(out, s, n + 1);
  return out;
}

// Folds the ASCII letters A to Z and compares other bytes exactly. The loop stops at the end of
// the shorter string, so the last comparison is what tells "Font" from "fonts".
bool EqualsIgnoreCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    const unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    if ((ca >= 'A' && ca <= 'Z' ? ca + 32 : ca) != (cb >= 'A' && cb <= 'Z' ? cb + 32 : cb)) return false;
  }
  return *a == *b;
}

// A file name from the info files may only name a file inside the system font folder.
bool StaysInFolder(const char* file) {
  if (!*file || *file == '/' || *file == '\\') return false;
  const char* p = file;
  while (*p) {
    const char* end = p;
    while (*end && *end != '/' && *end != '\\') ++end;
    // The name is checked part by part between separators of either kind, so "a/../b" is refused
    // while "a..b" passes.
    if (end - p == 2 && p[0] == '.' && p[1] == '.') return false;
    p = *end ? end + 1 : end;
  }
  return true;
}

}  // namespace

// Takes over the face and the data block, which must come from new and new[]; the name is freed
// only when ownName is set.
CFenTextFont::CFenTextFont(char* name, CFenFont* font, bool ownName, BYTE* fontData, bool wrapOnChars)
    : m_pFont(font), m_pszName(name), m_bOwnName(ownName), m_pFontData(fontData), m_bWrapOnChars(wrapOnChars) {}

CFenTextFont::~CFenTextFont() {
  delete m_pFont;  // the face first: it reads the data block in place
  if (m_bOwnName) delete[] m_pszName;
  delete[] m_pFontData;
}

CFenText::CFenText(CFenInfo* info, CFenRez* rez, const char* systemFontPath, bool loadFonts) {
  Init(info, rez, systemFontPath, loadFonts);
}

CFenText::~CFenText() { Term(); }

// A second call without Term returns false and changes nothing. The info store and the archive are
// borrowed: Term does not free them, so their owner must keep them alive while fonts are loaded or
// texts looked up.
bool CFenText::Init(CFenInfo* info, CFenRez* rez, const char* systemFontPath, bool loadFonts) {
  if (m_bInitialized) return false;
  m_pInfo = info;
  m_pRez = rez;
  m_pDefaultFont = nullptr;
  delete[] m_sSystemFontPath;
  m_sSystemFontPath = nullptr;
  if (systemFontPath) {
    std::string path = systemFontPath;
    // LoadFont joins folder and file name directly, so the separator has to be in place here:
    // "fonts" becomes "fonts/".
    if (path.empty() || (path.back() != '\\' && path.back() != '/')) path += '/';
    m_sSystemFontPath = CopyString(path.c_str());
  }
  if (loadFonts) {
    // Default fonts go first, so the second pass picks a default of its own only when none of them
    // loaded.
    LoadFontsFromInfoFile(true);
    LoadFontsFromInfoFile(false);
  }
  m_nLastNumLinesDrawn = 0;
  m_bLastDrawExceededMaxX = false;
  // Room for the texts of a screen, taken once rather than while the first frames draw.
  m_Layout.codes.reserve(512);
  m_Layout.store.reserve(512);
  m_Layout.work.reserve(512);
  m_Layout.lines.reserve(32);
  m_bInitialized = true;
  return true;
}

void CFenText::Term() {
  // Fonts may be loaded one by one without the text system being started: they are unloaded
  // all the same, or a later user of the system would lay its texts out with them.
  while (CFenTextFont* font = GetFirstFont()) {
    // Delete has to take the element out of the list before it is freed, or GetFirstFont would
    // hand out the same element again and the loop would not end.
    Delete(font);
    delete font;
  }
  m_pDefaultFont = nullptr;
  delete[] m_sSystemFontPath;
  m_sSystemFontPath = nullptr;
  m_nLastNumLinesDrawn = 0;
  m_bLastDrawExceededMaxX = false;
  m_bInitialized = false;
}

// Loads the entries whose default flag equals the argument, so the two passes of Init together
// cover each entry once. Returns false only when the store has no font type; without a store there
// is nothing to do, and a font that fails to load is logged and skipped.
bool CFenText::LoadFontsFromInfoFile(bool loadDefaultFonts) {
  if (!m_pInfo) return true;
  CFenInfoType* type = m_pInfo->GetType("font");
  if (!type) return false;
  if (m_pLog) m_pLog->printf("CFenText::LoadFontsFromInfoFile bLoadDefaultFonts = %i\n", int(loadDefaultFonts));
  for (CFenInfoElem* e = type->GetFirstElem(); e; e = e->Next()) {
    const char* file = e->GetVal("file", nullptr);
    const bool isDefault = e->GetValBool("default", false);
    if (!file || isDefault != loadDefaultFonts) continue;
    const char* name = e->GetVal("name", nullptr);
    const int index = e->GetValInt("index", 0);
    const int gamma = e->GetValInt("gamma", 3000);
    const bool system = e->GetValBool("system", false);
    const bool wrapOnChars = e->GetValBool("wrap_on_chars", false);
    if (m_pLog) m_pLog->printf("CFenText::LoadFontsFromInfoFile attempting to load font file %s\n", name ? name : "");
    if (CFenTextFont* font = LoadFont(file, name, system, index, false, wrapOnChars, gamma)) {
      // Among the default entries the last one loaded wins; among the others the first one loaded
      // stands in, and only if there is no default yet.
      if (isDefault || !m_pDefaultFont) m_pDefaultFont = font;
      continue;
    }
    if (m_pLog) m_pLog->printf("failed to load font %s\n", file);
    const char* altFile = e->GetVal("altfile", nullptr);
    if (loadDefaultFonts || !altFile) continue;
    // The substitute takes the original name unless it has its own, so that GetFont still finds it
    // under the name callers ask for. Face index and wrapping carry over from the entry, but not
    // its gamma.
    const char* altName = e->GetVal("altname", name);
    const bool altSystem = e->GetValBool("altsystem", false);
    if (CFenTextFont* font = LoadFont(altFile, altName, altSystem, index, false, wrapOnChars, 3000)) {
      if (!m_pDefaultFont) m_pDefaultFont = font;
    } else if (m_pLog) {
      m_pLog->printf("failed to alternate font %s\n", altFile);
    }
  }
  return true;
}

CFenTextFont* CFenText::LoadFont(const char* file, const char* name, bool system, int index, bool fromFile,
                                 bool wrapOnChars, int gamma) {
  if (!file) return nullptr;
  // Without a system folder the flag is dropped, and the file is looked for like any other.
  if (!m_sSystemFontPath) system = false;
  std::string path = file;
  if (system) {
    if (!StaysInFolder(file)) return nullptr;
    path = std::string(m_sSystemFontPath) + file;
  }
  auto font = std::make_unique<CFenFont>();
  font->SetLog(m_pLog);
  BYTE* data = nullptr;
  bool loaded = false;
  // The archive is used only when the file is neither asked for from disk nor a system font, and
  // an archive was given.
  if (fromFile || system || !m_pRez) {
    loaded = font->Load(path.c_str(), index, gamma);
  } else {
    void* got = nullptr;
    LONG size = -1;
    if (m_pRez->Get(path.c_str(), &got, &size, nullptr, nullptr) && got) {
      // The bytes belong to this function from here on: they are freed below on failure, or handed
      // to the CFenTextFont, which keeps them as long as the face.
      data = static_cast<BYTE*>(got);
      if (size > 0) loaded = font->Load(data, long(size), index, gamma);
    }
  }
  if (!loaded) {
    // The face goes before the bytes for the same reason as in the destructor of CFenTextFont.
    font.reset();
    delete[] data;
    return nullptr;
  }
  // The registry keeps its own copy of every name: a name read from the info store would
  // otherwise dangle once the store is cleared.
  char* ownName = nullptr;
  if (name) {
    ownName = CopyString(name);
  } else if (font->GetFamilyName()) {
    // An unnamed font is registered under family and style, such as "Family Bold". If the face has
    // no family name either, the name stays null and GetFont passes over it.
    std::string built = font->GetFamilyName();
    const char* style = font->GetStyleName();
    if (style && *style) built += std::string(" ") + style;
    ownName = CopyString(built.c_str());
  }
  auto* elem = new CFenTextFont(ownName, font.release(), true, data, wrapOnChars);
  InsertLast(elem);
  return elem;
}

// Of several fonts with the same name the one loaded first is found, because LoadFont appends to
// the list.
CFenTextFont* CFenText::GetFont(const char* name) const {
  if (!name) return nullptr;
  for (CFenTextFont* f = GetFirstFont(); f; f = f->Next())
    if (f->GetName() && EqualsIgnoreCase(f->GetName(), name)) return f;
  return nullptr;
}

// Without a name the handler goes to the fonts loaded so far; LoadFont does not pass it on to
// fonts loaded afterwards.
bool CFenText::SetCustomCharHandler(CFenFontCustomCharHandler* handler, const char* fontName) {
  if (fontName) {
    CFenTextFont* f = GetFont(fontName);
    if (!f) return false;
    f->GetFont()->SetCustomCharHandler(handler);
    return true;
  }
  for (CFenTextFont* f = GetFirstFont(); f; f = f->Next()) f->GetFont()->SetCustomCharHandler(handler);
  return true;
}

// Without a name the first font answers for all of them, which matches a handler that was set
// without a name.
CFenFontCustomCharHandler* CFenText::GetCustomCharHandler(const char* fontName) const {
  CFenTextFont* f = fontName ? GetFont(fontName) : GetFirstFont();
  return f ? f->GetFont()->GetCustomCharHandler() : nullptr;
}

const char* CFenText::FindTextByID(const char* textId) const {
  if (!m_pInfo || !textId) return nullptr;
  return m_pInfo->GetVal("text", "id", textId, "val", nullptr, true);
}

// The type of target selects the matching inline Draw overload. An unknown id returns before Draw
// runs, so the rectangle and the results of the last draw stay as they were.
#define FENTEXT_DRAWBYID(TargetType, ...)                                                                      \
  bool CFenText::DrawByID(TargetType target, const char* textId, int& left, int& top, int& right, int& bottom,  \
                          const char* fontName, int charWidth, int charHeight, DWORD colour, BYTE opacity,      \
                          int shadowDx, int shadowDy, DWORD shadowColour, BYTE shadowOpacity, int lineSpacing,  \
                          unsigned flags, int charSpacing) {                                                    \
    const char* text = FindTextByID(textId);                                                                    \
    if (!text) return false;                                                                                    \
    return Draw(target, text, left, top, right, bottom, fontName, charWidth, charHeight, colour, opacity,       \
                shadowDx, shadowDy, shadowColour, shadowOpacity, lineSpacing, flags, charSpacing);              \
  }
FENTEXT_DRAWBYID(CDirectSurf*)
FENTEXT_DRAWBYID(CxImage*)
FENTEXT_DRAWBYID(DDrawPort*)
#undef FENTEXT_DRAWBYID

bool CFenText::Draw(CxImage* image, DDrawPort* port, CDirectSurf* surf, const char* text, int& left, int& top,
                    int& right, int& bottom, const char* fontName, int charWidth, int charHeight, DWORD colour,
                    BYTE opacity, int shadowDx, int shadowDy, DWORD shadowColour, BYTE shadowOpacity,
                    int lineSpacing, unsigned flags, int charSpacing) {
  // A draw that fails reports no lines, so a caller laying out by the last draw's line count never
  // reads an earlier text's.
  m_nLastNumLinesDrawn = 0;
  m_bLastDrawExceededMaxX = false;
  if (!text || (charWidth == 0 && charHeight == 0)) return false;
  // The bounds are copied because the references double as outputs. They start at reversed
  // extremes that the first line's box replaces, so the returned rectangle means something only
  // when Draw returns true.
  int L = left, T = top, R = right, B = bottom;
  const bool wantRect = (flags & FENTEXT_RETURN_RECT) != 0;
  if (wantRect) {
    left = INT_MAX;
    top = INT_MAX;
    right = INT_MIN;
    bottom = INT_MIN;
  }
  m_bLastDrawExceededMaxX = false;
  CFenTextFont* entry = fontName ? GetFont(fontName) : nullptr;
  // A name that is not registered falls back to the default font, just as no name does.
  if (!entry) entry = m_pDefaultFont;
  if (!entry) return false;
  CFenFont* font = entry->GetFont();
  if (R < L) std::swap(L, R);
  if (B < T) std::swap(T, B);
  const long long W = (long long)R - L;

  m_nLastNumLinesDrawn = 0;
  // The layout works in buffers kept from one draw to the next, so a text drawn again (a plate
  // redrawn when a number on it changes) takes no memory; a draw made while one is under way (by
  // a character hook) gets buffers of its own.
  LayoutBuffers nested;
  // The buffers must be chosen before Busy sets the flag. Busy puts back the earlier value rather
  // than false, so the end of a nested draw does not free m_Layout for use while the outer draw
  // still works in it.
  LayoutBuffers& buffers = m_bLayingOut ? nested : m_Layout;
  struct Busy {
    bool& flag;
    const bool was;
    explicit Busy(bool& f) : flag(f), was(f) { flag = true; }
    ~Busy() { flag = was; }
  } busy(m_bLayingOut);
  std::vector<uint32_t>& codes = buffers.codes;
  std::vector<uint32_t>& store = buffers.store;
  std::vector<LineSpan>& lines = buffers.lines;
  std::vector<uint32_t>& work = buffers.work;
  const size_t textLength = std::strlen(text);
  if (textLength >= size_t(INT_MAX)) return false;
  // UTF-8 needs at least one byte per code point, so the byte count plus one for the closing zero
  // is enough room.
  codes.resize(textLength + 1);
  if (!FenConvertUTF8ToUTF32(text, codes.data(), int(textLength + 1), FEN_UTF_STRICT)) return false;
  const int n = CFenFont::strlenUTF32(codes.data());

  // Hard breaks: the break character opens the next line; of a CR-LF or LF-CR pair only the
  // second is kept. Every line's code points lie in the store, each followed by a zero.
  store.clear();
  lines.clear();
  size_t open = 0;  // where the line being gathered starts in the store
  auto emit = [&] {
    lines.push_back(LineSpan{open, int(store.size() - open)});
    store.push_back(0);
    open = store.size();
  };
  // The break stays as the first code point of the line it opens, which keeps blank lines from
  // vanishing: "A", LF, LF, "B" gives three lines, the middle one holding just its LF. A break at
  // the very start of the text adds no line.
  for (int k = 0; k < n; ++k) {
    uint32_t c = codes[size_t(k)];
    if (c == 13 || c == 10) {
      if (k + 1 < n && ((c == 13 && codes[size_t(k) + 1] == 10) || (c == 10 && codes[size_t(k) + 1] == 13)))
        c = codes[size_t(++k)];
      if (store.size() > open) emit();
    }
    store.push_back(c);
  }
  if (store.size() > open) emit();
  m_nLastNumLinesDrawn = int(lines.size());

  const unsigned measureFlags = (flags & FENTEXT_FACE_BOX) ? 0u : unsigned(FENFONT_NO_FACE_BOX);
  const bool wordMode = !(entry->GetWrapOnChars() || (flags & FENTEXT_WRAP_ON_CHARS));
  // A string with no ink (only control characters) measures as an empty box; it counts as
  // zero wide, one line high.
  auto measure = [&](const uint32_t* s, unsigned mflags, int& l, int& t, int& r, int& b) {
    if (!font->GetBoundingRect(s, l, t, r, b, charWidth, charHeight, 0, 0, mflags, charSpacing)) return false;
    if (l > r || t > b) {
      l = r = 0;
      t = 0;
      b = font->GetHeight() / 64;
    }
    return true;
  };

  // The list grows inside this loop, so it runs by index, and start and length are copied out
  // because an insert may move the spans.
  for (size_t li = 0; li < lines.size(); ++li) {
    const size_t start0 = lines[li].start;
    const int len = lines[li].length;
    work.assign(store.begin() + long(start0), store.begin() + long(start0) + len + 1);
    int cut = len;
    for (;;) {
      int l, t, r, b;
      const bool ok = measure(work.data(), measureFlags, l, t, r, b);
      if (ok) {
        lines[li].left = l;
        lines[li].top = t;
        lines[li].right = r;
        lines[li].bottom = b;
      }
      if (!ok || (flags & FENTEXT_NO_WRAP) || (long long)r - l <= W) break;
      // Shortens the line from its end until it fits, by one character or back to the previous
      // space. If "one two" fits, "one two three" is cut at 7, and the rest starts at 8 once the
      // space is skipped.
      --cut;
      if (wordMode)
        while (cut > 0 && work[size_t(cut)] != 32) --cut;
      // With no place left to cut, the line is kept in one piece even though it is wider than the
      // rectangle.
      if (cut <= 0) break;
      work[size_t(cut)] = 0;
    }
    if (cut < len && cut > 0) {
      int start = cut;
      if (wordMode)
        while (start < len && store[start0 + size_t(start)] == 32) ++start;
      if (start < len) {
        // The rest goes to the end of the store as a line of its own, laid out next.
        LineSpan rest{store.size(), len - start};
        for (int k = start; k < len; ++k) {
          const uint32_t c = store[start0 + size_t(k)];
          store.push_back(c);
        }
        store.push_back(0);
        // Placed right behind the current line, the rest is wrapped in the next round and the
        // lines stay in reading order, whatever their order in the store.
        lines.insert(lines.begin() + long(li) + 1, rest);
        ++m_nLastNumLinesDrawn;
      }
      // This has to follow the copying of the rest: when wrapping on characters, this place holds
      // the first character of the next line.
      store[start0 + size_t(cut)] = 0;
      lines[li].length = cut;
    }
  }
  if (lines.empty()) return false;

  const int g = lineSpacing ? lineSpacing : font->GetLineSpacing() / 64;
  const int h = font->GetHeight() / 64;
  // The first and last lines are measured once more, by default from the top of their ink, so that
  // the block is aligned by what is visible and not by the line boxes.
  const unsigned tightFlags = measureFlags | ((flags & FENTEXT_LINE_BOXES) ? 0u : unsigned(FENFONT_INK_TOP));
  int fl, ft, fr, fb, ll, lt, lr, lb;
  if (!measure(&store[lines.front().start], tightFlags, fl, ft, fr, fb)) return false;
  if (!measure(&store[lines.back().start], tightFlags, ll, lt, lr, lb)) return false;
  const int count = int(lines.size());
  // With 3 lines, a spacing of 20, a font height of 18, 4 trimmed at the bottom and a shadow
  // offset of 1, the block is 40 + 18 - 4 + 1 = 55 high.
  const int H = (count - 1) * g + h - (lines.back().bottom - lb) + shadowDy;

  int y0;
  // Top wins over bottom, and neither means centred. If the ink starts 3 below the line box, y0 is
  // T - 3, which puts the ink itself on T.
  if (flags & FENTEXT_TOP)
    y0 = T + lines.front().top - ft;
  else if (flags & FENTEXT_BOTTOM)
    y0 = B - H;
  else
    y0 = T + ((B - T) - H - (ft - lines.front().top)) / 2;
  if (wantRect) {
    top = y0 + ft - lines.front().top;
    bottom = y0 + H;
  }

  unsigned fontFlags = 0;
  if (flags & FENTEXT_HINTED) fontFlags |= FENFONT_HINTED;
  if (flags & FENTEXT_SNAP_BOTTOM) fontFlags |= FENFONT_SNAP_BOTTOM;
  if (flags & FENTEXT_SNAP_TOP) fontFlags |= FENFONT_SNAP_TOP;
  // The sense is reversed here and must agree with measureFlags, or lines would be drawn with
  // other boxes than they were wrapped by.
  if (!(flags & FENTEXT_FACE_BOX)) fontFlags |= FENFONT_NO_FACE_BOX;
  if (flags & FENTEXT_MONOCHROME) fontFlags |= FENFONT_MONOCHROME;
  const bool clip = (flags & FENTEXT_CLIP) != 0;
  const bool hasTarget = image || port || surf;

  for (const LineSpan& line : lines) {
    const uint32_t* lineText = &store[line.start];
    // The shadow offset counts as part of the width, so right-aligned and centred lines leave room
    // for it: a width of 60 between 0 and 200 starts at 70.
    const int w = line.right - line.left + shadowDx;
    int x;
    if (flags & FENTEXT_LEFT)
      x = L;
    else if (flags & FENTEXT_RIGHT)
      x = R - w;
    else
      x = L + (R - L - w) / 2;
    if (wantRect) {
      left = std::min(left, x);
      right = std::max(right, x + w);
    }
    if (x + w > R) m_bLastDrawExceededMaxX = true;
    if (hasTarget) {
      // Without clipping the limits are the ends of the int range, so they cut nothing off.
      const int cl = clip ? L : INT_MIN, ct = clip ? T : INT_MIN, cr = clip ? R : INT_MAX, cb = clip ? B : INT_MAX;
      // The shadow is drawn first so that the line's own text covers it.
      if (shadowDx || shadowDy)
        font->Draw(image, port, surf, lineText, x + shadowDx, y0 + shadowDy, charWidth, charHeight,
                   shadowColour, shadowOpacity, fontFlags, charSpacing, cl, ct, cr, cb);
      font->Draw(image, port, surf, lineText, x, y0, charWidth, charHeight, colour, opacity, fontFlags,
                 charSpacing, cl, ct, cr, cb);
    }
    // y0 moves on with each line, which is why the returned top and bottom were worked out before
    // the loop.
    y0 += g;
  }
  return true;
}

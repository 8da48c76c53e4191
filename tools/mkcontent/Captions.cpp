// Words on the sample pictures: the caption and help-page tables, and FreeType drawing of the DejaVu
// fonts fitted to their boxes. FreeType's own rasteriser gives the same pixels on every machine for the
// same font file, and the layout uses only integer advances, so the bytes never depend on the machine.
#include "Captions.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>

#include "Placeholder.h"

namespace {

// Turns tab-separated tables into caption lines, then paints the matching words onto generated
// frames. The two parsers fill a list that the caller hands to Captions_Use, which keeps it with
// the font folder as shared state; until then Captions_Frame finds no caption and leaves images
// alone. For each frame Captions_Frame picks the best line, paints the ground or the key colour,
// chooses an ink and draws each piece. Drawing goes through Captions_Layout, which looks for the
// largest size whose wrapped lines fit the box. Measuring and drawing share one cached font face
// per weight, whose current pixel size is also shared state.
constexpr BYTE kMagenta[3] = {255, 0, 255};
constexpr int kDefaultMaxSize = 28;
constexpr int kMinSize = 7;

std::vector<CaptionLine> g_lines;
std::string g_fontFolder;

// Returns false in every case, so a parser can set the message and leave in one statement.
bool Fail(std::string& error, const std::string& fileName, int line, const std::string& what) {
  error = fileName + ":" + std::to_string(line) + ": " + what;
  return false;
}

// Keeps empty cells, so columns don't shift: "a", tab, tab, "b" gives three cells, and an empty
// line gives one.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return out;
    start = tab + 1;
  }
}

// Takes plain digits only, so a sign or a space fails. Six digits at most keep the value below
// 1000000, which cannot overflow an int; `out` is untouched on failure.
bool ParseInt(const std::string& text, int& out) {
  if (text.empty() || text.size() > 6) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

// An empty list with a true result means every frame, which is what "*" gives. Otherwise "1,3-5"
// becomes 1, 3, 4, 5. Captions_Find and the overlap check rely on that meaning, so text that names
// no frame has to fail instead of returning an empty list.
bool ParseFrames(const std::string& text, std::vector<int>& out) {
  out.clear();
  if (text == "*") return true;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) {
    const size_t dash = part.find('-');
    int lo = 0, hi = 0;
    if (dash == std::string::npos) {
      if (!ParseInt(part, lo)) return false;
      hi = lo;
    } else if (!ParseInt(part.substr(0, dash), lo) || !ParseInt(part.substr(dash + 1), hi) || hi < lo) {
      return false;
    }
    // Checked before the range is expanded, so a mistyped upper end cannot fill the list with
    // thousands of frames.
    if (hi > 99) return false;
    for (int f = lo; f <= hi; ++f) out.push_back(f);
  }
  return !out.empty();
}

bool ParseHex(const std::string& text, unsigned char rgb[3]) {
  if (text.size() != 6) return false;
  for (int i = 0; i < 3; ++i) {
    char* end = nullptr;
    const std::string byte = text.substr(size_t(i) * 2, 2);
    const long v = std::strtol(byte.c_str(), &end, 16);
    // strtol stops at the first character it can't use, so a pair such as "1G" ends one short and
    // is refused.
    if (end != byte.c_str() + 2) return false;
    rgb[i] = static_cast<unsigned char>(v);
  }
  return true;
}

// A table row is a single line, so a line break inside words has to be spelled as a backslash and
// an n. Any other backslash stays as it is.
std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Reads the parts in a fixed order: box, then "<" for top-left, then the words. "@10,20,100,30,16
// <Hello" is a box at 10,20 of 100 by 30 pixels, size 16 at most, with "Hello" in its top left
// corner.
bool ParsePiece(std::string text, CaptionPiece& piece, std::string& what) {
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (!text.empty() && text.front() == '@') {
    const size_t space = text.find(' ');
    const std::string box = text.substr(1, space == std::string::npos ? std::string::npos : space - 1);
    std::vector<int> numbers;
    std::stringstream in(box);
    std::string n;
    while (std::getline(in, n, ',')) {
      int v = 0;
      if (!ParseInt(n, v)) {
        what = "a box is @X,Y,W,H or @X,Y,W,H,MAX: " + text;
        return false;
      }
      numbers.push_back(v);
    }
    if (numbers.size() != 4 && numbers.size() != 5) {
      what = "a box is @X,Y,W,H or @X,Y,W,H,MAX: " + text;
      return false;
    }
    piece.placed = true;
    piece.x = numbers[0];
    piece.y = numbers[1];
    piece.width = numbers[2];
    piece.height = numbers[3];
    if (numbers.size() == 5) piece.maxSize = numbers[4];
    // Drops just the one space that ended the box, so a "<" has to follow it directly to count as
    // the mark.
    text = space == std::string::npos ? std::string() : text.substr(space + 1);
  }
  if (!text.empty() && text.front() == '<') {
    piece.topLeft = true;
    text.erase(0, 1);
  }
  piece.text = Unescape(text);
  // Tested after the box and the mark are taken off, so a piece holding nothing but those is
  // refused too.
  if (piece.text.empty()) {
    what = "a piece without words";
    return false;
  }
  return true;
}

// ---- FreeType ----

struct FontFace {
  FT_Face face = nullptr;
};

class Fonts {
 public:
  // Faces belong to the library and must be released before it.
  ~Fonts() {
    for (auto& [name, face] : m_faces)
      if (face.face) FT_Done_Face(face.face);
    if (m_library) FT_Done_FreeType(m_library);
  }
  // Loads a weight on first use and returns the cached face afterwards. The folder is read only at
  // that first load, so Captions_Use has to come before any text is measured. Callers must handle
  // null.
  FT_Face Face(bool bold) {
    const std::string name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    auto found = m_faces.find(name);
    if (found != m_faces.end()) return found->second.face;
    // The entry is made before loading, so a failed load is remembered as null and its message is
    // printed once, not for every caption.
    FontFace& slot = m_faces[name];
    if (!m_library && FT_Init_FreeType(&m_library) != 0) m_library = nullptr;
    if (!m_library) return nullptr;
    const std::string path = (g_fontFolder.empty() ? std::string(ARDV_DEJAVU_DIR) : g_fontFolder) + "/" + name;
    if (FT_New_Face(m_library, path.c_str(), 0, &slot.face) != 0) {
      std::fprintf(stderr, "mkcontent: cannot load the font %s\n", path.c_str());
      slot.face = nullptr;
    }
    return slot.face;
  }

 private:
  FT_Library m_library = nullptr;
  std::map<std::string, FontFace> m_faces;
};

Fonts& TheFonts() {
  static Fonts fonts;
  return fonts;
}

// Decodes the next UTF-8 character; bad bytes read as '?'.
unsigned NextChar(const std::string& text, size_t& i) {
  const unsigned char c = static_cast<unsigned char>(text[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0) return '?';
  // The mask keeps the lead byte's payload bits: 5, 4 or 3 of them for one, two or three following
  // bytes. C3 A9 gives 3, then 3 * 64 + 41 = 233, which is "é".
  unsigned cp = c & (0x3F >> extra);
  for (; extra > 0; --extra) {
    // The byte that breaks the sequence is not consumed, so decoding resumes with it and no good
    // character is swallowed.
    if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return '?';
    cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  }
  return cp;
}

// Depends on the pixel size last set on the face. FreeType gives advances in 64ths of a pixel;
// adding 32 before the shift rounds to the nearest, so 600 (9.375 pixels) becomes 9. A glyph that
// cannot be loaded counts as 0 wide, matching the drawing loop, which skips it.
int Advance(FT_Face face, unsigned cp) {
  if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT) != 0) return 0;
  return static_cast<int>((face->glyph->advance.x + 32) >> 6);
}

// Adds whole-pixel advances without kerning, exactly as Captions_DrawText moves its pen, so
// wrapping and centring agree with what is drawn.
int TextWidth(FT_Face face, const std::string& text) {
  int w = 0;
  for (size_t i = 0; i < text.size();) w += Advance(face, NextChar(text, i));
  return w;
}

// The size plus a quarter of it, rounded up: 28 gives 35 and 7 gives 9.
int LineHeight(int size) { return size + (size + 3) / 4; }

// Greedy word wrap; a word wider than the box stays on its own line (and fails the fit).
std::vector<std::string> Wrap(FT_Face face, const std::string& text, int width, bool& fits) {
  std::vector<std::string> lines;
  fits = true;
  std::stringstream paragraphs(text);
  std::string paragraph;
  while (std::getline(paragraphs, paragraph, '\n')) {
    std::stringstream words(paragraph);
    std::string word, current;
    bool any = false;
    while (words >> word) {
      any = true;
      const std::string trial = current.empty() ? word : current + " " + word;
      // An empty line takes any word, however wide, so no empty line is pushed ahead of an
      // overlong word.
      if (current.empty() || TextWidth(face, trial) <= width) {
        current = trial;
      } else {
        lines.push_back(current);
        current = word;
      }
      if (TextWidth(face, current) > width) fits = false;
    }
    // A paragraph without words still yields an empty line, so two line breaks in a row leave a
    // visible gap.
    lines.push_back(any ? current : std::string());
  }
  return lines;
}

void Blend(ImageRgba& image, int x, int y, const unsigned char ink[3], int coverage, bool keyed) {
  // Glyphs may reach past their box and even the picture, so each pixel is checked before its
  // address is taken.
  if (x < 0 || y < 0 || x >= static_cast<int>(image.width) || y >= static_cast<int>(image.height)) return;
  if (coverage <= 0) return;
  BYTE* p = image.At(DWORD(x), DWORD(y));
  const bool onKey = p[0] == kMagenta[0] && p[1] == kMagenta[1] && p[2] == kMagenta[2];
  if (keyed || onKey) {
    // Half-covered pixels over the key would carry a pink fringe into the game.
    if (coverage < 128) return;
    coverage = 255;
  }
  // Mixes ink and ground by coverage, with 127 added to round. Black at coverage 100 over 200
  // gives (200 * 155 + 127) / 255 = 122.
  for (int i = 0; i < 3; ++i) p[i] = static_cast<BYTE>((ink[i] * coverage + p[i] * (255 - coverage) + 127) / 255);
  p[3] = 255;
}

// A piece's box in the picture: its own, or the whole frame less a margin.
void PieceBox(const ImageRgba& image, const CaptionPiece& piece, int& x, int& y, int& w, int& h) {
  if (piece.placed) {
    x = piece.x;
    y = piece.y;
    w = piece.width;
    h = piece.height;
    return;
  }
  // A fifth of the height top and bottom keeps the words clear of a button's bevel and of the strip
  // below them where its state shows.
  const int mx = std::max(2, static_cast<int>(image.width) / 12), my = std::max(2, static_cast<int>(image.height) / 5);
  x = mx;
  y = my;
  w = static_cast<int>(image.width) - 2 * mx;
  h = static_cast<int>(image.height) - 2 * my;
}

// `star` is the part of the set name that the caption's "*" stood for. With "03_PERFECT" and frame
// 2, "{n}" becomes "3" and "{frame}" becomes "2". A star part that doesn't start with a digit is
// used whole.
std::string Substitute(std::string text, const std::string& star, int frame) {
  const auto replace = [&text](const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that itself contains the
    // pattern cannot loop forever.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  };
  // The number only: a twin set's further words ("03_PERFECT") are an archive name, not a caption.
  std::string n = star.substr(0, std::min(star.size(), star.find_first_not_of("0123456789")));
  if (n.empty()) n = star;
  while (n.size() > 1 && n[0] == '0') n.erase(0, 1);
  replace("{n}", n);
  replace("{frame}", std::to_string(frame));
  return text;
}

}  // namespace

// Appends to `out` and stops at the first bad row; the rows before it stay in the list.
// Captions_Find reads the last character of a set name, so the refusal of empty names here is a
// condition it depends on.
bool Captions_Parse(const std::string& text, const std::string& fileName, std::vector<CaptionLine>& out,
                    std::string& error) {
  std::stringstream in(text);
  std::string row;
  int number = 0;
  while (std::getline(in, row)) {
    ++number;
    // Done before the blank test, so an empty row with a Windows line ending is still skipped.
    if (!row.empty() && row.back() == '\r') row.pop_back();
    if (row.empty() || row[0] == '#') continue;
    const std::vector<std::string> cells = SplitTabs(row);
    if (cells.size() != 3 && cells.size() != 4) return Fail(error, fileName, number, "expected set, frames, look and words");
    CaptionLine line;
    line.line = number;
    line.set = cells[0];
    if (line.set.empty() || line.set.find(' ') != std::string::npos)
      return Fail(error, fileName, number, "a set name without spaces is needed");
    if (line.set.find('*') != std::string::npos && line.set.find('*') != line.set.size() - 1)
      return Fail(error, fileName, number, "\"*\" may only end a set name");
    if (!ParseFrames(cells[1], line.frames)) return Fail(error, fileName, number, "bad frames: " + cells[1]);
    const std::string look = cells[2];
    if (look == "button") {
      line.look = CaptionLook::Button;
    } else if (look == "panel") {
      line.look = CaptionLook::Panel;
    } else if (look == "plain") {
      line.look = CaptionLook::Plain;
    } else if (look == "key") {
      // A colour that ParseHex refuses falls through to the "unknown look" error.
      line.look = CaptionLook::Key;
    } else if (look.rfind("key:", 0) == 0 && ParseHex(look.substr(4), line.ink)) {
      line.look = CaptionLook::Key;
      line.hasInk = true;
    } else {
      return Fail(error, fileName, number, "unknown look: " + look);
    }
    const std::string words = cells.size() == 4 ? cells[3] : std::string();
    if (line.look == CaptionLook::Plain) {
      if (!words.empty()) return Fail(error, fileName, number, "a plain line has no words");
    } else {
      if (words.empty()) return Fail(error, fileName, number, "words are needed");
      size_t start = 0;
      for (;;) {
        // The separator includes its spaces, so a bar without them stays part of the words.
        const size_t bar = words.find(" | ", start);
        CaptionPiece piece;
        std::string what;
        if (!ParsePiece(words.substr(start, bar == std::string::npos ? std::string::npos : bar - start), piece, what))
          return Fail(error, fileName, number, what);
        line.pieces.push_back(piece);
        if (bar == std::string::npos) break;
        start = bar + 3;
      }
    }
    // Only lines of equal rank clash: both for every frame, or both naming a common frame. "*"
    // beside "3" for one set is allowed, because Captions_Find prefers the line that names the
    // frame.
    for (const CaptionLine& other : out) {
      const bool overlap = (other.frames.empty() && line.frames.empty()) ||
                           std::find_first_of(other.frames.begin(), other.frames.end(), line.frames.begin(),
                                              line.frames.end()) != other.frames.end();
      if (other.set == line.set && overlap)
        return Fail(error, fileName, number,
                    "frames of " + line.set + " already captioned on line " + std::to_string(other.line));
    }
    out.push_back(std::move(line));
  }
  return true;
}

// Makes each page a panel caption with a title box and a text box placed from the page size. At
// 640 by 480 the title gets 592 by 48 pixels and the text 568 by 344. Repeated pages are looked
// for among this call's rows only.
bool Captions_ParseHelpPages(const std::string& text, const std::string& fileName, int width, int height,
                             std::vector<CaptionLine>& out, std::string& error) {
  std::stringstream in(text);
  std::string row;
  int number = 0;
  std::vector<int> seen;
  while (std::getline(in, row)) {
    ++number;
    if (!row.empty() && row.back() == '\r') row.pop_back();
    if (row.empty() || row[0] == '#') continue;
    const std::vector<std::string> cells = SplitTabs(row);
    int frame = 0;
    if (cells.size() != 3 || !ParseInt(cells[0], frame) || frame < 1 || frame > 99 || cells[1].empty() ||
        cells[2].empty())
      return Fail(error, fileName, number, "expected frame (1-99), title and text");
    if (std::find(seen.begin(), seen.end(), frame) != seen.end())
      return Fail(error, fileName, number, "page " + cells[0] + " twice");
    seen.push_back(frame);
    CaptionLine line;
    line.line = number;
    line.set = "GAME_TIPS";
    line.frames = {frame};
    line.look = CaptionLook::Panel;
    CaptionPiece title;
    title.placed = true;
    title.x = 24;
    title.y = 14;
    title.width = width - 48;
    title.height = 48;
    title.maxSize = 32;
    title.text = Unescape(cells[1]);
    CaptionPiece body;
    body.placed = true;
    body.topLeft = true;
    body.x = 36;
    body.y = 76;
    body.width = width - 72;
    body.height = height - 76 - 60;  // the page's Next and Previous buttons sit below
    body.maxSize = 22;
    body.text = Unescape(cells[2]);
    line.pieces = {title, body};
    out.push_back(std::move(line));
  }
  return true;
}

// Replaces the whole table, so pointers that Captions_Find returned into the former one must not
// be used afterwards.
void Captions_Use(std::vector<CaptionLine> lines, const std::string& fontFolder) {
  g_lines = std::move(lines);
  g_fontFolder = fontFolder;
}

// Scores each line that covers the frame and returns the best, or null. An exact set name outranks
// a prefix, a longer prefix outranks a shorter one, and naming the frame breaks the tie between
// equals. For "HOUSE_03", "HOUSE_*" scores 12, or 13 with the frame named, while "H*" reaches 3 at
// most. The pointer is into `lines`.
const CaptionLine* Captions_Find(const std::vector<CaptionLine>& lines, const std::string& set, int frame) {
  const CaptionLine* best = nullptr;
  int bestScore = -1;
  for (const CaptionLine& line : lines) {
    const bool named = line.frames.empty() || std::find(line.frames.begin(), line.frames.end(), frame) != line.frames.end();
    if (!named) continue;
    int score = -1;
    if (line.set == set) {
      score = line.frames.empty() ? 1000000 : 2000000;
    } else if (line.set.back() == '*') {
      const std::string prefix = line.set.substr(0, line.set.size() - 1);
      // Doubling the length leaves room for the frame point without letting it outweigh one more
      // matching character.
      if (set.compare(0, prefix.size(), prefix) == 0) score = int(prefix.size()) * 2 + (line.frames.empty() ? 0 : 1);
    }
    // Strictly greater, so the earlier line wins between equal scores.
    if (score > bestScore) {
      bestScore = score;
      best = &line;
    }
  }
  return best;
}

// Tries sizes downwards from the limit, 28 if none is given, and takes the first that fits. False
// with lines filled in means that even size 7 is too big; false with no lines means there is no
// face or no box.
bool Captions_Layout(const std::string& text, int width, int height, int maxSize, bool bold, CaptionLayout& out) {
  FT_Face face = TheFonts().Face(bold);
  out = CaptionLayout{};
  if (!face || width <= 0 || height <= 0) return false;
  const int top = std::max(kMinSize, std::min(maxSize > 0 ? maxSize : kDefaultMaxSize, height));
  for (int size = top; size >= kMinSize; --size) {
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
    bool fits = false;
    std::vector<std::string> lines = Wrap(face, text, width, fits);
    // The last line needs no gap below it, so its extra is taken off: two lines at size 28 need 2
    // * 35 - 7 = 63 pixels.
    if (fits && int(lines.size()) * LineHeight(size) - (LineHeight(size) - size) <= height) {
      out.size = size;
      out.lines = std::move(lines);
      return true;
    }
    // Keeps the smallest wrapping so that words which don't fit can still be drawn.
    if (size == kMinSize) {
      out.size = size;
      out.lines = std::move(lines);
    }
  }
  return false;
}

// Draws one piece into its box. The layout's verdict is not used here: words too big for the box
// are drawn at size 7 and may run over its edges.
void Captions_DrawText(ImageRgba& image, const CaptionPiece& piece, const unsigned char ink[3], bool keyed) {
  int bx = 0, by = 0, bw = 0, bh = 0;
  PieceBox(image, piece, bx, by, bw, bh);
  // Long words read better in the regular weight; short captions stand out in bold.
  const bool bold = piece.text.size() <= 60;
  CaptionLayout layout;
  Captions_Layout(piece.text, bw, bh, piece.maxSize, bold, layout);
  FT_Face face = TheFonts().Face(bold);
  if (!face || layout.lines.empty()) return;
  // Advances and glyph bitmaps follow the face's current size, so it must equal the layout's size
  // before anything is measured or drawn.
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(layout.size));
  // Both metrics are rounded up to whole pixels. FreeType's descender is negative below the
  // baseline, hence the sign change.
  const int ascender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
  const int descender = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
  const int lineHeight = LineHeight(layout.size);
  const int blockHeight = int(layout.lines.size() - 1) * lineHeight + ascender + descender;
  const bool top = piece.topLeft || piece.topRight;
  int y = top ? by : by + (bh - blockHeight) / 2;
  for (const std::string& line : layout.lines) {
    const int width = TextWidth(face, line);
    int x = piece.topLeft ? bx : piece.topRight ? bx + bw - width : bx + (bw - width) / 2;
    const int baseline = y + ascender;
    for (size_t i = 0; i < line.size();) {
      const unsigned cp = NextChar(line, i);
      if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) continue;
      const FT_GlyphSlot g = face->glyph;
      const FT_Bitmap& bitmap = g->bitmap;
      // bitmap_top counts upwards from the baseline while picture rows count downwards, so it is
      // subtracted. `pitch` is the byte distance between bitmap rows, which can differ from the
      // width.
      for (unsigned row = 0; row < bitmap.rows; ++row)
        for (unsigned col = 0; col < bitmap.width; ++col)
          Blend(image, x + g->bitmap_left + int(col), baseline - g->bitmap_top + int(row), ink,
                bitmap.buffer[row * unsigned(bitmap.pitch) + col], keyed);
      // Must round as Advance does, or centred lines would drift from their measured width.
      x += static_cast<int>((g->advance.x + 32) >> 6);
    }
    y += lineHeight;
  }
}

// Paints the whole frame and returns true, or returns false with the image untouched when no
// caption applies. A plain caption has no pieces, so it gets its ground and no words.
bool Captions_Frame(const ContentImageLine& line, const ContentFrame& frame, ImageRgba& image) {
  const CaptionLine* caption = Captions_Find(g_lines, line.set, frame.number);
  // A lot outline's inside must stay the key: a plain ground would hide the house it frames.
  if (!caption || (caption->look == CaptionLook::Plain && line.outline)) return false;
  const std::string star =
      caption->set.back() == '*' ? line.set.substr(caption->set.size() - 1) : std::string();
  BYTE body[3];
  Placeholder_BodyColour(line, frame.number, body);
  unsigned char ink[3];
  bool keyed = false;
  if (caption->look == CaptionLook::Key) {
    // Only the words: everything else is the key.
    for (DWORD y = 0; y < image.height; ++y)
      for (DWORD x = 0; x < image.width; ++x) {
        BYTE* p = image.At(x, y);
        p[0] = kMagenta[0];
        p[1] = kMagenta[1];
        p[2] = kMagenta[2];
        p[3] = 255;
      }
    // Without a colour of its own, key text takes the colour the set's body would have had.
    std::memcpy(ink, caption->hasInk ? caption->ink : body, 3);
    keyed = true;
  } else {
    const bool button = caption->look == CaptionLook::Button;
    Placeholder_Body(line, frame, button, image);
    BYTE ground[3];
    // The ink has to contrast with what lies under the words, so a button look is judged by the
    // button tint's colour even when the set's own tint is another. The copy leaves the caller's
    // line unchanged.
    if (button || line.tint == ContentTint::Button) {
      ContentImageLine asButton = line;
      asButton.tint = ContentTint::Button;
      Placeholder_BodyColour(asButton, frame.number, ground);
    } else {
      std::memcpy(ground, body, 3);
    }
    // The weights add up to 1000, so the result stays within 0 to 255. A ground of 200, 180, 120
    // gives 179, at least 128, and so black ink.
    const int luminance = (299 * ground[0] + 587 * ground[1] + 114 * ground[2]) / 1000;
    const unsigned char v = luminance >= 128 ? 0 : 255;
    ink[0] = ink[1] = ink[2] = v;
    // A disabled button's words fade into its hatching, as a greyed control's would.
    if (button && frame.number == 3) ink[0] = ink[1] = ink[2] = 64;
  }
  // Copied on purpose: the placeholders are filled in for this frame only, and the table must keep
  // them for the next.
  for (CaptionPiece piece : caption->pieces) {
    piece.text = Substitute(piece.text, star, frame.number);
    Captions_DrawText(image, piece, ink, keyed);
  }
  return true;
}

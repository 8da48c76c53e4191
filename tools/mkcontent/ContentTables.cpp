// Parsing and checking of the content builder's tables; every rule a line breaks is reported with
// the file and line, so a typo in a table never turns into a silently missing or doubled item.
#include "ContentTables.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <utility>

namespace {

// Longest set or sound name: the image manager keeps set names whole, but the game's own callers
// copy them into 64-character buffers.
constexpr size_t kMaxNameLength = 63;
constexpr int kMaxFrame = 99;  // item names carry two digits
constexpr int kMaxSide = 4096;

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

bool ParseInt(const std::string& s, int& value) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, value);
  return ec == std::errc() && p == end;
}

// The non-comment lines of a table with their numbers, split into trimmed tab-separated fields.
struct Row {
  int line;
  std::vector<std::string> fields;
};
std::vector<Row> Rows(const std::string& text) {
  std::vector<Row> rows;
  int number = 0;
  for (const std::string& raw : Split(text, '\n')) {
    ++number;
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    Row row{number, {}};
    for (const std::string& f : Split(line, '\t')) row.fields.push_back(Trim(f));
    rows.push_back(std::move(row));
  }
  return rows;
}

// Names are folder and item names joined by "_": each part non-empty, upper-case letters and digits.
bool CheckName(const std::string& name, size_t minParts, std::string& why) {
  if (name.empty()) {
    why = "the name is empty";
    return false;
  }
  if (name.size() > kMaxNameLength) {
    why = "the name \"" + name + "\" is longer than 63 characters";
    return false;
  }
  const std::vector<std::string> parts = Split(name, '_');
  for (const std::string& p : parts) {
    if (p.empty()) {
      why = "the name \"" + name + "\" has an empty part between \"_\"";
      return false;
    }
    for (char c : p)
      if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
        why = "the name \"" + name + "\" may hold only upper-case letters, digits and \"_\"";
        return false;
      }
  }
  if (parts.size() < minParts) {
    why = "the name \"" + name + "\" needs a folder and an item, as in GAME_CLICK";
    return false;
  }
  return true;
}

// "1-4", "0", "1,3,7-9": ascending frame numbers without repeats.
bool ParseFrames(const std::string& text, std::vector<int>& out, std::string& why) {
  out.clear();
  for (const std::string& part : Split(text, ',')) {
    const size_t dash = part.find('-');
    int lo = 0, hi = 0;
    const bool ok = dash == std::string::npos
                        ? ParseInt(part, lo) && ParseInt(part, hi)
                        : ParseInt(part.substr(0, dash), lo) && ParseInt(part.substr(dash + 1), hi);
    if (!ok || lo > hi) {
      why = "bad frame list \"" + text + "\" (write numbers and ranges such as 1-4,7)";
      return false;
    }
    if (lo < 0 || hi > kMaxFrame) {
      why = "frame numbers run from 0 to 99, not \"" + part + "\"";
      return false;
    }
    for (int n = lo; n <= hi; ++n) {
      if (std::find(out.begin(), out.end(), n) != out.end()) {
        why = "frame " + std::to_string(n) + " is listed twice in \"" + text + "\"";
        return false;
      }
      out.push_back(n);
    }
  }
  std::sort(out.begin(), out.end());
  return true;
}

bool ParseSize(const std::string& text, int& w, int& h) {
  const size_t x = text.find('x');
  return x != std::string::npos && ParseInt(text.substr(0, x), w) && ParseInt(text.substr(x + 1), h) && w >= 1 &&
         h >= 1 && w <= kMaxSide && h <= kMaxSide;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseTint(const std::string& text, ContentImageLine& out) {
  const std::string t = Upper(text);
  if (t == "AUTO") {
    out.tint = ContentTint::Auto;
    return true;
  }
  if (t == "BUTTON") {
    out.tint = ContentTint::Button;
    return true;
  }
  const std::string hex = !t.empty() && t[0] == '#' ? t.substr(1) : t;
  if (hex.size() != 6) return false;
  for (int i = 0; i < 3; ++i) {
    const int a = HexDigit(hex[2 * i]), b = HexDigit(hex[2 * i + 1]);
    if (a < 0 || b < 0) return false;
    out.rgb[i] = static_cast<unsigned char>(a * 16 + b);
  }
  if (out.rgb[0] == 255 && out.rgb[1] == 0 && out.rgb[2] == 255) return false;  // the colour key itself
  out.tint = ContentTint::Fixed;
  return true;
}

// Space-separated entries "il", "nt", "sm" or "opaque", each for every frame of the line or, with
// "@" and a frame list, for those frames only.
bool ParseMarkers(const std::string& text, ContentImageLine& out, std::string& why) {
  for (const std::string& entry : Split(text, ' ')) {
    if (entry.empty()) continue;
    const size_t at = entry.find('@');
    const std::string word = Upper(entry.substr(0, at));
    std::vector<int> only;
    if (at != std::string::npos) {
      if (!ParseFrames(entry.substr(at + 1), only, why)) return false;
      for (int n : only)
        if (std::none_of(out.frames.begin(), out.frames.end(), [n](const ContentFrame& f) { return f.number == n; })) {
          why = "marker \"" + entry + "\" names frame " + std::to_string(n) + ", which the line does not make";
          return false;
        }
    }
    unsigned bit = 0;
    if (word == "IL") {
      bit = kMarkerLoadLater;
    } else if (word == "NT") {
      bit = kMarkerNoKey;
    } else if (word == "SM") {
      bit = kMarkerSysMem;
    } else if (word == "OPAQUE" && at == std::string::npos) {
      out.opaque = true;
      continue;
    } else {
      why = "unknown marker \"" + entry + "\" (il, nt, sm, each optionally @frames, or opaque)";
      return false;
    }
    for (ContentFrame& f : out.frames)
      if (only.empty() || std::find(only.begin(), only.end(), f.number) != only.end()) f.markers |= bit;
  }
  for (const ContentFrame& f : out.frames)
    if ((f.markers & kMarkerNoKey) && !(f.markers & kMarkerLoadLater)) {
      // The loader reads "-NT" only when it loads a frame on demand.
      why = "frame " + std::to_string(f.number) + " has nt without il, where nt has no effect";
      return false;
    }
  return true;
}

bool Fail(const std::string& fileName, int line, const std::string& why, std::string& error) {
  error = fileName + ":" + std::to_string(line) + ": " + why;
  return false;
}

}  // namespace

bool ContentTables_ParseImages(const std::string& text, const std::string& fileName,
                               std::vector<ContentImageLine>& out, std::string& error) {
  out.clear();
  std::map<std::pair<std::string, int>, int> seen;  // (set, frame) -> line
  for (const Row& row : Rows(text)) {
    const auto& f = row.fields;
    if (f.size() != 5 && f.size() != 6)
      return Fail(fileName, row.line,
                  "expected 6 tab-separated fields (set, frames, size, format, tint, markers), found " +
                      std::to_string(f.size()),
                  error);
    ContentImageLine img;
    img.line = row.line;
    img.set = f[0];
    std::string why;
    if (!CheckName(img.set, 1, why)) return Fail(fileName, row.line, why, error);
    std::vector<int> numbers;
    if (!ParseFrames(f[1], numbers, why)) return Fail(fileName, row.line, why, error);
    for (int n : numbers) img.frames.push_back(ContentFrame{n, 0});
    if (!ParseSize(f[2], img.width, img.height))
      return Fail(fileName, row.line, "bad size \"" + f[2] + "\" (write WIDTHxHEIGHT, each 1 to 4096)", error);
    img.format = Upper(f[3]);
    static const char* const kFormats[] = {"PNG", "JPG", "BMP", "TGA", "PCX", "JP2"};
    if (std::find(std::begin(kFormats), std::end(kFormats), img.format) == std::end(kFormats))
      return Fail(fileName, row.line, "unknown format \"" + f[3] + "\" (PNG, JPG, BMP, TGA, PCX or JP2)", error);
    if (!ParseTint(f[4], img))
      return Fail(fileName, row.line, "bad tint \"" + f[4] + "\" (auto, button, or RRGGBB other than magenta)",
                  error);
    if (f.size() == 6 && !ParseMarkers(f[5], img, why)) return Fail(fileName, row.line, why, error);
    // Lossy coding would spoil the exact key colour.
    if (img.format == "JPG") img.opaque = true;
    for (const ContentFrame& frame : img.frames) {
      auto [it, added] = seen.emplace(std::make_pair(img.set, frame.number), row.line);
      if (!added)
        return Fail(fileName, row.line,
                    "frame " + std::to_string(frame.number) + " of " + img.set + " is already made on line " +
                        std::to_string(it->second),
                    error);
    }
    out.push_back(std::move(img));
  }
  return true;
}

bool ContentTables_ParseSounds(const std::string& text, const std::string& fileName,
                               std::vector<ContentSoundLine>& out, std::string& error) {
  out.clear();
  std::map<std::string, int> seen;
  for (const Row& row : Rows(text)) {
    const auto& f = row.fields;
    if (f.size() != 6)
      return Fail(fileName, row.line,
                  "expected 6 tab-separated fields (name, format, seconds, bits, channels, rate; - for the "
                  "default), found " +
                      std::to_string(f.size()),
                  error);
    ContentSoundLine s;
    s.line = row.line;
    s.name = f[0];
    std::string why;
    if (!CheckName(s.name, 2, why)) return Fail(fileName, row.line, why, error);
    s.format = f[1] == "-" ? "WAV" : Upper(f[1]);
    if (s.format != "WAV" && s.format != "OGG")
      return Fail(fileName, row.line, "unknown format \"" + f[1] + "\" (this builder makes WAV and OGG sounds)",
                  error);
    if (f[2] != "-") {
      const char* end = f[2].data() + f[2].size();
      auto [p, ec] = std::from_chars(f[2].data(), end, s.seconds);
      if (ec != std::errc() || p != end || !(s.seconds > 0.0 && s.seconds <= 30.0))
        return Fail(fileName, row.line, "bad length \"" + f[2] + "\" (seconds above 0, at most 30)", error);
    }
    if (f[3] != "-" && (!ParseInt(f[3], s.bits) || (s.bits != 8 && s.bits != 16)))
      return Fail(fileName, row.line, "bad sample size \"" + f[3] + "\" (8 or 16 bits)", error);
    // Vorbis keeps no sample size: its sounds decode to 16 bits.
    if (s.format == "OGG") {
      if (f[3] != "-" && s.bits != 16)
        return Fail(fileName, row.line, "an OGG sound decodes to 16 bits; give 16 or -", error);
      s.bits = 16;
    }
    if (f[4] != "-" && (!ParseInt(f[4], s.channels) || (s.channels != 1 && s.channels != 2)))
      return Fail(fileName, row.line, "bad channel count \"" + f[4] + "\" (1 or 2)", error);
    if (f[5] != "-" && (!ParseInt(f[5], s.rate) || s.rate < 4000 || s.rate > 48000))
      return Fail(fileName, row.line, "bad rate \"" + f[5] + "\" (4000 to 48000 Hz)", error);
    auto [it, added] = seen.emplace(s.name, row.line);
    if (!added)
      return Fail(fileName, row.line, s.name + " is already made on line " + std::to_string(it->second), error);
    out.push_back(std::move(s));
  }
  return true;
}

namespace {

// Folders below X/KIND for the name X_A_B: "X/KIND/A/B".
std::string UnderKind(const std::string& name, const char* kind) {
  const std::vector<std::string> parts = Split(name, '_');
  std::string path = parts[0] + "/" + kind;
  for (size_t i = 1; i < parts.size(); ++i) path += "/" + parts[i];
  return path;
}

}  // namespace

std::string ContentTables_SetFolder(const std::string& set) { return UnderKind(set, "IMAGES"); }

std::string ContentTables_SoundPath(const std::string& name) {
  const std::vector<std::string> parts = Split(name, '_');
  // Ambient loops and music load by their own archive path on first play, outside any SOUNDS folder.
  if (parts[0] == "AMBIENTS" || parts[0] == "MUSIC") {
    std::string path = parts[0];
    for (size_t i = 1; i < parts.size(); ++i) path += "/" + parts[i];
    return path;
  }
  return UnderKind(name, "SOUNDS");
}

std::string ContentTables_FrameItem(const ContentFrame& frame) {
  std::string item;
  if (frame.number < 10) item += '0';
  item += std::to_string(frame.number);
  if (frame.markers & kMarkerLoadLater) item += "-IL";
  if (frame.markers & kMarkerNoKey) item += "-NT";
  if (frame.markers & kMarkerSysMem) item += "-SM";
  return item;
}

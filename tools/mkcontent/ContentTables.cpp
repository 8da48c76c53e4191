// Parsing and checking of the content builder's tables; every rule a line breaks is reported with
// the file and line, so a typo in a table never turns into a silently missing or doubled item.
#include "ContentTables.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <utility>

namespace {

// Longest set or sound name: the image manager keeps set names whole, but the game's own callers
// copy them into 64-character buffers.
constexpr size_t kMaxNameLength = 63;
constexpr int kMaxFrame = 99;  // item names carry two digits
constexpr int kMaxSide = 4096;

// Tabs stay, because Rows trims a line before splitting it at tabs: a leading or trailing tab
// still counts as an empty field.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// Changes ASCII letters only and does not depend on the locale.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Keeps empty parts, so n separators always give n + 1 parts and even an empty text gives one.
// Callers rely on this when they read parts[0] unchecked, and CheckName when it looks for empty
// parts.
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

// The whole text must be a decimal number that fits an int. A minus is accepted, but a plus,
// spaces or trailing characters are not. On failure value may already be changed: "12x" stores 12
// and returns false.
bool ParseInt(const std::string& s, int& value) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, value);
  return ec == std::errc() && p == end;
}

// The non-comment lines of a table with their numbers, split into trimmed tab-separated fields.
struct Row {
  // Counted from 1 over all lines of the file, skipped ones included, so that error messages point
  // at the right place.
  int line;
  std::vector<std::string> fields;
};
std::vector<Row> Rows(const std::string& text) {
  std::vector<Row> rows;
  int number = 0;
  for (const std::string& raw : Split(text, '\n')) {
    // Must come before the skip below, or each comment or blank line would shift the numbers after
    // it.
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
  // With the empty parts kept by Split, a leading, trailing or doubled "_" shows up as an empty
  // part.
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
  // Image sets and item prefixes pass 1 here, sounds pass 2 because their path needs a folder and
  // an item.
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
    // A single number is read into both ends, so it goes through the same checks and loop as a
    // range. A leading minus counts as a dash with nothing before it, which fails.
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
      // Catches overlaps between parts as well: "1-4,3" is refused for frame 3.
      if (std::find(out.begin(), out.end(), n) != out.end()) {
        why = "frame " + std::to_string(n) + " is listed twice in \"" + text + "\"";
        return false;
      }
      out.push_back(n);
    }
  }
  // Parts may be written in any order: "7,1-3" becomes 1, 2, 3, 7.
  std::sort(out.begin(), out.end());
  return true;
}

// Splits at the first lower-case x. "320x240x2" fails because "240x2" is not a whole number. w and
// h may be changed even when the result is false.
bool ParseSize(const std::string& text, int& w, int& h) {
  const size_t x = text.find('x');
  return x != std::string::npos && ParseInt(text.substr(0, x), w) && ParseInt(text.substr(x + 1), h) && w >= 1 &&
         h >= 1 && w <= kMaxSide && h <= kMaxSide;
}

// Value of one hex digit in either case, or -1 for another character, which ParseTint tests for.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accepts AUTO or BUTTON in any case, or six hex digits with or without "#". The colour is stored
// only for the hex form, and tint becomes Fixed only once the colour has passed.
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
    // Digits 2i and 2i + 1 make colour byte i: "FFD24A" gives 255, 210, 74.
    const int a = HexDigit(hex[2 * i]), b = HexDigit(hex[2 * i + 1]);
    if (a < 0 || b < 0) return false;
    out.rgb[i] = static_cast<unsigned char>(a * 16 + b);
  }
  if (out.rgb[0] == 255 && out.rgb[1] == 0 && out.rgb[2] == 255) return false;  // the colour key itself
  out.tint = ContentTint::Fixed;
  return true;
}

// Space-separated entries "il", "nt", "sm", "opaque" or "outline", each for every frame of the line or, with
// "@" and a frame list, for those frames only; "item:WORD" names the line's items WORD01, WORD02...
bool ParseMarkers(const std::string& text, ContentImageLine& out, std::string& why) {
  for (const std::string& entry : Split(text, ' ')) {
    // Several spaces in a row, or an empty field, give empty entries, which are harmless.
    if (entry.empty()) continue;
    const size_t at = entry.find('@');
    // Without an "@" this takes the whole entry. Upper-casing lets markers, and the word after
    // "item:", be written in any case.
    const std::string word = Upper(entry.substr(0, at));
    if (word.rfind("ITEM:", 0) == 0) {
      std::string why2;
      out.prefix = word.substr(5);
      // An item prefix must be a single part, so "_" is refused although CheckName allows it.
      // CheckName's own reason is dropped for the message below, which shows how to write the
      // entry.
      if (out.prefix.empty() || out.prefix.find('_') != std::string::npos || !CheckName(out.prefix, 1, why2)) {
        why = "bad item prefix \"" + entry + "\" (write item:WORD, upper-case letters and digits)";
        return false;
      }
      continue;
    }
    // Stays empty when there is no "@", which then means every frame. A list that parsed is never
    // empty, so the two cases cannot be confused.
    std::vector<int> only;
    if (at != std::string::npos) {
      if (!ParseFrames(entry.substr(at + 1), only, why)) return false;
      // A frame the line does not make is an error here, or the marker would just have no effect
      // and a typo would go unseen.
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
      // Opaque and outline belong to the whole line. Written with an "@" they miss their branches
      // and end up as unknown markers.
      out.opaque = true;
      continue;
    } else if (word == "OUTLINE" && at == std::string::npos) {
      out.outline = true;
      continue;
    } else {
      why = "unknown marker \"" + entry + "\" (il, nt, sm, each optionally @frames, opaque, outline, or item:WORD)";
      return false;
    }
    // Bits are added to those already set, so several markers can share a frame and a repeated one
    // changes nothing.
    for (ContentFrame& f : out.frames)
      if (only.empty() || std::find(only.begin(), only.end(), f.number) != only.end()) f.markers |= bit;
  }
  // The checks on combinations wait until all entries are read, since their order is free: "nt il"
  // is as good as "il nt".
  if (out.outline && out.opaque) {
    why = "outline needs the key inside the border, which opaque leaves out";
    return false;
  }
  for (const ContentFrame& f : out.frames)
    if ((f.markers & kMarkerNoKey) && !(f.markers & kMarkerLoadLater)) {
      // The loader reads "-NT" only when it loads a frame on demand.
      why = "frame " + std::to_string(f.number) + " has nt without il, where nt has no effect";
      return false;
    }
  return true;
}

// Always returns false, so a parser can set the error and leave in one return statement.
bool Fail(const std::string& fileName, int line, const std::string& why, std::string& error) {
  error = fileName + ":" + std::to_string(line) + ": " + why;
  return false;
}

}  // namespace

// Stops at the first line that breaks a rule. On false, out still holds the lines parsed before
// it, so a caller must look at the result before using them.
bool ContentTables_ParseImages(const std::string& text, const std::string& fileName,
                               std::vector<ContentImageLine>& out, std::string& error) {
  out.clear();
  // (set, frame) -> line; items with a prefix are told apart by prefix and type as well, so one
  // picture can be staged in two formats.
  std::map<std::pair<std::string, int>, int> seen;
  for (const Row& row : Rows(text)) {
    const auto& f = row.fields;
    // The markers field may be left out altogether.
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
    // The frames must be in place before ParseMarkers runs, because it sets its bits on them and
    // checks its lists against them.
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
      // Set GAME_X with prefix STEP in PNG gets the key "GAME_X/STEP.PNG". A checked name has no
      // "/", so such a key cannot equal a plain set's. Without a prefix the format is not in the
      // key, and the same frame in two formats is a clash.
      const std::string key = img.prefix.empty() ? img.set : img.set + "/" + img.prefix + "." + img.format;
      // When the key is already there, emplace leaves the old entry alone, so the error can name
      // the line that made the frame first.
      auto [it, added] = seen.emplace(std::make_pair(key, frame.number), row.line);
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

// Works like the image parser: one line at a time, stopping at the first error with the earlier
// lines left in out. A "-" skips the parsing of its field, which leaves the default of
// ContentSoundLine in place.
bool ContentTables_ParseSounds(const std::string& text, const std::string& fileName,
                               std::vector<ContentSoundLine>& out, std::string& error) {
  out.clear();
  std::map<std::string, int> seen;
  for (const Row& row : Rows(text)) {
    const auto& f = row.fields;
    if (f.size() != 6 && f.size() != 7)
      return Fail(fileName, row.line,
                  "expected 6 tab-separated fields (name, format, seconds, bits, channels, rate; - for the "
                  "default) and the sound's recipe, found " +
                      std::to_string(f.size()),
                  error);
    ContentSoundLine s;
    s.line = row.line;
    s.name = f[0];
    std::string why;
    if (!CheckName(s.name, 2, why)) return Fail(fileName, row.line, why, error);
    // The format's default is set here: "-" means WAV.
    s.format = f[1] == "-" ? "WAV" : Upper(f[1]);
    if (s.format != "WAV" && s.format != "OGG")
      return Fail(fileName, row.line, "unknown format \"" + f[1] + "\" (this builder makes WAV and OGG sounds)",
                  error);
    if (f[2] != "-") {
      const char* end = f[2].data() + f[2].size();
      auto [p, ec] = std::from_chars(f[2].data(), end, s.seconds);
      // The range is written as a negated "inside" test so that "nan", which from_chars can read,
      // is refused too: it fails both comparisons.
      if (ec != std::errc() || p != end || !(s.seconds > 0.0 && s.seconds <= 180.0))
        return Fail(fileName, row.line, "bad length \"" + f[2] + "\" (seconds above 0, at most 180)", error);
    }
    if (f.size() == 7) {
      const size_t colon = f[6].find(':');
      // Both sides of the colon are needed: at least one character before it and something other
      // than spaces after it.
      if (colon == std::string::npos || colon == 0 || f[6].find_first_not_of(' ', colon + 1) == std::string::npos)
        return Fail(fileName, row.line, "bad recipe \"" + f[6] + "\" (FAMILY: what to play)", error);
      s.family = f[6].substr(0, colon);
      // Skips the spaces after the colon: "BELL: two notes" gives the family "BELL" and the recipe
      // "two notes". Later colons stay in the recipe.
      s.recipe = f[6].substr(f[6].find_first_not_of(' ', colon + 1));
    }
    if (f[3] != "-" && (!ParseInt(f[3], s.bits) || (s.bits != 8 && s.bits != 16)))
      return Fail(fileName, row.line, "bad sample size \"" + f[3] + "\" (8 or 16 bits)", error);
    // Vorbis keeps no sample size: its sounds decode to 16 bits.
    if (s.format == "OGG") {
      // An explicit 8 is refused rather than quietly raised to 16; "-" passes and gets 16 below.
      if (f[3] != "-" && s.bits != 16)
        return Fail(fileName, row.line, "an OGG sound decodes to 16 bits; give 16 or -", error);
      s.bits = 16;
    }
    if (f[4] != "-" && (!ParseInt(f[4], s.channels) || (s.channels != 1 && s.channels != 2)))
      return Fail(fileName, row.line, "bad channel count \"" + f[4] + "\" (1 or 2)", error);
    if (f[5] != "-" && (!ParseInt(f[5], s.rate) || s.rate < 4000 || s.rate > 48000))
      return Fail(fileName, row.line, "bad rate \"" + f[5] + "\" (4000 to 48000 Hz)", error);
    // Sound names must be unique whatever their format, so a WAV and an OGG of one name clash.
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
  // GAME_BAR_ICONS with IMAGES becomes "GAME/IMAGES/BAR/ICONS". A name of one part gives just
  // "X/KIND".
  const std::vector<std::string> parts = Split(name, '_');
  std::string path = parts[0] + "/" + kind;
  for (size_t i = 1; i < parts.size(); ++i) path += "/" + parts[i];
  return path;
}

}  // namespace

std::string ContentTables_SetFolder(const std::string& set) { return UnderKind(set, "IMAGES"); }

// GAME_CLICK becomes "GAME/SOUNDS/CLICK", while MUSIC_TOWN becomes "MUSIC/TOWN" with no folder put
// in between.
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

// Frame 3 with il and nt and the prefix STEP gives "STEP03-IL-NT". The suffixes come in this fixed
// order, however the table listed the markers.
std::string ContentTables_FrameItem(const ContentFrame& frame, const std::string& prefix) {
  std::string item = prefix;
  if (frame.number < 10) item += '0';
  item += std::to_string(frame.number);
  if (frame.markers & kMarkerLoadLater) item += "-IL";
  if (frame.markers & kMarkerNoKey) item += "-NT";
  if (frame.markers & kMarkerSysMem) item += "-SM";
  return item;
}

// ---- Level tables ----

namespace {

// Keys of section "Goals" a column may name, and whether their cells are texts.
struct LevelKey {
  const char* name;
  // False means that ParseLevels insists on an integer in the column's cells.
  bool text;
};
// ParseLevels compares these names with the header exactly, case included, and keeps pointers to
// the entries while it reads the rows.
constexpr LevelKey kLevelKeys[] = {
    {"LevelTimeSecs", false},           {"LevelExpertTimeSecs", false},     {"LevelSeed", false},
    {"LevelExtension", false},          {"MapID", false},                   {"MapRain", false},
    {"MapTheme", true},                 {"MapImageRez", true},              {"MapPlotRez", true},
    {"MapLayoutRez", true},             {"PowerStart", false},              {"PowerMax", false},
    {"SellFirstTimeSecs", false},       {"DamageFirstTimeSecs", false},     {"DamageGameIntervalSecs", false},
    {"DamageHouseIntervalSecs", false}, {"DamageCompoundIntervalSecs", false}, {"HelpWantedFirstTimeSecs", false},
    {"HelpWantedIntervalSecs", false},  {"HelpWantedMaxEvents", false},     {"ParkDirtyFirstTimeSecs", false},
    {"ParkDirtyIntervalSecs", false},   {"PlayerStartMoney", false},        {"PlayerStartWorkers", false},
    {"PlayerStartMaterials", false},    {"PlayerStartTechs", false},        {"PersonID", false},
    {"CityID", false},                  {"HoodID", false},
};

// Takes the cell apart from its end: "12(3,40)@90" in a trigger column gives type 12, data 3 and
// 40, and reveal 90. On failure out may be half filled, but present stays false.
bool ParseGoalCell(const std::string& cell, bool trigger, ContentLevelGoal& out, std::string& why) {
  std::string body = cell;
  out = ContentLevelGoal{};
  const size_t at = body.find('@');
  if (at != std::string::npos) {
    if (!trigger || !ParseInt(body.substr(at + 1), out.reveal)) {
      why = "\"" + cell + "\": a reveal time \"@SECONDS\" belongs to a trigger only";
      return false;
    }
    out.hasReveal = true;
    // The reveal time is cut off first so that the closing bracket is the last character for the
    // test below.
    body.resize(at);
  }
  const size_t open = body.find('(');
  // Without a bracket open is npos, and the whole body is the type.
  const std::string type = body.substr(0, open);
  if (!ParseInt(type, out.type)) {
    why = "\"" + cell + "\" is not TYPE or TYPE(D1,...)";
    return false;
  }
  if (open != std::string::npos) {
    if (body.back() != ')') {
      why = "\"" + cell + "\" lacks its closing \")\"";
      return false;
    }
    // The length leaves out both brackets: "12(3,40)" has 8 characters with the bracket at 2, so 4
    // are taken, "3,40". Empty brackets yield one empty word and are refused.
    for (const std::string& d : Split(body.substr(open + 1, body.size() - open - 2), ',')) {
      int value = 0;
      // The size is tested before the word is added, so the fifth word is the one that fails.
      if (!ParseInt(Trim(d), value) || out.data.size() == 4) {
        why = "\"" + cell + "\" needs at most four integer data words";
        return false;
      }
      out.data.push_back(value);
    }
  }
  out.present = true;
  return true;
}

// "Goal3" -> 2, "Trigger5" -> 4 for prefix "Goal" / "Trigger"; -1 otherwise.
int SlotOf(const std::string& column, const char* prefix) {
  const std::string p = prefix;
  // Exactly one character may follow the prefix, so "Goal10" is no slot.
  if (column.size() != p.size() + 1 || column.compare(0, p.size(), p) != 0) return -1;
  const char c = column.back();
  return c >= '1' && c <= '5' ? c - '1' : -1;
}

}  // namespace

// The first row that is not a comment is the header, and it decides how each later cell is read.
// The header is checked in full before any level row, so the row loop can rely on each column
// being known and unique.
bool ContentTables_ParseLevels(const std::string& text, const std::string& fileName,
                               std::vector<ContentLevelLine>& out, std::string& error) {
  out.clear();
  const std::vector<Row> rows = Rows(text);
  if (rows.empty()) return Fail(fileName, 1, "the table has no header line", error);
  const std::vector<std::string>& header = rows[0].fields;
  if (header.empty() || header[0] != "level") return Fail(fileName, rows[0].line, "the first column must be \"level\"", error);
  // An entry left null marks a Goal or Trigger column; the check below rejects a header that is
  // neither of these nor a key.
  std::vector<const LevelKey*> keyOf(header.size(), nullptr);
  for (size_t c = 1; c < header.size(); ++c) {
    for (const LevelKey& k : kLevelKeys)
      if (header[c] == k.name) keyOf[c] = &k;
    if (!keyOf[c] && SlotOf(header[c], "Goal") < 0 && SlotOf(header[c], "Trigger") < 0)
      return Fail(fileName, rows[0].line, "unknown column \"" + header[c] + "\"", error);
    for (size_t d = 1; d < c; ++d)
      if (header[d] == header[c]) return Fail(fileName, rows[0].line, "column \"" + header[c] + "\" twice", error);
  }
  // Indexed by the level number itself, 1 to 99; the range check on the level must stay ahead of
  // its use.
  std::vector<bool> seen(100, false);
  for (size_t r = 1; r < rows.size(); ++r) {
    const Row& row = rows[r];
    // A shorter row is fine: its missing cells count as empty.
    if (row.fields.size() > header.size()) return Fail(fileName, row.line, "more cells than columns", error);
    ContentLevelLine level;
    level.line = row.line;
    if (!ParseInt(row.fields[0], level.level) || level.level < 1 || level.level > 99)
      return Fail(fileName, row.line, "level \"" + row.fields[0] + "\" is not 1..99", error);
    if (seen[level.level]) return Fail(fileName, row.line, "level " + row.fields[0] + " twice", error);
    seen[level.level] = true;
    for (size_t c = 1; c < row.fields.size(); ++c) {
      const std::string& cell = row.fields[c];
      // An empty cell leaves its key or goal out of the level, so ContentTables_LevelFif writes no
      // line for it.
      if (cell.empty()) continue;
      std::string why;
      // Three kinds of column, tried in turn. In the last branch the column can only be a trigger,
      // because the header check let nothing else through, so the slot used as an index is 0 to 4.
      if (keyOf[c]) {
        int value = 0;
        if (!keyOf[c]->text && !ParseInt(cell, value))
          return Fail(fileName, row.line, header[c] + " \"" + cell + "\" is not an integer", error);
        if (keyOf[c]->text && (cell.find('\\') != std::string::npos || cell.find('#') != std::string::npos))
          return Fail(fileName, row.line, header[c] + " \"" + cell + "\" holds a backslash or \"#\"", error);
        // The cell is kept as written, integers included: the number parsed above only proves that
        // it is one.
        level.keys.emplace_back(header[c], cell);
      } else if (const int g = SlotOf(header[c], "Goal"); g >= 0) {
        if (!ParseGoalCell(cell, false, level.goals[g], why)) return Fail(fileName, row.line, why, error);
      } else if (!ParseGoalCell(cell, true, level.triggers[SlotOf(header[c], "Trigger")], why)) {
        return Fail(fileName, row.line, why, error);
      }
    }
    out.push_back(std::move(level));
  }
  return true;
}

// Writes a level as the text of its file. Keys come in the order of the table's columns, followed
// by the goals in the same section.
std::string ContentTables_LevelFif(const ContentLevelLine& level) {
  std::string fif = "[Goals]\n";
  for (const auto& [key, value] : level.keys) fif += key + "=" + value + "\n";
  // Goal 1 written "12(3,40)" becomes Goal1_Type=12, Goal1_Data1=3 and Goal1_Data2=40. The reveal
  // line depends on hasReveal and not on the time, so a reveal at 0 is still written.
  auto goal = [&fif](const std::string& prefix, const ContentLevelGoal& g) {
    fif += prefix + "_Type=" + std::to_string(g.type) + "\n";
    for (size_t d = 0; d < g.data.size(); ++d)
      fif += prefix + "_Data" + std::to_string(d + 1) + "=" + std::to_string(g.data[d]) + "\n";
    if (g.hasReveal) fif += prefix + "_RevealTimer=" + std::to_string(g.reveal) + "\n";
  };
  // Slots keep their numbers: with only the first and third filled, the file has Goal1 and Goal3
  // lines.
  for (int i = 0; i < 5; ++i)
    if (level.goals[i].present) goal("Goal" + std::to_string(i + 1), level.goals[i]);
  // Looks through the triggers first, so that a level without any gets no empty section.
  bool triggers = false;
  for (const ContentLevelGoal& t : level.triggers) triggers = triggers || t.present;
  if (triggers) {
    fif += "[Triggers]\n";
    for (int i = 0; i < 5; ++i)
      if (level.triggers[i].present) goal("TriggerGoal" + std::to_string(i + 1), level.triggers[i]);
  }
  return fif;
}

// Track 2, level 7 gives "MAPS/TRACKS/TRACK2/LEVELS/LEVEL07.FIF". The fixed text is 34 characters
// and an int takes at most 11, so the buffer holds any pair of numbers.
std::string ContentTables_LevelItem(int track, int level) {
  char name[64];
  std::snprintf(name, sizeof name, "MAPS/TRACKS/TRACK%d/LEVELS/LEVEL%02d.FIF", track, level);
  return name;
}

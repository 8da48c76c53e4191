// The level-file key rewriter of the goal editor.
#include "game/goals/GoalLevelFile.h"

#include <strings.h>

#include <cstddef>

namespace {

struct SLine {
  std::string text;  // without its line end
  std::string end;   // "\n", "\r\n" or "" for a last line without one
};

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

bool SameName(const std::string& a, const std::string& b) { return strcasecmp(Trim(a).c_str(), Trim(b).c_str()) == 0; }

// What the reader makes of a line: a section header (name), a key line (name), or neither.
enum class Kind { Other, Section, Key };
Kind Classify(const std::string& line, std::string& name) {
  // The reader drops a comment and resolves escapes; a name never holds either, so the text up to
  // the first "#" or "\" is enough to recognise headers and keys.
  std::string head = line.substr(0, line.find_first_of("#\\"));
  size_t b = 0;
  while (b < head.size() && (head[b] == ' ' || head[b] == '\t')) ++b;
  head.erase(0, b);
  if (head.empty()) return Kind::Other;
  if (head[0] == '[') {
    const size_t close = head.find(']');
    if (close == std::string::npos) return Kind::Other;
    name = head.substr(1, close - 1);
    return Kind::Section;
  }
  const size_t eq = head.find('=');
  if (eq == std::string::npos || eq == 0) return Kind::Other;
  name = head.substr(0, eq);
  return Kind::Key;
}

std::string Escape(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (c == '\r' || c == '\n') continue;
    if (c == '#' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::vector<SLine> Split(const std::string& text) {
  std::vector<SLine> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t nl = text.find('\n', pos);
    SLine line;
    if (nl == std::string::npos) {
      line.text = text.substr(pos);
      pos = text.size();
    } else {
      line.text = text.substr(pos, nl - pos);
      line.end = "\n";
      pos = nl + 1;
      if (!line.text.empty() && line.text.back() == '\r') {
        line.text.pop_back();
        line.end = "\r\n";
      }
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace

std::string LevelFile_SetKeys(const std::string& text, const std::vector<SLevelFileKey>& keys) {
  std::vector<SLine> lines = Split(text);
  std::string eol = "\n";
  for (const SLine& l : lines)
    if (l.end == "\r\n") {
      eol = "\r\n";
      break;
    }
  if (!lines.empty() && lines.back().end.empty()) lines.back().end = eol;

  for (const SLevelFileKey& k : keys) {
    const std::string newLine = k.key + "=" + Escape(k.value);
    // The first section of that name: [start, stop) are its lines after the header.
    bool found = false;
    size_t start = 0, stop = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string name;
      if (Classify(lines[i].text, name) != Kind::Section) continue;
      if (!found && SameName(name, k.section)) {
        found = true;
        start = i + 1;
      } else if (found) {
        stop = i;
        break;
      }
    }
    if (!found) {
      lines.push_back({"[" + k.section + "]", eol});
      lines.push_back({newLine, eol});
      continue;
    }
    bool done = false;
    size_t lastKey = start;  // insert after the header when the section holds no key yet
    for (size_t i = start; i < stop && !done; ++i) {
      std::string name;
      if (Classify(lines[i].text, name) != Kind::Key) continue;
      lastKey = i + 1;
      if (SameName(name, k.key)) {
        lines[i].text = newLine;
        done = true;
      }
    }
    if (!done) lines.insert(lines.begin() + std::ptrdiff_t(lastKey), SLine{newLine, eol});
  }

  std::string out;
  for (const SLine& l : lines) out += l.text + l.end;
  return out;
}

// The recipe compiler: each line checked whole (known words, numbers in the command's 16-bit
// fields, sounds named with the flags that need them) before its 20-byte command is written.
#include "AniRecipes.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Compiles text recipes into binary animation programs. AniRecipes_Plan finds the recipe files in
// a folder tree and names the archive item for each; AniRecipe_Compile splits a text into lines,
// ParseCommand turns a line into a Command, and PutCommand writes it. Both public functions build
// their result completely before they touch the caller's output, so a failure leaves only an error
// text behind.
constexpr DWORD kHeaderSize = 32;
constexpr size_t kMaxSoundName = 127;
constexpr size_t kMaxProgramName = 127;

// Bits of a command's first word. kFrameDelay separates frames= from wait=, which share the delay
// field; kHasSounds tells a reader that sound names follow the command.
constexpr WORD kFrameDelay = 0x1;
constexpr WORD kHasSounds = 0x2;
constexpr WORD kDirectional = 0x4;
constexpr WORD kVisible = 0x8;

// A word's position is the number written to the file, so entries must not be moved or inserted
// between others. ParseCommand also relies on 3, 6 and 7 being set, add and sub, and on flow 1
// being image.
const char* const kActions[] = {"none", "next", "prev", "set", "first", "last", "add", "sub"};
const char* const kFlows[] = {"next",   "image",  "first", "last",    "second",
                              "penultimate", "repeat", "loop",  "restart", "finish"};
const char* const kMoves[] = {"none", "adj", "by", "to"};

// Compares with case and returns -1 for an unknown word.
template <size_t N>
int IndexOf(const char* const (&names)[N], const std::string& word) {
  for (size_t i = 0; i < N; ++i)
    if (word == names[i]) return int(i);
  return -1;
}

// Low byte first. A negative number arrives as its two's complement, so -2 in two bytes becomes FE
// FF.
void PutLe(std::vector<BYTE>& out, DWORD v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(BYTE(v >> (8 * i)));
}

// A whole decimal number within low..high.
bool ParseNumber(const std::string& text, long low, long high, long& value) {
  if (text.empty()) return false;
  size_t at = text[0] == '-' ? 1 : 0;
  if (at == text.size() || text.size() > 12) return false;
  // Every character must be a digit because std::stol would accept "5x" as 5 and also allow a plus
  // sign or leading spaces.
  for (size_t i = at; i < text.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  // Set even when the range check then fails, so callers may use it only after a true result.
  value = std::stol(text);
  return value >= low && value <= high;
}

// One parsed line. The numbers are ints here, but ParseCommand has already held them to the 16
// bits that PutCommand writes.
struct Command {
  WORD flags = 0;
  int action = 0, flow = 0, move = 0, image = 0, delay = 0, user = 0, x = 0, y = 0;
  std::string sounds;  // space-separated, as the engine reads them
};

// One command line; false with the reason in `why`.
bool ParseCommand(std::istringstream& words, const std::string& actionWord, Command& c, std::string& why) {
  c.action = IndexOf(kActions, actionWord);
  if (c.action < 0) {
    why = "unknown action \"" + actionWord + "\"";
    return false;
  }
  std::set<std::string> seen;
  bool needsImage = c.action == 3 || c.action == 6 || c.action == 7;
  std::string word;
  while (words >> word) {
    const size_t eq = word.find('=');
    const std::string key = word.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : word.substr(eq + 1);
    // The key is recorded before its value is checked, and the rules after the loop use the same
    // set to see which words were given.
    if (!seen.insert(key).second) {
      why = "\"" + key + "\" given twice";
      return false;
    }
    long n = 0;
    if (key == "directional" || key == "visible") {
      if (eq != std::string::npos) {
        why = "\"" + key + "\" takes no value";
        return false;
      }
      c.flags |= key == "directional" ? kDirectional : kVisible;
      continue;
    }
    if (eq == std::string::npos) {
      why = "unknown word \"" + word + "\"";
      return false;
    }
    if (key == "flow" || key == "move") {
      const int index = key == "flow" ? IndexOf(kFlows, value) : IndexOf(kMoves, value);
      if (index < 0) {
        why = "unknown " + key + " \"" + value + "\"";
        return false;
      }
      (key == "flow" ? c.flow : c.move) = index;
      if (key == "flow" && index == 1) needsImage = true;
    } else if (key == "sounds") {
      std::string names;
      std::istringstream list(value);
      std::string name;
      // "a,b" becomes "a b". An empty name, as in "a,,b", stops here, while an empty value never
      // enters the loop and is caught by the check after it.
      while (std::getline(list, name, ',')) {
        if (name.empty() || name.size() > kMaxSoundName) {
          why = "bad sound name in \"" + value + "\"";
          return false;
        }
        names += (names.empty() ? "" : " ") + name;
      }
      if (names.empty()) {
        why = "bad sound name in \"" + value + "\"";
        return false;
      }
      c.sounds = names;
      c.flags |= kHasSounds;
    } else if (key == "wait" || key == "frames") {
      // The word's own key is already in the set, so the test has to look for the other one.
      if (seen.count(key == "wait" ? "frames" : "wait")) {
        why = "wait and frames together";
        return false;
      }
      if (!ParseNumber(value, 0, SHRT_MAX, n)) {
        why = "bad " + key + " \"" + value + "\" (0 to 32767)";
        return false;
      }
      c.delay = int(n);
      if (key == "frames") c.flags |= kFrameDelay;
    } else if (key == "image" || key == "user" || key == "x" || key == "y") {
      if (!ParseNumber(value, SHRT_MIN, SHRT_MAX, n)) {
        why = "bad " + key + " \"" + value + "\" (-32768 to 32767)";
        return false;
      }
      (key == "image" ? c.image : key == "user" ? c.user : key == "x" ? c.x : c.y) = int(n);
    } else {
      why = "unknown word \"" + key + "\"";
      return false;
    }
  }
  // These rules wait until the whole line is read, so the words may come in any order: "set
  // flow=next image=3" is as good as the reverse.
  if (needsImage && !seen.count("image")) {
    why = "needs image=N";
    return false;
  }
  // move=none also leaves 0 here, so x and y are refused with it too.
  if ((seen.count("x") || seen.count("y")) && c.move == 0) {
    why = "x and y need move=";
    return false;
  }
  if ((c.flags & (kDirectional | kVisible)) && !(c.flags & kHasSounds)) {
    why = "directional and visible need sounds=";
    return false;
  }
  return true;
}

void PutCommand(std::vector<BYTE>& out, const Command& c) {
  // Ten 16-bit words make the 20-byte command, with a zero as the last. Their order is the file
  // layout.
  for (int v : {int(c.flags), c.action, c.flow, c.move, c.image, c.delay, c.user, c.x, c.y, 0})
    PutLe(out, DWORD(v), 2);
  // The names follow their own command directly, so commands differ in length: with the sounds "a
  // b" one takes 20 + 3 + 1 = 24 bytes.
  if (c.flags & kHasSounds) {
    out.insert(out.end(), c.sounds.begin(), c.sounds.end());
    out.push_back(0);
  }
}

}  // namespace

bool AniRecipe_Compile(const std::string& text, const std::string& where, std::vector<BYTE>& out,
                       std::string& error) {
  std::string name;
  long flags = 0;
  std::vector<Command> commands;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  // Reads number by reference, so the message names the line being read; it returns false so that
  // callers can return its result directly.
  auto fail = [&](const std::string& why) {
    error = where + ":" + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    // Files with CRLF line ends would otherwise keep the '\r' at the end of a name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string first;
    // Only a '#' at the start of the first word makes a comment line; after a command it is read
    // as an unknown word and refused.
    if (!(words >> first) || first[0] == '#') continue;
    if (first == "name") {
      // Takes the rest of the line after the blanks, so a program name may contain spaces.
      std::getline(words >> std::ws, name);
      if (name.empty() || name.size() > kMaxProgramName) return fail("bad name");
    } else if (first == "flags") {
      std::string value, extra;
      // A second word after the number is an error, not ignored.
      if (!(words >> value) || (words >> extra) || !ParseNumber(value, 0, LONG_MAX >> 1, flags))
        return fail("bad flags");
    } else {
      Command c;
      std::string why;
      if (!ParseCommand(words, first, c, why)) return fail(why);
      commands.push_back(c);
    }
  }
  if (commands.empty()) {
    number = 0;
    return fail("no commands");
  }
  out.clear();
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  PutLe(out, DWORD(flags), 4);
  PutLe(out, DWORD(commands.size()), 4);
  // The five words take 20 bytes, and zeros fill the header up to 32. The name follows without a
  // terminator, so this length is what marks its end.
  PutLe(out, DWORD(name.size()), 4);
  while (out.size() < kHeaderSize) out.push_back(0);
  out.insert(out.end(), name.begin(), name.end());
  for (const Command& c : commands) PutCommand(out, c);
  return true;
}

bool AniRecipes_Plan(const fs::path& folder, std::vector<std::pair<std::string, std::string>>& out,
                     std::string& error) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    error = folder.string() + ": not a folder";
    return false;
  }
  std::vector<fs::path> recipes;
  // The error_code overloads report a failing step through ec instead of throwing, and ec is
  // checked after the loop. The extension is compared with case, so "A.TXT" is passed over.
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".txt") recipes.push_back(it->path());
  if (ec) {
    error = folder.string() + ": " + ec.message();
    return false;
  }
  // Directory iteration has no fixed order; sorting gives the same plan on each run and makes the
  // same file win a name clash.
  std::sort(recipes.begin(), recipes.end());
  std::vector<std::pair<std::string, std::string>> planned;
  std::map<std::string, std::string> byItem;
  for (const fs::path& path : recipes) {
    fs::path relative = fs::relative(path, folder);
    // "walk/run.txt" becomes GAME/ANIS/WALK/RUN.ANI.
    relative.replace_extension(".ANI");
    std::string item = "GAME/ANIS/" + relative.generic_string();
    for (char& ch : item) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    // Upper case can make two files collide: "run.txt" and "Run.txt" on a case-sensitive disk both
    // give RUN.ANI.
    if (!byItem.emplace(item, path.string()).second) {
      error = path.string() + ": " + item + " is already made by " + byItem[item];
      return false;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened has its fail bit set without reaching the end, so it is
    // reported here and not as a recipe without commands.
    if (!in.good() && !in.eof()) {
      error = path.string() + ": cannot be read";
      return false;
    }
    std::vector<BYTE> bytes;
    if (!AniRecipe_Compile(text, path.string(), bytes, error)) return false;
    planned.emplace_back(item, std::string(bytes.begin(), bytes.end()));
  }
  out.insert(out.end(), planned.begin(), planned.end());
  return true;
}

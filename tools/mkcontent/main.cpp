// mkcontent: draws the placeholder image sets and synthesises the sounds that content/images.tsv and
// content/sounds.tsv list, into the staging folder of the archive, the same bytes on every run.
//
//   mkcontent --stage FOLDER [--images images.tsv] [--sounds sounds.tsv] [--levels FOLDER]
//             [--anis FOLDER] [--fixtures FOLDER] [--missing FILE]
//   mkcontent --prefs FOLDER    (the preference-store fixtures of the profile loaders and score tables)
//   mkcontent --fixtures FOLDER (alone: the server replies of the online tests, in FOLDER/net)
//   mkcontent --bad-sounds FOLDER
//
// Words come from captions.tsv and helppages.tsv beside the images table (Captions.h). --missing
// writes the frames no rule draws, one "SET FRAME" a line (empty when there are none).
//
// The levels folder holds track<t>.tsv, one level file per row, and track<t>/LEVEL<nn>.FIF, whole
// level files that replace the generated ones. With --fixtures, the damaged level files of the
// fixture set are written there too. The anis folder holds the animation programs' text recipes
// (AniRecipes.h), compiled into GAME/ANIS.
//
// Both tables are checked whole, and every item planned against what the folder already holds,
// before the first file is written: a bad line or a clash leaves the folder as it was.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "AniRecipes.h"
#include "BadSounds.h"
#include "SoundSynth.h"
#include "Captions.h"
#include "ContentTables.h"
#include "GeneratedImages.h"
#include "NetFixtures.h"
#include "Placeholder.h"
#include "base/platform/PrefStore.h"

namespace {

namespace fs = std::filesystem;

bool WriteFile(const fs::path& path, const std::vector<BYTE>& bytes);

int Usage() {
  std::fprintf(stderr,
               "usage: mkcontent --stage FOLDER [--images images.tsv] [--sounds sounds.tsv] [--levels FOLDER]\n"
               "                 [--anis FOLDER] [--fixtures FOLDER] [--missing FILE]\n"
               "       mkcontent --prefs FOLDER\n"
               "       mkcontent --fixtures FOLDER\n"
               "       mkcontent --bad-sounds FOLDER\n");
  return 2;
}

// The damaged sound fixtures, written into their own folder with a list of the edits.
int WriteBadSounds(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "mkcontent: cannot make %s: %s\n", folder.c_str(), ec.message().c_str());
    return 1;
  }
  std::string list;
  for (const BadSound& bad : BadSounds_Make()) {
    if (!WriteFile(folder / bad.file, bad.bytes)) {
      std::fprintf(stderr, "mkcontent: cannot write %s\n", (folder / bad.file).c_str());
      return 1;
    }
    list += bad.file + "\t" + bad.edit + "\n";
  }
  const std::vector<BYTE> text(list.begin(), list.end());
  return WriteFile(folder / "EDITS.txt", text) ? 0 : 1;
}

bool ReadText(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The frame number the image loader reads from an item name: the first run of digits, 0 without.
int FrameNumberOf(const std::string& stem) {
  size_t i = 0;
  while (i < stem.size() && !std::isdigit(static_cast<unsigned char>(stem[i]))) ++i;
  int n = 0;
  for (; i < stem.size() && std::isdigit(static_cast<unsigned char>(stem[i])) && n < 100000; ++i)
    n = n * 10 + (stem[i] - '0');
  return n;
}

bool IsFrameType(const std::string& ext) {
  static const std::set<std::string> kTypes = {"BMP", "PCX", "RID", "PID", "JPG", "PNG", "JP2", "TGA", "FIM"};
  return kTypes.count(Upper(ext)) > 0;
}

struct Planned {
  fs::path path;
  const ContentImageLine* image = nullptr;
  ContentFrame frame;
  const ContentSoundLine* sound = nullptr;
  std::string text;  // a level file's bytes
};

// The level files of the levels folder, by archive item: each row of each track<t>.tsv, then the
// whole files of track<t>/ in their place. False with a message on the first bad table or name.
bool PlanLevels(const fs::path& folder, std::vector<std::pair<std::string, std::string>>& out,
                std::string& damagedMapId) {
  std::error_code ec;
  std::vector<fs::path> entries;
  for (const auto& e : fs::directory_iterator(folder, ec)) entries.push_back(e.path());
  if (ec) {
    std::fprintf(stderr, "mkcontent: cannot read %s: %s\n", folder.c_str(), ec.message().c_str());
    return false;
  }
  std::sort(entries.begin(), entries.end());
  std::map<std::string, std::string> items;
  for (const fs::path& path : entries) {
    const std::string name = path.filename().string();
    int track = 0;
    char tail[8] = "";
    if (std::sscanf(name.c_str(), "track%d.%7s", &track, tail) != 2 || std::string(tail) != "tsv") continue;
    std::string text, error;
    std::vector<ContentLevelLine> levels;
    if (!ReadText(path.string(), text) || !ContentTables_ParseLevels(text, path.string(), levels, error)) {
      std::fprintf(stderr, "mkcontent: %s\n", error.empty() ? ("cannot read " + path.string()).c_str() : error.c_str());
      return false;
    }
    for (const ContentLevelLine& level : levels) {
      items[ContentTables_LevelItem(track, level.level)] = ContentTables_LevelFif(level);
      // The fixture set's level with map id 0: the first level of track 2 with its map id taken away.
      if (track == 2 && level.level == 1) {
        ContentLevelLine bad = level;
        bad.keys.erase(std::remove_if(bad.keys.begin(), bad.keys.end(), [](const auto& k) { return k.first == "MapID"; }),
                       bad.keys.end());
        bad.keys.emplace_back("MapID", "0");
        damagedMapId = ContentTables_LevelFif(bad);
      }
    }
    const fs::path whole = folder / ("track" + std::to_string(track));
    if (!fs::is_directory(whole, ec)) continue;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(whole, ec)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      int level = 0;
      char ext[8] = "";
      if (std::sscanf(Upper(file.filename().string()).c_str(), "LEVEL%d.%7s", &level, ext) != 2 ||
          std::string(ext) != "FIF" || level < 1 || level > 99) {
        std::fprintf(stderr, "mkcontent: %s is not a level file LEVEL<nn>.FIF\n", file.c_str());
        return false;
      }
      if (!ReadText(file.string(), items[ContentTables_LevelItem(track, level)])) {
        std::fprintf(stderr, "mkcontent: cannot read %s\n", file.c_str());
        return false;
      }
    }
  }
  out.assign(items.begin(), items.end());
  return true;
}

// Frames the staging folder already holds (hand-written items), by folder: a generated frame with
// the same number would make the loader keep only one of the two.
std::string ExistingFrame(const fs::path& folder, int n) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return {};
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file()) continue;
    const fs::path name = entry.path().filename();
    const std::string ext = name.extension().string();
    if (ext.size() < 2 || !IsFrameType(ext.substr(1))) continue;
    if (FrameNumberOf(name.stem().string()) == n) return entry.path().string();
  }
  return {};
}

// The damaged map fixtures, each made from a staged good item by the edit its first line tells:
// a plots file naming 30 plots, a plot with 33 path points and a layout with model 49.
std::vector<std::pair<fs::path, std::string>> PlanMapFixtures(const fs::path& stage, const fs::path& bad) {
  std::vector<std::pair<fs::path, std::string>> out;
  std::string text;
  if (ReadText((stage / "MAPS" / "PLOTS" / "PLOTS06.FIF").string(), text)) {
    std::string more = "# Damaged: map 06 with NumPlots 30 and six sections past the 24 that are read.\n" + text;
    const size_t at = more.find("NumPlots=24");
    if (at != std::string::npos) more.replace(at, 11, "NumPlots=30");
    for (int i = 25; i <= 30; ++i)
      more += "[Plot " + std::to_string(i) + "]\nxMap=" + std::to_string(60 * (i - 24)) + "\nyMap=600\n";
    out.emplace_back(bad / "PLOTSNUMPLOTS30.FIF", more);
  }
  if (ReadText((stage / "MAPS" / "PLOTS" / "PLOTS03.FIF").string(), text)) {
    // Damaged: the first plot of map 03 alone, with a route of 33 points.
    std::string one = "# Damaged: the first plot of map 03 alone, with a route of 33 points.\n[Plots]\nNumPlots=1\n";
    const size_t start = text.find("[Plot 1]");
    const size_t path = text.find("xPath1=", start);
    if (start != std::string::npos && path != std::string::npos) {
      one += text.substr(start, path - start);
      for (int j = 1; j <= 33; ++j)
        one += "xPath" + std::to_string(j) + "=" + std::to_string(100 + j) + "\nyPath" + std::to_string(j) + "=" +
               std::to_string(640 - j) + "\n";
      out.emplace_back(bad / "PLOTS33PATHPOINTS.FIF", one);
    }
  }
  if (ReadText((stage / "MAPS" / "TRACKS" / "TRACK1" / "LAYOUTS" / "LAYOUT01.FIF").string(), text)) {
    std::string layout = "# Damaged: track 1's first layout with its first model 1 made 49.\n" + text;
    const size_t at = layout.find("Model=1\n");
    if (at != std::string::npos) {
      layout.replace(at, 8, "Model=49\n");
      out.emplace_back(bad / "LAYOUTMODEL49.FIF", layout);
    }
  }
  return out;
}

bool WriteFile(const fs::path& path, const std::vector<BYTE>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

// The server replies the online tests play back, in FOLDER/net, with a list of what each holds.
int WriteNetFixtures(const fs::path& folder) {
  const std::vector<NetFixture> fixtures = NetFixtures_Replies();
  if (fixtures.empty()) {
    std::fprintf(stderr, "mkcontent: the scrambler refused a server reply fixture\n");
    return 1;
  }
  const fs::path net = folder / "net";
  std::error_code ec;
  fs::create_directories(net / "bad", ec);
  if (ec) {
    std::fprintf(stderr, "mkcontent: cannot make %s: %s\n", (net / "bad").c_str(), ec.message().c_str());
    return 1;
  }
  std::string list;
  for (const NetFixture& f : fixtures) {
    if (!WriteFile(net / f.file, std::vector<BYTE>(f.bytes.begin(), f.bytes.end()))) {
      std::fprintf(stderr, "mkcontent: cannot write %s\n", (net / f.file).c_str());
      return 1;
    }
    list += f.file + "\t" + f.about + "\n";
  }
  if (!WriteFile(net / "EDITS.txt", std::vector<BYTE>(list.begin(), list.end()))) {
    std::fprintf(stderr, "mkcontent: cannot write %s\n", (net / "EDITS.txt").c_str());
    return 1;
  }
  std::printf("mkcontent: %zu server reply fixtures in %s\n", fixtures.size(), net.c_str());
  return 0;
}

// The preference stores the profile loaders are tested on: profiles.preferences with three profiles,
// "NumUsers" 7 and status texts of every length; scores.preferences with one stored score table of
// 12 rows; and in bad/ one damaged value per file.
int WritePrefFixtures(const fs::path& folder) {
  using Values = std::map<std::string, std::string>;
  Values good = {{"Misc:NumUsers", "7"}, {"Misc:DefaultUserGuid", "A1-B2"}};
  const char* statuses[] = {"01232323232323232323232323232323232323232323232323",  // 50 characters
                            "0123",                                                 // short: padded with '0'
                            "01x3y2zzzz"};                                          // non-digits
  for (int user = 0; user < 3; ++user) {
    const std::string section = "User" + std::to_string(user) + ":";
    good[section + "Name"] = "Player " + std::to_string(user + 1);
    good[section + "Guid"] = user == 0 ? "A1-B2" : "C3-D" + std::to_string(user);
    good[section + "AllTips"] = "010203040506070809101112131415161718192021222324252627282930313233343536";
    good[section + "AllLevelStatus_Track2"] = statuses[user];
    good[section + "AllLevelStatus_Track" + std::to_string(user + 3)] = statuses[(user + 1) % 3];
  }
  const std::map<std::string, Values> bad = {
      {"longkey", {{"User0:" + std::string(64, 'K'), "1"}, {"Misc:NumUsers", "1"}, {"User0:Name", "Kim"}}},
      {"numusers-negative", {{"Misc:NumUsers", "-1"}, {"User0:Name", "Kim"}}},
      {"status-letters", {{"Misc:NumUsers", "1"}, {"User0:Name", "Kim"}, {"User0:AllLevelStatus_Track2", "abcdefgh"}}},
      {"tips-short", {{"Misc:NumUsers", "1"}, {"User0:Name", "Kim"}, {"User0:AllTips", "123"}}},
      {"scores-unscrambled", {{std::string("Scores:") + NetFixtures_StoredBoard(), NetFixtures_DamagedStoredTable()}}},
  };
  const Values scores = {{std::string("Scores:") + NetFixtures_StoredBoard(), NetFixtures_StoredTable(12)}};
  for (const auto& [name, values] : bad)
    for (const auto& [key, value] : values)
      if (value.empty()) {
        std::fprintf(stderr, "mkcontent: the scrambler refused the stored score fixture\n");
        return 1;
      }
  if (scores.begin()->second.empty()) {
    std::fprintf(stderr, "mkcontent: the scrambler refused the stored score fixture\n");
    return 1;
  }
  std::error_code ec;
  fs::create_directories(folder / "bad", ec);
  if (ec) {
    std::fprintf(stderr, "mkcontent: cannot make %s: %s\n", (folder / "bad").c_str(), ec.message().c_str());
    return 1;
  }
  const auto write = [](const fs::path& path, const Values& values) {
    const std::string text = CPrefStore::Serialize(values);
    return WriteFile(path, std::vector<BYTE>(text.begin(), text.end()));
  };
  bool ok = write(folder / "profiles.preferences", good) && write(folder / "scores.preferences", scores);
  for (const auto& [name, values] : bad) ok = ok && write(folder / "bad" / (name + ".preferences"), values);
  if (!ok) {
    std::fprintf(stderr, "mkcontent: cannot write the preference fixtures in %s\n", folder.c_str());
    return 1;
  }
  std::printf("mkcontent: %zu preference fixtures in %s\n", bad.size() + 2, folder.c_str());
  return 0;
}

// The words tables beside the images table: captions.tsv (optional) and helppages.tsv (optional, the
// pages of "GAME_TIPS", sized from that set's line).
bool PlanWords(const std::string& imagesPath, const std::vector<ContentImageLine>& images) {
  const fs::path folder = fs::path(imagesPath).parent_path();
  std::vector<CaptionLine> lines;
  std::string text, error;
  const fs::path captions = folder / "captions.tsv";
  std::error_code ec;
  if (fs::exists(captions, ec)) {
    if (!ReadText(captions.string(), text)) {
      std::fprintf(stderr, "mkcontent: cannot read %s\n", captions.c_str());
      return false;
    }
    if (!Captions_Parse(text, captions.string(), lines, error)) {
      std::fprintf(stderr, "mkcontent: %s\n", error.c_str());
      return false;
    }
  }
  const fs::path pages = folder / "helppages.tsv";
  if (fs::exists(pages, ec)) {
    int width = 700, height = 500;
    for (const ContentImageLine& line : images)
      if (line.set == "GAME_TIPS") {
        width = line.width;
        height = line.height;
      }
    if (!ReadText(pages.string(), text)) {
      std::fprintf(stderr, "mkcontent: cannot read %s\n", pages.c_str());
      return false;
    }
    if (!Captions_ParseHelpPages(text, pages.string(), width, height, lines, error)) {
      std::fprintf(stderr, "mkcontent: %s\n", error.c_str());
      return false;
    }
  }
  Captions_Use(std::move(lines), {});
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string stage, imagesPath, soundsPath, levelsPath, anisPath, fixturesPath, missingPath;
  if (argc == 3 && std::strcmp(argv[1], "--bad-sounds") == 0) return WriteBadSounds(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--prefs") == 0) return WritePrefFixtures(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--fixtures") == 0) return WriteNetFixtures(argv[2]);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    if (arg == "--stage") {
      stage = argv[++i];
    } else if (arg == "--images") {
      imagesPath = argv[++i];
    } else if (arg == "--sounds") {
      soundsPath = argv[++i];
    } else if (arg == "--levels") {
      levelsPath = argv[++i];
    } else if (arg == "--anis") {
      anisPath = argv[++i];
    } else if (arg == "--fixtures") {
      fixturesPath = argv[++i];
    } else if (arg == "--missing") {
      missingPath = argv[++i];
    } else {
      return Usage();
    }
  }
  if (stage.empty() || (imagesPath.empty() && soundsPath.empty() && levelsPath.empty() && anisPath.empty()))
    return Usage();

  std::vector<ContentImageLine> images;
  std::vector<ContentSoundLine> sounds;
  std::string text, error;
  if (!imagesPath.empty()) {
    if (!ReadText(imagesPath, text)) {
      std::fprintf(stderr, "mkcontent: cannot read %s\n", imagesPath.c_str());
      return 1;
    }
    if (!ContentTables_ParseImages(text, imagesPath, images, error)) {
      std::fprintf(stderr, "mkcontent: %s\n", error.c_str());
      return 1;
    }
    // The building pictures come with the table, sized from the game's building table.
    for (ContentImageLine& line : HouseImages_Lines()) images.push_back(std::move(line));
    for (ContentImageLine& line : ScreenPictures_Lines()) images.push_back(std::move(line));
    for (ContentImageLine& line : MailZoom_Lines()) images.push_back(std::move(line));
    if (!PlanWords(imagesPath, images)) return 1;
  }
  if (!soundsPath.empty()) {
    if (!ReadText(soundsPath, text)) {
      std::fprintf(stderr, "mkcontent: cannot read %s\n", soundsPath.c_str());
      return 1;
    }
    SoundSynth_SetContentDir(fs::path(soundsPath).parent_path().string());
    if (!ContentTables_ParseSounds(text, soundsPath, sounds, error)) {
      std::fprintf(stderr, "mkcontent: %s\n", error.c_str());
      return 1;
    }
  }

  std::vector<std::pair<std::string, std::string>> levelFiles;
  std::string damagedMapId;
  if (!levelsPath.empty() && !PlanLevels(levelsPath, levelFiles, damagedMapId)) return 1;

  std::vector<std::pair<std::string, std::string>> aniFiles;
  if (!anisPath.empty() && !AniRecipes_Plan(anisPath, aniFiles, error)) {
    std::fprintf(stderr, "mkcontent: %s\n", error.c_str());
    return 1;
  }

  const fs::path root = stage;
  std::vector<Planned> plan;
  // Whole files made from text: the level files and the compiled animation programs.
  for (const auto* files : {&levelFiles, &aniFiles}) {
    const char* kind = files == &levelFiles ? "level file" : "animation program";
    for (const auto& [item, text] : *files) {
      const fs::path path = root / item;
      std::error_code ec;
      if (fs::exists(path, ec)) {
        std::fprintf(stderr, "mkcontent: the %s %s is already in the staging folder\n", kind, path.c_str());
        return 1;
      }
      Planned p;
      p.path = path;
      p.text = text;
      plan.push_back(p);
    }
  }
  if (!fixturesPath.empty() && !damagedMapId.empty()) {
    Planned p;
    p.path = fs::path(fixturesPath) / "bad" / "LEVELMAPID0.FIF";
    p.text = damagedMapId;
    plan.push_back(p);
  }
  size_t mapFixtures = 0;
  if (!fixturesPath.empty()) {
    for (auto& [path, text] : PlanMapFixtures(root, fs::path(fixturesPath) / "bad")) {
      Planned p;
      p.path = path;
      p.text = text;
      plan.push_back(p);
      ++mapFixtures;
    }
  }
  for (const ContentImageLine& line : images) {
    const fs::path folder = root / (line.folder.empty() ? ContentTables_SetFolder(line.set) : line.folder);
    for (const ContentFrame& frame : line.frames) {
      const std::string clash = line.prefix.empty() ? ExistingFrame(folder, frame.number) : std::string();
      if (!clash.empty()) {
        std::fprintf(stderr, "mkcontent: %s:%d: frame %d of %s is already in the staging folder as %s\n",
                     imagesPath.c_str(), line.line, frame.number, line.set.c_str(), clash.c_str());
        return 1;
      }
      const std::string item = line.item.empty() ? ContentTables_FrameItem(frame, line.prefix) : line.item;
      plan.push_back(Planned{folder / (item + "." + line.format), &line, frame, nullptr, {}});
    }
  }
  for (const ContentSoundLine& sound : sounds) {
    const fs::path base = root / ContentTables_SoundPath(sound.name);
    for (const char* ext : {".WAV", ".OGG"}) {
      fs::path other = base;
      other += ext;
      std::error_code ec;
      if (fs::exists(other, ec)) {
        std::fprintf(stderr, "mkcontent: %s:%d: %s is already in the staging folder as %s\n", soundsPath.c_str(),
                     sound.line, sound.name.c_str(), other.c_str());
        return 1;
      }
    }
    fs::path path = base;
    path += "." + sound.format;
    plan.push_back(Planned{path, nullptr, {}, &sound, {}});
  }

  // The sounds are played on a thread of their own while the pictures are drawn: the two take
  // about as long, and each writes only its own items.
  std::vector<std::vector<BYTE>> soundBytes(sounds.size());
  std::vector<std::string> soundErrors(sounds.size());
  std::jthread soundThread([&] {
    for (size_t i = 0; i < sounds.size(); ++i) soundBytes[i] = SoundSynth_Make(sounds[i], soundErrors[i]);
  });
  std::vector<BYTE> bytes;
  for (const Planned& item : plan) {
    std::error_code ec;
    fs::create_directories(item.path.parent_path(), ec);
    if (ec) {
      std::fprintf(stderr, "mkcontent: cannot make %s: %s\n", item.path.parent_path().c_str(), ec.message().c_str());
      return 1;
    }
    if (item.image) {
      if (!Placeholder_Encode(Placeholder_Frame(*item.image, item.frame), item.image->format, bytes)) {
        std::fprintf(stderr, "mkcontent: the %s encoder failed on %s\n", item.image->format.c_str(),
                     item.path.c_str());
        return 1;
      }
    } else if (item.sound) {
      if (soundThread.joinable()) soundThread.join();
      const size_t index = size_t(item.sound - sounds.data());
      const std::string& why = soundErrors[index];
      bytes = std::move(soundBytes[index]);
      if (bytes.empty()) {
        std::fprintf(stderr, "mkcontent: %s:%d: %s: %s\n", soundsPath.c_str(), item.sound->line,
                     item.sound->name.c_str(), why.empty() ? "the encoder failed" : why.c_str());
        return 1;
      }
    } else {
      bytes.assign(item.text.begin(), item.text.end());
    }
    if (!WriteFile(item.path, bytes)) {
      std::fprintf(stderr, "mkcontent: cannot write %s\n", item.path.c_str());
      return 1;
    }
  }
  // Frames no rule could draw show the missing-picture marker; the list says which they are.
  if (!missingPath.empty()) {
    std::string list;
    for (const std::string& missing : Placeholder_Missing()) list += missing + "\n";
    if (!WriteFile(missingPath, std::vector<BYTE>(list.begin(), list.end()))) {
      std::fprintf(stderr, "mkcontent: cannot write %s\n", missingPath.c_str());
      return 1;
    }
  }
  if (!Placeholder_Missing().empty())
    std::printf("mkcontent: %zu frames have no drawing rule and show the missing-picture marker\n",
                Placeholder_Missing().size());
  std::printf("mkcontent: %zu frames, %zu sounds, %zu level files and %zu animation programs in %s\n",
              plan.size() - sounds.size() - levelFiles.size() - aniFiles.size() - mapFixtures -
                  (fixturesPath.empty() || damagedMapId.empty() ? 0 : 1),
              sounds.size(), levelFiles.size(), aniFiles.size(), stage.c_str());
  return 0;
}

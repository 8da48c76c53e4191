// mkcontent: draws the placeholder image sets and synthesises the sounds that content/images.tsv and
// content/sounds.tsv list, into the staging folder of the archive, the same bytes on every run.
//
//   mkcontent --stage FOLDER [--images images.tsv] [--sounds sounds.tsv]
//   mkcontent --prefs FOLDER    (the preference-store fixtures of the profile loaders)
//
// Both tables are checked whole, and every item planned against what the folder already holds,
// before the first file is written: a bad line or a clash leaves the folder as it was.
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
#include <vector>

#include "ContentTables.h"
#include "Placeholder.h"
#include "base/platform/PrefStore.h"

namespace {

namespace fs = std::filesystem;

int Usage() {
  std::fprintf(stderr, "usage: mkcontent --stage FOLDER [--images images.tsv] [--sounds sounds.tsv]\n"
                       "       mkcontent --prefs FOLDER\n");
  return 2;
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
};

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

bool WriteFile(const fs::path& path, const std::vector<BYTE>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

// The preference stores the profile loaders are tested on: profiles.preferences with three profiles,
// "NumUsers" 7 and status texts of every length, and in bad/ one damaged value per file.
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
  };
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
  bool ok = write(folder / "profiles.preferences", good);
  for (const auto& [name, values] : bad) ok = ok && write(folder / "bad" / (name + ".preferences"), values);
  if (!ok) {
    std::fprintf(stderr, "mkcontent: cannot write the preference fixtures in %s\n", folder.c_str());
    return 1;
  }
  std::printf("mkcontent: %zu preference fixtures in %s\n", bad.size() + 1, folder.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--prefs") == 0) return WritePrefFixtures(argv[2]);
  std::string stage, imagesPath, soundsPath;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    if (arg == "--stage") {
      stage = argv[++i];
    } else if (arg == "--images") {
      imagesPath = argv[++i];
    } else if (arg == "--sounds") {
      soundsPath = argv[++i];
    } else {
      return Usage();
    }
  }
  if (stage.empty() || (imagesPath.empty() && soundsPath.empty())) return Usage();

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
  }
  if (!soundsPath.empty()) {
    if (!ReadText(soundsPath, text)) {
      std::fprintf(stderr, "mkcontent: cannot read %s\n", soundsPath.c_str());
      return 1;
    }
    if (!ContentTables_ParseSounds(text, soundsPath, sounds, error)) {
      std::fprintf(stderr, "mkcontent: %s\n", error.c_str());
      return 1;
    }
  }

  const fs::path root = stage;
  std::vector<Planned> plan;
  for (const ContentImageLine& line : images) {
    const fs::path folder = root / ContentTables_SetFolder(line.set);
    for (const ContentFrame& frame : line.frames) {
      const std::string clash = ExistingFrame(folder, frame.number);
      if (!clash.empty()) {
        std::fprintf(stderr, "mkcontent: %s:%d: frame %d of %s is already in the staging folder as %s\n",
                     imagesPath.c_str(), line.line, frame.number, line.set.c_str(), clash.c_str());
        return 1;
      }
      plan.push_back(Planned{folder / (ContentTables_FrameItem(frame) + "." + line.format), &line, frame, nullptr});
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
    plan.push_back(Planned{path, nullptr, {}, &sound});
  }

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
    } else {
      bytes = Placeholder_Sound(*item.sound);
    }
    if (!WriteFile(item.path, bytes)) {
      std::fprintf(stderr, "mkcontent: cannot write %s\n", item.path.c_str());
      return 1;
    }
  }
  std::printf("mkcontent: %zu frames and %zu sounds in %s\n", plan.size() - sounds.size(), sounds.size(),
              stage.c_str());
  return 0;
}

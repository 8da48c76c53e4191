// The generated image lines. The building pictures by model: base frames for every model, the job
// and effect kinds only for the models that show them, and model 1's demolition standing in for
// the models without their own.
#include "GeneratedImages.h"

#include <string>

#include "game/town/HouseData.h"

namespace {

constexpr int kNumModels = 49;

struct Kind {
  const char* suffix;  // "" for the base frames
  int first, last;     // frames
  bool (*has)(int model);
};

bool Any(int) { return true; }
bool Built(int model) { return model >= 1; }
bool Houses(int model) { return model >= 1 && model <= 6; }
bool Animated(int model) { return model == 2 || model == 16 || model >= 46; }
bool PowerPlants(int model) { return model >= 37 && model <= 40; }
// Whole demolitions: the lot, the first house, the monument and the power plants.
bool FullDemolish(int model) { return model == 0 || model == 1 || model == 21 || PowerPlants(model); }
// The first four frames only, the rest from model 1; 33-36 have none at all.
bool ShortDemolish(int model) { return !FullDemolish(model) && (model < 33 || model > 36); }

constexpr Kind kThemed[] = {
    {"", 0, 4, Any},
    {"_CONSTRUCT", 0, 7, Built},
    {"_DEMOLISH", 0, 7, FullDemolish},
    {"_DEMOLISH", 0, 3, ShortDemolish},
    {"_LANDSCAPE", 1, 3, Houses},
    {"_LANDSCAPEGLOW", 1, 3, Houses},
    {"_RESTORE", 1, 4, Houses},
    {"_ANI", 1, 4, Animated},
    {"_POWERON", 1, 6, PowerPlants},
    {"_POWEROFF", 1, 6, PowerPlants},
    {"_UPGRADE", 1, 4, Houses},
};

constexpr Kind kCommon[] = {
    {"_PAINT", 1, 6, Houses},
    {"_PAINTGLOW", 1, 6, Houses},
    {"_UPGRADE", 1, 4, Houses},
    {"_SAVER", 1, 4, Houses},
};

ContentImageLine Line(const std::string& set, const std::string& folder, const Kind& kind, int width, int height) {
  ContentImageLine line;
  line.set = set;
  line.folder = folder;
  for (int n = kind.first; n <= kind.last; ++n) line.frames.push_back(ContentFrame{n, 0});
  line.width = width;
  line.height = height;
  line.format = "PNG";
  return line;
}

// "MAPS_HOUSES_NORMAL_HOUSE1_CONSTRUCT" -> "MAPS/HOUSES/NORMAL/HOUSE1/CONSTRUCT"
std::string PathOf(std::string set) {
  for (char& c : set)
    if (c == '_') c = '/';
  return set;
}

}  // namespace

std::vector<ContentImageLine> HouseImages_Lines() {
  std::vector<ContentImageLine> lines;
  for (int model = 0; model < kNumModels; ++model) {
    int width = 0, height = 0, offset = 0;
    if (!HD_GetModelRectInfo(model, &width, &height, &offset) || width <= 0 || height <= 0) continue;
    const std::string themed = "MAPS_HOUSES_NORMAL_HOUSE" + std::to_string(model);
    for (const Kind& kind : kThemed)
      if (kind.has(model)) {
        const std::string set = themed + kind.suffix;
        lines.push_back(Line(set, PathOf(set), kind, width, height));
      }
    const std::string common = "GAME_HOUSES_MODELS_COMMON_HOUSE" + std::to_string(model);
    for (const Kind& kind : kCommon)
      if (kind.has(model)) lines.push_back(Line(common + kind.suffix, {}, kind, width, height));
  }
  return lines;
}

std::vector<ContentImageLine> ScreenPictures_Lines() {
  ContentImageLine play;
  play.set = "PLAY_SCREENS_PLAY";
  play.folder = "PLAY/SCREENS";
  play.item = "PLAY";
  play.frames.push_back(ContentFrame{0, 0});
  play.width = 1024;
  play.height = 768;
  play.format = "JPG";
  play.opaque = true;
  ContentImageLine logo = play;
  logo.set = "LOGO_SCREENS_LOGO";
  logo.folder = "LOGO/SCREENS";
  logo.item = "LOGO";
  ContentImageLine logo2 = play;
  logo2.set = "LOGO2_SCREENS_LOGO2";
  logo2.folder = "LOGO2/SCREENS";
  logo2.item = "LOGO2";
  logo2.format = "PNG";
  return {play, logo, logo2};
}

std::vector<ContentImageLine> MailZoom_Lines() {
  // The envelope (or check) grows on its way from the house until it is the size of the cover
  // that fades in over it, so the letter seems to open out of it.
  constexpr int kFirstW = 64, kFirstH = 48, kCoverW = 560, kCoverH = 240, kFrames = 30;
  std::vector<ContentImageLine> lines;
  for (const char* set : {"GAME_HOUSES_ICONS_MAIL_ZOOM", "GAME_HOUSES_ICONS_ROYALTYCHECK_ZOOM"})
    for (int n = 1; n <= kFrames; ++n) {
      ContentImageLine line;
      line.set = set;
      line.frames.push_back(ContentFrame{n, 0});
      line.width = kFirstW + (kCoverW - kFirstW) * (n - 1) / (kFrames - 1);
      line.height = kFirstH + (kCoverH - kFirstH) * (n - 1) / (kFrames - 1);
      line.format = "PNG";
      lines.push_back(line);
    }
  return lines;
}

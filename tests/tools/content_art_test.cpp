// The drawn pictures of the sample content as the game composes them: house paint that lies
// exactly on the house's walls, construction that ends on the finished building, owner, rundown
// and dark pictures told apart, faces whose blink changes only the eyes, plot icons that pop in
// and settle, and map grounds whose pads and roads sit where the plot files put the plots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "devices/display/ImageKit.h"

// A namespace of its own keeps these helpers apart from their neighbours in a unity build.
namespace content_art_test {
namespace {

namespace fs = std::filesystem;

const fs::path kStage = ARDV_BINARY_DIR "/content/stage";

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
  bool operator<(const Rgb& o) const { return r != o.r ? r < o.r : g != o.g ? g < o.g : b < o.b; }
};
constexpr Rgb kMagenta = {255, 0, 255};

// A staged PNG as rows of colours from the top.
struct Picture {
  int w = 0, h = 0;
  std::vector<Rgb> px;
  Rgb At(int x, int y) const { return px[size_t(y) * w + x]; }
  bool Keyed(int x, int y) const { return At(x, y) == kMagenta; }
  int Drawn() const {
    int n = 0;
    for (const Rgb& c : px) n += !(c == kMagenta);
    return n;
  }
};

Picture Load(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  Picture p;
  CxImage image(reinterpret_cast<const BYTE*>(bytes.data()), DWORD(bytes.size()), CxImage::kFormatPng);
  EXPECT_TRUE(image.IsValid()) << path;
  if (!image.IsValid()) return p;
  p.w = int(image.GetWidth());
  p.h = int(image.GetHeight());
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      const RGBQUAD c = image.GetPixelColor(x, p.h - 1 - y);
      p.px.push_back({c.rgbRed, c.rgbGreen, c.rgbBlue});
    }
  return p;
}

fs::path Themed(int model, const std::string& rest) {
  return kStage / "MAPS/HOUSES/NORMAL" / ("HOUSE" + std::to_string(model)) / rest;
}
fs::path Common(int model, const std::string& rest) {
  return kStage / "GAME/IMAGES/HOUSES/MODELS/COMMON" / ("HOUSE" + std::to_string(model)) / rest;
}

int Luminance(const Picture& p) {
  long sum = 0, n = 0;
  for (const Rgb& c : p.px)
    if (!(c == kMagenta)) sum += (c.r * 30 + c.g * 59 + c.b * 11) / 100, ++n;
  return n ? int(sum / n) : 0;
}

TEST(ContentArtHouses, PaintCoversOnlyTheHousesOwnWallsInOneColourPerCode) {
  for (int model = 1; model <= 6; ++model) {
    const Picture base = Load(Themed(model, "01.PNG"));
    std::set<Rgb> colours;
    for (int code = 1; code <= 6; ++code) {
      const Picture paint = Load(Common(model, "PAINT/0" + std::to_string(code) + ".PNG"));
      ASSERT_EQ(paint.w, base.w);
      ASSERT_EQ(paint.h, base.h);
      // Walls are a large share of a house: an overlay of a few pixels would paint nothing.
      EXPECT_GT(paint.Drawn(), base.Drawn() / 6) << "model " << model << " code " << code;
      std::set<Rgb> used;
      for (int y = 0; y < paint.h; ++y)
        for (int x = 0; x < paint.w; ++x)
          if (!paint.Keyed(x, y)) {
            used.insert(paint.At(x, y));
            ASSERT_FALSE(base.Keyed(x, y)) << "paint outside the house, model " << model << " at " << x << "," << y;
          }
      ASSERT_EQ(used.size(), 1u) << "model " << model << " code " << code;
      colours.insert(*used.begin());
    }
    EXPECT_EQ(colours.size(), 6u) << "model " << model;
  }
}

TEST(ContentArtHouses, OwnerRundownAndDarkPicturesDifferFromTheTownsOwn) {
  for (int model : {0, 1, 3, 6, 8, 16, 24, 37, 45, 48}) {
    SCOPED_TRACE("model " + std::to_string(model));
    const Picture town = Load(Themed(model, "00.PNG"));
    const Picture player = Load(Themed(model, "01.PNG"));
    const Picture rundown = Load(Themed(model, "02.PNG"));
    const Picture dark = Load(Themed(model, "04.PNG"));
    EXPECT_NE(town.px, player.px);
    EXPECT_NE(town.px, rundown.px);
    EXPECT_LT(Luminance(dark), Luminance(town) * 2 / 3);
    // The key stays where the building is not, so neighbours show through.
    EXPECT_TRUE(town.Keyed(0, 0));
    EXPECT_TRUE(town.Keyed(town.w - 1, 0));
  }
}

TEST(ContentArtHouses, ConstructionRisesAndEndsOnTheFinishedBuilding) {
  for (int model : {1, 5, 9, 20, 27, 38}) {
    SCOPED_TRACE("model " + std::to_string(model));
    const Picture base = Load(Themed(model, "00.PNG"));
    const Picture last = Load(Themed(model, "CONSTRUCT/07.PNG"));
    EXPECT_EQ(last.px, base.px);
    // Each stage up to the scaffold's top shows more of the building in the upper half.
    int previous = -1;
    for (int stage = 1; stage <= 6; ++stage) {
      const Picture p = Load(Themed(model, "CONSTRUCT/0" + std::to_string(stage) + ".PNG"));
      int upper = 0;
      for (int y = 0; y < p.h / 2; ++y)
        for (int x = 0; x < p.w; ++x) upper += !p.Keyed(x, y);
      EXPECT_GE(upper, previous) << "stage " << stage;
      previous = upper;
    }
  }
}

TEST(ContentArtPeople, EveryMoodIsItsOwnFaceAndItsBlinkChangesOnlyTheEyes) {
  const std::vector<fs::path> people = {
      kStage / "GAME/IMAGES/PEOPLE/MAYOR01", kStage / "GAME/IMAGES/PEOPLE/AGENT", kStage / "GAME/IMAGES/PEOPLE/WORKER"};
  std::set<std::vector<Rgb>> normals;
  for (const fs::path& person : people) {
    SCOPED_TRACE(person.string());
    std::set<std::vector<Rgb>> moods;
    for (int mood = 0; mood <= 4; ++mood) {
      const std::string item = "0" + std::to_string(mood) + ".PNG";
      const Picture face = Load(person / item);
      const Picture blink = Load(person / "BLINKS" / item);
      ASSERT_EQ(face.w, blink.w);
      ASSERT_EQ(face.h, blink.h);
      moods.insert(face.px);
      if (mood == 0) normals.insert(face.px);
      int changed = 0;
      for (int y = 0; y < face.h; ++y)
        for (int x = 0; x < face.w; ++x)
          if (!(face.At(x, y) == blink.At(x, y))) {
            ++changed;
            ASSERT_GT(y, face.h / 5) << "mood " << mood << " at " << x << "," << y;
            ASSERT_LT(y, face.h / 2) << "mood " << mood << " at " << x << "," << y;
          }
      EXPECT_GT(changed, 40) << "mood " << mood;
    }
    EXPECT_EQ(moods.size(), 5u);
  }
  EXPECT_EQ(normals.size(), people.size());
}

TEST(ContentArtPeople, TheFifteenAdvisorsLookDifferent) {
  std::set<std::vector<Rgb>> faces;
  for (int id = 1; id <= 15; ++id) {
    const std::string folder = std::string("MAYOR") + (id < 10 ? "0" : "") + std::to_string(id);
    faces.insert(Load(kStage / "GAME/IMAGES/PEOPLE" / folder / (id == 1 ? "00.PNG" : "00-IL.PNG")).px);
  }
  EXPECT_EQ(faces.size(), 15u);
}

TEST(ContentArtIcons, PlotIconsPopInAndSettleOnTheirFinalPicture) {
  for (const char* icon : {"MAIL", "FORSALE/GOLD", "DAMAGED", "COLLECTRENT", "SOLD", "HELPWANTED"}) {
    SCOPED_TRACE(icon);
    const fs::path folder = kStage / "GAME/IMAGES/HOUSES/ICONS" / icon;
    auto frame = [&](int n) { return Load(folder / ((n < 10 ? "0" : "") + std::to_string(n) + ".PNG")); };
    int previous = 0;
    for (int n = 1; n <= 7; ++n) {
      const int drawn = frame(n).Drawn();
      EXPECT_GT(drawn, previous) << "frame " << n;
      previous = drawn;
    }
    const Picture settled = frame(12);
    for (int n = 13; n <= 20; ++n) EXPECT_EQ(frame(n).px, settled.px) << "frame " << n;
  }
}

TEST(ContentArtIcons, DistinctStatesHaveDistinctSymbols) {
  std::map<std::vector<Rgb>, std::string> seen;
  for (const char* icon : {"DAMAGED", "FORSALE/GOLD", "FORSALE/BLUE", "FORSALE/RED", "BUYOFFER", "TAXES", "MAIL",
                           "HELPWANTED", "PARKDIRTY", "ROYALTYCHECK", "SMOKE", "MEDIC", "ROWDY", "BREAKDOWN",
                           "NOTHING", "COLLECTRENT", "COLLECTRENT/GOLD", "SOLD", "REJECTOFFER", "COMPOUND"}) {
    const Picture p = Load(kStage / "GAME/IMAGES/HOUSES/ICONS" / icon / "12.PNG");
    const auto [it, fresh] = seen.emplace(p.px, icon);
    EXPECT_TRUE(fresh) << icon << " looks like " << it->second;
  }
}

// The plot file's map points and first path points.
struct PlotPoint {
  int x, y, roadX, roadY;
};
std::vector<PlotPoint> Plots(const fs::path& file) {
  std::ifstream in(file);
  std::vector<PlotPoint> out;
  std::string line;
  std::map<std::string, int> keys;
  auto flush = [&] {
    if (keys["xMap"] > 0 && keys["yMap"] > 0 && keys["yPath1"] > 30) out.push_back({keys["xMap"], keys["yMap"], keys["xPath1"], keys["yPath1"]});
    keys.clear();
  };
  while (std::getline(in, line)) {
    if (line.rfind("[Plot ", 0) == 0) flush();
    const size_t eq = line.find('=');
    if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
    keys[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
  }
  flush();
  return out;
}

TEST(ContentArtMaps, PadsLieUnderEveryPlotAndRoadsLeadFromTheStreetToThem) {
  for (int map = 1; map <= 4; ++map) {
    SCOPED_TRACE("map " + std::to_string(map));
    const std::string n = "0" + std::to_string(map);
    const Picture ground = Load(kStage / "MAPS/IMAGES/BACKGROUNDS" / ("BACKGROUND" + n + ".PNG"));
    const std::vector<PlotPoint> plots = Plots(kStage / "MAPS/PLOTS" / ("PLOTS" + n + ".FIF"));
    ASSERT_FALSE(plots.empty());
    ASSERT_EQ(ground.w, 1024);
    const Rgb pad = ground.At(plots[0].x, plots[0].y);
    const Rgb road = ground.At(plots[0].roadX, plots[0].roadY - 30);
    EXPECT_FALSE(pad == road);
    // Grass far from every plot and road differs from both.
    std::set<Rgb> grassLike;
    for (const PlotPoint& p : plots) {
      EXPECT_EQ(ground.At(p.x, p.y), pad) << "plot at " << p.x << "," << p.y;
      EXPECT_EQ(ground.At(p.roadX, p.roadY - 30), road) << "road at " << p.roadX;
    }
    for (int y = 48; y < 60; ++y)
      for (int x = 0; x < 1024; x += 64) grassLike.insert(ground.At(x, y));
    EXPECT_EQ(grassLike.count(pad), 0u);
  }
}

// Every plot carries its icon and counter sprites from the start: a state without an icon and a
// count of nothing must leave the lot clear, and a count of one must show.
TEST(ContentArtIcons, NoIconAndNoCountShowNothing) {
  auto frame = [](const char* set, int n) {
    return Load(kStage / "GAME/IMAGES/HOUSES/ICONS" / set / ((n < 10 ? "0" : "") + std::to_string(n) + ".PNG"));
  };
  for (int n = 1; n <= 20; ++n) EXPECT_EQ(frame("NOTHING", n).Drawn(), 0) << "frame " << n;
  for (const char* counter : {"UPGRADES", "SAVERS", "WORKERS", "TECHS"}) {
    EXPECT_EQ(frame(counter, 0).Drawn(), 0) << counter;
    EXPECT_GT(frame(counter, 1).Drawn(), 0) << counter;
  }
}


// The mail reader zooms the envelope (or check) from the house to the middle of the screen and
// fades the letter's cover in over it: the last zoom frame is the cover's size, so no small blank
// envelope shows under the letter while it fades in.
TEST(ContentArtIcons, TheZoomingEnvelopeGrowsIntoTheCover) {
  for (const char* kind : {"MAIL", "ROYALTYCHECK"}) {
    SCOPED_TRACE(kind);
    const fs::path icons = kStage / "GAME/IMAGES/HOUSES/ICONS" / kind;
    const Picture cover = Load(icons / "COVER/00.PNG");
    int width = 0;
    for (int n = 1; n <= 30; ++n) {
      const Picture frame = Load(icons / "ZOOM" / ((n < 10 ? "0" : "") + std::to_string(n) + ".PNG"));
      EXPECT_GE(frame.w, width) << "frame " << n;
      width = frame.w;
      if (n == 30) {
        EXPECT_EQ(frame.w, cover.w);
        EXPECT_EQ(frame.h, cover.h);
        EXPECT_GT(frame.Drawn(), frame.w * frame.h * 9 / 10);
      }
    }
  }
}

// The house menus stamp this picture at one fixed place of their plate, across two of their action
// buttons: it must leave the buttons' board clear.
TEST(ContentArtBar, TheHouseMenusPlatePictureLeavesTheButtonsClear) {
  for (const char* frame : {"01.PNG", "03.PNG"})
    EXPECT_EQ(Load(kStage / "GAME/IMAGES/BAR/MENUS/HOUSE" / frame).Drawn(), 0) << frame;
}

// The game writes a line into its bubble's text rectangle, light words on the advisor's and the
// worker's bubbles and dark blue on the globe guide's: the rectangle must be one flat colour that
// contrasts with those words, inside a rounded frame whose corners are the key.
TEST(ContentArtBubbles, TextRectanglesAreFlatAndContrastWithTheWords) {
  struct Case {
    const char* set;
    int x0, y0, x1, y1;
    bool darkWords;
  };
  const Case cases[] = {{"GAME/IMAGES/BAR/OPP/BUBBLES/SMALL", 17, 9, 250, 80, false},
                        {"GAME/IMAGES/BAR/OPP/BUBBLES/LARGE", 17, 5, 396, 147, false},
                        {"GAME/IMAGES/BAR/OPP/BUBBLES/WORKER", 12, 9, 346, 89, false},
                        {"TRAVEL/IMAGES/BUBBLE", 16, 6, 425, 86, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    for (const char* frame : {"00.PNG", "01.PNG"}) {
      const Picture bubble = Load(kStage / c.set / frame);
      ASSERT_GE(bubble.w, c.x1);
      ASSERT_GE(bubble.h, c.y1);
      EXPECT_TRUE(bubble.Keyed(0, 0) && bubble.Keyed(bubble.w - 1, bubble.h - 1));
      const Rgb inside = bubble.At(c.x0, c.y0);
      int other = 0;
      for (int y = c.y0; y < c.y1; ++y)
        for (int x = c.x0; x < c.x1; ++x) other += !(bubble.At(x, y) == inside);
      EXPECT_EQ(other, 0) << frame;
      const int lum = (inside.r * 30 + inside.g * 59 + inside.b * 11) / 100;
      if (c.darkWords)
        EXPECT_GT(lum, 180) << frame;
      else
        EXPECT_LT(lum, 110) << frame;
    }
  }
}

// The top bar's icons stand on the bar's own colour: each is a symbol on the key, and the looks the
// bar switches between (the three appeal faces, a goal unmet and met) differ.
TEST(ContentArtIcons, TopBarIconsAreDistinctSymbolsOnTheKey) {
  std::set<std::vector<Rgb>> seen;
  for (const char* frame : {"02", "03", "04", "05", "06", "07", "09", "10"}) {
    const Picture icon = Load(kStage / "GAME/IMAGES/TOPBAR/ICONS" / (std::string(frame) + ".PNG"));
    EXPECT_GT(icon.Drawn(), icon.w * icon.h / 10) << frame;
    if (icon.w > 12) {
      EXPECT_TRUE(icon.Keyed(0, 0)) << frame;
    }
    EXPECT_TRUE(seen.insert(icon.px).second) << frame << " looks like another icon";
  }
}

// The lot tab's header is centred on the screen's left edge and the money tab's at x 88, both at
// y 613, the money tab's above it: nothing of the lot tab's may show beside the money tab's, in any
// look of either.
TEST(ContentArtBar, NothingOfTheLotTabsHeaderPeeksOutBesideTheMoneyTab) {
  for (int lotFrame = 2; lotFrame <= 4; ++lotFrame)
    for (int moneyFrame = 2; moneyFrame <= 4; ++moneyFrame) {
      const std::string name = "0" + std::to_string(lotFrame) + ".PNG";
      const Picture lot = Load(kStage / "GAME/IMAGES/BAR/TABS/PLOT" / name);
      const Picture money = Load(kStage / "GAME/IMAGES/BAR/TABS/MONEY" / ("0" + std::to_string(moneyFrame) + ".PNG"));
      int showing = 0;
      for (int y = 0; y < lot.h; ++y)
        for (int x = 0; x < lot.w; ++x) {
          const int sx = x - lot.w / 2, sy = 613 - lot.h / 2 + y;
          if (sx < 0 || lot.Keyed(x, y)) continue;
          const int mx = sx - (88 - money.w / 2), my = sy - (613 - money.h / 2);
          const bool covered = mx >= 0 && my >= 0 && mx < money.w && my < money.h && !money.Keyed(mx, my);
          showing += !covered;
        }
      EXPECT_EQ(showing, 0) << "lot header " << lotFrame << " beside money header " << moneyFrame;
    }
}

// The title screen puts its pictures at fixed centres: the buttons and the second logo must not
// cover one another, the bulb hangs in a free place under the logo's words, and the subtitle's two
// words land close enough to read as one.
TEST(ContentArtTitle, ThePicturesFitTheTitlesFixedPlaces) {
  struct Placed {
    const char* frame;  // under TITLE/IMAGES
    int cx, cy;
  };
  const Placed kBottom[] = {
      {"BUTTONS/PLAYCAREER/01.PNG", 287, 723}, {"BUTTONS/PLAYENDLESS/01.PNG", 730, 723},
      {"BUTTONS/PLAYENDLESS/LOCKED/01.PNG", 730, 723}, {"BUTTONS/OPTIONS/01.PNG", 440, 737},
      {"BUTTONS/EXIT/01.PNG", 576, 737}, {"BUTTONS/CHANGEPROFILE/01.PNG", 512, 700},
      {"BUTTONS/VELMOOR/01.PNG", 923, 713},
      {"LOGO2/01.PNG", 120, 710},  // the partner file's place for the second logo
  };
  struct Box {
    int x0, y0, x1, y1;
  };
  std::vector<Box> boxes;
  for (const Placed& p : kBottom) {
    const Picture picture = Load(kStage / "TITLE/IMAGES" / p.frame);
    boxes.push_back({p.cx - picture.w / 2, p.cy - picture.h / 2, p.cx - picture.w / 2 + picture.w,
                     p.cy - picture.h / 2 + picture.h});
  }
  for (size_t a = 0; a < boxes.size(); ++a)
    for (size_t b = a + 1; b < boxes.size(); ++b) {
      // The two endless buttons take turns in one place.
      if (std::string(kBottom[a].frame).find("ENDLESS") != std::string::npos &&
          std::string(kBottom[b].frame).find("ENDLESS") != std::string::npos)
        continue;
      const bool overlap = boxes[a].x0 < boxes[b].x1 && boxes[b].x0 < boxes[a].x1 && boxes[a].y0 < boxes[b].y1 &&
                           boxes[b].y0 < boxes[a].y1;
      EXPECT_FALSE(overlap) << kBottom[a].frame << " and " << kBottom[b].frame;
    }

  // The logo stands centred at (500, 140) and its bulb at (512, 160), dark or lit.
  for (const char* logoFrame : {"01.PNG", "02.PNG"})
    for (const char* bulbFrame : {"BULB/01.PNG", "BULB/02.PNG", "BULB/GLOW/03.PNG"}) {
      const Picture logo = Load(kStage / "TITLE/IMAGES/LOGO" / logoFrame);
      const Picture bulb = Load(kStage / "TITLE/IMAGES/LOGO" / bulbFrame);
      int covered = 0;
      for (int y = 0; y < bulb.h; ++y)
        for (int x = 0; x < bulb.w; ++x) {
          const int lx = 512 - bulb.w / 2 + x - (500 - logo.w / 2), ly = 160 - bulb.h / 2 + y - (140 - logo.h / 2);
          if (!bulb.Keyed(x, y) && lx >= 0 && ly >= 0 && lx < logo.w && ly < logo.h && !logo.Keyed(lx, ly) &&
              std::string(bulbFrame).find("GLOW") == std::string::npos)
            ++covered;
        }
      EXPECT_EQ(covered, 0) << "the bulb " << bulbFrame << " hides the logo " << logoFrame;
      EXPECT_GT(bulb.Drawn(), 200) << bulbFrame;
    }

  // "Sun" lands centred at (350, 250) and "ward" at (630, 250).
  for (const char* frame : {"10.PNG", "11.PNG"}) {
    const Picture sun = Load(kStage / "TITLE/IMAGES/LOGO/SUN" / frame);
    const Picture ward = Load(kStage / "TITLE/IMAGES/LOGO/WARD" / frame);
    int sunRight = -1, wardLeft = 1 << 20;
    for (int y = 0; y < sun.h; ++y)
      for (int x = 0; x < sun.w; ++x)
        if (!sun.Keyed(x, y)) sunRight = std::max(sunRight, 350 - sun.w / 2 + x);
    for (int y = 0; y < ward.h; ++y)
      for (int x = 0; x < ward.w; ++x)
        if (!ward.Keyed(x, y)) wardLeft = std::min(wardLeft, 630 - ward.w / 2 + x);
    EXPECT_GT(wardLeft, sunRight) << frame;
    EXPECT_LT(wardLeft - sunRight, 12) << frame;
  }
}

// The profile list draws the chosen profile's name in white on its bar: the bar is dark enough
// for the name to read (a contrast of 4.5:1 at least, as for body text).
TEST(ContentArtProfiles, TheChosenProfilesWhiteNameReadsOnItsBar) {
  const auto luminance = [](const Rgb& c) {
    const auto channel = [](int v) {
      const double s = v / 255.0;
      return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
  };
  for (const char* bar : {"TOP", "MID", "BOT"})
    for (const char* frame : {"01.PNG", "04.PNG"}) {
      const Picture p = Load(kStage / "USERLIST/IMAGES/BARS/WHITE" / bar / frame);
      double sum = 0;
      int drawn = 0;
      for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
          if (!p.Keyed(x, y)) {
            sum += luminance(p.At(x, y));
            ++drawn;
          }
      ASSERT_GT(drawn, 0) << bar << " " << frame;
      EXPECT_GE(1.05 / (sum / drawn + 0.05), 4.5) << bar << " " << frame;
    }
}

// The campaign picker lays a track's passed (or perfect) mark 69 px above its column's centre: the
// mark is a badge that lies on the column, between the track's name and its kind, not a second
// column standing off the first.
TEST(ContentArtCampaigns, ThePassedMarkLiesOnItsColumn) {
  for (const char* track : {"TRACK1", "TRACK2", "TRACK3", "TRACK4", "TRACK7"}) {
    const Picture column = Load(kStage / "CAMPAIGNS/IMAGES/COLUMNS" / track / "01.PNG");
    for (const char* frame : {"03.PNG", "04.PNG"}) {
      const Picture mark = Load(kStage / "CAMPAIGNS/IMAGES/COLUMNS" / track / frame);
      ASSERT_GT(column.h, 0);
      const int top = column.h / 2 - 69 - mark.h / 2;  // in the column's own rows
      EXPECT_LE(mark.w, column.w) << track << " " << frame;
      EXPECT_GE(top, 0) << track << " " << frame;
      EXPECT_LE(top + mark.h, column.h) << track << " " << frame;
      // The name's words end by row 64 and the kind's start at row 100 (captions.tsv).
      EXPECT_GE(top, 64) << track << " " << frame;
      EXPECT_LE(top + mark.h, 100) << track << " " << frame;
    }
  }
}

}  // namespace
}  // namespace content_art_test

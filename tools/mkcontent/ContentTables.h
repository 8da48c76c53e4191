// The two tables the content builder reads: content/images.tsv (one image set's frames of one size
// per line) and content/sounds.tsv (one sound per line), checked whole before anything is written.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Name markers an item can carry; the loaders look for them in the item name.
enum ContentMarker : unsigned {
  kMarkerLoadLater = 1,  // "-IL": loaded on first use
  kMarkerNoKey = 2,      // "-NT": loaded on demand without the colour key
  kMarkerSysMem = 4,     // "-SM": kept in system memory
};

enum class ContentTint { Auto, Button, Fixed };

struct ContentFrame {
  int number = 0;
  unsigned markers = 0;
};

struct ContentImageLine {
  int line = 0;                      // line number in its file, for messages
  std::string set;                   // "GAME_BUTTONS_OK"
  std::vector<ContentFrame> frames;  // ascending
  int width = 0;
  int height = 0;
  std::string format;  // archive type: PNG, JPG, BMP, TGA, PCX, JP2
  ContentTint tint = ContentTint::Auto;
  unsigned char rgb[3] = {0, 0, 0};  // the fixed tint
  bool opaque = false;               // no magenta: JPEG, "-NT" frames, or asked for
  bool outline = false;              // a border only, the key inside it (hover and selection outlines)
  std::string folder;                // the archive folder when it is not the set's IMAGES folder
  std::string item;                  // the item's name when it is not its frame number
  std::string prefix;                // "item:WORD": items named WORD and the two digits, "BACKGROUND01"
};

struct ContentSoundLine {
  int line = 0;
  std::string name;  // "GAME_A_SHORT_SOUND"
  std::string format;
  double seconds = 0;  // 0: as long as the sound rings
  int bits = 8;
  int channels = 1;
  int rate = 11025;
  // "FAMILY: what to play" (SoundSynth.h); a line without one plays a soft click.
  std::string family = "click";
  std::string recipe;
};

// Both parsers take the file's text and its name (for messages). They stop at the first bad line
// with an error "NAME:LINE: what is wrong" and return false; a duplicate set frame or sound across
// lines counts as a bad line too.
bool ContentTables_ParseImages(const std::string& text, const std::string& fileName,
                               std::vector<ContentImageLine>& out, std::string& error);
bool ContentTables_ParseSounds(const std::string& text, const std::string& fileName,
                               std::vector<ContentSoundLine>& out, std::string& error);

// The archive folder of an image set or the item path of a sound, below the archive root:
// "GAME_BUTTONS_OK" -> "GAME/IMAGES/BUTTONS/OK", "GAME" -> "GAME/IMAGES",
// "GAME_A_SHORT_SOUND" -> "GAME/SOUNDS/A/SHORT/SOUND"; ambient loops and music lie in their own
// folders: "AMBIENTS_RAIN" -> "AMBIENTS/RAIN", "MUSIC_PLAY1" -> "MUSIC/PLAY1".
std::string ContentTables_SetFolder(const std::string& set);
std::string ContentTables_SoundPath(const std::string& name);
// A frame's item name without its type: the line's prefix, two digits and the markers, "03-IL-NT".
std::string ContentTables_FrameItem(const ContentFrame& frame, const std::string& prefix = {});

// ---- Level tables: content/levels/track<t>.tsv, one level file per row ----

// One goal or trigger cell, "TYPE" or "TYPE(D1,D2,D3,D4)", a trigger optionally followed by
// "@SECONDS", its reveal timer.
struct ContentLevelGoal {
  bool present = false;
  int type = 0;
  std::vector<int> data;  // at most 4
  bool hasReveal = false;
  int reveal = 0;
};

struct ContentLevelLine {
  int line = 0;
  int level = 0;  // 1..99
  std::vector<std::pair<std::string, std::string>> keys;  // section "Goals", in column order
  ContentLevelGoal goals[5];
  ContentLevelGoal triggers[5];
};

// The first line names the columns: "level", then level-file keys of section "Goals", "Goal1" ..
// "Goal5" and "Trigger1" .. "Trigger5". An empty cell leaves its key out of that level's file.
// Stops at the first bad line (unknown column, level outside 1..99 or repeated, a cell that is not
// a number where one is needed, a malformed goal) with "NAME:LINE: what is wrong".
bool ContentTables_ParseLevels(const std::string& text, const std::string& fileName,
                               std::vector<ContentLevelLine>& out, std::string& error);
// The level file of one row: section "Goals" with its keys and goals, then "Triggers" when the
// row has any.
std::string ContentTables_LevelFif(const ContentLevelLine& level);
// The archive item of a level, below the archive root: "MAPS/TRACKS/TRACK2/LEVELS/LEVEL07.FIF".
std::string ContentTables_LevelItem(int track, int level);

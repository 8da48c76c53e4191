// The words the sample pictures carry: button captions, tab and column headings, dialog labels,
// names on tiles and the how-to-play pages, read from text tables and drawn with FreeType.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ContentTables.h"
#include "devices/display/ImageWriters.h"

// How a captioned frame is drawn under its words.
enum class CaptionLook {
  Button,  // frames 1-4 take the button states: normal, pressed (darker), disabled (hatched), lit
  Panel,   // the line's own tint
  Key,     // the colour key, so only the words show; the ink is the line's tint or the given colour
  Plain,   // the line's tint and no words: bars, plates and frames whose words the game draws itself
};

// One block of words and where it goes. Without a box it fills the frame.
struct CaptionPiece {
  bool placed = false;
  int x = 0, y = 0, width = 0, height = 0;
  int maxSize = 0;          // the largest pixel size; 0 takes the default
  bool topLeft = false;     // set from the top left ("<") rather than centred
  bool topRight = false;    // set against the top right, so two words can meet across frames
  std::string text;         // "\n" breaks a line
};

struct CaptionLine {
  int line = 0;
  std::string set;          // a set name, or a prefix ending in "*"
  std::vector<int> frames;  // empty: every frame
  CaptionLook look = CaptionLook::Panel;
  bool hasInk = false;
  unsigned char ink[3] = {0, 0, 0};
  std::vector<CaptionPiece> pieces;
};

// content/captions.tsv, one line per set or set and frames:
//   set  frames  look  words
// frames "*" or numbers and ranges ("1-4,7"); look button, panel, plain, key or key:RRGGBB; words
// pieces separated by " | ", each "[@X,Y,W,H[,MAX]] [<]TEXT". In TEXT, "{n}" is the number the
// set's "*" stands for (leading zeros dropped), "{frame}" the frame number, "\n" a line break.
// Stops at the first bad line with "NAME:LINE: what is wrong".
bool Captions_Parse(const std::string& text, const std::string& fileName, std::vector<CaptionLine>& out,
                    std::string& error);

// content/helppages.tsv: "frame  title  body" per how-to-play page, turned into caption lines of the
// page set "GAME_TIPS" whose frames are width x height.
bool Captions_ParseHelpPages(const std::string& text, const std::string& fileName, int width, int height,
                             std::vector<CaptionLine>& out, std::string& error);

// The lines the builder draws with, and the folder of the DejaVu fonts they are drawn in.
void Captions_Use(std::vector<CaptionLine> lines, const std::string& fontFolder);

// The caption line that rules a frame: the set's own line naming the frame, then its line for every
// frame, then the longest prefix; null when none does.
const CaptionLine* Captions_Find(const std::vector<CaptionLine>& lines, const std::string& set, int frame);

// Draws the frame when a caption line rules it; false leaves the picture to the next rule.
bool Captions_Frame(const ContentImageLine& line, const ContentFrame& frame, ImageRgba& image);

// Words laid out in a box as the builder lays them: the pixel size chosen and the lines, each fitting
// the width. Returns false when even the smallest size does not fit (the words are then cut).
struct CaptionLayout {
  int size = 0;
  std::vector<std::string> lines;
};
bool Captions_Layout(const std::string& text, int width, int height, int maxSize, bool bold, CaptionLayout& out);

// Draws text in the box with the builder's fitting, antialiased into the picture's pixels; on a keyed
// background (keyed = true) each pixel is either ink or left alone, so the key stays exact.
void Captions_DrawText(ImageRgba& image, const CaptionPiece& piece, const unsigned char ink[3], bool keyed);

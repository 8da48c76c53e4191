// The sample content's sounds: effects, ambient loops and music, played on FluidSynth with Debian's
// General MIDI SoundFont where an instrument fits and made from shaped noise and tones where none
// does (wind, rain, a crash, a hum), then levelled and written in the line's format, the same bytes
// on every run.
//
// A line's recipe (the seventh column of content/sounds.tsv) is "FAMILY: what to play":
//   FAMILY: score FILE        a piece written in the score format (content/music/README.md), a loop
//   FAMILY: ambient KIND      an ambient loop: park, burbs, country, rain, snow or night
//   FAMILY: [loop ;] LAYER ; LAYER ...   an effect; with "loop" it repeats every line's seconds
// where a LAYER is either notes played on one instrument,
//   [@START] (pPROGRAM | kit[N]) [vVELOCITY] [sSTEP] [dLENGTH] [xREPEATS] NOTE ...
//   (NOTE: C4, F#5, Bb3, chords C4+E4+G4, a kit key number such as 42, r for a rest)
// or one shaped sound, noise.KIND or tone.KIND (crash, whoosh, rumble, crackle, swish, thud, rain;
// hum, sweep, siren, beep, chirp, zap) with [@START] [lLENGTH] [gGAIN_DB] [fHZ] [tHZ] [sSTEP] [xREPEATS].
#pragma once

#include <string>
#include <vector>

#include "ContentTables.h"

// Where scores are found: the folder of the sounds table.
void SoundSynth_SetContentDir(const std::string& dir);
// The line's sound in its format (WAV or Ogg Vorbis with the "ORIGSIZE" comment); empty with an
// error "what is wrong" when the recipe is bad, a score cannot be read or the synthesiser fails.
std::vector<unsigned char> SoundSynth_Make(const ContentSoundLine& line, std::string& error);

// The deliberately damaged sound fixtures: each one a good generated WAV or Ogg sound with one
// documented edit, written for the loaders' tests and the fuzzers' seed folders.
#pragma once

#include <string>
#include <vector>

#include "base/platform/WinTypes.h"

struct BadSound {
  std::string file;  // "wav_no_fmt.wav"
  std::string edit;  // what was done to the good sound
  std::vector<BYTE> bytes;
};

std::vector<BadSound> BadSounds_Make();

// The animation programs of the sample content, compiled from text recipes into the engine's binary
// ANI items: one recipe file per program, one line per command.
//
// A recipe's lines (blank lines and lines starting with # are skipped):
//   name TEXT        the name the program's header carries (optional)
//   flags N          the header's flags (optional)
//   ACTION [WORD=VALUE | WORD]...   one command, in program order
// ACTION is what the command does to the frame: none, next, prev, set, first, last, add or sub
// (set, add and sub take image=N). The words after it:
//   wait=MS | frames=N   how long the command lasts: milliseconds, or update calls
//   flow=F               what follows: next (the default), image (stay until frame image=N shows),
//                        first, last, second, penultimate (stay until that frame of the set shows),
//                        repeat (run this command again), loop (go to the second command),
//                        restart (go to the first) or finish
//   move=adj|by|to x=N y=N   draw offset for this command, a move by, or a move to
//   user=N               the value the command reports
//   sounds=A,B           sounds, one picked at random each time; with `directional` panned by the
//                        sprite's place, with `visible` only while the sprite shows
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/platform/WinTypes.h"

// One recipe's text into ANI bytes. False with "WHERE:LINE: what is wrong" in `error`.
bool AniRecipe_Compile(const std::string& text, const std::string& where, std::vector<BYTE>& out,
                       std::string& error);

// Every recipe (*.txt) below `folder`, compiled, by its archive item: the path in upper case under
// GAME/ANIS with the extension ANI (HOUSES/HOUSE2.txt is GAME/ANIS/HOUSES/HOUSE2.ANI, the program
// "GAME_HOUSES_HOUSE2"). False with the first error; nothing is planned then.
bool AniRecipes_Plan(const std::filesystem::path& folder, std::vector<std::pair<std::string, std::string>>& out,
                     std::string& error);

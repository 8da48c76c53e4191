// The goal-type name table, apart from the rest of the manager so the level definition can name
// goals without linking the goals themselves.
#include <strings.h>

#include "game/goals/GoalMgr.h"

namespace {

// Turns goal names from level data into goal type numbers by scanning one constant table, without
// regard to case. Nothing is stored between calls, so a lookup needs no set-up.
struct SGoalName {
  const char* name;
  int type;
};

// Several names may share a number: PINK, TEAL and PURPLE all give 205, so a number cannot be
// turned back into one name. The scan stops at its first match, so a repeated name would never
// reach its second entry.
constexpr SGoalName kNames[] = {
    {"NONE", 0},          {"MONEY", 1},           {"HOUSE", 2},           {"COUNT", 3},
    {"BLUEPRINT", 4},     {"BUY", 6},             {"SELL", 7},            {"CONSTRUCT", 8},
    {"RENT", 9},          {"INSPECT", 11},        {"PERMIT", 12},         {"PREMIER", 13},
    {"DONATE", 14},       {"UPGRADE", 15},        {"FOURSTAR", 16},       {"FULL", 17},
    {"EMPTY", 18},        {"WORKERS", 19},        {"DEMOLISH", 20},       {"REPAIR", 21},
    {"APPEAL", 22},       {"LANDSCAPE", 24},      {"UPGRADE1", 101},      {"UPGRADE2", 102},
    {"UPGRADE3", 103},    {"UPGRADE4", 104},      {"PAINT", 23},          {"RED", 201},
    {"GREEN", 202},       {"BLUE", 203},          {"YELLOW", 204},        {"PINK", 205},
    {"TEAL", 205},        {"PURPLE", 205},        {"WHITE", 208},         {"ORANGE", 209},
    {"NONNEGAPPEAL", 25}, {"NONEGAPPEAL", 25},    {"HOUSEAPPEAL", 26},    {"HOUSEAPPEAL_1BR", 301},
    {"HOUSEAPPEAL_2BR", 302}, {"HOUSEAPPEAL_3BR", 303}, {"HOUSEAPPEAL_4BR", 304}, {"HOUSEAPPEAL_5BR", 305},
    {"HOUSEAPPEAL_6BR", 306}, {"MINAPPEAL", 27},  {"OWNTYPE", 28},        {"RESTORE", 29},
    {"NORUNDOWN", 30},    {"TECHS", 31},          {"SAVER", 32},          {"FANCYSHOP", 33},
    {"EXTRAPOWER", 34}};

}  // namespace

// Answers -1 for null or an unknown name; 0 is a real answer, given for "NONE".
int CGoalMgr::GetGoalTypeFromString(const char* name) {
  if (!name) return -1;
  for (const SGoalName& entry : kNames)
    if (strcasecmp(name, entry.name) == 0) return entry.type;
  return -1;
}

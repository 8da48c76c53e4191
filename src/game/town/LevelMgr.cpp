// The level definition: built-in records, computed defaults, the level file, the feature gates,
// the level count of a track and the 732-byte save block.
#include "game/town/LevelMgr.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/fen/FenBlock.h"
#include "base/fen/FenInfo.h"
#include "base/fen/FenStrnCopy.h"
#include "base/fen/Utils.h"
#include "base/rez/RezMgr.h"
#include "game/goals/GoalMgr.h"
#include "game/app/DevMode.h"
#include "game/play/PlayState.h"
#include "game/app/DeveloperData.h"
#include "game/town/Player.h"
#include "game/town/EventMgr.h"
#include "game/app/User.h"

// Builds the definition of the level in play in layers and keeps it in one record, m_Desc.
// SetLevel starts from an empty record, copies in the built-in one if the mode's table reaches
// that far, and computes figures for fields still at zero. Init calls it first and then lets a
// level file overwrite single values, so the order decides which source wins: file, then built-in,
// then computed. The saved block holds the finished record, so Load restores a level without going
// through these layers again.
CLevelMgr g_LevelMgr;

namespace {

constexpr int kModeCareer = 0;
constexpr int kModeEndless = 1;
constexpr int kDefaultPowerMax = 100000;
// A level file is a few kilobytes; anything far larger is not one.
constexpr size_t kMaxLevelFileBytes = 1 << 20;
constexpr const char* kGoalsSection = "Goals";

// Copies at most 127 characters and fills the rest of the field with zeros, so the text is
// terminated even when it is cut. It is constexpr because the endless table is built from it at
// compile time.
constexpr void SetText(char (&field)[kLevelTextSize], const char* text) {
  int n = 0;
  for (; text[n] && n < kLevelTextSize - 1; ++n) field[n] = text[n];
  for (; n < kLevelTextSize; ++n) field[n] = 0;
}

struct Endless {
  int reserved, seed, mapId, powerStart, powerMax;
  const char* theme;
  int money, workers, materials, person, city, hood, goal1, goal2;
};

// Fields not named here stay zero, and zero is what SetDefaultValues takes as "not set". A record
// with powerMax 0 therefore ends up with 100000, and the missing expert time becomes 600 / 2 = 300
// seconds. Only the first two goals are filled; the other three keep type 0.
constexpr LevelDesc EndlessRecord(const Endless& e) {
  LevelDesc d{};
  d.nReserved0 = e.reserved;
  d.nLevelTimeSecs = 600;
  d.nLevelSeed = e.seed;
  d.nMapID = e.mapId;
  d.nPowerStart = e.powerStart;
  d.nPowerMax = e.powerMax;
  SetText(d.szMapTheme, e.theme);
  SetText(d.szMapImageRez, "Level1");
  SetText(d.szMapPlotRez, "Level1");
  SetText(d.szMapLayoutRez, "Endless1");
  d.nPlayerStartMoney = e.money;
  d.nPlayerStartWorkers = e.workers;
  d.nPlayerStartMaterials = e.materials;
  d.nReserved600 = 1;
  d.nPersonID = e.person;
  d.nCityID = e.city;
  d.nHoodID = e.hood;
  d.goals[0] = {1, {e.goal1, 0, 0, 0}};
  d.goals[1] = {22, {e.goal2, 0, 0, 0}};
  return d;
}

// The built-in career records are all zeros.
constexpr LevelDesc kCareerLevels[kLastCareerLevel + 1] = {};

// Entry 0 is an empty filler, so that a level number indexes the table directly: level 3 is the
// "Snow" record with seed 1783.
constexpr LevelDesc kEndlessLevels[kLastEndlessLevel + 1] = {
    LevelDesc{},
    EndlessRecord({1, 3031, 1, 8000, 64000, "Normal", 100000, 4, 500, 1, 1, 1, 1000000, 55}),
    EndlessRecord({1, 3031, 0, 0, 0, "Normal", 100000, 4, 500, 1, 1, 1, 1000000, 55}),
    EndlessRecord({3, 1783, 0, 0, 0, "Snow", 150000, 6, 750, 3, 3, 3, 5000000, 75}),
    EndlessRecord({4, 9888, 0, 0, 0, "Normal", 150000, 6, 750, 5, 5, 4, 10000000, 85}),
    EndlessRecord({5, 1776, 0, 0, 0, "Normal", 250000, 8, 1000, 7, 7, 5, 25000000, 95}),
    EndlessRecord({6, 2986, 0, 0, 0, "Normal", 250000, 8, 1000, 8, 8, 6, 50000000, 105}),
};

// A computed default: the figure at the first level of the mode's range to the figure at its last.
struct Default {
  // A pointer to member, so that one loop can fill differently named fields. The same device
  // drives the file keys and the save block below.
  int LevelDesc::*field;
  int career[2];
  int endless[2];
};

// In career mode nSellFirstTimeSecs goes from 45 at level 1 to 30 at level 45; in endless mode
// nHelpWantedMaxEvents goes from 1 at level 1 to 6 at level 6. A figure is used only where the
// built-in record has zero.
constexpr Default kDefaults[] = {
    {&LevelDesc::nSellFirstTimeSecs, {45, 30}, {30, 30}},
    {&LevelDesc::nDamageFirstTimeSecs, {100, 45}, {90, 30}},
    {&LevelDesc::nDamageGameIntervalSecs, {60, 30}, {45, 20}},
    {&LevelDesc::nDamageHouseIntervalSecs, {75, 55}, {90, 45}},
    {&LevelDesc::nDamageCompoundIntervalSecs, {45, 15}, {45, 15}},
    {&LevelDesc::nHelpWantedFirstTimeSecs, {110, 70}, {90, 70}},
    {&LevelDesc::nHelpWantedIntervalSecs, {300, 240}, {150, 130}},
    {&LevelDesc::nHelpWantedMaxEvents, {1, 5}, {1, 6}},
    {&LevelDesc::nParkDirtyFirstTimeSecs, {120, 60}, {120, 60}},
    {&LevelDesc::nParkDirtyIntervalSecs, {240, 120}, {120, 60}},
};

// The integer keys of a level file, the fields they set and the values each may take. A value
// outside its range keeps the field's built-in or computed value (and is logged), so the times,
// counts and power sums built from these stay far from the integer limits: every time in seconds
// is at most a day, so its milliseconds fit the game clock with room to add to it.
constexpr int kMaxSecs = 24 * 60 * 60;
// The time of a timed level that names none.
constexpr int kPlayableLevelSecs = 900;
constexpr int kMaxPower = 10000000;
// Both limits are inclusive. The field's type is fixed to int, so a text field cannot be listed
// here by mistake.
struct IntKey {
  const char* key;
  int LevelDesc::*field;
  int min, max;
};

// The minimum decides whether a file may set zero: DamageFirstTimeSecs=0 is accepted and replaces
// the computed figure, while LevelTimeSecs=0 is refused. At the top, 86400 seconds become
// 86,400,000 ms, far below the 4,294,967,295 a DWORD can hold.
constexpr IntKey kIntKeys[] = {
    {"LevelTimeSecs", &LevelDesc::nLevelTimeSecs, 1, kMaxSecs},
    {"LevelExpertTimeSecs", &LevelDesc::nLevelExpertTimeSecs, 0, kMaxSecs},
    {"LevelSeed", &LevelDesc::nLevelSeed, INT32_MIN, INT32_MAX},
    {"LevelExtension", &LevelDesc::nLevelExtension, INT32_MIN, INT32_MAX},
    {"MapID", &LevelDesc::nMapID, 0, 99},
    {"MapRain", &LevelDesc::nMapRain, INT32_MIN, INT32_MAX},
    {"PowerStart", &LevelDesc::nPowerStart, 0, kMaxPower},
    {"PowerMax", &LevelDesc::nPowerMax, 0, kMaxPower},
    {"SellFirstTimeSecs", &LevelDesc::nSellFirstTimeSecs, 0, kMaxSecs},
    {"DamageFirstTimeSecs", &LevelDesc::nDamageFirstTimeSecs, 0, kMaxSecs},
    {"DamageGameIntervalSecs", &LevelDesc::nDamageGameIntervalSecs, 0, kMaxSecs},
    {"DamageHouseIntervalSecs", &LevelDesc::nDamageHouseIntervalSecs, 0, kMaxSecs},
    {"DamageCompoundIntervalSecs", &LevelDesc::nDamageCompoundIntervalSecs, 0, kMaxSecs},
    {"HelpWantedFirstTimeSecs", &LevelDesc::nHelpWantedFirstTimeSecs, 0, kMaxSecs},
    {"HelpWantedIntervalSecs", &LevelDesc::nHelpWantedIntervalSecs, 0, kMaxSecs},
    {"HelpWantedMaxEvents", &LevelDesc::nHelpWantedMaxEvents, 0, 1000},
    {"ParkDirtyFirstTimeSecs", &LevelDesc::nParkDirtyFirstTimeSecs, 0, kMaxSecs},
    {"ParkDirtyIntervalSecs", &LevelDesc::nParkDirtyIntervalSecs, 0, kMaxSecs},
    {"PlayerStartMoney", &LevelDesc::nPlayerStartMoney, 0, kPlayerMaxMoney},
    {"PlayerStartWorkers", &LevelDesc::nPlayerStartWorkers, 0, kPlayerMaxWorkers},
    {"PlayerStartMaterials", &LevelDesc::nPlayerStartMaterials, 0, kPlayerMaxMaterials},
    {"PlayerStartTechs", &LevelDesc::nPlayerStartTechs, 0, kPlayerMaxTechs},
    {"PersonID", &LevelDesc::nPersonID, 0, 99},
    {"CityID", &LevelDesc::nCityID, 1, 9},
    {"HoodID", &LevelDesc::nHoodID, 0, 99},
};

struct TextKey {
  const char* key;
  char (LevelDesc::*field)[kLevelTextSize];
};

// The level file reader, Save and Load all walk this table. Its order is therefore part of the
// save layout, and moving an entry would make older blocks load their texts into the wrong fields.
constexpr TextKey kTextKeys[] = {
    {"MapTheme", &LevelDesc::szMapTheme},
    {"MapImageRez", &LevelDesc::szMapImageRez},
    {"MapPlotRez", &LevelDesc::szMapPlotRez},
    {"MapLayoutRez", &LevelDesc::szMapLayoutRez},
};

// The record's fields in their saved order: 19 integers, 4 texts, 8 integers, 5 goals.
int LevelDesc::* const kHeadInts[] = {
    &LevelDesc::nReserved0, &LevelDesc::nLevelTimeSecs, &LevelDesc::nLevelExpertTimeSecs,
    &LevelDesc::nLevelSeed, &LevelDesc::nLevelExtension, &LevelDesc::nMapID, &LevelDesc::nMapRain,
    &LevelDesc::nPowerStart, &LevelDesc::nPowerMax, &LevelDesc::nSellFirstTimeSecs,
    &LevelDesc::nDamageFirstTimeSecs, &LevelDesc::nDamageGameIntervalSecs, &LevelDesc::nDamageHouseIntervalSecs,
    &LevelDesc::nDamageCompoundIntervalSecs, &LevelDesc::nHelpWantedFirstTimeSecs,
    &LevelDesc::nHelpWantedIntervalSecs, &LevelDesc::nHelpWantedMaxEvents, &LevelDesc::nParkDirtyFirstTimeSecs,
    &LevelDesc::nParkDirtyIntervalSecs,
};
// Save and Load both walk this list and the one above, which keeps the two in step. A field added
// to or moved in either list changes the save format.
int LevelDesc::* const kTailInts[] = {
    &LevelDesc::nPlayerStartMoney, &LevelDesc::nPlayerStartWorkers, &LevelDesc::nPlayerStartMaterials,
    &LevelDesc::nReserved600,      &LevelDesc::nPlayerStartTechs,   &LevelDesc::nPersonID,
    &LevelDesc::nCityID,           &LevelDesc::nHoodID,
};

// The level is padded to two digits: track 2, level 7 gives "MAPS_TRACKS_TRACK2_LEVELS_LEVEL07".
// Both the lookup and the log message use this one builder, so they name the same item.
std::string LevelItemPath(int track, int level) {
  char path[64];
  std::snprintf(path, sizeof path, "MAPS_TRACKS_TRACK%i_LEVELS_LEVEL%02i", track, level);
  return path;
}

// The archive's level item of that track and level, or null.
CRezItm* FindLevelItem(int track, int level) {
  return g_RezMgr.GetRezFromPath(LevelItemPath(track, level).c_str(), CRezMgr::StrToType("FIF"));
}

}  // namespace

void CLevelMgr::Clear() {
  m_nLevel = 0;
  m_nMode = 0;
  m_Desc = LevelDesc{};
}

bool CLevelMgr::Init(int level, int mode, int track) {
  SetLevel(level, mode, track);
  if (g_bDevMode && g_bLoadLevelsFromFile) {
    // The request is cleared before the load, so it serves a single Init. If the loose file then
    // fails, the archive's file is not tried and the record stays as SetLevel left it.
    g_bLoadLevelsFromFile = false;
    LoadExternalLevelData_FromFile();
  } else {
    LoadExternalLevelData();
  }
  // A timed level with no time of its own (no file, or a time missing or refused) would be lost
  // the moment it starts, and start again, for ever: it gets a time the player can play in.
  if ((m_nMode == kModeCareer || m_nMode == kModeEndless) && m_Desc.nLevelTimeSecs <= 0) {
    Utils_LogTrace("WARNING - level %i of track %i has no time of its own; it is played in %i s\n", m_nLevel,
                   m_nTrack, kPlayableLevelSecs);
    m_Desc.nLevelTimeSecs = kPlayableLevelSecs;
    // An expert time of zero or one longer than the 900 seconds just given cannot fit, so it
    // becomes 450. One that fits, such as 600, is kept.
    if (m_Desc.nLevelExpertTimeSecs <= 0 || m_Desc.nLevelExpertTimeSecs > kPlayableLevelSecs)
      m_Desc.nLevelExpertTimeSecs = kPlayableLevelSecs / 2;
  }
  return true;
}

void CLevelMgr::SetLevel(int level, int mode, int track) {
  // Level 0 becomes 1 and level 120 becomes 99, so the level is at least 1 wherever it later
  // serves as a table index.
  m_nLevel = std::clamp(level, kLevelMin, kLevelMax);
  m_nMode = mode;
  m_nTrack = track;
  m_Desc = LevelDesc{};
  // This seed lasts only for a level past the built-in table, because the table copy below
  // replaces the whole record. Career level 46 keeps seed 46; endless level 3 gets 1783 from its
  // record.
  m_Desc.nLevelSeed = m_nLevel;
  // This test keeps the index inside the table, since the clamp allows levels up to 99 while the
  // tables end at 45 and 6.
  if (m_nLevel <= GetLastCustomLevel(mode))
    if (const LevelDesc* table = GetCustomLevelData(mode)) m_Desc = table[m_nLevel];
  SetDefaultValues();
}

void CLevelMgr::SetDefaultValues() {
  // Done for every mode, before the return below that leaves the other modes without computed
  // times.
  if (m_Desc.nPowerMax == 0) m_Desc.nPowerMax = kDefaultPowerMax;
  if (m_nMode != kModeCareer && m_nMode != kModeEndless) return;
  // The half is taken from the built-in time, since SetLevel runs before a level file is read: 600
  // seconds in an endless record give 300.
  if (m_Desc.nLevelExpertTimeSecs == 0) m_Desc.nLevelExpertTimeSecs = m_Desc.nLevelTimeSecs / 2;
  const int last = GetLastCustomLevel(m_nMode);
  for (const Default& d : kDefaults) {
    int& value = m_Desc.*d.field;
    // Any nonzero built-in value wins over the computed one. A built-in record thus cannot ask for
    // a real zero, but a level file can, because it is applied afterwards.
    if (value != 0) continue;
    const int* ends = m_nMode == kModeCareer ? d.career : d.endless;
    value = Utils_ScaleToRange(1, last, ends[0], ends[1], m_nLevel);
  }
}

bool CLevelMgr::LoadExternalLevelData() {
  const std::string path = LevelItemPath(m_nTrack, m_nLevel);
  CRezItm* item = FindLevelItem(m_nTrack, m_nLevel);
  // The null test has to come first, and an empty item is turned away here so that the buffer
  // below has at least one byte to read into.
  if (!item || item->GetSize() == 0) {
    Utils_LogTrace("WARNING - Level file %s is missing or empty; the built-in level is played\n", path.c_str());
    return false;
  }
  std::vector<char> data(item->GetSize());
  CFenInfo info;
  // The parse runs only if the read succeeded. Either failure returns before m_Desc is touched, so
  // the built-in values stay whole.
  if (!item->Get(data.data()) || !info.LoadFromBuf(data.data(), int32_t(data.size()))) {
    Utils_LogTrace("WARNING - Level file %s cannot be read; the built-in level is played\n", path.c_str());
    return false;
  }
  return LoadExternalLevelData_FromFenInfo(info);
}

bool CLevelMgr::LoadExternalLevelData_FromFile() {
  char name[64];
  std::snprintf(name, sizeof name, "MAPS/TRACKS/TRACK%i/LEVELS/LEVEL%02i.FIF", m_nTrack, m_nLevel);
  std::string text;
  // The size limit is passed to the reader, and it also keeps the length well inside the int32_t
  // used for the parse below.
  if (!ReadDeveloperDataFile(name, text, kMaxLevelFileBytes)) return false;
  CFenInfo info;
  if (text.empty() || !info.LoadFromBuf(text.data(), int32_t(text.size()))) {
    Utils_LogTrace("WARNING - Loose level file %s cannot be read; the built-in level is played\n", name);
    return false;
  }
  return LoadExternalLevelData_FromFenInfo(info);
}

bool CLevelMgr::LoadExternalLevelData_FromFenInfo(CFenInfo& info) {
  for (const IntKey& k : kIntKeys) {
    // The field's current value is the fallback for a missing key, and it goes through the same
    // range test. A level time still at 0 therefore fails the minimum of 1, is logged and stays 0
    // for Init to deal with.
    const int value = info.GetValInt(kGoalsSection, nullptr, nullptr, k.key, m_Desc.*k.field);
    if (value >= k.min && value <= k.max) {
      m_Desc.*k.field = value;
    } else {
      Utils_LogTrace("WARNING - level file value %s=%i is outside %i..%i; the level keeps %i\n", k.key, value, k.min,
                     k.max, m_Desc.*k.field);
    }
  }
  // Here the fallback is the literal in the call, not the field's current text as with the
  // integers above. The texts are copied into the record, which outlives the parsed file.
  for (const TextKey& k : kTextKeys)
    fen_strncpy(m_Desc.*k.field, info.GetValString(kGoalsSection, nullptr, nullptr, k.key, ""), kLevelTextSize);
  // The goal words are checked by the goal they build: an unknown type, or words its goal refuses,
  // add no goal.
  for (int g = 0; g < kLevelNumGoals; ++g) {
    char key[32];
    LevelGoal& goal = m_Desc.goals[g];
    // Keys count from 1 and the arrays from 0: goals[0].nData[3] comes from "Goal1_Data4". Each
    // word falls back to its own current value, so a file may change a goal's type and keep its
    // built-in data.
    std::snprintf(key, sizeof key, "Goal%i_Type", g + 1);
    goal.nType = info.GetValInt(kGoalsSection, nullptr, nullptr, key, goal.nType);
    for (int d = 0; d < 4; ++d) {
      std::snprintf(key, sizeof key, "Goal%i_Data%i", g + 1, d + 1);
      goal.nData[d] = info.GetValInt(kGoalsSection, nullptr, nullptr, key, goal.nData[d]);
    }
  }
  // Needed a second time because the file may set PowerMax=0, which its range allows, after
  // SetDefaultValues has already run.
  if (m_Desc.nPowerMax == 0) m_Desc.nPowerMax = kDefaultPowerMax;
  return true;
}

// Any output pointer may be null and is then skipped. A goal index outside 0..4 returns false and
// leaves the outputs as they were.
bool CLevelMgr::GetPlayerGoalInfo(int goal, int* type, int* data1, int* data2, int* data3, int* data4) const {
  if (goal < 0 || goal >= kLevelNumGoals) return false;
  const LevelGoal& g = m_Desc.goals[goal];
  int* outs[] = {type, data1, data2, data3, data4};
  const int values[] = {g.nType, g.nData[0], g.nData[1], g.nData[2], g.nData[3]};
  for (int i = 0; i < 5; ++i)
    if (outs[i]) *outs[i] = values[i];
  return true;
}

// Every mode other than endless gets the career range, and GetCustomLevelData makes the same
// choice. The two must agree, because SetLevel checks its index with one and reads the table from
// the other.
int CLevelMgr::GetLastCustomLevel(int mode) { return mode == kModeEndless ? kLastEndlessLevel : kLastCareerLevel; }

const LevelDesc* CLevelMgr::GetCustomLevelData(int mode) {
  return mode == kModeEndless ? kEndlessLevels : kCareerLevels;
}

// Items are only looked up, not read, so an empty or malformed one still counts. With items for
// levels 1 to 10 and 12 the result is 10.
int CLevelMgr::CalculateNumLevelsForTrack(int track) {
  int count = 0;
  while (count < kLevelMax && FindLevelItem(track, count + 1)) ++count;
  return count;
}

// Works on a local manager, so the level being played is not disturbed.
int CLevelMgr::GetCareerCityID(int track, int level) {
  if (level < kLevelMin || level > kLevelMax) return 0;
  CLevelMgr reader;
  reader.SetLevel(level, kModeCareer, track);
  // Zero is outside the 1..9 that the CityID key accepts, so a file with no id or a refused one
  // leaves it at zero, which is the "none" result.
  reader.m_Desc.nCityID = 0;
  if (!reader.LoadExternalLevelData()) return 0;
  return reader.GetCityID();
}

int CLevelMgr::GetNextCityLevel() const {
  // The limit of 43 keeps the search below inside the career table, whose last entry is 45; -1
  // stands for no such level.
  if (m_nMode != kModeCareer || m_Desc.nCityID > 7 || m_nLevel > 43) return -1;
  for (int level = m_nLevel + 1; level <= kLastCareerLevel; ++level)
    if (kCareerLevels[level].nCityID != m_Desc.nCityID) return level;
  return -1;
}

int CLevelMgr::GetPrevCityLevel() const {
  if (m_nMode != kModeCareer || m_Desc.nCityID < 2 || m_nLevel < 2) return -1;
  // The start is capped at 45 because the level in play may go up to 99: from level 60 the search
  // begins at entry 45, not at 59, which would lie outside the table.
  for (int level = std::min(m_nLevel - 1, kLastCareerLevel); level >= 1; --level)
    if (kCareerLevels[level].nCityID != m_Desc.nCityID) return level;
  return -1;
}

bool CLevelMgr::IsLastHoodLevel() const {
  if (m_nMode != kModeCareer) return false;
  // The level test must come first. It stops the lookup from going past the table: level 44 reads
  // entry 45, the last one, and level 45 reads nothing.
  return m_nLevel > 44 || kCareerLevels[m_nLevel + 1].nCityID != m_Desc.nCityID;
}

bool CLevelMgr::IsLastTrackLevel() const {
  // Uses "at least", so a level beyond the track's count is also treated as the last.
  return m_nMode != kModeEndless && m_nLevel >= g_User.GetNumLevelsForTrack(m_nTrack);
}

int CLevelMgr::GetGoalTypeFromString(const char* text) const { return CGoalMgr::GetGoalTypeFromString(text); }

bool CLevelMgr::IsTutorialLevel() const { return m_nMode == kModeCareer && g_nTrack == 1; }

// Reads the global g_nTrack and not this object's m_nTrack. IsBreakdownAvailable passes 12, so on
// track 2 level 11 is still off and level 12 is on.
bool CLevelMgr::GateFrom(int firstLevel) const {
  if (g_nTrack == 1) return false;
  if (g_nTrack == 2) return m_nLevel >= firstLevel;
  return true;
}

// Three integers take 12 bytes, then the record takes 19 * 4 + 4 * 128 + 8 * 4 + 5 * 20 = 720,
// which makes the 732 of kLevelSaveSize. Load must read in exactly this order.
BYTE* CLevelMgr::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Int(m_nLevel);
  w.Int(m_nMode);
  w.Int(m_nTrack);
  for (auto field : kHeadInts) w.Int(m_Desc.*field);
  for (const TextKey& k : kTextKeys) w.Text(m_Desc.*k.field, kLevelTextSize);
  for (auto field : kTailInts) w.Int(m_Desc.*field);
  for (const LevelGoal& g : m_Desc.goals) {
    w.Int(g.nType);
    for (int d : g.nData) w.Int(d);
  }
  return w.Pos();
}

const BYTE* CLevelMgr::Load(const BYTE* in, const BYTE* end) {
  int level = 0, mode = 0, track = 0;
  // Everything is read into locals and copied to the members only after the check at the end, so a
  // refused block leaves the current level intact.
  LevelDesc desc{};
  CFenBlockReader r(in, end);
  // The lower limit matters beyond this function: IsLastHoodLevel uses the level plus one as a
  // table index without a lower check of its own.
  r.IntIn(level, kLevelMin, kLevelMax);
  r.IntIn(mode, kModeCareer, kModeEndless);
  r.IntIn(track, 0, kLevelMax);
  for (auto field : kHeadInts) r.Int(desc.*field);
  for (const TextKey& k : kTextKeys) r.Text(desc.*k.field, kLevelTextSize);
  for (auto field : kTailInts) r.Int(desc.*field);
  for (LevelGoal& g : desc.goals) {
    r.Int(g.nType);
    for (int& d : g.nData) r.Int(d);
  }
  if (!r.Ok()) return nullptr;
  m_nLevel = level;
  m_nMode = mode;
  m_nTrack = track;
  m_Desc = desc;
  return r.Pos();
}

// The model goals: Init checks and defaults, the map queries and the ordered labels.
#include "game/goals/ModelGoals.h"

#include <strings.h>

#include <cstdio>

#include "base/fen/FenInfoLoad.h"
#include "game/app/GameMgr.h"
#include "game/town/House.h"
#include "game/town/HouseData.h"
#include "game/town/MapMgr.h"
#include "game/town/Player.h"

namespace {

// Stores each goal's count, model and third word, compares the count with what the map holds, and
// builds the label texts. Init goes through Store, Quantity asks g_MapMgr afresh at each call, and
// both label forms end in BuildLabel with arguments, a text key and mostly a table of part orders.
// Each table entry lists argument indices in the order they are written, so NAME_COUNT is {1, 0,
// 2}: argument 1, then argument 0. The argument array of a label must therefore match the natural
// order of its table.
constexpr SGoalOrder kTwoParts[] = {{"COUNT_NAME", {0, 1, 2}}, {"NAME_COUNT", {1, 0, 2}}};
// Natural order (count, name, appeal).
constexpr SGoalOrder kAppealParts[] = {
    {"COUNT_NAME_APPEAL", {0, 1, 2}}, {"COUNT_APPEAL_NAME", {0, 2, 1}}, {"NAME_APPEAL_COUNT", {1, 2, 0}},
    {"NAME_COUNT_APPEAL", {1, 0, 2}}, {"APPEAL_COUNT_NAME", {2, 0, 1}}, {"APPEAL_NAME_COUNT", {2, 1, 0}}};
// Natural order (count, model, stars) for the full label.
constexpr SGoalOrder kStarParts[] = {
    {"COUNT_MODEL_STARS", {0, 1, 2}}, {"COUNT_STARS_MODEL", {0, 2, 1}}, {"MODEL_COUNT_STARS", {1, 0, 2}},
    {"MODEL_STARS_COUNT", {1, 2, 0}}, {"STARS_COUNT_MODEL", {2, 0, 1}}, {"STARS_MODEL_COUNT", {2, 1, 0}}};
// Natural order (count, stars, model) for the mini label, whose default puts the stars second.
constexpr SGoalOrder kMiniStarParts[] = {
    {"COUNT_STARS_MODEL", {0, 1, 2}}, {"COUNT_MODEL_STARS", {0, 2, 1}}, {"MODEL_COUNT_STARS", {2, 0, 1}},
    {"MODEL_STARS_COUNT", {2, 1, 0}}, {"STARS_COUNT_MODEL", {1, 0, 2}}, {"STARS_MODEL_COUNT", {1, 2, 0}}};

// A text key built on the stack: the labels are formatted whenever the bar's goal list is
// redrawn, which must not take memory.
struct Key {
  // Room for the longest key; snprintf cuts anything longer, and a cut key would look up a
  // different text.
  char text[96] = "";
  const char* c_str() const { return text; }
};

Key MakeKey(const char* first, const char* second = "") {
  Key key;
  std::snprintf(key.text, sizeof key.text, "%s%s", first, second);
  return key;
}

// A missing entry and an empty one both count as no text, which sends the callers back to the
// singular key.
bool HasText(const Key& key) {
  const char* text = GetFenInfoStringByID("string", key.c_str(), "val", nullptr);
  return text && text[0];
}

// GoalKey("UPGRADE", 1, "_MINI") gives "FIS_GOAL_UPGRADE_1_MINI".
Key GoalKey(const char* name, int variant, const char* suffix = "") {
  Key key;
  std::snprintf(key.text, sizeof key.text, "FIS_GOAL_%s_%d%s", name, variant, suffix);
  return key;
}

// The building table's display name of the model, or null without a row.
const char* DisplayName(int model, bool plural) {
  const HouseData_struct* row = HD_GetDataStructFromModel(model);
  if (!row) return nullptr;
  return plural ? row->szPlural : row->szName;
}

}  // namespace

// Hands out pointers to the members themselves, so a caller can write the words as well as read
// them. All three slots are filled even when the returned number of words is 2. The order has to
// follow the type's Init: model first for the house goals, count first for the others.
int CGoalModelBase::GetWords(int* words[3]) {
  words[0] = m_bModelFirst ? &m_nModel : &m_nCount;
  words[1] = m_bModelFirst ? &m_nCount : &m_nModel;
  words[2] = &m_nThird;
  return m_nNumWords;
}

// The defaults apply only as a set. A paint goal given 0, 0, 0 becomes count 1, while 0, 0, 4
// keeps its count of 0.
void CGoalModelBase::Store(int count, int model, int third, int defCount, int defModel, int defThird) {
  Term();
  const bool allZero = count == 0 && model == 0 && third == 0;
  m_nCount = allZero ? defCount : count;
  m_nModel = allZero ? defModel : model;
  m_nThird = allZero ? defThird : third;
}

bool CGoalModelBase::TwoPartLabel(char* out, bool full, const char* key, const char* orderKey, const char* name) {
  // The arguments stay in natural order (count, name); kTwoParts does any swapping. The remaining
  // count goes below zero once more is owned than the goal asks for.
  const CFenFormatArg args[2] = {m_nCount, name};
  return BuildLabel(out, full, m_nCount, key, "", args, 2, kTwoParts, 2, full ? m_nCount : 0, m_nCount - Quantity(),
                    orderKey);
}

// With base "FIS_GOAL_OWNTYPE_1" and count 3 the text comes from "FIS_GOAL_OWNTYPE_1_PLURAL" if
// that has one, else from the base. The order is looked up under the plural key in both cases.
bool CGoalModelBase::PluralKeyLabel(char* out, bool full, const char* base, const char* name) {
  const Key plural = MakeKey(base, "_PLURAL");
  const char* key = m_nCount != 1 && HasText(plural) ? plural.c_str() : base;
  return TwoPartLabel(out, full, key, m_nCount == 1 ? base : plural.c_str(), name);
}

// Bad input is refused before Store, so the goal keeps the words it had.
bool CGoalHouse::Init(int model, int count) {
  if (!CHouse::IsValidModel(model) || count < 0) return false;
  Store(count, model, 0, 1, 1, 0);
  return true;
}

// This and KeyName are all the prime goal overrides; Init and both labels are shared.
int CGoalHouse::Quantity() const { return g_MapMgr.GetNumHouseModelOwnedByPlayer(&g_Player, m_nModel); }
int CGoalPremier::Quantity() const { return g_MapMgr.GetNumPrimeHouseModelOwnedByPlayer(m_nModel); }

// Variants 1 and 2 are the full label for one and for several, 3 and 4 the mini label. A count of
// 0 takes the plural, and a model without a table row gives no label.
bool CGoalHouse::FormatLabelString(char* out) {
  const char* name = DisplayName(m_nModel, m_nCount != 1);
  if (!out || !name) return false;
  const Key key = GoalKey(KeyName(), m_nCount == 1 ? 1 : 2);
  return TwoPartLabel(out, true, key.c_str(), key.c_str(), name);
}

bool CGoalHouse::FormatMiniLabelString(char* out) {
  const char* name = DisplayName(m_nModel, m_nCount != 1);
  if (!out || !name) return false;
  const Key key = GoalKey(KeyName(), m_nCount == 1 ? 3 : 4);
  return TwoPartLabel(out, false, key.c_str(), key.c_str(), name);
}

// The model is not checked, since 0 is a legal value here; all zeros become count 1 with model 0.
bool CGoalKindModel::Init(int count, int model) {
  if (count < 0) return false;
  Store(count, model, 0, 1, 0, 0);
  return true;
}

int CGoalLandscape::Quantity() const { return g_MapMgr.GetNumLandscapedModels(m_nModel); }
int CGoalFancyShop::Quantity() const { return g_MapMgr.GetNumFancyShopModels(m_nModel); }
int CGoalExtraPower::Quantity() const { return g_MapMgr.GetNumExtraPowerModels(m_nModel); }

bool CGoalKindModel::FormatLabelString(char* out) {
  const char* name = GetHouseModelName(m_nModel, m_nCount > 1, true, m_nKind);
  // The temporary key lives until the end of this statement, long enough for the call that reads
  // it. Do not keep its pointer in a variable.
  return PluralKeyLabel(out, true, GoalKey(m_szKeyName, 1).c_str(), name);
}

bool CGoalKindModel::FormatMiniLabelString(char* out) {
  const char* name = GetHouseModelName(m_nModel, m_nCount > 1, true, m_nKind);
  return PluralKeyLabel(out, false, GoalKey(m_szKeyName, 2).c_str(), name);
}

// All zeros become count 1 of building type 2; the type is kept in m_nModel.
bool CGoalOwnType::Init(int count, int type) {
  if (count < 0) return false;
  Store(count, type, 0, 1, 2, 0);
  return true;
}

int CGoalOwnType::Quantity() const { return g_MapMgr.GetNumHouseTypeOwnedByPlayer(&g_Player, m_nModel); }

bool CGoalOwnType::FormatLabelString(char* out) {
  return PluralKeyLabel(out, true, "FIS_GOAL_OWNTYPE_1", GetHouseTypeName(m_nModel, m_nCount > 1));
}

bool CGoalOwnType::FormatMiniLabelString(char* out) {
  return PluralKeyLabel(out, false, "FIS_GOAL_OWNTYPE_2", GetHouseTypeName(m_nModel, m_nCount > 1));
}

bool CGoalHouseAppeal::Init(int count, int model, int appeal) {
  Store(count, model, appeal, 1, 0, 5);
  return true;
}

int CGoalHouseAppeal::Quantity() const { return g_MapMgr.GetNumHouseModelsWithAppeal(m_nModel, m_nThird); }

// Both forms pass their arguments as (count, name, appeal), the natural order of kAppealParts. The
// form decides the key variant and whether the count is handed on a second time, as 0 for the mini
// label.
bool CGoalHouseAppeal::Label(char* out, bool full, int variant) {
  const Key base = GoalKey("HOUSEAPPEAL", variant);
  const Key plural = MakeKey(base.c_str(), "_PLURAL");
  // Both choices are named locals, so the reference copies nothing and stays valid to the end of
  // the method.
  const Key& key = m_nCount != 1 && HasText(plural) ? plural : base;
  const char* name = GetHouseModelName(m_nModel, m_nCount > 1, true, 1);
  const CFenFormatArg args[3] = {m_nCount, name, m_nThird};
  // The mini label is the one that takes the level's own label too.
  return BuildLabel(out, true, m_nCount, key.c_str(), "", args, 3, kAppealParts, 6, full ? m_nCount : 0,
                    m_nCount - Quantity(), m_nCount == 1 ? base.c_str() : plural.c_str());
}

bool CGoalHouseAppeal::FormatLabelString(char* out) { return Label(out, true, 1); }
bool CGoalHouseAppeal::FormatMiniLabelString(char* out) { return Label(out, false, 2); }

bool CGoalPaint::Init(int count, int model, int color) {
  if (count < 0) return false;
  Store(count, model, color, 1, 0, 0);
  return true;
}

int CGoalPaint::Quantity() const { return g_MapMgr.GetNumPaintedModels(m_nModel, m_nThird); }

// Colours 1 to 6 index kColors from 0, so colour 4 in the plural reads
// "FIS_COLOR_BLUE_WITH_PLURAL".
const char* CGoalPaint::GetColorName(int color, bool plural) {
  static char s_word[60];
  static const char* const kColors[] = {"RED", "ORANGE", "GREEN", "BLUE", "PURPLE", "PINK"};
  Key key;
  if (color >= 1 && color <= 6)
    std::snprintf(key.text, sizeof key.text, "FIS_COLOR_%s%s", kColors[color - 1],
                  plural ? "_WITH_PLURAL" : "_WITH_SINGLE");
  else
    key = MakeKey(plural ? "FIS_GOAL_PAINT_PAINTED_WITH_PLURAL" : "FIS_GOAL_PAINT_PAINTED");
  FenInfoLoadString(key.c_str(), s_word, sizeof s_word, "");
  return s_word;
}

bool CGoalPaint::Label(char* out, bool full) {
  if (!out) return false;
  char color[60];
  // Copied out because the word is put into lower case in place and the static buffer belongs to
  // the next call.
  GoalText_Copy(color, sizeof color, GetColorName(m_nThird, m_nCount > 1));
  GoalLabel_LowerAscii(color);
  const char* model = GetHouseModelName(m_nModel, m_nCount > 1, true, 1);
  // The order text only exists outside English; it swaps the colour and the model.
  char order[kGoalLabelSize] = "";
  if (!g_bLanguageIsEnglish) FenInfoLoadString("FIS_GOAL_PAINT_STRING_ORDER", order, sizeof order, "");
  // The full label starts with the model when a colour is named and with the plain "painted" word
  // when none is. The mini label puts the colour word first in both cases.
  const bool colourFirstByDefault = full ? m_nThird <= 0 : true;
  bool colourFirst = colourFirstByDefault;
  // SWAP turns the default round, which for the mini label means the model first. The other two
  // words set the order outright, and any other text leaves the default.
  if (strcasecmp(order, "SWAP") == 0)
    colourFirst = full ? !colourFirstByDefault : false;
  else if (strcasecmp(order, "MODELFIRST") == 0)
    colourFirst = false;
  else if (strcasecmp(order, "COLORFIRST") == 0)
    colourFirst = true;
  // The order is settled here by exchanging the two arguments, so BuildLabel gets no order table.
  const CFenFormatArg args[3] = {m_nCount, colourFirst ? color : model, colourFirst ? model : color};
  const char* key = !full ? "FIS_GOAL_PAINT_3" : m_nThird <= 0 ? "FIS_GOAL_PAINT_1" : "FIS_GOAL_PAINT_2";
  return BuildLabel(out, full, m_nCount, key, "", args, 3, nullptr, 0, full ? m_nCount : 0, m_nCount - Quantity());
}

bool CGoalPaint::FormatLabelString(char* out) { return Label(out, true); }
bool CGoalPaint::FormatMiniLabelString(char* out) { return Label(out, false); }

// A level outside 0 to 4 is refused before anything is stored. All zeros become count 1, model 1,
// level 1, but level 0 stands when the count or model is set.
bool CGoalStars::Init(int count, int model, int level) {
  if (level < 0 || level > 4) return false;
  Store(count, model, level, 1, 1, 1);
  return true;
}

int CGoalUpgrade::Quantity() const { return g_MapMgr.GetNumPlayerHouseModelsWithUpgradeLevelOrBetter(m_nModel, m_nThird); }
int CGoalSaver::Quantity() const { return g_MapMgr.GetNumPlayerHouseModelsWithSaverLevelOrBetter(m_nModel, m_nThird); }

// The star texts share the goal's numbered keys: variant 1 is the sentence, 2 to 5 the mini stars
// and 6 to 9 the full ones. Level 3 thus reads variant 4 here and 8 in FillStarString2. Each
// method has one static buffer for all goals, so use the text before calling the same method
// again.
const char* CGoalStars::FillStarString() const {
  static char s_stars[61];
  s_stars[0] = 0;
  if (m_nThird >= 1 && m_nThird <= 4) FenInfoLoadString(GoalKey(m_szKeyName, m_nThird + 1).c_str(), s_stars, sizeof s_stars, "");
  return s_stars;
}

const char* CGoalStars::FillStarString2() const {
  static char s_stars[61];
  s_stars[0] = 0;
  if (m_nThird >= 1 && m_nThird <= 4) FenInfoLoadString(GoalKey(m_szKeyName, m_nThird + 5).c_str(), s_stars, sizeof s_stars, "");
  return s_stars;
}

// Unlike the house goals, a model without a table row still gets a label, with an empty name. The
// arguments are (count, model, stars), matching kStarParts.
bool CGoalStars::FormatLabelString(char* out) {
  const char* name = DisplayName(m_nModel, m_nCount != 1);
  const Key single = GoalKey(m_szKeyName, 1);
  const Key plural = MakeKey(single.c_str(), "_PLURAL");
  const Key& key = m_nCount != 1 && HasText(plural) ? plural : single;
  const CFenFormatArg args[3] = {m_nCount, name ? name : "", FillStarString2()};
  return BuildLabel(out, true, m_nCount, key.c_str(), m_szDefault, args, 3, kStarParts, 6, m_nCount,
                    m_nCount - Quantity());
}

bool CGoalStars::FormatMiniLabelString(char* out) {
  const char* name = DisplayName(m_nModel, m_nCount != 1);
  const Key key = GoalKey(m_szKeyName, 1, m_nCount == 1 ? "_MINI" : "_PLURAL_MINI");
  // The stars come second here, as kMiniStarParts and the default text expect; the full label has
  // them last.
  const CFenFormatArg args[3] = {m_nCount, FillStarString(), name ? name : ""};
  return BuildLabel(out, false, 0, key.c_str(), "%i %s %s", args, 3, kMiniStarParts, 6);
}

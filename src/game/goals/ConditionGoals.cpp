// The condition goals: offender counts on the map and their labels.
#include "game/goals/ConditionGoals.h"

#include "game/town/MapMgr.h"

namespace {

// Ties each condition goal to its map query and text keys, and builds the labels from them. A
// descriptor goes by reference into the shared base, so it must outlive every goal, as these
// constants do. The met test and the full label both call Offenders, so each reads the map as it
// stands.
constexpr SConditionGoalDesc kFull{17, "FIS_GOAL_FULL_1", "FIS_GOAL_BASE_1", "FIS_GOAL_FULL_2"};
constexpr SConditionGoalDesc kNonNeg{25, "FIS_GOAL_NONNEGAPPEAL_1", "FIS_GOAL_NONNEGAPPEAL_3", "FIS_GOAL_NONNEGAPPEAL_2"};
constexpr SConditionGoalDesc kMinAppeal{27, "FIS_GOAL_MINAPPEAL_1", "FIS_GOAL_MINAPPEAL_3", "FIS_GOAL_MINAPPEAL_2"};
constexpr SConditionGoalDesc kNoRundown{30, "FIS_GOAL_NORUNDOWN_1", "FIS_GOAL_NORUNDOWN_3", "FIS_GOAL_NORUNDOWN_2"};

}  // namespace

CGoalFull::CGoalFull() : CGoalCondition(kFull) {}
CGoalNonNegAppeal::CGoalNonNegAppeal() : CGoalCondition(kNonNeg) {}
CGoalMinAppeal::CGoalMinAppeal() : CGoalCondition(kMinAppeal) {}
CGoalNoRundown::CGoalNoRundown() : CGoalCondition(kNoRundown) {}

int CGoalFull::Offenders() const { return g_MapMgr.GetNumEmptyPlots(); }
// Even with no empty plot left, one job of kind 4 keeps the goal unmet.
bool CGoalFull::Extra() const { return g_MapMgr.GetNumJobs(4) < 1; }
int CGoalNonNegAppeal::Offenders() const { return g_MapMgr.GetNumHousesWithNegativeAppeal(false); }
int CGoalMinAppeal::Offenders() const { return g_MapMgr.GetNumHousesWithoutMinAppeal(m_nAppeal, false); }
int CGoalNoRundown::Offenders() const { return g_MapMgr.GetNumRundownHouses(); }

bool CGoalMinAppeal::Init(int appeal) {
  // Term zeroes the data word through Clear, so the appeal is stored only afterwards.
  Term();
  m_nAppeal = appeal == 0 ? 5 : appeal;
  return true;
}

// The offender text is formatted on its own and appended to the finished label.
bool CGoalCondition::FormatLabelString(char* out) {
  const CFenFormatArg arg(Arg());
  if (!BuildLabel(out, true, Arg(), m_Desc.firstKey, "", &arg, NumArgs(), nullptr, 0)) return false;
  const int offenders = Offenders();
  // Added after a custom label too, since BuildLabel got no target and appended no count itself.
  if (offenders > 0) AppendCountText(out, m_Desc.offenderKey, offenders);
  return true;
}

bool CGoalCondition::FormatMiniLabelString(char* out) {
  const CFenFormatArg arg(Arg());
  return BuildLabel(out, false, 0, m_Desc.miniKey, "", &arg, NumArgs(), nullptr, 0);
}

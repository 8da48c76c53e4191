// The top bar's goal summary: the visible goals' short labels on one or two lines, each after a
// check-box marker "#" whose position is recorded, and the summary image refresh.
#include <cstring>

#include "game/goals/GoalBase.h"
#include "game/bar/TopBar.h"
#include "game/goals/GoalMgr.h"
#include "game/goals/GoalMini.h"
#include "game/goals/GoalReach.h"

namespace {

constexpr const char* kSeparator = "     ";

// Appends to a summary line, cut to its room on a character boundary.
void Append(char* line, const char* text) {
  const size_t used = std::strlen(line);
  if (used + 1 < size_t(kGoalSummarySize)) GoalText_Copy(line + used, kGoalSummarySize - used, text);
}

// Appends "# " and the label, recording the marker when it fits.
void AppendGoal(char* line, const char* label, SGoalMarkers* markers) {
  const size_t at = std::strlen(line);
  Append(line, "# ");
  if (markers && std::strlen(line) > at && markers->count < kGoalMaxGoals) markers->pos[markers->count++] = int(at);
  Append(line, label);
}

}  // namespace

bool CGoalMgr::FillBarGoalText(char* text, SGoalMarkers* markers) {
  if (!text) return false;
  if (markers) *markers = SGoalMarkers();
  GoalText_Copy(text, kGoalSummarySize, " ");
  for (int i = 0; i < m_nNumGoals; ++i) {
    CGoalBase* goal = m_pGoals[i];
    if (goal->IsHidden()) continue;
    char label[kGoalLabelSize];
    if (goal->FormatMiniLabelString(label)) AppendGoal(text, label, markers);
    if (i + 1 < m_nNumGoals) Append(text, kSeparator);
  }
  return true;
}

int CGoalMgr::FillBarGoalText_TwoLines(char* first, char* second, SGoalMarkers* firstMarkers,
                                       SGoalMarkers* secondMarkers) {
  if (!first || !second) return 0;
  const int visible = GetNumVisibleGoals();
  if (visible <= 2) return FillBarGoalText(first, firstMarkers) ? 1 : 0;
  if (firstMarkers) *firstMarkers = SGoalMarkers();
  if (secondMarkers) *secondMarkers = SGoalMarkers();
  const int onFirst = visible == 5 ? 3 : 2;
  GoalText_Copy(first, kGoalSummarySize, " ");
  GoalText_Copy(second, kGoalSummarySize, " ");
  char* line = first;
  SGoalMarkers* markers = firstMarkers;
  int seen = 0;
  for (int i = 0; i < m_nNumGoals; ++i) {
    CGoalBase* goal = m_pGoals[i];
    if (goal->IsHidden()) continue;
    char label[kGoalLabelSize];
    if (goal->FormatMiniLabelString(label)) AppendGoal(line, label, markers);
    ++seen;
    if (i + 1 >= m_nNumGoals) break;
    if (seen == onFirst && line == first) {
      line = second;
      markers = secondMarkers;
    } else {
      Append(line, kSeparator);
    }
  }
  return 2;
}

bool CGoalMgr::UpdateMiniGoalSpriteText() {
  char text[kGoalSummarySize];
  FillBarGoalText(text);
  const int size = std::strlen(text) > 128 ? 775 : 850;
  if (!GoalMini_RenderText(text, size)) return false;
  g_TopBar.SetDirty();
  return true;
}

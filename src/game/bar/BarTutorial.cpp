// The tutorial's adjustments of the open menu's buttons, as a table of control ids and what
// happens to each.
#include <initializer_list>

#include "framework/FenGuiCtrl.h"
#include "framework/FenGuiMgr.h"
#include "game/bar/Bar.h"
#include "game/bar/BarReach.h"

namespace {

enum EOp { kDisable, kEnable, kIgnoreMouse, kTakeMouse };

struct SStep {
  EOp op;
  std::initializer_list<int> ids;
};

// Applies the steps to the play screen's controls; a control that is not there is skipped.
void Adjust(std::initializer_list<SStep> steps) {
  CFenGuiMgr* gui = g_pPlayGui;
  if (!gui) return;
  for (const SStep& step : steps)
    for (int id : step.ids) {
      CFenGuiCtrl* ctrl = gui->GetControlFromID(id);
      if (!ctrl) continue;
      switch (step.op) {
        case kDisable: ctrl->SetDisabled(); break;
        case kEnable: ctrl->ClearDisabled(); break;
        case kIgnoreMouse: ctrl->SetFlag(kFenGuiIgnoreMouse); break;
        case kTakeMouse: ctrl->ClearFlag(kFenGuiIgnoreMouse); break;
      }
    }
}

// The house menu's sell, upgrade, demolish and repair buttons.
constexpr std::initializer_list<int> kHouseActions{3025, 3027, 3029, 3028};
// The plot menu's sell and construct-other-than-house buttons.
constexpr std::initializer_list<int> kPlotOthers{3042, 3046, 3049, 3050, 3052};
constexpr std::initializer_list<int> kPlotBuyAndOthers{3041, 3042, 3046, 3049, 3050, 3052};
constexpr std::initializer_list<int> kLaterMaterials{3009, 3010, 3011, 3012, 3013};

}  // namespace

void CBar::TutorialAdjust3(bool /*on*/) { Adjust({{kDisable, kPlotOthers}, {kIgnoreMouse, {3045}}}); }
void CBar::TutorialAdjust3a() { Adjust({{kTakeMouse, {3045}}}); }
void CBar::TutorialAdjust5() { Adjust({{kIgnoreMouse, {3025, 3029, 3028, 3027}}, {kEnable, {3027}}}); }
void CBar::TutorialAdjust5a() { Adjust({{kTakeMouse, {3027}}, {kEnable, {3027}}}); }
void CBar::TutorialAdjust6() { Adjust({{kIgnoreMouse, {3027}}}); }
void CBar::TutorialAdjust7() { Adjust({{kDisable, {3027, 3029}}, {kIgnoreMouse, {3025}}}); }
void CBar::TutorialAdjust7a() { Adjust({{kTakeMouse, {3025}}}); }
void CBar::TutorialAdjust8() { Adjust({{kDisable, {3026, 3029}}}); }
void CBar::TutorialAdjust9() { Adjust({{kDisable, {3352}}}); }
void CBar::TutorialAdjust10() { Adjust({{kDisable, kHouseActions}}); }
void CBar::TutorialAdjust11() { Adjust({{kIgnoreMouse, {3024, 3032, 3033}}}); }
void CBar::TutorialAdjust12() { Adjust({{kTakeMouse, {3024}}, {kDisable, {3032, 3033}}}); }
void CBar::TutorialAdjust13() { TutorialAdjust10(); }
void CBar::TutorialAdjust14() { Adjust({{kTakeMouse, {3008}}, {kDisable, kLaterMaterials}}); }
void CBar::TutorialAdjust15() { Adjust({{kIgnoreMouse, {3008}}, {kDisable, kLaterMaterials}}); }
void CBar::TutorialAdjust16() { Adjust({{kIgnoreMouse, {3061}}}); }
void CBar::TutorialAdjust17() { Adjust({{kDisable, kPlotBuyAndOthers}, {kIgnoreMouse, {3045}}}); }
void CBar::TutorialAdjust17a() { Adjust({{kDisable, kPlotBuyAndOthers}, {kTakeMouse, {3045}}}); }

// The counter goals: their quantities, Init checks and labels.
#include "game/goals/CounterGoals.h"

#include <cstdio>

#include "base/fen/FenInfoLoad.h"
#include "base/fen/Utils.h"
#include "game/town/GameStats.h"
#include "game/town/House.h"
#include "game/town/HouseData.h"
#include "game/town/MapMgr.h"
#include "game/town/MapGlobals.h"
#include "game/town/Player.h"

namespace {

// Supplies the numbers behind the counter goals and turns them into met tests and labels. Each
// descriptor carries function pointers to the small readers here, so a goal keeps only its target
// and asks the player, map or level statistics afresh whenever it is tested or labelled. Init
// validates and stores the target, CheckIfMet compares it, and the label methods choose a text key
// and hand over to BuildLabel. Types whose argument is a name or money text, or whose wording has
// special cases, override the two label methods.
int Money() { return g_Player.GetMoney(); }
int HousesOwned() { return g_Player.GetNumHousesOwned(1); }
// Never decides anything: CheckIfMet asks for ownership of the blueprint instead, and the
// blueprint labels show no remaining count.
int Blueprint() { return 0; }
int Buys() { return g_LevelStats.GetNumBuys(); }
int Sells() { return g_LevelStats.GetNumSells(); }
int Constructs() { return g_LevelStats.GetNumConstructs(); }
int Rent() { return g_MapMgr.GetCollectableRentForPlayer(&g_Player); }
int Primes() { return g_MapMgr.GetNumPrimePlotsOwnedByPlayer(); }
int Inspections() { return g_LevelStats.GetNumInspections(); }
int Permits() { return g_LevelStats.GetNumPermits(); }
int Donating() { return g_MapMgr.GetNumDonatingBanks(); }
int FourStars() { return g_MapMgr.GetNumPlayerHousesWithUpgradeLevel(4); }
// Plots with a job of kind 3 do not count as free: 10 empty plots with 3 such jobs give 7.
int EmptyFree() { return g_MapMgr.GetNumEmptyPlots() - g_MapMgr.GetNumJobs(3); }
int EmptyPlots() { return g_MapMgr.GetNumEmptyPlots(); }
int Workers() { return g_Player.GetTotalWorkers(); }
int Demolishes() { return g_LevelStats.GetNumDemolishes(); }
int Repairs() { return g_LevelStats.GetNumRepairs(); }
int Appeal() { return g_nAppeal; }
int Restores() { return g_LevelStats.GetNumRestores(); }
int Techs() { return g_Player.GetTotalTechs(); }

// Columns follow SCounterGoalDesc: type, key name, replacement for 0, refuse negatives, word is a
// model, quantity for the met test, quantity for the label. The type numbers must stay in step
// with CheckIfMet, which singles out 4 and 22.
constexpr SCounterGoalDesc kMoney{1, "MONEY", 10000, true, false, Money, Money};
constexpr SCounterGoalDesc kCount{3, "COUNT", 1, true, false, HousesOwned, HousesOwned};
// Model 0 passes the model check but is then stored as 1. Negatives need no flag of their own,
// because the model check refuses them.
constexpr SCounterGoalDesc kBlueprint{4, "BLUEPRINT", 1, false, true, Blueprint, Blueprint};
constexpr SCounterGoalDesc kBuy{6, "BUY", 1, true, false, Buys, Buys};
constexpr SCounterGoalDesc kSell{7, "SELL", 1, true, false, Sells, Sells};
constexpr SCounterGoalDesc kConstruct{8, "CONSTRUCT", 1, true, false, Constructs, Constructs};
constexpr SCounterGoalDesc kRent{9, "RENT", 5000, true, false, Rent, Rent};
constexpr SCounterGoalDesc kPrime{10, "PRIME", 1, true, false, Primes, Primes};
constexpr SCounterGoalDesc kInspect{11, "INSPECT", 1, true, false, Inspections, Inspections};
constexpr SCounterGoalDesc kPermit{12, "PERMIT", 1, true, false, Permits, Permits};
constexpr SCounterGoalDesc kDonate{14, "DONATE", 1, true, false, Donating, Donating};
constexpr SCounterGoalDesc kFourStar{16, "FOURSTAR", 1, true, false, FourStars, FourStars};
// The only row with two different readers: the met test leaves out plots with a job of kind 3, the
// label counts them.
constexpr SCounterGoalDesc kEmpty{18, "EMPTY", 1, false, false, EmptyFree, EmptyPlots};
constexpr SCounterGoalDesc kWorkers{19, "WORKERS", 1, true, false, Workers, Workers};
constexpr SCounterGoalDesc kDemolish{20, "DEMOLISH", 1, true, false, Demolishes, Demolishes};
constexpr SCounterGoalDesc kRepair{21, "REPAIR", 1, true, false, Repairs, Repairs};
// Both 0 and negative targets are legal here, so 0 is kept and nothing is refused.
constexpr SCounterGoalDesc kAppeal{22, "APPEAL", 0, false, false, Appeal, Appeal};
constexpr SCounterGoalDesc kRestore{29, "RESTORE", 1, true, false, Restores, Restores};
constexpr SCounterGoalDesc kTechs{31, "TECHS", 1, true, false, Techs, Techs};

// A text key built on the stack: labels are formatted whenever the bar's goal list is redrawn,
// which must not take memory.
struct Key {
  Key(const SCounterGoalDesc& desc, int variant) {
    std::snprintf(text, sizeof text, "FIS_GOAL_%s_%d", desc.name, variant);
  }
  // Points into this object, so the Key must be a named local that lives until BuildLabel returns.
  const char* c_str() const { return text; }
  char text[64];
};

}  // namespace

CGoalMoney::CGoalMoney() : CGoalCounter(kMoney) {}
CGoalCount::CGoalCount() : CGoalCounter(kCount) {}
CGoalBlueprint::CGoalBlueprint() : CGoalCounter(kBlueprint) {}
CGoalBuy::CGoalBuy() : CGoalCounter(kBuy) {}
CGoalSell::CGoalSell() : CGoalCounter(kSell) {}
CGoalConstruct::CGoalConstruct() : CGoalCounter(kConstruct) {}
CGoalRent::CGoalRent() : CGoalCounter(kRent) {}
CGoalPrime::CGoalPrime() : CGoalCounter(kPrime) {}
CGoalInspect::CGoalInspect() : CGoalCounter(kInspect) {}
CGoalPermit::CGoalPermit() : CGoalCounter(kPermit) {}
CGoalDonate::CGoalDonate() : CGoalCounter(kDonate) {}
CGoalFourStar::CGoalFourStar() : CGoalCounter(kFourStar) {}
CGoalEmpty::CGoalEmpty() : CGoalCounter(kEmpty) {}
CGoalWorkers::CGoalWorkers() : CGoalCounter(kWorkers) {}
CGoalDemolish::CGoalDemolish() : CGoalCounter(kDemolish) {}
CGoalRepair::CGoalRepair() : CGoalCounter(kRepair) {}
CGoalAppeal::CGoalAppeal() : CGoalCounter(kAppeal) {}
CGoalRestore::CGoalRestore() : CGoalCounter(kRestore) {}
CGoalTechs::CGoalTechs() : CGoalCounter(kTechs) {}

bool CGoalCounter::Init(int word) {
  // Both checks come before Term, so a refused word leaves the old target, flags and trigger in
  // place.
  if (m_Desc.rejectNegative && word < 0) return false;
  if (m_Desc.isModel && !CHouse::IsValidModel(word)) return false;
  Term();
  // Must follow Term, which zeroes m_nCount through GetWords. A money goal given 0, for example,
  // ends up with a target of 10000.
  m_nCount = word == 0 ? m_Desc.zeroBecomes : word;
  return true;
}

bool CGoalCounter::CheckIfMet() {
  const int quantity = m_Desc.quantity();
  // A negative appeal target asks for a bad reputation, so the comparison turns round: with -5, an
  // appeal of -7 or -5 meets it and -3 does not.
  if (m_Desc.type == 22 && m_nCount < 0) return quantity <= m_nCount;
  // The target is a model number here, not an amount, so comparing sizes would mean nothing.
  if (m_Desc.type == 4) return g_Player.IsBlueprintOwned(m_nCount);
  return quantity >= m_nCount;
}

bool CGoalCounter::FormatLabelString(char* out) {
  const CFenFormatArg arg(m_nCount);
  const Key key(m_Desc, m_nCount == 1 ? 1 : 2);
  // With a target of 5 and 2 reached, this takes key "_2" and offers 3 as the remaining count.
  // With none reached, the remainder equals the target and BuildLabel adds nothing; past the
  // target it is negative and is left out as well.
  return BuildLabel(out, true, m_nCount, key.c_str(), "", &arg, 1, nullptr, 0, m_nCount,
                    m_nCount - m_Desc.labelQuantity());
}

bool CGoalCounter::FormatMiniLabelString(char* out) {
  const CFenFormatArg arg(m_nCount);
  // Variants 3 and 4 are the short wordings. The mini label takes neither a custom text nor a
  // remaining count.
  const Key key(m_Desc, m_nCount == 1 ? 3 : 4);
  return BuildLabel(out, false, 0, key.c_str(), "", &arg, 1, nullptr, 0);
}

bool CGoalCounter::NameLabel(char* out, bool full, const char* key, const char* name) {
  const CFenFormatArg arg(name);
  // The target parameter stays at its default 0, which switches the remaining count off. A custom
  // level text still receives the number m_nCount, not the name.
  return BuildLabel(out, full, m_nCount, key, "", &arg, 1, nullptr, 0);
}

bool CGoalCounter::MoneyLabel(char* out, bool full, const char* key) {
  char money[32] = "";
  // The amount is turned into text first, so the label's argument is a string and its key needs no
  // singular or plural form.
  Utils_FormatMoneyString(money, sizeof money, m_nCount);
  return NameLabel(out, full, key, money);
}

bool CGoalMoney::FormatLabelString(char* out) { return MoneyLabel(out, true, "FIS_GOAL_MONEY_1"); }
bool CGoalMoney::FormatMiniLabelString(char* out) { return MoneyLabel(out, false, "FIS_GOAL_MONEY_2"); }
bool CGoalRent::FormatLabelString(char* out) { return MoneyLabel(out, true, "FIS_GOAL_RENT_1"); }
bool CGoalRent::FormatMiniLabelString(char* out) { return MoneyLabel(out, false, "FIS_GOAL_RENT_2"); }

// A model without a building-table row has no label.
bool CGoalBlueprint::FormatLabelString(char* out) {
  const HouseData_struct* row = HD_GetDataStructFromModel(m_nCount);
  // On a null buffer or a missing row this returns false before anything is written to out, so the
  // caller must not use the buffer then.
  return out && row && NameLabel(out, true, "FIS_GOAL_BLUEPRINT_1", row->szName);
}

bool CGoalBlueprint::FormatMiniLabelString(char* out) {
  const HouseData_struct* row = HD_GetDataStructFromModel(m_nCount);
  return out && row && NameLabel(out, false, "FIS_GOAL_BLUEPRINT_2", row->szName);
}

// One key for the full and one for the mini label; the remaining count ignores constructions.
bool CGoalEmpty::FormatLabelString(char* out) {
  const CFenFormatArg arg(m_nCount);
  // The remainder uses all empty plots: with a target of 5, 4 empty plots and one job of kind 3,
  // the label counts 1 missing while the met test sees 3 free plots.
  return BuildLabel(out, true, m_nCount, "FIS_GOAL_EMPTY_1", "", &arg, 1, nullptr, 0, m_nCount,
                    m_nCount - m_Desc.labelQuantity());
}

bool CGoalEmpty::FormatMiniLabelString(char* out) {
  const CFenFormatArg arg(m_nCount);
  return BuildLabel(out, false, 0, "FIS_GOAL_EMPTY_2", "", &arg, 1, nullptr, 0);
}

// A target of 0 or less takes the negative wording; the remaining count only when neither the
// target nor the appeal is negative.
bool CGoalAppeal::FormatLabelString(char* out) {
  const CFenFormatArg arg(m_nCount);
  // With a target of 10 and an appeal of 4 the label may add 6; at an appeal of -3 it adds
  // nothing, because the 0 passed as target suppresses the count.
  const bool offer = m_nCount >= 0 && g_nAppeal >= 0;
  return BuildLabel(out, true, m_nCount, m_nCount >= 1 ? "FIS_GOAL_APPEAL_1" : "FIS_GOAL_APPEAL_1_NEG", "", &arg, 1,
                    nullptr, 0, offer ? m_nCount : 0, m_nCount - g_nAppeal);
}

bool CGoalAppeal::FormatMiniLabelString(char* out) {
  const CFenFormatArg arg(m_nCount);
  // Switches wording at the same point as the full label, so a target of 0 reads as negative in
  // both.
  return BuildLabel(out, false, 0, m_nCount >= 1 ? "FIS_GOAL_APPEAL_3" : "FIS_GOAL_APPEAL_3_NEG", "", &arg, 1,
                    nullptr, 0);
}

// The menu base, its saved record and the table of menu types.
#include "game/bar/BarMenuBase.h"

#include <iterator>

#include "base/fen/FenBlock.h"

namespace {

const SBarMenuType kMenuTypes[] = {
    {1, 1, "GAME_BAR_MENUS_MONEY"},
    {2, 2, "GAME_BAR_MENUS_WORKERS"},
    {3, 3, "GAME_BAR_MENUS_MATERIALS"},
    {6, 2, "GAME_BAR_MENUS_WORKERSHIRE"},
    {7, 3, "GAME_BAR_MENUS_MATERIALSDELIVER"},
    {9, 5, "GAME_BAR_MENUS_PLOT"},
    {10, 5, "GAME_BAR_MENUS_CONSTRUCTHOUSE"},
    {11, 5, "GAME_BAR_MENUS_CONSTRUCTHOUSEMORE"},
    {12, 5, "GAME_BAR_MENUS_CONSTRUCTBUILDING"},
    {13, 5, "GAME_BAR_MENUS_HOUSE"},
    {15, 5, "GAME_BAR_MENUS_BUILDING"},
    {16, 5, "GAME_BAR_MENUS_JOBINPROGRESS"},
    {17, 5, "GAME_BAR_MENUS_BUYHOUSE"},
    {18, 5, "GAME_BAR_MENUS_OFFER"},
    {20, 5, "GAME_BAR_MENUS_PAINT"},
    {21, 5, "GAME_BAR_MENUS_CONSTRUCTPARK"},
    {22, 5, "GAME_BAR_MENUS_CONSTRUCTSHOP"},
    {26, 5, "GAME_BAR_MENUS_PARK"},
    {27, 5, "GAME_BAR_MENUS_SHOP"},
    {28, 5, "GAME_BAR_MENUS_SERVICE"},
    {29, 5, "GAME_BAR_MENUS_RESPOND"},
    {31, 5, "GAME_BAR_MENUS_CONSTRUCTSERVICE"},
    {32, 5, "GAME_BAR_MENUS_CONSTRUCTPOWER"},
    {33, 4, "GAME_BAR_MENUS_TECHS"},
    {34, 4, "GAME_BAR_MENUS_TECHSHIRE"},
    {35, 5, "GAME_BAR_MENUS_POWER"},
};

}  // namespace

const SBarMenuType* BarMenu_FindType(int type) {
  for (const SBarMenuType& row : kMenuTypes)
    if (row.type == type) return &row;
  return nullptr;
}

void CBarMenuBase::Clear() {
  m_bActive = false;
  m_nType = 0;
  m_nMouseID = 0;
}

bool CBarMenuBase::Init(int type) {
  Term();
  if (type < 1 || type > 35) return false;
  m_nType = type;
  m_bActive = true;
  return true;
}

BYTE* CBarMenuBase::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Int(m_nType);
  return w.Pos();
}

const BYTE* CBarMenuBase::Load(const BYTE* in, const BYTE* end) {
  CFenBlockReader r(in, end);
  int type = 0;
  if (!r.Int(type) || !BarMenu_FindType(type) || (m_nType != 0 && type != m_nType)) return nullptr;
  m_nType = type;
  return r.Pos();
}

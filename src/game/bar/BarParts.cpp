// The bar's resource cache: which tab headers need their texts redrawn, and its record.
#include "game/bar/BarParts.h"

#include "base/fen/FenBlock.h"
#include "game/bar/Bar.h"
#include "game/bar/BarTab.h"
#include "game/town/Player.h"

// Remembers the resource numbers last drawn on the tab headers, so that a header is redrawn only
// when its number changes. Update compares the player's current figures with the cache, stores
// what differs and has g_Bar draw that tab, while Draw skips the comparison. Save, ReadRecord and
// ApplyRecord carry the flag and the numbers through a saved record in one fixed order.
bool CBarRes::Init() {
  Term();
  m_bActive = true;
  return true;
}

void CBarRes::Clear() {
  m_bActive = false;
  m_nMoney = m_nTotalWorkers = m_nAvailableWorkers = m_nMaterials = m_nTotalTechs = m_nAvailableTechs = -1;
}

// With 500 cached and the player at 450, the first call stores 450 and redraws the money header;
// the next finds them equal and draws nothing.
void CBarRes::Update() {
  if (g_Player.GetMoney() != m_nMoney) {
    m_nMoney = g_Player.GetMoney();
    g_Bar.DrawTextOnTabHeaderImages(kBarTabMoney);
  }
  if (g_Player.GetTotalWorkers() != m_nTotalWorkers || g_Player.GetNumAvailableWorkers() != m_nAvailableWorkers) {
    m_nTotalWorkers = g_Player.GetTotalWorkers();
    m_nAvailableWorkers = g_Player.GetNumAvailableWorkers();
    g_Bar.DrawTextOnTabHeaderImages(kBarTabWorkers);
  }
  if (g_Player.GetMaterials() != m_nMaterials) {
    m_nMaterials = g_Player.GetMaterials();
    g_Bar.DrawTextOnTabHeaderImages(kBarTabMaterials);
  }
  if (g_Player.GetTotalTechs() != m_nTotalTechs || g_Player.GetNumAvailableTechs() != m_nAvailableTechs) {
    m_nTotalTechs = g_Player.GetTotalTechs();
    m_nAvailableTechs = g_Player.GetNumAvailableTechs();
    g_Bar.DrawTextOnTabHeaderImages(kBarTabTechs);
  }
}

void CBarRes::Draw() {
  for (int type = kBarTabMoney; type <= kBarTabTechs; ++type) g_Bar.DrawTextOnTabHeaderImages(type);
}

BYTE* CBarRes::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Bool(m_bActive);
  // This order is the record's layout: ReadRecord fills values[0] to values[5] from it and
  // ApplyRecord assigns them by index, so change all three together.
  for (int v : {m_nMoney, m_nTotalWorkers, m_nAvailableWorkers, m_nMaterials, m_nTotalTechs, m_nAvailableTechs})
    w.Int(v);
  return w.Pos();
}

bool CBarRes::ReadRecord(CFenBlockReader& r, Record& rec) {
  r.Bool(rec.bActive);
  for (int& v : rec.values) r.Int(v);
  return r.Ok();
}

void CBarRes::ApplyRecord(const Record& rec) {
  // Nothing is redrawn here; the restored numbers count as already drawn until Update finds a
  // difference.
  m_bActive = rec.bActive;
  m_nMoney = rec.values[0];
  m_nTotalWorkers = rec.values[1];
  m_nAvailableWorkers = rec.values[2];
  m_nMaterials = rec.values[3];
  m_nTotalTechs = rec.values[4];
  m_nAvailableTechs = rec.values[5];
}

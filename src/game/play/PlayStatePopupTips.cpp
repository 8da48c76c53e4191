// The play screen's side of the pop-up hints: one pending request (hint, point, anchor, due time)
// and the commands that show it as a box, a hint sprite or a sign.
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "game/app/User.h"
#include "game/play/PlayState.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/talk/PopupTipState.h"

namespace {

// The hint sprites that keep a new request out while one is up.
constexpr DWORD kHintSprites[] = {1301, 1302, 1303};

}  // namespace

bool CPlayState::RequestPopupTip(int index, int x, int y, int value, DWORD delayMs) {
  CPlayState* play = g_pPlayState;
  if (!play || g_StateMgr.ExistSaveState() || play->m_nSubState != 2 || play->m_nTipRequestIndex != 0 ||
      index == 0 || g_User.IsDisableTips() || g_User.IsTipDisplayed(index))
    return false;
  for (DWORD id : kHintSprites)
    if (Utils_ExistSpriteID(id)) return false;
  play->m_nTipRequestIndex = index;
  play->m_nTipRequestX = x;
  play->m_nTipRequestY = y;
  play->m_nTipRequestValue = value;
  play->m_dwTipRequestTime = g_dwGameTime + delayMs;
  Utils_AddIgnoreClickTime(delayMs + 50);
  return true;
}

bool CPlayState::RequestPopupTip(int index, DWORD delayMs) {
  if (index == 1) return RequestPopupTip(index, kPopupTipCentreX, kPopupTipCentreY, 5, delayMs);
  return RequestPopupTip(index, 650, 190, 5, delayMs);
}

void CPlayState::UpdatePopupTip() {
  // The command clears the request, so a due request is posted once before the next frame.
  if (m_nTipRequestIndex >= 1 && g_dwGameTime >= m_dwTipRequestTime) Post(45103, 0);
}

void CPlayState::ClearPopupTipRequest() {
  m_nTipRequestIndex = m_nTipRequestX = m_nTipRequestY = m_nTipRequestValue = 0;
  m_dwTipRequestTime = 0;
}

bool CPlayState::DoPopupTip() {
  const bool shown = CPopupTipState::Do(m_nTipRequestIndex, m_nTipRequestX, m_nTipRequestY);
  ClearPopupTipRequest();
  return shown;
}

bool CPlayState::DoPopupTipSprite() {
  const bool shown =
      CPopupTipState::DoSprite(m_nTipRequestIndex, m_nTipRequestX, m_nTipRequestY, m_nTipRequestValue);
  ClearPopupTipRequest();
  return shown;
}

bool CPlayState::DoPopupTipSign() {
  const bool shown = CPopupTipState::DoSign(m_nTipRequestIndex);
  ClearPopupTipRequest();
  return shown;
}

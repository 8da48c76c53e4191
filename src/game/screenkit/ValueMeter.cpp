// The value meter: its fill animation, the full-and-empty cycle and its record.
#include "game/screenkit/ValueMeter.h"

#include <algorithm>
#include <cmath>

#include "base/fen/FenBlock.h"
#include "base/fen/GameGlobals.h"
#include "framework/FenGameWnd.h"
#include "game/screenkit/LogicTime.h"
#include "game/play/PlayState.h"
#include "game/screenkit/SpriteUtils.h"
#include "vex/FixedMgr.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/Vex.h"

namespace {

// Turns a collected value into a picture number and stamps that picture into the fixed layer.
// Setters change the value and mark the meter dirty; Update then lets Draw work out the target
// frame and move the shown frame towards it by elapsed time. Once the shown frame has caught up
// and the value has reached the total, Update posts the command and starts a timer, and a later
// Update subtracts the total and begins again. Init or Load has to find the image set first, as
// Draw and Erase do nothing without it.
constexpr const char* kGemSet = "GAME_METERS_GEM";
constexpr DWORD kEmptyDelay = 200;

// An installed handler takes precedence over the game window. With neither, the command is
// dropped, yet Update still starts its timer.
void PostFull(DWORD id, LONG value) {
  if (CPlayState::s_pfnPostCommand)
    CPlayState::s_pfnPostCommand(id, value);
  else if (CFenGameWnd* window = CFenGameWnd::GetGameWnd())
    window->PostCommand(id, value);
}

}  // namespace

// The image set belongs to the image manager, so only the pointer is dropped.
void CValueMeter::Clear() {
  m_nMeterType = m_nTotal = m_nCurrent = m_nTargetFrame = m_nShownFrame = m_nX = m_nY = 0;
  m_pImageSet = nullptr;
  m_bDirty = m_bNoPaint = false;
  m_nReservedA = m_nReservedB = 0;
  m_dwFullTime = 0;
  m_fSpeed = m_fCarry = 0.0f;
}

bool CValueMeter::FindImageSet() {
  CVex* vex = Utils_Engine();
  m_pImageSet = m_nMeterType == kGemMeter && vex && vex->GetImageMgr() ? vex->GetImageMgr()->GetImageSet(kGemSet)
                                                                       : nullptr;
  return m_pImageSet != nullptr;
}

// Term clears the no-paint switch too, so SetNoPaint has to follow Init. The total is set before
// the current value, which is capped by it. When the result is false, the position and values are
// set all the same.
bool CValueMeter::Init(int x, int y, int total, int meterType, float speed) {
  Term();
  m_nX = x;
  m_nY = y;
  m_nMeterType = meterType;
  m_fSpeed = speed;
  SetTotal(total);
  SetCurrent(0);
  return FindImageSet();
}

// Lowering the total also cuts the value: 80 of 100 becomes 50 when the total is set to 50.
void CValueMeter::SetTotal(int total) {
  m_nTotal = total;
  m_nCurrent = std::min(m_nCurrent, m_nTotal);
  m_bDirty = true;
}

void CValueMeter::SetCurrent(int current) {
  m_nCurrent = std::min(current, m_nTotal);
  m_bDirty = true;
}

// Not capped, unlike SetCurrent, so that an amount above the total survives until Update subtracts
// it.
void CValueMeter::AddCurrent(int n) {
  m_nCurrent += n;
  m_bDirty = true;
}

void CValueMeter::Reset() {
  m_nCurrent = m_nTargetFrame = m_nShownFrame = 0;
  m_nReservedA = m_nReservedB = 0;
  m_dwFullTime = 0;
  m_fSpeed = m_fCarry = 0.0f;
  m_bDirty = true;
}

// Takes over the value and frames only; position, type, image set, speed and timer stay the
// receiver's own. It does not mark the meter dirty.
void CValueMeter::Copy(const CValueMeter& other) {
  m_nTotal = other.m_nTotal;
  m_nCurrent = other.m_nCurrent;
  m_nTargetFrame = other.m_nTargetFrame;
  m_nShownFrame = other.m_nShownFrame;
  m_nReservedA = other.m_nReservedA;
}

void CValueMeter::Stamp(int frame) const {
  CVex* vex = Utils_Engine();
  if (vex && vex->GetFixedMgr() && m_pImageSet) vex->GetFixedMgr()->AddTile(m_nX, m_nY, m_pImageSet, frame, 0);
}

bool CValueMeter::Erase() {
  if (!m_pImageSet) return false;
  if (!m_bNoPaint) Stamp(0);
  return true;
}

bool CValueMeter::Draw(bool animate) {
  if (!m_pImageSet) return false;
  m_bDirty = false;
  // Also keeps a zero total out of the division below.
  if (m_nTotal == 0 || m_nCurrent == 0) {
    Erase();
    m_nTargetFrame = m_nShownFrame = 0;
    return true;
  }
  if (animate && m_fSpeed == 0.0f) return true;
  const int have = std::min(m_nCurrent, m_nTotal);
  int percent = int(std::lround(double(have) / double(m_nTotal) * 100.0));
  // A share under half a percent rounds to 0 and leaves the frames alone, such as 1 of 300.
  if (percent <= 0) return true;
  percent = std::min(percent, 100);
  // Rounding alone could claim a full meter: 999 of 1000 gives 100 and is brought back to 99.
  if (have < m_nTotal) percent = std::min(percent, 99);
  // With 21 images last is 20: 50 percent gives 50 * 22 / 100 = 11, 99 percent gives 21 and is
  // held at 19, and 100 percent gives 20.
  const int last = m_pImageSet->GetNumImages() - 1;
  // The last frame means full: a meter short of its total stays below it.
  const int target = percent == 100 ? last : std::min(percent * (last + 2) / 100, last - 1);
  // A set with a single image would give a target of -1; the clamp makes it 0.
  m_nTargetFrame = std::clamp(target, 0, std::max(last, 0));
  if (m_nTargetFrame < m_nShownFrame || !animate) {
    Stamp(m_nTargetFrame);
    m_nShownFrame = m_nTargetFrame;
    return true;
  }
  if (m_nShownFrame < m_nTargetFrame) {
    // The rounding error is carried over. At 1.6 frames per call the steps are 2 (carry -0.4), 1
    // (carry 0.2), then 2 (carry -0.2).
    const float step = float(g_dwDeltaTime) * m_fSpeed + m_fCarry;
    const int whole = int(std::lround(step));
    m_fCarry = step - float(whole);
    m_nShownFrame = std::min(m_nShownFrame + std::max(whole, 0), m_nTargetFrame);
    if (!m_bNoPaint) Stamp(m_nShownFrame);
  }
  return true;
}

void CValueMeter::Update() {
  if (m_dwFullTime && Time_Reached(g_dwGameTime, m_dwFullTime)) {
    // The excess stays: 130 of 100 leaves 30, which the Draw below starts to show in the same
    // call.
    m_nCurrent -= m_nTotal;
    Erase();
    m_nTargetFrame = m_nShownFrame = 0;
    m_dwFullTime = 0;
    m_bDirty = true;
  }
  if (m_bDirty || m_nShownFrame != m_nTargetFrame) Draw(true);
  // Waiting for the shown frame lets the fill finish before the command goes out; the timer test
  // stops it from being posted again during the delay.
  if (m_nTotal != 0 && !m_bDirty && g_pPlayState && m_nShownFrame == m_nTargetFrame && m_nCurrent >= m_nTotal &&
      !m_dwFullTime) {
    PostFull(kFullCommand, m_nMeterType);
    m_dwFullTime = g_dwGameTime + kEmptyDelay;
    // Zero stands for no timer, so a sum that wraps to 0 is moved to 1.
    if (!m_dwFullTime) m_dwFullTime = 1;
  }
}

// The order of the fields is the format and must match Load. The image set is left out because
// Load finds it again from the type.
BYTE* CValueMeter::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Int(m_nTotal);
  w.Int(m_nCurrent);
  w.Int(m_nMeterType);
  w.Int(m_nX);
  w.Int(m_nY);
  w.Int(m_nReservedA);
  w.Bool(m_bNoPaint);
  w.Dword(m_dwFullTime);
  w.Float(m_fSpeed);
  w.Int(m_nReservedB);
  w.Float(m_fCarry);
  w.Int(m_nTargetFrame);
  w.Int(m_nShownFrame);
  return w.Pos();
}

// Everything is read into locals first, so a short record returns null with the meter unchanged.
const BYTE* CValueMeter::Load(const BYTE* in, const BYTE* end) {
  CFenBlockReader r(in, end);
  int total = 0, current = 0, type = 0, x = 0, y = 0, resA = 0, resB = 0, target = 0, shown = 0;
  bool noPaint = false;
  DWORD fullTime = 0;
  float speed = 0, carry = 0;
  r.Int(total);
  r.Int(current);
  r.Int(type);
  r.Int(x);
  r.Int(y);
  r.Int(resA);
  r.Bool(noPaint);
  r.Dword(fullTime);
  r.Float(speed);
  r.Int(resB);
  r.Float(carry);
  r.Int(target);
  r.Int(shown);
  if (!r.Ok()) return nullptr;
  // Besides clearing, this marks the meter dirty, so the next Update draws the loaded value.
  Reset();
  m_nTotal = total;
  m_nCurrent = current;
  m_nMeterType = type;
  m_nX = x;
  m_nY = y;
  m_nReservedA = resA;
  m_bNoPaint = noPaint;
  m_dwFullTime = fullTime;
  // A NaN or infinity from the record would otherwise spread through the step and the carry in
  // Draw.
  m_fSpeed = std::isfinite(speed) ? speed : 0.0f;
  m_nReservedB = resB;
  m_fCarry = std::isfinite(carry) ? carry : 0.0f;
  m_nTargetFrame = target;
  m_nShownFrame = shown;
  FindImageSet();
  return r.Pos();
}

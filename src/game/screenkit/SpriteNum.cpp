// The number displays: the glyph layout every kind shares, each kind's text, and the record.
#include "game/screenkit/SpriteNum.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>

#include "base/fen/FenBlock.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "game/screenkit/NumberGlyphs.h"
#include "game/screenkit/SpriteUtils.h"
#include "vex/DynamicMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/Logic.h"
#include "vex/LogicMgr.h"
#include "vex/Vex.h"

// Shows numbers as rows of glyph sprites, each character a frame of an image set. CreateNew makes
// a display whose Init stores the value and hands over to InitGroup, which registers the
// behaviours, makes a fixed pool of hidden glyph sprites, joins an engine's object list and lays
// the number out once. After that ParentLogic drives the display: each run in the running state
// calls Update, which turns the value into text and lets Layout place the pool's sprites. Each
// class has its own one-shot engine pointer, which redirects the next display to another engine's
// list.
CVex* CSpriteNum::s_pOneShot = nullptr;
CVex* CSpriteNum64::s_pOneShot = nullptr;
CVex* CSpriteTimeNum::s_pOneShot = nullptr;

namespace {

constexpr DWORD kRunning = 15;  // the group's behaviour state after its first run
// What remains of the 144-byte record after four 4-byte fields: 128 bytes for the name. Save and
// Load must agree on it.
constexpr int kNameRoom = kSpriteNumRecordSize - 16;

// Makes a display on the one-shot engine (else the game's), which is cleared again; null, with
// nothing left behind, when Init fails.
template <class T, class Value>
T* CreateDisplay(CVex*& oneShot, DWORD id, Value value, const char* name, int x, int y, int z, int width,
                 int spacing, DWORD flags) {
  CVex* engine = oneShot ? oneShot : Utils_Engine();
  T* display = engine ? new T(engine, id) : nullptr;
  const bool ok = display && display->Init(id, value, name, x, y, z, width, spacing, flags);
  // Cleared only after Init, because InitGroup reads the same pointer through its kind to choose
  // the object list. It is cleared on failure too, so the redirect cannot reach a later display.
  oneShot = nullptr;
  if (!ok) delete display;
  return ok ? display : nullptr;
}

// Registers the behaviour unless the engine has it already (engines are started more than once).
bool Register(CVex* engine, const char* name, LOGICFUNC function) {
  CLogicMgr* logics = engine ? engine->GetLogicMgr() : nullptr;
  if (!logics) return false;
  return logics->GetLogic(name) || logics->AddLogic(function, name, 0);
}

// number x mult / div without overflow, truncated toward zero, held to the 64-bit range.
LONGLONG Currency(LONGLONG number) {
  // A zero divisor counts as 1. Multiplying first keeps the fraction as long as possible: 7 with
  // mult 3 and div 2 gives 21 / 2 = 10, where dividing first would give 9; -7 gives -10.
  const int div = g_nCurrencyDiv ? g_nCurrencyDiv : 1;
  const __int128 v = __int128(number) * g_nCurrencyMult / div;
  if (v > std::numeric_limits<LONGLONG>::max()) return std::numeric_limits<LONGLONG>::max();
  if (v < std::numeric_limits<LONGLONG>::min()) return std::numeric_limits<LONGLONG>::min();
  return LONGLONG(v);
}

// A currency display shows its symbol on the side the currency setting names.
DWORD WithCurrencySide(DWORD flags) {
  // Init stores the result in the display's flags, so a later change of the setting does not move
  // the symbol of a display already made.
  if (!(flags & kSpriteNumCurrency)) return flags;
  return flags | (g_bCurrencySymbolAtEnd ? kSpriteNumSuffix : kSpriteNumPrefix);
}

}  // namespace

// ---- shared ----

CSpriteNumBase::~CSpriteNumBase() { CSpriteNumBase::Term(); }

// The separator survives a Term, and the comma frame is chosen from it: frame 13 for a time
// display, 11 for the others. The number itself is left alone too.
void CSpriteNumBase::Term() {
  CMultiSprite::Term();
  m_nWidth = m_nSpacing = 0;
  m_dwFlags = 0;
  m_nCommaImage = m_cSeparator == ':' ? kSpriteNumColonFrame : kSpriteNumCommaFrame;
  m_nSuffixImage = kSpriteNumSuffixFrame;
  m_nPrefixImage = kSpriteNumPrefixFrame;
}

// Reaches the hidden glyphs of the pool as well, so a number that grows later shows its new digits
// with the same alpha. Switching off ignores the alpha argument.
void CSpriteNumBase::SetAlphaValues(bool on, BYTE alpha) {
  for (CSprite* glyph = GetFirstSprite(); glyph; glyph = GetNextSprite()) {
    if (on) {
      glyph->SetDrawFlag(DRAWF_ALPHA);
      glyph->SetAlphaValue(alpha);
    } else {
      glyph->ClearDrawFlag(DRAWF_ALPHA);
    }
  }
}

// Built afresh on each call, so a changed glyph set, spacing or prefix frame counts from the next
// layout or width query on.
SNumberGlyphs CSpriteNumBase::Glyphs() const {
  return SNumberGlyphs{m_pImageSet, m_nSpacing, m_nCommaImage, m_nSuffixImage, m_nPrefixImage, m_cSeparator};
}

int CSpriteNumBase::FrameOf(char c) const { return Glyphs().FrameOf(c); }
int CSpriteNumBase::CalcImageWidthForChar(char c) const { return Glyphs().CharWidth(c); }
int CSpriteNumBase::CalcImageWidthForString(const char* text) const { return Glyphs().StringWidth(text); }

bool CSpriteNumBase::InitGroup(const SKind& kind, DWORD id, const char* imageSetName, int x, int y, int z,
                               int width, int spacing, DWORD flags) {
  if (!imageSetName) return false;
  m_nWidth = width;
  m_nSpacing = spacing;
  m_dwFlags = flags;
  CVex* game = Utils_Engine();
  // The behaviours and the image set come from the game's engine even when a one-shot engine is
  // set; that one only supplies the object list the group joins.
  if (!Register(game, kind.parentLogic, ParentLogic) || !Register(game, kind.digitLogic, DigitLogic)) return false;
  CImageSet* glyphs = game->GetImageMgr() ? game->GetImageMgr()->GetImageSet(imageSetName) : nullptr;
  if (!glyphs) return false;
  CLogic* parent = game->GetLogicMgr()->GetLogic(kind.parentLogic);
  CLogic* digit = game->GetLogicMgr()->GetLogic(kind.digitLogic);
  if (!CMultiSprite::Init(x, y, z, parent)) return false;
  m_pImageSet = glyphs;
  SetID(id);
  // The glyphs are made before the group joins a list, so a failure leaves nothing behind.
  for (int i = 0; i < kind.glyphs; ++i) {
    // The pool's size is fixed here and Layout never adds to it. All glyphs start hidden at the
    // anchor until a layout gives them a place.
    CSprite* glyph = AddSprite(kSpriteNumGlyphId, x, y, z, digit, 0);
    if (!glyph) return false;
    glyph->SetDrawFlag(DRAWF_HIDDEN);
  }
  CVex* list = *kind.oneShot ? *kind.oneShot : game;
  if (!list->GetDynamicMgr()) return false;
  list->GetDynamicMgr()->AddSprite(this);
  // Lays the number out now, since the behaviour's first run only changes the state and does not
  // call Update.
  Update();
  return true;
}

void CSpriteNumBase::Layout(const char* text, bool showZeros) {
  // Hiding the whole pool first keeps old digits from staying behind: when 1000 becomes 99, the
  // two sprites no longer needed remain hidden.
  for (CSprite* glyph = GetFirstSprite(); glyph; glyph = GetNextSprite()) glyph->SetDrawFlag(DRAWF_HIDDEN);
  CSprite* glyph = GetFirstSprite();
  Glyphs().Layout(text, GetX(), m_dwFlags, showZeros, [&](int, int x, int frame, bool shown) {
    // The pool is used up. With 18 sprites a longer text such as 1,234,567,890,123,456,789, at 25
    // characters, is not drawn whole.
    if (!glyph) return false;
    glyph->SetX(x);
    glyph->SetY(GetY());
    glyph->SetClipRect(GetClipRect());
    // A character without a frame still takes a sprite, whose image is cleared so that it does not
    // show the glyph it held in an earlier layout.
    if (frame >= 0 && m_pImageSet && m_pImageSet->GetImage(frame))
      glyph->SetImage(m_pImageSet, DWORD(frame));
    else
      glyph->ClearImage();
    if (shown)
      glyph->ClearDrawFlag(DRAWF_HIDDEN);
    else
      glyph->SetDrawFlag(DRAWF_HIDDEN);
    // The group keeps the position of this walk itself, so nothing called during the layout may
    // start another walk over its sprites.
    glyph = GetNextSprite();
    return true;
  });
}

// The zero argument keeps a plain 0 visible, as its single digit would otherwise be hidden as a
// leading zero. It comes from the stored number, not from the value after currency scaling.
void CSpriteNumBase::ShowNumber(LONGLONG value, bool zero) {
  char text[64];
  NumberGlyphs_Text(text, sizeof text, value, m_dwFlags, m_nWidth);
  NumberGlyphs_AddSymbols(text, sizeof text, m_dwFlags);
  Layout(text, (m_dwFlags & kSpriteNumZeroFill) || zero);
}

int CSpriteNumBase::ParentLogic(CDynamic* object) {
  auto* group = dynamic_cast<CSpriteNumBase*>(object);
  CLogic* logic = object ? object->GetLogic() : nullptr;
  if (!group || !logic) return 0;
  // State 0 is the first run, which only marks the group as started; layout begins with the run
  // after it. In any state other than 0 and kRunning the glyphs stay as they were last laid out.
  if (logic->GetState() == 0) {
    logic->SetState(kRunning);
    group->SetFlag(kSpriteNumStarted);
  } else if (logic->GetState() == kRunning) {
    group->Update();
    group->UpdateSpriteLogics();
  }
  return 0;
}

BYTE* CSpriteNumBase::Save(BYTE* out, const BYTE* end) const {
  if (!out) return nullptr;
  CFenBlockWriter w(out, end);
  w.Dword(m_dwFlags);
  w.Int(SavedNumber());
  w.Int(m_nWidth);
  w.Int(m_nSpacing);
  w.Text(m_pImageSet ? m_pImageSet->GetName() : "", kNameRoom);
  return w.Pos();
}

const BYTE* CSpriteNumBase::Load(const BYTE* in, const BYTE* end) {
  if (!in) return nullptr;
  CFenBlockReader r(in, end);
  DWORD flags = 0;
  int number = 0, width = 0, spacing = 0;
  char name[kNameRoom];
  // Everything is read into locals first, so a record that is cut short leaves the display
  // unchanged.
  if (!r.Dword(flags) || !r.Int(number) || !r.Int(width) || !r.Int(spacing) || !r.Text(name, sizeof name))
    return nullptr;
  m_dwFlags = flags;
  LoadNumber(number);
  m_nWidth = width;
  m_nSpacing = spacing;
  CVex* game = Utils_RunningEngine();
  // A set that cannot be found does not fail the load: the number and flags are taken over, and
  // later layouts clear the glyph images until a set is given.
  m_pImageSet = name[0] && game && game->GetImageMgr() ? game->GetImageMgr()->GetImageSet(name) : nullptr;
  return r.Pos();
}

CSpriteNumBase* CSpriteNumBase::GetByID(CVex* engine, DWORD id) {
  CDynamicMgr* dynamics = engine ? engine->GetDynamicMgr() : nullptr;
  if (!dynamics) return nullptr;
  // Walks with a position of its own instead of the manager's shared cursor, so a caller in the
  // middle of a walk is not disturbed.
  for (POSITION pos = dynamics->GetDynamics().GetHeadPosition(); pos;) {
    auto* object = static_cast<CDynamic*>(dynamics->GetDynamics().GetNext(pos));
    // The first object with the id decides: if it is not a number display the result is null and
    // the search does not go on.
    if (object && object->GetID() == id) return dynamic_cast<CSpriteNumBase*>(object);
  }
  return nullptr;
}

bool CSpriteNumBase::RemoveByID(CVex* engine, DWORD id) {
  CSpriteNumBase* found = GetByID(engine, id);
  if (!found) return false;
  found->Remove();
  return true;
}

// ---- CSpriteNum ----

CSpriteNum* CSpriteNum::CreateNew(DWORD id, int number, const char* imageSetName, int x, int y, int z, int width,
                                  int spacing, DWORD flags) {
  return CreateDisplay<CSpriteNum>(s_pOneShot, id, number, imageSetName, x, y, z, width, spacing, flags);
}

bool CSpriteNum::Init(DWORD id, int number, const char* imageSetName, int x, int y, int z, int width, int spacing,
                      DWORD flags) {
  // Checked before the number is stored, so a call without a name changes nothing.
  if (!imageSetName) return false;
  m_nNumber = number;
  // Holds the address of the one-shot pointer, not its value, so the static kind still sees an
  // engine set after the first call.
  static const SKind kind{"SpriteNumParentLogic", "SpriteNumDigitLogic", 18, &s_pOneShot};
  return InitGroup(kind, id, imageSetName, x, y, z, width, spacing, WithCurrencySide(flags));
}

void CSpriteNum::Update() {
  // Widened before the sign is turned, so the lowest int, -2147483648, becomes 2147483648 instead
  // of overflowing.
  LONGLONG value = m_nNumber;
  if ((m_dwFlags & kSpriteNumAbsolute) && value < 0) value = -value;
  // The currency value starts again from the stored number, sign and all.
  if (m_dwFlags & kSpriteNumCurrency) value = Currency(m_nNumber);
  ShowNumber(value, m_nNumber == 0);
}

// ---- CSpriteNum64 ----

CSpriteNum64* CSpriteNum64::CreateNew(DWORD id, LONGLONG number, const char* imageSetName, int x, int y, int z,
                                      int width, int spacing, DWORD flags) {
  return CreateDisplay<CSpriteNum64>(s_pOneShot, id, number, imageSetName, x, y, z, width, spacing, flags);
}

bool CSpriteNum64::Init(DWORD id, LONGLONG number, const char* imageSetName, int x, int y, int z, int width,
                        int spacing, DWORD flags) {
  if (!imageSetName) return false;
  m_nNumber = number;
  // The behaviours have names of their own but run the same two functions as the other displays.
  static const SKind kind{"SpriteNum64ParentLogic", "SpriteNum64DigitLogic", 18, &s_pOneShot};
  return InitGroup(kind, id, imageSetName, x, y, z, width, spacing, WithCurrencySide(flags));
}

void CSpriteNum64::Update() {
  // The sign stays: its character has no glyph.
  ShowNumber((m_dwFlags & kSpriteNumCurrency) ? Currency(m_nNumber) : m_nNumber, m_nNumber == 0);
}

// ---- CSpriteTimeNum ----

CSpriteTimeNum* CSpriteTimeNum::CreateNew(DWORD id, DWORD ms, const char* imageSetName, int x, int y, int z,
                                          int width, int spacing, DWORD flags) {
  return CreateDisplay<CSpriteTimeNum>(s_pOneShot, id, ms, imageSetName, x, y, z, width, spacing, flags);
}

bool CSpriteTimeNum::Init(DWORD id, DWORD ms, const char* imageSetName, int x, int y, int z, int width,
                          int spacing, DWORD flags) {
  if (!imageSetName) return false;
  m_dwTime = ms;
  static const SKind kind{"SpriteTimeNumParentLogic", "SpriteTimeNumDigitLogic", 12, &s_pOneShot};
  return InitGroup(kind, id, imageSetName, x, y, z, width, spacing, flags);
}

void CSpriteTimeNum::Update() {
  char text[64];
  // Two bytes are held back for the prefix and suffix characters added next. A failed format
  // leaves an empty text, not an unset buffer.
  if (!Utils_FormatTimeFromMS(text, sizeof text - 2, m_dwTime)) text[0] = 0;
  NumberGlyphs_AddSymbols(text, sizeof text, m_dwFlags);
  // A time of 0 keeps all its zeros, while 65000 ms, formatted as 01:05, hides the leading one
  // unless zero fill is set.
  Layout(text, (m_dwFlags & kSpriteNumZeroFill) || m_dwTime == 0);
}

bool CSpriteNumBase::SetGlyphSet(const char* name) {
  CVex* game = Utils_Engine();
  CImageSet* glyphs = name && game && game->GetImageMgr() ? game->GetImageMgr()->GetImageSet(name) : nullptr;
  if (!glyphs) return false;
  // Only the pointer changes here; the glyph sprites take their images from the new set at the
  // next Update.
  m_pImageSet = glyphs;
  return true;
}

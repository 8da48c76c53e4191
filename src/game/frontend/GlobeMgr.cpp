// The globe's cities and level buttons: the built-in layout, which buttons take the mouse, a city's
// intro that brings its buttons in one by one, gifts with their sparkles, and the globe's behaviours.
#include "game/frontend/GlobeMgr.h"

#include <cstdio>
#include <cstring>

#include "base/fen/FenInfoLoad.h"
#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "framework/FenGuiMgr.h"
#include "framework/FenGuiVexCtrls.h"
#include "game/app/GameMgr.h"
#include "game/app/User.h"
#include "game/frontend/TitlePost.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/screenkit/LogicTime.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/screenkit/TextUtils.h"
#include "game/sound/Sounds.h"
#include "game/town/MapGlobals.h"
#include "vex/DynamicMgr.h"
#include "vex/FixedMgr.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

// Builds the globe's fixed layout of cities and level buttons and drives the animated pieces shown
// over it. Init fills the cities from a table and adds the buttons that suit the mode. After that
// Update steps a running city intro, which adds that city's buttons one at a time and ends by
// selecting its first level. Button commands arrive in OnCommand, which settles the current level
// and posts the play command. The behaviours at the end are small state machines attached to
// sprites by name; the glow reads the current level from g_GlobeMgr whenever it runs, so it
// follows a selection without being told.
CGlobeMgr g_GlobeMgr;

namespace {

constexpr DWORD kSpriteId = 1701;
constexpr DWORD kGlowId = 2808;
constexpr int kButtonFlags = 640;
// The added 1024 is the kIgnoreMouse bit, so a button brought in by an intro starts out deaf to
// the mouse. AddGuiButton clears the bit for the current level, and DoSelectSpecial settles it for
// the rest when the intro ends.
constexpr int kIntroFlags = 640 | 1024;
constexpr DWORD kIgnoreMouse = 1024;
constexpr DWORD kFadeOutRemove = 8192;
constexpr int kFirstLevelId = 23001;
constexpr int kLastLevelId = 23050;
// Turns a special button id into a level: 23201 - 23155 = 46 and 23250 - 23155 = 95, so these
// levels begin right after kLastGlobeLevel.
constexpr int kSpecialLevelOffset = 23155;
constexpr int kLastGlobeLevel = 45;

// In the behaviours below, state 0 is the set-up step. The two Start states run once to open a
// time window, and the state that follows each of them runs until that window closes.
constexpr DWORD kStateIdle = 5;
constexpr DWORD kStateStay = 15;
constexpr DWORD kStateFadeStart = 12041;
constexpr DWORD kStateFading = 12042;
constexpr DWORD kStateLeaveStart = 12049;
constexpr DWORD kStateLeaving = 12050;

DWORD Now() { return g_dwGameTime; }
// The fade behaviours use this spare slot as a flag that the appearance sound has been played, so
// it has to be zeroed before a fade begins.
int& Started(CLogic* l) { return l->m_nParam2; }
// Read by the trophy behaviour alone: nonzero makes the trophy fade in, zero shows it at once.
int& OwnerId(CLogic* l) { return l->m_nParam1; }

// Gives null when the engine or its dynamic manager is not there, so a caller that goes on to set
// up the sprite must test the result.
CSprite* AddSprite(DWORD id, int x, int y, int z, const char* behaviour) {
  CDynamicMgr* dynamics = g_Vex.IsValid() ? g_Vex.GetDynamicMgr() : nullptr;
  return dynamics ? dynamics->AddSprite(id, x, y, z, behaviour, 0) : nullptr;
}

CImageSet* FindSet(const char* name) {
  CImageMgr* images = g_Vex.IsValid() ? g_Vex.GetImageMgr() : nullptr;
  return images ? images->GetImageSet(name) : nullptr;
}

// Blends over the window m_dwTime1 to m_dwTime2 and reveals the sprite. Fading in runs from 255 to
// 0 and fading out from 0 to 255, so a higher value is more transparent. The alpha flag stays set,
// and a behaviour whose sprite remains must clear it afterwards.
void Fade(CSprite* s, const CLogic* l, int from, int to) {
  s->SetAlphaValue(Time_Alpha(l->m_dwTime1, l->m_dwTime2, from, to, Now()));
  s->SetDrawFlag(DRAWF_ALPHA);
  s->ClearDrawFlag(DRAWF_HIDDEN);
}

// Both arguments are offsets from the present: Window(l, 1000, 1750) at game time 20000 gives
// 21000 to 21750.
void Window(CLogic* l, DWORD from, DWORD to) {
  l->m_dwTime1 = Now() + from;
  l->m_dwTime2 = Now() + to;
}

// As read in this code, 0 is closed, above 1 is passed and 3 is perfect, which leaves 1 for open
// but not yet passed.
int LevelStatus(int level) { return g_User.GetLevelStatus(g_nTrack, level); }

// A sparkle of the shared particle set that plays once from its delay and then goes.
void AddSparkle(int x, int y, int z, DWORD delay) {
  CSprite* s = AddSprite(kSpriteId, x, y, z, "AniCycleRemove");
  if (!s) return;
  s->SetDrawFlag(DRAWF_HIDDEN);
  s->SetImage("GAME_PARTICLES_SPARKLE");
  s->SetAni("GAME_FORWARD125", 1);
  s->GetLogic()->m_dwTime1 = 0;
  s->GetLogic()->SetTimeDelay(delay);
}

// buttonX is indexed by level minus firstLevel and needs an entry for each level in the range.
// City 3 holds levels 7 to 10, so level 9 takes buttonX[2] = 661.
struct CityRow {
  int id, x, y, firstLevel, lastLevel, buttonY;
  int buttonX[10];
};
// The ids must run from 1 upwards in this order, because Init takes id minus 1 as the number of
// cities that come before. The id also picks the city's name picture and gift point.
constexpr CityRow kCities[] = {
    {1, 137, 278, 1, 3, 414, {85, 135, 185}},
    {2, 387, 278, 4, 6, 414, {334, 384, 434}},
    {3, 637, 278, 7, 10, 414, {561, 611, 661, 711}},
    {4, 887, 278, 11, 15, 414, {798, 843, 888, 933, 978}},
    {5, 137, 561, 16, 20, 697, {41, 86, 131, 176, 221}},
    {6, 387, 561, 21, 25, 697, {296, 341, 386, 431, 476}},
    {7, 637, 560, 26, 30, 697, {551, 596, 641, 686, 731}},
    {8, 887, 563, 31, 35, 697, {805, 850, 895, 940, 985}},
};

struct Point {
  int x, y;
};
constexpr Point kGifts[] = {{144, 291}, {387, 293}, {640, 289}, {887, 278},
                            {153, 565}, {387, 561}, {637, 561}, {887, 561}};

}  // namespace

// ---- CGlobeHood ----

bool CGlobeHood::Init(int level, int x, int y) {
  if (level < 1) return false;
  m_nLevel = level;
  m_nDrawX = x;
  m_nDrawY = y;
  return true;
}

// The profile is asked on each call, so a level opened while the globe is showing counts at once.
bool CGlobeHood::IsUnlocked() const { return LevelStatus(m_nLevel) != 0; }
bool CGlobeHood::IsPassed() const { return LevelStatus(m_nLevel) > 1; }

// Creates the level's button under the id 23000 plus the level. A hood placed at 0,0 counts as
// having no position and gets no button.
bool CGlobeHood::AddGuiButton(CFenGuiMgr* manager, bool intro) {
  if (!manager || (m_nDrawX == 0 && m_nDrawY == 0)) return false;
  const int status = LevelStatus(m_nLevel);
  char set[64];
  // Level 3 gives GLOBE_BUTTONS_LEVEL03, with _PERFECT added when its status is 3.
  std::snprintf(set, sizeof set, "GLOBE_BUTTONS_LEVEL%02i%s", m_nLevel, status == 3 ? "_PERFECT" : "");
  const int id = CGlobeMgr::kLevelButtonBase + m_nLevel;
  auto* button = new CFenGuiVex32SpriteButtonCtrl();
  if (!button->Init(id, m_nDrawX, m_nDrawY, 10, id, &g_Vex, set, intro ? kIntroFlags : kButtonFlags) ||
      !manager->AddControl(button, true)) {
    // A button that could not be set up or handed over is still ours to free. Once the manager has
    // taken it, no pointer is kept here and later calls find it by id.
    delete button;
    return false;
  }
  if (status == 0) button->SetDisabled();
  // In level selection each open button takes the mouse. Otherwise just the current level's button
  // does, and closed ones are already disabled above.
  if (!g_GlobeMgr.IsSelectLevel()) {
    if (status != 0) button->SetFlag(kIgnoreMouse);
    if (g_GlobeMgr.GetCurLevel() == m_nLevel) button->ClearFlag(kIgnoreMouse);
  }
  return true;
}

// Sets a flag and returns. Unlike RemoveGuiButton it does not take the control out itself, so the
// id may still be found right afterwards.
void CGlobeHood::FadeOutGuiButton(CFenGuiMgr* manager) {
  if (CFenGuiCtrl* c = manager ? manager->GetControlFromID(CGlobeMgr::kLevelButtonBase + m_nLevel) : nullptr)
    c->SetFlag(kFadeOutRemove);
}

void CGlobeHood::RemoveGuiButton(CFenGuiMgr* manager) {
  if (manager) manager->RemoveControl(CGlobeMgr::kLevelButtonBase + m_nLevel);
}

// ---- CGlobeCity ----

void CGlobeCity::Clear() {
  m_nID = m_nX = m_nY = 0;
  for (CGlobeHood& h : m_Hoods) h.Clear();
  m_nNumHoods = 0;
  m_bIntro = false;
  m_nNextHood = 0;
  m_dwIntroTimer = 0;
  m_pIntroGui = nullptr;
}

bool CGlobeCity::Init(int id, int x, int y) {
  if (id < 1) return false;
  // The old hoods must go before the slot is used again, since AddHood appends. A bad id returns
  // earlier and leaves the old contents alone.
  Term();
  m_nID = id;
  m_nX = x;
  m_nY = y;
  return true;
}

void CGlobeCity::Term() {
  for (CGlobeHood& h : m_Hoods) h.Term();
  Clear();
}

CGlobeHood* CGlobeCity::AddHood(int level, int x, int y) {
  // The count rises only after the hood's Init succeeded, so a refused level leaves the slot free
  // for the next one.
  if (m_nNumHoods >= kMaxHoods || !m_Hoods[m_nNumHoods].Init(level, x, y)) return nullptr;
  return &m_Hoods[m_nNumHoods++];
}

// One open level is enough to open the city; a city without hoods stays closed.
bool CGlobeCity::IsUnlocked() const {
  for (int i = 0; i < m_nNumHoods; ++i)
    if (m_Hoods[i].IsUnlocked()) return true;
  return false;
}

int CGlobeCity::AddHoodButtons(CFenGuiMgr* manager) {
  int n = 0;
  // Each bool adds 0 or 1, so the result is the number of buttons really added. The fade-out and
  // remove versions return the number of hoods, whether or not a button was found.
  for (int i = 0; i < m_nNumHoods; ++i) n += m_Hoods[i].AddGuiButton(manager, false);
  return n;
}

int CGlobeCity::FadeOutHoodButtons(CFenGuiMgr* manager) {
  for (int i = 0; i < m_nNumHoods; ++i) m_Hoods[i].FadeOutGuiButton(manager);
  return m_nNumHoods;
}

int CGlobeCity::RemoveHoodButtons(CFenGuiMgr* manager) {
  for (int i = 0; i < m_nNumHoods; ++i) m_Hoods[i].RemoveGuiButton(manager);
  return m_nNumHoods;
}

CGlobeHood* CGlobeCity::GetHoodFromLevel(int level) {
  for (int i = 0; i < m_nNumHoods; ++i)
    if (m_Hoods[i].GetLevel() == level) return &m_Hoods[i];
  return nullptr;
}

// Only arms the countdown; the buttons come later through Update. With three hoods they appear at
// about 3500, 4000 and 4500 ms, and the intro ends near 5000. A call during a running intro is
// refused, so it cannot start over.
bool CGlobeCity::StartIntro(CFenGuiMgr* manager) {
  if (!manager || m_bIntro) return false;
  m_pIntroGui = manager;
  m_nNextHood = 0;
  m_dwIntroTimer = 3500;
  m_bIntro = true;
  if (CSprite* name = AddSprite(kSpriteId, m_nX, m_nY, 1, "GlobeCityNameIntroLogic")) {
    name->GetLogic()->SetTimeDelay(750);
    // The cities of g_GlobeMgr sit in a fixed array, so this raw pointer does not dangle when a
    // city is cleared while its name sprite still exists.
    name->GetLogic()->m_pData1 = this;
  }
  return true;
}

void CGlobeCity::Update() {
  if (m_bIntro) UpdateIntro();
}

void CGlobeCity::UpdateIntro() {
  if (!Utils_UpdateCountdownTimer(m_dwIntroTimer, 0)) return;
  // Tested before the next button is added, which leaves one more 500 ms pause after the last
  // button. A city without hoods finishes at the first countdown.
  if (m_nNextHood >= m_nNumHoods) {
    OnIntroDone();
    return;
  }
  m_Hoods[m_nNextHood].AddGuiButton(m_pIntroGui, true);
  Sounds_GlobeButtonAppear();
  m_dwIntroTimer = 500;
  ++m_nNextHood;
}

// m_bIntro has to be false before Draw runs, because Draw stamps the city's name only when no
// intro is going on. The same flag tells the name sprite to remove itself, so the stamp takes over
// from it.
void CGlobeCity::OnIntroDone() {
  m_bIntro = false;
  m_nNextHood = 0;
  m_dwIntroTimer = 0;
  m_pIntroGui = nullptr;
  AddSprite(kGlowId, 0, 0, 20, "GlobeButtonGlowLogic");
  if (m_nNumHoods > 0) g_GlobeMgr.DoSelectSpecial(CGlobeMgr::kLevelButtonBase + m_Hoods[0].GetLevel());
  Draw();
}

// While the intro runs, the name and ratings are held back. A closed city draws neither and still
// returns true; false means that the name could not be stamped, and then the ratings are skipped
// too.
bool CGlobeCity::Draw() {
  if (IsUnlocked() && !m_bIntro) {
    CFixedMgr* stamps = g_Vex.IsValid() ? g_Vex.GetFixedMgr() : nullptr;
    CImageSet* names = FindSet("GLOBE_CITIES_NAMES");
    if (!stamps || !names || !names->GetImage(m_nID) || !stamps->AddTile(m_nX, m_nY, names, m_nID, 0)) return false;
    DrawRatings();
  }
  for (int i = 0; i < m_nNumHoods; ++i) m_Hoods[i].Draw();
  return true;
}

void CGlobeCity::DrawRatings() {
  // The waiting stamps are drawn before the label text goes to the pages, so that the text lands
  // on top of them.
  if (g_Vex.IsValid()) g_Vex.DrawFixedObjects();
  DrawRatingLabel("FIS_GLOBE_LABEL_RATING", m_nX - 2, m_nY + 87);
}

void CGlobeCity::DrawRatingLabel(const char* key, int x, int y) {
  char text[64] = "";
  FenInfoLoadString(key, text, 60, "");
  RECT rect;
  Utils_MakeRect(&rect, x, y, 45, 9);
  Utils_DrawFenTextToPages(text, &rect, "Primary", 0, 700, 0xFFFFFF, 255, 1, 1, 0, 128, 0, 2064, 0);
}

void CGlobeCity::DrawRatingStars(int frame, int x, int y) {
  if (CFixedMgr* stamps = g_Vex.IsValid() ? g_Vex.GetFixedMgr() : nullptr)
    stamps->AddTile(x, y, "GLOBE_RATINGS_STARS", frame, 0);
}

// Returns false only for a city without a gift point; a sprite that could not be made does not
// change the result.
bool CGlobeCity::FadeInGift(DWORD delay) {
  int gx = 0, gy = 0;
  if (!CGlobeMgr::GetGiftCoord(m_nID, gx, gy)) return false;
  if (CSprite* gift = AddSprite(kSpriteId, gx, gy, 3, "GlobeGiftLogic")) {
    gift->SetImage("GLOBE_GIFTS", DWORD(m_nID));
    gift->SetDrawFlag(DRAWF_HIDDEN);
    gift->GetLogic()->SetTimeDelay(delay);
  }
  // The sparkles scatter up to 75 pixels around the gift, each starting 50 to 100 ms after the one
  // before. With a delay of 0 the last of the 35 starts between 34 * 50 = 1700 and 34 * 100 = 3400
  // ms.
  for (int i = 0; i < 35; ++i) {
    const int dx = Fen_GetRandom(-75, 75);
    const int dy = Fen_GetRandom(-75, 75);
    AddSparkle(gx + dx, gy + dy, 1890, delay);
    delay += DWORD(Fen_GetRandom(50, 100));
  }
  return true;
}

bool CGlobeCity::AddSpecialButton(CFenGuiMgr* manager, const char* set, int id, bool intro, bool ignoreMouse) {
  if (!manager) return false;
  // 4736 is kButtonFlags plus 4096. Unlike kIntroFlags it leaves the kIgnoreMouse bit clear, so
  // the ignoreMouse argument alone decides about the mouse.
  int flags = intro ? 4736 : kButtonFlags;
  if (ignoreMouse) flags |= int(kIgnoreMouse);
  auto* button = new CFenGuiVex32SpriteButtonCtrl();
  if (!button->Init(id, m_nX - 65, m_nY - 45, 10, id, &g_Vex, set, flags) || !manager->AddControl(button, true)) {
    delete button;
    return false;
  }
  return true;
}

bool CGlobeCity::AddVoteButton(CFenGuiMgr* manager) {
  // Vote ids are 23101 for city 1 up to 23108 for city 8, outside both ranges that
  // CGlobeMgr::OnCommand accepts, so it returns false for them.
  return AddSpecialButton(manager, "GLOBE_BUTTONS_VOTE", CGlobeMgr::kVoteButtonBase + m_nID, true, false);
}

void CGlobeCity::RemoveVoteButton(CFenGuiMgr* manager) {
  if (CFenGuiCtrl* c = manager ? manager->GetControlFromID(CGlobeMgr::kVoteButtonBase + m_nID) : nullptr)
    c->SetFlag(kFadeOutRemove);
}

// ---- CGlobeMgr ----

void CGlobeMgr::Clear() {
  for (CGlobeCity& c : m_Cities) c.Clear();
  m_nNumCities = 0;
  m_bSelectLevel = false;
  m_pGui = nullptr;
  m_nCurLevel = 1;
}

void CGlobeMgr::Term() {
  for (CGlobeCity& c : m_Cities) c.Term();
  Clear();
}

bool CGlobeMgr::GetGiftCoord(int id, int& x, int& y) {
  if (id < 1 || id > int(std::size(kGifts))) return false;
  x = kGifts[id - 1].x;
  y = kGifts[id - 1].y;
  return true;
}

// g_nTrack and g_nLevel must be set beforehand, as they decide the current level and which buttons
// appear. A null manager is refused before the old layout is dropped.
bool CGlobeMgr::Init(CFenGuiMgr* manager, bool selectLevel) {
  if (!manager) return false;
  Term();
  m_pGui = manager;
  m_bSelectLevel = selectLevel;

  const auto inRange = [](int level) { return level >= 1 && level <= kLastGlobeLevel; };
  m_nCurLevel = g_nLevel;
  // The game's level is used if it is open and within 1 to 45, else the highest open level, else
  // 1. With g_nLevel at 50 and 35 the highest open level, the globe starts at 35.
  if (LevelStatus(m_nCurLevel) == 0) m_nCurLevel = g_User.GetHighestUnlockedLevel(g_nTrack);
  if (!inRange(m_nCurLevel)) m_nCurLevel = g_User.GetHighestUnlockedLevel(g_nTrack);
  if (!inRange(m_nCurLevel)) m_nCurLevel = 1;

  for (const CityRow& row : kCities) {
    CGlobeCity* city = AddCity(row.id, row.x, row.y);
    if (!city) return false;
    for (int level = row.firstLevel; level <= row.lastLevel; ++level)
      if (!city->AddHood(level, row.buttonX[level - row.firstLevel], row.buttonY)) return false;
  }

  if (m_bSelectLevel) {
    AddSprite(kGlowId, 0, 0, 20, "GlobeButtonGlowLogic");
    // Cities without an open level show no buttons at all. In the others the closed levels appear
    // as disabled buttons.
    for (int i = 0; i < m_nNumCities; ++i)
      if (m_Cities[i].IsUnlocked()) m_Cities[i].AddHoodButtons(m_pGui);
  } else if (CGlobeCity* city = GetCityFromLevel(g_nLevel)) {
    // The cities before this one show their buttons; its own come with its intro.
    const int before = city->GetCityID() - 1;
    // With g_nLevel at 12, which lies in city 4, before is 3 and cities 1 to 3 get their buttons
    // here. City 4's own wait for StartCityIntro.
    if (before >= 0 && before <= m_nNumCities)
      for (int i = 0; i < before; ++i) m_Cities[i].AddHoodButtons(m_pGui);
  }
  // Has to follow the adding of buttons, since it finds them by id. They stay deaf to the mouse
  // until the end of an intro calls DoSelectSpecial.
  if (!m_bSelectLevel) SetAllButtonIgnoreFlags();
  return true;
}

void CGlobeMgr::Draw() {
  // The background is stamped before the cities so that their names land over it.
  if (CFixedMgr* stamps = g_Vex.IsValid() ? g_Vex.GetFixedMgr() : nullptr)
    if (FindSet("GLOBE_SCREENS")) stamps->AddTile(512, 384, "GLOBE_SCREENS", 1, 0);
  for (int i = 0; i < m_nNumCities; ++i) m_Cities[i].Draw();
}

CGlobeCity* CGlobeMgr::AddCity(int id, int x, int y) {
  if (m_nNumCities >= kMaxCities || !m_Cities[m_nNumCities].Init(id, x, y)) return nullptr;
  return &m_Cities[m_nNumCities++];
}

CGlobeCity* CGlobeMgr::GetCity(int id) {
  for (int i = 0; i < m_nNumCities; ++i)
    if (m_Cities[i].GetCityID() == id) return &m_Cities[i];
  return nullptr;
}

CGlobeCity* CGlobeMgr::GetCityFromLevel(int level) {
  for (int i = 0; i < m_nNumCities; ++i)
    if (m_Cities[i].GetHoodFromLevel(level)) return &m_Cities[i];
  return nullptr;
}

CGlobeHood* CGlobeMgr::GetHoodFromLevel(int level) {
  CGlobeCity* city = GetCityFromLevel(level);
  return city ? city->GetHoodFromLevel(level) : nullptr;
}

void CGlobeMgr::Update() {
  for (int i = 0; i < m_nNumCities; ++i) m_Cities[i].Update();
}

// The globe's scripts hold back their next line until this turns false, so the guide does not talk
// over the arriving buttons.
bool CGlobeMgr::IsDoingIntro() const {
  for (int i = 0; i < m_nNumCities; ++i)
    if (m_Cities[i].IsDoingIntro()) return true;
  return false;
}

bool CGlobeMgr::IsCityUnlocked(int id) {
  CGlobeCity* city = GetCity(id);
  return city && city->IsUnlocked();
}

// False for an unknown city, without a GUI manager, or when that city's intro is already running.
bool CGlobeMgr::StartCityIntro(int id) {
  CGlobeCity* city = GetCity(id);
  return city && city->StartIntro(m_pGui);
}

bool CGlobeMgr::FadeInCityGift(int id, DWORD delay) {
  CGlobeCity* city = GetCity(id);
  return city && city->FadeInGift(delay);
}

void CGlobeMgr::SetButtonIgnoreFlag(int level) {
  // A level without a button is passed over quietly. The two All versions rely on this, because
  // they walk ids 23001 to 23050 whatever buttons exist.
  if (CFenGuiCtrl* c = m_pGui ? m_pGui->GetControlFromID(kLevelButtonBase + level) : nullptr) c->SetFlag(kIgnoreMouse);
}

void CGlobeMgr::ClearButtonIgnoreFlag(int level) {
  if (CFenGuiCtrl* c = m_pGui ? m_pGui->GetControlFromID(kLevelButtonBase + level) : nullptr)
    c->ClearFlag(kIgnoreMouse);
}

void CGlobeMgr::SetAllButtonIgnoreFlags() {
  for (int id = kFirstLevelId; id <= kLastLevelId; ++id) SetButtonIgnoreFlag(id - kLevelButtonBase);
}

void CGlobeMgr::ClearAllButtonIgnoreFlags() {
  for (int id = kFirstLevelId; id <= kLastLevelId; ++id) ClearButtonIgnoreFlag(id - kLevelButtonBase);
}

void CGlobeMgr::FadeOutHoodButtons() {
  for (int i = 0; i < m_nNumCities; ++i) m_Cities[i].FadeOutHoodButtons(m_pGui);
}

void CGlobeMgr::RemoveHoodButtons() {
  for (int i = 0; i < m_nNumCities; ++i) m_Cities[i].RemoveHoodButtons(m_pGui);
  // The glow is a sprite and not a control, so it must be removed separately or it would go on
  // marking a button that is gone.
  Utils_RemoveSpriteID(kGlowId, false);
}

void CGlobeMgr::AddVoteButtons() {
  for (int i = 0; i < m_nNumCities; ++i) m_Cities[i].AddVoteButton(m_pGui);
}

void CGlobeMgr::RemoveVoteButtons() {
  for (int i = 0; i < m_nNumCities; ++i) m_Cities[i].RemoveVoteButton(m_pGui);
}

void CGlobeMgr::AddBonusButtons() {
  for (int i = 0; i < m_nNumCities; ++i) m_Cities[i].AddBonusButton(m_pGui);
}

// Looks for Play in the GUI manager given to Init, so a screen that adds no Play button gets no
// flash.
void CGlobeMgr::FlashPlay() {
  if (CFenGuiCtrl* play = m_pGui ? m_pGui->GetControlFromID(kPlayCommand) : nullptr) play->SetFlashing(5000, 333);
}

// Id 23012 stands for level 12 and special id 23205 for level 50. Outside level selection a level
// click leaves m_nCurLevel alone, as the mouse flags let only the current level's button through.
// The play command is posted, and the screen then reads the level through GetCurLevel.
bool CGlobeMgr::OnCommand(int id) {
  if (id >= kFirstLevelId && id <= kLastLevelId) {
    if (m_bSelectLevel) {
      m_nCurLevel = id - kLevelButtonBase;
      ClearAllButtonIgnoreFlags();
      SetButtonIgnoreFlag(m_nCurLevel);
      FlashPlay();
    }
    Title_PostCommand(kPlayCommand, 0);
    return true;
  }
  if (id >= kSpecialButtonFirst && id <= kSpecialButtonLast) {
    m_nCurLevel = id - kSpecialLevelOffset;
    Title_PostCommand(kPlayCommand, 0);
    return true;
  }
  return false;
}

// Takes ordinary level ids, not the special range. It makes a level current without a click,
// flashes Play and posts nothing. In level selection the buttons are opened to the mouse;
// otherwise only the chosen one is.
bool CGlobeMgr::DoSelectSpecial(int id) {
  if (id < kFirstLevelId || id > kLastLevelId) return false;
  m_nCurLevel = id - kLevelButtonBase;
  if (m_bSelectLevel) {
    ClearAllButtonIgnoreFlags();
  } else {
    SetAllButtonIgnoreFlags();
    ClearButtonIgnoreFlag(m_nCurLevel);
  }
  FlashPlay();
  return true;
}

// ---- Behaviours ----

int GlobeButtonGlowLogic(CDynamic* dynamic) {
  CSprite* s = static_cast<CSprite*>(dynamic);
  CLogic* l = s->GetLogic();
  if (l->GetState() == 0) {
    s->SetDrawFlag(DRAWF_HIDDEN);
    s->SetAni("GAME_CYCLE100", 1);
    // The set-up goes straight on into the stay state, so the glow is placed and revealed within
    // its first call.
    l->SetState(kStateStay);
  }
  if (l->GetState() != kStateStay) return 1;
  CGlobeHood* hood = g_GlobeMgr.GetHoodFromLevel(g_GlobeMgr.GetCurLevel());
  // Special levels from 46 up have no hood on the globe. The glow then stays where it was and its
  // animation rests.
  if (!hood) return 1;
  s->SetX(hood->GetDrawX());
  s->SetY(hood->GetDrawY());
  const char* want = LevelStatus(hood->GetLevel()) == 3 ? "GLOBE_GLOW_PERFECT" : "GLOBE_GLOW_NORMAL";
  CImageSet* set = FindSet(want);
  if (set && s->GetImageSet() != set) s->SetImage(set);
  s->UpdateAni();
  s->ClearDrawFlag(DRAWF_HIDDEN);
  return 1;
}

// The name waits 750 ms, fades in over another 750 and is fully visible at about 1500 ms, well
// before the first button at 3500. It then waits for the city's intro flag to drop, which clearing
// the city also does.
int GlobeCityNameIntroLogic(CDynamic* dynamic) {
  CSprite* s = static_cast<CSprite*>(dynamic);
  CLogic* l = s->GetLogic();
  auto* city = static_cast<CGlobeCity*>(l->m_pData1);
  if (!city) {
    s->Remove();
    return 1;
  }
  switch (l->GetState()) {
    case 0:
      s->SetDrawFlag(DRAWF_HIDDEN);
      s->SetImage("GLOBE_CITIES_NAMES", DWORD(city->GetCityID()));
      l->SetState(kStateFadeStart);
      break;
    case kStateFadeStart:
      Window(l, 0, 750);
      Sounds_GlobeCityNameAppear();
      l->SetState(kStateFading);
      break;
    case kStateFading:
      Fade(s, l, 255, 0);
      if (Time_Reached(Now(), l->m_dwTime2)) {
        s->ClearDrawFlag(DRAWF_ALPHA);
        l->SetState(kStateIdle);
      }
      break;
    case kStateIdle:
      // The stamped name takes its place once the city's buttons are all in.
      if (!city->IsDoingIntro()) s->Remove();
      break;
    default:
      break;
  }
  return 1;
}

// The gift's and the award's way in: hidden, then a 750 ms fade with the picture's cue at its
// start, then resting in kStateStay. True when the state was one of these.
static bool StepFadeIn(CSprite* s, CLogic* l, BOOL (*cue)()) {
  switch (l->GetState()) {
    case 0:
      s->SetDrawFlag(DRAWF_HIDDEN);
      l->SetState(kStateFadeStart);
      return true;
    case kStateFadeStart:
      Window(l, 0, 750);
      Started(l) = 0;
      l->SetState(kStateFading);
      return true;
    case kStateFading:
      if (!Time_Reached(Now(), l->m_dwTime1)) return true;
      // This state runs on many updates, and the flag makes the sound play on the first of them
      // only.
      if (!Started(l)) {
        Started(l) = 1;
        cue();
      }
      Fade(s, l, 255, 0);
      if (Time_Reached(Now(), l->m_dwTime2)) {
        s->ClearDrawFlag(DRAWF_ALPHA);
        l->SetState(kStateStay);
      }
      return true;
    default:
      return false;
  }
}

int GlobeGiftLogic(CDynamic* dynamic) {
  CSprite* s = static_cast<CSprite*>(dynamic);
  // Once the fade has ended in kStateStay nothing here changes the gift any more, so it stays
  // until something else removes its sprite.
  StepFadeIn(s, s->GetLogic(), Sounds_GlobeGiftAppear);
  return 1;
}

int GlobeAwardLogic(CDynamic* dynamic) {
  CSprite* s = static_cast<CSprite*>(dynamic);
  CLogic* l = s->GetLogic();
  if (StepFadeIn(s, l, Sounds_GlobeAwardAppear)) return 1;
  switch (l->GetState()) {
    case kStateStay:
      // Loads the ten-second limit once; the next state counts it down.
      l->m_dwTime3 = 10000;
      l->SetState(kStateIdle);
      break;
    case kStateIdle:
      // The picture stays while the guide speaks, at most ten seconds, and goes at once on a click.
      if ((g_bRawLeftClick && Utils_IsPointInSprite(s, g_xCursor, g_yCursor, 0, 0)) || !g_Person.IsTalking())
        l->m_dwTime3 = 0;
      if (Utils_UpdateCountdownTimer(l->m_dwTime3, 0)) l->SetState(kStateLeaveStart);
      break;
    case kStateLeaveStart:
      Window(l, 0, 500);
      l->SetState(kStateLeaving);
      break;
    case kStateLeaving:
      Fade(s, l, 0, 255);
      // The finished-game script waits for this sprite to vanish before its second line, so the
      // award must remove itself in the end.
      if (Time_Reached(Now(), l->m_dwTime2)) s->Remove();
      break;
    default:
      break;
  }
  return 1;
}

int GlobeTrophyLogic(CDynamic* dynamic) {
  CSprite* s = static_cast<CSprite*>(dynamic);
  CLogic* l = s->GetLogic();
  switch (l->GetState()) {
    case 0:
      s->SetDrawFlag(DRAWF_HIDDEN);
      s->SetImage("GLOBE_TROPHY");
      s->SetAni("GAME_CYCLE100", 1);
      if (OwnerId(l)) {
        l->SetState(kStateFadeStart);
      } else {
        s->ClearDrawFlag(DRAWF_HIDDEN);
        l->SetState(kStateIdle);
      }
      break;
    case kStateIdle:
      s->UpdateAni();
      break;
    case kStateFadeStart:
      // Unlike StepFadeIn this waits a second before the 750 ms fade, and it keeps the animation
      // running while the trophy blends in.
      Window(l, 1000, 1750);
      Started(l) = 0;
      l->SetState(kStateFading);
      break;
    case kStateFading:
      if (!Time_Reached(Now(), l->m_dwTime1)) break;
      if (!Started(l)) {
        Started(l) = 1;
        Sounds_GlobeTrophyAppear();
      }
      s->UpdateAni();
      Fade(s, l, 255, 0);
      if (Time_Reached(Now(), l->m_dwTime2)) {
        s->ClearDrawFlag(DRAWF_ALPHA);
        l->SetState(kStateIdle);
      }
      break;
    default:
      break;
  }
  return 1;
}

// The score-name box: name entry, the cheater notice, the score exchange behind the working box and
// the communication-error box.
#include "game/online/ScoreNameState.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/fen/FenInfoLoad.h"
#include "base/fen/FenStrnCopy.h"
#include "base/fen/FenTime.h"
#include "base/fen/FenTranslateCharsToUniCode.h"
#include "base/fen/FenUtf.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "base/rez/RezMgr.h"
#include "devices/display/DirectSurf.h"
#include "framework/FenGameWnd.h"
#include "framework/FenText.h"
#include "game/app/GameMgr.h"
#include "game/app/MessageBoxCtrls.h"
#include "game/online/HighScoreMgr.h"
#include "game/screenkit/TextUtils.h"
#include "game/sound/Sounds.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/Page.h"
#include "vex/PageMgr.h"
#include "vex/Vex.h"
#include "vex/VexSoundMgr.h"

// Runs a single pushed box through several faces: name entry or cheater notice, then the working
// box, then possibly the error box. Init picks the first face from the state underneath, OK stores
// the name and starts the exchange, and OnUpdate steps that exchange until the state is popped or
// the error box takes over. m_bWorking, m_bErrorShown and m_bClosing say which face is current;
// drawing, controls and input branch on them, so they must be set before BuildBox is called. After
// Init, m_wName is the master copy of the name, and m_sName is rebuilt from it with the cursor
// added.
int CScoreNameState::s_nHighScoreNameLengthLimit = 128;
bool CScoreNameState::m_bInIMEComposition = false;
int g_nLastImePos = 0;
int64_t (*CScoreNameState::s_pfnNowMs)() = [] { return static_cast<int64_t>(Fen_GetSystemTime_MS()); };
DWORD (*CScoreNameState::s_pfnUnderStateID)() = nullptr;

namespace {
constexpr DWORD kPlayStateID = 4;
constexpr int kNameEntryFrame = 34, kCheaterFrame = 1, kErrorFrame = 12;
constexpr const char* kBoxSet = "GAME_MESSAGEBOXES";
constexpr const char* kWorkingSet = "GAME_WORKING";
constexpr const char* kWorkingAnimation = "GAME_WORKING_ANIMATION";
constexpr int kButtonFlags = 640;
// The whole 1024 x 768 screen: what is updated when flipping is turned off.
constexpr int kScreenRight = 1023, kScreenBottom = 767;

// Gives null while the engine, its page manager or the back page is absent, so callers have to
// test the result before drawing.
CDirectSurf* BackPageSurf() {
  CPageMgr* pages = g_Vex.IsValid() ? g_Vex.GetPageMgr() : nullptr;
  CVirtPage* back = pages ? pages->GetBackPage() : nullptr;
  return back ? back->GetSurface() : nullptr;
}

void LoadBoxFrame(const char* set, int frame, const char* folder) {
  if (CImageMgr* images = g_Vex.IsValid() ? g_Vex.GetImageMgr() : nullptr)
    images->LoadImage(set, frame, &g_RezMgr, folder);
}

// Above 16 bits the channels are packed as 8-8-8, so 8, 8, 8 becomes 0x080808; at 16 bits or less
// the surface class makes the word.
DWORD SurfColour(const CDirectSurf* surf, BYTE r, BYTE g, BYTE b) {
  return surf->GetDepth() > 16 ? (DWORD(r) << 16 | DWORD(g) << 8 | b) : CDirectSurf::RgbToWord(r, g, b);
}

// Works byte by byte, so a character stored in several bytes can't be raised; Init calls it just
// for English text. The cast matters because toupper is undefined for negative char values.
void Upper(char* s) {
  for (; *s; ++s) *s = static_cast<char>(std::toupper(static_cast<unsigned char>(*s)));
}
}  // namespace

// The darken choice is stored after the check, so a refused call leaves the setting of the box
// already up untouched.
bool CScoreNameState::Do(bool darken) {
  if (g_StateMgr.ExistSaveState()) return false;
  m_bDoDarken = darken;
  return g_StateMgr.PushState(kScoreNameStateID, 0, nullptr, 0);
}

// A cheater gets no box by this route, and neither does a mode and level for which no scores are
// found. The result of Do is dropped: if another state is already pushed, no name is asked for.
void Utils_GetScoreNameIfNeeded(int nPlayMode, int nLevel) {
  if (g_bCheater || !Utils_GetScoresForMode(nPlayMode, nLevel)) return;
  CScoreNameState::Do(true);
}

// Covers destruction without Term; Term clears the flag, so text entry is not switched off twice.
CScoreNameState::~CScoreNameState() {
  if (m_bTextEntryOn) FenGameWnd_SetTextEntry(false);
}

// Resets everything left from an earlier showing, then chooses between three starts: closing at
// once, the working box, or the box over the play screen. The flags are set before Setup because
// the box's contents depend on them.
bool CScoreNameState::Init(DWORD id, int param, void* data, DWORD flags) {
  m_bClosing = m_bCursorShown = m_bExchangeActive = m_bErrorShown = false;
  m_bWorking = false;
  m_bFlipping = true;
  // Forgetting the previous game's entry and ranks keeps MergeLastGame from putting an old result
  // into the new lists: it returns on a null entry or a rank below 1.
  g_pLastGameEntry = nullptr;
  g_nLastGameLocalRank = g_nLastGameDailyRank = g_nLastGameAllTimeRank = 0;
  m_wName[0] = 0;
  m_sName[0] = 0;
  m_nPendingLeadByte = 0;
  // The first kNumScoreMaps tables are the local ones and keep their entries. The daily and
  // all-time tables behind them are emptied, to be filled again by the exchange.
  for (int i = kNumScoreMaps; i < kNumScoreTables; ++i) g_aryHighScoresAllTypes[i]->RemoveAllEntries();
  // Frame 5 is the last one and time 0 lies far in the past, so the first UpdateWorkingDisplay
  // call wraps to frame 1 without waiting.
  m_nAnimationFrame = 5;
  m_nAnimationTime = 0;
  m_szBoxSet[0] = 0;
  m_sTitleText[0] = 0;
  m_sBodyText[0] = 0;

  // The current value doubles as the default, so a missing setting keeps the limit in force.
  s_nHighScoreNameLengthLimit = GetFenInfoInt("BUILD", "SCORE_NAME_MAX_SIZE", s_nHighScoreNameLengthLimit);
  m_bCursorDisabled =
      GetFenInfoBool("BUILD", "disablescorenamecursor", false) || GetFenInfoBool("BUILD", "DISABLE_SCORE_NAME_CURSOR", false);

  CFenGameState* under = g_StateMgr.GetSaveState();
  // The test hook wins over the state manager. With no state underneath the id is 0, which differs
  // from kPlayStateID and so leads to the working box.
  const DWORD underID = s_pfnUnderStateID ? s_pfnUnderStateID() : under ? under->GetID() : 0;
  m_bWorking = underID != kPlayStateID;
  m_nEnterCommand = kMessageBoxOK;
  m_nEscapeCommand = kMessageBoxCancel;
  m_bInIMEComposition = false;

  if (m_bWorking) {
    // Nothing to exchange: Setup is skipped and the first OnUpdate pops the state. Term recognises
    // this case by the drawing object that was not initialised.
    if (g_bDisableRecordsServerCommunications) {
      m_bClosing = true;
      return CBaseState::Init(id, param, data, flags);
    }
    fen_strncpy(m_szBoxSet, kWorkingSet, sizeof m_szBoxSet);
    m_nBoxFrame = 1;
    LoadBoxFrame(kWorkingSet, 1, "GAME_IMAGES_WORKING");
    if (!Setup(id, param, data, flags)) return false;
    StartGetHighScoreData();
    return true;
  }

  fen_strncpy(m_szBoxSet, kBoxSet, sizeof m_szBoxSet);
  if (g_bCheater) {
    m_nBoxFrame = kCheaterFrame;
    m_bTitleTextIsImageName = false;
    char title[254] = {}, body[1023] = {};
    FenInfoLoadString("NO_HIGH_SCORE_CHEATER_TITLE", title, 253, "");
    FenInfoLoadString("NO_HIGH_SCORE_CHEATER_BODY", body, 1022, "");
    if (g_bLanguageIsEnglish) {
      Upper(title);
      Upper(body);
    }
    fen_strncpy(m_sTitleText, title, sizeof m_sTitleText);
    fen_strncpy(m_sBodyText, body, sizeof m_sBodyText);
    m_nTitleFontSize = 20;
  } else {
    m_nBoxFrame = kNameEntryFrame;
    fen_strncpy(m_sName, g_GameMgr.GetHighScoreDefaultName(), 129);
    // The name is converted before the underscore is added below, so the cursor does not become
    // part of m_wName.
    FenConvertUTF8ToUTF16(m_sName, m_wName, kNameUnits, FEN_UTF_LENIENT);
    if (!m_bCursorDisabled) {
      fen_strncat(m_sName, "_", kNameBytes);
      m_bCursorShown = true;
      m_dwCursorTime = g_dwGameTime;
    }
    // Typed text arrives as whole characters while the box takes a name.
    FenGameWnd_SetTextEntry(true);
    m_bTextEntryOn = true;
  }
  LoadBoxFrame(kBoxSet, m_nBoxFrame, "GAME_IMAGES_MESSAGEBOXES");
  if (!Setup(id, param, data, flags)) return false;
  // The finished box is shown while flipping is still on; only then is flipping turned off for
  // languages other than English.
  if (!g_bLanguageIsEnglish) {
    UpdateMBDisplay(true);
    SetFlipping(false);
  }
  m_bInIMEComposition = false;
  m_nEnterCommand = kMessageBoxOK;
  m_nEscapeCommand = kMessageBoxCancel;
  return true;
}

// Text entry is released first on either path. A state that closed inside Init has no box to
// finish and goes straight to the base class.
void CScoreNameState::Term() {
  if (m_bTextEntryOn) {
    FenGameWnd_SetTextEntry(false);
    m_bTextEntryOn = false;
  }
  if (m_bClosing && !m_Draw.IsInitialized()) {
    CBaseState::Term();
    return;
  }
  Finish();
}

// The choice is remembered even before the drawing object exists. Calling it again with the same
// value is not a no-op: it passes the setting and the whole-screen area to the drawing object
// again, which the callers use.
void CScoreNameState::SetFlipping(bool on) {
  m_bFlipping = on;
  if (m_Draw.IsInitialized()) m_Draw.SetFlipping(on, 0, 0, kScreenRight, kScreenBottom);
}

// The name or notice has to be drawn between the two base steps, onto the prepared box and before
// it is finished. The working and error boxes carry no such text.
bool CScoreNameState::BuildBox(bool fromWorkPage) {
  if (!BuildBoxSetup(fromWorkPage)) return false;
  if (!m_bWorking && !m_bErrorShown) DrawName(true);
  return BuildBoxFinish(fromWorkPage);
}

// Starts from an empty GUI because BuildBox can run many times for one state and the controls
// differ by face. A control is owned here until AddControl accepts it; one that is refused is
// deleted.
void CScoreNameState::AddGuiControls() {
  m_Gui.Term();
  m_Gui.Init(g_hWnd, nullptr);
  const int left = m_nBoxLeft, top = m_nBoxTop, width = m_nBoxWidth;
  const int centre = left + width / 2;
  if (m_bWorking) {
    CMessageBoxButtonCtrl* b =
        MessageBox_CreateButton("GAME_BUTTONS_CANCEL", centre, top + (m_nBoxHeight - 10) - 41, kMessageBoxCancel, kButtonFlags);
    if (b && !m_Gui.AddControl(b, true)) delete b;
    return;
  }
  // The error box keeps its button 38 pixels higher: for a box 300 high, OK sits at top + 214
  // instead of top + 252.
  const int okY = top + (m_nBoxHeight - (m_bErrorShown ? 48 : 10)) - 38;
  CMessageBoxButtonCtrl* ok = MessageBox_CreateButton("GAME_BUTTONS_OK", centre, okY, kMessageBoxOK, kButtonFlags);
  if (ok && !m_Gui.AddControl(ok, true)) delete ok;
  if (m_bErrorShown) {
    auto* box = new CMessageBoxRadioCtrl();
    CImageSet* set = g_Vex.GetImageMgr() ? g_Vex.GetImageMgr()->GetImageSet("GAME_CHECKBOXES") : nullptr;
    if (set && box->Init(2, left + 58, top + 303, kScoreNameTrafficOn, kScoreNameTrafficOff, &g_Vex, set, 0, 0)) {
      box->ExtendRectToRight(200);
      if (!m_Gui.AddControl(box, true)) delete box;
    } else {
      delete box;
    }
  }
}

// With fades on, a full rebuild draws to the scratch surface, and if there is none it falls back
// to the back page. Small changes such as typing or a cursor blink pass false and go straight to
// the back page.
void CScoreNameState::DrawName(bool toScratch) {
  CDirectSurf* dest = toScratch && m_bDoFades ? CMessageBoxDrawFenFontVex32::GetScratchSurf() : nullptr;
  if (!dest) dest = BackPageSurf();
  if (!dest) return;
  const int left = m_nBoxLeft, top = m_nBoxTop, width = m_nBoxWidth, height = m_nBoxHeight;
  if (g_bCheater) {
    FenDrawText(dest, m_sTitleText, left + 50, top + 28, left + width - 50, top + 58, "TAHOMA", 0,
                (m_nTitleFontSize + 4) * 64, 0xFDF2A7, 255, 1, 1, 0, 128, 0, 0, 0);
    FenDrawText(dest, m_sBodyText, left + 30, top + 50, left + width - 30, top + height - 40, "TAHOMA", 0,
                m_nBodyFontSize * 64, 0xFFFFFF, 255, 1, 1, 0, 63, 0, 0, 0);
    m_Draw.SetNeedToUpdateDisplay(true);
    return;
  }
  RECT field{left + 37, top + 168, left + 414, top + 199};
  // Clears the old text first; otherwise a deleted character or a hidden cursor would stay visible
  // under the new text.
  dest->FillRect(&field, SurfColour(dest, 8, 8, 8));
  // One line, clipped to the field.
  FenDrawText(dest, m_sName, left + 42, top + 169, left + 412, top + 200, "comic", 0, 18 * 64, 0xFFFFFF, 255, 0, 0, 0,
              0, 0, 4, 0);
  m_Draw.SetNeedToUpdateDisplay(true);
}

// Call this after each change to m_wName or m_bCursorShown. Editing m_sName directly would be lost
// at the next rebuild.
void CScoreNameState::RebuildNameText() {
  char utf8[kNameBytes * 2] = {};
  FenConvertUTF16ToUTF8(m_wName, utf8, sizeof utf8, FEN_UTF_LENIENT);
  fen_strncpy(m_sName, utf8, kNameBytes);
  if (m_bCursorShown) fen_strncat(m_sName, "_", kNameBytes);
}

void CScoreNameState::SetCursorShown(bool shown) {
  m_bCursorShown = shown;
  RebuildNameText();
}

// Takes one UTF-16 unit. The unit is tried on a copy of the name, the copy is decoded strictly,
// and its last code point decides between backspace, text and ignored control characters. False
// means the box is not taking text at all; input that is dropped still returns true.
bool CScoreNameState::HandleUTF16Char(WORD unit) {
  if (m_bClosing || m_bWorking || m_bErrorShown || g_bCheater) return false;
  if (g_pTranslateInput) unit = g_pTranslateInput->ToUniCode(unit);
  int len = 0;
  while (len < kNameUnits - 1 && m_wName[len]) ++len;
  const auto isHigh = [](unsigned u) { return u >= 0xD800 && u <= 0xDBFF; };
  const auto isLow = [](unsigned u) { return u >= 0xDC00 && u <= 0xDFFF; };
  // A first half waits for its second; anything else drops it, and a second half on its own is
  // ignored, so the name always stays well-formed.
  bool pendingHigh = len > 0 && isHigh(m_wName[len - 1]);
  if (pendingHigh && !isLow(unit)) {
    m_wName[--len] = 0;
    pendingHigh = false;
  }
  if (isLow(unit) && !pendingHigh) return true;
  // One unit longer than the name: len is at most 129, so the new unit fits at 129 and the zero
  // fill ends the string at 130.
  uint16_t probe[kNameUnits + 1] = {};
  std::memcpy(probe, m_wName, sizeof(uint16_t) * static_cast<size_t>(len));
  probe[len] = unit;
  uint32_t utf32[kNameUnits + 1] = {};
  if (!FenConvertUTF16ToUTF32(probe, utf32, kNameUnits, FEN_UTF_STRICT)) {
    // The first half of a surrogate pair: kept until its second half comes.
    if (isHigh(unit) && len <= kMaxNameBytes && len < kNameUnits - 1) {
      m_wName[len] = unit;
      m_wName[len + 1] = 0;
    }
    return true;
  }
  int points = 0;
  while (points < kNameUnits && utf32[points]) ++points;
  // Judging whole code points makes a pair count as one character: D83D followed by DE00 arrives
  // here as 1F600.
  const uint32_t last = points > 0 ? utf32[points - 1] : 0;
  bool taken = false, appended = false;
  if (last == 8) {
    taken = true;
    // The backspace itself is the last code point, so the one before it is cut. "AB" decodes to
    // 41, 42, 8; zeroing index 1 leaves "A". On an empty name there is just the 8, and the name
    // stays as it is.
    if (points >= 2) {
      utf32[points - 2] = 0;
      uint16_t rebuilt[kNameUnits] = {};
      FenConvertUTF32ToUTF16(utf32, rebuilt, kNameUnits, FEN_UTF_LENIENT);
      std::memcpy(m_wName, rebuilt, sizeof rebuilt);
    }
  } else if (last > 31) {
    taken = true;
    // Three limits apply to the length in units: the configured one, kMaxNameBytes, and room for
    // the terminator in m_wName.
    if (len < s_nHighScoreNameLengthLimit && len <= kMaxNameBytes && len < kNameUnits - 1) {
      m_wName[len] = unit;
      m_wName[len + 1] = 0;
      appended = true;
    }
  }
  if (!taken) return true;
  char utf8[kNameBytes * 4] = {};
  FenConvertUTF16ToUTF8(m_wName, utf8, sizeof utf8, FEN_UTF_LENIENT);
  // The limit is in UTF-8 bytes, so it can bite well before the unit limit: 42 three-byte
  // characters make 126 bytes, and a 43rd would make 129 and is taken back. At 127 bytes the
  // cursor and terminator still fit in m_sName.
  if (std::strlen(utf8) > static_cast<size_t>(kMaxNameBytes)) {
    if (appended) {
      // Take back the whole character: a completed surrogate pair goes with its first half.
      int end = len;
      if (end > 0 && m_wName[end - 1] >= 0xD800 && m_wName[end - 1] <= 0xDBFF && unit >= 0xDC00 && unit <= 0xDFFF)
        --end;
      m_wName[end] = 0;
    }
    return true;
  }
  RebuildNameText();
  DrawName(false);
  if (!g_bLanguageIsEnglish) m_Draw.SetNeedToUpdateDisplay(true);
  if (CSoundMgr* sounds = g_Vex.IsValid() ? g_Vex.GetSoundMgr() : nullptr) sounds->PlaySound("GAME_TICK");
  // Flipping is turned on just long enough to show the new text, then put back to off.
  if (!m_bFlipping) {
    SetFlipping(true);
    UpdateMBDisplay(true);
    SetFlipping(false);
  }
  return true;
}

bool CScoreNameState::OnImeChar(UINT character, LONG) { return HandleUTF16Char(static_cast<WORD>(character)); }

// Outside English, characters may come as two bytes. A byte above 127 is held until the next one
// arrives: 129 then 64 gives 129 * 256 + 64 = 33088. A first byte below 128 is passed on at once.
bool CScoreNameState::OnChar(int key, LONG) {
  int value = key;
  if (!g_bLanguageIsEnglish && value >= 0 && value < 256) {
    if (m_nPendingLeadByte) {
      value = m_nPendingLeadByte * 256 + value;
      m_nPendingLeadByte = 0;
    } else if (value > 127) {
      m_nPendingLeadByte = value;
      return true;
    }
  }
  return HandleUTF16Char(static_cast<WORD>(value));
}

// The cursor is taken off the name before composition starts, and m_bInIMEComposition stops
// OnUpdate from blinking it back on.
bool CScoreNameState::OnImeStartComposition(HWND, UINT, LONG) {
  if (!m_bFlipping) SetFlipping(false);
  m_bInIMEComposition = true;
  g_nLastImePos = 0;
  if (m_bCursorShown) {
    SetCursorShown(false);
    DrawName(false);
    m_dwCursorTime = g_dwGameTime;
  }
  UpdateMBDisplay(true);
  return false;
}

bool CScoreNameState::OnImeEndComposition(HWND, UINT, LONG) {
  if (!m_bFlipping) SetFlipping(false);
  UpdateMBDisplay(true);
  m_bInIMEComposition = false;
  return false;
}

// Escape on the name box acts like OK, so the name is still stored. On the working box Enter does
// nothing and Escape cancels the exchange.
bool CScoreNameState::OnKeyDown(int key, LONG) {
  if (m_bClosing) return false;
  if (key == 13) {
    if (!m_bWorking) PostCommand(kMessageBoxOK);
  } else if (key == 27) {
    PostCommand(m_bWorking ? kMessageBoxCancel : kMessageBoxOK);
  }
  return true;
}

// On the working box this does not close anything: it stops the exchange and shows the error box,
// whose OK then comes back here with m_bWorking false. Otherwise one last update is drawn, the
// screen underneath is repainted, the state is popped and the result is posted to the window.
void CScoreNameState::Close(int pressed) {
  SetFlipping(true);
  if (m_bWorking) {
    CancelGetHighScoreData();
    DisplayComError();
    return;
  }
  m_nButtonPressed = pressed;
  OnUpdate();
  if (auto* under = dynamic_cast<CBaseState*>(g_StateMgr.GetSaveState())) under->OnRePaint(true);
  // Nothing of this state may be touched once it is popped.
  g_StateMgr.PopState();
  ::PostMessage(g_hWnd, WM_COMMAND, kScoreNameClosed, pressed);
}

// Each step of OK depends on the face shown: the error box closes, while the name box and the
// cheater notice go on to the exchange unless communications are off.
bool CScoreNameState::OnCommand(WORD, DWORD commandId, LONG) {
  if (m_bClosing) return false;
  switch (commandId) {
    case kMessageBoxOK:
      if (m_bWorking) return true;  // the working box has no OK
      SetFlipping(true);
      UpdateMBDisplay(true);
      if (m_bErrorShown) {
        Close(kMessageBoxOK);
        return true;
      }
      if (!g_bCheater) {
        // Hiding the cursor rebuilds m_sName without the underscore, which would otherwise be
        // saved as part of the name.
        if (m_bCursorShown) SetCursorShown(false);
        Utils_AddScoreName(m_sName, false);
        g_GameMgr.SetHighScoreDefaultName(m_sName);
      }
      if (m_bTextEntryOn) {
        FenGameWnd_SetTextEntry(false);
        m_bTextEntryOn = false;
      }
      if (g_bDisableRecordsServerCommunications) {
        Close(kMessageBoxOK);
        return true;
      }
      // Set before BuildBox below, so the rebuilt box gets the Cancel button and no name text.
      m_bWorking = true;
      StartGetHighScoreData();
      fen_strncpy(m_szBoxSet, kWorkingSet, sizeof m_szBoxSet);
      m_nBoxFrame = 1;
      LoadBoxFrame(kWorkingSet, 1, "GAME_IMAGES_WORKING");
      DrawName(true);
      Sounds_WorkingDialog();
      SetupTransitionFade();
      Fade(false);
      if (CDirectSurf* scratch = CMessageBoxDrawFenFontVex32::GetScratchSurf()) m_Draw.SetDestSurf(scratch);
      BuildBox(true);
      return false;
    case kMessageBoxCancel:
      Close(kMessageBoxCancel);
      return true;
    case kScoreNameTrafficOn:
      // The forced setting wins: while it is on, the check box changes nothing.
      if (!g_bForceDisableInternetHighScores) g_bDisableRecordsServerCommunications = false;
      return true;
    case kScoreNameTrafficOff:
      if (!g_bForceDisableInternetHighScores) g_bDisableRecordsServerCommunications = true;
      return true;
    default:
      return false;
  }
}

// Starts the clock and the table counter only; the tables themselves are started one by one from
// UpdateGetHighScoreData.
bool CScoreNameState::StartGetHighScoreData() {
  if (g_bDisableRecordsServerCommunications) return false;
  m_bExchangeActive = true;
  m_nExchangeStart = s_pfnNowMs();
  m_nNextTable = 0;
  return true;
}

// Adds the game just played to a fetched list that lacks it. The rank counts from 1 and must fall
// within the shown entries. firstTable is where a kind begins: with index 2, the daily table is 6
// + 2 = 8 and the all-time table 12 + 2 = 14.
void CScoreNameState::MergeLastGame(int rank, int firstTable) {
  if (!g_pLastGameEntry || rank < 1 || rank > CHighScoreMgr::kShownEntries) return;
  const int index = Utils_GetScoresIndexForMode(g_nPlayMode, g_nLevel);
  // Only the six maps have tables.
  if (index < 0 || index >= kNumScoreMaps) return;
  CHighScoreMgr* table = g_aryHighScoresAllTypes[firstTable + index];
  if (CHighScoreEntry* there = table->GetEntryAtIndex(rank - 1); there && there->IsSame(g_pLastGameEntry)) return;
  // Room is made first, at the cost of the lowest entry.
  if (table->IsFull()) table->RemoveLowestEntry();
  table->AddEntry(g_pLastGameEntry);
}

// One step of the exchange, run from OnUpdate. It advances all tables, starts at most one more,
// and then decides whether to go on, fail or finish.
bool CScoreNameState::UpdateGetHighScoreData() {
  if (g_bDisableRecordsServerCommunications || !m_bExchangeActive) return false;
  const int64_t now = s_pfnNowMs();
  int r[kNumScoreTables];
  for (int i = 0; i < kNumScoreTables; ++i) r[i] = g_aryHighScoresAllTypes[i]->CommUpdate();
  const int n = m_nNextTable;
  if (n < kNumScoreTables) {
    // Table n may start 333 * n ms after the beginning, or sooner if the table before it is done
    // or idle. Table 3 thus waits at most until 999 ms. A failed predecessor does not bring the
    // start forward.
    const bool due = now >= m_nExchangeStart + kTableStartSpacingMs * n ||
                     (n > 0 && (r[n - 1] == HIGHSCORE_COMM_DONE || r[n - 1] == HIGHSCORE_COMM_IDLE));
    if (due) {
      CHighScoreMgr* table = g_aryHighScoresAllTypes[n];
      // The local tables send their entries and the daily and all-time tables fetch theirs; the
      // order of the array puts the sending first.
      const bool started = n < kNumScoreMaps ? table->BeginPutEntriesToServer() : table->BeginGetEntriesFromServer();
      r[n] = started ? HIGHSCORE_COMM_WORKING : HIGHSCORE_COMM_FAILED;
      m_nNextTable = n + 1;
    } else {
      r[n] = HIGHSCORE_COMM_WORKING;
    }
  }
  bool working = false, serverFailed = false;
  for (int i = 0; i < kNumScoreTables; ++i) {
    working = working || r[i] == HIGHSCORE_COMM_WORKING;
    // A failed upload of a local table is let pass. A failed fetch ends the exchange at once, even
    // while other tables are still working.
    if (i >= kNumScoreMaps && r[i] == HIGHSCORE_COMM_FAILED) serverFailed = true;
  }
  // Tables not yet started still count as working.
  if (m_nNextTable < kNumScoreTables) working = true;
  if (working && !serverFailed) return true;
  m_bExchangeActive = false;
  m_bWorking = false;
  if (serverFailed) {
    for (CHighScoreMgr* table : g_aryHighScoresAllTypes) table->CommCancel();
    DisplayComError();
    return false;
  }
  // Merging waits until no table is working, so the fetched lists are complete when the entry is
  // looked for.
  MergeLastGame(g_nLastGameDailyRank, kNumScoreMaps);
  MergeLastGame(g_nLastGameAllTimeRank, 2 * kNumScoreMaps);
  return true;
}

bool CScoreNameState::CancelGetHighScoreData() {
  if (!m_bExchangeActive) return false;
  for (CHighScoreMgr* table : g_aryHighScoresAllTypes) table->CommCancel();
  m_bExchangeActive = false;
  return true;
}

// Reached from a failed fetch and from a cancel. The two flags change first, so BuildBox adds the
// OK button and the check box and leaves the name out.
void CScoreNameState::DisplayComError() {
  m_bWorking = false;
  m_bErrorShown = true;
  fen_strncpy(m_szBoxSet, kBoxSet, sizeof m_szBoxSet);
  m_nBoxFrame = kErrorFrame;
  LoadBoxFrame(kBoxSet, kErrorFrame, "GAME_IMAGES_MESSAGEBOXES");
  // The scratch surface reaches the screen only through a fade: without fades the error box is
  // drawn straight onto the back page, or the working box would stay on screen.
  CDirectSurf* scratch = m_bDoFades ? CMessageBoxDrawFenFontVex32::GetScratchSurf() : nullptr;
  m_Draw.SetDestSurf(scratch);
  Sounds_WorkingDialog();
  SetupTransitionFade();
  BuildBox(false);
}

void CScoreNameState::UpdateWorkingDisplay() {
  const int64_t now = s_pfnNowMs();
  if (now - m_nAnimationTime < kAnimationStepMs) return;
  // The time is taken before the picture is looked up, so a missing picture is retried at the next
  // step and not on every update. Frames run 1 to 5 and start over.
  m_nAnimationTime = now;
  m_nAnimationFrame = m_nAnimationFrame >= 5 ? 1 : m_nAnimationFrame + 1;
  CDirectSurf* back = BackPageSurf();
  CImage* frame = g_Vex.GetImageMgr() ? g_Vex.GetImageMgr()->GetImage(kWorkingAnimation, m_nAnimationFrame) : nullptr;
  if (!back || !frame) return;
  // The animation goes straight to the back page, whatever surface the last box was built on.
  m_Draw.SetDestSurf(nullptr);
  m_Draw.Draw(386, 348, kWorkingAnimation, m_nAnimationFrame);
  m_Draw.SetNeedToUpdateDisplay(true);
}

// Returns true when the state has been popped, and nothing of it may be used after that.
bool CScoreNameState::OnUpdate() {
  if (m_bClosing) {
    if (m_Draw.IsInitialized()) m_Gui.Draw(false);
    g_StateMgr.PopState();
    return true;
  }
  m_Gui.Update();
  m_Gui.Draw(false);
  if (m_bWorking) {
    UpdateGetHighScoreData();
    // The step just made may have put up the error box, which must not be painted over. If the
    // exchange has ended without one, the screen below is repainted with its new lists and the
    // state is popped.
    if (!m_bErrorShown) {
      UpdateWorkingDisplay();
      if (!m_bExchangeActive) {
        if (auto* under = dynamic_cast<CBaseState*>(g_StateMgr.GetSaveState())) under->OnRePaint(true);
        g_StateMgr.PopState();
        return true;
      }
    }
  } else if (!m_bErrorShown && !g_bCheater && !m_bCursorDisabled && !m_bInIMEComposition &&
             g_dwGameTime - m_dwCursorTime > kCursorBlinkMs) {
    SetCursorShown(!m_bCursorShown);
    DrawName(false);
    m_dwCursorTime = g_dwGameTime;
  }
  UpdateMBDisplay(true);
  if (!m_bFlipping) SetFlipping(false);
  return false;
}

// Repaints from the bottom up: the state underneath, the sprites, then the box. Flipping is turned
// on for the duration and put back afterwards.
bool CScoreNameState::OnRePaint(bool) {
  if (m_bClosing || !g_Vex.IsValid() || !g_Vex.GetPageMgr()) return false;
  const bool wasOff = !m_bFlipping;
  if (wasOff) SetFlipping(true);
  if (auto* under = dynamic_cast<CBaseState*>(g_StateMgr.GetSaveState())) under->OnRePaint(true);
  g_Vex.DrawDynamicObjects();
  if (m_bDoFades) UseClearedScratch();
  BuildBox(true);
  if (wasOff) {
    UpdateMBDisplay(true);
    SetFlipping(false);
  }
  return true;
}

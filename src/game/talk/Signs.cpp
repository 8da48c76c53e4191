// What each level board paints onto its picture and which buttons it adds to the play screen.
#include <cstdio>
#include <cstring>

#include "base/fen/FenInfoFormat.h"
#include "base/fen/FenInfoLoad.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "base/rez/RezMgr.h"
#include "framework/FenGuiMgr.h"
#include "framework/FenGuiVexCtrls.h"
#include "framework/FenText.h"
#include "game/app/Cursor.h"
#include "game/app/DevMode.h"
#include "game/app/GameText.h"
#include "game/app/User.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/screenkit/FenFontInfo.h"
#include "game/screenkit/ImageUtils.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/sound/Sounds.h"
#include "game/talk/SignMgr.h"
#include "game/talk/TalkMgr.h"
#include "game/talk/TalkTestMgr.h"
#include "game/town/LevelMgr.h"
#include "vex/DynamicMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/Vex.h"

namespace {

// Paints the boards and adds their buttons. All kinds share one picture: frame 0 of the board set
// is what the sprite shows and frame 1 is the clean copy that each repaint starts from. A kind's
// DrawImage runs the base version for the clean board and header, then adds a line from its talk
// topic and often a footer picture, chosen by the global track, level, city or play mode.
// AddGuiButtons then creates controls whose ids are the commands the board manager's OnCommand
// handles. Missing pictures or texts are mostly skipped, so a board still comes up without them.
constexpr const char* kBoardSet = "GAME_SIGNS_MAYORMESSAGE";
constexpr int kHeaderX = 337, kHeaderY = 60, kFooterX = 334, kFooterY = 392;
// The buttons lie above the board (9000) and the portrait (9010); the rating stars lie just one
// step above the board.
constexpr int kButtonZ = 9020, kRatingZ = 9001;
constexpr int kTutorialPassHeader = 11;

CImageMgr* Images() {
  CVex* engine = Utils_RunningEngine();
  return engine ? engine->GetImageMgr() : nullptr;
}

void DrawLine(CSignBase& sign, CTalkItem* item, const RECT& rect) {
  if (item) sign.DrawTextToSign(item->GetString(), rect, item->GetFontAdj());
}

// The font's two sizes, scaled down together in steps until the text stands on one line inside the
// box; the smallest step when even that does not fit.
void FitOnOneLine(const char* text, const RECT& box, int charSpacing, FenFontInfo_struct& font) {
  constexpr int kStep = 50, kSmallest = 500;
  const int size1 = font.nSize1, size2 = font.nSize2;
  if (size2 <= kSmallest) return;
  for (int s = size2; s >= kSmallest; s -= kStep) {
    font.nSize2 = s;
    // Always computed from the starting sizes, so rounding does not build up; the wide type keeps
    // the product from overflowing.
    font.nSize1 = int((long long)size1 * s / size2);
    // Draw writes the measured rectangle back into these, so every try has to start from the box
    // again.
    int l = box.left, t = box.top, r = box.right, b = box.bottom;
    // Wrapping and clipping are off so that the rectangle can outgrow the box and show that the
    // text is too long.
    const unsigned flags = (font.dwFormat & ~unsigned(FENTEXT_CLIP)) | FENTEXT_NO_WRAP | FENTEXT_RETURN_RECT;
    if (!g_FenText.Draw(nullptr, nullptr, nullptr, text, l, t, r, b, font.szFontName, font.nSize1, font.nSize2, 0,
                        255, font.nShadowDx, font.nShadowDy, 0, 0, 0, flags, charSpacing))
      return;  // nothing to measure with: drawn as it comes
    if (r - l <= box.right - box.left && b - t <= box.bottom - box.top) return;
  }
}

}  // namespace

CImageSet* CSignBase::GetImageSet() {
  CImageMgr* images = Images();
  return images ? images->GetImageSet(kBoardSet) : nullptr;
}

CImage* CSignBase::GetImage() {
  CImageSet* set = GetImageSet();
  return set ? set->GetImage(0) : nullptr;
}

// Copies frame 1 over frame 0. Without it the new text and pictures would land on top of whatever
// the last board painted.
bool CSignBase::CleanImage() {
  ShowBusyCursor(true);
  ShowBusyCursor(false);
  CImageSet* set = GetImageSet();
  CImage* board = set ? set->GetImage(0) : nullptr;
  CImage* clean = set ? set->GetImage(1) : nullptr;
  return board && clean && Utils_CopyImage(board, clean, true, true);
}

bool CSignBase::DrawImage() {
  CleanImage();
  DrawHeaderGraphic();
  return true;
}

bool CSignBase::DrawHeaderGraphic() {
  // The header frame is the board's type number, except that passing a tutorial level has a header
  // of its own.
  const int frame = GetType() == 3 && g_LevelMgr.IsTutorialLevel() ? kTutorialPassHeader : GetType();
  return DrawSourceImageToSign("GAME_SIGNS_HEADERS", frame, kHeaderX, kHeaderY, false);
}

bool CSignBase::DrawFooterGraphic(const char* set, int frame) {
  return DrawSourceImageToSign(set, frame, kFooterX, kFooterY, false);
}

bool CSignBase::DrawSourceImageToSign(const char* set, int frame, int x, int y, bool keyed) {
  CImageMgr* images = Images();
  CImage* board = GetImage();
  CImage* source = images && set ? images->GetImage(set, frame) : nullptr;
  if (!board || !source) return false;
  // Keyed leaves out the source's transparent pixels, for a picture laid over what is already
  // painted; otherwise the whole rectangle is copied.
  return keyed ? Utils_ImageToImageBlitTrans(board, source, x, y) : Utils_ImageToImageBlit(board, source, x, y);
}

// The text ends a little before the advisor's portrait, which stands over the board's right half.
RECT CSignBase::GetTextRect() const {
  constexpr int kBoardHalfWidth = 280, kGap = 8;
  // The right edge is 280 + 246 - 80 - 8 = 438, while the portrait begins at 446.
  return RECT{59, 118, kBoardHalfWidth + kSignFaceDX - kSignFaceHalfWidth - kGap, 293};
}

void CSignBase::GetFontInfo(FenFontInfo_struct& info) const {
  FenFontInfo_Set(info, "Comic", 1300, 1300, 0xFFFFFF, 255, 1, 1, 0, 228, 2048);
}

bool CSignBase::DrawTextToSign(const char* text, int fontAdj) {
  CImage* board = GetImage();
  if (!text || !board) return false;
  FenFontInfo_struct font;
  GetFontInfo(font);
  // The line's adjustment goes to the second size alone; the first keeps the value from
  // GetFontInfo.
  font.nSize2 += fontAdj;
  return Utils_DrawFenTextToImage(board, text, GetTextRect(), &font, 0);
}

bool CSignBase::DrawTextToSign(const char* text, const RECT& rect, int fontAdj) {
  CImage* board = GetImage();
  if (!text || !board) return false;
  FenFontInfo_struct font;
  GetFontInfo(font);
  font.nSize2 += fontAdj;
  // The last argument is the character spacing: 25 here, 0 in the overload that uses the default
  // rectangle.
  return Utils_DrawFenTextToImage(board, text, rect, &font, 25);
}

bool CSignBase::DrawTalkTopicText(const char* topicName) {
  CTalkTopic* topic = g_TalkMgr.FindTopic(topicName);
  if (!topic) return false;
  // The line is remembered per board object, so a repaint reuses it while a new board asks the
  // topic for its next one.
  const CTalkItem* item = m_pShownTopic == topic ? m_pShownItem : nullptr;
  if (!item) item = topic->GetNextItem();
  // GetNextItem can come back empty, and the topic then starts over from its first line.
  if (!item) item = topic->GetFirstItem();
  m_pShownTopic = topic;
  m_pShownItem = item;
  if (!item || !DrawTextToSign(item->GetString(), GetTextRect(), item->GetFontAdj())) return false;
  // The mood changes only once the line is on the board, so the face matches the words shown.
  g_Person.SetMood(topic->GetMood());
  return true;
}

// Puts the level time into words below the topic's line. With the English defaults, 3725000 ms
// reads "1 hour, 2 minutes and 5 seconds". Hours are left out when zero, but minutes and seconds
// are given even then.
bool CSignBase::DrawEndlessPassText() {
  CTalkTopic* topic = g_TalkMgr.FindTopic("PassEndless");
  CTalkItem* item = topic ? topic->GetNextItem() : nullptr;
  if (!item && topic) item = topic->GetFirstItem();
  if (!item) return false;
  int hours = 0, minutes = 0, seconds = 0;
  Utils_SplitTimeFromMs(g_dwLevelTime, &hours, &minutes, &seconds);
  // Four parts of at most 127 characters and the two of the comma make 510, which fits with the
  // terminator.
  char duration[512] = "", part[128];
  if (hours > 1) {
    fifsprintf(part, "FIS_HOURS", "%i hours", hours);
    std::strcat(duration, part);
  } else if (hours == 1) {
    fifsprintf(part, "FIS_HOUR", "%i hour", hours);
    std::strcat(duration, part);
  }
  if (duration[0]) std::strcat(duration, ", ");
  if (minutes == 1)
    fifsprintf(part, "FIS_MINUTE", "%i minute", minutes);
  else
    fifsprintf(part, "FIS_MINUTES", "%i minutes", minutes);
  std::strcat(duration, part);
  char word[sizeof part - 2];  // with a space either side it fills the part at most
  FenInfoLoadString("FIS_AND", word, sizeof word, "and");
  std::snprintf(part, sizeof part, " %s ", word);
  std::strcat(duration, part);
  if (seconds == 1)
    fifsprintf(part, "FIS_SECOND", "%i second", seconds);
  else
    fifsprintf(part, "FIS_SECONDS", "%i seconds", seconds);
  std::strcat(duration, part);
  char sentence[256];
  fifsprintf(sentence, "FIS_ENDLESS_LEVEL_TIME", "You built this town in %s", duration);
  char text[1024];
  std::snprintf(text, sizeof text, "%s\n\n%s.", item->GetString(), sentence);
  return DrawTextToSign(text, item->GetFontAdj());
}

void CSignBase::PlayFallSound() { Sounds_SignFallStart(); }

// Returns false when there is no play screen, no engine or no room for the control. The id is also
// passed as the command, so it must be one that OnCommand knows.
bool CSignBase::AddGuiButton(int id, int x, int y, const char* set, bool disabled) {
  CFenGuiMgr* controls = g_pPlayState ? CPlayState::GetFenGui() : nullptr;
  CVex* engine = Utils_RunningEngine();
  if (!controls || !engine) return false;
  auto* button = new CFenGuiVex32SpriteButtonCtrl();
  static char logic[] = "SignButtonLogic";
  // AddControl is tried only after Init succeeds. A button that was not added still belongs to
  // this function and is deleted here.
  if (!button->Init(id, x, y, kButtonZ, id, engine, set, logic, 640) || !controls->AddControl(button, true)) {
    delete button;
    return false;
  }
  if (disabled) button->SetDisabled();
  return true;
}

// ---------------------------------------------------------------------------------------------
// The kinds

bool CSignIntro::DrawImage() {
  CSignBase::DrawImage();
  DrawTalkTopicText("Intro");
  char set[64], folder[64];
  std::snprintf(set, sizeof set, "GAME_SIGNS_GOALS_TRACK%i", g_nTrack);
  std::snprintf(folder, sizeof folder, "GAME_IMAGES_SIGNS_GOALS_TRACK%i", g_nTrack);
  // The goal picture must be loaded before the footer is drawn from it. Track 2, level 5 loads
  // frame 5 of GAME_SIGNS_GOALS_TRACK2.
  if (CImageMgr* images = Images()) images->LoadImage(set, g_nLevel, &g_RezMgr, folder);
  DrawFooterGraphic(set, g_nLevel);
  return true;
}

bool CSignIntro::AddGuiButtons() { return AddGuiButton(kSignCmdIntroContinue, 512, 0, "GAME_BUTTONS_CONTINUE", false); }

bool CSignFail::DrawImage() {
  CSignBase::DrawImage();
  DrawTalkTopicText("Fail");
  return true;
}

bool CSignFail::AddGuiButtons() {
  bool ok = AddGuiButton(kSignCmdQuit, 312, 10, "GAME_BUTTONS_QUIT", false);
  // The call stands before "&& ok" so that each button is still tried after an earlier one has
  // failed.
  ok = AddGuiButton(kSignCmdReplay, 512, 0, "GAME_BUTTONS_REPLAY", false) && ok;
  ok = AddGuiButton(kSignCmdPassport, 702, 0, "GAME_BUTTONS_PASSPORT", false) && ok;
  return ok;
}

void CSignFail::PlayFallSound() { Sounds_LevelFail(); }

bool CSignPass::DrawImage() {
  CSignBase::DrawImage();
  if (g_nPlayMode == 1)
    DrawEndlessPassText();
  else
    DrawTalkTopicText("Pass");
  // The perfect mark needs career play (mode 0), a level that is not a tutorial and a time no
  // longer than the expert time; an equal time counts.
  if (g_nPlayMode == 0 && !g_LevelMgr.IsTutorialLevel() && g_dwLevelTime <= g_LevelMgr.GetLevelExpertTimeInMillis()) {
    DrawSourceImageToSign("GAME_SIGNS_PERFECT", 1, 334, 374, true);
    CTalkItem* line = g_TalkMgr.FindTopicItem("LevelPerfect");
    if (!line) return true;
    DrawLine(*this, line, RECT{84, 300, 325, 430});
  }
  if (g_bDevMode && !g_TalkTestMgr.IsActive()) {
    char used[32], remaining[32], text[256];
    Utils_FormatTimeFromMS(used, sizeof used, g_dwLevelTime);
    Utils_FormatTimeFromMS(remaining, sizeof remaining, g_dwLevelTimer);
    // The format comes from the language file and is checked against the two texts before use.
    fifsprintf(text, "FIS_COMPLETION_TIME_REMAINING_FORMAT", "completion time: %s (remaining: %s)", used, remaining);
    // One line ending where the buttons begin: wrapped, or left to run down, it would lie under them.
    constexpr int kButtonHalfHeight = 20, kLineHeight = 15;
    CImage* board = GetImage();
    // (the box's bottom row is drawn on)
    const int bottom = (board ? board->GetHeight() / 2 : 235) + kSignButtonDY - kButtonHalfHeight - 1;
    const RECT box{59, bottom - kLineHeight, 478, bottom};
    FenFontInfo_struct font;
    GetFontInfo(font);
    font.nSize2 -= 100;
    // Measured with the same spacing of 25 that the drawing below uses; a different value would
    // make the fit wrong.
    FitOnOneLine(text, box, 25, font);
    font.dwFormat |= FENTEXT_NO_WRAP;
    if (board) Utils_DrawFenTextToImage(board, text, box, &font, 25);
  }
  return true;
}

bool CSignPass::AddGuiButtons() {
  // Endless play and tutorial levels offer no Replay or Passport, just a single Continue in the
  // middle.
  if (g_nPlayMode == 1 || g_LevelMgr.IsTutorialLevel())
    return AddGuiButton(kSignCmdPassContinue, 512, 0, "GAME_BUTTONS_CONTINUE", false);
  bool ok = AddGuiButton(kSignCmdReplay, 312, 0, "GAME_BUTTONS_REPLAY", false);
  ok = AddGuiButton(kSignCmdPassContinue, 512, 0, "GAME_BUTTONS_CONTINUEBIG", false) && ok;
  ok = AddGuiButton(kSignCmdPassport, 712, 0, "GAME_BUTTONS_PASSPORT", false) && ok;
  return ok;
}

void CSignPass::PlayFallSound() { Sounds_LevelPass(); }

bool CSignGift::DrawImage() {
  CSignBase::DrawImage();
  DrawTalkTopicText("Gift");
  DrawFooterGraphic("GAME_SIGNS_GIFTS", g_LevelMgr.GetCityID());
  return true;
}

bool CSignGift::AddGuiButtons() { return AddGuiButton(kSignCmdGiftContinue, 512, 0, "GAME_BUTTONS_CONTINUE", false); }

bool CSignRate::Init() {
  // The base Init calls the virtual Term, which here removes the rating sprites. The stars must
  // therefore be added after it.
  CSignBase::Init();
  AddRatingSprites();
  return true;
}

void CSignRate::Term() {
  RemoveRatingSprites();
  Clear();
  CSignBase::Term();
}

bool CSignRate::DrawImage() {
  CSignBase::DrawImage();
  DrawTalkTopicText("Rate");
  DrawFooterGraphic("GAME_SIGNS_RATINGS", 1);
  return true;
}

bool CSignRate::AddGuiButtons() { return AddGuiButton(kSignCmdRateContinue, 512, 0, "GAME_BUTTONS_CONTINUE", false); }

bool CSignRate::AddRatingSprite(DWORD id, int x, int y) {
  CVex* engine = Utils_RunningEngine();
  return engine && engine->GetDynamicMgr()->AddSprite(id, x, y, kRatingZ, "SignRatingLogic", 0) != nullptr;
}

void CSignRate::AddRatingSprites() {
  // Removing first keeps a repeated call from stacking a second set of stars.
  RemoveRatingSprites();
  AddRatingSprite(kRatingStarsId, 505, 467);
}

void CSignRate::RemoveRatingSprites() {
  // The destructor also comes through here, possibly when the engine is no longer running and
  // there are no sprites to remove.
  if (!Utils_RunningEngine()) return;
  for (DWORD id : {16401u, 16402u, 16403u}) Utils_RemoveSpriteID(id, false);
}

bool CSignEnd::DrawImage() {
  CSignBase::DrawImage();
  if (g_nTrack != kLastTrack) {
    char topic[32];
    std::snprintf(topic, sizeof topic, "EndTrack%i", g_nTrack);
    DrawTalkTopicText(topic);
    // Frames from 10 up announce the next track: track 3 shows frame 14, and tracks 2 and 7 both
    // show 13.
    DrawFooterGraphic("GAME_SIGNS_ENDS", 10 + NextTrack(g_nTrack));
    return true;
  }
  const bool expert = g_User.AreAllTrackLevelsPerfect(g_nTrack);
  DrawTalkTopicText(expert ? "EndCampaignExpert" : "EndCampaign");
  DrawFooterGraphic("GAME_SIGNS_ENDS", expert ? 2 : 1);
  // Painting the last track's board is also what records the campaign as finished, so skipping
  // DrawImage would lose that. A repaint just sets the same flags again.
  g_User.SetFinishedGame(true);
  if (expert) g_User.SetFinishedGamePerfect(true);
  return true;
}

bool CSignEnd::AddGuiButtons() {
  // The last track has no successor, so the Next track button is left out and the other two stand
  // evenly around the centre at 512.
  if (g_nTrack == kLastTrack) {
    bool ok = AddGuiButton(kSignCmdPassport, 412, 0, "GAME_BUTTONS_PASSPORT", false);
    return AddGuiButton(kSignCmdMainMenu, 612, 0, "GAME_BUTTONS_MAINMENU", false) && ok;
  }
  bool ok = AddGuiButton(kSignCmdPassport, 312, 0, "GAME_BUTTONS_PASSPORT", false);
  ok = AddGuiButton(kSignCmdMainMenu, 512, 0, "GAME_BUTTONS_MAINMENU", false) && ok;
  ok = AddGuiButton(kSignCmdNextCampaign, 712, 0, "GAME_BUTTONS_NEXTCAMPAIGN", false) && ok;
  return ok;
}
